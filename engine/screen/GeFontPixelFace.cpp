/*
 * Turns single characters into coverage images by drawing them with GDI into one small bitmap and
 * reading the pixels back. The constructor readies the font, device context and bitmap, then
 * measures one character for the line metrics. Both glyph queries go through Rasterise, which
 * draws a character on first request and stores the outcome, so the metrics and the bitmap of a
 * character agree in size.
 */
#include "engine/screen/GeFontPixelFace.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/GeGbk.h"
#include "engine/util/GeSaturate.h"

namespace {

constexpr size_t kStyleBytes = 255;
constexpr int32_t kSection = GeFontPixelFace::SECTION_SIZE;

struct StyleWeight {
  const char* word;
  int32_t weight;
};
constexpr StyleWeight kWeights[] = {{"Thin", 100},     {"Extralight", 200}, {"Light", 300},
                                    {"Normal", 400},   {"Medium", 500},     {"Semibold", 600},
                                    {"Bold", 700},     {"Extrabold", 800},  {"Heavy", 900}};

int16_t ClampToInt16(int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

}  // namespace

void GeParseFontStyle(const char* style, int32_t& weight, uint8_t& italic, uint8_t& underline, uint8_t& strikeOut) {
  weight = 400;
  italic = underline = strikeOut = 0;
  if (!style) return;
  const std::string_view text = GbkCut(std::string_view(style), kStyleBytes);
  for (std::string_view word : GbkSplit(text, ',')) {
    if (word.empty()) continue;
    bool isWeight = false;
    // Weight words match in exact case, so "bold" is ignored while "italic" works. "Bold, Italic"
    // gives 700 without italics, because the second word starts with a space.
    for (const StyleWeight& w : kWeights) {
      if (word == w.word) {
        weight = w.weight;
        isWeight = true;
        break;
      }
    }
    if (isWeight) continue;
    if (GbkEqualNoCase(word, "Italic"))
      italic = 1;
    else if (GbkEqualNoCase(word, "Underline"))
      underline = 1;
    else if (GbkEqualNoCase(word, "StrikeOut"))
      strikeOut = 1;
  }
}

GeFontPixelFace::GeFontPixelFace(const char* faceName, const char* style, int32_t pixelSize, float offset)
    : m_kFaceName(faceName ? faceName : ""), m_iPixelSize(pixelSize), m_kStyle(style ? style : ""),
      m_fOffset(offset) {
  int32_t weight = 400;
  uint8_t underline = 0, strikeOut = 0;
  GeParseFontStyle(m_kStyle.c_str(), weight, m_bItalic, underline, strikeOut);
  m_hFont = CreateFontA(pixelSize, 0, 0, 0, weight, m_bItalic, underline, strikeOut, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, m_kFaceName.c_str());
  m_hDC = CreateCompatibleDC(nullptr);
  if (m_hDC && m_hFont) m_hOldFont = SelectObject(m_hDC, m_hFont);

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kSection;
  info.bmiHeader.biHeight = -kSection;  // rows top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  if (m_hDC) m_hSection = CreateDIBSection(m_hDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!m_hSection) return;  // no metrics: every glyph fails
  m_pucBits = static_cast<uint8_t*>(bits);
  m_hOldBitmap = SelectObject(m_hDC, m_hSection);

  SetMapMode(m_hDC, MM_TEXT);
  // White text on black leaves untouched pixels at 0 and lets a colour byte serve as coverage.
  SetTextColor(m_hDC, RGB(255, 255, 255));
  SetBkColor(m_hDC, RGB(0, 0, 0));
  SetTextAlign(m_hDC, TA_LEFT | TA_TOP);

  // Needs the font, bitmap and colours set above. The height of this one image serves as ascent,
  // text height and line height; without a measurement they stay 0 and the cell width keeps its
  // default.
  const StoredGlyph& dense = Rasterise(METRIC_CHARACTER);
  if (dense.measured) {
    m_iAscent = m_iTextHeight = m_iLineHeight = dense.height;
    m_iCellWidth = dense.width;
  }
}

GeFontPixelFace::~GeFontPixelFace() {
  m_kGlyphs.clear();
  if (m_hDC) {
    // GDI objects must not be deleted while selected into a device context, so the old ones go
    // back first.
    if (m_hOldBitmap) SelectObject(m_hDC, m_hOldBitmap);
    if (m_hOldFont) SelectObject(m_hDC, m_hOldFont);
  }
  if (m_hSection) DeleteObject(m_hSection);
  if (m_hFont) DeleteObject(m_hFont);
  if (m_hDC) DeleteDC(m_hDC);
}

const GeFontPixelFace::StoredGlyph& GeFontPixelFace::Rasterise(char16_t code) {
  // A std::map keeps references valid while other entries are inserted, so a returned record stays
  // usable as further characters are drawn.
  auto [it, fresh] = m_kGlyphs.try_emplace(code);
  StoredGlyph& glyph = it->second;
  // Each character is drawn once, whether it could be measured or not.
  if (!fresh || !m_pucBits) return glyph;
  SIZE extent{};
  if (!GetTextExtentPoint32W(m_hDC, &code, 1, &extent)) return glyph;
  // All characters share the bitmap, so the pixels of the previous one have to go.
  std::memset(m_pucBits, 0, size_t(kSection) * kSection * 4);
  RECT rect = m_kRect;
  // DT_NOPREFIX draws '&' as itself instead of underlining the next character.
  DrawTextW(m_hDC, &code, 1, &rect, DT_NOPREFIX | DT_SINGLELINE);
  // Nothing past the section is ever read, whatever the extent says.
  int32_t width = std::clamp<int32_t>(extent.cx, 0, kSection);
  int32_t height = std::clamp<int32_t>(extent.cy, 0, kSection);
  if (m_bItalic) {
    // Slanted strokes reach beyond the advance: the image keeps every drawn pixel.
    for (int32_t row = 0; row < kSection; ++row)
      for (int32_t column = 0; column < kSection; ++column)
        if (m_pucBits[(size_t(row) * kSection + size_t(column)) * 4] != 0) {
          // An extent of 20 with a lit pixel in column 22 gives width 23.
          width = std::max(width, column + 1);
          height = std::max(height, row + 1);
        }
  }
  glyph.measured = true;
  glyph.width = uint16_t(width);
  glyph.height = uint16_t(height);
  glyph.coverage.resize(size_t(width) * size_t(height));
  for (int32_t row = 0; row < height; ++row)
    for (int32_t column = 0; column < width; ++column) {
      const uint32_t v = m_pucBits[(size_t(row) * kSection + size_t(column)) * 4];
      // Raises coverage by an eighth: 128 becomes 144, and from 227 up it is the full 255.
      glyph.coverage[size_t(row) * size_t(width) + size_t(column)] = uint8_t(std::min<uint32_t>(v + v / 8, 255));
    }
  return glyph;
}

bool GeFontPixelFace::GetGlyphMetrics(char16_t code, GeGlyphMetrics& metrics) {
  const StoredGlyph& glyph = Rasterise(code);
  if (!glyph.measured) return false;
  metrics.width = glyph.width;
  metrics.height = glyph.height;
  metrics.bearingX = 0;
  // With offset -0.25 and height 16 the top lies 12 above the baseline, so the lowest 4 rows hang
  // below it.
  const float raised = (m_fOffset + 1.0f) * float(glyph.height);
  metrics.bearingY = ClampToInt16(SaturateToInt32(raised));
  // An italic image widened in Rasterise widens the advance with it.
  metrics.advance = int16_t(glyph.width);
  return true;
}

bool GeFontPixelFace::GetGlyphBitmap(char16_t code, const GeGlyphBitmapRequest& request) {
  const StoredGlyph& glyph = Rasterise(code);
  // The size must be the one GetGlyphMetrics reports. Rows are written without padding, so the
  // buffer has to hold width x height x bytesPerPixel bytes.
  if (!glyph.measured || !request.buffer || request.width != glyph.width || request.height != glyph.height)
    return false;
  if (request.bytesPerPixel == 1) {
    std::copy(glyph.coverage.begin(), glyph.coverage.end(), request.buffer);
    return true;
  }
  if (request.bytesPerPixel == 4) {
    for (size_t i = 0; i < glyph.coverage.size(); ++i) std::memset(request.buffer + i * 4, glyph.coverage[i], 4);
    return true;
  }
  return false;
}
