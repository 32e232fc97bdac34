#include "core/play/pattern/chain.h"

#include <string>

namespace pindrake::core::play::pattern {
namespace {

const std::vector<RoleNote>& listOf(const PartSet& set, PitchedPart part) {
  switch (part) {
    case PitchedPart::BASS: return set.bass;
    case PitchedPart::HARMONY: return set.harmony;
    case PitchedPart::HARMONY2: return set.harmony2;
  }
  return set.bass;
}

// What windowStep kills: a beat before the window's start or at or after its end.
bool outside(double beat, const Window& w) { return beat < w.start - 1e-9 || beat >= w.end - 1e-9; }

}  // namespace

void NoteChain::play(WorkingNote& n, const ChainBar& bar, double spb) {
  const BarContext& ctx = bar.ctx;
  // The steps between the chance and the swing treat role notes only.
  if (n.isRole()) stateChangeStep(n, ctx, bar.chain);
  chanceStep(n);
  if (n.isRole()) {
    roleOnChangeStep(n, ctx, bar.chain);
    chordStep(n, ctx);
    pitchStep(n, ctx, bar.chain);
    cutAtChangeStep(n, ctx, bar.feel);
    tieOverStep(n, ctx, bar.chain);
  }
  swingStep(n, bar.feel);
  humanizeTimingStep(n, bar.feel, spb);
  humanizeVelocityStep(n, bar.feel);
  emitNote(n, ctx.barLengthBeats(), events_);
}

const std::vector<RawEvent>& NoteChain::run(const ChainBar& bar) {
  events_.clear();
  if (bar.setup.seed != seed_) {
    seed_ = bar.setup.seed;
    seedKey_ = StreamKey(seed_);
  }
  const double spb = secondsPerBeat(bar.setup.tempo, bar.ctx.pattern().meter);
  if (bar.stretches.empty()) {
    playStretch(bar, Stretch{bar.window, 0.0}, 0, false, spb);
    return events_;
  }
  for (std::size_t k = 0; k < bar.stretches.size(); ++k) {
    playStretch(bar, bar.stretches[k], static_cast<int32_t>(k), true, spb);
  }
  return events_;
}

void NoteChain::playStretch(const ChainBar& bar, const Stretch& stretch, int32_t repeat,
                            bool cutFigures, double spb) {
  const Window& w = stretch.window;
  // Starts count from the bar's start: the window's start lies `at` beats into the bar.
  const double origin = w.start - stretch.at;

  const StreamFactory drums(seedKey_, bar.bar, "drums");
  const auto hitCount = static_cast<int32_t>(bar.set.drums.size() + bar.set.perc.size());
  int32_t position = 0;
  // A hit or note outside the window is killed before it draws or sounds anything, so
  // it is passed over before its stream is made.
  for (const std::vector<DrumHit>* list : {&bar.set.drums, &bar.set.perc}) {
    for (const DrumHit& h : *list) {
      const int32_t at = position++;
      if (outside(h.beat, w)) continue;
      const int32_t key = at + repeat * hitCount;
      WorkingNote n = WorkingNote::ofHit(h, at, drums(key), origin);
      play(n, bar, spb);
    }
  }

  for (const PitchedPart part : {PitchedPart::BASS, PitchedPart::HARMONY, PitchedPart::HARMONY2}) {
    // The figures' part plays its figure, never windowed but by a stretch, in place of
    // its pattern notes, which are all dropped.
    const bool figures = playsFigures(bar, part);
    const std::vector<RoleNote> written = figures ? figureNotesOf(bar) : std::vector<RoleNote>{};
    const std::vector<RoleNote>& notes = figures ? written : listOf(bar.set, part);
    const StreamFactory streams =
        figures ? StreamFactory(seedKey_, bar.bar, "figures:" + std::string(toString(part)))
                : StreamFactory(seedKey_, bar.bar, streamPart(part));
    // A figure's beats count from the bar's start, so a stretch plays its first beats.
    const Window figureWindow{0.0, w.end - w.start};
    const double start = figures ? (cutFigures ? -stretch.at : 0.0) : origin;
    const auto count = static_cast<int32_t>(notes.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
      if (figures ? cutFigures && outside(notes[i].beat, figureWindow) : outside(notes[i].beat, w)) {
        continue;
      }
      const auto index = static_cast<int32_t>(i);
      WorkingNote n = WorkingNote::ofRole(notes[i], part, index, streams(index + repeat * count), start);
      play(n, bar, spb);
    }
  }
}

}  // namespace pindrake::core::play::pattern
