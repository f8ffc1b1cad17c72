// The shaders the renderer makes for fragment materials: NiDX9FragmentShader keeps the
// description it was made from; NiDX9ShadowWriteShader writes shadow maps and takes each
// object's face culling from its stencil property's draw mode while draw-mode culling is on.
#pragma once
#include "scenegraph/dx9/renderer/NiD3DShader.h"
#include "scenegraph/material/NiFragmentShaderInstanceDescriptor.h"

class NiDX9FragmentShader : public NiD3DShader {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  // A copy of the description.
  explicit NiDX9FragmentShader(const NiMaterialDescriptor& descriptor);

  const NiMaterialDescriptor& GetDescriptor() const { return m_kInstanceDescriptor.GetDescriptor(); }

  // What the fragment materials configure so far: passes, their programs, constant maps and
  // texture stages by map name. Blending is still refused, and stages get their textures only
  // once the draw-time resolution exists.
  const NiShaderInstanceDescriptor* GetInstanceDescriptor() const override { return &m_kInstanceDescriptor; }
  bool TakesGeneratedPrograms() const override { return true; }
  bool SetApplyPropertyRenderStates(bool apply) override;
  using NiD3DShader::AppendPass;
  bool AppendPass(uint32_t& passIndex) override;
  // A vertex program (type 0) or pixel program (type 1) of this renderer; other types change
  // nothing and still succeed. False for a bad pass.
  bool SetProgram(uint32_t passIndex, NiGPUProgram* program, uint32_t& programKind) override;
  // Made on first use; null for another kind or a bad pass.
  NiShaderConstantMapBase* GetConstantMap(uint32_t passIndex, uint32_t programKind) override;
  // A new stage at the end of the pass reading a texturing-property map ("Base" … "Parallax",
  // "Decal", "Shader"), a texture effect or a shadow map by name (another name: no source).
  bool AssignTextureStage(uint32_t passIndex, uint32_t& stageIndex, const char* mapName, uint32_t index) override;

private:
  NiFragmentShaderInstanceDescriptor m_kInstanceDescriptor;
};

class NiDX9ShadowWriteShader : public NiDX9FragmentShader {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  explicit NiDX9ShadowWriteShader(const NiMaterialDescriptor& descriptor) : NiDX9FragmentShader(descriptor) {}

  // The base pre-processing, then CULLMODE from the stencil draw mode and the cull flip.
  uint32_t PreProcessPipeline(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                              NiGeometryBufferData* buffer, const NiPropertyState* properties,
                              const NiDynamicEffectState* effects, const GeTransform& world,
                              const NiBoundSphere& bound) override;
  // The cull mode of a draw mode (0-3) without and with the flip.
  static uint32_t GetCullMode(uint32_t drawMode, bool flipped);
};
