/*
 * Assembles little-endian integers and floats byte by byte from an event body; the wider reads all
 * end in U8, so its null and bounds check covers them too.
 */
#include "GameSource/ZQGameLib/spells/SpellCastEvents.h"

#include <cstring>

uint8_t SpellEventReader::U8(size_t at) const {
  // The 1 skips the type byte: body offset 50, the last valid one, reads m_event[51].
  return m_event && at < kSpellEventBodySize ? m_event[1 + at] : 0;
}

uint16_t SpellEventReader::U16(size_t at) const { return static_cast<uint16_t>(U8(at) | U8(at + 1) << 8); }

uint32_t SpellEventReader::U32(size_t at) const {
  return uint32_t(U8(at)) | uint32_t(U8(at + 1)) << 8 | uint32_t(U8(at + 2)) << 16 | uint32_t(U8(at + 3)) << 24;
}

uint64_t SpellEventReader::U64(size_t at) const { return uint64_t(U32(at)) | uint64_t(U32(at + 4)) << 32; }

float SpellEventReader::F32(size_t at) const {
  const uint32_t bits = U32(at);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
