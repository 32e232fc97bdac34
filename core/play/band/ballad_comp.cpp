#include "core/play/band/ballad_comp.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "core/chart/record_text.h"
#include "core/play/band/internal/bar_runs.h"
#include "core/play/band/internal/comp_voicing.h"
#include "core/play/internal/saturate.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play::band {
namespace {

constexpr double EPS = 1e-6;
constexpr double TWO_THIRDS = 2.0 / 3.0;

bool near(double a, double b) { return std::abs(a - b) < EPS; }

// Sorts by `at`, stably; the lists come mostly in order, and a sorted one is left be.
template <typename T>
void sortByAt(std::vector<T>& items) {
  const auto before = [](const T& a, const T& b) { return a.at < b.at; };
  if (!std::is_sorted(items.begin(), items.end(), before)) {
    std::stable_sort(items.begin(), items.end(), before);
  }
}

// Strikes of the bar laid so far (from `first` on) near `t`. Events lie inside their
// bar, so no strike of an earlier bar comes near a pulse of this one.
bool already(const std::vector<BackboneStrike>& strikes, std::size_t first, double t) {
  for (std::size_t i = first; i < strikes.size(); ++i) {
    if (near(strikes[i].at, t)) return true;
  }
  return false;
}

int32_t backboneVelocity(double at, double barStart) {
  if (at - barStart < EPS) return 100;
  return near(at, barStart + 2) ? 98 : 96;
}

std::vector<BackboneStrike> backbone(const TimedTimeline& pulses, const ArrangeSetup& setup,
                                     const Voicer& voicer, Random& random) {
  const auto byBar = internal::eventsByBar(pulses);
  std::vector<BackboneStrike> strikes;
  internal::VoiceLead lead;
  for (std::size_t i = 0; i < pulses.bars.size(); ++i) {
    const auto [s, length] = pulses.bars[i];
    const auto bar = static_cast<int32_t>(i);
    const std::size_t barFirst = strikes.size();
    for (const TimedEvent& e : byBar[i]) {
      if (e.event.noChord()) {
        lead.clear();
        continue;
      }
      if (e.event.carried() && !near(e.startSec, s)) continue;
      if (!e.event.chord()) continue;
      const Chord chord = internal::chordToStrike(e.event, voicer, setup.transposition);
      const bool same = lead.isSame(chord);
      if (const KeysVoicing* v = lead.strike(chord, same, voicer, setup.tempo)) {
        strikes.push_back(
            BackboneStrike{e.startSec, bar, chord, *v, !same, backboneVelocity(e.startSec, s)});
      }
    }
    if (!lead.chord) continue;
    // The extra strikes of the held chord lead the voicing on, never the chord.
    const Chord& held = *lead.chord;
    const auto extra = [&](double at, int32_t velocity) {
      if (std::optional<KeysVoicing> v = voicer.voice(held, lead.voicing, true, setup.tempo)) {
        lead.voicing = v;
        strikes.push_back(BackboneStrike{at, bar, held, std::move(*v), false, velocity});
      }
    };
    if (length >= 3 && !already(strikes, barFirst, s + 2)) {
      if (random.nextDouble() < 0.7) extra(s + 2, 98);
    }
    if (length >= 4 && random.nextDouble() < 0.35) {
      const double at = random.nextBoolean() ? s + 1 : s + 3;
      if (!already(strikes, barFirst, at)) extra(at, 96);
    }
  }
  sortByAt(strikes);
  return strikes;
}

// The strikes of each bar, in `at` order.
using StrikesByBar = std::vector<std::vector<const BackboneStrike*>>;

StrikesByBar strikesByBar(const std::vector<BackboneStrike>& strikes, std::size_t bars) {
  StrikesByBar out(bars);
  for (const BackboneStrike& b : strikes) out[static_cast<std::size_t>(b.barIndex)].push_back(&b);
  return out;
}

bool nearAny(const std::vector<Onset>& onsets, const std::vector<BackboneStrike>& strikes,
             double t) {
  return std::any_of(onsets.begin(), onsets.end(), [t](const Onset& o) { return near(o.at, t); }) ||
         std::any_of(strikes.begin(), strikes.end(),
                     [t](const BackboneStrike& b) { return near(b.at, t); });
}

// The chord a bar's pickups lead into: the next bar's first strike when it is a
// change (with a 70 per cent draw when this bar strikes more than once), else the
// bar's last strike after its first. None without either.
const BackboneStrike* pickupTarget(const std::vector<const BackboneStrike*>& bar,
                                   const BackboneStrike* next, Random& random) {
  const bool hasRest = bar.size() > 1;
  if (next && next->isChange && (!hasRest || random.nextDouble() < 0.7)) return next;
  return hasRest ? bar.back() : nullptr;
}

// One or two triplet pickups into the target: its lowest 3 notes (and then its
// lowest 4), 13 below its velocity (the second 6 above the first). None when they
// would start before the bar or land on an onset or strike already there.
void addPickups(std::vector<Onset>& onsets, const std::vector<BackboneStrike>& strikes,
                const BackboneStrike& target, double barStart, Random& random) {
  const bool two = random.nextDouble() < 0.3;
  const std::vector<std::pair<double, std::size_t>> pickups =
      two ? std::vector<std::pair<double, std::size_t>>{{target.at - 4.0 / 3.0, 3},
                                                        {target.at - TWO_THIRDS, 4}}
          : std::vector<std::pair<double, std::size_t>>{{target.at - TWO_THIRDS, 3}};
  if (pickups.front().first < barStart - EPS) return;
  for (const auto& p : pickups) {
    if (nearAny(onsets, strikes, p.first)) return;
  }
  const auto n = static_cast<int32_t>(pickups.size());
  for (int32_t i = 0; i < n; ++i) {
    const auto [at, size] = pickups[static_cast<std::size_t>(i)];
    const std::vector<int32_t>& pitches = target.voicing.pitches;
    KeysVoicing voicing =
        size < pitches.size()
            ? KeysVoicing(std::vector<int32_t>(pitches.begin(), pitches.begin() + size))
            : target.voicing;
    onsets.push_back(Onset{at, std::move(voicing), target.velocity - 13 + (13 * i) / n, false});
  }
}

// The backbone's strikes as onsets, some as stabs, with pickups; sorted by `at`.
std::vector<Onset> decorate(const std::vector<BackboneStrike>& strikes, const StrikesByBar& byBar,
                            const TimedTimeline& pulses, Random& random) {
  const std::size_t barCount = byBar.size();
  std::vector<Onset> onsets;
  onsets.reserve(strikes.size() * 2);
  for (std::size_t i = 0; i < barCount; ++i) {
    const std::vector<const BackboneStrike*>& bar = byBar[i];
    for (const BackboneStrike* b : bar) {
      onsets.push_back(Onset{b->at, b->voicing, b->velocity, random.nextDouble() < 0.1});
    }
    if (bar.empty() || random.nextDouble() >= 0.45) continue;
    const BackboneStrike* next =
        i + 1 < barCount && !byBar[i + 1].empty() ? byBar[i + 1].front() : nullptr;
    const BackboneStrike* target = pickupTarget(bar, next, random);
    if (!target || target->voicing.pitches.size() < 4) continue;
    addPickups(onsets, strikes, *target, pulses.bars[i].first, random);
  }
  sortByAt(onsets);
  return onsets;
}

// Whether an onset of the sorted `onsets` lies within 1e-6 of `t`.
bool onsetNear(const std::vector<Onset>& onsets, double t) {
  auto it = std::lower_bound(onsets.begin(), onsets.end(), t - 2 * EPS,
                             [](const Onset& o, double v) { return o.at < v; });
  for (; it != onsets.end() && it->at <= t + 2 * EPS; ++it) {
    if (near(it->at, t)) return true;
  }
  return false;
}

// The voicing sounding at `t`: that of the latest onset or inner note starting no
// later than t + 1e-6 (the first of equals), else `fallback`.
const KeysVoicing& soundingAt(const std::vector<Onset>& onsets, const std::vector<Onset>& inner,
                              double t, const KeysVoicing& fallback) {
  const Onset* best = nullptr;
  const auto later = std::upper_bound(onsets.begin(), onsets.end(), t + EPS,
                                      [](double v, const Onset& o) { return v < o.at; });
  if (later != onsets.begin()) {
    auto first = later - 1;
    while (first != onsets.begin() && (first - 1)->at == first->at) --first;
    best = &*first;
  }
  for (const Onset& o : inner) {
    if (o.at <= t + EPS && (!best || o.at > best->at)) best = &o;
  }
  return best ? best->voicing : fallback;
}

// Now and then a bar gets one inner-voice note on the last triplet of a beat.
std::vector<Onset> innerNotes(const std::vector<Onset>& onsets, const StrikesByBar& byBar,
                              const TimedTimeline& pulses, Random& random) {
  std::vector<Onset> inner;
  for (std::size_t i = 0; i < pulses.bars.size(); ++i) {
    const auto [s, length] = pulses.bars[i];
    if (random.nextDouble() >= 0.65 || byBar[i].empty()) continue;
    const int32_t beats = play::internal::saturateToInt32(length);
    if (beats <= 0) continue;
    const double t = s + random.nextInt(0, beats) + TWO_THIRDS;
    if (onsetNear(onsets, t)) continue;
    const std::vector<int32_t>& pitches =
        soundingAt(onsets, inner, t, byBar[i].front()->voicing).pitches;
    const std::size_t skip = pitches.size() > 1 ? 1 : 0;
    const auto pick = random.nextInt(0, static_cast<int32_t>(pitches.size() - skip));
    inner.push_back(
        Onset{t, KeysVoicing({pitches[skip + static_cast<std::size_t>(pick)]}), 58, true});
  }
  return inner;
}

std::vector<Note> onsetNotes(const std::vector<Onset>& onsets, double total) {
  std::vector<double> chordTimes;
  for (const Onset& o : onsets) {
    if (o.voicing.pitches.size() >= 2) chordTimes.push_back(o.at);
  }
  std::sort(chordTimes.begin(), chordTimes.end());
  std::vector<Note> notes;
  for (const Onset& o : onsets) {
    double duration = 0.3;
    if (o.voicing.pitches.size() >= 2 && !o.stab) {
      const auto next = std::upper_bound(chordTimes.begin(), chordTimes.end(), o.at + EPS);
      duration = std::max(0.9 * ((next != chordTimes.end() ? *next : total) - o.at), 0.25);
    }
    internal::appendChord(notes, o.voicing, o.at, duration, o.velocity);
  }
  return notes;
}

}  // namespace

std::string BackboneStrike::toString() const {
  return RecordText("BackboneStrike")
      .field("at", at)
      .field("barIndex", barIndex)
      .field("chord", chord)
      .field("voicing", voicing)
      .field("isChange", isChange)
      .field("velocity", velocity)
      .str();
}

std::string Onset::toString() const {
  return RecordText("Onset")
      .field("at", at)
      .field("voicing", voicing)
      .field("velocity", velocity)
      .field("stab", stab)
      .str();
}

std::ostream& operator<<(std::ostream& os, const BackboneStrike& v) { return os << v.toString(); }
std::ostream& operator<<(std::ostream& os, const Onset& v) { return os << v.toString(); }

std::vector<BackboneStrike> balladBackbone(const PlaybackTimeline& timeline,
                                           const ArrangeSetup& setup, const Voicer& voicer,
                                           Random& random) {
  return backbone(toPulses(timeline), setup, voicer, random);
}

std::vector<Note> balladComp(const PlaybackTimeline& timeline, const ArrangeSetup& setup,
                             const Voicer& voicer, Random& random) {
  const TimedTimeline pulses = toPulses(timeline);
  const std::vector<BackboneStrike> strikes = backbone(pulses, setup, voicer, random);
  if (strikes.empty()) return {};
  const StrikesByBar byBar = strikesByBar(strikes, pulses.bars.size());
  std::vector<Onset> onsets = decorate(strikes, byBar, pulses, random);
  std::vector<Onset> inner = innerNotes(onsets, byBar, pulses, random);
  onsets.insert(onsets.end(), std::make_move_iterator(inner.begin()),
                std::make_move_iterator(inner.end()));
  sortByAt(onsets);
  return onsetNotes(onsets, pulses.totalSec);
}

}  // namespace pindrake::core::play::band
