// The 8086 core: a table-driven interpreter of the 8086/8088 instruction set.
//
// Each 8086 of a board is one `i86_cpu` object with its own register file, cycle budget, prefix
// state, interrupt lines and acknowledge callback. Instruction bytes come straight from the
// memory array handed to `set_memory` (1 MiB, the board's address space), each fetch address
// masked with the fetch mask; data and ports go through the board's bus, one byte per call, with
// 20-bit addresses. The program counter is a linear address; IP is always `pc` minus the CS base.
#pragma once
#include "cpu/cpu_core.h"

// The register file; get_context / set_context copy it whole.
struct i86_context {
  Uint16 regs[8];      // AX, CX, DX, BX, SP, BP, SI, DI
  Uint32 pc;           // linear address of the next instruction byte (not wrapped)
  Uint32 prev_pc;      // where the current step began (its first prefix or its opcode)
  Uint32 seg_base[4];  // ES, CS, SS, DS bases: always the segment register times 16
  Uint16 sregs[4];     // ES, CS, SS, DS
  // The FLAGS word as last composed for a register query; no instruction reads or updates it.
  mutable Uint16 flags_word;
  // The flags, kept as the raw values the last instruction left (composed only when needed):
  // AF, OF and CF are set when their value is non-zero, SF when negative, ZF when zero, PF from
  // the parity of `pf_byte`; DF is the string step, +1 or -1.
  Uint32 af_value;
  Uint32 of_value;
  Sint32 sf_value;
  Uint32 zf_value;
  Uint32 cf_value;
  Sint32 df_step;
  Uint8 pf_byte;
  Uint8 trap_flag;  // TF, 0 or 1
  Uint8 int_flag;   // IF, 0 or 1
  Uint8 vector;     // a register only the register queries and the info texts use
  Sint8 nmi_line;   // last state given for the NMI line
  Sint8 irq_line;   // the maskable line: non-zero while raised
  // Cycles charged by interrupt entries, taken off the budget when the next execute call ends (or,
  // for an entry made between calls, when it starts).
  Sint32 owed_cycles;
};
static_assert(sizeof(i86_context) <= 128, "the scheduler keeps at most 128 bytes of context");

// The maskable interrupt's acknowledge: called with the board pointer and 0, returns the vector.
using i86_irq_ack_fn = int (*)(void* board, int line);

class i86_cpu final : public cpu_core {
 public:
  // Register numbers of the ModRM fields and of `i86_context::regs` / `sregs`.
  enum reg16 : Uint8 { AX, CX, DX, BX, SP, BP, SI, DI };
  enum reg8_number : Uint8 { AL, CL, DL, BL, AH, CH, DH, BH };
  enum sreg : Uint8 { ES, CS, SS, DS };
  // The line number of the NMI for set_irq_line; every other number is the maskable line.
  static constexpr int nmi_line_number = 127;

  explicit i86_cpu(const cpu_bus& bus = {});

  // Data accesses go to the bus; a null memory callback falls back to the memory array, null port
  // callbacks read 0 and drop writes, a null pc_changed is not called.
  void set_bus(const cpu_bus& bus);
  // The mask applied to every instruction-byte fetch; a board's 8086 has 20 address lines.
  void set_address_mask(Uint32 mask) { i86_fetch_mask = mask; }

  void set_memory(Uint8* memory) override { i86_opcode_mem = memory; }
  Uint32 execute(Uint32 cycles) override;
  // CS 0xF000, IP 0xFFF0, every other register, flag and line 0; the acknowledge callback stays.
  void reset() override;
  Uint32 pc() const override { return ctx.pc; }
  // Reloads CS (base v & 0xFFFF0) only when v lies outside the 64 KiB window of the current CS.
  void set_pc(Uint32 v) override;
  Uint32 context_size() const override { return sizeof(i86_context); }
  void get_context(Uint8* buffer) const override;
  // Recomputes the segment bases from the segment registers and reports the new PC to the board.
  void set_context(const Uint8* buffer) override;
  std::string info(int index) const override;
  std::string dasm(Uint32 address) const override;

  // One step outside an execute call: any prefixes, the instruction and whatever it chains, with
  // a budget so large that a repeated string instruction runs to its end. Returns the cycles the
  // step charged to the budget (interrupt entries go to `owed_cycles`, as within a call); a HLT
  // charges none.
  Sint32 i86_step();

  // Line 127 is the NMI, taken on a change to non-zero; any other line is the maskable line, a
  // level taken at once when IF is set and otherwise at the next STI, POPF or IRET that sets IF.
  void set_irq_line(int line, int state);
  // Without a callback a maskable request stays pending and is never entered.
  void set_irq_ack_callback(i86_irq_ack_fn callback, void* board) {
    irq_ack = callback;
    irq_ack_board = board;
  }

  // Register queries by index: 1 IP, 2-9 AX..DI, 10 FLAGS, 11-14 ES, CS, SS, DS, 15 the vector
  // register, 16-18 the lines, -1 the step's start, -2 PC, -3 the linear stack pointer, -4 and
  // below the stack words. Unknown indexes read 0 and change nothing.
  unsigned get_reg(int index);
  void set_reg(int index, unsigned value);

 private:
  using handler = void (i86_cpu::*)();
  using ea_form = Uint32 (i86_cpu::*)();
  static const handler i86_op_table[256];
  static constexpr Uint32 max_chain_links = 64;
  static const ea_form i86_ea_table[192];

  // The live register file and what a step keeps beside it.
  i86_context ctx{};
  Sint32 i86_cycles_left = 0;   // budget of the running execute call
  Uint8 i86_prefix_active = 0;  // a segment prefix is in force for this step
  Uint32 i86_prefix_base = 0;
  Uint32 i86_ea_linear = 0;  // the last effective address decoded: base + offset, not masked
  Uint16 i86_ea_offset = 0;
  Uint32 chain_links = 0;  // opcodes run within the current step after its first one
  // Where a suspended repeated string instruction starts again: its first prefix, which is where
  // the step began unless an instruction chained to it (POP SS, MOV SS, STI, POPF with TF).
  Uint32 restart_pc = 0;
  Uint8* i86_opcode_mem = nullptr;
  Uint32 i86_fetch_mask = 0xFFFFF;
  // The board's accesses, each with the pointer it is called with.
  template <typename Fn>
  struct hook {
    Fn call;
    void* board;
  };
  hook<Uint8 (*)(void*, Uint32)> mem_read{};
  hook<void (*)(void*, Uint32, Uint8)> mem_write{};
  hook<Uint8 (*)(void*, Uint16)> port_read{};
  hook<void (*)(void*, Uint16, Uint8)> port_write{};
  hook<void (*)(void*, Uint32)> pc_changed{};
  static Uint8 array_read(void* cpu, Uint32 address);
  static void array_write(void* cpu, Uint32 address, Uint8 value);
  i86_irq_ack_fn irq_ack = nullptr;
  void* irq_ack_board = nullptr;

  // Steps and chaining (execute.cpp).
  void step();
  void run_next_opcode();
  void chain_next_opcode();
  void chain_next_instruction();
  bool chain_cut();

  // Instruction bytes, data, stack and ports (access.h).
  Uint8 fetch8();
  Uint16 fetch16();
  Uint8 read8(Uint32 address);
  void write8(Uint32 address, Uint8 value);
  Uint16 i86_mem_read_word(Uint32 address);
  void i86_mem_write_word(Uint32 address, Uint16 value);
  void i86_push(Uint16 value);
  Uint16 i86_pop();
  Uint8 port_in(Uint16 port);
  void port_out(Uint16 port, Uint8 value);
  void report_pc();
  Uint8& reg8(int r);
  void load_segment(int s, Uint16 value);
  Uint16 ip() const { return Uint16(ctx.pc - ctx.seg_base[CS]); }
  void jump_to(Uint16 new_ip);
  Uint32 data_base() const;

  // Flags (access.h).
  Uint16 compose_flags() const;
  void expand_flags(Uint16 w);
  template <bool word>
  void set_szp(Uint32 r);
  bool cf() const { return ctx.cf_value != 0; }
  bool zf() const { return ctx.zf_value == 0; }
  bool sf() const { return ctx.sf_value < 0; }
  bool of() const { return ctx.of_value != 0; }
  bool af() const { return ctx.af_value != 0; }
  bool pf() const;

  // Effective addresses (addressing.h).
  Uint32 i86_ea_decode(Uint8 modrm) { return (this->*i86_ea_table[modrm])(); }
  template <int mod, int rm>
  Uint32 ea();
  template <bool word>
  Uint32 read_rm(Uint8 modrm, Uint32& address);
  template <bool word>
  void write_rm(Uint8 modrm, Uint32 address, Uint32 value);
  template <bool word>
  Uint32 read_reg(Uint8 modrm);
  template <bool word>
  void write_reg(Uint8 modrm, Uint32 value);
  template <int s>
  void op_segment_prefix();

  // Interrupts (interrupts.cpp).
  void i86_interrupt(int n);
  void take_pending_irq();

  // Arithmetic and logic (alu_group.h).
  template <bool word>
  Uint32 alu(int op, Uint32 d, Uint32 s);
  template <bool word>
  Uint32 incdec(Uint32 d, bool dec);
  template <int op, int form>
  void op_alu();
  template <int r, bool dec>
  void op_incdec_reg();
  template <bool word>
  void op_test_rm();
  template <bool word>
  void op_test_acc();
  template <int op>
  void op_group1();
  void op_group4();

  // Moves (move_group.h).
  template <bool word, bool to_reg>
  void op_mov_rm();
  template <bool word>
  void op_mov_rm_imm();
  template <int r>
  void op_mov_reg8_imm();
  template <int r>
  void op_mov_reg16_imm();
  template <bool word, bool to_memory>
  void op_mov_acc_direct();
  template <bool word>
  void op_xchg_rm();
  template <int r>
  void op_xchg_acc();
  void op_mov_rm_sreg();
  void op_mov_sreg_rm();
  void op_lea();
  template <int s>
  void op_load_far_pointer();
  void op_xlat();
  void op_cbw();
  void op_cwd();
  void op_lahf();
  void op_sahf();

  // Stack and ports (stack_group.h).
  template <int r>
  void op_push_reg();
  template <int r>
  void op_pop_reg();
  template <int s>
  void op_push_sreg();
  template <int s>
  void op_pop_sreg();
  void op_pop_rm();
  void op_pushf();
  void op_popf();
  template <bool word, bool out, bool imm>
  void op_port();

  // Control transfers (control_group.h).
  template <int cc>
  void op_jcc();
  void op_jmp_short();
  void op_jmp_near();
  void op_jmp_far();
  void op_call_near();
  void op_call_far();
  void op_ret();
  void op_ret_imm();
  void op_retf();
  void op_retf_imm();
  void op_loopne();
  void op_loope();
  void op_loop();
  void op_jcxz();
  void op_group5();
  void op_int3();
  void op_int_imm();
  void op_into();
  void op_iret();

  // Processor control (control_group.h).
  void op_hlt();
  void op_cmc();
  void op_clc();
  void op_stc();
  void op_cli();
  void op_sti();
  void op_cld();
  void op_std();
  void op_nop();
  void op_wait();
  void op_lock();
  void op_escape();
  void i86_invalid();

  // Strings and repeats (string_group.h).
  template <int opcode>
  void op_string();
  template <int opcode>
  void string_element();
  template <int opcode>
  void rep_string(int mode);
  void i86_rep(int mode);
  void op_repne() { i86_rep(0); }
  void op_rep() { i86_rep(1); }

  // Multiply, divide, adjusts (muldiv_group.h).
  template <bool word>
  void op_group3();
  template <bool word>
  bool divide(Uint32 divisor, bool is_signed);
  template <bool subtract>
  void decimal_adjust();
  template <bool subtract>
  void ascii_adjust();
  void op_aam();
  void op_aad();

  // Shifts and rotates (shift_group.h).
  template <bool word, bool by_cl>
  void op_shift();
  template <bool word>
  Uint32 shift_once(int op, Uint32 d);
  template <bool word>
  Uint32 shift_many(int op, Uint32 d, unsigned n);
};
