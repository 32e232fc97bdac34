/*
 * Writes the long-note comp in two passes, since a strike's length depends on what follows it.
 * First `writtenStrikes` voices the chords with no length yet and notes where no-chord events
 * start; then the loop sets each length, copies the notes out and may add a colour note. The
 * voicer's draws thus all come before the first draw from `random`.
 */
#include "core/play/band/sparse_comp.h"

#include <algorithm>
#include <cstdint>

#include "core/chart/record_text.h"
#include "core/play/band/internal/comp_voicing.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play::band {
namespace {

constexpr double EPS = 1e-6;

// The end of a strike: the next strike, or the earliest no-chord start between.
double strikeEnd(double at, double next, const std::vector<double>& noChordStarts) {
  // The binary search needs ascending starts, which `writtenStrikes` gives by walking the events
  // in time order. A strike at 0 with no-chord starts at 2 and 4 and the next strike at 8 ends at
  // 2.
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
  internal::StruckNotes struck =
      internal::writtenStrikes(pulses, setup, voicer, 72, &noChordStarts);

  std::vector<Note> notes;
  for (std::size_t i = 0; i < struck.strikes().size(); ++i) {
    const double at = struck.strikes()[i].at;
    const double end = strikeEnd(at, struck.next(i, pulses.totalSec), noChordStarts);
    const double gap = end - at;
    struck.setLength(i, std::max(gap * params.ringShare, 0.3));
    // Read after `setLength`, as the copies made next must carry the final length.
    const std::span<const Note> chord = struck.notesOf(i);
    notes.insert(notes.end(), chord.begin(), chord.end());
    // The gap is tested first, so a short one costs no draw; a rate of 0 still does.
    if (gap < params.colourMinGapBeats || random.nextDouble() >= params.colourRate) continue;
    // Leaves out the voicing's first pitch unless it is the only one.
    const std::size_t skip = chord.size() > 1 ? 1 : 0;
    const int32_t pick = random.nextInt(0, static_cast<int32_t>(chord.size() - skip));
    const double c = at + gap * (2.0 / 3.0);
    notes.push_back(Note{Part::PIANO, c, std::max((end - c) * params.ringShare, 0.3),
                         chord[skip + static_cast<std::size_t>(pick)].pitch, 60});
  }
  return notes;
}

}  // namespace pindrake::core::play::band
