// Where a sound's energy lies in frequency, for tests and measuring programs: the share
// of a signal's energy below a frequency, from its power spectrum (one FFT over the
// signal zero-padded to a power of two).
//
//   const double low = energyBelow(bassPart, 250.0, 44100.0);   // 0.995: 99.5 % below
#pragma once

#include <vector>

namespace pindrake::testing {

// The share (0..1) of the energy of `x`, sampled at `rate` Hz, that lies below `hz`;
// 0 for a silent signal.
double energyBelow(const std::vector<float>& x, double hz, double rate);

}  // namespace pindrake::testing
