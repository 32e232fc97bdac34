// The note chain of one bar: the selection steps, then the shaping steps, in their
// fixed order over the bar's working notes, giving the bar's events. One chain is
// kept for a whole arrangement so that its lists are reused from bar to bar.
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

  // The bar's working notes as the last run left them.
  const std::vector<WorkingNote>& notes() const { return all_; }

 private:
  std::vector<WorkingNote> all_;
  std::vector<RawEvent> events_;
};

}  // namespace pindrake::core::play::pattern
