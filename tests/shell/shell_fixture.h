// A fixture for runs of the test effect on the headless substitute: a
// settings folder of its own, a fresh shell and a fresh hook log per test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "substitute_scrnsave.h"
#include "tests/shell/test_effect.h"

// EffectStep calls per WM_TIMER of the effect this program links.
#ifndef EXPECTED_STEPS_PER_TIMER
#define EXPECTED_STEPS_PER_TIMER 5
#endif

class ShellRun : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes control.ini of the settings folder.
  void WriteControlIni(const std::string& text);
  // A saver window of the given screen (or preview) size; NULL if refused.
  HWND Create(SubSaverOptions options);
  // Create and show: the run has started when it returns.
  HWND Start(SubSaverOptions options);

  std::string dir_;
};

// A small screen: runs stay fast.
SubSaverOptions SmallScreen(void);
