/*
 * Builds, checks, prints, hashes and hands out immutable voicing profiles, and turns a random draw
 * into a re-voicing step. Every profile made from separate values, whether a preset or a copy with
 * another strum time, passes through the one constructor, which is where the ranges are enforced.
 * The presets live in a single table that is created on the first request and then shared by
 * reference. Printing and hashing walk the fields in declaration order, so a change to the
 * struct's fields has to be carried through the constructor, both walks, the copying method and
 * the preset helper.
 */
#include "core/play/voicing_profile.h"

#include <array>
#include <stdexcept>

#include "core/chart/record_text.h"

namespace pindrake::core::play {
namespace {

bool isRate(double r) { return r >= 0.0 && r <= 1.0; }  // false for NaN

// The columns the presets differ in; the rest is shared.
VoicingProfile presetOf(int32_t low, int32_t high, int32_t maxNotes, int32_t topHome,
                        int32_t topCreep, int32_t topLow, int32_t topHigh, int32_t maxTopLeap,
                        int32_t shellLow, int32_t shellHigh, int32_t shellHome, int32_t targetSpan,
                        VoicingFamily family, VoicingRhythm rhythm) {
  // The constants fill the shared columns in constructor order: registerShift 0, reVoiceRate 0.75,
  // thinRateSlow 0.09, thinSlowTempo 60, thinOffTempo 120 and alternateRate 0.0. The arguments are
  // positional and many share a type, so two swapped numbers would still compile.
  return VoicingProfile(low, high, maxNotes, topHome, topCreep, topLow, topHigh, maxTopLeap,
                        shellLow, shellHigh, shellHome, targetSpan, 0, 0.75, 0.09, 60, 120, 0.0,
                        family, rhythm, std::nullopt);
}

}  // namespace

std::string_view toString(VoicingFamily v) {
  switch (v) {
    case VoicingFamily::KEYS: return "KEYS";
    case VoicingFamily::GUITAR: return "GUITAR";
    case VoicingFamily::VIBES: return "VIBES";
    case VoicingFamily::ORGAN: return "ORGAN";
    case VoicingFamily::PAD: return "PAD";
  }
  // Reached only by a value outside the enumerators, for instance one cast from an integer; it
  // then prints as KEYS instead of running off the end of the function.
  return "KEYS";
}

// Any value other than COMP prints as SUSTAIN.
std::string_view toString(VoicingRhythm v) { return v == VoicingRhythm::COMP ? "COMP" : "SUSTAIN"; }

std::string_view toString(Degree v) {
  switch (v) {
    case Degree::ROOT: return "ROOT";
    case Degree::THIRD: return "THIRD";
    case Degree::FIFTH: return "FIFTH";
    case Degree::SEVENTH: return "SEVENTH";
    case Degree::NINTH: return "NINTH";
    case Degree::THIRTEENTH: return "THIRTEENTH";
    case Degree::ELEVENTH: return "ELEVENTH";
  }
  return "ROOT";
}

VoicingProfile::VoicingProfile(int32_t low_, int32_t high_, int32_t maxNotes_, int32_t topHome_,
                               int32_t topCreep_, int32_t topLow_, int32_t topHigh_,
                               int32_t maxTopLeap_, int32_t shellLow_, int32_t shellHigh_,
                               int32_t shellHome_, int32_t targetSpan_, int32_t registerShift_,
                               double reVoiceRate_, double thinRateSlow_, int32_t thinSlowTempo_,
                               int32_t thinOffTempo_, double alternateRate_, VoicingFamily family_,
                               VoicingRhythm rhythm_, std::optional<double> strumMs_)
    : low(low_),
      high(high_),
      maxNotes(maxNotes_),
      topHome(topHome_),
      topCreep(topCreep_),
      topLow(topLow_),
      topHigh(topHigh_),
      maxTopLeap(maxTopLeap_),
      shellLow(shellLow_),
      shellHigh(shellHigh_),
      shellHome(shellHome_),
      targetSpan(targetSpan_),
      registerShift(registerShift_),
      reVoiceRate(reVoiceRate_),
      thinRateSlow(thinRateSlow_),
      thinSlowTempo(thinSlowTempo_),
      thinOffTempo(thinOffTempo_),
      alternateRate(alternateRate_),
      family(family_),
      rhythm(rhythm_),
      strumMs(strumMs_) {
  // NaN rates are rejected here too, because isRate needs both of its comparisons to hold. Equal
  // bounds pass, so a range may shrink to a single note.
  if (high < low || topHigh < topLow || shellHigh < shellLow || maxNotes < 1 ||
      !isRate(reVoiceRate) || !isRate(thinRateSlow) || !isRate(alternateRate)) {
    throw std::invalid_argument("Failed requirement.");
  }
  // The comparison is negated so that NaN fails as well: NaN > 0.0 is false, which makes the
  // condition true. An absent strum time skips the check.
  if (strumMs && !(*strumMs > 0.0)) {
    std::string message = "strumMs must be positive when set, was ";
    appendText(message, *strumMs);
    throw std::invalid_argument(message);
  }
}

// Names and order follow the struct's declaration, and the tests compare the complete text, so
// renaming or moving a field here breaks them. An absent strumMs prints as null.
std::string VoicingProfile::toString() const {
  return RecordText("VoicingProfile")
      .field("low", low)
      .field("high", high)
      .field("maxNotes", maxNotes)
      .field("topHome", topHome)
      .field("topCreep", topCreep)
      .field("topLow", topLow)
      .field("topHigh", topHigh)
      .field("maxTopLeap", maxTopLeap)
      .field("shellLow", shellLow)
      .field("shellHigh", shellHigh)
      .field("shellHome", shellHome)
      .field("targetSpan", targetSpan)
      .field("registerShift", registerShift)
      .field("reVoiceRate", reVoiceRate)
      .field("thinRateSlow", thinRateSlow)
      .field("thinSlowTempo", thinSlowTempo)
      .field("thinOffTempo", thinOffTempo)
      .field("alternateRate", alternateRate)
      .field("family", family)
      .field("rhythm", rhythm)
      .field("strumMs", strumMs)
      .str();
}

VoicingProfile VoicingProfile::withStrumMs(std::optional<double> value) const {
  return VoicingProfile(low, high, maxNotes, topHome, topCreep, topLow, topHigh, maxTopLeap,
                        shellLow, shellHigh, shellHome, targetSpan, registerShift, reVoiceRate,
                        thinRateSlow, thinSlowTempo, thinOffTempo, alternateRate, family, rhythm,
                        value);
}

// The rows must stand in the order of the VoicingFamily enumerators, because the enum's value is
// the index: KEYS is 0 and PAD is 4. The table is a function-local static, so it is initialised
// once, even with several threads, and the returned reference stays valid until static objects are
// destroyed at exit.
const VoicingProfile& VoicingProfile::preset(VoicingFamily family) {
  // Indexed by family.
  static const std::array<VoicingProfile, 5> presets = {
      presetOf(43, 79, 5, 69, 3, 64, 74, 7, 46, 58, 52, 15, VoicingFamily::KEYS,
               VoicingRhythm::COMP),
      presetOf(48, 76, 5, 66, 3, 61, 71, 7, 51, 61, 55, 12, VoicingFamily::GUITAR,
               VoicingRhythm::COMP),
      presetOf(53, 89, 3, 79, 4, 74, 84, 9, 56, 68, 62, 17, VoicingFamily::VIBES,
               VoicingRhythm::COMP),
      presetOf(48, 79, 4, 69, 3, 64, 74, 7, 51, 63, 57, 14, VoicingFamily::ORGAN,
               VoicingRhythm::SUSTAIN),
      presetOf(55, 84, 4, 74, 3, 69, 79, 7, 57, 69, 63, 14, VoicingFamily::PAD,
               VoicingRhythm::SUSTAIN),
  };
  // Using at() makes a value outside the five families throw std::out_of_range instead of reading
  // beyond the table.
  return presets.at(static_cast<std::size_t>(family));
}

// These five forward to preset(), so a named call and a lookup by family yield the same object,
// not merely an equal one.
const VoicingProfile& VoicingProfile::KEYS() { return preset(VoicingFamily::KEYS); }
const VoicingProfile& VoicingProfile::GUITAR() { return preset(VoicingFamily::GUITAR); }
const VoicingProfile& VoicingProfile::VIBES() { return preset(VoicingFamily::VIBES); }
const VoicingProfile& VoicingProfile::ORGAN() { return preset(VoicingFamily::ORGAN); }
const VoicingProfile& VoicingProfile::PAD() { return preset(VoicingFamily::PAD); }

std::ostream& operator<<(std::ostream& os, VoicingFamily v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, VoicingRhythm v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, Degree v) { return os << toString(v); }
std::ostream& operator<<(std::ostream& os, const VoicingProfile& v) { return os << v.toString(); }

// Covers the same fields that the defaulted operator== compares. The std::hash specialisation
// calls this, so a field left out here would still compare but no longer help to tell profiles
// apart in hashed containers.
std::size_t hashValue(const VoicingProfile& v) {
  return HashBuilder()
      .add(v.low)
      .add(v.high)
      .add(v.maxNotes)
      .add(v.topHome)
      .add(v.topCreep)
      .add(v.topLow)
      .add(v.topHigh)
      .add(v.maxTopLeap)
      .add(v.shellLow)
      .add(v.shellHigh)
      .add(v.shellHome)
      .add(v.targetSpan)
      .add(v.registerShift)
      .add(v.reVoiceRate)
      .add(v.thinRateSlow)
      .add(v.thinSlowTempo)
      .add(v.thinOffTempo)
      .add(v.alternateRate)
      .add(v.family)
      .add(v.rhythm)
      .add(v.strumMs)
      .get();
}

// The probabilities are cumulative, so a step's own chance is the gap to the pair before it. A
// draw of 0.8 passes 0.5 and 0.75, stops at 0.85 and returns 3, a step with a chance of 0.10. The
// comparison is strict, so a draw of exactly 0.5 already belongs to the second pair and returns 2.
int32_t revoiceStep(double draw) {
  for (const auto& [probability, step] : REVOICE_STEPS) {
    if (probability > draw) return step;
  }
  // No probability exceeds a draw of 1.0 or more, nor does any compare above NaN, so such draws
  // end here with a step of 7.
  return REVOICE_STEPS.back().second;
}

}  // namespace pindrake::core::play
