/*
 * Builds lines out of item windows, works out their sizes and positions, and attaches them to the
 * host window. Items are appended with a running used width; measuring then stores content widths,
 * row heights and layout widths, and placing turns those into coordinates, so a page has to be
 * measured before it is placed. Calls on the page run down through its layers to the lines. Items
 * hold plain window pointers, so clearing the page or dropping an item does not destroy a window.
 */
#include "ui/hypertext/GuiHypDocLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/GeGbkRule.h"
#include "engine/screen/GeFont.h"
#include "engine/util/GeCodePage.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"
#include "ui/widgets/GeStaticText.h"

namespace {
// A disabled, mouse-blind "GeStaticText" named "__BDI_"; null without a module.
GeStaticText* MakeTextWindow(const std::string& text, float width, float height, int32_t spacing) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!module) return nullptr;
  auto* w = dynamic_cast<GeStaticText*>(module->CreateAndRegisterWindow("GeStaticText", "__BDI_", ""));
  if (!w) return nullptr;
  w->SetText(text.c_str());
  w->SetSize(GeSize{width, height});
  w->SetEnable(false);
  w->SetMsgHandle(false);
  w->SetSpacing(spacing);
  return w;
}

void DestroyTextWindow(GeWindow* w) {
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->DestroyWindow(w);
}

// Byte offset of the start of the last n GBK characters; npos when the text has fewer.
size_t LastCharsStart(const std::string& text, size_t n) {
  // Scans from the front because a GBK trail byte can look like a lead or ASCII byte when read
  // backwards. With character starts at 0, 1, 2 and 4 and n = 3 the result is 1.
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size();) {
    starts.push_back(i);
    i += GbkCharLength(text, i);
  }
  return starts.size() < n ? std::string::npos : starts[starts.size() - n];
}
}  // namespace

void GuiHypDocLine::SetWidth(float width, float indent) {
  m_fIndent = indent;
  const float w = std::trunc(width - indent);
  // Clamped because converting a negative, non-finite or too large float to uint32_t is undefined.
  // Width 200.7 with indent 20 gives 180; an indent wider than the line gives 0.
  m_uiWidth = std::isfinite(w) && w > 0.0f ? (w >= 4294967295.0f ? 0xFFFFFFFFu : uint32_t(w)) : 0u;
}

void GuiHypDocLine::AddTextPiece(const char16_t* text, size_t length, float width, float height,
                                 const char* styleName, int32_t spacing, int32_t side) {
  const std::string gbk = text ? ToNarrow(std::u16string_view(text, length), GE_CP_GBK) : std::string();
  GeStaticText* w = MakeTextWindow(gbk, width, height, spacing);
  if (!w) return;
  if (styleName && *styleName) w->SetStyle(styleName);
  if (m_pkDocument) m_pkDocument->AdoptWindow(w);
  AddWindow(w, side, GuiHypDocItem::kText);
}

void GuiHypDocLine::AddWindow(GeWindow* window, int32_t side, int32_t kind) {
  if (!window) return;
  // The size is copied here, so resizing the window later does not change the line's measurements.
  const GeSize size = window->GetSize();
  m_fUsedWidth += size.w;
  m_kItems.push_back(GuiHypDocItem{size.w, size.h, 0.0f, 0.0f, window, side, kind});
}

void GuiHypDocLine::AddSpace(float width, float height, int32_t side) {
  m_fUsedWidth += width;
  m_kItems.push_back(GuiHypDocItem{width, height, 0.0f, 0.0f, nullptr, side, GuiHypDocItem::kSpace});
}

float GuiHypDocLine::GetRemainingWidth() const { return m_bUnlimited ? 1e20f : float(m_uiWidth) - m_fUsedWidth; }

float GuiHypDocLine::EffectiveIndent() const {
  return (m_uiAlign & (GuiHypAlign::Right | GuiHypAlign::Centre)) ? 0.0f : m_fIndent;
}

void GuiHypDocLine::Measure() {
  float tallest = m_fMinHeight;
  float content = 0.0f;
  for (const GuiHypDocItem& item : m_kItems) {
    tallest = std::max(tallest, item.height);
    content += item.width;
  }
  m_fContentWidth = content;
  // Items 16 and 24 high with a minimum of 20 and a factor of 1.5 give 36; the extra height is
  // added unscaled.
  m_fHeight = m_fSpacingFactor * tallest + float(m_iExtraHeight);
}

void GuiHypDocLine::PlaceItems() {
  // Shares of the free space put before the items: Right wins over Centre, Top over Middle, and
  // without either vertical bit items sit at the bottom.
  const float h = (m_uiAlign & GuiHypAlign::Right) ? 1.0f : (m_uiAlign & GuiHypAlign::Centre) ? 0.5f : 0.0f;
  const float v = (m_uiAlign & GuiHypAlign::Top) ? 0.0f : (m_uiAlign & GuiHypAlign::Middle) ? 0.5f : 1.0f;
  // Walked backwards so that right-hand items keep their order: with a layout width of 200 and no
  // indent, items 30 and 20 wide land at 150 and 180.
  float right = m_fLayoutWidth;
  for (auto it = m_kItems.rbegin(); it != m_kItems.rend(); ++it) {
    if (it->side != 1) continue;
    it->y = (m_fHeight - it->height) * v;
    // The page adds the indent to a left-aligned line's x position, so it is taken off here to
    // hold the item at the right edge.
    it->x = right - it->width - m_fIndent;
    right -= it->width;
  }
  // The content width includes right-hand items, so 200 wide with 120 of content starts at 40 when
  // centred.
  float cursor = (m_fLayoutWidth - m_fContentWidth) * h;
  for (GuiHypDocItem& item : m_kItems) {
    if (item.side != 0) continue;
    item.x = cursor;
    item.y = (m_fHeight - item.height) * v;
    cursor += item.width;
  }
}

void GuiHypDocLine::PlaceWindows() {
  PlaceItems();
  for (const GuiHypDocItem& item : m_kItems) {
    if (!item.window) continue;
    item.window->SetPosition(GePoint{m_fPosX + item.x, m_fTop + item.y + m_fPosY});
    if (m_pkHost) m_pkHost->AddChild(item.window);
    item.window->RecalcLayout();
  }
}

void GuiHypDocLine::CollectHitItems(const GeRect& rect, std::vector<GeWindow*>& out) const {
  bool hasText = false, allInside = true;
  for (const GuiHypDocItem& item : m_kItems) {
    if (!item.window || (item.kind != GuiHypDocItem::kText && item.kind != GuiHypDocItem::kLink)) continue;
    hasText = true;
    if (!GuiHypDocRect::Contains(rect, item.window->GetRect())) allInside = false;
  }
  for (const GuiHypDocItem& item : m_kItems) {
    if (!item.window) continue;
    // On a line with text, only the text and link windows decide: a taller mood reaching outside
    // rect is still returned when they fit.
    if (hasText ? allInside : GuiHypDocRect::Contains(rect, item.window->GetRect())) out.push_back(item.window);
  }
}

void GuiHypDocLine::NameItems(const char* name) {
  for (const GuiHypDocItem& item : m_kItems)
    if (item.window) item.window->SetUserProperty("ControlNode", name);
}

void GuiHypDocLine::RemoveLastItem() {
  // Needs at least one item, since back() on an empty vector is undefined.
  m_fUsedWidth -= m_kItems.back().width;
  m_kItems.pop_back();
}

void GuiHypDocLine::TruncateWithEllipsis() {
  if (m_kItems.empty()) return;
  GeFont* font = m_pkDocument ? m_pkDocument->GetStyleFont() : nullptr;
  const int32_t spacing = m_pkDocument ? m_pkDocument->GetCharSpacing() : -100;
  const float lineHeight = m_pkDocument ? m_pkDocument->GetLineHeight() : 0.0f;
  const float e = font ? font->GetTextWidth("...", -100) : 0.0f;
  // Created before it is known to fit, so each way out below must either add it to the line or
  // destroy it.
  GeStaticText* ellipsis = MakeTextWindow("...", e, lineHeight, spacing);
  if (!ellipsis) return;
  const float remaining = GetRemainingWidth();
  const float room = m_bUnlimited ? 1e20f : (remaining > 0.0f ? std::floor(remaining) : 0.0f);
  if (e > room) {
    // f is the room there would be without the last item, which is still on the line. With e = 12,
    // room 3 and last items 20 and 5 wide, f is 8, the 5 goes, and f becomes 28, leaving the 20 to
    // be cut.
    float f = room + m_kItems.back().width;
    while (f < e) {
      RemoveLastItem();
      if (m_kItems.empty()) break;
      f += m_kItems.back().width;
    }
    // Even the whole line was too narrow for the dots; it is left empty.
    if (f < e) {
      DestroyTextWindow(ellipsis);
      return;
    }
    auto* last = dynamic_cast<GeStaticText*>(m_kItems.back().window);
    if (last) {
      std::string text = last->GetText();
      const size_t cut = LastCharsStart(text, 3);
      if (cut != std::string::npos) {
        // The dots replace three characters inside the existing window, "abcdef" becoming
        // "abc...", so the separate one is not needed.
        text.replace(cut, std::string::npos, "...");
        last->SetText(text.c_str());
        DestroyTextWindow(ellipsis);
        return;
      }
    }
    // A last item that is no text window, or has under three characters, is replaced whole.
    RemoveLastItem();
  }
  if (!m_kItems.empty())
    if (auto* before = dynamic_cast<GeStaticText*>(m_kItems.back().window))
      if (!before->GetStyleName().empty()) ellipsis->SetStyle(before->GetStyleName().c_str());
  if (m_pkDocument) m_pkDocument->AdoptWindow(ellipsis);
  AddWindow(ellipsis, 0, GuiHypDocItem::kText);
}

// ---- layers

void GuiHypDocLayer::Measure() {
  measuredHeight = 0.0f;
  float widest = 0.0f;
  for (auto& line : lines) {
    line->Measure();
    // A line that does not end its row shares it with the next one and adds no height.
    if (line->EndsRow()) measuredHeight += line->GetHeight();
    widest = std::max(widest, line->GetContentWidth() + line->EffectiveIndent());
  }
  // The layout width is known only after all lines are measured, hence the second loop.
  measuredWidth = unlimited ? widest : widthLimit;
  for (auto& line : lines) line->SetLayoutWidth(measuredWidth);
}

void GuiHypDocLayer::SetLineWidths(float width) {
  for (auto& line : lines) line->SetLayoutWidth(width);
}

void GuiHypDocLayer::TruncateLines(int32_t n, std::vector<std::unique_ptr<GuiHypDocLine>>* removed) {
  // Without the n < 1 test, 0 would remove every line and leave back() nothing to return.
  if (n < 1 || lines.empty() || lines.size() <= size_t(n)) return;
  while (lines.size() > size_t(n)) {
    // Removed lines arrive last first: keeping 3 of 5 hands over the fifth, then the fourth. The
    // layer's measured size is stale until Measure runs again.
    if (removed) removed->push_back(std::move(lines.back()));
    lines.pop_back();
  }
  lines.back()->TruncateWithEllipsis();
}

float GuiHypDocLayer::MaxLineExtent() const {
  float widest = 0.0f;
  for (const auto& line : lines) widest = std::max(widest, line->GetContentWidth() + line->EffectiveIndent());
  return widest;
}

// ---- page

void GuiHypDocPage::Clear() {
  m_kLayers.clear();
  // Points into the layers just destroyed.
  m_pkCurrentLayer = nullptr;
  m_kRowTops.clear();
  m_uiRowCount = 0;
  m_fContentWidth = m_fContentHeight = 0.0f;
}

GuiHypDocLayer* GuiHypDocPage::AddLayer(const GeRect& rect) {
  auto layer = std::make_unique<GuiHypDocLayer>();
  layer->x = rect.x;
  layer->y = rect.y;
  layer->widthLimit = rect.w;
  layer->heightLimit = rect.h;
  // Host and unlimited flag are copied, so setting them on the page later does not reach existing
  // layers.
  layer->host = m_pkHost;
  layer->unlimited = m_bUnlimited;
  m_kLayers.push_back(std::move(layer));
  return m_kLayers.back().get();
}

void GuiHypDocPage::Measure() {
  m_fContentWidth = m_fContentHeight = 0.0f;
  for (auto& layer : m_kLayers) {
    layer->Measure();
    m_fContentWidth = std::max(m_fContentWidth, layer->x + layer->measuredWidth);
    m_fContentHeight = std::max(m_fContentHeight, layer->y + layer->measuredHeight);
  }
}

void GuiHypDocPage::SetLineWidths() {
  // Replaces the layout widths stored by Measure, so it takes effect only when called after it.
  for (auto& layer : m_kLayers) layer->SetLineWidths(m_fPageWidth);
}

void GuiHypDocPage::Place(float margin) {
  float start = 0.0f;
  if (m_uiVertAlign & kAlignCentre)
    start = (m_fPageHeight - m_fContentHeight) * 0.5f;
  else if (m_uiVertAlign & kAlignBottom)
    start = m_fPageHeight - m_fContentHeight;
  // Content taller than the page starts at the top; the negated test also catches NaN.
  if (!(start > 0.0f)) start = 0.0f;
  m_kRowTops.clear();
  m_uiRowCount = 0;
  for (size_t l = 0; l < m_kLayers.size(); ++l) {
    GuiHypDocLayer& layer = *m_kLayers[l];
    float top = start;
    for (auto& line : layer.lines) {
      line->SetTop(top);
      line->SetPosition(layer.x + margin + line->EffectiveIndent(), layer.y + margin);
      line->PlaceWindows();
      if (!line->EndsRow()) continue;
      // Row tops come from the first layer only and leave out the layer's y and the margin.
      if (l == 0) {
        ++m_uiRowCount;
        m_kRowTops.push_back(top);
      }
      top += line->GetHeight();
    }
  }
}

void GuiHypDocPage::CollectHitItems(const GeRect& rect, std::vector<GeWindow*>& out) const {
  for (const auto& layer : m_kLayers)
    for (const auto& line : layer->lines) line->CollectHitItems(rect, out);
}

void GuiHypDocPage::NameLines(const char* prefix) {
  for (auto& layer : m_kLayers) {
    // Numbering restarts at 1 in each layer and counts lines, not rows.
    int k = 0;
    for (auto& line : layer->lines) {
      char name[256];
      std::snprintf(name, sizeof(name), "%s%d", prefix ? prefix : "", ++k);
      line->NameItems(name);
    }
  }
}
