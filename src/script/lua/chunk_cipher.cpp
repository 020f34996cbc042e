#include "script/lua/chunk_cipher.h"

#include <algorithm>

namespace chunk_cipher {
namespace {

constexpr uint64_t derivation_constants[6] = {0x6a09e667f3bcc908ull, 0xbb67ae8584caa73bull,
                                              0x3c6ef372fe94f82bull, 0xa54ff53a5f1d36f1ull,
                                              0x510e527fade682d1ull, 0x9b05688c2b3e6c1full};

uint64_t splitmix_finalise(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

void put_le(uint8_t* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = uint8_t(value >> (8 * i));
}

uint32_t get_le32(const uint8_t* in) {
  return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

uint32_t rotate(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

void quarter_round(uint32_t* s, int a, int b, int c, int d) {
  s[a] += s[b];
  s[d] = rotate(s[d] ^ s[a], 16);
  s[c] += s[d];
  s[b] = rotate(s[b] ^ s[c], 12);
  s[a] += s[b];
  s[d] = rotate(s[d] ^ s[a], 8);
  s[c] += s[d];
  s[b] = rotate(s[b] ^ s[c], 7);
}

}  // namespace

key_material derive(uint64_t seed) {
  key_material m;
  for (int i = 0; i < 4; ++i) put_le(&m.key[size_t(i) * 8], splitmix_finalise(seed + derivation_constants[i]), 8);
  put_le(&m.nonce[0], splitmix_finalise(seed + derivation_constants[4]), 8);
  put_le(&m.nonce[8], splitmix_finalise(seed + derivation_constants[5]), 4);
  return m;
}

std::array<uint8_t, 64> block(const key_material& material, uint32_t counter) {
  uint32_t state[16] = {0x61707865u, 0x3320646eu, 0x79622d32u, 0x6b206574u};
  for (int i = 0; i < 8; ++i) state[4 + i] = get_le32(&material.key[size_t(i) * 4]);
  state[12] = counter;
  for (int i = 0; i < 3; ++i) state[13 + i] = get_le32(&material.nonce[size_t(i) * 4]);

  uint32_t working[16];
  std::copy(std::begin(state), std::end(state), working);
  for (int round = 0; round < 10; ++round) {
    quarter_round(working, 0, 4, 8, 12);
    quarter_round(working, 1, 5, 9, 13);
    quarter_round(working, 2, 6, 10, 14);
    quarter_round(working, 3, 7, 11, 15);
    quarter_round(working, 0, 5, 10, 15);
    quarter_round(working, 1, 6, 11, 12);
    quarter_round(working, 2, 7, 8, 13);
    quarter_round(working, 3, 4, 9, 14);
  }
  std::array<uint8_t, 64> out;
  for (int i = 0; i < 16; ++i) put_le(&out[size_t(i) * 4], working[i] + state[i], 4);
  return out;
}

void apply(const key_material& material, uint32_t counter, uint8_t* bytes, size_t count) {
  for (size_t done = 0; done < count; ++counter) {
    const std::array<uint8_t, 64> stream = block(material, counter);
    const size_t n = std::min<size_t>(64, count - done);
    for (size_t i = 0; i < n; ++i) bytes[done + i] ^= stream[i];
    done += n;
  }
}

}  // namespace chunk_cipher

void chunk_decipher(uint8_t* bytes, size_t count, uint64_t seed) {
  chunk_cipher::apply(chunk_cipher::derive(seed), 0, bytes, count);
}
