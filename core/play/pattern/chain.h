// The note chain of one bar: each hit and note of the bar's part set (or of its figure)
// goes through the selection steps, then the shaping steps, in their fixed order, and
// gives its events. A note's steps depend on no other note, so the notes go through
// one at a time, in the bar's note order. One chain is kept for a whole arrangement so
// that its event list is reused from bar to bar.
//
//   NoteChain chain;
//   const std::vector<RawEvent>& events = chain.run(ChainBar{b, *cell.partSet, ...});
#pragma once

#include <vector>

#include "core/play/pattern/note_shaping.h"
#include "core/play/pattern/selection_chain.h"
#include "core/play/pattern/working_note.h"

namespace pindrake::core::play::pattern {

class NoteChain {
 public:
  // The bar's events in emission order; valid until the next run.
  const std::vector<RawEvent>& run(const ChainBar& bar);

 private:
  void play(WorkingNote& n, const ChainBar& bar, double spb);
  // The notes of one stretch; the stretch at `repeat` keys its streams past those of
  // the stretches before it.
  void playStretch(const ChainBar& bar, const Stretch& stretch, int32_t repeat, bool cutFigures,
                   double spb);

  std::vector<RawEvent> events_;
  // The key of the arrangement's seed, which begins every stream's key.
  int64_t seed_ = 0;
  StreamKey seedKey_{0};
};

}  // namespace pindrake::core::play::pattern
