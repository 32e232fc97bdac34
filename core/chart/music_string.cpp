// Reading the music string: link and record forms, the chunk scramble, the token
// substitutions, tokenising, building cells and parsing their chords.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/internal/cell_tokens.h"
#include "core/chart/internal/music_tokens.h"
#include "core/chart/internal/short_copy.h"
#include "core/chart/ireal.h"
#include "core/chart/text.h"
#include "core/chart/uri_codec.h"

namespace pindrake::core {
namespace {

using internal::charLength;
using internal::TokenKind;

constexpr std::array<std::string_view, 17> kRootNames = {
    "C", "C#", "Db", "D", "D#", "Eb", "E", "F", "F#", "Gb", "G", "G#", "Ab", "A", "A#", "Bb", "B"};

// Replaces every `from` by `to`, left to right and without overlaps. The format's
// substitutions all keep the length, so the text is changed in place.
void replaceSameLength(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t pos = s.find(from); pos != std::string::npos;
       pos = s.find(from, pos + from.size())) {
    to.copy(s.data() + pos, to.size());
  }
}

template <typename Chars>
void scrambleInPlace(Chars& units) {
  std::size_t start = 0;
  while (units.size() - start > 51) {
    auto* chunk = units.data() + start;
    for (std::size_t i = 0; i < 5; ++i) std::swap(chunk[i], chunk[49 - i]);
    for (std::size_t i = 10; i < 24; ++i) std::swap(chunk[i], chunk[49 - i]);
    start += 50;
  }
}

// `s` as well-formed UTF-8, into `out`.
void assignWellFormed(std::string_view s, std::string& out) {
  if (text::isValidUtf8(s)) {
    out.assign(s);
  } else {
    out = text::sanitize(s);
  }
}

// The first piece between "=" signs that begins with the marker, or none.
std::optional<std::string_view> markedPiece(std::string_view work) {
  std::size_t begin = 0;
  while (begin <= work.size()) {
    const std::size_t end = work.find('=', begin);
    const std::string_view piece =
        work.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    if (piece.starts_with(IReal::MUSIC_PREFIX)) return piece;
    if (end == std::string_view::npos) break;
    begin = end + 1;
  }
  return std::nullopt;
}

// The text a music string holds once the link and record forms and the scramble
// are undone (step 1 to 3 of reading), as well-formed UTF-8. The marker counts only
// where the music begins with it: chart text may hold it anywhere else (a comment,
// say), and everything after the marker is the scrambled music. Written into `out`,
// which keeps its room from one music string to the next.
void unwrapMusic(std::string_view music, std::string& out) {
  std::string decoded;
  std::string_view work = music;
  if (music.starts_with("irealb://")) {
    decoded = UriCodec::decode(music.substr(9));
    work = decoded;
  }
  if (work.find('=') != std::string_view::npos) {
    if (auto piece = markedPiece(work)) work = *piece;
  }
  if (!work.starts_with(IReal::MUSIC_PREFIX)) {
    assignWellFormed(work, out);
    return;
  }
  work.remove_prefix(IReal::MUSIC_PREFIX.size());
  if (text::isAscii(work)) {
    out.assign(work);
    scrambleInPlace(out);
    return;
  }
  assignWellFormed(IReal::scrambleChunks(work), out);
}

// Builds the cells from the tokens one after the other.
class CellBuilder {
 public:
  // `cellCount` cells at the most, all made at once; their tokens and extras are
  // those of `reading`.
  CellBuilder(std::size_t cellCount, internal::MusicReading& reading)
      : cells_(cellCount), reading_(reading) {
    reading_.annots.clear();
    reading_.comments.clear();
  }

  void add(const internal::MusicToken& token) {
    const std::string_view t = token.text;
    const std::size_t current = current_;
    IRealCell& cell = cells_[current];
    switch (token.kind) {
      case TokenKind::Chord:
        if (t.size() != 1 || t[0] != ' ') cell.adoptToken(reading_.tokens.intern(t));
        break;
      case TokenKind::Symbol:
        cell.adoptToken(reading_.tokens.intern(t));
        break;
      case TokenKind::Comment:
        reading_.comments.emplace_back(t.substr(1, t.size() - 2));
        break;
      case TokenKind::Annotation:
        reading_.annots.emplace_back(t);
        if (t == "s") {
          sizeMark_ = SizeMark::Small;
        } else if (t == "l" && sizeMark_ == SizeMark::None) {
          sizeMark_ = SizeMark::Large;
        }
        break;
      case TokenKind::Open:
        if (previous_ != kNone) appendBars(cells_[previous_], ")");
        cell.setBars(t[0] == '|' ? std::string_view("(") : t);
        previous_ = kNone;
        break;
      case TokenKind::Close:
        if (previous_ != kNone) appendBars(cells_[previous_], t);
        previous_ = kNone;
        break;
      case TokenKind::Spacer:
        ++spacer_;
        previous_ = kNone;
        break;
      case TokenKind::Unclosed:
      case TokenKind::Other:
        break;
    }
    lastAdvanced_ = internal::advances(token.kind);
    if (lastAdvanced_) {
      closeCell();
      previous_ = current;
      ++current_;
    }
  }

  std::vector<IRealCell> finish() {
    // A cell opened by the last token's advance holds nothing: the text ended.
    if (!lastAdvanced_) closeCell();
    cells_.resize(lastAdvanced_ ? current_ : current_ + 1);
    return std::move(cells_);
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The cell being filled takes its marks and spacers, shared with the cells of the
  // read that hold the same. Cells are small from one holding an "s" mark up to one
  // holding an "l" mark (an "s" wins in a cell holding both).
  void closeCell() {
    IRealCell& cell = cells_[current_];
    if (!reading_.annots.empty() || !reading_.comments.empty() || spacer_ != 0) {
      cell.adoptExtras(reading_.extras.intern(reading_.annots, reading_.comments, spacer_));
      reading_.annots.clear();
      reading_.comments.clear();
      spacer_ = 0;
    }
    if (sizeMark_ != SizeMark::None) small_ = sizeMark_ == SizeMark::Small;
    cell.setSmall(small_);
    sizeMark_ = SizeMark::None;
  }

  static void appendBars(IRealCell& cell, std::string_view more) {
    const std::string_view bars = cell.bars();
    char joined[8];
    if (bars.size() + more.size() > sizeof joined) {
      cell.setBars(std::string(bars).append(more));
      return;
    }
    internal::copyShort(bars, joined);
    internal::copyShort(more, joined + bars.size());
    cell.setBars(std::string_view(joined, bars.size() + more.size()));
  }

  std::vector<IRealCell> cells_;
  internal::MusicReading& reading_;
  std::size_t current_ = 0;  // the cell being filled
  int32_t spacer_ = 0;       // of the cell being filled
  std::size_t previous_ = kNone;
  enum class SizeMark : uint8_t { None, Small, Large };
  SizeMark sizeMark_ = SizeMark::None;  // of the cell being filled
  bool small_ = false;
  bool lastAdvanced_ = false;
};

std::vector<IRealCell> buildCells(const std::vector<internal::MusicToken>& tokens,
                                  internal::MusicReading& reading) {
  // One cell to start with and one more after every token that completes one.
  std::size_t count = 1;
  for (const internal::MusicToken& t : tokens) count += internal::advances(t.kind) ? 1 : 0;
  CellBuilder builder(count, reading);
  for (const internal::MusicToken& t : tokens) builder.add(t);
  return builder.finish();
}

// "$" of the chord patterns: the end, or just before one final line terminator.
std::size_t endBeforeFinalTerminator(std::string_view s) {
  if (s.empty()) return 0;
  std::size_t last = s.size() - 1;
  while (last > 0 && (static_cast<unsigned char>(s[last]) & 0xC0) == 0x80) --last;
  if (internal::lineTerminatorAt(s, last)) {
    // CR LF counts as one newline.
    if (s[last] == '\n' && last > 0 && s[last - 1] == '\r') return last - 1;
    return last;
  }
  return s.size();
}

bool isRootLetter(char c) { return c >= 'A' && c <= 'G'; }

// The separators a chord symbol is read without.
bool isSeparator(char c) { return c == ',' || c == ';' || c == ':'; }

bool hasSeparator(std::string_view s) {
  for (char c : s) {
    if (isSeparator(c)) return true;
  }
  return false;
}

// "/([A-G][#b]?)$" searched in `rest`: the bass and where its slash stands.
std::optional<std::pair<std::size_t, std::string_view>> findBass(std::string_view rest) {
  const std::size_t ends[2] = {endBeforeFinalTerminator(rest), rest.size()};
  for (std::size_t end : ends) {
    if (end >= 3 && rest[end - 3] == '/' && isRootLetter(rest[end - 2]) &&
        (rest[end - 1] == '#' || rest[end - 1] == 'b')) {
      return std::make_pair(end - 3, rest.substr(end - 2, 2));
    }
    if (end >= 2 && rest[end - 2] == '/' && isRootLetter(rest[end - 1])) {
      // "[#b]?" is greedy, so a following accidental would have been taken.
      return std::make_pair(end - 2, rest.substr(end - 1, 1));
    }
  }
  return std::nullopt;
}

// IReal::parseChord into `out`, left empty when the text is no chord. The chord is
// built where it is kept: it is three strings, and moving it costs about as much.
void readChord(std::string_view input, std::optional<Chord>& out) {
  out.reset();
  std::string cleaned;
  if (hasSeparator(input)) {
    cleaned.reserve(input.size());
    for (char c : input) {
      if (!isSeparator(c)) cleaned.push_back(c);
    }
    input = cleaned;
  }
  if (input.empty() || !isRootLetter(input[0])) return;
  // Every letter with its sharp or flat is a root, Cb, Fb, E# and B# too: charts
  // spell keys such as Gb and C# with them.
  std::size_t rootLen = input.size() >= 2 && (input[1] == '#' || input[1] == 'b') ? 2 : 1;
  const std::string_view root = input.substr(0, rootLen);
  std::string_view rest = input.substr(rootLen);
  // "(.*)$": the rest may hold no line terminator but one final one.
  const std::size_t restEnd = endBeforeFinalTerminator(rest);
  for (std::size_t i = 0; i < restEnd; i += charLength(rest, i)) {
    if (internal::lineTerminatorAt(rest, i)) return;
  }
  rest = rest.substr(0, restEnd);  // group 2 stops before a final line terminator
  Chord& chord = out.emplace();
  chord.root.assign(root);
  chord.symbol.assign(root);
  if (auto bass = findBass(rest)) {
    chord.bass.emplace(bass->second);
    chord.symbol.append(rest.substr(0, bass->first));
    chord.symbol.append(rest.substr(bass->first + 1 + bass->second.size()));
  } else {
    chord.symbol.append(rest);
  }
}

std::vector<IRealCell> readCells(std::string_view music, internal::MusicReading& reading) {
  std::string& work = reading.text;
  unwrapMusic(music, work);
  replaceSameLength(work, "ZL", "LZ");
  replaceSameLength(work, "lcK", "Kcl");
  replaceSameLength(work, "QyX", "XyQ");
  replaceSameLength(work, "Kcl", "| x");
  replaceSameLength(work, "LZ", " |");
  replaceSameLength(work, "XyQ", "   ");
  reading.marks.clear();
  reading.marks.reserve(work.size() / 2 + 16);  // room for the tokens of most texts
  internal::tokenise(text::trim(work), reading.marks);
  return buildCells(reading.marks, reading);
}

}  // namespace

std::vector<IRealCell> IReal::parseCells(std::string_view music) {
  if (internal::MusicReading* shared = internal::CellTokenScope::current()) {
    return readCells(music, *shared);
  }
  internal::MusicReading reading;
  return readCells(music, reading);
}

std::string IReal::scrambleChunks(std::string_view in) {
  if (text::isAscii(in)) {
    std::string out(in);
    scrambleInPlace(out);
    return out;
  }
  std::u16string units = text::toUtf16(in);
  scrambleInPlace(units);
  return text::fromUtf16(units);
}

std::optional<Chord> IReal::parseChord(std::string_view input) {
  std::optional<Chord> chord;
  readChord(input, chord);
  return chord;
}

std::optional<std::string> IReal::normalizeNote(std::string_view textIn) {
  const std::string_view t = text::trim(textIn);
  for (std::string_view name : kRootNames) {
    if (t == name) return std::string(name);
  }
  return std::nullopt;
}

std::optional<TimeSignature> IReal::decodeTimeSig(std::string_view a) {
  if (a.size() < 3 || a[0] != 'T' || !text::isAsciiDigit(a[1]) || !text::isAsciiDigit(a[2])) {
    return std::nullopt;
  }
  const int first = a[1] - '0';
  const int second = a[2] - '0';
  if (first == 1 && second == 2) return TimeSignature{12, 8};
  // A zero digit would make a bar of no beats or of infinite length.
  if (first == 0 || second == 0) return std::nullopt;
  return TimeSignature{first, second};
}

}  // namespace pindrake::core
