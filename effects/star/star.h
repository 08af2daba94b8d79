// The Star effect: a flight through a three-dimensional star field. A small
// perspective camera turns points of space into pixels; the star field
// moves every star nearer, may spin it, projects it and draws it as a line
// from its previous screen position in the palette index of the step.
#pragma once

#include <cstdint>

#include "effects/effect.h"
#include "palette/palette.h"
#include "winapi.h"

// ---- Camera ----------------------------------------------------------------
// Space: x to the right, y upwards, z away from the viewer. Screen: x to the
// right, y downwards from the viewport's top-left corner. Angles in radians.

// A point, an offset or a set of three angles.
struct StarVector {
  double x;
  double y;
  double z;
};

struct StarCamera;
// A projection: screen x and y out; non-zero when the point is rejected.
typedef int32_t (*StarProjectRoutine)(StarCamera* camera, int32_t* screenX, int32_t* screenY,
                                      const StarVector* point);

struct StarCamera {
  int32_t clipMode;     // 0: reject only points behind the eye; else outside the clip box
  int32_t outsideClip;  // the last projection rejected its point as outside the box
  int32_t behindEye;    // the last projection rejected its point as behind the eye
  double viewWidth;
  double viewHeight;
  double centreX;       // screen position of the line of sight
  double centreY;
  double focalDistance; // eye to picture plane, pixels
  StarVector clipMin;
  StarVector clipMax;
  StarVector eye;
  StarVector angles;    // the camera's orientation
  StarVector spareVector;
  StarProjectRoutine project;
  HGLOBAL blockHandle;  // the camera's own memory block
};

#define STAR_FOCAL_DISTANCE 200.0
#define STAR_EYE_Z (-125.0)

StarCamera* StarCreateCamera(HWND window);
int32_t StarFreeCamera(StarCamera* camera);
void StarSetViewport(StarCamera* camera, const RECT* rect);
void StarSetEye(StarCamera* camera, double x, double y, double z);
void StarSetVector(StarVector* vector, double x, double y, double z);
void StarTranslate(StarVector* vector, double dx, double dy, double dz);
void StarRotateXY(StarVector* vector, double angle);
void StarRotateYZ(StarVector* vector, double angle);
void StarRotateZX(StarVector* vector, double angle);
void StarOrientVector(StarVector* vector, double angle1, double angle2, double angle3);
int32_t StarProject(StarCamera* camera, int32_t* screenX, int32_t* screenY,
                    const StarVector* point);
int32_t StarProjectPerspective(StarCamera* camera, int32_t* screenX, int32_t* screenY,
                               const StarVector* point);

// ---- Star field -------------------------------------------------------------

#define STAR_CAPACITY 500
#define STAR_SPIN_ANGLE 0.02
#define STAR_PALETTE_OFF_DURATION_MS 16777215  // 0xFFFFFF

enum StarRotationBits {
  STAR_SPIN_XY = 1,
  STAR_SPIN_YZ = 2,
  STAR_SPIN_ZX = 4,
  STAR_MOVING_EYE = 8
};

struct StarRecord {
  double x;
  double y;
  double z;  // the star comes nearer as z falls
  int32_t screenX;  // from the star's last projection
  int32_t screenY;
  float brightness;  // palette index of the star's dot with the palette off
};

struct StarEngine {
  int16_t starCount;     // 5 x Stars
  int16_t penWidth;
  int16_t speed;
  int16_t rotationBits;  // StarRotationBits
  int16_t colour;        // palette index of the step's pen, 0..234
  int32_t paletteOff;    // the run's palette duration is 0: dots, no animation
  int32_t tickPeriodMs;
  int32_t width;
  int32_t height;
  int32_t halfWidth;
  int32_t halfHeight;
  double eyeAngles[3];   // phases of the moving eye; never reset
  StarCamera* camera;
  PaletteAnimator* animator;
};

extern StarEngine starEngine;
extern StarRecord starTable[STAR_CAPACITY];

int StarNewField(void);
void StarMoveAll(void);
void StarMoveEye(void);
