// The OpenGL renderer: the disc picture's planes and the overlay uploaded as textures, one pass
// over the front end's framebuffer converting and blending them (shaders/pixel_program.glsl).
#include "gpu/gl_renderer.h"

#include <initializer_list>

#include "gpu/gl_renderer_internal.h"
#include "video/lr_frame.h"

namespace {

constexpr const char* kName = "GPU renderer";

// Defines the texture's storage when its size changed, else replaces its pixels in place.
void lr_gl_upload_texture(int index, GLint internal_format, GLenum format, int width, int height, int row_length,
                          const void* pixels) {
  const gl_api& gl = gl_renderer.gl;
  gl.BindTexture(GL_TEXTURE_2D, gl_renderer.textures[index]);
  gl.PixelStorei(GL_UNPACK_ROW_LENGTH, row_length);
  if (width == gl_renderer.texture_width[index] && height == gl_renderer.texture_height[index]) {
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, GL_UNSIGNED_BYTE, pixels);
    return;
  }
  gl.TexImage2D(GL_TEXTURE_2D, 0, internal_format, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
  gl_renderer.texture_width[index] = width;
  gl_renderer.texture_height[index] = height;
}

void upload_planes(const lr_frame& frame) {
  const gl_api& gl = gl_renderer.gl;
  if (frame.video_new && frame.y) {
    gl.ActiveTexture(GL_TEXTURE0);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    lr_gl_upload_texture(gl_tex_y, GL_R8, GL_RED, frame.w, frame.h, frame.y_pitch, frame.y);
    // A picture one pixel wide or high has chroma planes without samples; the pass uses neutral
    // chroma for it and reads neither.
    if (frame.w >= 2 && frame.h >= 2) {
      lr_gl_upload_texture(gl_tex_u, GL_R8, GL_RED, frame.w >> 1, frame.h >> 1, frame.u_pitch, frame.u);
      lr_gl_upload_texture(gl_tex_v, GL_R8, GL_RED, frame.w >> 1, frame.h >> 1, frame.v_pitch, frame.v);
    }
  }
  if (frame.overlay_changed && frame.overlay) {
    gl.ActiveTexture(GL_TEXTURE0);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    lr_gl_upload_texture(gl_tex_overlay, GL_RGBA8, GL_RGBA, frame.overlay_w, frame.overlay_h, frame.overlay_pitch / 4,
                         frame.overlay);
  }
  gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

void draw(const lr_frame& frame) {
  const gl_api& gl = gl_renderer.gl;
  gl.BindFramebuffer(GL_FRAMEBUFFER, GLuint(gl_renderer.hw_render.get_current_framebuffer()));
  gl.Viewport(0, 0, frame.w, frame.h);
  for (GLenum capability : {GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_CULL_FACE, GL_DITHER})
    gl.Disable(capability);
  gl.UseProgram(gl_renderer.program);
  gl.Uniform2i(gl_renderer.u_size, frame.w, frame.h);
  // A picture of another size is not shown until one of the new size has been uploaded.
  const bool video = frame.has_video && gl_renderer.texture_width[gl_tex_y] == frame.w &&
                     gl_renderer.texture_height[gl_tex_y] == frame.h;
  gl.Uniform1i(gl_renderer.u_has_video, video ? 1 : 0);
  gl.Uniform1i(gl_renderer.u_has_ov, frame.overlay && gl_renderer.texture_width[gl_tex_overlay] > 0 ? 1 : 0);
  const SDL_Rect& src = frame.overlay_src;
  gl.Uniform4i(gl_renderer.u_lr, src.x, src.y, src.w, src.h);
  for (int unit = 0; unit < gl_texture_count; ++unit) {
    gl.ActiveTexture(GL_TEXTURE0 + unit);
    gl.BindTexture(GL_TEXTURE_2D, gl_renderer.textures[unit]);
  }
  gl.BindVertexArray(gl_renderer.vertex_array);
  gl.DrawArrays(GL_TRIANGLES, 0, 3);
}

// The front end's context is left as it expects it: no program, vertex array or textures of ours
// bound, unit 0 selected.
void unbind() {
  const gl_api& gl = gl_renderer.gl;
  gl.BindVertexArray(0);
  for (int unit = gl_texture_count - 1; unit >= 0; --unit) {
    gl.ActiveTexture(GL_TEXTURE0 + unit);
    gl.BindTexture(GL_TEXTURE_2D, 0);
  }
  gl.UseProgram(0);
}

// True when the first frame after a set-up drew without a GL error. A frame with an error is not
// shown: the renderer is switched off and the frame goes to the CPU compositor.
bool first_frame_clean() {
  if (gl_renderer.first_frame_done) return true;
  gl_renderer.first_frame_done = true;
  const GLenum error = gl_renderer.gl.GetError();
  if (error == GL_NO_ERROR) return true;
  gl_say(RETRO_LOG_ERROR, "GPU renderer: GL error 0x%x %s", unsigned(error), "in the first frame");
  gl_drain_errors();
  return false;
}

void verify(const lr_frame& frame) {
  const gl_api& gl = gl_renderer.gl;
  gl_renderer.readback.resize(std::size_t(frame.w) * std::size_t(frame.h) * 4);
  gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
  gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
  gl.ReadPixels(0, 0, frame.w, frame.h, GL_RGBA, GL_UNSIGNED_BYTE, gl_renderer.readback.data());
  // The framebuffer's rows run bottom up.
  gpu_verification::compare(gl_renderer.verification, kName, gl_renderer.log, frame, gl_renderer.readback.data(), true);
}

void lr_gl_context_reset() {
  gl_renderer.ready = false;
  if (!gl_renderer.hw_render.get_current_framebuffer) {
    gl_say(RETRO_LOG_ERROR, "GPU renderer: the frontend has no %s; using the CPU renderer", "get_current_framebuffer");
    return;
  }
  if (!gl_resolve(gl_renderer.gl, gl_renderer.hw_render.get_proc_address, gl_renderer.log)) return;
  lr_gl_build_program();
}

void lr_gl_context_destroy() {
  if (gl_renderer.ready) lr_gl_delete_objects();
  gl_renderer.ready = false;
}

}  // namespace

bool lr_gl_request_context(retro_environment_t environment, gpu_log_fn log) {
  gl_renderer.ready = false;
  gl_renderer.log = log;
  gpu_verification::start(gl_renderer.verification);
  retro_hw_render_callback& hw = gl_renderer.hw_render;
  hw = {};
  hw.context_type = RETRO_HW_CONTEXT_OPENGL_CORE;
  hw.context_reset = lr_gl_context_reset;
  hw.context_destroy = lr_gl_context_destroy;
  hw.depth = false;
  hw.stencil = false;
  hw.bottom_left_origin = true;
  hw.version_major = 3;
  hw.version_minor = 2;
  hw.cache_context = false;
  hw.debug_context = false;
  return environment && environment(RETRO_ENVIRONMENT_SET_HW_RENDER, &hw);
}

bool lr_gl_render(lr_frame& frame) {
  if (!gl_renderer.ready || frame.w <= 0 || frame.h <= 0) return false;
  if (!gl_renderer.first_frame_done) gl_drain_errors();
  upload_planes(frame);
  draw(frame);
  const bool clean = first_frame_clean();
  if (clean && gl_renderer.verification.enabled) verify(frame);
  unbind();
  if (clean) return true;
  lr_gl_delete_objects();
  gl_renderer.ready = false;
  gl_say(RETRO_LOG_ERROR, "GPU renderer: using the CPU renderer instead");
  return false;
}

void lr_gl_report_verification() { gpu_verification::report(gl_renderer.verification, kName, gl_renderer.log); }

bool lr_gl_ready() { return gl_renderer.ready; }

void gl_renderer_reset() { gl_renderer = gl_renderer_state{}; }
