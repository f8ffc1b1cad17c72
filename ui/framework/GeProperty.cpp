/*
 * Gives windows a set of properties that can be read and written by name as text.
 * GeWindowPropertySet finds the GeProperty object for a name and passes the window to it; the
 * object holds no window state and calls the window's own setters and getters. The constructor
 * registers the properties shared by all windows, and derived sets add theirs on top. Integers and
 * geometry also travel in their own form through SetValue and GetValue, which spares the trip
 * through text. The parsers at the top turn bad input into a default instead of reporting an
 * error.
 */
#include "ui/framework/GeProperty.h"

#include <cerrno>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/screen/GeFont.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeLookNFeel.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactoryRegistry.h"

// ---- text forms

namespace {

// Expects a terminated, non-null string; both callers test for null first.
const char* SkipSpace(const char* t) {
  while (*t == ' ' || *t == '\t' || *t == '\n' || *t == '\r' || *t == '\v' || *t == '\f') ++t;
  return t;
}

// The order of this table is also the order in which AnchorToText writes the names.
const struct {
  const char* name;
  uint32_t bit;
} kAnchorNames[] = {
    {"HorzLeft", 0x1},          {"HorzRight", 0x2},        {"HorzCenter", 0x4},        {"VertTop", 0x8},
    {"VertBottom", 0x10},       {"VertCenter", 0x20},      {"VertBottomOffset", 0x40}, {"HorzRightOffset", 0x80},
    {"VertCenterOffset", 0x100}, {"MaxSize", 0x200},
};

}  // namespace

// Reads a leading decimal number and ignores what follows: "12px" gives 12, "abc" gives 0. Values
// beyond 32 bits are clamped, so "3000000000" becomes 2147483647.
int32_t ParsePropertyInt(const char* text) {
  if (!text) return 0;
  const char* t = SkipSpace(text);
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(t, &end, 10);
  if (end == t) return 0;
  // strtoll itself stops at the 64-bit limits, so even longer digit strings still land in these
  // two clamps.
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return int32_t(v);
}

// strtof also accepts "inf" and "nan", and a number too large becomes infinity. Use
// GeParseFiniteFloat where such values must not get through.
float ParsePropertyFloat(const char* text) {
  if (!text) return 0.0f;
  const char* t = SkipSpace(text);
  char* end = nullptr;
  const float v = std::strtof(t, &end);
  return end == t ? 0.0f : v;
}

// Text such as "nan" or "1e50" ends up as 0 here, the same result as text that holds no number.
float GeParseFiniteFloat(const char* text) {
  const float v = ParsePropertyFloat(text);
  return std::isfinite(v) ? v : 0.0f;
}

// Combines the bits of the names between the bars: "HorzLeft|VertTop" gives 0x1 | 0x8 = 0x9.
// Blanks are trimmed only at the two ends, so "HorzLeft | VertTop" matches neither name and gives
// 0. Unknown names are skipped.
uint32_t ParseAnchorText(const char* text) {
  if (!text) return 0;
  // strnlen bounds the scan, so at most 4096 characters are looked at however long the text is.
  std::string_view s(text, strnlen(text, 4096));
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return 0;
  s = s.substr(first, s.find_last_not_of(" \t") - first + 1);
  // All ten names joined by bars take 117 characters, so this cut never touches text made by
  // AnchorToText.
  if (s.size() > 255) s = s.substr(0, 255);
  uint32_t word = 0;
  size_t start = 0;
  // The comparison includes the end so that a last empty piece is handled like any other; the
  // final step sets start to size + 1 and ends the loop.
  while (start <= s.size()) {
    size_t bar = s.find('|', start);
    if (bar == std::string_view::npos) bar = s.size();
    const std::string_view name = s.substr(start, bar - start);
    for (const auto& a : kAnchorNames) {
      if (name == a.name) word |= a.bit;
    }
    start = bar + 1;
  }
  return word;
}

// The inverse of ParseAnchorText for the bits in the table: 0x9 gives "HorzLeft|VertTop" and 0
// gives "". Bits without a name are dropped.
std::string AnchorToText(uint32_t anchor) {
  std::string out;
  for (const auto& a : kAnchorNames) {
    if (!(anchor & a.bit)) continue;
    if (!out.empty()) out += '|';
    out += a.name;
  }
  return out;
}

// ---- sets

GeProperty* GePropertySet::FindProperty(std::string_view name) const {
  // The index is keyed by views, so a lookup needs no temporary string.
  auto it = m_kIndex.find(name);
  return it == m_kIndex.end() ? nullptr : it->second;
}

// A property whose name is already present takes the place of the earlier one in both map and
// index, which is how a derived set can override a general property.
void GePropertySet::Add(GeProperty* property) {
  if (!property) return;
  // The map's node keeps its key where it is: the index views it.
  auto entry = m_kMap.insert_or_assign(property->GetName(), property).first;
  // The view must come from the map's own key. One made from the property's name would tie the
  // index to the lifetime of the property object.
  m_kIndex[std::string_view(entry->first)] = property;
}

void GeWindowPropertySet::Set(GeWindow* window, const char* name, const char* text) {
  if (!window || !name) return;
  // Unknown names are ignored silently, and null text becomes "", so property objects reached this
  // way can use the text without a null test.
  if (GeProperty* p = FindProperty(name)) p->Set(window, text ? text : "");
}

bool GeWindowPropertySet::Get(GeWindow* window, const char* name, std::string& text) {
  if (!window || !name) return false;
  GeProperty* p = FindProperty(name);
  // The output string is left as it was for an unknown name; callers have to look at the result.
  if (!p) return false;
  text = p->Get(window);
  return true;
}

// ---- the window properties

namespace {

// A property over a setter and a getter of the window.
template <class SetFn, class GetFn>
class GeLambdaProperty final : public GeProperty {
public:
  GeLambdaProperty(const char* name, SetFn set, GetFn get) : GeProperty(name), m_set(set), m_get(get) {}
  void Set(GeWindow* w, const char* text) override { m_set(w, text); }
  std::string Get(GeWindow* w) override { return m_get(w); }

private:
  SetFn m_set;
  GetFn m_get;
};

template <class SetFn, class GetFn>
GeProperty* MakeProperty(const char* name, SetFn set, GetFn get) {
  // Deduces the lambda types, so each pair of lambdas gets a class of its own. The new object is
  // meant to be handed straight to Add.
  return new GeLambdaProperty<SetFn, GetFn>(name, set, get);
}

// A flag property: "True"/"true" set the bits.
GeProperty* FlagProperty(const char* name, uint32_t bit) {
  struct Flag final : GeProperty {
    Flag(const char* n, uint32_t b) : GeProperty(n), bit(b) {}
    // Changes the flag bit directly. Properties whose window has a dedicated setter, such as
    // "MouseWheelHandle", go through MakeProperty so that the setter runs.
    void Set(GeWindow* w, const char* t) override { w->SetFlag(bit, TextToBool(t)); }
    std::string Get(GeWindow* w) override { return BoolToText(w->HasFlag(bit)); }
    uint32_t bit;
  };
  return new Flag(name, bit);
}

// "Order" and "FocusMode": integers in their own form.
class GeIntProperty final : public GeProperty {
public:
  // Plain function pointers suffice because the lambdas passed in capture nothing and convert to
  // them.
  GeIntProperty(const char* name, void (*set)(GeWindow*, int32_t), int32_t (*get)(GeWindow*))
      : GeProperty(name), m_set(set), m_get(get) {}
  void Set(GeWindow* w, const char* t) override { m_set(w, ParsePropertyInt(t)); }
  std::string Get(GeWindow* w) override { return IntToText(m_get(w)); }
  void SetValue(GeWindow* w, const GePropertyValue& v) override {
    // Only a value of the integer kind uses the number; any other kind is read from its text, so
    // the text has to be filled in then.
    if (v.kind == GePropertyValue::kInt) {
      m_set(w, v.number);
    } else {
      Set(w, v.text.c_str());
    }
  }
  GePropertyValue GetValue(GeWindow* w) override {
    GePropertyValue v;
    v.kind = GePropertyValue::kInt;
    v.number = m_get(w);
    return v;
  }

private:
  void (*m_set)(GeWindow*, int32_t);
  int32_t (*m_get)(GeWindow*);
};

// "Position", "Size" and "Rect" in their own form.
class GeGeometryProperty final : public GeProperty {
public:
  // One class serves all three names; the kind decides which fields of the rectangle count, and
  // anything but point and size is treated as a whole rectangle.
  GeGeometryProperty(const char* name, GePropertyValue::Kind kind) : GeProperty(name), m_kind(kind) {}
  void Set(GeWindow* w, const char* t) override {
    GePropertyValue v;
    v.kind = m_kind;
    if (m_kind == GePropertyValue::kPoint) {
      const GePoint p = GePointHelper::StringToPoint(t);
      v.rect.x = p.x;
      v.rect.y = p.y;
    } else if (m_kind == GePropertyValue::kSize) {
      const GeSize s = GeSizeHelper::StringToSize(t);
      v.rect.w = s.w;
      v.rect.h = s.h;
    } else {
      v.rect = GeRectHelper::StringToRect(t);
    }
    // Text and native values meet in Apply, so both forms reach the same window setter.
    Apply(w, v.rect);
  }
  std::string Get(GeWindow* w) override {
    if (m_kind == GePropertyValue::kPoint) return GePointHelper::PointToString(w->GetPosition());
    if (m_kind == GePropertyValue::kSize) return GeSizeHelper::SizeToString(w->GetSize());
    return GeRectHelper::RectToString(w->GetRect());
  }
  void SetValue(GeWindow* w, const GePropertyValue& v) override {
    if (v.kind == m_kind) {
      Apply(w, v.rect);
    } else {
      Set(w, v.text.c_str());
    }
  }
  GePropertyValue GetValue(GeWindow* w) override {
    GePropertyValue v;
    v.kind = m_kind;
    // Holds the full rectangle even for "Position" and "Size". Passing it back to the same
    // property is still exact, since Apply picks only the fields of its kind.
    v.rect = w->GetRect();
    return v;
  }

private:
  void Apply(GeWindow* w, const GeRect& r) const {
    if (m_kind == GePropertyValue::kPoint) {
      w->SetPosition(GePoint{r.x, r.y});
    } else if (m_kind == GePropertyValue::kSize) {
      w->SetSize(GeSize{r.w, r.h});
    } else {
      w->SetRect(r);
    }
  }
  GePropertyValue::Kind m_kind;
};

// May return null, so each use below tests it.
GeUIModuleImpl* PropertyModule() { return GeUIModuleImpl::Peek(); }

}  // namespace

// Built on first use and shared by windows without a set of their own. A derived set does not
// refer to this object: its base constructor creates its own copies of the general properties.
GeWindowPropertySet* GeWindowPropertySet::Instance() {
  static GeWindowPropertySet set;
  return &set;
}

GeWindowPropertySet::GeWindowPropertySet() {
  // The property objects live as long as the process, as the set does.
  Add(new GeIntProperty(
      "Order", [](GeWindow* w, int32_t v) { w->SetOrder(v); }, [](GeWindow* w) { return w->GetOrder(); }));
  Add(MakeProperty(
      "Anchor", [](GeWindow* w, const char* t) { w->SetAnchor(ParseAnchorText(t)); },
      [](GeWindow* w) { return AnchorToText(w->GetAnchor()); }));
  Add(new GeIntProperty(
      "FocusMode", [](GeWindow* w, int32_t v) { w->SetFocusMode(v); }, [](GeWindow* w) { return w->GetFocusMode(); }));
  Add(MakeProperty(
      "MsgHandle", [](GeWindow* w, const char* t) { w->SetMsgHandle(TextToBool(t)); },
      [](GeWindow* w) { return BoolToText(w->IsMsgHandle()); }));
  Add(new GeGeometryProperty("Position", GePropertyValue::kPoint));
  Add(new GeGeometryProperty("Size", GePropertyValue::kSize));
  Add(new GeGeometryProperty("Rect", GePropertyValue::kRect));
  Add(MakeProperty(
      "Enable", [](GeWindow* w, const char* t) { w->SetEnable(TextToBool(t)); },
      [](GeWindow* w) { return BoolToText(w->IsEnabled(false)); }));
  Add(MakeProperty(
      "Visible", [](GeWindow* w, const char* t) { w->SetVisible(TextToBool(t)); },
      [](GeWindow* w) { return BoolToText(w->IsVisible(false)); }));
  Add(MakeProperty(
      "Alpha", [](GeWindow* w, const char* t) { w->SetAlpha(ParsePropertyFloat(t)); },
      [](GeWindow* w) { return FloatToText(w->GetAlpha(false)); }));
  Add(MakeProperty(
      "Text", [](GeWindow* w, const char* t) { w->SetText(t); }, [](GeWindow* w) { return w->GetText(); }));
  Add(MakeProperty(
      "Font",
      [](GeWindow* w, const char* t) {
        GeScreenModule* screen = GeScreenModuleImpl::Peek();
        // Empty text or a missing screen module clears the window's font, and the default font
        // then applies.
        w->SetFont(screen && t && *t ? screen->GetFont(t) : nullptr);
      },
      [](GeWindow* w) {
        GeFont* font = w->GetFont();
        // Reports the font in effect, so a window without one names the default. Writing that name
        // back would fix the font on the window.
        if (!font && PropertyModule()) font = PropertyModule()->GetDefaultFont();
        // The name is tested as well because building a std::string from a null pointer is
        // undefined.
        return std::string(font && font->GetName() ? font->GetName() : "");
      }));
  Add(MakeProperty(
      "TooltipText", [](GeWindow* w, const char* t) { w->SetTooltipText(t); },
      [](GeWindow* w) { return w->GetTooltipText(); }));
  Add(MakeProperty(
      "LookNFeel",
      [](GeWindow* w, const char* t) {
        GeUIModuleImpl* m = PropertyModule();
        // Without a module no look can be found, so the window's current one is taken away.
        w->SetLookNFeel(m ? m->FindLookNFeel(t) : nullptr);
      },
      [](GeWindow* w) { return w->GetLookNFeel() ? w->GetLookNFeel()->GetName() : std::string(); }));
  Add(MakeProperty(
      "Style", [](GeWindow* w, const char* t) { w->SetStyle(t); }, [](GeWindow* w) { return w->GetStyleName(); }));
  Add(MakeProperty(
      "NextWnd", [](GeWindow* w, const char* t) { w->SetNextWindowName(t); },
      [](GeWindow* w) { return w->GetNextWindowName(); }));
  Add(MakeProperty(
      "MouseHoverCursor", [](GeWindow* w, const char* t) { w->SetHoverCursor(t); },
      [](GeWindow* w) {
        // An unset hover cursor is reported as the module's current cursor; the click cursor below
        // has no such fallback and reads back as stored.
        if (!w->GetHoverCursor().empty() || !PropertyModule()) return w->GetHoverCursor();
        return PropertyModule()->GetCurrentCursorName();
      }));
  Add(MakeProperty(
      "MouseClickCursor", [](GeWindow* w, const char* t) { w->SetPressedCursor(t); },
      [](GeWindow* w) { return w->GetPressedCursor(); }));
  Add(MakeProperty(
      "DynamicTooltipText", [](GeWindow* w, const char* t) { w->SetDynamicTooltipText(t); },
      [](GeWindow* w) { return w->GetDynamicTooltipText(); }));
  Add(FlagProperty("AlignPixel", GeWindowFlag::AlignPixel));
  Add(MakeProperty(
      "MouseWheelHandle", [](GeWindow* w, const char* t) { w->SetMouseWheelHandle(TextToBool(t)); },
      [](GeWindow* w) { return BoolToText(w->HasFlag(GeWindowFlag::MouseWheelHandle)); }));
  Add(FlagProperty("MsgPassUp", GeWindowFlag::MsgPassUp));
  Add(FlagProperty("AnchorAtTop", GeWindowFlag::AnchorAtTop));
  Add(FlagProperty("AnchorAtBottom", GeWindowFlag::AnchorAtBottom));
  Add(FlagProperty("AnchorAtLeft", GeWindowFlag::AnchorAtLeft));
  Add(FlagProperty("AnchorAtRight", GeWindowFlag::AnchorAtRight));
  // The mask passes through a signed integer, so the top bit is written as a negative number: "-1"
  // sets all 32 bits, and reading them gives "-1" again.
  Add(MakeProperty(
      "ControllerDisablerMask",
      [](GeWindow* w, const char* t) { w->SetControllerDisablerMask(uint32_t(ParsePropertyInt(t))); },
      [](GeWindow* w) { return IntToText(int32_t(w->GetControllerDisablerMask())); }));
  Add(FlagProperty("Modal", GeWindowFlag::Modal));
  Add(FlagProperty("NotClip", GeWindowFlag::NotClip));
  Add(FlagProperty("AniControl", GeWindowFlag::AniControl));
  Add(MakeProperty(
      "ZDepth", [](GeWindow* w, const char* t) { w->SetZDepth(ParsePropertyFloat(t), false); },
      [](GeWindow* w) { return FloatToText(w->GetZDepth()); }));
}
