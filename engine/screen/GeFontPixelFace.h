// The glyph source of the "PixelType" font kind: a GDI font drawing one character at a time with
// DrawTextW into a 128 x 128 DIB section, white on black; each character's brightened coverage is
// kept for the face's lifetime. All line metrics are those of U+946B, a dense ideograph.
#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/screen/GeFreeTypeFace.h"

// The weight and flags of a font document's Style: comma-separated words of the first 255
// bytes, untrimmed; "Thin" 100 to "Heavy" 900 match by case (the last wins), "Italic",
// "Underline" and "StrikeOut" in any case; weight 400 and no flags by default.
void GeParseFontStyle(const char* style, int32_t& weight, uint8_t& italic, uint8_t& underline, uint8_t& strikeOut);

class GeFontPixelFace : public IFontFace {
public:
  static constexpr int32_t SECTION_SIZE = 128;
  static constexpr int32_t UNMEASURED_CELL_WIDTH = 20;
  static constexpr char16_t METRIC_CHARACTER = 0x946B;

  GeFontPixelFace(const char* faceName, const char* style, int32_t pixelSize, float offset);
  ~GeFontPixelFace() override;
  GeFontPixelFace(const GeFontPixelFace&) = delete;
  GeFontPixelFace& operator=(const GeFontPixelFace&) = delete;

  int32_t GetAscent() const override { return m_iAscent; }
  int32_t GetTextHeight() const override { return m_iTextHeight; }
  int32_t GetLineHeight() const override { return m_iLineHeight; }
  int32_t GetCellWidth() const override { return m_iCellWidth; }
  // Image width x height, bearing (0, trunc((Offset + 1) x height)), advance = width; false for
  // a character GDI could not measure. Rasterises on first use.
  bool GetGlyphMetrics(char16_t code, GeGlyphMetrics& metrics) override;
  // The coverage at exactly the stored size, 1 or 4 bytes per pixel; false otherwise.
  bool GetGlyphBitmap(char16_t code, const GeGlyphBitmapRequest& request) override;

  bool IsItalic() const { return m_bItalic != 0; }
  int32_t GetPixelSize() const { return m_iPixelSize; }
  // The characters rasterised so far (measured or not).
  size_t GetStoredCount() const { return m_kGlyphs.size(); }

private:
  struct StoredGlyph {
    bool measured = false;
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint8_t> coverage;  // width x height
  };
  const StoredGlyph& Rasterise(char16_t code);

  std::string m_kFaceName;
  int32_t m_iPixelSize = 0;
  int32_t m_iAscent = 0;
  int32_t m_iTextHeight = 0;
  int32_t m_iLineHeight = 0;
  int32_t m_iCellWidth = UNMEASURED_CELL_WIDTH;
  HDC m_hDC = nullptr;
  RECT m_kRect{0, 0, SECTION_SIZE, SECTION_SIZE};
  HFONT m_hFont = nullptr;
  HGDIOBJ m_hOldFont = nullptr;
  HBITMAP m_hSection = nullptr;
  HGDIOBJ m_hOldBitmap = nullptr;
  uint8_t m_bItalic = 0;
  uint8_t* m_pucBits = nullptr;  // the section's pixels, blue first
  std::string m_kStyle;
  float m_fOffset = 0.0f;
  std::map<char16_t, StoredGlyph> m_kGlyphs;
};
