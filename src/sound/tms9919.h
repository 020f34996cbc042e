// The TMS9919 (of the SN76489 family): three square-wave tone channels and a noise channel, each
// with a 4-bit attenuator, programmed by a stream of single command bytes.
//
// cTMS9919 decodes the bytes into frequencies in Hz, attenuations and noise settings; cSdlTMS9919
// turns those settings into 44100 Hz samples. Chip type 3: drivers send command bytes with
// sound::write_chip_byte(id, byte).
#pragma once
#include "platform/sdl3.h"

// The register model.
class cTMS9919 {
 public:
  cTMS9919() = default;
  cTMS9919(const cTMS9919&) = delete;
  cTMS9919& operator=(const cTMS9919&) = delete;
  virtual ~cTMS9919() = default;

  // Noise feedback (1 white, 0 periodic) and shift rate 0..3; rates 0-2 divide the clock by 512,
  // 1024 and 2048, rate 3 follows channel 2's frequency.
  virtual void set_noise(int feedback, int rate);
  virtual void set_frequency(int channel, int hz);
  virtual void set_attenuation(int channel, int attenuation);

  // One command byte: a frequency's first byte, its second byte, an attenuation or the noise
  // control.
  void write(Uint8 byte);
  // The clock in Hz; nothing is recomputed until the next write.
  void set_clock(Uint32 hz);

 protected:
  int latch = 0;  // 0xFF00 | the pending first frequency byte, or 0
  int frequency[4] = {};  // channels 0-2 in Hz; [3] the noise channel's shift frequency
  int attenuation[4] = {15, 15, 15, 15};  // 0 loudest, 15 off
  int noise_feedback = 1;
  int noise_rate = 0;
  Uint32 clock_hz = 0;
};

// The sample generator.
class cSdlTMS9919 : public cTMS9919 {
 public:
  cSdlTMS9919() = default;

  void set_noise(int feedback, int rate) override;
  void set_frequency(int channel, int hz) override;
  void set_attenuation(int channel, int attenuation) override;

  // Renders bytes / 4 stereo frames, both sides equal.
  void generate(Uint8* dest, int bytes);
  int noise_register() const { return lfsr; }

 private:
  struct voice_s {
    float half_period = 0;  // frames between flips (for the noise, between shifts); below 1 stops it
    float remaining = 0;    // frames until the next flip or shift
    int amplitude = 0;      // + or - the attenuated level
  };

  void refresh_amplitude(int channel);
  void update_noise_voice();
  void shift_noise();

  voice_s voice[4];
  int lfsr = initial_lfsr;
  int feedback_mask = white_mask;

  static constexpr int initial_lfsr = 3893;
  static constexpr int white_mask = 0x12000;
  static constexpr int periodic_mask = 0x8000;
};

// The chip callbacks over at most two instances.
int tms9919_chip_init(Uint32 hz);
void tms9919_chip_write(Uint8 byte, int internal_id);
void tms9919_chip_stream(Uint8* dest, int bytes, int internal_id);
void tms9919_chip_shutdown(int internal_id);
// Deletes both instances; numbering starts at 0 again.
void tms9919_chip_reset();
