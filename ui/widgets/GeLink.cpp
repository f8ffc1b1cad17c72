#include "ui/widgets/GeLink.h"

#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeFont.h"
#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GeLink::ms_kClass = {"GeLink", &GeStaticText::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeLink)

GeLink::GeLink(const char* name) : GeStaticText(name) { m_pkPropertySet = GeLinkPropertySet::Instance(); }

void GeLink::SetStateColor(int32_t state, const GeColor& colour) {
  m_akColors[state & 3] = colour;
  InvalidateCanvas();
}

void GeLink::SyncListeners() {
  if (m_kListeners.empty() && m_uiMessageTarget != 0) m_kListeners.push_back(m_uiMessageTarget);
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
  const GeWindowRef self = GetRef();
  // A receiver may run scripts that change this link: walk a copy, stop once it is gone.
  const std::vector<uint32_t> listeners = m_kListeners;
  const uint32_t state = uint32_t(m_iState), form = GetFormHandle();
  for (uint32_t listener : listeners) {
    module->SendUIMessage(602, self.handle, listener ? listener : m_uiMessageTarget, state, 0, 0, form);
    if (!IsStillRegistered(this, self)) return;
  }
}

void GeLink::SetMouseState(int32_t state) {
  m_iState = state;
  InvalidateCanvas();
}

void GeLink::OnMouseEnter(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  SetMouseState(kHover);
  args.handled = true;
  SyncListeners();
  if (!IsStillRegistered(this, self)) return;
  GeWindow::OnMouseEnter(args);
}

void GeLink::OnMouseLeave(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  SetMouseState(kNormal);
  args.handled = true;
  SyncListeners();
  if (!IsStillRegistered(this, self)) return;
  GeWindow::OnMouseLeave(args);
}

void GeLink::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseDown(args);
  if (!IsStillRegistered(this, self)) return;
  SetMouseState(kPushed);
  SyncListeners();
}

void GeLink::OnMouseUp(GeMouseArgs& args) {
  SetMouseState(kHover);
  args.handled = true;
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) {
    module->PostUIMessage(601, m_uiHandle, m_uiMessageTarget, 0, uint32_t(m_ulLinkData >> 32), uint32_t(m_ulLinkData),
                          GetFormHandle());
  }
  SyncListeners();
}

bool GeLink::OnCommand(const GeUIMSG& msg) {
  if (msg.Msg != 602) return GeWindow::OnCommand(msg);
  if (msg.MsgData < uint32_t(kStateCount)) {
    m_iState = int32_t(msg.MsgData);
    InvalidateCanvas();
  }
  return true;
}

void GeLink::ApplyStyle(GeStyle* style) {
  if (!style || style->GetEntryCount() < size_t(kStateCount)) return;
  if (style->GetFont()) SetFont(style->GetFont());
  for (int i = 0; i < kStateCount; ++i) m_akStyle[i] = *style->GetEntry(size_t(i));
  m_bStyle = true;
}

std::string GeLink::GetLookState() {
  if (!IsEnabled(true)) return "Disable";
  static const char* const kNames[kStateCount] = {"Normal", "Hover", "Push", ""};
  return kNames[m_iState & 3];
}

void GeLink::Draw() {
  if (!m_bVisible) return;
  GeFont* font = GeWidgetFont(this);
  if (!font) return;
  const int32_t state = m_iState & 3;
  if (m_bStyle) {
    GeDrawStyledText(font, m_kText.c_str(), m_kScreenRect, m_kClippedScreenRect, m_akStyle[state], 1.0f, nullptr,
                     0.0f);
    return;
  }
  const float z = 0.0f;
  font->DrawText(m_kText.c_str(), m_kScreenRect, m_kClippedScreenRect, &m_akColors[state], int32_t(GetHorzFormat()),
                 int32_t(GetVertFormat()), GetEffect(), &GetEffectColor(), &z, -100, TextFlags(), 1.0f, nullptr);
}

bool GeLink::IsSelfDrawn() {
  if (!IsVisible(true)) return true;
  GeCanvas* canvas = GetCanvas();
  GeFont* font = GeWidgetFont(this);
  if (!canvas || !font) return true;
  const float alpha = GetAlpha(true);
  const int32_t state = m_iState & 3;
  if (m_bStyle) {
    GeDrawStyledCanvasText(canvas, font, m_kText.c_str(), m_kCanvasRect, m_kClippedCanvasRect, m_akStyle[state],
                           alpha);
    return true;
  }
  canvas->DrawText(font, m_kText.c_str(), m_kCanvasRect, m_kClippedCanvasRect, m_akColors[state], m_akColors[state],
                   int32_t(GetHorzFormat()), int32_t(GetVertFormat()), GetEffect(), GetEffectColor(), -100,
                   TextFlags(), alpha);
  return true;
}

// ---- properties

// A state colour as eight hexadecimal digits, alpha first.
template <int32_t kState>
class GeLinkColorProperty : public GeProperty {
public:
  explicit GeLinkColorProperty(const char* name) : GeProperty(name) {}
  void Set(GeWindow* w, const char* t) override {
    if (auto* link = dynamic_cast<GeLink*>(w)) link->SetStateColor(kState, GeColorHelper::StringToColor(t));
  }
  std::string Get(GeWindow* w) override {
    auto* link = dynamic_cast<GeLink*>(w);
    return link ? GeColorHelper::ColorToString(link->GetStateColor(kState)) : std::string();
  }
};

class GeLinkHoverTextColorProperty final : public GeLinkColorProperty<GeLink::kHover> {
public:
  GeLinkHoverTextColorProperty() : GeLinkColorProperty("HoverTextColor") {}
};
class GeLinkNormalTextColorProperty final : public GeLinkColorProperty<GeLink::kNormal> {
public:
  GeLinkNormalTextColorProperty() : GeLinkColorProperty("NormalTextColor") {}
};
class GeLinkPushedTextColorProperty final : public GeLinkColorProperty<GeLink::kPushed> {
public:
  GeLinkPushedTextColorProperty() : GeLinkColorProperty("PushedTextColor") {}
};
class GeLinkDisableTextColorProperty final : public GeLinkColorProperty<GeLink::kDisabled> {
public:
  GeLinkDisableTextColorProperty() : GeLinkColorProperty("DisableTextColor") {}
};

GeLinkPropertySet* GeLinkPropertySet::Instance() {
  static GeLinkPropertySet set;
  return &set;
}

GeLinkPropertySet::GeLinkPropertySet() {
  Add(new GeLinkHoverTextColorProperty());
  Add(new GeLinkNormalTextColorProperty());
  Add(new GeLinkPushedTextColorProperty());
  Add(new GeLinkDisableTextColorProperty());
}
