// The selection scene's camera drawn through the OpenGL backend: squares (flat under the
// renderer's default material) stand where two groups' characters stand; placed on group 1's
// viewpoint and after a glide to group 2's, each square covers the pixels the test projects from
// the viewpoint and the rest is the clear colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GameSource/ZQGameLib/session/CameraAnimData.h"
#include "GameSource/ZQGameLib/session/CharacterSceneGroups.h"
#include "tests/engine/entity/ActorLoadSupport.h"
#include "tests/support/CameraAnimWriter.h"
#include "tests/support/ScreenShotReader.h"

namespace charscenedraw {

constexpr float kHalf = 100.0f;

class CharacterSceneDrawTest : public actorload::ActorLoadFixture {
protected:
  void BeforeGraphicsInit() override { platform::test::D3D9DrawNewDevices(1); }
  void TearDown() override {
    platform::test::D3D9DrawNewDevices(0);
    actorload::ActorLoadFixture::TearDown();
  }
  bool DrawFrame(ScreenShot& shot, const char* keepAs) {
    GeGraphicsModuleImpl* g = Module();
    scene->Update(0.05f);
    if (!g->BeginMainFrame(true)) return false;
    g->ClearRendererCamera();
    scene->Render();
    g->PresentFrame();
    // GE_SCREENSHOT_DIR keeps the frame for a look.
    if (const char* dir = std::getenv("GE_SCREENSHOT_DIR"))
      Renderer()->SaveScreenShot((std::string(dir) + "/" + keepAs).c_str(), 1);
    return ReadScreenShot(Renderer(), 640, 480, shot);
  }
  // The pixel where a world point lands, or null off the screen.
  const uint8_t* At(const ScreenShot& shot, const GePoint3& point) {
    float x = 0, y = 0;
    if (!scene->ProjectToScreen(point, x, y) || x < 0 || y < 0 || x >= 640 || y >= 480) return nullptr;
    return shot.At(int(x), int(y));
  }
  static bool Near(const uint8_t* p, const uint8_t* q) {
    return p && q && std::abs(p[0] - q[0]) <= 2 && std::abs(p[1] - q[1]) <= 2 && std::abs(p[2] - q[2]) <= 2;
  }
  static bool IsClear(const uint8_t* p) {
    static const uint8_t clear[3] = {64, 128, 32};  // BGR of (0.125, 0.5, 0.25)
    return Near(p, clear);
  }
  // A square actor in the plane y = its position, facing the cameras at lower y.
  GeActorNIFImpl* Square(const char* file, const NiColor& colour, const GePoint3& at) {
    NiPointer<NiNode> root = new NiNode;
    root->SetName("Root");
    root->AttachChild(actortest::MakeSquare("Face", kHalf, colour, false, 0));
    PutNif(std::string("Data\\Actor\\") + file, root);
    GeActorNIFImpl* actor = CreateNif(file, "", 0);
    if (actor) {
      actor->SetPosition(at);
      actor->Update(0.0f);
    }
    return actor;
  }
  // Inside the square (90% of it) every pixel has the flat colour of its centre, which is not the
  // clear colour; just outside it (120%) the clear colour shows.
  void ExpectSquare(const ScreenShot& shot, const GePoint3& c) {
    const uint8_t* centre = At(shot, c);
    ASSERT_NE(centre, nullptr);
    EXPECT_FALSE(IsClear(centre));
    for (float u : {-0.9f, -0.45f, 0.0f, 0.45f, 0.9f}) {
      for (float v : {-0.9f, 0.0f, 0.9f}) {
        const uint8_t* p = At(shot, c + GePoint3{u * kHalf, 0, v * kHalf});
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Near(p, centre)) << "inside at " << u << "," << v;
      }
    }
    for (const GePoint3& d : {GePoint3{1.2f, 0, 0}, GePoint3{-1.2f, 0, 0}, GePoint3{0, 0, 1.2f},
                              GePoint3{0, 0, -1.2f}, GePoint3{1.2f, 0, 1.2f}}) {
      const uint8_t* p = At(shot, c + GePoint3{d.x * kHalf, 0, d.z * kHalf});
      ASSERT_NE(p, nullptr);
      EXPECT_TRUE(IsClear(p)) << "outside at " << d.x << "," << d.z << ": " << int(p[2]) << "," << int(p[1]) << ","
                              << int(p[0]);
    }
  }
};

TEST_F(CharacterSceneDrawTest, EachGroupsSquaresFillWhatTheViewpointProjects) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Renderer()->UseRendererDefaultMaterial();
  Module()->SetClearColor(GeColor{0.125f, 0.5f, 0.25f, 1.0f});
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  const GePoint3 place1{300, 500, 0}, place2{700, 500, 0};
  CameraAnimWriter::Group g1, g2;
  g1.key = 1;
  g1.avatarPos = g1.lookAt = place1;
  g1.cameraPos = GePoint3{300, 0, 0};
  g2.key = 2;
  g2.avatarPos = g2.lookAt = place2;
  g2.cameraPos = GePoint3{700, 100, 50};
  CameraAnimWriter writer;
  writer.Add(g1).Add(g2).Settings(2000, 30, 1.0f, GePoint3{});
  MemoryFileSource::Mounted()->Put("Data\\Config\\CameraAnim.data", writer.Bytes());

  GeActorNIFImpl* red = Square("Red.nif", NiColor{1, 0, 0}, place1);
  GeActorNIFImpl* blue = Square("Blue.nif", NiColor{0, 0, 1}, place2);
  ASSERT_TRUE(red && blue);
  map->AddActor(red);
  map->AddActor(blue);
  GeSceneCameraImpl* sceneCamera = scene->GetSceneCamera();
  scene->SetFocusActor(red);
  sceneCamera->SetMode(1);  // driven by the glide alone
  CharacterSceneGroups groups(sceneCamera->GetNiCamera());
  ASSERT_TRUE(groups.Load(camera_anim::kFileName));

  groups.ShowGroupCamera(1);
  ScreenShot first;
  ASSERT_TRUE(DrawFrame(first, "scene_group1.png"));
  EXPECT_TRUE(platform::test::D3D9BackendLog().empty()) << testing::PrintToString(platform::test::D3D9BackendLog());
  {
    SCOPED_TRACE("group 1");
    ExpectSquare(first, place1);
  }

  groups.ShowGroup(2, 0, false);
  for (int i = 0; i < 10 && groups.GetCamera().IsMoving(); ++i) groups.Update(0.25f);
  ASSERT_FALSE(groups.GetCamera().IsMoving());
  ScreenShot second;
  ASSERT_TRUE(DrawFrame(second, "scene_group2.png"));
  {
    SCOPED_TRACE("group 2");
    ExpectSquare(second, place2);
  }

  map->RemoveActor(red);
  map->RemoveActor(blue);
  delete red;
  delete blue;
}

}  // namespace charscenedraw
