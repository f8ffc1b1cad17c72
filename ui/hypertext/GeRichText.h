// The rich-text mark-up filter applied to texts shown in bubbles (least form: the text is kept as
// written; the tags are read by the bubble's own drawing).
#pragma once
#include <string>

class GeRichText {
public:
  // The text with its tags converted for display; "" for null.
  static std::string ParseTagAttributes(const char* text) { return text ? text : ""; }
};
