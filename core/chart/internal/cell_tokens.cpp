#include "core/chart/internal/cell_tokens.h"

#include "core/chart/internal/music_tokens.h"
#include "core/chart/ireal.h"

namespace pindrake::core::internal {
namespace {

thread_local CellTokens* currentTable = nullptr;

bool isCellSymbol(std::string_view t) {
  return t.size() == 1 && std::string_view("xrnWp").find(t[0]) != std::string_view::npos;
}

// The token with the chord read from its main text (custom text left out) and the
// chord of its parenthesised alternate.
const CellToken* readToken(std::string_view text) {
  std::optional<Chord> parsed;
  std::optional<Chord> alternate;
  if (!isCellSymbol(text)) {
    std::string_view main = text;
    if (auto split = splitAlternate(text)) {
      main = split->main;
      if (!split->alternate.empty()) alternate = IReal::parseChord(split->alternate);
    }
    parsed = main.find('*') == std::string_view::npos ? IReal::parseChord(main)
                                                       : IReal::parseChord(removeCustomText(main));
  }
  return CellToken::make(std::string(text), std::move(parsed), std::move(alternate));
}

}  // namespace

CellTokens::~CellTokens() {
  for (const auto& [text, token] : tokens_) token->release();
}

const CellToken* CellTokens::intern(std::string_view text) {
  if (auto it = tokens_.find(text); it != tokens_.end()) return it->second;
  const CellToken* token = readToken(text);
  tokens_.emplace(*token->chord(), token);
  return token;
}

CellTokenScope::CellTokenScope() : outermost_(currentTable == nullptr) {
  if (outermost_) currentTable = &table_;
}

CellTokenScope::~CellTokenScope() {
  if (outermost_) currentTable = nullptr;
}

CellTokens* CellTokenScope::current() { return currentTable; }

}  // namespace pindrake::core::internal
