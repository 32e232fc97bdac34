// A plain copy of the voicer and the guitar grip search as first written, with lists
// on the heap and a chord's intervals read as a list: the version the voicer is
// checked against, result for result and draw for draw.
#include "testing/plain_voicer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <limits>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "core/chart/music.h"
#include "core/play/internal/pitch_math.h"

namespace pindrake::core::play::plain {
namespace {

using internal::mod12;
using internal::noteAbove;
using internal::noteAtOrAbove;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// A later candidate must beat the best so far by more than this, so costs that differ only by
// rounding keep the one found first.
constexpr double kTie = 1e-9;
constexpr int32_t kMiddleC = 60;
// A narrow pair below middle C makes a grip unplayable; the fallback answers instead.
constexpr double kUnplayable = 1000.0;

// Twelve pitch classes at most, plus a doubled note.
constexpr std::size_t kMaxShape = 13;

// Only the first `size` entries count. They need not be ascending until the grip search sorts
// them, which is why the lowest note is searched for.
struct Shape {
  std::array<int32_t, kMaxShape> notes{};
  std::size_t size = 0;
  std::optional<int32_t> doubled;  // the octave added above the lowest note

  bool contains(int32_t n) const {
    return std::find(notes.begin(), notes.begin() + size, n) != notes.begin() + size;
  }
  int32_t lowest() const { return *std::min_element(notes.begin(), notes.begin() + size); }
};

// `previous` only views its notes, so the sorted list behind it must outlive the search.
struct Search {
  std::span<const int32_t> previous;  // ascending; empty when there is none
  int32_t referenceTop;
};

template <typename T>
double mean(std::span<const T> c) {
  // The list must not be empty, since the sum is divided by its size.
  int64_t sum = 0;
  for (T n : c) sum += n;
  return static_cast<double>(sum) / static_cast<double>(c.size());
}

// pairedMotion of two ascending lists. On a line some cheapest pairing never
// crosses, so the sorted notes pair in order and only the choice of b's unpaired
// notes remains: a[0..i) into b[0..j), row by row.
double pairedMotionSorted(std::span<const int32_t> a, std::span<const int32_t> b) {
  if (a.empty()) return 0.0;
  if (b.size() < a.size()) return kInfinity;
  // The row needs b.size() + 1 entries, so up to 26 notes fit on the stack and longer lists go to
  // the heap.
  std::array<double, 2 * kMaxShape + 1> small{};
  std::vector<double> large;
  double* row = small.data();
  if (b.size() >= small.size()) {
    large.assign(b.size() + 1, 0.0);
    row = large.data();
  }
  // After round i, row[j] is the cheapest pairing of the first i notes of a within the first j of
  // b. For a = 60, 64 and b = 59, 62, 65 the first round leaves 1, 1, 1 and the second ends at 2:
  // 60 goes to 59 and 64 to 65.
  for (std::size_t i = 1; i <= a.size(); ++i) {
    double left = kInfinity;  // the new row's entry at j - 1
    double diagonal = row[i - 1];
    for (std::size_t j = i; j <= b.size(); ++j) {
      const double paired = diagonal + static_cast<double>(std::abs(int64_t{a[i - 1]} - b[j - 1]));
      // The old row[j] must be saved before it is overwritten: it is the diagonal for the next j.
      diagonal = row[j];
      left = std::min(left, paired);
      row[j] = left;
    }
    // i notes cannot fit into i - 1, so this entry must not serve as a diagonal in the next round.
    row[i - 1] = kInfinity;
  }
  return row[b.size()];
}

// Each note moves to its nearest previous note, and several may share one. `previous` must not be
// empty, or the starting maximum would be added as a distance.
double nearestMotion(std::span<const int32_t> c, std::span<const int32_t> previous) {
  double total = 0.0;
  for (int32_t x : c) {
    int64_t best = std::numeric_limits<int64_t>::max();
    for (int32_t y : previous) best = std::min(best, std::abs(int64_t{x} - y));
    total += static_cast<double>(best);
  }
  return total;
}

// Takes an ascending grip and returns its cost, lower being better. With no previous grip and a
// reference top of 70, the grip 60, 64, 67, 70 has no narrow pair, wide span or motion; its mean
// of 65.25 adds 1.575 and its fourth note takes off 1, giving 0.575.
double cost(std::span<const int32_t> c, std::optional<int32_t> doubled, const Search& s) {
  const std::size_t n = c.size();
  double narrow = 0.0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // Two semitones or fewer count as narrow. The upper note decides the register, so 59 with 60
    // costs 6 and 58 with 59 costs 1000. With no doubled note, the comparisons with the empty
    // optional count as unequal and the 6 applies.
    if (c[i + 1] - c[i] > 2) continue;
    if (c[i + 1] < kMiddleC) {
      narrow += kUnplayable;
    } else if (c[i + 1] != doubled && c[i] != doubled) {
      narrow += 6.0;
    }
  }
  const double span = c[n - 1] - c[0] >= 20 ? 8.0 : 0.0;
  double motion;
  if (s.previous.empty()) {
    motion = 1.5 * static_cast<double>(std::abs(int64_t{c[n - 1]} - s.referenceTop));
  } else if (s.previous.size() == n) {
    // Equal sizes pair every note with one of its own; otherwise notes may share a nearest
    // neighbour. Dividing by the note count below makes the motion an average per note.
    motion = pairedMotionSorted(c, s.previous);
  } else {
    motion = nearestMotion(c, s.previous);
  }
  const auto count = static_cast<double>(n);
  return narrow + span + 4.0 * motion / count + 0.3 * std::abs(mean<int32_t>(c) - 60.0) -
         (count - 3.0);
}

// At most three plain shapes and their doubled copies.
struct Shapes {
  std::array<Shape, 6> items;
  std::size_t size = 0;

  void push(const Shape& s) { items[size++] = s; }
  Shape* begin() { return items.data(); }
  Shape* end() { return items.data() + size; }
};

// Close, drop-2 and drop-3 shapes of one rotation, then their doubled copies.
Shapes shapesOf(const std::vector<int32_t>& tones, std::size_t r, int32_t maxNotes) {
  const std::size_t k = tones.size();
  // Starts from tone r and places each following tone above the last. With tones 0, 4, 7, 10 and r
  // = 1 this gives 4, 7, 10, 12.
  Shape close;
  close.notes[0] = tones[r];
  for (std::size_t j = 1; j < k; ++j)
    close.notes[j] = static_cast<int32_t>(noteAbove(tones[(r + j) % k], close.notes[j - 1]));
  close.size = k;

  Shapes shapes;
  shapes.push(close);
  // Lowers the second note from the top by an octave: 4, 7, 10, 12 becomes 4, 7, -2, 12, left
  // unsorted here.
  if (k > 2) {
    shapes.push(close);
    shapes.items[shapes.size - 1].notes[k - 2] -= 12;
  }
  // The same for the third note from the top: 4, 7, 10, 12 becomes 4, -5, 10, 12.
  if (k >= 4) {
    shapes.push(close);
    shapes.items[shapes.size - 1].notes[k - 3] -= 12;
  }
  // The count is taken before the loop because push raises `size`; without it the doubled copies
  // would be doubled again.
  const std::size_t plain = shapes.size;
  for (std::size_t i = 0; i < plain; ++i) {
    const Shape& s = shapes.items[i];
    // A shape already at the note limit has no room for the extra octave.
    if (s.size >= static_cast<std::size_t>(maxNotes)) continue;
    const int32_t octave = s.lowest() + 12;
    if (s.contains(octave)) continue;
    Shape d = s;
    d.notes[d.size++] = octave;
    d.doubled = octave;
    shapes.push(d);
  }
  return shapes;
}

// One note per tone stacked upward from `low`, low clusters spread by octaves, clamped
// into the range and moved by octaves toward the previous grip.
std::vector<int32_t> stackedFallback(const std::vector<int32_t>& tones,
                                     std::span<const int32_t> previous, const VoicingProfile& p) {
  std::vector<int64_t> c{noteAtOrAbove(tones[0], p.low)};
  for (std::size_t i = 1; i < tones.size(); ++i) {
    // Lowering by octaves can drop a note under the ones before it or even under the range, hence
    // the sort and the clamp that follow.
    int64_t n = noteAbove(tones[i], c.back());
    while (n > p.high) n -= 12;
    c.push_back(n);
  }
  std::sort(c.begin(), c.end());
  for (std::size_t i = 0; i + 1 < c.size(); ++i) {
    // Of a pair under three semitones apart below middle C, the upper note goes up an octave if
    // that fits the range; failing that, the lower goes down if that fits; otherwise the pair
    // stays. 50, 52 becomes 50, 64. Sorting at once keeps the next comparison between neighbours.
    if (c[i + 1] - c[i] < 3 && c[i] < kMiddleC && c[i + 1] < kMiddleC) {
      if (c[i + 1] + 12 > p.high) {
        if (c[i] - 12 >= p.low) c[i] -= 12;
      } else {
        c[i + 1] += 12;
      }
      std::sort(c.begin(), c.end());
    }
  }
  // Clamping can make two notes equal; `finish` later removes the duplicate.
  for (int64_t& n : c) n = std::clamp<int64_t>(n, p.low, p.high);
  std::vector<int64_t> chosen = c;
  if (!previous.empty()) {
    const double target = mean(previous);
    double distance = std::abs(mean<int64_t>(c) - target);
    // Tries whole-octave moves that stay in range and keeps the one whose mean lies nearest the
    // previous mean. From a mean of 52 towards 66 the distances are 14 unmoved, 2 at +12 and 10 at
    // +24, so +12 wins. A tie leaves the notes where they were.
    for (int64_t shift : {-24, -12, 12, 24}) {
      std::vector<int64_t> moved = c;
      for (int64_t& n : moved) n += shift;
      if (moved.front() < p.low || moved.back() > p.high) continue;
      const double d = std::abs(mean<int64_t>(moved) - target);
      if (d < distance) {
        chosen = std::move(moved);
        distance = d;
      }
    }
  }
  return std::vector<int32_t>(chosen.begin(), chosen.end());  // within low..high
}

// Tries every rotation, shape and octave of the notes' pitch classes and keeps the cheapest grip
// in range, or falls back to a plain stack when none costs less than kUnplayable.
std::vector<int32_t> plainGuitarVoicing(std::span<const int32_t> notes,
                                        std::span<const int32_t> previous,
                                        const VoicingProfile& profile) {
  if (notes.empty()) return {};
  // Notes past the limit are dropped from the end. `voiceGuitar` passes them by rising interval
  // above the root, so the largest intervals go first.
  const auto used = notes.first(std::min(notes.size(), static_cast<std::size_t>(profile.maxNotes)));
  std::vector<int32_t> tones;
  for (int32_t n : used) {
    const int32_t pc = mod12(n);
    if (std::find(tones.begin(), tones.end(), pc) == tones.end()) tones.push_back(pc);
  }
  std::vector<int32_t> previousSorted(previous.begin(), previous.end());
  // The pairing in pairedMotionSorted is only right for ascending lists.
  std::sort(previousSorted.begin(), previousSorted.end());
  const Search search{previousSorted, *std::max_element(used.begin(), used.end())};

  double bestCost = kInfinity;
  std::vector<int32_t> best;
  std::array<int32_t, kMaxShape> candidate{};
  for (std::size_t r = 0; r < tones.size(); ++r) {
    Shapes shapes = shapesOf(tones, r, profile.maxNotes);
    for (Shape& shape : shapes) {
      // `cost` compares neighbours and reads the ends as lowest and highest, so the dropped notes
      // must be put in order first.
      std::sort(shape.notes.begin(), shape.notes.begin() + shape.size);
      for (int32_t shift = -24; shift <= 96; shift += 12) {
        if (shape.notes[0] + shift < profile.low ||
            shape.notes[shape.size - 1] + shift > profile.high) {
          continue;
        }
        for (std::size_t i = 0; i < shape.size; ++i) candidate[i] = shape.notes[i] + shift;
        std::optional<int32_t> doubled;
        // The doubled note is stored for the unshifted shape and has to move along with it, or
        // `cost` would not recognise it.
        if (shape.doubled) doubled = *shape.doubled + shift;
        const std::span<const int32_t> c(candidate.data(), shape.size);
        const double value = cost(c, doubled, search);
        if (value < bestCost - kTie) {
          bestCost = value;
          // Copied out because the next candidate overwrites the same buffer.
          best.assign(c.begin(), c.end());
        }
      }
    }
  }
  if (!best.empty() && bestCost < kUnplayable) return best;
  return stackedFallback(tones, previousSorted, profile);
}

// Note arithmetic runs in 64 bits so that no profile or previous voicing can
// overflow it; every note that leaves the voicer is clamped into the profile's range.
using Note64 = int64_t;

// Both ends are included; a range with first above last is empty.
struct Range64 {
  Note64 first;
  Note64 last;
};

// The chord's root and the pitch classes that sound in it (bit i: pitch class i).
struct ChordTones {
  int32_t root;
  uint16_t set;

  bool has(int32_t pc) const { return (set >> pc) & 1u; }
};

struct Tone {
  int32_t pc;
  Degree degree;
};

struct Shell {
  Note64 lower;
  Note64 upper;
};

// A pair of pitch classes for the two shell notes, either of which may be the lower; `weight` is
// the cost of choosing this pair.
struct ShellEntry {
  int32_t a;
  int32_t b;
  double weight;
};

using DegreeMap = std::array<std::optional<int32_t>, 7>;

// The degree's numeric value is the index, so it must stay within the map's seven entries.
std::optional<int32_t> at(const DegreeMap& m, Degree d) { return m[static_cast<std::size_t>(d)]; }

double distance(Note64 a, Note64 b) { return std::abs(static_cast<double>(a - b)); }

// Every note with pitch class `pc` in first..last, ascending.
template <typename F>
void forEachOctave(int32_t pc, Range64 r, F&& f) {
  // The remainder lifts the start to the first match: for pitch class 0 in 50..75 it is 10, so the
  // notes are 60 and 72.
  for (Note64 n = r.first + mod12(pc - r.first); n <= r.last; n += 12) f(n);
}

int64_t octaveCount(int32_t pc, Range64 r) {
  const Note64 first = r.first + mod12(pc - r.first);
  return first > r.last ? 0 : (r.last - first) / 12 + 1;
}

// Returns nothing when the root can't be read, and `voice` then gives no voicing. An unreadable
// bass is just left out.
std::optional<ChordTones> chordTones(const Chord& chord) {
  const auto root = pitchClass(chord.root);
  if (!root) return std::nullopt;
  std::string_view quality = chord.symbol;
  // The symbol may begin with the root's name, which must go before the rest is read as a quality.
  if (quality.starts_with(chord.root)) quality.remove_prefix(chord.root.size());
  ChordTones tones{*root, 0};
  // Intervals wrap into one octave: for root 7 with 0, 4, 7, 10 the set holds 7, 11, 2 and 5.
  for (int32_t i : chordIntervals(quality)) tones.set |= uint16_t(1u << mod12(int64_t{*root} + i));
  if (chord.bass) {
    if (auto bass = pitchClass(*chord.bass)) tones.set |= uint16_t(1u << *bass);
  }
  return tones;
}

// Gives each degree the first candidate interval that sounds, so the order of each list is a
// preference. A fourth or second stands in when there is no third, and a sixth when there is no
// seventh.
DegreeMap degreesOf(const ChordTones& t) {
  auto has = [&](int32_t n) { return t.has(mod12(int64_t{t.root} + n)); };
  auto pick = [&](std::initializer_list<int32_t> candidates) -> std::optional<int32_t> {
    for (int32_t c : candidates) {
      if (has(c)) return mod12(int64_t{t.root} + c);
    }
    return std::nullopt;
  };
  DegreeMap m;
  const auto third = pick({4, 3, 5, 2});
  const auto seventh = pick({10, 11, 9});
  auto ninth = pick({2});
  if (!ninth) {
    // With both 4 and 3 in the chord, 4 is the third and 3 becomes the ninth. In a minor seventh
    // chord the 3 is already the third, so it is cleared and the tone two semitones above the root
    // is added, though the chord does not name it.
    ninth = pick({1, 3});
    if (ninth == third) ninth.reset();
    if (!ninth && seventh && third) ninth = mod12(int64_t{t.root} + 2);  // an added ninth
  }
  auto thirteenth = pick({9, 8});
  // In a sixth chord the 9 already serves as the seventh, so it must not count again as the
  // thirteenth.
  if (thirteenth == seventh) thirteenth.reset();
  std::optional<int32_t> eleventh;
  // A fourth beside a real third gets no degree; it becomes the eleventh only when it stands in
  // for the third.
  if (has(6)) {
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
std::vector<Tone> tonesIn(const DegreeMap& m, const std::array<Degree, 6>& degrees) {
  std::vector<Tone> out;
  for (Degree d : degrees) {
    const auto pc = at(m, d);
    if (!pc) continue;
    // One pitch class can hold two degrees, such as 6 as fifth and eleventh. The degree listed
    // first keeps it, and with it that degree's cost.
    const bool seen =
        std::any_of(out.begin(), out.end(), [&](const Tone& t) { return t.pc == *pc; });
    if (!seen) out.push_back(Tone{*pc, d});
  }
  return out;
}

// Puts the notes in ascending order without duplicates. `voice` relies on this when it takes the
// first and last pitch of a previous voicing as its lowest and top notes.
KeysVoicing finish(std::vector<Note64> notes, const VoicingProfile& p) {
  std::vector<int32_t> out;
  out.reserve(notes.size());
  for (Note64 n : notes) out.push_back(static_cast<int32_t>(std::clamp<Note64>(n, p.low, p.high)));
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return KeysVoicing(std::move(out));
}

// The chord tones stacked upward from middle C in order of their interval above the
// root, handed to the grip search.
std::optional<KeysVoicing> voiceGuitar(const ChordTones& t,
                                       const std::optional<KeysVoicing>& previous,
                                       const VoicingProfile& p) {
  // For root 7 with tones 7, 11, 2, 5 the stack is 67, 71, 74, 77. A slash bass is placed by its
  // interval like any other tone, not at the bottom.
  std::vector<int32_t> stacked;
  for (int32_t i = 0; i < 12; ++i) {
    const int32_t pc = mod12(int64_t{t.root} + i);
    if (!t.has(pc)) continue;
    const int64_t n = stacked.empty() ? internal::noteAtOrAbove(pc, kMiddleC)
                                      : internal::noteAbove(pc, stacked.back());
    stacked.push_back(static_cast<int32_t>(n));  // 60 to 71 and up to 11 above each other
  }
  const std::vector<int32_t> none;
  const std::vector<int32_t> grip =
      plainGuitarVoicing(stacked, previous ? previous->pitches : none, p);
  if (grip.empty()) return std::nullopt;
  return finish(std::vector<Note64>(grip.begin(), grip.end()), p);
}

struct TopNote {
  Note64 note;
  int32_t pc;
};

// Everything the steps after the top-note choice read.
struct Context {
  const VoicingProfile& p;
  // The top and lowest notes of the previous voicing, both set or both empty.
  std::optional<Note64> prevTop;
  std::optional<Note64> prevLow;
  // Signed semitones of a re-voicing move; 0 for an ordinary voicing.
  int32_t shift;
  Note64 target;
  Range64 home;  // the preferred top-note window
};

// Narrows a range to the allowed leap around the previous top. The result may be empty, in which
// case `topIn` finds nothing.
Range64 band(const Context& c, Range64 r) {
  if (!c.prevTop) return r;
  return Range64{std::max<Note64>(r.first, *c.prevTop - c.p.maxTopLeap),
                 std::min<Note64>(r.last, *c.prevTop + c.p.maxTopLeap)};
}

std::optional<TopNote> topIn(const Context& c, const std::vector<Tone>& tones, Range64 r) {
  double best = kInfinity;
  std::optional<TopNote> top;
  for (const Tone& t : tones) {
    forEachOctave(t.pc, r, [&](Note64 n) {
      const double outside = n < c.home.first || n > c.home.last ? 3.0 : 0.0;
      // A note two semitones from the target, outside the home window and with a degree cost of 1,
      // costs 3 + 2 + 2 = 7.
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

std::optional<TopNote> placeTop(const Context& c, const std::vector<Tone>& tones) {
  const Range64 window{c.p.topLow, c.p.topHigh};
  // The limits loosen in turn: home window within the leap, whole window within the leap, then the
  // whole window with any leap. It fails only when no top tone lies in the window at all.
  for (Range64 r : {band(c, c.home), band(c, window), window}) {
    if (auto top = topIn(c, tones, r)) return top;
  }
  return std::nullopt;
}

// A re-voicing move: a new top note within the leap of the previous one, nearest the
// shifted target; none when no top tone lies there.
std::optional<TopNote> moveTop(const Context& c, const std::vector<Tone>& tones) {
  for (Range64 r : {c.home, Range64{c.p.topLow, c.p.topHigh}}) {
    double best = kInfinity;
    std::optional<TopNote> top;
    for (const Tone& t : tones) {
      forEachOctave(t.pc, r, [&](Note64 n) {
        // Needs a previous top, which a nonzero shift guarantees. Skipping that same note makes
        // sure the move changes the top.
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

// Decides whether to leave out the inner notes. Every early return comes before the draw, so a
// number is taken from `random` only when the chance is real and the chord has a third and a
// seventh.
bool drawThin(const Context& c, const DegreeMap& m, int32_t tempo, Random& random) {
  const VoicingProfile& p = c.p;
  if (tempo >= p.thinOffTempo || !(p.thinRateSlow > 0.0)) return false;
  double rate = p.thinRateSlow;
  if (tempo > p.thinSlowTempo) {
    // The rate falls in a straight line to zero: at 0.4, with limits of 100 and 200, tempo 150
    // gives 0.2. The tempo lies between the limits here, so the divisor is positive.
    rate *= 1.0 - (static_cast<double>(tempo) - p.thinSlowTempo) /
                      (static_cast<double>(p.thinOffTempo) - p.thinSlowTempo);
  }
  if (!(rate > 0.0) || !at(m, Degree::THIRD) || !at(m, Degree::SEVENTH)) return false;
  return random.nextDouble() < rate;
}

std::vector<ShellEntry> shellList(const DegreeMap& m, bool thin) {
  const auto root = at(m, Degree::ROOT);
  const auto third = at(m, Degree::THIRD);
  const auto fifth = at(m, Degree::FIFTH);
  const auto seventh = at(m, Degree::SEVENTH);
  std::vector<ShellEntry> out;
  auto add = [&](std::optional<int32_t> a, std::optional<int32_t> b, double weight) {
    // A pair is left out when either tone is missing, so the list can be empty and the voicing
    // then has no shell.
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

// Slot A weighs home position, span, room for inner notes and voice leading; slot B,
// used for re-voicing moves, only room and nearness to the moved lower note.
std::optional<Shell> placeShell(const Context& c, const std::vector<ShellEntry>& shells,
                                const std::vector<Tone>& inner, Note64 top, bool thin) {
  const VoicingProfile& p = c.p;
  // Three places are taken by the top and the two shell notes; at least one inner note is still
  // wanted unless the voicing is thin.
  const int64_t wanted = thin ? 0 : std::max(1, p.maxNotes - 3);
  const bool led = c.prevLow.has_value();  // voice leading from a previous voicing
  const Note64 prevTarget = led ? *c.prevLow + c.shift : 0;
  double bestA = kInfinity;
  double bestB = kInfinity;
  std::optional<Shell> slotA;
  std::optional<Shell> slotB;
  for (const ShellEntry& e : shells) {
    // Either tone may be the lower one, so both ways round are tried.
    for (const std::pair<int32_t, int32_t>& orientation :
         {std::pair{e.a, e.b}, std::pair{e.b, e.a}}) {
      const int32_t highPc = orientation.second;
      forEachOctave(orientation.first, Range64{p.shellLow, p.shellHigh}, [&](Note64 x) {
        if (x < p.low) return;
        int32_t interval = mod12(highPc - x);
        if (interval == 0) interval = 12;
        const Note64 u = x + interval;
        // The shell spans at most 9 semitones, its upper note lies at least 5 below the top and
        // its lower at least 10. Under a top of 74, 52 with 58 passes: 6 apart, 16 and 22 below.
        if (u > top - 5 || interval > 9 || top - x < 10) return;
        // Counts the places for inner tones strictly between the shell and the top; each one short
        // of `wanted` costs 6.
        int64_t room = 0;
        for (const Tone& t : inner)
          room += octaveCount(t.pc, Range64{std::max<Note64>(p.low, u + 1), top - 1});
        const double shortfall = 6.0 * static_cast<double>(std::max<int64_t>(0, wanted - room));
        // With no weight or shortfall, a lower note of 54 against a home of 52 costs 1, and a span
        // of 18 against 20 costs 2. A previous low of 50 with no shift adds 3, for 6 in all.
        const double costA = e.weight + shortfall + 0.5 * distance(x, p.shellHome) +
                             distance(top - x, p.targetSpan) +
                             (led ? 0.75 * distance(x, prevTarget) : 0.0);
        if (costA < bestA - kTie) {
          bestA = costA;
          slotA = Shell{x, u};
        }
        // Leaves out the previous lower note so that a re-voicing move shifts the shell too.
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
  // A move with no slot B candidate falls back to slot A, which may itself be empty.
  return c.shift != 0 && slotB ? slotB : slotA;
}

// Counts notes equal to n or a semitone away.
int32_t closeCount(const std::vector<Note64>& notes, Note64 n) {
  return static_cast<int32_t>(
      std::count_if(notes.begin(), notes.end(), [&](Note64 m) { return distance(m, n) < 2.0; }));
}

// Inner notes below the top, above the shell, one per tone at most, avoiding
// semitone clashes and doubling the top or the shell.
std::vector<Note64> innerNotes(const Context& c, std::vector<Tone> remaining, TopNote top,
                               const std::optional<Shell>& shell, int32_t extra) {
  const VoicingProfile& p = c.p;
  // Inner notes must lie strictly above this floor.
  const Note64 floor = shell ? shell->upper : p.low;
  std::vector<Note64> shellNotes;
  if (shell) shellNotes = {shell->lower, shell->upper};
  // The top sits first so that the clash checks see it; the return drops it again.
  std::vector<Note64> placed{top.note};
  int32_t added = 0;
  while (added < extra && !remaining.empty()) {
    double best = kInfinity;
    std::optional<std::pair<std::size_t, Note64>> choice;
    for (std::size_t i = 0; i < remaining.size(); ++i) {
      const Tone& t = remaining[i];
      // Steps down from the top to the tone's nearest place below it, a full octave for the top's
      // own pitch class. Under a top of 74, pitch class 7 starts at 67, then 55.
      int32_t k = mod12(top.note - t.pc);
      if (k == 0) k = 12;
      for (Note64 n = top.note - k; n > floor && n >= p.low; n -= 12) {
        if (std::find(placed.begin(), placed.end(), n) != placed.end()) continue;
        const bool onShell = shell && (t.pc == mod12(shell->lower) || t.pc == mod12(shell->upper));
        // A tone with degree cost 1 placed 5 below the top costs 2 + 1.25 = 3.25; a semitone clash
        // with one note adds 4.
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
    // Each tone is used once. The list is this function's own copy, so the caller's stays whole.
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(choice->first));
    ++added;
  }
  return std::vector<Note64>(placed.begin() + 1, placed.end());
}

}  // namespace

// Chooses the top note first, then the shell beneath it, then the inner notes between. The order
// of the random draws is part of the result: reordering or adding one changes every later choice
// from the same stream.
std::optional<KeysVoicing> voice(Random& random, const VoicingProfile& profile, const Chord& chord,
                                 const std::optional<KeysVoicing>& previous, bool sameChord,
                                 int32_t tempo) {
  Random* random_ = &random;
  const VoicingProfile& profile_ = profile;
  const auto tones = chordTones(chord);
  if (!tones) return std::nullopt;
  const VoicingProfile& p = profile_;
  // Guitar voicings leave here without drawing and ignore `sameChord` and `tempo`.
  if (p.family == VoicingFamily::GUITAR) return voiceGuitar(*tones, previous, p);
  const DegreeMap degrees = degreesOf(*tones);

  int32_t shift = 0;
  if (sameChord && previous) {
    // On a repeated chord one draw decides whether to move, and two more give the size and
    // direction. With no move the previous voicing is returned as it is.
    if (random_->nextDouble() < p.reVoiceRate) {
      const int32_t size = revoiceStep(random_->nextDouble());
      shift = random_->nextBoolean() ? size : -size;
    }
    if (shift == 0) return previous;
  }
  Context c{p,
            std::nullopt,
            std::nullopt,
            shift,
            0,
            Range64{std::max<Note64>(p.topLow, Note64{p.topHome} - p.topCreep),
                    std::min<Note64>(p.topHigh, Note64{p.topHome} + p.topCreep)}};
  // A previous voicing must hold at least one pitch, since its ends are read.
  if (previous) {
    c.prevTop = previous->pitches.back();
    c.prevLow = previous->pitches.front();
  }
  c.target = (c.prevTop ? *c.prevTop : Note64{p.topHome}) + shift;

  const std::vector<Tone> topTones = tonesIn(degrees, TOP_DEGREES);
  auto top = placeTop(c, topTones);
  if (!top) return std::nullopt;
  if (shift != 0) {
    // If no move is possible, the top from placeTop stays.
    if (auto moved = moveTop(c, topTones)) top = moved;
  }

  const bool thin = drawThin(c, degrees, tempo, *random_);
  const std::vector<Tone> inner = tonesIn(degrees, INNER_DEGREES);
  const auto shell = placeShell(c, shellList(degrees, thin), inner, top->note, thin);

  std::vector<Note64> notes;
  if (shell) notes = {shell->lower, shell->upper};
  notes.push_back(top->note);
  // With a limit of 5 and a shell, 3 notes are set and 2 inner ones may follow; without a shell, 4
  // may. A thin voicing adds none.
  const int32_t extra = thin ? 0 : std::max(1, p.maxNotes - static_cast<int32_t>(notes.size()));
  for (Note64 n : innerNotes(c, inner, *top, shell, extra)) notes.push_back(n);
  return finish(std::move(notes), p);
}

}  // namespace pindrake::core::play::plain
