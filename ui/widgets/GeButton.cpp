/*
 * Turns a left-button release into a click or a toggle. Handlers called along the way may destroy
 * the window, so both mouse methods take a reference first and check registration before touching
 * members again. The button reports its click before the base handling, while the check button
 * toggles after it.
 */
#include "ui/widgets/GeButton.h"

#include "engine/util/GeValueText.h"
#include "ui/widgets/GeWidgetSupport.h"

const GeWindowClass GeButton::ms_kClass = {"GeButton", &GeButtonBase::ms_kClass};
const GeWindowClass GeCheckbox::ms_kClass = {"GeCheckbox", &GeButtonBase::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeButton)
GE_DEFINE_WINDOW_FACTORY(GeCheckbox)

// ---- button

GeButton::GeButton(const char* name) : GeButtonBase(name) { m_pkPropertySet = GeButtonPropertySet::Instance(); }

void GeButton::OnMouseUp(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  // The release must follow a press on this button, not end a form drag, and fall within the part
  // left visible by clipping.
  if (args.eButton == 1 && m_bPushed && !HasFlag(GeWindowFlag::FormDragging) &&
      m_kClippedScreenRect.GetPointInRect(args.kMousePosition)) {
    GeWindowArgs click;
    click.window = this;
    OnClick(click);
    if (!IsStillRegistered(this, self)) return;
  }
  GeWindow::OnMouseUp(args);
  if (!IsStillRegistered(this, self) || args.eButton != 1) return;
  m_bPushed = false;
  InvalidateCanvas();
}

void GeButton::OnClick(GeWindowArgs&) {
  // An id of 0 means no redirect. An id of 7 sends 403 with 7 as the third argument in place of
  // 401.
  if (m_iRedirectorId == 0) {
    PostUIMessage(401, 0, 0, 0, 0);
  } else {
    PostUIMessage(403, 0, uint32_t(m_iRedirectorId), 0, 0);
  }
  PostUIMessage(30001, 0, 1, 0, 0);
}

// ---- check button

GeCheckbox::GeCheckbox(const char* name) : GeButtonBase(name) { m_pkPropertySet = GeCheckboxPropertySet::Instance(); }

void GeCheckbox::OnMouseUp(GeMouseArgs& args) {
  if (!m_kScreenRect.GetPointInRect(args.kMousePosition)) return;
  const GeWindowRef self = GetRef();
  // Sampled before the base handler and the reset below, since the toggle depends on the state at
  // release.
  const bool wasPushed = m_bPushed;
  GeWindow::OnMouseUp(args);
  if (!IsStillRegistered(this, self) || args.eButton != 1) return;
  m_bPushed = false;
  InvalidateCanvas();
  // Comes last because OnCheckChanged can be overridden, and nothing here touches the window after
  // it returns.
  if (wasPushed) SetChecked(!m_bChecked);
}

std::string GeCheckbox::GetLookState() {
  const std::string state = GeButtonBase::GetLookState();
  return m_bChecked ? "Checked" + state : state;
}

void GeCheckbox::SetChecked(bool checked) {
  if (checked == m_bChecked) return;
  // Stored before the notification, so a handler reads the new value, and setting that same value
  // again from inside it returns at once instead of recursing.
  m_bChecked = checked;
  InvalidateCanvas();
  GeWindowArgs args;
  args.window = this;
  OnCheckChanged(args);
}

// ---- properties

GeButtonPropertySet* GeButtonPropertySet::Instance() {
  static GeButtonPropertySet set;
  return &set;
}

GeButtonPropertySet::GeButtonPropertySet() {
  Add(GeMakeWidgetProperty<GeButton>(
      "RedirectorId", [](GeButton* w, const char* t) { w->SetRedirectorId(ParsePropertyInt(t)); },
      [](GeButton* w) { return IntToText(w->GetRedirectorId()); }));
}

GeCheckboxPropertySet* GeCheckboxPropertySet::Instance() {
  static GeCheckboxPropertySet set;
  return &set;
}

GeCheckboxPropertySet::GeCheckboxPropertySet() {
  Add(GeMakeWidgetProperty<GeCheckbox>(
      "Checked", [](GeCheckbox* w, const char* t) { w->SetChecked(TextToBool(t)); },
      [](GeCheckbox* w) { return BoolToText(w->IsChecked()); }));
}
