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

// The cell extras of one read: the cells that hold the same marks and spacers share
// one CellExtras.
class CellExtrasTable {
 public:
  CellExtrasTable() = default;
  CellExtrasTable(const CellExtrasTable&) = delete;
  CellExtrasTable& operator=(const CellExtrasTable&) = delete;
  ~CellExtrasTable();

  // The extras of these marks and spacers (no bars text), made on first sight; the
  // table holds them.
  const CellExtras* intern(const std::vector<std::string>& annots,
                           const std::vector<std::string>& comments, int32_t spacer);

 private:
  struct Slot {
    uint64_t hash = 0;
    const CellExtras* extras = nullptr;
  };

  void grow();

  std::vector<Slot> slots_;  // as in CellTokens
  std::size_t filled_ = 0;
};

// What the music strings of one read share: their tokens and extras, and the
// buffers the reading of each works in.
struct MusicReading {
  CellTokens tokens;
  CellExtrasTable extras;
  std::string text;                    // the music text being read
  std::vector<MusicToken> marks;       // its tokens
  std::vector<std::string> annots;     // of the cell being built
  std::vector<std::string> comments;   // of the cell being built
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
