// The steps of the device's life that reach the managers and the shader system, and the
// renderer hooks of shaders and draws not built yet: each of those answers
// false, null or 0 and does nothing until it is built; building one removes it from here.
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

#include "scenegraph/dx9/renderer/NiD3DRenderPass.h"
#include "scenegraph/dx9/renderer/NiD3DShaderProgramFactory.h"
#include "scenegraph/dx9/renderer/NiDX9LightManager.h"
#include "scenegraph/dx9/renderer/NiDX9TextureManager.h"
#include "scenegraph/dx9/renderer/NiDX9VertexBufferManager.h"

// ---- steps of the device's life
// Creation, after the state cache: the shader passes and the program factory get this renderer
// (its device, cache and stage limits); the vertex, index and geometry data managers with the
// two packers; the texture and light managers. Still to come: the default shader and material,
// the error shader.
void NiDX9Renderer::CreateDeviceObjects() {
  NiD3DRenderPass::SetD3DRenderer(this);
  NiD3DRenderPass::SetMaxTextureBlendStages(GetMaxTextureBlendStages());
  NiD3DRenderPass::SetMaxSimultaneousTextures(GetMaxSimultaneousTextures());
  NiD3DRenderPass::SetMaxSamplers(GetMaxSamplers());
  NiD3DShaderProgramFactory::AttachRenderer(this);
  CreateGeometryManagers();
  if (!m_pkTextureManager) {
    m_pkTextureManager = new NiDX9TextureManager(this);
    m_pkTextureManager->AddReference();
  }
  if (!m_pkLightManager) m_pkLightManager = new NiDX9LightManager(m_pkD3DDevice9, m_pkRenderState);
  m_pkLightManager->Reset();
}
// Before a reset: the light, index and vertex buffer managers let go of device resources.
void NiDX9Renderer::ReleaseDeviceObjectsBeforeReset() {
  if (m_pkLightManager) m_pkLightManager->ReleaseAllLights();
  ReleaseGeometryManagerResources();
}
// Before a reset, after the shaders heard of it: the volatile-geometry packer's buffers.
void NiDX9Renderer::ReleaseVolatileBuffersBeforeReset() { PurgeVolatileGeometryBuffers(); }
// After a reset, after the render states: the light manager restores its state.
void NiDX9Renderer::RestoreDeviceObjectsAfterReset() {
  if (m_pkLightManager) m_pkLightManager->Reset();
}
// Frame start: the precache queue is packed, then the light manager's frame step (the default
// shader comes later).
void NiDX9Renderer::BeginFrameDeviceObjects() {
  PerformPrecache();
  if (m_pkLightManager) m_pkLightManager->BeginFrame();
}
// Frame end: the vertex buffer manager counts a frame.
void NiDX9Renderer::EndFrameDeviceObjects() {
  if (m_pkVBManager) m_pkVBManager->AddFrame();
}
// Destruction, before the state cache goes: the precache queue, the buffer and geometry
// managers with their packers, the texture and light managers; the passes and the program factory let go of this
// renderer.
void NiDX9Renderer::DestroyDeviceObjects() {
  ClearPrecache();
  DestroyGeometryManagers();
  delete m_pkLightManager;
  m_pkLightManager = nullptr;
  if (m_pkTextureManager) m_pkTextureManager->Release();
  m_pkTextureManager = nullptr;
  if (NiD3DShaderProgramFactory::GetRenderer() == this) NiD3DShaderProgramFactory::DetachRenderer();
  if (NiD3DRenderPass::GetD3DRenderer() == this) NiD3DRenderPass::SetD3DRenderer(nullptr);
}

// ---- hooks
bool NiDX9Renderer::PurgeSkinInstanceData(NiSkinInstance*) { return false; }
NiShader* NiDX9Renderer::CreateFragmentShader(NiMaterialDescriptor*) { return nullptr; }
NiShader* NiDX9Renderer::CreateShadowWriteShader(NiMaterialDescriptor*) { return nullptr; }
void NiDX9Renderer::SetDrawModeCulling(bool) {}
void NiDX9Renderer::RenderShape(NiTriShape*) {}
void NiDX9Renderer::RenderTristrips(NiTriStrips*) {}
void NiDX9Renderer::Do_RenderPoints(NiParticles*) {}
void NiDX9Renderer::Do_RenderLines(NiLines*) {}
void NiDX9Renderer::RenderScreenTexture(NiScreenTexture*) {}
