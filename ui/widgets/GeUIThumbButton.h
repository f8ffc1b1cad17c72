// The draggable thumb of the scroll and tick bars: an image button moving along one axis inside
// a slide rectangle, keeping its place as a ratio of its travel, sized to the part of the slide
// its owner leaves it, and reporting each drag step with 901.
#pragma once
#include "ui/widgets/GeImageButton.h"

class GeUIThumbButton : public GeImageButton {
public:
  explicit GeUIThumbButton(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // The window's own handlers: a thumb is never pushed and never clicks.
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseMove(GeMouseArgs& args) override;
  // 901 moves the thumb to (wParam, lParam) unclamped.
  bool OnCommand(const GeUIMSG& msg) override;

  // Positions are in the parent's space; the axis is x when horizontal, y otherwise.
  void SetSlideRange(const GeRect& range);
  // Sizes the thumb to the rest of the slide (at least its image's length) and re-places it.
  void SetTravelEnd(float end);
  // Not clamped here; the coordinate is.
  void SetRatio(float ratio);
  void StepPage(bool forward);
  // Clamps to the travel, computes the ratio and, when following, moves.
  void MoveTo(const GePoint& point);

  const GeRect& GetSlideRange() const { return m_kSlideRange; }
  bool IsHorizontal() const { return m_bHorizontal; }
  void SetHorizontal(bool on) { m_bHorizontal = on; }
  bool GetFollow() const { return m_bFollow; }
  void SetFollow(bool on) { m_bFollow = on; }
  float GetTravelStart() const { return m_fTravelStart; }
  float GetTravelEnd() const { return m_fTravelEnd; }
  float GetRatio() const { return m_fRatio; }
  float GetScaleFactor() const { return m_fScaleFactor; }
  void SetScaleFactor(float factor) { m_fScaleFactor = factor; }

private:
  float Axis(const GePoint& p) const { return m_bHorizontal ? p.x : p.y; }
  GePoint WithAxis(GePoint p, float c) const {
    (m_bHorizontal ? p.x : p.y) = c;
    return p;
  }

  GeRect m_kSlideRange;
  bool m_bHorizontal = false;
  bool m_bFollow = true;
  GePoint m_kGrabOffset;
  float m_fTravelEnd = 0.0f;
  float m_fTravelStart = 0.0f;
  float m_fRatio = 0.0f;
  float m_fScaleFactor = 1.0f;
};

// The image button's set, "Horizontal" and "SlideRange".
class GeUIThumbButtonPropertySet : public GeImageButtonPropertySet {
public:
  static GeUIThumbButtonPropertySet* Instance();

protected:
  GeUIThumbButtonPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeUIThumbButton);
