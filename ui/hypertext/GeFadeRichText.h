// The fading rich text: after each new text a reveal line moves down over the laid-out children
// at FadeSpeed pixels a second and every child fades in as the line passes over it.
#pragma once
#include <cstdint>

#include "ui/hypertext/GeRichText.h"

class GeFadeRichText : public GeRichText {
public:
  enum FadeState : int32_t { kMeasure = 0, kFading = 1, kDone = 2 };

  explicit GeFadeRichText(const char* name);
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }
  // Lays the text out and starts the fade with every visible child hidden.
  void SetText(const char* text) override;
  void Update(float seconds) override;

  // Lays the text out and shows it at once.
  void SetStaticText(const char* text);
  float GetFadeProgress() const { return m_fFadeProgress; }
  int32_t GetFadeState() const { return m_iFadeState; }
  int32_t GetFadeSpeed() const { return m_iFadeSpeed; }
  void SetFadeSpeed(int32_t speed) { m_iFadeSpeed = speed; }
  float GetRevealLine() const { return m_fRevealLine; }

private:
  // Every child visible with its ancestors gets the alpha.
  void SetVisibleChildrenAlpha(float alpha);

  int32_t m_iFadeState = kMeasure;
  float m_fBandTop = 0.0f, m_fBandBottom = 0.0f;
  float m_fRevealLine = 0.0f;
  float m_fFadeProgress = 0.0f;
  int32_t m_iFadeSpeed = 100;
};

class GeFadeRichTextPropertySet : public GeRichTextPropertySet {
public:
  static GeFadeRichTextPropertySet* Instance();

protected:
  GeFadeRichTextPropertySet();
};

GE_DECLARE_WINDOW_FACTORY(GeFadeRichText);
