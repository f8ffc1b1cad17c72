// The core window functions that find a window by name and read its text ("AxGetWindow",
// "AxGetWindowText"): handles are the interface module's window handles, 0 for none.
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"

namespace {

unsigned int AxGetWindowInForm(const char* name, const char* form) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!name || !ui) return 0;
  GeWindow* window = ui->FindWindow(name, form ? form : "");
  return window ? window->GetHandle() : 0;
}

unsigned int AxGetWindowNamed(const char* name) { return AxGetWindowInForm(name, ""); }

// The text lives until the next call; the binding copies it into Lua at once.
const char* AxGetWindowText(unsigned int handle) {
  static std::string text;
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* window = ui && handle ? ui->GetWindow(handle) : nullptr;
  if (!window) return nullptr;
  text = window->GetText();
  return text.c_str();
}

}  // namespace

void DeclareGameScriptWindowBindings(ScriptBindModuleDecl& m) {
  m.Overloads("AxGetWindow", {ScriptBindFn<&AxGetWindowInForm>("AxGetWindow(char const *,char const *)"),
                              ScriptBindFn<&AxGetWindowNamed>("AxGetWindow(char const *)")});
  m.Function<&AxGetWindowText>("AxGetWindowText(unsigned int)");
}
