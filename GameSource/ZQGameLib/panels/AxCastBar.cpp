/*
 * Hands every caller the same cast bar, built on first use.
 */
#include "GameSource/ZQGameLib/panels/AxCastBar.h"

AxCastBar& AxCastBar::Instance() {
  static AxCastBar bar;
  return bar;
}
