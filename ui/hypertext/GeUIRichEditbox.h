// The one-line input box with emoticons and links: its content is a row of pieces (characters,
// moods, links) edited by keys, typed characters, the mouse and the clipboard, limited in UTF-16
// units, read and written as mark-up, drawn with a selection, a blinking caret and a horizontal
// scroll. Reports 1901 (changed), 1902 (Enter), 1903 (arrow keys) and 1905 (Backspace at 0).
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/fs/GeCountedObject.h"
#include "engine/screen/GeTextStyle.h"
#include "ui/framework/GeProperty.h"
#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

class GeFlake;
class GeFont;
class GeImage;

class GeUIRichEditbox : public GeWindow {
public:
  explicit GeUIRichEditbox(const char* name);
  ~GeUIRichEditbox() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }

  // ---- content
  // Each of these returns false once the box is gone (a script destroyed it); rejected
  // insertions return true.
  bool InsertChar(const char* text);
  bool InsertMood(int32_t id);
  bool InsertLink(const char* text, int32_t type, const char* data, const char* style, bool copyable);
  bool InsertMarkup(const char* markup);
  bool InsertTaggedPiece(uint32_t kind, const char* attributes);
  bool DeleteSelection();
  void ClearSelection();
  void ToggleSelected(int32_t index);
  void SelectRange(int32_t a, int32_t b);
  void ClearContent();
  void SetText(const char* text) override;
  // SetText without the change notice.
  void SetTextQuiet(const char* text);
  std::string GetText() override;
  virtual std::string GetMarkupText();
  std::string GetSelectedText();
  std::string GetRangeText(int32_t start, int32_t count);
  // What a script may read of text taken from the box: a masked box gives its mask, one '*' a
  // byte as it is drawn.
  std::string ForScripts(std::string text) const;
  bool ReplaceContent(int32_t start, int32_t count, const char* markup);
  int32_t CountPieces(uint32_t kind);
  int32_t GetContentLength();
  // 1901 and "UIEventFire"; false when the box is gone afterwards.
  bool NotifyChanged();
  static std::string PlainToMarkup(const char* plain);
  void ParsePlainText(const char* text);

  // ---- window
  void OnKeyDown(GeKeyArgs& args) override;
  void OnKeyUp(GeKeyArgs& args) override;
  void OnChar(GeKeyArgs& args) override;
  void OnMouseDown(GeMouseArgs& args) override;
  void OnMouseMove(GeMouseArgs& args) override;
  void OnMouseUp(GeMouseArgs& args) override;
  void OnMouseEnter(GeMouseArgs& args) override;
  void OnMouseLeave(GeMouseArgs& args) override;
  void OnSetFocus() override;
  void OnKillFocus() override;
  void Update(float seconds) override;
  void Draw() override;
  bool IsSelfDrawn() override { return true; }
  void OnLoaded() override;
  void ApplyStyle(GeStyle* style) override;
  void SetEnable(bool enable) override;

  int32_t PieceIndexAt(const GePoint& point);
  float GetCaretX();
  void ScrollCaretLeft();
  void ScrollCaretRight();
  void ScrollOnClick();

  // Calls the window's OnChar / OnKeyDown as the soft keyboard does.
  static void SendChar(GeWindow* window, uint8_t byte);
  static void SendKeyDown(GeWindow* window, int32_t key);

  // ---- state
  int32_t GetPieceCount();
  // Null outside the content.
  GeFlake* GetPiece(int32_t index);
  int32_t GetCaret() const { return m_iCaret; }
  void SetCaret(int32_t caret);
  float GetScrollX() const { return m_fScrollX; }
  void SetScrollX(float x) { m_fScrollX = x < 0.0f ? 0.0f : x; }
  bool IsDragging() const { return m_bDragging; }
  int32_t GetAnchor() const { return m_iAnchor; }
  int32_t GetDragEnd() const { return m_iDragEnd; }
  bool IsCaretShown() const { return m_bCaretShown; }
  bool IsHovered() const { return m_bHovered; }
  float GetLineHeight() const { return m_fLineHeight; }
  size_t GetFreeCount() const { return m_kFree.size(); }
  size_t GetLiveMoodCount() const { return m_kLiveMoods.size(); }
  const GeTextStyle& GetTextStyle() const { return m_kTextStyle; }
  const std::string& GetPendingLead() const { return m_kPendingLead; }

  // ---- properties
  bool m_bReadOnly = false;
  bool m_bMasked = false;
  bool m_bNumberOnly = false;
  bool m_bFilter = false;
  bool m_bShowLimit = false;
  int32_t m_iMaxLength = 128;
  bool m_bAutoSelectAll = false;
  bool m_bAsciiOnly = false;
  bool m_bNoPaste = false;
  bool m_bShowBG = false;
  GeCountedPtr<GeImage> m_pkNormalImage;
  GeCountedPtr<GeImage> m_pkHoverImage;
  GeCountedPtr<GeImage> m_pkPushImage;
  GeCountedPtr<GeImage> m_pkSelectionImage;
  float m_fEdgeFactorX = 1.0f;
  float m_fEdgeFactorY = 1.0f;

private:
  // A piece: characters are owned here; moods and links are registered windows named by ref.
  struct Piece {
    GeFlake* flake = nullptr;
    GeWindowRef ref;
    int32_t units = 0;    // UTF-16 length of its text while in the content
    float width = 0.0f;   // its width when inserted (or restyled)
  };
  // A piece of kind 1 (character), 2 (mood) or 3 (link), reused from the free list when one of
  // that kind waits there, left in m_kPending; null for another kind or when no window can be made.
  GeFlake* CreatePiece(uint32_t kind);
  // Drops the pieces whose window a layer switch destroyed.
  void DropDeadPieces();
  // Static: after a script call the box may be gone (a box without a handle counts as alive).
  static bool IsAlive(const GeWindowRef& self) { return self.handle == 0 || GeWindow::Resolve(self) != nullptr; }
  void PrepareChar(GeFlake* piece);
  void ToFree(const Piece& piece);
  void Destroy(const Piece& piece);
  bool InsertPending(std::string& plain);
  bool InsertPiece(Piece piece);
  // Takes the piece at the index out of the content (not into the free list).
  void RemoveAt(size_t index);
  static std::string PieceText(GeFlake* piece);
  void DragStep();
  GeImage* BackgroundImage();

  std::vector<Piece> m_kPieces;
  int64_t m_iUnits = 0;  // the content length, kept with the pieces
  float m_fTotalWidth = 0.0f;
  int32_t m_iWindowPieces = 0;
  bool m_bMayHaveMarks = false;  // false only while no piece of the content is marked  // mood and link pieces held (content and free list)
  Piece m_kPending;  // the piece CreatePiece handed out last
  std::string m_kPendingLead;
  GeTextStyle m_kTextStyle;
  std::deque<Piece> m_kFree;
  std::vector<GeWindowRef> m_kLiveMoods;
  GeFont* m_pkBoxFont = nullptr;  // not owned
  int32_t m_iCaret = 0;
  std::string m_kTextBuffer;

  float m_fScrollX = 0.0f;
  float m_fLineHeight = 0.0f;
  bool m_bDragging = false;
  int32_t m_iAnchor = -1;
  int32_t m_iDragEnd = -1;
  float m_fDragTimer = 0.0f;
  float m_fBlinkTimer = 0.0f;
  bool m_bCaretShown = false;
  bool m_bHovered = false;
};

class GeUIRichEditboxPropertySet : public GeWindowPropertySet {
public:
  static GeUIRichEditboxPropertySet* Instance();

protected:
  GeUIRichEditboxPropertySet();
};

// CF_TEXT through the main window's clipboard; the clipboard is closed on every path.
bool SetClipboardText(const char* text);
// Empty when there is none; with firstLineOnly cut at the first line feed, then carriage return.
std::string GetClipboardText(bool firstLineOnly);

GE_DECLARE_WINDOW_FACTORY(GeUIRichEditbox);
