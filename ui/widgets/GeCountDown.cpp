#include "ui/widgets/GeCountDown.h"

#include <cmath>

#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeCanvas.h"
#include "engine/util/GeSaturate.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GeCountDown::ms_kClass = {"GeCountDown", &GeWindow::ms_kClass};
const GeWindowClass GeLCD::ms_kClass = {"GeLCD", &GeWindow::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeCountDown)
GE_DEFINE_WINDOW_FACTORY(GeLCD)

// ---- GeCountDown

GeCountDown::GeCountDown(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeCountDownPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::ModuleUpdated;
  m_kTextStyleEntry.horzFormat = 1;
  m_kTextStyleEntry.vertFormat = 1;
}

void GeCountDown::SetValue(float seconds) {
  if (seconds > 0.0f) {
    m_fTotal = seconds;
    m_fElapsed = 0.0f;
    m_bVisible = true;
    m_iCountState = kCounting;
  } else {
    m_bVisible = false;
    m_iCountState = kIdle;
  }
}

std::string GeCountDown::FormatRemaining(double seconds) {
  std::string out;
  double a = seconds + 0.5;
  if (a >= 86400.0) {
    // Clamped before the conversion: a huge count names the largest day count.
    out += std::to_string(SaturateToInt32(std::trunc(a / 86400.0))) + "天";
    a = std::fmod(std::trunc(a), 86400.0);
  }
  if (a >= 3600.0) {
    out += std::to_string(int32_t(a / 3600.0)) + "小时";
  } else if (a >= 60.0) {
    out += std::to_string(int32_t(a / 60.0)) + "分";
  } else if (a > 0.0) {
    out += std::to_string(int32_t(a)) + "秒";
  }
  return out;
}

void GeCountDown::Update(float seconds) {
  if (m_iCountState != kCounting) return;
  m_fElapsed += seconds;
  if (m_fElapsed < m_fTotal) {
    SetText(FormatRemaining(double(m_fTotal) - double(m_fElapsed)).c_str());
    return;
  }
  m_iCountState = kFinished;
  SetText("0秒");
  m_bVisible = true;
}

void GeCountDown::ApplyStyle(GeStyle* style) {
  const GeTextStyle* first = style ? style->GetEntry(0) : nullptr;
  if (!first) return;
  m_kTextStyleEntry = *first;
  m_bStyleApplied = true;
}

void GeCountDown::Draw() {
  if (!m_bVisible || !m_bStyleApplied || m_iCountState <= kIdle) return;
  GeFont* font = GeWidgetFont(this);
  if (!font) return;
  GeDrawStyledText(font, m_kText.c_str(), m_kScreenRect, m_kClippedScreenRect, m_kTextStyleEntry, GetAlpha(true),
                   nullptr, 0.0f);
}

// ---- GeLCD

GeLCD::GeLCD(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeLCDPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::ModuleUpdated;
}

void GeLCD::SetValue(float seconds) {
  if (seconds > 0.0f) {
    m_fTotal = seconds;
    m_fElapsed = 0.0f;
    m_bShowText = true;
    m_iLcdState = 1;
  } else {
    m_bShowText = false;
    m_iLcdState = 0;
  }
}

void GeLCD::Update(float seconds) {
  if (m_iLcdState != 1) return;
  m_fElapsed += seconds;
  if (m_fElapsed >= m_fTotal) {
    m_iLcdState = 0;
    m_bShowText = false;
    m_fElapsed = 0.0f;
    PostUIMessage(1601, 0, 0, 0, 0);
    return;
  }
  SetText(GeLuaCall("AxFormatBufferTime").CallStringOfFloat(m_fTotal - m_fElapsed).c_str());
  InvalidateCanvas();
}

void GeLCD::ApplyStyle(GeStyle* style) {
  if (style && style->GetEntryCount() > 1) m_pkTextStyle = style;
}

bool GeLCD::CanDraw() { return m_pkTextStyle && m_bVisible && m_iLcdState > 0 && m_bShowText; }

void GeLCD::Draw() {
  if (!CanDraw()) return;
  GeFont* font = m_pkTextStyle->GetFont();
  const GeTextStyle* entry = m_pkTextStyle->GetEntry(0);
  if (!font || !entry) return;
  GeDrawStyledText(font, m_kText.c_str(), m_kScreenRect, m_kClippedScreenRect, *entry, GetAlpha(true), nullptr, 0.0f);
}

bool GeLCD::IsSelfDrawn() {
  if (!CanDraw()) return true;
  GeFont* font = m_pkTextStyle->GetFont();
  const GeTextStyle* entry = m_pkTextStyle->GetEntry(0);
  GeCanvas* canvas = GetCanvas();
  if (font && entry && canvas)
    GeDrawStyledCanvasText(canvas, font, m_kText.c_str(), m_kCanvasRect, m_kClippedCanvasRect, *entry,
                           GetAlpha(true));
  return true;
}

// ---- properties

GeCountDownPropertySet* GeCountDownPropertySet::Instance() {
  static GeCountDownPropertySet set;
  return &set;
}

GeCountDownPropertySet::GeCountDownPropertySet() {
  Add(GeMakeWidgetProperty<GeCountDown>(
      "Value", [](GeCountDown* w, const char* t) { w->SetValue(GeParseFiniteFloat(t)); },
      [](GeCountDown* w) { return FloatToText(w->GetTotal()); }));
}

GeLCDPropertySet* GeLCDPropertySet::Instance() {
  static GeLCDPropertySet set;
  return &set;
}

GeLCDPropertySet::GeLCDPropertySet() {
  Add(GeMakeWidgetProperty<GeLCD>(
      "Value", [](GeLCD* w, const char* t) { w->SetValue(GeParseFiniteFloat(t)); },
      [](GeLCD* w) { return FloatToText(w->GetTotal()); }));
}
