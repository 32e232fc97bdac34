// Every Qt test program draws with the program's bundled fonts, registered once its
// application exists and before its first test. pindrake_add_qt_tests compiles this
// file into each Qt test program, so that the harness in testing/qt needs no Qt layer.
#include "chart-ui/resources/bundled_fonts.h"
#include "testing/qt/qt_test.h"

namespace {
[[maybe_unused]] const bool pindrakeBundledFontsSetUp =
    pindrake::testing::registerQtSetUp([] { pindrake::ui::resources::registerBundledFonts(); });
}  // namespace
