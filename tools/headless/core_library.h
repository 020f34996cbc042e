// A libretro core opened with dlopen: the handle and every entry point a front end calls.
#pragma once
#include <libretro.h>

#include <string>

namespace headless {

struct core_api {
  unsigned (*api_version)() = nullptr;
  void (*init)() = nullptr;
  void (*deinit)() = nullptr;
  void (*set_environment)(retro_environment_t) = nullptr;
  void (*set_video_refresh)(retro_video_refresh_t) = nullptr;
  void (*set_audio_sample)(retro_audio_sample_t) = nullptr;
  void (*set_audio_sample_batch)(retro_audio_sample_batch_t) = nullptr;
  void (*set_input_poll)(retro_input_poll_t) = nullptr;
  void (*set_input_state)(retro_input_state_t) = nullptr;
  void (*set_controller_port_device)(unsigned, unsigned) = nullptr;
  void (*get_system_info)(retro_system_info*) = nullptr;
  void (*get_system_av_info)(retro_system_av_info*) = nullptr;
  bool (*load_game)(const retro_game_info*) = nullptr;
  void (*unload_game)() = nullptr;
  void (*run)() = nullptr;
  void (*reset)() = nullptr;
};

class core_library {
 public:
  core_library() = default;
  ~core_library();
  core_library(const core_library&) = delete;
  core_library& operator=(const core_library&) = delete;

  // Opens the library and resolves every entry point; on failure `error` says why and nothing
  // stays open.
  bool open(const std::string& path, std::string& error);
  void close();
  bool is_open() const { return handle_ != nullptr; }
  // Another symbol the library exports; null when it has none of that name (or is not open).
  void* symbol(const char* name) const;
  const core_api& api() const { return api_; }

 private:
  void* handle_ = nullptr;
  core_api api_;
};

}  // namespace headless
