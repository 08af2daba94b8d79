// The Sphere effect's kaleidoscope: sprites, images and the wedge copies.
#include "effects/sphere/sphere.h"

#include <cmath>

#include "shell/saver.h"
#include "shell/settings.h"

SphereSpriteSet sphereSprites;
SphereEngine sphereEngine;

// The device context of the copies and clip regions: the animator's, which
// is saverDC. A run whose animator could not be had draws on saverDC itself.
static HDC SphereScreenDC(void) {
  return sphereEngine.animator != NULL ? sphereEngine.animator->hdc : saverDC;
}

int EffectAllocate(void) {
  sphereSprites.memoryDC = CreateCompatibleDC(NULL);
  sphereSprites.spritePalette = SphereCreatePalette();
  SelectPalette(sphereSprites.memoryDC, sphereSprites.spritePalette, FALSE);
  RealizePalette(sphereSprites.memoryDC);
  return 0;
}

HPALETTE SphereCreatePalette(void) {
  LOGPALETTE* logPalette =
      static_cast<LOGPALETTE*>(LocalAlloc(LMEM_ZEROINIT, SPHERE_LOGPALETTE_BYTES));
  if (logPalette == NULL) return NULL;
  logPalette->palVersion = 0x300;
  logPalette->palNumEntries = SPHERE_INDEX_COUNT;
  // Entry i names the hardware slot of the animated palette's entry i.
  for (int i = 0; i < SPHERE_INDEX_COUNT; i++) {
    PALETTEENTRY& entry = logPalette->palPalEntry[i];
    entry.peRed = static_cast<BYTE>(i + SPHERE_FIRST_HARDWARE_INDEX);
    entry.peGreen = 0;
    entry.peBlue = 0;
    entry.peFlags = PC_EXPLICIT;
  }
  HPALETTE palette = CreatePalette(logPalette);
  LocalFree(logPalette);
  return palette;
}

void SpherePaintSprite(HDC dc, int32_t cx, int32_t cy, int32_t firstColour, int32_t diameter) {
  DeleteObject(SelectObject(dc, GetStockObject(NULL_PEN)));
  int32_t h = diameter >> 1;
  int32_t k = 0;
  // From the outermost disc in, each one palette index further.
  for (int32_t r = h - 1; r >= 0; r--, k++) {
    HBRUSH brush = CreateSolidBrush(PALETTEINDEX((firstColour + k) % SPHERE_INDEX_COUNT));
    SelectObject(dc, brush);
    Ellipse(dc, cx - r, cy - r, cx + r, cy + r);
    // The brush itself is deleted: on a device context that refused it,
    // what WHITE_BRUSH replaces is not this brush.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
  }
}

void SphereBuildSprites(void) {
  int32_t size = sphereEngine.spriteSize;
  for (int k = 0; k < SPHERE_SPRITE_COUNT; k++) {
    sphereSprites.sprites[k] = CreateCompatibleBitmap(saverDC, size + 2, size + 2);
    HGDIOBJ replaced = SelectObject(sphereSprites.memoryDC, sphereSprites.sprites[k]);
    if (k == 0) sphereSprites.defaultBitmap = static_cast<HBITMAP>(replaced);
    // Not cleared first: the circle clip of every copy keeps the corners
    // off the screen.
    SpherePaintSprite(sphereSprites.memoryDC, size >> 1, size >> 1, SPHERE_SPRITE_COLOURS * k,
                      size + 2);
  }
}

void SphereFreeSprites(void) {
  SelectObject(sphereSprites.memoryDC, sphereSprites.defaultBitmap);
  for (HBITMAP& sprite : sphereSprites.sprites) {
    if (sprite != NULL) DeleteObject(sprite);
    sprite = NULL;
  }
}

int SphereNewImage(void) {
  SphereEngine& e = sphereEngine;
  e.spriteSize = static_cast<int16_t>(currentSettings->value1);
  e.symmetry = static_cast<int16_t>(currentSettings->value2);
  e.typeBits = static_cast<int16_t>(currentSettings->value3);
  e.imageDurationSec = static_cast<int16_t>(currentSettings->value4);
  e.colourStride = static_cast<int16_t>(RandomNext() % SPHERE_STRIDE_COUNT);

  if (e.started == 0) e.animator = PaletteCreate(saverDC);
  PaletteAnimator* animator = e.animator;
  VARIANT_INT shifted = static_cast<VARIANT_INT>(saverOptions.shifted);
  if (animator != NULL) {
    animator->durationMs = saverOptions.paletteDurationSec * 1000;
    animator->shifted = shifted;
  }
  PaletteSetMode(animator, static_cast<VARIANT_INT>(saverOptions.paletteMode),
                 animator != NULL ? animator->shifted : shifted);
  PaletteSetRampDecay(animator, SPHERE_RAMP_BASE, SPHERE_RAMP_SPREAD);
  PaletteSetFrequencyRange(animator, SPHERE_FREQUENCY_RANGE);
  // Later images renew the settings of the running palette only.
  if (e.started == 0) PaletteGenerate(animator);

  e.wedgeAngle = SPHERE_FULL_TURN / e.symmetry;
  double halfHeight = currentSettings->height >> 1;
  double halfWidth = currentSettings->width >> 1;
  e.radius = static_cast<float>(std::sqrt(halfHeight * halfHeight + halfWidth * halfWidth));
  e.tickPeriodMs = RandomNext() % SPHERE_TICK_SPAN_MS + SPHERE_TICK_MIN_MS;
  e.endTime = GetTickCount() + static_cast<uint32_t>(e.imageDurationSec * 1000);

  e.wedgeClip = e.typeBits & SPHERE_WEDGE_CLIP;
  e.secondBlit = e.typeBits & SPHERE_SECOND_BLIT;
  e.randomSize = e.typeBits & SPHERE_RANDOM_SIZE;
  // Two wedges are half turns: their triangles would be flat.
  if (e.symmetry < 3) e.wedgeClip = 0;

  e.centreX = static_cast<int16_t>(currentSettings->width >> 1);
  e.centreY = static_cast<int16_t>(currentSettings->height >> 1);
  SphereBuildSprites();
  return 0;
}

int EffectStart(void) {
  ClearScreen();
  SphereNewImage();
  sphereEngine.started = 1;
  return 0;
}

void SphereBlitSprite(int32_t x, int32_t y, int32_t colour, int32_t size) {
  SelectObject(sphereSprites.memoryDC,
               sphereSprites.sprites[(colour / SPHERE_SPRITE_COLOURS) % SPHERE_SPRITE_COUNT]);
  int32_t half = size >> 1;
  // The centre square of the sprite.
  int32_t source = (sphereEngine.spriteSize >> 1) - half;
  BitBlt(SphereScreenDC(), x - half, y - half, size, size, sphereSprites.memoryDC, source, source,
         SRCCOPY);
}

// The point at distance `distance` and angle `angle` from the centre: the
// sine and cosine and their products with the distance in double
// precision, each offset truncated toward zero.
static POINT SpherePointAt(float distance, float angle) {
  const SphereEngine& e = sphereEngine;
  POINT p;
  p.x = e.centreX + static_cast<int32_t>(distance * std::sin(static_cast<double>(angle)));
  p.y = e.centreY + static_cast<int32_t>(distance * std::cos(static_cast<double>(angle)));
  return p;
}

// The clip of a copy with the wedge clip: its circle cut to the wedge.
static HRGN SphereCutToWedge(HRGN wedge, HRGN circle) {
  HRGN clip = CreateRectRgn(0, 0, 1, 1);
  CombineRgn(clip, wedge, circle, RGN_AND);
  return clip;
}

// One copy centred on `at` through `clip`, which is deselected afterwards.
static void SphereCopyThrough(HRGN clip, POINT at, int32_t colour, int32_t size) {
  HDC dc = SphereScreenDC();
  SelectClipRgn(dc, clip);
  SphereBlitSprite(at.x, at.y, colour, size);
  SelectClipRgn(dc, NULL);
}

// The circle of a copy of `size` centred on `at`.
static HRGN SphereCircle(POINT at, int32_t size) {
  int32_t half = size >> 1;
  return CreateEllipticRgn(at.x - half, at.y - half, at.x + half, at.y + half);
}

int EffectStep(void) {
  SphereEngine& e = sphereEngine;
  float phi = RandomNext() * SPHERE_RANDOM_SCALE * e.wedgeAngle;  // angle inside the wedge
  float rho = RandomNext() * SPHERE_RANDOM_SCALE * e.radius;      // distance from the centre
  // A window too small to have a radius puts every copy at the centre in
  // sprite 0 (the share would be 0 / 0).
  float share = e.radius > 0.0f ? rho / e.radius : 0.0f;
  int32_t colour = static_cast<int32_t>(share * SPHERE_INDEX_COUNT) * e.colourStride;
  int32_t size = e.spriteSize;
  if (e.randomSize != 0) size = RandomNext() % e.spriteSize + SPHERE_MIN_RANDOM_SIZE;
  if (size > e.spriteSize) size = e.spriteSize;

  for (int i = 0; i < e.symmetry; i++) {
    PaletteTick(e.animator, static_cast<uint32_t>(e.tickPeriodMs));
    float phiOfWedge = phi;
    POINT at = SpherePointAt(rho, i * e.wedgeAngle + phiOfWedge);
    HRGN circle = SphereCircle(at, size);
    HRGN wedge = NULL;
    HRGN clip = circle;
    if (e.wedgeClip != 0) {
      // The wedge: the centre and its two corners on the circle of `radius`.
      POINT triangle[3] = {{e.centreX, e.centreY},
                           SpherePointAt(e.radius, i * e.wedgeAngle),
                           SpherePointAt(e.radius, (i + 1) * e.wedgeAngle)};
      wedge = CreatePolygonRgn(triangle, 3, WINDING);
      clip = SphereCutToWedge(wedge, circle);
    }
    // The next wedge mirrors this one across their common edge.
    phi = e.wedgeAngle - phi;
    SphereCopyThrough(clip, at, colour, size);
    if (e.wedgeClip != 0) DeleteObject(circle);
    DeleteObject(clip);

    if (e.secondBlit != 0) {
      // The wedge's own mirror image across its centre line.
      PaletteTick(e.animator, static_cast<uint32_t>(e.tickPeriodMs));
      at = SpherePointAt(rho, i * e.wedgeAngle + (e.wedgeAngle - phiOfWedge));
      circle = SphereCircle(at, size);
      clip = e.wedgeClip != 0 ? SphereCutToWedge(wedge, circle) : circle;
      SphereCopyThrough(clip, at, colour, size);
      if (e.wedgeClip != 0) DeleteObject(circle);
      DeleteObject(clip);
    }
    if (e.wedgeClip != 0) DeleteObject(wedge);
  }

  if (GetTickCount() > e.endTime) {  // a plain unsigned comparison
    SphereFreeSprites();
    SphereNewImage();  // over the old picture: no clear
  }
  return 0;
}

int EffectEnd(void) {
  ClearScreen();
  PaletteDestroy(sphereEngine.animator);
  SphereFreeSprites();
  DeleteDC(sphereSprites.memoryDC);
  DeleteObject(sphereSprites.spritePalette);
  ReleaseDC(saverWindow, saverDC);
  sphereEngine.started = 0;
  return 0;
}
