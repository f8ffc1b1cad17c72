/*
 * Turns attribute texts into typed values, each Parse with its own answer to null or unreadable
 * text: plain numbers and flags fall to zero or false, while points, sizes and 64-bit values keep
 * what Reset left in them.
 */
#include "ui/hypertext/GuiParseProperty.h"

#include <wintext.h>

#include <cfloat>
#include <cmath>

#include "engine/util/GeCodePage.h"

std::string WideToGbk(std::u16string_view text) { return ToNarrow(text, GE_CP_GBK); }
std::u16string GbkToWide(std::string_view gbk) { return ToWide(gbk, GE_CP_GBK); }

void GuiParseIntProperty::Parse(const char16_t* value) { m_value = value ? wcstol(value, nullptr, 10) : 0; }

void GuiParseFloatProperty::Parse(const char16_t* value) {
  // A finite double beyond the float range has no defined conversion, so 1e39 becomes FLT_MAX
  // before any cast.
  const double v = value ? wcstod(value, nullptr) : 0.0;
  if (std::isfinite(v) && std::fabs(v) > FLT_MAX)
    m_value = v > 0 ? FLT_MAX : -FLT_MAX;
  else
    m_value = static_cast<float>(v);
}

void GuiParseBoolProperty::Parse(const char16_t* value) {
  const std::u16string_view v = value ? value : u"";
  m_value = v == u"True" || v == u"true" || v == u"1";
}

const std::string& GuiParseStringProperty::GetNarrow() {
  // Converted anew on each call, so an earlier returned reference shows the newest value.
  m_narrow = WideToGbk(m_value);
  return m_narrow;
}

const std::u16string& GuiParseStringProperty::CopyWide() {
  m_wide = m_value;
  return m_wide;
}

bool GuiParseStringProperty::Equals(const char16_t* text) const {
  if (!text) return false;
  return text == m_value || std::u16string_view(text) == std::u16string_view(m_value);
}

void GuiParsePointProperty::Parse(const char16_t* value) {
  // "12" sets x and leaves y at its earlier value.
  if (value) swscanf(value, u"%f,%f", &m_value.x, &m_value.y);
}

void GuiParseSizeProperty::Parse(const char16_t* value) {
  if (value) swscanf(value, u"%f,%f", &m_value.w, &m_value.h);
}

void GuiParseImageProperty::Parse(const char16_t* value) {
  m_value = GeImageFromName(WideToGbk(value ? value : u""));
}

void GuiParseU64Property::Parse(const char16_t* value) {
  // Read as signed: "-1" is stored as 0xFFFFFFFFFFFFFFFF.
  long long v = 0;
  if (value && swscanf(value, u"%lld", &v) == 1) m_value = static_cast<uint64_t>(v);
}
