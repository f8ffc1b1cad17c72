/*
 * Lays out text, blanks and windows as lines in the layers of a page. BeginDocument opens the
 * document, content calls fill the current line m_pkLine, EndDocument measures the page and fits
 * the host, and Arrange then places the lines. While the document is closed, content calls place
 * nothing. m_kAdopted holds handles of windows to destroy unless they end up in a line.
 * m_kParagraphs points at lines owned by m_pkLine, a layer or m_kDroppedLines, so BeginDocument
 * and Clear empty them all together.
 */
#include "ui/hypertext/GuiHypertextDocument.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/config/PathManager.h"
#include "engine/screen/GeFont.h"
#include "engine/util/GeCodePage.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUILayoutBuilder.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"

namespace {
constexpr float kContentWidth = 1048576.0f;
constexpr int32_t kMaxBlockquote = 20;

// A finite, non-negative size: anything else gives 0.
float Sane(float v) { return std::isfinite(v) && v > 0.0f ? v : 0.0f; }

int32_t TruncToInt(float v) {
  if (!std::isfinite(v)) return 0;
  // As a float, 2147483647 rounds up to 2147483648, so >= catches each value the cast could not
  // hold.
  if (v >= 2147483647.0f) return 2147483647;
  if (v <= -2147483648.0f) return -2147483647 - 1;
  return int32_t(v);
}

// Whether a layout name stays under its folder: relative, no "..", no drive.
bool IsSafeLayoutName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    // Compares whole path parts, so "shop/../x" is refused while "a..b" passes.
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}
}  // namespace

GuiHypertextDocument::GuiHypertextDocument() : m_pkSplit(std::make_unique<GuiMultiTextSplit>()) {
  m_kCallbacks.push_back(std::make_unique<GuiHec_Award>());
  auto link = std::make_unique<GuiHec_Link>();
  m_pkLinkCallback = link.get();
  m_kCallbacks.push_back(std::move(link));
}

GuiHypertextDocument::~GuiHypertextDocument() {
  DestroyAdopted();
  m_pkLine.reset();
  m_kPage.Clear();
  m_kDroppedLines.clear();
}

void GuiHypertextDocument::DestroyAdopted() {
  std::vector<uint32_t> handles;
  // The list is emptied before anything is destroyed, and each handle is looked up again because
  // its window may be gone by then.
  handles.swap(m_kAdopted);
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek())
    for (uint32_t h : handles)
      if (module->GetWindow(h)) module->DestroyWindowByHandle(h);
}

void GuiHypertextDocument::NotifyAdded(GeWindow* window) {
  for (auto& cb : m_kCallbacks) cb->OnObjectAdded(window);
}

// ---- sizes

void GuiHypertextDocument::RecomputeInner() {
  m_fMarginX = m_fMarginY = float(m_iMargin);
  m_fInnerWidth = Sane(m_fOuterWidth - 2.0f * m_fMarginX);
  m_fInnerHeight = Sane(m_fOuterHeight - 2.0f * m_fMarginY);
}

void GuiHypertextDocument::SetOuterSize(float width, float height) {
  m_fOuterWidth = Sane(width);
  m_fOuterHeight = Sane(height);
  RecomputeInner();
}

void GuiHypertextDocument::SetFixedWidth(int32_t width) {
  m_iFixedWidth = width;
  m_fOuterWidth = Sane(float(width));
  RecomputeInner();
}

void GuiHypertextDocument::SetMargin(int32_t margin) {
  m_iMargin = margin;
  RecomputeInner();
}

float GuiHypertextDocument::WholeWidth() const { return (m_uiAutoSize & 1) ? kContentWidth : m_fInnerWidth; }

int32_t GuiHypertextDocument::GetFullLineWidth() {
  if (m_uiAutoSize & 1) return int32_t(kContentWidth);
  // An inner width of 500, two levels of 50 and a hanging indent of 30 leave 370.
  const float w = m_fInnerWidth - float(m_iBlockquoteIndent) * float(m_iBlockquoteLevel) - float(m_iHangingIndent);
  return std::max(0, TruncToInt(w));
}

uint32_t GuiHypertextDocument::GetLineRemainingWidth() {
  if (!m_pkLine) return uint32_t(GetFullLineWidth());
  if (m_pkLine->IsUnlimited()) return 2147483648u;
  const float r = m_pkLine->GetRemainingWidth();
  return r > 0.0f ? uint32_t(std::min(r, 4294967295.0f)) : 0u;
}

// ---- lines

void GuiHypertextDocument::OpenLine(bool newParagraph) {
  float indent = float(m_iBlockquoteIndent) * float(m_iBlockquoteLevel);
  // Only continuation lines get the hanging indent; the first line of a paragraph starts at the
  // blockquote indent.
  if (!newParagraph) indent += float(m_iHangingIndent);
  auto line = std::make_unique<GuiHypDocLine>(m_pkHost, this);
  line->SetWidth(std::trunc(m_fInnerWidth), indent);
  line->SetUnlimited((m_uiAutoSize & 1) != 0);
  line->SetAlign(m_uiLineAlign);
  // Paragraphs hold plain pointers. These stay valid when the unique_ptr moves into a layer, since
  // the line object itself does not move.
  if (newParagraph)
    m_kParagraphs.emplace_back(1, line.get());
  else if (!m_kParagraphs.empty())
    m_kParagraphs.back().push_back(line.get());
  m_pkLine = std::move(line);
}

void GuiHypertextDocument::CloseLine(bool endsRow) {
  if (!m_pkLine) return;
  m_pkLine->SetEndsRow(endsRow);
  m_pkLine->SetSpacingFactor(m_fLineSpacing);
  // Taken from the style current at closing, so even an empty line gets the height of a line of
  // text.
  m_pkLine->SetMinimumHeight(GetLineHeight());
  // A line without a layer is kept instead of freed, because m_kParagraphs still points at it and
  // Arrange reads it.
  if (GuiHypDocLayer* layer = m_kPage.GetCurrentLayer())
    layer->lines.push_back(std::move(m_pkLine));
  else
    m_kDroppedLines.push_back(std::move(m_pkLine));
  m_pkLine.reset();
}

// True means that a fresh line was just opened; AddObject and AddWindow use this to avoid leaving
// an empty line above the window.
bool GuiHypertextDocument::EnsureLine() {
  if (m_pkLine) return false;
  OpenLine(true);
  return true;
}

void GuiHypertextDocument::LineCommand(uint32_t kind, uint32_t value) {
  switch (kind) {
    case 0:
      if (!m_bOpen) return;
      CloseLine(true);
      OpenLine(true);
      break;
    case 1:
      // An unchanged alignment must not split the line, so repeating a tag has no effect.
      if (value == m_uiLineAlign) return;
      m_uiLineAlign = value;
      if (m_pkLine && m_bOpen) {
        CloseLine(false);
        OpenLine(true);
      }
      break;
    case 2:
      if (!m_bOpen) return;
      CloseLine(false);
      OpenLine(false);
      break;
    case 4:
      if (value != m_uiObjectSide && value <= 1) m_uiObjectSide = value;
      break;
    case 5:
      m_uiFixedLine = value;
      break;
    default:
      break;
  }
}

void GuiHypertextDocument::BeginLayer(float x, float y) {
  if (!m_bOpen) return;
  CloseLine(false);
  GeRect rect{std::isfinite(x) ? x : 0.0f, std::isfinite(y) ? y : 0.0f, m_fInnerWidth, m_fInnerHeight};
  // No line is open at this point; the next content opens one, which joins this layer when it is
  // closed.
  m_kPage.SetCurrentLayer(m_kPage.AddLayer(rect));
}

void GuiHypertextDocument::EndLayer() {
  if (!m_bOpen) return;
  // Must come before the switch, or the last line of the layer would land in the first layer.
  CloseLine(true);
  if (!m_kPage.Layers().empty()) m_kPage.SetCurrentLayer(m_kPage.Layers().front().get());
}

// ---- document

void GuiHypertextDocument::BeginDocument() {
  // Starting a document drops the old content but keeps settings such as margin, alignment,
  // current style and indents; Clear resets those.
  m_bOpen = 1;
  m_pkLine.reset();
  m_kPage.Clear();
  m_kDroppedLines.clear();
  m_kParagraphs.clear();
  m_kParagraphHeights.clear();
  m_kPage.SetHost(m_pkHost);
  m_kPage.SetPageSize(m_fInnerWidth, m_fInnerHeight);
  m_kPage.SetUnlimited((m_uiAutoSize & 1) != 0);
  m_kPage.SetVerticalAlign(m_uiPageVertAlign);
  // This first layer covers the page and must exist from the start: EndLayer returns to it, and a
  // line closed without a current layer is not shown.
  m_kPage.SetCurrentLayer(m_kPage.AddLayer(GeRect{0.0f, 0.0f, m_fInnerWidth, m_fInnerHeight}));
  for (auto& cb : m_kCallbacks) cb->Reset();
  m_kStyleStack.clear();
}

int32_t GuiHypertextDocument::EndDocument() {
  CloseLine(true);
  m_bOpen = 0;
  // Lines are cut before measuring, so the fitted size does not count them. Adopted windows in cut
  // lines are then in no layer, and Arrange destroys them.
  if (m_iLineLimit > 0)
    if (GuiHypDocLayer* layer = m_kPage.GetCurrentLayer()) layer->TruncateLines(m_iLineLimit, &m_kDroppedLines);
  if (m_pkBackground && m_pkHost) m_pkHost->AddChild(m_pkBackground);
  m_kPage.Measure();
  FitSize();
  // The background is sized only now because FitSize may have changed the outer size.
  if (m_pkBackground) {
    m_pkBackground->SetSize(GeSize{m_fOuterWidth, m_fOuterHeight});
    m_pkBackground->SetPosition(GePoint{0.0f, 0.0f});
  }
  for (auto& cb : m_kCallbacks) cb->OnDocumentEnd();
  return 0;
}

void GuiHypertextDocument::FitSize() {
  float width = m_fInnerWidth, height = m_fInnerHeight;
  bool decided = false;
  // Bit 1 fits the width to the content and wins over a fixed width; bit 2 fits the height.
  // Content 200 wide with a margin of 10 gives a host 220 wide and an inner width of 200. With
  // neither bit nor a fixed width the host keeps its size.
  if (m_uiAutoSize & 1) {
    width = m_kPage.GetContentWidth();
    decided = true;
  } else if (m_iFixedWidth > 0) {
    width = float(m_iFixedWidth) - 2.0f * float(m_iMargin);
    decided = true;
  }
  if (m_uiAutoSize & 2)
    height = m_kPage.GetContentHeight();
  else if (!decided)
    return;
  width = Sane(width);
  height = Sane(height);
  const float margin2 = 2.0f * float(m_iMargin);
  if (m_pkHost) m_pkHost->SetSize(GeSize{Sane(width + margin2), Sane(height + margin2)});
  m_fOuterWidth = Sane(width + margin2);
  m_fOuterHeight = Sane(height + margin2);
  RecomputeInner();
  m_kPage.SetPageSize(m_fInnerWidth, m_fInnerHeight);
  // Lines were opened with the earlier inner width, so they need the final one before Arrange
  // places them.
  m_kPage.SetLineWidths();
}

void GuiHypertextDocument::Arrange() {
  m_kPage.Place(float(m_iMargin));
  m_kParagraphHeights.assign(m_kParagraphs.size(), 0.0f);
  // Only lines marked as ending a row add height; those closed by an alignment change or a kind 2
  // command do not.
  for (size_t p = 0; p < m_kParagraphs.size(); ++p)
    for (const GuiHypDocLine* line : m_kParagraphs[p])
      if (line->EndsRow()) m_kParagraphHeights[p] += line->GetHeight();
  std::unordered_set<const GeWindow*> held;
  for (const auto& layer : m_kPage.Layers())
    for (const auto& line : layer->lines)
      for (const GuiHypDocItem& item : line->Items())
        if (item.window) held.insert(item.window);
  std::vector<uint32_t> handles;
  handles.swap(m_kAdopted);
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek())
    for (uint32_t h : handles) {
      GeWindow* w = module->GetWindow(h);
      // Adoption ends here. Windows held by a line are let go, the background is spared although
      // no line holds it, and the rest, such as objects too wide to place, are destroyed.
      if (w && !held.count(w) && w != m_pkBackground) module->DestroyWindowByHandle(h);
    }
}

void GuiHypertextDocument::Clear() {
  DestroyAdopted();
  m_pkBackground = nullptr;
  m_iMargin = 0;
  m_iFixedWidth = 0;
  m_uiLineAlign = 0;
  m_uiObjectSide = 0;
  m_fOuterWidth = m_fOuterHeight = m_fInnerWidth = m_fInnerHeight = 0.0f;
  m_fMarginX = m_fMarginY = 0.0f;
  m_uiFixedLine = 0;
  m_uiAutoSize = 0;
  m_kCurrentStyle.clear();
  m_pkLine.reset();
  m_iCharSpacing = -100;
  m_kPage.Clear();
  m_kDroppedLines.clear();
  m_kParagraphs.clear();
  m_kParagraphHeights.clear();
  m_bOpen = 0;
  m_iBlockquoteLevel = 0;
  m_iBlockquoteIndent = 50;
  m_iHangingIndent = 0;
  m_kStyleStack.clear();
  for (auto& cb : m_kCallbacks) cb->ClearState();
}

// ---- content

void GuiHypertextDocument::AppendText(const char16_t* text, int32_t length) {
  if (!m_bOpen || !text || length <= 0) return;
  EnsureLine();
  GeFont* font = GetStyleFont(nullptr);
  if (!font) return;
  const float lineHeight = font->GetLineHeight() + 2.0f;  // GetLineHeight of the same font
  const std::string styleName = ToNarrow(m_kCurrentStyle, GE_CP_GBK);
  GuiMultiTextSplit::Request r;
  r.text = text;
  r.length = uint32_t(length);
  r.font = font;
  r.spacing = m_iCharSpacing;
  // In fixed-line mode text stays on the current line: it is shortened with an ellipsis to the
  // width left, and nothing wraps.
  if (m_uiFixedLine) {
    r.firstLimit = GetLineRemainingWidth();
    r.furtherLimit = r.firstLimit > 0 ? 1 : 0;
    std::u16string piece;
    float width = 0.0f;
    if (m_pkSplit->FitWithEllipsis(r, &piece, &width))
      m_pkLine->AddTextPiece(piece.data(), piece.size(), width, lineHeight, styleName.c_str(), m_iCharSpacing,
                             int32_t(m_uiObjectSide));
    return;
  }
  r.firstLimit = m_pkLine->IsUnlimited() ? 0xFFFFFFFFu : GetLineRemainingWidth();
  r.furtherLimit = GetFullLineWidth();
  m_pkSplit->Split(r);
  std::u16string_view piece;
  float width = 0.0f;
  for (bool ok = m_pkSplit->FirstPiece(r, &piece, &width); ok; ok = m_pkSplit->NextPiece(r, &piece, &width)) {
    // The splitter only cuts the text; the line break is made here. With 40 left and 300 per line,
    // a first piece of 35 stays, and a next one of 290 exceeds the remaining 5 and opens a
    // continuation line.
    if (width > m_pkLine->GetRemainingWidth()) {
      CloseLine(true);
      OpenLine(false);
    }
    if (!piece.empty())
      m_pkLine->AddTextPiece(piece.data(), piece.size(), width, lineHeight, styleName.c_str(), m_iCharSpacing,
                             int32_t(m_uiObjectSide));
  }
}

void GuiHypertextDocument::AdoptWindow(GeWindow* window) {
  if (window) m_kAdopted.push_back(window->GetHandle());
}

void GuiHypertextDocument::AddObject(GeWindow* window, int32_t kind) {
  if (!window) return;
  // Adopted before the early returns, so a window that is not placed is still destroyed by Arrange
  // or Clear.
  AdoptWindow(window);
  if (!m_bOpen) return;
  const bool opened = EnsureLine();
  const float w = window->GetSize().w;
  // The negated form also sends a NaN width to the rejection inside. A window wider than a whole
  // line is not placed; one that fits a whole line moves down, unless the line was just opened.
  if (!(w <= m_pkLine->GetRemainingWidth())) {
    if (!(w <= WholeWidth())) return;
    if (!opened) {
      CloseLine(true);
      OpenLine(false);
    }
  }
  m_pkLine->AddWindow(window, int32_t(m_uiObjectSide), kind);
  NotifyAdded(window);
}

void GuiHypertextDocument::AddWindow(GeWindow* window, bool adopt) {
  if (!window) return;
  if (adopt) AdoptWindow(window);
  if (!m_bOpen) return;
  const bool opened = EnsureLine();
  const float whole = WholeWidth();
  GeSize size = window->GetSize();
  if (!(size.w <= whole)) window->SetSize(GeSize{whole, size.h});
  // Unlike AddObject, this breaks the line even if the window would fit beside earlier content.
  if (!opened) {
    CloseLine(true);
    OpenLine(false);
  }
  if (!window->HasFlag(GeWindowFlag::Loaded)) window->OnLoaded();
  m_pkLine->AddWindow(window, int32_t(m_uiObjectSide), GuiHypDocItem::kObject);
  NotifyAdded(window);
}

void GuiHypertextDocument::AddWindowByHandle(uint32_t handle, bool adopt) {
  // Handles, templates and layout files are honoured only while m_bTrusted is set; otherwise the
  // tag is silently ignored.
  if (!m_bTrusted) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* window = module ? module->GetWindow(handle) : nullptr;
  if (!window) return;
  // The host and its ancestors cannot sit inside the host.
  for (GeWindow* w = m_pkHost; w; w = w->GetParent())
    if (w == window) return;
  AddWindow(window, adopt);
}

void GuiHypertextDocument::AddTemplate(uint32_t handle) {
  if (!m_bTrusted || !m_bOpen) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeWindow* window = module ? module->GetWindow(handle) : nullptr;
  if (!window) return;
  GeWindow* clone = window->Clone(window->GetName().c_str());
  if (clone) AddWindow(clone, true);
}

void GuiHypertextDocument::ImportLayout(const char16_t* fileName, const char16_t*) {
  if (!m_bTrusted || !fileName || !m_pkHost) return;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  GeUILayoutBuilder* builder = module ? module->GetLayoutBuilder() : nullptr;
  if (!builder) return;
  const std::string name = ToNarrow(std::u16string_view(fileName), GE_CP_GBK);
  if (!IsSafeLayoutName(name)) return;
  const std::string path = std::string(PathManager::Instance()->GetFolder("Layout")) + name;
  std::vector<uint32_t> handles;
  builder->BuildFromFile(handles, path.c_str(), m_pkHost, false);
  for (uint32_t h : handles)
    if (GeWindow* w = module->GetWindow(h)) AddWindow(w, true);
}

void GuiHypertextDocument::AddBlank(uint32_t width, uint32_t height) {
  if (!m_bOpen) return;
  EnsureLine();
  if (float(width) > WholeWidth()) return;
  if (float(width) > m_pkLine->GetRemainingWidth()) {
    CloseLine(true);
    OpenLine(false);
  }
  m_pkLine->AddSpace(float(width), float(std::min<uint32_t>(height, 1048576u)), int32_t(m_uiObjectSide));
}

void GuiHypertextDocument::AddTab(int32_t tabWidth) {
  if (!m_bOpen) return;
  EnsureLine();
  if (tabWidth <= 0 || float(tabWidth) > WholeWidth()) return;
  const int64_t used = std::max<int64_t>(0, TruncToInt(m_pkLine->GetUsedWidth()));
  // Moves to the next multiple of tabWidth: 130 used with stops of 50 gives 20, and exactly 100
  // used gives a full 50. If the gap does not fit, a new line starts without one.
  const int64_t pad = tabWidth - used % tabWidth;
  if (float(pad) > m_pkLine->GetRemainingWidth()) {
    CloseLine(true);
    OpenLine(false);
    return;
  }
  m_pkLine->AddSpace(float(pad), 1.0f, int32_t(m_uiObjectSide));
}

// ---- styles

void GuiHypertextDocument::PushStyle(const std::u16string& name) {
  m_kStyleStack.push_back(m_kCurrentStyle);
  m_kCurrentStyle = name;
}

void GuiHypertextDocument::PopStyle() {
  // A closing tag without an opening one leads to the default style.
  if (m_kStyleStack.empty()) {
    m_kCurrentStyle.clear();
    return;
  }
  m_kCurrentStyle = std::move(m_kStyleStack.back());
  m_kStyleStack.pop_back();
}

void GuiHypertextDocument::Blockquote(bool enter) {
  m_iBlockquoteLevel = std::clamp(m_iBlockquoteLevel + (enter ? 1 : -1), 0, kMaxBlockquote);
}

GeFont* GuiHypertextDocument::GetStyleFont(const char16_t* style) {
  const std::u16string_view name = style ? std::u16string_view(style) : std::u16string_view(m_kCurrentStyle);
  // An unknown style falls back to the default font here, whereas MeasureText reports a zero size
  // for it.
  if (!name.empty())
    if (GeStyle* s = GeStyleManager::GetInstance().FindStyle(ToNarrow(name, GE_CP_GBK).c_str())) return s->GetFont();
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  return module ? module->GetDefaultFont() : nullptr;
}

float GuiHypertextDocument::GetLineHeight() {
  GeFont* font = GetStyleFont(nullptr);
  return font ? font->GetLineHeight() + 2.0f : 0.0f;
}

const GeSize* GuiHypertextDocument::MeasureText(const char16_t* text, const char16_t* style) {
  // The result lives in the document and the next call overwrites it, so callers must copy what
  // they want to keep.
  m_kMeasured = GeSize{};
  GeFont* font = nullptr;
  if (style && *style) {
    GeStyle* s = GeStyleManager::GetInstance().FindStyle(ToNarrow(std::u16string_view(style), GE_CP_GBK).c_str());
    font = s ? s->GetFont() : nullptr;
  } else {
    font = GetStyleFont(nullptr);
  }
  if (!font) return &m_kMeasured;
  // Measured as the GBK text the windows show.
  m_kMeasured.w = text ? font->GetTextWidth(ToNarrow(std::u16string_view(text), GE_CP_GBK).c_str(), m_iCharSpacing) : 0.0f;
  m_kMeasured.h = font->GetLineHeight() + 2.0f;
  return &m_kMeasured;
}

// ---- queries

const GeSize* GuiHypertextDocument::GetContentSize() {
  m_kContentSize = GeSize{m_kPage.GetContentWidth(), m_kPage.GetContentHeight()};
  return &m_kContentSize;
}

float GuiHypertextDocument::GetLineTop(uint32_t row) {
  const auto& tops = m_kPage.GetRowTops();
  return row < tops.size() ? tops[row] : 0.0f;
}

uint32_t GuiHypertextDocument::CountParagraphsFitting(uint32_t start, float height, bool forward) {
  uint32_t count = 0;
  float sum = 0.0f;
  // The index is signed so that counting backwards can pass below 0 and stop. Heights 20, 30 and
  // 40 with room for 55 give 2 from the start; backwards from the last one, room for 75 also gives
  // 2.
  for (int64_t i = start; i >= 0 && i < int64_t(m_kParagraphHeights.size()); i += forward ? 1 : -1) {
    sum += m_kParagraphHeights[size_t(i)];
    if (sum > height) break;
    ++count;
  }
  return count;
}

int32_t GuiHypertextDocument::GetParagraphsHeight(uint32_t count) {
  float sum = 0.0f;
  // Adds up from the first paragraph: a count of 2 with heights 20, 30 and 40 gives 50. The
  // heights come from Arrange, so before it has run the sum is 0.
  for (size_t i = 0; i < m_kParagraphHeights.size() && i < count; ++i) sum += m_kParagraphHeights[i];
  return TruncToInt(sum);
}
