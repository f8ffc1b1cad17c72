/*
 * Owns panels so that one may be removed while its own code is still running. Update, PreRender,
 * Dispatch, NotifySwitch and Add open a CallScope before they enter a panel. Removal drops the
 * panel's forms and moves it from its entry to m_removed, and Settle deletes it when the count of
 * open calls is back at zero. Until then the emptied entry stays in place, so indexes into
 * m_entries hold during a walk. Messages and show events find their panel through m_forms, where a
 * claim counts only while the window at the handle still has the recorded serial.
 */
#include "GameSource/ZQGameLib/panels/ZQPanelRegistry.h"

#include <algorithm>
#include <string>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"

// Scopes nest: a Dispatch reached from within Update takes m_calls from 1 to 2 and back to 1, and
// only Update's own scope brings it to 0 and settles.
ZQPanelRegistry::CallScope::~CallScope() {
  if (--m_registry.m_calls == 0) m_registry.Settle();
}

// Release cannot delete while a call is counted, so the count is zeroed and Settle runs again for
// whatever still waits.
ZQPanelRegistry::~ZQPanelRegistry() {
  Release();
  m_calls = 0;
  Settle();
}

void ZQPanelRegistry::Index(GeUIPanel* panel, const GeWindowRef& form) {
  if (form.handle == 0) return;
  const auto it = m_forms.find(form.handle);
  if (it != m_forms.end()) {
    // The first claim stays while its window lives; an entry of a window that is gone does not.
    const GeWindow* live = GetUIWindowByHandle(form.handle);
    if (live && live->GetSerial() == it->second.serial) return;
  }
  m_forms[form.handle] = FormOwner{panel, form.serial};
}

void ZQPanelRegistry::Unindex(const GeUIPanel* panel) {
  for (auto it = m_forms.begin(); it != m_forms.end();) {
    it = it->second.panel == panel ? m_forms.erase(it) : std::next(it);
  }
}

bool ZQPanelRegistry::Add(GeUIPanel* panel) {
  if (!panel || m_releasing > 0 || Holds(panel)) return false;
  for (const GeWindowRef& form : panel->GetFormRefs()) {
    if (GeWindow::Resolve(form)) Index(panel, form);
  }
  const uint32_t available = panel->IsAvailable();
  Entry entry;
  // From here the registry owns the panel; the refusals above leave it with the caller.
  entry.panel.reset(panel);
  entry.update = (available & GE_PANEL_WANTS_UPDATE) != 0;
  entry.preRender = (available & GE_PANEL_WANTS_PRERENDER) != 0;
  entry.period = panel->GetUpdatePeriod();
  // Entered before OnInit, so that the panel is found by its name and forms while it starts.
  m_entries.push_back(std::move(entry));
  // If OnInit removes its own panel, the scope keeps the object alive until OnInit returns. Add
  // still answers true then.
  CallScope call(*this);
  panel->OnInit();
  return true;
}

void ZQPanelRegistry::Update(float elapsed) {
  CallScope call(*this);
  // Entries only grow while a call runs: the indexes stay valid, the panels added meanwhile wait.
  const size_t count = m_entries.size();
  for (size_t i = 0; i < count && i < m_entries.size(); ++i) {
    Entry& entry = m_entries[i];
    if (!entry.panel || !entry.update) continue;
    entry.accumulated += elapsed;
    if (entry.accumulated < entry.period) continue;
    // The sum is taken and reset before the call, because a panel added during Update can
    // reallocate m_entries and leave entry dangling. With a period of 0.5 and steps of 0.2, the
    // third step delivers 0.6 and nothing is carried over.
    const float gathered = entry.accumulated;
    entry.accumulated = 0.0f;
    entry.panel->Update(gathered);
  }
}

void ZQPanelRegistry::PreRender() {
  CallScope call(*this);
  const size_t count = m_entries.size();
  for (size_t i = 0; i < count && i < m_entries.size(); ++i) {
    if (m_entries[i].panel && m_entries[i].preRender) m_entries[i].panel->PreRender();
  }
}

GeUIPanel* ZQPanelRegistry::FindByScriptName(const char* name) const {
  if (!name || !*name) return nullptr;
  for (const Entry& entry : m_entries) {
    if (entry.panel && entry.panel->GetScriptName() == name) return entry.panel.get();
  }
  return nullptr;
}

GeUIPanel* ZQPanelRegistry::FindByForm(uint32_t form) const {
  const auto it = m_forms.find(form);
  if (it == m_forms.end()) return nullptr;
  const GeWindow* live = GetUIWindowByHandle(form);
  return live && live->GetSerial() == it->second.serial ? it->second.panel : nullptr;
}

int32_t ZQPanelRegistry::Dispatch(const GeUIMSG& msg) {
  GeUIPanel* panel = FindByForm(msg.SrcFormId);
  if (!panel) return UMR_PASS;
  CallScope call(*this);
  const int32_t result = panel->OnMessage(msg);
  if (result != UMR_DESTROY) return result;
  // The panel may have been removed meanwhile (then it waits for its deletion already).
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].panel.get() == panel) {
      Remove(i);
      break;
    }
  }
  return UMR_HANDLE;
}

// Searches the panels' own form lists instead of m_forms, so a panel whose form was claimed first
// by another can be found too.
void ZQPanelRegistry::RemoveByForm(uint32_t form) {
  const GeWindow* live = GetUIWindowByHandle(form);
  if (!live) return;
  const GeWindowRef ref = live->GetRef();
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (!m_entries[i].panel) continue;
    for (const GeWindowRef& mine : m_entries[i].panel->GetFormRefs()) {
      if (mine.handle == ref.handle && mine.serial == ref.serial) {
        Remove(i);
        // Remove may have deleted the panel together with the form list being walked, so the loops
        // must not go on.
        return;
      }
    }
  }
}

void ZQPanelRegistry::RemovePanel(const GeUIPanel* panel) {
  if (!panel) return;
  for (size_t i = 0; i < m_entries.size(); ++i) {
    if (m_entries[i].panel.get() == panel) {
      Remove(i);
      return;
    }
  }
}

void ZQPanelRegistry::AttachForm(uint32_t form, GeUIPanel* panel) {
  if (!Holds(panel)) return;
  GeWindow* window = GetUIWindowByHandle(form);
  if (!window) return;
  const GeWindowRef ref = window->GetRef();
  for (const GeWindowRef& mine : panel->GetFormRefs()) {
    if (mine.handle == ref.handle && mine.serial == ref.serial) return;
  }
  Index(panel, ref);
  panel->AddForm(form);
}

// Unindex compares pointers and so comes before the move. Outside any call, Settle deletes at once
// and shifts the later entries, so callers must not use their index afterwards.
void ZQPanelRegistry::Remove(size_t entry) {
  std::unique_ptr<GeUIPanel>& panel = m_entries[entry].panel;
  if (!panel) return;
  Unindex(panel.get());
  m_removed.emplace_back(std::move(panel), false);
  Settle();
}

void ZQPanelRegistry::Release() {
  // Cleared first, so that a destructor looking up a form finds no panel that is about to go.
  m_forms.clear();
  for (Entry& entry : m_entries) {
    if (entry.panel) m_removed.emplace_back(std::move(entry.panel), true);
  }
  Settle();
}

void ZQPanelRegistry::NotifySwitch(uint32_t form, bool shown) {
  CallScope call(*this);
  if (GeUIPanel* panel = FindByForm(form)) panel->ShowEvent().Raise(form, shown);
}

void ZQPanelRegistry::Settle() {
  // Every removed panel waits in m_removed: with none, no entry is empty and nothing is walked.
  if (m_calls > 0 || m_removed.empty()) return;
  const auto gone = [](const Entry& e) { return !e.panel; };
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), gone), m_entries.end());
  // The raised m_calls makes a nested Settle return at once, so a panel removed by a destructor
  // lands in the fresh m_removed and the loop takes it next. The erase after each batch closes the
  // gaps such removals left.
  while (!m_removed.empty()) {
    std::vector<std::pair<std::unique_ptr<GeUIPanel>, bool>> batch;
    batch.swap(m_removed);
    // Destructors may reach scripts: what they remove waits for the next batch.
    ++m_calls;
    for (auto& [panel, released] : batch) {
      if (released) ++m_releasing;
      panel.reset();
      if (released) --m_releasing;
    }
    --m_calls;
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), gone), m_entries.end());
  }
}

bool ZQPanelRegistry::Holds(const GeUIPanel* panel) const {
  if (!panel) return false;
  return std::any_of(m_entries.begin(), m_entries.end(), [panel](const Entry& e) { return e.panel.get() == panel; });
}

size_t ZQPanelRegistry::GetPanelCount() const {
  return size_t(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.panel != nullptr; }));
}
