/*
 * Checks how a map's sun and fog, sky dome, weather boards and shadows behave, together with the
 * script presets and proxies that reach them. Most cases write a chunk in memory, read it through
 * a GeEnvChunkReader into a live object, hang a hand-made node tree on its model where one is
 * needed, step Update, and then look at global shader constants, materials or renderer state. Much
 * of that state is process-wide: singletons, registered constants, detail switches, the current
 * map environment. The EnvTest fixture therefore sets it up before each case and takes it down
 * afterwards. The last case has a smaller fixture and compares drawn pixels instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include <d3dx9.h>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEntityModule.h"
#include "engine/loader/GeFactoryModule.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/graphics/GeAccumulator.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/AxEnvPresets.h"
#include "engine/scene/AxEnvProxies.h"
#include "engine/scene/GeChunkTerrain.h"
#include "engine/scene/GeMapChunk.h"
#include "engine/scene/GeMapRecordReader.h"
#include "engine/scene/GeSceneSky.h"
#include "engine/scene/GeShadowMap.h"
#include "engine/scene/GeSunLightFog.h"
#include "engine/scene/GeWeatherBoards.h"
#include "scenegraph/core/effects/NiLight.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiExtraDataKinds.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/render/NiRenderRegisterClasses.h"
#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/render/NiTexturingProperty.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"
#include "scenegraph/core/skin/NiSkinData.h"
#include "scenegraph/core/skin/NiSkinInstance.h"
#include "scenegraph/core/skin/NiSkinPartition.h"
#include "scenegraph/dx9/renderer/NiDX9Renderer.h"
#include "tests/engine/graphics/GraphicsTestFixture.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/scenegraph/core/geometry/GeometryTestSupport.h"
#include "tools/map/EnvChunkWriter.h"
#include "tools/map/EnvironmentEffectWriter.h"
#include "tests/support/EnvFileWriter.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/ProxyMapEnvironment.h"
#include "tests/support/RecordingTextureFactory.h"
#include "tests/support/TestMaterial.h"
#include "tools/map/TrrWriter.h"

// The weather pairs compared whole.
inline bool operator==(const GePoint& a, const GePoint& b) { return a.x == b.x && a.y == b.y; }

namespace {

using scenetest::FakeActor;
using Setting = EnvChunkWriter::Setting;

// Ordered comparisons with this value are false, so a range check written as "less than low, more
// than high" lets it through. The tests feed it to the cell lookup, to a fog colour and to a
// scale.
constexpr float kEnvNaN = std::numeric_limits<float>::quiet_NaN();
constexpr uint32_t kFloatType = 1;

// The constants that SetUp registers and TearDown releases. Add a name here before checking it in
// an EnvTest case: for a constant nobody registered, Constant returns an empty vector and First
// turns that into zeros, which can look like a real result.
const char* const kConstants[] = {
    "SunLightDir", "SunColor", "SCLightDiffuse", "SunAmbient", "SCLightAmbient", "FogColor", "DepthFogParam",
    "AtrHeightFog", "g_fShadowBright", "kLightViewProj", "kViewToLightProj", "WorldToLightProj", "SMAP_SIZE",
    "g_fBackBoardRotateScale", "g_fFrontBoardRotateScale", "g_fBackBoardLeftRightScale",
    "g_fFrontBoardLeftRightScale", "g_fBackBoardForwardBackScale", "g_fFrontBoardForwardBackScale",
    "g_fBackBoardUpDownScale", "g_fFrontBoardUpDownScale", "g_fCameraRotateDistance", "g_EyeRight", "g_PlayerDir",
    "g_fTransparents"};
// Shader names the sky and weather code asks materials for. SetUp puts a test shader behind each
// one, so that Material has something to answer with.
const char* const kShaders[] = {"Sky", "SkyTt", "WeatherBackBoard", "WeatherFrontBoard"};

// A setting whose every value is base + index (direction first, as stored in the file).
Setting MakeSetting(float base) {
  // With the value tied to the index, an expected number tells which field it came from: 0 to 2
  // direction, 3 to 5 ambient, 6 to 8 diffuse, 9 to 11 fog colour, 12 to 14 depth fog start, range
  // and density, 15 to 17 the same for height fog. MakeSetting(100) thus has a fog start of 112.
  Setting s{};
  for (size_t i = 0; i < s.size(); ++i) s[i] = base + float(i);
  return s;
}

// The reader is given just a pointer and a length. Callers keep the byte vector in a named
// variable until they have finished reading, and make a new reader to read the same bytes again.
GeEnvChunkReader Reader(const std::vector<uint8_t>& bytes) { return GeEnvChunkReader(bytes.data(), bytes.size()); }

// A single triangle without material or properties, so whatever a test later finds on it was put
// there by the test or by the code under test. The name matters, because effect parts are
// recognised by name.
NiPointer<NiTriShape> Shape(const char* name) {
  NiPointer<NiTriShape> shape =
      new NiTriShape(geomtest::ShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}));
  shape->SetName(NiInternedString(name));
  return shape;
}

// Children arrive as raw pointers, often out of temporary smart pointers made by nested Node
// calls. Those temporaries live until the end of the full expression; after that the parent's own
// reference keeps the child alive.
NiPointer<NiNode> Node(const char* name, std::initializer_list<NiAVObject*> children) {
  NiPointer<NiNode> node = new NiNode;
  node->SetName(NiInternedString(name));
  for (NiAVObject* child : children) node->AttachChild(child);
  return node;
}

// Starts graphics at 640 by 480 along with the entity and scene singletons, and offers helpers to
// place the focus actor and to read back global constants.
class EnvTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    // The hooks go in before the base fixture's own set-up runs; keep this order.
    NiRenderInstallStartupHooks();
    GraphicsFixture::SetUp();
    ASSERT_TRUE(Init(640, 480));
    // The paths expected later are these folders plus a file name. "dome.nif", for instance, has
    // to come out as Data\Scene\Sky\dome.nif, and presets are looked up under Data\Map.
    static const char kFolders[] =
        "Map = Data\\Map\\\nSceneSkyEffect = Data\\Scene\\Sky\\\nSceneWeatherEffect = Data\\Scene\\Weather\\\n";
    FcfDocument folders;
    // The size leaves out the literal's terminating zero, so that the parser is not handed a stray
    // character.
    ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    // Set ahead of the scene module's Init. TerrainChunksReceiveTheShadowTexture expects that
    // module to own a shadow map at this level.
    GeOptionModuleImpl::Instance()->SetLevel(3);
    ASSERT_TRUE(GeEntityModuleImpl::Instance()->Init());
    scene = GeSceneModuleImpl::Instance();
    ASSERT_TRUE(scene->Init());
    for (const char* name : kConstants) {
      // Sixteen floats are 64 bytes, enough for a 4 by 4 matrix such as kLightViewProj. Scalars
      // and colours use the front of an equally large block, which is why the tests read them
      // through First with a count. Starting from zero also lets a test recognise a constant that
      // was not written.
      const float zero[16] = {};
      ASSERT_TRUE(NiShaderFactory::RegisterGlobalConstant(NiInternedString(name), kFloatType, 64, zero));
    }
    for (const char* name : kShaders) {
      NiPointer<niftest::TestShader> shader = new niftest::TestShader(name);
      NiShaderFactory::GetInstance()->InsertShader(shader, 0xFFFFFFFFu);  // any implementation
      // The fixture holds a reference to each shader until TearDown, independent of what the
      // factory does with it.
      shaders.push_back(shader);
    }
    // Checked up front because later tests compare a shape's active material with Material(name).
    // If both were null, such a comparison would pass without proving anything.
    for (const char* name : kShaders) ASSERT_NE(Material(name), nullptr) << name;
    hero.SetPosition(GePoint3{});
    scene->SetFocusActor(&hero);
    // These switches are process-wide and some tests leave them changed:
    // SunFogLightsAndLowDetailFogStart, for one, ends with the in-world switch off. Each test
    // therefore starts by setting them again.
    SetEnvironmentLowDetail(false);
    SetEnvironmentInWorld(true);
    SetSkyEnabled(true);
    // The previous yaw belongs to the class and not to one object, so a yaw left by an earlier
    // test would otherwise count as a turn in the first weather update here.
    GeWeatherBoards::ResetPreviousYaw();
  }
  // Undoes SetUp, with the shaders let go before the base fixture takes graphics down. The scene
  // module may already be gone at this point, since one shadow test destroys it itself, so
  // DestroyInstance has to cope with a second call.
  void TearDown() override {
    for (const char* name : kConstants) NiShaderFactory::ReleaseGlobalConstant(NiInternedString(name));
    GeSceneModuleImpl::DestroyInstance();
    GeEntityModuleImpl::DestroyInstance();
    GeFactoryModuleImpl::DestroyInstance();
    GeOptionModuleImpl::DestroyInstance();
    SetCurrentMapEnvironment(nullptr);
    GeDistanceLOD::DestroyInstance();
    shaders.clear();
    GraphicsFixture::TearDown();
  }

  // Copies the constant's current bytes into floats, so the result stays as it is when the
  // constant is written again. A missing constant gives an empty vector; the reported size is in
  // bytes, hence the division by 4.
  static std::vector<float> Constant(const char* name) {
    uint32_t size = 0;
    const void* data = nullptr;
    if (!NiShaderFactory::GetGlobalConstant(NiInternedString(name), size, data) || !data) return {};
    std::vector<float> out(size / 4);
    std::memcpy(out.data(), data, out.size() * 4);
    return out;
  }
  // Cuts the 16-float block to the part a test cares about. If the constant is missing, resize
  // fills with zeros, so a check that expects zero cannot tell "absent" from "zero".
  static std::vector<float> First(const char* name, size_t n) {
    std::vector<float> v = Constant(name);
    v.resize(n);
    return v;
  }
  // The focus actor stands at p; the scene camera composes its final position and look-at.
  void Place(const GePoint3& p) {
    // Moving the actor alone changes nothing for the environment code, which follows the camera.
    // The zero-length camera update recomputes the final position and look-at without letting time
    // pass.
    hero.SetPosition(p);
    scene->GetSceneCamera()->Update(0.0f);
  }
  static NiMaterial* Material(const char* shader) { return GeEnvironmentShaderMaterial(shader); }

  // Borrowed from the singleton, which TearDown destroys. A test that destroys the module itself
  // sets this to null.
  GeSceneModuleImpl* scene = nullptr;
  // The scene module is told of this actor by pointer. As a fixture member it is still alive when
  // TearDown destroys that module.
  FakeActor hero{"hero"};
  std::vector<NiPointer<niftest::TestShader>> shaders;
};

// ---- sun and fog

TEST_F(EnvTest, SunFogChunkFailuresAndClamps) {
  // Two settings and a grid two cells wide with the bytes 0, 1 in the first row and 1, 5 in the
  // second. The 5 points past the last setting on purpose.
  const std::vector<uint8_t> valid = EnvChunkWriter::SunFog({MakeSetting(1), MakeSetting(2)}, 2, {0, 1, 1, 5}).Bytes();
  // Each proper prefix of the chunk must be refused, from no bytes at all up to one byte short.
  // The prefix gets its own vector of exactly that length, so nothing valid follows it in the same
  // buffer.
  for (size_t cut = 0; cut < valid.size(); ++cut) {
    GeSunLightFog sun(100.0f);
    std::vector<uint8_t> bytes(valid.begin(), valid.begin() + ptrdiff_t(cut));
    GeEnvChunkReader in = Reader(bytes);
    EXPECT_FALSE(sun.Read(in)) << cut;
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Three chunks that are long enough but make no sense: no setting to apply, a grid of width 0,
  // and a count of 268,435,456 settings with only a small chunk behind it. The last must be turned
  // down by comparing the count with the bytes that are left.
  for (const Case& c : {Case{"no settings", EnvChunkWriter::SunFog({}, 1, {0}).Bytes()},
                        Case{"empty grid", EnvChunkWriter::SunFog({MakeSetting(1)}, 0, {}).Bytes()},
                        Case{"count past the bytes", EnvChunkWriter().U32(0x10000000).Raw(valid).Bytes()}}) {
    GeSunLightFog sun(100.0f);
    GeEnvChunkReader in = Reader(c.bytes);
    EXPECT_FALSE(sun.Read(in)) << c.what;
  }
  GeSunLightFog sun(100.0f);
  GeEnvChunkReader in = Reader(valid);
  ASSERT_TRUE(sun.Read(in));
  // Cells are 100 units wide and stored row by row. (150, 50) is column 1, row 0, so byte 1 and
  // setting 1. (150, 150) is cell 1 x 2 + 1 = 3, whose byte 5 is limited to the last setting, 1.
  EXPECT_EQ(sun.FindSetting({50, 50, 0}), 0u);
  EXPECT_EQ(sun.FindSetting({150, 50, 0}), 1u);
  EXPECT_EQ(sun.FindSetting({150, 150, 0}), 1u) << "byte 5 of two settings: the last";
  EXPECT_EQ(sun.FindSetting({-500, -900, 0}), 0u) << "negative coordinates: cell 0";
  EXPECT_EQ(sun.FindSetting({99999, 50, 0}), 1u) << "past the grid: the last column";
  // Converting a NaN to an integer is undefined in C++, so the lookup has to catch it before it
  // computes a cell.
  EXPECT_EQ(sun.FindSetting({kEnvNaN, kEnvNaN, 0}), 0u);
}

TEST_F(EnvTest, SunFogReadNormalisesTheNegatedDirectionAndAppliesSettingZero) {
  Setting s = MakeSetting(0);
  // The vector (3, 0, -4) has length 5. Negated and divided by it, it becomes (-0.6, 0, 0.8), the
  // direction expected below.
  s[0] = 3, s[1] = 0, s[2] = -4;
  s[13] = 0.0f;  // fog range 0
  s[9] = kEnvNaN;   // fog colour red not a number
  // The height fog range. Like the zero depth range, a negative one is expected to come out as 1,
  // as the second value of AtrHeightFog.
  s[16] = -2.0f;
  const auto bytes = EnvChunkWriter::SunFog({s}, 1, {0}).Bytes();
  GeSunLightFog sun(100.0f);
  GeEnvChunkReader in = Reader(bytes);
  ASSERT_TRUE(sun.Read(in));
  EXPECT_FLOAT_EQ(sun.GetSunDirection().x, -0.6f);
  EXPECT_FLOAT_EQ(sun.GetSunDirection().z, 0.8f);
  // No Update has run yet, so Read alone must publish the constants from setting 0. The middle
  // component may well be a negative zero after the negation; it still compares equal to 0.
  EXPECT_EQ(First("SunLightDir", 3), (std::vector<float>{sun.GetSunDirection().x, 0.0f, sun.GetSunDirection().z}));
  EXPECT_EQ(First("SunColor", 3), (std::vector<float>{6, 7, 8}));
  EXPECT_EQ(First("SCLightDiffuse", 3), (std::vector<float>{6, 7, 8}));
  EXPECT_EQ(First("SunAmbient", 3), (std::vector<float>{3, 4, 5}));
  EXPECT_EQ(First("SCLightAmbient", 3), (std::vector<float>{3, 4, 5}));
  EXPECT_EQ(First("FogColor", 4), (std::vector<float>{0, 10, 11, 1})) << "non-finite colour: 0";
  EXPECT_EQ(First("DepthFogParam", 4), (std::vector<float>{12, 1, 14, 1})) << "range 0 stored as 1";
  EXPECT_EQ(sun.GetCurrent().values[13], 1.0f);
  EXPECT_EQ(First("AtrHeightFog", 4), (std::vector<float>{15, 1, 17, 1}));
  // The clear colour follows the fog colour, including the NaN red turned into 0, but with alpha 0
  // where the FogColor constant carries 1.
  const GeColor clear = GeGraphicsModuleImpl::Peek()->GetClearColor();
  EXPECT_EQ((std::vector<float>{clear.r, clear.g, clear.b, clear.a}), (std::vector<float>{0, 10, 11, 0}));
}

// Follows one value, the fog start, through a blend that is interrupted. The expected numbers fit
// one rule: time is first taken off the remaining seconds, then the state moves by step /
// remaining. With 3 s left and a 1 s step that is 1 / 2, so 112 on its way to 212 becomes 162.
TEST_F(EnvTest, SunFogBlendsOverThreeSecondsAndRetargetsFromTheBlendedState) {
  // Cells of 1000: column 0 region of setting 1, column 1 of setting 2.
  const auto bytes =
      EnvChunkWriter::SunFog({MakeSetting(0), MakeSetting(100), MakeSetting(200)}, 2, {1, 2, 1, 2}).Bytes();
  GeSunLightFog sun(1000.0f);
  GeEnvChunkReader in = Reader(bytes);
  ASSERT_TRUE(sun.Read(in));
  const float fogStart = 12.0f;
  // Read has applied setting 0. At (500, 500) the cell is column 0, whose byte 1 selects setting
  // 1, so this update starts a blend and finishes it in a single step.
  Place({500, 500, 0});
  sun.Update(3.0f);  // the whole blend at once
  EXPECT_EQ(sun.GetTarget(), sun.GetSetting(1));
  EXPECT_FLOAT_EQ(sun.GetCurrent().values[12], 100 + fogStart);

  Place({1500, 500, 0});
  sun.Update(1.0f);
  EXPECT_EQ(sun.GetTarget(), sun.GetSetting(2));
  EXPECT_FLOAT_EQ(sun.GetRemaining(), 2.0f);
  EXPECT_FLOAT_EQ(sun.GetCurrent().values[12], 150 + fogStart) << "halfway";
  EXPECT_FLOAT_EQ(First("DepthFogParam", 1)[0], 150 + fogStart);

  // The target changes while the state is at 162. The new blend starts from there and not from
  // setting 2, so half the way back to 112 is 137, and the clock starts again at 3 s.
  Place({500, 500, 0});  // back within the blend
  sun.Update(1.0f);
  EXPECT_EQ(sun.GetTarget(), sun.GetSetting(1));
  EXPECT_FLOAT_EQ(sun.GetRemaining(), 2.0f) << "a fresh 3 s";
  EXPECT_FLOAT_EQ(sun.GetCurrent().values[12], 125 + fogStart) << "halfway from the blended state";
  // One second remains after this step, and by the same rule the move is 1 / 1, the whole rest.
  // The value arrives while the remaining time is still above zero.
  sun.Update(1.0f);
  EXPECT_FLOAT_EQ(sun.GetCurrent().values[12], 100 + fogStart) << "the next frame reaches it";
  sun.Update(1.0f);
  EXPECT_FLOAT_EQ(sun.GetRemaining(), 0.0f);
  // GetCurrent hands out the live state by reference. With no time remaining, Update must not
  // write it again, or a value set from outside would last a single frame.
  sun.GetCurrent().values[12] = 7.0f;  // a script's write stays once the blend is over
  sun.Update(1.0f);
  EXPECT_FLOAT_EQ(sun.GetCurrent().values[12], 7.0f);
  // The direction stays that of setting 0, whose x is 0. Had it followed setting 1, x would be
  // near -0.57.
  EXPECT_FLOAT_EQ(sun.GetSunDirection().x, -0.0f) << "blending never changes the sun direction";
}

TEST_F(EnvTest, SunFogLightsAndLowDetailFogStart) {
  Setting s = MakeSetting(1);
  // Pointing straight down as stored, so the direction after negation is (0, 0, 1). That is what
  // column 0 of the light's rotation is checked against below.
  s[0] = 0, s[1] = 0, s[2] = -1;
  const auto bytes = EnvChunkWriter::SunFog({s}, 1, {0}).Bytes();
  GeSunLightFog sun(100.0f);
  GeEnvChunkReader in = Reader(bytes);
  ASSERT_TRUE(sun.Read(in));
  NiPointer<NiDirectionalLight> light = new NiDirectionalLight;
  NiPointer<NiAmbientLight> ambient = new NiAmbientLight;
  // Revision numbers taken before the call show how often the lights were touched, beyond what the
  // final colours can tell.
  const uint32_t lightRev = light->GetRevisionID(), ambientRev = ambient->GetRevisionID();
  sun.Update(0.1f);
  sun.ApplyToLights(light, ambient);
  EXPECT_EQ(light->GetRevisionID(), lightRev + 3 + 1) << "three colours and the world update";
  EXPECT_EQ(ambient->GetRevisionID(), ambientRev + 1);
  // The lights get twice the stored colours: diffuse 7, 8, 9 becomes 14, 16, 18 and ambient 4, 5,
  // 6 becomes 8, 10, 12. The shader constants carry the stored values undoubled, as the Read test
  // shows.
  EXPECT_EQ(light->GetDiffuseColor(), (NiColor{14, 16, 18}));
  EXPECT_EQ(light->GetAmbientColor(), (NiColor{0, 0, 0}));
  EXPECT_EQ(light->GetSpecularColor(), (NiColor{1, 1, 1}));
  EXPECT_EQ(ambient->GetAmbientColor(), (NiColor{8, 10, 12}));
  GePoint3 column;
  light->GetRotate().GetCol(0, column);
  EXPECT_EQ(column, (GePoint3{0, 0, 1}));
  sun.ApplyToLights(nullptr, nullptr);  // either light may be missing

  struct Case {
    bool low, inWorld;
    float start;
  };
  // The stored fog start is 13. Low detail halves it in the world, to 6.5, and replaces it by
  // 30000 outside; without low detail the in-world switch makes no difference. The switches take
  // effect at the next Update.
  for (const Case c : {Case{false, true, 13}, Case{true, true, 6.5f}, Case{true, false, 30000}, Case{false, false, 13}}) {
    SetEnvironmentLowDetail(c.low);
    SetEnvironmentInWorld(c.inWorld);
    sun.Update(0.1f);
    EXPECT_FLOAT_EQ(First("DepthFogParam", 1)[0], c.start) << c.low << c.inWorld;
  }
  // The detail rule changes just the constant. If it were written back into the state, each
  // low-detail frame would halve the start once more.
  EXPECT_FLOAT_EQ(sun.GetCurrent().values[12], 13.0f) << "the stored start is kept";
}

// ---- sky

TEST_F(EnvTest, SkyChunksKeepTheirValuesAndRefuseNamesOutsideTheFolder) {
  GeSceneSky sky;
  auto v1 = EnvChunkWriter::SkyV1("dome.nif", 50, 4, 3, 2).Bytes();
  // The height range of 4 is kept as its inverse, 0.25, the same number that is later attached to
  // the dome's shapes.
  GeEnvChunkReader in = Reader(v1);
  ASSERT_TRUE(sky.ReadV1(in));
  EXPECT_EQ(sky.GetEffectName(), "dome.nif");
  EXPECT_FLOAT_EQ(sky.GetBaseHeight(), 50);
  EXPECT_FLOAT_EQ(sky.GetMaxHeightInverse(), 0.25f);
  // Read makes the model object at once, with path and kind. The graph arrives later, which the
  // tests imitate with AttachRoot.
  ASSERT_NE(sky.GetModel(), nullptr) << "the model exists before its graph";
  EXPECT_EQ(sky.GetModel()->GetPath(), "Data\\Scene\\Sky\\dome.nif");
  EXPECT_EQ(sky.GetModel()->GetKind(), kEnvironmentModelKind);
  // A step to the parent folder, a drive letter and a leading backslash. The chunk itself is well
  // formed, so reading still succeeds; the sky simply ends up without a model.
  for (const char* bad : {"..\\..\\x.nif", "c:\\x.nif", "\\abs.nif"}) {
    GeSceneSky s;
    auto bytes = EnvChunkWriter::SkyV0(bad).Bytes();
    GeEnvChunkReader r = Reader(bytes);
    EXPECT_TRUE(s.ReadV0(r));
    EXPECT_EQ(s.GetModel(), nullptr) << bad;
  }
  GeSceneSky zero;
  auto maxZero = EnvChunkWriter::SkyV1("", 1, 0, 1, 1).Bytes();
  GeEnvChunkReader z = Reader(maxZero);
  ASSERT_TRUE(zero.ReadV1(z));
  EXPECT_EQ(zero.GetMaxHeightInverse(), 0.0f) << "no division by a zero height";
  EXPECT_EQ(zero.GetModel(), nullptr);
  // Each prefix of the longer chunk must fail. Those below 136 bytes go to ReadV0 and the rest to
  // ReadV1.
  for (size_t cut = 0; cut < v1.size(); ++cut) {
    GeSceneSky s;
    std::vector<uint8_t> bytes(v1.begin(), v1.begin() + ptrdiff_t(cut));
    GeEnvChunkReader r = Reader(bytes);
    EXPECT_FALSE(cut < 136 ? s.ReadV0(r) : s.ReadV1(r)) << cut;
  }
}

TEST_F(EnvTest, SkyPreparesOnceItsGraphExists) {
  GeSceneSky sky;
  auto v1 = EnvChunkWriter::SkyV1("dome.nif", 50, 4, 3, 2).Bytes();
  GeEnvChunkReader in = Reader(v1);
  ASSERT_TRUE(sky.ReadV1(in));
  // One shape for each outcome: no texture, a base texture, a material that is to be removed, and
  // particles that are to be left alone.
  NiPointer<NiTriShape> plain = Shape("plain"), textured = Shape("textured"), cleared = Shape("cleared");
  NiPointer<NiParticles> particles = new NiParticles;
  auto* texturing = new NiTexturingProperty;
  texturing->SetMap(NiTexturingProperty::BASE_INDEX,
                    new NiTexturingProperty::Map(NiRenderedTexture::Create(4, 4, NiRenderer::GetCurrent()), 0));
  textured->AddProperty(texturing);
  NiPointer<NiMaterial> ownMaterial = new niftest::TestMaterial("own");
  cleared->ApplyMaterial(ownMaterial);
  particles->ApplyMaterial(ownMaterial);
  // The effect_ rule has to reach down through the tree: "cleared" is not a direct child of
  // effect_glow but sits one node deeper.
  NiPointer<NiNode> root = Node("root", {plain, textured, Node("effect_glow", {Node("inner", {cleared}), particles})});
  root->SetScale(2.0f);
  root->UpdateProperties();
  sky.Update(0.1f);
  EXPECT_FALSE(sky.IsPrepared()) << "no graph yet";
  sky.GetModel()->AttachRoot(root, false);
  // The bound is set by hand after attaching, so that the radius Update sees is 995 whatever the
  // small triangles would give.
  root->SetWorldBound(NiBoundSphere(GePoint3{}, 995.0f));
  Place({10, 20, 0});
  sky.Update(0.1f);
  ASSERT_TRUE(sky.IsPrepared());
  // The dome is brought to a fixed radius whatever size it was modelled in: 99500 / 995 is 100,
  // and the root's own scale of 2 is multiplied in rather than replaced.
  EXPECT_FLOAT_EQ(root->GetScale(), 200.0f) << "99500 / 995 x 2";
  EXPECT_EQ(plain->GetActiveMaterial(), Material("Sky"));
  EXPECT_EQ(textured->GetActiveMaterial(), Material("SkyTt"));
  EXPECT_EQ(cleared->GetActiveMaterial(), nullptr) << "under an effect_ node the material goes";
  EXPECT_EQ(particles->GetActiveMaterial(), ownMaterial.Get()) << "particles keep theirs";
  // The fog heights travel with each ordinary shape as extra data, and shapes below an effect_
  // node get none.
  auto* extra = NiDynamicCast<NiFloatExtraData>(plain->GetExtraData(NiInternedString("g_SkyFogMaxHeightInv")));
  ASSERT_NE(extra, nullptr);
  EXPECT_FLOAT_EQ(extra->GetValue(), 0.25f);
  EXPECT_EQ(cleared->GetExtraData(NiInternedString("g_SkyFogBaseHeight")), nullptr);
  EXPECT_EQ(root->GetTranslate(), scene->GetSceneCamera()->GetFinalPosition()) << "the dome follows the camera";

  // The other branch of the scaling: radius 0 would mean a division by zero, so the scale must
  // stay at 3 while preparing still completes.
  GeSceneSky flat;
  GeEnvChunkReader in2 = Reader(v1);
  ASSERT_TRUE(flat.ReadV1(in2));
  NiPointer<NiNode> empty = Node("empty", {});
  empty->SetScale(3.0f);
  flat.GetModel()->AttachRoot(empty, false);
  empty->SetWorldBound(NiBoundSphere(GePoint3{}, 0.0f));
  flat.Update(0.1f);
  EXPECT_TRUE(flat.IsPrepared());
  EXPECT_FLOAT_EQ(empty->GetScale(), 3.0f) << "a root of radius 0 keeps its scale";
}

// A shape that records the scene camera's frustum each time the renderer is handed it to draw.
class FrustumSpyShape : public NiTriShape {
public:
  // The scene camera has its old frustum back once the sky's Render returns, so the far plane used
  // for the dome can be seen only from inside the draw itself.
  FrustumSpyShape() : NiTriShape(geomtest::ShapeData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2})) {}
  void RenderImmediate(NiRenderer* renderer) override {
    // Peek does not assume a scene module; without one, the shape is drawn and nothing is
    // recorded.
    if (GeSceneModuleImpl* s = GeSceneModuleImpl::Peek()) seen.push_back(s->GetSceneCamera()->GetNiCamera()->GetViewFrustum());
    NiTriShape::RenderImmediate(renderer);
  }
  // One entry per draw, so its size also counts how often the shape was drawn. The test clears it
  // before each round.
  std::vector<NiFrustum> seen;
};

// Renders the dome inside a main frame and compares the frustum during the draw with the one
// before it. Just the far plane may differ, and the camera, the sorter and the accumulator must be
// as they were when the call is over.
TEST_F(EnvTest, SkyDrawsWithAFarPlaneOfAMillionThenRestoresTheFrustum) {
  GeSceneSky sky;
  auto v0 = EnvChunkWriter::SkyV0("dome.nif").Bytes();
  GeEnvChunkReader in = Reader(v0);
  ASSERT_TRUE(sky.ReadV0(in));
  NiPointer<FrustumSpyShape> spy = new FrustumSpyShape;
  spy->SetName(NiInternedString("dome"));
  NiPointer<NiNode> root = Node("root", {spy});
  root->UpdateProperties();
  // Computes world transforms and bounds for the hand-made tree before it is attached and drawn.
  root->Update(0.0f);
  sky.GetModel()->AttachRoot(root, false);
  Place({0, 0, 0});
  sky.Update(0.1f);
  ASSERT_TRUE(sky.IsPrepared());
  NiCamera* camera = scene->GetSceneCamera()->GetNiCamera();
  const NiFrustum before = camera->GetViewFrustum();
  NiRenderer* renderer = NiRenderer::GetCurrent();
  NiAccumulator* sorter = renderer->GetSorter();
  GeAccumulator* accumulator = Module()->GetAccumulator();
  ASSERT_NE(accumulator, nullptr);
  // Also while the scene map holds opaque geometry in the accumulator's bucket for a later draw:
  // the dome is drawn within the call, under its own far plane.
  for (const bool bucketDrawing : {false, true}) {
    SCOPED_TRACE(bucketDrawing ? "bucket drawing on" : "bucket drawing off");
    // Both rounds use the same shape, so its record is emptied here, or the count of one below
    // would fail in the second.
    spy->seen.clear();
    accumulator->SetBucketDrawing(bucketDrawing);
    ASSERT_TRUE(Module()->BeginMainFrame(true));
    scene->GetSceneCamera()->Apply();
    sky.Render();
    // The second Render runs with the sky switched off and must add nothing. The single recorded
    // frustum below therefore proves both halves: drawn when on, skipped when off.
    SetSkyEnabled(false);
    sky.Render();
    SetSkyEnabled(true);
    ASSERT_EQ(spy->seen.size(), 1u) << "drawn once within the call, never while the sky is off";
    EXPECT_EQ(spy->seen[0].m_fFar, GeSceneSky::kFar);
    EXPECT_FALSE(spy->seen[0].m_bOrtho);
    EXPECT_EQ(spy->seen[0].m_fNear, before.m_fNear);
    EXPECT_EQ(camera->GetViewFrustum().m_fFar, before.m_fFar);
    EXPECT_EQ(renderer->GetSorter(), sorter) << "the accumulator is still the renderer's";
    // Switched back on in both rounds before the frame ends, so the setting under test covers the
    // sky's draw and not the end of the frame.
    accumulator->SetBucketDrawing(true);
    Module()->EndFrame();
    Module()->PresentFrame();
  }
}

// ---- weather

TEST_F(EnvTest, WeatherBoardsGetTheirShadersAndTheStoredScale) {
  GeWeatherBoards weather;
  // The eight scales come in pairs of back and front, in the order rotate, left-right,
  // forward-back, up-down. The first, 1, is thus the back board's rotate scale and the last, 8,
  // the front board's up-down scale.
  auto bytes = EnvChunkWriter::Weather({1, 2, 3, 4, 5, 6, 7, 8}, 0.5f, "rain.nif").Bytes();
  GeEnvChunkReader in = Reader(bytes);
  ASSERT_TRUE(weather.Read(in));
  EXPECT_FLOAT_EQ(weather.GetWeatherScale(), 0.5f);
  // The board kind comes from a node's name, matched anywhere in it and without regard to case:
  // "sky_weather_Back" counts as a back board, "WEATHER_F" as a front one. The material goes to
  // all geometry below, here through the node "deep".
  NiPointer<NiTriShape> back = Shape("b"), front = Shape("f"), both = Shape("x"), other = Shape("o");
  NiPointer<NiNode> root = Node("root", {Node("sky_weather_Back", {Node("deep", {back})}),
                                         Node("WEATHER_F", {front}), Node("weather_b weather_f", {both}), other});
  weather.GetModel()->AttachRoot(root, false);
  weather.Update(0.1f);
  ASSERT_TRUE(weather.IsPrepared());
  EXPECT_EQ(back->GetActiveMaterial(), Material("WeatherBackBoard"));
  EXPECT_EQ(front->GetActiveMaterial(), Material("WeatherFrontBoard"));
  EXPECT_EQ(both->GetActiveMaterial(), Material("WeatherFrontBoard")) << "both match: front last";
  // The back material was applied first and stayed on the shape; the front one was added after it
  // and is the active one. Swapping the two steps would change which board such a node becomes.
  EXPECT_EQ(both->GetMaterialCount(), 2u);
  EXPECT_EQ(other->GetActiveMaterial(), nullptr);
  EXPECT_FLOAT_EQ(root->GetScale(), 0.5f);
  EXPECT_EQ(First("g_fFrontBoardUpDownScale", 1)[0], 8.0f);
  EXPECT_EQ(First("g_fBackBoardRotateScale", 1)[0], 1.0f);

  // An empty name draws nothing; a later load gets the shaders and the stored scale; setting a
  // scale rescales only a loaded model.
  weather.LoadEffectFile("");
  EXPECT_EQ(weather.GetModel(), nullptr);
  weather.Update(0.1f);
  // With no model loaded there is nothing to rescale, and the call must not overwrite the scale
  // read from the chunk, which the next load applies.
  weather.SetWeatherScale(3.0f);
  EXPECT_FLOAT_EQ(weather.GetWeatherScale(), 0.5f) << "the stored scale, not the model's";
  // The count is taken right before Render, so that an unchanged number means this call issued no
  // draw.
  const uint64_t draws = platform::test::D3D9CallCount("IDirect3DDevice9::DrawIndexedPrimitive");
  weather.Render();
  EXPECT_EQ(platform::test::D3D9CallCount("IDirect3DDevice9::DrawIndexedPrimitive"), draws);
  weather.LoadEffectFile("snow.nif");
  ASSERT_NE(weather.GetModel(), nullptr);
  EXPECT_EQ(weather.GetModel()->GetPath(), "Data\\Scene\\Weather\\snow.nif");
  EXPECT_EQ(weather.GetModel()->GetKind(), kEnvironmentModelKind);
  // A newly named effect starts unprepared again, although the same object was prepared with the
  // previous model.
  weather.Update(0.1f);
  EXPECT_FALSE(weather.IsPrepared());
  NiPointer<NiTriShape> later = Shape("later");
  // Here the root itself carries the matching name, so the search has to include the root and not
  // just its children.
  NiPointer<NiNode> root2 = Node("weather_f", {later});
  weather.GetModel()->AttachRoot(root2, false);
  weather.Update(0.1f);
  EXPECT_TRUE(weather.IsPrepared());
  EXPECT_EQ(later->GetActiveMaterial(), Material("WeatherFrontBoard"));
  EXPECT_FLOAT_EQ(root2->GetScale(), 0.5f);
  // Taken before the negative scale is set, to show that the property found afterwards came from
  // that call.
  EXPECT_EQ(root2->GetProperty(NiProperty::STENCIL), nullptr);
  weather.SetWeatherScale(-3.0f);
  EXPECT_FLOAT_EQ(root2->GetScale(), 3.0f) << "a negative scale by its magnitude";
  const auto* faces = static_cast<NiStencilProperty*>(root2->GetProperty(NiProperty::STENCIL));
  ASSERT_NE(faces, nullptr);
  EXPECT_EQ(faces->GetDrawMode(), NiStencilProperty::DRAW_BOTH) << "both faces drawn";
  EXPECT_FLOAT_EQ(weather.GetWeatherScale(), 0.5f);
  // Refused as a whole: the model keeps the scale of the last valid call, 3, and does not fall
  // back to the stored 0.5.
  weather.SetWeatherScale(kEnvNaN);
  EXPECT_FLOAT_EQ(root2->GetScale(), 3.0f) << "a scale that is not a number is refused";
}

// The boards hang at an anchor point, normally the camera's look-at, and turn its movement into a
// texture scroll. Movement, turning and the limit on the anchor's distance are checked one after
// the other, each building on the state left by the one before.
TEST_F(EnvTest, WeatherAnchorAndScrollFollowTheCamera) {
  GeWeatherBoards weather;
  auto bytes = EnvChunkWriter::Weather({}, 1.0f, "rain.nif").Bytes();
  GeEnvChunkReader in = Reader(bytes);
  ASSERT_TRUE(weather.Read(in));
  NiPointer<NiNode> root = Node("root", {Shape("s")});
  weather.GetModel()->AttachRoot(root, false);
  GeSceneCameraImpl* camera = scene->GetSceneCamera();
  float nearD, midD, farD;
  camera->GetDistances(nearD, midD, farD);

  Place({1000, 0, 0});
  weather.Update(0.1f);
  const GePoint3 first = camera->GetFinalLookAt();
  const GePoint3 toLook = camera->GetFinalLookAt() - camera->GetFinalPosition();
  // A precondition: within this distance the anchor is the look-at itself. Beyond it the clamp
  // checked at the end of the test would apply and the equalities below would not hold.
  ASSERT_LT(toLook.Length(), farD + 500.0f) << "the look-at is the anchor";
  EXPECT_EQ(weather.GetLastAnchor(), first);
  // There is no earlier anchor to measure from. Counting from the origin would make the weather
  // jump when it first appears.
  EXPECT_EQ(weather.GetScroll(), GePoint3{}) << "the first anchor moves nothing";
  EXPECT_EQ(root->GetTranslate(), first);

  Place({1000, 5000, 0});
  weather.Update(0.1f);
  // The scroll is the anchor's movement divided by 5000, so walking 5000 units along y scrolls by
  // about one whole unit.
  const GePoint3 moved = camera->GetFinalLookAt() - first;
  EXPECT_NEAR(weather.GetScroll().y, moved.y / 5000.0f, 1e-6);
  EXPECT_NEAR(First("g_PlayerDir", 3)[1], moved.y / 5000.0f, 1e-6);

  // A yaw of 90 degrees turns the scroll offset and moves the rotate distance by 0.3 pi.
  const GePoint3 before = weather.GetScroll();
  // The actor stays at the same point, which leaves the turn as the only change. The rotate
  // distance goes down by 0.6 times the angle in radians: 0.6 x pi / 2 = 0.3 pi, about 0.94.
  camera->SetYawDegrees(camera->GetYawDegrees() + 90.0f);
  Place({1000, 5000, 0});
  weather.Update(0.1f);
  EXPECT_NEAR(weather.GetRotateDistance(), -0.3f * 3.1415927f, 1e-5);
  // The offset turns against the camera, by minus 90 degrees: with cosine 0 and sine -1, an offset
  // of (0, 1) becomes (1, 0). Turned the other way, the signs of both checks would be reversed.
  EXPECT_NEAR(weather.GetScroll().x, before.y, 1e-5) << "rows (cos, sin), (-sin, cos)";
  EXPECT_NEAR(weather.GetScroll().y, -before.x, 1e-5);
  EXPECT_NEAR(First("g_fCameraRotateDistance", 1)[0], weather.GetRotateDistance(), 1e-6);
  // The boards stand upright: their forward axis is level and of unit length, and their right axis
  // is perpendicular to it.
  GePoint3 right, forward;
  root->GetRotate().GetCol(0, right);
  root->GetRotate().GetCol(1, forward);
  EXPECT_NEAR(forward.z, 0.0f, 1e-6);
  EXPECT_NEAR(forward.Length(), 1.0f, 1e-5);
  EXPECT_NEAR(right.Dot(forward), 0.0f, 1e-5);

  // A camera far from its look-at: the anchor is clamped to the far distance + 500.
  GeWeatherBoards far;
  GeEnvChunkReader in2 = Reader(bytes);
  ASSERT_TRUE(far.Read(in2));
  far.GetModel()->AttachRoot(Node("r", {}), false);
  // Pulls the camera far back, so that the look-at lies beyond the far distance plus 500 and the
  // clamp comes into play.
  camera->SetDistanceOffset(5000.0f);
  Place({0, 0, 0});
  far.Update(0.1f);
  const GePoint3 eye = camera->GetFinalPosition(), look = camera->GetFinalLookAt();
  // Makes sure the clamp is really reached; otherwise the next check could not tell a clamp from a
  // plain look-at.
  ASSERT_GT((look - eye).Length(), farD + 500.0f);
  EXPECT_NEAR((far.GetLastAnchor() - eye).Length(), farD + 500.0f, 0.05f);
  GePoint3 along = far.GetLastAnchor() - eye, toward = look - eye;
  along.Unitize();
  toward.Unitize();
  EXPECT_NEAR(along.Dot(toward), 1.0f, 1e-5) << "on the line from the eye to the look-at";
}

// ---- shadow brightness

TEST_F(EnvTest, ShadowBrightnessIsSetAtOnceAndOutlivesTheObject) {
  {
    // The inner scope ends the object's life before the constant is read at the bottom, which
    // shows that destroying it does not reset the brightness.
    GeShadowBrightness brightness;
    EXPECT_EQ(brightness.GetBrightness(), 1.0f);
    auto bytes = EnvChunkWriter::Brightness(0.4f).Bytes();
    GeEnvChunkReader in = Reader(bytes);
    ASSERT_TRUE(brightness.Read(in));
    // Three of a float's four bytes. The failed read has to leave the earlier 0.4 alone instead of
    // storing a partial value.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 3);
    GeEnvChunkReader short_ = Reader(cut);
    EXPECT_FALSE(brightness.Read(short_));
    EXPECT_EQ(brightness.GetBrightness(), 0.4f);
  }
  EXPECT_EQ(First("g_fShadowBright", 1)[0], 0.4f);
}

// ---- shadow map

// The bones go into `keep`, which the caller holds while the skin lives.
NiPointer<NiSkinInstance> SkinWithBonesPerVertex(NiTriShapeData* data, uint16_t perVertex,
                                                std::vector<NiPointer<NiNode>>& keep) {
  // Makes one bone per requested influence and ties each of them to all three vertices, so a
  // vertex has exactly perVertex influences. The weights are 1 / bones each: for four bones 0.25,
  // adding up to 1.
  const uint16_t bones = perVertex;
  auto* records = new NiSkinData::BoneData[bones];
  for (uint16_t b = 0; b < bones; ++b) {
    std::vector<NiSkinData::BoneVertData> w;
    for (uint16_t v = 0; v < 3; ++v) w.push_back({v, 1.0f / bones});
    records[b].m_usVerts = uint16_t(w.size());
    records[b].m_pkBoneVertData = geomtest::EngineArray(w);
  }
  std::vector<NiAVObject*> objects;
  for (uint16_t b = 0; b < bones; ++b) {
    keep.push_back(new NiNode);
    objects.push_back(keep.back());
  }
  auto* skinData = new NiSkinData(bones, records, GeTransform(), data->GetVertices(), 3);
  // The bone made last also serves as the skeleton's root. Since `keep` is shared by several
  // skins, back() is right only because this skin's bones were the most recent to be added.
  NiPointer<NiSkinInstance> skin = new NiSkinInstance(skinData, keep.back(), objects.data());
  NiPointer<NiSkinPartition> partition = new NiSkinPartition;
  // Asks for partitions with perVertex bones per vertex. The sorter picks its slot from that
  // number, so the caller asserts it again before relying on it.
  EXPECT_TRUE(partition->MakePartitions(data, skinData, 4, perVertex, true));
  skin->SetSkinPartition(partition);
  return skin;
}

TEST_F(EnvTest, SorterChoosesTheDepthShaderOrSkipsTheCaster) {
  GeShadowMap shadow;
  ASSERT_TRUE(shadow.Init());
  GeShadowMapSorter* sorter = shadow.GetSorter();
  std::vector<NiPointer<niftest::TestShader>> depthShaders;
  // Replaces the sorter's depth materials with test ones. Each has a shader of its own that counts
  // its set-ups, so the drawing can later be traced to a slot.
  for (uint32_t i = 0; i < GeShadowMapSorter::SLOT_COUNT; ++i) {
    auto* material = new niftest::TestMaterial(GeShadowMapSorter::kShaderNames[i]);
    depthShaders.push_back(new niftest::TestShader(GeShadowMapSorter::kShaderNames[i]));
    material->shader = depthShaders.back();
    sorter->m_materials[i] = material;
  }
  NiPointer<NiMaterial> standard = new niftest::TestMaterial("NiStandardMaterial");
  NiPointer<NiMaterial> previous = new niftest::TestMaterial("previous");
  NiPointer<NiTexture> texture = NiRenderedTexture::Create(4, 4, NiRenderer::GetCurrent());
  enum { NONE = -1 };
  struct Case {
    const char* name;
    uint16_t perVertex;  // 0: not skinned
    bool test, blend, base, effectParent, standardActive;
    int slot;
  };
  using S = GeShadowMapSorter;
  // The rules behind the table: a caster is skipped when it is alpha-blended, has no base map,
  // shows the standard material, or has "effect_" in its own or its parent's name. Otherwise four
  // bones per vertex mean SKIN, fewer mean AVATAR and no skin means MODEL; alpha testing picks the
  // _ALPHA variant. Blending wins over testing, as the "blended" row shows.
  const Case cases[] = {
      {"opaque", 0, false, false, true, false, false, S::MODEL},
      {"alpha-tested", 0, true, false, true, false, false, S::MODEL_ALPHA},
      {"blended", 0, true, true, true, false, false, NONE},
      {"no base map", 0, false, false, false, false, false, NONE},
      {"skin 4", 4, false, false, true, false, false, S::SKIN},
      {"skin 4 tested", 4, true, false, true, false, false, S::SKIN_ALPHA},
      {"skin 3", 3, false, false, true, false, false, S::AVATAR},
      {"skin 2 tested", 2, true, false, true, false, false, S::AVATAR_ALPHA},
      {"effect_self", 0, false, false, true, false, false, NONE},
      {"under effect", 0, false, false, true, true, false, NONE},
      {"standard", 0, false, false, true, false, true, NONE},
  };
  std::vector<NiPointer<NiNode>> bones;
  std::vector<NiPointer<NiTriShape>> shapes;
  NiPointer<NiNode> root = Node("root", {});
  for (const Case& c : cases) {
    // The case's label is not its shape's name here: "x_effect_y" has the marker in the middle, so
    // matching just the beginning of a name would miss it.
    NiPointer<NiTriShape> g = Shape(std::strcmp(c.name, "effect_self") == 0 ? "x_effect_y" : c.name);
    if (c.perVertex) g->SetSkinInstance(SkinWithBonesPerVertex(static_cast<NiTriShapeData*>(g->GetModelData()), c.perVertex, bones));
    auto* alpha = new NiAlphaProperty;
    alpha->SetAlphaTesting(c.test);
    alpha->SetAlphaBlending(c.blend);
    g->AddProperty(alpha);
    auto* texturing = new NiTexturingProperty;
    if (c.base) texturing->SetMap(NiTexturingProperty::BASE_INDEX, new NiTexturingProperty::Map(texture, 0));
    g->AddProperty(texturing);
    g->ApplyMaterial(c.standardActive ? standard : previous);
    // The effect parent is a temporary as well, kept after this statement by the root's reference
    // to it. Its name, too, has the marker away from the start.
    root->AttachChild(c.effectParent ? static_cast<NiAVObject*>(Node("an effect_part", {g})) : g.Get());
    shapes.push_back(g);
  }
  root->UpdateProperties();
  root->Update(0.0f);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    if (c.perVertex) {
      // If the partitioner had settled on another number of bones, the expected slots would be
      // wrong for a reason that has nothing to do with the sorter.
      NiSkinPartition* p = shapes[i]->GetSkinInstance()->GetSkinPartition();
      ASSERT_GT(p->GetPartitionCount(), 0u) << c.name;
      ASSERT_EQ(p->GetPartitions()[0].m_usBonesPerVertex, c.perVertex) << c.name;
    }
    // Choose reports "skip" as SLOT_COUNT, one past the last slot, whereas the table writes it as
    // -1.
    EXPECT_EQ(int(S::Choose(shapes[i])), c.slot == NONE ? int(S::SLOT_COUNT) : c.slot) << c.name;
  }
  // Drawn: each caster shows its previous material afterwards.
  NiVisibleArray visible(16, 16);
  for (auto& g : shapes) visible.Add(g);
  ASSERT_TRUE(Module()->BeginMainFrame(true));
  scene->GetSceneCamera()->Apply();
  sorter->DrawVisibleArray(visible);
  Module()->EndFrame();
  // Builds the expected number of set-ups per slot from the same table. The six drawn cases fall
  // into six different slots, so each of those shaders should be set up once.
  std::vector<uint32_t> drawn(GeShadowMapSorter::SLOT_COUNT, 0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(shapes[i]->GetActiveMaterial(), c.standardActive ? standard.Get() : previous.Get()) << c.name;
    if (c.slot == NONE) {
      // A skipped caster must still own just the material the test gave it. One that was given a
      // depth material and then switched back would pass the check above but fail here.
      EXPECT_EQ(shapes[i]->GetMaterialCount(), 1u) << c.name << ": never given a depth material";
    }
    if (c.slot != NONE) ++drawn[c.slot];
  }
  for (uint32_t i = 0; i < GeShadowMapSorter::SLOT_COUNT; ++i)
    EXPECT_EQ(depthShaders[i]->setups, drawn[i]) << GeShadowMapSorter::kShaderNames[i];
}

// Matrix product for row vectors, so a is applied before b. The output is cleared and summed in
// place and therefore must not be one of the inputs. Results are compared with the constants by
// exact equality, so the order of the additions matters too.
void MultiplyEnv(const float a[4][4], const float b[4][4], float out[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      out[r][c] = 0.0f;
      for (int k = 0; k < 4; ++k) out[r][c] += a[r][k] * b[k][c];
    }
}

TEST_F(EnvTest, ShadowPassBracketsTheCasterPassAndSetsItsConstants) {
  GeShadowMap shadow;
  ASSERT_TRUE(shadow.Init());
  EXPECT_EQ(shadow.GetWidth(), 1024u);
  struct Zoom {
    float zoom, half;
  };
  // The half width of the light's view grows with the zoom from 750 to 1500: at 0.5 it is 750 +
  // 0.5 x 750 = 1125.
  for (const Zoom z : {Zoom{0.0f, 750.0f}, Zoom{1.0f, 1500.0f}, Zoom{0.5f, 1125.0f}}) {
    shadow.Update({0, 0, -3}, {100, 200, 0}, z.zoom);
    const NiFrustum& f = shadow.GetCamera()->GetViewFrustum();
    EXPECT_EQ((std::vector<float>{f.m_fLeft, f.m_fRight, f.m_fTop, f.m_fBottom}),
              (std::vector<float>{-z.half, z.half, z.half, -z.half}));
    EXPECT_TRUE(f.m_bOrtho);
    EXPECT_EQ(f.m_fFar, 20000.0f);
  }
  // The light camera stands 10000 units from the focus along the given direction, which is
  // normalised first: (0, 0, -3) has length 3 but still leads to z = -10000. With a far plane of
  // 20000 the focus lies halfway through the view.
  EXPECT_EQ(shadow.GetCamera()->GetWorldTranslate(), (GePoint3{100, 200, -10000}));

  Place({0, 0, 0});
  NiRenderer* renderer = NiRenderer::GetCurrent();
  ASSERT_TRUE(Module()->BeginMainFrame(true));
  GeCamera* sceneCamera = scene->GetSceneCamera();
  Module()->SetCamera(sceneCamera);
  // A colour with four different components, so that a restore that mixes up or drops a channel
  // shows after EndPass.
  renderer->SetBackgroundColor(NiColorA{0.1f, 0.2f, 0.3f, 0.4f});
  NiAccumulator* sorter = renderer->GetSorter();
  const NiRenderTargetGroup* group = renderer->GetCurrentRenderTargetGroup();
  // Without a current group, "the same group afterwards" would compare null with null.
  ASSERT_NE(group, nullptr);

  // From here until EndPass the renderer uses the shadow map's own sorter, target, camera and
  // background. The values to compare with were taken just above.
  shadow.BeginPass();
  EXPECT_TRUE(shadow.IsPassActive());
  EXPECT_EQ(renderer->GetSorter(), shadow.GetSorter());
  EXPECT_EQ(renderer->GetCurrentRenderTargetGroup(), shadow.GetTargetGroup());
  EXPECT_EQ(Module()->GetCamera(), shadow.GetCameraWrapper());
  NiColorA background;
  renderer->GetBackgroundColor(background);
  EXPECT_EQ((std::vector<float>{background.r, background.g, background.b, background.a}),
            (std::vector<float>{1, 1, 1, 0}));
  auto* dx9 = NiDynamicCast<NiDX9Renderer>(renderer);
  ASSERT_NE(dx9, nullptr);
  float vp[4][4];
  // The expected matrix is built from what the device really holds, view times projection, so the
  // constants must agree with the transforms the casters are drawn with.
  MultiplyEnv(dx9->GetD3DView().m, dx9->GetD3DProj().m, vp);
  EXPECT_EQ(First("kLightViewProj", 16), std::vector<float>(&vp[0][0], &vp[0][0] + 16));
  EXPECT_EQ(First("WorldToLightProj", 16), std::vector<float>(&vp[0][0], &vp[0][0] + 16));
  // The light camera's view: its position goes to the origin of view space.
  const GePoint3 eye = shadow.GetCamera()->GetWorldTranslate();
  // Multiplied as a row vector with w = 1, so the translation row takes part. Floats near 10000
  // are about 0.001 apart, which is why 0.01 is allowed.
  const float viewed[4] = {eye.x, eye.y, eye.z, 1.0f};
  for (int c = 0; c < 3; ++c) {
    float v = 0.0f;
    for (int k = 0; k < 4; ++k) v += viewed[k] * dx9->GetD3DView().m[k][c];
    EXPECT_NEAR(v, 0.0f, 0.01f) << c;
  }
  NiCamera* cam = scene->GetSceneCamera()->GetNiCamera();
  const GeMatrix3& R = cam->GetWorldRotate();
  const GePoint3 T = cam->GetWorldTranslate();
  // Takes a point from the scene camera's view space to the world. The rows are the camera's
  // right, up and forward axes, columns 2, 1 and 0 of its rotation, followed by its position; the
  // view-space origin thus lands on T. Multiplied by the light's matrix it leads straight into the
  // shadow map.
  const float C[4][4] = {{R.Get(0, 2), R.Get(1, 2), R.Get(2, 2), 0},
                         {R.Get(0, 1), R.Get(1, 1), R.Get(2, 1), 0},
                         {R.Get(0, 0), R.Get(1, 0), R.Get(2, 0), 0},
                         {T.x, T.y, T.z, 1}};
  float cvp[4][4];
  MultiplyEnv(C, vp, cvp);
  EXPECT_EQ(First("kViewToLightProj", 16), std::vector<float>(&cvp[0][0], &cvp[0][0] + 16));
  EXPECT_EQ(First("SMAP_SIZE", 1)[0], 1024.0f);

  shadow.EndPass();
  EXPECT_FALSE(shadow.IsPassActive());
  EXPECT_EQ(renderer->GetSorter(), sorter);
  EXPECT_EQ(renderer->GetCurrentRenderTargetGroup(), group);
  EXPECT_EQ(Module()->GetCamera(), sceneCamera);
  renderer->GetBackgroundColor(background);
  const float want[4] = {0.1f, 0.2f, 0.3f, 0.4f}, got[4] = {background.r, background.g, background.b, background.a};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1.0f / 255) << "the renderer keeps 8 bits";

  // A lost device: nothing at all, and nothing null is installed at the end.
  GeGraphicsModuleImpl::OnDeviceLost(nullptr);
  // The pass must not begin while the device is lost. EndPass is called anyway, as a frame would
  // do, and has no saved state to put back.
  shadow.BeginPass();
  EXPECT_EQ(renderer->GetSorter(), sorter);
  EXPECT_FALSE(shadow.IsPassActive());
  shadow.EndPass();
  EXPECT_EQ(renderer->GetSorter(), sorter);
  GeGraphicsModuleImpl::OnDeviceReset(false, nullptr);
  // Lost between begin and end: the next pass keeps what the frame had before the first.
  shadow.BeginPass();
  GeGraphicsModuleImpl::OnDeviceLost(nullptr);
  shadow.EndPass();
  EXPECT_TRUE(shadow.IsPassActive()) << "the flag stays while the device is lost";
  GeGraphicsModuleImpl::OnDeviceReset(false, nullptr);
  // The interrupted pass left its own sorter and camera installed with the flag still set. If
  // BeginPass saved those as the previous state, the following EndPass would restore the shadow
  // sorter for good; the checks below demand the frame's.
  shadow.BeginPass();
  shadow.EndPass();
  EXPECT_EQ(renderer->GetSorter(), sorter);
  EXPECT_EQ(Module()->GetCamera(), sceneCamera);
  Module()->EndFrame();
}

TEST_F(EnvTest, ShadowPassWithoutASceneCameraSetsOnlyTheLightMatrix) {
  GeShadowMap shadow;
  ASSERT_TRUE(shadow.Init());
  // Destroyed only after the shadow map has been initialised, so what is missing is the scene
  // camera and not the shadow map's own resources.
  GeSceneModuleImpl::DestroyInstance();
  scene = nullptr;
  // The constant as it stands before the pass, to show that a matrix which needs the scene camera
  // is left alone and not filled with something made up.
  const std::vector<float> untouched = Constant("kViewToLightProj");
  ASSERT_TRUE(Module()->BeginMainFrame(true));
  shadow.BeginPass();
  EXPECT_FALSE(shadow.IsPassActive());
  // The light's own matrix needs no scene camera and is still set. Everything else about the pass
  // stays off, and SMAP_SIZE keeps the zero it was registered with.
  EXPECT_NE(First("kLightViewProj", 16), std::vector<float>(16, 0.0f));
  EXPECT_EQ(Constant("kViewToLightProj"), untouched);
  EXPECT_EQ(First("SMAP_SIZE", 1)[0], 0.0f);
  shadow.EndPass();
  Module()->EndFrame();
}

TEST_F(EnvTest, ReceiversGetTheShadowTextureInSlotTen) {
  GeShadowMap shadow;
  ASSERT_TRUE(shadow.Init());
  NiPointer<NiTriShape> bare = Shape("bare"), held = Shape("held");
  auto* texturing = new NiTexturingProperty;
  NiPointer<NiTexture> old = NiRenderedTexture::Create(4, 4, NiRenderer::GetCurrent());
  // A shape that already uses the receiver slot. The test keeps the pointer to the map, to see
  // afterwards whether the object itself was kept or replaced.
  auto* existing = new NiTexturingProperty::ShaderMap(old, 3);
  texturing->SetShaderMap(GeShadowMap::kReceiverSlot, existing);
  held->AddProperty(texturing);
  NiPointer<NiNode> root = Node("root", {Node("inner", {bare}), held});
  root->UpdateProperties();
  // Called on the root alone; both shapes, one of them a node deeper, must be reached from there.
  shadow.AttachToReceiver(root);
  for (NiTriShape* g : {bare.Get(), held.Get()}) {
    auto* p = static_cast<NiTexturingProperty*>(g->GetProperty(NiProperty::TEXTURING));
    ASSERT_NE(p, nullptr);
    NiTexturingProperty::ShaderMap* map = p->GetShaderMap(GeShadowMap::kReceiverSlot);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->GetTexture(), shadow.GetTexture());
  }
  // The slot is written as a number here, so that changing kReceiverSlot would be noticed. A map
  // made from scratch is clamped at its borders and not filtered, which keeps neighbouring depths
  // from being averaged.
  auto* made = static_cast<NiTexturingProperty*>(bare->GetProperty(NiProperty::TEXTURING))->GetShaderMap(10);
  EXPECT_EQ(made->GetClampMode(), NiTexturingProperty::CLAMP_S_CLAMP_T);
  EXPECT_EQ(made->GetFilterMode(), NiTexturingProperty::FILTER_NEAREST);
  EXPECT_EQ(static_cast<NiTexturingProperty*>(held->GetProperty(NiProperty::TEXTURING))->GetShaderMap(10), existing)
      << "an existing map only changes its texture";
}

TEST_F(EnvTest, TerrainChunksReceiveTheShadowTexture) {
  GeShadowMap* shadow = scene->GetShadowMap();
  ASSERT_NE(shadow, nullptr) << "graphics level 3";
  RecordingTextureFactory textures;
  GeMapLoadContextPtr context = new GeMapLoadContext;
  context->name = "mapa";
  context->sceneFolder = "Data\\Scene\\";
  context->textures = &textures;
  const std::vector<uint8_t> data = trrwrite::Trr().Payload().data;
  // Puts the terrain payload into the in-memory file system, so that loading goes through the
  // ordinary file path.
  MemoryFileSource::Mounted()->Put("Data\\trr.bin", data);
  std::unique_ptr<GeFile> file(GeFileSystem::OpenRead("Data\\trr.bin", 0));
  ASSERT_NE(file, nullptr);
  GeChunkTerrain terrain(context);
  GeMapRecordReader in(*file, chunkfmt::kTerrain, uint32_t(data.size()));
  ASSERT_TRUE(terrain.Load(in, {100, 200, 0}, {50, 60, 70}, 5));
  // The test does not call AttachToReceiver itself. The texture found in the receiver slot below
  // must have been put there by the engine's own terrain and shadow code.
  shadow->Update(GePoint3{0, 0, -1}, GePoint3{100, 200, 0}, 1.0f);
  auto* texturing = static_cast<NiTexturingProperty*>(terrain.GetMesh()->GetProperty(NiProperty::TEXTURING));
  ASSERT_NE(texturing, nullptr);
  NiTexturingProperty::ShaderMap* map = texturing->GetShaderMap(GeShadowMap::kReceiverSlot);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetTexture(), shadow->GetTexture());
  EXPECT_NE(texturing->GetShaderMap(GeChunkTerrain::kBlendSlot), nullptr) << "the terrain's own maps stay";
}

// ---- script presets and proxies

std::string g_presetFolder;
// Stands in for the running map's folder lookup. The folder sits in a global because a plain
// function pointer can carry no state; an empty string plays the part of "no map record". Tests
// that install this function remove it again at their end, as TearDown does not.
bool PresetFolder(std::string& out) {
  if (g_presetFolder.empty()) return false;
  out = g_presetFolder;
  return true;
}

struct PresetResults {
  bool fog, sun, weather, base;
};

// Runs all readers on one file. The base reader is given the weather kind, so it searches for a
// chunk that may well be there, and is still expected to answer false.
PresetResults LoadAll(AxFogConfig& fog, AxSunlightConfig& sun, AxWeatherConfig& weather, const char* file = "env.dat") {
  AxEnvBaseConfig base(AxWeatherConfig::kKind);
  return PresetResults{fog.Load(file), sun.Load(file), weather.Load(file), base.Load(file)};
}

TEST_F(EnvTest, PresetsReadTheFirstChunkOfTheirKind) {
  SetEnvMapFolderSource(&PresetFolder);
  g_presetFolder = "m1";
  Setting first = MakeSetting(0), second = MakeSetting(100);
  const auto sunFog = EnvChunkWriter::SunFog({first, second}, 1, {0}).Bytes();
  const auto weather = EnvChunkWriter::Weather({1, 2, 3, 4, 5, 6, 7, 8}, 2.5f, "rain.nif").Bytes();
  const auto noSettings = EnvChunkWriter::SunFog({}, 1, {0}).Bytes();
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    PresetResults expected;
  };
  // An end tag stops the search even when chunks follow, and other kinds are skipped by their
  // length, in whichever order the wanted ones come. The length 0xFFFFFFF0 is the trap: added to a
  // 32-bit position it would wrap round to 16 bytes earlier, and the search could run on instead
  // of failing.
  const Case cases[] = {
      {"LEND first", EnvFileWriter().End().Chunk("SLFG", sunFog).Chunk("WEAT", weather).Bytes(), {false, false, false, false}},
      {"both chunks after another", EnvFileWriter().Chunk("SKYD", {1, 2, 3}).Chunk("WEAT", weather).Chunk("SLFG", sunFog).End().Bytes(),
       {true, true, true, false}},
      {"wrong magic", std::vector<uint8_t>{'L', 'B', 'G', 'X'}, {false, false, false, false}},
      {"no LEND, file ends", EnvFileWriter().Chunk("SKYD", {1}).Bytes(), {false, false, false, false}},
      {"length past the end", EnvFileWriter().ChunkWithLength("SKYD", 0xFFFFFFF0u, {1}).Chunk("SLFG", sunFog).Bytes(),
       {false, false, false, false}},
      {"cut short payloads", EnvFileWriter().Chunk("SLFG", {1, 0, 0, 0, 9}).Chunk("WEAT", {1, 2}).End().Bytes(),
       {false, false, false, false}},
  };
  for (const Case& c : cases) {
    MemoryFileSource::Mounted()->Put("Data\\Map\\m1\\env.dat", c.file);
    // Fresh objects for each file, so that a result cannot rest on values loaded from the one
    // before.
    AxFogConfig fog;
    AxSunlightConfig sun;
    AxWeatherConfig w;
    const PresetResults r = LoadAll(fog, sun, w);
    EXPECT_EQ(r.fog, c.expected.fog) << c.what;
    EXPECT_EQ(r.sun, c.expected.sun) << c.what;
    EXPECT_EQ(r.weather, c.expected.weather) << c.what;
    EXPECT_EQ(r.base, c.expected.base) << c.what << ": the base reader answers false";
  }

  // Values of the last good file: fog and sunlight from the same first setting.
  MemoryFileSource::Mounted()->Put("Data\\Map\\m1\\env.dat",
                                   EnvFileWriter().Chunk("SLFG", sunFog).Chunk("WEAT", weather).End().Bytes());
  AxFogConfig fog;
  AxSunlightConfig sun;
  AxWeatherConfig w;
  EXPECT_FLOAT_EQ(w.GetWeatherScale(), 1.0f) << "default";
  LoadAll(fog, sun, w);
  // The numbers 9 to 17 are indices of the first setting. Had the second one been read, they would
  // start at 109.
  EXPECT_EQ(fog.GetFogColor(), (GeColor{9, 10, 11, 0}));
  EXPECT_EQ((std::vector<float>{fog.GetFogStart(), fog.GetFogRange(), fog.GetFogDensity(), fog.GetHFogStart(),
                                fog.GetHFogRange(), fog.GetHFogDensity()}),
            (std::vector<float>{12, 13, 14, 15, 16, 17}));
  // The preset hands out the direction exactly as the file has it. The live sun object negates and
  // normalises the same three values, so the two are not interchangeable.
  EXPECT_EQ(sun.GetSunlightDir(), (GePoint3{0, 1, 2})) << "as stored, not negated";
  EXPECT_EQ(sun.GetSunlightAmbient(), (GeColor{3, 4, 5, 0}));
  EXPECT_EQ(sun.GetSunlightDiffuse(), (GeColor{6, 7, 8, 0}));
  EXPECT_EQ(w.GetEffectFile(), "rain.nif");
  EXPECT_FLOAT_EQ(w.GetWeatherScale(), 2.5f);
  EXPECT_EQ(w.GetRotateScaleRange(), (GePoint{1, 2}));
  EXPECT_EQ(w.GetLeftRightScaleRange(), (GePoint{3, 4}));
  EXPECT_EQ(w.GetForwardBackScaleRange(), (GePoint{5, 6}));
  EXPECT_EQ(w.GetUpDownScaleRange(), (GePoint{7, 8}));

  // A count of 0, no map record, a missing file or names leaving the folder keep the values.
  MemoryFileSource::Mounted()->Put("Data\\Map\\m1\\empty.dat", EnvFileWriter().Chunk("SLFG", noSettings).End().Bytes());
  // Each of the failures from here on leaves the objects as they were; the getters at the end
  // still show the values of the good file.
  EXPECT_FALSE(fog.Load("empty.dat"));
  EXPECT_FALSE(sun.Load("missing.dat"));
  EXPECT_FALSE(fog.Load("..\\m1\\env.dat"));
  // The folder itself is checked as well as the file name: a map folder of ".." is refused
  // although "env.dat" alone is fine.
  g_presetFolder = "..";
  EXPECT_FALSE(fog.Load("env.dat"));
  g_presetFolder.clear();
  EXPECT_FALSE(w.Load("env.dat")) << "no map record";
  EXPECT_FLOAT_EQ(fog.GetFogStart(), 12.0f);
  EXPECT_EQ(sun.GetSunlightDir(), (GePoint3{0, 1, 2}));
  EXPECT_EQ(w.GetEffectFile(), "rain.nif");
  SetEnvMapFolderSource(nullptr);
}

TEST_F(EnvTest, PresetSearchGivesUpAfterItsTagLimit) {
  SetEnvMapFolderSource(&PresetFolder);
  g_presetFolder = "m1";
  EnvFileWriter many;
  // Fills the whole allowance with tags of another kind, so the weather chunk is tag number
  // 10,001.
  for (uint32_t i = 0; i < AxEnvBaseConfig::kMaxTags; ++i) many.Chunk("SKYD", {});
  const auto weather = EnvChunkWriter::Weather({}, 1, "w.nif").Bytes();
  MemoryFileSource::Mounted()->Put("Data\\Map\\m1\\many.dat", EnvFileWriter(many).Chunk("WEAT", weather).End().Bytes());
  AxWeatherConfig w;
  EXPECT_FALSE(w.Load("many.dat")) << "the chunk after 10,000 tags is not reached";
  EnvFileWriter fewer;
  // One tag fewer: 9,999 fillers, which makes the weather chunk the 10,000th and last one looked
  // at. Together the two files pin the limit to the exact tag.
  for (uint32_t i = 0; i + 1 < AxEnvBaseConfig::kMaxTags; ++i) fewer.Chunk("SKYD", {});
  MemoryFileSource::Mounted()->Put("Data\\Map\\m1\\fewer.dat", fewer.Chunk("WEAT", weather).End().Bytes());
  EXPECT_TRUE(w.Load("fewer.dat")) << "the 10,000th tag is read";
  SetEnvMapFolderSource(nullptr);
}

TEST_F(EnvTest, ProxiesWriteTheLiveObjectsAndReadZerosWithoutThem) {
  SetCurrentMapEnvironment(nullptr);
  // Made while no environment is current. They are used again at the end to show that a proxy is
  // tied to what existed when it was made.
  AxFogProxy noFog;
  AxSunlightProxy noSun;
  AxWeatherProxy noWeather;

  ProxyEnvironment env;
  env.sunFog = std::make_unique<GeSunLightFog>(1000.0f);
  const auto bytes = EnvChunkWriter::SunFog({MakeSetting(0), MakeSetting(100)}, 2, {0, 1, 0, 1}).Bytes();
  GeEnvChunkReader in = Reader(bytes);
  ASSERT_TRUE(env.sunFog->Read(in));
  env.weather = std::make_unique<GeWeatherBoards>();
  SetCurrentMapEnvironment(&env);
  AxFogProxy fog;
  AxSunlightProxy sun;
  AxWeatherProxy weather;

  // The live direction is the negated, normalised input: (0, 0, 2) becomes (0, 0, -1). Reading
  // returns that live value, not the vector that was passed in.
  sun.SetSunlightDir(GePoint3{0, 0, 2});
  EXPECT_EQ(sun.GetSunlightDir(), (GePoint3{0, 0, -1}));
  sun.SetSunlightDir(GePoint3{1e-7f, 0, 0});
  EXPECT_EQ(sun.GetSunlightDir(), (GePoint3{})) << "too short to normalise: the zero vector";
  sun.SetSunLightDiffuse(GeColor{0.1f, 0.2f, 0.3f, 0.9f});
  sun.SetSunLightAmbient(GeColor{0.4f, 0.5f, 0.6f, 0.9f});
  EXPECT_EQ(sun.GetSunlightDiffuse(), (GeColor{0.1f, 0.2f, 0.3f, 0}));
  EXPECT_EQ(sun.GetSunlightAmbient(), (GeColor{0.4f, 0.5f, 0.6f, 0}));
  fog.SetFogColor(GeColor{1, 2, 3, 4});
  EXPECT_EQ(fog.GetFogColor(), (GeColor{1, 2, 3, 0})) << "the alpha reads 0";
  fog.SetFogStart(5), fog.SetFogRange(6), fog.SetFogDensity(7);
  fog.SetHFogStart(8), fog.SetHFogRange(9), fog.SetHFogDensity(10);
  EXPECT_EQ((std::vector<float>{fog.GetFogStart(), fog.GetFogRange(), fog.GetFogDensity(), fog.GetHFogStart(),
                                fog.GetHFogRange(), fog.GetHFogDensity()}),
            (std::vector<float>{5, 6, 7, 8, 9, 10}));
  EXPECT_FLOAT_EQ(env.sunFog->GetCurrent().values[GeEnvironmentSetting::FOG_START], 5.0f) << "the live object";

  weather.SetRotateScaleRange(GePoint{1, 2});
  weather.SetLeftRightScaleRange(GePoint{3, 4});
  weather.SetForwardBackScaleRange(GePoint{5, 6});
  weather.SetUpDownScaleRange(GePoint{7, 8});
  // The same pairs as in the weather chunk: index 0 and 1 are the two rotate scales, 6 and 7 the
  // up-down ones, so index i must hold i + 1.
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(env.weather->GetBoardScale(i), float(i + 1)) << i;
  EXPECT_EQ(weather.GetUpDownScaleRange(), (GePoint{7, 8}));
  // No effect is loaded, so there is no model to scale, and the getter still reports the stored
  // default of 1.
  weather.SetWeatherScale(3.0f);
  EXPECT_FLOAT_EQ(weather.GetWeatherScale(), 1.0f) << "the stored scale, not the model's";
  weather.SetTransparent(0.25f);
  EXPECT_FLOAT_EQ(env.weather->GetTransparency(), 0.25f);

  // A fog value written during a region blend is moved on by the next steps.
  Place({1500, 500, 0});
  env.sunFog->Update(1.0f);
  ASSERT_EQ(env.sunFog->GetTarget(), env.sunFog->GetSetting(1));
  // Written in the middle of a blend whose target has a fog start of 112, so the next step has to
  // lift the value above 0 again. A script that wants a lasting value has to write it after the
  // blend is over.
  fog.SetFogStart(0.0f);
  env.sunFog->Update(1.0f);
  EXPECT_GT(fog.GetFogStart(), 0.0f);

  // Made before the objects existed, and outliving them: nothing happens and zeros are read.
  for (int pass = 0; pass < 2; ++pass) {
    // In the first round the environment is current and alive, yet the early proxies still read
    // zeros: they do not look it up later. In the second round the objects are destroyed, and the
    // proxies bound to them must notice that rather than use a dead pointer.
    AxFogProxy& f = pass ? fog : noFog;
    AxSunlightProxy& s = pass ? sun : noSun;
    AxWeatherProxy& w = pass ? weather : noWeather;
    if (pass) env.sunFog.reset(), env.weather.reset();
    f.SetFogStart(3.0f);
    s.SetSunlightDir(GePoint3{1, 0, 0});
    w.SetUpDownScaleRange(GePoint{1, 1});
    w.LoadEffectFile("x.nif");
    EXPECT_EQ(f.GetFogStart(), 0.0f) << pass;
    EXPECT_EQ(f.GetFogColor(), GeColor{}) << pass;
    EXPECT_EQ(s.GetSunlightDir(), GePoint3{}) << pass;
    EXPECT_EQ(s.GetSunlightAmbient(), GeColor{}) << pass;
    EXPECT_EQ(w.GetEffectFile(), "") << pass;
    EXPECT_EQ(w.GetWeatherScale(), 0.0f) << pass;
    EXPECT_EQ(w.GetRotateScaleRange(), GePoint{}) << pass;
  }
  // The environment is a local variable, so the global pointer to it has to be cleared before it
  // goes out of scope.
  SetCurrentMapEnvironment(nullptr);
}

TEST_F(EnvTest, PostProcessProxySetsTheHdrParameters) {
  AxPostProcessProxy proxy;
  GePostProcessGroup* group = GeGraphicsModuleImpl::Peek()->GetPostProcessGroup();
  // Removes the effect first, to cover the case without one: the write is dropped and the
  // parameters read as zeros.
  group->RemoveEffect(GePostProcessGroup::HDR);
  proxy.SetHDR(AxHDRParams{1, 2, 3, 4});
  const AxHDRParams none = proxy.GetHDR();
  EXPECT_EQ((std::vector<float>{none.BlurPercent, none.SharpPercent, none.PowerCoef, none.ExpCoef}),
            (std::vector<float>{0, 0, 0, 0}))
      << "no HDR effect";
  GePostProcess* hdr = group->AddEffect(GePostProcessGroup::HDR);
  if (!hdr) GTEST_SKIP() << "no post-process chain in this graphics set-up";
  // The values go into the constants the HDR effect file declares.
  for (const char* name : {"BlurPercent", "SharpPercent", "PowerCoef", "ExpCoef"}) {
    const float zero = 0.0f;
    // Registered just now, after the case without an effect, so the values expected below can only
    // come from the second SetHDR.
    ASSERT_TRUE(NiShaderFactory::RegisterGlobalConstant(NiInternedString(name), 4, 4, &zero));
  }
  proxy.SetHDR(AxHDRParams{1, 2, 3, 4});
  uint32_t size = 0;
  const void* data = nullptr;
  ASSERT_TRUE(NiShaderFactory::GetGlobalConstant(NiInternedString("SharpPercent"), size, data));
  float sharp = 0.0f;
  std::memcpy(&sharp, data, 4);
  EXPECT_FLOAT_EQ(sharp, 2.0f);
  const AxHDRParams got = proxy.GetHDR();
  EXPECT_EQ((std::vector<float>{got.BlurPercent, got.SharpPercent, got.PowerCoef, got.ExpCoef}),
            (std::vector<float>{1, 2, 3, 4}));
}

// The sample's rain board effect drawn through the OpenGL backend over a cleared target: a board
// short of the rainy region's line, or with "g_fTransparents" at 0, leaves the target as it was;
// beyond the line its streaks blend in by how far it stands past it (full 400 units on) times the
// transparency.
class RainBoardDrawTest : public graphicstest::GraphicsFixture {
protected:
  void SetUp() override {
    GraphicsFixture::SetUp();
    // Asked for before Init, so that the device created there is one that really draws.
    platform::test::D3D9DrawNewDevices(1);
    ASSERT_TRUE(Init(64, 64));
  }
};

TEST_F(RainBoardDrawTest, BoardsBlendTheirStreaksOnlyBeyondTheRainLine) {
  IDirect3DDevice9* device = Renderer()->GetD3DDevice();
  if (!platform::test::D3D9Drawing(device)) GTEST_SKIP() << "no drawing backend here";
  constexpr float kLine = 1000.0f;
  // The effect source is text generated for a board of this name and rain line, and is compiled
  // below like an effect file.
  const std::string source = envfx::Weather("WeatherBackBoard", kLine);
  ID3DXEffect* effect = nullptr;
  ID3DXBuffer* errors = nullptr;
  // On failure the compiler's own message is printed. It may also fill the buffer on success, with
  // warnings, so the buffer is released either way.
  ASSERT_EQ(D3DXCreateEffect(device, source.data(), UINT(source.size()), nullptr, nullptr, 0, nullptr, &effect, &errors),
            D3D_OK)
      << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
  if (errors) errors->Release();
  // Streaks of one texel colour with half alpha, so that every pixel expects the same blend.
  const uint8_t texel[4] = {160, 200, 240, 128};  // B, G, R, A
  IDirect3DTexture9* streaks = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &streaks, nullptr), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(streaks->LockRect(0, &locked, nullptr, 0), D3D_OK);
  // Rows are stepped by the locked pitch, which may be larger than the 16 bytes of four texels.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, texel, 4);
  streaks->UnlockRect(0);
  effect->SetTexture("BaseMap", streaks);
  const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
  // The board's corners are already clip coordinates, so this matrix must leave them alone. The
  // place of the board relative to the rain line is set separately through "World".
  effect->SetMatrix("WorldViewProj", &identity);
  IDirect3DSurface9* back = nullptr;
  IDirect3DSurface9* copy = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  D3DSURFACE_DESC size{};
  back->GetDesc(&size);
  const int width = int(size.Width), height = int(size.Height);
  // GetRenderTargetData copies only into a system-memory surface of the same size and format, so
  // both are taken from the back buffer.
  ASSERT_EQ(device->CreateOffscreenPlainSurface(size.Width, size.Height, size.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr),
            D3D_OK);
  // The board covers the target (its positions are already in clip space).
  struct Vertex {
    float x, y, z, u, v;
  };
  // In strip order: top left, top right, bottom left, bottom right, so that two triangles fill the
  // target.
  const Vertex board[4] = {{-1, 1, 0.5f, 0, 0}, {1, 1, 0.5f, 1, 0}, {-1, -1, 0.5f, 0, 1}, {1, -1, 0.5f, 1, 1}};
  // The same colour as the 0xFF204080 given to Clear: red 0x20 is 32, green 0x40 is 64, blue 0x80
  // is 128. Change both together.
  const float clear[3] = {32 / 255.0f, 64 / 255.0f, 128 / 255.0f};
  const float fog[3] = {0.6f, 0.7f, 0.8f};  // the effect's own default
  struct Case {
    float beyond, transparency, shown;
  };
  // The last number is the distance past the line over 400, held between 0 and 1, times the
  // transparency, which counts as 0 when negative. 200 units beyond give 0.5; 900 would give 2.25
  // and are held at 1, so with transparency 0.5 the result is 0.5.
  for (const Case& c : {Case{-100, 1, 0}, Case{-0.5f, 1, 0}, Case{200, 1, 0.5f}, Case{900, 1, 1}, Case{900, 0.5f, 0.5f},
                        Case{900, 0, 0}, Case{900, -1, 0}}) {
    SCOPED_TRACE(testing::Message() << c.beyond << " beyond the line, transparency " << c.transparency);
    D3DXMATRIX world = identity;
    // Row 4, column 2 is the y translation of a Direct3D row-vector matrix, so the board is
    // measured against the line along world y. Its place on the screen does not move with it.
    world._42 = kLine + c.beyond;
    effect->SetMatrix("World", &world);
    effect->SetFloat("g_fTransparents", c.transparency);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204080, 1.0f, 0), D3D_OK);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), D3D_OK);
    ASSERT_EQ(effect->BeginPass(0), D3D_OK);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, board, sizeof(Vertex)), D3D_OK);
    effect->EndPass();
    effect->End();
    device->EndScene();
    ASSERT_EQ(device->GetRenderTargetData(back, copy), D3D_OK);
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The texel's own alpha is 128 / 255, about 0.5. Even a fully shown board covers the target by
    // just half, which makes an error in either factor visible.
    const float alpha = float(texel[3]) / 255.0f * c.shown;
    int wrong = 0;
    std::string first;
    // Two pixels at each border are left out, so that the edges of the board do not decide the
    // result.
    for (int y = 2; y < height - 2; ++y)
      for (int x = 2; x < width - 2; ++x) {
        const uint8_t* p = static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4;
        for (int k = 0; k < 3; ++k) {
          // The streak colour is 70 percent texture and 30 percent fog. For red, fully shown: 240
          // x 0.7 + 153 x 0.3 is about 214, and half of that over the cleared 32 gives about 123.
          // With nothing shown the pixel must stay at 32. The index 2 - k turns red, green, blue
          // into the stored order blue, green, red.
          const float streak = float(texel[2 - k]) / 255.0f * 0.7f + fog[k] * 0.3f;
          const float expected = (streak * alpha + clear[k] * (1.0f - alpha)) * 255.0f;
          // Each mismatch is counted, but its text is built just for the first, which keeps a
          // failing run readable. The margin of 2.5 steps out of 255 leaves room for rounding in
          // the blend.
          if (std::abs(float(p[2 - k]) - expected) > 2.5f && wrong++ == 0)
            first = std::to_string(x) + "," + std::to_string(y) + " channel " + std::to_string(k) + ": " +
                    std::to_string(int(p[2 - k])) + " against " + std::to_string(expected);
        }
      }
    copy->UnlockRect();
    EXPECT_EQ(wrong, 0) << first;
  }
  // Unbinds the texture and shaders from the device before the effect and the texture are
  // released.
  device->SetTexture(0, nullptr);
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  copy->Release();
  back->Release();
  streaks->Release();
  effect->Release();
}

}  // namespace
