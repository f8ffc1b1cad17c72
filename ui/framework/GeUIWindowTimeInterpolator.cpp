/*
 * Runs animations as windows: a tween moves a position along a duration and writes the resulting
 * value to its parent or to its siblings. Update advances the position by the loop mode, then
 * Apply turns it into a share through GetT, picks the targets and calls the kind's ApplyTo. One
 * kind blends rectangles, the other alpha. The property sets expose the same setters as text, with
 * numbers made finite on the way in. Because writing to a target can run handlers that change the
 * window tree, Apply comes last wherever it is called.
 */
#include "ui/framework/GeUIWindowTimeInterpolator.h"

#include <algorithm>
#include <cmath>

#include "engine/util/GeValueText.h"
#include "ui/framework/GeWidgetProperty.h"

const GeWindowClass GeUIWindowTimeInterpolator::ms_kClass = {"GeUIWindowTimeInterpolator", &GeWindow::ms_kClass};
const GeWindowClass GeUITranslateTween::ms_kClass = {"GeUITranslateTween", &GeUIWindowTimeInterpolator::ms_kClass};
const GeWindowClass GeUIWindowAlphaTimeInterpolator::ms_kClass = {"GeUIWindowAlphaTimeInterpolator",
                                                                  &GeUIWindowTimeInterpolator::ms_kClass};

GE_DEFINE_WINDOW_FACTORY(GeUITranslateTween)
GE_DEFINE_WINDOW_FACTORY(GeUIWindowAlphaTimeInterpolator)

namespace {

// " %g"; NaN and infinities count as 0, so no time line or rect becomes non-finite.
float TweenFloat(const char* text) {
  const float v = ParsePropertyFloat(text);
  return std::isfinite(v) ? v : 0.0f;
}

// Components are checked one by one, so a single bad number leaves the other three alone: (NaN, 5,
// 10, 20) becomes (0, 5, 10, 20).
GeRect FiniteRect(const GeRect& r) {
  auto f = [](float v) { return std::isfinite(v) ? v : 0.0f; };
  return GeRect{f(r.x), f(r.y), f(r.w), f(r.h)};
}

using Tween = GeUIWindowTimeInterpolator;

// The nine time-line properties; the kinds' sets add their two.
class GeTimeInterpolatorPropertySet : public GeWindowPropertySet {
public:
  static GeTimeInterpolatorPropertySet* Instance() {
    static GeTimeInterpolatorPropertySet set;
    return &set;
  }

protected:
  GeTimeInterpolatorPropertySet() {
    Add(GeMakeWidgetProperty<Tween>(
        "TargetIsParent", [](Tween* w, const char* t) { w->SetTargetIsParent(TextToBool(t)); },
        [](Tween* w) { return BoolToText(w->GetTargetIsParent()); }));
    Add(GeMakeWidgetProperty<Tween>(
        "Reversed", [](Tween* w, const char* t) { w->SetReversed(TextToBool(t)); },
        [](Tween* w) { return BoolToText(w->IsReversed()); }));
    Add(GeMakeWidgetProperty<Tween>(
        "Loops", [](Tween* w, const char* t) { w->SetLoopMode(ParsePropertyInt(t)); },
        [](Tween* w) { return IntToText(w->GetLoopMode()); }));
    Add(GeMakeWidgetProperty<Tween>(
        "SpeedRateForward", [](Tween* w, const char* t) { w->SetSpeedForward(TweenFloat(t)); },
        [](Tween* w) { return FloatToText(w->GetSpeedForward()); }));
    Add(GeMakeWidgetProperty<Tween>(
        "SpeedRateBackward", [](Tween* w, const char* t) { w->SetSpeedBackward(TweenFloat(t)); },
        [](Tween* w) { return FloatToText(w->GetSpeedBackward()); }));
    Add(GeMakeWidgetProperty<Tween>(
        "UseSin", [](Tween* w, const char* t) { w->SetUseSin(TextToBool(t)); },
        [](Tween* w) { return BoolToText(w->GetUseSin()); }));
    Add(GeMakeWidgetProperty<Tween>(
        "PlayPosition", [](Tween* w, const char* t) { w->SetPlayPosition(TweenFloat(t)); },
        [](Tween* w) { return FloatToText(w->GetPlayPosition()); }));
    Add(GeMakeWidgetProperty<Tween>(
        "Playing", [](Tween* w, const char* t) { w->SetPlaying(TextToBool(t)); },
        [](Tween* w) { return BoolToText(w->IsPlaying()); }));
    Add(GeMakeWidgetProperty<Tween>(
        "Duration", [](Tween* w, const char* t) { w->SetDuration(TweenFloat(t)); },
        [](Tween* w) { return FloatToText(w->GetDuration()); }));
  }
};

// The base constructor runs first and adds the shared time-line properties, then this one adds its
// own two. The single instance serves all tweens of the kind, so it must hold no per-window state.
class GeTranslateTweenPropertySet final : public GeTimeInterpolatorPropertySet {
public:
  static GeTranslateTweenPropertySet* Instance() {
    static GeTranslateTweenPropertySet set;
    return &set;
  }

private:
  GeTranslateTweenPropertySet() {
    using T = GeUITranslateTween;
    Add(GeMakeWidgetProperty<T>(
        "RectInit", [](T* w, const char* t) { w->SetRectInit(GeRectHelper::StringToRect(t)); },
        [](T* w) { return GeRectHelper::RectToString(w->GetRectInit()); }));
    Add(GeMakeWidgetProperty<T>(
        "RectTerminal", [](T* w, const char* t) { w->SetRectTerminal(GeRectHelper::StringToRect(t)); },
        [](T* w) { return GeRectHelper::RectToString(w->GetRectTerminal()); }));
  }
};

class GeAlphaInterpolatorPropertySet final : public GeTimeInterpolatorPropertySet {
public:
  static GeAlphaInterpolatorPropertySet* Instance() {
    static GeAlphaInterpolatorPropertySet set;
    return &set;
  }

private:
  GeAlphaInterpolatorPropertySet() {
    using A = GeUIWindowAlphaTimeInterpolator;
    Add(GeMakeWidgetProperty<A>(
        "StartValue", [](A* w, const char* t) { w->SetStartValue(TweenFloat(t)); },
        [](A* w) { return FloatToText(w->GetStartValue()); }));
    Add(GeMakeWidgetProperty<A>(
        "EndValue", [](A* w, const char* t) { w->SetEndValue(TweenFloat(t)); },
        [](A* w) { return FloatToText(w->GetEndValue()); }));
  }
};

// Lets a target opt out of one kind of tween. The alpha kind uses bit 1 and the rectangle kind bit
// 2, so a mask of 3 shuts out both.
bool Masked(const GeWindow* w, int32_t bit) { return (w->GetControllerDisablerMask() & uint32_t(bit)) != 0; }

}  // namespace

// ---- the time line

GeUIWindowTimeInterpolator::GeUIWindowTimeInterpolator(const char* name, int32_t kindBit)
    : GeWindow(name), m_iKindBit(kindBit) {
  SetEnable(false);
  m_uiFlags |= GeWindowFlag::ModuleUpdated;
}

// The bounce count is cleared because its parity holds the direction of travel. The position is
// not clamped to the duration, and targets see it only at the next Apply.
void GeUIWindowTimeInterpolator::SetPlayPosition(float position) {
  m_fPosition = std::isfinite(position) ? position : 0.0f;
  m_iBounceCount = 0;
}

// Sets the exact end position, so an overshoot of the last step does not reach the targets.
void GeUIWindowTimeInterpolator::FinishOnce(float endPosition) {
  m_fPosition = endPosition;
  m_bPlaying = false;
  PostUIMessage(2500, 0, 0, 0, 0);
}

void GeUIWindowTimeInterpolator::Update(float seconds) {
  const float d = m_fDuration;
  // With playing off, the tween rests only at 0 or d (or outside them). Strictly between them it
  // keeps moving, so a play-once run stopped halfway still goes on to its end and posts 2500.
  if (!m_bPlaying && !(m_fPosition > 0.0f && m_fPosition < d)) return;
  const bool odd = m_iBounceCount > 0 && (m_iBounceCount & 1) != 0;
  const bool backward = (m_iLoopMode == GE_TWEEN_BOUNCE && odd) || m_bReversed;
  float step = (backward ? m_fSpeedBackward : m_fSpeedForward) * seconds;
  if (!std::isfinite(step)) step = 0.0f;
  // The negated test also catches a negative length, so the branches below, including the fmod by
  // d, can rely on d being positive.
  if (!(d > 0.0f)) {
    // A time line without length: the position stays 0 and a play-once run ends at once.
    m_fPosition = 0.0f;
    if (m_iLoopMode == GE_TWEEN_ONCE) FinishOnce(0.0f);
  } else if (m_iLoopMode == GE_TWEEN_ONCE) {
    // The end must be passed, not just met: a run that lands exactly on 0 or d finishes at the
    // next update with a positive step.
    if (m_bReversed) {
      m_fPosition -= step;
      if (m_fPosition < 0.0f) FinishOnce(0.0f);
    } else {
      m_fPosition += step;
      if (m_fPosition > d) FinishOnce(d);
    }
  } else if (m_iLoopMode == GE_TWEEN_BOUNCE) {
    // Moves up when both flags agree and down when they differ, so each bounce turns the direction
    // round. Overshoot is mirrored back inside: with d = 2, position 1.9 and step 0.3 give 2.2,
    // which becomes 4 - 2.2 = 1.8, and the count turns odd.
    m_fPosition += m_bReversed == odd ? step : -step;
    if (m_fPosition < 0.0f) {
      ++m_iBounceCount;
      m_fPosition = -m_fPosition;
    } else if (m_fPosition > d) {
      ++m_iBounceCount;
      m_fPosition = 2.0f * d - m_fPosition;
    }
  } else if (m_iLoopMode == GE_TWEEN_REPEAT) {
    m_fPosition = std::fmod(m_fPosition + (m_bReversed ? -step : step), d);
    // fmod keeps the sign of its first argument, so a reversed run can come out negative. With d =
    // 2, position 0.3 and step 0.5 give -0.2, which wraps to 1.8.
    if (m_fPosition < 0.0f) m_fPosition += d;
  }
  // Also runs after FinishOnce has cleared the playing flag, so the targets still receive the end
  // values.
  Apply();
}

// A length of 0 yields 1, the terminal value, even when reversed. The cosine curve keeps both ends
// and the middle but eases between them: a share of 0.25 becomes 0.5 - 0.5 * cos(45 degrees),
// about 0.146.
float GeUIWindowTimeInterpolator::GetT() const {
  float t = m_fDuration > 0.0f ? m_fPosition / m_fDuration : 1.0f;
  if (m_bUseSin) {
    const float angle = t * 3.1415927f;
    t = 0.5f - 0.5f * std::cos(angle);
  }
  return t;
}

void GeUIWindowTimeInterpolator::Apply() {
  GeWindow* parent = m_pkParent;
  if (!parent) return;
  const float t = GetT();
  // Taken before any target is touched, since it is needed to tell whether this object still
  // exists afterwards.
  const GeWindowRef self = GetRef();
  if (m_bTargetIsParent) {
    if (!Masked(parent, m_iKindBit)) ApplyTo(parent, t);
    return;
  }
  // A target's handlers may change the tree: the list is read again at each index, and the walk
  // ends when the tween itself went or moved.
  for (size_t i = 0; i < parent->Children().size(); ++i) {
    GeWindow* c = parent->Children()[i];
    // Only the tween itself is skipped by identity; another tween under the same parent is a
    // target too unless its mask says otherwise.
    if (!c || c == this || Masked(c, m_iKindBit)) continue;
    ApplyTo(c, t);
    // The registration test must come first: m_pkParent may be read only once this object is known
    // to be alive. An unchanged parent then makes the next read of its children valid.
    if (!IsStillRegistered(this, self) || m_pkParent != parent) return;
  }
}

// Going from 1 s of 4 s to a length of 2 s puts the position at 1 * 2 / 4 = 0.5 s, so the targets
// do not jump. Leaving a length of 0 resets the position, so set the duration before the play
// position.
void GeUIWindowTimeInterpolator::SetDuration(float seconds) {
  if (!std::isfinite(seconds)) seconds = 0.0f;
  if (seconds == m_fDuration) return;
  // The position keeps its share; a time line without length keeps it at 0.
  m_fPosition = m_fDuration > 0.0f && seconds > 0.0f ? m_fPosition * seconds / m_fDuration : 0.0f;
  m_fDuration = seconds;
  if (m_bPlaying) Apply();
}

// Puts the time line at its starting end, which is the full duration for a reversed run. The
// targets take the starting value at once, even when play is false.
void GeUIWindowTimeInterpolator::Rewind(bool play) {
  m_iBounceCount = 0;
  m_fPosition = m_bReversed && m_fDuration > 0.0f ? m_fDuration : 0.0f;
  m_bPlaying = play;
  Apply();
}

// ---- the two kinds

GeUITranslateTween::GeUITranslateTween(const char* name) : GeUIWindowTimeInterpolator(name, 2) {
  m_pkPropertySet = GeTranslateTweenPropertySet::Instance();
}

void GeUITranslateTween::SetRectInit(const GeRect& r) { m_kRectInit = FiniteRect(r); }

void GeUITranslateTween::SetRectTerminal(const GeRect& r) { m_kRectTerminal = FiniteRect(r); }

void GeUITranslateTween::ApplyTo(GeWindow* target, float t) {
  if (!target) return;
  const GeRect& a = m_kRectInit;
  const GeRect& b = m_kRectTerminal;
  // Blends from the two stored rectangles, not from the target's current one, so pixel snapping
  // does not build up over frames. From x 0, w 100 to x 40, w 200, t = 0.25 gives x 10, w 125.
  const GeRect r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.w + (b.w - a.w) * t, a.h + (b.h - a.h) * t};
  target->SetRect(GeRect::SnapToPixels(r));
}

GeUIWindowAlphaTimeInterpolator::GeUIWindowAlphaTimeInterpolator(const char* name)
    : GeUIWindowTimeInterpolator(name, 1) {
  m_pkPropertySet = GeAlphaInterpolatorPropertySet::Instance();
}

void GeUIWindowAlphaTimeInterpolator::ApplyTo(GeWindow* target, float t) {
  if (!target) return;
  // SetAlpha invalidates the target's canvas when it has one.
  target->SetAlpha(m_fStartValue + (m_fEndValue - m_fStartValue) * t);
}
