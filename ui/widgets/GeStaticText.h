// The single-line text label: one text aligned in the rectangle, two glyph colours, an effect,
// character spacing, and trimming to the width at whole characters with a trim symbol and a
// postfix.
#pragma once
#include <string>

#include "ui/framework/GeWindowFactory.h"
#include "ui/widgets/GeWidgetSupport.h"

class GeStaticText : public GeWindow {
public:
  explicit GeStaticText(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void SetText(const char* text) override;
  std::string GetText() override { return m_kFullText; }
  void OnSizeChanged(GeSizeArgs& args) override;
  bool IsSelfDrawn() override;
  void ApplyStyle(GeStyle* style) override;
  void Draw() override;
  std::string GetLookState() override { return GeEnableLookState(this); }
  void AutoSize() override;

  // Trimming on: trimSymbol null gives "...", postfix null gives "".
  void SetTrimmedText(const char* text, const char* postfix, const char* trimSymbol);
  // The display text's width in the font in use (its own spacing); 0 without a font.
  float GetTextWidth();
  void SetTextColor(const GeColor& colour);
  void SetTextEffect(int32_t effect);
  void SetEffectColor(const GeColor& colour);
  void SetStyleIndex(uint32_t index);
  void SetVertFormat(uint32_t format);
  void SetHorzFormat(uint32_t format);
  void SetSpacing(int32_t spacing);
  void SetTrimSymbol(const char* symbol);
  void SetPostfix(const char* postfix);
  // The display text from the full text, trim symbol, postfix, font and width.
  void UpdateDisplayText();

  const std::string& GetDisplayText() const { return m_kText; }
  const std::string& GetTrimSymbol() const { return m_kTrimSymbol; }
  const std::string& GetPostfix() const { return m_kPostfix; }
  int32_t GetSpacing() const { return m_iSpacing; }
  uint32_t GetStyleIndex() const { return m_uiStyleIndex; }
  uint32_t GetVertFormat() const { return m_uiVertFormat; }
  uint32_t GetHorzFormat() const { return m_uiHorzFormat; }
  int32_t GetEffect() const { return m_iEffect; }
  const GeColor& GetEffectColor() const { return m_kEffectColor; }

  // Public state: callers clear the entry and write the colours to draw in their own.
  const GeStyleEntry* StyleEntry = nullptr;  // null or the copy of the entry in use
  GeColor TopColor{1.0f, 1.0f, 1.0f, 1.0f};
  GeColor BottomColor{1.0f, 1.0f, 1.0f, 1.0f};
  uint32_t TextFlags = 0;

private:
  uint32_t m_uiVertFormat = 1;
  uint32_t m_uiHorzFormat = 1;
  int32_t m_iEffect = 0;
  GeColor m_kEffectColor{1.0f, 0.0f, 0.0f, 1.0f};
  uint32_t m_uiStyleIndex = 0;
  int32_t m_iSpacing = -100;
  std::string m_kFullText;
  std::string m_kTrimSymbol;
  std::string m_kPostfix;
  GeStyleEntry m_kStyleEntry;
};

class GeStaticTextPropertySet : public GeWindowPropertySet {
public:
  static GeStaticTextPropertySet* Instance();

protected:
  GeStaticTextPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeStaticText);
