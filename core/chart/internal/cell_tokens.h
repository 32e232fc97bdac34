// The cell tokens of one read: every distinct token text is made into a CellToken
// once, its chords read once, and shared by all the cells that hold it. While a
// CellTokenScope lives, every parse on its thread shares its table, so the charts of
// one text share their tokens.
#pragma once

#include <string_view>
#include <unordered_map>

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
  // Keys view the tokens' own text.
  std::unordered_map<std::string_view, const CellToken*> tokens_;
};

// Makes the tokens of the parses on this thread shared while it lives (the outermost
// scope's table counts).
class CellTokenScope {
 public:
  CellTokenScope();
  CellTokenScope(const CellTokenScope&) = delete;
  CellTokenScope& operator=(const CellTokenScope&) = delete;
  ~CellTokenScope();

  // The table of the scope that lives on this thread, or none.
  static CellTokens* current();

 private:
  CellTokens table_;
  bool outermost_;
};

}  // namespace pindrake::core::internal
