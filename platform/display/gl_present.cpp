/*
 * Shows a surface in an SDL window through an OpenGL 2.0 context, leaving the palette look-up to
 * the fragment shader. Create makes the context, fetches the entry points, links one program for
 * palette indices and one for direct colour, and sets up state that present relies on later: the
 * surface's texture on unit 0, the palette's on unit 1, unit 0 left active, and the quad as
 * attribute 0. Each present uploads the changed rectangles and, when given, the palette, then
 * draws the whole quad and swaps. A palette change alone therefore needs no pixel of the surface
 * uploaded again.
 */
#include "display/gl_present.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cctype>
#include <type_traits>

namespace sub {

// The few entry points we use, looked up through SDL so that nothing links
// against a GL library: the program runs where there is none.
struct GlPresenter::Gl {
// One list drives both the members and their look-up, so a new entry point needs one line here.
// Names go without their gl prefix, which load puts back: GetString is looked up as "glGetString".
#define SUB_GL_FUNCTIONS(X)                                                                  \
  X(const GLubyte*(APIENTRY*)(GLenum), GetString)                                            \
  X(GLenum(APIENTRY*)(), GetError)                                                           \
  X(void(APIENTRY*)(GLint, GLint, GLsizei, GLsizei), Viewport)                               \
  X(void(APIENTRY*)(GLenum), Disable)                                                        \
  X(void(APIENTRY*)(GLsizei, GLuint*), GenTextures)                                          \
  X(void(APIENTRY*)(GLsizei, const GLuint*), DeleteTextures)                                 \
  X(void(APIENTRY*)(GLenum, GLuint), BindTexture)                                            \
  X(void(APIENTRY*)(GLenum), ActiveTexture)                                                  \
  X(void(APIENTRY*)(GLenum, GLenum, GLint), TexParameteri)                                   \
  X(void(APIENTRY*)(GLenum, GLint), PixelStorei)                                             \
  X(void(APIENTRY*)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,           \
                    const void*),                                                            \
    TexImage2D)                                                                              \
  X(void(APIENTRY*)(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum,           \
                    const void*),                                                            \
    TexSubImage2D)                                                                           \
  X(GLuint(APIENTRY*)(GLenum), CreateShader)                                                 \
  X(void(APIENTRY*)(GLuint), DeleteShader)                                                   \
  X(void(APIENTRY*)(GLuint, GLsizei, const GLchar* const*, const GLint*), ShaderSource)      \
  X(void(APIENTRY*)(GLuint), CompileShader)                                                  \
  X(void(APIENTRY*)(GLuint, GLenum, GLint*), GetShaderiv)                                    \
  X(void(APIENTRY*)(GLuint, GLsizei, GLsizei*, GLchar*), GetShaderInfoLog)                   \
  X(GLuint(APIENTRY*)(), CreateProgram)                                                      \
  X(void(APIENTRY*)(GLuint), DeleteProgram)                                                  \
  X(void(APIENTRY*)(GLuint, GLuint), AttachShader)                                           \
  X(void(APIENTRY*)(GLuint, GLuint, const GLchar*), BindAttribLocation)                      \
  X(void(APIENTRY*)(GLuint), LinkProgram)                                                    \
  X(void(APIENTRY*)(GLuint, GLenum, GLint*), GetProgramiv)                                   \
  X(void(APIENTRY*)(GLuint), UseProgram)                                                     \
  X(GLint(APIENTRY*)(GLuint, const GLchar*), GetUniformLocation)                             \
  X(void(APIENTRY*)(GLint, GLint), Uniform1i)                                                \
  X(void(APIENTRY*)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*),                 \
    VertexAttribPointer)                                                                     \
  X(void(APIENTRY*)(GLuint), EnableVertexAttribArray)                                        \
  X(void(APIENTRY*)(GLenum, GLint, GLsizei), DrawArrays)
// The alias lets a function pointer type stand in front of the name; written out directly, the
// name would have to go inside the type's parentheses.
#define SUB_GL_MEMBER(type, name) std::type_identity_t<type> name = nullptr;
  SUB_GL_FUNCTIONS(SUB_GL_MEMBER)
#undef SUB_GL_MEMBER

  bool load() {
    // Needs a current context. A missing entry point does not stop the loop: the rest are still
    // looked up, and the result stays false.
    bool all = true;
#define SUB_GL_LOAD(type, name)                                             \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));         \
  all = all && name != nullptr;
    SUB_GL_FUNCTIONS(SUB_GL_LOAD)
#undef SUB_GL_LOAD
    return all;
  }
#undef SUB_GL_FUNCTIONS
};

namespace {

// Turns the picture upright: the top left corner (-1, 1) gets uv (0, 0), which is where the
// surface's first row is uploaded, while GL's own y axis points up.
constexpr const char* kVertexShader =
    "#version 110\n"
    "attribute vec2 position;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  uv = vec2(position.x + 1.0, 1.0 - position.y) * 0.5;\n"
    "  gl_Position = vec4(position, 0.0, 1.0);\n"
    "}\n";

// An index k arrives as k / 255; the palette's texel k has its centre at
// (k + 0.5) / 256. Rounding first keeps every index on its own texel.
constexpr const char* kIndexedShader =
    "#version 110\n"
    "uniform sampler2D indices;\n"
    "uniform sampler2D palette;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  float k = floor(texture2D(indices, uv).r * 255.0 + 0.5);\n"
    "  gl_FragColor = vec4(texture2D(palette, vec2((k + 0.5) / 256.0, 0.5)).rgb, 1.0);\n"
    "}\n";

// The sampler keeps the name "indices" although it holds colours here, so that link can set unit 0
// for both programs. Alpha is forced to 1 because the top byte of a pixel is not opacity.
constexpr const char* kDirectShader =
    "#version 110\n"
    "uniform sampler2D indices;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  gl_FragColor = vec4(texture2D(indices, uv).rgb, 1.0);\n"
    "}\n";

// A triangle strip over the whole viewport: bottom left, bottom right, top left, top right. It
// must have static storage, since GL keeps only the pointer and reads the corners at each draw.
constexpr GLfloat kQuad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};

// Returns 0 on failure, with the shader deleted and the driver's log in error. The log buffer
// starts zeroed and its last byte is not offered to the driver, so the text stays terminated.
GLuint compile(GlPresenter::Gl& gl, GLenum kind, const char* source, std::string* error) {
  const GLuint shader = gl.CreateShader(kind);
  gl.ShaderSource(shader, 1, &source, nullptr);
  gl.CompileShader(shader);
  GLint ok = GL_FALSE;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[512] = {};
    gl.GetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    if (error) *error = std::string("shader: ") + log;
    gl.DeleteShader(shader);
    return 0;
  }
  return shader;
}

// Returns 0 on failure, leaving no shader or program behind. On success the new program is also
// the one in use.
GLuint link(GlPresenter::Gl& gl, const char* fragment, std::string* error) {
  const GLuint vs = compile(gl, GL_VERTEX_SHADER, kVertexShader, error);
  if (!vs) return 0;
  const GLuint fs = compile(gl, GL_FRAGMENT_SHADER, fragment, error);
  if (!fs) {
    gl.DeleteShader(vs);
    return 0;
  }
  const GLuint program = gl.CreateProgram();
  gl.AttachShader(program, vs);
  gl.AttachShader(program, fs);
  // Takes effect only at the next link, so it must come before LinkProgram; Create feeds the quad
  // to attribute 0 for both programs.
  gl.BindAttribLocation(program, 0, "position");
  gl.LinkProgram(program);
  // Attached shaders are only marked here; GL frees them together with the program.
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  GLint ok = GL_FALSE;
  gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    if (error) *error = "the shader program does not link";
    gl.DeleteProgram(program);
    return 0;
  }
  // Uniform1i writes to the program in use, so this has to come first.
  gl.UseProgram(program);
  gl.Uniform1i(gl.GetUniformLocation(program, "indices"), 0);
  // The direct shader has no palette, and its location comes back as -1.
  const GLint palette = gl.GetUniformLocation(program, "palette");
  if (palette >= 0) gl.Uniform1i(palette, 1);
  return program;
}

// Acts on the texture bound to the active unit. Blending indices would give unrelated colours:
// halfway between 10 and 200 lies slot 105. The default minifying filter also expects mipmaps, and
// without them the texture would be incomplete.
void nearest(GlPresenter::Gl& gl) {
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

// Looks for known names anywhere in the string, whatever their case; an empty string counts as not
// software.
bool GlRendererIsSoftware(const std::string& renderer) {
  std::string lower = renderer;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (lower.find(name) != std::string::npos) return true;
  return false;
}

// On any failure returns null with the reason in error; the destructor of p then releases whatever
// was made so far. The window is not owned and must outlive the presenter, whose destructor makes
// the context current on it.
std::unique_ptr<GlPresenter> GlPresenter::Create(SDL_Window* window, std::string* error) {
  std::unique_ptr<GlPresenter> p(new GlPresenter);
  p->window_ = window;
  p->context_ = SDL_GL_CreateContext(window);
  if (!p->context_) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  p->gl_ = std::make_unique<Gl>();
  Gl& gl = *p->gl_;
  if (!gl.load()) {
    if (error) *error = "the OpenGL driver lacks OpenGL 2.0";
    return nullptr;
  }
  const GLubyte* name = gl.GetString(GL_RENDERER);
  p->renderer_ = name ? reinterpret_cast<const char*>(name) : "";
  // Frames are paced by the saver's timer, never by the refresh.
  SDL_GL_SetSwapInterval(0);
  p->program_[0] = link(gl, kIndexedShader, error);
  if (!p->program_[0]) return nullptr;
  p->program_[1] = link(gl, kDirectShader, error);
  if (!p->program_[1]) return nullptr;
  gl.Disable(GL_BLEND);
  gl.Disable(GL_DEPTH_TEST);
  gl.GenTextures(1, &p->texture_);
  gl.GenTextures(1, &p->palette_);
  gl.ActiveTexture(GL_TEXTURE1);
  gl.BindTexture(GL_TEXTURE_2D, p->palette_);
  nearest(gl);
  // Storage only: the colours are undefined until a present brings a palette, so the first indexed
  // frame needs one.
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, p->texture_);
  nearest(gl);
  // With the default of 4, rows of index bytes would be taken as padded: a stride of 5 would be
  // read as 8.
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, kQuad);
  gl.EnableVertexAttribArray(0);
  if (gl.GetError() != GL_NO_ERROR) {
    if (error) *error = "OpenGL set-up failed";
    return nullptr;
  }
  return p;
}

GlPresenter::~GlPresenter() {
  if (!context_) return;
  // GL objects can be deleted only with their context current, and DeleteProgram is null if its
  // look-up failed.
  if (gl_ && gl_->DeleteProgram && SDL_GL_MakeCurrent(window_, context_) == 0) {
    for (unsigned program : program_)
      if (program) gl_->DeleteProgram(program);
    if (texture_) gl_->DeleteTextures(1, &texture_);
    if (palette_) gl_->DeleteTextures(1, &palette_);
  }
  SDL_GL_DeleteContext(context_);
}

// Rectangles are half-open and in surface pixels. A null palette keeps the colours uploaded
// before; one passed with a direct-colour surface is ignored.
bool GlPresenter::present(const Surface& surface, const SurfaceRect* rects, size_t count,
                          const uint32_t* xrgbPalette) {
  if (SDL_GL_MakeCurrent(window_, context_) != 0) return false;
  Gl& gl = *gl_;
  const bool indexed = surface.bytesPerPixel == 1;
  const GLenum format = indexed ? GL_LUMINANCE : GL_BGRA;
  SurfaceRect whole;
  // New storage has undefined contents, so the caller's rectangles are replaced by the whole
  // surface. The program is switched only here, which is enough because a change of pixel size
  // always leads into this branch.
  if (textureWidth_ != surface.width || textureHeight_ != surface.height ||
      textureBytes_ != surface.bytesPerPixel) {
    gl.ActiveTexture(GL_TEXTURE0);
    gl.TexImage2D(GL_TEXTURE_2D, 0, indexed ? GL_LUMINANCE : GL_RGBA, surface.width,
                  surface.height, 0, format, GL_UNSIGNED_BYTE, nullptr);
    textureWidth_ = surface.width;
    textureHeight_ = surface.height;
    textureBytes_ = surface.bytesPerPixel;
    gl.UseProgram(program_[indexed ? 0 : 1]);
    whole = SurfaceRect{0, 0, surface.width, surface.height};
    rects = &whole;
    count = 1;
  }
  // Rectangles are read out of the surface's rows.
  gl.PixelStorei(GL_UNPACK_ROW_LENGTH, surface.stride / surface.bytesPerPixel);
  // Clipping matters because GL rejects an upload that reaches outside the texture: left -5 and
  // right 10 become 0 and 10. Rectangles left empty are skipped.
  for (size_t i = 0; i < count; ++i) {
    const int left = std::max(rects[i].left, 0), right = std::min(rects[i].right, surface.width);
    const int top = std::max(rects[i].top, 0), bottom = std::min(rects[i].bottom, surface.height);
    if (left < right && top < bottom)
      gl.TexSubImage2D(GL_TEXTURE_2D, 0, left, top, right - left, bottom - top, format,
                       GL_UNSIGNED_BYTE,
                       surface.row(top) + static_cast<size_t>(left) * surface.bytesPerPixel);
  }
  gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // On a little-endian machine 0x00RRGGBB lies in memory as blue, green, red, zero, which is the
  // order GL_BGRA reads.
  if (xrgbPalette && indexed) {
    gl.ActiveTexture(GL_TEXTURE1);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_BGRA, GL_UNSIGNED_BYTE, xrgbPalette);
    gl.ActiveTexture(GL_TEXTURE0);
  }
  int width = 0, height = 0;
  // Asked for at each frame, so the picture is stretched to the window's current size in pixels.
  // The whole quad is drawn even when count is 0, since the back buffer's contents are undefined
  // after a swap.
  SDL_GL_GetDrawableSize(window_, &width, &height);
  gl.Viewport(0, 0, width, height);
  gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  SDL_GL_SwapWindow(window_);
  // By now the swap has been requested; false reports a GL error, not that nothing was shown.
  return gl.GetError() == GL_NO_ERROR;
}

}  // namespace sub
