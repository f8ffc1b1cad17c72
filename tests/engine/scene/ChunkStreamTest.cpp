/*
 * Checks how map chunks are read from bytes, streamed around the viewer, faded out, picked against
 * and drawn. The first tests write one record into the memory file system and run the chunk pass
 * and the model pass over it. The later ones build a whole map in memory, load it through the
 * scene module, put an actor under the camera and drive the grid by Update, or by SetCentre with
 * RequestChunks and UnloadFar. Queued work moves on when PumpLoader runs the factory. The modules
 * are singletons shared by the whole process, so the fixtures set them up and take them down
 * around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/loader/GeLoaderQueue.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeMapChunk.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeTerrainTextureProcedure.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "tests/support/TestMaterial.h"
#include "engine/scene/MapDescriptionReader.h"
#include "engine/util/GeMapChunkHooks.h"
#include "platform/win32/PlatformTest.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tools/map/ChunkWriter.h"
#include "tests/support/RecordingTextureFactory.h"

namespace {

using namespace chunkwrite;
using gmcfwrite::GmcfWriter;
namespace pt = platform::test;

// Side of a chunk in world units. Chunk (row r, column c) covers x from c × 320 and y from r ×
// 320, so its middle is at (c + 0.5) × 320, the form used for boxes and viewer positions below.
constexpr float kSize = 320.0f;
constexpr uint32_t kOldTag = chunkfmt::Tag('T', 'R', 'R', 'N');

// The notices the grid gives the map logic, as "L c r", "R c r", "S c r state".
class RecordingLogic : public GeMapChunkEntities {
public:
  // Notices carry the column first, while the grid's GetChunk and GetState take the row first. "L
  // 5 3" therefore speaks of GetChunk(3, 5).
  void CreateEntitiesInChunk(int32_t c, int32_t r) override { Note("L", c, r); }
  void RemoveEntitiesInChunk(int32_t c, int32_t r) override { Note("R", c, r); }
  void UpdateEntitiesInChunk(int32_t c, int32_t r, int32_t state) override {
    Note("S", c, r, " " + std::to_string(state));
  }
  void Note(const char* what, int32_t c, int32_t r, const std::string& more = "") {
    notes.push_back(std::string(what) + " " + std::to_string(c) + " " + std::to_string(r) + more);
  }
  size_t Count(const std::string& note) const { return size_t(std::count(notes.begin(), notes.end(), note)); }
  std::vector<std::string> notes;
};
// The getter handed to SetCurrentMapLogicGetter is a lambda without captures, so it can reach the
// fixture's logic only through a global.
RecordingLogic* g_logic = nullptr;

// Both passes over one record written to a memory file.
struct Passes {
  // The old flags are apart from the results because a record with an outdated tag can still be
  // read with success.
  bool chunkOk = false, modelOk = false, oldInChunk = false, oldInModels = false;
  std::unique_ptr<GeMapChunk> chunk;
  std::unique_ptr<GeChunkGrass> grass;
  std::unique_ptr<GeChunkModelSet> detail;
};
// Runs both passes over the same bytes and returns what each built, so a test can tell which pass
// refused a record. Without heights the chunk gets no ground pick.
Passes RunPasses(const std::vector<uint8_t>& blob, const GeMapHeightData* heights = nullptr) {
  MemoryFileSource::Mounted()->Put("Data\\chunk.bin", blob);
  Passes p;
  p.chunk = std::make_unique<GeMapChunk>(0, int32_t(kSize), 0);
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead("Data\\chunk.bin", 0));
  RecordingTextureFactory textures;
  GeMapLoadContextPtr context = new GeMapLoadContext;
  context->heightData = const_cast<GeMapHeightData*>(heights);
  context->textures = &textures;
  p.chunkOk = ReadChunkRecord(file.get(), *p.chunk, context, p.oldInChunk);
  // The model pass starts from the beginning of the record too, so it needs a newly opened file
  // and not the one the chunk pass has already moved through.
  file.reset(GeFileSystem::OpenRead("Data\\chunk.bin", 0));
  p.modelOk = ReadChunkModelRecord(file.get(), p.grass, p.detail, p.oldInModels);
  return p;
}

// The files of a set's models, fading list first.
std::vector<std::string> ModelPaths(const GeChunkModelSet& set) {
  // The fade list comes before the fixed list, so an expected list has to follow that order and
  // not simply the order of the names in the record.
  std::vector<std::string> paths;
  for (const auto* list : {&set.GetFadeList(), &set.GetFixedList()})
    for (const GeModelPtr& model : *list) paths.push_back(model->GetPath());
  return paths;
}

class ChunkRecordTest : public graphicstest::GraphicsFixture {};

TEST_F(ChunkRecordTest, PassesOverRecords) {
  const Bytes box = BoxPayload({160, 160, 0}, {160, 160, 100});
  Bytes longBox = box;
  longBox.Fill(8, 0xEE);  // L beyond what the box reads: the next tag is still found
  Bytes shortWater;
  shortWater.U32(1000).U32(3);  // patch count past the payload
  Bytes manyModels;
  // A count of 0x40000000 times four bytes is 2^32, which wraps to 0 in 32 bits. A bound worked
  // out that way would accept it, so this value tests more than a merely large count would.
  manyModels.U32(0x40000000).U32(0);
  struct Case {
    const char* why;
    ChunkWriter writer;
    bool chunkOk, modelOk, oldInChunk, oldInModels;
  };
  // The flags are chunkOk, modelOk, oldInChunk, oldInModels. A missing box or a bad terrain, water
  // or main model record fails the chunk pass alone, and a bad detail record fails the model pass
  // alone. Damage to the container itself, such as a length past the file, fails both. An old tag
  // fails neither and raises the flag of the pass it belongs to.
  std::vector<Case> cases = {
      {"empty container", ChunkWriter(), false, true, false, false},
      {"box after terrain", ChunkWriter().Terrain(0, 0).Box({1, 2, 3}, {4, 5, 6}), true, true, false, false},
      {"long box then water 0", ChunkWriter().Record(chunkfmt::kBox, longBox).Water(0), true, true, false, false},
      {"second MFL2", ChunkWriter().Box({}, {1, 1, 1}).MainModels({"a.nif"}).MainModels({"b.nif"}), false, true,
       false, false},
      {"terrain without vertices", ChunkWriter().Box({}, {1, 1, 1}).Record(chunkfmt::kTerrain, TerrainPayload(0, 0, 0)),
       false, true, false, false},
      {"water count past L", ChunkWriter().Box({}, {1, 1, 1}).Record(chunkfmt::kWater, shortWater), false, true, false,
       false},
      {"model count past L", ChunkWriter().Box({}, {1, 1, 1}).Record(chunkfmt::kDetailModels, manyModels), true,
       false, false, false},
      {"old chunk tag", ChunkWriter().Box({}, {1, 1, 1}).Record(kOldTag, Bytes().Fill(5)), true, true, true, false},
      {"TRR3 is old", ChunkWriter().Box({}, {1, 1, 1}).Record(chunkfmt::kTerrainOld, Bytes().Fill(4)), true, true,
       true, false},
      {"old model tag", ChunkWriter().Box({}, {1, 1, 1}).Record(chunkfmt::Tag('A', 'C', 'T', '1'), Bytes()), true,
       true, false, true},
      {"length past the file", ChunkWriter().Box({}, {1, 1, 1}).RecordWithLength(chunkfmt::kWater, 1000, Bytes().U32(0)),
       false, false, false, false},
  };
  // The begin and end marks are switched by plain fields, which a call chain cannot set, so these
  // two cases need a named writer.
  ChunkWriter noBegin;
  noBegin.begin = false;
  cases.push_back({"no CBGN", noBegin.Box({}, {1, 1, 1}), false, false, false, false});
  ChunkWriter noEnd;
  noEnd.end = false;
  cases.push_back({"no CEND", noEnd.Box({}, {1, 1, 1}), false, false, false, false});
  for (const Case& c : cases) {
    const Passes p = RunPasses(c.writer.Build().data);
    EXPECT_EQ(p.chunkOk, c.chunkOk) << c.why;
    EXPECT_EQ(p.modelOk, c.modelOk) << c.why;
    EXPECT_EQ(p.oldInChunk, c.oldInChunk) << c.why;
    EXPECT_EQ(p.oldInModels, c.oldInModels) << c.why;
  }
}

TEST_F(ChunkRecordTest, WhatEachPassBuilds) {
  // Grass appears twice, with 2 and then 5 meshes, and main and detail models are mixed with the
  // rest, so each pass has to step over records that belong to the other.
  const Passes p = RunPasses(ChunkWriter()
                                 .Terrain(3, 4)
                                 .GrassMeshes(2)
                                 .Box({10, 20, 30}, {1, 2, 3})
                                 .Water(0)
                                 .MainModels({"main.nif", "second.kfm"})
                                 .DetailModels({"detail.nif"})
                                 .GrassMeshes(5)
                                 .Build()
                                 .data);
  ASSERT_TRUE(p.chunkOk);
  EXPECT_EQ(p.chunk->m_boxCentre.y, 20.0f);
  EXPECT_EQ(p.chunk->m_boxExtents.z, 3.0f);
  ASSERT_TRUE(p.chunk->m_pickNode);
  ASSERT_TRUE(p.chunk->m_terrain);
  EXPECT_EQ(p.chunk->m_terrain->GetColumn(), 3u);
  ASSERT_TRUE(p.chunk->m_terrain->GetMesh());
  EXPECT_EQ(p.chunk->m_terrain->GetMesh()->GetModelData()->GetVertices()[288].z, 288.0f);
  ASSERT_TRUE(p.chunk->m_water) << "no water patches still leaves a water object";
  EXPECT_FALSE(p.chunk->m_water->GetRoot());
  ASSERT_TRUE(p.chunk->m_mainModels);
  EXPECT_EQ(ModelPaths(*p.chunk->m_mainModels), (std::vector<std::string>{"main.nif", "second.kfm"}));
  EXPECT_FALSE(p.chunk->m_grass) << "grass is the model pass's";
  EXPECT_FALSE(p.chunk->m_detailModels);
  EXPECT_FALSE(p.chunk->m_groundPick) << "no height data";
  ASSERT_TRUE(p.modelOk);
  ASSERT_TRUE(p.grass);
  EXPECT_EQ(p.grass->GetGeometry().size(), 5u) << "the second grass replaces the first";
  ASSERT_TRUE(p.detail);
  EXPECT_EQ(ModelPaths(*p.detail), std::vector<std::string>{"detail.nif"});
}

// Detail models can rise above the box stored in the record. The pick node is made from that box,
// so it has to be rebuilt whenever the box grows, or rays would miss the added part.
TEST_F(ChunkRecordTest, ADetailSetWidensTheBoxAndRebuildsThePickNode) {
  GeMapChunk chunk(0, 64, 0);
  chunk.SetBox({32, 32, 5}, {32, 32, 5});
  NiNode* first = chunk.m_pickNode;
  ASSERT_TRUE(first);
  ASSERT_EQ(first->GetArrayCount(), 1u);
  EXPECT_NE(NiDynamicCast<NiTriShape>(first->GetAt(0)), nullptr);
  // An empty set changes nothing.
  chunk.AttachDetail(nullptr, new GeChunkModelSet);
  EXPECT_EQ(chunk.m_boxCentre, (GePoint3{32, 32, 5}));
  EXPECT_EQ(chunk.m_boxExtents, (GePoint3{32, 32, 5}));
  GeMapChunk tall(0, 64, 0);
  tall.SetBox({32, 32, 5}, {32, 32, 5});
  NiNode* before = tall.m_pickNode;
  auto* set = new GeChunkModelSet;
  // The set holds no models, so its bounds alone do the widening. The box spans 0 to 64 in x and y
  // and 0 to 10 in z. Joined with 10 to 20 and 0 to 30 it keeps x and y and reaches 0 to 30 in z,
  // which gives centre 15 and extent 15.
  set->m_boundsMin = {10, 10, 0};
  set->m_boundsMax = {20, 20, 30};
  tall.AttachDetail(nullptr, set);
  EXPECT_EQ(tall.m_boxCentre, (GePoint3{32, 32, 15}));
  EXPECT_EQ(tall.m_boxExtents, (GePoint3{32, 32, 15}));
  EXPECT_NE(tall.m_pickNode.operator NiNode*(), before);
  // A ray at the new top meets the rebuilt node.
  NiRayPicker picker;
  picker.SetPickType(NiRayPicker::FIND_FIRST);
  picker.SetSortType(NiRayPicker::SORT);
  picker.SetTarget(tall.m_pickNode);
  // The ray goes down at (5, 5), outside the set's own 10 to 20 footprint but inside the box. A
  // hit at 30 instead of 10 shows that the whole top was raised, not just the part over the
  // models.
  ASSERT_TRUE(picker.Pick({5, 5, 100}, {0, 0, -1}, false));
  EXPECT_NEAR(picker.GetResults().GetAt(0)->intersection.z, 30.0f, 1e-4f);
}

TEST_F(ChunkRecordTest, EveryTruncationFailsWithoutReadingPastIt) {
  const std::vector<uint8_t> whole = FullChunk(0, 0, kSize).data;
  ASSERT_TRUE(RunPasses(whole).chunkOk);
  // Tries each length from 0 up to one byte short of the whole record. The full record is checked
  // first, so the failures can be put down to the cut alone. Both passes must fail, the model pass
  // included, since neither accepts a record without its end mark.
  for (size_t n = 0; n < whole.size(); ++n) {
    const Passes p = RunPasses(std::vector<uint8_t>(whole.begin(), whole.begin() + ptrdiff_t(n)));
    EXPECT_FALSE(p.chunkOk) << n;
    EXPECT_FALSE(p.modelOk) << n;
  }
}

// ---- streaming over a loaded map

class ChunkStreamTest : public graphicstest::GraphicsFixture {
protected:
  // Brings up what LoadMap needs: the folder under which LoadBytes stores its map, then the
  // option, entity and scene modules. The view radii are process-wide and one test narrows them,
  // so they are put back to their defaults here and again in TearDown.
  void SetUp() override {
    GraphicsFixture::SetUp();
    static const char kFolders[] = "Map = Data\\Map\\\n";
    FcfDocument folders;
    // The size is one less than the array's, because sizeof also counts the terminating zero.
    ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    GeOptionModuleImpl::Instance();
    ASSERT_TRUE(GeEntityModuleImpl::Instance()->Init());
    scene = GeSceneModuleImpl::Instance();
    reader = std::make_unique<MapDescriptionReader>();
    logic = std::make_unique<RecordingLogic>();
    // The pointer is set before the getter is installed, so a notice can't find it null.
    g_logic = logic.get();
    SetCurrentMapLogicGetter([]() -> GeMapChunkEntities* { return g_logic; });
    ViewRadii() = GeViewRadii{};
    pt::ClearMessageBoxes();
    pt::SetMessageBoxEcho(false);
  }
  void TearDown() override {
    // The camera was given a bare pointer to the actor, so the actor goes while the scene and its
    // camera still exist. The logic outlives the modules, and its getter is removed only after
    // they are gone, so a notice sent during their destruction would still reach a live object.
    actor.reset();
    GeSceneModuleImpl::DestroyInstance();
    GeEntityModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
    reader.reset();
    SetCurrentMapLogicGetter(nullptr);
    g_logic = nullptr;
    ViewRadii() = GeViewRadii{};
    pt::ClearMessageBoxes();
    GeFootprintManager::DestroyInstance();
    GraphicsFixture::TearDown();
  }

  // An n × n map of chunks made by make (column, row); heights only when asked.
  template <typename Make>
  GeMapChunkGrid* LoadGrid(int32_t n, Make make, bool withHeights = false, float slope = 0.0f) {
    GmcfWriter w;
    w.MapInfo(float(n) * kSize, kSize, 100.0f);
    if (withHeights) {
      // Each chunk spans 32 steps of 10 units, and neighbours share their border samples, hence
      // the one extra. For n = 2 there are 65 samples a side, covering 0 to 640. The column times
      // 10 is the world x, so the ground is z = 5 + slope × x and is level along y.
      const uint32_t side = uint32_t(n) * 32 + 1;
      std::vector<float> heights(size_t(side) * side);
      for (uint32_t r = 0; r < side; ++r)
        for (uint32_t c = 0; c < side; ++c) heights[size_t(r) * side + c] = 5.0f + slope * float(c) * 10.0f;
      w.Heights(side, side, heights);
    }
    // Chunks are written row by row, so chunk number r × n + c belongs to row r and column c. On a
    // 2 × 2 map chunk 1 is row 0, column 1. The make function gets the column first.
    for (int32_t r = 0; r < n; ++r)
      for (int32_t c = 0; c < n; ++c) w.Chunk(make(c, r));
    return LoadBytes(w.Build());
  }
  GeMapChunkGrid* LoadBytes(const std::vector<uint8_t>& gmcf) {
    // PutMap comes first because it lays down a plain container for map "m" along with the other
    // files; the bytes under test then take its place. A null result means the map was refused.
    // Each load makes a new map under the same name, so a grid pointer from an earlier load must
    // not be used afterwards.
    scenetest::PutMap("m", GmcfWriter(), gmcfwrite::CwlWriter(2, std::vector<uint8_t>(4, 1)));
    MemoryFileSource::Mounted()->Put("Data\\Map\\m\\m.gmcf", gmcf);
    if (!scene->LoadMap("m")) return nullptr;
    return scene->GetSceneMap()->GetChunkGrid();
  }
  GeMapChunkGrid* LoadFull(int32_t n, bool withHeights = false, float slope = 0.0f) {
    return LoadGrid(n, [](int32_t c, int32_t r) { return FullChunk(c, r, kSize); }, withHeights, slope);
  }
  // The camera follows an actor at the point.
  void Target(GePoint3 at) {
    // One actor is kept for the whole test, so later calls move it. A test that wants the camera
    // to receive a new target has to reset the actor first.
    if (!actor) actor = std::make_unique<scenetest::FakeActor>("viewer");
    actor->SetPosition(at);
    scene->GetSceneCamera()->SetTarget(actor.get());
  }
  static int32_t CountState(GeMapChunkGrid* grid, GeMapChunkGrid::CellState state) {
    int32_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise. Every cell of the map is counted, not
    // just the window around the centre.
    for (int32_t r = 0; r < grid->GetRows(); ++r)
      for (int32_t c = 0; c < grid->GetColumns(); ++c) n += grid->GetState(r, c) == state;
    return n;
  }
  // One loader frame: dispatch, let the worker pass, finish.
  static void PumpLoader() {
    GeFactoryModuleImpl* factory = GeFactoryModuleImpl::Instance();
    factory->Update(0.0f);
    // Waiting for the worker makes the second update see its results, so the outcome doesn't
    // depend on thread timing. One call need not empty the queue, which is why callers repeat it.
    factory->GetLoaderQueue()->GetThread()->WaitIdle();
    factory->Update(0.0f);
  }

  GeSceneModuleImpl* scene = nullptr;
  // The tests never call the reader; it just has to live from set-up until the modules are gone.
  std::unique_ptr<MapDescriptionReader> reader;
  std::unique_ptr<RecordingLogic> logic;
  std::unique_ptr<scenetest::FakeActor> actor;
};

TEST_F(ChunkStreamTest, MapLoadRefusesGridsItsTableCannotHold) {
  EXPECT_FALSE(LoadBytes(GmcfWriter().MapInfo(640.0f, 0.0f, 10.0f).ChunkCount(4).Build())) << "chunk size 0";
  EXPECT_FALSE(LoadBytes(GmcfWriter().MapInfo(640.0f, -5.0f, 10.0f).ChunkCount(4).Build())) << "negative";
  EXPECT_FALSE(LoadBytes(GmcfWriter().MapInfo(640.0f, 320.0f, 10.0f).ChunkCount(3).Build())) << "2 × 2 over 3";
  // A chunk size that is not finite or does not fit the map is refused before it becomes an int.
  for (const float size : {4.3e11f, 3e9f, 641.0f, std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN()})
    EXPECT_FALSE(LoadBytes(GmcfWriter().MapInfo(640.0f, size, 10.0f).ChunkCount(4).Build())) << size;
  // The ratio is a harmless 2 × 2 and matches the four chunks, so the count gives no reason to
  // refuse. The size itself does: 3e9 is above 2147483647, the largest 32-bit int.
  EXPECT_FALSE(LoadBytes(GmcfWriter().MapInfo(6e9f, 3e9f, 10.0f).ChunkCount(4).Build())) << "past an int";
  // 640 / 320 gives 2 a side and 4 chunks, so this one fits. It shows that the refusals above came
  // from the changed values and that a refused map does not block the next load.
  GeMapChunkGrid* grid = LoadBytes(GmcfWriter().MapInfo(640.0f, 320.0f, 10.0f).ChunkCount(4).Build());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetRows(), 2);
  EXPECT_EQ(grid->GetColumns(), 2);
}

TEST_F(ChunkStreamTest, WindowsAndCentres) {
  GeMapChunkGrid* grid = LoadGrid(20, [](int32_t, int32_t) { return Bytes(); });
  ASSERT_NE(grid, nullptr);
  struct Case {
    int32_t row, column, radius, row0, row1, column0, column1;
  };
  // Window bounds are inclusive and clipped to the map. Centre (19, 18) with radius 2 asks for
  // rows 17 to 21 and columns 16 to 20, and on a 20 × 20 map gets 17 to 19 and 16 to 19.
  for (const Case& c : {Case{5, 5, 2, 3, 7, 3, 7}, Case{0, 0, 2, 0, 2, 0, 2}, Case{19, 18, 2, 17, 19, 16, 19},
                        Case{5, 5, 0, 5, 5, 5, 5}}) {
    grid->SetCentre(c.row, c.column);
    const GeMapChunkGrid::Window w = grid->WindowOf(c.radius);
    EXPECT_EQ(w.row0, c.row0) << c.row << "," << c.column;
    EXPECT_EQ(w.row1, c.row1) << c.row << "," << c.column;
    EXPECT_EQ(w.column0, c.column0) << c.row << "," << c.column;
    EXPECT_EQ(w.column1, c.column1) << c.row << "," << c.column;
  }
  struct Point {
    float x, y;
    int32_t row, column;
  };
  // The column comes from x and the row from y. A point exactly on a border belongs to the higher
  // chunk, so x = 640 is column 2, and a point just off the map at x = -0.5 counts as column 0.
  for (const Point& p : {Point{2 * kSize, 0.0f, 0, 2}, Point{-0.5f, 3.5f * kSize, 3, 0}}) {
    Target({p.x, p.y, 0.0f});
    grid->Update(0.0f);
    EXPECT_EQ(grid->GetCentreColumn(), p.column) << p.x;
    EXPECT_EQ(grid->GetCentreRow(), p.row) << p.x;
  }
}

TEST_F(ChunkStreamTest, AJumpLoadsTheWindowAndItsDetailAtOnce) {
  GeMapChunkGrid* grid = LoadFull(20);
  ASSERT_NE(grid, nullptr);
  Target({5.5f * kSize, 5.5f * kSize, 0.0f});
  grid->Update(0.0f);
  // The viewer at 1760 stands in chunk 1760 / 320 = 5 on both axes. Two chunks each way make rows
  // and columns 3 to 7, which is 5 × 5 = 25 cells.
  EXPECT_EQ(CountState(grid, GeMapChunkGrid::kLoaded), 25);
  for (int32_t r = 3; r <= 7; ++r) {
    for (int32_t c = 3; c <= 7; ++c) {
      GeMapChunk* chunk = grid->GetChunk(r, c);
      ASSERT_NE(chunk, nullptr) << r << "," << c;
      EXPECT_TRUE(chunk->m_grass && chunk->m_detailModels) << "detail attached in the same call";
      EXPECT_TRUE(chunk->m_terrain && chunk->m_water && chunk->m_mainModels);
      EXPECT_EQ(logic->Count("L " + std::to_string(c) + " " + std::to_string(r)), 1u);
      EXPECT_EQ(logic->Count("S " + std::to_string(c) + " " + std::to_string(r) + " 1"), 1u);
    }
  }
  EXPECT_FALSE(scene->GetSceneCamera()->IsJumped()) << "the grid clears the flag it used";
  // A second request asks for nothing new.
  logic->notes.clear();
  // With 0 the chunks load inside the call, with 1 they go to the loader queue. Here the window is
  // already loaded, so not even a notice may be repeated.
  grid->RequestChunks(0);
  EXPECT_TRUE(logic->notes.empty());
}

TEST_F(ChunkStreamTest, AFarMoveQueuesAlongTheFacingAndLoadsWhenPumped) {
  GeMapChunkGrid* grid = LoadFull(20);
  ASSERT_NE(grid, nullptr);
  Target({5.5f * kSize, 5.5f * kSize, 0.0f});
  // A new target marks the camera as jumped, which would load everything at once. Clearing the
  // mark and leaving out Update keeps the test on the queued path, and the centre must then be set
  // by hand.
  scene->GetSceneCamera()->ClearJumped();
  grid->SetCentre(5, 5);
  grid->RequestChunks(1);
  EXPECT_EQ(CountState(grid, GeMapChunkGrid::kRequested), 25);
  EXPECT_EQ(CountState(grid, GeMapChunkGrid::kLoaded), 0) << "only queued";
  // Facing +x: key |dy|; rows 5, 4, 6, 3, 7 in that order, columns ascending.
  std::vector<std::pair<int32_t, int32_t>> order;
  for (int32_t r : {5, 4, 6, 3, 7})
    for (int32_t c = 3; c <= 7; ++c) order.push_back({r, c});
  PumpLoader();
  const int32_t first = CountState(grid, GeMapChunkGrid::kLoaded);
  ASSERT_GT(first, 0);
  ASSERT_LT(first, 25);
  // The loaded cells must be the first ones of the expected order, however many a single pump gets
  // through. With 7 loaded, that is all of row 5 and then (4, 3) and (4, 4).
  for (int32_t i = 0; i < 25; ++i)
    EXPECT_EQ(grid->GetChunk(order[size_t(i)].first, order[size_t(i)].second) != nullptr, i < first) << i;
  // The limit on the pumps turns a stalled queue into a failed check instead of an endless loop.
  for (int i = 0; i < 10 && CountState(grid, GeMapChunkGrid::kLoaded) < 25; ++i) PumpLoader();
  EXPECT_EQ(CountState(grid, GeMapChunkGrid::kLoaded), 25);
  EXPECT_FALSE(grid->GetChunk(5, 5)->m_detailRequested) << "detail waits for the next request";
  // Detail is a second stage: this request finds the chunk loaded and queues its grass and models,
  // which arrive after further pumps.
  grid->RequestChunks(1);
  EXPECT_TRUE(grid->GetChunk(5, 5)->m_detailRequested);
  EXPECT_FALSE(grid->GetChunk(5, 5)->m_grass);
  for (int i = 0; i < 5; ++i) PumpLoader();
  EXPECT_TRUE(grid->GetChunk(5, 5)->m_grass);
}

TEST_F(ChunkStreamTest, QueuedLoadsOfAnOldMapBuildNothing) {
  GeMapChunkGrid* grid = LoadFull(8);
  ASSERT_NE(grid, nullptr);
  grid->SetCentre(4, 4);
  grid->RequestChunks(1);
  { GeSceneMapImpl newer; }  // a new map was made: the generation moved on
  // The temporary map is already destroyed here, but the generation it started stays. The queued
  // loads carry the older one and are dropped when they come up. Their cells must not turn to
  // failed either, since nothing was wrong with the data.
  for (int i = 0; i < 5; ++i) PumpLoader();
  EXPECT_EQ(CountState(grid, GeMapChunkGrid::kLoaded), 0);
  EXPECT_EQ(CountState(grid, GeMapChunkGrid::kFailed), 0);
}

TEST_F(ChunkStreamTest, UnloadingFadesDetailThenDropsFarChunks) {
  GeMapChunkGrid* grid = LoadGrid(20, [](int32_t c, int32_t r) {
    // Column 7 holds chunks without grass or detail.
    if (c == 7) return ChunkWriter().Box({(c + 0.5f) * kSize, (r + 0.5f) * kSize, 0}, {160, 160, 100}).Terrain(c, r).Build();
    return FullChunk(c, r, kSize);
  });
  ASSERT_NE(grid, nullptr);
  Target({5.5f * kSize, 5.5f * kSize, 0.0f});
  grid->Update(0.0f);
  ASSERT_EQ(CountState(grid, GeMapChunkGrid::kLoaded), 25);
  // The detail radius shrinks to 1, so only rows and columns 4 to 6 keep grass and detail models.
  // The chunks at distance 2 lose their detail but stay loaded, which is the state the next checks
  // look at.
  ViewRadii().normalCount = 1;
  logic->notes.clear();
  grid->UnloadFar();
  GeMapChunk* ring = grid->GetChunk(3, 5);
  GeMapChunk* bare = grid->GetChunk(5, 7);
  GeMapChunk* inner = grid->GetChunk(5, 5);
  EXPECT_TRUE(ring->m_fading);
  EXPECT_TRUE(ring->m_grass && !ring->m_grass->GetFade().fadeIn);
  EXPECT_TRUE(bare->m_faded) << "nothing to fade";
  EXPECT_FALSE(inner->m_fading);
  EXPECT_EQ(logic->Count("S 5 3 0"), 1u);
  EXPECT_TRUE(grid->IsUnloadPending());
  // The fade is still running after 0.6 and must be over by 1.3 in total. The update that follows
  // adds no time and just gives the grid another pass, after which the detail has to be gone.
  grid->Update(0.6f);
  EXPECT_TRUE(ring->m_grass) << "still fading";
  grid->Update(0.7f);
  grid->Update(0.0f);
  EXPECT_FALSE(ring->m_grass);
  EXPECT_FALSE(ring->m_detailModels);
  EXPECT_TRUE(ring->m_terrain && ring->m_water && ring->m_mainModels);
  // The request mark is cleared together with the detail; left set, it would say that the detail
  // had already been asked for when the viewer comes back.
  EXPECT_FALSE(ring->m_detailRequested);
  EXPECT_EQ(logic->Count("R 5 3"), 1u);
  EXPECT_EQ(logic->Count("R 7 5"), 1u);
  EXPECT_TRUE(inner->m_grass);
  // Far away: every old chunk goes, each with one notice.
  logic->notes.clear();
  // The new window of rows and columns 13 to 17 shares no cell with the old 3 to 7. Chunks that
  // far away go in one call without a fade, even (5, 5), which still has its grass.
  grid->SetCentre(15, 15);
  grid->UnloadFar();
  EXPECT_EQ(CountState(grid, GeMapChunkGrid::kLoaded), 0);
  EXPECT_EQ(logic->Count("R 5 5"), 1u);
  EXPECT_EQ(logic->notes.size(), 25u);
}

TEST_F(ChunkStreamTest, ModelsAtExactlyTheLodDistanceAreFar) {
  GeMapChunkGrid* grid = LoadFull(20);
  ASSERT_NE(grid, nullptr);
  Target({5.5f * kSize, 5.5f * kSize, 0.0f});
  grid->Update(0.0f);
  // Column 7 has its middle at 7.5 × 320 = 2400, exactly 640 from the viewer at 1760, and must
  // already count as far, so equality belongs to the far side. Column 6 is 320 away and stays
  // near.
  EXPECT_EQ(grid->GetChunk(5, 7)->m_mainModels->GetLightLevel(), 1);
  EXPECT_EQ(grid->GetChunk(5, 7)->m_terrain->GetFarMarker(), 1u);
  EXPECT_EQ(grid->GetChunk(5, 6)->m_mainModels->GetLightLevel(), 0);
}

TEST_F(ChunkStreamTest, FailedCellsStayFailedAndOldRecordsGiveOneNotice) {
  GeMapChunkGrid* grid = LoadGrid(6, [](int32_t c, int32_t r) {
    if (c == 1 && r == 1) return ChunkWriter().Build();  // no box
    return ChunkWriter().Box({(c + 0.5f) * kSize, (r + 0.5f) * kSize, 0}, {160, 160, 100}).Record(kOldTag, Bytes()).Build();
  });
  ASSERT_NE(grid, nullptr);
  Target({1.5f * kSize, 1.5f * kSize, 0.0f});
  grid->Update(0.0f);
  EXPECT_EQ(grid->GetState(1, 1), GeMapChunkGrid::kFailed);
  // Around (1, 1) the window is clipped to rows and columns 0 to 3, which is 16 cells. One has no
  // box and fails, leaving 15.
  EXPECT_EQ(CountState(grid, GeMapChunkGrid::kLoaded), 15);
  const auto boxes = pt::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u) << "one notice per map";
  // The text tells the user that map data of the old version is not compatible and that the map
  // should be exported again with the newest editor.
  EXPECT_EQ(boxes[0].text, "老版本地图数据不兼容，请用最新编辑器重导地图");
  grid->RequestChunks(0);
  EXPECT_EQ(grid->GetState(1, 1), GeMapChunkGrid::kFailed) << "not asked again";
  grid->SetCentre(5, 5);
  grid->UnloadFar();
  grid->UnloadFar();
  EXPECT_FALSE(grid->IsUnloadPending()) << "a failed cell keeps nothing pending";
  // The next map shows it again.
  pt::ClearMessageBoxes();
  grid = LoadGrid(2, [](int32_t c, int32_t r) {
    return ChunkWriter().Box({(c + 0.5f) * kSize, (r + 0.5f) * kSize, 0}, {160, 160, 100}).Record(kOldTag, Bytes()).Build();
  });
  ASSERT_NE(grid, nullptr);
  Target({0.5f * kSize, 0.5f * kSize, 0.0f});
  // Without the reset, Target would only move the actor the camera already follows. Dropping it
  // makes the next call build a new one, so the camera starts on the second map with a fresh
  // target.
  actor.reset();
  Target({0.5f * kSize, 0.5f * kSize, 0.0f});
  grid->Update(0.0f);
  EXPECT_EQ(pt::MessageBoxes().size(), 1u);
}

TEST_F(ChunkStreamTest, BadChunkOffsetsFailThatChunkOnly) {
  GmcfWriter w;
  w.MapInfo(2 * kSize, kSize, 100.0f);
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) w.Chunk(FullChunk(c, r, kSize));
  std::vector<uint8_t> bytes = w.Build();
  // The offset table follows the header with four bytes per chunk, so bytes 4 to 7 of it are the
  // entry of chunk 1, which is row 0, column 1. The map itself still loads, and the fault shows
  // when that one chunk is read.
  for (int i = 0; i < 4; ++i) bytes[gmcf::kHeaderSize + 4 + size_t(i)] = 0xFF;  // chunk 1 past the file
  GeMapChunkGrid* grid = LoadBytes(bytes);
  ASSERT_NE(grid, nullptr);
  Target({0.5f * kSize, 0.5f * kSize, 0.0f});
  grid->Update(0.0f);
  EXPECT_EQ(grid->GetState(0, 1), GeMapChunkGrid::kFailed);
  EXPECT_EQ(CountState(grid, GeMapChunkGrid::kLoaded), 3);
}

// ---- ground picks

TEST_F(ChunkStreamTest, GroundPicksAndHeights) {
  GeMapChunkGrid* grid = LoadFull(2, true, 0.1f);  // z = 5 + 0.1 x
  ASSERT_NE(grid, nullptr);
  Target({0.5f * kSize, 0.5f * kSize, 0.0f});
  grid->Update(0.0f);
  ASSERT_EQ(CountState(grid, GeMapChunkGrid::kLoaded), 4);
  GeMapChunk* chunk = grid->GetChunk(0, 0);
  ASSERT_TRUE(chunk->m_groundPick);
  // 1536 indices make 512 triangles, as many as two for each square of a 16 × 16 grid.
  EXPECT_EQ(chunk->m_groundPick->GetIndices().size(), 1536u);
  EXPECT_EQ(chunk->m_groundPick->GetIndices(), GeChunkGroundPick::SharedIndices());
  float h = -1.0f;
  ASSERT_TRUE(grid->GetHeight(100.0f, 37.0f, h));
  EXPECT_NEAR(h, 15.0f, 1e-2f);
  // The point lies in chunk (1, 1), so the lookup has to pick the right chunk first: 5 + 0.1 × 500
  // = 55.
  ASSERT_TRUE(grid->GetHeight(500.0f, 400.0f, h));
  EXPECT_NEAR(h, 55.0f, 1e-2f);
  GePoint3 n;
  ASSERT_TRUE(grid->GetGroundNormal(100.0f, 37.0f, n));
  // The surface z = 5 + 0.1 x has the upward normal (-0.1, 0, 1), whose length is the root of
  // 1.01.
  EXPECT_NEAR(n.x, -0.1f / std::sqrt(1.01f), 1e-4f);
  EXPECT_GT(n.z, 0.0f);
  // The value is set again so the check below can prove that a failed lookup leaves its output
  // alone. The map covers x from 0 up to but not including 640.
  h = -1.0f;
  EXPECT_FALSE(grid->GetHeight(2 * kSize, 100.0f, h)) << "x = columns × size";
  EXPECT_FALSE(grid->GetHeight(-1.0f, 100.0f, h));
  EXPECT_EQ(h, -1.0f);
  // A ray beside every box never reaches a mesh.
  const uint32_t before = chunk->m_groundPick->GetMeshTests();
  GePoint3 out;
  EXPECT_FALSE(grid->PickGround({-500.0f, 100.0f, 100.0f}, {0.0f, 0.0f, -1.0f}, out));
  EXPECT_EQ(chunk->m_groundPick->GetMeshTests(), before);
  // A slanted ray over two chunks: the nearest hit wins.
  const GePoint3 origin{-100.0f, 100.0f, 200.0f};
  // The direction is not of unit length, so the pick has to cope with that.
  GePoint3 dir{1.0f, 0.0f, -0.5f};
  ASSERT_TRUE(grid->PickGround(origin, dir, out));
  // 200 - 0.5 (x + 100) = 5 + 0.1 x  →  x = 241.67
  EXPECT_NEAR(out.x, 241.667f, 0.05f);
}

TEST_F(ChunkStreamTest, HeightsAboveTheCastStartAreNotFound) {
  // Boxes are tested before meshes, so these reach 2e6 up. A box only 100 high would hide the
  // steep ground and make both lookups fail for the wrong reason.
  GeMapChunkGrid* grid = LoadGrid(2, [](int32_t c, int32_t r) {
    return ChunkWriter().Box({(c + 0.5f) * kSize, (r + 0.5f) * kSize, 0}, {160, 160, 2e6f}).Terrain(c, r).Build();
  }, true, 10000.0f);  // z = 5 + 10000 x climbs past 999999 within the chunk
  ASSERT_NE(grid, nullptr);
  Target({0.5f * kSize, 0.5f * kSize, 0.0f});
  grid->Update(0.0f);
  float h = 0.0f;
  ASSERT_TRUE(grid->GetHeight(50.0f, 10.0f, h));  // 5 + 500000
  EXPECT_NEAR(h, 500005.0f, 1.0f);
  EXPECT_FALSE(grid->GetHeight(150.0f, 10.0f, h));  // 1500005
}

TEST_F(ChunkStreamTest, ChunksOutsideTheHeightGridHaveNoGroundPick) {
  // Heights for a 1 × 1 grid under a 2 × 2 chunk map.
  GmcfWriter w;
  // 33 samples are 32 steps plus one, enough for a single chunk. Chunk (1, 1) would need samples
  // 32 to 64 on both axes. It still loads, just without a ground pick.
  w.MapInfo(2 * kSize, kSize, 100.0f).Heights(33, 33, std::vector<float>(33 * 33, 1.0f));
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) w.Chunk(FullChunk(c, r, kSize));
  GeMapChunkGrid* grid = LoadBytes(w.Build());
  ASSERT_NE(grid, nullptr);
  Target({0.5f * kSize, 0.5f * kSize, 0.0f});
  grid->Update(0.0f);
  ASSERT_EQ(CountState(grid, GeMapChunkGrid::kLoaded), 4);
  EXPECT_FALSE(grid->GetChunk(1, 1)->m_groundPick);
}

}  // namespace

// ---- terrain of streamed chunks

namespace {

// Answers with the shaders a test has added and null for other names, so a test decides which
// materials can be composed.
class TerrainStreamShaders : public NiShaderFactory {
public:
  NiShader* RetrieveShader(const char* name, uint32_t, bool) override {
    auto it = shaders.find(name ? name : "");
    return it == shaders.end() ? nullptr : it->second.Get();
  }
  void Add(const std::string& name) { shaders[name] = new niftest::TestShader(name.c_str()); }
  static void Install(NiShaderFactory* factory) { SetInstance(factory); }
  std::map<std::string, NiPointer<NiShader>> shaders;
};

class TerrainStreamTest : public ChunkStreamTest {
protected:
  void SetUp() override {
    ChunkStreamTest::SetUp();
    // The factory is one global instance. The earlier one is kept here, and TearDown puts it back
    // before letting go of the replacement, so the global never points at a freed factory.
    m_previous = NiShaderFactory::GetInstance();
    m_shaders = new TerrainStreamShaders;
    m_shaders->Add("MSTerrianSaSm");
    TerrainStreamShaders::Install(m_shaders);
  }
  void TearDown() override {
    TerrainStreamShaders::Install(m_previous);
    m_shaders = nullptr;
    ChunkStreamTest::TearDown();
  }
  // Every chunk's terrain names cell (0, 0) of the 10000/3 culling grid and the layers given.
  GeMapChunkGrid* LoadTerrainGrid(int32_t n, std::vector<std::string> layers) {
    return LoadGrid(n, [&](int32_t c, int32_t r) {
      trrwrite::Trr trr;
      trr.layers = layers;
      trr.blendMode = 1;
      return ChunkWriter()
          .Box({(float(c) + 0.5f) * kSize, (float(r) + 0.5f) * kSize, 0.0f}, {kSize / 2, kSize / 2, 100.0f})
          .Record(chunkfmt::kTerrain, trr.Payload())
          .Build();
    });
  }
  NiShaderFactory* m_previous = nullptr;
  NiPointer<TerrainStreamShaders> m_shaders;
};

TEST_F(TerrainStreamTest, StreamedChunksSubmitTheirMeshesWithTheNamedShader) {
  ASSERT_TRUE(Init());
  GeMapChunkGrid* grid = LoadTerrainGrid(20, {"defalut.dds", "defalut.dds"});
  ASSERT_NE(grid, nullptr);
  const float s = 10000.0f / 3.0f;
  // Half of 3333.33 is 1666.67, and divided by 320 that is 5.2. The viewer thus stands in the
  // middle of culling cell (0, 0) and at the same time in chunk (5, 5).
  Target({0.5f * s, 0.5f * s, 0.0f});
  grid->Update(0.0f);
  GeMapChunk* chunk = grid->GetChunk(5, 5);
  ASSERT_TRUE(chunk && chunk->m_terrain);
  GeChunkTerrain* terrain = chunk->m_terrain.get();
  EXPECT_EQ(terrain->GetShaderName(), "MSTerrianSaSm") << "blend mode 1, shadow maps on by default";
  ASSERT_NE(terrain->GetMesh()->GetActiveMaterial(), nullptr);
  // The camera is brought up to date before the graphics module gets it, so that the visible set
  // is built for the viewer's present position.
  scene->GetSceneCamera()->Update(0.0f);
  GeGraphicsModuleImpl* graphics = Module();
  graphics->SetCamera(scene->GetSceneCamera());
  NiVisibleArray* visible = graphics->BeginVisibleSet(false);
  ASSERT_TRUE(visible);
  EXPECT_TRUE(terrain->Render());
  ASSERT_EQ(visible->GetEffectiveSize(), 1u);
  EXPECT_EQ(visible->GetAt(0), static_cast<NiGeometry*>(terrain->GetMesh()));
  // The far level recomposes: no "MSTerrianLod1", so the material stays.
  chunk->SetFar(GeMapChunk::kTerrain, true);
  terrain->Render();
  EXPECT_EQ(terrain->GetShaderName(), "MSTerrianSaSm");
  // The graphics module must let go of the camera, because TearDown destroys the scene that owns
  // it before the graphics fixture ends.
  graphics->SetCamera(nullptr);
}

TEST_F(TerrainStreamTest, AOneLayerChunkLoadsDrawsAndAnswersGroundPicks) {
  ASSERT_TRUE(Init());
  GeMapChunkGrid* grid = LoadGrid(2, [](int32_t c, int32_t r) {
    trrwrite::Trr trr;
    trr.layers = {"defalut.dds"};
    trr.blendMode = 1;
    return ChunkWriter()
        .Box({(float(c) + 0.5f) * kSize, (float(r) + 0.5f) * kSize, 0.0f}, {kSize / 2, kSize / 2, 100.0f})
        .Record(chunkfmt::kTerrain, trr.Payload())
        .Build();
  }, true, 0.1f);  // z = 5 + 0.1 x
  ASSERT_NE(grid, nullptr);
  Target({0.5f * kSize, 0.5f * kSize, 0.0f});
  grid->Update(0.0f);
  ASSERT_EQ(CountState(grid, GeMapChunkGrid::kLoaded), 4);
  GeMapChunk* chunk = grid->GetChunk(0, 0);
  ASSERT_TRUE(chunk->m_terrain);
  ASSERT_TRUE(chunk->m_groundPick);
  GeChunkTerrain* terrain = chunk->m_terrain.get();
  scene->GetSceneCamera()->Update(0.0f);
  GeGraphicsModuleImpl* graphics = Module();
  graphics->SetCamera(scene->GetSceneCamera());
  NiVisibleArray* visible = graphics->BeginVisibleSet(false);
  ASSERT_TRUE(visible);
  EXPECT_TRUE(terrain->Render());
  ASSERT_EQ(visible->GetEffectiveSize(), 1u);
  EXPECT_EQ(visible->GetAt(0), static_cast<NiGeometry*>(terrain->GetMesh()));
  EXPECT_EQ(terrain->GetShaderName(), "MSTerrianSaSm");
  graphics->SetCamera(nullptr);
  GePoint3 out;
  ASSERT_TRUE(grid->PickGround({100.0f, 37.0f, 500.0f}, {0.0f, 0.0f, -1.0f}, out));
  EXPECT_NEAR(out.z, 15.0f, 1e-2f);
}

// The ground goes out ring by ring from the camera's chunk, so the depth test turns away what lies
// behind nearer ground; a window clipped by the map's edge keeps the order and drops no chunk.
TEST_F(TerrainStreamTest, GroundIsSubmittedNearestChunkFirst) {
  ASSERT_TRUE(Init());
  GeMapChunkGrid* grid = LoadTerrainGrid(20, {"defalut.dds"});
  ASSERT_NE(grid, nullptr);
  struct Case {
    float x, y;
    int32_t row, column;
    size_t chunks;
  };
  // The counts follow from clipping. A viewer in row 0, column 1 sees rows 0 to 2 and columns 0 to
  // 3, so 3 × 4 = 12 chunks. Row 18, column 19 gives rows 16 to 19 and columns 17 to 19, again 12.
  for (const Case& c : {Case{5.5f, 5.5f, 5, 5, 25}, Case{1.5f, 0.5f, 0, 1, 12}, Case{19.5f, 18.5f, 18, 19, 12}}) {
    Target({c.x * kSize, c.y * kSize, 0.0f});
    grid->Update(0.0f);
    ASSERT_EQ(grid->GetCentreRow(), c.row);
    ASSERT_EQ(grid->GetCentreColumn(), c.column);
    std::map<NiGeometry*, GeMapChunk*> owners;
    const GeMapChunkGrid::Window w = grid->WindowOf(2);
    for (int32_t r = w.row0; r <= w.row1; ++r)
      for (int32_t col = w.column0; col <= w.column1; ++col) {
        GeMapChunk* chunk = grid->GetChunk(r, col);
        ASSERT_TRUE(chunk && chunk->m_terrain) << r << "," << col;
        // No culling pass runs here, so the chunks are marked visible by hand. The owners map
        // leads from a submitted mesh back to its chunk.
        chunk->m_visible = 1;
        owners[chunk->m_terrain->GetMesh()] = chunk;
      }
    scene->GetSceneCamera()->Update(0.0f);
    GeGraphicsModuleImpl* graphics = Module();
    graphics->SetCamera(scene->GetSceneCamera());
    NiVisibleArray* visible = graphics->BeginVisibleSet(false);
    ASSERT_TRUE(visible);
    grid->SubmitTerrain(2);
    ASSERT_EQ(visible->GetEffectiveSize(), c.chunks) << c.row << "," << c.column;
    int32_t ring = 0;
    std::set<GeMapChunk*> seen;
    for (uint32_t i = 0; i < visible->GetEffectiveSize(); ++i) {
      // Looking up an unknown mesh inserts a null entry, which the next check catches. Together
      // with the exact count and the set of chunks seen, this proves that each chunk is submitted
      // exactly once.
      GeMapChunk* chunk = owners[visible->GetAt(i)];
      ASSERT_NE(chunk, nullptr) << i;
      EXPECT_TRUE(seen.insert(chunk).second) << "submitted twice: " << chunk->m_row << "," << chunk->m_column;
      // The ring is the larger of the row and column distances: chunk (3, 6) seen from (5, 5) is
      // in ring max(2, 1) = 2. Rings may not decrease along the list, while the order inside a
      // ring is left open.
      const int32_t at = std::max(std::abs(chunk->m_row - c.row), std::abs(chunk->m_column - c.column));
      if (i == 0) { EXPECT_EQ(at, 0) << "the camera's own chunk first"; }
      EXPECT_GE(at, ring) << "chunk " << chunk->m_row << "," << chunk->m_column << " after a farther one";
      ring = std::max(ring, at);
    }
    graphics->SetCamera(nullptr);
  }
}

TEST_F(TerrainStreamTest, TheUpgradeReachesOnlyALoadedChunkOfItsOwnMap) {
  GeMapChunkGrid* grid = LoadTerrainGrid(20, {"defalut.dds", "data\\t\\late.dds"});
  ASSERT_NE(grid, nullptr);
  Target({5.5f * kSize, 5.5f * kSize, 0.0f});
  grid->Update(0.0f);
  GeChunkTerrain* terrain = grid->GetChunk(5, 5)->m_terrain.get();
  ASSERT_TRUE(terrain);
  EXPECT_FALSE(terrain->AllTexturesPresent());
  GeMapLoadContext* context = scene->GetSceneMap()->GetLoadContext();

  // Empty specular names: the layers are still reloaded.
  GeTerrainTextureProcedure upgrade(GetMapGeneration(), 5, 5, terrain->GetMissingLayers(), {}, context);
  EXPECT_TRUE(upgrade.IsValid());
  upgrade.Run();
  EXPECT_EQ(upgrade.GetRunResult(), 0);
  EXPECT_EQ(upgrade.GetSpecularKey(), "");
  // The textures are keyed by layer index. Layer 1 is the second name of the list, the one that
  // was not there when the chunk was loaded.
  ASSERT_EQ(upgrade.GetTextures().count(1), 1u);
  // Run only fetches. The chunk is touched in Finish, so the count is taken between the two and
  // must grow by exactly one composition.
  const uint32_t before = terrain->GetCompositions();
  upgrade.Finish();
  EXPECT_TRUE(upgrade.Delivered());
  EXPECT_EQ(terrain->GetCompositions(), before + 1);

  // A cell that is only requested: nothing.
  GeTerrainTextureProcedure requested(GetMapGeneration(), 15, 15, terrain->GetMissingLayers(), {}, context);
  grid->SetCentre(15, 15);
  // The queue isn't pumped after this, so the cell stays requested. The generation still matches,
  // which shows that validity also depends on a loaded chunk.
  grid->RequestChunks(1);
  ASSERT_EQ(grid->GetState(15, 15), GeMapChunkGrid::kRequested);
  EXPECT_FALSE(requested.IsValid());
  requested.Run();
  requested.Finish();
  EXPECT_FALSE(requested.Delivered());

  // Made for map A, finished after map B: nothing, though B has a loaded chunk at the cell.
  GeTerrainTextureProcedure stale(GetMapGeneration(), 5, 5, terrain->GetMissingLayers(), {}, context);
  // Run happens while map A is still current, so the procedure holds finished work when the map
  // changes. Only the check in Finish can keep it away from the new map.
  stale.Run();
  GeMapChunkGrid* second = LoadTerrainGrid(20, {"defalut.dds", "data\\t\\late.dds"});
  ASSERT_NE(second, nullptr);
  second->SetCentre(5, 5);
  second->RequestChunks(0);
  ASSERT_EQ(second->GetState(5, 5), GeMapChunkGrid::kLoaded);
  // Map B has a loaded chunk with the same layers at the same cell, so nothing but the generation
  // tells the two apart. An unchanged composition count proves that the chunk was not touched.
  const uint32_t secondBefore = second->GetChunk(5, 5)->m_terrain->GetCompositions();
  EXPECT_FALSE(stale.IsValid());
  stale.Finish();
  EXPECT_FALSE(stale.Delivered());
  EXPECT_EQ(second->GetChunk(5, 5)->m_terrain->GetCompositions(), secondBefore);
  // Here the generation is out of date before Run, which then reports -1, where the valid
  // procedure above gave 0.
  GeTerrainTextureProcedure late(GetMapGeneration() - 1, 5, 5, {}, {}, context);
  late.Run();
  EXPECT_EQ(late.GetRunResult(), -1);
}

}  // namespace
