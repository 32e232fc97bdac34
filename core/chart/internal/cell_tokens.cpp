/*
 * Makes the shared records for token texts and sets of marks, and tracks which reading the parses
 * on a thread share. When a table has no matching record, intern has it made by readToken or
 * CellExtras::make. The outermost scope publishes its reading through a thread-local pointer;
 * nested scopes leave that pointer alone.
 */
#include "core/chart/internal/cell_tokens.h"

#include "core/chart/internal/music_tokens.h"
#include "core/chart/ireal.h"

namespace pindrake::core::internal {
namespace {

thread_local MusicReading* currentReading = nullptr;

bool isCellSymbol(std::string_view t) {
  return t.size() == 1 && std::string_view("xrnWp").find(t[0]) != std::string_view::npos;
}

}  // namespace

uint64_t CellTokens::hashOf(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

const CellToken* CellTokens::readToken(std::string_view text) {
  std::optional<Chord> parsed;
  std::optional<Chord> alternate;
  if (!isCellSymbol(text)) {
    std::string_view main = text;
    if (auto split = splitAlternate(text)) {
      main = split->main;
      // Empty parentheses, as in "C7()", are cut from the main text but give no alternate.
      if (!split->alternate.empty()) alternate = IReal::parseChord(split->alternate);
    }
    parsed = main.find('*') == std::string_view::npos ? IReal::parseChord(main)
                                                       : IReal::parseChord(removeCustomText(main));
  }
  return CellToken::make(std::string(text), std::move(parsed), std::move(alternate));
}

namespace {

uint64_t hashOf(const std::vector<std::string>& annots, const std::vector<std::string>& comments,
                int32_t spacer) {
  uint64_t h = 14695981039346656037ull ^ static_cast<uint32_t>(spacer);
  auto add = [&h](std::string_view text) {
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    // 0x100 is no byte value, so {"ab"} and {"a", "b"} feed the hash different steps.
    h = (h ^ 0x100) * 1099511628211ull;  // the end of a text
  };
  for (const std::string& a : annots) add(a);
  h = (h ^ 0x200) * 1099511628211ull;  // the end of the annotations
  for (const std::string& c : comments) add(c);
  return h;
}

}  // namespace

const CellExtras* CellExtrasTable::intern(const std::vector<std::string>& annots,
                                          const std::vector<std::string>& comments,
                                          int32_t spacer) {
  return extras_.find(
      hashOf(annots, comments, spacer),
      [&](const CellExtras& e) {
        // Different contents can share a hash, so a match of keys alone is not enough.
        return e.spacer() == spacer && e.annots() == annots && e.comments() == comments;
      },
      [&] { return CellExtras::make(annots, comments, std::string(), spacer); });
}

CellTokenScope::CellTokenScope() : outermost_(currentReading == nullptr) {
  if (outermost_) currentReading = &reading_;
}

CellTokenScope::~CellTokenScope() {
  // An inner scope must not clear the pointer, as the outer one's reading is still in use.
  if (outermost_) currentReading = nullptr;
}

MusicReading* CellTokenScope::current() { return currentReading; }

}  // namespace pindrake::core::internal
