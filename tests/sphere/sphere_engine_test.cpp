// The Sphere hooks on a window of the substitute, on the virtual clock: the
// sprite palette, the sprites and their discs, the values and draws of an
// image, the type bits, the copies of a step with their clips, positions
// and sprites, the next image, runs without a palette or an animator, and a
// clean end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "effects/sphere/sphere.h"
#include "substitute.h"
#include "tests/palette/palette_test_support.h"
#include "tests/sphere/sphere_setup.h"
#include "tests/support/effect_run.h"
#include "tests/support/gdi_call_log.h"
#include "tests/support/golden_picture.h"

namespace {

constexpr DWORD kStart = 50000;

intptr_t H(const void* handle) { return reinterpret_cast<intptr_t>(handle); }

std::vector<std::string> Names(const std::vector<GdiCall>& log) {
  std::vector<std::string> names;
  for (const GdiCall& call : log) names.push_back(call.name);
  return names;
}

class SphereRun : public EffectRunTest {
 protected:
  SphereRun() : EffectRunTest(kStart) {}
  void SetUp() override {
    EffectRunTest::SetUp();
    sphereEngine = SphereEngine{};  // as at program start
    sphereSprites = SphereSpriteSet{};
  }

  // Allocates and starts a run; the calls of its start.
  std::vector<GdiCall> Open(const SphereSetup& setup, unsigned seed = 1) {
    OpenCanvas(setup.canvas());
    RandomSeed(seed);
    EffectAllocate();
    GdiCallLogStart();
    EffectStart();
    return GdiCallLogStop();
  }

  void Ended(int) override {
    EXPECT_EQ(sphereEngine.started, 0);
    for (HBITMAP sprite : sphereSprites.sprites) EXPECT_EQ(sprite, nullptr);
    ExpectClearedWindow();
  }

  // One step at the given virtual time, with its drawing calls.
  std::vector<GdiCall> StepAt(DWORD tick) {
    SubSetTick(tick);
    GdiCallLogStart();
    EffectStep();
    return GdiCallLogStop();
  }
};

TEST_F(SphereRun, SpritePaletteNamesTheSlotsOfTheAnimatedEntries) {
  HPALETTE palette = SphereCreatePalette();
  ASSERT_NE(palette, nullptr);
  PALETTEENTRY entries[235];
  ASSERT_EQ(GetPaletteEntries(palette, 0, 235, entries), 235u);
  for (int i = 0; i < 235; i++) {
    EXPECT_EQ(entries[i].peRed, i + 10) << i;
    EXPECT_EQ(entries[i].peGreen, 0) << i;
    EXPECT_EQ(entries[i].peBlue, 0) << i;
    EXPECT_EQ(entries[i].peFlags, PC_EXPLICIT) << i;
  }
  DeleteObject(palette);

  // Without its block there is no palette.
  SubFailAllocation(1);
  EXPECT_EQ(SphereCreatePalette(), nullptr);
}

TEST_F(SphereRun, SpritesAreStacksOfDiscsOneIndexApart) {
  // Sprite k: a bitmap of Size + 2, discs of radii Size / 2 down to 0
  // centred on (Size / 2, Size / 2), the outermost in index 20 k.
  struct Case {
    int size;
    int discs;
    int lastOfSprite9;  // index of the innermost disc of sprite 9
  } cases[] = {{100, 51, 230}, {10, 6, 185}, {250, 126, 70}};
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    sphereEngine = SphereEngine{};
    std::vector<GdiCall> log = Open({64, 48, c.size});
    std::vector<GdiCall> bitmaps = GdiCallsNamed(log, "CreateCompatibleBitmap");
    ASSERT_EQ(bitmaps.size(), 10u);
    for (const GdiCall& b : bitmaps) {
      EXPECT_EQ(b.args, (std::vector<intptr_t>{H(saverDC), c.size + 2, c.size + 2}));
    }
    std::vector<GdiCall> brushes = GdiCallsNamed(log, "CreateSolidBrush");
    std::vector<GdiCall> discs = GdiCallsNamed(log, "Ellipse");
    ASSERT_EQ(discs.size(), 10u * c.discs);
    ASSERT_EQ(brushes.size(), discs.size());
    const int centre = c.size >> 1;
    for (int k = 0; k < 10; k++) {
      for (int j = 0; j < c.discs; j++) {
        const int r = c.discs - 1 - j;
        const size_t at = static_cast<size_t>(k * c.discs + j);
        ASSERT_EQ(brushes[at].args[0], (intptr_t)PALETTEINDEX((20 * k + j) % 235))
            << "sprite " << k << " disc " << j;
        ASSERT_EQ(discs[at].args, (std::vector<intptr_t>{H(sphereSprites.memoryDC), centre - r,
                                                         centre - r, centre + r, centre + r}))
            << "sprite " << k << " disc " << j;
      }
    }
    EXPECT_EQ(brushes.front().args[0], (intptr_t)PALETTEINDEX(0));
    EXPECT_EQ(brushes.back().args[0], (intptr_t)PALETTEINDEX(c.lastOfSprite9));
    End();
  }
}

TEST_F(SphereRun, FirstImageDrawsTheStrideThenCreatesTheAnimator) {
  Open({64, 48, 100, 8, 0, 20, 9, 2, 1}, 4242);
  std::vector<int> d = DrawsAfterSeed(4242, 2);
  const SphereEngine& e = sphereEngine;
  EXPECT_EQ(e.colourStride, d[0] % 8);
  ASSERT_NE(e.animator, nullptr);
  EXPECT_EQ(e.animator->randomEvents, d[1] % 2);
  EXPECT_EQ(e.animator->hdc, saverDC);
  EXPECT_EQ(e.animator->durationMs, 9000);
  EXPECT_EQ(e.animator->shifted, 1);
  EXPECT_EQ(e.animator->frequencyRange, 22);
  EXPECT_EQ(e.animator->rampBase, 0.9f);
  EXPECT_EQ(e.animator->rampSpread, 0.09f);
  EXPECT_NE(e.animator->nextChangeTime, 0u);  // a scheme was generated
  EXPECT_EQ(e.started, 1);
}

TEST_F(SphereRun, LaterImageDrawsItsValuesInOrder) {
  // Smooth without shift: the mode draws the coarse flag alone, and a later
  // image generates no scheme. Three draws: stride, coarse flag, tick.
  Open({64, 48, 60, 5, 7, 3, 15, 2, 0}, 5);
  DWORD changeTime = sphereEngine.animator->nextChangeTime;
  SphereFreeSprites();
  std::vector<int> d = DrawsAfterSeed(777, 4);
  RandomSeed(777);
  SubSetTick(kStart + 100);
  SphereNewImage();
  EXPECT_EQ(RandomNext(), d[3]);

  const SphereEngine& e = sphereEngine;
  EXPECT_EQ(e.colourStride, d[0] % 8);
  EXPECT_EQ(e.tickPeriodMs, d[2] % 30 + 30);
  EXPECT_EQ(e.animator->coarse, 0);
  EXPECT_EQ(e.animator->nextChangeTime, changeTime);
  EXPECT_EQ(e.spriteSize, 60);
  EXPECT_EQ(e.symmetry, 5);
  EXPECT_EQ(e.typeBits, 7);
  EXPECT_EQ(e.imageDurationSec, 3);
  EXPECT_EQ(e.wedgeAngle, 6.2832f / 5);
  EXPECT_EQ(e.radius, 40.0f);
  EXPECT_EQ(e.endTime, kStart + 100 + 3000);
  EXPECT_EQ(e.centreX, 32);
  EXPECT_EQ(e.centreY, 24);
}

TEST_F(SphereRun, TypeBitsChooseClipSecondCopyAndRandomSize) {
  struct Case {
    int symmetry, type;
    int wedgeClip, secondBlit, randomSize;
  } cases[] = {
      {8, 0, 0, 0, 0}, {8, 1, 1, 0, 0}, {8, 2, 0, 2, 0}, {8, 4, 0, 0, 4}, {8, 7, 1, 2, 4},
      {8, 8, 0, 0, 0},  // 8 sets no bit the engine reads
      {3, 1, 1, 0, 0}, {2, 1, 0, 0, 0},  // two wedges are never clipped
      {2, 7, 0, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.symmetry) + " wedges, type " + std::to_string(c.type));
    sphereEngine = SphereEngine{};
    Open({64, 48, 20, c.symmetry, c.type});
    EXPECT_EQ(sphereEngine.wedgeClip, c.wedgeClip);
    EXPECT_EQ(sphereEngine.secondBlit, c.secondBlit);
    EXPECT_EQ(sphereEngine.randomSize, c.randomSize);
    End();
  }
}

// What a step must do, worked out from its draws as the kaleidoscope is
// described: the copies' centres (first and second copy of each wedge in
// turn), their size and sprite, and the wedges' triangles.
struct ExpectedStep {
  std::vector<POINT> centres;
  std::vector<std::vector<intptr_t>> triangles;
  int size;
  int sprite;
  std::vector<std::string> names;
};

POINT At(float distance, float angle) {
  const SphereEngine& e = sphereEngine;
  return {e.centreX + static_cast<int32_t>(distance * std::sin(static_cast<double>(angle))),
          e.centreY + static_cast<int32_t>(distance * std::cos(static_cast<double>(angle)))};
}

ExpectedStep WorkOutStep(unsigned seed) {
  const SphereEngine& e = sphereEngine;
  std::vector<int> d = DrawsAfterSeed(seed, 3);
  const float K = SPHERE_RANDOM_SCALE;
  float phi = d[0] * K * e.wedgeAngle;
  float rho = d[1] * K * e.radius;
  ExpectedStep step;
  int colour = static_cast<int>(rho / e.radius * 235) * e.colourStride;
  step.sprite = (colour / 20) % 10;
  step.size = e.randomSize ? std::min(d[2] % e.spriteSize + 10, static_cast<int>(e.spriteSize))
                           : e.spriteSize;
  const bool clip = e.wedgeClip != 0;
  auto copy = [&](bool firstOfWedge) {
    step.names.push_back("CreateEllipticRgn");
    if (clip && firstOfWedge) step.names.push_back("CreatePolygonRgn");
    if (clip) {
      step.names.push_back("CreateRectRgn");
      step.names.push_back("CombineRgn");
    }
    for (const char* name : {"SelectClipRgn", "SelectObject", "BitBlt", "SelectClipRgn"})
      step.names.push_back(name);
    if (clip) step.names.push_back("DeleteObject");
    step.names.push_back("DeleteObject");
  };
  for (int i = 0; i < e.symmetry; i++) {
    step.names.push_back("PaletteTick");
    POINT a = At(e.radius, i * e.wedgeAngle);
    POINT b = At(e.radius, (i + 1) * e.wedgeAngle);
    step.triangles.push_back({e.centreX, e.centreY, a.x, a.y, b.x, b.y, WINDING});
    step.centres.push_back(At(rho, i * e.wedgeAngle + phi));
    copy(true);
    if (e.secondBlit) {
      step.names.push_back("PaletteTick");
      step.centres.push_back(At(rho, i * e.wedgeAngle + (e.wedgeAngle - phi)));
      copy(false);
    }
    if (clip) step.names.push_back("DeleteObject");
    phi = e.wedgeAngle - phi;
  }
  return step;
}

TEST_F(SphereRun, StepCopiesASpriteIntoEveryWedgeThroughItsClip) {
  struct Case {
    int symmetry, type, stride, size;
    unsigned seed;
  } cases[] = {
      {3, 0, 0, 20, 1}, {3, 1, 3, 20, 2}, {3, 3, 7, 20, 3},  {2, 3, 5, 20, 4},
      {4, 7, 7, 30, 5}, {5, 2, 1, 20, 6}, {8, 4, 2, 30, 7}, {128, 7, 7, 250, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.symmetry) + " wedges, type " + std::to_string(c.type));
    sphereEngine = SphereEngine{};
    Open({64, 48, c.size, c.symmetry, c.type});
    sphereEngine.colourStride = static_cast<int16_t>(c.stride);
    ExpectedStep expected = WorkOutStep(c.seed);
    RandomSeed(c.seed);
    std::vector<GdiCall> log = StepAt(kStart);
    ASSERT_EQ(Names(log), expected.names);

    // One tick per copy: 2 x Symmetry with the second copy.
    const size_t copies = c.symmetry * ((c.type & 2) ? 2u : 1u);
    EXPECT_EQ(GdiCallsNamed(log, "PaletteTick").size(), copies);
    std::vector<GdiCall> blits = GdiCallsNamed(log, "BitBlt");
    std::vector<GdiCall> circles = GdiCallsNamed(log, "CreateEllipticRgn");
    ASSERT_EQ(blits.size(), copies);
    const int half = expected.size >> 1;
    const int source = (c.size >> 1) - half;
    const intptr_t memory = H(sphereSprites.memoryDC);
    for (size_t n = 0; n < copies; n++) {
      const POINT p = expected.centres[n];
      EXPECT_EQ(blits[n].args,
                (std::vector<intptr_t>{H(saverDC), p.x - half, p.y - half, expected.size,
                                       expected.size, memory, source, source, SRCCOPY}))
          << "copy " << n;
      EXPECT_EQ(circles[n].args,
                (std::vector<intptr_t>{p.x - half, p.y - half, p.x + half, p.y + half}))
          << "copy " << n;
    }
    // Each copy from the sprite its distance gives, through the clip that
    // was made for it, deselected after the copy.
    for (size_t n = 0; n + 1 < log.size(); n++) {
      if (log[n + 1].name != "BitBlt") continue;
      EXPECT_EQ(log[n].args,
                (std::vector<intptr_t>{memory, H(sphereSprites.sprites[expected.sprite])}));
      EXPECT_EQ(log[n - 1].args[0], H(saverDC));
      EXPECT_EQ(log[n + 2].args, (std::vector<intptr_t>{H(saverDC), 0}));
    }
    std::vector<GdiCall> wedges = GdiCallsNamed(log, "CreatePolygonRgn");
    if (sphereEngine.wedgeClip) {
      ASSERT_EQ(wedges.size(), static_cast<size_t>(c.symmetry));
      for (int i = 0; i < c.symmetry; i++) EXPECT_EQ(wedges[i].args, expected.triangles[i]);
      for (const GdiCall& combine : GdiCallsNamed(log, "CombineRgn")) {
        EXPECT_EQ(combine.args[3], RGN_AND);
      }
      for (const GdiCall& rect : GdiCallsNamed(log, "CreateRectRgn")) {
        EXPECT_EQ(rect.args, (std::vector<intptr_t>{0, 0, 1, 1}));
      }
    } else {
      EXPECT_TRUE(wedges.empty());
    }
    End();
  }
}

TEST_F(SphereRun, SpriteOfAStepIsItsShareOfTheRadiusTimes235TimesTheStride) {
  // colour = trunc(rho / radius x 235) x stride; the step copies sprite
  // (colour / 20) mod 10. Many distances, so that some fall where a share
  // taken of 234 would give another sprite.
  for (int stride : {1, 3, 7}) {
    SCOPED_TRACE("stride " + std::to_string(stride));
    sphereEngine = SphereEngine{};
    Open({120, 90, 20, 3});
    sphereEngine.colourStride = static_cast<int16_t>(stride);
    const float radius = sphereEngine.radius;
    int telling = 0;  // steps where 234 in place of 235 picks another sprite
    for (unsigned seed = 1; seed <= 600; seed++) {
      const float rho = DrawsAfterSeed(seed, 2)[1] * SPHERE_RANDOM_SCALE * radius;
      const int sprite = (static_cast<int>(rho / radius * 235) * stride / 20) % 10;
      const int other = (static_cast<int>(rho / radius * 234) * stride / 20) % 10;
      telling += sprite != other ? 1 : 0;
      RandomSeed(seed);
      const std::vector<GdiCall> log = StepAt(kStart);
      int copies = 0;
      for (size_t n = 1; n < log.size(); n++) {
        if (log[n].name != "BitBlt") continue;
        copies++;
        ASSERT_EQ(log[n - 1].args,
                  (std::vector<intptr_t>{H(sphereSprites.memoryDC), H(sphereSprites.sprites[sprite])}))
            << "seed " << seed;
      }
      ASSERT_EQ(copies, 3);
    }
    EXPECT_GT(telling, 5);
    End();
  }
}

TEST_F(SphereRun, RandomSizeIsOnePerStepAndAtMostSize) {
  // Size 100: the draws give 10..109, and 100..109 all give 100.
  Open({64, 48, 100, 4, SPHERE_RANDOM_SIZE});
  bool sawSmaller = false, sawCapped = false;
  for (unsigned seed = 1; seed <= 40; seed++) {
    int draw = DrawsAfterSeed(seed, 3)[2] % 100 + 10;
    RandomSeed(seed);
    std::vector<GdiCall> blits = GdiCallsNamed(StepAt(kStart), "BitBlt");
    ASSERT_EQ(blits.size(), 4u);
    for (const GdiCall& blit : blits) EXPECT_EQ(blit.args[3], std::min(draw, 100));
    sawSmaller = sawSmaller || draw < 100;
    sawCapped = sawCapped || draw > 100;
  }
  EXPECT_TRUE(sawSmaller);
  EXPECT_TRUE(sawCapped);
}

TEST_F(SphereRun, StrideZeroCopiesSprite0Alone) {
  Open({64, 48, 20, 6});
  sphereEngine.colourStride = 0;
  const intptr_t sprite0 = H(sphereSprites.sprites[0]);
  for (DWORD t = 0; t < 50; t++) {
    std::vector<GdiCall> log = StepAt(kStart + t);
    for (size_t n = 1; n < log.size(); n++) {
      if (log[n].name == "BitBlt") {
        ASSERT_EQ(log[n - 1].args[1], sprite0);
      }
    }
  }
}

TEST_F(SphereRun, WindowWithoutRadiusCopiesSprite0AtItsCentre) {
  // A 1 x 1 window has a radius of 0: every copy comes from sprite 0,
  // centred on the one pixel, whatever the stride.
  Open({1, 1, 20, 3});
  sphereEngine.colourStride = 7;
  for (DWORD t = 0; t < 5; t++) {
    std::vector<GdiCall> log = StepAt(kStart + t);
    for (size_t n = 1; n < log.size(); n++) {
      if (log[n].name != "BitBlt") continue;
      EXPECT_EQ(log[n - 1].args[1], H(sphereSprites.sprites[0]));
      EXPECT_EQ(log[n].args[1], -10);
      EXPECT_EQ(log[n].args[2], -10);
    }
  }
}

TEST_F(SphereRun, NextImageBeginsOnceItsTimeHasPassed) {
  // The sprites are freed and made again; nothing clears the window.
  Open({64, 48, 20, 4, 0, 2});
  EXPECT_EQ(sphereEngine.endTime, kStart + 2000);
  std::vector<GdiCall> log = StepAt(kStart + 2000);
  EXPECT_TRUE(GdiCallsNamed(log, "CreateCompatibleBitmap").empty());

  HBITMAP defaultBitmap = sphereSprites.defaultBitmap;
  log = StepAt(kStart + 2001);
  EXPECT_EQ(GdiCallsNamed(log, "CreateCompatibleBitmap").size(), 10u);
  EXPECT_EQ(sphereEngine.endTime, kStart + 2001 + 2000);
  EXPECT_EQ(sphereSprites.defaultBitmap, defaultBitmap);
  // The old sprites are deleted after the default bitmap is selected back.
  size_t firstNew = 0;
  while (log[firstNew].name != "CreateCompatibleBitmap") firstNew++;
  EXPECT_EQ(log[firstNew - 11].args,
            (std::vector<intptr_t>{H(sphereSprites.memoryDC), H(defaultBitmap)}));
  for (size_t n = firstNew - 10; n < firstNew; n++) EXPECT_EQ(log[n].name, "DeleteObject");
}

TEST_F(SphereRun, RunWithoutSpritePaletteOrAnimatorGoesOnAndEndsClean) {
  // 1: the sprite palette's block; 2: the animator's first block. The
  // copies then go to saverDC itself.
  for (int failing : {1, 2}) {
    SCOPED_TRACE("allocation " + std::to_string(failing));
    sphereEngine = SphereEngine{};
    OpenEffectCanvas(SphereSetup{64, 48, 20, 4}.canvas());
    SubFailAllocation(failing);
    RandomSeed(5);
    EffectAllocate();
    EffectStart();
    SubFailAllocation(0);
    EXPECT_EQ(sphereSprites.spritePalette == nullptr, failing == 1);
    EXPECT_EQ(sphereEngine.animator == nullptr, failing == 2);
    for (DWORD t = 0; t < 10; t++) {
      std::vector<GdiCall> blits = GdiCallsNamed(StepAt(kStart + t), "BitBlt");
      ASSERT_EQ(blits.size(), 4u);
      EXPECT_EQ(blits[0].args[0], H(saverDC));
    }
    EffectEnd();
    CloseEffectCanvas();
  }
}

TEST_F(SphereRun, NextRunCreatesItsAnimatorAgain) {
  Open({64, 48, 20});
  for (DWORD t = 0; t < 5; t++) StepAt(kStart + t);
  End();
  EXPECT_EQ(waveTable, nullptr);
  Open({40, 30, 20});
  EXPECT_NE(sphereEngine.animator, nullptr);
  EXPECT_EQ(sphereEngine.started, 1);
  StepAt(kStart);
}

TEST_F(SphereRun, CopiedSpritesShowTheAnimatedEntriesOfTheirDiscs) {
  // An unclipped copy of sprite 0 and of sprite 9 (Size 100) at the
  // top-left: across the middle row the discs run from index 0 (20 x 9) at
  // the edge inwards. The disc of radius r fills [50 - r, 50 + r) of the
  // middle row and column (the middle row of the platform's ellipse has no
  // inset); the innermost, radius 1, is a 2 x 2 box drawn as the one pixel
  // (49, 49), so the centre shows the disc of radius 2, index 48 (228).
  // The hardware indices are the entries' slots: entry + 10.
  struct Case {
    int colour, first;
  } cases[] = {{0, 0}, {180, 180}};
  Open({120, 110, 100});
  for (const Case& c : cases) {
    SCOPED_TRACE("sprite " + std::to_string(c.colour / 20));
    SphereBlitSprite(50, 50, c.colour, 100);
    for (int x = 0; x < 100; x++) {
      const int disc = std::min({x, 99 - x, 48});
      ASSERT_EQ(SubWindowIndex(saverWindow, x, 50), 10 + c.first + disc) << x;
      ASSERT_EQ(CanvasIndexAt(50, x), c.first + disc) << x;
    }
    EXPECT_EQ(CanvasIndexAt(100, 50), -kFirstAnimatedIndex);  // beyond the copy
  }
}

// Whether the pixel n of the canvas has a neighbour (of the eight) that is
// not black: black pixels that have one are specks on a rim, not areas.
bool BesideAPaintedPixel(const std::vector<int>& indices, int width, size_t n) {
  const int x = static_cast<int>(n) % width, y = static_cast<int>(n) / width;
  const int height = static_cast<int>(indices.size()) / width;
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++) {
      const int nx = x + dx, ny = y + dy;
      if ((dx != 0 || dy != 0) && nx >= 0 && ny >= 0 && nx < width && ny < height &&
          indices[static_cast<size_t>(ny * width + nx)] != -kFirstAnimatedIndex)
        return true;
    }
  return false;
}

TEST_F(SphereRun, NoCopyShowsASpriteCorner) {
  // On a white screen every pixel stays white or shows an animated entry:
  // each copy is clipped to its own circle, so the unpainted corners of the
  // sprites never reach the screen, near the edges neither. The circle is
  // the platform's elliptic region, inscribed a pixel smaller than the box,
  // and a full-size copy's circle passes just outside the sprite's
  // outermost disc at a few pixels of its rim: there a black speck shows,
  // never more.
  struct Case {
    int size, symmetry, type;
  } cases[] = {{40, 6, 0}, {40, 7, 1}, {60, 5, 7}, {100, 2, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.symmetry) + " wedges, type " + std::to_string(c.type));
    sphereEngine = SphereEngine{};
    Open({96, 72, c.size, c.symmetry, c.type});
    PatBlt(saverDC, 0, 0, 96, 72, WHITENESS);
    for (DWORD t = 0; t < 40; t++) StepAt(kStart + t);
    int copied = 0, specks = 0;
    const std::vector<int> indices = CanvasIndices();
    for (size_t n = 0; n < indices.size(); n++) {
      const int index = indices[n];
      if (index == 255 - kFirstAnimatedIndex) continue;
      copied++;
      if (index == -kFirstAnimatedIndex) {
        specks++;
        ASSERT_TRUE(BesideAPaintedPixel(indices, 96, n)) << "a black area at pixel " << n;
        continue;
      }
      ASSERT_GE(index, 0);
      ASSERT_LT(index, 235);
    }
    EXPECT_GT(copied, 0);
    EXPECT_LT(specks * 50, copied) << "specks on rims only";
    End();
  }
}

TEST_F(SphereRun, NewImageGrowsOverTheOldPicture) {
  Open({96, 72, 30, 6, 0, 1});
  for (DWORD t = 0; t < 30; t++) StepAt(kStart + t);
  std::vector<int> before = CanvasIndices();
  StepAt(kStart + 1001);  // copies, then the next image
  std::vector<int> after = CanvasIndices();
  // What was painted stays painted, but for the black specks a copy's rim
  // can show (see NoCopyShowsASpriteCorner).
  for (size_t n = 0; n < before.size(); n++) {
    if (before[n] != -kFirstAnimatedIndex && after[n] == -kFirstAnimatedIndex) {
      ASSERT_TRUE(BesideAPaintedPixel(after, 96, n)) << n;
    }
  }
  EXPECT_EQ(sphereEngine.endTime, kStart + 1001 + 1000);
}

TEST_F(SphereRun, ClippedSecondCopiesOfRandomSizesMatchTheGoldenPicture) {
  // Both builds draw this picture: wedge clips, second copies, random sizes.
  Open({96, 72, 40, 7, 7}, 2024);
  for (DWORD t = 0; t < 25; t++) StepAt(kStart + t);
  EXPECT_TRUE(PictureMatchesGolden(saverWindow, 4006194106u));
}

}  // namespace
