#include "ui/widgets/GeFadeRichText.h"

#include <new>

const GeWindowClass GeFadeRichText::ms_kClass = {"GeFadeRichText", &GePlainRichText::ms_kClass};
GE_DEFINE_WINDOW_FACTORY(GeFadeRichText)

void GeFadeRichText::SetFadeText(const char* text) {
  SetRichText(text);
  LayoutRichText();
  // Nothing fades in the least form: the restarted fade ends at once.
  m_fFadeProgress = 1.0f;
}
