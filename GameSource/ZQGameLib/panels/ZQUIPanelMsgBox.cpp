/*
 * Loads a message box layout, sends the player's one answer to the form that asked, and then tears
 * the forms down. Setup fills m_boxForms, and the other methods read its first handle as the box
 * itself; an empty list means there is nothing to answer or close. Keys and buttons go through
 * Finish, which answers before it closes, because Close empties that list. OnSwitch covers a form
 * closed from outside. The flags m_answered and m_closed make each half run once, whichever way
 * comes first.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"

#include <algorithm>

#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GuiRichText.h"

namespace {

constexpr uint32_t kKeyDown = 201;
constexpr uint32_t kButtonClick = 401;
constexpr uint32_t kLinkClick = 2001;
constexpr uint32_t kEnter = 13;
constexpr uint32_t kEscape = 27;

// The list lives inside the function, so it exists before the first box registers itself.
// Constructors append and destructors erase, which keeps it in order of creation.
std::vector<ZQUIPanelMsgBox*>& Boxes() {
  static std::vector<ZQUIPanelMsgBox*> boxes;
  return boxes;
}

void ShowChild(GeWindow* form, const char* name) {
  if (GeWindow* child = form->FindChild(name)) child->SetVisible(true);
}

}  // namespace

ZQUIPanelMsgBox::ZQUIPanelMsgBox() : GeUIPanel(0.1f) { Boxes().push_back(this); }

ZQUIPanelMsgBox::~ZQUIPanelMsgBox() {
  auto& boxes = Boxes();
  boxes.erase(std::remove(boxes.begin(), boxes.end(), this), boxes.end());
}

const std::vector<ZQUIPanelMsgBox*>& ZQUIPanelMsgBox::LiveBoxes() { return Boxes(); }

uint32_t ZQUIPanelMsgBox::Setup(const char* text, int32_t kind, uint32_t requester, const char* eventName) {
  if (!text) return 0;
  m_text = text;
  m_kind = kind;
  if (eventName) m_eventName = eventName;
  m_requester = requester;
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!ui) return 0;
  // The focus owner is noted before the layout loads, since the box takes the keyboard further
  // down and Close hands it back to this window.
  m_previousFocus = GeWindowLink(ui->GetWindow(ui->GetFocusHandle()));
  std::vector<uint32_t> forms;
  ui->LoadLayout(forms, "Messagebox.fcf");
  if (forms.empty()) return 0;
  GeWindow* box = ui->GetWindow(forms.front());
  if (!box) {
    for (uint32_t form : forms) ui->DestroyWindowByHandle(form);
    return 0;
  }
  m_boxForms = forms;
  if (auto* rich = dynamic_cast<GuiRichText*>(box->FindChild("MessageBox_Text"))) {
    // The line count is known only once the text is set, so the centred form is tried first and
    // replaced when it takes two lines or more.
    rich->SetText(("<style|value=V5_Glob_Text_Middle><anchor|horz=center>" + m_text).c_str());
    if (rich->GetLineCount() > 1) rich->SetText(("<style|value=V5_Glob_Text_Middle>　　" + m_text).c_str());
  }
  ui->SetFocusWindow(forms.front());
  switch (kind) {
    case MBT_YES: ShowChild(box, "MessageBox_BN01"); ShowChild(box, "MessageBox_BN_OK_01"); break;
    case MBT_NO: ShowChild(box, "MessageBox_BN01"); ShowChild(box, "MessageBox_BN_Cancel_01"); break;
    case MBT_YESNO: ShowChild(box, "MessageBox_BN02"); break;
    default: break;
  }
  if (kind == MBT_YES || kind == MBT_NO || kind == MBT_YESNO) ShowChild(box, "MessageBox_Form_BN");
  AddForm(forms.front());
  return forms.front();
}

void ZQUIPanelMsgBox::Answer(int32_t answer) {
  if (m_answered || m_boxForms.empty()) return;
  // Set before anything is sent, so an event handler that answers again gets nowhere.
  m_answered = true;
  const uint32_t box = m_boxForms.front();
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->PostUIMessage(kAnswerMessage, 0, 0, uint32_t(answer), box, 0, m_requester);
  if (!m_eventName.empty()) GeLuaCall("FireEvent").Invoke(nullptr, nullptr, m_eventName.c_str(), box, answer);
}

int32_t ZQUIPanelMsgBox::DefaultAnswer() const {
  switch (m_kind) {
    case MBT_YES: return 1;
    case MBT_NO:
    case MBT_YESNO: return 2;
    default: return 0;
  }
}

void ZQUIPanelMsgBox::Close() {
  if (m_closed) return;
  m_closed = true;
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // The handles move to a local list first: with m_closed set and m_boxForms empty, a switch
  // report that arrives while the forms are destroyed ends at the first test of OnSwitch.
  const std::vector<uint32_t> forms = std::move(m_boxForms);
  m_boxForms.clear();
  if (!ui || forms.empty()) return;
  for (uint32_t form : forms) ui->DestroyWindowByHandle(form);
  // The keyboard goes back to where it was before the box, none included: a form that opened while
  // the box showed would otherwise keep claiming the keys nobody else takes. Another waiting box
  // keeps it, and so does an edit box the player moved into meanwhile.
  // The window that had it is found by its registration, so that a window given its handle after
  // it went never takes the keyboard.
  GeWindow* previous = m_previousFocus.Ref().handle ? m_previousFocus.Get() : nullptr;
  const uint32_t focus = ui->GetFocusHandle();
  if (GeWindow* now = ui->GetWindow(focus); now && now != previous) {
    if (now->HasFlag(GeWindowFlag::TextInput)) return;
    for (const ZQUIPanelMsgBox* other : Boxes())
      if (other != this && other->IsWaiting() && (other->GetBoxHandle() == focus || other->GetBoxHandle() == now->GetFormHandle())) return;
  }
  ui->SetFocusWindow(previous ? previous->GetHandle() : 0);
}

int32_t ZQUIPanelMsgBox::Finish(int32_t answer) {
  Answer(answer);
  Close();
  return UMR_DESTROY;
}

int32_t ZQUIPanelMsgBox::OnMessage(const GeUIMSG& msg) {
  switch (msg.Msg) {
    case kKeyDown: {
      const bool enter = msg.MsgData == kEnter, escape = msg.MsgData == kEscape;
      if (m_kind == MBT_YES || m_kind == MBT_NO) {
        // The kind doubles as the answer here: MBT_YES is 1 and MBT_NO is 2, so Enter and Escape
        // give the same result on a one-button box.
        if (enter || escape) return Finish(m_kind);
      } else if (m_kind == MBT_YESNO) {
        if (enter) return Finish(1);
        if (escape) return Finish(2);
      }
      return UMR_HANDLE;
    }
    case kButtonClick: {
      GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
      GeWindow* clicked = ui ? ui->GetWindow(msg.SrcWindowId) : nullptr;
      if (!clicked) return UMR_PASS;
      const std::string& name = clicked->GetName();
      if (name == "MessageBox_BN_OK_01" || name == "MessageBox_BN_OK_02") return Finish(1);
      if (name == "MessageBox_BN_Cancel_01" || name == "MessageBox_BN_Cancel_02") return Finish(2);
      if (name == "MessageBox_BN_Close") return Finish(m_kind == MBT_YES ? 1 : 2);
      return UMR_HANDLE;
    }
    case kLinkClick:
      CallLuaOnSuperLinkClick(msg);
      return UMR_PASS;
    default: return UMR_PASS;
  }
}

void ZQUIPanelMsgBox::OnSwitch(uint32_t form, bool shown) {
  if (shown || m_closed || m_boxForms.empty() || form != m_boxForms.front()) return;
  // A box without buttons has the default answer 0, so it closes without posting or firing
  // anything.
  if (const int32_t answer = DefaultAnswer()) Answer(answer);
  Close();
}
