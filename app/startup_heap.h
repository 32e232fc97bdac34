// The heap during start-up. On a virtual machine the first touch of a fresh page of
// memory costs several microseconds, and the first frame touches some 20 MB: the heap
// is grown once, in huge pages where the system offers them, and large blocks (the
// window's images among them) are taken from it rather than from fresh mappings. Once
// the window has drawn, the heap gives its unused pages back and grows by little again;
// large blocks keep coming from it, so that each chart's image reuses the last one's
// memory.
//
//   int main() { prepareStartupHeap(); ... }   // first of all
//   connect(&window, &AppWindow::firstPainted, settleHeap);
#pragma once

namespace pindrake::app {

void prepareStartupHeap();
void settleHeap();
// Whether this build tunes the heap (glibc's allocator, no sanitizer); else both do nothing.
bool startupHeapTunable();

}  // namespace pindrake::app
