// The chord voicer: turns one chord symbol into the notes a chord instrument plays,
// leading smoothly from the voicing the same part played last. For the keyboard
// families it places a top note (the comping's melody), then a two-note shell near
// its home, then inner notes below the top; a chord struck again is mostly re-voiced
// by a random step, and at slow tempos a voicing is sometimes thinned to shell and
// top. Guitar profiles hand the chord tones to the guitar grip search.
//
//   Voicer voicer(random, VoicingProfile::KEYS());
//   std::optional<KeysVoicing> v = voicer.voice(chord, last, chord == lastChord, tempo);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/chart/model.h"
#include "core/play/random.h"
#include "core/play/voicing_profile.h"

namespace pindrake::core::play {

// The MIDI notes of one voiced chord, strictly ascending; the first is the lowest
// note, the last the top note.
struct KeysVoicing {
  std::vector<int32_t> pitches;

  // Throws std::invalid_argument "a voicing has at least one note" for an empty list
  // and "pitches ascend without repeats: [..]" when a note is not above the one
  // before.
  explicit KeysVoicing(std::vector<int32_t> pitches);

  bool operator==(const KeysVoicing&) const = default;
  std::string toString() const;  // "KeysVoicing(pitches=[52, 58, 60])"
};

std::ostream& operator<<(std::ostream& os, const KeysVoicing& v);
std::size_t hashValue(const KeysVoicing& v);

// The voicer of one part of one arrangement. It draws from a generator it shares with
// its creator, so the order of all calls on that generator is part of a take's
// identity; the generator must outlive the voicer. Used from one thread.
class Voicer {
 public:
  Voicer(Random& random, VoicingProfile profile);

  Random& random() const { return *random_; }
  const VoicingProfile& profile() const { return profile_; }

  // The voicing of `chord` (already transposed) after `previous`, the part's last
  // voicing (none to start afresh). `sameChord` says the caller strikes the same
  // chord again: then `previous` comes back unchanged unless a re-voicing move is
  // drawn. None when the chord's root is no note name, no top note fits the profile,
  // or the guitar search finds nothing. Draws: with `sameChord` and `previous`, one
  // nextDouble() and, for a move, nextDouble() and nextBoolean(); then, below the
  // profile's thinning tempo for a chord with a third and a seventh, one nextDouble().
  // Guitar profiles draw nothing.
  std::optional<KeysVoicing> voice(const Chord& chord, const std::optional<KeysVoicing>& previous,
                                   bool sameChord, int32_t tempo) const;

 private:
  Random* random_;
  VoicingProfile profile_;
};

}  // namespace pindrake::core::play

template <>
struct std::hash<pindrake::core::play::KeysVoicing> {
  std::size_t operator()(const pindrake::core::play::KeysVoicing& v) const { return hashValue(v); }
};
