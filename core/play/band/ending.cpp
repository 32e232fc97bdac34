/*
 * Turns a key text into a final chord and lays that chord out as notes for drums, bass and piano.
 * parseEndingKey yields a pitch class with intervals, and endingNotes places them in registers,
 * using chordTones to choose the piano voicing. Odd input falls back to a default at each step, so
 * neither function has an error result.
 */
#include "core/play/band/ending.h"

#include <algorithm>
#include <utility>

#include "core/chart/music.h"
#include "core/chart/record_text.h"
#include "core/chart/regex.h"
#include "core/play/internal/pitch_math.h"
#include "core/play/internal/saturate.h"

namespace pindrake::core::play::band {
namespace {

using play::internal::clampToInt32;
using play::internal::mod12;

constexpr int32_t kCrashKey = 49;
constexpr int32_t kCrashVelocity = 114;
constexpr int32_t kChordFloor = 48;  // the chord's root lies in MIDI 48..59
constexpr std::size_t kMaxChordTones = 5;

const Regex& endingKeyPattern() {
  // The end anchor makes the suffix match as a whole, so "min" is not cut short at "m". Ignoring
  // case also lets "b" pass as a letter and "EB" as a root, which pitchClass then has to judge.
  static const Regex pattern(R"(^\s*([A-G][#b]?)\s*(-|m|min|minor)?\s*$)", Regex::CASELESS);
  return pattern;
}

// Stacks the intervals upward from `base`, an octave higher on each pass, until the
// tones span at least 14 semitones in at least four tones, or five tones are laid.
std::vector<int64_t> chordTones(int64_t base, const std::vector<int32_t>& intervals) {
  static const std::vector<int32_t> kRootOnly = {0};
  const std::vector<int32_t>& ivs = intervals.empty() ? kRootOnly : intervals;
  std::vector<int64_t> tones;
  for (std::size_t i = 0; i < kMaxChordTones; ++i) {
    tones.push_back(base + 12 * static_cast<int64_t>(i / ivs.size()) + ivs[i % ivs.size()]);
    // The newest tone need not be the highest: intervals {0, 14} put the third tone at 12, below
    // the second. Hence the span is measured over all tones.
    const auto [lo, hi] = std::minmax_element(tones.begin(), tones.end());
    // For {0, 3, 7} on 57, four tones reach 69 and span only 12, so a fifth, 72, is added.
    if (*hi - *lo >= 14 && tones.size() >= 4) break;
  }
  return tones;
}

}  // namespace

const std::vector<int32_t>& MAJOR_ENDING() {
  static const std::vector<int32_t> intervals = {0, 4, 7, 14};
  return intervals;
}

const std::vector<int32_t>& MINOR_ENDING() {
  static const std::vector<int32_t> intervals = {0, 3, 7};
  return intervals;
}

std::string EndingChord::toString() const {
  return RecordText("EndingChord").field("root", root).field("intervals", intervals).str();
}

std::string Ending::toString() const {
  return RecordText("Ending").field("notes", notes).field("length", length).str();
}

std::ostream& operator<<(std::ostream& os, const EndingChord& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Ending& v) { return os << v.toString(); }

EndingChord parseEndingKey(std::optional<std::string_view> key, int32_t transpose) {
  int32_t root = 0;
  bool minor = false;
  if (key) {
    if (auto m = endingKeyPattern().search(*key)) {
      root = pitchClass(m->group(1)).value_or(0);
      minor = !m->group(2).empty();
    }
  }
  // Widening before the addition avoids overflow with extreme transpositions, and mod12 folds
  // negatives: 0 - 13 gives 11.
  return EndingChord{mod12(static_cast<int64_t>(root) + transpose),
                     minor ? MINOR_ENDING() : MAJOR_ENDING()};
}

Ending endingNotes(const EndingChord& chord, double start, double barLength, int32_t tempo,
                   IntRange bassRange, int32_t chordVelocity, int32_t bassVelocity,
                   const std::optional<std::vector<Note>>& drums) {
  const double bar = barLength > 0 ? barLength : 4.0;
  const double length = 1.5 * bar;
  Ending out{drums.value_or(std::vector<Note>{}), 2 * bar};
  // An empty list still counts as given and suppresses the crash.
  if (!drums) out.notes.push_back(Note{Part::DRUMS, start, length, kCrashKey, kCrashVelocity});

  // In a range narrower than an octave the root may lie above the top; the top note is then played
  // instead.
  const int64_t bass =
      std::min<int64_t>(play::internal::noteAtOrAbove(chord.root, bassRange.first), bassRange.last);
  out.notes.push_back(Note{Part::BASS, start, length, static_cast<int32_t>(bass), bassVelocity});

  // Pulses per second times 10 ms: 0.02 pulses at tempo 120.
  const double step = tempo > 0 ? (tempo / 60.0) * 0.01 : 0.0;
  const int64_t base = play::internal::noteAtOrAbove(chord.root, kChordFloor);
  const std::vector<int64_t> tones = chordTones(base, chord.intervals);
  for (std::size_t j = 0; j < tones.size(); ++j) {
    // The outer maximum matters for bars shorter than the small margin, where the cap itself would
    // be negative.
    const double offset = std::max(std::min(static_cast<double>(j) * step, bar - 0.000001), 0.0);
    out.notes.push_back(Note{Part::PIANO, start + offset, std::max(length - offset, 0.05),
                             clampToInt32(tones[j]), chordVelocity});
  }
  return out;
}

}  // namespace pindrake::core::play::band
