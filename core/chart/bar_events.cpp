#include "core/chart/bar_events.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/chart/internal/bar_cells.h"
#include "core/chart/record_text.h"

namespace pindrake::core {
namespace {

// "^W/([A-G][#b]?)$": a bass change of the held chord; the note name, or empty.
std::string_view bassChange(const std::optional<std::string>& token) {
  if (!token) return {};
  const std::string_view t = *token;
  if (t.size() < 3 || t.size() > 4 || t[0] != 'W' || t[1] != '/' || t[2] < 'A' || t[2] > 'G') {
    return {};
  }
  if (t.size() == 4 && t[3] != '#' && t[3] != 'b') return {};
  return t.substr(2);
}

bool isHoldSymbol(std::string_view t) { return t == "x" || t == "r" || t == "p" || t == "W"; }

bool isOnset(const IRealCell& c) {
  if (!bassChange(c.chord).empty()) return true;
  if (c.chord && *c.chord == "n") return true;
  return c.parsed && !isHoldSymbol(c.chord ? std::string_view(*c.chord) : std::string_view());
}

bool isBlank(const IRealCell& c) { return !c.chord && !c.alternate; }

std::vector<double> onsetStarts(std::span<const IRealCell> cells,
                                const std::vector<int32_t>& onsets, int32_t beats) {
  const auto k = static_cast<int32_t>(onsets.size());
  bool anyBlank = false;
  bool blankBetween = false;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (!isBlank(cells[i])) continue;
    anyBlank = true;
    const auto pos = static_cast<int32_t>(i);
    if (pos > onsets.front() && pos < onsets.back()) blankBetween = true;
  }
  if (beats <= k || (k >= 2 && anyBlank && !blankBetween)) return slotStarts(beats, k);

  const std::vector<double> cellStarts =
      slotStarts(beats, static_cast<int32_t>(cells.size()));
  std::vector<double> raw(onsets.size());
  bool halfBeats = true;
  for (std::size_t j = 0; j < onsets.size(); ++j) {
    raw[j] = j == 0 ? 0.0 : cellStarts[static_cast<std::size_t>(onsets[j])];
    const double twice = raw[j] * 2;
    if (twice != std::floor(twice)) halfBeats = false;
  }
  if (halfBeats) return raw;
  // Snap to whole beats so that every chord keeps at least one beat.
  std::vector<double> starts(onsets.size());
  for (int32_t j = 0; j < k; ++j) {
    double nearest = std::floor(raw[static_cast<std::size_t>(j)] + 0.5);
    const double low = j == 0 ? 0.0 : starts[static_cast<std::size_t>(j - 1)] + 1;
    starts[static_cast<std::size_t>(j)] =
        std::min(std::max(nearest, low), static_cast<double>(beats - k + j));
  }
  return starts;
}

}  // namespace

std::string Sounding::toString() const {
  return RecordText("Sounding")
      .field("chord", chord)
      .field("alternate", alternate)
      .field("noChord", noChord)
      .str();
}

std::vector<double> slotStarts(int32_t beats, int32_t slots) {
  std::vector<double> starts;
  if (slots <= 0) return starts;
  starts.reserve(static_cast<std::size_t>(slots));
  if (slots > beats) {
    const double each = static_cast<double>(beats) / slots;
    for (int32_t i = 0; i < slots; ++i) starts.push_back(i * each);
    return starts;
  }
  const int32_t q = beats / slots;
  const int32_t r = beats - q * slots;
  double at = 0.0;
  for (int32_t i = 0; i < slots; ++i) {
    starts.push_back(at);
    at += i < r ? q + 1 : q;
  }
  return starts;
}

BarEvents barEvents(const SourceBar& source, const SourceBar& played, TimeSignature meter,
                    const Sounding& sounding) {
  return internal::barEvents(source.cells, source.index, played, meter, sounding);
}

BarEvents internal::barEvents(std::span<const IRealCell> cells, int32_t sourceIndex,
                              const SourceBar& played, TimeSignature meter,
                              const Sounding& sounding) {
  const int32_t beats = meter.beats;
  std::vector<int32_t> onsets;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (isOnset(cells[i])) onsets.push_back(static_cast<int32_t>(i));
  }
  BarEvents result{{}, sounding};
  if (onsets.empty()) {
    result.events.push_back(TimelineEvent{played.cellIndices.front(), 0.0,
                                          static_cast<double>(beats), sounding.chord,
                                          cells.front().chord, sounding.alternate, true,
                                          sounding.noChord});
    return result;
  }

  const std::vector<double> starts = onsetStarts(cells, onsets, beats);
  const bool repeated = sourceIndex != played.index;
  result.events.reserve(onsets.size());
  Sounding& now = result.sounding;
  std::size_t emitted = 0;
  auto emit = [&](std::size_t slot, const IRealCell& cell, const std::optional<Chord>& chord,
                  bool carried, bool noChord) {
    const std::size_t at = std::min(slot, played.cellIndices.size() - 1);
    result.events.push_back(TimelineEvent{played.cellIndices[at], starts[emitted++], 0.0, chord,
                                          cell.chord, cell.alternate, carried, noChord});
  };
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const IRealCell& cell = cells[i];
    if (std::string_view bass = bassChange(cell.chord); !bass.empty()) {
      std::optional<Chord> changed;
      if (now.chord) {
        changed = *now.chord;
        changed->bass = std::string(bass);
      }
      now.chord = changed;
      emit(i, cell, changed, true, false);
    } else if (cell.chord && *cell.chord == "n") {
      now = Sounding{std::nullopt, std::nullopt, true};
      emit(i, cell, std::nullopt, repeated, true);
    } else if (!cell.parsed || isHoldSymbol(cell.chord ? std::string_view(*cell.chord) : "")) {
      continue;
    } else {
      now = Sounding{cell.parsed, cell.alternate, false};
      emit(i, cell, cell.parsed, repeated, false);
    }
  }
  for (std::size_t j = 0; j < result.events.size(); ++j) {
    const double end = j + 1 < result.events.size() ? result.events[j + 1].beatInBar : beats;
    result.events[j].durationBeats = end - result.events[j].beatInBar;
  }
  return result;
}

}  // namespace pindrake::core
