// Percent decoding and encoding many bytes at a time with the AVX-512 byte
// permutes and compression, on the processors that have them (checked once, as the
// program runs). UriCodec does the rest of the text, and all of it elsewhere; both
// ways give the same bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace pindrake::core::internal::wide {

// Whether this processor runs the functions below.
bool available();

// Decodes 64-byte blocks of `s` (of `n` bytes) from `i` into `p` from `o`, moving
// both on, while 66 bytes remain and up to the first escape of a byte above 0x7F,
// whose run UriCodec decodes and checks as UTF-8. Output never passes input.
void decodeBlocks(const unsigned char* s, std::size_t n, char* p, std::size_t& i,
                  std::size_t& o);

// Encodes `in` sixteen bytes at a time from `pos`, moving it on, into `p`, while
// sixteen remain and 64 bytes of room are left before `end`; returns the new end of
// what is written.
char* encodeGroups(std::string_view in, std::size_t& pos, char* p, const char* end);

}  // namespace pindrake::core::internal::wide
