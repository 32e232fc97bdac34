// Chord entry on the focused cell, one key at a time: root letters, accidentals,
// qualities, bass notes and alternate chords, markers, and deleting them.
#include "core/edit/chord_token.h"
#include "core/edit/internal/chars.h"
#include "core/edit/internal/history.h"
#include "core/edit/internal/rules.h"

namespace pindrake::core::edit::internal {
namespace {

// The index must already lie within the cells, as nothing here checks it. The reference points
// into the state's own list, so it must not outlive that list.
const IRealCell& cellAt(const EditorState& s, int32_t index) {
  return (*s.cells)[static_cast<std::size_t>(index)];
}

// Returns a copy even when no mode was pending; the cells stay as they are.
StatePtr withModesEnded(const StatePtr& s) {
  auto next = copyOf(*s);
  next->bassPending = false;
  next->altPending = false;
  return next;
}

// The quality that Backspace shortens: the alternate chord's while the alternate
// mode is pending (the mode's other keys work on it too), else the chord's own.
std::string qualityToShorten(const EditorState& s, const IRealCell& cell) {
  return qualityOf(s.altPending ? alternateInner(cell) : cell.chord());
}

// Keeps the matching annotations in their order, duplicates included.
std::vector<std::string> timeSigAnnotsOf(const IRealCell& cell) {
  std::vector<std::string> kept;
  for (const std::string& a : cell.annots()) {
    if (isTimeSigAnnot(a)) kept.push_back(a);
  }
  return kept;
}

}  // namespace

// Gives none for an empty cell, a marker or a chord without an alternate. An alternate of bare
// parentheses gives the empty text instead, which still counts as present.
std::optional<std::string> alternateInner(const IRealCell& cell) {
  if (!cell.chord()) return std::nullopt;
  auto parts = parseChordToken(*cell.chord());
  if (!parts || parts->alt.empty()) return std::nullopt;
  // The grammar guarantees both parentheses, so the length is at least two: "(Db7)" has five
  // characters and yields the middle three.
  return parts->alt.substr(1, parts->alt.size() - 2);
}

// Takes the note without its slash. All trailing accidentals come off first, so they never pile
// up: with 'b', "E" gives "Eb" and "Eb" gives "E"; with '#', "Eb" gives "E#".
std::string toggleBassAccidental(std::string_view note, char accidental) {
  const bool endedWith = !note.empty() && note.back() == accidental;
  while (!note.empty() && (note.back() == 'b' || note.back() == '#')) note.remove_suffix(1);
  std::string out(note);
  if (!endedWith) out.push_back(accidental);
  return out;
}

// The key handlers below write their tokens through here. A refused token returns the given state
// itself, and an absent token clears the cell without the check.
StatePtr setCellToken(const StatePtr& s, int32_t index, const std::optional<std::string>& token,
                      const std::optional<CoalesceKey>& key) {
  // A token the chart text would not give back whole would shift the cells after it
  // (a token the cell already holds needs no check).
  if (token && cellAt(*s, index).chord() != token && !cellKeepsToken(*token)) return s;
  return writeCellToken(s, index, token, key);
}

StatePtr writeCellToken(const StatePtr& s, int32_t index, const std::optional<std::string>& token,
                        const std::optional<CoalesceKey>& key) {
  // Returning before mutateCells keeps a key that changes nothing from becoming an undo step.
  if (cellAt(*s, index).chord() == token) return s;
  return mutateCells(*s, key, [&](std::vector<IRealCell>& cells) -> std::optional<int32_t> {
    cells[static_cast<std::size_t>(index)].setChord(token);
    return std::nullopt;
  });
}

// Without a mode the letter replaces the chord's root. A pending mode sends it to the bass, the
// alternate or the alternate's bass, and then both modes end.
StatePtr applyRoot(const StatePtr& s, int32_t index, char16_t letter) {
  const IRealCell& cell = cellAt(*s, index);
  const std::string root = utf8Of(letter);
  if (!s->bassPending && !s->altPending) {
    auto parts = cell.chord() ? parseChordToken(*cell.chord()) : std::nullopt;
    // An empty cell or a marker has no parts to keep, so "W/C" followed by D becomes a plain "D".
    if (!parts) parts = ChordTokenParts{};
    parts->root = root;
    return setCellToken(s, index, assembleChordToken(*parts), std::nullopt);
  }
  // Prepared before the token is worked out, so the modes end even when the token stays the same
  // or is refused.
  const StatePtr ended = withModesEnded(s);
  std::optional<std::string> token;
  if (!s->altPending) {
    token = withBass(cell.chord(), root);
  } else if (!s->bassPending) {
    // The letter starts a new alternate: "C7(Db7)" with G becomes "C7(G)", dropping the old
    // quality.
    token = withAlternate(cell.chord(), root);
  } else {
    const std::optional<std::string> inner = alternateInner(cell);
    // A bass needs an alternate to sit under, so here the key just ends the modes.
    if (!inner) return ended;
    token = withAlternate(cell.chord(), withBass(inner, root));
  }
  return setCellToken(ended, index, token, std::nullopt);
}

StatePtr applyAccidental(const StatePtr& s, int32_t index, Accidental accidental) {
  const IRealCell& cell = cellAt(*s, index);
  if (!cell.chord()) return s;
  const std::string& token = *cell.chord();
  const char a = ch(accidental);
  // The chord's own root is the default target. It stays so when one mode is pending but its bass
  // or alternate is absent.
  std::optional<std::string> next = withAccidentalToggled(token, a);
  if (s->bassPending && !s->altPending) {
    auto parts = parseChordToken(token);
    if (parts && !parts->bass.empty()) {
      // The slash is cut off here because withBass puts it back: "/Eb" becomes "Eb", then "E",
      // then "/E".
      next = withBass(token, toggleBassAccidental(std::string_view(parts->bass).substr(1), a));
    }
  } else if (s->altPending && !s->bassPending) {
    if (auto inner = alternateInner(cell)) {
      next = withAlternate(token, withAccidentalToggled(*inner, a));
    }
  } else if (s->altPending && s->bassPending) {
    const std::optional<std::string> inner = alternateInner(cell);
    auto parts = inner ? parseChordToken(*inner) : std::nullopt;
    // With both modes pending there is no falling back to the root; the state is returned as it
    // was.
    if (!parts || parts->bass.empty()) return s;
    const std::string bass = toggleBassAccidental(std::string_view(parts->bass).substr(1), a);
    next = withAlternate(token, withBass(inner, bass));
  }
  return setCellToken(s, index, next, std::nullopt);
}

StatePtr applyQuality(const StatePtr& s, int32_t index, std::string_view value) {
  const IRealCell& cell = cellAt(*s, index);
  // withQuality toggles, so pressing the quality already there removes it.
  if (!s->altPending) return setCellToken(s, index, withQuality(cell.chord(), value), std::nullopt);
  const std::optional<std::string> inner = alternateInner(cell);
  auto parts = inner ? parseChordToken(*inner) : std::nullopt;
  if (!parts) return s;
  // Set outright, with no toggling, from the alternate's root, the new quality and its bass.
  const std::string rebuilt = parts->root + std::string(value) + parts->bass;
  return setCellToken(s, index, withAlternate(cell.chord(), rebuilt), std::nullopt);
}

// The move follows whatever setCellToken returns, so the focus advances even if the cell already
// held the marker.
StatePtr applyMarker(const StatePtr& s, int32_t index, CellMarker marker) {
  return moveBy(setCellToken(s, index, std::string(token(marker)), std::nullopt), 1, false);
}

// In the alternate mode this removes the alternate alone and ends that mode, leaving a pending
// bass mode on. Otherwise the whole token goes.
StatePtr applyClear(const StatePtr& s, int32_t index) {
  if (!s->altPending) return setCellToken(s, index, std::nullopt, std::nullopt);
  auto ended = copyOf(*s);
  ended->altPending = false;
  return setCellToken(ended, index, withAlternate(cellAt(*s, index).chord(), std::nullopt),
                      std::nullopt);
}

StatePtr applySpace(const StatePtr& s, int32_t index) {
  return moveBy(setCellToken(s, index, std::nullopt, std::nullopt), 1, false);
}

// A filled cell is emptied and keeps the focus; it takes a second press to step back.
StatePtr applyBackspace(const StatePtr& s, int32_t index) {
  if (cellAt(*s, index).chord()) return setCellToken(s, index, std::nullopt, std::nullopt);
  return moveBy(s, -1, false);
}

// Each press takes the first thing it finds: one character of quality, then the whole token, then
// annotations and barline together, and last the focus moves back.
StatePtr applyPhysicalBackspace(const StatePtr& s, int32_t index) {
  const IRealCell& cell = cellAt(*s, index);
  const std::string quality = qualityToShorten(*s, cell);
  // The shortened text always differs from the current quality, so withQuality replaces it and
  // cannot toggle it off: "7b9" goes to "7b", then "7", then nothing.
  if (!quality.empty()) return applyQuality(s, index, quality.substr(0, quality.size() - 1));
  if (cell.chord()) return setCellToken(s, index, std::nullopt, std::nullopt);
  // Only the chart's own time signature, on its first cell, survives.
  const std::vector<std::string> kept =
      index == 0 ? timeSigAnnotsOf(cell) : std::vector<std::string>{};
  // Comparing with the kept list lets a first cell that holds just its time signature count as
  // empty, so the press moves on instead of recording an empty step.
  if (cell.annots() != kept || !cell.bars().empty()) {
    return mutateCells(*s, std::nullopt, [&](std::vector<IRealCell>& cells) -> std::optional<int32_t> {
      IRealCell& target = cells[static_cast<std::size_t>(index)];
      target.setAnnots(kept);
      target.setBars("");
      return std::nullopt;
    });
  }
  return moveBy(s, -1, false);
}

}  // namespace pindrake::core::edit::internal
