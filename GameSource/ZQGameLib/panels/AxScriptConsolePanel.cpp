/*
 * Runs a sliding debug console whose typed lines go to Lua functions. PrintLines only stores text
 * and marks the pane stale; Update later writes all lines in one go and also moves the form. Show
 * and Hide merely set the slide direction, focus and visibility event, so the movement itself
 * depends on Update being called. Windows are held through links that are read again after calls
 * that could remove the window.
 */
#include "GameSource/ZQGameLib/panels/AxScriptConsolePanel.h"

#include <windows.h>

#include <algorithm>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GeMultiEditbox.h"
#include "ui/hypertext/GeRichText.h"
#include "ui/widgets/GeUICombox.h"

namespace {

constexpr const char* kConsoleFormName = "ScriptDebugForm";
constexpr const char* kConsoleOutputName = "ScriptDebugOutput";
constexpr const char* kConsoleInputName = "ScriptDebugInput";
constexpr const char* kConsoleTargetName = "ScriptType";

constexpr uint32_t kConsoleKeyDown = 201;
constexpr uint32_t kConsoleInputEnter = 1902;
constexpr uint32_t kConsoleTargetChoice = 2201;
constexpr uint32_t kConsoleScrollToEnd = 704;
constexpr uint32_t kConsoleTab = 9, kConsoleUp = 38, kConsoleDown = 40;

GeWindow* FindConsoleWindow(const char* name, const GeWindowClass* kind) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* found = ui ? ui->FindWindow(name, "") : nullptr;
  // A window of the wrong class counts as missing. The static casts to GeUICombox in OnInit rely
  // on this check.
  if (found && kind && !GeWindowIsOfType(kind, found)) found = nullptr;
  if (!found) AxShowLayoutWindowMissing(name);
  return found;
}

// A script's answer and whether it was a text at all.
struct ConsoleAnswer {
  std::string text;
  bool given = false;
};
bool ReadConsoleAnswer(lua_State* L, void* out) {
  auto* answer = static_cast<ConsoleAnswer*>(out);
  // The flag separates an empty text from no text: an empty answer still replaces the input, no
  // answer leaves it alone.
  answer->given = GeLuaReadText(L, &answer->text);
  return answer->given;
}

// The window stretched to its parent's right edge and emptied.
void StretchConsoleLine(GeWindow* window) {
  if (!window) return;
  const GeRect r = window->GetRect();
  const float parentWidth = window->GetParent() ? window->GetParent()->GetSize().w : r.x + r.w;
  // The reference is taken before SetRect so that the text is cleared only if the window is still
  // registered afterwards.
  const GeWindowRef ref = window->GetRef();
  window->SetRect(GeRect{r.x, r.y, std::max(0.0f, parentWidth - r.x), r.h});
  if (GeWindow::IsStillRegistered(window, ref)) window->SetText("");
}

}  // namespace

AxScriptConsolePanel::AxScriptConsolePanel() : GeUIPanel(kUpdatePeriod) {}

void AxScriptConsolePanel::OnInit() {
  m_form = FindConsoleWindow(kConsoleFormName, nullptr);
  m_output = FindConsoleWindow(kConsoleOutputName, &GeRichText::ms_kClass);
  m_input = FindConsoleWindow(kConsoleInputName, &GeMultiEditbox::ms_kClass);
  m_targetSelector = FindConsoleWindow(kConsoleTargetName, &GeUICombox::ms_kClass);
  StretchConsoleLine(m_output);
  StretchConsoleLine(m_input);
  if (GeWindow* form = m_form) {
    form->SetVisible(false);
    // The same resting place a finished slide-out reaches, a full form height above the top edge,
    // so the first Show starts from there.
    if (GeWindow* still = m_form) still->SetPosition(GePoint{0.0f, -still->GetSize().h});
  }
  if (auto* selector = static_cast<GeUICombox*>(m_targetSelector.Get())) {
    selector->SetItems({"client", "scene", "world"});
    // Matches the initial m_target of 0, "client".
    if (auto* still = static_cast<GeUICombox*>(m_targetSelector.Get())) still->SelectItem(0);
  }
  m_slide = kResting;
}

bool AxScriptConsolePanel::IsFormShown() const {
  GeWindow* form = m_form;
  // IsShown asks this only while the form rests. During a slide-out the form is still visible but
  // already counts as not shown.
  return form && form->IsVisible(false);
}

void AxScriptConsolePanel::Update(float elapsed) {
  m_refreshTimer += elapsed;
  if (m_refreshTimer >= kRefreshPeriod) {
    // Any number of lines printed within one period cost a single rebuild of the pane.
    m_refreshTimer = 0.0f;
    if (m_changed) {
      if (GeWindow* output = m_output) {
        size_t size = 0;
        // Four extra characters per line hold its "<br>": lines of 10 and 20 characters reserve
        // 38.
        for (const std::string& line : m_lines) size += line.size() + 4;
        std::string text;
        text.reserve(size);
        for (const std::string& line : m_lines) text.append(line).append("<br>");
        output->SetText(text.c_str());
        if (GeWindow* still = m_output) still->SendCommand(kConsoleScrollToEnd, 0, 0, 0);
      }
      m_changed = false;
    }
  }
  GeWindow* form = m_form;
  if (!form || m_slide == kResting) return;
  GeRect r = form->GetRect();
  // The step scales with the form's height. A 300 high form moves 36 in 0.03 s and crosses its
  // full height in about a quarter of a second. Since it starts from the current y, a reversal
  // midway continues without a jump.
  const float step = elapsed * r.h * m_slideSpeed;
  bool done = false;
  if (m_slide == kSlidingIn) {
    r.y += step;
    // Clamped so that a long frame cannot carry the form past its end position.
    if (r.y >= 0.0f) r.y = 0.0f, done = true;
  } else {
    r.y -= step;
    if (r.y <= -r.h) r.y = -r.h, done = true;
  }
  form->SetRect(r);
  if (!done) return;
  // Hidden only once fully out, so the slide stays visible until its end.
  if (m_slide == kSlidingOut)
    if (GeWindow* still = m_form) still->SetVisible(false);
  m_slide = kResting;
}

void AxScriptConsolePanel::TakeInputAnswer(const char* function, bool withInput) {
  GeWindow* input = m_input;
  if (!input) return;
  ConsoleAnswer answer;
  if (withInput) GeLuaCall(function).Invoke(&ReadConsoleAnswer, &answer, input->GetText());
  else GeLuaCall(function).Invoke(&ReadConsoleAnswer, &answer);
  // A missing or failing function, or one that gives no text, leaves the box as it is.
  if (!answer.given) return;
  // The link is read again because the Lua function may have removed the input window.
  if (GeWindow* still = m_input) still->SetText(answer.text.c_str());
}

int32_t AxScriptConsolePanel::OnMessage(const GeUIMSG& msg) {
  GeWindow* input = m_input;
  const bool fromInput = input && msg.SrcWindowId == input->GetHandle();
  switch (msg.Msg) {
    case kConsoleKeyDown:
      if (!fromInput) return UMR_PASS;
      // Tab hands the current text to the script, for instance to be completed, while the arrow
      // keys ask for a text without sending one. Tab counts only when wParam and lParam are both
      // zero.
      if (msg.MsgData == kConsoleTab && msg.wParam == 0 && msg.lParam == 0) TakeInputAnswer("OnTabMessage", true);
      else if (msg.MsgData == kConsoleUp) TakeInputAnswer("OnKeyUpMessage", false);
      else if (msg.MsgData == kConsoleDown) TakeInputAnswer("OnKeyDownMessage", false);
      // Keys without a script function are reported as handled too, as long as they come from the
      // input box.
      return UMR_HANDLE;
    case kConsoleInputEnter: {
      if (!fromInput) return UMR_PASS;
      // A copy, so the script may change the box while it works on the line.
      const std::string line = input->GetText();
      // Target 0 calls OnChatMessage with the line alone. Any other target calls OnServerScript
      // and passes the target number after the line.
      if (m_target != 0) GeLuaCall("OnServerScript").Invoke(nullptr, nullptr, line, m_target);
      else GeLuaCall("OnChatMessage").Invoke(nullptr, nullptr, line);
      if (GeWindow* still = m_input) still->SetText("");
      return UMR_HANDLE;
    }
    case kConsoleTargetChoice: {
      GeWindow* selector = m_targetSelector;
      if (selector && msg.SrcWindowId == selector->GetHandle()) m_target = int32_t(msg.MsgData);
      return UMR_PASS;
    }
    default: return UMR_PASS;
  }
}

void AxScriptConsolePanel::PrintLines(const char* text) {
  if (!text || !m_output.Get()) return;
  // A full console moves its oldest line to the end and reuses its storage for the newest.
  if (!m_lines.empty() && m_lines.size() >= m_maxLines) {
    // Splicing moves the list node without allocating, so at 100 lines the count stays 100 and the
    // trimming loop below has nothing to do.
    m_lines.splice(m_lines.end(), m_lines, m_lines.begin());
    m_lines.back().assign(text);
  } else {
    m_lines.emplace_back(text);
  }
  while (m_lines.size() > m_maxLines) m_lines.pop_front();
  // The pane is not touched here; Update writes the text at its next refresh.
  m_changed = true;
}

void AxScriptConsolePanel::Clear() {
  m_lines.clear();
  // Emptied at once rather than at the next refresh. A refresh still pending then just writes an
  // empty text.
  if (GeWindow* output = m_output) output->SetText("");
}

void AxScriptConsolePanel::Show() {
  m_slide = kSlidingIn;
  GeWindow* form = m_form;
  if (!form) {
    // Without a form no slide could ever finish, so the state goes back to resting and IsShown
    // does not report true.
    m_slide = kResting;
    return;
  }
  form->SetVisible(true);
  // Over the other forms of the layer while it shows.
  if (GeWindow* still = m_form) still->BringToFront();
  if (GeWindow* input = m_input)
    if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetFocusWindow(input->GetHandle());
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "DebugConsoleVisible", true);
}

void AxScriptConsolePanel::Hide() {
  m_slide = kSlidingOut;
  if (!m_form.Get()) m_slide = kResting;
  // A console going away keeps no keyboard: the next keys are the game's again.
  if (GeWindow* input = m_input)
    if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek(); ui && ui->GetFocusHandle() == input->GetHandle()) ui->SetFocusWindow(0);
  // Fires even without a form, unlike in Show.
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "DebugConsoleVisible", false);
}
