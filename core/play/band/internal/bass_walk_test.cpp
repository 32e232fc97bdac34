#include "core/play/band/internal/bass_walk.h"

#include <gtest/gtest.h>

#include "core/play/band/walking_bass.h"
#include "testing/arrange_fixtures.h"
#include "testing/bass_slot_fixture.h"

namespace pindrake::core::play::band::internal::bass {
namespace {

using play::testing::advancedBy;
using play::testing::chordOf;
using play::testing::seedWhere;

constexpr IntRange kOneNote{40, 40};   // every pitch choice lands on 40 without a draw
constexpr IntRange kOctave{36, 47};    // one candidate per pitch class: no biased draws

std::vector<Note> walked(const Slot& slot, int64_t seed, IntRange range, int32_t tempo,
                         bool changed = false, const Slot* next = nullptr,
                         const std::array<DegreeList, 3>* tables = nullptr) {
  Random r(seed);
  State st(r, range, (range.first + range.last + 1) / 2, 0.69, tempo);
  walk(slot, next, changed, st, tables);
  return st.notes;
}

// The pitch a degree drawn from `list` by `probe` gets in kOctave.
int32_t octavePitch(const Slot& slot, Random& probe, const DegreeList& list) {
  return 36 + slot.pitchClassOf(pickDegree(probe, list));
}

TEST(Walk, FourBeatsAccentTwoAndFour) {
  const Slot c7 = slotOf("C7", 8, 12);
  for (int64_t seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE(seed);
    std::vector<Note> notes = walked(c7, seed, BASS_RANGE, 120);
    std::erase_if(notes, [](const Note& n) { return n.velocity == 120; });  // a skip eighth
    ASSERT_EQ(notes.size(), 4u);
    const int32_t velocities[] = {108, 108, 104, 108};
    for (std::size_t j = 0; j < 4; ++j) {
      EXPECT_EQ(notes[j].startBeat, 8.0 + static_cast<double>(j));
      EXPECT_EQ(notes[j].velocity, velocities[j]);
      if (j > 0) {
        EXPECT_EQ(notes[j].durationBeats, 0.9);
      }
    }
  }
  EXPECT_EQ(walked(c7, 1, BASS_RANGE, 120, true).front().velocity, 96);
}

TEST(Walk, DrawsInBeatOrderAndNoneOfTheFastTempoExtras) {
  const Slot c7 = slotOf("C7", 0, 4);
  for (int64_t seed = 0; seed < 30; ++seed) {
    SCOPED_TRACE(seed);
    Random probe(seed);
    // Beat 1 has one candidate; beats 2 to 4 draw one degree each.
    const int32_t p1 = octavePitch(c7, probe, WALK_DEGREES()[1]);
    const int32_t p2 = octavePitch(c7, probe, WALK_DEGREES()[2]);
    const int32_t p3 = octavePitch(c7, probe, WALK_DEGREES()[3]);
    Random r(seed);
    State st(r, kOctave, 41, 0.69, 200);
    walk(c7, nullptr, false, st, nullptr);
    ASSERT_EQ(st.notes.size(), 4u);
    EXPECT_EQ(st.notes[0].pitch, 36);
    EXPECT_EQ(st.notes[1].pitch, p1);
    EXPECT_EQ(st.notes[2].pitch, p2);
    EXPECT_EQ(st.notes[3].pitch, p3);
    EXPECT_EQ(st.last, p3);
    EXPECT_TRUE(advancedBy(r, seed, 3));
  }
}

TEST(Walk, BeatThreeNeighbourDrawHappensEvenWhenNoNeighbourFits) {
  // In a one-note range no neighbour of 40 fits: the neighbour draw is made, but never
  // a nextInt; the skip draw follows.
  const Slot e = slotOf("E", 0, 4);
  bool neighbourChance = false;
  for (int64_t seed = 0; seed < 40; ++seed) {
    SCOPED_TRACE(seed);
    Random r(seed);
    State st(r, kOneNote, 40, 0.69, 199);
    walk(e, nullptr, false, st, nullptr);
    EXPECT_TRUE(advancedBy(r, seed, 5));
    Random probe(seed);
    for (int i = 0; i < 2; ++i) probe.nextDouble();
    neighbourChance |= probe.nextDouble() < 0.25;
  }
  EXPECT_TRUE(neighbourChance);
}

TEST(Walk, BeatThreeNeighbourReplacesThePitch) {
  // Find a seed whose neighbour draw succeeds; the neighbour is picked by nextInt among
  // the previous note's scale neighbours inside the range.
  const Slot c = slotOf("C", 0, 4);
  const int64_t seed = seedWhere([](Random& r) {
    r.nextDouble();
    r.nextDouble();
    return r.nextDouble() < 0.25;
  });
  Random probe(seed);
  const int32_t p1 = octavePitch(c, probe, WALK_DEGREES()[1]);
  octavePitch(c, probe, WALK_DEGREES()[2]);
  probe.nextDouble();
  std::vector<int32_t> kept;
  for (int32_t step : {2, -2, 1, -1}) {
    const int32_t p = p1 + step;
    if (kOctave.contains(p) && c.scalePcs.test(static_cast<std::size_t>(p % 12))) kept.push_back(p);
  }
  ASSERT_FALSE(kept.empty());
  const int32_t neighbour = kept[static_cast<std::size_t>(probe.nextInt(0, static_cast<int32_t>(kept.size())))];
  Random r(seed);
  State st(r, kOctave, 41, 0.69, 150);
  walk(c, nullptr, false, st, nullptr);
  std::erase_if(st.notes, [](const Note& n) { return n.velocity == 120; });
  EXPECT_EQ(st.notes[2].pitch, neighbour);
}

TEST(Walk, ShortSegmentsUseTheirOwnLists) {
  const Slot c7 = slotOf("C7", 0, 3);
  for (int64_t seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE(seed);
    Random probe(seed);
    const int32_t p1 = octavePitch(c7, probe, WALTZ_DEGREES()[1]);
    const int32_t p2 = octavePitch(c7, probe, WALK_DEGREES()[3]);  // through beat4Pitch
    Random r(seed);
    State st(r, kOctave, 41, 0.69, 120);
    walk(c7, nullptr, false, st, nullptr);
    ASSERT_EQ(st.notes.size(), 3u);  // never a skip
    EXPECT_EQ(st.notes[1].pitch, p1);
    EXPECT_EQ(st.notes[2].pitch, p2);
    EXPECT_TRUE(advancedBy(r, seed, 2));
  }
  // Two beats: TWO_BEAT_DEGREES, the second a plain choice even with a next chord.
  const Slot two = slotOf("C7", 0, 2);
  const Slot f7 = slotOf("F7", 2, 4, false);
  for (int64_t seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE(seed);
    Random probe(seed);
    const int32_t p1 = octavePitch(two, probe, TWO_BEAT_DEGREES()[1]);
    Random r(seed);
    State st(r, kOctave, 41, 0.69, 120);
    walk(two, &f7, false, st, nullptr);
    ASSERT_EQ(st.notes.size(), 2u);
    EXPECT_EQ(st.notes[1].pitch, p1);
    EXPECT_EQ(st.notes[1].velocity, 108);
    EXPECT_TRUE(advancedBy(r, seed, 1));
  }
}

TEST(Walk, OffTheDownbeatRootMeansTheSlashBass) {
  const Slot slash = slotOf("C7/E", 2, 4, false);
  Random r(4);
  State st(r, kOctave, 41, 0.69, 120);
  walk(slash, nullptr, false, st, nullptr);
  EXPECT_EQ(st.notes.front().pitch, 40);  // TWO_BEAT_DEGREES beat 1 is always "R"
}

TEST(Walk, OneBeatAndShorterSegments) {
  struct Case {
    double end;
    double length;
  };
  const Case cases[] = {{1.0, 0.9}, {0.3, 0.25}, {0.04, 0.05}, {1.4, 0.9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    const std::vector<Note> notes = walked(slotOf("C7", 0, c.end), 2, BASS_RANGE, 120);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_DOUBLE_EQ(notes[0].durationBeats, c.length);
  }
}

TEST(Walk, SkipEighthAfterBeatOne) {
  // One-note range: the fifth draw decides the skip.
  const int64_t seed = seedWhere([](Random& r) {
    for (int i = 0; i < 4; ++i) r.nextDouble();
    return r.nextDouble() < 0.5;
  });
  const std::vector<Note> notes = walked(slotOf("E", 4, 8), seed, kOneNote, 120);
  ASSERT_EQ(notes.size(), 5u);
  EXPECT_DOUBLE_EQ(notes[0].durationBeats, 0.64);
  EXPECT_EQ(notes[1], (Note{Part::BASS, 4 + 0.69, 0.35, 40, 120}));
  EXPECT_EQ(notes[2].startBeat, 5.0);

  // In the full range the skip is a passing tone, up an octave unless that lands more
  // than five semitones farther from beat 2.
  const Slot c7 = slotOf("C7", 0, 4);
  int32_t skips = 0;
  for (int64_t s = 0; s < 200; ++s) {
    const std::vector<Note> line = walked(c7, s, BASS_RANGE, 120);
    if (line.size() != 5) continue;
    ++skips;
    const int32_t p0 = line[0].pitch;
    const int32_t p1 = line[2].pitch;
    const int32_t q = passingTone(BASS_RANGE, p0, p1, c7.scalePcs);
    const bool up = q + 12 <= 55 && std::abs(q + 12 - p1) <= std::abs(q - p1) + 5;
    EXPECT_EQ(line[1].pitch, up ? q + 12 : q) << s;
  }
  EXPECT_GT(skips, 50);
}

TEST(Walk, WaltzTablesOverrideTheFirstBeats) {
  const Slot c7 = slotOf("C7", 0, 3, false);
  for (int64_t seed = 0; seed < 20; ++seed) {
    SCOPED_TRACE(seed);
    Random probe(seed);
    const std::string_view first = pickDegree(probe, WALTZ_DEGREES()[0]);
    const int32_t pc0 = first == "R" ? c7.bassPc : c7.pitchClassOf(first);
    Random r(seed);
    State st(r, kOctave, 41, 0.69, 120);
    walk(c7, nullptr, false, st, &WALTZ_DEGREES());
    EXPECT_EQ(st.notes[0].pitch, 36 + pc0);
  }
}

}  // namespace
}  // namespace pindrake::core::play::band::internal::bass
