// The real hypertext document: text runs, line controls and embedded windows become lines of
// item windows that it measures, fits to its host and finally hands to the host as children.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ui/hypertext/GuiHypDocLine.h"
#include "ui/hypertext/GuiHypertextCallbacks.h"
#include "ui/hypertext/GuiMultiTextSplit.h"
#include "ui/hypertext/IHypertextDocument.h"

class GuiHypertextDocument : public IHypertextDocument, public IGuiHypDocLineHost {
public:
  GuiHypertextDocument();
  ~GuiHypertextDocument() override;
  GuiHypertextDocument(const GuiHypertextDocument&) = delete;
  GuiHypertextDocument& operator=(const GuiHypertextDocument&) = delete;

  void BeginLayer(float x, float y) override;
  void EndLayer() override;
  void BeginDocument() override;
  int32_t EndDocument() override;
  void AppendText(const char16_t* text, int32_t length) override;
  void AppendString(const std::u16string& text) override { AppendText(text.data(), int32_t(text.size())); }
  void SetBackgroundWindow(GeWindow* window) override { m_pkBackground = window; }
  void ImportLayout(const char16_t* fileName, const char16_t* name) override;
  void AddTemplate(uint32_t handle) override;
  void AddWindowByHandle(uint32_t handle, bool adopt) override;
  void LineCommand(uint32_t kind, uint32_t value) override;
  void AddObject(GeWindow* window, int32_t kind) override;
  void AddBlank(uint32_t width, uint32_t height) override;
  void AddTab(int32_t tabWidth) override;
  void AddUserData(IHypertextUserData*) override {}
  // Points at a pair owned by this document, overwritten by the next call.
  const GeSize* MeasureText(const char16_t* text, const char16_t* style) override;
  const GeSize* GetContentSize() override;
  uint32_t GetLineRemainingWidth() override;
  int32_t GetFullLineWidth() override;
  void SetLineSpacing(float factor) override { m_fLineSpacing = factor; }
  float GetLineSpacing() override { return m_fLineSpacing; }
  void Clear() override;
  void SetHostWindow(GeWindow* window) override { m_pkHost = window; }
  GeWindow* GetHostWindow() override { return m_pkHost; }
  void SetAutoSizeFlags(uint32_t bits) override { m_uiAutoSize = bits; }
  bool HasAutoSizeFlag(uint32_t bits) override { return (m_uiAutoSize & bits) != 0; }
  void SetPageVertAlign(uint32_t bits) override { m_uiPageVertAlign = bits; }
  bool HasPageVertAlign(uint32_t bits) override { return (m_uiPageVertAlign & bits) != 0; }
  void PushStyle(const std::u16string& name) override;
  void PopStyle() override;
  void SetCharSpacing(int32_t spacing) override { m_iCharSpacing = spacing; }
  int32_t GetCharSpacing() override { return m_iCharSpacing; }
  void Blockquote(bool enter) override;
  void SetBlockquoteIndent(int32_t indent) override { m_iBlockquoteIndent = indent; }
  GeFont* GetStyleFont(const char16_t* style) override;
  GeFont* GetStyleFont() override { return GetStyleFont(nullptr); }
  float GetLineHeight() override;
  void SetHangingIndent(int32_t indent) override { m_iHangingIndent = indent; }
  int32_t GetHangingIndent() override { return m_iHangingIndent; }
  uint32_t GetLineCount() override { return m_kPage.GetRowCount(); }
  float GetLineTop(uint32_t row) override;
  uint32_t CountParagraphsFitting(uint32_t start, float height, bool forward) override;
  uint32_t GetParagraphCount() override { return uint32_t(m_kParagraphs.size()); }
  int32_t GetParagraphsHeight(uint32_t count) override;
  void SetFixedWidth(int32_t width) override;
  void SetMargin(int32_t margin) override;
  int32_t GetMargin() override { return m_iMargin; }
  void AdoptWindow(GeWindow* window) override;
  void Arrange() override;

  // ---- what the owning widget sets directly
  // Outer size; margins and inner size follow.
  void SetOuterSize(float width, float height);
  float GetOuterWidth() const { return m_fOuterWidth; }
  float GetOuterHeight() const { return m_fOuterHeight; }
  float GetInnerWidth() const { return m_fInnerWidth; }
  float GetInnerHeight() const { return m_fInnerHeight; }
  // Negative values are stored as 0 (no limit).
  void SetLineLimit(int32_t limit) { m_iLineLimit = limit > 0 ? limit : 0; }
  int32_t GetLineLimit() const { return m_iLineLimit; }
  // Whether "object", "template" and "import" may grab, clone or read windows and layouts; texts
  // received from outside switch it off.
  void SetTrusted(bool on) { m_bTrusted = on; }
  bool IsTrusted() const { return m_bTrusted; }

  GuiHec_Link* GetLinkCallback() const { return m_pkLinkCallback; }
  GuiHypDocPage& GetPage() { return m_kPage; }
  const std::vector<std::vector<GuiHypDocLine*>>& GetParagraphs() const { return m_kParagraphs; }
  const std::vector<uint32_t>& GetAdoptedWindows() const { return m_kAdopted; }
  const std::u16string& GetCurrentStyle() const { return m_kCurrentStyle; }
  int32_t GetBlockquoteLevel() const { return m_iBlockquoteLevel; }
  bool IsOpen() const { return m_bOpen != 0; }

private:
  void OpenLine(bool newParagraph);
  void CloseLine(bool endsRow);
  // Opens a new-paragraph line when none is open; true when it did.
  bool EnsureLine();
  // The width a whole line can hold: 1048576 when the width follows the content.
  float WholeWidth() const;
  void AddWindow(GeWindow* window, bool adopt);
  void RecomputeInner();
  void FitSize();
  void DestroyAdopted();
  void NotifyAdded(GeWindow* window);

  GeWindow* m_pkHost = nullptr;  // not owned
  float m_fOuterWidth = 0.0f, m_fOuterHeight = 0.0f;
  float m_fMarginX = 0.0f, m_fMarginY = 0.0f;
  float m_fInnerWidth = 0.0f, m_fInnerHeight = 0.0f;
  GeWindow* m_pkBackground = nullptr;  // not owned
  GuiHypDocPage m_kPage;
  std::u16string m_kCurrentStyle;
  std::deque<std::u16string> m_kStyleStack;
  uint8_t m_bOpen = 0;
  uint32_t m_uiLineAlign = 0;
  uint32_t m_uiObjectSide = 0;
  int32_t m_iCharSpacing = 0;
  int32_t m_iMargin = 0;
  float m_fLineSpacing = 1.0f;
  int32_t m_iFixedWidth = 0;
  int32_t m_iBlockquoteLevel = 0;
  int32_t m_iBlockquoteIndent = 50;
  int32_t m_iHangingIndent = 0;
  uint32_t m_uiPageVertAlign = 0;
  uint32_t m_uiAutoSize = 0;
  uint32_t m_uiFixedLine = 0;
  std::unique_ptr<GuiHypDocLine> m_pkLine;
  std::vector<std::vector<GuiHypDocLine*>> m_kParagraphs;
  std::vector<float> m_kParagraphHeights;
  std::vector<std::unique_ptr<IHypertextEventCallback>> m_kCallbacks;
  GuiHec_Link* m_pkLinkCallback = nullptr;
  std::unique_ptr<GuiMultiTextSplit> m_pkSplit;
  std::vector<uint32_t> m_kAdopted;
  int32_t m_iLineLimit = 0;
  // Lines the line limit dropped: no longer laid out, freed with the page.
  std::vector<std::unique_ptr<GuiHypDocLine>> m_kDroppedLines;
  GeSize m_kMeasured{};
  GeSize m_kContentSize{};
  bool m_bTrusted = true;
};
