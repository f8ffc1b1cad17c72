// The table view: rows of cells under fixed columns read from the layout ("Column"), each cell a
// text or a repeated image, striped line backgrounds and hover, selection and press images. It
// scrolls row by row with a built-in bar beside it and reports the hovered row (1103) and the
// selected row (1104).
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ui/framework/GeBuiltInScroll.h"
#include "ui/framework/GeUIResources.h"
#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

struct GeListviewColumn {
  int32_t textAlign = 0;   // 0 left, 1 centre, 2 right
  int32_t imageAlign = 0;  // the same for an image column
  int32_t kind = 0;        // 0 text, 1 image
  int32_t width = 0;       // screen pixels
  int32_t index = 0;
};

struct GeListviewCell {
  std::string text;  // the image name in an image column
  GeCountedPtr<GeImage> image;
  bool enabled = true;
  bool selectable = true;
  bool marked = false;
  std::string tooltip;
  GeColor colour{1.0f, 1.0f, 1.0f, 1.0f};
  int32_t repeat = 1;
  float alpha = 1.0f;
};

class GeListview : public GeWindow, public IScrollbarNotify {
public:
  using Row = std::vector<GeListviewCell>;
  enum RowImage { kSelectedImage = 0, kHoverImage, kPressedImage, kOddImage, kEvenImage, kRowImageCount };

  explicit GeListview(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void SetSize(const GeSize& size) override;
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseMove(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  void OnMouseWheel(GeMouseArgs& args) override;
  bool OnCommand(const GeUIMSG& msg) override;
  void OnLoaded() override;
  void ApplyStyle(GeStyle* style) override;
  void Draw() override;
  void OnScrollChanged() override;

  // One text per column; tooltips as (column, text), the last for a column winning.
  void AddRow(const std::vector<std::string>& texts, const std::vector<std::pair<int32_t, std::string>>* tooltips,
              bool enabled);
  // Dropped unless it has one cell per column; neither lays out nor moves the bar.
  void AppendRow(Row row);
  void Clear();
  // Commits the rows added: back to the top; a selection past the end goes. The row count.
  int32_t UpdateRows();
  int32_t GetSelectedRow() const { return m_iSelectedRow; }
  int32_t GetLineHeight() const { return m_iLineHeight; }
  void UpdateScroll();
  void LayoutRows();
  // One row towards the selection when it is off the visible lines.
  void StepTowardsSelection();
  void DrawTextCell(int32_t row, const GeListviewColumn& column, const GeListviewCell& cell, const GeRect& rect);
  void DrawImageCell(int32_t row, const GeListviewColumn& column, const GeListviewCell& cell, const GeRect& rect);

  int32_t GetPaddingLeft() const { return m_iPaddingLeft; }
  void SetPaddingLeft(int32_t v) { m_iPaddingLeft = v; }
  int32_t GetPaddingTop() const { return m_iPaddingTop; }
  void SetPaddingTop(int32_t v) { m_iPaddingTop = v; }
  const GeColor& GetTextColor() const { return m_kTextColor; }
  void SetTextColor(const GeColor& c) { m_kTextColor = c; }
  int32_t GetVisibleRows() const { return m_iVisibleRows; }
  int32_t GetFirstRow() const { return m_iFirstRow; }
  int32_t GetLastFirstRow() const { return m_iLastFirstRow; }
  int32_t GetHoverRow() const { return m_iHoverRow; }
  int32_t GetPressedRow() const { return m_iPressedRow; }
  int32_t GetRowCount() const { return int32_t(m_kRows.size()); }
  const Row& GetRow(int32_t i) const { return m_kRows[size_t(i)]; }
  const std::vector<GeListviewColumn>& GetColumns() const { return m_kColumns; }
  const std::vector<GeRect>& GetLineRects() const { return m_kLineRects; }
  const std::vector<std::vector<GeRect>>& GetCellRects() const { return m_kCellRects; }
  GeBuiltInScroll& GetScroll() { return m_kScroll; }
  GeStyle* GetStyle() const { return m_pkStyle; }

  // "Column": pairs of layout width and alignment word, widths times scale.
  static std::vector<GeListviewColumn> ParseColumns(const std::string& text, float scale);

private:
  void ComputeLines();
  // The row on the visible line holding the screen point; -1 for none.
  int32_t RowAt(const GePoint& point, bool rowsOnly) const;
  void DrawRowImage(GeImage* image, int32_t row);
  void SetHoverRow(int32_t row, uint32_t x, uint32_t y);
  int32_t ValidRowOrZero(int32_t row) const { return row >= 0 && row < GetRowCount() ? row : 0; }

  int32_t m_iPaddingLeft = 0;
  int32_t m_iPaddingTop = 0;
  int32_t m_iVisibleRows = 0;
  int32_t m_iRowsThatFit = 0;
  int32_t m_iFirstRow = 0;
  int32_t m_iLastFirstRow = 0;
  int32_t m_iLineHeight = 0;
  int32_t m_iPressedRow = -1;
  int32_t m_iSelectedRow = -1;
  int32_t m_iHoverRow = -1;
  GeCountedPtr<GeImage> m_akRowImages[kRowImageCount];
  std::vector<std::vector<GeRect>> m_kCellRects;
  std::vector<GeListviewColumn> m_kColumns;
  std::vector<Row> m_kRows;
  std::vector<GeRect> m_kLineRects;
  GeColor m_kTextColor{1.0f, 1.0f, 1.0f, 1.0f};
  GeStyle* m_pkStyle = nullptr;  // the style manager's
  GeBuiltInScroll m_kScroll;
  GeListSizeRecord m_kSize;
};

// The window properties, "TextColor", "PaddingLeft" and "PaddingTop".
class GeListviewPropertySet : public GeWindowPropertySet {
public:
  static GeListviewPropertySet* Instance();

protected:
  GeListviewPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeListview);
