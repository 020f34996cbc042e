// The Z80 CTC (four counter/timer channels) as the laireuro board uses it. There is no running
// down-counter: the model keeps each channel's programmed values and turns them into a period,
// which the board uses in one of three ways: a channel with interrupts enabled drives the CPU's
// IRQ line of its number at that period; otherwise channel 2 sets the serial link's character
// rate (one IRQ-line-2 tick per character time, 64 periods) and channel 0 the pitch of the board's
// tone generator (half the period's frequency). Channels 1 and 3 without interrupts do nothing.
//
// One object per board; the board hands it the two outputs it drives.
#pragma once
#include <array>
#include <cstdint>
#include <functional>

class z80_ctc {
 public:
  static constexpr unsigned channels = 4;

  struct outputs {
    // The period in ms of the CPU's IRQ line `line` (0 stops that line's interrupts).
    std::function<void(unsigned line, double period_ms)> irq_period;
    // The tone's frequency in Hz (0 silences it).
    std::function<void(uint32_t hz)> tone;
  };

  explicit z80_ctc(outputs out);

  // The system clock's period, on which timer mode counts, and the period of the pulses each
  // channel counts in counter mode, all in ms.
  void set_clocks(double clock_period_ms, const std::array<double, channels>& input_period_ms);

  // A CPU write to a channel (0 to 3; others are ignored): a time constant when one is due, the
  // interrupt vector (channel 0, bit 0 clear), else a channel control word.
  void write(unsigned channel, uint8_t value);
  // The channel's time constant.
  uint8_t read(unsigned channel) const;

  // Bits 7 to 3 of the last vector word; bits 2 to 0 clear.
  uint8_t vector() const { return vector_; }
  bool interrupt_enabled(unsigned channel) const { return channel < channels && channel_[channel].interrupt_enable; }
  // The period in ms the channel's programmed values give (0 with a time constant of 0).
  double period_ms(unsigned channel) const;

  // Half the frequency of a period in ms, in whole Hz; 0 for a period of 0 (or a nonsense one) and
  // never more than a 32-bit count.
  static uint32_t tone_hz(double period_ms);

 private:
  struct channel_state {
    double input_period_ms = 0;
    uint8_t time_constant = 0;
    bool time_constant_follows = false;
    uint16_t prescaler = 0;
    bool counter_mode = false;
    bool interrupt_enable = false;
  };

  void control_word(unsigned channel, uint8_t value);
  void update_period(unsigned channel);

  outputs out_;
  uint8_t vector_ = 0;
  std::array<channel_state, channels> channel_{};
  double clock_period_ms_ = 0;
};
