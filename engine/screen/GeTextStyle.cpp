/*
 * Turns alignment names into the numbers a text style stores, and unpacks a whole style record
 * into the font's own draw call.
 */
#include "engine/screen/GeTextStyle.h"

#include <cstring>

#include "engine/screen/GeFont.h"

int32_t ParseTextAlign(const char* text) {
  static const char* const kNames[] = {"Center", "Right", "WordWrapLeft", "WordWrapCenter", "WordWrapRight"};
  if (!text) return 0;
  for (int32_t i = 0; i < 5; ++i) {
    // The names stand in the order of their numbers, so index 0 gives 1 and index 4 gives 5.
    if (std::strcmp(text, kNames[i]) == 0) return i + 1;
  }
  return 0;
}

void GeFont::DrawTextWithStyle(GeFont* font, const char* text, const GeRect& layout, const GeRect& clip,
                               const GeTextStyle& style, float alphaFactor, const GeQuadTransform* transform,
                               float depth) {
  if (!font) return;
  font->DrawTextEx(text, layout, clip, &style.bottomColor, &style.topColor, style.horzFormat, style.vertFormat,
                   style.effect, &style.effectColor, &depth, -100, style.flags, alphaFactor, transform);
}
