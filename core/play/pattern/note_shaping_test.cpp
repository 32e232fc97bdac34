/*
 * Tests the second half of the note chain in two ways. Swing, timing and clamping at the barline
 * are checked by running single blocks on hand-made notes, while cuts, re-strikes and ties go
 * through barEvents, which plays one bar of a small timeline through the complete chain. Chords
 * and pitches come from the fixtures there, so the expected lengths follow from where the chords
 * change. Exact comparisons are used where nothing is drawn; jittered values are held to ranges or
 * only shown to differ.
 */
#include "core/play/pattern/note_shaping.h"

#include <gtest/gtest.h>

#include "core/play/pattern/chain.h"
#include "core/play/pattern/pattern_arranger.h"
#include "core/play/pattern/style_helpers.h"
#include "testing/pattern_fixtures.h"

namespace pindrake::core::play::pattern {
namespace {

using namespace testing;

const DrumHit HIT{0, 42, 0.5};

std::vector<WorkingNote> hitsAt(std::initializer_list<double> starts) {
  std::vector<WorkingNote> out;
  int32_t i = 0;
  for (const double s : starts) {
    // Each note's stream depends on its index alone, so a test can build the same stream again to
    // see whether the note has drawn.
    WorkingNote n = WorkingNote::ofHit(HIT, i, createPatternRng(3, {0, "drums", i}), 0.0);
    n.start = s;
    n.playStart = s;
    out.push_back(n);
    ++i;
  }
  return out;
}

std::vector<double> playStarts(const std::vector<WorkingNote>& notes) {
  std::vector<double> out;
  for (const WorkingNote& n : notes) out.push_back(n.playStart);
  return out;
}

// The events of bar `bar` of `bars` played with `outline`, as the chain emits them.
std::vector<RawEvent> barEvents(GrooveOutline outline, std::vector<BarDraft> bars, int32_t bar = 0) {
  // The fixture has to live until the run ends, since the pattern, the context and the setup used
  // below are all taken from it.
  RuntimeFixture f(grooveOf(std::move(outline)), timelineOfBars(std::move(bars)));
  const StylePattern& p = f.style.patterns[0];
  const CellChoice cell = f.runtime.cellFor(bar, p);
  const double length = f.timeline.bars[static_cast<std::size_t>(bar)].lengthBeats();
  const BarContext ctx(f.runtime, bar, length, p);
  NoteChain chain;
  // The events are returned by value, so they outlast the chain and the fixture, which end with
  // this call.
  return chain.run(ChainBar{bar, *cell.partSet, cell.kind,
                            PatternRuntime::windowOf(f.runtime.sliceOf(bar, p), cell.isFill, length),
                            ctx, p.feel, f.style.chain, f.setup});
}

TEST(SwingBlock, OddUnitsMoveLater) {
  std::vector<WorkingNote> eighths = hitsAt({0.5, 1.5, 2.5, 0, 1, 0.25, 0.5000004, 0.501});
  // The shift is 0.6 × 0.5 / 2 = 0.15. Times 0, 1 and 0.25 are not odd eighths and stay. 0.5000004
  // is 1.0000008 units, within the tolerance, and moves from its own start; 0.501 is 1.002 units
  // and does not move.
  swingBlock(eighths, Feel{0.6, 8, 0, 0});
  const std::vector<double> expected = {0.5 + 0.15, 1.5 + 0.15, 2.5 + 0.15, 0, 1, 0.25,
                                        0.5000004 + 0.15, 0.501};
  EXPECT_EQ(playStarts(eighths), expected);
  std::vector<WorkingNote> sixteenths = hitsAt({0.25, 0.5});
  // With sixteenths the unit is 0.25, so 0.25 is odd and moves by 0.075, while 0.5 is now the even
  // second unit.
  swingBlock(sixteenths, Feel{0.6, 16, 0, 0});
  EXPECT_EQ(playStarts(sixteenths), (std::vector<double>{0.25 + 0.075, 0.5}));
}

TEST(HumanizeTimingBlock, DelaysOnlyAndLessThanTheLimit) {
  struct Case {
    int32_t tempo;
    TimeSignature meter;
    double limit;
  };
  // The limits are 10 ms in notated beats: a quarter at 120 lasts 0.5 s, giving 0.02, and the
  // eighth of 6/8 lasts 0.25 s, giving 0.04. A tempo of 0 or below adds no delay.
  const Case cases[] = {{120, {4, 4}, 0.02}, {120, {6, 8}, 0.04}, {0, {4, 4}, 0.0}, {-120, {4, 4}, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tempo) + " in " + c.meter.toString());
    std::vector<WorkingNote> notes = hitsAt({0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 1e-10});
    const uint32_t downbeatState = notes[0].rng.state();
    humanizeTimingBlock(notes, Feel{0, 8, 10, 0}, c.tempo, c.meter);
    EXPECT_EQ(notes[0].playStart, 0.0);
    EXPECT_EQ(notes[0].rng.state(), downbeatState);  // no draw on the downbeat
    // A start of 1e-10 still counts as the downbeat and is not delayed.
    EXPECT_EQ(notes[8].playStart, 1e-10);
    for (std::size_t i = 1; i < 8; ++i) {
      const double delay = notes[i].playStart - notes[i].start;
      EXPECT_GE(delay, 0.0);
      if (c.limit > 0) {
        EXPECT_LT(delay, c.limit);
      } else {
        EXPECT_EQ(delay, 0.0);
      }
      // The stream has moved on even where the tempo gives no delay, so the tempo cannot change a
      // note's later velocity draw.
      EXPECT_NE(notes[i].rng.state(), createPatternRng(3, {0, "drums", int32_t(i)}).state());
    }
  }
}

TEST(JitterVelocity, SpreadAndLimits) {
  int calls = 0;
  const auto none = [&calls] { ++calls; return 0.5; };
  EXPECT_EQ(jitterVelocity(0.0, Feel{0, 8, 0, 0}, none), 0.02);
  EXPECT_EQ(jitterVelocity(1.3, Feel{0, 8, 0, 0}, none), 1.0);
  // With no velocity jitter set the callback must not run, or a note's stream would advance for
  // nothing; the limits apply all the same.
  EXPECT_EQ(calls, 0);
  // Even a written velocity of 0 stays audible: the floor maps to MIDI velocity 3, whereas 0 would
  // mean note off.
  EXPECT_EQ(midiVelocity(jitterVelocity(0.0, Feel{0, 8, 0, 0}, none)), 3);
  PatternRng rng(7);
  for (int i = 0; i < 2000; ++i) {
    // The draw lies from -1 up to but not including 1, so 0.5 moves by at most 0.1 and never
    // reaches 0.6.
    const double v = jitterVelocity(0.5, Feel{0, 8, 0, 0.1}, [&rng] { return 2 * rng.next() - 1; });
    ASSERT_GE(v, 0.4);
    ASSERT_LT(v, 0.6);
    const double w = jitterVelocity(0.95, Feel{0, 8, 0, 0.1}, [&rng] { return 2 * rng.next() - 1; });
    ASSERT_LE(w, 1.0);
  }
  EXPECT_EQ(jitterVelocity(0.95, Feel{0, 8, 0, 0.1}, [] { return 0.9; }), 1.0);
}

TEST(CutAtChangeBlock, AnAnchoredNoteIsStruckAgainOnTheNewChord) {
  const std::vector<BarDraft> bars = {chordsBar({{0, "C"}, {2, "F"}}), barOf("F")};
  const std::vector<RawEvent> anchored =
      barEvents({.main = PartSet{{}, {}, {}, {note(0, 4, 0.5, Role::CHORD_TONES, ANCHOR_TAGS)}},
                 .feel = Feel{0, 8, 0, 0.05}},
                bars);
  // A second fixture over the same bars supplies the voicings to compare with; its groove can be
  // empty because only its chords are read.
  RuntimeFixture f(grooveOf({.main = {}}), timelineOfBars(bars));
  const std::span<const int32_t> c = f.runtime.voicing(0);
  const std::span<const int32_t> fMajor = f.runtime.voicing(1);
  ASSERT_EQ(anchored.size(), c.size() + fMajor.size());
  for (std::size_t i = 0; i < fMajor.size(); ++i) {  // the re-strike comes first
    EXPECT_EQ(anchored[i].pitch, fMajor[i]);
    EXPECT_EQ(anchored[i].startBeat, 2.0);
    EXPECT_EQ(anchored[i].durationBeats, 2.0);
    // The re-strike makes a velocity draw of its own, so with jitter on it does not simply repeat
    // the written 0.5.
    EXPECT_NE(anchored[i].velocity, 0.5);
  }
  for (std::size_t i = 0; i < c.size(); ++i) {
    const RawEvent& e = anchored[fMajor.size() + i];
    EXPECT_EQ(e.pitch, c[i]);
    EXPECT_EQ(e.startBeat, 0.0);
    EXPECT_EQ(e.durationBeats, 2.0);
  }
  const std::vector<RawEvent> plain =
      barEvents({.main = PartSet{{}, {}, {}, {note(0, 4, 0.5, Role::CHORD_TONES)}}}, bars);
  // Without the anchor tag the note is cut at beat 2 all the same, but F is not struck: only the
  // pitches of C sound.
  ASSERT_EQ(plain.size(), c.size());
  for (const RawEvent& e : plain) EXPECT_EQ(e.durationBeats, 2.0);
}

TEST(CutAtChangeBlock, NotesEndingOnTheChangeOrTheBarlineAreNotCut) {
  const PartSet main{{}, {}, {note(0, 2, 0.8, Role::ROOT, ANCHOR_TAGS),
                              note(2, 4, 0.8, Role::ROOT, ANCHOR_TAGS),
                              note(3, 2, 0.8, Role::FIFTH)}};
  const std::vector<RawEvent> events =
      barEvents({.main = main}, {chordsBar({{0, "C"}, {2, "F"}}), barOf("G")});
  // Three events for three notes: neither anchored note was struck again, as no change falls
  // strictly inside either within this bar.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].durationBeats, 2.0);  // ends where the chord changes
  EXPECT_EQ(events[1].durationBeats, 2.0);  // the next change is the next downbeat
  EXPECT_EQ(events[2].durationBeats, 1.0);  // clipped at the barline
}

TEST(TieOverBlock, APushedNoteCrossesTheBarlineWhenTheNextBarLeavesItsDownbeat) {
  ChainOverrides chain;
  chain.tieOverParts = {PitchedPart::BASS};
  const RoleNote pushed = note(3.5, 0.5, 0.8, Role::ROOT, PUSH_TAGS);
  const std::vector<BarDraft> bars = {barOf("C"), barOf("F"), barOf("F")};
  const std::vector<RawEvent> free = barEvents({.main = PartSet{{}, {}, {pushed}}, .chain = chain}, bars);
  ASSERT_EQ(free.size(), 1u);
  // Half a beat to the barline plus a tie-over of half a beat.
  EXPECT_EQ(free[0].durationBeats, 1.0);
  // 29 is an F: the pushed root already belongs to the chord of the next bar, which the tie
  // requires.
  EXPECT_EQ(free[0].pitch, 29);
  // The same pattern plays in the next bar too, so its note on 0 strikes the bass there and the
  // push keeps its written half beat.
  const std::vector<RawEvent> struck = barEvents(
      {.main = PartSet{{}, {}, {note(0, 1, 0.8, Role::ROOT), pushed}}, .chain = chain}, bars);
  ASSERT_EQ(struck.size(), 2u);
  EXPECT_EQ(struck[1].durationBeats, 0.5);
  // Bar 1's next chord is the same F: no change on the next downbeat, no tie.
  const std::vector<RawEvent> held =
      barEvents({.main = PartSet{{}, {}, {pushed}}, .chain = chain}, bars, 1);
  EXPECT_EQ(held[0].durationBeats, 0.5);
}

TEST(EmitBlock, NotesStayInsideTheBar) {
  const PartSet main{{}, {}, {note(3, 2, 0.8, Role::ROOT), note(3.5, 1, 0.8, Role::FIFTH)}};
  const std::vector<RawEvent> events =
      barEvents({.main = main, .feel = Feel{0.6, 8, 0, 0}}, {barOf("C")});
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].durationBeats, 1.0);
  // The swung start is 3.65, which leaves 0.35 of the written beat before the barline.
  const double swung = 3.5 + 0.6 * 0.5 * 0.5;
  EXPECT_EQ(events[1].startBeat, swung);
  EXPECT_EQ(events[1].durationBeats, 4 - swung);

  std::vector<WorkingNote> late = hitsAt({3.99});
  // Placed past the barline by hand, the hit must be pulled back to just before it, so that it
  // still starts within its own bar.
  late[0].playStart = 4.5;
  std::vector<RoleNote> tail = {note(3.98, 1, 0.5, Role::ROOT)};
  std::vector<WorkingNote> roles = {WorkingNote::ofRole(tail[0], PitchedPart::BASS, 0, PatternRng(0), 0)};
  // No chain step chooses pitches here, and a role note without any would emit nothing.
  roles[0].pitches = Pitches::single(36);
  std::vector<RawEvent> out;
  emitBlock(late, 4.0, out);
  emitBlock(roles, 4.0, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], (RawEvent{Part::DRUMS, 4.0 - 1e-6, 0.2, 42, 0.5}));
  // Only 0.02 beats are left from 3.98, so the minimum length of 0.05 applies and the note rings
  // just over the barline.
  EXPECT_EQ(out[1].durationBeats, 0.05);
}

}  // namespace
}  // namespace pindrake::core::play::pattern
