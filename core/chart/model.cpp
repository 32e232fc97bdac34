#include "core/chart/model.h"

#include "core/chart/record_text.h"
#include "core/chart/regex.h"
#include "core/chart/text.h"

namespace pindrake::core {
namespace {

const Regex& barLengthSuffix() {
  static const Regex re(R"(\s+(2x|\.5x)$)");
  return re;
}

}  // namespace

std::string Chord::toString() const { return bass ? symbol + "/" + *bass : symbol; }

std::string TimeSignature::toString() const {
  return std::to_string(beats) + "/" + std::to_string(unit);
}

std::string_view toString(BarLength value) {
  switch (value) {
    case BarLength::HALF: return "HALF";
    case BarLength::NORMAL: return "NORMAL";
    case BarLength::DOUBLE: return "DOUBLE";
  }
  return "NORMAL";
}

std::string Transposition::toString() const {
  return RecordText("Transposition").field("semitones", semitones).field("flats", flats).str();
}

bool IRealCell::isEmpty() const {
  return !chord && !parsed && !alternate && !small && annots.empty() && comments.empty() &&
         bars.empty() && spacer == 0;
}

std::string IRealCell::toString() const {
  return RecordText("IRealCell")
      .field("chord", chord)
      .field("parsed", parsed)
      .field("alternate", alternate)
      .field("small", small)
      .field("annots", annots)
      .field("comments", comments)
      .field("bars", bars)
      .field("spacer", spacer)
      .str();
}

std::string ChartMeta::toString() const {
  return RecordText("ChartMeta")
      .field("title", title)
      .field("composer", composer)
      .field("style", style)
      .field("key", key)
      .field("minor", minor)
      .field("timeSignature", timeSignature)
      .field("tempo", tempo)
      .field("transpose", transpose)
      .field("compStyle", compStyle)
      .field("repeats", repeats)
      .str();
}

std::optional<std::string> ChartMeta::playbackStyle() const {
  if (!compStyle) return style;
  std::string rest = barLengthSuffix().replaceAll(*compStyle, "");
  if (auto dash = rest.find('-'); dash != std::string::npos) rest.erase(0, dash + 1);
  std::string_view trimmed = text::trim(rest);
  if (!trimmed.empty()) return std::string(trimmed);
  return style;
}

BarLength ChartMeta::barLength() const {
  if (!compStyle) return BarLength::NORMAL;
  auto m = barLengthSuffix().search(*compStyle);
  if (!m) return BarLength::NORMAL;
  return m->group(1) == "2x" ? BarLength::DOUBLE : BarLength::HALF;
}

std::string IRealChart::toString() const {
  return RecordText("IRealChart").field("meta", meta).field("cells", cells).field("url", url).str();
}

std::string IRealPlaylistEntry::toString() const {
  return RecordText("IRealPlaylistEntry")
      .field("id", id)
      .field("name", name)
      .field("sortIndex", sortIndex)
      .str();
}

std::string IRealSongEntry::toString() const {
  return RecordText("IRealSongEntry")
      .field("id", id)
      .field("title", title)
      .field("composer", composer)
      .field("style", style)
      .field("key", key)
      .field("playlistId", playlistId)
      .field("sortIndex", sortIndex)
      .field("transpose", transpose)
      .field("music", music)
      .field("compStyle", compStyle)
      .field("tempo", tempo)
      .field("repeats", repeats)
      .str();
}

std::string IRealLibrary::toString() const {
  return RecordText("IRealLibrary").field("playlists", playlists).field("songs", songs).str();
}

std::ostream& operator<<(std::ostream& os, const Chord& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const TimeSignature& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, BarLength v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, const Transposition& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const IRealCell& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const ChartMeta& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const IRealChart& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const IRealPlaylistEntry& v) {
  return os << v.toString();
}
std::ostream& operator<<(std::ostream& os, const IRealSongEntry& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const IRealLibrary& v) { return os << v.toString(); }

std::size_t hashValue(const Chord& v) {
  return HashBuilder().add(v.root).add(v.symbol).add(v.bass).get();
}
std::size_t hashValue(const TimeSignature& v) {
  return HashBuilder().add(v.beats).add(v.unit).get();
}
std::size_t hashValue(const Transposition& v) {
  return HashBuilder().add(v.semitones).add(v.flats).get();
}
std::size_t hashValue(const IRealCell& v) {
  return HashBuilder()
      .add(v.chord)
      .add(v.parsed)
      .add(v.alternate)
      .add(v.small)
      .add(v.annots)
      .add(v.comments)
      .add(v.bars)
      .add(v.spacer)
      .get();
}
std::size_t hashValue(const ChartMeta& v) {
  return HashBuilder()
      .add(v.title)
      .add(v.composer)
      .add(v.style)
      .add(v.key)
      .add(v.minor)
      .add(v.timeSignature)
      .add(v.tempo)
      .add(v.transpose)
      .add(v.compStyle)
      .add(v.repeats)
      .get();
}
std::size_t hashValue(const IRealChart& v) {
  return HashBuilder().add(v.meta).add(v.cells).add(v.url).get();
}

}  // namespace pindrake::core
