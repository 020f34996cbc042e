// The build hides every symbol by default; the front end's entry points are made visible here
// (exports.map then keeps exactly the libretro names).
#pragma once
#define LR_EXPORT extern "C" __attribute__((visibility("default")))
