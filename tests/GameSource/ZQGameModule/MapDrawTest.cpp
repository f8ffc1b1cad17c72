// The world's map drawn through the OpenGL backend: InitMap loads a written map of one chunk whose
// terrain shader, registered by name, paints it one flat colour; the ground covers the pixels the
// test projects from the chunk's square and the clear colour shows beyond its edges.
#include <gtest/gtest.h>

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
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scene/GeChunkTerrain.h"
#include "platform/win32/PlatformTest.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiDX9ErrorShader.h"
#include "tests/engine/entity/ActorLoadSupport.h"
#include "tools/map/ChunkWriter.h"
#include "tools/map/TrrWriter.h"
#include "tools/rbin/RbinTableWriter.h"

namespace mapdraw {

constexpr int32_t kGroundMap = 1101;
constexpr float kChunkSide = 10000.0f / 3.0f;  // a terrain chunk's side
constexpr float kGroundHeight = 0.0f;
constexpr uint32_t kGround = 0xFFC04020u;  // the shader's colour, ARGB

// A terrain shader that paints its geometry in one colour. Like the real terrain programs it
// places the chunk's 17 x 17 grid from the chunk's offset constant: cell (c, r) of chunk
// (column, row) stands at ((column * 16 + c) * side / 16, (row * 16 + r) * side / 16).
class FlatTerrainShader : public NiDX9ErrorShader {
public:
  explicit FlatTerrainShader(const char* name) { m_kName = name; }
  uint32_t UpdatePasses(NiGeometry*, const NiSkinInstance*, NiSkinPartitionRecord*, NiGeometryBufferData*,
                        const NiPropertyState*, const NiDynamicEffectState*, const GeTransform&,
                        const NiBoundSphere&) override {
    if (!m_spPass) return 0;
    NiD3DStateGroup* group = m_spPass->GetRenderStateGroup();
    if (!group) {
      group = NiD3DStateGroup::GetFreeGroup();
      m_spPass->SetRenderStateGroup(group);
    }
    group->SetState(D3DRS_TEXTUREFACTOR, kGround, true);
    group->SetState(D3DRS_ALPHABLENDENABLE, 0, true);
    group->SetState(D3DRS_ALPHATESTENABLE, 0, true);
    group->SetState(D3DRS_STENCILENABLE, 0, true);
    group->SetState(D3DRS_CULLMODE, D3DCULL_NONE, true);
    ++draws;
    return 0;
  }
  uint32_t SetupTransformations(NiGeometry* geometry, const NiSkinInstance*, NiSkinPartitionRecord*,
                                NiGeometryBufferData* buffer, const NiPropertyState* properties,
                                const NiDynamicEffectState* effects, const GeTransform& world,
                                const NiBoundSphere& bound) override {
    GeTransform placed = world;
    auto* offset = geometry ? NiDynamicCast<NiFloatsExtraData>(geometry->GetExtraData(NiInternedString("g_fOffset")))
                            : nullptr;
    if (offset && offset->GetSize() >= 2) {
      placed.scale = kChunkSide / 16.0f;
      placed.translate = GePoint3{offset->GetArray()[0] * kChunkSide, offset->GetArray()[1] * kChunkSide, 0.0f};
    }
    return NiD3DShader::SetupTransformations(geometry, nullptr, nullptr, buffer, properties, effects, placed, bound);
  }
  int draws = 0;
};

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
    NiShaderFactory* factory = NiShaderFactory::GetInstance();
    auto* renderer = dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent());
    for (const NiPointer<FlatTerrainShader>& shader : shaders) {
      if (factory) factory->RemoveShader(shader->GetName().c_str(), kAnyImplementation);
      if (renderer) renderer->ReleaseD3DShader(shader);
    }
    shaders.clear();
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

  // The flat shader under every name a near chunk's terrain may ask for.
  void RegisterFlatShaders() {
    NiShaderFactory* factory = NiShaderFactory::GetInstance();
    auto* renderer = dynamic_cast<NiDX9Renderer*>(NiRenderer::GetCurrent());
    ASSERT_TRUE(factory && renderer);
    for (const char* name : {"MSTerrian", "MSTerrianSa", "MSTerrianPs", "MSTerrianSm", "MSTerrianGs"}) {
      NiPointer<FlatTerrainShader> shader = new FlatTerrainShader(name);
      shader->SetD3DRenderer(renderer);
      renderer->RegisterD3DShader(shader);
      ASSERT_TRUE(shader->Initialize());
      factory->InsertShader(shader, kAnyImplementation);
      shaders.push_back(shader);
    }
  }

  static bool IsGround(const uint8_t* p) {  // BGRA
    return p && std::abs(p[2] - 0xC0) <= 2 && std::abs(p[1] - 0x40) <= 2 && std::abs(p[0] - 0x20) <= 2;
  }

  static constexpr uint32_t kAnyImplementation = 0xFFFFFFFFu;
  MainProcedure* main = nullptr;
  std::unique_ptr<scenetest::FakeActor> focus;
  std::vector<NiPointer<FlatTerrainShader>> shaders;
  std::vector<uint8_t> image;  // outlives the table made from it
};

TEST_F(MapDrawTest, TheLoadedChunksGroundFillsWhatTheCameraProjects) {
  if (!platform::test::D3D9Drawing(Renderer()->GetD3DDevice())) GTEST_SKIP() << "no drawing backend here";
  Prepare();
  RegisterFlatShaders();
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
  int draws = 0;
  for (const auto& shader : shaders) draws += shader->draws;
  EXPECT_GT(draws, 0) << "the terrain drew with the flat shader";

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

}  // namespace mapdraw
