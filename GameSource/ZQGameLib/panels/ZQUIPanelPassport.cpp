/*
 * Runs the password dialogs and the on-screen keyboard that types into them. The panel offers each
 * message to the keyboard first and then to the forms in array order, stopping at the first that
 * returns 1. The setting, operating and modifying forms share one frame and differ by the page
 * shown in it, with s_current naming the one that is up; the validating form has a frame of its
 * own. Confirming passes the typed text to the passport manager, and a refused request leaves the
 * form open. OnInit must have linked the windows before a form can be shown, and a control that
 * was not found is a null link, which the code tests before use.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelPassport.h"

#include <string>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindowArgs.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeRadioButton.h"

namespace {

constexpr uint32_t kPassportMsgClick = 401;
constexpr uint32_t kPassportMsgActivate = 302;
constexpr uint32_t kPassportMsgEnter = 1902;

// Null without a UI module, so callers test the result before comparing it with a control; that
// test also keeps a missing control's null link from matching.
GeWindow* PassportSource(const GeUIMSG& msg) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->GetWindow(msg.SrcWindowId) : nullptr;
}

std::string PassportTextOf(GeWindow* window) { return window ? window->GetText() : std::string(); }

// A window's screen position: its place in its parent plus the parent's (the root counts as 0, 0).
GePoint PassportScreenPosition(GeWindow* window) {
  GePoint at{0.0f, 0.0f};
  // The loop ends at the window that has no parent, so the root's own offset is not added. A box
  // at (10, 20) in a form at (100, 50) under the root gives (110, 70); a null window gives (0, 0).
  for (GeWindow* w = window; w && w->GetParent(); w = w->GetParent()) {
    const GePoint p = w->GetPosition();
    at.x += p.x, at.y += p.y;
  }
  return at;
}

bool PassportChecked(GeWindow* window) {
  // The control may be either widget type, so both casts are tried; null or another type counts as
  // unchecked.
  if (auto* box = dynamic_cast<GeCheckbox*>(window)) return box->IsChecked();
  if (auto* radio = dynamic_cast<GeRadioButton*>(window)) return radio->IsChecked();
  return false;
}

void ClearPassportInput(GeWindow* input) {
  if (input) input->SetText("");
}

}  // namespace

// ---- the form base

GeWindow* ZQUIPassportForm::FindControl(const char* name) {
  // A missing window is reported by name and returned as null, so loading goes on with the
  // remaining controls.
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* window = ui ? ui->FindWindow(name, "") : nullptr;
  if (!window) AxShowLayoutWindowMissing(name);
  return window;
}

// Drops the keyboard pointer too, so SetKeyboard has to be called again after each Reset.
void ZQUIPassportForm::Reset() {
  m_mainWindow = m_closeButton = m_cancelButton = m_okButton = GeWindowLink();
  m_keyboard = nullptr;
}

void ZQUIPassportForm::Show() {
  GeWindow* frame = m_mainWindow;
  if (!frame) return;
  frame->SetVisible(true);
  // Over the forms opened before it (the answer may come while another form was raised).
  frame->BringToFront();
}

void ZQUIPassportForm::Hide() {
  GeWindow* frame = m_mainWindow;
  // A form that is not up stops here, so hiding it neither closes the keyboard another form may be
  // using nor takes the focus away. The keyboard pointer may still be null below, since
  // LoadControls hides the form before the panel hands the keyboard over.
  if (!frame || !frame->IsVisible(true)) return;
  if (m_keyboard) m_keyboard->Hide();
  frame->SetVisible(false);
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetFocusWindow(0);
}

bool ZQUIPassportForm::IsShown() {
  GeWindow* frame = m_mainWindow;
  return frame && frame->IsVisible(true);
}

// Returns 1 when the message was consumed and 0 otherwise; derived forms go on to their input
// boxes only after a 0.
int32_t ZQUIPassportForm::OnMessage(const GeUIMSG& msg) {
  if (!IsShown()) return 0;
  if (msg.Msg == kPassportMsgClick) {
    GeWindow* source = PassportSource(msg);
    if (!source) return 0;
    if (source == m_closeButton.Get() || source == m_cancelButton.Get()) {
      OnCancel();
      return 1;
    }
    if (source == m_okButton.Get()) {
      OnConfirm();
      return 1;
    }
    return 0;
  }
  // The source window is not looked at: this message confirms whichever form is shown, wherever it
  // came from.
  if (msg.Msg == kPassportMsgEnter) {
    OnConfirm();
    return 1;
  }
  return 0;
}

// The two arrays run in parallel: buttons[i] is the keyboard button beside inputs[i], so both need
// count elements in the same order. Null elements are skipped.
int32_t ZQUIPassportForm::OnInputMessage(const GeUIMSG& msg, GeWindow* const* inputs, GeWindow* const* buttons,
                                         int count) {
  GeWindow* source = PassportSource(msg);
  if (!source) return 0;
  for (int i = 0; i < count; ++i) {
    if (msg.Msg == kPassportMsgActivate && inputs[i] && source == inputs[i]) {
      // With zero data the message is still consumed, but the keyboard stays as it is, with its
      // target.
      if (msg.MsgData != 0) AttachKeyboard(inputs[i]);
      return 1;
    }
    // The button only activates and focuses its box. The keyboard is attached in the branch above,
    // when the box itself reports activation.
    if (msg.Msg == kPassportMsgClick && buttons[i] && source == buttons[i]) {
      if (inputs[i]) {
        inputs[i]->SetActive(true);
        // Typing goes to the box as well as the soft keys.
        if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetFocusWindow(inputs[i]->GetHandle());
      }
      return 1;
    }
  }
  return 0;
}

void ZQUIPassportForm::AttachKeyboard(GeWindow* edit) {
  if (!m_keyboard) return;
  // Hiding comes first because the keyboard's Hide also clears its target; after SetTarget it
  // would leave PopupAtTarget with nothing to work on. If the box is not visible the keyboard just
  // stays closed.
  m_keyboard->Hide();
  if (edit && edit->IsVisible(true)) {
    m_keyboard->SetTarget(edit);
    m_keyboard->PopupAtTarget();
  }
}

// ---- the category forms

ZQUIPanelPassportCategory::~ZQUIPanelPassportCategory() {
  // s_current is a plain pointer shared by the category forms, so a destroyed form must not remain
  // in it.
  if (s_current == this) s_current = nullptr;
}

void ZQUIPanelPassportCategory::Reset() {
  ZQUIPassportForm::Reset();
  m_page = m_text = GeWindowLink();
}

void ZQUIPanelPassportCategory::LoadControls() {
  LoadOwnControls();
  // m_name is the name of the page and also the prefix of its two buttons, "_OK" and "_Cancel".
  // The page and frame have to be linked before the Hide below, or there would be nothing to hide.
  m_page = FindControl(m_name.c_str());
  m_mainWindow = FindControl("PassportForm");
  m_closeButton = FindControl("Passport_Close");
  m_text = FindControl("PassportText");
  Hide();
  std::string description;
  FormatGameErrorText(description, kGameErrorGlobe, m_descriptionKey, nullptr, 0);
  SetDescription(description);
  m_okButton = FindControl((m_name + "_OK").c_str());
  m_cancelButton = FindControl((m_name + "_Cancel").c_str());
}

void ZQUIPanelPassportCategory::Show() {
  // The form that is up, which may be this one, is cancelled before s_current is set. A Hide run
  // later would take down the shared frame and, for the same form, clear s_current again.
  if (s_current) s_current->OnCancel();
  ClearInputs();
  s_current = this;
  if (GeWindow* text = m_text) text->SetText(m_description.c_str());
  if (GeWindow* page = m_page) page->SetVisible(true);
  ZQUIPassportForm::Show();
}

void ZQUIPanelPassportCategory::Hide() {
  // This takes down the frame shared by the category forms, so it belongs on the form that is up.
  // s_current is cleared only when it names this form.
  ZQUIPassportForm::Hide();
  if (GeWindow* page = m_page) page->SetVisible(false);
  if (s_current == this) s_current = nullptr;
}

bool ZQUIPanelPassportCategory::IsShown() {
  // The page is asked instead of the frame, because the frame is also visible while another
  // category form is up.
  GeWindow* page = m_page;
  return page && page->IsVisible(false);
}

void ZQUIPanelPassportCategory::CloseCurrent() {
  if (s_current) s_current->OnCancel();
}

void ZQUIPanelPassportSetting::Reset() {
  ZQUIPanelPassportCategory::Reset();
  m_input1 = m_input2 = m_keyboard1 = m_keyboard2 = GeWindowLink();
}

void ZQUIPanelPassportSetting::LoadOwnControls() {
  // Controls are looked up by name, so these strings must match the layout's spelling exactly.
  m_input1 = FindControl("PassportSetting_Input01");
  m_input2 = FindControl("PassportSetting_Input02");
  m_keyboard1 = FindControl("PassportSetting_Keyboad01");
  m_keyboard2 = FindControl("PassportSetting_Keyboad02");
}

void ZQUIPanelPassportSetting::ClearInputs() {
  ClearPassportInput(m_input1);
  ClearPassportInput(m_input2);
}

int32_t ZQUIPanelPassportSetting::OnMessage(const GeUIMSG& msg) {
  // The buttons common to the category forms come first; the input boxes see only what those left
  // unhandled.
  if (const int32_t handled = ZQUIPanelPassportCategory::OnMessage(msg)) return handled;
  GeWindow* inputs[] = {m_input1, m_input2};
  GeWindow* buttons[] = {m_keyboard1, m_keyboard2};
  return OnInputMessage(msg, inputs, buttons, 2);
}

void ZQUIPanelPassportSetting::OnConfirm() {
  GeWindow* input1 = m_input1;
  GeWindow* input2 = m_input2;
  if (!input1 || !input2) return;
  std::string password = PassportTextOf(input1), confirmation = PassportTextOf(input2);
  const bool sent = GetPassportManager()->AddPasswd(password, confirmation);
  // Both local copies are overwritten with zeros before the result is tested, so this happens on
  // refusal as well. The boxes keep their text then, and the player can correct it.
  password.assign(password.size(), '\0');
  confirmation.assign(confirmation.size(), '\0');
  if (!sent) return;
  ClearInputs();
  Hide();
}

void ZQUIPanelPassportOperating::Reset() {
  ZQUIPanelPassportCategory::Reset();
  m_modify = m_delete = GeWindowLink();
}

void ZQUIPanelPassportOperating::LoadOwnControls() {
  m_modify = FindControl("PassportOperating_Modify");
  m_delete = FindControl("PassportOperating_Delete");
}

void ZQUIPanelPassportOperating::OnConfirm() {
  // Hidden before the manager is called, so that a category form opened in answer would not find
  // this one still current. The check marks are read from the widgets afterwards; with neither
  // set, the form closes without a request.
  Hide();
  GeWindow* modify = m_modify;
  GeWindow* remove = m_delete;
  if (!modify || !remove) return;
  if (PassportChecked(modify)) GetPassportManager()->OperatePasswd(true);
  else if (PassportChecked(remove)) GetPassportManager()->OperatePasswd(false);
}

void ZQUIPanelPassportModifing::Reset() {
  ZQUIPanelPassportCategory::Reset();
  m_input3 = m_keyboard3 = m_input1 = m_keyboard1 = m_input2 = m_keyboard2 = GeWindowLink();
}

void ZQUIPanelPassportModifing::LoadOwnControls() {
  // Input 3 takes the old password, input 1 the new one and input 2 its confirmation, as OnConfirm
  // reads them.
  m_input3 = FindControl("PassportModifing_Input03");
  m_keyboard3 = FindControl("PassportModifing_Keyboad03");
  m_input1 = FindControl("PassportModifing_Input01");
  m_keyboard1 = FindControl("PassportModifing_Keyboad01");
  m_input2 = FindControl("PassportModifing_Input02");
  m_keyboard2 = FindControl("PassportModifing_Keyboad02");
}

void ZQUIPanelPassportModifing::ClearInputs() {
  ClearPassportInput(m_input3);
  ClearPassportInput(m_input1);
  ClearPassportInput(m_input2);
}

int32_t ZQUIPanelPassportModifing::OnMessage(const GeUIMSG& msg) {
  if (const int32_t handled = ZQUIPanelPassportCategory::OnMessage(msg)) return handled;
  // Listed in the order old, new, confirmation; the button array below must keep the same order.
  GeWindow* inputs[] = {m_input3, m_input1, m_input2};
  GeWindow* buttons[] = {m_keyboard3, m_keyboard1, m_keyboard2};
  return OnInputMessage(msg, inputs, buttons, 3);
}

void ZQUIPanelPassportModifing::OnConfirm() {
  GeWindow* oldInput = m_input3;
  GeWindow* newInput = m_input1;
  GeWindow* confirmInput = m_input2;
  if (!oldInput || !newInput || !confirmInput) return;
  std::string oldText = PassportTextOf(oldInput), newText = PassportTextOf(newInput),
              confirmation = PassportTextOf(confirmInput);
  const bool sent = GetPassportManager()->ModifyPasswd(oldText, newText, confirmation);
  // Runs before the result is tested, so the copies are overwritten whether or not the request was
  // accepted.
  for (std::string* s : {&oldText, &newText, &confirmation}) s->assign(s->size(), '\0');
  if (!sent) return;
  ClearInputs();
  Hide();
}

// ---- the validating form

void ZQUIPanelPassportValidating::Reset() {
  ZQUIPassportForm::Reset();
  m_input = m_keyboardButton = GeWindowLink();
}

void ZQUIPanelPassportValidating::LoadControls() {
  m_input = FindControl("PassportValidating_Input");
  m_keyboardButton = FindControl("PassportValidating_Keyboard");
  m_mainWindow = FindControl("PassportValidateForm");
  m_cancelButton = FindControl("PassportValidating_Cancel");
  m_okButton = FindControl("PassportValidating_OK");
  m_closeButton = FindControl("PassportValidating_Close");
  // Besides hiding the frame, this tells the manager that no validation is showing.
  Hide();
}

// Unlike the category forms, this one does not touch s_current, so it can open over a category
// form without cancelling it.
void ZQUIPanelPassportValidating::Show() {
  ClearPassportInput(m_input);
  ZQUIPassportForm::Show();
  GetPassportManager()->SetValidating(true);
}

void ZQUIPanelPassportValidating::Hide() {
  ZQUIPassportForm::Hide();
  // Reached even when the base Hide returned early because the frame was not visible, so the
  // manager's flag is cleared in either case.
  GetPassportManager()->SetValidating(false);
}

int32_t ZQUIPanelPassportValidating::OnMessage(const GeUIMSG& msg) {
  if (const int32_t handled = ZQUIPassportForm::OnMessage(msg)) return handled;
  GeWindow* inputs[] = {m_input};
  GeWindow* buttons[] = {m_keyboardButton};
  return OnInputMessage(msg, inputs, buttons, 1);
}

// Tells the manager that the check was given up. OnConfirm closes through Hide instead, so an
// accepted answer does not also send a cancel.
void ZQUIPanelPassportValidating::OnCancel() {
  Hide();
  GetPassportManager()->ChkCancel();
}

void ZQUIPanelPassportValidating::OnConfirm() {
  GeWindow* input = m_input;
  if (!input) return;
  std::string password = PassportTextOf(input);
  const bool sent = GetPassportManager()->ChkAnswer(password);
  password.assign(password.size(), '\0');
  if (!sent) return;
  ClearPassportInput(m_input);
  Hide();
}

// ---- the soft keyboard

const char* const ZQUIPanelSoftKeyboard::kSymbolNames[kSymbolCount] = {
    "WAVE", "MINUS", "PLUS", "LEFT_BRACE", "RIGHT_BRACE", "OBLIQUE", "COLON", "QUOTA", "LEFT_BRACKET", "RIGHT_BRACKET",
    "QUESTION"};

void ZQUIPanelSoftKeyboard::Reset() {
  for (GeWindowLink& k : m_digitKeys) k = GeWindowLink();
  for (GeWindowLink& k : m_symbolKeys) k = GeWindowLink();
  for (GeWindowLink& k : m_letterKeys) k = GeWindowLink();
  m_shiftButton = m_capsLockButton = m_backspaceButton = m_enterButton = m_keyboardForm = m_target = GeWindowLink();
}

void ZQUIPanelSoftKeyboard::LoadControls() {
  // Window names stand for key positions, not for the characters typed: the window "A" is letter
  // index 0 whatever label it currently bears. The character comes from the layout at that index.
  for (int i = 0; i < kDigitCount; ++i) m_digitKeys[i] = ZQUIPassportForm::FindControl(std::to_string(i).c_str());
  for (int i = 0; i < kSymbolCount; ++i) m_symbolKeys[i] = ZQUIPassportForm::FindControl(kSymbolNames[i]);
  for (int i = 0; i < kLetterCount; ++i) {
    const char name[2] = {char('A' + i), '\0'};
    m_letterKeys[i] = ZQUIPassportForm::FindControl(name);
  }
  m_keyboardForm = ZQUIPassportForm::FindControl("PassportKeyboardForm");
  m_shiftButton = ZQUIPassportForm::FindControl("Shift");
  m_capsLockButton = ZQUIPassportForm::FindControl("Capslock");
  m_backspaceButton = ZQUIPassportForm::FindControl("Backspace");
  m_enterButton = ZQUIPassportForm::FindControl("Enter");
  if (GeWindow* form = m_keyboardForm) form->SetVisible(false);
  m_target = GeWindowLink();
}

// An unknown row, an index out of range or a control that was not found all give null.
GeWindow* ZQUIPanelSoftKeyboard::GetKeyButton(int row, int index) const {
  switch (row) {
    case AxSoftKeyboardLayout::kDigits: return index >= 0 && index < kDigitCount ? m_digitKeys[index].Get() : nullptr;
    case AxSoftKeyboardLayout::kSymbols: return index >= 0 && index < kSymbolCount ? m_symbolKeys[index].Get() : nullptr;
    case AxSoftKeyboardLayout::kLetters: return index >= 0 && index < kLetterCount ? m_letterKeys[index].Get() : nullptr;
    default: return nullptr;
  }
}

void ZQUIPanelSoftKeyboard::RefreshKeyLabels() {
  // Indexed by the layout's row number, so the order digits, symbols, letters must agree with the
  // row constants of AxSoftKeyboardLayout. OnMessage relies on the same order.
  const int counts[] = {kDigitCount, kSymbolCount, kLetterCount};
  for (int row = 0; row < AxSoftKeyboardLayout::kRowCount; ++row)
    for (int i = 0; i < counts[row]; ++i)
      if (GeWindow* key = GetKeyButton(row, i)) {
        const char label[2] = {m_layout.GetRow(row).GetChar(i), '\0'};
        key->SetText(label);
      }
}

void ZQUIPanelSoftKeyboard::Hide() {
  if (GeWindow* form = m_keyboardForm) form->SetVisible(false);
  // Without a target, a later key click is consumed but types nothing, and PopupAtTarget does
  // nothing until SetTarget is called again.
  m_target = GeWindowLink();
}

void ZQUIPanelSoftKeyboard::PopupAtTarget() {
  GeWindow* form = m_keyboardForm;
  GeWindow* target = m_target;
  if (!form || !target) return;
  // The keys are shuffled at each popup, and the labels must be rewritten afterwards or they would
  // show characters other than those the keys type.
  m_layout.Shuffle();
  RefreshKeyLabels();
  // SetPosition is relative to the form's parent, so the box's screen position is converted by
  // subtracting the parent's. A 120 by 20 box at (300, 200) with the parent at (50, 40) puts the
  // keyboard at (372, 182), two units past the box's lower right corner.
  const GePoint at = PassportScreenPosition(target);
  const GePoint parent = PassportScreenPosition(form->GetParent());
  const GeSize size = target->GetSize();
  form->SetPosition(GePoint{at.x - parent.x + size.w + 2.0f, at.y - parent.y + size.h + 2.0f});
  form->SetVisible(true);
  // Over the form whose box it serves (a click there raised that form).
  form->BringToFront();
}

int32_t ZQUIPanelSoftKeyboard::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg != kPassportMsgClick) return 0;
  GeWindow* source = PassportSource(msg);
  if (!source) return 0;
  const int counts[] = {kDigitCount, kSymbolCount, kLetterCount};
  for (int row = 0; row < AxSoftKeyboardLayout::kRowCount; ++row)
    for (int i = 0; i < counts[row]; ++i)
      if (source == GetKeyButton(row, i)) {
        // The character is read from the same layout cell as the label, so the box receives what
        // the key shows. It goes straight to the target, whichever window has the focus.
        if (GeWindow* target = m_target) {
          GeKeyArgs args;
          args.window = target;
          args.ucChar = uint8_t(m_layout.GetRow(row).GetChar(i));
          target->OnChar(args);
        }
        return 1;
      }
  if (source == m_shiftButton.Get()) {
    // Toggling changes what the layout returns for a key, so the labels are refreshed at once to
    // keep showing what will be typed.
    m_layout.ToggleShift();
    RefreshKeyLabels();
    return 1;
  }
  if (source == m_capsLockButton.Get()) {
    m_layout.ToggleCapsLock();
    RefreshKeyLabels();
    return 1;
  }
  if (source == m_backspaceButton.Get()) {
    if (GeWindow* target = m_target) {
      // Sent as a key press, not through OnChar as the character keys are, so the box handles it
      // as an editing key.
      GeKeyArgs args;
      args.window = target;
      args.eKey = 8;
      target->OnKeyDown(args);
    }
    return 1;
  }
  // Closes the keyboard only; the form stays open and is not confirmed.
  if (source == m_enterButton.Get()) {
    Hide();
    return 1;
  }
  return 0;
}

// ---- the panel

ZQUIPanelPassport::ZQUIPanelPassport()
    : AxNamedPanel("ZQUIPanelPassport", 0.1f), m_keyboard(std::make_unique<ZQUIPanelSoftKeyboard>()) {
  // The array order is also the order in which OnMessage offers messages to the forms.
  m_forms[kSetting] = std::make_unique<ZQUIPanelPassportSetting>();
  m_forms[kOperating] = std::make_unique<ZQUIPanelPassportOperating>();
  m_forms[kModifing] = std::make_unique<ZQUIPanelPassportModifing>();
  m_forms[kValidating] = std::make_unique<ZQUIPanelPassportValidating>();
  GetPassportManager()->SetPanel(this);
}

// The manager was given this panel in the constructor and must drop it before the object is gone.
ZQUIPanelPassport::~ZQUIPanelPassport() { GetPassportManager()->ForgetPanel(this); }

void ZQUIPanelPassport::OnInit() {
  // Order matters: Reset clears each form's keyboard pointer, so SetKeyboard has to follow it.
  m_keyboard->Reset();
  for (auto& form : m_forms) form->Reset();
  for (auto& form : m_forms) {
    form->LoadControls();
    form->SetKeyboard(m_keyboard.get());
  }
  m_keyboard->LoadControls();
}

void ZQUIPanelPassport::OnBeginReload() {
  // Shown forms are cancelled, not merely hidden, so a validation in progress is reported to the
  // manager as given up.
  for (auto& form : m_forms)
    if (form->IsShown()) form->OnCancel();
}

int32_t ZQUIPanelPassport::OnMessage(const GeUIMSG& msg) {
  // The keyboard goes first, so a click on one of its keys does not reach the forms.
  if (m_keyboard->OnMessage(msg) == 1) return UMR_HANDLE;
  for (auto& form : m_forms)
    if (form->OnMessage(msg) == 1) return UMR_HANDLE;
  return UMR_PASS;
}

void ZQUIPanelPassport::OnSwitch(uint32_t form, bool shown) {
  // Only closing matters here: a frame that was closed is treated as a cancel of its form. The
  // category forms link to the same frame, so its handle matches all three of them.
  if (shown) return;
  for (auto& f : m_forms) {
    GeWindow* frame = f->GetMainWindow();
    if (frame && frame->GetHandle() == form) f->OnCancel();
  }
}

void ZQUIPanelPassport::ShowSettingForm() { m_forms[kSetting]->Show(); }
void ZQUIPanelPassport::ShowOperatingForm() { m_forms[kOperating]->Show(); }
void ZQUIPanelPassport::ShowModifingForm() { m_forms[kModifing]->Show(); }
void ZQUIPanelPassport::ShowValidatingForm() { m_forms[kValidating]->Show(); }
void ZQUIPanelPassport::HideValidatingForm() { m_forms[kValidating]->Hide(); }
