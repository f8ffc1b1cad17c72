// The world's map drawn through the OpenGL backend: InitMap loads a written map of one chunk whose
// terrain effect files, loaded by name at run time, paint it one flat colour; the ground covers the pixels the
// test projects from the chunk's square and the clear colour shows beyond its edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameModule/MainProcedure.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeEffectFileList.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scene/GeChunkTerrain.h"
#include "platform/win32/PlatformTest.h"
#include "tests/engine/entity/ActorLoadSupport.h"
#include "tools/map/ChunkWriter.h"
#include "tools/map/TerrainEffectWriter.h"
#include "tools/map/TrrWriter.h"
#include "tools/rbin/RbinTableWriter.h"

namespace mapdraw {

constexpr int32_t kGroundMap = 1101;
constexpr float kChunkSide = terrainfx::kChunkSide;
constexpr float kGroundHeight = 0.0f;

// The terrain effects' colour; the pixels expected are computed from it.
constexpr float kGroundRgb[3] = {0.75f, 0.25f, 0.125f};

class MapDrawTest : public actorload::ActorDrawTest {
protected:
  void SetUp() override {
    actorload::ActorDrawTest::SetUp();
    if (HasFatalFailure()) return;
    platform::test::SetMessageBoxEcho(false);
    MemoryFileSource::Mounted()->Put("GameBooter.lua", std::string());
    ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
    GetDisplaySettings().scene.shadowLevel = 0;
    GetDisplaySettings().scene.terrainSpecular = false;
    main = new MainProcedure();
    PutGroundMap();
    LoadMapTable();
    SetLogicMapId(kGroundMap);
  }
  void TearDown() override {
    GeEffectFileList::Get().Clear();
    if (scene) scene->SetFocusActor(nullptr);
    focus.reset();
    delete main;
    ZQUIManager::Destroy();
    if (ZQUIManager::IsLoadingScreenShown()) ZQUIManager::DestroyLoadingScreen();
    GeOptionSet::Release();
    SetLogicMapId(0);
    SetCurrentMapName("");
    GeScriptModuleLuaImpl::DestroyInstance();
    platform::test::SetMessageBoxEcho(true);
    actorload::ActorDrawTest::TearDown();
    MemoryFileSource::Mounted()->Clear();
  }

  // "ground": one chunk of flat terrain at kGroundHeight.
  static void PutGroundMap() {
    trrwrite::Trr trr;
    trr.heights.assign(289, kGroundHeight);
    const GePoint3 centre{kChunkSide / 2, kChunkSide / 2, kGroundHeight};
    chunkwrite::ChunkWriter chunk;
    chunk.Box(centre, {kChunkSide / 2, kChunkSide / 2, 1000.0f}).Record(chunkfmt::kTerrain, trr.Payload());
    gmcfwrite::GmcfWriter description;
    description.MapInfo(kChunkSide, kChunkSide, 100.0f)
        .Heights(2, 2, std::vector<float>(4, kGroundHeight))
        .Chunk(chunk.Build());
    scenetest::PutMap("ground", description, gmcfwrite::CwlWriter(2, std::vector<uint8_t>(4, 1)));
  }

  void LoadMapTable() {
    rbin::RbinTableWriter w(*FindTableRowById(AxMapInfoTable::kTableId));
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, kGroundMap);
    w.PutText(r, 16, "ground");
    w.PutText(r, 24, "平地");
    image = w.Build(false);
    auto* table = new AxMapInfoTable();
    main->GetDataStorage()->Add(0, uint64_t(AxMapInfoTable::kTableId), table);
    ASSERT_TRUE(table->LoadFromBuffer(image.data(), int32_t(image.size())));
  }

  // The terrain effect files of every name a near chunk's terrain may ask for, in every D
  // shader folder: effect source that the run-time loader compiles.
  static void PutTerrainEffects() {
    for (const char* folder : {"Shader1D", "Shader2D", "Shader3D"})
      for (const char* name : terrainfx::kNames)
        MemoryFileSource::Mounted()->Put(std::string("Shader\\") + folder + "\\" + name + ".fxo",
                                         terrainfx::Effect(name, kGroundRgb[0], kGroundRgb[1], kGroundRgb[2]));
  }

  static bool IsGround(const uint8_t* p) {  // BGRA
    if (!p) return false;
    for (int c = 0; c < 3; ++c) {
      const int expected = int(std::lround(kGroundRgb[c] * 255.0f));
      if (std::abs(p[2 - c] - expected) > 2) return false;
    }
    return true;
  }

  MainProcedure* main = nullptr;
  std::unique_ptr<scenetest::FakeActor> focus;
  std::vector<uint8_t> image;  // outlives the table made from it
};

TEST_F(MapDrawTest, TheLoadedChunksGroundFillsWhatTheCameraProjects) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Prepare();
  PutTerrainEffects();
  ASSERT_TRUE(main->InitMap());
  GeSceneMapImpl* map = scene->GetSceneMap();
  ASSERT_NE(map, nullptr);
  // Near the chunk's corner, so the screen shows the ground and the void beyond its edges.
  focus = std::make_unique<scenetest::FakeActor>("focus", GePoint3{kChunkSide * 0.1f, kChunkSide * 0.1f, kGroundHeight});
  entities->GetActorInfo().Register(focus.get());
  scene->SetFocusActor(focus.get());
  scene->Update(0.1f);
  scene->Update(0.1f);
  GeMapChunkGrid* grid = map->GetChunkGrid();
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(grid->GetChunk(0, 0), nullptr);

  ScreenShot shot;
  ASSERT_TRUE(DrawFrame(shot));
  if (const char* dir = std::getenv("GE_SCREENSHOT_DIR"))
    Renderer()->SaveScreenShot((std::string(dir) + "/map_ground.png").c_str(), 1);
  EXPECT_GT(GeEffectFileList::Get().GetCount(), 0u) << "the terrain's effect file was compiled";

  // Points of the ground plane on a grid: inside the chunk (a cell in from the edges) ground,
  // outside it (a cell beyond) the clear colour.
  const float cell = kChunkSide / 16.0f;
  int inside = 0, outside = 0;
  for (float x = -0.5f * kChunkSide; x <= 1.5f * kChunkSide; x += cell / 2) {
    for (float y = -0.5f * kChunkSide; y <= 1.5f * kChunkSide; y += cell / 2) {
      const uint8_t* p = At(shot, GePoint3{x, y, kGroundHeight});
      if (!p) continue;
      const bool in = x > cell && x < kChunkSide - cell && y > cell && y < kChunkSide - cell;
      const bool out = x < -cell || x > kChunkSide + cell || y < -cell || y > kChunkSide + cell;
      if (in) {
        ++inside;
        EXPECT_TRUE(IsGround(p)) << "inside at " << x << "," << y << ": " << int(p[2]) << "," << int(p[1]) << ","
                                 << int(p[0]);
      } else if (out) {
        ++outside;
        EXPECT_TRUE(IsClear(p)) << "outside at " << x << "," << y << ": " << int(p[2]) << "," << int(p[1]) << ","
                                << int(p[0]);
      }
    }
  }
  EXPECT_GT(inside, 20);
  EXPECT_GT(outside, 5);
}

// A pick over the local player's own model (the scene's focus) finds its actor only when the
// player is included; the map's own pick finds the ground there.
TEST_F(MapDrawTest, APickWithThePlayerIncludedFindsThePlayersActor) {
  Prepare();
  ASSERT_TRUE(main->InitMap());
  focus = std::make_unique<scenetest::FakeActor>("focus", GePoint3{kChunkSide * 0.5f, kChunkSide * 0.5f, kGroundHeight});
  focus->hit = true;
  entities->GetActorInfo().Register(focus.get());
  scene->SetFocusActor(focus.get());
  scene->Update(0.1f);
  scene->Update(0.1f);
  AxMapLogic* logic = main->GetMapLogic();
  ASSERT_NE(logic, nullptr);
  const MapPickResult without = logic->PickAtCursor(320, 240, true, false);
  EXPECT_NE(without.kind, 1);
  EXPECT_NE(without.actor, focus.get());
  const MapPickResult with = logic->PickAtCursor(320, 240, true, true);
  EXPECT_EQ(with.kind, 1);
  EXPECT_EQ(with.actor, focus.get());
  EXPECT_NE(logic->PickAtCursor(320, 240, false, true).actor, focus.get()) << "only an object pick includes it";
  focus->hit = false;
  EXPECT_NE(logic->PickAtCursor(320, 240, true, true).actor, focus.get()) << "a point beside its model";
}

}  // namespace mapdraw
