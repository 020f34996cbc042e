/*
 * Turns the bytes the CPU writes to four timer channels into periods, and reports them through two
 * callbacks instead of counting time itself. A write is taken as a time constant, a vector or a
 * control word, depending on what the channel's previous control word announced. Time constants
 * and control words both end in update_period, which works out the period afresh and passes it on
 * as an interrupt rate, a serial rate or a tone. The clocks have to be set first, since every
 * period is a multiple of them.
 */
#include "game/chips/z80_ctc.h"

#include <cmath>
#include <limits>
#include <utility>

#include "ground/log.h"

namespace {

enum : uint8_t {
  control_interrupt = 0x80,
  control_counter = 0x40,
  control_prescaler_256 = 0x20,
  control_time_constant = 0x04,
  control_software_reset = 0x02,
  control_word_bit = 0x01,
  vector_bits = 0xF8,
};

constexpr unsigned serial_channel = 2;
constexpr unsigned tone_channel = 0;
// The serial link sends one character per 16 x 8 half periods of channel 2.
constexpr double serial_ticks_per_period = 16.0 * 8.0 * 0.5;

}  // namespace

z80_ctc::z80_ctc(outputs out) : out_(std::move(out)) {}

// Only stores the clocks: a channel already programmed keeps its reported period until its next
// time constant or control word.
void z80_ctc::set_clocks(double clock_period_ms, const std::array<double, channels>& input_period_ms) {
  clock_period_ms_ = clock_period_ms;
  for (unsigned c = 0; c < channels; ++c) channel_[c].input_period_ms = input_period_ms[c];
}

void z80_ctc::write(unsigned channel, uint8_t value) {
  if (channel >= channels) return;
  channel_state& ch = channel_[channel];
  // Checked first because a time constant can have any bit pattern, and on channel 0 an even one
  // would otherwise pass for a vector.
  if (ch.time_constant_follows) {
    ch.time_constant_follows = false;
    ch.time_constant = value;
    update_period(channel);
    LOGD("CTC time constant of %x loaded on channel %x", value, channel);
  } else if (channel == 0 && !(value & control_word_bit)) {
    vector_ = value & vector_bits;
    LOGD("CTC interrupt vector set to %x", vector_);
  } else {
    control_word(channel, value);
  }
}

uint8_t z80_ctc::read(unsigned channel) const { return channel < channels ? channel_[channel].time_constant : 0; }

// Bits 4 and 3 (trigger edge and trigger start) make no difference to a period.
void z80_ctc::control_word(unsigned channel, uint8_t value) {
  channel_state& ch = channel_[channel];
  ch.interrupt_enable = value & control_interrupt;
  ch.counter_mode = value & control_counter;
  ch.prescaler = (value & control_prescaler_256) ? 256 : 16;
  ch.time_constant_follows = value & control_time_constant;
  if (ch.interrupt_enable) LOGD("CTC interrupt enabled on channel %x", channel);
  // Zeroing the constant makes the period 0 until a new constant is loaded.
  if (value & control_software_reset) {
    ch.time_constant = 0;
    if (out_.irq_period) out_.irq_period(channel, 0);
  }
  // Without a reset the old constant is still there, so a changed prescaler or mode takes effect
  // at once.
  update_period(channel);
}

double z80_ctc::period_ms(unsigned channel) const {
  if (channel >= channels) return 0;
  const channel_state& ch = channel_[channel];
  if (ch.counter_mode) return ch.time_constant * ch.input_period_ms;
  // With prescaler 16, constant 100 and a clock period of 0.00025 ms this gives 0.4 ms.
  return double(ch.prescaler) * ch.time_constant * clock_period_ms_;
}

uint32_t z80_ctc::tone_hz(double period_ms) {
  // Written as a negated test so that NaN is turned away along with zero and negative periods.
  if (!(period_ms > 0)) return 0;
  const double hz = 1000.0 / period_ms * 0.5;
  constexpr double most = double(std::numeric_limits<uint32_t>::max());
  // Converting a double too large for the integer type is undefined, hence the cap; 0.5 ms gives
  // 1000 Hz.
  return hz >= most ? std::numeric_limits<uint32_t>::max() : uint32_t(hz);
}

void z80_ctc::update_period(unsigned channel) {
  const double period = period_ms(channel);
  if (channel_[channel].interrupt_enable) {
    if (out_.irq_period) out_.irq_period(channel, period);
  } else {
    // The line is stopped first, which ends any interrupts from an earlier setting; channel 2 then
    // restarts it at the serial rate.
    if (out_.irq_period) out_.irq_period(channel, 0);
    if (channel == serial_channel && out_.irq_period) out_.irq_period(serial_channel, period * serial_ticks_per_period);
    if (channel == tone_channel && out_.tone) out_.tone(tone_hz(period));
  }
  LOGD("Set up Irq %x with period of %f", channel, period);
}
