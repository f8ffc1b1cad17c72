// Reads what an effect file tells the engine through its techniques, annotations and
// semantics: a technique becomes a technique record (one implementation of a shader), a
// top-level parameter one of nine parameter records. Records live in static storage, one per
// kind, overwritten by the next parse of that kind; callers copy what they keep. Not reentrant.
#pragma once
#include <cstdint>
#include <string>

#include <d3dx9.h>

class NiD3DXEffectTechniqueInfo {
public:
  void Reset();

  std::string m_kShaderName;
  std::string m_kTechniqueName;
  std::string m_kDescription;  // empty when none
  D3DXHANDLE m_hTechnique = nullptr;
  uint32_t m_uiImplementation = 0;
  uint32_t m_uiPSVersion = 0;
  uint32_t m_uiVSVersion = 0;
  uint32_t m_uiUserVersion = 0;
  uint32_t m_uiBonesPerPartition = 0;
  uint32_t m_uiNBTMethod = 0;
  uint32_t m_uiNBTSourceUV = 0xFFFF;
  bool m_bUsesNiRenderState = false;
  bool m_bUsesNiLightState = false;
  bool m_bSoftwareVPRequired = false;
  bool m_bSoftwareVPFallback = false;
};

class NiD3DXEffectParameterInfo {
public:
  enum Kind : uint32_t {
    KIND_NONE = 0,
    KIND_MATRIX = 1,
    KIND_VECTOR = 2,
    KIND_FLOAT = 3,
    KIND_BOOL = 4,
    KIND_INTEGER = 5,
    KIND_TEXTURE = 6,
    KIND_PREDEFINED = 7,
    KIND_OBJECT = 8,
    KIND_ARRAY = 9,
  };
  static constexpr uint32_t MAX_ARRAY_ELEMENTS = 256;
  static constexpr uint32_t MAX_ARRAY_FLOATS = 4 * MAX_ARRAY_ELEMENTS;

  explicit NiD3DXEffectParameterInfo(Kind kind) : m_eKind(kind) {}
  virtual ~NiD3DXEffectParameterInfo() = default;
  void ResetBase();

  Kind m_eKind;
  bool m_bGlobal = false;
  bool m_bHidden = false;
  std::string m_kName;
  std::string m_kDescription;
};

class NiD3DXEffectParameterMatrixInfo : public NiD3DXEffectParameterInfo {
public:
  NiD3DXEffectParameterMatrixInfo() : NiD3DXEffectParameterInfo(KIND_MATRIX) {}
  uint32_t m_uiRows = 0;
  uint32_t m_uiColumns = 0;
  float m_afValue[16] = {};
};

class NiD3DXEffectParameterVectorInfo : public NiD3DXEffectParameterInfo {
public:
  NiD3DXEffectParameterVectorInfo() : NiD3DXEffectParameterInfo(KIND_VECTOR) {}
  uint32_t m_uiRows = 0;
  uint32_t m_uiColumns = 0;
  float m_afValue[4] = {};
  float m_afMin[4] = {};
  float m_afMax[4] = {};
  bool m_bColor = false;
};

class NiD3DXEffectParameterFloatInfo : public NiD3DXEffectParameterInfo {
public:
  NiD3DXEffectParameterFloatInfo() : NiD3DXEffectParameterInfo(KIND_FLOAT) {}
  float m_fValue = 0.0f;
  float m_fMin = 0.0f;
  float m_fMax = 0.0f;
};

class NiD3DXEffectParameterBoolInfo : public NiD3DXEffectParameterInfo {
public:
  NiD3DXEffectParameterBoolInfo() : NiD3DXEffectParameterInfo(KIND_BOOL) {}
  bool m_bValue = false;
};

class NiD3DXEffectParameterIntegerInfo : public NiD3DXEffectParameterInfo {
public:
  NiD3DXEffectParameterIntegerInfo() : NiD3DXEffectParameterInfo(KIND_INTEGER) {}
  uint32_t m_uiValue = 0;
  uint32_t m_uiMin = 0;
  uint32_t m_uiMax = 0;
};

class NiD3DXEffectParameterTextureInfo : public NiD3DXEffectParameterInfo {
public:
  enum TextureType : uint32_t { TYPE_UNKNOWN = 0, TYPE_2D = 1, TYPE_VOLUME = 2, TYPE_CUBE = 3 };
  NiD3DXEffectParameterTextureInfo() : NiD3DXEffectParameterInfo(KIND_TEXTURE) {}
  // Not held: the effect's own value at parse time.
  IDirect3DBaseTexture9* m_pkTexture = nullptr;
  std::string m_kFileName;
  std::string m_kFunction;
  std::string m_kTarget;
  int32_t m_iWidth = -1;
  int32_t m_iHeight = -1;
  int32_t m_iDepth = -1;
  uint32_t m_uiTextureType = TYPE_2D;
  std::string m_kMapName;
  int32_t m_iMapIndex = -1;
  uint32_t m_uiObjectType = 0;
  uint32_t m_uiObjectIndex = 0;
};

class NiD3DXEffectParameterPredefinedInfo : public NiD3DXEffectParameterInfo {
public:
  NiD3DXEffectParameterPredefinedInfo() : NiD3DXEffectParameterInfo(KIND_PREDEFINED) {}
  std::string m_kSemantic;
  uint32_t m_uiMapping = 0;
  uint32_t m_uiArrayCount = 1;
  uint32_t m_uiMapIndex = 0;
};

class NiD3DXEffectParameterObjectInfo : public NiD3DXEffectParameterInfo {
public:
  NiD3DXEffectParameterObjectInfo() : NiD3DXEffectParameterInfo(KIND_OBJECT) {}
  uint32_t m_uiProperty = 0;
  uint32_t m_uiObjectType = 0;
  uint32_t m_uiObjectIndex = 0;
};

class NiD3DXEffectParameterArrayInfo : public NiD3DXEffectParameterInfo {
public:
  NiD3DXEffectParameterArrayInfo() : NiD3DXEffectParameterInfo(KIND_ARRAY) {}
  uint32_t m_uiRows = 0;
  uint32_t m_uiColumns = 0;
  uint32_t m_uiElements = 0;
  float m_afValue[MAX_ARRAY_FLOATS] = {};
  float m_afMin[MAX_ARRAY_FLOATS] = {};
  float m_afMax[MAX_ARRAY_FLOATS] = {};
  bool m_bColor = false;
};

class NiD3DXEffectParser {
public:
  // Binormal-tangent methods of "nbtmethod".
  static constexpr uint32_t NBT_METHOD_NONE = 0;
  static constexpr uint32_t NBT_METHOD_NDL = 0x1000;
  static constexpr uint32_t NBT_METHOD_ATI = 0x3000;
  static constexpr uint32_t NBT_SOURCE_UV_DEFAULT = 0xFFFF;
  static constexpr uint32_t OBJECT_KIND_COUNT = 12;  // 0 (none) .. 11

  // Null for a technique that cannot be described.
  static NiD3DXEffectTechniqueInfo* GetTechniqueInfo(ID3DXBaseEffect* effect, D3DXHANDLE technique);
  static NiD3DXEffectTechniqueInfo* GetTechniqueInfo(ID3DXBaseEffect* effect, uint32_t index);
  // Null for a parameter the vocabulary ignores.
  static NiD3DXEffectParameterInfo* GetParameterInfo(ID3DXBaseEffect* effect, D3DXHANDLE parameter);
  static NiD3DXEffectParameterInfo* GetParameterInfo(ID3DXBaseEffect* effect, uint32_t index);

  // The per-file counters (object kinds with their own index, shader maps) back to 0; done
  // before the parameters of each effect file are parsed.
  static void ResetIndices();

  // Object kind by name (case-insensitive); 0 for none.
  static uint32_t LookupObjectKind(const char* name);
  // Object property by name (case-insensitive, first match); 0 for none.
  static uint32_t LookupObjectProperty(const char* name);
  // A semantic to its predefined mapping, also through the suffix, prefix and case spellings
  // (worldviewprojit, invworldviewprojtrans ...). False when none matches.
  static bool LookupPredefinedSemantic(const char* semantic, uint32_t& mapping);
  // The map code of a texturing-property map name ("dark" 0x300000; decal and shader maps
  // add the index).
  static uint32_t GetMapCode(const char* mapName, uint32_t index);
};
