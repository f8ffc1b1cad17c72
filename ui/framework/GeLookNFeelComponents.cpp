/*
 * Turns the nodes of a skin into areas, images, texts and child windows, and draws or creates them
 * for the window passed in. Each LoadFromNode runs its base first, so the rectangle and colour are
 * settled before the attributes of the concrete part. Render works out rectangle, colour, content
 * and alignment anew on each call and stores nothing about the window, so one component can serve
 * several windows. Where the skin names a window property, that property outranks the value stored
 * in the component. Overlay components differ: each remembers one owner and belongs to a map keyed
 * by its name.
 */
#include "ui/framework/GeLookNFeelComponents.h"

#include <cstdio>
#include <cstring>

#include "base/GeGbk.h"
#include "engine/config/FcfDocument.h"
#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeTextStyle.h"
#include "ui/framework/GeLookNFeel.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"

namespace {

// Attribute keys match in any case, while values such as "Center" or "Shadow" go through strcmp in
// this class family and must match exactly.
bool KeyIs(const FcfAttribute& a, const char* key) { return GbkEqualNoCase(a.GetKey(), key); }

// Without a screen module the scale is 1, so areas can still be measured before the module exists
// or after it is gone.
float ScreenScale() {
  GeScreenModule* screen = GeScreenModuleImpl::Peek();
  return screen ? screen->GetScreenScale() : 1.0f;
}

// The window's property of that name when the name is set.
bool QueryNamed(GeWindow* window, const std::string& propertyName, std::string& out) {
  // True means only that a name was configured. An empty answer from the window still counts, so
  // callers then use that empty text and not their own stored value.
  if (propertyName.empty() || !window) return false;
  out = window->QueryProperty(propertyName.c_str(), false);
  return true;
}

}  // namespace

GeElementContainer::~GeElementContainer() = default;

// ---- areas

GeAreaComponent::GeAreaComponent(const char* name) : m_kName(name ? name : "") {}

GeAreaComponent::~GeAreaComponent() = default;

bool GeAreaComponent::LoadFromNode(const FcfNode* node) {
  if (!node) return false;
  if (const FcfAttribute* a = node->FindChild("URect")) {
    // Starts from zeros, not from the whole-window default: sscanf stops at the first mismatch,
    // and whatever it did not reach stays 0. Without a URect entry the array is left alone and the
    // default remains.
    float v[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::sscanf(a->GetValue(), "x:(%f %f) y:(%f %f) w:(%f %f) h:(%f %f)", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                &v[6], &v[7]);
    std::memcpy(m_afArea, v, sizeof v);
  }
  return true;
}

GeRect GeAreaComponent::GetRect(const GeWindow* window) const {
  const GeSize size = window ? window->GetSize() : GeSize{};
  const float s = ScreenScale();
  const float* a = m_afArea;
  return GeRect{a[0] * size.w + a[1] * s, a[2] * size.h + a[3] * s, a[4] * size.w + a[5] * s,
                a[6] * size.h + a[7] * s};
}

// The numbers are stored unscaled and GetRect multiplies them by the screen scale, so a width of
// 100 set here comes back as 200 at scale 2.
void GeAreaComponent::SetAbsoluteRect(const GeRect& rect) {
  const float v[8] = {0.0f, rect.x, 0.0f, rect.y, 0.0f, rect.w, 0.0f, rect.h};
  std::memcpy(m_afArea, v, sizeof v);
}

// ---- renderables

bool GeRenderableComponent::LoadFromNode(const FcfNode* node) {
  // The null check lives in the area's method; node may be dereferenced below only because the
  // base has accepted it.
  if (!GeAreaComponent::LoadFromNode(node)) return false;
  if (const FcfAttribute* a = node->FindChild("Color")) m_kColor = GeColorHelper::StringToColor(a->GetValue());
  if (const FcfAttribute* a = node->FindChild("ColorProperty")) m_kColorProperty = a->GetValue();
  return true;
}

GeColor GeRenderableComponent::GetColor(GeWindow* window) const {
  std::string text;
  // The property is read on each call, so a window can change its colour at run time without the
  // skin being loaded again.
  if (QueryNamed(window, m_kColorProperty, text)) return GeColorHelper::StringToColor(text.c_str());
  return m_kColor;
}

bool GeRenderableComponent::DrawRect(GeWindow* window, const GePoint& origin, const GeRect& clipRect,
                                     GeRect& rect) const {
  rect = GetRect(window);
  rect.x += origin.x;
  rect.y += origin.y;
  // Written as a negated comparison so that a NaN width or height is rejected too; a plain "less
  // than 0.99" would let it through. rect is filled in either way, but callers use it only on
  // true.
  if (!(rect.w >= 0.99f) || !(rect.h >= 0.99f)) return false;
  return clipRect.w >= 0.99f && clipRect.h >= 0.99f;
}

// ---- images

GeImageComponent::GeImageComponent(const char* name) : GeRenderableComponent(name) {}

// Defined here because the header only forward-declares GeImage, while releasing the counted
// pointer may need the full type.
GeImageComponent::~GeImageComponent() = default;

bool GeImageComponent::LoadFromNode(const FcfNode* node) {
  if (!GeRenderableComponent::LoadFromNode(node)) return false;
  for (const FcfAttribute& a : node->GetAttributes()) {
    if (KeyIs(a, "Image")) {
      m_spImage = GeImageFromName(a.GetValue(), true);
    } else if (KeyIs(a, "ImageProperty")) {
      m_kImageProperty = a.GetValue();
    } else if (KeyIs(a, "ImageVertFormat")) {
      m_iVertFormat = ParseVerticalAlign(a.GetValue());
    } else if (KeyIs(a, "ImageVertFormatProperty")) {
      m_kVertFormatProperty = a.GetValue();
    } else if (KeyIs(a, "ImageHorzFormat")) {
      m_iHorzFormat = ParseHorizontalAlign(a.GetValue());
    } else if (KeyIs(a, "ImageHorzFormatProperty")) {
      m_kHorzFormatProperty = a.GetValue();
    }
  }
  return true;
}

GeCountedPtr<GeImage> GeImageComponent::GetImage(GeWindow* window) const {
  std::string name;
  // A configured property with an empty value means no image at all; it does not fall back to the
  // image loaded from the skin.
  if (QueryNamed(window, m_kImageProperty, name)) return name.empty() ? GeCountedPtr<GeImage>() : GeImageFromName(name);
  return m_spImage;
}

void GeImageComponent::Render(GeCanvas* canvas, GeWindow* window, const GePoint& origin, const GeRect& clipRect,
                              const GeColor& colour) {
  GeRect rect;
  if (!DrawRect(window, origin, clipRect, rect)) return;
  // Own colour times layer colour, so the window's alpha carried in the layer colour fades the
  // image as well.
  const GeColor tint = GetColor(window) * colour;
  GeCountedPtr<GeImage> image = GetImage(window);
  if (!image) return;
  std::string text;
  // The text buffer is shared by both lookups. That works because each value is parsed to an
  // integer before the next query overwrites it.
  const int32_t vert = QueryNamed(window, m_kVertFormatProperty, text) ? ParseVerticalAlign(text.c_str()) : m_iVertFormat;
  const int32_t horz =
      QueryNamed(window, m_kHorzFormatProperty, text) ? ParseHorizontalAlign(text.c_str()) : m_iHorzFormat;
  // With a canvas the image is handed to it; without one the image draws itself directly. Both
  // paths take the same rectangle, clip, tint and alignment, so a change to one belongs in the
  // other.
  if (canvas) {
    canvas->DrawImage(image.Get(), rect, clipRect, tint, horz, vert, GeSize{0.0f, 0.0f});
  } else {
    image->Draw(rect, clipRect, tint, horz, vert, 0.0f, GeSize{0.0f, 0.0f}, nullptr);
  }
}

// ---- texts

int32_t GeTextComponent::ParseVert(const char* text) {
  // Null and unknown words give 0, the same value as the member's default.
  if (!text) return 0;
  if (std::strcmp(text, "Center") == 0) return 1;
  if (std::strcmp(text, "Bottom") == 0) return 2;
  return 0;
}

int32_t GeTextComponent::ParseHorz(const char* text) { return ParseTextAlign(text); }

int32_t GeTextComponent::ParseEffect(const char* text) {
  if (!text) return 0;
  if (std::strcmp(text, "Shadow") == 0) return 1;
  if (std::strcmp(text, "Stroke") == 0) return 2;
  return 0;
}

bool GeTextComponent::LoadFromNode(const FcfNode* node) {
  if (!GeRenderableComponent::LoadFromNode(node)) return false;
  for (const FcfAttribute& a : node->GetAttributes()) {
    const char* v = a.GetValue();
    if (KeyIs(a, "Font")) {
      // An empty value clears the font, which makes Render look further for one. Without a screen
      // module the previous font is kept.
      if (GeScreenModule* screen = GeScreenModuleImpl::Peek()) m_pkFont = *v ? screen->GetFont(v) : nullptr;
    } else if (KeyIs(a, "Text")) {
      m_kText = v;
    } else if (KeyIs(a, "TextProperty")) {
      m_kTextProperty = v;
    } else if (KeyIs(a, "TextVertFormat")) {
      m_iVertFormat = ParseVert(v);
    } else if (KeyIs(a, "TextVertFormatProperty")) {
      m_kVertFormatProperty = v;
    } else if (KeyIs(a, "TextHorzFormat")) {
      m_iHorzFormat = ParseHorz(v);
    } else if (KeyIs(a, "TextHorzFormatProperty")) {
      m_kHorzFormatProperty = v;
    } else if (KeyIs(a, "TextEffect")) {
      m_iEffect = ParseEffect(v);
    } else if (KeyIs(a, "TextEffectProperty")) {
      m_kEffectProperty = v;
    } else if (KeyIs(a, "TextEffectColor")) {
      m_kEffectColor = GeColorHelper::StringToColor(v);
    } else if (KeyIs(a, "TextEffectColorProperty")) {
      m_kEffectColorProperty = v;
    }
  }
  return true;
}

void GeTextComponent::Render(GeCanvas* canvas, GeWindow* window, const GePoint& origin, const GeRect& clipRect,
                             const GeColor& colour) {
  if (!window) return;
  std::string text;
  // Order of sources: the named property, then the skin's own text, then the window's text. A
  // named property that is empty ends the search and nothing is drawn.
  if (!QueryNamed(window, m_kTextProperty, text)) text = !m_kText.empty() ? m_kText : window->GetText();
  if (text.empty()) return;
  GeRect rect;
  if (!DrawRect(window, origin, clipRect, rect)) return;
  const GeColor tint = GetColor(window) * colour;
  std::string value;
  const int32_t vert = QueryNamed(window, m_kVertFormatProperty, value) ? ParseVert(value.c_str()) : m_iVertFormat;
  const int32_t horz = QueryNamed(window, m_kHorzFormatProperty, value) ? ParseHorz(value.c_str()) : m_iHorzFormat;
  const int32_t effect = QueryNamed(window, m_kEffectProperty, value) ? ParseEffect(value.c_str()) : m_iEffect;
  GeColor effectColour = QueryNamed(window, m_kEffectColorProperty, value)
                             ? GeColorHelper::StringToColor(value.c_str())
                             : m_kEffectColor;
  // The effect colour gets the layer colour but not the text's own colour, so a black shadow stays
  // black under red text yet fades along with the window.
  effectColour = effectColour * colour;
  // The skin's font wins over the window's, and the module's default is the last resort. With none
  // of the three the text is skipped.
  GeFont* font = m_pkFont ? m_pkFont : window->GetFont();
  if (!font) {
    if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) font = module->GetDefaultFont();
  }
  if (!font) return;
  if (canvas) {
    canvas->DrawText(font, text.c_str(), rect, clipRect, tint, tint, horz, vert, effect, effectColour, -100, 0, 1.0f);
  } else {
    const float depth = 0.0f;
    font->DrawText(text.c_str(), rect, clipRect, &tint, horz, vert, effect, &effectColour, &depth, -100, 0, 1.0f,
                   nullptr);
  }
}

// ---- child windows

GeWindowComponent::GeWindowComponent(const char* windowType, const char* name)
    : GeAreaComponent(name), m_kWindowType(windowType ? windowType : "") {}

bool GeWindowComponent::LoadFromNode(const FcfNode* node) {
  if (!GeAreaComponent::LoadFromNode(node)) return false;
  for (const FcfAttribute& a : node->GetAttributes()) {
    // emplace leaves an existing key untouched, so loading a second node into the same component
    // only adds keys it lacks.
    if (GbkEqualNoCase(a.GetKind(), "Property")) m_kProperties.emplace(a.GetKey(), a.GetValue());
  }
  return true;
}

void GeWindowComponent::CreateOrAttach(GeWindow* window) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!window || !module) return;
  GeWindow* child = window->FindChild(m_kName.c_str());
  if (child) {
    GeLookNFeel* look = module->FindLookNFeel(m_kWindowType.c_str());
    // An unknown look ends the call before the properties are applied, so the existing child stays
    // exactly as it was.
    if (!look) return;
    child->SetLookNFeel(look);
  } else {
    child = module->CreateWindow(m_kWindowType.c_str(), m_kName.c_str());
    if (!child) return;
    module->RegisterWindow(child, "");
    // The mark is set before the child joins the parent, so it is already in place when AddChild
    // runs.
    child->SetUserProperty("CreateFromLookNFeel", "true");
    window->AddChild(child);
  }
  // Reached by both branches: a child that already existed has its properties overwritten by the
  // skin's values.
  for (const auto& p : m_kProperties) child->SetProperty(p.first.c_str(), p.second.c_str());
}

// ---- overlays

GeUIComponent::~GeUIComponent() = default;

// The owner is stored before OnAttach so that the override can use GetOwner. It stays stored when
// OnAttach answers false.
bool GeUIComponent::Attach(GeWindow* window) {
  if (!window) return false;
  m_pkOwner = window;
  return OnAttach();
}

bool GeUIComponent::AddToMap(Map& map, GeUIComponent* component) {
  // Both tests come before the unique_ptr is built; otherwise a rejected component would be
  // deleted while the caller still holds it.
  if (!component || map.count(component->GetName())) return false;
  map.emplace(component->GetName(), std::unique_ptr<GeUIComponent>(component));
  return true;
}

GeUIComponent* GeUIComponent::FindInMap(const Map& map, const char* name) {
  if (!name) return nullptr;
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second.get();
}

void GeUIComponent::DestroyMap(Map& map) {
  // The entries move to a local map first, so a destructor that looks into the original map finds
  // it empty and cannot disturb this loop.
  Map doomed;
  doomed.swap(map);
  for (auto& entry : doomed) entry.second.reset();
}

void GeUIComponent::ResetMap(Map& map) {
  for (auto& entry : map) entry.second->Reset();
}
