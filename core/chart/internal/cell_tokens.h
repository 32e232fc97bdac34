// The cell tokens of one read: every distinct token text is made into a CellToken
// once, its chords read once, and shared by all the cells that hold it. While a
// CellTokenScope lives, every parse on its thread shares its reading, so the charts
// of one text share their tokens and the working buffers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/internal/music_tokens.h"
#include "core/chart/model.h"

namespace pindrake::core::internal {

class CellTokens {
 public:
  CellTokens() = default;
  CellTokens(const CellTokens&) = delete;
  CellTokens& operator=(const CellTokens&) = delete;
  ~CellTokens();

  // The token for this text, made and read on first sight; the table holds it.
  const CellToken* intern(std::string_view text);

 private:
  // Open addressing over a power-of-two number of slots, at most half of them used;
  // a slot's text is its token's own, and its key that of the text (see keyOf).
  struct Slot {
    uint64_t key = 0;
    const CellToken* token = nullptr;
  };

  void grow();

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// What the music strings of one read share: their tokens, and the buffers the
// reading of each works in.
struct MusicReading {
  CellTokens tokens;
  std::string text;                 // the music text being read
  std::vector<MusicToken> marks;    // its tokens
};

// Makes the parses on this thread share one reading while it lives (the outermost
// scope's reading counts).
class CellTokenScope {
 public:
  CellTokenScope();
  CellTokenScope(const CellTokenScope&) = delete;
  CellTokenScope& operator=(const CellTokenScope&) = delete;
  ~CellTokenScope();

  // The reading of the scope that lives on this thread, or none.
  static MusicReading* current();

 private:
  MusicReading reading_;
  bool outermost_;
};

}  // namespace pindrake::core::internal
