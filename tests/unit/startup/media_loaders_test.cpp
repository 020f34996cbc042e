/*
 * Exercises the loaders for pictures, sounds and whole files on small files written for each test.
 * The fixture makes a BMP, a PNG and a WAV in a scratch folder, counts calls of the yield hook and
 * captures the log. The tests then look at three results of a load: the object returned, the SDL
 * error text and the lines logged. Loading an image by file name logs its failures, while the
 * other loaders leave only the error text or a null result.
 */
#include "startup/media_loaders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/log_capture.h"
#include "support/paths.h"
#include "support/process.h"

namespace fs = std::filesystem;

namespace {

// Global because the hook is a plain function and cannot reach the fixture; SetUp sets it back to
// 0.
unsigned yields = 0;
void count_yield(uint32_t ms) {
  EXPECT_EQ(ms, 0u);
  ++yields;
}

// A 16-bit stereo 44100 Hz WAV of `frames` silent frames.
void write_wav(const std::string& path, uint32_t frames) {
  // One frame is two channels of two bytes. Ten frames give 40 data bytes, a RIFF size of 36 + 40
  // = 76 and a file of 84 bytes, the numbers the loader test relies on.
  const uint32_t data_bytes = frames * 4;
  std::vector<uint8_t> out;
  // Bytes are written lowest first, as WAV requires, whatever the byte order of the machine.
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { out.push_back(uint8_t(v)); out.push_back(uint8_t(v >> 8)); };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF"); put32(36 + data_bytes); tag("WAVE");
  // A 16-byte PCM format block: format 1, two channels, the sample rate, 176400 bytes a second, 4
  // bytes a frame and 16 bits a sample.
  tag("fmt "); put32(16); put16(1); put16(2); put32(44100); put32(44100 * 4); put16(4); put16(16);
  tag("data"); put32(data_bytes);
  out.resize(out.size() + data_bytes, 0);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
}

// The file's frames as the script engine decodes a picture it has read.
IMG_Animation* animation_of(const char* name) {
  std::ifstream file(name, std::ios::binary);
  // The stream reads directly from this string, so decoding has to be finished before the function
  // returns and the string is destroyed.
  const std::string bytes((std::istreambuf_iterator<char>(file)), {});
  return load_animation_stream(SDL_IOFromConstMem(bytes.data(), bytes.size()));
}

class MediaLoadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test_paths::scratch_dir("media_loaders");
    previous = fs::current_path();
    // Done before the files are written, because their names are relative.
    fs::current_path(dir);
    yields = 0;
    media_loaders_set_yield(count_yield);
    // Width and height differ, so a loader that swapped them would be noticed.
    SDL_Surface* surface = SDL_CreateSurface(4, 3, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(SDL_SaveBMP(surface, "pic.bmp"), 0);
    ASSERT_EQ(IMG_SavePNG(surface, "pic.png"), 0);
    SDL_DestroySurface(surface);
    write_wav("beep.wav", 10);
    log.clear();
  }
  void TearDown() override {
    // The counter must not be called by loads in later tests.
    media_loaders_set_yield(nullptr);
    fs::current_path(previous);
  }
  std::string dir;
  fs::path previous;
  test_log::log_capture log;
};

TEST_F(MediaLoadersTest, ResolveGivesAbsolutePathOfAnOpenableFile) {
  std::string absolute;
  // The result is copied into a string at once, so the next call is free to reuse the buffer it
  // was given.
  EXPECT_EQ(std::string(resolve_load_path("pic.bmp", absolute)), dir + "/pic.bmp");
  const std::string given = dir + "/pic.bmp";
  EXPECT_EQ(std::string(resolve_load_path(given.c_str(), absolute)), given) << "absolute stays unchanged";
  EXPECT_EQ(resolve_load_path("missing.bmp", absolute), nullptr);
  EXPECT_STREQ(SDL_GetError(), "Could not open missing.bmp");
  EXPECT_EQ(resolve_load_path(nullptr, absolute), nullptr);
  EXPECT_STREQ(SDL_GetError(), "Could not open (null)");
  // Four calls, two of them failures, make four yields: the hook runs even when the name is null
  // or the file is missing.
  EXPECT_EQ(yields, 4u) << "every load first offers the frame back";
}

TEST_F(MediaLoadersTest, LoadersReturnWhatTheMediaLibraryMakes) {
  SDL_Surface* image = load_image_file("pic.bmp");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->w, 4);
  SDL_DestroySurface(image);
  SDL_Surface* bmp = load_bmp_file("pic.bmp");
  ASSERT_NE(bmp, nullptr);
  SDL_DestroySurface(bmp);
  SDL_Surface* png = load_png_file("pic.png");
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->h, 3);
  SDL_DestroySurface(png);
  // This loader accepts only PNG data, whereas load_image_file above also took the BMP.
  EXPECT_EQ(load_png_file("pic.bmp"), nullptr) << "a BMP is not a PNG";
  IMG_Animation* animation = animation_of("pic.png");
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->count, 1) << "a still picture is one frame";
  IMG_FreeAnimation(animation);

  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  ASSERT_TRUE(load_wav_file("beep.wav", &spec, &samples, &length));
  EXPECT_EQ(spec.channels, 2);
  EXPECT_EQ(spec.freq, 44100);
  // SDL's value for signed 16-bit little-endian samples.
  EXPECT_EQ(spec.format, 0x8010);
  // Ten frames of 4 bytes: the length covers the samples only, while load_whole_file below returns
  // all 84 bytes, with the 44 of the header.
  EXPECT_EQ(length, 40u);
  SDL_FreeWAV(samples);
  EXPECT_FALSE(load_wav_file("pic.bmp", &spec, &samples, &length));

  size_t size = 0;
  void* whole = load_whole_file("beep.wav", &size);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(size, 84u);
  SDL_free(whole);
  // Two loads above were refused, yet nothing was logged: reporting those is left to the caller.
  EXPECT_TRUE(log.lines().empty());
}

// The picture library's PNG reader would read on past the end of a PNG cut short, from stale bytes
// (for ever, for some files): neither loader hands it such a file.
TEST_F(MediaLoadersTest, APngCutShortReachesNeitherLoader) {
  std::ifstream whole("pic.png", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
  // A PNG ends with a 12-byte IEND chunk (length, type and checksum of 4 bytes each). Dropping 6
  // bytes removes the checksum and half of the type, so the picture data is whole and only the end
  // is missing.
  std::ofstream("cut.png", std::ios::binary) << bytes.substr(0, bytes.size() - 6);
  EXPECT_EQ(load_png_file("cut.png"), nullptr);
  EXPECT_STREQ(SDL_GetError(), "the PNG file is cut short");
  EXPECT_EQ(load_image_file("cut.png"), nullptr);
  // Two refusals but one line: load_png_file sets the SDL error and stays silent, load_image_file
  // also logs.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "Image cut.png: the PNG file is cut short");
}

TEST_F(MediaLoadersTest, MissingFilesFailAndOnlyImagesSaySo) {
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 length = 0;
  size_t size = 0;
  // A null stream, as a failed open would give, is passed through as a null result.
  EXPECT_EQ(load_animation_stream(nullptr), nullptr);
  EXPECT_EQ(load_image_stream(nullptr), nullptr);
  EXPECT_EQ(load_bmp_file("no.bmp"), nullptr);
  EXPECT_EQ(load_png_file("no.png"), nullptr);
  EXPECT_FALSE(load_wav_file("no.wav", &spec, &samples, &length));
  EXPECT_EQ(load_whole_file("no.bin", &size), nullptr);
  EXPECT_EQ(open_io_file("no.bin", "rb"), nullptr);
  EXPECT_TRUE(log.lines().empty());

  EXPECT_EQ(load_image_file("no.png"), nullptr);
  EXPECT_EQ(load_image_file(nullptr), nullptr);
  ASSERT_EQ(log.lines().size(), 2u);
  // A null name is printed as "(null)" and goes through the same path as a missing file.
  const char* want[] = {"Image no.png: Could not open no.png", "Image (null): Could not open (null)"};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(log.lines()[i].text, want[i]);
    EXPECT_EQ(log.lines()[i].level, int(LR_LOG_WARN));
  }
}

TEST_F(MediaLoadersTest, ImageThatDoesNotDecodeLogsTheLibraryText) {
  std::ofstream("junk.png") << "not a picture";
  EXPECT_EQ(load_image_file("junk.png"), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  // The text after the prefix belongs to the picture library and may change, so only the prefix is
  // compared. The next check makes sure that the file was opened and the decoding failed.
  EXPECT_EQ(log.lines()[0].text.rfind("Image junk.png: ", 0), 0u) << log.lines()[0].text;
  EXPECT_NE(log.lines()[0].text, "Image junk.png: Could not open junk.png");
}

TEST_F(MediaLoadersTest, BrokenGifIsRefusedBeforeThePictureLibraryReadsIt) {
  // A 1x1 GIF whose image gives an LZW minimum code size of 0.
  const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x2C, 0, 0, 0, 0,
                         1, 0, 1, 0, 0, 0, 1, 0x01, 0, 0x3B};
  std::ofstream("broken.gif", std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
  EXPECT_EQ(load_image_file("broken.gif"), nullptr);
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].text, "Image broken.gif: a GIF image's LZW minimum code size is not 2 to 8");
  EXPECT_EQ(log.lines()[0].level, int(LR_LOG_WARN));
  // The same file decoded from memory fails for the same reason but adds no line, so the count
  // below is still 1.
  EXPECT_EQ(animation_of("broken.gif"), nullptr);
  EXPECT_STREQ(SDL_GetError(), "a GIF image's LZW minimum code size is not 2 to 8") << "decoding from memory leaves the line to its caller";
  EXPECT_EQ(log.lines().size(), 1u);
}

// The counterpart of the broken file: valid GIFs must pass the check made before decoding. The
// sizes cover a single pixel, an odd width, grey and two-colour pictures and a moving one of 12
// frames. The test needs ffmpeg and fails, rather than skips, where it cannot be run.
TEST_F(MediaLoadersTest, GifsMadeByFfmpegLoad) {
  struct made {
    const char* name;
    const char* source;
    const char* frames;
    int width;
  } gifs[] = {{"one.gif", "testsrc=size=1x1", "1", 1},
              {"grey.gif", "testsrc=size=64x48,format=gray", "1", 64},
              {"mono.gif", "testsrc=size=33x17,format=monob", "1", 33},
              {"moving.gif", "testsrc2=size=100x80:rate=10", "12", 100}};
  for (const made& m : gifs) {
    ASSERT_EQ(test_media::run_process({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                       m.source, "-frames:v", m.frames, "-loop", "0", m.name},
                                      dir + "/ffmpeg.log"), 0) << m.name;
    SDL_Surface* picture = load_image_file(m.name);
    ASSERT_NE(picture, nullptr) << m.name << ": " << SDL_GetError();
    EXPECT_EQ(picture->w, m.width);
    SDL_DestroySurface(picture);
    IMG_Animation* animation = animation_of(m.name);
    ASSERT_NE(animation, nullptr) << m.name;
    // The number of frames asked of ffmpeg must all come back, so "moving.gif" has to give 12.
    EXPECT_EQ(animation->count, std::stoi(m.frames)) << m.name;
    IMG_FreeAnimation(animation);
  }
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(MediaLoadersTest, OpenIoFileByMode) {
  // Opening for writing creates the file and skips the lookup that loads go through, so the yield
  // count stays 0.
  SDL_IOStream* writer = open_io_file("new.bin", "wb");
  ASSERT_NE(writer, nullptr) << "writing needs no existing file";
  SDL_RWclose(writer);
  EXPECT_TRUE(fs::exists(dir + "/new.bin"));
  EXPECT_EQ(yields, 0u) << "writing does not yield";
  EXPECT_EQ(open_io_file(nullptr, "wb"), nullptr);
  // A null name has its own message when writing; loads report "Could not open (null)" instead.
  EXPECT_STREQ(SDL_GetError(), "No file name");
  EXPECT_EQ(open_io_file("absent.bin", "rb"), nullptr);
  EXPECT_STREQ(SDL_GetError(), "Could not open absent.bin");
  // A null mode is accepted and opens the file written above.
  SDL_IOStream* reader = open_io_file("new.bin", nullptr);
  ASSERT_NE(reader, nullptr);
  SDL_RWclose(reader);
}

}  // namespace
