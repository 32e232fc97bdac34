/*
 * Checks pitch choice and chord-point lookups of a bar context against small charts whose answers
 * can be worked out by hand. Each case builds a fixture from drafted bars and a groove outline,
 * then sets a context over one of those bars, so chords come from the timeline and patterns from
 * the groove. Chord points are numbered through the whole chart, so an expected index also counts
 * the chords of earlier bars. The pitch cases pass their own role notes, while the downbeat cases
 * depend on the outline's part sets.
 */
#include "core/play/pattern/bar_context.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/play/pattern/style_helpers.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern {
namespace {

using namespace testing;

// A bar context over bar `bar` of `bars`, with the default groove.
struct Ctx {
  explicit Ctx(std::vector<BarDraft> bars, int32_t bar = 0, GrooveOutline outline = {})
      : f(grooveOf(std::move(outline)), timelineOfBars(std::move(bars))),
        ctx(f.runtime, bar, f.timeline.bars[static_cast<std::size_t>(bar)].lengthBeats(),
            f.style.patterns[0]) {}
  // Must stay declared before ctx: members are built in this order, and ctx keeps pointers to the
  // runtime and the pattern held in here.
  RuntimeFixture f;
  BarContext ctx;
};

RoleNote roleNote(Role role, int32_t octave = 0) { return RoleNote{0, 1, 0.5, role, octave}; }

// A wrong count fails the test without stopping it, so an empty result gives -1 instead of reading
// a pitch that is not there.
int32_t single(const Pitches& p) {
  EXPECT_EQ(p.size(), 1u);
  return p.empty() ? -1 : p[0];
}

TEST(PitchesFor, TheWorkedExample) {
  Ctx c({barOf("D-7"), barOf("G7")});
  const BarContext& ctx = c.ctx;
  const auto harmony = [&](Role r) { return single(ctx.pitchesFor(roleNote(r), PitchedPart::HARMONY, 0, nullptr)); };
  EXPECT_EQ(harmony(Role::ROOT), 62);
  EXPECT_EQ(harmony(Role::THIRD), 65);
  EXPECT_EQ(harmony(Role::FIFTH), 69);
  // Ten semitones above the root at 62 would be 72; harmony pitches stay within 60 to 71, so the
  // seventh sounds below the root, at 60.
  EXPECT_EQ(harmony(Role::SEVENTH), 60);
  EXPECT_EQ(harmony(Role::COLOUR), 64);
  EXPECT_EQ(harmony(Role::BASS_NOTE), 62);
  EXPECT_EQ(single(ctx.pitchesFor(roleNote(Role::ROOT), PitchedPart::BASS, 0, nullptr)), 38);
  const Chord* g7 = ctx.chordFor(1);
  ASSERT_NE(g7, nullptr);
  // An approach note sits a semitone under the next chord's root: G is 67 in the harmony register,
  // giving 66, and 31 in the bass, giving 30. With no next chord it falls back to the root of its
  // own chord, 62.
  EXPECT_EQ(single(ctx.pitchesFor(roleNote(Role::APPROACH), PitchedPart::HARMONY, 0, g7)), 66);
  EXPECT_EQ(single(ctx.pitchesFor(roleNote(Role::APPROACH), PitchedPart::BASS, 0, g7)), 30);
  EXPECT_EQ(single(ctx.pitchesFor(roleNote(Role::APPROACH), PitchedPart::HARMONY, 0, nullptr)), 62);
  // Two bars of one chord each give points 0 and 1, so -1 and 2 are the nearest indices outside on
  // either side.
  EXPECT_TRUE(ctx.pitchesFor(roleNote(Role::ROOT), PitchedPart::BASS, -1, nullptr).empty());
  EXPECT_TRUE(ctx.pitchesFor(roleNote(Role::CHORD_TONES), PitchedPart::BASS, 2, nullptr).empty());
}

TEST(PitchesFor, IntervalByRoleAndQuality) {
  struct Case {
    const char* chord;
    Role role;
    int32_t aboveRoot;  // pitch class above C
  };
  // Includes the fallbacks: a plain triad has no seventh and plays its fifth (7), or its root (0)
  // when the fifth is flattened. With both ninths altered, the flat one wins whichever is written
  // first.
  const Case cases[] = {
      {"Csus", Role::THIRD, 5},       {"C", Role::SEVENTH, 7},        {"Cb5", Role::SEVENTH, 0},
      {"C7b9", Role::COLOUR, 1},      {"C7alt", Role::COLOUR, 1},     {"C-7b5", Role::COLOUR, 5},
      {"Ch7", Role::COLOUR, 5},       {"C7#11", Role::COLOUR, 6},     {"C^7", Role::COLOUR, 2},
      {"C7#9b9", Role::COLOUR, 1},    {"C7#9", Role::COLOUR, 3},      {"C/E", Role::BASS_NOTE, 4},
      {"C", Role::BASS_NOTE, 0},      {"C-", Role::FIFTH, 7},         {"Co7", Role::FIFTH, 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.chord) + " " + std::string(toString(k.role)));
    // The symbol as the chord (C with that quality), whether or not charts write it so.
    const std::string symbol = k.chord;
    // Without a slash this is npos, and substr(0, npos) keeps the whole symbol; "C/E" splits into
    // the quality text "C" and the bass "E".
    const std::size_t slash = symbol.find('/');
    Chord chord{"C", symbol.substr(0, slash), std::nullopt};
    if (slash != std::string::npos) chord.bass = symbol.substr(slash + 1);
    Ctx c({barOf({4, 4}, 4, {EventDraft{0, 0, 4, chord, symbol, std::nullopt, false, false}})});
    const int32_t p = single(c.ctx.pitchesFor(roleNote(k.role), PitchedPart::HARMONY, 0, nullptr));
    // Every root here is C, pitch class 0, so the remainder is the interval itself; the two bounds
    // then pin the octave.
    EXPECT_EQ(p % 12, k.aboveRoot);
    EXPECT_GE(p, 60);
    EXPECT_LT(p, 72);
  }
  Ctx c({barOf("C"), barOf("F")});
  EXPECT_EQ(single(c.ctx.pitchesFor(roleNote(Role::APPROACH), PitchedPart::HARMONY, 0, c.ctx.chordFor(1))), 64);
}

TEST(PitchesFor, ChordTonesAreTheVoicingMovedByOctaves) {
  Ctx c({barOf("C^7")});
  const std::vector<int32_t> voicing(c.f.runtime.voicing(0).begin(), c.f.runtime.voicing(0).end());
  std::vector<int32_t> up = voicing;
  for (int32_t& p : up) p += 12;
  EXPECT_EQ(c.ctx.pitchesFor(roleNote(Role::CHORD_TONES, 1), PitchedPart::HARMONY, 0, nullptr).toVector(), up);
  // Guide tones asked for in the bass at octave 0 come back unshifted, so the part's register does
  // not move a voicing.
  EXPECT_EQ(c.ctx.pitchesFor(roleNote(Role::GUIDE_TONES), PitchedPart::BASS, 0, nullptr).toVector(),
            std::vector<int32_t>(c.f.runtime.guideVoicing(0).begin(), c.f.runtime.guideVoicing(0).end()));
  // A view over the local vector, which has to outlive it. The voicing runs from low to high, so
  // keeping two leaves its first two entries.
  Pitches lowest = Pitches::of(voicing, 0);
  lowest.keepLowest(2);
  EXPECT_EQ(lowest.toVector(), (std::vector<int32_t>{voicing[0], voicing[1]}));
  lowest.keepLowest(0);
  EXPECT_TRUE(lowest.empty());
}

TEST(BarContext, ChordPointsAroundTheBar) {
  // The points are 0 for C, 1 and 2 for F and G7 in this bar, 3 for the next bar's C and 4 for D-.
  Ctx c({barOf("C"), chordsBar({{0, "F"}, {2, "G7"}}), barOf("C"), barOf("D-")}, 1);
  const BarContext& ctx = c.ctx;
  EXPECT_EQ(ctx.soundingIndexAt(0.0), 1);
  // Half of 1e-9 short of beat 2, which is inside the tolerance, so G7 already counts as started.
  EXPECT_EQ(ctx.soundingIndexAt(1.9999999995), 2);
  EXPECT_EQ(ctx.nextIndexAfter(1.0), 2);
  EXPECT_EQ(ctx.nextIndexAfter(3.0), 3);
  EXPECT_TRUE(ctx.changesAt(2.0));
  EXPECT_FALSE(ctx.changesAt(1.0));
  // From beat 3 of a four-beat bar the next downbeat is 4 - 3 = 1 beat away, and the one after it
  // 4 + 4 - 3 = 5.
  EXPECT_EQ(ctx.beatsUntilIndex(3, 3.0), 1.0);
  EXPECT_EQ(ctx.beatsUntilIndex(4, 3.0), 5.0);
  EXPECT_THROW(ctx.beatsUntilIndex(5, 3.0), std::out_of_range);
  EXPECT_EQ(ctx.changeBeatInThisBar(2), 2.0);
  EXPECT_EQ(ctx.changeBeatInThisBar(3), std::nullopt);
  EXPECT_TRUE(ctx.changeLandsOnNextDownbeat(3, 1));
  EXPECT_FALSE(ctx.changeLandsOnNextDownbeat(4, 1));  // two bars ahead
  EXPECT_EQ(ctx.chordFor(5), nullptr);
  EXPECT_EQ(ctx.chordFor(-1), nullptr);

  // The change is in the next bar but half a beat in, so being in the right bar is not enough.
  Ctx late({barOf("C"), chordsBar({{0.5, "F"}})}, 0);
  EXPECT_FALSE(late.ctx.changeLandsOnNextDownbeat(1, 0));
  Ctx last({barOf("C"), barOf("F")}, 1);
  EXPECT_EQ(last.ctx.nextIndexAfter(0.0), -1);
}

TEST(BarContext, NextDownbeatStruck) {
  // Bass and harmony differ on purpose: only the bass has a note on beat 0, so the answer has to
  // depend on the part asked for.
  const PartSet onOne{{}, {}, {note(0, 1, 0.8, Role::ROOT)}, {note(1, 1, 0.8, Role::CHORD_TONES)}};
  const PartSet offOne{{}, {}, {note(0.5, 1, 0.8, Role::ROOT, {})}};
  const std::vector<BarDraft> bars = {barOf("C"), barOf("F"), barOf({3, 4}, 3, {chordEvent(0, 3, "C")})};
  Ctx struck(bars, 0, {.main = onOne});
  EXPECT_TRUE(struck.ctx.nextDownbeatStruck(PitchedPart::BASS));
  EXPECT_FALSE(struck.ctx.nextDownbeatStruck(PitchedPart::HARMONY));
  Ctx loose(bars, 0, {.main = offOne});
  EXPECT_FALSE(loose.ctx.nextDownbeatStruck(PitchedPart::BASS));
  // The next bar's fill, and a next bar without a pattern of its meter.
  Ctx filled(bars, 0, {.main = offOne, .fill = onOne, .fillEvery = 2});
  EXPECT_TRUE(filled.ctx.nextDownbeatStruck(PitchedPart::BASS));
  Ctx beforeWaltz(bars, 1, {.main = onOne});
  EXPECT_FALSE(beforeWaltz.ctx.nextDownbeatStruck(PitchedPart::BASS));
  // In a two-bar pattern the second bar's downbeat is beat 4 of the part set.
  const PartSet second{{}, {}, {note(4, 1, 0.8, Role::ROOT)}};
  Ctx twoBar(bars, 0, {.main = second, .barsPerPattern = 2});
  EXPECT_TRUE(twoBar.ctx.nextDownbeatStruck(PitchedPart::BASS));
}

}  // namespace
}  // namespace pindrake::core::play::pattern
