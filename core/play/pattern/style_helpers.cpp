/*
 * Builds and reshapes the hit and note lists of grooves. Each function works on its own copy or a
 * new list and leaves its arguments alone, so one list can serve several part sets. The three
 * shift functions meet in one template that checks the length, moves the beats and sorts again.
 */
#include "core/play/pattern/style_helpers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/chart/record_text.h"

namespace pindrake::core::play::pattern {
namespace {

void checkLength(double length) {
  // Written as a negated test so that NaN is refused along with zero and negative lengths.
  if (!(length > 0)) {
    std::string text;
    appendText(text, length);
    throw std::invalid_argument("a shift needs a positive length, was " + text);
  }
}

double shifted(double beat, double shift, double length) {
  // fmod keeps the sign of its first argument, so a backward shift can give a negative remainder:
  // beat 1 shifted by -3 in length 8 gives -2, which becomes 6.
  const double r = std::fmod(shift + beat, length);
  return r < 0 ? r + length : r;
}

template <typename T>
std::vector<T> shiftList(const std::vector<T>& list, double shift, double length) {
  // Checked before the list is looked at, so a bad length throws for an empty list too.
  checkLength(length);
  std::vector<T> out = list;
  for (T& e : out) e.beat = shifted(e.beat, shift, length);
  std::stable_sort(out.begin(), out.end(), [](const T& a, const T& b) { return a.beat < b.beat; });
  return out;
}

}  // namespace

std::vector<DrumHit> hits(int32_t gm, const std::vector<double>& beats, double vel,
                          std::optional<double> prob) {
  std::vector<DrumHit> out;
  out.reserve(beats.size());
  for (const double b : beats) out.push_back(DrumHit{b, gm, vel, prob});
  return out;
}

std::vector<double> every(double start, double end, double step) {
  // The step is checked before the range, so a bad step throws even where the result would be
  // empty.
  if (!(step > 0)) {
    std::string text;
    appendText(text, step);
    throw std::invalid_argument("every needs a positive step, was " + text);
  }
  std::vector<double> out;
  const double limit = end - 1e-9;
  for (double x = start; x < limit; x += step) {
    // A step too small to move x would never reach the end.
    if (x + step == x) throw std::invalid_argument("every's step does not advance");
    out.push_back(x);
  }
  return out;
}

std::vector<DrumHit> accent(const std::vector<DrumHit>& list, const std::vector<double>& beats,
                            double vel) {
  std::vector<DrumHit> out = list;
  for (DrumHit& h : out) {
    // Beats made by repeated addition can drift slightly from the written ones, hence the
    // tolerance instead of an exact match.
    const bool accented = std::any_of(beats.begin(), beats.end(),
                                      [&h](double b) { return std::abs(h.beat - b) < 1e-6; });
    if (accented) h.vel = vel;
  }
  return out;
}

std::vector<DrumHit> shiftDrums(const std::vector<DrumHit>& list, double shift, double length) {
  return shiftList(list, shift, length);
}

std::vector<RoleNote> shiftRoles(const std::vector<RoleNote>& list, double shift, double length) {
  return shiftList(list, shift, length);
}

PartSet shiftPart(const PartSet& set, double shift, double length) {
  return PartSet{shiftDrums(set.drums, shift, length), shiftDrums(set.perc, shift, length),
                 shiftRoles(set.bass, shift, length), shiftRoles(set.harmony, shift, length),
                 shiftRoles(set.harmony2, shift, length)};
}

}  // namespace pindrake::core::play::pattern
