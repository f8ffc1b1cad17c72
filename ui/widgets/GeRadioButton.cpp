#include "ui/widgets/GeRadioButton.h"

#include "engine/screen/GeFont.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GeRadioButton::ms_kClass = {"GeRadioButton", &GeCheckbox::ms_kClass};
const GeWindowClass GeUICheckbox::ms_kClass = {"GeUICheckbox", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeRadioButton)
GE_DEFINE_WINDOW_FACTORY(GeUICheckbox)

namespace {

// Caption style indices.
enum : uint32_t { kTextNormal = 0, kTextHover = 1, kTextChecked = 2, kTextDisabled = 3 };

GeRadioButton* AsRadio(GeWindow* w) {
  return GeWindowIsOfType(&GeRadioButton::ms_kClass, w) ? static_cast<GeRadioButton*>(w) : nullptr;
}

}  // namespace

// ---- radio button

GeRadioButton::GeRadioButton(const char* name) : GeCheckbox(name) {
  m_pkPropertySet = GeRadioButtonPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::AlignPixel | GeWindowFlag::RootUpdated;
}

GeStaticText* GeRadioButton::GetTextChild() const {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* w = m_uiTextChild && module ? module->GetWindow(m_uiTextChild) : nullptr;
  if (!GeWindowIsOfType(&GeStaticText::ms_kClass, w) || w->GetParent() != this) return nullptr;
  return static_cast<GeStaticText*>(w);
}

void GeRadioButton::SetTextStyleIndex(uint32_t index) {
  if (GeStaticText* text = GetTextChild()) text->SetStyleIndex(index);
}

GeRadioButton* GeRadioButton::FindCheckedInGroup() {
  if (!m_pkParent) return nullptr;
  for (GeWindow* c : m_pkParent->Children()) {
    GeRadioButton* r = AsRadio(c);
    if (r && r->m_uiGroupId == m_uiGroupId && r->m_bChecked) return r;
  }
  return nullptr;
}

void GeRadioButton::SetChecked(bool checked) {
  if (checked) {
    GeRadioButton* other = FindCheckedInGroup();
    if (other && other != this) other->SetChecked(false);
  }
  if (IsEnabled(false)) SetTextStyleIndex(checked ? kTextChecked : kTextNormal);
  GeCheckbox::SetChecked(checked);
}

void GeRadioButton::SetGroupId(uint32_t group) {
  if (group == m_uiGroupId) return;
  m_uiGroupId = group;
  if (!m_bChecked) return;
  GeRadioButton* other = FindCheckedInGroup();
  if (other && other != this) other->SetChecked(false);
}

void GeRadioButton::LayoutText() {
  if (GeStaticText* text = GetTextChild())
    text->SetRect(GeRect{m_kTextOffset.x * m_fWidth, m_kTextOffset.y * m_fHeight, m_fWidth, m_fHeight});
}

void GeRadioButton::SetTextOffset(const GePoint& offset) {
  m_kTextOffset = offset;
  LayoutText();
}

void GeRadioButton::SetFlashInterval(float seconds) {
  m_fFlashInterval = seconds;
  if (seconds > 0.0f) {
    m_bFlashing = true;
    m_kFlashLook = "Normal";
    m_fFlashElapsed = 0.0f;
  } else {
    m_bFlashing = false;
    m_kFlashLook.clear();
  }
}

void GeRadioButton::SetEnable(bool enable) {
  GeWindow::SetEnable(enable);
  SetTextStyleIndex(enable ? kTextNormal : kTextDisabled);
}

void GeRadioButton::SetText(const char* text) {
  GeWindow::SetText(text);
  if (GeStaticText* child = GetTextChild()) {
    child->SetText(m_kText.c_str());
  } else {
    OnLoaded();
  }
}

void GeRadioButton::SetStyle(const char* name) {
  GeWindow::SetStyle(name);
  if (GeStaticText* child = GetTextChild()) {
    child->SetStyle(m_kStyleName.c_str());
  } else {
    OnLoaded();
  }
}

void GeRadioButton::OnSizeChanged(GeSizeArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnSizeChanged(args);
  if (IsStillRegistered(this, self)) LayoutText();
}

void GeRadioButton::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseDown(args);
  if (!IsStillRegistered(this, self)) return;
  if (args.eButton == 1) {
    m_bPushed = true;
    InvalidateCanvas();
  }
  if (IsEnabled(false)) SetTextStyleIndex(kTextChecked);
  m_bToggleState = false;
  if (m_bFlashing) {
    m_bFlashing = false;
    m_fFlashInterval = 0.0f;
    m_kFlashLook.clear();
  }
}

void GeRadioButton::Select(uint32_t wParam, uint32_t lParam) {
  const GeWindowRef self = GetRef();
  PostUIMessage(30001, 0, 2, 0, 0);
  PostUIMessage(401, 0, 0, wParam, lParam);
  if (!IsStillRegistered(this, self)) return;
  SetChecked(true);
  if (IsEnabled(false)) SetTextStyleIndex(kTextChecked);
}

void GeRadioButton::OnMouseUp(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseUp(args);
  if (!IsStillRegistered(this, self) || args.eButton != 1) return;
  m_bPushed = false;
  InvalidateCanvas();
  if (!m_kScreenRect.GetPointInRect(args.kMousePosition)) {
    OnMouseLeave(args);
    return;
  }
  Select(args.bControlKeyDown ? 1 : 0, args.bShiftKeyDown ? 1 : 0);
}

void GeRadioButton::OnMouseEnter(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseEnter(args);
  if (!IsStillRegistered(this, self)) return;
  if (m_bEnableHover) m_bHover = true;
  m_bPushed = false;
  InvalidateCanvas();
  if (IsEnabled(false) && m_bEnableHover) SetTextStyleIndex(m_bChecked ? kTextChecked : kTextHover);
}

void GeRadioButton::OnMouseLeave(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseLeave(args);
  if (!IsStillRegistered(this, self)) return;
  m_bHover = false;
  m_bPushed = false;
  InvalidateCanvas();
  if (IsEnabled(false)) SetTextStyleIndex(m_bChecked ? kTextChecked : kTextNormal);
}

bool GeRadioButton::OnCommand(const GeUIMSG& msg) {
  if (msg.Msg == 402) {
    const GeWindowRef self = GetRef();
    Select(0, 0);
    if (!IsStillRegistered(this, self)) return true;
  }
  return GeWindow::OnCommand(msg);
}

void GeRadioButton::Update(float seconds) {
  if (!m_bFlashing || !IsEnabled(false)) return;
  m_fFlashElapsed += seconds;
  if (m_fFlashElapsed < m_fFlashInterval) return;
  m_fFlashElapsed = 0.0f;
  m_kFlashLook = m_kFlashLook == "Normal" ? "Hover" : "Normal";
  SetTextStyleIndex(m_kFlashLook == "Hover" ? kTextHover : kTextNormal);
  InvalidateCanvas();
}

std::string GeRadioButton::GetLookState() {
  if (m_bToggleState) return "ToggleState";
  if (m_bFlashing || !m_kFlashLook.empty()) return m_kFlashLook;
  return GeCheckbox::GetLookState();
}

void GeRadioButton::OnLoaded() {
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  if (m_kText.empty() || GetTextChild() || !IsEnabled(false)) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* made = module ? module->CreateWindow("GeStaticText", "__Text__") : nullptr;
  if (!made) return;
  module->RegisterWindow(made, "");
  if (!GeWindowIsOfType(&GeStaticText::ms_kClass, made)) {
    // Another widget registered under the caption's type name: not a caption.
    module->DestroyWindow(made);
    return;
  }
  auto* text = static_cast<GeStaticText*>(made);
  m_uiTextChild = text->GetHandle();
  text->SetText(m_kText.c_str());
  text->SetEnable(false);
  text->SetMsgHandle(false);
  text->SetFocusMode(1);
  text->SetVertFormat(1);
  text->SetHorzFormat(1);
  text->SetStyle(m_kStyleName.c_str());
  AddChild(text);
  LayoutText();
  text->RecalcLayout();
  text->SetStyleIndex(m_bChecked ? kTextChecked : kTextNormal);
}

// ---- self-drawn check box

GeUICheckbox::GeUICheckbox(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeUICheckboxPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::AlignPixel;
}

void GeUICheckbox::OnLoaded() {
  for (int i = 0; i < 8; ++i) m_apkImages[i] = GeUIResImage(34 + i);
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  const float scale = module ? module->GetScreenScale() : 1.0f;
  const GeSize box = m_apkImages[0] ? m_apkImages[0]->GetSize() : GeSize{};
  m_fBoxWidth = box.w * scale;
  if (!m_bHasStyle) {
    if (GeStyle* style = GeStyleManager::GetInstance().FindStyle("GeUICheckbox")) ApplyStyle(style);
  }
  GeFont* font = m_bHasStyle ? m_pkStyleFont : nullptr;
  const float label = font ? font->GetTextWidth(m_kText.c_str(), -100) : 0.0f;
  SetSize(GeSize{m_fBoxWidth + label, box.h * scale});
}

void GeUICheckbox::ApplyStyle(GeStyle* style) {
  if (!style || style->GetEntryCount() <= 7) return;
  m_pkStyleFont = style->GetFont();
  m_kStyleEntries.clear();
  for (size_t i = 0; i < style->GetEntryCount(); ++i) m_kStyleEntries.emplace_back(*style->GetEntry(i));
  m_bHasStyle = true;
}

void GeUICheckbox::OnMouseEnter(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseEnter(args);
  if (IsStillRegistered(this, self)) m_bHover = true;
}

void GeUICheckbox::OnMouseLeave(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseLeave(args);
  if (IsStillRegistered(this, self)) m_bHover = false;
}

void GeUICheckbox::OnMouseUp(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  if (m_kScreenRect.GetPointInRect(args.kMousePosition) && HasFlag(GeWindowFlag::Pressed)) {
    m_bChecked = !m_bChecked;
    PostUIMessage(1801, 0, m_bChecked ? 1 : 0, uint32_t(m_iTagValue), uint32_t(m_iTagValue));
  }
  if (IsStillRegistered(this, self)) GeWindow::OnMouseUp(args);
}

int32_t GeUICheckbox::GetVisualState() {
  if (!IsEnabled(true)) return 3;
  if (HasFlag(GeWindowFlag::Pressed)) return 2;
  return m_bHover ? 1 : 0;
}

void GeUICheckbox::Draw() {
  if (!m_bVisible || !m_bHasStyle) return;
  const int32_t state = GetVisualState();
  const GeRect& s = m_kScreenRect;
  if (GeImage* image = m_apkImages[state + (m_bChecked ? 4 : 0)].Get()) {
    image->Draw(GeRect{s.x, s.y, m_fBoxWidth, s.h}, m_kClippedScreenRect, GeColor{1.0f, 1.0f, 1.0f, 1.0f},
                GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, 0.0f, GeSize{}, nullptr);
  }
  if (GeFont* font = m_bHasStyle ? m_pkStyleFont : nullptr) {
    const size_t entry = state == 3 ? 3 : size_t(state) + 4;
    GeDrawStyledText(font, m_kText.c_str(), GeRect{s.x + m_fBoxWidth, s.y, s.w - m_fBoxWidth, s.h},
                     m_kClippedScreenRect, m_kStyleEntries[entry], 1.0f, nullptr, 0.0f);
  }
}

// ---- properties

GeRadioButtonPropertySet* GeRadioButtonPropertySet::Instance() {
  static GeRadioButtonPropertySet set;
  return &set;
}

GeRadioButtonPropertySet::GeRadioButtonPropertySet() {
  using W = GeRadioButton;
  Add(GeMakeWidgetProperty<W>(
      "GroupID", [](W* w, const char* t) { w->SetGroupId(GeParseUInt(t)); },
      [](W* w) { return GeFormatUInt(w->GetGroupId()); }));
  Add(GeMakeWidgetProperty<W>(
      "TextOffset", [](W* w, const char* t) { w->SetTextOffset(GePointHelper::StringToPoint(t)); },
      [](W* w) { return GePointHelper::PointToString(w->GetTextOffset()); }));
  Add(GeMakeWidgetProperty<W>(
      "FlashInterval", [](W* w, const char* t) { w->SetFlashInterval(GeParseFiniteFloat(t)); },
      [](W* w) { return GeFormatFloat(w->GetFlashInterval()); }));
  Add(GeMakeWidgetProperty<W>(
      "ToggleState", [](W* w, const char* t) { w->SetToggleState(TextToBool(t)); },
      [](W* w) { return BoolToText(w->GetToggleState()); }));
}

GeUICheckboxPropertySet* GeUICheckboxPropertySet::Instance() {
  static GeUICheckboxPropertySet set;
  return &set;
}

GeUICheckboxPropertySet::GeUICheckboxPropertySet() {
  Add(GeMakeWidgetProperty<GeUICheckbox>(
      "Checked", [](GeUICheckbox* w, const char* t) { w->SetChecked(TextToBool(t)); },
      [](GeUICheckbox* w) { return BoolToText(w->IsChecked()); }));
}
