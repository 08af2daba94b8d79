// Runs of a saver without a display, on the virtual clock: the whole run of
// --headless, and the same run message by message for tests.
#include <cstdio>

#include "diagnostics.h"
#include "display/backend.h"
#include "scrnsave/library.h"
#include "substitute.h"
#include "substitute_frontend.h"
#include "substitute_scrnsave.h"
#include "user/window_manager.h"

namespace {

struct Drive {
  bool active = false;
  SubSaverOptions options;
  HWND window = nullptr;
  HWND parent = nullptr;
  UINT periodMs = 10;
  int delivered = 0;
  int savedBits = 8;
  int savedWidth = 1024;
  int savedHeight = 768;
  UINT savedMinimumPeriod = 10;
};
Drive drive;

}  // namespace

using namespace sub::scrnsave;

HWND SubSaverCreate(const SubSaverOptions& options) {
  if (drive.active) SubSaverDestroy();
  drive = Drive{};
  drive.active = true;
  drive.options = options;
  drive.savedBits = SubDisplayBits();
  drive.savedWidth = sub::screen().width;
  drive.savedHeight = sub::screen().height;
  drive.savedMinimumPeriod = sub::SubMinimumTimerPeriod();

  sub::DisplaySet(nullptr);
  SubSetDisplayBits(options.displayBits);
  SubSetScreenSize(options.width, options.height);
  SubSetMinimumTimerPeriod(options.minTimerMs);
  SubUseVirtualClock(options.startTick);
  drive.periodMs = options.periodMs ? options.periodMs : sub::SubMinimumTimerPeriod();

  if (!hMainInstance) hMainInstance = GetModuleHandle(nullptr);
  const bool preview = options.previewWidth > 0 && options.previewHeight > 0;
  fChildPreview = preview ? TRUE : FALSE;
  BeginRun(!preview);
  if (!RegisterSaverClass()) return nullptr;
  if (preview) {
    // Headless, the preview's parent is a window of nobody's: a wrapper
    // with no native window behind it.
    drive.parent = sub::WindowCreateForeign(sub::NativeId::Null, options.previewWidth,
                                            options.previewHeight);
    if (!drive.parent) return nullptr;
  }
  drive.window = CreateSaverWindow(drive.parent, options.width, options.height, false);
  return drive.window;
}

void SubSaverShow(void) {
  if (!drive.active || !IsWindow(drive.window)) return;
  SubSetTick(drive.options.startTick);
  ShowWindow(drive.window, SW_SHOW);
  DispatchPending();
}

bool SubSaverTimer(void) {
  if (!drive.active || !IsWindow(drive.window) || sub::TimerCount(drive.window) == 0)
    return false;
  const int k = drive.delivered + 1;
  // DWORD arithmetic: the tick wraps at 2^32 as the real counter does.
  SubSetTick(drive.options.startTick + static_cast<DWORD>(k) * drive.periodMs);
  MSG msg;
  if (!sub::TimerTake(drive.window, &msg)) return false;
  DispatchMessage(&msg);
  drive.delivered = k;
  DispatchPending();
  return true;
}

int SubSaverTimersDelivered(void) { return drive.delivered; }

bool SubSaverWritePng(const char* path) {
  if (!drive.active || !IsWindow(drive.window) || !path) return false;
  return SubWritePng(drive.window, path);
}

void SubSaverDestroy(void) {
  if (!drive.active) return;
  if (IsWindow(drive.window)) DestroyWindow(drive.window);
  if (IsWindow(drive.parent)) DestroyWindow(drive.parent);
  DispatchPending();
  UnregisterSaverClass();
  SubSetDisplayBits(drive.savedBits);
  SubSetScreenSize(drive.savedWidth, drive.savedHeight);
  SubSetMinimumTimerPeriod(drive.savedMinimumPeriod);
  hMainWindow = nullptr;
  fChildPreview = FALSE;
  drive = Drive{};
}

int SubRunSaverHeadless(const SubSaverOptions& options) {
  const SubSaverOptions& o = options;
  if (o.width <= 0 || o.height <= 0 || o.timers < 0 || o.framesEvery < 0 ||
      (o.framesEvery > 0 && o.framesPattern.empty())) {
    sub::Report("headless run: bad options\n");
    return 2;
  }
  SubInstallTerminationHandlers();
  int status = 0;
  if (o.pointerGiven) {
    SubSetCursor(o.pointerX, o.pointerY);
  } else {
    // Where a user's pointer is while the saver starts: anywhere but the
    // bottom-right 30 x 30 pixels, in which a saver refuses to start. The
    // centre, unless the screen is so small that the centre lies in that
    // corner: then the point diagonally next to the corner, which on a
    // screen of 30 x 30 or less (all of it corner) is off the screen to the
    // top left, as a pointer on a second screen would be.
    constexpr int kCornerPx = 30;
    POINT at{o.width / 2, o.height / 2};
    if (at.x >= o.width - kCornerPx && at.y >= o.height - kCornerPx)
      at = {o.width - kCornerPx - 1, o.height - kCornerPx - 1};
    SubSetCursor(at.x, at.y);
  }
  sub::SurfaceAllocationFailedClear();
  HWND window = SubSaverCreate(o);
  if (!window && sub::SurfaceAllocationFailed()) {
    ReportNoMemoryForWindow("headless run", o.width, o.height);
    status = 1;
  } else if (!window) {
    sub::Report("headless run: the saver refused to start; nothing was drawn\n");
    // The pictures asked for were not written: a failure like any other.
    if (!o.pngPath.empty() || o.framesEvery > 0) status = 1;
  } else {
    SubSaverShow();
    SubFrontEndOptions frames;
    frames.pngPath = o.pngPath;
    frames.framesEvery = o.framesEvery;
    frames.framesPattern = o.framesPattern;
    status = SubRunHeadlessSteps(window, o.timers, frames, "headless run", [&](int k) {
      if (SubSaverTimer()) return true;
      if (IsWindow(window))
        sub::Report("headless run: the saver runs no timer; %d of %d timer messages"
                    " delivered\n", k - 1, o.timers);
      return false;
    });
  }
  SubSaverDestroy();
  SubRestoreTerminationHandlers();
  return status;
}
