// The headless front end's OpenGL: a core 3.2 context on Mesa through EGL without a display
// (surfaceless; llvmpipe when there is no GPU) and a 1920x1080 framebuffer object the core draws
// into. Every GL call, the core's and ours, goes through eglGetProcAddress.
#pragma once
#include <GL/glcorearb.h>
#include <libretro.h>

#include <string>

#include "headless/png_file.h"

namespace headless {

class gl_context {
 public:
  static constexpr unsigned kWidth = 1920, kHeight = 1080;

  gl_context() = default;
  ~gl_context();
  gl_context(const gl_context&) = delete;
  gl_context& operator=(const gl_context&) = delete;

  // Creates the context, makes it current on the calling thread and builds the framebuffer.
  bool create(std::string& error);
  void destroy();
  bool exists() const { return context_ != nullptr; }

  unsigned framebuffer() const { return framebuffer_; }
  // The context's entry point of that name (eglGetProcAddress), or null.
  static retro_proc_address_t proc(const char* name);
  // The framebuffer's bottom-left width x height pixels, first image row at the top, as XRGB8888.
  bool read_back(unsigned width, unsigned height, xrgb_image& out) const;

 private:
  void* display_ = nullptr;
  void* context_ = nullptr;
  GLuint framebuffer_ = 0;
  GLuint renderbuffer_ = 0;
};

}  // namespace headless
