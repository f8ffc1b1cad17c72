// The renderer hooks of the device life cycle, frames, render targets, texture data, shaders
// and draws. Each answers false, null or 0 and does nothing until it is built; building one
// removes it from here.
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

D3DFORMAT NiDX9Renderer::GetDefaultBackBufferFormat() const { return D3DFMT_UNKNOWN; }

void NiDX9Renderer::SetDepthClear(float) {}
float NiDX9Renderer::GetDepthClear() const { return 0.0f; }
void NiDX9Renderer::SetBackgroundColor(const NiColorA&) {}
void NiDX9Renderer::SetBackgroundColor(const NiColor&) {}
void NiDX9Renderer::GetBackgroundColor(NiColorA& color) const { color = NiColorA(); }
void NiDX9Renderer::SetStencilClear(uint32_t) {}
uint32_t NiDX9Renderer::GetStencilClear() const { return 0; }
bool NiDX9Renderer::ValidateRenderTargetGroup(NiRenderTargetGroup*) { return false; }
bool NiDX9Renderer::IsDepthBufferCompatible(Ni2DBuffer*, NiDepthStencilBuffer*) { return false; }
NiRenderTargetGroup* NiDX9Renderer::GetDefaultRenderTargetGroup() const { return nullptr; }
const NiRenderTargetGroup* NiDX9Renderer::GetCurrentRenderTargetGroup() const { return nullptr; }
NiDepthStencilBuffer* NiDX9Renderer::GetDefaultDepthStencilBuffer() const { return nullptr; }
Ni2DBuffer* NiDX9Renderer::GetDefaultBackBuffer() const { return nullptr; }
void NiDX9Renderer::UseRendererDefaultMaterial() {}
bool NiDX9Renderer::PrecacheTexture(NiTexture*) { return false; }
bool NiDX9Renderer::SetMipmapSkipLevel(uint32_t) { return false; }
uint32_t NiDX9Renderer::GetMipmapSkipLevel() const { return 0; }
NiShaderDeclaration* NiDX9Renderer::CreateShaderDeclaration(uint32_t, uint32_t) { return nullptr; }
bool NiDX9Renderer::PurgeGeometryData(NiGeometryData*) { return false; }
bool NiDX9Renderer::PurgeScreenTextureData(NiScreenTexture*) { return false; }
bool NiDX9Renderer::PurgeSkinPartitionData(NiSkinPartition*) { return false; }
bool NiDX9Renderer::PurgeSkinInstanceData(NiSkinInstance*) { return false; }
bool NiDX9Renderer::PurgeTextureData(NiTexture*) { return false; }
bool NiDX9Renderer::PurgeAllTextures(bool) { return false; }
NiPixelData* NiDX9Renderer::TakeScreenShot(const NiRect<uint32_t>*, const NiRenderTargetGroup*) { return nullptr; }
bool NiDX9Renderer::FastCopy(Ni2DBuffer*, Ni2DBuffer*, const NiRect<uint32_t>*, uint32_t, uint32_t) { return false; }
bool NiDX9Renderer::Copy(Ni2DBuffer*, Ni2DBuffer*, const NiRect<uint32_t>*, const NiRect<uint32_t>*, uint32_t) {
  return false;
}
bool NiDX9Renderer::GetLeftRightSwap() const { return false; }
bool NiDX9Renderer::SetLeftRightSwap(bool) { return false; }
float NiDX9Renderer::GetMaxFogValue() const { return 0.0f; }
void NiDX9Renderer::SetMaxFogValue(float) {}
bool NiDX9Renderer::CreateSourceTextureData(NiSourceTexture*) { return false; }
bool NiDX9Renderer::CreateRenderedTextureData(NiRenderedTexture*, uint32_t) { return false; }
bool NiDX9Renderer::CreateSourceCubeMapData(NiSourceCubeMap*) { return false; }
bool NiDX9Renderer::CreateRenderedCubeMapData(NiRenderedCubeMap*) { return false; }
bool NiDX9Renderer::CreateDynamicTextureData(NiDynamicTexture*) { return false; }
void NiDX9Renderer::CreatePaletteData(NiPalette*) {}
void* NiDX9Renderer::LockDynamicTexture(const NiTexture::RendererData*, int32_t& pitch) {
  pitch = 0;
  return nullptr;
}
bool NiDX9Renderer::UnLockDynamicTexture(const NiTexture::RendererData*) { return false; }
NiShader* NiDX9Renderer::CreateFragmentShader(NiMaterialDescriptor*) { return nullptr; }
NiShader* NiDX9Renderer::CreateShadowWriteShader(NiMaterialDescriptor*) { return nullptr; }
void NiDX9Renderer::SetDrawModeCulling(bool) {}
bool NiDX9Renderer::BeginFrame() { return false; }
bool NiDX9Renderer::EndFrame() { return false; }
bool NiDX9Renderer::DisplayFrame() { return false; }
void NiDX9Renderer::ClearBuffer(const NiRect<float>*, uint32_t) {}
void NiDX9Renderer::SetCameraData(const GePoint3&, const GePoint3&, const GePoint3&, const GePoint3&,
                                  const NiFrustum&, const NiViewport&) {}
void NiDX9Renderer::SetScreenSpaceCameraData(const NiViewport*) {}
void NiDX9Renderer::GetCameraData(GePoint3&, GePoint3&, GePoint3&, GePoint3&, NiFrustum&, NiViewport&) {}
bool NiDX9Renderer::Do_BeginUsingRenderTargetGroup(NiRenderTargetGroup*, uint32_t) { return false; }
bool NiDX9Renderer::Do_EndUsingRenderTargetGroup() { return false; }
void NiDX9Renderer::RenderShape(NiTriShape*) {}
void NiDX9Renderer::RenderTristrips(NiTriStrips*) {}
void NiDX9Renderer::Do_RenderPoints(NiParticles*) {}
void NiDX9Renderer::Do_RenderLines(NiLines*) {}
void NiDX9Renderer::RenderScreenTexture(NiScreenTexture*) {}
