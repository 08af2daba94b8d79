// A fixture for runs of the test effect on the headless substitute: a
// settings folder of its own, a fresh shell and a fresh hook log per test.
#pragma once

#include <gtest/gtest.h>

#include "substitute_scrnsave.h"
#include "tests/shell/test_effect.h"
#include "tests/support/saver_run.h"

// EffectStep calls per WM_TIMER of the effect this program links.
#ifndef EXPECTED_STEPS_PER_TIMER
#define EXPECTED_STEPS_PER_TIMER 5
#endif

class ShellRun : public SaverRunTest {
 protected:
  void SetUp() override;

  // A saver window of the given screen (or preview) size; NULL if refused.
  static HWND Create(const SubSaverOptions& options);
};

// A small screen: runs stay fast.
SubSaverOptions SmallScreen(void);
