/*
 * Reveals rich text from top to bottom by raising the alpha of its child windows as a line sweeps
 * down over them. New text starts transparent in a measuring state; the next update finds the
 * vertical band the visible children cover, and later updates move the line to its bottom. Static
 * text goes straight to full alpha.
 */
#include "ui/hypertext/GeFadeRichText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

const GeWindowClass GeFadeRichText::ms_kClass = {"GeFadeRichText", &GeRichText::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeFadeRichText)

GeFadeRichText::GeFadeRichText(const char* name) : GeRichText(name) {
  m_pkPropertySet = GeFadeRichTextPropertySet::Instance();
  m_uiFlags |= GeWindowFlag::ModuleUpdated;
}

void GeFadeRichText::SetVisibleChildrenAlpha(float alpha) {
  // Iterates over a copy, so a change to m_kChildren inside the loop cannot invalidate the
  // iteration.
  for (GeWindow* c : std::vector<GeWindow*>(m_kChildren)) {
    if (!c->IsVisible(true)) continue;
    c->SetAlpha(alpha);
    c->InvalidateCanvas();
  }
}

void GeFadeRichText::SetText(const char* text) {
  const GeWindowRef self = GetRef();
  GeRichText::SetText(text);
  if (!IsStillRegistered(this, self)) return;
  SetVisibleChildrenAlpha(0.0f);
  m_fFadeProgress = 0.0f;
  m_iFadeState = kMeasure;
}

void GeFadeRichText::SetStaticText(const char* text) {
  const GeWindowRef self = GetRef();
  GeRichText::SetText(text);
  if (!IsStillRegistered(this, self)) return;
  SetVisibleChildrenAlpha(1.0f);
  m_fFadeProgress = 1.0f;
  m_iFadeState = kDone;
}

void GeFadeRichText::Update(float seconds) {
  if (m_iFadeState == kMeasure) {
    // The band starts inverted, so without visible children top stays greater than bottom and the
    // fade ends at once. Children at y 10 and y 40, both 20 high, give a band from 10 to 60.
    m_fBandTop = 10000.0f;
    m_fBandBottom = -10000.0f;
    for (GeWindow* c : m_kChildren) {
      if (!c->IsVisible(true)) continue;
      m_fBandTop = std::min(m_fBandTop, c->GetPosition().y);
      m_fBandBottom = std::max(m_fBandBottom, c->GetPosition().y + c->GetSize().h);
    }
    if (m_fBandTop > m_fBandBottom) {
      m_iFadeState = kDone;
    } else {
      m_fRevealLine = m_fBandTop;
      m_iFadeState = kFading;
    }
    return;
  }
  if (m_iFadeState != kFading) return;
  // A speed of 0 or below would never finish: the text shows at once.
  const float step = m_iFadeSpeed > 0 && std::isfinite(seconds) ? float(m_iFadeSpeed) * std::max(seconds, 0.0f)
                                                                : m_fBandBottom - m_fRevealLine;
  // At speed 25 a band from 10 to 60 takes two seconds.
  m_fRevealLine += step;
  if (m_fRevealLine >= m_fBandBottom) {
    m_fRevealLine = m_fBandBottom;
    m_iFadeState = kDone;
  }
  const float band = m_fBandBottom - m_fBandTop;
  // With that band and the line at 35, progress is 1 - 25/50 = 0.5; a band of no height would
  // divide by zero.
  m_fFadeProgress = band == 0.0f ? 1.0f : 1.0f - (m_fBandBottom - m_fRevealLine) / band;
  for (GeWindow* c : std::vector<GeWindow*>(m_kChildren)) {
    if (!c->IsVisible(true)) continue;
    const float y = c->GetPosition().y, h = c->GetSize().h;
    if (!(y < m_fRevealLine)) continue;
    // A child the line crosses gets its revealed share: y 40, height 20 and the line at 45 give
    // 0.25.
    const float alpha = m_fRevealLine < y + h && h > 0.0f ? (m_fRevealLine - y) / h : 1.0f;
    c->SetAlpha(alpha);
    c->InvalidateCanvas();
  }
}

namespace {

class GeFadeSpeedProperty final : public GeProperty {
public:
  GeFadeSpeedProperty() : GeProperty("FadeSpeed") {}
  void Set(GeWindow* w, const char* t) override {
    auto* f = dynamic_cast<GeFadeRichText*>(w);
    int v = 0;
    // Text that does not start with a number leaves the speed unchanged.
    if (f && std::sscanf(t ? t : "", " %d", &v) == 1) f->SetFadeSpeed(v);
  }
  std::string Get(GeWindow* w) override {
    auto* f = dynamic_cast<GeFadeRichText*>(w);
    return f ? std::to_string(f->GetFadeSpeed()) : std::string();
  }
};

}  // namespace

GeFadeRichTextPropertySet* GeFadeRichTextPropertySet::Instance() {
  static GeFadeRichTextPropertySet set;
  return &set;
}

GeFadeRichTextPropertySet::GeFadeRichTextPropertySet() { Add(new GeFadeSpeedProperty()); }
