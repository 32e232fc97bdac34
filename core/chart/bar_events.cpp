#include "core/chart/bar_events.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory_resource>
#include <span>

#include "core/chart/internal/bar_cells.h"
#include "core/chart/record_text.h"

namespace pindrake::core {
namespace {

using internal::bassChange;
using internal::HeldChord;
using internal::Onset;
using internal::TimelineBuilder;

// The start of slot `i` of `slots` shared out over `beats`: the sum of the slots
// before it, whole numbers added exactly (a bar's onsets need only their own).
double slotStart(int32_t beats, int32_t slots, int32_t i) {
  if (slots > beats) return i * (static_cast<double>(beats) / slots);
  const int32_t q = beats / slots;
  const int32_t r = beats - q * slots;
  return static_cast<double>(i * q + std::min(i, r));
}

// Start of each onset's event within the bar, into `buffers.starts`.
void onsetStarts(std::span<const IRealCell> cells, int32_t beats,
                 internal::BarEventBuffers& buffers) {
  const std::pmr::vector<int32_t>& onsets = buffers.onsets;
  std::pmr::vector<double>& starts = buffers.starts;
  const auto k = static_cast<int32_t>(onsets.size());
  if (k == 1 && beats >= 1) {
    // One chord takes the whole bar from its start, wherever it is written.
    starts.assign(1, 0.0);
    return;
  }
  bool anyBlank = false;
  bool blankBetween = false;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (!internal::blank(cells[i])) continue;
    anyBlank = true;
    const auto pos = static_cast<int32_t>(i);
    if (pos > onsets.front() && pos < onsets.back()) blankBetween = true;
  }
  if (beats <= k || (k >= 2 && anyBlank && !blankBetween)) {
    internal::slotStarts(beats, k, starts);
    return;
  }

  const auto slots = static_cast<int32_t>(cells.size());
  starts.resize(onsets.size());
  bool halfBeats = true;
  for (std::size_t j = 0; j < onsets.size(); ++j) {
    starts[j] = j == 0 ? 0.0 : slotStart(beats, slots, onsets[j]);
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
  std::pmr::vector<double> starts(std::pmr::new_delete_resource());
  internal::slotStarts(beats, slots, starts);
  return {starts.begin(), starts.end()};
}

void internal::slotStarts(int32_t beats, int32_t slots, std::pmr::vector<double>& starts) {
  starts.resize(static_cast<std::size_t>(std::max(slots, 0)));
  for (int32_t i = 0; i < slots; ++i) starts[static_cast<std::size_t>(i)] = slotStart(beats, slots, i);
}

namespace {

template <typename T>
std::optional<T> valueOf(const T* p) {
  return p ? std::optional<T>(*p) : std::nullopt;
}

const Chord* chordOf(const std::optional<Chord>& c) { return c ? &*c : nullptr; }

// Where the chords `wanted` are: the token's own when they are, else a place of the
// timeline's own.
TimelineBuilder::Chords chordsFor(TimelineBuilder& out, const ChordRefs& wanted,
                                  const CellToken* token) {
  if (token && token->refs() == wanted) return {&token->refs()};
  return out.addChords(wanted);
}

const std::string* textOf(const CellToken* token) {
  return token ? token->refs().rawToken : nullptr;
}

}  // namespace

void internal::holdTokens(std::span<const CellToken* const> tokens, TimelineBuilder& out) {
  out.reserveTokens(tokens.size());
  for (const CellToken* token : tokens) out.hold(token);
}

BarEvents barEvents(const SourceBar& source, const SourceBar& played, TimeSignature meter,
                    const Sounding& sounding) {
  internal::StackArena stack;
  std::pmr::memory_resource* const arena = stack.get();
  TimelineBuilder builder(nullptr, arena);
  HeldChord held;
  if (sounding.chord || sounding.alternate) {
    // What sounds before the bar is no cell's: a token of its own holds it.
    const CellToken* before = builder.holdNew(std::nullopt, sounding.chord, sounding.alternate);
    held.chord = chordOf(before->parsed());
    held.alternate = chordOf(before->alternate());
  }
  held.noChord = sounding.noChord;
  internal::holdTokens(internal::heldTokens(source.cells, arena), builder);
  internal::BarEventBuffers buffers(arena);
  const internal::CellRange sourceCells{0, static_cast<int32_t>(source.cells.size())};
  const internal::CellRange playedCells{played.cellIndices.front(),
                                        static_cast<int32_t>(played.cellIndices.size())};
  internal::barEvents({source.cells, builder}, sourceCells, source.index, played.index,
                      playedCells, meter, held, buffers);
  BarEvents out{{}, Sounding{valueOf(held.chord), valueOf(held.alternate), held.noChord}};
  builder.addBar({});
  const PlaybackTimeline t = builder.finish(0.0, 1, {});
  for (const TimelineEvent& e : t.bars.front().events()) out.events.push_back(draftOf(e));
  return out;
}

void internal::barEvents(const EventSource& chart, CellRange source, int32_t sourceIndex,
                         int32_t playedIndex, CellRange played, TimeSignature meter,
                         HeldChord& held, BarEventBuffers& buffers) {
  const int32_t beats = meter.beats;
  TimelineBuilder& out = chart.out;
  const auto firstCell = static_cast<std::size_t>(source.first);
  const auto cells = chart.cells.subspan(firstCell, static_cast<std::size_t>(source.count));
  std::pmr::vector<int32_t>& onsets = buffers.onsets;
  onsets.clear();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].onset() != Onset::None) onsets.push_back(static_cast<int32_t>(i));
  }
  if (onsets.empty()) {
    const CellToken* first = chart.cells[firstCell].token();
    const ChordRefs wanted{held.chord, textOf(first), held.alternate};
    out.addEvent(played.first, 0.0, beats, chordsFor(out, wanted, first), true,
                 held.noChord);
    return;
  }

  onsetStarts(cells, beats, buffers);
  const std::pmr::vector<double>& starts = buffers.starts;
  const bool repeated = sourceIndex != playedIndex;
  for (std::size_t j = 0; j < onsets.size(); ++j) {
    const auto slot = static_cast<std::size_t>(onsets[j]);
    const IRealCell& cell = cells[slot];
    const CellToken* token = cell.token();  // every onset is a token's
    const int32_t shownOn = played.first + std::min(onsets[j], played.count - 1);
    const double start = starts[j];
    const double duration = (j + 1 < onsets.size() ? starts[j + 1] : beats) - start;
    switch (cell.onset()) {
      case Onset::BassChange:
        // The held chord, if any, over the new bass: now a chord of its own.
        if (held.chord) {
          Chord moved = *held.chord;
          moved.bass = std::string(bassChange(cell.chord()));
          held.chord = chordOf(out.holdNew(std::nullopt, std::move(moved), std::nullopt)->parsed());
        }
        out.addEvent(shownOn, start, duration,
                     chordsFor(out, {held.chord, textOf(token), token->refs().alternate}, token),
                     true, false);
        break;
      case Onset::NoChord:
        held = HeldChord{nullptr, nullptr, true};
        out.addEvent(shownOn, start, duration,
                     chordsFor(out, {nullptr, textOf(token), token->refs().alternate}, token),
                     repeated, true);
        break;
      case Onset::Chord:
        held = HeldChord{token->refs().chord, token->refs().alternate, false};
        out.addEvent(shownOn, start, duration, {&token->refs()}, repeated, false);
        break;
      case Onset::None:
        break;  // not an onset
    }
  }
}

}  // namespace pindrake::core
