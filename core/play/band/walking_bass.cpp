/*
 * Turns a chart timeline into a bass line in one forward pass. The bars are flattened into slots,
 * and a slot with a chord is wrapped in a Segment and handed to the function for the chosen feel,
 * which appends notes to the shared State. State also carries the random source, the swing, the
 * last pitch and the previous chord key between segments, so segments must be played in timeline
 * order. Adding, dropping or moving a draw changes the line from there on. A stable sort at the
 * end puts the notes in start order.
 */
#include "core/play/band/walking_bass.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/chart/text.h"
#include "core/play/band/internal/bass_pitch.h"
#include "core/play/band/internal/bass_walk.h"
#include "core/play/timed_timeline.h"

namespace pindrake::core::play::band {
namespace {

using namespace internal::bass;

constexpr int32_t kFastTempo = 200;  // from here on the waltz plays no pickup eighth

// One segment as the feels play it.
struct Segment {
  // Refers into the slot vector held by walkingBass, so a Segment must not outlive that vector or
  // see it reallocate.
  const Slot& slot;
  const Slot* next;  // follows without a gap and has a chord
  bool same;         // the previous segment played the same chord
  int32_t n;         // whole beats, rounded
  // A segment that rounds to 0 beats still gets one pass through the loops that run to this count.
  int32_t count;     // n, at least 1
};

// In the half-note plans `at` counts beats from the segment's start; in the ballad's final event
// list it is an absolute time.
struct Timed {
  double at;
  int32_t pitch;
};

// Keeps events without a chord as slots of their own, so they stay visible as breaks between
// chords. Events of practically no length are dropped, as one would otherwise stand between two
// real neighbours and be taken for the next chord.
std::vector<Slot> segments(const PlaybackTimeline& timeline, int32_t semitones,
                           IntervalMemo& memo) {
  const std::vector<std::pair<double, double>> bars = pulseBars(timeline);
  std::vector<Slot> slots;
  std::size_t events = 0;
  for (const TimelineBar& bar : timeline.bars) events += bar.events().size();
  slots.reserve(events);
  for (std::size_t i = 0; i < timeline.bars.size(); ++i) {
    const TimelineBar& bar = timeline.bars[i];
    const double barStart = bars[i].first;
    const double perBeat = pulsesPerBeat(bar.timeSignature());
    for (const TimelineEvent& e : bar.events()) {
      const auto [start, duration] = eventPulses(barStart, perBeat, e);
      if (!(duration > 1e-9)) continue;
      const Chord* chord = soundingChord(e);
      slots.push_back(Slot::of(start, start + duration, std::fabs(barStart - start) < 1e-9, chord,
                               semitones, memo));
    }
  }
  return slots;
}

// Gives the place of the off-beat eighth within a beat: 0.5 is straight, 0.69 puts the eighth
// after beat 1 at 1.69. The bossa feel wins over the style, and a missing style falls through to
// the tempo.
double swingFor(const ArrangeSetup& setup, BassFeel feel) {
  if (feel == BassFeel::BOSSA) return 0.5;
  const std::string style = setup.style ? text::toLower(text::trim(*setup.style)) : std::string();
  for (std::string_view word : STRAIGHT_STYLE_WORDS) {
    if (style.find(word) != std::string::npos) return 0.5;
  }
  return swingRatio(setup.tempo);
}

// The first note of a two-feel or waltz segment; "R" is the root off the downbeat.
int32_t firstNote(const Slot& slot, const DegreeList& list, State& st) {
  return slot.downbeat ? st.beat1(slot) : offBeatFirst(slot, list, st, false);
}

// Half notes, each possibly shortened by an approach eighth on the swung off-beat of
// its second beat.
void twoFeel(const Segment& seg, State& st) {
  const Slot& slot = seg.slot;
  // All the half notes are pitched before any is added, because an approach eighth needs the pitch
  // that follows it. The degree draws therefore come before the approach draws.
  std::vector<Timed> halves = {{0, firstNote(slot, WALK_DEGREES()[0], st)}};
  if (seg.n >= 3) {
    for (int32_t j = 2; j < seg.count; j += 2) {
      const int32_t pc = slot.pitchClassOf(pickDegree(st.random, TWO_FEEL_DEGREES()));
      halves.push_back({static_cast<double>(j), nearestCandidate(st.range, pc, st.window, halves.back().pitch)});
    }
  }
  std::optional<int32_t> target;
  // Without a next chord the target stays empty, so the last half note is held and takes no
  // approach draw.
  if (seg.next != nullptr) target = nearestCandidate(st.range, seg.next->bassPc, st.window, halves.back().pitch);
  for (std::size_t k = 0; k < halves.size(); ++k) {
    const double t = slot.start + halves[k].at;
    // An odd last beat is cut short: in three beats the second half note starts at 2 and ends at
    // 3.
    const double end = std::min(slot.end, t + 2);
    const std::optional<int32_t> following =
        k + 1 < halves.size() ? std::optional(halves[k + 1].pitch) : target;
    const int32_t p = halves[k].pitch;
    const int32_t velocity = k > 0 ? 104 : seg.same ? 108 : 96;
    // The draw comes last in the condition, so it is spent only on a full half note with a pitch
    // to lead to. The bound just under 2 absorbs rounding.
    if (following && end - t >= 1.999999999 && st.random.nextDouble() < 0.3) {
      // With swing 0.69 and t = 0 the eighth starts at 1.69, the half note lasts 1.69 * 0.9 =
      // 1.521 and the eighth 2 - 1.69 - 0.05 = 0.26. Straight eighths would leave 0.45, which is
      // capped at 0.35.
      const double e = t + 1 + st.swing;
      st.add(p, velocity, t, (e - t) * 0.9);
      st.add(approach(st.range, *following, slot.scalePcs, p > *following), 112, e,
             std::min(end - e - 0.05, 0.35));
    } else {
      st.add(p, velocity, t, (end - t) * 0.9);
    }
  }
}

// Half notes at velocity 100 (a fifth below or a chord tone above the root), with
// approach and passing eighths.
void ballad(const Segment& seg, State& st) {
  const Slot& slot = seg.slot;
  const int64_t anchor = clampInto(int64_t{st.range.first} + 6, st.range);
  // Averaging the last pitch with the anchor draws the line back to the low register: in a range
  // from 28 the anchor is 34, so after a 40 the aim is 37.
  const int64_t aim = st.last ? (*st.last + anchor) / 2 : anchor;
  const int32_t root = nearest(st.range, slot.downbeat ? slot.bassPc : slot.rootPc, aim);
  std::vector<Timed> halves = {{0, root}};
  for (int32_t j = 2; j < seg.count; j += 2) {
    int32_t pitch = halves.back().pitch;
    // Below 0.45 the previous half note is repeated, which may already be the fifth rather than
    // the root.
    if (st.random.nextDouble() >= 0.45) {
      // In a range from 28, root 36 drops to 31. Root 29 would fall to 24, so a chord tone from 30
      // to 34 is sought instead, and the root stays if there is none.
      if (int64_t{root} - 5 >= st.range.first) {
        pitch = root - 5;
      } else {
        // The lowest chord tone just above the root, each placed nearest root + 3.
        pitch = root;
        std::optional<int32_t> least;
        for (int32_t pc = 0; pc < 12; ++pc) {
          if (!slot.chordPcs.test(static_cast<std::size_t>(pc))) continue;
          const int32_t c = nearest(st.range, pc, int64_t{root} + 3);
          if (c > root && c < int64_t{root} + 6 && (!least || c < *least)) least = c;
        }
        if (least) pitch = *least;
      }
    }
    halves.push_back({static_cast<double>(j), pitch});
  }
  std::optional<int32_t> target;
  if (seg.next != nullptr) target = nearest(st.range, seg.next->bassPc, halves.back().pitch);
  std::vector<Timed> events;
  for (std::size_t k = 0; k < halves.size(); ++k) {
    const auto j = static_cast<int32_t>(halves[k].at);
    const int32_t p = halves[k].pitch;
    events.push_back({slot.start + j, p});
    const std::optional<int32_t> following =
        k + 1 < halves.size() ? std::optional(halves[k + 1].pitch) : target;
    if (!following || std::min(j + 2, seg.count) - j < 2) continue;
    // One draw settles all three outcomes: 0.37 for an approach on the swung off-beat, 0.17 for a
    // passing tone on the second beat, and otherwise nothing.
    const double u = st.random.nextDouble();
    if (u < 0.37) {
      events.push_back({slot.start + j + 1 + st.swing,
                        approach(st.range, *following, slot.scalePcs, *following < p)});
    } else if (u < 0.54) {
      events.push_back({slot.start + j + 1, passingTone(st.range, p, *following, slot.scalePcs)});
    }
  }
  // Lengths wait until the list is complete, since each note runs for 95% of the time to the next
  // event. The floor of 0.25 takes over when that time is under about 0.26.
  for (std::size_t k = 0; k < events.size(); ++k) {
    const double end = k + 1 < events.size() ? events[k + 1].at : slot.end;
    st.add(events[k].pitch, 100, events[k].at, std::max((end - events[k].at) * 0.95, 0.25));
  }
}

// The bossa figure: root, root, fifth, and the next chord's root to close it. No draws.
void bossa(const Segment& seg, State& st) {
  const Slot& slot = seg.slot;
  const IntRange r = st.range;
  const int32_t root = clampInto(lowestOf(r, slot.bassPc), r);
  int32_t fifth = 0;
  // The fifth goes an octave higher when that leaves 4 semitones free at the top. In 28 to 55,
  // root 32 gets 51, but root 33 would reach 52 and gets 40 instead. The last fallback, 5 below,
  // is the same pitch class.
  if (int64_t{root} + 19 <= int64_t{r.last} - 4) {
    fifth = root + 19;
  } else if (int64_t{root} + 7 <= r.last) {
    fifth = root + 7;
  } else {
    fifth = clampInto(int64_t{root} - 5, r);
  }
  const int32_t nextRoot =
      seg.next != nullptr ? clampInto(lowestOf(r, seg.next->bassPc), r) : root;
  // The next root is played only when exactly 4 or 2 beats remain. Six beats give a full figure
  // closing on its own root, then a two-beat one closing on the next; five beats end on a plain
  // root.
  for (int32_t o = 0; o < seg.count;) {
    const int32_t rest = seg.count - o;
    const double t = slot.start + o;
    if (rest >= 4) {
      st.add(root, 102, t, 1.4);
      st.add(root, 102, t + 1.5, 0.45);
      st.add(fifth, 102, t + 2, 1.4);
      st.add(rest == 4 ? nextRoot : root, 102, t + 3.5, 0.45);
      o += 4;
    } else if (rest >= 2) {
      st.add(root, 102, t, 1.4);
      st.add(rest == 2 ? nextRoot : root, 102, t + 1.5, 0.45);
      if (rest == 3) st.add(fifth, 102, t + 2, 0.9);
      return;
    } else {
      st.add(root, 102, t, 0.9);
      o += 1;
    }
  }
}

// A dotted half and a last-beat note, or a three-beat walk with now and then a pickup
// eighth into beat 3.
void waltz(const Segment& seg, State& st) {
  const Slot& slot = seg.slot;
  // Other lengths use the general walk and spend none of the draws below.
  if (seg.n != 3) {
    walk(slot, seg.next, !seg.same, st, nullptr);
    return;
  }
  if (st.random.nextDouble() < 0.4) {
    const int32_t p1 = firstNote(slot, WALTZ_DEGREES()[0], st);
    st.add(p1, seg.same ? 108 : 96, slot.start, 1.9);
    const int32_t p3 = beat4Pitch(st.range, slot, seg.next, p1, st.window, st.home,
                                  WALTZ_DEGREES()[2], st.random);
    // The last note is fitted to the real length, which may differ from the rounded 3: a slot of
    // 2.6 beats leaves 0.55.
    st.add(p3, 104, slot.start + 2, std::min(slot.end - slot.start - 2 - 0.05, 0.9));
    return;
  }
  walk(slot, seg.next, !seg.same, st, &WALTZ_DEGREES());
  if (st.tempo >= kFastTempo || st.random.nextDouble() >= 0.3) return;
  // Beat 3 is copied but beat 2 is a reference, because it gets shortened. The push_back below may
  // reallocate the notes, so b2 must not be used after it. Both rely on the walk having just added
  // beats 2 and 3 last.
  const Note b3 = st.notes.back();
  Note& b2 = st.notes[st.notes.size() - 2];
  const int32_t q = approach(st.range, b3.pitch, slot.scalePcs, b2.pitch > b3.pitch);
  const double e = slot.start + 1 + st.swing;
  // Beat 2 stops just before the pickup: with swing 0.69 it lasts 1.69 - 1 - 0.05 = 0.64.
  b2.durationBeats = std::max(e - b2.startBeat - 0.05, 0.2);
  st.notes.push_back(Note{Part::BASS, e, 0.35, clampInto(q, st.range), 120});
}

// Root and fifth on beats 1 and 3, with optional beats 2 and 4.
void gypsy(const Segment& seg, State& st) {
  const Slot& slot = seg.slot;
  const IntRange r = st.range;
  const int32_t aim = clampInto(int64_t{r.first} + 5, r);
  const int32_t root = place(r, slot.downbeat ? slot.bassPc : slot.rootPc, st.last, aim);
  const int32_t fifth =
      int64_t{root} + 7 <= r.last ? root + 7 : clampInto(int64_t{root} - 5, r);
  // A two-beat segment never reaches beat 3, so its optional second beat carries the fifth.
  const int32_t second = seg.n == 2 ? fifth : root;
  static constexpr int32_t kBeatVelocities[] = {110, 96, 102, 94};
  for (int32_t b = 0; b < seg.count; ++b) {
    const double t = slot.start + b;
    const double length = std::min(slot.end - t - 0.05, 0.9);
    const int32_t velocity = kBeatVelocities[b % 4];
    switch (b % 4) {
      case 0: st.add(root, velocity, t, length); break;
      case 1:
        if (st.random.nextDouble() < 0.5) st.add(second, velocity, t, length);
        break;
      case 2: st.add(fifth, velocity, t, length); break;
      default: {
        if (st.random.nextDouble() >= 0.55) break;
        int32_t pitch = fifth;
        // The approach needs a different chord next and the segment's very last beat, so it can
        // occur when the count is a multiple of four. Its draw is spent only then.
        if (seg.next != nullptr && seg.next->key != slot.key && b == seg.count - 1 &&
            st.random.nextDouble() < 0.5) {
          const int32_t to = place(r, seg.next->bassPc, fifth, st.low);
          pitch = approach(r, to, slot.scalePcs, fifth > to);
        }
        st.add(pitch, velocity, t, length);
      }
    }
  }
  // The next segment's root is placed relative to this root, not to a fifth or an approach note.
  st.last = root;
}

void play(BassFeel feel, const Segment& seg, State& st) {
  switch (feel) {
    case BassFeel::WALK: walk(seg.slot, seg.next, !seg.same, st, nullptr); return;
    case BassFeel::TWO_FEEL: twoFeel(seg, st); return;
    case BassFeel::BALLAD: ballad(seg, st); return;
    case BassFeel::BOSSA: bossa(seg, st); return;
    case BassFeel::WALTZ: waltz(seg, st); return;
    case BassFeel::GYPSY: gypsy(seg, st); return;
  }
}

}  // namespace

std::vector<Note> walkingBass(const PlaybackTimeline& timeline, const ArrangeSetup& setup,
                              Random& random, BassFeel feel, IntRange range, int32_t home) {
  IntervalMemo memo;
  const std::vector<Slot> slots = segments(timeline, setup.transposition.semitones, memo);
  State st(random, range, home, swingFor(setup, feel), setup.tempo);
  st.notes.reserve(slots.size() * 5);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const Slot& slot = slots[i];
    // Skipping before prevKey is touched lets a chord that returns after a no-chord stretch count
    // as the same chord.
    if (!slot.hasChord()) continue;
    const Slot* next = nullptr;
    // A chord after a gap or a no-chord slot is not led into; the feels then see a null next.
    if (i + 1 < slots.size() && slots[i + 1].hasChord() &&
        std::fabs(slots[i + 1].start - slot.end) < 1e-9) {
      next = &slots[i + 1];
    }
    const int32_t n = beatCount(slot);
    const Segment seg{slot, next, st.prevKey && slot.key == st.prevKey, n, std::max(n, 1)};
    play(feel, seg, st);
    st.prevKey = slot.key;
  }
  auto byStart = [](const Note& a, const Note& b) { return a.startBeat < b.startBeat; };
  if (!std::is_sorted(st.notes.begin(), st.notes.end(), byStart)) {
    std::stable_sort(st.notes.begin(), st.notes.end(), byStart);  // after waltz pickups
  }
  // The move is needed because a member of a local object is not moved implicitly on return and
  // would be copied.
  return std::move(st.notes);
}

}  // namespace pindrake::core::play::band
