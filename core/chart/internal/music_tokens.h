// Hand-written matchers for the music string's token patterns. Each returns the
// byte length of the pattern's match at the start of `s`, or 0 when it does not
// match (every pattern takes at least one character). They match exactly what
// these PCRE2 patterns match (UTF mode, any newline; the tests compare them), where
// I stands for (?:(?![|\[\]{}]).), one character of a cell: neither a line end nor
// a barline.
//   matchSection     ^\*[a-zA-Z]
//   matchTimeSigMark ^T\d\d
//   matchEnding      ^N.
//   matchComment     ^<.*?>
//   matchChord       ^([A-G][b#]?)((?:sus|alt|add|[+\-^\dhob#])*)(\*I*?\*)*(/[A-G][#b]?)?(\(I*?\))?
//   matchBlankChord  ^([ Wp])()()(/[A-G][#b]?)?(\(I*?\))?
// A custom text may be empty (old charts write "G**" for a plain G), and neither it
// nor an alternate runs over a barline, so no chord token takes in a barline. They
// run on every token of every chart, which is why they are not regexes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pindrake::core::internal {

std::size_t matchSection(std::string_view s);
std::size_t matchTimeSigMark(std::string_view s);
std::size_t matchEnding(std::string_view s);
std::size_t matchComment(std::string_view s);
std::size_t matchChord(std::string_view s);
std::size_t matchBlankChord(std::string_view s);

// Byte length of one character (code point) at `pos`, and whether it is a line
// terminator for ".". Inline for ASCII, which nearly all music text is.
std::size_t multiByteCharLength(std::string_view s, std::size_t pos);
bool multiByteLineTerminatorAt(std::string_view s, std::size_t pos);

inline std::size_t charLength(std::string_view s, std::size_t pos) {
  return static_cast<unsigned char>(s[pos]) < 0x80 ? 1 : multiByteCharLength(s, pos);
}

inline bool lineTerminatorAt(std::string_view s, std::size_t pos) {
  const auto b = static_cast<unsigned char>(s[pos]);
  if (b < 0x80) return b >= 0x0A && b <= 0x0D;
  return multiByteLineTerminatorAt(s, pos);
}

// What a token of the music string does to the cells.
enum class TokenKind : uint8_t {
  Chord,       // a chord or blank-chord match: fills the cell, which is then done
  Symbol,      // "x", "r" or "n": fills the cell, which is then done
  Comment,     // "<...>"
  Annotation,  // section, time signature, ending and the other marks
  Open,        // "|", "[" or "{"
  Close,       // "]", "}" or "Z"
  Spacer,      // "Y"
  Unclosed,    // a "<" that starts no comment: nothing, the cell stays open
  Other,       // any other character: the cell is done, empty
};

// Whether a token of this kind completes its cell.
constexpr bool advances(TokenKind kind) {
  return kind == TokenKind::Chord || kind == TokenKind::Symbol || kind == TokenKind::Other;
}

// Reads the tokens of `s` in order, "," separators dropped, and hands each to
// `sink.template take<kind>(text)`. Each token pattern has its own first characters,
// and the kind of a token follows from its first character too (a "<" that starts
// no comment aside), so one dispatch on it picks both the pattern and the handler.
template <typename Sink>
void tokenise(std::string_view s, Sink& sink) {
  std::size_t pos = 0;
  while (pos < s.size()) {
    const std::string_view rest(s.data() + pos, s.size() - pos);
    // The match at the start of the rest, or the first character where none is;
    // every match lies within the rest.
    auto token = [&rest](std::size_t len) {
      return std::string_view(rest.data(), len == 0 ? 1 : len);
    };
    std::string_view t;
    switch (rest[0]) {
      case '*':
        t = token(matchSection(rest));
        sink.template take<TokenKind::Annotation>(t);
        break;
      case 'T':
        t = token(matchTimeSigMark(rest));
        sink.template take<TokenKind::Annotation>(t);
        break;
      case 'N':
        t = token(matchEnding(rest));
        sink.template take<TokenKind::Annotation>(t);
        break;
      case 'Q': case 'S': case 'U': case 'f': case 'l': case 's':
        t = token(1);
        sink.template take<TokenKind::Annotation>(t);
        break;
      case '<':
        t = token(matchComment(rest));
        if (t.size() == 1) {
          sink.template take<TokenKind::Unclosed>(t);
        } else {
          sink.template take<TokenKind::Comment>(t);
        }
        break;
      case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G':
        t = token(matchChord(rest));
        sink.template take<TokenKind::Chord>(t);
        break;
      case ' ':
        // Most spaces are a blank chord of one character: only a slash bass or an
        // alternate, each with its own first character, makes one longer.
        t = token(rest.size() > 1 && (rest[1] == '/' || rest[1] == '(') ? matchBlankChord(rest)
                                                                          : 1);
        sink.template take<TokenKind::Chord>(t);
        break;
      case 'W': case 'p':
        t = token(matchBlankChord(rest));
        sink.template take<TokenKind::Chord>(t);
        break;
      case 'x': case 'r': case 'n':
        t = token(1);
        sink.template take<TokenKind::Symbol>(t);
        break;
      case '|': case '[': case '{':
        t = token(1);
        sink.template take<TokenKind::Open>(t);
        break;
      case ']': case '}': case 'Z':
        t = token(1);
        sink.template take<TokenKind::Close>(t);
        break;
      case 'Y':
        t = token(1);
        sink.template take<TokenKind::Spacer>(t);
        break;
      case ',':
        t = token(1);
        break;
      default:
        t = token(charLength(s, pos));
        sink.template take<TokenKind::Other>(t);
        break;
    }
    pos += t.size();
  }
}

// "^(.*?)\(([^)]*)\)\s*$": the main text and the alternate text of a chord token.
struct AlternateSplit {
  std::string_view main;
  std::string_view alternate;
};
std::optional<AlternateSplit> splitAlternate(std::string_view chord);

// The text with every match of "\*.*?\*" removed.
std::string removeCustomText(std::string_view s);

}  // namespace pindrake::core::internal
