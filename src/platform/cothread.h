// Cooperative threads: each has a stack of its own and runs only when another switches to it
// explicitly, on the thread that switches. The engine runs in one of these on the front-end thread.
#pragma once
#include <cstddef>

struct cothread_block;
using cothread_t = cothread_block*;

// The running cothread; the calling thread itself the first time.
cothread_t co_active();
// A cothread whose first switch starts `entry` on a fresh stack of `size` bytes; null when the heap
// cannot supply the block. `entry` must never return.
cothread_t co_create(unsigned int size, void (*entry)());
// Frees a cothread that is not running.
void co_delete(cothread_t co);
// Suspends the running cothread and resumes `to` where it last switched away.
void co_switch(cothread_t to);

// The size of the block co_create allocates for a stack of `size` bytes.
constexpr std::size_t co_block_size(unsigned int size) { return (std::size_t(size) + 512) & ~std::size_t(15); }
