#include "ui/widgets/GeListview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/screen/GeFont.h"
#include "engine/util/GeSaturate.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeTooltip.h"
#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GeListview::ms_kClass = {"GeListview", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeListview)

namespace {

const GeColor kListviewWhite{1.0f, 1.0f, 1.0f, 1.0f};

// A whole number of the text, saturated; 0 when it does not start with one.
int64_t ListviewParseLong(const std::string& text) {
  const long long v = std::strtoll(text.c_str(), nullptr, 10);
  return int64_t(v);
}

GeRect ListviewWidenedClip(const GeRect& a, const GeRect& b) {
  GeRect r = GeRect::Intersect(a, b);
  return GeRect{r.x - 1.0f, r.y - 1.0f, r.w + 2.0f, r.h + 2.0f};
}

}  // namespace

GeListview::GeListview(const char* name) : GeWindow(name), m_kScroll(this) {
  m_pkPropertySet = GeListviewPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::MouseWheelHandle;
  m_kSize.list = this;
}

std::vector<GeListviewColumn> GeListview::ParseColumns(const std::string& text, float scale) {
  std::vector<GeListviewColumn> out;
  const std::vector<std::string> pieces = SplitUITextByBar(text.c_str());
  // An unknown word keeps the alignments of the column before (left for the first).
  int32_t textAlign = 0, imageAlign = 0;
  for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
    GeListviewColumn c;
    const double width = std::trunc(double(ListviewParseLong(pieces[i])) * double(scale));
    c.width = std::clamp(SaturateToInt32(width), 0, 1 << 20);
    const std::string& word = pieces[i + 1];
    static const char* const kWords[] = {"Left", "Center", "Right", "ImageLeft", "ImageCenter", "ImageRight"};
    int found = -1;
    for (int k = 0; k < 6; ++k)
      if (word == kWords[k]) found = k;
    if (found >= 3) {
      imageAlign = found - 3;
      c.kind = 1;
    } else if (found >= 0) {
      textAlign = found;
    }
    c.textAlign = textAlign;
    c.imageAlign = imageAlign;
    c.index = int32_t(out.size());
    out.push_back(c);
  }
  return out;
}

void GeListview::SetSize(const GeSize& size) {
  GeWindow::SetSize(size);
  if (HasFlag(GeWindowFlag::Loaded) && m_kSize.busy == 0) m_kSize.Capture();
}

void GeListview::ComputeLines() {
  const float scale = GeWidgetScreenScale();
  const std::string given = GetUserPropertyValue("LineHeight");
  double height = 0.0;
  if (!given.empty()) {
    height = std::trunc(double(ListviewParseLong(given)) * double(scale));
  } else {
    GeFont* font = m_pkStyle && m_pkStyle->GetFont() ? m_pkStyle->GetFont() : GeWidgetFont(this);
    if (font) height = std::trunc(1.2 * double(font->GetLineHeight()));
  }
  m_iLineHeight = std::clamp(SaturateToInt32(height), 1, 9999);
  const double fit = std::trunc((double(m_fHeight) - double(m_iPaddingTop)) / double(m_iLineHeight));
  m_iRowsThatFit = std::clamp(SaturateToInt32(fit), 0, 999);
  m_iVisibleRows = m_iRowsThatFit;
  m_iLastFirstRow = 0;
}

void GeListview::OnLoaded() {
  m_akRowImages[kHoverImage] = GeUIResImage(97);
  m_akRowImages[kPressedImage] = GeUIResImage(98);
  m_akRowImages[kSelectedImage] = GeUIResImage(99);
  m_akRowImages[kOddImage] = GeUIResImage(100);
  m_akRowImages[kEvenImage] = GeUIResImage(101);
  const GeWindowRef self = GetRef();
  m_kScroll.Create();
  if (!IsStillRegistered(this, self)) return;
  m_kSize.Capture();
  m_kColumns.clear();
  m_kCellRects.clear();
  m_kRows.clear();
  m_iFirstRow = 0;
  m_iPressedRow = -1;
  ComputeLines();
  m_kColumns = ParseColumns(GetUserPropertyValue("Column"), GeWidgetScreenScale());
  LayoutRows();
}

void GeListview::LayoutRows() {
  const float s = GeWidgetScreenScale();
  m_kCellRects.clear();
  m_kLineRects.clear();
  float y = float(m_iPaddingTop) * s;
  const float h = float(m_iLineHeight);
  for (int32_t i = 0; i < m_iVisibleRows; ++i) {
    float x = float(m_iPaddingLeft) * s;
    std::vector<GeRect> cells;
    cells.reserve(m_kColumns.size());
    for (const GeListviewColumn& c : m_kColumns) {
      cells.push_back(GeRect{x, y, float(c.width), h});
      x += float(c.width);
    }
    m_kCellRects.push_back(std::move(cells));
    m_kLineRects.push_back(GeRect{0.0f, y, m_fWidth, h});
    y += h;
  }
}

void GeListview::AddRow(const std::vector<std::string>& texts,
                        const std::vector<std::pair<int32_t, std::string>>* tooltips, bool enabled) {
  if (texts.size() != m_kColumns.size()) return;
  Row row(texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    GeListviewCell& cell = row[i];
    cell.text = texts[i];
    cell.colour = m_kTextColor;
    cell.enabled = enabled;
    if (m_kColumns[i].kind == 1) cell.image = GeImageFromName(cell.text);
    if (tooltips)
      for (const auto& [column, text] : *tooltips)
        if (column == int32_t(i)) cell.tooltip = text;
  }
  AppendRow(std::move(row));
}

void GeListview::AppendRow(Row row) {
  if (row.size() != m_kColumns.size()) return;
  m_kRows.push_back(std::move(row));
  m_iLastFirstRow = std::max(0, GetRowCount() - m_iVisibleRows);
  InvalidateCanvas();
}

void GeListview::Clear() {
  m_kRows.clear();
  m_iFirstRow = m_iLastFirstRow = 0;
  InvalidateCanvas();
  UpdateScroll();
}

int32_t GeListview::UpdateRows() {
  m_iLastFirstRow = std::max(0, GetRowCount() - m_iVisibleRows);
  m_iFirstRow = 0;
  UpdateScroll();
  if (m_iSelectedRow >= GetRowCount()) m_iSelectedRow = -1;
  return GetRowCount();
}

void GeListview::UpdateScroll() {
  ++m_kSize.busy;
  const int32_t maximum = std::max(0, m_iLastFirstRow);
  m_kScroll.SetMaximum(maximum);
  m_kScroll.ClampPosition(m_iFirstRow);
  m_kScroll.SetPageCount(m_iVisibleRows);
  m_kScroll.SetLineStep(1);
  const GeWindowRef self = GetRef();
  m_kScroll.UpdateScrollBar();
  // The bar may run scripts.
  if (!IsStillRegistered(this, self)) return;
  m_kSize.Apply(m_iLastFirstRow > 0);
  LayoutRows();
  --m_kSize.busy;
}

void GeListview::OnScrollChanged() {
  const int32_t p = m_kScroll.GetPosition();
  m_iFirstRow = p >= 0 && p < GetRowCount() ? p : 0;
  RefreshHover();
}

void GeListview::StepTowardsSelection() {
  int32_t first;
  if (m_iSelectedRow < m_iFirstRow)
    first = m_iFirstRow - 1;
  else if (m_iSelectedRow >= m_iFirstRow + m_iVisibleRows)
    first = m_iFirstRow + 1;
  else
    return;
  m_iFirstRow = ValidRowOrZero(first);
  UpdateScroll();
}

int32_t GeListview::RowAt(const GePoint& point, bool rowsOnly) const {
  const GePoint at = GetScreenPosition();
  int32_t lines = int32_t(m_kLineRects.size());
  if (rowsOnly) lines = std::min(lines, GetRowCount() - m_iFirstRow);
  for (int32_t i = 0; i < lines; ++i) {
    const GeRect& r = m_kLineRects[size_t(i)];
    if (GeRect{r.x + at.x, r.y + at.y, r.w, r.h}.GetPointInRect(point)) return m_iFirstRow + i;
  }
  return -1;
}

void GeListview::OnMouseDown(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseDown(args);
  if (!IsStillRegistered(this, self)) return;
  const int32_t row = RowAt(args.kMousePosition, false);
  if (row < 0 || row >= GetRowCount() || m_kRows[size_t(row)].empty()) return;
  if (!m_kRows[size_t(row)][0].selectable) return;
  m_iSelectedRow = m_iPressedRow = row;
  InvalidateCanvas();
  PostUIMessage(1104, 0, uint32_t(row), uint32_t(SaturateToInt32(args.kMousePosition.x)),
                uint32_t(SaturateToInt32(args.kMousePosition.y)));
}

void GeListview::OnMouseUp(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseUp(args);
  if (!IsStillRegistered(this, self)) return;
  m_iPressedRow = -1;
}

void GeListview::SetHoverRow(int32_t row, uint32_t x, uint32_t y) {
  m_iHoverRow = row;
  PostUIMessage(1103, 0, uint32_t(row), x, y);
}

void GeListview::OnMouseMove(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseMove(args);
  if (!IsStillRegistered(this, self) || m_kRows.empty()) return;
  const uint32_t x = uint32_t(SaturateToInt32(args.kMousePosition.x));
  const uint32_t y = uint32_t(SaturateToInt32(args.kMousePosition.y));
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  const int32_t row = RowAt(args.kMousePosition, true);
  if (row < 0) {
    m_iHoverRow = -1;
    PostUIMessage(1103, 0, uint32_t(-1), x, y);
    if (module) module->HideTooltip();
    return;
  }
  if (row == m_iHoverRow) return;
  SetHoverRow(row, x, y);
  const Row& cells = m_kRows[size_t(row)];
  const std::string tip = cells.empty() ? std::string() : cells[0].tooltip;
  GeTooltip* tooltip = module ? module->GetDefaultTooltip() : nullptr;
  if (!tip.empty() && tooltip && module->AreTooltipsEnabled())
    tooltip->ShowTip(tip, m_uiHandle);
  else if (module)
    module->HideTooltip();
}

void GeListview::OnMouseLeave(GeMouseArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnMouseLeave(args);
  if (!IsStillRegistered(this, self)) return;
  SetHoverRow(-1, 0, 0);
  if (GeUIModuleImpl* module = GeUIModuleImpl::Peek()) module->HideTooltip();
}

void GeListview::OnMouseWheel(GeMouseArgs& args) {
  args.handled = true;
  if (m_kRows.empty()) return;
  const int64_t moved = int64_t(m_iSelectedRow) - SaturateToInt32(args.fWheelChange);
  m_iSelectedRow = int32_t(std::clamp<int64_t>(moved, 0, GetRowCount() - 1));
  PostUIMessage(1104, 0, uint32_t(m_iSelectedRow), uint32_t(SaturateToInt32(args.kMousePosition.x)),
                uint32_t(SaturateToInt32(args.kMousePosition.y)));
  if (m_iSelectedRow < m_iFirstRow) m_iFirstRow = ValidRowOrZero(m_iSelectedRow);
  const int32_t g = m_iSelectedRow - m_iVisibleRows + 1;
  if (m_iFirstRow < g) m_iFirstRow = ValidRowOrZero(g);
  InvalidateCanvas();
  m_kScroll.ScrollByWheel(args.fWheelChange);
}

bool GeListview::OnCommand(const GeUIMSG& msg) {
  if (m_kScroll.OnScrollMessage(msg)) return true;
  if (msg.Msg != 1101 && msg.Msg != 1102) return GeWindow::OnCommand(msg);
  const int32_t before = m_iSelectedRow;
  const int32_t row = int32_t(msg.MsgData);
  if (row < 0 || row >= GetRowCount()) {
    m_iSelectedRow = -1;
  } else {
    m_iSelectedRow = row;
    const GeWindowRef self = GetRef();
    StepTowardsSelection();
    if (!IsStillRegistered(this, self)) return false;
  }
  if (msg.Msg == 1101 && m_iSelectedRow != before) PostUIMessage(1104, 0, uint32_t(m_iSelectedRow), 0, 0);
  return false;
}

void GeListview::ApplyStyle(GeStyle* style) {
  if (style && style->GetEntryCount() > 5) m_pkStyle = style;
}

void GeListview::DrawRowImage(GeImage* image, int32_t row) {
  const int32_t line = row - m_iFirstRow;
  if (!image || row < 0 || line < 0 || line >= int32_t(m_kLineRects.size())) return;
  const GeRect r = RectToScreen(m_kLineRects[size_t(line)]);
  image->Draw(r, GeRect::Intersect(r, m_kClippedScreenRect), kListviewWhite, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, 0.0f,
              GeSize{}, nullptr);
}

void GeListview::Draw() {
  if (!m_bVisible) return;
  for (size_t i = 0; i < m_kLineRects.size(); ++i) {
    GeImage* image = (i % 2 == 0 ? m_akRowImages[kEvenImage] : m_akRowImages[kOddImage]).Get();
    if (!image) continue;
    const GeRect r = RectToScreen(m_kLineRects[i]);
    image->Draw(r, GeRect::Intersect(r, m_kClippedScreenRect), kListviewWhite, GE_ALIGN_STRETCHED, GE_ALIGN_STRETCHED, 0.0f,
                GeSize{}, nullptr);
  }
  if (!m_kRows.empty()) {
    if (m_iPressedRow >= 0)
      DrawRowImage(m_akRowImages[kPressedImage].Get(), m_iPressedRow);
    else
      DrawRowImage(m_akRowImages[kSelectedImage].Get(), m_iSelectedRow);
    DrawRowImage(m_akRowImages[kHoverImage].Get(), m_iHoverRow);
  }
  for (size_t line = 0; line < m_kCellRects.size(); ++line) {
    const int64_t row = int64_t(m_iFirstRow) + int64_t(line);
    if (row < 0 || row >= GetRowCount()) break;
    const Row& cells = m_kRows[size_t(row)];
    for (size_t c = 0; c < cells.size() && c < m_kColumns.size() && c < m_kCellRects[line].size(); ++c) {
      if (m_kColumns[c].kind == 1)
        DrawImageCell(int32_t(row), m_kColumns[c], cells[c], m_kCellRects[line][c]);
      else
        DrawTextCell(int32_t(row), m_kColumns[c], cells[c], m_kCellRects[line][c]);
    }
  }
  GeWindow::Draw();
}

void GeListview::DrawTextCell(int32_t row, const GeListviewColumn& column, const GeListviewCell& cell,
                              const GeRect& rect) {
  if (cell.text.empty()) return;
  GeRect r = RectToScreen(rect);
  const GeRect clip = ListviewWidenedClip(r, m_kClippedScreenRect);
  if (m_pkStyle) {
    size_t index = 0;
    if (!cell.enabled)
      index = 3;
    else if (!cell.selectable)
      index = 4;
    else if (cell.marked)
      index = 5;
    else if (row == m_iSelectedRow)
      index = 2;
    else if (row == m_iHoverRow)
      index = 1;
    const GeTextStyle* entry = m_pkStyle->GetEntry(index);
    GeFont* font = m_pkStyle->GetFont() ? m_pkStyle->GetFont() : GeWidgetFont(this);
    if (entry && font) GeDrawStyledText(font, cell.text.c_str(), r, clip, *entry, 1.0f, nullptr, 0.0f);
    return;
  }
  GeColor colour = cell.colour;
  if (!cell.enabled) colour = GeColor{colour.r * 0.8f, colour.g * 0.8f, colour.b * 0.8f, 0.7f};
  if (column.index == 0 && column.textAlign == 0) r.x += 6.0f;
  GeFont* font = GeWidgetFont(this);
  if (!font) return;
  const float z = 0.0f;
  font->DrawText(cell.text.c_str(), r, clip, &colour, column.textAlign, 1, 0, &kListviewWhite, &z, -100, 0, 1.0f, nullptr);
}

void GeListview::DrawImageCell(int32_t, const GeListviewColumn& column, const GeListviewCell& cell,
                               const GeRect& rect) {
  GeImage* image = cell.image.Get();
  if (!image) return;
  const GeRect r = RectToScreen(rect);
  const GeRect clip = ListviewWidenedClip(r, m_kClippedScreenRect);
  const GeColor colour{1.0f, 1.0f, 1.0f, cell.alpha};
  if (cell.repeat <= 1) {
    image->Draw(r, clip, colour, column.imageAlign, GE_ALIGN_CENTRE, 0.0f, GeSize{}, nullptr);
    return;
  }
  const float w = std::trunc(image->GetSize().w);
  // Never more images than fit the cell's pixels: a huge count draws a bounded row.
  const int32_t n = std::min<int32_t>(cell.repeat, std::max(1, int32_t(r.w) + 1));
  float x = r.x;
  if (column.imageAlign == 1)
    x = r.x + (r.w - float(n) * w) * 0.5f;
  else if (column.imageAlign == 2)
    x = r.x + r.w - float(n) * w;
  for (int32_t k = 0; k < n; ++k)
    image->Draw(GeRect{x + float(k) * w, r.y, w, r.h}, clip, colour, GE_ALIGN_CENTRE, GE_ALIGN_CENTRE, 0.0f, GeSize{},
                nullptr);
}

// ---- properties

GeListviewPropertySet* GeListviewPropertySet::Instance() {
  static GeListviewPropertySet set;
  return &set;
}

GeListviewPropertySet::GeListviewPropertySet() {
  using W = GeListview;
  Add(GeMakeWidgetProperty<W>(
      "TextColor", [](W* w, const char* t) { w->SetTextColor(GeColorHelper::StringToColor(t)); },
      [](W* w) { return GeColorHelper::ColorToString(w->GetTextColor()); }));
  Add(GeMakeWidgetProperty<W>(
      "PaddingLeft", [](W* w, const char* t) { w->SetPaddingLeft(ParsePropertyInt(t)); },
      [](W* w) { return IntToText(w->GetPaddingLeft()); }));
  Add(GeMakeWidgetProperty<W>(
      "PaddingTop", [](W* w, const char* t) { w->SetPaddingTop(ParsePropertyInt(t)); },
      [](W* w) { return IntToText(w->GetPaddingTop()); }));
}
