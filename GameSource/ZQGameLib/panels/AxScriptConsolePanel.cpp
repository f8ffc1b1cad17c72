#include "GameSource/ZQGameLib/panels/AxScriptConsolePanel.h"

#include <windows.h>

#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

constexpr const char* kFormName = "ScriptDebugForm";

}  // namespace

AxScriptConsolePanel::AxScriptConsolePanel() : GeUIPanel(kUpdatePeriod) {}

void AxScriptConsolePanel::OnInit() {
  m_form = GeWindowRef{};
  for (const GeWindowRef& ref : GetFormRefs()) {
    GeWindow* w = GeWindow::Resolve(ref);
    if (w && w->GetName() == kFormName) {
      m_form = ref;
      break;
    }
  }
  GeWindow* form = GeWindow::Resolve(m_form);
  if (!form) {
    MessageBoxA(nullptr, "载入数据失败，游戏数据文件不完整。", kFormName, MB_OK);
    return;
  }
  form->SetVisible(false);
  if (GeWindow* still = GeWindow::Resolve(m_form)) still->SetPosition(GePoint{0.0f, -still->GetSize().h});
}

void AxScriptConsolePanel::PrintLines(const char* text) {
  if (!text) return;
  m_lines.emplace_back(text);
  while (m_lines.size() > kMaxLines) m_lines.pop_front();
}

void AxScriptConsolePanel::Clear() { m_lines.clear(); }

void AxScriptConsolePanel::Show() {
  GeWindow* form = GeWindow::Resolve(m_form);
  if (!form) return;
  form->SetPosition(GePoint{0.0f, 0.0f});
  if (GeWindow* still = GeWindow::Resolve(m_form)) still->SetVisible(true);
  m_shown = true;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "DebugConsoleVisible", true);
}

void AxScriptConsolePanel::Hide() {
  if (GeWindow* form = GeWindow::Resolve(m_form)) form->SetVisible(false);
  m_shown = false;
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "DebugConsoleVisible", false);
}
