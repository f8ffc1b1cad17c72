// Units drawn through the OpenGL backend: a unit whose mesh arrives late (the placeholder's
// square first, then the real model's larger square in the same actor, at the unit's projected
// position), a character standing in its stance 100 whose clip slides a square on a bone, a
// flat-square character walking a planned route at its speed, and a rider on a mount drawn at
// the horse scale's bound.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/ManState.h"
#include "engine/entity/GeModelShading.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "platform/win32/PlatformTest.h"
#include "tests/engine/entity/ActorLoadSupport.h"
#include "tests/support/FakeNdlsLibrary.h"
#include "scenegraph/animation/NiControllerSequence.h"
#include "scenegraph/animation/NiTextKeyExtraData.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/ScreenShotReader.h"
#include "tools/rbin/RbinTableWriter.h"

namespace {

// A still clip of one second under the code.
NiPointer<NiControllerSequence> StillClip(uint32_t code) {
  NiPointer<NiControllerSequence> clip =
      new NiControllerSequence(NiInternedString(("clip" + std::to_string(code)).c_str()), 0, 4);
  clip->SetKeyRange(0.0f, 1.0f);
  clip->SetCycleType(NiControllerSequence::LOOP);
  clip->SetTextKeys(new NiTextKeyExtraData({NiTextKey{1.0f, NiInternedString("end")}}));
  return clip;
}

class UnitDrawTest : public actorload::ActorDrawTest {
protected:
  // "Scene" > "Bip01" > "Spine" > a square glowing in the colour, and the seat "P_Ride" 50 above "Bip01"
  // when asked; written as name.nif with its still clips under name.kfm.
  void PutStillCharacter(const std::string& kfmFile, const std::string& name, float half,
                         const NiColor& glow, bool seat, std::initializer_list<uint32_t> codes) {
    NiPointer<NiNode> body = actorload::NamedNode("Scene");
    NiNode* bip = actorload::NamedNode("Bip01");
    NiTriShape* face = actortest::MakeSquare("Face", half, NiColor{0, 0, 0}, false, 0);
    static_cast<NiMaterialProperty*>(face->GetProperty(NiProperty::MATERIAL))->SetEmittance(glow);
    bip->AttachChild(actorload::NamedNode("Spine", face));
    if (seat) {
      NiNode* ride = actorload::NamedNode("P_Ride");
      ride->SetTranslate(GePoint3{0, 0, 50});
      bip->AttachChild(ride);
    }
    body->AttachChild(bip);
    PutNif("Data\\Actor\\" + name + ".nif", body);
    kfmtest::KfmFile kfm;
    kfm.model = name + ".nif";
    kfm.root = "Bip01";
    for (uint32_t code : codes) {
      const std::string clip = name + std::to_string(code) + ".kf";
      PutNif("Data\\Actor\\" + clip, StillClip(code));
      kfm.sequences.push_back({code, clip, 0, {}});
    }
    Put("Data\\Actor\\" + kfmFile, kfmtest::WriteBinaryKfm(kfm));
  }
  void TearDown() override {
    unit.reset();
    GeFileMgrNdls::DestroyInstance();
    ndls.reset();
    InstallNdlsReporter(nullptr);
    ActorDrawTest::TearDown();
  }
  // Whether the pixel where the world point lands shows anything but the clear colour.
  bool Covered(const ScreenShot& shot, const GePoint3& point) {
    const uint8_t* p = At(shot, point);
    if (!p) {
      ADD_FAILURE() << "off screen: " << point.x << "," << point.z;
      return false;
    }
    return !IsClear(p);
  }

  std::unique_ptr<FakeNdlsLibrary> ndls;
  std::unique_ptr<ManNPC> unit;
};

TEST_F(UnitDrawTest, ALateMeshShowsThePlaceholderThenTheRealModelAtTheUnit) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Prepare();
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  // The placeholder is on disk; the real model is still downloading.
  PutNif("Data\\Actor\\Monster\\M049.nif", actorload::MovingModel("Root", 60.0f));
  GeFileMgrNdls::DestroyInstance();
  ndls = std::make_unique<FakeNdlsLibrary>();
  FakeNdlsManager& library = ndls->manager;
  library.packages = {{0, 10}};
  library.AddFile("data\\actor\\late.nif", {1}, false);
  GeFileMgrNdls* glue = GeFileMgrNdls::Instance();
  ASSERT_TRUE(glue->Init(nullptr));
  glue->HandleWindowMessage(kNdlsMsgStarted, 1, 0);

  unit = std::make_unique<ManNPC>();
  unit->SetLoader(new NormalLoader());
  NiPointer<MeshLoader::Params> params(new NormalLoader::Params("Late.nif", false));
  ASSERT_TRUE(unit->GetLoader()->Load(params, false));
  ASSERT_EQ(unit->GetLoader()->GetState(), MeshLoader::kPlaceholder);
  GeActor* actor = unit->GetActor();
  ASSERT_NE(actor, nullptr);
  const GePoint3 at{500.0f, 500.0f, 0.0f};
  unit->SetPosition(at);
  map->AddActor(actor);
  scene->SetFocusActor(actor);
  scene->GetSceneCamera()->SetYawDegrees(180.0f);
  actor->Update(0.0f);
  scene->Update(0.05f);

  ScreenShot shot;
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_TRUE(Covered(shot, at)) << "the placeholder at the unit";
  EXPECT_FALSE(Covered(shot, GePoint3{at.x + 150.0f, at.y, at.z})) << "the placeholder is small";

  // The file arrives: the next updates reload the same actor with the real model.
  PutNif("Data\\Actor\\Late.nif", actorload::MovingModel("Root", 200.0f));
  ASSERT_EQ(library.tasks.size(), 1u) << "the real model was asked for";
  for (const auto& [task, record] : library.tasks) {
    library.EndTask(task, kNdlsTaskFinished);
    glue->HandleWindowMessage(kNdlsMsgTaskEnded, WPARAM(task), 0);
  }
  for (int i = 0; i < 3; ++i) unit->Update(0.05f);
  ASSERT_EQ(unit->GetLoader()->GetState(), MeshLoader::kReal);
  ASSERT_EQ(unit->GetActor(), actor);
  for (int i = 0; i < 3 && !actor->IsModelReady(); ++i) {
    actor->Update(0.0f);
    PumpLoader();
  }
  ASSERT_TRUE(actor->IsModelReady());
  actor->Update(0.0f);
  scene->Update(0.05f);
  ASSERT_TRUE(DrawFrame(shot));
  EXPECT_TRUE(Covered(shot, at));
  EXPECT_TRUE(Covered(shot, GePoint3{at.x + 150.0f, at.y, at.z})) << "the real model's larger square";
  EXPECT_FALSE(Covered(shot, GePoint3{at.x + 260.0f, at.y, at.z}));
  map->RemoveActor(actor);
}

// Clip 100 of one second, looping, sliding "Spine" from 0 to slide along x.
NiPointer<NiControllerSequence> SlideClip(float slide) {
  NiPointer<NiControllerSequence> clip = new NiControllerSequence(NiInternedString("clip100"), 0, 4);
  clip->SetKeyRange(0.0f, 1.0f);
  clip->SetCycleType(NiControllerSequence::LOOP);
  clip->SetTextKeys(new NiTextKeyExtraData({NiTextKey{1.0f, NiInternedString("end")}}));
  auto* pos = static_cast<Point3Key*>(NiKeyKindTable::Get(AnimKey::POINT3CONTENT, AnimKey::LINKEY).CreateKeyArray(2));
  pos[0].m_fTime = 0.0f;
  pos[0].m_kValue = GePoint3{0, 0, 0};
  pos[1].m_fTime = 1.0f;
  pos[1].m_kValue = GePoint3{slide, 0, 0};
  NiPointer<NiTransformData> data = new NiTransformData;
  data->ReplacePositionKeys(pos, 2, AnimKey::LINKEY);
  NiControllerSequence::BlockTag tag;
  tag.m_kAVObjectName = "Spine";
  tag.m_kCtlrType = "NiTransformController";
  clip->AddBlock(new NiTransformInterpolator(data), tag);
  return clip;
}

TEST_F(UnitDrawTest, ACharacterInItsStanceShowsTheSquareWhereClipHundredKeysIt) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Prepare();
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  // "Scene" > "Bip01" > "Spine" > a square of half side 60; clip 100 slides it 300 along x a second.
  NiPointer<NiNode> body = actorload::NamedNode("Scene");
  NiNode* bip = actorload::NamedNode("Bip01");
  bip->AttachChild(actorload::NamedNode("Spine", actortest::MakeSquare("Face", 60.0f, NiColor{1, 1, 1}, false, 0)));
  body->AttachChild(bip);
  PutNif("Data\\Actor\\Walker.nif", body);
  PutNif("Data\\Actor\\Walker100.kf", SlideClip(300.0f));
  kfmtest::KfmFile kfm;
  kfm.model = "Walker.nif";
  kfm.root = "Bip01";
  kfm.sequences.push_back({100, "Walker100.kf", 0, {}});
  Put("Data\\Actor\\Walker.kfm", kfmtest::WriteBinaryKfm(kfm));

  // Actions play in the world: a spell clock and the appearance table.
  GeDataStorage store;
  auto* looks = new AxNPCAppearConTable();
  store.Add(0, uint64_t(AxNPCAppearConTable::kTableId), looks);
  rbin::RbinTableWriter writer(*FindTableRowById(AxNPCAppearConTable::kTableId));
  writer.PutKey(writer.AddRecord(), 1);
  std::vector<uint8_t> image = writer.Build(false);
  ASSERT_TRUE(looks->LoadFromBuffer(image.data(), int32_t(image.size())));
  SetDataStorage(&store);
  NiPointer<USpellManager> spells = new USpellManager();
  SetCurrentSpellManager(spells);

  auto man = std::make_unique<Man>();
  GeActor::KfmDesc desc;
  desc.kfmFile = "Walker.kfm";
  ASSERT_TRUE(man->CreateActor(desc, false));
  GeActor* actor = man->GetActor();
  ASSERT_NE(actor, nullptr);
  actor->SetThrottleExempt(1);
  const GePoint3 c{500.0f, 500.0f, 0.0f};
  man->SetPosition(c);
  man->SetBasicState(EXPORT_STATE_STOP);
  man->SetActionState(EXPORT_STATE_IDLE);
  EXPECT_EQ(actor->GetPrimarySequence(), 100) << "the stance";
  actor->Update(0.0f);
  map->AddActor(actor);
  scene->SetFocusActor(actor);
  scene->GetSceneCamera()->SetYawDegrees(180.0f);

  struct Frame {
    float dt;
    bool fixed;  // the clip held while the camera takes its place
    float x;     // where the keys put the square's centre
  };
  // The first frame holds the clip at 0; the next two are 0.25 s apart: 300 x 0.25 and x 0.5.
  for (const Frame& f : {Frame{0.05f, true, 0.0f}, Frame{0.2f, false, 75.0f}, Frame{0.25f, false, 150.0f}}) {
    SCOPED_TRACE(f.x);
    actor->SetFixedTime(f.fixed);
    spells->Update(f.dt);
    man->Update(f.dt);
    scene->Update(f.dt);
    ScreenShot shot;
    ASSERT_TRUE(DrawFrame(shot));
    for (float dx : {-40.0f, 0.0f, 40.0f}) EXPECT_TRUE(Covered(shot, c + GePoint3{f.x + dx, 0, 0})) << f.x + dx;
    for (float dx : {-90.0f, 90.0f}) EXPECT_FALSE(Covered(shot, c + GePoint3{f.x + dx, 0, 0})) << f.x + dx;
    EXPECT_EQ(man->GetCurrentAction(), 100);
  }
  map->RemoveActor(actor);
  man.reset();
  SetCurrentSpellManager(nullptr);
  SetDataStorage(nullptr);
}

// A character of two crossed squares (seen whole from any side) walks straight along x at 450
// units a second over open ground; 0.5 s and 1.0 s after the start it shows where the test
// projects the points 225 and 450 units along, and no longer where it was.
TEST_F(UnitDrawTest, AWalkingCharacterShowsWhereItsSpeedCarriedIt) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Prepare();
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  // Open walk cells over the town.
  static AxMapLogic* logic = nullptr;
  std::vector<uint8_t> cells(size_t(16) * 16, 0);
  SetCurrentMapFolderName("uncached");
  auto owned = std::make_unique<AxMapLogic>();
  owned->LoadOrBuildNaviQuad(MapWalkGrid{cells.data(), 16, 100.0f});
  logic = owned.get();
  SetCurrentMapLogicSource([] { return logic; });

  // A still marker the camera follows, in the middle of the town.
  NiPointer<NiNode> dot = actorload::NamedNode("Root", actortest::MakeSquare("Face", 1.0f, NiColor{1, 1, 1}, false, 0));
  PutNif("Data\\Actor\\Dot.nif", dot);
  GeActor* focus = CreateNif("Dot.nif", "", 0);
  ASSERT_NE(focus, nullptr);
  for (int i = 0; i < 3 && !focus->IsModelReady(); ++i) {
    focus->Update(0.0f);
    PumpLoader();
  }
  focus->SetPosition(GePoint3{500.0f, 500.0f, 0.0f});
  focus->Update(0.0f);
  map->AddActor(focus);

  NiPointer<NiNode> body = actorload::NamedNode("Root", actortest::MakeSquare("Face", 30.0f, NiColor{1, 1, 1}, false, 0));
  NiTriShape* across = actortest::MakeSquare("Across", 30.0f, NiColor{1, 1, 1}, false, 0);
  GeMatrix3 quarter;
  quarter.MakeZRotation(3.14159265f / 2.0f);
  across->SetRotate(quarter);
  body->AttachChild(across);
  body->Update(0.0f, false);
  PutNif("Data\\Actor\\Walker.nif", body);
  GeActor* actor = CreateNif("Walker.nif", "", 0);
  ASSERT_NE(actor, nullptr);
  for (int i = 0; i < 3 && !actor->IsModelReady(); ++i) {
    actor->Update(0.0f);
    PumpLoader();
  }
  unit = std::make_unique<ManNPC>();
  unit->SetActor(actor);
  unit->SetId(77);
  const GePoint3 start{275.0f, 500.0f, 0.0f};
  unit->SetPosition(start);
  unit->SetBasicState(EXPORT_STATE_STOP);
  unit->SetMoveSpeed(450.0f);
  actor->Update(0.0f);
  map->AddActor(actor);
  scene->SetFocusActor(focus);
  scene->GetSceneCamera()->SetYawDegrees(180.0f);
  for (int i = 0; i < 40; ++i) scene->Update(0.05f);

  UnitMoveController& move = unit->GetMoveController();
  ASSERT_TRUE(move.MoveTo(GePoint3{950.0f, 500.0f, 0.0f}));
  ASSERT_TRUE(unit->IsMoving());
  for (const float along : {225.0f, 450.0f}) {
    SCOPED_TRACE(along);
    for (int i = 0; i < 10; ++i) {
      move.Update(0.05f);
      actor->Update(0.05f);
      scene->Update(0.05f);
    }
    ScreenShot shot;
    ASSERT_TRUE(DrawFrame(shot));
    const GePoint3 at{start.x + along, start.y, start.z};
    EXPECT_NEAR(unit->GetPosition().x, at.x, 1.0f);
    for (float dx : {-15.0f, 0.0f, 15.0f}) EXPECT_TRUE(Covered(shot, at + GePoint3{dx, 0, 0})) << dx;
    // Where it stood a quarter of a second and a half second before: bare.
    for (float back : {112.5f, 225.0f}) EXPECT_FALSE(Covered(shot, at - GePoint3{back, 0, 0})) << back;
  }
  map->RemoveActor(actor);
  map->RemoveActor(focus);
  unit.reset();
  delete focus;
  SetCurrentMapLogicSource(nullptr);
  logic = nullptr;
}

// Horse scale 5 counts 3: the mount's square of half side 20 shows with half side 60 at the
// character and the rider's square on the seat 150 above; dismounted, the rider stands alone.
TEST_F(UnitDrawTest, AMountDrawsAtTheBoundedHorseScaleUnderItsRiderAndGoesOnDismount) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Prepare();
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  // The mount keeps its own material (its glow alone lights it here); the rider's model takes
  // the actor default material, whose emissive grey is all that lights it.
  const NiColor mountGlow{0.8f, 0.2f, 0.1f};
  PutStillCharacter("Rider.kfm", "Rider", 30.0f, NiColor{0, 0, 0}, false, {2500, 300});
  PutStillCharacter("Steed.KFM", "Steed", 20.0f, mountGlow, true, {100, 300});

  // Mount kind 7 takes the look of appearance 3, whose model is "Steed".
  constexpr int32_t kMountKind = 7, kSteedLook = 3;
  tabletest::StoredTables tables;
  auto looks = tabletest::StoredTables::Writer<AxNPCAppearConTable>();
  const size_t look = looks.AddRecord();
  looks.PutKey(look, kSteedLook);
  looks.PutText(look, 24, "Steed");
  tables.Load<AxNPCAppearConTable>(looks);
  auto mounts = tabletest::StoredTables::Writer<AxMountKindTable>();
  const size_t m = mounts.AddRecord();
  mounts.PutKey(m, kMountKind);
  mounts.PutI32(m, 48, kSteedLook);
  tables.Load<AxMountKindTable>(mounts);

  auto man = std::make_unique<Man>();
  GeActor::KfmDesc desc;
  desc.kfmFile = "Rider.kfm";
  ASSERT_TRUE(man->CreateActor(desc, false));
  GeActor* actor = man->GetActor();
  ASSERT_NE(actor, nullptr);
  actor->SetThrottleExempt(1);
  const GePoint3 c{500.0f, 500.0f, 0.0f};
  man->SetPosition(c);
  actor->SetSequence(300, 1.0f, 0.0f, false);
  Man::SetHorseScale(5.0f);
  man->SetMount(kMountKind, false);
  Man::SetHorseScale(1.0f);
  EXPECT_EQ(man->GetMountId(), kMountKind);
  for (int i = 0; i < 3 && !actor->HasRider(); ++i) PumpLoader();
  actor->Update(0.1f);
  map->AddActor(actor);
  scene->SetFocusActor(actor);
  scene->GetSceneCamera()->SetYawDegrees(180.0f);

  // The colours the test expects, 0-255 as read back (red, green, blue).
  auto level = [](float v) { return int(std::lround(v * 255.0f)); };
  const std::array<int, 3> mountRgb{level(mountGlow.r), level(mountGlow.g), level(mountGlow.b)};
  const float grey = ActorMaterialColours().actor[0];
  const std::array<int, 3> riderRgb{level(grey), level(grey), level(grey)};
  auto shows = [&](const ScreenShot& shot, const GePoint3& point, const std::array<int, 3>& rgb) {
    const uint8_t* p = At(shot, point);
    if (!p) return ::testing::AssertionFailure() << "off screen: " << point.x << "," << point.z;
    const int got[3] = {p[2], p[1], p[0]};
    for (int i = 0; i < 3; ++i)
      if (std::abs(got[i] - rgb[size_t(i)]) > 3)
        return ::testing::AssertionFailure() << "shows " << got[0] << "," << got[1] << "," << got[2];
    return ::testing::AssertionSuccess();
  };
  {
    scene->Update(0.05f);
    ScreenShot shot;
    ASSERT_TRUE(DrawFrame(shot));
    // The mount's half side 20 x 3 = 60: covered out to 50 at the ground, bare at 75 (5.0 would
    // reach 100, 1.0 only 20).
    for (float dx : {-50.0f, 0.0f, 50.0f}) EXPECT_TRUE(shows(shot, c + GePoint3{dx, 0, 0}, mountRgb)) << dx;
    for (float dx : {-75.0f, 75.0f}) EXPECT_TRUE(IsClear(At(shot, c + GePoint3{dx, 0, 0}))) << dx;
    EXPECT_TRUE(IsClear(At(shot, c + GePoint3{0, 0, 70.0f}))) << "above the mount's square";
    // The rider on the seat, 3 x 50 above the mount's root.
    for (float dz : {130.0f, 150.0f, 170.0f}) EXPECT_TRUE(shows(shot, c + GePoint3{0, 0, dz}, riderRgb)) << dz;
    EXPECT_TRUE(IsClear(At(shot, c + GePoint3{0, 0, 250.0f}))) << "where scale 5 would seat it";
  }

  man->SetMount(0, false);
  EXPECT_EQ(man->GetMountId(), 0);
  EXPECT_FALSE(actor->HasRider());
  actor->Update(0.1f);
  scene->Update(0.05f);
  ScreenShot shot;
  ASSERT_TRUE(DrawFrame(shot));
  for (float dx : {-20.0f, 0.0f, 20.0f}) EXPECT_TRUE(shows(shot, c + GePoint3{dx, 0, 0}, riderRgb)) << dx;
  for (float dx : {-50.0f, 50.0f}) EXPECT_TRUE(IsClear(At(shot, c + GePoint3{dx, 0, 0}))) << "no mount at " << dx;
  EXPECT_TRUE(IsClear(At(shot, c + GePoint3{0, 0, 150.0f}))) << "the seat is empty";
  map->RemoveActor(actor);
  man.reset();
}

}  // namespace
