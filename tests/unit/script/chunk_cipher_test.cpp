// The chunk cipher is ChaCha20 as RFC 8439 gives it; its vectors are checked here.
#include <gtest/gtest.h>

#include <string>

#include "script/lua/chunk_cipher.h"

namespace {

// Each byte becomes two lower-case digits, high half first, so 0x4a gives "4a".
std::string hex(const uint8_t* bytes, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// The key is the bytes 0 to 31 in order. The copy does not check the nonce's length, so a caller
// must pass no more bytes than the nonce holds; the tests pass twelve.
chunk_cipher::key_material rfc_key(std::initializer_list<uint8_t> nonce) {
  chunk_cipher::key_material m;
  for (size_t i = 0; i < 32; ++i) m.key[i] = uint8_t(i);
  std::copy(nonce.begin(), nonce.end(), m.nonce.begin());
  return m;
}

TEST(ChunkCipher, BlockFunctionOfRfc8439Section232) {
  const auto m = rfc_key({0, 0, 0, 0x09, 0, 0, 0, 0x4a, 0, 0, 0, 0});
  // The second argument is the block counter, which is 1 in this vector.
  const auto block = chunk_cipher::block(m, 1);
  EXPECT_EQ(hex(block.data(), block.size()),
            "10f1e7e4d13b5915500fdd1fa32071c4c7d1f4c733c068030422aa9ac3d46c4e"
            "d2826446079faa0914c2d705d98b02a2b5129cd1de164eb9cbd083e8a2503c4e");
}

TEST(ChunkCipher, EncryptionOfRfc8439Section242) {
  const auto m = rfc_key({0, 0, 0, 0, 0, 0, 0, 0x4a, 0, 0, 0, 0});
  std::string text =
      "Ladies and Gentlemen of the class of '99: If I could offer you only one tip for the future, sunscreen "
      "would be it.";
  // The text is changed in place. Its 114 bytes span two 64-byte blocks, so the counter also has
  // to advance from 1 to 2.
  chunk_cipher::apply(m, 1, reinterpret_cast<uint8_t*>(text.data()), text.size());
  EXPECT_EQ(hex(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
            "6e2e359a2568f98041ba0728dd0d6981e97e7aec1d4360c20a27afccfd9fae0b"
            "f91b65c5524733ab8f593dabcd62b3571639d624e65152ab8f530c359f0861d8"
            "07ca0dbf500d6a6156a38e088a22b65e52bc514d16ccf806818ce91ab7793736"
            "5af90bbf74a35be6b40b8eedf2785e42874d");
}

// 200 bytes take three full blocks and 8 bytes of a fourth, which covers a partial last block as
// well.
TEST(ChunkCipher, DecipheringIsTheSameXorFromCounterZero) {
  std::string text(200, 'x');
  chunk_decipher(reinterpret_cast<uint8_t*>(text.data()), text.size(), 1234);
  EXPECT_NE(text, std::string(200, 'x'));
  std::string by_hand(200, 'x');
  // This spells out what chunk_decipher does: derive key and nonce from the seed, then apply the
  // stream from counter 0.
  chunk_cipher::apply(chunk_cipher::derive(1234), 0, reinterpret_cast<uint8_t*>(by_hand.data()), by_hand.size());
  EXPECT_EQ(text, by_hand);
  // XOR with the same stream undoes itself, so a second pass restores the text.
  chunk_decipher(reinterpret_cast<uint8_t*>(text.data()), text.size(), 1234);
  EXPECT_EQ(text, std::string(200, 'x'));
}

TEST(ChunkCipher, EverySeedHasItsOwnKeyAndNonce) {
  // Neighbouring seeds are compared, and key and nonce must each differ, not just the pair.
  const auto a = chunk_cipher::derive(0), b = chunk_cipher::derive(1);
  EXPECT_NE(a.key, b.key);
  EXPECT_NE(a.nonce, b.nonce);
}

}  // namespace
