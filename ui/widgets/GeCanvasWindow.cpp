/*
 * Draws a window and its children into a canvas only when that canvas is marked invalid, and
 * presents the stored result on each Draw. Update marks the canvas at a chosen interval, and size
 * or layout changes are passed on to it. The canvas is either created through the screen module
 * and owned, or handed in by the caller. Without one the window still exists, and the drawing
 * methods do nothing. Calls that can run outside handlers are followed by a registration check,
 * because the window may be gone when they return.
 */
#include "ui/widgets/GeCanvasWindow.h"

#include <cmath>
#include <cstring>

#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeWidgetProperty.h"

const GeWindowClass GeCanvasWindow::ms_kClass = {"GeCanvasWindow", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeCanvasWindow)

namespace {

// The nearest integer of v + 0.001.
float RoundCanvasPlacement(float v) { return std::nearbyint(v + 0.001f); }

}  // namespace

GeCanvasWindow::GeCanvasWindow(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeCanvasWindowPropertySet::Instance();
  GeScreenModule* screen = GeScreenModuleImpl::Peek();
  AdoptCanvas(screen ? screen->CreateCanvas() : nullptr);
  // Ownership is claimed only for a canvas that was really created; the screen module may be
  // absent.
  m_bOwnsCanvas = m_pkCanvas != nullptr;
}

GeCanvasWindow::GeCanvasWindow(const char* name, GeCanvas* canvas) : GeWindow(name) {
  m_pkPropertySet = GeCanvasWindowPropertySet::Instance();
  // This path claims no ownership, so the caller must keep the canvas alive as long as the window
  // uses it.
  AdoptCanvas(canvas);
}

void GeCanvasWindow::AdoptCanvas(GeCanvas* canvas) {
  m_pkCanvas = canvas;
  if (m_pkCanvas) SetFlag(GeWindowFlag::OwnCanvas | GeWindowFlag::RootUpdated, true);
}

GeCanvasWindow::~GeCanvasWindow() {
  if (!m_bOwnsCanvas || !m_pkCanvas) return;
  // An owned canvas came from the module and goes back through it. If the module is already gone
  // at shutdown, the canvas is deleted directly.
  if (GeScreenModule* screen = GeScreenModuleImpl::Peek()) {
    screen->DestroyCanvas(m_pkCanvas);
  } else {
    delete m_pkCanvas;
  }
}

void GeCanvasWindow::OnSizeChanged(GeSizeArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnSizeChanged(args);
  // The base call can lead to this window's destruction, so m_pkCanvas may be read only after the
  // check.
  if (!IsStillRegistered(this, self) || !m_pkCanvas) return;
  m_pkCanvas->Invalidate();
  m_pkCanvas->SetSize(GeSize{m_fWidth, m_fHeight});
}

void GeCanvasWindow::Update(float seconds) {
  // A time of 0 or less turns the timed refresh off, and the negated comparison rejects NaN as
  // well.
  if (!(m_fRefreshTime > 0.0f)) return;
  m_fElapsed += seconds;
  if (m_fElapsed < m_fRefreshTime) return;
  // The excess is dropped, not carried over. With a RefreshTime of 0.5 and updates of 0.2, the
  // canvas is marked at 0.6 and counting starts again from 0.
  m_fElapsed = 0.0f;
  if (m_pkCanvas) m_pkCanvas->Invalidate();
}

void GeCanvasWindow::Render() {
  if (!IsVisible(true) || !m_pkCanvas || !m_pkCanvas->IsInvalid()) return;
  // A canvas that does not open (device lost, no target) stays marked and is tried again.
  if (!m_pkCanvas->BeginDraw()) return;
  // Must stay between BeginDraw and EndDraw. The early returns all come before BeginDraw, so the
  // pair is never left open.
  GeWindow::Render();
  m_pkCanvas->EndDraw();
}

void GeCanvasWindow::RenderOverlay() {
  if (!IsVisible(true)) return;
  // Runs even when Render skipped redrawing, which is how an unchanged canvas stays on screen.
  if (m_pkCanvas) m_pkCanvas->Present(GePoint{m_kScreenRect.x, m_kScreenRect.y});
  GeWindow::RenderOverlay();
}

void GeCanvasWindow::Draw() {
  if (!m_bVisible || !m_pkCanvas) return;
  // Comes before Render and RenderOverlay, so screen quads gathered earlier are out before this
  // canvas is drawn and presented.
  if (GeScreenModule* screen = GeScreenModuleImpl::Peek()) screen->FlushScreenQuads();
  const GeWindowRef self = GetRef();
  Render();
  if (!IsStillRegistered(this, self)) return;
  RenderOverlay();
  if (!IsStillRegistered(this, self)) return;
  // The hook runs only if the window survived both passes, and nothing touches the window after
  // it.
  if (m_pkAfterDrawHook) m_pkAfterDrawHook->AfterDraw(this);
}

void GeCanvasWindow::RecalcLayout() {
  const GePoint canvas = GetCanvasPosition();
  const GePoint screen = GetScreenPosition();
  // Whole numbers keep the canvas aligned with the pixels. The small bias settles halves upward:
  // 10.5 becomes 10.501 and rounds to 11, where nearbyint alone would give 10 under the default
  // rounding mode.
  const auto round = [](const GeRect& r) {
    return GeRect{RoundCanvasPlacement(r.x), RoundCanvasPlacement(r.y), RoundCanvasPlacement(r.w),
                  RoundCanvasPlacement(r.h)};
  };
  m_kFrameRect = round(GeRect{0.0f, 0.0f, m_fWidth, m_fHeight});
  m_kCanvasRect = round(GeRect{canvas.x, canvas.y, m_fWidth, m_fHeight});
  m_kScreenRect = round(GeRect{screen.x, screen.y, m_fWidth, m_fHeight});
  // The clipped rectangles equal the full ones, so this window is not cropped by its parent's
  // bounds.
  m_kClippedFrameRect = m_kFrameRect;
  m_kClippedCanvasRect = m_kCanvasRect;
  m_kClippedScreenRect = m_kScreenRect;
  // Called after all six rectangles are set, so an override sees a consistent layout.
  OnTransformChanged();
}

void GeCanvasWindow::Relayout(bool recursive) {
  const GeWindowRef self = GetRef();
  GeWindow::Relayout(recursive);
  if (!IsStillRegistered(this, self)) return;
  if (m_pkCanvas) m_pkCanvas->SetSize(GeSize{m_fWidth, m_fHeight});
  // Runs after the base layout, so the rounded, unclipped rectangles are the ones that remain.
  RecalcLayout();
}

void GeCanvasWindow::ReleaseCanvasTargets() {
  if (m_pkCanvas) m_pkCanvas->ReleaseTargets();
  OnHidden(false);
}

// ---- properties

namespace {

// A canvas property: nothing without a canvas, read as empty then.
class GeCanvasWindowCanvasProperty final : public GeProperty {
public:
  using SetFn = void (*)(GeCanvas*, const char*);
  using GetFn = const char* (*)(GeCanvas*);
  GeCanvasWindowCanvasProperty(const char* name, SetFn set, GetFn get) : GeProperty(name), m_set(set), m_get(get) {}
  void Set(GeWindow* w, const char* t) override {
    auto* window = dynamic_cast<GeCanvasWindow*>(w);
    // A window of another type or one without a canvas ignores the value. Null text becomes an
    // empty string, which the shader setter's strcmp relies on.
    if (GeCanvas* canvas = window ? window->GetCanvas() : nullptr) m_set(canvas, t ? t : "");
  }
  std::string Get(GeWindow* w) override {
    auto* window = dynamic_cast<GeCanvasWindow*>(w);
    GeCanvas* canvas = window ? window->GetCanvas() : nullptr;
    return canvas ? std::string(m_get(canvas)) : std::string();
  }

private:
  SetFn m_set;
  GetFn m_get;
};

}  // namespace

GeCanvasWindowPropertySet* GeCanvasWindowPropertySet::Instance() {
  static GeCanvasWindowPropertySet set;
  return &set;
}

GeCanvasWindowPropertySet::GeCanvasWindowPropertySet() {
  using W = GeCanvasWindow;
  Add(GeMakeWidgetProperty<W>(
      "FillByBackbuffer", [](W* w, const char* t) { w->m_bFillByBackbuffer = TextToBool(t); },
      [](W* w) { return BoolToText(w->m_bFillByBackbuffer); }));
  Add(GeMakeWidgetProperty<W>(
      "Rotate", [](W* w, const char* t) { w->m_fRotate = GeParseFiniteFloat(t); },
      [](W* w) { return FloatToText(w->m_fRotate); }));
  Add(GeMakeWidgetProperty<W>(
      "RefreshTime", [](W* w, const char* t) { w->SetRefreshTime(GeParseFiniteFloat(t)); },
      [](W* w) { return FloatToText(w->GetRefreshTime()); }));
  Add(new GeCanvasWindowCanvasProperty(
      "CanvasName", [](GeCanvas* c, const char* t) { c->SetName(t); }, [](GeCanvas* c) { return c->GetName(); }));
  Add(new GeCanvasWindowCanvasProperty(
      "CanvasShader",
      [](GeCanvas* c, const char* t) {
        // This one name is ignored and the canvas keeps the shader it has.
        if (std::strcmp(t, "GeImagePoint") != 0) c->SetShaderName(t);
      },
      [](GeCanvas* c) { return c->GetShaderName(); }));
}
