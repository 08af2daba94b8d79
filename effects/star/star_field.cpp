// The star field: the Star effect's hooks, the field's set-up and the move
// of every star and of the eye. Nothing is ever erased: each step draws
// every star as a line from its previous screen position in the next
// palette index, and the palette animation keeps the streaks flowing. With a
// palette duration of 0 each star is a single dot, erased and redrawn at
// every step.
#include <cmath>
#include <cstdlib>

#include "effects/star/star.h"
#include "shell/saver.h"
#include "shell/settings.h"

// The single-precision number nearest to 1/32767: rand() x K runs from 0 to 1.
static const float K = 1.0f / 32767.0f;

#define STAR_LAST_COLOUR 234
#define STAR_BRIGHTNESS_STEP 1.5f
#define STAR_BRIGHTNESS_TOP 233.0f

StarEngine starEngine;
StarRecord starTable[STAR_CAPACITY];

// The star's position as a vector for the camera's routines, and back.
static StarVector StarPosition(const StarRecord& star) {
  return StarVector{star.x, star.y, star.z};
}

static void StarSetPosition(StarRecord& star, const StarVector& v) {
  star.x = v.x;
  star.y = v.y;
  star.z = v.z;
}

static void StarProjectRecord(StarRecord& star, int32_t* rejected) {
  const StarVector v = StarPosition(star);
  const int32_t result = StarProject(starEngine.camera, &star.screenX, &star.screenY, &v);
  if (rejected != NULL) *rejected = result;
}

// With the palette off the animator is never ticked, and its entries would
// keep the black of their creation. The dots expect entry 0 to be the
// background and the entries above it to grow brighter: a grey ramp from
// black at 0 to white at 233 (and 234).
static void StarSetDotPalette(void) {
  PaletteAnimator* animator = starEngine.animator;
  if (animator == NULL) return;
  PALETTEENTRY* entries = animator->logPalette->palPalEntry;
  for (int i = 0; i < PAL_ENTRY_COUNT; i++) {
    const int level = i >= 233 ? 255 : i * 255 / 233;
    entries[i].peRed = (BYTE)level;
    entries[i].peGreen = (BYTE)level;
    entries[i].peBlue = (BYTE)level;
    entries[i].peFlags = PC_RESERVED;
  }
  AnimatePalette(animatedPalette, 0, PAL_ENTRY_COUNT, entries);
}

int StarNewField(void) {
  StarEngine& e = starEngine;
  e.starCount = (int16_t)(currentSettings->value1 * 5);
  e.penWidth = (int16_t)std::abs((int)currentSettings->value2);
  e.speed = (int16_t)std::abs((int)currentSettings->value3);
  e.rotationBits = (int16_t)std::abs((int)currentSettings->value4);

  if (e.animator != NULL) {
    e.animator->durationMs = (int32_t)saverOptions.paletteDurationSec * 1000;
    e.animator->shifted = (VARIANT_INT)saverOptions.shifted;
  }
  e.paletteOff = 0;
  if (saverOptions.paletteDurationSec == 0) {
    e.paletteOff = 1;
    if (e.animator != NULL) e.animator->durationMs = STAR_PALETTE_OFF_DURATION_MS;
  }

  RECT client = {0, 0, 0, 0};
  GetClientRect(saverWindow, &client);
  StarSetViewport(e.camera, &client);
  e.width = client.right;
  e.height = client.bottom;
  e.colour = 0;
  e.halfWidth = e.width >> 1;
  e.halfHeight = e.height >> 1;

  for (int i = e.starCount - 1; i >= 0; i--) {
    StarRecord& star = starTable[i];
    const int r1 = RandomNext();
    float m = (float)r1 * K * (float)(2 * e.width) + 10.0f;
    const int r2 = RandomNext();
    star.x = (r2 % 2 == 0) ? m : -m;
    const int r3 = RandomNext();
    m = (float)r3 * K * (float)(2 * e.height) + 10.0f;
    const int r4 = RandomNext();
    star.y = (r4 % 2 == 0) ? m : -m;
    const int r5 = RandomNext();
    star.z = (double)r5 * (double)K * (double)(4 * e.width) + 50.0;
    star.brightness = 0.0f;
    StarProjectRecord(star, NULL);
  }

  PaletteSetMode(e.animator, (VARIANT_INT)saverOptions.paletteMode,
                 e.animator != NULL ? e.animator->shifted : (VARIANT_INT)saverOptions.shifted);
  PaletteSetRampDecay(e.animator, 0.8f, 0.14f);
  PaletteSetFrequencyRange(e.animator, (int16_t)(RandomNext() % 15 + 8));
  PaletteGenerate(e.animator);
  if (e.paletteOff) StarSetDotPalette();

  // The stars make their first move unseen, with the pen the context holds.
  GdiFlush();
  StarMoveAll();

  e.tickPeriodMs = 0;
  GdiSetBatchLimit(0xFFFFFFFF);
  return 0;
}

void StarMoveEye(void) {
  StarEngine& e = starEngine;
  if (e.rotationBits < STAR_MOVING_EYE) return;
  e.eyeAngles[0] += 0.03;
  e.eyeAngles[1] += 0.02;
  e.eyeAngles[2] += 0.01;
  StarSetEye(e.camera, 200.0 * std::sin(e.eyeAngles[0]), 200.0 * std::sin(e.eyeAngles[1]),
             100.0 * std::sin(e.eyeAngles[2]) - 200.0);
}

void StarMoveAll(void) {
  StarEngine& e = starEngine;
  for (int i = 0; i < e.starCount; i++) {
    StarRecord& star = starTable[i];
    star.z = star.z - e.speed;
    // The previous position, as the low 16 bits taken signed.
    const int16_t px = (int16_t)star.screenX;
    const int16_t py = (int16_t)star.screenY;
    if (e.paletteOff) SetPixelV(saverDC, star.screenX, star.screenY, PALETTEINDEX(0));

    StarVector v = StarPosition(star);
    if (e.rotationBits & STAR_SPIN_XY) StarRotateXY(&v, STAR_SPIN_ANGLE);
    if (e.rotationBits & STAR_SPIN_YZ) StarRotateYZ(&v, STAR_SPIN_ANGLE);
    if (e.rotationBits & STAR_SPIN_ZX) StarRotateZX(&v, STAR_SPIN_ANGLE);
    StarSetPosition(star, v);

    int32_t rejected = 0;
    StarProjectRecord(star, &rejected);
    if (rejected) {
      // Behind the eye: back at a random place ahead of it, drawn from the
      // next step on.
      star.x = (double)RandomNext() * (double)K * (double)(4 * e.width) - (double)(4 * e.halfWidth);
      star.y =
          (double)RandomNext() * (double)K * (double)(4 * e.height) - (double)(4 * e.halfHeight);
      star.z = (double)RandomNext() * (double)K * (double)(4 * e.width);
      star.brightness = 0.0f;
      StarProjectRecord(star, NULL);
    } else if (e.paletteOff) {
      star.brightness = star.brightness + STAR_BRIGHTNESS_STEP;
      if (star.brightness > STAR_BRIGHTNESS_TOP) star.brightness = 0.0f;
      SetPixelV(saverDC, star.screenX, star.screenY,
                PALETTEINDEX((BYTE)(int32_t)star.brightness));
    } else if (0 < px && px < e.width && 0 < py && py < e.height) {
      // Only the previous position is tested; the context clips the rest.
      MoveToEx(saverDC, px, py, NULL);
      LineTo(saverDC, star.screenX, star.screenY);
    }
  }
  GdiFlush();
}

int EffectAllocate(void) {
  starEngine.animator = PaletteCreate(saverDC);
  starEngine.camera = StarCreateCamera(NULL);
  return 0;
}

int EffectStart(void) {
  ClearScreen();
  // Without a camera there is no field to fly through: the window stays
  // black until the run ends.
  if (starEngine.camera == NULL) return 0;
  StarNewField();
  return 0;
}

int EffectStep(void) {
  StarEngine& e = starEngine;
  if (e.camera == NULL) return 0;
  e.colour = (int16_t)(e.colour + 1);
  if (e.colour > STAR_LAST_COLOUR) e.colour = 0;
  if (!e.paletteOff) PaletteTick(e.animator, (uint32_t)e.tickPeriodMs);
  StarMoveEye();
  HPEN pen = CreatePen(PS_SOLID, e.penWidth, PALETTEINDEX(e.colour));
  SelectObject(saverDC, pen);
  StarMoveAll();
  SelectObject(saverDC, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  return 0;
}

// The window is not cleared: the picture stays until the window goes.
int EffectEnd(void) {
  PaletteDestroy(starEngine.animator);
  starEngine.animator = NULL;
  StarFreeCamera(starEngine.camera);
  starEngine.camera = NULL;
  ReleaseDC(saverWindow, saverDC);
  return 0;
}
