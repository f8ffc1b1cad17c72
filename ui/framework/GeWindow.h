// The base of every interface widget: the window tree with its separate draw list, placement
// against the parent and the 1024 x 768 reference frame, the eight derived rectangles, state
// flags, texts, tooltips, cursors and the window side of the interface messages.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "engine/util/Event.h"
#include "ui/framework/GeAnimationControlObject.h"
#include "ui/framework/GeProperty.h"
#include "ui/framework/GeUIMSG.h"
#include "ui/framework/GeWindowArgs.h"

class GeFont;
class GeCanvas;
class GeLookNFeel;
class GeStyle;
class GeWindowProxy;

// A widget class's record: its factory type name and its base class's record.
struct GeWindowClass {
  const char* typeName;
  const GeWindowClass* base;
};

// False for null; otherwise whether record is the window's class or one of its bases.
bool GeWindowIsOfType(const GeWindowClass* record, const GeWindow* window);

// Flag word bits.
namespace GeWindowFlag {
enum : uint32_t {
  MouseWheelHandle = 0x1,
  MsgHandle = 0x2,
  MsgPassUp = 0x4,
  Pressed = 0x8,
  AnchorAtTop = 0x20,
  AnchorAtLeft = 0x40,
  AnchorAtRight = 0x80,
  AnchorAtBottom = 0x100,
  AlignPixel = 0x200,
  Modal = 0x400,
  RootUpdated = 0x800,
  ModuleUpdated = 0x1000,
  OwnCanvas = 0x2000,
  NotClip = 0x4000,
  ScreenPassLook = 0x8000,
  Loaded = 0x10000,
  Active = 0x20000,
  Enable = 0x40000,
  TextInput = 0x80000,
  HoverWithoutHandling = 0x200000,
  AniControl = 0x400000,
  FormDragging = 0x800000,
  UseLoadUI = 0x1000000,
  UseIfsOnly = 0x2000000,
  Default = 0x2440062,
};
}  // namespace GeWindowFlag

// Anchor word bits.
namespace GeAnchor {
enum : uint32_t {
  HorzLeft = 0x1,
  HorzRight = 0x2,
  HorzCenter = 0x4,
  VertTop = 0x8,
  VertBottom = 0x10,
  VertCenter = 0x20,
  VertBottomOffset = 0x40,
  HorzRightOffset = 0x80,
  VertCenterOffset = 0x100,
  MaxSize = 0x200,
};
}  // namespace GeAnchor

// A registered window named by its handle and the serial of that registration. It names the
// window only while that registration lives: a handle (and an address) reused by a later window
// never matches.
struct GeWindowRef {
  uint32_t handle = 0;
  uint32_t serial = 0;
};

// A proxy standing between a window and the code that shows, hides, enables and disables it
// (owned by the window): the state asked for is kept apart from the window's own.
class GeWindowProxy {
public:
  virtual ~GeWindowProxy() = default;
  virtual void SetVisible(bool visible) = 0;
  virtual bool GetVisible() = 0;
  virtual void SetEnable(bool enable) = 0;
  virtual bool GetEnable() = 0;
  virtual void Attach(GeWindow* window) = 0;
  virtual void Detach() = 0;
};

// Runs at the end of a window's screen pass.
class GeAfterDrawHook {
public:
  virtual ~GeAfterDrawHook() = default;
  virtual void AfterDraw(GeWindow* window) = 0;
};

class GeUIWindowRenderListener;
class GeWindow : public GePropertyFunction, public GeAnimationControlObject {
public:
  explicit GeWindow(const char* name);
  ~GeWindow() override;
  GeWindow(const GeWindow&) = delete;
  GeWindow& operator=(const GeWindow&) = delete;

  static const GeWindowClass ms_kClass;

  // ---- virtual operations, in slot order
  void SetProperty(const char* name, const char* text) override;
  bool GetProperty(const char* name, std::string& text) override;
  virtual void SetUserProperty(const char* name, const char* value);
  virtual std::string GetUserProperty(const char* name);
  virtual const GeWindowClass* GetWindowClass() const { return &ms_kClass; }
  virtual void SetPosition(const GePoint& position);
  virtual void SetSize(const GeSize& size);
  virtual void SetEnable(bool enable);
  virtual void SetVisible(bool visible);
  virtual bool IsVisible(bool withAncestors);
  virtual void SetText(const char* text);
  virtual std::string GetText() { return m_kText; }
  virtual void SetMouseWheelHandle(bool on) { SetFlag(GeWindowFlag::MouseWheelHandle, on); }
  virtual void SetLookNFeel(GeLookNFeel* look);
  virtual void SetMsgHandle(bool on) { SetFlag(GeWindowFlag::MsgHandle, on); }
  virtual void SetStyle(const char* name);
  virtual bool IsInCurrentSpace() { return true; }
  virtual bool IsResourceReady() { return true; }
  virtual void RequestResource() {}
  // Input handlers: each posts its message, then calls "UIEventFire".
  virtual void OnKeyDown(GeKeyArgs& args);
  virtual void OnKeyUp(GeKeyArgs& args);
  virtual void OnChar(GeKeyArgs& args);
  virtual void OnMoved(GeWindowArgs& args);
  virtual void OnSizeChanged(GeSizeArgs& args);
  virtual void OnSetFocus() { SetActive(true); }
  virtual void OnKillFocus() { SetActive(false); }
  virtual void OnMouseDown(GeMouseArgs& args);
  virtual void OnMouseUp(GeMouseArgs& args);
  virtual void OnMouseDoubleClick(GeMouseArgs& args);
  virtual void OnMouseMove(GeMouseArgs& args);
  virtual void OnMouseEnter(GeMouseArgs& args);
  virtual void OnMouseLeave(GeMouseArgs& args);
  virtual void OnMouseWheel(GeMouseArgs& args);
  virtual bool OnCommand(const GeUIMSG& msg);
  virtual void Update(float) {}
  virtual void Render();
  virtual void RenderOverlay();
  virtual bool IsSelfDrawn() { return false; }
  virtual bool HitTest(const GePoint& point) { return m_kClippedDisplayRect.GetPointInRect(point); }
  virtual void OnLoaded();
  virtual void ApplyStyle(GeStyle*) {}
  virtual void Draw();
  virtual GeCanvas* GetCanvas() { return m_pkParent ? m_pkParent->GetCanvas() : nullptr; }
  virtual std::string GetLookState() { return std::string(); }
  virtual int GetLookLayerCount() { return 0; }
  virtual std::string GetLookLayerName(int) { return std::string(); }
  virtual void OnHidden(bool force);
  virtual void OnShow();
  virtual void AddChild(GeWindow* child);
  virtual void RemoveChild(GeWindow* child);
  virtual void AutoSize() {}
  virtual void RecalcLayout();
  virtual uint32_t GetFormHandle();
  virtual GeWindow* CloneInto(GeWindow* parent, const char* name);
  virtual void CopyContentTo(GeWindow*) {}
  virtual void SetAnchor(uint32_t anchor) { m_uiAnchor = anchor; }
  virtual void Relayout(bool recursive);
  virtual void BringToFront();
  virtual void SendToBack();
  virtual void MoveChildInDrawList(GeWindow* child, bool toFront);

  // ---- animation hooks
  std::string GetControlNodeName() override;
  void OnTransformChanged() override;
  GeRect GetReferenceRect() override { return GeRect{0.0f, 0.0f, 1024.0f, 768.0f}; }
  GeUIAnimTransform* GetTransform() override;
  void OnPlayStateChanged(bool playing) override;
  static void ApplyParentTransform(GeWindow* window, const GeUIAnimTransform& transform);

  // ---- tree
  const std::string& GetName() const { return m_kName; }
  GeWindow* GetParent() const { return m_pkParent; }
  void SetParent(GeWindow* parent) { m_pkParent = parent; }
  int GetChildCount() const { return int(m_kChildren.size()); }
  GeWindow* GetChild(int index) const;
  GeWindow* FindChild(const char* name) const;
  int GetDrawListCount() const { return int(m_kDrawList.size()); }
  GeWindow* GetDrawListChild(int index) const;
  void RemoveFromDrawList(GeWindow* window);
  void CollectDescendants(std::vector<GeWindow*>& out) const;
  GeWindow* FindDescendantAt(const GePoint& point);
  GeWindow* GetForm();
  const std::vector<GeWindow*>& Children() const { return m_kChildren; }
  const std::vector<GeWindow*>& DrawList() const { return m_kDrawList; }

  // ---- geometry (by value: nothing shared between calls)
  GePoint GetPosition() const { return GePoint{m_fX, m_fY}; }
  GeSize GetSize() const { return GeSize{m_fWidth, m_fHeight}; }
  GeRect GetRect() const { return GeRect{m_fX, m_fY, m_fWidth, m_fHeight}; }
  void SetRect(const GeRect& rect);
  void ApplyAnchor(bool recursive);
  void Realign();
  void AnchorResize(const GeSizeArgs& args);
  void RecalcLayoutTree();
  const GeRect& GetFrameRect() const { return m_kFrameRect; }
  const GeRect& GetClippedFrameRect() const { return m_kClippedFrameRect; }
  const GeRect& GetCanvasRect() const { return m_kCanvasRect; }
  const GeRect& GetClippedCanvasRect() const { return m_kClippedCanvasRect; }
  const GeRect& GetScreenRect() const { return m_kScreenRect; }
  const GeRect& GetClippedScreenRect() const { return m_kClippedScreenRect; }
  const GeRect& GetDisplayRect() const { return m_kDisplayRect; }
  const GeRect& GetClippedDisplayRect() const { return m_kClippedDisplayRect; }

  // ---- coordinates
  GePoint GetScreenPosition() const;
  GePoint GetCanvasPosition() const;
  GePoint WindowToScreen(const GePoint& p) const;
  GePoint ScreenToWindow(const GePoint& p) const;
  GeRect RectToScreen(const GeRect& r) const;

  // ---- state
  uint32_t GetHandle() const { return m_uiHandle; }
  void SetHandle(uint32_t handle) { m_uiHandle = handle; }
  uint32_t GetSerial() const { return m_uiSerial; }
  void SetSerial(uint32_t serial) { m_uiSerial = serial; }
  GeWindowRef GetRef() const { return GeWindowRef{m_uiHandle, m_uiSerial}; }
  uint32_t GetMessageTarget() const { return m_uiMessageTarget; }
  void SetMessageTarget(uint32_t handle) { m_uiMessageTarget = handle; }
  uint32_t GetFlags() const { return m_uiFlags; }
  bool HasFlag(uint32_t bits) const { return (m_uiFlags & bits) != 0; }
  void SetFlag(uint32_t bits, bool on) { m_uiFlags = on ? (m_uiFlags | bits) : (m_uiFlags & ~bits); }
  uint32_t GetAnchor() const { return m_uiAnchor; }
  bool IsEnabled(bool withAncestors);
  void SetActive(bool on);
  bool IsActive() const { return HasFlag(GeWindowFlag::Active); }
  void SetMsgPassUp(bool on) { SetFlag(GeWindowFlag::MsgPassUp, on); }
  bool IsMsgHandle() const { return HasFlag(GeWindowFlag::MsgHandle); }
  void SetAlpha(float alpha);
  float GetAlpha(bool withAncestors) const;
  void SetOrder(int32_t order) { m_iOrder = order; }
  int32_t GetOrder() const { return m_iOrder; }
  void SetZDepth(float depth, bool recursive);
  float GetZDepth() const { return m_fZDepth; }
  void SetControllerDisablerMask(uint32_t mask) { m_uiControllerDisablerMask = mask; }
  uint32_t GetControllerDisablerMask() const { return m_uiControllerDisablerMask; }
  bool AreResourcesReady();
  void RequestResourcesTree();
  int32_t GetFocusMode() const { return m_iFocusMode; }
  void SetFocusMode(int32_t mode) { m_iFocusMode = mode; }
  const std::string& GetGroupName() const { return m_kGroupName; }
  void SetGroupName(const char* group) { m_kGroupName = group ? group : ""; }
  const std::string& GetNextWindowName() const { return m_kNextWindowName; }
  void SetNextWindowName(const char* name) { m_kNextWindowName = name ? name : ""; }
  const std::string& GetStyleName() const { return m_kStyleName; }
  GeLookNFeel* GetLookNFeel() const { return m_pkLookNFeel; }
  const std::string& GetCreationTypeName() const { return m_kCreationTypeName; }
  void SetCreationTypeName(const char* name) { m_kCreationTypeName = name ? name : ""; }

  // ---- drawing support
  void InvalidateCanvas();
  void SortDrawList();
  void SortParentDrawList();
  static bool OrderLess(const GeWindow* a, const GeWindow* b) { return a->m_iOrder < b->m_iOrder; }
  void SetAfterDrawHook(GeAfterDrawHook* hook) { m_pkAfterDrawHook = hook; }
  // Called from the screen pass while the window draws its own content (not owned).
  void SetRenderListener(GeUIWindowRenderListener* listener) { m_pkRenderListener = listener; }
  GeUIWindowRenderListener* GetRenderListener() const { return m_pkRenderListener; }
  void RefreshHover();

  // ---- text and font
  void SetFont(GeFont* font);
  GeFont* GetFont() const { return m_pkFont; }
  float GetTextWidth(const char* text, bool styleOnly);

  // ---- tooltips
  void SetTooltipText(const char* text);
  const std::string& GetTooltipText() const { return m_kTooltipText; }
  void SetAcceleratorTooltip(const char* text);
  const std::string& GetAcceleratorTooltip() const { return m_kAcceleratorTooltip; }
  void SetDynamicTooltipText(const char* text);
  const std::string& GetDynamicTooltipText() const { return m_kDynamicTooltipText; }
  void RefreshDynamicTooltip();
  void ShowTooltip();
  void HideTooltipIfOwned();

  // ---- cursors
  void ApplyCursor(int state);
  void ApplyDefaultCursors();
  const std::string& GetHoverCursor() const { return m_kHoverCursor; }
  void SetHoverCursor(const char* name) { m_kHoverCursor = name ? name : ""; }
  const std::string& GetPressedCursor() const { return m_kPressedCursor; }
  void SetPressedCursor(const char* name) { m_kPressedCursor = name ? name : ""; }

  // ---- user properties
  void SetUserPropertyValue(const char* name, const char* value) { SetUserProperty(name, value); }
  std::string GetUserPropertyValue(const char* name) { return GetUserProperty(name); }
  std::string QueryProperty(const char* name, bool userOnly);
  const std::map<std::string, std::string>& UserProperties() const { return m_kUserProperties; }

  // Tab in a form: the form's next window takes the focus.
  void OnTabKey();
  // False once the window of ref was released (after a handler that may have run scripts), even
  // when a later window took its handle and address; a window without a handle counts as alive.
  // Static: the window may be gone.
  static bool IsStillRegistered(const GeWindow* window, const GeWindowRef& ref);
  // The live window of ref; null once it was released.
  static GeWindow* Resolve(const GeWindowRef& ref);

  // ---- messages
  bool PostUIMessage(uint32_t msg, uint32_t dest, uint32_t data, uint32_t wParam, uint32_t lParam);
  bool PostSelfMessage(uint32_t msg, uint32_t data, uint32_t wParam, uint32_t lParam);
  bool SendCommand(uint32_t msg, uint32_t data, uint32_t wParam, uint32_t lParam);

  // ---- cloning
  static GeWindow* CloneTree(GeWindow* window, const char* name);
  GeWindow* Clone(const char* name) { return CloneTree(this, name); }

  // ---- proxy: a new one replaces the old, which is detached and deleted first
  void SetProxy(GeWindowProxy* proxy);
  void DetachProxy() { SetProxy(nullptr); }
  GeWindowProxy* GetProxy() const { return m_pkProxy; }

  // ---- events (argument: the window handle)
  Event<void(int)>& MovedEvent() { return m_kMovedEvent; }
  Event<void(int, GeSize)>& SizeEvent() { return m_kSizeEvent; }

  // Positions of the last left and right press on any window.
  static GePoint LastLeftPressPosition;
  static GePoint LastRightPressPosition;
  static void SetDebugSwitch(bool on) { ms_bDebugSwitch = on; }
  static bool GetDebugSwitch() { return ms_bDebugSwitch; }

protected:
  // Applies the anchor word's rules to the work rectangle in a container of size c (before: the
  // rectangle before scaling). The container: a form's is the screen, others' the parent's; false
  // without one.
  struct AnchorRules {
    float offsetScale = 1.0f;
    bool maxSize = false;
    bool centerOffsetMoves = false;  // Relayout: y = y0 - (h - h0) / 2
    // The offset rules count from the container the rectangle was last placed in (once placed),
    // else from the reference screen (offsetScale x 1024 x 768).
    bool fromPlaced = false;
  };
  bool ContainerSize(GeSize& out);
  void ApplyAnchorRules(GeRect& work, const GeSize& container, const GeRect& before, const AnchorRules& rules) const;
  void SetFromRect(const GeRect& r);
  // Calls f with each child of a snapshot taken first: a child released or moved to another
  // parent meanwhile is skipped. False once this window itself is gone: the caller must then
  // touch nothing of it.
  bool ForEachLiveChild(const std::function<void(GeWindow*)>& f);

  uint32_t m_uiHandle = 0;
  uint32_t m_uiSerial = 0;
  uint32_t m_uiMessageTarget = 0;
  float m_fX = 0.0f;
  float m_fY = 0.0f;
  float m_fWidth = 0.0f;
  float m_fHeight = 0.0f;
  bool m_bVisible = true;
  std::string m_kText;
  GeFont* m_pkFont = nullptr;  // not owned
  std::string m_kTooltipText;
  std::string m_kAcceleratorTooltip;
  std::string m_kDynamicTooltipText;
  std::string m_kHoverCursor;
  std::string m_kPressedCursor;
  GeLookNFeel* m_pkLookNFeel = nullptr;  // not owned
  GeRect m_kFrameRect;
  GeRect m_kClippedFrameRect;
  GeRect m_kCanvasRect;
  GeRect m_kClippedCanvasRect;
  GeRect m_kScreenRect;
  GeRect m_kClippedScreenRect;
  GeRect m_kDisplayRect;
  GeRect m_kClippedDisplayRect;
  int32_t m_iFocusMode = 0;
  std::string m_kGroupName;
  uint32_t m_uiAnchor = 0;
  // The container size the anchor rules last placed the rectangle in (0 x 0: never placed).
  GeSize m_kPlacedIn{0.0f, 0.0f};
  int32_t m_iOrder = 0;
  std::string m_kName;
  GeWindow* m_pkParent = nullptr;
  std::vector<GeWindow*> m_kChildren;
  std::vector<GeWindow*> m_kDrawList;
  GeAfterDrawHook* m_pkAfterDrawHook = nullptr;  // not owned
  GeUIWindowRenderListener* m_pkRenderListener = nullptr;
  uint32_t m_uiControllerDisablerMask = 0;
  uint32_t m_uiFlags = GeWindowFlag::Default;
  std::string m_kStyleName;
  std::string m_kNextWindowName;
  std::map<std::string, std::string> m_kUserProperties;
  float m_fAlpha = 1.0f;
  float m_fZDepth = 0.0f;
  GeWindowProxy* m_pkProxy = nullptr;  // owned
  std::string m_kCreationTypeName;
  Event<void(int)> m_kMovedEvent;
  Event<void(int, GeSize)> m_kSizeEvent;

private:
  static bool ms_bDebugSwitch;
  friend class GeWindowAlphaProperty;
};

// Texts bracketing a text embedded in a rich-text attribute.
const char* GetRichTextKeyLeft();
const char* GetRichTextKeyRight();
