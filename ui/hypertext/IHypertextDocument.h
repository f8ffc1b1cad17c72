// The document a hypertext parse fills, and the collecting document that servers without a
// real page use.
#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "base/GeTypes.h"

// Forward declarations are enough, as the interface handles both types by pointer.
class GeWindow;
class GeFont;

// What AddUserData receives.
class IHypertextUserData {
public:
  // The virtual destructor also makes the type polymorphic, which the dynamic_cast in
  // GuiTextSeparatorImpl::AddUserData requires.
  virtual ~IHypertextUserData() = default;
};

// The calls a parser can make on its target while parsing. Everything is pure virtual, so a new
// operation also needs an override in GuiDummyHypertextDocument; without one, that class and
// GuiTextSeparatorImpl could no longer be created.
class IHypertextDocument {
public:
  virtual ~IHypertextDocument() = default;
  virtual void BeginLayer(float x, float y) = 0;
  virtual void EndLayer() = 0;
  virtual void BeginDocument() = 0;
  virtual int32_t EndDocument() = 0;
  virtual void AppendText(const char16_t* text, int32_t length) = 0;
  virtual void AppendString(const std::u16string& text) = 0;
  virtual void SetBackgroundWindow(GeWindow* window) = 0;
  virtual void ImportLayout(const char16_t* fileName, const char16_t* name) = 0;
  virtual void AddTemplate(uint32_t handle) = 0;
  virtual void AddWindowByHandle(uint32_t handle, bool adopt) = 0;
  virtual void LineCommand(uint32_t kind, uint32_t value) = 0;
  virtual void AddObject(GeWindow* window, int32_t kind) = 0;
  virtual void AddBlank(uint32_t width, uint32_t height) = 0;
  virtual void AddTab(int32_t tabWidth) = 0;
  // The data is lent for the duration of the call. GuiTextSeparatorParse passes the address of a
  // local, so an implementation must copy what it keeps and must not delete the pointer.
  virtual void AddUserData(IHypertextUserData* data) = 0;
  // The size is returned by pointer, so it has to live in storage that outlasts the call, not in a
  // local of the implementation.
  virtual const GeSize* MeasureText(const char16_t* text, const char16_t* style) = 0;
  virtual const GeSize* GetContentSize() = 0;
  virtual uint32_t GetLineRemainingWidth() = 0;
  virtual int32_t GetFullLineWidth() = 0;
  virtual void SetLineSpacing(float factor) = 0;
  virtual float GetLineSpacing() = 0;
  virtual void Clear() = 0;
  virtual void SetHostWindow(GeWindow* window) = 0;
  virtual GeWindow* GetHostWindow() = 0;
  virtual void SetAutoSizeFlags(uint32_t bits) = 0;
  virtual bool HasAutoSizeFlag(uint32_t bits) = 0;
  virtual void SetPageVertAlign(uint32_t bits) = 0;
  virtual bool HasPageVertAlign(uint32_t bits) = 0;
  // Styles nest: each PushStyle is meant to be matched by a PopStyle that brings back the style
  // before it.
  virtual void PushStyle(const std::u16string& name) = 0;
  virtual void PopStyle() = 0;
  virtual void SetCharSpacing(int32_t spacing) = 0;
  virtual int32_t GetCharSpacing() = 0;
  virtual void Blockquote(bool enter) = 0;
  virtual void SetBlockquoteIndent(int32_t indent) = 0;
  virtual GeFont* GetStyleFont(const char16_t* style) = 0;
  virtual float GetLineHeight() = 0;
  virtual void SetHangingIndent(int32_t indent) = 0;
  virtual int32_t GetHangingIndent() = 0;
  virtual uint32_t GetLineCount() = 0;
  virtual float GetLineTop(uint32_t row) = 0;
  virtual uint32_t CountParagraphsFitting(uint32_t start, float height, bool forward) = 0;
  virtual uint32_t GetParagraphCount() = 0;
  virtual int32_t GetParagraphsHeight(uint32_t count) = 0;
  virtual void SetFixedWidth(int32_t width) = 0;
  virtual void SetMargin(int32_t margin) = 0;
  virtual int32_t GetMargin() = 0;
  virtual void AdoptWindow(GeWindow* window) = 0;
  virtual void Arrange() = 0;
};

// Keeps only the style state; every other operation does nothing and answers zero.
class GuiDummyHypertextDocument : public IHypertextDocument {
public:
  void BeginLayer(float, float) override {}
  void EndLayer() override {}
  // Drops the saved outer styles but leaves m_currentStyle as it is; Clear resets both.
  void BeginDocument() override { m_styleStack.clear(); }
  int32_t EndDocument() override { return 0; }
  void AppendText(const char16_t*, int32_t) override {}
  void AppendString(const std::u16string&) override {}
  void SetBackgroundWindow(GeWindow*) override {}
  void ImportLayout(const char16_t*, const char16_t*) override {}
  void AddTemplate(uint32_t) override {}
  void AddWindowByHandle(uint32_t, bool) override {}
  void LineCommand(uint32_t, uint32_t) override {}
  void AddObject(GeWindow*, int32_t) override {}
  void AddBlank(uint32_t, uint32_t) override {}
  void AddTab(int32_t) override {}
  void AddUserData(IHypertextUserData*) override {}
  // Points to a shared constant and not to null, so a caller can read the size without a check.
  const GeSize* MeasureText(const char16_t*, const char16_t*) override { return &kNoSize; }
  const GeSize* GetContentSize() override { return &kNoSize; }
  uint32_t GetLineRemainingWidth() override { return 0; }
  int32_t GetFullLineWidth() override { return 0; }
  void SetLineSpacing(float) override {}
  // Zero whatever was passed to SetLineSpacing, because the setters for layout values store
  // nothing here.
  float GetLineSpacing() override { return 0.0f; }
  void Clear() override {
    m_styleStack.clear();
    m_currentStyle.clear();
  }
  void SetHostWindow(GeWindow*) override {}
  GeWindow* GetHostWindow() override { return nullptr; }
  void SetAutoSizeFlags(uint32_t) override {}
  // False even for bits just given to SetAutoSizeFlags, as they are not kept.
  bool HasAutoSizeFlag(uint32_t) override { return false; }
  void SetPageVertAlign(uint32_t) override {}
  bool HasPageVertAlign(uint32_t) override { return false; }
  // Saves the style in force and then replaces it. Starting from "a", pushing "b" and "c" leaves
  // "c" current with "a" and "b" on the stack; two pops bring back "b" and then "a". The name is
  // used as given, not merged with the outer style.
  void PushStyle(const std::u16string& name) override {
    m_styleStack.push_back(m_currentStyle);
    m_currentStyle = name;
  }
  void PopStyle() override {
    // One pop too many falls back to the empty style. The check is needed because back() and
    // pop_back() are undefined on an empty deque.
    if (m_styleStack.empty()) {
      m_currentStyle.clear();
      return;
    }
    // Moved out before pop_back, which destroys the element.
    m_currentStyle = std::move(m_styleStack.back());
    m_styleStack.pop_back();
  }
  void SetCharSpacing(int32_t) override {}
  int32_t GetCharSpacing() override { return 0; }
  void Blockquote(bool) override {}
  void SetBlockquoteIndent(int32_t) override {}
  // There is no font here, so code that measures through the document has to expect null.
  GeFont* GetStyleFont(const char16_t*) override { return nullptr; }
  float GetLineHeight() override { return 0.0f; }
  void SetHangingIndent(int32_t) override {}
  int32_t GetHangingIndent() override { return 0; }
  uint32_t GetLineCount() override { return 0; }
  float GetLineTop(uint32_t) override { return 0.0f; }
  uint32_t CountParagraphsFitting(uint32_t, float, bool) override { return 0; }
  uint32_t GetParagraphCount() override { return 0; }
  int32_t GetParagraphsHeight(uint32_t) override { return 0; }
  void SetFixedWidth(int32_t) override {}
  void SetMargin(int32_t) override {}
  int32_t GetMargin() override { return 0; }
  // Takes nothing over: the window is neither kept nor deleted.
  void AdoptWindow(GeWindow*) override {}
  void Arrange() override {}

  // Refers to the member itself, so the value seen changes with later PushStyle, PopStyle and
  // Clear calls. Copy it to keep a style.
  const std::u16string& GetCurrentStyle() const { return m_currentStyle; }

protected:
  // A static constexpr member is implicitly inline since C++17, so its address can be returned
  // above without a separate definition.
  static constexpr GeSize kNoSize{};
  // The innermost open style, empty when none is set. Derived documents read it directly:
  // GuiTextSeparatorImpl::AppendText labels each run with it.
  std::u16string m_currentStyle;
  // The styles to return to, the nearest one at the back. The current style is not in here, so the
  // first push on a fresh document stores an empty string.
  std::deque<std::u16string> m_styleStack;
};
