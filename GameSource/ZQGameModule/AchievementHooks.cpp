/*
 * Connects the achievement code to the running game by filling a table of callbacks and handing it
 * over in one call. The callbacks look up the player, panel or spell book at the moment they run,
 * so they hold no pointers to them and do nothing, or answer false or 0, while the object is
 * absent. Removal installs a default-constructed table in its place.
 */
#include "GameSource/ZQGameModule/AchievementHooks.h"

#include "GameSource/ZQGameLib/handlers/AxBattleHint.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelAchievementComplete.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelAchievementMain.h"
#include "GameSource/ZQGameLib/quests/AxAchRequire.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"

namespace {

template <class Panel>
Panel* FindPanel(int32_t id) {
  // Null covers three cases alike: no main layer, no panel under this id, or a panel of another
  // class. Callers need just one test.
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  return layer ? dynamic_cast<Panel*>(layer->GetPanel(id)) : nullptr;
}

// Carries a requirement kind's adapter in an observable; keeps the adapter alive as long.
class AxAchChannelObserver : public AxIObserver {
public:
  explicit AxAchChannelObserver(AxClientRequireAdapter* adapter) : m_adapter(adapter) {}
  void OnChanged() override { m_adapter->OnChanged(); }

private:
  // A counted reference: the adapter cannot be destroyed while this observer still exists, so
  // OnChanged may use it without a test.
  NiPointer<AxClientRequireAdapter> m_adapter;
};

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
    if (AxUIPanelAchievementMain* panel = MainPanel()) panel->OnAchievementChanged(id);
  };
  hooks.refreshProgress = [](int64_t id) {
    if (AxUIPanelAchievementMain* panel = MainPanel()) panel->OnAchievementProgress(id);
  };
  hooks.showAchievement = [](int64_t id) {
    if (AxUIPanelAchievementMain* panel = MainPanel()) panel->ShowAchievement(id);
  };
  hooks.showCompleted = [](const AxAchModelRef& achievement) {
    if (auto* panel = FindPanel<AxUIPanelAchievementComplete>(APGT_ACHIEVE_COMPLETE)) panel->ShowAchievement(achievement);
  };
  hooks.notify = [](int32_t observable) { AxObservableProxy(observable).Notify(); };
  // The channel number is used directly as the observable's number. The observer is held by a
  // counted pointer from its creation, so it is released by itself if nothing else keeps a
  // reference after Attach.
  hooks.attachChannel = [](int32_t channel, AxClientRequireAdapter* adapter) {
    NiPointer<AxIObserver> observer = new AxAchChannelObserver(adapter);
    AxObservableProxy(channel).Attach(observer);
  };
  hooks.storePanelData = [] { return GetStorePanelStoreData(); };
  hooks.horseDepotData = [] { return GetHorseDepotStoreData(); };
  // Without a player the result is false and the caller's career variable keeps its old value, so
  // it must not be read as an answer then.
  hooks.mainPlayerCareer = [](int32_t& career) {
    const ManPlayer* player = GetMainPlayer();
    if (player) career = player->GetCareer();
    return player != nullptr;
  };
  hooks.countSpellsAtLevel = [](int32_t level) {
    const AxSpellBookData* book = GetSpellBookData();
    return book ? book->CountLearnedAtLeast(level) : 0;
  };
  SetAchWorldHooks(hooks);
}

void RemoveAchievementHooks() { SetAchWorldHooks(AxAchWorldHooks()); }
