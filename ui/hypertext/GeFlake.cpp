/*
 * Implements the single-character piece: SetText stores the character and measures it with the
 * font and masking of that moment, and DrawAt and ToMarkup work from what was stored. Font and
 * masking have to be set before SetText, because their setters do not measure again.
 */
#include "ui/hypertext/GeFlake.h"

#include "base/GeGbkRule.h"
#include "engine/screen/GeFont.h"
#include "ui/framework/GeWindow.h"
#include "ui/widgets/GeWidgetSupport.h"

GeUISingleChar::GeUISingleChar() : GeFlake(kChar) {
  m_kStyle.horzFormat = 1;
  m_kStyle.vertFormat = 1;
  m_kStyle.effect = 0;
  m_kStyle.topColor = m_kStyle.bottomColor = m_kStyle.effectColor = GeColor{1.0f, 1.0f, 1.0f, 1.0f};
  m_kStyle.flags = 0;
}

void GeUISingleChar::SetText(const char* text) {
  m_kText = text ? text : "";
  // One star per byte, so a two-byte character is masked as two stars.
  m_kShown = m_bMasked ? std::string(m_kText.size(), '*') : std::string();
  m_fWidth = 0.0f;
  if (m_pkFont && !m_kText.empty()) m_fWidth = m_pkFont->GetTextWidth((m_bMasked ? m_kShown : m_kText).c_str(), -100);
}

void GeUISingleChar::DrawAt(const GePoint& position, const GeRect& clip, float alpha) {
  if (!m_pkFont) return;
  const GeRect rect{position.x, position.y, m_fWidth, m_fHeight};
  GeDrawStyledText(m_pkFont, (m_bMasked ? m_kShown : m_kText).c_str(), rect, clip, GeStyleEntry(m_kStyle), alpha,
                   nullptr, 0.0f);
}

std::string GeUISingleChar::ToMarkup() {
  if (!m_kText.empty() && (m_kText[0] == '<' || m_kText[0] == '>' || m_kText[0] == '|')) return "<" + m_kText;
  return m_kText;
}
