/*
 * Sets up the process that the targets run in, then serves each input with files on disk, a cap on
 * media allocations and a filter for MPEG-2 streams. prepare() has to run first, because it stores
 * the folder name that write_file() and scratch() build on. A folder, file or allocation hook that
 * cannot be set up aborts the process, while an input to pass over is only reported by a false
 * return.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "frontend/callbacks.h"
#include "platform/sdl3.h"
#include "sound/sound.h"
#include "ground/log.h"

namespace fuzz {
namespace {

std::string scratch_folder;

// The lines are formatted all the way to the front end's callback, as in the core, then dropped.
void RETRO_CALLCONV swallow_line(retro_log_level, const char*, ...) {}

constexpr size_t media_allocation_limit = 16u << 20;
void* capped_malloc(size_t size) { return size > media_allocation_limit ? nullptr : std::malloc(size); }
void* capped_calloc(size_t count, size_t size) {
  // Dividing the limit avoids a product that could wrap: with count 3 the largest size let through
  // is 5592405. A zero count skips the division.
  return count != 0 && size > media_allocation_limit / count ? nullptr : std::calloc(count, size);
}
// A refusal leaves the old block allocated and still the caller's, as a failing realloc does.
void* capped_realloc(void* p, size_t size) { return size > media_allocation_limit ? nullptr : std::realloc(p, size); }

// The scratch folder goes with the process.
void remove_scratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch_folder, ignored);
}

}  // namespace

void prepare() {
  if (!scratch_folder.empty()) return;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/lorvek-fuzz-XXXXXX";
  // mkdtemp writes the unique name over the X's in place, so pattern holds the real folder
  // afterwards.
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  scratch_folder = pattern;
  std::atexit(remove_scratch);
  logger_create(plog::verbose);
  log_set_main_thread();
  lr_install_log_interface(swallow_line);
  sound::init();
}

const std::string& scratch() { return scratch_folder; }

void cap_media_allocations() {
  // Blocks the library allocated before are freed with free(), which they came from too.
  static const bool capped = SDL_SetMemoryFunctions(capped_malloc, capped_calloc, capped_realloc, std::free) == 0;
  if (!capped) std::abort();
}

std::string write_file(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = scratch_folder + "/" + name;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::perror(path.c_str());
    std::abort();
  }
  if (size != 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  return path;
}

void drop_log_lines() { lr_log_flush(); }

namespace {
bool declares_large_pictures(const uint8_t* video, size_t size) {
  // Seven bytes from i must exist, since the height ends at i + 6; shorter input passes.
  for (size_t i = 0; i + 7 <= size; ++i) {
    if (video[i] != 0 || video[i + 1] != 0 || video[i + 2] != 1 || video[i + 3] != 0xB3) continue;
    // Two 12-bit fields share the middle byte: 16 01 20 (hex) gives 352 by 288, which passes
    // because only a larger area is refused.
    const uint32_t width = uint32_t(video[i + 4]) << 4 | video[i + 5] >> 4;
    const uint32_t height = uint32_t(video[i + 5] & 0x0F) << 8 | video[i + 6];
    if (width * height > 352u * 288u) return true;
  }
  return false;
}
}  // namespace

bool read_mpeg2_input(const uint8_t* data, size_t size, mpeg2_input& input) {
  reader in(data, size);
  // Gives 1 to 8, so the loop never leaves ops.
  input.count = (in.byte() & 7) + 1;
  for (int i = 0; i < input.count; ++i) input.ops[i] = in.byte();
  input.video = in.rest();
  input.video_size = in.left();
  return !declares_large_pictures(input.video, input.video_size);
}

// For example 29970 gives 34, not 33; a zero rate gives 1 instead of dividing by zero.
uint32_t picture_period_ms(uint32_t fpks) { return fpks ? (1000000 + fpks - 1) / fpks : 1; }

const target* find_target(std::string_view name) {
  for (const target& t : targets())
    if (name == t.name) return &t;
  return nullptr;
}

}  // namespace fuzz
