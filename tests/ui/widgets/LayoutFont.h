// A font for widget tests that records the text, layout, colour, formats, effect and alpha of
// both of its draw calls (the top colour for the two-colour call).
#pragma once
#include <string>
#include <vector>

#include "engine/screen/GeFont.h"

namespace widgettest {

// Stands in for a real font and stores the arguments of each draw call in draws, in call order, so
// a test can draw a widget and inspect what it asked for. The metrics are fixed and text widths
// are zero, so nothing depends on real glyphs. The list grows until the test clears it.
class LayoutFont final : public GeFont {
public:
  struct Draw {
    std::string text;
    GeRect layout;
    GeColor colour;
    int32_t h = 0, v = 0, effect = 0;
    float alpha = 0.0f;
    uint32_t flags = 0;
  };
  const char* GetName() const override { return "Layout"; }
  float GetLineHeight() const override { return 12.0f; }
  float GetTextHeight() const override { return 12.0f; }
  float GetBaselineOffset() const override { return 10.0f; }
  std::vector<float> GetCaretPositions(const char*, int32_t) override { return {0.0f}; }
  uint32_t MeasureCharacters(const char16_t*, float*, uint32_t, int32_t) override { return 0; }
  float GetTextWidth(const char*, int32_t) override { return 0.0f; }
  float GetTextWidthW(const char16_t*, int32_t) override { return 0.0f; }
  void DrawText(const char* text, const GeRect& layout, const GeRect&, const GeColor* colour, int32_t h, int32_t v,
                int32_t effect, const GeColor*, const float*, int32_t, uint32_t flags, float alpha,
                const GeQuadTransform*) override {
    // The text is copied into a string, so the record outlives the caller's buffer. A null colour
    // is stored as a default GeColor.
    draws.push_back({text, layout, colour ? *colour : GeColor{}, h, v, effect, alpha, flags});
  }
  void DrawTextEx(const char* text, const GeRect& layout, const GeRect&, const GeColor*, const GeColor* top, int32_t h,
                  int32_t v, int32_t effect, const GeColor*, const float*, int32_t, uint32_t flags, float alpha,
                  const GeQuadTransform*) override {
    // Only the top colour is kept; the other colour pointer is ignored, so a test cannot see it
    // here.
    draws.push_back({text, layout, top ? *top : GeColor{}, h, v, effect, alpha, flags});
  }
  void ResetGlyphs() override {}
  int32_t ReleaseUnusedTexture() override { return 0; }
  std::vector<Draw> draws;
};

}  // namespace widgettest
