// The "FreeType" font kind: glyphs rasterised from an outline font file. Codes 32-255 are
// prepared at load and stay; every other glyph is rasterised on first use into a square cell and
// kept in a 65536-entry cache whose least recently used glyph gives up its cell once the texture
// is full.
#pragma once
#include <cstdint>

#include "engine/screen/GeGlyphCacheFont.h"

class GeFreeTypeVectorFace;
class GeScreenModuleImpl;

class GeFontFreeTypeImpl : public GeGlyphCacheFont {
public:
  GeFontFreeTypeImpl(GeScreenModuleImpl* module, const char* fileName, const char* name, int32_t size, float offset);
  ~GeFontFreeTypeImpl() override;

  bool Load() override;
  void Reload() override { Load(); }
  void Unload() override;
  void ResetGlyphs() override;

  GeFreeTypeVectorFace* GetFace() const { return m_pkFace; }
  float GetOffset() const { return m_fOffset; }

protected:
  IFontFace* GlyphFace() const override;
  // One wide ideograph square.
  uint32_t CellWidth() const override;
  uint32_t CellHeight() const override { return CellWidth(); }
  void ReleaseFace();

  GeFreeTypeVectorFace* m_pkFace = nullptr;
  float m_fOffset = 0.0f;
};

// The font of a "FreeType" font document: made, loaded and given its spacing; null when it
// cannot load.
GeFont* GeCreateFreeTypeFont(GeScreenModuleImpl* module, const char* fileName, const char* name, int32_t size,
                             float offset, int32_t spacing);
