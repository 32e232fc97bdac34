#include "core/chart/uri_codec.h"

#include <gtest/gtest.h>

namespace pindrake::core {
namespace {

TEST(UriCodec, Decode) {
  struct Case {
    const char* in;
    const char* out;
  };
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
  for (const char* text : {"", "x y", "100%", "Páez – Son 3–2", "\U0001F3B5 & =", "%41"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(UriCodec::decode(UriCodec::encode(text)), text);
  }
}

}  // namespace
}  // namespace pindrake::core
