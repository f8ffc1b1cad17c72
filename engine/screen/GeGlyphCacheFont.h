// The glyph texture the FreeType and pixel font kinds share: codes 32-255 prepared at load and
// kept, every other glyph made on first use in a cell of the kind's size and kept in a
// 65536-entry cache whose least recently used glyph gives up its cell once the texture is full.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "engine/screen/GeFontImpl.h"

class IFontFace;

// A glyph of the cache: the common record with its place in the recently-used list.
struct GeCachedCharGlyph : GeCharGlyph {
  std::list<GeCachedCharGlyph*>::iterator node;  // in the recently-used list
  bool listed = false;                           // false for prepared glyphs
  uint32_t round = 0;                            // the glyph round it was last used in
};
using GeFTCharGlyph = GeCachedCharGlyph;
using GePixelCharGlyph = GeCachedCharGlyph;

class GeGlyphCacheFont : public GeFontImpl {
public:
  static constexpr uint32_t FIRST_PREPARED = 32;
  static constexpr uint32_t LAST_PREPARED = 255;
  static constexpr uint32_t CACHE_SIZE = 65536;

  GeGlyphCacheFont(GeScreenModuleImpl* module, const char* name, const char* fileName, int32_t size);
  ~GeGlyphCacheFont() override;

  // Codes from 256: makes the glyph resident, evicting the least recently used one of an earlier
  // round when the texture is full (a cell this round's quads still sample is never given up).
  void GetGlyph(char16_t code) override;
  // Codes from 256: the cache entry; below: the prepared glyph of max(code, 32).
  const GeCharGlyph* FindGlyph(char16_t code) override;

  uint32_t GetPenX() const { return m_uiPenX; }
  uint32_t GetPenY() const { return m_uiPenY; }
  // Cached glyphs, most recently used first.
  const std::list<GeCachedCharGlyph*>& GetRecentlyUsed() const { return m_kRecent; }
  // The cache entry of a code (null when not resident); no touch.
  const GeCachedCharGlyph* PeekCached(char16_t code) const { return m_kCache[code]; }

protected:
  // The glyph source (null while unloaded) and the cell a cached glyph takes.
  virtual IFontFace* GlyphFace() const = 0;
  virtual uint32_t CellWidth() const = 0;
  virtual uint32_t CellHeight() const = 0;

  // The 512 x 512 texture, 8-bit alpha when the module has alpha textures and the device keeps it
  // as asked, else 32-bit; false (no texture) when neither can be made.
  bool CreateGlyphTexture();
  // The white 4 x 4 block at (0, 0), then codes 32-255 packed in rows from (5, 0).
  void PrepareGlyphs();
  // A record at (x, y) whose image is cropped to maxWidth x maxHeight; zero-size when the face
  // lacks the glyph.
  GeCachedCharGlyph* CreateGlyph(char16_t code, uint32_t x, uint32_t y, uint32_t maxWidth, uint32_t maxHeight);
  // A made glyph enters the cache at the head of the recently-used list.
  void CacheGlyph(GeCachedCharGlyph* glyph);
  void ClearGlyphs();
  uint32_t BytesPerPixel() const;

  uint32_t m_uiPenX = 0;
  uint32_t m_uiPenY = 0;
  std::vector<GeCachedCharGlyph*> m_kPrepared;
  std::vector<GeCachedCharGlyph*> m_kCache;
  std::list<GeCachedCharGlyph*> m_kRecent;

private:
  std::vector<uint8_t> m_kPixels;  // scratch of one glyph image
  std::vector<uint8_t> m_kCropped;
};
