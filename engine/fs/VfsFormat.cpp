/*
 * Scrambles and unscrambles byte buffers in place, and computes the name hash and bucket count of
 * a hash table. Both scramble directions combine the same bit rotation with a byte XOR, and no
 * state is kept between calls.
 */
#include "engine/fs/VfsFormat.h"

#include <vector>

namespace vfs {

// Whole bytes move by q and the remaining r bits join two neighbours. The copy is needed because
// the wrapped end reads bytes already overwritten. Hex 12 34 rotated by 4 gives 23 41.
void RotateBitsLeft(uint8_t* data, size_t size, uint64_t bits) {
  if (size == 0) return;
  const uint64_t total = static_cast<uint64_t>(size) * 8;
  bits %= total;
  if (bits == 0) return;
  const size_t q = static_cast<size_t>(bits / 8);
  const unsigned r = static_cast<unsigned>(bits % 8);
  std::vector<uint8_t> src(data, data + size);
  for (size_t i = 0; i < size; ++i) {
    const unsigned hi = src[(i + q) % size];
    const unsigned lo = src[(i + q + 1) % size];
    data[i] = static_cast<uint8_t>(r ? ((hi << r) | (lo >> (8 - r))) : hi);
  }
}

void RotateBitsRight(uint8_t* data, size_t size, uint64_t bits) {
  if (size == 0) return;
  const uint64_t total = static_cast<uint64_t>(size) * 8;
  bits %= total;
  RotateBitsLeft(data, size, (total - bits) % total);
}

void Unscramble(uint8_t* data, size_t size, const ScrambleKey& key) {
  RotateBitsLeft(data, size, key.rotateLeft);
  for (size_t i = 0; i < size; ++i) data[i] ^= key.xorByte;
  RotateBitsRight(data, size, key.rotateRight);
}

// Inverse of Unscramble: the XOR stays in the middle and the two rotation counts swap places.
void Scramble(uint8_t* data, size_t size, const ScrambleKey& key) {
  RotateBitsLeft(data, size, key.rotateRight);
  for (size_t i = 0; i < size; ++i) data[i] ^= key.xorByte;
  RotateBitsRight(data, size, key.rotateLeft);
}

uint32_t NameHash(const char* name, size_t n) {
  if (!name || n == 0) return 0;
  // Sign extension is part of the hash: bytes from 0x80 up count as negative.
  auto d = [name](size_t i) {
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(name[i])));
  };
  const uint32_t len = static_cast<uint32_t>(n);
  if (n < 6) return d(n - 1) * 0x10000u + d(0) * 0x100u + len;
  return d(n - 6) * 0x1000000u + d(n - 5) * 0x100000u + d(n - 1) * 0x10000u +
         d(n - 1 - n / 8) * 0x1000u + d(n / 2) * 0x100u + d(0) * 0x10u + len;
}

uint32_t BucketCountFor(uint32_t entryCount) {
  static const uint32_t kSizes[] = {31,   73,   127,  283,  419,  739,  1019, 1453, 2063,
                                    3001, 4001, 5009, 6067, 7001, 8009, 9011, 10007};
  // 200 entries give 50, so 73 buckets.
  const uint32_t quarter = entryCount / 4;
  for (uint32_t s : kSizes) {
    if (s >= quarter) return s;
  }
  return 10007;
}

}  // namespace vfs
