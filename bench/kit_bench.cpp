// The UI kit on Qt Quick's software renderer: the time to the first frame of a window
// holding every kit control in both looks (created, laid out and drawn), and the time
// to re-theme that window from light to dark and draw it again.
#include <benchmark/benchmark.h>

#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <memory>
#include <stdexcept>

#include "chart-ui/resources/bundled_fonts.h"

namespace {

// The application, on the offscreen platform and the software renderer.
QQmlEngine& engine() {
  static int argc = 1;
  static char name[] = "kit_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    auto* a = new QGuiApplication(argc, argv);
    pindrake::ui::resources::registerBundledFonts();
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

// Both looks side by side, each a gallery of every control.
const char* kScene = R"(
import QtQuick
import Pindrake.Kit
import Pindrake.KitGallery
Window {
    id: scene
    property bool dark: false
    width: 1800
    height: 640
    visible: true
    Row {
        KitGallery { look: KitLook.MAC; dark: scene.dark }
        KitGallery { look: KitLook.MATERIAL; dark: scene.dark }
    }
}
)";

std::unique_ptr<QQuickWindow> createWindow(QQmlComponent& component) {
  std::unique_ptr<QObject> object(component.create());
  auto* window = qobject_cast<QQuickWindow*>(object.get());
  if (window == nullptr) throw std::runtime_error(component.errorString().toStdString());
  object.release();
  return std::unique_ptr<QQuickWindow>(window);
}

// Polishes, synchronises and renders one frame now.
void drawFrame(QQuickWindow& window) {
  const QImage frame = window.grabWindow();
  benchmark::DoNotOptimize(frame.constBits());
}

QQmlComponent& scene() {
  static QQmlComponent* component = [] {
    auto* c = new QQmlComponent(&engine());
    c->setData(kScene, QUrl(QStringLiteral("qrc:/kit_bench/Scene.qml")));
    if (c->isError()) throw std::runtime_error(c->errorString().toStdString());
    return c;
  }();
  return *component;
}

void BM_FirstFrame(benchmark::State& state) {
  QQmlComponent& component = scene();
  for (auto _ : state) {
    std::unique_ptr<QQuickWindow> window = createWindow(component);
    drawFrame(*window);
    drawFrame(*window);
    state.PauseTiming();
    window.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond);

void BM_RethemeLightToDark(benchmark::State& state) {
  std::unique_ptr<QQuickWindow> window = createWindow(scene());
  drawFrame(*window);
  for (auto _ : state) {
    window->setProperty("dark", true);
    drawFrame(*window);
    state.PauseTiming();
    window->setProperty("dark", false);
    drawFrame(*window);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RethemeLightToDark)->Unit(benchmark::kMillisecond);

}  // namespace
