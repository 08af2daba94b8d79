// The cursor and the screen's metrics.
#include <algorithm>

#include "display/backend.h"
#include "substitute.h"
#include "gdi/screen.h"
#include "user/user_internal.h"

namespace sub {
namespace {

struct Cursor {
  POINT pos{0, 0};
  int showCount = 0;  // the cursor shows while this is 0 or more
};

Cursor& cursor() {
  static Cursor c;
  return c;
}

}  // namespace

void InputReset() {
  cursor() = Cursor{};
  display().setCursorVisible(true);
}

}  // namespace sub

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  POINT live;
  if (sub::display().cursorPos(&live)) sub::cursor().pos = live;
  *point = sub::cursor().pos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // The platform keeps the cursor on the screen.
  const sub::Screen& s = sub::screen();
  x = std::clamp(x, 0, std::max(0, s.width - 1));
  y = std::clamp(y, 0, std::max(0, s.height - 1));
  sub::cursor().pos = {x, y};
  sub::display().setCursorPos(x, y);
  return TRUE;
}

void SubSetCursor(int x, int y) { sub::cursor().pos = {x, y}; }

int ShowCursor(BOOL show) {
  sub::Cursor& c = sub::cursor();
  c.showCount += show ? 1 : -1;
  sub::display().setCursorVisible(c.showCount >= 0);
  return c.showCount;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      return sub::screen().width;
    case SM_CYSCREEN:
      return sub::screen().height;
    default:
      return 0;
  }
}
