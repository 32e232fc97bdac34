// Reading links and song records: the link finder, playlists, record layouts and
// the fields of a chart.
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/internal/cell_tokens.h"
#include "core/chart/internal/percent_encoding.h"
#include "core/chart/ireal.h"
#include "core/chart/regex.h"
#include "core/chart/text.h"
#include "core/chart/uri_codec.h"

namespace pindrake::core {
namespace {

bool startsWithScheme(std::string_view s) {
  return s.starts_with("irealb://") || s.starts_with("irealbook://");
}

std::string_view dropScheme(std::string_view s) {
  if (s.starts_with("irealb://")) return s.substr(9);
  if (s.starts_with("irealbook://")) return s.substr(12);
  return s;
}

const Regex& hrefPattern() {
  static const Regex re(R"re(href=(["'])(irealb(?:ook)?://.*?)\1)re", Regex::CASELESS);
  return re;
}

const Regex& bareLinkPattern() {
  static const Regex re(R"(irealb(?:ook)?://\S+)", Regex::CASELESS);
  return re;
}

std::string unescapeAmpersands(std::string_view link) {
  std::string out;
  out.reserve(link.size());
  std::size_t copied = 0;
  std::size_t pos = link.find("&amp;");
  while (pos != std::string_view::npos) {
    out.append(link.substr(copied, pos - copied + 1));
    copied = pos + 5;
    pos = link.find("&amp;", copied);
  }
  out.append(link.substr(copied));
  return out;
}

// A text that starts with a link, cut before every further link that follows white
// space: each piece, trimmed, is one link (or playlist) as written.
std::vector<std::string> splitLinks(std::string_view trimmed) {
  std::vector<std::string> links;
  std::size_t start = 0;
  for (std::size_t i = 1; i < trimmed.size(); ++i) {
    if (text::isAsciiSpace(trimmed[i - 1]) && startsWithScheme(trimmed.substr(i))) {
      links.emplace_back(text::trim(trimmed.substr(start, i - start)));
      start = i;
    }
  }
  links.emplace_back(text::trim(trimmed.substr(start)));
  return links;
}

}  // namespace

std::vector<std::string> IReal::links(std::string_view text) {
  const std::string_view trimmed = text::trim(text);
  if (startsWithScheme(trimmed)) return splitLinks(trimmed);
  if (auto m = hrefPattern().search(text)) return {unescapeAmpersands(m->group(2))};
  if (auto m = bareLinkPattern().search(text)) return {unescapeAmpersands(m->group(0))};
  return {};
}

namespace {

// The record split at every run of "=", empty pieces dropped.
std::vector<std::string_view> splitFields(std::string_view record) {
  std::vector<std::string_view> pieces;
  std::size_t pos = 0;
  while (pos < record.size()) {
    const std::size_t end = record.find('=', pos);
    const std::size_t stop = end == std::string_view::npos ? record.size() : end;
    if (stop > pos) pieces.push_back(record.substr(pos, stop - pos));
    pos = stop + 1;
  }
  return pieces;
}

bool holdsMarker(std::string_view piece) {
  return piece.find(IReal::MUSIC_PREFIX) != std::string_view::npos;
}

// The integer rule: a leading integer, with 0 counting as absent.
std::optional<int32_t> fieldInt(std::string_view piece) {
  auto v = IReal::jsParseInt(piece);
  if (v && *v == 0) return std::nullopt;
  return v;
}

// "irealb://" + the percent-encoded record.
std::string linkOf(std::string_view record) {
  std::string url = "irealb://";
  internal::appendPercentEncoded(url, record);
  return url;
}

std::optional<std::string> optionalText(std::string_view piece) {
  return std::string(piece);
}

// What a link holds in place of an absent composer, style or comp style, so that
// the fields after it keep their places.
constexpr std::string_view kPlaceholder = "-";

bool isGiven(const std::optional<std::string>& field) {
  return field && !field->empty() && *field != kPlaceholder;
}

}  // namespace

std::vector<IRealChart> IReal::parse(std::string_view input) {
  std::string cleaned;
  if (!text::isValidUtf8(input)) {
    cleaned = text::sanitize(input);
    input = cleaned;
  }
  const internal::CellTokenScope sharedTokens;
  std::vector<IRealChart> charts;
  for (const std::string& link : links(input)) {
    std::vector<IRealChart> more = parsePlaylist(link);
    charts.insert(charts.end(), std::make_move_iterator(more.begin()),
                  std::make_move_iterator(more.end()));
  }
  if (charts.empty()) throw ChartNotFound();
  return charts;
}

std::vector<std::string> IReal::playlistRecords(std::string_view link) {
  std::string cleaned;
  if (!text::isValidUtf8(link)) {
    cleaned = text::sanitize(link);
    link = cleaned;
  }
  const std::string decoded = UriCodec::decode(dropScheme(text::trim(link)));
  std::vector<std::string> songs;
  std::string_view rest = decoded;
  while (true) {
    const std::size_t sep = rest.find("===");
    if (sep == std::string_view::npos) {
      songs.emplace_back(rest);
      break;
    }
    songs.emplace_back(rest.substr(0, sep));
    rest = rest.substr(sep + 3);
  }
  if (songs.size() > 1) songs.pop_back();  // the playlist name
  return songs;
}

std::vector<IRealChart> IReal::parsePlaylist(std::string_view link) {
  const std::vector<std::string> songs = playlistRecords(link);
  const internal::CellTokenScope sharedTokens;
  std::vector<IRealChart> charts;
  charts.reserve(songs.size());
  for (const std::string& song : songs) {
    if (auto chart = parseSong(song)) charts.push_back(std::move(*chart));
  }
  return charts;
}

std::optional<IRealChart> IReal::parseSong(std::string_view record) {
  if (record.empty()) return std::nullopt;
  const std::vector<std::string_view> p = splitFields(record);
  const std::size_t n = p.size();
  if (n < 6) return std::nullopt;

  // Pieces are numbered from 1 as in the format's description.
  auto piece = [&](std::size_t i) { return p[i - 1]; };
  std::optional<int32_t> transpose, tempo, repeats;
  std::optional<std::string> compStyle;
  std::string_view music;
  std::size_t repeatsPiece = 0;  // none in the last layout
  if (n == 7) {
    music = piece(5);
    tempo = fieldInt(piece(6));
    repeatsPiece = 7;
  } else if (n == 8 && holdsMarker(piece(5))) {
    music = piece(5);
    compStyle = optionalText(piece(6));
    tempo = fieldInt(piece(7));
    repeatsPiece = 8;
  } else if (n == 8 && holdsMarker(piece(6))) {
    transpose = fieldInt(piece(5));
    music = piece(6);
    tempo = fieldInt(piece(7));
    repeatsPiece = 8;
  } else if (n >= 9) {
    transpose = fieldInt(piece(5));
    music = piece(6);
    compStyle = optionalText(piece(7));
    tempo = fieldInt(piece(8));
    repeatsPiece = 9;
  } else {
    music = n >= 7 ? piece(7) : piece(6);
  }
  if (repeatsPiece > 0) repeats = fieldInt(piece(repeatsPiece));
  if (!tempo && n >= 8) {
    // A later piece may hold the tempo, but never the repeat count.
    for (std::size_t i = 8; i <= n; ++i) {
      if (i == repeatsPiece) continue;
      auto v = jsParseInt(piece(i));
      if (v && *v >= 41 && *v <= 299) {
        tempo = v;
        break;
      }
    }
  }
  return chartFromFields(piece(1), std::string(piece(2)), std::string(piece(3)), piece(4),
                         transpose, music, compStyle, tempo, repeats, linkOf(record));
}

IRealChart IReal::chartFromFields(std::string_view title,
                                  const std::optional<std::string>& composer,
                                  const std::optional<std::string>& style, std::string_view key,
                                  std::optional<int32_t> transpose, std::string_view music,
                                  const std::optional<std::string>& compStyle,
                                  std::optional<int32_t> tempo, std::optional<int32_t> repeats,
                                  std::string url) {
  std::vector<IRealCell> cells = parseCells(music);
  TimeSignature meter = TimeSignature::DEFAULT;
  [&] {
    for (const IRealCell& cell : cells) {
      for (const std::string& a : cell.annots()) {
        if (auto ts = decodeTimeSig(a)) {
          meter = *ts;
          return;
        }
      }
    }
  }();
  std::string keyText = text::sanitize(key);
  const bool minor = !keyText.empty() && keyText.back() == '-';
  if (minor) keyText.pop_back();
  std::optional<std::string> composerName;
  if (isGiven(composer)) composerName = swapComposerName(text::sanitize(*composer));
  std::optional<std::string> styleName;
  if (isGiven(style)) styleName = text::sanitize(*style);
  std::optional<std::string> comp;
  if (compStyle && *compStyle != kPlaceholder) comp = text::sanitize(*compStyle);

  ChartMeta meta{
      title.empty() ? std::string("Untitled") : text::sanitize(title),
      std::move(composerName),
      std::move(styleName),
      normalizeNote(keyText).value_or("C"),
      minor,
      meter,
      tempo,
      transpose,
      std::move(comp),
      repeats,
  };
  return IRealChart{std::move(meta), std::move(cells), std::move(url)};
}

std::string IReal::swapComposerName(std::string_view name) {
  const std::string_view t = text::trim(name);
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  while (pos < t.size()) {
    while (pos < t.size() && text::isAsciiSpace(t[pos])) ++pos;
    std::size_t end = pos;
    while (end < t.size() && !text::isAsciiSpace(t[end])) ++end;
    if (end > pos) words.push_back(t.substr(pos, end - pos));
    pos = end;
  }
  if (words.size() != 2) return std::string(name);
  std::string out(words[1]);
  out.push_back(' ');
  out.append(words[0]);
  return out;
}

std::optional<int32_t> IReal::jsParseInt(std::string_view s) {
  std::size_t pos = 0;
  while (pos < s.size() && text::isAsciiSpace(s[pos])) ++pos;
  bool negative = false;
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
    negative = s[pos] == '-';
    ++pos;
  }
  if (pos >= s.size() || !text::isAsciiDigit(s[pos])) return std::nullopt;
  int64_t value = 0;
  for (; pos < s.size() && text::isAsciiDigit(s[pos]); ++pos) {
    value = value * 10 + (s[pos] - '0');
    if (value > int64_t{1} << 32) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

}  // namespace pindrake::core
