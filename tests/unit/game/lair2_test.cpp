// The lair2 driver's board logic: its serial EEPROM, its sets and the 3.19 patch, its ports and
// switches, and, with its real 8086 in the scheduler, its two interrupt sources and the serial
// port towards the LDP-1000.
#include "game/lair2.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "cpu/x86/i86/i86.h"
#include "game/chips/serial_eeprom.h"
#include "machine/input.h"
#include "players/ldp1000.h"
#include "startup/module_reset.h"
#include "support/board_roms.h"
#include "support/scheduled_cpu.h"
#include "unit/machine/machine_fakes.h"

namespace {

// --- the EEPROM -------------------------------------------------------------------------------

constexpr Uint8 cs = serial_eeprom::chip_select, clk = serial_eeprom::clock;

// Clocks one bit in; the data out line after the rising edge.
bool clock_bit(serial_eeprom& e, bool bit) {
  // The data bit is set up while the clock is low and held while it rises, since the chip takes it
  // on the rising edge. Chip select stays high throughout, as dropping it would end the command.
  e.write(Uint8(cs | (bit ? 1 : 0)));
  e.write(Uint8(cs | clk | (bit ? 1 : 0)));
  return e.data_out();
}

// The start bit, a two-bit command and eight address bits; the data out line after the last.
bool command(serial_eeprom& e, unsigned opcode, unsigned address) {
  // Dropping chip select abandons whatever was in progress, so every command starts from the same
  // state.
  e.write(0);
  clock_bit(e, true);
  // The opcode goes in high bit first: 2 reads, 1 writes, 3 erases and 0 is the enable group. The
  // address follows in the same order.
  clock_bit(e, opcode & 2);
  clock_bit(e, opcode & 1);
  bool out = false;
  for (int bit = 7; bit >= 0; --bit) out = clock_bit(e, (address >> bit) & 1);
  return out;
}

// The first data clock still shows bit 15, the bit already on the line after the address, so the
// result of command() can be dropped without losing one.
std::vector<bool> read_bits(serial_eeprom& e, unsigned address, int clocks) {
  command(e, 2, address);
  std::vector<bool> bits;
  for (int i = 0; i < clocks; ++i) bits.push_back(clock_bit(e, false));
  e.write(0);
  return bits;
}

// Sends the bits in list order, the highest first. The list may hold fewer than sixteen; the word
// then ends up right-aligned.
void write_bits(serial_eeprom& e, unsigned address, std::initializer_list<bool> bits) {
  command(e, 1, address);
  for (bool bit : bits) clock_bit(e, bit);
  e.write(0);
}

TEST(SerialEeprom, AReadShiftsTheWordOutFromBitFifteenThenZerosThenTheWordAgain) {
  serial_eeprom e;
  e.set_word(5, 0x8001);
  EXPECT_TRUE(command(e, 2, 5)) << "bit 15 shows after the eighth address bit";
  e.write(0);
  const std::vector<bool> bits = read_bits(e, 5, 48);
  // 0x8001 has only its first and last bits set, so ones come at clocks 0 and 15. Clocks 16 to 31
  // give zeros, and the word repeats from clock 32.
  std::vector<bool> expected(48, false);
  expected[0] = expected[15] = expected[32] = expected[47] = true;
  EXPECT_EQ(bits, expected);
}

TEST(SerialEeprom, AWriteKeepsTheLastSixteenBitsAndNeedsNoEnable) {
  serial_eeprom e;
  e.set_word(9, 0xFFFF);
  // The eight bits are 0xA5. Starting from 0xFFFF makes any bit the write failed to clear visible.
  write_bits(e, 9, {1, 0, 1, 0, 0, 1, 0, 1});
  EXPECT_EQ(e.word(9), 0x00A5) << "the first data bit clears the other fifteen";
  command(e, 1, 9);
  bool ready = false;
  // Four zeros go in first, then 0x1234 from bit 15 (i = 4, shift 15) down to bit 0 (i = 19, shift
  // 0). Keeping the first sixteen bits instead would leave 0x0123.
  for (int i = 0; i < 20; ++i) ready = clock_bit(e, i >= 4 && (0x1234 >> (19 - i)) & 1);
  e.write(0);
  EXPECT_EQ(e.word(9), 0x1234);
  EXPECT_TRUE(ready);
}

// The chip has 128 words: the eighth address bit is not a word of its own.
TEST(SerialEeprom, AddressesBeyondTheChipReachItsWordsModulo128) {
  serial_eeprom e;
  // 0x85 is 133, and 133 - 128 = 5. In the same way 0xFF below reaches word 127, whose two bytes
  // are the last of the image, 254 and 255.
  write_bits(e, 0x85, {1, 0, 1});
  EXPECT_EQ(e.word(5), 0x0005);
  e.set_word(127, 0x4000);
  EXPECT_EQ(read_bits(e, 0xFF, 2), (std::vector<bool>{false, true}));
  EXPECT_EQ(e.image()[254], 0x00);
  EXPECT_EQ(e.image()[255], 0x40) << "words are kept low byte first";
}

TEST(SerialEeprom, DroppingChipSelectStartsAfreshAndASteadyClockCountsOnce) {
  serial_eeprom e;
  e.set_word(1, 0xFFFF);
  e.set_word(2, 0x0000);
  command(e, 2, 1);
  clock_bit(e, false);
  e.write(0);  // in the middle of the read
  // Had the broken-off read lived on, these clocks would have gone to it; instead the two ones
  // arrive in word 2 and word 1 is untouched.
  write_bits(e, 2, {1, 1});
  EXPECT_EQ(e.word(2), 0x0003);
  EXPECT_EQ(e.word(1), 0xFFFF);

  // Clock high twice in a row is one edge; chip select without a clock changes nothing.
  command(e, 1, 3);
  // One data bit of 1 is sent. Counting the held clock as a second edge would shift in another 1
  // and leave 0x0003.
  e.write(cs | 1);
  e.write(cs | clk | 1);
  e.write(cs | clk | 1);
  e.write(cs);
  e.write(cs | 1);
  e.write(0);
  EXPECT_EQ(e.word(3), 0x0001);
}

TEST(SerialEeprom, EraseAndTheEnableGroupChangeNoWord) {
  serial_eeprom e;
  e.set_word(4, 0x1111);
  // The sixteen zero bits would turn 0x1111 into 0 if either command were taken for a write.
  for (unsigned opcode : {3u, 0u}) {
    command(e, opcode, 4);
    for (int i = 0; i < 16; ++i) clock_bit(e, false);
    e.write(0);
  }
  EXPECT_EQ(e.word(4), 0x1111);
}

// --- the driver -------------------------------------------------------------------------------

class test_lair2 : public lair2 {
 public:
  Uint8* memory() { return mem; }
  const char* battery_name() const { return nvram_alt_name; }
  Uint32 battery_size() const { return nvram_size; }
  Uint32 older_battery_size() const { return nvram_older_size; }
  bool cheat_on() const { return cheat_requested; }
  std::vector<Uint8> reports;  // what the programs write to port 0x10
  // Port 0x10 is kept from the board and recorded in order; all other ports go through to the real
  // handler, so the programs meet the board's own behaviour.
  void port_write(Uint16 port, Uint8 value) override {
    if (port == 0x10)
      reports.push_back(value);
    else
      lair2::port_write(port, value);
  }
};

class Lair2 : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine's state is cleared before the board is made, because the constructor itself
    // registers the CPU. The fakes are in place by then too.
    module_reset::reset_engine_modules();
    machine_fakes::install(recorder);
    board = std::make_unique<test_lair2>();
    active_game = board.get();
  }
  void TearDown() override {
    // The CPU is shut down while the board and its memory still exist, and active_game is cleared
    // before the board goes so that it never points at a destroyed one.
    cpu_shutdown();
    active_game = nullptr;
    board.reset();
    machine_fakes::uninstall();
    module_reset::reset_engine_modules();
  }

  // Lays our program into the ROM area, starts the CPU and the player's timing, and runs.
  void run_program(const std::string& name, uint64_t ms) {
    std::ifstream file(board_roms::image_path("lair2", name), std::ios::binary);
    ASSERT_TRUE(file) << "missing assembled program " << name;
    const std::vector<char> image((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The image must fill 0xF0000 to 0xFFFFF exactly. It has to reach the CPU's start address,
    // 0xFFFF0, and a longer one would be copied past the ROM area.
    ASSERT_EQ(image.size(), 0x10000u);
    std::copy(image.begin(), image.end(), board->memory() + 0xF0000);
    cpu_init();
    ldp1000::reset();
    machine_fakes::run_for_ms(recorder, ms);
  }
  // The pointer is used unchecked, so call this only after run_program() or cpu_init() has started
  // the CPU.
  i86_cpu& cpu() { return *scheduled_cpu<i86_cpu>(0); }

  machine_fakes::recording_game recorder;
  std::unique_ptr<test_lair2> board;
};

TEST_F(Lair2, ThePlainWordMakesThe319SetWithTheWholeEepromAsItsBatteryRam) {
  EXPECT_STREQ(board->get_short_name(), "lair2");
  EXPECT_STREQ(board->battery_name(), "lair2_319");
  ASSERT_EQ(board->rom_list().size(), 1u);
  EXPECT_STREQ(board->rom_list()[0].filename, "dl2_319.bin");
  EXPECT_EQ(board->rom_list()[0].buf, board->memory() + 0xF0000);
  EXPECT_EQ(board->rom_list()[0].size, 0x10000u);
  EXPECT_EQ(board->rom_list()[0].crc, 0xE9453A1Bu);
  EXPECT_FALSE(board->current_set().vp932);
  // 256 bytes are the EEPROM's 128 words of two bytes; the older size of 128 bytes is half of
  // that.
  EXPECT_EQ(board->battery_size(), 256u);
  EXPECT_EQ(board->older_battery_size(), 128u);
  EXPECT_EQ(board->get_game_type(), 2);
  EXPECT_EQ(board->version_number(), 6);
  // No cpu_init() has run here: the constructor alone adds the CPU.
  ASSERT_NE(cpu_find(0), nullptr);
  EXPECT_EQ(cpu_find(0)->hz, 10000000u);
  EXPECT_EQ(cpu_find(0)->initial_pc, 0xFFFF0u);
  // The periods are in microseconds: 54945 is about 18.2 interrupts a second, the PC's timer rate,
  // and 938 about 1066 a second.
  EXPECT_EQ(cpu_find(0)->irq_period_us[0], 54945u);
  EXPECT_EQ(cpu_find(0)->irq_period_us[1], 938u);
}

// One row of the table below: a version number and what the board must report once it is set.
struct version_case {
  int version;
  const char* short_name;
  const char* file;
  bool vp932;
};

TEST_F(Lair2, EachVersionNumberChoosesItsSetAndTheOthersThe319Set) {
  const version_case cases[] = {
      {0, "lair2_315", "dl2_315.bin", false},           {1, "lair2_211", "dl2_211.bin", false},
      {2, "lair2_300", "dl2_300.bin", false},           {3, "lair2_314", "dl2_314.bin", false},
      {4, "lair2", "dl2_319.bin", false},               {5, "lair2_318", "dl2_318.bin", false},
      {6, "lair2", "dl2_319.bin", false},               {7, "lair2_316_euro", "lair2_316_euro.bin", true},
      {8, "lair2_319_euro", "dl2euro3.19.bin", true},   {9, "lair2_319_span", "lair2_319_span.bin", false},
      {10, "lair2", "dl2_319.bin", false},              {-1, "lair2", "dl2_319.bin", false},
  };
  for (const version_case& c : cases) {
    board->set_version(c.version);
    EXPECT_STREQ(board->get_short_name(), c.short_name) << c.version;
    EXPECT_STREQ(board->rom_list().at(0).filename, c.file) << c.version;
    EXPECT_EQ(board->current_set().vp932, c.vp932) << c.version;
    // The number is kept as given, even 10 and -1, which have no set of their own. It matters for
    // 4 and 6: both load the same file, but only 6 is patched.
    EXPECT_EQ(board->version_number(), c.version);
  }
  board->set_version(8);
  EXPECT_STREQ(board->battery_name(), "lair2_319_euro");
}

TEST_F(Lair2, Ace91IsTheSameBoardWithItsOwnSets) {
  // The fixture's lair2 and the engine state it registered must go first, so that ace91 sets up
  // its own CPU 0 on a clean slate. The fakes are then installed again after the reset.
  active_game = nullptr;
  board.reset();
  module_reset::reset_engine_modules();
  machine_fakes::install(recorder);
  ace91 ace;
  EXPECT_STREQ(ace.get_short_name(), "ace91");
  EXPECT_STREQ(ace.rom_list().at(0).filename, "ace91.bin");
  EXPECT_EQ(ace.get_game_type(), 4);
  ace.set_version(3);
  EXPECT_STREQ(ace.get_short_name(), "ace91") << "only version 1 changes the set";
  ace.set_version(1);
  EXPECT_STREQ(ace.get_short_name(), "ace91_euro");
  EXPECT_STREQ(ace.rom_list().at(0).filename, "sa91euro1.3.bin");
  EXPECT_TRUE(ace.current_set().vp932);
  // ace is a local and is gone before TearDown runs, so the CPU has to be shut down here while the
  // board's memory still exists.
  cpu_shutdown();
}

// A recognisable ROM image: byte i of the ROM area holds i & 0xFF.
void fill_rom(test_lair2& b) {
  // A byte's value gives the low half of the address it came from, so after the patch a moved byte
  // shows its origin: 0x92 at 0xF0B93 came from 0xF0B92.
  for (Uint32 i = 0; i < 0x10000; ++i) b.memory()[0xF0000 + i] = Uint8(i);
}

TEST_F(Lair2, The319SetIsPatchedAndTheCheatNeedsTheOption) {
  fill_rom(*board);
  board->patch_roms();
  const Uint8* m = board->memory();
  EXPECT_EQ(m[0xF0B91], 0xFE);
  EXPECT_EQ(m[0xF0B92], 0xC0);
  EXPECT_EQ(m[0xF0B93], 0x92) << "the run moved up by one";
  // Two changes meet in this byte: the move brings 0x99 up from 0xF0B99, and the patch then takes
  // one off.
  EXPECT_EQ(m[0xF0B9A], 0x98) << "the old 0x99, one less";
  EXPECT_EQ(m[0xF0BE7], 0xE6);
  EXPECT_EQ(m[0xF0BE6], 0xE4) << "the old 0xE5, one less";
  EXPECT_EQ(m[0xF0C37], 0xFE);
  EXPECT_EQ(m[0xF0C38], 0xC0);
  EXPECT_EQ(m[0xF0C39], 0x38);
  EXPECT_EQ(m[0xF0C3A], 0x38) << "the old 0x39, one less";
  EXPECT_EQ(m[0xF0C49], 0x47) << "the old 0x48, one less";
  EXPECT_EQ(m[0xF2804], 0x04) << "no cheat without the option";

  // The ROM is filled afresh because a second patch over the first would move bytes that had
  // already been moved.
  fill_rom(*board);
  board->enable_cheat();
  board->patch_roms();
  // 0x90 is the 8086's NOP, so the cheat blanks out two bytes of the program.
  EXPECT_EQ(m[0xF2804], 0x90);
  EXPECT_EQ(m[0xF2805], 0x90);

  // "-version 4" loads the same ROM and leaves it as it is; so does every other set.
  for (int version : {4, 0, 8}) {
    fill_rom(*board);
    board->set_version(version);
    board->patch_roms();
    EXPECT_EQ(m[0xF0B91], 0x91) << version;
    EXPECT_EQ(m[0xF2804], 0x04) << version;
  }
}

TEST_F(Lair2, TheSerialHackIsTakenOnEverySetButActsOnlyOnThe319Set) {
  board->set_version(0);
  // The option is accepted in either spelling of its case, and returns true even on a set where it
  // has no effect.
  EXPECT_TRUE(board->handle_cmdline_arg("-SerialHack"));
  EXPECT_FALSE(board->serial_hack());
  board->set_version(6);
  EXPECT_TRUE(board->handle_cmdline_arg("-serialhack"));
  EXPECT_TRUE(board->serial_hack());
  EXPECT_FALSE(board->handle_cmdline_arg("-other"));
}

TEST_F(Lair2, TheBoardHasNoBanks) {
  test_log::install_capture(plog::info);
  EXPECT_FALSE(board->set_bank(0, 0x12));
  EXPECT_TRUE(test_log::logged("ERROR: No -bank switches, use Service Menu"));
}

TEST_F(Lair2, SwitchesPullTheirBitsLowAndCoinsCountUntilAcknowledged) {
  board->input_enable(SWITCH_LEFT, -1);
  board->input_enable(SWITCH_SERVICE, -1);
  // All switches idle read 0x7F. Left clears 0x04, which gives 0x7B, while service and, further
  // down, skill 1 have no bit in this port.
  EXPECT_EQ(board->port_read(0x201), 0x7B);
  board->input_disable(SWITCH_LEFT, -1);
  board->input_enable(SWITCH_SKILL1, -1);
  EXPECT_EQ(board->port_read(0x201), 0x7F);

  // Two presses are counted. Writing 0x00 shows the first as 0x04, and 0x40 takes it off the port.
  // The next 0x00 shows the second, and after another 0x40 nothing is left to show.
  board->input_enable(SWITCH_COIN1, -1);
  board->input_disable(SWITCH_COIN1, -1);
  board->input_enable(SWITCH_COIN1, -1);
  EXPECT_EQ(board->port_read(0x202) & 0x0C, 0) << "a press shows at the next write with bit 6 clear";
  board->port_write(0x202, 0x00);
  EXPECT_EQ(board->port_read(0x202) & 0x0C, 0x04);
  board->port_write(0x202, 0x40);
  EXPECT_EQ(board->port_read(0x202) & 0x0C, 0);
  board->port_write(0x202, 0x00);
  EXPECT_EQ(board->port_read(0x202) & 0x0C, 0x04) << "the second press is still counted";
  board->port_write(0x202, 0x40);
  board->port_write(0x202, 0x00);
  EXPECT_EQ(board->port_read(0x202) & 0x0C, 0);
  board->input_enable(SWITCH_COIN2, -1);
  board->port_write(0x202, 0x00);
  EXPECT_EQ(board->port_read(0x202) & 0x0C, 0x08);
}

TEST_F(Lair2, TheSerialPortsRegistersAnswerWithNothingReceived) {
  test_log::install_capture(plog::info);
  EXPECT_EQ(board->port_read(0x2FA), 0x00);
  EXPECT_EQ(board->port_read(0x2FD), 0x30);
  EXPECT_EQ(board->port_read(0x2FE), 0x30);
  EXPECT_EQ(board->port_read(0x2F9), 0);
  board->port_write(0x2F9, 0x0F);
  // Of the 0x0F written, only the lowest bit reads back; it is the one that switches the serial
  // interrupt on.
  EXPECT_EQ(board->port_read(0x2F9), 1);
  // Reading the data port with nothing received is allowed: it gives 0 and logs a message.
  EXPECT_EQ(board->port_read(0x2F8), 0);
  EXPECT_TRUE(test_log::logged("tried to read from serial port when no char was waiting"));
  board->port_write(0x61, 0x03);
  EXPECT_EQ(board->port_read(0x61), 0x03);
  EXPECT_EQ(board->port_read(0x1234), 0);
}

TEST_F(Lair2, SampleModeChoosesTheSampleByTheDivisorsHighByte) {
  // The numbers follow no order, 0x09 giving 0 and 0x00 giving 1, so the pairs are spelled out.
  // 0x40 and 0xB6 share sample 12.
  const std::pair<Uint8, unsigned> cases[] = {{0x09, 0},  {0x00, 1}, {0x05, 2}, {0x26, 3},  {0x04, 4}, {0x0A, 5},
                                              {0x19, 10}, {0x03, 6}, {0x0B, 11}, {0x40, 12}, {0xB6, 12}};
  for (const auto& [high, sample] : cases) EXPECT_EQ(lair2::sample_for_divisor(high), sample) << int(high);
}

// Both sources raised while interrupts are off: the timer's tick and the serial port's byte are
// each delivered once interrupts are on, the timer first.
TEST_F(Lair2, ATimerTickAndASerialByteBeforeTheAcknowledgeAreBothDelivered) {
  run_program("serial_wait", 300);
  // The handlers identify themselves by the value they report, 0x1C for the timer and 0x0B for the
  // serial port. The size is asserted because the next lines index the list.
  ASSERT_GE(board->reports.size(), 2u);
  EXPECT_EQ(board->reports[0], 0x1C);
  EXPECT_EQ(board->reports[1], 0x0B);
  EXPECT_EQ(board->received_count(), 1u) << "the handler leaves the acknowledge unread";
  // 0x04 says that a received byte is waiting; with nothing received this port reads 0x00.
  EXPECT_EQ(board->port_read(0x2FA), 0x04);
}

// The program idles with interrupts on and a byte unread: ending an interrupt brings the serial
// interrupt straight back; another value at port 0x20, or the serial interrupt disabled, does not.
TEST_F(Lair2, EndOfInterruptWithAByteWaitingRaisesTheSerialInterruptAtOnce) {
  run_program("serial_wait", 300);
  // The run may end as the last poll's serial interrupt is entered: its handler runs to its IRET.
  constexpr Uint32 serial_handler = 0xF0100, serial_handler_end = 0xF0180;
  for (int i = 0; i < 20 && cpu().pc() >= serial_handler && cpu().pc() < serial_handler_end; ++i) cpu().i86_step();
  // The checks below recognise an interrupt by the program counter standing at the handler's first
  // address, so the CPU must not be there already.
  ASSERT_NE(cpu().pc(), serial_handler);
  // 0x21 is not the end-of-interrupt value, 0x20, so the waiting byte must raise nothing.
  board->port_write(0x20, 0x21);
  EXPECT_NE(cpu().pc(), serial_handler);
  board->port_write(0x2F9, 0);
  board->port_write(0x20, 0x20);
  EXPECT_NE(cpu().pc(), serial_handler);
  board->port_write(0x2F9, 1);
  // No instruction is run after this write: the port write itself must have moved the CPU into the
  // handler.
  board->port_write(0x20, 0x20);
  EXPECT_EQ(cpu().pc(), serial_handler);
}

// "-serialhack" puts the player's bytes straight into the 3.19 program's ring, whatever its index
// word holds: the index is the ring's, 0 to 255.
TEST_F(Lair2, TheSerialHackKeepsItsRingIndexInsideTheRing) {
  ASSERT_TRUE(board->handle_cmdline_arg("-serialhack"));
  // The index word is stored low byte first. Taken as -1 it would put the byte at 0x1A04F, just
  // before the ring; kept to 0 to 255 it becomes 255, the ring's last place, 0x1A14F.
  board->memory()[0x1596E] = 0xFF;
  board->memory()[0x1596F] = 0xFF;  // -1
  cpu_init();
  ldp1000::reset();
  // Sends the player a digit, which it answers with the acknowledge 0x0A; the 10 ms run gives that
  // answer time to arrive.
  board->port_write(0x2F8, '5');
  machine_fakes::run_for_ms(recorder, 10);
  EXPECT_EQ(board->memory()[0x1A050 + 0xFF], 0x0A) << "the acknowledge at the index's place in the ring";
  EXPECT_EQ(board->memory()[0x1A04F], 0x00) << "nothing before the ring";
  // The place after 255 is 0 again, so the next byte would go to the start of the ring at 0x1A050.
  EXPECT_EQ(board->memory()[0x1596E], 0x00) << "the index wraps to 0";
  EXPECT_EQ(board->memory()[0x1596A], 0x01) << "one byte counted";
  EXPECT_EQ(board->received_count(), 0u) << "the serial port receives nothing";
}

}  // namespace
