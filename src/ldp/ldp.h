// The generic laserdisc player. Interpreters, drivers and the script engine command the disc
// through the non-virtual pre_* operations, which keep the player's own model of the disc (status,
// current frame, frame clock, speed) and call the virtual operations a back end overrides. The
// player's millisecond tick (pre_think) makes the 59.94 Hz vblank and advances the frame while the
// disc plays. Everything runs on the engine's thread; the player counts time only in its own ticks
// and in the engine clock.
#pragma once
#include <cstdint>

enum ldp_status : int32_t { LDP_ERROR = 0, LDP_SEARCHING = 1, LDP_STOPPED = 2, LDP_PLAYING = 3, LDP_PAUSED = 4 };
enum : int { SEARCH_FAIL = 0, SEARCH_SUCCESS = 1, SEARCH_BUSY = 2 };

// Room for any frame text the player writes: six digits and the terminator.
constexpr unsigned frame_text_size = 7;
// The highest disc frame number: frames are written with at most six digits.
constexpr uint32_t max_disc_frame = 999999;

class ldp {
 public:
  ldp() = default;
  ldp(const ldp&) = delete;
  ldp& operator=(const ldp&) = delete;
  virtual ~ldp();

  virtual bool init_player();
  virtual void shutdown_player();
  virtual bool nonblocking_search(uint32_t frame);
  virtual int get_search_result();
  virtual bool skip_forward(uint32_t frames, uint32_t target);
  virtual bool skip_backward(uint32_t frames, uint32_t target);
  virtual unsigned int play();
  virtual void pause();
  virtual void stop();
  virtual bool change_speed(unsigned int numerator, unsigned int denominator);
  virtual void think();
  virtual uint32_t get_current_frame();
  virtual void set_sram_continuous_update(bool value);
  virtual void enable_audio1();
  virtual void enable_audio2();
  virtual void disable_audio1();
  virtual void disable_audio2();
  virtual bool switch_altaudio(const char* suffix);
  virtual void request_screenshot();
  virtual void set_search_blanking(bool value);
  virtual void set_skip_blanking(bool value);
  virtual void set_seek_frames_per_ms(double value);
  virtual void set_min_seek_delay(unsigned int ms);
  virtual unsigned int get_min_seek_delay();
  virtual bool lock_overlay(uint32_t timeout_ms);
  virtual bool unlock_overlay(uint32_t timeout_ms);
  virtual bool handle_cmdline_arg(const char* option);
  virtual bool get_rewrite_status();

  bool pre_init();
  void pre_shutdown();
  bool pre_search(uint32_t frame, bool blocking);
  ldp_status get_status();
  void pre_play();
  void pre_pause();
  void pre_stop();
  bool pre_change_speed(unsigned int numerator, unsigned int denominator);
  bool pre_skip_forward(uint32_t frames);
  bool pre_skip_backward(uint32_t frames);
  void pre_step_forward();
  void pre_step_backward();
  void pre_think();
  void think_delay(unsigned int ticks);
  uint32_t advance_frame();

  uint32_t get_current_frame_adjusted();
  uint32_t get_vblanks_since_frame_change() const { return vblanks_since_frame_change; }
  uint32_t get_ms_since_play() const { return ms_since_play; }
  uint32_t get_video_width() const { return video_width; }
  uint32_t get_video_height() const { return video_height; }
  bool is_vldp() const { return player_is_vldp; }
  bool get_use_nonblocking_searching() const { return use_nonblocking_searching; }
  void set_use_nonblocking_searching(bool value) { use_nonblocking_searching = value; }
  void set_search_latency(uint32_t ms) { search_latency_ms = ms; }
  uint32_t get_search_latency() const { return search_latency_ms; }
  void set_stop_on_quit(bool value) { stop_on_quit = value; }
  void set_verbose(bool value) { verbose = value; }
  void print_frame_info();

  // The frame a search text names, where a board's or a script's digits become a frame number: a
  // text of exactly six characters is read whole, any other only up to its first five; the frame is
  // its leading decimal number (0 when it has none).
  static uint32_t frame_of_text(const char* text);
  // "%05d" of the frame into a buffer of frame_text_size (a board's reply); false (buffer empty)
  // for a frame that does not fit six digits.
  static bool format_frame(int64_t frame, char* buffer);
  static bool format_frame6(int64_t frame, char* buffer);

 protected:
  bool player_initialized = false;
  bool player_is_vldp = false;
  bool is_scripted_game = false;
  uint32_t search_frame = 0;
  uint32_t start_frame = 0;
  uint32_t init_ms = 0xFFFFFFFFu;
  ldp_status status = LDP_STOPPED;
  uint32_t search_latency_ms = 0;
  bool stop_on_quit = false;
  uint32_t video_width = 640;
  uint32_t video_height = 480;
  bool use_nonblocking_searching = true;
  bool sram_continuous_update = false;
  uint32_t search_start_ms = 0;
  uint32_t current_frame = 0;
  uint32_t frames_played = 0;
  uint32_t ms_since_play = 0;
  uint32_t blocking_ms = 0;
  bool wait_for_vblank = false;
  int32_t frame_adjust = 0;
  uint32_t next_frame_ms = 0;
  uint32_t ms_ticks = 0;
  uint32_t vblank_count = 0;
  uint32_t vblanks_since_frame_change = 0;
  uint32_t next_vblank_ms = 0;
  uint32_t speed_step = 0;
  uint32_t speed_hold = 0;
  uint32_t hold_remaining = 0;
  bool pre_init_done = false;
  bool verbose = false;

 private:
  void complete_search();
  void tick();
  // The disc's frames per kilosecond; a game that gives none plays as an NTSC disc.
  uint32_t disc_fpks() const;
};

// A player without a disc whose searches and skips succeed at once.
class fast_noldp : public ldp {
 public:
  bool nonblocking_search(uint32_t frame) override;
  int get_search_result() override;
  bool skip_forward(uint32_t frames, uint32_t target) override;
  bool skip_backward(uint32_t frames, uint32_t target) override;
};

// The current player; set by the player factory, null outside a run.
extern ldp* active_player;
