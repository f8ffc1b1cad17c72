/*
 * Carries script calls to the main layer's panels, the game systems and the avatar canvas manager.
 * Nothing is cached here: a call fetches its layer, panel or manager again through ZQUIManager or
 * a global getter and tests it before use. Main-layer panels mostly go through MainPanel and
 * MainPanelAs, which turn a missing layer, a missing panel and a panel of another class into one
 * null. The actor canvas functions name their canvas by text and leave finding it to the manager,
 * so they hold no canvas pointer between calls.
 */
#include "GameSource/AxGameScript/export/AxPanelFunctions.h"

#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelQuest.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelSkill.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/AxTeamPlatform.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"
#include "GameSource/ZQGameLib/ui/AxAvatarCanvasManager.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/modules/GeLuaCall.h"

namespace {

// Do not keep the pointer beyond the call: it belongs to the layer, and the layer itself is looked
// up anew each time.
GeUIPanel* MainPanel(int32_t id) {
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  return layer ? layer->GetPanel(id) : nullptr;
}

// The cast of a null panel is null again, so callers need a single test for no layer, no panel and
// a panel of another class.
template <class T>
T* MainPanelAs(int32_t id) {
  return dynamic_cast<T*>(MainPanel(id));
}

// Both branches hand on the same page and tab; open only decides whether the panel is opened there
// or just switched.
void PlayerPage(bool open, int32_t page, int32_t tab) {
  if (auto* panel = MainPanelAs<ZQUIPanelPlayer>(AGPT_PLAYER)) {
    if (open) panel->OpenAtPage(page, tab);
    else panel->SwitchPage(page, tab);
  }
}

// The window's form is the main form of the main-layer panel.
bool IsWindowOfPanel(int32_t window, int32_t id) {
  // Scripts hand over a signed number; the cast restores the unsigned handle bit for bit, so
  // handles above 0x7FFFFFFF still work.
  GeWindow* w = GetUIWindowByHandle(uint32_t(window));
  // A missing window also leaves panel null, so the one test below covers both and w can be used
  // after it.
  GeUIPanel* panel = w ? MainPanel(id) : nullptr;
  if (!panel) return false;
  const uint32_t main = panel->GetMainForm();
  // Without the zero test, a window with form handle 0 would match a panel whose main form is 0.
  return main != 0 && w->GetFormHandle() == main;
}

}  // namespace

// A null name stops here; the overload below passes its handle on without looking the window up.
void LuaAxSetButtonFlashState(const char* formName, bool on) {
  if (formName) ZQUIManager::FlashForm(formName, on);
}

void LuaAxSetButtonFlashState(uint32_t window, bool on) { ZQUIManager::FlashWindow(window, on); }

// Of the five page functions only this one opens the sheet; the four below pass false and merely
// switch the page.
void AxShowPlayerAttrPanel() { PlayerPage(true, ZQUIPanelPlayer::kPageEquip, ZQUIPanelPlayer::kTabOverview); }
void AxSwitchPlayerAttrPanel() { PlayerPage(false, ZQUIPanelPlayer::kPageEquip, ZQUIPanelPlayer::kTabOverview); }
void AxSwitchMountPage() { PlayerPage(false, ZQUIPanelPlayer::kPageMount, ZQUIPanelPlayer::kTabMount); }
void AxSwitchTitlePage() { PlayerPage(false, ZQUIPanelPlayer::kPageTitle, ZQUIPanelPlayer::kTabTitle); }
void AxSwitchPrestigePage() { PlayerPage(false, ZQUIPanelPlayer::kPagePrestige, ZQUIPanelPlayer::kTabPrestige); }

// A window in some other form of the same panel gives false, since only the main form is compared.
bool IsPlayerPanel(int32_t window) { return IsWindowOfPanel(window, AGPT_PLAYER); }
bool IsGoodsPanel(int32_t window) { return IsWindowOfPanel(window, AGPT_GOODS); }

// Works through the panel and needs it to exist, whereas AxSetGoodState below changes the
// container data and needs no panel.
void AxSetGoodsState(const std::vector<uint32_t>& items, bool on) {
  auto* bag = MainPanelAs<ZQUIPanelGoods>(AGPT_GOODS);
  ZQItemManager* manager = GetItemManager();
  if (!bag || !manager) return;
  std::vector<uint64_t> ids;
  // The panel works with item ids, not handles. Handles that give id 0 are dropped and the rest
  // keep their order: ids 7, 0, 9 become 7, 9.
  for (uint32_t handle : items)
    if (const uint64_t id = manager->GetIdByHandle(handle)) ids.push_back(id);
  // Also called when no id is left, so the panel gets an empty list rather than no call.
  bag->SetGoodsState(ids, on);
}

void AxSetGoodState(uint32_t item, bool on) {
  // The entry is looked up in the container of the main player, so an item held elsewhere finds no
  // entry and is left alone.
  GeInfoDataBase* bag = FindContainerData(GetMainPlayerId());
  ZQItemManager* manager = GetItemManager();
  const ZQItem* found = bag && manager ? manager->Find(item) : nullptr;
  if (!found) return;
  GeInfoDataBase::IndexEntry* entry = bag->FindEntryByItemId(found->GetId());
  if (!entry) return;
  // The mark is written before the observers are told, so that one reading the entry during the
  // notice finds the new value.
  entry->mark = on ? 1 : 0;
  bag->NotifyObservers(found->GetId());
}

void AxTroggleShortcut(int32_t slot, bool on) {
  // Slots 0 and 29 pass, -1 and 30 do not; the check comes first, so a bad slot never reaches the
  // panel.
  if (slot < 0 || slot >= 30) return;
  auto* skills = MainPanelAs<ZQUIPanelSkill>(AGPT_SKILL);
  if (!skills) return;
  if (on) skills->UnmarkShortcutSlot(slot);
  else skills->MarkShortcutSlot(slot);
}

void AxSwitchQuestTracePanel(bool on) {
  if (auto* quest = MainPanelAs<ZQUIPanelQuest>(AGPT_QUEST)) quest->SwitchTracePanel(on);
}

void AxSwitchQuestTraceVisible(bool on) {
  if (auto* quest = MainPanelAs<ZQUIPanelQuest>(AGPT_QUEST)) quest->SwitchTraceVisible(on);
}

void AxSwitchInstancePanel(bool show) {
  // ShowForm is called on the base class, so this panel needs no cast to a type of its own.
  if (GeUIPanel* panel = MainPanel(APGT_INSTANCE_INFO)) panel->ShowForm(show ? GUPSS_SHOW : GUPSS_HIDE);
}

void AxShowMapPage(int32_t mapId, bool bossLoop) {
  // Only tests that the panel exists. The form is then shown first and the position opened
  // afterwards, through a pointer fetched separately and tested again.
  if (!MainPanel(AGPT_WORLDMAP)) return;
  AxSetGamePanelVisible(AGPT_WORLDMAP, GUPSS_SHOW);
  if (ZQUIPanelWorldMap* map = ZQUIManager::GetWorldMapPanel()) map->OpenAtPosition(mapId, bossLoop);
}

bool ShowTransCountPanel() {
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  AxTransCountPanel* panel = layer ? layer->GetTransferPanel() : nullptr;
  // False has two sources: no panel to show, or a panel whose Show() answered false.
  return panel && panel->Show();
}

int32_t AxCloseAllNonstaticPanel() { return ZQUIManager::GetMainLayer() ? CloseAllNonstaticForms() : 0; }

// Either one is enough; the bar is not asked about once the screen is known to be shown.
bool AxIsShowLoading() { return ZQUIManager::IsLoadingScreenShown() || ZQUIManager::IsLoadingBarShown(); }

void AxShowTeamPanel() {
  // The key is tested before the system is fetched, so a refused key touches nothing. The
  // relation, sociality and mail functions follow the same pattern.
  if (CheckUseableInGTS("TEAM")) GetTeamSystem()->ShowTeamPanel();
}

void AxShowRelationPanel() {
  if (CheckUseableInGTS("FRIENDS")) GetRelationSystem()->ShowRelationPanel();
}

void AxShowSocialityPanel() {
  if (CheckUseableInGTS("FAMILY")) GetFamilySystem()->ShowSocialityPanel();
}

void AxShowMallPanel() {
  // The mall has no system object here: a Lua function is called by name, so renaming it in the
  // scripts must be matched here.
  if (CheckUseableInGTS("MALL")) GeLuaCall("AxMallMainFormSwitch").Call();
}

void AxShowMailPanel() {
  if (CheckUseableInGTS("MAIL")) GetMailSystem()->ShowMailPanel();
}

void AxShowBossIndicatorPanel() {
  // Also opened from the script side, by panel name instead of through a system object.
  if (CheckUseableInGTS("BOSSINDICATOR")) CallLuaSwitchScriptPanel("AxBossIndicatorPanel", 0);
}

void AxShowPassportPanel() { GetPassportManager()->ShowPassportPanel(0); }

void AxShowSystemPanel() {
  if (AxToDoListMgr* toDo = GetToDoListMgr()) toDo->ExitList();
}

void AxActorCanvasCreate(const char* canvas, const char*, const char* distanceProperty, const char* heightProperty,
                         const char* rotateProperty, int32_t windowId, int32_t sequence, bool player) {
  AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager();
  // Only the canvas name is tested for null; the three property names are handed on as they come.
  if (canvases && canvas)
    canvases->Create(canvas, 0, distanceProperty, heightProperty, rotateProperty, uint32_t(windowId), sequence, player);
}

void AxActorCanvasDestroy(const char* canvas) {
  if (AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager()) canvases->Destroy(canvas);
}

// The overloads choose the source of the look: a role id goes to SetPlayerUnit, a description to
// SetManAvatar and an appearance number to SetAppearance.
void AxActorCanvasInit(const char* canvas, AxIdType roleId) {
  AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager();
  if (canvases && canvas) canvases->SetPlayerUnit(canvas, roleId.ToValue());
}

void AxActorCanvasInit(const char* canvas, const AxAppearanceDesc& frame, GeFigureInfoData* figure) {
  if (AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager()) canvases->SetManAvatar(canvas, frame, figure);
}

void AxActorCanvasInit(const char* canvas, int32_t appearance, float size) {
  // -360: the canvas keeps its initial rotation.
  AxActorCanvasInit(canvas, appearance, size, -360);
}

// Since -360 means keeping the initial rotation, a caller passing it here gets that too, not a
// turn to that angle.
void AxActorCanvasInit(const char* canvas, int32_t appearance, float size, int32_t rotation) {
  if (AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager())
    canvases->SetAppearance(canvas, uint32_t(appearance), size, rotation);
}

void AxActorCanvasReset(const char* canvas) {
  if (AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager()) canvases->ResetPlayer(canvas);
}

void AxActorCanvasSetVisible(const char* canvas, bool on) {
  if (AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager()) canvases->SetEnabled(canvas, on);
}

bool AxActorCanvasGetVisible(const char* canvas) {
  AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager();
  // Without the manager the canvas is not asked, and the answer is false.
  return canvases && canvases->IsShown(canvas);
}

void AxActorCanvasTurnLeft(const char* canvas, bool on) {
  if (AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager()) canvases->SetTurnLeft(canvas, on);
}

void AxActorCanvasTurnRight(const char* canvas, bool on) {
  if (AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager()) canvases->SetTurnRight(canvas, on);
}

bool AxActorCanvasChangePart(const char* canvas, int32_t part) {
  AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager();
  return canvases && canvases->ChangePart(canvas, part);
}

void AxActorCanvasSetDistance(const char* canvas, int32_t distance) {
  if (AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager()) canvases->SetDistance(canvas, distance);
}

void AxActorCanvasSetHeight(const char* canvas, int32_t height) {
  if (AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager()) canvases->SetHeight(canvas, height);
}

void AxActorCanvasSetCameraPitch(const char* canvas, int32_t degrees) {
  if (AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager()) canvases->SetPitch(canvas, float(degrees));
}

int32_t AxActorCanvasGetRotate(const char* canvas) {
  AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager();
  // The 0 for a missing manager cannot be told from a canvas that really stands at rotation 0.
  return canvases ? canvases->GetRotation(canvas) : 0;
}

void AxActorCanvasSetShowShadow(const char* canvas, bool on) {
  if (AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager()) canvases->SetShowShadow(canvas, on);
}

bool AxActorCanvasChangeHorse(const char* canvas, int32_t item) {
  AxAvatarCanvasManager* canvases = ZQUIManager::GetAvatarCanvasManager();
  if (!canvases || !canvas) return false;
  // Taking the mount off comes before the item lookup, so it works even while there is no item
  // manager.
  if (item == 0) return canvases->ChangeHorse(canvas, 0);
  ZQItemManager* manager = GetItemManager();
  const ZQItem* found = manager ? manager->Find(uint32_t(item)) : nullptr;
  // The canvas wants the item's table id, not its handle. The result is false both for an unknown
  // item and when ChangeHorse itself reports false.
  return found && canvases->ChangeHorse(canvas, uint16_t(found->GetTableId()));
}
