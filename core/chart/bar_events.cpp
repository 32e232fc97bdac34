#include "core/chart/bar_events.h"

#include <algorithm>
#include <array>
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

// Start of each onset's event within the bar `bar` of `beats`, into `starts`.
void onsetStarts(const internal::ChartBar& bar, std::span<const internal::OnsetCell> onsets,
                 int32_t beats, double* starts) {
  const auto k = static_cast<int32_t>(onsets.size());
  if (k == 1 && beats >= 1) {
    // One chord takes the whole bar from its start, wherever it is written.
    starts[0] = 0.0;
    return;
  }
  if (beats <= k || (k >= 2 && bar.anyBlank && !bar.blankBetween)) {
    for (int32_t i = 0; i < k; ++i) starts[i] = slotStart(beats, k, i);
    return;
  }
  bool halfBeats = true;
  for (int32_t j = 0; j < k; ++j) {
    const auto u = static_cast<std::size_t>(j);
    starts[u] = j == 0 ? 0.0 : slotStart(beats, bar.count, onsets[u].slot);
    const double twice = starts[u] * 2;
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
  std::vector<double> starts(static_cast<std::size_t>(std::max(slots, 0)));
  for (int32_t i = 0; i < slots; ++i) starts[static_cast<std::size_t>(i)] = slotStart(beats, slots, i);
  return starts;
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

void internal::holdBarTokens(std::span<const IRealCell> cells, const ChartBars& bars,
                             TimelineBuilder& out) {
  // Each token seen is noted in a small table at a place its address picks. A token
  // is held when its place holds another, so that a token sharing its place with
  // another may be held more than once; no branch depends on it, which matters more
  // than the few holds taken twice.
  std::array<const CellToken*, 64> seen{};
  const std::span<const OnsetCell> onsets = bars.onsets();
  const CellToken** const list = out.listRoom(onsets.size() + bars.bars.size());
  std::size_t count = 0;
  auto note = [&](const CellToken* token) {
    const auto place = static_cast<std::size_t>(
        (reinterpret_cast<std::uintptr_t>(token) >> 4) * 0x9E3779B97F4A7C15ull >> 58);
    const auto fresh = static_cast<std::size_t>(token != nullptr) &
                       static_cast<std::size_t>(seen[place] != token);
    seen[place] = token;
    list[count] = token;
    count += fresh;
  };
  for (const OnsetCell& onset : onsets) note(onset.token);
  // A bar without onsets shows its first cell's token text.
  for (const ChartBar& bar : bars.bars) {
    if (bar.onsets == 0) note(cells[static_cast<std::size_t>(bar.first)].token());
  }
  out.holdListed(count);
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
  internal::ChartBars bars(arena);
  if (!source.cells.empty()) internal::readBar(source.cells, 0, bars);
  internal::holdBarTokens(source.cells, bars, builder);
  std::pmr::vector<double> starts(static_cast<std::size_t>(bars.mostOnsets), arena);
  const internal::CellRange playedCells{played.cellIndices.front(),
                                        static_cast<int32_t>(played.cellIndices.size())};
  if (!bars.bars.empty()) {
    internal::barEvents({source.cells, bars, builder, starts.data()}, bars.bars.front(),
                        source.index, played.index, playedCells, meter, held);
  }
  BarEvents out{{}, Sounding{valueOf(held.chord), valueOf(held.alternate), held.noChord}};
  builder.addBar({});
  const PlaybackTimeline t = builder.finish(0.0, 1, {});
  for (const TimelineEvent& e : t.bars.front().events()) out.events.push_back(draftOf(e));
  return out;
}

void internal::barEvents(const EventSource& chart, const ChartBar& source, int32_t sourceIndex,
                         int32_t playedIndex, CellRange played, TimeSignature meter,
                         HeldChord& held) {
  const int32_t beats = meter.beats;
  TimelineBuilder& out = chart.out;
  const std::span<const OnsetCell> onsets = chart.bars.onsetsOf(source);
  if (onsets.empty()) {
    const CellToken* first = chart.cells[static_cast<std::size_t>(source.first)].token();
    const ChordRefs wanted{held.chord, textOf(first), held.alternate};
    out.addEvent(played.first, 0.0, beats, chordsFor(out, wanted, first), true,
                 held.noChord);
    return;
  }

  double* const starts = chart.starts;
  onsetStarts(source, onsets, beats, starts);
  const bool repeated = sourceIndex != playedIndex;
  for (std::size_t j = 0; j < onsets.size(); ++j) {
    const OnsetCell& onset = onsets[j];
    const CellToken* token = onset.token;
    const int32_t shownOn = played.first + std::min(onset.slot, played.count - 1);
    const double start = starts[j];
    const double duration = (j + 1 < onsets.size() ? starts[j + 1] : beats) - start;
    switch (onset.onset) {
      case Onset::BassChange:
        // The held chord, if any, over the new bass: now a chord of its own.
        if (held.chord) {
          Chord moved = *held.chord;
          moved.bass = std::string(bassChange(token->chord()));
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
