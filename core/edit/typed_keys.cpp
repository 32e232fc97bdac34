// Chord entry from the physical keyboard: root letters, accidentals, quality
// characters and the words "sus", "alt" and "add", typed letter by letter within
// a short time.
#include <unicode/uchar.h>

#include <array>

#include "core/edit/chord_token.h"
#include "core/edit/internal/chars.h"
#include "core/edit/internal/history.h"
#include "core/edit/internal/rules.h"

namespace pindrake::core::edit::internal {
namespace {

// A word goes on while at most this many ms have passed since its first letter.
constexpr int64_t WORD_WINDOW_MS = 699;
// A "b" is a flat while at most this many ms have passed since the last root letter.
constexpr int64_t FLAT_WINDOW_MS = 999;

const std::array<std::string_view, 3>& KEY_WORDS() {
  static const std::array<std::string_view, 3> words = {"sus", "alt", "add"};
  return words;
}

// later - earlier as a signed 64-bit value, wrapping instead of overflowing.
int64_t elapsed(int64_t later, int64_t earlier) {
  return static_cast<int64_t>(static_cast<uint64_t>(later) - static_cast<uint64_t>(earlier));
}

char16_t caseMapped(char16_t c, UChar32 mapped) {
  return mapped >= 0 && mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}
char16_t lowerOf(char16_t c) { return caseMapped(c, u_tolower(c)); }
char16_t upperOf(char16_t c) { return caseMapped(c, u_toupper(c)); }

bool isKeyWord(std::string_view s) {
  for (std::string_view w : KEY_WORDS()) {
    if (w == s) return true;
  }
  return false;
}

bool startsKeyWord(std::string_view s) {
  for (std::string_view w : KEY_WORDS()) {
    if (w.starts_with(s)) return true;
  }
  return false;
}

StatePtr withWord(const StatePtr& s, std::optional<WordBuffer> word) {
  auto next = copyOf(*s);
  next->wordBuffer = std::move(word);
  return next;
}

// A word finished: the chord as it was when the word began, the word appended to
// its quality, goes to whichever cell is focused now.
StatePtr finishWord(const StatePtr& s, const WordBuffer& word, const std::string& chars) {
  const StatePtr cleared = withWord(s, std::nullopt);
  const std::optional<int32_t> focus = cleared->focusedIndex();
  if (!focus || !word.prevChord) return cleared;
  const std::string quality = qualityOf(word.prevChord) + chars;
  return setCellToken(cleared, *focus, withQuality(word.prevChord, quality), std::nullopt);
}

StatePtr withRootKeyAt(const StatePtr& s, int64_t atMillis) {
  auto next = copyOf(*s);
  next->lastRootKeyAtMillis = atMillis;
  return next;
}

// `rule` applied to the focused index of `s`; `s` itself while no cell is focused.
template <typename Rule>
StatePtr onFocus(const StatePtr& s, const Rule& rule) {
  const std::optional<int32_t> index = s->focusedIndex();
  return index ? rule(*index) : s;
}

// A character typed while no word is in progress.
StatePtr freshKey(const StatePtr& s, char16_t c, int64_t atMillis) {
  const char16_t lc = lowerOf(c);
  const IRealCell* cell = s->focusedCell();
  if (lc == u's' && s->focus) {
    return withWord(s, WordBuffer{"s", cell ? cell->chord() : std::nullopt, atMillis});
  }
  if (lc == u'a' && cell && cell->chord()) {
    auto next = copyOf(*s);
    next->wordBuffer = WordBuffer{"a", cell->chord(), atMillis};
    next->lastRootKeyAtMillis = atMillis;
    return onFocus(next, [&](int32_t i) { return applyRoot(next, i, u'A'); });
  }
  const auto toggled = [&](Accidental accidental) {
    return onFocus(s, [&](int32_t i) { return applyAccidental(s, i, accidental); });
  };
  if (c == u'#') return toggled(Accidental::SHARP);
  if (c == u'b' && elapsed(atMillis, s->lastRootKeyAtMillis) <= FLAT_WINDOW_MS) {
    return toggled(Accidental::FLAT);
  }
  if (QUALITY_KEYS().contains(c)) {
    const std::string quality = qualityOf(cell ? cell->chord() : std::nullopt) + utf8Of(c);
    return onFocus(s, [&](int32_t i) { return applyQuality(s, i, quality); });
  }
  const char16_t upper = upperOf(c);
  if (upper >= u'A' && upper <= u'G') {
    const StatePtr timed = withRootKeyAt(s, atMillis);
    return onFocus(timed, [&](int32_t i) { return applyRoot(timed, i, upper); });
  }
  return s;
}

}  // namespace

StatePtr applyKeyTyped(const StatePtr& s, char16_t c, int64_t atMillis) {
  if (!s->wordBuffer) return freshKey(s, c, atMillis);
  const WordBuffer& word = *s->wordBuffer;
  if (elapsed(atMillis, word.startedAt) <= WORD_WINDOW_MS && u_isalpha(c)) {
    const std::string chars = word.chars + utf8Of(lowerOf(c));
    if (isKeyWord(chars)) return finishWord(s, word, chars);
    if (startsKeyWord(chars)) {
      return withWord(s, WordBuffer{chars, word.prevChord, word.startedAt});
    }
  }
  // The word breaks; its last character counts again on its own.
  return freshKey(withWord(s, std::nullopt), c, atMillis);
}

}  // namespace pindrake::core::edit::internal
