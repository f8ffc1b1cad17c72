// The renderer hooks of shaders and draws not built yet: each answers false, null or 0 and
// does nothing until it is built; building one removes it from here.
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

bool NiDX9Renderer::PurgeSkinInstanceData(NiSkinInstance*) { return false; }
NiShader* NiDX9Renderer::CreateFragmentShader(NiMaterialDescriptor*) { return nullptr; }
NiShader* NiDX9Renderer::CreateShadowWriteShader(NiMaterialDescriptor*) { return nullptr; }
void NiDX9Renderer::SetDrawModeCulling(bool) {}
void NiDX9Renderer::RenderShape(NiTriShape*) {}
void NiDX9Renderer::RenderTristrips(NiTriStrips*) {}
void NiDX9Renderer::Do_RenderPoints(NiParticles*) {}
void NiDX9Renderer::Do_RenderLines(NiLines*) {}
void NiDX9Renderer::RenderScreenTexture(NiScreenTexture*) {}
