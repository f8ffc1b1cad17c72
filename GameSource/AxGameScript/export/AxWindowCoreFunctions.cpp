/*
 * Gives scripts access to windows by handle, answering with handles, numbers, rectangles and texts
 * and keeping no window pointer between calls. Text getters store their result in a static string
 * of their own function, so a returned text is replaced when that same function runs again.
 * Creating a window and moving one to a new parent may run code that destroys it, so both take a
 * reference first and check it before going on. Text of a rich edit box goes through ScriptText,
 * both as window text and as the Text property.
 */
#include "GameSource/AxGameScript/export/AxWindowCoreFunctions.h"

#include <string>
#include <utility>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "base/GeGbk.h"
#include "ui/framework/GeRootWindow.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"
#include "ui/hypertext/GeUIRichEditbox.h"

namespace {

GeWindow* Window(uint32_t handle) { return GetUIWindowByHandle(handle); }

// A window's text as a script reads it: a masked box answers its mask.
std::string ScriptText(GeWindow* w, std::string text) {
  // Rich edit boxes and classes derived from them are filtered; the text of other windows passes
  // through unchanged.
  if (!GeWindowIsOfType(&GeUIRichEditbox::ms_kClass, w)) return text;
  return static_cast<GeUIRichEditbox*>(w)->ForScripts(std::move(text));
}

uint32_t HandleOf(const GeWindow* window) { return window ? window->GetHandle() : 0; }

// A copy of the window under its parent, laid out and set up; 0 when none was made.
uint32_t CloneUnderParent(GeWindow* window, const char* name) {
  if (!window) return 0;
  return HandleOf(window->CloneInto(window->GetParent(), name));
}

// Texts handed to the binding, which copies them at once.
const char* Hold(std::string& slot, std::string text) {
  // The slot belongs to the calling getter. Results of two different getters can be used side by
  // side, but two calls of the same getter cannot: the second one replaces the text the first
  // pointer led to.
  slot = std::move(text);
  return slot.c_str();
}

}  // namespace

// ---- lookup, identity, creation

uint32_t AxGetWindow(const char* name, const char* form) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!name || !ui) return 0;
  // A null form is searched as "", which is also what the one-argument overload passes.
  return HandleOf(ui->FindWindow(name, form ? form : ""));
}

uint32_t AxGetWindow(const char* name) { return AxGetWindow(name, ""); }

const char* AxGetWindowName(uint32_t window) {
  static std::string result;
  GeWindow* w = Window(window);
  // Null means there is no window; a window without a name gives an empty string instead.
  return w ? Hold(result, w->GetName()) : nullptr;
}

const char* AxGetWindowClassName(uint32_t window) {
  GeWindow* w = Window(window);
  const GeWindowClass* cls = w ? w->GetWindowClass() : nullptr;
  // The name belongs to the class record and not to a slot here, so a later call does not
  // overwrite it.
  return cls ? cls->typeName : nullptr;
}

uint32_t AxCreateWindow(const char* type, const char* name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!type || !name || !ui) return 0;
  GeWindow* window = ui->CreateAndRegisterWindow(type, name, "");
  if (!window) return 0;
  // The reference must be taken before OnLoaded, which may destroy the window. Afterwards the
  // pointer may be dangling, so it is only handed to IsStillRegistered, and the answer comes from
  // the saved handle.
  const GeWindowRef ref = window->GetRef();
  window->OnLoaded();
  return GeWindow::IsStillRegistered(window, ref) ? ref.handle : 0;
}

uint32_t AxCloneWindow(uint32_t window) { return CloneUnderParent(Window(window), nullptr); }

uint32_t AxCloneWindowEx(uint32_t window, const char* name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // Refusing a name already in use keeps a later lookup by name from having two candidates. A null
  // name skips this test and clones as AxCloneWindow does.
  if (!ui || (name && ui->FindWindow(name, ""))) return 0;
  return CloneUnderParent(Window(window), name);
}

void AxDestroyWindow(uint32_t window) {
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek(); ui && window) ui->DestroyWindowByHandle(window);
}

void AxAddChildWindow(uint32_t parent, uint32_t child) {
  GeWindow* p = Window(parent);
  GeWindow* c = Window(child);
  if (!p || !c) return;
  // A window never goes below itself or its own descendants: the tree would close a circle.
  for (GeWindow* a = p; a; a = a->GetParent()) {
    if (a == c) return;
  }
  const GeWindowRef ref = c->GetRef();
  p->AddChild(c);
  // The layout is worked out after AddChild so that it uses the new parent, and only if the child
  // survived the move.
  if (GeWindow::IsStillRegistered(c, ref)) c->RecalcLayout();
}

void AxRemoveAllChildWindow(uint32_t window) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // The children are destroyed, not just taken off their parent; the window itself stays.
  if (GeWindow* w = Window(window); w && ui) ui->DestroyChildWindows(w);
}

uint32_t AxGetRootWindow() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? HandleOf(ui->GetRootWindow()) : 0;
}

// ---- tree

uint32_t AxGetWindowParent(uint32_t window) {
  GeWindow* w = Window(window);
  return w ? HandleOf(w->GetParent()) : 0;
}

uint32_t AxGetWindowForm(uint32_t window) {
  GeWindow* w = Window(window);
  return w ? HandleOf(w->GetForm()) : 0;
}

uint32_t GetFormId(int window) {
  // The cast keeps the bits of the signed argument, so it names the same window as the unsigned
  // handle.
  GeWindow* w = Window(static_cast<uint32_t>(window));
  return w ? w->GetFormHandle() : 0;
}

uint32_t AxGetWindowChildCount(uint32_t window) {
  GeWindow* w = Window(window);
  return w ? static_cast<uint32_t>(w->GetChildCount()) : 0;
}

uint32_t AxGetWindowChildAt(uint32_t window, uint32_t index) {
  GeWindow* w = Window(window);
  // The comparison is unsigned, so a script's -1 arrives as 4294967295 and is refused. An index
  // that passes fits the int cast below.
  if (!w || index >= static_cast<uint32_t>(w->GetChildCount())) return 0;
  return HandleOf(w->GetChild(static_cast<int>(index)));
}

uint32_t AxGetWindowVisibleChildCount(uint32_t window) {
  GeWindow* w = Window(window);
  // This counts the draw list, so it can differ from AxGetWindowChildCount.
  return w ? static_cast<uint32_t>(w->GetDrawListCount()) : 0;
}

uint32_t AxGetWindowChildByName(uint32_t window, const char* name) {
  GeWindow* w = Window(window);
  return w && name ? HandleOf(w->FindChild(name)) : 0;
}

// ---- proxy, message flag, focus, messages

void AxDetachWindowProxy(uint32_t window) {
  if (GeWindow* w = Window(window); w && w->GetProxy()) w->DetachProxy();
}

void AxSetWindowMsgHandle(uint32_t window, bool on) {
  if (GeWindow* w = Window(window)) w->SetMsgHandle(on);
}

bool AxGetWindowMsgHandle(uint32_t window) {
  GeWindow* w = Window(window);
  return w && w->IsMsgHandle();
}

void AxSetFocusWindow(uint32_t window) {
  // The handle goes to the module without a lookup here, so 0 is passed on as well.
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetFocusWindow(window);
}

uint32_t AxGetFocusWindow() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->GetFocusHandle() : 0;
}

uint32_t AxSendUIMessage(uint32_t window, uint32_t msg, uint32_t data, uint32_t lParam, uint32_t wParam) {
  GeWindow* w = Window(window);
  // Scripts give lParam before wParam, while SendCommand takes wParam first, so the two change
  // places here. The answer is 1 only if the window exists and SendCommand reports success.
  return w && w->SendCommand(msg, data, wParam, lParam) ? 1u : 0u;
}

void AxPostUIMessage(uint32_t window, uint32_t msg, uint32_t data, uint32_t lParam, uint32_t wParam) {
  // The same swap of lParam and wParam as in AxSendUIMessage, but the message is posted and no
  // result comes back.
  if (GeWindow* w = Window(window)) w->PostSelfMessage(msg, data, wParam, lParam);
}

// ---- text, properties, tooltips

void AxSetWindowText(uint32_t window, const char* text) {
  if (GeWindow* w = Window(window); w && text) w->SetText(text);
}

const char* AxGetWindowText(uint32_t window) {
  static std::string result;
  GeWindow* w = Window(window);
  return w ? Hold(result, ScriptText(w, w->GetText())) : nullptr;
}

void AxSetWindowProperty(uint32_t window, const char* name, const char* value) {
  if (GeWindow* w = Window(window); w && name && value) w->SetProperty(name, value);
}

const char* AxGetWindowProperty(uint32_t window, const char* name) {
  static std::string result;
  GeWindow* w = Window(window);
  if (!w || !name) return nullptr;
  std::string value = w->QueryProperty(name, false);
  // The name is compared without regard to case, so "TEXT" is filtered too. Without this branch a
  // masked box would answer its mask to AxGetWindowText but its real text to a property query.
  return Hold(result, GbkEqualNoCase(name, "Text") ? ScriptText(w, std::move(value)) : value);
}

void AxSetWindowUserProperty(uint32_t window, const char* name, const char* value) {
  if (GeWindow* w = Window(window); w && name && value) w->SetUserPropertyValue(name, value);
}

const char* AxGetWindowUserProperty(uint32_t window, const char* name) {
  static std::string result;
  GeWindow* w = Window(window);
  return w && name ? Hold(result, w->GetUserPropertyValue(name)) : nullptr;
}

void AxSetWindowAcceleratorTooltip(uint32_t window, const char* text) {
  if (GeWindow* w = Window(window); w && text) w->SetAcceleratorTooltip(text);
}

// ---- geometry, alpha

void AxSetWindowRect(uint32_t window, GeRect rect) {
  if (GeWindow* w = Window(window)) w->SetRect(rect);
}

GeRect AxGetWindowRect(uint32_t window) {
  GeWindow* w = Window(window);
  return w ? w->GetRect() : GeRect{0.0f, 0.0f, 0.0f, 0.0f};
}

GeRect AxGetWindowScreenRect(uint32_t window) {
  GeWindow* w = Window(window);
  if (!w) return GeRect{0.0f, 0.0f, 0.0f, 0.0f};
  const GePoint p = w->GetScreenPosition();
  const GeSize s = w->GetSize();
  // The last two numbers are width and height, not the right and bottom edges: a window at 110, 70
  // on screen that measures 40 by 30 gives 110, 70, 40, 30.
  return GeRect{p.x, p.y, s.w, s.h};
}

void AxSetWindowPosition(uint32_t window, const GePoint& position) {
  if (GeWindow* w = Window(window)) w->SetPosition(position);
}

void AxSetWindowSize(uint32_t window, const GeSize& size) {
  if (GeWindow* w = Window(window)) w->SetSize(size);
}

void AxSetWindowAlpha(uint32_t window, float alpha) {
  if (GeWindow* w = Window(window)) w->SetAlpha(alpha);
}

float AxGetWindowAlpha(uint32_t window, bool withAncestors) {
  GeWindow* w = Window(window);
  // A missing window gives 0, the same number as a window whose alpha is 0.
  return w ? w->GetAlpha(withAncestors) : 0.0f;
}

void AxAutoSizeWindow(uint32_t window) {
  if (GeWindow* w = Window(window)) w->AutoSize();
}
