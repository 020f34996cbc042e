#include "ldp/vldp_mailbox.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace vldp_mailbox {
namespace {
std::mutex box_lock;
std::condition_variable box_wake;
command_args stored_args;
std::atomic<uint8_t> byte{0};
std::atomic<uint8_t> accepted{0};
std::atomic<uint32_t> acks{0};
std::atomic<bool> quitting{false};
std::atomic<uint32_t> wakes{0};
}  // namespace

void post(uint8_t code, void (*fill)(command_args&, const void*), const void* data) {
  {
    std::lock_guard<std::mutex> hold(box_lock);
    if (fill) fill(stored_args, data);
    const uint8_t old = byte.load(std::memory_order_relaxed);
    byte.store(static_cast<uint8_t>((code & 0xF0) | ((old + 1) & 0x0F)), std::memory_order_release);
  }
  box_wake.notify_all();
}

uint32_t ack_count() { return acks.load(std::memory_order_acquire); }
uint8_t command_byte() { return byte.load(std::memory_order_acquire); }

bool pending() { return byte.load(std::memory_order_acquire) != accepted.load(std::memory_order_relaxed); }
uint8_t pending_byte() { return byte.load(std::memory_order_acquire); }

taken_command take() {
  std::lock_guard<std::mutex> hold(box_lock);
  taken_command taken;
  taken.byte = byte.load(std::memory_order_acquire);
  taken.args = stored_args;
  return taken;
}

void acknowledge(uint8_t accepted_byte) {
  accepted.store(accepted_byte, std::memory_order_relaxed);
  acks.fetch_add(1, std::memory_order_release);
}

uint8_t last_seen() { return accepted.load(std::memory_order_relaxed); }

void wait(uint32_t ms) {
  std::unique_lock<std::mutex> hold(box_lock);
  const uint8_t seen = byte.load(std::memory_order_acquire);
  box_wake.wait_for(hold, std::chrono::milliseconds(ms), [seen] {
    return quitting.load(std::memory_order_acquire) || byte.load(std::memory_order_acquire) != seen;
  });
}

uint32_t clock_wakes() { return wakes.load(); }

void wake_for_clock() {
  {
    std::lock_guard<std::mutex> hold(box_lock);
    wakes.fetch_add(1);
  }
  box_wake.notify_all();
}

void wait_for_clock(uint32_t seen_wakes, uint32_t ms) {
  std::unique_lock<std::mutex> hold(box_lock);
  const uint8_t seen = byte.load(std::memory_order_acquire);
  box_wake.wait_for(hold, std::chrono::milliseconds(ms), [seen, seen_wakes] {
    return quitting.load(std::memory_order_acquire) || byte.load(std::memory_order_acquire) != seen ||
           wakes.load() != seen_wakes;
  });
}

void request_quit() {
  {
    std::lock_guard<std::mutex> hold(box_lock);
    quitting.store(true, std::memory_order_release);
  }
  box_wake.notify_all();
}
bool quit_requested() { return quitting.load(std::memory_order_acquire); }
void reset_quit_request() { quitting.store(false, std::memory_order_release); }

}  // namespace vldp_mailbox
