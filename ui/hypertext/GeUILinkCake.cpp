/*
 * Implements a clickable link that is both a window and a piece of flowing text. The mouse
 * handlers move m_iState between 0 (normal), 1 (hover) and 2 (pressed), and StateEntry turns that
 * number into the style entry that Draw, IsSelfDrawn and DrawAt use for the text. Until both a
 * style and a font are set, no text is drawn. A press followed by a release inside the hit area
 * posts a message to the UI module, and ToMarkup writes the link back as a tag.
 */
#include "ui/hypertext/GeUILinkCake.h"

#include "engine/screen/GeFont.h"
#include "engine/screen/GeImage.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "engine/util/GeMarkupText.h"
#include "ui/widgets/GeWidgetSupport.h"

const GeWindowClass GeUILinkCake::ms_kClass = {"GeUILinkCake", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeUILinkCake)

GeUILinkCake::GeUILinkCake(const char* name) : GeWindow(name), GeFlake(kLink) {}

GeUILinkCake::~GeUILinkCake() { m_pkBackground = GeCountedPtr<GeImage>(); }

void GeUILinkCake::SetText(const char* text) {
  const std::string t = text ? text : "";
  if (t != m_kText) {
    m_kText = t;
    InvalidateCanvas();
  }
  // Runs even for unchanged text, so the size follows a font that has changed since. Without a
  // font the size stays as it is.
  if (m_pkPieceFont) SetSize(GeSize{m_pkPieceFont->GetTextWidth(m_kText.c_str(), -100), m_pkPieceFont->GetLineHeight()});
}

void GeUILinkCake::SetLinkType(int32_t type) {
  m_iLinkType = type;
  // A style name that is already set wins over the default; "__UI_SLS" is the last resort when no
  // default name is configured.
  if (m_kStyleName.empty()) {
    const std::string& name = GetSuperLinkDefaultStyleName();
    SetStyle(name.empty() ? "__UI_SLS" : name.c_str());
  }
}

void GeUILinkCake::ApplyStyle(GeStyle* style) {
  // The entries are indexed by state 0 to 2. A shorter style is ignored, and the former style and
  // font stay.
  if (!style || style->GetEntryCount() < 3) return;
  m_pkStyle = style;
  if (style->GetFont()) {
    SetFont(style->GetFont());
    m_pkPieceFont = style->GetFont();
  }
}

void GeUILinkCake::OnLoaded() {
  GeWindow::OnLoaded();
  // A font taken from a style before loading is kept.
  if (!m_pkPieceFont) m_pkPieceFont = GeWidgetFont(this);
}

const GeTextStyle* GeUILinkCake::StateEntry() const {
  if (!m_pkPieceFont || !m_pkStyle || m_iState < 0) return nullptr;
  return m_pkStyle->GetEntry(size_t(m_iState));
}

void GeUILinkCake::Draw() {
  if (!m_bVisible) return;
  if (m_pkBackground)
    m_pkBackground->Draw(m_kScreenRect, m_kClippedScreenRect, GeColor{1.0f, 1.0f, 1.0f, 1.0f}, 0, 0, 0.0f,
                         GeSize{0.0f, 0.0f}, nullptr);
  const GeTextStyle* entry = StateEntry();
  if (!entry) return;
  const GeRect rect{m_kScreenRect.x + m_fTextOffsetX, m_kScreenRect.y + m_fTextOffsetY, m_kScreenRect.w,
                    m_kScreenRect.h};
  // DrawAt, in contrast, uses the alpha of its caller as it is.
  const float alpha = m_pkParent ? m_fAlpha * m_pkParent->GetAlpha(true) : m_fAlpha;
  GeQuadTransform store;
  GeDrawStyledText(m_pkPieceFont, m_kText.c_str(), rect, m_kClippedScreenRect, GeStyleEntry(*entry), alpha,
                   GeWidgetTransform(this, store), 0.0f);
}

bool GeUILinkCake::IsSelfDrawn() {
  if (!m_bVisible) return true;
  const GeTextStyle* entry = StateEntry();
  GeCanvas* canvas = GetCanvas();
  if (!entry || !canvas) return true;
  GeDrawStyledCanvasText(canvas, m_pkPieceFont, m_kText.c_str(), m_kCanvasRect, m_kClippedCanvasRect,
                         GeStyleEntry(*entry), GetAlpha(true));
  return true;
}

void GeUILinkCake::DrawAt(const GePoint& position, const GeRect& clip, float alpha) {
  const GeTextStyle* entry = StateEntry();
  if (!entry) return;
  GeDrawStyledText(m_pkPieceFont, m_kText.c_str(), GeRect{position.x, position.y, m_fWidth, m_fHeight}, clip,
                   GeStyleEntry(*entry), alpha, nullptr, 0.0f);
}

bool GeUILinkCake::HitTest(const GePoint& point) {
  if (!IsEnabled(true) || !IsVisible(true)) return false;
  const GeRect& r = m_kClippedScreenRect;
  // The margin is added on both sides: a link 100 wide with a margin of 4 reacts over 108,
  // starting 4 to the left.
  const GeRect grown{r.x - m_fHitMarginX, r.y - m_fHitMarginY, r.w + 2.0f * m_fHitMarginX, r.h + 2.0f * m_fHitMarginY};
  return grown.GetPointInRect(point);
}

void GeUILinkCake::OnMouseEnter(GeMouseArgs& args) {
  m_iState = 1;
  InvalidateCanvas();
  GeWindow::OnMouseEnter(args);
}

void GeUILinkCake::OnMouseLeave(GeMouseArgs& args) {
  // The base handler may end this window's life, so the handle is taken first and checked before a
  // member is written.
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseLeave(args);
  if (!IsStillRegistered(this, self)) return;
  InvalidateCanvas();
  m_iState = 0;
}

void GeUILinkCake::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseDown(args);
  if (!IsStillRegistered(this, self)) return;
  m_bPressed = true;
  m_iState = 2;
}

void GeUILinkCake::OnMouseUp(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  // Dragging off the link before letting go posts nothing, because the press and the release must
  // both be on it.
  if (m_bPressed && HitTest(args.kMousePosition)) {
    if (GeUIModuleImpl* module = GeUIModuleImpl::Peek())
      module->PostUIMessage(2001, m_uiHandle, m_uiMessageTarget, uint32_t(args.eButton),
                            args.bControlKeyDown ? 1u : 0u, args.bShiftKeyDown ? 1u : 0u, GetFormHandle());
    // Posting can lead to the window's destruction, hence a check here and another after the base
    // handler.
    if (!IsStillRegistered(this, self)) return;
  }
  m_bPressed = false;
  GeWindow::OnMouseUp(args);
  if (!IsStillRegistered(this, self)) return;
  m_iState = 1;
}

std::string GeUILinkCake::ToMarkup() {
  if (!m_bCopyable) return std::string();
  std::string out = "<superlink|text=" + GeMarkupAttributeValue(m_kText) + "|type=" + std::to_string(m_iLinkType);
  // Empty parts are left out: a link "Go" of type 3 without data or a named style gives
  // superlink|text=Go|type=3 between the angle brackets.
  if (!m_kData.empty()) out += "|data=" + GeMarkupAttributeValue(m_kData);
  if (m_pkStyle && !m_pkStyle->GetName().empty()) out += "|style=" + GeMarkupAttributeValue(m_pkStyle->GetName());
  return out + ">";
}
