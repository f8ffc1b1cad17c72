// The selection and creation scene over a written ground map, groups file and cinematic pack,
// with a recording actor kind: loading and unloading, the groups' characters, the pose cycle and
// the scene's cinematics.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/session/CSelectedManAvator.h"
#include "GameSource/ZQGameLib/session/CameraAnimData.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelCreateCharacter.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/session/CinematicSingletons.h"
#include "GameSource/ZQGameLib/session/CreateCharCinematics.h"
#include "GameSource/ZQGameLib/units/ActorFadeTasks.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEventSet.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "engine/scene/GeEnvironmentSetting.h"
#include "engine/scene/GeSceneParts.h"
#include "lauxlib.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/ActorTestSupport.h"
#include "tools/map/EnvChunkWriter.h"
#include "tools/map/LogicFileWriter.h"
#include "tools/scene/CameraAnimWriter.h"
#include "tools/spells/SpellDataWriter.h"
#include "tests/support/LoadedSceneMap.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/RecordingScriptModule.h"

namespace charscene {

// An actor of kind 1 that records what the scene asks of it, keeps its end-of-sequence handlers
// and refuses the files that contain one of the refused texts.
class PoseActor : public actortest::RecordingActor {
public:
  static std::vector<std::string>& Refused() {
    static std::vector<std::string> refused;
    return refused;
  }
  static std::vector<PoseActor*>& Live() {
    static std::vector<PoseActor*> live;
    return live;
  }
  PoseActor() { Live().push_back(this); }
  ~PoseActor() override { Live().erase(std::find(Live().begin(), Live().end(), this)); }

  bool InitFromDesc(const Desc& desc, bool) override {
    const auto* kfm = dynamic_cast<const KfmDesc*>(&desc);
    file = kfm ? kfm->kfmFile : "";
    for (const std::string& text : Refused())
      if (file.find(text) != std::string::npos) return false;
    return true;
  }
  bool SetSequence(int32_t sequence, float speed = 1.0f, float blend = 0.0f, bool force = false) override {
    RecordingActor::SetSequence(sequence, speed, blend, force);
    primary = sequence;
    return true;
  }
  int32_t GetPrimarySequence() const override { return primary; }
  bool GetAnimationInfo(int32_t sequence, bool& loops, float& length) const override {
    loops = looping.count(sequence) != 0;
    length = 1.0f;
    return !looping.empty();
  }
  int32_t GetCurrentSequence() const override { return primary; }
  void StopSequence() override { ++stops; }
  void SetScale(float s) override { scale = s; }
  void SetFacing(const GePoint& f, bool) override { facing = f; }
  void SetSelected(bool on) override { selected = on; }
  void SetHighlighted(bool on) override { highlighted = on; }
  bool IsHighlighted() const override { return highlighted; }
  float GetYawDegrees() const override { return yaw; }
  void SetFacingDegrees(float degrees, bool) override { yaw = degrees; }
  void SetColor(float, float, float, float a) override { alpha = a; }
  bool SetAnimationCallback(int32_t kind, GeEventHandler* handler) override {
    if (kind == 3 && handler)
      endHandlers.emplace_back(handler);
    else
      delete handler;
    return true;
  }
  // The actor's sequence ends.
  void End(int32_t sequence) {
    GeEventRecord record;
    record.actor = this;
    record.sequence = sequence;
    for (auto& handler : endHandlers) handler->Handle(record);
  }

  std::string file;
  int32_t primary = 0;
  int stops = 0;
  GePoint facing;
  bool selected = true;
  bool highlighted = false;
  float yaw = 0.0f;
  float alpha = -1.0f;
  std::set<int32_t> looping;  // the sequences whose clips loop; none known while empty
  std::vector<std::unique_ptr<GeEventHandler>> endHandlers;
};

PoseActor* Pose(GeActor* actor) { return dynamic_cast<PoseActor*>(actor); }

constexpr char kScripts[] = R"(
function ZQGetChaPrimaryModuleEx(c, n)
  if n <= 4 then return 'Folder' .. c .. n end
  if n < 29 then return 'M' .. c .. '_' .. n end
  return nil
end
function GetWeaponAttachInfo(c, k) return 'Att' .. c .. k end
function ZQGetChaFaceModule(g, f) return 'Face' .. g .. '_' .. f end
function GetCreateCharCmt(c, g, k)
  LuaRecorder.Record('GetCreateCharCmt', c, g, k)
  return 'Cmt' .. c .. g .. k
end
PackName = 'CreateChar.pack'
SpellPart = false
function AxGetCreateCharTable() return PackName end
function AxCompatibleSpellTable() return SpellPart end
)";

bool RunLua(const std::string& code) {
  lua_State* L = GeLuaCall::GetState();
  return L && luaL_dostring(L, code.c_str()) == 0;
}

std::string FolderPath(const char* folder, const std::string& name) {
  PathManager* paths = PathManager::Instance();
  const char* at = paths ? paths->GetFolder(folder) : nullptr;
  return std::string(at ? at : "") + name;
}

// A pack part: a count, then records of a length and that many bytes.
// A cinematic pack: each record is a name, then a zero byte before each of its event layers.
void PutPack(SpellDataWriter& writer, const std::vector<std::string>& records) {
  writer.PackCount(int32_t(records.size()));
  for (const std::string& r : records) {
    const size_t end = r.find('\0');
    const int32_t layers = int32_t(std::count(r.begin(), r.end(), '\0'));
    writer.Record(r.substr(0, end), layers);
    for (int32_t i = 0; i < layers; ++i) writer.Layer(0, uint32_t(i));
  }
}

// The cinematics of career c, character g: "Cmt" c g k, each with one layer.
std::vector<std::string> CinematicRecords(int careers) {
  std::vector<std::string> records;
  for (int c = 0; c < careers; ++c)
    for (int g = 0; g < 4; ++g)
      for (int k = 0; k < 3; ++k)
        records.push_back("Cmt" + std::to_string(c) + std::to_string(g) + std::to_string(k) + '\0' + "Layer");
  return records;
}

CameraAnimWriter::Group Group(int32_t key, float x) {
  CameraAnimWriter::Group g;
  g.key = key;
  g.lookAt = GePoint3{x, 0, 100};
  g.cameraPos = GePoint3{x, -600, 200};
  g.avatarPos = GePoint3{x, 0, 0};
  g.rotationA[1] = -0.5f;  // facing (-r[1], -r[4])
  g.rotationA[4] = -0.25f;
  g.rotationB[1] = 1.0f;
  g.rotationB[4] = 0.0f;
  return g;
}

constexpr float kScale = 1.25f;

class RecordingPanel : public CharacterSceneListener {
public:
  void ShowCareerAttrib() override { calls.push_back("arrived"); }
  void ShowTurnButtons(bool on) override { calls.push_back(on ? "enable" : "disable"); }
  std::vector<std::string> calls;
};

class CharacterSceneLoadTest : public niftest::NifEngineTest {
protected:
  void SetUp() override {
    niftest::NifEngineTest::SetUp();
    platform::test::SetMessageBoxEcho(false);
    scripts = std::make_unique<RecordingScriptModule>();
    ASSERT_TRUE(RunLua(kScripts));
    ForgetPrimaryAppearances();
    map = std::make_unique<scenemaptest::LoadedSceneMap>(64000.0f, 0.0f, kCharacterSceneMap);
    ASSERT_TRUE(map->loaded);
    savedKinds = EntityKindRows();
    EntityKindRows().actors[1] = [] { return static_cast<GeActor*>(new PoseActor); };
    actortest::RecordingEffect::Register();
    PoseActor::Refused().clear();
    CreateActorFadeTasks();
    WriteGroups({Group(0, 0), Group(1, 1000), Group(2, 2000), Group(3, 3000), Group(4, 4000), Group(5, 5000)});
    WritePack(false, CinematicRecords(5));
    CreateGameCinematicSingletons();
  }
  void TearDown() override {
    DestroyGameCinematicSingletons();
    controller.reset();
    DestroyActorFadeTasks();
    EntityKindRows() = savedKinds;
    map.reset();
    scripts.reset();
    platform::test::ClearMessageBoxes();
    niftest::NifEngineTest::TearDown();
  }

  void WriteGroups(const std::vector<CameraAnimWriter::Group>& groups) {
    CameraAnimWriter writer;
    for (const auto& g : groups) writer.Add(g);
    writer.Settings(0, 50, kScale, GePoint3{7, 8, 9});
    MemoryFileSource::Mounted()->Put(FolderPath("Config", camera_anim::kFileName), writer.Bytes());
  }
  void WritePack(bool spellPart, const std::vector<std::string>& cinematics) {
    SpellDataWriter writer;
    if (spellPart) writer.Properties(2);
    PutPack(writer, cinematics);
    MemoryFileSource::Mounted()->Put(FolderPath("Table", "CreateChar.pack"), writer.Bytes());
  }

  std::unique_ptr<RecordingScriptModule> scripts;
  std::unique_ptr<scenemaptest::LoadedSceneMap> map;
  std::unique_ptr<CharacterSceneController> controller = std::make_unique<CharacterSceneController>();
  GeEntityKindRows savedKinds;
};

TEST_F(CharacterSceneLoadTest, LoadOverridesTheRenderSettingsAndUnloadRestoresEachExactly) {
  GeOptionModuleImpl* options = GeOptionModuleImpl::Instance();
  GeDisplaySettings& display = GetDisplaySettings();
  TerrainRenderSettings& terrain = GetTerrainRenderSettings();
  const int32_t counts[6] = {3, 5, 7, 9, 11, 13};
  // Two earlier states: every switch on, then every switch off.
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    options->SetOption(14, on ? 49 : 23);
    display.renderer.objectHighlight = on;
    display.scene.alphaFade = on;
    for (int i = 0; i < 6; ++i) terrain.visibleCounts[i] = counts[i] + (on ? 0 : 1);
    GeDistanceLOD::Instance()->m_enabled = on ? 1 : 0;
    SetSkyEnabled(on);
    terrain.halveFog = true;
    map->scene->GetSceneCamera()->SetFarDistance(12345.0f);
    // The world view's zoom range (and the pitch and look-at height it gives) comes back at unload.
    float zoomBefore[3], zoomAfter[3];
    map->scene->GetSceneCamera()->GetDistances(zoomBefore[0], zoomBefore[1], zoomBefore[2]);

    controller->LoadScene();
    ASSERT_TRUE(controller->IsLoaded());
    EXPECT_EQ(options->GetOption(14), 50);
    EXPECT_FALSE(display.renderer.objectHighlight);
    EXPECT_FALSE(display.scene.alphaFade);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(terrain.visibleCounts[i], 16);
    EXPECT_EQ(GeDistanceLOD::Instance()->m_enabled, 0);
    EXPECT_TRUE(IsSkyEnabled());
    EXPECT_FALSE(terrain.halveFog);
    GeSceneCameraImpl* camera = map->scene->GetSceneCamera();
    EXPECT_EQ(camera->GetMode(), 1);
    EXPECT_EQ(camera->GetFarDistance(), 320000.0f);
    EXPECT_NE(controller->GetMapLogic(), nullptr);
    EXPECT_EQ(PoseActor::Live().size(), 21u);  // five careers of four, and the anchor
    EXPECT_TRUE(CreateCharCinematics::Instance().IsLoaded());
    EXPECT_EQ(GetCurrentCinematicManager(), CreateCharCinematics::Instance().GetManager());
    EXPECT_EQ(CreateCharCinematics::Instance().GetActorCount(), 20u);
    // Moving between selection and creation keeps the scene: a second load does nothing.
    CharacterSceneGroups* groups = controller->GetGroups();
    controller->SetMode(CharacterSceneController::kModeSelection);
    controller->LoadScene();
    EXPECT_EQ(controller->GetGroups(), groups);
    EXPECT_EQ(PoseActor::Live().size(), 21u);
    // Thirty preload questions: careers 0-4, characters 0-1, slots 0-2.
    EXPECT_GE(scripts->Recorder().Calls("GetCreateCharCmt").size(), 30u);

    controller->UnloadScene();
    EXPECT_FALSE(controller->IsLoaded());
    EXPECT_EQ(options->GetOption(14), on ? 49 : 23);
    EXPECT_EQ(display.renderer.objectHighlight, on);
    EXPECT_EQ(display.scene.alphaFade, on);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(terrain.visibleCounts[i], counts[i] + (on ? 0 : 1));
    EXPECT_EQ(GeDistanceLOD::Instance()->m_enabled, on ? 1 : 0);
    EXPECT_EQ(IsSkyEnabled(), on);
    EXPECT_TRUE(terrain.halveFog);
    EXPECT_EQ(camera->GetMode(), 0);
    camera->GetDistances(zoomAfter[0], zoomAfter[1], zoomAfter[2]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(zoomAfter[i], zoomBefore[i]) << i;
    EXPECT_EQ(map->scene->GetFocusActor(), nullptr);
    EXPECT_EQ(controller->GetGroups(), nullptr);
    EXPECT_EQ(controller->GetMapLogic(), nullptr);
    EXPECT_TRUE(PoseActor::Live().empty());
    EXPECT_FALSE(CreateCharCinematics::Instance().IsLoaded());
    EXPECT_EQ(GetCurrentCinematicManager(), nullptr);
    scripts->Recorder().Clear();
  }
  SetSkyEnabled(true);
}

// The ground has a scene map but no walk grid taken from it: its logic files are still read, so the
// selection scene gets its own sun, fog and sky.
TEST_F(CharacterSceneLoadTest, TheGroundsLogicFilesGiveTheSceneItsSunFogAndSky) {
  const std::string folder = std::string(kCharacterSceneMap) + "\\";
  EnvChunkWriter::Setting setting{};
  setting[0] = 0.6f, setting[2] = 0.8f;
  setting[9] = 0.5f, setting[10] = 0.6f, setting[11] = 0.7f;
  auto payload = [](const EnvChunkWriter& chunk) { return LogicPayload().Append(chunk.Bytes()); };
  MemoryFileSource::Mounted()->Put(FolderPath("Map", folder + "0.logic"), LogicFileWriter::Designer("ground.lgc").End().Bytes());
  MemoryFileSource::Mounted()->Put(
      FolderPath("Map", folder + "ground.lgc"),
      LogicFileWriter::Artist()
          .Chunk(logicfile::kSunFog, payload(EnvChunkWriter::SunFog({setting}, 1, {0})))
          .Chunk(logicfile::kSky1, payload(EnvChunkWriter::SkyV1("sky.nif", 180.0f, 5000.0f, 10.0f, 1.0f)))
          .End()
          .Bytes());
  controller->LoadScene();
  AxMapLogic* logic = controller->GetMapLogic();
  ASSERT_NE(logic, nullptr);
  EXPECT_EQ(logic->GetGridWidth(), 0) << "no walk grid";
  ASSERT_NE(logic->GetSunFog(), nullptr);
  EXPECT_NE(logic->GetSky(), nullptr);
  EXPECT_EQ(GetCurrentMapEnvironment(), logic);
  EXPECT_FLOAT_EQ(logic->GetLightDirection().x, -0.6f);
  EXPECT_EQ(platform::test::MessageBoxes().size(), 0u);
  controller->UnloadScene();
  EXPECT_EQ(GetCurrentMapEnvironment(), nullptr);
}

TEST_F(CharacterSceneLoadTest, GroupsHoldTheirCharactersAndARefusedActorLeavesItsSlotEmpty) {
  PoseActor::Refused() = {"Folder14"};  // career 1, gender 3: key 3, character 3
  // A repeated key: the later record wins and the earlier characters go.
  WriteGroups({Group(0, 0), Group(2, 9000), Group(1, 1000), Group(2, 2000), Group(3, 3000), Group(4, 4000), Group(5, 5000)});
  controller->LoadScene();
  CharacterSceneGroups* groups = controller->GetGroups();
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(PoseActor::Live().size(), 20u);  // with the anchor
  EXPECT_EQ(CreateCharCinematics::Instance().GetActorCount(), 19u);
  const CharacterSceneGroup* overview = groups->Find(0);
  ASSERT_NE(overview, nullptr);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(overview->Avatar(i), nullptr);
  EXPECT_EQ(groups->Find(3)->Avatar(3), nullptr);
  EXPECT_EQ(groups->GetActor(3, 3), nullptr);
  EXPECT_NE(groups->GetActor(3, 2), nullptr);

  for (int32_t key = 1; key <= 5; ++key) {
    const CharacterSceneGroup* group = groups->Find(key);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->career, CareerOfSceneKey(key));
    for (int i = 0; i < 4; ++i) {
      PoseActor* actor = Pose(groups->GetActor(key, i));
      if (!actor) continue;
      SCOPED_TRACE(key * 10 + i);
      const CSelectedManAvator* avatar = group->Avatar(i);
      EXPECT_EQ(groups->FindKeyOfActor(actor), key);
      // The login animation beside the look's model.
      const std::string& model = avatar->GetDesc().model;
      EXPECT_EQ(actor->file, model.substr(0, model.rfind('.')) + "_Login.KFM");
      EXPECT_EQ(avatar->GetCinematicName(2), "Cmt" + std::to_string(group->career) + std::to_string(i) + "2");
      EXPECT_EQ(group->facing[i][0], actor->facing.x);
      EXPECT_EQ(group->facing[i][1], actor->facing.y);
      EXPECT_NE(avatar->GetCinematics().player->GetOwnerId(), 0u);
      EXPECT_EQ(actor->scale, kScale);
      EXPECT_FALSE(actor->selected);
      EXPECT_EQ(actor->facing.x, i == 0 ? 0.5f : -1.0f);
      EXPECT_EQ(actor->facing.y, i == 0 ? 0.25f : 0.0f);
      EXPECT_EQ(actor->primary, kPoseIdle);  // unselected in creation
      EXPECT_EQ(actor->endHandlers.size(), 1u);
    }
  }
  // Career 3 (key 4) builds its character 2 as gender 3.
  EXPECT_EQ(groups->Find(4)->Avatar(2)->GetDesc().gender, 3);
  EXPECT_EQ(groups->Find(4)->Avatar(1)->GetDesc().gender, 1);
  EXPECT_EQ(groups->FindKeyOfActor(nullptr), 0);
  // The home point is group 1's character 0; the anchor has no actor here.
  const GePoint3 home = groups->GetHomePoint();
  EXPECT_EQ(home.x, 1000.0f);
  EXPECT_EQ(home.z, 0.0f);

  // Every career group with all four sharing: character 2 of groups 1 and 4 moved between.
  EXPECT_EQ(groups->GetActor(1, 2)->GetPosition().x, 1500.0f);
  EXPECT_EQ(groups->Find(1)->Avatar(2)->lookAt.x, 1500.0f);
  EXPECT_EQ(groups->Find(1)->Avatar(2)->cameraPos.x, 1000.0f);
  EXPECT_EQ(groups->GetActor(4, 2)->GetPosition().x, 2500.0f);
  EXPECT_EQ(groups->Find(4)->Avatar(2)->cameraPos.x, 4000.0f);

  // Reset poses every group: only character 0 shown.
  groups->Reset();
  EXPECT_TRUE(groups->GetActor(2, 0)->IsVisible());
  EXPECT_FALSE(groups->GetActor(2, 1)->IsVisible());
  EXPECT_EQ(groups->GetActor(1, 2)->GetPosition().x, 1500.0f);  // shared again after the poses
  groups->StopAllSequences();
  EXPECT_EQ(Pose(groups->GetActor(5, 1))->stops, 1);
  controller->UnloadScene();
  EXPECT_TRUE(PoseActor::Live().empty());

  // Group 5 missing: nothing is shared.
  WriteGroups({Group(1, 1000), Group(2, 2000), Group(4, 4000)});
  controller->LoadScene();
  EXPECT_EQ(controller->GetGroups()->GetActor(1, 2)->GetPosition().x, 1000.0f);
  EXPECT_EQ(controller->GetGroups()->Find(1)->Avatar(2)->lookAt.x, 1000.0f);
  controller->UnloadScene();

  // No groups file: no groups, the fixed viewpoint.
  MemoryFileSource::Mounted()->Remove(FolderPath("Config", camera_anim::kFileName));
  controller->LoadScene();
  EXPECT_TRUE(controller->GetGroups()->GetGroups().empty());
  controller->GetGroups()->Reset();
  const GePoint3 at = map->scene->GetSceneCamera()->GetNiCamera()->GetWorldLocation();
  EXPECT_NEAR(at.x, CharacterSceneGroups::kFallbackPosition.x, 0.01f);
  EXPECT_NEAR(at.y, CharacterSceneGroups::kFallbackPosition.y, 0.01f);
}

TEST_F(CharacterSceneLoadTest, PoseCycleRunsTheCinematicsOfEachState) {
  controller->LoadScene();
  CharacterSceneGroups* groups = controller->GetGroups();
  CSelectedManAvator* avatar = groups->Find(2)->Avatar(1);  // career 2, character 1
  PoseActor* actor = Pose(avatar->GetActor());
  ASSERT_NE(actor, nullptr);
  UCinematicManager* manager = CreateCharCinematics::Instance().GetManager();
  auto running = [&](int slot) {
    UCinematicDataInstance* instance = avatar->GetRunning(slot);
    return instance ? instance->name : std::string("-");
  };

  controller->SetMode(CharacterSceneController::kModeCreation);
  avatar->OnSelected();
  EXPECT_EQ(actor->primary, kPoseEnterSelected);
  EXPECT_EQ(running(0), "Cmt210");
  UCinematicDataInstance* entering = avatar->GetRunning(0);
  EXPECT_EQ(entering->casterId, avatar->GetCinematics().player->GetOwnerId());
  EXPECT_EQ(entering->layers.size(), 1u);
  EXPECT_EQ(entering->interfaceKind, CreateCharCinematics::kInterfaceKind);
  ASSERT_NE(entering->interface, nullptr);
  EXPECT_EQ(entering->interface->GetActor(entering->casterId, 0), actor);
  EXPECT_FLOAT_EQ(entering->startClock, manager->GetTime());
  actor->End(kPoseEnterSelected);
  EXPECT_EQ(actor->primary, kPoseSelectedLoop);
  EXPECT_EQ(running(1), "Cmt211");
  actor->End(kPoseSelectedLoop);  // the loop's end changes nothing
  EXPECT_EQ(actor->primary, kPoseSelectedLoop);

  // Leaving the loop: 2300 with cinematic 2, the others asked to stop.
  NiPointer<UCinematicDataInstance> loop = avatar->GetRunning(1);
  avatar->OnUnselected(false, true);
  EXPECT_EQ(actor->primary, kPoseLeaveSelected);
  EXPECT_EQ(running(0), "-");
  EXPECT_EQ(running(1), "-");
  EXPECT_EQ(running(2), "Cmt212");
  EXPECT_TRUE(loop->discard);
  const size_t before = manager->GetInstanceCount();
  groups->Update(0.1f);  // the manager drops stop-requested instances
  EXPECT_LT(manager->GetInstanceCount(), before);
  actor->End(kPoseLeaveSelected);
  EXPECT_EQ(actor->primary, kPoseIdle);

  // Not in the loop: leave plays idle without a cinematic.
  avatar->OnUnselected(false, true);
  EXPECT_EQ(actor->primary, kPoseIdle);
  EXPECT_EQ(running(2), "-");

  // Selection: always 2400, whatever the leave flag, no cinematic.
  controller->SetMode(CharacterSceneController::kModeSelection);
  for (bool leave : {false, true}) {
    avatar->OnSelected();
    actor->End(kPoseEnterSelected);
    ASSERT_EQ(actor->primary, kPoseSelectedLoop);
    avatar->OnUnselected(false, leave);
    EXPECT_EQ(actor->primary, kPoseSelectionUnselected);
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(running(slot), "-");
  }

  // Stopping the scene's cinematics reaches the actor's running instances.
  controller->SetMode(CharacterSceneController::kModeCreation);
  avatar->OnSelected();
  UCinematicDataInstance* started = avatar->GetRunning(0);
  CreateCharCinematics::Instance().StopActorCinematics(actor);
  EXPECT_TRUE(started->stopped);
  groups->StopAllCinematics();
  EXPECT_EQ(running(0), "-");
}

TEST_F(CharacterSceneLoadTest, QuickUnselectChangesOnlyTheFirstWeapon) {
  controller->LoadScene();
  CSelectedManAvator avatar;
  auto* actor = new PoseActor;  // the character destroys it
  avatar.AttachActor(actor);
  AxAppearanceDesc look;
  look.career = 1;  // two weapons
  look.weapon = "Sword";
  ApplyAppearance(avatar, look, true, 1);
  ASSERT_NE(avatar.GetWeapon(0), nullptr);
  ASSERT_NE(avatar.GetWeapon(1), nullptr);
  auto last = [&](int w) {
    const std::vector<int32_t>& played = static_cast<actortest::RecordingEffect*>(avatar.GetWeapon(w))->Record().sequences;
    return played.empty() ? -1 : played.back();
  };
  avatar.OnUnselected(true, false);
  EXPECT_EQ(last(0), 100);
  EXPECT_EQ(last(1), 2000);
  avatar.OnUnselected(false, false);
  EXPECT_EQ(last(0), 2000);
  EXPECT_EQ(last(1), 2000);
  avatar.OnSelected();
  EXPECT_EQ(last(0), 2100);
  EXPECT_EQ(last(1), 2100);
  EXPECT_EQ(avatar.GetWeaponStance(), 2);
}

TEST_F(CharacterSceneLoadTest, ResetPosesScalesWeaponsByGenderAndCareer3Character2AsGender3) {
  controller->LoadScene();  // the file's scale, 1.25
  for (int32_t career : {3, 0}) {
    SCOPED_TRACE(career);
    CharacterSceneGroup group;
    group.career = career;
    for (int i = 1; i <= 2; ++i) {
      group.avatars[i] = std::make_unique<CSelectedManAvator>();
      group.avatars[i]->AttachActor(new PoseActor);
      AxAppearanceDesc look;
      look.career = career;
      look.gender = i;
      look.weapon = "Sword";
      ApplyAppearance(*group.avatars[i], look, true, 1);
      ASSERT_NE(group.avatars[i]->GetWeapon(0), nullptr);
    }
    group.ResetPoses();
    auto weaponScale = [&](int i) {
      return static_cast<actortest::RecordingEffect*>(group.avatars[i]->GetWeapon(0))->Record().scale;
    };
    EXPECT_FLOAT_EQ(weaponScale(1), kScale * WeaponFactorOfGender(1));
    EXPECT_FLOAT_EQ(weaponScale(2), kScale * WeaponFactorOfGender(career == 3 ? 3 : 2));
    EXPECT_EQ(Pose(group.avatars[2]->GetActor())->scale, kScale);
  }
}

TEST_F(CharacterSceneLoadTest, CinematicIdsKeepGrowingAndUnknownActorsPlayNothing) {
  CreateCharCinematics& cinematics = CreateCharCinematics::Instance();
  PoseActor a, b;
  EXPECT_EQ(cinematics.RegisterActor(&a), 0u);  // not loaded
  EXPECT_EQ(cinematics.Play(&a, "Cmt000"), nullptr);
  cinematics.Load();
  ASSERT_TRUE(cinematics.IsLoaded());
  const uint64_t first = cinematics.RegisterActor(&a);
  EXPECT_EQ(first, CreateCharCinematics::PeekIdCounter());
  EXPECT_EQ(cinematics.FindActor(first), &a);
  NiPointer<CinematicInterface> kind4 = CreateCinematicInterface(4);
  ASSERT_NE(kind4, nullptr);
  EXPECT_EQ(kind4->GetActor(first, 0), &a);
  EXPECT_EQ(CreateCinematicInterface(6), nullptr);
  EXPECT_EQ(cinematics.Play(&b, "Cmt000"), nullptr);  // not registered
  EXPECT_EQ(cinematics.Play(&a, "NoSuch"), nullptr);
  EXPECT_NE(cinematics.Play(&a, "Cmt000"), nullptr);
  EXPECT_TRUE(cinematics.UnregisterActor(&a));
  EXPECT_FALSE(cinematics.UnregisterActor(&a));
  EXPECT_EQ(cinematics.Play(&a, "Cmt000"), nullptr);
  cinematics.Unload();
  EXPECT_EQ(GetCurrentCinematicManager(), nullptr);
  cinematics.Load();
  EXPECT_EQ(cinematics.RegisterActor(&b), first + 1);  // never reset
  cinematics.Unload();

  // The pack after a spell part: read only when the scripts say so.
  WritePack(true, {std::string("Spelled") + '\0' + "L1" + '\0' + "L2"});
  ASSERT_TRUE(RunLua("SpellPart = true"));
  cinematics.Load();
  ASSERT_NE(cinematics.GetManager()->FindData("Spelled"), nullptr);
  EXPECT_EQ(cinematics.GetManager()->FindData("Spelled")->layers.size(), 2u);
  cinematics.Preload("Spelled");
  cinematics.Preload("NoSuch");
  EXPECT_EQ(cinematics.GetManager()->FindData("Spelled")->preloads, 1);
  cinematics.Unload();
  ASSERT_TRUE(RunLua("SpellPart = 'yes'"));  // not a boolean: no spell part
  cinematics.Load();
  EXPECT_EQ(cinematics.GetManager()->FindData("Spelled"), nullptr);
  cinematics.Unload();

  // No pack name, or one that leaves "Table": nothing loads; the manager still exists.
  for (const char* name : {"nil", "''", "'..\\\\..\\\\CreateChar.pack'", "'Missing.pack'"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(RunLua(std::string("PackName = ") + name));
    cinematics.Load();
    EXPECT_FALSE(cinematics.IsLoaded());
    EXPECT_NE(cinematics.GetManager(), nullptr);
    EXPECT_EQ(cinematics.RegisterActor(&a), 0u);
    cinematics.Unload();
  }
}

TEST_F(CharacterSceneLoadTest, GlideLocksThePanelUntilItArrives) {
  WriteGroups({Group(0, 0), Group(1, 0), Group(3, 1000)});
  controller->LoadScene();
  RecordingPanel panel;
  controller->SetListener(&panel);
  CharacterSceneGroups* groups = controller->GetGroups();
  groups->ShowGroupCamera(1);
  groups->ShowGroup(3, 0, false);
  EXPECT_EQ(panel.calls, std::vector<std::string>{"disable"});
  for (int i = 0; i < 3; ++i) groups->Update(1.0f);  // 1000 units at 1000 a second
  EXPECT_EQ(panel.calls, (std::vector<std::string>{"disable", "arrived", "enable"}));
  // The arrival selected the target group's shown character, the others unselected.
  EXPECT_EQ(Pose(groups->GetActor(3, 0))->primary, kPoseEnterSelected);
  EXPECT_EQ(Pose(groups->GetActor(1, 0))->primary, kPoseIdle);
  controller->SetListener(nullptr);
}

// The creation panel over the loaded scene (no layout: its controls are missing, it works with
// none): the chosen career's model glides into its show (2100), which holds the panel in
// customisation; in the selected loop (2200) going back is allowed, turning still is not; clips
// that loop hold neither.
TEST_F(CharacterSceneLoadTest, TheCreationPanelWaitsOnTheShownModelsAnimations) {
  WriteGroups({Group(0, 0), Group(1, 0), Group(4, 1000)});
  controller->LoadScene();
  {
    ZQUIPanelCreateCharacter panel;
    panel.OnInit();
    EXPECT_EQ(controller->GetListener(), &panel);
    CharacterSceneGroups* groups = controller->GetGroups();
    groups->ShowGroupCamera(1);
    panel.SelectCareer(3);  // slot key 4
    EXPECT_FALSE(panel.IsChoosing());
    for (int i = 0; i < 3; ++i) groups->Update(1.0f);
    PoseActor* model = Pose(groups->GetActor(4, 0));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->primary, kPoseEnterSelected);
    EXPECT_TRUE(panel.IsModelBusy());
    EXPECT_FALSE(panel.CanGoBack());
    panel.Back();
    EXPECT_FALSE(panel.IsChoosing()) << "no going back during the show";
    model->primary = kPoseSelectedLoop;
    EXPECT_TRUE(panel.IsModelBusy());
    EXPECT_TRUE(panel.CanGoBack());
    // Clips that loop never end: they hold neither the turn nor the way back.
    model->looping = {kPoseEnterSelected, kPoseSelectedLoop};
    model->primary = kPoseEnterSelected;
    EXPECT_FALSE(panel.IsModelBusy());
    EXPECT_TRUE(panel.CanGoBack());
    model->primary = kPoseSelectedLoop;
    EXPECT_FALSE(panel.IsModelBusy());
    model->looping.clear();
    model->primary = 2000;
    EXPECT_FALSE(panel.IsModelBusy());
    panel.Back();
    EXPECT_TRUE(panel.IsChoosing());
    EXPECT_EQ(panel.GetSceneCareer(), -1);
    EXPECT_FALSE(panel.IsModelBusy());
  }
  EXPECT_EQ(controller->GetListener(), nullptr) << "the panel leaves the scene with its end";
}

// ---- what the panels show

// The role list of a login answer: (id, career, gender) per role.
void SetRoles(const std::vector<std::array<int64_t, 3>>& roles) {
  using R = AxPlayerServerConfig;
  std::vector<uint8_t> body(R::kRoleListSize, 0);
  PutLeU32(body.data(), R::kRoleCountAt, uint32_t(roles.size()));
  for (size_t i = 0; i < roles.size(); ++i) {
    uint8_t* entry = body.data() + R::kRolesAt + i * R::kRoleSize;
    PutLeU64(entry, R::kRoleIdAt, uint64_t(roles[i][0]));
    PutLeU32(entry, R::kRoleCareerAt, uint32_t(roles[i][1]));
    PutLeU32(entry, R::kRoleGenderAt, uint32_t(roles[i][2]));
  }
  ASSERT_TRUE(R::Instance()->SetRoleList(body.data(), body.size()));
}

bool Same(const GePoint3& a, const GePoint3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

TEST_F(CharacterSceneLoadTest, ShowRolePutsTheListedRoleOnItsCharacterUnderGroupOnesCamera) {
  SetRoles({{0x1111, 2, 1}, {0x2222, 0, 0}, {0x2222, 3, 1}});
  controller->LoadScene();
  CharacterSceneGroups* groups = controller->GetGroups();
  ASSERT_NE(groups, nullptr);
  const GePoint3 groupOneCamera{1000, -600, 200};
  const GePoint3 elsewhere{1, 2, 3};
  struct Case {
    const char* name;
    int32_t key, gender;
    uint64_t id;
    int32_t shownKey, shownIndex;  // -1: nothing shown
    bool cameraMoves;
  };
  const Case cases[] = {
      {"listed role", 2, 1, 0x1111, 2, 1, true},
      {"first of two with the id", 1, 0, 0x2222, 1, 0, true},
      {"unknown id", 2, 1, 0x9999, -1, -1, false},
      {"no such group", 7, 0, 0x1111, -1, -1, false},
      {"gender outside the slots", 2, 4, 0x1111, -1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    groups->ShowRole(1, 0, 0x2222);  // something shown before
    groups->GetCamera().Jump(elsewhere, elsewhere);
    groups->ShowRole(c.key, c.gender, c.id);
    for (int32_t key = 1; key <= 5; ++key) {
      for (int32_t i = 0; i < 4; ++i) {
        PoseActor* actor = Pose(groups->GetActor(key, i));
        ASSERT_NE(actor, nullptr);
        const bool shown = key == c.shownKey && i == c.shownIndex;
        if (c.gender > 3) continue;  // nothing at all changes
        EXPECT_EQ(actor->IsVisible(), shown) << key << " " << i;
        if (!shown) continue;
        EXPECT_TRUE(Same(actor->GetPosition(), groups->GetHomePoint()));
        EXPECT_EQ(actor->facing.x, 0.0f);
        EXPECT_EQ(actor->facing.y, 1.0f);
        EXPECT_EQ(actor->alpha, 1.0f);
      }
    }
    EXPECT_TRUE(Same(groups->GetCamera().GetCurrentPosition(), c.cameraMoves ? groupOneCamera : elsewhere));
  }
  // Key 0: only group 1's camera; no character changes.
  groups->ShowRole(2, 1, 0x1111);
  groups->GetCamera().Jump(elsewhere, elsewhere);
  groups->ShowRole(0, 0, 0x2222);
  EXPECT_TRUE(Same(groups->GetCamera().GetCurrentPosition(), groupOneCamera));
  EXPECT_TRUE(groups->GetActor(2, 1)->IsVisible());
  EXPECT_FALSE(groups->GetActor(1, 0)->IsVisible());
  SetRoles({});
}

TEST_F(CharacterSceneLoadTest, FacesCareersHighlightsAndTurnsReachOnlyTheirCharacters) {
  controller->LoadScene();
  CharacterSceneGroups* groups = controller->GetGroups();
  // The face asks with the character index as gender: 2 for career 3's character 2 (built as 3).
  groups->SetFace(4, 2, 5);
  EXPECT_EQ(groups->Find(4)->Avatar(2)->GetDesc().face, "Face2_5");
  EXPECT_EQ(groups->Find(4)->Avatar(2)->GetDesc().gender, 3);
  for (int32_t index : {-1, 4}) groups->SetFace(4, index, 6);  // outside the slots: nothing
  groups->SetFace(0, 0, 7);
  // A missing script answer gives an empty face.
  ASSERT_TRUE(RunLua("ZQGetChaFaceModule = nil"));
  groups->SetFace(3, 1, 1);
  EXPECT_EQ(groups->Find(3)->Avatar(1)->GetDesc().face, "");

  groups->Highlight(3);
  for (int32_t key = 1; key <= 5; ++key)
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Pose(groups->GetActor(key, i))->highlighted, key == 3);
  EXPECT_EQ(controller->PickAndHighlight(-5, -5), 0);  // nothing there: every highlight goes
  for (int32_t key = 1; key <= 5; ++key)
    for (int32_t i = 0; i < 4; ++i) EXPECT_FALSE(Pose(groups->GetActor(key, i))->highlighted);

  // A career choice: its character alone shown, the glide to it; the others fade out in a third
  // of a second.
  groups->SelectCareer(2, 1);
  UpdateTasks(0.34f);
  for (int32_t key = 1; key <= 5; ++key)
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(groups->GetActor(key, i)->IsVisible(), key == 2 && i == 1);
  EXPECT_EQ(groups->GetCurrentKey(), 2);
  groups->FocusCharacter(2, 9);  // outside the slots: nothing
  EXPECT_TRUE(groups->GetActor(2, 1)->IsVisible());

  // Hidden characters ignore select and unselect.
  PoseActor* hidden = Pose(groups->GetActor(1, 0));
  const int32_t before = hidden->primary;
  groups->PlaySelect(1, 0);
  EXPECT_EQ(hidden->primary, before);
  groups->PlaySelect(2, 1);
  EXPECT_EQ(Pose(groups->GetActor(2, 1))->primary, kPoseEnterSelected);

  PoseActor* turned = Pose(groups->GetActor(2, 1));
  groups->RotateCharacter(30.0f, 1, 2);
  groups->RotateCharacter(std::nanf(""), 1, 2);
  groups->RotateCharacter(INFINITY, 1, 2);
  EXPECT_EQ(turned->yaw, 30.0f);
  const int stops = turned->stops;
  groups->RestoreFacing(2);
  EXPECT_EQ(turned->facing.x, groups->Find(2)->facing[1][0]);
  EXPECT_EQ(turned->stops, stops + 1);

  groups->ShowIndexInAllGroups(3, false);
  for (int32_t key = 1; key <= 5; ++key)
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(groups->GetActor(key, i)->IsVisible(), i == 3);
  groups->HideAll();
  for (int32_t key = 1; key <= 5; ++key)
    for (int32_t i = 0; i < 4; ++i) EXPECT_FALSE(groups->GetActor(key, i)->IsVisible());
}

TEST_F(CharacterSceneLoadTest, AScheduledShowHandsOverHalfASecondLater) {
  EXPECT_EQ(controller->PickGroup(10, 10), 0);  // not loaded
  controller->LoadScene();
  CharacterSceneGroups* groups = controller->GetGroups();
  groups->ShowIndexInAllGroups(0, false);
  PoseActor* next = Pose(groups->GetActor(3, 1));
  next->facing = GePoint{9, 9};
  // The old character fades out in a third of a second; the new one is faced, glided to and
  // shown 0.5 s later, fading in from 0 over two thirds of a second.
  PoseActor* old = Pose(groups->GetActor(1, 0));
  groups->ScheduleShow(1, 0, 3, 1);
  EXPECT_TRUE(old->IsVisible());
  groups->Update(0.3f);
  EXPECT_TRUE(old->IsVisible());
  EXPECT_NEAR(old->alpha, 0.1f, 1e-5f);
  EXPECT_FALSE(next->IsVisible());
  groups->Update(0.25f);
  EXPECT_FALSE(old->IsVisible());
  EXPECT_TRUE(next->IsVisible());
  EXPECT_EQ(next->alpha, 0.0f);
  groups->Update(0.7f);
  EXPECT_EQ(next->alpha, 1.0f);
  EXPECT_EQ(next->facing.x, groups->Find(3)->facing[1][0]);
  EXPECT_EQ(groups->GetCurrentKey(), 3);
  // A missing character still schedules; a second request retargets the pending one.
  groups->ScheduleShow(7, 0, 2, 0);
  groups->ScheduleShow(9, 9, 5, 2);
  int key = 0, index = 0;
  float remaining = 0.0f;
  ASSERT_TRUE(GetPendingShowTask(key, index, remaining));
  EXPECT_EQ(key, 5);
  EXPECT_EQ(index, 2);
  EXPECT_FLOAT_EQ(remaining, 0.5f);
  // The scene goes before the show fires: the task finds nothing and shows nothing.
  controller->UnloadScene();
  AddShowTask(3, 1, 0.0f);
  UpdateTasks(0.1f);
  EXPECT_FALSE(GetPendingShowTask(key, index, remaining));
}

}  // namespace charscene
