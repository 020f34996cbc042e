#include "platform/thread_start.h"

#include <atomic>

namespace {
// Read by every new thread while the installing thread may still be writing it.
std::atomic<thread_start_fn> installed{nullptr};
}  // namespace

void thread_start_hook(int role) {
  if (const thread_start_fn hook = installed.load()) hook(role);
}

void install_thread_start_hook(thread_start_fn hook) { installed.store(hook); }
