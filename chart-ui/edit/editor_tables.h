// The editor's fixed vocabulary: the symbol keys of the side panel with the test
// that lights each one, the ready-made comment texts, the style names, and the
// suggestion lists the chord, text and style fields offer.
//
//   for (const auto& row : SYMBOL_ROWS()) for (const Symbol& s : row) key(s.label);
//   std::vector<std::string> offers = chordSuggestions("C7");  // C7alt, C7b9, ...
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/chart/model.h"
#include "core/edit/edit_action.h"

namespace pindrake::ui::edit {

struct Symbol {
  std::string label;
  core::edit::EditAction action;
  bool (*isOn)(const core::IRealCell& cell);
};

// Four rows of 8, 8, 4 and 8 keys.
const std::vector<std::vector<Symbol>>& SYMBOL_ROWS();
// The 22 comment texts offered for a cell ("D.C. al Coda" ... "3+4").
const std::vector<std::string>& COMMAND_TEXTS();
// The style names of the tempo table, sorted by UTF-16 code units.
const std::vector<std::string>& STYLE_NAMES();

// The root of a chord text: a letter A to G (any case, given upper case) after
// leading white space, with a following "b" or "#"; none otherwise.
std::optional<std::string> rootOf(std::string_view text);

// The chord field's offers: the text's root with each palette quality that starts
// with the trimmed text (case ignored) and differs from it; at most 8.
std::vector<std::string> chordSuggestions(std::string_view text);
// The comment texts that start with `draft` (case ignored) and differ from it.
std::vector<std::string> commandSuggestions(std::string_view draft);
// The style names that start with `style` (case ignored) and differ from it; at most 8.
std::vector<std::string> styleSuggestions(std::string_view style);

// A base-10 integer with an optional sign, digits only, within 32 bits; none otherwise.
std::optional<int32_t> tempoFromText(std::string_view text);

// The first annotation of the cell that reads as a time signature.
std::optional<core::TimeSignature> timeSignatureOf(const core::IRealCell& cell);

}  // namespace pindrake::ui::edit
