// The text-style record widgets and canvases draw text with: alignment, effect, the glyphs'
// top and bottom colours, the effect colour and the underline/strike-out bits.
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"

struct GeTextStyle {
  // 0 left, 1 centre, 2 right, 3-5 the same with word wrapping.
  int32_t horzFormat = 1;
  // 0 top, 1 centre, 2 bottom.
  int32_t vertFormat = 1;
  // 0 none, 1 shadow, 2 stroke.
  int32_t effect = 0;
  GeColor topColor;
  GeColor bottomColor;
  GeColor effectColor;
  // 0x1 underline, 0x2 strike-out.
  uint32_t flags = 0;
  std::string name;
};

// "Center" 1, "Right" 2, "WordWrapLeft" 3, "WordWrapCenter" 4, "WordWrapRight" 5; any other text
// (null too) 0. Exact case.
int32_t ParseTextAlign(const char* text);
