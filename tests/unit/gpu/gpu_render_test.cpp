// The GPU renderers on real drivers (llvmpipe, lavapipe) against the CPU compositor: every frame of
// every case read back from what the front end received must equal video::lr_compose_cpu's picture
// pixel for pixel, with the renderer's own verification on and finding nothing either.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "unit/video/frame_fixtures.h"
#include "gpu_session.h"
#include "support/test_disc.h"

namespace {

using gpu_test::gpu_session;
using gpu_test::renderer;
using video_test::picture;
using video_test::rgba_overlay;

// Random planes, every row padded: every Y and chroma value turns up, clamping included.
picture noise_picture(int w, int h, uint32_t seed, int pad = 3) {
  picture p(w, h, 0, 0, 0, pad);
  std::mt19937 rng(seed);
  for (auto* plane : {&p.y, &p.u, &p.v})
    for (uint8_t& b : *plane) b = uint8_t(rng());
  return p;
}

// The generator's own disc picture with its frame code.
picture disc_picture(int w, int h, int frame) {
  picture p(w, h);
  const std::vector<unsigned char> yuv = test_media::test_picture_yuv420(w, h, frame);
  const std::size_t luma = std::size_t(w) * h, chroma = std::size_t(w / 2) * (h / 2);
  std::memcpy(p.y.data(), yuv.data(), luma);
  std::memcpy(p.u.data(), yuv.data() + luma, chroma);
  std::memcpy(p.v.data(), yuv.data() + luma + chroma, chroma);
  return p;
}

enum class alpha_fill { clear, half, opaque, random };

rgba_overlay noise_overlay(int w, int h, uint32_t seed, alpha_fill fill) {
  rgba_overlay ov(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t a = fill == alpha_fill::clear    ? 0
                        : fill == alpha_fill::half   ? 128
                        : fill == alpha_fill::opaque ? 255
                        // Some rows clear, the rest a mix with plenty of 0 and 255.
                        : (y % 7 == 3) ? 0
                                       : uint8_t(std::min<unsigned>(255, rng() % 300));
      ov.set(x, y, uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), a);
    }
  return ov;
}

SDL_Rect whole(const rgba_overlay& ov) { return {0, 0, ov.w, ov.h}; }

// The frame of a new picture under the overlay's `src` rectangle.
lr_frame frame_of(const picture& pic, rgba_overlay& ov, SDL_Rect src) {
  lr_frame f;
  pic.describe(f);
  ov.attach(f, src);
  return f;
}

// A frame that repeats the previous one: nothing new to convert or upload.
lr_frame repeated(lr_frame f) {
  f.changed = false;
  f.repeat = true;
  f.video_new = false;
  f.overlay_changed = false;
  return f;
}

// The frame after one that brought a picture: the same planes, nothing new.
lr_frame same_picture(lr_frame f) {
  f.video_new = false;
  f.overlay_changed = false;
  return f;
}

class GpuRender : public ::testing::TestWithParam<renderer> {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_GPU(gpu_test::api_of(GetParam()));
    session_.emplace(GetParam(), true);
    std::string error;
    ASSERT_TRUE(session_->start(error)) << error;
    ASSERT_TRUE(session_->ready());
  }
  void TearDown() override {
    if (session_) {
      const std::string report = GetParam() == renderer::opengl ? "GPU renderer: " : "Vulkan renderer: ";
      session_->report();
      const std::string expected = report + "0 of " + std::to_string(shown_) + " frames checked against";
      EXPECT_EQ(session_->lines_with(expected).size(), 1u) << expected;
      EXPECT_EQ(session_->logged_count("differ from the CPU renderer"), 0u);
      EXPECT_EQ(session_->validation_messages(), std::vector<std::string>{});
    }
    session_.reset();
  }

  // Renders the frame, then compares what the front end received with the CPU's picture.
  void show(lr_frame f, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(session_->render(f));
    ++shown_;
    headless::xrgb_image gpu;
    ASSERT_TRUE(session_->read(f, gpu));
    const uint32_t* cpu = video::lr_compose_cpu(f);
    ASSERT_NE(cpu, nullptr);
    std::size_t differing = 0, first = 0;
    for (std::size_t i = 0; i < gpu.pixels.size(); ++i)
      if (gpu.pixels[i] != (cpu[i] & 0xFFFFFF) && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << "first at " << first % f.w << "," << first / f.w << ": " << std::hex
                             << gpu.pixels[first] << " instead of " << (cpu[first] & 0xFFFFFF);
  }

  std::optional<gpu_session> session_;
  uint64_t shown_ = 0;
};

TEST_P(GpuRender, OverlayAlphaClearHalfAndOpaque) {
  const picture pic = noise_picture(640, 480, 1);
  const struct {
    alpha_fill fill;
    const char* name;
  } fills[] = {{alpha_fill::clear, "alpha 0"}, {alpha_fill::half, "alpha 128"}, {alpha_fill::opaque, "alpha 255"},
               {alpha_fill::random, "mixed alpha"}};
  for (const auto& fill : fills) {
    rgba_overlay ov = noise_overlay(320, 240, 2, fill.fill);
    lr_frame f = frame_of(pic, ov, whole(ov));
    show(f, fill.name);
  }
}

TEST_P(GpuRender, OverlaySubRectangleStretchedOverThePicture) {
  const picture pic = noise_picture(720, 480, 3);
  rgba_overlay ov = noise_overlay(330, 250, 4, alpha_fill::random);
  for (SDL_Rect src : {SDL_Rect{17, 9, 200, 150}, SDL_Rect{0, 0, 330, 250}, SDL_Rect{329, 249, 1, 1}}) {
    lr_frame f = frame_of(pic, ov, src);
    show(f, "source " + std::to_string(src.x) + "," + std::to_string(src.y) + " " + std::to_string(src.w) + "x" +
                std::to_string(src.h));
  }
}

// A new size first comes without its picture (drawn over black), then with it.
TEST_P(GpuRender, SizeChanges) {
  const picture small = noise_picture(640, 480, 5), wide = noise_picture(720, 480, 6);
  rgba_overlay ov = noise_overlay(320, 240, 7, alpha_fill::random);
  lr_frame f = frame_of(small, ov, whole(ov));
  show(f, "640x480");
  lr_frame no_picture = same_picture(f);
  no_picture.w = 720;
  no_picture.y = no_picture.u = no_picture.v = nullptr;
  show(no_picture, "720x480 before its picture");
  lr_frame g = frame_of(wide, ov, whole(ov));
  g.overlay_changed = false;
  show(g, "720x480");
  lr_frame back = frame_of(small, ov, {40, 30, 240, 180});
  show(back, "640x480 again");
}

// An overlay that goes away leaves its texture behind, unused.
TEST_P(GpuRender, NoOverlay) {
  const picture pic = noise_picture(640, 480, 8);
  rgba_overlay ov = noise_overlay(320, 240, 9, alpha_fill::opaque);
  lr_frame f = frame_of(pic, ov, whole(ov));
  show(f, "with overlay");
  lr_frame bare;
  pic.describe(bare);
  bare.video_new = false;
  show(bare, "without overlay");
  show(repeated(bare), "repeated without overlay");
}

// A remembered picture without planes (no buffer at the moment) is drawn from what was uploaded.
TEST_P(GpuRender, NullPlanesShowTheLastPicture) {
  const picture pic = noise_picture(640, 480, 10);
  rgba_overlay ov = noise_overlay(320, 240, 11, alpha_fill::random);
  lr_frame f = frame_of(pic, ov, whole(ov));
  show(f, "picture");
  show(same_picture(f), "the same picture");
  lr_frame null_planes = same_picture(f);
  null_planes.y = null_planes.u = null_planes.v = nullptr;
  null_planes.overlay_changed = true;
  show(null_planes, "null planes, overlay changed");
  show(repeated(null_planes), "repeated");
}

// Odd sizes: the last column and row reuse the last chroma sample, as on the CPU.
TEST_P(GpuRender, OddSizes) {
  for (auto [w, h] : {std::pair{721, 481}, std::pair{641, 479}, std::pair{3, 3}}) {
    const picture pic = noise_picture(w, h, 12);
    rgba_overlay ov = noise_overlay(w / 2 + 1, h / 2 + 1, 13, alpha_fill::random);
    lr_frame f = frame_of(pic, ov, whole(ov));
    show(f, std::to_string(w) + "x" + std::to_string(h));
  }
}

// Pictures one pixel wide or high have chroma planes without samples: neutral chroma.
TEST_P(GpuRender, OnePixelPictures) {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 7}, std::pair{9, 1}, std::pair{2, 1}}) {
    const picture pic = noise_picture(w, h, 14, 0);
    rgba_overlay ov = noise_overlay(4, 4, 15, alpha_fill::half);
    lr_frame f = frame_of(pic, ov, {1, 1, 2, 2});
    show(f, std::to_string(w) + "x" + std::to_string(h));
  }
}

TEST_P(GpuRender, DiscSizes) {
  int frame = 100;
  for (auto [w, h] : {std::pair{640, 480}, std::pair{720, 480}, std::pair{1920, 1080}}) {
    const picture pic = disc_picture(w, h, ++frame);
    rgba_overlay ov = noise_overlay(320, 240, 16, alpha_fill::random);
    lr_frame f = frame_of(pic, ov, whole(ov));
    show(f, std::to_string(w) + "x" + std::to_string(h));
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, GpuRender, ::testing::Values(renderer::opengl, renderer::vulkan),
                         [](const auto& info) { return std::string(gpu_test::name_of(info.param)); });

}  // namespace
