// Head titles drawn through the OpenGL backend over the scene: an enemy monster's hit-point
// window stands centred on the head point the test projects, its bar filled to the monster's
// share of its hit points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelHead.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/AxUnitTitle.h"
#include "GameSource/ZQGameLib/units/AxWindowCache.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/graphics/GeEffectFileList.h"
#include "engine/screen/GeImagesetSizeTables.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/screen/GeScreenQuads.h"
#include "tests/engine/entity/ActorLoadSupport.h"
#include "tests/support/ScreenShotReader.h"
#include "tests/support/UIInputSupport.h"
#include "tests/ui/widgets/WidgetDrawSupport.h"
#include "ui/widgets/GeWidgetFactories.h"

namespace titledraw {
namespace {

namespace pt = platform::test;

// The bar's colour and the colour of the bar's back, the full width it covers.
const uint32_t kSwatches[] = {0xFFC02030u, 0xFF3050D0u};

// Adds nothing to its base. The test needs only an object on which a relation can be set for the
// monster's id.
class EnemyTitle : public GameSkillTest {};

// Read by the object manager hook, a lambda without captures, so the pointer has to live outside
// the fixture. It is set once objects exists and cleared after objects is gone.
AxObjectManager* g_objects = nullptr;

// An unselected title's bar is dimmed to 0.3: each image blends over what lies under it.
struct Rgb {
  // Channels run from 0 to 255 and stay floats, so two stacked blends do not round in between.
  float r, g, b;
};
// Takes the colour as 0xAARRGGBB but ignores its top byte; the opacity is the alpha argument. The
// back 0xFF3050D0 at 0.3 over the clear colour (32, 128, 64) gives red 48 * 0.3 + 32 * 0.7 = 36.8,
// green 113.6 and blue 107.2.
Rgb Over(uint32_t c, const Rgb& under, float alpha) {
  auto mix = [&](int shift, float below) { return float(c >> shift & 0xFF) * alpha + below * (1.0f - alpha); };
  return Rgb{mix(16, under.r), mix(8, under.g), mix(0, under.b)};
}
// The pixel's bytes lie blue first, hence the reversed indices. A tolerance of 3 levels absorbs
// rounding in the blends, and the alpha byte is not compared.
bool Near(const uint8_t* bgra, const Rgb& c) {
  return std::abs(bgra[2] - c.r) <= 3.0f && std::abs(bgra[1] - c.g) <= 3.0f && std::abs(bgra[0] - c.b) <= 3.0f;
}

class UnitTitleDrawTest : public actorload::ActorDrawTest {
protected:
  void SetUp() override {
    ActorDrawTest::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
    // checked before building on it.
    if (HasFatalFailure()) return;
    InstallGameInterface();
    GeEffectFileList::Get().Clear();
    ASSERT_TRUE(widgetdraw::PutScreenShaders());
  }
  void TearDown() override {
    SetGameInterface(nullptr);
    ZQUIPanelHead::Get().Clear();
    // Both pointers are still null when the test was skipped or failed early. The actor leaves the
    // map while the unit that leads to it still exists.
    if (unit && map) map->RemoveActor(unit->GetActor());
    unit = nullptr;
    // The objects go while the hooks and g_objects still stand, so a lookup made during their
    // destruction still gets an answer.
    objects.reset();
    SetUnitWorldHooks(UnitWorldHooks());
    g_objects = nullptr;
    AxWindowCacheAutoList::Get().Uninstall();
    SetCurrentSkillTest(nullptr);
    skills = nullptr;
    // The storage is a member of this fixture, so the global pointer to it must be dropped before
    // the fixture dies.
    SetDataStorage(nullptr);
    ui.reset();
    GeResetScreenDrawQueue();
    GeScreenModuleImpl::DestroyInstance();
    GeReleaseScreenQuadResources();
    GeEffectFileList::Get().Clear();
    ActorDrawTest::TearDown();
  }
  // The scene, then the interface over it, read back.
  bool Frame(ScreenShot& shot) {
    // Order matters: the scene is drawn first, then the camera is switched to screen space for the
    // interface, and the queued quads are flushed before the frame is presented. Without the flush
    // they would not be in the picture that is read back.
    GeGraphicsModuleImpl* g = Module();
    if (!g->BeginMainFrame(true)) return false;
    g->ClearRendererCamera();
    scene->Render();
    Renderer()->SetScreenSpaceCameraData(nullptr);
    ui->module->Render();
    GeScreenModuleImpl::Instance()->FlushScreenQuads();
    g->PresentFrame();
    return ReadScreenShot(Renderer(), 640, 480, shot);
  }

  GeSceneMapImpl* map = nullptr;
  std::unique_ptr<uitest::UIInputScope> ui;
  std::unique_ptr<AxObjectManager> objects;
  // Borrowed from objects, which created it; TearDown forgets it before objects is reset.
  ManNPC* unit = nullptr;
  NiPointer<EnemyTitle> skills;
  GeDataStorage records;
};

TEST_F(UnitTitleDrawTest, AnEnemyMonstersBarStandsOverItsHeadFilledToItsShare) {
  GeCreateScreenQuadBuffers();
  // Skips before the map, interface and unit are built, which is why TearDown has to cope with
  // null members.
  if (!pt::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Prepare();
  map = LoadFlatTown();
  ASSERT_NE(map, nullptr);
  static const char kFolders[] =
      "Imageset = UI\\Imageset\\\nImagesetMipmap = UI\\Mipmap\\\nConfigImageset = UI\\Config\\Imageset\\\n";
  FcfDocument folders;
  // The size leaves out the literal's terminating zero.
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  Put("Data\\Config\\ImagesetInfo.fcf", "T\n{\nName = ui\\swatch.tga\nW = 64\nH = 16\n}\n");
  Put("Data\\Config\\DefaultImgInfo.fcf", "F\n{\nName = ui\nW = 32\nH = 32\n}\n");
  // Bar covers x 8 to 24 and Back 40 to 56, each 8 pixels inside its half of the 64 pixel texture,
  // so filtering at an image's edge does not pick up the other colour.
  Put("UI\\Config\\Imageset\\Swatch.fcf",
      "TextureFilename = ui\\swatch.tga\nImage Bar\n{\nPositionX = 8\nWidth = 16\nHeight = 16\n}\n"
      "Image Back\n{\nPositionX = 40\nWidth = 16\nHeight = 16\n}\n");
  const std::vector<uint8_t> tga = widgetdraw::SwatchTga(kSwatches, 2);
  Put("UI\\Imageset\\ui\\swatch.tga", std::string(tga.begin(), tga.end()));
  GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
  screen->UpdateScreenRect();
  ASSERT_TRUE(screen->GetSizeTables()->Load());

  // The head panel: a hidden hit-point template of 120 x 24, "Offset" 12; its first row holds the
  // back and the bar, both 100 x 10 flat images, its second row the level text.
  ui = std::make_unique<uitest::UIInputScope>();
  ASSERT_TRUE(ui->started);
  RegisterWidgetFactories(ui->module->GetFactoryRegistry());
  AxWindowCacheAutoList::Get().Install();
  // As large as the frame that is read back, so window coordinates and shot pixels agree.
  GeWindow* container = ui->Add("HeadContainer", nullptr, GeRect{0, 0, 640, 480});
  GeWindow* hp = ui->Add("HPTemplate", nullptr, GeRect{0, 0, 120, 24});
  hp->SetUserProperty("Offset", "12");
  GeWindow* row = ui->Add("BarRow", hp, GeRect{10, 0, 100, 10});
  // The back is added before the bar: this draws the bar on top and makes it child 1 of the row,
  // the place where the title looks for it.
  ui->Add("BarBack", row, GeRect{0, 0, 100, 10}, "GeStaticImage")->SetProperty("Image", "Swatch.Back");
  ui->Add("Bar", row, GeRect{0, 0, 100, 10}, "GeStaticImage")->SetProperty("Image", "Swatch.Bar");
  GeWindow* levelRow = ui->Add("LevelRow", hp, GeRect{0, 12, 120, 12});
  ui->Add("LevelIcon", levelRow, GeRect{0, 0, 10, 10});
  ui->Add("Level", levelRow, GeRect{10, 0, 20, 10});
  // The titles show copies of the template; left visible, the template would draw a bar of its
  // own.
  hp->SetVisible(false);
  // One window serves all styles, so the result does not depend on the style the monster gets.
  for (int32_t s = 0; s < ZQUIPanelHead::kHPStyles; ++s) ZQUIPanelHead::Get().SetTemplate(ZQUIPanelHead::kHP, s, hp);
  ZQUIPanelHead::Get().SetContainer(container);

  // An enemy monster at 250 of 1000, a small marker under a head 150 up.
  constexpr uint64_t kId = 14141;
  SetDataStorage(&records);
  GeBaseInfoData* info = GetOrCreateBaseInfoData(kId);
  info->SetMaxHp(1000);
  info->SetHp(250);
  GetOrCreateNPCData(kId);
  skills = new EnemyTitle();
  // A monster's bar is shown only while the monster counts as an enemy.
  skills->SetRelation(kId, GameSkillTest::kHostile);
  SetCurrentSkillTest(skills);
  SetShowHPTitle(true);
  SetHeadInfoVisible(true);
  PutNif("Data\\Actor\\Dot.nif",
         actorload::NamedNode("Root", actortest::MakeSquare("Face", 4.0f, NiColor{1, 1, 1}, false, 0)));
  auto* actor = static_cast<GeActorImpl*>(CreateNif("Dot.nif", "", 0));
  ASSERT_NE(actor, nullptr);
  // Loading takes alternating actor updates and loader pumps. The limit of three rounds keeps a
  // failed load from hanging the test.
  for (int i = 0; i < 3 && !actor->IsModelReady(); ++i) {
    actor->Update(0.0f);
    PumpLoader();
  }
  objects = std::make_unique<AxObjectManager>();
  g_objects = objects.get();
  UnitWorldHooks hooks;
  hooks.objectManager = [] { return g_objects; };
  SetUnitWorldHooks(hooks);
  unit = static_cast<ManNPC*>(objects->Create(kObjManNPC));
  ASSERT_NE(unit, nullptr);
  unit->SetActor(actor);
  unit->SetId(kId);
  const GePoint3 at{500.0f, 500.0f, 0.0f};
  unit->SetPosition(at);
  // The same 150 is added to the position's height when the expected head point is projected
  // below; the two must change together.
  actor->SetTopHeightState(150.0f, 150);
  actor->Update(0.0f);
  map->AddActor(actor);
  scene->SetFocusActor(actor);
  scene->GetSceneCamera()->SetYawDegrees(180.0f);
  // The camera settles on the actor before the title is placed. No scene update follows, so the
  // title and the later projection use the same camera.
  for (int i = 0; i < 10; ++i) scene->Update(0.05f);

  AxUnitTitle* title = unit->GetTitle();
  ASSERT_NE(title, nullptr);
  // Refresh takes a window for the title; UpdateAll then places it and sizes the bar.
  title->Refresh();
  AxUnitTitleMgr::Instance()->UpdateAll(0.05f);
  GeWindow* window = title->GetHP().GetWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->IsVisible(true));
  ScreenShot shot;
  ASSERT_TRUE(Frame(shot));
  EXPECT_TRUE(pt::D3D9BackendLog().empty()) << testing::PrintToString(pt::D3D9BackendLog());

  // Where the head lands: centred over it, 12 + 30 above it.
  float hx = 0, hy = 0;
  ASSERT_TRUE(scene->ProjectToScreen(GePoint3{at.x, at.y, at.z + 150.0f}, hx, hy));
  // Keeps the 120 wide window and the probes around it inside the shot: hx above 120 puts the left
  // edge at 60 or more, and hy above 80 puts the top at 38 or lower on the screen.
  ASSERT_TRUE(hx > 120 && hx < 520 && hy > 80 && hy < 480) << hx << "," << hy;
  // Adding 0.5 before floor rounds to the nearest pixel. 60 is half the window's width; a head at
  // (320, 200) puts the corner at (260, 158).
  const int left = int(std::floor(hx - 60.0f + 0.5f)), top = int(std::floor(hy - 42.0f + 0.5f));
  const GeRect& placed = window->GetScreenRect();
  EXPECT_FLOAT_EQ(placed.x, float(left));
  EXPECT_FLOAT_EQ(placed.y, float(top));
  // The row's 100 pixels from left + 10: the bar over the back over a quarter, the back alone over
  // the rest, both at the dimmed alpha; the clear colour beside them.
  const Rgb clear{32.0f, 128.0f, 64.0f};
  const Rgb back = Over(kSwatches[1], clear, 0.3f);
  // The bar lies over the already blended back, not over the clear colour: red is 192 * 0.3 + 36.8
  // * 0.7 = 83.36.
  const Rgb expected[] = {Over(kSwatches[0], back, 0.3f), back};
  const int x0 = left + 10, y0 = top, full = 100, filled = full / 4;
  // Rows 2 to 7 of the 10 are checked, leaving out the edge rows, but across the full width, so a
  // fill that is off by a single column fails.
  for (int py = y0 + 2; py < y0 + 8; ++py)
    for (int px = x0; px < x0 + full; ++px) {
      const bool bar = px < x0 + filled;
      const uint8_t* p = shot.At(px, py);
      ASSERT_TRUE(Near(p, expected[bar ? 0 : 1]))
          << (bar ? "bar" : "back") << " at (" << px << ", " << py << ") holds " << int(p[2]) << "," << int(p[1])
          << "," << int(p[0]);
    }
  // Probes three pixels outside either end of the bar, and below it three rows above the top,
  // catch a bar drawn too large or shifted.
  for (const int px : {x0 - 3, x0 + full + 2}) EXPECT_TRUE(IsClear(shot.At(px, y0 + 5))) << px;
  EXPECT_TRUE(IsClear(shot.At(x0 + 50, y0 - 3)));
}

}  // namespace
}  // namespace titledraw
