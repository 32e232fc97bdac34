#include "core/chart/ireal_export.h"

#include "core/chart/ireal.h"
#include "core/chart/text.h"
#include "core/chart/uri_codec.h"

namespace pindrake::core {
namespace {

// Looks at the first character alone, since closing barlines are written after the chord by
// musicString. A "(" goes out as "|", so "(]" gives "|" here and "]" later.
std::string_view openingToken(std::string_view bars) {
  if (bars.empty()) return {};
  switch (bars[0]) {
    case '{': return "{";
    case '[': return "[";
    case '(': return "|";
    default: return {};
  }
}

// Joins tokens with commas. The flag first_ is kept apart from out_ because an empty first token
// leaves out_ empty and must still be followed by a comma.
class TokenJoiner {
 public:
  void add(std::string_view token) {
    if (!first_) out_.push_back(',');
    first_ = false;
    out_.append(token);
  }
  // Puts a comma outside a space at either end, so that a blank cell is never the bare edge of the
  // text: a lone " " becomes ", ,". The text is moved out, so call this once, last.
  std::string finish() {
    if (!out_.empty() && out_.front() == ' ') out_.insert(out_.begin(), ',');
    if (!out_.empty() && out_.back() == ' ') out_.push_back(',');
    return std::move(out_);
  }

 private:
  std::string out_;
  bool first_ = true;
};

// One "Y" for each unit of space; zero or a negative count writes nothing.
void addSpacers(TokenJoiner& joiner, int32_t count) {
  for (int32_t i = 0; i < count; ++i) joiner.add("Y");
}

std::string intText(std::optional<int32_t> v, std::string_view absent) {
  return v ? std::to_string(*v) : std::string(absent);
}

bool holdsLineBreak(std::string_view s) {
  // The loop has no increment because decodeNext moves pos past each character it reads. Whole
  // characters are tested, so a line terminator of several bytes is found too.
  for (std::size_t pos = 0; pos < s.size();) {
    if (text::isLineTerminator(text::decodeNext(s, pos, true))) return true;
  }
  return false;
}

// The reader splits a link's fields at "=", after it has decoded the link, so the
// music text cannot hold one (the free-text fields write a stand-in); a comment
// ends at the first ">" and at a line end.
void checkWritable(const ChartMeta& meta, const std::vector<IRealCell>& cells) {
  if (!IReal::normalizeNote(meta.key)) {
    throw ChartNotWritable("The key \"" + meta.key + "\" is no note name.");
  }
  // Cells are checked in order and the first fault throws. Messages count cells from 1, so index 0
  // is "cell 1".
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const IRealCell& cell = cells[i];
    const std::string where = "cell " + std::to_string(i + 1);
    for (const std::string& comment : cell.comments()) {
      if (comment.find('>') != std::string::npos) {
        throw ChartNotWritable("The comment of " + where + " cannot hold \">\": it ends a comment.");
      }
      if (holdsLineBreak(comment)) {
        throw ChartNotWritable("The comment of " + where + " cannot hold a line break.");
      }
    }
    bool equals = cell.chord() && cell.chord()->find('=') != std::string::npos;
    for (const auto* texts : {&cell.annots(), &cell.comments()}) {
      for (const std::string& t : *texts) equals = equals || t.find('=') != std::string::npos;
    }
    if (equals) {
      throw ChartNotWritable("The text of " + where +
                             " cannot hold \"=\": an iReal link separates its fields with it.");
    }
  }
}

// An absent value is not equal to "-", so this is true only for a field that holds the dash
// itself.
bool isPlaceholder(const std::optional<std::string>& v) { return v == "-"; }

std::optional<int32_t> zeroAsNone(std::optional<int32_t> v) {
  return v == 0 ? std::nullopt : v;
}

// Keeps absent and empty apart: none stays none, and "" stays "".
std::optional<std::string> optionalFieldText(const std::optional<std::string>& v) {
  return v ? std::optional(IRealExport::fieldText(*v)) : std::nullopt;
}

// The chart a link written from `meta` and `cells` must read back to.
ChartMeta writtenMeta(const ChartMeta& meta, const std::vector<IRealCell>& cells) {
  ChartMeta m = meta;
  m.title = IRealExport::fieldText(m.title);
  m.composer = optionalFieldText(m.composer);
  m.style = optionalFieldText(m.style);
  m.compStyle = optionalFieldText(m.compStyle);
  if (m.title.empty()) m.title = "Untitled";
  if (!m.composer || m.composer->empty()) {
    m.composer = "Unknown";
  } else if (isPlaceholder(m.composer)) {
    m.composer.reset();
  } else {
    // The writer swaps the name once and the reader swaps it again, so the expected name is the
    // one swapped twice.
    m.composer = IReal::swapComposerName(IReal::swapComposerName(*m.composer));
  }
  if (!m.style || m.style->empty()) {
    m.style = "Medium Swing";
  } else if (isPlaceholder(m.style)) {
    m.style.reset();
  }
  if (m.compStyle && (m.compStyle->empty() || isPlaceholder(m.compStyle))) m.compStyle.reset();
  m.tempo = zeroAsNone(m.tempo);
  m.transpose = zeroAsNone(m.transpose);
  m.repeats = zeroAsNone(m.repeats);
  // The link has no meter field, so the value in `meta` is dropped. The first annotation that
  // decodes as a time signature wins: marks "*A", "T34", "T44" give 3/4, and no mark gives the
  // default.
  m.timeSignature = TimeSignature::DEFAULT;
  for (const IRealCell& cell : cells) {
    for (const std::string& a : cell.annots()) {
      if (auto ts = IReal::decodeTimeSig(a)) {
        m.timeSignature = *ts;
        return m;
      }
    }
  }
  return m;
}

// The name of the first field in which `back` differs from `want`, or none.
std::optional<std::string_view> firstDifference(const ChartMeta& want, const ChartMeta& back) {
  // The key and the minor flag travel in one link field ("F-"), so a difference in either is
  // reported as "key".
  if (back.title != want.title) return "title";
  if (back.composer != want.composer) return "composer";
  if (back.style != want.style) return "style";
  if (back.key != want.key || back.minor != want.minor) return "key";
  if (back.timeSignature != want.timeSignature) return "time signature";
  if (back.tempo != want.tempo) return "tempo";
  if (back.transpose != want.transpose) return "transposition";
  if (back.compStyle != want.compStyle) return "comp style";
  if (back.repeats != want.repeats) return "repeat count";
  return std::nullopt;
}

}  // namespace

// Works byte by byte, which UTF-8 allows because the byte of "=" never occurs inside a longer
// sequence. Each sign grows from one byte to three, so "a===b" goes from 5 bytes to 11 and may
// outgrow the reserved size.
std::string IRealExport::fieldText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '=') {
      out.append(EQUALS_STAND_IN);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Writes each cell as opening and spacers, annotations, comments, chord, then closing barlines. A
// ")" is never written: the cells "C" with ")" and "D7" with "(" give "C,|,D7", and the reader
// puts the ")" back when it meets the "|".
std::string IRealExport::musicString(std::span<const IRealCell> cells) {
  TokenJoiner joiner;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const IRealCell& cell = cells[i];
    const std::string_view opening = openingToken(cell.bars());
    // The reader closes the previous cell only when an opening comes before any "Y".
    if (i > 0 && !cells[i - 1].bars().empty() && cells[i - 1].bars().back() == ')') {
      if (!opening.empty()) joiner.add(opening);
      addSpacers(joiner, cell.spacer());
    } else {
      addSpacers(joiner, cell.spacer());
      if (!opening.empty()) joiner.add(opening);
    }
    for (const std::string& a : cell.annots()) joiner.add(a);
    for (const std::string& c : cell.comments()) joiner.add("<" + c + ">");
    // A cell without a chord still writes a space, as otherwise it would leave no token of its own
    // and the cells after it would move up.
    joiner.add(cell.chord() ? std::string_view(*cell.chord()) : std::string_view(" "));
    for (char c : cell.bars()) {
      if (c == ']' || c == '}' || c == 'Z') joiner.add(std::string_view(&c, 1));
    }
  }
  return joiner.finish();
}

std::string IRealExport::url(const ChartMeta& meta, const std::vector<IRealCell>& cells) {
  // Comes before any text is built, so a refused chart yields no partial link.
  checkWritable(meta, cells);
  const bool hasComposer = meta.composer && !meta.composer->empty();
  const bool hasStyle = meta.style && !meta.style->empty();
  std::string music(IReal::MUSIC_PREFIX);
  // The marker stays outside the scramble, since the reader has to find it before it can undo the
  // rest. Percent encoding comes later, over both.
  music.append(IReal::scrambleChunks(musicString(cells)));

  const auto field = [](std::string_view text) { return UriCodec::encode(fieldText(text)); };
  std::string out = "irealb://";
  out.append(field(meta.title.empty() ? "Untitled" : meta.title)).push_back('=');
  out.append(field(IReal::swapComposerName(hasComposer ? *meta.composer : "Unknown"))).push_back('=');
  out.push_back('=');
  // The field before this one is empty, so an empty style would put "===" into the record, which
  // is the separator between songs. The default rules that out.
  out.append(field(hasStyle ? *meta.style : "Medium Swing")).push_back('=');
  out.append(UriCodec::encode(meta.key));
  if (meta.minor) out.push_back('-');
  out.push_back('=');
  // An absent transposition is written as nothing but 0 as "0", while tempo and repeats write "0"
  // for both. The two forms read back alike, yet the links differ.
  out.append(intText(meta.transpose, "")).push_back('=');
  out.append(UriCodec::encode(music)).push_back('=');
  if (meta.compStyle) out.append(field(*meta.compStyle));
  out.push_back('=');
  out.append(meta.tempo && *meta.tempo != 0 ? std::to_string(*meta.tempo) : "0").push_back('=');
  out.append(intText(meta.repeats, "0"));
  return out;
}

// Further charts in the link are dropped; a link written by url holds one song.
IRealChart IRealExport::readBack(std::string_view link) {
  std::vector<IRealChart> charts = IReal::parsePlaylist(link);
  if (charts.empty()) throw ReadBackFailed();
  return std::move(charts.front());
}

IRealChart IRealExport::save(const ChartMeta& meta, const std::vector<IRealCell>& cells) {
  IRealChart back = readBack(url(meta, cells));
  // Metadata is compared before the cells, so when both differ the message names the field.
  if (auto field = firstDifference(writtenMeta(meta, cells), back.meta)) {
    throw ChartNotWritable("The " + std::string(*field) + " does not read back as it was written.");
  }
  if (back.cells != cells) {
    // Finds the first cell that differs. When one list is the start of the other, i stops at the
    // shorter length: 2 cells that read back as 3 are reported as cell 3.
    std::size_t i = 0;
    while (i < cells.size() && i < back.cells.size() && cells[i] == back.cells[i]) ++i;
    throw ChartNotWritable("Cell " + std::to_string(i + 1) +
                           " does not read back as it was written.");
  }
  return back;
}

std::optional<IRealChart> IRealSongEntry::toChart() const {
  if (text::trim(music).empty()) return std::nullopt;
  // A link splits its fields at "=": the free-text fields take the stand-in, and a key
  // or music holding one (which no stand-in would read back as) gives no chart.
  const auto holdsEquals = [](std::string_view v) { return v.find('=') != std::string_view::npos; };
  if (holdsEquals(key) || holdsEquals(music)) return std::nullopt;
  const std::string linkTitle = IRealExport::fieldText(title);
  const std::optional<std::string> linkComposer = optionalFieldText(composer);
  const std::optional<std::string> linkStyle = optionalFieldText(style);
  const std::optional<std::string> linkCompStyle = optionalFieldText(compStyle);
  auto orDash = [](const std::optional<std::string>& v) {
    return v && !v->empty() ? *v : std::string("-");
  };
  auto number = [](std::optional<int32_t> v) { return std::to_string(v.value_or(0)); };
  // Nine pieces: title, composer, style, key, transposition, music, comp style, tempo, repeats.
  // There is no empty third piece as in url, and the music goes in unscrambled. Absent texts are
  // "-" and absent numbers "0", so each later piece keeps its place.
  std::string joined = linkTitle;
  for (const std::string& field : {orDash(linkComposer), orDash(linkStyle), key, number(transpose),
                                   music, orDash(linkCompStyle), number(tempo), number(repeats)}) {
    joined.push_back('=');
    joined.append(field);
  }
  try {
    // The chart gets the absent fields as absent, not as "-". The joined text is encoded as a
    // whole, which escapes its "=" signs too.
    IRealChart chart = IReal::chartFromFields(linkTitle, linkComposer, linkStyle, key, transpose,
                                              music, linkCompStyle, tempo, repeats,
                                              "irealb://" + UriCodec::encode(joined));
    if (chart.cells.empty()) return std::nullopt;
    return chart;
  } catch (const std::exception&) {
    // An entry that cannot be turned into a chart counts as one without a chart, so the caller
    // sees none instead of an exception.
    return std::nullopt;
  }
}

}  // namespace pindrake::core
