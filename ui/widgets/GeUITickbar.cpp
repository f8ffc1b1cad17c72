#include "ui/widgets/GeUITickbar.h"

#include "engine/util/GeSaturate.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeUIThumbButton.h"

const GeWindowClass GeUITickbar::ms_kClass = {"GeUITickbar", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeUITickbar)

namespace {

// More ticks than this are not told apart on any screen; drawing stops there.
constexpr int32_t kMostTicksDrawn = 4096;

int32_t ClampLevel(int32_t v, int32_t top) { return v < 0 ? 0 : (v > top ? top : v); }

}  // namespace

GeUITickbar::GeUITickbar(const char* name) : GeWindow(name) {
  // Updated by the root each frame, so the ticks fade in.
  m_uiFlags |= GeWindowFlag::RootUpdated;
  m_pkPropertySet = GeUITickbarPropertySet::Instance();
}

GeUIThumbButton* GeUITickbar::GetThumb() const { return GeOwnChild<GeUIThumbButton>(this, m_uiThumb); }

void GeUITickbar::PlaceThumb() {
  GeUIThumbButton* thumb = GetThumb();
  if (!thumb) return;
  thumb->SetFollow(true);
  thumb->SetRatio(float(m_iValue) / float(m_iMaxLevel));
  thumb->SetFollow(false);
}

void GeUITickbar::SetMaxLevel(int32_t levels) {
  m_iMaxLevel = levels < 1 ? 1 : levels;
  m_fPixelsPerLevel = m_kTrackRect.w / float(m_iMaxLevel);
  if (m_bLoaded) PlaceThumb();
}

void GeUITickbar::SetValue(int32_t value) {
  m_iValue = ClampLevel(value, m_iMaxLevel);
  if (m_bLoaded) PlaceThumb();
}

void GeUITickbar::Snap() {
  GeUIThumbButton* thumb = GetThumb();
  if (!thumb) return;
  float r = thumb->GetRatio();
  if (!(r >= 0.0f)) r = 0.0f;
  if (r > 1.0f) r = 1.0f;
  const int32_t n = m_iMaxLevel;
  const float sum = r + 1.0f / (2.0f * float(n));
  const int32_t v = SaturateToInt32(float(n) * sum);
  if (v == m_iValue) return;
  m_iValue = ClampLevel(v, n);
  if (m_bLoaded) PlaceThumb();
  PostUIMessage(2101, 0, uint32_t(m_iValue), 0, 0);
}

void GeUITickbar::OnLoaded() {
  if (m_bLoaded) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return;
  const GeWindowRef self = GetRef();
  const float s = module->GetScreenScale();
  const float W = m_fWidth, H = m_fHeight;
  m_pkTrackImage = GeUIResImage(42);
  m_pkTickImage = GeUIResImage(46);
  GeWindow* made = module->CreateAndRegisterWindow("GeUIThumbButton", "__MainButton__", "");
  auto* thumb = dynamic_cast<GeUIThumbButton*>(made);
  if (made && !thumb) module->DestroyWindow(made);
  if (thumb) {
    thumb->SetNormalImage(GeUIResImage(43).Get());
    thumb->SetHoverImage(GeUIResImage(44).Get());
    thumb->SetPushImage(GeUIResImage(45).Get());
    thumb->SetDisableImage(GeUIResImage(43).Get());
    AddChild(thumb);
    m_uiThumb = thumb->GetHandle();
    thumb->SetMessageTarget(m_uiHandle);
    thumb->SetHorizontal(true);
    thumb->SetFollow(false);
    thumb->OnLoaded();
    if (!IsStillRegistered(this, self)) return;
  }
  float thumbWidth = 0.0f;
  if ((thumb = GetThumb()) != nullptr) {
    GeCountedPtr<GeImage> image = thumb->GetNormalImage();
    const GeSize natural = image ? image->GetSize() : GeSize{};
    // An image without height gives the thumb no width.
    thumbWidth = natural.h > 0.0f ? H / natural.h * natural.w : 0.0f;
    thumb->SetSize(GeSize{thumbWidth, H});
    if (!IsStillRegistered(this, self)) return;
  }
  const float tw = thumbWidth * s;
  const GeSize track = m_pkTrackImage ? m_pkTrackImage->GetSize() : GeSize{};
  const GeSize tick = m_pkTickImage ? m_pkTickImage->GetSize() : GeSize{};
  m_kTrackRect = GeRect{0.5f * tw, (H - track.h * s) * 0.5f, W - tw, track.h * s};
  m_kTickRect = GeRect{m_kTrackRect.x - 0.5f * tick.w * s, H, tick.w * s, tick.h * s};
  if ((thumb = GetThumb()) != nullptr) thumb->SetSlideRange(GeRect{0.0f, 0.0f, W, H});
  m_fPixelsPerLevel = m_kTrackRect.w / float(m_iMaxLevel);
  m_iValue = ClampLevel(m_iValue, m_iMaxLevel);
  m_bLoaded = true;
  PlaceThumb();
  RecalcLayout();
}

void GeUITickbar::RecalcLayout() {
  GeWindow::RecalcLayout();
  const float x = m_kScreenRect.x, y = m_kScreenRect.y;
  m_kTrackScreenRect = GeRect{m_kTrackRect.x + x, m_kTrackRect.y + y, m_kTrackRect.w, m_kTrackRect.h};
  m_kTickScreenRect = GeRect{m_kTickRect.x + x, m_kTickRect.y + y, m_kTickRect.w, m_kTickRect.h};
}

void GeUITickbar::OnMouseUp(GeMouseArgs& args) {
  if (HasFlag(GeWindowFlag::Pressed)) {
    const GeWindowRef self = GetRef();
    if (GeUIThumbButton* thumb = GetThumb()) {
      const GePoint at = GetScreenPosition();
      thumb->MoveTo(GePoint{args.kMousePosition.x - at.x, args.kMousePosition.y - at.y});
      Snap();
    }
    if (!IsStillRegistered(this, self)) return;
  }
  GeWindow::OnMouseUp(args);
}

void GeUITickbar::OnMouseEnter(GeMouseArgs& args) {
  if (!m_uiThumb || !args.window || args.window->GetHandle() != m_uiThumb) m_bHover = true;
  GeWindow::OnMouseEnter(args);
}

void GeUITickbar::OnMouseLeave(GeMouseArgs& args) {
  if (!m_uiThumb || !args.window || args.window->GetHandle() != m_uiThumb) m_bHover = false;
  GeWindow::OnMouseLeave(args);
}

bool GeUITickbar::OnCommand(const GeUIMSG& msg) {
  switch (msg.Msg) {
    case 901: Snap(); return true;
    case 107:
    case 108:
      if (m_uiThumb && msg.SrcWindowId == m_uiThumb && msg.MsgData != m_uiHandle) m_bHover = msg.Msg == 107;
      return true;
    default: return GeWindow::OnCommand(msg);
  }
}

void GeUITickbar::Update(float seconds) {
  if (!m_bHover) return;
  m_fTickFade += seconds * 1.5f;
  if (m_fTickFade > 1.0f) m_fTickFade = 1.0f;
}

void GeUITickbar::Draw() {
  if (!m_bVisible || !m_bLoaded) return;
  const GeColor white{1.0f, 1.0f, 1.0f, 1.0f};
  if (m_pkTrackImage)
    m_pkTrackImage->Draw(m_kTrackScreenRect, m_kClippedScreenRect, white, 3, 3, 0.0f, GeSize{}, nullptr);
  if (!m_bHover) {
    m_fTickFade = 0.0f;
  } else if (m_pkTickImage) {
    const GeColor fade{1.0f, 1.0f, 1.0f, m_fTickFade};
    const int32_t last = m_iMaxLevel < kMostTicksDrawn ? m_iMaxLevel : kMostTicksDrawn;
    for (int32_t i = 0; i <= last; ++i) {
      GeRect r = m_kTickScreenRect;
      r.x += float(i) * m_fPixelsPerLevel;
      m_pkTickImage->Draw(r, r, fade, 3, 3, 0.0f, GeSize{}, nullptr);
    }
  }
  const GeWindowRef self = GetRef();
  if (GeUIThumbButton* thumb = GetThumb()) thumb->Draw();
  if (!IsStillRegistered(this, self)) return;
  GeWindow::Draw();
}

GeUITickbarPropertySet* GeUITickbarPropertySet::Instance() {
  static GeUITickbarPropertySet set;
  return &set;
}

GeUITickbarPropertySet::GeUITickbarPropertySet() {
  using W = GeUITickbar;
  Add(GeMakeWidgetProperty<W>(
      "MaxLevel", [](W* w, const char* t) { w->SetMaxLevel(ParsePropertyInt(t)); },
      [](W* w) { return IntToText(w->GetMaxLevel()); }));
  Add(GeMakeWidgetProperty<W>(
      "Value", [](W* w, const char* t) { w->SetValue(ParsePropertyInt(t)); },
      [](W* w) { return IntToText(w->GetValue()); }));
}
