/*
 * Runs `sparseComp` on small timelines and checks the strikes, their lengths, the colour notes and
 * how far the generators have moved. The voicer draws from a generator of its own with a fixed
 * seed, so voicings repeat from run to run and a test can count the comp's draws by themselves.
 * Draw counts matter because one draw more or less would shift all that is later taken from the
 * same generator.
 */
#include "core/play/band/sparse_comp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "testing/comp_fixtures.h"

namespace pindrake::core::play::band {
namespace {

using namespace test;
using ::testing::ElementsAre;

std::vector<Note> comp(const PlaybackTimeline& t, const SparseCompParams& params, Random& random) {
  Random voicing(1);
  const Voicer voicer(voicing, VoicingProfile::KEYS());
  return sparseComp(t, setupAt(120), voicer, random, params);
}

std::vector<Note> comp(const PlaybackTimeline& t,
                       const SparseCompParams& params = SparseCompParams::plain()) {
  Random random(3);
  return comp(t, params, random);
}

TEST(SparseComp, Presets) {
  EXPECT_EQ(SparseCompParams::plain(), (SparseCompParams{0.97, 0.0, 4.0}));
  EXPECT_EQ(SparseCompParams::coloured(), (SparseCompParams{0.95, 0.25, 4.0}));
}

TEST(SparseComp, NoEventsNoNotesNoDraws) {
  Random random(5);
  EXPECT_TRUE(comp(timeline({bar({})}), SparseCompParams::coloured(), random).empty());
  // The colour draw is made per strike, so with no strike the generator stays where seed 5 put it.
  EXPECT_TRUE(advancedBy(random, 5, 0));
}

TEST(SparseComp, StrikeEnds) {
  struct Case {
    const char* name;
    std::vector<BarDraft> bars;
    std::vector<double> starts;
    std::vector<double> lengths;  // of each strike's notes
  };
  // The factor 0.97 is the ring share of `plain`. In the last case 0.2 * 0.97 is only 0.194, so
  // the 0.3 minimum takes over and the C7 sounds on past the F7's start.
  const Case cases[] = {
      {"no chord two pulses later",
       {bar({chordEvent(0, 2, "C7"), noChordEvent(2, 2)}), bar({noChordEvent(0, 4)}),
        bar({chordEvent(0, 4, "F7")})},
       {0.0, 8.0},
       {2 * 0.97, 4 * 0.97}},
      {"no chord at the next strike does not count",
       {bar({chordEvent(0, 2, "C7"), chordEvent(2, 2, "F7")})},
       {0.0, 2.0},
       {2 * 0.97, 2 * 0.97}},
      {"last strike rings to a later no chord",
       {bar({chordEvent(0, 3, "C7"), noChordEvent(3, 1)}), bar({noChordEvent(0, 4)})},
       {0.0},
       {3 * 0.97}},
      {"a strike 0.2 before the next",
       {bar({chordEvent(0, 0.2, "C7"), chordEvent(0.2, 3.8, "F7")})},
       {0.0, 0.2},
       {0.3, 3.8 * 0.97}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Note> notes = comp(timeline(c.bars));
    // Must end the test on failure: the lookup below takes each note's start to be in the list,
    // and a miss would index past the end of `lengths`.
    ASSERT_EQ(starts(notes), c.starts);
    for (const Note& n : notes) {
      const auto i = std::find(c.starts.begin(), c.starts.end(), n.startBeat) - c.starts.begin();
      EXPECT_DOUBLE_EQ(n.durationBeats, c.lengths[static_cast<std::size_t>(i)]);
      EXPECT_EQ(n.velocity, 72);
    }
  }
}

TEST(SparseComp, CarriedChordIsStruckOnTheDownbeatOnlyAsTheSameChord) {
  VoicingProfile steady = VoicingProfile::KEYS();
  steady.reVoiceRate = 0.0;
  const PlaybackTimeline t = timeline({
      bar({chordEvent(0, 4, "C7")}),
      bar({carriedEvent(0, 2, "C7"), carriedEvent(2, 2, "C7")}),
  });
  Random voicing(6);
  const Voicer voicer(voicing, steady);
  Random random(2);
  const std::vector<Note> notes =
      sparseComp(t, setupAt(120), voicer, random, SparseCompParams::plain());
  EXPECT_THAT(starts(notes), ElementsAre(0.0, 4.0));
  // Two strikes but one voicer draw in all, which pins down that the downbeat strike is handed
  // over as the same chord.
  EXPECT_TRUE(advancedBy(voicing, 6, 1));
  EXPECT_EQ(notes.front().durationBeats, 4 * 0.97);
}

TEST(SparseComp, ColourNotes) {
  // Two strikes: a gap of 6 pulses, then one of 3.9 (no colour draw).
  const PlaybackTimeline t = timeline({
      bar({chordEvent(0, 6, "C7")}, {6, 4}),
      bar({chordEvent(0, 3.9, "F7"), noChordEvent(3.9, 0.1)}),
  });
  int coloured = 0;
  for (int64_t seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE(seed);
    Random random(seed);
    const std::vector<Note> notes = comp(t, SparseCompParams::coloured(), random);
    // A second generator from the same seed replays the draws `sparseComp` is expected to make,
    // and so foretells whether this seed colours.
    Random probe(seed);
    const bool colour = probe.nextDouble() < 0.25;
    // Both chords are voiced in five notes and a colour note follows its own strike, so the C7 is
    // notes 0 to 4, its colour note is 5 and the F7 comes after.
    const std::vector<Note> c7(notes.begin(), notes.begin() + 5);
    if (colour) {
      ++coloured;
      ASSERT_EQ(notes.size(), 11u);
      const Note& n = notes[5];
      EXPECT_NEAR(n.startBeat, 4.0, 1e-12);
      EXPECT_NEAR(n.durationBeats, 0.95 * 2.0, 1e-12);
      EXPECT_EQ(n.velocity, 60);
      const auto above =
          std::find_if(c7.begin() + 1, c7.end(), [&](const Note& x) { return x.pitch == n.pitch; });
      EXPECT_TRUE(above != c7.end());
      // The colour pitch is candidate nextInt(0, 4) of the four notes above the lowest.
      EXPECT_EQ(n.pitch, c7[1 + static_cast<std::size_t>(probe.nextInt(0, 4))].pitch);
      EXPECT_EQ(random.nextInt(), probe.nextInt());  // the draw and the pick, nothing more
    } else {
      EXPECT_EQ(notes.size(), 10u);
      EXPECT_TRUE(advancedBy(random, seed, 1));
    }
  }
  // Over 400 seeds the share has a standard deviation of about 0.022, so 0.06 allows nearly three
  // of them.
  EXPECT_NEAR(coloured / 400.0, 0.25, 0.06);

  // `plain` never colours but still draws once per long gap.
  Random random(9);
  EXPECT_EQ(comp(t, SparseCompParams::plain(), random).size(), 10u);
  EXPECT_TRUE(advancedBy(random, 9, 1));
}

TEST(SparseComp, OneNoteVoicingColoursItsOwnNote) {
  // nextDouble() stays below 1, so a rate of 1.0 colours each strike whose gap is long enough.
  const SparseCompParams always{0.95, 1.0, 4.0};
  VoicingProfile single = VoicingProfile::KEYS();
  single.maxNotes = 1;
  Random voicing(1);
  const Voicer voicer(voicing, single);
  Random random(1);
  const std::vector<Note> notes = sparseComp(timeline({bar({chordEvent(0, 8, "C7")}, {4, 4}, 8)}),
                                             setupAt(120), voicer, random, always);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back().velocity, 60);
  // The search stops before the last note, which would otherwise match itself.
  EXPECT_TRUE(std::any_of(notes.begin(), notes.end() - 1,
                          [&](const Note& n) { return n.pitch == notes.back().pitch; }));
}

TEST(SparseComp, SameInputsSameNotes) {
  const PlaybackTimeline t = chartTimeline("[C^7 A-7 |D-7 G7 |n |E-7 A7 |D-7 G7 Z", 3);
  Random a(4), b(4);
  EXPECT_EQ(comp(t, SparseCompParams::coloured(), a), comp(t, SparseCompParams::coloured(), b));
}

}  // namespace
}  // namespace pindrake::core::play::band
