// One constant of a shader's constant map: where its value comes from, the program register it
// goes to and the value bytes. The map fills and evaluates entries; programs read them and
// resolve their registers.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiShaderConstantMapEntry : public NiRefObject {
public:
  // Attribute types (flags bits 0-7).
  enum AttributeType : uint32_t {
    SCAT_UNDEFINED = 0,
    SCAT_BOOL = 1,
    SCAT_STRING = 2,
    SCAT_UNSIGNEDINT = 3,
    SCAT_FLOAT = 4,
    SCAT_POINT2 = 5,
    SCAT_POINT3 = 6,
    SCAT_POINT4 = 7,
    SCAT_MATRIX3 = 8,
    SCAT_MATRIX4 = 9,
    SCAT_COLOR = 10,
    SCAT_TEXTURE = 11,
    SCAT_MATRIX3X4 = 13,
    SCAT_ARRAY = 14,
  };
  // Mapping kinds (flags bits 28-31).
  enum MappingKind : uint32_t {
    SCM_CONSTANT = 1,
    SCM_DEFINED = 2,
    SCM_ATTRIBUTE = 3,
    SCM_GLOBAL = 4,
    SCM_OPERATOR = 5,
    SCM_OBJECT = 6,
  };

  NiShaderConstantMapEntry() = default;
  ~NiShaderConstantMapEntry() override;
  NiShaderConstantMapEntry(const NiShaderConstantMapEntry&) = delete;
  NiShaderConstantMapEntry& operator=(const NiShaderConstantMapEntry&) = delete;

  const NiInternedString& GetKey() const { return m_kKey; }
  void SetKey(const NiInternedString& key) { m_kKey = key; }
  uint32_t GetInternal() const { return m_uiInternal; }
  void SetInternal(uint32_t id) { m_uiInternal = id; }
  uint32_t GetFlags() const { return m_uiFlags; }
  void SetFlags(uint32_t flags) { m_uiFlags = flags; }
  uint32_t GetAttributeType() const { return m_uiFlags & 0xFF; }
  uint32_t GetMappingKind() const { return m_uiFlags >> 28; }
  uint32_t GetObjectType() const { return (m_uiFlags >> 8) & 0xFF; }
  uint32_t GetExtra() const { return m_uiExtra; }
  void SetExtra(uint32_t extra) { m_uiExtra = extra; }
  int32_t GetShaderRegister() const { return m_iRegister; }
  void SetShaderRegister(int32_t reg) { m_iRegister = reg; }
  uint32_t GetRegisterCount() const { return m_uiRegisterCount; }
  void SetRegisterCount(uint32_t count) { m_uiRegisterCount = count; }
  const NiInternedString& GetVariableName() const { return m_kVariableName; }
  void SetVariableName(const NiInternedString& name) { m_kVariableName = name; }
  uint32_t GetDataSize() const { return m_uiDataSize; }
  uint32_t GetDataStride() const { return m_uiDataStride; }
  void* GetDataSource() const { return m_pvData; }
  bool GetOwnsData() const { return m_bOwnsData; }
  bool IsRegisterResolved() const { return m_bRegisterResolved; }
  void SetRegisterResolved(bool resolved) { m_bRegisterResolved = resolved; }
  // A global entry's name holds a registration with the shader factory, released with it.
  bool IsGlobalRegistered() const { return m_bGlobalRegistered; }
  void SetGlobalRegistered(bool registered) { m_bGlobalRegistered = registered; }

  // With copy: the entry owns a copy of size bytes of source; without: it points at source.
  // False, changing nothing, when a copy of a non-zero size has no source or no memory.
  bool SetData(uint32_t size, uint32_t stride, const void* source, bool copy);

private:
  void FreeData();

  NiInternedString m_kKey;
  uint32_t m_uiInternal = 0;
  uint32_t m_uiFlags = 0;
  uint32_t m_uiExtra = 0;
  int32_t m_iRegister = 0;
  uint32_t m_uiRegisterCount = 0;
  NiInternedString m_kVariableName;
  uint32_t m_uiDataSize = 0;
  uint32_t m_uiDataStride = 0;
  void* m_pvData = nullptr;
  bool m_bOwnsData = false;
  bool m_bRegisterResolved = false;
  bool m_bGlobalRegistered = false;
};

using NiShaderConstantMapEntryPtr = NiPointer<NiShaderConstantMapEntry>;
