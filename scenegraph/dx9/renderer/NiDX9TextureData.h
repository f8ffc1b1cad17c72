// The Direct3D data behind a texture, in the least form the renderer's life needs: its kind,
// its device texture, the system-memory copy a dynamic texture writes into where the device
// has no dynamic textures, and the lock mark. The data tells its renderer when it goes, so the
// renderer's lists of default-pool textures never keep a texture whose data is gone.
// Which class makes the data of each kind is chosen by the installed maker; the texture data
// classes are not built yet, so the default maker makes none.
#pragma once
#include <cstdint>

#include <d3d9.h>

#include "scenegraph/core/render/NiTexture.h"

class NiDX9Renderer;

class NiDX9TextureData : public NiTexture::RendererData {
public:
  // Kind flags.
  enum TextureType : uint32_t { TEXTYPE_SOURCE = 0x1, TEXTYPE_RENDERED = 0x2, TEXTYPE_DYNAMIC = 0x4 };

  // Takes over one reference to each Direct3D texture given.
  NiDX9TextureData(NiTexture* texture, NiDX9Renderer* renderer, uint32_t type, uint32_t width, uint32_t height,
                   IDirect3DBaseTexture9* deviceTexture, IDirect3DTexture9* systemMemoryTexture = nullptr);
  ~NiDX9TextureData() override;
  NiDX9TextureData(const NiDX9TextureData&) = delete;
  NiDX9TextureData& operator=(const NiDX9TextureData&) = delete;

  uint32_t GetTextureType() const { return m_uiTextureType; }
  NiTexture* GetTexture() const { return m_pkTexture; }
  IDirect3DBaseTexture9* GetD3DTexture() const { return m_pkD3DTexture; }
  IDirect3DTexture9* GetSystemMemoryTexture() const { return m_pkSysMemTexture; }
  bool IsLocked() const { return m_bLocked; }
  void SetLocked(bool locked) { m_bLocked = locked; }

private:
  NiTexture* m_pkTexture;
  NiDX9Renderer* m_pkRenderer;
  uint32_t m_uiTextureType;
  IDirect3DBaseTexture9* m_pkD3DTexture;
  IDirect3DTexture9* m_pkSysMemTexture;
  bool m_bLocked = false;
};

// Makes the texture data of each kind for a renderer; null when it cannot.
class NiDX9TextureDataMaker {
public:
  virtual ~NiDX9TextureDataMaker() = default;
  virtual NiDX9TextureData* MakeSourceTexture(NiDX9Renderer*, NiSourceTexture*) { return nullptr; }
  virtual NiDX9TextureData* MakeSourceCubeMap(NiDX9Renderer*, NiSourceCubeMap*) { return nullptr; }
  virtual NiDX9TextureData* MakeRenderedTexture(NiDX9Renderer*, NiRenderedTexture*, uint32_t) { return nullptr; }
  virtual NiDX9TextureData* MakeRenderedCubeMap(NiDX9Renderer*, NiRenderedCubeMap*) { return nullptr; }
  virtual NiDX9TextureData* MakeDynamicTexture(NiDX9Renderer*, NiDynamicTexture*) { return nullptr; }

  // The installed maker (not owned); null restores the default one.
  static void Install(NiDX9TextureDataMaker* maker);
  static NiDX9TextureDataMaker& Get();
};
