#include "core/chart/ireal_export.h"

#include "core/chart/ireal.h"
#include "core/chart/text.h"
#include "core/chart/uri_codec.h"

namespace pindrake::core {
namespace {

std::string_view openingToken(const std::string& bars) {
  if (bars.empty()) return {};
  switch (bars[0]) {
    case '{': return "{";
    case '[': return "[";
    case '(': return "|";
    default: return {};
  }
}

class TokenJoiner {
 public:
  void add(std::string_view token) {
    if (!first_) out_.push_back(',');
    first_ = false;
    out_.append(token);
  }
  std::string finish() {
    if (!out_.empty() && out_.front() == ' ') out_.insert(out_.begin(), ',');
    if (!out_.empty() && out_.back() == ' ') out_.push_back(',');
    return std::move(out_);
  }

 private:
  std::string out_;
  bool first_ = true;
};

void addSpacers(TokenJoiner& joiner, int32_t count) {
  for (int32_t i = 0; i < count; ++i) joiner.add("Y");
}

std::string intText(std::optional<int32_t> v, std::string_view absent) {
  return v ? std::to_string(*v) : std::string(absent);
}

}  // namespace

std::string IRealExport::musicString(const std::vector<IRealCell>& cells) {
  TokenJoiner joiner;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const IRealCell& cell = cells[i];
    const std::string_view opening = openingToken(cell.bars);
    // The reader closes the previous cell only when an opening comes before any "Y".
    if (i > 0 && !cells[i - 1].bars.empty() && cells[i - 1].bars.back() == ')') {
      if (!opening.empty()) joiner.add(opening);
      addSpacers(joiner, cell.spacer);
    } else {
      addSpacers(joiner, cell.spacer);
      if (!opening.empty()) joiner.add(opening);
    }
    for (const std::string& a : cell.annots) joiner.add(a);
    for (const std::string& c : cell.comments) joiner.add("<" + c + ">");
    joiner.add(cell.chord ? std::string_view(*cell.chord) : std::string_view(" "));
    for (char c : cell.bars) {
      if (c == ']' || c == '}' || c == 'Z') joiner.add(std::string_view(&c, 1));
    }
  }
  return joiner.finish();
}

std::string IRealExport::url(const ChartMeta& meta, const std::vector<IRealCell>& cells) {
  const bool hasComposer = meta.composer && !meta.composer->empty();
  const bool hasStyle = meta.style && !meta.style->empty();
  std::string music(IReal::MUSIC_PREFIX);
  music.append(IReal::scrambleChunks(musicString(cells)));

  std::string out = "irealb://";
  out.append(UriCodec::encode(meta.title.empty() ? "Untitled" : meta.title)).push_back('=');
  out.append(UriCodec::encode(IReal::swapComposerName(hasComposer ? *meta.composer : "Unknown")))
      .push_back('=');
  out.push_back('=');
  out.append(UriCodec::encode(hasStyle ? *meta.style : "Medium Swing")).push_back('=');
  out.append(UriCodec::encode(meta.key));
  if (meta.minor) out.push_back('-');
  out.push_back('=');
  out.append(intText(meta.transpose, "")).push_back('=');
  out.append(UriCodec::encode(music)).push_back('=');
  if (meta.compStyle) out.append(*meta.compStyle);
  out.push_back('=');
  out.append(meta.tempo && *meta.tempo != 0 ? std::to_string(*meta.tempo) : "0").push_back('=');
  out.append(intText(meta.repeats, "0"));
  return out;
}

IRealChart IRealExport::readBack(std::string_view link) {
  std::vector<IRealChart> charts = IReal::parsePlaylist(link);
  if (charts.empty()) throw ReadBackFailed();
  return std::move(charts.front());
}

std::optional<IRealChart> IRealSongEntry::toChart() const {
  if (text::trim(music).empty()) return std::nullopt;
  auto orDash = [](const std::optional<std::string>& v) {
    return v && !v->empty() ? *v : std::string("-");
  };
  auto number = [](std::optional<int32_t> v) { return std::to_string(v.value_or(0)); };
  std::string joined = title;
  for (const std::string& field : {orDash(composer), orDash(style), key, number(transpose), music,
                                   orDash(compStyle), number(tempo), number(repeats)}) {
    joined.push_back('=');
    joined.append(field);
  }
  try {
    IRealChart chart = IReal::chartFromFields(title, composer, style, key, transpose, music,
                                              compStyle, tempo, repeats,
                                              "irealb://" + UriCodec::encode(joined));
    if (chart.cells.empty()) return std::nullopt;
    return chart;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace pindrake::core
