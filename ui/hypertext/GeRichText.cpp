#include "ui/hypertext/GeRichText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/screen/GeFont.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeSaturate.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeLink.h"
#include "ui/widgets/GeUIScrollBar.h"

const GeWindowClass GeRichText::ms_kClass = {"GeRichText", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeRichText)

GeRichText::GeRichText(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeRichTextPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::MouseWheelHandle;
}

GeRichText::~GeRichText() = default;

GeFont* GeRichText::WindowFont() const {
  if (m_pkFont) return m_pkFont;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  return module ? module->GetDefaultFont() : nullptr;
}

GeUIScrollBar* GeRichText::GetScrollBar() const {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  return module && m_uiScrollBar ? dynamic_cast<GeUIScrollBar*>(module->GetWindow(m_uiScrollBar)) : nullptr;
}

void GeRichText::SetLineSpace(float factor) {
  // A factor that is not a positive number keeps the old one.
  if (std::isfinite(factor) && factor > 0.0f) m_fLineSpace = factor;
}

// ---- initialising

bool GeRichText::Initialise() {
  if (m_bInitialised) return true;
  GeFont* font = WindowFont();
  if (!font) return false;
  m_pkCurrentFont = font;
  m_fLineSpaceFactor = m_fLineSpace;
  m_iLineHeight = SaturateToInt32(std::trunc(double(font->GetLineHeight()) * double(m_fLineSpace) + 0.5));
  m_bAutoScrollbar = GetUserProperty("AutoScrollbar") == "true";
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!m_bAutoScrollbar) {
    const std::string name = GetUserProperty("Scrollbar");
    if (!name.empty() && module) {
      GeWindow* bar = module->FindWindow(name.c_str(), "");
      if (dynamic_cast<GeUIScrollBar*>(bar)) m_uiScrollBar = bar->GetHandle();
    }
  } else if (m_pkParent && module) {
    if (!GetScrollBar()) {
      GeWindow* bar = module->CreateAndRegisterWindow("GeUIScrollBar", "__BuildInScroll__", "");
      if (dynamic_cast<GeUIScrollBar*>(bar)) {
        m_pkParent->AddChild(bar);
        m_uiScrollBar = bar->GetHandle();
      } else if (bar) {
        module->DestroyWindow(bar);
      }
    }
    const float s = ScaleOfUI() * 20.0f;
    if (GeUIScrollBar* bar = GetScrollBar()) bar->SetRect(GeRect{m_fX + m_fWidth - s, m_fY, s, m_fHeight});
    m_fFullWidth = m_fWidth;
    m_fNarrowWidth = m_fWidth - s;
  } else {
    m_bAutoScrollbar = false;
  }
  if (GeUIScrollBar* bar = GetScrollBar()) {
    const GeWindowRef self = GetRef();
    bar->SetMessageTarget(m_uiHandle);
    bar->OnLoaded();
    if (!IsStillRegistered(this, self)) return false;
    SyncScrollBar();
  }
  m_bInitialised = true;
  return true;
}

// ---- window overrides

void GeRichText::SetText(const char* text) {
  const char* t = text ? text : "";
  if (m_kText != t) {
    m_kText = t;
    InvalidateCanvas();
  }
  if (!m_bInitialised) return;
  const GeWindowRef self = GetRef();
  LayoutText();
  if (!IsStillRegistered(this, self)) return;
  FitScrollbarWidth();
}

void GeRichText::OnLoaded() {
  SetFlag(GeWindowFlag::Loaded, true);
  if (Initialise()) LayoutText();
}

void GeRichText::OnSizeChanged(GeSizeArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnSizeChanged(args);
  if (!IsStillRegistered(this, self) || !m_bInitialised) return;
  ApplyScroll();
  SyncScrollBar();
}

void GeRichText::PostScrolled() {
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek())
    module->PostUIMessage(707, m_uiHandle, m_uiMessageTarget, 0, 0, 0, GetFormHandle());
}

void GeRichText::OnMouseWheel(GeMouseArgs& args) {
  if (!m_bInitialised || m_iMaxScroll <= 0) return;
  args.handled = true;
  if (!m_pkCurrentFont) return;
  const double step = double(m_pkCurrentFont->GetLineHeight());
  const double p = args.fWheelChange > 0.0f ? double(m_iScrollPos) - step : double(m_iScrollPos) + step;
  const int32_t next = std::clamp(TruncateToInt32(p), 0, m_iMaxScroll);
  if (next == m_iScrollPos) return;
  SetScrollPos(next);
  SyncScrollBarPosition();
  PostScrolled();
}

bool GeRichText::OnCommand(const GeUIMSG& msg) {
  switch (msg.Msg) {
    case 703:
    case 704:
    case 705:
    case 706: {
      int64_t p = msg.Msg == 703 ? 0 : msg.Msg == 704 ? m_iMaxScroll
                : msg.Msg == 705 ? int64_t(m_iScrollPos) - m_iLineHeight
                                 : int64_t(m_iScrollPos) + m_iLineHeight;
      if (msg.Msg >= 705) p = std::clamp<int64_t>(p, 0, std::max(m_iMaxScroll, 0));
      SetScrollPos(int32_t(p));
      InvalidateCanvas();
      SyncScrollBarPosition();
      return false;
    }
    case 1403: {
      const int32_t p = TruncateToInt32(double(msg.MsgData) / 1000.0 * double(m_iMaxScroll));
      if (p != m_iScrollPos) {
        SetScrollPos(std::clamp(p, 0, std::max(m_iMaxScroll, 0)));
        InvalidateCanvas();
        PostScrolled();
      }
      return true;
    }
    default: return GeWindow::OnCommand(msg);
  }
}

bool GeRichText::IsSelfDrawn() {
  if (!m_bVisible) return true;
  for (const GeWindowRef& ref : std::vector<GeWindowRef>(m_kVisible))
    if (GeWindow* w = Resolve(ref)) w->Render();
  return true;
}

void GeRichText::Render() {
  if (!IsVisible(true) || GetAlpha(false) < 0.001f) return;
  IsSelfDrawn();
}

void GeRichText::Draw() {
  if (!m_bVisible) return;
  for (const GeWindowRef& ref : std::vector<GeWindowRef>(m_kVisible))
    if (GeWindow* w = Resolve(ref)) w->Draw();
}

GeRect GeRichText::GetLinkRect(uint32_t low, uint32_t high) {
  for (GeWindow* c : m_kChildren) {
    auto* link = dynamic_cast<GeLink*>(c);
    if (!link) continue;
    const uint64_t id = link->GetLinkData();
    const uint32_t l = uint32_t(id), h = uint32_t(id >> 32);
    if (h == high && (l == low || l == 0)) return link->GetScreenRect();
  }
  return GeRect{0.0f, 0.0f, 0.0f, 0.0f};
}

// ---- operations

void GeRichText::ModifyText(const char* text) {
  const int32_t kept = m_iScrollPos;
  const GeWindowRef self = GetRef();
  SetText(text);
  if (!IsStillRegistered(this, self)) return;
  SetScrollPos(m_fHeight >= m_fContentHeight ? 0 : kept);
  SyncScrollBarPosition();
}

bool GeRichText::IsScrolledToBottom() const {
  if (m_iMaxScroll > 0) return std::abs(double(m_iMaxScroll) - double(m_iScrollPos)) < 1.5;
  return true;
}

void GeRichText::FitScrollbarWidth() {
  if (!m_bAutoScrollbar) return;
  const float wanted = m_fContentHeight > m_fHeight ? m_fNarrowWidth : m_fFullWidth;
  if (wanted == m_fWidth) return;
  const GeWindowRef self = GetRef();
  SetRect(GeRect{m_fX, m_fY, wanted, m_fHeight});
  if (!IsStillRegistered(this, self)) return;
  LayoutText();
}

void GeRichText::SyncScrollBar() {
  GeUIScrollBar* bar = GetScrollBar();
  if (!bar) return;
  if (m_fHeight > 0.0f) bar->SetScrollRange(float(m_iMaxScroll) / m_fHeight + 1.0f);
  SyncScrollBarPosition();
}

void GeRichText::SyncScrollBarPosition() {
  if (GeUIScrollBar* bar = GetScrollBar())
    bar->SetPosition(m_iMaxScroll > 0 ? float(m_iScrollPos) / float(m_iMaxScroll) : 0.0f);
}

// ---- the tooltip's view

void GeRichText::ClearRichText() {
  m_fMargin = 0.0f;
  // The tooltip sizes itself to its text.
  SetAutoWrap(false);
  SetText("");
}

void GeRichText::SetRichText(const char* text) {
  m_kText = text ? text : "";
  InvalidateCanvas();
}

GeSize GeRichText::LayoutRichText() {
  if (Initialise()) LayoutText();
  if (m_kText.empty()) SetSize(GeSize{2.0f * m_fMargin, 2.0f * m_fMargin});
  return GetSize();
}

// ---- properties

namespace {

bool RichTextBoolOf(const char* t) {
  const std::string s = t ? t : "";
  return s == "True" || s == "true";
}

template <class Derived>
class GeRichTextProperty : public GeProperty {
public:
  explicit GeRichTextProperty(const char* name) : GeProperty(name) {}
  void Set(GeWindow* w, const char* t) override {
    if (auto* r = dynamic_cast<GeRichText*>(w)) Derived::Write(r, t ? t : "");
  }
  std::string Get(GeWindow* w) override {
    auto* r = dynamic_cast<GeRichText*>(w);
    return r ? Derived::Read(r) : std::string();
  }
};

class GeRichTextAutoWrapProperty final : public GeRichTextProperty<GeRichTextAutoWrapProperty> {
public:
  GeRichTextAutoWrapProperty() : GeRichTextProperty("AutoWrap") {}
  static void Write(GeRichText* r, const char* t) { r->SetAutoWrap(RichTextBoolOf(t)); }
  static std::string Read(GeRichText* r) { return r->GetAutoWrap() ? "true" : "false"; }
};

class GeRichTextMarginProperty final : public GeRichTextProperty<GeRichTextMarginProperty> {
public:
  GeRichTextMarginProperty() : GeRichTextProperty("Margin") {}
  static void Write(GeRichText* r, const char* t) {
    int v = 0;
    if (std::sscanf(t, " %d", &v) != 1) v = 0;
    r->SetMargin(float(v));
  }
  static std::string Read(GeRichText* r) { return std::to_string(TruncateToInt32(double(r->GetMargin()))); }
};

class GeRichTextHorzAutoWrapProperty final : public GeRichTextProperty<GeRichTextHorzAutoWrapProperty> {
public:
  GeRichTextHorzAutoWrapProperty() : GeRichTextProperty("HorzAutoWrap") {}
  static void Write(GeRichText* r, const char* t) { r->SetHorzAutoWrap(RichTextBoolOf(t)); }
  static std::string Read(GeRichText* r) { return r->GetHorzAutoWrap() ? "true" : "false"; }
};

class GeRichTextSegmentShowProperty final : public GeRichTextProperty<GeRichTextSegmentShowProperty> {
public:
  GeRichTextSegmentShowProperty() : GeRichTextProperty("SegmentShow") {}
  static void Write(GeRichText* r, const char* t) { r->SetSegmentShow(RichTextBoolOf(t)); }
  static std::string Read(GeRichText* r) { return r->GetSegmentShow() ? "true" : "false"; }
};

class GeRichTextLineSpaceProperty final : public GeRichTextProperty<GeRichTextLineSpaceProperty> {
public:
  GeRichTextLineSpaceProperty() : GeRichTextProperty("LineSpace") {}
  static void Write(GeRichText* r, const char* t) {
    float v = 0.0f;
    if (std::sscanf(t, " %g", &v) == 1) r->SetLineSpace(v);
  }
  static std::string Read(GeRichText* r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", double(r->GetLineSpace()));
    return buf;
  }
};

}  // namespace

GeRichTextPropertySet* GeRichTextPropertySet::Instance() {
  static GeRichTextPropertySet set;
  return &set;
}

GeRichTextPropertySet::GeRichTextPropertySet() {
  Add(new GeRichTextAutoWrapProperty());
  Add(new GeRichTextMarginProperty());
  Add(new GeRichTextHorzAutoWrapProperty());
  Add(new GeRichTextSegmentShowProperty());
  Add(new GeRichTextLineSpaceProperty());
}
