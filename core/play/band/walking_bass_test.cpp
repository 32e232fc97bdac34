#include "core/play/band/walking_bass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>

#include "testing/arrange_fixtures.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play::band {
namespace {

using namespace testing;

std::vector<Note> bassLine(const PlaybackTimeline& t, BassFeel feel, int64_t seed = 1,
                           ArrangeSetup setup = setupOf("Medium Swing"), int32_t home = 38) {
  Random r(seed);
  return walkingBass(t, setup, r, feel, BASS_RANGE, home);
}

std::vector<Note> ofVelocity(const std::vector<Note>& notes, int32_t velocity) {
  std::vector<Note> out;
  for (const Note& n : notes) {
    if (n.velocity == velocity) out.push_back(n);
  }
  return out;
}

PlaybackTimeline changes(int32_t bars) {
  std::vector<BarDraft> list;
  const char* chords[] = {"C^7", "A-7", "D-7", "G7"};
  for (int32_t i = 0; i < bars; ++i) list.push_back(barOf(chords[i % 4]));
  return timelineOfBars(std::move(list));
}

TEST(WalkingBass, SwingOfTheEighthsFollowsStyleWordsAndTempo) {
  struct Case {
    std::optional<std::string> style;
    int32_t tempo;
    double offBeat;
  };
  const Case cases[] = {
      {"Even 8ths", 120, 0.5},          {"Medium Swing", 100, 0.69},
      {"Medium Swing", 180, 0.69},      {"Medium Swing", 99, 2.0 / 3.0},
      {"Medium Swing", 181, 2.0 / 3.0}, {"  LATIN jazz", 150, 0.5},
      {"Funk 16ths", 150, 0.5},         {std::nullopt, 140, 0.69},
  };
  const PlaybackTimeline t = changes(16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style.value_or("(none)") + " " + std::to_string(c.tempo));
    const std::vector<Note> notes =
        bassLine(t, BassFeel::TWO_FEEL, 3, setupOf(c.style, c.tempo));
    // The two-feel's approach eighths sound on the off-beat of each half note's second
    // beat.
    const std::vector<Note> approaches = ofVelocity(notes, 112);
    ASSERT_FALSE(approaches.empty());
    for (const Note& n : approaches) {
      EXPECT_NEAR(std::fmod(n.startBeat, 2.0), 1 + c.offBeat, 1e-9);
    }
  }
}

TEST(WalkingBass, TwoFeelPlaysHalfNotesAndApproachEighths) {
  const PlaybackTimeline t = changes(8);
  for (int64_t seed = 0; seed < 10; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<Note> notes = bassLine(t, BassFeel::TWO_FEEL, seed);
    for (const Note& n : notes) {
      const double within = std::fmod(n.startBeat, 2.0);
      if (n.velocity == 112) {
        EXPECT_NEAR(n.durationBeats, 2 - 1.69 - 0.05, 1e-9);
        continue;
      }
      EXPECT_EQ(within, 0.0);
      EXPECT_EQ(n.velocity, within == 0.0 && std::fmod(n.startBeat, 4.0) == 0 ? 96 : 104);
      EXPECT_TRUE(std::fabs(n.durationBeats - 1.8) < 1e-9 ||
                  std::fabs(n.durationBeats - 1.69 * 0.9) < 1e-9);
    }
  }
  // The same chord again: its first half note is accented 108.
  const PlaybackTimeline same = timelineOfBars({barOf("C7"), barOf("C7")});
  EXPECT_EQ(bassLine(same, BassFeel::TWO_FEEL)[0].velocity, 96);
  for (const Note& n : bassLine(same, BassFeel::TWO_FEEL)) {
    if (n.startBeat == 4.0) {
      EXPECT_EQ(n.velocity, 108);
    }
  }
}

TEST(WalkingBass, WalkedBarOfTwoChordsPlaysTwoBeatSegments) {
  const PlaybackTimeline t = timelineOfBars(
      {barOf(TimeSignature::DEFAULT, 4, {chordEvent(0, 2, "C7/E"), chordEvent(2, 2, "F7/A")}),
       barOf("Bb7")});
  for (int64_t seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<Note> notes = bassLine(t, BassFeel::WALK, seed);
    ASSERT_GE(notes.size(), 4u + 4u);
    EXPECT_EQ(notes[0].startBeat, 0.0);
    EXPECT_EQ(notes[0].pitch % 12, 4);  // the downbeat's slash bass
    EXPECT_EQ(notes[2].startBeat, 2.0);
    EXPECT_EQ(notes[2].pitch % 12, 9);  // off the downbeat, "R" is the slash bass too
    EXPECT_EQ(notes[3].startBeat, 3.0);
  }
}

TEST(WalkingBass, NoChordSegmentsLeaveTheLastChordInMemory) {
  const PlaybackTimeline t = timelineOf("C7 |n |C7 |");
  const std::vector<Note> notes = bassLine(t, BassFeel::WALK);
  for (const Note& n : notes) {
    EXPECT_FALSE(n.startBeat >= 4 && n.startBeat < 8);
    if (n.startBeat == 8) {
      EXPECT_EQ(n.velocity, 108);  // same chord as the last played
    }
  }
  EXPECT_EQ(notes.front().velocity, 96);
  EXPECT_TRUE(bassLine(timelineOf("n |n |"), BassFeel::WALK).empty());
  EXPECT_TRUE(bassLine(timelineOfBars({}), BassFeel::GYPSY).empty());
}

TEST(WalkingBass, BossaFigureEndsOnTheNextRoot) {
  struct Case {
    const char* music;
    std::vector<Note> notes;
  };
  auto b = [](double at, double length, int32_t pitch) {
    return Note{Part::BASS, at, length, pitch, 102};
  };
  const Case cases[] = {
      // C: root 36, fifth 43; F: root 29, fifth 48 (19 up).
      {"C |F |",
       {b(0, 1.4, 36), b(1.5, 0.45, 36), b(2, 1.4, 43), b(3.5, 0.45, 29), b(4, 1.4, 29),
        b(5.5, 0.45, 29), b(6, 1.4, 48), b(7.5, 0.45, 29)}},
      // No next chord after a no-chord bar: the figure closes on its own root.
      {"C |n |", {b(0, 1.4, 36), b(1.5, 0.45, 36), b(2, 1.4, 43), b(3.5, 0.45, 36)}},
      // Slash bass: the figure is built on the lowest E.
      {"C/E ", {b(0, 1.4, 28), b(1.5, 0.45, 28), b(2, 1.4, 47), b(3.5, 0.45, 28)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.music);
    Random r(1);
    EXPECT_EQ(walkingBass(timelineOf(c.music), setupOf("Bossa Nova"), r, BassFeel::BOSSA,
                          BASS_RANGE, 38),
              c.notes);
    EXPECT_TRUE(advancedBy(r, 1, 0));  // the figure draws nothing
  }
  // Eight beats: the figure twice, the second closing on the next chord's root.
  const PlaybackTimeline eight = timelineOfBars(
      {barOf(TimeSignature{8, 4}, 8, {chordEvent(0, 8, "C")}), barOf("F")});
  const std::vector<Note> notes = bassLine(eight, BassFeel::BOSSA);
  const std::vector<int32_t> pitches = {36, 36, 43, 36, 36, 36, 43, 29};
  for (std::size_t i = 0; i < pitches.size(); ++i) EXPECT_EQ(notes[i].pitch, pitches[i]) << i;
  // Two and three beats: root, then the next root or the root and a fifth.
  const PlaybackTimeline short3 = timelineOfBars(
      {barOf(TimeSignature{3, 4}, 3, {chordEvent(0, 3, "C")}),
       barOf(TimeSignature{2, 4}, 2, {chordEvent(0, 2, "C")}), barOf("F")});
  const std::vector<Note> s = bassLine(short3, BassFeel::BOSSA);
  ASSERT_GE(s.size(), 5u);
  EXPECT_EQ(s[0], b(0, 1.4, 36));
  EXPECT_EQ(s[1], b(1.5, 0.45, 36));
  EXPECT_EQ(s[2], b(2, 0.9, 43));
  EXPECT_EQ(s[3], b(3, 1.4, 36));
  EXPECT_EQ(s[4], b(4.5, 0.45, 29));
}

TEST(WalkingBass, GypsyRootAndFifthWithOptionalBeats) {
  const PlaybackTimeline two = timelineOfBars(
      {barOf(TimeSignature{2, 4}, 2, {chordEvent(0, 2, "C")})});
  const PlaybackTimeline four = timelineOfBars({barOf("C")});
  for (int64_t seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE(seed);
    Random probe(seed);
    const bool second = probe.nextDouble() < 0.5;
    std::vector<Note> expected = {{Part::BASS, 0, 0.9, 36, 110}};
    if (second) expected.push_back({Part::BASS, 1, 0.9, 43, 96});  // the fifth when n = 2
    EXPECT_EQ(bassLine(two, BassFeel::GYPSY, seed), expected);

    Random p4(seed);
    expected = {{Part::BASS, 0, 0.9, 36, 110}};
    if (p4.nextDouble() < 0.5) expected.push_back({Part::BASS, 1, 0.9, 36, 96});
    expected.push_back({Part::BASS, 2, 0.9, 43, 102});
    if (p4.nextDouble() < 0.55) expected.push_back({Part::BASS, 3, 0.9, 43, 94});
    EXPECT_EQ(bassLine(four, BassFeel::GYPSY, seed), expected);
  }
}

TEST(WalkingBass, GypsyApproachesANewChordOnItsLastBeat) {
  // C then G: beat 4 plays the fifth 43, or approaches G (placed at 43, next to the
  // fifth) from the scale step below, 41.
  const PlaybackTimeline t = timelineOfBars({barOf("C"), barOf("G")});
  std::set<int32_t> lastBeats;
  for (int64_t seed = 0; seed < 60; ++seed) {
    for (const Note& n : bassLine(t, BassFeel::GYPSY, seed)) {
      if (n.startBeat == 3) lastBeats.insert(n.pitch);
    }
  }
  EXPECT_EQ(lastBeats, (std::set<int32_t>{41, 43}));
}

TEST(WalkingBass, WaltzDottedHalfOrWalkWithPickup) {
  const PlaybackTimeline t = timelineOfBars(
      {barOf(TimeSignature{3, 4}, 3, {chordEvent(0, 3, "C")})});
  const ArrangeSetup setup = setupOf("Jazz Waltz", 120, TimeSignature{3, 4});
  // The first draw below 0.4: exactly two notes, a dotted half and the last beat.
  const int64_t held = seedWhere([](Random& r) { return r.nextDouble() < 0.4; });
  const std::vector<Note> two = bassLine(t, BassFeel::WALTZ, held, setup);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].startBeat, 0.0);
  EXPECT_EQ(two[0].durationBeats, 1.9);
  EXPECT_EQ(two[0].velocity, 96);
  EXPECT_EQ(two[1].startBeat, 2.0);
  EXPECT_EQ(two[1].durationBeats, 0.9);
  EXPECT_EQ(two[1].velocity, 104);

  // A walk whose pickup draw succeeds: a swung eighth into beat 3, sorted before it.
  bool found = false;
  for (int64_t seed = 0; seed < 200 && !found; ++seed) {
    const std::vector<Note> notes = bassLine(t, BassFeel::WALTZ, seed, setup);
    if (notes.size() != 4) continue;
    found = true;
    EXPECT_EQ(notes[1].startBeat, 1.0);
    EXPECT_NEAR(notes[1].durationBeats, 0.64, 1e-9);
    EXPECT_DOUBLE_EQ(notes[2].startBeat, 1.69);
    EXPECT_EQ(notes[2].durationBeats, 0.35);
    EXPECT_EQ(notes[2].velocity, 120);
    EXPECT_EQ(notes[3].startBeat, 2.0);
  }
  EXPECT_TRUE(found);
  // At 200 BPM there is no pickup.
  for (int64_t seed = 0; seed < 50; ++seed) {
    EXPECT_LE(bassLine(t, BassFeel::WALTZ, seed, setupOf("Jazz Waltz", 200, {3, 4})).size(), 3u);
  }
}

TEST(WalkingBass, BalladHalfNotesBelowOrRepeated) {
  const PlaybackTimeline t = changes(8);
  for (int64_t seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<Note> notes = bassLine(t, BassFeel::BALLAD, seed, setupOf("Ballad", 70));
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.front().pitch, 36);  // nearest the anchor 34
    for (const Note& n : notes) {
      EXPECT_EQ(n.velocity, 100);
      EXPECT_GE(n.durationBeats, 0.25);
      const double within = std::fmod(n.startBeat, 2.0);
      const bool placed = within == 0 || within == 1 || std::fabs(within - (1 + 2.0 / 3.0)) < 1e-9;
      EXPECT_TRUE(placed) << n.toString();
    }
    // The second half note of the first bar repeats C or drops to the fifth below.
    for (const Note& n : notes) {
      if (n.startBeat == 2) {
        EXPECT_TRUE(n.pitch == 36 || n.pitch == 31) << n.pitch;
      }
    }
  }
}

TEST(WalkingBass, TransposesAndRejectsAnEmptyRange) {
  ArrangeSetup setup = setupOf("Bossa Nova");
  setup.transposition = Transposition{2, false};
  Random r(1);
  EXPECT_EQ(walkingBass(timelineOf("C "), setup, r, BassFeel::BOSSA, BASS_RANGE, 38)[0].pitch, 38);
  EXPECT_THROW(walkingBass(timelineOf("C "), setup, r, BassFeel::WALK, IntRange{55, 28}, 38),
               std::invalid_argument);
}

TEST(WalkingBass, WalkGolden) {
  // A fixed line guards the order of draws.
  const std::vector<Note> notes = bassLine(timelineOf("[D-7 |G7 |C^7 |C^7 ]"), BassFeel::WALK, 7);
  std::string text;
  for (const Note& n : notes) text += std::to_string(n.pitch) + "/" + std::to_string(n.velocity) + " ";
  EXPECT_EQ(text,
            "38/96 40/120 39/108 41/104 45/108 31/96 38/108 35/104 38/108 36/96 38/120 35/108 "
            "40/104 43/108 36/108 33/120 31/108 44/104 43/108 ");
}

// Every feel over real charts in every meter: BASS notes in range and inside the
// timeline, sorted by start, reproducible from the seed. The bossa figure keeps its
// lengths over short segments, so its last note may ring up to 0.45 pulse past the end.
TEST(WalkingBass, CorpusChartsInEveryFeel) {
  for (const CorpusChart& c : corpusSample()) {
    const double total = toPulses(c.timeline).totalSec;
    for (BassFeel feel : {BassFeel::WALK, BassFeel::TWO_FEEL, BassFeel::BALLAD, BassFeel::BOSSA,
                          BassFeel::WALTZ, BassFeel::GYPSY}) {
      SCOPED_TRACE(c.chart.meta.title + " " + std::string(toString(feel)));
      const ArrangeSetup setup = setupFor(c.chart);
      Random a(9);
      const int32_t home = 37 + a.nextInt(0, 3);
      const std::vector<Note> notes = walkingBass(c.timeline, setup, a, feel, BASS_RANGE, home);
      ASSERT_FALSE(notes.empty());
      for (std::size_t i = 0; i < notes.size(); ++i) {
        const Note& n = notes[i];
        EXPECT_EQ(n.part, Part::BASS);
        EXPECT_TRUE(BASS_RANGE.contains(n.pitch)) << n.toString();
        EXPECT_GE(n.velocity, 1);
        EXPECT_LE(n.velocity, 127);
        EXPECT_GE(n.durationBeats, 0.05);
        EXPECT_GE(n.startBeat, 0.0);
        EXPECT_LT(n.startBeat, total);
        EXPECT_LE(n.startBeat + n.durationBeats, total + (feel == BassFeel::BOSSA ? 0.45 : 0.05))
            << n.toString();
        if (i > 0) {
          EXPECT_LE(notes[i - 1].startBeat, n.startBeat);
        }
      }
      Random b(9);
      b.nextInt(0, 3);
      EXPECT_EQ(walkingBass(c.timeline, setup, b, feel, BASS_RANGE, home), notes);
    }
  }
}

}  // namespace
}  // namespace pindrake::core::play::band
