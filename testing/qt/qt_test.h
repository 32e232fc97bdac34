// Registration of QtTest classes with the shared Qt test program main, which runs every
// registered class and then the folder's Qt Quick Test files.
//
//   class KitColorsTest : public QObject { Q_OBJECT private slots: void textForm(); };
//   PINDRAKE_QT_TEST(KitColorsTest)
#pragma once

#include <QtCore/QObject>

#include <functional>
#include <memory>

namespace pindrake::testing {

using QtTestFactory = std::function<std::unique_ptr<QObject>()>;

// Adds a test class to the program's list; called by PINDRAKE_QT_TEST before main runs.
bool registerQtTest(QtTestFactory factory);

}  // namespace pindrake::testing

#define PINDRAKE_QT_TEST_NAME2(line) pindrakeQtTest##line
#define PINDRAKE_QT_TEST_NAME(line) PINDRAKE_QT_TEST_NAME2(line)
#define PINDRAKE_QT_TEST(Class)                                                        \
  namespace {                                                                          \
  [[maybe_unused]] const bool PINDRAKE_QT_TEST_NAME(__LINE__) =                        \
      ::pindrake::testing::registerQtTest([] { return std::make_unique<Class>(); });   \
  }
