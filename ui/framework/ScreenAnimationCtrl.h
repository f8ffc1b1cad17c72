// A window that flies short-lived copies of other windows over the screen: first straight up or
// down at a constant speed, then along an accelerating curve to a target point, after which the
// copy is destroyed. Flights are kept by the copy's handle, so a copy released with the control's
// children is never touched again.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class ScreenAnimationCtrl : public GeWindow {
public:
  explicit ScreenAnimationCtrl(const char* name);
  ~ScreenAnimationCtrl() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void Update(float seconds) override;

  // A copy of the window of that handle, placed at start among this control's children and
  // flown to end: straight at speed c for a seconds, then on the curve to end at b seconds.
  // Null without the UI module, the window or a copy.
  GeWindow* CreateScreenAnimation(int32_t windowHandle, GePoint start, GePoint end, float a, float b, float c);

  struct Flight {
    float elapsed = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    float startX = 0.0f;
    float startY = 0.0f;
    float curveStartX = 0.0f;
    float curveStartY = 0.0f;
    float c = 0.0f;
    float curveFactorX = 0.0f;
    float curveFactorY = 0.0f;
    // Where a flight without a curve (b <= a) lands.
    float endX = 0.0f;
    float endY = 0.0f;
  };
  // Flights by copy handle.
  const std::map<uint32_t, Flight>& GetFlights() const { return m_kFlights; }

private:
  std::map<uint32_t, Flight> m_kFlights;
  std::vector<uint32_t> m_kUpdateHandles;  // Update's work list, kept to spare an allocation per frame
};

GE_DECLARE_WINDOW_FACTORY(ScreenAnimationCtrl);
