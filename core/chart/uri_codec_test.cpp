/*
 * Checks percent decoding and encoding in two ways: against small hand-written examples, and by
 * comparing the wide implementation with the plain one on the same input. The comparison feeds
 * generated, corpus and random-byte texts through both settings of the internal flag and needs
 * equal output, so it catches differences between the two rather than errors they share.
 */
#include "core/chart/uri_codec.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/chart/internal/percent_encoding.h"
#include "core/chart/internal/wide_percent.h"
#include "testing/corpus.h"

namespace pindrake::core {
namespace {

TEST(UriCodec, Decode) {
  struct Case {
    const char* in;
    const char* out;
  };
  // In "%%30" the first "%" is followed by "%3", which is no hex pair, so it stays and "%30" then
  // gives "0". In "%C3x" the lone lead byte becomes U+FFFD and the "x" after it survives.
  const Case cases[] = {{"%41%42", "AB"},       {"a+b", "a+b"},    {"%41%", "A%"},
                        {"%G1", "%G1"},          {"100%", "100%"}, {"%C3%A9", "é"},
                        {"%c3%a9", "é"},         {"%%30", "%0"},   {"%C3x", "\uFFFDx"},
                        {"plain", "plain"},      {"%E2%80%93", "\u2013"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(UriCodec::decode(c.in), c.out);
  }
}

TEST(UriCodec, Encode) {
  EXPECT_EQ(UriCodec::encode("C#7 b"), "C%237%20b");
  EXPECT_EQ(UriCodec::encode("a=b"), "a%3Db");
  EXPECT_EQ(UriCodec::encode("é"), "%C3%A9");
  EXPECT_EQ(UriCodec::encode("~!'()*-_.Az9"), "~!'()*-_.Az9");
}

TEST(UriCodec, EncodeThenDecodeGivesTheTextBack) {
  // "%41" comes back as itself because encoding turns its "%" into "%25", leaving no escape of the
  // original to decode.
  for (const char* text : {"", "x y", "100%", "Páez – Son 3–2", "\U0001F3B5 & =", "%41"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(UriCodec::decode(UriCodec::encode(text)), text);
  }
}

// Texts that put escapes of every kind, valid and not, ASCII and not, on either
// side of the wide decoder's 64-byte blocks, and random ones rich in "%" and hex
// digits.
std::vector<std::string> trickyTexts() {
  std::vector<std::string> texts;
  for (const char* escape : {"%41", "%4", "%%41", "%G1", "%C3%A9", "%c3%a9", "%41%C3%A9", "%E2%80",
                             "%FF", "%7F%80", "%", "%2"}) {
    // These lengths slide each escape over offsets 64 and 128. The variant without a tail ends the
    // text inside or right after the escape.
    for (std::size_t before = 55; before <= 135; ++before) {
      texts.push_back(std::string(before, 'a') + escape + std::string(70, 'b'));
      texts.push_back(std::string(before, 'a') + escape);
    }
  }
  std::mt19937 random(7);
  const std::string alphabet = "%%%%%%0123456789ABCDEFabcdefGgz =|,\xC3\xA9\x80\xFF";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> length(0, 400);
  for (int k = 0; k < 3000; ++k) {
    std::string t(length(random), ' ');
    for (char& c : t) c = alphabet[pick(random)];
    texts.push_back(std::move(t));
  }
  return texts;
}

std::string encodedAllWays(std::string_view text, bool wide) {
  // Starting from a non-empty string also checks that encoding appends and leaves the existing
  // text in place.
  std::string out = "irealb://";
  internal::appendPercentEncoded(out, text, wide);
  return out;
}

TEST(UriCodec, DecodesAndEncodesAlikeWithTheWideInstructionsAndWithout) {
  if (!internal::wide::available()) GTEST_SKIP() << "this processor has no AVX-512 VBMI2";
  std::vector<std::string> texts = trickyTexts();
  const std::string& corpus = testing::corpusFile("jazz-1460-standards.txt").text;
  texts.push_back(corpus);
  // The decoded corpus adds unescaped text to the inputs.
  texts.push_back(internal::percentDecode(corpus, false));
  std::mt19937 random(11);
  std::uniform_int_distribution<int> byte(0, 255);
  for (std::size_t length : {15u, 16u, 17u, 100u, 1023u, 1024u, 1025u, 5000u}) {
    std::string t(length, ' ');
    for (char& c : t) c = static_cast<char>(byte(random));
    texts.push_back(std::move(t));
  }
  for (const std::string& t : texts) {
    // The trace is cut to 160 bytes, as some inputs are thousands of bytes long.
    SCOPED_TRACE(t.substr(0, 160));
    ASSERT_EQ(internal::percentDecode(t, true), internal::percentDecode(t, false));
    ASSERT_EQ(encodedAllWays(t, true), encodedAllWays(t, false));
  }
}

}  // namespace
}  // namespace pindrake::core
