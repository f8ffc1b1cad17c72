// The constants and variables of "GameScript".
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "GameSource/AxGameScript/GameScriptConstants.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/PreloadTypes.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/SceneCameraConfig.h"
#include "engine/scriptbind/ScriptBindRuntime.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/LuaEval.h"

namespace {

// Native enumerations tie themselves to the list this way.
static_assert(GameScriptConstantValue("GE_KEY_ESCAPE") == 27);
static_assert(GameScriptConstantValue("GE_CKMM_ALT") == 4);
static_assert(GameScriptConstantValue("PT_INVALID") == -1);

// Walks the list from the front and gives the first entry with this name. A missing name gives
// -12345, which none of the cases below expects, so the comparison fails and shows that the name
// was not found.
int32_t ValueOf(std::string_view name) {
  for (const GameScriptConstant& c : kGameScriptConstants) {
    if (c.name == name) return c.value;
  }
  return -12345;
}

TEST(GameScriptConstants, TheRunsExpandToEveryNameOnce) {
  // The total is pinned in three places in this test: the list's size, the set of distinct names
  // and the count a script makes. Adding or removing a constant means changing all three.
  EXPECT_EQ(kGameScriptConstants.size(), 1928u);
  std::set<std::string_view> names;
  for (const GameScriptConstant& c : kGameScriptConstants) {
    EXPECT_FALSE(c.name.empty());
    // Scripts write the name after a dot, so a space, comma or line break inside it would make the
    // constant unreachable that way.
    EXPECT_EQ(c.name.find_first_of(" ,\n"), std::string_view::npos) << c.name;
    names.insert(c.name);
  }
  // The set keeps equal names once, so two entries with one name would leave it smaller than the
  // list.
  EXPECT_EQ(names.size(), 1928u);
  EXPECT_EQ(kGameScriptConstants.front().name, "GFFT_ALL");

  LuaEvalState s;
  luaopen_GameScript(s.L());
  struct Case {
    const char* name;
    int32_t value;
  } cases[] = {{"GFFT_ALL", 0},      {"GFFT_COUNT", 2},     {"GE_KEY_ESCAPE", 27},    {"GE_KEY_A", 65},
               {"GE_KEY_LSHIFT", 160}, {"PT_INVALID", -1},  {"ASLT_USER_END", 9999}, {"GE_CKMM_SHIFT", 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(ValueOf(c.name), c.value) << c.name;
    // Eval gives its outcome as text: "ok:" and the returned value, or "err:" and the message.
    // GE_KEY_A must come back as "ok:65", the same number the native list holds.
    EXPECT_EQ(s.Eval(std::string("return GameScript.") + c.name), "ok:" + std::to_string(c.value)) << c.name;
  }
  // The walk with pairs meets the constants only. Preload_Setting_DOWNLOAD_LIMIT also reads as a
  // number, but it is answered on access; stored as a plain field it would raise the count above
  // 1928.
  EXPECT_EQ(s.Eval("local n = 0 for k, v in pairs(GameScript) do if type(v) == 'number' then n = n + 1 end end "
                   "return n"),
            "ok:1928");
  // Plain fields: a script may replace one for itself.
  EXPECT_EQ(s.Eval("GameScript.GFFT_ALL = 5 return GameScript.GFFT_ALL"), "ok:5");
}

// The variables under test are native statics that outlive a test. SetUp copies them and TearDown
// writes the copies back, so a value a script sets in one test cannot reach the next, whatever
// order they run in. The Lua state is new for each test.
class GameScriptVariables : public ::testing::Test {
protected:
  void SetUp() override {
    luaopen_GameScript(s.L());
    savedCamera = SCENE_CAMERA_CONFIG::Default;
    savedLimit = Preload::Setting::DOWNLOAD_LIMIT;
    savedEmpty = Preload::SceneResourceState::Empty;
  }
  void TearDown() override {
    SCENE_CAMERA_CONFIG::Default = savedCamera;
    Preload::Setting::DOWNLOAD_LIMIT = savedLimit;
    Preload::SceneResourceState::Empty = savedEmpty;
  }
  // The native object of a binding userdata held in a global.
  template <class T>
  T* Native(const char* global) {
    // The global keeps the userdata alive, so the pointer stays good after the pop for as long as
    // the script does not reassign that name. When no binding userdata is found the result is
    // nullptr. The cast is unchecked: T has to be the type the userdata was made with.
    lua_getglobal(s.L(), global);
    ScriptBindUserdata* ud = ScriptBindGetUserdata(s.L(), -1);
    lua_pop(s.L(), 1);
    return ud ? static_cast<T*>(ud->ptr) : nullptr;
  }

  LuaEvalState s;
  SCENE_CAMERA_CONFIG savedCamera;
  int32_t savedLimit = 0;
  Preload::SceneResourceState savedEmpty;
};

TEST_F(GameScriptVariables, RecordsAreReadAsCopiesAndWrittenWhole) {
  EXPECT_EQ(s.Eval("c = GameScript.SCENE_CAMERA_CONFIG_Default return swig_type(c)"), "ok:SCENE_CAMERA_CONFIG *");
  // Two reads make two userdata over two native objects, so they do not compare equal although
  // their values do.
  EXPECT_EQ(s.Eval("return swig_equals(c, GameScript.SCENE_CAMERA_CONFIG_Default)"), "ok:false");
  SCENE_CAMERA_CONFIG* copy = Native<SCENE_CAMERA_CONFIG>("c");
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, &SCENE_CAMERA_CONFIG::Default);
  EXPECT_EQ(copy->fNearDistance, 400.0f);
  copy->fFOV = 60.0f;  // changing the copy leaves the settings alone
  EXPECT_EQ(SCENE_CAMERA_CONFIG::Default.fFOV, 45.0f);
  EXPECT_EQ(s.Eval("GameScript.SCENE_CAMERA_CONFIG_Default = c"), "ok:nil");
  EXPECT_EQ(SCENE_CAMERA_CONFIG::Default.fFOV, 60.0f);
  copy->fFOV = 70.0f;  // assignment copied: later changes of c stay in c
  EXPECT_EQ(SCENE_CAMERA_CONFIG::Default.fFOV, 60.0f);

  EXPECT_EQ(s.Eval("GameScript.SCENE_CAMERA_CONFIG_Default = nil"),
            "err:Error in SCENE_CAMERA_CONFIG::Default (arg 1), expected 'SCENE_CAMERA_CONFIG const &' got 'nil'");
  EXPECT_EQ(s.Eval("GameScript.SceneResourceState_Empty = c").rfind("err:", 0), 0u);

  // Set from native code before the read, so the 9 shows that the copy is taken at the moment of
  // access and not when the module was opened.
  Preload::SceneResourceState::Empty.playerId = 9;
  EXPECT_EQ(s.Eval("e = GameScript.SceneResourceState_Empty return swig_type(e)"),
            "ok:Preload::SceneResourceState *");
  Preload::SceneResourceState* empty = Native<Preload::SceneResourceState>("e");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->playerId, 9u);
  empty->state = 1;
  EXPECT_EQ(s.Eval("GameScript.SceneResourceState_Empty = e"), "ok:nil");
  EXPECT_EQ(Preload::SceneResourceState::Empty.state, 1);
  s.FullGc();
}

TEST_F(GameScriptVariables, CameraRecordsCarryTheirThirteenValuesAndTheDefaultReachesLaterCameras) {
  struct Field {
    const char* name;
    const char* value;
  } fields[] = {{"fFOV", "45"},         {"fNearPlane", "100"},    {"fFarPlane", "12000"},    {"fYaw", "270"},
                {"fFarDistance", "1600"}, {"fFarPitch", "36"},    {"fMidDistance", "1160"},  {"fMidPitch", "34"},
                {"fNearDistance", "400"}, {"fNearPitch", "32"},   {"fFarZOffset", "110"},    {"fNearZOffset", "70"},
                {"fInitDistanceRatio", "1"}};
  ASSERT_EQ(s.Eval("n = GameScript.SCENE_CAMERA_CONFIG() d = GameScript.SCENE_CAMERA_CONFIG_Default "
                   "return swig_type(n)"),
            "ok:SCENE_CAMERA_CONFIG *");
  for (const Field& f : fields) {
    const std::string name = f.name;
    EXPECT_EQ(s.Eval("return n." + name), std::string("ok:") + f.value) << name;
    EXPECT_EQ(s.Eval("return d." + name), std::string("ok:") + f.value) << name;
    // 0.25 has an exact float form and so comes back unchanged; 0.1 would not, since the field is
    // narrower than a Lua number.
    EXPECT_EQ(s.Eval("n." + name + " = 0.25 return n." + name), "ok:0.25") << name;
    // The setter receives the record as argument 1, which makes the refused value argument 2 in
    // the message.
    EXPECT_EQ(s.Eval("n." + name + " = 'x'"),
              "err:Error in " + name + " (arg 2), expected 'float' got 'string'")
        << name;
  }
  EXPECT_EQ(s.Eval("return GameScript.SCENE_CAMERA_CONFIG(1)"),
            "err:Error in SCENE_CAMERA_CONFIG expected 0..0 args, got 1");

  // A changed copy of the default leaves the default alone.
  EXPECT_EQ(s.Eval("d.fFOV = 60 return GameScript.SCENE_CAMERA_CONFIG_Default.fFOV"), "ok:45");
  // The ratio is kept as written; only the camera clamps it.
  EXPECT_EQ(s.Eval("c = GameScript.SCENE_CAMERA_CONFIG() c.fInitDistanceRatio = -0.5 c.fFOV = 60 "
                   "GameScript.SCENE_CAMERA_CONFIG_Default = c "
                   "return GameScript.SCENE_CAMERA_CONFIG_Default.fInitDistanceRatio"),
            "ok:-0.5");
  EXPECT_EQ(s.Eval("c.fFOV = 80 return GameScript.SCENE_CAMERA_CONFIG_Default.fFOV"), "ok:60");
  EXPECT_EQ(SCENE_CAMERA_CONFIG::Default.fFOV, 60.0f);

  // The next camera looks through 60 degrees and starts at the near distance (ratio clamped to 0).
  StartEngineMemory();
  // Has to be made after the default was written: the camera takes the 60 degrees from the default
  // as it is built.
  GeSceneCameraImpl camera;
  const NiFrustum& frustum = camera.GetNiCamera()->GetViewFrustum();
  // The frustum's top is the tangent of half the field of view: 60 / 2 = 30 degrees, about 0.577.
  EXPECT_NEAR(frustum.m_fTop, std::tan(30.0f * 3.14159265f / 180.0f), 1e-5f);
  EXPECT_FLOAT_EQ(camera.GetCurrentDistance(), 400.0f);
  EXPECT_EQ(s.Eval("GameScript.SCENE_CAMERA_CONFIG_Default = nil"),
            "err:Error in SCENE_CAMERA_CONFIG::Default (arg 1), expected 'SCENE_CAMERA_CONFIG const &' got 'nil'");
  EXPECT_EQ(SCENE_CAMERA_CONFIG::Default.fFOV, 60.0f);
  s.FullGc();
}

TEST_F(GameScriptVariables, TheDownloadLimitIsSharedWithNativeCode) {
  EXPECT_EQ(s.Eval("return GameScript.Preload_Setting_DOWNLOAD_LIMIT"), "ok:10");
  // The fraction is cut, not rounded: 3.7 is stored as 3.
  EXPECT_EQ(s.Eval("GameScript.Preload_Setting_DOWNLOAD_LIMIT = 3.7"), "ok:nil");
  EXPECT_EQ(Preload::Setting::DOWNLOAD_LIMIT, 3);
  Preload::Setting::DOWNLOAD_LIMIT = 0;
  EXPECT_EQ(s.Eval("return GameScript.Preload_Setting_DOWNLOAD_LIMIT"), "ok:0");
  EXPECT_EQ(s.Eval("GameScript.Preload_Setting_DOWNLOAD_LIMIT = 'x'"),
            "err:Error in Preload::Setting::DOWNLOAD_LIMIT (arg 1), expected 'int' got 'string'");
}

TEST_F(GameScriptVariables, LimitsCannotBeWritten) {
  struct Case {
    const char* name;
    const char* value;
  } cases[] = {{"AX_EQUIP_MAX_ELEMENT_ATTRIBUTE", "3"}, {"AX_MAX_USE_EQUIPMENT", "20"}};
  for (const Case& c : cases) {
    const std::string field = std::string("GameScript.") + c.name;
    EXPECT_EQ(s.Eval("return " + field), std::string("ok:") + c.value);
    EXPECT_EQ(s.Eval(field + " = 1"), "err:This variable is immutable");
    // Read again because the error alone would not show that the value stayed.
    EXPECT_EQ(s.Eval("return " + field), std::string("ok:") + c.value);
  }
}

}  // namespace
