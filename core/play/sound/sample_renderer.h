// The sample voice of the note renderer: plays the SoundFont zones of one note (pitch
// step with linear interpolation, loops, a six-stage volume envelope, velocity and
// attenuation gains) into one mono float buffer. Overlapping zones (layers) add.
//
//   std::vector<soundfont::Zone> zones = piano.zonesFor(60, 100);
//   std::vector<float> out = SampleRenderer::render(zones, 60, 100, 0.5, 44100, 1.0f);
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/soundfont/soundfont.h"

namespace pindrake::core::play::sound {

struct SampleRenderer {
  // The playback plan of one zone for one note; frame counts are at the output rate.
  struct ZonePlan {
    double outRate;
    std::span<const int16_t> data;  // the zone's sample points, shared with the bank
    soundfont::LoopMode loopMode;
    double step;          // sample points advanced per output frame
    double sustainLevel;  // linear, at most 1
    double velocityGain;
    double attenuationGain;
    int32_t start, end, loopStart, loopEnd;                      // indices into `data`
    int64_t delayFrames, attackFrames, holdFrames, decayFrames;  // none negative
    int64_t decayEnd;                                            // where the sustain phase begins
    int64_t noteOff;                                             // the frame of the note's release
    int64_t releaseFrames;                                       // at least 1
    int64_t totalFrames;  // frames this zone may sound, at least 1
    float gain;
  };

  // The plan of `zone` for `key` (the key the zone plays, after any kit remap) at
  // velocity `velocity` (1 to 127), released after `seconds`, at `rate` Hz and the
  // note gain `gain`. The release never lasts more than 1.5 seconds.
  static ZonePlan plan(const soundfont::Zone& zone, int32_t key, int32_t velocity, double seconds,
                       double rate, float gain);

  // The zones played together into a new buffer as long as the longest plan, but at
  // most 12 seconds and at least 1 frame. Zones that cannot sound (a sample rate of 0,
  // a gain of 0) leave silence.
  static std::vector<float> render(std::span<const soundfont::Zone> zones, int32_t key,
                                   int32_t velocity, double seconds, double rate, float gain);

  // The same samples as `render` without the trailing zero samples: what sounds, with
  // no silent tail to allocate and clear. May be empty.
  static std::vector<float> renderSounding(std::span<const soundfont::Zone> zones, int32_t key,
                                           int32_t velocity, double seconds, double rate,
                                           float gain);

  // Adds one plan into `buffer`, frame 0 at the note-on.
  static void add(const ZonePlan& plan, std::span<float> buffer);
};

}  // namespace pindrake::core::play::sound
