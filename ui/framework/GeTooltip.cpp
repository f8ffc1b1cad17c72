#include "ui/framework/GeTooltip.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeFont.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeSaturate.h"
#include "ui/framework/GeRichTextView.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindowFactoryRegistry.h"

const GeWindowClass GeTooltip::ms_kClass = {"GeTooltip", &GeForm::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeTooltip)


namespace {

// Leading blanks, an optional sign and the decimal digits that follow, as atoll reads them
// (no digits: 0), saturated at the type's range.
template <class T>
T ParseSaturated(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  constexpr T hi = std::numeric_limits<T>::max();
  constexpr T lo = std::numeric_limits<T>::min();
  T v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int d = text[i] - '0';
    if (!negative) {
      v = v > (hi - d) / 10 ? hi : T(v * 10 + d);
    } else {
      v = v < (lo + d) / 10 ? lo : T(v * 10 - d);
    }
  }
  return v;
}

}  // namespace

// ---- tooltip

GeTooltip::GeTooltip(const char* name) : GeForm(name) {
  SetSpace(0);
  SetFlag(GeWindowFlag::Enable | GeWindowFlag::MsgHandle, false);
  SetFlag(GeWindowFlag::ModuleUpdated, true);
  SetOrder(0x7FFFFFFF);
  m_bVisible = false;  // state 0 is hidden: nothing drawn or hit before the first tip
  m_fWidth = 10.0f;
  m_fHeight = 10.0f;
  MakeRichText();
}

// The rich text's factory may come after the module made its tooltip (the game registers the
// hypertext widgets once the module runs): then the child is made on the first text.
GeRichTextView* GeTooltip::MakeRichText() {
  if (auto* view = dynamic_cast<GeRichTextView*>(GetRichTextWindow())) return view;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module || !module->GetFactoryRegistry() || !module->GetFactoryRegistry()->FindFactory("GeRichText")) return nullptr;
  GeWindow* child = module->CreateAndRegisterWindow("GeRichText", "__tip_window__", "");
  if (child && !dynamic_cast<GeRichTextView*>(child)) {
    module->DestroyWindow(child);
    child = nullptr;
  }
  if (!child) return nullptr;
  child->SetVisible(true);
  child->SetEnable(true);
  child->SetMsgHandle(false);
  AddChild(child);
  child->RecalcLayout();
  m_uiRichText = child->GetHandle();
  return dynamic_cast<GeRichTextView*>(child);
}

GeWindow* GeTooltip::GetRichTextWindow() const {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* w = module && m_uiRichText ? module->GetWindow(m_uiRichText) : nullptr;
  return w && w->GetParent() == this ? w : nullptr;
}

bool GeTooltip::ParseTipHeader(const std::string& text, int8_t& kind, int64_t& id, int32_t& index, size_t& offset) {
  kind = text.empty() ? 0 : int8_t(text[0]);
  id = 0;
  index = -1;
  offset = 0;
  if (kind < 1 || kind > 3) return true;
  const size_t bar = text.find('|');
  if (bar == std::string::npos) return false;
  const std::string header = text.substr(0, std::min(bar, kHeaderLimit));
  std::vector<std::string> pieces;
  for (size_t start = 0;;) {
    const size_t comma = header.find(',', start);
    pieces.push_back(header.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (pieces.size() < 3) return false;  // the id or the index is missing
  id = ParseSaturated<int64_t>(pieces[1]);
  index = ParseSaturated<int32_t>(pieces[2]);
  offset = bar + 1;
  return true;
}

void GeTooltip::SetText(const char* text) {
  const std::string whole = text ? text : "";
  std::string visible;
  int32_t margin = 0;
  if (!whole.empty()) {
    int8_t kind = 0;
    int64_t id = 0;
    int32_t index = -1;
    size_t offset = 0;
    if (!ParseTipHeader(whole, kind, id, index, offset)) return;  // a malformed item header
    m_cTipKind = kind;
    m_iTipId = id;
    m_iTipIndex = index;
    m_kText = whole;
    double m = 0.0;
    GeLuaCall("GetCurrentTipsMargin").Invoke(&GeLuaReadNumber, &m, m_kText);
    margin = SaturateToInt32(m);
    if (kind >= 1 && kind <= 3) {
      visible = whole.substr(offset);
    } else {
      std::string prefix;
      GeLuaCall("GetCurrentTipsPrefix").Invoke(&GeLuaReadText, &prefix, margin);
      visible = prefix + whole;
    }
  } else {
    m_kText.clear();
    if (m_eState == kWaiting) {
      HideNow();
    } else if (m_eState != kHidden) {
      m_fHideDelay = 0.0f;
      m_eState = kHiding;
    }
    Update(0.0f);
  }
  InvalidateCanvas();
  GeRichTextView* view = MakeRichText();
  if (!view) return;
  view->ClearRichText();
  view->SetRichTextMargin(margin);
  view->SetRichText(visible.c_str());
  SetSize(view->LayoutRichText());
}

void GeTooltip::TellCallback() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (module && module->GetTooltipCallback()) module->GetTooltipCallback()(this, m_cTipKind);
}

void GeTooltip::ShowTip(const std::string& text, uint32_t owner) {
  if (text != m_kStoredText) HideNow();
  m_kStoredText = text;
  m_fShowDelay = kShowDelay;
  m_eState = kWaiting;
  m_fHideDelay = 0.0f;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  m_uiOwner = module && module->GetWindow(owner) ? owner : 0;
  Update(0.0f);
}

void GeTooltip::Update(float seconds) {
  const float step = seconds > kMinStep ? seconds : kMinStep;  // NaN too takes the least step
  if (m_eState == kWaiting) {
    m_fShowDelay -= step;
    if (m_fShowDelay <= 0.0f) {
      m_fShowDelay = kShowDelay;
      Show();
    }
  } else if (m_eState == kHiding) {
    m_fHideDelay -= step;
    if (m_fHideDelay <= 0.0f) HideNow();
  }
}

void GeTooltip::Show() {
  const GeWindowRef self = GetRef();
  SetText(m_kStoredText.c_str());
  if (!IsStillRegistered(this, self)) return;
  Place();
  SetVisible(true);
  if (!IsStillRegistered(this, self)) return;
  m_eState = kShown;
  if (m_cTipKind > 0) TellCallback();
}

void GeTooltip::HideNow() {
  const GeWindowRef self = GetRef();
  if (m_bVisible) {
    SetVisible(false);
    if (!IsStillRegistered(this, self)) return;
    if (m_cTipKind > 0 && m_iTipId != 0) {
      m_iTipId = 0;
      TellCallback();
      if (!IsStillRegistered(this, self)) return;
      m_cTipKind = 0;
    }
  }
  m_fShowDelay = kShowDelay;
  m_eState = kHidden;
  m_fHideDelay = 0.0f;
  m_kStoredText.clear();
  m_uiOwner = 0;
}

void GeTooltip::StartHide(float delay) {
  if (m_eState == kHidden) return;
  if (m_eState == kWaiting) {
    HideNow();
  } else {
    m_fHideDelay = delay;
    m_eState = kHiding;
  }
  Update(0.0f);
}

void GeTooltip::Place() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeScreenModule* screen = GeScreenModuleImpl::Peek();
  if (!screen) return;
  GeUICursor* cursor = module ? module->GetCursorState() : nullptr;
  GePoint p = cursor ? cursor->GetTipAnchor() : GePoint{};
  const GeRect s = screen->GetScreenRect();
  if (p.y + m_fHeight > s.h) {
    p.y -= m_fHeight;
    p.x -= 20.0f;
  }
  if (p.x + m_fWidth > s.w) p.x = s.w - m_fWidth;
  if (p.y < 0.0f) p.y = 0.0f;
  if (p.x < 0.0f) p.x = 0.0f;
  SetPosition(p);
}

void GeTooltip::OnMouseEnter(GeMouseArgs& args) {
  if (m_eState == kHiding) {
    m_eState = kKept;
    m_fHideDelay = 0.0f;
  }
  GeWindow::OnMouseEnter(args);
}

void GeTooltip::OnMouseLeave(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  if (m_eState == kKept) {
    HideNow();
    if (!IsStillRegistered(this, self)) return;
  }
  GeWindow::OnMouseLeave(args);
}

bool GeTooltip::IsSelfDrawn() {
  Draw();
  return true;
}

uint32_t GeTooltip::GetFormHandle() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* owner = module && m_uiOwner ? module->GetWindow(m_uiOwner) : nullptr;
  return owner ? owner->GetFormHandle() : 0;
}
