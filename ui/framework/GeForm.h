// Forms: the top-level windows the game shows and hides. A form can be dragged, draws into an
// own canvas when asked, keeps the Tab order of its windows, belongs to a display space of the
// root, and tells the game and the scripts when it is shown, hidden, moved or raised.
#pragma once
#include <string>
#include <vector>

#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeForm : public GeWindow {
public:
  explicit GeForm(const char* name);
  ~GeForm() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }

  // Posts 2301/2302 and fires "FormShow"/"FormClose" when the flag changes.
  void SetVisible(bool visible) override;
  // The own flag; ancestors are not asked.
  bool IsVisible(bool withAncestors) override;
  // Space 0 and spaces above 2 always; 1 and 2 while the root shows them.
  bool IsInCurrentSpace() override;
  void OnMoved(GeWindowArgs& args) override;
  void OnSizeChanged(GeSizeArgs& args) override;
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseMove(GeMouseArgs& args) override;
  void Render() override;
  void RenderOverlay() override;
  void OnLoaded() override;
  void Draw() override;
  GeCanvas* GetCanvas() override { return m_pkCanvas; }
  void RecalcLayout() override;
  GeWindow* CloneInto(GeWindow* parent, const char* name) override;
  void Relayout(bool recursive) override;
  void BringToFront() override { AdjustToTop(true, false); }

  virtual void SetSwitch(bool on) { m_bSwitch = on; }
  virtual void SetMoveEnable(bool on) { m_bMoveEnable = on; }
  virtual void SetUseCanvas(bool on);
  virtual void ReleaseCanvasTargets();

  // Under the root only: to the front of the draw list, the front event, "FormAdjustedToTop".
  // A "StaticPanel" stays unless forced.
  void AdjustToTop(bool notify, bool force);
  // The descendants with FocusMode 1, in descendant order.
  void BuildFocusList();
  // Tab from the window: the next qualifying window of the focus list takes the focus.
  void FocusNext(uint32_t window);
  // Makes the canvas (when there is none) at the form's size and marks the form as drawing
  // into it.
  void CreateCanvas();
  // Flag 0x800000 on the form and every descendant.
  void SetDraggingFlag(bool on);

  int32_t GetSpace() const { return m_iSpace; }
  // Only 0, 1 or 2 are stored.
  void SetSpace(int32_t space) {
    if (space >= 0 && space <= 2) m_iSpace = space;
  }
  bool IsFrozen() const { return m_bFrozen; }
  void SetFrozen(bool frozen) { m_bFrozen = frozen; }
  bool GetSwitch() const { return m_bSwitch; }
  bool GetMoveEnable() const { return m_bMoveEnable; }
  bool IsDragging() const { return m_bDragging; }
  const std::string& GetOpenSound() const { return m_kOpenSound; }
  void SetOpenSound(const char* s) { m_kOpenSound = s ? s : ""; }
  const std::string& GetCloseSound() const { return m_kCloseSound; }
  void SetCloseSound(const char* s) { m_kCloseSound = s ? s : ""; }
  int32_t GetPanelPriority() const { return m_iPanelPriority; }
  void SetPanelPriority(int32_t p) { m_iPanelPriority = p; }
  bool IsPanelExclusive() const { return m_bPanelExclusive; }
  void SetPanelExclusive(bool on) { m_bPanelExclusive = on; }
  const std::vector<uint32_t>& GetFocusList() const { return m_kFocusList; }
  Event<void(int)>& FrontEvent() { return m_kFrontEvent; }

  // Where the last left press on a movable form was (shared by all forms).
  static GePoint ms_kPressPosition;

protected:
  // A new canvas for the form, made by the screen module; null without one.
  virtual GeCanvas* NewCanvas();
  // Gives the canvas back (the screen module's when it has it).
  virtual void DeleteCanvas(GeCanvas* canvas);

private:
  void DestroyCanvas();

  bool m_bFrozen = false;
  bool m_bSwitch = false;
  bool m_bMoveEnable = false;
  bool m_bDragging = false;
  GeCanvas* m_pkCanvas = nullptr;
  std::string m_kOpenSound;
  std::string m_kCloseSound;
  std::vector<uint32_t> m_kFocusList;
  int32_t m_iPanelPriority = 100;
  bool m_bPanelExclusive = false;
  int32_t m_iSpace = 1;
  Event<void(int)> m_kFrontEvent;
};
GE_DECLARE_WINDOW_FACTORY(GeForm);

class GeFormPropertySet : public GeWindowPropertySet {
public:
  static GeFormPropertySet* Instance();

protected:
  GeFormPropertySet();
};

