#include "GameSource/ZQGameLib/tables/GeRbinFormat.h"

namespace rbin {

static_assert(kScrambleBits > 0 && kScrambleBits < 8);

void Unscramble(uint8_t* block, size_t length) {
  if (!block || length == 0) return;
  for (size_t i = 0; i < length; ++i) block[i] ^= kScrambleXor;
  // Rotate the bit string towards its end by kScrambleBits; walking backwards keeps each
  // byte's predecessor unchanged until it has been used.
  constexpr unsigned k = kScrambleBits;
  const uint8_t last = block[length - 1];
  for (size_t i = length - 1; i > 0; --i)
    block[i] = uint8_t((block[i] >> k) | (block[i - 1] << (8 - k)));
  block[0] = uint8_t((block[0] >> k) | (last << (8 - k)));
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
