#include "GameSource/ZQGameLib/ui/AxGamePanels.h"

#include <cstring>

#include "GameSource/ZQGameLib/ui/ZQUIManager.h"

namespace {
std::map<int32_t, bool> g_panelVisible;
AxTeamPanelViews g_teamViews;
}  // namespace

void AxSetGamePanelVisible(int32_t panel, int32_t mode) {
  if (!ZQUIManager::GetMainLayer()) return;
  bool& visible = g_panelVisible[panel];
  if (mode == GUPSS_SWITCH) visible = !visible;
  else if (mode == GUPSS_SHOW) visible = true;
  else if (mode == GUPSS_HIDE) visible = false;
}

bool AxIsGamePanelVisible(int32_t panel) {
  const auto it = g_panelVisible.find(panel);
  return ZQUIManager::GetMainLayer() && it != g_panelVisible.end() && it->second;
}

AxTeamPanelViews* GetTeamPanelViews() { return ZQUIManager::GetMainLayer() ? &g_teamViews : nullptr; }

bool IsHeadPanelForm(const char* form) {
  if (!form) return false;
  if (std::strcmp(form, "PlayerHeadForm") == 0) return true;
  return std::strncmp(form, "TeammateHead", 12) == 0 && form[12] >= '1' && form[12] <= '4' &&
         std::strcmp(form + 13, "Form") == 0;
}

void ResetGamePanels() {
  g_panelVisible.clear();
  g_teamViews = AxTeamPanelViews();
}
