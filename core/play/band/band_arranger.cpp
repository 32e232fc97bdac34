/*
 * Turns a timeline and a setup into one finished take of piano, bass, drums and an optional
 * closing chord. The seed is split into separate generators first, then the style and meter settle
 * the bass feel, the comp kind and the kit feel, and each part is written as its own note list.
 * The lists are merged only at the end, so a change in how many draws one part makes leaves the
 * other parts' notes as they were. The voicer is the one piece that ties steps together: it is
 * built on the voicing generator after the register shift has been drawn from it.
 */
#include "core/play/band/band_arranger.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/chart/record_text.h"
#include "core/play/band/ballad_comp.h"
#include "core/play/band/drum_kit.h"
#include "core/play/band/ending.h"
#include "core/play/band/internal/comp_voicing.h"
#include "core/play/internal/note_order.h"
#include "core/play/internal/saturate.h"
#include "core/play/random.h"
#include "core/play/band/sparse_comp.h"
#include "core/play/band/straight_comp.h"
#include "core/play/band/swing_comp.h"
#include "core/play/timed_timeline.h"
#include "core/play/voicer.h"
#include "core/play/band/walking_bass.h"
#include "core/play/band/waltz_comp.h"

namespace pindrake::core::play::band {
namespace {

// The take's four generators, each seeded from one draw of the setup's generator.
struct Generators {
  Random voicing;
  Random bass;
  int32_t bassOffset;  // the bass line's start pitch above 37
  Random drums;
  Random comp;

  // The order of the nextLong calls fixes which seed each part gets, so swapping or inserting one
  // changes the takes of existing seeds. The bass offset, 0 to 2, is drawn before the generator is
  // copied into the result, so the bass line carries on from the draw after it.
  static Generators of(int64_t seed) {
    Random setup(seed);
    Random voicing(setup.nextLong());
    Random bass(setup.nextLong());
    const int32_t offset = bass.nextInt(0, 3);
    Random drums(setup.nextLong());
    Random comp(setup.nextLong());
    return Generators{voicing, bass, offset, drums, comp};
  }
};

// Adds in 64 bits and then clamps, so a field at 2147483647 shifted by 2 stays there instead of
// overflowing.
int32_t shifted(int32_t v, int32_t shift) {
  return play::internal::clampToInt32(static_cast<int64_t>(v) + shift);
}

// The profile moved by a register shift of -2..2 drawn from the voicing generator:
// the top window, the shell range and the shift record move; nothing else does.
VoicingProfile shiftedProfile(const VoicingProfile& profile, Random& voicing) {
  const int32_t s = voicing.nextInt(-2, 3);
  VoicingProfile p = profile;
  // One shift goes to every field, so the distances between them hold unless a value is clamped:
  // with -2, topLow and topHigh both drop by 2 and the window keeps its width.
  for (int32_t* field : {&p.topHome, &p.topLow, &p.topHigh, &p.shellLow, &p.shellHigh, &p.shellHome,
                         &p.registerShift}) {
    *field = shifted(*field, s);
  }
  return p;
}

// A kind that does not fit the setup's meter breaks out of the switch to the held comp. Swing has
// a step between: in 3/4 it becomes the waltz comp, and only other meters without four beats, such
// as 5/4, end up held.
std::vector<Note> compNotes(CompKind kind, const PlaybackTimeline& timeline,
                            const ArrangeSetup& setup, const Voicer& voicer, Random& random) {
  const TimeSignature meter = setup.timeSignature;
  const bool waltzMeter = meter.beats == 3 && meter.unit == 4;
  switch (kind) {
    case CompKind::SWING:
      if (meter.beats == 4) return swingComp(timeline, setup, voicer, random);
      if (waltzMeter) return waltzComp(timeline, setup, voicer, random);
      break;
    case CompKind::WALTZ:
      if (waltzMeter) return waltzComp(timeline, setup, voicer, random);
      break;
    case CompKind::BALLAD: return balladComp(timeline, setup, voicer, random);
    case CompKind::STRAIGHT:
      return straightComp(timeline, setup, voicer, random, StraightCompParams::straight());
    case CompKind::STRAIGHT_OPEN:
      return straightComp(timeline, setup, voicer, random, StraightCompParams::straightOpen());
    case CompKind::SPARSE:
      return sparseComp(timeline, setup, voicer, random, SparseCompParams::plain());
    case CompKind::HELD: break;
  }
  return heldComp(timeline, setup, voicer);
}

}  // namespace

std::vector<Note> heldComp(const PlaybackTimeline& timeline, const ArrangeSetup& setup,
                           const Voicer& voicer) {
  const TimedTimeline pulses = toPulses(timeline);
  // The strikes are made from the timeline converted to pulses, so totalSec here counts pulses and
  // the lengths below come out in pulses too.
  internal::StruckNotes struck = internal::writtenStrikes(pulses, setup, voicer, 80);
  for (std::size_t i = 0; i < struck.strikes().size(); ++i) {
    // A gap of 2 pulses gives 1.6. Below a gap of 0.375 the floor takes over, so a chord 0.25
    // before the next one lasts 0.3 and overlaps it slightly.
    struck.setLength(i, std::max(struck.gap(i, pulses.totalSec) * 0.8, 0.3));
  }
  return std::move(struck).release();
}

// WALTZ is returned whatever the meter, leaving compNotes to check for 3/4, while WALK outside
// four beats is already HELD here.
CompKind compFor(BassFeel feel, TimeSignature meter) {
  if (feel == BassFeel::WALTZ) return CompKind::WALTZ;
  if (feel == BassFeel::WALK && meter.beats == 4) return CompKind::SWING;
  if (feel == BassFeel::BALLAD) return CompKind::BALLAD;
  return CompKind::HELD;
}

BandArranger::BandArranger(VoicingProfile profile, std::optional<BassFeel> bassFeel,
                           std::optional<CompKind> comp, bool humanizeDrums, bool playEnding)
    : profile_(std::move(profile)),
      bassFeel_(bassFeel),
      comp_(comp),
      humanizeDrums_(humanizeDrums),
      playEnding_(playEnding) {}

Take BandArranger::arrange(const PlaybackTimeline& timeline, const ArrangeSetup& setup) {
  Generators g = Generators::of(setup.seed);
  // The voicer keeps drawing from g.voicing itself, so g has to outlive it.
  const Voicer voicer(g.voicing, shiftedProfile(profile_, g.voicing));
  const BassFeel feel = bassFeel_ ? *bassFeel_ : bassFeelFor(setup.style, setup.timeSignature);
  // A forced bass feel also steers the comp unless that is forced too; the kit below follows style
  // and meter alone.
  const CompKind kind = comp_.value_or(compFor(feel, setup.timeSignature));
  const KitFeel kit = kitFeelFor(setup.style, setup.timeSignature);

  std::vector<std::vector<Note>> parts;
  parts.push_back(compNotes(kind, timeline, setup, voicer, g.comp));
  parts.push_back(walkingBass(timeline, setup, g.bass, feel, BASS_RANGE, 37 + g.bassOffset));
  parts.push_back(drumKit(timeline, setup, g.drums, kit, humanizeDrums_));

  const std::vector<std::pair<double, double>> bars = pulseBars(timeline);
  // The last bar's start plus its length: a bar of 4 pulses starting at 28 gives 32, which is also
  // where the ending begins. Without bars the total is 0 and no ending is added.
  double total = bars.empty() ? 0.0 : bars.back().first + bars.back().second;
  if (playEnding_ && !bars.empty()) {
    const EndingChord chord = parseEndingKey(setup.key, setup.transposition.semitones);
    Ending ending = endingNotes(chord, total, bars.back().second, setup.tempo, BASS_RANGE, 89, 108);
    // A take without a kit must not gain drums from the ending, so they are dropped; the ending's
    // length still counts in the total.
    if (kit == KitFeel::NONE) {
      std::erase_if(ending.notes, [](const Note& n) { return n.part == Part::DRUMS; });
    }
    parts.push_back(std::move(ending.notes));
    total += ending.length;
  }
  return Take{play::internal::mergeInTakeOrder(std::move(parts)),
              total,
              setup.tempo,
              setup.timeSignature,
              setup.style,
              setup.title,
              setup.seed};
}

std::string BandArranger::toString() const {
  return RecordText("BandArranger")
      .field("profile", profile_)
      .field("bassFeel", bassFeel_)
      .field("comp", comp_)
      .field("humanizeDrums", humanizeDrums_)
      .field("playEnding", playEnding_)
      .str();
}

}  // namespace pindrake::core::play::band
