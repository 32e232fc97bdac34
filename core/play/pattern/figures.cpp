/*
 * Picks the figure a part plays in a bar and turns it into role notes, adding a hit for a chord
 * change the figure would leave unstated. The choice first settles whether the bar is its group's
 * push bar, then draws by weight among the figures that suit the bar. Each draw uses a fresh
 * stream keyed by bar, so the choice can be repeated for a neighbouring bar with the same result;
 * the note builder relies on this to learn how the previous bar ended.
 */
#include "core/play/pattern/figures.h"

#include <algorithm>
#include <string>

#include "core/play/pattern/internal/checked_math.h"

namespace pindrake::core::play::pattern {
namespace {

std::string streamKey(const FiguresParams& figures) {
  return "figures:" + std::string(toString(figures.part));
}

bool hasPush(const FigureHit& h) { return h.tags.contains(Tag::PUSH); }

// Whether bar `bar` - 1 played a figure with a pushed hit in its last beat, which
// already stated a change on bar `bar`'s downbeat.
bool previousBarPushedIn(const FigureChart& chart, const FiguresParams& figures, int32_t bar,
                         int32_t barsPerPattern, const CellOf& cellOf) {
  // A bar without a cell, or whose cell is not among the figures' own, played no figure and so
  // cannot have pushed.
  const std::optional<CellKind> kind = cellOf(bar - 1);
  if (!kind || !figures.cells.contains(*kind)) return false;
  const Figure* previous = chooseFigure(chart, figures, bar - 1, barsPerPattern);
  if (previous == nullptr) return false;
  const double length = chart.barLengthBeats(bar - 1);
  // In a four-beat bar this means a pushed hit at beat 3 or later.
  return std::any_of(previous->hits.begin(), previous->hits.end(), [length](const FigureHit& h) {
    return hasPush(h) && h.beat >= length - 1 - 1e-9;
  });
}

}  // namespace

bool fits(bool hasChanges, const Figure& figure) {
  switch (figure.whenPlayed) {
    case FigureWhen::HELD: return !hasChanges;
    case FigureWhen::MOVING: return hasChanges;
    case FigureWhen::ANY: return true;
  }
  return true;
}

std::optional<int32_t> pushBarOf(const FigureChart& chart, const FiguresParams& figures,
                                 int32_t bar) {
  const int32_t start = chart.sectionStartOf(bar);
  const int32_t pos = bar - start;
  if (pos < 0) return std::nullopt;
  const int32_t every = figures.pushEvery;
  // Groups count from the section's start: with a start of 8 and groups of 4, bar 13 gives 8 + 4 *
  // 1 = 12, so bars 12 to 15 are searched.
  const int32_t group = start + every * internal::checkedDiv(pos, every, "pushEvery");
  for (int32_t i = group; i < group + every; ++i) {
    if (!chart.changeAt(i + 1, 0.0)) continue;
    // Only the first bar leading into a downbeat change gets a draw; if it fails, the group has no
    // push. The stream is keyed by that bar, not the one asked about, so all bars sharing the
    // group agree.
    PatternRng rng = chart.stream(streamKey(figures) + ":push", 0, i);
    if (rng.next() < figures.pushChance) return i;
    return std::nullopt;
  }
  return std::nullopt;
}

const Figure* chooseFigure(const FigureChart& chart, const FiguresParams& figures, int32_t bar,
                           int32_t barsPerPattern) {
  // The bar's place in its pattern cycle is worked out, as a figure's phase would need
  // it, but no figure has one.
  (void)internal::checkedFloorMod(bar - chart.sectionStartOf(bar), barsPerPattern,
                                  "barsPerPattern");
  const bool pushBar = pushBarOf(chart, figures, bar) == bar;
  const bool hasChanges = !chart.changesInside(bar).empty();
  std::vector<const Figure*> candidates;
  for (const Figure& f : figures.figures) {
    if (f.push == pushBar && fits(hasChanges, f)) candidates.push_back(&f);
  }
  // No push figure suits this push bar, so an ordinary one is played instead.
  if (candidates.empty()) {
    for (const Figure& f : figures.figures) {
      if (!f.push && fits(hasChanges, f)) candidates.push_back(&f);
    }
  }
  double total = 0.0;
  for (const Figure* f : candidates) total += f->weight;
  // Also covers an empty list, so the draw below has at least one candidate.
  if (total <= 0.0) return nullptr;
  PatternRng rng = chart.stream(streamKey(figures), 0, bar);
  double r = rng.next() * total;
  // With weights 3 and 1, a draw of 0.8 gives r = 3.2; taking off 3 leaves 0.2, taking off 1 goes
  // below zero, and the second figure is chosen.
  for (const Figure* f : candidates) {
    r -= f->weight;
    if (r < 0.0) return f;
  }
  return candidates.back();
}

std::vector<RoleNote> figureNotes(const FigureChart& chart, const FiguresParams& figures,
                                  const Figure& figure, int32_t bar, int32_t barsPerPattern,
                                  const CellOf& cellOf) {
  std::vector<FigureHit> hits = figure.hits;
  std::vector<double> changes;
  if (figures.stateChanges) {
    if (chart.changeAt(bar, 0.0)) changes.push_back(0.0);
    for (const double c : chart.changesInside(bar)) changes.push_back(c);
  }
  // Changes run in beat order and each added hit joins the list, so it can cover a later change
  // that follows closely.
  for (const double c : changes) {
    const bool covered = std::any_of(hits.begin(), hits.end(), [&](const FigureHit& h) {
      return c - 1e-9 < h.beat && h.beat <= c + figures.stateWithin + 1e-9;
    });
    const bool pushedInto = std::any_of(hits.begin(), hits.end(), [c](const FigureHit& h) {
      return hasPush(h) && h.beat < c && c - h.beat <= 1 + 1e-9;
    });
    if (pushedInto) continue;
    // A push into the downbeat lies in the bar before, where this bar's hits cannot show it.
    if (c < 1e-9 && previousBarPushedIn(chart, figures, bar, barsPerPattern, cellOf)) continue;
    if (covered) continue;
    // The added hit lasts until the next hit, or the bar's end if none follows: for a change at 2
    // with the next hit at 3.5, it lasts 1.5 beats.
    double end = chart.barLengthBeats(bar);
    bool later = false;
    for (const FigureHit& h : hits) {
      if (h.beat > c + 1e-9 && (!later || h.beat < end)) {
        end = h.beat;
        later = true;
      }
    }
    hits.push_back(FigureHit{c, end - c, figures.stateVel, {}, std::nullopt});
  }
  // Added hits were appended at the end, so they have to be moved into beat order.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const FigureHit& a, const FigureHit& b) { return a.beat < b.beat; });
  std::vector<RoleNote> notes;
  notes.reserve(hits.size());
  for (const FigureHit& h : hits) {
    notes.push_back(RoleNote{h.beat, h.dur, h.vel, figures.role, 0, std::nullopt, h.tags,
                             h.buildNotes});
  }
  return notes;
}

}  // namespace pindrake::core::play::pattern
