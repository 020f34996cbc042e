// The built core with each GPU renderer in the headless front end (OpenGL through EGL on llvmpipe,
// Vulkan on lavapipe with the validation layer): the pictures it hands over, read back, hash the
// same as the CPU compositor's over 300 frames, and its own verification of every GPU frame finds
// no difference. No game driver plays the disc yet, so the content is a disc whose blank picture
// ("-blank_blue": Y 29, U 235, V 107) stays on screen: every pixel goes through the colour
// conversion and the (clear) overlay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/core_session.h"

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
  std::vector<headless::log_record> logs;
  std::vector<std::string> validation;
  uint32_t first_pixel = 0;
};

bool logged(const run_result& run, const std::string& text, int level = RETRO_LOG_INFO) {
  for (const auto& line : run.logs)
    if (line.level == level && line.text.find(text) != std::string::npos) return true;
  return false;
}

// Loads the blue-blank disc with the renderer offered and preferred, runs, unloads.
void run_core(renderer r, bool can_dupe, uint64_t frames, run_result& out) {
  std::string error;
  auto disc = test_core::game_disc("lair", error, 640, 480);
  ASSERT_TRUE(disc) << error;
  test_core::session s(std::string("gpu_output_") + name_of(r));
  ASSERT_TRUE(s.open) << s.fe.error();
  if (r != renderer::cpu) {
    s.fe.hardware().offer(r == renderer::opengl ? headless::hw_api::opengl : headless::hw_api::vulkan);
    s.fe.set_preferred_hw_render(r == renderer::opengl ? RETRO_HW_CONTEXT_OPENGL_CORE : RETRO_HW_CONTEXT_VULKAN);
  }
  s.fe.set_can_dupe(can_dupe);
  const std::string framefile = test_core::framefile_with_commands(*disc, s.scratch + "/vldp/lair", "-blank_blue");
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
  void SetUp() override { SKIP_WITHOUT_CORE_INTERFACE(); }
};

TEST_P(GpuThroughTheCore, SamePicturesAsTheCpuOver300Frames) {
  run_result cpu;
  run_core(renderer::cpu, false, kFrames, cpu);
  ASSERT_EQ(cpu.pictures.size(), kFrames);
  EXPECT_TRUE(logged(cpu, "Video rendering: CPU"));
  EXPECT_EQ(cpu.first_pixel, kBlueBlank);

  const verify_gpu_variable verify;
  run_result gpu;
  run_core(GetParam(), false, kFrames, gpu);
  const bool opengl = GetParam() == renderer::opengl;
  EXPECT_TRUE(logged(gpu, opengl ? "Video rendering: GPU (OpenGL)" : "Video rendering: GPU (Vulkan)"));
  EXPECT_TRUE(logged(gpu, opengl ? "GPU renderer: llvmpipe" : "Vulkan renderer ready (2 frames in flight)"));
  ASSERT_EQ(gpu.pictures.size(), kFrames);
  for (uint64_t i = 0; i < kFrames; ++i) {
    EXPECT_TRUE(gpu.pictures[i].hardware) << "frame " << i + 1;
    EXPECT_EQ(gpu.pictures[i].hash, cpu.pictures[i].hash) << "frame " << i + 1;
  }
  EXPECT_EQ(gpu.first_pixel, kBlueBlank);
  const std::string report = std::string(opengl ? "GPU renderer" : "Vulkan renderer") + ": 0 of " +
                             std::to_string(kFrames) + " frames checked against the CPU renderer differed";
  EXPECT_TRUE(logged(gpu, report)) << report;
  EXPECT_EQ(gpu.validation, std::vector<std::string>{});
}

// A front end that shows duplicates gets them for repeated OpenGL frames; Vulkan renders every one.
TEST_P(GpuThroughTheCore, RepeatedFrames) {
  run_result gpu;
  run_core(GetParam(), true, 20, gpu);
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
  auto disc = test_core::game_disc("lair", error, 640, 480);
  ASSERT_TRUE(disc) << error;
  test_core::session s("gpu_cpu_fallback");
  ASSERT_TRUE(s.open) << s.fe.error();
  s.fe.hardware().offer(headless::hw_api::opengl);
  s.fe.set_option("lorvek_cpu_fallback", "enabled");
  ASSERT_TRUE(s.fe.load_game(disc->framefile));
  ASSERT_EQ(s.fe.run_frames(3), 3u);
  EXPECT_EQ(s.fe.hardware().accepted(), headless::hw_api::none);
  ASSERT_FALSE(s.fe.pictures().empty());
  EXPECT_FALSE(s.fe.pictures()[0].hardware);
  bool cpu = false;
  for (const auto& line : s.fe.logs()) cpu = cpu || line.text.find("Video rendering: CPU") != std::string::npos;
  EXPECT_TRUE(cpu);
  s.fe.unload_game();
}

}  // namespace
