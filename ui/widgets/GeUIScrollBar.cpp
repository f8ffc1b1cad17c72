/*
 * Builds a scroll bar out of four child windows (a track, two end buttons and a thumb) and turns
 * clicks, wheel turns and commands into thumb positions. Loading creates the parts and makes the
 * bar their message target, so their messages arrive in OnCommand, which pages, moves or reports.
 * Layout fits the parts to the bar's size and derives the slide area, from which SetScrollRange
 * works out the thumb's travel. Positions leave as message 1403 in thousandths, posted to the
 * message target and to the listeners.
 */
#include "ui/widgets/GeUIScrollBar.h"

#include "ui/framework/GeLookNFeel.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeImageButton.h"
#include "ui/widgets/GeStaticImage.h"
#include "ui/widgets/GeUIThumbButton.h"

const GeWindowClass GeUIScrollBar::ms_kClass = {"GeUIScrollBar", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeUIScrollBar)

namespace {

// The look-and-feel's image of that component for the window; null without one.
GeCountedPtr<GeImage> LookImage(GeWindow* window, const char* component) {
  GeLookNFeel* look = window->GetLookNFeel();
  auto* image = look ? dynamic_cast<GeImageComponent*>(look->FindRenderable(component)) : nullptr;
  return image ? image->GetImage(window) : GeCountedPtr<GeImage>();
}

// The names run normal, hover, push, disabled. A component the look-and-feel lacks sets a null
// image for that state.
void SetButtonImages(GeWindow* bar, GeImageButton* button, const char* const names[4]) {
  if (!button) return;
  button->SetNormalImage(LookImage(bar, names[0]).Get());
  button->SetHoverImage(LookImage(bar, names[1]).Get());
  button->SetPushImage(LookImage(bar, names[2]).Get());
  button->SetDisableImage(LookImage(bar, names[3]).Get());
}

// The button's normal image size; 0 x 0 without one.
GeSize NaturalSize(GeImageButton* button) {
  GeCountedPtr<GeImage> image = button ? button->GetNormalImage() : GeCountedPtr<GeImage>();
  return image ? image->GetSize() : GeSize{};
}

}  // namespace

GeUIScrollBar::GeUIScrollBar(const char* name) : GeWindow(name) { m_uiFlags |= GeWindowFlag::MouseWheelHandle; }

// The parts are held as handles and looked up at each call, so a part destroyed meanwhile gives
// null instead of a stale pointer. Callers must check the result.
GeImageButton* GeUIScrollBar::GetTopButton() const { return GeOwnChild<GeImageButton>(this, m_uiTop); }
GeImageButton* GeUIScrollBar::GetBottomButton() const { return GeOwnChild<GeImageButton>(this, m_uiBottom); }
GeUIThumbButton* GeUIScrollBar::GetThumb() const { return GeOwnChild<GeUIThumbButton>(this, m_uiThumb); }
GeStaticImage* GeUIScrollBar::GetTrack() const { return GeOwnChild<GeStaticImage>(this, m_uiTrack); }

// The range is content length over visible length: at 1 or below there is nothing to scroll and
// the bar hides. It is stored as given, even without a thumb, so that a later resize can apply it
// again.
void GeUIScrollBar::SetScrollRange(float range) {
  m_fRange = range;
  SetVisible(range > 1.0f);
  GeUIThumbButton* thumb = GetThumb();
  if (!thumb) return;
  // NaN counts as 1 as every range below 1 does.
  const float r = range >= 1.0f ? range : 1.0f;
  // The travel ends short of the slide area's end by 1/r of its length. With a range of 4 and a
  // vertical slide area at y 20 of height 160, part is 0.75 and the travel ends at 0.75 * 160 + 20
  // = 140.
  const float part = 1.0f - 1.0f / r;
  thumb->SetTravelEnd(m_bHorizontal ? part * m_kSlide.w + m_kSlide.x : part * m_kSlide.h + m_kSlide.y);
}

// True only when the thumb had to move. A thumb already at the ratio gives false, which keeps
// command 1402 from answering with a needless 1403. The ratio is remembered in either case, for
// OnSizeChanged.
bool GeUIScrollBar::SetPosition(float ratio) {
  m_fPosition = ratio;
  GeUIThumbButton* thumb = GetThumb();
  if (!thumb) return false;
  float current = thumb->GetRatio();
  current = current < 0.0f ? 0.0f : (current > 1.0f ? 1.0f : current);
  if (current == ratio) return false;
  thumb->SetRatio(ratio);
  return true;
}

void GeUIScrollBar::NotifyPosition() {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeUIThumbButton* thumb = GetThumb();
  if (!module || !thumb) return;
  float ratio = thumb->GetRatio();
  ratio = ratio < 0.0f ? 0.0f : (ratio > 1.0f ? 1.0f : ratio);
  // Truncated to whole thousandths: a ratio of 0.4567 is sent as 456.
  const uint32_t data = uint32_t(ratio * 1000.0f);
  const uint32_t form = GetFormHandle();
  module->PostUIMessage(1403, m_uiHandle, m_uiMessageTarget, data, 0, 0, form);
  // A listener of 0 stands for the current message target.
  for (uint32_t listener : m_kListeners)
    module->PostUIMessage(1403, m_uiHandle, listener ? listener : m_uiMessageTarget, data, 0, 0, form);
}

void GeUIScrollBar::PageStep(bool backwards) {
  if (GeUIThumbButton* thumb = GetThumb()) thumb->StepPage(!backwards);
  NotifyPosition();
}

// Needs the Loaded flag. It puts the thumb back to ratio 0, so a caller that wants to keep the
// scroll state must set range and position again afterwards.
void GeUIScrollBar::Layout() {
  if (!HasFlag(GeWindowFlag::Loaded)) return;
  GeImageButton* top = GetTopButton();
  GeImageButton* bottom = GetBottomButton();
  GeUIThumbButton* thumb = GetThumb();
  const float W = m_fWidth, H = m_fHeight;
  // A square bar counts as vertical.
  m_bHorizontal = W > H;
  const bool horizontal = m_bHorizontal;
  const GeSize natural[3] = {NaturalSize(top), NaturalSize(bottom), NaturalSize(thumb)};
  float sum = 0.0f;
  for (const GeSize& s : natural) sum += horizontal ? s.w : s.h;
  // The factor 1.2 keeps some length free for the thumb to slide in. Natural lengths of 40 each
  // give 120 * 1.2 = 144; on a bar 100 long the scale becomes 100 / 144, about 0.69.
  const float product = sum * 1.2f;
  const float length = horizontal ? W : H;
  const float scale = product > length ? length / product : 1.0f;
  if (thumb) {
    thumb->SetHorizontal(horizontal);
    thumb->SetScaleFactor(scale);
  }
  GeImageButton* const buttons[3] = {top, bottom, thumb};
  for (int i = 0; i < 3; ++i) {
    GeImageButton* b = buttons[i];
    const GeSize& s = natural[i];
    // Without an image, or with one of no area, the button keeps its size.
    if (!b || !b->GetNormalImage() || s.w == 0.0f || s.h == 0.0f) continue;
    // Each button fills the bar's thickness and keeps its image's proportions along the length,
    // before the common scale shortens it.
    b->SetSize(horizontal ? GeSize{H / s.h * s.w * scale, H} : GeSize{W, W / s.w * s.h * scale});
  }
  const GeSize topSize = top ? top->GetSize() : GeSize{};
  const GeSize bottomSize = bottom ? bottom->GetSize() : GeSize{};
  m_kSlide = horizontal ? GeRect{topSize.w, 0.0f, W - topSize.w - bottomSize.w, H}
                        : GeRect{0.0f, topSize.h, W, H - topSize.h - bottomSize.h};
  if (thumb) {
    thumb->SetSlideRange(m_kSlide);
    thumb->SetRatio(0.0f);
  }
  if (top) top->SetPosition(GePoint{0.0f, 0.0f});
  if (bottom)
    bottom->SetPosition(horizontal ? GePoint{m_kSlide.x + m_kSlide.w, 0.0f} : GePoint{0.0f, m_kSlide.y + m_kSlide.h});
  if (GeStaticImage* track = GetTrack()) {
    // On a vertical bar the track reaches under both buttons by a fifth of the top button's
    // height. With buttons of 20 on a bar 200 high, the slide area spans 20 to 180 and the track
    // 16 to 184.
    const GeRect want = horizontal ? GeRect{0.0f, 0.0f, m_kSlide.w, m_kSlide.h}
                                   : GeRect{0.0f, 0.8f * m_kSlide.y, m_kSlide.w, m_kSlide.h + 0.4f * m_kSlide.y};
    if (want != track->GetRect()) {
      track->SetPosition(GePoint{want.x, want.y});
      track->SetSize(GeSize{want.w, want.h});
    }
  }
}

// The order matters: the travel end is computed from the slide area Layout has just set, and the
// position comes last because Layout reset the thumb.
void GeUIScrollBar::OnSizeChanged(GeSizeArgs& args) {
  GeWindow::OnSizeChanged(args);
  if (!HasFlag(GeWindowFlag::Loaded)) return;
  Layout();
  SetScrollRange(m_fRange);
  SetPosition(m_fPosition);
}

void GeUIScrollBar::OnMouseWheel(GeMouseArgs& args) {
  PageStep(args.fWheelChange > 0.0f);
  args.handled = true;
}

bool GeUIScrollBar::OnCommand(const GeUIMSG& msg) {
  switch (msg.Msg) {
    case 101: {
      GeUIThumbButton* thumb = GetThumb();
      if (!thumb || !m_uiTrack || msg.SrcWindowId != m_uiTrack) return true;
      // The thumb's rectangle is brought to screen coordinates to be compared with the press. With
      // the thumb starting at 300, a press at 250 pages backwards and one at 350 forwards.
      const GeRect at = RectToScreen(thumb->GetRect());
      const float press = m_bHorizontal ? float(msg.wParam) : float(msg.lParam);
      PageStep((m_bHorizontal ? at.x : at.y) >= press);
      return true;
    }
    case 304: {
      const bool enable = msg.MsgData != 0;
      // Walks a copy, so a change to the child list during SetEnable cannot invalidate the loop.
      const std::vector<GeWindow*> children = m_kChildren;
      for (GeWindow* c : children) c->SetEnable(enable);
      SetEnable(enable);
      return true;
    }
    case 401:
      // A part that was not made has handle 0; the first test keeps a message with source 0 from
      // matching it.
      if (m_uiTop && msg.SrcWindowId == m_uiTop) {
        PageStep(true);
      } else if (m_uiBottom && msg.SrcWindowId == m_uiBottom) {
        PageStep(false);
      }
      return true;
    case 901: NotifyPosition(); return true;
    case 1402:
      // MsgData is in thousandths, as in 1403. A nonzero wParam moves the thumb silently.
      if (SetPosition(float(msg.MsgData) / 1000.0f) && msg.wParam == 0) NotifyPosition();
      return true;
    case 1404: SetScrollRange(float(msg.MsgData)); return true;
    default: return GeWindow::OnCommand(msg);
  }
}

void GeUIScrollBar::OnLoaded() {
  if (HasFlag(GeWindowFlag::Loaded)) return;
  // Taken before the base class loads, since the bar may be gone when that call returns.
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module || !IsStillRegistered(this, self)) return;
  GeWindow* track = module->CreateAndRegisterWindow("GeStaticImage", "__Background__", "");
  GeWindow* top = module->CreateAndRegisterWindow("GeImageButton", "__TopButton__", "");
  GeWindow* bottom = module->CreateAndRegisterWindow("GeImageButton", "__BottomButton__", "");
  GeWindow* thumb = module->CreateAndRegisterWindow("GeUIThumbButton", "__MainButton__", "");
  // A look-and-feel may map a part's type elsewhere: parts of other kinds are not kept.
  if (!dynamic_cast<GeStaticImage*>(track)) track = (module->DestroyWindow(track), nullptr);
  if (!dynamic_cast<GeImageButton*>(top)) top = (module->DestroyWindow(top), nullptr);
  if (!dynamic_cast<GeImageButton*>(bottom)) bottom = (module->DestroyWindow(bottom), nullptr);
  if (!dynamic_cast<GeUIThumbButton*>(thumb)) thumb = (module->DestroyWindow(thumb), nullptr);
  if (m_pkLookNFeel) {
    if (track) static_cast<GeStaticImage*>(track)->SetImageObject(LookImage(this, "BackImage").Get());
    static const char* const kTop[4] = {"TopNormal", "TopHover", "TopPush", "TopDisable"};
    static const char* const kBottom[4] = {"BottomNormal", "BottompHover", "BottomPush", "BottomDisable"};
    static const char* const kMain[4] = {"MainNormal", "MainHover", "MainPush", "MainDisable"};
    SetButtonImages(this, static_cast<GeImageButton*>(top), kTop);
    SetButtonImages(this, static_cast<GeImageButton*>(bottom), kBottom);
    SetButtonImages(this, static_cast<GeImageButton*>(thumb), kMain);
  }
  for (GeWindow* part : {track, top, bottom, thumb}) {
    if (part) AddChild(part);
  }
  m_uiTrack = track ? track->GetHandle() : 0;
  m_uiTop = top ? top->GetHandle() : 0;
  m_uiBottom = bottom ? bottom->GetHandle() : 0;
  m_uiThumb = thumb ? thumb->GetHandle() : 0;
  for (uint32_t part : {m_uiThumb, m_uiTop, m_uiBottom, m_uiTrack}) {
    // Looked up by handle again because loading one part may remove another.
    if (GeWindow* w = GeOwnChildWindow(this, part)) w->OnLoaded();
  }
  // Loading ran scripts: from here on the parts are looked up again.
  if (!IsStillRegistered(this, self)) return;
  if (GeStaticImage* t = GetTrack()) t->SetFlag(GeWindowFlag::AlignPixel, true);
  for (GeWindow* part : {static_cast<GeWindow*>(GetThumb()), static_cast<GeWindow*>(GetTopButton()),
                         static_cast<GeWindow*>(GetBottomButton()), static_cast<GeWindow*>(GetTrack())}) {
    if (part) part->SetMessageTarget(m_uiHandle);
  }
  Layout();
}
