#include "core/play/guitar_voicing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "core/play/internal/fixed_list.h"
#include "core/play/internal/pitch_math.h"

namespace pindrake::core::play {
namespace {

using internal::FixedList;
using internal::mod12;
using internal::noteAbove;
using internal::noteAtOrAbove;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kTie = 1e-9;
constexpr int32_t kMiddleC = 60;
// A narrow pair below middle C makes a grip unplayable; the fallback answers instead.
constexpr double kUnplayable = 1000.0;

// Twelve pitch classes at most, plus a doubled note.
constexpr std::size_t kMaxShape = 13;

using PitchClasses = FixedList<int32_t, 12>;
using Grip = FixedList<int32_t, kMaxShape>;

struct Shape {
  Grip notes;
  std::optional<int32_t> doubled;  // the octave added above the lowest note

  bool contains(int32_t n) const { return std::find(notes.begin(), notes.end(), n) != notes.end(); }
  int32_t lowest() const { return *std::min_element(notes.begin(), notes.end()); }
};

struct Search {
  std::span<const int32_t> previous;  // ascending; empty when there is none
  int32_t referenceTop;
};

template <typename T>
double mean(std::span<const T> c) {
  int64_t sum = 0;
  for (T n : c) sum += n;
  return static_cast<double>(sum) / static_cast<double>(c.size());
}

// pairedMotion of two ascending lists. On a line some cheapest pairing never
// crosses, so the sorted notes pair in order and only the choice of b's unpaired
// notes remains: a[0..i) into b[0..j), row by row. Lists of one size simply pair in
// order (the totals are whole numbers, exact in any order of addition).
double pairedMotionSorted(std::span<const int32_t> a, std::span<const int32_t> b) {
  if (a.empty()) return 0.0;
  if (b.size() < a.size()) return kInfinity;
  if (b.size() == a.size()) {
    int64_t total = 0;
    for (std::size_t i = 0; i < a.size(); ++i) total += std::abs(int64_t{a[i]} - b[i]);
    return static_cast<double>(total);
  }
  std::array<double, 2 * kMaxShape + 1> small{};
  std::vector<double> large;
  double* row = small.data();
  if (b.size() >= small.size()) {
    large.assign(b.size() + 1, 0.0);
    row = large.data();
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    double left = kInfinity;  // the new row's entry at j - 1
    double diagonal = row[i - 1];
    for (std::size_t j = i; j <= b.size(); ++j) {
      const double paired = diagonal + static_cast<double>(std::abs(int64_t{a[i - 1]} - b[j - 1]));
      diagonal = row[j];
      left = std::min(left, paired);
      row[j] = left;
    }
    row[i - 1] = kInfinity;
  }
  return row[b.size()];
}

double nearestMotion(std::span<const int32_t> c, std::span<const int32_t> previous) {
  double total = 0.0;
  for (int32_t x : c) {
    int64_t best = std::numeric_limits<int64_t>::max();
    for (int32_t y : previous) best = std::min(best, std::abs(int64_t{x} - y));
    total += static_cast<double>(best);
  }
  return total;
}

double cost(std::span<const int32_t> c, std::optional<int32_t> doubled, const Search& s) {
  const std::size_t n = c.size();
  double narrow = 0.0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (c[i + 1] - c[i] > 2) continue;
    if (c[i + 1] < kMiddleC) {
      narrow += kUnplayable;
    } else if (c[i + 1] != doubled && c[i] != doubled) {
      narrow += 6.0;
    }
  }
  const double span = c[n - 1] - c[0] >= 20 ? 8.0 : 0.0;
  double motion;
  if (s.previous.empty()) {
    motion = 1.5 * static_cast<double>(std::abs(int64_t{c[n - 1]} - s.referenceTop));
  } else if (s.previous.size() == n) {
    motion = pairedMotionSorted(c, s.previous);
  } else {
    motion = nearestMotion(c, s.previous);
  }
  const auto count = static_cast<double>(n);
  return narrow + span + 4.0 * motion / count + 0.3 * std::abs(mean<int32_t>(c) - 60.0) -
         (count - 3.0);
}

// At most three plain shapes and their doubled copies.
using Shapes = FixedList<Shape, 6>;

// Close, drop-2 and drop-3 shapes of one rotation, then their doubled copies.
Shapes shapesOf(const PitchClasses& tones, std::size_t r, int32_t maxNotes) {
  const std::size_t k = tones.size();
  Shape close;
  close.notes.push_back(tones[r]);
  for (std::size_t j = 1; j < k; ++j)
    close.notes.push_back(static_cast<int32_t>(noteAbove(tones[(r + j) % k], close.notes.back())));

  Shapes shapes;
  shapes.push_back(close);
  if (k > 2) {
    shapes.push_back(close);
    shapes.back().notes[k - 2] -= 12;
  }
  if (k >= 4) {
    shapes.push_back(close);
    shapes.back().notes[k - 3] -= 12;
  }
  const std::size_t plain = shapes.size();
  for (std::size_t i = 0; i < plain; ++i) {
    const Shape& s = shapes[i];
    if (s.notes.size() >= static_cast<std::size_t>(maxNotes)) continue;
    const int32_t octave = s.lowest() + 12;
    if (s.contains(octave)) continue;
    Shape d = s;
    d.notes.push_back(octave);
    d.doubled = octave;
    shapes.push_back(d);
  }
  return shapes;
}

// One note per tone stacked upward from `low`, low clusters spread by octaves, clamped
// into the range and moved by octaves toward the previous grip.
std::vector<int32_t> stackedFallback(const PitchClasses& tones, std::span<const int32_t> previous,
                                     const VoicingProfile& p) {
  std::vector<int64_t> c{noteAtOrAbove(tones[0], p.low)};
  for (std::size_t i = 1; i < tones.size(); ++i) {
    int64_t n = noteAbove(tones[i], c.back());
    while (n > p.high) n -= 12;
    c.push_back(n);
  }
  std::sort(c.begin(), c.end());
  for (std::size_t i = 0; i + 1 < c.size(); ++i) {
    if (c[i + 1] - c[i] < 3 && c[i] < kMiddleC && c[i + 1] < kMiddleC) {
      if (c[i + 1] + 12 > p.high) {
        if (c[i] - 12 >= p.low) c[i] -= 12;
      } else {
        c[i + 1] += 12;
      }
      std::sort(c.begin(), c.end());
    }
  }
  for (int64_t& n : c) n = std::clamp<int64_t>(n, p.low, p.high);
  std::vector<int64_t> chosen = c;
  if (!previous.empty()) {
    const double target = mean(previous);
    double distance = std::abs(mean<int64_t>(c) - target);
    for (int64_t shift : {-24, -12, 12, 24}) {
      std::vector<int64_t> moved = c;
      for (int64_t& n : moved) n += shift;
      if (moved.front() < p.low || moved.back() > p.high) continue;
      const double d = std::abs(mean<int64_t>(moved) - target);
      if (d < distance) {
        chosen = std::move(moved);
        distance = d;
      }
    }
  }
  return std::vector<int32_t>(chosen.begin(), chosen.end());  // within low..high
}

}  // namespace

double pairedMotion(std::span<const int32_t> a, std::span<const int32_t> b) {
  std::vector<int32_t> sa(a.begin(), a.end());
  std::vector<int32_t> sb(b.begin(), b.end());
  std::sort(sa.begin(), sa.end());
  std::sort(sb.begin(), sb.end());
  return pairedMotionSorted(sa, sb);
}

std::vector<int32_t> guitarVoicing(std::span<const int32_t> notes,
                                   std::span<const int32_t> previous,
                                   const VoicingProfile& profile) {
  if (notes.empty()) return {};
  const auto used = notes.first(std::min(notes.size(), static_cast<std::size_t>(profile.maxNotes)));
  PitchClasses tones;
  for (int32_t n : used) {
    const int32_t pc = mod12(n);
    if (std::find(tones.begin(), tones.end(), pc) == tones.end()) tones.push_back(pc);
  }
  // A voicer's previous grip comes ascending already; anything else is sorted.
  std::span<const int32_t> previousSorted = previous;
  std::vector<int32_t> sortedCopy;
  if (!std::is_sorted(previous.begin(), previous.end())) {
    sortedCopy.assign(previous.begin(), previous.end());
    std::sort(sortedCopy.begin(), sortedCopy.end());
    previousSorted = sortedCopy;
  }
  const Search search{previousSorted, *std::max_element(used.begin(), used.end())};

  double bestCost = kInfinity;
  Grip best;
  for (std::size_t r = 0; r < tones.size(); ++r) {
    Shapes shapes = shapesOf(tones, r, profile.maxNotes);
    for (Shape& shape : shapes) {
      std::sort(shape.notes.begin(), shape.notes.end());
      // The octave shifts from -24 to 96 that keep the shape within the range, lowest
      // first: they follow one another, from the first that lifts the lowest note to
      // `low` to the last that keeps the top note at `high`.
      int32_t shift = -24;
      while (shift <= 96 && shape.notes.front() + shift < profile.low) shift += 12;
      for (; shift <= 96 && shape.notes.back() + shift <= profile.high; shift += 12) {
        Grip candidate;
        for (int32_t n : shape.notes) candidate.push_back(n + shift);
        std::optional<int32_t> doubled;
        if (shape.doubled) doubled = *shape.doubled + shift;
        const double value = cost(candidate, doubled, search);
        if (value < bestCost - kTie) {
          bestCost = value;
          best = candidate;
        }
      }
    }
  }
  if (!best.empty() && bestCost < kUnplayable)
    return std::vector<int32_t>(best.begin(), best.end());
  return stackedFallback(tones, previousSorted, profile);
}

}  // namespace pindrake::core::play
