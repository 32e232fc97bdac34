// The reader's and form expansion's fast paths against straightforward versions of
// the same steps (the ones they replaced), on the corpus and on random texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/chart/bar_grouping.h"
#include "core/chart/internal/cell_facts.h"
#include "core/chart/internal/music_tokens.h"
#include "core/chart/internal/utf8.h"
#include "core/chart/ireal.h"
#include "core/chart/ireal_export.h"
#include "core/chart/jump_marks.h"
#include "core/chart/regex.h"
#include "core/chart/text.h"
#include "core/chart/uri_codec.h"
#include "testing/corpus.h"

namespace pindrake::core {
namespace {

// Small deterministic generator.
class Draws {
 public:
  // A xorshift step: it can be undone, so a state other than zero never turns into zero. The
  // sequence is the same for each new Draws, so a text that fails a test comes up again on the
  // next run.
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Gives 0 to n - 1; n must not be zero, as the remainder would then be undefined.
  std::size_t below(std::size_t n) { return next() % n; }

 private:
  // Must not be zero: shifts and exclusive ors of zero give zero again, and the same piece would
  // be drawn for ever.
  uint32_t state_ = 2463534242u;
};

// Random texts over `pieces`.
std::string randomText(Draws& d, const std::vector<std::string>& pieces, std::size_t maxPieces) {
  std::string out;
  // The limit counts pieces, not bytes; the + 1 lets both the empty text and one of maxPieces
  // pieces come up.
  const std::size_t n = d.below(maxPieces + 1);
  for (std::size_t i = 0; i < n; ++i) out += pieces[d.below(pieces.size())];
  return out;
}

// `text` with a few characters changed, inserted or removed.
std::string mutate(Draws& d, std::string text, const std::vector<std::string>& pieces) {
  const std::size_t edits = 1 + d.below(6);
  for (std::size_t k = 0; k < edits; ++k) {
    // A byte position, not a character position, so an edit can split a multi-byte character and
    // leave malformed UTF-8 for the readers to agree on. An empty text takes position 0 and can
    // then only be inserted into.
    const std::size_t at = text.empty() ? 0 : d.below(text.size());
    switch (d.below(3)) {
      case 0: text.insert(at, pieces[d.below(pieces.size())]); break;
      // Takes out one to four bytes; erase stops at the end of the text, so a count that reaches
      // past it does no harm.
      case 1: if (!text.empty()) text.erase(at, 1 + d.below(4)); break;
      // Only the first byte of the piece is written, so "é" puts in a lead byte without its
      // continuation.
      default: if (!text.empty()) text[at] = pieces[d.below(pieces.size())][0]; break;
    }
  }
  return text;
}

// ---- Percent decoding, as first written: runs of escapes repaired as a copy.

int referenceHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Repairs the bytes of `out` from `start` on, which all come from one run of escapes. A run of
// ASCII bytes needs no repair. Surrogate halves are let through the decoder here, and the text is
// only replaced when writing the decoded characters again gives other bytes.
void referenceFinishRun(std::string& out, std::size_t start, bool nonAscii) {
  if (!nonAscii) return;
  const std::string run = out.substr(start);
  std::string repaired;
  std::size_t pos = 0;
  while (pos < run.size()) text::appendUtf8(repaired, text::decodeNext(run, pos, true));
  if (repaired != run) out.replace(start, std::string::npos, repaired);
}

std::string referenceDecode(std::string_view in) {
  std::string out;
  // npos means that no run of escapes is open; otherwise this is where the run's first decoded
  // byte stands in `out`.
  std::size_t runStart = std::string::npos;
  bool nonAscii = false;
  std::size_t i = 0;
  while (i < in.size()) {
    // Both digits must lie inside the text: a "%4" at the very end fails this test and is copied
    // as it stands. So is the percent sign of "%G1", whose first digit comes back as -1.
    if (in[i] == '%' && i + 2 < in.size()) {
      const int hi = referenceHex(in[i + 1]);
      const int lo = referenceHex(in[i + 2]);
      if (hi >= 0 && lo >= 0) {
        if (runStart == std::string::npos) runStart = out.size();
        // A high digit of 8 or more means a byte of 0x80 or above. In "%C3%A9" the first digit is
        // 12, so the run is marked and the two bytes are later decoded together as "é".
        nonAscii = nonAscii || hi >= 8;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 3;
        continue;
      }
    }
    // A literal byte ends the run, which has to be repaired before that byte is added. Otherwise
    // the repair would read literal bytes as part of an escaped character; as it is, raw bytes of
    // the input are copied without any repair.
    if (runStart != std::string::npos) {
      referenceFinishRun(out, runStart, nonAscii);
      runStart = std::string::npos;
      nonAscii = false;
    }
    out.push_back(in[i++]);
  }
  // A run that reaches the end of the text meets no literal byte to close it.
  if (runStart != std::string::npos) referenceFinishRun(out, runStart, nonAscii);
  return out;
}

std::string referenceEncode(std::string_view in) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // With the letters and digits, these are the characters JavaScript's encodeURIComponent leaves
  // as they are.
  const std::string_view unreserved = "-_.!~*'()";
  std::string out;
  for (char ch : in) {
    // The unsigned value matters for the table: where char is signed, a byte such as 0xC3 would be
    // negative and its shift would index before kHex. As 195 it gives 12 and 3, written "%C3".
    const auto b = static_cast<unsigned char>(ch);
    const bool keep = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                      unreserved.find(ch) != std::string_view::npos;
    if (keep) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 0xF]);
    }
  }
  return out;
}

// Many pieces are only parts, so that neighbours form the cases: "%C3" and "%A9" make one
// character, "%ED", "%A0" and "%B0" a surrogate half, and "%4" followed by "a" a whole escape.
const std::vector<std::string> kEscapePieces = {
    "%", "%4", "%41", "%C3", "%A9", "%c3%a9", "%E2", "%80", "%93", "%ED", "%A0", "%B0", "%F0",
    "%9F", "%FF", "%EF%BF%BD", "%G1", "%%", "a", "+", " ", "=", "é", "\xFF", "%0A", "%7E"};

TEST(FastPaths, PercentDecodingAgreesWithTheCopyingVersion) {
  Draws d;
  for (int i = 0; i < 20000; ++i) {
    const std::string s = randomText(d, kEscapePieces, 14);
    ASSERT_EQ(UriCodec::decode(s), referenceDecode(s)) << "text: " << s;
  }
}

TEST(FastPaths, PercentEncodingAgreesWithTheByteByByteVersion) {
  Draws d;
  for (int i = 0; i < 5000; ++i) {
    std::string s;
    // Every tenth text is about a kilobyte long: some are encoded on the stack, some
    // are too long for it.
    const std::size_t n = i % 10 == 0 ? 950 + d.below(150) : d.below(40);
    // All 256 byte values can come up, zero and malformed UTF-8 included. The length is 950 to
    // 1099 for the long texts and 0 to 39 for the others.
    for (std::size_t k = 0; k < n; ++k) s.push_back(static_cast<char>(d.below(256)));
    ASSERT_EQ(UriCodec::encode(s), referenceEncode(s)) << "length " << n;
  }
}

// ---- UTF-8 checks, as first written: one byte at a time.

bool referenceWellFormed(std::string_view s, bool allowSurrogates) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    if (static_cast<unsigned char>(s[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t start = pos;
    const char32_t c = text::decodeNext(s, pos, allowSurrogates);
    // The decoder answers REPLACEMENT for malformed bytes, but also for a U+FFFD that is really
    // written in the text. The two are told apart by the bytes consumed: only the three bytes EF
    // BF BD count as well formed.
    if (c == text::REPLACEMENT && !(pos - start == 3 && s.compare(start, 3, "\xEF\xBF\xBD") == 0)) {
      return false;
    }
  }
  return true;
}

TEST(FastPaths, Utf8ChecksAgreeWithTheByteByByteVersion) {
  // ED A0 80 and ED B0 80 are surrogate halves, on which the two checks below differ; E0 80 80 and
  // C0 AF are overlong forms. The eight letters make ASCII stretches long enough to be skipped in
  // larger steps.
  const std::vector<std::string> pieces = {"abcdefgh", "a", "é", "\xED\xA0\x80", "\xED\xB0\x80",
                                           "\xEF\xBF\xBD", "\xC3", "\xFF", "\xF0\x9F\x8E\xB5",
                                           "\xE0\x80\x80", "\xC0\xAF", " "};
  Draws d;
  for (int i = 0; i < 20000; ++i) {
    const std::string s = randomText(d, pieces, 10);
    ASSERT_EQ(text::isValidUtf8(s), referenceWellFormed(s, false)) << "text: " << s;
    ASSERT_EQ(internal::isGeneralizedUtf8(s), referenceWellFormed(s, true)) << "text: " << s;
    std::size_t ascii = 0;
    while (ascii < s.size() && static_cast<unsigned char>(s[ascii]) < 0x80) ++ascii;
    // The expected answer is the index of the first byte that is not ASCII, or the text's size
    // when there is none.
    ASSERT_EQ(internal::skipAscii(s, 0), ascii);
    ASSERT_EQ(text::isAscii(s), ascii == s.size());
  }
}

// ---- Comment normalising, written with its patterns.

std::string referenceNormComment(std::string_view comment) {
  static const Regex punctuation("[.,!]");
  static const Regex spaces(R"(\s+)");
  // Punctuation goes before the spaces are joined: "a . b" becomes "a  b" and then "a b", where
  // the other order would leave two spaces. " D.C.  al Fine!" ends as "dc al fine".
  std::string s = punctuation.replaceAll(text::toLower(comment), "");
  s = spaces.replaceAll(s, " ");
  return std::string(text::trim(s));
}

TEST(FastPaths, CommentNormalisingAgreesWithItsPatterns) {
  const std::vector<std::string> pieces = {"D", "d", ".", ",", "!", " ", "  ", "\t", "\n", "\v",
                                           "\r\n", "C", "S", "al", "Coda", "Fine", "\u00A0",
                                           "\u2028", "É", "3x", "X", "\xFF", "\u00C9t\u00E9"};
  Draws d;
  for (int i = 0; i < 20000; ++i) {
    const std::string s = randomText(d, pieces, 10);
    ASSERT_EQ(normComment(s), referenceNormComment(s)) << "text: " << s;
  }
}

// Drops a star with its digits and the space after them, so "*12 Fine" gives "Fine". Without a
// digit after the star, or when the pattern does not match, the whole comment is kept, trimmed.
std::string referenceStripCommentOffset(std::string_view c) {
  static const Regex offset(R"(^\*(\d+)\s*(.*)$)");
  if (c.size() >= 2 && c[0] == '*' && text::isAsciiDigit(c[1])) {
    if (auto m = offset.search(c)) return std::string(text::trim(m->group(2)));
  }
  return std::string(text::trim(c));
}

TEST(FastPaths, CommentOffsetsAgreeWithTheirPattern) {
  const std::vector<std::string> pieces = {"*", "*1", "*12", "1", "0", " ", "\t", "\n", "\r\n",
                                           "\v", "\f", "Fine", "D.C.", "x", "\u0085", "\u2028",
                                           "\u00A0", "é", "\xFF", "3x"};
  Draws d;
  for (int i = 0; i < 20000; ++i) {
    // Half of the texts get a star put in front, since few random ones would otherwise reach the
    // pattern.
    const std::string s = (d.below(2) ? "*" : "") + randomText(d, pieces, 8);
    ASSERT_EQ(stripCommentOffset(s), referenceStripCommentOffset(s)) << "comment: " << s;
  }
}

// ---- Reading a plain music string, as first written: each substitution builds a
// new text, the token patterns are tried one after the other, and the cell list
// grows as the cells come.

void referenceReplaceAll(std::string& s, std::string_view from, std::string_view to) {
  // One pass from left to right that never searches what it has put in: with "ZL" to "LZ", "ZZL"
  // becomes "ZLZ" and the new "ZL" stays. `from` must not be empty, or the search would find the
  // same place for ever.
  std::string out;
  std::size_t copied = 0;
  for (std::size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, copied)) {
    out.append(s, copied, pos - copied);
    out.append(to);
    copied = pos + from.size();
  }
  out.append(s, copied, std::string::npos);
  s = std::move(out);
}

bool referenceAnnotationStart(char c) {
  return std::string_view("*NQSTUfls").find(c) != std::string_view::npos;
}

// Splits the text into tokens and hands them to take, which writes into the last cell of the list.
// That cell is still open: a token that advances finishes it and appends a fresh one, so the list
// is never empty while reading.
class ReferenceCells {
 public:
  explicit ReferenceCells(std::string_view s) {
    cells_.emplace_back();
    std::size_t pos = 0;
    while (pos < s.size()) {
      const std::string_view rest = s.substr(pos);
      std::size_t len;
      // Each matcher gives the length it matched, or 0 for no match, and the first one that
      // matches wins. The order is therefore part of the result.
      if ((len = internal::matchSection(rest)) || (len = internal::matchTimeSigMark(rest)) ||
          (len = internal::matchEnding(rest)) || (len = internal::matchComment(rest))) {
        take(rest.substr(0, len), false);
      } else if ((len = internal::matchChord(rest)) || (len = internal::matchBlankChord(rest))) {
        take(rest.substr(0, len), true);
      } else if (rest[0] == ',') {
        // A comma is passed over without calling take, so lastAdvanced_ keeps what the token
        // before it said.
        len = 1;
      } else {
        // Steps over a whole character, so that "é" becomes one token and one cell rather than
        // two.
        len = internal::charLength(s, pos);
        take(rest.substr(0, len), false);
      }
      pos += len;
    }
    // After a token that advances, the open cell has received nothing and is dropped: "C" gives
    // one cell, not two. An empty text keeps its single empty cell.
    if (lastAdvanced_) cells_.pop_back();
  }

  std::vector<CellDraft> cells() && { return std::move(cells_); }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  void take(std::string_view t, bool chordLike) {
    const std::size_t current = cells_.size() - 1;
    bool advance = false;
    if (chordLike) {
      // A blank takes up a cell just as a chord does, but leaves it without a chord.
      if (t == " ") {
        cells_[current].chord.reset();
      } else {
        cells_[current].chord = std::string(t);
      }
      advance = true;
    } else if (t == "x" || t == "r" || t == "n") {
      cells_[current].chord = std::string(t);
      advance = true;
    } else if (t == "<") {
    } else if (t[0] == '<') {
      cells_[current].comments.emplace_back(t.substr(1, t.size() - 2));
    } else if (referenceAnnotationStart(t[0])) {
      cells_[current].annots.emplace_back(t);
    } else if (t == "|" || t == "[" || t == "{") {
      // An opening barline also closes the bar before it. In "C|D" the cell of C gets ")" and the
      // cell of D gets "(". Clearing previous_ afterwards, as closing signs do too, keeps the same
      // cell from being closed twice.
      if (previous_ != kNone) cells_[previous_].bars.push_back(')');
      // Assigned, not appended: of several opening signs in one cell, the last one stays.
      cells_[current].bars = t == "|" ? "(" : std::string(t);
      previous_ = kNone;
    } else if (t == "]" || t == "}" || t == "Z") {
      // A closing sign belongs to the last finished cell; with none to attach to, it is dropped.
      if (previous_ != kNone) cells_[previous_].bars.append(t);
      previous_ = kNone;
    } else if (t == "Y") {
      ++cells_[current].spacer;
      previous_ = kNone;
    } else {
      // A character with no meaning of its own still takes up a cell, without a chord.
      advance = true;
    }
    lastAdvanced_ = advance;
    if (advance) {
      // Kept as an index because appending the next cell may move the list in memory.
      previous_ = current;
      cells_.emplace_back();
    }
  }

  std::vector<CellDraft> cells_;
  std::size_t previous_ = kNone;
  bool lastAdvanced_ = false;
};

bool referenceHas(const CellDraft& cell, std::string_view what) {
  for (const auto& a : cell.annots) {
    if (a == what) return true;
  }
  return false;
}

std::vector<IRealCell> referenceParsePlainCells(std::string_view music) {
  std::string work = text::sanitize(music);
  // The first three substitutions turn the mirrored spellings into the usual ones, which the next
  // three expand, so they must run first: "CZLD" becomes "CLZD" and then "C |D".
  referenceReplaceAll(work, "ZL", "LZ");
  referenceReplaceAll(work, "lcK", "Kcl");
  referenceReplaceAll(work, "QyX", "XyQ");
  referenceReplaceAll(work, "Kcl", "| x");
  referenceReplaceAll(work, "LZ", " |");
  referenceReplaceAll(work, "XyQ", "   ");
  // Trimmed only after the substitutions: "CXyQ" has become "C" and three blanks, which would
  // otherwise be read as three more cells.
  std::vector<CellDraft> cells = ReferenceCells(text::trim(work)).cells();
  // Carries over from cell to cell: an "s" makes its own cell and those after it small until a
  // cell with "l". In a cell that holds both, "s" wins.
  bool small = false;
  for (CellDraft& cell : cells) {
    if (referenceHas(cell, "s")) {
      small = true;
    } else if (referenceHas(cell, "l")) {
      small = false;
    }
    cell.small = small;
    if (!cell.chord) continue;
    const std::string_view t = *cell.chord;
    // These tokens stay as chord text but are not parsed, so the cell has no parsed chord.
    if (t == "x" || t == "r" || t == "n" || t == "W" || t == "p") continue;
    std::string_view main = t;
    std::string_view alternate;
    if (auto split = internal::splitAlternate(t)) {
      main = split->main;
      alternate = split->alternate;
    }
    // Custom text is removed from the main chord alone; the alternate is parsed as it was split
    // off.
    cell.parsed = IReal::parseChord(internal::removeCustomText(main));
    if (!alternate.empty()) cell.alternate = IReal::parseChord(alternate);
  }
  return {cells.begin(), cells.end()};
}

const std::vector<std::string> kMusicPieces = {
    "|", "[", "]", "{", "}", "Z", "LZ", "ZL", "Kcl", "lcK", "XyQ", "QyX", "Y", "x", "r", "n",
    "W", "p", " ", ",", "C", "D-7", "Bb^7", "F#", "/E", "(A7)", "*A", "*i", "T44", "T12", "N1",
    "N", "<D.C. al Coda>", "<", ">", "s", "l", "S", "Q", "U", "f", "*", "\n", "\r\n", "\u2028",
    "\u0085", "é", "\xFF", "\t", "sus", "alt", "*custom*", "W/C", "C;:,7"};

// The music of a chart's record as the chart was written, unscrambled.
std::string writtenMusic(const IRealChart& chart) {
  // The url must have at least nine characters, or substr throws.
  const std::string record = UriCodec::decode(std::string_view(chart.url).substr(9));
  const std::size_t marker = record.find(IReal::MUSIC_PREFIX);
  if (marker == std::string::npos) return {};
  const std::size_t start = marker + IReal::MUSIC_PREFIX.size();
  const std::size_t end = record.find('=', start);
  // With no "=" after the music, end is npos and the length is cut to what is left of the record.
  // The call that scrambles is also the one that undoes it.
  return IReal::scrambleChunks(std::string_view(record).substr(start, end - start));
}

// Every chart's written music and the music the writer gives for its cells.
std::vector<std::string> corpusMusicStrings() {
  std::vector<std::string> out;
  for (const auto& file : testing::corpusFiles()) {
    // A corpus file without a chart adds no text; any other exception goes on to the test.
    try {
      for (const IRealChart& chart : IReal::parse(file.text)) {
        out.push_back(writtenMusic(chart));
        out.push_back(IRealExport::musicString(chart.cells));
      }
    } catch (const ChartNotFound&) {
    }
  }
  return out;
}

TEST(FastPaths, CellReadingAgreesWithTheStraightforwardReaderOnTheCorpus) {
  for (const std::string& music : corpusMusicStrings()) {
    ASSERT_EQ(IReal::parseCells(music), referenceParsePlainCells(music)) << "music: " << music;
  }
}

TEST(FastPaths, CellReadingAgreesWithTheStraightforwardReaderOnChangedTexts) {
  const std::vector<std::string> music = corpusMusicStrings();
  // Has to come before the loop: drawing from an empty list would take a remainder by zero.
  ASSERT_FALSE(music.empty());
  Draws d;
  for (int i = 0; i < 3000; ++i) {
    // Every third text is built from pieces alone; the other two are corpus music with one to six
    // edits, which stay close to real charts.
    const std::string s = i % 3 == 0 ? randomText(d, kMusicPieces, 40)
                                     : mutate(d, music[d.below(music.size())], kMusicPieces);
    ASSERT_EQ(IReal::parseCells(s), referenceParsePlainCells(s)) << "music: " << s;
  }
}

TEST(FastPaths, SubstitutionsAgreeWithTheStraightforwardReaderAtEveryOffset) {
  // Matches that begin at every byte of a word or a block of sixteen, run across
  // the next one, or end the text; the commas before them are read as nothing.
  const std::vector<std::string> bodies = {
      "LZ",         "XyQ",         "Kcl",         "ZL",          "lcK",        "QyX",
      "C7LZD7XyQ",  "KclLZXyQKcl", "ZLZL",        "LZLZ",        "lcKcl",      "QyXyQ",
      "KcKcl",      "XyXyQ",       "LLZZ",        "C ZLlcKQyXD", "T44C^7XyQLZG7Z"};
  for (const std::string& body : bodies) {
    // The shifts cover three blocks of sixteen, so each body starts at every offset within a
    // block.
    for (std::size_t shift = 0; shift < 48; ++shift) {
      const std::string s = std::string(shift, ',') + body;
      SCOPED_TRACE(s);
      // Read whole, followed by a chord, and with a block more of text after it.
      for (const std::string& t : {s, s + "C", s + std::string(20, ',') + "C"}) {
        ASSERT_EQ(IReal::parseCells(t), referenceParsePlainCells(t)) << "music: " << t;
      }
    }
  }
}

// ---- What a cell notes of its bars text and its token, as form expansion reads it.

TEST(FastPaths, NotedFactsSayWhatTheCellsHold) {
  Draws d;
  const std::vector<std::string> music = corpusMusicStrings();
  for (int i = 0; i < 500; ++i) {
    const std::string s = mutate(d, music[d.below(music.size())], kMusicPieces);
    for (const IRealCell& cell : IReal::parseCells(s)) {
      ASSERT_EQ(cell.opening(), openBarline(cell.bars()));
      ASSERT_EQ(cell.closing(), closeBarline(cell.bars()));
      ASSERT_EQ(cell.hasChord(), cell.chord().has_value());
      ASSERT_EQ(cell.hasAlternate(), cell.alternate().has_value());
      ASSERT_EQ(cell.onset(), internal::onsetOf(cell.chord(), cell.parsed().has_value()));
      // Only "x" and "r" are repeat signs; "n", other chords and a cell with no chord give the
      // zero character.
      ASSERT_EQ(cell.repeatSign(), cell.chord() == "x" ? 'x' : cell.chord() == "r" ? 'r' : '\0');
      // Barlines and spacers do not count: a cell that holds nothing else is still empty.
      ASSERT_EQ(internal::empty(cell),
                !cell.chord() && !cell.alternate() && cell.annots().empty() && cell.comments().empty());
    }
  }
}

}  // namespace
}  // namespace pindrake::core
