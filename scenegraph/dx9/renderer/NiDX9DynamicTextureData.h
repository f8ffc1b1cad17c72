// The data of a texture the application writes from the CPU: one dynamic texture in the default
// pool where the device has dynamic textures; else a default-pool texture and a system-memory
// texture of the same size and format, the one the application locks, copied to the device
// texture on unlock. The renderer lists it and makes it again after a reset.
#pragma once
#include <cstdint>

#include "scenegraph/core/render/NiDynamicTexture.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"

class NiDX9DynamicTextureData : public NiDX9TextureData {
public:
  // The texture's data, attached to it; null for a tiled texture or when a texture cannot be
  // made.
  static NiDX9DynamicTextureData* Create(NiDynamicTexture* texture, NiDX9Renderer* renderer);
  // Leaves the renderer's list of dynamic textures.
  ~NiDX9DynamicTextureData() override;

  // The texture(s) of the texture's size in the format its preferences choose from the
  // renderer's plain table; the chosen descriptor, or null.
  const NiPixelFormatDesc* CreateSurf(NiDynamicTexture* texture, bool dynamicTextures);

  // Null where the device has dynamic textures.
  virtual IDirect3DTexture9* GetSystemMemoryTexture() const { return m_pkSysMemTexture; }
  virtual bool IsLocked() const { return m_bLocked; }
  virtual void SetLocked(bool locked) { m_bLocked = locked; }

protected:
  NiDX9DynamicTextureData(NiDynamicTexture* texture, NiDX9Renderer* renderer);

  IDirect3DTexture9* m_pkSysMemTexture = nullptr;  // one reference held
  bool m_bLocked = false;
};
