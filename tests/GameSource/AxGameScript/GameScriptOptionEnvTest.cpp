// What the scripts reach of the options (values, defaults, groups, the saved file and the role's
// bytes of the settings block) and of the map's environment presets and live fog, sun and weather.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/AxEnvPresetSource.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/GameOptionItems.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxPlayerServerConfig.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/GeIniDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/scene/AxEnvPresets.h"
#include "engine/scene/GeSceneParts.h"
#include "net/proto/UisetActorLayout.h"
#include "tests/support/EnvFileWriter.h"
#include "tests/support/LuaEval.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/ProxyMapEnvironment.h"
#include "tests/support/ScriptTestWorld.h"

namespace {

using scriptworld::ScriptTestWorld;

// Checks, from Lua, the game options and the map environment that scripts can read and change. The
// first fixture installs the option items over a ScriptTestWorld and follows values through
// defaults, groups, the saved ini file and the settings block uploaded to the server. The second
// mounts small environment files for a map row and loads them through script objects, then drives
// the live fog, sun and weather through proxies. Both work on program-wide singletons, so each
// TearDown undoes what its SetUp or tests installed.
class GameScriptOptions : public ::testing::Test {
protected:
  void SetUp() override {
    // A function static, so the directory is added once for the whole program while every test
    // still checks the result.
    static const bool mounted = GeFileSystem::Instance()->AddDirectory();
    ASSERT_TRUE(mounted);
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    Run("G = GameScript");
    OverrideOptionStoreModules(true);
    InstallGameOptionItems();
    set = GeOptionSet::Instance();
  }
  // The items are removed while the option set still exists, and only then is the set released.
  // The settings are cleared because AxPlayerServerConfig is shared with later tests.
  void TearDown() override {
    RemoveGameOptionItems();
    GeOptionSet::Release();
    OverrideOptionStoreModules(false);
    AxPlayerServerConfig::Instance()->ClearSettings();
  }
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  // The appended "return true" makes every chunk that runs to its end give "ok:true", so a script
  // error shows up as a failed comparison with the code printed.
  void Run(const std::string& code) { ASSERT_EQ(LuaEvalOn(L(), code + "\nreturn true"), "ok:true") << code; }
  std::string Value(int id) { return LuaEvalOn(L(), "return G.AxGetOptionValue(" + std::to_string(id) + ")"); }
  // The second texts of the "OptionChanged" events since the last call.
  std::vector<std::string> Saved() {
    // Clearing the recorder at the end is what limits the next call to new events. It also drops
    // the recorded calls of every other function, so read those first.
    std::vector<std::string> out;
    for (const auto& call : world.scripts.Recorder().Calls("FireEvent"))
      if (call.args.size() == 2 && call.args[0].text == "OptionChanged") out.push_back(call.args[1].text);
    world.scripts.Recorder().Clear();
    return out;
  }

  TempDir dir;
  ScriptTestWorld world{{"FireEvent", "SwitchHelpSystemEnable"}};
  // Points at the singleton. It dangles after GeOptionSet::Release, so a test that releases the
  // set must fetch the pointer again.
  GeOptionSet* set = nullptr;
};

TEST_F(GameScriptOptions, ValuesDefaultsAndTheSharedItem) {
  // The rows run in order on one option set and build on each other. Setting id 44 to 'moved' in
  // one row is why id 49 reads "moved" in the next, and the default '3' given to option 15 stays
  // until the following row sets it to nil, which then reads as an empty text.
  const struct {
    const char* code;
    const char* want;
  } cases[] = {
      {"G.AxSetOptionValue(15, '5'); return G.AxGetOptionValue(15)", "ok:5"},
      {"G.AxSetOptionValue(15, nil); return G.AxGetOptionValue(15)", "ok:2"},  // null: the default
      {"G.AxSetOptionDefault(15, '3'); G.AxSetOptionValue(15, nil); return G.AxGetOptionValue(15)", "ok:3"},
      {"G.AxSetOptionDefault(15, nil); G.AxSetOptionValue(15, nil); return G.AxGetOptionValue(15)", "ok:"},
      {"return G.AxGetOptionValue(43)", "ok:15"},
      {"return G.AxGetOptionEnable(53)", "ok:true"},
      // Ids without an item and ids out of range share one item.
      {"G.AxSetOptionValue(44, 'moved'); return G.AxGetOptionValue(99) .. G.AxGetOptionValue(-1)", "ok:movedmoved"},
      {"return G.AxGetOptionValue(49) .. '|' .. G.AxGetOptionValue(53)", "ok:moved|0"},
      {"G.AxSetOptionValue(53, '1'); G.AxResumeOptions(); return G.AxGetOptionValue(53)", "ok:0"},
  };
  for (const auto& c : cases) EXPECT_EQ(LuaEvalOn(L(), c.code), c.want) << c.code;
  const std::string wrong = LuaEvalOn(L(), "return G.AxGetOptionValue('x')");
  // rfind with start 0 can only match at the beginning, so this tests for the prefix and leaves
  // the error's wording open.
  EXPECT_EQ(wrong.rfind("err:", 0), 0u) << wrong;
}

TEST_F(GameScriptOptions, GroupFourAndOptionFiftyFourBindNothing) {
  // Four bindings that must change nothing: a group number past the last group, option 54, an id
  // without an item, and a negative id. Option 53 therefore stays in the common group and the
  // other three groups stay empty.
  Run("G.AxBindOptionGroup(53, 4)\nG.AxBindOptionGroup(54, 2)\nG.AxBindOptionGroup(44, 2)\nG.AxBindOptionGroup(-2, 1)");
  EXPECT_EQ(set->GetOption(53)->GetGroup(), set->GetGroup(GOG_COMMON));
  for (int32_t group : {GOG_ACCOUNT, GOG_ROLE, GOG_AVATAR}) EXPECT_TRUE(set->GetGroup(group)->Members().empty()) << group;
  // Binding twice to the same group must leave one member, not two.
  Run("G.AxBindOptionGroup(53, 1)\nG.AxBindOptionGroup(53, 1)");
  EXPECT_EQ(set->GetGroup(GOG_ACCOUNT)->Members(), (std::vector<GeOptionItem*>{set->GetOption(53)}));
}

// The machine file keeps only values that differ from their defaults; what it lacks reads back as
// the default. "Saved" comes even when no group is loaded, and then no file is written.
TEST_F(GameScriptOptions, SavingWritesChangedValuesAndAlwaysAnnouncesSaved) {
  Run("G.AxSetOptionValue(20, '0.5')\nG.AxSaveOptions()");
  EXPECT_EQ(Saved(), (std::vector<std::string>{"Saved"}));
  EXPECT_FALSE(std::filesystem::exists("systemoption.ini")) << "no group loaded";

  set->LoadGroup(GOG_COMMON);
  // Option 15 is given '2', which is its default, so only options 20 and 53 may reach the file.
  Run("G.AxSetOptionValue(20, '0.5')\nG.AxSetOptionValue(15, '2')\nG.AxSetOptionValue(53, '1')\nG.AxSaveOptions()");
  EXPECT_EQ(Saved(), (std::vector<std::string>{"Saved"}));
  GeIniDocument saved;
  // Both checks are assertions because the comparison below dereferences the section.
  ASSERT_TRUE(saved.LoadUserFile("SystemOption"));
  ASSERT_NE(saved.FindSection("UserOption"), nullptr);
  EXPECT_EQ(*saved.FindSection("UserOption"),
            (GeIniDocument::Section{{"GOT_GAME_CHATALPHA", "0.5"}, {"GOT_GAME_LOCK_SKILLPANEL", "1"}}))
      << "the camera speed equals its default";

  // Rebuilding the items and the set drops the values held in memory. What the next lines read can
  // only come from the file or from the defaults: 20 was saved as 0.5, while 15 is absent and
  // falls back to 2.
  RemoveGameOptionItems();
  GeOptionSet::Release();
  InstallGameOptionItems();
  set = GeOptionSet::Instance();
  set->LoadGroup(GOG_COMMON);
  EXPECT_EQ(Value(15), "ok:2");
  EXPECT_EQ(Value(20), "ok:0.5");
  // The '0' is never saved, so cancelling has to bring back the '1' written earlier.
  Run("G.AxSetOptionValue(53, '0')\nG.AxCancelOptions()");
  EXPECT_EQ(Value(53), "ok:1") << "cancel reads the file again";
}

// Role items keep their values in the settings block's option bytes, masked, at their storage
// index; an index beyond the area and a value equal to its default keep no byte.
TEST_F(GameScriptOptions, RoleItemsLandMaskedAtTheirIndex) {
  namespace layout = uiset_actor_layout;
  std::vector<uint8_t> block(AxPlayerServerConfig::kSettingsSize, 0);
  // Every byte outside the option area gets a pattern, i * 7 + 1 cut to 8 bits, so byte 0 is 1 and
  // byte 37 is 4 (260 - 256). The option bytes stay 0. A write that strays out of the area then
  // shows as a changed byte.
  for (size_t i = 0; i < block.size(); ++i)
    if (i < layout::kRoleOptions || i >= layout::kRoleOptions + layout::kRoleOptionCount) block[i] = uint8_t(i * 7 + 1);
  ASSERT_TRUE(AxPlayerServerConfig::Instance()->Apply(block.data(), block.size()));
  Saved();  // the block's arrival announces its own
  // One item per case: option 53 has a valid index and a changed value, option 51 has an index
  // beyond the area, and option 8 has a valid index but a value equal to its default. Only the
  // first may leave a byte.
  Run("G.AxBindOptionGroup(53, 2); G.AxSetOptionIndex(53, 5); G.AxSetOptionValue(53, '1')\n"
      "G.AxBindOptionGroup(51, 2); G.AxSetOptionIndex(51, 200); G.AxSetOptionValue(51, '1')\n"
      "G.AxBindOptionGroup(8, 2); G.AxSetOptionIndex(8, 6); G.AxSetOptionValue(8, '0')\n"
      "G.AxSaveOptions()");
  EXPECT_EQ(Saved(), (std::vector<std::string>{"Saved"}));
  // The loop has no break, so the last message with id 153 wins if there are several.
  std::vector<uint8_t> uploaded;
  for (const auto& m : world.net.Sent())
    if (m.id == 153) uploaded = m.body;
  // Keeps the byte loop below inside the uploaded body.
  ASSERT_GE(uploaded.size(), block.size());
  const uint8_t want = uint8_t(1 ^ GeServerOptionGroup::kByteMask);
  ASSERT_NE(want, 1) << "the byte is masked";
  // Index 200 would lie past the area, in the bytes after it: those stay as the server sent them.
  for (size_t i = layout::kRoleOptions; i < block.size(); ++i) {
    const bool option = i < layout::kRoleOptions + layout::kRoleOptionCount;
    if (i == layout::kRoleOptions + 5) EXPECT_EQ(uploaded[i], want);
    else if (option) EXPECT_EQ(uploaded[i], 0) << "option byte " << i - layout::kRoleOptions;
    else EXPECT_EQ(uploaded[i], block[i]) << "byte " << i << " past the option area";
  }
}

// ---- environment

constexpr int32_t kPresetMap = 7;

// An "SLFG" payload: the count, `settings` settings of 18 floats (value i of setting s is
// 100 s + i + 1), the ignored word, a region grid of side 1.
std::vector<uint8_t> SunFog(uint32_t count, uint32_t settings) {
  // The count and the number of settings really written are separate arguments, so that a test can
  // make them disagree, as SunFog(0, 1) does. With one setting the payload is 4 + 72 + 4 + 4 + 1 =
  // 85 bytes.
  std::vector<uint8_t> out;
  const auto u32 = [&out](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  u32(count);
  for (uint32_t s = 0; s < settings; ++s)
    for (int i = 0; i < 18; ++i) {
      // Setting 0 holds 1 to 18 and setting 1 holds 101 to 118, so a value read back tells both
      // its setting and its place.
      const float v = float(100 * s + uint32_t(i) + 1);
      uint32_t bits;
      // Copies the float's bit pattern, which u32 then writes low byte first.
      std::memcpy(&bits, &v, 4);
      u32(bits);
    }
  u32(0), u32(1);
  out.push_back(0);
  return out;
}

// Gives the scripts a current map whose environment files come from memory. A file is found
// through a chain: the logic map id selects the map row, the row's text "m1" names the folder, and
// Put stores files in that folder under the "Map" path. If any link is missing, Load fails.
class GameScriptPresets : public ::testing::Test {
protected:
  void SetUp() override {
    static const bool mounted = GeFileSystem::Instance()->AddDirectory();
    ASSERT_TRUE(mounted);
    // PathManager outlives the test, so the folder is added only when nobody has defined it yet.
    // SetUp then uses whatever path is registered.
    if (!PathManager::Instance()->GetFolder("Map")) {
      static const char kFolders[] = "Map = Data\\Map\\\n";
      FcfDocument folders;
      ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
      PathManager::Instance()->AddFolders(folders);
    }
    folder = PathManager::Instance()->GetFolder("Map");
    auto maps = tabletest::StoredTables::Writer<AxMapInfoTable>();
    const size_t r = maps.AddRecord();
    maps.PutI32(r, 0, kPresetMap);
    maps.PutText(r, 16, "m1");
    world.tables.Load<AxMapInfoTable>(maps);
    SetLogicMapId(kPresetMap);
    InstallEnvPresetSource();
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    lua_settop(L(), 0);
    ASSERT_EQ(LuaEvalOn(L(), "G = GameScript; return true"), "ok:true");
  }
  // All three are program-wide. A map environment left set would point at an object of a finished
  // test.
  void TearDown() override {
    SetEnvMapFolderSource(nullptr);
    SetCurrentMapEnvironment(nullptr);
    SetLogicMapId(0);
  }
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    MemoryFileSource::Mounted()->Put(folder + "m1\\" + name, bytes);
  }

  ScriptTestWorld world;
  std::string folder;
};

// Fog and sunlight read the same first setting of one "SLFG" chunk: they load together or fail
// together, whatever is wrong with the file.
TEST_F(GameScriptPresets, FogAndSunlightLoadTogetherOrFailTogether) {
  // "many" fills the whole limit, so an SLFG chunk added to it is number 10001 and must not be
  // found. "fewer" holds one chunk less, which makes the added one number 10000, the last that
  // still counts.
  EnvFileWriter many, fewer;
  for (uint32_t i = 0; i < AxEnvBaseConfig::kMaxTags; ++i) many.Chunk("SKYD", {});
  for (uint32_t i = 0; i + 1 < AxEnvBaseConfig::kMaxTags; ++i) fewer.Chunk("SKYD", {});
  std::vector<uint8_t> cut = EnvFileWriter().Chunk("SKYD", {1, 2}).Chunk("SLFG", SunFog(1, 1)).Bytes();
  // The payload with one setting is 85 bytes long, so dropping 40 from the end cuts into its
  // floats while the chunk header still promises all of it.
  cut.resize(cut.size() - 40);
  const struct {
    const char* what;
    std::vector<uint8_t> file;
    bool loads;
  } cases[] = {
      {"after another chunk", EnvFileWriter().Chunk("SKYD", {9, 9}).Chunk("SLFG", SunFog(2, 2)).End().Bytes(), true},
      {"file cut inside the chunk", cut, false},
      {"payload shorter than a setting", EnvFileWriter().Chunk("SLFG", {1, 0, 0, 0, 1, 2, 3}).End().Bytes(), false},
      {"count 0", EnvFileWriter().Chunk("SLFG", SunFog(0, 1)).End().Bytes(), false},
      {"no chunk of the tag", EnvFileWriter().Chunk("WEAT", {1}).End().Bytes(), false},
      {"not LBGN", {'L', 'B', 'G', 'X', 0, 0, 0, 0}, false},
      {"an empty file", {}, false},
      {"beyond 10000 chunks", EnvFileWriter(many).Chunk("SLFG", SunFog(1, 1)).End().Bytes(), false},
      {"the 10000th chunk", EnvFileWriter(fewer).Chunk("SLFG", SunFog(1, 1)).End().Bytes(), true},
  };
  for (const auto& c : cases) {
    // Every row overwrites the same file name, so Load has to see the new bytes each time and may
    // not answer from an earlier row.
    Put("env.dat", c.file);
    const std::string want = c.loads ? "ok:true|true" : "ok:false|false";
    EXPECT_EQ(LuaEvalOn(L(), "return tostring(G.AxFogConfig():Load('env.dat')) .. '|' .. "
                             "tostring(G.AxSunlightConfig():Load('env.dat'))"),
              want)
        << c.what;
  }
  Put("env.dat", EnvFileWriter().Chunk("SLFG", SunFog(2, 2)).End().Bytes());
  // The second setting would give 110 and up, so 10 to 18 shows that the first one is used. The
  // file has three floats per colour, and alpha reads 0.
  EXPECT_EQ(LuaEvalOn(L(), "local f = G.AxFogConfig(); f:Load('env.dat'); local c = f:GetFogColor()\n"
                           "return table.concat({c.r, c.g, c.b, c.a, f:GetFogStart(), f:GetFogRange(), f:GetFogDensity(),\n"
                           "  f:GetHFogStart(), f:GetHFogRange(), f:GetHFogDensity()}, ',')"),
            "ok:10,11,12,0,13,14,15,16,17,18")
      << "the first setting's fog";
  // The same setting seen from the sun's side: 1 to 3 are the direction, 4 to 6 the ambient colour
  // and 7 to 9 the diffuse colour, with the ambient alpha again 0.
  EXPECT_EQ(LuaEvalOn(L(), "local s = G.AxSunlightConfig(); s:Load('env.dat'); local d = s:GetSunlightDir()\n"
                           "local a, f = s:GetSunlightAmbient(), s:GetSunlightDiffuse()\n"
                           "return table.concat({d.x, d.y, d.z, a.r, a.g, a.b, a.a, f.r, f.g, f.b}, ',')"),
            "ok:1,2,3,4,5,6,0,7,8,9");
  // The name would lead back to the very file that just loaded, yet a name that climbs out of the
  // map's folder is refused.
  EXPECT_EQ(LuaEvalOn(L(), "return G.AxFogConfig():Load('..\\\\m1\\\\env.dat')"), "ok:false");
  SetLogicMapId(kPresetMap + 1);
  EXPECT_EQ(LuaEvalOn(L(), "return G.AxFogConfig():Load('env.dat')"), "ok:false") << "no map row";
}

// The live objects: the sun's direction is stored negated and normalised, a too short one as the
// zero vector; the weather's stored scale is not the one set without a model.
TEST_F(GameScriptPresets, ProxiesWriteTheLiveObjects) {
  ProxyEnvironment env;
  env.sunFog = std::make_unique<GeSunLightFog>(1000.0f);
  env.weather = std::make_unique<GeWeatherBoards>();
  SetCurrentMapEnvironment(&env);
  // The direction (3, 0, 4) has length 5, so it is stored as (-0.6, 0, -0.8). Negating y gives -0,
  // and the "+ 0" in the script turns that into 0 so that it does not print as "-0.00". Colours
  // set with alpha 1 read back with alpha 0. The fog colour is written through one proxy and read
  // through another, which shows that the handles share the live object.
  const struct {
    const char* code;
    const char* want;
  } cases[] = {
      {"local s = G.AxSunlightProxy(); s:SetSunlightDir(G.GePoint3(3, 0, 4)); local d = s:GetSunlightDir()\n"
       "return string.format('%.2f %.2f %.2f', d.x, d.y + 0, d.z)",
       "ok:-0.60 0.00 -0.80"},
      {"local s = G.AxSunlightProxy(); s:SetSunlightDir(G.GePoint3(0, 0, 0)); local d = s:GetSunlightDir()\n"
       "return d.x == 0 and d.y == 0 and d.z == 0",
       "ok:true"},
      {"local s = G.AxSunlightProxy(); s:SetSunlightDir(G.GePoint3(1e-7, 0, 0)); return s:GetSunlightDir().x", "ok:0"},
      {"local s = G.AxSunlightProxy(); s:SetSunLightDiffuse(G.GeColor(0.5, 0.25, 1, 1)); local c = s:GetSunlightDiffuse()\n"
       "return table.concat({c.r, c.g, c.b, c.a}, ',')",
       "ok:0.5,0.25,1,0"},
      {"local f = G.AxFogProxy(); f:SetFogColor(G.GeColor(1, 0.5, 0.25, 1)); f:SetFogDensity(0.75)\n"
       "local c = G.AxFogProxy():GetFogColor(); return table.concat({c.r, c.g, c.b, c.a, f:GetFogDensity()}, ',')",
       "ok:1,0.5,0.25,0,0.75"},
      {"local w = G.AxWeatherProxy(); local before = w:GetWeatherScale(); w:SetWeatherScale(2)\n"
       "return w:GetWeatherScale() == before and before ~= 2",
       "ok:true"},
      {"local w = G.AxWeatherProxy(); w:SetUpDownScaleRange(G.GePoint(3, 4)); local p = w:GetUpDownScaleRange()\n"
       "return p.x .. ',' .. p.y",
       "ok:3,4"},
  };
  for (const auto& c : cases) EXPECT_EQ(LuaEvalOn(L(), c.code), c.want) << c.code;
  // The density was set to 0.75 above, so the 0 read next shows that a proxy made without a map
  // keeps nothing of the old one.
  SetCurrentMapEnvironment(nullptr);
  EXPECT_EQ(LuaEvalOn(L(), "return G.AxFogProxy():GetFogDensity()"), "ok:0") << "a new handle without a map";
}

}  // namespace
