/*
 * Feeds the pattern arranger small hand-made grooves and short charts and checks the notes,
 * lengths and velocities of the takes. A test describes a groove with part sets and a chart with
 * bar drafts, passes both through arrangeBars, then cuts the take by part and by beat window to
 * look at one bar. Bars follow each other in beats, so a window such as 4 to 8 means the second
 * bar of a 4/4 chart. Expected values are written out by hand, except in the endings test, which
 * compares with what the band's own ending code gives.
 */
#include "core/play/pattern/pattern_arranger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/play/band/ending.h"
#include "core/play/band/walking_bass.h"
#include "core/play/pattern/style_helpers.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern {
namespace {

using namespace testing;

// Kick, hi-hat, ride and a shaker, a bass root and a chord on every downbeat.
const PartSet KIT{kit(hits(36, {0}, 0.8), hits(42, {0, 2}, 0.5), hits(51, {1}, 0.4), hits(70, {3}, 0.6)),
                  {},
                  {note(0, 1, 0.8, Role::ROOT), note(2, 1, 0.7, Role::FIFTH)},
                  {note(0, 1, 0.6, Role::CHORD_TONES)}};

// Builds a new arranger for each call, so nothing carries over from one take to the next. The
// arranger keeps a pointer to the groove; a temporary passed by a test lives until the whole call
// expression ends, which is long enough, and the take is returned by value.
Take arrangeBars(const PatternStyle& groove, std::vector<BarDraft> bars, bool ending = false,
                 ArrangeSetup setup = setupWith()) {
  return PatternArranger(groove, VoicingProfile::KEYS(), ending)
      .arrange(timelineOfBars(std::move(bars)), setup);
}

// The window is half open: a note exactly on `to` belongs to the next bar, and a note that started
// before `from` is left out even if it still sounds. The order of the input is kept, which the
// tests that compare whole lists rely on.
std::vector<Note> startingIn(const std::vector<Note>& notes, double from, double to) {
  std::vector<Note> out;
  for (const Note& n : notes) {
    if (n.startBeat >= from && n.startBeat < to) out.push_back(n);
  }
  return out;
}

std::vector<Note> startingIn(const Take& take, double from, double to) {
  return startingIn(take.notes, from, to);
}

// Filters by part first and by time second, so the indexes a test uses count the notes of that
// part alone.
std::vector<Note> startingIn(const Take& take, Part part, double from, double to) {
  return startingIn(notesOf(take, part), from, to);
}

TEST(PatternArranger, AnEmptyTimelineGivesAnEmptyTake) {
  ArrangeSetup setup = setupWith(8, 133);
  setup.title = "Nothing";
  // The ending is asked for here, yet a chart without bars has nothing to end: no notes and a
  // length of 0. Tempo, title, style and seed still come through from the setup.
  const Take take = arrangeBars(grooveOf({.main = KIT}), {}, true, setup);
  EXPECT_EQ(take, (Take{{}, 0.0, 133, {4, 4}, "Funk", "Nothing", 8}));
}

TEST(PatternArranger, TheTakeCarriesTheRequestedStyle) {
  ArrangeSetup setup = setupWith();
  // The style name comes from the setup and not from the groove: the same groove gives a take
  // without a style, then one named "Rock Pop".
  setup.style = std::nullopt;
  EXPECT_EQ(arrangeBars(grooveOf({.main = KIT}), {barOf("C")}, false, setup).style, std::nullopt);
  setup.style = "Rock Pop";
  EXPECT_EQ(arrangeBars(grooveOf({.main = KIT}), {barOf("C")}, false, setup).style, "Rock Pop");
}

TEST(PatternArranger, ABarOfAnotherMeterPlaysTheChartMetersPatternInItsTime) {
  // The 3/4 bar plays the first three beats of the 4/4 pattern over its own chord.
  const Take take = arrangeBars(grooveOf({.main = KIT}),
                                {barOf("C"), barOf({3, 4}, 3, {chordEvent(0, 3, "F")}), barOf("G")});
  // 4 + 3 + 4 beats: the bar in the middle counts with its own length, not with that of the
  // pattern it borrows.
  EXPECT_EQ(take.totalBeats, 11.0);
  std::vector<std::pair<double, int32_t>> drums;
  for (const Note& n : startingIn(take, Part::DRUMS, 4, 7)) drums.emplace_back(n.startBeat, n.pitch);
  // The shaker of beat 3 would land on 4 + 3 = 7, which is already the next bar, so it is cut.
  EXPECT_EQ(drums, (std::vector<std::pair<double, int32_t>>{{4, 36}, {4, 42}, {5, 51}, {6, 42}}));
  const std::vector<Note> bass = startingIn(take, Part::BASS, 4, 7);
  ASSERT_EQ(bass.size(), 2u);
  EXPECT_EQ(bass[0].pitch % 12, 5);  // F
  EXPECT_EQ(bass[1].pitch % 12, 0);  // its fifth, on beat 3
  // The fifth starts at 4 + 2 = 6 and lasts one beat, so it ends exactly on the bar line at 7 and
  // keeps its full length.
  EXPECT_EQ(bass[1].durationBeats, 1.0);
  const std::vector<Note> last = startingIn(take, 7, 11);
  ASSERT_FALSE(last.empty());
  // The G bar starts its pattern afresh at 7; the beat cut from the bar before does not delay it.
  EXPECT_EQ(last.front().startBeat, 7.0);
}

TEST(PatternArranger, ALongerBarContinuesFromThePatternsStart) {
  const Take take = arrangeBars(grooveOf({.main = KIT}),
                                {barOf("C"), barOf({6, 4}, 6, {chordEvent(0, 6, "F")}), barOf("G")});
  std::vector<double> starts;
  for (const Note& n : startingIn(take, Part::DRUMS, 4, 10)) starts.push_back(n.startBeat);
  // The first pass of the four-beat pattern gives 4, 4, 5, 6 and 7, the second starts at 8 with
  // kick and hi-hat, then the ride at 9. The second pass's next hi-hat would fall on 10, where the
  // bar ends.
  EXPECT_EQ(starts, (std::vector<double>{4, 4, 5, 6, 7, 8, 8, 9}));
  const std::vector<Note> bass = startingIn(take, Part::BASS, 4, 10);
  ASSERT_EQ(bass.size(), 3u);
  EXPECT_EQ(bass[2].startBeat, 8.0);  // the root again, in the fifth beat
  EXPECT_EQ(bass[2].pitch, bass[0].pitch);
  EXPECT_EQ(startingIn(take, 10, 14).front().startBeat, 10.0);
}

TEST(PatternArranger, ABarOfAnotherMeterIsSilentWhenTheChartsMeterHasNoPattern) {
  ArrangeSetup setup = setupWith();
  // With 3/4 as the chart's meter there is nothing to fall back on, as the groove holds a 4/4
  // pattern alone. The 3/4 bar is silent but still takes up its three beats, and the 4/4 bars
  // around it find their own pattern.
  setup.timeSignature = {3, 4};
  const Take take = arrangeBars(grooveOf({.main = KIT}),
                                {barOf("C"), barOf({3, 4}, 3, {chordEvent(0, 3, "F")}), barOf("G")},
                                false, setup);
  EXPECT_EQ(take.totalBeats, 11.0);
  EXPECT_TRUE(startingIn(take, 4, 7).empty());
  EXPECT_FALSE(startingIn(take, 7, 11).empty());
}

TEST(PatternArranger, NoChordBarsKeepOnlyTimeKeepingDrums) {
  const std::vector<BarDraft> bars = {barOf("C"), barOf({4, 4}, 4, {noChordEvent(0, 4)}), barOf("C")};
  const Take kept = arrangeBars(grooveOf({.main = KIT, .ncDrums = true}), bars);
  const std::vector<Note> quiet = startingIn(kept, 4, 8);
  // Of the bar's five hits the kick is dropped; the two hi-hats, the ride and the shaker remain,
  // and bass and chord are silent.
  ASSERT_EQ(quiet.size(), 4u);
  const std::vector<Note> loud = startingIn(kept, 0, 4);
  for (const Note& n : quiet) {
    EXPECT_EQ(n.part, Part::DRUMS);
    EXPECT_TRUE(isTimekeeping(n.pitch)) << n.pitch;
    // Each kept hit must have a twin of the same pitch four beats earlier, so the quiet bar is the
    // ordinary pattern thinned out and not a figure of its own.
    const auto same = std::find_if(loud.begin(), loud.end(), [&](const Note& l) {
      return l.part == Part::DRUMS && l.pitch == n.pitch && l.startBeat + 4 == n.startBeat;
    });
    ASSERT_NE(same, loud.end());
  }
  // 0.5 × 0.45 × 127 = 28.575 → 29; 0.4 × 0.45 × 127 = 22.86 → 23; 0.6 × 0.45 × 127 → 34.
  std::vector<int32_t> velocities;
  for (const Note& n : quiet) velocities.push_back(n.velocity);
  EXPECT_EQ(velocities, (std::vector<int32_t>{29, 23, 29, 34}));
  // Without ncDrums the same chart leaves the bar without a chord entirely silent.
  EXPECT_TRUE(startingIn(arrangeBars(grooveOf({.main = KIT}), bars), 4, 8).empty());
}

TEST(PatternArranger, TheBassComesBackOnTheRootAfterANoChordBar) {
  // The third is listed after the fifth but starts a beat earlier, so the test tells the earliest
  // note in time from the first one in the list.
  const PartSet fifths{{}, {}, {note(2, 1, 0.7, Role::FIFTH), note(1, 1, 0.7, Role::THIRD)}};
  struct Case {
    const char* chord;
    int32_t root;
  };
  for (const Case c : {Case{"C", 36}, Case{"E", 28}}) {
    SCOPED_TRACE(c.chord);
    const Take take = arrangeBars(grooveOf({.main = fifths}),
                                  {barOf({4, 4}, 4, {noChordEvent(0, 4)}), barOf(c.chord), barOf(c.chord)});
    const std::vector<Note> bass = notesOf(take, Part::BASS);
    // Two notes for each of the two chord bars; the bar without a chord adds none.
    ASSERT_EQ(bass.size(), 4u);
    EXPECT_EQ(bass[0].startBeat, 5.0);
    EXPECT_EQ(bass[0].pitch, c.root);  // the earliest bass note, a third, plays the root
    EXPECT_NE(bass[1].pitch, c.root);  // the fifth stays
    EXPECT_NE(bass[2].pitch, c.root);  // the next bar plays its roles
  }
  // The first bar of a timeline is never treated so.
  const Take first = arrangeBars(grooveOf({.main = fifths}), {barOf("C")});
  // With no bar before it the opening bar keeps its written roles, so beat 1 sounds the third of
  // C.
  EXPECT_EQ(notesOf(first, Part::BASS)[0].pitch, 28);  // the third, E
}

TEST(PatternArranger, MidiVelocities) {
  // 0.5 × 127 = 63.5 lies exactly halfway and goes up to 64. Below, 0.02 × 127 = 2.54 gives 3,
  // while 0 and -3 are lifted to 1, and 1.2 × 127 = 152.4 is held at 127.
  EXPECT_EQ(midiVelocity(0.5), 64);
  EXPECT_EQ(midiVelocity(0.0), 1);
  EXPECT_EQ(midiVelocity(1.2), 127);
  EXPECT_EQ(midiVelocity(0.02), 3);
  EXPECT_EQ(midiVelocity(-3.0), 1);
  EXPECT_THROW(midiVelocity(std::numeric_limits<double>::quiet_NaN()), std::invalid_argument);
  // The same NaN written into a groove has to surface from arrange as well, not just from the
  // conversion called directly.
  const PartSet broken{hits(36, {0}, std::numeric_limits<double>::quiet_NaN())};
  EXPECT_THROW(arrangeBars(grooveOf({.main = broken}), {barOf("C")}), std::invalid_argument);
}

TEST(PatternArranger, NotesOfOneStartArePianoBassDrumsByPitch) {
  // The hi-hat is listed before the kick on purpose: the output must be ordered by pitch, whatever
  // the order in the pattern.
  const PartSet together{kit(hits(42, {0}, 0.5), hits(36, {0}, 0.5)), {}, {note(0, 1, 0.8, Role::ROOT)},
                         {note(0, 1, 0.6, Role::CHORD_TONES)}};
  const Take take = arrangeBars(grooveOf({.main = together}), {barOf("C")});
  ASSERT_GE(take.notes.size(), 4u);
  std::vector<Part> parts;
  for (const Note& n : take.notes) parts.push_back(n.part);
  // All these notes start together, so the part decides first. Comparing enum values works because
  // Part's own order is the order of the sort.
  EXPECT_TRUE(std::is_sorted(parts.begin(), parts.end()));
  EXPECT_EQ(take.notes[take.notes.size() - 2].pitch, 36);
  EXPECT_EQ(take.notes.back().pitch, 42);
}

TEST(PatternArranger, Endings) {
  const std::vector<BarDraft> bars = {barOf("C"), barOf("G7")};
  EXPECT_EQ(arrangeBars(grooveOf({.main = KIT}), bars, false).totalBeats, 8.0);

  // Without an ending of its own the take ends like the band's, crash included.
  const Take plain = arrangeBars(grooveOf({.main = KIT}), bars, true);
  // The ending starts at 8.0, after two bars of four beats. Its velocities 89 and 108 are not
  // those of KIT, whose chord at 0.6 would give 76 and bass at 0.8 would give 102.
  const band::Ending standard =
      band::endingNotes(band::parseEndingKey("C", 0), 8.0, 4.0, 120, band::BASS_RANGE, 89, 108);
  EXPECT_EQ(plain.totalBeats, 8.0 + standard.length);
  // The take also holds the notes of the two bars, so each ending note is looked up instead of
  // comparing the lists as a whole.
  for (const Note& n : standard.notes) {
    EXPECT_NE(std::find(plain.notes.begin(), plain.notes.end(), n), plain.notes.end()) << n.toString();
  }
  // The last bar's pattern's own ending: its hits as written, its velocities for the chord.
  const PartSet ending{kit(hits(49, {0}, 0.45), hits(51, {0}, 0.4)), hits(70, {2}, 0.5),
                       {note(0, 4, 0.8, Role::BASS_NOTE)}, {note(0, 4, 0.7, Role::CHORD_TONES)}};
  ChainOverrides chain;
  chain.bassWindow = IntRange{29, 46};
  const Take own = arrangeBars(grooveOf({.main = KIT, .ending = ending, .chain = chain}), bars, true);
  // The hits move by 8 beats, so the shaker of beat 2 lands on 10. Velocities: 0.45 × 127 = 57.15
  // gives 57, 0.4 × 127 = 50.8 gives 51, and 0.5 gives 64.
  const std::vector<Note> drums{{Part::DRUMS, 8.0, 0.2, 49, 57}, {Part::DRUMS, 8.0, 0.2, 51, 51},
                                {Part::DRUMS, 10.0, 0.2, 70, 64}};
  // Chord and bass velocities now come from the groove's ending: 0.7 × 127 = 88.9 gives 89 and 0.8
  // × 127 = 101.6 gives 102. The bass range is the chain's window instead of the band's.
  band::Ending expected = band::endingNotes(band::parseEndingKey("C", 0), 8.0, 4.0, 120,
                                            IntRange{29, 46}, 89, 102, drums);
  // Put into the take's order first, because the comparison below is list against list.
  sortNotes(expected.notes);
  EXPECT_EQ(own.totalBeats, 8.0 + expected.length);
  EXPECT_EQ(startingIn(own, 8.0, own.totalBeats), startingIn(expected.notes, 8.0, own.totalBeats));
  // A last bar without a pattern of its meter ends the standard way.
  const Take waltzEnd = arrangeBars(grooveOf({.main = KIT, .ending = ending}),
                                    {barOf("C"), barOf({3, 4}, 3, {chordEvent(0, 3, "G7")})}, true);
  // The bars take 4 + 3 beats, so the ending's crash is expected at 7.
  EXPECT_NE(std::find_if(waltzEnd.notes.begin(), waltzEnd.notes.end(),
                         [](const Note& n) { return n.pitch == 49 && n.startBeat == 7.0; }),
            waltzEnd.notes.end());
}

TEST(PatternArranger, APureFunctionOfItsInputs) {
  const PartSet loose{hits(42, {0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5}, 0.5, 0.6), {},
                      {RoleNote{0, 1, 0.8, Role::ROOT, 0, 0.7}}, {note(0, 2, 0.6, Role::CHORD_TONES)}};
  const PatternStyle groove = grooveOf({.main = loose, .feel = Feel{0.3, 8, 8, 0.1}});
  const std::vector<BarDraft> bars = {barOf("C^7"), barOf("A-7"), barOf("D-7"), barOf("G7")};
  const Take a = arrangeBars(groove, bars, true, setupWith(1));
  // Equal seeds must agree in the whole take, while for another seed drums and piano are checked
  // separately, so that a seed reaching just one of them would show up.
  EXPECT_EQ(a, arrangeBars(groove, bars, true, setupWith(1)));
  EXPECT_NE(notesOf(a, Part::DRUMS), notesOf(arrangeBars(groove, bars, true, setupWith(2)), Part::DRUMS));
  EXPECT_NE(notesOf(a, Part::PIANO), notesOf(arrangeBars(groove, bars, true, setupWith(2)), Part::PIANO));
}

}  // namespace
}  // namespace pindrake::core::play::pattern
