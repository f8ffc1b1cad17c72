/*
 * Keeps the template windows and their container in link slots of one shared panel, whose
 * constructor subscribes to the window cache's clear signal and whose destructor unsubscribes, so
 * the slots are emptied when that signal fires.
 */
#include "GameSource/ZQGameLib/ui/ZQUIPanelHead.h"

#include "GameSource/ZQGameLib/units/AxWindowCache.h"

ZQUIPanelHead& ZQUIPanelHead::Get() {
  static ZQUIPanelHead panel;
  return panel;
}

ZQUIPanelHead::ZQUIPanelHead() { AxWindowCacheAutoList::Get().AddClearListener(&OnWindowsCleared); }

ZQUIPanelHead::~ZQUIPanelHead() { AxWindowCacheAutoList::Get().RemoveClearListener(&OnWindowsCleared); }

void ZQUIPanelHead::OnWindowsCleared() { Get().Clear(); }

void ZQUIPanelHead::SetTemplate(int32_t kind, int32_t style, GeWindow* window) {
  // The range test guards the array index. The cast bar has a single slot, so only style 0 reaches
  // it; an unknown kind changes nothing.
  if (kind == kHP && style >= 0 && style < kHPStyles) m_hp[style] = window;
  else if (kind == kFlag && style >= 0 && style < kFlagStyles) m_flag[style] = window;
  else if (kind == kCastbar && style == 0) m_castbar = window;
}

GeWindow* ZQUIPanelHead::GetTemplate(int32_t kind, int32_t style) const {
  if (kind == kHP && style >= 0 && style < kHPStyles) return m_hp[style];
  if (kind == kFlag && style >= 0 && style < kFlagStyles) return m_flag[style];
  if (kind == kCastbar && style == 0) return m_castbar;
  return nullptr;
}

void ZQUIPanelHead::Clear() {
  for (GeWindowLink& window : m_hp) window = GeWindowLink();
  for (GeWindowLink& window : m_flag) window = GeWindowLink();
  m_castbar = GeWindowLink();
  m_container = GeWindowLink();
}
