// The screen-saver library: the saver window class and window, the default
// handling of the saver window's messages, the message loop and the program
// entry behind main.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "diagnostics.h"
#include "dialog/gtk_view.h"
#include "display/sdl_backend.h"
#include "scrnsave/library.h"
#include "substitute.h"
#include "substitute_scrnsave.h"
#include "user/window_manager.h"

HINSTANCE hMainInstance = nullptr;
HWND hMainWindow = nullptr;
BOOL fChildPreview = FALSE;

namespace sub::scrnsave {

const char kClassName[] = "WindowsScreenSaverClass";

namespace {

#ifdef BUILD_16BIT
constexpr const char* kTitle = "";
#else
constexpr const char* kTitle = "Screen Saver";
#endif

// The pointer must move more than this many pixels (in x or in y) from
// where the saver first saw it: a window that appears under the pointer
// gets motion events at once, and a table knocked by a hand should not end
// a saver either.
constexpr int kMoveThresholdPx = 3;

struct RunState {
  bool inputCloses = true;
  bool closing = false;       // WM_CLOSE is on its way
  bool cursorHidden = false;  // by this run's WM_CREATE
  bool haveFirstCursor = false;
  POINT firstCursor{0, 0};
  bool ending = false;  // the loop hook has destroyed the window
};
RunState run;

volatile std::sig_atomic_t terminationSignal = 0;
struct sigaction previousTerm, previousInt, previousHup;
bool handlersInstalled = false;

void onTerminationSignal(int signal) { terminationSignal = signal; }

void closeSaver(HWND window) {
  if (run.closing || !run.inputCloses) return;
  run.closing = true;
  PostMessage(window, WM_CLOSE, 0, 0);
}

#ifndef BUILD_16BIT
// The 32-bit library's own window procedure: it answers a few messages
// itself and hands everything else to the saver.
LRESULT CALLBACK LibraryWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      hMainWindow = window;
      break;
    case WM_SETTEXT:
      return FALSE;  // the saver window keeps its title
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_SCREENSAVE:   // the saver runs already
        case SC_NEXTWINDOW:   // no switching away from it
        case SC_PREVWINDOW:
          return FALSE;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return ScreenSaverProc(window, message, wParam, lParam);
}
#endif

const char* programName = "saver";

void loopHook() {
  if (run.ending || !IsWindow(hMainWindow)) return;
  if (terminationSignal) {
    run.ending = true;
    DestroyWindow(hMainWindow);
    PostQuitMessage(0);
  } else if (WindowNativeLost(hMainWindow)) {
    sub::Report("%s: the window the saver draws in is gone; the saver ends\n",
                programName);
    run.ending = true;
    DestroyWindow(hMainWindow);
    PostQuitMessage(0);
  }
}

std::string usage(const char* program) {
  std::string text = SubUsageText();
  const size_t at = text.find("SAVER");
  if (at != std::string::npos) text.replace(at, 5, program);
  return text;
}

int runOnBackend(const SubCommandLine& cmd) {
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
      sub::Report("%s: there is no window 0x%lx on this display\n", programName,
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
  InstallSignalHandlers();
  SetLoopHook(loopHook);
  int status = 0;
  if (!RegisterSaverClass()) {
    sub::Report("%s: cannot register the saver window class\n", programName);
    status = 1;
  } else {
    SurfaceAllocationFailedClear();
    HWND window = CreateSaverWindow(parent, width, height, true);
    if (window) {
#ifdef BUILD_16BIT
      // A protected saver on the whole screen keeps the input to itself,
      // so that only its password ends it. A windowed run (for
      // development) does not, nor a run in another program's window: the
      // X screen-saver daemon's locker holds the input there.
      if (cmd.mode == SubSaverMode::Run && !cmd.intoWindow && !cmd.windowed &&
          PasswordProtected())
        HoldSaverInput(window, true);
#endif
      RunMessageLoop(programName);
    } else if (WindowCreationFailedOnDisplay()) {
      sub::Report("%s: cannot create the saver window on this display\n", programName);
      status = 1;
    } else if (SurfaceAllocationFailed()) {
      ReportNoMemoryForWindow(programName, width, height);
      status = 1;
    }
  }
  if (IsWindow(hMainWindow)) DestroyWindow(hMainWindow);
  if (parent) DestroyWindow(parent);
  DispatchPending();
#ifdef BUILD_16BIT
  PasswordEndRun();
#endif
  UnregisterSaverClass();
  SetLoopHook(nullptr);
  RestoreSignalHandlers();
  hMainWindow = nullptr;
  return status;
}

// Why no display could be had, naming the variable that names it.
std::string displayProblem() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return "DISPLAY is not set";
  return std::string("cannot open the X display \"") + name + "\" named by DISPLAY";
}

int runOnDisplay(const SubCommandLine& cmd) {
  SdlOptions options;
  options.windowed = cmd.windowed;
  switch (cmd.present) {
    case SubPresentPath::Auto: options.present = PresentPath::Auto; break;
    case SubPresentPath::Framebuffer: options.present = PresentPath::Framebuffer; break;
    case SubPresentPath::Gl: options.present = PresentPath::Gl; break;
  }
  std::string error;
  auto backend = DisplayCreateSdl(options, &error);
  if (!backend) {
    sub::Report("%s: no X display to run on: %s (%s); --headless WxH runs without one\n",
                programName, displayProblem().c_str(), error.c_str());
    return 1;
  }
  DisplaySet(std::move(backend));
  const int status = runOnBackend(cmd);
  DisplaySet(nullptr);
  return status;
}

// The setup request: dialog 2003 on the current display, after
// RegisterDialogClasses.
int runSetup() {
  std::string error;
  std::unique_ptr<DialogView> view = DialogCreateGtkView(&error);
  if (!view) {
    sub::Report("%s: cannot show the setup dialog: %s (%s)\n", programName, error.c_str(),
                displayProblem().c_str());
    return 1;
  }
  DialogSetView(std::move(view));
  int status = 0;
  if (RegisterDialogClasses(hMainInstance)) {
    const INT_PTR result = DialogBox(hMainInstance, MAKEINTRESOURCE(DLG_SCRNSAVECONFIGURE),
                                     nullptr, ScreenSaverConfigureDialog);
    if (result == -1) {
      sub::Report("%s: cannot show the setup dialog\n", programName);
      status = 1;
    }
  }
  DialogSetView(nullptr);
  return status;
}

}  // namespace

bool RegisterSaverClass() {
  WNDCLASS wc{};
  wc.style = CS_OWNDC;
#ifdef BUILD_16BIT
  wc.lpfnWndProc = ScreenSaverProc;  // the 16-bit class calls the saver directly
#else
  wc.lpfnWndProc = LibraryWindowProc;
#endif
  wc.hInstance = hMainInstance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kClassName;
  return RegisterClass(&wc) != 0;
}

void UnregisterSaverClass() { UnregisterClass(kClassName, hMainInstance); }

void HoldSaverInput(HWND window, bool hold) {
  const Window* w = WindowGet(window);
  if (w && w->native) display().holdInput(w->native, hold);
}

HWND CreateSaverWindow(HWND parent, int width, int height, bool visible) {
  const DWORD shown = visible ? WS_VISIBLE : 0;
  HWND window;
  if (parent) {
    RECT client;
    GetClientRect(parent, &client);
    window = CreateWindowEx(0, kClassName, "Preview", WS_CHILD | shown, 0, 0, client.right,
                            client.bottom, parent, nullptr, hMainInstance, nullptr);
  } else {
    window = CreateWindowEx(WS_EX_TOPMOST, kClassName, kTitle, WS_POPUP | shown, 0, 0, width,
                            height, nullptr, nullptr, hMainInstance, nullptr);
  }
  hMainWindow = window;
  return window;
}

void BeginRun(bool inputCloses) {
  run = RunState{};
  run.inputCloses = inputCloses;
  terminationSignal = 0;
}

void InstallSignalHandlers() {
  if (handlersInstalled) return;
  struct sigaction action{};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, &previousTerm);
  sigaction(SIGINT, &action, &previousInt);
  // The terminal or the session going away asks the program to end, too.
  sigaction(SIGHUP, &action, &previousHup);
  handlersInstalled = true;
}

void RestoreSignalHandlers() {
  if (!handlersInstalled) return;
  sigaction(SIGTERM, &previousTerm, nullptr);
  sigaction(SIGINT, &previousInt, nullptr);
  sigaction(SIGHUP, &previousHup, nullptr);
  handlersInstalled = false;
}

bool TerminationRequested() { return terminationSignal != 0; }

void RunMessageLoop(const char* program) {
  programName = program;
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (!IsWindow(hMainWindow)) break;
  }
  DispatchPending();
}

void DispatchPending() {
  // Bounded: a saver that posts while it handles what was posted must not
  // keep the program from ending.
  MSG msg;
  for (int i = 0; i < 100000 && PeekMessageWithoutTimers(&msg, PM_REMOVE); ++i)
    if (msg.message != WM_QUIT) DispatchMessage(&msg);
}

std::string FramePath(const std::string& pattern, int frame) {
  std::string out;
  for (size_t k = 0; k < pattern.size(); ++k) {
    if (pattern[k] != '%') {
      out += pattern[k];
      continue;
    }
    if (k + 1 < pattern.size() && pattern[k + 1] == '%') {
      out += '%';
      ++k;
      continue;
    }
    // %d or %0Nd, as the command line checked.
    int widthDigits = 0;
    size_t j = k + 1;
    if (j < pattern.size() && pattern[j] == '0' && j + 1 < pattern.size()) {
      widthDigits = pattern[j + 1] - '0';
      j += 2;
    }
    std::string number = std::to_string(frame);
    if (static_cast<int>(number.size()) < widthDigits)
      number.insert(0, static_cast<size_t>(widthDigits) - number.size(), '0');
    out += number;
    k = j;  // at the 'd'
  }
  return out;
}

void ReportNoMemoryForWindow(const char* program, int width, int height) {
  sub::Report("%s: not enough memory for a saver window of %d x %d pixels; the saver ends\n",
              program, width, height);
}

}  // namespace sub::scrnsave

using namespace sub::scrnsave;

LRESULT WINAPI DefScreenSaverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      run.closing = false;
      run.haveFirstCursor = GetCursorPos(&run.firstCursor) != FALSE;
      if (!fChildPreview) {
        ShowCursor(FALSE);
        run.cursorHidden = true;
      }
      break;
    case WM_MOUSEMOVE: {
      POINT p;
      if (!run.inputCloses || !GetCursorPos(&p)) break;
      if (!run.haveFirstCursor) {
        run.firstCursor = p;
        run.haveFirstCursor = true;
        break;
      }
      if (std::abs(p.x - run.firstCursor.x) > kMoveThresholdPx ||
          std::abs(p.y - run.firstCursor.y) > kMoveThresholdPx)
        closeSaver(window);
      break;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:  // any turn of a wheel is input
    case WM_MOUSEHWHEEL:
      closeSaver(window);
      break;
#ifdef BUILD_16BIT
    case WM_CLOSE:
      if (!PasswordLetsSaverClose(window)) {
        // The saver goes on; the next input asks again.
        run.closing = false;
        run.haveFirstCursor = GetCursorPos(&run.firstCursor) != FALSE;
        return 0;
      }
      break;
#endif
    case WM_DESTROY:
      if (run.cursorHidden) {
        ShowCursor(TRUE);
        run.cursorHidden = false;
      }
      PostQuitMessage(0);
      break;
    default:
      break;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

namespace {

int screenSaverMain(const char* program, int argc, char** argv) {

  SubCommandLine cmd;
  std::string error;
  if (!SubParseCommandLine(argc, argv, std::getenv("XSCREENSAVER_WINDOW"), &cmd, &error)) {
    sub::Report("%s: %s\n%s", program, error.c_str(), usage(program).c_str());
    return 2;
  }
  // The display's options hold for the setup dialog as for a run (the
  // colour-depth notice reads the depth); a headless run sets its own.
  if (!cmd.headless) {
    if (cmd.displayBitsGiven) SubSetDisplayBits(cmd.headlessOptions.displayBits);
    if (cmd.minTimerGiven) SubSetMinimumTimerPeriod(cmd.headlessOptions.minTimerMs);
  }
  switch (cmd.mode) {
    case SubSaverMode::Help:
      std::fputs(usage(program).c_str(), stdout);
      return 0;
    case SubSaverMode::Version:
      std::printf("%s (palette-savers) %s\n", program, SAVERS_VERSION);
      return 0;
    case SubSaverMode::Setup:
      hMainInstance = GetModuleHandle(nullptr);
      return runSetup();
    case SubSaverMode::ChangePassword:
#ifdef BUILD_16BIT
      sub::Report(
          "%s: the 16-bit savers set their password in the setup dialog (/c): "
          "\"Password Protected\", then \"Set Password...\"\n",
          program);
#else
      // The 32-bit savers take password protection from the system: here,
      // the screen locker of the X screen-saver daemon that runs them.
      sub::Report(
          "%s: this saver checks no password itself: the X screen-saver daemon locks "
          "the screen and asks for your account's password. Turn locking on in the "
          "daemon's settings (\"lock: True\" in ~/.xscreensaver); change the "
          "password with passwd.\n",
          program);
#endif
      return 1;
    case SubSaverMode::Preview:
#ifdef BUILD_16BIT
      sub::Report("%s: the 16-bit savers have no preview\n", program);
      return 1;
#else
      break;
#endif
    case SubSaverMode::Run:
      break;
  }
  hMainInstance = GetModuleHandle(nullptr);
  if (cmd.headless) return SubRunSaverHeadless(cmd.headlessOptions);
  return runOnDisplay(cmd);
}

}  // namespace

int SubScreenSaverMain(int argc, char** argv) {
  const char* program = argc > 0 && argv[0] ? argv[0] : "saver";
  if (const char* slash = std::strrchr(program, '/')) program = slash + 1;
  programName = program;
  // The platform's calls fail as the platform fails; what is left (memory
  // for the substitute's own bookkeeping) ends the program here, with a
  // message and status 1, never as an exception.
  try {
    return screenSaverMain(program, argc, argv);
  } catch (const std::bad_alloc&) {
    sub::Report("%s: out of memory; the saver ends\n", program);
  } catch (const std::exception& e) {
    sub::Report("%s: %s; the saver ends\n", program, e.what());
  }
  return 1;
}
