/*
 * Resets, copies, compares and prints the record. Copying and comparing cover the same state, the
 * type-name handle and all words, so a copy is equal to its source; the printed identifier covers
 * the words alone.
 */
#include "scenegraph/material/NiDescriptorRecord.h"

void NiDescriptorRecord::Clear() {
  m_kTypeName = NiInternedString();
  for (uint32_t& word : m_auiWords) word = 0;
}

void NiDescriptorRecord::CopyFrom(const NiDescriptorRecord& other) {
  if (this == &other) return;
  m_kTypeName = other.m_kTypeName;
  for (uint32_t i = 0; i < WORD_COUNT; ++i) m_auiWords[i] = other.m_auiWords[i];
}

bool NiDescriptorRecord::IsEqual(const NiDescriptorRecord& other) const {
  if (m_kTypeName != other.m_kTypeName) return false;
  for (uint32_t i = 0; i < WORD_COUNT; ++i) {
    if (m_auiWords[i] != other.m_auiWords[i]) return false;
  }
  return true;
}

bool NiDescriptorRecord::GetIdentifier(char* buffer, size_t capacity) const {
  if (!buffer) return false;
  if (capacity <= IDENTIFIER_LENGTH) {
    if (capacity > 0) buffer[0] = '\0';
    return false;
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char* out = buffer;
  for (uint32_t i = 0; i < WORD_COUNT; ++i) {
    if (i > 0) *out++ = '-';
    const uint32_t word = m_auiWords[i];
    // Starts at the top four bits, so 0x1A2B comes out as 00001A2B with its leading zeros kept.
    for (int shift = 28; shift >= 0; shift -= 4) *out++ = kDigits[(word >> shift) & 0xF];
  }
  *out = '\0';
  return true;
}
