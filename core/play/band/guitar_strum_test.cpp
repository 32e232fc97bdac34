/*
 * Tests the strum step directly and everything else through applyInstrument, with small builders
 * for guitar notes, chords and profiles. The strum cases run at 120, where the jazz guitar's step
 * is 0.028 pulses, and vary the chord's size, place in the bar and length. The sustain cases
 * compare whole lists of held notes, first without a strum and then with one. Spread starts and
 * the ends computed from them are compared within 1e-12, as they come from floating-point sums.
 */
#include "core/play/band/guitar_strum.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/play/style_table.h"

namespace pindrake::core::play::band {
namespace {

using Bars = std::vector<std::pair<double, double>>;

const VoicingProfile& jazz() { return profile(ChordInstrument::JAZZ_GUITAR); }

// With std::nullopt the strum step is 0 and only the holding runs; with a strum time both passes
// run.
VoicingProfile sustainGuitar(std::optional<double> strumMs) {
  VoicingProfile p = VoicingProfile::GUITAR().withStrumMs(strumMs);
  p.rhythm = VoicingRhythm::SUSTAIN;
  return p;
}

Note guitar(double start, double duration, int32_t pitch, int32_t velocity = 80) {
  return Note{Part::GUITAR, start, duration, pitch, velocity};
}

std::vector<Note> chordAt(double start, double duration, std::vector<int32_t> pitches,
                          int32_t velocity = 80) {
  std::vector<Note> out;
  for (const int32_t p : pitches) out.push_back(guitar(start, duration, p, velocity));
  return out;
}

std::vector<Note> join(std::vector<std::vector<Note>> parts) {
  std::vector<Note> out;
  for (auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(StrumStep, FromStrumTimeAndTempo) {
  // A pulse at 120 lasts 0.5 s, so 0.028 pulses are 14 ms. At 60 it lasts 1 s, and the 0.018 below
  // are 18 ms.
  EXPECT_DOUBLE_EQ(strumStep(jazz(), 120), 0.028);
  EXPECT_DOUBLE_EQ(strumStep(profile(ChordInstrument::NYLON_GUITAR), 60), 0.018);
  EXPECT_EQ(strumStep(jazz(), 0), 0.0);
  EXPECT_EQ(strumStep(VoicingProfile::GUITAR(), 120), 0.0);  // no strum time
  // The family is checked as well as the strum time, so 14 ms on a keys profile still give no
  // step.
  EXPECT_EQ(strumStep(VoicingProfile::KEYS().withStrumMs(14.0), 120), 0.0);
}

TEST(ApplyInstrument, UnchangedWithoutProfileNotesBarsOrStrum) {
  const std::vector<Note> notes = chordAt(0.0, 1.0, {50, 55, 60});
  const Bars bars = {{0.0, 4.0}};
  EXPECT_EQ(applyInstrument(notes, bars, {}, nullptr, 120), notes);
  EXPECT_TRUE(applyInstrument({}, bars, {}, &jazz(), 120).empty());
  EXPECT_EQ(applyInstrument(notes, {}, {}, &jazz(), 120), notes);
  const VoicingProfile keys = VoicingProfile::KEYS().withStrumMs(14.0);
  EXPECT_EQ(applyInstrument(notes, bars, {}, &keys, 120), notes);
  // Unchanged means the very list: even notes outside every bar stay.
  const std::vector<Note> outside = {guitar(9.0, 1.0, 50)};
  // This profile neither strums nor sustains, so the list returns before the sorting into bars,
  // which would drop the note at 9.
  EXPECT_EQ(applyInstrument(outside, bars, {}, &VoicingProfile::GUITAR(), 120), outside);
}

TEST(ApplyInstrument, StrumsAFourNoteChordFromTheLowestUp) {
  // Given out of pitch order: the strum follows pitch, the list keeps its order.
  const std::vector<Note> notes = {guitar(4.0, 1.0, 60), guitar(4.0, 1.0, 48), guitar(4.0, 1.0, 64),
                                   guitar(4.0, 1.0, 55)};
  const std::vector<Note> out = applyInstrument(notes, {{0.0, 4.0}, {4.0, 4.0}}, {}, &jazz(), 120);
  ASSERT_EQ(out.size(), 4u);
  const double step = 0.028;
  // By pitch the order is 48, 55, 60, 64, with offsets of 0, 1/3, 2/3 and all of the step. They
  // are written here in input order: 60, 48, 64, 55.
  const double offsets[] = {2 * step / 3, 0.0, step, step / 3};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(out[i].pitch, notes[i].pitch);
    // The chord sits at the start of the second bar, so this also checks that the bar's start is
    // added back after the strum.
    EXPECT_NEAR(out[i].startBeat, 4.0 + offsets[i], 1e-12);
    EXPECT_NEAR(out[i].startBeat + out[i].durationBeats, 5.0, 1e-12);  // ends together
  }
  EXPECT_EQ(out[1], notes[1]);  // the lowest note is untouched
}

TEST(ApplyInstrument, SmallChordsAndOtherPartsStay) {
  // Each group stays for its own reason: two notes are too few, one note is no chord, and the
  // three at 2.0 are enough but belong to bass and drums.
  const std::vector<Note> notes = join({
      chordAt(0.0, 1.0, {50, 55}),
      {guitar(1.0, 1.0, 60)},
      {Note{Part::BASS, 2.0, 1.0, 40, 90}, Note{Part::DRUMS, 2.0, 1.0, 42, 90},
       Note{Part::BASS, 2.0, 1.0, 35, 90}},
  });
  EXPECT_EQ(applyInstrument(notes, {{0.0, 4.0}}, {}, &jazz(), 120), notes);
}

TEST(ApplyInstrument, BlockChordsByStart) {
  // Starts within 1e-6 are one chord; 0.01 apart are two chords of two notes each.
  const std::vector<Note> one = {guitar(0.0, 1.0, 50), guitar(5e-7, 1.0, 55), guitar(0.0, 1.0, 60)};
  const std::vector<Note> out = applyInstrument(one, {{0.0, 4.0}}, {}, &jazz(), 120);
  // The highest note gets the whole step only if all three count as one chord. With the note at
  // 5e-7 left out, two would remain and nothing would move.
  EXPECT_NEAR(out[2].startBeat, 0.028, 1e-12);
  const std::vector<Note> two = {guitar(0.0, 1.0, 50), guitar(0.01, 1.0, 55), guitar(0.0, 1.0, 60),
                                 guitar(0.01, 1.0, 62)};
  EXPECT_EQ(applyInstrument(two, {{0.0, 4.0}}, {}, &jazz(), 120), two);
}

TEST(ApplyInstrument, StrumIsCutByTheBarsEnd) {
  {
    SCOPED_TRACE("a chord 0.01 before the end");
    const std::vector<Note> out =
        applyInstrument(chordAt(3.99, 0.5, {50, 55, 60}), {{0.0, 4.0}}, {}, &jazz(), 120);
    // The 0.028 step doesn't fit into the last 0.01 of the bar, so the chord is spread over what
    // is left, less the 1e-6 tolerance.
    const double span = (4.0 - 1e-6) - 3.99;
    EXPECT_EQ(out[0].startBeat, 3.99);
    // An offset of 0 skips the cut at the bar's end as well, so this note still rings to 4.49.
    EXPECT_EQ(out[0].durationBeats, 0.5);  // the lowest keeps its full length
    EXPECT_NEAR(out[1].startBeat, 3.99 + span / 2, 1e-12);
    EXPECT_NEAR(out[2].startBeat, 3.99 + span, 1e-12);
    EXPECT_NEAR(out[2].startBeat + out[2].durationBeats, 4.0, 1e-12);  // cut at the bar's end
  }
  {
    SCOPED_TRACE("a ringing chord");
    const std::vector<Note> out =
        applyInstrument(chordAt(2.0, 3.0, {50, 55, 60}), {{0.0, 4.0}}, {}, &jazz(), 120);
    // The chord rings to 5.0. The two moved notes are cut at the bar's end, while the lowest is
    // left alone.
    EXPECT_EQ(out[0].durationBeats, 3.0);
    EXPECT_NEAR(out[1].startBeat + out[1].durationBeats, 4.0, 1e-12);
    EXPECT_NEAR(out[2].startBeat + out[2].durationBeats, 4.0, 1e-12);
  }
  {
    SCOPED_TRACE("a very short chord keeps 0.05 pulses");
    const std::vector<Note> out =
        applyInstrument(chordAt(0.0, 0.01, {50, 55, 60}), {{0.0, 4.0}}, {}, &jazz(), 120);
    // Taking 0.028 from 0.01 would make the duration negative, so the minimum applies.
    EXPECT_EQ(out[2].durationBeats, 0.05);
  }
}

TEST(ApplyInstrument, NotesOutsideEveryBarAreDropped) {
  // The note at 8.0 starts just where the last bar ends, and the one at -0.5 comes before the
  // first bar.
  const std::vector<Note> notes =
      join({chordAt(0.0, 1.0, {50, 55, 60}), {guitar(8.0, 1.0, 50)}, {guitar(-0.5, 1.0, 52)}});
  const std::vector<Note> out = applyInstrument(notes, {{0.0, 4.0}, {4.0, 4.0}}, {}, &jazz(), 120);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].pitch, 50);
}

TEST(ApplyInstrument, ResultListsNotesBarByBar) {
  const std::vector<Note> notes = {guitar(5.0, 1.0, 50), guitar(1.0, 1.0, 52), guitar(6.0, 1.0, 53),
                                   guitar(3.999999, 1.0, 54)};
  // Within a bar the input order counts, not time: 54 starts first in the second bar but is listed
  // last. That bar's three notes have different starts, so none of them is strummed.
  const std::vector<Note> out = applyInstrument(notes, {{0.0, 4.0}, {4.0, 4.0}}, {}, &jazz(), 120);
  std::vector<int32_t> pitches;
  for (const Note& n : out) pitches.push_back(n.pitch);
  // 3.999999 lies within 1e-6 of the second bar's start, so it belongs to that bar.
  EXPECT_THAT(pitches, ::testing::ElementsAre(52, 50, 53, 54));
}

TEST(ApplyInstrument, SustainHoldsOneChordPerWrittenChange) {
  const VoicingProfile hold = sustainGuitar(std::nullopt);
  struct Case {
    const char* name;
    std::vector<Note> notes;
    std::vector<double> changes;
    std::vector<Note> expected;
  };
  // The single bar lasts 4 pulses, and a velocity of 80 is held at 80 * 0.9 = 72. In the second
  // case nothing is struck from 2 to 4, so that stretch is silent. In the third, pitch 60 starts
  // 0.04 late; it falls into the only stretch but misses its first strike, so it is dropped.
  const Case cases[] = {
      {"four strikes, a change at 2",
       join({chordAt(0, 1, {50, 55, 60}, 80), chordAt(1, 1, {50, 55, 60}, 100),
             chordAt(2, 1, {52, 57}, 90), chordAt(3, 1, {52, 57, 61}, 70)}),
       {0.0, 2.0},
       // 0..2: mean 90 -> 81; 2..4: mean (90 * 2 + 70 * 3) / 5 = 78 -> 70.2 -> 70.
       join({chordAt(0, 2, {50, 55, 60}, 81), chordAt(2, 2, {52, 57}, 70)})},
      {"struck once with a change at 2",
       chordAt(0, 4, {50, 55, 60}),
       {2.0},
       chordAt(0, 2, {50, 55, 60}, 72)},
      {"a change 0.04 after the last start makes no segment",
       join({chordAt(0, 1, {50, 55}), chordAt(0.04, 1, {60})}),
       {0.04},
       chordAt(0, 4, {50, 55}, 72)},
      {"a change within 0.05 of the bar's end makes no segment",
       chordAt(0, 1, {50, 55}),
       {3.96},
       chordAt(0, 4, {50, 55}, 72)},
      {"half velocities round up", {guitar(0, 1, 50, 5)}, {}, {guitar(0, 4, 50, 5)}},  // 4.5 -> 5
      {"velocity held at 1 or more", {guitar(0, 1, 50, 0)}, {}, {guitar(0, 4, 50, 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(applyInstrument(c.notes, {{0.0, 4.0}}, c.changes, &hold, 120), c.expected);
  }
}

TEST(ApplyInstrument, SustainThenStrum) {
  const VoicingProfile hold = sustainGuitar(14.0);
  // The change at 4.0 is the bar's own start and adds no stretch, so the strikes at 4 and 5 merge
  // into one chord held from 4 to 8.
  const std::vector<Note> out =
      applyInstrument(join({chordAt(4, 1, {50, 55, 60}), chordAt(5, 1, {50, 55, 60})}),
                      {{0.0, 4.0}, {4.0, 4.0}}, {4.0}, &hold, 120);
  ASSERT_EQ(out.size(), 3u);
  // The lowest note keeps the full held length, which shows that the strum worked on the held
  // chord and not on the one-pulse strikes.
  EXPECT_EQ(out[0], guitar(4.0, 4.0, 50, 72));
  // The highest enters one step of 0.028 later and gets shorter by the same amount, so it still
  // ends at 8.
  EXPECT_NEAR(out[2].startBeat, 4.028, 1e-12);
  EXPECT_NEAR(out[2].startBeat + out[2].durationBeats, 8.0, 1e-12);
}

}  // namespace
}  // namespace pindrake::core::play::band
