/*
 * Opens one connection to an X server, keeps a copy of its keyboard mapping, and turns keysyms and
 * screen points into fake input events. Both public calls queue events through `fake`, flush them,
 * and only then read the clock, so the returned second follows the press leaving this process.
 */
#include "testing/qt/xtest_input.h"

#include <QtCore/QThread>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>

#include "testing/qt/heard_recording.h"

namespace pindrake::testing {

XTestInput::XTestInput(const QString& display) {
  c_ = xcb_connect(display.toUtf8().constData(), nullptr);
  if (xcb_connection_has_error(c_)) return;
  const xcb_setup_t* setup = xcb_get_setup(c_);
  root_ = xcb_setup_roots_iterator(setup).data->root;
  min_ = setup->min_keycode;
  const int count = setup->max_keycode - setup->min_keycode + 1;
  // Waits for the server's reply, which is malloc'd, so it is freed once its keysyms are copied.
  xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
      c_, xcb_get_keyboard_mapping(c_, min_, static_cast<uint8_t>(count)), nullptr);
  if (!map) return;
  const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
  perCode_ = map->keysyms_per_keycode;
  syms_.assign(syms, syms + count * perCode_);
  std::free(map);
}

// Also runs after a failed connect, since xcb_connect returns an object to release even then.
XTestInput::~XTestInput() { xcb_disconnect(c_); }

double XTestInput::key(uint32_t keysym, uint32_t modifier) {
  const uint8_t code = codeOf(keysym), mod = modifier ? codeOf(modifier) : 0;
  if (mod) fake(XCB_KEY_PRESS, mod);
  fake(XCB_KEY_PRESS, code);
  xcb_flush(c_);
  const double sent = steadySeconds();
  // Releases in reverse order, so the modifier is held for the key's whole press.
  fake(XCB_KEY_RELEASE, code);
  if (mod) fake(XCB_KEY_RELEASE, mod);
  xcb_flush(c_);
  return sent;
}

double XTestInput::click(int x, int y) {
  fake(XCB_MOTION_NOTIFY, 0, x, y);
  xcb_flush(c_);
  // Lets the pointer's arrival be handled before the button goes down.
  QThread::msleep(30);
  fake(XCB_BUTTON_PRESS, 1);
  xcb_flush(c_);
  const double sent = steadySeconds();
  fake(XCB_BUTTON_RELEASE, 1);
  xcb_flush(c_);
  return sent;
}

uint8_t XTestInput::codeOf(uint32_t keysym) const {
  for (size_t i = 0; i < syms_.size(); ++i) {
    // Each keycode owns `perCode_` consecutive entries: with `min_` 8 and 7 per code, index 215
    // gives 8 + 30 = 38.
    if (syms_[i] == keysym) return static_cast<uint8_t>(min_ + i / perCode_);
  }
  return 0;
}

void XTestInput::fake(uint8_t type, uint8_t detail, int x, int y) {
  xcb_test_fake_input(c_, type, detail, XCB_CURRENT_TIME, root_, static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
}

}  // namespace pindrake::testing
