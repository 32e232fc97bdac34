/*
 * Pins down the block-chord arranger note by note: charts of a few bars go through arrangeBasic,
 * partOf picks out one part, and the result is compared with literal notes built by the small
 * helpers. Since the arranger draws nothing, the expected values can be worked out by hand from
 * the meter and the chords. Later tests cover carried and overlong chords, the bass after silence,
 * bars that yield little or nothing, the ending and the seed, and the last one runs the arranger
 * over sample charts.
 */
#include "core/play/band/basic_arranger.h"

#include <gtest/gtest.h>

#include "testing/arrange_fixtures.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play::band {
namespace {

using namespace testing;

Take arrangeBasic(const PlaybackTimeline& t, ArrangeSetup setup = setupOf("Argentina: Tango"),
                  bool ending = false) {
  BasicArranger arranger(ending);
  return arranger.arrange(t, setup);
}

// Keeps the order of the take, so comparing with a literal list also checks the sorting inside the
// part.
std::vector<Note> partOf(const Take& take, Part part) {
  std::vector<Note> out;
  for (const Note& n : take.notes) {
    if (n.part == part) out.push_back(n);
  }
  return out;
}

Note drums(double at, double length, int32_t key, int32_t velocity) {
  return Note{Part::DRUMS, at, length, key, velocity};
}
// The velocity is fixed at 102 for bass and at 70 for piano chords, so comparing whole notes
// checks these too.
Note bass(double at, double length, int32_t pitch) {
  return Note{Part::BASS, at, length, pitch, 102};
}
std::vector<Note> noteChord(double at, double length, std::vector<int32_t> pitches) {
  std::vector<Note> out;
  for (int32_t p : pitches) out.push_back(Note{Part::PIANO, at, length, p, 70});
  return out;
}

// Four clicks over four pulses give a spacing of 1. A click lasts min(0.9 * 1, 0.2) = 0.2, and the
// bass plays on clicks one and three for 0.9 each.
TEST(BasicArranger, FourFourBarWithOneChord) {
  const Take take = arrangeBasic(timelineOfBars({barOf("C7")}));
  EXPECT_EQ(partOf(take, Part::DRUMS),
            (std::vector<Note>{drums(0, 0.2, 76, 120), drums(1, 0.2, 37, 70),
                               drums(2, 0.2, 37, 70), drums(3, 0.2, 37, 70)}));
  EXPECT_EQ(partOf(take, Part::BASS), (std::vector<Note>{bass(0, 0.9, 48), bass(2, 0.9, 48)}));
  EXPECT_EQ(partOf(take, Part::PIANO), noteChord(0, 4, {55, 58, 64}));
  EXPECT_EQ(take.totalBeats, 4.0);
  // Piano, bass and drums at one start, each part by pitch.
  EXPECT_EQ(take.notes[0].part, Part::PIANO);
  // The three chord tones take places 0 to 2, which puts the bass at 3 and the first click at 4.
  EXPECT_EQ(take.notes[3].part, Part::BASS);
  EXPECT_EQ(take.notes[4].part, Part::DRUMS);
}

// The bass looks up the chord at each strike, so the one at pulse 2 already finds F7 and plays 41,
// not C7's 48.
TEST(BasicArranger, SecondChordOnBeatThree) {
  const Take take = arrangeBasic(timelineOfBars(
      {barOf(TimeSignature::DEFAULT, 4, {chordEvent(0, 2, "C7"), chordEvent(2, 2, "F7")})}));
  EXPECT_EQ(partOf(take, Part::BASS), (std::vector<Note>{bass(0, 0.9, 48), bass(2, 0.9, 41)}));
  std::vector<Note> piano = noteChord(0, 2, {55, 58, 64});
  for (const Note& n : noteChord(2, 2, {57, 60, 63})) piano.push_back(n);
  EXPECT_EQ(partOf(take, Part::PIANO), piano);
}

// In 6/8, 9/8 and 12/8 three beats make one click, one pulse long; 3/8 is not grouped and clicks
// three times at 0.5. The bass strikes again two clicks after the first, but only from four clicks
// up: 7/8 has its second note at 2 * 0.5 = 1, while 9/8 with three clicks has none. A click stays
// at 0.2 throughout, because even the 1/16 bar allows 0.9 * 0.25 = 0.225.
TEST(BasicArranger, ClicksAndStrikesFollowTheMeter) {
  struct Case {
    TimeSignature meter;
    int32_t clicks;
    double spacing;
    double clickLength;
    std::vector<double> bassAt;
    double bassLength;
  };
  const Case cases[] = {
      {{6, 8}, 2, 1.0, 0.2, {0}, 0.9},
      {{9, 8}, 3, 1.0, 0.2, {0}, 0.9},
      {{12, 8}, 4, 1.0, 0.2, {0, 2}, 0.9},
      {{3, 8}, 3, 0.5, 0.2, {0}, 0.45},
      {{7, 8}, 7, 0.5, 0.2, {0, 1}, 0.45},
      {{5, 8}, 5, 0.5, 0.2, {0, 1}, 0.45},
      {{3, 4}, 3, 1.0, 0.2, {0}, 0.9},
      {{2, 2}, 2, 2.0, 0.2, {0}, 1.8},
      {{3, 2}, 3, 2.0, 0.2, {0}, 1.8},
      {{5, 4}, 5, 1.0, 0.2, {0, 2}, 0.9},
      {{7, 4}, 7, 1.0, 0.2, {0, 2}, 0.9},
      {{1, 16}, 1, 0.25, 0.2, {0}, 0.225},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.meter.toString());
    const PlaybackTimeline t = timelineOfBars(
        {barOf(c.meter, c.meter.beats, {chordEvent(0, c.meter.beats, "C7")})});
    const Take take = arrangeBasic(t);
    const std::vector<Note> clicks = partOf(take, Part::DRUMS);
    ASSERT_EQ(clicks.size(), static_cast<std::size_t>(c.clicks));
    for (int32_t k = 0; k < c.clicks; ++k) {
      const Note& n = clicks[static_cast<std::size_t>(k)];
      EXPECT_DOUBLE_EQ(n.startBeat, k * c.spacing);
      EXPECT_DOUBLE_EQ(n.durationBeats, c.clickLength);
      EXPECT_EQ(n.pitch, k == 0 ? 76 : 37);
    }
    const std::vector<Note> basses = partOf(take, Part::BASS);
    ASSERT_EQ(basses.size(), c.bassAt.size());
    for (std::size_t i = 0; i < basses.size(); ++i) {
      EXPECT_DOUBLE_EQ(basses[i].startBeat, c.bassAt[i]);
      EXPECT_DOUBLE_EQ(basses[i].durationBeats, c.bassLength);
    }
    // The only chord fills the only bar and no ending follows, so its length equals that of the
    // whole take.
    EXPECT_DOUBLE_EQ(partOf(take, Part::PIANO).front().durationBeats, take.totalBeats);
  }
}

// Nothing sounds before beat 1, so the bass strike at 0 is skipped, not moved, and the piano
// enters with the chord at 1. The clicks do not depend on chords and all four remain.
TEST(BasicArranger, ChordStartingOnTheSecondBeat) {
  const Take take = arrangeBasic(
      timelineOfBars({barOf(TimeSignature::DEFAULT, 4, {chordEvent(1, 3, "C7")})}));
  EXPECT_EQ(partOf(take, Part::BASS), (std::vector<Note>{bass(2, 0.9, 48)}));
  EXPECT_EQ(partOf(take, Part::PIANO), noteChord(1, 3, {55, 58, 64}));
  EXPECT_EQ(partOf(take, Part::DRUMS).size(), 4u);
}

// The carried event is not a written onset, but it sounds at the bar line, and that alone makes
// the piano strike it again.
TEST(BasicArranger, CarriedChordIsStruckAgainAtTheBarStart) {
  const Take take = arrangeBasic(timelineOf("C7 |x |"));
  std::vector<Note> piano = noteChord(0, 4, {55, 58, 64});
  for (const Note& n : noteChord(4, 4, {55, 58, 64})) piano.push_back(n);
  EXPECT_EQ(partOf(take, Part::PIANO), piano);
  EXPECT_EQ(partOf(take, Part::BASS).size(), 4u);
}

TEST(BasicArranger, PianoChordEndsWithItsEventOrItsBar) {
  // An event longer than its bar is cut at the bar's end; a short one keeps 0.1 pulse.
  BarDraft bar = barOf(TimeSignature::DEFAULT, 4, {chordEvent(0, 6, "C7"),
                                                      chordEvent(3.99, 0.01, "F7")});
  const Take take = arrangeBasic(timelineOfBars({bar}));
  const std::vector<Note> piano = partOf(take, Part::PIANO);
  ASSERT_EQ(piano.size(), 6u);
  // The event would last 6 pulses; min(6, 4) stops it at the bar line.
  EXPECT_EQ(piano[0].durationBeats, 4.0);
  EXPECT_DOUBLE_EQ(piano[3].startBeat, 3.99);
  // Only 0.01 remains before the bar ends, so the minimum applies and the note rings to 4.09, past
  // the bar line.
  EXPECT_EQ(piano[3].durationBeats, 0.1);
}

TEST(BasicArranger, FirstBassAfterSilenceIsTheChordsRoot) {
  const Take take = arrangeBasic(timelineOf("n |C/E |C/E |"));
  // The silent bar only clicks.
  for (const Note& n : take.notes) {
    if (n.startBeat < 4) {
      EXPECT_EQ(n.part, Part::DRUMS);
    }
  }
  // Three bars of four clicks: the silent bar clicks like the others.
  EXPECT_EQ(partOf(take, Part::DRUMS).size(), 12u);
  // The first note is the root C, placed in the lowest octave of the range: 28 + mod12(0 - 28) =
  // 28 + 8 = 36. From the second strike on the slash bass E returns, and the third bar starts on
  // it because the bar before is no longer silent.
  EXPECT_EQ(partOf(take, Part::BASS),
            (std::vector<Note>{bass(4, 0.9, 36), bass(6, 0.9, 40), bass(8, 0.9, 40),
                               bass(10, 0.9, 40)}));
}

// The root is transposed before it is placed: C up 3 is pitch class 3, and 28 + mod12(3 - 28) = 28
// + 11 = 39.
TEST(BasicArranger, RootAfterSilenceIsTransposed) {
  ArrangeSetup setup = setupOf(std::nullopt);
  setup.transposition = Transposition{3, true};
  const Take take = arrangeBasic(timelineOf("n |C/E |"), setup);
  const std::vector<Note> basses = partOf(take, Part::BASS);
  ASSERT_EQ(basses.size(), 2u);
  EXPECT_EQ(basses[0].pitch, 39);  // Eb in 28..39
  EXPECT_EQ(basses[1].pitch, 43);  // the transposed slash bass G
}

// The 0/4 bar has no clicks, so it is left before its length would be divided by their number. The
// second bar's chord has a root that cannot be voiced, so piano and bass rest while its four
// clicks still play.
TEST(BasicArranger, BarsWithoutClicksAndChordsWithoutRootsStaySilent) {
  const PlaybackTimeline t = timelineOfBars(
      {barOf(TimeSignature{0, 4}, 0, {chordEvent(0, 0, "C7")}),
       barOf(TimeSignature::DEFAULT, 4,
             {EventDraft{0, 0, 4, Chord{"H", "H7", std::nullopt}, "H7", std::nullopt, false,
                            false}})});
  const Take take = arrangeBasic(t);
  EXPECT_EQ(partOf(take, Part::DRUMS).size(), 4u);
  EXPECT_TRUE(partOf(take, Part::BASS).empty());
  EXPECT_TRUE(partOf(take, Part::PIANO).empty());
}

TEST(BasicArranger, EndingAndSetupFields) {
  ArrangeSetup setup = setupOf("Argentina: Tango", 120, TimeSignature{3, 4}, 5);
  // The ending follows the key and not the chart's last chord: the pitches expected below are A, C
  // and E, although the chart stops on D7.
  setup.key = "A-";
  const PlaybackTimeline t = timelineOf("A-7 |D7 |", 1, TimeSignature{3, 4});
  const Take take = arrangeBasic(t, setup, true);
  // Two bars of 3 pulses, then an ending as long as two more of them.
  EXPECT_EQ(take.totalBeats, 6.0 + 6.0);
  EXPECT_EQ(take.tempo, 120);
  EXPECT_EQ(take.timeSignature, (TimeSignature{3, 4}));
  EXPECT_EQ(take.style, std::optional<std::string>("Argentina: Tango"));
  EXPECT_EQ(take.title, "Test");
  EXPECT_EQ(take.seed, 5);
  std::vector<int32_t> endingPiano;
  bool crash = false;
  for (const Note& n : take.notes) {
    // Leaves out the chart's own two bars so that only the ending is examined.
    if (n.startBeat < 6) continue;
    if (n.part == Part::PIANO) endingPiano.push_back(n.pitch);
    if (n.part == Part::BASS) {
      EXPECT_EQ(n.pitch, 33);
    }
    crash |= n.part == Part::DRUMS && n.pitch == 49 && n.durationBeats == 4.5;
  }
  EXPECT_EQ(endingPiano, (std::vector<int32_t>{57, 60, 64, 69, 72}));
  EXPECT_TRUE(crash);
  expectWellFormed(take.notes, take.totalBeats);
  // Without bars there is no ending.
  EXPECT_TRUE(arrangeBasic(timelineOfBars({}), setup, true).notes.empty());
  // The ending is measured from the last bar; with no bars there is nothing to measure, and the
  // total stays 0.
  EXPECT_EQ(arrangeBasic(timelineOfBars({}), setup, true).totalBeats, 0.0);
}

// The takes differ until the seed field is made equal, which proves that the notes and all other
// fields were the same from the start.
TEST(BasicArranger, SeedOnlyReachesTheTakesSeedField) {
  const PlaybackTimeline t = timelineOf("[*AC^7 |A-7 |D-7 G7 |C^7 Z", 2);
  Take a = arrangeBasic(t, setupOf("Polka", 120, TimeSignature::DEFAULT, 1), true);
  Take b = arrangeBasic(t, setupOf("Polka", 120, TimeSignature::DEFAULT, -99), true);
  EXPECT_NE(a, b);
  b.seed = a.seed;
  EXPECT_EQ(a, b);
}

// Real charts in every meter the corpus holds, with the ending.
TEST(BasicArranger, CorpusChartsMakeWellFormedTakes) {
  for (const CorpusChart& c : corpusSample()) {
    SCOPED_TRACE(c.chart.meta.title);
    const ArrangeSetup setup = setupFor(c.chart);
    const Take take = arrangeBasic(c.timeline, setup, true);
    ASSERT_FALSE(take.notes.empty());
    // The ending adds twice the length of the last bar, whatever its meter.
    EXPECT_DOUBLE_EQ(take.totalBeats,
                     toPulses(c.timeline).totalSec + 2 * toPulses(c.timeline).bars.back().second);
    expectWellFormed(take.notes, take.totalBeats);
  }
}

}  // namespace
}  // namespace pindrake::core::play::band
