/*
 * Pins down the parts' lookup values, the edges of the swing range and the order of notes. The
 * sorting tests give the notes distinct velocities as tags, so a swap of two otherwise equal notes
 * shows up.
 */
#include "core/play/arranger.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/play/internal/note_order.h"
#include "core/play/random.h"

namespace pindrake::core::play {
namespace {

TEST(Arranger, PartsCarryLabelChannelAndProgram) {
  struct Case {
    Part part;
    const char* label;
    int32_t channel;
    int32_t program;
  };
  const Case cases[] = {
      {Part::PIANO, "Piano", 0, 0},
      {Part::BASS, "Bass", 1, 32},
      {Part::DRUMS, "Drums", 9, 0},
      {Part::GUITAR, "Guitar", 2, 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.part));
    EXPECT_EQ(label(c.part), c.label);
    EXPECT_EQ(channel(c.part), c.channel);
    EXPECT_EQ(program(c.part), c.program);
  }
}

TEST(Arranger, SwingTempoIncludesBothEnds) {
  EXPECT_TRUE(SWING_TEMPO.contains(100));
  EXPECT_TRUE(SWING_TEMPO.contains(180));
  EXPECT_FALSE(SWING_TEMPO.contains(99));
  EXPECT_FALSE(SWING_TEMPO.contains(181));
  // Exact comparison of doubles works here because the function returns these very constants, with
  // no arithmetic on the tempo.
  EXPECT_EQ(swingRatio(100), 0.69);
  EXPECT_EQ(swingRatio(180), 0.69);
  EXPECT_EQ(swingRatio(99), 2.0 / 3.0);
  EXPECT_EQ(swingRatio(181), 2.0 / 3.0);
}

TEST(SortNotes, ByStartThenPartThenPitchKeepingOrderOfEquals) {
  std::vector<Note> notes = {
      {Part::GUITAR, 1.0, 1.0, 60, 80}, {Part::DRUMS, 1.0, 0.5, 42, 70},
      {Part::PIANO, 1.0, 1.0, 64, 90},  {Part::PIANO, 1.0, 1.0, 60, 91},
      {Part::PIANO, 1.0, 2.0, 60, 92},  {Part::BASS, 0.5, 1.0, 40, 100},
  };
  sortNotes(notes);
  // The bass note starts first, at 0.5. At 1.0 the piano leads with pitch 60 twice, 91 before 92
  // as in the input, then pitch 64 (90); drums (70) and guitar (80) follow.
  const int32_t velocities[] = {100, 91, 92, 90, 70, 80};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(notes[i].velocity, velocities[i]);
  }
}

TEST(SortNotes, RunsMergedFromAPlaceAsAStableSortWould) {
  // A fixed seed makes each run try the same fifty lists, so a failing trial number can be
  // reproduced.
  Random random(3);
  for (int trial = 0; trial < 50; ++trial) {
    SCOPED_TRACE(trial);
    std::vector<Note> notes;
    const int32_t count = random.nextInt(0, 60);
    for (int32_t i = 0; i < count; ++i) {
      // Few distinct starts and pitches, so that many notes are equal in all three keys.
      notes.push_back(Note{static_cast<Part>(random.nextInt(0, 3)), random.nextInt(0, 6) * 0.5, 1.0,
                           random.nextInt(36, 40), i + 1});
    }
    // The start may fall anywhere in the list; an empty list skips the draw and uses 0.
    const std::size_t from = notes.empty() ? 0 : static_cast<std::size_t>(random.nextInt(0, count));
    std::vector<Note> expected = notes;
    // Only the tail is sorted, so the final comparison also checks that notes before the starting
    // place have not moved.
    std::stable_sort(expected.begin() + static_cast<std::ptrdiff_t>(from), expected.end(),
                     internal::noteBefore);
    std::vector<Note> scratch;
    internal::sortRunsFrom(notes, from, scratch);
    EXPECT_EQ(notes, expected);
  }
}

}  // namespace
}  // namespace pindrake::core::play
