/*
 * Builds the debug lines for enumerators, colours and property titles, treating a null label as
 * empty text.
 */
#include "scenegraph/core/render/NiRenderViewerStrings.h"

#include <cstring>

char* NiGetViewerEnumString(const char* label, const char* const* names, uint32_t count, uint32_t value) {
  const char* name = value < count ? names[value] : "UNKNOWN!!!";
  const char* text = label ? label : "";
  // The 4 covers " = " and the terminator: "Mode" and "ADD" need 4 + 3 + 4 = 11.
  return NiViewerFormat(std::strlen(text) + std::strlen(name) + 4, "%s = %s", text, name);
}

char* NiGetViewerColorString(const char* label, const NiColor& color) {
  const char* text = label ? label : "";
  // Three %g floats of at most 12 characters, 9 of punctuation and the terminator need 46, so 64
  // suffices.
  return NiViewerFormat(std::strlen(text) + 64, "%s = (%g, %g, %g)", text, double(color.r), double(color.g),
                        double(color.b));
}

void NiAddPropertyTitles(NiViewerTextArray* strings, const char* className) {
  strings->Add(NiGetViewerTitle("NiProperty"));
  strings->Add(NiGetViewerTitle(className));
}
