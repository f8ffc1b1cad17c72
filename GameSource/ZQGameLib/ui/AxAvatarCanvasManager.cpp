#include "GameSource/ZQGameLib/ui/AxAvatarCanvasManager.h"

void AxAvatarCanvasManager::SetManAvatar(const char* window, const AxAppearanceDesc& desc,
                                         const GeFigureInfoData& figure) {
  if (!window) return;
  Shown& shown = m_shown[window];
  shown.desc = desc;
  for (int32_t i = 0; i < kEquipSlotCount; ++i) shown.figureSlots[i] = figure.GetSlotEquipmentId(i);
  shown.figureMask = figure.GetVisibleMask();
  shown.player = false;
}

void AxAvatarCanvasManager::SetPlayerAppearance(const char* window, const AxAppearanceDesc& desc) {
  if (!window) return;
  Shown& shown = m_shown[window];
  shown = Shown();
  shown.desc = desc;
  shown.player = true;
}

const AxAvatarCanvasManager::Shown* AxAvatarCanvasManager::FindShown(const char* window) const {
  auto it = window ? m_shown.find(window) : m_shown.end();
  return it == m_shown.end() ? nullptr : &it->second;
}
