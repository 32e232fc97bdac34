// The chart editor on Qt Quick's software renderer: typing on a 64-bar chart through
// the editor screen, each key press followed by the repainted frame. Aim: under 16 ms
// from key to repainted chart.
#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <chrono>
#include <memory>
#include <stdexcept>

#include "chart-ui/edit/editor_session.h"
#include "chart-ui/resources/bundled_fonts.h"
#include "core/chart/ireal.h"
#include "testing/chart-ui/editor_session_access.h"

namespace {

using namespace pindrake;

// Makes the application and the QML engine once, on the first call, and hands out the same engine
// afterwards. The application must come first, since the engine needs one to exist. Neither is
// deleted, so no teardown order at exit has to be kept. argc and argv are static because
// QGuiApplication holds on to them for its whole life.
QQmlEngine& engine() {
  static int argc = 1;
  static char name[] = "editor_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    // The platform is chosen while QGuiApplication is constructed, so the variable has to be set
    // before that. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    auto* a = new QGuiApplication(argc, argv);
    ui::resources::registerBundledFonts();
    return a;
  }();
  static QQmlEngine* e = [] {
    auto* qml = new QQmlEngine;
    qml->addImportPath(QStringLiteral("qrc:/qt/qml"));
    return qml;
  }();
  (void)app;
  return *e;
}

// The alias exposes the session as a window property, which is how the benchmark reaches it from
// C++.
const char* kScene = R"(
import QtQuick
import Pindrake.Kit
import Pindrake.Edit
Window {
    property alias session: session
    width: 1200
    height: 800
    visible: true
    KitTheme {
        anchors.fill: parent
        fontFamily: "Inter"
        EditorSession { id: session }
        ChartEditorView { anchors.fill: parent; session: session }
    }
}
)";

// 64 bars of two chords with sections, as the chart view's benchmark draws them.
core::IRealChart dense64() {
  std::string music = "T44";
  const char* chords[] = {"Bb-7b5", "Eb7b9#11", "Ab^7#11", "C7b9b13/E", "F-7", "Bb13sus", "Gh7", "C7#9"};
  for (int bar = 0; bar < 64; ++bar) {
    // Bars 0, 16, 32 and 48 open sections A to D. Bar 0 comes out as "*A[Bb-7b5, ,C7b9b13/E, |",
    // its second chord taken three places further on in the list.
    if (bar % 16 == 0) {
      music += '*';
      music += static_cast<char>('A' + bar / 16);
      music += '[';
    }
    music += chords[bar % 8];
    music += ", ,";
    music += chords[(bar + 3) % 8];
    music += ", ";
    music += bar % 16 == 15 ? "]" : "|";
  }
  core::IRealChart chart{core::ChartMeta{"Dense", std::nullopt, std::nullopt, "C", false,
                                         core::TimeSignature::DEFAULT, std::nullopt, std::nullopt,
                                         std::nullopt, std::nullopt},
                         {}, ""};
  music += 'Z';
  chart.cells = core::IReal::parseCells(music);
  return chart;
}

// sendEvent delivers at once, so the window has handled both events on return and they may live on
// the stack.
void press(QQuickWindow& window, int key, quint32 scan, const QString& text) {
  QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, scan, 0, 0, text);
  QCoreApplication::sendEvent(&window, &down);
  QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, scan, 0, 0, text);
  QCoreApplication::sendEvent(&window, &up);
}

// 1,000 key presses, each with its frame: a root, a quality and the right arrow, cell
// after cell.
void BM_TypeThousandKeys(benchmark::State& state) {
  QQmlComponent component(&engine());
  component.setData(kScene, QUrl());
  std::unique_ptr<QObject> object(component.create());
  auto* window = qobject_cast<QQuickWindow*>(object.get());
  // A scene that fails to load gives a null object, which the cast passes on as null.
  if (window == nullptr) throw std::runtime_error(component.errorString().toStdString());
  auto* session = window->property("session").value<ui::edit::EditorSession*>();
  session->open(dense64());
  window->requestActivate();
  QCoreApplication::processEvents();
  // Draws the first frame outside the timed loop, so its setup cost is not charged to a key.
  window->grabWindow();
  struct Key { int key; quint32 scan; const char* text; };
  const Key keys[] = {{Qt::Key_D, 40, "D"}, {Qt::Key_Minus, 20, "-"}, {Qt::Key_7, 16, "7"},
                      {Qt::Key_Right, 114, ""}};
  double totalMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
      // Checked before each root only, so a round of four keys is never split. With 256 cells it
      // holds from focus 255 on.
      if (i % 4 == 0 && session->focusCell() + 1 >= static_cast<int>(session->state().cells->size()))
        session->tap(0);
      const Key& k = keys[i % 4];
      press(*window, k.key, k.scan, QString::fromLatin1(k.text));
      // Grabbing renders the frame before it returns, so the drawing falls inside the measured
      // time.
      const QImage frame = window->grabWindow();
      benchmark::DoNotOptimize(frame.constBits());
    }
    totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  // A pass of 12,000 ms gives 12 ms per key.
  state.counters["ms_per_key"] = totalMs / (1000.0 * static_cast<double>(state.iterations()));
  state.SetItemsProcessed(state.iterations() * 1000);
  if (ui::edit::EditorSessionTestAccess::dispatchCount(*session) < 500)
    state.SkipWithError("the keys did not reach the editor");
}
// One pass is already 1,000 keys, so the count is fixed instead of left to the library.
BENCHMARK(BM_TypeThousandKeys)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
