/*
 * Stateless helpers that widgets call for child lookup, fonts, scale, drawing and text conversion.
 * Those that need the interface module fetch it with Peek on each call and fall back to null or a
 * scale of 1 when there is none. The drawing and formatting helpers forward to the engine's own
 * routines.
 */
#include "ui/widgets/GeWidgetSupport.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeFont.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"

GeWindow* GeOwnChildWindow(const GeWindow* parent, uint32_t handle) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* w = module && handle ? module->GetWindow(handle) : nullptr;
  // The parent is compared as well as the handle, because a stored handle can outlive its child
  // and later name an unrelated window.
  return w && w->GetParent() == parent ? w : nullptr;
}

float GeWidgetScreenScale() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  return module ? module->GetScreenScale() : 1.0f;
}

GeFont* GeWidgetFont(const GeWindow* window) {
  if (window && window->GetFont()) return window->GetFont();
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  return module ? module->GetDefaultFont() : nullptr;
}

// The result points into store, so it is valid no longer than the caller's store object.
const GeQuadTransform* GeWidgetTransform(GeWindow* window, GeQuadTransform& store) {
  const GeUIAnimTransform* t = window ? window->GetTransform() : nullptr;
  if (!t) return nullptr;
  store = GeQuadTransform{t->centerX, t->centerY, t->offsetX, t->offsetY, t->factor, t->scale};
  return &store;
}

void GeDrawStyledText(GeFont* font, const char* text, const GeRect& rect, const GeRect& clip,
                      const GeStyleEntry& entry, float alpha, const GeQuadTransform* transform, float z) {
  GeFont::DrawTextWithStyle(font, text, rect, clip, entry, alpha, transform, z);
}

void GeDrawStyledCanvasText(GeCanvas* canvas, GeFont* font, const char* text, const GeRect& rect, const GeRect& clip,
                            const GeStyleEntry& entry, float alpha) {
  if (!canvas) return;
  canvas->DrawTextEx(font, text, rect, clip, entry, alpha);
}

std::string GeEnableLookState(GeWindow* window) { return window && window->IsEnabled(true) ? "Enable" : "Disable"; }

GeCountedPtr<GeImage> GeUIResImage(int index) {
  return GetUIGlobeResImage(index);
}

// The caller supplies out with room for count strings. With count 2, "btn_" gives "btn_00" and
// "btn_01", while "btn5" gives "btn0" and "btn1". One character is written per index, so digits
// cover counts up to 10.
void GeExpandStateImageName(const std::string& name, int count, std::string* out) {
  for (int i = 0; i < count; ++i) {
    out[i] = name;
    if (name.empty()) continue;
    if (name.back() == '_') {
      out[i] += '0';
      out[i] += char('0' + i);
    } else {
      out[i].back() = char('0' + i);
    }
  }
}

std::string GeFormatFloat(float v) { return FloatToText(v); }

std::string GeFormatUInt(uint32_t v) { return UIntToText(v); }

uint32_t GeParseUInt(const char* text) {
  if (!text) return 0;
  const char* t = text;
  while (*t == ' ' || *t == '\t' || *t == '\n' || *t == '\r' || *t == '\v' || *t == '\f') ++t;
  // "%u" takes a sign: "-1" wraps; out-of-range magnitudes saturate.
  char* end = nullptr;
  // strtoll leaves errno alone on success, so an old ERANGE would otherwise be taken for an
  // overflow here.
  errno = 0;
  const long long v = std::strtoll(t, &end, 10);
  if (end == t) return 0;
  // "4294967296" gives 4294967295; a negative number too large even for long long gives 0.
  if (errno == ERANGE || v > 0xFFFFFFFFLL) return v < 0 ? 0 : 0xFFFFFFFFu;
  if (v < -0xFFFFFFFFLL) return 0;
  return uint32_t(v);
}

