// Loading the world's map: the current map id's folder from table 19, the scene map, its walk
// logic and logic files, the region decal and the road marks, with a loading screen only when
// the load shows its own; the logic-map switch; world objects made from records; the answer to
// entering a scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/AxWorldGuides.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMinMap.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelWorldMap.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameModule/LoadingScreenHold.h"
#include "engine/entity/GeActorKFMImpl.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/scene/GeScene.h"
#include "engine/util/GeLittleEndian.h"
#include "lauxlib.h"
#include "engine/entity/GeUpdateThrottle.h"
#include "engine/modules/GeAudioModule.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/AppearanceLoader.h"
#include "GameSource/ZQGameModule/GameProcedure.h"
#include "GameSource/ZQGameModule/MainProcedure.h"
#include "GameSource/ZQGameModule/SceneEntryHandlers.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/modules/GeOptionSet.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/LoadedSceneMap.h"
#include "tools/map/LogicFileWriter.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/RecordingAudioModule.h"
#include "tests/support/NifEngineFixture.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/support/RecordingNetSystem.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "tools/rbin/RbinTableWriter.h"
#include "zqproto.h"

namespace maploadtest {

using Steps = std::vector<std::string>;

Steps& MapTrace() {
  static Steps steps;
  return steps;
}
void RecordMapStep(const char* step) { MapTrace().push_back(step); }
Steps TakeSteps() {
  Steps out;
  out.swap(MapTrace());
  return out;
}
int CountStep(const Steps& steps, const std::string& step) { return int(std::count(steps.begin(), steps.end(), step)); }

constexpr int32_t kFlatMap = 1001;
constexpr int32_t kFlatLogicMap = 1002;  // the same folder
constexpr int32_t kOtherMap = 1003;
constexpr int32_t kBadFolderMap = 1004;
constexpr int32_t kMissingMap = 1005;
constexpr int32_t kUnloadableMap = 1006;

// The scene map "flat" (LoadedSceneMap writes it) and a second folder "other" with the same
// files; one music zone around the origin.
void PutLogicFiles(const std::string& folder) {
  MemoryFileSource* files = MemoryFileSource::Mounted();
  const LogicPayload sounds = SoundChunkWriter().Zone("music/flat", true, false, 0, 0, 500).Build();
  const auto designer = LogicFileWriter::Designer("art.lgc").Chunk(logicfile::kAreaMusic, sounds).End().Bytes();
  files->Put("Data\\Map\\" + folder + "\\0.logic", std::string(designer.begin(), designer.end()));
  const auto artist = LogicFileWriter::Artist().End().Bytes();
  files->Put("Data\\Map\\" + folder + "\\art.lgc", std::string(artist.begin(), artist.end()));
}

// Mark and decal effects that keep their description.
class DescribedEffect : public GeEffect {
public:
  DescribedEffect() { ++Made(); }
  static int& Made() {
    static int made = 0;
    return made;
  }
  bool Load(const Desc& desc, bool) override {
    if (const auto* mark = dynamic_cast<const MarkDesc*>(&desc)) file = mark->modelFile, scale = mark->scale;
    if (const auto* decal = dynamic_cast<const DecalDesc*>(&desc)) file = decal->textureFile, scale = decal->scale;
    return true;
  }
  std::string file;
  float scale = 0.0f;
};

class MapLoadTest : public niftest::NifEngineTest {
protected:
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    for (int kind : {1, 2}) EntityKindRows().effects[kind] = [] { return static_cast<GeEffect*>(new DescribedEffect); };
    platform::test::SetMessageBoxEcho(false);
    platform::test::ClearMessageBoxes();
    MemoryFileSource::Mounted()->Clear();
    MemoryFileSource::Mounted()->Put("GameBooter.lua", std::string());
    ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
    net = std::make_unique<RecordingNetSystem>();
    main = new MainProcedure();
    select = new SelectCharacterProcedure();
    GameProcedure* table[kProcedureCount] = {nullptr, select, nullptr, main, nullptr};
    SetProcedureTable(table);
    scene = std::make_unique<scenemaptest::LoadedSceneMap>(2000.0f, 5.0f);
    ASSERT_TRUE(scene->loaded);
    // A second flat map in the folder "other".
    gmcfwrite::GmcfWriter description;
    description.MapInfo(2000.0f, 1000.0f, 100.0f).Heights(2, 2, std::vector<float>(4, 5.0f)).ChunkCount(4);
    MemoryFileSource::Mounted()->Put("Data\\Map\\other\\other.gmcf", description.Build());
    MemoryFileSource::Mounted()->Put("Data\\Map\\other\\other.cwl", gmcfwrite::CwlWriter(2, std::vector<uint8_t>(4, 1)));
    PutLogicFiles("flat");
    PutLogicFiles("other");
    LoadMapTable();
    SetLogicMapId(kFlatMap);
    SetGameCallTraceSink(&RecordMapStep);
    MapTrace().clear();
  }
  void TearDown() override {
    SetGameCallTraceSink(nullptr);
    ClearProcedureTable();
    delete main;
    delete select;
    scene.reset();
    net.reset();
    MapTrace().clear();
    ZQUIManager::Destroy();
    if (ZQUIManager::IsLoadingScreenShown()) ZQUIManager::DestroyLoadingScreen();
    GeOptionSet::Release();
    GetEnterWorldValues() = AxEnterWorldValues();
    SetLogicMapId(0);
    SetCurrentMapName("");
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
    platform::test::SetMessageBoxEcho(true);
    for (int kind : {1, 2}) EntityKindRows().effects[kind] = nullptr;
    niftest::NifEngineTest::TearDown();
  }

  void LoadMapTable() {
    rbin::RbinTableWriter w(*FindTableRowById(AxMapInfoTable::kTableId));
    const struct {
      int32_t id;
      const char* dir;
      const char* name;
    } kRows[] = {{kFlatMap, "flat", "平原"},          {kFlatLogicMap, "flat", "平原二"}, {kOtherMap, "other", "他处"},
                 {kBadFolderMap, "..\\flat", "外"}, {kUnloadableMap, "nowhere", "无"}};
    for (const auto& row : kRows) {
      const size_t r = w.AddRecord();
      w.PutI32(r, 0, row.id);
      w.PutText(r, 16, row.dir);
      w.PutText(r, 24, row.name);
      w.PutI32(r, 28, row.id == kOtherMap ? 4 : 1);  // "other" is a family map
    }
    m_image = w.Build(false);
    auto* table = new AxMapInfoTable();
    main->GetDataStorage()->Add(0, uint64_t(AxMapInfoTable::kTableId), table);
    ASSERT_TRUE(table->LoadFromBuffer(m_image.data(), int32_t(m_image.size())));
  }

  // Enters the world (its loading bar is up during InitMap).
  void EnterWorld() {
    main->Enter();
    ASSERT_NE(GetMainPlayer(), nullptr);
    // The interface's first frames in the world run the world layer's loading bar out.
    for (int frame = 0; frame < 5; ++frame) ZQUIManager::Update(0.0f);
    ASSERT_FALSE(ZQUIManager::IsLoadingBarShown());
    TakeSteps();
  }

  std::unique_ptr<RecordingNetSystem> net;
  std::unique_ptr<scenemaptest::LoadedSceneMap> scene;
  MainProcedure* main = nullptr;
  SelectCharacterProcedure* select = nullptr;
  std::vector<uint8_t> m_image;  // outlives the table made from it
};

}  // namespace maploadtest

using namespace maploadtest;

TEST_F(MapLoadTest, EnteringLoadsTheMapUnderTheBarAndATeleportShowsItsOwnScreen) {
  main->Enter();
  const Steps entry = TakeSteps();
  EXPECT_EQ(CountStep(entry, "GeSceneModule::LoadMap"), 1);
  EXPECT_EQ(CountStep(entry, "ZQUIManager::ShowLoadingScreen"), 0) << "no progress of its own";
  EXPECT_EQ(std::string(main->GetMapFolder()), "flat");
  EXPECT_EQ(CurrentMapName(), "平原");
  AxMapLogic* logic = main->GetMapLogic();
  ASSERT_NE(logic, nullptr);
  EXPECT_EQ(logic->GetGridWidth(), 2);
  ASSERT_NE(logic->GetAreaMusic(), nullptr);
  EXPECT_EQ(logic->GetAreaMusic()->Zones().size(), 1u);
  EXPECT_EQ(GetRoadMark()->CountMarks(), AxRoadMark::kMarkCount);
  GeSceneMapImpl* map = scene->Map();
  ASSERT_NE(map, nullptr);
  // The decal and the six marks hang in the scene map; the decal is hidden.
  EXPECT_EQ(map->GetAttached().size(), 7u);
  const auto* decal = dynamic_cast<const DescribedEffect*>(main->GetRegionDecal());
  ASSERT_NE(decal, nullptr);
  EXPECT_FALSE(decal->IsVisible());
  EXPECT_EQ(decal->file, "Regional2.dds");
  EXPECT_FLOAT_EQ(decal->scale, 1000.0f);
  // The world layer's loading bar is up until the interface's first frames run it out.
  EXPECT_TRUE(ZQUIManager::IsLoadingBarShown());
  for (int frame = 0; frame < 5; ++frame) ZQUIManager::Update(0.0f);
  ASSERT_FALSE(ZQUIManager::IsLoadingBarShown());

  // A teleport to another folder: the loading screen goes 10..100 and is destroyed.
  SetLogicMapId(kOtherMap);
  ASSERT_TRUE(main->InitMap());
  EXPECT_EQ(ZQUIManager::GetLoadingScreenSteps(), (std::vector<int>{10, 20, 30, 50, 60, 70, 80, 100}));
  EXPECT_TRUE(ZQUIManager::IsLoadingScreenShown()) << "held for the map's characters";
  EXPECT_TRUE(main->IsLoadingScreenHeld());
  EXPECT_TRUE(main->IsAreaMusicRefreshPending());
  EXPECT_EQ(std::string(main->GetMapFolder()), "other");
  EXPECT_EQ(CurrentMapName(), "他处");
  EXPECT_EQ(scene->Map()->GetAttached().size(), 7u) << "the old decal and marks left with the old map";
  main->Leave();
  EXPECT_EQ(GetRoadMark()->CountMarks(), 0);
}

TEST_F(MapLoadTest, TheAreaMusicIsPlacedAtTheMainPlayerAfterEveryLoad) {
  // No bank on disk here: the scripts' default stands in for the zone's music.
  ASSERT_EQ(luaL_dostring(GeLuaCall::GetState(), "function GetDefaultBGMusicName(n) return 'music/flat' end"), 0);
  RecordingAudioModule audio;
  SetSoundAudioModule(&audio);
  AxSoundManager* sound = &AxSoundManager::Instance();
  sound->Reset();
  GetEnterWorldValues().position = GePoint3{100.0f, 200.0f, 0.0f};  // inside the zone of radius 500
  EnterWorld();
  EXPECT_TRUE(main->IsAreaMusicRefreshPending());
  main->Update(0.02f);
  EXPECT_FALSE(main->IsAreaMusicRefreshPending());
  EXPECT_EQ(sound->GetBgMusic(), "music/flat");
  EXPECT_EQ(audio.Take(), std::vector<std::string>{"play music/flat"});
  main->Update(0.02f);
  EXPECT_EQ(audio.Take(), std::vector<std::string>{}) << "no actor: the frame step does nothing";
  // A teleport stops the music and places it again on the next frame.
  SetLogicMapId(kOtherMap);
  ASSERT_TRUE(main->InitMap());
  EXPECT_EQ(sound->GetBgMusicInstance(), -1);
  main->Update(0.02f);
  EXPECT_EQ(sound->GetBgMusic(), "music/flat");
  EXPECT_EQ(audio.Take(), (std::vector<std::string>{"stop 1", "play music/flat"}));
  main->Leave();
  sound->Reset();
  SetSoundAudioModule(nullptr);
}


TEST_F(MapLoadTest, LogicSwitchesKeepTheSceneMapOnTheSameFolder) {
  EnterWorld();
  const GeEntity* decal = main->GetRegionDecal();
  ASSERT_NE(decal, nullptr);
  const int made = DescribedEffect::Made();
  SetLogicMapId(kFlatLogicMap);
  ASSERT_TRUE(main->SwitchLogicMap());
  Steps steps = TakeSteps();
  EXPECT_EQ(CountStep(steps, "GeSceneModule::LoadMap"), 0);
  EXPECT_EQ(CountStep(steps, "AxMapLogic::LoadLogicFile"), 1);
  EXPECT_EQ(CountStep(steps, "LittleSpriteMng::Clear"), 1);
  EXPECT_EQ(main->GetRegionDecal(), decal);
  EXPECT_EQ(DescribedEffect::Made(), made) << "no new decal or marks";
  EXPECT_EQ(CurrentMapName(), "平原二");
  EXPECT_EQ(ZQUIManager::GetLoadingScreenSteps(), (std::vector<int>{10, 20, 30, 60, 70, 80, 100}));
  EXPECT_EQ(CountStep(steps, "ZQUIPanelNpcList::OnMapChanged"), 1);

  SetLogicMapId(kOtherMap);
  ASSERT_TRUE(main->SwitchLogicMap());
  steps = TakeSteps();
  EXPECT_EQ(CountStep(steps, "GeSceneModule::LoadMap"), 1) << "another folder loads fully";
  EXPECT_EQ(DescribedEffect::Made(), made + 1) << "a new decal; the marks move to the new scene";

  // Without a record: false, nothing loads.
  SetLogicMapId(kMissingMap);
  EXPECT_FALSE(main->SwitchLogicMap());
  EXPECT_EQ(CountStep(TakeSteps(), "GeSceneModule::LoadMap"), 0);
  main->Leave();
}

TEST_F(MapLoadTest, MissingRecordsAndRefusedFoldersReloadThePreviousFolder) {
  EnterWorld();
  for (int32_t id : {kMissingMap, kBadFolderMap}) {
    SetLogicMapId(id);
    EXPECT_TRUE(main->InitMap()) << id;
    EXPECT_EQ(std::string(main->GetMapFolder()), "flat") << id;
    EXPECT_EQ(CountStep(TakeSteps(), "GeSceneModule::LoadMap"), 1) << id;
  }
  // A folder without a scene map: false, the screen destroyed, the objects gone.
  SetLogicMapId(kUnloadableMap);
  EXPECT_FALSE(main->InitMap());
  EXPECT_FALSE(ZQUIManager::IsLoadingScreenShown());
  EXPECT_EQ(ZQUIManager::GetLoadingScreenSteps(), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(main->GetRegionDecal(), nullptr);
  main->Leave();
}

// A scene target that counts its announcements.
class CountingSceneTarget : public SceneTarget {
public:
  explicit CountingSceneTarget(uint64_t id) : SceneTarget(id, "") {}
  bool GetPosition(GePoint3& out) override {
    out = GePoint3{};
    return true;
  }
  void Announce() override { ++announced; }
  int announced = 0;
};

TEST_F(MapLoadTest, RecordsBecomeDropsTrapsTriggersNpcsAndClientCharacters) {
  EnterWorld();
  ManPlayer* player = GetMainPlayer();
  auto* target = new CountingSceneTarget(501);
  player->SetSceneTarget(target);
  EXPECT_EQ(target->announced, 1);
  const struct {
    const char* why;
    int32_t entityKind;
    uint8_t dropKind;
    uint8_t itemType;
    int32_t objectType;  // -1: nothing
    const char* model;
  } kCases[] = {
      {"equipment", 1, 1, 4, kObjTrophy, "AxEquipTrophyModel"},
      {"goods", 1, 1, 8, kObjTrophy, "AxGoodsTrophyModel"},
      {"item type 9: no model", 1, 1, 9, kObjTrophy, ""},
      {"money", 1, 2, 0, kObjMoneyTrophy, "AxMoneyTrophyModel"},
      {"soul orb", 1, 3, 0, kObjCBESoulTrophy, "AxCBESoulTrophyModel"},
      {"experience orb", 1, 4, 0, kObjSKExpTrophy, "AxSKExpTrophyModel"},
      {"drop kind 5", 1, 5, 1, -1, ""},
      {"trap", 2, 0, 0, kObjTrapEntity, "AxTrapModel"},
      {"trigger", 5, 0, 0, kObjTriggerEntity, "AxTriggerModel"},
      {"entity kind 3", 3, 0, 0, -1, ""},
  };
  uint64_t id = 500;
  for (const auto& c : kCases) {
    AxEntityRecord record;
    record.id = ++id;
    record.entityKind = c.entityKind;
    record.dropKind = c.dropKind;
    record.itemRecord = {c.itemType, 7, 7};
    AxEntity* entity = main->CreateEntityFromRecord(record);
    if (c.objectType < 0) {
      EXPECT_EQ(entity, nullptr) << c.why;
      continue;
    }
    ASSERT_NE(entity, nullptr) << c.why;
    EXPECT_EQ(entity->GetType(), c.objectType) << c.why;
    EXPECT_EQ(entity->GetModelKind(), c.model) << c.why;
    EXPECT_EQ(entity->GetItemRecord().size(), c.entityKind == 1 ? 3u : 0u) << c.why;
    EXPECT_EQ(entity->GetId(), record.id) << c.why;
    // The target naming the first drop was announced again when it came.
    EXPECT_EQ(target->announced, 2) << c.why;
  }

  ManNPC* npc = main->CreateNpc(12, 34, 0x77, 2);
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(FindNpcById(0x77), npc);
  ASSERT_NE(npc->GetLoadRequest(), nullptr);
  EXPECT_EQ(static_cast<AppearanceLoader::Params*>(npc->GetLoadRequest())->GetAppearanceId(), 34u);
  EXPECT_EQ(npc->GetLoadRequest()->IsBackground(), false) << "before the first loading is done";

  ClientManRecord man;
  man.appearanceId = 9;
  man.position = GePoint3{10.0f, 20.0f, 0.0f};
  man.scale = 1.5f;
  man.quickLoad = 1;
  const uint64_t a = main->CreateClientMan(man), b = main->CreateClientMan(man);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  Unit* first = FindClientManById(a);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetPosition(), man.position);
  EXPECT_EQ(static_cast<Man*>(first)->GetLayerState(0), 1);
  EXPECT_EQ(static_cast<Man*>(first)->GetLastAction(), 100);
  EXPECT_EQ(first->GetLoadRequest()->IsBackground(), true);
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    ClientManRecord refused = man;
    refused.position.y = bad;
    EXPECT_EQ(main->CreateClientMan(refused), 0u);
    refused = man;
    refused.scale = bad;
    EXPECT_EQ(main->CreateClientMan(refused), 0u);
  }
  main->RemoveClientMan(a);
  EXPECT_EQ(FindClientManById(a), nullptr);

  // A teleport empties the managers.
  SetLogicMapId(kOtherMap);
  ASSERT_TRUE(main->InitMap());
  EXPECT_EQ(FindNpcById(0x77), nullptr);
  EXPECT_EQ(FindClientManById(b), nullptr);
  EXPECT_EQ(FindEntityById(501), nullptr);
  main->Leave();
}

TEST_F(MapLoadTest, TheEnterSceneAnswerEntersTheWorldOrReloadsItsMap) {
  SwitchProcedure(select);
  std::vector<uint8_t> body(sizeof(SCENE_ENTER_RSP), 0);
  SCENE_ENTER_RSP answer{};
  answer.ret = 0;
  std::strcpy(answer.info.base.actor_name, "主角");
  answer.info.base.map = kFlatMap;
  answer.info.base.pos_x = 300;
  answer.info.base.pos_y = 400;
  std::memcpy(body.data(), &answer, sizeof answer);

  // A refusal and a short body change nothing.
  SCENE_ENTER_RSP refused = answer;
  refused.ret = 3;
  On_SCENE_MSGID_ENTER_RSP(&refused, int(sizeof refused));
  On_SCENE_MSGID_ENTER_RSP(body.data(), int(body.size()) - 1);
  EXPECT_EQ(GetCurProcedure(), select);
  EXPECT_EQ(GetEnterWorldValues().roleName, "");

  SetLogicMapId(0);
  On_SCENE_MSGID_ENTER_RSP(body.data(), int(body.size()));
  EXPECT_EQ(GetCurProcedure(), main);
  EXPECT_EQ(LogicMapId(), uint32_t(kFlatMap));
  EXPECT_EQ(GetEnterWorldValues().roleName, "主角");
  EXPECT_EQ(GetMainPlayer()->GetPosition(), (GePoint3{300.0f, 400.0f, 5.0f})) << "on the ground";
  EXPECT_EQ(std::string(main->GetMapFolder()), "flat");
  TakeSteps();

  // In the world: a teleport reloads the map and clears the player's pending-state word.
  GetMainPlayer()->SetPendingFlag(0x5);
  answer.info.base.map = kOtherMap;
  On_SCENE_MSGID_ENTER_RSP(&answer, int(sizeof answer));
  EXPECT_EQ(GetMainPlayer()->GetPendingFlag(), 0u);
  EXPECT_EQ(CountStep(TakeSteps(), "GeSceneModule::LoadMap"), 1);
  EXPECT_EQ(std::string(main->GetMapFolder()), "other");
  SwitchProcedure(select);
}

// The entry steps run in their order, whether the world is entered or its map reloaded; only a
// family map asks for the family; a body of 5 enters with model kind 3.
TEST_F(MapLoadTest, TheEntryStepsRunInOrderAndOnlyAFamilyMapAsksForTheFamily) {
  const std::vector<std::string> kKnown = {
      "EnterSceneMap.Spawn",         "SwitchProcedure",         "MainProcedure::LoadCurrentMap",
      "UCinematicManager::ClearAll", "EnterSceneMap.MainPlayer", "EnterSceneMap.SceneState",
      "EnterSceneMap.ClearRoutes",   "EnterSceneMap.ClearTracking", "FireEvent EnterMap",
      "EnterSceneMap.MapObservers",  "FamilySystem::RequestFamilyData", "EnterSceneMap.Entered",
      "SceneEnter.ClearPending"};
  auto entrySteps = [&] {
    Steps known;
    for (const std::string& step : TakeSteps())
      if (std::find(kKnown.begin(), kKnown.end(), step) != kKnown.end()) known.push_back(step);
    return known;
  };
  auto expected = [&](const char* procedureStep, bool family) {
    Steps out;
    for (const std::string& step : kKnown) {
      if ((step == "SwitchProcedure" || step == "MainProcedure::LoadCurrentMap") && step != procedureStep) continue;
      if (step == "FamilySystem::RequestFamilyData" && !family) continue;
      if (step == "UCinematicManager::ClearAll" && !GetCinematicManager()) continue;
      out.push_back(step);
    }
    return out;
  };
  SwitchProcedure(select);
  TakeSteps();
  SCENE_ENTER_RSP answer{};
  answer.info.base.actor_id = 0x51;
  answer.info.base.map = kFlatMap;
  answer.info.base.actor_model.body = 5;
  answer.info.base.actor_model.gender = 1;
  On_SCENE_MSGID_ENTER_RSP(&answer, int(sizeof answer));
  ASSERT_EQ(GetCurProcedure(), main);
  EXPECT_EQ(entrySteps(), expected("SwitchProcedure", false));
  {
    const std::vector<int> none = net->SentIds();
    EXPECT_EQ(std::count(none.begin(), none.end(), 9615), 0) << "no family map, no family request";
  }
  EXPECT_EQ(GetEnterWorldValues().modelKind, 3);
  EXPECT_TRUE(GetEnterWorldValues().sceneEntered);

  // In the world, onto the family map: the map panels' routes and the new map's route marks go.
  ZQUIPanelWorldMap* worldMap = ZQUIManager::GetWorldMapPanel();
  ZQUIPanelMinMap* miniMap = ZQUIManager::GetMinMapPanel();
  ASSERT_TRUE(worldMap && miniMap);
  worldMap->SetMapMarks({WorldMapMark{}}, kOtherMap, 9997);
  worldMap->SetMapMarks({WorldMapMark{}}, kOtherMap, 1);
  worldMap->SetRoute(true, {GePoint{1.0f, 2.0f}});
  worldMap->ShowRoute(true);
  miniMap->ResetRoute(true);
  miniMap->AddRoutePoint(1.0f, 2.0f);
  answer.info.base.map = kOtherMap;
  answer.info.base.actor_model.body = 0;
  GeUpdateThrottle::SetEnabled(false);
  GeAudioModule* audio = GeAudioModuleImpl::Peek();
  if (audio) audio->SetListenerMode(2);
  GetOrCreateBaseInfoData(0x51)->SetFamily(0x5A11, "clan");  // the request names the player's family
  net->Clear();
  On_SCENE_MSGID_ENTER_RSP(&answer, int(sizeof answer));
  EXPECT_EQ(entrySteps(), expected("MainProcedure::LoadCurrentMap", true));
  const std::vector<int> sent = net->SentIds();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), 9615), 1) << "the family data request";
  GetOrCreateBaseInfoData(0x51)->SetFamily(0, "");
  EXPECT_TRUE(GeUpdateThrottle::IsEnabled()) << "the entered scene turns the update manager on";
  if (audio) { EXPECT_EQ(audio->GetListenerMode(), 0); }
  ASSERT_EQ(ZQUIManager::GetWorldMapPanel(), worldMap) << "the panels outlive a map reload";
  ASSERT_EQ(ZQUIManager::GetMinMapPanel(), miniMap);
  EXPECT_TRUE(worldMap->GetMapMarks(kOtherMap, 9997).empty());
  EXPECT_EQ(worldMap->GetMapMarks(kOtherMap, 1).size(), 1u) << "other kinds stay";
  EXPECT_FALSE(worldMap->IsRouteDrawn());
  EXPECT_FALSE(worldMap->IsRouteShown());
  EXPECT_TRUE(worldMap->GetRoute().empty());
  EXPECT_FALSE(miniMap->IsRouteDrawn());
  EXPECT_TRUE(miniMap->GetRoute().empty());
  EXPECT_EQ(GetEnterWorldValues().modelKind, 1) << "the gender when there is no body";
  EXPECT_EQ(GetEnterWorldValues().previousMapId, uint32_t(kFlatMap));

  // A refusal runs none of them.
  answer.ret = 5;
  GeUpdateThrottle::SetEnabled(false);
  On_SCENE_MSGID_ENTER_RSP(&answer, int(sizeof answer));
  EXPECT_TRUE(entrySteps().empty());
  EXPECT_FALSE(GeUpdateThrottle::IsEnabled());
  GeUpdateThrottle::SetEnabled(true);
  EXPECT_EQ(LogicMapId(), uint32_t(kOtherMap));
  SwitchProcedure(select);
}

// The chosen role's look names the sample role's model "Hero\\Hero.KFM": the main player enters
// as an animated actor of that file (made by the entity module's KFM kind; reading the files is
// the actor's own business), at the enter position, in the scene map.
TEST_F(MapLoadTest, TheMainPlayerEntersAsTheRolesAnimatedModelAtTheEnterPosition) {
  ASSERT_EQ(luaL_dostring(GeLuaCall::GetState(), "function ZQGetChaPrimaryModuleEx(c, n) if n == 1 then return 'Hero' end end"), 0);
  ForgetPrimaryAppearances();
  constexpr uint64_t kRoleId = 0x51;
  std::vector<uint8_t> roles(AxPlayerServerConfig::kRoleListSize, 0);
  // The role list and the looks are process-wide: emptied again however the test ends.
  struct Restore {
    ~Restore() {
      const std::vector<uint8_t> none(AxPlayerServerConfig::kRoleListSize, 0);
      AxPlayerServerConfig::Instance()->SetRoleList(none.data(), none.size());
      ForgetPrimaryAppearances();
    }
  } restore;
  PutLeU32(roles.data(), AxPlayerServerConfig::kRoleCountAt, 1);
  PutLeU64(roles.data(), AxPlayerServerConfig::kRolesAt + AxPlayerServerConfig::kRoleIdAt, kRoleId);
  ASSERT_TRUE(AxPlayerServerConfig::Instance()->SetRoleList(roles.data(), roles.size()));
  GetEnterWorldValues().roleId = kRoleId;
  GetEnterWorldValues().position = GePoint3{300.0f, 400.0f, 0.0f};

  EnterWorld();
  auto* actor = dynamic_cast<GeActorKFMImpl*>(GetMainPlayer()->GetActor());
  ASSERT_NE(actor, nullptr) << "the role's model makes an animated actor";
  EXPECT_EQ(actor->GetDesc().kfmFile, "Hero\\Hero.KFM");
  EXPECT_EQ(actor->GetPosition(), (GePoint3{300.0f, 400.0f, 0.0f}));
  EXPECT_EQ(actor->GetPrimarySequence(), 100) << "the main player stands in its stance";
  const std::vector<GeActor*>& inMap = scene->Map()->GetActorList()->GetAll();
  EXPECT_EQ(std::count(inMap.begin(), inMap.end(), actor), 1);
  main->Update(0.02f);
  EXPECT_EQ(GetMainPlayer()->GetActor(), actor);
  main->Leave();
}

namespace maploadtest {

// The flat map's artist file with these map model records.
void PutMapModels(const PathListWriter& records) {
  const auto artist = LogicFileWriter::Artist().Chunk(logicfile::kMapModels, records.Build()).End().Bytes();
  MemoryFileSource::Mounted()->Put("Data\\Map\\flat\\art.lgc", std::string(artist.begin(), artist.end()));
}

std::vector<int64_t> Group(const AxMapLogic& logic, int32_t column, int32_t row) {
  const std::vector<int64_t>* group = logic.GetChunkGroup(column, row);
  return group ? *group : std::vector<int64_t>{-1};
}

}  // namespace maploadtest

// The artist file's map models on the flat map (2 x 2 chunks of 1000): a record with a path key
// (creation mode 2) is made hidden as the logic is read and is never filed under a chunk; the
// others come with their chunk, once however often it streams in, and go with it.
TEST_F(MapLoadTest, MapModelsComeAtOnceOrWithTheirTerrainChunks) {
  constexpr float kUpright[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float sign[3] = {100, 100, 5}, barrelA[3] = {300, 1500, 5}, barrelB[3] = {400, 1600, 5};
  const float farBarrel[3] = {1500, 1500, 5}, nowhere[3] = {nan, 1500, 5};
  PathListWriter records;
  records.Path("MapModel\\sign.nif", 0, sign, kUpright, 0, {{100, 100, 5, 0}}, {}, 1.0f)  // 0: made at once
      .Path("MapModel\\barrel.nif", 0, barrelA, kUpright, 0, {}, {}, 1.5f)               // 1: chunk (0, 1)
      .Path("MapModel\\barrel.nif", 0, barrelB, kUpright, 0, {}, {}, 1.0f)               // 2: chunk (0, 1)
      .Path("MapModel\\barrel.nif", 0, farBarrel, kUpright, 0, {}, {}, 1.0f)             // 3: chunk (1, 1)
      .Path("..\\..\\secret.nif", 0, barrelA, kUpright, 0, {}, {}, 1.0f)                // 4: leaves its folder
      .Path("MapModel\\nan.nif", 0, nowhere, kUpright, 0, {}, {}, 1.0f)                 // 5: not finite
      .Path("MapModel\\moving.nif", 0, nowhere, kUpright, 0, {{1, 2, 3, 10}}, {}, 1.0f);  // 6: not finite
  PutMapModels(records);
  GetEnterWorldValues().roleId = 0x51;  // a main player of its own id (the first record's is 0)
  EnterWorld();
  AxMapLogic* logic = main->GetMapLogic();
  ASSERT_NE(logic, nullptr);
  ASSERT_EQ(logic->GetMapModelPaths().size(), 7u);
  AxEntityMng* entities = GetEntityMng();
  AxEntity* made = entities->Find(0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetType(), kObjMapModelEntity);
  ASSERT_NE(made->GetActor(), nullptr);
  EXPECT_FALSE(made->GetActor()->IsVisible()) << "hidden until its first update";
  EXPECT_EQ(entities->Find(6), nullptr);
  EXPECT_EQ(logic->GetChunkGroupCount(), 0u);
  const size_t before = entities->GetObjects().size();

  logic->CreateEntitiesInChunk(0, 1);
  EXPECT_EQ(Group(*logic, 0, 1), (std::vector<int64_t>{1, 2})) << "the refused records made nothing";
  AxEntity* barrel = entities->Find(1);
  ASSERT_NE(barrel, nullptr);
  EXPECT_EQ(barrel->GetPosition(), (GePoint3{300, 1500, 5}));
  EXPECT_FLOAT_EQ(barrel->GetScale(), 1.5f);
  EXPECT_TRUE(barrel->IsFading()) << "it fades in";
  // Streamed in again: the ids it holds are not made again.
  logic->CreateEntitiesInChunk(0, 1);
  EXPECT_EQ(Group(*logic, 0, 1), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(entities->Find(1), barrel);
  EXPECT_EQ(entities->GetObjects().size(), before + 2);
  // The chunk fading out fades its entities out.
  logic->UpdateEntitiesInChunk(0, 1, 0);
  EXPECT_TRUE(barrel->IsFading());
  EXPECT_EQ(barrel->GetFadeAlpha(), 1.0f);
  // A chunk that never had entities: nothing.
  logic->RemoveEntitiesInChunk(1, 0);
  EXPECT_EQ(entities->GetObjects().size(), before + 2);
  // The chunk of the mode-2 record's place holds none of it.
  logic->CreateEntitiesInChunk(0, 0);
  EXPECT_EQ(Group(*logic, 0, 0), std::vector<int64_t>{});
  logic->RemoveEntitiesInChunk(0, 1);
  EXPECT_EQ(entities->Find(1), nullptr);
  EXPECT_EQ(entities->Find(2), nullptr);
  EXPECT_EQ(Group(*logic, 0, 1), std::vector<int64_t>{-1});
  EXPECT_EQ(entities->Find(0), made);

  // Its first update shows it where its record stands (the map logic the world shows, as the
  // selection scene's controller installs it in the client).
  SetCurrentMapLogicSource(&CurrentSessionMapLogic);
  ASSERT_EQ(GetCurrentMapLogic(), logic);
  ASSERT_NE(GetMainPlayerId(), 0u);
  main->Update(0.1f);
  EXPECT_TRUE(made->GetActor()->IsVisible());
  EXPECT_EQ(made->GetPosition(), (GePoint3{100, 100, 5}));
  SetCurrentMapLogicSource(nullptr);
  // The scene forwarders reach the flat map (ground 5 everywhere on it).
  float height = 0.0f;
  EXPECT_EQ(logic->QuerySceneHeight(10.0f, 10.0f, height), 1);
  EXPECT_FLOAT_EQ(height, 5.0f);
  main->Leave();
}

// After a map change inside the world the transfer screen stays while the server's characters
// come, and closes on the second frame without a new one; the next change replaces a held screen.
TEST_F(MapLoadTest, TheTransferScreenStaysUntilTheMapsCharactersAreMade) {
  EnterWorld();
  SetLogicMapId(kFlatLogicMap);
  ASSERT_TRUE(main->SwitchLogicMap());
  ASSERT_TRUE(main->IsLoadingScreenHeld());
  main->Update(0.02f);
  EXPECT_TRUE(ZQUIManager::IsLoadingScreenShown()) << "no character yet";
  ASSERT_NE(main->CreateNpc(1, 0, 9001, 0), nullptr);
  main->Update(0.02f);
  ASSERT_NE(main->CreateNpc(1, 0, 9002, 0), nullptr);
  main->Update(0.02f);
  main->Update(0.02f);
  EXPECT_TRUE(ZQUIManager::IsLoadingScreenShown()) << "one quiet frame after the last character";
  main->Update(0.02f);
  EXPECT_FALSE(ZQUIManager::IsLoadingScreenShown());
  EXPECT_FALSE(main->IsLoadingScreenHeld());

  // A teleport while the screen is held: its own screen, steps and hold.
  SetLogicMapId(kFlatLogicMap);
  ASSERT_TRUE(main->SwitchLogicMap());
  SetLogicMapId(kOtherMap);
  ASSERT_TRUE(main->InitMap());
  EXPECT_EQ(ZQUIManager::GetLoadingScreenSteps(), (std::vector<int>{10, 20, 30, 50, 60, 70, 80, 100}));
  EXPECT_TRUE(main->IsLoadingScreenHeld());
  // A map no character comes to closes after half a second of frames.
  for (int frame = 0; frame < 4; ++frame) main->Update(0.1f);
  EXPECT_TRUE(ZQUIManager::IsLoadingScreenShown());
  main->Update(0.2f);
  EXPECT_FALSE(ZQUIManager::IsLoadingScreenShown());

  // A failed load closes its screen at once.
  SetLogicMapId(kUnloadableMap);
  EXPECT_FALSE(main->InitMap());
  EXPECT_FALSE(ZQUIManager::IsLoadingScreenShown());
  EXPECT_FALSE(main->IsLoadingScreenHeld());
  main->Leave();
}

// The hold's frames as a string: 'c' a frame that made a character, '.' one that made none, '0' a
// frame of no time, each 0.125 s otherwise; the frame (1-based) on which the screen closes.
TEST(LoadingScreenHoldTest, TheScreenClosesAfterTheCharactersOrItsLimits) {
  const struct {
    const char* name;
    std::string frames;
    int closesOn;
  } kCases[] = {
      {"two quiet frames after the last character", "cc.c..", 6},
      {"no character: half a second", "......", 4},
      {"characters every frame: five seconds at most", std::string(60, 'c'), 40},
      {"frames of no time: at most 300", std::string(400, '0'), 300},
  };
  for (const auto& c : kCases) {
    LoadingScreenHold hold;
    hold.CharacterMade();
    EXPECT_FALSE(hold.Frame(0.1f)) << c.name << ": nothing held yet";
    hold.Begin();
    int closed = 0;
    for (size_t i = 0; i < c.frames.size() && !closed; ++i) {
      if (c.frames[i] == 'c') hold.CharacterMade();
      if (hold.Frame(c.frames[i] == '0' ? 0.0f : 0.125f)) closed = int(i) + 1;
    }
    EXPECT_EQ(closed, c.closesOn) << c.name;
    EXPECT_FALSE(hold.Active()) << c.name;
  }
}
