/*
 * Checks how water, grass and footprints are built from map records and requests, then updated and
 * prepared for drawing. The water and grass cases mostly write a binary payload, read it back
 * through an in-memory file and inspect the resulting scene nodes: geometry, extra data, texture
 * slots and shader names. A shared fixture swaps in a shader factory and a texture factory the
 * cases can control, and puts the global state back afterwards. In the shader cases the order
 * matters: settings and far state are changed first, Render then picks the shader, and Update
 * moves the time. The footprint cases skip the records and drive a singleton ring of quads
 * directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/GeFileSystem.h"
#include "engine/util/GeLog.h"
#include "engine/graphics/GeDisplaySettings.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/scene/GeChunkContent.h"
#include "engine/scene/GeFootprintManager.h"
#include "engine/scene/GeMapChunk.h"
#include "engine/scene/GeMapRecordReader.h"
#include "scenegraph/animation/NiAnimationData.h"
#include "scenegraph/animation/NiKeyBasedInterpolators.h"
#include "scenegraph/animation/NiPropertyControllers.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/geometry/NiTriShapeData.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/material/NiSingleShaderMaterial.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/RecordingTextureFactory.h"
#include "tests/support/TestMaterial.h"
#include "tools/map/ChunkWriter.h"

namespace watergrasstest {

using chunkwrite::GrassBatch;
using chunkwrite::GrassBlade;
using chunkwrite::WaterPatch;
using gmcfwrite::Bytes;

// A shader library held in a map, so a case can take a shader away with erase and bring it back
// with Add while water is already using the factory. The map holds references; a shader erased
// here lives on as long as a material still points to it.
class WaterGrassShaders : public NiShaderFactory {
public:
  // The lookup goes by name alone; the other two arguments are ignored. A null name is looked up
  // as the empty string, because building a std::string from null is undefined, and an unknown
  // name gives null, which is how the cases simulate a missing shader.
  NiShader* RetrieveShader(const char* name, uint32_t, bool) override {
    auto it = shaders.find(name ? name : "");
    return it == shaders.end() ? nullptr : it->second.Get();
  }
  void Add(const std::string& name) { shaders[name] = new niftest::TestShader(name.c_str()); }
  static void Install(NiShaderFactory* factory) { SetInstance(factory); }
  std::map<std::string, NiPointer<NiShader>> shaders;
};

// The names SetUp loads. A shader name expected further down must be listed here, or the factory
// answers null and the mesh keeps the shader it had before.
const char* const kShaders[] = {"BumpWater",        "LowestBumpWater",  "LowestWater", "NormalEnviWater0",
                                "NormalEnviWater1", "NormalEnviWater2", "Grass",       "GrassPs"};

// Gives an empty string when the object is no geometry, has no single-shader material or its
// shader has no name, so comparing with "" asserts that no shader has been applied.
std::string ShaderOf(NiAVObject* object) {
  auto* geometry = NiDynamicCast<NiGeometry>(object);
  auto* material = geometry ? NiDynamicCast<NiSingleShaderMaterial>(geometry->GetActiveMaterial()) : nullptr;
  return material && material->GetShaderName().c_str() ? material->GetShaderName().c_str() : "";
}

// A missing value comes back as NAN, which equals nothing and is near nothing, so a comparison
// fails instead of mistaking an absent constant for zero.
float FloatOf(NiObjectNET* object, const char* name) {
  auto* value = NiDynamicCast<NiFloatExtraData>(object->GetExtraData(NiInternedString(name)));
  return value ? value->GetValue() : NAN;
}

// Walks the whole list rather than asking by name, since a lookup by name returns one entry and
// would hide a duplicate.
int CountNamed(NiObjectNET* object, const char* name) {
  int n = 0;
  for (uint32_t i = 0; i < object->GetExtraDataSize(); ++i) {
    NiExtraData* extra = object->GetExtraDataAt(i);
    if (extra && extra->GetName().c_str() && std::string(extra->GetName().c_str()) == name) ++n;
  }
  return n;
}

// A texture that did not come from a named file gives an empty string, so "" can mean either no
// file name or a texture of another kind.
std::string TextureName(NiTexture* texture) {
  auto* source = NiDynamicCast<NiSourceTexture>(texture);
  return source && source->GetFilename().c_str() ? source->GetFilename().c_str() : "";
}

NiTexturingProperty* TexturingOf(NiAVObject* object) {
  return NiDynamicCast<NiTexturingProperty>(object->GetProperty(NiProperty::TEXTURING));
}

// An object without texturing, a slot without a map and a map whose texture has no file name all
// read as "", so an expected file name proves the whole chain is there.
std::string ShaderMapName(NiAVObject* object, uint32_t slot) {
  NiTexturingProperty* texturing = TexturingOf(object);
  NiTexturingProperty::ShaderMap* map = texturing ? texturing->GetShaderMap(slot) : nullptr;
  return map ? TextureName(map->GetTexture()) : "";
}

// The factory reports the size in bytes, hence the division by 4: 12 bytes give three floats. An
// unregistered constant gives an empty vector, so check the size before indexing.
std::vector<float> GlobalFloats(const char* name) {
  uint32_t size = 0;
  const void* data = nullptr;
  if (!NiShaderFactory::GetGlobalConstant(NiInternedString(name), size, data) || !data) return {};
  const float* f = static_cast<const float*>(data);
  return std::vector<float>(f, f + size / 4);
}

// Holds what the cases share: the controllable shaders and textures, the water types, and a copy
// of the scene settings. The helpers hand the address of the texture factory to each water or
// grass object they build, so those objects must not outlive the fixture.
class ChunkWaterGrassTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    // The current factory has to be remembered before Install replaces it, otherwise TearDown
    // would have nothing to put back.
    m_previous = NiShaderFactory::GetInstance();
    m_shaders = new WaterGrassShaders;
    // The shaders go in before the factory is installed and before the graphics module is created,
    // so whatever asks for one from then on finds it.
    for (const char* name : kShaders) m_shaders->Add(name);
    WaterGrassShaders::Install(m_shaders);
    GeGraphicsModuleImpl::Instance();
    const float zero[3] = {0, 0, 0};
    // The last number is a size in bytes: 4 for the single time value and 12 for a point of three
    // floats. Both start at zero, so a case that expects another value knows it was written during
    // the case.
    NiShaderFactory::RegisterGlobalConstant(NiInternedString("SCWaterTime"), 0, 4, zero);
    NiShaderFactory::RegisterGlobalConstant(NiInternedString("interactivePoint"), 0, 12, zero);
    // The scene settings are global. This is a copy, so the cases may change water quality, lowest
    // mode and grass interaction freely and TearDown restores them all at once.
    m_settings = GetDisplaySettings().scene;
    for (const char* name : {"w0.dds", "w1.dds", "w2.dds", "n0.dds", "blade.dds", "grass.dds", "terrain.dds"})
      textures.files[name] = RecordingTextureFactory::MakeFileTexture(name);
    param = new WaterParam;
  }
  // Undoes SetUp: the registered constants are released under the same names, and the base fixture
  // is torn down last because the steps before it still work with graphics objects.
  void TearDown() override {
    GetDisplaySettings().scene = m_settings;
    // The footprint manager is a singleton, so without this the prints and the ring position of
    // one case would carry over into the next, where slot 0 is expected to be filled first.
    GeFootprintManager::DestroyInstance();
    NiShaderFactory::ReleaseGlobalConstant(NiInternedString("SCWaterTime"));
    NiShaderFactory::ReleaseGlobalConstant(NiInternedString("interactivePoint"));
    param = nullptr;
    GeGraphicsModuleImpl::DestroyInstance();
    // The old factory goes back before m_shaders lets go of its reference; the other way round,
    // the global instance could point at a deleted factory for a moment.
    WaterGrassShaders::Install(m_previous);
    m_shaders = nullptr;
    textures.files.clear();
    GraphicsFixture::TearDown();
  }

  // The list owns each type through a unique_ptr, so the returned reference stays valid when a
  // later AddType makes the vector grow. It dies with waterTypes.clear(). The order of adding
  // counts, because the first type is the fallback for unknown ids.
  WaterType& AddType(int32_t id) {
    param->waterTypes.push_back(std::make_unique<WaterType>());
    WaterType& t = *param->waterTypes.back();
    t.id = id;
    return t;
  }

  // Reads a record's payload (cut to `cut` bytes when given) with the reader.
  template <typename F>
  bool ReadRecord(const Bytes& payload, F&& read, size_t cut = SIZE_MAX) {
    // Copies the first `cut` bytes, or the whole payload when it is shorter. The default SIZE_MAX
    // therefore means no cut.
    const std::vector<uint8_t> data(payload.data.begin(),
                                    payload.data.begin() + ptrdiff_t(std::min(cut, payload.data.size())));
    // The bytes go through the mounted file system because the record reader works on a GeFile.
    // Each call reuses the same path, so the latest payload replaces the one before it.
    MemoryFileSource::Mounted()->Put("Data\\record.bin", data);
    std::unique_ptr<GeFile> file(GeFileSystem::OpenRead("Data\\record.bin", 0));
    if (!file) return false;
    // The reader is told the shortened size, so a cut payload ends the record and the file at the
    // same byte. The water tag is passed for grass payloads as well.
    GeMapRecordReader in(*file, chunkfmt::kWater, uint32_t(data.size()));
    return read(in);
  }
  // With `ok` given, the caller judges the result and a failure is allowed; without it, a failed
  // read fails the test. The object is returned in both cases, so after a failed read it may be
  // only partly filled.
  std::unique_ptr<GeChunkWater> ReadWater(const Bytes& payload, bool* ok = nullptr, size_t cut = SIZE_MAX) {
    auto water = std::make_unique<GeChunkWater>(param, &textures);
    const bool read = ReadRecord(payload, [&](GeMapRecordReader& in) { return water->Read(in); }, cut);
    if (ok) *ok = read;
    else EXPECT_TRUE(read);
    return water;
  }
  std::unique_ptr<GeChunkGrass> ReadBlades(const Bytes& payload, bool* ok = nullptr, size_t cut = SIZE_MAX) {
    // The second argument is the chunk's edge length. Spread over 64 cells it gives 3333.33 / 64 =
    // 52.0833 units per cell, the number behind the blade positions expected below.
    auto grass = std::make_unique<GeChunkGrass>(&textures, 10000.0f / 3.0f);
    const bool read = ReadRecord(payload, [&](GeMapRecordReader& in) { return grass->ReadBlades(in); }, cut);
    if (ok) *ok = read;
    else EXPECT_TRUE(read);
    return grass;
  }
  // A square from (0, 0) to (100, 100) at height 5. Its default type 1 matches the id most water
  // cases pass to AddType; with no types in the list the patch is still built.
  Bytes OnePatch(int32_t type = 1) {
    return chunkwrite::WaterPatchesPayload({chunkwrite::SquareWater(0, 0, 100, 100, 5, type)});
  }

  // Not owned: it is merely put back by TearDown. m_shaders below is the counted reference that
  // keeps the installed factory alive in the meantime.
  NiShaderFactory* m_previous = nullptr;
  NiPointer<WaterGrassShaders> m_shaders;
  GeSceneOptionSettings m_settings;
  RecordingTextureFactory textures;
  NiPointer<WaterParam> param;
};

// ---- water

TEST_F(ChunkWaterGrassTest, WaterConstantsFollowTheTypeFields) {
  // A smooth of 4 is expected as 1 / 4 = 0.25 and a maximum depth of 5 as 0.1 / 5 = 0.02. Zero and
  // NAN have no usable reciprocal and both turn into 1.
  struct Case {
    float smooth, maxDepth, smoothConstant, depthConstant;
  } cases[] = {{0.0f, 0.0f, 1.0f, 1.0f}, {4.0f, 5.0f, 0.25f, 0.02f}, {NAN, NAN, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    param->waterTypes.clear();
    WaterType& t = AddType(1);
    // Apart from smooth and maxDepth, which vary by case, each field gets a number of its own, so
    // two swapped fields cannot cancel out in the comparison.
    t.speed = 1, t.smooth = c.smooth, t.specular = 3, t.reflection = 4, t.dir = 5, t.scaleX = 6, t.scaleY = 7;
    t.height = 8, t.minDepth = 9, t.maxDepth = c.maxDepth, t.minOpacity = 11, t.maxOpacity = 12;
    t.colorRed = 13, t.colorBlue = 14, t.colorGreen = 15;
    // The base scales come from layer 0 and the normal scales from layer 3; the other layers are
    // left at their defaults because no constant expected here is taken from them.
    t.layers[0].scaleX = 16, t.layers[0].scaleY = 17, t.layers[3].scaleX = 18, t.layers[3].scaleY = 19;
    auto water = ReadWater(OnePatch());
    ASSERT_TRUE(water->GetRoot());
    NiAVObject* patch = water->GetRoot()->GetAt(0);
    ASSERT_TRUE(patch);
    // Lookup is by exact name, so the spellings must stay as they are. SCWaterScale repeats the x
    // scale of 6, and SCWaterHeightAttr is 10 in each case although no field is set to 10.
    const std::pair<const char*, float> expected[] = {
        {"NDL_UpdateTime", 0},      {"SCWaterHeightAttr", 10},  {"SCWaterHeight", 8},
        {"SCWaterDir", 5},          {"SCWaterSpeed", 1},        {"SCWaterScaleX", 6},
        {"SCWaterScaleY", 7},       {"SCWaterScale", 6},        {"SCWaterSmooth", c.smoothConstant},
        {"SCWaterReflection", 4},   {"SCWaterColorRed", 13},    {"SCWaterColorBlue", 14},
        {"SCWaterColorGreen", 15},  {"SCWaterMinDepth", 9},     {"SCWaterMaxDepth", c.depthConstant},
        {"SCWaterMinOpcity", 11},   {"SCWaterMaxOpcity", 12},   {"SCWaterSpec", 3},
        {"SCWaterBaseScaleX", 16},  {"SCWaterBaseScaleY", 17},  {"SCWaterNormalScaleX", 18},
        {"SCWaterNormalScaleY", 19}};
    // The total of 22, together with a count of one per name in the loop, proves that there are no
    // duplicates and no extra constants beyond the table.
    ASSERT_EQ(patch->GetExtraDataSize(), std::size(expected));
    for (uint32_t i = 0; i < std::size(expected); ++i) {
      SCOPED_TRACE(expected[i].first);
      EXPECT_EQ(CountNamed(patch, expected[i].first), 1);
      EXPECT_NEAR(FloatOf(patch, expected[i].first), expected[i].second, 1e-6f);
    }
    auto* alpha = NiDynamicCast<NiAlphaProperty>(patch->GetProperty(NiProperty::ALPHA));
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->GetFlags(), 0x00ED);
    EXPECT_STREQ(water->GetRoot()->GetName().c_str(), "WaterTriShapeRoot");
  }
}

TEST_F(ChunkWaterGrassTest, PatchesTakeTheirTypeOrTheFirstAndKeepTheirGeometry) {
  AddType(1).height = 10;
  AddType(2).height = 20;
  // Patch b names type 99, which is not in the list, and lies beside patch a, so the children can
  // be told apart by height constant and by position.
  WaterPatch a = chunkwrite::SquareWater(0, 0, 50, 50, 1, 2), b = chunkwrite::SquareWater(50, 0, 100, 50, 1, 99);
  auto water = ReadWater(chunkwrite::WaterPatchesPayload({a, b}));
  ASSERT_TRUE(water->GetRoot());
  ASSERT_EQ(water->GetRoot()->GetChildCount(), 2u);
  EXPECT_EQ(FloatOf(water->GetRoot()->GetAt(0), "SCWaterHeight"), 20.0f);
  EXPECT_EQ(FloatOf(water->GetRoot()->GetAt(1), "SCWaterHeight"), 10.0f) << "an unknown id takes the first type";
  auto* shape = NiDynamicCast<NiTriShape>(water->GetRoot()->GetAt(1));
  ASSERT_TRUE(shape);
  auto* data = static_cast<NiTriShapeData*>(shape->GetModelData());
  EXPECT_EQ(data->GetVertexCount(), 4u);
  EXPECT_EQ(data->GetTriangleCount(), 2u);
  // Vertex 2 is the corner opposite the start of patch b, which spans x 50 to 100 and y 0 to 50 at
  // height 1. The coordinates come through unshifted.
  EXPECT_EQ(data->GetVertices()[2], (GePoint3{100, 50, 1}));
  // Entry 3 starts the second triangle, which picks up at vertex 2 where the first one ended.
  EXPECT_EQ(data->GetTriList()[3], 2u);
  EXPECT_EQ(data->GetNormals(), nullptr);
  EXPECT_EQ(data->GetTextureSets(), 0u);

  // No type at all: the patch draws without water constants.
  param->waterTypes.clear();
  water = ReadWater(OnePatch());
  ASSERT_TRUE(water->GetRoot());
  // Two entries are left of the 22 that a patch with a type carries.
  EXPECT_EQ(water->GetRoot()->GetAt(0)->GetExtraDataSize(), 2u);
}

// A count of zero is a valid record, so the read succeeds. Update and Render then have to cope
// with a null root, and `applied` stays false since no shader was put on anything.
TEST_F(ChunkWaterGrassTest, ZeroPatchesLeaveNoRootAndNothingToDraw) {
  auto water = ReadWater(Bytes().U32(0));
  EXPECT_FALSE(water->GetRoot());
  water->Update(1.0f);
  water->Render();
  EXPECT_FALSE(water->applied);
}

TEST_F(ChunkWaterGrassTest, ALayerIsAFlipBookOfHeldFrames) {
  WaterType& t = AddType(1);
  // The layer index is not the texture slot: layer 1 lands in slot 4 and layer 3 in slot 1, while
  // layer 0 uses slot 0. At 10 frames per second each of the three frames lasts 0.1 s.
  t.layers[1].textureNames = {"w0.dds", "w1.dds", "w2.dds"};  // slot 4
  t.layers[1].frameRate = 10.0f;
  t.layers[3].textureNames = {"n0.dds"};  // slot 1, one frame
  t.layers[3].frameRate = 10.0f;
  auto water = ReadWater(OnePatch());
  NiAVObject* patch = water->GetRoot()->GetAt(0);
  EXPECT_EQ(ShaderMapName(patch, 4), "w0.dds");
  EXPECT_EQ(ShaderMapName(patch, 1), "n0.dds");
  NiTexturingProperty* texturing = TexturingOf(patch);
  ASSERT_TRUE(texturing);
  NiTexturingProperty::ShaderMap* map = texturing->GetShaderMap(4);
  EXPECT_EQ(map->GetTextureIndex(), 4u);
  EXPECT_EQ(map->GetClampMode(), uint32_t(NiTexturingProperty::WRAP_S_WRAP_T));
  EXPECT_EQ(map->GetFilterMode(), uint32_t(NiTexturingProperty::FILTER_BILERP));

  // Looks for the controller by its number of textures, so the one-frame layer in slot 1 cannot be
  // picked by mistake, whatever order the controllers are chained in.
  NiFlipController* flip = nullptr;
  for (NiTimeController* c = texturing->GetControllers(); c; c = c->GetNext()) {
    auto* f = NiDynamicCast<NiFlipController>(c);
    if (f && f->GetTextureArraySize() == 3) flip = f;
  }
  ASSERT_TRUE(flip);
  EXPECT_EQ(flip->GetFlags() & 0x000F, 0x0008) << "app time, loop, active";
  auto* interpolator = NiDynamicCast<NiFloatInterpolator>(flip->GetInterpolator());
  ASSERT_TRUE(interpolator && interpolator->GetData());
  uint32_t count = 0;
  AnimKey::KeyType type;
  uint8_t stride = 0;
  // Fills in the count, the key type and the stride. The keys must be stepped by that stride
  // through NiKeyAt, since the actual key type decides how far apart they lie.
  FloatKey* keys = interpolator->GetData()->GetKeys(count, type, stride);
  ASSERT_EQ(count, 4u);
  EXPECT_EQ(type, AnimKey::HOLDKEY);
  // Three frames need four keys. The last one repeats index 2 at 0.3 s, which gives the third
  // frame its full 0.1 s before the loop starts over; ending at 0.2 s would leave it no time at
  // all.
  const float times[] = {0.0f, 0.1f, 0.2f, 0.3f}, values[] = {0, 1, 2, 2};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(NiKeyAt(keys, i, stride)->m_fTime, times[i], 1e-6f) << i;
    EXPECT_EQ(NiKeyAt(keys, i, stride)->m_fValue, values[i]) << i;
  }
  EXPECT_NEAR(flip->GetEndKeyTime(), 0.3f, 1e-6f);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(TextureName(flip->GetTextureAt(i)), "w" + std::to_string(i) + ".dds");

  // The chunk's update drives the frames.
  struct Step {
    float time;
    // 0.35 s lies past the 0.3 s loop, so it wraps to 0.05 s and shows the first frame again.
    const char* frame;
  } steps[] = {{0.05f, "w0.dds"}, {0.15f, "w1.dds"}, {0.25f, "w2.dds"}, {0.35f, "w0.dds"}};
  GetDisplaySettings().scene.water = 0;  // the best water animates
  // Render comes first because that is where the quality setting is taken up as the water's level;
  // Update then works with that level.
  water->Render();
  for (const Step& s : steps) {
    // The argument is a point in time, not a step. If the calls were added up, the third would
    // stand at 0.45 s, wrap to 0.15 s and show w1 instead of w2.
    water->Update(s.time);
    EXPECT_EQ(ShaderMapName(patch, 4), s.frame) << s.time;
  }
}

TEST_F(ChunkWaterGrassTest, AFrameRateWithoutATimeHoldsTheFirstFrame) {
  // None of these rates yields a positive, finite frame time: 1 / 0 is infinite, 1 / infinity is
  // zero, and the other two give a negative time or NAN.
  for (float rate : {0.0f, NAN, -5.0f, INFINITY}) {
    param->waterTypes.clear();
    WaterType& t = AddType(1);
    t.layers[0].textureNames = {"w0.dds", "w1.dds"};
    t.layers[0].frameRate = rate;
    auto water = ReadWater(OnePatch());
    NiAVObject* patch = water->GetRoot()->GetAt(0);
    EXPECT_EQ(ShaderMapName(patch, 0), "w0.dds") << rate;
    // No controller is attached at all, rather than one with unusable key times, so the later
    // Update has nothing to advance.
    EXPECT_FALSE(TexturingOf(patch)->GetControllers()) << rate;
    GetDisplaySettings().scene.water = 0;
    water->Render();
    water->Update(1.5f);
    EXPECT_EQ(ShaderMapName(patch, 0), "w0.dds") << rate;
  }
}

// Tries three names that must not give a texture: a missing file, a path that climbs out of its
// folder, and a very long name no file has. The patch itself is still built each time.
TEST_F(ChunkWaterGrassTest, MissingOrUnsafeLayerTexturesLeaveTheirSlotsEmpty) {
  WaterType& t = AddType(1);
  t.layers[0].textureNames = {"absent.dds"};
  // w0.dds does exist in the factory, so merely stripping the folders from this path would find it
  // and fill the slot, and the check for missing texturing would fail.
  t.layers[2].textureNames = {"..\\..\\w0.dds"};
  t.layers[4].textureNames = {std::string(127, 'x')};
  auto water = ReadWater(OnePatch());
  NiAVObject* patch = water->GetRoot()->GetAt(0);
  // With no slot filled, the texturing property is not there at all, which is why helpers such as
  // ShaderMapName test for it.
  EXPECT_FALSE(TexturingOf(patch));
  // The factory logs its requests, so this shows that the climbing path was turned down before the
  // factory was asked, and not merely answered with nothing.
  for (const std::string& call : textures.calls) EXPECT_EQ(call.find(".."), std::string::npos) << call;
}

// With envWater set, the shader is NormalEnviWater plus the level, and the level is 2 when far or
// else the quality. Lowest mode overrides both: the fourth row is far with quality 1 and still
// gets LowestWater. Without envWater the Bump variants are used.
TEST_F(ChunkWaterGrassTest, TheShaderFollowsQualityLowestModeAndFarState) {
  struct Case {
    int32_t env;
    bool lowest;
    int32_t quality;
    bool far;
    const char* shader;
  } cases[] = {
      {1, false, 0, false, "NormalEnviWater0"}, {1, false, 1, false, "NormalEnviWater1"},
      {1, false, 0, true, "NormalEnviWater2"},  {1, true, 1, true, "LowestWater"},
      {0, false, 1, false, "BumpWater"},        {0, true, 1, false, "LowestBumpWater"},
  };
  for (const Case& c : cases) {
    param->waterTypes.clear();
    AddType(1).envWater = c.env;
    auto water = ReadWater(OnePatch());
    // Settings and far state are changed after the record is read; they take effect in the Render
    // that follows.
    GetDisplaySettings().scene.lowestMode = c.lowest;
    GetDisplaySettings().scene.water = c.quality;
    water->SetFar(c.far);
    water->Render();
    EXPECT_EQ(ShaderOf(water->GetRoot()->GetAt(0)), c.shader) << c.shader;
    // The level follows far state and quality even in lowest mode, where the shader's name does
    // not depend on it.
    EXPECT_EQ(water->level, c.far ? 2 : c.quality);
  }
}

TEST_F(ChunkWaterGrassTest, FarWaterStandsStillAndTheTimeConstantRuns) {
  WaterType& t = AddType(1);
  t.envWater = 1;
  t.layers[0].textureNames = {"w0.dds", "w1.dds"};
  t.layers[0].frameRate = 10.0f;
  auto water = ReadWater(OnePatch());
  NiAVObject* patch = water->GetRoot()->GetAt(0);
  GetDisplaySettings().scene.water = 0;
  GetDisplaySettings().scene.lowestMode = false;
  water->SetFar(true);
  water->Render();
  EXPECT_EQ(ShaderOf(patch), "NormalEnviWater2");
  // At 10 frames per second, 0.15 s would show the second frame if the water were near.
  water->Update(0.15f);
  EXPECT_EQ(ShaderMapName(patch, 0), "w0.dds") << "far: the flip-book stands still";
  ASSERT_EQ(GlobalFloats("SCWaterTime").size(), 1u);
  // The time constant is the update time divided by 10, here 0.015, and it is written although the
  // flip-book is stopped.
  EXPECT_FLOAT_EQ(GlobalFloats("SCWaterTime")[0], 0.15f / 10.0f);
  water->SetFar(false);
  water->Render();
  EXPECT_EQ(ShaderOf(patch), "NormalEnviWater0") << "near again: the quality's shader";
  // The same time as before now shows w1, so coming near again is enough to restart the frames.
  water->Update(0.15f);
  EXPECT_EQ(ShaderMapName(patch, 0), "w1.dds");
  // A shader the library lacks changes nothing and is not asked for again at the same level.
  m_shaders->shaders.erase("NormalEnviWater1");
  GetDisplaySettings().scene.water = 1;
  water->Render();
  EXPECT_EQ(ShaderOf(patch), "NormalEnviWater0");
  // The level has moved to 1 while the shader drawn is still that of level 0, so the two may
  // differ and `level` must not be read as the shader in use.
  EXPECT_EQ(water->level, 1);
}

TEST_F(ChunkWaterGrassTest, WaterWithoutItsShaderIsNotDrawnAndAsksAgain) {
  AddType(1).envWater = 1;
  auto water = ReadWater(OnePatch());
  NiAVObject* patch = water->GetRoot()->GetAt(0);
  GetDisplaySettings().scene.water = 0;
  GetDisplaySettings().scene.lowestMode = false;
  // Removed before the first Render, so this water has no earlier shader to fall back on, unlike
  // the case above.
  m_shaders->shaders.erase("NormalEnviWater0");
  water->Render();
  EXPECT_FALSE(water->applied) << "no shader: nothing drawn, asked again later";
  EXPECT_EQ(water->GetShaderName(), "");
  EXPECT_EQ(ShaderOf(patch), "");
  // The shader arrives: the same level asks again after a while, not every frame.
  m_shaders->Add("NormalEnviWater0");
  // The limit of 100 ends the loop even if the shader is never asked for again; the checks below
  // then report the failure.
  int frames = 0;
  while (!water->applied && frames < 100) water->Render(), ++frames;
  // The wait is counted in renders, not in time, as the loop never calls Update. More than one
  // render is needed and 41 must be enough.
  EXPECT_GT(frames, 1);
  EXPECT_LE(frames, 41);
  EXPECT_EQ(ShaderOf(patch), "NormalEnviWater0");
  m_shaders->shaders.erase("NormalEnviWater1");
  GetDisplaySettings().scene.water = 1;
  water->Render();
  // `applied` means that some shader is in place, not that it belongs to the current level.
  EXPECT_TRUE(water->applied) << "a level without its shader keeps the one it has";
  EXPECT_EQ(ShaderOf(patch), "NormalEnviWater0");
  m_shaders->Add("NormalEnviWater1");
  // Level 1 has already been tried in vain. Going to 2 and back makes it a change of level again,
  // so the shader that has arrived meanwhile is asked for at once.
  GetDisplaySettings().scene.water = 2;
  water->Render();
  GetDisplaySettings().scene.water = 1;
  water->Render();
  EXPECT_TRUE(water->applied);
  EXPECT_EQ(ShaderOf(patch), "NormalEnviWater1");
}

TEST_F(ChunkWaterGrassTest, FarChunksStopTheirWaterThroughTheChunk) {
  GeMapChunk chunk(0, 3333, 0);
  // Water that has read no record and has no root is enough here, since the case looks only at the
  // far flag the chunk passes on for its terrain part.
  chunk.m_water = std::make_unique<GeChunkWater>(param, &textures);
  chunk.SetFar(GeMapChunk::kTerrain, true);
  EXPECT_EQ(chunk.m_water->isFar, 1);
  chunk.SetFar(GeMapChunk::kModels, false);
  EXPECT_EQ(chunk.m_water->isFar, 1) << "the models' far state is not the water's";
  chunk.SetFar(GeMapChunk::kTerrain, false);
  EXPECT_EQ(chunk.m_water->isFar, 0);
}

TEST_F(ChunkWaterGrassTest, BadWaterRecordsFailWithoutReadingPastThem) {
  AddType(1);
  const Bytes good = chunkwrite::WaterPatchesPayload({chunkwrite::SquareWater(0, 0, 1, 1, 0, 1)});
  // Tries each shorter length from an empty record up to one byte missing. The bound leaves out
  // the full length, which is the one that must succeed.
  for (size_t cut = 0; cut < good.data.size(); ++cut) {
    bool ok = true;
    ReadWater(good, &ok, cut);
    EXPECT_FALSE(ok) << "cut at " << cut;
  }
  WaterPatch badIndex = chunkwrite::SquareWater(0, 0, 1, 1, 0, 1);
  // A square has four vertices, so 3 is the highest valid index and 4 is the first one out of
  // range.
  badIndex.indices[4] = 4;
  // Each payload breaks one rule. A vertex count of 0x40000000 at 12 bytes each is 3 * 2^32, which
  // wraps to 0 in 32 bits, so a size check in 32-bit arithmetic would let it through. The 70000
  // vertices do have their bytes in the record, so what must reject them is the limit of 16-bit
  // indices, 65535.
  struct Case {
    const char* what;
    Bytes payload;
  } cases[] = {
      {"patch count past the record", Bytes().U32(1000).U32(3)},
      {"vertex count past the record", Bytes().U32(1).U32(0x40000000).Fill(24)},
      {"vertex count past 16 bits", Bytes().U32(1).U32(70000).Fill(70000 * 12 + 12)},
      {"triangle count past the record", Bytes().U32(1).U32(1).Fill(12).U32(0x7FFFFFFF).Fill(8)},
      {"index past the vertices", chunkwrite::WaterPatchesPayload({badIndex})},
  };
  for (const Case& c : cases) {
    bool ok = true;
    auto water = ReadWater(c.payload, &ok);
    EXPECT_FALSE(ok) << c.what;
  }
  // Heights that are not numbers: the patch is left out, the record read on.
  WaterPatch nan = chunkwrite::SquareWater(0, 0, 1, 1, NAN, 1);
  bool ok = false;
  // The patch with NAN heights comes first, so the surviving child also shows that the reader
  // skipped exactly one patch and went on at the right byte.
  auto water = ReadWater(chunkwrite::WaterPatchesPayload({nan, chunkwrite::SquareWater(0, 0, 1, 1, 0, 1)}), &ok);
  EXPECT_TRUE(ok);
  ASSERT_TRUE(water->GetRoot());
  EXPECT_EQ(water->GetRoot()->GetChildCount(), 1u);
}

// ---- grass

TEST_F(ChunkWaterGrassTest, BladesStandOnTheirCellsTurnedByTheirAngle) {
  // The cell number packs two indices: 3.25 is row 3 along y and column 25 along x. With 52.0833
  // units per cell this gives x = 1000 + 1302.0833 and y = 2000 + 156.25. At scale 1 a blade is
  // 160 high and reaches 80 to either side; at scale 0.5 both halve. The quarter turn moves the
  // corner at -x to +y, which is clockwise seen from above.
  struct Case {
    const char* what;
    GrassBlade blade;
    GePoint3 corners[4];
    float sway;  // second coordinate set: height of the top corners
  } cases[] = {
      {"cell 3.25, scale 1, angle 0",
       {0.0f, 3.25f, 7.0f, 1.0f},
       {{1000 + 1302.0833f - 80, 2000 + 156.25f, 7}, {1000 + 1302.0833f - 80, 2000 + 156.25f, 167},
        {1000 + 1302.0833f + 80, 2000 + 156.25f, 167}, {1000 + 1302.0833f + 80, 2000 + 156.25f, 7}},
       160.0f},
      {"cell 0, scale 0.5, a quarter turn",
       {float(M_PI / 2), 0.0f, 0.0f, 0.5f},
       {{1000, 2000 + 40, 0}, {1000, 2000 + 40, 80}, {1000, 2000 - 40, 80}, {1000, 2000 - 40, 0}},
       80.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto grass = ReadBlades(chunkwrite::GrassBladesPayload(1000, 2000, {GrassBatch{{c.blade}, "blade.dds"}}));
    ASSERT_EQ(grass->GetGeometry().size(), 1u);
    NiGeometry* mesh = grass->GetGeometry()[0];
    NiGeometryData* data = mesh->GetModelData();
    ASSERT_EQ(data->GetVertexCount(), 4u);
    ASSERT_EQ(data->GetTextureSets(), 2u);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(data->GetVertices()[k].x, c.corners[k].x, 2e-3f) << k;
      EXPECT_NEAR(data->GetVertices()[k].y, c.corners[k].y, 2e-3f) << k;
      EXPECT_NEAR(data->GetVertices()[k].z, c.corners[k].z, 2e-3f) << k;
    }
    // Corners run bottom, top, top, bottom, so v is 1 at the foot of the blade and 0 at its tip.
    const NiTexCoord set0[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    // The second set is not a texture position: u holds the blade's height at the top corners and
    // 0 at the foot, and v holds the angle at all four corners.
    const float sway[4] = {0, c.sway, c.sway, 0};
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(data->GetTextureSet(0)[k], set0[k]) << k;
      EXPECT_FLOAT_EQ(data->GetTextureSet(1)[k].u, sway[k]) << k;
      EXPECT_FLOAT_EQ(data->GetTextureSet(1)[k].v, c.blade.angle) << k;
    }
    const uint16_t* tri = static_cast<NiTriShapeData*>(data)->GetTriList();
    EXPECT_EQ(std::vector<uint16_t>(tri, tri + 6), (std::vector<uint16_t>{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(TextureName(TexturingOf(mesh)->GetBaseMap()->GetTexture()), "blade.dds");
    EXPECT_EQ(FloatOf(mesh, "NDL_UpdateTime"), 0.0f);
    EXPECT_EQ(ShaderOf(mesh), "Grass");
    EXPECT_STREQ(grass->GetRoot()->GetName().c_str(), "GeChunkGrassRootNode");
    // The alpha property sits on the root, not on each mesh, so the batches below it share one
    // setting.
    auto* alpha = NiDynamicCast<NiAlphaProperty>(grass->GetRoot()->GetProperty(NiProperty::ALPHA));
    ASSERT_TRUE(alpha);
    EXPECT_EQ(alpha->GetFlags(), 0x1AEC);
    EXPECT_EQ(alpha->GetTestRef(), 160);
  }
}

TEST_F(ChunkWaterGrassTest, BladesOutsideTheChunkOrNotNumbersAreDropped) {
  // Rows and columns both run from 0 to 63, so 63.63 is the last cell of the chunk. The remaining
  // blades fail either that range or the test for finite numbers, one value at a time.
  const std::vector<GrassBlade> blades = {
      {0, 63.63f, 0, 1},  // the last cell: kept
      {0, 64.0f, 0, 1},   // row 64: the next chunk
      {0, 3.70f, 0, 1},   // column 70
      {0, -1.5f, 0, 1},   // row -2
      {NAN, 1.0f, 0, 1}, {0, 1.0f, NAN, 1}, {0, 1.0f, 0, INFINITY}, {0, NAN, 0, 1},
      {0, 2.01f, 0, 1},  // kept
  };
  auto grass = ReadBlades(chunkwrite::GrassBladesPayload(0, 0, {GrassBatch{blades, "blade.dds"}}));
  ASSERT_EQ(grass->GetGeometry().size(), 1u);
  NiGeometryData* data = grass->GetGeometry()[0]->GetModelData();
  // Two blades survive, 2 * 4 = 8 vertices. They are packed without gaps, so vertex 4 belongs to
  // the last blade of the list, at y = 2 * 52.0833, although six were dropped between them...
  // seven entries earlier the first one starts at vertex 0.
  ASSERT_EQ(data->GetVertexCount(), 8u);
  EXPECT_NEAR(data->GetVertices()[0].y, 63 * grass->GetCellSize(), 1e-2f);
  EXPECT_NEAR(data->GetVertices()[4].y, 2 * grass->GetCellSize(), 1e-2f);
  // A batch of dropped blades builds no mesh.
  grass = ReadBlades(chunkwrite::GrassBladesPayload(0, 0, {GrassBatch{{{0, 99.0f, 0, 1}}, "blade.dds"}}));
  EXPECT_TRUE(grass->GetGeometry().empty());
  EXPECT_TRUE(grass->GetRoot()) << "the record had a batch";
}

TEST_F(ChunkWaterGrassTest, BadGrassRecordsFailWithoutReadingPastThem) {
  const Bytes good = chunkwrite::GrassBladesPayload(0, 0, {GrassBatch{{{0, 1, 0, 1}, {0, 2, 0, 1}}, "blade.dds"}});
  // As with water, each prefix of a valid record must fail: one that ends in the header, in a
  // blade of 16 bytes, or in the 128-byte texture name.
  for (size_t cut = 0; cut < good.data.size(); ++cut) {
    bool ok = true;
    ReadBlades(good, &ok, cut);
    EXPECT_FALSE(ok) << "cut at " << cut;
  }
  // Several counts are chosen to wrap in 32 bits: 0x10000000 blades of 16 bytes, and 0x40000000
  // sets of three 8-byte coordinates, both come to 0. The 20000 blades are really present but need
  // 80000 vertices, past the 16-bit limit. Nine coordinate sets for zero vertices take no bytes at
  // all, so the limit of eight has to catch them.
  struct Case {
    const char* what;
    Bytes payload;
    // Chooses the record kind: true reads ready-made meshes, false reads blades that still have to
    // be turned into quads.
    bool meshes;
  } cases[] = {
      {"batch count past the record", Bytes().F32(0).F32(0).U32(1000).Fill(200), false},
      {"blade count past the record", Bytes().F32(0).F32(0).U32(1).U32(0x10000000).Fill(128), false},
      {"blades past 16-bit vertices", Bytes().F32(0).F32(0).U32(1).U32(20000).Fill(20000 * 16 + 128), false},
      {"mesh vertices past the record", Bytes().U32(1).U32(0x1000000).Fill(136), true},
      {"mesh coordinate sets past the record", Bytes().U32(1).U32(3).Fill(36).U32(0x40000000).Fill(140), true},
      {"mesh coordinate sets past eight", Bytes().U32(1).U32(0).U32(9).U32(0).Fill(128), true},
      {"mesh index past the vertices", Bytes().U32(1).U32(3).Fill(36).U32(0).U32(1).U16(0).U16(1).U16(3).Fill(128),
       true},
  };
  for (const Case& c : cases) {
    auto grass = std::make_unique<GeChunkGrass>(&textures);
    const bool ok = ReadRecord(c.payload, [&](GeMapRecordReader& in) {
      return c.meshes ? grass->ReadMeshes(in) : grass->ReadBlades(in);
    });
    EXPECT_FALSE(ok) << c.what;
  }
  // A texture name that fills its field is cut there, never read past.
  auto grass = ReadBlades(chunkwrite::GrassBladesPayload(0, 0, {GrassBatch{{{0, 1, 0, 1}}, std::string(200, 'g')}}));
  ASSERT_EQ(grass->GetGeometry().size(), 1u);
  // The 200 letters fill the 128-byte field and leave no terminator, so the name must end at the
  // field's edge. No file has this name, and the mesh is built all the same.
  EXPECT_EQ(textures.calls.back(), "file " + std::string(128, 'g'));
}

// The log hook is a plain function without a user pointer, so what it records has to live in a
// global; the case clears it before each texture.
std::vector<std::string> g_grassLog;
void RecordGrassLog(const char*, int32_t, const char* message) { g_grassLog.push_back(message ? message : ""); }

// A blade texture without alpha (a user's replacement) would draw its quads whole: its blades are
// cut out by brightness under a name of its own, said in one log line however many batches and
// chunks use it; a texture with alpha, a compressed one and one of pixel formats the cut cannot
// read are left as they are.
TEST_F(ChunkWaterGrassTest, ABladeTextureWithoutAlphaIsCutOutByBrightnessOnce) {
  // One row: ground, two blade texels (one dimmer, above a quarter of the brightest), ground.
  const uint8_t row[4][3] = {{12, 20, 8}, {120, 220, 60}, {40, 90, 30}, {30, 50, 20}};
  // Builds a texture of 4 by 1 texels. In the four-byte format the spare byte is 0x55, neither
  // clear nor opaque, so a cut that copied it into the alpha would be noticed.
  const auto rgb = [&](const NiPixelFormatDesc& format, uint32_t bytes) {
    NiPointer<NiPixelData> data = new NiPixelData(4, 1, format, 1, 1);
    for (uint32_t x = 0; x < 4; ++x)
      for (uint32_t c = 0; c < bytes; ++c) data->GetPixels(0, 0)[x * bytes + c] = c < 3 ? row[x][c] : 0x55;
    NiPointer<NiSourceTexture> t = NiSourceTexture::Create(data);
    return NiPointer<NiTexture>(t.Get());
  };
  textures.files["bare.dds"] = rgb(NiPixelFormatDesc::RGB24, 3);
  textures.files["padded.dds"] = rgb(NiPixelFormatDesc::BGRX8888, 4);
  // Compressed blocks, not plain texels. Its pixels are never filled in, since the texture is
  // expected to be passed through untouched.
  textures.files["packed.dds"] = NiSourceTexture::Create(new NiPixelData(4, 4, NiPixelFormatDesc::DXT1, 1, 1));
  SetLogHook(RecordGrassLog);
  g_grassLog.clear();
  // The red, green and blue of a texel as the format keeps it.
  const auto colour = [&](const NiPixelFormatDesc& format, uint32_t x) {
    std::array<uint8_t, 3> out{};
    // The shift is in bits, so dividing by 8 gives the byte of that channel. In the BGRX format
    // red lies in byte 2, so texel {120, 220, 60} has red 60 and blue 120.
    for (int c = 0; c < 3; ++c) out[size_t(c)] = row[x][format.GetShift(c) / 8];
    return out;
  };
  struct Case {
    const char* file;
    // An empty name stands for a texture made from pixels without a file name; the loop then
    // compares the texture object itself.
    const char* drawn;  // the base map's name
    bool cut;
  } cases[] = {
      {"bare.dds", "bare.dds#cut", true},     {"padded.dds", "padded.dds#cut", true},
      {"blade.dds", "blade.dds", false},      {"packed.dds", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    g_grassLog.clear();
    std::vector<std::unique_ptr<GeChunkGrass>> chunks;
    // Two chunks with two batches each use the same texture four times, so one log line and one
    // created texture prove that the result is shared across batches and chunks.
    for (int chunk = 0; chunk < 2; ++chunk)
      chunks.push_back(ReadBlades(chunkwrite::GrassBladesPayload(
          0, 0, {GrassBatch{{{0, 1, 0, 1}}, c.file}, GrassBatch{{{0, 2, 0, 1}}, c.file}})));
    for (const auto& grass : chunks) {
      ASSERT_EQ(grass->GetGeometry().size(), 2u);
      for (NiGeometry* mesh : grass->GetGeometry()) {
        NiTexture* base = TexturingOf(mesh)->GetBaseMap()->GetTexture();
        ASSERT_TRUE(base);
        if (*c.drawn) EXPECT_EQ(TextureName(base), c.drawn);
        else EXPECT_EQ(base, textures.files[c.file].Get());
      }
    }
    EXPECT_EQ(g_grassLog.size(), c.cut ? 1u : 0u);
    if (!c.cut) continue;
    EXPECT_NE(g_grassLog[0].find(c.file), std::string::npos) << g_grassLog[0];
    // Made once, as RGBA: the colours kept, the two blade texels opaque, the ground clear.
    EXPECT_EQ(textures.Count(std::string("named ") + c.drawn), 1u);
    // The factory keeps the bytes it was given for each texture it made: four texels of four
    // bytes, 16 in total.
    const std::vector<uint8_t>& made = textures.bytes[textures.named[c.drawn].Get()];
    ASSERT_EQ(made.size(), 16u);
    const NiPixelFormatDesc& format =
        static_cast<NiSourceTexture*>(textures.files[c.file].Get())->GetSourcePixelData()->GetPixelFormat();
    for (uint32_t x = 0; x < 4; ++x) {
      const std::array<uint8_t, 3> want = colour(format, x);
      EXPECT_EQ((std::vector<uint8_t>(made.begin() + x * 4, made.begin() + x * 4 + 3)),
                (std::vector<uint8_t>(want.begin(), want.end())))
          << x;
      // Take green as an example: a quarter of the brightest, 220, is 55. The dimmer blade texel
      // with 90 stays above it, while the ground with 20 and 50 falls below and turns clear.
      EXPECT_EQ(made[x * 4 + 3], x == 1 || x == 2 ? 255 : 0) << x;
    }
  }
  SetLogHook(nullptr);
  // TearDown empties only `files`, so the textures made under new names are dropped here.
  textures.named.clear();
}

TEST_F(ChunkWaterGrassTest, GrassMeshesKeepTheirCoordinateSets) {
  Bytes b;
  // One batch with three vertices. The parts follow in the order the reader expects: positions,
  // number of coordinate sets, the sets, the triangles, then the texture name padded to 128 bytes.
  b.U32(1).U32(3);
  for (int i = 0; i < 3; ++i) b.F32(float(i)).F32(0).F32(1);
  b.U32(2);
  for (int i = 0; i < 6; ++i) b.F32(float(i)).F32(0.5f);
  b.U32(1).U16(0).U16(1).U16(2).Text("grass.dds", 128);
  auto grass = std::make_unique<GeChunkGrass>(&textures);
  ASSERT_TRUE(ReadRecord(b, [&](GeMapRecordReader& in) { return grass->ReadMeshes(in); }));
  ASSERT_EQ(grass->GetGeometry().size(), 1u);
  NiGeometryData* data = grass->GetGeometry()[0]->GetModelData();
  EXPECT_EQ(data->GetTextureSets(), 2u);
  // The six u values run from 0 to 5. Stored one set after the other, the second set starts at 3;
  // stored vertex by vertex it would start at 1.
  EXPECT_EQ(data->GetTextureSet(1)[0].u, 3.0f) << "set by set";
  EXPECT_EQ(data->GetVertices()[2], (GePoint3{2, 0, 1}));
  EXPECT_EQ(TextureName(TexturingOf(grass->GetGeometry()[0])->GetBaseMap()->GetTexture()), "grass.dds");
  // No batches: nothing is built and nothing draws.
  grass = std::make_unique<GeChunkGrass>(&textures);
  ASSERT_TRUE(ReadRecord(Bytes().U32(0), [&](GeMapRecordReader& in) { return grass->ReadMeshes(in); }));
  EXPECT_FALSE(grass->GetRoot());
  grass->Update(1.0f, 1.0f);
  grass->Render();
  EXPECT_FALSE(grass->applied);
}

TEST_F(ChunkWaterGrassTest, TheInteractionSettingSwitchesTheShaderAtTheNextRender) {
  auto grass = ReadBlades(chunkwrite::GrassBladesPayload(
      0, 0, {GrassBatch{{{0, 1, 0, 1}}, "blade.dds"}, GrassBatch{{{0, 2, 0, 1}}, "blade.dds"}}));
  ASSERT_EQ(grass->GetGeometry().size(), 2u);
  const float point[3] = {9, 8, 7};
  // Starts from a point other than zero, so the last check can tell a constant left alone from one
  // reset to the origin.
  NiShaderFactory::UpdateGlobalConstant(NiInternedString("interactivePoint"), 12, point);
  const struct {
    bool on;
    const char* shader;
  } steps[] = {{false, "Grass"}, {true, "GrassPs"}, {true, "GrassPs"}, {false, "Grass"}};
  std::string before = "Grass";  // as read
  for (const auto& s : steps) {
    GetDisplaySettings().scene.grassInteraction = s.on;
    // Changing the setting does nothing by itself; the meshes hold the shader of the previous step
    // until Render compares the setting again.
    EXPECT_EQ(ShaderOf(grass->GetGeometry()[1]), before) << "unchanged before the render";
    grass->Render();
    before = s.shader;
    for (NiGeometry* mesh : grass->GetGeometry()) EXPECT_EQ(ShaderOf(mesh), s.shader);
    EXPECT_EQ(grass->interactive, s.on);
  }
  EXPECT_EQ(GlobalFloats("interactivePoint"), (std::vector<float>{9, 8, 7})) << "no focus actor: kept";
}

// While the setting is on, each render puts the focus actor's position into "interactivePoint"
// (where "GrassPs" bends the blades away); with the setting off or no focus actor the constant
// keeps its last value.
TEST_F(ChunkWaterGrassTest, TheFocusActorIsTheInteractivePointWhileTheSettingIsOn) {
  auto grass = ReadBlades(chunkwrite::GrassBladesPayload(0, 0, {GrassBatch{{{0, 1, 0, 1}}, "blade.dds"}}));
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Instance();
  ASSERT_NE(scene, nullptr);
  scenetest::FakeActor hero("hero");
  const float start[3] = {9, 8, 7};
  // A known starting value, so the first step can show that a focus actor alone, with the setting
  // off, writes nothing.
  NiShaderFactory::UpdateGlobalConstant(NiInternedString("interactivePoint"), 12, start);
  const struct {
    bool on;
    bool focus;
    GePoint3 at;
    std::vector<float> point;
  } steps[] = {
      {false, true, {100, 200, 30}, {9, 8, 7}},      // setting off: kept
      {true, true, {100, 200, 30}, {100, 200, 30}},  // on: the actor
      {true, true, {150, 210, 31}, {150, 210, 31}},  // it walked: followed at the next render
      {true, false, {0, 0, 0}, {150, 210, 31}},      // no focus actor: kept
      {false, true, {300, 300, 3}, {150, 210, 31}},  // off again: kept
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::to_string(&s - steps));
    GetDisplaySettings().scene.grassInteraction = s.on;
    hero.SetPosition(s.at);
    // The actor is moved and focused before the render, because Render is where its position is
    // read; the constant does not follow the actor between renders.
    scene->SetFocusActor(s.focus ? &hero : nullptr);
    grass->Render();
    EXPECT_EQ(GlobalFloats("interactivePoint"), s.point);
  }
  // The actor is a local object the scene refers to by pointer, so the scene has to let go of it
  // before the function ends. The scene module was created by this case and is destroyed by it
  // too.
  scene->SetFocusActor(nullptr);
  GeSceneModuleImpl::DestroyInstance();
}

TEST_F(ChunkWaterGrassTest, TheChunkAttachesTerrainMapOriginAndFade) {
  auto grass = ReadBlades(chunkwrite::GrassBladesPayload(0, 0, {GrassBatch{{{0, 1, 0, 1}}, "blade.dds"}}));
  NiGeometry* mesh = grass->GetGeometry()[0];
  const float compose[4] = {0.25f, 0.5f, 2, 3}, again[4] = {1, 2, 3, 4};
  grass->SetTerrainMap(textures.files["terrain.dds"], compose);
  // The second call must reuse the existing array of four values. SetOrigin below acts the other
  // way: its first values stay and later ones are ignored.
  grass->SetTerrainMap(textures.files["terrain.dds"], again);
  EXPECT_EQ(ShaderMapName(mesh, 0), "terrain.dds");
  EXPECT_EQ(CountNamed(mesh, "_f4SMComposeInfo"), 1) << "the four values are overwritten";
  auto* info = NiDynamicCast<NiFloatsExtraData>(mesh->GetExtraData(NiInternedString("_f4SMComposeInfo")));
  ASSERT_TRUE(info);
  EXPECT_EQ(std::vector<float>(info->GetArray(), info->GetArray() + 4), (std::vector<float>{1, 2, 3, 4}));
  grass->SetOrigin(3333, 6666, 3333);
  EXPECT_EQ(FloatOf(mesh, "OriginX"), 3333.0f);
  EXPECT_EQ(FloatOf(mesh, "OriginY"), 6666.0f);
  EXPECT_EQ(FloatOf(mesh, "Size"), 3333.0f);
  grass->SetOrigin(1, 1, 1);
  EXPECT_EQ(CountNamed(mesh, "OriginX"), 1) << "a second attachment replaces nothing";
  EXPECT_EQ(FloatOf(mesh, "OriginX"), 3333.0f);

  // A chunk attaches grass once: a newcomer goes.
  GeMapChunk chunk(2, 3333, 1);
  // AttachDetail takes over the raw pointer, hence release(). The origin set earlier is still 3333
  // afterwards, so attaching does not overwrite it.
  chunk.AttachDetail(grass.release(), nullptr);
  ASSERT_TRUE(chunk.m_grass);
  EXPECT_EQ(FloatOf(chunk.m_grass->GetGeometry()[0], "OriginX"), 3333.0f);
  auto second = ReadBlades(chunkwrite::GrassBladesPayload(0, 0, {GrassBatch{{{0, 1, 0, 1}}, "blade.dds"}}));
  // Remembered for identity: the chunk must still hold this very object after the second
  // attachment, not an equal one.
  GeChunkGrass* kept = chunk.m_grass.get();
  chunk.AttachDetail(second.release(), nullptr);
  EXPECT_EQ(chunk.m_grass.get(), kept);

  // The fade writes "FadeAlpha" over 1.2 s; the map time reaches every mesh.
  GeChunkGrass& g = *chunk.m_grass;
  // The first argument is a step that adds up, the second an absolute map time. 0.6 of 1.2 s gives
  // an alpha of 0.5, and another 0.6 brings it to 1, while 42 and 43 are handed on unchanged.
  g.Update(0.6f, 42.0f);
  EXPECT_NEAR(FloatOf(g.GetGeometry()[0], "FadeAlpha"), 0.5f, 1e-5f);
  EXPECT_EQ(FloatOf(g.GetGeometry()[0], "NDL_UpdateTime"), 42.0f);
  g.Update(0.6f, 43.0f);
  EXPECT_NEAR(FloatOf(g.GetGeometry()[0], "FadeAlpha"), 1.0f, 1e-5f);
}

// ---- footprints

GeFootprintRequest Step(const GePoint3& at, GePoint3 direction = {0, 1, 0}, int32_t cell = 0, bool mirror = false) {
  GeFootprintRequest r;
  r.direction = direction;
  // The request stores the address, not the point, so the caller's point must stay alive until
  // AddFootprint has used it.
  r.position = &at;
  r.size = 1.0f;
  r.cell = cell;
  r.mirror = mirror;
  return r;
}

TEST_F(ChunkWaterGrassTest, FootprintsFillARingOf500) {
  // The instance is new in each case because TearDown destroys it, which is why the counts here
  // can start from zero.
  GeFootprintManager* prints = GeFootprintManager::Instance();
  std::vector<GePoint3> at(502);
  for (uint32_t i = 0; i < 502; ++i) {
    at[i] = GePoint3{float(i), 0, 0};
    prints->AddFootprint(Step(at[i]));
    // The ring position is the slot written last, not the next free one: 0 after the first print,
    // 499 after the 500th, and 1 after the 502nd.
    if (i == 0) { EXPECT_EQ(prints->GetRingPosition(), 0u) << "the first goes to slot 0"; }
    if (i == 499) { EXPECT_EQ(prints->GetRingPosition(), 499u); }
  }
  ASSERT_EQ(prints->GetFootprints().size(), 500u);
  EXPECT_EQ(prints->GetRingPosition(), 1u);
  // Facing +y, corner 0 lies 20 to the -x side.
  EXPECT_NEAR(prints->GetFootprints()[0].corners[0].x, 500.0f - 20.0f, 1e-4f) << "the 501st overwrote slot 0";
  EXPECT_NEAR(prints->GetFootprints()[1].corners[0].x, 501.0f - 20.0f, 1e-4f) << "the 502nd slot 1";
  EXPECT_NEAR(prints->GetFootprints()[2].corners[0].x, 2.0f - 20.0f, 1e-4f);
  // The mesh is refilled by Update, so its active counts are read after it: 500 prints make 500 *
  // 4 = 2000 vertices and 500 * 2 = 1000 triangles.
  prints->Update(0.5f);
  EXPECT_EQ(prints->GetLiveCount(), 500u);
  auto* data = static_cast<NiTriShapeData*>(prints->GetMesh()->GetModelData());
  EXPECT_EQ(data->GetActiveVertexCount(), 2000u);
  EXPECT_EQ(data->GetActiveTriangleCount(), 1000u);
  // Counts the prints ever placed, including the two that were overwritten, so it can exceed the
  // size of the ring.
  EXPECT_EQ(prints->GetPlacedCount(), 502u);
}

TEST_F(ChunkWaterGrassTest, AFootprintFadesOverThreeSeconds) {
  GeFootprintManager* prints = GeFootprintManager::Instance();
  const GePoint3 at{10, 20, 30};
  // The direction has length 2 on purpose: the quad checked at the end is still 40 long, so the
  // direction is normalised and does not stretch the print.
  GeFootprintRequest r = Step(at, {0, 2, 0});
  r.colour[0] = 0.5f;
  prints->AddFootprint(r);
  const struct {
    uint32_t live;
    float alpha;
  } steps[] = {{1, 2.0f / 3.0f}, {1, 1.0f / 3.0f}, {0, 0.0f}};
  for (const auto& s : steps) {
    prints->Update(1.0f);
    auto* data = static_cast<NiTriShapeData*>(prints->GetMesh()->GetModelData());
    EXPECT_EQ(prints->GetLiveCount(), s.live);
    EXPECT_EQ(data->GetActiveVertexCount(), 4 * s.live);
    EXPECT_EQ(prints->HasLiveFootprints(), s.live > 0);
    if (s.live) {
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(data->GetColors()[k].a, s.alpha, 1e-5f);
        EXPECT_EQ(data->GetColors()[k].r, 0.5f);
      }
      // The bound is half the diagonal of a 40 by 40 quad: the square root of 20 * 20 + 20 * 20 =
      // 800.
      EXPECT_NEAR(data->GetBound().GetRadius(), std::sqrt(800.0f), 1e-3f);
    }
  }
  EXPECT_EQ(prints->GetFootprints()[0].remaining, 0.0f);
  // Facing +y: length along y, width along x.
  const GePoint3 expected[4] = {{-10, 40, 30}, {-10, 0, 30}, {30, 0, 30}, {30, 40, 30}};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(prints->GetFootprints()[0].corners[k], expected[k]) << k;
}

TEST_F(ChunkWaterGrassTest, AtlasCellsMirrorsAndZeroDirections) {
  struct Case {
    int32_t cell;
    bool mirror;
    float uv[4][2];
  } cases[] = {
      {9, false, {{0.125f, 0.125f}, {0.125f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.125f}}},
      {9, true, {{0.25f, 0.125f}, {0.25f, 0.25f}, {0.125f, 0.25f}, {0.125f, 0.125f}}},
      {0, false, {{0, 0}, {0, 0.125f}, {0.125f, 0.125f}, {0.125f, 0}}},
      {63, false, {{0.875f, 0.875f}, {0.875f, 1}, {1, 1}, {1, 0.875f}}},
  };
  for (const Case& c : cases) {
    float uv[4][2];
    GeFootprintManager::AtlasCoordinates(c.cell, c.mirror, uv);
    for (int k = 0; k < 4; ++k) {
      EXPECT_FLOAT_EQ(uv[k][0], c.uv[k][0]) << c.cell << c.mirror << k;
      EXPECT_FLOAT_EQ(uv[k][1], c.uv[k][1]) << c.cell << c.mirror << k;
    }
  }
  GeFootprintManager* prints = GeFootprintManager::Instance();
  const GePoint3 at{5, 6, 7};
  // Zero, almost zero and NAN all fail to give a direction. The quad then shrinks to its position,
  // so no NAN reaches the vertices.
  for (GePoint3 direction : {GePoint3{0, 0, 0}, GePoint3{1e-7f, 0, 0}, GePoint3{NAN, 1, 0}}) {
    prints->AddFootprint(Step(at, direction, 9, true));
    const GeFootprintManager::Footprint& f = prints->GetFootprints()[prints->GetRingPosition()];
    for (const GePoint3& corner : f.corners) EXPECT_EQ(corner, at) << "a zero-size quad at the position";
    // The atlas cell is still worked out for such a print: the mirrored cell 9 starts at u = 0.25.
    EXPECT_FLOAT_EQ(f.uv[0][0], 0.25f);
  }
  GeFootprintRequest noWhere;
  prints->AddFootprint(noWhere);
  // The three are those of the loop above; the request without a position did not take a slot.
  EXPECT_EQ(prints->GetFootprints().size(), 3u) << "a request without a position places nothing";
}

TEST_F(ChunkWaterGrassTest, TheFootprintMeshDrawsBlendedWithoutWritingDepth) {
  GeFootprintManager* prints = GeFootprintManager::Instance();
  // With no print placed, Update still leaves a mesh with its full buffers of 2000 vertices and
  // 1000 triangles, and an active count of zero keeps it from drawing them.
  prints->Update(0.1f);
  NiTriShape* mesh = prints->GetMesh();
  ASSERT_TRUE(mesh);
  auto* data = static_cast<NiTriShapeData*>(mesh->GetModelData());
  EXPECT_EQ(data->GetVertexCount(), 2000u);
  EXPECT_EQ(data->GetTriangleCount(), 1000u);
  EXPECT_EQ(data->GetActiveVertexCount(), 0u);
  EXPECT_EQ(data->GetConsistency(), NiGeometryData::VOLATILE);
  // Entries 6 to 11 are the second quad: the pattern 0, 1, 2, 2, 3, 0 moved up by four vertices.
  // The indices are in place before any print exists, so filling a slot needs vertices only.
  EXPECT_EQ(std::vector<uint16_t>(data->GetTriList() + 6, data->GetTriList() + 12),
            (std::vector<uint16_t>{4, 5, 6, 6, 7, 4}));
  // The same alpha flags as on the water patches.
  EXPECT_EQ(NiDynamicCast<NiAlphaProperty>(mesh->GetProperty(NiProperty::ALPHA))->GetFlags(), 0x00ED);
  EXPECT_EQ(NiDynamicCast<NiZBufferProperty>(mesh->GetProperty(NiProperty::ZBUFFER))->GetFlags(), 0x000D);
  EXPECT_EQ(NiDynamicCast<NiStencilProperty>(mesh->GetProperty(NiProperty::STENCIL))->GetFlags(), 0x4D80);
  EXPECT_EQ(NiDynamicCast<NiVertexColorProperty>(mesh->GetProperty(NiProperty::VERTEX_COLOR))->GetFlags(), 0x10);
  EXPECT_EQ(TexturingOf(mesh)->GetApplyMode(), uint32_t(NiTexturingProperty::APPLY_DECAL));
  EXPECT_FALSE(prints->HasLiveFootprints());
}

}  // namespace watergrasstest
