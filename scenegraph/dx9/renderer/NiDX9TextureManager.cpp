#include "scenegraph/dx9/renderer/NiDX9TextureManager.h"

#include "scenegraph/core/render/NiTexture.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

NiDX9TextureManager::NiDX9TextureManager(NiDX9Renderer* renderer) : m_pkRenderer(renderer) {
  m_pkDevice = renderer ? renderer->GetD3DDevice() : nullptr;
  if (m_pkDevice) m_pkDevice->AddRef();
}

NiDX9TextureManager::~NiDX9TextureManager() {
  if (m_pkDevice) m_pkDevice->Release();
}

IDirect3DBaseTexture9* NiDX9TextureManager::PrepareTextureForRendering(NiTexture* texture, bool& changed,
                                                                       bool& mipmapped, bool& nonPowerOfTwo) {
  changed = false;
  mipmapped = false;
  nonPowerOfTwo = texture && (!IsPowerOfTwo(texture->GetWidth()) || !IsPowerOfTwo(texture->GetHeight()));
  return nullptr;
}
