#include "platform/cothread.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#if defined(__x86_64__) && !defined(LORVEK_CO_UCONTEXT)
#define LORVEK_CO_ASM 1
#else
#include <ucontext.h>
#endif

#ifdef LORVEK_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define LORVEK_CO_VALGRIND 1
#endif

// The low end of every block is its save area: the saved registers first (the switch routine
// relies on their offsets), then what this file keeps about the cothread. The stack grows down from
// the top of the block towards it.
struct cothread_block {
#ifdef LORVEK_CO_ASM
  void* sp;
  uint64_t rbp, rbx, r12, r13, r14, r15;
  uint32_t mxcsr;
  uint16_t fpu_control;
  uint16_t unused;
#else
  ucontext_t* context;
#endif
  void (*entry)();
  // Stack bounds as the address sanitizer sees them; learnt on the first switch away for a thread.
  const void* stack_bottom;
  std::size_t stack_size;
  void* fake_stack;
  unsigned valgrind_stack;
};

namespace {

constexpr std::size_t save_area_bytes = 512;
static_assert(sizeof(cothread_block) <= save_area_bytes, "save area overflows into the stack");
#ifdef LORVEK_CO_ASM
static_assert(offsetof(cothread_block, sp) == 0 && offsetof(cothread_block, r15) == 48 &&
                  offsetof(cothread_block, mxcsr) == 56 && offsetof(cothread_block, fpu_control) == 60,
              "layout shared with co_swap_x86_64.S");
#endif

// Each OS thread that uses cothreads is represented by its own static save area.
thread_local cothread_block thread_area;
#ifndef LORVEK_CO_ASM
thread_local ucontext_t thread_context;
#endif
thread_local cothread_t co_current = nullptr;
thread_local cothread_t co_previous = nullptr;

void make_thread_current() {
  if (co_current) return;
#ifndef LORVEK_CO_ASM
  thread_area.context = &thread_context;
#endif
  co_current = &thread_area;
}

// Called on the resumed side of every switch: tells the sanitizer which stack is now running and
// records the bounds of the stack just left (the only way to learn the bounds of a thread's own).
void finish_switch() {
#ifdef LORVEK_ASAN
  const void* bottom = nullptr;
  std::size_t size = 0;
  __sanitizer_finish_switch_fiber(co_current->fake_stack, &bottom, &size);
  if (co_previous && co_previous == &thread_area) {
    co_previous->stack_bottom = bottom;
    co_previous->stack_size = size;
  }
#endif
}

[[noreturn]] void entry_returned() {
  std::fputs("[Lorvek] a coroutine's entry routine returned; it has nowhere to go\n", stderr);
  std::abort();
}

[[noreturn]] void entry_trampoline() {
  finish_switch();
  co_current->entry();
  entry_returned();
}

}  // namespace

#ifdef LORVEK_CO_ASM
extern "C" void lorvek_co_swap(cothread_block* to, cothread_block* from);
#endif

cothread_t co_active() {
  make_thread_current();
  return co_current;
}

cothread_t co_create(unsigned int size, void (*entry)()) {
  make_thread_current();
  std::size_t total = co_block_size(size);
  if (total <= save_area_bytes + 64) return nullptr;
  void* memory = std::aligned_alloc(16, total);
  if (!memory) return nullptr;
  auto* co = new (memory) cothread_block{};
  auto* base = static_cast<unsigned char*>(memory);
  unsigned char* top = base + total;
  co->entry = entry;
  co->stack_bottom = base + save_area_bytes;
  co->stack_size = total - save_area_bytes;
#ifdef LORVEK_CO_VALGRIND
  co->valgrind_stack = VALGRIND_STACK_REGISTER(base + save_area_bytes, top);
#endif
#ifdef LORVEK_CO_ASM
  // The first switch "returns" into the trampoline on the new stack; above it lies the address of
  // the routine that would receive control should the trampoline ever return.
  auto** words = reinterpret_cast<void**>(top - 16);
  words[0] = reinterpret_cast<void*>(&entry_trampoline);
  words[1] = reinterpret_cast<void*>(&entry_returned);
  co->sp = words;
  co->mxcsr = 0x1F80;        // all exceptions masked, round to nearest
  co->fpu_control = 0x037F;  // the x87 default
#else
  co->context = new (std::nothrow) ucontext_t{};
  if (!co->context || getcontext(co->context) != 0) {
    delete co->context;
    std::free(memory);
    return nullptr;
  }
  co->context->uc_stack.ss_sp = base + save_area_bytes;
  co->context->uc_stack.ss_size = total - save_area_bytes;
  co->context->uc_link = nullptr;
  makecontext(co->context, &entry_trampoline, 0);
#endif
  return co;
}

void co_delete(cothread_t co) {
  if (!co || co == &thread_area || co == co_current) return;
#ifdef LORVEK_CO_VALGRIND
  VALGRIND_STACK_DEREGISTER(co->valgrind_stack);
#endif
#ifdef LORVEK_ASAN
  // A stack left mid-call still carries the poisoned red zones of its frames.
  __asan_unpoison_memory_region(co, save_area_bytes + co->stack_size);
#endif
#ifndef LORVEK_CO_ASM
  delete co->context;
#endif
  co->~cothread_block();
  std::free(co);
}

void co_switch(cothread_t to) {
  make_thread_current();
  cothread_t from = co_current;
  if (!to || to == from) return;
  co_previous = from;
  co_current = to;
#ifdef LORVEK_ASAN
  __sanitizer_start_switch_fiber(&from->fake_stack, to->stack_bottom, to->stack_size);
#endif
#ifdef LORVEK_CO_ASM
  lorvek_co_swap(to, from);
#else
  swapcontext(from->context, to->context);
#endif
  finish_switch();
}
