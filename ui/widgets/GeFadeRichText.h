// The fading rich text, in its least form until the upper-case rich text lands: the plain
// rich-text stand-in (GeRichTextView.h) whose new texts show at once, so a restarted fade is
// complete straight away.
#pragma once

#include "ui/framework/GeRichTextView.h"
#include "ui/framework/GeWindowFactory.h"

class GeFadeRichText : public GePlainRichText {
public:
  explicit GeFadeRichText(const char* name) : GePlainRichText(name) {}
  static const GeWindowClass ms_kClass;
  const GeWindowClass* GetWindowClass() const override { return &ms_kClass; }

  // Sets and lays out the text, then restarts the fade.
  void SetFadeText(const char* text);
  // 0 at the fade's start, 1 when all the text shows.
  float GetFadeProgress() const { return m_fFadeProgress; }

private:
  float m_fFadeProgress = 1.0f;
};

GE_DECLARE_WINDOW_FACTORY(GeFadeRichText);
