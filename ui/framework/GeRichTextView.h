// What the tooltip asks of its rich-text child, the window made under the type name "GeRichText"
// (the hypertext library's rich text).
#pragma once
#include <cstdint>
#include <string>

#include "base/GeTypes.h"

class GeRichTextView {
public:
  virtual ~GeRichTextView() = default;
  virtual void ClearRichText() = 0;
  virtual void SetRichTextMargin(int32_t margin) = 0;
  virtual void SetRichText(const char* text) = 0;
  // Lays the text out; the size then is the laid-out size.
  virtual GeSize LayoutRichText() = 0;
};
