#include "ui/widgets/GeUIThumbButton.h"

#include "engine/util/GeValueText.h"
#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GeUIThumbButton::ms_kClass = {"GeUIThumbButton", &GeImageButton::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeUIThumbButton)

GeUIThumbButton::GeUIThumbButton(const char* name) : GeImageButton(name) {
  m_pkPropertySet = GeUIThumbButtonPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::AlignPixel;
}

void GeUIThumbButton::SetSlideRange(const GeRect& range) {
  m_kSlideRange = range;
  m_fTravelStart = m_bHorizontal ? range.x : range.y;
  SetTravelEnd(m_bHorizontal ? range.x + range.w - m_fWidth : range.y + range.h - m_fHeight);
}

void GeUIThumbButton::SetTravelEnd(float end) {
  m_fTravelEnd = end;
  GeCountedPtr<GeImage> image = GetNormalImage();
  if (!image) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  const float scale = module ? module->GetScreenScale() : 1.0f;
  const GeSize natural = image->GetSize();
  const float iw = natural.w * scale, ih = natural.h * scale;
  const float w = m_fWidth, h = m_fHeight;
  GeSize size;
  if (m_bHorizontal) {
    float length = m_kSlideRange.x + m_kSlideRange.w - m_fTravelEnd;
    // An image without area sets no minimum.
    const float minimum = ih != 0.0f && iw != 0.0f ? h / ih * iw * m_fScaleFactor : 0.0f;
    if (minimum > length) {
      length = minimum;
      m_fTravelEnd = m_kSlideRange.x + m_kSlideRange.w - minimum;
    }
    size = GeSize{length, h};
  } else {
    float length = m_kSlideRange.y + m_kSlideRange.h - m_fTravelEnd;
    const float minimum = ih != 0.0f && iw != 0.0f ? w / iw * ih * m_fScaleFactor : 0.0f;
    if (minimum > length) {
      length = minimum;
      m_fTravelEnd = m_kSlideRange.y + m_kSlideRange.h - minimum;
    }
    size = GeSize{w, length};
  }
  SetSize(size);
  SetRatio(m_fRatio < 0.0f ? 0.0f : (m_fRatio > 1.0f ? 1.0f : m_fRatio));
}

void GeUIThumbButton::SetRatio(float ratio) {
  const float s = m_bHorizontal ? m_kSlideRange.x : m_kSlideRange.y;
  MoveTo(WithAxis(GetPosition(), s + (m_fTravelEnd - s) * ratio));
}

void GeUIThumbButton::StepPage(bool forward) {
  const float length = m_bHorizontal ? m_fWidth : m_fHeight;
  const GePoint p = GetPosition();
  MoveTo(WithAxis(p, forward ? Axis(p) + length : Axis(p) - length));
}

void GeUIThumbButton::MoveTo(const GePoint& point) {
  float c = Axis(point);
  if (c > m_fTravelEnd) {
    c = m_fTravelEnd;
  } else if (c < m_fTravelStart) {
    c = m_fTravelStart;
  } else if (c != c) {
    c = m_fTravelStart;  // a ratio from a script may be NaN
  }
  float d = m_fTravelEnd - m_fTravelStart;
  if (d < 1.0f) d = 1.0f;
  m_fRatio = (c - m_fTravelStart) / d;
  if (m_bFollow) SetPosition(WithAxis(point, c));
}

void GeUIThumbButton::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseDown(args);
  if (!IsStillRegistered(this, self) || !HasFlag(GeWindowFlag::Pressed)) return;
  m_kGrabOffset = GePoint{args.kMousePosition.x - m_fX, args.kMousePosition.y - m_fY};
}

void GeUIThumbButton::OnMouseUp(GeMouseArgs& args) { GeWindow::OnMouseUp(args); }

void GeUIThumbButton::OnMouseMove(GeMouseArgs& args) {
  if (HasFlag(GeWindowFlag::Pressed)) {
    const float c = m_bHorizontal ? args.kMousePosition.x - m_kGrabOffset.x : args.kMousePosition.y - m_kGrabOffset.y;
    MoveTo(WithAxis(GetPosition(), c));
    PostUIMessage(901, 0, 0, 0, 0);
  }
  GeWindow::OnMouseMove(args);
}

bool GeUIThumbButton::OnCommand(const GeUIMSG& msg) {
  if (msg.Msg != 901) return GeWindow::OnCommand(msg);
  SetPosition(GePoint{float(msg.wParam), float(msg.lParam)});
  return true;
}

// ---- properties

GeUIThumbButtonPropertySet* GeUIThumbButtonPropertySet::Instance() {
  static GeUIThumbButtonPropertySet set;
  return &set;
}

GeUIThumbButtonPropertySet::GeUIThumbButtonPropertySet() {
  using W = GeUIThumbButton;
  Add(GeMakeWidgetProperty<W>(
      "Horizontal", [](W* w, const char* t) { w->SetHorizontal(TextToBool(t)); },
      [](W* w) { return BoolToText(w->IsHorizontal()); }));
  Add(GeMakeWidgetProperty<W>(
      "SlideRange", [](W* w, const char* t) { w->SetSlideRange(GeRectHelper::StringToRect(t)); },
      [](W* w) { return GeRectHelper::RectToString(w->GetSlideRange()); }));
}
