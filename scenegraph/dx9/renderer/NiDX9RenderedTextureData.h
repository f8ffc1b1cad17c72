// The data of textures the renderer draws into: a render-target texture or cube map of one
// level in the default pool, whose level-0 surfaces are the buffer data of the texture's 2D
// buffers (one, or one per face). The renderer lists them and makes them again after a reset.
#pragma once
#include <cstdint>

#include "scenegraph/dx9/renderer/NiDX9TextureData.h"

class NiDX9RenderedTextureData : public NiDX9TextureData {
public:
  // The texture's data, attached to it; null when the texture or its surface cannot be made.
  static NiDX9RenderedTextureData* Create(NiRenderedTexture* texture, NiDX9Renderer* renderer);
  // Leaves the renderer's list of rendered textures.
  ~NiDX9RenderedTextureData() override;

  // The render-target texture of the texture's size in the format its preferences choose from
  // the renderer's render-target table; the chosen descriptor, or null.
  const NiPixelFormatDesc* CreateSurf(NiRenderedTexture* texture);

protected:
  NiDX9RenderedTextureData(NiRenderedTexture* texture, NiDX9Renderer* renderer);
};

class NiDX9RenderedCubeMapData : public NiDX9RenderedTextureData {
public:
  // The cube map's data, attached to it, each face's surface bound to that face's buffer; null
  // when the cube texture or a face cannot be made.
  static NiDX9RenderedCubeMapData* Create(NiRenderedCubeMap* texture, NiDX9Renderer* renderer);
  // Leaves the renderer's list of rendered cube maps, then that of rendered textures.
  ~NiDX9RenderedCubeMapData() override;

  // The render-target cube texture of the cube map's edge from the render-target cube table.
  const NiPixelFormatDesc* CreateSurf(NiRenderedCubeMap* texture);

protected:
  NiDX9RenderedCubeMapData(NiRenderedCubeMap* texture, NiDX9Renderer* renderer);
};
