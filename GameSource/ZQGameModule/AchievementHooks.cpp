#include "GameSource/ZQGameModule/AchievementHooks.h"

#include "GameSource/ZQGameLib/handlers/AxBattleHint.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"

namespace {

template <class Panel>
Panel* FindPanel(int32_t id) {
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  return layer ? dynamic_cast<Panel*>(layer->GetPanel(id)) : nullptr;
}

AxUIPanelAchievementMain* MainPanel() { return FindPanel<AxUIPanelAchievementMain>(APGT_ACHIEVE); }

}  // namespace

void InstallAchievementHooks() {
  AxAchWorldHooks hooks;
  hooks.playQuestFinishEffect = [] {
    if (ManPlayer* player = GetMainPlayer()) player->PlayQuestFinish();
  };
  hooks.addBattleHint = [](int32_t kind, const char* text) {
    AxBattleHint hint;
    hint.SetText(text);
    hint.kind = kind;
    AddBattleHint(hint);
  };
  hooks.isMainPanelVisible = [] {
    AxUIPanelAchievementMain* panel = MainPanel();
    return panel && panel->IsMainFormVisible();
  };
  hooks.refreshEntry = [](int64_t id) {
    if (AxUIPanelAchievementMain* panel = MainPanel()) panel->RefreshEntry(id);
  };
  hooks.refreshProgress = [](int64_t id) {
    if (AxUIPanelAchievementMain* panel = MainPanel()) panel->RefreshProgress(id);
  };
  hooks.showAchievement = [](int64_t id) {
    if (AxUIPanelAchievementMain* panel = MainPanel()) panel->ShowAchievement(id);
  };
  hooks.showCompleted = [](const AxAchModelRef& achievement) {
    if (auto* panel = FindPanel<AxUIPanelAchievementComplete>(APGT_ACHIEVE_COMPLETE)) panel->ShowCompleted(achievement);
  };
  hooks.notify = [](int32_t observable) { AxObservableProxy(observable).Notify(); };
  SetAchWorldHooks(hooks);
}

void RemoveAchievementHooks() { SetAchWorldHooks(AxAchWorldHooks()); }
