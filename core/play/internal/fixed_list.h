// A list of at most N values held in place, for the short lists the voicers build on
// every chord (chord tones, shells, the notes of one voicing): voicing a chord then
// allocates nothing but its result.
//
//   FixedList<Tone, 6> tones;
//   tones.push_back(Tone{7, Degree::FIFTH});
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>

namespace pindrake::core::play::internal {

template <typename T, std::size_t N>
class FixedList {
 public:
  FixedList() = default;
  FixedList(std::initializer_list<T> values) {
    for (const T& v : values) push_back(v);
  }

  // Throws std::length_error when the list already holds N values; the callers size
  // their lists so that this never happens.
  void push_back(const T& v) {
    if (size_ == N) throw std::length_error("FixedList is full");
    items_[size_++] = v;
  }
  // Removes the value at `i`, keeping the order of the rest.
  void erase(std::size_t i) {
    std::move(begin() + i + 1, end(), begin() + i);
    --size_;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return items_[i]; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  const T& front() const { return items_[0]; }
  T& back() { return items_[size_ - 1]; }
  const T& back() const { return items_[size_ - 1]; }
  T* begin() { return items_.data(); }
  T* end() { return items_.data() + size_; }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + size_; }

 private:
  std::array<T, N> items_{};
  std::size_t size_ = 0;
};

}  // namespace pindrake::core::play::internal
