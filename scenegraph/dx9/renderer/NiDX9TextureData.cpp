#include "scenegraph/dx9/renderer/NiDX9TextureData.h"

#include "scenegraph/dx9/renderer/NiDX9Renderer.h"

NiDX9TextureData::NiDX9TextureData(NiTexture* texture, NiDX9Renderer* renderer, uint32_t type, uint32_t width,
                                   uint32_t height, IDirect3DBaseTexture9* deviceTexture,
                                   IDirect3DTexture9* systemMemoryTexture)
    : NiTexture::RendererData(width, height),
      m_pkTexture(texture),
      m_pkRenderer(renderer),
      m_uiTextureType(type),
      m_pkD3DTexture(deviceTexture),
      m_pkSysMemTexture(systemMemoryTexture) {}

NiDX9TextureData::~NiDX9TextureData() {
  if (m_pkRenderer) m_pkRenderer->OnTextureDataDestroyed(this);
  if (m_pkD3DTexture) m_pkD3DTexture->Release();
  if (m_pkSysMemTexture) m_pkSysMemTexture->Release();
}

namespace {

NiDX9TextureDataMaker g_kNoTextureDataMaker;
NiDX9TextureDataMaker* g_pkTextureDataMaker = &g_kNoTextureDataMaker;

}  // namespace

void NiDX9TextureDataMaker::Install(NiDX9TextureDataMaker* maker) {
  g_pkTextureDataMaker = maker ? maker : &g_kNoTextureDataMaker;
}

NiDX9TextureDataMaker& NiDX9TextureDataMaker::Get() { return *g_pkTextureDataMaker; }
