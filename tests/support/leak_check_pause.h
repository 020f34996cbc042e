// While one lives, new allocations are left out of the leak check (in builds with the address
// sanitizer, GCC's or clang's): for allocations that nothing can free by design, or that a system
// library keeps.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define LORVEK_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LORVEK_LEAK_CHECK 1
#endif
#endif
#if defined(LORVEK_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

class leak_check_paused {
 public:
#if defined(LORVEK_LEAK_CHECK)
  leak_check_paused() { __lsan_disable(); }
  ~leak_check_paused() { __lsan_enable(); }
#else
  leak_check_paused() = default;
  ~leak_check_paused() = default;
#endif
  leak_check_paused(const leak_check_paused&) = delete;
  leak_check_paused& operator=(const leak_check_paused&) = delete;
};
