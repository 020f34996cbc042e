// The GPU renderers' failures, injected between the renderer and a real context by filtering the
// entry points the front end hands out: each ends in the messages given and CPU pictures, and
// nothing of the renderer's is left bound or alive.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "unit/video/frame_fixtures.h"
#include "gpu_session.h"

namespace {

using gpu_test::gpu_session;
using gpu_test::renderer;
using video_test::picture;
using video_test::rgba_overlay;

// Asks the headless context directly instead of going through the host's filter, so a wrapper that
// calls the result does not end up in itself. The cast is unchecked: F has to match the named
// function's signature.
template <typename F>
F gl_real(const char* name) {
  return reinterpret_cast<F>(headless::gl_context::proc(name));
}

// A frame with a random picture and a half-transparent overlay; both stay alive with the frame.
struct scene {
  // The frame is described once, in the constructor, and refers to the buffers of pic and ov from
  // then on. Keep the scene alive until the last render of any frame taken from it.
  picture pic;
  rgba_overlay ov;
  lr_frame frame;
  // The fixed seed gives the same picture in every run. Alpha 128 lets both the overlay and the
  // video below it count in a blended pixel, so an error in either one shows.
  explicit scene(int w = 64, int h = 48, uint32_t seed = 1) : pic(w, h, 0, 0, 0, 1), ov(16, 12) {
    std::mt19937 rng(seed);
    for (auto* plane : {&pic.y, &pic.u, &pic.v})
      for (uint8_t& b : *plane) b = uint8_t(rng());
    for (int y = 0; y < ov.h; ++y)
      for (int x = 0; x < ov.w; ++x) ov.set(x, y, uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 128);
    pic.describe(frame);
    ov.attach(frame, {0, 0, ov.w, ov.h});
  }
  // The next frame: a new picture of the same size, the overlay unchanged.
  lr_frame next() {
    // Modulo 256 this changes every byte, since 4b + 1 is odd and so never a multiple of 256: 10
    // becomes 51, 60 becomes 45. The bytes change in place, so frames taken earlier show the new
    // picture too.
    for (uint8_t& b : pic.y) b = uint8_t(b * 5 + 1);
    lr_frame f = frame;
    // Cleared in the copy alone; the scene's own frame keeps its flag.
    f.overlay_changed = false;
    return f;
  }
};

// True means that the session came up, not that the renderer did: a renderer whose set-up fails
// still starts and then shows it through ready(). The result is returned because ASSERT macros
// need a void function; callers wrap the call in ASSERT_TRUE.
bool start(gpu_session& s) {
  std::string error;
  const bool started = s.start(error);
  EXPECT_TRUE(started) << error;
  return started;
}

// --- OpenGL -------------------------------------------------------------------------------------

// What front ends answer for names they do not know: null, small numbers or -1.
TEST(GlEntryPoints, BadAnswersCountAsMissing) {
  SKIP_WITHOUT_GPU(headless::hw_api::opengl);
  // RTLD_NOLOAD loads nothing and returns a handle just when the library is already in the
  // process. If it were, it would stand in for the missing name and the renderer would become
  // ready.
  ASSERT_EQ(dlopen("libGL.so.1", RTLD_LAZY | RTLD_NOLOAD), nullptr) << "this test needs libGL.so.1 not loaded";
  for (intptr_t answer : {intptr_t(0), intptr_t(1), intptr_t(2), intptr_t(3), intptr_t(-1)}) {
    SCOPED_TRACE(answer);
    gpu_session s(renderer::opengl);
    // The filter has to be in place before start, because the renderer looks up its entry points
    // during set-up. This holds for the filters in the tests below as well.
    s.host().set_gl_proc_filter([answer](const char* name, retro_proc_address_t real) {
      return std::string(name) == "glTexSubImage2D" ? reinterpret_cast<retro_proc_address_t>(answer) : real;
    });
    ASSERT_TRUE(start(s));
    EXPECT_FALSE(s.ready());
    EXPECT_EQ(s.lines_with("GPU renderer: the frontend has no glTexSubImage2D; using the CPU renderer").size(), 1u);
    scene sc;
    EXPECT_FALSE(s.render(sc.frame));
  }
}

// An OpenGL library the front end has loaded stands in for a name its get_proc_address lacks. Run
// in a child process, so that the library stays out of every other test.
TEST(GlEntryPoints, TheLoadedOpenGlLibraryStandsIn) {
  SKIP_WITHOUT_GPU(headless::hw_api::opengl);
  // The threadsafe style runs the test binary anew for the child instead of continuing from a
  // fork, so the child does not inherit what earlier tests loaded or started.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child can report through its exit code alone: 0 needs the library loaded, the renderer
  // ready and both frames drawn. The second frame matters because glTexSubImage2D is used once a
  // texture already has its storage.
  EXPECT_EXIT(
      {
        void* library = dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
        gpu_session s(renderer::opengl);
        s.host().set_gl_proc_filter([](const char* name, retro_proc_address_t real) {
          // The answer 1 counts as a missing entry point, as the test above shows, so the renderer
          // has to turn to the loaded library for this name.
          return std::string(name) == "glTexSubImage2D" ? reinterpret_cast<retro_proc_address_t>(1) : real;
        });
        std::string error;
        scene sc;
        lr_frame second = sc.next();
        const bool drawn = library && s.start(error) && s.ready() && s.render(sc.frame) && s.render(second);
        std::exit(drawn ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// GL entry points are plain function pointers without a user argument, so a wrapper finds the real
// function through a variable at file scope. A test sets it before start.
PFNGLSHADERSOURCEPROC real_shader_source = nullptr;
void APIENTRY broken_shader_source(GLuint shader, GLsizei count, const GLchar* const* strings, const GLint*) {
  // Keeps the renderer's first string and puts text that is not GLSL in place of the rest. The
  // caller's lengths are ignored and null is passed on, so strings[0] has to end in a zero byte.
  const GLchar* broken[2] = {count > 0 ? strings[0] : "", "void main() { this is not a shader }\n"};
  real_shader_source(shader, 2, broken, nullptr);
}

TEST(GlFaults, ShaderCompileFailure) {
  SKIP_WITHOUT_GPU(headless::hw_api::opengl);
  gpu_session s(renderer::opengl);
  real_shader_source = gl_real<PFNGLSHADERSOURCEPROC>("glShaderSource");
  s.host().set_gl_proc_filter([](const char* name, retro_proc_address_t real) {
    return std::string(name) == "glShaderSource" ? reinterpret_cast<retro_proc_address_t>(&broken_shader_source)
                                                 : real;
  });
  ASSERT_TRUE(start(s));
  EXPECT_FALSE(s.ready());
  // Two lines, as set-up goes on to the next shader after the first one fails; the switch to the
  // CPU renderer is still logged once.
  EXPECT_EQ(s.lines_with("GPU renderer: shader does not compile: ").size(), 2u);
  const auto instead = s.lines_with("GPU renderer: using the CPU renderer instead");
  ASSERT_EQ(instead.size(), 1u);
  EXPECT_EQ(instead[0].level, RETRO_LOG_ERROR);
  scene sc;
  EXPECT_FALSE(s.render(sc.frame));
}

PFNGLTEXPARAMETERIPROC real_tex_parameter = nullptr;
PFNGLDELETETEXTURESPROC real_delete_textures = nullptr;
int deleted_textures = 0;
// The real setting is made first, so the texture parameters are right and the error flag is the
// sole difference. GL keeps that flag until glGetError reads it, which lets the renderer find it
// at the end of its set-up.
void APIENTRY erring_tex_parameter(GLenum target, GLenum pname, GLint param) {
  real_tex_parameter(target, pname, param);
  real_tex_parameter(target, 0, param);  // GL_INVALID_ENUM
}
void APIENTRY counting_delete_textures(GLsizei n, const GLuint* textures) {
  // Adds n rather than 1, since one call can delete several textures.
  deleted_textures += n;
  real_delete_textures(n, textures);
}

TEST(GlFaults, SetUpErrorDeletesWhatWasMade) {
  SKIP_WITHOUT_GPU(headless::hw_api::opengl);
  gpu_session s(renderer::opengl);
  real_tex_parameter = gl_real<PFNGLTEXPARAMETERIPROC>("glTexParameteri");
  real_delete_textures = gl_real<PFNGLDELETETEXTURESPROC>("glDeleteTextures");
  // The counter is global and would otherwise carry over when the test is repeated in the same
  // process.
  deleted_textures = 0;
  s.host().set_gl_proc_filter([](const char* name, retro_proc_address_t real) {
    const std::string n = name;
    if (n == "glTexParameteri") return reinterpret_cast<retro_proc_address_t>(&erring_tex_parameter);
    if (n == "glDeleteTextures") return reinterpret_cast<retro_proc_address_t>(&counting_delete_textures);
    return real;
  });
  ASSERT_TRUE(start(s));
  EXPECT_FALSE(s.ready());
  EXPECT_EQ(s.lines_with("GPU renderer: GL error 0x500 while setting up").size(), 1u);
  EXPECT_EQ(s.lines_with("GPU renderer: using the CPU renderer instead").size(), 1u);
  // One texture each for Y, U, V and the overlay. Fewer would mean that the failed set-up leaves
  // some behind in the front end's context.
  EXPECT_EQ(deleted_textures, 4);
  scene sc;
  EXPECT_FALSE(s.render(sc.frame));
}

PFNGLDRAWARRAYSPROC real_draw_arrays = nullptr;
// 0x7777 is no primitive type, so GL draws nothing and raises GL_INVALID_ENUM, the 0x500 in the
// expected message.
void APIENTRY erring_draw_arrays(GLenum, GLint first, GLsizei count) { real_draw_arrays(0x7777, first, count); }

// The front end's context as the renderer must leave it after each frame.
void expect_clean_state(const headless::gl_context& context) {
  auto get = gl_real<PFNGLGETINTEGERVPROC>("glGetIntegerv");
  auto is_enabled = gl_real<PFNGLISENABLEDPROC>("glIsEnabled");
  auto active_texture = gl_real<PFNGLACTIVETEXTUREPROC>("glActiveTexture");
  auto value = [&](GLenum name) {
    // Starts at -1 so that a query which writes nothing is not taken for the 0 that most checks
    // expect.
    GLint v = -1;
    get(name, &v);
    return v;
  };
  EXPECT_EQ(value(GL_CURRENT_PROGRAM), 0);
  EXPECT_EQ(value(GL_VERTEX_ARRAY_BINDING), 0);
  // Has to come before the loop below, which changes the active unit itself.
  EXPECT_EQ(value(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  // Counts down so that the last unit selected is 0. The function thus leaves the active unit as
  // it requires it, and can be called again after the next frame.
  for (int unit = 3; unit >= 0; --unit) {
    active_texture(GL_TEXTURE0 + unit);
    EXPECT_EQ(value(GL_TEXTURE_BINDING_2D), 0) << "unit " << unit;
  }
  // Row length 0 and alignment 4 are GL's defaults. Other values left behind would skew the front
  // end's own texture uploads.
  EXPECT_EQ(value(GL_UNPACK_ROW_LENGTH), 0);
  EXPECT_EQ(value(GL_UNPACK_ALIGNMENT), 4);
  EXPECT_EQ(value(GL_DRAW_FRAMEBUFFER_BINDING), GLint(context.framebuffer()));
  // Dithering is the one capability here that GL has on by default, so the renderer has to turn it
  // off and not merely leave it alone.
  for (GLenum cap : {GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_CULL_FACE, GL_DITHER})
    EXPECT_FALSE(is_enabled(cap)) << std::hex << cap;
  // Read last, so that it also catches an error raised by the queries above.
  EXPECT_EQ(gl_real<PFNGLGETERRORPROC>("glGetError")(), GLenum(GL_NO_ERROR));
}

// Checks two frames because they take different paths: the first defines the textures' storage,
// the second replaces pixels in place and leaves the overlay alone.
TEST(GlState, LeftCleanAfterEachFrame) {
  SKIP_WITHOUT_GPU(headless::hw_api::opengl);
  gpu_session s(renderer::opengl);
  ASSERT_TRUE(start(s));
  scene sc;
  ASSERT_TRUE(s.render(sc.frame));
  expect_clean_state(s.host().gl());
  lr_frame second = sc.next();
  ASSERT_TRUE(s.render(second));
  expect_clean_state(s.host().gl());
}

// A GL error in the first frame: that frame is not reported as drawn, the renderer turns off and
// the frame goes to the CPU compositor; a later context reset brings it back.
TEST(GlFaults, ErrorInTheFirstFrameGoesToTheCpu) {
  SKIP_WITHOUT_GPU(headless::hw_api::opengl);
  gpu_session s(renderer::opengl);
  real_draw_arrays = gl_real<PFNGLDRAWARRAYSPROC>("glDrawArrays");
  s.host().set_gl_proc_filter([](const char* name, retro_proc_address_t real) {
    return std::string(name) == "glDrawArrays" ? reinterpret_cast<retro_proc_address_t>(&erring_draw_arrays) : real;
  });
  ASSERT_TRUE(start(s));
  // Set-up succeeds because it does not draw; the fault first shows when a frame is rendered.
  ASSERT_TRUE(s.ready());
  scene sc;
  EXPECT_FALSE(s.render(sc.frame));
  EXPECT_FALSE(s.ready());
  EXPECT_EQ(s.lines_with("GPU renderer: GL error 0x500 in the first frame").size(), 1u);
  EXPECT_EQ(s.lines_with("GPU renderer: using the CPU renderer instead").size(), 1u);
  // The failed frame has to clean up like a drawn one, and its GL error must have been read, or
  // the glGetError check in here would find it.
  expect_clean_state(s.host().gl());
  lr_frame second = sc.next();
  EXPECT_FALSE(s.render(second));

  // The order matters: the reset looks up the entry points again, so the filter has to be gone by
  // then. Otherwise the new set-up would pick up the erring wrapper once more.
  s.destroy_context();
  s.host().set_gl_proc_filter(nullptr);
  std::string error;
  ASSERT_TRUE(s.reset_context(error)) << error;
  EXPECT_TRUE(s.ready());
  lr_frame third = sc.next();
  EXPECT_TRUE(s.render(third));
}

PFNGLTEXIMAGE2DPROC real_tex_image = nullptr;
PFNGLTEXSUBIMAGE2DPROC real_tex_sub_image = nullptr;
// Calls that define a texture's storage and calls that replace pixels within it. The wrappers
// count and pass everything on, so the pictures stay right.
int defined = 0, replaced = 0;
void APIENTRY counting_tex_image(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                                 GLenum format, GLenum type, const void* pixels) {
  ++defined;
  real_tex_image(target, level, internal, w, h, border, format, type, pixels);
}
void APIENTRY counting_tex_sub_image(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
                                     GLenum format, GLenum type, const void* pixels) {
  ++replaced;
  real_tex_sub_image(target, level, x, y, w, h, format, type, pixels);
}

// Storage is defined when a plane's size changes; otherwise its pixels are replaced in place.
TEST(GlUploads, ReplacedInPlaceWhileTheSizeStays) {
  SKIP_WITHOUT_GPU(headless::hw_api::opengl);
  gpu_session s(renderer::opengl);
  real_tex_image = gl_real<PFNGLTEXIMAGE2DPROC>("glTexImage2D");
  real_tex_sub_image = gl_real<PFNGLTEXSUBIMAGE2DPROC>("glTexSubImage2D");
  defined = replaced = 0;
  s.host().set_gl_proc_filter([](const char* name, retro_proc_address_t real) {
    const std::string n = name;
    if (n == "glTexImage2D") return reinterpret_cast<retro_proc_address_t>(&counting_tex_image);
    if (n == "glTexSubImage2D") return reinterpret_cast<retro_proc_address_t>(&counting_tex_sub_image);
    return real;
  });
  ASSERT_TRUE(start(s));
  scene sc;
  ASSERT_TRUE(s.render(sc.frame));
  // Y, U, V and the overlay each get their storage in the first frame.
  EXPECT_EQ(defined, 4);
  EXPECT_EQ(replaced, 0);
  lr_frame second = sc.next();
  ASSERT_TRUE(s.render(second));
  EXPECT_EQ(defined, 4);
  // Just the three planes: next() clears overlay_changed, so the overlay is not sent again.
  EXPECT_EQ(replaced, 3);
  scene larger(80, 48);
  // A new scene comes with an overlay marked as changed. Clearing the flag keeps the overlay out
  // of the count, so that the three planes alone take defined from 4 to 7.
  larger.frame.overlay_changed = false;
  ASSERT_TRUE(s.render(larger.frame));
  EXPECT_EQ(defined, 7);
  EXPECT_EQ(replaced, 3);
}

// --- verification, both renderers ----------------------------------------------------------------

GLint corrupt_x = 0, corrupt_y = 0;
// Draws the correct picture first and then spoils one pixel, so the comparison has to find exactly
// one difference at a known place.
void APIENTRY corrupting_draw_arrays(GLenum mode, GLint first, GLsizei count) {
  real_draw_arrays(mode, first, count);
  // One magenta pixel at the framebuffer's bottom-left corner: the image's last row.
  auto enable = gl_real<PFNGLENABLEPROC>("glEnable");
  // glClear obeys the scissor rectangle, which limits it to a single pixel here. GL counts rows
  // from the bottom, so y = 0 is row 47 of a picture 48 high. The test is switched off again
  // afterwards to leave the state the renderer expects.
  enable(GL_SCISSOR_TEST);
  gl_real<PFNGLSCISSORPROC>("glScissor")(corrupt_x, corrupt_y, 1, 1);
  gl_real<PFNGLCLEARCOLORPROC>("glClearColor")(1.0f, 0.0f, 1.0f, 1.0f);
  gl_real<PFNGLCLEARPROC>("glClear")(GL_COLOR_BUFFER_BIT);
  gl_real<PFNGLDISABLEPROC>("glDisable")(GL_SCISSOR_TEST);
}

PFN_vkCmdPushConstants real_push_constants = nullptr;
// The video switch off: the picture shows the overlay over black.
void VKAPI_CALL corrupting_push_constants(VkCommandBuffer cmd, VkPipelineLayout layout, VkShaderStageFlags stages,
                                          uint32_t offset, uint32_t size, const void* values) {
  // Holds 32 bytes, while size is passed on as the caller gave it. The renderer's block of
  // constants therefore has to be exactly 32 bytes: change this array together with that block.
  int32_t changed[8];
  std::memcpy(changed, values, sizeof changed);
  // The third value is the video switch. The others go through unchanged, so the overlay keeps its
  // place.
  changed[2] = 0;
  real_push_constants(cmd, layout, stages, offset, size, changed);
}

// Call it before start. The GL function can be fetched up front, but the Vulkan one is known just
// when the renderer asks for it, so that filter stores the real pointer as it passes by.
void corrupt(gpu_session& s) {
  if (s.kind() == renderer::opengl) {
    real_draw_arrays = gl_real<PFNGLDRAWARRAYSPROC>("glDrawArrays");
    s.host().set_gl_proc_filter([](const char* name, retro_proc_address_t real) {
      return std::string(name) == "glDrawArrays" ? reinterpret_cast<retro_proc_address_t>(&corrupting_draw_arrays)
                                                 : real;
    });
  } else {
    s.host().set_vk_proc_filter([](const char* name, PFN_vkVoidFunction real) {
      if (std::string(name) != "vkCmdPushConstants") return real;
      real_push_constants = reinterpret_cast<PFN_vkCmdPushConstants>(real);
      return reinterpret_cast<PFN_vkVoidFunction>(&corrupting_push_constants);
    });
  }
}

class GpuVerification : public ::testing::TestWithParam<renderer> {
 protected:
  // A skip in SetUp keeps the test body from running, so each renderer is skipped on its own when
  // its API is not available.
  void SetUp() override { SKIP_WITHOUT_GPU(gpu_test::api_of(GetParam())); }
  std::string prefix() const { return GetParam() == renderer::opengl ? "GPU renderer: " : "Vulkan renderer: "; }
};

// 25 differing frames: the first 20 are logged, the report counts all of them at error level.
TEST_P(GpuVerification, DifferingFramesAreLoggedTwentyTimesAndCounted) {
  // The second argument turns verification on: after drawing, the renderer's picture is compared
  // with the CPU's.
  gpu_session s(GetParam(), true);
  corrupt(s);
  ASSERT_TRUE(start(s));
  ASSERT_TRUE(s.ready());
  scene sc;
  // A differing frame still counts as drawn: verification reports and does not turn the renderer
  // off. The CPU pixel is fetched before the loop, because next() changes the picture in place.
  // Index 47 * 64 = 3008 is the first pixel of the last row.
  ASSERT_TRUE(s.render(sc.frame));
  // The first frame's CPU picture, at the image's bottom-left pixel.
  const uint32_t cpu = video::lr_compose_cpu(sc.frame)[std::size_t(47) * 64] & 0xFFFFFF;
  // Starts at 1 because the first frame is already drawn: 1 + 24 = 25.
  for (int i = 1; i < 25; ++i) {
    lr_frame f = sc.next();
    ASSERT_TRUE(s.render(f));
  }
  const auto differing = s.lines_with("pixels differ from the CPU renderer");
  ASSERT_EQ(differing.size(), 20u);
  EXPECT_EQ(differing[0].level, RETRO_LOG_ERROR);
  // The GL fault spoils one known pixel, so the whole message can be compared. With the video
  // switched off under Vulkan, the number of differing pixels depends on the random picture, so
  // just the prefix and the first position are checked.
  if (GetParam() == renderer::opengl) {
    char expected[160];
    snprintf(expected, sizeof expected,
             "GPU renderer: 1 pixels differ from the CPU renderer, first at 0,47: ff00ff instead of %06x", cpu);
    EXPECT_EQ(differing[0].text, expected);
  } else {
    EXPECT_NE(differing[0].text.find("Vulkan renderer: "), std::string::npos);
    EXPECT_NE(differing[0].text.find("first at 0,0: "), std::string::npos);
  }
  s.report();
  // The count goes on after the log has stopped at 20, so the report says 25.
  const auto report = s.lines_with(prefix() + "25 of 25 frames checked against the CPU renderer differed");
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0].level, RETRO_LOG_ERROR);
  EXPECT_EQ(s.validation_messages(), std::vector<std::string>{});
}

TEST_P(GpuVerification, CleanFramesAreReportedAtInfoLevel) {
  gpu_session s(GetParam(), true);
  ASSERT_TRUE(start(s));
  scene sc;
  for (int i = 0; i < 3; ++i) {
    // The scene's own frame comes first because it brings the overlay; the ones from next() say
    // that it has not changed.
    lr_frame f = i == 0 ? sc.frame : sc.next();
    ASSERT_TRUE(s.render(f));
  }
  s.report();
  const auto report = s.lines_with(prefix() + "0 of 3 frames checked against the CPU renderer differed");
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0].level, RETRO_LOG_INFO);
}

// No frame compared, or verification off: no report at all.
TEST_P(GpuVerification, NothingToReport) {
  // With verification on, no frame is drawn; with it off, one is. Either way the number of
  // compared frames is 0.
  for (bool verify : {true, false}) {
    gpu_session s(GetParam(), verify);
    ASSERT_TRUE(start(s));
    if (!verify) {
      scene sc;
      ASSERT_TRUE(s.render(sc.frame));
    }
    s.report();
    EXPECT_EQ(s.lines_with("frames checked against the CPU renderer").size(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, GpuVerification, ::testing::Values(renderer::opengl, renderer::vulkan),
                         [](const auto& info) { return std::string(gpu_test::name_of(info.param)); });

// --- Vulkan ---------------------------------------------------------------------------------------

// The context's own messages after the renderer has torn down and the device is gone: leaks show.
void expect_no_validation_messages(gpu_session& s) {
  // The order is needed: the renderer first frees its objects, then the device goes, which is when
  // the validation layer reports objects still alive, and then the messages are read. The session
  // cannot draw afterwards, so this has to be a test's last step.
  s.destroy_context();
  s.host().vk().destroy();
  EXPECT_EQ(s.host().vk().validation_messages(), std::vector<std::string>{});
}

// Submits nothing and gives the code that the log shows as -4.
VkResult VKAPI_CALL lost_device_submit(VkQueue, uint32_t, const VkSubmitInfo*, VkFence) {
  return VK_ERROR_DEVICE_LOST;
}

TEST(VkFaults, FailedSubmitTurnsTheRendererOffUntilTheNextReset) {
  SKIP_WITHOUT_GPU(headless::hw_api::vulkan);
  gpu_session s(renderer::vulkan);
  s.host().set_vk_proc_filter([](const char* name, PFN_vkVoidFunction real) {
    return std::string(name) == "vkQueueSubmit" ? reinterpret_cast<PFN_vkVoidFunction>(&lost_device_submit) : real;
  });
  ASSERT_TRUE(start(s));
  scene sc;
  EXPECT_FALSE(s.render(sc.frame));
  lr_frame second = sc.next();
  // The second frame is refused without another submit, which is why the message below appears
  // once and not twice.
  EXPECT_FALSE(s.render(second));
  EXPECT_FALSE(s.ready());
  EXPECT_EQ(s.lines_with("Vulkan renderer: vkQueueSubmit failed (-4); using the CPU renderer").size(), 1u);

  s.destroy_context();
  // Lifted between the two context calls, since the reset looks up the entry points again.
  s.host().set_vk_proc_filter(nullptr);
  std::string error;
  ASSERT_TRUE(s.reset_context(error)) << error;
  EXPECT_TRUE(s.ready());
  lr_frame third = sc.next();
  EXPECT_TRUE(s.render(third));
  expect_no_validation_messages(s);
}

TEST(VkFaults, SyncIndexBeyondTheSlotsGoesToTheCpuAndIsLoggedOnce) {
  SKIP_WITHOUT_GPU(headless::hw_api::vulkan);
  headless::vk_options options;
  // Sixteen slots have the indices 0 to 15, so 16 is the first one out of range.
  options.forced_sync_index = 16;
  gpu_session s(renderer::vulkan, false, options);
  ASSERT_TRUE(start(s));
  scene sc;
  for (int i = 0; i < 3; ++i) {
    lr_frame f = i == 0 ? sc.frame : sc.next();
    EXPECT_FALSE(s.render(f));
    // No image may reach the front end for a refused frame, or it would show that instead of the
    // CPU picture.
    EXPECT_FALSE(s.host().vk().image_set());
  }
  EXPECT_EQ(
      s.lines_with("Vulkan renderer: frontend sync index 16 is beyond the 16 supported; using the CPU renderer").size(),
      1u);
  // Unlike a failed submit, a bad index does not turn the renderer off: it is refused frame by
  // frame, and the next valid one is drawn without a context reset.
  s.host().vk().set_forced_sync_index(std::nullopt);
  lr_frame f = sc.next();
  EXPECT_TRUE(s.render(f));
  EXPECT_TRUE(s.host().vk().image_set());
  expect_no_validation_messages(s);
}

TEST(VkFaults, InterfaceOfAnotherVersion) {
  SKIP_WITHOUT_GPU(headless::hw_api::vulkan);
  headless::vk_options options;
  // One below the version the renderer is built against, which must be turned down before any
  // function of the interface is used.
  options.interface_version = RETRO_HW_RENDER_INTERFACE_VULKAN_VERSION - 1;
  gpu_session s(renderer::vulkan, false, options);
  ASSERT_TRUE(start(s));
  EXPECT_FALSE(s.ready());
  EXPECT_EQ(s.lines_with("Vulkan renderer: the frontend's Vulkan interface is missing or of another version; using "
                         "the CPU renderer")
                .size(),
            1u);
  scene sc;
  EXPECT_FALSE(s.render(sc.frame));
  expect_no_validation_messages(s);
}

TEST(VkFaults, MissingEntryPoint) {
  SKIP_WITHOUT_GPU(headless::hw_api::vulkan);
  gpu_session s(renderer::vulkan);
  s.host().set_vk_proc_filter([](const char* name, PFN_vkVoidFunction real) {
    return std::string(name) == "vkCmdDispatch" ? nullptr : real;
  });
  ASSERT_TRUE(start(s));
  EXPECT_FALSE(s.ready());
  // The first line names the missing function, the second gives the outcome.
  EXPECT_EQ(s.lines_with("Vulkan renderer: no vkCmdDispatch").size(), 1u);
  EXPECT_EQ(s.lines_with("Vulkan renderer: setup failed; using the CPU renderer").size(), 1u);
  scene sc;
  EXPECT_FALSE(s.render(sc.frame));
  expect_no_validation_messages(s);
}

// Fails without writing a pipeline handle, so the clean-up has to cope with a set-up that stopped
// half way.
VkResult VKAPI_CALL failing_pipelines(VkDevice, VkPipelineCache, uint32_t, const VkComputePipelineCreateInfo*,
                                      const VkAllocationCallbacks*, VkPipeline*) {
  return VK_ERROR_OUT_OF_DEVICE_MEMORY;
}

// What was made before the failing call is destroyed again (the validation layer reports leaks).
TEST(VkFaults, SetUpFailureDestroysWhatWasMade) {
  SKIP_WITHOUT_GPU(headless::hw_api::vulkan);
  gpu_session s(renderer::vulkan);
  s.host().set_vk_proc_filter([](const char* name, PFN_vkVoidFunction real) {
    return std::string(name) == "vkCreateComputePipelines" ? reinterpret_cast<PFN_vkVoidFunction>(&failing_pipelines)
                                                            : real;
  });
  ASSERT_TRUE(start(s));
  EXPECT_FALSE(s.ready());
  EXPECT_EQ(s.lines_with("Vulkan renderer: setup failed; using the CPU renderer").size(), 1u);
  expect_no_validation_messages(s);
}

PFN_vkCmdCopyBufferToImage real_copy = nullptr;
int copies = 0;
void VKAPI_CALL counting_copy(VkCommandBuffer cmd, VkBuffer buffer, VkImage image, VkImageLayout layout,
                              uint32_t count, const VkBufferImageCopy* regions) {
  // Counts calls, not regions: each plane and the overlay is copied by a call of its own.
  ++copies;
  real_copy(cmd, buffer, image, layout, count, regions);
}

// Three frames in flight and one new picture: each slot uploads it once on its own turn; repeated
// frames are rendered again without uploading anything.
TEST(VkSlots, EachSlotUploadsOnItsOwnTurn) {
  SKIP_WITHOUT_GPU(headless::hw_api::vulkan);
  headless::vk_options options;
  // Three images make the sync index go round three slots, so frame 3 is back at the slot of frame
  // 0.
  options.sync_images = 3;
  gpu_session s(renderer::vulkan, false, options);
  copies = 0;
  s.host().set_vk_proc_filter([](const char* name, PFN_vkVoidFunction real) {
    if (std::string(name) != "vkCmdCopyBufferToImage") return real;
    real_copy = reinterpret_cast<PFN_vkCmdCopyBufferToImage>(real);
    return reinterpret_cast<PFN_vkVoidFunction>(&counting_copy);
  });
  ASSERT_TRUE(start(s));
  EXPECT_EQ(s.lines_with("Vulkan renderer ready (3 frames in flight)").size(), 1u);
  scene sc;
  lr_frame f = sc.frame;
  // The first three frames each fill a new slot with 4 copies: 4, 8, 12. From frame 3 on, the
  // slots already hold the picture and the count stays at 12.
  const int expected[] = {4, 8, 12, 12, 12, 12};  // Y, U, V and the overlay per slot
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(s.render(f)) << "frame " << i;
    EXPECT_TRUE(s.host().vk().image_set());
    EXPECT_EQ(copies, expected[i]) << "frame " << i;
    headless::xrgb_image gpu;
    ASSERT_TRUE(s.read(f, gpu));
    // Every frame is compared with the CPU picture, so a slot that skipped its upload and still
    // held nothing or something older would show here.
    const uint32_t* cpu = video::lr_compose_cpu(f);
    for (std::size_t p = 0; p < gpu.pixels.size(); ++p) ASSERT_EQ(gpu.pixels[p], cpu[p] & 0xFFFFFF) << p;
    // These flags describe the next frame. Frames 1 and 2 bring no new video or overlay but still
    // count as changed, and their slots must upload all the same; frames 3 to 5 are plain repeats.
    f.video_new = f.overlay_changed = false;
    f.changed = i < 2;
    f.repeat = !f.changed;
  }
  expect_no_validation_messages(s);
}

}  // namespace
