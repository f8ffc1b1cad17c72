#include "ui/hypertext/GuiLVData.h"

void GuiLVDataLine::AddCell(const std::string& text) {
  GuiLVDataCell cell;
  cell.m_Text = text;
  m_CellArray.push_back(std::move(cell));
}

void GuiLVDataLine::AddCellProp(uint32_t column, const std::string& name, const std::string& value) {
  if (column < m_CellArray.size()) m_CellArray[column].m_PropMap[name] = value;
}

void GuiLVDataLine::RemoveCellProp(uint32_t column, const std::string& name) {
  if (column < m_CellArray.size()) m_CellArray[column].m_PropMap.erase(name);
}

void GuiLVDataLine::Clear() {
  m_CellArray.clear();
  m_Selected = m_Hover = false;
  Data = WParam = LParam = 0;
}

bool GuiLVDataLine::ChangeData(const GuiLVDataLine& other) {
  if (other.m_CellArray.size() != m_CellArray.size()) return false;
  Data = other.Data;
  WParam = other.WParam;
  LParam = other.LParam;
  if (&other != this) m_CellArray = other.m_CellArray;
  return true;
}

GuiLVDataCell GuiLVDataPage::GetCell(uint32_t row, uint32_t column) const {
  if (row >= m_LineArray.size() || column >= m_LineArray[row].Cells().size()) return GuiLVDataCell{};
  return m_LineArray[row].Cells()[column];
}

GuiUintSize GuiLVDataPage::GetSize() const {
  if (m_LineArray.empty() || m_LineArray[0].GetColumnNum() == 0) return GuiUintSize{};
  return GuiUintSize{m_LineArray[0].GetColumnNum(), uint32_t(m_LineArray.size())};
}

bool GuiLVDataPage::ChangeData(uint32_t row, uint32_t column, const std::string& name, const std::string& value) {
  if (row >= m_LineArray.size()) return false;
  m_LineArray[row].AddCellProp(column, name, value);
  return true;
}

bool GuiLVDataPage::ChangeData(const GuiLVDataPage& other) {
  if (other.m_LineArray.size() != m_LineArray.size()) return false;
  for (size_t i = 0; i < m_LineArray.size(); ++i)
    if (!m_LineArray[i].ChangeData(other.m_LineArray[i])) return false;
  return true;
}

void GuiLVDataPage::ClearSelected() {
  for (GuiLVDataLine& line : m_LineArray) line.SetSelectedMark(false);
}

void GuiLVDataPage::SetSelected(int32_t index) {
  if (index < 0 || size_t(index) >= m_LineArray.size()) return;
  ClearSelected();
  m_LineArray[size_t(index)].SetSelectedMark(true);
}

int32_t GuiLVDataPage::GetFirstSelected() const {
  for (size_t i = 0; i < m_LineArray.size(); ++i)
    if (m_LineArray[i].IsSelected()) return int32_t(i);
  return -1;
}

void GuiLVDataPage::ClearHover() {
  for (GuiLVDataLine& line : m_LineArray) line.SetHoverMark(false);
}

void GuiLVDataPage::SetHover(int32_t index) {
  ClearHover();
  if (index >= 0 && size_t(index) < m_LineArray.size()) m_LineArray[size_t(index)].SetHoverMark(true);
}
