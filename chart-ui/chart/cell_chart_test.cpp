#include <QtTest/QTest>

#include "chart-ui/chart/chart_test_window.h"
#include "testing/qt/qt_test.h"

namespace pindrake::ui {

class CellChartTest : public QObject {
  Q_OBJECT
 private slots:
  void placeholder() {}
};

}  // namespace pindrake::ui

PINDRAKE_QT_TEST(pindrake::ui::CellChartTest)
#include "cell_chart_test.moc"
