// The Star camera: a fresh camera, perspective projections with a still and
// a moved eye, the rejections, the plane rotations and their order, the clip
// box, and positions beyond the 32-bit range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "effects/star/star.h"
#include "substitute.h"

namespace {

class StarCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    blocks_ = SubLiveMemoryBlocks();
    camera_ = StarCreateCamera(NULL);
    ASSERT_NE(camera_, nullptr);
  }
  void TearDown() override {
    EXPECT_EQ(StarFreeCamera(camera_), 1);
    EXPECT_EQ(SubLiveMemoryBlocks(), blocks_);
  }

  void Viewport(int width, int height) {
    RECT rect = {0, 0, width, height};
    StarSetViewport(camera_, &rect);
  }

  StarCamera* camera_ = nullptr;
  int blocks_ = 0;
};

void ExpectVector(const StarVector& v, double x, double y, double z, double tolerance = 0) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

TEST_F(StarCameraTest, CameraWithoutAWindowHasA320By200Viewport) {
  const StarCamera& c = *camera_;
  EXPECT_EQ(c.clipMode, 0);
  EXPECT_EQ(c.outsideClip, 0);
  EXPECT_EQ(c.behindEye, 0);
  EXPECT_EQ(c.viewWidth, 320.0);
  EXPECT_EQ(c.viewHeight, 200.0);
  EXPECT_EQ(c.centreX, 160.0);
  EXPECT_EQ(c.centreY, 100.0);
  EXPECT_EQ(c.focalDistance, 200.0);
  // The viewport was set while the eye and the focal distance were 0.
  ExpectVector(c.clipMin, -320, -200, 0);
  ExpectVector(c.clipMax, 320, 200, 0);
  ExpectVector(c.eye, 0, 0, -125);
  ExpectVector(c.angles, 0, 0, 0);
  ExpectVector(c.spareVector, -100, -100, -100);
  EXPECT_EQ(c.project, &StarProjectPerspective);
  // Set again, the box takes the eye's z and the focal distance.
  Viewport(640, 480);
  ExpectVector(c.clipMin, -640, -480, -125);
  ExpectVector(c.clipMax, 640, 480, 200);
  EXPECT_EQ(c.centreX, 320.0);
  EXPECT_EQ(c.centreY, 240.0);
}

TEST_F(StarCameraTest, ProjectsThroughTheEye) {
  Viewport(640, 480);
  struct Case {
    double eyeX, eyeY, eyeZ;
    StarVector point;
    int32_t x, y;
  } cases[] = {
      {0, 0, -125, {100, 50, 75}, 420, 190},
      {0, 0, -125, {0, 0, 5000}, 320, 240},
      // The line of sight through the eye lands at the centre shifted by
      // the eye's x and y.
      {10, -20, -125, {10, -20, 75}, 330, 260},
      // Cut toward zero: 320.52 and 239.48, then 319.48 and 240.52.
      {0, 0, -125, {0.3125, 0.3125, -5}, 320, 239},
      {0, 0, -125, {-0.3125, -0.3125, -5}, 319, 240},
      // A point just in front of the eye.
      {0, 0, -125, {1, -1, -124}, 520, 440},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y) + "," +
                 std::to_string(c.point.z));
    StarSetEye(camera_, c.eyeX, c.eyeY, c.eyeZ);
    int32_t x = -1, y = -1;
    EXPECT_EQ(StarProject(camera_, &x, &y, &c.point), 0);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(camera_->behindEye, 0);
    EXPECT_EQ(camera_->outsideClip, 0);
  }
}

TEST_F(StarCameraTest, PointsBehindOrAtTheEyeAreRejected) {
  // Below the eye's z, or at it exactly, where the perspective would divide
  // by zero: result 1, both outputs 0, behindEye set. The next projection
  // clears the flag.
  Viewport(640, 480);
  StarSetEye(camera_, 5, 5, -125);
  const StarVector rejected[] = {{100, 50, -126}, {0, 0, -1e9}, {100, 50, -125}, {5, 5, -125}};
  for (const StarVector& point : rejected) {
    SCOPED_TRACE(point.z);
    int32_t x = 7, y = 7;
    EXPECT_EQ(StarProject(camera_, &x, &y, &point), 1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(camera_->behindEye, 1);
    EXPECT_EQ(camera_->outsideClip, 0);
    const StarVector ahead = {0, 0, 0};
    EXPECT_EQ(StarProject(camera_, &x, &y, &ahead), 0);
    EXPECT_EQ(camera_->behindEye, 0);
  }
}

TEST_F(StarCameraTest, PositionsBeyond32BitsKeepTheirLowBits) {
  // Just in front of the eye the offsets grow beyond the 32-bit range: the
  // 64-bit integer's low 32 bits are kept. Beyond 64 bits the conversion
  // gives the integer 0x8000000000000000, whose low bits are 0.
  Viewport(640, 480);
  struct Case {
    StarVector point;
    int32_t x, y;
  } cases[] = {
      // 2^32 / 200 x 1 + 320 = 4294967616: low 32 bits 320.
      {{4294967296.0 / 200.0, 0, -124}, 320, 240},
      // 2^31 beyond the centre wraps to -2^31 + 320.
      {{2147483648.0 / 200.0, 0, -124}, INT32_MIN + 320, 240},
      {{1e300, -1e300, -124}, 0, 0},
  };
  for (const Case& c : cases) {
    int32_t x = -1, y = -1;
    EXPECT_EQ(StarProject(camera_, &x, &y, &c.point), 0);
    EXPECT_EQ(x, c.x) << c.point.x;
    EXPECT_EQ(y, c.y) << c.point.y;
  }
}

TEST_F(StarCameraTest, PlaneRotationsCarryTheSecondAxisTowardsTheFirst) {
  struct Case {
    const char* name;
    void (*rotate)(StarVector*, double);
    StarVector from;
    StarVector to;  // a quarter turn
  } cases[] = {
      {"XY", StarRotateXY, {0, 1, 5}, {1, 0, 5}},
      {"YZ", StarRotateYZ, {5, 0, 1}, {5, 1, 0}},
      {"ZX", StarRotateZX, {1, 5, 0}, {0, 5, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StarVector v = c.from;
    c.rotate(&v, M_PI / 2);
    ExpectVector(v, c.to.x, c.to.y, c.to.z, 1e-12);
  }
  StarVector v = {0, 1, 5};
  StarRotateXY(&v, 0.02);
  ExpectVector(v, 0.0199987, 0.9998000, 5, 5e-8);
}

TEST_F(StarCameraTest, OrientationTurnsXYThenYZThenZXAboutTheEye) {
  // angles (a1, a2, a3) = (x, y, z): XY by a3, then YZ by a1, then ZX by a2.
  const StarVector angles = {0.3, -0.7, 1.1};
  StarVector v = {2, 3, 4};
  StarOrientVector(&v, angles.x, angles.y, angles.z);
  StarVector expected = {2, 3, 4};
  StarRotateXY(&expected, 1.1);
  StarRotateYZ(&expected, 0.3);
  StarRotateZX(&expected, -0.7);
  ExpectVector(v, expected.x, expected.y, expected.z);
  // The camera turns about its eye: a point on the eye stays there, and a
  // quarter turn in the x-z plane brings (eye.x + 100, 0, eye.z) to straight
  // ahead of the eye.
  Viewport(640, 480);
  StarSetEye(camera_, 0, 0, -125);
  StarSetVector(&camera_->angles, 0, M_PI / 2, 0);
  const StarVector side = {100, 0, -125};
  int32_t x = -1, y = -1;
  EXPECT_EQ(StarProject(camera_, &x, &y, &side), 0);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 240);
}

// With the camera's angles at 0 the orientation turns nothing; a
// projection gives what the three plane rotations give, bit for bit, for
// points on the eye's planes, very near or far, and not finite.
TEST_F(StarCameraTest, UnturnedCameraProjectsAsTheFullOrientation) {
  Viewport(640, 480);
  StarSetEye(camera_, 10, -20, -125);
  const double inf = HUGE_VAL, nan = std::nan("");
  const StarVector points[] = {
      {100, 50, 75},   {10, 50, 75},    {100, -20, 75},   {100, 50, -125}, {10, -20, -125},
      {10.000000000000002, -20, 1e-300}, {1e300, -1e300, 5}, {inf, 50, 75},  {100, nan, 75},
      {100, 50, inf},  {-inf, 0, 1e-320}};
  for (const StarVector& p : points) {
    // The routine's steps with the rotations carried out.
    StarVector v = p;
    const StarVector& eye = camera_->eye;
    StarTranslate(&v, -eye.x, -eye.y, -eye.z);
    StarOrientVector(&v, 0.0, 0.0, 0.0);
    StarTranslate(&v, eye.x, eye.y, eye.z);
    int32_t wantX = 0, wantY = 0, wantResult = 1;
    if (!(eye.z >= v.z)) {
      const double d = v.z - eye.z;
      const double sx = eye.x + (v.x - eye.x) / d * camera_->focalDistance + camera_->centreX;
      const double sy = camera_->centreY - ((v.y - eye.y) / d * camera_->focalDistance + eye.y);
      auto trunc32 = [](double value) {
        return std::fabs(value) < 9223372036854775808.0
                   ? static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value))))
                   : 0;
      };
      wantX = trunc32(sx);
      wantY = trunc32(sy);
      wantResult = 0;
    }
    int32_t x = -1, y = -1;
    const std::string at = std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
    EXPECT_EQ(StarProject(camera_, &x, &y, &p), wantResult) << at;
    EXPECT_EQ(x, wantX) << at;
    EXPECT_EQ(y, wantY) << at;
  }
}

TEST_F(StarCameraTest, ClipBoxRejectsWhatLiesOutsideItsStrictBounds) {
  Viewport(640, 480);  // box (-640, -480, -125) .. (640, 480, 200)
  camera_->clipMode = 1;
  struct Case {
    StarVector point;
    int32_t rejected;
  } cases[] = {
      {{0, 0, 0}, 0},        {{639, 479, 199}, 0}, {{640, 0, 0}, 1},  {{-640, 0, 0}, 1},
      {{0, 480, 0}, 1},      {{0, -480, 0}, 1},    {{0, 0, 200}, 1},  {{0, 0, -125}, 1},
      {{0, 0, 5000}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y) + "," +
                 std::to_string(c.point.z));
    int32_t x = 1, y = 1;
    EXPECT_EQ(StarProject(camera_, &x, &y, &c.point), c.rejected);
    EXPECT_EQ(camera_->outsideClip, c.rejected);
    EXPECT_EQ(camera_->behindEye, 0);
    if (c.rejected) {
      EXPECT_EQ(x, 0);
      EXPECT_EQ(y, 0);
    }
  }
}

TEST(StarCameraCreation, WithAWindowTakesItsClientRectangleAndAFailedBlockGivesNull) {
  WNDCLASS windowClass = {};
  windowClass.lpfnWndProc = DefWindowProc;
  windowClass.lpszClassName = "StarCameraTest";
  // Registered by the first run of this test in the program; a later run
  // (a repeat) finds the class there and makes its window all the same.
  RegisterClass(&windowClass);
  HWND window = CreateWindowEx(0, "StarCameraTest", "camera", WS_POPUP, 0, 0, 96, 54, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  StarCamera* camera = StarCreateCamera(window);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->viewWidth, 96.0);
  EXPECT_EQ(camera->viewHeight, 54.0);
  EXPECT_EQ(camera->centreX, 48.0);
  EXPECT_EQ(StarFreeCamera(camera), 1);
  DestroyWindow(window);
  const int blocks = SubLiveMemoryBlocks();
  SubFailAllocation(1);
  EXPECT_EQ(StarCreateCamera(NULL), nullptr);
  SubFailAllocation(0);
  EXPECT_EQ(SubLiveMemoryBlocks(), blocks);
  EXPECT_EQ(StarFreeCamera(NULL), 0);
}

}  // namespace
