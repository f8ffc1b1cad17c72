// The bit-packed record behind the standard material's descriptors: a type name and four
// 32-bit words of fields. Each descriptor kind lists its fields once, as a table of
// (name, word, first bit, width) that the descriptor code and the program builders share.
// Program identifiers name cached programs on disk, so a field never moves.
#pragma once
#include <cstddef>
#include <cstdint>

#include "scenegraph/core/memory/NiMemObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

struct NiDescriptorField {
  const char* name;
  uint8_t word;
  uint8_t shift;
  uint8_t width;

  constexpr uint32_t ValueMask() const { return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u; }
  constexpr uint32_t WordMask() const { return ValueMask() << shift; }
};

// Expands a field list entry F(NAME, word, shift, width) into an enumerator or a table row.
#define NI_DESCRIPTOR_FIELD_ENUM(name, word, shift, width) name,
#define NI_DESCRIPTOR_FIELD_ROW(name, word, shift, width) NiDescriptorField{#name, word, shift, width},

class NiDescriptorRecord : public NiMemObject {
public:
  static constexpr uint32_t WORD_COUNT = 4;
  // "%.8X-%.8X-%.8X-%.8X" and its terminator.
  static constexpr size_t IDENTIFIER_LENGTH = 35;

  NiDescriptorRecord() = default;
  NiDescriptorRecord(const NiDescriptorRecord& other) { CopyFrom(other); }
  NiDescriptorRecord& operator=(const NiDescriptorRecord& other) {
    CopyFrom(other);
    return *this;
  }

  // Empty type name, all words 0.
  void Clear();
  // Shares the other's type name and copies its words.
  void CopyFrom(const NiDescriptorRecord& other);
  // Same type-name handle and the same four words.
  bool IsEqual(const NiDescriptorRecord& other) const;
  // The four words as eight upper-case hexadecimal digits each, joined by hyphens (35
  // characters). False, with an empty text when there is room for one, when the buffer cannot
  // hold all 36 bytes.
  bool GetIdentifier(char* buffer, size_t capacity) const;

  const NiInternedString& GetTypeName() const { return m_kTypeName; }
  void SetTypeName(const NiInternedString& name) { m_kTypeName = name; }
  uint32_t GetWord(uint32_t i) const { return i < WORD_COUNT ? m_auiWords[i] : 0; }
  void SetWord(uint32_t i, uint32_t value) {
    if (i < WORD_COUNT) m_auiWords[i] = value;
  }

  uint32_t GetField(const NiDescriptorField& field) const {
    return (m_auiWords[field.word] >> field.shift) & field.ValueMask();
  }
  // The value is cut to the field's width; the other bits of the word stay.
  void SetField(const NiDescriptorField& field, uint32_t value) {
    uint32_t& word = m_auiWords[field.word];
    word = (word & ~field.WordMask()) | ((value & field.ValueMask()) << field.shift);
  }

protected:
  NiInternedString m_kTypeName;
  uint32_t m_auiWords[WORD_COUNT] = {0, 0, 0, 0};
};
