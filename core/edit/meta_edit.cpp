/*
 * Applies one header edit to a chart's meta and gives each edit a kind and a printable form. An
 * edit is a variant holding exactly one field change, so applying, printing and classifying it all
 * turn on the alternative it holds. The title, composer and style pass through fieldText before
 * they are stored, while key, minor and tempo go in as they come.
 */
#include "core/edit/meta_edit.h"

#include "core/chart/ireal_export.h"
#include "core/chart/record_text.h"
#include "core/chart/text.h"
#include "core/edit/internal/overloaded.h"

namespace pindrake::core::edit {
namespace {

using internal::Overloaded;

// None for a missing, empty or blank text; otherwise the text as a link holds it.
std::optional<std::string> presentOrNone(const std::optional<std::string>& value) {
  // Trimming only decides whether the text is blank: "  " gives none, but " Ann " goes on to
  // fieldText with its spaces.
  if (!value || text::trim(*value).empty()) return std::nullopt;
  return IRealExport::fieldText(*value);
}

}  // namespace

namespace meta {

std::string Title::toString() const { return RecordText("Title").field("title", title).str(); }
std::string Composer::toString() const {
  return RecordText("Composer").field("composer", composer).str();
}
std::string Style::toString() const { return RecordText("Style").field("style", style).str(); }
std::string Key::toString() const { return RecordText("Key").field("key", key).str(); }
std::string Minor::toString() const { return RecordText("Minor").field("minor", minor).str(); }
std::string Tempo::toString() const { return RecordText("Tempo").field("tempo", tempo).str(); }

}  // namespace meta

std::string_view toString(MetaEditKind kind) {
  switch (kind) {
    case MetaEditKind::Title: return "Title";
    case MetaEditKind::Composer: return "Composer";
    case MetaEditKind::Style: return "Style";
    case MetaEditKind::Key: return "Key";
    case MetaEditKind::Minor: return "Minor";
    case MetaEditKind::Tempo: return "Tempo";
  }
  // Reached only by a value that names no enumerator, such as a cast from an out-of-range number.
  return "";
}

std::ostream& operator<<(std::ostream& os, MetaEditKind kind) { return os << toString(kind); }

// A Style edit has index 2 and MetaEditKind::Style is 2; reordering either list alone would still
// compile and give wrong kinds.
MetaEditKind kindOf(const MetaEdit& edit) {
  // The variant's alternatives are declared in the enumeration's order.
  return static_cast<MetaEditKind>(edit.index());
}

std::string toString(const MetaEdit& edit) {
  return std::visit([](const auto& kind) { return kind.toString(); }, edit);
}

// `m` is the caller's copy, so the chart's own meta stays untouched. An empty title is stored as
// empty text, whereas an empty composer or style becomes none. With no catch-all lambda, a new
// alternative does not compile until it is handled here.
ChartMeta applyTo(const MetaEdit& edit, ChartMeta m) {
  std::visit(Overloaded{
                 [&](const meta::Title& e) { m.title = IRealExport::fieldText(e.title); },
                 [&](const meta::Composer& e) { m.composer = presentOrNone(e.composer); },
                 [&](const meta::Style& e) { m.style = presentOrNone(e.style); },
                 [&](const meta::Key& e) { m.key = e.key; },
                 [&](const meta::Minor& e) { m.minor = e.minor; },
                 [&](const meta::Tempo& e) { m.tempo = e.tempo; },
             },
             edit);
  return m;
}

}  // namespace pindrake::core::edit
