// The panel base: the game-side controller of the forms its layout file made. A panel is updated
// by its period, answers the interface messages of its forms, and hears when one of its forms is
// opened or closed through the current layer. NPC panels share one map of their open forms.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/util/Event.h"
#include "ui/framework/GeUIMSG.h"
#include "ui/framework/GeWindow.h"

// A window held by its registered reference: the live window, or null once it is gone (a later
// window that took its handle is never it). Panels keep the windows of their layouts this way,
// since scripts may destroy any of them. A window without a handle (never registered, so out of
// the scripts' reach) is kept as given, as GeWindow::IsStillRegistered counts it alive.
class GeWindowLink {
public:
  GeWindowLink() = default;
  GeWindowLink(GeWindow* window) : m_window(window), m_ref(window ? window->GetRef() : GeWindowRef{}) {}
  GeWindow* Get() const { return m_ref.handle ? GeWindow::Resolve(m_ref) : m_window; }
  operator GeWindow*() const { return Get(); }
  // Null once the window is gone: callers test the link first.
  GeWindow* operator->() const { return Get(); }
  const GeWindowRef& Ref() const { return m_ref; }

private:
  GeWindow* m_window = nullptr;  // read only while it has no handle
  GeWindowRef m_ref;
};

// How ShowForm treats a form: toggle, show or hide.
enum GeUIPanelStateSwitch : int32_t { GUPSS_SWITCH = 0, GUPSS_SHOW = 1, GUPSS_HIDE = 2 };

// Results of GeUIPanel::OnMessage: not handled (the message goes on), handled, handled and the
// panel is finished (its registry deletes it).
enum GeUIMessageResult : int32_t { UMR_NONE = 0, UMR_PASS = 0, UMR_HANDLE = 1, UMR_DESTROY = 2 };

// A script's answer as a panel's result: 2 is handled like 1 and never ends the panel (a script
// cannot delete a panel that others hold); other numbers stay as given.
inline int32_t PanelResultOfScript(int32_t answer) { return answer == UMR_DESTROY ? int32_t(UMR_HANDLE) : answer; }

// Bits of GeUIPanel::IsAvailable.
enum : uint32_t { GE_PANEL_WANTS_UPDATE = 0x1, GE_PANEL_WANTS_PRERENDER = 0x2 };

// The "GamePanelType" of a form: plain forms, panel forms, and static panel forms that stay where
// they are and are never closed as transient.
enum : int32_t { GE_PANEL_TYPE_PLAIN = 0, GE_PANEL_TYPE_NORMAL = 1, GE_PANEL_TYPE_STATIC = 2 };

// What a label of a layout shows when the layout gives it no text.
inline constexpr char kUntitledLabelText[] = "？";

class GeUIPanel {
public:
  // The least time between two Update calls, in seconds (0: every frame).
  explicit GeUIPanel(float updatePeriod);
  virtual ~GeUIPanel();
  GeUIPanel(const GeUIPanel&) = delete;
  GeUIPanel& operator=(const GeUIPanel&) = delete;

  // ---- virtual operations
  // Read once at registration: bit 0 periodic updates, bit 1 PreRender calls.
  virtual uint32_t IsAvailable() { return GE_PANEL_WANTS_UPDATE; }
  // The time gathered since the previous call (at least the period).
  virtual void Update(float) {}
  // Once, when the panel is registered in a layer after its layout was loaded.
  virtual void OnInit() {}
  virtual void OnBeginReload() {}
  virtual void OnEndReload() {}
  // The first form, 0 without forms.
  virtual uint32_t GetMainForm();
  // A message whose source form is one of the panel's: UMR_PASS, UMR_HANDLE or UMR_DESTROY.
  virtual int32_t OnMessage(const GeUIMSG&) { return UMR_PASS; }
  virtual void PreRender() {}
  // A form of the panel was opened (true) or closed (false) through the layer.
  virtual void OnSwitch(uint32_t, bool) {}

  // Loads the layout through the interface module; its forms replace the form list (those of an
  // earlier layout are not destroyed). Without the module the list is empty. A label of the layout
  // without its text (a static text named "...Label") shows kUntitledLabelText, and one log line
  // names the file's such labels.
  void SetLayout(const char* fileName);
  const std::string& GetLayoutFile() const { return m_layoutFile; }
  // The form handles, the main form first.
  std::vector<uint32_t> GetForms() const;
  // The forms as registered windows (a handle reused by a later window does not match).
  const std::vector<GeWindowRef>& GetFormRefs() const { return m_forms; }
  // Appends the live window of the handle unless the panel has it; false when it is no window.
  bool AddForm(uint32_t form);
  // Whether one of the panel's forms is the window at that handle (a form whose window is gone
  // still answers to its handle until another window takes it).
  bool HasForm(uint32_t form) const;
  // Switches, shows or hides the form (0: the main form) through the current layer; nothing for
  // a form in the asked state already, a window that is gone or an unknown kind.
  void ShowForm(GeUIPanelStateSwitch kind, uint32_t form = 0);
  // The main form's own visible flag; false without forms or once its window is gone.
  bool IsMainFormVisible();
  // Empty for panels with a class of their own.
  const std::string& GetScriptName() const { return m_scriptName; }
  float GetUpdatePeriod() const { return m_updatePeriod; }

  // Called with (form, shown) when a form of the panel is opened or closed through the layer.
  Event<void(uint32_t, bool)>& ShowEvent() { return m_showEvent; }

  // The window's "GamePanelType": 2 "StaticPanel", 1 "NormalPanel", 0 anything else.
  static int32_t GetPanelType(GeWindow* window);

protected:
  std::string m_scriptName;

private:
  // The live window of one of the panel's forms, or of any handle when it is none of them.
  GeWindow* ResolveForm(uint32_t form) const;

  std::vector<GeWindowRef> m_forms;
  float m_updatePeriod;
  std::string m_layoutFile;
  Event<void(uint32_t, bool)> m_showEvent;
};

// The window at the handle in the interface module; null without the module, for 0 and for an
// unknown handle.
GeWindow* GetUIWindowByHandle(uint32_t handle);

// "Ax_OnSuperLinkClick" with the message's source window, MsgData, wParam and lParam.
void CallLuaOnSuperLinkClick(const GeUIMSG& msg);

// Hides the shared popup menu when it is shown and carries a popup number: that number, else 0
// (nothing changes).
int32_t AxUICloseMenu();

// Whether the window of the handle is a form the main layer may close: it exists, is shown with its
// ancestors, lies in the root's current display space and is a plain or normal panel form.
bool IsClosableForm(uint32_t form);

// A panel opened from an NPC conversation. Its open forms are kept in one map for all NPC panels.
class GeUINPCPanel : public GeUIPanel {
public:
  explicit GeUINPCPanel(float updatePeriod);
  ~GeUINPCPanel() override;

  // Hides the form of every open NPC panel, then forgets them all.
  static void CloseAll();
  // The NPC panel whose form is open at that handle; null for none.
  static GeUINPCPanel* FindOpen(uint32_t form);
  static size_t OpenCount();

private:
  // A form opened enters the open-form map (the first panel keeps it); a form closed leaves it.
  void OnNPCPanelSwitched(uint32_t form, bool shown);
};
