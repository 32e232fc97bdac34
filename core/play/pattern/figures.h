// Figures: whole bar-long rhythms that a groove's pitched part plays in place of its
// pattern notes, chosen bar by bar by weight among those that fit the bar (a bar with
// chord changes after its downbeat wants a figure that moves, one without a figure
// that holds). A push bar, the first bar of a push group whose next bar starts with a
// chord change, may play a figure that anticipates that change. State hits are short
// chord strokes added at changes the figure itself does not mark.
//
//   const Figure* f = chooseFigure(runtime.chart(), figures, bar, pattern.barsPerPattern);
//   if (f) notes = figureNotes(runtime.chart(), figures, *f, bar, 1, cellOf);
//
// Both are pure: every call makes its own streams, so asking again for the same bar
// gives the same answer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/play/pattern/figure_chart.h"
#include "core/play/pattern/pattern_style.h"

namespace pindrake::core::play::pattern {

// The kind of part set a bar plays, by bar index; none where it plays no pattern.
using CellOf = std::function<std::optional<CellKind>(int32_t bar)>;

// Whether `figure` may play in a bar with (or without) chord changes after its downbeat.
bool fits(bool hasChanges, const Figure& figure);

// The push bar of bar `bar`'s push group, if one pushes: the group's first bar whose
// next bar starts with a change, when one draw of its push stream is below pushChance.
// Throws std::domain_error when pushEvery is 0.
std::optional<int32_t> pushBarOf(const FigureChart& chart, const FiguresParams& figures,
                                 int32_t bar);

// The figure bar `bar` plays, or null when no candidate has a positive total weight.
// `barsPerPattern` must not be 0 (std::domain_error).
const Figure* chooseFigure(const FigureChart& chart, const FiguresParams& figures, int32_t bar,
                           int32_t barsPerPattern);

// The notes `figure` plays in bar `bar`, with state hits at the changes it does not
// mark, sorted by beat (stable).
std::vector<RoleNote> figureNotes(const FigureChart& chart, const FiguresParams& figures,
                                  const Figure& figure, int32_t bar, int32_t barsPerPattern,
                                  const CellOf& cellOf);

}  // namespace pindrake::core::play::pattern
