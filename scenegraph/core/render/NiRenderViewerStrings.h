// Debug-text helpers shared by the render-state classes.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiViewerStrings.h"
#include "scenegraph/core/render/NiColor.h"

// "label = NAME" for an enumerator, "label = UNKNOWN!!!" past the table.
char* NiGetViewerEnumString(const char* label, const char* const* names, uint32_t count, uint32_t value);
char* NiGetViewerColorString(const char* label, const NiColor& color);
// The "NiProperty" title, then the class's own.
void NiAddPropertyTitles(NiViewerTextArray* strings, const char* className);
