// Whether this build has the address sanitizer (GCC's or clang's): it brings its own leak check,
// and it keeps freed blocks in quarantine, so resident memory says nothing about leaks there.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define LORVEK_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LORVEK_ADDRESS_SANITIZER 1
#endif
#endif

namespace test_build {
#if defined(LORVEK_ADDRESS_SANITIZER)
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif
}  // namespace test_build
