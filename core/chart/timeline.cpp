#include "core/chart/timeline.h"

#include "core/chart/record_text.h"

namespace pindrake::core {

std::string TimelineEvent::toString() const {
  return RecordText("TimelineEvent")
      .field("cellIndex", cellIndex)
      .field("beatInBar", beatInBar)
      .field("durationBeats", durationBeats)
      .field("chord", chord)
      .field("rawToken", rawToken)
      .field("alternate", alternate)
      .field("carried", carried)
      .field("noChord", noChord)
      .str();
}

std::string TimelineBar::toString() const {
  return RecordText("TimelineBar")
      .field("sourceBarIndex", sourceBarIndex)
      .field("firstCellIndex", firstCellIndex)
      .field("chorus", chorus)
      .field("timeSignature", timeSignature)
      .field("startBeat", startBeat)
      .field("lengthBeats", lengthBeats)
      .field("events", events)
      .field("section", section)
      .field("ending", ending)
      .field("endMark", endMark)
      .field("fermata", fermata)
      .str();
}

std::string PlaybackTimeline::toString() const {
  return RecordText("PlaybackTimeline")
      .field("bars", bars)
      .field("totalBeats", totalBeats)
      .field("choruses", choruses)
      .field("warnings", warnings)
      .str();
}

std::ostream& operator<<(std::ostream& os, const TimelineEvent& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const TimelineBar& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const PlaybackTimeline& v) {
  return os << v.toString();
}

}  // namespace pindrake::core
