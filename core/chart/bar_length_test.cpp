/*
 * Checks withBarLength on timelines expanded from short chart texts: halving puts two bars into
 * one, doubling spreads one bar over two. Most expectations follow an event's start and length
 * through the scaling, together with its carried flag and the bar starts. One test edits a bar
 * draft directly to get an event at an offbeat position.
 */
#include <gtest/gtest.h>

#include "core/chart/ireal.h"
#include "core/chart/timeline.h"

namespace pindrake::core {
namespace {

PlaybackTimeline expandMusic(std::string_view music, int32_t choruses = 1) {
  return expandForm(IReal::parseCells(music), choruses, TimeSignature::DEFAULT);
}

std::string repeat(const std::string& bar, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += bar;
  return out;
}

TEST(WithBarLength, NormalIsTheSameTimeline) {
  const auto t = expandMusic("C |D ");
  EXPECT_EQ(t.withBarLength(BarLength::NORMAL), t);
}

// A temporary timeline scales as a kept one does.
TEST(WithBarLength, TemporaryAndKeptTimelinesScaleAlike) {
  // Eleven bars a chorus, an odd number, so halving also meets a bar without a partner and a
  // chorus boundary.
  const auto t = expandMusic(repeat("C |D7 |", 5) + "E ", 2);
  for (BarLength length : {BarLength::NORMAL, BarLength::HALF, BarLength::DOUBLE}) {
    // The copy is a temporary and selects the rvalue overload, while t itself stays intact for the
    // second call.
    EXPECT_EQ(PlaybackTimeline(t).withBarLength(length), t.withBarLength(length));
  }
}

TEST(WithBarLength, HalfMergesPairs) {
  // 32 bars become 16 of four beats, 64 in total. D, from beat 0 of the second bar, lands at 4 *
  // 0.5 = 2 and lasts 2 beats.
  const auto t = expandMusic(repeat("C |D |", 16)).withBarLength(BarLength::HALF);
  ASSERT_EQ(t.bars.size(), 16u);
  EXPECT_EQ(t.totalBeats, 64.0);
  EXPECT_EQ(t.bars[1].startBeat(), 4.0);
  ASSERT_EQ(t.bars[0].events().size(), 2u);
  EXPECT_EQ(t.bars[0].events()[1].beatInBar(), 2.0);
  EXPECT_EQ(t.bars[0].events()[1].chord()->symbol, "D");
  EXPECT_EQ(t.bars[0].events()[1].durationBeats(), 2.0);
}

TEST(WithBarLength, HalfLeavesAnOddBarWithItsOwnChordsTwice) {
  // A pairs with B and C with D; E has no partner and stands in as its own second half.
  const auto t = expandMusic("A |B |C |D |E ").withBarLength(BarLength::HALF);
  ASSERT_EQ(t.bars.size(), 3u);
  ASSERT_EQ(t.bars[2].events().size(), 2u);
  EXPECT_EQ(t.bars[2].events()[0].chord()->symbol, "E");
  EXPECT_EQ(t.bars[2].events()[1].chord()->symbol, "E");
  EXPECT_EQ(t.bars[2].events()[1].beatInBar(), 2.0);
  // Bars of different choruses or meters are never merged.
  EXPECT_EQ(expandMusic("A |B |C ", 2).withBarLength(BarLength::HALF).bars.size(), 4u);
  // A stays alone because the next bar is in 3/4; B and C share that meter and merge, giving two
  // bars.
  EXPECT_EQ(expandMusic("A |T34B |C ").withBarLength(BarLength::HALF).bars.size(), 2u);
}

TEST(WithBarLength, DoubleSpreadsEachBarOverTwo) {
  // The doubled event lasts 8 beats, so it is cut at beat 4 and the remainder is marked carried.
  auto t = expandMusic("C7 ").withBarLength(BarLength::DOUBLE);
  ASSERT_EQ(t.bars.size(), 2u);
  EXPECT_EQ(t.totalBeats, 8.0);
  EXPECT_EQ(t.bars[0].events()[0].durationBeats(), 4.0);
  EXPECT_FALSE(t.bars[0].events()[0].carried());
  EXPECT_TRUE(t.bars[1].events()[0].carried());
  EXPECT_EQ(t.bars[1].events()[0].durationBeats(), 4.0);
  EXPECT_EQ(t.bars[1].startBeat(), 4.0);

  // D7 moves from beat 2 to beat 4, the start of the second bar. It is moved whole, not split, so
  // it keeps its uncarried flag.
  t = expandMusic("C7,D7").withBarLength(BarLength::DOUBLE);
  ASSERT_EQ(t.bars.size(), 2u);
  EXPECT_EQ(t.bars[0].events().size(), 1u);
  EXPECT_EQ(t.bars[1].events()[0].chord()->symbol, "D7");
  EXPECT_FALSE(t.bars[1].events()[0].carried());
}

TEST(WithBarLength, DoubleSplitsAnEventAcrossTheBarLine) {
  const PlaybackTimeline written = expandMusic("C ");
  BarDraft bar = draftOf(written.bars[0]);
  // Doubled, the event starts at beat 3 and lasts 2 beats: one fits before the bar line, the other
  // opens the next bar as carried.
  bar.events[0].beatInBar = 1.5;
  bar.events[0].durationBeats = 1.0;
  const PlaybackTimeline t = PlaybackTimeline::of({bar}, written.totalBeats, 1, {});
  const auto d = t.withBarLength(BarLength::DOUBLE);
  ASSERT_EQ(d.bars[0].events().size(), 1u);
  EXPECT_EQ(d.bars[0].events()[0].beatInBar(), 3.0);
  EXPECT_EQ(d.bars[0].events()[0].durationBeats(), 1.0);
  ASSERT_EQ(d.bars[1].events().size(), 1u);
  EXPECT_EQ(d.bars[1].events()[0].beatInBar(), 0.0);
  EXPECT_EQ(d.bars[1].events()[0].durationBeats(), 1.0);
  EXPECT_TRUE(d.bars[1].events()[0].carried());
}

}  // namespace
}  // namespace pindrake::core
