// The vertically scrolling container: its content windows live in an inner box as tall as the
// content, which a scroll bar at the right edge moves up and down. Children given before loading
// wait and move in when the box loads.
#pragma once
#include <cstdint>
#include <vector>

#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeStaticImage;
class GeUIScrollBar;

class GeUIBox : public GeWindow {
public:
  explicit GeUIBox(const char* name);
  // Children still waiting for the load go with the box.
  ~GeUIBox() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnSizeChanged(GeSizeArgs& args) override;
  void OnMouseWheel(GeMouseArgs& args) override;
  // Only the bar's 1403; every other code is left unhandled.
  bool OnCommand(const GeUIMSG& msg) override;
  void OnLoaded() override;
  void AddChild(GeWindow* child) override;
  void AutoSize() override;

  // Into the inner box, then the content is measured again.
  void MoveToBox(GeWindow* window);
  void MeasureContent();
  void UpdateRange();
  bool UpdateBar();
  // The inner box to (0, -offset).
  void ApplyOffset();
  // keep: back to the saved offset, cut to what the content now allows; else to the top.
  void RestoreScroll(bool keep);

  float GetContentHeight() const { return m_fContentHeight; }
  float GetViewHeight() const { return m_fViewHeight; }
  float GetScrollOffset() const { return m_fScrollOffset; }
  void SetScrollOffset(float offset) { m_fScrollOffset = offset; }
  float GetLastOffset() const { return m_fLastOffset; }
  float GetSavedOffset() const { return m_fSavedOffset; }
  void SetSavedOffset(float offset) { m_fSavedOffset = offset; }
  int32_t GetScrollWidth() const { return m_iScrollWidth; }
  void SetScrollWidth(int32_t width) { m_iScrollWidth = width; }
  // The parts, looked up by their handles (null before loading or once gone).
  GeUIScrollBar* GetBar() const;
  GeStaticImage* GetInnerBox() const;
  size_t GetPendingCount() const { return m_kPending.size(); }

private:
  // The steps every content change ends with.
  void Remeasure();
  void ShowBarWhenScrolling();

  uint32_t m_uiBar = 0;
  uint32_t m_uiInner = 0;
  float m_fContentHeight = 0.0f;
  float m_fViewHeight = 0.0f;
  float m_fScrollOffset = 0.0f;
  float m_fLastOffset = 0.0f;
  // Checked by handle: a waiting child may be destroyed before the box loads.
  struct Pending {
    uint32_t handle;
    GeWindow* window;
  };
  std::vector<Pending> m_kPending;
  float m_fSavedOffset = 0.0f;
  int32_t m_iScrollWidth = 18;
};

// The window properties and "ScrollWidth".
class GeUIBoxPropertySet : public GeWindowPropertySet {
public:
  static GeUIBoxPropertySet* Instance();

protected:
  GeUIBoxPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeUIBox);
