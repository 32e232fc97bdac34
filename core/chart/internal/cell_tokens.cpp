#include "core/chart/internal/cell_tokens.h"

#include <bit>

#include "core/chart/internal/music_tokens.h"
#include "core/chart/internal/short_copy.h"
#include "core/chart/ireal.h"

namespace pindrake::core::internal {
namespace {

thread_local MusicReading* currentReading = nullptr;

constexpr uint64_t kLongKey = uint64_t{0xFF} << 56;
static_assert(std::endian::native == std::endian::little);

// A text of up to seven bytes is its own key: its bytes and, in the top byte, its
// length. A longer one's key is a hash of it, with every bit of the top byte set.
uint64_t keyOf(std::string_view text) {
  if (text.size() < 8) return readShort(text) | uint64_t{text.size()} << 56;
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h | kLongKey;
}

bool holdsText(uint64_t key, const CellToken& token, std::string_view text) {
  return (key & kLongKey) != kLongKey || *token.chord() == text;
}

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

const CellToken* CellTokens::intern(std::string_view text) {
  const uint64_t key = keyOf(text);
  return tokens_.find(
      key, [&](const CellToken& token) { return holdsText(key, token, text); },
      [&] { return readToken(text); });
}

namespace {

uint64_t hashOf(const std::vector<std::string>& annots, const std::vector<std::string>& comments,
                int32_t spacer) {
  uint64_t h = 14695981039346656037ull ^ static_cast<uint32_t>(spacer);
  auto add = [&h](std::string_view text) {
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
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
        return e.spacer() == spacer && e.annots() == annots && e.comments() == comments;
      },
      [&] { return CellExtras::make(annots, comments, std::string(), spacer); });
}

CellTokenScope::CellTokenScope() : outermost_(currentReading == nullptr) {
  if (outermost_) currentReading = &reading_;
}

CellTokenScope::~CellTokenScope() {
  if (outermost_) currentReading = nullptr;
}

MusicReading* CellTokenScope::current() { return currentReading; }

}  // namespace pindrake::core::internal
