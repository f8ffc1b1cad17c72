// The renderer's way from an engine texture to the Direct3D texture bound to a stage: it makes
// a source texture's data on first use (under the renderer's texture lock), refreshes source
// data whose pixels changed, and tells the stages what they need of the texture.
#pragma once
#include <cstdint>

#include <d3d9.h>

#include "scenegraph/core/object/NiRefObject.h"

class NiDX9Renderer;
class NiTexture;

class NiDX9TextureManager : public NiRefObject {
public:
  // Format index of a texture that has no data.
  static constexpr uint32_t NO_FORMAT_INDEX = 22;

  explicit NiDX9TextureManager(NiDX9Renderer* renderer);
  ~NiDX9TextureManager() override;
  NiDX9TextureManager(const NiDX9TextureManager&) = delete;
  NiDX9TextureManager& operator=(const NiDX9TextureManager&) = delete;

  virtual uint32_t Query() const { return 0; }
  // The device texture of a texture, or null. Out: whether its data was made or uploaded now,
  // whether it has more than one level, and whether a side is 0 or not a power of two.
  virtual IDirect3DBaseTexture9* PrepareTextureForRendering(NiTexture* texture, bool& changed, bool& mipmapped,
                                                            bool& nonPowerOfTwo);
  // Makes a source texture's data when it has none; false for no texture, a texture of
  // another kind without data, or rendered or dynamic data without its device texture.
  virtual bool PrecacheTexture(NiTexture* texture);
  // The data's format index (the slot of the renderer's format tables); a source texture's
  // data is made first. NO_FORMAT_INDEX for a texture without data.
  virtual uint32_t GetFormatIndex(NiTexture* texture);

  static bool IsPowerOfTwo(uint32_t size) { return size != 0 && (size & (size - 1)) == 0; }

protected:
  IDirect3DDevice9* m_pkDevice = nullptr;  // one reference held
  NiDX9Renderer* m_pkRenderer = nullptr;
};

using NiDX9TextureManagerPtr = NiPointer<NiDX9TextureManager>;
