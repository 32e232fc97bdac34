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
using internal::TimelineBuilder;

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

namespace {

// Cells of one read that hold the same token share it.
bool sameChords(const IRealCell& a, const IRealCell& b) {
  return a.token() == b.token() ||
         (a.chord() == b.chord() && a.parsed() == b.parsed() && a.alternate() == b.alternate());
}

}  // namespace

internal::CellChords::CellChords(std::span<const IRealCell> cells,
                                 std::span<const CellFacts> facts, TimelineBuilder& builder)
    : cells_(cells), builder_(builder), entryOf_(cells.size()) {
  std::vector<uint32_t> keys;       // per entry: the chordKey of its cells
  std::vector<int32_t> firstCell;   // per entry: the first cell of its kind
  std::size_t chords = 0;
  std::size_t tokens = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const uint32_t key = facts[i].chordKey;
    std::size_t e = 0;
    // Cells with nothing (key 0) are all alike; others are read where the keys match.
    while (e < keys.size() &&
           (keys[e] != key ||
            (key != 0 && !sameChords(cells[static_cast<std::size_t>(firstCell[e])], cells[i])))) {
      ++e;
    }
    entryOf_[i] = static_cast<int32_t>(e);
    if (e < keys.size()) continue;
    const IRealCell& c = cells[i];
    keys.push_back(key);
    firstCell.push_back(static_cast<int32_t>(i));
    chords += static_cast<std::size_t>(c.parsed().has_value()) + c.alternate().has_value();
    tokens += c.chord().has_value();
  }
  builder.reserveTables(chords, tokens);
  entries_.reserve(firstCell.size());
  for (int32_t f : firstCell) {
    const IRealCell& c = cell(f);
    entries_.push_back(TimelineBuilder::Refs{
        c.parsed() ? builder.addChord(*c.parsed()) : TimelineBuilder::kNone,
        c.chord() ? builder.addToken(*c.chord()) : TimelineBuilder::kNone,
        c.alternate() ? builder.addChord(*c.alternate()) : TimelineBuilder::kNone});
  }
}

BarEvents barEvents(const SourceBar& source, const SourceBar& played, TimeSignature meter,
                    const Sounding& sounding) {
  TimelineBuilder builder;
  internal::HeldChord held;
  if (sounding.chord) held.chord = builder.addChord(*sounding.chord);
  if (sounding.alternate) held.alternate = builder.addChord(*sounding.alternate);
  held.noChord = sounding.noChord;
  const std::vector<internal::CellFacts> facts = internal::cellFacts(source.cells);
  internal::CellChords chart(source.cells, facts, builder);
  internal::BarEventBuffers buffers;
  internal::barEvents(chart, 0, facts, source.index, played.index, played.cellIndices, meter,
                      held, buffers);
  auto chordOf = [&builder](int32_t place) {
    return place == TimelineBuilder::kNone ? std::nullopt : std::optional<Chord>(builder.chord(place));
  };
  const Sounding after{chordOf(held.chord), chordOf(held.alternate), held.noChord};
  builder.addBar(TimelineBar{});
  const PlaybackTimeline t = builder.finish(0.0, 1, {});
  BarEvents out{{}, after};
  for (const TimelineEvent& e : t.bars.front().events) out.events.push_back(draftOf(e));
  return out;
}

void internal::barEvents(CellChords& chart, int32_t firstCell, std::span<const CellFacts> facts,
                         int32_t sourceIndex, int32_t playedIndex,
                         std::span<const int32_t> playedCells, TimeSignature meter,
                         HeldChord& held, BarEventBuffers& buffers) {
  const int32_t beats = meter.beats;
  TimelineBuilder& out = chart.builder();
  std::vector<int32_t>& onsets = buffers.onsets;
  onsets.clear();
  for (std::size_t i = 0; i < facts.size(); ++i) {
    if (facts[i].onset != Onset::None) onsets.push_back(static_cast<int32_t>(i));
  }
  if (onsets.empty()) {
    const int32_t token = chart.refs(firstCell).token;
    out.addEvent(playedCells.front(), 0.0, beats, {held.chord, token, held.alternate}, true,
                 held.noChord);
    return;
  }

  onsetStarts(facts, beats, buffers);
  const std::vector<double>& starts = buffers.starts;
  const bool repeated = sourceIndex != playedIndex;
  for (std::size_t j = 0; j < onsets.size(); ++j) {
    const auto slot = static_cast<std::size_t>(onsets[j]);
    const int32_t cellIndex = firstCell + onsets[j];
    const TimelineBuilder::Refs cell = chart.refs(cellIndex);
    const int32_t shownOn = playedCells[std::min(slot, playedCells.size() - 1)];
    const double start = starts[j];
    const double duration = (j + 1 < onsets.size() ? starts[j + 1] : beats) - start;
    switch (facts[slot].onset) {
      case Onset::BassChange:
        // The held chord, if any, over the new bass: now a chord of its own.
        if (held.chord != TimelineBuilder::kNone) {
          Chord moved = out.chord(held.chord);
          moved.bass = std::string(bassChange(chart.cell(cellIndex).chord()));
          held.chord = out.addChord(std::move(moved));
        }
        out.addEvent(shownOn, start, duration, {held.chord, cell.token, cell.alternate}, true,
                     false);
        break;
      case Onset::NoChord:
        held = HeldChord{TimelineBuilder::kNone, TimelineBuilder::kNone, true};
        out.addEvent(shownOn, start, duration, {TimelineBuilder::kNone, cell.token, cell.alternate},
                     repeated, true);
        break;
      case Onset::Chord:
        held = HeldChord{cell.chord, cell.alternate, false};
        out.addEvent(shownOn, start, duration, cell, repeated, false);
        break;
      case Onset::None:
        break;  // not an onset
    }
  }
}

}  // namespace pindrake::core
