// What tests and benchmarks read of the mixer's slots, kept out of its public interface.
//
//   Mixer m;  m.schedule(std::move(samples), 0, 0);
//   testing::MixerAccess::activeCount(m);  // 1
#pragma once

#include <cstddef>

#include "chart-ui/player/mixer.h"

namespace pindrake::ui::player::testing {

struct MixerAccess {
  // Sounds still to be mixed (finished ones excluded).
  static std::size_t activeCount(const Mixer& m) { return m.liveCount_; }
  // Sounds held, parked ones included: at CAPACITY, `schedule` refuses.
  static std::size_t heldCount(const Mixer& m) { return Mixer::CAPACITY - m.freeCount_; }
};

}  // namespace pindrake::ui::player::testing
