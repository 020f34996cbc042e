// The command mailbox between the host and the "vldp" thread. The host stores a command's
// arguments and then its byte under one lock and publishes the byte with release ordering; the
// thread sees the byte with acquire ordering and takes byte and arguments together under the same
// lock, so a command's arguments are always the ones written with it. The acknowledge counter is
// written only by the thread.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace vldp_mailbox {

struct command_args {
  // Whole, however long: a cut path would open some other file, or none.
  std::string file;
  uint32_t precached = 0;
  uint32_t precache_index = 0;
  uint32_t frame = 0;
  uint32_t min_delay_ms = 0;
  uint32_t timer = 0;
  uint32_t skip = 0;
  uint32_t hold = 0;
  // The host's player clock when the command was posted: the moment it takes effect, whenever the
  // thread gets to it.
  uint32_t posted_at = 0;
};

struct taken_command {
  uint8_t byte = 0;
  command_args args;
};

inline uint8_t code_of(uint8_t byte) { return byte & 0xF0; }

// Host side. `fill` edits the arguments under the lock; the new byte is code | ((old + 1) & 0x0F).
// `posted_at`: the host's player clock now.
void post(uint8_t code, uint32_t posted_at, void (*fill)(command_args& args, const void* data), const void* data);
uint32_t ack_count();
uint8_t command_byte();
// Commands posted since the library was loaded (it wraps). Moved after the byte, so a thread that
// reads the count and then finds no command pending has seen every command up to that count.
uint32_t posted_count();

// Thread side.
bool pending();          // the mailbox byte differs from the last accepted one
uint8_t pending_byte();  // the mailbox byte as it is now
taken_command take();    // byte and arguments, consistent with each other
void acknowledge(uint8_t byte);
uint8_t last_seen();
// Sleeps up to ms, waking early when shut-down is requested or the mailbox byte differs from
// `seen`: the last accepted byte, so that a command posted before the wait began ends it too, or
// a pending byte the caller leaves pending on purpose.
void wait(uint32_t ms, uint8_t seen);

// Shut-down request: set by the host before it posts QUIT, so every waiting loop of the thread
// (render, pacing, lock, index build) gives up promptly even if QUIT itself is not accepted.
void request_quit();
bool quit_requested();

// Back to load-time values (no thread may run). The byte, last_seen and the counter are kept
// across a shut-down and a new start, so a new thread never sees a stale command.
void reset_quit_request();

// The player clock's wake-ups: a thread that waits for a due time takes the count, reads the clock,
// and sleeps until the count moves (or a command is pending, or ms pass); the host moves the count
// whenever it advances the clock past what the thread waits for. A picture due on the next host
// tick then costs the hand-over between two threads, not a poll period.
// A wait given a spin time first spins for up to that long when this thread may use more than one
// core: the other side often answers within it, and a sleep costs a wake-up from another core,
// slower than the answer. On one core it never spins (it would only delay the answer).
uint32_t clock_wakes();
void wake_for_clock();
void wait_for_clock(uint32_t seen_wakes, uint32_t ms, std::chrono::microseconds spin = {});

// The thread's news for the host side: every acknowledgement, status change and step of the
// pacing (a picture shown, a due time or a wait published) moves a count, and a host that waits for
// one of them sleeps until the count moves (or ms pass) instead of polling: on a one-core machine
// the hand-over then costs a wake-up, not a scheduler tick.
uint32_t news_count();
void announce();
void wait_for_news(uint32_t seen_news, std::chrono::microseconds timeout, std::chrono::microseconds spin = {});

}  // namespace vldp_mailbox
