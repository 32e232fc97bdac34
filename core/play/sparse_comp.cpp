/*
 * Comps by striking the written chords and letting each ring until the next strike or no-chord
 * passage, with an occasional single quieter note late in a long gap. The strikes and the no-chord
 * starts come from one writtenStrikes call, and one forward pass turns them into notes. The
 * caller's random generator is used only for the extra notes.
 */
#include "core/play/sparse_comp.h"

#include <algorithm>
#include <cstdint>

#include "core/chart/record_text.h"
#include "core/play/internal/comp_voicing.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play {
namespace {

constexpr double EPS = 1e-6;

// The end of a strike: the next strike, or the earliest no-chord start between.
double strikeEnd(double at, double next, const std::vector<double>& noChordStarts) {
  // Needs the starts in ascending order. Searching past at + EPS keeps a no-chord start at the
  // strike's own time from cutting it to nothing.
  const auto after = std::upper_bound(noChordStarts.begin(), noChordStarts.end(), at + EPS);
  return after != noChordStarts.end() && *after < next ? *after : next;
}

}  // namespace

std::string SparseCompParams::toString() const {
  return RecordText("SparseCompParams")
      .field("ringShare", ringShare)
      .field("colourRate", colourRate)
      .field("colourMinGapBeats", colourMinGapBeats)
      .str();
}

const SparseCompParams& SparseCompParams::coloured() {
  static const SparseCompParams params{0.95, 0.25, 4.0};
  return params;
}

const SparseCompParams& SparseCompParams::plain() {
  static const SparseCompParams params{0.97, 0.0, 4.0};
  return params;
}

std::ostream& operator<<(std::ostream& os, const SparseCompParams& v) { return os << v.toString(); }

std::size_t hashValue(const SparseCompParams& v) {
  return HashBuilder().add(v.ringShare).add(v.colourRate).add(v.colourMinGapBeats).get();
}

std::vector<Note> sparseComp(const PlaybackTimeline& timeline, const ArrangeSetup& setup,
                             const Voicer& voicer, Random& random, const SparseCompParams& params) {
  const TimedTimeline pulses = toPulses(timeline);
  std::vector<double> noChordStarts;
  const std::vector<internal::WrittenStrike> strikes =
      internal::writtenStrikes(pulses, setup, voicer, &noChordStarts);

  std::vector<Note> notes;
  for (std::size_t i = 0; i < strikes.size(); ++i) {
    const internal::WrittenStrike& s = strikes[i];
    const double next = i + 1 < strikes.size() ? strikes[i + 1].at : pulses.totalSec;
    const double end = strikeEnd(s.at, next, noChordStarts);
    const double gap = end - s.at;
    // A gap of 4 with a share of 0.95 rings for 3.8; the floor of 0.3 may outlast a very short
    // gap.
    internal::appendChord(notes, s.voicing, s.at, std::max(gap * params.ringShare, 0.3), 72);
    // Short gaps draw no random number, so the gaps affect every later draw. A rate of 0 rejects
    // each draw.
    if (gap < params.colourMinGapBeats || random.nextDouble() >= params.colourRate) continue;
    const std::vector<int32_t>& pitches = s.voicing.pitches;
    // The first pitch is left out unless it is the only one.
    const std::size_t skip = pitches.size() > 1 ? 1 : 0;
    const int32_t pick = random.nextInt(0, static_cast<int32_t>(pitches.size() - skip));
    // For a strike at 2 that ends at 8, the extra note falls at 6.
    const double c = s.at + gap * (2.0 / 3.0);
    notes.push_back(Note{Part::PIANO, c, std::max((end - c) * params.ringShare, 0.3),
                         pitches[skip + static_cast<std::size_t>(pick)], 60});
  }
  return notes;
}

}  // namespace pindrake::core::play
