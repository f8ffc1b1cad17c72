// The shaders the renderer makes for fragment materials: NiDX9FragmentShader keeps the
// description it was made from; NiDX9ShadowWriteShader writes shadow maps and takes each
// object's face culling from its stencil property's draw mode while draw-mode culling is on.
#pragma once
#include "scenegraph/dx9/renderer/NiD3DShader.h"

class NiD3DStage;
#include "scenegraph/material/NiFragmentShaderInstanceDescriptor.h"

class NiDX9FragmentShader : public NiD3DShader {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  // A copy of the description.
  explicit NiDX9FragmentShader(const NiMaterialDescriptor& descriptor);

  const NiMaterialDescriptor& GetDescriptor() const { return m_kInstanceDescriptor.GetDescriptor(); }

  // Before each object: every stage of every pass takes its texture, clamp and filter modes
  // from the object's texturing property or dynamic effects.
  uint32_t UpdatePasses(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                        NiGeometryBufferData* buffer, const NiPropertyState* properties,
                        const NiDynamicEffectState* effects, const GeTransform& world,
                        const NiBoundSphere& bound) override;
  // Skin partitions: bone matrices in three rows for the vertex program, the root kept apart.
  uint32_t SetupTransformations(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                NiGeometryBufferData* buffer, const NiPropertyState* properties,
                                const NiDynamicEffectState* effects, const GeTransform& world,
                                const NiBoundSphere& bound) override;
  bool SkinsInVertexProgram() const override { return true; }
  // A declaration of the renderer that becomes the shader's own.
  NiShaderDeclaration* CreateShaderDeclaration(uint32_t streams, uint32_t entries) override;

  // What the fragment materials configure: passes, blending, programs, constant maps and
  // texture stages by map name.
  const NiShaderInstanceDescriptor* GetInstanceDescriptor() const override { return &m_kInstanceDescriptor; }
  bool TakesGeneratedPrograms() const override { return true; }
  bool SetApplyPropertyRenderStates(bool apply) override;
  using NiD3DShader::AppendPass;
  bool AppendPass(uint32_t& passIndex) override;
  // ALPHABLENDENABLE in the pass's group; when enabled each factor is set from its engine code
  // or removed from the group when the default is wanted.
  bool SetAlphaBlending(uint32_t passIndex, bool enable, bool defaultSource, uint32_t source,
                        bool defaultDestination, uint32_t destination) override;
  bool EnsureInitialized() override { return IsInitialized() || Initialize(); }
  // A vertex program (type 0) or pixel program (type 1) of this renderer; other types change
  // nothing and still succeed. False for a bad pass.
  bool SetProgram(uint32_t passIndex, NiGPUProgram* program, uint32_t& programKind) override;
  // Made on first use; null for another kind or a bad pass.
  NiShaderConstantMapBase* GetConstantMap(uint32_t passIndex, uint32_t programKind) override;
  // A new stage at the end of the pass reading a texturing-property map ("Base" … "Parallax",
  // "Decal", "Shader"), a texture effect or a shadow map by name (another name: no source).
  bool AssignTextureStage(uint32_t passIndex, uint32_t& stageIndex, const char* mapName, uint32_t index) override;

  // The stage's texture, clamp and filter modes for one object (none found: no texture, 0, 0).
  static void ResolveStageTexture(NiD3DStage* stage, const NiPropertyState* properties,
                                  const NiDynamicEffectState* effects);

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
