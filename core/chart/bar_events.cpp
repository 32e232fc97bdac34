#include "core/chart/bar_events.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/chart/internal/bar_cells.h"
#include "core/chart/record_text.h"

namespace pindrake::core {
namespace {

using internal::bassChange;
using internal::Onset;

// Start of each onset's event within the bar, into `buffers.starts`.
void onsetStarts(std::span<const internal::CellFacts> facts, int32_t beats,
                 internal::BarEventBuffers& buffers) {
  const std::vector<int32_t>& onsets = buffers.onsets;
  std::vector<double>& starts = buffers.starts;
  const auto k = static_cast<int32_t>(onsets.size());
  bool anyBlank = false;
  bool blankBetween = false;
  for (std::size_t i = 0; i < facts.size(); ++i) {
    if (!facts[i].blank()) continue;
    anyBlank = true;
    const auto pos = static_cast<int32_t>(i);
    if (pos > onsets.front() && pos < onsets.back()) blankBetween = true;
  }
  if (beats <= k || (k >= 2 && anyBlank && !blankBetween)) {
    internal::slotStarts(beats, k, starts);
    return;
  }

  internal::slotStarts(beats, static_cast<int32_t>(facts.size()), buffers.cellStarts);
  starts.resize(onsets.size());
  bool halfBeats = true;
  for (std::size_t j = 0; j < onsets.size(); ++j) {
    starts[j] = j == 0 ? 0.0 : buffers.cellStarts[static_cast<std::size_t>(onsets[j])];
    const double twice = starts[j] * 2;
    if (twice != std::floor(twice)) halfBeats = false;
  }
  if (halfBeats) return;
  // Snap to whole beats so that every chord keeps at least one beat; each start
  // is snapped after the one before it.
  for (int32_t j = 0; j < k; ++j) {
    const auto u = static_cast<std::size_t>(j);
    const double nearest = std::floor(starts[u] + 0.5);
    const double low = j == 0 ? 0.0 : starts[u - 1] + 1;
    starts[u] = std::min(std::max(nearest, low), static_cast<double>(beats - k + j));
  }
}

// Appends an event built where it is stored: moving an event costs about as much
// as building it.
void addEvent(std::vector<TimelineEvent>& events, int32_t cellIndex, double beatInBar,
              double durationBeats, const std::optional<Chord>& chord,
              const std::optional<std::string>& rawToken, const std::optional<Chord>& alternate,
              bool carried, bool noChord) {
  TimelineEvent& e = events.emplace_back();
  e.cellIndex = cellIndex;
  e.beatInBar = beatInBar;
  e.durationBeats = durationBeats;
  e.chord = chord;
  e.rawToken = rawToken;
  e.alternate = alternate;
  e.carried = carried;
  e.noChord = noChord;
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
  internal::slotStarts(beats, slots, starts);
  return starts;
}

void internal::slotStarts(int32_t beats, int32_t slots, std::vector<double>& starts) {
  starts.resize(static_cast<std::size_t>(std::max(slots, 0)));
  if (slots <= 0) return;
  if (slots > beats) {
    const double each = static_cast<double>(beats) / slots;
    for (int32_t i = 0; i < slots; ++i) starts[static_cast<std::size_t>(i)] = i * each;
    return;
  }
  const int32_t q = beats / slots;
  const int32_t r = beats - q * slots;
  double at = 0.0;
  for (int32_t i = 0; i < slots; ++i) {
    starts[static_cast<std::size_t>(i)] = at;
    at += i < r ? q + 1 : q;
  }
}

BarEvents barEvents(const SourceBar& source, const SourceBar& played, TimeSignature meter,
                    const Sounding& sounding) {
  internal::HeldChord held{nullptr, sounding};
  internal::BarEventBuffers buffers;
  std::vector<TimelineEvent> events =
      internal::barEvents(source.cells, internal::cellFacts(source.cells), source.index,
                          played.index, played.cellIndices, meter, held, buffers);
  return BarEvents{std::move(events), held.sounding()};
}

std::vector<TimelineEvent> internal::barEvents(std::span<const IRealCell> cells,
                                               std::span<const CellFacts> facts,
                                               int32_t sourceIndex, int32_t playedIndex,
                                               std::span<const int32_t> playedCells,
                                               TimeSignature meter, HeldChord& held,
                                               BarEventBuffers& buffers) {
  const int32_t beats = meter.beats;
  std::vector<int32_t>& onsets = buffers.onsets;
  onsets.clear();
  for (std::size_t i = 0; i < facts.size(); ++i) {
    if (facts[i].onset != Onset::None) onsets.push_back(static_cast<int32_t>(i));
  }
  std::vector<TimelineEvent> events;
  if (onsets.empty()) {
    addEvent(events, playedCells.front(), 0.0, beats, held.chord(), cells.front().chord,
             held.alternate(), true, held.noChord());
    return events;
  }

  onsetStarts(facts, beats, buffers);
  const std::vector<double>& starts = buffers.starts;
  const bool repeated = sourceIndex != playedIndex;
  events.reserve(onsets.size());
  for (std::size_t j = 0; j < onsets.size(); ++j) {
    const auto slot = static_cast<std::size_t>(onsets[j]);
    const IRealCell& cell = cells[slot];
    const int32_t shownOn = playedCells[std::min(slot, playedCells.size() - 1)];
    const double start = starts[j];
    const double duration = (j + 1 < onsets.size() ? starts[j + 1] : beats) - start;
    switch (facts[slot].onset) {
      case Onset::BassChange:
        // The held chord, if any, over the new bass: now a chord of its own.
        if (held.cell) {
          held.own = held.sounding();
          held.cell = nullptr;
        }
        if (held.own.chord) held.own.chord->bass = std::string(bassChange(cell.chord));
        addEvent(events, shownOn, start, duration, held.own.chord, cell.chord, cell.alternate,
                 true, false);
        break;
      case Onset::NoChord:
        held.cell = nullptr;
        held.own = Sounding{std::nullopt, std::nullopt, true};
        addEvent(events, shownOn, start, duration, std::nullopt, cell.chord, cell.alternate,
                 repeated, true);
        break;
      case Onset::Chord:
        held.cell = &cell;
        addEvent(events, shownOn, start, duration, cell.parsed, cell.chord, cell.alternate,
                 repeated, false);
        break;
      case Onset::None:
        break;  // not an onset
    }
  }
  return events;
}

}  // namespace pindrake::core
