// What every screen font kind shares: name, size, line metrics, the measuring operations and the
// text drawing routine (alignment, effect passes, underline and strike-out) over a 512 x 512
// glyph texture. The kinds supply the glyph source and the glyph cache.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/screen/GeFont.h"
#include "engine/screen/GeScreenObject.h"

class GeScreenModuleImpl;

// The part of a glyph record the drawing reads. A glyph without an image has zero width and
// height.
struct GeCharGlyph {
  uint16_t code = 0;
  int16_t x = 0;  // texel position of the image
  int16_t y = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t bearingX = 0;  // pen to the image's left edge
  int16_t bearingY = 0;  // baseline up to the image's top edge
  int16_t advance = 0;
};

// One pass of a text effect.
struct GeTextEffectPass {
  int32_t dx = 0;
  int32_t dy = 0;
};

// Passes of an effect kind (0 none, 1 shadow, 2 stroke, 3 two offsets); null for other kinds.
const std::vector<GeTextEffectPass>* GeTextEffectPasses(int32_t kind);

// A32 colour of a glyph quad: alpha = trunc(a x alphaFactor x 255), the rest trunc(c x 255), low
// 8 bits each; a non-finite product packs as 0.
uint32_t GePackGlyphColour(const GeColor& colour, float alphaFactor);

// A made font after its first load, given its spacing; null (the font deleted) when it cannot load.
class GeFontImpl;
GeFont* GeLoadedFont(GeFontImpl* font, int32_t spacing);

// One character of GBK text: its UTF-16 code unit and how many bytes it took.
struct GeGbkUnit {
  char16_t code = 0;
  uint8_t bytes = 1;
};
// Splits by the one GBK boundary rule; every character gives one unit (an invalid byte: '?').
void GeSplitGbkText(const char* text, std::vector<GeGbkUnit>& out);

class GeFontImpl : public GeScreenObject, public GeFont {
public:
  static constexpr uint32_t TEXTURE_SIZE = 512;
  static constexpr int32_t OWN_SPACING = -99;  // this or less: the font's own spacing
  static constexpr float DECORATION_START_LIMIT = 20480.0f;

  GeFontImpl(GeScreenModuleImpl* module, const char* name, const char* fileName, int32_t size);
  ~GeFontImpl() override;

  // Always false.
  virtual bool IsPieceFont() const { return false; }
  virtual bool Load() = 0;
  // Makes sure the glyph of a code unit is in the texture.
  virtual void GetGlyph(char16_t code) = 0;
  // The glyph record of a code unit, or null; creates nothing.
  virtual const GeCharGlyph* FindGlyph(char16_t code) = 0;
  virtual void Reload() {}
  virtual void Unload() {}

  // ---- GeFont
  const char* GetName() const override { return m_kName.c_str(); }
  float GetLineHeight() const override { return float(m_uiLineHeight); }
  float GetTextHeight() const override { return float(m_uiTextHeight); }
  float GetBaselineOffset() const override { return float(m_uiBaselineOffset); }
  std::vector<float> GetCaretPositions(const char* text, int32_t spacing) override;
  uint32_t MeasureCharacters(const char16_t* text, float* positions, uint32_t capacity, int32_t spacing) override;
  float GetTextWidth(const char* text, int32_t spacing) override;
  float GetTextWidthW(const char16_t* text, int32_t spacing) override;
  void DrawText(const char* text, const GeRect& layout, const GeRect& clip, const GeColor* colour,
                int32_t horizontalAlign, int32_t verticalAlign, int32_t effect, const GeColor* effectColour,
                const float* depth, int32_t spacing, uint32_t decorations, float alphaFactor,
                const GeQuadTransform* transform) override;
  void DrawTextEx(const char* text, const GeRect& layout, const GeRect& clip, const GeColor* bottomColour,
                  const GeColor* topColour, int32_t horizontalAlign, int32_t verticalAlign, int32_t effect,
                  const GeColor* effectColour, const float* depth, int32_t spacing, uint32_t decorations,
                  float alphaFactor, const GeQuadTransform* transform) override;
  void ResetGlyphs() override {}
  int32_t ReleaseUnusedTexture() override;

  // Size x screen scale + 0.6, clamped to 1..100 and truncated; true when it changed.
  bool UpdatePixelSize();

  const std::string& GetFileName() const { return m_kFileName; }
  int32_t GetSize() const { return m_iSize; }
  int32_t GetPixelSize() const { return m_iPixelSize; }
  int32_t GetSpacing() const { return m_iSpacing; }
  void SetSpacing(int32_t spacing) { m_iSpacing = spacing; }
  bool IsLoaded() const { return m_bLoaded; }
  bool IsUsed() const { return m_bUsed; }
  GeScreenModuleImpl* GetModule() const { return m_pkModule; }

protected:
  // Starts a round of glyph use; a font with no quads waiting to be drawn begins a new round, so
  // glyphs of earlier rounds may give up their cells.
  void BeginGlyphRound() {
    if (Quads.used == 0) ++m_uiGlyphRound;
  }
  uint32_t GlyphRound() const { return m_uiGlyphRound; }

  GeScreenModuleImpl* m_pkModule = nullptr;
  int32_t m_iSize = 0;
  std::string m_kName;
  std::string m_kFileName;
  int32_t m_iPixelSize = 0;
  uint32_t m_uiBaselineOffset = 0;
  uint32_t m_uiTextHeight = 0;
  uint32_t m_uiLineHeight = 0;
  int32_t m_iSpacing = 0;
  bool m_bLoaded = false;
  bool m_bUsed = false;

  int32_t EffectiveSpacing(int32_t spacing) const { return spacing > OWN_SPACING ? spacing : m_iSpacing; }
  void EnsureLoaded() {
    if (!m_bLoaded) Reload();
  }

private:
  // GetGlyph for every unit, then the advance of the unit's glyph (0 without one).
  void MakeResident(const std::vector<GeGbkUnit>& units);
  void MakeResident(const char16_t* text, size_t length);
  float AdvanceOf(char16_t code);

  uint32_t m_uiGlyphRound = 0;
  std::vector<GeGbkUnit> m_kUnits;                 // scratch of the last conversion
  std::vector<const GeCharGlyph*> m_kGlyphScratch;  // scratch of the drawing
};
