/*
 * Pads the signal with zeros to a power of two, transforms it in place, and sums the squared
 * magnitudes of the bins from 0 Hz to Nyquist, once over them all and once over those under the
 * limit. The result is the ratio of the two sums.
 */
#include "testing/energy_below.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>

namespace pindrake::testing {
namespace {

// In-place iterative radix-2 FFT; the size is a power of two.
void fft(std::vector<std::complex<double>>& a) {
  const std::size_t n = a.size();
  // j follows i with its bits reversed, carrying from the top bit downwards; swapping only when i
  // < j keeps a pair from being swapped back.
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (std::size_t len = 2; len <= n; len <<= 1) {
    const double angle = -2 * std::numbers::pi / static_cast<double>(len);
    const std::complex<double> w(std::cos(angle), std::sin(angle));
    for (std::size_t i = 0; i < n; i += len) {
      std::complex<double> wk(1);
      for (std::size_t k = 0; k < len / 2; ++k) {
        const std::complex<double> u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        wk *= w;
      }
    }
  }
}

}  // namespace

double energyBelow(const std::vector<float>& x, double hz, double rate) {
  std::size_t n = 1;
  while (n < x.size()) n <<= 1;
  std::vector<std::complex<double>> a(n);
  for (std::size_t i = 0; i < x.size(); ++i) a[i] = x[i];
  fft(a);
  double below = 0, total = 0;
  // The bins up to Nyquist; each stands for its mirror above it too.
  for (std::size_t k = 0; k <= n / 2; ++k) {
    const double e = std::norm(a[k]);
    total += e;
    if (static_cast<double>(k) * rate / static_cast<double>(n) < hz) below += e;
  }
  return total > 0 ? below / total : 0;
}

}  // namespace pindrake::testing
