// The SoundFont reader's cursor over the file's bytes: little-endian integers, chunk
// tags and fixed-width names. Every read first checks that all its bytes lie inside
// the array and throws std::out_of_range otherwise, so no input can make it read past
// the end. The position is 64 bits wide, so chunk ends computed from 32-bit sizes
// never overflow.
//
//   ByteReader r(bytes);
//   if (r.tag() != "RIFF") ...;  uint32_t size = r.u32();
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/soundfont/sample_points.h"

namespace pindrake::core::soundfont::internal {

class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

  uint64_t position() const { return pos_; }
  void seek(uint64_t pos) { pos_ = pos; }
  uint64_t size() const { return data_.size(); }

  // True when `n` bytes lie inside the array from the position.
  bool has(uint64_t n) const { return pos_ <= data_.size() && n <= data_.size() - pos_; }

  // Throws std::out_of_range unless `n` bytes lie inside the array from the position.
  void require(uint64_t n) const {
    if (!has(n))
      throw std::out_of_range("SoundFont data ends before a read of " + std::to_string(n) +
                              " bytes at " + std::to_string(pos_));
  }

  uint8_t u8() {
    require(1);
    return data_[pos_++];
  }

  uint16_t u16() {
    require(2);
    const auto v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }

  uint32_t u32() {
    require(4);
    const uint32_t v = static_cast<uint32_t>(data_[pos_]) |
                       (static_cast<uint32_t>(data_[pos_ + 1]) << 8) |
                       (static_cast<uint32_t>(data_[pos_ + 2]) << 16) |
                       (static_cast<uint32_t>(data_[pos_ + 3]) << 24);
    pos_ += 4;
    return v;
  }

  // A 16-bit word as signed (two's complement).
  int16_t i16() { return static_cast<int16_t>(u16()); }

  // A 32-bit word carried as the signed integer of its bits.
  int32_t i32() { return static_cast<int32_t>(u32()); }

  // The next `count` little-endian 16-bit words as signed sample points: a copy of
  // their own, or, given an `owner` that keeps the array's bytes alive, a view of them
  // where the host's order and the points' alignment allow it.
  SamplePoints i16Array(uint64_t count, const std::shared_ptr<const void>& owner = nullptr) {
    require(count * 2);
    const uint8_t* p = data_.data() + pos_;
    pos_ += count * 2;
    if (owner && std::endian::native == std::endian::little &&
        reinterpret_cast<std::uintptr_t>(p) % alignof(int16_t) == 0) {
      return SamplePoints::borrowed(
          std::span(reinterpret_cast<const int16_t*>(p), static_cast<std::size_t>(count)), owner);
    }
    std::vector<int16_t> out;
    out.reserve(count);
    for (uint64_t i = 0; i < count; ++i, p += 2) {
      out.push_back(static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))));
    }
    return SamplePoints(std::move(out));
  }

  // The next 4 bytes, a chunk identifier. Tags are compared with ASCII names, for
  // which comparing the raw bytes is the same as comparing their decoded text.
  std::string_view tag() {
    require(4);
    const std::string_view t(reinterpret_cast<const char*>(data_.data() + pos_), 4);
    pos_ += 4;
    return t;
  }

  // The next `n` bytes as a name: the bytes before the first NUL (all of them when
  // there is none), as UTF-8 with each ill-formed sequence turned into U+FFFD.
  std::string cstr(uint64_t n);

 private:
  std::span<const uint8_t> data_;
  uint64_t pos_ = 0;
};

}  // namespace pindrake::core::soundfont::internal
