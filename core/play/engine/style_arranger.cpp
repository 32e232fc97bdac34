/*
 * Each `arrange` call runs a style name through the style table to a row, builds the band and, if
 * the lookup finds a groove with a pattern in the chart's meter, a pattern arranger, then lets
 * `chooseEngine` pick from the row's engine, the groove's fit and the meter. The chosen engine is
 * stored in `lastResolution_` and run on the whole timeline. When the row's chords do not sound on
 * the piano part, `onGuitar` turns the finished take's piano notes into strums, so the engines
 * themselves know nothing of guitars.
 */
#include "core/play/engine/style_arranger.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/chart/record_text.h"
#include "core/play/band/band_arranger.h"
#include "core/play/band/basic_arranger.h"
#include "core/play/band/guitar_strum.h"
#include "core/play/engine/internal/engine_choice.h"
#include "core/play/pattern/pattern_arranger.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play {
namespace {

using band::applyInstrument;
using band::BandArranger;
using band::BasicArranger;
using internal::GrooveFit;

// The pattern engine's side of the groove seam: the arranger that plays `groove` in
// `meter`, or nullptr when the groove has no pattern in that meter.
std::shared_ptr<Arranger> patternEngine(const pattern::PatternStyle& groove, TimeSignature meter,
                                        const VoicingProfile& profile, bool playEnding) {
  // Meters must match exactly: a groove with only a 4/4 pattern is not playable in 2/2.
  const bool playable = std::any_of(groove.patterns.begin(), groove.patterns.end(),
                                    [meter](const pattern::StylePattern& p) { return p.meter == meter; });
  if (!playable) return nullptr;
  return std::make_shared<pattern::PatternArranger>(groove, profile, playEnding);
}

// Tells the engines apart by their dynamic type; a null pointer and an arranger of another type
// still get a text.
std::string describe(const Arranger* arranger) {
  if (arranger == nullptr) return "null";
  if (const auto* band = dynamic_cast<const BandArranger*>(arranger)) return band->toString();
  if (const auto* basic = dynamic_cast<const BasicArranger*>(arranger)) {
    return RecordText("BasicArranger").field("playEnding", basic->playEnding()).str();
  }
  if (const auto* groove = dynamic_cast<const pattern::PatternArranger*>(arranger)) {
    return RecordText("PatternArranger")
        .field("style", std::string_view(groove->style().id))
        .field("profile", groove->profile())
        .field("playEnding", groove->playEnding())
        .str();
  }
  return "Arranger";
}

// The take's piano chords as a guitar part, strummed bar by bar; the chart's bars
// get one more up to the take's end so that the ending's chord lies in a bar.
Take onGuitar(Take take, const PlaybackTimeline& timeline, ChordInstrument chords) {
  std::vector<Note> guitar;
  std::vector<Note> others;
  for (const Note& n : take.notes) (n.part == Part::PIANO ? guitar : others).push_back(n);
  // Without piano notes there is nothing to strum, so the take goes back with its note order
  // untouched.
  if (guitar.empty()) return take;

  std::vector<std::pair<double, double>> bars = pulseBars(timeline);
  std::vector<double> changes;
  for (std::size_t i = 0; i < timeline.bars.size(); ++i) {
    const double perBeat = pulsesPerBeat(timeline.bars[i].timeSignature());
    for (const TimelineEvent& e : timeline.bars[i].events()) {
      // Only a newly struck chord counts as a change; carried chords and no-chord events are left
      // out.
      if (e.carried() || e.noChord()) continue;
      changes.push_back(eventPulses(bars[i].first, perBeat, e).first);
    }
  }
  const double end = bars.empty() ? 0.0 : bars.back().first + bars.back().second;
  // The tolerance keeps rounding noise from adding a sliver of a bar. With the chart ending at 20
  // and the take at 24, the added bar is {20, 4}.
  if (take.totalBeats > end + 0.000001) bars.emplace_back(end, take.totalBeats - end);
  for (Note& n : guitar) n.part = part(chords);

  std::vector<Note> strummed = applyInstrument(guitar, bars, changes, &profile(chords), take.tempo);
  // The strums go in after the other parts, so the stable sort below leaves bass and drums ahead
  // of the guitar at equal starts.
  others.insert(others.end(), strummed.begin(), strummed.end());
  std::stable_sort(others.begin(), others.end(),
                   [](const Note& a, const Note& b) { return a.startBeat < b.startBeat; });
  take.notes = std::move(others);
  return take;
}

}  // namespace

std::string_view toString(EngineFallbackReason v) {
  switch (v) {
    case EngineFallbackReason::UNREGISTERED_PATTERN: return "UNREGISTERED_PATTERN";
    case EngineFallbackReason::UNPLAYABLE_METER: return "UNPLAYABLE_METER";
    case EngineFallbackReason::ODD_METER: return "ODD_METER";
  }
  return "UNREGISTERED_PATTERN";
}

std::ostream& operator<<(std::ostream& os, EngineFallbackReason v) { return os << toString(v); }

bool isBandMeter(TimeSignature meter) {
  return std::find(BAND_METERS.begin(), BAND_METERS.end(), meter) != BAND_METERS.end();
}

std::string EngineResolution::toString() const {
  return RecordText("EngineResolution")
      .field("resolvedStyle", resolvedStyle)
      .field("engine", engine)
      .field("arranger", std::string_view(describe(arranger.get())))
      .field("fallbackReason", fallbackReason)
      .str();
}

std::ostream& operator<<(std::ostream& os, const EngineResolution& v) { return os << v.toString(); }

// Hashes the arranger's address, not its content, to agree with the equality operator, which
// compares arrangers by identity.
std::size_t hashValue(const EngineResolution& v) {
  return HashBuilder()
      .add(v.resolvedStyle)
      .add(v.engine)
      .add(v.arranger.get())
      .add(v.fallbackReason)
      .get();
}

StyleArranger::StyleArranger(VoicingProfile profile, PatternStyleLookup patternStyle,
                             bool humanizeDrums, bool playEnding)
    : profile_(std::move(profile)),
      patternStyle_(std::move(patternStyle)),
      humanizeDrums_(humanizeDrums),
      playEnding_(playEnding) {}

Take StyleArranger::arrange(const PlaybackTimeline& timeline, const ArrangeSetup& setup) {
  ResolvedStyle resolved = resolveStyle(setup.style, setup.timeSignature);
  const StyleDef& row = resolved.def;
  const VoicingProfile& chordProfile =
      row.chords == ChordInstrument::PIANO ? profile_ : profile(row.chords);
  auto band =
      std::make_shared<BandArranger>(chordProfile, bassFeelFor(row.bassFeel, setup.timeSignature),
                                     row.comp, humanizeDrums_, playEnding_);

  std::shared_ptr<Arranger> pattern;
  // Stays MISSING when the row names no groove, the lookup is empty or it returns nullptr.
  GrooveFit fit = GrooveFit::MISSING;
  // The last test matters because calling an empty std::function throws.
  if (row.engine == StyleEngine::PATTERN && row.patternId && patternStyle_) {
    if (const pattern::PatternStyle* groove = patternStyle_(*row.patternId)) {
      pattern = patternEngine(*groove, setup.timeSignature, chordProfile, playEnding_);
      fit = pattern ? GrooveFit::PLAYABLE : GrooveFit::NO_PATTERN_IN_METER;
    }
  }
  const internal::EngineChoice choice =
      internal::chooseEngine(row.engine, fit, isBandMeter(setup.timeSignature));
  std::shared_ptr<Arranger> engine;
  switch (choice.engine) {
    case StyleEngine::BAND: engine = band; break;
    // `pattern` is not null here: `chooseEngine` returns PATTERN only for a PLAYABLE fit, which is
    // set only once `patternEngine` has returned an arranger.
    case StyleEngine::PATTERN: engine = pattern; break;
    case StyleEngine::BASIC: engine = std::make_shared<BasicArranger>(playEnding_); break;
  }
  // Read before the next statement, which moves from `resolved`, through which `row` was reached.
  const ChordInstrument chords = row.chords;
  // Shares ownership of the engine, so callers can inspect or rerun it until the next `arrange`
  // replaces the resolution.
  lastResolution_ = EngineResolution{std::move(resolved), choice.engine, engine, choice.reason};

  Take take = engine->arrange(timeline, setup);
  if (part(chords) == Part::PIANO) return take;
  return onGuitar(std::move(take), timeline, chords);
}

}  // namespace pindrake::core::play
