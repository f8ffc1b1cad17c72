/*
 * Builds ground chunk records in memory, loads them through the engine's record reader, and checks
 * the shader names, mesh, textures and composed ground of the resulting terrain. A `Trr` supplies
 * the record's bytes, the fixture's `Load` puts them in the mounted memory source and passes them
 * to `GeChunkTerrain`, and the tests read back texture slots, extra data and counters. Shaders
 * come from a by-name factory and textures from a recording one whose log can be counted. The
 * display settings, the low-detail switch and the shader factory are global, so the fixture sets
 * them before each test. The last test leaves chunks aside and checks the light-map and
 * texture-slot functions on a small scene tree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/scene/GeBumpEffectHelper.h"
#include "engine/scene/GeChunkTerrain.h"
#include "engine/scene/GeMapChunk.h"
#include "engine/scene/GeMapRecordReader.h"
#include "scenegraph/core/geometry/NiAdditionalGeometryData.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderTarget.h"
#include "scenegraph/core/render/NiRenderer.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/RecordingTextureFactory.h"
#include "tests/support/TestMaterial.h"
#include "tools/map/TrrWriter.h"

namespace {

namespace pt = platform::test;
using trrwrite::Trr;

// Shaders by name, as the effect files would give them.
class NamedShaders : public NiShaderFactory {
public:
  // A null name is looked up as the empty string. A name that was not added gives null, which is
  // how the tests present an effect that is not there.
  NiShader* RetrieveShader(const char* name, uint32_t, bool) override {
    auto it = shaders.find(name ? name : "");
    return it == shaders.end() ? nullptr : it->second.Get();
  }
  void Add(const std::string& name) { shaders[name] = new niftest::TestShader(name.c_str()); }
  // Used in both directions: `SetUp` installs the test's factory with it and `TearDown` puts the
  // earlier one back.
  static void Install(NiShaderFactory* factory) { SetInstance(factory); }
  std::map<std::string, NiPointer<NiShader>> shaders;
};

// Two absences matter. "MSTerrianGsSm" is left out so that one test can ask for an unknown name,
// and "MSTerrianCompose" and "MSTerrianComposed" are added just by the tests of the composed
// ground. Adding any of them here would change what those tests show.
const char* const kShaderNames[] = {
    "MSTerrian",        "MSTerrianGsPs",    "MSTerrianLod1",    "MSTerrianLod2",      "MSTerrianSa",
    "MSTerrianGsSaSm",  "MSTerrianSm",      "MSLowestConfig01", "MSLowestConfig12",   "MSLowestConfig23",
    "MSLowestConfig34", "MSTerrianPs",      "MSTerrianGs",      "MSProjectTextureDecal"};

// Null has three causes: no texturing property, no shader map in the slot, or a map without a
// texture. A test that expects null accepts all three.
NiTexture* SlotOf(NiGeometry* geometry, uint32_t slot) {
  auto* texturing = NiDynamicCast<NiTexturingProperty>(geometry->GetProperty(NiProperty::TEXTURING));
  NiTexturingProperty::ShaderMap* map = texturing ? texturing->GetShaderMap(slot) : nullptr;
  return map ? map->GetTexture() : nullptr;
}

// An empty slot and a texture that is not a source texture both give "", so results of `SlotOf`
// can be passed straight in and compared with "".
std::string NameOf(NiTexture* texture) {
  auto* source = NiDynamicCast<NiSourceTexture>(texture);
  return source && source->GetFilename().c_str() ? source->GetFilename().c_str() : "";
}

// Returns a copy, so a result taken earlier does not follow later writes to the extra data. An
// object without floats under that name gives an empty vector.
std::vector<float> FloatsOf(NiObjectNET* object, const char* name) {
  auto* floats = NiDynamicCast<NiFloatsExtraData>(object->GetExtraData(NiInternedString(name)));
  if (!floats) return {};
  return std::vector<float>(floats->GetArray(), floats->GetArray() + floats->GetSize());
}

// Gives each test a fresh load context, shader factory and texture log on top of the graphics
// fixture. Tests change the context or the global settings first and call `Load` afterwards, since
// the terrain receives the context when it is constructed.
class ChunkTerrainTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    // The earlier factory has to be read before `Install` replaces it, or `TearDown` would have
    // nothing to put back.
    m_previous = NiShaderFactory::GetInstance();
    m_shaders = new NamedShaders;
    for (const char* name : kShaderNames) m_shaders->Add(name);
    NamedShaders::Install(m_shaders);
    GeGraphicsModuleImpl::Instance();
    // These settings outlive a test, and several tests change them. Plain values here make
    // "MSTerrian", without suffixes, the starting name.
    GetDisplaySettings().scene.shadowLevel = 0;
    GetDisplaySettings().scene.terrainSpecular = false;
    SetTerrainLowDetail(false);
    context = new GeMapLoadContext;
    context->name = "mapa";
    context->sceneFolder = "Data\\Scene\\";
    context->textures = &textures;
  }
  void TearDown() override {
    SetTerrainLowDetail(false);
    GeGraphicsModuleImpl::DestroyInstance();
    // The earlier factory goes back in before `m_shaders` lets go of the test's one, so the global
    // instance does not point at a released factory.
    NamedShaders::Install(m_previous);
    m_shaders = nullptr;
    context = nullptr;
    // The cache's textures go before the engine stops.
    textures.files.clear();
    textures.pixels.clear();
    textures.named.clear();
    GraphicsFixture::TearDown();
  }

  // A layer file present both on the file system and in the texture cache.
  NiTexture* PutLayer(const std::string& name) {
    // The four bytes are no image. They only make the file exist, while the texture itself comes
    // from the cache entry below. Both use the name exactly as given, so callers pass lower-case
    // names to match what the terrain looks up.
    MemoryFileSource::Mounted()->Put(name, std::vector<uint8_t>(4, 1));
    NiPointer<NiTexture>& t = textures.files[name];
    // A second call with the same name returns the same texture, which lets tests compare
    // pointers. The cache entry owns it, and the raw pointer returned lasts as long as that entry.
    if (!t) t = RecordingTextureFactory::MakeFileTexture(name);
    return t;
  }

  // Loads the record's bytes (cut to `cut` when given) into a new terrain.
  std::unique_ptr<GeChunkTerrain> Load(const std::vector<uint8_t>& bytes, bool& ok, size_t cut = SIZE_MAX) {
    // The default `cut` of SIZE_MAX is reduced to the full size by `min`, so leaving it out loads
    // the whole record.
    const std::vector<uint8_t> data(bytes.begin(), bytes.begin() + ptrdiff_t(std::min(cut, bytes.size())));
    MemoryFileSource::Mounted()->Put("Data\\trr.bin", data);
    std::unique_ptr<GeFile> file(GeFileSystem::OpenRead("Data\\trr.bin", 0));
    auto terrain = std::make_unique<GeChunkTerrain>(context);
    // The reader is told the shortened size, so a cut record ends early both in the file and in
    // its stated length. File and reader are gone when this function returns; whatever the terrain
    // needs from the record must be taken during its `Load`.
    GeMapRecordReader in(*file, chunkfmt::kTerrain, uint32_t(data.size()));
    // The first triple is the centre of the chunk's box and the second its half-extents. The mesh
    // test derives its expected bound from exactly these numbers.
    ok = terrain->Load(in, {100, 200, 0}, {50, 60, 70}, 5);
    return terrain;
  }
  std::unique_ptr<GeChunkTerrain> Load(const Trr& trr) {
    bool ok = false;
    auto terrain = Load(trr.Payload().data, ok);
    // ASSERT macros need a function that returns void, so a failed load is noted here and reported
    // as null. Callers must check the pointer before using it.
    EXPECT_TRUE(ok);
    return ok ? std::move(terrain) : nullptr;
  }

  // Not owned here; it is held only to be reinstalled.
  NiShaderFactory* m_previous = nullptr;
  NiPointer<NamedShaders> m_shaders;
  // The context keeps this object's address, so it has to exist for as long as terrains load
  // through that context.
  RecordingTextureFactory textures;
  GeMapLoadContextPtr context;
};

// ---- shader names

TEST_F(ChunkTerrainTest, ShaderNamesFollowTheChunkAndTheOptions) {
  const std::vector<std::string> layers = {"data\\t\\l0.dds", "data\\t\\l1.dds", "data\\t\\l2.dds", "data\\t\\l3.dds",
                                           "data\\t\\l4.dds"};
  for (const std::string& l : layers) PutLayer(l);
  // Chunk (1, 0) of a two-wide base-map table uses block 0.
  context->baseMapPerRow = 2;
  // One block of 4 x 4 texels, 16 bytes in all. Both records below name block 0, and the second
  // one, at index 1, belongs to column 1.
  context->baseMapSizes = {{4, 4}};
  context->baseMapBlocks = {std::vector<uint8_t>(16, 3)};
  context->baseMapRecords = {{0, {0, 0, 0, 0}}, {0, {0.5f, 0.25f, 2, 3}}};
  struct Case {
    const char* why;
    bool baseMap, lowDetail, far, gs, shadow;
    uint32_t blendMode;
    uint8_t flags;
    const char* name;
    const char* slot0;       // file name of slot 0 of the mesh
    const char* lowestName;  // "" when no lowest-config mesh
    const char* lowestSlot1;
  };
  // The top two bits of `flags` choose the layer pair: 0x40 >> 6 is 1, giving layers 1 and 2, and
  // 0xC0 >> 6 is 3, giving layers 3 and 4. Blend mode 1 adds "Sa" and mode 2 adds "Ps". The far
  // row with a base map turns on every option and still expects a bare "MSTerrianLod2", so the Lod
  // names take no suffixes. Its texture "mapa10" is the map name followed by column 1 and row 0.
  const Case cases[] = {
      {"Gs and Ps", false, false, false, true, false, 2, 0, "MSTerrianGsPs", "data\\t\\l0.dds", "", ""},
      {"Gs, Sa and Sm in order", false, false, false, true, true, 1, 0, "MSTerrianGsSaSm", "data\\t\\l0.dds", "", ""},
      {"blend mode 3 adds nothing", false, false, false, false, false, 3, 0, "MSTerrian", "data\\t\\l0.dds", "", ""},
      {"far with a base map", true, false, true, true, true, 2, 0, "MSTerrianLod2", "mapa10", "", ""},
      {"far without a base map", false, false, true, false, false, 0, 0, "MSTerrianLod1", "data\\t\\l0.dds",
       "MSLowestConfig01", "data\\t\\l1.dds"},
      {"low detail beats the base map", true, true, false, false, false, 0, 0xC0, "MSTerrianLod1", "data\\t\\l3.dds",
       "MSLowestConfig34", "data\\t\\l4.dds"},
      {"pair 1", false, true, false, false, false, 0, 0x40, "MSTerrianLod1", "data\\t\\l1.dds", "MSLowestConfig12",
       "data\\t\\l2.dds"},
  };
  for (const Case& c : cases) {
    GetDisplaySettings().scene.terrainSpecular = c.gs;
    GetDisplaySettings().scene.shadowLevel = c.shadow ? 1 : 0;
    SetTerrainLowDetail(c.lowDetail);
    Trr trr;
    // Column 5 lies outside the two-wide table, so that chunk finds no base map although the
    // context has one.
    trr.column = c.baseMap ? 1 : 5;
    trr.layers = layers;
    trr.blendMode = c.blendMode;
    trr.flags = c.flags;
    auto terrain = Load(trr);
    ASSERT_TRUE(terrain) << c.why;
    EXPECT_EQ(terrain->GetBaseMap() != nullptr, c.baseMap) << c.why;
    terrain->SetFar(c.far);
    terrain->Render();  // composes: the far marker changed or nothing was built yet
    EXPECT_EQ(terrain->GetShaderName(), c.name) << c.why;
    NiTriShape* mesh = terrain->GetMesh();
    ASSERT_NE(mesh->GetActiveMaterial(), nullptr) << c.why;
    EXPECT_EQ(NameOf(SlotOf(mesh, 0)), c.slot0) << c.why;
    NiTriShape* lowest = terrain->GetLowestConfigMesh();
    // `*c.lowestName` is the first character, so an empty string in the table means that no second
    // mesh is expected.
    EXPECT_EQ(lowest != nullptr, *c.lowestName != 0) << c.why;
    if (lowest) {
      ASSERT_NE(lowest->GetActiveMaterial(), nullptr) << c.why;
      // A substring search, because the material's name may hold more than the shader's name.
      EXPECT_EQ(std::string(lowest->GetActiveMaterial()->GetName().c_str()).find(c.lowestName) != std::string::npos,
                true)
          << c.why << ": " << lowest->GetActiveMaterial()->GetName().c_str();
      EXPECT_EQ(NameOf(SlotOf(lowest, 1)), c.lowestSlot1) << c.why;
      EXPECT_TRUE(lowest->GetFlags() & 0x40) << c.why;
    }
  }
}

// Covers when a composition is due: at the first draw and after an option changes, but not on
// draws in between. A failed shader lookup must leave the earlier name and material in use.
TEST_F(ChunkTerrainTest, AnOptionChangeRecomposesOnceAndAnUnknownNameKeepsTheMaterial) {
  auto terrain = Load(Trr());
  ASSERT_TRUE(terrain);
  EXPECT_EQ(terrain->GetShaderName(), "MSTerrian");
  // Loading may already have counted compositions, so the checks below compare with this value and
  // not with zero.
  const uint32_t atLoad = terrain->GetCompositions();
  terrain->Render();
  EXPECT_EQ(terrain->GetCompositions(), atLoad + 1) << "the first draw builds the material";
  terrain->Render();
  EXPECT_EQ(terrain->GetCompositions(), atLoad + 1);
  GetDisplaySettings().scene.terrainSpecular = true;
  terrain->Render();
  terrain->Render();
  EXPECT_EQ(terrain->GetCompositions(), atLoad + 2) << "one change, one composition";
  EXPECT_EQ(terrain->GetShaderName(), "MSTerrianGs");
  NiMaterial* before = terrain->GetMesh()->GetActiveMaterial();
  GetDisplaySettings().scene.shadowLevel = 2;  // "MSTerrianGsSm" is not known
  terrain->Render();
  // The attempt counts as a composition even though its shader is not found, while the name and
  // the material pointer stay as they were.
  EXPECT_EQ(terrain->GetCompositions(), atLoad + 3);
  EXPECT_EQ(terrain->GetShaderName(), "MSTerrianGs");
  EXPECT_EQ(terrain->GetMesh()->GetActiveMaterial(), before);
}

// A pair whose second layer the chunk lacks loads, and draws with the layers it has.
TEST_F(ChunkTerrainTest, APairNamingAMissingLayerDrawsWithTheLayersPresent) {
  PutLayer("data\\t\\l0.dds");
  PutLayer("data\\t\\l1.dds");
  // Pair k needs layers k and k + 1. With two layers, pair 1 has its first layer but lacks layer
  // 2, and pair 3 lacks both, so slot 0 falls back to the last layer there is, l1.
  const struct {
    const char* why;
    std::vector<std::string> layers;
    uint8_t flags;
    const char* slot0;  // in the lowest configuration
  } cases[] = {
      {"one layer, pair 0", {"data\\t\\l0.dds"}, 0x00, "data\\t\\l0.dds"},
      {"two layers, pair 1", {"data\\t\\l0.dds", "data\\t\\l1.dds"}, 0x40, "data\\t\\l1.dds"},
      {"two layers, pair 3", {"data\\t\\l0.dds", "data\\t\\l1.dds"}, 0xC0, "data\\t\\l1.dds"},
      {"no layer", {}, 0x00, ""},
  };
  for (const auto& c : cases) {
    for (const bool low : {false, true}) {
      SCOPED_TRACE(std::string(c.why) + (low ? ", low detail" : ""));
      SetTerrainLowDetail(low);
      Trr trr;
      trr.layers = c.layers;
      trr.flags = c.flags;
      auto terrain = Load(trr);
      ASSERT_TRUE(terrain);
      terrain->Render();
      EXPECT_EQ(terrain->GetShaderName(), low ? "MSTerrianLod1" : "MSTerrian");
      // The pair matters only in low detail. In full detail slot 0 holds layer 0 whatever the
      // flags say, or nothing when the chunk has no layers.
      const std::string slot0 = low ? c.slot0 : c.layers.empty() ? "" : "data\\t\\l0.dds";
      EXPECT_EQ(NameOf(SlotOf(terrain->GetMesh(), 0)), slot0);
      EXPECT_EQ(terrain->GetLowestConfigMesh(), nullptr) << "no second pass without layer k + 1";
    }
  }
  SetTerrainLowDetail(false);
}

// ---- mesh

TEST_F(ChunkTerrainTest, MeshHolesWeightsAndConstants) {
  Trr plain;
  plain.column = 7;
  plain.row = 9;
  plain.third = 11;
  auto terrain = Load(plain);
  ASSERT_TRUE(terrain);
  NiTriShape* mesh = terrain->GetMesh();
  auto* data = NiDynamicCast<NiTriShapeData>(mesh->GetModelData());
  ASSERT_TRUE(data);
  // 17 x 17 vertices make 16 x 16 cells. Each cell has two triangles, so the list below holds 256
  // x 6 = 1536 indices.
  EXPECT_EQ(data->GetVertexCount(), 289);
  EXPECT_EQ(data->GetTriListLength(), 1536u);
  EXPECT_EQ(data->GetTextureSets(), 2);
  // Row 2, column 5 is vertex 17 * 2 + 5 = 39. Its x is the column, its y the row, and the height
  // stored there equals the index, so swapped axes or a wrong row length would show.
  EXPECT_EQ(data->GetVertices()[17 * 2 + 5], (GePoint3{5, 2, 39}));
  const uint16_t* list = data->GetTriList();
  // Cell 0 joins vertices 0 and 1 with 17 and 18 of the next row, and both triangles share the
  // diagonal from 0 to 18.
  EXPECT_EQ(std::vector<uint16_t>(list, list + 6), (std::vector<uint16_t>{0, 18, 17, 0, 1, 18}));
  EXPECT_EQ(FloatsOf(mesh, "g_fOffset"), (std::vector<float>{7, 9, 11}));
  // Bound from the chunk box: radius sqrt(2) x the largest half-extent.
  EXPECT_EQ(data->GetBound().GetCenter(), (GePoint3{100, 200, 0}));
  EXPECT_FLOAT_EQ(data->GetBound().GetRadius(), std::sqrt(2.0f) * 70.0f);
  // The culling box of chunk (7, 9), its depth negative.
  GePoint3 centre, extents;
  terrain->GetCullingBox(centre, extents);
  // The side of a chunk, about 3333.33. Column 7 spans 7 to 8 sides in x, which puts the centre at
  // 7.5 sides, or 25000; row 9 does the same in y.
  const float s = 10000.0f / 3.0f;
  EXPECT_EQ(centre, (GePoint3{7.5f * s, 9.5f * s, 0.0f}));
  EXPECT_EQ(extents, (GePoint3{s / 2, s / 2, -10000.0f}));
  EXPECT_TRUE(terrain->IsFrustumTested());
  // Weights: two type-28 streams over blocks 0 and 1.
  NiAdditionalGeometryData* weights = data->GetAdditionalGeometryData();
  ASSERT_TRUE(weights);
  for (uint32_t s2 = 0; s2 < 2; ++s2) {
    unsigned char* bytes = nullptr;
    uint32_t type = 0, total = 0, unit = 0, stride = 0;
    uint16_t count = 0;
    ASSERT_TRUE(weights->GetDataStream(s2, bytes, type, count, total, unit, stride));
    EXPECT_EQ(type, 28u);
    EXPECT_EQ(count, 289);
    EXPECT_EQ(unit, 4u);
    EXPECT_EQ(stride, 4u);
    EXPECT_EQ(weights->GetDataStreamRecord(s2).m_uiBlockIndex, s2);
    // Byte 5 is 5 in the first stream and 21 in the second. Two streams reading the same block
    // would give equal bytes and fail here.
    EXPECT_EQ(bytes[5], uint8_t(5 + 16 * s2));
  }

  Trr holed;
  holed.holeMarker = 0;
  // Cells 0 and 255 are the first and last of the 256, so both ends of the index list are tested.
  holed.holes = {0, 255};
  auto withHoles = Load(holed);
  ASSERT_TRUE(withHoles);
  const uint16_t* h = NiDynamicCast<NiTriShapeData>(withHoles->GetMesh()->GetModelData())->GetTriList();
  // A hole keeps its six places in the list but points them all at the cell's first vertex, so its
  // triangles have no area and the list keeps its length. Cell 1, right after the hole, must be
  // unchanged.
  EXPECT_EQ(std::vector<uint16_t>(h, h + 12), (std::vector<uint16_t>{0, 0, 0, 0, 0, 0, 1, 19, 18, 1, 2, 19}));
  // Cell 255 starts at index 255 * 6 = 1530. It is row 15, column 15, and its first vertex is 15 *
  // 17 + 15 = 270.
  EXPECT_EQ(std::vector<uint16_t>(h + 1530, h + 1536), std::vector<uint16_t>(6, 270));
  // The shared list is untouched by a chunk's holes.
  EXPECT_EQ(std::vector<uint16_t>(list, list + 6), (std::vector<uint16_t>{0, 18, 17, 0, 1, 18}));
}

// ---- textures

TEST_F(ChunkTerrainTest, LayerTexturesDefaultsMissingFilesAndSlots) {
  NiTexture* present = PutLayer("data\\t\\grass.dds");
  Trr trr;
  // Covers the default name in two spellings of case, a layer that is present but written in mixed
  // case, and one that exists nowhere.
  trr.layers = {"DEFALUT.DDS", "Data\\T\\Grass.DDS", "data\\t\\late.dds", "Defalut.dds"};
  trr.blendWidth = 3;
  trr.blendHeight = 2;
  trr.tileWidth = 8;
  trr.tileHeight = 4;
  auto terrain = Load(trr);
  ASSERT_TRUE(terrain);
  const auto& layers = terrain->GetLayerTextures();
  ASSERT_EQ(layers.size(), 4u);
  EXPECT_EQ(NameOf(layers[0]), "Empty_Terrain_Layer_Map");
  EXPECT_EQ(layers[3], layers[0]) << "a later default layer is layer 0's texture";
  EXPECT_EQ(layers[1].Get(), present) << "names are lower-cased";
  EXPECT_EQ(layers[2], nullptr) << "no low-resolution copy in the cache either";
  // The fallback path has "mipmap" inserted after the data folder. It is tried once, and its
  // failure leaves the layer null without failing the load.
  EXPECT_EQ(textures.Count("file data\\mipmap\\t\\late.dds"), 1u);
  // Keyed by layer index, which is also the key `ReloadTextures` takes below.
  EXPECT_EQ(terrain->GetMissingLayers(), (std::map<int32_t, std::string>{{2, "data\\t\\late.dds"}}));
  EXPECT_FALSE(terrain->AllTexturesPresent());
  // The specular name is derived from the layer's own path, with "_s.tga" in place of ".dds".
  EXPECT_EQ(terrain->GetSpecularNames().at(1), "data\\t\\grass_s.tga");
  // Empty maps: 4 × 4, 4-bit block-compressed, zeros and 0xFF.
  EXPECT_EQ(textures.Count("named Empty_Terrain_Layer_Map 1 4x4"), 1u);
  NiTexture* specular = SlotOf(terrain->GetMesh(), GeChunkTerrain::kSpecularSlot);
  EXPECT_EQ(NameOf(specular), "Empty_Specular_Map") << "flags 0";
  // 4 x 4 texels at 4 bits each are 8 bytes, a single block.
  EXPECT_EQ(textures.bytes[specular], std::vector<uint8_t>(8, 0xFF));
  EXPECT_EQ(textures.bytes[layers[0]], std::vector<uint8_t>(8, 0));
  // Blend map (32 bits) in slot 5, two-tile map (4 bits) in slot 6, their bytes as read.
  NiTexture* blend = SlotOf(terrain->GetMesh(), GeChunkTerrain::kBlendSlot);
  ASSERT_TRUE(blend);
  EXPECT_EQ(textures.Count("raw 0 3x2"), 1u);
  EXPECT_EQ(textures.bytes[blend][0], 0x10);
  EXPECT_EQ(SlotOf(terrain->GetMesh(), GeChunkTerrain::kTwoTileSlot), terrain->GetTwoTileMap());
  EXPECT_EQ(textures.Count("raw 1 8x4"), 1u);
  EXPECT_EQ(textures.bytes[terrain->GetTwoTileMap()][0], 0x80);
  // Slots 0-3 hold the layers (a null layer leaves its slot empty).
  EXPECT_EQ(SlotOf(terrain->GetMesh(), 1), present);
  EXPECT_EQ(SlotOf(terrain->GetMesh(), 2), nullptr);

  // The upgrade is asked once.
  terrain->Update(0.1f, false);
  EXPECT_FALSE(terrain->AllTexturesPresent());
  terrain->Update(0.1f, true);
  // This turns true once the upgrade has been requested, while layer 2 still has no texture. It
  // therefore tells whether a request is still to be made; the texture arrives only with
  // `ReloadTextures`.
  EXPECT_TRUE(terrain->AllTexturesPresent());
  // The reload takes the replacement.
  NiPointer<NiTexture> late = RecordingTextureFactory::MakeFileTexture("late");
  // The reload has to update three things together: the layer list, the slot of the mesh and the
  // list of missing layers.
  terrain->ReloadTextures({{2, late}}, nullptr);
  EXPECT_EQ(terrain->GetLayerTextures()[2], late);
  EXPECT_EQ(SlotOf(terrain->GetMesh(), 2), late.Get());
  EXPECT_TRUE(terrain->GetMissingLayers().empty());
}

// One name climbs out through parent folders and the other starts at a drive. Both are dropped
// layer by layer: the record itself still loads.
TEST_F(ChunkTerrainTest, NamesThatLeaveTheDataFoldersAreNeverOpened) {
  Trr trr;
  trr.layers = {"..\\..\\etc\\passwd", "c:\\x.dds"};
  auto terrain = Load(trr);
  ASSERT_TRUE(terrain);
  EXPECT_EQ(textures.Count("file"), 0u);
  EXPECT_TRUE(terrain->GetMissingLayers().empty()) << "nothing is asked for download either";
}

TEST_F(ChunkTerrainTest, ComposeInfoFromTheTwoTileSize) {
  Trr trr;
  trr.tileWidth = 66;
  trr.tileHeight = 32;
  auto terrain = Load(trr);
  ASSERT_TRUE(terrain);
  NiTriShape* mesh = terrain->GetMesh();
  // One texel in from each edge, then 30 texels, as fractions of 66 and 32. The second vector
  // differs only in its first value, which lies half the width further on: 33/66 + 1/66 = 34/66.
  EXPECT_EQ(FloatsOf(mesh, "_f4SMComposeInfo"), (std::vector<float>{1.0f / 66, 1.0f / 32, 30.0f / 66, 30.0f / 32}));
  EXPECT_EQ(FloatsOf(mesh, "_f4PMComposeInfo"),
            (std::vector<float>{0.5f + 1.0f / 66, 1.0f / 32, 30.0f / 66, 30.0f / 32}));
  EXPECT_TRUE(FloatsOf(mesh, "_f4BMComposeInfo").empty()) << "no base-map table";
  // 66 wide is not whole blocks: the texture gets the bytes read and zeros after them.
  EXPECT_EQ(textures.Count("raw 1 66x32"), 1u);
}

TEST_F(ChunkTerrainTest, SpecularCompositeTakesTheFlaggedLayers) {
  // Bytes 0 and 2 of each texel come from layers 0 and 2.
  std::map<int32_t, NiPointer<NiPixelData>> images;
  images[0] = RecordingTextureFactory::MakeRgb(256, 256, [](uint32_t r, uint32_t c) { return (r + c) & 0xFF; });
  // The values depend on the row alone, so a wrong stride shows up. Stepping by 256 * 3 = 768
  // bytes through rows of 900, row 3 would start at byte 2304, which is inside row 2, and give 202
  // where 203 is expected.
  images[2] = RecordingTextureFactory::MakeRgb(300, 260, [](uint32_t r, uint32_t) { return 200 + (r & 7); });
  const std::vector<uint8_t> pixels = GeChunkTerrain::ComposeSpecularPixels(images);
  ASSERT_EQ(pixels.size(), 256u * 256u * 4u);
  for (uint32_t r : {0u, 3u, 255u}) {
    for (uint32_t c : {0u, 17u, 255u}) {
      const uint8_t* t = &pixels[(size_t(r) * 256 + c) * 4];
      // The sum wraps at a byte: row 255, column 255 gives 510 & 0xFF = 254.
      EXPECT_EQ(t[0], uint8_t((r + c) & 0xFF));
      EXPECT_EQ(t[1], 0);
      EXPECT_EQ(t[2], uint8_t(200 + (r & 7))) << "rows of a wider image are read at its own stride";
      EXPECT_EQ(t[3], 0);
    }
  }
  // Sources that are too small or not 24 bits are skipped.
  std::map<int32_t, NiPointer<NiPixelData>> bad;
  bad[1] = RecordingTextureFactory::MakeRgb(128, 256, [](uint32_t, uint32_t) { return 1; });
  bad[3] = new NiPixelData(256, 256, NiPixelFormatDesc::RGBA32, 1, 1);
  // With no usable source the result is empty, not a block of zeros, so a caller can tell that
  // there is nothing to make a texture from.
  EXPECT_TRUE(GeChunkTerrain::ComposeSpecularPixels(bad).empty());
  EXPECT_EQ(GeChunkTerrain::SpecularKey("", "Data\\Scene\\"), "");
  // The two adjacent literals join into one string. The scene folder is removed at both places in
  // it, despite the different case, the forward slashes and the doubled slash.
  EXPECT_EQ(GeChunkTerrain::SpecularKey("Data\\Scene\\A_s.tga" "data/scene//b_s.tga", "Data\\Scene\\"),
            "a_s.tgab_s.tga");

  // Through a chunk: flags 0x05 (bit 1 present but unflagged).
  for (const char* name : {"data\\t\\a_s.tga", "data\\t\\c_s.tga"})
    MemoryFileSource::Mounted()->Put(name, std::vector<uint8_t>(4, 0));
  textures.pixels["data\\t\\a_s.tga"] = images[0];
  textures.pixels["data\\t\\c_s.tga"] = images[2];
  Trr trr;
  trr.layers = {"data\\t\\a.dds", "data\\t\\b.dds", "data\\t\\c.dds"};
  // Bits 0 and 2 choose layers a and c. Their specular files are the two "pixels" requests counted
  // after the load.
  trr.flags = 0x05;
  for (const std::string& l : trr.layers) PutLayer(l);
  auto terrain = Load(trr);
  ASSERT_TRUE(terrain);
  EXPECT_EQ(textures.Count("pixels"), 2u);
  EXPECT_EQ(NameOf(SlotOf(terrain->GetMesh(), 8)), "Empty_Specular_Map") << "made on the main thread at the draw";
  terrain->Render();
  EXPECT_EQ(textures.Count("named data/t/a_s.tgadata/t/c_s.tga 2 256x256"), 1u) << "the normalised name is the key";
  // The key is the two specular paths joined, lower-case and with forward slashes. They stay whole
  // because neither lies in the scene folder.
  EXPECT_EQ(SlotOf(terrain->GetMesh(), 8), textures.named["data/t/a_s.tgadata/t/c_s.tga"].Get());
  EXPECT_TRUE(terrain->AllTexturesPresent());

  // A flagged specular file that is missing: the empty map, and an upgrade to ask for.
  Trr missing = trr;
  // Bit 1 selects layer b, whose "b_s.tga" was not put anywhere. All three layer files are
  // present, so the specular file alone keeps `AllTexturesPresent` false.
  missing.flags = 0x02;
  auto other = Load(missing);
  ASSERT_TRUE(other);
  other->Render();
  EXPECT_EQ(NameOf(SlotOf(other->GetMesh(), 8)), "Empty_Specular_Map");
  EXPECT_FALSE(other->AllTexturesPresent());
}

// ---- the composed ground

std::string ActiveMaterialName(NiGeometry* geometry) {
  NiMaterial* material = geometry->GetActiveMaterial();
  // No material and an unnamed material both give "", in which no search for a shader name
  // succeeds.
  return material && material->GetName().c_str() ? material->GetName().c_str() : "";
}

// The targets of the device's draws since the count was `from`.
std::vector<uint32_t> DrawTargetsSince(IDirect3DDevice9* device, uint64_t from) {
  std::vector<uint32_t> targets;
  const std::vector<pt::D3D9DrawRecord> draws = pt::D3D9Draws(device);
  const uint64_t count = pt::D3D9DrawCount(device);
  // The list may hold only the latest draws, so each record's number is counted back from the
  // total. With a total of 10 and 4 records, record 0 is draw 6; a `from` of 8 keeps records 2 and
  // 3. Draws that have already dropped out of the list are not reported.
  for (size_t i = 0; i < draws.size(); ++i)
    if (count - (draws.size() - i) >= from) targets.push_back(draws[i].renderTargets[0]);
  return targets;
}

// Follows one chunk through both steps: `ComposeGround` draws the layers into the chunk's texture,
// and `ComposeMaterial` then switches the mesh to that texture. Far view, changed layers and a
// shader name without the composing pair each take the mesh back to drawing directly.
TEST_F(ChunkTerrainTest, TheGroundIsComposedIntoItsOwnTextureUntilItsLayersChange) {
  ASSERT_TRUE(Init());
  m_shaders->Add("MSTerrianCompose");
  m_shaders->Add("MSTerrianComposed");
  Trr trr;
  trr.layers = {"data\\t\\a.dds", "data\\t\\b.dds"};
  for (const std::string& l : trr.layers) PutLayer(l);
  auto terrain = Load(trr);
  ASSERT_TRUE(terrain);
  NiTriShape* mesh = terrain->GetMesh();
  EXPECT_FALSE(terrain->IsGroundComposed()) << "the layers draw until the texture is made";
  EXPECT_FALSE(terrain->ComposeGround()) << "outside a frame nothing can be bound";

  ASSERT_TRUE(Module()->BeginMainFrame(true));
  NiRenderer* renderer = NiRenderer::GetCurrent();
  IDirect3DDevice9* device = Renderer()->GetD3DDevice();
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  // Only the surface's id is needed for the comparisons. `GetBackBuffer` adds a reference, so the
  // surface is released right away.
  const uint32_t screenTarget = pt::D3D9ObjectId(back);
  back->Release();
  const NiRenderTargetGroup* screen = renderer->GetCurrentRenderTargetGroup();
  ASSERT_TRUE(renderer->IsRenderTargetGroupActive());
  uint64_t drawsBefore = pt::D3D9DrawCount(device);
  ASSERT_TRUE(terrain->ComposeGround());
  std::vector<uint32_t> targets = DrawTargetsSince(device, drawsBefore);
  ASSERT_EQ(targets.size(), 1u) << "one draw of the chunk";
  EXPECT_NE(targets[0], screenTarget) << "into the chunk's own target";
  EXPECT_NE(targets[0], 0u);
  EXPECT_EQ(renderer->GetCurrentRenderTargetGroup(), screen) << "the screen's target bound again";
  EXPECT_TRUE(renderer->IsRenderTargetGroupActive());
  // Asks the device itself, since the renderer could report the screen's group while another
  // target was still bound.
  EXPECT_EQ(pt::D3D9State(device).renderTargets[0], screenTarget);
  NiTexture* texture = terrain->GetComposedTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetWidth(), GeChunkTerrain::kComposedSide);
  EXPECT_EQ(texture->GetHeight(), GeChunkTerrain::kComposedSide);
  EXPECT_EQ(ActiveMaterialName(mesh).find("Composed"), std::string::npos) << "the chunk's own mesh is not drawn there";

  terrain->ComposeMaterial();
  EXPECT_TRUE(terrain->IsGroundComposed());
  EXPECT_EQ(SlotOf(mesh, GeChunkTerrain::kComposedSlot), texture);
  EXPECT_NE(ActiveMaterialName(mesh).find("MSTerrianComposed"), std::string::npos) << ActiveMaterialName(mesh);
  EXPECT_EQ(terrain->GetShaderName(), "MSTerrian") << "the composed name stays the chunk's";
  EXPECT_EQ(NameOf(SlotOf(mesh, 1)), "data\\t\\b.dds") << "the layers stay bound for the next composition";

  // Far away the chunk's own far shader draws; near again, the composed texture.
  terrain->SetFar(true);
  terrain->ComposeMaterial();
  EXPECT_FALSE(terrain->IsGroundComposed());
  EXPECT_EQ(terrain->GetShaderName(), "MSTerrianLod1");
  // No new `ComposeGround` is needed on coming near again: the texture made earlier outlived the
  // far view.
  terrain->SetFar(false);
  terrain->ComposeMaterial();
  EXPECT_TRUE(terrain->IsGroundComposed());

  // New layers: the layered ground until it is composed again, into the same texture.
  terrain->ReloadTextures({}, nullptr);
  EXPECT_FALSE(terrain->IsGroundComposed());
  EXPECT_EQ(ActiveMaterialName(mesh).find("Composed"), std::string::npos) << ActiveMaterialName(mesh);
  drawsBefore = pt::D3D9DrawCount(device);
  ASSERT_TRUE(terrain->ComposeGround());
  EXPECT_EQ(DrawTargetsSince(device, drawsBefore), targets) << "the same target";
  EXPECT_EQ(terrain->GetComposedTexture(), texture);
  terrain->ComposeMaterial();
  EXPECT_TRUE(terrain->IsGroundComposed());

  // A name without the composing pair ("MSTerrianGs") draws its layers.
  GetDisplaySettings().scene.terrainSpecular = true;
  terrain->Render();
  EXPECT_EQ(terrain->GetShaderName(), "MSTerrianGs");
  EXPECT_FALSE(terrain->IsGroundComposed());
  drawsBefore = pt::D3D9DrawCount(device);
  EXPECT_FALSE(terrain->ComposeGround());
  // The refusal comes before any drawing, so the device's count must not move.
  EXPECT_EQ(pt::D3D9DrawCount(device), drawsBefore);
  Module()->PresentFrame();
}

TEST_F(ChunkTerrainTest, WithoutTheComposingEffectsTheLayersDraw) {
  ASSERT_TRUE(Init());
  // Both halves are needed. With only this one, a texture could be made but not drawn, so nothing
  // may be allocated for it.
  m_shaders->Add("MSTerrianCompose");  // its drawing half is missing
  auto terrain = Load(Trr());
  ASSERT_TRUE(terrain);
  ASSERT_TRUE(Module()->BeginMainFrame(true));
  EXPECT_FALSE(terrain->ComposeGround());
  EXPECT_EQ(terrain->GetComposedTexture(), nullptr) << "no target made";
  terrain->ComposeMaterial();
  EXPECT_FALSE(terrain->IsGroundComposed());
  // "MSTerrian" is also part of the composed names; the `IsGroundComposed` check above is what
  // rules those out.
  EXPECT_NE(ActiveMaterialName(terrain->GetMesh()).find("MSTerrian"), std::string::npos);
  Module()->PresentFrame();
}

// ---- bad records

TEST_F(ChunkTerrainTest, MalformedRecordsFail) {
  struct Case {
    const char* why;
    Trr trr;
  };
  std::vector<Case> cases;
  // Each case changes a default record, which loads on its own in other tests, so a failure can be
  // traced to the edit.
  auto add = [&](const char* why, auto edit) {
    Trr t;
    edit(t);
    cases.push_back({why, t});
  };
  add("no vertices", [](Trr& t) { t.vertices = 0; });
  add("288 vertices", [](Trr& t) { t.vertices = 288; });
  // Five layers load in the shader-name test, so six is the first count past the limit.
  add("six layers", [](Trr& t) { t.layers.assign(6, "defalut.dds"); });
  add("layer count past the record", [](Trr& t) { t.layerCount = 0x01000000; });
  add("blend width 0", [](Trr& t) { t.blendWidth = 0; });
  add("blend height 0", [](Trr& t) { t.blendHeight = 0; });
  add("two-tile height 0", [](Trr& t) { t.tileHeight = 0; });
  add("blend map past the record", [](Trr& t) {
    // 0x10000 x 0x10000 is 2^32, which becomes 0 in 32 bits. The size has to be worked out in a
    // wider type, or the 64 bytes supplied would look like enough.
    t.blendWidth = t.blendHeight = 0x10000;
    t.blendBytes = 64;
  });
  add("hole count past the record", [](Trr& t) {
    t.holeMarker = 2;
    t.holeCount = 0x7FFFFFFF;
  });
  for (const Case& c : cases) {
    // Starts as true so that the loop passes only if the load really reports failure.
    bool ok = true;
    Load(c.trr.Payload().data, ok);
    EXPECT_FALSE(ok) << c.why;
  }
  bool ok = true;
  // From here on the record is valid and its surroundings fail: first the texture factory refuses
  // raw textures, then there is no context at all.
  textures.refuseRaw = true;
  Load(Trr().Payload().data, ok);
  EXPECT_FALSE(ok) << "the blend map is not made";
  textures.refuseRaw = false;
  context = nullptr;
  Load(Trr().Payload().data, ok);
  EXPECT_FALSE(ok) << "no scene map";
}

TEST_F(ChunkTerrainTest, EveryTruncationFails) {
  Trr trr;
  trr.holeMarker = 0;
  trr.holes = {1, 2};
  trr.layers = {"defalut.dds", "data\\t\\x.dds", "defalut.dds"};
  const std::vector<uint8_t> whole = trr.Payload().data;
  bool ok = false;
  // The full record must load first, or the failures below would prove nothing about the cuts. The
  // missing "x.dds" does not count as a failure.
  Load(whole, ok);
  ASSERT_TRUE(ok);
  // Cuts at every byte near the start and the end, and at every 97th in between to save time. For
  // a record under 600 bytes the subtraction wraps to a huge value, but `n < 1300` then already
  // covers every cut.
  for (size_t n = 0; n < whole.size(); n += (n < 1300 || n > whole.size() - 600) ? 1 : 97) {
    Load(whole, ok, n);
    EXPECT_FALSE(ok) << n;
  }
}

// ---- light maps and the texture operations

TEST_F(ChunkTerrainTest, LightMapsGoToTwoUvGeometryOutsideEffectNodes) {
  auto shape = [](uint16_t sets) {
    // The geometry takes ownership of both arrays and frees them with the engine's allocator, so
    // they come from `NiAlloc` and not from `new`.
    GePoint3* v = NiAlloc<GePoint3>(3);
    v[0] = {0, 0, 0};
    v[1] = {1, 0, 0};
    v[2] = {0, 1, 0};
    uint16_t* list = NiAlloc<uint16_t>(3);
    list[0] = 0, list[1] = 1, list[2] = 2;
    return NiPointer<NiTriShape>(new NiTriShape(3, v, nullptr, nullptr, nullptr, sets, 0, 1, list));
  };
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiTriShape> two = shape(2), one = shape(1), hidden = shape(2);
  root->AttachChild(two);
  root->AttachChild(one);
  NiPointer<NiNode> effect = new NiNode;
  // The marker sits in the middle of the name, so a node is skipped for containing "effect_", not
  // only for starting with it.
  effect->SetName(NiInternedString("fire_effect_01"));
  effect->AttachChild(hidden);
  root->AttachChild(effect);
  NiPointer<NiTexture> light = RecordingTextureFactory::MakeFileTexture("light");
  const float compose[4] = {1, 2, 3, 4}, atlas[4] = {5, 6, 7, 8};
  ApplyModelLightMap(root, light, compose, atlas);
  EXPECT_EQ(SlotOf(two, 8), light.Get());
  // The first array goes to the "PM" values and the second to the "SM" values. Each keeps four
  // floats, although the names say f3.
  EXPECT_EQ(FloatsOf(two, "_f3PMComposeInfo"), (std::vector<float>{1, 2, 3, 4}));
  EXPECT_EQ(FloatsOf(two, "_f3SMComposeInfo"), (std::vector<float>{5, 6, 7, 8}));
  EXPECT_EQ(SlotOf(one, 8), nullptr) << "one texture set";
  EXPECT_EQ(SlotOf(hidden, 8), nullptr) << "under an \"effect_\" node";
  // Values are overwritten in place.
  const float again[4] = {9, 9, 9, 9};
  ApplyModelLightMap(root, light, again, atlas);
  EXPECT_EQ(FloatsOf(two, "_f3PMComposeInfo"), (std::vector<float>{9, 9, 9, 9}));

  // Shader maps: coordinate set = slot, wrap, bilinear, id 0; the recursive form skips "effect_".
  SetShaderMapTextureRecursive(root, 3, light);
  // This shape was passed over for the light map because it has one texture set. The plain slot
  // function has no such condition and gives it a shader map.
  auto* texturing = NiDynamicCast<NiTexturingProperty>(one->GetProperty(NiProperty::TEXTURING));
  ASSERT_TRUE(texturing && texturing->GetShaderMap(3));
  EXPECT_EQ(texturing->GetShaderMap(3)->GetTextureIndex(), 3u);
  EXPECT_EQ(texturing->GetShaderMap(3)->GetClampMode(), uint32_t(NiTexturingProperty::WRAP_S_WRAP_T));
  EXPECT_EQ(texturing->GetShaderMap(3)->GetFilterMode(), uint32_t(NiTexturingProperty::FILTER_BILERP));
  EXPECT_EQ(texturing->GetShaderMap(3)->m_uiID, 0u);
  EXPECT_EQ(SlotOf(hidden, 3), nullptr);
  // Glow: standard map 4, the multi-texture flag on.
  SetGlowTexture(one, light);
  EXPECT_EQ(texturing->GetMap(NiTexturingProperty::GLOW_INDEX)->GetTexture(), light.Get());
  EXPECT_TRUE(texturing->GetMultiTexture());
  // A null map clears the glow entry and turns the multi-texture flag off again, so map and flag
  // change together.
  SetGlowMap(nullptr, texturing);
  EXPECT_EQ(texturing->GetMap(NiTexturingProperty::GLOW_INDEX), nullptr);
  EXPECT_FALSE(texturing->GetMultiTexture());
  SetBaseTexture(one, light);
  EXPECT_EQ(texturing->GetBaseMap()->GetTexture(), light.Get());
  // A null geometry has to be accepted; returning from the call is the whole test.
  SetBaseTexture(nullptr, light);
  // A null texture for a slot without a map must not create an empty map there.
  SetShaderMapTexture(one, 9, nullptr);
  EXPECT_EQ(texturing->GetShaderMap(9), nullptr);
}

}  // namespace
