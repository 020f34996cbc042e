// The OpenGL renderer's objects: the program built from the two embedded sources, one vertex array
// (the triangle needs no vertex data) and four textures without storage.
#include <cstring>

#include "gpu/gl_compose_frag.h"
#include "gpu/gl_compose_vert.h"
#include "gpu/gl_renderer_internal.h"
#include "video/lr_frame.h"

namespace {

constexpr int kInfoLogBytes = 1024;
// GetError can keep answering an error when the context is lost, so the drain loop needs an upper
// bound.
constexpr int kErrorReads = 16;
// Indexed by texture unit, so the order must match gl_tex_y to gl_tex_overlay: entry 3, t_ov,
// samples unit 3.
const char* const kSamplerNames[gl_texture_count] = {"t_y", "t_u", "t_v", "t_ov"};

// Links the two shaders; 0 (with the link log reported) when they do not link.
GLuint link_program(GLuint vertex_shader, GLuint fragment_shader) {
  const gl_api& gl = gl_renderer.gl;
  GLuint program = gl.CreateProgram();
  gl.AttachShader(program, vertex_shader);
  gl.AttachShader(program, fragment_shader);
  gl.LinkProgram(program);
  GLint linked = GL_FALSE;
  gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked == GL_FALSE) {
    char text[kInfoLogBytes] = {};
    gl.GetProgramInfoLog(program, kInfoLogBytes, nullptr, text);
    // The buffer starts zeroed and its last byte is set again, so the text ends properly even if
    // the driver writes nothing or fills it.
    text[kInfoLogBytes - 1] = '\0';
    gl_say(RETRO_LOG_ERROR, "GPU renderer: shaders do not link: %s", text);
    gl.DeleteProgram(program);
    program = 0;
  }
  return program;
}

// Compiles both shaders before testing either, so one run logs the errors of both. The result is 0
// when a compile or the link failed.
GLuint make_program() {
  const gl_api& gl = gl_renderer.gl;
  const GLuint vertex_shader = lr_gl_compile_shader(GL_VERTEX_SHADER, gl_compose_vert_source);
  const GLuint fragment_shader = lr_gl_compile_shader(GL_FRAGMENT_SHADER, gl_compose_frag_source);
  GLuint program = 0;
  if (vertex_shader && fragment_shader) program = link_program(vertex_shader, fragment_shader);
  // A linked program keeps its shaders attached, so GL only marks them for deletion here and frees
  // them with the program. A shader whose partner failed to compile is released here too.
  if (vertex_shader) gl.DeleteShader(vertex_shader);
  if (fragment_shader) gl.DeleteShader(fragment_shader);
  return program;
}

void find_uniforms() {
  const gl_api& gl = gl_renderer.gl;
  // Uniform1i writes to the program in use, so it has to be bound first. The sampler units stay
  // stored in the program, and draw only binds the textures to the same units.
  gl.UseProgram(gl_renderer.program);
  for (int unit = 0; unit < gl_texture_count; ++unit)
    gl.Uniform1i(gl.GetUniformLocation(gl_renderer.program, kSamplerNames[unit]), unit);
  // A name that is not active in the linked program gives -1, and GL ignores uniform calls with
  // that location.
  gl_renderer.u_size = gl.GetUniformLocation(gl_renderer.program, "u_size");
  gl_renderer.u_has_video = gl.GetUniformLocation(gl_renderer.program, "u_has_video");
  gl_renderer.u_has_ov = gl.GetUniformLocation(gl_renderer.program, "u_has_ov");
  gl_renderer.u_lr = gl.GetUniformLocation(gl_renderer.program, "u_lr");
  gl.UseProgram(0);
}

// Nearest texels, clamped, one level: each pixel reads exactly the byte it names.
void make_textures() {
  const gl_api& gl = gl_renderer.gl;
  // The core profile refuses to draw without a bound vertex array, even one that has no
  // attributes.
  gl.GenVertexArrays(1, &gl_renderer.vertex_array);
  gl.GenTextures(gl_texture_count, gl_renderer.textures);
  for (GLuint texture : gl_renderer.textures) {
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  }
  gl.BindTexture(GL_TEXTURE_2D, 0);
}

const char* gl_text(GLenum name) {
  const auto* text = reinterpret_cast<const char*>(gl_renderer.gl.GetString(name));
  // GetString answers null on an error, and the log's %s needs a string.
  return text ? text : "?";
}

}  // namespace

// GL keeps an error until it is read, so one left by earlier calls would otherwise be blamed on
// the set-up or the first frame.
void gl_drain_errors() {
  for (int i = 0; i < kErrorReads && gl_renderer.gl.GetError() != GL_NO_ERROR; ++i) {
  }
}

// The caller owns the returned shader and must delete it; 0 means that it did not compile and the
// log has the reason.
GLuint lr_gl_compile_shader(GLenum type, const char* source) {
  const gl_api& gl = gl_renderer.gl;
  // The sources carry no version line: the core context takes GLSL 1.50.
  const char* sources[2] = {"#version 150\n", source};
  GLuint shader = gl.CreateShader(type);
  // GL joins the two strings into one source with the version line first, as GLSL requires. Null
  // lengths mean that both strings end in a zero byte.
  gl.ShaderSource(shader, 2, sources, nullptr);
  gl.CompileShader(shader);
  GLint compiled = GL_FALSE;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_FALSE) return shader;
  char text[kInfoLogBytes] = {};
  gl.GetShaderInfoLog(shader, kInfoLogBytes, nullptr, text);
  text[kInfoLogBytes - 1] = '\0';
  gl_say(RETRO_LOG_ERROR, "GPU renderer: shader does not compile: %s", text);
  gl.DeleteShader(shader);
  return 0;
}

// Needs resolved entry points and a current context. It does not clear ready itself:
// lr_gl_context_reset does so beforehand, so an early return leaves lr_gl_render refusing frames.
void lr_gl_build_program() {
  gl_drain_errors();
  gl_renderer.program = make_program();
  if (!gl_renderer.program) {
    gl_say(RETRO_LOG_ERROR, "GPU renderer: using the CPU renderer instead");
    return;
  }
  find_uniforms();
  make_textures();
  // One read covers the uniform, vertex array and texture calls above, because the queue was
  // drained at the start and GL holds an error until asked.
  const GLenum error = gl_renderer.gl.GetError();
  if (error != GL_NO_ERROR) {
    gl_say(RETRO_LOG_ERROR, "GPU renderer: GL error 0x%x %s", unsigned(error), "while setting up");
    gl_drain_errors();
    lr_gl_delete_objects();
    gl_say(RETRO_LOG_ERROR, "GPU renderer: using the CPU renderer instead");
    return;
  }
  // Every plane is uploaded again into the new textures.
  video::lr_force_full_frame();
  // Makes the next lr_gl_render drain the queue and check its own drawing for errors.
  gl_renderer.first_frame_done = false;
  gl_renderer.ready = true;
  gl_say(RETRO_LOG_INFO, "GPU renderer: %s, %s", gl_text(GL_RENDERER), gl_text(GL_VERSION));
}

void lr_gl_delete_objects() {
  const gl_api& gl = gl_renderer.gl;
  if (gl_renderer.program) gl.DeleteProgram(gl_renderer.program);
  if (gl_renderer.vertex_array) gl.DeleteVertexArrays(1, &gl_renderer.vertex_array);
  // All the names come from one GenTextures call, so the first stands for the whole array.
  if (gl_renderer.textures[0]) gl.DeleteTextures(gl_texture_count, gl_renderer.textures);
  gl_renderer.program = 0;
  gl_renderer.vertex_array = 0;
  std::memset(gl_renderer.textures, 0, sizeof gl_renderer.textures);
  // With the sizes at 0, the next upload defines new storage instead of replacing pixels in
  // storage that is gone.
  std::memset(gl_renderer.texture_width, 0, sizeof gl_renderer.texture_width);
  std::memset(gl_renderer.texture_height, 0, sizeof gl_renderer.texture_height);
}
