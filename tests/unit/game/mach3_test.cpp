// The mach3 driver's board logic with its real CPUs in the scheduler and a player standing on the
// frame a test puts it on: its sets and switches, the 8086's registers (the BCD frame, the status
// byte, the target stream and its blocks, the player, the sound queues, the display control), the
// sound CPUs' maps, and the palette and drawing of the overlay.
#include "game/mach3.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "cpu/m6502/m6502.h"
#include "game/indexed_canvas.h"
#include "ldp/ldp.h"
#include "machine/cpu.h"
#include "machine/input.h"
#include "ground/quit_flag.h"
#include "startup/module_reset.h"
#include "support/scheduled_cpu.h"
#include "unit/machine/machine_fakes.h"
#include "video/palette.h"

namespace {

// A player that stands on the frame it is put on.
class standing_player : public ldp {
 public:
  // Sets the player's state directly, with no command sent. Start and current frame are equal, so
  // the position is the given frame from the outset.
  void stand_on(uint32_t frame, ldp_status state = LDP_PAUSED) {
    current_frame = frame;
    start_frame = frame;
    status = state;
  }
};

// Opens the driver's protected members to the tests and counts its resets. The base class depends
// on the template parameter, so inherited members need this-> or a using declaration to be found.
template <class driver>
class testable : public driver {
 public:
  using driver::mem;
  int resets = 0;
  // The driver's own reset still runs after the count, so a test sees the real effect as well.
  void reset() override {
    ++resets;
    driver::reset();
  }
  bool needs_update() const { return this->overlay_needs_update; }
  void clear_update() { this->overlay_needs_update = false; }
  bool cheat_on() const { return this->cheat_requested; }
  Uint32 battery_size() const { return this->nvram_size; }
};
using test_mach3 = testable<mach3>;

template <class driver>
class Mach3Family : public ::testing::Test {
 protected:
  // The order matters: the engine modules are reset and the fakes and player are in place before
  // the driver is built, and cpu_init comes last because it works on the CPUs the driver has
  // registered.
  void SetUp() override {
    module_reset::reset_engine_modules();
    machine_fakes::install(recorder);
    active_player = &player;
    board = std::make_unique<testable<driver>>();
    active_game = board.get();
    cpu_init();
    cpu_change_nmi(0, 0);  // the frame tick only when a test calls it
  }
  // Undoes SetUp backwards: the CPUs are shut down while the board still exists, and the global
  // pointer is cleared before the board goes.
  void TearDown() override {
    cpu_shutdown();
    active_game = nullptr;
    board.reset();
    active_player = nullptr;
    machine_fakes::uninstall();
    module_reset::reset_engine_modules();
  }

  // Runs `body` as CPU `id` (the 8086 is 0, the sound CPUs 1 and 2): from an event in its slice.
  void as_cpu(Uint8 id, std::function<void()> body) {
    // The driver acts on the CPU that is running: do_nmi is the frame tick for CPU 0 and the sound
    // NMI for CPU 2. A test therefore has to make its accesses from inside the right CPU's slice.
    bool ran = false;
    std::function<void()> call = [&] {
      body();
      ran = true;
    };
    // The event takes a plain function pointer, so the lambda captures nothing and receives the
    // callable through its data argument. That callable is a local, so the event has to fire
    // within the run below.
    set_event(id, 1, [](void* data) { (*static_cast<std::function<void()>*>(data))(); }, &call);
    quit_flag_clear();
    machine_fakes::run_for_ms(recorder, 1);
    ASSERT_TRUE(ran) << "as CPU " << int(id);
  }
  // The width of the address selects the overload: Uint32 is the 8086's memory map, Uint16 the
  // sound CPUs'.
  Uint8 read(Uint32 addr) {
    Uint8 value = 0;
    as_cpu(0, [&] { value = board->cpu_mem_read(addr); });
    return value;
  }
  void write(Uint32 addr, Uint8 value) {
    as_cpu(0, [&] { board->cpu_mem_write(addr, value); });
  }
  void frame_tick() { as_cpu(0, [&] { board->do_nmi(); }); }

  machine_fakes::recording_game recorder;
  standing_player player;
  std::unique_ptr<testable<driver>> board;
};
using Mach3 = Mach3Family<mach3>;
using Uvt = Mach3Family<uvt>;
using Cobram3 = Mach3Family<cobram3>;

// --- sets ---------------------------------------------------------------------------------------

TEST_F(Mach3, AnEightySixAndTwoSixFiveOhTwosWithTheirRomsAndBatteryRam) {
  // Finding CPU 2 first keeps the lookups below from dereferencing null.
  ASSERT_NE(cpu_find(2), nullptr);
  EXPECT_EQ(cpu_find(0)->hz, 5000000u);
  EXPECT_EQ(cpu_find(0)->initial_pc, 0xFFF0u);
  EXPECT_EQ(cpu_find(1)->hz, 1000000u);
  EXPECT_EQ(cpu_find(2)->hz, 1000000u);
  EXPECT_EQ(cpu_find(2)->nmi_period, 0.0) << "sound CPU 2 has no NMI until its program sets the timer";
  EXPECT_NE(scheduled_cpu<m6502_cpu>(1), nullptr);
  EXPECT_EQ(board->rom_list().size(), 14u);
  EXPECT_STREQ(board->rom_list()[11].filename, "m3target.bin");
  EXPECT_EQ(board->rom_list()[11].buf, board->target_store());
  // 971776 bytes are 949 blocks of 1,024, less than the 1 MiB store they load into.
  EXPECT_EQ(board->rom_list()[11].size, 971776u);
  EXPECT_EQ(board->rom_list()[5].buf, board->sound_memory(1) + 0xF000);
  EXPECT_EQ(board->get_game_type(), 18);
  EXPECT_EQ(board->dip_switches(), 0x4C);
  EXPECT_EQ(board->system_inputs(), 0x21);
  EXPECT_EQ(board->battery_size(), 4096u);
  // The program's first 8 KiB from 0x6000 on.
  EXPECT_EQ(board->rom_list()[0].buf, board->mem + 0x6000);
  // The program ROMs follow each other in steps of 0x2000: 0x6000 + 4 * 0x2000 = 0xE000.
  EXPECT_EQ(board->rom_list()[4].buf, board->mem + 0xE000);
}

TEST_F(Uvt, ItsProgramLoadsTwiceAndItsPlanesHoldBothBanks) {
  EXPECT_STREQ(board->get_short_name(), "uvt");
  EXPECT_EQ(board->get_game_type(), 19);
  EXPECT_EQ(board->dip_switches(), 0x00);
  ASSERT_EQ(board->rom_list().size(), 18u);
  EXPECT_STREQ(board->rom_list()[7].filename, "usvs.rm4");
  // The second copy lies 0xE0000 above the first, at 0xE6000 for 0x6000.
  EXPECT_EQ(board->rom_list()[7].buf, board->mem + 0xE6000);
  // 16384 bytes are two banks of 256 sprites at 32 bytes a plane.
  EXPECT_EQ(board->rom_list()[12].size, 16384u);
  EXPECT_EQ(board->rom_list()[5].buf, board->sound_memory(1) + 0xE000);
}

TEST_F(Cobram3, NoSoundProgramsAndTheCheatOnlyWithTheOption) {
  EXPECT_STREQ(board->get_short_name(), "cobram3");
  EXPECT_EQ(board->get_game_type(), 18);
  EXPECT_EQ(board->dip_switches(), 0x07);
  EXPECT_EQ(board->rom_list().size(), 10u);
  // No ROM is loaded in the test, so a known byte is planted where the cheat patches; it must
  // survive patch_roms until the option is given.
  board->mem[0xBB8F] = 0x12;
  board->patch_roms();
  EXPECT_EQ(board->mem[0xBB8F], 0x12);
  board->enable_cheat();
  test_log::install_capture(plog::info);
  board->patch_roms();
  EXPECT_EQ(board->mem[0xBB8F], 0xB0);
  EXPECT_TRUE(test_log::logged("CobraM3 infinite lives cheat enabled!"));
}

// --- switches -----------------------------------------------------------------------------------

TEST_F(Mach3, BankZeroIsPermutedAndOtherBanksAreRefused) {
  // The bits are rearranged on the way in: bit 0 lands on bit 3 (0x01 gives 0x08) and bit 5 on bit
  // 1 (0x20 gives 0x02). A refused bank leaves the last value, which the 8086 reads at 0x5800.
  EXPECT_TRUE(board->set_bank(0, 0x01));
  EXPECT_EQ(board->dip_switches(), 0x08);
  EXPECT_TRUE(board->set_bank(0, 0x20));
  EXPECT_EQ(board->dip_switches(), 0x02);
  test_log::install_capture(plog::info);
  EXPECT_FALSE(board->set_bank(1, 0xFF));
  EXPECT_TRUE(test_log::logged("ERROR: Bank specified is out of range!"));
  EXPECT_EQ(board->dip_switches(), 0x02);
  EXPECT_EQ(read(0x5800), 0x02);
}

// Inputs here are active high. LEFT is 0x04 at 0x5804, the bit that goes when it is released;
// COIN2 is 0x04 at 0x5801, on top of the idle 0x21.
TEST_F(Mach3, SwitchesSetTheirBitsWhilePressed) {
  board->input_enable(SWITCH_LEFT, -1);
  board->input_enable(SWITCH_BUTTON3, -1);
  board->input_enable(SWITCH_COIN2, -1);
  board->input_enable(SWITCH_SKILL1, -1);
  board->input_enable(SWITCH_TILT, -1);
  EXPECT_EQ(read(0x5804), 0x14);
  EXPECT_EQ(read(0x5801), 0x25);
  board->input_disable(SWITCH_LEFT, -1);
  board->input_disable(SWITCH_COIN2, -1);
  EXPECT_EQ(read(0x5804), 0x10);
  EXPECT_EQ(read(0x5801), 0x21);
}

// Service is bit 0 of the system inputs and flips on each release. Only the change from 1 to 0,
// 0x21 to 0x20, resets the board.
TEST_F(Mach3, ServiceTogglesOnReleaseAndClearingItResetsTheBoard) {
  board->input_enable(SWITCH_SERVICE, -1);
  EXPECT_EQ(board->system_inputs(), 0x21) << "pressing does nothing";
  board->input_disable(SWITCH_SERVICE, -1);
  EXPECT_EQ(board->system_inputs(), 0x20);
  EXPECT_EQ(board->resets, 1);
  board->input_disable(SWITCH_SERVICE, -1);
  EXPECT_EQ(board->system_inputs(), 0x21);
  EXPECT_EQ(board->resets, 1) << "setting the bit again resets nothing";
}

// --- the 8086's registers -------------------------------------------------------------------------

TEST_F(Mach3, TheFrameReadsAsBcdAndTheStatusByteCarriesItsTopDigit) {
  // For 12345 the two lower registers hold the digit pairs 45 and 23. At 0x5807 the low nibble is
  // the top digit 1 and the high nibble the player's state.
  player.stand_on(12345);
  EXPECT_EQ(read(0x5805), 0x45);
  EXPECT_EQ(read(0x5806), 0x23);
  EXPECT_EQ(read(0x5807), 0x31);
  EXPECT_EQ(read(0x15805), 0x45) << "data addresses fold to 16 bits";
  // At this low frame number the state nibble is 0xB instead of 3.
  player.stand_on(1000);
  EXPECT_EQ(read(0x5807), 0xB0);
  // While the player searches, the frame reads as zero and the state nibble is 9, busy.
  player.stand_on(0, LDP_SEARCHING);
  EXPECT_EQ(read(0x5805), 0x00);
  EXPECT_EQ(read(0x5806), 0x00);
  EXPECT_EQ(read(0x5807), 0x90);
}

// The fake player never moves or searches, so the busy state can only come from the driver's
// countdown. After 59 ticks one is left and the nibble is still 9; the 60th brings back 3.
TEST_F(Mach3, ASeekReadsAsBusyForSixtyFrameTicks) {
  player.stand_on(3000);
  write(0x5805, 0x3A);
  EXPECT_EQ(board->seek_countdown(), 60);
  for (int tick = 0; tick < 59; ++tick) frame_tick();
  EXPECT_EQ(read(0x5807) >> 4, 0x9);
  frame_tick();
  EXPECT_EQ(read(0x5807) >> 4, 0x3);
  player.stand_on(1500);
  EXPECT_EQ(read(0x5807) >> 4, 0xB);
}

// Block n starts at frame 2332 + 53 * n, and its base in the store is 1024 * n + 1. Frame 2385 is
// therefore block 1 with base 1025, and 2332 is block 0 with base 1.
TEST_F(Mach3, ABlockStartsWhenTheDiscArrivesAtItsFirstFrameAndIsNewForOneTick) {
  player.stand_on(2385);
  frame_tick();
  EXPECT_TRUE(board->target_new_block());
  EXPECT_EQ(board->target_base(), 1025u);
  EXPECT_EQ(board->target_index(), 0u);
  EXPECT_EQ(read(0x5807) & 0x08, 0x08);
  // The disc still stands on the same frame, yet the flag drops after one tick; the base stays for
  // the reads that follow.
  frame_tick();
  EXPECT_FALSE(board->target_new_block());
  EXPECT_EQ(board->target_base(), 1025u);

  // 2331 lies just before the first block. 2279 is exactly 53 frames before it, so it fits the
  // spacing but must still be refused.
  for (uint32_t frame : {2331u, 2279u}) {
    player.stand_on(frame);
    frame_tick();
    EXPECT_FALSE(board->target_new_block()) << frame;
  }
  player.stand_on(2332);
  frame_tick();
  EXPECT_TRUE(board->target_new_block());
  EXPECT_EQ(board->target_base(), 1u);
}

// The frame that starts block 1 on mach3 leaves both the flag and the base untouched here.
TEST_F(Uvt, HasNoTargetBlocks) {
  player.stand_on(2385);
  frame_tick();
  EXPECT_FALSE(board->target_new_block());
  EXPECT_EQ(board->target_base(), 0u);
}

TEST_F(Mach3, DataModeReadsTheBlocksBytesRoundAndRound) {
  // Fills block 1 with a pattern in which neighbouring bytes differ, so a read that is off by one
  // shows.
  for (Uint32 i = 0; i < 1024; ++i) board->target_store()[1024 + i] = Uint8(i * 7);
  player.stand_on(2385);
  frame_tick();
  // Writing 0 to 0x5806 turns 0x5807 from the status byte into the data stream, and 1 turns it
  // back.
  write(0x5806, 0);
  std::vector<Uint8> bytes;
  as_cpu(0, [&] {
    for (int i = 0; i < 1024; ++i) bytes.push_back(board->cpu_mem_read(Uint32(0x5807)));
  });
  // Each read moves on by one. The stream starts at the block's byte 1 and wraps after 1,023
  // reads, so byte 0 is never delivered.
  for (int i = 0; i < 1023; ++i) ASSERT_EQ(bytes[i], Uint8((i + 1) * 7)) << i;
  EXPECT_EQ(bytes[1023], Uint8(7)) << "the 1,024th read is the block's byte 1 again";
  write(0x5806, 1);
  EXPECT_EQ(read(0x5807) & 0xF0, 0x30) << "status mode again";
}

// Frames from 56,604 on give blocks beyond the 1 MiB store: they read as zeros.
TEST_F(Mach3, ATargetBlockBeyondTheStoreReadsAsZeros) {
  // With the whole store set to 0xEE, a zero can only come from the check against the store's end
  // and not from empty memory.
  for (Uint32 i = 0; i < mach3::target_store_size; ++i) board->target_store()[i] = 0xEE;
  player.stand_on(56604);
  frame_tick();
  // Block 1,024 has base 1024 * 1024 + 1, already past the last byte of the store.
  ASSERT_GE(board->target_base(), mach3::target_store_size);
  write(0x5806, 0);
  std::vector<Uint8> bytes;
  as_cpu(0, [&] {
    for (int i = 0; i < 1023; ++i) bytes.push_back(board->cpu_mem_read(Uint32(0x5807)));
  });
  EXPECT_EQ(bytes, std::vector<Uint8>(1023, 0));
  // The last block inside the store still reads its bytes: 56,551 is block 1,023.
  player.stand_on(56551);
  // Its base is 1023 * 1024 + 1, and the 1,023 bytes of the stream end on the store's last byte.
  // Data mode is still on from above.
  frame_tick();
  EXPECT_EQ(read(0x5807), 0xEE);
}

// Besides arriving at a block's first frame, the step command 0x24 can start a block. The read
// index tells whether one was started: a new block puts it back to 0.
TEST_F(Mach3, StepForwardStartsANewBlockOnceAfterTheFirstBlocksFrame) {
  player.stand_on(2400);
  write(0x5805, 0x24);
  EXPECT_TRUE(board->target_new_block());
  frame_tick();  // 2400 is no block's first frame: the flag stays
  write(0x5806, 0);
  // One read in data mode moves the index to 1, so any restart after this is visible.
  read(0x5807);
  EXPECT_EQ(board->target_index(), 1u);
  write(0x5805, 0x24);
  EXPECT_EQ(board->target_index(), 1u) << "a repeated step starts no block";
  // The frame read after the step counts: from 2331 the step reaches 2332 at most.
  player.stand_on(2331);
  // The 0x00 in between makes the following 0x24 count as a new command, so only the frame
  // condition can hold it back: 2331 + 1 is 2332, which is not beyond the limit.
  write(0x5805, 0x00);
  write(0x5805, 0x24);
  EXPECT_EQ(board->target_index(), 1u) << "not beyond frame 2332";
}

// Walks through the 8086's write ranges. Writing a value already stored asks for no repaint, and
// program ROM keeps its contents.
TEST_F(Mach3, WritesReachRamVideoPaletteAndRegistersAndNotTheRoms) {
  test_log::install_capture(plog::info);
  board->clear_update();
  write(0x3000, 0);
  EXPECT_FALSE(board->needs_update()) << "the value already stored";
  write(0x3001, 5);
  EXPECT_TRUE(board->needs_update());
  write(0x5004, 0x12);
  EXPECT_TRUE(board->palette_dirty());
  write(0x6000, 0x55);
  EXPECT_EQ(board->mem[0x6000], 0);
  // This check has to come before the writes below, since those do log.
  EXPECT_TRUE(test_log::captured_lines().empty()) << "a ROM write is dropped without a word";
  // Character ROM differs from program ROM: the write is reported but still stored.
  write(0x4000, 0x77);
  EXPECT_EQ(board->mem[0x4000], 0x77);
  EXPECT_TRUE(test_log::logged("invalid write to character ROM at 4000, value 77"));
  // An unmapped write is reported and lost.
  write(0x2000, 0x66);
  EXPECT_EQ(board->mem[0x2000], 0);
  EXPECT_TRUE(test_log::logged("Unmapped write to 2000, value 66"));
  write(0x5801, 1);
  EXPECT_TRUE(test_log::logged("Undefined write to memory-mapped i/o device at 5801, value 1"));
  EXPECT_EQ(read(0x4100), 0);
  EXPECT_TRUE(test_log::logged("Unmapped read from 4100"));
  EXPECT_EQ(board->port_read(0x10), 0);
  EXPECT_TRUE(test_log::logged("Unmapped read from port 10"));
}

TEST_F(Mach3, TheDiscVideoBitChangesTheOverlaysTransparencyAtTheNextPaletteChange) {
  // In 0x5803, bit 3 is the disc video and bit 2 the overlay.
  write(0x5803, 0x08);
  EXPECT_TRUE(board->disc_video_on());
  EXPECT_FALSE(board->palette_dirty()) << "0x8000 does not hold 0x60: the disc video is switched";
  // With 0x60 planted here, switching the disc video off takes the other path: the driver changes
  // colour 0 in palette RAM and marks the palette dirty.
  board->mem[0x8000] = 0x60;
  write(0x5803, 0x00);
  EXPECT_FALSE(board->disc_video_on());
  EXPECT_EQ(board->mem[0x5001], 0x36) << "colour 0 made opaque instead";
  EXPECT_TRUE(board->palette_dirty());
  // Cleared so that only the next write can account for the repaint request.
  board->clear_update();
  write(0x5803, 0x04);
  EXPECT_TRUE(board->needs_update()) << "bit 2 turns the overlay on";
}

// --- the sound queues -----------------------------------------------------------------------------

TEST_F(Mach3, SoundCommandsGoToTheQueuesOfBothSoundCpus) {
  // Only the low six bits are queued: 0x45 becomes 0x05 and 0x40 becomes 0x00. Sound CPU 1
  // receives all three commands, sound CPU 2 one zero fewer.
  write(0x5802, 0x45);
  write(0x5802, 0x00);
  write(0x5802, 0x40);
  EXPECT_EQ(board->sound_queue(1), (std::deque<Uint8>{0x05, 0x00, 0x00}));
  EXPECT_EQ(board->sound_queue(2), (std::deque<Uint8>{0x05, 0x00}));
}

// A sound CPU that never reads (zero-filled memory, as cobram3 has) keeps at most 256 commands,
// and says so once.
TEST_F(Cobram3, UnreadSoundCommandsStopAtTheQueuesCapacity) {
  test_log::install_capture(plog::info);
  // All 300 writes happen in a single event, so neither sound CPU runs in between.
  as_cpu(0, [&] {
    for (int i = 0; i < 300; ++i) board->cpu_mem_write(Uint32(0x5802), Uint8(1 + i % 60));
  });
  EXPECT_EQ(board->sound_queue(1).size(), mach3::sound_queue_capacity);
  EXPECT_EQ(board->sound_queue(2).size(), mach3::sound_queue_capacity);
  // The oldest command is still in front, so it is the newest 44 that are dropped. Had the oldest
  // gone instead, the front would be 45.
  EXPECT_EQ(board->sound_queue(1).front(), 1);
  EXPECT_EQ(test_log::logged_count("MACH3: sound CPU #1's command queue is full (256 commands); commands are dropped until it reads"), 1u);
  EXPECT_EQ(test_log::logged_count("MACH3: sound CPU #2's command queue is full (256 commands); commands are dropped until it reads"), 1u);
  EXPECT_LE(cpu_find(1)->pending_irq[0], mach3::sound_queue_capacity) << "no IRQ for a dropped command";
}

TEST_F(Mach3, SoundCpuOneReadsItsCommandsInOrder) {
  write(0x5802, 0x21);
  write(0x5802, 0x22);
  // An empty queue falls back to the memory byte at the same address, so the third read gives
  // 0x99.
  board->sound_memory(1)[0x8000] = 0x99;
  test_log::install_capture(plog::info);
  std::vector<Uint8> seen;
  as_cpu(1, [&] {
    for (int i = 0; i < 3; ++i) seen.push_back(board->cpu_mem_read(Uint16(0x8000)));
  });
  EXPECT_EQ(seen, (std::vector<Uint8>{0x21, 0x22, 0x99}));
  EXPECT_TRUE(test_log::logged("MACH3 NOTE: CPU #1 queried 0x8000 even though nothing is available"));
  // The queues are separate: what sound CPU 1 has read is still waiting for sound CPU 2, at its
  // own address 0xA800.
  as_cpu(2, [&] {
    EXPECT_EQ(board->cpu_mem_read(Uint16(0xA800)), 0x21);
    EXPECT_EQ(board->cpu_mem_read(Uint16(0x6000)), 0xC0);
  });
}

// A value latched at 0x8000 reaches a chip when bit 2 of 0x4000 falls, as from 0x1D to 0x19. Bit 3
// selects the chip, set for the first and clear for the second, and bit 0 enables the NMI.
TEST_F(Mach3, SoundCpuTwoStrobesTheLatchIntoTheChips) {
  as_cpu(2, [&] {
    board->cpu_mem_write(Uint16(0x8000), 7);
    board->cpu_mem_write(Uint16(0x4000), 0x1D);
    board->cpu_mem_write(Uint16(0x4000), 0x19);
  });
  EXPECT_EQ(board->ay_register(1), 7);
  EXPECT_TRUE(board->sound_nmi_enabled());
  as_cpu(2, [&] {
    board->cpu_mem_write(Uint16(0x8000), 9);
    board->cpu_mem_write(Uint16(0x4000), 0x19);  // no falling edge: nothing strobed
    // Going from 0x19 to 0x14 raises bit 2, and 0x10 lowers it with bit 3 clear, so the 9 goes to
    // chip 2 and chip 1 keeps its 7.
    board->cpu_mem_write(Uint16(0x4000), 0x14);
    board->cpu_mem_write(Uint16(0x4000), 0x10);
  });
  EXPECT_EQ(board->ay_register(1), 7);
  EXPECT_EQ(board->ay_register(2), 9);
  as_cpu(2, [&] { board->cpu_mem_write(Uint16(0x4000), 0x18); });
  EXPECT_FALSE(board->sound_nmi_enabled());
}

TEST_F(Mach3, TheNmiTimerAndTheNmisOfTheSoundCpus) {
  // The period is (256 - value) * 1.024 ms: 0xFF gives one step, 0x00 gives 256 steps or 262.144
  // ms.
  as_cpu(2, [&] { board->cpu_mem_write(Uint16(0xA000), 0xFF); });
  EXPECT_NEAR(cpu_find(2)->nmi_period, 1.024, 1e-9);
  as_cpu(2, [&] { board->cpu_mem_write(Uint16(0xA000), 0x00); });
  EXPECT_NEAR(cpu_find(2)->nmi_period, 262.144, 1e-9);

  // Its NMI goes through only while enabled.
  Uint8* memory = board->sound_memory(2);
  // The 6502 takes its NMI vector from 0xFFFA and 0xFFFB, low byte first, so an NMI that gets
  // through shows as a program counter of 0x1234.
  memory[0xFFFA] = 0x34;
  memory[0xFFFB] = 0x12;
  as_cpu(2, [&] {
    board->do_nmi();
    EXPECT_NE(scheduled_cpu<m6502_cpu>(2)->pc(), 0x1234u);
    // Bit 0 of 0x4000 is the enable; without it the first do_nmi left the program counter alone.
    board->cpu_mem_write(Uint16(0x4000), 0x01);
    board->do_nmi();
    EXPECT_EQ(scheduled_cpu<m6502_cpu>(2)->pc(), 0x1234u);
  });
  // Sound CPU 2 raises sound CPU 1's NMI at 0xB000.
  as_cpu(2, [&] { board->cpu_mem_write(Uint16(0xB000), 1); });
  // The NMI raised from sound CPU 2's slice stays pending until sound CPU 1 runs again.
  EXPECT_EQ(cpu_find(1)->pending_nmi, 1u);
  as_cpu(1, [&] {
    board->cpu_mem_write(Uint16(0x4001), 0x80);
    EXPECT_EQ(board->cpu_mem_read(Uint16(0x4001)), 0) << "the DAC level is not kept in memory";
  });
  EXPECT_EQ(cpu_find(1)->pending_nmi, 0u) << "delivered after sound CPU 1's slice";
}

// --- drawing --------------------------------------------------------------------------------------

struct picture {
  // Filled with 0xAA so that untouched pixels can be told from drawn ones. The canvas points into
  // this vector, which must therefore be declared, and so built, first.
  std::vector<Uint8> pixels = std::vector<Uint8>(256 * 240, 0xAA);
  indexed_canvas canvas{pixels.data(), 256, 240, 256};
  Uint8 at(int x, int y) const { return pixels[size_t(y) * 256 + size_t(x)]; }
};

// The weights are not quite linear: an even scale would give 85 for level 5, not 87.
TEST_F(Mach3, PaletteLevelsAndTheirWeights) {
  EXPECT_EQ(mach3::colour_level(0x0), 0);
  EXPECT_EQ(mach3::colour_level(0x5), 87);
  EXPECT_EQ(mach3::colour_level(0xF), 255);
  palette::initialize(17);
  // A colour is two bytes: green in the high and blue in the low nibble of the first, red in the
  // low nibble of the second. 0xF0, 0x0F is full red and green; 0x05, 0xF0 is blue 87 alone.
  board->mem[0x5000] = 0xF0, board->mem[0x5001] = 0x0F;
  board->mem[0x5002] = 0x05, board->mem[0x5003] = 0xF0;
  board->palette_calculate();
  const auto& colours = palette::colors();
  EXPECT_EQ(colours[0].r, 255);
  EXPECT_EQ(colours[0].g, 255);
  EXPECT_EQ(colours[0].b, 0);
  EXPECT_EQ(colours[0].a, 255) << "colour 0 opaque while the disc video is off";
  EXPECT_EQ(colours[1].r, 0) << "the second byte's high nibble is not a colour";
  EXPECT_EQ(colours[1].b, 87);
  // With the disc video on, colour 0 becomes transparent so that the picture behind the overlay
  // shows.
  write(0x5803, 0x08);
  board->palette_calculate();
  EXPECT_EQ(palette::colors()[0].a, 0);
}

TEST_F(Mach3, AnOverlaySwitchedOffIsColourZeroWhateverVideoRamHolds) {
  // Every cell names character 1, whose 32 bytes are all 0x33, so each pixel would be colour 3 if
  // the overlay were on.
  for (int i = 0; i < 0x400; ++i) board->mem[0x3800 + i] = 1;
  std::fill(board->char_rom() + 32, board->char_rom() + 64, 0x33);
  picture p;
  board->draw_overlay(p.canvas);
  EXPECT_EQ(p.pixels, std::vector<Uint8>(256 * 240, 0));
  // Set straight in memory: the drawing reads bit 2 from there itself.
  board->mem[0x5803] = 0x04;
  board->draw_overlay(p.canvas);
  EXPECT_EQ(p.at(0, 0), 3);
  EXPECT_EQ(p.at(255, 239), 3);
}

TEST_F(Mach3, SpritesSitFourLeftAndThirteenAboveTheirBytesAndAreClipped) {
  // A sprite takes 32 bytes in each of four planes. Plane 3 gives bit 0 of the colour and plane 0
  // bit 3, so sprite 1 is solid colour 1 and sprite 255 solid colour 8.
  for (int plane = 0; plane < 4; ++plane) {
    std::fill(board->sprite_plane(plane) + 32, board->sprite_plane(plane) + 64, plane == 3 ? 0xFF : 0x00);
    std::fill(board->sprite_plane(plane) + 255 * 32, board->sprite_plane(plane) + 256 * 32, plane == 0 ? 0xFF : 0x00);
  }
  picture p;
  // Position (4, 13) puts the top left corner at (0, 0); the sprite is 16 x 16, so pixel 16 in
  // either direction stays untouched.
  board->draw_sprite(p.canvas, 1, 4, 13, 0);
  EXPECT_EQ(p.at(0, 0), 1) << "plane 3 is the colour's bit 0";
  EXPECT_EQ(p.at(15, 15), 1);
  EXPECT_EQ(p.at(16, 0), 0xAA);
  EXPECT_EQ(p.at(0, 16), 0xAA);

  picture q;
  // At (0, 0) the corner lies at (-4, -13), leaving 16 - 4 = 12 columns and 16 - 13 = 3 rows on
  // the picture.
  board->draw_sprite(q.canvas, 255, 0, 0, 0);
  int drawn = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 256; ++x)
      if (q.at(x, y) == 8) {
        ++drawn;
        EXPECT_LT(x, 12);
        EXPECT_LT(y, 3);
      }
  EXPECT_EQ(drawn, 12 * 3) << "only columns 0-11 of rows 0-2";

  picture r;
  board->draw_sprite(r.canvas, 1, 4, 13, 1);
  EXPECT_EQ(r.at(0, 0), 0xAA) << "the second bank holds no ROM";
}

TEST_F(Mach3, TheTablesEntriesAreDrawnInOrderWithTheLayerOrderOfBitZero) {
  std::fill(board->char_rom() + 32, board->char_rom() + 64, 0x22);
  std::fill(board->sprite_plane(3) + 32, board->sprite_plane(3) + 64, 0xFF);
  board->mem[0x3800] = 1;
  // An entry holds y, x, the inverted sprite number and a fourth byte: 0xFE is sprite 1, and (4,
  // 13) places it in the corner.
  const Uint8 entry[] = {13, 4, 0xFE, 0};
  std::copy(entry, entry + 4, board->mem + 0x3000);
  board->mem[0x5803] = 0x04;
  picture under;
  board->draw_overlay(under.canvas);
  EXPECT_EQ(under.at(0, 0), 1) << "sprites over characters";
  // Character 1 fills only the first 8 x 8 cell, so row 8 shows the sprite whichever layer is on
  // top.
  EXPECT_EQ(under.at(0, 8), 1);
  // Bit 0 of 0x5803 puts the characters above the sprites; bit 2 keeps the overlay on.
  board->mem[0x5803] = 0x05;
  picture over;
  board->draw_overlay(over.canvas);
  EXPECT_EQ(over.at(0, 0), 2) << "characters over sprites";
  EXPECT_EQ(over.at(0, 8), 1) << "the sprite below the character";
  // A character's colour 0 leaves what is below it.
  board->char_rom()[32] = 0x02;
  picture holes;
  board->draw_overlay(holes.canvas);
  EXPECT_EQ(holes.at(0, 0), 1);
  EXPECT_EQ(holes.at(1, 0), 2);
}

}  // namespace
