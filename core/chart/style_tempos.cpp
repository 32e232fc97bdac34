/*
 * Works out the tempo a chart starts at. A positive tempo of the chart's own is clamped and used;
 * otherwise the style name is trimmed, lower-cased and looked up in a map derived from the ordered
 * table, and then searched for keywords. Both tables are built on first use and then stay
 * unchanged, so the references handed out remain valid. The order of these stages matters, because
 * an exact style name may contain a keyword that stands for a different tempo.
 */
#include "core/chart/style_tempos.h"

#include <algorithm>
#include <string_view>

#include "core/chart/model.h"
#include "core/chart/text.h"

namespace pindrake::core {

const std::vector<std::pair<std::string, int32_t>>& STYLE_TEMPOS() {
  // A vector keeps the rows in the order written here, which the hashed map below cannot do.
  // Initialisation of a local static runs once, even with concurrent first calls.
  static const std::vector<std::pair<std::string, int32_t>> table = {
      {"Afro 12/8", 110},
      {"Ballad Double Time Feel", 60},
      {"Ballad Even", 60},
      {"Ballad Melodic", 60},
      {"Ballad Swing", 60},
      {"Ballad", 60},
      {"Blue Note", 120},
      {"Bossa Nova", 140},
      {"Brazil: Bossa Acoustic", 140},
      {"Brazil: Bossa Electric", 140},
      {"Slow Bossa", 140},
      {"Doo Doo Cats", 160},
      {"Double Time Swing", 240},
      {"Even 8ths", 140},
      {"Even 8ths Open", 140},
      {"Even 16ths", 90},
      {"Guitar Trio", 140},
      {"Gypsy Jazz", 180},
      {"Latin", 180},
      {"Medium Swing", 120},
      {"Swing", 120},
      {"Medium Up Swing", 160},
      {"Medium Up Swing 2", 160},
      {"New Orleans Swing", 180},
      {"Second Line", 180},
      {"Slow Swing", 80},
      {"Swing Two/Four", 180},
      {"Trad Jazz", 200},
      {"Up Tempo Swing", 240},
      {"Up Tempo Swing 2", 240},
      {"Waltz", 120},
      {"Brazil: Samba", 180},
      {"Samba", 180},
      {"Cuba: Bolero", 90},
      {"Cuba: Cha Cha Cha", 110},
      {"Cuba: Son Montuno 2-3", 180},
      {"Cuba: Son montuno 3-2", 180},
  };
  return table;
}

const std::unordered_map<std::string, int32_t>& STYLE_TEMPOS_BY_KEY() {
  static const std::unordered_map<std::string, int32_t> byKey = [] {
    std::unordered_map<std::string, int32_t> m;
    // emplace keeps the first of two equal keys, so names differing only in case would collapse
    // into one entry.
    for (const auto& [name, tempo] : STYLE_TEMPOS()) m.emplace(text::toLower(name), tempo);
    return m;
  }();
  return byKey;
}

// Takes 64 bits so that clamping comes before narrowing: 2^40 becomes 400, whereas cut to 32 bits
// first it would be 0 and end up as 30.
int32_t boundedTempo(int64_t bpm) {
  return static_cast<int32_t>(std::clamp<int64_t>(bpm, MIN_TEMPO, MAX_TEMPO));
}

namespace {

// A style no table row names still often says how fast it goes; the first word found,
// in this order, decides.
int32_t keywordTempo(const std::string& low) {
  // Finds the word anywhere, even inside a longer one, and expects text that is already
  // lower-cased.
  const auto has = [&](std::string_view word) { return low.find(word) != std::string::npos; };
  // Stands before "slow", so "slow ballad" gives 60 and not 80.
  if (has("ballad")) return 60;
  if (has("up tempo") || has("uptempo")) return 240;
  // Comes ahead of the genre words: "medium up funk" gives 160, not the 100 of "funk".
  if (has("medium up")) return 160;
  if (has("slow")) return 80;
  if (has("bossa")) return 140;
  if (has("samba") || has("latin")) return 180;
  if (has("waltz")) return 120;
  if (has("gypsy") || has("manouche")) return 180;
  if (has("trad")) return 200;
  if (has("funk")) return 100;
  if (has("rock") || has("pop")) return 110;
  return 120;
}

}  // namespace

int32_t playbackTempo(const ChartMeta& meta) {
  // A link may carry any tempo: outside the player's range it would play a whole song
  // in no time, or never get through a bar.
  if (meta.tempo && *meta.tempo > 0) return boundedTempo(*meta.tempo);
  // Reached when the chart's tempo is absent, zero or negative.
  if (!meta.style) return 120;
  const std::string_view trimmed = text::trim(*meta.style);
  if (trimmed.empty()) return 120;
  const std::string low = text::toLower(trimmed);
  const auto& table = STYLE_TEMPOS_BY_KEY();
  // Full names go first: "slow bossa" is 140 in the table, but the keyword search would stop at
  // "slow" and give 80.
  if (auto it = table.find(low); it != table.end()) return it->second;
  return keywordTempo(low);
}

}  // namespace pindrake::core
