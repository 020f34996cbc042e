/*
 * Formats one debug line from the caller's frame, clock and player status together with CPU 0's
 * figures, which are first copied into a plain record so that the formatting needs no case for a
 * missing CPU.
 */
#include "frontend/debug_frame_line.h"

#include <cstdio>

#include "machine/cpu.h"

namespace {

constexpr size_t kLineSize = 512;

// CPU 0's figures from its scheduler record and instance; all 0 without a CPU 0, whose cycles
// are still asked for.
struct cpu0_figures {
  unsigned pc = 0;
  unsigned long long cycles = 0;
  unsigned irq_count = 0, pending_irq = 0, nmi_count = 0, pending_nmi = 0;
};

cpu0_figures read_cpu0() {
  cpu0_figures f;
  f.cycles = cpu_get_total_cycles(0);
  if (const cpu_record* c = cpu_find(0)) {
    f.pc = c->core->pc();
    f.irq_count = c->irq_count[0];
    f.pending_irq = c->pending_irq[0];
    f.nmi_count = c->nmi_count;
    f.pending_nmi = c->pending_nmi;
  }
  return f;
}

}  // namespace

std::string lr_debug_frame_line(uint64_t frame, uint64_t clock_ms, const char* player_status) {
  const cpu0_figures cpu0 = read_cpu0();
  char line[kLineSize];
  // snprintf cuts the text to the buffer, so an overlong status costs the end of the line, here
  // the CPU figures.
  std::snprintf(line, sizeof line, "frame %llu clock=%llums %s cpu0 pc=%04x cycles=%llu irq=%u/%u nmi=%u/%u",
                (unsigned long long)frame, (unsigned long long)clock_ms, player_status, cpu0.pc, cpu0.cycles,
                cpu0.irq_count, cpu0.pending_irq, cpu0.nmi_count, cpu0.pending_nmi);
  return line;
}
