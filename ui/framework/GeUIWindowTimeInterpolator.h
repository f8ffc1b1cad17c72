// Tweens: invisible windows that animate their parent or their siblings along a time line (play
// once, back and forth or repeating, forward or reversed, optional sine easing) and post 2500 when
// a play-once run ends. The translate tween moves and resizes its targets between two rects, the
// alpha interpolator fades them between two alphas.
#pragma once
#include <cstdint>

#include "ui/framework/GeWindow.h"
#include "ui/framework/GeWindowFactory.h"

// Loop modes of the time line.
enum : int32_t { GE_TWEEN_ONCE = 0, GE_TWEEN_BOUNCE = 1, GE_TWEEN_REPEAT = 2 };

class GeUIWindowTimeInterpolator : public GeWindow {
public:
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  void Update(float seconds) override;
  void Render() override {}
  void RenderOverlay() override {}
  void Draw() override {}
  void AddChild(GeWindow*) override {}
  // Hands t (0 at the start, 1 at the end of the time line) to one target.
  virtual void ApplyTo(GeWindow* target, float t) = 0;

  // t from the position, handed to the parent or to every sibling; nothing without a parent.
  void Apply();
  // Keeps the position's share of the time line; applies while playing.
  void SetDuration(float seconds);
  // Bounce count 0, position on the start (the end when reversed), playing = play, then Apply.
  void Rewind(bool play);
  // t for the current position (1 for a time line without length), eased when set.
  float GetT() const;

  bool IsPlaying() const { return m_bPlaying; }
  void SetPlaying(bool on) { m_bPlaying = on; }
  bool IsReversed() const { return m_bReversed; }
  void SetReversed(bool on) { m_bReversed = on; }
  int32_t GetLoopMode() const { return m_iLoopMode; }
  void SetLoopMode(int32_t mode) { m_iLoopMode = mode; }
  int32_t GetBounceCount() const { return m_iBounceCount; }
  float GetDuration() const { return m_fDuration; }
  float GetPlayPosition() const { return m_fPosition; }
  // Also resets the bounce count; applies nothing.
  void SetPlayPosition(float position);
  float GetSpeedForward() const { return m_fSpeedForward; }
  void SetSpeedForward(float v) { m_fSpeedForward = v; }
  float GetSpeedBackward() const { return m_fSpeedBackward; }
  void SetSpeedBackward(float v) { m_fSpeedBackward = v; }
  bool GetTargetIsParent() const { return m_bTargetIsParent; }
  void SetTargetIsParent(bool on) { m_bTargetIsParent = on; }
  bool GetUseSin() const { return m_bUseSin; }
  void SetUseSin(bool on) { m_bUseSin = on; }
  int32_t GetKindBit() const { return m_iKindBit; }

protected:
  GeUIWindowTimeInterpolator(const char* name, int32_t kindBit);
  // The play-once end: position on the end, 2500 posted, playing false.
  void FinishOnce(float endPosition);

  bool m_bPlaying = false;
  bool m_bReversed = false;
  int32_t m_iLoopMode = GE_TWEEN_ONCE;
  int32_t m_iBounceCount = 0;
  float m_fDuration = 1.0f;
  float m_fPosition = 0.0f;
  float m_fSpeedForward = 1.0f;
  float m_fSpeedBackward = 1.0f;
  bool m_bTargetIsParent = false;
  bool m_bUseSin = false;
  int32_t m_iKindBit;
};

class GeUITranslateTween : public GeUIWindowTimeInterpolator {
public:
  explicit GeUITranslateTween(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // The rect between start and end at t, snapped to whole pixels, in the target's parent.
  void ApplyTo(GeWindow* target, float t) override;

  // Non-finite components count as 0.
  void SetRectInit(const GeRect& r);
  void SetRectTerminal(const GeRect& r);
  const GeRect& GetRectInit() const { return m_kRectInit; }
  const GeRect& GetRectTerminal() const { return m_kRectTerminal; }

private:
  GeRect m_kRectInit;
  GeRect m_kRectTerminal;
};

class GeUIWindowAlphaTimeInterpolator : public GeUIWindowTimeInterpolator {
public:
  explicit GeUIWindowAlphaTimeInterpolator(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // The target's alpha between start and end at t, unclamped.
  void ApplyTo(GeWindow* target, float t) override;

  float GetStartValue() const { return m_fStartValue; }
  void SetStartValue(float v) { m_fStartValue = v; }
  float GetEndValue() const { return m_fEndValue; }
  void SetEndValue(float v) { m_fEndValue = v; }

private:
  float m_fStartValue = 0.0f;
  float m_fEndValue = 1.0f;
};

GE_DECLARE_WINDOW_FACTORY(GeUITranslateTween);
GE_DECLARE_WINDOW_FACTORY(GeUIWindowAlphaTimeInterpolator);
