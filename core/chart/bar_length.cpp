// Bar-length scaling of an expanded timeline: half-time merges bar pairs, double
// time spreads every bar over two. The new timeline's events and bars point at the
// same chords and names as the old one's, whose storage it holds.
#include <utility>

#include "core/chart/internal/timeline_builder.h"
#include "core/chart/timeline.h"

namespace pindrake::core {
namespace {

using internal::BarFields;
using internal::TimelineBuilder;

// `e` at another place in its bar, pointing at the same chords.
void addMoved(TimelineBuilder& out, const TimelineEvent& e, double beatInBar,
              double durationBeats, bool carried) {
  out.addEvent(e.cellIndex(), beatInBar, durationBeats, {e.chords()}, carried, e.noChord());
}

// The events of all the bars of `t`, counted once a bar (bars may share them).
std::size_t eventsOf(const PlaybackTimeline& t) {
  std::size_t events = 0;
  for (const TimelineBar& bar : t.bars) events += bar.events().size();
  return events;
}

PlaybackTimeline halfLength(const PlaybackTimeline& in) {
  internal::StackArena arena;
  TimelineBuilder out(in.store, arena.get());
  out.reserve(in.bars.size() / 2 + 1, eventsOf(in));
  double s = 0.0;
  std::size_t i = 0;
  while (i < in.bars.size()) {
    const TimelineBar& a = in.bars[i];
    const bool partnered = i + 1 < in.bars.size() &&
                           in.bars[i + 1].timeSignature() == a.timeSignature() &&
                           in.bars[i + 1].chorus() == a.chorus();
    const TimelineBar& second = partnered ? in.bars[i + 1] : a;
    for (const TimelineEvent& e : a.events()) {
      addMoved(out, e, e.beatInBar() * 0.5, e.durationBeats() * 0.5, e.carried());
    }
    for (const TimelineEvent& e : second.events()) {
      addMoved(out, e, a.lengthBeats() * 0.5 + e.beatInBar() * 0.5, e.durationBeats() * 0.5,
               e.carried());
    }
    BarFields merged = internal::fieldsOf(a);
    merged.startBeat = s;
    if (!a.section()) merged.section = &second.section();
    if (!merged.ending) merged.ending = second.ending();
    merged.endMark = a.endMark() || second.endMark();
    merged.fermata = a.fermata() || second.fermata();
    s += merged.lengthBeats;
    out.addBar(merged);
    i += partnered ? 2 : 1;
  }
  return out.finish(s, in.choruses, in.warnings);
}

// Every bar over two: each of its events goes into the first, is split across the
// bar line, or goes into the second.
PlaybackTimeline doubleLength(const PlaybackTimeline& in) {
  internal::StackArena arena;
  TimelineBuilder out(in.store, arena.get());
  out.reserve(in.bars.size() * 2, eventsOf(in) * 2);
  std::vector<TimelineEvent> second;
  double s = 0.0;
  for (const TimelineBar& a : in.bars) {
    const double length = a.lengthBeats();
    second.clear();
    for (const TimelineEvent& e : a.events()) {
      const double b = 2 * e.beatInBar();
      const double d = 2 * e.durationBeats();
      if (b < length && d <= length - b) {
        addMoved(out, e, b, d, e.carried());
      } else if (b < length) {
        addMoved(out, e, b, length - b, e.carried());
        second.emplace_back(e.cellIndex(), 0.0, d - (length - b), e.chords(), true, e.noChord());
      } else {
        second.emplace_back(e.cellIndex(), b - length, d, e.chords(), e.carried(), e.noChord());
      }
    }
    BarFields bar = internal::fieldsOf(a);
    bar.startBeat = s;
    out.addBar(bar);
    s += length;
    for (const TimelineEvent& e : second) {
      addMoved(out, e, e.beatInBar(), e.durationBeats(), e.carried());
    }
    bar.startBeat = s;
    out.addBar(bar);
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
