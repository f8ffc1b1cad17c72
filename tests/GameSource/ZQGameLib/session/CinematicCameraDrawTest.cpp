// A camera layer drawn through the OpenGL backend: its shake moves the scene camera to the right,
// so a square ahead moves left on the screen by the pixels the test computes from the offset, the
// field of view and the square's depth; after the layer the square is back.
#include <gtest/gtest.h>

#include <cmath>

#include "GameSource/ZQGameLib/spells/UCinematicLayerKinds.h"
#include "GameSource/ZQGameLib/spells/UCinematicLayers.h"
#include "GameSource/ZQGameLib/spells/UCinematicManager.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "tests/engine/entity/ActorLoadSupport.h"
#include "tests/support/ScreenShotReader.h"

namespace {

constexpr float kShakeGrey = 0.3f;

// The neutral interface: full shake strength, as for the local player.
CinematicInterface* CreateShakeInterface() { return new CinematicInterface; }

class CinematicCameraDrawTest : public actorload::ActorDrawTest {
protected:
  void TearDown() override {
    instance = nullptr;
    data = nullptr;  // its memory goes with the engine below
    RegisterCinematicInterfaceFactory(3, nullptr);
    for (GeActor* actor : actors) {
      if (scene && scene->GetSceneMap()) scene->GetSceneMap()->RemoveActor(actor);
      delete actor;
    }
    actors.clear();
    ActorDrawTest::TearDown();
  }
  GeActor* Square(const char* file, float half, const GePoint3& at) {
    NiPointer<NiNode> root = new NiNode;
    root->SetName("Root");
    root->AttachChild(actortest::MakeSquare("Face", half, NiColor{kShakeGrey, kShakeGrey, kShakeGrey}, false, 0));
    root->Update(0.0f, false);
    PutNif(std::string("Data\\Actor\\") + file, root);
    GeActor* actor = CreateNif(file, "", 0);
    if (!actor) return nullptr;
    for (int i = 0; i < 3 && !actor->IsModelReady(); ++i) {
      actor->Update(0.0f);
      PumpLoader();
    }
    actor->SetPosition(at);
    actor->Update(0.0f);
    scene->GetSceneMap()->AddActor(actor);
    actors.push_back(actor);
    return actor;
  }
  void Frame(ScreenShot& shot) {
    for (int i = 0; i < 40; ++i) scene->Update(0.05f);
    ASSERT_TRUE(DrawFrame(shot));
  }

  std::vector<GeActor*> actors;
  NiPointer<UCinematicData> data;
  NiPointer<UCinematicDataInstance> instance;
};

TEST_F(CinematicCameraDrawTest, AShakeMovesTheViewByTheComputedPixelsAndEnds) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Prepare();
  ASSERT_NE(LoadFlatTown(), nullptr);
  const GePoint3 centre{500.0f, 500.0f, 0.0f};
  GeActor* focus = Square("Focus.nif", 1.0f, centre);
  ASSERT_NE(focus, nullptr);
  const GePoint3 at{500.0f, 100.0f, 15.0f};
  ASSERT_NE(Square("Square.nif", 20.0f, GePoint3{at.x, at.y, 0.0f}), nullptr);
  scene->SetFocusActor(focus);
  GeSceneCameraImpl* camera = scene->GetSceneCamera();
  camera->SetYawDegrees(180.0f);

  ScreenShot shot;
  Frame(shot);
  float before[2] = {0, 0};
  ASSERT_TRUE(scene->ProjectToScreen(at, before[0], before[1]));
  ASSERT_FALSE(IsClear(shot.At(int(before[0]), int(before[1])))) << "the square is drawn";

  // A shake along the camera's right: amplitude 400, frequency π, duration 2. At t = 1 the
  // envelope is 0.5 and the phase π/2: a right offset of 200.
  RegisterCinematicInterfaceFactory(3, &CreateShakeInterface);
  NiPointer<UCameraLayer> layer = new UCameraLayer;
  layer->duration = 2.0f;
  layer->translationAmplitude[0] = 400.0f;
  layer->translationFrequency[0] = 3.14159265f;
  NiPointer<UKeyData> key = new UKeyData;
  layer->keys.push_back(key);
  data = new UCinematicData;
  data->layers.push_back(layer.Get());
  instance = new UCinematicDataInstance(data, 7, 3, 0);
  instance->BuildLayerInstances();
  ASSERT_EQ(instance->layers.size(), 1u);
  ComputeCinematicBudget(0, 0.0f);
  instance->Start(0.0f);
  instance->Update(1.0f);
  const float offset = GetCinematicCameraShake().translation[0];
  ASSERT_NEAR(offset, 200.0f, 1e-2f);
  FlushCameraShake(camera);

  // Moving the eye right by d moves a point at depth D left by d / (D tan(fov / 2)) half heights.
  const GePoint3 eye = camera->GetFinalPosition();
  GePoint3 dir = camera->GetFinalLookAt() - eye;
  dir.Unitize();
  const GePoint3 toSquare = at - eye;
  const float depth = toSquare.x * dir.x + toSquare.y * dir.y + toSquare.z * dir.z;
  const float halfHeight = camera->GetNiCamera()->GetViewFrustum().m_fTop;
  const float pixels = offset / (depth * halfHeight) * 480.0f * 0.5f;
  ASSERT_GT(pixels, 30.0f) << "more than the square's width on screen";
  Frame(shot);
  float moved[2] = {0, 0};
  ASSERT_TRUE(scene->ProjectToScreen(at, moved[0], moved[1]));
  EXPECT_NEAR(moved[0], before[0] - pixels, 1.0f);
  EXPECT_NEAR(moved[1], before[1], 1.0f);
  EXPECT_FALSE(IsClear(shot.At(int(before[0] - pixels), int(before[1])))) << "the square where the shake put it";
  EXPECT_TRUE(IsClear(shot.At(int(before[0]), int(before[1])))) << "and not where it was";

  // The layer's end zeroes the camera's shake: the square is back.
  instance->Update(3.0f);
  Frame(shot);
  EXPECT_FALSE(IsClear(shot.At(int(before[0]), int(before[1]))));
  EXPECT_TRUE(IsClear(shot.At(int(before[0] - pixels), int(before[1]))));
}

}  // namespace
