// The test effect: step n paints column n of the window white, so a picture
// shows how many steps ran; EffectEnd releases the device context as every
// effect's does.
#include "tests/shell/test_effect.h"

#include <algorithm>

#include "substitute.h"
#include "user/window_manager.h"

HookLog hookLog;

void ResetHookLog(void) {
  hookLog = HookLog{};
}

int HookCalls(const char* name) {
  return (int)std::count(hookLog.calls.begin(), hookLog.calls.end(), std::string(name));
}

int EffectAllocate(void) {
  hookLog.calls.push_back("Allocate");
  hookLog.firstDraw = RandomNext();
  hookLog.window = saverWindow;
  hookLog.dc = saverDC;
  hookLog.timerAtAllocate = saverTimerId;
  hookLog.settings = *currentSettings;
  hookLog.options = saverOptions;
  hookLog.section = iniSection;
  hookLog.fileName = iniFileName;
  hookLog.centreIndexAtAllocate =
      SubWindowIndex(saverWindow, currentSettings->width / 2, currentSettings->height / 2);
  return 0;
}

int EffectStart(void) {
  hookLog.calls.push_back("Start");
  hookLog.timerAtStart = saverTimerId;
  return 0;
}

int EffectStep(void) {
  hookLog.calls.push_back("Step");
  PatBlt(saverDC, hookLog.steps, 0, 1, currentSettings->height, WHITENESS);
  hookLog.steps++;
  return 0;
}

int EffectEnd(void) {
  hookLog.calls.push_back("End");
  hookLog.timersAtEnd = sub::TimerCount(saverWindow);
  ReleaseDC(saverWindow, saverDC);
  return 0;
}
