/*
 * Renders a comp's notes as guitar playing, one bar at a time. applyInstrument sorts the notes
 * into bars, makes their starts relative to the bar, runs sustain and then strumBlockChords as the
 * profile asks, and shifts the result back to absolute pulses. Holding has to come before
 * strumming, because sustain recognises a chord by its common start, which the strum pulls apart.
 * Nothing is kept between calls.
 */
#include "core/play/band/guitar_strum.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/play/internal/saturate.h"

namespace pindrake::core::play::band {
namespace {

// Tolerance in pulses, used for bar windows, stretches and chord grouping alike. A note a rounding
// error before a bar line counts for the next bar, so a relative start can be slightly negative.
constexpr double EPS = 1e-6;
constexpr double MIN_SEGMENT = 0.05;  // pulses; shorter stretches are not held apart

using Bars = std::vector<std::pair<double, double>>;

// The bar whose window [start - 1e-6, start + length - 1e-6) holds `t`, or -1. The
// bars are in time order without overlaps, so the windows are too.
std::ptrdiff_t barOf(const Bars& bars, double t) {
  // Finds the first bar whose window opens after `t`, which leaves the bar before it as the one
  // candidate. Its end still has to be tested, because bars may have gaps between them.
  const auto after = std::upper_bound(
      bars.begin(), bars.end(), t, [](double v, const auto& bar) { return v < bar.first - EPS; });
  if (after == bars.begin()) return -1;
  const auto& bar = *(after - 1);
  return t < bar.first + bar.second - EPS ? (after - 1) - bars.begin() : -1;
}

// Needs at least one note, since the mean divides by the count; sustain skips empty stretches
// before calling it.
int32_t heldVelocity(const std::vector<Note>& notes) {
  double sum = 0;
  for (const Note& n : notes) sum += n.velocity;
  return std::clamp(play::internal::roundHalfUp(sum / static_cast<double>(notes.size()) * 0.9), 1, 127);
}

// One held chord per stretch between the bar's written changes: the stretch's first
// strike, from the stretch's start to its end. A stretch where nothing starts stays
// silent.
std::vector<Note> sustain(const std::vector<Note>& notes, std::vector<double> changes,
                          double length) {
  // The loop below compares a change only with the last accepted start, so the changes must
  // ascend.
  std::sort(changes.begin(), changes.end());
  std::vector<double> starts = {0.0};
  for (const double c : changes) {
    // With length 4 and changes 0, 2, 2.03 and 3.96 only 2 is added: 0 is a start already, 2.03 is
    // too close to 2, and 3.96 lies beyond 3.95.
    if (c > EPS && c <= length - MIN_SEGMENT && c - starts.back() >= MIN_SEGMENT) {
      starts.push_back(c);
    }
  }
  std::vector<Note> out;
  std::vector<Note> segment;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const double g = starts[i];
    const double h = i + 1 < starts.size() ? starts[i + 1] : length;
    segment.clear();
    for (const Note& n : notes) {
      if (g - EPS <= n.startBeat && n.startBeat < h - EPS) segment.push_back(n);
    }
    if (segment.empty()) continue;
    double first = segment.front().startBeat;
    for (const Note& n : segment) first = std::min(first, n.startBeat);
    const int32_t velocity = heldVelocity(segment);
    for (const Note& n : segment) {
      // Later strikes are dropped but have already counted in the velocity. The held note starts
      // at `g` even when the strike came later.
      if (n.startBeat - first < EPS) out.push_back(Note{n.part, g, h - g, n.pitch, velocity});
    }
  }
  return out;
}

}  // namespace

double strumStep(const VoicingProfile& profile, int32_t tempo) {
  if (profile.family != VoicingFamily::GUITAR || !profile.strumMs || tempo <= 0) return 0.0;
  // At 120 a pulse lasts 0.5 s, so 14 ms make 0.014 / 0.5 = 0.028 pulses.
  return (*profile.strumMs / 1000.0) / (60.0 / tempo);
}

std::vector<Note> strumBlockChords(std::vector<Note> notes, double length, double step) {
  std::vector<double> keys;
  // Holds indices instead of notes, so that a chord can be sorted by pitch without disturbing the
  // order of the list.
  std::vector<std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (notes[i].part != Part::PIANO && notes[i].part != Part::GUITAR) continue;
    const double s = notes[i].startBeat;
    // A group's key stays the first start seen, so a run of tiny differences can't stretch a
    // chord: 0, 0.8e-6 and 1.6e-6 give two groups.
    const auto key =
        std::find_if(keys.begin(), keys.end(), [s](double k) { return std::abs(k - s) < EPS; });
    if (key == keys.end()) {
      keys.push_back(s);
      groups.push_back({i});
    } else {
      groups[static_cast<std::size_t>(key - keys.begin())].push_back(i);
    }
  }
  std::vector<double> offsets(notes.size(), 0.0);
  bool moved = false;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    std::vector<std::size_t>& group = groups[g];
    if (group.size() < 3) continue;
    // Keeps the last entry before the bar line: at 3.99 in a bar of 4, 0.009999 pulses are left. A
    // chord with no room left is not spread.
    const double span = std::min(step, std::max((length - EPS) - keys[g], 0.0));
    if (span <= 0) continue;
    std::stable_sort(group.begin(), group.end(), [&notes](std::size_t a, std::size_t b) {
      return notes[a].pitch < notes[b].pitch;
    });
    const auto last = static_cast<double>(group.size() - 1);
    for (std::size_t j = 0; j < group.size(); ++j) {
      // Four notes over a span of 0.03 enter at 0, 0.01, 0.02 and 0.03. `last` is at least 2 here,
      // because smaller groups were skipped.
      offsets[group[j]] = span * static_cast<double>(j) / last;
    }
    moved = true;
  }
  if (!moved) return notes;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    const double o = offsets[i];
    // Unmoved notes skip the cut below too, so a chord's lowest note may ring past the bar's end.
    if (o == 0) continue;
    Note& n = notes[i];
    const double start = n.startBeat + o;
    // The bar's end takes precedence over the 0.05 minimum.
    n.durationBeats = std::min(std::max(n.durationBeats - o, 0.05), length - start);
    n.startBeat = start;
  }
  return notes;
}

std::vector<Note> applyInstrument(const std::vector<Note>& notes, const Bars& bars,
                                  const std::vector<double>& changes, const VoicingProfile* profile,
                                  int32_t tempo) {
  if (profile == nullptr || notes.empty() || bars.empty()) return notes;
  const double step = strumStep(*profile, tempo);
  const bool hold = profile->rhythm == VoicingRhythm::SUSTAIN;
  // Returns before any sorting into bars, so notes outside every bar survive here, unlike below.
  if (step <= 0 && !hold) return notes;

  std::vector<std::vector<Note>> byBar(bars.size());
  for (const Note& n : notes) {
    const std::ptrdiff_t i = barOf(bars, n.startBeat);
    if (i < 0) continue;
    Note relative = n;
    relative.startBeat = n.startBeat - bars[static_cast<std::size_t>(i)].first;
    byBar[static_cast<std::size_t>(i)].push_back(relative);
  }
  std::vector<std::vector<double>> changesByBar(hold ? bars.size() : 0);
  if (hold) {
    for (const double c : changes) {
      const std::ptrdiff_t i = barOf(bars, c);
      if (i >= 0) {
        changesByBar[static_cast<std::size_t>(i)].push_back(
            c - bars[static_cast<std::size_t>(i)].first);
      }
    }
  }

  std::vector<Note> out;
  out.reserve(notes.size());
  for (std::size_t i = 0; i < bars.size(); ++i) {
    std::vector<Note>& barNotes = byBar[i];
    if (barNotes.empty()) continue;
    const auto [b, length] = bars[i];
    if (hold) barNotes = sustain(barNotes, changesByBar[i], length);
    if (step > 0 && barNotes.size() >= 3)
      barNotes = strumBlockChords(std::move(barNotes), length, step);
    for (Note& n : barNotes) {
      n.startBeat += b;
      out.push_back(n);
    }
  }
  return out;
}

}  // namespace pindrake::core::play::band
