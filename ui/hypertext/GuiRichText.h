// The hypertext window: its text (with an optional prefix) parsed into a document that lays the
// content out as child windows, re-formatted on every change of text, size or layout property,
// scrolled vertically by lines or paragraphs through a built-in scroll bar, clipped to the
// window and reported with message 707 on every scroll.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/framework/GeBuiltInScroll.h"
#include "ui/framework/GeWindowFactory.h"
#include "ui/framework/GeWindow.h"

class GuiHypertextDocument;
class GuiRichText;

// How a hypertext window scrolls: positions, the maximum and the bar's page count.
class IuiRichTextScroll {
public:
  virtual ~IuiRichTextScroll() = default;
  virtual void SetOwner(GuiRichText* owner) = 0;
  virtual void SavePosition() = 0;
  virtual void RestorePosition() = 0;
  virtual void OnReformat() = 0;
  virtual void ApplyPosition() = 0;
  virtual void PlaceScrollBar() = 0;
  virtual void ScrollPage(bool up) = 0;
};

// Positions count lines of an average height.
class GuiRichTextScroll_Line final : public IuiRichTextScroll {
public:
  void SetOwner(GuiRichText* owner) override { m_pkOwner = owner; }
  void SavePosition() override {}
  void RestorePosition() override {}
  void OnReformat() override;
  void ApplyPosition() override;
  void PlaceScrollBar() override;
  void ScrollPage(bool up) override;
  float GetLineHeight() const { return m_fLineHeight; }

private:
  int32_t LinesPerView() const;
  GuiRichText* m_pkOwner = nullptr;
  float m_fLineHeight = 1.0f;
};

// Positions count paragraphs: the view ends with paragraph P + F - 1.
class GuiRichTextScroll_Paragraph final : public IuiRichTextScroll {
public:
  void SetOwner(GuiRichText* owner) override { m_pkOwner = owner; }
  void SavePosition() override;
  void RestorePosition() override;
  void OnReformat() override;
  void ApplyPosition() override;
  void PlaceScrollBar() override;
  void ScrollPage(bool up) override;
  int32_t GetParagraphCount() const { return m_iParagraphCount; }
  int32_t GetFitCount() const { return m_iFitCount; }

private:
  GuiRichText* m_pkOwner = nullptr;
  int32_t m_iSaved = 0;
  int32_t m_iParagraphCount = 0;
  int32_t m_iFitCount = 0;
};

// Never scrolls.
class GuiRichTextScroll_None final : public IuiRichTextScroll {
public:
  void SetOwner(GuiRichText* owner) override { m_pkOwner = owner; }
  void SavePosition() override {}
  void RestorePosition() override {}
  void OnReformat() override {}
  void ApplyPosition() override {}
  void PlaceScrollBar() override {}
  void ScrollPage(bool) override {}

private:
  GuiRichText* m_pkOwner = nullptr;
};

class GuiRichText : public GeWindow, public IScrollbarNotify {
public:
  explicit GuiRichText(const char* name);
  ~GuiRichText() override;
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }

  void SetSize(const GeSize& size) override;
  void SetText(const char* text) override;
  void OnLoaded() override;
  void OnMouseWheel(GeMouseArgs& args) override;
  bool OnCommand(const GeUIMSG& msg) override;
  void Draw() override;
  // Posts 707 and moves the content to the new position.
  void OnScrollChanged() override;

  void Reformat();
  void FormatDocument(const GeSize& size);
  void CreateScrollStrategy();
  void ApplyScrollOffset(int32_t offset);
  void UpdateVisibleWindows();

  // ---- for panels and scripts
  uint32_t GetLineCount() const;
  bool IsPageFull() const;
  bool IsPullBottom() const;
  void ScrollLines(int32_t n);
  void ScrollPage(bool up);
  void SetTextKeepScroll(const char* text);
  float GetContentHeight() const;
  float GetContentWidth() const;
  GeRect GetElementRect(uint32_t idLow, uint32_t idHigh) const;
  int32_t GetLineHeight() const { return m_iLineHeight; }
  // Texts received from chat, mail or the server are shown untrusted: their "object",
  // "template" and "import" tags do nothing. Applies from the next re-format.
  void SetTextTrusted(bool on) { m_bTextTrusted = on; }
  bool IsTextTrusted() const { return m_bTextTrusted; }

  // ---- properties
  bool GetHorzStretch() const { return m_bHorzStretch; }
  void SetHorzStretch(bool on);
  bool GetVertStretch() const { return m_bVertStretch; }
  void SetVertStretch(bool on);
  float GetLineSpace() const { return m_fLineSpace; }
  void SetLineSpace(float factor);
  int32_t GetPageVertAlign() const { return m_iPageVertAlign; }
  void SetPageVertAlign(int32_t align) { m_iPageVertAlign = align; }
  const std::string& GetScrollMode() const { return m_kScrollMode; }
  void SetScrollMode(const char* mode) { m_kScrollMode = mode ? mode : ""; }
  const std::string& GetTextPrefix() const { return m_kTextPrefix; }
  void SetTextPrefix(const char* prefix);
  const std::string& GetClipMode() const { return m_kClipMode; }
  void SetClipMode(const char* mode) { m_kClipMode = mode ? mode : ""; }
  const std::string& GetLineName() const { return m_kLineName; }
  void SetLineName(const char* name) { m_kLineName = name ? name : ""; }
  int32_t GetLineLimit() const;
  void SetLineLimit(int32_t limit);

  // ---- state the strategies and tests read
  GuiHypertextDocument* GetDocument() const { return m_pkDocument.get(); }
  GeBuiltInScroll* GetBuiltInScroll() const { return m_pkBuiltInScroll.get(); }
  IuiRichTextScroll* GetStrategy() const { return m_pkStrategy.get(); }
  // The home-list windows still alive, in order.
  std::vector<GeWindow*> GetHomeWindows() const;
  std::vector<GeWindow*> GetVisibleWindows() const;
  // The page's vertical alignment offset.
  float GetAlignOffset() const;

private:
  struct HomeEntry {
    GeWindowRef window;
    float x = 0.0f;
    float y = 0.0f;
  };
  // Runs Reformat when the window is loaded.
  void ReformatIfLoaded();
  // The spacing factor handed to the document: finite and not negative.
  float DocumentLineSpace() const;

  bool m_bHorzStretch = false;
  bool m_bVertStretch = false;
  std::string m_kLineName;
  float m_fLineSpace = 1.1f;
  int32_t m_iPageVertAlign = 0;
  int32_t m_iLineHeight = 0;
  std::unique_ptr<GuiHypertextDocument> m_pkDocument;
  std::unique_ptr<GeBuiltInScroll> m_pkBuiltInScroll;
  std::vector<HomeEntry> m_kHomeList;
  std::vector<GeWindowRef> m_kVisibleList;
  std::string m_kScrollMode = "LineMode";
  std::string m_kClipMode;
  std::unique_ptr<IuiRichTextScroll> m_pkStrategy;
  int32_t m_iReformatDepth = 0;
  std::string m_kTextPrefix;
  bool m_bTextTrusted = true;
};

class GuiRichTextPropertySet : public GeWindowPropertySet {
public:
  static GuiRichTextPropertySet* Instance();

protected:
  GuiRichTextPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GuiRichText);
