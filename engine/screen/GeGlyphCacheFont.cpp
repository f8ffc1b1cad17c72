/*
 * Packs glyph images into one square texture and keeps the records that say where each one sits.
 * PrepareGlyphs fills the top rows with the fixed low codes, and GetGlyph then hands out equal
 * cells below them, sharing the same pen. Both go through CreateGlyph, which asks the derived
 * class's face for metrics and image and writes the pixels. Callers use GetGlyph to make a high
 * code resident and FindGlyph to read its record. The recently-used list and the round numbers
 * decide which cell may be taken over.
 */
#include "engine/screen/GeGlyphCacheFont.h"

#include <algorithm>
#include <cstring>

#include "engine/screen/GeFreeTypeFace.h"
#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/render/NiPixelFormat.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"

namespace {

constexpr uint32_t kGlyphTexture = GeFontImpl::TEXTURE_SIZE;
constexpr uint32_t kWhiteBlock = 4;

// Whether the device holds the texture as asked: not the error image, the full size, and the
// pixel size the glyph writes use.
bool TextureAsAsked(const GeScreenObject& o) {
  auto* data = o.Texture ? dynamic_cast<NiDX9SourceTextureData*>(o.Texture->GetRendererData()) : nullptr;
  return data && !data->IsReplacement() && o.Texture->GetWidth() == kGlyphTexture &&
         o.Texture->GetHeight() == kGlyphTexture &&
         data->GetPixelFormat().GetBitsPerPixel() == o.PixelFormat.GetBitsPerPixel();
}

}  // namespace

GeGlyphCacheFont::GeGlyphCacheFont(GeScreenModuleImpl* module, const char* name, const char* fileName, int32_t size)
    : GeFontImpl(module, name, fileName, size), m_kCache(CACHE_SIZE, nullptr) {
  m_kPrepared.reserve(256);
}

// Runs after the derived part is gone, which works because ClearGlyphs calls none of the pure
// virtual methods.
GeGlyphCacheFont::~GeGlyphCacheFont() { ClearGlyphs(); }

// 1 for the alpha texture and 4 for the 32-bit one, so it is meaningful only once
// CreateGlyphTexture has settled the format.
uint32_t GeGlyphCacheFont::BytesPerPixel() const { return PixelFormat.GetBitsPerPixel() / 8; }

bool GeGlyphCacheFont::CreateGlyphTexture() {
  const bool alpha = m_pkModule && m_pkModule->HasAlphaTextures();
  ClearPendingRegions();
  bool created =
      alpha && CreateTexture(NiPixelFormatDesc::A8, kGlyphTexture, kGlyphTexture, true) && TextureAsAsked(*this);
  if (!created) {
    // A device that cannot hold the alpha texture as asked gets the 32-bit one.
    ClearPendingRegions();
    created = CreateTexture(NiPixelFormatDesc::RGBA32, kGlyphTexture, kGlyphTexture, true) && TextureAsAsked(*this);
  }
  if (!created) {
    ClearPendingRegions();
    ReleaseTexture();
  }
  return created;
}

// Adds exactly one record per code, in code order, even for glyphs that are missing or do not fit,
// because FindGlyph indexes the vector by code - 32.
void GeGlyphCacheFont::PrepareGlyphs() {
  IFontFace* face = GlyphFace();
  const uint32_t bpp = BytesPerPixel();
  // Bytes of 255 mean full alpha in the 8-bit format and opaque white in the 32-bit one, so one
  // fill serves both.
  const std::vector<uint8_t> white(size_t(kWhiteBlock) * kWhiteBlock * bpp, 255);
  WritePixels(0, 0, kWhiteBlock, kWhiteBlock, white.data());
  m_uiPenX = kWhiteBlock + 1;
  for (GeCachedCharGlyph* g : m_kPrepared) delete g;
  m_kPrepared.clear();
  uint32_t widest = 0, tallest = 0;
  bool full = false;
  for (uint32_t code = FIRST_PREPARED; code <= LAST_PREPARED; ++code) {
    GeGlyphMetrics metrics;
    const bool has = !full && face && face->GetGlyphMetrics(char16_t(code), metrics);
    // With the pen at 500, a glyph 14 wide would end at 514, past 512, and moves down a row.
    if (has && m_uiPenX + metrics.width > kGlyphTexture) {
      // Wider than what is left of the row: the next row.
      m_uiPenY += tallest + 1;
      m_uiPenX = 0;
      widest = tallest = 0;
    }
    // Checked after the possible row change, so it tests the y the glyph would really get.
    if (has && m_uiPenY + metrics.height > kGlyphTexture) full = true;
    if (full) {
      // Past the texture: this glyph and the rest stay zero-size.
      auto* empty = new GeCachedCharGlyph;
      empty->code = char16_t(code);
      m_kPrepared.push_back(empty);
      continue;
    }
    GeCachedCharGlyph* glyph = CreateGlyph(char16_t(code), m_uiPenX, m_uiPenY, kGlyphTexture - m_uiPenX,
                                           kGlyphTexture - m_uiPenY);
    m_kPrepared.push_back(glyph);
    widest = std::max<uint32_t>(widest, glyph->width);
    tallest = std::max<uint32_t>(tallest, glyph->height);
    m_uiPenX += glyph->width + 1u;
    // Ends the row early when another glyph as wide as its widest might not fit: widest 20 and pen
    // 491 make 512.
    if (widest + m_uiPenX + 1 >= kGlyphTexture) {
      m_uiPenY += tallest + 1;
      m_uiPenX = 0;
      widest = tallest = 0;
    }
  }
  if (full) {
    // No rows left for the cache.
    m_uiPenY = kGlyphTexture;
    m_uiPenX = 0;
  } else if (m_uiPenX != 0) {
    // Closes the unfinished row so that cache cells start at x 0 beneath it.
    m_uiPenY += tallest;
    m_uiPenX = 0;
  }
}

// Never returns null. The metrics call must come before the bitmap call, since the image buffer is
// sized from its result.
GeCachedCharGlyph* GeGlyphCacheFont::CreateGlyph(char16_t code, uint32_t x, uint32_t y, uint32_t maxWidth,
                                                 uint32_t maxHeight) {
  auto* glyph = new GeCachedCharGlyph;
  glyph->code = code;
  IFontFace* face = GlyphFace();
  GeGlyphMetrics metrics;
  if (!face || !face->GetGlyphMetrics(code, metrics)) return glyph;
  glyph->x = int16_t(std::min<uint32_t>(x, INT16_MAX));
  glyph->y = int16_t(std::min<uint32_t>(y, INT16_MAX));
  glyph->width = uint16_t(std::min<uint32_t>(metrics.width, maxWidth));
  glyph->height = uint16_t(std::min<uint32_t>(metrics.height, maxHeight));
  glyph->bearingX = metrics.bearingX;
  glyph->bearingY = metrics.bearingY;
  glyph->advance = metrics.advance;
  if (glyph->width == 0 || glyph->height == 0) return glyph;
  // The face gives the whole image (a pixel face only at its own size); the cell keeps what fits.
  const uint32_t bpp = BytesPerPixel();
  const size_t fullRow = size_t(metrics.width) * bpp;
  // Cleared for each glyph because the buffer is reused and a face may return without writing any
  // pixels.
  m_kPixels.assign(fullRow * metrics.height, 0);
  GeGlyphBitmapRequest request;
  request.width = metrics.width;
  request.height = metrics.height;
  request.bytesPerPixel = bpp;
  request.buffer = m_kPixels.data();
  face->GetGlyphBitmap(code, request);
  const uint8_t* pixels = m_kPixels.data();
  // Only a narrower width needs a copy, as it changes the row length: 20 pixels cut to 16 at 4
  // bytes turn 80-byte rows into 64. Surplus rows at the bottom are simply not passed on.
  if (glyph->width != metrics.width) {
    const size_t row = size_t(glyph->width) * bpp;
    m_kCropped.resize(row * glyph->height);
    for (uint32_t r = 0; r < glyph->height; ++r)
      std::memcpy(m_kCropped.data() + r * row, m_kPixels.data() + r * fullRow, row);
    pixels = m_kCropped.data();
  }
  WritePixels(int32_t(x), int32_t(y), glyph->width, glyph->height, pixels);
  return glyph;
}

void GeGlyphCacheFont::CacheGlyph(GeCachedCharGlyph* glyph) {
  // The slot must be empty, since its pointer is overwritten without a delete; GetGlyph ensures
  // this by returning early for a resident code.
  m_kCache[glyph->code] = glyph;
  m_kRecent.push_front(glyph);
  glyph->node = m_kRecent.begin();
  glyph->listed = true;
  glyph->round = GlyphRound();
}

void GeGlyphCacheFont::GetGlyph(char16_t code) {
  if (code < 256 || !GlyphFace()) return;
  if (GeCachedCharGlyph* cached = m_kCache[code]) {
    // Splicing relinks the node without allocating, and the stored iterator stays valid.
    if (cached->listed) m_kRecent.splice(m_kRecent.begin(), m_kRecent, cached->node);
    cached->round = GlyphRound();
    return;
  }
  const uint32_t cellWidth = std::max<uint32_t>(CellWidth(), 1);
  const uint32_t cellHeight = std::max<uint32_t>(CellHeight(), 1);
  uint32_t x = 0, y = 0;
  if (uint64_t(m_uiPenY) + cellHeight > kGlyphTexture) {
    if (m_kRecent.empty()) return;
    // Each use moves a glyph to the front and stamps its round, so if even the last one belongs to
    // this round, all the others do as well.
    GeCachedCharGlyph* oldest = m_kRecent.back();
    // A cell this round's quads still sample is kept: the character is skipped.
    if (oldest->round == GlyphRound()) return;
    x = uint32_t(oldest->x);
    y = uint32_t(oldest->y);
    m_kCache[oldest->code] = nullptr;
    m_kRecent.pop_back();
    delete oldest;
  } else {
    x = m_uiPenX;
    y = m_uiPenY;
    m_uiPenX += cellWidth;
    // For cells 30 wide, the 17th starts at 480 and leaves the pen at 510; 540 is past the edge,
    // so the next cell opens a new row.
    if (m_uiPenX + cellWidth >= kGlyphTexture) {
      m_uiPenY += cellHeight;
      m_uiPenX = 0;
    }
  }
  // The inner min keeps the unsigned subtraction from wrapping, and the outer one crops a cell at
  // the texture edge.
  const uint32_t room = std::min(cellWidth, kGlyphTexture - std::min(x, kGlyphTexture));
  const uint32_t rows = std::min(cellHeight, kGlyphTexture - std::min(y, kGlyphTexture));
  CacheGlyph(CreateGlyph(code, x, y, room, rows));
}

const GeCharGlyph* GeGlyphCacheFont::FindGlyph(char16_t code) {
  if (code >= 256) return m_kCache[code];
  // Code 65 gives index 33, and code 10 is raised to 32 and gives index 0. Before PrepareGlyphs
  // has run the vector is empty and the result is null.
  const size_t index = std::max<uint32_t>(code, FIRST_PREPARED) - FIRST_PREPARED;
  return index < m_kPrepared.size() ? m_kPrepared[index] : nullptr;
}

void GeGlyphCacheFont::ClearGlyphs() {
  // The cache owns its glyphs and the recently-used list holds the same pointers, so the list is
  // only emptied. Slots are nulled rather than removed, which keeps every char16_t a valid index.
  for (GeCachedCharGlyph*& g : m_kCache) {
    delete g;
    g = nullptr;
  }
  for (GeCachedCharGlyph* g : m_kPrepared) delete g;
  m_kPrepared.clear();
  m_uiPenX = m_uiPenY = 0;
  m_kRecent.clear();
}
