// The arranging frame: the one operation every arranger offers (a playback timeline
// and a setup become a take of timed notes), the setup, the take, its notes, the
// band's four parts and the tempo window in which eighths swing harder.
//
//   Take take = arranger.arrange(timeline, setup);
//   for (const Note& n : take.notes) schedule(n.part, n.startBeat, n.pitch);
//
// Musical time here is in pulses (see timed_timeline.h). A take is a pure function
// of the timeline and the setup: every random choice comes from generators seeded by
// `ArrangeSetup::seed`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/model.h"
#include "core/chart/timeline.h"

namespace pindrake::core::play {

// The band's parts, in the order notes of one start are sorted by.
enum class Part { PIANO, BASS, DRUMS, GUITAR };
std::string_view toString(Part part);  // "PIANO"
std::string_view label(Part part);     // "Piano", "Bass", "Drums", "Guitar"
int32_t channel(Part part);            // MIDI channel: 0, 1, 9, 2
int32_t program(Part part);            // General MIDI program, 0-based: 0, 32, 0, 26

// An inclusive range of integers.
struct IntRange {
  int32_t first;
  int32_t last;

  bool operator==(const IntRange&) const = default;
  constexpr bool contains(int32_t v) const { return first <= v && v <= last; }
  std::string toString() const;  // "100..180"
};

// Tempos (BPM) at which swung eighths sit 0.69 of a pulse after the beat; outside
// it they sit at 2/3.
inline constexpr IntRange SWING_TEMPO{100, 180};

// The off-beat eighth's place within a pulse at `tempo`: 0.69 inside SWING_TEMPO,
// else 2/3.
double swingRatio(int32_t tempo);

// What one arrangement is made for.
struct ArrangeSetup {
  std::string title;
  std::optional<std::string> style;  // iReal style name: the chart's or the user's pick
  int32_t tempo;                     // beats per minute
  TimeSignature timeSignature;
  Transposition transposition;  // applied to every chord before voicing
  int64_t seed;                 // seeds every random draw of the take
  std::string key;              // iReal key text, "-" appended for minor ("Eb-")

  bool operator==(const ArrangeSetup&) const = default;
  std::string toString() const;
};

// One timed note. Times are in pulses from the start of the take.
struct Note {
  Part part;
  double startBeat;
  double durationBeats;
  int32_t pitch;     // MIDI key; a General MIDI percussion key for DRUMS
  int32_t velocity;  // 1..127

  bool operator==(const Note&) const = default;
  std::string toString() const;
};

// An arranged take: its notes and the setup fields it was made for.
struct Take {
  std::vector<Note> notes;
  double totalBeats;  // length in pulses, the ending included
  int32_t tempo;
  TimeSignature timeSignature;
  std::optional<std::string> style;
  std::string title;
  int64_t seed;

  bool operator==(const Take&) const = default;
  std::string toString() const;
};

// Sorts a take's notes by start, then part (PIANO, BASS, DRUMS, GUITAR), then pitch;
// stable, so notes equal in all three keep their order. Starts compare exactly.
void sortNotes(std::vector<Note>& notes);

// Turns a playback timeline into a take. Implementations keep no state between calls,
// except where they say so.
class Arranger {
 public:
  virtual ~Arranger() = default;
  virtual Take arrange(const PlaybackTimeline& timeline, const ArrangeSetup& setup) = 0;
};

std::ostream& operator<<(std::ostream& os, Part v);
std::ostream& operator<<(std::ostream& os, const IntRange& v);
std::ostream& operator<<(std::ostream& os, const ArrangeSetup& v);
std::ostream& operator<<(std::ostream& os, const Note& v);
std::ostream& operator<<(std::ostream& os, const Take& v);

std::size_t hashValue(const IntRange& v);
std::size_t hashValue(const ArrangeSetup& v);
std::size_t hashValue(const Note& v);
std::size_t hashValue(const Take& v);

}  // namespace pindrake::core::play

template <>
struct std::hash<pindrake::core::play::IntRange> {
  std::size_t operator()(const pindrake::core::play::IntRange& v) const { return hashValue(v); }
};
template <>
struct std::hash<pindrake::core::play::ArrangeSetup> {
  std::size_t operator()(const pindrake::core::play::ArrangeSetup& v) const { return hashValue(v); }
};
template <>
struct std::hash<pindrake::core::play::Note> {
  std::size_t operator()(const pindrake::core::play::Note& v) const { return hashValue(v); }
};
template <>
struct std::hash<pindrake::core::play::Take> {
  std::size_t operator()(const pindrake::core::play::Take& v) const { return hashValue(v); }
};
