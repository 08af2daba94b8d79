// The Star camera: a perspective projection behind a routine pointer, and
// the vector routines that the star field also uses to spin its stars.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "effects/star/star.h"

StarCamera* StarCreateCamera(HWND window) {
  HGLOBAL handle = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, sizeof(StarCamera));
  StarCamera* camera = (StarCamera*)GlobalLock(handle);
  if (camera == NULL) {
    if (handle != NULL) GlobalFree(handle);
    return NULL;
  }
  camera->blockHandle = handle;

  RECT rect;
  if (window != NULL) {
    GetClientRect(window, &rect);
  } else {
    SetRect(&rect, 0, 0, 320, 200);
  }
  // The eye and the focal distance are still 0 here: the clip box's z range
  // is 0 to 0 until the viewport is set again.
  StarSetViewport(camera, &rect);
  camera->clipMode = 0;
  camera->outsideClip = 0;
  camera->behindEye = 0;
  camera->focalDistance = STAR_FOCAL_DISTANCE;
  camera->project = StarProjectPerspective;
  StarSetVector(&camera->eye, 0.0, 0.0, STAR_EYE_Z);
  StarSetVector(&camera->angles, 0.0, 0.0, 0.0);
  StarSetVector(&camera->spareVector, -100.0, -100.0, -100.0);
  return camera;
}

int32_t StarFreeCamera(StarCamera* camera) {
  if (camera == NULL) return 0;
  HGLOBAL handle = camera->blockHandle;
  GlobalUnlock(handle);
  return GlobalFree(handle) == NULL ? 1 : 0;
}

void StarSetViewport(StarCamera* camera, const RECT* rect) {
  // Only the right and bottom edges: a client rectangle starts at 0, 0.
  camera->viewWidth = rect->right;
  camera->viewHeight = rect->bottom;
  camera->centreX = camera->viewWidth * 0.5;
  camera->centreY = camera->viewHeight * 0.5;
  StarSetVector(&camera->clipMin, -camera->viewWidth, -camera->viewHeight, camera->eye.z);
  StarSetVector(&camera->clipMax, camera->viewWidth, camera->viewHeight, camera->focalDistance);
}

void StarSetEye(StarCamera* camera, double x, double y, double z) {
  StarSetVector(&camera->eye, x, y, z);
}

void StarSetVector(StarVector* vector, double x, double y, double z) {
  vector->x = x;
  vector->y = y;
  vector->z = z;
}

void StarTranslate(StarVector* vector, double dx, double dy, double dz) {
  vector->x += dx;
  vector->y += dy;
  vector->z += dz;
}

// cos(angle) and sin(angle). A spinning field turns every star by its spin
// angle, hundreds of times a step: the values of the last two angles are
// kept, keyed by the angle's bits, so they are exactly those of the
// functions.
static void StarCosSin(double angle, double* c, double* s) {
  struct Entry {
    uint64_t bits;
    double c;
    double s;
  };
  static Entry kept[2];
  static bool filled[2];
  static int next = 0;
  uint64_t bits;
  std::memcpy(&bits, &angle, sizeof bits);
  for (int i = 0; i < 2; i++) {
    if (filled[i] && kept[i].bits == bits) {
      *c = kept[i].c;
      *s = kept[i].s;
      return;
    }
  }
  *c = std::cos(angle);
  *s = std::sin(angle);
  kept[next] = Entry{bits, *c, *s};
  filled[next] = true;
  next = 1 - next;
}

// A positive angle carries the second axis of the pair towards the first.
void StarRotateXY(StarVector* vector, double angle) {
  double c, s;
  StarCosSin(angle, &c, &s);
  const double x = vector->x;
  const double y = vector->y;
  vector->x = x * c + y * s;
  vector->y = y * c - x * s;
}

void StarRotateYZ(StarVector* vector, double angle) {
  double c, s;
  StarCosSin(angle, &c, &s);
  const double y = vector->y;
  const double z = vector->z;
  vector->y = y * c + z * s;
  vector->z = z * c - y * s;
}

void StarRotateZX(StarVector* vector, double angle) {
  double c, s;
  StarCosSin(angle, &c, &s);
  const double z = vector->z;
  const double x = vector->x;
  vector->z = z * c + x * s;
  vector->x = x * c - z * s;
}

void StarOrientVector(StarVector* vector, double angle1, double angle2, double angle3) {
  StarRotateXY(vector, angle3);
  StarRotateYZ(vector, angle1);
  StarRotateZX(vector, angle2);
}

int32_t StarProject(StarCamera* camera, int32_t* screenX, int32_t* screenY,
                    const StarVector* point) {
  return camera->project(camera, screenX, screenY, point);
}

// A screen coordinate: cut toward zero to 64 bits, of which the low 32 are
// kept, so a position beyond the 32-bit range wraps. A value that 64 bits
// cannot hold (or no number at all) converts, as the processor converts it,
// to the integer 0x8000000000000000, whose low 32 bits are 0.
static int32_t StarScreenCoordinate(double value) {
  if (!(std::fabs(value) < 9223372036854775808.0)) return 0;
  return (int32_t)(uint32_t)(uint64_t)(int64_t)value;
}

// Whether the orientation by angles leaves v exactly as it is. With all
// three angles +0, each plane rotation has c = 1 and s = 0 and gives
// a := a*1 + b*0 = a for every coordinate a that is finite and not zero
// (b*0 is a zero then, and adding a zero to a non-zero a changes no bit):
// the camera's angles stay 0 for the whole run, so the orientation of
// every projection is skipped unless a coordinate is 0, infinite or not a
// number.
static bool StarTurnsNothing(const StarVector& angles, const StarVector& v) {
  uint64_t bits[3];
  std::memcpy(bits, &angles, sizeof bits);
  if ((bits[0] | bits[1] | bits[2]) != 0) return false;
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && v.x != 0 &&
         v.y != 0 && v.z != 0;
}

int32_t StarProjectPerspective(StarCamera* camera, int32_t* screenX, int32_t* screenY,
                               const StarVector* point) {
  // The orientation turns the point about the eye.
  StarVector v = *point;
  const StarVector& eye = camera->eye;
  StarTranslate(&v, -eye.x, -eye.y, -eye.z);
  if (!StarTurnsNothing(camera->angles, v))
    StarOrientVector(&v, camera->angles.x, camera->angles.y, camera->angles.z);
  StarTranslate(&v, eye.x, eye.y, eye.z);

  *screenX = 0;
  *screenY = 0;
  camera->outsideClip = 0;
  camera->behindEye = 0;

  if (camera->clipMode != 0) {
    const bool inside = camera->clipMin.x < v.x && v.x < camera->clipMax.x &&
                        camera->clipMin.y < v.y && v.y < camera->clipMax.y &&
                        camera->clipMin.z < v.z && v.z < camera->clipMax.z;
    if (!inside) {
      camera->outsideClip = 1;
      return 1;
    }
  } else if (eye.z >= v.z) {
    // A point at the eye's own depth has no perspective (the division
    // below would be by zero): it is rejected as one behind the eye.
    camera->behindEye = 1;
    return 1;
  }

  const double d = v.z - eye.z;
  *screenX = StarScreenCoordinate(eye.x + (v.x - eye.x) / d * camera->focalDistance +
                                  camera->centreX);
  *screenY = StarScreenCoordinate(camera->centreY -
                                  ((v.y - eye.y) / d * camera->focalDistance + eye.y));
  return 0;
}
