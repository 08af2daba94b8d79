// Runs of a module: on the display in a window of the host's own, paced by
// a timer and stepped through its controls with keys, or headless on the
// virtual clock with PNG frames, like the savers' headless runs.
#include <csignal>
#include <cstdio>

#include "diagnostics.h"
#include "display/sdl_backend.h"
#include "host/host.h"
#include "substitute.h"
#include "user/window_manager.h"

namespace host {

namespace {

constexpr char kClassName[] = "GraphicsModuleHost";
constexpr UINT_PTR kStepTimer = 1;

volatile std::sig_atomic_t terminationSignal = 0;
void onTerminationSignal(int signal) { terminationSignal = signal; }

class SignalScope {
 public:
  SignalScope() {
    terminationSignal = 0;
    struct sigaction action{};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &previousTerm_);
    sigaction(SIGINT, &action, &previousInt_);
    // The terminal or the session going away asks the run to end, too.
    sigaction(SIGHUP, &action, &previousHup_);
  }
  ~SignalScope() {
    sigaction(SIGTERM, &previousTerm_, nullptr);
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGHUP, &previousHup_, nullptr);
  }

 private:
  struct sigaction previousTerm_{}, previousInt_{}, previousHup_{};
};

// The state of one run.
struct Run {
  Module* module = nullptr;
  HostRecord* record = nullptr;
  HWND window = nullptr;
  HDC dc = nullptr;
  bool started = false;  // start sent, end not yet
  int selected = 0;      // the control the keys change
};
Run run;

WORD send(WORD message) {
  return run.module->entry(message, HandleToWord16(run.dc), HandleToWord16(run.record->handle()));
}

void updateTitle() {
  const Control& c = run.module->controls[run.selected];
  const std::string title =
      run.module->displayName + " - " + c.label + ": " + c.valueText(run.record->value(run.selected));
  SetWindowText(run.window, title.c_str());
}

void changeControl(int index, int value) {
  run.record->setValue(index, value);
  send(static_cast<WORD>(kControlChanged + index));
}

// The end of a run: the end message while the device context is still the
// run's, then the window goes.
void endRun() {
  if (!run.started) return;
  run.started = false;
  KillTimer(run.window, kStepTimer);
  send(kEnd);
}

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (run.started && wParam == kStepTimer) send(kStep);
      return 0;
    case WM_KEYDOWN:
      if (!run.started) return 0;
      switch (wParam) {
        case VK_ESCAPE:
          endRun();
          DestroyWindow(window);
          return 0;
        case VK_UP:
        case VK_DOWN:
          run.selected = (run.selected + (wParam == VK_DOWN ? 1 : 3)) % 4;
          updateTitle();
          return 0;
        case VK_LEFT:
        case VK_RIGHT: {
          const Control& c = run.module->controls[run.selected];
          const int value = run.record->value(run.selected);
          const int next = c.stepped(value, wParam == VK_RIGHT ? 1 : -1);
          if (next != value) changeControl(run.selected, next);
          updateTitle();
          return 0;
        }
        case 'C':
          send(kClear);
          return 0;
        default:
          return 0;
      }
    case WM_DESTROY:
      endRun();
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

// Between messages: a termination signal, or the native window gone (a
// lost display), ends the run the normal way.
void loopHook() {
  if (!IsWindow(run.window)) return;
  const bool lost = sub::WindowNativeLost(run.window);
  if (!terminationSignal && !lost) return;
  if (lost) sub::Report("modulehost: the window is gone; the run ends\n");
  endRun();
  DestroyWindow(run.window);
}

bool registerClass() {
  WNDCLASS wc{};
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = HostWindowProc;
  wc.hInstance = GetModuleHandle(nullptr);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  wc.lpszClassName = kClassName;
  return RegisterClass(&wc) != 0;
}

// The window, its device context and the settings of the run; false when
// the window cannot be had.
bool openWindow(Module& module, HostRecord& record, const RunOptions& options, int width,
                int height) {
  run = Run{};
  run.module = &module;
  run.record = &record;
  if (!registerClass()) {
    sub::Report("modulehost: cannot register the host's window class\n");
    return false;
  }
  run.window = CreateWindowEx(WS_EX_TOPMOST, kClassName, module.displayName.c_str(), WS_POPUP, 0, 0,
                              width, height, nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
  if (!run.window) {
    sub::Report("modulehost: cannot create the host's window on this display\n");
    UnregisterClass(kClassName, GetModuleHandle(nullptr));
    return false;
  }
  ShowWindow(run.window, SW_SHOW);
  UpdateWindow(run.window);
  // The class's own device context: valid from the first start to the end.
  run.dc = GetDC(run.window);
  RECT client{};
  GetClientRect(run.window, &client);
  record.setSize(client.right - client.left, client.bottom - client.top);
  for (int i = 0; i < 4; ++i) record.setValue(i, options.values[i]);
  return true;
}

void closeWindow() {
  if (IsWindow(run.window)) {
    endRun();
    DestroyWindow(run.window);
  }
  MSG msg;
  while (sub::PeekMessageWithoutTimers(&msg, PM_REMOVE))
    if (msg.message != WM_QUIT) DispatchMessage(&msg);
  if (run.dc) ReleaseDC(run.window, run.dc);
  UnregisterClass(kClassName, GetModuleHandle(nullptr));
  run = Run{};
}

// The frame file of step k: the pattern's one %d (or %0Nd) replaced by k.
std::string framePath(const std::string& pattern, int k) {
  const size_t at = pattern.find('%');
  size_t end = at + 1;
  int digits = 0;
  if (pattern[end] == '0') {
    digits = pattern[end + 1] - '0';
    end += 2;
  }
  std::string number = std::to_string(k);
  if (static_cast<int>(number.size()) < digits)
    number.insert(0, static_cast<size_t>(digits) - number.size(), '0');
  return pattern.substr(0, at) + number + pattern.substr(end + 1);
}

void startRun() {
  send(kAllocate);
  send(kStart);
  run.started = true;
}

}  // namespace

int RunOnDisplay(Module& module, HostRecord& record, const RunOptions& options) {
  sub::SdlOptions sdl;
  sdl.windowed = options.windowed;
  std::string error;
  auto backend = sub::DisplayCreateSdl(sdl, &error);
  if (!backend) {
    sub::Report("modulehost: cannot open the display: %s\n", error.c_str());
    return 1;
  }
  sub::DisplaySet(std::move(backend));
  SignalScope signals;
  int width = sub::screen().width;
  int height = sub::screen().height;
  if (options.windowed) {
    width = options.windowWidth;
    height = options.windowHeight;
  }
  int status = 1;
  if (openWindow(module, record, options, width, height)) {
    status = 0;
    updateTitle();
    startRun();
    sub::SetLoopHook(loopHook);
    if (SetTimer(run.window, kStepTimer, options.periodMs, nullptr) == 0) {
      sub::Report("modulehost: cannot start the step timer\n");
      status = 1;
    } else {
      MSG msg;
      while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        if (!IsWindow(run.window)) break;
      }
    }
    sub::SetLoopHook(nullptr);
    closeWindow();
  }
  sub::DisplaySet(nullptr);
  return status;
}

int RunHeadless(Module& module, HostRecord& record, const RunOptions& options) {
  sub::DisplaySet(nullptr);
  SubSetDisplayBits(options.displayBits);
  SubSetScreenSize(options.width, options.height);
  SubUseVirtualClock(options.startTick);
  SignalScope signals;
  if (!openWindow(module, record, options, options.width, options.height)) return 1;
  int status = 0;
  startRun();
  for (int k = 1; k <= options.steps && !terminationSignal; ++k) {
    SubSetTick(options.startTick + static_cast<DWORD>(k) * options.periodMs);
    for (const ControlChange& change : options.changes)
      if (change.step == k) changeControl(change.index, change.value);
    send(kStep);
    if (options.framesEvery > 0 && k % options.framesEvery == 0) {
      const std::string path = framePath(options.framesPattern, k);
      if (!SubWritePng(run.window, path.c_str())) {
        sub::Report("modulehost: cannot write %s\n", path.c_str());
        status = 1;
        break;
      }
    }
  }
  if (status == 0 && !options.pngPath.empty() && !SubWritePng(run.window, options.pngPath.c_str())) {
    sub::Report("modulehost: cannot write %s\n", options.pngPath.c_str());
    status = 1;
  }
  closeWindow();
  return status;
}

}  // namespace host
