// Watching X11 windows of other programs (the parent of a preview, the
// window of the X screen-saver daemon) on a connection of our own. SDL gets
// no resize or destroy events for such a window, and an X error about a
// window that is gone would end the process under the default handler.
#pragma once

#include <vector>

namespace sub::x11 {

// Makes the loss of the X server (an I/O error on any connection of the
// process) end the process at once with a message and status 1, without
// the exit handlers: they would destroy windows on the dead connection.
// Also installs the error handler of Open. Call it before anything opens a
// connection.
void InstallIoErrorHandler();

// Opens our own connection to the display named by $DISPLAY and installs
// an X error handler that records errors instead of ending the process
// (for every connection of the process, SDL's included, so call it after
// SDL has installed its own). False when there is no X11 display.
bool Open();
void Close();

// Size of a window; false when there is no such window.
bool WindowSize(unsigned long id, int* width, int* height);
// The virtual root window (the window a desktop or a screen-saver daemon
// names in __SWM_VROOT on a child of the root), else the root window.
unsigned long RootWindowId();
// Whether the display offers direct rendering (DRI2 or DRI3); without it
// OpenGL on the display can only be software.
bool HasDirectRendering();

// Why the screen's default visual cannot show the savers' pictures: an
// indexed visual (8-bit PseudoColor, say) keeps its colours in a colour
// map, and SDL's window surface shows nothing there. Null when it can.
const char* UnsupportedVisual();

// Asks for the structure events (resize, destroy) and the exposures of a
// window we draw on, and switches its backing store off until Unwatch gives
// its owner's setting back.
void Watch(unsigned long id);
void Unwatch(unsigned long id);

struct Change {
  unsigned long id = 0;
  bool destroyed = false;  // destroyed, or an X error said it is gone
  int width = 0;  // the new size; 0 x 0 for an exposure
  int height = 0;
};
// What happened to watched windows since the last call: one change per
// window, destroyed or else its last size.
std::vector<Change> Poll();

}  // namespace sub::x11
