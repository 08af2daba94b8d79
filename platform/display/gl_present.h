// Presentation through an OpenGL context of our own: the surface stays 8-bit
// in an index texture, the hardware palette is a 256 x 1 texture, and a
// small fragment shader maps one through the other. A palette change
// uploads 1 KiB; drawn rows upload only their band.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "surface.h"

struct SDL_Window;

namespace sub {

class GlPresenter {
 public:
  // A context on window (made with SDL_WINDOW_OPENGL); null with a reason
  // when the driver cannot give what the shader needs.
  static std::unique_ptr<GlPresenter> Create(SDL_Window* window, std::string* error);
  ~GlPresenter();
  GlPresenter(const GlPresenter&) = delete;
  GlPresenter& operator=(const GlPresenter&) = delete;

  // The GL_RENDERER string.
  const std::string& renderer() const { return renderer_; }

  // Uploads the rectangles of the surface (all of it when its size or
  // format changed), the palette when xrgbPalette is not null, then draws
  // and swaps. False when GL reported an error.
  bool present(const Surface& surface, const SurfaceRect* rects, size_t count,
               const uint32_t* xrgbPalette);

  struct Gl;  // the entry points, looked up at creation

 private:
  GlPresenter() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  std::unique_ptr<Gl> gl_;
  std::string renderer_;
  unsigned program_[2] = {0, 0};  // indexed, direct (32-bit surfaces)
  unsigned texture_ = 0;
  unsigned palette_ = 0;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  int textureBytes_ = 0;
};

// Whether a GL_RENDERER string names a software rasteriser.
bool GlRendererIsSoftware(const std::string& renderer);

}  // namespace sub
