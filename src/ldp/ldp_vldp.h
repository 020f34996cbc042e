// The laserdisc player that plays a disc from files: the framefile maps disc frames to MPEG-2 video
// files, the "vldp" thread decodes them on command, and the companion Ogg soundtracks play in step
// through the disc-soundtrack sound chip. The generic player (ldp) keeps the disc clock and status
// and calls the operations below from its pre_* operations; everything here runs on the engine's
// thread.
#pragma once
#include <map>
#include <string>

#include "ldp/framefile.h"
#include "ldp/ldp.h"
#include "ldp/vldp.h"
#include "platform/sdl3.h"

struct vldp_player_info;

class ldp_vldp : public ldp {
 public:
  ldp_vldp();
  ~ldp_vldp() override;

  bool init_player() override;
  void shutdown_player() override;
  bool nonblocking_search(uint32_t frame) override;
  int get_search_result() override;
  bool skip_forward(uint32_t frames, uint32_t target) override;
  unsigned int play() override;
  void pause() override;
  bool change_speed(unsigned int numerator, unsigned int denominator) override;
  void think() override;
  void enable_audio1() override;
  void enable_audio2() override;
  void disable_audio1() override;
  void disable_audio2() override;
  bool switch_altaudio(const char* suffix) override;
  void request_screenshot() override;
  void set_search_blanking(bool value) override;
  void set_skip_blanking(bool value) override;
  void set_seek_frames_per_ms(double value) override;
  void set_min_seek_delay(unsigned int ms) override;
  unsigned int get_min_seek_delay() override;
  bool lock_overlay(uint32_t timeout_ms) override;
  bool unlock_overlay(uint32_t timeout_ms) override;
  bool handle_cmdline_arg(const char* option) override;

  // "-framefile" and "-altaudio".
  void set_framefile(const char* path);
  void set_altaudio(const char* suffix);

  // The video file the "vldp" thread has open ("" when none is known) and the disc frame at which
  // it starts.
  const std::string& get_current_file() const { return current_file; }
  Sint32 get_file_start_frame() const { return file_start_frame; }
  const framefile& get_framefile() const { return frames; }
  // The host record this player hands the "vldp" thread (a script game puts its picture hooks in
  // it for the length of the game).
  static vldp_host_info& host_record();

  // The soundtrack sample of a frame offset within a video file, at the disc's frame rate.
  Uint64 sample_of_offset(Uint32 offset) const;

 private:
  bool fail_start();
  bool start_player();
  bool read_framefile();
  bool index_file_exists() const;
  bool open_mpeg(const std::string& name);
  bool wait_while_busy(int expected, const std::string& name);
  std::string audio_file_for(const std::string& video_name);
  bool open_audio_stream(const std::string& name);
  bool seek_audio(Uint64 sample);
  void start_prefetch();
  bool precache_all_video();
  bool precache_file(const framefile_entry& entry);
  void parse_all_video();
  // The disc's frame rate in frames per kilosecond: the frame modifier's when it is on, else the
  // game's.
  Uint32 disc_fpks() const;
  // The debug line of a search that cuts play short.
  void log_cut(Uint32 target) const;

  Uint32 search_file_frame = 0;
  Sint32 file_start_frame = 0;
  std::string current_file;
  std::string framefile_name;
  std::string altaudio_suffix;
  framefile frames;
  bool framefile_given = false;
  bool soundtrack_open = false;
  bool blank_during_searches = false;
  bool blank_during_skips = false;
  double seek_frames_per_ms = 0;
  Uint32 min_seek_delay = 0;
  bool vldptest = false;
  bool precache = false;
  bool precache_force = false;
  Uint32 sound_chip_id = 0;
  // Only a chip this player added is ever deleted by it.
  bool sound_chip_added = false;
  std::map<std::string, Uint32> precache_index;
};

// The back end's module state (the thread's operation table, the host record, the last video
// name) back to load-time values; only while no player runs.
void ldp_vldp_reset();
