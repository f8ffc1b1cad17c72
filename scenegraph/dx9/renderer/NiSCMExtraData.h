// The attribute cache a drawn object carries for its shader's constant maps (extra data named
// "__NDL_SCMData"): per program kind a fixed list of records (tag, extra data) and a read
// position. The shader fills the lists ahead and rewinds them before each pass; a map reads
// its list in entry order. Least form: the lists and their positions.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiExtraData.h"

class NiSCMExtraData : public NiExtraData {
  NiDeclareRTTI
public:
  static constexpr uint32_t LIST_COUNT = 3;
  // Pass tag of the entries of a shader-level map.
  static constexpr uint32_t SHADER_LEVEL_PASS = 255;

  struct Record {
    uint32_t tag = 0;
    NiExtraDataPtr extra;
  };

  // Lists 0 (vertex), 1 (pixel) and 2 with room for that many records each.
  NiSCMExtraData(const NiInternedString& name, uint32_t vertexCapacity, uint32_t pixelCapacity,
                 uint32_t geometryCapacity = 0);
  ~NiSCMExtraData() override;

  // The record tag: shader register in bits 0-15, pass tag in bits 16-23.
  static uint32_t MakeTag(int32_t shaderRegister, uint32_t passTag) {
    return (uint32_t(shaderRegister) & 0xFFFF) | ((passTag & 0xFF) << 16);
  }

  uint32_t GetCapacity(uint32_t list) const { return list < LIST_COUNT ? m_auiCapacity[list] : 0; }
  uint32_t GetReadPosition(uint32_t list) const { return list < LIST_COUNT ? m_auiPosition[list] : 0; }
  void ResetReadPositions();
  // The record at the list's read position; null at the end of the list.
  Record* GetCurrent(uint32_t list);
  // Moves the read position one record on (not past the end).
  void Advance(uint32_t list);
  // Writes the record at the read position and advances; false when the list is full.
  bool WriteCurrent(uint32_t list, uint32_t tag, NiExtraData* extra);

  // Runtime data: never saved, never cloned.
  bool IsStreamable() const override { return false; }
  bool IsCloneable() const override { return false; }

  // The cache's name, interned by the shader system's start-up and released by its shut-down.
  static const NiInternedString& GetCacheName() { return ms_kCacheName; }
  static void InternCacheName();
  static void ReleaseCacheName();

private:
  Record* m_apkRecords[LIST_COUNT] = {};
  uint32_t m_auiCapacity[LIST_COUNT] = {};
  uint32_t m_auiPosition[LIST_COUNT] = {};

  static NiInternedString ms_kCacheName;
};

using NiSCMExtraDataPtr = NiPointer<NiSCMExtraData>;
