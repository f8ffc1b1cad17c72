// The line list (least form): line windows stacked top to bottom with "LineSpace" between them,
// scrolled by a strategy chosen with "ScrollMode" (0 smooth, 1 by lines) that keeps the scroll
// position. Lines are children of the list, made from a named line template of the layout.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/framework/GeProperty.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GuiListviewEx;

// The scroll position of a list and how it moves.
class GuiLvScroll {
public:
  explicit GuiLvScroll(GuiListviewEx* list) : m_list(list) {}
  virtual ~GuiLvScroll() = default;
  float GetPosition() const { return m_position; }
  // Takes the position as it is (the list clamps before).
  void SetPosition(float position) { m_position = position; }
  // Moves so that the line at that offset is at the top (the flag: at once, without easing).
  virtual void ScrollTo(float offset, bool immediate);
  virtual void ScrollToEnd();
  virtual void AutoScroll(uint32_t index, bool immediate, float speed);
  // Lays the list out at the position.
  void Update();

protected:
  GuiListviewEx* m_list;
  float m_position = 0.0f;
};

class GuiLvScroll_Normal : public GuiLvScroll {
public:
  using GuiLvScroll::GuiLvScroll;
};

// Keeps the top at a line's start.
class GuiLvScroll_Line : public GuiLvScroll {
public:
  using GuiLvScroll::GuiLvScroll;
  void ScrollTo(float offset, bool immediate) override;
};

class GuiListviewEx : public GeWindow {
public:
  explicit GuiListviewEx(const char* name);
  ~GuiListviewEx() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }

  // A new line cloned from the child named as the template, appended and shown; null without the
  // template or when no window can be made.
  GeWindow* NewLine(const char* templateName);
  // Appends a window as a line (it becomes a child).
  void AppendLine(GeWindow* line);
  int32_t GetLineCount() const { return int32_t(m_lines.size()); }
  // Null outside the lines or once its window is gone.
  GeWindow* GetLine(int32_t index) const;

  void ClearLines();
  // An index below the line count: that line's window destroyed and the line removed.
  void RemoveLine(uint32_t index);
  // The position (0 when toTop) clamped to the content, the lines laid out there.
  void Refresh(bool toTop);
  void ScrollToLine(uint32_t index, bool immediate);
  void ScrollToBottom();
  void AutoScrollToLine(uint32_t index, bool immediate, float speed);

  // Sum of the line heights and the spaces between them (0 without lines).
  float GetContentHeight() const;
  // The top of the line within the content; the content height beyond the last line.
  float GetLineOffset(uint32_t index) const;
  // The position clamped to 0 .. content height - own height.
  float ClampPosition(float position) const;
  void LayoutAt(float position);

  float GetLineSpace() const { return m_lineSpace; }
  void SetLineSpace(float space) { m_lineSpace = space; }
  int32_t GetScrollMode() const { return m_scrollMode; }
  // 1 scrolls by lines, anything else smoothly; the position is kept.
  void SetScrollMode(int32_t mode);
  GuiLvScroll& GetScroll() { return *m_scroll; }

private:
  std::vector<GeWindowRef> m_lines;
  float m_lineSpace = 0.0f;
  int32_t m_scrollMode = 0;
  std::unique_ptr<GuiLvScroll> m_scroll;
  uint32_t m_made = 0;
};

class GuiListviewExPropertySet : public GeWindowPropertySet {
public:
  static GuiListviewExPropertySet* Instance();

protected:
  GuiListviewExPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GuiListviewEx);
