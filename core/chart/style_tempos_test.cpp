#include "core/chart/style_tempos.h"

#include <gtest/gtest.h>

namespace pindrake::core {
namespace {

TEST(StyleTempos, TableInOrder) {
  const auto& table = STYLE_TEMPOS();
  ASSERT_EQ(table.size(), 37u);
  EXPECT_EQ(table.front().first, "Afro 12/8");
  EXPECT_EQ(table.back().first, "Cuba: Son montuno 3-2");
  EXPECT_EQ(STYLE_TEMPOS_BY_KEY().size(), 37u);
}

TEST(StyleTempos, LookupByLowerCasedName) {
  const auto& byKey = STYLE_TEMPOS_BY_KEY();
  EXPECT_EQ(byKey.at("medium swing"), 120);
  EXPECT_EQ(byKey.at("up tempo swing 2"), 240);
  EXPECT_EQ(byKey.at("cuba: son montuno 3-2"), 180);
  EXPECT_EQ(byKey.at("cuba: son montuno 2-3"), 180);
  EXPECT_EQ(byKey.at("ballad"), 60);
  EXPECT_EQ(byKey.at("slow bossa"), 140);
  EXPECT_FALSE(byKey.contains("Medium Swing"));
  EXPECT_FALSE(byKey.contains(" medium swing"));
  EXPECT_FALSE(byKey.contains("bossa"));
}

}  // namespace
}  // namespace pindrake::core
