// Reading the music string: link and record forms, the chunk scramble, the token
// substitutions, tokenising, building cells and parsing their chords.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/internal/music_tokens.h"
#include "core/chart/ireal.h"
#include "core/chart/text.h"
#include "core/chart/uri_codec.h"

namespace pindrake::core {
namespace {

using internal::charLength;

constexpr std::array<std::string_view, 17> kRootNames = {
    "C", "C#", "Db", "D", "D#", "Eb", "E", "F", "F#", "Gb", "G", "G#", "Ab", "A", "A#", "Bb", "B"};

bool isCellSymbol(std::string_view t) {
  return t == "x" || t == "r" || t == "n" || t == "W" || t == "p";
}

void replaceAllInPlace(std::string& s, std::string_view from, std::string_view to) {
  std::size_t pos = s.find(from);
  if (pos == std::string::npos) return;
  std::string out;
  out.reserve(s.size() + 16);
  std::size_t copied = 0;
  while (pos != std::string::npos) {
    out.append(s, copied, pos - copied);
    out.append(to);
    copied = pos + from.size();
    pos = s.find(from, copied);
  }
  out.append(s, copied, std::string::npos);
  s = std::move(out);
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

// The text a music string holds once the link and record forms and the scramble
// are undone (step 1 to 3 of reading), as well-formed UTF-8.
std::string unwrapMusic(std::string_view music) {
  std::string work;
  if (music.substr(0, 9) == "irealb://") {
    work = UriCodec::decode(music.substr(9));
  } else {
    work = std::string(music);
  }
  if (work.find(IReal::MUSIC_PREFIX) == std::string::npos) return text::sanitize(work);

  if (work.find('=') != std::string::npos) {
    std::size_t begin = 0;
    while (true) {
      std::size_t end = work.find('=', begin);
      std::string_view piece = std::string_view(work).substr(
          begin, end == std::string::npos ? std::string::npos : end - begin);
      if (piece.find(IReal::MUSIC_PREFIX) != std::string_view::npos) {
        work = std::string(piece);
        break;
      }
      begin = end + 1;  // a piece holds the marker, so the loop ends before npos
    }
  }
  const std::size_t first = work.find(IReal::MUSIC_PREFIX);
  const std::size_t after = first + IReal::MUSIC_PREFIX.size();
  const std::size_t second = work.find(IReal::MUSIC_PREFIX, after);
  const std::size_t secondLen = (second == std::string::npos ? work.size() : second) - after;
  if (secondLen > 0) work = work.substr(after, secondLen);
  return text::sanitize(IReal::scrambleChunks(work));
}

bool isAnnotationStart(char c) {
  switch (c) {
    case '*': case 'N': case 'Q': case 'S': case 'T': case 'U': case 'f': case 'l': case 's':
      return true;
    default:
      return false;
  }
}

// Reads the tokens of `s` one after the other and builds the cells from them.
class CellBuilder {
 public:
  explicit CellBuilder(std::size_t sizeHint) {
    cells_.reserve(sizeHint / 3 + 2);
    cells_.emplace_back();
  }

  void read(std::string_view s) {
    std::size_t pos = 0;
    while (pos < s.size()) {
      const std::string_view rest = s.substr(pos);
      std::size_t len;
      if ((len = internal::matchSection(rest)) || (len = internal::matchTimeSigMark(rest)) ||
          (len = internal::matchEnding(rest)) || (len = internal::matchComment(rest))) {
        take(rest.substr(0, len), false);
      } else if ((len = internal::matchChord(rest)) || (len = internal::matchBlankChord(rest))) {
        take(rest.substr(0, len), true);
      } else if (rest[0] == ',') {
        len = 1;
      } else {
        len = charLength(s, pos);
        take(rest.substr(0, len), false);
      }
      pos += len;
    }
    // A cell opened by the last token's advance holds nothing: the text ended.
    if (lastAdvanced_) cells_.pop_back();
  }

  std::vector<IRealCell> take() { return std::move(cells_); }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  void take(std::string_view t, bool chordLike) {
    const std::size_t current = cells_.size() - 1;
    IRealCell& cell = cells_[current];
    bool advance = false;
    if (chordLike) {
      if (t == " ") {
        cell.chord.reset();
      } else {
        cell.chord = std::string(t);
      }
      advance = true;
    } else if (t == "x" || t == "r" || t == "n") {
      cell.chord = std::string(t);
      advance = true;
    } else if (t == "<") {
      // An unclosed comment: no comment, and the cell stays open as for marks.
    } else if (t[0] == '<') {
      cell.comments.emplace_back(t.substr(1, t.size() - 2));
    } else if (isAnnotationStart(t[0])) {
      cell.annots.emplace_back(t);
    } else if (t == "|" || t == "[" || t == "{") {
      if (previous_ != kNone) cells_[previous_].bars.push_back(')');
      cell.bars = t == "|" ? "(" : std::string(t);
      previous_ = kNone;
    } else if (t == "]" || t == "}" || t == "Z") {
      if (previous_ != kNone) cells_[previous_].bars.append(t);
      previous_ = kNone;
    } else if (t == "Y") {
      ++cell.spacer;
      previous_ = kNone;
    } else {
      advance = true;
    }
    lastAdvanced_ = advance;
    if (advance) {
      previous_ = current;
      cells_.emplace_back();
    }
  }

  std::vector<IRealCell> cells_;
  std::size_t previous_ = kNone;
  bool lastAdvanced_ = false;
};

bool hasAnnotation(const IRealCell& cell, std::string_view what) {
  for (const auto& a : cell.annots) {
    if (a == what) return true;
  }
  return false;
}

void finishCells(std::vector<IRealCell>& cells) {
  bool small = false;
  for (IRealCell& cell : cells) {
    if (hasAnnotation(cell, "s")) {
      small = true;
    } else if (hasAnnotation(cell, "l")) {
      small = false;
    }
    cell.small = small;
    if (!cell.chord || isCellSymbol(*cell.chord)) continue;
    const std::string_view chord = *cell.chord;
    std::string_view main = chord;
    std::string_view alternate;
    if (auto split = internal::splitAlternate(chord)) {
      main = split->main;
      alternate = split->alternate;
    }
    if (main.find('*') == std::string_view::npos) {
      cell.parsed = IReal::parseChord(main);
    } else {
      cell.parsed = IReal::parseChord(internal::removeCustomText(main));
    }
    if (!alternate.empty()) cell.alternate = IReal::parseChord(alternate);
  }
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

}  // namespace

std::vector<IRealCell> IReal::parseCells(std::string_view music) {
  std::string work = unwrapMusic(music);
  replaceAllInPlace(work, "ZL", "LZ");
  replaceAllInPlace(work, "lcK", "Kcl");
  replaceAllInPlace(work, "QyX", "XyQ");
  replaceAllInPlace(work, "Kcl", "| x");
  replaceAllInPlace(work, "LZ", " |");
  replaceAllInPlace(work, "XyQ", "   ");
  const std::string_view body = text::trim(work);
  CellBuilder builder(body.size());
  builder.read(body);
  std::vector<IRealCell> cells = builder.take();
  finishCells(cells);
  return cells;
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
  std::string cleaned;
  if (input.find_first_of(",;:") != std::string_view::npos) {
    cleaned.reserve(input.size());
    for (char c : input) {
      if (c != ',' && c != ';' && c != ':') cleaned.push_back(c);
    }
    input = cleaned;
  }
  if (input.empty() || !isRootLetter(input[0])) return std::nullopt;
  std::size_t rootLen = input.size() >= 2 && (input[1] == '#' || input[1] == 'b') ? 2 : 1;
  std::string_view rest = input.substr(rootLen);
  // "(.*)$": the rest may hold no line terminator but one final one.
  const std::size_t restEnd = endBeforeFinalTerminator(rest);
  for (std::size_t i = 0; i < restEnd; i += charLength(rest, i)) {
    if (internal::lineTerminatorAt(rest, i)) return std::nullopt;
  }
  auto root = normalizeNote(input.substr(0, rootLen));
  if (!root) return std::nullopt;
  rest = rest.substr(0, restEnd);  // group 2 stops before a final line terminator
  Chord chord{*root, *root, std::nullopt};
  if (auto bass = findBass(rest)) {
    chord.bass = std::string(bass->second);
    chord.symbol.append(rest.substr(0, bass->first));
    chord.symbol.append(rest.substr(bass->first + 1 + bass->second.size()));
  } else {
    chord.symbol.append(rest);
  }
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
