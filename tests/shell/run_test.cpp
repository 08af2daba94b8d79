// The saver procedure and the run, driven through the substitute's messages
// with the test effect.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "build_variant.h"
#include "display/png.h"
#include "substitute.h"
#include "tests/shell/shell_fixture.h"
#include "user/window_manager.h"

namespace {

const int kWhite = 255;  // WHITENESS on the palette device: the last static colour

// ---- The never-start corner ------------------------------------------------

struct CornerCase {
  const char* name;
  int dx, dy;  // the cursor at (HORZRES + dx, VERTRES + dy)
  bool preview;
  bool starts;
};

const CornerCase kCorners[] = {
    {"LeftOfTheCorner", -31, -1, false, true},
    {"AboveTheCorner", -1, -31, false, true},
    {"CornerTopLeft", -30, -30, false, false},
    {"CornerBottomRight", -1, -1, false, false},
    {"TopLeftOfTheScreen", -96, -64, false, true},
#if !VARIANT_SAVER16  // the 16-bit library offers no preview
    {"PreviewLeftOfTheCorner", -31, -1, true, true},
    {"PreviewInTheCorner", -30, -30, true, false},
#endif
};

class CornerTest : public ShellRun, public testing::WithParamInterface<CornerCase> {};

TEST_P(CornerTest, RefusesInTheBottomRightThirtyPixels) {
  const CornerCase& c = GetParam();
  SubSaverOptions options = SmallScreen();
  if (c.preview) {
    options.previewWidth = 40;
    options.previewHeight = 30;
  }
  // The corner is the screen's, also for a preview.
  SubSetCursor(options.width + c.dx, options.height + c.dy);
  HWND window = Start(options);
  EXPECT_EQ(window != nullptr, c.starts);
  EXPECT_EQ(SubHeldWindowDCs(), c.starts ? 1 : 0);  // the desktop's context went back
  if (c.starts) {
    EXPECT_EQ(hookLog.calls, (std::vector<std::string>{"Allocate", "Start"}));
    EXPECT_EQ(hookLog.settings.width, c.preview ? 40 : 96);
    EXPECT_EQ(hookLog.settings.height, c.preview ? 30 : 64);
  } else {
    EXPECT_TRUE(hookLog.calls.empty());
    EXPECT_EQ(saverWindow, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Cursor, CornerTest, testing::ValuesIn(kCorners),
                         [](const testing::TestParamInfo<CornerCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ShellRun, CornerRefusalIsMinusOneInAllBitsOfTheResult) {
  SubSaverOptions options = SmallScreen();
  HWND window = Create(options);
  ASSERT_NE(window, nullptr);
  SubSetCursor(95, 63);
  EXPECT_EQ(ScreenSaverProc(window, WM_CREATE, 0, 0), (LRESULT)-1);
}

// ---- The start sequence ----------------------------------------------------

int32_t DefaultOf(SaverSlot slot) {
  for (const SaverSetting& setting : effectSaverData.settings)
    if (setting.slot == slot) return setting.defaultValue;
  return -1;
}

TEST_F(ShellRun, StartsOnTheFirstEraseInOrder) {
  HWND window = Create(SmallScreen());
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(hookLog.calls.empty());  // nothing runs before the first erase
  // Paint the window white: the start must clear it before the effect runs.
  HDC dc = GetDC(window);
  PatBlt(dc, 0, 0, 96, 64, WHITENESS);
  ReleaseDC(window, dc);
  ASSERT_EQ(SubWindowIndex(window, 48, 32), kWhite);

  SubSaverShow();
  EXPECT_EQ(hookLog.calls, (std::vector<std::string>{"Allocate", "Start"}));
  EXPECT_EQ(hookLog.window, window);
  EXPECT_NE(hookLog.dc, nullptr);
  EXPECT_EQ(hookLog.centreIndexAtAllocate, 0);  // black before EffectAllocate
  EXPECT_EQ(hookLog.settings.width, 96);
  EXPECT_EQ(hookLog.settings.height, 64);
  EXPECT_EQ(hookLog.section, effectSectionName);  // strings loaded
  EXPECT_EQ(hookLog.fileName, "control.ini");
  EXPECT_EQ(hookLog.settings.value1, DefaultOf(SAVER_SLOT_VALUE1));  // settings read
  EXPECT_EQ(hookLog.timerAtAllocate, 0u);           // no timer yet
  EXPECT_EQ(hookLog.timerAtStart, 0u);
  EXPECT_NE(saverTimerId, 0u);                      // the timer comes last
  EXPECT_EQ(currentSettings, &effectSettings);
}

TEST_F(ShellRun, SecondEraseNeitherRestartsNorClears) {
  HWND window = Start(SmallScreen());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(SubSaverTimer());
  const UINT_PTR timer = saverTimerId;
  ASSERT_EQ(SubWindowIndex(window, 0, 10), kWhite);  // the first step's column

  EXPECT_EQ(SendMessage(window, WM_ERASEBKGND, (WPARAM)saverDC, 0), 0);
  EXPECT_EQ(HookCalls("Allocate"), 1);
  EXPECT_EQ(HookCalls("Start"), 1);
  EXPECT_EQ(saverTimerId, timer);
  EXPECT_EQ(SubWindowIndex(window, 0, 10), kWhite);
}

TEST_F(ShellRun, DestroyBeforeTheStartEndsNothing) {
  ASSERT_NE(Create(SmallScreen()), nullptr);
  SubSaverDestroy();
  EXPECT_TRUE(hookLog.calls.empty());
  EXPECT_EQ(saverTimerId, 0u);
  EXPECT_EQ(SubHeldWindowDCs(), 0);
}

TEST_F(ShellRun, DestroyAfterTheStartKillsTheTimerAndEndsTheEffect) {
  HWND window = Start(SmallScreen());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(SubSaverTimer());
  SubSaverDestroy();
  ASSERT_FALSE(hookLog.calls.empty());
  EXPECT_EQ(hookLog.calls.back(), "End");
  EXPECT_EQ(HookCalls("End"), 1);
  // The saver killed its timer before EffectEnd; DestroyWindow removing
  // the window's timers afterwards would hide a timer left running.
  EXPECT_EQ(hookLog.timersAtEnd, 0);
  EXPECT_EQ(SubHeldWindowDCs(), 0);  // the effect released saverDC
}

// The run's only timer is asked for as id 0 and 1 ms: the substitute gives
// it an id of its own and raises the period to its minimum, so only the
// request shows what the saver asked.
TEST_F(ShellRun, TheRunsTimerIsAskedForAsIdZeroAndOneMillisecond) {
  HWND window = Start(SmallScreen());
  ASSERT_NE(window, nullptr);
  const std::vector<sub::TimerRequest> timers = sub::TimerRequests(window);
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].id, 0u);
  EXPECT_EQ(timers[0].periodMs, 1u);
}

// A SetTimer that fails (here: on a window that is gone) leaves saverTimerId
// 0. The run counts as started all the same: a later erase does not start a
// second one, and WM_DESTROY still lets the effect clean up.
TEST_F(ShellRun, FailedSetTimerStillEndsTheRunOnce) {
  HWND window = Create(SmallScreen());
  ASSERT_NE(window, nullptr);
  DestroyWindow(window);
  EXPECT_EQ(ScreenSaverProc(window, WM_ERASEBKGND, 0, 0), 0);
  EXPECT_EQ(saverTimerId, 0u);
  EXPECT_EQ(ScreenSaverProc(window, WM_ERASEBKGND, 0, 0), 0);
  EXPECT_EQ(HookCalls("Allocate"), 1);
  ScreenSaverProc(window, WM_DESTROY, 0, 0);
  EXPECT_EQ(hookLog.calls, (std::vector<std::string>{"Allocate", "Start", "End"}));
}

// ---- Steps -------------------------------------------------------------------

TEST_F(ShellRun, EachTimerMessageMakesTheEffectsSteps) {
  ASSERT_NE(Start(SmallScreen()), nullptr);
  EXPECT_EQ(hookLog.steps, 0);
  for (int k = 1; k <= 3; k++) {
    ASSERT_TRUE(SubSaverTimer());
    EXPECT_EQ(hookLog.steps, k * EXPECTED_STEPS_PER_TIMER) << "timer " << k;
  }
}

// ---- The seed ------------------------------------------------------------------

int FirstDrawAfterSeed(uint32_t seed) {
  uint32_t state = seed * 214013u + 2531011u;
  return (int)((state >> 16) & 0x7FFF);
}

struct SeedCase {
  DWORD tick;
  uint32_t seed;
};

const SeedCase kSeeds[] = {
    {0x00000000u, 0x0000u}, {0x00001234u, 0x1234u}, {0xABCD1234u, 0x1234u},
    {0x0001FFFFu, 0xFFFFu}, {0xFFFF0000u, 0x0000u},
};

class SeedTest : public ShellRun, public testing::WithParamInterface<SeedCase> {};

TEST_P(SeedTest, SeedIsTheLowSixteenBitsOfTheTickCount) {
  SubSaverOptions options = SmallScreen();
  options.startTick = GetParam().tick;
  ASSERT_NE(Start(options), nullptr);
  EXPECT_EQ(hookLog.firstDraw, FirstDrawAfterSeed(GetParam().seed));
}

INSTANTIATE_TEST_SUITE_P(Ticks, SeedTest, testing::ValuesIn(kSeeds));

// ---- A whole headless run ----------------------------------------------------

TEST_F(ShellRun, HeadlessRunWritesThePicture) {
  SubSaverOptions options = SmallScreen();
  options.timers = 4;
  options.pngPath = settings_.file("final.png");
  ASSERT_EQ(SubRunSaverHeadless(options), 0);
  EXPECT_EQ(hookLog.calls.front(), "Allocate");
  EXPECT_EQ(hookLog.calls.back(), "End");
  EXPECT_EQ(SubHeldWindowDCs(), 0);

  sub::PngImage image;
  ASSERT_TRUE(sub::ReadPng(options.pngPath.c_str(), image));
  ASSERT_EQ(image.width, 96);
  ASSERT_EQ(image.height, 64);
  ASSERT_TRUE(image.indexed);
  // Step n paints column n white over the black of the start.
  const int painted = 4 * EXPECTED_STEPS_PER_TIMER;
  int wrong = 0;
  for (int y = 0; y < image.height; y++)
    for (int x = 0; x < image.width; x++)
      wrong += image.pixels[y * image.width + x] != (x < painted ? kWhite : 0);
  EXPECT_EQ(wrong, 0);
  const PALETTEENTRY white = image.palette[kWhite], black = image.palette[0];
  EXPECT_EQ(white.peRed + white.peGreen + white.peBlue, 3 * 255);
  EXPECT_EQ(black.peRed + black.peGreen + black.peBlue, 0);
}

// Without the memory for the saver window, or for the screen behind the
// desktop window that the corner test looks at, the run cannot go on: it
// fails with a message, not as a refused start, and no hook runs.
TEST_F(ShellRun, NoMemoryForTheWindowOrTheScreenFailsTheRun) {
  for (int failAt : {1, 2}) {
    SCOPED_TRACE(failAt == 1 ? "the window" : "the screen");
    hookLog = HookLog{};
    SubSaverOptions options = SmallScreen();
    options.timers = 1;
    options.width = 97;  // a screen of a new size, so that it is allocated anew
    SubFailSurfaceAllocation(failAt);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SubRunSaverHeadless(options), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("not enough memory"), std::string::npos) << err;
    EXPECT_TRUE(hookLog.calls.empty());
    SubFailSurfaceAllocation(0);
  }
}

// A whole headless run puts the pointer outside the never-start corner,
// so that a screen no larger than the corner still shows the saver; a
// pointer put in the corner refuses it, and the picture asked for is
// missing: the run fails.
TEST_F(ShellRun, HeadlessRunsOfTinyScreensStartUnlessThePointerIsInTheCorner) {
  struct Case {
    int side;
    bool inCorner;
    int status;
  } cases[] = {{30, false, 0}, {8, false, 0}, {60, false, 0}, {61, false, 0}, {30, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.side << (c.inCorner ? " in the corner" : ""));
    // Each case a program's first run.
    hookLog = HookLog{};
    saverWindow = nullptr;
    saverDC = nullptr;
    saverTimerId = 0;
    saverRunStarted = FALSE;
    SubSaverOptions options = SmallScreen();
    options.width = options.height = c.side;
    options.timers = 1;
    options.pngPath = settings_.file("tiny.png");
    options.pointerGiven = c.inCorner;
    options.pointerX = options.pointerY = c.side - 1;
    std::remove(options.pngPath.c_str());
    EXPECT_EQ(SubRunSaverHeadless(options), c.status);
    sub::PngImage image;
    EXPECT_EQ(sub::ReadPng(options.pngPath.c_str(), image), !c.inCorner);
    EXPECT_EQ(hookLog.calls.empty(), c.inCorner);
  }
}

}  // namespace
