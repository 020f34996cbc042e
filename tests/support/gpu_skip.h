// GPU tests skip, saying why, on a machine that cannot give the headless front end a context of
// that API (no Mesa EGL, no Vulkan driver or validation layer).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "headless/hw_render_host.h"

#define SKIP_WITHOUT_GPU(api)                                                                 \
  do {                                                                                        \
    if (const std::string why = headless::hw_missing(api); !why.empty()) GTEST_SKIP() << why; \
  } while (0)
