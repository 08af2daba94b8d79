// The SDL2 backend. Windows are presented on one of two paths:
// framebuffer: SDL's window surface on the plain X11 path (shared memory),
//   the surface converted through the palette on the CPU, and only the
//   drawn rows sent while the palette stays the same;
// gl: an OpenGL context of our own that keeps the surface as an index
//   texture and maps it through a palette texture in a shader.
// Auto takes gl only where OpenGL is hardware-accelerated. A window of
// another program is always drawn on the framebuffer path: no OpenGL
// context of ours ever lives on it.
//
// Its native ids (NativeId) are X11 window ids.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "surface.h"

#include "display/backend.h"
#include "resource.h"

namespace sub {

enum class PresentPath { Auto, Framebuffer, Gl };
struct SdlOptions {
  bool windowed = false;  // top-level pop-ups in a normal window, not full screen
  PresentPath present = PresentPath::Auto;
  const SubIconResource* icon = nullptr;  // the windows' icon; none when null
};
// Counters for tests.
struct SdlStats {
  int presents = 0;
  int lutBuilds = 0;
  int rowsSent = 0;      // rows uploaded or sent by the last presentation
  std::vector<SurfaceRect> rectsSent;  // what the last presentation sent
  int64_t pixelsConverted = 0;  // by the last presentation on the framebuffer
  std::string path;      // "framebuffer" or "gl", for the last window made
  std::string renderer;  // the GL_RENDERER of the gl path; "" on the framebuffer
};
std::unique_ptr<DisplayBackend> DisplayCreateSdl(const SdlOptions& options, std::string* error);
SdlStats SdlStatistics();
// The X11 window that shows a window of ours (Null when there is none), for
// tests that read back what was presented.
NativeId SdlX11Window(HWND window);

}  // namespace sub
