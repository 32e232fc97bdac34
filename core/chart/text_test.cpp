#include "core/chart/text.h"

#include <gtest/gtest.h>

namespace pindrake::core::text {
namespace {

TEST(Text, TrimRemovesAsciiAndUnicodeWhiteSpace) {
  EXPECT_EQ(trim("  Bb \t\n"), "Bb");
  EXPECT_EQ(trim("\u00A0\u3000x y\u2028"), "x y");
  EXPECT_EQ(trim(""), "");
  EXPECT_EQ(trim(" \u2003 "), "");
  EXPECT_EQ(trim("é"), "é");
}

TEST(Text, OneLineTurnsEachLineBreakIntoASpace) {
  const std::pair<std::string, std::string> cases[] = {
      {"Blues 50\nirealb://x", "Blues 50 irealb://x"},
      {"A\r\nB\rC\n\nD", "A B C  D"},  // CR LF is one break, two LFs two
      {"Bossa\u2028Nova\u0085!", "Bossa Nova !"},
      {"Baião", "Baião"},
      {"", ""},
  };
  for (const auto& [in, want] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(text::oneLine(in), want);
  }
}

TEST(Text, AShownFieldIsOneLineCutAndIsolatedWhereItHoldsDirectionalControls) {
  const std::pair<std::string, std::string> cases[] = {
      {"Blue\nBossa", "Blue Bossa"},
      {"שלום", "שלום"},  // right to left without controls: as it is
      {"\u202E" "Abc", "\u2068\u202E" "Abc\u2069"},
      {"a\u200Fb", "\u2068" "a\u200Fb\u2069"},
      // An isolate of its own stays; a PDI with none open would end ours early.
      {"\u2067x\u2069y", "\u2068\u2067x\u2069y\u2069"},
      {"x\u2069y", "\u2068xy\u2069"},
      {"", ""},
  };
  for (const auto& [in, want] : cases) {
    SCOPED_TRACE(in);
    EXPECT_EQ(shownField(in), want);
  }
  // Cut after SHOWN_FIELD_MAX code points, never inside one.
  const std::string exact(SHOWN_FIELD_MAX, 'a');
  EXPECT_EQ(shownField(exact), exact);
  std::string wide;
  for (std::size_t i = 0; i < 2 * SHOWN_FIELD_MAX; ++i) wide += "é";
  const std::string cut = shownField(wide);
  EXPECT_EQ(cut, wide.substr(0, 2 * SHOWN_FIELD_MAX) + "\u2026");
  EXPECT_EQ(shownField(std::string(1 << 20, 'x')).size(), SHOWN_FIELD_MAX + 3);
}

TEST(Text, CaseMappingIsLocaleFreeAndUnicodeAware) {
  EXPECT_EQ(toLower("Medium SWING"), "medium swing");
  EXPECT_EQ(toLower("BAIÃO"), "baião");
  EXPECT_EQ(toUpper("v"), "V");
  EXPECT_EQ(toUpper("ça"), "ÇA");
}

TEST(Text, SanitizeReplacesIllFormedBytesAndJoinsSurrogatePairs) {
  EXPECT_EQ(sanitize("ok"), "ok");
  EXPECT_EQ(sanitize("a\xC3"), "a\uFFFD");
  EXPECT_EQ(sanitize("\xFF" "b"), "\uFFFD" "b");
  // U+1F3B5 as two encoded surrogates becomes the one character.
  EXPECT_EQ(sanitize("\xED\xA0\xBC\xED\xBE\xB5"), "\U0001F3B5");
  EXPECT_EQ(sanitize("\xED\xA0\xBC" "x"), "\uFFFD" "x");
  EXPECT_TRUE(isValidUtf8("\uFFFD"));
  EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));
}

// Long texts are read many bytes at a time: one byte that is not ASCII, anywhere in
// them, counts.
TEST(Text, FindsABadOrNonAsciiByteAtAnyPlaceOfALongText) {
  for (std::size_t length : {31u, 32u, 33u, 70u}) {
    const std::string plain(length, 'a');
    EXPECT_TRUE(isAscii(plain));
    EXPECT_TRUE(isValidUtf8(plain));
    for (std::size_t at = 0; at < length; ++at) {
      SCOPED_TRACE(std::to_string(length) + " bytes, at " + std::to_string(at));
      std::string bad = plain;
      bad[at] = '\xFF';
      EXPECT_FALSE(isAscii(bad));
      EXPECT_FALSE(isValidUtf8(bad));
    }
  }
}

TEST(Text, Utf16RoundTripKeepsLoneSurrogates) {
  const std::u16string units = {u'a', 0xD83C, u'b', 0xDFB5};
  EXPECT_EQ(toUtf16(fromUtf16(units)), units);
  EXPECT_EQ(toUtf16("\U0001F3B5").size(), 2u);
  EXPECT_EQ(fromUtf16(toUtf16("Páez \U0001F3B5")), "Páez \U0001F3B5");
}

}  // namespace
}  // namespace pindrake::core::text
