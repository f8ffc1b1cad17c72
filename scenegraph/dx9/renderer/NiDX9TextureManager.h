// The renderer's way from an engine texture to the Direct3D texture bound to a stage. Least
// form: texture data is not made yet, so no texture has a device texture; what it tells of the
// texture's size already holds.
#pragma once
#include <cstdint>

#include <d3d9.h>

#include "scenegraph/core/object/NiRefObject.h"

class NiDX9Renderer;
class NiTexture;

class NiDX9TextureManager : public NiRefObject {
public:
  explicit NiDX9TextureManager(NiDX9Renderer* renderer);
  ~NiDX9TextureManager() override;
  NiDX9TextureManager(const NiDX9TextureManager&) = delete;
  NiDX9TextureManager& operator=(const NiDX9TextureManager&) = delete;

  // The device texture of a texture, or null. Out: whether its data changed, whether it has
  // more than one level, and whether a side is 0 or not a power of two.
  virtual IDirect3DBaseTexture9* PrepareTextureForRendering(NiTexture* texture, bool& changed, bool& mipmapped,
                                                            bool& nonPowerOfTwo);

  static bool IsPowerOfTwo(uint32_t size) { return size != 0 && (size & (size - 1)) == 0; }

protected:
  IDirect3DDevice9* m_pkDevice = nullptr;  // one reference held
  NiDX9Renderer* m_pkRenderer = nullptr;
};

using NiDX9TextureManagerPtr = NiPointer<NiDX9TextureManager>;
