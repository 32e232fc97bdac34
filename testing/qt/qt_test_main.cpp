// The main of every Qt test program: the offscreen platform and Qt Quick's software
// renderer (unless the environment names others), the registered set-up steps (the
// program's bundled fonts, see testing/chart-ui/bundled_fonts_setup.cpp), then every
// registered QtTest class and the folder's Qt Quick Test files. With Qt Quick Test's
// -input option (one test file or folder) only the Qt Quick tests run.
#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <QtTest/QTest>

#include <memory>
#include <vector>

#include "testing/qt/qt_test.h"
#include "testing/qt/qt_test_paths.h"

namespace pindrake::testing {
namespace {

std::vector<QtTestFactory>& factories() {
  static std::vector<QtTestFactory> list;
  return list;
}

QtApplicationFactory& applicationFactory() {
  static QtApplicationFactory factory;
  return factory;
}

std::vector<QtSetUp>& setUps() {
  static std::vector<QtSetUp> list;
  return list;
}

// Handed to Qt Quick Test: every test file's engine imports the build's QML modules
// and sees `testOutputDir`, the folder test-output/ of the program's build directory,
// where a test may save what it rendered.
class QuickTestSetup : public QObject {
  Q_OBJECT
 public slots:
  void qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath(QString::fromUtf8(qtTestPaths().qmlImports));
    const QString output = QDir(QString::fromUtf8(qtTestPaths().output)).filePath("test-output");
    QDir().mkpath(output);
    engine->rootContext()->setContextProperty(QStringLiteral("testOutputDir"), output);
  }
};

}  // namespace

bool registerQtTest(QtTestFactory factory) {
  factories().push_back(std::move(factory));
  return true;
}

bool registerQtApplication(QtApplicationFactory factory) {
  applicationFactory() = std::move(factory);
  return true;
}

bool registerQtSetUp(QtSetUp setUp) {
  setUps().push_back(std::move(setUp));
  return true;
}

}  // namespace pindrake::testing

int main(int argc, char** argv) {
  using namespace pindrake::testing;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  }
  const QtApplicationFactory& makeApp = applicationFactory();
  const std::unique_ptr<QGuiApplication> app =
      makeApp ? makeApp(argc, argv) : std::make_unique<QGuiApplication>(argc, argv);
  for (const QtSetUp& setUp : setUps()) setUp();

  const bool qmlOnly = QCoreApplication::arguments().contains(QStringLiteral("-input"));
  int failures = 0;
  for (const QtTestFactory& make : qmlOnly ? std::vector<QtTestFactory>() : factories()) {
    std::unique_ptr<QObject> test = make();
    failures += QTest::qExec(test.get(), argc, argv);
  }
  const QString qmlTests = QString::fromUtf8(qtTestPaths().qmlTests);
  if (!qmlTests.isEmpty()) {
    QuickTestSetup setup;
    const QByteArray dir = QDir(qmlTests).absolutePath().toUtf8();
    failures += quick_test_main_with_setup(argc, argv, "qml", dir.constData(), &setup);
  }
  return failures == 0 ? 0 : 1;
}

#include "qt_test_main.moc"
