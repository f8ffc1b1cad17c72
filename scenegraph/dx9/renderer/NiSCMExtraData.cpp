/*
 * Keeps three fixed-size record lists, each with a single position that writing and reading share.
 * Filling a list moves its position forward, so ResetReadPositions has to run before the records
 * can be read back from the start.
 */
#include "scenegraph/dx9/renderer/NiSCMExtraData.h"

NiImplementRTTI(NiSCMExtraData, NiExtraData);

NiInternedString NiSCMExtraData::ms_kCacheName;

NiSCMExtraData::NiSCMExtraData(const NiInternedString& name, uint32_t vertexCapacity, uint32_t pixelCapacity,
                               uint32_t geometryCapacity)
    : NiExtraData(name) {
  const uint32_t capacities[LIST_COUNT] = {vertexCapacity, pixelCapacity, geometryCapacity};
  for (uint32_t list = 0; list < LIST_COUNT; ++list) {
    // A zero capacity leaves the list pointer null; GetCurrent never touches it, because position
    // 0 is not below capacity 0.
    if (!capacities[list]) continue;
    m_apkRecords[list] = new Record[capacities[list]];
    m_auiCapacity[list] = capacities[list];
  }
}

NiSCMExtraData::~NiSCMExtraData() {
  for (Record* records : m_apkRecords) delete[] records;
}

void NiSCMExtraData::ResetReadPositions() {
  for (uint32_t& position : m_auiPosition) position = 0;
}

NiSCMExtraData::Record* NiSCMExtraData::GetCurrent(uint32_t list) {
  if (list >= LIST_COUNT || m_auiPosition[list] >= m_auiCapacity[list]) return nullptr;
  return &m_apkRecords[list][m_auiPosition[list]];
}

void NiSCMExtraData::Advance(uint32_t list) {
  if (list < LIST_COUNT && m_auiPosition[list] < m_auiCapacity[list]) ++m_auiPosition[list];
}

// With capacity 2, the third write finds position 2, gets no record and returns false.
bool NiSCMExtraData::WriteCurrent(uint32_t list, uint32_t tag, NiExtraData* extra) {
  Record* record = GetCurrent(list);
  if (!record) return false;
  record->tag = tag;
  record->extra = extra;
  ++m_auiPosition[list];
  return true;
}

void NiSCMExtraData::InternCacheName() { ms_kCacheName = "__NDL_SCMData"; }

void NiSCMExtraData::ReleaseCacheName() { ms_kCacheName = NiInternedString(); }
