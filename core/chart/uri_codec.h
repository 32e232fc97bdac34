// Percent decoding and encoding of iReal link text, UTF-8 based.
//
//   UriCodec::decode("%C3%A9")   // "é"
//   UriCodec::encode("C#7 b")    // "C%237%20b"
#pragma once

#include <string>
#include <string_view>

namespace pindrake::core {

struct UriCodec {
  // Runs of "%XX" escapes are decoded together as UTF-8 (ill-formed bytes become
  // U+FFFD, encoded surrogates are kept for the scramble); a "%" that starts no
  // escape and a "+" stay literal.
  static std::string decode(std::string_view text);

  // Every UTF-8 byte but the 71 unreserved characters
  // "A-Za-z0-9-_.!~*'()" becomes "%" and two upper-case hex digits.
  static std::string encode(std::string_view text);
};

}  // namespace pindrake::core
