// A test window holding one CellChart (and optionally a header above it), shown on the
// offscreen platform and grabbed as an image.
#pragma once

#include <QtCore/QDir>
#include <QtGui/QImage>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

#include <memory>

#include "chart-ui/chart/cell_chart.h"
#include "testing/qt/qt_test_paths.h"

namespace pindrake::ui {

struct ChartWindow {
  explicit ChartWindow(int width) {
    window = std::make_unique<QQuickWindow>();
    chart = new CellChart(window->contentItem());
    chart->setWidth(width);
    window->resize(width, 100);
  }
  // Shows the window at the chart's height (and its overhang) and grabs it.
  QImage grab() {
    const ChartGeometry* g = chart->geometry();
    const int h = g ? static_cast<int>(std::ceil(chart->drawingLayer()->height())) : 10;
    window->resize(static_cast<int>(chart->width()), std::max(h, 1));
    window->setColor(toQColor(chart->colors().paper));
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) return QImage();
    return window->grabWindow();
  }
  std::unique_ptr<QQuickWindow> window;
  CellChart* chart;
};

// test-output/ in the test program's build folder.
inline QString testOutputPath(const QString& name) {
  const QString dir = QDir(QString::fromUtf8(testing::qtTestPaths().output)).filePath("test-output");
  QDir().mkpath(dir);
  return QDir(dir).filePath(name);
}

}  // namespace pindrake::ui
