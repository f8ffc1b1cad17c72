// The Direct3D side of the shader base: the interface binds a shader to the renderer, its
// device and state cache; NiD3DShader holds the passes and runs the per-object protocol the
// render paths call (pre-processing, transforms, programs and constants, geometry packing, the
// pass walk) and the loss and re-creation of its programs' device objects.
#pragma once
#include <cstdint>

#include <d3d9.h>

#include "scenegraph/core/render/NiShader.h"
#include "scenegraph/core/system/NiTArray.h"
#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DShaderConstantMap.h"
#include "scenegraph/dx9/renderer/NiD3DShaderDeclaration.h"

class NiD3DStateGroup;
class NiDX9RenderStateCache;
class NiDX9Renderer;

class NiD3DShaderInterface : public NiShader {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  // Releases the device.
  ~NiD3DShaderInterface() override;

  // False without a current Direct3D renderer; otherwise binds it and sets the flag.
  bool Initialize() override;
  // The renderer, its cache and its device (a reference held); null clears all three.
  virtual void SetD3DRenderer(NiDX9Renderer* renderer);
  NiDX9Renderer* GetD3DRenderer() const { return m_pkD3DRenderer; }
  IDirect3DDevice9* GetD3DDevice() const { return m_pkD3DDevice; }
  NiDX9RenderStateCache* GetD3DRenderState() const { return m_pkD3DRenderState; }

  // Device objects go with a lost device and come back after the reset.
  virtual void DestroyRendererData() {}
  virtual bool RecreateRendererData() { return true; }

  // The shader blends skin partitions in its vertex program (hardware skinning).
  virtual bool SkinsInVertexProgram() const { return false; }

  // The shader factory's implementation flag.
  virtual bool GetImplementationFlag() const { return m_bImplementationFlag; }
  virtual void SetImplementationFlag(bool flag) { m_bImplementationFlag = flag; }

protected:
  NiD3DShaderInterface() = default;

  IDirect3DDevice9* m_pkD3DDevice = nullptr;
  NiDX9Renderer* m_pkD3DRenderer = nullptr;
  NiDX9RenderStateCache* m_pkD3DRenderState = nullptr;
  bool m_bImplementationFlag = false;
};

class NiD3DShader : public NiD3DShaderInterface {
public:
  static const NiClassTypeInfo ms_RTTI;
  const NiClassTypeInfo* GetClassInfo() const override { return &ms_RTTI; }

  NiD3DShader();
  // Passes, group, maps and declaration go; the factory entry is dropped first.
  ~NiD3DShader() override;

  // The attribute cache ("__NDL_SCMData") of the constant maps' attribute entries.
  bool SetupGeometry(NiGeometry* geometry) override;
  // -1 when not initialised; property states, lights and the shader's group when asked.
  uint32_t PreProcessPipeline(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                              NiGeometryBufferData* buffer, const NiPropertyState* properties,
                              const NiDynamicEffectState* effects, const GeTransform& world,
                              const NiBoundSphere& bound) override;
  uint32_t SetupPassStates(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                           NiGeometryBufferData* buffer, const NiPropertyState* properties,
                           const NiDynamicEffectState* effects, const GeTransform& world,
                           const NiBoundSphere& bound) override;
  uint32_t SetupTransformations(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                                NiGeometryBufferData* buffer, const NiPropertyState* properties,
                                const NiDynamicEffectState* effects, const GeTransform& world,
                                const NiBoundSphere& bound) override;
  uint32_t SetupShaderPrograms(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                               NiGeometryBufferData* buffer, const NiPropertyState* properties,
                               const NiDynamicEffectState* effects, const GeTransform& world,
                               const NiBoundSphere& bound) override;
  NiGeometryBufferData* PackGeometry(NiGeometry* geometry, const NiSkinInstance* skin,
                                     NiSkinPartitionRecord* partition, NiGeometryBufferData* buffer,
                                     const NiPropertyState* properties, const NiDynamicEffectState* effects,
                                     const GeTransform& world, const NiBoundSphere& bound) override;
  uint32_t RestoreObjectState(NiGeometry* geometry, const NiSkinInstance* skin, NiSkinPartitionRecord* partition,
                              NiGeometryBufferData* buffer, const NiPropertyState* properties,
                              const NiDynamicEffectState* effects, const GeTransform& world,
                              const NiBoundSphere& bound) override;
  bool GetVertexInputs(NiShaderRegisterEntry* inputs) override;
  uint32_t FirstPass() override;
  uint32_t NextPass() override;

  void DestroyRendererData() override;
  bool RecreateRendererData() override;
  // True for a shader without passes; a pass counts when it holds a program of that kind.
  virtual bool AllPassesHaveVertexProgram() const;
  virtual bool AnyPassHasVertexProgram() const;
  virtual bool AllPassesHavePixelProgram() const;
  virtual bool AnyPassHasPixelProgram() const;

  // Every pass slot emptied; no current pass, count and index 0.
  virtual void ReleasePasses();

  uint32_t GetPassCount() const { return m_uiPassCount; }
  uint32_t GetCurrentPassIndex() const { return m_uiCurrentPass; }
  NiD3DRenderPass* GetPass(uint32_t index) const { return index < m_kPasses.GetSize() ? m_kPasses.GetAt(index) : nullptr; }
  NiD3DRenderPass* GetCurrentPass() const { return m_spCurrentPass; }
  NiD3DShaderDeclaration* GetShaderDecl() const { return m_spShaderDecl; }
  void SetShaderDecl(NiD3DShaderDeclaration* declaration) { m_spShaderDecl = declaration; }
  NiD3DStateGroup* GetRenderStateGroup() const { return m_pkRenderStateGroup; }
  // The shader owns the group; the old one goes back to its pool.
  void SetRenderStateGroup(NiD3DStateGroup* group);
  NiD3DShaderConstantMap* GetPixelConstantMap() const { return m_spPixelConstantMap; }
  void SetPixelConstantMap(NiD3DShaderConstantMap* map) { m_spPixelConstantMap = map; }
  NiD3DShaderConstantMap* GetVertexConstantMap() const { return m_spVertexConstantMap; }
  void SetVertexConstantMap(NiD3DShaderConstantMap* map) { m_spVertexConstantMap = map; }
  bool GetApplyPropertyStates() const { return m_bUsesNiRenderState; }
  void SetApplyPropertyStates(bool on) { m_bUsesNiRenderState = on; }
  bool GetApplyLights() const { return m_bUsesNiLightState; }
  void SetApplyLights(bool on) { m_bUsesNiLightState = on; }
  // Appends a pass (a reference is taken); the pass count grows by one.
  void AppendPass(NiD3DRenderPass* pass);

protected:
  // A shader found by name leaves the shader factory's cache (only entries naming this object).
  virtual void RemoveFromFactory();
  // The pass slot at the index holds the pass (the array grows as needed).
  void SetPassAt(uint32_t index, NiD3DRenderPass* pass);

  bool m_bUsesNiRenderState = false;
  bool m_bUsesNiLightState = false;
  NiD3DShaderDeclarationPtr m_spShaderDecl;
  NiD3DStateGroup* m_pkRenderStateGroup = nullptr;  // owned
  NiD3DShaderConstantMapPtr m_spPixelConstantMap;
  NiD3DShaderConstantMapPtr m_spVertexConstantMap;
  uint32_t m_uiCurrentPass = 0;
  uint32_t m_uiPassCount = 0;
  NiD3DRenderPassPtr m_spCurrentPass;
  NiTObjectArray<NiD3DRenderPassPtr> m_kPasses{2, 2};
};

using NiD3DShaderPtr = NiPointer<NiD3DShader>;
