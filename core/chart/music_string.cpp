// Reading the music string: link and record forms, the chunk scramble, the token
// substitutions, tokenising, building cells and parsing their chords.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/chart/internal/cell_tokens.h"
#include "core/chart/internal/music_tokens.h"
#include "core/chart/ireal.h"
#include "core/chart/text.h"
#include "core/chart/uri_codec.h"

namespace pindrake::core {
namespace {

using internal::charLength;
using internal::TokenKind;

constexpr std::array<std::string_view, 17> kRootNames = {
    "C", "C#", "Db", "D", "D#", "Eb", "E", "F", "F#", "Gb", "G", "G#", "Ab", "A", "A#", "Bb", "B"};

// The format's substitutions, in the order they apply: "ZL" to "LZ", "lcK" to
// "Kcl", "QyX" to "XyQ", then "Kcl" to "| x", "LZ" to " |", "XyQ" to "   ", each
// left to right without overlaps, in place (they keep the length). No pattern can
// overlap itself or another of its half, the three of each half share no letter,
// and what the second half writes holds none of their letters: each half's matches
// are those of the text it starts from, found in one pass. They run over the whole
// of every chart, so the passes look at eight bytes at a time.
namespace lanes {

// Eight bytes, the first in the low byte: the machines this runs on are little-endian.
using Word = uint64_t;
static_assert(std::endian::native == std::endian::little);

constexpr Word kOnes = 0x0101010101010101ull;
constexpr Word kLow7 = kOnes * 0x7F;

constexpr Word all(char c) { return kOnes * static_cast<unsigned char>(c); }

Word load(const char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

void store(char* p, Word w) { std::memcpy(p, &w, sizeof w); }

// 0xFF in the bytes of `v` that are zero, 0 in the others.
Word zeroBytes(Word v) {
  const Word high = ~(((v & kLow7) + kLow7) | v | kLow7);
  return (high >> 7) * 0xFF;
}

// Nonzero when a byte of `v` is zero (which byte it marks may be wrong).
Word anyZeroByte(Word v) { return (v - kOnes) & ~v & (kOnes * 0x80); }

// Whether "ZL", "lcK" or "QyX" begins in one of the eight bytes at `p`, which has
// ten readable bytes.
bool swapBegins(const char* p) {
  const Word a = load(p);
  const Word b = load(p + 1);
  const Word c = load(p + 2);
  return (anyZeroByte((a ^ all('Z')) | (b ^ all('L'))) |
          anyZeroByte((a ^ all('l')) | (b ^ all('c')) | (c ^ all('K'))) |
          anyZeroByte((a ^ all('Q')) | (b ^ all('y')) | (c ^ all('X')))) != 0;
}

// Where "Kcl", "LZ" and "XyQ" begin in eight bytes: 0xFF in their first bytes.
struct Begun {
  Word kcl = 0;
  Word lz = 0;
  Word xyq = 0;
};

// The eight bytes at `p` (which has ten readable bytes) with the matches that begin
// there or in `before`, the eight bytes in front, replaced; `before` becomes these.
void replaceAt(char* p, Begun& before) {
  const Word a = load(p);
  const Word b = load(p + 1);
  const Word c = load(p + 2);
  const Begun now{zeroBytes((a ^ all('K')) | (b ^ all('c')) | (c ^ all('l'))),
                  zeroBytes((a ^ all('L')) | (b ^ all('Z'))),
                  zeroBytes((a ^ all('X')) | (b ^ all('y')) | (c ^ all('Q')))};
  // The second and third bytes of each match, some in the matches begun before.
  const Word kcl1 = (now.kcl << 8) | (before.kcl >> 56);
  const Word kcl2 = (now.kcl << 16) | (before.kcl >> 48);
  const Word lz1 = (now.lz << 8) | (before.lz >> 56);
  const Word xyq1 = (now.xyq << 8) | (before.xyq >> 56);
  const Word xyq2 = (now.xyq << 16) | (before.xyq >> 48);
  const Word space = now.lz | now.xyq | xyq1 | xyq2 | kcl1;
  const Word bar = now.kcl | lz1;
  store(p, (a & ~(space | bar | kcl2)) | (all(' ') & space) | (all('|') & bar) |
               (all('x') & kcl2));
  before = now;
}

}  // namespace lanes

#if defined(__SSE2__)
// The same passes sixteen bytes at a time, where SSE2 is there (on every x86-64
// machine); the text's last bytes are left to the eight-byte words.
namespace blocks {

using Block = __m128i;

Block load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const Block*>(p)); }

// 0xFF in the bytes of `v` that are `c`, 0 in the others.
Block is(Block v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }

Block both(Block a, Block b) { return _mm_and_si128(a, b); }
Block either(Block a, Block b) { return _mm_or_si128(a, b); }

// Whether "ZL", "lcK" or "QyX" begins in one of the sixteen bytes at `p`, which has
// eighteen readable bytes.
bool swapBegins(const char* p) {
  const Block a = load(p);
  const Block b = load(p + 1);
  const Block c = load(p + 2);
  const Block zl = both(is(a, 'Z'), is(b, 'L'));
  const Block lck = both(both(is(a, 'l'), is(b, 'c')), is(c, 'K'));
  const Block qyx = both(both(is(a, 'Q'), is(b, 'y')), is(c, 'X'));
  return _mm_movemask_epi8(either(either(zl, lck), qyx)) != 0;
}

// Where "Kcl", "LZ" and "XyQ" begin in sixteen bytes: 0xFF in their first bytes.
struct Begun {
  Block kcl = _mm_setzero_si128();
  Block lz = _mm_setzero_si128();
  Block xyq = _mm_setzero_si128();
};

// `now` moved `places` bytes on, with the last bytes of `before` in front of it.
template <int places>
Block movedOn(Block now, Block before) {
  return either(_mm_slli_si128(now, places), _mm_srli_si128(before, 16 - places));
}

// lanes::replaceAt for the sixteen bytes at `p`, which has eighteen readable bytes.
void replaceAt(char* p, Begun& before) {
  const Block a = load(p);
  const Block b = load(p + 1);
  const Block c = load(p + 2);
  const Begun now{both(both(is(a, 'K'), is(b, 'c')), is(c, 'l')), both(is(a, 'L'), is(b, 'Z')),
                  both(both(is(a, 'X'), is(b, 'y')), is(c, 'Q'))};
  const Block kcl2 = movedOn<2>(now.kcl, before.kcl);
  const Block space = either(either(either(now.lz, now.xyq), movedOn<1>(now.xyq, before.xyq)),
                             either(movedOn<2>(now.xyq, before.xyq), movedOn<1>(now.kcl, before.kcl)));
  const Block bar = either(now.kcl, movedOn<1>(now.lz, before.lz));
  const Block kept = _mm_andnot_si128(either(either(space, bar), kcl2), a);
  const Block written = either(either(both(space, _mm_set1_epi8(' ')), both(bar, _mm_set1_epi8('|'))),
                               both(kcl2, _mm_set1_epi8('x')));
  _mm_storeu_si128(reinterpret_cast<Block*>(p), either(kept, written));
  before = now;
}

// The last eight bytes of each, as the eight-byte words carry them on.
lanes::Begun lastWords(const Begun& b) {
  auto high = [](Block v) {
    return static_cast<lanes::Word>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
  };
  return {high(b.kcl), high(b.lz), high(b.xyq)};
}

}  // namespace blocks
#endif

// The last bytes of a text, fewer than ten, in a buffer padded with zero bytes so
// that its words can be read whole; zero bytes begin and continue no match.
class PaddedTail {
 public:
  PaddedTail(std::string& s, std::size_t from) : s_(s), from_(from) {
    std::memcpy(bytes_, s.data() + from, s.size() - from);
  }
  char* data() { return bytes_; }
  void writeBack() { std::memcpy(s_.data() + from_, bytes_, s_.size() - from_); }

 private:
  std::string& s_;
  std::size_t from_;
  char bytes_[24] = {};
};

// The first half, byte by byte from `from`, where no match begins before it.
void swapMarksFrom(std::string& s, std::size_t from) {
  char* p = s.data();
  const std::size_t n = s.size();
  for (std::size_t i = from; i + 1 < n; ++i) {
    if (p[i] == 'Z' && p[i + 1] == 'L') {
      p[i] = 'L';
      p[++i] = 'Z';
    } else if (i + 2 < n && p[i] == 'l' && p[i + 1] == 'c' && p[i + 2] == 'K') {
      p[i] = 'K';
      p[i += 2] = 'l';
    } else if (i + 2 < n && p[i] == 'Q' && p[i + 1] == 'y' && p[i + 2] == 'X') {
      p[i] = 'X';
      p[i += 2] = 'Q';
    }
  }
}

// The first half: charts hardly ever hold its patterns, so the bytes are only
// looked at one by one from the first block of sixteen or eight where one begins.
void swapMarks(std::string& s) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 18 <= s.size(); i += 16) {
    if (blocks::swapBegins(s.data() + i)) return swapMarksFrom(s, i);
  }
#endif
  while (i + 10 <= s.size()) {
    if (lanes::swapBegins(s.data() + i)) return swapMarksFrom(s, i);
    i += 8;
  }
  // Fewer than ten bytes are left: every match in them begins in the first eight.
  PaddedTail tail(s, i);
  if (lanes::swapBegins(tail.data())) swapMarksFrom(s, i);
}

// The second half, which every chart holds many of.
void replaceMarks(std::string& s) {
  lanes::Begun before;
  std::size_t i = 0;
#if defined(__SSE2__)
  blocks::Begun begun;
  for (; i + 18 <= s.size(); i += 16) blocks::replaceAt(s.data() + i, begun);
  before = blocks::lastWords(begun);
#endif
  for (; i + 10 <= s.size(); i += 8) lanes::replaceAt(s.data() + i, before);
  // The second word of the tail holds only the ends of matches the first began.
  PaddedTail tail(s, i);
  lanes::replaceAt(tail.data(), before);
  lanes::replaceAt(tail.data() + 8, before);
  tail.writeBack();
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

// Builds the cells from the tokens one after the other, in the reading's own list,
// whose room is kept from one music string to the next. So are its cells: those
// moved out of it are empty, and the next music string fills them again instead of
// making new ones.
class CellBuilder {
 public:
  explicit CellBuilder(internal::MusicReading& reading) : cells_(reading.cells), reading_(reading) {
    reading_.annots.clear();
    reading_.comments.clear();
    openCell();
  }
  CellBuilder(const CellBuilder&) = delete;
  CellBuilder& operator=(const CellBuilder&) = delete;
  // Left unfinished by an exception, the list's cells are emptied for the next read.
  ~CellBuilder() {
    for (std::size_t i = 0; i < used_; ++i) cells_[i] = IRealCell();
  }

  template <TokenKind kind>
  void take(std::string_view t) {
    IRealCell& cell = current();
    if constexpr (kind == TokenKind::Chord) {
      if (t.size() != 1 || t[0] != ' ') cell.adoptToken(reading_.tokens.intern(t));
    } else if constexpr (kind == TokenKind::Symbol) {
      cell.adoptToken(reading_.tokens.intern(t));
    } else if constexpr (kind == TokenKind::Comment) {
      reading_.comments.emplace_back(t.substr(1, t.size() - 2));
      marked_ = true;
    } else if constexpr (kind == TokenKind::Annotation) {
      reading_.annots.emplace_back(t);
      marked_ = true;
      if (t == "s") {
        sizeMark_ = SizeMark::Small;
      } else if (t == "l" && sizeMark_ == SizeMark::None) {
        sizeMark_ = SizeMark::Large;
      }
    } else if constexpr (kind == TokenKind::Open) {
      // Barline tokens are one character.
      if (previous_ != kNone) cells_[previous_].appendBar(')');
      cell.setBar(t[0] == '|' ? '(' : t[0]);
      previous_ = kNone;
    } else if constexpr (kind == TokenKind::Close) {
      if (previous_ != kNone) cells_[previous_].appendBar(t[0]);
      previous_ = kNone;
    } else if constexpr (kind == TokenKind::Spacer) {
      ++spacer_;
      marked_ = true;
      previous_ = kNone;
    }
    lastAdvanced_ = internal::advances(kind);
    if constexpr (internal::advances(kind)) {
      closeCell();
      previous_ = used_ - 1;
      openCell();
    }
  }

  // The cells, moved into a list of their own size.
  std::vector<IRealCell> finish() {
    // A cell opened by the last token's advance holds nothing: the text ended.
    if (lastAdvanced_) {
      --used_;
    } else {
      closeCell();
    }
    const auto begin = cells_.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(used_);
    std::vector<IRealCell> cells(std::make_move_iterator(begin), std::make_move_iterator(end));
    used_ = 0;
    return cells;
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The next cell of the list, made when the list has none left. An empty cell may
  // still be small: closeCell sets that.
  void openCell() {
    if (used_ == cells_.size()) cells_.emplace_back();
    current_ = &cells_[used_++];
  }
  IRealCell& current() { return *current_; }

  // The cell being filled takes its marks and spacers, shared with the cells of the
  // read that hold the same. Cells are small from one holding an "s" mark up to one
  // holding an "l" mark (an "s" wins in a cell holding both).
  void closeCell() {
    IRealCell& cell = current();
    if (marked_) {
      cell.adoptExtras(reading_.extras.intern(reading_.annots, reading_.comments, spacer_));
      reading_.annots.clear();
      reading_.comments.clear();
      spacer_ = 0;
      marked_ = false;
    }
    if (sizeMark_ != SizeMark::None) small_ = sizeMark_ == SizeMark::Small;
    cell.setSmall(small_);
    sizeMark_ = SizeMark::None;
  }

  std::vector<IRealCell>& cells_;  // those before used_ are this read's, the last of them open
  std::size_t used_ = 0;
  IRealCell* current_ = nullptr;  // the open one, kept at hand
  internal::MusicReading& reading_;
  int32_t spacer_ = 0;  // of the cell being filled
  bool marked_ = false;  // the cell being filled has marks or spacers
  std::size_t previous_ = kNone;
  enum class SizeMark : uint8_t { None, Small, Large };
  SizeMark sizeMark_ = SizeMark::None;  // of the cell being filled
  bool small_ = false;
  bool lastAdvanced_ = false;
};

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
  swapMarks(work);
  replaceMarks(work);
  const std::string_view trimmed = text::trim(work);
  CellBuilder builder(reading);
  internal::tokenise(trimmed, builder);
  return builder.finish();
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
