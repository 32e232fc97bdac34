#include "core/play/voicer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <span>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "core/chart/internal/chord_intervals.h"
#include "core/chart/music.h"
#include "core/chart/record_text.h"
#include "core/play/guitar_voicing.h"
#include "core/play/internal/fixed_list.h"
#include "core/play/internal/pitch_math.h"

namespace pindrake::core::play {
namespace {

using internal::FixedList;
using internal::mod12;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kTie = 1e-9;
constexpr int32_t kMiddleC = 60;

// Note arithmetic runs in 64 bits so that no profile or previous voicing can
// overflow it; every note that leaves the voicer is clamped into the profile's range.
using Note64 = int64_t;

struct Range64 {
  Note64 first;
  Note64 last;
};

// Pitch classes as bits: bit i is pitch class i.
using PitchSet = uint16_t;

// The chord's root and the intervals that sound above it (bit i: i semitones up),
// its slash bass among them.
struct ChordTones {
  int32_t root;
  PitchSet intervals;

  bool has(int32_t interval) const { return (intervals >> interval) & 1u; }
};

struct Tone {
  int32_t pc;
  Degree degree;
};

struct Shell {
  Note64 lower;
  Note64 upper;
};

struct ShellEntry {
  int32_t a;
  int32_t b;
  double weight;
};

using DegreeMap = std::array<std::optional<int32_t>, 7>;

// The lists of one call, each sized by what can fill it: one tone per degree of
// TOP_DEGREES or INNER_DEGREES, four shells, and two shell notes, the top note and
// one inner note per inner tone.
using Tones = FixedList<Tone, 6>;
using Shells = FixedList<ShellEntry, 4>;
using Notes = FixedList<Note64, 9>;

std::optional<int32_t> at(const DegreeMap& m, Degree d) { return m[static_cast<std::size_t>(d)]; }

double distance(Note64 a, Note64 b) { return std::abs(static_cast<double>(a - b)); }

// Every note with pitch class `pc` in first..last, ascending.
template <typename F>
void forEachOctave(int32_t pc, Range64 r, F&& f) {
  for (Note64 n = internal::noteAtOrAbove(pc, r.first); n <= r.last; n += 12) f(n);
}

// The tones of `chord`, whose root has pitch class `root`.
ChordTones chordTones(const Chord& chord, int32_t root) {
  std::string_view quality = chord.symbol;
  if (quality.starts_with(chord.root)) quality.remove_prefix(chord.root.size());
  ChordTones tones{root, static_cast<PitchSet>(core::internal::chordIntervalBits(quality))};
  if (chord.bass) {
    if (auto bass = pitchClass(*chord.bass)) tones.intervals |= PitchSet(1u << mod12(*bass - root));
  }
  return tones;
}

DegreeMap degreesOf(const ChordTones& t) {
  auto pick = [&](std::initializer_list<int32_t> candidates) -> std::optional<int32_t> {
    for (int32_t c : candidates) {
      if (t.has(c)) return mod12(int64_t{t.root} + c);
    }
    return std::nullopt;
  };
  DegreeMap m;
  const auto third = pick({4, 3, 5, 2});
  const auto seventh = pick({10, 11, 9});
  auto ninth = pick({2});
  if (!ninth) {
    ninth = pick({1, 3});
    if (ninth == third) ninth.reset();
    if (!ninth && seventh && third) ninth = mod12(int64_t{t.root} + 2);  // an added ninth
  }
  auto thirteenth = pick({9, 8});
  if (thirteenth == seventh) thirteenth.reset();
  std::optional<int32_t> eleventh;
  if (t.has(6)) {
    eleventh = mod12(int64_t{t.root} + 6);
  } else if (third && mod12(int64_t{*third} - t.root) == 5) {
    eleventh = third;
  }
  m[static_cast<std::size_t>(Degree::ROOT)] = t.root;
  m[static_cast<std::size_t>(Degree::THIRD)] = third;
  m[static_cast<std::size_t>(Degree::FIFTH)] = pick({7, 6, 8});
  m[static_cast<std::size_t>(Degree::SEVENTH)] = seventh;
  m[static_cast<std::size_t>(Degree::NINTH)] = ninth;
  m[static_cast<std::size_t>(Degree::THIRTEENTH)] = thirteenth;
  m[static_cast<std::size_t>(Degree::ELEVENTH)] = eleventh;
  return m;
}

// The mapped tones in the order of `degrees`, one per pitch class.
Tones tonesIn(const DegreeMap& m, const std::array<Degree, 6>& degrees) {
  Tones out;
  PitchSet seen = 0;
  for (Degree d : degrees) {
    const auto pc = at(m, d);
    if (!pc || ((seen >> *pc) & 1u)) continue;
    seen |= PitchSet(1u << *pc);
    out.push_back(Tone{*pc, d});
  }
  return out;
}

// The notes each once, ascending.
KeysVoicing ascending(std::vector<int32_t> notes) {
  std::sort(notes.begin(), notes.end());
  notes.erase(std::unique(notes.begin(), notes.end()), notes.end());
  return KeysVoicing(std::move(notes));
}

// The notes clamped into the profile's range, each once, ascending.
KeysVoicing finish(const Notes& notes, const VoicingProfile& p) {
  std::vector<int32_t> out;
  out.reserve(notes.size());
  for (Note64 n : notes) out.push_back(static_cast<int32_t>(std::clamp<Note64>(n, p.low, p.high)));
  return ascending(std::move(out));
}

// The chord tones stacked upward from middle C in order of their interval above the
// root, handed to the grip search.
std::optional<KeysVoicing> voiceGuitar(const ChordTones& t,
                                       const std::optional<KeysVoicing>& previous,
                                       const VoicingProfile& p) {
  FixedList<int32_t, 12> stacked;
  for (int32_t i = 0; i < 12; ++i) {
    if (!t.has(i)) continue;
    const int32_t pc = mod12(int64_t{t.root} + i);
    const int64_t n = stacked.empty() ? internal::noteAtOrAbove(pc, kMiddleC)
                                      : internal::noteAbove(pc, stacked.back());
    stacked.push_back(static_cast<int32_t>(n));  // 60 to 71 and up to 11 above each other
  }
  std::span<const int32_t> last;
  if (previous) last = previous->pitches;
  std::vector<int32_t> grip =
      guitarVoicing(std::span<const int32_t>(stacked.begin(), stacked.end()), last, p);
  if (grip.empty()) return std::nullopt;
  for (int32_t& n : grip) n = std::clamp(n, p.low, p.high);
  return ascending(std::move(grip));
}

struct TopNote {
  Note64 note;
  int32_t pc;
};

// Everything the steps after the top-note choice read.
struct Context {
  const VoicingProfile& p;
  std::optional<Note64> prevTop;
  std::optional<Note64> prevLow;
  int32_t shift;
  Note64 target;
  Range64 home;  // the preferred top-note window
};

Range64 band(const Context& c, Range64 r) {
  if (!c.prevTop) return r;
  return Range64{std::max<Note64>(r.first, *c.prevTop - c.p.maxTopLeap),
                 std::min<Note64>(r.last, *c.prevTop + c.p.maxTopLeap)};
}

std::optional<TopNote> topIn(const Context& c, const Tones& tones, Range64 r) {
  double best = kInfinity;
  std::optional<TopNote> top;
  for (const Tone& t : tones) {
    forEachOctave(t.pc, r, [&](Note64 n) {
      const double outside = n < c.home.first || n > c.home.last ? 3.0 : 0.0;
      const double cost =
          outside + distance(n, c.target) + 2.0 * degreeCost(TOP_DEGREE_COST, t.degree);
      if (cost < best - kTie) {
        best = cost;
        top = TopNote{n, t.pc};
      }
    });
  }
  return top;
}

std::optional<TopNote> placeTop(const Context& c, const Tones& tones) {
  const Range64 window{c.p.topLow, c.p.topHigh};
  for (Range64 r : {band(c, c.home), band(c, window), window}) {
    if (auto top = topIn(c, tones, r)) return top;
  }
  return std::nullopt;
}

// A re-voicing move: a new top note within the leap of the previous one, nearest the
// shifted target; none when no top tone lies there.
std::optional<TopNote> moveTop(const Context& c, const Tones& tones) {
  for (Range64 r : {c.home, Range64{c.p.topLow, c.p.topHigh}}) {
    double best = kInfinity;
    std::optional<TopNote> top;
    for (const Tone& t : tones) {
      forEachOctave(t.pc, r, [&](Note64 n) {
        if (n == *c.prevTop || distance(n, *c.prevTop) > c.p.maxTopLeap) return;
        const double cost = distance(n, c.target) + 2.0 * degreeCost(TOP_DEGREE_COST, t.degree);
        if (cost < best - kTie) {
          best = cost;
          top = TopNote{n, t.pc};
        }
      });
    }
    if (top) return top;
  }
  return std::nullopt;
}

bool drawThin(const Context& c, const DegreeMap& m, int32_t tempo, Random& random) {
  const VoicingProfile& p = c.p;
  if (tempo >= p.thinOffTempo || !(p.thinRateSlow > 0.0)) return false;
  double rate = p.thinRateSlow;
  if (tempo > p.thinSlowTempo) {
    rate *= 1.0 - (static_cast<double>(tempo) - p.thinSlowTempo) /
                      (static_cast<double>(p.thinOffTempo) - p.thinSlowTempo);
  }
  if (!(rate > 0.0) || !at(m, Degree::THIRD) || !at(m, Degree::SEVENTH)) return false;
  return random.nextDouble() < rate;
}

Shells shellList(const DegreeMap& m, bool thin) {
  const auto root = at(m, Degree::ROOT);
  const auto third = at(m, Degree::THIRD);
  const auto fifth = at(m, Degree::FIFTH);
  const auto seventh = at(m, Degree::SEVENTH);
  Shells out;
  auto add = [&](std::optional<int32_t> a, std::optional<int32_t> b, double weight) {
    if (a && b && *a != *b) out.push_back(ShellEntry{*a, *b, weight});
  };
  if (thin) {
    add(third, seventh, 0.0);
  } else if (seventh) {
    add(third, seventh, 0.0);
    add(fifth, seventh, 1.5);
    add(seventh, root, 1.5);
    add(root, fifth, 2.25);
  } else {
    add(third, fifth, 0.0);
    add(root, fifth, 2.25);
  }
  return out;
}

// Counts the notes of some tones (one per pitch class) from a given note up to just
// below a fixed top note: each whole octave below the top holds every tone once, and
// a table gives the tones among the few notes left at the bottom, which have the
// pitch classes of the notes just below the top.
class RoomBelow {
 public:
  RoomBelow(const Tones& tones, Note64 top)
      : top_(top), perOctave_(static_cast<int64_t>(tones.size())) {
    PitchSet set = 0;
    for (const Tone& t : tones) set |= PitchSet(1u << t.pc);
    int32_t pc = mod12(top);
    for (int32_t k = 1; k < 12; ++k) {
      pc = pc == 0 ? 11 : pc - 1;  // the class of top - k
      nearTop_[k] = nearTop_[k - 1] + ((set >> pc) & 1);
    }
  }

  // The notes first..top - 1 of the tones.
  int64_t from(Note64 first) const {
    if (first >= top_) return 0;
    const int64_t length = top_ - first;
    return length / 12 * perOctave_ + nearTop_[length % 12];
  }

 private:
  Note64 top_;
  int64_t perOctave_;
  std::array<int64_t, 12> nearTop_{};  // nearTop_[k]: the tones among top - k..top - 1
};

// Slot A weighs home position, span, room for inner notes and voice leading; slot B,
// used for re-voicing moves, only room and nearness to the moved lower note.
std::optional<Shell> placeShell(const Context& c, const Shells& shells, const Tones& inner,
                                Note64 top, bool thin) {
  const VoicingProfile& p = c.p;
  const int64_t wanted = thin ? 0 : std::max(1, p.maxNotes - 3);
  const RoomBelow room(inner, top);
  const bool led = c.prevLow.has_value();  // voice leading from a previous voicing
  const Note64 prevTarget = led ? *c.prevLow + c.shift : 0;
  double bestA = kInfinity;
  double bestB = kInfinity;
  std::optional<Shell> slotA;
  std::optional<Shell> slotB;
  for (const ShellEntry& e : shells) {
    for (const std::pair<int32_t, int32_t>& orientation :
         {std::pair{e.a, e.b}, std::pair{e.b, e.a}}) {
      // The upper note lies 1 to 12 semitones above the lower, whichever octave.
      int32_t interval = mod12(int64_t{orientation.second} - orientation.first);
      if (interval == 0) interval = 12;
      if (interval > 9) continue;
      const Range64 lowers{std::max<Note64>(p.shellLow, p.low), p.shellHigh};
      forEachOctave(orientation.first, lowers, [&](Note64 x) {
        const Note64 u = x + interval;
        if (u > top - 5 || top - x < 10) return;
        // Notes of the inner tones between the shell and the top.
        const int64_t inside = room.from(std::max<Note64>(p.low, u + 1));
        const double shortfall = 6.0 * static_cast<double>(std::max<int64_t>(0, wanted - inside));
        const double costA = e.weight + shortfall + 0.5 * distance(x, p.shellHome) +
                             distance(top - x, p.targetSpan) +
                             (led ? 0.75 * distance(x, prevTarget) : 0.0);
        if (costA < bestA - kTie) {
          bestA = costA;
          slotA = Shell{x, u};
        }
        if (led && x != *c.prevLow) {
          const double costB = shortfall + distance(x, prevTarget);
          if (costB < bestB - kTie) {
            bestB = costB;
            slotB = Shell{x, u};
          }
        }
      });
    }
  }
  return c.shift != 0 && slotB ? slotB : slotA;
}

template <typename List>
int32_t closeCount(const List& notes, Note64 n) {
  return static_cast<int32_t>(
      std::count_if(notes.begin(), notes.end(), [&](Note64 m) { return std::abs(m - n) < 2; }));
}

// Adds to `notes` inner notes below the top, above the shell, one per tone at most,
// avoiding semitone clashes and doubling the top or the shell.
void addInnerNotes(const Context& c, Tones remaining, TopNote top,
                   const std::optional<Shell>& shell, int32_t extra, Notes& notes) {
  const VoicingProfile& p = c.p;
  const Note64 floor = shell ? shell->upper : p.low;
  FixedList<Note64, 2> shellNotes;
  if (shell) shellNotes = {shell->lower, shell->upper};
  const int32_t lowerPc = shell ? mod12(shell->lower) : -1;  // -1: no pitch class
  const int32_t upperPc = shell ? mod12(shell->upper) : -1;
  const int32_t topPc = mod12(top.note);
  FixedList<Note64, 7> placed{top.note};
  int32_t added = 0;
  while (added < extra && !remaining.empty()) {
    double best = kInfinity;
    std::optional<std::pair<std::size_t, Note64>> choice;
    for (std::size_t i = 0; i < remaining.size(); ++i) {
      const Tone& t = remaining[i];
      const bool onShell = t.pc == lowerPc || t.pc == upperPc;
      // The nearest note of the tone below the top: 1 to 12 semitones down.
      int32_t k = topPc - t.pc;
      if (k <= 0) k += 12;
      for (Note64 n = top.note - k; n > floor && n >= p.low; n -= 12) {
        if (std::find(placed.begin(), placed.end(), n) != placed.end()) continue;
        const double cost = 2.0 * degreeCost(INNER_DEGREE_COST, t.degree) +
                            0.25 * static_cast<double>(top.note - n) +
                            (t.pc == top.pc ? 3.0 : 0.0) + (onShell ? 3.0 : 0.0) +
                            4.0 * closeCount(placed, n) + 4.0 * closeCount(shellNotes, n);
        if (cost < best - kTie) {
          best = cost;
          choice = std::pair{i, n};
        }
      }
    }
    if (!choice) break;
    placed.push_back(choice->second);
    remaining.erase(choice->first);
    ++added;
  }
  for (std::size_t i = 1; i < placed.size(); ++i) notes.push_back(placed[i]);
}

}  // namespace

KeysVoicing::KeysVoicing(std::vector<int32_t> p) : pitches(std::move(p)) {
  if (pitches.empty()) throw std::invalid_argument("a voicing has at least one note");
  for (std::size_t i = 1; i < pitches.size(); ++i) {
    if (pitches[i] <= pitches[i - 1]) {
      std::string message = "pitches ascend without repeats: ";
      appendText(message, pitches);
      throw std::invalid_argument(message);
    }
  }
}

std::string KeysVoicing::toString() const {
  return RecordText("KeysVoicing").field("pitches", pitches).str();
}

std::ostream& operator<<(std::ostream& os, const KeysVoicing& v) { return os << v.toString(); }

std::size_t hashValue(const KeysVoicing& v) { return HashBuilder().add(v.pitches).get(); }

Voicer::Voicer(Random& random, VoicingProfile profile)
    : random_(&random), profile_(std::move(profile)) {}

std::optional<KeysVoicing> Voicer::voice(const Chord& chord,
                                         const std::optional<KeysVoicing>& previous, bool sameChord,
                                         int32_t tempo) const {
  const auto root = pitchClass(chord.root);
  if (!root) return std::nullopt;
  const VoicingProfile& p = profile_;
  if (p.family == VoicingFamily::GUITAR) return voiceGuitar(chordTones(chord, *root), previous, p);

  int32_t shift = 0;
  if (sameChord && previous) {
    if (random_->nextDouble() < p.reVoiceRate) {
      const int32_t size = revoiceStep(random_->nextDouble());
      shift = random_->nextBoolean() ? size : -size;
    }
    if (shift == 0) return previous;
  }
  const DegreeMap degrees = degreesOf(chordTones(chord, *root));
  Context c{p,
            std::nullopt,
            std::nullopt,
            shift,
            0,
            Range64{std::max<Note64>(p.topLow, Note64{p.topHome} - p.topCreep),
                    std::min<Note64>(p.topHigh, Note64{p.topHome} + p.topCreep)}};
  if (previous) {
    c.prevTop = previous->pitches.back();
    c.prevLow = previous->pitches.front();
  }
  c.target = (c.prevTop ? *c.prevTop : Note64{p.topHome}) + shift;

  const Tones topTones = tonesIn(degrees, TOP_DEGREES);
  auto top = placeTop(c, topTones);
  if (!top) return std::nullopt;
  if (shift != 0) {
    if (auto moved = moveTop(c, topTones)) top = moved;
  }

  const bool thin = drawThin(c, degrees, tempo, *random_);
  const Tones inner = tonesIn(degrees, INNER_DEGREES);
  const auto shell = placeShell(c, shellList(degrees, thin), inner, top->note, thin);

  Notes notes;
  if (shell) notes = {shell->lower, shell->upper};
  notes.push_back(top->note);
  const int32_t extra = thin ? 0 : std::max(1, p.maxNotes - static_cast<int32_t>(notes.size()));
  addInnerNotes(c, inner, *top, shell, extra, notes);
  return finish(notes, p);
}

}  // namespace pindrake::core::play
