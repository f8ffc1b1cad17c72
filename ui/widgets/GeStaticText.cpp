#include "ui/widgets/GeStaticText.h"

#include <vector>

#include "engine/screen/GeCanvas.h"
#include "engine/screen/GeFont.h"
#include "engine/util/GeCodePage.h"
#include "engine/util/GeValueText.h"

const GeWindowClass GeStaticText::ms_kClass = {"GeStaticText", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeStaticText)

GeStaticText::GeStaticText(const char* name) : GeWindow(name) { m_pkPropertySet = GeStaticTextPropertySet::Instance(); }

void GeStaticText::SetText(const char* text) {
  const char* t = text ? text : "";
  if (m_kFullText == t) return;
  m_kFullText = t;
  UpdateDisplayText();
}

void GeStaticText::SetTrimmedText(const char* text, const char* postfix, const char* trimSymbol) {
  m_kFullText = text ? text : "";
  m_kTrimSymbol = trimSymbol ? trimSymbol : "...";
  m_kPostfix = postfix ? postfix : "";
  UpdateDisplayText();
}

void GeStaticText::SetTrimSymbol(const char* symbol) {
  const char* s = symbol ? symbol : "";
  if (m_kTrimSymbol == s) return;
  m_kTrimSymbol = s;
  UpdateDisplayText();
}

void GeStaticText::SetPostfix(const char* postfix) {
  const char* s = postfix ? postfix : "";
  if (m_kPostfix == s) return;
  m_kPostfix = s;
  UpdateDisplayText();
}

void GeStaticText::UpdateDisplayText() {
  if (m_kTrimSymbol.empty()) {
    GeWindow::SetText(m_kFullText.c_str());
    return;
  }
  GeFont* font = GeWidgetFont(this);
  if (!font || m_kFullText.empty()) {
    GeWindow::SetText((m_kFullText + m_kPostfix).c_str());
    return;
  }
  const float P = font->GetTextWidth(m_kPostfix.c_str(), -100);
  const float T = font->GetTextWidth(m_kTrimSymbol.c_str(), -100);
  const float W = m_fWidth;
  const std::u16string wide = ToWide(m_kFullText, GE_CP_GBK);
  std::vector<float> widths(wide.size() + 2, 0.0f);
  uint32_t n = font->MeasureCharacters(wide.c_str(), widths.data(), uint32_t(widths.size()), -100);
  // A font that wrote nothing or more than it was given room for counts as the empty measure.
  if (n == 0 || n > wide.size() + 1) n = 1;
  const float full = widths[n - 1];
  const float A = W - P - T;
  if (A > 1.0f) {
    if (W > full + P) {
      GeWindow::SetText((m_kFullText + m_kPostfix).c_str());
      return;
    }
    uint32_t k = n - 1;
    while (k > 0 && widths[k] > A) --k;
    const std::string cut = ToNarrow(std::u16string_view(wide).substr(0, k), GE_CP_GBK);
    GeWindow::SetText((cut + m_kTrimSymbol + m_kPostfix).c_str());
    return;
  }
  GeWindow::SetText((T + P < W ? m_kTrimSymbol : m_kTrimSymbol + m_kPostfix).c_str());
}

void GeStaticText::OnSizeChanged(GeSizeArgs& args) {
  const GeWindowRef self = GetRef();
  GeWindow::OnSizeChanged(args);
  if (!IsStillRegistered(this, self)) return;
  UpdateDisplayText();
}

float GeStaticText::GetTextWidth() {
  GeFont* font = GeWidgetFont(this);
  return font ? font->GetTextWidth(m_kText.c_str(), -100) : 0.0f;
}

void GeStaticText::SetTextColor(const GeColor& colour) {
  TopColor = colour;
  BottomColor = colour;
  InvalidateCanvas();
}

void GeStaticText::SetTextEffect(int32_t effect) {
  if (effect == m_iEffect) return;
  m_iEffect = effect;
  InvalidateCanvas();
}

void GeStaticText::SetEffectColor(const GeColor& colour) {
  m_kEffectColor = colour;
  InvalidateCanvas();
}

void GeStaticText::SetVertFormat(uint32_t format) {
  if (format == m_uiVertFormat) return;
  m_uiVertFormat = format;
  InvalidateCanvas();
}

void GeStaticText::SetHorzFormat(uint32_t format) {
  if (format == m_uiHorzFormat) return;
  m_uiHorzFormat = format;
  InvalidateCanvas();
}

void GeStaticText::SetSpacing(int32_t spacing) {
  if (spacing == m_iSpacing) return;
  m_iSpacing = spacing;
  InvalidateCanvas();
}

void GeStaticText::SetStyleIndex(uint32_t index) {
  m_uiStyleIndex = index;
  if (GeStyle* style = GeStyleManager::GetInstance().FindStyle(m_kStyleName.c_str())) ApplyStyle(style);
}

void GeStaticText::ApplyStyle(GeStyle* style) {
  if (!style) return;
  if (style->GetFont()) SetFont(style->GetFont());
  const GeTextStyle* entry = style->GetEntry(m_uiStyleIndex);
  if (!entry) return;
  // A copy: the manager refills its entries on a reload.
  m_kStyleEntry = *entry;
  StyleEntry = &m_kStyleEntry;
}

void GeStaticText::Draw() {
  if (!m_bVisible) return;
  GeFont* font = GeWidgetFont(this);
  if (font && !m_kText.empty()) {
    const float alpha = GetAlpha(true);
    GeQuadTransform store;
    const GeQuadTransform* transform = GeWidgetTransform(this, store);
    if (StyleEntry) {
      GeDrawStyledText(font, m_kText.c_str(), m_kScreenRect, m_kClippedScreenRect, *StyleEntry, alpha, transform,
                       m_fZDepth);
    } else {
      font->DrawTextEx(m_kText.c_str(), m_kScreenRect, m_kClippedScreenRect, &BottomColor, &TopColor,
                       int32_t(m_uiHorzFormat), int32_t(m_uiVertFormat), m_iEffect, &m_kEffectColor, &m_fZDepth,
                       m_iSpacing, TextFlags, alpha, transform);
    }
  }
  GeWindow::Draw();
}

bool GeStaticText::IsSelfDrawn() {
  if (!m_bVisible) return false;
  GeFont* font = GeWidgetFont(this);
  GeCanvas* canvas = font ? GetCanvas() : nullptr;
  if (!canvas) return false;
  const float alpha = GetAlpha(true);
  if (StyleEntry) {
    GeDrawStyledCanvasText(canvas, font, m_kText.c_str(), m_kCanvasRect, m_kClippedCanvasRect, *StyleEntry, alpha);
  } else {
    canvas->DrawText(font, m_kText.c_str(), m_kCanvasRect, m_kClippedCanvasRect, BottomColor, TopColor,
                     int32_t(m_uiHorzFormat), int32_t(m_uiVertFormat), m_iEffect, m_kEffectColor, m_iSpacing,
                     TextFlags, alpha);
  }
  return true;
}

void GeStaticText::AutoSize() {
  GeFont* font = GeWidgetFont(this);
  if (!font) return;
  GeSize size{font->GetTextWidth(m_kText.c_str(), -100), font->GetLineHeight()};
  if (m_iEffect > 0) {
    size.w += 2.0f;
    size.h += 2.0f;
  }
  SetSize(size);
}

GeStaticTextPropertySet* GeStaticTextPropertySet::Instance() {
  static GeStaticTextPropertySet set;
  return &set;
}

GeStaticTextPropertySet::GeStaticTextPropertySet() {
  Add(GeMakeWidgetProperty<GeStaticText>(
      "Spacing", [](GeStaticText* w, const char* t) { w->SetSpacing(ParsePropertyInt(t)); },
      [](GeStaticText* w) { return IntToText(w->GetSpacing()); }));
  Add(GeMakeWidgetProperty<GeStaticText>(
      "TrimSymbol", [](GeStaticText* w, const char* t) { w->SetTrimSymbol(t); },
      [](GeStaticText* w) { return w->GetTrimSymbol(); }));
  Add(GeMakeWidgetProperty<GeStaticText>(
      "Postfix", [](GeStaticText* w, const char* t) { w->SetPostfix(t); },
      [](GeStaticText* w) { return w->GetPostfix(); }));
}
