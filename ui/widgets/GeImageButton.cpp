#include "ui/widgets/GeImageButton.h"

#include "engine/util/GeValueText.h"

const GeWindowClass GeImageButton::ms_kClass = {"GeImageButton", &GeButton::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeImageButton)

GeImageButton::GeImageButton(const char* name) : GeButton(name) {
  m_pkPropertySet = GeImageButtonPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::AlignPixel | GeWindowFlag::RootUpdated;
}

void GeImageButton::SetNormalImage(GeImage* image) {
  m_pkNormal = image;
  RebuildAlphaMask();
  InvalidateCanvas();
}

void GeImageButton::SetHoverImage(GeImage* image) {
  m_pkHover = image;
  InvalidateCanvas();
}

void GeImageButton::SetPushImage(GeImage* image) {
  m_pkPush = image;
  InvalidateCanvas();
}

void GeImageButton::SetDisableImage(GeImage* image) {
  m_pkDisable = image;
  InvalidateCanvas();
}

void GeImageButton::SetStateImageName(const std::string& name) {
  std::string names[4];
  GeExpandStateImageName(name, 4, names);
  SetNormalImage(GeImageFromName(names[0]).Get());
  SetHoverImage(GeImageFromName(names[1]).Get());
  SetPushImage(GeImageFromName(names[2]).Get());
  SetDisableImage(GeImageFromName(names[3]).Get());
}

void GeImageButton::RebuildAlphaMask() {
  if (!HasFlag(GeWindowFlag::Loaded)) return;
  m_kAlphaMask.Clear();
  if (m_bAlphaTest && m_pkNormal) m_kAlphaMask.Build(m_pkNormal.Get());
}

void GeImageButton::SetAlphaTest(bool on) {
  m_bAlphaTest = on;
  RebuildAlphaMask();
}

void GeImageButton::SetFlashInterval(float seconds) {
  m_fFlashInterval = seconds;
  m_bFlashing = seconds > 0.0f;
  m_fFlashElapsed = 0.0f;
  m_kFlashLook = m_bFlashing ? "Normal" : "";
}

bool GeImageButton::IsResourceReady() {
  for (const GeCountedPtr<GeImage>* p : {&m_pkNormal, &m_pkHover, &m_pkPush, &m_pkDisable}) {
    if (*p && !(*p)->IsReady()) return false;
  }
  return true;
}

void GeImageButton::RequestResource() {
  for (const GeCountedPtr<GeImage>* p : {&m_pkNormal, &m_pkHover, &m_pkPush, &m_pkDisable}) {
    if (*p) (*p)->RequestTexture();
  }
}

void GeImageButton::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseDown(args);
  if (!IsStillRegistered(this, self)) return;
  if (args.eButton == 1) {
    m_bPushed = true;
    InvalidateCanvas();
  }
  if (m_bFlashing) {
    m_bFlashing = false;
    m_fFlashInterval = 0.0f;
    m_kFlashLook.clear();
  }
}

void GeImageButton::Update(float seconds) {
  if (!m_bFlashing) return;
  m_fFlashElapsed += seconds;
  if (m_fFlashElapsed < m_fFlashInterval) return;
  m_fFlashElapsed = 0.0f;
  m_kFlashLook = m_kFlashLook == "Normal" ? "Hover" : "Normal";
  InvalidateCanvas();
}

bool GeImageButton::HitTest(const GePoint& point) {
  if (!IsEnabled(false)) return false;
  if (m_pkParent && !m_pkParent->IsEnabled(true)) return false;
  if (!IsVisible(true)) return false;
  if (!m_kClippedScreenRect.GetPointInRect(point)) return false;
  return !m_bAlphaTest || !IsWindowPointTransparent(this, point, m_kAlphaMask, false);
}

void GeImageButton::OnLoaded() {
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (IsStillRegistered(this, self)) RebuildAlphaMask();
}

std::string GeImageButton::GetLookState() {
  if (m_bFlashing || !m_kFlashLook.empty()) return m_kFlashLook;
  return GeButtonBase::GetLookState();
}

void GeImageButton::AutoSize() {
  if (!m_pkNormal) return;
  SetSize(m_pkNormal->GetSize());
  InvalidateCanvas();
}

// ---- properties

GeImageButtonPropertySet* GeImageButtonPropertySet::Instance() {
  static GeImageButtonPropertySet set;
  return &set;
}

GeImageButtonPropertySet::GeImageButtonPropertySet() {
  using W = GeImageButton;
  Add(GeMakeWidgetProperty<W>(
      "NormalImage", [](W* w, const char* t) { w->SetNormalImage(GeImageFromName(t).Get()); },
      [](W* w) { return GeImageToName(w->GetNormalImage().Get()); }));
  Add(GeMakeWidgetProperty<W>(
      "HoverImage", [](W* w, const char* t) { w->SetHoverImage(GeImageFromName(t).Get()); },
      [](W* w) { return GeImageToName(w->GetHoverImage().Get()); }));
  Add(GeMakeWidgetProperty<W>(
      "PushImage", [](W* w, const char* t) { w->SetPushImage(GeImageFromName(t).Get()); },
      [](W* w) { return GeImageToName(w->GetPushImage().Get()); }));
  Add(GeMakeWidgetProperty<W>(
      "DisableImage", [](W* w, const char* t) { w->SetDisableImage(GeImageFromName(t).Get()); },
      [](W* w) { return GeImageToName(w->GetDisableImage().Get()); }));
  Add(GeMakeWidgetProperty<W>(
      "StateImage", [](W* w, const char* t) { w->SetStateImageName(t); },
      [](W* w) { return GeImageToName(w->GetNormalImage().Get()); }));
  Add(GeMakeWidgetProperty<W>(
      "FlashInterval", [](W* w, const char* t) { w->SetFlashInterval(GeParseFiniteFloat(t)); },
      [](W* w) { return GeFormatFloat(w->GetFlashInterval()); }));
  Add(GeMakeWidgetProperty<W>(
      "AlphaTest", [](W* w, const char* t) { w->SetAlphaTest(TextToBool(t)); },
      [](W* w) { return BoolToText(w->GetAlphaTest()); }));
}
