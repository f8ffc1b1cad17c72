// The material of one ready-made shader chosen by name: it always answers with that shader,
// fetched from the shader factory on first use. It is registered under the shader's name.
#pragma once
#include <cstdint>

#include "scenegraph/core/render/NiShader.h"
#include "scenegraph/material/NiMaterial.h"

class NiSingleShaderMaterial : public NiMaterial {
  NiDeclareRTTI
public:
  // Caches the shader (initialising it when it is not).
  NiSingleShaderMaterial(const NiInternedString& materialName, NiShader* shader, bool keepShader);
  // With preload and a shader factory, the factory loads the shader once now.
  NiSingleShaderMaterial(const NiInternedString& materialName, const char* shaderName, bool preload);
  ~NiSingleShaderMaterial() override;

  bool IsShaderUpToDate(NiShader* shader, NiGeometry* geometry, const NiSkinInstance* skin, NiPropertyState* properties,
                        NiDynamicEffectState* effects, uint32_t extraData) override;
  // extraData is the implementation asked for; 0xFFFFFFFF the default one.
  NiShader* GetShaderForGeometry(NiGeometry* geometry, const NiSkinInstance* skin, NiPropertyState* properties,
                                 NiDynamicEffectState* effects, uint32_t extraData) override;
  void ReleaseShaders() override;
  // The inputs its shader asks for (the shader found as for drawing, not kept); without a
  // shader the list is left empty and the answer is false.
  bool FillVertexInputs(NiGeometry* geometry, uint32_t extraData, NiShaderRegisterEntry* inputs) override;

  const NiInternedString& GetShaderName() const { return m_kShaderName; }
  NiShader* GetCachedShader() const { return m_spShader; }
  void SetCachedShader(NiShader* shader) { m_spShader = shader; }

  // Null for a null shader; the material registered under the shader's name (any class),
  // else a new one around the shader.
  static NiMaterial* GetOrCreate(NiShader* shader, bool keepShader);
  // The material registered under the name, else a new one for that shader name.
  static NiMaterial* GetOrCreateByName(const char* shaderName, bool preload);

private:
  NiInternedString m_kShaderName;
  NiShaderPtr m_spShader;
  bool m_bKeepShader = false;
};
