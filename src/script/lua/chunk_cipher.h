// The cipher of precompiled script chunks: ChaCha20 (RFC 8439: 20 rounds, 64-byte blocks, 32-bit
// block counter, 96-bit nonce) under a key and nonce derived from the chunk's 64-bit seed. Every
// enciphered block of a chunk (a function's code, one string) starts its own key stream at counter
// 0 with the same key and nonce, so enciphering and deciphering are the same XOR.
//
// Derivation: six 64-bit words w0..w5, each the SplitMix64 finaliser of (seed + c_i) modulo 2^64,
// where c_0..c_5 are the first 64 bits of the fractional parts of the square roots of the first six
// primes (the SHA-512 initial hash words); the key is w0..w3 and the nonce w4 followed by the low 32
// bits of w5, every word in little-endian byte order. The constants are public: the cipher keeps a
// chunk's code and strings from being read at a glance, it is not a secret.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace chunk_cipher {

struct key_material {
  std::array<uint8_t, 32> key{};
  std::array<uint8_t, 12> nonce{};
};

key_material derive(uint64_t seed);

// One 64-byte block of ChaCha20 key stream.
std::array<uint8_t, 64> block(const key_material& material, uint32_t counter);

// XORs `count` bytes with the key stream that starts at block `counter`.
void apply(const key_material& material, uint32_t counter, uint8_t* bytes, size_t count);

}  // namespace chunk_cipher

// Deciphers (or enciphers) one block of a chunk in place: the key stream from counter 0 under the
// seed's key and nonce.
void chunk_decipher(uint8_t* bytes, size_t count, uint64_t seed);
