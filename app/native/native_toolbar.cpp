#include "app/native/native_toolbar.h"

namespace pindrake::app {

NativeToolbar::NativeToolbar(ui::player::ChartPlayer&, std::function<void()>, QObject* parent)
    : QObject(parent) {}
NativeToolbar::~NativeToolbar() = default;
void NativeToolbar::install(QMainWindow&) {}

}  // namespace pindrake::app
