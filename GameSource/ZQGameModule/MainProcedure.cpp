#include "GameSource/ZQGameModule/MainProcedure.h"

#include <cmath>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/items/AxMallSystems.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxHeartBeatSystem.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/session/AxServerTime.h"
#include "GameSource/ZQGameLib/session/AxSystemInfoReporter.h"
#include "GameSource/ZQGameLib/session/AxWorldSystems.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/session/GameCallTrace.h"
#include "GameSource/ZQGameLib/session/GameScriptCalls.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/PathEffectManager.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/app/GeApplication.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/UBinaryReader.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/scene/GeScene.h"
#include "engine/scene/GeSceneModule.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"

MainProcedure* MainProcedure::s_instance = nullptr;

namespace {

std::string FolderFile(const char* key, const char* file) {
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder(key) : nullptr;
  return std::string(folder ? folder : "") + file;
}

constexpr float kQuestKillTrackerPeriod = 5.0f;

}  // namespace

MainProcedure::MainProcedure() {
  s_instance = this;
  m_dataStorage = new GeDataStorage();
  // Reachable before the tables load: a table's index may read the tables filed before it.
  SetDataStorage(m_dataStorage);
  m_dataStorage->Init();
}

MainProcedure::~MainProcedure() {
  Leave();
  if (::GetDataStorage() == m_dataStorage) SetDataStorage(nullptr);
  delete m_dataStorage;
  m_dataStorage = nullptr;
  if (s_instance == this) s_instance = nullptr;
}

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
  m_entered = true;

  if (NetSystem* net = GetNetSystem()) net->RegisterHandlerTable(NetSystem::kGameTable);
  TraceGameCall("NetSystem::RegisterHandlerTable(1)");

  FillSystemList();
  TraceGameCall("FillSystemList");

  GetActivityManager()->RequestActivityStatus();
  GetGameplayManager()->ResetStates();
  AxObservableManager::Get().CreateObservables();
  TraceGameCall("AxObservableManager::CreateObservables");

  m_invalidObjects = new InvalidObjectMng();
  m_npcs = new ManMng("npc");
  m_players = new ManMng("player", true);
  m_clientMen = new ManMng("client");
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
  SetItemManager(m_items);
  m_objects = new AxObjectManager();
  TraceGameCall("CreateManagers");

  AxGameOperateMode::Get().SetMode(0);
  TraceGameCall("AxGameOperateMode::SetMode(0)");
  m_npcFuncs->Build();
  GetAchManager()->Reset();
  AxPlayerServerConfig::Instance()->LoadPlayerConfig();
  TraceGameCall("AxPlayerServerConfig::LoadPlayerConfig");

  CharacterSceneController* selectScene = GetCharacterSceneController();
  if (selectScene && selectScene->IsSceneLoaded()) selectScene->UnloadScene();

  ZQUIManager::ShowLoadingBar(1, 1);
  ZQUIManager::SetLoadingBarProgress(0);

  m_cinematics = new UCinematicManager();
  m_spells = new USpellManager();
  m_spells->LoadKFMPreMap();
  LoadSpellData();

  if (InitMap()) OutputDebugStringA("InitMap初始成功\n");

  const AxEnterWorldValues& values = GetEnterWorldValues();
  if (AxLogicObject* object = m_objects->Create(kObjManPlayer)) {
    m_mainPlayer = static_cast<ManPlayer*>(object);
    TraceGameCall("AxObjectManager::Create(3)");
    m_mainPlayer->InitLocalPlayer();
    m_mainPlayer->SetId(values.roleId);
    m_mainPlayer->SetName(values.roleName.c_str());
    TraceGameCall("BuildRoleAppearanceById");
    const AxAppearanceDesc look = BuildRoleAppearanceById(values.roleId);
    m_mainPlayer->CreateActorFromFile(look.model.c_str(), 0);
    m_mainPlayer->ApplyAppearance(look);
    m_mainPlayer->PlayAction(100, 1.0f, true);
  }

  if (m_mainPlayer && m_dataStorage) {
    m_dataStorage->Add(6, m_mainPlayer->GetId(), new GeBagInfoData());
    TraceGameCall("GeDataStorage::Add(6)");
  }

  m_war = new WarManager();
  m_war->Reset();
  m_skillTest = new GameSkillTest();

  if (m_mainPlayer) {
    m_mainPlayer->SetPosition(values.position);
    if (GeActor* actor = m_mainPlayer->GetActor()) {
      GeSceneModule* scenes = GetGeSceneModule();
      if (GeSceneMapImpl* map = scenes ? scenes->GetSceneMap() : nullptr) map->AddActor(actor);
      SetSceneFocusActor(actor);
    }
  }

  LoadHelpConfig();
  LoadActorTitleConfig();

  ZQUIManager::SetLoadingBarProgress(30);
  ZQUIManager::DestroyLoadingBar();
  ZQUIManager::SwitchLayer(3);
  TraceGameCall("ZQUIManager::SwitchLayer(3)");

  m_firstLoadingDone = false;

  GeOptionSet* options = GeOptionSet::Instance();
  options->LoadGroup(1);
  options->ResetAll();
  TraceGameCall("GeOptionSet::LoadGroup(1)+ResetAll");

  m_worldReady = true;
  m_toDo->BuildFromTables();
  m_areaMusicRefresh = true;

  // "MainActorScale": a value that is not a positive number keeps the default 1.0.
  if (std::unique_ptr<FcfDocument> doc = FcfDocument::Load(FolderFile("Config", "ZQGameModule.fcf").c_str())) {
    float scale = doc->GetFloat("MainActorScale", 1.0f);
    if (!std::isfinite(scale) || scale <= 0.0f) scale = 1.0f;
    if (m_mainPlayer) m_mainPlayer->SetScale(scale);
  }

  AxSystemInfoReporter::Get().ArmHeartbeat();
  TraceGameCall("AxSystemInfoReporter::ArmHeartbeat");
  GetPassportManager()->OnEnterWorld();
  CBrisanSys::OnWorldEntered();

  AskScriptStrings(m_sceneCursorNames, "GetSceneCursorState", kSceneCursorCount, "");

  m_systemList.EnterWorld();
  TraceGameCall("AxSerialSystem::EnterWorld");
  GetMallRkasReporter()->Reset();
}

bool MainProcedure::LoadSpellData() {
  TraceGameCall("MainProcedure::LoadSpellData");
  UBinaryReader reader;
  if (!reader.Open(FolderFile("Table", "Spell.data").c_str())) return false;
  // A short spell part leaves both managers empty.
  if (m_spells && m_spells->LoadSpellPack(reader) && m_cinematics) m_cinematics->LoadCinematics(reader);
  SetCurrentCinematicManager(m_cinematics);
  return true;
}

bool MainProcedure::InitMap() {
  TraceGameCall("MainProcedure::InitMap");
  // A map load forgets the probe in flight.
  if (AxHeartBeatSystem* heartBeat = AxHeartBeatSystem::GetInstance()) heartBeat->Reset();
  return false;
}

void MainProcedure::OnSceneInput(GeInputEvent& event) { m_systemList.DispatchInput(&event); }

void MainProcedure::Update(float seconds) {
  GameProcedure::Update(seconds);
  m_systemList.Update(seconds);
  TraceGameCall("AxSerialSystem::Update");
  if (m_mainPlayer) m_mainPlayer->Update(seconds);
  if (m_players) m_players->Update(seconds);
  if (m_invalidObjects) m_invalidObjects->Update(seconds);
  if (m_npcs) m_npcs->Update(seconds);
  if (m_clientMen) m_clientMen->Update(seconds);
  if (m_entered) {
    GetEntityMng()->Update(seconds);
    GetAutoPickController()->Update();
  }
  if (m_shikigami) m_shikigami->Update(seconds);
  if (m_sprites) m_sprites->Update(seconds);
  if (m_mapLogic) {
    m_mapLogic->Update(seconds);
    TraceGameCall("AxMapLogic::Update");
  }
  if (m_cinematics) m_cinematics->Update(seconds);
  if (m_spells) m_spells->Update(seconds);
  if (m_toDo) m_toDo->Update();
  if (m_war) m_war->Update(seconds);
  if (m_quests) m_quests->Update(seconds);
  if (m_instances) m_instances->Update(seconds);
  if (m_sceneRules) m_sceneRules->Update(seconds);
  if (!m_entered) return;

  m_questKillSeconds += seconds;
  if (m_questKillSeconds > kQuestKillTrackerPeriod) {
    AxQuestKillTracker::Update(m_questKillSeconds);
    m_questKillSeconds = 0.0f;
  }
  if (GeOptionModuleImpl* optionModule = GeOptionModuleImpl::Peek()) {
    GeApplication* app = GetGameApplication();
    optionModule->AutoAdjust(seconds, app ? app->GetFps() : 0.0f);
  }
  AxSystemInfoReporter::Get().UpdateHeartbeat(seconds);
  TraceGameCall("AxSystemInfoReporter::Update");
  GetNPCControl()->Update(seconds);
  AxObservableManager::Get().Update(seconds);
  TraceGameCall("AxObservableManager::Update");
  CBrisanSys::FrameStep();
  GetAIManager()->Update(seconds);
  if (PathEffectManager* effects = PathEffectManager::Get()) effects->Update();
  if (m_regionSpellProxy) m_regionSpellProxy->Update(seconds);
  UnitTitleHpRequest::Update(seconds);
}

void MainProcedure::LateUpdate(float seconds) {
  if (m_entered) GetUnitTitleMgr()->Update(seconds);
}

void MainProcedure::RenderScene() {
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  if (m_mapLogic && scene) scene->DrawStatistics();
  ZQUIManager::Render();
  m_systemList.Render();
}

void MainProcedure::RenderPrePass() {
  // The scene's shadow-map pass runs inside GeSceneModuleImpl::Render (drawing it here as well
  // would draw it twice); only the main player's off-screen step is left for this pass.
  if (m_mainPlayer) m_mainPlayer->RenderOffscreen();
}

void MainProcedure::Leave() {
  if (!m_entered) return;

  GetMallRkasReporter()->Flush();
  if (NetSystem* net = GetNetSystem()) net->UnregisterHandlerTable(NetSystem::kGameTable);
  TraceGameCall("NetSystem::UnregisterHandlerTable(1)");

  m_systemList.LeaveWorld();
  TraceGameCall("AxSerialSystem::LeaveWorld");
  m_systemList.Clear();
  TraceGameCall("AxSerialSystem::Clear");

  GetActivityManager()->Clear();
  if (GeOptionSet* options = GeOptionSet::Peek()) {
    for (int32_t group : {1, 2, 3}) options->UnloadGroup(group);
  }
  TraceGameCall("GeOptionSet::UnloadGroup(1,2,3)");
  AxPlayerServerConfig::Instance()->ClearSettings();
  TraceGameCall("AxPlayerServerConfig::ClearSettings");

  m_tabTargets.clear();
  m_regionDecal = nullptr;

  if (m_mainPlayer) {
    RemoveMainPlayerData(m_mainPlayer->GetId());
    TraceGameCall("RemoveMainPlayerData");
    if (m_objects) m_objects->Remove(m_mainPlayer->GetHandle());
    m_mainPlayer = nullptr;
  }

  if (m_mapLogic) {
    SetSceneFocusActor(nullptr);
    m_mapLogic->UnloadMap();
    TraceGameCall("AxMapLogic::UnloadMap");
    delete m_mapLogic;
    m_mapLogic = nullptr;
  }
  if (GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek()) {
    scene->UnloadMap();
    TraceGameCall("GeSceneModule::UnloadMap");
  }

  delete m_invalidObjects;
  m_invalidObjects = nullptr;
  delete m_npcs;
  m_npcs = nullptr;
  delete m_players;
  m_players = nullptr;
  delete m_clientMen;
  m_clientMen = nullptr;
  GetEntityMng()->Clear();
  delete m_shikigami;
  m_shikigami = nullptr;
  delete m_sprites;
  m_sprites = nullptr;
  if (::GetItemManager() == m_items) SetItemManager(nullptr);
  delete m_items;
  m_items = nullptr;
  delete m_objects;
  m_objects = nullptr;

  if (GetCurrentCinematicManager() == m_cinematics) SetCurrentCinematicManager(nullptr);
  m_cinematics = nullptr;
  m_spells = nullptr;
  m_war = nullptr;
  m_skillTest = nullptr;
  m_regionSpellProxy = nullptr;
  m_quests = nullptr;
  m_instances = nullptr;
  m_sceneRules = nullptr;
  m_npcFuncs = nullptr;
  m_countLimits = nullptr;
  m_toDo = nullptr;
  m_gmCmds = nullptr;

  m_hoverKind = 0;
  m_hoverObject = nullptr;
  m_lastPicked = nullptr;
  m_worldReady = false;
  m_questKillSeconds = 0.0f;

  GetAchManager()->Clear();
  AxObservableManager::Get().ReleaseObservables();
  TraceGameCall("AxObservableManager::ReleaseObservables");
  if (AxGameOperateMode* mode = AxGameOperateMode::Peek()) mode->SetMode(0);
  TraceGameCall("AxGameOperateMode::SetMode(0)");
  CBrisanSys::OnWorldLeft();
  GetCastSpellController()->Reset();
  m_entered = false;
}
