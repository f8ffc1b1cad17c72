// The multi-line plain-text box: edits the window text (GBK) with the caret as a byte offset,
// wraps it at the box's width and at line feeds, scrolls by whole lines with an optional built-in
// scroll bar and limits the text by bytes ("MaxLenght") and lines ("MaxLine"). Posts 1902 on
// Ctrl+Enter, and on Enter in a box of one line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/fs/GeCountedObject.h"
#include "ui/framework/GeProperty.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeFont;
class GeImage;

class GeMultiEditbox : public GeWindow {
public:
  // A laid-out line: its bytes (with a final line feed when it ends with one) and the x after
  // each of them, relative to the line's left edge (bytes + 1 entries, the first 0).
  struct Line {
    std::string text;
    std::vector<float> positions;
  };

  explicit GeMultiEditbox(const char* name);
  ~GeMultiEditbox() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }

  // ---- window
  void SetText(const char* text) override;
  void OnLoaded() override;
  void OnSizeChanged(GeSizeArgs& args) override;
  void OnKeyDown(GeKeyArgs& args) override;
  void OnChar(GeKeyArgs& args) override;
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseMove(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void Update(float seconds) override;
  void Draw() override;
  bool OnCommand(const GeUIMSG& msg) override;

  // ---- own operations
  void Layout();
  void InsertText(const std::string& text);
  bool DeleteSelection();
  // 1 or 2 for the byte at the offset; 0 outside the text.
  int32_t ByteLengthAt(int32_t offset) const;
  void OffsetToLineColumn(int32_t offset, int32_t& line, int32_t& column) const;
  void UpdateCaretLine(int32_t line);
  void KeepCaretVisible();
  void MoveCaretTo(int32_t line, float x);
  void UpdateHighlight();
  void BuildScrollBar();
  void UpdateScrollBar();
  void UpdateScrollPosition();

  // ---- state
  const std::vector<Line>& GetLines() const { return m_kLines; }
  int32_t GetLineCount() const { return int32_t(m_kLines.size()); }
  int32_t GetCaret() const { return m_iCaret; }
  int32_t GetCaretLine() const { return m_iCaretLine; }
  int32_t GetCaretColumn() const { return m_iCaretColumn; }
  int32_t GetTopLine() const { return m_iTopLine; }
  int32_t GetVisibleLines() const { return m_iVisibleLines; }
  int32_t GetAnchor() const { return m_iAnchor; }
  int32_t GetSelectionLength() const { return m_iSelectionLength; }
  bool IsDragging() const { return m_bDragging; }
  bool IsCaretShown() const { return m_bCaretShown; }
  float GetLineSpacing() const { return m_fLineSpacing; }
  float GetFullWidth() const { return m_fFullWidth; }
  const std::vector<GeRect>& GetHighlight() const { return m_kHighlight; }
  const std::vector<uint8_t>& GetByteLengths() const { return m_kByteLengths; }
  const std::string& GetPendingLead() const { return m_kPendingLead; }
  // The built-in scroll bar, looked up by its handle; null when there is none or it is gone.
  GeWindow* GetScrollBar() const;
  // The caret at a byte offset (clamped to the text, moved to a character start).
  void SetCaret(int32_t caret);
  void SetSelection(int32_t anchor, int32_t length);

  // ---- properties
  int32_t m_iMaxLine = 0;
  int32_t m_iMaxLength = 1024;
  bool m_bReadOnly = false;
  bool m_bAutoScrollbar = false;

private:
  // The line under the point, or -1; row is its place among the drawn lines.
  int32_t LineAtPoint(const GePoint& point) const;
  bool InLineRect(int32_t line, const GePoint& point) const;
  // The x of a column in a line (clamped to its positions).
  float ColumnX(int32_t line, int32_t column) const;
  void RecountVisibleLines();
  void SetTextAndLayout(const std::string& text);
  // The start of the character holding the offset (clamped to the text).
  int32_t CharStartAt(int32_t offset) const;
  int32_t TextLength() const { return int32_t(m_kText.size()); }

  bool m_bDragging = false;
  int32_t m_iCaret = 0;
  int32_t m_iCaretLine = 0;
  int32_t m_iCaretColumn = 0;
  float m_fLineHeight = 0.0f;
  float m_fLineSpacing = 0.0f;
  int32_t m_iAnchor = 0;
  int32_t m_iSelectionLength = 0;
  GeFont* m_pkBoxFont = nullptr;  // not owned
  GeCountedPtr<GeImage> m_pkSelectionImage;
  uint32_t m_uiScrollBar = 0;  // the built-in bar's handle
  std::vector<GeRect> m_kHighlight;
  std::vector<Line> m_kLines;
  std::string m_kPendingLead;
  bool m_bBlink = true;
  bool m_bCaretShown = false;
  float m_fBlinkTimer = 0.0f;
  float m_fDragTimer = 0.0f;
  int32_t m_iVisibleLines = 0;
  int32_t m_iTopLine = 0;
  float m_fFullWidth = 0.0f;
  std::vector<uint8_t> m_kByteLengths;
  int32_t m_iLayoutDepth = 0;  // Layout re-entered through the scroll bar's width change
};

class GeMultiEditboxPropertySet : public GeWindowPropertySet {
public:
  static GeMultiEditboxPropertySet* Instance();

protected:
  GeMultiEditboxPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeMultiEditbox);
