// The chart painter: records a laid-out chart as a list of draw operations once
// (barlines, repeat braces, section boxes, marks, time signatures, repeat glyphs,
// chords in their display form, comments and ending brackets), so that every frame
// only replays the list.
//
//   ChartTextMeasurer measurer(fonts);
//   std::vector<DrawOp> ops = ChartPainter(geometry, measurer, transposition, colors).build();
//   replayOps(painter, ops, colors);
#pragma once

#include <QtCore/QRectF>
#include <QtGui/QPainterPath>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart-ui/chart/chart_geometry.h"
#include "chart-ui/chart/chart_style.h"
#include "chart-ui/chart/chart_text.h"
#include "core/chart/model.h"
#include "core/chart/music.h"

class QPainter;

namespace pindrake::ui {

enum class OpKind : uint8_t {
  TEXT,             // text: baseline at (v0, v1), squeezed sideways by v2 about v0; flag:
                    // a text that gives way (N.C., a comment)
  LINE,             // vertical line x v0 from v1 to v2, width v3
  BRACE,            // repeat brace: path; v0 notch x, v1 notch width, v2 centre y,
                    // v3 notch half-height, v4 dot x, v5 stroke, v6 dot radius, v7 dot gap
  SECTION_BOX,      // box v0, v1, v2 × v3 with the text centred in it
  TIME_RULE,        // horizontal line from v0 to v1 at v2, width v3
  ENDING,           // bracket: v0 x0, v1 stroke, v2 y0, v3 y1, v4 x1; label baseline (v5, v6)
  CHORD,            // children squeezed by v0 about (v1, v2)
  GLYPH_TEXT,       // chord-font text: baseline at (v0, v1)
  GLYPH_FLAT,       // flat at (v0, v1), height 1.29 v2
  GLYPH_SHARP,      // sharp at (v0, v1 + 0.26 v2), height 1.27 v2
  ROOT_ACCIDENTAL,  // flat (flag) or sharp beside a root: (v0, v1), height v2
  MINUS_BAR,        // rectangle at (v0, v1 − v2/2), 0.36 v3 wide, v2 high
  RING,             // circle centre (v0, v1), outer diameter v2, stroke v3
  RING_SLASH,       // line through the ring: centre (v0, v1), half extent v2, stroke v3
  BASS_SLASH,       // slash before a bass: x v0, size v1, baseline v2, width v3
};

enum class ColorRole : uint8_t { INK, PAPER, MUTED };

// What an operation shows, for the checks that no two things of a chart collide.
enum class OpRole : uint8_t {
  BARLINE,         // barlines and repeat braces
  SECTION,         // a section box
  MARK,            // segno or coda
  END_MARK,        // "END"
  TIME_SIGNATURE,  // digits and rule
  FERMATA,
  ALTERNATE,       // an alternate chord above the band
  CHORD,           // the main chord
  BASS,            // the bass of an invisible chord ("W/")
  SLOT,            // N.C., the "p" slash, a repeat glyph
  COMMENT,         // a comment below the band
  RAISED_COMMENT,  // a comment the chart moves with an offset
  ALTERATION,      // an extra alteration written as a comment
  ENDING,          // an ending bracket
};

struct DrawOp {
  explicit DrawOp(OpKind k) : kind(k) {}
  OpKind kind;
  bool flag = false;
  ColorRole color = ColorRole::INK;
  OpRole role = OpRole::BARLINE;
  int32_t cell = -1;  // the cell whose drawing recorded it
  float v[8] = {};
  TextBoxPtr text;
  std::shared_ptr<const std::vector<DrawOp>> children;
  std::shared_ptr<const QPainterPath> path;
  QRectF bounds;  // what it paints, in layout coordinates
};

// What a drawn chord occupies: its width after the squeeze and where an extra
// alteration of it stands.
struct ChordBox {
  float width;
  float altX;
  float altY;
  bool operator==(const ChordBox&) const = default;
};

// The display form of a chord: accidentals as music runs, "o" "h" "^" as ° ø ∆.
core::ChordDisplay displayChord(const core::Chord& chord);

// The vector accidentals; y is the sign's baseline.
void drawFlat(QPainter& painter, const QColor& color, float x, float y, float h);
void drawSharp(QPainter& painter, const QColor& color, float x, float y, float h);

// One drawn part of an operation: where its ink lies, in layout coordinates. A chord
// gives one part per sign, squeezed as it is drawn.
struct InkBox {
  QRectF box;
  int32_t cell;
  OpRole role;
  OpKind kind;
  float squeeze = 1.0f;  // of the chord or text it belongs to
};
std::vector<InkBox> inkBoxes(const std::vector<DrawOp>& ops);

// The extra space each row needs above it so that what hangs below the row before it
// (slash basses, comments, raised ones too) clears what stands above its own chords
// (sections, marks, endings, alternates): 0 for a row with nothing in the way. Comments
// that the chart raises above a row are left where it puts them.
std::vector<float> rowClearances(const ChartGeometry& geometry, const std::vector<DrawOp>& ops);

// Runs the operations in order.
void replayOps(QPainter& painter, const std::vector<DrawOp>& ops, const ChartColors& colors);
// The same for the operations whose ink reaches into `part` (layout coordinates).
void replayOps(QPainter& painter, const std::vector<DrawOp>& ops, const ChartColors& colors, const QRectF& part);

// A chart's layout with its recorded drawing: the grid's own layout, with rows moved
// apart where `rowClearances` asks for room.
struct ChartLayout {
  std::unique_ptr<ChartGeometry> geometry;
  std::vector<DrawOp> ops;
};
ChartLayout layoutChart(const std::vector<core::IRealCell>& cells, float width, int32_t columns, float topInset,
                        std::optional<float> fitHeight, ChartTextMeasurer& measurer,
                        core::Transposition transposition, const ChartColors& colors);

class ChartPainter {
 public:
  // How a width is fitted into a room: squeezed sideways down to kMinSqueeze, then
  // made smaller (both ways, by `size`) down to `least`.
  struct Fit {
    float squeeze = 1.0f;
    float size = 1.0f;
  };
  static constexpr float kMinSqueeze = 0.4f;
  // A small cell's chords, as a part of the full size; a crowded chord is made no smaller.
  static constexpr float kSmallSize = 0.62f;
  static Fit fitInRoom(float width, float room, float least);

  ChartPainter(const ChartGeometry& geometry, ChartTextMeasurer& measurer,
               core::Transposition transposition, ChartColors colors);

  // Records the whole chart; call once.
  std::vector<DrawOp> build();

  // Records one chord as a single operation at (x, baseline y) with cap height d,
  // unless `dryRun`, and returns its box.
  ChordBox drawChord(const core::Chord& chord, float x, float y, float d, float squeeze = 1.0f,
                     bool bassOnly = false, bool dryRun = false);
  // The same for a chord already in its display form.
  ChordBox drawChord(const core::ChordDisplay& display, float x, float y, float d, float squeeze = 1.0f,
                     bool bassOnly = false, bool dryRun = false);
  // Records the runs into `target` at font size s from (x, baseline y); the advance.
  float glyphLine(const std::vector<core::GlyphRun>& runs, std::vector<DrawOp>& target, float s,
                  float x, float y);

  const std::vector<DrawOp>& ops() const { return ops_; }

 private:
  TextBoxPtr measure(const QString& text, ColorRole color, float size);
  TextBoxPtr music(const QString& text, float size);
  TextBoxPtr chordText(const std::vector<core::GlyphRun>& runs, float size);

  // Where the room of what stands in cell `index` ends: before the next thing of its row.
  // A `crowded` chord at the row's end may reach up to its cell's closing brace or final
  // barline.
  float roomEnd(int32_t index, bool crowded = false) const;
  // How a chord (or what stands in its place) of natural `width` from `cs` fits its room,
  // drawn at the size factor `k` of its cell.
  Fit fitInCell(int32_t index, float width, float cs, float k) const;
  // The bass note of a "W/" form, respelled when the chart is moved ("" when none).
  std::string blankBass(const std::string& token) const;
  // Where a cell's fermata draws, for a content start and chord baseline.
  QRectF fermataInk(float cs, float yb, float k);

  float onChart(const TextBoxPtr& box, float left) const;
  void text(const TextBoxPtr& box, float x, float top, ColorRole color = ColorRole::INK, float squeeze = 1.0f);
  void line(float x, float y1, float y2, float width);
  void repeatBrace(bool open, float x, float top, float bottom);
  void glyphAcrossBar(int32_t index, const QString& glyph, int32_t barCount);
  // Records a cell's parts in order, each in its own role.
  void drawCell(int32_t index);
  // A cell's barlines (its left edge at x); how far right of x its content starts.
  float drawBarlines(std::string_view bars, float x, const BandRect& band);
  // Its section box from `cursor`; where the marks after it go.
  float drawSection(const core::IRealCell& cell, const BandRect& band, float cursor);
  // Its segno and coda from `cursor`.
  void drawMarks(const core::IRealCell& cell, const BandRect& band, float cursor);
  // Its time signature; where the chord starts after it, from content start cs.
  float drawTimeSignature(int32_t index, float x, const BandRect& band, float cs);
  void drawFermata(float cs, float yb, float k);
  void drawEndMark(float x, float rowTop, bool fermata, bool brace, float cs, float yb, float k);
  void drawAlternate(const core::IRealCell& cell, float cs, const BandRect& band);
  // What stands in the chord's place of a cell with a chord token; the box of a chord drawn.
  std::optional<ChordBox> drawSlot(int32_t index, float cs, float yb, float k);
  // The cell's comments; extra alterations stand beside `chordBox` or the row's last chord.
  void drawComments(int32_t index, const BandRect& band, float x, std::optional<ChordBox> chordBox);
  void drawMainChord(int32_t index, float cs, float yb, float k);
  void comment(const BandRect& band, const QString& text, int32_t steps, float x);
  // The ink of what the cell has drawn so far, of the roles `keep` takes.
  std::vector<QRectF> cellInk(bool (*keep)(OpRole)) const;
  static bool isDrawn(OpRole role);  // all but barlines
  static bool isChord(OpRole role);  // the chord, its alternate, or what stands in its place
  static bool isMark(OpRole role);   // what else is drawn: section, marks, time signature, texts
  // Where a text set from `left` on `baseline` starts so that it keeps clear of what its
  // cell has drawn of the roles `keep` takes: moved right past them.
  float clearOfCell(const TextBoxPtr& box, float left, float baseline, bool (*keep)(OpRole) = isDrawn) const;
  // The top of a text set at `top` from `left`, moved just above or just below its cell's
  // chord where it would stand on it, whichever is nearer.
  float clearOfChord(const TextBoxPtr& box, float left, float top) const;
  void drawVoltas();
  // Squeezes each chord, N.C. and comment further where it would run into a later cell's
  // ink of its row (never below kMinSqueeze).
  void keepApart();
  // A chord's parts, recorded into `list` for a chord of cap height d at (x, baseline y).
  //
  // Where a root's letters end, and its accidentals after them.
  struct RootEnd {
    float letters;
    float accidentals;
  };
  // Where a whole chord ends, and where an extra alteration of it stands.
  struct ChordEnd {
    float width;
    float altX;
  };
  // Root, quality and slash bass.
  ChordEnd chordParts(std::vector<DrawOp>& list, const core::ChordDisplay& display, float d, float x, float y);
  RootEnd chordRoot(std::vector<DrawOp>& list, const std::vector<core::GlyphRun>& root, float d, float x,
                    float y);
  // The quality from x: its leading mark, its line and its stacked extensions; where it ends.
  float chordQuality(std::vector<DrawOp>& list, std::vector<core::GlyphRun> quality, float d, float x,
                     float y);
  // A leading "-", "°" or "ø" drawn as its mark at x on the quality's baseline qy and
  // taken off `quality`; where the quality goes on (x when there is none).
  float qualityMark(std::vector<DrawOp>& list, std::vector<core::GlyphRun>& quality, float d, float x,
                    float qy);
  // The diminished ring (slashed when `half`) from x; its diameter.
  float ring(std::vector<DrawOp>& list, bool half, float d, float x, float qy);
  // Extension pairs in two lines about qy from x; their advance.
  float extensionStack(std::vector<DrawOp>& list, const std::vector<core::GlyphRun>& stack, float d, float x,
                       float qy);
  // A slash and the runs after it, below and right of x; where they end.
  float bass(std::vector<DrawOp>& list, const std::vector<core::GlyphRun>& runs, float d, float x,
             float y);
  void push(std::vector<DrawOp>& list, DrawOp op);

  const ChartGeometry& g_;
  ChartTextMeasurer& measurer_;
  core::Transposition transposition_;
  ChartColors colors_;
  float capEm_;
  std::vector<DrawOp> ops_;
  std::optional<ChordBox> lastChord_;
  int32_t lastChordRow_ = -1;
  int32_t cell_ = -1;
  OpRole role_ = OpRole::BARLINE;
  float u_;
  float thin_;
  float thick_;
};

}  // namespace pindrake::ui
