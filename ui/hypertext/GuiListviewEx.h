// The line list: whole windows cloned from the layout's templates (children with the user property
// "LvLineName"), stacked top to bottom "LineSpace" pixels apart and scrolled by pixels, either
// through a built-in scroll bar ("ScrollMode" "Line") or by the program with an optional animated
// scroll that posts 1110 when it arrives (any other mode).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/framework/GeBuiltInScroll.h"
#include "ui/framework/GeProperty.h"
#include "ui/framework/GeUIResources.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GuiListviewEx;

// How a line list scrolls; positions and maxima are whole pixels.
class ILvScrollInterface {
public:
  virtual ~ILvScrollInterface() = default;
  virtual void SetPosition(int32_t position) = 0;
  virtual int32_t GetPosition() const = 0;
  // Clamped to the maximum last computed; nothing is laid out.
  virtual void SetPositionQuiet(int32_t position) = 0;
  virtual int32_t GetMaximum() const = 0;
  // Lays the list out at the position.
  virtual void Apply() = 0;
  virtual void OnMouseWheel(GeMouseArgs& args) = 0;
  // True when the message was taken.
  virtual bool OnCommand(const GeUIMSG& msg) = 0;
  virtual void ScrollToEnd() = 0;
  virtual void Animate(float elapsed) = 0;
  virtual void StartScroll(uint32_t index, bool alignTop, float speed) = 0;
  // The line at the index is gone (its window destroyed); every line for a negative index.
  virtual void OnLineRemoved(int64_t) {}
};

// Scrolled by the program only (the wheel is left alone); StartScroll animates towards a line
// and posts 1110 once on arrival.
class GuiLvScroll_Normal final : public ILvScrollInterface {
public:
  static constexpr float kMinSpeed = 0.01f;
  static constexpr float kMaxSpeed = 100.0f;

  explicit GuiLvScroll_Normal(GuiListviewEx* owner) : m_pkOwner(owner) {}
  void SetPosition(int32_t position) override;
  int32_t GetPosition() const override { return m_iPosition; }
  void SetPositionQuiet(int32_t position) override;
  int32_t GetMaximum() const override { return m_iMaximum; }
  void Apply() override;
  void OnMouseWheel(GeMouseArgs&) override {}
  bool OnCommand(const GeUIMSG&) override { return false; }
  void ScrollToEnd() override;
  void Animate(float elapsed) override;
  void StartScroll(uint32_t index, bool alignTop, float speed) override;
  void OnLineRemoved(int64_t index) override;

  bool IsAnimating() const { return m_iAnimating != 0; }
  float GetCurrent() const { return m_fCurrent; }
  float GetTarget() const { return m_fTarget; }
  float GetSpeed() const { return m_fSpeed; }
  // The speed a script asks for, within kMinSpeed..kMaxSpeed (NaN: the minimum).
  static float ClampSpeed(float speed);

private:
  // Ends the animation at the target: 1110, then the list laid out there.
  void Arrive();

  GuiListviewEx* m_pkOwner;  // owns this strategy
  int32_t m_iPosition = 0;
  int32_t m_iMaximum = 0;
  float m_fCurrent = 0.0f;
  float m_fTarget = 0.0f;
  float m_fSpeed = 0.0f;
  int32_t m_iAnimating = 0;
  int64_t m_iTargetLine = -1;  // the line animated to
};

// Scrolled through the list's built-in bar and the wheel, a notch being the average line height;
// the list gives up the bar's width while it has content. No animation.
class GuiLvScroll_Line final : public ILvScrollInterface {
public:
  explicit GuiLvScroll_Line(GuiListviewEx* owner);
  // Finds or makes the bar, then records the list's full size; false when the list went meanwhile.
  bool Create();
  void SetPosition(int32_t position) override;
  int32_t GetPosition() const override { return m_kScroll.GetPosition(); }
  void SetPositionQuiet(int32_t position) override { m_kScroll.ClampPosition(position); }
  int32_t GetMaximum() const override { return m_kScroll.GetMaximum(); }
  void Apply() override { m_kScroll.UpdateScrollBar(); }
  void OnMouseWheel(GeMouseArgs& args) override;
  bool OnCommand(const GeUIMSG& msg) override { return m_kScroll.OnScrollMessage(msg); }
  void ScrollToEnd() override;
  void Animate(float) override {}
  void StartScroll(uint32_t, bool, float) override {}

  GeBuiltInScroll& GetScroll() { return m_kScroll; }
  const GeListSizeRecord& GetRoom() const { return m_kRoom; }

private:
  GuiListviewEx* m_pkOwner;
  GeListSizeRecord m_kRoom;
  GeBuiltInScroll m_kScroll;
};

class GuiListviewEx : public GeWindow, public IScrollbarNotify {
public:
  explicit GuiListviewEx(const char* name);
  ~GuiListviewEx() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }

  // Once: the templates and the scroll strategy.
  void OnLoaded() override;
  void OnSizeChanged(GeSizeArgs& args) override;
  void OnMouseWheel(GeMouseArgs& args) override;
  bool OnCommand(const GeUIMSG& msg) override;
  void Update(float elapsed) override;
  // Lays the lines out at the strategy's position.
  void OnScrollChanged() override;

  void CollectTemplates();
  void CreateScrollStrategy();

  // ---- for panels and scripts (after load)
  // A clone of the named template appended as the last line, shown; null without that template.
  // Nothing is laid out: callers refresh.
  GeWindow* AddNewLine(const char* name);
  // Indexes outside the lines are ignored; nothing is laid out.
  void RemoveLine(uint32_t index);
  void Clear();
  int32_t GetLineCount();
  GeWindow* GetLineAt(int32_t index);
  // The position (0 when toTop) bounded by the content, the lines laid out there.
  void Refresh(bool toTop);
  // Lines from offset pixels down in the content at the top of the view; sets the content height.
  void Layout(int32_t offset);
  // The position that shows the line at the top (below it, with alignTop) or at the bottom.
  int32_t ItemOffset(uint32_t index, bool alignTop);
  void ScrollToItem(uint32_t index, bool alignTop);
  void ScrollBottom();
  void AutoScrollToItem(uint32_t index, bool alignTop, float speed);

  float GetContentHeight() const { return m_fContentHeight; }
  // The line heights and the spaces between them, as the lines stand now.
  float SumLineHeights();
  int32_t GetLineSpace() const { return m_iLineSpace; }
  void SetLineSpace(int32_t space) { m_iLineSpace = space; }
  const std::string& GetScrollMode() const { return m_kScrollMode; }
  void SetScrollMode(const char* mode) { m_kScrollMode = mode ? mode : ""; }
  ILvScrollInterface* GetStrategy() const { return m_pkStrategy.get(); }
  // The template of that line name, null when none (or its window is gone).
  GeWindow* FindTemplate(const std::string& name) const;

private:
  // Forgets lines whose windows were destroyed elsewhere.
  void PruneLines();

  std::vector<GeWindowRef> m_kLines;
  std::map<std::string, GeWindowRef> m_kTemplates;
  float m_fContentHeight = 0.0f;
  std::string m_kScrollMode = "Line";
  std::unique_ptr<ILvScrollInterface> m_pkStrategy;
  int32_t m_iLineSpace = 0;
};

class GuiListviewExPropertySet : public GeWindowPropertySet {
public:
  static GuiListviewExPropertySet* Instance();

protected:
  GuiListviewExPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GuiListviewEx);
