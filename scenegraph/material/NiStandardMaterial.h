// The renderer's standard material over the standard fragment library. Only what the
// renderer base needs stands yet: construction over a library, the fallback routines and
// the standard fragment library.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/material/NiFragmentMaterial.h"

class NiStandardMaterial : public NiFragmentMaterial {
  NiDeclareRTTI
public:
  // A routine tried when a shader cannot be made as asked.
  using Fallback = bool (*)(NiStandardMaterial& material, uint32_t failedPass);

  static constexpr uint32_t FALLBACK_COUNT = 9;
  // Program versions: vertex, geometry, pixel.
  static constexpr uint16_t VERTEX_VERSION = 16;
  static constexpr uint16_t GEOMETRY_VERSION = 0;
  static constexpr uint16_t PIXEL_VERSION = 26;

  // Named "NiStandardMaterial"; the library becomes its first fragment library.
  NiStandardMaterial(NiMaterialFragmentLibrary* library, bool autoCreateCaches);
  ~NiStandardMaterial() override;

  // Appends the material's fallback routines; called once, right after construction.
  virtual void InstallFallbacks();
  void AddFallback(Fallback routine) { m_kFallbacks.push_back(routine); }
  uint32_t GetFallbackCount() const { return uint32_t(m_kFallbacks.size()); }

  // Shaders come from the shader generator; until it exists none is made.
  bool IsShaderUpToDate(NiShader* shader, NiGeometry* geometry, const NiSkinInstance* skin, NiPropertyState* properties,
                        NiDynamicEffectState* effects, uint32_t extraData) override {
    return false;
  }
  NiShader* GetShaderForGeometry(NiGeometry* geometry, const NiSkinInstance* skin, NiPropertyState* properties,
                                 NiDynamicEffectState* effects, uint32_t extraData) override {
    return nullptr;
  }
  // No inputs of its own yet.
  bool FillVertexInputs(NiGeometry*, uint32_t, NiShaderRegisterEntry*) override { return false; }

  const char* GetDescriptorName() const { return "NiStandardMaterialDescriptor"; }
  // A new library of the standard fragments (version 1).
  static NiMaterialFragmentLibrary* CreateFragmentLibrary();

private:
  std::vector<Fallback> m_kFallbacks;
  bool m_bAutoCreateCaches;
};

using NiStandardMaterialPtr = NiPointer<NiStandardMaterial>;
