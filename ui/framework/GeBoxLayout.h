// Layout windows over box containers: horizontal and vertical boxes share a line among their
// containers by size and margins, the vertical box scrolls by wheel and scroll bar when its
// containers are taller than it, and the theatre fits an area of a fixed aspect ratio into itself.
#pragma once
#include <string>
#include <vector>

#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeBoxContainer;
class GeScrollBarAccess;

// A window with a scroll range, a position within it, a wheel step and an optional scroll bar
// (not owned: it lives in the window tree, beside the window).
class GuiAutoScrollable : public GeWindow {
public:
  explicit GuiAutoScrollable(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // Always handled; a notch moves the position by the wheel step while there is a range.
  void OnMouseWheel(GeMouseArgs& args) override;
  // 1403, the bar moved: the position from its MsgData (per mille of the range).
  bool OnCommand(const GeUIMSG& msg) override;
  // After the position changed through input.
  virtual void OnScrollChanged() {}

  // A negative range counts as 0; the position is lowered into it and the bar told.
  void SetScrollRange(float range);
  // Kept within 0 and the range; the bar is told, OnScrollChanged is not called.
  void SetScrollPosition(float position);
  // The bar the "ScrollBar" property names, else a new "__BuildInScroll__" beside the window.
  void CreateScrollBar();
  float GetScrollRange() const { return m_fScrollRange; }
  float GetScrollPosition() const { return m_fScrollPosition; }
  // The bar in use; null once it is gone.
  GeWindow* GetScrollBar() const;

  int32_t m_iWheelStep = 1;
  std::string m_kScrollBarName;

protected:
  GeScrollBarAccess* ScrollBarAccess() const;
  // The bar's range value and position from the range and position.
  void TellScrollBar(bool range);

  float m_fScrollRange = 0.0f;
  float m_fScrollPosition = 0.0f;
  GeWindowRef m_kScrollBar;
};

// Takes box containers only and arranges them whenever one of them announces a change.
class GeBoxLayout : public GuiAutoScrollable {
public:
  explicit GeBoxLayout(const char* name) : GuiAutoScrollable(name) {}
  ~GeBoxLayout() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // After the base, when the layout itself changed size: arranges.
  void OnSizeChanged(GeSizeArgs& args) override;
  // After the base: arranges.
  void OnLoaded() override;
  // A box container is attached, subscribed to and arranged; any other window is refused.
  void AddChild(GeWindow* child) override;
  void RemoveChild(GeWindow* child) override;
  virtual void ArrangeChildren() {}
  // The delegate each container's change event calls.
  void OnContainerChanged(GeBoxContainer* container);

protected:
  // Guards one arrangement: a change raised while it runs (a listener resizing a container the
  // layout just placed) does not re-enter it but is arranged once it is done, a few times at
  // most. False when an arrangement already runs.
  class ArrangeScope {
  public:
    explicit ArrangeScope(GeBoxLayout* layout);
    ~ArrangeScope();
    explicit operator bool() const { return m_bEntered; }
    ArrangeScope(const ArrangeScope&) = delete;
    ArrangeScope& operator=(const ArrangeScope&) = delete;

  private:
    GeBoxLayout* m_pkLayout;
    GeWindowRef m_kRef;
    bool m_bEntered;
  };
  struct Entry {
    GeBoxContainer* container;
    GeWindowRef ref;
  };
  // The children as box containers, in child order (a snapshot).
  std::vector<Entry> Containers() const;
  // The container of the entry while it is still alive and this layout's child; else null.
  GeBoxContainer* Live(const Entry& entry) const;
  // Places the child through the base operations unless it has the rect already; false once the
  // layout is gone.
  bool Place(GeBoxContainer* child, const GeRect& rect);

private:
  void Unsubscribe(GeBoxContainer* container);
  static constexpr int kMaxRepeats = 4;
  std::vector<Entry> m_kSubscriptions;
  bool m_bArranging = false;
  bool m_bArrangeAgain = false;
  int m_iRepeats = 0;
};

// Left to right, each container as high as the layout (less its margins).
class GeHBoxLayout : public GeBoxLayout {
public:
  explicit GeHBoxLayout(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void ArrangeChildren() override;
};
GE_DECLARE_WINDOW_FACTORY(GeHBoxLayout);

// Top to bottom, each container as wide as the layout (less its margins and a shown bar),
// scrolled by the position.
class GeVBoxLayout : public GeBoxLayout {
public:
  explicit GeVBoxLayout(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // The base's load, the scroll bar, then the arrangement.
  void OnLoaded() override;
  void OnScrollChanged() override;
  void ArrangeChildren() override;
};
GE_DECLARE_WINDOW_FACTORY(GeVBoxLayout);

// An area of RatioWidth:RatioHeight centred in the layout; every container fills it (less its
// margins).
class GeTheatreLayout : public GeBoxLayout {
public:
  explicit GeTheatreLayout(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnLoaded() override;
  void ArrangeChildren() override;

  int32_t m_iRatioWidth = 1;
  int32_t m_iRatioHeight = 1;
  bool m_bKeepWidth = false;
  bool m_bKeepHeight = false;
};
GE_DECLARE_WINDOW_FACTORY(GeTheatreLayout);

// "WheelUnitValue" and "ScrollBar".
class GeBoxLayoutPropertySet : public GeWindowPropertySet {
public:
  static GeBoxLayoutPropertySet* Instance();

protected:
  GeBoxLayoutPropertySet();
};

// "RatioWidth", "RatioHeight", "KeepWidth" and "KeepHeight".
class GeTheatreLayoutPropertySet : public GeWindowPropertySet {
public:
  static GeTheatreLayoutPropertySet* Instance();

protected:
  GeTheatreLayoutPropertySet();
};
