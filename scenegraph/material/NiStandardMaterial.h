// The renderer's standard material over the standard fragment library. Only what the
// renderer base needs stands yet: construction over a library, the fallback routines and
// the library itself (its fragments come with the shader generator).
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/material/NiMaterial.h"

// The shader fragments a fragment material wires into programs.
class NiMaterialFragmentLibrary : public NiRefObject {
public:
  uint32_t GetFragmentCount() const { return 0; }
};

using NiMaterialFragmentLibraryPtr = NiPointer<NiMaterialFragmentLibrary>;

class NiStandardMaterial : public NiMaterial {
  NiDeclareRTTI
public:
  // A routine tried when a shader cannot be made as asked.
  using Fallback = bool (*)(NiStandardMaterial& material, uint32_t failedPass);

  static constexpr uint32_t FALLBACK_COUNT = 9;

  // Named "NiStandardMaterial"; keeps its own reference to the library.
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

  const char* GetDescriptorName() const { return "NiStandardMaterialDescriptor"; }
  const std::vector<NiMaterialFragmentLibraryPtr>& GetLibraries() const { return m_kLibraries; }

  // A new library of the standard fragments.
  static NiMaterialFragmentLibrary* CreateFragmentLibrary();

private:
  std::vector<NiMaterialFragmentLibraryPtr> m_kLibraries;
  std::vector<Fallback> m_kFallbacks;
  bool m_bAutoCreateCaches;
};

using NiStandardMaterialPtr = NiPointer<NiStandardMaterial>;
