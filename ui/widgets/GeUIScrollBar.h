// The interface's scroll bar: a track, two arrow buttons and a thumb under one window. Its owner
// sets a range (the bar shows only above 1; the thumb covers 1/range of the slide) and a position;
// arrows, track presses, thumb drags and the wheel move the thumb and report 1403 to the owner.
#pragma once
#include <cstdint>
#include <vector>

#include "ui/framework/GeScrollBarAccess.h"
#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeImageButton;
class GeStaticImage;
class GeUIThumbButton;

class GeUIScrollBar : public GeWindow, public GeScrollBarAccess {
public:
  explicit GeUIScrollBar(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void OnSizeChanged(GeSizeArgs& args) override;
  void OnMouseWheel(GeMouseArgs& args) override;
  bool OnCommand(const GeUIMSG& msg) override;
  void OnLoaded() override;

  // ---- GeScrollBarAccess
  void SetScrollRange(float range) override;
  bool SetPosition(float ratio) override;
  using GeWindow::SetPosition;

  // Posts 1403 with the thumb's ratio to the message target, then to each extra listener.
  void NotifyPosition();
  void PageStep(bool backwards);
  // Orientation, part sizes and places; nothing before loading.
  void Layout();

  float GetScrollRange() const { return m_fRange; }
  float GetScrollPosition() const { return m_fPosition; }
  bool IsHorizontal() const { return m_bHorizontal; }
  const GeRect& GetSlideRect() const { return m_kSlide; }
  // Further receivers of 1403; 0 stands for the message target.
  void AddListener(uint32_t handle) { m_kListeners.push_back(handle); }
  void ClearListeners() { m_kListeners.clear(); }
  const std::vector<uint32_t>& GetListeners() const { return m_kListeners; }

  // The parts, looked up by their handles (null before loading or once gone).
  GeImageButton* GetTopButton() const;
  GeImageButton* GetBottomButton() const;
  GeUIThumbButton* GetThumb() const;
  GeStaticImage* GetTrack() const;

private:
  uint32_t m_uiTop = 0;
  uint32_t m_uiBottom = 0;
  uint32_t m_uiThumb = 0;
  uint32_t m_uiTrack = 0;
  bool m_bHorizontal = false;
  GeRect m_kSlide;
  std::vector<uint32_t> m_kListeners;
  float m_fRange = 0.0f;
  float m_fPosition = 0.0f;
};

GE_DECLARE_WINDOW_FACTORY(GeUIScrollBar);
