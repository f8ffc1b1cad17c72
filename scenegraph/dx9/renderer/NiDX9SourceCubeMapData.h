// A source cube map's data: a managed cube texture of six square faces, filled from persistent
// device-format data, from pixel data or from an image file; the error image of the first
// check that failed when the cube map cannot be made from its own.
#pragma once
#include <cstdint>

#include "scenegraph/dx9/renderer/NiDX9TextureData.h"

class NiDX9SourceCubeMapData : public NiDX9SourceTextureData {
public:
  // Error codes of the replacement images of cube maps (and ERROR_UNSUPPORTED_SIZE).
  static constexpr uint32_t ERROR_CUBE_FORMAT = 0x80000007;
  static constexpr uint32_t ERROR_CUBE_NO_IMAGE = 0x80000008;
  // Not six square faces of a power-of-two edge (persistent data: also too large).
  static constexpr uint32_t ERROR_CUBE_SHAPE = 0x80000009;

  // The cube map's data, attached to it; null when the device takes no cube format or the
  // cube texture cannot be made.
  static NiDX9SourceCubeMapData* Create(NiSourceCubeMap* texture, NiDX9Renderer* renderer);

  // The managed cube texture of the data's edge, levels and format.
  bool CreateCubeMap();
  // Every level of one face; an image of one face (an error image) shows on every face.
  void CopyDataToSurface(const NiPixelData& pixels, uint32_t face);
  void CopyRendererDataToSurface(const NiPersistentSrcTextureRendererData& data, uint32_t face);
  // Uploads every face again when the pixel data or its palette changed; never for replacements.
  void Update() override;

protected:
  NiDX9SourceCubeMapData(NiSourceCubeMap* texture, NiDX9Renderer* renderer);
};
