// What the chart painter's files share: the accidentals' text, small string tests and
// the bounds of a recorded operation.
#pragma once

#include <QtCore/QRectF>

#include <string>
#include <string_view>

#include "chart-ui/chart/chart_painter.h"
#include "chart-ui/chart/chart_text.h"

namespace pindrake::ui::internal {

inline const std::string kFlatText = "♭";
inline const std::string kSharpText = "♯";

inline bool startsWith(const std::string& s, std::string_view prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}
inline bool contains(std::string_view s, char c) { return s.find(c) != std::string_view::npos; }

inline QRectF textBounds(const TextBox& box, float x, float baseline) {
  return box.ink.translated(x, baseline);
}

// What an operation paints, in layout coordinates.
QRectF boundsOf(const DrawOp& op);

}  // namespace pindrake::ui::internal
