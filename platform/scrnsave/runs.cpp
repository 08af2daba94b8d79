// The library's runs: the saver on a display (full screen, in a window of
// another program, windowed, or as a preview) and the setup dialog.
#include <cstdlib>
#include <string>

#include "build_variant.h"
#include "diagnostics.h"
#include "dialog/gtk_view.h"
#include "scrnsave/library.h"
#include "substitute.h"
#include "substitute_frontend.h"
#include "substitute_scrnsave.h"
#include "user/window_manager.h"

namespace sub::scrnsave {

namespace {

int runOnBackend(const SubCommandLine& cmd, const char* program) {
  DisplayBackend& backend = display();
  int width = screen().width;
  int height = screen().height;
  if (cmd.windowed) {
    width = cmd.windowWidth;
    height = cmd.windowHeight;
  }
  HWND parent = nullptr;
  if (cmd.mode == SubSaverMode::Preview || cmd.intoWindow) {
    const NativeId target = cmd.root ? backend.rootWindowId() : static_cast<NativeId>(cmd.windowId);
    int fw = 0, fh = 0;
    if (target == NativeId::Null || !backend.foreignWindowSize(target, &fw, &fh)) {
      sub::Report("%s: there is no window 0x%lx on this display\n", program,
                  static_cast<unsigned long>(target));
      return 1;
    }
    if (cmd.mode == SubSaverMode::Preview) {
      parent = WindowCreateForeign(target, fw, fh);
      if (!parent) return 1;
    } else {
      backend.setEmbedTarget(target);
    }
    width = fw;
    height = fh;
  }
  fChildPreview = cmd.mode == SubSaverMode::Preview ? TRUE : FALSE;
  // Closing on input is the daemon's business in its window, and a preview
  // never closes on input.
  BeginRun(cmd.mode == SubSaverMode::Run && !cmd.intoWindow);
  SubInstallTerminationHandlers();
  int status = 0;
  if (!RegisterSaverClass()) {
    sub::Report("%s: cannot register the saver window class\n", program);
    status = 1;
  } else {
    SurfaceAllocationFailedClear();
    HWND window = CreateSaverWindow(parent, width, height, true);
    if (window) {
#if VARIANT_SAVER16
      // A protected saver on the whole screen keeps the input to itself,
      // so that only its password ends it. A windowed run (for
      // development) does not, nor a run in another program's window: the
      // X screen-saver daemon's locker holds the input there.
      if (cmd.mode == SubSaverMode::Run && !cmd.intoWindow && !cmd.windowed &&
          PasswordProtected())
        HoldSaverInput(window, true);
#endif
      const std::string lost =
          std::string(program) + ": the window the saver draws in is gone; the saver ends\n";
      SubRunMessageLoop(window, lost.c_str(), [](HWND saver) {
        DestroyWindow(saver);
        PostQuitMessage(0);
      });
    } else if (WindowCreationFailedOnDisplay()) {
      sub::Report("%s: cannot create the saver window on this display\n", program);
      status = 1;
    } else if (SurfaceAllocationFailed()) {
      ReportNoMemoryForWindow(program, width, height);
      status = 1;
    }
  }
  if (IsWindow(hMainWindow)) DestroyWindow(hMainWindow);
  if (parent) DestroyWindow(parent);
  DispatchPending();
#if VARIANT_SAVER16
  PasswordEndRun();
#endif
  UnregisterSaverClass();
  SubRestoreTerminationHandlers();
  hMainWindow = nullptr;
  return status;
}

// Why no display could be had, naming the variable that names it.
std::string displayProblem() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return "DISPLAY is not set";
  return std::string("cannot open the X display \"") + name + "\" named by DISPLAY";
}

}  // namespace

int RunOnDisplay(const SubCommandLine& cmd, const char* program) {
  std::string error;
  if (!SubOpenDisplay(cmd.windowed, cmd.present, SubFindIcon(hMainInstance, ID_APP), &error)) {
    sub::Report("%s: no X display to run on: %s (%s); --headless WxH runs without one\n",
                program, displayProblem().c_str(), error.c_str());
    return 1;
  }
  const int status = runOnBackend(cmd, program);
  SubCloseDisplay();
  return status;
}

// The setup request: dialog 2003 on the current display, after
// RegisterDialogClasses.
int RunSetup(const char* program) {
  std::string error;
  std::unique_ptr<DialogView> view = DialogCreateGtkView(&error, SubFindIcon(hMainInstance, ID_APP));
  if (!view) {
    sub::Report("%s: cannot show the setup dialog: %s (%s)\n", program, error.c_str(),
                displayProblem().c_str());
    return 1;
  }
  DialogSetView(std::move(view));
  int status = 0;
  if (RegisterDialogClasses(hMainInstance)) {
    const INT_PTR result = DialogBox(hMainInstance, MAKEINTRESOURCE(DLG_SCRNSAVECONFIGURE),
                                     nullptr, ScreenSaverConfigureDialog);
    if (result == -1) {
      sub::Report("%s: cannot show the setup dialog\n", program);
      status = 1;
    }
  }
  DialogSetView(nullptr);
  return status;
}

void ReportNoMemoryForWindow(const char* program, int width, int height) {
  sub::Report("%s: not enough memory for a saver window of %d x %d pixels; the saver ends\n",
              program, width, height);
}

}  // namespace sub::scrnsave
