// How a chord instrument lays out its voicings: the register its notes stay in, where
// the top note likes to sit and how far it may move, where the two-note shell lives,
// the voicing size, how often a repeated chord is re-voiced or thinned at slow
// tempos, and what the comps and the strumming step read (family, rhythm, strum
// time, alternate-chord rate). Also the voicer's chord-tone roles and weight tables.
//
//   VoicingProfile nylon = VoicingProfile::GUITAR().withStrumMs(18.0);
//   Voicer voicer(random, VoicingProfile::KEYS());
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace pindrake::core::play {

// The instrument family; GUITAR hands voicing to the guitar grip search.
enum class VoicingFamily { KEYS, GUITAR, VIBES, ORGAN, PAD };
std::string_view toString(VoicingFamily v);

// COMP: strikes sound as comped; SUSTAIN: the strumming step holds a bar's chords.
enum class VoicingRhythm { COMP, SUSTAIN };
std::string_view toString(VoicingRhythm v);

// Chord-tone roles of the voicer.
enum class Degree { ROOT, THIRD, FIFTH, SEVENTH, NINTH, THIRTEENTH, ELEVENTH };
std::string_view toString(Degree v);

// An immutable voicing layout; notes are MIDI numbers. Make changed copies through
// the constructor (or `withStrumMs`), so that every profile meets the invariants.
struct VoicingProfile {
  int32_t low;   // lowest note of any voicing; voiced notes are clamped up to it
  int32_t high;  // highest note of any voicing; voiced notes are clamped down to it
  int32_t
      maxNotes;     // two shell notes, the top note and up to maxNotes - 3 (at least 1) inner notes
  int32_t topHome;  // centre of the preferred top-note window; the first chord's target
  int32_t topCreep;    // half-width of that window
  int32_t topLow;      // lowest possible top note
  int32_t topHigh;     // highest possible top note
  int32_t maxTopLeap;  // widest preferred move of the top note, semitones
  int32_t shellLow;    // range of the shell's lower note
  int32_t shellHigh;
  int32_t shellHome;      // preferred shell lower note
  int32_t targetSpan;     // preferred distance from the shell's lower note up to the top
  int32_t registerShift;  // offset already applied to the top and shell fields; read by no rule
  double reVoiceRate;     // chance that a chord struck again is re-voiced
  double thinRateSlow;    // chance of thinning to shell and top at slow tempos
  int32_t thinSlowTempo;  // up to this tempo the full thinning chance applies
  int32_t thinOffTempo;   // from this tempo on there is no thinning
  double alternateRate;   // chance that a comp plays an event's alternate chord
  VoicingFamily family;
  VoicingRhythm rhythm;
  std::optional<double> strumMs;  // strum time of a guitar chord; none when it does not strum

  // Throws std::invalid_argument "Failed requirement." unless low <= high,
  // topLow <= topHigh, shellLow <= shellHigh, maxNotes >= 1 and each rate lies in
  // 0..1 (checked in this order); then "strumMs must be positive when set, was " and
  // the value when strumMs is present and not above 0.
  VoicingProfile(int32_t low, int32_t high, int32_t maxNotes, int32_t topHome, int32_t topCreep,
                 int32_t topLow, int32_t topHigh, int32_t maxTopLeap, int32_t shellLow,
                 int32_t shellHigh, int32_t shellHome, int32_t targetSpan, int32_t registerShift,
                 double reVoiceRate, double thinRateSlow, int32_t thinSlowTempo,
                 int32_t thinOffTempo, double alternateRate, VoicingFamily family,
                 VoicingRhythm rhythm, std::optional<double> strumMs);

  bool operator==(const VoicingProfile&) const = default;
  std::string toString() const;

  // This profile with another strum time; throws as the constructor does.
  VoicingProfile withStrumMs(std::optional<double> strumMs) const;

  // The five built-in presets, one per family, built on first use.
  static const VoicingProfile& KEYS();
  static const VoicingProfile& GUITAR();
  static const VoicingProfile& VIBES();
  static const VoicingProfile& ORGAN();
  static const VoicingProfile& PAD();
  static const VoicingProfile& preset(VoicingFamily family);
};

std::ostream& operator<<(std::ostream& os, VoicingFamily v);
std::ostream& operator<<(std::ostream& os, VoicingRhythm v);
std::ostream& operator<<(std::ostream& os, Degree v);
std::ostream& operator<<(std::ostream& os, const VoicingProfile& v);
std::size_t hashValue(const VoicingProfile& v);

// The order in which chord tones enter the top-note search.
inline constexpr std::array<Degree, 6> TOP_DEGREES = {
    Degree::ROOT, Degree::FIFTH, Degree::THIRD, Degree::SEVENTH, Degree::NINTH, Degree::THIRTEENTH};
// The order in which chord tones enter the shell's room count and the inner fill.
inline constexpr std::array<Degree, 6> INNER_DEGREES = {
    Degree::ROOT, Degree::THIRD, Degree::FIFTH, Degree::SEVENTH, Degree::NINTH, Degree::THIRTEENTH};

// Weight of each degree (indexed by Degree) as top note and as inner note; the voicer
// adds twice the weight to a candidate's cost. ELEVENTH has no inner weight (0).
inline constexpr std::array<double, 7> TOP_DEGREE_COST = {0.0, 1.0, 0.0, 1.5, 2.0, 3.0, 5.0};
inline constexpr std::array<double, 7> INNER_DEGREE_COST = {0.0, 0.0, 0.5, 2.0, 2.0, 3.0, 0.0};

constexpr double degreeCost(const std::array<double, 7>& table, Degree d) {
  return table[static_cast<std::size_t>(d)];
}

// (cumulative probability, step in semitones) of a re-voicing move.
inline constexpr std::array<std::pair<double, int32_t>, 6> REVOICE_STEPS = {
    {{0.5, 1}, {0.75, 2}, {0.85, 3}, {0.93, 4}, {0.97, 5}, {1.0, 7}}};

// The step of the first REVOICE_STEPS pair whose probability exceeds `draw` (a draw
// in [0, 1)); the last step for a draw of 1 or more.
int32_t revoiceStep(double draw);

}  // namespace pindrake::core::play

template <>
struct std::hash<pindrake::core::play::VoicingProfile> {
  std::size_t operator()(const pindrake::core::play::VoicingProfile& v) const {
    return hashValue(v);
  }
};
