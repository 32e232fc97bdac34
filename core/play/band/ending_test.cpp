/*
 * Checks the two halves of the ending separately: key texts against the root and intervals they
 * yield, then finished endings against literal notes. Most cases start from a chord built directly
 * or parsed from a key, call endingNotes and look at one aspect, such as pitches, timing or the
 * crash. Tests that index into the notes rely on their order: drums, bass, then piano from the
 * first tone of the roll.
 */
#include "core/play/band/ending.h"

#include <gtest/gtest.h>

#include "core/play/band/walking_bass.h"

namespace pindrake::core::play::band {
namespace {

using Ints = std::vector<int32_t>;

// An unreadable key still goes through the transposition, so "H" moved by -13 lands on 11 rather
// than staying at C. "bM" shows that root and suffix are judged apart: the root falls back to C,
// yet the suffix still makes the chord minor.
TEST(ParseEndingKey, ReadsRootAndMinorAndAddsTheTransposition) {
  struct Case {
    std::optional<std::string_view> key;
    int32_t transpose;
    int32_t root;
    Ints intervals;
  };
  const Ints major = {0, 4, 7, 14};
  const Ints minor = {0, 3, 7};
  const Case cases[] = {
      {"Eb", 0, 3, major},
      {"C-", 2, 2, minor},
      {"A minor", 0, 9, minor},
      {"Bbm", -3, 7, minor},
      {"  F#min ", 0, 6, minor},
      {"G\n", 0, 7, major},  // "$" also matches before a final line break
      // Unreadable keys are C major moved by the transposition.
      {std::nullopt, 5, 5, major},
      {"", 0, 0, major},
      {"H", 0, 0, major},
      {std::nullopt, -1, 11, major},
      {"H", -13, 11, major},
      // Case is ignored by the pattern, but "b" and "EB" are no root names.
      {"bM", 0, 0, minor},
      {"EB", 0, 0, major},
      {"EB", 4, 4, major},
      // Not the key grammar.
      {"C maj", 0, 0, major},
      {"C7", 3, 3, major},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key ? std::string(*c.key) : "(none)");
    EXPECT_EQ(parseEndingKey(c.key, c.transpose), (EndingChord{c.root, c.intervals}));
  }
}

TEST(EndingNotes, CMajorRollsUpwardOverCrashAndBass) {
  const Ending e = endingNotes(EndingChord{0, MAJOR_ENDING()}, 32, 4, 120, BASS_RANGE, 89, 108);
  EXPECT_EQ(e.length, 8.0);
  struct Expected {
    Part part;
    double start;
    double duration;
    int32_t pitch;
    int32_t velocity;
  };
  // At tempo 120 the roll step is 0.02 pulses. Each later tone starts that much later and lasts
  // that much less, so all notes end together at 38.
  const Expected expected[] = {
      {Part::DRUMS, 32, 6, 49, 114},      {Part::BASS, 32, 6, 36, 108},
      {Part::PIANO, 32, 6, 48, 89},       {Part::PIANO, 32.02, 5.98, 52, 89},
      {Part::PIANO, 32.04, 5.96, 55, 89}, {Part::PIANO, 32.06, 5.94, 62, 89},
  };
  ASSERT_EQ(e.notes.size(), std::size(expected));
  for (std::size_t i = 0; i < e.notes.size(); ++i) {
    SCOPED_TRACE(e.notes[i].toString());
    // Starts and durations are compared with a tolerance because sums such as 32 + 3 * 0.02 need
    // not equal their literals.
    EXPECT_EQ(e.notes[i].part, expected[i].part);
    EXPECT_DOUBLE_EQ(e.notes[i].startBeat, expected[i].start);
    EXPECT_DOUBLE_EQ(e.notes[i].durationBeats, expected[i].duration);
    EXPECT_EQ(e.notes[i].pitch, expected[i].pitch);
    EXPECT_EQ(e.notes[i].velocity, expected[i].velocity);
  }
}

Ints pitches(const Ending& e, Part part) {
  Ints out;
  for (const Note& n : e.notes) {
    if (n.part == part) out.push_back(n.pitch);
  }
  return out;
}

TEST(EndingNotes, StacksTheChordUntilItSpansANinth) {
  struct Case {
    EndingChord chord;
    int32_t bass;
    Ints piano;
  };
  // A minor needs a fifth tone because its first four, 57 to 69, span only 12 semitones. The bare
  // root spans 24 after three tones but goes on to 86, since at least four are required. Root 14
  // is placed like 2.
  const Case cases[] = {
      {parseEndingKey("A-", 0), 33, {57, 60, 64, 69, 72}},
      {parseEndingKey("Eb", 0), 39, {51, 55, 58, 65}},
      {parseEndingKey("B", 0), 35, {59, 63, 66, 73}},
      // No intervals count as the root alone: octaves until the fifth tone.
      {EndingChord{2, {}}, 38, {50, 62, 74, 86}},
      {EndingChord{14, {0, 7}}, 38, {50, 57, 62, 69}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chord.toString());
    const Ending e = endingNotes(c.chord, 0, 4, 120, BASS_RANGE, 89, 108);
    EXPECT_EQ(pitches(e, Part::BASS), Ints{c.bass});
    EXPECT_EQ(pitches(e, Part::PIANO), c.piano);
  }
}

// The drum notes are out of order and start before the ending does, which shows that they are
// passed on unsorted and unshifted. The length follows the bar alone: 2 * 3 = 6.
TEST(EndingNotes, DrumNotesReplaceTheCrash) {
  const std::vector<Note> drums = {{Part::DRUMS, 3, 1, 51, 70}, {Part::DRUMS, 2, 1, 36, 60}};
  const Ending e = endingNotes(EndingChord{0, MAJOR_ENDING()}, 10, 3, 120, BASS_RANGE, 89, 108,
                               drums);
  ASSERT_EQ(e.notes.size(), 2u + 1u + 4u);
  EXPECT_EQ(e.notes[0], drums[0]);
  EXPECT_EQ(e.notes[1], drums[1]);
  EXPECT_EQ(e.notes[2].part, Part::BASS);
  EXPECT_EQ(e.length, 6.0);

  const Ending none = endingNotes(EndingChord{0, MAJOR_ENDING()}, 10, 3, 120, BASS_RANGE, 89, 108,
                                  std::vector<Note>{});
  EXPECT_EQ(none.notes.front().part, Part::BASS);  // an empty list: no crash either
}

TEST(EndingNotes, ZeroBarLengthCountsAsFourPulses) {
  for (double bar : {0.0, -2.0}) {
    SCOPED_TRACE(bar);
    const Ending e = endingNotes(EndingChord{0, MAJOR_ENDING()}, 0, bar, 120, BASS_RANGE, 89, 108);
    EXPECT_EQ(e.length, 8.0);
    EXPECT_EQ(e.notes[0].durationBeats, 6.0);
    EXPECT_EQ(e.notes[1].durationBeats, 6.0);
  }
}

TEST(EndingNotes, RollStepFollowsTheTempoAndStaysInsideTheBar) {
  // No tempo: an unrolled chord.
  const Ending still = endingNotes(EndingChord{0, MAJOR_ENDING()}, 8, 4, 0, BASS_RANGE, 89, 108);
  // Index 2 is the first piano note, after the crash and the bass.
  for (std::size_t i = 2; i < still.notes.size(); ++i) {
    EXPECT_EQ(still.notes[i].startBeat, 8.0);
    EXPECT_EQ(still.notes[i].durationBeats, 6.0);
  }
  // A roll longer than the bar stops just before its end; the note keeps 0.05 at least.
  const Ending wide = endingNotes(EndingChord{0, MAJOR_ENDING()}, 0, 0.01, 6000, BASS_RANGE, 80,
                                  90);
  ASSERT_EQ(wide.notes.size(), 6u);
  EXPECT_EQ(wide.notes[2].startBeat, 0.0);
  EXPECT_DOUBLE_EQ(wide.notes[3].startBeat, 0.01 - 0.000001);
  EXPECT_DOUBLE_EQ(wide.notes[5].startBeat, 0.01 - 0.000001);
  EXPECT_EQ(wide.notes[5].durationBeats, 0.05);
  EXPECT_EQ(wide.notes[5].velocity, 80);
  EXPECT_EQ(wide.notes[1].velocity, 90);
}

TEST(EndingNotes, BassIsClampedIntoANarrowRange) {
  struct Case {
    IntRange range;
    int32_t root;
    int32_t bass;
  };
  // F fits the first range at 41. In the one-note range the nearest A is 33, so the bass plays 28,
  // the top of the range, although that is not the root.
  const Case cases[] = {
      {{40, 44}, 0, 44},  // C lies at 48, above the range
      {{40, 44}, 5, 41},
      {{28, 28}, 9, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range.toString());
    const Ending e = endingNotes(EndingChord{c.root, MINOR_ENDING()}, 0, 4, 120, c.range, 89, 108);
    EXPECT_EQ(pitches(e, Part::BASS), Ints{c.bass});
  }
}

}  // namespace
}  // namespace pindrake::core::play::band
