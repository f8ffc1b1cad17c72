// The font interface through which the interface, canvases and title batches measure and draw
// GBK text (UTF-16 where the name ends in W). A spacing of -99 or less means the font's own.
#pragma once
#include <cstdint>
#include <vector>

#include "base/GeTypes.h"

struct GeQuadTransform;
struct GeTextStyle;

class GeFont {
public:
  virtual ~GeFont() = default;
  virtual const char* GetName() const = 0;
  virtual float GetLineHeight() const = 0;
  virtual float GetTextHeight() const = 0;
  virtual float GetBaselineOffset() const = 0;
  // 0, then the pen position after every GBK byte boundary.
  virtual std::vector<float> GetCaretPositions(const char* text, int32_t spacing) = 0;
  // The pen position before each character and after the last into positions; the entries
  // written, 1 for an empty text, 0 when capacity is too small.
  virtual uint32_t MeasureCharacters(const char16_t* text, float* positions, uint32_t capacity,
                                     int32_t spacing) = 0;
  virtual float GetTextWidth(const char* text, int32_t spacing) = 0;
  virtual float GetTextWidthW(const char16_t* text, int32_t spacing) = 0;
  // DrawTextEx with the one colour as bottom and top colour.
  virtual void DrawText(const char* text, const GeRect& layout, const GeRect& clip, const GeColor* colour,
                        int32_t horizontalAlign, int32_t verticalAlign, int32_t effect, const GeColor* effectColour,
                        const float* depth, int32_t spacing, uint32_t decorations, float alphaFactor,
                        const GeQuadTransform* transform) = 0;
  // Alignment: horizontal 0/3 left, 1/4 centre, 2/5 right; vertical 0 top, 1 centre, 2 bottom.
  // Effects 0 none, 1 shadow, 2 stroke, 3 two offsets. Decorations: bit 0 underline, bit 1
  // strike-out.
  virtual void DrawTextEx(const char* text, const GeRect& layout, const GeRect& clip, const GeColor* bottomColour,
                          const GeColor* topColour, int32_t horizontalAlign, int32_t verticalAlign, int32_t effect,
                          const GeColor* effectColour, const float* depth, int32_t spacing, uint32_t decorations,
                          float alphaFactor, const GeQuadTransform* transform) = 0;
  // After a screen-scale change.
  virtual void ResetGlyphs() = 0;
  // The glyph texture's bytes, released when the font never drew.
  virtual int32_t ReleaseUnusedTexture() = 0;

  // DrawTextEx with the style's colours, alignment, effect and decorations at the font's own
  // spacing (GeTextStyle.cpp).
  static void DrawTextWithStyle(GeFont* font, const char* text, const GeRect& layout, const GeRect& clip,
                                const GeTextStyle& style, float alphaFactor, const GeQuadTransform* transform,
                                float depth);
};
