// The window at the top of the interface tree: it finds the window under the mouse by its hit
// path, applies the Modal and FormFrozen rules, captures presses, tracks the hovered window with
// its enter and leave notices, keeps the display-space mask and updates the windows that ask.
// Windows are held as handles: one destroyed by a handler or script is simply not found again.
#pragma once
#include <cstdint>
#include <vector>

#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

struct GeInputEvent;

class GeRootWindow : public GeWindow {
public:
  explicit GeRootWindow(const char* name);
  ~GeRootWindow() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void Render() override;
  void AddChild(GeWindow* child) override;
  void MoveChildInDrawList(GeWindow* child, bool toFront) override;

  // ---- input events from the interface module; each answers the handled flag
  bool OnMouseButtonEvent(const GeInputEvent& event);
  bool OnMouseMoveEvent(const GeInputEvent& event);
  bool OnMouseWheelEvent(const GeInputEvent& event);
  // The default tooltip is hit-tested first for the time of one mouse event.
  void PushTooltip();
  void RemoveTooltip();
  // A pressed form gets an empty mouse-up and is released.
  void ReleasePressedForm();
  // The pressed and hovered handles forget a released window.
  void ForgetWindow(uint32_t handle);

  // ---- per frame; the number of windows updated
  int UpdateWindows(float seconds);
  void UpdateSubtree(GeWindow* window, float seconds, int& count);
  void RefreshHover();
  void RequestHoverRefresh(GeWindow* window);

  // ---- queries
  GeWindow* GetWindowUnderCursor();
  // The front-most deepest MsgHandle window at the point (no Modal or FormFrozen rule).
  GeWindow* FindWindowAt(const GePoint& point);
  void SetSpaceVisible(int32_t space, bool on);
  bool IsSpaceVisible(int32_t space) const { return space < 0 || space > 2 || (m_uiSpaceMask & (1u << space)) != 0; }
  void ResortChild(GeWindow* child);
  // Visibility conditions 0 to 2 (1 is cleared while an interface story runs): the interface
  // draws and takes input only while all three hold. A change refreshes the interface module.
  void SetVisibleCondition(int32_t condition, bool flag);
  bool GetVisibleCondition(int32_t condition) const {
    return condition >= 0 && condition <= 2 && (m_uiVisibleConditions & (1u << condition)) != 0;
  }

  // ---- hit search
  int BuildHitPath(GeWindow* top, const GePoint& point);
  void CollectHitWindows(GeWindow* window, const GePoint& point, uint32_t collectFlags);
  int BuildWheelPath(GeWindow* top, const GePoint& point);
  bool IsFrozenFormHit(GeWindow* top, const GePoint& point);
  static bool IsEligibleAt(GeWindow* window, const GePoint& point);
  const std::vector<GeWindow*>& GetHitPath() const { return m_kHitPath; }

  // ---- dispatch along a path (the modal-seen flag lives for one whole event); the target's
  // handle, 0 when none took it or it is gone
  uint32_t DispatchMouseDown(const std::vector<GeWindow*>& path, GeMouseArgs& args, bool& modalSeen);
  uint32_t DispatchDoubleClick(const std::vector<GeWindow*>& path, GeMouseArgs& args, bool& modalSeen);
  uint32_t DispatchMouseMove(const std::vector<GeWindow*>& path, GeMouseArgs& args, bool& modalSeen);
  uint32_t DispatchMouseWheel(const std::vector<GeWindow*>& path, GeMouseArgs& args, bool& modalSeen);

  void HandleMouseDown(const GePoint& point, GeMouseArgs& args);
  void CapturePressed(GeWindow* target);
  void HandleMouseUp(GeMouseArgs& args);
  void HandleDoubleClick(const GePoint& point, GeMouseArgs& args);
  void HandleMouseMove(const GePoint& point, GeMouseArgs& args);
  void HandleMouseWheel(const GePoint& point, GeMouseArgs& args);

  // ---- hover
  void SetHoverWindow(uint32_t handle);
  void SendHoverChange(uint32_t oldHandle, uint32_t newHandle);
  void SendLeaveChain(GeWindow* window, GeWindow* stop, bool includeStop);
  void SendEnterChain(GeWindow* window, GeWindow* stop, bool includeStop);

  uint32_t GetPressedHandle() const { return m_uiPressed; }
  uint32_t GetHoverHandle() const { return m_uiHover; }
  const GePoint& GetMousePosition() const { return m_kMousePosition; }
  bool IsHoverRefreshPending() const { return m_bHoverRefresh; }

private:
  using Handler = void (GeWindow::*)(GeMouseArgs&);
  // One draw-list entry or path entry: the pointer and the handle that checks it is still there.
  struct Entry {
    GeWindow* window;
    GeWindowRef ref;
  };
  static Entry EntryOf(GeWindow* w) { return Entry{w, w ? w->GetRef() : GeWindowRef{}}; }
  // The draw list as entries, in a buffer kept per nesting depth (no allocation once grown).
  class DrawListSnapshot;
  GeWindow* Resolve(const Entry& e) const;
  // Where a child goes: behind every entry of greater Order (and of equal Order when asked).
  size_t FindInsertPosition(const GeWindow* child, bool behindEquals) const;
  uint32_t Dispatch(const std::vector<GeWindow*>& path, GeMouseArgs& args, bool& modalSeen, Handler handler);
  bool SendChain(GeWindow* window, GeWindow* stop, bool includeStop, Handler handler);
  void WalkMouseDown(const GePoint& point, GeMouseArgs& args, bool doubleClick);

  uint32_t m_uiPressed = 0;
  uint32_t m_uiHover = 0;
  GePoint m_kMousePosition;
  std::vector<GeWindow*> m_kHitPath;  // scratch: each dispatch copies what it walks
  bool m_bHoverRefresh = false;
  uint32_t m_uiSpaceMask = 0x7;
  uint32_t m_uiVisibleConditions = 0x7;
};

GE_DECLARE_WINDOW_FACTORY(GeRootWindow);
