// A window manager on an X display, as users have one: tests start openbox
// on their private Xvfb to see that windows appear, take the focus and
// take input the same with one as without.
#pragma once

#include <memory>
#include <string>

#include "tests/support/process.h"

// Whether openbox is installed.
bool HaveOpenbox();

// Starts openbox on the display (":N") and waits until it manages windows
// (it owns the screen's WM_S0 selection and has set
// _NET_SUPPORTING_WM_CHECK on the root window): from then on every window
// mapped on the display is one it manages. Null, with the reason in
// *error, when it is not installed or does not come up. The window
// manager ends with the process object.
std::unique_ptr<Process> StartOpenbox(const std::string& display, std::string* error);
