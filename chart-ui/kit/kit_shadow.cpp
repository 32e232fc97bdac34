/*
 * Computes drop shadows on the CPU as black images with varying alpha, and draws them through a
 * child item larger than the KitShadow. Property, size, window and pixel ratio changes all go
 * through relayout(), which hands the shape to the painter. The painter drops its cached image
 * when something changed, and its next visible paint calls renderShadow(). KitShadow works in
 * logical pixels, renderShadow() in device pixels.
 */
#include "chart-ui/kit/kit_shadow.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtQuick/QQuickWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace pindrake::ui::kit {

// Draws the cached shadow image of its KitShadow; it is larger than the KitShadow by
// the shadow's extent on every side.
class KitShadowPainter : public QQuickPaintedItem {
 public:
  explicit KitShadowPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
  }
  void setShadow(const ShadowShape& shape, double elevation, double dpr) {
    if (shape == shape_ && elevation == elevation_ && dpr == dpr_) return;
    shape_ = shape;
    elevation_ = elevation;
    dpr_ = dpr;
    // A null image tells paint() to render again; equal inputs return above and keep the cached
    // one.
    image_ = QImage();
    update();
  }
  // Hidden shadows (a closed dialog's, a button's hover shadow at rest) are not drawn;
  // Qt paints painted items whether or not they show.
  void itemChange(ItemChange change, const ItemChangeData& data) override {
    QQuickPaintedItem::itemChange(change, data);
    // paint() skips hidden items without rendering, so an item shown for the first time must ask
    // for a paint again.
    if (change == ItemVisibleHasChanged && data.boolValue && image_.isNull()) update();
  }
  void paint(QPainter* painter) override {
    if (!isVisible()) return;
    if (image_.isNull()) {
      ShadowShape device = shape_;
      device.size *= dpr_;
      device.radius *= dpr_;
      image_ = renderShadow(device, elevation_ * dpr_);
    }
    if (image_.isNull()) return;
    // Must use the same elevation as the rendering above, so that the image's clear area falls on
    // the shape. With relayout()'s extra pixel, the image starts one logical pixel inside this
    // item.
    const double extent = shadowExtent(elevation_ * dpr_) / dpr_;
    painter->drawImage(QRectF(width() / 2 - shape_.size.width() / 2 - extent,
                              height() / 2 - shape_.size.height() / 2 - extent,
                              image_.width() / dpr_, image_.height() / dpr_),
                       image_);
  }

 private:
  ShadowShape shape_;
  double elevation_ = 0;
  double dpr_ = 1;
  QImage image_;
};

namespace {

// A blur of the alpha plane: three box passes each way for wide blurs, a Gaussian
// kernel for narrow ones.
void blurLine(const float* in, float* out, int n, int stride, const std::vector<float>& kernel) {
  // The kernel has 2r + 1 entries: 5 entries give r = 2. Samples beyond the line's ends count as
  // zero.
  const int r = int(kernel.size() / 2);
  for (int i = 0; i < n; ++i) {
    float sum = 0;
    for (int k = -r; k <= r; ++k) {
      const int j = i + k;
      if (j >= 0 && j < n) sum += in[j * stride] * kernel[std::size_t(k + r)];
    }
    out[i * stride] = sum;
  }
}

// Keeps a running sum, so the cost does not grow with r. With r = 2, the window for i = 2 is 0 to
// 4; then 5 is added and 0 dropped. `in` and `out` must be different buffers, since dropped
// samples are read again after their position was written.
void boxLine(const float* in, float* out, int n, int stride, int r) {
  const float scale = 1.0f / float(2 * r + 1);
  float sum = 0;
  for (int j = 0; j <= r && j < n; ++j) sum += in[j * stride];
  for (int i = 0; i < n; ++i) {
    out[i * stride] = sum * scale;
    const int add = i + r + 1, drop = i - r;
    if (add < n) sum += in[add * stride];
    if (drop >= 0) sum -= in[drop * stride];
  }
}

void blur(std::vector<float>& plane, int w, int h, double sigma) {
  std::vector<float> tmp(plane.size());
  // Rows go from plane to tmp and columns back from tmp to plane, so each pass leaves its result
  // in plane. The stride of w steps down a column.
  auto pass = [&](auto&& line) {
    for (int y = 0; y < h; ++y) line(&plane[std::size_t(y) * w], &tmp[std::size_t(y) * w], w, 1);
    for (int x = 0; x < w; ++x) line(&tmp[std::size_t(x)], &plane[std::size_t(x)], h, w);
  };
  if (sigma < 2) {
    // Three sigmas hold nearly all of a Gaussian: 0.35 gives a radius of 2.
    const int r = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<float> kernel(std::size_t(2 * r + 1));
    float total = 0;
    for (int k = -r; k <= r; ++k) {
      total += kernel[std::size_t(k + r)] = float(std::exp(-k * k / (2 * sigma * sigma)));
    }
    // Weights summing to 1 keep the blur from darkening or lightening the shape.
    for (float& v : kernel) v /= total;
    pass([&](const float* in, float* out, int n, int stride) { blurLine(in, out, n, stride, kernel); });
    return;
  }
  // Three boxes whose combined variance is sigma squared.
  const int r = std::max(1, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
  for (int i = 0; i < 3; ++i) {
    pass([&](const float* in, float* out, int n, int stride) { boxLine(in, out, n, stride, r); });
  }
}

QPainterPath shapePath(const ShadowShape& shape, QPointF at) {
  const QRectF rect(at, shape.size);
  // A 20 by 10 shape with radius 8 gets 5, so that opposite corners never overlap.
  const double r = std::min(shape.radius, std::min(rect.width(), rect.height()) / 2);
  QPainterPath path;
  path.addRoundedRect(rect, r, r);
  if (shape.squareTop && r > 0) {
    QPainterPath top;
    // The upper half is enough to fill both top corners, as r is at most half the height; the
    // bottom ones stay round.
    top.addRect(QRectF(rect.left(), rect.top(), rect.width(), rect.height() / 2));
    path = path.united(top);
  }
  return path;
}

// The shape's coverage, 0..1, moved down by `offset`, in an image `extent` larger on
// every side.
std::vector<float> coverage(const ShadowShape& shape, int w, int h, int extent, double offset) {
  QImage mask(w, h, QImage::Format_Alpha8);
  // A new QImage holds arbitrary pixels until filled.
  mask.fill(0);
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(shapePath(shape, QPointF(extent, extent + offset)), QColor(0, 0, 0, 255));
  }
  std::vector<float> plane(std::size_t(w) * std::size_t(h));
  for (int y = 0; y < h; ++y) {
    // Read row by row because QImage may pad its rows, while plane is packed.
    const uchar* line = mask.constScanLine(y);
    for (int x = 0; x < w; ++x) plane[std::size_t(y) * w + x] = line[x] / 255.0f;
  }
  return plane;
}

// One shadow layer: the shape filled at `alpha`, moved down by `offset`, blurred.
void addLayer(std::vector<float>& plane, const ShadowShape& shape, int w, int h, int extent,
              double offset, double sigma, double alpha) {
  std::vector<float> layer = coverage(shape, w, h, extent, offset);
  blur(layer, w, h, sigma);
  for (std::size_t i = 0; i < plane.size(); ++i) plane[i] += layer[i] * float(alpha);
}

}  // namespace

int shadowExtent(double elevation) {
  if (elevation <= 0) return 0;
  // The key shadow's offset of elevation / 2 plus three sigmas of elevation / 2 make twice the
  // elevation. For 10 that is 20, plus 2 spare pixels: 22.
  return int(std::ceil(elevation * 2)) + 2;
}

QImage renderShadow(const ShadowShape& shape, double elevation) {
  if (elevation <= 0 || shape.size.isEmpty()) return {};
  const int extent = shadowExtent(elevation);
  const int w = int(std::ceil(shape.size.width())) + 2 * extent;
  const int h = int(std::ceil(shape.size.height())) + 2 * extent;
  const double sigma = std::max(0.35, elevation / 2);
  // A wide blur is as smooth at a fraction of the resolution: it is computed there and
  // scaled up.
  const int scale = std::max(1, int(sigma / 2));
  const ShadowShape small{shape.size / scale, shape.radius / scale, shape.squareTop};
  const int se = int(std::ceil(double(extent) / scale));
  const int sw = int(std::ceil(small.size.width())) + 2 * se;
  const int sh = int(std::ceil(small.size.height())) + 2 * se;
  std::vector<float> plane(std::size_t(sw) * std::size_t(sh), 0.0f);
  addLayer(plane, small, sw, sh, se, 0, sigma / scale, 0.08);
  addLayer(plane, small, sw, sh, se, elevation / 2 / scale, sigma / scale, 0.20);
  QImage image(sw, sh, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < sh; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < sw; ++x) {
      // The two layers add up to at most 0.28, so alpha peaks at about 71.
      const int a = std::clamp(int(plane[std::size_t(y) * sw + x] * 255 + 0.5f), 0, 255);
      line[x] = qRgba(0, 0, 0, a);
    }
  }
  if (scale > 1) {
    // The small image's shape starts at se, the full one's at extent: scale about that.
    const double off = extent - se * scale;
    QImage full(w, h, QImage::Format_ARGB32_Premultiplied);
    full.fill(Qt::transparent);
    QPainter p(&full);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(off, off, sw * scale, sh * scale), image);
    p.end();
    image = full;
  }
  // Nothing under the shape itself, so that a translucent face shows what lies beneath
  // it and not its own shadow.
  const std::vector<float> inside = coverage(shape, w, h, extent, 0);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // Antialiased edge pixels fade in proportion: alpha 50 under half coverage becomes 25.
      const float keep = 1.0f - inside[std::size_t(y) * w + x];
      if (keep < 1.0f) line[x] = qRgba(0, 0, 0, int(qAlpha(line[x]) * keep + 0.5f));
    }
  }
  return image;
}

KitShadow::KitShadow(QQuickItem* parent) : QQuickItem(parent), painter_(new KitShadowPainter(this)) {
  relayout();
}

void KitShadow::setElevation(double elevation) {
  if (elevation == elevation_) return;
  elevation_ = elevation;
  relayout();
  emit elevationChanged();
}

void KitShadow::setRadius(double radius) {
  if (radius == radius_) return;
  radius_ = radius;
  relayout();
  emit radiusChanged();
}

void KitShadow::setSquareTop(bool squareTop) {
  if (squareTop == squareTop_) return;
  squareTop_ = squareTop;
  relayout();
  emit squareTopChanged();
}

void KitShadow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickItem::geometryChange(newGeometry, oldGeometry);
  // A mere move needs nothing, since the painter is a child and moves along.
  if (newGeometry.size() != oldGeometry.size()) relayout();
}

void KitShadow::itemChange(ItemChange change, const ItemChangeData& data) {
  QQuickItem::itemChange(change, data);
  if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) relayout();
}

void KitShadow::relayout() {
  const double dpr = window() != nullptr ? window()->effectiveDevicePixelRatio() : 1.0;
  // The extra pixel leaves room for image sizes rounded up. Elevation 10 at a ratio of 2 gives 42
  // / 2 + 1 = 22.
  const double extent = shadowExtent(elevation_ * dpr) / dpr + 1;
  painter_->setPosition({-extent, -extent});
  painter_->setSize({width() + 2 * extent, height() + 2 * extent});
  painter_->setVisible(elevation_ > 0 && width() > 0 && height() > 0);
  painter_->setShadow(ShadowShape{size(), radius_, squareTop_}, elevation_, dpr);
}

}  // namespace pindrake::ui::kit
