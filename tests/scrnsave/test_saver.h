// A saver of the tests' own, linked with the screen-saver library: on its
// first WM_ERASEBKGND it takes its device context and starts a timer, and
// draws a known picture: the left half white, the right half black. Timer
// message k makes pixel (width / 2 + k - 1, 0) white, so a picture tells
// how many timer messages it saw. WM_DESTROY clears the window, as the
// effects do, and prints "test saver: WM_DESTROY" on standard output.
#pragma once

#include <vector>

#include "winapi.h"

struct TestSaverEvent {
  UINT message;
  DWORD tick;
  POINT cursor;  // where the pointer was
};

// What the saver saw, in order (cleared by the tests).
std::vector<TestSaverEvent>& TestSaverEvents();
// When set, WM_CREATE answers -1.
extern bool testSaverRefuses;
