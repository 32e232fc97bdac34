#include "core/play/pattern/chain.h"

namespace pindrake::core::play::pattern {

const std::vector<RawEvent>& NoteChain::run(const ChainBar& bar) {
  collectNotes(bar, all_);
  stateChangeBlock(all_, bar.ctx, bar.chain);
  chanceBlock(all_);
  roleOnChangeBlock(all_, bar.ctx, bar.chain);
  chordBlock(all_, bar.ctx);
  pitchBlock(all_, bar.ctx, bar.chain);
  cutAtChangeBlock(all_, bar.ctx, bar.feel);
  tieOverBlock(all_, bar.ctx, bar.chain);
  swingBlock(all_, bar.feel);
  humanizeTimingBlock(all_, bar.feel, bar.setup.tempo, bar.ctx.pattern().meter);
  humanizeVelocityBlock(all_, bar.feel);
  events_.clear();
  emitBlock(all_, bar.ctx.barLengthBeats(), events_);
  return events_;
}

}  // namespace pindrake::core::play::pattern
