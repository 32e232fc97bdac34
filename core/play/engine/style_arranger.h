// The style arranger: the arranger the player holds. It resolves the setup's style
// name through the style table, picks the engine that really plays it (the jazz
// band, the pattern engine with the row's groove, or the block-chord arranger),
// falling back when the groove is missing or cannot play the chart's meter, records
// that choice for the style picker, runs the engine and, for rows whose chords belong
// to a guitar, strums the engine's piano chords on that guitar.
//
//   StyleArranger arranger(VoicingProfile::KEYS(), pattern::styles::patternStyle, false, true);
//   Take take = arranger.arrange(timeline, setup);  // then arranger.lastResolution()
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "core/chart/model.h"
#include "core/play/arranger.h"
#include "core/play/engine/pattern_lookup.h"
#include "core/play/style_table.h"
#include "core/play/voicing_profile.h"

namespace pindrake::core::play {

// Why the engine that plays differs from the row's own.
enum class EngineFallbackReason {
  UNREGISTERED_PATTERN,  // the row's groove is not registered (or it names none); the band plays
  UNPLAYABLE_METER,      // the groove has no pattern in the chart's meter; the band plays
  ODD_METER,             // the band cannot play the meter either; the block chords play
};
std::string_view toString(EngineFallbackReason v);
std::ostream& operator<<(std::ostream& os, EngineFallbackReason v);

// The meters the band plays, compared by numerator and denominator.
inline constexpr std::array<TimeSignature, 6> BAND_METERS = {
    {{4, 4}, {3, 4}, {2, 4}, {2, 2}, {6, 8}, {12, 8}}};
bool isBandMeter(TimeSignature meter);

// The engine chosen for one take and why.
struct EngineResolution {
  ResolvedStyle resolvedStyle;
  StyleEngine engine;                                  // the engine that plays, maybe not the row's
  std::shared_ptr<Arranger> arranger;                  // the instance that plays
  std::optional<EngineFallbackReason> fallbackReason;  // none when the row's engine plays

  bool operator==(const EngineResolution&) const = default;  // arrangers by identity
  std::string toString() const;
};

std::ostream& operator<<(std::ostream& os, const EngineResolution& v);
std::size_t hashValue(const EngineResolution& v);

class StyleArranger : public Arranger {
 public:
  // `profile` voices piano chords (guitar rows use their instrument's profile);
  // `patternStyle` finds a row's groove; `humanizeDrums` goes to the band and
  // `playEnding` to every engine.
  StyleArranger(VoicingProfile profile, PatternStyleLookup patternStyle, bool humanizeDrums,
                bool playEnding);

  // The take of the engine the style resolves to, its piano chords strummed on the
  // row's guitar when the row's chords sound on one. Records the resolution before
  // the engine runs. Engine failures pass through.
  Take arrange(const PlaybackTimeline& timeline, const ArrangeSetup& setup) override;

  // The resolution of the latest arrange; none before the first.
  const std::optional<EngineResolution>& lastResolution() const { return lastResolution_; }

 private:
  VoicingProfile profile_;
  PatternStyleLookup patternStyle_;
  bool humanizeDrums_;
  bool playEnding_;
  std::optional<EngineResolution> lastResolution_;
};

}  // namespace pindrake::core::play

template <>
struct std::hash<pindrake::core::play::EngineResolution> {
  std::size_t operator()(const pindrake::core::play::EngineResolution& v) const {
    return hashValue(v);
  }
};
