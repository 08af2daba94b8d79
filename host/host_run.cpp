// Runs of a module: on the display in a window of the host's own, paced by
// a timer and stepped through its controls with keys, or headless on the
// virtual clock with PNG frames, like the savers' headless runs.
#include "host.h"
#include "substitute.h"
#include "substitute_frontend.h"

namespace host {

namespace {

constexpr char kClassName[] = "GraphicsModuleHost";
constexpr UINT_PTR kStepTimer = 1;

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
    SubReport("modulehost: cannot register the host's window class\n");
    return false;
  }
  run.window = CreateWindowEx(WS_EX_TOPMOST, kClassName, module.displayName.c_str(), WS_POPUP, 0, 0,
                              width, height, nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
  if (!run.window) {
    SubReport("modulehost: cannot create the host's window on this display\n");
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
  SubDispatchPending();
  if (run.dc) ReleaseDC(run.window, run.dc);
  UnregisterClass(kClassName, GetModuleHandle(nullptr));
  run = Run{};
}

void startRun() {
  send(kAllocate);
  send(kStart);
  run.started = true;
}

}  // namespace

// A run of its own: the signals noted from its start, and put back at its end.
class TerminationScope {
 public:
  TerminationScope() {
    SubClearTerminationRequest();
    SubInstallTerminationHandlers();
  }
  ~TerminationScope() { SubRestoreTerminationHandlers(); }
  TerminationScope(const TerminationScope&) = delete;
  TerminationScope& operator=(const TerminationScope&) = delete;
};

int RunOnDisplay(Module& module, HostRecord& record, const RunOptions& options) {
  std::string error;
  if (!SubOpenDisplay(options.windowed, SubPresentPath::Auto, nullptr, &error)) {
    SubReport("modulehost: cannot open the display: %s\n", error.c_str());
    return 1;
  }
  TerminationScope signals;
  int width = GetSystemMetrics(SM_CXSCREEN);
  int height = GetSystemMetrics(SM_CYSCREEN);
  if (options.windowed) {
    width = options.windowWidth;
    height = options.windowHeight;
  }
  int status = 1;
  if (openWindow(module, record, options, width, height)) {
    status = 0;
    updateTitle();
    startRun();
    if (SetTimer(run.window, kStepTimer, options.periodMs, nullptr) == 0) {
      SubReport("modulehost: cannot start the step timer\n");
      status = 1;
    } else {
      // A termination signal, or the window lost with the display, ends the
      // run the normal way.
      SubRunMessageLoop(run.window, "modulehost: the window is gone; the run ends\n",
                        [](HWND window) {
                          endRun();
                          DestroyWindow(window);
                        });
    }
    closeWindow();
  }
  SubCloseDisplay();
  return status;
}

int RunHeadless(Module& module, HostRecord& record, const RunOptions& options) {
  SubCloseDisplay();
  const SubFrontEndOptions& frontEnd = options.frontEnd;
  SubSetDisplayBits(frontEnd.displayBits);
  SubSetScreenSize(options.width, options.height);
  SubUseVirtualClock(frontEnd.startTick);
  TerminationScope signals;
  if (!openWindow(module, record, options, options.width, options.height)) return 1;
  startRun();
  const int status =
      SubRunHeadlessSteps(run.window, options.steps, frontEnd, "modulehost", [&](int k) {
        // DWORD arithmetic: the tick wraps at 2^32 as the real counter does.
        SubSetTick(frontEnd.startTick + static_cast<DWORD>(k) * options.periodMs);
        for (const ControlChange& change : options.changes)
          if (change.step == k) changeControl(change.index, change.value);
        send(kStep);
        return true;
      });
  closeWindow();
  return status;
}

}  // namespace host
