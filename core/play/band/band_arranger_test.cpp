/*
 * Checks the full band by rebuilding its takes from parts: the tests split the seed into
 * generators themselves, call the comp, walking bass and drum functions directly, and demand the
 * same notes from BandArranger. derive makes the generators and the shifted profile, expectedNotes
 * merges and sorts the three parts, and chartIn and arrangerSetup supply a small chart and setup
 * for a given meter. As the comparisons are exact, a single extra, missing or reordered random
 * draw in the band shows up as a failure. Separate tests cover the choice of comp, the held comp's
 * rhythm, the ending and the order of simultaneous notes.
 */
#include "core/play/band/band_arranger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/play/band/ballad_comp.h"
#include "testing/comp_fixtures.h"
#include "core/play/band/drum_kit.h"
#include "core/play/band/ending.h"
#include "core/play/band/sparse_comp.h"
#include "core/play/band/straight_comp.h"
#include "core/play/band/swing_comp.h"
#include "core/play/timed_timeline.h"
#include "core/play/band/walking_bass.h"
#include "core/play/band/waltz_comp.h"

namespace pindrake::core::play::band {
namespace {

using namespace test;
using ::testing::ElementsAre;

// The generators and the shifted profile a band derives from a seed, made here step
// by step as the band must make them.
struct Derived {
  // Kept in the state it has after the profile shift was drawn from it, so a Voicer given this
  // generator goes on from the second draw.
  Random voicing;
  Random bass;
  int32_t home;
  Random drums;
  Random comp;
  VoicingProfile profile;
};

// The order of the draws is what is being tested. The setup generator hands out seeds for voicing,
// bass, drums and comp in that sequence, so swapping two lines would give two parts each other's
// notes.
Derived derive(int64_t seed, const VoicingProfile& base) {
  Random setup(seed);
  Random voicing(setup.nextLong());
  Random bass(setup.nextLong());
  // Taken from the bass generator before the bass line uses it, so walkingBass must receive the
  // generator already moved on by this draw.
  const int32_t home = 37 + bass.nextInt(0, 3);
  Random drums(setup.nextLong());
  Random comp(setup.nextLong());
  // One draw shifts every field below by the same amount. With s = -2 the limits and homes all go
  // down two semitones, so the ranges keep their widths and the homes keep their places inside
  // them.
  const int32_t s = voicing.nextInt(-2, 3);
  VoicingProfile p = base;
  p.topHome += s;
  p.topLow += s;
  p.topHigh += s;
  p.shellLow += s;
  p.shellHigh += s;
  p.shellHome += s;
  p.registerShift += s;
  return Derived{voicing, bass, home, drums, comp, p};
}

using CompFn = std::function<std::vector<Note>(const PlaybackTimeline&, const ArrangeSetup&,
                                               const Voicer&, Random&)>;

// The comps with fixed parameters are wrapped to one signature so that the case table can name any
// of them. They live at namespace scope, which lets Case hold them by reference.
const CompFn SWING = swingComp;
const CompFn WALTZ = waltzComp;
const CompFn BALLAD = balladComp;
// The generator is ignored because heldComp takes none: a held comp depends on the chart, the
// setup and the voicer alone.
const CompFn HELD = [](const PlaybackTimeline& t, const ArrangeSetup& s, const Voicer& v, Random&) {
  return heldComp(t, s, v);
};
const CompFn STRAIGHT = [](const PlaybackTimeline& t, const ArrangeSetup& s, const Voicer& v,
                           Random& r) {
  return straightComp(t, s, v, r, StraightCompParams::straight());
};
const CompFn STRAIGHT_OPEN = [](const PlaybackTimeline& t, const ArrangeSetup& s, const Voicer& v,
                                Random& r) {
  return straightComp(t, s, v, r, StraightCompParams::straightOpen());
};
const CompFn SPARSE = [](const PlaybackTimeline& t, const ArrangeSetup& s, const Voicer& v,
                         Random& r) { return sparseComp(t, s, v, r, SparseCompParams::plain()); };

// The notes a band without an ending must play: `comp`, the walking bass in `feel`
// and the drums, sorted.
std::vector<Note> expectedNotes(const PlaybackTimeline& t, const ArrangeSetup& setup,
                                const CompFn& comp, BassFeel feel,
                                const VoicingProfile& base = VoicingProfile::KEYS()) {
  // Must outlive the voicer, which draws through the generator it is given and does not work on a
  // private copy.
  Derived d = derive(setup.seed, base);
  const Voicer voicer(d.voicing, d.profile);
  // The comp draws from two generators, its own and, through the voicer, the voicing one. Bass and
  // drums have one each, so the order of these three calls does not affect the notes.
  std::vector<Note> notes = comp(t, setup, voicer, d.comp);
  const std::vector<Note> bass = walkingBass(t, setup, d.bass, feel, BASS_RANGE, d.home);
  const std::vector<Note> drums =
      drumKit(t, setup, d.drums, kitFeelFor(setup.style, setup.timeSignature), false);
  notes.insert(notes.end(), bass.begin(), bass.end());
  notes.insert(notes.end(), drums.begin(), drums.end());
  sortNotes(notes);
  return notes;
}

// Eight bars of one chord and a ninth split between two, so both whole-bar and mid-bar changes
// occur. The halves use integer division and still fill the bar: in 3/4 the F7 gets 1 beat and the
// Bb7 gets 2.
PlaybackTimeline chartIn(TimeSignature meter) {
  const int32_t b = meter.beats;
  std::vector<BarDraft> bars;
  const char* chords[] = {"C^7", "A-7", "D-7", "G7", "E-7", "A7", "D-7", "G7"};
  for (const char* c : chords) bars.push_back(bar({chordEvent(0, b, c)}, meter));
  bars.push_back(bar({chordEvent(0, b / 2, "F7"), chordEvent(b / 2, b - b / 2, "Bb7")}, meter));
  return timeline(bars);
}

ArrangeSetup arrangerSetup(std::optional<std::string> style, TimeSignature meter, int64_t seed = 11,
                     int32_t tempo = 140) {
  ArrangeSetup s = setupAt(tempo, meter, seed);
  s.style = std::move(style);
  return s;
}

// Each row gives the style, meter and forced choices, then the comp and bass feel that must
// result. A forced comp yields when the meter does not suit it: swing forced in 12/8 or 2/4
// becomes held, and swing forced in 3/4 becomes the waltz comp. A forced feel with no forced comp
// picks the comp as well, as in the last row.
TEST(BandArranger, CompByFeelAndMeter) {
  struct Case {
    const char* name;
    std::optional<std::string> style;
    TimeSignature meter;
    std::optional<BassFeel> forcedFeel;
    std::optional<CompKind> forcedComp;
    const CompFn& comp;
    BassFeel feel;
  };
  // clang-format off
  const Case cases[] = {
      {"swing in 4/4", "Medium Swing", {4, 4}, {}, {}, SWING, BassFeel::WALK},
      {"swing in 4/2", "Medium Swing", {4, 2}, {}, {}, SWING, BassFeel::WALK},
      {"swing in 2/2", "Medium Swing", {2, 2}, {}, {}, HELD, BassFeel::WALK},
      {"swing in 6/8", "Medium Swing", {6, 8}, {}, {}, HELD, BassFeel::TWO_FEEL},
      {"swing in 3/4", "Medium Swing", {3, 4}, {}, {}, WALTZ, BassFeel::WALTZ},
      {"no style in 4/4", std::nullopt, {4, 4}, {}, {}, SWING, BassFeel::WALK},
      {"ballad", "Ballad", {4, 4}, {}, {}, BALLAD, BassFeel::BALLAD},
      {"bossa feel", "Bossa Nova", {4, 4}, {}, {}, HELD, BassFeel::BOSSA},
      {"forced swing in 12/8", "Medium Swing", {12, 8}, {}, CompKind::SWING, HELD, BassFeel::TWO_FEEL},
      {"forced swing in 2/4", "Medium Swing", {2, 4}, {}, CompKind::SWING, HELD, BassFeel::WALK},
      {"forced waltz in 4/4", "Waltz", {4, 4}, BassFeel::WALTZ, CompKind::WALTZ, HELD, BassFeel::WALTZ},
      {"forced swing in 3/4", "Medium Swing", {3, 4}, {}, CompKind::SWING, WALTZ, BassFeel::WALTZ},
      {"forced waltz in 3/8", "Waltz", {3, 8}, {}, CompKind::WALTZ, HELD, BassFeel::WALTZ},
      {"straight", "Even 8ths", {4, 4}, BassFeel::TWO_FEEL, CompKind::STRAIGHT, STRAIGHT, BassFeel::TWO_FEEL},
      {"straight open", "Even 8ths Open", {3, 4}, {}, CompKind::STRAIGHT_OPEN, STRAIGHT_OPEN, BassFeel::WALTZ},
      {"sparse", "Long Notes", {4, 4}, BassFeel::BALLAD, CompKind::SPARSE, SPARSE, BassFeel::BALLAD},
      {"forced feel picks the comp", "Medium Swing", {4, 4}, BassFeel::BALLAD, {}, BALLAD, BassFeel::BALLAD},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlaybackTimeline t = chartIn(c.meter);
    const ArrangeSetup setup = arrangerSetup(c.style, c.meter);
    BandArranger band(VoicingProfile::KEYS(), c.forcedFeel, c.forcedComp, false, false);
    const Take take = band.arrange(t, setup);
    // Compares every start, length, pitch and velocity, so it covers the seed splitting and the
    // profile shift along with the choice of comp.
    EXPECT_EQ(take.notes, expectedNotes(t, setup, c.comp, c.feel));
    EXPECT_EQ(take.totalBeats, toPulses(t).totalSec);
  }
}

// A walking feel swings when the bar has four beats, whatever their unit, and is held in 2/2. The
// waltz feel answers WALTZ even in 4/4, although the forced waltz in 4/4 above ends up held, so in
// that case the meter is weighed outside compFor.
TEST(BandArranger, CompForFeel) {
  EXPECT_EQ(compFor(BassFeel::WALTZ, {4, 4}), CompKind::WALTZ);
  EXPECT_EQ(compFor(BassFeel::WALK, {4, 4}), CompKind::SWING);
  EXPECT_EQ(compFor(BassFeel::WALK, {4, 8}), CompKind::SWING);
  EXPECT_EQ(compFor(BassFeel::WALK, {2, 2}), CompKind::HELD);
  EXPECT_EQ(compFor(BassFeel::BALLAD, {6, 8}), CompKind::BALLAD);
  EXPECT_EQ(compFor(BassFeel::TWO_FEEL, {4, 4}), CompKind::HELD);
  EXPECT_EQ(compFor(BassFeel::GYPSY, {4, 4}), CompKind::HELD);
}

TEST(BandArranger, SameSetupSameTakeAndTheSeedDecides) {
  const PlaybackTimeline t = chartTimeline("[C^7 A-7 |D-7 G7 |E-7 A7 |D-7 G7 Z", 3);
  // One arranger makes all three takes, so the equality below also shows that nothing carries over
  // from one call to the next.
  BandArranger band(VoicingProfile::KEYS(), std::nullopt, std::nullopt, true, true);
  const Take a = band.arrange(t, arrangerSetup("Medium Swing", {4, 4}, 5));
  EXPECT_EQ(a, band.arrange(t, arrangerSetup("Medium Swing", {4, 4}, 5)));
  // Only the notes are compared, since the takes would differ in their seed field anyway.
  EXPECT_NE(a.notes, band.arrange(t, arrangerSetup("Medium Swing", {4, 4}, 6)).notes);
  EXPECT_EQ(a.seed, 5);
  EXPECT_EQ(a.style, "Medium Swing");
  EXPECT_EQ(a.title, "Test");
  EXPECT_EQ(a.tempo, 140);
}

TEST(BandArranger, HeldComp) {
  // C7 | C7 again after the bar line | carried C7 with a carried repeat mid-bar |
  // n | F7 then G7 a quarter pulse later.
  const PlaybackTimeline t = timeline({
      bar({chordEvent(0, 2, "C7")}, {2, 4}),
      bar({chordEvent(0, 2, "C7")}, {2, 4}),
      bar({carriedEvent(0, 1, "C7"), carriedEvent(1, 1, "C7")}, {2, 4}),
      bar({noChordEvent(0, 2)}, {2, 4}),
      bar({chordEvent(0, 0.25, "F7"), chordEvent(0.25, 1.75, "G7")}, {2, 4}),
  });
  VoicingProfile steady = VoicingProfile::KEYS();
  // Set apart from the default profile so that the repeats of C7 are voiced at a known rate, while
  // their draws can still be counted.
  steady.reVoiceRate = 0.0;
  Random voicing(3);
  const Voicer voicer(voicing, steady);
  const std::vector<Note> notes = heldComp(t, setupAt(120, {2, 4}), voicer);
  // The carried C7 is struck at the bar line, 4.0, but its repeat at 5.0 only prolongs it. Nothing
  // starts at 6.0, where the n bar begins.
  EXPECT_THAT(starts(notes), ElementsAre(0.0, 2.0, 4.0, 8.0, 8.25));
  // The two repeats of C7 were asked as the same chord: one draw each.
  EXPECT_TRUE(advancedBy(voicing, 3, 2));
  // Seed and profile differ from the voicer above, so the comparison at the end counts on neither
  // affecting a voicing that has no chord before it.
  Random r(1);
  const Voicer fresh(r, VoicingProfile::KEYS());
  const auto f7 = fresh.voice(chord("F7"), std::nullopt, false, 120);  // after n: afresh
  std::vector<int32_t> at8;
  for (const Note& n : notes) {
    EXPECT_EQ(n.velocity, 80);
    if (n.startBeat == 0.0) {
      // A chord lasts 0.8 of the time to the next strike: 0.8 * 2 = 1.6 here, and 0.8 * 4 = 3.2
      // for the strike at 4.0.
      EXPECT_DOUBLE_EQ(n.durationBeats, 1.6);
    } else if (n.startBeat == 4.0) {
      EXPECT_DOUBLE_EQ(n.durationBeats, 3.2);  // through the n bar
    } else if (n.startBeat == 8.0) {
      // 0.8 * 0.25 would be 0.2, which is raised to the minimum of 0.3, so the chord slightly
      // overlaps the next one.
      EXPECT_EQ(n.durationBeats, 0.3);  // 0.25 before the next strike
      at8.push_back(n.pitch);
    } else if (n.startBeat == 8.25) {
      EXPECT_DOUBLE_EQ(n.durationBeats, 0.8 * 1.75);  // to the end
    }
  }
  EXPECT_EQ(at8, f7->pitches);
}

TEST(BandArranger, AlternateRateZeroMakesNoAlternateDraws) {
  // With an alternate written, a rate of 0 leaves the voicing generator to the voicer:
  // the take is the same as for the chart without alternates.
  const PlaybackTimeline with = timeline({bar({alternateEvent(0, 4, "C7", "F7")}, {2, 2}, 2)});
  const PlaybackTimeline without = timeline({bar({chordEvent(0, 4, "C7")}, {2, 2}, 2)});
  BandArranger band(VoicingProfile::KEYS(), std::nullopt, std::nullopt, false, true);
  // Medium Swing in 2/2 gets the held comp, so the piano notes depend on no generator but the
  // voicing one.
  const ArrangeSetup setup = arrangerSetup("Medium Swing", {2, 2});
  EXPECT_EQ(band.arrange(with, setup).notes, band.arrange(without, setup).notes);
}

TEST(BandArranger, Ending) {
  const PlaybackTimeline t = chartIn({4, 4});
  // Nine bars of four pulses make 36, the point where the ending has to begin.
  const double total = toPulses(t).totalSec;
  {
    SCOPED_TRACE("with drums");
    const ArrangeSetup setup = arrangerSetup("Medium Swing", {4, 4});
    const Take take = BandArranger(VoicingProfile::KEYS(), {}, {}, false, true).arrange(t, setup);
    // Built with the arguments the band must use: the untransposed key, the last bar's length of
    // 4.0 pulses and the same bass range.
    const Ending ending =
        endingNotes(parseEndingKey(setup.key, 0), total, 4.0, setup.tempo, BASS_RANGE, 89, 108);
    EXPECT_EQ(take.totalBeats, total + ending.length);
    // Everything from the end of the chart on has to be the ending and nothing else, so a comp,
    // bass or drum note starting that late would fail here too.
    std::vector<Note> tail;
    for (const Note& n : take.notes) {
      if (n.startBeat >= total) tail.push_back(n);
    }
    std::vector<Note> expected = ending.notes;
    sortNotes(expected);
    EXPECT_EQ(tail, expected);
  }
  {
    SCOPED_TRACE("a band without drums");
    // kitFeelFor answers NONE for a gypsy style. The first check covers the whole take, so the
    // ending has to lose its drum notes as well; the second makes sure that an ending is still
    // played.
    const ArrangeSetup setup = arrangerSetup("Gypsy Jazz", {4, 4});
    const Take take = BandArranger(VoicingProfile::KEYS(), {}, {}, false, true).arrange(t, setup);
    EXPECT_TRUE(std::none_of(take.notes.begin(), take.notes.end(),
                             [](const Note& n) { return n.part == Part::DRUMS; }));
    EXPECT_TRUE(std::any_of(take.notes.begin(), take.notes.end(),
                            [&](const Note& n) { return n.startBeat >= total; }));
  }
  {
    SCOPED_TRACE("no ending");
    const Take take =
        BandArranger(VoicingProfile::KEYS(), {}, {}, false, false).arrange(t, arrangerSetup({}, {4, 4}));
    EXPECT_EQ(take.totalBeats, total);
  }
  {
    SCOPED_TRACE("no bars");
    // An ending is asked for, yet with no bars to follow it must be left out, keeping the total at
    // 0.
    const Take take = BandArranger(VoicingProfile::KEYS(), {}, {}, false, true)
                          .arrange(timeline({}), arrangerSetup({}, {4, 4}));
    EXPECT_TRUE(take.notes.empty());
    EXPECT_EQ(take.totalBeats, 0.0);
  }
}

// Walks the take once and compares each note with the one before it: by start, then by part, then
// by pitch within a part. The part checks rely on the enum listing piano, bass and drums in that
// order.
TEST(BandArranger, NotesOfOneStartComePianoBassDrums) {
  const PlaybackTimeline t = chartIn({4, 4});
  const Take take =
      BandArranger(VoicingProfile::KEYS(), {}, {}, false, true).arrange(t, arrangerSetup({}, {4, 4}));
  std::vector<Part> atZero;
  for (std::size_t i = 0; i < take.notes.size(); ++i) {
    const Note& n = take.notes[i];
    if (n.startBeat == 0.0) atZero.push_back(n.part);
    // The first note has no predecessor, and i - 1 would wrap round to a huge index.
    if (i == 0) continue;
    const Note& p = take.notes[i - 1];
    ASSERT_LE(p.startBeat, n.startBeat);
    if (p.startBeat == n.startBeat) {
      ASSERT_LE(p.part, n.part);
      if (p.part == n.part) {
        ASSERT_LE(p.pitch, n.pitch);
      }
    }
  }
  EXPECT_TRUE(std::is_sorted(atZero.begin(), atZero.end()));
  // With the sorted check above, these show that the downbeat opens with the piano, ends with the
  // drums and has nothing out of order between them.
  EXPECT_EQ(atZero.front(), Part::PIANO);
  EXPECT_EQ(atZero.back(), Part::DRUMS);
}

}  // namespace
}  // namespace pindrake::core::play::band
