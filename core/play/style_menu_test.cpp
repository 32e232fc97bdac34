/*
 * Holds the menu and the style table to each other in both directions, and pins the grouping
 * rules. The default menu is checked by counts and by the entries at the seams between its
 * batches. The grouping tests use small or reversed inputs, so they show that order comes from the
 * input within a family but not between families.
 */
#include "core/play/style_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/chart/text.h"
#include "core/play/style_table.h"

namespace pindrake::core::play {
namespace {

using Fam = IRealStyleFamily;

std::vector<std::string> namesOf(const std::vector<IRealStyleEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.name);
  return out;
}

TEST(StyleMenu, DefaultMenuHasThreeSubmenusInListOrder) {
  const auto menu = stylesByFamily();
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0].first, Fam::JAZZ);
  EXPECT_EQ(menu[1].first, Fam::LATIN);
  EXPECT_EQ(menu[2].first, Fam::POP);
  // 28 names from the first jazz batch plus 2 from the second. Latin is likewise 8 + 7 and pop 15
  // + 3.
  EXPECT_EQ(menu[0].second.size(), 30u);
  EXPECT_EQ(menu[1].second.size(), 15u);
  EXPECT_EQ(menu[2].second.size(), 18u);
  // The second lists follow the first ones, so submenus are not alphabetical.
  const auto jazz = namesOf(menu[0].second);
  EXPECT_EQ(jazz.front(), "Afro 12/8");
  EXPECT_EQ(jazz[27], "Up Tempo Swing 2");
  EXPECT_EQ(jazz[28], "Ballad");
  EXPECT_EQ(jazz[29], "Waltz");
  const auto latin = namesOf(menu[1].second);
  EXPECT_EQ(latin[7], "Cuba: Son montuno 3-2");
  EXPECT_EQ(latin[8], "Afoxe");
  EXPECT_EQ(latin[10], "Baião");
  const auto pop = namesOf(menu[2].second);
  EXPECT_EQ(pop[14], "Virtual Funk");
  EXPECT_EQ(pop.back(), "Rock Pop");
}

TEST(StyleMenu, EveryTableNameIsInTheMenuOnceAndResolvesWithoutFallback) {
  ASSERT_EQ(IREAL_STYLES().size(), 63u);
  // A multiset keeps duplicates, so a name listed twice counts 2 and fails the check below.
  std::multiset<std::string> menuNames;
  for (const IRealStyleEntry& e : IREAL_STYLES()) {
    SCOPED_TRACE(e.name);
    menuNames.insert(e.name);
    const ResolvedStyle r = resolveStyle(e.name, TimeSignature::DEFAULT);
    EXPECT_FALSE(r.fallback);
    // The menu shows names exactly as the table lists them.
    EXPECT_NE(std::find(r.def.irealNames.begin(), r.def.irealNames.end(), e.name),
              r.def.irealNames.end());
  }
  // The reverse direction: a name added to the table but not to the menu counts 0 here.
  for (const StyleDef& def : STYLE_DEFS()) {
    for (const std::string& n : def.irealNames) EXPECT_EQ(menuNames.count(n), 1u) << n;
  }
}

TEST(StyleMenu, GroupingKeepsInputOrderAndDropsEmptyFamilies) {
  // The empty braces pass an empty list and do not select the default argument.
  EXPECT_TRUE(stylesByFamily({}).empty());
  const std::vector<IRealStyleEntry> input = {
      {"Samba", Fam::LATIN}, {"Waltz", Fam::JAZZ}, {"Afro", Fam::LATIN}, {"Ballad", Fam::JAZZ}};
  const auto grouped = stylesByFamily(input);
  // No pop entry was given, so there is no empty third group.
  ASSERT_EQ(grouped.size(), 2u);
  EXPECT_EQ(grouped[0].first, Fam::JAZZ);
  EXPECT_EQ(namesOf(grouped[0].second), (std::vector<std::string>{"Waltz", "Ballad"}));
  EXPECT_EQ(grouped[1].first, Fam::LATIN);
  EXPECT_EQ(namesOf(grouped[1].second), (std::vector<std::string>{"Samba", "Afro"}));

  // Reversing the whole input has to reverse every submenu while the three families stay in their
  // places.
  std::vector<IRealStyleEntry> reversed(IREAL_STYLES().rbegin(), IREAL_STYLES().rend());
  const auto back = stylesByFamily(reversed);
  const auto forward = stylesByFamily();
  ASSERT_EQ(back.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    std::vector<IRealStyleEntry> expected(forward[i].second.rbegin(), forward[i].second.rend());
    EXPECT_EQ(back[i].second, expected);
  }
}

TEST(StyleMenu, SeparateEntriesMayShareARow) {
  // Whole rows are compared, so the two names have to lead to equal settings and not just to the
  // same feel.
  EXPECT_EQ(resolveStyle("Medium Swing", TimeSignature::DEFAULT).def,
            resolveStyle("Swing", TimeSignature::DEFAULT).def);
  const auto pop = stylesByFamily()[2].second;
  EXPECT_NE(std::find(pop.begin(), pop.end(), IRealStyleEntry{"Pop Ballad", Fam::POP}), pop.end());
  // The family is only the submenu: this pop entry resolves to a row whose id names another style.
  EXPECT_EQ(resolveStyle("Pop Ballad", TimeSignature::DEFAULT).def.id, "slow-rock");
}

}  // namespace
}  // namespace pindrake::core::play
