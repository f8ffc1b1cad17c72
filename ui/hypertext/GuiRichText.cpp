/*
 * Formats marked-up text into child windows and scrolls them by moving those windows. Reformat
 * rebuilds everything: it parses the text into the document, arranges it, records each child's
 * unscrolled place in the home list and picks the visible ones for Draw. When the content is
 * taller than the window, a scroll strategy is created; it turns the scroll bar's position into a
 * pixel offset that ApplyScrollOffset subtracts from the home places. Calls that may run scripts
 * can close the window, so a reference taken beforehand is checked before members are touched
 * again.
 */
#include "ui/hypertext/GuiRichText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include "engine/screen/GeFont.h"
#include "engine/util/GeSaturate.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/hypertext/GuiHypertextDocument.h"
#include "ui/hypertext/GuiHypertextServers.h"
#include "ui/hypertext/GuiParseProperty.h"

const GeWindowClass GuiRichText::ms_kClass = {"GuiRichText", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GuiRichText)

namespace {

// A negative maximum counts as 0, which keeps the bounds in order as std::clamp requires.
int32_t RichTextClamp(int64_t p, int32_t maximum) {
  return int32_t(std::clamp<int64_t>(p, 0, std::max(maximum, 0)));
}

// The bar width the text gives way to.
float RichTextBarWidth() {
  float w = GetUIScrollbarDefaultWidth();
  // Written as a negated test so that NaN also falls back to 18; at a screen scale of 1.5 that
  // gives 27.
  if (!(w >= 1.0f)) w = 18.0f;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  return w * (module ? module->GetScreenScale() : 1.0f);
}

}  // namespace

// ---- window

GuiRichText::GuiRichText(const char* name) : GeWindow(name), m_pkDocument(std::make_unique<GuiHypertextDocument>()) {
  // The property set is one shared instance for all hypertext windows.
  m_pkPropertySet = GuiRichTextPropertySet::Instance();
  m_pkDocument->SetHostWindow(this);
  m_uiFlags |= GeWindowFlag::MouseWheelHandle;
}

GuiRichText::~GuiRichText() {
  // The strategy goes first because it keeps a plain pointer to this window and reaches the
  // document and the scroll bar through it.
  m_pkStrategy.reset();
  // The document's windows are children and go with the window tree.
  m_pkDocument->SetHostWindow(nullptr);
  // Released only after the host pointer is cleared, so the document's teardown no longer sees
  // this half-destroyed window as its host.
  m_pkDocument.reset();
  m_pkBuiltInScroll.reset();
}

void GuiRichText::ReformatIfLoaded() {
  if (HasFlag(GeWindowFlag::Loaded)) Reformat();
}

// Re-formats for a new size while trying to keep the reading position. A size change that arrives
// during a re-format, or while the text is empty, is stored by the base class and goes no further.
void GuiRichText::SetSize(const GeSize& size) {
  if (size.w == m_fWidth && size.h == m_fHeight) return;
  const GeWindowRef self = GetRef();
  GeWindow::SetSize(size);
  if (!IsStillRegistered(this, self)) return;
  if (!HasFlag(GeWindowFlag::Loaded) || m_iReformatDepth != 0 || m_kText.empty()) return;
  // Raised for the whole sequence, not just for Reformat, so a nested SetSize cannot start a
  // second save and restore. Reformat takes it to 2 and back to 1.
  m_iReformatDepth = 1;
  // Must come before Reformat, which sends the position back to 0.
  if (m_pkStrategy) m_pkStrategy->SavePosition();
  Reformat();
  if (m_pkStrategy) m_pkStrategy->OnReformat();
  // Needs the counts and the maximum of the new layout, so it follows OnReformat.
  if (m_pkStrategy) m_pkStrategy->RestorePosition();
  m_iReformatDepth = 0;
  if (m_pkStrategy) m_pkStrategy->PlaceScrollBar();
}

void GuiRichText::SetText(const char* text) {
  const char* t = text ? text : "";
  // Equal text is not assigned again, but the re-format below still runs. SetTextPrefix depends on
  // that, as it passes the unchanged text.
  if (m_kText != t) {
    m_kText = t;
    InvalidateCanvas();
  }
  ReformatIfLoaded();
}

void GuiRichText::OnLoaded() {
  const GeWindowRef self = GetRef();
  GeWindow::OnLoaded();
  if (!IsStillRegistered(this, self)) return;
  GeFont* font = GetFont();
  if (!font) {
    GeUIModuleImpl* module = GeUIModuleImpl::Peek();
    font = module ? module->GetDefaultFont() : nullptr;
  }
  // A font line height of 20 with the default factor 1.1 gives 22. Without any font the value
  // stays as it was.
  if (font) m_iLineHeight = SaturateToInt32(double(font->GetLineHeight()) * double(m_fLineSpace));
  Reformat();
}

void GuiRichText::OnMouseWheel(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseWheel(args);
  if (!IsStillRegistered(this, self) || !m_pkBuiltInScroll || m_pkBuiltInScroll->GetMaximum() <= 0) return;
  const int64_t d = args.fWheelChange > 0.0f ? -1 : 1;
  // Computed in 64 bits, so position plus step cannot overflow before the clamp. A positive wheel
  // change moves towards the start.
  const int64_t next = int64_t(m_pkBuiltInScroll->GetPosition()) + d * m_pkBuiltInScroll->GetLineStep();
  // The event is marked as handled only when SetPosition returns true.
  if (m_pkBuiltInScroll->SetPosition(int32_t(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)))) args.handled = true;
}

bool GuiRichText::OnCommand(const GeUIMSG& msg) {
  if (!m_pkBuiltInScroll) return GeWindow::OnCommand(msg);
  if (m_pkBuiltInScroll->OnScrollMessage(msg)) return true;
  // 703 jumps to the start of the text, 704 to the maximum; both then still reach the base class.
  if (msg.Msg == 703 || msg.Msg == 704) {
    const GeWindowRef self = GetRef();
    InvalidateCanvas();
    m_pkBuiltInScroll->ClampPosition(msg.Msg == 703 ? 0 : m_pkBuiltInScroll->GetMaximum());
    m_pkBuiltInScroll->UpdateScrollBar();
    // The notice may run scripts that close this window.
    if (!IsStillRegistered(this, self)) return true;
  }
  return GeWindow::OnCommand(msg);
}

void GuiRichText::Draw() {
  // Only the visible list is drawn, so a child missing from it stays unseen even though it is
  // alive.
  if (!m_bVisible) return;
  // Resolved first: a child's drawing never changes the list, but a released window is skipped.
  for (const GeWindowRef& ref : m_kVisibleList)
    if (GeWindow* w = Resolve(ref)) w->Draw();
}

void GuiRichText::OnScrollChanged() {
  // Sent whether or not a strategy exists; the content itself moves in ApplyPosition below.
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek())
    module->PostUIMessage(707, m_uiHandle, m_uiMessageTarget, 0, 0, 0, GetFormHandle());
  if (m_pkStrategy) m_pkStrategy->ApplyPosition();
}

// ---- re-formatting

float GuiRichText::DocumentLineSpace() const {
  // Zero, negative, infinite and NaN factors all become 0 here, while GetLineSpace still reports
  // the factor as it was set.
  return std::isfinite(m_fLineSpace) && m_fLineSpace > 0.0f ? m_fLineSpace : 0.0f;
}

// The order is fixed: old children go, the document is formatted, lines are named and arranged,
// home places are taken, then the scroll range and the visible list follow from them. The depth
// count is held meanwhile, which makes SetSize skip its own re-format.
void GuiRichText::Reformat() {
  const GeWindowRef self = GetRef();
  ++m_iReformatDepth;
  m_pkDocument->SetOuterSize(m_fWidth, m_fHeight);
  // Both lists refer to the children destroyed here, so they are emptied right after.
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->DestroyChildWindows(this);
  m_kHomeList.clear();
  m_kVisibleList.clear();
  const float w = m_fWidth, h = m_fHeight;
  // The first pass uses the full width, since only its content height tells whether a scroll bar
  // is needed.
  FormatDocument(GeSize{w, h});
  if (m_pkDocument->GetContentSize()->h > h) {
    if (!m_pkStrategy) CreateScrollStrategy();
    if (!IsStillRegistered(this, self)) return;
    // An owned bar takes room from the text, so everything is parsed again at the reduced width:
    // 300 with an 18 wide bar leaves 282. A bar that is not owned costs no width and no second
    // pass.
    if (m_pkBuiltInScroll && m_pkBuiltInScroll->IsOwned()) FormatDocument(GeSize{w - RichTextBarWidth(), h});
  }
  if (!m_kLineName.empty()) m_pkDocument->GetPage().NameLines(m_kLineName.c_str());
  m_pkDocument->Arrange();
  // Taken after Arrange and before any scrolling, so these are the places at offset 0.
  for (GeWindow* child : m_kChildren) m_kHomeList.push_back(HomeEntry{child->GetRef(), child->GetPosition().x,
                                                                      child->GetPosition().y});
  // Sets the new maximum, which has to be known before the position is reset.
  if (m_pkStrategy) m_pkStrategy->OnReformat();
  if (m_pkBuiltInScroll) {
    // Each re-format starts at the top; SetSize and SetTextKeepScroll put the earlier position
    // back afterwards.
    m_pkBuiltInScroll->ClampPosition(0);
    // The notice posts 707 and may run scripts.
    m_pkBuiltInScroll->UpdateScrollBar();
    if (!IsStillRegistered(this, self)) return;
  }
  RecalcLayoutTree();
  UpdateVisibleWindows();
  --m_iReformatDepth;
}

// Empties the document and fills it again for the given size. Reformat may call it twice in a row,
// so nothing from the first pass may be held across the second.
void GuiRichText::FormatDocument(const GeSize& size) {
  GuiHypertextDocument& doc = *m_pkDocument;
  doc.Clear();
  doc.SetOuterSize(size.w, size.h);
  // Bit 1 stands for horizontal stretch, bit 2 for vertical.
  doc.SetAutoSizeFlags((m_bHorzStretch ? 1u : 0u) | (m_bVertStretch ? 2u : 0u));
  doc.SetPageVertAlign(uint32_t(m_iPageVertAlign));
  doc.SetLineSpacing(DocumentLineSpace());
  doc.SetTrusted(m_bTextTrusted);
  GuiServerSupplier* supplier = GuiServerSupplier::Instance();
  GuiZQParserServer* server = supplier ? supplier->AcquireServer() : nullptr;
  // Without a server the document stays empty and the window shows nothing.
  if (!server) return;
  // Prefix and text are joined before conversion, so mark-up opened in the prefix carries on into
  // the text. The wide string has to live until Parse returns.
  const std::u16string text = GbkToWide(m_kTextPrefix + m_kText);
  server->SetDocument(&doc);
  server->Parse(text);
  // Detached before the server goes back to the supplier, so its next user does not find this
  // document still set.
  server->SetDocument(nullptr);
  supplier->ReleaseServer(server);
}

void GuiRichText::CreateScrollStrategy() {
  // The mode is read once, at the first overflow; later re-formats keep the strategy made then.
  if (m_pkStrategy) return;
  if (m_kScrollMode == "LineMode" || m_kScrollMode == "Paragraph") {
    m_pkBuiltInScroll = std::make_unique<GeBuiltInScroll>(this);
    m_pkBuiltInScroll->SetLineStep(1);
    m_pkBuiltInScroll->Create();
    if (m_kScrollMode == "LineMode")
      m_pkStrategy = std::make_unique<GuiRichTextScroll_Line>();
    else
      m_pkStrategy = std::make_unique<GuiRichTextScroll_Paragraph>();
  } else {
    // Any other mode, the empty one included, gets no scroll bar. A strategy can therefore exist
    // while m_pkBuiltInScroll is null, and the two are tested separately.
    m_pkStrategy = std::make_unique<GuiRichTextScroll_None>();
  }
  m_pkStrategy->SetOwner(this);
}

void GuiRichText::ApplyScrollOffset(int32_t offset) {
  // Counted from the home place and not from the current one, so repeated scrolling adds up no
  // error: home y 120 at offset 50 gives 70, and at offset 0 gives 120 again.
  for (const HomeEntry& e : m_kHomeList)
    if (GeWindow* w = Resolve(e.window)) w->SetPosition(GePoint{e.x, e.y - float(offset)});
  // Moving the children changes which of them meet the window, so the list is rebuilt each time.
  UpdateVisibleWindows();
}

void GuiRichText::UpdateVisibleWindows() {
  m_kVisibleList.clear();
  GeRect clip{0.0f, 0.0f, m_fWidth, m_fHeight};
  if (m_kClipMode == "Text") {
    // Two pixels wider on each side: a 300 by 200 window is tested from -2 to 302 and from -2 to
    // 202.
    clip = GeRect::SnapToPixels(GeRect{-2.0f, -2.0f, m_fWidth + 4.0f, m_fHeight + 4.0f});
    std::vector<GeWindow*> hits;
    m_pkDocument->GetPage().CollectHitItems(clip, hits);
    // Only this window's live children count.
    const std::unordered_set<const GeWindow*> children(m_kChildren.begin(), m_kChildren.end());
    for (GeWindow* w : hits)
      if (children.count(w)) m_kVisibleList.push_back(w->GetRef());
    return;
  }
  for (const HomeEntry& e : m_kHomeList) {
    GeWindow* w = Resolve(e.window);
    // Tests the current, scrolled rectangle, and keeps the home order for drawing.
    if (w && GeRect::Overlaps(w->GetRect(), clip)) m_kVisibleList.push_back(e.window);
  }
}

// ---- queries and scrolling

uint32_t GuiRichText::GetLineCount() const { return m_pkDocument->GetLineCount(); }

bool GuiRichText::IsPageFull() const { return m_pkDocument->GetContentSize()->h > m_fHeight; }

// True on the last position and on the one before it: with a maximum of 10, positions 9 and 10
// count and 8 does not. A window that never got a scroll bar answers false, though its text may
// fit.
bool GuiRichText::IsPullBottom() const {
  if (!m_pkBuiltInScroll) return false;
  const int32_t m = m_pkBuiltInScroll->GetMaximum();
  return m <= 0 || std::fabs(double(m) - double(m_pkBuiltInScroll->GetPosition())) < 1.5;
}

// Negative n goes towards the start. The product is formed in 64 bits and clamped before the
// narrowing cast.
void GuiRichText::ScrollLines(int32_t n) {
  if (!m_pkBuiltInScroll || m_pkBuiltInScroll->GetMaximum() <= 0) return;
  const int64_t next = int64_t(m_pkBuiltInScroll->GetPosition()) + int64_t(n) * m_pkBuiltInScroll->GetLineStep();
  m_pkBuiltInScroll->SetPosition(int32_t(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)));
}

void GuiRichText::ScrollPage(bool up) {
  if (m_pkStrategy) m_pkStrategy->ScrollPage(up);
}

void GuiRichText::SetTextKeepScroll(const char* text) {
  // Without a bar there is no position to keep.
  if (!m_pkBuiltInScroll) {
    SetText(text);
    return;
  }
  // Read before SetText, whose re-format resets it to 0.
  const int32_t kept = m_pkBuiltInScroll->GetPosition();
  const GeWindowRef self = GetRef();
  SetText(text);
  if (!IsStillRegistered(this, self) || !m_pkBuiltInScroll) return;
  // Applied once the new text has set its own maximum.
  m_pkBuiltInScroll->ClampPosition(kept);
  m_pkBuiltInScroll->UpdateScrollBar();
}

// Height as formatted, independent of the scroll position.
float GuiRichText::GetContentHeight() const { return m_pkDocument ? m_pkDocument->GetContentSize()->h : 0.0f; }

float GuiRichText::GetContentWidth() const {
  if (!m_pkDocument) return 0.0f;
  const GuiHypDocLayer* layer = m_pkDocument->GetPage().GetCurrentLayer();
  return layer ? layer->MaxLineExtent() : 0.0f;
}

GeRect GuiRichText::GetElementRect(uint32_t idLow, uint32_t idHigh) const {
  GuiHec_Link* links = m_pkDocument ? m_pkDocument->GetLinkCallback() : nullptr;
  // An empty rectangle when the document has no link callback.
  return links ? links->FindLinkRect(idLow, idHigh) : GeRect{};
}

// Plain pointers for immediate use: the next re-format destroys these windows.
std::vector<GeWindow*> GuiRichText::GetHomeWindows() const {
  std::vector<GeWindow*> out;
  for (const HomeEntry& e : m_kHomeList)
    if (GeWindow* w = Resolve(e.window)) out.push_back(w);
  return out;
}

std::vector<GeWindow*> GuiRichText::GetVisibleWindows() const {
  std::vector<GeWindow*> out;
  for (const GeWindowRef& ref : m_kVisibleList)
    if (GeWindow* w = Resolve(ref)) out.push_back(w);
  return out;
}

float GuiRichText::GetAlignOffset() const {
  const float page = m_pkDocument->GetInnerHeight();
  const float content = m_pkDocument->GetContentSize()->h;
  float a = 0.0f;
  // Bit 2 is tested first, so centring wins when both bits are set. With a page of 200 and content
  // of 120 the offset is 40 centred and 80 at the bottom.
  if (m_iPageVertAlign & 2)
    a = (page - content) * 0.5f;
  else if (m_iPageVertAlign & 1)
    a = page - content;
  // Content taller than the page would give a negative offset; it starts at the top instead.
  return a > 0.0f ? a : 0.0f;
}

// ---- properties

void GuiRichText::SetHorzStretch(bool on) {
  // Takes effect at once in a loaded window, unlike SetPageVertAlign, which only stores its value
  // for the next re-format.
  m_bHorzStretch = on;
  ReformatIfLoaded();
}

void GuiRichText::SetVertStretch(bool on) {
  m_bVertStretch = on;
  ReformatIfLoaded();
}

void GuiRichText::SetLineSpace(float factor) {
  m_fLineSpace = factor;
  ReformatIfLoaded();
}

void GuiRichText::SetTextPrefix(const char* prefix) {
  m_kTextPrefix = prefix ? prefix : "";
  // Copied so that the argument does not point into the member SetText works on.
  const std::string text = m_kText;
  SetText(text.c_str());
}

int32_t GuiRichText::GetLineLimit() const { return m_pkDocument->GetLineLimit(); }

// Held by the document alone; setting it starts no re-format.
void GuiRichText::SetLineLimit(int32_t limit) { m_pkDocument->SetLineLimit(limit); }

// ---- scroll strategies

int32_t GuiRichTextScroll_Line::LinesPerView() const {
  // The divisor is at least 1, from its initial value and from OnReformat, so this never divides
  // by zero. A view of 200 with lines of 20 holds 10.
  return SaturateToInt32(double(m_pkOwner->GetSize().h) / double(m_fLineHeight));
}

// Spreads the content height evenly over the lines. 30 lines in 600 pixels make 20 each; a view of
// 200 shows 10, so the maximum is 20, and at that position the offset of 400 ends the view exactly
// at 600.
void GuiRichTextScroll_Line::OnReformat() {
  if (!m_pkOwner) return;
  GeBuiltInScroll* scroll = m_pkOwner->GetBuiltInScroll();
  // At least one line, so that empty content does not divide by zero.
  const uint32_t lines = std::max(m_pkOwner->GetLineCount(), 1u);
  m_fLineHeight = m_pkOwner->GetContentHeight() / float(lines);
  // NaN and tiny heights alike: at least a pixel per line.
  if (!(m_fLineHeight >= 1.0f)) m_fLineHeight = 1.0f;
  if (!scroll) return;
  const int32_t v = LinesPerView();
  // In 64 bits and floored at 0, as the view may hold more lines than the text has.
  scroll->SetMaximum(int32_t(std::max<int64_t>(int64_t(lines) - v, 0)));
  scroll->ClampPosition(0);
  scroll->SetLineStep(1);
  // A quarter of the lines in view, rounded down: 10 gives 2.
  scroll->SetPageCount(v >> 2);
  scroll->PlaceScrollBar();
  scroll->UpdateScrollBar();
}

void GuiRichTextScroll_Line::ApplyPosition() {
  GeBuiltInScroll* scroll = m_pkOwner ? m_pkOwner->GetBuiltInScroll() : nullptr;
  if (!scroll) return;
  // The page placed its lines with the alignment offset already: only the scroll moves them.
  const double y = double(m_fLineHeight) * double(scroll->GetPosition());
  // With lines of 20, position 3 moves the content up by 60.
  m_pkOwner->ApplyScrollOffset(SaturateToInt32(y));
}

void GuiRichTextScroll_Line::PlaceScrollBar() {
  GeBuiltInScroll* scroll = m_pkOwner ? m_pkOwner->GetBuiltInScroll() : nullptr;
  if (!scroll) return;
  scroll->PlaceScrollBar();
  scroll->UpdateScrollBar();
}

void GuiRichTextScroll_Line::ScrollPage(bool up) {
  GeBuiltInScroll* scroll = m_pkOwner ? m_pkOwner->GetBuiltInScroll() : nullptr;
  if (!scroll) return;
  const int64_t v = LinesPerView();
  // One line less than the view, so a line of the old page remains as a landmark: 10 lines in view
  // move the position by 9.
  const int64_t d = up ? 1 - v : v - 1;
  if (scroll->GetMaximum() > 0)
    scroll->SetPosition(
        int32_t(std::clamp<int64_t>(scroll->GetPosition() + d * scroll->GetLineStep(), INT32_MIN, INT32_MAX)));
}

// Derives the range from whole paragraphs. With 12 paragraphs of which 4 fit, the maximum is 7,
// and 7 plus the fit count reaches 11.
void GuiRichTextScroll_Paragraph::OnReformat() {
  GeBuiltInScroll* scroll = m_pkOwner ? m_pkOwner->GetBuiltInScroll() : nullptr;
  if (!scroll) return;
  GuiHypertextDocument* doc = m_pkOwner->GetDocument();
  const float h = m_pkOwner->GetSize().h;
  // Limited before the cast, since a larger unsigned count would turn negative. ApplyPosition,
  // ScrollPage and the save and restore pair all build on this count.
  m_iFitCount = int32_t(std::min<uint32_t>(doc->CountParagraphsFitting(0, h, true), INT32_MAX));
  m_iParagraphCount = int32_t(std::min<uint32_t>(doc->GetParagraphCount(), INT32_MAX));
  scroll->SetMaximum(std::max(m_iParagraphCount - m_iFitCount - 1, 0));
  // A window without height shows one page.
  const int32_t pages = h > 0.0f ? SaturateToInt32(double(m_pkOwner->GetContentHeight()) / double(h)) : 1;
  scroll->SetPageCount(std::max(pages, 1));
  scroll->SetLineStep(1);
}

// Aligns the bottom of the view with the paragraphs shown so far, instead of aligning a paragraph
// with the top.
void GuiRichTextScroll_Paragraph::ApplyPosition() {
  GeBuiltInScroll* scroll = m_pkOwner ? m_pkOwner->GetBuiltInScroll() : nullptr;
  if (!scroll) return;
  const int64_t shown = int64_t(scroll->GetPosition()) + m_iFitCount;
  const float s = float(m_pkOwner->GetDocument()->GetParagraphsHeight(uint32_t(std::clamp<int64_t>(shown, 0, INT32_MAX))));
  const float h = m_pkOwner->GetSize().h;
  // Taking the larger of the two keeps the offset from going negative: a height of 450 in a view
  // of 200 scrolls by 250, a height of 150 by 0.
  m_pkOwner->ApplyScrollOffset(SaturateToInt32(double(std::max(s, h)) - double(h)));
}

void GuiRichTextScroll_Paragraph::PlaceScrollBar() {
  GeBuiltInScroll* scroll = m_pkOwner ? m_pkOwner->GetBuiltInScroll() : nullptr;
  if (!scroll) return;
  scroll->PlaceScrollBar();
  scroll->UpdateScrollBar();
}

void GuiRichTextScroll_Paragraph::ScrollPage(bool up) {
  GeBuiltInScroll* scroll = m_pkOwner ? m_pkOwner->GetBuiltInScroll() : nullptr;
  if (!scroll) return;
  const int64_t from = int64_t(scroll->GetPosition()) + m_iFitCount;
  // Paragraphs differ in height, so the page size is counted afresh from the end of the current
  // view. Both directions use that same count.
  const int64_t f = m_pkOwner->GetDocument()->CountParagraphsFitting(uint32_t(std::clamp<int64_t>(from, 0, INT32_MAX)),
                                                                     m_pkOwner->GetSize().h, false);
  // If 5 paragraphs fit, the position moves by 4.
  const int64_t d = up ? 1 - f : f - 1;
  if (scroll->GetMaximum() > 0)
    scroll->SetPosition(
        int32_t(std::clamp<int64_t>(scroll->GetPosition() + d * scroll->GetLineStep(), INT32_MIN, INT32_MAX)));
}

// Saves position plus fit count, a paragraph number that keeps its meaning when the fit count
// changes with the window size.
void GuiRichTextScroll_Paragraph::SavePosition() {
  GeBuiltInScroll* scroll = m_pkOwner ? m_pkOwner->GetBuiltInScroll() : nullptr;
  if (scroll) m_iSaved = int32_t(std::clamp<int64_t>(int64_t(scroll->GetPosition()) + m_iFitCount, INT32_MIN, INT32_MAX));
}

void GuiRichTextScroll_Paragraph::RestorePosition() {
  GeBuiltInScroll* scroll = m_pkOwner ? m_pkOwner->GetBuiltInScroll() : nullptr;
  if (!scroll) return;
  // Subtracts the new fit count: position 3 with 4 fitting is saved as 7, and with 2 fitting after
  // the resize comes back as 5. The saved value is overwritten, so each restore needs its own
  // save.
  m_iSaved = int32_t(std::clamp<int64_t>(int64_t(m_iSaved) - m_iFitCount, INT32_MIN, INT32_MAX));
  if (m_iSaved != scroll->GetPosition()) scroll->ClampPosition(RichTextClamp(m_iSaved, scroll->GetMaximum()));
  scroll->UpdateScrollBar();
}

// ---- properties

namespace {

bool RichTextBool(const char* t) {
  const std::string s = t ? t : "";
  // Every other text is false, including "1", which the mark-up's own flag attributes accept.
  return s == "True" || s == "true";
}

std::string RichTextBoolText(bool on) { return on ? "true" : "false"; }

std::string RichTextFloatText(float v) {
  char buf[64];
  // Six significant digits: 1.1f reads back as "1.1", not with the digits its double value would
  // show.
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}

// A property of the hypertext window, forwarding to its accessors.
template <class Derived>
class GuiRichTextProperty : public GeProperty {
public:
  explicit GuiRichTextProperty(const char* name) : GeProperty(name) {}
  // Derived supplies static Write and Read, bound at compile time. Write gets text that is never
  // null, and a window of another class is left alone.
  void Set(GeWindow* w, const char* t) override {
    if (auto* r = dynamic_cast<GuiRichText*>(w)) Derived::Write(r, t ? t : "");
  }
  std::string Get(GeWindow* w) override {
    auto* r = dynamic_cast<GuiRichText*>(w);
    return r ? Derived::Read(r) : std::string();
  }
};

class GuiRichTextHorzStretchProperty final : public GuiRichTextProperty<GuiRichTextHorzStretchProperty> {
public:
  GuiRichTextHorzStretchProperty() : GuiRichTextProperty("HorzStretch") {}
  static void Write(GuiRichText* r, const char* t) { r->SetHorzStretch(RichTextBool(t)); }
  static std::string Read(GuiRichText* r) { return RichTextBoolText(r->GetHorzStretch()); }
};

class GuiRichTextVertStretchProperty final : public GuiRichTextProperty<GuiRichTextVertStretchProperty> {
public:
  GuiRichTextVertStretchProperty() : GuiRichTextProperty("VertStretch") {}
  static void Write(GuiRichText* r, const char* t) { r->SetVertStretch(RichTextBool(t)); }
  static std::string Read(GuiRichText* r) { return RichTextBoolText(r->GetVertStretch()); }
};

class GuiRichTextLineSpaceProperty final : public GuiRichTextProperty<GuiRichTextLineSpaceProperty> {
public:
  GuiRichTextLineSpaceProperty() : GuiRichTextProperty("LineSpace") {}
  static void Write(GuiRichText* r, const char* t) { r->SetLineSpace(ParsePropertyFloat(t)); }
  static std::string Read(GuiRichText* r) { return RichTextFloatText(r->GetLineSpace()); }
};

class GuiRichTextPageVertAlignProperty final : public GuiRichTextProperty<GuiRichTextPageVertAlignProperty> {
public:
  GuiRichTextPageVertAlignProperty() : GuiRichTextProperty("PageVertAlign") {}
  static void Write(GuiRichText* r, const char* t) {
    const std::string s = t;
    // These are the bits GetAlignOffset tests. Unknown text means top.
    r->SetPageVertAlign(s == "Center" ? 2 : s == "Bottom" ? 1 : 0);
  }
  static std::string Read(GuiRichText* r) {
    return r->GetPageVertAlign() == 2 ? "Center" : r->GetPageVertAlign() == 1 ? "Bottom" : "Top";
  }
};

class GuiRichTextScrollModeProperty final : public GuiRichTextProperty<GuiRichTextScrollModeProperty> {
public:
  GuiRichTextScrollModeProperty() : GuiRichTextProperty("ScrollMode") {}
  // Matters until the first overflow creates the strategy.
  static void Write(GuiRichText* r, const char* t) { r->SetScrollMode(t); }
  static std::string Read(GuiRichText* r) { return r->GetScrollMode(); }
};

class GuiRichTextTextPrefixProperty final : public GuiRichTextProperty<GuiRichTextTextPrefixProperty> {
public:
  GuiRichTextTextPrefixProperty() : GuiRichTextProperty("TextPrefix") {}
  // Re-formats a loaded window through SetText.
  static void Write(GuiRichText* r, const char* t) { r->SetTextPrefix(t); }
  static std::string Read(GuiRichText* r) { return r->GetTextPrefix(); }
};

class GuiRichTextClipModeProperty final : public GuiRichTextProperty<GuiRichTextClipModeProperty> {
public:
  GuiRichTextClipModeProperty() : GuiRichTextProperty("ClipMode") {}
  // Seen at the next scroll or re-format, when the visible list is rebuilt.
  static void Write(GuiRichText* r, const char* t) { r->SetClipMode(t); }
  static std::string Read(GuiRichText* r) { return r->GetClipMode(); }
};

class GuiRichTextLineNameProperty final : public GuiRichTextProperty<GuiRichTextLineNameProperty> {
public:
  GuiRichTextLineNameProperty() : GuiRichTextProperty("LineName") {}
  // Lines get the name during the next re-format; an empty name skips that step.
  static void Write(GuiRichText* r, const char* t) { r->SetLineName(t); }
  static std::string Read(GuiRichText* r) { return r->GetLineName(); }
};

class GuiRichTextLineLimitProperty final : public GuiRichTextProperty<GuiRichTextLineLimitProperty> {
public:
  GuiRichTextLineLimitProperty() : GuiRichTextProperty("LineLimit") {}
  // Negative limits are stored as 0.
  static void Write(GuiRichText* r, const char* t) { r->SetLineLimit(std::max(ParsePropertyInt(t), 0)); }
  static std::string Read(GuiRichText* r) { return std::to_string(r->GetLineLimit()); }
};

}  // namespace

GuiRichTextPropertySet* GuiRichTextPropertySet::Instance() {
  // Built on first use, which is the construction of the first hypertext window.
  static GuiRichTextPropertySet set;
  return &set;
}

// A new property needs its class with Write and Read above and an Add here.
GuiRichTextPropertySet::GuiRichTextPropertySet() {
  Add(new GuiRichTextHorzStretchProperty());
  Add(new GuiRichTextVertStretchProperty());
  Add(new GuiRichTextLineSpaceProperty());
  Add(new GuiRichTextPageVertAlignProperty());
  Add(new GuiRichTextScrollModeProperty());
  Add(new GuiRichTextTextPrefixProperty());
  Add(new GuiRichTextClipModeProperty());
  Add(new GuiRichTextLineNameProperty());
  Add(new GuiRichTextLineLimitProperty());
}
