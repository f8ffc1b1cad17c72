// The selection scene's camera drawn through the OpenGL backend with the standard material:
// squares of their own colours stand where two groups' characters stand; placed on group 1's
// viewpoint and after a glide to group 2's, each square covers the pixels inside the outline its
// corners project to from the viewpoint, in its colour, and every other pixel is the clear colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/CameraAnimData.h"
#include "GameSource/ZQGameLib/session/CharacterSceneGroups.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "engine/util/GeLittleEndian.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/material/NiStandardMaterial.h"
#include "tests/engine/entity/ActorLoadSupport.h"
#include "tools/scene/CameraAnimWriter.h"
#include "tests/support/PlatformTempDir.h"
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
  static bool Near(const uint8_t* p, const uint8_t* q) {
    return p && q && std::abs(p[0] - q[0]) <= 2 && std::abs(p[1] - q[1]) <= 2 && std::abs(p[2] - q[2]) <= 2;
  }
  static bool IsClear(const uint8_t* p) {
    static const uint8_t clear[3] = {64, 128, 32};  // BGR of (0.125, 0.5, 0.25)
    return Near(p, clear);
  }
  // A square actor of side 2 x kHalf in the plane y = its position, drawn from both sides, with its
  // colour as vertex colours used as emissive over a black material: under the standard material
  // its pixels show the colour itself, whatever the scene's lights.
  GeActorNIFImpl* Square(const char* file, const NiColor& colour, const GePoint3& at) {
    const std::vector<GePoint3> corners = {{-kHalf, 0, -kHalf}, {kHalf, 0, -kHalf}, {kHalf, 0, kHalf}, {-kHalf, 0, kHalf}};
    const std::vector<GePoint3> normals(4, GePoint3{0, -1, 0});
    const std::vector<NiColorA> colours(4, NiColorA{colour.r, colour.g, colour.b, 1.0f});
    const std::vector<uint16_t> triangles = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    auto* face = new NiTriShape(new NiTriShapeData(4, actortest::EngineCopy(corners), actortest::EngineCopy(normals),
                                                   actortest::EngineCopy(colours), nullptr, 0, 0, 4,
                                                   actortest::EngineCopy(triangles)));
    face->SetName(NiInternedString("Face"));
    auto* material = new NiMaterialProperty;
    material->SetAmbientColor(NiColor{0, 0, 0});
    material->SetDiffuseColor(NiColor{0, 0, 0});
    material->SetSpecularColor(NiColor{0, 0, 0});
    material->SetEmittance(NiColor{0, 0, 0});
    face->AddProperty(material);
    auto* vertexColours = new NiVertexColorProperty;
    vertexColours->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    vertexColours->SetLightingMode(NiVertexColorProperty::LIGHTING_E_A_D);
    face->AddProperty(vertexColours);
    NiPointer<NiNode> root = new NiNode;
    root->SetName("Root");
    root->AttachChild(face);
    PutNif(std::string("Data\\Actor\\") + file, root);
    GeActorNIFImpl* actor = CreateNif(file, "", 0);
    if (actor) {
      actor->SetPosition(at);
      actor->Update(0.0f);
    }
    return actor;
  }

  // A square standing at a point with its colour's bytes (B, G, R as in the frame).
  struct Placed {
    GePoint3 centre;
    uint8_t bgr[3];
  };
  static Placed Place(const GePoint3& centre, const NiColor& colour) {
    auto byte = [](float c) { return uint8_t(std::lround(c * 255.0f)); };
    return Placed{centre, {byte(colour.b), byte(colour.g), byte(colour.r)}};
  }

  // The square's corners projected from the camera's viewpoint to frame pixels (y down), in
  // counter-clockwise order on the screen; false when a corner lies behind the camera.
  bool Outline(const GePoint3& centre, std::array<std::array<float, 2>, 4>& out) {
    NiCamera* camera = scene->GetSceneCamera()->GetNiCamera();
    const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
      float u = 0, v = 0;
      camera->ProjectToScreen(centre + GePoint3{corner[i][0] * kHalf, 0, corner[i][1] * kHalf}, u, v);
      if (u == std::numeric_limits<float>::max() || v == std::numeric_limits<float>::max()) return false;  // behind
      out[size_t(i)] = {u * 640.0f, (1.0f - v) * 480.0f};
    }
    float area = 0;
    for (size_t i = 0; i < 4; ++i) {
      const auto& a = out[i];
      const auto& b = out[(i + 1) % 4];
      area += a[0] * b[1] - b[0] * a[1];
    }
    if (area < 0) std::swap(out[1], out[3]);
    return true;
  }
  // How far a point lies inside a convex outline (negative outside), in pixels.
  static float Inside(const std::array<std::array<float, 2>, 4>& outline, float x, float y) {
    float least = std::numeric_limits<float>::max();
    for (size_t i = 0; i < 4; ++i) {
      const auto& a = outline[i];
      const auto& b = outline[(i + 1) % 4];
      const float ex = b[0] - a[0], ey = b[1] - a[1];
      const float length = std::sqrt(ex * ex + ey * ey);
      if (length <= 0) continue;
      least = std::min(least, (ex * (y - a[1]) - ey * (x - a[0])) / length);
    }
    return least;
  }

  // Every pixel whose centre lies more than 1.5 pixels inside a square's projected outline has the
  // square's colour; every pixel more than 1.5 pixels outside all of them is the clear colour
  // (the flat test map's chunks are empty: it draws no ground). Returns how many pixels
  // each square covers.
  std::vector<int> ExpectSquares(const ScreenShot& shot, const std::vector<Placed>& squares) {
    std::vector<std::array<std::array<float, 2>, 4>> outlines(squares.size());
    for (size_t s = 0; s < squares.size(); ++s) EXPECT_TRUE(Outline(squares[s].centre, outlines[s])) << s;
    std::vector<int> covered(squares.size(), 0);
    int wrongInside = 0, wrongOutside = 0;
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        const uint8_t* p = shot.At(x, y);
        bool outside = true;
        for (size_t s = 0; s < squares.size(); ++s) {
          const float d = Inside(outlines[s], float(x) + 0.5f, float(y) + 0.5f);
          if (d >= -1.5f) outside = false;
          if (d <= 1.5f) continue;
          ++covered[s];
          if (!Near(p, squares[s].bgr) && ++wrongInside <= 5)
            ADD_FAILURE() << "square " << s << " at " << x << "," << y << ": " << int(p[2]) << "," << int(p[1])
                          << "," << int(p[0]);
        }
        if (outside && !IsClear(p) && ++wrongOutside <= 5)
          ADD_FAILURE() << "outside at " << x << "," << y << ": " << int(p[2]) << "," << int(p[1]) << ","
                        << int(p[0]);
      }
    }
    EXPECT_EQ(wrongInside, 0);
    EXPECT_EQ(wrongOutside, 0);
    return covered;
  }
  // The viewpoint looks at the group's point: it lands in the middle of the frame.
  void ExpectLookingAt(const GePoint3& point) {
    float x = 0, y = 0;
    ASSERT_TRUE(scene->ProjectToScreen(point, x, y));
    EXPECT_NEAR(x, 320.0f, 1.0f);
    EXPECT_NEAR(y, 240.0f, 1.0f);
  }
};

TEST_F(CharacterSceneDrawTest, EachGroupsSquaresFillWhatTheViewpointProjects) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  // The standard material draws everything: the squares show their own colours.
  NiStandardMaterial* standard = Renderer()->GetStandardMaterial();
  ASSERT_NE(standard, nullptr);
  TempDir programs;
  Renderer()->RegisterShaderProfiles(standard, false, false, false, false, programs.path().c_str());
  Renderer()->SetDefaultMaterial(standard);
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

  // Colours off the ends of the range, so a lost or doubled channel shows.
  const NiColor redish{0.75f, 0.25f, 0.125f}, blueish{0.125f, 0.375f, 0.875f};
  const std::vector<Placed> squares = {Place(place1, redish), Place(place2, blueish)};
  GeActorNIFImpl* red = Square("Red.nif", redish, place1);
  GeActorNIFImpl* blue = Square("Blue.nif", blueish, place2);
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
    const std::vector<int> covered = ExpectSquares(first, squares);
    EXPECT_GT(covered[0], 1000);  // group 1's square in view
    ExpectLookingAt(place1);
  }

  groups.ShowGroup(2, 0, false);
  for (int i = 0; i < 10 && groups.GetCamera().IsMoving(); ++i) groups.Update(0.25f);
  ASSERT_FALSE(groups.GetCamera().IsMoving());
  ScreenShot second;
  ASSERT_TRUE(DrawFrame(second, "scene_group2.png"));
  {
    SCOPED_TRACE("group 2");
    const std::vector<int> covered = ExpectSquares(second, squares);
    EXPECT_GT(covered[1], 1000);
    ExpectLookingAt(place2);
  }

  map->RemoveActor(red);
  map->RemoveActor(blue);
  delete red;
  delete blue;
}

// The selection shows a role: the career's character (here a square of its own colour) moves to
// the home point and stands there under group 1's camera, every other character hidden.
TEST_F(CharacterSceneDrawTest, AShownRoleStandsAtTheHomePointUnderGroupOnesCamera) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  NiStandardMaterial* standard = Renderer()->GetStandardMaterial();
  ASSERT_NE(standard, nullptr);
  TempDir programs;
  Renderer()->RegisterShaderProfiles(standard, false, false, false, false, programs.path().c_str());
  Renderer()->SetDefaultMaterial(standard);
  Module()->SetClearColor(GeColor{0.125f, 0.5f, 0.25f, 1.0f});
  GeSceneMapImpl* map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  const GePoint3 home{300, 500, 0}, place2{900, 700, 0};
  CameraAnimWriter::Group g1, g2;
  g1.key = 1;
  g1.avatarPos = g1.lookAt = home;
  g1.cameraPos = GePoint3{250, 0, 80};
  g2.key = 2;
  g2.avatarPos = g2.lookAt = place2;
  g2.cameraPos = GePoint3{900, 100, 50};
  CameraAnimWriter writer;
  writer.Add(g1).Add(g2).Settings(2000, 30, 1.0f, home);
  MemoryFileSource::Mounted()->Put("Data\\Config\\CameraAnim.data", writer.Bytes());
  GeSceneCameraImpl* sceneCamera = scene->GetSceneCamera();
  sceneCamera->SetMode(1);
  CharacterSceneGroups groups(sceneCamera->GetNiCamera());
  ASSERT_TRUE(groups.Load(camera_anim::kFileName));
  // Career 2's character 1 and career 0's character 0 are squares standing at their groups.
  const NiColor greenish{0.25f, 0.75f, 0.375f}, redish{0.75f, 0.25f, 0.125f};
  GeActorNIFImpl* role = Square("Role.nif", greenish, place2);
  GeActorNIFImpl* other = Square("Other.nif", redish, home);
  ASSERT_TRUE(role && other);
  CharacterSceneGroup* group2 = groups.Find(2);
  CharacterSceneGroup* group1 = groups.Find(1);
  ASSERT_TRUE(group1 && group2);
  group2->avatars[1] = std::make_unique<CSelectedManAvator>();
  group2->avatars[1]->AttachActor(role);
  group1->avatars[0] = std::make_unique<CSelectedManAvator>();
  group1->avatars[0]->AttachActor(other);
  groups.AddActorsToScene(map);
  scene->SetFocusActor(role);
  // The account's one role: career 2 (key 2), gender 1.
  std::vector<uint8_t> list(AxPlayerServerConfig::kRoleListSize, 0);
  PutLeU32(list.data(), AxPlayerServerConfig::kRoleCountAt, 1);
  uint8_t* entry = list.data() + AxPlayerServerConfig::kRolesAt;
  PutLeU64(entry, AxPlayerServerConfig::kRoleIdAt, 0xABCDull);
  PutLeU32(entry, AxPlayerServerConfig::kRoleCareerAt, 2);
  PutLeU32(entry, AxPlayerServerConfig::kRoleGenderAt, 1);
  ASSERT_TRUE(AxPlayerServerConfig::Instance()->SetRoleList(list.data(), list.size()));

  groups.ShowRole(SceneKeyOfCareer(2), 1, 0xABCD);
  EXPECT_FALSE(other->IsVisible());
  EXPECT_TRUE(role->IsVisible());
  role->Update(0.0f);
  ScreenShot shot;
  ASSERT_TRUE(DrawFrame(shot, "scene_role.png"));
  const std::vector<int> covered = ExpectSquares(shot, {Place(home, greenish)});
  EXPECT_GT(covered[0], 1000);
  ExpectLookingAt(home);

  groups.RemoveActorsFromScene(map);
  scene->SetFocusActor(nullptr);
  std::fill(list.begin(), list.end(), 0);
  AxPlayerServerConfig::Instance()->SetRoleList(list.data(), list.size());
}

}  // namespace charscenedraw
