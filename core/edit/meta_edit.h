// Edits of a chart's header, one kind per field the editor's song fields change.
//
//   ChartMeta next = applyTo(meta::Title{"Blue Bossa"}, chart.meta);
//   MetaEditKind k = kindOf(meta::Tempo{132});  // MetaEditKind::Tempo
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "core/chart/model.h"

namespace pindrake::core::edit {

// The title, composer and style are stored as a link holds them, each "=" (which
// separates a link's fields) as U+FF1D: the field shows what a save will store.
namespace meta {

struct Title {
  std::string title;  // the empty text included
  bool operator==(const Title&) const = default;
  std::string toString() const;
};

struct Composer {
  std::optional<std::string> composer;  // none, empty or blank removes the composer
  bool operator==(const Composer&) const = default;
  std::string toString() const;
};

struct Style {
  std::optional<std::string> style;  // none, empty or blank removes the style
  bool operator==(const Style&) const = default;
  std::string toString() const;
};

struct Key {
  std::string key;  // stored as given, unchecked
  bool operator==(const Key&) const = default;
  std::string toString() const;
};

struct Minor {
  bool minor;
  bool operator==(const Minor&) const = default;
  std::string toString() const;
};

struct Tempo {
  std::optional<int32_t> tempo;  // stored as given, none included, unchecked
  bool operator==(const Tempo&) const = default;
  std::string toString() const;
};

}  // namespace meta

using MetaEdit =
    std::variant<meta::Title, meta::Composer, meta::Style, meta::Key, meta::Minor, meta::Tempo>;

// The kind of a header edit, which is what consecutive edits must share to merge
// into one undo step.
enum class MetaEditKind { Title, Composer, Style, Key, Minor, Tempo };
std::string_view toString(MetaEditKind kind);
std::ostream& operator<<(std::ostream& os, MetaEditKind kind);

MetaEditKind kindOf(const MetaEdit& edit);
std::string toString(const MetaEdit& edit);

// `meta` with the edit's one field replaced; every other field as it was.
ChartMeta applyTo(const MetaEdit& edit, ChartMeta meta);

}  // namespace pindrake::core::edit
