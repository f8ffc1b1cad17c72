// The renderer's standard material over the standard fragment library: it condenses a
// geometry's skinning, normals, maps, fog, lights, shadows and texture effects into a standard
// descriptor and plans one pass for it. Its programs come from its program caches.
#pragma once
#include <cstdint>

#include "scenegraph/material/NiFragmentMaterial.h"

class NiStandardMaterial : public NiFragmentMaterial {
  NiDeclareRTTI
public:
  static constexpr uint32_t FALLBACK_COUNT = 9;
  // Program versions: vertex, geometry, pixel.
  static constexpr uint16_t VERTEX_VERSION = 16;
  static constexpr uint16_t GEOMETRY_VERSION = 0;
  static constexpr uint16_t PIXEL_VERSION = 26;

  // Named "NiStandardMaterial"; the library becomes its first fragment library.
  NiStandardMaterial(NiMaterialFragmentLibrary* library, bool autoCreateCaches);
  ~NiStandardMaterial() override;

  // Appends the material's fallback routines; called once, right after construction.
  void InstallFallbacks() override;

  // No inputs of its own yet.
  bool FillVertexInputs(NiGeometry*, uint32_t, NiShaderRegisterEntry*) override { return false; }

  bool GenerateDescriptor(NiGeometry* geometry, const NiSkinInstance* skin, NiPropertyState* properties,
                          NiDynamicEffectState* effects, NiDescriptorRecord& descriptor) override;
  // One pass: its vertex and pixel program descriptors; 8 for a descriptor of another kind.
  uint32_t GeneratePassDescriptors(const NiDescriptorRecord& descriptor, NiRenderPassRecord* passes,
                                   uint32_t capacity, uint32_t& passCount) override;

  // "g_<name><suffix>", or "g_<name>" for suffix 0.
  NiMaterialResource* AddPredefinedResource(NiMaterialNode* node, uint32_t predefinedId, uint32_t component,
                                            uint32_t count, uint32_t suffix) override;

  const char* GetDescriptorName() const { return m_kDescriptorName.c_str(); }
  bool GetForcePerPixelLighting() const { return m_bForcePerPixelLighting; }
  bool GetSaturateShading() const { return m_bSaturateShading; }
  bool GetSaturateTextures() const { return m_bSaturateTextures; }
  // A new library of the standard fragments (version 1).
  static NiMaterialFragmentLibrary* CreateFragmentLibrary();

protected:
  NiGPUProgram* GenerateGeometryProgram(const NiDescriptorRecord&, NiMaterialResourceArray&) override {
    return nullptr;
  }
  // 4 without a vertex program, plus 1 without a pixel program.
  uint32_t CheckPassPrograms(NiGPUProgram* vertex, NiGPUProgram* geometry, NiGPUProgram* pixel) override;
  // The current renderer's fragment shader for the descriptor; null without a renderer.
  NiShader* CreateShader(const NiDescriptorRecord& descriptor) override;
  // The shader keeps the declaration its passes are given; nothing to add yet.
  bool SetupShaderDeclaration(NiShader* shader, const NiDescriptorRecord&, const NiRenderPassRecord*,
                              uint32_t) override {
    return shader != nullptr;
  }

private:
  NiInternedString m_kDescriptorName;
  bool m_bForcePerPixelLighting = false;
  bool m_bSaturateShading = false;
  bool m_bSaturateTextures = false;
};

using NiStandardMaterialPtr = NiPointer<NiStandardMaterial>;
