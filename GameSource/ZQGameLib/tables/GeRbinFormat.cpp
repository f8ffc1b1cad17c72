#include "GameSource/ZQGameLib/tables/GeRbinFormat.h"

#include <bit>
#include <cstring>

namespace rbin {

static_assert(kScrambleBits > 0 && kScrambleBits < 8);

namespace {

// The 8 bytes at p as one big-endian number (byte 0 most significant, as in the bit string).
uint64_t LoadBE64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}
void StoreBE64(uint8_t* p, uint64_t v) {
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

}  // namespace

void Unscramble(uint8_t* block, size_t length) {
  if (!block || length == 0) return;
  constexpr unsigned k = kScrambleBits;
  constexpr uint8_t x = kScrambleXor;
  constexpr uint64_t xx = 0x0101010101010101ull * x;
  // Rotate the xor-ed bit string towards its end, from the end backwards, so that every byte's
  // predecessor is still unchanged when it is used: eight bytes at a time, then one by one.
  const uint8_t last = uint8_t(block[length - 1] ^ x);
  size_t i = length;
  for (; i >= 9; i -= 8) {
    const uint64_t cur = LoadBE64(block + i - 8) ^ xx;
    const uint64_t prev = uint8_t(block[i - 9] ^ x);
    StoreBE64(block + i - 8, (cur >> k) | (prev << (64 - k)));
  }
  for (size_t j = i - 1; j > 0; --j)
    block[j] = uint8_t((uint8_t(block[j] ^ x) >> k) | (uint8_t(block[j - 1] ^ x) << (8 - k)));
  block[0] = uint8_t((uint8_t(block[0] ^ x) >> k) | (last << (8 - k)));
}

void Scramble(uint8_t* block, size_t length) {
  if (!block || length == 0) return;
  constexpr unsigned k = kScrambleBits;
  const uint8_t first = block[0];
  for (size_t i = 0; i + 1 < length; ++i)
    block[i] = uint8_t((block[i] << k) | (block[i + 1] >> (8 - k)));
  block[length - 1] = uint8_t((block[length - 1] << k) | (first >> (8 - k)));
  for (size_t i = 0; i < length; ++i) block[i] ^= kScrambleXor;
}

}  // namespace rbin
