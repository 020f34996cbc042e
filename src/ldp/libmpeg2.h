// libmpeg2's header declares C functions without a C++ guard and leans on <stdint.h>.
#pragma once
#include <cstdint>

extern "C" {
#include <mpeg2dec/mpeg2.h>
}
