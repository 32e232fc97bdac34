// The timeline's shared storage: events and bar views stay valid in every copy and
// in the timelines made from one, whichever of them is gone.
#include "core/chart/timeline.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/chart/ireal.h"

namespace pindrake::core {
namespace {

// Two choruses by default, so that the bars are played more than once.
PlaybackTimeline expandedMusic(std::string_view music, int32_t choruses = 2) {
  return expandForm(IReal::parseCells(music), choruses, TimeSignature::DEFAULT);
}

constexpr std::string_view kTimelineMusic = "{*AC7 D-7(Db7) |W/Bb x |n |G7 }[*B F^7 r| |]";

// The expected texts for the scaled timelines come from fresh expansions, which share no storage
// with `source`.
TEST(TimelineStorage, CopiesAndScaledTimelinesOutliveTheirSource) {
  auto source = std::make_unique<PlaybackTimeline>(expandedMusic(kTimelineMusic));
  const std::string text = source->toString();
  const PlaybackTimeline copy = *source;
  const PlaybackTimeline half = source->withBarLength(BarLength::HALF);
  const PlaybackTimeline twice = source->withBarLength(BarLength::DOUBLE);
  const std::string halfText = expandedMusic(kTimelineMusic).withBarLength(BarLength::HALF).toString();
  const std::string twiceText = expandedMusic(kTimelineMusic).withBarLength(BarLength::DOUBLE).toString();
  // From here on only the copy and the scaled timelines keep the storage alive; the checks below
  // read events, chords and section names through it.
  source.reset();
  EXPECT_EQ(copy.toString(), text);
  EXPECT_EQ(half.toString(), halfText);
  EXPECT_EQ(twice.toString(), twiceText);
  EXPECT_EQ(copy, expandedMusic(kTimelineMusic));
}

// The rebuilt timeline shares neither tokens nor events with `t`, so the equality holds by value
// alone.
TEST(TimelineStorage, BarsByValueReadBackAsGiven) {
  const PlaybackTimeline t = expandedMusic(kTimelineMusic);
  std::vector<BarDraft> drafts;
  for (const TimelineBar& b : t.bars) drafts.push_back(draftOf(b));
  const PlaybackTimeline rebuilt = PlaybackTimeline::of(drafts, t.totalBeats, t.choruses, t.warnings);
  EXPECT_EQ(rebuilt, t);
  EXPECT_EQ(rebuilt.toString(), t.toString());
  // Stops the test here on a mismatch, since the loop indexes both lists.
  ASSERT_EQ(rebuilt.bars.size(), drafts.size());
  for (std::size_t i = 0; i < drafts.size(); ++i) EXPECT_EQ(draftOf(rebuilt.bars[i]), drafts[i]);
}

TEST(TimelineStorage, EqualityComparesChordsNotTheirPlaces) {
  // The same chord text written twice is stored twice in a timeline built by hand.
  const EventDraft c7{0, 0, 4, IReal::parseChord("C7"), "C7", std::nullopt, false, false};
  const BarDraft bar{0, 0, 0, {4, 4}, 0, 4, {c7}, std::nullopt, std::nullopt, false, false};
  const PlaybackTimeline a = PlaybackTimeline::of({bar}, 4, 1, {});
  const PlaybackTimeline b = PlaybackTimeline::of({bar}, 4, 1, {});
  // Compares addresses: each timeline made a token of its own for the C7.
  EXPECT_NE(a.bars[0].events()[0].chord(), b.bars[0].events()[0].chord());
  EXPECT_EQ(a, b);
  BarDraft other = bar;
  other.events[0].chord = IReal::parseChord("C-7");
  EXPECT_NE(a, PlaybackTimeline::of({other}, 4, 1, {}));
}

// Counts events as the bars see them, so one shared by several bars counts once for each.
std::size_t barEvents(const PlaybackTimeline& t) {
  std::size_t n = 0;
  for (const TimelineBar& bar : t.bars) n += bar.events().size();
  return n;
}

// Three bars, repeated, over three choruses make 3 * 2 * 3 = 18. A pass has 1 + 2 + 1 = 4 events,
// so six passes show 24 while the store holds 4. Bar 4 is bar 1 of the second pass, and bar 16 is
// that bar again (16 = 5 * 3 + 1), with D7 as its second event.
TEST(TimelineStorage, BarsPlayedAgainAlikeShareTheirEvents) {
  const PlaybackTimeline t = expandedMusic("{C7 |F7 D7 |G7 }", 3);
  ASSERT_EQ(t.bars.size(), 18u);
  EXPECT_EQ(barEvents(t), 24u);
  EXPECT_EQ(t.store->events.size(), 4u);
  EXPECT_EQ(t.bars[4].events().data(), t.bars[1].events().data());
  EXPECT_EQ(t.bars[16].events()[1].chord()->symbol, "D7");
}

TEST(TimelineStorage, AnEmptyBarIsPlayedAgainWithWhatSoundsBeforeIt) {
  // The empty first bar holds nothing the first time and the G7 the second.
  const PlaybackTimeline t = expandedMusic("{ |C7 |G7 }", 1);
  // Three bars played twice: bar 3 is the empty bar again, now right after the G7 of bar 2. Its
  // event differs from bar 0's, so the two cannot share one.
  ASSERT_EQ(t.bars.size(), 6u);
  EXPECT_EQ(t.bars[0].events()[0].chord(), nullptr);
  ASSERT_NE(t.bars[3].events()[0].chord(), nullptr);
  EXPECT_EQ(t.bars[3].events()[0].chord()->symbol, "G7");
  EXPECT_TRUE(t.bars[3].events()[0].carried());
}

}  // namespace
}  // namespace pindrake::core
