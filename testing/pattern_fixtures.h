// Fixtures for the pattern engine's tests: small grooves written in a line, an
// arrangement's runtime over a hand-made timeline, and the notes of one part of a
// take.
//
//   PatternStyle groove = grooveOf({.main = PartSet{hits(42, {0, 1}, 0.5)}});
//   RuntimeFixture f(groove, timelineOfBars({barOf("C7"), barOf("F7")}));
//   BarContext ctx(f.runtime, 1, 4.0, groove.patterns[0]);
#pragma once

#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/play/arranger.h"
#include "core/play/pattern/pattern_runtime.h"
#include "core/play/pattern/pattern_style.h"
#include "core/play/voicing_profile.h"
#include "testing/arrange_fixtures.h"

namespace pindrake::core::play::pattern::testing {

using play::testing::barOf;
using play::testing::chordEvent;
using play::testing::noChordEvent;
using play::testing::timelineOfBars;

// A groove of one pattern, everything but the main set optional.
struct GrooveOutline {
  PartSet main;
  std::optional<PartSet> fill = std::nullopt;
  std::vector<PartSet> variations = {};
  std::optional<PartSet> ending = std::nullopt;
  TimeSignature meter = {4, 4};
  int32_t barsPerPattern = 1;
  Feel feel = {0.0, 8, 0.0, 0.0};
  ChainOverrides chain = {};
  bool ncDrums = false;
  int32_t fillEvery = 8;
  int32_t variationEvery = 4;
};

inline PatternStyle grooveOf(GrooveOutline outline) {
  StylePattern p("test-pattern", outline.meter, outline.barsPerPattern, outline.feel, std::nullopt,
                 PatternSections{std::move(outline.main), std::move(outline.fill), std::nullopt,
                                 std::move(outline.ending)},
                 std::move(outline.variations));
  return PatternStyle{"test", "", {std::move(p)}, IntRange{60, 180}, 120, 37, outline.ncDrums,
                      std::move(outline.chain), outline.fillEvery, outline.variationEvery};
}

inline ArrangeSetup setupWith(int64_t seed = 5, int32_t tempo = 120, Transposition t = {0, true}) {
  return ArrangeSetup{"Test", "Funk", tempo, {4, 4}, t, seed, "C"};
}

// A runtime over `timeline` that owns what it was made from.
class RuntimeFixture {
 public:
  RuntimeFixture(PatternStyle s, PlaybackTimeline t, ArrangeSetup a = setupWith(),
                 VoicingProfile p = VoicingProfile::KEYS())
      : style(std::move(s)),
        setup(std::move(a)),
        timeline(std::move(t)),
        profile(std::move(p)),
        runtime(style, setup, timeline, profile) {}

  RuntimeFixture(const RuntimeFixture&) = delete;
  RuntimeFixture& operator=(const RuntimeFixture&) = delete;

  const PatternStyle style;
  const ArrangeSetup setup;
  const PlaybackTimeline timeline;
  const VoicingProfile profile;
  const PatternRuntime runtime;
};

// A 4/4 bar of chords: each (beat, chord) lasts to the next one or the bar's end.
inline BarDraft chordsBar(std::vector<std::pair<double, const char*>> chords,
                             const char* section = nullptr, TimeSignature meter = {4, 4}) {
  std::vector<EventDraft> events;
  for (std::size_t i = 0; i < chords.size(); ++i) {
    const double end = i + 1 < chords.size() ? chords[i + 1].first : meter.beats;
    events.push_back(chordEvent(chords[i].first, end - chords[i].first, chords[i].second));
  }
  return barOf(meter, meter.beats, std::move(events), section);
}

// Drum lists joined in order.
template <typename... Lists>
std::vector<DrumHit> kit(const Lists&... lists) {
  std::vector<DrumHit> out;
  (out.insert(out.end(), lists.begin(), lists.end()), ...);
  return out;
}

// The beats, velocities, keys and chances of a list's entries, in list order.
template <typename T>
std::vector<double> beatsOf(const std::vector<T>& list) {
  std::vector<double> out;
  for (const T& e : list) out.push_back(e.beat);
  return out;
}
template <typename T>
std::vector<double> velsOf(const std::vector<T>& list) {
  std::vector<double> out;
  for (const T& e : list) out.push_back(e.vel);
  return out;
}
inline std::vector<int32_t> keysOf(const std::vector<DrumHit>& list) {
  std::vector<int32_t> out;
  for (const DrumHit& h : list) out.push_back(h.gm);
  return out;
}
inline std::vector<Role> rolesOf(const std::vector<RoleNote>& list) {
  std::vector<Role> out;
  for (const RoleNote& n : list) out.push_back(n.role);
  return out;
}
// The hits of `list` with key `gm`, in order.
inline std::vector<DrumHit> withKey(const std::vector<DrumHit>& list, int32_t gm) {
  std::vector<DrumHit> out;
  for (const DrumHit& h : list) {
    if (h.gm == gm) out.push_back(h);
  }
  return out;
}
// The entries of `list` with a chance.
template <typename T>
std::vector<T> withChance(const std::vector<T>& list) {
  std::vector<T> out;
  for (const T& e : list) {
    if (e.prob) out.push_back(e);
  }
  return out;
}

// The notes of `part`, in take order.
inline std::vector<Note> notesOf(const Take& take, Part part) {
  std::vector<Note> out;
  for (const Note& n : take.notes) {
    if (n.part == part) out.push_back(n);
  }
  return out;
}

// The parts of the notes that start from `from` up to `to`.
inline std::set<Part> partsIn(const std::vector<Note>& notes, double from, double to) {
  std::set<Part> parts;
  for (const Note& n : notes) {
    if (n.startBeat >= from && n.startBeat < to) parts.insert(n.part);
  }
  return parts;
}

}  // namespace pindrake::core::play::pattern::testing
