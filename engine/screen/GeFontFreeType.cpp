#include "engine/screen/GeFontFreeType.h"

#include <algorithm>
#include <string>

#include "engine/config/PathManager.h"
#include "engine/screen/GeFreeTypeFace.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeSaturate.h"
#include "scenegraph/core/render/NiPixelFormat.h"
#include "scenegraph/dx9/renderer/NiDX9TextureData.h"

namespace {

constexpr uint32_t kFontTexture = GeFontImpl::TEXTURE_SIZE;
constexpr uint32_t kWhiteBlock = 4;

// Whether the device holds the texture as asked: not the error image, the full size, and the
// pixel size the glyph writes use.
bool TextureAsAsked(const GeScreenObject& o) {
  auto* data = o.Texture ? dynamic_cast<NiDX9SourceTextureData*>(o.Texture->GetRendererData()) : nullptr;
  return data && !data->IsReplacement() && o.Texture->GetWidth() == kFontTexture &&
         o.Texture->GetHeight() == kFontTexture &&
         data->GetPixelFormat().GetBitsPerPixel() == o.PixelFormat.GetBitsPerPixel();
}

}  // namespace

GeFontFreeTypeImpl::GeFontFreeTypeImpl(GeScreenModuleImpl* module, const char* fileName, const char* name,
                                       int32_t size, float offset)
    : GeFontImpl(module, name, fileName, size), m_fOffset(offset), m_kCache(CACHE_SIZE, nullptr) {
  UpdatePixelSize();
  m_kPrepared.reserve(256);
}

GeFontFreeTypeImpl::~GeFontFreeTypeImpl() {
  ClearGlyphs();
  ReleaseFace();
  ReleaseTexture();
}

uint32_t GeFontFreeTypeImpl::BytesPerPixel() const { return PixelFormat.GetBitsPerPixel() / 8; }

void GeFontFreeTypeImpl::ReleaseFace() {
  if (!m_pkFace) return;
  GeFreeTypeFaceCache::Instance()->ReleaseFace(m_pkFace);
  m_pkFace = nullptr;
}

bool GeFontFreeTypeImpl::Load() {
  // A face still held from a load that failed later goes first.
  ClearGlyphs();
  ReleaseFace();
  const std::string path = std::string(PathManager::Instance()->GetFolder("Font")) + m_kFileName;
  m_pkFace = GeFreeTypeFaceCache::Instance()->GetFace(path, m_iPixelSize);
  if (!m_pkFace) return false;
  const bool alpha = m_pkModule && m_pkModule->HasAlphaTextures();
  ClearPendingRegions();
  bool created = alpha && CreateTexture(NiPixelFormatDesc::A8, kFontTexture, kFontTexture, true) && TextureAsAsked(*this);
  if (!created) {
    // A device that cannot hold the alpha texture as asked gets the 32-bit one.
    ClearPendingRegions();
    created = CreateTexture(NiPixelFormatDesc::RGBA32, kFontTexture, kFontTexture, true) && TextureAsAsked(*this);
  }
  if (!created) {
    ClearPendingRegions();
    ReleaseTexture();
    return false;
  }
  SourceName = path;
  PrepareGlyphs();
  m_uiBaselineOffset = SaturateToUInt32(double(m_pkFace->GetAscent()) * double(m_fOffset + 1.0f));
  m_uiTextHeight = uint32_t(std::max(m_pkFace->GetTextHeight(), 0));
  m_uiLineHeight = uint32_t(std::max(m_pkFace->GetLineHeight(), 0));
  SetShader("GeFont");
  m_bLoaded = true;
  return true;
}

void GeFontFreeTypeImpl::PrepareGlyphs() {
  const uint32_t bpp = BytesPerPixel();
  const std::vector<uint8_t> white(size_t(kWhiteBlock) * kWhiteBlock * bpp, 255);
  WritePixels(0, 0, kWhiteBlock, kWhiteBlock, white.data());
  m_uiPenX = kWhiteBlock + 1;
  for (GeFTCharGlyph* g : m_kPrepared) delete g;
  m_kPrepared.clear();
  uint32_t widest = 0, tallest = 0;
  bool full = false;
  for (uint32_t code = FIRST_PREPARED; code <= LAST_PREPARED; ++code) {
    GeGlyphMetrics metrics;
    const bool has = !full && m_pkFace->GetGlyphMetrics(char16_t(code), metrics);
    if (has && m_uiPenX + metrics.width > kFontTexture) {
      // Wider than what is left of the row: the next row.
      m_uiPenY += tallest + 1;
      m_uiPenX = 0;
      widest = tallest = 0;
    }
    if (has && m_uiPenY + metrics.height > kFontTexture) full = true;
    if (full) {
      // Past the texture: this glyph and the rest stay zero-size.
      auto* empty = new GeFTCharGlyph;
      empty->code = char16_t(code);
      m_kPrepared.push_back(empty);
      continue;
    }
    GeFTCharGlyph* glyph = CreateGlyph(char16_t(code), m_uiPenX, m_uiPenY, kFontTexture - m_uiPenX,
                                       kFontTexture - m_uiPenY);
    m_kPrepared.push_back(glyph);
    widest = std::max<uint32_t>(widest, glyph->width);
    tallest = std::max<uint32_t>(tallest, glyph->height);
    m_uiPenX += glyph->width + 1u;
    if (widest + m_uiPenX + 1 >= kFontTexture) {
      m_uiPenY += tallest + 1;
      m_uiPenX = 0;
      widest = tallest = 0;
    }
  }
  if (full) {
    // No rows left for the cache.
    m_uiPenY = kFontTexture;
    m_uiPenX = 0;
  } else if (m_uiPenX != 0) {
    m_uiPenY += tallest;
    m_uiPenX = 0;
  }
}

GeFTCharGlyph* GeFontFreeTypeImpl::CreateGlyph(char16_t code, uint32_t x, uint32_t y, uint32_t maxWidth,
                                               uint32_t maxHeight) {
  auto* glyph = new GeFTCharGlyph;
  glyph->code = code;
  GeGlyphMetrics metrics;
  if (!m_pkFace || !m_pkFace->GetGlyphMetrics(code, metrics)) return glyph;
  glyph->x = int16_t(std::min<uint32_t>(x, INT16_MAX));
  glyph->y = int16_t(std::min<uint32_t>(y, INT16_MAX));
  glyph->width = uint16_t(std::min<uint32_t>(metrics.width, maxWidth));
  glyph->height = uint16_t(std::min<uint32_t>(metrics.height, maxHeight));
  glyph->bearingX = metrics.bearingX;
  glyph->bearingY = metrics.bearingY;
  glyph->advance = metrics.advance;
  if (glyph->width == 0 || glyph->height == 0) return glyph;
  const uint32_t bpp = BytesPerPixel();
  m_kPixels.assign(size_t(glyph->width) * glyph->height * bpp, 0);
  GeGlyphBitmapRequest request;
  request.width = glyph->width;
  request.height = glyph->height;
  request.bytesPerPixel = bpp;
  request.buffer = m_kPixels.data();
  m_pkFace->GetGlyphBitmap(code, request);
  WritePixels(int32_t(x), int32_t(y), glyph->width, glyph->height, m_kPixels.data());
  return glyph;
}

void GeFontFreeTypeImpl::GetGlyph(char16_t code) {
  if (code < 256 || !m_pkFace) return;
  if (GeFTCharGlyph* cached = m_kCache[code]) {
    if (cached->listed) m_kRecent.splice(m_kRecent.begin(), m_kRecent, cached->node);
    cached->round = GlyphRound();
    return;
  }
  const uint32_t cell = uint32_t(std::max(m_pkFace->GetCellWidth(), 1));
  uint32_t x = 0, y = 0;
  if (uint64_t(m_uiPenY) + cell > kFontTexture) {
    if (m_kRecent.empty()) return;
    GeFTCharGlyph* oldest = m_kRecent.back();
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
    m_uiPenX += cell;
    if (m_uiPenX + cell >= kFontTexture) {
      m_uiPenY += cell;
      m_uiPenX = 0;
    }
  }
  const uint32_t room = std::min(cell, kFontTexture - std::min(x, kFontTexture));
  const uint32_t rows = std::min(cell, kFontTexture - std::min(y, kFontTexture));
  GeFTCharGlyph* glyph = CreateGlyph(code, x, y, room, rows);
  m_kCache[code] = glyph;
  m_kRecent.push_front(glyph);
  glyph->node = m_kRecent.begin();
  glyph->listed = true;
  glyph->round = GlyphRound();
}

const GeCharGlyph* GeFontFreeTypeImpl::FindGlyph(char16_t code) {
  if (code >= 256) return m_kCache[code];
  const size_t index = std::max<uint32_t>(code, FIRST_PREPARED) - FIRST_PREPARED;
  return index < m_kPrepared.size() ? m_kPrepared[index] : nullptr;
}

void GeFontFreeTypeImpl::ClearGlyphs() {
  for (GeFTCharGlyph*& g : m_kCache) {
    delete g;
    g = nullptr;
  }
  for (GeFTCharGlyph* g : m_kPrepared) delete g;
  m_kPrepared.clear();
  m_uiPenX = m_uiPenY = 0;
  m_kRecent.clear();
}

void GeFontFreeTypeImpl::Unload() {
  ClearGlyphs();
  ReleaseFace();
  ClearPendingRegions();
  ReleaseTexture();
  m_bLoaded = false;
}

void GeFontFreeTypeImpl::ResetGlyphs() {
  if (!UpdatePixelSize()) return;
  Unload();
  Load();
}

GeFont* GeCreateFreeTypeFont(GeScreenModuleImpl* module, const char* fileName, const char* name, int32_t size,
                             float offset, int32_t spacing) {
  auto* font = new GeFontFreeTypeImpl(module, fileName, name, size, offset);
  if (!font->Load()) {
    delete font;
    return nullptr;
  }
  font->SetSpacing(spacing);
  return font;
}
