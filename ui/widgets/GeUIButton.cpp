#include "ui/widgets/GeUIButton.h"

#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeFont.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GeUIButton::ms_kClass = {"GeUIButton", &GeWindow::ms_kClass};
const GeWindowClass GeMouseAdapter::ms_kClass = {"GeMouseAdapter", &GeUIButton::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeUIButton)
GE_DEFINE_WINDOW_FACTORY(GeMouseAdapter)

namespace {

// The global resource numbers of the five default images.
constexpr int kDefaultImageRes[GeUIButton::kStateCount] = {25, 26, 27, 28, 29};

bool IsState(int32_t state) { return state >= 0 && state < GeUIButton::kStateCount; }

}  // namespace

GeUIButton::GeUIButton(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeUIButtonPropertySet::Instance();
  SetBackground(true);
  m_uiFlags |= GeWindowFlag::AlignPixel | GeWindowFlag::RootUpdated;
}

void GeUIButton::SetStateImage(int32_t state, GeImage* image) {
  if (!IsState(state)) return;
  Look& look = m_akLooks[state];
  if (image) {
    look.image = image;
    look.isDefault = false;
  } else {
    look.image = GeUIResImage(kDefaultImageRes[state]);
    look.isDefault = true;
  }
  InvalidateCanvas();
}

void GeUIButton::SetBackground(bool on) {
  for (int32_t i = 0; i < kStateCount; ++i) {
    if (on) {
      m_akLooks[i].image = GeUIResImage(kDefaultImageRes[i]);
      m_akLooks[i].isDefault = true;
    } else {
      m_akLooks[i].image.Release();
      m_akLooks[i].isDefault = false;
    }
  }
}

void GeUIButton::SetStateImageName(const std::string& name) {
  std::string names[kStateCount];
  GeExpandStateImageName(name, kStateCount, names);
  for (int32_t i = 0; i < kStateCount; ++i) SetStateImage(i, GeImageFromName(names[i]).Get());
}

GeImage* GeUIButton::GetStateImage(int32_t state) const { return IsState(state) ? m_akLooks[state].image.Get() : nullptr; }

const GeStyleEntry& GeUIButton::GetTextStyle(int32_t state) const { return m_akLooks[IsState(state) ? state : 0].style; }

std::string GeUIButton::GetStateImageName(int32_t state) const {
  if (!IsState(state)) return std::string();
  const Look& look = m_akLooks[state];
  if (!look.image) {
    if (state == kHover || state == kPush || state == kDisable) return GetStateImageName(kNormal);
    return std::string();
  }
  return look.isDefault ? std::string() : GeImageToName(look.image.Get());
}

void GeUIButton::SetFlashInterval(float seconds) {
  m_fFlashInterval = seconds;
  m_bFlashing = seconds > 0.0f;
  m_iState = kNormal;
  if (m_bFlashing) m_fFlashElapsed = 0.0f;
}

bool GeUIButton::IsResourceReady() {
  for (const Look& look : m_akLooks) {
    if (look.image && !look.image->IsReady()) return false;
  }
  return true;
}

void GeUIButton::RequestResource() {
  for (const Look& look : m_akLooks) {
    if (look.image) look.image->RequestTexture();
  }
}

void GeUIButton::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseDown(args);
  if (!IsStillRegistered(this, self) || args.eButton != 1) return;
  InvalidateCanvas();
  m_iState = kPush;
  m_bPressed = true;
  m_bFlashing = false;
}

void GeUIButton::OnMouseUp(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseUp(args);
  if (!IsStillRegistered(this, self) || args.eButton != 1) return;
  if (m_bPressed && args.handled && m_kScreenRect.GetPointInRect(args.kMousePosition)) {
    PostUIMessage(401, 0, uint32_t(m_iButtonId), args.bControlKeyDown ? 1 : 0, args.bShiftKeyDown ? 1 : 0);
    PostUIMessage(30001, 0, 1, 0, 0);
  }
  InvalidateCanvas();
  m_iState = kHover;
  m_bPressed = false;
  m_bToggleState = false;
}

void GeUIButton::OnMouseEnter(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseEnter(args);
  if (!IsStillRegistered(this, self)) return;
  InvalidateCanvas();
  m_iState = kHover;
}

void GeUIButton::OnMouseLeave(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseLeave(args);
  if (!IsStillRegistered(this, self)) return;
  InvalidateCanvas();
  m_bPressed = false;
  m_iState = kNormal;
}

void GeUIButton::Update(float seconds) {
  if (!m_bFlashing || !IsEnabled(false)) return;
  m_fFlashElapsed += seconds;
  if (m_fFlashElapsed < m_fFlashInterval) return;
  m_fFlashElapsed = 0.0f;
  m_iState = m_iState == kNormal ? kHover : kNormal;
  InvalidateCanvas();
}

int32_t GeUIButton::GetDrawnState() {
  if (m_bPushState) return kPush;
  if (m_bToggleState) return kToggle;
  return IsEnabled(false) ? m_iState : kDisable;
}

GeRect GeUIButton::TextRect(const GeRect& base) const {
  GeRect r = base;
  if (m_iState == kPush) {
    r.x += 1.0f;
    r.y += 1.0f;
  }
  r.x += m_kTextOffset.x * r.w;
  r.y += m_kTextOffset.y * r.h;
  return r;
}

void GeUIButton::Draw() {
  if (!m_bVisible) return;
  const int32_t drawn = GetDrawnState();
  const int32_t state = IsState(drawn) ? drawn : kNormal;
  const float alpha = GetAlpha(true);
  GeQuadTransform store;
  const GeQuadTransform* transform = GeWidgetTransform(this, store);
  if (GeImage* image = m_akLooks[state].image.Get()) {
    image->Draw(m_kScreenRect, m_kClippedScreenRect, GeColor{1.0f, 1.0f, 1.0f, alpha}, GE_ALIGN_STRETCHED,
                GE_ALIGN_STRETCHED, 0.0f, GeSize{}, transform);
  }
  if (GeFont* font = GeWidgetFont(this)) {
    GeDrawStyledText(font, m_kText.c_str(), TextRect(m_kScreenRect), m_kClippedScreenRect, m_akLooks[state].style,
                     alpha, transform, 0.0f);
  }
  GeWindow::Draw();
}

bool GeUIButton::IsSelfDrawn() {
  GeCanvas* canvas = GetCanvas();
  if (!canvas) return true;
  const int32_t state = IsEnabled(false) && IsState(m_iState) ? m_iState : kDisable;
  if (GeImage* image = m_akLooks[state].image.Get()) {
    canvas->DrawImage(image, m_kCanvasRect, m_kClippedCanvasRect, GeColor{1.0f, 1.0f, 1.0f, 1.0f},
                               GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, GeSize{});
  }
  if (GeFont* font = GeWidgetFont(this)) {
    const GeStyleEntry& s = m_akLooks[state].style;
    canvas->DrawText(font, m_kText.c_str(), TextRect(m_kCanvasRect), m_kClippedCanvasRect, s.bottomColor, s.topColor,
                     1, 1, s.effect, s.effectColor, -100, 0, 1.0f);
  }
  return true;
}

void GeUIButton::ApplyStyle(GeStyle* style) {
  if (!style) return;
  const size_t count = style->GetEntryCount() < size_t(kStateCount) ? style->GetEntryCount() : size_t(kStateCount);
  for (size_t i = 0; i < count; ++i) m_akLooks[i].style = *style->GetEntry(i);
  if (style->GetFont()) SetFont(style->GetFont());
}

void GeUIButton::CopyContentTo(GeWindow* target) {
  if (!GeWindowIsOfType(&GeUIButton::ms_kClass, target) || target == this) return;
  auto* t = static_cast<GeUIButton*>(target);
  t->m_iState = m_iState;
  for (int32_t i = 0; i < kStateCount; ++i) t->m_akLooks[i] = m_akLooks[i];
  t->m_bFlashing = m_bFlashing;
  t->m_iButtonId = m_iButtonId;
  t->m_kTextOffset = m_kTextOffset;
  t->m_bToggleState = m_bToggleState;
  t->m_bPushState = m_bPushState;
  t->m_fFlashInterval = m_fFlashInterval;
  t->m_fFlashElapsed = 0.0f;
}

// ---- mouse adapter

GeWindow* GeMouseAdapter::GetTarget() const {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  return m_uiTarget && module ? module->GetWindow(m_uiTarget) : nullptr;
}

template <class Handler>
void GeMouseAdapter::PassOn(GeMouseArgs& args, const GeWindowRef& self, Handler handler) {
  if (!IsStillRegistered(this, self)) return;
  args.window = this;
  if (GeWindow* target = GetTarget()) handler(target);
}

void GeMouseAdapter::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeUIButton::OnMouseDown(args);
  PassOn(args, self, [&](GeWindow* t) { t->OnMouseDown(args); });
}

void GeMouseAdapter::OnMouseUp(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeUIButton::OnMouseUp(args);
  PassOn(args, self, [&](GeWindow* t) { t->OnMouseUp(args); });
}

void GeMouseAdapter::OnMouseDoubleClick(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseDoubleClick(args);
  PassOn(args, self, [&](GeWindow* t) { t->OnMouseDoubleClick(args); });
}

void GeMouseAdapter::OnMouseMove(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseMove(args);
  PassOn(args, self, [&](GeWindow* t) { t->OnMouseMove(args); });
}

void GeMouseAdapter::OnMouseEnter(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeUIButton::OnMouseEnter(args);
  PassOn(args, self, [&](GeWindow* t) { t->OnMouseEnter(args); });
}

void GeMouseAdapter::OnMouseLeave(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeUIButton::OnMouseLeave(args);
  PassOn(args, self, [&](GeWindow* t) { t->OnMouseLeave(args); });
}

void GeMouseAdapter::OnMouseWheel(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseWheel(args);
  PassOn(args, self, [&](GeWindow* t) { t->OnMouseWheel(args); });
}

// ---- properties

GeUIButtonPropertySet* GeUIButtonPropertySet::Instance() {
  static GeUIButtonPropertySet set;
  return &set;
}

GeUIButtonPropertySet::GeUIButtonPropertySet() {
  using W = GeUIButton;
  Add(GeMakeWidgetProperty<W>(
      "NormalImage", [](W* w, const char* t) { w->SetNormalImage(GeImageFromName(t).Get()); },
      [](W* w) { return w->GetStateImageName(W::kNormal); }));
  Add(GeMakeWidgetProperty<W>(
      "HoverImage", [](W* w, const char* t) { w->SetHoverImage(GeImageFromName(t).Get()); },
      [](W* w) { return w->GetStateImageName(W::kHover); }));
  Add(GeMakeWidgetProperty<W>(
      "PushImage", [](W* w, const char* t) { w->SetPushImage(GeImageFromName(t).Get()); },
      [](W* w) { return w->GetStateImageName(W::kPush); }));
  Add(GeMakeWidgetProperty<W>(
      "DisableImage", [](W* w, const char* t) { w->SetDisableImage(GeImageFromName(t).Get()); },
      [](W* w) { return w->GetStateImageName(W::kDisable); }));
  Add(GeMakeWidgetProperty<W>(
      "ToggleImage", [](W* w, const char* t) { w->SetToggleImage(GeImageFromName(t).Get()); },
      [](W* w) { return w->GetStateImageName(W::kToggle); }));
  Add(GeMakeWidgetProperty<W>(
      "StateImage", [](W* w, const char* t) { w->SetStateImageName(t); },
      [](W* w) { return w->GetStateImageName(W::kNormal); }));
  Add(GeMakeWidgetProperty<W>(
      "TextOffset", [](W* w, const char* t) { w->SetTextOffset(GePointHelper::StringToPoint(t)); },
      [](W* w) { return GePointHelper::PointToString(w->GetTextOffset()); }));
  Add(GeMakeWidgetProperty<W>(
      "PushState", [](W* w, const char* t) { w->SetPushState(TextToBool(t)); },
      [](W* w) { return BoolToText(w->GetPushState()); }));
  Add(GeMakeWidgetProperty<W>(
      "FlashInterval", [](W* w, const char* t) { w->SetFlashInterval(GeParseFiniteFloat(t)); },
      [](W* w) { return GeFormatFloat(w->GetFlashInterval()); }));
  Add(GeMakeWidgetProperty<W>(
      "Background", [](W* w, const char* t) { w->SetBackground(TextToBool(t)); },
      [](W* w) { return BoolToText(w->GetStateImage(W::kNormal) != nullptr); }));
  Add(GeMakeWidgetProperty<W>(
      "ButtonId", [](W* w, const char* t) { w->SetButtonId(ParsePropertyInt(t)); },
      [](W* w) { return IntToText(w->GetButtonId()); }));
  Add(GeMakeWidgetProperty<W>(
      "ToggleState", [](W* w, const char* t) { w->SetToggleState(TextToBool(t)); },
      [](W* w) { return BoolToText(w->GetToggleState()); }));
}
