/*
 * Gives the scripts and the console their debug and tuning commands: window and renderer settings,
 * test hooks, the image-mask effect, notifications, a store download, arena texts and GM lines.
 * Most of the work is passed on to the engine module, panel or manager concerned, which is looked
 * up on each call, and a command whose target does not exist usually does nothing. What has to
 * outlast a call sits in one shared DebugState: texts returned as plain pointers, the current
 * download, the developer switch and the reload lists. The crash tests and the local mall file
 * work only after the developer switch is turned on.
 */
#include "GameSource/AxGameScript/export/AxExportDebug.h"

#include "GameSource/AxGameScript/export/AxChatFunctions.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/ZQGameLib/handlers/MallHandlers.h"
#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxUIPanelAchievementComplete.h"
#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "GameSource/ZQGameLib/panels/AxMapUIHelper.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelShop.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/AxGameCamera.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AxServerTime.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/GameChatServices.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/AxUnitTitle.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/app/GeApplication.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEntity.h"
#include "engine/entity/GeUpdateThrottle.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/scene/GeEnvironmentSetting.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/scene/GeSceneParts.h"
#include "engine/scene/TerrainRenderSettings.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/SignedData.h"
#include "net/GeNetClock.h"
#include "platform/win32/wincrt.h"
#include "platform/win32/winexcept.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiShaderFactory.h"

namespace {

// Texts that getters return as const char* are kept here because the pointer must stay valid after
// the call. Each getter has its own string, so asking for a rank name does not spoil a money
// reward text fetched earlier.
struct DebugState {
  std::string messageBox;
  int messageBoxes = 0;
  int maxPointLight = 4;
  bool developer = false;
  std::string pureText;
  // The one download in progress, or null. AxNdlsRelease destroys it, and AxNdlsDownload goes
  // through that before it makes another.
  CFileState* download = nullptr;
  std::string moneyReward;
  std::string rankName;
  std::map<std::string, std::string> gmPairs;
  std::set<std::string> reloadSet;
};
// Built on first use and kept until the program ends, so no start-up order has to be observed.
DebugState& State() {
  static DebugState state;
  return state;
}

ZQUILayer_Main* MainLayer() { return ZQUIManager::GetMainLayer(); }
// Null when there is no main layer, no panel of that id, or a panel of another class; the cast
// passes a null panel through.
template <class P>
P* MainPanel(int32_t id) {
  ZQUILayer_Main* layer = MainLayer();
  return layer ? dynamic_cast<P*>(layer->GetPanel(id)) : nullptr;
}

AxPlayerTitle* MainPlayerTitle() {
  ManPlayer* player = GetMainPlayer();
  return player ? dynamic_cast<AxPlayerTitle*>(player->GetTitle()) : nullptr;
}

// The line goes out as a chat request, and only while VideoModeFlag is set; otherwise the command
// is silently dropped.
void SendSpeedLine(const char* line) {
  if (VideoModeFlag) SendChatRequest(line, 9, 0, 0, "", 0);
}

}  // namespace

// ---- application, window and console

void ExitApplication() {
  if (GeApplicationImpl* app = GetApplication()) app->Quit();
}

void SetFPS(int fps) {
  // The frame timer takes 0 and below as "no limit".
  if (GeApplicationImpl* app = GetApplication()) app->SetTargetFps(fps);
}

// Opens no window: the text is kept for GetLastScriptMessageBox. The counter rises on every call,
// so a caller can tell the same text shown twice from one shown once.
void ShowMessageBox(const char* text) {
  State().messageBox = text ? text : "";
  ++State().messageBoxes;
}
const std::string& GetLastScriptMessageBox() { return State().messageBox; }
int GetScriptMessageBoxCount() { return State().messageBoxes; }

void PrintToConsole(const char* text) { AxScriptsManager::Instance().PrintToConsole(text ? text : ""); }
void ClearConsole() { AxScriptsManager::Instance().ClearConsole(); }
void SetConsoleEnable(bool on) { AxScriptsManager::Instance().SetConsoleEnable(on); }
int AxGetCurProcedure() { return GetCurProcedureIndex(); }
int AxGetGameOperateMode() { return AxGameOperateMode::Get().GetMode(); }
void AxSetGameOperateMode(int mode) { AxGameOperateMode::Get().SetMode(mode); }
// The panel pointer is only tested for existence; the refresh itself is a static call. Leaving
// repair mode runs the same refresh.
void AxEnterRepairMode() {
  if (ZQUIManager::GetShopPanel()) ZQUIPanelShop::RefreshEquipSlots();
}
void AxQuitRepairMode() { AxEnterRepairMode(); }
void AxReturnToLogin() { ZQUIManager::ReturnToLogin(); }

// ---- renderer and scene tuning

void DrawMode(int mode) {
  // The mode is written to two shader constants, one integer and one float, so a shader can read
  // whichever type it declares: mode 3 sets 3 and 3.0. The size passed must match the variable
  // behind the address.
  const int32_t asInt = mode;
  const float asFloat = float(mode);
  NiShaderFactory::UpdateGlobalConstant(NiInternedString("g_iTrigger"), sizeof(asInt), &asInt);
  NiShaderFactory::UpdateGlobalConstant(NiInternedString("g_fTrigger"), sizeof(asFloat), &asFloat);
}

void SetMaxPointLight(int count) { State().maxPointLight = count; }
int GetMaxPointLight() { return State().maxPointLight; }

void SetNearVisibleCount(int count) { GetTerrainRenderSettings().visibleCounts[0] = count; }
void SetNormalVisibleCount(int count) { GetTerrainRenderSettings().visibleCounts[1] = count; }
void SetFarVisibleCount(int count) { GetTerrainRenderSettings().visibleCounts[2] = count; }
// Entries 4 and 5 get the same number, so the two cannot be set apart through the scripts; entry 3
// is left alone by these setters.
void SetLodChunkCount(int count) {
  GetTerrainRenderSettings().visibleCounts[4] = count;
  GetTerrainRenderSettings().visibleCounts[5] = count;
}

void OnSky() { SetSkyEnabled(!IsSkyEnabled()); }
void OnAlphaFade() {
  // A reference, so the flip lands in the shared settings and not in a copy. Like OnSky this is a
  // toggle: a second call brings the old state back.
  bool& on = GetDisplaySettings().scene.alphaFade;
  on = !on;
}

void SetMipmapSkipLevel(unsigned int skip) {
  if (NiRenderer* renderer = NiRenderer::GetCurrent()) renderer->SetMipmapSkipLevel(skip);
}

void SetPLODRange(float nearDistance, float farDistance) {
  // Both distances are checked before either is stored, so a NaN or an infinity leaves the old
  // pair whole instead of changing half of it.
  if (!std::isfinite(nearDistance) || !std::isfinite(farDistance)) return;
  GeDistanceLOD* lod = GeDistanceLOD::Instance();
  lod->m_nearDistance = nearDistance;
  lod->m_farDistance = farDistance;
}
void SetPLODActive(bool on) { GeDistanceLOD::Instance()->m_enabled = on ? 1 : 0; }

void SetUpdateIntervalCfg(unsigned int row, unsigned int column, float seconds) {
  // The intervals form a 3 by 3 grid. The parameters are unsigned, so a script's -1 arrives as
  // 4294967295 and is refused by the same test.
  if (row > 2 || column > 2) return;
  GeUpdateThrottle::SetInterval(int32_t(row), int32_t(column), seconds);
}
void SetActorUpdateDist(float nearDistance, float farDistance) {
  GeUpdateThrottle::SetDistances(nearDistance, farDistance);
}

void AxEnableActorFarVisual(bool on) {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  // The scene module can exist without a map loaded, so both are checked.
  if (scene && scene->GetSceneMap()) scene->GetSceneMap()->EnableActorFarVisual(on);
}

void AxShowScreenObjects(bool on) {
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek();
  if (!screen) return;
  if (on) screen->BeginBatching();
  else screen->EndBatching();
}

void GcDX() {
  // The managed resources live in the device stand-in's own memory: nothing to evict.
}

void gcall() {
  if (GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek()) scene->PurgeCaches();
}

// ---- debug overlays, memory and test hooks

void EnablePrintResourceCacheInfo(bool on) { ResourceCachePrintFlag = on; }
void MemTrack(bool on, int) {
  if (GeApplicationImpl* app = GetApplication()) app->SetMemTrack(on);
}
void DumpMem(int) {
  if (GeApplicationImpl* app = GetApplication()) app->RequestMemDump();
}

void AxDbgEmptyCommand() {}
// This and its neighbours give fixed answers; the variants with a parameter ignore it and pass the
// call to the plain ones.
unsigned int AxDbgZeroAnswer() { return 0; }
const char* AxDbgNullText() { return nullptr; }
unsigned int AxDbgZeroAnswerAt(unsigned int) { return AxDbgZeroAnswer(); }
const char* AxDbgNullTextAt(unsigned int) { return AxDbgNullText(); }

// Gates TestNullPointerCall, TestInvalidParameter and AxTestUnzip, which return at once while it
// is off. It starts off.
void SetDeveloperCommandsEnabled(bool on) { State().developer = on; }
bool AreDeveloperCommandsEnabled() { return State().developer; }

void TestNullPointerCall() {
  if (!State().developer) return;
  // The access-violation path without touching address 0: a read of address 0 reported.
  const ULONG_PTR arguments[2] = {0, 0};
  // Flags of 0 make the exception continuable: a handler may resume, and the function then returns
  // normally.
  RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 2, arguments);
}

void TestInvalidParameter() {
  if (!State().developer) return;
  // The text has 12 characters and needs 13 bytes with its zero, but the buffer has 10. strcpy_s
  // therefore calls the invalid-parameter handler rather than writing past the end.
  char destination[10];
  strcpy_s(destination, sizeof(destination), "123123123123");
}

// ---- video mode

void PlayerSpeedUp() { SendSpeedLine("/gm addspeed 100"); }
void PlayerSpeedDown() { SendSpeedLine("/gm addspeed -100"); }
void CameraSpeedUpCommand() {
  if (VideoModeFlag) CameraSpeedUp();
}
void CameraSpeedDownCommand() {
  if (VideoModeFlag) CameraSpeedDown();
}

// ---- image-mask post effect

namespace {

// Gives the group only if it also has the image-mask effect. The callers rely on this: they use
// the result of FindEffect without checking it again.
GePostProcessGroup* ImgMaskGroup() {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  GePostProcessGroup* group = graphics ? graphics->GetPostProcessGroup() : nullptr;
  return group && group->FindEffect(GePostProcessGroup::IMAGE_MASK) ? group : nullptr;
}

// Texts go with their terminating zero; the effect checks shader and file names.
void SetImgMaskText(GePostProcess* effect, const char* name, const std::string& text) {
  // The size counts the terminating zero, so a text of 4 characters is passed as 5 bytes.
  effect->SetShaderValue(name, uint32_t(text.size() + 1), text.c_str());
}

}  // namespace

void AxSetupImgMaskPostProcess(const char* shader, const char* texture, float alpha) {
  GePostProcessGroup* group = ImgMaskGroup();
  if (!group) return;
  GePostProcess* effect = group->FindEffect(GePostProcessGroup::IMAGE_MASK);
  // The effect is switched off before its shader and texture change and is not switched on again
  // here; a script has to call AxSetImgMaskPostProcessVisble(true) after the set-up.
  if (effect->IsEnabled()) group->SetEffectEnabled(GePostProcessGroup::IMAGE_MASK, false);
  SetImgMaskText(effect, "Shader", shader ? shader : "");
  // Without a path manager or an Effect folder the prefix is empty and the texture name is passed
  // as given.
  const char* folder = PathManager::Instance() ? PathManager::Instance()->GetFolder("Effect") : nullptr;
  SetImgMaskText(effect, "TestureName", std::string(folder ? folder : "") + (texture ? texture : ""));
  // The size is that of a float, passed by address; the parameter only has to live through the
  // call.
  effect->SetShaderValue("Alpha", 4, &alpha);
}

void AxSetImgMaskPostProcessVisble(bool on) {
  if (GePostProcessGroup* group = ImgMaskGroup()) group->SetEffectEnabled(GePostProcessGroup::IMAGE_MASK, on);
}

void AxSetImgMaskPostProcessAlpha(float alpha) {
  if (GePostProcessGroup* group = ImgMaskGroup()) group->FindEffect(GePostProcessGroup::IMAGE_MASK)->SetShaderValue("Alpha", 4, &alpha);
}

void AxSetImgMaskPostProcessShader(const char* shader) {
  if (GePostProcessGroup* group = ImgMaskGroup())
    SetImgMaskText(group->FindEffect(GePostProcessGroup::IMAGE_MASK), "Shader", shader ? shader : "");
}

// ---- game state, notifications and downloads

void AxStartPlayerHpAlarm() {
  // The alarm starts only in the main procedure. The reset below has no such condition, so an
  // alarm can be ended even after the procedure has changed.
  if (!IsMainProcedureCurrent()) return;
  if (AxPlayerTitle* title = MainPlayerTitle()) title->StartHpAlarm();
}
void AxResetPlayerHpAlarm() {
  if (AxPlayerTitle* title = MainPlayerTitle()) title->Reset();
}

void AxSetRoleOfflineExp(unsigned int value) {
  if (GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId())) base->SetExpValue2(uint64_t(value));
}

void AxPlayTargetAction(int action) {
  ManPlayer* player = GetMainPlayer();
  // The target id belongs to the player, and the cast leaves out units that are not of class Man.
  // No player, no target or another kind of unit all end at the next line.
  Man* target = player ? dynamic_cast<Man*>(FindUnitById(player->GetCombatTargetId())) : nullptr;
  if (!target) return;
  // Only the action number comes from the script; the other fields are fixed, with the speed at 1.
  ManActionRequest request;
  request.action = action;
  request.blend = 0.0f;
  request.force = 0;
  request.speed = 1.0f;
  request.weapon = 1;
  target->PlayAction(request);
}

void AxSetEntityHightlight(AxIdType id, bool on) {
  Unit* unit = FindEntityById(id.ToValue());
  GeActor* actor = unit ? unit->GetActor() : nullptr;
  if (!actor || !IsMainProcedureCurrent()) return;
  actor->SetHighlighted(on);
}

void RequestObjectViewing(int kind) {
  if (kind < 0 || kind > 2) return;
  RequestViewList(kind);
}

void SetObjectSyncEnable(bool) {}

void FireServerDayChanged() {
  AxServerTime* time = GetServerTime();
  if (!time) return;
  // Listeners are reached in two ways: those on the event get the day number directly, those on
  // the observable are only told that something changed. The event goes first, and without a
  // server time neither is notified.
  time->dayChanged.Raise(time->GetDay());
  if (NiPointer<AxObservable> o = AxObservableManager::Get().GetObservable(AxServerTime::kServerDayObservable))
    o->SetChanged();
}

void SetToDoActiveValue(int value) {
  NiPointer<AxToDoListMgr> todo = GetToDoListMgr();
  if (todo) todo->SetActiveValue(int32_t(value));
}

uint32_t ServerDayStart(int64_t now) {
  // Shifting by 28800 seconds, 8 hours, makes the whole-day division cut at midnight of UTC+8, and
  // the shift is taken off again afterwards. For 100000: 128800 / 86400 is 1, and 86400 - 28800
  // gives 57600, the start of that day.
  const int64_t start = (now + 28800) / 86400 * 86400 - 28800;
  return uint32_t(start);
}

void SetServerRealTime(int hour, int minute) {
  // The day comes from this computer's clock, the time of day from the arguments: 13:30 adds 48600
  // seconds to the day's start. The arguments are not limited to a day, so hour 25 means 01:00 on
  // the next one.
  const int64_t seconds = int64_t(ServerDayStart(int64_t(std::time(nullptr)))) + int64_t(hour) * 3600 + int64_t(minute) * 60;
  StartSecondsTimer(int(uint32_t(seconds)));
}

void SetSameMap(bool on) {
  if (ZQUIPanelMinMap* map = MainPanel<ZQUIPanelMinMap>(4)) {
    // The flag is set before the refresh, so the redraw already works with the new value.
    map->SetSameMap(on);
    map->Refresh(true);
  }
}
void SetSameMapDefault() { SetSameMap(true); }

void AxChangeMapImage(int index) {
  ZQUIPanelWorldMap* world = MainPanel<ZQUIPanelWorldMap>(10);
  // Checked before the helper is touched, so without the world map panel the chosen image stays as
  // it was.
  if (!world) return;
  // The helper gets the index under the current map's id before the panel is called, because the
  // panel's own call carries no index.
  GetMapUIHelper().ChangeMapImage(int32_t(LogicMapId()), index);
  world->ChangeMapImage();
}
void AxChangeMapImageDefault() { AxChangeMapImage(0); }

const char* AxGetPureTextFromRichText(const char* text) {
  // The returned pointer is good until the next call, which overwrites this string; a caller that
  // needs the text longer must copy it.
  State().pureText = AxGetPureTextFromRichTextImpl(text ? text : "");
  return State().pureText.c_str();
}

void AxNdlsRelease() {
  if (State().download) State().download->Destroy();
  // Cleared after the destroy, so a second release does nothing and GetScriptDownloadPath answers
  // an empty text.
  State().download = nullptr;
}

void AxNdlsDownload(const char* path) {
  // Runs before the path is looked at, so a null or refused path still ends the download in
  // progress. Passing null is thus a way to cancel it.
  AxNdlsRelease();
  if (!path) return;
  // Script paths name files of the store: no parent steps and no absolute paths.
  const std::string name(path);
  // The name must be relative and free of drive letters and parent steps: ui/a.tga passes, while
  // /a.tga, c:a.tga and ../a.tga do not. The test for two dots looks anywhere in the name, so a..b
  // is refused as well.
  if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos ||
      name.find("..") != std::string::npos)
    return;
  GeFileMgrNdls* manager = GeFileMgrNdls::Peek();
  if (!manager) return;
  // No file state may come back; the pointer then stays null and no request is made.
  State().download = manager->NewFileState();
  if (State().download) State().download->Request(name, 0);
}

std::string GetScriptDownloadPath() { return State().download ? State().download->GetName() : std::string(); }

void AxTestUnzip() {
  // Feeds a local file to the mall as if the server sent it: developer runs only.
  if (!State().developer) return;
  const char* folder = PathManager::Instance() ? PathManager::Instance()->GetFolder("HTTPCache") : "";
  const std::string path = std::string(folder ? folder : "") + "res_mall.zip";
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead(path.c_str(), 0));
  if (!file) return;
  const uint32_t size = file->GetSize();
  // Larger files are not passed on: the record holds 10240 bytes.
  if (size == 0 || size > uint32_t(mall_msg::kMaxArchiveSize)) return;
  // The record is filled with zeros first, so the bytes behind a short file are defined. It has
  // the full size of a server answer whatever the file's length.
  std::vector<uint8_t> record(mall_msg::kPullRspSize, 0);
  // The file goes straight to its place in the record. The size check above must come first, as it
  // keeps this read inside the record; a short read gives up before the handler sees anything.
  if (file->Read(record.data() + mall_msg::kPullFileAt, size) != size) return;
  // Closes the file before the handler runs.
  file.reset();
  // The digest covers only the file's own bytes, not the zeros behind them, and is written to the
  // start of the record.
  if (!Md5Digest(record.data() + mall_msg::kPullFileAt, size, record.data())) return;
  // Copied as bytes, so the field's place in the record need not be aligned.
  std::memcpy(record.data() + mall_msg::kPullFileSizeAt, &size, sizeof size);
  On_SCENE_STORE_MSGID_RES_PULL_RSP(record.data(), int(record.size()));
}

// ---- achievements, arena ranks, reward box, transfer panel

int AxAchvShowMurmurBtn(unsigned int id) {
  ZQUILayer_Main* layer = MainLayer();
  // A missing layer or panel is passed on as null, and the function called decides the answer.
  auto* panel = layer ? dynamic_cast<AxUIPanelAchievementComplete*>(layer->GetPanel(APGT_ACHIEVE_COMPLETE)) : nullptr;
  return AxAchvShowMurmurBtnImpl(panel, int32_t(id));
}

namespace {

// The local player's arena counters in its base record: points, assists and kills follow the
// battle kind's first value.
int JYZSelfValue(uint32_t which) {
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  return base ? base->GetBattleValue(which) : 0;
}

}  // namespace

int AxGetJYZSelfPoint() { return JYZSelfValue(1); }
int AxGetJYZSelfAssist() { return JYZSelfValue(2); }
int AxGetJYZSelfKill() { return JYZSelfValue(3); }

const char* AxGetJYZRankName(int rank) {
  // Kept in the state because the pointer is handed to the script; the next call for a rank name
  // replaces it.
  State().rankName = GetJYZSystem()->GetRankName(rank);
  return State().rankName.c_str();
}
AxIdType AxGetJYZRankRid(int rank) { return AxIdType::FromValue(GetJYZSystem()->GetRankRid(rank)); }
int AxGetJYZRankPoint(int rank) { return int(GetJYZSystem()->GetRankPoint(rank)); }
int AxGetJYZSelfRank() {
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  // The rank is looked up by the player's name, not its id. Without a base record the answer is 0.
  return base ? GetJYZSystem()->GetRank(base->GetName()) : 0;
}
int AxGetJYZTotalRankNum() { return int(GetJYZSystem()->GetTotal()); }
const char* AxGetJYZSelfMoneyReward() {
  // The reward depends on both the rank and the points, which are read afresh here, so the text
  // follows their current values.
  State().moneyReward = GetJYZSystem()->GetSelfMoneyReward(AxGetJYZSelfRank(), AxGetJYZSelfPoint());
  return State().moneyReward.c_str();
}

AxRewardDropData AxGetRewardData(int index) { return AxRewardBox::Instance()->GetReward(index); }
unsigned int AxGetRewardItem(int index) { return AxRewardBox::Instance()->GetItemHandle(index); }
void AxClearAllRewardData() { AxRewardBox::Instance()->Clear(); }

void AxShowTransPanel(int seconds) {
  ZQUILayer_Main* layer = MainLayer();
  if (layer && layer->GetTransferPanel()) layer->GetTransferPanel()->ShowTransPanel(seconds);
}
void AxHideTransPanel() {
  ZQUILayer_Main* layer = MainLayer();
  if (layer && layer->GetTransferPanel()) layer->GetTransferPanel()->Hide();
}
void AxClearWorldmapFamilymate() {
  if (ZQUIPanelWorldMap* map = MainPanel<ZQUIPanelWorldMap>(10)) map->ClearFamilymate();
}

// ---- console debug helpers

namespace {

constexpr const char* kNoMainProcedure = "没有 MainProcedure！！！";
constexpr const char* kNoNpcData = "未找到 NPC 数据";
constexpr const char* kNoMonsterTable = "未找到怪物表！！！";
constexpr const char* kNoMonsterRow = "未找到怪物数据！！！";

uint64_t SelectedCharacterId() {
  ManPlayer* player = GetMainPlayer();
  return player ? player->GetCombatTargetId() : 0;
}

// The selected NPC's AI id (its monster row's sixth field less 100000), or the missing step's line.
bool SelectedAiId(uint64_t id, int32_t& aiId, const char*& failure) {
  // Three lookups in a row: the NPC's data, the monster table, then the row of the NPC's template.
  // The first that fails sets the console line and returns false; aiId is written only on success,
  // failure only when false is returned.
  const GeNPCData* npc = FindNPCData(id);
  if (!npc) return failure = kNoNpcData, false;
  const GeMonsterTypeData* table = FindStoredTable<GeMonsterTypeData>();
  if (!table) return failure = kNoMonsterTable, false;
  const tagscene_monster_type* row = table->FindRow(npc->GetTemplateId());
  if (!row) return failure = kNoMonsterRow, false;
  // Widened to 64 bits so that the subtraction cannot overflow before the cast. A field of 100123
  // gives AI id 123.
  aiId = int32_t(int64_t(row->valueB) - 100000);
  return true;
}

}  // namespace

void AxResetCurrentSelectMonsterAi() {
  // Returning the result of a void call prints the line and leaves in one statement; the steps
  // below end the same way when something is missing.
  if (!IsMainProcedureCurrent()) return PrintToConsole(kNoMainProcedure);
  const uint64_t id = SelectedCharacterId();
  // An id alone is not enough: the player may still hold the id of a unit that has gone, so the
  // unit is looked up too.
  if (!id || !FindUnitById(id)) return PrintToConsole("请选择要 Reset 的怪物");
  int32_t aiId = 0;
  const char* failure = nullptr;
  if (!SelectedAiId(id, aiId, failure)) return PrintToConsole(failure);
  const std::string line = "/gm reset_ai " + std::to_string(aiId);
  // The command is shown in the console first and then handed on, so the console holds exactly
  // what was issued, such as /gm reset_ai 123.
  PrintToConsole(line.c_str());
  AxCheckGMCommand(line.c_str());
}

void AxPrintCurrentSelectIds() {
  if (!IsMainProcedureCurrent()) return PrintToConsole(kNoMainProcedure);
  const uint64_t id = SelectedCharacterId();
  if (!id || !FindUnitById(id)) return PrintToConsole("请选择要一个的怪物或npc");
  PrintToConsole(("ServerId: " + std::to_string(id)).c_str());
  // Characters keep no separate client object here.
  PrintToConsole("ClientId: ");
  int32_t aiId = 0;
  const char* failure = nullptr;
  // Unlike the reset command, a failed lookup does not stop the output here: its message takes the
  // place of the number on the AiId line.
  const std::string ai = SelectedAiId(id, aiId, failure) ? std::to_string(aiId) : std::string(failure);
  PrintToConsole(("AiId: " + ai).c_str());
}

void AxAddBinGMPair(const char* key, const char* fileName) {
  if (!key || !fileName) return;
  // emplace keeps an existing entry, so for a key added twice the first file name stays. To change
  // it, the pairs have to be cleared first.
  State().gmPairs.emplace(key, std::string("/gm reload ") + fileName);
}
void AxClearBinGMPair() { State().gmPairs.clear(); }
void AxAddRBin2Reload(const char* name) {
  // A set, so a name added twice is held once, and the names come out in sorted order instead of
  // the order they were added.
  if (name) State().reloadSet.insert(name);
}
void AxClearRBin2ReloadSet() { State().reloadSet.clear(); }
// Both getters return the live container, not a copy: later additions show through the reference,
// and the clear functions empty it for its holder too.
const std::map<std::string, std::string>& GetBinGMPairs() { return State().gmPairs; }
const std::set<std::string>& GetRBin2ReloadSet() { return State().reloadSet; }

