/*
 * Pins down the preset values, the constructor's checks and their order, the strum-time copy and
 * the draw-to-step table. A small set of default values equal to the KEYS preset serves as the
 * valid starting point, and each rejection case breaks chosen fields of it. The expected numbers
 * are written out again here instead of being read from the code under test, so changing a preset
 * means changing both places.
 */
#include "core/play/voicing_profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>
#include <string>

namespace pindrake::core::play {
namespace {

// The KEYS preset's values, with chosen fields replaced.
struct Fields {
  int32_t low = 43, high = 79, maxNotes = 5, topLow = 64, topHigh = 74, shellLow = 46,
          shellHigh = 58;
  double reVoiceRate = 0.75, thinRateSlow = 0.09, alternateRate = 0.0;
  std::optional<double> strumMs;

  // Fields that no case varies are fixed here: topHome 69, topCreep 3, maxTopLeap 7, shellHome 52,
  // targetSpan 15, registerShift 0 and the tempo limits 60 and 120. Together with the defaults
  // above they must match the KEYS preset, since a test compares the two for equality.
  VoicingProfile build() const {
    return VoicingProfile(low, high, maxNotes, 69, 3, topLow, topHigh, 7, shellLow, shellHigh, 52,
                          15, 0, reVoiceRate, thinRateSlow, 60, 120, alternateRate,
                          VoicingFamily::KEYS, VoicingRhythm::COMP, strumMs);
  }
};

// Returns the constructor's message, or an empty string when the fields are accepted. Only
// std::invalid_argument is caught, so an exception of another type escapes and fails the test that
// called this.
std::string failureOf(const Fields& f) {
  try {
    f.build();
  } catch (const std::invalid_argument& e) {
    // The text is copied into the returned string before the exception object that owns it is
    // destroyed.
    return e.what();
  }
  return "";
}

TEST(VoicingProfile, KeysPresetIsTheKeysColumn) {
  EXPECT_EQ(VoicingProfile::KEYS(), Fields{}.build());
  // The exact text also fixes the formatting: a whole double keeps its decimal, as in 0.0, enums
  // print by name and an absent optional prints as null.
  EXPECT_EQ(VoicingProfile::KEYS().toString(),
            "VoicingProfile(low=43, high=79, maxNotes=5, topHome=69, topCreep=3, topLow=64, "
            "topHigh=74, maxTopLeap=7, shellLow=46, shellHigh=58, shellHome=52, targetSpan=15, "
            "registerShift=0, reVoiceRate=0.75, thinRateSlow=0.09, thinSlowTempo=60, "
            "thinOffTempo=120, alternateRate=0.0, family=KEYS, rhythm=COMP, strumMs=null)");
}

TEST(VoicingProfile, PresetsFollowTheirColumns) {
  // Holds the columns checked per family; topCreep is left out and tested by a condition in the
  // loop, as only VIBES differs, with 4 instead of 3.
  struct Case {
    VoicingFamily family;
    int32_t low, high, maxNotes, topHome, topLow, topHigh, maxTopLeap, shellLow, shellHigh,
        shellHome, targetSpan;
    VoicingRhythm rhythm;
  };
  const Case cases[] = {
      {VoicingFamily::KEYS, 43, 79, 5, 69, 64, 74, 7, 46, 58, 52, 15, VoicingRhythm::COMP},
      {VoicingFamily::GUITAR, 48, 76, 5, 66, 61, 71, 7, 51, 61, 55, 12, VoicingRhythm::COMP},
      {VoicingFamily::VIBES, 53, 89, 3, 79, 74, 84, 9, 56, 68, 62, 17, VoicingRhythm::COMP},
      {VoicingFamily::ORGAN, 48, 79, 4, 69, 64, 74, 7, 51, 63, 57, 14, VoicingRhythm::SUSTAIN},
      {VoicingFamily::PAD, 55, 84, 4, 74, 69, 79, 7, 57, 69, 63, 14, VoicingRhythm::SUSTAIN},
  };
  // Collects the printed form of each preset; five different strings show that no two families
  // ended up with the same row.
  std::set<std::string> distinct;
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.family));
    const VoicingProfile& p = VoicingProfile::preset(c.family);
    EXPECT_EQ(p.family, c.family);
    EXPECT_EQ(p.low, c.low);
    EXPECT_EQ(p.high, c.high);
    EXPECT_EQ(p.maxNotes, c.maxNotes);
    EXPECT_EQ(p.topHome, c.topHome);
    EXPECT_EQ(p.topLow, c.topLow);
    EXPECT_EQ(p.topHigh, c.topHigh);
    EXPECT_EQ(p.maxTopLeap, c.maxTopLeap);
    EXPECT_EQ(p.shellLow, c.shellLow);
    EXPECT_EQ(p.shellHigh, c.shellHigh);
    EXPECT_EQ(p.shellHome, c.shellHome);
    EXPECT_EQ(p.targetSpan, c.targetSpan);
    EXPECT_EQ(p.rhythm, c.rhythm);
    // Shared by all five.
    EXPECT_EQ(p.topCreep, c.family == VoicingFamily::VIBES ? 4 : 3);
    EXPECT_EQ(p.registerShift, 0);
    EXPECT_EQ(p.reVoiceRate, 0.75);
    EXPECT_EQ(p.thinRateSlow, 0.09);
    EXPECT_EQ(p.thinSlowTempo, 60);
    EXPECT_EQ(p.thinOffTempo, 120);
    EXPECT_EQ(p.alternateRate, 0.0);
    EXPECT_EQ(p.strumMs, std::nullopt);
    // The top window spans 11 notes around its home.
    EXPECT_EQ(p.topHigh - p.topLow, 10);
    // With the width of 10 checked above, this puts the home in the exact middle: for KEYS, 64 and
    // 74 lie 5 below and 5 above 69.
    EXPECT_EQ(p.topHome - p.topLow, 5);
    distinct.insert(p.toString());
  }
  EXPECT_EQ(distinct.size(), 5u);
  // Compares addresses, not values, to show that the named accessor returns the shared table entry
  // and not a copy.
  EXPECT_EQ(&VoicingProfile::GUITAR(), &VoicingProfile::preset(VoicingFamily::GUITAR));
}

TEST(VoicingProfile, InvariantsAreCheckedInOrder) {
  // Static storage lets the lambdas below use the value without capturing it.
  static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    Fields fields;
    const char* failure;  // "" when accepted
  };
  // Applies one change to a fresh set of valid defaults, so the cases cannot affect each other and
  // a failure comes from the named change alone.
  auto with = [](auto change) {
    Fields f;
    change(f);
    return f;
  };
  const Case cases[] = {
      {"low equals high", with([](Fields& f) { f.low = f.high = 60; }), ""},
      {"top window of one note", with([](Fields& f) { f.topLow = f.topHigh = 70; }), ""},
      {"shell range of one note", with([](Fields& f) { f.shellLow = f.shellHigh = 50; }), ""},
      {"high below low", with([](Fields& f) { f.high = 42; }), "Failed requirement."},
      {"topHigh below topLow", with([](Fields& f) { f.topHigh = 63; }), "Failed requirement."},
      {"shellHigh below shellLow", with([](Fields& f) { f.shellHigh = 45; }),
       "Failed requirement."},
      {"maxNotes 0", with([](Fields& f) { f.maxNotes = 0; }), "Failed requirement."},
      {"maxNotes 1", with([](Fields& f) { f.maxNotes = 1; }), ""},
      {"reVoiceRate 1", with([](Fields& f) { f.reVoiceRate = 1.0; }), ""},
      {"reVoiceRate 0", with([](Fields& f) { f.reVoiceRate = 0.0; }), ""},
      {"reVoiceRate 1.01", with([](Fields& f) { f.reVoiceRate = 1.01; }), "Failed requirement."},
      {"thinRateSlow negative", with([](Fields& f) { f.thinRateSlow = -0.1; }),
       "Failed requirement."},
      {"alternateRate NaN", with([](Fields& f) { f.alternateRate = nan; }), "Failed requirement."},
      {"strumMs absent", Fields{}, ""},
      {"strumMs 14", with([](Fields& f) { f.strumMs = 14.0; }), ""},
      {"strumMs 0", with([](Fields& f) { f.strumMs = 0.0; }),
       "strumMs must be positive when set, was 0.0"},
      {"strumMs -1", with([](Fields& f) { f.strumMs = -1.0; }),
       "strumMs must be positive when set, was -1.0"},
      {"strumMs NaN", with([](Fields& f) { f.strumMs = nan; }),
       "strumMs must be positive when set, was nan"},
      // The range checks come before the strum check.
      {"both broken", with([](Fields& f) {
         // Both faults are set at once; the expected message is the general one, which proves that
         // the strum check was not reached first.
         f.maxNotes = 0;
         f.strumMs = -1.0;
       }),
       "Failed requirement."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(failureOf(c.fields), c.failure);
  }
}

TEST(VoicingProfile, WithStrumMsChangesOnlyTheStrum) {
  const VoicingProfile nylon = VoicingProfile::GUITAR().withStrumMs(18.0);
  EXPECT_EQ(nylon.strumMs, 18.0);
  // Removing the strum again must give back a profile equal to the preset, which shows that no
  // other field was altered on the way.
  EXPECT_EQ(nylon.withStrumMs(std::nullopt), VoicingProfile::GUITAR());
  EXPECT_THROW(VoicingProfile::GUITAR().withStrumMs(0.0), std::invalid_argument);
}

// The draws sit on and just beside the table's limits, where a change from > to >= would show. The
// largest double below 0.5 still gives 1, while 0.5 itself gives 2; likewise 0.85 gives 4, not 3.
// The draw 1.0 exceeds no limit strictly and so tests the fallback to the last step.
TEST(VoicingProfile, RevoiceStepsSelectTheFirstPairAboveTheDraw) {
  struct Case {
    double draw;
    int32_t step;
  };
  const Case cases[] = {
      {0.0, 1},   {std::nextafter(0.5, 0.0), 1},
      {0.5, 2},   {0.74, 2},
      {0.75, 3},  {0.85, 4},
      {0.92, 4},  {0.93, 5},
      {0.969, 5}, {0.97, 7},
      {0.999, 7}, {1.0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.draw);
    EXPECT_EQ(revoiceStep(c.draw), c.step);
  }
}

}  // namespace
}  // namespace pindrake::core::play
