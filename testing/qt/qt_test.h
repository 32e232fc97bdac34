// Registration of QtTest classes with the shared Qt test program main, which runs every
// registered class and then the folder's Qt Quick Test files. A program whose tests use
// Qt Widgets names QApplication as its application class (once, in any of its files).
//
//   class KitColorsTest : public QObject { Q_OBJECT private slots: void textForm(); };
//   PINDRAKE_QT_TEST(KitColorsTest)
//   PINDRAKE_QT_APPLICATION(QApplication)
#pragma once

#include <QtCore/QObject>
#include <QtGui/QGuiApplication>

#include <functional>
#include <memory>

namespace pindrake::testing {

using QtTestFactory = std::function<std::unique_ptr<QObject>()>;

// Adds a test class to the program's list; called by PINDRAKE_QT_TEST before main runs.
bool registerQtTest(QtTestFactory factory);

// Makes the program's application object (a QGuiApplication unless one is registered).
using QtApplicationFactory = std::function<std::unique_ptr<QGuiApplication>(int& argc, char** argv)>;
bool registerQtApplication(QtApplicationFactory factory);

// Adds a step that runs once the application exists, before the first test (such as
// registering the program's fonts); steps run in the order they were added.
using QtSetUp = std::function<void()>;
bool registerQtSetUp(QtSetUp setUp);

}  // namespace pindrake::testing

// Named by a counter, not the line: test files may be compiled several to a unit.
#define PINDRAKE_QT_TEST_NAME2(n) pindrakeQtTest##n
#define PINDRAKE_QT_TEST_NAME(n) PINDRAKE_QT_TEST_NAME2(n)
#define PINDRAKE_QT_TEST(Class)                                                        \
  namespace {                                                                          \
  [[maybe_unused]] const bool PINDRAKE_QT_TEST_NAME(__COUNTER__) =                     \
      ::pindrake::testing::registerQtTest([] { return std::make_unique<Class>(); });   \
  }
#define PINDRAKE_QT_APPLICATION(Class)                                                 \
  namespace {                                                                          \
  [[maybe_unused]] const bool PINDRAKE_QT_TEST_NAME(__COUNTER__) =                     \
      ::pindrake::testing::registerQtApplication(                                      \
          [](int& argc, char** argv) { return std::make_unique<Class>(argc, argv); }); \
  }
