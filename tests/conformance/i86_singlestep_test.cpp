// The 8086 against single-step cases captured from a real chip: per case, registers and RAM are
// loaded into a machine of 1 MiB, one instruction (with its prefixes) runs through i86_step, and
// the registers and RAM the case lists afterwards are compared. Port reads answer 0xFF; flags are
// compared under the opcode's mask of undefined flags from metadata.json; the cycle and queue
// traces are not looked at.
//
// Left out, each with what the chip does instead (deliberate_form below): the forms where this core
// keeps its own behaviour on purpose. They are the chip's undocumented aliases and undefined forms;
// no program of the boards this core serves uses them, and the core's form is the one its
// interface promises (invalid opcodes stay put until an interrupt moves the CPU on).
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/x86/i86/i86.h"
#include "support/paths.h"

namespace {

using json = nlohmann::json;
namespace fs = std::filesystem;

// LORVEK_SHARED_TESTDATA from the environment, else the folder the build was configured with.
std::string suite_dir() {
  const char* dir = std::getenv("LORVEK_SHARED_TESTDATA");
  return (dir ? std::string(dir) : test_paths::shared_testdata()) + "/8086/singlestep/v1";
}

std::string read_gzip(const fs::path& path) {
  std::string text;
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) return text;
  char chunk[1 << 16];
  int n;
  while ((n = gzread(file, chunk, sizeof chunk)) > 0) text.append(chunk, size_t(n));
  gzclose(file);
  return text;
}

// A machine of 1 MiB of RAM and ports that read 0xFF. The addresses written are kept, so that one
// case's bytes can be cleared for the next without clearing the whole megabyte.
struct test_machine {
  std::vector<Uint8> ram = std::vector<Uint8>(0x100000, 0);
  std::vector<Uint32> touched;
  i86_cpu cpu{{.board = this,
               .mem_read_wide = read,
               .mem_write_wide = write,
               .port_read = [](void*, Uint16) -> Uint8 { return 0xFF; },
               .port_write = [](void*, Uint16, Uint8) {}}};

  test_machine() { cpu.set_memory(ram.data()); }
  void poke(Uint32 address, Uint8 value) {
    ram[address] = value;
    touched.push_back(address);
  }
  void clear() {
    for (Uint32 a : touched) ram[a] = 0;
    touched.clear();
  }

 private:
  static test_machine& of(void* board) { return *static_cast<test_machine*>(board); }
  static Uint8 read(void* board, Uint32 address) { return of(board).ram[address]; }
  static void write(void* board, Uint32 address, Uint8 value) { of(board).poke(address, value); }
};

// Register names of the cases and the register-query indexes they are loaded and read through.
const std::pair<const char*, int> registers[] = {{"ax", 2}, {"cx", 3}, {"dx", 4},  {"bx", 5},  {"sp", 6},
                                                 {"bp", 7}, {"si", 8}, {"di", 9},  {"es", 11}, {"cs", 12},
                                                 {"ss", 13}, {"ds", 14}, {"ip", 1}, {"flags", 10}};
// The bits the chip always shows in FLAGS, which the core's composed word leaves 0.
constexpr unsigned fixed_flag_bits = 0xF002;

bool is_prefix(Uint8 b) { return b == 0x26 || b == 0x2E || b == 0x36 || b == 0x3E || b == 0xF0 || b == 0xF2 || b == 0xF3; }

// Why a case is left out, or null when it must pass.
const char* deliberate_form(const std::vector<Uint8>& bytes) {
  size_t at = 0;
  bool repeat = false;
  while (at < bytes.size() && is_prefix(bytes[at])) repeat |= bytes[at] == 0xF2 || bytes[at] == 0xF3, ++at;
  if (at >= bytes.size()) return nullptr;
  const Uint8 op = bytes[at];
  const int reg = at + 1 < bytes.size() ? (bytes[at + 1] >> 3) & 7 : 0;
  if (op >= 0x60 && op <= 0x6F)
    return "0x60-0x6F are invalid opcodes here; the chip runs them as the conditional jumps 0x70-0x7F";
  if (op == 0xC0 || op == 0xC1 || op == 0xC8 || op == 0xC9)
    return "C0, C1, C8, C9 are invalid opcodes here; the chip runs them as RET imm, RET, RETF imm, RETF";
  if (op == 0xD6) return "D6 is an invalid opcode here; the chip sets AL from CF (SALC)";
  if (op >= 0xD0 && op <= 0xD3 && reg == 6) return "D0-D3 /6 shifts left here; the chip sets all ones (SETMO)";
  if (op == 0xFF && reg == 7) return "FF /7 does nothing here; the chip pushes its operand like FF /6";
  if ((op == 0x8C || op == 0x8E) && reg >= 4)
    return "8C and 8E with reg 4-7 move nothing here; the chip uses the segment register reg & 3";
  if ((op == 0xF6 || op == 0xF7) && reg == 7 && repeat)
    return "a repeat prefix before IDIV changes nothing here; the chip negates the quotient";
  return nullptr;
}

// POP SS, MOV SS and STI run the next instruction in the same step, so that no interrupt comes
// between the two; in the suite that is one of the NOPs that follow every case's bytes.
bool chains_next_instruction(const std::vector<Uint8>& bytes) {
  size_t at = 0;
  while (at < bytes.size() && is_prefix(bytes[at])) ++at;
  if (at >= bytes.size()) return false;
  const Uint8 op = bytes[at];
  return op == 0x17 || op == 0xFB || (op == 0x8E && at + 1 < bytes.size() && ((bytes[at + 1] >> 3) & 7) == 2);
}

// The flags mask of an opcode file ("XX" or "XX.R") from metadata.json.
unsigned flags_mask(const json& metadata, const std::string& stem) {
  std::string opcode = stem.substr(0, 2);
  const json& entry = metadata["opcodes"][opcode];
  const json& exact = stem.size() > 3 ? entry["reg"][stem.substr(3, 1)] : entry;
  return exact.contains("flags-mask") ? exact["flags-mask"].get<unsigned>() : 0xFFFF;
}

// Divide errors push the flags with the chip's undefined flags in them: those two bytes of the
// stack are compared under the mask too.
bool may_divide_error(const std::string& stem) {
  return stem == "D4" || stem == "F6.6" || stem == "F6.7" || stem == "F7.6" || stem == "F7.7";
}

std::string hex(unsigned v) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", v);
  return text;
}

struct file_result {
  int run = 0;
  int skipped = 0;
  std::vector<std::string> failures;
};

file_result run_file(test_machine& m, const fs::path& path, unsigned mask, bool divide_error) {
  file_result result;
  const json cases = json::parse(read_gzip(path));
  for (const json& c : cases) {
    std::vector<Uint8> bytes = c["bytes"].get<std::vector<Uint8>>();
    if (deliberate_form(bytes)) {
      ++result.skipped;
      continue;
    }
    ++result.run;
    const json& initial = c["initial"];
    const json& final = c["final"];
    m.clear();
    // The suite fills the bytes after a case's instruction with NOPs but does not always list them.
    const unsigned next = initial["regs"]["ip"].get<unsigned>() + unsigned(bytes.size());
    m.poke(((initial["regs"]["cs"].get<Uint32>() << 4) + (next & 0xFFFF)) & 0xFFFFF, 0x90);
    for (const json& cell : initial["ram"]) m.poke(cell[0].get<Uint32>(), cell[1].get<Uint8>());
    m.cpu.reset();
    for (const auto& [name, index] : registers) m.cpu.set_reg(index, initial["regs"][name].get<unsigned>());
    m.cpu.i86_step();
    const bool chains = chains_next_instruction(bytes);

    std::ostringstream why;
    for (const auto& [name, index] : registers) {
      const json& regs = final["regs"].contains(name) ? final["regs"] : initial["regs"];
      unsigned expected = regs[name].get<unsigned>();
      unsigned got = m.cpu.get_reg(index);
      if (index == 1 && chains) expected = (expected + 1) & 0xFFFF;
      if (index == 10) {
        expected &= mask;
        got = (got | fixed_flag_bits) & mask;
      }
      if (got != expected) why << " " << name << "=" << hex(got) << " (want " << hex(expected) << ")";
    }
    const Uint32 flags_at = ((m.cpu.get_reg(13) << 4) + ((m.cpu.get_reg(6) + 4) & 0xFFFF)) & 0xFFFFF;
    const bool pushed_flags = divide_error && m.cpu.get_reg(12) == 0 && m.cpu.get_reg(1) == 0x400;
    for (const json& cell : final["ram"]) {
      Uint32 address = cell[0].get<Uint32>();
      unsigned expected = cell[1].get<unsigned>(), got = m.ram[address];
      if (pushed_flags && (address == flags_at || address == flags_at + 1)) {
        unsigned part_mask = address == flags_at ? mask & 0xFF : mask >> 8;
        expected &= part_mask;
        got &= part_mask;
      }
      if (got != expected) why << " [" << hex(address) << "]=" << hex(got) << " (want " << hex(expected) << ")";
    }
    if (!why.str().empty()) result.failures.push_back(c["name"].get<std::string>() + ":" + why.str());
  }
  return result;
}

TEST(I86SingleStep, EveryCaseOfEveryOpcodeMatchesTheChipButTheDeliberateForms) {
  const fs::path dir = suite_dir();
  ASSERT_TRUE(fs::exists(dir / "metadata.json"))
      << dir << " is absent (the CMake cache variable LORVEK_SHARED_TESTDATA names the shared testdata folder)";
  std::ifstream metadata_file(dir / "metadata.json");
  const json metadata = json::parse(metadata_file);
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().string().ends_with(".json.gz")) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 300u) << "the suite has an opcode file per opcode and group member";

  test_machine m;
  int run = 0, skipped = 0, failed = 0;
  for (const fs::path& path : files) {
    const std::string stem = path.filename().string().substr(0, path.filename().string().find(".json"));
    file_result r = run_file(m, path, flags_mask(metadata, stem), may_divide_error(stem));
    run += r.run;
    skipped += r.skipped;
    failed += int(r.failures.size());
    for (size_t i = 0; i < std::min<size_t>(r.failures.size(), 3); ++i) ADD_FAILURE() << stem << ": " << r.failures[i];
  }
  std::printf("8086 single-step cases: %d run, %d failed, %d left out as deliberate forms\n", run, failed, skipped);
  EXPECT_EQ(failed, 0);
  EXPECT_GT(run, 14000);
}

}  // namespace
