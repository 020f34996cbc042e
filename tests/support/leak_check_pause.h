// While one lives, new allocations are left out of the leak check (in builds with the address
// sanitizer, GCC's or clang's): for allocations that nothing can free by design, or that a system
// library keeps.
#pragma once

#include "address_sanitizer.h"

#if defined(LORVEK_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

class leak_check_paused {
 public:
#if defined(LORVEK_ADDRESS_SANITIZER)
  leak_check_paused() { __lsan_disable(); }
  ~leak_check_paused() { __lsan_enable(); }
#else
  leak_check_paused() = default;
  ~leak_check_paused() = default;
#endif
  leak_check_paused(const leak_check_paused&) = delete;
  leak_check_paused& operator=(const leak_check_paused&) = delete;
};
