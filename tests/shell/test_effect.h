// A test effect for the shell: its hooks record what they were called with
// and what they saw of the run.
#pragma once

#include <string>
#include <vector>

#include "effects/effect.h"
#include "shell/saver.h"
#include "shell/settings.h"

struct HookLog {
  std::vector<std::string> calls;  // "Allocate", "Start", "Step", "End" in order
  int steps;
  // What EffectAllocate saw.
  int firstDraw;  // the first RandomNext() of the run
  HWND window;
  HDC dc;
  UINT_PTR timerAtAllocate;
  UINT_PTR timerAtStart;
  EffectSettings settings;
  SaverOptions options;
  std::string section;
  std::string fileName;
  int centreIndexAtAllocate;  // hardware index at the window's centre
  int timersAtEnd;            // live timers of the window when EffectEnd ran
};
extern HookLog hookLog;

void ResetHookLog(void);
// Number of hook calls of one kind.
int HookCalls(const char* name);
