// The hand-written token matchers against PCRE2 compiles of the very patterns they
// stand for, on random texts over the characters that matter.
#include "core/chart/internal/music_tokens.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "core/chart/ireal.h"
#include "core/chart/regex.h"

namespace pindrake::core::internal {
namespace {

// Small deterministic generator for test texts.
class Texts {
 public:
  // Builds one text by joining randomly drawn pieces. The seed is fixed, so a new Texts repeats
  // the same sequence and a failing text turns up again on the next run.
  std::string next() {
    static const std::vector<std::string> pieces = {
        "A", "B", "C", "G", "H", "b", "#", "^", "-", "+", "h", "o", "7", "9", "1", "3",
        "sus", "alt", "add", "su", "*", "/", "(", ")", " ", ",", "<", ">", "x", "W", "p",
        "N", "T", "\n", "\r", "\u2028", "\u0085", "é", "\U0001D11E", "\t", "s", "a",
        "**", "|", "[", "]", "{", "}", "Z"};
    std::string out;
    // The remainder gives 0 to 11 pieces, so the empty text comes up too.
    const uint32_t len = draw() % 12;
    for (uint32_t i = 0; i < len; ++i) out += pieces[draw() % pieces.size()];
    return out;
  }

 private:
  // A xorshift step. It maps a nonzero state to another nonzero one, while zero would stay zero
  // for good, so the seed must not be 0.
  uint32_t draw() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  uint32_t state_ = 2463534242u;
};

// Returns 0 for no match, to compare with a matcher's returned length. The patterns passed in are
// anchored at the start and take at least one character, so 0 cannot also mean a match, and the
// match's end is its length.
std::size_t regexLength(const Regex& re, std::string_view s) {
  auto m = re.search(s);
  return m ? m->end() : 0;
}

constexpr int kSamples = 20000;

TEST(MusicTokens, MatchersAgreeWithTheirPatterns) {
  struct Matcher {
    const char* pattern;
    std::size_t (*match)(std::string_view);
  };
  // The lookahead keeps a starred or parenthesised part from running past a bar, bracket or brace.
  // The empty groups in the last pattern give its slash and parenthesis parts the same numbers, 4
  // and 5, as in the chord pattern.
  const Matcher matchers[] = {
      {R"(^\*[a-zA-Z])", matchSection},
      {R"(^T\d\d)", matchTimeSigMark},
      {R"(^N.)", matchEnding},
      {R"(^<.*?>)", matchComment},
      {R"(^([A-G][b#]?)((?:sus|alt|add|[+\-^\dhob#])*)(\*(?:(?![|\[\]{}]).)*?\*)*(/[A-G][#b]?)?)"
       R"((\((?:(?![|\[\]{}]).)*?\))?)",
       matchChord},
      {R"(^([ Wp])()()(/[A-G][#b]?)?(\((?:(?![|\[\]{}]).)*?\))?)", matchBlankChord},
  };
  for (const auto& m : matchers) {
    SCOPED_TRACE(m.pattern);
    const Regex re(m.pattern);
    // Made anew for each matcher, so they all start from the same sequence.
    Texts texts;
    for (int i = 0; i < kSamples; ++i) {
      std::string s = texts.next();
      // Give the chord patterns a likely start.
      if (i % 2) s = std::string(1, "CNT*< Wp"[i % 8]) + s;
      ASSERT_EQ(m.match(s), regexLength(re, s)) << "text: " << s;
    }
  }
}

TEST(MusicTokens, AlternateSplitAgreesWithItsPattern) {
  // The lazy first group stops at the first parenthesis that lets the rest fit: "C7(A(B)" splits
  // into "C7" and "A(B".
  const Regex re(R"(^(.*?)\(([^)]*)\)\s*$)");
  Texts texts;
  for (int i = 0; i < kSamples; ++i) {
    // Kept in a named string because the match's groups are views into it; search is deleted for
    // temporaries.
    const std::string s = "C7" + texts.next();
    auto m = re.search(s);
    auto split = splitAlternate(s);
    // Must hold before the lines below dereference split.
    ASSERT_EQ(split.has_value(), m.has_value()) << "text: " << s;
    if (m) {
      EXPECT_EQ(split->main, m->group(1)) << "text: " << s;
      EXPECT_EQ(split->alternate, m->group(2)) << "text: " << s;
    }
  }
}

TEST(MusicTokens, CustomTextRemovalAgreesWithItsPattern) {
  const Regex re(R"(\*.*?\*)");
  Texts texts;
  for (int i = 0; i < kSamples; ++i) {
    const std::string s = texts.next();
    ASSERT_EQ(removeCustomText(s), re.replaceAll(s, "")) << "text: " << s;
  }
}

// The chord reader written with the patterns it is specified by.
std::optional<Chord> referenceParseChord(std::string s) {
  // Worked through for "C7/Bb,": the comma goes first, the root is "C", the rest is "7/Bb", the
  // bass is "Bb" and the symbol becomes "C7". A line break inside the rest stops ".*" short of
  // "$", and the result is nullopt.
  static const Regex separators("[,;:]");
  static const Regex root(R"(^([A-G][#b]?)(.*)$)");
  static const Regex bass(R"(/([A-G][#b]?)$)");
  static const Regex bassStrip(R"(/[A-G][#b]?$)");
  s = separators.replaceAll(s, "");
  auto m = root.search(s);
  if (!m) return std::nullopt;
  const std::string name(m->group(1));
  const std::string rest(m->group(2));
  Chord c{name, name, std::nullopt};
  if (auto b = bass.search(rest)) c.bass = std::string(b->group(1));
  if (!rest.empty()) c.symbol += bassStrip.replaceAll(rest, "");
  return c;
}

TEST(MusicTokens, ChordReaderAgreesWithItsPatterns) {
  Texts texts;
  for (int i = 0; i < kSamples; ++i) {
    const std::string s = std::string(1, "CDEFGAB"[i % 7]) + texts.next();
    ASSERT_EQ(IReal::parseChord(s), referenceParseChord(s)) << "text: " << s;
  }
}

}  // namespace
}  // namespace pindrake::core::internal
