// What one shader implementation needs of the device: four ranges of version words and a set
// of flags beside its name and description. A binary shader library fills one per
// implementation and matches it against the renderer's shader versions.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiNamedDescription.h"

class NiShaderRequirementSet : public NiNamedDescription {
public:
  static constexpr uint32_t RANGE_COUNT = 4;
  static constexpr uint32_t FLAG_02 = 0x02;
  static constexpr uint32_t FLAG_08 = 0x08;
  static constexpr uint32_t FLAG_20 = 0x20;

  // A range that received no value reads (0xFFFFFFFF, 0).
  struct Range {
    uint32_t lowest = 0xFFFFFFFFu;
    uint32_t highest = 0;
  };

  NiShaderRequirementSet() = default;

  virtual bool HasFlag02() const { return (m_uiFlags & FLAG_02) != 0; }
  virtual bool HasFlag20() const { return (m_uiFlags & FLAG_20) != 0; }
  virtual bool HasFlag08() const { return (m_uiFlags & FLAG_08) != 0; }
  // Widens the range to hold the value (unsigned comparisons).
  virtual void IncludeInRange1(uint32_t value) { Include(0, value); }
  virtual void IncludeInRange2(uint32_t value) { Include(1, value); }
  virtual void IncludeInRange3(uint32_t value) { Include(2, value); }
  virtual void IncludeInRange4(uint32_t value) { Include(3, value); }
  virtual void SetFlags(uint32_t mask) { m_uiFlags |= mask; }
  virtual void ClearFlags(uint32_t mask) { m_uiFlags &= ~mask; }
  virtual void SetFlag02(bool on) { SetFlag(FLAG_02, on); }
  virtual void SetFlag20(bool on) { SetFlag(FLAG_20, on); }
  virtual void SetFlag08(bool on) { SetFlag(FLAG_08, on); }
  virtual void SetLastByte(uint8_t value) { m_ucLast = value; }
  virtual void SetWord1(uint32_t value) { m_uiWord1 = value; }
  virtual void SetWord2(uint32_t value) { m_uiWord2 = value; }
  virtual void SetShortWord(uint16_t value) { m_usShort = value; }
  virtual void SetFirstByte(uint8_t value) { m_ucFirst = value; }
  virtual void SetSecondByte(uint8_t value) { m_ucSecond = value; }

  // Shared one-line getters the binary shader library reads directly.
  uint8_t GetFirstByte() const { return m_ucFirst; }
  uint8_t GetSecondByte() const { return m_ucSecond; }

  const Range& GetRange(uint32_t index) const { return m_akRanges[index < RANGE_COUNT ? index : 0]; }
  uint32_t GetFlags() const { return m_uiFlags; }
  uint32_t GetWord1() const { return m_uiWord1; }
  uint32_t GetWord2() const { return m_uiWord2; }
  uint16_t GetShortWord() const { return m_usShort; }
  uint8_t GetLastByte() const { return m_ucLast; }

private:
  void Include(uint32_t index, uint32_t value) {
    Range& r = m_akRanges[index];
    if (value < r.lowest) r.lowest = value;
    if (value > r.highest) r.highest = value;
  }
  void SetFlag(uint32_t flag, bool on) {
    if (on) {
      m_uiFlags |= flag;
    } else {
      m_uiFlags &= ~flag;
    }
  }

  Range m_akRanges[RANGE_COUNT];
  uint32_t m_uiFlags = 0;
  uint32_t m_uiWord1 = 0;
  uint32_t m_uiWord2 = 0;
  uint16_t m_usShort = 0xFFFF;
  uint8_t m_ucFirst = 0;
  uint8_t m_ucSecond = 0;
  uint8_t m_ucLast = 0;
};

using NiShaderRequirementSetPtr = NiPointer<NiShaderRequirementSet>;
