// What the tooltip asks of its rich-text child, and a plain stand-in registered as "GeRichText"
// that lays plain text out with the window's font until the rich-text widget replaces it.
#pragma once
#include <cstdint>
#include <string>

#include "ui/framework/GeWindow.h"

class GeRichTextView {
public:
  virtual ~GeRichTextView() = default;
  virtual void ClearRichText() = 0;
  virtual void SetRichTextMargin(int32_t margin) = 0;
  virtual void SetRichText(const char* text) = 0;
  // Lays the text out; the size then is the laid-out size.
  virtual GeSize LayoutRichText() = 0;
};

class GePlainRichText : public GeWindow, public GeRichTextView {
public:
  explicit GePlainRichText(const char* name) : GeWindow(name) {}
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void ClearRichText() override;
  void SetRichTextMargin(int32_t margin) override { m_iMargin = margin; }
  void SetRichText(const char* text) override { m_kRichText = text ? text : ""; }
  // Lines split at '\n'; width = widest line + 2 margins, height = lines x line height + 2 margins.
  GeSize LayoutRichText() override;
  const std::string& GetRichText() const { return m_kRichText; }
  int32_t GetRichTextMargin() const { return m_iMargin; }

private:
  int32_t m_iMargin = 0;
  std::string m_kRichText;
};
