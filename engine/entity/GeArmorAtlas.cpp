/*
 * Checks up to one DXT5 texture per armour slot and packs their compressed blocks, level by level,
 * into a single texture without decoding them. BuildArmorAtlas drives the rest: it checks the
 * slots, forms the key, asks the factory's cache and, on a miss, loads the pixels, settles one
 * level count for all of them, copies the blocks and registers the result. The check has to run
 * before the key is formed, because it can empty a glow path in the request and the key must name
 * the textures really used.
 */
#include "engine/entity/GeArmorAtlas.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/GeGbk.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/loader/GeAssetFactory.h"
#include "engine/util/GeLog.h"
#include "scenegraph/core/render/NiImageFileReader.h"
#include "scenegraph/core/render/NiPixelData.h"

namespace {

void LogAtlas(const std::string& text) { WriteLog("Entity", GE_LOG_ERROR, ("Armour atlas: " + text).c_str()); }

bool KnownScale(uint32_t scale) { return scale == 1 || scale == 2; }

// Counts the halvings of the longer edge down to 1, so 128 x 64 gives 8 levels. An empty region
// gives 0, which ArmorAtlasMipLimit then passes over.
uint32_t Levels(uint32_t a, uint32_t b) {
  if (a == 0 || b == 0) return 0;
  uint32_t longer = std::max(a, b), levels = 1;
  while (longer >>= 1) ++levels;
  return levels;
}

// A slot's blocks at one level: the region's first block column and row, its width in blocks
// and its rows of blocks.
struct BlockRegion {
  uint32_t column = 0, row = 0, width = 0, rows = 0;
};
BlockRegion BlocksAt(const ArmorAtlasRect& rect, uint32_t scale, uint32_t level) {
  // Each level halves the texels and a block spans four of them, hence the shift by level + 2. A
  // region 128 wide at scale 2 is 64 texels, so 16 blocks at level 0 and 8 at level 1.
  const uint32_t q = level + 2;
  return {rect.x / scale >> q, rect.y / scale >> q, rect.width / scale >> q, rect.height / scale >> q};
}

// Whether the pixel data can fill the slot's region at every one of `levels` levels: DXT5, the
// region's size, and enough bytes in each level for the region's block rows.
bool FitsRegion(const NiPixelData* pixels, const ArmorAtlasRect& rect, uint32_t scale, uint32_t levels) {
  if (pixels->GetPixelFormat().GetFormat() != NiPixelFormatDesc::FORMAT_DXT5) return false;
  if (pixels->GetWidth(0) != rect.width / scale || pixels->GetHeight(0) != rect.height / scale) return false;
  if (pixels->GetNumMipmapLevels() < levels) return false;
  for (uint32_t k = 0; k < levels; ++k) {
    const BlockRegion blocks = BlocksAt(rect, scale, k);
    // One missing or short level rejects the whole source, so the copy loop in BuildArmorAtlas can
    // read rows times run bytes from a level without checking the source again.
    if (!pixels->GetPixels(k) || uint64_t(blocks.width) * blocks.rows * kDxt5BlockBytes > pixels->GetSizeInBytes(k))
      return false;
  }
  return true;
}

}  // namespace

ArmorAtlasRect ArmorAtlasPixels(uint32_t layout, uint32_t slot) {
  if (layout >= kArmorLayoutCount || slot >= kArmorSlotCount) return {};
  return kArmorAtlasLayouts[layout][slot];
}

ArmorAtlasUV ArmorAtlasRegion(uint32_t layout, uint32_t slot) {
  if (layout >= kArmorLayoutCount || slot >= kArmorSlotCount) return {};
  const ArmorAtlasRect& r = kArmorAtlasLayouts[layout][slot];
  return {float(r.x) / float(kArmorAtlasWidth), float(r.y) / float(kArmorAtlasHeight),
          float(r.width) / float(kArmorAtlasWidth), float(r.height) / float(kArmorAtlasHeight)};
}

uint32_t ArmorAtlasMipLimit(uint32_t layout, uint32_t scale) {
  uint32_t limit = kArmorAtlasLevels;
  if (layout >= kArmorLayoutCount || !KnownScale(scale)) return 0;
  for (const ArmorAtlasRect& r : kArmorAtlasLayouts[layout]) {
    const uint32_t levels = Levels(r.width / scale, r.height / scale);
    // Taking three levels off keeps the longer edge at 8 texels or more, two blocks, in the last
    // level: 128 x 64 has 8 levels and allows 5, the last of them 8 x 4. Regions of one or two
    // levels are passed over, which also keeps the unsigned subtraction from wrapping.
    if (levels > 2) limit = std::min(limit, levels - 3);
  }
  return limit;
}

std::string ArmorGlowPath(const std::string& texturePath) {
  // The start of each character, so that the cut never splits a double-byte one.
  std::vector<size_t> starts;
  for (size_t i = 0; i < texturePath.size(); i += GbkCharLength(texturePath, i)) starts.push_back(i);
  if (starts.size() < 4) return {};
  // The cut counts characters, not bytes, and does not look at what it removes: "a/b.dds" has
  // seven characters, is cut at the fourth and becomes "a/b_glow.dds".
  return texturePath.substr(0, starts[starts.size() - 4]) + "_glow.dds";
}

int32_t CheckArmorTexture(ArmorAtlasRequest& request, uint32_t slot) {
  if (slot >= kArmorSlotCount || request.paths[slot].empty()) return kArmorTextureUsable;
  NiImageFileReader* reader = NiImageFileReader::GetInstance();
  NiPixelFormatDesc format;
  bool mipmapped = false;
  uint32_t width = 0, height = 0, faces = 0;
  if (!reader || !reader->ReadImageFileInfo(request.paths[slot].c_str(), format, mipmapped, width, height, faces)) {
    // An unreadable base texture is an error, while an unreadable glow texture only leaves its
    // slot without glow.
    if (request.scale != 2) return kArmorTextureUnreadable;
    request.paths[slot].clear();
    return kArmorTextureUsable;
  }
  if (format.GetFormat() != NiPixelFormatDesc::FORMAT_DXT5) return kArmorTextureNotDxt5;
  const ArmorAtlasRect rect = ArmorAtlasPixels(request.layout, slot);
  // KnownScale comes first so that a scale of 0 never reaches the divisions. At scale 2 a region
  // of 128 x 64 asks for a texture of 64 x 32.
  if (!KnownScale(request.scale) || width != rect.width / request.scale || height != rect.height / request.scale)
    return kArmorTextureWrongSize;
  return kArmorTextureUsable;
}

std::string ArmorAtlasKey(const ArmorAtlasRequest& request) {
  std::string key = "armour-atlas:" + std::to_string(request.layout) + ":" + std::to_string(request.scale) + ":";
  // Empty paths add a field too, so the same texture in two different slots gives two different
  // keys.
  for (const std::string& path : request.paths) AppendArmorKeyField(key, path);
  return key;
}

NiPointer<NiTexture> BuildArmorAtlas(ArmorAtlasRequest& request) {
  request.result = nullptr;
  if (request.layout >= kArmorLayoutCount || !KnownScale(request.scale)) {
    LogAtlas("no layout " + std::to_string(request.layout) + " at scale " + std::to_string(request.scale));
    return nullptr;
  }
  for (uint32_t s = 0; s < kArmorSlotCount; ++s) {
    const int32_t code = CheckArmorTexture(request, s);
    if (code == kArmorTextureUsable) continue;
    LogAtlas(request.paths[s] + " refused, code " + std::to_string(code));
    return nullptr;
  }
  GeEntityModule* module = GeEntityModuleImpl::Peek();
  GeAssetFactory* factory = module ? module->GetAssetFactory() : nullptr;
  if (!factory) return nullptr;
  const std::string key = ArmorAtlasKey(request);
  request.result = factory->FindNamedTexture(key.c_str());
  if (request.result) return request.result;

  const uint32_t scale = request.scale;
  NiPointer<NiPixelData> sources[kArmorSlotCount];
  uint32_t levels = std::min(kArmorAtlasLevels, ArmorAtlasMipLimit(request.layout, scale));
  for (uint32_t s = 0; s < kArmorSlotCount; ++s) {
    if (request.paths[s].empty()) continue;
    sources[s] = module->GetPixelData(request.paths[s].c_str());
    // The atlas has one level count for all slots, so the source with the fewest levels decides: a
    // limit of 5 and a source with 3 levels give an atlas of 3.
    if (sources[s]) levels = std::min(levels, sources[s]->GetNumMipmapLevels());
  }
  if (levels == 0) return nullptr;
  for (uint32_t s = 0; s < kArmorSlotCount; ++s) {
    if (!sources[s] || FitsRegion(sources[s], ArmorAtlasPixels(request.layout, s), scale, levels)) continue;
    LogAtlas(request.paths[s] + " holds other blocks than its header says: left black");
    sources[s] = nullptr;
  }
  const uint32_t width = kArmorAtlasWidth / scale, height = kArmorAtlasHeight / scale;
  NiPointer<NiPixelData> atlas = new NiPixelData(width, height, NiPixelFormatDesc::DXT5, levels, 1);
  if (atlas->GetNumMipmapLevels() != levels || !atlas->GetPixels(0)) return nullptr;
  // Slots go from last to first, so where regions overlap the lower slot is written later and its
  // blocks stay. That includes the zero fill of a lower slot without a source.
  for (uint32_t s = kArmorSlotCount; s-- > 0;) {
    const ArmorAtlasRect rect = ArmorAtlasPixels(request.layout, s);
    for (uint32_t k = 0; k < levels; ++k) {
      const BlockRegion blocks = BlocksAt(rect, scale, k);
      // Bytes in one row of atlas blocks: at scale 1 level 0 has 512 / 4 = 128 blocks, so 2048
      // bytes. The source rows are packed tightly, so they advance by run instead.
      const uint32_t pitch = (width >> (k + 2)) * kDxt5BlockBytes;
      const uint32_t run = blocks.width * kDxt5BlockBytes;
      uint8_t* target = atlas->GetPixels(k);
      const uint8_t* source = sources[s] ? sources[s]->GetPixels(k) : nullptr;
      for (uint32_t r = 0; r < blocks.rows; ++r) {
        const uint64_t at = uint64_t(blocks.row + r) * pitch + uint64_t(blocks.column) * kDxt5BlockBytes;
        // A row that would end past the level's buffer stops the slot at this level, as the rows
        // below it lie further on still.
        if (at + run > atlas->GetSizeInBytes(k)) break;
        if (source) std::memcpy(target + at, source + size_t(r) * run, run);
        else std::memset(target + at, 0, run);
      }
    }
    atlas->MarkAsChanged();
  }
  NiTexture::FormatPrefs prefs;
  prefs.m_ePixelLayout = NiTexture::COMPRESSED;
  prefs.m_eAlphaFmt = NiTexture::ALPHA_SMOOTH;
  prefs.m_eMipMapped = NiTexture::MIP_YES;
  // Registered under the key looked up above, so the next equal request ends at that lookup.
  request.result = factory->CreateNamedTexture(key.c_str(), atlas, prefs);
  return request.result;
}
