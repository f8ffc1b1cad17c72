// A socket of a program-graph node: an HLSL-typed value with its semantic, label, variable
// name, default text, array count and, for uniforms, where its value comes from.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"

class NiMaterialResource : public NiRefObject {
public:
  // Origins of a value.
  enum Source : uint32_t {
    SOURCE_NONE = 0,
    SOURCE_OBJECT = 1,
    SOURCE_PREDEFINED = 2,
    SOURCE_STATIC = 3,
    SOURCE_ATTRIBUTE = 4,
    SOURCE_GLOBAL = 5,
  };

  // What a node's AddInputResource / AddOutputResource make a socket from.
  struct Description {
    const char* type = nullptr;
    const char* semantic = nullptr;
    const char* label = nullptr;
    const char* variable = nullptr;
    uint32_t count = 1;
    uint32_t source = SOURCE_NONE;
    uint32_t objectType = 0;
    uint32_t index = 0;
  };

  NiMaterialResource() = default;
  NiMaterialResource(const NiMaterialResource&) = delete;
  NiMaterialResource& operator=(const NiMaterialResource&) = delete;

  // A new resource with every member copied (texts shared).
  NiMaterialResource* Clone() const;

  const NiInternedString& GetType() const { return m_kType; }
  const NiInternedString& GetSemantic() const { return m_kSemantic; }
  const NiInternedString& GetLabel() const { return m_kLabel; }
  const NiInternedString& GetVariable() const { return m_kVariable; }
  const NiInternedString& GetDefaultValue() const { return m_kDefaultValue; }
  uint32_t GetCount() const { return m_uiCount; }
  uint32_t GetSource() const { return m_uiSource; }
  uint32_t GetIndex() const { return m_uiIndex; }
  uint32_t GetObjectType() const { return m_uiObjectType; }

  void SetType(const NiInternedString& type) { m_kType = type; }
  void SetSemantic(const NiInternedString& semantic) { m_kSemantic = semantic; }
  void SetLabel(const NiInternedString& label) { m_kLabel = label; }
  void SetVariable(const NiInternedString& variable) { m_kVariable = variable; }
  void SetDefaultValue(const NiInternedString& value) { m_kDefaultValue = value; }
  void SetCount(uint32_t count) { m_uiCount = count; }
  void SetSource(uint32_t source) { m_uiSource = source; }
  void SetIndex(uint32_t index) { m_uiIndex = index; }
  void SetObjectType(uint32_t objectType) { m_uiObjectType = objectType; }

private:
  NiInternedString m_kType;
  NiInternedString m_kSemantic;
  NiInternedString m_kLabel;
  NiInternedString m_kVariable;
  NiInternedString m_kDefaultValue;
  uint32_t m_uiCount = 1;
  uint32_t m_uiSource = SOURCE_NONE;
  uint32_t m_uiIndex = 0;
  uint32_t m_uiObjectType = 0;
};

using NiMaterialResourcePtr = NiPointer<NiMaterialResource>;
