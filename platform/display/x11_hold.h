// Holding the keyboard and the pointer for one X11 window of ours and
// keeping it above every other window, with or without a window manager.
//
// The grabs are taken on the connection that owns the window (SDL's), so
// that its events keep arriving where they always do; what happens to the
// window (its visibility, its mapping, the grabs' focus events) is watched
// on a connection of the hold's own. Windows of this process above the
// held one (a dialog shown by another toolkit) are left above it.
#pragma once

#include <cstdint>

struct _XDisplay;  // Xlib's Display

namespace sub::x11 {

class InputHold {
 public:
  // owner: the connection of window. Tries the grabs at once; the rest is
  // up to serve.
  InputHold(_XDisplay* owner, unsigned long window, uint64_t nowMs);
  // Gives the grabs back.
  ~InputHold();
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

  unsigned long window() const { return window_; }

  // Called from the event pump: takes again a grab that was lost (or not
  // had yet), says once on standard error when one cannot be had within a
  // second, and restacks when another program's window came above ours.
  void serve(uint64_t nowMs);

  // Lent: the grabs are given up, for a window of this process to take
  // its own; the restacking goes on. Taken back: grabbed again at once.
  void lend(bool lent, uint64_t nowMs);

 private:
  void grab(uint64_t nowMs);
  void ungrab();
  void restack();

  _XDisplay* owner_;
  _XDisplay* watch_ = nullptr;
  unsigned long window_;
  bool lent_ = false;
  bool keyboard_ = false;  // the grabs as last taken
  bool pointer_ = false;
  uint64_t tryingSinceMs_ = 0;  // the grabs have been wanted and not had since
  uint64_t nextGrabMs_ = 0;
  uint64_t nextRestackMs_ = 0;
  bool reported_ = false;
  bool checkStack_ = true;
};

}  // namespace sub::x11
