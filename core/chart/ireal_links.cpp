// Reading links and song records: the link finder, playlists, record layouts and
// the fields of a chart.
#include <algorithm>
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
std::vector<std::string_view> splitLinks(std::string_view trimmed) {
  std::vector<std::string_view> links;
  std::size_t start = 0;
  // Both schemes begin with "i".
  for (std::size_t i = trimmed.find('i', 1); i != std::string_view::npos;
       i = trimmed.find('i', i + 1)) {
    if (text::isAsciiSpace(trimmed[i - 1]) && startsWithScheme(trimmed.substr(i))) {
      links.push_back(text::trim(trimmed.substr(start, i - start)));
      start = i;
    }
  }
  links.push_back(text::trim(trimmed.substr(start)));
  return links;
}

// Group `group` of every match of `pattern` in `text`, "&amp;" turned into "&", each
// distinct link once, in the order first found.
std::vector<std::string> everyMatch(std::string_view text, const Regex& pattern,
                                    std::size_t group) {
  std::vector<std::string> links;
  std::size_t from = 0;
  while (auto m = pattern.search(text, from)) {
    std::string link = unescapeAmpersands(m->group(group));
    if (std::find(links.begin(), links.end(), link) == links.end()) links.push_back(std::move(link));
    from = m->end();
  }
  return links;
}

}  // namespace

std::vector<std::string> IReal::links(std::string_view text) {
  const std::string_view trimmed = text::trim(text);
  if (startsWithScheme(trimmed)) {
    const std::vector<std::string_view> views = splitLinks(trimmed);
    return {views.begin(), views.end()};
  }
  // A page may hold one link per song (a set list, a forum post): every href that
  // holds a link, else every bare link, in order; a link met again is read once.
  std::vector<std::string> links = everyMatch(text, hrefPattern(), 2);
  if (links.empty()) links = everyMatch(text, bareLinkPattern(), 0);
  return links;
}

namespace {

// The record split at every run of "=", empty pieces dropped, into `pieces`.
void splitFields(std::string_view record, std::vector<std::string_view>& pieces) {
  pieces.clear();
  std::size_t pos = 0;
  while (pos < record.size()) {
    const std::size_t end = record.find('=', pos);
    const std::size_t stop = end == std::string_view::npos ? record.size() : end;
    if (stop > pos) pieces.push_back(record.substr(pos, stop - pos));
    pos = stop + 1;
  }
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

// What a link holds in place of an absent composer, style or comp style, so that
// the fields after it keep their places.
constexpr std::string_view kPlaceholder = "-";

bool isGiven(std::optional<std::string_view> field) {
  return field && !field->empty() && *field != kPlaceholder;
}

std::optional<std::string_view> viewOf(const std::optional<std::string>& field) {
  if (!field) return std::nullopt;
  return std::string_view(*field);
}

// The meter of the first time-signature mark, else 4/4.
TimeSignature firstMeter(const std::vector<IRealCell>& cells) {
  for (const IRealCell& cell : cells) {
    if (!cell.hasMarks()) continue;  // most cells: read without their extras
    for (const std::string& a : cell.annots()) {
      if (auto ts = IReal::decodeTimeSig(a)) return *ts;
    }
  }
  return TimeSignature::DEFAULT;
}

// The fields of a chart read from the text pieces of a record, as chartFromFields
// says.
struct SongFields {
  std::string_view title;
  std::optional<std::string_view> composer;
  std::optional<std::string_view> style;
  std::string_view key;
  std::optional<int32_t> transpose;
  std::string_view music;
  std::optional<std::string_view> compStyle;
  std::optional<int32_t> tempo;
  std::optional<int32_t> repeats;
};

IRealChart chartOf(const SongFields& f, std::string url) {
  std::vector<IRealCell> cells = IReal::parseCells(f.music);
  const TimeSignature meter = firstMeter(cells);
  std::string keyText = text::sanitize(f.key);
  const bool minor = !keyText.empty() && keyText.back() == '-';
  if (minor) keyText.pop_back();
  std::optional<std::string> composerName;
  if (isGiven(f.composer)) composerName = IReal::swapComposerName(text::sanitize(*f.composer));
  std::optional<std::string> styleName;
  if (isGiven(f.style)) styleName = text::sanitize(*f.style);
  std::optional<std::string> comp;
  if (f.compStyle && *f.compStyle != kPlaceholder) comp = text::sanitize(*f.compStyle);

  ChartMeta meta{
      f.title.empty() ? std::string("Untitled") : text::sanitize(f.title),
      std::move(composerName),
      std::move(styleName),
      IReal::normalizeNote(keyText).value_or("C"),
      minor,
      meter,
      f.tempo,
      f.transpose,
      std::move(comp),
      f.repeats,
  };
  return IRealChart{std::move(meta), std::move(cells), std::move(url)};
}

// The chart of one song record, with `p` as room for its pieces.
std::optional<IRealChart> readSong(std::string_view record, std::vector<std::string_view>& p) {
  if (record.empty()) return std::nullopt;
  splitFields(record, p);
  const std::size_t n = p.size();
  if (n < 6) return std::nullopt;

  // Pieces are numbered from 1 as in the format's description.
  auto piece = [&](std::size_t i) { return p[i - 1]; };
  SongFields f{piece(1), piece(2), piece(3), piece(4), {}, {}, {}, {}, {}};
  std::size_t repeatsPiece = 0;  // none in the last layout
  if (n == 7) {
    f.music = piece(5);
    f.tempo = fieldInt(piece(6));
    repeatsPiece = 7;
  } else if (n == 8 && holdsMarker(piece(5))) {
    f.music = piece(5);
    f.compStyle = piece(6);
    f.tempo = fieldInt(piece(7));
    repeatsPiece = 8;
  } else if (n == 8 && holdsMarker(piece(6))) {
    f.transpose = fieldInt(piece(5));
    f.music = piece(6);
    f.tempo = fieldInt(piece(7));
    repeatsPiece = 8;
  } else if (n >= 9) {
    f.transpose = fieldInt(piece(5));
    f.music = piece(6);
    f.compStyle = piece(7);
    f.tempo = fieldInt(piece(8));
    repeatsPiece = 9;
  } else {
    f.music = n >= 7 ? piece(7) : piece(6);
  }
  if (repeatsPiece > 0) f.repeats = fieldInt(piece(repeatsPiece));
  if (!f.tempo && n >= 8) {
    // A later piece may hold the tempo, but never the repeat count.
    for (std::size_t i = 8; i <= n; ++i) {
      if (i == repeatsPiece) continue;
      auto v = IReal::jsParseInt(piece(i));
      if (v && *v >= 41 && *v <= 299) {
        f.tempo = v;
        break;
      }
    }
  }
  return chartOf(f, linkOf(record));
}

// A well-formed link without its scheme, percent-decoded.
std::string decodedWellFormed(std::string_view link) {
  return UriCodec::decode(dropScheme(text::trim(link)));
}

// The link without its scheme, percent-decoded.
std::string decodedLink(std::string_view link) {
  if (text::isValidUtf8(link)) return decodedWellFormed(link);
  return decodedWellFormed(text::sanitize(link));
}

// The song records of a decoded link, the playlist name dropped.
std::vector<std::string_view> recordsOf(std::string_view decoded) {
  std::vector<std::string_view> songs;
  std::string_view rest = decoded;
  while (true) {
    const std::size_t sep = rest.find("===");
    if (sep == std::string_view::npos) {
      songs.push_back(rest);
      break;
    }
    songs.push_back(rest.substr(0, sep));
    rest = rest.substr(sep + 3);
  }
  if (songs.size() > 1) songs.pop_back();  // the playlist name
  return songs;
}

// The readable songs of a decoded link, appended to `charts`.
void appendSongs(std::string_view decoded, std::vector<IRealChart>& charts) {
  const std::vector<std::string_view> songs = recordsOf(decoded);
  const internal::CellTokenScope sharedTokens;
  const std::size_t wanted = charts.size() + songs.size();
  if (charts.capacity() < wanted) charts.reserve(std::max(wanted, 2 * charts.capacity()));
  std::vector<std::string_view> pieces;
  for (std::string_view song : songs) {
    if (auto chart = readSong(song, pieces)) charts.push_back(std::move(*chart));
  }
}

// The readable songs of a link, appended to `charts`.
void appendPlaylist(std::string_view link, std::vector<IRealChart>& charts) {
  appendSongs(decodedLink(link), charts);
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
  // The links of a well-formed text are well-formed: they begin and end at ASCII
  // characters.
  const std::string_view trimmed = text::trim(input);
  if (startsWithScheme(trimmed)) {
    for (std::string_view link : splitLinks(trimmed)) appendSongs(decodedWellFormed(link), charts);
  } else {
    for (const std::string& link : links(input)) appendSongs(decodedWellFormed(link), charts);
  }
  if (charts.empty()) throw ChartNotFound();
  return charts;
}

std::vector<std::string> IReal::playlistRecords(std::string_view link) {
  const std::string decoded = decodedLink(link);
  const std::vector<std::string_view> songs = recordsOf(decoded);
  return {songs.begin(), songs.end()};
}

std::vector<IRealChart> IReal::parsePlaylist(std::string_view link) {
  std::vector<IRealChart> charts;
  appendPlaylist(link, charts);
  return charts;
}

std::optional<IRealChart> IReal::parseSong(std::string_view record) {
  std::vector<std::string_view> pieces;
  return readSong(record, pieces);
}

IRealChart IReal::chartFromFields(std::string_view title,
                                  const std::optional<std::string>& composer,
                                  const std::optional<std::string>& style, std::string_view key,
                                  std::optional<int32_t> transpose, std::string_view music,
                                  const std::optional<std::string>& compStyle,
                                  std::optional<int32_t> tempo, std::optional<int32_t> repeats,
                                  std::string url) {
  return chartOf(SongFields{title, viewOf(composer), viewOf(style), key, transpose, music,
                            viewOf(compStyle), tempo, repeats},
                 std::move(url));
}

std::string IReal::swapComposerName(std::string_view name) {
  const std::string_view t = text::trim(name);
  std::string_view words[2];
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos < t.size()) {
    while (pos < t.size() && text::isAsciiSpace(t[pos])) ++pos;
    std::size_t end = pos;
    while (end < t.size() && !text::isAsciiSpace(t[end])) ++end;
    if (end > pos) {
      if (count == 2) return std::string(name);
      words[count++] = t.substr(pos, end - pos);
    }
    pos = end;
  }
  if (count != 2) return std::string(name);
  std::string out;
  out.reserve(words[0].size() + words[1].size() + 1);
  out.append(words[1]);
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
