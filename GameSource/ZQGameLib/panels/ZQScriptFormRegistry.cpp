/*
 * Ties each form a script loads to the script functions named in its layout, and passes interface
 * messages on to them. LoadForm fills the entry, the setters may rename its handlers, Dispatch
 * calls the message handler by name, and UnloadForm drops entry and window. Lookups go through
 * FindLive or Find, which check that the entry's form still exists.
 */
#include "GameSource/ZQGameLib/panels/ZQScriptFormRegistry.h"

#include <vector>

#include "engine/modules/GeLuaCall.h"
#include "engine/scriptbind/ScriptBindNumber.h"
#include "ui/framework/GeForm.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

bool IsFormLive(const GeWindowRef& form) { return GeWindow::Resolve(form) != nullptr; }

}  // namespace

uint32_t ZQScriptFormRegistry::LoadForm(const char* fileName) {
  if (!fileName || !*fileName) return 0;
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!ui) return 0;
  std::vector<uint32_t> handles;
  ui->LoadLayout(handles, fileName);
  if (handles.size() != 1) return 0;
  GeWindow* window = ui->GetWindow(handles[0]);
  if (!GeWindowIsOfType(&GeForm::ms_kClass, window)) return 0;
  Entry entry;
  entry.form = window->GetRef();
  entry.layoutFile = fileName;
  entry.messageHandler = window->QueryProperty("OnEventRecvMsg", false);
  entry.reloadHandler = window->QueryProperty("OnEventReload", false);
  entry.releaseHandler = window->QueryProperty("OnEventRelease", false);
  // An entry left on this handle by a form that is gone gives way to the new one.
  const auto it = m_entries.find(entry.form.handle);
  // When the handle's entry belongs to a form that is still live, that entry and its handler names
  // stay, and the handle is answered all the same.
  if (it == m_entries.end() || !IsFormLive(it->second.form)) m_entries[entry.form.handle] = std::move(entry);
  return handles[0];
}

void ZQScriptFormRegistry::UnloadForm(uint32_t form) {
  // The entry goes first, so a Dispatch reached while the window is being destroyed finds no
  // handler.
  m_entries.erase(form);
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->DestroyWindowByHandle(form);
}

ZQScriptFormRegistry::Entry* ZQScriptFormRegistry::FindLive(uint32_t form) {
  const auto it = m_entries.find(form);
  return it != m_entries.end() && IsFormLive(it->second.form) ? &it->second : nullptr;
}

const ZQScriptFormRegistry::Entry* ZQScriptFormRegistry::Find(uint32_t form) const {
  const auto it = m_entries.find(form);
  return it != m_entries.end() && IsFormLive(it->second.form) ? &it->second : nullptr;
}

void ZQScriptFormRegistry::SetMessageHandler(uint32_t form, const char* name) {
  // A null name changes nothing, while an empty one clears the handler, after which Dispatch
  // answers 0 for the form.
  if (Entry* e = name ? FindLive(form) : nullptr) e->messageHandler = name;
}

void ZQScriptFormRegistry::SetReloadHandler(uint32_t form, const char* name) {
  if (Entry* e = name ? FindLive(form) : nullptr) e->reloadHandler = name;
}

void ZQScriptFormRegistry::SetReleaseHandler(uint32_t form, const char* name) {
  if (Entry* e = name ? FindLive(form) : nullptr) e->releaseHandler = name;
}

int32_t ZQScriptFormRegistry::Dispatch(const GeUIMSG& msg) {
  const Entry* entry = FindLive(msg.SrcFormId);
  if (!entry || entry->messageHandler.empty()) return 0;
  // The handler may unload the form (and the entry with it).
  const std::string handler = entry->messageHandler;
  double result = 0.0;
  if (!GeLuaCall(handler.c_str()).Invoke(&GeLuaReadNumber, &result, GeLuaCopy<GeUIMSG>{msg, "struct GeUIMSG *"}))
    return 0;
  return ScriptBindToInt32(result);
}
