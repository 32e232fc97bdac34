#include "app/native/native_sidebar.h"

namespace pindrake::app {

NativeSidebar::NativeSidebar(library::LibraryStore&, std::function<void(const core::IRealChart&)>,
                             std::function<void(double)>, QObject* parent)
    : QObject(parent) {}
NativeSidebar::~NativeSidebar() = default;
void NativeSidebar::install(QMainWindow&) {}
void NativeSidebar::toggle() {}

}  // namespace pindrake::app
