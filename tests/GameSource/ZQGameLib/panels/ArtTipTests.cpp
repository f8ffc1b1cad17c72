// Art tips: keyed controllers, the tips' life, layout and drawing, the screen grid and the push
// of older tips out of a newer one's way.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GameSource/ZQGameLib/ui/AxArtTipManager.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEffectNifCache.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/graphics/GeNiFile.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "tests/support/MemoryFileSource.h"
#include "scenegraph/core/object/NiMainRegisterClasses.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "tests/support/NifEngineFixture.h"
#include "tests/support/NifTestObjects.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

using uitest::FakeImageset;

GeSize g_screen{400.0f, 400.0f};  // 20 x 20 cells of 20 pixels
GeSize ScreenOf() { return g_screen; }

GePoint3 NoPosition(const AxIdType&) { return GePoint3{}; }
bool NoScreen(const AxIdType&, GePoint&) { return false; }

class ArtTipTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_screen = GeSize{400.0f, 400.0f};
    AxArtTipManager::SetScreenSizeSource(&ScreenOf);
    AxArtTipManager::SetUnitServices(AxArtTipUnitServices{&NoPosition, &NoScreen});
    AxArtTipManager::RemoveAll();
    images = new FakeImageset("Tips");
    images->Add("Star", GeSize{16.0f, 8.0f});
    images->Add("Wide", GeSize{40.0f, 20.0f});
    GeScreenModuleImpl::Instance()->RegisterImageset(images);
  }
  void TearDown() override {
    AxArtTipManager::RemoveAll();
    AxArtTipManager::SetScreenSizeSource(nullptr);
    AxArtTipManager::SetUnitServices(AxArtTipUnitServices{});
    GeScreenModuleImpl::DestroyInstance();
  }
  // A controller-mode tip at a screen point, with one image.
  static AxArtTip* MakeTip(GePoint at, const char* image = "Star", bool avoid = false, float life = 5.0f) {
    const uint32_t id = AxArtTipManager::CreateTip(AxIdType(1, 0), AxIdType(2, 0), life, 1.0f, 1.0f, ATLO_UI_BACK, 0,
                                                   0.1f, 1.0f, "", 0.0f, 0.0f, 1, true, avoid);
    AxArtTipManager::CreateComponent(id, "Tips", image, GeColor{1, 1, 1, 1}, GeColor{1, 1, 1, 1}, 1.0f, GePoint{});
    AxArtTip* tip = AxArtTipManager::FindTip(id);
    tip->screen = at;
    return tip;
  }

  FakeImageset* images = nullptr;
};

TEST_F(ArtTipTest, ControllersFollowTheirKeys) {
  struct Case {
    const char* what;
    std::vector<GePoint> keys;  // (time, value)
    std::vector<std::pair<float, float>> steps;  // advance, expected value
  };
  const std::vector<Case> cases = {
      {"no keys: the value stays", {}, {{1.0f, 0.7f}}},
      {"before, between and after the keys",
       {{0.5f, 2.0f}, {1.5f, 4.0f}},
       {{0.25f, 2.0f}, {0.75f, 3.0f}, {1.0f, 4.0f}, {5.0f, 4.0f}}},
      {"a key at 0 sets the value at once", {{0.0f, 0.2f}, {1.0f, 1.0f}}, {{0.0f, 0.2f}, {0.5f, 0.6f}}},
      {"several keys passed in one step", {{0.1f, 1.0f}, {0.2f, 2.0f}, {0.3f, 3.0f}, {1.3f, 13.0f}}, {{0.8f, 8.0f}}},
      {"keys given out of order run in time order",
       {{1.0f, 0.0f}, {0.0f, 1.0f}, {0.5f, 0.8f}},
       {{0.0f, 1.0f}, {0.25f, 0.9f}, {0.5f, 0.4f}, {1.0f, 0.0f}}},
      {"keys that are not numbers or not finite are refused",
       {{std::nanf(""), 5.0f}, {0.5f, 2.0f}, {1.0f, INFINITY}, {-INFINITY, 3.0f}},
       {{0.25f, 2.0f}, {1.0f, 2.0f}}},
      {"equal times: the later key follows", {{0.5f, 1.0f}, {0.5f, 3.0f}, {1.5f, 5.0f}}, {{0.5f, 3.0f}, {0.5f, 4.0f}}},
  };
  for (const Case& c : cases) {
    AxArtTipController controller(0.7f);
    for (const GePoint& k : c.keys) controller.AddKey(k.x, k.y);
    if (!c.keys.empty() && c.keys[0].x == 0.0f) { EXPECT_FLOAT_EQ(controller.value, c.keys[0].y) << c.what; }
    for (const auto& [step, expected] : c.steps) {
      controller.Advance(step);
      EXPECT_NEAR(controller.value, expected, 1e-5f) << c.what << " at " << controller.elapsed;
    }
  }
  // A key slid in behind the walk's place keeps the walk where it was.
  AxArtTipController walked(0.0f);
  walked.AddKey(1.0f, 10.0f);
  walked.AddKey(2.0f, 20.0f);
  walked.Advance(1.5f);
  EXPECT_FLOAT_EQ(walked.value, 15.0f);
  walked.AddKey(0.5f, 5.0f);
  walked.Advance(0.0f);
  EXPECT_FLOAT_EQ(walked.value, 15.0f);
  walked.Advance(0.25f);
  EXPECT_FLOAT_EQ(walked.value, 17.5f);
  EXPECT_EQ(walked.keys.size(), 3u);
  EXPECT_EQ(walked.index, 1) << "on the key of time 1";

  // The speed controller blends both axes; a tip moves by the mean velocity of each step.
  AxArtTip* tip = MakeTip(GePoint{100.0f, 100.0f});
  AxArtTipManager::CreateSpeedController(tip->id);
  AxArtTipManager::CreateSpeedControllerKey(tip->id, 0.0f, GePoint{0.0f, 0.0f});
  AxArtTipManager::CreateSpeedControllerKey(tip->id, 1.0f, GePoint{10.0f, -20.0f});
  AxArtTipManager::CreateSpeedControllerKey(tip->id, 0.5f, GePoint{std::nanf(""), 0.0f});  // refused
  AxArtTipManager::Update(0.5f);
  EXPECT_FLOAT_EQ(tip->screen.x, 100.0f + 2.5f * 0.5f);
  EXPECT_FLOAT_EQ(tip->screen.y, 100.0f - 5.0f * 0.5f);
  // Alpha and scale follow their controllers; keys without a controller do nothing.
  AxArtTipManager::CreateScaleControllerKey(tip->id, 0.0f, 9.0f);
  AxArtTipManager::CreateAlphaController(tip->id);
  AxArtTipManager::CreateAlphaControllerKey(tip->id, 1.0f, 0.0f);
  AxArtTipManager::Update(0.5f);
  EXPECT_FLOAT_EQ(tip->scale, 1.0f);
  EXPECT_FLOAT_EQ(tip->alpha, 0.0f) << "after its only key";
  EXPECT_FLOAT_EQ(tip->components[0].first.a, 0.0f) << "the colours take the tip's alpha";
}

TEST_F(ArtTipTest, LifeRemovalAndUnknownIds) {
  AxArtTip* dead = MakeTip(GePoint{50.0f, 50.0f}, "Star", true, 0.0f);
  const uint32_t deadId = dead->id;
  AxArtTip* kept = MakeTip(GePoint{50.0f, 50.0f}, "Star", true, 1.0f);
  EXPECT_GT(kept->id, deadId);
  AxArtTipManager::Update(0.1f);
  EXPECT_EQ(AxArtTipManager::FindTip(deadId), nullptr) << "deleted before any update";
  EXPECT_FALSE(kept->dirty);
  EXPECT_FLOAT_EQ(kept->life, 0.9f);
  // Unknown ids and names change nothing.
  const uint32_t unknown = kept->id + 100;
  AxArtTipManager::RemoveTip(unknown);
  AxArtTipManager::CreateAlphaController(unknown);
  AxArtTipManager::CreateComponent(kept->id, nullptr, "Star", GeColor{}, GeColor{}, 1.0f, GePoint{});
  AxArtTipManager::CreateComponent(kept->id, "Tips", nullptr, GeColor{}, GeColor{}, 1.0f, GePoint{});
  EXPECT_EQ(kept->components.size(), 1u);
  EXPECT_EQ(AxArtTipManager::GetTipCount(), 1u);
  const int32_t cell = kept->cell;
  ASSERT_GE(cell, 0);
  AxArtTipManager::RemoveTip(kept->id);
  EXPECT_EQ(AxArtTipManager::GetTipCount(), 0u);
  EXPECT_TRUE(AxArtTipManager::GetCell(cell).empty()) << "the tip left its cell";
  // A tip whose life runs out goes at the update after.
  AxArtTip* brief = MakeTip(GePoint{50.0f, 50.0f}, "Star", false, 0.2f);
  const uint32_t briefId = brief->id;
  AxArtTipManager::Update(0.3f);
  EXPECT_NE(AxArtTipManager::FindTip(briefId), nullptr);
  AxArtTipManager::Update(0.0f);
  EXPECT_EQ(AxArtTipManager::FindTip(briefId), nullptr);
  AxArtTipManager::DrawLayer(ATLO_UI_BACK);  // nothing left to draw
  // A scale, alpha or offset that is not finite takes its default.
  const uint32_t odd = AxArtTipManager::CreateTip(AxIdType(1, 0), AxIdType(2, 0), 1.0f, std::nanf(""), INFINITY,
                                                  ATLO_UI_BACK, 0, std::nanf(""), -INFINITY, "", std::nanf(""),
                                                  INFINITY);
  ASSERT_NE(AxArtTipManager::FindTip(odd), nullptr);
  const AxArtTip& oddTip = *AxArtTipManager::FindTip(odd);
  EXPECT_EQ(oddTip.scale, 1.0f);
  EXPECT_EQ(oddTip.alpha, 1.0f);
  EXPECT_EQ(oddTip.effectScale, 0.1f);
  EXPECT_EQ(oddTip.distanceFactor, 1.0f);
  EXPECT_EQ(oddTip.offset.x, 0.0f);
  EXPECT_EQ(oddTip.offset.y, 0.0f);
  AxArtTipManager::RemoveTip(odd);
  // A life of 0, below 0 or not a number: never drawn (still dirty), gone at the next update.
  for (const float life : {0.0f, -1.0f, std::nanf("")}) {
    AxArtTip* tip = MakeTip(GePoint{50.0f, 50.0f}, "Star", true, life);
    const uint32_t id = tip->id;
    uitest::ImageDraws().clear();
    AxArtTipManager::DrawLayer(ATLO_UI_BACK);
    EXPECT_TRUE(uitest::ImageDraws().empty()) << life;
    AxArtTipManager::Update(0.0f);
    EXPECT_EQ(AxArtTipManager::FindTip(id), nullptr) << life;
    AxArtTipManager::DrawLayer(ATLO_UI_BACK);
    EXPECT_TRUE(uitest::ImageDraws().empty()) << life;
  }
}

// The row: widths with margins summed, the tallest height; images that do not resolve take no
// room; components added after the first update do not change the size.
TEST_F(ArtTipTest, ComponentsLayOutAroundTheScreenPoint) {
  AxArtTip* tip = MakeTip(GePoint{200.0f, 100.0f}, "Star");
  AxArtTipManager::CreateComponent(tip->id, "Tips", "Missing", GeColor{}, GeColor{}, 1.0f, GePoint{});
  AxArtTipManager::CreateComponent(tip->id, "Tips", "Wide", GeColor{1, 0, 0, 1}, GeColor{0, 0, 1, 1}, 0.5f,
                                   GePoint{4.0f, 6.0f});
  tip->scale = 2.0f;
  AxArtTipManager::Update(0.0f);
  EXPECT_FLOAT_EQ(tip->contentWidth, 16.0f + 20.0f + 4.0f + 6.0f);
  EXPECT_FLOAT_EQ(tip->contentHeight, 10.0f);
  // Total 92 x 20 centred on (200, 100): the star at 154, the wide image after its left margin.
  EXPECT_EQ(tip->components[0].rect, (GeRect{154.0f, 92.0f, 32.0f, 16.0f}));
  EXPECT_EQ(tip->components[2].rect, (GeRect{194.0f, 90.0f, 40.0f, 20.0f}));
  EXPECT_EQ(tip->bounds, (GeRect{154.0f, 90.0f, 80.0f, 20.0f}));
  // Drawn on its own layer only: each image with an image stretched into its rectangle, its first
  // colour at the tip's alpha.
  tip->alpha = 0.25f;
  uitest::ImageDraws().clear();
  AxArtTipManager::DrawLayer(ATLO_UI_FRONT);
  EXPECT_TRUE(uitest::ImageDraws().empty());
  AxArtTipManager::DrawLayer(ATLO_UI_BACK);
  ASSERT_EQ(uitest::ImageDraws().size(), 2u);
  const uitest::ImageDraw& wide = uitest::ImageDraws()[1];
  EXPECT_EQ(wide.how, "Gradient");
  EXPECT_EQ(wide.image, "Wide");
  EXPECT_EQ(wide.rect, (GeRect{194.0f, 90.0f, 40.0f, 20.0f}));
  EXPECT_EQ(wide.colour, (GeColor{1.0f, 0.0f, 0.0f, 0.25f}));
  EXPECT_EQ(wide.h, GE_ALIGN_STRETCHED);
  EXPECT_EQ(wide.v, GE_ALIGN_STRETCHED);
  // Components that would break the row are refused: a scale below 0 or not finite, margins or
  // colours not finite.
  for (const auto& [scale, margin, red] : std::vector<std::tuple<float, float, float>>{
           {-1.0f, 0.0f, 1.0f}, {std::nanf(""), 0.0f, 1.0f}, {1.0f, INFINITY, 1.0f}, {1.0f, 0.0f, std::nanf("")}})
    AxArtTipManager::CreateComponent(tip->id, "Tips", "Wide", GeColor{red, 1, 1, 1}, GeColor{1, 1, 1, 1}, scale,
                                     GePoint{margin, 0.0f});
  EXPECT_EQ(tip->components.size(), 3u);
  AxArtTipManager::CreateComponent(tip->id, "Tips", "Wide", GeColor{}, GeColor{}, 1.0f, GePoint{});
  AxArtTipManager::Update(0.0f);
  EXPECT_FLOAT_EQ(tip->contentWidth, 46.0f);
}

TEST_F(ArtTipTest, GridCellsAndNeighbours) {
  struct Case {
    GePoint at;
    int32_t cell;  // row + column * 20, -1 for none
    std::vector<int32_t> neighbours;
  };
  const std::vector<Case> cases = {
      {{50.0f, 70.0f}, 3 + 2 * 20, {42, 23, 44, 63}},
      {{10.0f, 10.0f}, 0, {1, 20}},
      {{30.0f, 395.0f}, 19 + 20, {38, 19, 40, 59}},  // the top of the next column is a neighbour
      {{-30.0f, 10.0f}, -1, {}},
      {{10.0f, 405.0f}, -1, {}},
  };
  for (const Case& c : cases) {
    AxArtTip* tip = MakeTip(c.at, "Star", true);
    AxArtTipManager::Update(0.0f);
    EXPECT_EQ(tip->cell, c.cell) << c.at.x << "," << c.at.y;
    EXPECT_EQ(tip->neighbours, c.neighbours) << c.at.x << "," << c.at.y;
    AxArtTipManager::RemoveTip(tip->id);
  }
  // Outside the grid a registered tip keeps its cell; without a screen nothing registers.
  AxArtTip* tip = MakeTip(GePoint{50.0f, 70.0f}, "Star", true);
  AxArtTipManager::Update(0.0f);
  tip->screen = GePoint{-100.0f, 70.0f};
  AxArtTipManager::Update(0.0f);
  EXPECT_EQ(tip->cell, 43);
  g_screen = GeSize{10.0f, 10.0f};
  AxArtTip* other = MakeTip(GePoint{5.0f, 5.0f}, "Star", true);
  AxArtTipManager::Update(0.0f);
  EXPECT_EQ(other->cell, -1);
}

// A tip placed after 0.16 s pushes the placed tips it overlaps upwards by their boxes' heights;
// tips without the flag, or apart, stay.
TEST_F(ArtTipTest, NewerTipsPushOlderOnesUp) {
  AxArtTip* older = MakeTip(GePoint{100.0f, 100.0f}, "Wide", true);
  AxArtTip* apart = MakeTip(GePoint{300.0f, 300.0f}, "Wide", true);
  AxArtTipManager::Update(0.1f);
  AxArtTipManager::Update(0.1f);
  EXPECT_TRUE(older->placed);
  EXPECT_FLOAT_EQ(older->offset.y, 0.0f) << "alone when placed";
  AxArtTip* newer = MakeTip(GePoint{104.0f, 106.0f}, "Wide", true);
  AxArtTipManager::Update(0.1f);
  EXPECT_FALSE(newer->placed);
  AxArtTipManager::Update(0.1f);
  EXPECT_TRUE(newer->placed);
  // Boxes 40 x 25 (20 * 0.6 < 20): the older one's centre goes 12.5 + 12.5 above the newer one's.
  EXPECT_FLOAT_EQ(older->offset.y, -(100.0f - 106.0f) - 12.5f - 12.5f);
  EXPECT_FLOAT_EQ(older->screen.y, 100.0f) << "a controller-mode tip keeps its place";
  EXPECT_FLOAT_EQ(apart->offset.y, 0.0f);
  EXPECT_FLOAT_EQ(newer->offset.y, 0.0f);
  // Touching boxes overlap; the overlap test is symmetric.
  AxArtTip a, b;
  a.bounds = GeRect{0.0f, 0.0f, 40.0f, 20.0f};
  b.bounds = GeRect{40.0f, 0.0f, 40.0f, 20.0f};
  EXPECT_TRUE(a.Overlaps(b));
  b.bounds.x = 41.0f;
  EXPECT_FALSE(a.Overlaps(b));
  EXPECT_FALSE(b.Overlaps(a));
}

}  // namespace

// ---- effect mode

namespace arttip_effect {

GePoint3 g_first{0.0f, 0.0f, 0.0f};
GePoint3 UnitAt(const AxIdType& id) { return id.ToValue() == 1 ? g_first : GePoint3{-10.0f, 0.0f, 0.0f}; }
bool CentreAt(const AxIdType& id, GePoint& out) {
  out = id.ToValue() == 1 ? GePoint{300.0f, 120.0f} : GePoint{100.0f, 120.0f};
  return true;
}
NiPointer<NiCamera> g_camera;
NiCamera* Camera() { return g_camera; }
NiCamera* NoCamera() { return nullptr; }

// The model window's projection, faked: the point's y across (mirrored when asked) and its z up
// from the centre it is placed around.
bool AroundCentre(GeUINifArtTip&, const GePoint3& p, const GePoint& centre, bool mirror, float& x, float& y) {
  x = centre.x + (mirror ? -p.y : p.y);
  y = centre.y - p.z;
  return true;
}

// An effect: "Scale" scaled 4, "Plane01" 100 ahead of the unit, "Editable Mesh" with a material
// of alpha 0.4.
std::string EffectBytes() {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiNode> scale = new NiNode;
  scale->SetName("Scale");
  scale->SetScale(4.0f);
  root->AttachChild(scale);
  NiPointer<NiNode> plane = new NiNode;
  plane->SetName("Plane01");
  plane->SetTranslate(GePoint3{100.0f, 0.0f, 0.0f});
  scale->AttachChild(plane);
  NiPointer<NiNode> mesh = new NiNode;
  mesh->SetName("Editable Mesh");
  auto* material = new NiMaterialProperty();
  material->SetAlpha(0.4f);
  mesh->AddProperty(material);
  plane->AttachChild(mesh);
  root->Update(0.0f);
  return niftest::NifBytes(root);
}

class ArtTipEffectTest : public ::testing::Test {
protected:
  void SetUp() override {
    NiMainInstallStartupHooks();
    NiRenderInstallStartupHooks();
    NiEngineStartup(nullptr);
    oldCreate = NiFile::GetCreateHook();
    oldAccess = NiFile::GetAccessHook();
    GeNiFile::InstallHooks();  // engine files through the program's file system
    static const char kFolders[] = "Effect = Data\\Effect\\\n";
    FcfDocument folders;
    folders.ParseText(kFolders, sizeof kFolders - 1);
    PathManager::Instance()->AddFolders(folders);
    MemoryFileSource::Mounted()->Put("Data\\Effect\\tipfx.nif", EffectBytes());
    GeFileSystem::Instance()->ClearCache();
    GeFactoryModuleImpl::Instance();
    ASSERT_TRUE(GeEntityModuleImpl::Instance()->Init());
    g_first = GePoint3{0.0f, 0.0f, 0.0f};
    AxArtTipManager::SetScreenSizeSource(&ScreenOf);
    g_screen = GeSize{400.0f, 400.0f};
    AxArtTipManager::SetUnitServices(AxArtTipUnitServices{&UnitAt, &CentreAt});
    AxArtTipManager::RemoveAll();
    // The game camera at the origin looking along +x.
    g_camera = new NiCamera;
    g_camera->SetViewFrustum(NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 1000.0f, false));
    g_camera->Update(0.0f);
    AxArtTipManager::SetCameraSource(&Camera);
  }
  void TearDown() override {
    AxArtTipManager::RemoveAll();
    AxArtTipManager::SetCameraSource(nullptr);
    AxArtTipManager::SetScreenSizeSource(nullptr);
    AxArtTipManager::SetUnitServices(AxArtTipUnitServices{});
    g_camera = nullptr;
    AxArtTipManager::SetModelProjection(nullptr);
    ui.reset();
    GeEntityModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeEffectNifCache::DestroyInstance();
    MemoryFileSource::Mounted()->Remove("Data\\Effect\\tipfx.nif");
    NiFile::SetCreateHook(oldCreate);
    NiFile::SetAccessHook(oldAccess);
    NiEngineShutdown();
  }
  uint32_t Window(const char* type) {
    GeWindow* w = ui->s->module->CreateAndRegisterWindow(type, type, "");
    return w ? w->GetHandle() : 0;
  }
  uint32_t Create(uint32_t window, const char* effect, int32_t anchorMode, float offsetX = 0.0f) {
    return AxArtTipManager::CreateTip(AxIdType(1, 0), AxIdType(2, 0), 5.0f, 1.0f, 1.0f, ATLO_UI_BACK, window, 0.5f,
                                      1.0f, effect, offsetX, 0.0f, anchorMode, true, false);
  }
  // An effect-mode tip between two units, with a star in its row.
  AxArtTip* CreateBetween(uint32_t window, uint64_t first, uint64_t second, int32_t anchorMode, bool flipTest,
                          float offsetY = 0.0f, bool avoid = false) {
    const uint32_t id =
        AxArtTipManager::CreateTip(AxIdType(uint32_t(first), 0), AxIdType(uint32_t(second), 0), 5.0f, 1.0f, 1.0f,
                                   ATLO_UI_BACK, window, 0.5f, 1.0f, "tipfx.nif", 0.0f, offsetY, anchorMode, flipTest,
                                   avoid);
    AxArtTipManager::CreateComponent(id, "Btn", "Star", GeColor{1, 1, 1, 1}, GeColor{1, 1, 1, 1}, 1.0f, GePoint{});
    return AxArtTipManager::FindTip(id);
  }
  std::unique_ptr<uitest::WidgetFixture> ui = std::make_unique<uitest::WidgetFixture>();
  NiFile::CreateFunction oldCreate = nullptr;
  NiFile::AccessFunction oldAccess = nullptr;
};

TEST_F(ArtTipEffectTest, TheModelWindowAndTheEffectNodesDriveTheTip) {
  const uint32_t artTip = Window("GeUINifArtTip");
  ASSERT_NE(artTip, 0u);
  // An art-tip window with an effect: effect mode. Scale 4 x 0.5, alpha from the mesh's material.
  AxArtTip* tip = AxArtTipManager::FindTip(Create(artTip, "tipfx.nif", 0));
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->window.handle, artTip);
  ASSERT_NE(tip->effect, nullptr);
  EXPECT_NE(tip->scaleNode, nullptr);
  EXPECT_NE(tip->planeNode, nullptr);
  EXPECT_NE(tip->meshNode, nullptr);
  EXPECT_TRUE(tip->flip) << "the first unit stood right of the second";
  AxArtTipManager::Update(0.1f);
  EXPECT_FLOAT_EQ(tip->scale, 2.0f);
  EXPECT_NEAR(tip->alpha, 0.4f, 1e-6f);
  // 100 ahead of the first unit along the second -> first direction: the camera's centre.
  EXPECT_NEAR(tip->screen.x, 200.0f, 0.01f);
  EXPECT_NEAR(tip->screen.y, 200.0f, 0.01f);

  // Anchor mode 2 follows the first unit; the anchor of the other modes stays where it stood.
  AxArtTip* following = AxArtTipManager::FindTip(Create(artTip, "tipfx.nif", 2, 7.0f));
  AxArtTipManager::Update(0.1f);
  EXPECT_NEAR(following->screen.x, 207.0f, 0.01f) << "the offset";
  g_first = GePoint3{0.0f, 20.0f, 0.0f};
  AxArtTipManager::Update(0.1f);
  EXPECT_NEAR(tip->screen.y, 200.0f, 0.01f);
  EXPECT_GT(std::fabs(following->screen.y - 200.0f), 1.0f) << "moved with the unit";

  // No window of the art-tip kind, an unknown handle, a missing effect or a name that climbs out of
  // the effect folder (though it would reach the effect) or names a drive: controller mode.
  const uint32_t plain = Window("GeUINif");
  for (const auto& [window, effect] : std::vector<std::pair<uint32_t, const char*>>{
           {plain, "tipfx.nif"}, {0xFFFFu, "tipfx.nif"}, {0u, "tipfx.nif"}, {artTip, "missing.nif"},
           {artTip, "../Effect/tipfx.nif"}, {artTip, "..\\Effect\\tipfx.nif"}, {artTip, "C:tipfx.nif"}}) {
    SCOPED_TRACE(effect);
    AxArtTip* other = AxArtTipManager::FindTip(Create(window, effect, 0));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->effect, nullptr);
    AxArtTipManager::CreateScaleController(other->id);
    AxArtTipManager::CreateScaleControllerKey(other->id, 0.0f, 3.0f);
    AxArtTipManager::Update(0.1f);
    EXPECT_FLOAT_EQ(other->scale, 3.0f);
  }
  // The window going first leaves the tip on its controllers, without a crash; a later window that
  // takes its handle is not the tip's.
  ui->s->module->DestroyWindow(ui->s->module->GetWindow(artTip));
  AxArtTipManager::Update(0.1f);
  EXPECT_NEAR(tip->screen.y, 200.0f, 0.01f);
  EXPECT_EQ(Window("GeUINifArtTip"), artTip) << "the handle taken again";
  tip->alpha = 1.0f;
  AxArtTipManager::Update(0.1f);
  EXPECT_FLOAT_EQ(tip->alpha, 1.0f) << "no effect fades it";
}

}  // namespace arttip_effect

namespace arttip_effect {

// Through the model window (anchor mode 1, and every mode while the game camera is missing): the
// plane's offset placed around the start plus the tip's offset, mirrored when the first unit stood
// right of the second and the test was asked for.
TEST_F(ArtTipEffectTest, TheModelWindowPlacesTheEffectAroundTheStart) {
  AxArtTipManager::SetModelProjection(&AroundCentre);
  ui->s->images->Add("Star", GeSize{16.0f, 8.0f});
  const uint32_t artTip = Window("GeUINifArtTip");
  struct Case {
    const char* what;
    uint64_t first, second;
    int32_t anchorMode;
    bool flipTest, camera;
    GePoint expected;  // start (300, 120) for unit 1, (100, 120) for unit 2; offset y 10
  };
  const std::vector<Case> cases = {
      {"mode 1, first unit right of the second: mirrored", 1, 2, 1, true, true, {300.0f - 30.0f, 130.0f - 20.0f}},
      {"mode 1 without the flip test", 1, 2, 1, false, true, {300.0f + 30.0f, 110.0f}},
      {"first unit left of the second", 2, 1, 1, true, true, {100.0f + 30.0f, 110.0f}},
      {"mode 2 without a game camera", 1, 2, 2, true, false, {270.0f, 110.0f}},
      {"mode 0 without a game camera", 2, 1, 0, true, false, {130.0f, 110.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AxArtTipManager::SetCameraSource(c.camera ? &Camera : &NoCamera);
    AxArtTip* tip = CreateBetween(artTip, c.first, c.second, c.anchorMode, c.flipTest, 10.0f);
    ASSERT_NE(tip, nullptr);
    ASSERT_NE(tip->planeNode, nullptr);
    tip->planeNode->SetTranslate(GePoint3{100.0f, 30.0f, 20.0f});
    AxArtTipManager::Update(0.1f);
    EXPECT_NEAR(tip->screen.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(tip->screen.y, c.expected.y, 1e-3f);
    AxArtTipManager::RemoveTip(tip->id);
  }
}

// Effect-mode tips move by their offsets, so a push carries on: the newer tip pushes the placed tip
// it overlaps up by half of both boxes' heights (32 x 25 here) past its centre, that one the next,
// until depth 3. Positions are the tips' centres on the screen, oldest first.
TEST_F(ArtTipEffectTest, APushRunsOnThroughTheTipsItMovesToDepthThree) {
  AxArtTipManager::SetModelProjection(&AroundCentre);
  ui->s->images->Add("Star", GeSize{16.0f, 8.0f});
  const uint32_t artTip = Window("GeUINifArtTip");
  struct Case {
    const char* what;
    std::vector<float> placed;  // placed tips' y (x 300)
    float newer;
    std::vector<float> after;
  };
  const std::vector<Case> cases = {
      {"a chain of five: the oldest is beyond depth 3", {50, 75, 100, 125, 150}, 160, {50, 60, 85, 110, 135}},
      {"one overlapped tip goes above the newer one", {100}, 110, {85}},
      {"apart: nothing moves", {50, 150}, 200, {50, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<AxArtTip*> placed;
    for (float y : c.placed) placed.push_back(CreateBetween(artTip, 1, 2, 1, false, y - 120.0f, true));
    AxArtTipManager::Update(0.0f);
    for (AxArtTip* tip : placed) {
      ASSERT_FALSE(tip->dirty);
      tip->placed = true;
    }
    AxArtTip* newer = CreateBetween(artTip, 1, 2, 1, false, c.newer - 120.0f, true);
    AxArtTipManager::Update(0.1f);
    EXPECT_FALSE(newer->placed) << "younger than 0.16 s";
    for (size_t i = 0; i < placed.size(); ++i) EXPECT_FLOAT_EQ(placed[i]->screen.y, c.placed[i]) << i;
    AxArtTipManager::Update(0.1f);
    EXPECT_TRUE(newer->placed);
    EXPECT_FLOAT_EQ(newer->screen.y, c.newer);
    for (size_t i = 0; i < placed.size(); ++i) EXPECT_FLOAT_EQ(placed[i]->screen.y, c.after[i]) << i;
    AxArtTipManager::RemoveAll();
  }
}

}  // namespace arttip_effect
