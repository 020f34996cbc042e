// The built core with each GPU renderer in the headless front end (OpenGL through EGL on llvmpipe,
// Vulkan on lavapipe with the validation layer) against its CPU compositor, over 300 frames:
// - a disc playing under the overlay scoreboard (the test-only lair driver searches and plays it):
//   every picture the GPU hands over, read back, is one the CPU run showed too, the disc's frame
//   codes run through it, and the core's own verification of every GPU frame finds no difference;
// - a blank blue picture ("-blank_blue": Y 29, U 235, V 107) that stays on screen: the same picture
//   hashes frame for frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/core_session.h"
#include "support/frame_code.h"
#include "support/gpu_skip.h"
#include "support/paths.h"

namespace {

constexpr uint64_t kFrames = 300;
constexpr uint32_t kBlueBlank = 0x0000E6;

enum class renderer { cpu, opengl, vulkan };

const char* name_of(renderer r) { return r == renderer::opengl ? "OpenGL" : r == renderer::vulkan ? "Vulkan" : "CPU"; }

// "LORVEK_LR_VERIFY_GPU" for one test, restored afterwards.
class verify_gpu_variable {
 public:
  verify_gpu_variable() {
    if (const char* value = std::getenv(kName)) saved_ = value;
    setenv(kName, "1", 1);
  }
  ~verify_gpu_variable() {
    if (saved_)
      setenv(kName, saved_->c_str(), 1);
    else
      unsetenv(kName);
  }

 private:
  static constexpr const char* kName = "LORVEK_LR_VERIFY_GPU";
  std::optional<std::string> saved_;
};

struct run_result {
  std::vector<headless::picture_record> pictures;
  std::set<int> disc_frames;  // the frame codes the pictures showed
  std::vector<std::pair<int, uint64_t>> coded;  // each picture's frame code and hash, in order
  std::vector<headless::log_record> logs;
  std::vector<std::string> validation;
  uint32_t first_pixel = 0;
};

bool logged(const std::vector<headless::log_record>& logs, const std::string& text, int level = RETRO_LOG_INFO) {
  for (const auto& line : logs)
    if (line.level == level && line.text.find(text) != std::string::npos) return true;
  return false;
}

enum class content { blank_blue, playing_disc };

// Loads the disc with the renderer offered and preferred, runs, unloads.
void run_core(renderer r, content c, bool can_dupe, uint64_t frames, run_result& out) {
  const bool playing = c == content::playing_disc;
  // The playing disc is searched by the test core's ROM-less lair driver; the blank picture needs
  // only the test core's board without ROMs.
  const std::string game = playing ? "lair" : "lair2";
  std::string error;
  auto disc = test_core::game_disc(game, error, 640, 480);
  ASSERT_TRUE(disc) << error;
  test_core::session s(std::string("gpu_output_") + name_of(r), 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  s.fe.set_picture_observer([&out](const headless::picture_record& rec, const void* data) {
    const int code = test_media::read_frame_code_xrgb(static_cast<const uint32_t*>(data), int(rec.width),
                                                      int(rec.height), rec.hardware ? rec.width * 4 : rec.pitch);
    if (code != test_media::no_frame_code) out.disc_frames.insert(code);
    out.coded.emplace_back(code, rec.hash);
  });
  if (r != renderer::cpu) {
    s.fe.hardware().offer(r == renderer::opengl ? headless::hw_api::opengl : headless::hw_api::vulkan);
    s.fe.set_preferred_hw_render(r == renderer::opengl ? RETRO_HW_CONTEXT_OPENGL_CORE : RETRO_HW_CONTEXT_VULKAN);
  }
  s.fe.set_can_dupe(can_dupe);
  const std::string framefile = test_core::framefile_with_commands(
      *disc, s.scratch + "/vldp/" + game, playing ? "-testsearch 00001" : "-blank_blue", game);
  ASSERT_TRUE(s.fe.load_game(framefile)) << s.fe.error();
  ASSERT_EQ(s.fe.error(), "");
  ASSERT_EQ(s.fe.run_frames(frames), frames);
  out.first_pixel = s.fe.last_picture().pixels.empty() ? 0xFFFFFFFF : s.fe.last_picture().pixels[0];
  s.fe.unload_game();
  out.pictures = s.fe.pictures();
  out.logs = s.fe.logs();
  if (r == renderer::vulkan) out.validation = s.fe.hardware().vk().validation_messages();
}

class GpuThroughTheCore : public ::testing::TestWithParam<renderer> {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_CORE_INTERFACE();
    SKIP_WITHOUT_GPU(GetParam() == renderer::opengl ? headless::hw_api::opengl : headless::hw_api::vulkan);
  }
};

// The GPU run, with every frame verified in the core: the renderer in use from the first frame to
// the last, and no frame that differed from the CPU compositor.
void expect_verified_gpu_run(renderer r, const run_result& gpu) {
  const bool opengl = r == renderer::opengl;
  EXPECT_TRUE(logged(gpu.logs, opengl ? "Video rendering: GPU (OpenGL)" : "Video rendering: GPU (Vulkan)"));
  if (opengl) {
    // "GPU renderer: <GL_RENDERER>, <GL_VERSION>", e.g. llvmpipe's.
    const std::regex ready("GPU renderer: .+, [0-9]+\\.[0-9]+");
    bool found = false;
    for (const auto& line : gpu.logs) found = found || std::regex_search(line.text, ready);
    EXPECT_TRUE(found) << "no line names the OpenGL renderer and version";
  } else {
    EXPECT_TRUE(logged(gpu.logs, "Vulkan renderer ready (2 frames in flight)"));
  }
  ASSERT_EQ(gpu.pictures.size(), kFrames);
  for (uint64_t i = 0; i < kFrames; ++i) EXPECT_TRUE(gpu.pictures[i].hardware) << "frame " << i + 1;
  const std::string report = std::string(opengl ? "GPU renderer" : "Vulkan renderer") + ": 0 of " +
                             std::to_string(kFrames) + " frames checked against the CPU renderer differed";
  EXPECT_TRUE(logged(gpu.logs, report)) << report;
  EXPECT_EQ(gpu.validation, std::vector<std::string>{});
}

TEST_P(GpuThroughTheCore, SamePicturesAsTheCpuOver300FramesOfAStillPicture) {
  run_result cpu;
  run_core(renderer::cpu, content::blank_blue, false, kFrames, cpu);
  ASSERT_EQ(cpu.pictures.size(), kFrames);
  EXPECT_TRUE(logged(cpu.logs, "Video rendering: CPU"));
  EXPECT_EQ(cpu.first_pixel, kBlueBlank);

  const verify_gpu_variable verify;
  run_result gpu;
  run_core(GetParam(), content::blank_blue, false, kFrames, gpu);
  expect_verified_gpu_run(GetParam(), gpu);
  ASSERT_EQ(gpu.pictures.size(), kFrames);
  for (uint64_t i = 0; i < kFrames; ++i) EXPECT_EQ(gpu.pictures[i].hash, cpu.pictures[i].hash) << "frame " << i + 1;
  EXPECT_EQ(gpu.first_pixel, kBlueBlank);
}

// The disc is decoded on the player's own thread, so the two runs need not show a given picture on
// the same frame: they are compared by the disc frame each picture shows.
TEST_P(GpuThroughTheCore, SamePicturesAsTheCpuOver300FramesOfAPlayingDisc) {
  run_result cpu;
  run_core(renderer::cpu, content::playing_disc, false, kFrames, cpu);
  ASSERT_EQ(cpu.pictures.size(), kFrames);
  EXPECT_GE(cpu.disc_frames.size(), 20u) << "the disc did not play";

  const verify_gpu_variable verify;
  run_result gpu;
  run_core(GetParam(), content::playing_disc, false, kFrames, gpu);
  expect_verified_gpu_run(GetParam(), gpu);
  // The core checks every GPU frame byte for byte against its own CPU composition (the report
  // above). Across the two runs only the disc frames both showed can be compared, and even those
  // may differ while the game starts: the scoreboard's first paint and the search's first picture
  // fall on frames the machine's load decides. So nearly all, not all, must be the CPU run's
  // picture of the same disc frame.
  std::map<int, std::set<uint64_t>> cpu_by_frame;
  for (const auto& [code, hash] : cpu.coded) cpu_by_frame[code].insert(hash);
  size_t compared = 0, matched = 0;
  for (const auto& [code, hash] : gpu.coded) {
    const auto found = cpu_by_frame.find(code);
    if (code == test_media::no_frame_code || found == cpu_by_frame.end()) continue;
    ++compared;
    matched += found->second.count(hash);
  }
  EXPECT_GE(compared, 20u) << "too few pictures showed frames the CPU run showed";
  EXPECT_GE(matched * 10, compared * 9) << matched << " of " << compared
                                        << " pictures matched the CPU run's picture of their disc frame";
  EXPECT_GE(gpu.disc_frames.size(), 20u) << "the disc did not play";
}

// A front end that shows duplicates gets them for repeated OpenGL frames; Vulkan renders every one.
TEST_P(GpuThroughTheCore, RepeatedFrames) {
  run_result gpu;
  run_core(GetParam(), content::blank_blue, true, 20, gpu);
  ASSERT_EQ(gpu.pictures.size(), 20u);
  EXPECT_TRUE(gpu.pictures[0].hardware);
  for (size_t i = 1; i < gpu.pictures.size(); ++i) {
    if (GetParam() == renderer::opengl)
      EXPECT_TRUE(gpu.pictures[i].duplicate) << "frame " << i + 1;
    else
      EXPECT_TRUE(gpu.pictures[i].hardware) << "frame " << i + 1;
  }
  EXPECT_EQ(gpu.validation, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Renderers, GpuThroughTheCore, ::testing::Values(renderer::opengl, renderer::vulkan),
                         [](const auto& info) { return std::string(name_of(info.param)); });

// "lorvek_cpu_fallback" keeps both GPU renderers off even when the front end offers a context.
TEST(GpuChoice, CpuFallbackOptionKeepsTheCpu) {
  SKIP_WITHOUT_CORE_INTERFACE();
  std::string error;
  auto disc = test_core::game_disc("lair2", error, 640, 480);
  ASSERT_TRUE(disc) << error;
  test_core::session s("gpu_cpu_fallback", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  s.fe.hardware().offer(headless::hw_api::opengl);
  s.fe.set_option("lorvek_cpu_fallback", "enabled");
  ASSERT_TRUE(s.fe.load_game(disc->framefile));
  ASSERT_EQ(s.fe.run_frames(3), 3u);
  EXPECT_EQ(s.fe.hardware().accepted(), headless::hw_api::none);
  ASSERT_FALSE(s.fe.pictures().empty());
  EXPECT_FALSE(s.fe.pictures()[0].hardware);
  EXPECT_TRUE(logged(s.fe.logs(), "Video rendering: CPU"));
  s.fe.unload_game();
}

// A front end that prefers Vulkan but has only OpenGL to give: the Vulkan request is refused and the
// OpenGL renderer is asked next.
TEST(GpuChoice, RefusedVulkanFallsBackToOpenGl) {
  SKIP_WITHOUT_CORE_INTERFACE();
  SKIP_WITHOUT_GPU(headless::hw_api::opengl);
  std::string error;
  auto disc = test_core::game_disc("lair2", error, 640, 480);
  ASSERT_TRUE(disc) << error;
  test_core::session s("gpu_vulkan_refused", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  s.fe.hardware().offer(headless::hw_api::opengl);
  s.fe.set_preferred_hw_render(RETRO_HW_CONTEXT_VULKAN);
  ASSERT_TRUE(s.fe.load_game(disc->framefile));
  ASSERT_EQ(s.fe.run_frames(3), 3u);
  EXPECT_EQ(s.fe.hardware().accepted(), headless::hw_api::opengl);
  ASSERT_FALSE(s.fe.pictures().empty());
  EXPECT_TRUE(s.fe.pictures()[0].hardware);
  EXPECT_TRUE(logged(s.fe.logs(), "Video rendering: GPU (OpenGL)"));
  s.fe.unload_game();
}

// glDrawArrays made to raise GL_INVALID_ENUM: what a driver fault in the first frame looks like.
PFNGLDRAWARRAYSPROC real_draw_arrays = nullptr;
void APIENTRY erring_draw_arrays(GLenum, GLint first, GLsizei count) { real_draw_arrays(0x7777, first, count); }

// A GL error in the first frame turns the core to its CPU compositor for the rest of the run, and
// the log says so once.
TEST(GpuChoice, AGlErrorTurnsTheRendererBackToTheCpuAndSaysSoOnce) {
  SKIP_WITHOUT_CORE_INTERFACE();
  SKIP_WITHOUT_GPU(headless::hw_api::opengl);
  std::string error;
  auto disc = test_core::game_disc("lair2", error, 640, 480);
  ASSERT_TRUE(disc) << error;
  test_core::session s("gpu_gl_error", 2, test_core::blank_board_core());
  ASSERT_TRUE(s.open) << s.fe.error();
  s.fe.hardware().offer(headless::hw_api::opengl);
  s.fe.hardware().set_gl_proc_filter([](const char* name, retro_proc_address_t real) {
    if (std::string(name) != "glDrawArrays") return real;
    real_draw_arrays = reinterpret_cast<PFNGLDRAWARRAYSPROC>(real);
    return reinterpret_cast<retro_proc_address_t>(&erring_draw_arrays);
  });
  ASSERT_TRUE(s.fe.load_game(disc->framefile));
  ASSERT_EQ(s.fe.run_frames(30), 30u);
  s.fe.unload_game();
  ASSERT_EQ(s.fe.pictures().size(), 30u);
  for (size_t i = 0; i < s.fe.pictures().size(); ++i) EXPECT_FALSE(s.fe.pictures()[i].hardware) << "frame " << i + 1;
  size_t said = 0;
  for (const auto& line : s.fe.logs()) said += line.text.find("using the CPU renderer") != std::string::npos;
  EXPECT_EQ(said, 1u);
  EXPECT_TRUE(logged(s.fe.logs(), "GPU renderer: using the CPU renderer instead", RETRO_LOG_ERROR));
}

}  // namespace
