#include "core/chart/internal/music_tokens.h"

#include <array>

#include "core/chart/text.h"

namespace pindrake::core::internal {
namespace {

bool isRootLetter(char c) { return c >= 'A' && c <= 'G'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool startsWith(std::string_view s, std::size_t pos, std::string_view what) {
  return s.size() - pos >= what.size() && s.compare(pos, what.size(), what) == 0;
}

// "sus", "alt" or "add" at `pos`.
bool isQualityWordAt(std::string_view s, std::size_t pos) {
  if (s[pos] == 's') return startsWith(s, pos, "sus");
  if (s[pos] == 'a') return startsWith(s, pos, "alt") || startsWith(s, pos, "add");
  return false;
}

// Position just past the lazy ".*?" followed by `close`, starting at `pos`; npos
// when a line terminator or the end comes first.
std::size_t lazyUntil(std::string_view s, std::size_t pos, char close) {
  while (pos < s.size()) {
    if (s[pos] == close) return pos + 1;
    if (lineTerminatorAt(s, pos)) return std::string_view::npos;
    pos += charLength(s, pos);
  }
  return std::string_view::npos;
}

// The characters that are always barlines in a music string.
bool isBarline(char c) { return c == '|' || c == '[' || c == ']' || c == '{' || c == '}'; }

// lazyUntil for the texts inside a chord token, a custom text or an alternate: they
// end at their cell's barline too, so that a star or parenthesis left open cannot
// take in the bars up to the next one.
std::size_t lazyUntilInCell(std::string_view s, std::size_t pos, char close) {
  while (pos < s.size()) {
    if (s[pos] == close) return pos + 1;
    if (isBarline(s[pos]) || lineTerminatorAt(s, pos)) return std::string_view::npos;
    pos += charLength(s, pos);
  }
  return std::string_view::npos;
}

// The optional tails shared by both chord patterns: slash bass, then alternate.
std::size_t matchBassAndAlternate(std::string_view s, std::size_t pos) {
  if (pos + 1 < s.size() && s[pos] == '/' && isRootLetter(s[pos + 1])) {
    pos += 2;
    if (pos < s.size() && (s[pos] == '#' || s[pos] == 'b')) ++pos;
  }
  if (pos < s.size() && s[pos] == '(') {
    std::size_t end = lazyUntilInCell(s, pos + 1, ')');
    if (end != std::string_view::npos) pos = end;
  }
  return pos;
}

// What a byte is to the quality of a chord: one of "+-^0-9hob#", the first letter
// of "sus", "alt" or "add", or neither. Looked up: every chord's quality is read
// this way, a byte at a time.
enum class QualityByte : uint8_t { None, Char, WordStart };

constexpr std::array<QualityByte, 256> kQualityBytes = [] {
  std::array<QualityByte, 256> t{};
  for (char c : std::string_view("+-^0123456789hob#")) {
    t[static_cast<unsigned char>(c)] = QualityByte::Char;
  }
  t['s'] = QualityByte::WordStart;
  t['a'] = QualityByte::WordStart;
  return t;
}();

}  // namespace

std::size_t multiByteCharLength(std::string_view s, std::size_t pos) {
  std::size_t next = pos;
  text::decodeNext(s, next, true);
  return next - pos;
}

bool multiByteLineTerminatorAt(std::string_view s, std::size_t pos) {
  const auto b = static_cast<unsigned char>(s[pos]);
  if (b != 0xC2 && b != 0xE2) return false;
  std::size_t next = pos;
  return text::isLineTerminator(text::decodeNext(s, next, true));
}

std::size_t matchSection(std::string_view s) {
  return s.size() >= 2 && s[0] == '*' && isAsciiLetter(s[1]) ? 2 : 0;
}

std::size_t matchTimeSigMark(std::string_view s) {
  return s.size() >= 3 && s[0] == 'T' && text::isAsciiDigit(s[1]) && text::isAsciiDigit(s[2])
             ? 3
             : 0;
}

std::size_t matchEnding(std::string_view s) {
  if (s.size() < 2 || s[0] != 'N' || lineTerminatorAt(s, 1)) return 0;
  return 1 + charLength(s, 1);
}

std::size_t matchComment(std::string_view s) {
  if (s.empty() || s[0] != '<') return 0;
  std::size_t end = lazyUntil(s, 1, '>');
  return end == std::string_view::npos ? 0 : end;
}

std::size_t matchChord(std::string_view s) {
  if (s.empty() || !isRootLetter(s[0])) return 0;
  std::size_t pos = 1;
  if (pos < s.size() && (s[pos] == 'b' || s[pos] == '#')) ++pos;
  while (pos < s.size()) {
    const QualityByte kind = kQualityBytes[static_cast<unsigned char>(s[pos])];
    if (kind == QualityByte::Char) {
      ++pos;
    } else if (kind == QualityByte::WordStart && isQualityWordAt(s, pos)) {
      pos += 3;
    } else {
      break;
    }
  }
  // "**" is an empty custom text: old charts write "G**" for a plain G.
  while (pos < s.size() && s[pos] == '*') {
    std::size_t end = lazyUntilInCell(s, pos + 1, '*');
    if (end == std::string_view::npos) break;
    pos = end;
  }
  return matchBassAndAlternate(s, pos);
}

std::size_t matchBlankChord(std::string_view s) {
  if (s.empty() || (s[0] != ' ' && s[0] != 'W' && s[0] != 'p')) return 0;
  return matchBassAndAlternate(s, 1);
}

std::optional<AlternateSplit> splitAlternate(std::string_view chord) {
  for (std::size_t open = 0; open < chord.size(); open += charLength(chord, open)) {
    if (lineTerminatorAt(chord, open)) return std::nullopt;  // ".*?" cannot pass it
    if (chord[open] != '(') continue;
    const std::size_t close = chord.find(')', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    // "\s*$": only ASCII white space may follow, or a single final line terminator.
    std::size_t pos = close + 1;
    while (pos < chord.size() && text::isAsciiSpace(chord[pos])) ++pos;
    bool atEnd = pos == chord.size() ||
                 (lineTerminatorAt(chord, pos) && pos + charLength(chord, pos) == chord.size());
    if (atEnd) {
      return AlternateSplit{chord.substr(0, open), chord.substr(open + 1, close - open - 1)};
    }
  }
  return std::nullopt;
}

std::string removeCustomText(std::string_view s) {
  std::string out;
  std::size_t copied = 0;
  std::size_t pos = s.find('*');
  while (pos != std::string_view::npos) {
    const std::size_t end = lazyUntil(s, pos + 1, '*');
    if (end == std::string_view::npos) {
      pos = s.find('*', pos + 1);
      continue;
    }
    out.append(s.substr(copied, pos - copied));
    copied = end;
    pos = s.find('*', end);
  }
  if (copied == 0) return std::string(s);
  out.append(s.substr(copied));
  return out;
}

}  // namespace pindrake::core::internal
