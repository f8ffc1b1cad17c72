// The "FreeType" font kind: glyphs rasterised from an outline font file. Codes 32-255 are
// prepared at load and stay; every other glyph is rasterised on first use into a square cell and
// kept in a 65536-entry cache whose least recently used glyph gives up its cell once the texture
// is full.
#pragma once
#include <cstdint>
#include <list>
#include <vector>

#include "engine/screen/GeFontImpl.h"

class GeFreeTypeVectorFace;
class GeScreenModuleImpl;

struct GeFTCharGlyph : GeCharGlyph {
  std::list<struct GeFTCharGlyph*>::iterator node;  // in the recently-used list
  bool listed = false;                               // false for prepared glyphs
  uint32_t round = 0;                                // the glyph round it was last used in
};

class GeFontFreeTypeImpl : public GeFontImpl {
public:
  static constexpr uint32_t FIRST_PREPARED = 32;
  static constexpr uint32_t LAST_PREPARED = 255;
  static constexpr uint32_t CACHE_SIZE = 65536;

  GeFontFreeTypeImpl(GeScreenModuleImpl* module, const char* fileName, const char* name, int32_t size, float offset);
  ~GeFontFreeTypeImpl() override;

  bool Load() override;
  void GetGlyph(char16_t code) override;
  const GeCharGlyph* FindGlyph(char16_t code) override;
  void Reload() override { Load(); }
  void Unload() override;
  void ResetGlyphs() override;

  GeFreeTypeVectorFace* GetFace() const { return m_pkFace; }
  uint32_t GetPenX() const { return m_uiPenX; }
  uint32_t GetPenY() const { return m_uiPenY; }
  float GetOffset() const { return m_fOffset; }
  // Cached glyphs, most recently used first.
  const std::list<GeFTCharGlyph*>& GetRecentlyUsed() const { return m_kRecent; }
  // The cache entry of a code (null when not resident); no touch.
  const GeFTCharGlyph* PeekCached(char16_t code) const { return m_kCache[code]; }

private:
  void PrepareGlyphs();
  // A record at (x, y) whose image is cropped to maxWidth x maxHeight; zero-size when the face
  // lacks the glyph.
  GeFTCharGlyph* CreateGlyph(char16_t code, uint32_t x, uint32_t y, uint32_t maxWidth, uint32_t maxHeight);
  void ClearGlyphs();
  void ReleaseFace();
  uint32_t BytesPerPixel() const;

  GeFreeTypeVectorFace* m_pkFace = nullptr;
  uint32_t m_uiPenX = 0;
  uint32_t m_uiPenY = 0;
  float m_fOffset = 0.0f;
  std::vector<GeFTCharGlyph*> m_kPrepared;
  std::vector<GeFTCharGlyph*> m_kCache;
  std::list<GeFTCharGlyph*> m_kRecent;
  std::vector<uint8_t> m_kPixels;  // scratch of one glyph image
};

// The font of a "FreeType" font document: made, loaded and given its spacing; null when it
// cannot load.
GeFont* GeCreateFreeTypeFont(GeScreenModuleImpl* module, const char* fileName, const char* name, int32_t size,
                             float offset, int32_t spacing);
