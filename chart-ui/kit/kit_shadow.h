// The kit's drop shadows, drawn by the kit itself: the shadow that a shape the size of
// this item casts at an elevation, spreading past the item's edges. Place it under the
// face it belongs to, with the same geometry.
//
//   KitShadow { anchors.fill: face; elevation: 10; radius: 7 }
//
// A shadow is a soft key shadow below the shape (offset and blur half the elevation)
// over a fainter ambient one all around it, both black, drawn only outside the shape.
#pragma once

#include <QtGui/QImage>
#include <QtQml/qqmlregistration.h>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickPaintedItem>

namespace pindrake::ui::kit {

struct ShadowShape {
  QSizeF size;             // the casting shape, in pixels
  double radius = 0;       // corner radius in pixels, capped at half the smaller side
  bool squareTop = false;  // top corners square (a sheet hanging from the window top)
  bool operator==(const ShadowShape&) const = default;
};

// How far a shadow of `elevation` pixels reaches past the shape, in whole pixels.
int shadowExtent(double elevation);

// The shadow image, the shape's size plus shadowExtent on every side; the shape's own
// top-left corner lies at (extent, extent), and the shape itself is left clear. Empty
// for an elevation of 0 or below.
QImage renderShadow(const ShadowShape& shape, double elevation);

class KitShadowPainter;

class KitShadow : public QQuickItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double elevation READ elevation WRITE setElevation NOTIFY elevationChanged)
  Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
  Q_PROPERTY(bool squareTop READ squareTop WRITE setSquareTop NOTIFY squareTopChanged)

 public:
  explicit KitShadow(QQuickItem* parent = nullptr);

  double elevation() const { return elevation_; }
  double radius() const { return radius_; }
  bool squareTop() const { return squareTop_; }
  void setElevation(double elevation);
  void setRadius(double radius);
  void setSquareTop(bool squareTop);

 signals:
  void elevationChanged();
  void radiusChanged();
  void squareTopChanged();

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
  void itemChange(ItemChange change, const ItemChangeData& data) override;

 private:
  void relayout();

  KitShadowPainter* painter_;
  double elevation_ = 0;
  double radius_ = 0;
  bool squareTop_ = false;
};

}  // namespace pindrake::ui::kit
