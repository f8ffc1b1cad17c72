// The data a template list view shows: a page of rows, each row cells (a text and named
// properties for the cell's window) with three values the list's messages carry, and a selected
// and a hover mark per row.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

struct GuiLVDataCell {
  std::string m_Text;
  // Applied to the cell window in ascending name order.
  std::map<std::string, std::string> m_PropMap;
};

struct GuiUintSize {
  uint32_t columns = 0;
  uint32_t rows = 0;
};

class GuiLVDataLine {
public:
  uint32_t Data = 0;
  uint32_t WParam = 0;
  uint32_t LParam = 0;

  void AddCell(const std::string& text);
  void ReserveCells(size_t count) { m_CellArray.reserve(count); }
  // Nothing for a column past the last cell.
  void AddCellProp(uint32_t column, const std::string& name, const std::string& value);
  void RemoveCellProp(uint32_t column, const std::string& name);
  uint32_t GetColumnNum() const { return uint32_t(m_CellArray.size()); }
  void Clear();
  // Values and cells from a row of the same cell count; the marks stay. False otherwise.
  bool ChangeData(const GuiLVDataLine& other);

  const std::vector<GuiLVDataCell>& Cells() const { return m_CellArray; }
  bool IsSelected() const { return m_Selected; }
  void SetSelectedMark(bool on) { m_Selected = on; }
  bool IsHovered() const { return m_Hover; }
  void SetHoverMark(bool on) { m_Hover = on; }

private:
  std::vector<GuiLVDataCell> m_CellArray;
  bool m_Selected = false;
  bool m_Hover = false;
};

class GuiLVDataPage {
public:
  using GuiLVDataLines = std::vector<GuiLVDataLine>;

  void AddLine(const GuiLVDataLine& row) { m_LineArray.push_back(row); }
  void AddLine(GuiLVDataLine&& row) { m_LineArray.push_back(std::move(row)); }
  // Throws std::out_of_range outside the rows.
  GuiLVDataLine GetRow(uint32_t index) const { return m_LineArray.at(index); }
  // An empty cell outside the page.
  GuiLVDataCell GetCell(uint32_t row, uint32_t column) const;
  uint32_t GetCount() const { return uint32_t(m_LineArray.size()); }
  // (cells of the first row, rows); (0, 0) when the first row has no cells.
  GuiUintSize GetSize() const;
  bool ChangeData(uint32_t row, uint32_t column, const std::string& name, const std::string& value);
  // Row by row while the cell counts agree; false at the first that does not (earlier rows stay).
  bool ChangeData(const GuiLVDataPage& other);
  void ClearSelected();
  void SetSelected(int32_t index);
  int32_t GetFirstSelected() const;
  void ClearHover();
  // At most the row at the index hovered: outside the page none is.
  void SetHover(int32_t index);

  GuiLVDataLines m_LineArray;
};
