#include "ui/widgets/GeProgress.h"

#include <cmath>
#include <cstdio>

#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeFont.h"
#include "engine/util/GeSaturate.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeLookNFeel.h"

const GeWindowClass GeProgress::ms_kClass = {"GeProgress", &GeWindow::ms_kClass};
const GeWindowClass GeProgressBar::ms_kClass = {"GeProgressBar", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeProgress)
GE_DEFINE_WINDOW_FACTORY(GeProgressBar)

namespace {

float ClampFraction(float f) {
  if (!(f >= 0.0f)) return 0.0f;  // NaN too
  return f > 1.0f ? 1.0f : f;
}

GeRect Moved(const GeRect& r, float dx, float dy) { return GeRect{r.x + dx, r.y + dy, r.w, r.h}; }

}  // namespace

// ---- GeProgress

GeProgress::GeProgress(const char* name) : GeWindow(name) {
  m_uiFlags |= GeWindowFlag::AlignPixel;
  m_pkPropertySet = GeProgressPropertySet::Instance();
}

void GeProgress::SetProgress(float fraction) {
  Progress = ClampFraction(fraction);
  const float width = InnerRect.w * Progress;
  BarRect.w = width;
  LightRect.x = InnerRect.x + width - LightRect.w * 0.5f;
  BarRect.w = Progress > 0.5f ? std::floor(width + 0.001f) : std::ceil(width - 0.001f);
  InvalidateCanvas();
}

void GeProgress::LayoutBar() {
  const GeRect& s = m_kScreenRect;
  InnerRect = GeRect{s.x + Offset.x, s.y + Offset.y, s.w - 2.0f * Offset.x, s.h - 2.0f * Offset.y};
  BarRect = InnerRect;
  if (Light) LightRect = GeRect{InnerRect.x, InnerRect.y, Light->GetSize().w, BarRect.h};
  BarRect.w = Progress * InnerRect.w;
  LightRect.x = InnerRect.x + BarRect.w - LightRect.w * 0.5f;
}

void GeProgress::OnLoaded() { LayoutBar(); }

void GeProgress::OnMoved(GeWindowArgs& args) {
  GeWindow::OnMoved(args);
  LayoutBar();
}

void GeProgress::OnSizeChanged(GeSizeArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnSizeChanged(args);
  if (!IsStillRegistered(this, self)) return;
  LayoutBar();
}

void GeProgress::ApplyStyle(GeStyle* style) {
  if (!style) return;
  if (style->GetFont()) SetFont(style->GetFont());
  if (style->GetEntryCount() >= 1) {
    TextStyle = *style->GetEntry(0);
    HasTextStyle = true;
  }
}

void GeProgress::DrawCaption(const GeRect& rect, const GeRect& clip, float alpha) {
  GeFont* font = GeWidgetFont(this);
  if (m_kText.empty() || !font) return;
  const float z = 0.0f;
  if (HasTextStyle) {
    GeDrawStyledText(font, m_kText.c_str(), rect, clip, TextStyle, alpha, nullptr, z);
    return;
  }
  GeColor colour = Color;
  colour.a = alpha;
  const GeColor shadow{0.0f, 0.0f, 0.0f, alpha};
  font->DrawText(m_kText.c_str(), rect, clip, &colour, 1, 1, 1, &shadow, &z, -100, 0, 1.0f, nullptr);
}

void GeProgress::Draw() {
  if (!m_bVisible) return;
  const float a = GetAlpha(true);
  const GeColor white{1.0f, 1.0f, 1.0f, a};
  if (Background) Background->Draw(m_kScreenRect, m_kClippedScreenRect, white, 3, 3, 0.0f, GeSize{}, nullptr);
  if (Image)
    Image->Draw(InnerRect, GeRect::Intersect(BarRect, m_kClippedScreenRect), white, 3, 3, 0.0f, GeSize{}, nullptr);
  if (Light && Progress < 1.0f) Light->Draw(LightRect, m_kClippedScreenRect, white, 3, 3, 0.0f, GeSize{}, nullptr);
  GeRect text = m_kScreenRect;
  text.y += TextOffsetY * GeWidgetScreenScale();
  DrawCaption(text, m_kClippedScreenRect, a);
}

bool GeProgress::IsSelfDrawn() {
  GeCanvas* canvas = GetCanvas();
  if (canvas) {
    const float a = GetAlpha(true);
    const GeColor white{1.0f, 1.0f, 1.0f, a};
    const float dx = m_kCanvasRect.x - m_kScreenRect.x, dy = m_kCanvasRect.y - m_kScreenRect.y;
    if (Background) canvas->DrawImage(Background.Get(), m_kCanvasRect, m_kCanvasRect, white, 3, 3, GeSize{});
    if (Image)
      canvas->DrawImage(Image.Get(), Moved(InnerRect, dx, dy), Moved(BarRect, dx, dy), white, 3, 3, GeSize{});
    if (Light && Progress < 1.0f) {
      const GeRect light = Moved(LightRect, dx, dy);
      canvas->DrawImage(Light.Get(), light, light, white, 3, 3, GeSize{});
    }
    GeFont* font = GeWidgetFont(this);
    if (!m_kText.empty() && font) {
      Color.a = a;
      canvas->DrawText(font, m_kText.c_str(), m_kCanvasRect, m_kCanvasRect, Color, Color, 1, 1, 1,
                       GeColor{0.0f, 0.0f, 0.0f, a}, -100, 0, 1.0f);
    }
    return true;
  }
  // No canvas: straight to the screen in white.
  const GeColor white{1.0f, 1.0f, 1.0f, 1.0f};
  const GeRect local = GetRect();
  if (Background) Background->Draw(local, GeRect{0.0f, 0.0f, 2048.0f, 2048.0f}, white, 3, 3, 0.0f, GeSize{}, nullptr);
  if (Image) Image->Draw(BarRect, BarRect, white, 3, 3, 0.0f, GeSize{}, nullptr);
  if (Light && Progress < 1.0f) Light->Draw(LightRect, LightRect, white, 3, 3, 0.0f, GeSize{}, nullptr);
  GeFont* font = GeWidgetFont(this);
  if (!m_kText.empty() && font) {
    const float a = GetAlpha(true);
    const GeColor shadow{0.0f, 0.0f, 0.0f, a};
    const float z = 0.0f;
    font->DrawText(m_kText.c_str(), local, m_kClippedScreenRect, &Color, 1, 1, 1, &shadow, &z, -100, 0, 1.0f,
                   nullptr);
  }
  return true;
}

GeProgressPropertySet* GeProgressPropertySet::Instance() {
  static GeProgressPropertySet set;
  return &set;
}

GeProgressPropertySet::GeProgressPropertySet() {
  using W = GeProgress;
  Add(GeMakeWidgetProperty<W>(
      "Background", [](W* w, const char* t) { w->Background = GeImageFromName(t, true); },
      [](W* w) { return GeImageToName(w->Background.Get()); }));
  Add(GeMakeWidgetProperty<W>(
      "Image", [](W* w, const char* t) { w->SetBarImage(GeImageFromName(t, true).Get()); },
      [](W* w) { return GeImageToName(w->Image.Get()); }));
  Add(GeMakeWidgetProperty<W>(
      "Progress", [](W* w, const char* t) { w->SetProgress(ParsePropertyFloat(t)); },
      [](W* w) { return FloatToText(w->Progress); }));
  Add(GeMakeWidgetProperty<W>(
      "Offset",
      [](W* w, const char* t) {
        const GePoint p = GePointHelper::StringToPoint(t);
        const float scale = GeWidgetScreenScale();
        w->Offset = GePoint{p.x * scale, p.y * scale};
      },
      [](W* w) { return GePointHelper::PointToString(w->Offset); }));
  Add(GeMakeWidgetProperty<W>(
      "Color", [](W* w, const char* t) { w->Color = GeColorHelper::StringToColor(t); },
      [](W* w) { return GeColorHelper::ColorToString(w->Color); }));
  Add(GeMakeWidgetProperty<W>(
      "Light", [](W* w, const char* t) { w->Light = GeImageFromName(t); },
      [](W* w) { return GeImageToName(w->Light.Get()); }));
  Add(GeMakeWidgetProperty<W>(
      "TextOffsetY", [](W* w, const char* t) { w->TextOffsetY = float(ParsePropertyInt(t)); },
      [](W* w) { return IntToText(SaturateToInt32(w->TextOffsetY)); }));
}

// ---- GeProgressBar

GeProgressBar::GeProgressBar(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeProgressBarPropertySet::Instance();
}

void GeProgressBar::SetVertical(bool on) {
  if (on == Vertical) return;
  Vertical = on;
  InvalidateCanvas();
  if (m_pkLookNFeel) m_pkLookNFeel->LayoutWindowComponents(this);
}

void GeProgressBar::SetReverse(bool on) {
  if (on == Reverse) return;
  Reverse = on;
  InvalidateCanvas();
}

void GeProgressBar::SetProgress(float fraction) {
  const float f = ClampFraction(fraction);
  if (f == Progress) return;
  Progress = f;
  InvalidateCanvas();
}

bool GeProgressBar::ComputeProgressRect(GeRect& out) {
  if (!m_pkLookNFeel) return false;
  GeRenderableComponent* bar = m_pkLookNFeel->FindRenderable("Progress");
  if (!bar || bar->GetKind() != GeRenderableComponent::kImage) return false;
  GeAreaComponent* area = m_pkLookNFeel->FindAreaComponent("ProgressArea");
  if (!area) return false;
  GeRect r = area->GetRect(this);
  if (Vertical) {
    const float d = Progress * r.h;
    if (!Reverse) r.y += r.h - d;
    r.h = d;
  } else {
    const float d = Progress * r.w;
    if (Reverse) r.x += r.w - d;
    r.w = d;
  }
  out = r;
  return true;
}

void GeProgressBar::Render() {
  GeRect r;
  if (ComputeProgressRect(r)) m_pkLookNFeel->FindRenderable("Progress")->SetAbsoluteRect(r);
  GeWindow::Render();
}

GeProgressBarPropertySet* GeProgressBarPropertySet::Instance() {
  static GeProgressBarPropertySet set;
  return &set;
}

GeProgressBarPropertySet::GeProgressBarPropertySet() {
  using W = GeProgressBar;
  Add(GeMakeWidgetProperty<W>(
      "Vertical", [](W* w, const char* t) { w->SetVertical(TextToBool(t)); },
      [](W* w) { return BoolToText(w->Vertical); }));
  Add(GeMakeWidgetProperty<W>(
      "Reverse", [](W* w, const char* t) { w->SetReverse(TextToBool(t)); },
      [](W* w) { return BoolToText(w->Reverse); }));
  Add(GeMakeWidgetProperty<W>(
      "Progress", [](W* w, const char* t) { w->SetProgress(ParsePropertyFloat(t)); },
      [](W* w) { return FloatToText(w->Progress); }));
}
