// Default tempos of iReal style names, for charts that state none; its names are
// also the editor's style list. Also the tempo range the player plays in and the tempo
// a loaded chart starts at.
//
//   auto it = STYLE_TEMPOS_BY_KEY().find("medium swing");  // 120
//   int32_t bpm = playbackTempo(chart.meta);                // its own tempo, or its style's
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pindrake::core {

struct ChartMeta;

// The 37 style names with their tempos in beats per minute, in table order.
const std::vector<std::pair<std::string, int32_t>>& STYLE_TEMPOS();

// The same tempos by lower-cased style name; lower-casing and trimming the looked-up
// name is the caller's.
const std::unordered_map<std::string, int32_t>& STYLE_TEMPOS_BY_KEY();

// The tempos the player plays at, in beats per minute: every tempo it takes is kept
// within them.
inline constexpr int32_t MIN_TEMPO = 30;
inline constexpr int32_t MAX_TEMPO = 400;

// `bpm` kept within MIN_TEMPO..MAX_TEMPO.
int32_t boundedTempo(int64_t bpm);

// The tempo a chart starts at: its own tempo when above 0 (kept within the range),
// else its style's from STYLE_TEMPOS_BY_KEY, else the first keyword of its style that
// names a tempo ("ballad" 60, "bossa" 140, ...), else 120. Never fails.
int32_t playbackTempo(const ChartMeta& meta);

}  // namespace pindrake::core
