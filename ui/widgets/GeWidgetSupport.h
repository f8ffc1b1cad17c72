// What the standard widgets share: the font in use, the animation transform as a quad transform,
// style-entry text drawing, the enable look state, the global resource images, the "StateImage"
// name expansion and typed property objects.
#pragma once
#include <cstdint>
#include <string>

#include "engine/fs/GeCountedObject.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeScreenObject.h"
#include "ui/framework/GeProperty.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeWidgetProperty.h"
#include "ui/framework/GeWindow.h"

class GeCanvas;
class GeFont;

// The window's own child of type T registered under handle; null once it is gone (a released
// handle may have gone to another window: only a child of this window counts).
GeWindow* GeOwnChildWindow(const GeWindow* parent, uint32_t handle);
template <class T>
T* GeOwnChild(const GeWindow* parent, uint32_t handle) {
  return dynamic_cast<T*>(GeOwnChildWindow(parent, handle));
}
// The interface scale; 1 without an interface module.
float GeWidgetScreenScale();
// The window's font, or the interface's default font; null without either.
GeFont* GeWidgetFont(const GeWindow* window);
// The window's animation transform in quad form (stored in store); null without one.
const GeQuadTransform* GeWidgetTransform(GeWindow* window, GeQuadTransform& store);
// Text drawn in one style entry on the screen.
void GeDrawStyledText(GeFont* font, const char* text, const GeRect& rect, const GeRect& clip,
                      const GeStyleEntry& entry, float alpha, const GeQuadTransform* transform, float z);
// Text drawn in one style entry into a canvas (the font's own spacing).
void GeDrawStyledCanvasText(GeCanvas* canvas, GeFont* font, const char* text, const GeRect& rect, const GeRect& clip,
                            const GeStyleEntry& entry, float alpha);
// "Enable" when the window and its ancestors are enabled, else "Disable".
std::string GeEnableLookState(GeWindow* window);
// The global interface resource image of that number (null when unnamed or unresolved).
GeCountedPtr<GeImage> GeUIResImage(int index);
// The count names of the "StateImage" expansion: empty stays empty; a trailing '_' gets "00",
// "01", ...; otherwise the last character becomes '0', '1', ...
void GeExpandStateImageName(const std::string& name, int count, std::string* out);
// Text forms shared by the widget properties.
std::string GeFormatFloat(float v);
std::string GeFormatUInt(uint32_t v);
// " %u" saturating at 32 bits; unreadable text gives 0.
uint32_t GeParseUInt(const char* text);
