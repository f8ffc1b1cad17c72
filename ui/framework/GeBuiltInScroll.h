// The scroll state of a view that scrolls its own content: an integer position over lines or
// items coupled with a scroll bar, either the one the view's "Scrollbar" user property names or
// its own "__BuildInScroll__" placed at the view's right edge. The bar's 1403 messages become
// positions and reach the view through IScrollbarNotify.
#pragma once
#include <cstdint>

#include "ui/framework/GeUIMSG.h"

class GeScrollBarAccess;
class GeWindow;

class IScrollbarNotify {
public:
  virtual ~IScrollbarNotify() = default;
  // After every change made through the scroll state.
  virtual void OnScrollChanged() = 0;
};

class GeBuiltInScroll {
public:
  // The owner makes and owns the state.
  explicit GeBuiltInScroll(GeWindow* owner) : m_pkOwner(owner) {}
  ~GeBuiltInScroll() = default;
  GeBuiltInScroll(const GeBuiltInScroll&) = delete;
  GeBuiltInScroll& operator=(const GeBuiltInScroll&) = delete;

  // Finds or makes the bar (an owned one made earlier is destroyed first).
  void Create();
  // An owned bar along the owner's right edge, in the owner's parent's space.
  void PlaceScrollBar();
  // Range and position to the bar, then the notice.
  void UpdateScrollBar();
  // Clamped to 0..maximum; false when that is the current position, else stored and pushed.
  bool SetPosition(int32_t position);
  // Stored clamped, nobody told.
  void ClampPosition(int32_t position);
  // False without anything to scroll; positive deltas (upwards) go back one line step.
  bool ScrollByWheel(float delta);
  // True when the record was the bar's 1403.
  bool OnScrollMessage(const GeUIMSG& msg);

  int32_t GetPosition() const { return m_iPosition; }
  int32_t GetMaximum() const { return m_iMaximum; }
  void SetMaximum(int32_t maximum) { m_iMaximum = maximum; }
  int32_t GetPageCount() const { return m_iPageCount; }
  void SetPageCount(int32_t count) { m_iPageCount = count; }
  int32_t GetLineStep() const { return m_iLineStep; }
  void SetLineStep(int32_t step) { m_iLineStep = step; }
  bool IsOwned() const { return m_bOwned; }
  // The bar in use, looked up by its handle (null once it is gone).
  GeWindow* GetBar() const;
  uint32_t GetBarHandle() const { return m_uiBar; }

private:
  GeScrollBarAccess* BarAccess() const;
  void Notify();

  GeWindow* m_pkOwner;  // not owned: the owner holds this state
  uint32_t m_uiBar = 0;
  IScrollbarNotify* m_pkNotify = nullptr;
  int32_t m_iPosition = 0;
  int32_t m_iMaximum = 0;
  int32_t m_iPageCount = 0;
  int32_t m_iLineStep = 1;
  bool m_bOwned = false;
};
