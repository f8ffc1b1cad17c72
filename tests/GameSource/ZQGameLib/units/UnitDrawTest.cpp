// A unit whose mesh arrives late, drawn through the OpenGL backend: the placeholder's square
// first, then the real model's larger square in the same actor, at the unit's projected position.
#include <gtest/gtest.h>

#include <memory>

#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "engine/fs/ndls/GeFileMgrNdls.h"
#include "engine/fs/ndls/GeFileStateMgrNdls.h"
#include "platform/win32/PlatformTest.h"
#include "tests/engine/entity/ActorLoadSupport.h"
#include "tests/support/FakeNdlsLibrary.h"
#include "tests/support/ScreenShotReader.h"

namespace {

class UnitDrawTest : public actorload::ActorDrawTest {
protected:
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

}  // namespace
