/*
 * Sets up an OpenGL context that needs no window or screen, gives it a framebuffer to draw into,
 * and copies finished pictures out as XRGB8888. A call to create comes first and read_back works
 * only after it succeeds; destroy undoes whatever part was built, so failed set-ups use it too. GL
 * calls act on the context current on the calling thread, so all three belong on the thread that
 * called create.
 */
#include "headless/hw_gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <vector>

namespace headless {

namespace {

// Looks the function up anew at each use, so no pointer is kept from one context to the next. F
// must match the named function's real signature, as the cast checks nothing.
template <typename F>
F gl(const char* name) {
  return reinterpret_cast<F>(eglGetProcAddress(name));
}

EGLDisplay surfaceless_display() {
  auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!get_display) return EGL_NO_DISPLAY;
  return get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

gl_context::~gl_context() { destroy(); }

retro_proc_address_t gl_context::proc(const char* name) { return eglGetProcAddress(name); }

bool gl_context::create(std::string& error) {
  destroy();
  EGLDisplay display = surfaceless_display();
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    error = "EGL: no surfaceless display";
    return false;
  }
  // Stored only once initialised, so destroy terminates just a display that was started.
  display_ = display;
  // EGL's default API is OpenGL ES, so desktop OpenGL has to be chosen before the context is
  // created.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    error = "EGL: no desktop OpenGL";
    destroy();
    return false;
  }
  const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                               3,
                               EGL_CONTEXT_MINOR_VERSION,
                               2,
                               EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                               EGL_NONE};
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    error = "EGL: no current OpenGL 3.2 core context";
    // context_ is not set yet, so destroy would not see this context and it must be released here.
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
    destroy();
    return false;
  }
  context_ = context;

  gl<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers")(1, &framebuffer_);
  gl<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers")(1, &renderbuffer_);
  gl<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer")(GL_RENDERBUFFER, renderbuffer_);
  gl<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage")(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
  gl<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_FRAMEBUFFER, framebuffer_);
  gl<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer")(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                                    GL_RENDERBUFFER, renderbuffer_);
  const GLenum status = gl<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus")(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    error = "OpenGL: the framebuffer is incomplete";
    destroy();
    return false;
  }
  return true;
}

// GL objects go first, while the context is still current, then the context, then the display.
// Handles are zeroed at the end, so a second call does nothing.
void gl_context::destroy() {
  if (context_) {
    if (framebuffer_) gl<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers")(1, &framebuffer_);
    if (renderbuffer_) gl<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers")(1, &renderbuffer_);
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  if (display_) eglTerminate(display_);
  framebuffer_ = renderbuffer_ = 0;
  context_ = nullptr;
  display_ = nullptr;
}

// Refuses an empty or oversized picture and leaves out untouched then. The core's read framebuffer
// binding is saved and put back, so its next frame is not disturbed.
bool gl_context::read_back(unsigned width, unsigned height, xrgb_image& out) const {
  if (!context_ || width == 0 || height == 0 || width > kWidth || height > kHeight) return false;
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  GLint bound = 0;
  gl<PFNGLGETINTEGERVPROC>("glGetIntegerv")(GL_READ_FRAMEBUFFER_BINDING, &bound);
  gl<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_READ_FRAMEBUFFER, framebuffer_);
  gl<PFNGLPIXELSTOREIPROC>("glPixelStorei")(GL_PACK_ALIGNMENT, 4);
  gl<PFNGLREADPIXELSPROC>("glReadPixels")(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE,
                                          rgba.data());
  gl<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer")(GL_READ_FRAMEBUFFER, GLuint(bound));
  out.width = width;
  out.height = height;
  out.pixels.resize(size_t(width) * height);
  for (unsigned y = 0; y < height; ++y) {
    // OpenGL's row 0 is the bottom one, so rows are taken in reverse: at height 240, image row 0
    // comes from row 239 and image row 239 from row 0.
    const uint8_t* row = rgba.data() + size_t(height - 1 - y) * width * 4;
    for (unsigned x = 0; x < width; ++x)
      out.pixels[size_t(y) * width + x] = uint32_t(row[4 * x]) << 16 | uint32_t(row[4 * x + 1]) << 8 | row[4 * x + 2];
  }
  return true;
}

}  // namespace headless
