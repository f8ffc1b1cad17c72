// The "PixelType" font kind: a font file installed through GDI and drawn by it one character at a
// time (GeFontPixelFace). The glyph texture works as the FreeType kind's, with cells of the face's
// cell width x text height; measuring asks the face and never touches the texture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/screen/GeGlyphCacheFont.h"

class GeFontPixelFace;
class GeScreenModuleImpl;

class GeFontPixelTypeImpl : public GeGlyphCacheFont {
public:
  GeFontPixelTypeImpl(GeScreenModuleImpl* module, const char* fileName, const char* name, const char* faceName,
                      int32_t size, const char* style, float offset);
  ~GeFontPixelTypeImpl() override;

  // The texture first, the file registered with GDI, the face, the prepared glyphs and the line
  // metrics of the face; false only when the texture cannot be made.
  bool Load() override;
  void Reload() override { Load(); }
  void Unload() override;
  void ResetGlyphs() override;

  // From the face's metrics: a character without them adds no entry and no width.
  std::vector<float> GetCaretPositions(const char* text, int32_t spacing) override;
  uint32_t MeasureCharacters(const char16_t* text, float* positions, uint32_t capacity, int32_t spacing) override;
  float GetTextWidthW(const char16_t* text, int32_t spacing) override;

  GeFontPixelFace* GetFace() const { return m_pkFace; }
  const std::string& GetStyle() const { return m_kStyle; }
  const std::string& GetFaceName() const { return m_kFaceName; }
  float GetOffset() const { return m_fOffset; }

protected:
  IFontFace* GlyphFace() const override;
  uint32_t CellWidth() const override;
  uint32_t CellHeight() const override;

private:
  // The advance of a code unit; false without metrics.
  bool AdvanceOfCode(char16_t code, float& advance);
  void DeleteFace();

  GeFontPixelFace* m_pkFace = nullptr;
  std::string m_kStyle;
  std::string m_kFaceName;
  float m_fOffset = 0.0f;
};

// The font of a "PixelType" font document: made, loaded and given its spacing; null when it
// cannot load.
GeFont* GeCreatePixelTypeFont(GeScreenModuleImpl* module, const char* fileName, const char* name,
                              const char* faceName, int32_t size, const char* style, float offset, int32_t spacing);
