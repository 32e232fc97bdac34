// Bar-length scaling of an expanded timeline: half-time merges bar pairs, double
// time spreads every bar over two.
#include "core/chart/timeline.h"

#include <utility>

namespace pindrake::core {
namespace {

// The bar with no events: a copy of its events would only be cleared again.
TimelineBar withoutEvents(const TimelineBar& a) {
  return TimelineBar{.sourceBarIndex = a.sourceBarIndex,
                     .firstCellIndex = a.firstCellIndex,
                     .chorus = a.chorus,
                     .timeSignature = a.timeSignature,
                     .startBeat = a.startBeat,
                     .lengthBeats = a.lengthBeats,
                     .events = {},
                     .section = a.section,
                     .ending = a.ending,
                     .endMark = a.endMark,
                     .fermata = a.fermata};
}

PlaybackTimeline halfLength(const PlaybackTimeline& in) {
  PlaybackTimeline out{{}, 0.0, in.choruses, in.warnings};
  out.bars.reserve(in.bars.size() / 2 + 1);
  double s = 0.0;
  std::size_t i = 0;
  while (i < in.bars.size()) {
    const TimelineBar& a = in.bars[i];
    const bool partnered = i + 1 < in.bars.size() &&
                           in.bars[i + 1].timeSignature == a.timeSignature &&
                           in.bars[i + 1].chorus == a.chorus;
    const TimelineBar& second = partnered ? in.bars[i + 1] : a;
    TimelineBar merged = withoutEvents(a);
    merged.events.reserve(a.events.size() + second.events.size());
    for (TimelineEvent e : a.events) {
      e.beatInBar *= 0.5;
      e.durationBeats *= 0.5;
      merged.events.push_back(std::move(e));
    }
    for (TimelineEvent e : second.events) {
      e.beatInBar = a.lengthBeats * 0.5 + e.beatInBar * 0.5;
      e.durationBeats *= 0.5;
      merged.events.push_back(std::move(e));
    }
    merged.startBeat = s;
    if (!merged.section) merged.section = second.section;
    if (!merged.ending) merged.ending = second.ending;
    merged.endMark = a.endMark || second.endMark;
    merged.fermata = a.fermata || second.fermata;
    s += merged.lengthBeats;
    out.bars.push_back(std::move(merged));
    i += partnered ? 2 : 1;
  }
  out.totalBeats = s;
  return out;
}

PlaybackTimeline doubleLength(const PlaybackTimeline& in) {
  PlaybackTimeline out{{}, 0.0, in.choruses, in.warnings};
  out.bars.reserve(in.bars.size() * 2);
  double s = 0.0;
  for (const TimelineBar& a : in.bars) {
    const double length = a.lengthBeats;
    TimelineBar first = withoutEvents(a);
    TimelineBar second = withoutEvents(a);
    first.events.reserve(a.events.size());
    second.events.reserve(a.events.size());
    for (const TimelineEvent& e : a.events) {
      const double b = 2 * e.beatInBar;
      const double d = 2 * e.durationBeats;
      if (b < length && d <= length - b) {
        TimelineEvent x = e;
        x.beatInBar = b;
        x.durationBeats = d;
        first.events.push_back(std::move(x));
      } else if (b < length) {
        TimelineEvent head = e;
        head.beatInBar = b;
        head.durationBeats = length - b;
        first.events.push_back(std::move(head));
        TimelineEvent tail = e;
        tail.beatInBar = 0.0;
        tail.durationBeats = d - (length - b);
        tail.carried = true;
        second.events.push_back(std::move(tail));
      } else {
        TimelineEvent x = e;
        x.beatInBar = b - length;
        x.durationBeats = d;
        second.events.push_back(std::move(x));
      }
    }
    first.startBeat = s;
    s += length;
    second.startBeat = s;
    s += length;
    out.bars.push_back(std::move(first));
    out.bars.push_back(std::move(second));
  }
  out.totalBeats = s;
  return out;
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
