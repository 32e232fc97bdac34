/*
 * Keeps a span of points beside a type-erased shared owner, so slices pass on both without copying
 * points, while equality, text and hash read the values alone.
 */
#include "core/soundfont/sample_points.h"

#include <algorithm>
#include <utility>

#include "core/chart/record_text.h"

namespace pindrake::core::soundfont {

SamplePoints::SamplePoints(std::vector<int16_t> points) {
  auto own = std::make_shared<const std::vector<int16_t>>(std::move(points));
  // The span is taken before the move, which empties `own`; the vector itself stays put on the
  // heap, so the span remains valid.
  points_ = *own;
  owner_ = std::move(own);
}

SamplePoints::SamplePoints(std::initializer_list<int16_t> points)
    : SamplePoints(std::vector<int16_t>(points)) {}

SamplePoints SamplePoints::borrowed(std::span<const int16_t> points,
                                    std::shared_ptr<const void> owner) {
  SamplePoints out;
  out.owner_ = std::move(owner);
  out.points_ = points;
  return out;
}

SamplePoints SamplePoints::slice(std::size_t from, std::size_t to) const {
  const std::size_t a = std::min(from, size());
  // The lower bound is `a`, so a backward range gives an empty run: with 5 points, slice(3, 1)
  // becomes [3, 3) and slice(4, 99) becomes [4, 5).
  const std::size_t b = std::clamp(to, a, size());
  SamplePoints out;
  out.owner_ = owner_;
  out.points_ = points_.subspan(a, b - a);
  return out;
}

bool SamplePoints::operator==(const SamplePoints& other) const {
  return std::equal(begin(), end(), other.begin(), other.end());
}

bool SamplePoints::operator==(const std::vector<int16_t>& other) const {
  return std::equal(begin(), end(), other.begin(), other.end());
}

std::string SamplePoints::toString() const {
  std::string out;
  appendText(out, points_);
  return out;
}

std::ostream& operator<<(std::ostream& os, const SamplePoints& v) { return os << v.toString(); }

}  // namespace pindrake::core::soundfont

std::size_t std::hash<pindrake::core::soundfont::SamplePoints>::operator()(
    const pindrake::core::soundfont::SamplePoints& v) const {
  // With a start of 0, runs of zeros of different lengths would all hash to 0 wherever std::hash
  // returns the integer itself.
  std::size_t h = 1;
  for (int16_t p : v) h = h * 31 + std::hash<int16_t>{}(p);
  return h;
}
