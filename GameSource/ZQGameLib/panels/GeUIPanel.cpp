#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

#include <string>

#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeStaticText.h"

GeWindow* GetUIWindowByHandle(uint32_t handle) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui && handle ? ui->GetWindow(handle) : nullptr;
}

void CallLuaOnSuperLinkClick(const GeUIMSG& msg) {
  GeLuaCall("Ax_OnSuperLinkClick").CallUInt4(msg.SrcWindowId, msg.MsgData, msg.wParam, msg.lParam);
}

int32_t AxUICloseMenu() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!ui) return 0;
  const int32_t serial = ui->GetPopupMenuSerial();
  if (serial < 1 || !ui->IsPopupMenuVisible()) return 0;
  ui->HidePopupMenu();
  return serial;
}

namespace {

// A registered window: its own while it lives, no other window's once its handle was reused.
bool AnswersTo(const GeWindowRef& ref, uint32_t handle) {
  if (ref.handle != handle || handle == 0) return false;
  const GeWindow* live = GetUIWindowByHandle(handle);
  return !live || live->GetSerial() == ref.serial;
}

}  // namespace

GeUIPanel::GeUIPanel(float updatePeriod) : m_updatePeriod(updatePeriod) { m_showEvent.Add(this, &GeUIPanel::OnSwitch); }

GeUIPanel::~GeUIPanel() { m_showEvent.Remove(this, &GeUIPanel::OnSwitch); }

uint32_t GeUIPanel::GetMainForm() { return m_forms.empty() ? 0 : m_forms.front().handle; }

namespace {

// The labels under a window that have no text: the static texts named "...Label" that name the
// value beside them. Each shows kUntitledLabelText instead; their names are gathered.
void FillUntitledLabels(GeWindow& window, std::string& names) {
  for (GeWindow* child : window.Children()) {
    if (!child) continue;
    const std::string& name = child->GetName();
    constexpr size_t kSuffix = sizeof("Label") - 1;
    if (GeWindowIsOfType(&GeStaticText::ms_kClass, child) && name.size() > kSuffix &&
        name.compare(name.size() - kSuffix, kSuffix, "Label") == 0 && child->GetText().empty()) {
      child->SetText(kUntitledLabelText);
      names += (names.empty() ? "" : ", ") + name;
    }
    FillUntitledLabels(*child, names);
  }
}

}  // namespace

void GeUIPanel::SetLayout(const char* fileName) {
  m_layoutFile = fileName ? fileName : "";
  m_forms.clear();
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!ui) return;
  std::vector<uint32_t> handles;
  ui->LoadLayout(handles, m_layoutFile.c_str());
  std::string untitled;
  for (uint32_t h : handles) {
    if (GeWindow* w = ui->GetWindow(h)) {
      m_forms.push_back(w->GetRef());
      FillUntitledLabels(*w, untitled);
    }
  }
  // A layout a user replaced may lack a label's text: the label shows a question mark, and one
  // line names the file's labels.
  if (!untitled.empty())
    WriteLog("ui", GE_LOG_ERROR,
             ("layout " + m_layoutFile + ": labels without text, shown as \"" + kUntitledLabelText + "\": " + untitled).c_str());
}

std::vector<uint32_t> GeUIPanel::GetForms() const {
  std::vector<uint32_t> out;
  out.reserve(m_forms.size());
  for (const GeWindowRef& ref : m_forms) out.push_back(ref.handle);
  return out;
}

bool GeUIPanel::AddForm(uint32_t form) {
  GeWindow* w = GetUIWindowByHandle(form);
  if (!w) return false;
  const GeWindowRef ref = w->GetRef();
  for (GeWindowRef& mine : m_forms) {
    if (mine.handle != ref.handle) continue;
    if (mine.serial == ref.serial) return true;
    // A form of the panel that is gone: the new window takes its place.
    mine = ref;
    return true;
  }
  m_forms.push_back(ref);
  return true;
}

bool GeUIPanel::HasForm(uint32_t form) const {
  for (const GeWindowRef& ref : m_forms) {
    if (AnswersTo(ref, form)) return true;
  }
  return false;
}

GeWindow* GeUIPanel::ResolveForm(uint32_t form) const {
  if (form == 0) return nullptr;
  for (const GeWindowRef& ref : m_forms) {
    if (ref.handle == form) return GeWindow::Resolve(ref);
  }
  return GetUIWindowByHandle(form);
}

void GeUIPanel::ShowForm(GeUIPanelStateSwitch kind, uint32_t form) {
  if (form == 0) form = GetMainForm();
  GeWindow* window = ResolveForm(form);
  ZQUILayer* layer = GetCurrentUILayer();
  if (!window || !layer) return;
  switch (kind) {
    case GUPSS_SWITCH:
      layer->SwitchForm(form);
      break;
    case GUPSS_SHOW:
      if (!window->IsVisible(true)) layer->OpenForm(form);
      break;
    case GUPSS_HIDE:
      if (window->IsVisible(true)) layer->CloseForm(form);
      break;
    default:
      break;
  }
}

bool GeUIPanel::IsMainFormVisible() {
  if (m_forms.empty()) return false;
  GeWindow* window = ResolveForm(GetMainForm());
  return window && window->IsVisible(false);
}

int32_t GeUIPanel::GetPanelType(GeWindow* window) {
  if (!window) return GE_PANEL_TYPE_PLAIN;
  const std::string type = window->GetUserPropertyValue("GamePanelType");
  if (type == "StaticPanel") return GE_PANEL_TYPE_STATIC;
  if (type == "NormalPanel") return GE_PANEL_TYPE_NORMAL;
  return GE_PANEL_TYPE_PLAIN;
}

bool IsClosableForm(uint32_t form) {
  GeWindow* w = GetUIWindowByHandle(form);
  return w && w->IsVisible(true) && w->IsInCurrentSpace() && GeWindowIsOfType(&GeForm::ms_kClass, w) &&
         GeUIPanel::GetPanelType(w) != GE_PANEL_TYPE_STATIC;
}

// ---- NPC panels

namespace {

struct OpenNpcForm {
  GeUINPCPanel* panel = nullptr;
  uint32_t serial = 0;  // of the form's window when it opened
};

std::map<uint32_t, OpenNpcForm>& OpenNpcForms() {
  static std::map<uint32_t, OpenNpcForm> forms;
  return forms;
}

// The entry still names the window that opened (not a later one on its handle).
bool IsLiveNpcEntry(uint32_t form, const OpenNpcForm& entry) {
  const GeWindow* w = GetUIWindowByHandle(form);
  return w && w->GetSerial() == entry.serial;
}

}  // namespace

GeUINPCPanel::GeUINPCPanel(float updatePeriod) : GeUIPanel(updatePeriod) {
  ShowEvent().Add(this, &GeUINPCPanel::OnNPCPanelSwitched);
}

GeUINPCPanel::~GeUINPCPanel() {
  ShowEvent().Remove(this, &GeUINPCPanel::OnNPCPanelSwitched);
  auto& forms = OpenNpcForms();
  for (auto it = forms.begin(); it != forms.end();) {
    it = it->second.panel == this ? forms.erase(it) : std::next(it);
  }
}

void GeUINPCPanel::OnNPCPanelSwitched(uint32_t form, bool shown) {
  auto& forms = OpenNpcForms();
  if (!shown) {
    forms.erase(form);
    return;
  }
  const GeWindow* w = GetUIWindowByHandle(form);
  if (!w) return;
  auto it = forms.find(form);
  // The first panel to open a form keeps it; an entry left by a window that is gone does not.
  if (it != forms.end() && IsLiveNpcEntry(form, it->second)) return;
  forms[form] = OpenNpcForm{this, w->GetSerial()};
}

void GeUINPCPanel::CloseAll() {
  auto& forms = OpenNpcForms();
  const std::map<uint32_t, OpenNpcForm> open = forms;
  for (const auto& [form, entry] : open) {
    // A panel deleted by an earlier close (its scripts may remove panels) left the map.
    const auto it = forms.find(form);
    if (it == forms.end() || it->second.panel != entry.panel) continue;
    entry.panel->ShowForm(GUPSS_HIDE, form);
  }
  forms.clear();
}

GeUINPCPanel* GeUINPCPanel::FindOpen(uint32_t form) {
  auto& forms = OpenNpcForms();
  const auto it = forms.find(form);
  return it != forms.end() && IsLiveNpcEntry(form, it->second) ? it->second.panel : nullptr;
}

size_t GeUINPCPanel::OpenCount() { return OpenNpcForms().size(); }
