/*
 * Manages an entry's value bytes, either a block it allocated or memory the caller must keep
 * alive; m_bOwnsData decides whether FreeData frees them.
 */
#include "scenegraph/dx9/renderer/NiShaderConstantMapEntry.h"

#include <cstring>

#include "scenegraph/core/memory/NiMemObject.h"

NiShaderConstantMapEntry::~NiShaderConstantMapEntry() { FreeData(); }

void NiShaderConstantMapEntry::FreeData() {
  if (m_bOwnsData) NiMemFree(m_pvData);
  m_pvData = nullptr;
  m_bOwnsData = false;
}

bool NiShaderConstantMapEntry::SetData(uint32_t size, uint32_t stride, const void* source, bool copy) {
  if (!copy) {
    FreeData();
    m_pvData = const_cast<void*>(source);
  } else {
    // A copy needs its source; nothing changes when there is none or no memory.
    if (size && !source) return false;
    void* bytes = size ? NiMemAlloc(size) : nullptr;
    if (size && !bytes) return false;
    if (size) std::memcpy(bytes, source, size);
    // Freed only after the copy, so source may lie inside the old block and a failed allocation
    // keeps the old value.
    FreeData();
    m_pvData = bytes;
    m_bOwnsData = bytes != nullptr;
  }
  m_uiDataSize = size;
  m_uiDataStride = stride;
  return true;
}
