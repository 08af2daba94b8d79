// The message queue, the message loop and timers.
//
// Like the platform, the queue hands out posted messages first, then
// WM_QUIT, then WM_PAINT for a window that needs painting, then WM_TIMER
// for a timer that is due. A timer message is made when it is retrieved,
// not when the timer expires, so at most one is ever pending per timer and
// a slow receiver never finds a backlog of them.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

#include "diagnostics.h"
#include "display/backend.h"
#include "substitute.h"
#include "user/user_internal.h"
#include "user/window_manager.h"

namespace sub {
namespace {

constexpr UINT kDefaultMinimumPeriodMs = 10;
// A blocked GetMessage looks at signals and lost windows this often.
constexpr int kMaxWaitMs = 100;
// Timers that a program starts with id 0 (or without a window) get ids
// from here on, far from the small ids programs choose themselves.
constexpr UINT_PTR kFirstAutomaticId = 0x10000;

struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT_PTR requestedId = 0;  // what SetTimer was given, before an id was chosen
  UINT requestedMs = 0;      // and the period asked, before the minimum
  UINT periodMs = 0;
  DWORD due = 0;
  TIMERPROC proc = nullptr;
};

struct Queue {
  std::deque<MSG> posted;
  bool quit = false;
  int quitCode = 0;
  std::vector<Timer> timers;
  UINT minimumPeriodMs = kDefaultMinimumPeriodMs;
  UINT_PTR nextAutomaticId = kFirstAutomaticId;
  LoopHook hook = nullptr;
};

Queue& queue() {
  static Queue q;
  return q;
}

// True when tick a is at or after tick b on the wrapping 32-bit counter.
bool atOrAfter(DWORD a, DWORD b) { return static_cast<int32_t>(a - b) >= 0; }

UINT effectivePeriod(UINT requested) {
  return std::max(requested, queue().minimumPeriodMs);
}

bool matches(HWND filter, UINT min, UINT max, HWND window, UINT message) {
  if (filter && filter != window) return false;
  if (min == 0 && max == 0) return true;
  return message >= min && message <= max;
}

void fill(LPMSG msg, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  msg->hwnd = window;
  msg->message = message;
  msg->wParam = wParam;
  msg->lParam = lParam;
  msg->time = GetTickCount();
  GetCursorPos(&msg->pt);
}

bool findMessage(LPMSG msg, HWND filter, UINT min, UINT max, bool remove, bool timers) {
  Queue& q = queue();
  for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
    if (!matches(filter, min, max, it->hwnd, it->message)) continue;
    *msg = *it;
    if (remove) q.posted.erase(it);
    return true;
  }
  if (q.quit) {
    fill(msg, nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0);
    if (remove) q.quit = false;
    return true;
  }
  for (HWND h : WindowList()) {
    Window* w = WindowGet(h);
    if (!w || !w->visible || !w->needsPaint || !matches(filter, min, max, h, WM_PAINT)) continue;
    fill(msg, h, WM_PAINT, 0, 0);
    return true;  // stays pending until the window is validated
  }
  if (!timers) return false;
  const DWORD now = GetTickCount();
  for (Timer& t : q.timers) {
    if (!atOrAfter(now, t.due) || !matches(filter, min, max, t.window, WM_TIMER)) continue;
    fill(msg, t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc));
    if (remove) t.due = now + t.periodMs;
    return true;
  }
  return false;
}

// Work done each time the loop looks for a message: input from the
// backend and the other event sources, the library's hook, and
// presentation of what changed.
void service() {
  display().pumpEvents(0);
  display().pumpSources();
  if (queue().hook) queue().hook();
  display().present();
}

// Milliseconds until the next timer is due; -1 without timers.
int msUntilNextTimer() {
  const DWORD now = GetTickCount();
  int best = -1;
  for (const Timer& t : queue().timers) {
    const int32_t left = static_cast<int32_t>(t.due - now);
    const int wait = std::max(0, static_cast<int>(left));
    if (best < 0 || wait < best) best = wait;
  }
  return best;
}

Timer* findTimer(HWND window, UINT_PTR id) {
  for (Timer& t : queue().timers)
    if (t.window == window && t.id == id) return &t;
  return nullptr;
}

UINT_PTR automaticId(HWND window) {
  Queue& q = queue();
  for (;;) {
    const UINT_PTR id = q.nextAutomaticId++;
    if (q.nextAutomaticId == 0) q.nextAutomaticId = kFirstAutomaticId;
    if (!findTimer(window, id)) return id;
  }
}

}  // namespace

void SetLoopHook(LoopHook hook) { queue().hook = hook; }

void MessagesForgetWindow(HWND window) {
  Queue& q = queue();
  std::erase_if(q.posted, [window](const MSG& m) { return m.hwnd == window; });
  std::erase_if(q.timers, [window](const Timer& t) { return t.window == window; });
}

void MessagesReset() {
  Queue& q = queue();
  q.posted.clear();
  q.quit = false;
  q.quitCode = 0;
  q.timers.clear();
  q.minimumPeriodMs = kDefaultMinimumPeriodMs;
  q.nextAutomaticId = kFirstAutomaticId;
  q.hook = nullptr;
}

BOOL PeekMessageWithoutTimers(LPMSG msg, UINT removeMsg) {
  if (!msg) return FALSE;
  return findMessage(msg, nullptr, 0, 0, (removeMsg & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

bool TimerTake(HWND window, LPMSG msg) {
  for (Timer& t : queue().timers) {
    if (t.window != window) continue;
    fill(msg, t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc));
    t.due = GetTickCount() + t.periodMs;
    return true;
  }
  return false;
}

std::vector<TimerRequest> TimerRequests(HWND window) {
  std::vector<TimerRequest> requests;
  for (const Timer& t : queue().timers)
    if (t.window == window) requests.push_back({t.requestedId, t.requestedMs});
  return requests;
}

int TimerCount(HWND window) {
  return static_cast<int>(std::count_if(queue().timers.begin(), queue().timers.end(),
                                        [window](const Timer& t) { return t.window == window; }));
}

UINT SubMinimumTimerPeriod(void) { return queue().minimumPeriodMs; }

void UserReset(void) {
  WindowsReset();
  WindowDcsReset();
  MessagesReset();
  InputReset();
}

}  // namespace sub

using sub::Window;
using sub::WindowGet;

void SubSetMinimumTimerPeriod(UINT ms) {
  // A period of 0 would make every look at the queue a timer message.
  sub::queue().minimumPeriodMs = std::max(ms, 1u);
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = WindowGet(window);
  if (!w || !w->proc) return 0;
  // The window may be destroyed by its own procedure: nothing of it is
  // touched after the call.
  WNDPROC proc = w->proc;
  return proc(window, message, wParam, lParam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !WindowGet(window)) return FALSE;
  MSG msg;
  sub::fill(&msg, window, message, wParam, lParam);
  sub::queue().posted.push_back(msg);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  sub::queue().quit = true;
  sub::queue().quitCode = exitCode;
}

BOOL GetMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  for (;;) {
    sub::service();
    if (sub::findMessage(msg, window, filterMin, filterMax, true, true))
      return msg->message == WM_QUIT ? FALSE : TRUE;
    int wait = sub::msUntilNextTimer();
    const int present = sub::display().msUntilPresent();
    if (present >= 0 && (wait < 0 || present < wait)) wait = present;
    if (SubClockIsVirtual() && !sub::display().real()) {
      // Nothing moves a virtual clock but its driver, and nothing arrives
      // without a real display: the next event is the next timer.
      const int timer = sub::msUntilNextTimer();
      if (timer > 0) {
        SubAdvanceTick(static_cast<DWORD>(timer));
        continue;
      }
      sub::Report("GetMessage: no timer and no display: nothing can arrive; the loop ends");
      sub::fill(msg, nullptr, WM_QUIT, 0, 0);
      return FALSE;
    }
    if (wait < 0 || wait > sub::kMaxWaitMs) wait = sub::kMaxWaitMs;
    if (wait == 0) wait = 1;  // a due timer outside the filter must not make this spin
    sub::display().pumpEvents(wait);
  }
}

BOOL PeekMessage(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg) {
  if (!msg) return FALSE;
  sub::service();
  return sub::findMessage(msg, window, filterMin, filterMax, (removeMsg & PM_REMOVE) != 0, true)
             ? TRUE
             : FALSE;
}

BOOL TranslateMessage(const MSG*) {
  // No character messages: nothing in the system reads WM_CHAR.
  return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a live timer's own procedure is called: a posted message cannot
    // make the loop call an address of its choosing.
    sub::Timer* t = sub::findTimer(msg->hwnd, msg->wParam);
    if (!t || reinterpret_cast<LPARAM>(t->proc) != msg->lParam) return 0;
    TIMERPROC proc = t->proc;
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  const LRESULT result = SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_PAINT) {
    // A procedure that answers WM_PAINT without painting would otherwise be
    // asked again forever.
    if (Window* w = WindowGet(msg->hwnd)) w->needsPaint = false;
  }
  return result;
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (window && !WindowGet(window)) return 0;
  auto& timers = sub::queue().timers;
  const UINT period = sub::effectivePeriod(elapseMs);
  // With a window, the timer is (window, id); id 0 gets a fresh non-zero
  // id, so the result never reads as a failure and KillTimer takes it.
  // Without a window the id names an existing timer to reset, if any.
  sub::Timer* existing = (window && id == 0) ? nullptr : sub::findTimer(window, id);
  if (existing) {
    existing->requestedMs = elapseMs;
    existing->periodMs = period;
    existing->due = GetTickCount() + period;
    existing->proc = proc;
    return existing->id;
  }
  sub::Timer t;
  t.window = window;
  t.id = (id == 0 || !window) ? sub::automaticId(window) : id;
  t.requestedId = id;
  t.requestedMs = elapseMs;
  t.periodMs = period;
  t.due = GetTickCount() + period;
  t.proc = proc;
  timers.push_back(t);
  return t.id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto& timers = sub::queue().timers;
  for (auto it = timers.begin(); it != timers.end(); ++it) {
    if (it->window != window || it->id != id) continue;
    timers.erase(it);
    // A timer message already taken out of the queue may still be
    // dispatched; one still posted is not.
    std::erase_if(sub::queue().posted, [window, id](const MSG& m) {
      return m.hwnd == window && m.message == WM_TIMER && m.wParam == id;
    });
    return TRUE;
  }
  return FALSE;
}
