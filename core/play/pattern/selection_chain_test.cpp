/*
 * Checks the steps that decide which written notes of a groove sound, in which role and on which
 * chord. Two tests call a block function directly on working notes; the others build a tiny
 * groove, send it with a few bars through the whole arranger and read the finished take, so a
 * failure there can also come from another stage. Expected beats count from the start of the take,
 * with four beats to a bar, while the beats in a part set count from the start of the pattern.
 */
#include "core/play/pattern/selection_chain.h"

#include <gtest/gtest.h>

#include "core/play/pattern/pattern_arranger.h"
#include "core/play/pattern/style_helpers.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern {
namespace {

using namespace testing;

// Takes `bars` by value so that they can be moved into the timeline. Tests that compare two takes
// rely on both calls getting the same default setup, which leaves the groove as the only
// difference.
Take arrangeChain(const PatternStyle& groove, std::vector<BarDraft> bars,
                 ArrangeSetup setup = setupWith()) {
  return PatternArranger(groove, VoicingProfile::KEYS(), false).arrange(timelineOfBars(std::move(bars)), setup);
}

// Neighbouring bars never share a chord, not even where the cycle wraps from D- back to C, so 16
// bars make four full cycles.
std::vector<BarDraft> changingBars(int n) {
  const char* chords[] = {"C", "F", "G", "D-"};
  std::vector<BarDraft> out;
  for (int i = 0; i < n; ++i) out.push_back(barOf(chords[i % 4]));
  return out;
}

TEST(WindowBlock, ABarPlaysItsSliceOfATwoBarPattern) {
  // Beat 4.0 lies on the edge the two windows share, and 3.9999999995 lies 5e-10 before it. Both
  // must count as part of the second window, so the edge is compared with a small tolerance and a
  // window's end is exclusive.
  const DrumHit onFour{4.0, 42, 0.5};
  const DrumHit justBefore{3.9999999995, 42, 0.5};
  for (const Window w : {Window{0, 4}, Window{4, 8}}) {
    std::vector<WorkingNote> notes = {WorkingNote::ofHit(onFour, 0, PatternRng(0), w.start),
                                      WorkingNote::ofHit(justBefore, 1, PatternRng(0), w.start)};
    windowBlock(notes, w.start, w.end);
    const bool second = w.start == 4;
    for (const WorkingNote& n : notes) {
      EXPECT_EQ(n.live(), second) << n.beat;
      if (!second) {
        EXPECT_EQ(n.killed, KillReason::WINDOW);
      }
    }
    if (second) {
      // A start is relative to its window: beat 4.0 in the window from 4 becomes 0.0.
      EXPECT_EQ(notes[0].start, 0.0);
    }
  }
}

TEST(RoleNotes, PositionsKeyTheStreams) {
  const std::vector<RoleNote> list = {note(4.5, 1, 0.8, Role::ROOT), note(6, 1, 0.7, Role::FIFTH)};
  // With the window starting at 4.0, beats 4.5 and 6 become starts 0.5 and 2.0.
  const std::vector<WorkingNote> notes =
      roleNotes(list, PitchedPart::HARMONY2, 4.0, StreamFactory(9, 3, "harmony2"));
  ASSERT_EQ(notes.size(), 2u);
  for (int32_t i = 0; i < 2; ++i) {
    const WorkingNote& n = notes[static_cast<std::size_t>(i)];
    EXPECT_EQ(n.index, i);
    EXPECT_EQ(n.start, list[static_cast<std::size_t>(i)].beat - 4.0);
    EXPECT_EQ(n.playStart, n.start);
    EXPECT_EQ(n.part, PitchedPart::HARMONY2);
    // The stream must equal one built directly from the same two numbers, the part's name and the
    // note's list position. Changing any piece of that key changes what existing seeds play.
    EXPECT_EQ(n.rng.state(), createPatternRng(9, {3, "harmony2", i}).state());
    // Pitches stay empty and the chord index stays at -1 here, because a role note gets its chord
    // only at a later step.
    EXPECT_TRUE(n.pitches.empty());
    EXPECT_EQ(n.chordIdx, -1);
    EXPECT_TRUE(n.live());
  }
}

TEST(ChanceBlock, ChancesAreDrawnPerNoteFromItsOwnStream) {
  const PartSet some{kit(hits(42, every(0, 4, 1), 0.5, 0.5), hits(36, {0}, 0.8))};
  // Only the kick differs, by a chance of 0.99, which gives it a draw of its own. If the notes
  // shared one stream, that draw would shift the ones behind it and the hats would change.
  const PartSet more{kit(hits(42, every(0, 4, 1), 0.5, 0.5), hits(36, {0}, 0.8, 0.99))};
  const Take a = arrangeChain(grooveOf({.main = some}), changingBars(16));
  const Take b = arrangeChain(grooveOf({.main = some}), changingBars(16));
  const Take c = arrangeChain(grooveOf({.main = more}), changingBars(16));
  EXPECT_EQ(a, b);
  std::vector<Note> hatsA;
  std::vector<Note> hatsC;
  for (const Note& n : a.notes) if (n.pitch == 42) hatsA.push_back(n);
  for (const Note& n : c.notes) if (n.pitch == 42) hatsC.push_back(n);
  EXPECT_EQ(hatsA, hatsC);
  // Sixteen bars of four hats make 64 tries at a chance of 0.5, so about 32 should sound. The wide
  // bounds catch a chance that is ignored or that silences nearly everything.
  EXPECT_GT(hatsA.size(), 16u);
  EXPECT_LT(hatsA.size(), 48u);
}

TEST(ChanceBlock, ListOrderKeysTheStreams) {
  const std::vector<DrumHit> hats = hits(42, {0, 1}, 0.5, 0.5);
  const std::vector<DrumHit> ride = hits(51, {0, 1}, 0.5, 0.5);
  // The hats hold list positions 0 and 1 here but 2 and 3 in the second take, so the same hits
  // meet different draws. Reordering the rows of a groove therefore changes its takes even when
  // the music written is the same.
  const Take a = arrangeChain(grooveOf({.main = PartSet{kit(hats, ride)}}), changingBars(16));
  const Take b = arrangeChain(grooveOf({.main = PartSet{kit(ride, hats)}}), changingBars(16));
  EXPECT_NE(a.notes, b.notes);
}

TEST(StateChangeBlock, ANoteOnAChangeSkipsItsChanceTest) {
  ChainOverrides chain;
  chain.stateEveryChangeParts = {PitchedPart::BASS};
  // A chance of 0.0 can't pass a draw, so a bass note that sounds proves the draw was skipped. The
  // downbeats fall on 0, 4, 8 and 12, and only the one on 8 has no change.
  const PartSet main{{}, {}, {RoleNote{0, 1, 0.8, Role::ROOT, 0, 0.0}}};
  // A chord on every downbeat but the third bar's, which repeats the chord before.
  std::vector<BarDraft> bars = {barOf("C"), barOf("F"), barOf("F"), barOf("G")};
  const Take take = arrangeChain(grooveOf({.main = main, .chain = chain}), bars);
  std::vector<double> starts;
  for (const Note& n : notesOf(take, Part::BASS)) starts.push_back(n.startBeat);
  EXPECT_EQ(starts, (std::vector<double>{0, 4, 12}));
}

TEST(RoleOnChangeBlock, AFifthOnAChangePlaysTheNewRoot) {
  ChainOverrides chain;
  chain.roleOnChangeParts = {PitchedPart::BASS};
  // The written fifth on beat 2 meets the change to F in the first bar and none in the second,
  // where C has been sounding since the downbeat.
  const PartSet main{{}, {}, {note(2, 1, 0.8, Role::FIFTH)}};
  const Take take = arrangeChain(grooveOf({.main = main, .chain = chain}),
                                {chordsBar({{0, "C"}, {2, "F"}}), barOf("C")});
  const std::vector<Note> bass = notesOf(take, Part::BASS);
  ASSERT_EQ(bass.size(), 2u);
  EXPECT_EQ(bass[0].pitch, 29);  // F, the new root
  EXPECT_EQ(bass[1].pitch, 31);  // G, the fifth of C
}

TEST(ChordBlock, PushedNotesAnticipateAChangeWithinABeat) {
  struct Case {
    double beat;
    TagSet tags;
    int32_t pitch;
  };
  // The push on 3.5 is half a beat before F and takes its root, 29. The push on 2.0 is two beats
  // away and stays on C, 36, as does the untagged note on 3.5.
  const Case cases[] = {{3.5, PUSH_TAGS, 29}, {2.0, PUSH_TAGS, 36}, {3.5, {}, 36}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.beat);
    const PartSet main{{}, {}, {note(c.beat, 0.5, 0.8, Role::ROOT, c.tags)}};
    const Take take = arrangeChain(grooveOf({.main = main}), {barOf("C"), barOf("F")});
    EXPECT_EQ(notesOf(take, Part::BASS).front().pitch, c.pitch);
  }
}

TEST(ChordBlock, NotesBeforeTheFirstChordAreDropped) {
  const PartSet main{hits(36, {0}, 0.8), {}, {note(0, 1, 0.8, Role::ROOT)},
                     {note(0, 1, 0.8, Role::CHORD_TONES)}};
  const Take take = arrangeChain(grooveOf({.main = main}), {barOf({4, 4}, 4, {}), barOf("C")});
  // Drums need no chord, so the kick sounds in both bars, the chordless one included.
  EXPECT_EQ(notesOf(take, Part::DRUMS).size(), 2u);
  for (const Note& n : take.notes) {
    if (n.part != Part::DRUMS) {
      EXPECT_GE(n.startBeat, 4.0);
    }
  }
  // Without this check the loop above would also pass on a take with no pitched notes at all.
  EXPECT_FALSE(notesOf(take, Part::BASS).empty());
}

TEST(FigureBlock, TheFiguresPartPlaysOnlyItsFigure) {
  ChainOverrides chain;
  chain.figures = FiguresParams{PitchedPart::HARMONY, Role::CHORD_TONES, {CellKind::MAIN},
                                {Figure{"moving", {{0, 1, 0.8}}, 1, FigureWhen::MOVING, false}},
                                4, 0.0, 0.8, false, 0.0};
  // The main, fill and figure hits are written on beats 1, 2 and 0, so a start shows which of them
  // played: 4 is the figure in the second bar, and 10 is the fill's beat 2 in the bar from 8.
  const PartSet main{{}, {}, {}, {note(1, 1, 0.5, Role::CHORD_TONES)}};
  const PartSet fill{{}, {}, {}, {note(2, 1, 0.5, Role::CHORD_TONES)}};
  // Bar 0 holds its chord: no figure fits, so it plays nothing on the harmony; bar 1
  // moves and plays the figure; bar 2 is the fill and keeps its own notes.
  const Take take = arrangeChain(grooveOf({.main = main, .fill = fill, .chain = chain, .fillEvery = 3}),
                                {barOf("C"), chordsBar({{0, "F"}, {2, "G"}}), barOf("C")});
  std::vector<double> starts;
  for (const Note& n : notesOf(take, Part::PIANO)) {
    // A chord-tones note can sound as several piano notes on one beat; they count once here.
    if (starts.empty() || starts.back() != n.startBeat) starts.push_back(n.startBeat);
  }
  EXPECT_EQ(starts, (std::vector<double>{4, 10}));
}

}  // namespace
}  // namespace pindrake::core::play::pattern
