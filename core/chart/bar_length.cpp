// Bar-length scaling of an expanded timeline: half-time merges bar pairs, double
// time spreads every bar over two. The new timeline's events point at the same
// chords as the old one's.
#include <utility>

#include "core/chart/internal/timeline_builder.h"
#include "core/chart/timeline.h"

namespace pindrake::core {
namespace {

using internal::TimelineBuilder;

TimelineBuilder builderFor(const PlaybackTimeline& in) {
  TimelineBuilder b(in.store ? in.store->chords : nullptr);
  return b;
}

PlaybackTimeline halfLength(const PlaybackTimeline& in) {
  TimelineBuilder out = builderFor(in);
  out.reserve(in.bars.size() / 2 + 1, in.store ? in.store->events.size() : 0);
  double s = 0.0;
  std::size_t i = 0;
  while (i < in.bars.size()) {
    const TimelineBar& a = in.bars[i];
    const bool partnered = i + 1 < in.bars.size() &&
                           in.bars[i + 1].timeSignature == a.timeSignature &&
                           in.bars[i + 1].chorus == a.chorus;
    const TimelineBar& second = partnered ? in.bars[i + 1] : a;
    TimelineBar merged = a;
    for (TimelineEvent e : a.events) {
      e.beatInBar *= 0.5;
      e.durationBeats *= 0.5;
      out.addEvent(e);
    }
    for (TimelineEvent e : second.events) {
      e.beatInBar = a.lengthBeats * 0.5 + e.beatInBar * 0.5;
      e.durationBeats *= 0.5;
      out.addEvent(e);
    }
    merged.startBeat = s;
    if (!merged.section) merged.section = second.section;
    if (!merged.ending) merged.ending = second.ending;
    merged.endMark = a.endMark || second.endMark;
    merged.fermata = a.fermata || second.fermata;
    s += merged.lengthBeats;
    out.addBar(std::move(merged));
    i += partnered ? 2 : 1;
  }
  return out.finish(s, in.choruses, in.warnings);
}

PlaybackTimeline doubleLength(const PlaybackTimeline& in) {
  TimelineBuilder out = builderFor(in);
  out.reserve(in.bars.size() * 2, in.store ? in.store->events.size() * 2 : 0);
  std::vector<TimelineEvent> second;
  double s = 0.0;
  for (const TimelineBar& a : in.bars) {
    const double length = a.lengthBeats;
    second.clear();
    for (const TimelineEvent& e : a.events) {
      const double b = 2 * e.beatInBar;
      const double d = 2 * e.durationBeats;
      if (b < length && d <= length - b) {
        TimelineEvent x = e;
        x.beatInBar = b;
        x.durationBeats = d;
        out.addEvent(x);
      } else if (b < length) {
        TimelineEvent head = e;
        head.beatInBar = b;
        head.durationBeats = length - b;
        out.addEvent(head);
        TimelineEvent tail = e;
        tail.beatInBar = 0.0;
        tail.durationBeats = d - (length - b);
        tail.carried = true;
        second.push_back(tail);
      } else {
        TimelineEvent x = e;
        x.beatInBar = b - length;
        x.durationBeats = d;
        second.push_back(x);
      }
    }
    TimelineBar bar = a;
    bar.startBeat = s;
    out.addBar(bar);
    s += length;
    for (const TimelineEvent& e : second) out.addEvent(e);
    bar.startBeat = s;
    out.addBar(std::move(bar));
    s += length;
  }
  return out.finish(s, in.choruses, in.warnings);
}

}  // namespace

PlaybackTimeline PlaybackTimeline::withBarLength(BarLength length) const& {
  switch (length) {
    case BarLength::HALF: return halfLength(*this);
    case BarLength::DOUBLE: return doubleLength(*this);
    case BarLength::NORMAL: break;
  }
  return *this;
}

PlaybackTimeline PlaybackTimeline::withBarLength(BarLength length) && {
  if (length == BarLength::NORMAL) return std::move(*this);
  return std::as_const(*this).withBarLength(length);
}

}  // namespace pindrake::core
