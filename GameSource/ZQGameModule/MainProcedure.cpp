/*
 * Runs the game world from entering to leaving. The constructor creates the data storage and
 * installs hooks that reach back through s_instance; Enter builds the managers, loads the map,
 * creates the main player and starts the serial systems; Update and the render methods then drive
 * them each frame, and Leave takes them down in a dependency-driven order. Map changes go through
 * SwitchLogicMap, which falls back to the full InitMap when the folder differs. The Create methods
 * turn records into world objects and report new characters to the loading screen hold.
 */
#include "GameSource/ZQGameModule/MainProcedure.h"
#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"
#include "GameSource/ZQGameModule/ManWorldServices.h"
#include "GameSource/ZQGameModule/AchievementHooks.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/items/AxEnhanceItemInfo.h"
#include "GameSource/ZQGameLib/items/AxEquipRemoldSupport.h"
#include "GameSource/ZQGameLib/panels/AxSKGMGoodsMgr.h"
#include "GameSource/ZQGameLib/items/AxRewardBox.h"
#include "GameSource/ZQGameLib/items/AxMallSystem.h"
#include "GameSource/ZQGameLib/items/AxAuction.h"
#include "GameSource/ZQGameLib/items/AxGoldExchangeSupport.h"
#include "GameSource/ZQGameLib/items/AxPitchBuySupport.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelLookEquip.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelNpcList.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxHeartBeatSystem.h"
#include "GameSource/ZQGameLib/session/AxMallRkasReporter.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AxServerTime.h"
#include "GameSource/ZQGameLib/session/AxSystemInfoReporter.h"
#include "GameSource/ZQGameLib/session/AxWorldSystems.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/session/GameScriptCalls.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/SignupSystem.h"
#include "GameSource/ZQGameLib/systems/AxArenaSystem.h"
#include "GameSource/ZQGameLib/systems/AxGamePortal.h"
#include "GameSource/ZQGameLib/systems/MailSystem.h"
#include "GameSource/ZQGameLib/session/PathEffectManager.h"
#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"
#include "GameSource/ZQGameLib/social/AxFamilyTotemEffect.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameModule/SpellCinematics.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"
#include "GameSource/ZQGameLib/ui/ZQLoadingBar.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/ui/HelpTipUnitLocator.h"
#include "GameSource/ZQGameLib/units/AIActions.h"
#include "GameSource/ZQGameLib/units/AppearanceLoader.h"
#include "GameSource/ZQGameLib/units/AxUnitTitle.h"
#include "GameSource/ZQGameLib/units/ManSpellServices.h"
#include "GameSource/ZQGameLib/units/UnitMoveController.h"
#include "base/GeGbk.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/scene/GeScene.h"
#include "engine/util/GeLog.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "engine/app/GeApplication.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/UBinaryReader.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/modules/GeOptionSet.h"
#include "GameSource/ZQGameLib/session/GameOptionItems.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"

// The hook lambdas capture nothing and find the procedure through this pointer, so they test it
// for null. The constructor sets it; the destructor clears it if it still points to the object
// being destroyed.
MainProcedure* MainProcedure::s_instance = nullptr;

namespace {

// The NPC table ids whose NPCs get a companion sprite.
constexpr int32_t kSpriteNpcFirst = 12995, kSpriteNpcLast = 12999;

// The camera-view test of an actor: its model's bound inside the scene camera's frustum.
bool ActorInCameraView(const GeActor* actor) {
  // Without a camera or a scene root there is nothing to test against, so an existing actor counts
  // as visible and a null one does not.
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  const GeSceneCameraImpl* camera = scene ? scene->GetSceneCamera() : nullptr;
  const NiAVObject* root = actor ? actor->GetSceneRoot() : nullptr;
  if (!camera || !root) return actor != nullptr;
  return camera->IsVisible(root->GetWorldBound());
}

// Folder and file are joined as they are, so the folder text must bring its own separator. Without
// a path manager or a known key the bare file name is returned.
std::string FolderFile(const char* key, const char* file) {
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder(key) : nullptr;
  return std::string(folder ? folder : "") + file;
}

constexpr int32_t kUseAltKeyOption = 16;  // GOT_GAME_USEALTKEY

}  // namespace

MainProcedure::MainProcedure() {
  s_instance = this;
  m_dataStorage = new GeDataStorage();
  // Reachable before the tables load: a table's index may read the tables filed before it.
  SetDataStorage(m_dataStorage);
  m_dataStorage->Init();
  g_logApp.Write(GE_LOG_STARTUP, FamilyTableCounts().c_str());
  // The local player's route goes to the main layer's map panels; a clicked goal gets the mark.
  MoveControllerHooks move = GetMoveControllerHooks();
  // The current hooks were copied above and are set back as a whole below, so fields not assigned
  // here keep their values. The panels are looked up on every call instead of being stored,
  // because they can come and go while the hooks stay installed.
  move.miniMap = []() -> MiniMapRouteView* { return ZQUIManager::GetMinMapPanel(); };
  move.worldMap = []() -> WorldMapRouteView* { return ZQUIManager::GetWorldMapPanel(); };
  move.placeRoadMark = [](const GePoint3& point) {
    if (s_instance) s_instance->ShowRoadMark(point);
  };
  move.reportCorrection = [](const GePoint3& from, const GePoint3& to, int32_t reason) {
    GetSystemInfoReporter()->SendPositionCorrection(from.x, from.y, to.x, to.y, float(reason));
  };
  move.isTeamFollowing = [] { return GetTeamSystem()->GetMemberFollow(); };
  move.isAutoAttackOn = &IsAutoAttackOption;
  // The NPC list's route description follows the walk.
  move.refreshLocalPath = [] {
    if (ZQUIPanelNpcList* list = ZQUIManager::GetNpcListPanel()) list->RefreshLocalPath();
  };
  move.refreshWorldPathOrHide = [] {
    if (ZQUIPanelNpcList* list = ZQUIManager::GetNpcListPanel()) list->RefreshWorldPathOrHide();
  };
  SetMoveControllerHooks(move);
  SetSceneInputReset([] {
    if (s_instance) s_instance->ResetSceneInput();
  });
  InstallManWorldHooks();
  InstallAchievementHooks();
}

MainProcedure::~MainProcedure() {
  // Another MainProcedure built later would have taken over s_instance and the hooks; in that case
  // they belong to it and are left in place.
  if (s_instance == this) {
    MoveControllerHooks move = GetMoveControllerHooks();
    move.miniMap = nullptr;
    move.worldMap = nullptr;
    move.placeRoadMark = nullptr;
    move.reportCorrection = nullptr;
    move.isTeamFollowing = nullptr;
    move.isAutoAttackOn = nullptr;
    move.refreshLocalPath = nullptr;
    move.refreshWorldPathOrHide = nullptr;
    SetMoveControllerHooks(move);
    SetSceneInputReset(nullptr);
    RemoveManWorldHooks();
    RemoveAchievementHooks();
  }
  // Must come before the data storage is unregistered and deleted, since Leave still removes the
  // main player's data. It returns at once when the world was never entered or has already been
  // left.
  Leave();
  // The global getter is compared first, so a storage registered by someone else in the meantime
  // is not dropped.
  if (::GetDataStorage() == m_dataStorage) SetDataStorage(nullptr);
  delete m_dataStorage;
  m_dataStorage = nullptr;
  if (s_instance == this) s_instance = nullptr;
}

// The second argument is true for the objects made here with new and false for those fetched from
// a getter, which exist apart from this list. A new entry has to keep to that split. Enter fills
// the list once per world and Leave empties it, so a second fill without a Clear would enter the
// systems twice.
void MainProcedure::FillSystemList() {
  AxSerialSystem& list = m_systemList;
  list.Add(GetServerTime(), false);
  list.Add(new AxGameCamera(), true);
  list.Add(new AxHangupMonitor(), true);
  list.Add(new AxScreenInfoSystem(), true);
  list.Add(new AxGamePortal(), true);
  list.Add(new AxHeartBeatSystem(), true);
  list.Add(new AxObjectSystem(), true);
  list.Add(new ZQGmDSManager(), true);
  list.Add(new AxCbeSystem(), true);
  list.Add(new AxGeneralStateSystem(), true);
  list.Add(new AxGameTotalSystem(), true);
  list.Add(new AxPinyiSearchSystem(), true);
  list.Add(GetTTTSystem(), false);
  list.Add(GetPVPSystem(), false);
  list.Add(GetTeamSystem(), false);
  list.Add(GetRelationSystem(), false);
  list.Add(GetTitleSystem(), false);
  list.Add(GetFamilySystem(), false);
  list.Add(GetCampSystem(), false);
  list.Add(GetMailSystem(), false);
  list.Add(GetJYZSystem(), false);
  list.Add(GetSpellBookData(), false);
  list.Add(GetPlayerXinfaData(), false);
  list.Add(GetArenaSystem(), false);
  list.Add(GetScarSystem(), false);
  list.Add(GetRoadMark(), false);
  list.Add(GetHWChatSystem(), false);
  list.Add(GetSignupSystem(), false);
  list.Add(GetSKGMGoodsMgr(), false);
}

void MainProcedure::Enter() {
  // A world still standing (Enter without Leave) is torn down first.
  if (m_entered) Leave();
  // Set before the work starts, so that a Leave from here on does its teardown instead of
  // returning at once.
  m_entered = true;

  if (NetSystem* net = GetNetSystem()) net->RegisterHandlerTable(NetSystem::kGameTable);
  TraceGameCall("NetSystem::RegisterHandlerTable(1)");

  FillSystemList();
  TraceGameCall("FillSystemList");

  GetActivityManager()->RequestActivityStatus();
  GetGameplayManager()->Reset();
  AxObservableManager::Get().CreateObservables();
  TraceGameCall("AxObservableManager::CreateObservables");

  // The managers have to exist before InitMap below, which empties the unit managers through the
  // object manager and clears the invalid objects.
  m_invalidObjects = new InvalidObjectMng();
  m_npcs = new ManMng("npc");
  m_players = new ManMng("player", true);
  m_players->SetDisplayLimit(true);
  m_clientMen = new ManMng("client");
  {
    ManMngHooks hooks;
    hooks.hoveredActor = [] {
      MainProcedure* main = MainProcedure::Instance();
      return main ? main->GetHoveredActor() : static_cast<GeActor*>(nullptr);
    };
    // Returns false without a camera and leaves the output point untouched, so the caller must
    // look at the result before using it.
    hooks.cameraPosition = [](GePoint3& out) {
      GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
      GeSceneCameraImpl* camera = scene ? scene->GetSceneCamera() : nullptr;
      if (!camera) return false;
      out = camera->GetFinalPosition();
      return true;
    };
    SetManMngHooks(hooks);
  }
  {
    CompanionHooks hooks;
    hooks.actorInView = ActorInCameraView;
    SetCompanionHooks(hooks);
  }
  m_quests = new ZQQuestGlobalManager();
  m_instances = new AxInstanceManager();
  m_sceneRules = new AxSceneManager();
  m_npcFuncs = new AxNPCFuncManager();
  m_countLimits = new AxCountLimitManager();
  m_shikigami = new ShikigamiMng();
  m_sprites = new LittleSpriteMng();
  m_toDo = new AxToDoListMgr();
  m_gmCmds = new AxGMCmdHandler();
  m_items = new ZQItemManager();
  // Registers the new manager for global access; Leave withdraws it before deleting the object.
  SetItemManager(m_items);
  m_objects = new AxObjectManager();
  TraceGameCall("CreateManagers");

  AxGameOperateMode::Get().SetMode(0);
  TraceGameCall("AxGameOperateMode::SetMode(0)");
  m_npcFuncs->RegisterExecutors();
  GetAchManager()->Init();
  AxPlayerServerConfig::Instance()->LoadPlayerConfig();
  TraceGameCall("AxPlayerServerConfig::LoadPlayerConfig");

  // The character selection scene is unloaded before the world's map is loaded further down.
  CharacterSceneController* selectScene = GetCharacterSceneController();
  if (selectScene && selectScene->IsLoaded()) selectScene->UnloadScene();

  // Showing the bar before InitMap matters: LoadProgress sees it and does not open a loading
  // screen of its own. InitMap's steps then move nothing, no screen is held afterwards, and the
  // music refresh it would have asked for is requested further down in this method.
  ZQUIManager::ShowLoadingBar(1, 1);
  ZQUIManager::SetLoadingProgress(0, 30);

  m_cinematics = new UCinematicManager();
  m_spells = new USpellManager();
  // Made current before the spell data is loaded. Leave resets this pointer only while it still
  // points to the same manager.
  SetCurrentSpellManager(m_spells);
  // The running spells find their cinematics with the gender variants and show game texts.
  SetSpellCinematicFinder(FindSpellCinematic);
  ManSpellServices::SetGameTextDisplay(ShowGameErrorInfoNoArgs);
  m_spells->LoadKFMPreMap();
  // Reads into m_spells and m_cinematics, so both must have been created above. The result is not
  // used: entering goes on without the file.
  LoadSpellData();

  // A failed load only leaves out the debug line; the player and the remaining systems are still
  // set up.
  if (InitMap()) OutputDebugStringA("InitMap初始成功\n");

  const AxEnterWorldValues& values = GetEnterWorldValues();
  // The cast is unchecked and relies on this object type being a ManPlayer. The player is made
  // after InitMap, so the parts of InitMap that concern the player are skipped on this first load
  // and are done below.
  if (AxLogicObject* object = m_objects->Create(kObjManPlayer)) {
    m_mainPlayer = static_cast<ManPlayer*>(object);
    TraceGameCall("AxObjectManager::Create(3)");
    m_mainPlayer->InitLocalPlayer();
    // The role ID must be set before the bag is filed further down, because the bag's storage key
    // is read back from the player.
    m_mainPlayer->SetId(values.roleId);
    m_mainPlayer->SetName(values.roleName.c_str());
    TraceGameCall("BuildRoleAppearanceById");
    const AxAppearanceDesc look = BuildRoleAppearanceById(values.roleId);
    m_mainPlayer->CreateActorFromFile(look.model.c_str(), 0);
    m_mainPlayer->ApplyAppearance(look);
    m_mainPlayer->PlayAction(100, 1.0f, true);
    // The plate lines from the base record the enter-scene answer filled.
    m_mainPlayer->UpdateNameFromInfo();
  }

  if (m_mainPlayer && m_dataStorage) {
    // The bag is handed to the data storage under type 6 and the player's ID, and is not deleted
    // here. The observer is attached first, so no change made after filing is missed.
    auto* bag = new GeBagInfoData();
    bag->AddObserver(&GetQuestBagObserver());  // bag changes re-check the quest triggers
    m_dataStorage->Add(6, m_mainPlayer->GetId(), bag);
    TraceGameCall("GeDataStorage::Add(6)");
  }

  m_war = new WarManager();
  m_war->Clear();
  m_skillTest = new GameSkillTest();
  SetCurrentSkillTest(m_skillTest);
  // Help tips find the units they point at in this world.
  InstallHelpTipUnitLocator();

  // InitMap ran without a player, so position, map membership and camera focus are set here. The
  // position comes first, so the actor joins the map where the server placed the role.
  if (m_mainPlayer) {
    m_mainPlayer->SetPosition(values.position);
    if (GeActor* actor = m_mainPlayer->GetActor()) {
      GeSceneModule* scenes = GeSceneModuleImpl::Peek();
      if (GeSceneMapImpl* map = scenes ? scenes->GetSceneMap() : nullptr) map->AddActor(actor);
      SetSceneFocusActor(actor);
    }
  }

  LoadHelpConfig();
  LoadActorTitleConfig();

  ZQUIManager::SetLoadingProgress(30, 30);
  ZQUIManager::DestroyLoadingBar();
  ZQUIManager::SwitchLayer(3);
  TraceGameCall("ZQUIManager::SwitchLayer(3)");
  // Item tooltips show the worn pieces beside them.
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetTooltipCallback(&LookEquipTooltipHook);

  // While this is false, CreateNpc passes load flag 0 to the appearance loader, and
  // CreateClientMan does too unless the record asks for a quick load; once it is true both pass 1.
  m_firstLoadingDone = false;

  GeOptionSet* options = GeOptionSet::Instance();
  options->LoadGroup(1);
  options->ResetAll();
  TraceGameCall("GeOptionSet::LoadGroup(1)+ResetAll");
  // GOT_GAME_USEALTKEY: on ("1", the default) keeps the ground labels always shown; the
  // manager stores the inverse.
  GetEntityMng()->SetUseAltKey(!options->GetOption(kUseAltKeyOption)->GetBool());

  m_worldReady = true;
  m_toDo->Build();
  TraceGameCall("AxToDoListMgr::Build");
  // Makes the next AreaMusicStep choose the music from the player's position instead of just
  // ticking.
  m_areaMusicRefresh = true;

  // "MainActorScale": a value that is not a positive number keeps the default 1.0.
  if (std::unique_ptr<FcfDocument> doc = FcfDocument::Load(FolderFile("Config", "ZQGameModule.fcf").c_str())) {
    // Without the file this block is skipped and no scale is set here.
    float scale = doc->GetFloat("MainActorScale", 1.0f);
    if (!std::isfinite(scale) || scale <= 0.0f) scale = 1.0f;
    if (m_mainPlayer) m_mainPlayer->SetScale(scale);
  }

  AxSystemInfoReporter::Get().ArmHeartbeat();
  TraceGameCall("AxSystemInfoReporter::ArmHeartbeat");
  GetPassportManager()->OnEnterMainProcedure();
  CBrisanSys::OnWorldEntered();

  AskScriptStrings(m_sceneCursorNames, "GetSceneCursorState", kSceneCursorCount, "");

  // Comes late on purpose: the systems may look for the main player, the map and the managers,
  // which are all in place by now.
  m_systemList.EnterWorld();
  TraceGameCall("AxSerialSystem::EnterWorld");
  AxMallRkasReporter::Instance().Init();
}

bool MainProcedure::LoadSpellData() {
  TraceGameCall("MainProcedure::LoadSpellData");
  UBinaryReader reader;
  // Returns before the cinematic manager is made current, so that registration happens only when
  // the file could be opened.
  if (!reader.Open(FolderFile("Table", "Spell.data").c_str())) return false;
  // The spell-property section, then the cinematic pack from where it ends.
  if (m_spells) m_spells->LoadSpellProperties(reader);
  if (m_cinematics) m_cinematics->LoadCinematics(reader);
  SetCinematicManager(m_cinematics);
  return true;
}

namespace {

constexpr char kRegionDecalTexture[] = "Regional2.dds";
constexpr float kRegionDecalSize = 1000.0f;

// The loading screen this load showed itself, advanced only then. A screen still held for the
// previous change's characters gives way to this load's own.
class LoadProgress {
public:
  // A held screen is taken down first; otherwise the test below would find it shown, and this load
  // would not count as the owner. Ownership is decided once: when a bar or screen is already up,
  // Step, Close and Hold do nothing for the whole load.
  explicit LoadProgress(LoadingScreenHold& hold) : m_hold(hold) {
    if (m_hold.Active()) {
      m_hold.End();
      ZQUIManager::DestroyLoadingScreen();
    }
    m_own = !ZQUIManager::IsLoadingScreenShown() && !ZQUIManager::IsLoadingBarShown();
    if (m_own) ZQUIManager::ShowLoadingScreen();
  }
  bool Own() const { return m_own; }
  void Step(int percent) const {
    if (m_own) ZQUIManager::AdvanceLoading(percent);
  }
  void Close() const {
    if (m_own) ZQUIManager::DestroyLoadingScreen();
  }
  // The load is done: the screen stays for the characters the server sends next.
  void Hold() const {
    // Starts the hold only for a screen this load opened and that is still up. From then on
    // MainProcedure::Update closes it, not this object.
    if (m_own && ZQUIManager::IsLoadingScreenShown()) m_hold.Begin();
  }

private:
  LoadingScreenHold& m_hold;
  bool m_own = false;
};

// The current map's record of table 19, or null.
const tagMAP_CONFIG* CurrentMapRecord() {
  AxMapInfoTable* maps = GetMapInfoTable();
  return maps ? maps->Find(static_cast<int32_t>(LogicMapId())) : nullptr;
}

// A record's folder as the map folder: one plain name under the map root, cut at 255 bytes on a
// character boundary; false (the folder stays) for a name that would leave the root.
bool CopyMapFolder(const tagMAP_CONFIG& record, char (&folder)[256]) {
  // The cut comes before the name check, so the check sees exactly the bytes that are copied. An
  // empty name passes and gives an empty folder.
  const std::string_view name = GbkCut(record.dir.Get(), sizeof folder - 1);
  if (!name.empty() && !GbkIsPlainFileName(name)) {
    g_logZq.Write(GE_LOG_ERROR, ("map folder refused: " + std::string(name)).c_str());
    return false;
  }
  CopyStringTruncated(folder, sizeof folder, std::string(name).c_str());
  return true;
}

GeSceneMapImpl* CurrentSceneMap() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  return scene ? scene->GetSceneMap() : nullptr;
}

bool IsFinite(const GePoint3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

void MainProcedure::EmptyManagers() {
  TraceGameCall("EmptyManagers");
  for (ManMng* manager : {m_npcs, m_players, m_clientMen}) {
    if (!manager) continue;
    std::vector<std::pair<uint64_t, uint32_t>> units;
    // IDs and handles are copied out first, because Remove changes the container that is being
    // walked.
    for (const auto& entry : manager->GetUnits()) units.emplace_back(entry.first, entry.second->GetHandle());
    for (const auto& unit : units) {
      manager->Remove(unit.first);
      // The main player leaves its manager like the others but stays in the object manager, since
      // the same object lives on in the next map. Handles are compared, not IDs.
      if (m_objects && (!m_mainPlayer || unit.second != m_mainPlayer->GetHandle())) m_objects->Remove(unit.second);
    }
  }
  // The entity manager drops its entities through the object manager.
  GetEntityMng()->Clear();
}

void MainProcedure::RemoveCompanions() {
  // The companion flag on the player is reset together with the companions, so it does not claim
  // one that is gone.
  if (!m_shikigami) return;
  m_shikigami->Clear();
  if (m_mainPlayer) m_mainPlayer->SetHasCompanion(false);
}

// The full load: it unloads what belongs to the old map, loads the scene from m_mapFolder, then
// rebuilds logic, navigation, decal and road marks. Enter uses it for the first map and
// SwitchLogicMap for a change of folder. It returns false without a scene module or when the scene
// cannot load the folder.
bool MainProcedure::InitMap() {
  TraceGameCall("MainProcedure::InitMap");
  // A map load forgets the probe in flight.
  if (AxHeartBeatSystem* heartBeat = AxHeartBeatSystem::GetInstance()) heartBeat->Reset();
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek())
    if (GeUICursor* cursor = ui->GetCursorState()) cursor->SetCursorByName("Scene", true);

  // Name and folder are taken from the record before anything is torn down. Without a record both
  // keep their earlier values, and the load goes on with the folder already set.
  if (const tagMAP_CONFIG* record = CurrentMapRecord()) {
    SetCurrentMapName(record->name.Get());
    CopyMapFolder(*record, m_mapFolder);
  }
  const LoadProgress progress(m_screenHold);
  progress.Step(10);
  EmptyManagers();
  if (m_invalidObjects) m_invalidObjects->Clear();
  // The old map's scheduled speed changes and stops do not follow the player.
  if (m_mainPlayer) m_mainPlayer->GetMoveController().ClearMoveChanges();
  progress.Step(20);
  TraceGameCall("ZQUIPanelNpcList::OnMapChanged");
  if (ZQUIPanelNpcList* npcList = ZQUIManager::GetNpcListPanel()) npcList->OnMapChanged(int32_t(LogicMapId()));
  ZQUIManager::ClearShopBuyBack();

  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneMapImpl* oldMap = CurrentSceneMap();
  // Skipped on the first load, when there is no map logic yet. Decal, marks and the player's actor
  // are taken off the old map while it still exists, because LoadMap below replaces it.
  if (m_mapLogic && oldMap) {
    oldMap->SetLongRange(false);
    DetachSceneEffect(m_regionDecalObject);
    GetRoadMark()->RemoveMarks();
    if (m_mainPlayer && m_mainPlayer->GetActor()) oldMap->RemoveActor(m_mainPlayer->GetActor());
  }
  // The object goes after it was detached from the scene, and the plain pointer into it is cleared
  // in the same step so that it cannot dangle.
  m_regionDecalObject.reset();
  m_regionDecal = nullptr;
  // From here on m_mapLogic is used without a null test, so this call must stay ahead of those
  // uses.
  CreateMapLogicOnce();
  progress.Step(30);

  if (!scene) {
    progress.Close();
    if (progress.Own()) RequestAreaMusicRefresh();
    return false;
  }
  TraceGameCall("GeSceneModule::LoadMap");
  if (!scene->LoadMap(m_mapFolder)) {
    progress.Close();
    return false;
  }
  progress.Step(50);
  GeSceneMapImpl* map = scene->GetSceneMap();
  // Published after LoadMap succeeded, so the current folder name does not change for a map that
  // could not be loaded.
  SetCurrentMapFolderName(m_mapFolder);
  if (map) {
    const int32_t side = map->GetCollisionLayerSide();
    // Builds the navigation from the collision layer of the map just loaded, so it can run only
    // after LoadMap. The layer's side and chunk size travel with the pointer so that cells can be
    // matched to world positions.
    m_mapLogic->LoadOrBuildNaviQuad(MapWalkGrid{map->GetCollisionLayer(), side, map->GetChunkSize()});
  }
  if (m_mainPlayer && m_mainPlayer->GetActor()) SetSceneFocusActor(m_mainPlayer->GetActor());
  m_mapLogic->LoadLogicFile(m_mapFolder);
  TraceGameCall("AxMapLogic::LoadLogicFile");
  RemoveCompanions();

  if (GeEntityModule* entities = GeEntityModuleImpl::Peek()) {
    GeEffect::DecalDesc desc;
    desc.textureFile = kRegionDecalTexture;
    desc.scale = kRegionDecalSize;
    if (GeEntityPtr decal = entities->CreateEffect(desc, 0)) {
      // The decal is created once per map load and starts hidden at the origin, ready to be placed
      // and shown later.
      decal->SetVisible(false);
      decal->SetPosition(GePoint3{0.0f, 0.0f, 0.0f});
      // Attaching takes over the decal, so the local variable must not be used afterwards.
      // m_regionDecal is a plain pointer fetched from the attached object and is valid only as
      // long as m_regionDecalObject is.
      m_regionDecalObject = AttachSceneEffect(std::move(decal));
      m_regionDecal = GetSceneEffect(m_regionDecalObject.get());
    }
  }
  GetRoadMark()->RemoveMarks();
  GetRoadMark()->CreateMarks();

  progress.Step(60);
  progress.Step(70);
  // Runs the map logic once with a tiny time step, so its first update happens during the load and
  // not in the first visible frame.
  m_mapLogic->Update(0.001f);
  progress.Step(80);
  progress.Step(100);
  // Only a load that opened its own screen holds it and asks for the music; Enter, which shows the
  // bar, sets the music flag itself.
  if (progress.Own()) {
    progress.Hold();
    RequestAreaMusicRefresh();
  }
  scene->PurgeCaches();
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->ResetAfterLoad();
  AxGameTotalSystem::ClearViewLists();
  if (AxGameTotalSystem* totals = AxGameTotalSystem::GetInstance()) totals->Clear();
  return true;
}

// Follows a change of the logic map ID. Two IDs can share one folder: if both records name the
// same folder, the scene stays loaded and only units, logic file and companions are renewed. If
// the folders differ, InitMap does the whole load. It returns false, with the units untouched,
// when the table or record is missing or the folder name is refused.
bool MainProcedure::SwitchLogicMap() {
  TraceGameCall("MainProcedure::SwitchLogicMap");
  if (!GetMapInfoTable()) return false;
  if (AxHeartBeatSystem* heartBeat = AxHeartBeatSystem::GetInstance()) heartBeat->Reset();
  const tagMAP_CONFIG* record = CurrentMapRecord();
  if (!record) return false;
  SetCurrentMapName(record->name.Get());
  char folder[256] = {};
  // Copied into a local buffer because m_mapFolder still has to hold the old folder for the
  // comparison below; InitMap copies the new one itself.
  if (!CopyMapFolder(*record, folder)) return false;
  // Returns before a LoadProgress is made here, so InitMap's own one decides who owns the loading
  // screen.
  if (std::strcmp(folder, m_mapFolder) != 0) return InitMap();

  const LoadProgress progress(m_screenHold);
  progress.Step(10);
  EmptyManagers();
  if (m_invalidObjects) m_invalidObjects->Clear();
  // The old map's scheduled speed changes and stops do not follow the player.
  if (m_mainPlayer) m_mainPlayer->GetMoveController().ClearMoveChanges();
  progress.Step(20);
  TraceGameCall("ZQUIPanelNpcList::OnMapChanged");
  if (ZQUIPanelNpcList* npcList = ZQUIManager::GetNpcListPanel()) npcList->OnMapChanged(int32_t(LogicMapId()));
  CreateMapLogicOnce();
  progress.Step(30);
  // The folder is the same, but the logic belongs to the map ID, so it is read again.
  m_mapLogic->LoadLogicFile(m_mapFolder);
  TraceGameCall("AxMapLogic::LoadLogicFile");
  progress.Step(60);
  RemoveCompanions();
  if (m_sprites) m_sprites->Clear();
  progress.Step(70);
  m_mapLogic->Update(0.001f);
  progress.Step(80);
  progress.Step(100);
  progress.Hold();
  RequestAreaMusicRefresh();
  return true;
}

void MainProcedure::AttachSceneTarget(uint64_t id) {
  if (!m_mainPlayer) return;
  SceneTarget* target = m_mainPlayer->GetSceneTarget();
  // A target can be chosen before its unit exists on this client. When a unit with that ID is
  // created, the target is announced again; ID 0 stands for no target and never matches.
  if (target && id != 0 && target->GetTargetId() == id) target->Announce();
}

// Maps a server record to an object type and a model, creates the object, then fills it. Unknown
// entity or drop kinds give null before anything is created.
AxEntity* MainProcedure::CreateEntityFromRecord(const AxEntityRecord& record) {
  if (!m_objects) return nullptr;
  int32_t type = -1;
  std::unique_ptr<AxEntityModel> model;
  bool itemRecord = true;
  if (record.entityKind == kEntityDrop) {
    switch (record.dropKind) {
      case kDropItem: {
        type = kObjTrophy;
        const uint8_t item = record.ItemType();
        // Item types 1 and 4 use the equipment model; 2, 3 and 5 to 8 the goods model. Any other
        // type, such as 0 or 9, still becomes a trophy but without a model, and takes the plain
        // path at the end.
        if (item == 1 || item == 4) model = std::make_unique<AxEquipTrophyModel>(record);
        else if (item == 2 || item == 3 || (item >= 5 && item <= 8)) model = std::make_unique<AxGoodsTrophyModel>(record);
        break;
      }
      case kDropMoney: type = kObjMoneyTrophy, model = std::make_unique<AxMoneyTrophyModel>(record); break;
      case kDropSoulOrb: type = kObjCBESoulTrophy, model = std::make_unique<AxCBESoulTrophyModel>(record); break;
      case kDropExpOrb: type = kObjSKExpTrophy, model = std::make_unique<AxSKExpTrophyModel>(record); break;
      default: return nullptr;
    }
  } else if (record.entityKind == kEntityTrap) {
    type = kObjTrapEntity, model = std::make_unique<AxTrapModel>(record), itemRecord = false;
  } else if (record.entityKind == kEntityTrigger) {
    type = kObjTriggerEntity, model = std::make_unique<AxTriggerModel>(record), itemRecord = false;
  } else {
    return nullptr;
  }
  // The cast gives null both when creation failed and when the object is not an entity, so one
  // test covers the two cases.
  auto* entity = dynamic_cast<AxEntity*>(m_objects->Create(type));
  if (!entity) return nullptr;
  // Stored before the entity is initialised, so code that looks the record up during
  // initialisation finds it.
  StoreEntityRecord(record);
  // Traps and triggers carry no item bytes and skip this step.
  if (itemRecord) entity->SetItemRecord(record.itemRecord.data(), record.itemRecord.size());
  if (auto* loot = dynamic_cast<Trophy*>(entity)) loot->SetQuality(record.itemRecord.data(), record.itemRecord.size());
  if (model) {
    entity->InitFromModel(*model);
  } else {
    // Without a model to initialise from, the ID is set and the entity is registered here by hand.
    // The ID must come first, since the manager files the entity afterwards.
    entity->SetId(record.id);
    GetEntityMng()->Add(entity);
  }
  AttachSceneTarget(record.id);
  return entity;
}

// Builds an NPC in a fixed order: identity, then mesh, then map, then manager. The target
// announcement comes after the NPC is filed, so whoever reacts to it can already find the NPC.
// Null means that the object could not be created.
ManNPC* MainProcedure::CreateNpc(int32_t typeId, uint32_t appearanceId, uint64_t id, int32_t npcKind) {
  if (!m_objects) return nullptr;
  auto* npc = dynamic_cast<ManNPC*>(m_objects->Create(kObjManNPC));
  if (!npc) return nullptr;
  npc->SetId(id);
  npc->SetTypeId(typeId);
  npc->LoadMesh(new AppearanceLoader::Params(appearanceId, m_firstLoadingDone ? 1u : 0u, 1.0f));
  npc->SetTexts(AxNpcTableProvider::GetTextA(npcKind, typeId), AxNpcTableProvider::GetTextB(npcKind, typeId));
  if (GeSceneMapImpl* map = CurrentSceneMap())
    if (npc->GetActor()) map->AddActor(npc->GetActor());
  npc->InitVoices();
  if (m_npcs) m_npcs->Add(npc);
  npc->ResetState();
  AttachSceneTarget(id);
  // Restarts the quiet-frame count of a held loading screen, so the screen stays up while
  // characters keep arriving.
  m_screenHold.CharacterMade();
  // The companion NPCs get their sprite.
  if (m_sprites && typeId >= kSpriteNpcFirst && typeId <= kSpriteNpcLast && !m_sprites->Find(id)) m_sprites->Create(id);
  return npc;
}

uint64_t MainProcedure::CreateClientMan(const ClientManRecord& record) {
  // NaN or infinite values are refused before an object is created; 0 tells the caller that no
  // character was made.
  if (!m_objects || !IsFinite(record.position) || !std::isfinite(record.facing) || !std::isfinite(record.scale))
    return 0;
  auto* man = dynamic_cast<ClientMan*>(m_objects->Create(kObjClientMan));
  if (!man) return 0;
  const uint64_t id = man->GetHandle();
  // These characters come without an ID in the record, so the object handle serves as the ID and
  // is what the caller gets back.
  man->SetId(id);
  // The flag is 1 if either condition holds: with the first loading not done and quickLoad set, it
  // is 0 | 1 = 1.
  const uint32_t loadFlag = (m_firstLoadingDone ? 1u : 0u) | (record.quickLoad ? 1u : 0u);
  man->LoadMesh(new AppearanceLoader::Params(record.appearanceId, loadFlag, record.scale));
  if (GeActor* actor = man->GetActor()) {
    if (GeSceneMapImpl* map = CurrentSceneMap()) map->AddActor(actor);
    actor->SetFacingDegrees(record.facing, true);
  }
  man->ChangeState(0, 1);
  man->PlayAction(100, 1.0f, true);
  man->SetPosition(record.position);
  man->ApplyTypeConfig();
  if (m_clientMen) m_clientMen->Add(man);
  m_screenHold.CharacterMade();
  return id;
}

uint64_t MainProcedure::CreateScriptClientMan(uint32_t appearanceId, const GePoint3& position, float facing,
                                              float scale, bool load) {
  // Packs the script's arguments into a record, so script-made characters pass the same checks and
  // steps as the others.
  ClientManRecord record;
  record.appearanceId = appearanceId;
  record.position = position;
  record.facing = facing;
  record.scale = scale;
  record.quickLoad = load ? 1 : 0;
  return CreateClientMan(record);
}

bool MainProcedure::RefreshPlayerAppearance(uint64_t id, Unit* unit) {
  if (!unit) return false;
  const AxAppearanceDesc look = BuildPlayerAppearance(id);
  // Without a model name the unit keeps its present actor and is not added to the manager.
  if (look.model.empty()) return false;
  unit->CreateActorFromFile(look.model.c_str(), 1);
  unit->ApplyAppearance(look);
  // The call above can give the unit a different actor, so the current one is fetched again and
  // added to the map.
  if (GeSceneMapImpl* map = CurrentSceneMap())
    if (unit->GetActor()) map->AddActor(unit->GetActor());
  if (m_players) m_players->Add(unit);
  if (auto* man = dynamic_cast<Man*>(unit)) man->ResetState();
  AttachSceneTarget(unit->GetId());
  return true;
}

void MainProcedure::AreaMusicStep() {
  AreaMusic* music = m_mapLogic ? m_mapLogic->GetAreaMusic() : nullptr;
  if (!music) return;
  // The request is used up by one full update at the player's position. Without a player it stays
  // pending and the music just ticks, so the refresh is not lost.
  if (m_areaMusicRefresh && m_mainPlayer) {
    m_areaMusicRefresh = false;
    music->Update(m_mainPlayer->GetPosition());
  } else {
    music->Tick();
  }
}

void MainProcedure::Update(float seconds) {
  // The common work comes first because it reads the network: characters the server sent are made
  // here and count for the screen hold in this same frame.
  GameProcedure::Update(seconds);
  m_systemList.Update(seconds);
  TraceGameCall("AxSerialSystem::Update");
  if (m_mainPlayer) m_mainPlayer->Update(seconds);
  if (m_players) m_players->Update(seconds);
  if (m_invalidObjects) m_invalidObjects->Update(seconds);
  if (m_npcs) m_npcs->Update(seconds);
  if (m_clientMen) m_clientMen->Update(seconds);
  // The entity manager and the pick controller are reached through global getters and exist apart
  // from this world, so they need this test in place of a null check.
  if (m_entered) {
    GetEntityMng()->Update(seconds);
    GetAutoPickController()->Flush();
  }
  if (m_shikigami) m_shikigami->Update(seconds);
  if (m_sprites) m_sprites->Update(seconds);
  if (m_mapLogic) {
    m_mapLogic->Update(seconds);
    TraceGameCall("AxMapLogic::Update");
  }
  if (m_cinematics) m_cinematics->Update(seconds);
  if (m_spells) m_spells->Update(seconds);
  if (m_toDo) {
    m_toDo->Tick();
    TraceGameCall("AxToDoListMgr::Tick");
  }
  AreaMusicStep();
  if (m_war) m_war->Update(seconds);
  if (m_quests) m_quests->Update(seconds);
  if (m_instances) m_instances->Update(seconds);
  if (m_sceneRules) m_sceneRules->Update(seconds);
  // Example: the last character is made in frame 10, so the quiet count is 0 there, 1 in frame 11
  // and 2 in frame 12, where Frame returns true and the screen goes. It returns true once per
  // hold, since it is inactive afterwards.
  if (m_screenHold.Frame(seconds)) {
    ZQUIManager::DestroyLoadingScreen();
    WriteLog("Map", 100, "the transfer screen closes: the map's characters are made");
  }
  // What follows works on shared systems that outlive the world; without this return they would go
  // on running after Leave.
  if (!m_entered) return;

  // Every frame: the tracker's reports wait 10 s to the frame.
  AxQuestKillTracker::Instance().Tick(seconds);
  if (GeOptionModuleImpl* optionModule = GeOptionModuleImpl::Peek()) {
    GeApplication* app = GetGameApplication();
    // Without an application the frame rate is passed as 0.
    optionModule->AutoAdjust(seconds, app ? app->GetFps() : 0.0f);
  }
  AxSystemInfoReporter::Get().UpdateHeartbeat(seconds);
  TraceGameCall("AxSystemInfoReporter::Update");
  GetNPCControl()->Update(seconds);
  AxObservableManager::Get().Update(seconds);
  TraceGameCall("AxObservableManager::Update");
  CBrisanSys::FrameStep();
  GetAIManager()->Update(seconds);
  TraceGameCall("AIManager::Update");
  if (PathEffectManager* effects = PathEffectManager::Get()) effects->Update();
  if (SpellProxy* proxy = GetCurrentSpellProxy()) proxy->Update(seconds);
  UpdateViewHpRequest(seconds);
}

void MainProcedure::LateUpdate(float seconds) {
  if (m_entered) AxUnitTitleMgr::Instance()->UpdateAll(seconds);
}

void MainProcedure::RenderScene() {
  // The world is drawn under the interface, as the character scene is: the scene module's frame
  // (shadow pass, map and actors) first in the main frame.
  RenderWorld();
  if (m_screenHold.Active()) {
    // The held transfer screen covers the world drawn under it.
    if (ZQLoadingScreen* screen = ZQUIManager::GetLoadingScreen()) screen->DrawOver();
    // Interface and system drawing are skipped while the screen is held, so neither shows above
    // it.
    return;
  }
  ZQUIManager::Render();
  m_systemList.Render();
}

void MainProcedure::RenderWorld() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  // Nothing is drawn before the first map load has created the map logic, nor after Leave has
  // deleted it.
  if (m_mapLogic && scene) {
    scene->Render();
    // The scene leaves its camera applied; the 2D layer (name plates, interface) draws in screen
    // space, as the frame began.
    if (GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek()) graphics->ClearRendererCamera();
    scene->DrawStatistics();
  }
}

void MainProcedure::RenderPrePass() {
  // The scene's shadow-map pass runs inside GeSceneModuleImpl::Render (drawing it here as well
  // would draw it twice); only the main player's off-screen step is left for this pass.
  if (m_mainPlayer) m_mainPlayer->RenderOffscreen();
}

void MainProcedure::Leave() {
  // Lets the destructor and Enter call this without knowing the state; a second call does nothing.
  if (!m_entered) return;
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->SetTooltipCallback(nullptr);
  RemoveHelpTipUnitLocator();

  AxMallRkasReporter::Instance().Flush();
  // Handlers go before the managers they feed, so no game message is handled in a half-dismantled
  // world.
  if (NetSystem* net = GetNetSystem()) net->UnregisterHandlerTable(NetSystem::kGameTable);
  TraceGameCall("NetSystem::UnregisterHandlerTable(1)");

  // The systems are told while player, map and managers still exist; the list is cleared only
  // after that, further down.
  m_systemList.LeaveWorld();
  TraceGameCall("AxSerialSystem::LeaveWorld");
  // Boxes whose last result never came would keep their items; the mall's history and pull flag
  // and the exchange's lists belong to this role.
  AxRewardBox::Instance()->Clear();
  AxMallSystem::Instance()->ResetSession();
  AxGoldExchangeSupport::Instance().Reset();
  AxAuctionSupport::Instance().Reset();
  AxPitchBuySupport::Instance().Reset();
  m_systemList.Clear();
  TraceGameCall("AxSerialSystem::Clear");

  GetActivityManager()->Clear();
  // Peek with a null test: when there is no option set, there is nothing to unload.
  if (GeOptionSet* options = GeOptionSet::Peek()) {
    for (int32_t group : {1, 2, 3}) options->UnloadGroup(group);
  }
  TraceGameCall("GeOptionSet::UnloadGroup(1,2,3)");
  AxPlayerServerConfig::Instance()->ClearSettings();
  TraceGameCall("AxPlayerServerConfig::ClearSettings");

  m_tabTargets.Clear();
  // The decal and the marks must leave the scene before its map is unloaded below.
  DetachSceneEffect(m_regionDecalObject);
  if (CurrentSceneMap()) GetRoadMark()->RemoveMarks();
  m_regionDecal = nullptr;

  if (m_mainPlayer) {
    // The data is removed by ID, so this has to happen while the player object can still be asked
    // for it.
    RemoveMainPlayerData(m_mainPlayer->GetId());
    TraceGameCall("RemoveMainPlayerData");
    if (m_objects) m_objects->Remove(m_mainPlayer->GetHandle());
    // The object is gone from the object manager now; clearing the pointer keeps the later steps
    // from touching it.
    m_mainPlayer = nullptr;
  }

  if (m_mapLogic) {
    // The focus was the main player's actor, which was removed just above.
    SetSceneFocusActor(nullptr);
    m_mapLogic->UnloadMap();
    TraceGameCall("AxMapLogic::UnloadMap");
    delete m_mapLogic;
    m_mapLogic = nullptr;
  }
  // The totems' rings leave the scene before its map goes.
  if (AxFamilyTotemEffect* rings = PeekFamilyTotemEffect()) rings->OnActorStateSync();
  if (GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek()) {
    // The scene map goes after the map logic, which was built on that map's collision data.
    scene->UnloadMap();
    TraceGameCall("GeSceneModule::UnloadMap");
  }

  delete m_invalidObjects;
  m_invalidObjects = nullptr;
  delete m_npcs;
  m_npcs = nullptr;
  // The hover and camera hooks are replaced by empty ones now that the world they ask about is
  // going away.
  SetManMngHooks(ManMngHooks());
  delete m_players;
  m_players = nullptr;
  delete m_clientMen;
  m_clientMen = nullptr;
  // Has to come before m_objects is deleted, because clearing drops the entities through the
  // object manager.
  GetEntityMng()->Clear();
  delete m_shikigami;
  m_shikigami = nullptr;
  SetCompanionHooks(CompanionHooks());
  delete m_sprites;
  m_sprites = nullptr;
  // The workshops' item copies go with the items they live among.
  AxEquipRemoldSupport::Instance().OnLeaveWorld();
  AxEnhanceSnapshot::Release();
  // Unregistered before the delete, so the global getter never returns a destroyed manager; a
  // manager set by someone else is left alone.
  if (::GetItemManager() == m_items) SetItemManager(nullptr);
  delete m_items;
  m_items = nullptr;
  // Goes last among the unit containers, since they refer to objects that live in it.
  delete m_objects;
  m_objects = nullptr;

  // Compared before it is reset, so a manager that has been made current elsewhere stays current.
  // The spell manager and the skill test below follow the same rule.
  if (GetCurrentCinematicManager() == m_cinematics) SetCinematicManager(nullptr);
  m_cinematics = nullptr;
  if (GetCurrentSpellManager() == m_spells) SetCurrentSpellManager(nullptr);
  if (GetCurrentSkillTest() == m_skillTest) SetCurrentSkillTest(nullptr);
  m_spells = nullptr;
  m_war = nullptr;
  m_skillTest = nullptr;
  m_quests = nullptr;
  m_instances = nullptr;
  m_sceneRules = nullptr;
  m_npcFuncs = nullptr;
  m_countLimits = nullptr;
  m_toDo = nullptr;
  m_gmCmds = nullptr;

  // These handles name objects of the world just removed; kept, they could match unrelated objects
  // in the next one.
  m_hoverHandle = 0;
  m_lastPickedHandle = 0;
  m_leftPressHandle = m_rightPressHandle = 0;
  m_worldReady = false;

  GetAchManager()->Clear();
  AxObservableManager::Get().ReleaseObservables();
  TraceGameCall("AxObservableManager::ReleaseObservables");
  if (AxGameOperateMode* mode = AxGameOperateMode::Peek()) mode->SetMode(0);
  TraceGameCall("AxGameOperateMode::SetMode(0)");
  CBrisanSys::OnWorldLeft();
  GetCastSpellController()->ResetNextActions();
  // Cleared at the very end: until then the procedure counts as entered. Enter checks this flag to
  // decide whether a teardown is due first.
  m_entered = false;
}
