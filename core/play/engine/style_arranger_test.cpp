/*
 * Checks the style arranger from the inside out: first the meter test and the pure choice table,
 * then whole takes over a small generated chart. Most cases arrange once and read
 * `lastResolution()` to see which engine ran, why, and with which settings. The sound is checked
 * by building the expected take separately, either from an engine constructed by hand or by
 * rerunning the recorded engine and strumming its piano notes in the test. These comparisons are
 * exact, so they rely on an engine giving equal takes for equal timelines and setups.
 */
#include "core/play/engine/style_arranger.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/play/band/band_arranger.h"
#include "core/play/band/basic_arranger.h"
#include "testing/comp_fixtures.h"
#include "core/play/band/guitar_strum.h"
#include "core/play/engine/internal/engine_choice.h"
#include "core/play/pattern/pattern_arranger.h"
#include "core/play/pattern/styles/pattern_styles.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play {
namespace {

using namespace test;
using band::applyInstrument;
using band::BandArranger;
using band::BasicArranger;
using internal::chooseEngine;
using internal::EngineChoice;
using internal::GrooveFit;

// Five bars with one event each, lasting the whole bar. With `noChords` the bars keep their length
// but hold no-chord events, which leaves a guitar row nothing to strum.
PlaybackTimeline chartIn(TimeSignature meter, bool noChords = false) {
  const int32_t b = meter.beats;
  std::vector<BarDraft> bars;
  for (const char* c : {"C^7", "A-7", "D-7", "G7", "C^7"}) {
    bars.push_back(bar({noChords ? noChordEvent(0, b) : chordEvent(0, b, c)}, meter));
  }
  return timeline(bars);
}

// Everything but style and meter is fixed, so two takes made from the same arguments can be
// compared for equality.
ArrangeSetup setupOf(std::optional<std::string> style, TimeSignature meter = {4, 4}) {
  ArrangeSetup s = setupAt(150, meter, 21);
  s.style = std::move(style);
  return s;
}

// Uses the real groove registry, with drum humanizing off and the ending on; the ending is what
// makes a take run past the chart's last bar.
StyleArranger player() {
  return StyleArranger(VoicingProfile::KEYS(), pattern::styles::patternStyle, false, true);
}

bool hasPart(const Take& take, Part part) {
  return std::any_of(take.notes.begin(), take.notes.end(),
                     [part](const Note& n) { return n.part == part; });
}

// Keeps the take's order, so comparing two results checks the order of the notes as well as their
// content.
std::vector<Note> partOf(const Take& take, Part part) {
  std::vector<Note> out;
  for (const Note& n : take.notes) {
    if (n.part == part) out.push_back(n);
  }
  return out;
}

TEST(BandMeters, ByNumeratorAndDenominator) {
  for (const TimeSignature m : {TimeSignature{4, 4}, {3, 4}, {2, 4}, {2, 2}, {6, 8}, {12, 8}}) {
    EXPECT_TRUE(isBandMeter(m)) << m.toString();
  }
  // Several of these share one number with a band meter, such as 6/4 with 6/8 or 4/2 with 4/4, so
  // comparing only numerators would fail here.
  for (const TimeSignature m : {TimeSignature{9, 8}, {5, 4}, {7, 8}, {3, 8}, {6, 4}, {4, 2}}) {
    EXPECT_FALSE(isBandMeter(m)) << m.toString();
  }
}

TEST(EngineChoiceTable, FallsBackStepByStep) {
  using R = EngineFallbackReason;
  using E = StyleEngine;
  struct Case {
    E row;
    GrooveFit groove;
    bool bandMeter;
    EngineChoice expected;
  };
  // PATTERN rows cover all six pairs of fit and meter; BAND and BASIC rows use MISSING throughout
  // because their groove fit is not read. A playable groove is kept even outside the band's
  // meters, while a groove with no pattern there ends at BASIC with ODD_METER, not
  // UNPLAYABLE_METER.
  const Case cases[] = {
      {E::BAND, GrooveFit::MISSING, true, {E::BAND, std::nullopt}},
      {E::BAND, GrooveFit::MISSING, false, {E::BASIC, R::ODD_METER}},
      {E::PATTERN, GrooveFit::PLAYABLE, true, {E::PATTERN, std::nullopt}},
      {E::PATTERN, GrooveFit::PLAYABLE, false, {E::PATTERN, std::nullopt}},
      {E::PATTERN, GrooveFit::MISSING, true, {E::BAND, R::UNREGISTERED_PATTERN}},
      {E::PATTERN, GrooveFit::MISSING, false, {E::BASIC, R::ODD_METER}},
      {E::PATTERN, GrooveFit::NO_PATTERN_IN_METER, true, {E::BAND, R::UNPLAYABLE_METER}},
      {E::PATTERN, GrooveFit::NO_PATTERN_IN_METER, false, {E::BASIC, R::ODD_METER}},
      {E::BASIC, GrooveFit::MISSING, true, {E::BASIC, std::nullopt}},
      {E::BASIC, GrooveFit::MISSING, false, {E::BASIC, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(toString(c.row)) + " " + std::to_string(static_cast<int>(c.groove)) +
                 (c.bandMeter ? " band meter" : " odd meter"));
    EXPECT_EQ(chooseEngine(c.row, c.groove, c.bandMeter), c.expected);
  }
}

TEST(StyleArranger, ResolutionPerStyleAndMeter) {
  struct Case {
    std::optional<std::string> style;
    TimeSignature meter;
    StyleEngine engine;
    std::optional<EngineFallbackReason> reason;
  };
  using R = EngineFallbackReason;
  // "Funk" in 12/8 shows the middle step: its groove has no 12/8 pattern, but 12/8 is a band
  // meter, so the band plays with UNPLAYABLE_METER. The tango row is BASIC by itself, so even 7/4
  // gives no reason. "Polka" gives none either: an unknown name is a matter for the style table,
  // and the row it resolves to plays on its own engine.
  const Case cases[] = {
      {"Medium Swing", {4, 4}, StyleEngine::BAND, std::nullopt},
      {"Medium Swing", {5, 4}, StyleEngine::BASIC, R::ODD_METER},
      {"Medium Swing", {9, 8}, StyleEngine::BASIC, R::ODD_METER},
      {"Bossa Nova", {4, 4}, StyleEngine::PATTERN, std::nullopt},
      {"Bossa Nova", {3, 4}, StyleEngine::BAND, R::UNPLAYABLE_METER},
      {"Bossa Nova", {7, 8}, StyleEngine::BASIC, R::ODD_METER},
      {"Funk", {12, 8}, StyleEngine::BAND, R::UNPLAYABLE_METER},
      {"Afro 12/8", {6, 8}, StyleEngine::PATTERN, std::nullopt},
      {"Brazil: Samba", {2, 4}, StyleEngine::PATTERN, std::nullopt},
      {"Argentina: Tango", {4, 4}, StyleEngine::BASIC, std::nullopt},
      {"Argentina: Tango", {7, 4}, StyleEngine::BASIC, std::nullopt},
      {"Guitar Trio", {4, 4}, StyleEngine::BAND, std::nullopt},
      {std::nullopt, {3, 4}, StyleEngine::BAND, std::nullopt},
      {"Polka", {2, 4}, StyleEngine::BAND, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style.value_or("(none)") + " in " + c.meter.toString());
    StyleArranger arranger = player();
    arranger.arrange(chartIn(c.meter), setupOf(c.style, c.meter));
    ASSERT_TRUE(arranger.lastResolution());
    const EngineResolution& r = *arranger.lastResolution();
    EXPECT_EQ(r.engine, c.engine);
    EXPECT_EQ(r.fallbackReason, c.reason);
    EXPECT_EQ(r.resolvedStyle, resolveStyle(c.style, c.meter));
    // Checks the real type of the stored instance, so the recorded engine value cannot disagree
    // with the arranger that played.
    const bool basic = dynamic_cast<BasicArranger*>(r.arranger.get()) != nullptr;
    const bool band = dynamic_cast<BandArranger*>(r.arranger.get()) != nullptr;
    const bool groove = dynamic_cast<pattern::PatternArranger*>(r.arranger.get()) != nullptr;
    EXPECT_EQ(basic, c.engine == StyleEngine::BASIC);
    EXPECT_EQ(band, c.engine == StyleEngine::BAND);
    EXPECT_EQ(groove, c.engine == StyleEngine::PATTERN);
  }
}

// The optional starts empty and is filled only by `arrange`.
TEST(StyleArranger, NoResolutionBeforeTheFirstTake) { EXPECT_FALSE(player().lastResolution()); }

TEST(StyleArranger, BandGetsTheRowsFeelAndComp) {
  struct Case {
    std::optional<std::string> style;
    TimeSignature meter;
    BassFeel feel;
    CompKind comp;
    const VoicingProfile& profile;
  };
  // The bass feel depends on both row and meter: with no style, 4/4 walks, 3/4 gives a waltz and
  // 6/8 a two-feel, while the "Waltz" row stays a waltz in 4/4. "Bossa Nova" in 3/4 reaches the
  // band as a fallback and must still bring its own comp and nylon guitar profile.
  const Case cases[] = {
      {std::nullopt, {4, 4}, BassFeel::WALK, CompKind::SWING, VoicingProfile::KEYS()},
      {std::nullopt, {3, 4}, BassFeel::WALTZ, CompKind::SWING, VoicingProfile::KEYS()},
      {std::nullopt, {6, 8}, BassFeel::TWO_FEEL, CompKind::SWING, VoicingProfile::KEYS()},
      {std::nullopt, {12, 8}, BassFeel::TWO_FEEL, CompKind::SWING, VoicingProfile::KEYS()},
      {"Waltz", {4, 4}, BassFeel::WALTZ, CompKind::WALTZ, VoicingProfile::KEYS()},
      {"Bossa Nova",
       {3, 4},
       BassFeel::WALTZ,
       CompKind::HELD,
       profile(ChordInstrument::NYLON_GUITAR)},
      {"Guitar Trio",
       {4, 4},
       BassFeel::WALK,
       CompKind::SWING,
       profile(ChordInstrument::JAZZ_GUITAR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style.value_or("(none)") + " in " + c.meter.toString());
    StyleArranger arranger = player();
    arranger.arrange(chartIn(c.meter), setupOf(c.style, c.meter));
    // Borrowed from the stored resolution, so it is valid only until this arranger's next
    // `arrange`.
    const auto* band = dynamic_cast<BandArranger*>(arranger.lastResolution()->arranger.get());
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->bassFeel(), c.feel);
    EXPECT_EQ(band->comp(), c.comp);
    EXPECT_EQ(band->profile(), c.profile);
    EXPECT_FALSE(band->humanizeDrums());
    EXPECT_TRUE(band->playEnding());
  }
}

TEST(StyleArranger, PianoRowsReturnTheEnginesTake) {
  const PlaybackTimeline t = chartIn({4, 4});
  const ArrangeSetup setup = setupOf("Medium Swing");
  StyleArranger arranger = player();
  const Take take = arranger.arrange(t, setup);
  // Built by hand with the settings that "Medium Swing" in 4/4 should resolve to; an equal take
  // shows that the style arranger adds nothing of its own to piano rows.
  BandArranger band(VoicingProfile::KEYS(), BassFeel::WALK, CompKind::SWING, false, true);
  EXPECT_EQ(take, band.arrange(t, setup));
  EXPECT_FALSE(hasPart(take, Part::GUITAR));

  const ArrangeSetup tango = setupOf("Argentina: Tango", {5, 4});
  EXPECT_EQ(arranger.arrange(chartIn({5, 4}), tango),
            BasicArranger(true).arrange(chartIn({5, 4}), tango));
}

TEST(StyleArranger, GuitarRowsStrumThePianoChords) {
  struct Case {
    const char* style;
    TimeSignature meter;
    ChordInstrument chords;
  };
  // Together these reach the strumming step from every engine: the band as the row's own, the
  // pattern engine, the band as a fallback in 3/4 and the block chords in 7/8.
  const Case cases[] = {
      {"Guitar Trio", {4, 4}, ChordInstrument::JAZZ_GUITAR},
      {"Bossa Nova", {4, 4}, ChordInstrument::NYLON_GUITAR},
      {"Bossa Nova", {3, 4}, ChordInstrument::NYLON_GUITAR},
      {"Bossa Nova", {7, 8}, ChordInstrument::NYLON_GUITAR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.style) + " in " + c.meter.toString());
    const PlaybackTimeline t = chartIn(c.meter);
    const ArrangeSetup setup = setupOf(c.style, c.meter);
    StyleArranger arranger = player();
    const Take take = arranger.arrange(t, setup);
    // The same engine's own take, by hand.
    const Take plain = arranger.lastResolution()->arranger->arrange(t, setup);
    EXPECT_FALSE(hasPart(take, Part::PIANO));
    EXPECT_TRUE(hasPart(take, Part::GUITAR));
    // Strumming may change only the chord notes, so length, bass and drums must match the plain
    // take exactly.
    EXPECT_EQ(take.totalBeats, plain.totalBeats);
    EXPECT_EQ(partOf(take, Part::BASS), partOf(plain, Part::BASS));
    EXPECT_EQ(partOf(take, Part::DRUMS), partOf(plain, Part::DRUMS));

    // Rebuilds the guitar part apart from `onGuitar`, taking bars and changes from `toPulses`. The
    // notes must carry the guitar part before strumming, as they do there.
    std::vector<Note> piano = partOf(plain, Part::PIANO);
    for (Note& n : piano) n.part = Part::GUITAR;
    const TimedTimeline pulses = toPulses(t);
    std::vector<std::pair<double, double>> bars = pulses.bars;
    const double end = bars.back().first + bars.back().second;
    ASSERT_GT(plain.totalBeats, end);  // the ending's chord needs the tail bar
    bars.emplace_back(end, plain.totalBeats - end);
    std::vector<double> changes;
    // Each event counts as a change because `chartIn` writes one new chord per bar, none carried
    // or silent. `startSec` is in pulses here, since the timeline comes from `toPulses`.
    for (const TimedEvent& e : pulses.events) changes.push_back(e.startSec);
    std::vector<Note> strummed =
        applyInstrument(piano, bars, changes, &profile(c.chords), setup.tempo);
    // The take was sorted by start after strumming, so the expected notes need the same stable
    // sort before the comparison.
    std::stable_sort(strummed.begin(), strummed.end(),
                     [](const Note& a, const Note& b) { return a.startBeat < b.startBeat; });
    EXPECT_EQ(partOf(take, Part::GUITAR), strummed);
    // At least one strum must fall in the added tail bar, which shows that the ending's chord was
    // strummed too.
    EXPECT_TRUE(std::any_of(strummed.begin(), strummed.end(),
                            [&](const Note& n) { return n.startBeat >= end; }));
    // At equal starts the other parts come first.
    for (std::size_t i = 1; i < take.notes.size(); ++i) {
      ASSERT_LE(take.notes[i - 1].startBeat, take.notes[i].startBeat);
    }
  }
}

TEST(StyleArranger, NoTailBarWithoutAnEnding) {
  const PlaybackTimeline t = chartIn({4, 4});
  // With the ending off the take stops where the chart does, so `onGuitar` adds no bar and no note
  // may start at or after the end. The empty lookup plays no role, as "Guitar Trio" is a band row.
  StyleArranger arranger(VoicingProfile::KEYS(), noPatternStyles, false, false);
  const Take take = arranger.arrange(t, setupOf("Guitar Trio"));
  EXPECT_EQ(take.totalBeats, toPulses(t).totalSec);
  for (const Note& n : take.notes) EXPECT_LT(n.startBeat, take.totalBeats);
}

TEST(StyleArranger, GuitarRowWithoutPianoNotesIsUnchanged) {
  // A chart of no-chord bars gives the band no piano notes, so `onGuitar` returns early and the
  // take must equal the engine's own, note order included.
  const PlaybackTimeline t = chartIn({4, 4}, true);
  StyleArranger arranger(VoicingProfile::KEYS(), noPatternStyles, false, false);
  const Take take = arranger.arrange(t, setupOf("Guitar Trio"));
  EXPECT_EQ(take, arranger.lastResolution()->arranger->arrange(t, setupOf("Guitar Trio")));
}

TEST(StyleArranger, UnknownStyleIsRecordedAsAFallback) {
  StyleArranger arranger = player();
  const Take take = arranger.arrange(chartIn({4, 4}), setupOf("  Polka  "));
  const EngineResolution& r = *arranger.lastResolution();
  // This fallback belongs to the style name, not the engine: the flag and reason sit in
  // `resolvedStyle`, and the requested name is stored there trimmed.
  EXPECT_TRUE(r.resolvedStyle.fallback);
  EXPECT_EQ(r.resolvedStyle.reason, FallbackReason::UNKNOWN_STYLE);
  EXPECT_EQ(r.resolvedStyle.requested, "Polka");
  EXPECT_EQ(r.resolvedStyle.def.id, "medium-swing");
  EXPECT_EQ(take.style, "  Polka  ");  // the take keeps the requested text

  // Giving no style is not a fallback, although it too lands on a default row. The resolution is
  // fetched again because this call replaces the one read above.
  arranger.arrange(chartIn({4, 4}), setupOf(std::nullopt));
  EXPECT_FALSE(arranger.lastResolution()->resolvedStyle.fallback);
  EXPECT_FALSE(arranger.lastResolution()->resolvedStyle.requested);
}

TEST(StyleArranger, AGrooveRowPlaysItsGrooveWithTheRowsChordProfile) {
  StyleArranger arranger = player();
  arranger.arrange(chartIn({4, 4}), setupOf("Bossa Nova"));
  const auto* groove =
      dynamic_cast<pattern::PatternArranger*>(arranger.lastResolution()->arranger.get());
  ASSERT_NE(groove, nullptr);
  // Compares addresses: the arranger must refer to the registry's own groove, not to a copy.
  EXPECT_EQ(&groove->style(), pattern::styles::patternStyle("bossa-pattern"));
  EXPECT_EQ(groove->profile(), profile(ChordInstrument::NYLON_GUITAR));
  EXPECT_TRUE(groove->playEnding());

  arranger.arrange(chartIn({4, 4}), setupOf("Funk"));
  // Must be fetched again, since the second `arrange` dropped the resolution that held the earlier
  // arranger.
  groove = dynamic_cast<pattern::PatternArranger*>(arranger.lastResolution()->arranger.get());
  ASSERT_NE(groove, nullptr);
  EXPECT_EQ(groove->style().id, "funk");
  EXPECT_EQ(groove->profile(), VoicingProfile::KEYS());
}

TEST(StyleTable, NoGrooveIsRegisteredYet) {
  // Exercises `noPatternStyles` through the lookup type; the registry is not consulted. Rows
  // without a groove id are skipped, as there is nothing to look up.
  const PatternStyleLookup lookup = noPatternStyles;
  for (const StyleDef& def : STYLE_DEFS()) {
    if (def.patternId) {
      EXPECT_EQ(lookup(*def.patternId), nullptr) << def.id;
    }
  }
}

TEST(StyleArranger, AGrooveTheLookupDoesNotFindFallsBackAsUnregistered) {
  // The lookup returns nullptr, so the fit stays MISSING, and as 4/4 is a band meter the band
  // takes over.
  StyleArranger arranger(VoicingProfile::KEYS(), noPatternStyles, false, true);
  arranger.arrange(chartIn({4, 4}), setupOf("Bossa Nova"));
  EXPECT_EQ(arranger.lastResolution()->fallbackReason, EngineFallbackReason::UNREGISTERED_PATTERN);
  EXPECT_EQ(arranger.lastResolution()->engine, StyleEngine::BAND);
}

TEST(StyleArranger, AGrooveWithoutAPatternInTheMetersFallsBackForIt) {
  // A lookup that finds, for every id, a groove playing 12/8 only.
  static const pattern::PatternStyle twelveEight{
      "twelve-eight",
      "",
      {pattern::StylePattern("twelve-eight-128", {12, 8}, 1, pattern::Feel{0, 8, 0, 0},
                             std::nullopt, pattern::PatternSections{}, {})},
      IntRange{60, 100},
      80,
      38};
  // The groove is static, so the lambda needs no capture and the pointer stays valid for as long
  // as an arranger may hold it.
  const PatternStyleLookup finds = [](std::string_view) { return &twelveEight; };
  StyleArranger arranger(VoicingProfile::KEYS(), finds, false, true);
  // One arranger goes through three outcomes, each replacing the last: 4/4 has no pattern but
  // suits the band, 12/8 matches the groove's only pattern, and 7/8 suits neither, so the block
  // chords play with ODD_METER.
  arranger.arrange(chartIn({4, 4}), setupOf("Bossa Nova"));
  EXPECT_EQ(arranger.lastResolution()->fallbackReason, EngineFallbackReason::UNPLAYABLE_METER);
  EXPECT_EQ(arranger.lastResolution()->engine, StyleEngine::BAND);
  arranger.arrange(chartIn({12, 8}), setupOf("Bossa Nova", {12, 8}));
  EXPECT_EQ(arranger.lastResolution()->engine, StyleEngine::PATTERN);
  EXPECT_FALSE(arranger.lastResolution()->fallbackReason);
  arranger.arrange(chartIn({7, 8}), setupOf("Bossa Nova", {7, 8}));
  EXPECT_EQ(arranger.lastResolution()->fallbackReason, EngineFallbackReason::ODD_METER);
}

}  // namespace
}  // namespace pindrake::core::play
