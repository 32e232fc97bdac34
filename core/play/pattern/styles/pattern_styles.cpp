/*
 * Collects the addresses of the groove styles in one ordered list and derives the id map and the
 * id set from it. The four public functions read that same Registry, so their pointers agree: a
 * lookup by id gives the object that the list holds. A new groove is added to the list alone, and
 * both indexes follow.
 */
#include "core/play/pattern/styles/pattern_styles.h"

#include "core/play/pattern/styles/grooves.h"

namespace pindrake::core::play::pattern::styles {
namespace {

struct Registry {
  std::vector<const PatternStyle*> styles;
  // std::less<> lets find() compare a std::string_view with the stored keys directly, without
  // building a std::string.
  std::map<std::string, const PatternStyle*, std::less<>> byId;
  std::set<std::string, std::less<>> ids;
};

// Built once, under the function-local static's thread-safe initialisation.
const Registry& registry() {
  static const Registry r = [] {
    Registry out;
    out.styles = {&bossaStyle(),      &gypsyJazzStyle(),     &balladSwingStyle(),
                  &tradJazzStyle(),   &funkStyle(),          &rockStyle(),
                  &popStyle(),        &slowRockStyle(),      &shuffleStyle(),
                  &discoStyle(),      &houseStyle(),         &soulRnbStyle(),
                  &smoothStyle(),     &reggaeStyle(),        &bluegrassStyle(),
                  &countryStyle(),    &sambaStyle(),         &sonMontuno32Style(),
                  &sonMontuno23Style(), &chaChaStyle(),      &boleroStyle(),
                  &calypsoStyle(),    &afroStyle(),          &rock128Style()};
    // A repeated id would leave the later groove under it.
    for (const PatternStyle* s : out.styles) out.byId.insert_or_assign(s->id, s);
    // Taken from the map, not the list, so a repeated id would leave both indexes shorter than the
    // list.
    for (const auto& entry : out.byId) out.ids.insert(entry.first);
    return out;
  }();
  return r;
}

}  // namespace

const std::vector<const PatternStyle*>& PATTERN_STYLES() { return registry().styles; }

const std::map<std::string, const PatternStyle*, std::less<>>& PATTERN_STYLES_BY_ID() {
  return registry().byId;
}

const std::set<std::string, std::less<>>& PATTERN_STYLE_IDS() { return registry().ids; }

const PatternStyle* patternStyle(std::string_view id) {
  const auto& byId = registry().byId;
  const auto found = byId.find(id);
  return found == byId.end() ? nullptr : found->second;
}

}  // namespace pindrake::core::play::pattern::styles
