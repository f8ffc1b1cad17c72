// The .rbin table file: header layout and the keyless scrambler shared by the reader and
// the writer tool.
#pragma once
#include <cstddef>
#include <cstdint>

namespace rbin {

constexpr uint32_t kHeaderSize = 48;
constexpr uint32_t kFormatPlain = 2;
constexpr uint32_t kFormatScrambled = 3;

// Byte positions of the header fields.
constexpr uint32_t kOffFormat = 0;
constexpr uint32_t kOffReserved = 4;       // 32 bytes, not read
constexpr uint32_t kOffRecordCount = 36;
constexpr uint32_t kOffRecordSize = 40;
constexpr uint32_t kOffTextFieldCount = 44;
constexpr uint32_t kScrambledHeaderBegin = 4;  // bytes 4..47 form one scrambled block

// Scrambler: every byte is xor-ed with kScrambleXor, then the block, taken as one string of
// bits (byte 0 first, most significant bit first), is rotated by kScrambleBits positions
// towards its end when unscrambling (the last bits wrap into the first byte), and towards its
// start when scrambling.
constexpr uint8_t kScrambleXor = 0x6B;
constexpr unsigned kScrambleBits = 3;

// Undoes the scrambling of one block in place (xor, then rotate towards the end).
void Unscramble(uint8_t* block, size_t length);
// Scrambles one block in place (rotate towards the start, then xor): the exact inverse.
void Scramble(uint8_t* block, size_t length);

inline uint32_t LoadU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void StoreU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

}  // namespace rbin
