// The drum grooves of the jazz band, written in notated beats: the four authored
// grooves (swing, waltz, bossa, samba), the ballad groove of a bar and the generic
// pulse groove of any other meter.
//
//   const Kit& kit = SWING_KIT();
//   for (const Hit& h : kit.groove) play(h.gm, h.beat);
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace pindrake::core::play::band::internal {

// One drum stroke of a groove.
struct Hit {
  int32_t gm;       // General MIDI percussion key
  double beat;      // notated beats from the start of the groove
  int32_t velocity;
  bool swung;       // an off-beat eighth, moved to the swing position when played
  double duration;  // notated beats

  bool operator==(const Hit&) const = default;
  std::string toString() const;
};

// Weighted extra strokes; one figure is chosen per ordinary bar.
struct Figure {
  int32_t weight;
  std::vector<Hit> hits;

  bool operator==(const Figure&) const = default;
  std::string toString() const;
};

// A groove; it may span several bars (`beats` a multiple of the bar's beats).
struct Kit {
  int32_t beats;
  std::vector<Hit> groove;  // strokes of every bar
  std::vector<Figure> figures = {};
  std::vector<Hit> fills = {};             // extra strokes of a fill bar
  std::vector<int32_t> fillMutes = {};     // keys silenced in a fill bar from fillFrom on
  double fillFrom = std::numeric_limits<double>::max();
  int32_t crashVelocity = 0;               // of the chorus-start crash; the closing one adds 8
  std::vector<int32_t> noChordKeys = {};   // the only keys that play under a no-chord event
  std::vector<Hit> lastBarHits = {};       // added to the closing crash
};

// Percussion keys the grooves use.
inline constexpr int32_t BASS_DRUM = 36;
inline constexpr int32_t CRASH = 49;
inline constexpr int32_t RIDE = 51;

const Kit& SWING_KIT();
const Kit& WALTZ_KIT();
const Kit& BOSSA_KIT();
const Kit& SAMBA_KIT();

// The ballad groove of a bar of `beats` notated beats, 2 to 7 (outside that the
// 2-beat groove); the six are built once.
const Kit& balladKit(int32_t beats);

// The groove of any other meter: ride and bass drum on every beat, or on every third
// beat in compound time (x/8 with a multiple of 3 from 6 beats up).
Kit pulseKit(int32_t beats, int32_t unit);

}  // namespace pindrake::core::play::band::internal
