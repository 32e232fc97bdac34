/*
 * Works out, once per arrangement, what a groove's bars need to know about the chart: where
 * sections start, where the sounding chord changes, how each change is voiced and which of its
 * pitches are guide tones. The constructor fills these tables in a fixed order, each step reading
 * those before it; the remaining methods are const lookups on them. They choose a bar's pattern,
 * its part set and the stretch of the pattern it plays, and they hand out random streams. Chord
 * voicing draws from a single generator shared along the chart, unlike the keyed streams.
 */
#include "core/play/pattern/pattern_runtime.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/chart/music.h"
#include "core/chart/record_text.h"
#include "core/play/internal/pitch_math.h"
#include "core/play/pattern/internal/checked_math.h"
#include "core/play/pattern/roles.h"
#include "core/play/random.h"
#include "core/play/timed_timeline.h"
#include "core/play/voicer.h"

namespace pindrake::core::play::pattern {
namespace {

using internal::checkedDiv;
using internal::checkedFloorMod;
using internal::checkedRem;

// Two section labels differ when either is missing or their texts differ.
bool labelsDiffer(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  return !a || !b || *a != *b;
}

// Appends `v` to a key text, four bytes, lowest first.
void appendKey(std::string& key, int32_t v) {
  // The cast to unsigned makes the shifts plain bit moves for negative values too. Each number
  // takes exactly four bytes, so a list of them needs no separators: 300 becomes 0x2C, 0x01, 0, 0.
  const auto u = static_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) key.push_back(static_cast<char>((u >> shift) & 0xFFu));
}

// The quality is copied into a string because qualityOf answers a view into the symbol of the
// chord passed in. `bassPc` stays empty for a chord without a bass of its own.
SoundingChord soundingOf(const Chord& chord) {
  SoundingChord s{chord, pitchClass(chord.root), std::string(qualityOf(chord)), {}, std::nullopt};
  s.intervals = chordIntervals(s.quality);
  if (chord.bass) s.bassPc = pitchClass(*chord.bass);
  return s;
}

}  // namespace

std::string ChordPoint::toString() const {
  return RecordText("ChordPoint")
      .field("barIndex", barIndex)
      .field("beat", beat)
      .field("chord", chord)
      .str();
}
std::ostream& operator<<(std::ostream& os, const ChordPoint& v) { return os << v.toString(); }

// For root "C" and symbol "C^7" the answer is "^7"; a symbol that doesn't begin with the root
// comes back whole. The view is valid as long as the chord's symbol is.
std::string_view qualityOf(const Chord& chord) {
  std::string_view symbol = chord.symbol;
  if (symbol.starts_with(chord.root)) symbol.remove_prefix(chord.root.size());
  return symbol;
}

PatternRuntime::PatternRuntime(const PatternStyle& style, const ArrangeSetup& setup,
                               const PlaybackTimeline& timeline, const VoicingProfile& profile)
    : style_(&style), setup_(&setup), timeline_(&timeline), profile_(&profile) {
  // The order matters: voicing reads the points and distinct chords found just before, and the
  // guide tones are picked from the finished voicings.
  findSectionStarts();
  findChordPoints();
  voiceChordPoints();
  findGuideTones();
}

void PatternRuntime::findSectionStarts() {
  sectionStarts_.resize(bars().size());
  int32_t start = 0;
  for (int32_t j = 0; j < barCount(); ++j) {
    const auto& label = bars()[static_cast<std::size_t>(j)].section();
    // A bar without a label continues the section, but a label after an unlabelled bar opens a new
    // one, even the same label. Labels A, A, none, A, B give the starts 0, 0, 0, 3, 4. Testing j
    // == 0 first keeps the look at the previous bar in range.
    if (j == 0 || (label && labelsDiffer(label, bars()[static_cast<std::size_t>(j) - 1].section()))) {
      start = j;
    }
    sectionStarts_[static_cast<std::size_t>(j)] = start;
  }
}

void PatternRuntime::findChordPoints() {
  barPoints_.reserve(bars().size() + 1);
  std::size_t events = 0;
  for (const TimelineBar& bar : bars()) events += bar.events().size();
  chordPoints_.reserve(events);
  for (int32_t b = 0; b < barCount(); ++b) {
    // Entry b is the number of points before bar b, and one more entry closes the last bar, so a
    // bar's points lie between two neighbours. Bars C | C F | no chord | F G give the points C, F,
    // G and the entries 0, 1, 2, 2, 3.
    barPoints_.push_back(pointCount());
    for (const TimelineEvent& e : bars()[static_cast<std::size_t>(b)].events()) {
      const Chord* chord = soundingChord(e);
      if (chord == nullptr) continue;
      // A repeated chord is no change, even across a no-chord stretch.
      if (!chordPoints_.empty() && chordPoints_.back().chord == *chord) continue;
      chordPoints_.push_back(ChordPoint{b, e.beatInBar(), *chord});
    }
  }
  barPoints_.push_back(pointCount());
  // A chart's choruses, and often its sections, come back to the same chords.
  std::unordered_map<std::string, int32_t> seen;
  soundingOf_.reserve(chordPoints_.size());
  std::string key;
  for (const ChordPoint& p : chordPoints_) {
    key.assign(p.chord.root).push_back('\0');
    // The zero byte separates root from symbol, and the last mark tells a chord with a bass from
    // one without.
    key.append(p.chord.symbol).push_back(p.chord.bass ? '/' : '\0');
    if (p.chord.bass) key.append(*p.chord.bass);
    // The index offered is the place the chord would take in `distinct_`; for a chord seen before,
    // the stored index is kept instead. The key uses the chord as written, and transposing happens
    // once per distinct chord.
    const auto [at, added] = seen.try_emplace(key, static_cast<int32_t>(distinct_.size()));
    if (added) distinct_.push_back(soundingOf(setup_->transposition.chord(p.chord)));
    soundingOf_.push_back(at->second);
  }
}

// Walks the points in order, giving the voicer the last successful voicing as the one to move
// from. Each point adds exactly one entry to `voicings_`, so entry k belongs to point k. The
// generator runs on from point to point, so voicing them in another order could change the result.
void PatternRuntime::voiceChordPoints() {
  Random random(setup_->seed);
  const Voicer voicer(random, *profile_);
  voicings_.reserve(chordPoints_.size());
  // A chord voiced after a given voicing without a draw of the generator is voiced the
  // same way every time it comes back after that voicing, as the choruses of a chart
  // bring it back; such voicings are reused: by the chord and the kept voicing's
  // pitches, the point whose voicing it gave (-1: none). A voicing that drew is made
  // anew.
  std::unordered_map<std::string, int32_t> drawless;
  std::string key;
  int32_t keptPoint = -1;  // the point whose voicing is kept; -1 before the first
  std::optional<KeysVoicing> kept;  // that voicing, made when the voicer is asked
  int32_t keptMade = -1;            // the point `kept` was made for
  for (int32_t k = 0; k < pointCount(); ++k) {
    const SoundingChord& s = sounding(k);
    key.clear();
    appendKey(key, soundingOf_[static_cast<std::size_t>(k)]);
    if (keptPoint >= 0) {
      for (const int32_t p : voicings_.at(keptPoint)) appendKey(key, p);
    }
    int32_t gave = -1;
    if (const auto known = drawless.find(key); known != drawless.end()) {
      gave = known->second;
    } else {
      // After a reused voicing `kept` still holds an older one, so it is rebuilt from the stored
      // pitches. Before the first success both indexes are -1, and no voicing is looked up.
      if (keptMade != keptPoint) {
        const std::span<const int32_t> pitches = voicings_.at(keptPoint);
        kept = KeysVoicing(std::vector<int32_t>(pitches.begin(), pitches.end()));
        keptMade = keptPoint;
      }
      // A copy of the generator, compared after the call, shows whether the voicer drew. Reusing a
      // result that had drawn would skip those draws and shift the ones that follow.
      const Random before = random;
      std::optional<KeysVoicing> v = voicer.voice(s.chord, kept, false, setup_->tempo);
      if (v) {
        gave = k;
        kept = std::move(v);
        keptMade = k;
      }
      // A failure without a draw is remembered too, as -1, and leads to the same fallback next
      // time.
      if (random == before) drawless.emplace(key, gave);
    }
    if (gave >= 0) {
      if (gave != k) voicings_.addCopy(gave);
      else voicings_.add(kept->pitches);
      keptPoint = k;
    } else if (keptPoint >= 0) {
      // A chord that can't be voiced repeats the last voicing. `keptPoint` stays where it is, so
      // the next chord moves from the last real success.
      voicings_.addCopy(keptPoint);
    } else {
      // Nothing has been voiced so far, so one pitch stands in: the root placed in the harmony
      // range, or 60 when the root has no pitch class.
      const int32_t single =
          s.rootPc ? placeSingle(*s.rootPc, 0, Register::HARMONY, HARMONY_RANGE.first,
                                 HARMONY_RANGE.last)
                   : 60;
      voicings_.add(std::span<const int32_t>(&single, 1));
    }
  }
}

void PatternRuntime::findGuideTones() {
  guideVoicings_.reserve(chordPoints_.size());
  for (int32_t k = 0; k < pointCount(); ++k) {
    const SoundingChord& s = sounding(k);
    const std::span<const int32_t> v = voicings_.at(k);
    const int32_t root = s.rootPc.value_or(0);
    // The third's class before the seventh's, a repeat dropped.
    int32_t classes[2];
    std::size_t count = 0;
    // With root class 7 and the intervals 4 and 10 the classes are 11 and 5. In a voicing 53, 59,
    // 64 they are found as 59, then 53, and the swap below puts them in ascending order.
    for (const std::optional<int32_t> interval :
         {pick(s.intervals, {4, 3, 5, 2}), pick(s.intervals, {10, 11, 9})}) {
      if (!interval) continue;
      const int32_t pc = play::internal::mod12(int64_t{root} + *interval);
      if (count == 0 || classes[0] != pc) classes[count++] = pc;
    }
    int32_t guide[2];
    std::size_t found = 0;
    for (std::size_t c = 0; c < count; ++c) {
      // The voicing ascends, so the first pitch of the class is its lowest.
      const auto p = std::find_if(v.begin(), v.end(), [pc = classes[c]](int32_t x) {
        return play::internal::mod12(x) == pc;
      });
      if (p != v.end()) guide[found++] = *p;
    }
    if (found == 2 && guide[1] < guide[0]) std::swap(guide[0], guide[1]);
    // When the voicing holds neither class, the whole voicing serves as the guide tones, so the
    // entry isn't left empty and the indexes stay in step.
    guideVoicings_.add(found == 0 ? v : std::span<const int32_t>(guide, found));
  }
}

// The first pattern of the bar's meter wins. Null means the groove has none, and callers have to
// handle that.
const StylePattern* PatternRuntime::patternFor(const TimelineBar& bar) const {
  for (const StylePattern& p : style_->patterns) {
    if (p.meter == bar.timeSignature()) return &p;
  }
  return nullptr;
}

const StylePattern* PatternRuntime::mainPattern() const {
  for (const StylePattern& p : style_->patterns) {
    if (p.meter == setup_->timeSignature) return &p;
  }
  return nullptr;
}

const StylePattern* PatternRuntime::patternFor(int32_t bar) const {
  return isBar(bar) ? patternFor(bars()[static_cast<std::size_t>(bar)]) : nullptr;
}

bool PatternRuntime::isSilentBar(const TimelineBar& bar) {
  const auto events = bar.events();
  // The test for emptiness is needed because all_of is true for an empty list: a bar without
  // events doesn't count as silent.
  return !events.empty() && std::all_of(events.begin(), events.end(),
                                        [](const TimelineEvent& e) { return e.noChord(); });
}

// The last bar answers false, as no bar follows it. An unlabelled bar before a labelled one
// answers true, in line with findSectionStarts.
bool PatternRuntime::nextStartsSection(int32_t bar) const {
  if (!isBar(bar + 1)) return false;
  const auto& next = bars()[static_cast<std::size_t>(bar) + 1].section();
  const std::optional<std::string> none;
  const auto& own = isBar(bar) ? bars()[static_cast<std::size_t>(bar)].section() : none;
  return next && labelsDiffer(own, next);
}

// A fill goes before a variation, and a variation before the main set. Positions count from the
// section's start: with fillEvery 4, positions 3, 7 and 11 are fills, as is the bar before a new
// section.
CellChoice PatternRuntime::cellFor(int32_t bar, const StylePattern& p) const {
  const int32_t start = isBar(bar) ? sectionStarts_[static_cast<std::size_t>(bar)] : 0;
  const int32_t pos = bar - start;
  const PatternSections& sections = p.sections;
  if (sections.fill &&
      (nextStartsSection(bar) || checkedRem(pos + 1, style_->fillEvery, "fillEvery") == 0)) {
    return CellChoice{&*sections.fill, true, CellKind::FILL};
  }
  if (!p.variations.empty()) {
    // A cycle is one pass through the pattern. With two bars per pattern, variationEvery 2 and
    // three variations, positions 2 and 3 are cycle 1 and play variation 1, and positions 6 and 7
    // are cycle 3 and play variation 0.
    const int32_t cycle = checkedDiv(pos, p.barsPerPattern, "barsPerPattern");
    if (checkedRem(cycle + 1, style_->variationEvery, "variationEvery") == 0) {
      const auto count = static_cast<int32_t>(p.variations.size());
      const int32_t which = checkedFloorMod(cycle, count, "the variation count");
      return CellChoice{&p.variations[static_cast<std::size_t>(which)], false,
                        CellKind::VARIATION};
    }
  }
  return CellChoice{&sections.main, false, CellKind::MAIN};
}

int32_t PatternRuntime::sliceOf(int32_t bar, const StylePattern& p) const {
  return checkedFloorMod(bar - sectionStartOf(bar), p.barsPerPattern, "barsPerPattern");
}

// Slice 1 of a pattern in four-beat bars covers beats 4 to 8. A fill is read from beat 0 whatever
// the slice.
Window PatternRuntime::windowOf(int32_t slice, bool fill, double barLength) {
  if (fill) return Window{0.0, barLength};
  const double start = slice * barLength;
  return Window{start, start + barLength};
}

std::optional<CellKind> PatternRuntime::cellOf(int32_t bar) const {
  const StylePattern* p = patternFor(bar);
  if (p == nullptr) return std::nullopt;
  return cellFor(bar, *p).kind;
}

bool PatternRuntime::changeAt(int32_t bar, double beat) const {
  if (!isBar(bar)) return false;
  for (int32_t k = firstPointOf(bar); k < firstPointOf(bar + 1); ++k) {
    // Beats are compared with a small tolerance, so rounding in a computed position doesn't hide a
    // change.
    if (std::abs(chordPoints_[static_cast<std::size_t>(k)].beat - beat) < 1e-9) return true;
  }
  return false;
}

std::vector<double> PatternRuntime::changesInside(int32_t bar) const {
  std::vector<double> out;
  if (!isBar(bar)) return out;
  for (int32_t k = firstPointOf(bar); k < firstPointOf(bar + 1); ++k) {
    const double beat = chordPoints_[static_cast<std::size_t>(k)].beat;
    // Leaves out a change on the downbeat: just those after the bar has begun count as inside.
    if (beat > 1e-9) out.push_back(beat);
  }
  return out;
}

int32_t PatternRuntime::sectionStartOf(int32_t bar) const {
  return isBar(bar) ? sectionStarts_[static_cast<std::size_t>(bar)] : 0;
}

double PatternRuntime::barLengthBeats(int32_t bar) const {
  return isBar(bar) ? bars()[static_cast<std::size_t>(bar)].lengthBeats() : 0.0;
}

// The order seed, bar, key, index is part of the result: another order gives another hash and so
// other draws for the same seed.
PatternRng PatternRuntime::stream(std::string_view key, int32_t index, int32_t bar) const {
  return StreamKey(setup_->seed).then(bar).then(key).then(index).rng();
}

}  // namespace pindrake::core::play::pattern
