// One parameter an effect file keeps: its handle in the loaded effect and where its value comes
// from (an engine value, a light or texture effect, the geometry's extra data, a global shader
// constant, a texture). Before each draw SetValue puts the object's value into the effect.
// Bindings share scratch buffers: render thread only.
#pragma once
#include <cstdint>
#include <vector>

#include <d3dx9.h>

#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/d3dxeffect/NiD3DXEffectParser.h"
#include "scenegraph/material/NiShaderAttributeInfo.h"

class NiDX9Renderer;
class NiDynamicEffectState;
class NiGeometry;
class NiGeometryBufferData;
class NiPropertyState;
class NiSkinInstance;
class NiSkinPartitionRecord;

// The attributes of one effect file, in the order found; each name once.
using NiD3DXEffectAttributeList = std::vector<NiShaderAttributeInfoPtr>;

class NiD3DXEffectParameterBinding : public NiMemObject {
public:
  enum Result : uint32_t {
    RESULT_OK = 0,
    RESULT_NO_VALUE = 16,
    RESULT_FAILED = 80,
    RESULT_NO_OBJECT = 96,
  };

  // What one draw offers the bindings.
  struct DrawInputs {
    NiDX9Renderer* renderer = nullptr;
    NiGeometry* geometry = nullptr;
    const NiSkinInstance* skin = nullptr;
    NiSkinPartitionRecord* partition = nullptr;
    NiGeometryBufferData* buffer = nullptr;
    const NiPropertyState* properties = nullptr;
    const NiDynamicEffectState* effects = nullptr;
    bool vertexShader = true;
  };

  NiD3DXEffectParameterBinding() = default;
  ~NiD3DXEffectParameterBinding();
  NiD3DXEffectParameterBinding(const NiD3DXEffectParameterBinding&) = delete;
  NiD3DXEffectParameterBinding& operator=(const NiD3DXEffectParameterBinding&) = delete;

  // Fills the binding from a parser record; a global description is registered with the shader
  // factory, other value descriptions (and shader-map textures) join the attribute list. False
  // for an unknown kind or a texture without object, map, file or function.
  bool Initialize(const NiD3DXEffectParameterInfo* info, NiD3DXEffectAttributeList& attributes);
  // The handle of the binding's name in a newly loaded effect (null when it has none).
  void ResolveHandle(ID3DXBaseEffect* effect);
  // Releases the texture made from the file.
  void ReleaseResources();

  // The object's value into the effect: 0 set, 16 no value, 80 not computed or refused, 96
  // object missing (its defaults set). A null renderer means the current one.
  uint32_t SetValue(ID3DXBaseEffect* effect, NiGeometry* geometry, const NiSkinInstance* skin,
                    NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer, const NiPropertyState* properties,
                    const NiDynamicEffectState* effects, bool vertexShader, NiDX9Renderer* renderer = nullptr);
  uint32_t SetValue(ID3DXBaseEffect* effect, const DrawInputs& in);
  // The engine value of the predefined mapping; false when it cannot be computed or set.
  bool SetPredefinedValue(ID3DXBaseEffect* effect, const DrawInputs& in);

  // Frees the shared scratch (at library shutdown).
  static void ReleaseScratch();

  D3DXHANDLE GetHandle() const { return m_hParameter; }
  const NiInternedString& GetName() const { return m_kName; }
  bool IsGlobal() const { return m_bGlobal; }
  uint32_t GetPredefinedMapping() const { return m_uiPredefined; }
  uint32_t GetObjectProperty() const { return m_uiObjectProperty; }
  uint32_t GetKind() const { return m_uiKind; }
  uint32_t GetTextureType() const { return m_uiTextureType; }
  uint32_t GetArrayCount() const { return m_uiArrayCount; }
  uint32_t GetPredefinedCount() const { return m_uiPredefinedCount; }
  uint32_t GetIndex() const { return m_uiIndex; }
  uint32_t GetMapCode() const { return m_uiMapCode; }
  uint32_t GetObjectType() const { return m_uiObjectType; }
  const char* GetSourceName() const { return m_pcSource; }
  const char* GetTarget() const { return m_pcTarget; }
  bool GetUsed() const { return m_bUsed; }
  void SetUsed(bool used) { m_bUsed = used; }

private:
  uint32_t SetObjectValue(ID3DXBaseEffect* effect, const DrawInputs& in);
  uint32_t SetMapTexture(ID3DXBaseEffect* effect, const DrawInputs& in);
  uint32_t SetFileTexture(ID3DXBaseEffect* effect, const DrawInputs& in);
  uint32_t SetGlobalValue(ID3DXBaseEffect* effect);
  uint32_t SetAttributeValue(ID3DXBaseEffect* effect, NiGeometry* geometry);
  // A float array (or vectors of columns floats) of bytes bytes by the parameter's class.
  uint32_t SetArrayValue(ID3DXBaseEffect* effect, const float* data, uint32_t bytes);
  void RegisterAttribute(const NiD3DXEffectParameterInfo* info, NiD3DXEffectAttributeList& attributes);
  void RegisterGlobal(const NiD3DXEffectParameterInfo* info);
  bool CreateFileTexture(NiDX9Renderer* renderer);

  D3DXHANDLE m_hParameter = nullptr;
  NiInternedString m_kName;
  bool m_bGlobal = false;
  bool m_bUsed = false;
  uint32_t m_uiPredefined = 0;
  uint32_t m_uiObjectProperty = 0;
  uint32_t m_uiKind = 0;
  uint32_t m_uiTextureType = 1;
  uint32_t m_uiArrayCount = 1;
  uint32_t m_uiPredefinedCount = 1;
  uint32_t m_uiIndex = 0;
  char* m_pcSource = nullptr;  // texture file or procedural function
  char* m_pcTarget = nullptr;
  uint32_t m_uiMapCode = 0;
  IDirect3DBaseTexture9* m_pkTexture = nullptr;  // one reference held
  uint32_t m_uiColumns = 0;
  uint32_t m_uiRows = 0;
  uint32_t m_uiObjectType = 0;
};
