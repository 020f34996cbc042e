// The OpenGL renderer's state and the steps its frame and reset calls share.
#pragma once
#include <libretro.h>

#include <cstdarg>
#include <cstdint>
#include <vector>

#include "gpu/gl_api.h"
#include "gpu/gpu_verification.h"
#include "gpu/lr_gpu.h"

// Texture units: the three planes of the disc picture and the overlay.
enum : int { gl_tex_y = 0, gl_tex_u = 1, gl_tex_v = 2, gl_tex_overlay = 3, gl_texture_count = 4 };

struct gl_renderer_state {
  retro_hw_render_callback hw_render{};
  gpu_log_fn log = nullptr;
  bool ready = false;             // program, vertex array and textures exist
  bool first_frame_done = false;  // the first frame after a set-up checks for GL errors
  gl_api gl;
  GLuint program = 0;
  GLuint vertex_array = 0;
  GLuint textures[gl_texture_count] = {};
  GLint u_size = -1, u_has_video = -1, u_has_ov = -1, u_lr = -1;
  // The size each texture's storage was defined with; 0 = none.
  int texture_width[gl_texture_count] = {};
  int texture_height[gl_texture_count] = {};
  std::vector<uint8_t> readback;
  lr_gpu_verification verification;
};

extern gl_renderer_state gl_renderer;

// Logs through the front end's function given with the request; nothing when there is none.
template <typename... Args>
void gl_say(unsigned level, const char* format, Args... args) {
  if (gl_renderer.log) gl_renderer.log(level, format, args...);
}

// Empties GL's error queue (at most 16 reads).
void gl_drain_errors();
// Compiles both shaders, links the program, creates the vertex array and the textures; ready on
// success, everything deleted and a message logged on failure.
void lr_gl_build_program();
GLuint lr_gl_compile_shader(GLenum type, const char* source);
void lr_gl_delete_objects();
