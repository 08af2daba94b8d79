// Headless runs in-process: the time model, the PNG of the final screen
// (after the last timer message, before WM_DESTROY clears the window), the
// frame files, other display modes, a refused start and the preview.
#include <cstdio>
#include <filesystem>

#include "display/png.h"
#include "scrnsave_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

// The files a run writes go into a directory of the test's own.
class HeadlessRun : public SaverRun {
 protected:
  TempDir files_{"scrnsave_headless"};
};

std::vector<DWORD> ticksOf(UINT message) {
  std::vector<DWORD> ticks;
  for (const TestSaverEvent& e : TestSaverEvents())
    if (e.message == message) ticks.push_back(e.tick);
  return ticks;
}

// Checks the test saver's picture: left half white, right half black but
// for the first `timers` pixels of the top row.
void expectPicture(const sub::PngImage& image, int width, int height, int timers) {
  ASSERT_EQ(image.width, width);
  ASSERT_EQ(image.height, height);
  ASSERT_TRUE(image.indexed);
  ASSERT_EQ(image.palette.size(), 256u);
  EXPECT_EQ(image.palette[255].peRed, 255);
  EXPECT_EQ(image.palette[255].peBlue, 255);
  EXPECT_EQ(image.palette[0].peRed, 0);
  int wrong = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool timerPixel = y == 0 && x >= width / 2 && x < width / 2 + timers;
      const int expected = x < width / 2 || timerPixel ? 255 : 0;
      if (image.pixels[static_cast<size_t>(y) * width + x] != expected) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(HeadlessRun, WritesTheFinalScreenBeforeWmDestroy) {
  options_.timers = 5;
  options_.pngPath = files_.file("final.png");
  ASSERT_EQ(SubRunSaverHeadless(options_), 0);
  sub::PngImage image;
  ASSERT_TRUE(sub::ReadPng(options_.pngPath.c_str(), image));
  expectPicture(image, 64, 48, 5);
  // The run ended with WM_DESTROY, leaving nothing behind.
  EXPECT_EQ(TestSaverEvents().back().message, static_cast<UINT>(WM_DESTROY));
  EXPECT_EQ(SubHeldWindowDCs(), 0);
  EXPECT_EQ(SubLiveGdiObjects(), 0);
  EXPECT_TRUE(sub::WindowList().empty());
}

TEST_F(HeadlessRun, TimerMessageKIsHandledAtStartPlusKPeriods) {
  struct Case {
    DWORD start;
    UINT period;
    UINT minimum;
    UINT expectedPeriod;
  } cases[] = {
      {5000, 16, 10, 16},  // the period asked for
      {5000, 0, 10, 10},   // none: the minimum timer period
      {5000, 0, 25, 25},
      {0xFFFFFFF0u, 10, 10, 10},  // across the wrap of the tick count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.start << " period " << c.period);
    TestSaverEvents().clear();
    options_.startTick = c.start;
    options_.periodMs = c.period;
    options_.minTimerMs = c.minimum;
    options_.timers = 4;
    ASSERT_EQ(SubRunSaverHeadless(options_), 0);
    EXPECT_EQ(ticksOf(WM_CREATE), std::vector<DWORD>{c.start});
    EXPECT_EQ(ticksOf(WM_ERASEBKGND), std::vector<DWORD>{c.start});
    std::vector<DWORD> expected;
    for (DWORD k = 1; k <= 4; ++k) expected.push_back(c.start + k * c.expectedPeriod);
    EXPECT_EQ(ticksOf(WM_TIMER), expected);
    EXPECT_EQ(ticksOf(WM_DESTROY), std::vector<DWORD>{expected.back()});
    // The substitute's settings are back.
    EXPECT_EQ(sub::SubMinimumTimerPeriod(), 10u);
  }
}

TEST_F(HeadlessRun, WritesEveryNthFrame) {
  const std::string dir = files_.file("frames");
  std::filesystem::create_directory(dir);
  options_.timers = 5;
  options_.framesEvery = 2;
  options_.framesPattern = dir + "/f%03d.png";
  ASSERT_EQ(SubRunSaverHeadless(options_), 0);
  EXPECT_FALSE(std::filesystem::exists(dir + "/f001.png"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/f005.png"));
  sub::PngImage image;
  ASSERT_TRUE(sub::ReadPng((dir + "/f002.png").c_str(), image));
  expectPicture(image, 64, 48, 2);
  ASSERT_TRUE(sub::ReadPng((dir + "/f004.png").c_str(), image));
  expectPicture(image, 64, 48, 4);
}

TEST_F(HeadlessRun, OtherDisplayModesWriteRgb) {
  options_.displayBits = 24;
  options_.timers = 1;
  options_.pngPath = files_.file("rgb.png");
  ASSERT_EQ(SubRunSaverHeadless(options_), 0);
  sub::PngImage image;
  ASSERT_TRUE(sub::ReadPng(options_.pngPath.c_str(), image));
  ASSERT_FALSE(image.indexed);
  auto rgb = [&](int x, int y) {
    const size_t at = (static_cast<size_t>(y) * image.width + x) * 3;
    return (image.pixels[at] << 16) | (image.pixels[at + 1] << 8) | image.pixels[at + 2];
  };
  EXPECT_EQ(rgb(0, 10), 0xFFFFFF);
  EXPECT_EQ(rgb(40, 10), 0x000000);
  EXPECT_EQ(rgb(32, 0), 0xFFFFFF);  // the timer message's pixel
  EXPECT_EQ(SubDisplayBits(), 8);    // put back
}

// A refused start draws nothing and ends cleanly; it fails the run when
// pictures were asked for, since none was written.
TEST_F(HeadlessRun, ARefusedStartDrawsNothingAndEndsCleanly) {
  struct Case {
    const char* what;
    bool png;
    bool frames;
    int status;
  } cases[] = {
      {"no pictures asked for", false, false, 0},
      {"the final screen asked for", true, false, 1},
      {"frames asked for", false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestSaverEvents().clear();
    testSaverRefuses = true;
    options_.timers = 3;
    options_.pngPath = c.png ? files_.file("refused.png") : "";
    options_.framesEvery = c.frames ? 1 : 0;
    options_.framesPattern = c.frames ? files_.file("f%d.png") : "";
    testing::internal::CaptureStderr();
    EXPECT_EQ(SubRunSaverHeadless(options_), c.status);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the saver refused to start"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(files_.file("refused.png")));
    EXPECT_FALSE(std::filesystem::exists(files_.file("f1.png")));
    EXPECT_TRUE(ticksOf(WM_ERASEBKGND).empty());
    EXPECT_TRUE(ticksOf(WM_TIMER).empty());
    EXPECT_TRUE(sub::WindowList().empty());
    EXPECT_EQ(hMainWindow, nullptr);
  }
}

// The pointer of a whole run sits where a user's is, outside the
// never-start corner, even on a screen no larger than the corner; a test
// can put it anywhere.
TEST_F(HeadlessRun, ThePointerIsAtTheScreensCentreUnlessGiven) {
  struct Case {
    int width, height;
    bool given;
    POINT at;
    POINT expected;
  } cases[] = {
      {64, 48, false, {}, {32, 24}},
      {62, 62, false, {}, {31, 31}},
      {61, 61, false, {}, {30, 30}},
      {60, 200, false, {}, {30, 100}},
      {60, 60, false, {}, {29, 29}},   // the centre is in the corner: next to it
      {30, 30, false, {}, {-1, -1}},   // every pixel is in the corner: off the screen
      {1, 1, false, {}, {-30, -30}},
      {64, 48, true, {63, 47}, {63, 47}},
      {64, 48, true, {0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    TestSaverEvents().clear();
    SubSetCursor(100, 100);
    options_.width = c.width;
    options_.height = c.height;
    options_.pointerGiven = c.given;
    options_.pointerX = c.at.x;
    options_.pointerY = c.at.y;
    ASSERT_EQ(SubRunSaverHeadless(options_), 0);
    ASSERT_FALSE(TestSaverEvents().empty());
    EXPECT_EQ(TestSaverEvents().front().message, static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(TestSaverEvents().front().cursor.x, c.expected.x);
    EXPECT_EQ(TestSaverEvents().front().cursor.y, c.expected.y);
  }
}

// Without the memory for the saver window the run cannot go on: a message
// and status 1, not a refused start, and nothing left behind.
TEST_F(HeadlessRun, NoMemoryForTheWindowFailsTheRun) {
  SubFailSurfaceAllocation(1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(SubRunSaverHeadless(options_), 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("not enough memory for a saver window of 64 x 48 pixels"),
            std::string::npos) << err;
  EXPECT_EQ(err.find("refused"), std::string::npos) << err;
  EXPECT_TRUE(TestSaverEvents().empty());
  EXPECT_TRUE(sub::WindowList().empty());
  // The next run has its memory again.
  EXPECT_EQ(SubRunSaverHeadless(options_), 0);
}

TEST_F(HeadlessRun, APngThatCannotBeWrittenFailsTheRun) {
  options_.pngPath = files_.file("no/such/dir/x.png");
  EXPECT_EQ(SubRunSaverHeadless(options_), 1);
  EXPECT_EQ(TestSaverEvents().back().message, static_cast<UINT>(WM_DESTROY));
}

TEST_F(HeadlessRun, APreviewIsTheChildOfTheGivenSize) {
  options_.previewWidth = 30;
  options_.previewHeight = 20;
  HWND h = SubSaverCreate(options_);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(fChildPreview);
  RECT rc;
  GetClientRect(h, &rc);
  EXPECT_EQ(rc.right, 30);
  EXPECT_EQ(rc.bottom, 20);
  char title[16];
  GetWindowText(h, title, sizeof title);
  EXPECT_STREQ(title, "Preview");
  SubSaverShow();
  EXPECT_TRUE(SubSaverTimer());
  EXPECT_EQ(SubWindowIndex(h, 15, 0), 255);  // the first timer message's pixel
  SubSaverDestroy();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(fChildPreview);
}

TEST_F(HeadlessRun, DrivenMessageByMessage) {
  HWND h = SubSaverCreate(options_);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(TestSaverEvents().size(), 1u);  // WM_CREATE only
  EXPECT_FALSE(SubSaverTimer());             // no timer before the start
  SubSaverShow();
  EXPECT_EQ(ticksOf(WM_ERASEBKGND).size(), 1u);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(SubSaverTimer());
  EXPECT_EQ(SubSaverTimersDelivered(), 3);
  EXPECT_EQ(SubWindowIndex(h, 34, 0), 255);
  EXPECT_EQ(SubWindowIndex(h, 35, 0), 0);
  SubSaverDestroy();
  EXPECT_EQ(TestSaverEvents().back().message, static_cast<UINT>(WM_DESTROY));
  EXPECT_FALSE(SubSaverTimer());
}

}  // namespace
