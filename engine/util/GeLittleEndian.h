// Little-endian fields at byte offsets of a record (records are written field by field).
#pragma once
#include <cstddef>
#include <cstdint>

// Values are split and joined with shifts, so the stored bytes are the same on every host and
// offsets need no alignment; the caller ensures the record is long enough.
inline void PutLeU16(uint8_t* b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
// 0x11223344 is stored as 44 33 22 11.
inline void PutLeU32(uint8_t* b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline uint16_t GetLeU16(const uint8_t* b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
inline uint32_t GetLeU32(const uint8_t* b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 | static_cast<uint32_t>(b[at + 2]) << 16 |
         static_cast<uint32_t>(b[at + 3]) << 24;
}
inline int32_t GetLeI32(const uint8_t* b, size_t at) { return static_cast<int32_t>(GetLeU32(b, at)); }
// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
inline uint64_t GetLeU64(const uint8_t* b, size_t at) { return GetLeU32(b, at) | uint64_t(GetLeU32(b, at + 4)) << 32; }
inline void PutLeU64(uint8_t* b, size_t at, uint64_t v) {
  PutLeU32(b, at, static_cast<uint32_t>(v));
  PutLeU32(b, at + 4, static_cast<uint32_t>(v >> 32));
}
