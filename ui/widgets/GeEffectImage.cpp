/*
 * Update is the clock: it walks a step counter up to the step count and back, and scales the
 * spreads and the fade by the counter's share. Draw turns these current values into layers,
 * widening each by a harmonic series and taking its alpha from FallOff. RecalcLayout uses the same
 * series at the full spread, so the two must change together. Stop, called from outside or at the
 * end of a single run, resets the state and tells the listener. Image and listener point at each
 * other, and each clears the other's pointer when it is destroyed.
 */
#include "ui/widgets/GeEffectImage.h"

#include <algorithm>
#include <cmath>

#include "engine/util/GeSaturate.h"
#include "engine/util/GeValueText.h"
#include "ui/framework/GeUIModuleImpl.h"

const GeWindowClass GeEffectImage::ms_kClass = {"GeEffectImage", &GeWindow::ms_kClass};

GE_DEFINE_WINDOW_FACTORY(GeEffectImage)

namespace {

// The timer must reach this before a step is taken; the step itself falls on the next Update call.
constexpr float kEffectStepSeconds = 0.05f;

class GeEffectImagePropertySet final : public GeWindowPropertySet {
public:
  static GeEffectImagePropertySet* Instance() {
    static GeEffectImagePropertySet set;
    return &set;
  }

private:
  GeEffectImagePropertySet() {
    using E = GeEffectImage;
    Add(GeMakeWidgetProperty<E>(
        "Image", [](E* w, const char* t) { w->SetImageName(t); }, [](E* w) { return w->GetImageName(); }));
    Add(GeMakeWidgetProperty<E>(
        "Layer", [](E* w, const char* t) { w->SetLayers(ParsePropertyInt(t)); },
        [](E* w) { return IntToText(w->GetLayers()); }));
    Add(GeMakeWidgetProperty<E>(
        "XAix", [](E* w, const char* t) { w->SetSpreadX(GeParseFiniteFloat(t)); },
        [](E* w) { return FloatToText(w->GetSpreadX()); }));
    Add(GeMakeWidgetProperty<E>(
        "YAix", [](E* w, const char* t) { w->SetSpreadY(GeParseFiniteFloat(t)); },
        [](E* w) { return FloatToText(w->GetSpreadY()); }));
    Add(GeMakeWidgetProperty<E>(
        "Fade", [](E* w, const char* t) { w->SetFade(GeParseFiniteFloat(t)); },
        [](E* w) { return FloatToText(w->GetFade()); }));
    Add(GeMakeWidgetProperty<E>(
        "Frame", [](E* w, const char* t) { w->SetSteps(SaturateToInt32(GeParseFiniteFloat(t))); },
        [](E* w) { return IntToText(w->GetSteps()); }));
    // Setting this also starts or halts the playing, because SetLoopPlay writes both flags.
    Add(GeMakeWidgetProperty<E>(
        "LoopPlay", [](E* w, const char* t) { w->SetLoopPlay(TextToBool(t)); },
        [](E* w) { return BoolToText(w->GetLoopPlay()); }));
    Add(GeMakeWidgetProperty<E>(
        "Factor", [](E* w, const char* t) { w->SetFactor(GeParseFiniteFloat(t)); },
        [](E* w) { return FloatToText(w->GetFactor()); }));
    Add(GeMakeWidgetProperty<E>(
        "SrcMode", [](E* w, const char* t) { w->SetSrcMode(ParsePropertyInt(t)); },
        [](E* w) { return IntToText(w->GetSrcMode()); }));
    Add(GeMakeWidgetProperty<E>(
        "DestMode", [](E* w, const char* t) { w->SetDestMode(ParsePropertyInt(t)); },
        [](E* w) { return IntToText(w->GetDestMode()); }));
  }
};

// 1 + 1/2 + ... + 1/n.
float HarmonicSum(int32_t n) {
  // With n at 0 or below the loop does not run and the sum is 0, so one layer or none widens
  // nothing.
  float sum = 0.0f;
  for (int32_t k = 1; k <= n; ++k) sum += 1.0f / float(k);
  return sum;
}

}  // namespace

GeEffectImageStopListener::~GeEffectImageStopListener() {
  // The list is moved out and the pointers are cleared directly: ClearStopListener would erase
  // from the list of a listener that is being destroyed.
  const std::vector<GeEffectImage*> images = std::move(m_kImages);
  for (GeEffectImage* image : images) {
    if (image->GetStopListener() == this) image->m_pkStopListener = nullptr;
  }
}

GeEffectImage::GeEffectImage(const char* name) : GeWindow(name) {
  m_pkPropertySet = GeEffectImagePropertySet::Instance();
  m_uiFlags |= GeWindowFlag::NotClip | GeWindowFlag::ModuleUpdated;
  // Derives the coefficient from the default factor; it starts at 0, which would make FallOff a
  // hard step from 1 to 0.
  SetFactor(m_fFactor);
}

GeEffectImage::~GeEffectImage() { ClearStopListener(); }

void GeEffectImage::SetStopListener(GeEffectImageStopListener* listener) {
  // Leaving the old listener first keeps this image in at most one list and only once there, even
  // when the same listener is set again.
  ClearStopListener();
  m_pkStopListener = listener;
  if (listener) listener->m_kImages.push_back(this);
}

void GeEffectImage::ClearStopListener() {
  if (m_pkStopListener) std::erase(m_pkStopListener->m_kImages, this);
  m_pkStopListener = nullptr;
}

void GeEffectImage::SetImageName(const char* name) {
  m_kImageName = name ? name : "";
  m_pkImage = GeImageFromName(m_kImageName);
}

// Only the upper end is bounded; counts of 1 or below are kept and Draw then draws no layers.
void GeEffectImage::SetLayers(int32_t layers) { m_iLayers = std::min(layers, kMaxLayers); }

void GeEffectImage::SetFactor(float f) {
  m_fFactor = std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f;
  // d is 1 - 2f(1 - f), which is lowest at f = 0.5 with 0.5, so the coefficient stays within 1 to
  // 2. The default 0.3 gives d = 0.58 and a coefficient of about 1.72.
  const float d = (m_fFactor - 1.0f) * 2.0f * m_fFactor + 1.0f;
  m_fCoefficient = d > 0.0f ? 1.0f / d : 0.0f;
}

float GeEffectImage::FallOff(float u) const {
  // Two parabolas: from 1 at u = 0 downwards, then down to 0 at u = 1. With a coefficient of 1.72,
  // u = 0.25 gives about 0.89 and u = 0.75 about 0.11.
  if (u < 0.5f) {
    const float square = u * u;
    return 1.0f - square * m_fCoefficient;
  }
  const float v = u - 1.0f;
  const float square = v * v;
  return square * m_fCoefficient;
}

void GeEffectImage::Stop() {
  m_bPlaying = false;
  m_fCurrentFade = 0.0f;
  m_fCurrentSpreadX = 0.0f;
  m_fCurrentSpreadY = 0.0f;
  m_fStepTimer = 0.0f;
  m_iStep = 0;
  // Told last, so the listener finds the state already reset and a Restart from inside the call is
  // not undone.
  if (m_pkStopListener) m_pkStopListener->OnEffectImageStopped();
}

void GeEffectImage::Restart() {
  m_fCurrentFade = 0.0f;
  m_fCurrentSpreadX = 0.0f;
  m_fCurrentSpreadY = 0.0f;
  m_fStepTimer = 0.0f;
  m_iStep = 0;
  m_bRising = true;
  m_bPlaying = true;
}

void GeEffectImage::Update(float seconds) {
  if (!m_bPlaying) return;
  if (!std::isfinite(seconds)) seconds = 0.0f;
  // With frames of 0.02 s the timer reads 0.02, 0.04, 0.06; the fourth call takes the step and
  // carries 0.01 + 0.02 over. One call takes one step at most, however long the frame.
  if (m_fStepTimer < kEffectStepSeconds) {
    m_fStepTimer += seconds;
    return;
  }
  m_fStepTimer = (m_fStepTimer - kEffectStepSeconds) + seconds;
  // The values come from the step before it moves on, so a run begins at share 0 and reaches the
  // full share once. With 12 steps the counter goes 0 to 12 and back to 1, 24 steps in all.
  const int32_t k = m_iStep;
  const float share = float(k) / float(m_iSteps);
  m_fCurrentSpreadX = m_fSpreadX * share;
  m_fCurrentSpreadY = m_fSpreadY * share;
  m_fCurrentFade = m_fFade * share;
  m_iStep = m_bRising ? k + 1 : k - 1;
  if (m_iStep >= m_iSteps) {
    m_iStep = m_iSteps;
    m_bRising = false;
  }
  if (m_iStep <= 0) {
    m_iStep = 0;
    m_bRising = true;
    // Ends a single run after one rise and fall; a looping one turns upwards again without telling
    // the listener.
    if (!m_bLoop) Stop();
  }
}

void GeEffectImage::OnLoaded() { m_pkImage = GeImageFromName(m_kImageName); }

void GeEffectImage::Draw() {
  GeWindow::Draw();
  if (!m_bPlaying || !m_pkImage || !m_bVisible) return;
  const GeRect s = m_kScreenRect;
  if (m_iLayers <= 1) return;
  const bool notClip = HasFlag(GeWindowFlag::NotClip);
  float ax = 0.0f;
  float ay = 0.0f;
  for (int32_t i = 1; i < m_iLayers; ++i) {
    // The divisor shrinks outwards, so the gaps grow. With 3 layers, a spread of 0.1 and a width
    // of 100, ax is 10 and then 30, and the outer layer is 130 wide, starting 15 to the left.
    const float k = float(m_iLayers - i);
    ax += m_fCurrentSpreadX * 2.0f * s.w / k;
    ay += m_fCurrentSpreadY * 2.0f * s.h / k;
    const float alpha = std::max(FallOff(float(i) / float(m_iLayers)) * m_fCurrentFade, 0.0f);
    const GeRect layer{s.x - ax * 0.5f, s.y - ay * 0.5f, s.w + ax, s.h + ay};
    // Without clipping the layer is its own clip rect, since the clipped screen rect is then the
    // plain window rect and would cut the halo off.
    m_pkImage->DrawBlended(layer, notClip ? layer : m_kClippedScreenRect, uint32_t(m_iSrcBlend),
                           uint32_t(m_iDestBlend), GeColor{1.0f, 1.0f, 1.0f, alpha}, GE_ALIGN_STRETCHED,
                           GE_ALIGN_STRETCHED);
  }
}

void GeEffectImage::RecalcLayout() {
  m_kFrameRect = GeRect{0.0f, 0.0f, m_fWidth, m_fHeight};
  const GePoint canvas = GetCanvasPosition();
  const GePoint screen = GetScreenPosition();
  m_kCanvasRect = GeRect{canvas.x, canvas.y, m_fWidth, m_fHeight};
  m_kScreenRect = GeRect{screen.x, screen.y, m_fWidth, m_fHeight};
  if (!m_pkParent || HasFlag(GeWindowFlag::NotClip)) {
    m_kClippedFrameRect = m_kFrameRect;
    m_kClippedCanvasRect = m_kCanvasRect;
    m_kClippedScreenRect = m_kScreenRect;
  } else {
    // The same sum Draw reaches at its last layer: 3 layers give 1 + 1/2 = 1.5. The full spread is
    // used, not the current one, so the clip rect need not follow the pulse.
    const float sum = HarmonicSum(m_iLayers - 1);
    const float w = 2.0f * m_fWidth * m_fSpreadX * sum;
    const float h = 2.0f * m_fHeight * m_fSpreadY * sum;
    const GeRect wide{screen.x - w * 0.5f, screen.y - h * 0.5f, m_fWidth + w, m_fHeight + h};
    m_kClippedFrameRect = GeRect::Intersect(m_kFrameRect, m_pkParent->GetClippedFrameRect());
    m_kClippedCanvasRect = GeRect::Intersect(m_kCanvasRect, m_pkParent->GetClippedCanvasRect());
    m_kClippedScreenRect = GeRect::Intersect(wide, m_pkParent->GetClippedScreenRect());
  }
  // No animation transform here: the display rects are the plain screen rects.
  m_kDisplayRect = m_kScreenRect;
  m_kClippedDisplayRect = m_kClippedScreenRect;
}
