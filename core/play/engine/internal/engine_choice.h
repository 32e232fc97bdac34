// The style arranger's choice of engine, as a table of the row's engine, how its
// groove fits the chart and whether the band plays the chart's meter.
//
//   EngineChoice c = chooseEngine(row.engine, GrooveFit::MISSING, isBandMeter(meter));
//   if (c.reason) showFallback(*c.reason);
#pragma once

#include <optional>

#include "core/play/engine/style_arranger.h"
#include "core/play/style_table.h"

namespace pindrake::core::play::internal {

enum class GrooveFit {
  MISSING,              // no groove id, or the lookup finds none
  NO_PATTERN_IN_METER,  // the groove has no pattern in the chart's meter
  PLAYABLE,
};

struct EngineChoice {
  StyleEngine engine;
  std::optional<EngineFallbackReason> reason;

  bool operator==(const EngineChoice&) const = default;
};

// BAND plays in the band's meters, else BASIC for ODD_METER; PATTERN plays a playable
// groove, else falls back to the band with the groove's reason, or to BASIC with
// ODD_METER outside the band's meters whatever the groove's reason; BASIC plays as
// is. `groove` is read only for PATTERN rows.
inline EngineChoice chooseEngine(StyleEngine row, GrooveFit groove, bool bandMeter) {
  const auto fallBack = [bandMeter](EngineFallbackReason why) {
    return bandMeter ? EngineChoice{StyleEngine::BAND, why}
                     : EngineChoice{StyleEngine::BASIC, EngineFallbackReason::ODD_METER};
  };
  switch (row) {
    case StyleEngine::BAND:
      return bandMeter ? EngineChoice{StyleEngine::BAND, std::nullopt}
                       : EngineChoice{StyleEngine::BASIC, EngineFallbackReason::ODD_METER};
    case StyleEngine::PATTERN:
      if (groove == GrooveFit::MISSING) return fallBack(EngineFallbackReason::UNREGISTERED_PATTERN);
      if (groove == GrooveFit::NO_PATTERN_IN_METER) {
        return fallBack(EngineFallbackReason::UNPLAYABLE_METER);
      }
      return EngineChoice{StyleEngine::PATTERN, std::nullopt};
    case StyleEngine::BASIC: break;
  }
  return EngineChoice{StyleEngine::BASIC, std::nullopt};
}

}  // namespace pindrake::core::play::internal
