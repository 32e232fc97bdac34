// A run of 16-bit sample points that is read, never changed: either its own copy or a
// view into storage that it keeps alive (a mapped bank file), so that the points of a
// large bank are read from the file's pages only when they are played.
//
//   SamplePoints own = std::vector<int16_t>{1, 2, 3};
//   SamplePoints view = SamplePoints::borrowed(points, mapping);  // `mapping` kept alive
//   SamplePoints part = view.slice(10, 20);                       // shares the storage
//
// Copies share the storage; equality and the hash go by the points' values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace pindrake::core::soundfont {

class SamplePoints {
 public:
  SamplePoints() = default;
  SamplePoints(std::vector<int16_t> points);  // NOLINT: a copy of its own
  SamplePoints(std::initializer_list<int16_t> points);

  // `points`, which `owner` keeps valid for as long as any copy of the result lives.
  static SamplePoints borrowed(std::span<const int16_t> points, std::shared_ptr<const void> owner);

  // Points [from, to) of this run, both clamped into it, sharing its storage.
  SamplePoints slice(std::size_t from, std::size_t to) const;

  const int16_t* data() const { return points_.data(); }
  std::size_t size() const { return points_.size(); }
  bool empty() const { return points_.empty(); }
  int16_t operator[](std::size_t i) const { return points_[i]; }
  const int16_t* begin() const { return points_.data(); }
  const int16_t* end() const { return points_.data() + points_.size(); }
  std::span<const int16_t> span() const { return points_; }

  bool operator==(const SamplePoints& other) const;
  bool operator==(const std::vector<int16_t>& other) const;
  // The bracketed list of the values, "[1, -2]".
  std::string toString() const;

 private:
  std::shared_ptr<const void> owner_;
  std::span<const int16_t> points_;
};

std::ostream& operator<<(std::ostream& os, const SamplePoints& v);

}  // namespace pindrake::core::soundfont

template <>
struct std::hash<pindrake::core::soundfont::SamplePoints> {
  std::size_t operator()(const pindrake::core::soundfont::SamplePoints& v) const;
};
