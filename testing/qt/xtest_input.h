// Keys and clicks sent as the X server's own input through its XTEST extension, from this
// process: unlike ProgramScreen's xdotool calls, each call returns the moment its press
// was sent, for timing the program's answer to it.
//
//   XTestInput input(screen.display());
//   const double sent = input.key('a');
//   const double clicked = input.click(x, y);
#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <vector>

struct xcb_connection_t;

namespace pindrake::testing {

class XTestInput {
 public:
  static constexpr uint32_t BACKSPACE = 0xff08, CONTROL = 0xffe3;  // X keysyms

  // Connects to the X server on `display` (":99") and reads its keyboard mapping.
  explicit XTestInput(const QString& display);
  ~XTestInput();
  XTestInput(const XTestInput&) = delete;
  XTestInput& operator=(const XTestInput&) = delete;

  // Presses and releases the key of `keysym` (with the key of `modifier` held when not
  // 0); returns the steady-clock second at which the press was sent.
  double key(uint32_t keysym, uint32_t modifier = 0);
  // A click of the left button at screen position (x, y); returns when the press was sent.
  double click(int x, int y);

 private:
  uint8_t codeOf(uint32_t keysym) const;
  void fake(uint8_t type, uint8_t detail, int x = 0, int y = 0);

  xcb_connection_t* c_ = nullptr;
  uint32_t root_ = 0;
  uint8_t min_ = 0;
  int perCode_ = 1;
  std::vector<uint32_t> syms_;
};

}  // namespace pindrake::testing
