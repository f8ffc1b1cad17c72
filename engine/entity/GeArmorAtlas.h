// The avatar armour's texture atlases: the slots' DXT5 textures copied block for block into their
// regions of one 512 x 256 atlas (scale 1) or of the 256 x 128 glow atlas of the "_glow.dds"
// textures (scale 2), in one of eleven layouts. Atlases are cached in the asset factory's
// named-texture cache under the layout, the scale and the eight paths.
#pragma once
#include <cstdint>
#include <string>

#include "engine/entity/GeArmorLayouts.h"
#include "engine/entity/GeArmorMerge.h"
#include "scenegraph/core/render/NiTexture.h"

// Levels an atlas has at most.
constexpr uint32_t kArmorAtlasLevels = 10;
// DXT5: 4 x 4 texels a block, 16 bytes a block.
constexpr uint32_t kDxt5BlockBytes = 16;

// The region of a layout's slot; an empty one for a layout or slot outside the table.
ArmorAtlasRect ArmorAtlasPixels(uint32_t layout, uint32_t slot);

// A region as a part of the atlas (the same at both scales).
struct ArmorAtlasUV {
  float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
};
// x / 512, y / 256, width / 512, height / 256; a layout outside the table maps the whole atlas
// (a part keeps its own texture coordinates).
ArmorAtlasUV ArmorAtlasRegion(uint32_t layout, uint32_t slot);

// The highest level count every region of the layout allows at the scale: from 10, each region's
// levels (1 + floor(log2 of its longer edge / scale), 0 for an empty one) above 2 lower it to
// that less 3.
uint32_t ArmorAtlasMipLimit(uint32_t layout, uint32_t scale);

// The glow texture of a texture path: its last four characters replaced by "_glow.dds"; empty
// for a path of fewer than four characters.
std::string ArmorGlowPath(const std::string& texturePath);

// The work record of one atlas: layout, scale (1 base, 2 glow), the texture path of each slot
// (empty for none) and the result.
struct ArmorAtlasRequest {
  uint32_t layout = 0;
  uint32_t scale = 1;
  std::string paths[kArmorSlotCount];
  NiPointer<NiTexture> result;
};

enum ArmorTextureCode : int32_t {
  kArmorTextureUsable = 0,
  kArmorTextureUnreadable = 3,
  kArmorTextureNotDxt5 = 4,
  kArmorTextureWrongSize = 5,
};
// Whether the slot's texture may go into the atlas (or the slot has none): its header read by the
// image reader must be DXT5 of the region's size / scale. A glow texture (scale 2) whose header
// cannot be read is dropped from the request: its path is emptied and the code is 0.
int32_t CheckArmorTexture(ArmorAtlasRequest& request, uint32_t slot);

// The cache key: layout, scale and the eight paths, each field length-prefixed.
std::string ArmorAtlasKey(const ArmorAtlasRequest& request);

// The atlas of the request, from the cache or built now (also left in `result`); null when a
// texture fails its check, the layout or scale is unknown, no level can be made or the texture
// cannot be created. Slots whose pixel data does not load, or whose levels hold fewer bytes than
// their region needs, stay zero (black, transparent).
NiPointer<NiTexture> BuildArmorAtlas(ArmorAtlasRequest& request);
