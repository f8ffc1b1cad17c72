// The emoticon piece: a window cycling through the frames of one emoticon of the interface's
// table, lit when hovered, reporting 2002 with its id when clicked.
#pragma once
#include <cstdint>
#include <string>

#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"
#include "ui/hypertext/GeFlake.h"

class GeImage;

class GeUIMood : public GeWindow, public GeFlake {
public:
  explicit GeUIMood(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }

  // Restarts the animation on the emoticon's frames; the text becomes "#%03d" of the id.
  virtual void SetMoodId(int32_t id);
  int32_t GetMoodId() const { return m_iMoodId; }
  int32_t GetFrameIndex() const { return m_iFrameIndex; }
  void SetSelectEnable(bool on) { m_bSelectEnable = on; }
  bool GetSelectEnable() const { return m_bSelectEnable; }
  bool IsHovered() const { return m_bHovered; }

  void Update(float seconds) override;
  void Draw() override;
  bool IsSelfDrawn() override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;

  GeSize GetSize() override { return GeWindow::GetSize(); }
  void DrawAt(const GePoint& position, const GeRect& clip, float alpha) override;
  float GetWidth() override { return m_fWidth; }
  // "<mood|id=N>".
  std::string ToMarkup() override;

private:
  // The current frame; null without frames (looked up each time: the table may drop them).
  GeImage* CurrentFrame() const;
  size_t FrameCount() const;

  int32_t m_iMoodId = 0;
  int32_t m_iFrameIndex = 0;
  float m_fElapsed = 0.0f;
  float m_fInterval = 0.2f;
  bool m_bSelectEnable = false;
  bool m_bHovered = false;
};

class GeUIMoodPropertySet : public GeWindowPropertySet {
public:
  static GeUIMoodPropertySet* Instance();

protected:
  GeUIMoodPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeUIMood);
