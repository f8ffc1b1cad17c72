// The option store: what each item stores, pushes and announces, the automatic graphics mode and
// its presets, and the machine group's file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/GeIniDocument.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/modules/GeOptionSet.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/RecordingAudioModule.h"

namespace {

// Records every pushed code and answers what was last pushed.
class StoreOptionModule : public GeOptionModule {
public:
  uint32_t GetLevel() override { return 0; }
  void SetLevel(uint32_t) override {}
  void SetOption(int32_t index, int32_t value) override {
    pushes.push_back(std::to_string(index) + "=" + std::to_string(value));
    if (index >= 0 && index < 19) codes[index] = value;
  }
  int32_t GetOption(int32_t index) override { return index >= 0 && index < 19 ? codes[index] : 0; }
  void ApplyQualityPreset(int32_t) override {}
  void ApplyStartupPreset() override {}
  void AutoAdjust(float, float) override {}
  bool IsLowestMode() override { return lowest; }

  std::vector<std::string> pushes;
  int32_t codes[19] = {};
  bool lowest = false;
};

class StoreAudioModule : public RecordingAudioModule {
public:
  bool SetCategoryVolume(int32_t category, float volume) override {
    char text[48];
    std::snprintf(text, sizeof text, "volume %d %g", category, volume);
    calls.push_back(text);
    return true;
  }
  bool SetCategoryMute(int32_t category, bool mute) override {
    calls.push_back("mute " + std::to_string(category) + " " + (mute ? "1" : "0"));
    return true;
  }
};

class OptionStoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    static const bool mounted = GeFileSystem::Instance()->AddDirectory();
    ASSERT_TRUE(mounted);
    MemoryFileSource::Mounted()->Clear();
    MemoryFileSource::Mounted()->Put("GameBooter.lua", LuaRecorder::Source());
    GeScriptModuleLuaImpl* lua = GeScriptModuleLuaImpl::Instance();
    ASSERT_TRUE(lua->Init(nullptr));
    recorder = std::make_unique<LuaRecorder>(lua->GetLuaState());
    ASSERT_TRUE(recorder->Define("FireEvent"));
    OverrideOptionStoreModules(true, &engine, &audio);
    set = GeOptionSet::Instance();
  }
  void TearDown() override {
    GeOptionSet::Release();
    OverrideOptionStoreModules(false);
    recorder.reset();
    GeScriptModuleLuaImpl::DestroyInstance();
  }
  // The texts of the "OptionChanged" events since the last call.
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    for (const auto& call : recorder->Calls("FireEvent")) {
      if (call.args.size() == 2 && call.args[0].text == "OptionChanged") out.push_back(call.args[1].text);
    }
    recorder->Clear();
    return out;
  }
  std::vector<std::string> TakePushes() {
    std::vector<std::string> out;
    out.swap(engine.pushes);
    return out;
  }

  TempDir dir;
  StoreOptionModule engine;
  StoreAudioModule audio;
  std::unique_ptr<LuaRecorder> recorder;
  GeOptionSet* set = nullptr;
};

using Texts = std::vector<std::string>;

// Each row sets one item with the automatic mode and presets off, then reads what it kept and
// what reached the engine and the sound.
TEST_F(OptionStoreTest, ItemsStorePushAndClampTheirValues) {
  set->GetOption(26)->SetValue("0");
  set->GetOption(27)->SetValue("4");
  struct Row {
    int32_t id;
    const char* text;
    const char* stored;
    Texts pushes;
    Texts sounds;
  } rows[] = {
      {23, "15", "10", {}, {"volume 1 1"}},
      {23, "-3", "-3", {}, {"volume 1 -0.3"}},  // the audio module ignores it
      {22, "4", "4", {}, {"volume 0 0.4"}},
      {24, "10", "10", {}, {"volume 2 1"}},
      {25, "1", "1", {}, {"mute 3 1"}},
      {29, "4", "4", {}, {}},  // outside the anti-aliasing levels: kept, not pushed
      {29, "3", "3", {"5=21"}, {}},
      {38, "0", "0", {"3=11"}, {}},
      {30, "2", "2", {"7=26"}, {}},
      {30, "abc", "abc", {"7=24"}, {}},  // no number reads as 0
      {31, "yes", "yes", {"6=23"}, {}},  // a flag is "0" or "1"
      {40, "3", "3", {}, {}},
      {28, "83887104", "83887104", {}, {}},  // pushed when saved
      {34, "1", "1", {}, {}},
      {45, "typed", "typed", {}, {}},
  };
  TakePushes();
  for (const Row& row : rows) {
    audio.calls.clear();
    set->GetOption(row.id)->SetValue(row.text);
    EXPECT_EQ(set->GetOption(row.id)->GetValue(), row.stored) << row.id << " " << row.text;
    EXPECT_EQ(TakePushes(), row.pushes) << row.id << " " << row.text;
    EXPECT_EQ(audio.calls, row.sounds) << row.id << " " << row.text;
  }
  EXPECT_EQ(set->GetOption(44)->GetValue(), "typed") << "ids without an item share the blank item";
  EXPECT_EQ(set->GetOption(-1), set->GetOption(99));
  EXPECT_EQ(set->GetOption(44)->GetKey(), "");
  // A resolution of 1280 x 1024 through the window's helpers.
  SetDisplayResolutionOption(1280 * 65536 + 1024);
  EXPECT_EQ(set->GetOption(28)->GetValue(), "83887104");
  // Nothing reaches missing modules.
  OverrideOptionStoreModules(true, nullptr, nullptr);
  audio.calls.clear();
  set->GetOption(23)->SetValue("5");
  set->GetOption(29)->SetValue("1");
  EXPECT_TRUE(audio.calls.empty());
  EXPECT_TRUE(engine.pushes.empty());
  EXPECT_FALSE(set->GetOption(26)->IsEnabled()) << "without the module the automatic mode is off";
}

TEST_F(OptionStoreTest, FlagsAndNumbersReadAsAStreamWould) {
  GeOptionItem* item = set->GetOption(51);
  const struct {
    const char* text;
    int32_t number;
    bool flag;
  } rows[] = {{"1", 1, true}, {"0", 0, false}, {"2", 2, false}, {" 1", 1, true}, {"1x", 1, true},
              {"-1", -1, false}, {"", 0, false}, {"x1", 0, false}, {"99999999999", 2147483647, false}};
  for (const auto& row : rows) {
    item->LoadValue(row.text);
    EXPECT_EQ(item->GetInt(), row.number) << row.text;
    EXPECT_EQ(item->GetBool(), row.flag) << row.text;
  }
  item->SetInt(0x100);
  EXPECT_EQ(item->GetValue(), "0") << "a flag from the low byte";
  item->SetInt(3);
  EXPECT_EQ(item->GetValue(), "1");
  item->SetInt32(-70000);
  EXPECT_EQ(item->GetValue(), "-70000");
  item->SetValue(nullptr);
  EXPECT_EQ(item->GetValue(), "0") << "null is the default";
  item->SetDefault(nullptr);
  EXPECT_EQ(item->GetDefault(), "");
  EXPECT_EQ(item->GetValue(), "0") << "a new default applies nothing";
}

// A preset suspended by the automatic mode and restored by its end; the details' engine values
// belong to whichever mode is on.
TEST_F(OptionStoreTest, TheAutomaticModeSuspendsThePresetAndOwnsTheDetails) {
  GeOptionItem* autoMode = set->GetOption(26);
  GeOptionItem* custom = set->GetOption(27);
  GeOptionItem* shadow = set->GetOption(30);
  autoMode->SetValue("0");
  custom->SetValue("2");
  Events();
  TakePushes();
  EXPECT_FALSE(shadow->IsEnabled()) << "preset 2 owns the details";

  autoMode->SetValue("1");
  EXPECT_EQ(custom->GetValue(), "-2");
  EXPECT_EQ(Events(), (Texts{"Auto"})) << "the suspended preset announces nothing";
  EXPECT_EQ(TakePushes(), (Texts{"14=49"}));

  // While automatic, readers see the engine's shadow level and writes are refused.
  engine.codes[7] = 26;
  EXPECT_EQ(shadow->GetValue(), "2");
  EXPECT_FALSE(shadow->CanChange());
  shadow->SetValue("0");
  EXPECT_EQ(shadow->GetValue(), "2");
  EXPECT_TRUE(TakePushes().empty());

  autoMode->SetValue("0");
  EXPECT_EQ(custom->GetValue(), "2");
  EXPECT_EQ(Events(), (Texts{"Custom", "Auto"}));
  EXPECT_EQ(TakePushes(), (Texts{"14=50", "15=52"}));

  // Own settings: the details are the player's again.
  custom->SetValue("4");
  EXPECT_TRUE(shadow->IsEnabled());
  shadow->SetValue("1");
  EXPECT_EQ(TakePushes(), (Texts{"15=54", "7=25"}));

  // A level set while automatic is stored without a push and stays when the mode ends.
  autoMode->SetValue("1");
  custom->SetValue("2");
  EXPECT_EQ(custom->GetValue(), "2");
  TakePushes();
  autoMode->SetValue("0");
  EXPECT_EQ(custom->GetValue(), "2");
  EXPECT_EQ(TakePushes(), (Texts{"14=50"})) << "only suspended levels come back";
}

TEST_F(OptionStoreTest, TheLowestStateKeepsTheAutomaticModeOn) {
  GeOptionItem* autoMode = set->GetOption(26);
  engine.lowest = true;
  EXPECT_FALSE(autoMode->IsEnabled());
  TakePushes();
  autoMode->SetValue("0");
  EXPECT_EQ(autoMode->GetValue(), "1");
  EXPECT_EQ(TakePushes(), (Texts{"14=49"})) << "re-applied";
  EXPECT_EQ(Events(), (Texts{"Auto"}));
}

// A fresh machine takes every default and saves an empty section; only changed values are kept,
// and a value set back to its default leaves the file.
TEST_F(OptionStoreTest, TheMachineGroupKeepsOnlyChangedValues) {
  set->LoadGroup(GOG_COMMON);
  EXPECT_EQ(set->GetOption(15)->GetValue(), "2");
  EXPECT_EQ(set->GetOption(43)->GetValue(), "15");
  // The modes, the values applied when saved and the details the mode does not own yet push at
  // once; anti-aliasing waits for the re-application.
  const Texts pushed = TakePushes();
  for (const char* code : {"14=49", "15=54", "0=0", "1=15", "2=13", "7=25"})
    EXPECT_NE(std::find(pushed.begin(), pushed.end(), code), pushed.end()) << code;
  EXPECT_EQ(std::find_if(pushed.begin(), pushed.end(), [](const std::string& p) { return p.rfind("5=", 0) == 0; }),
            pushed.end());
  set->SaveAll();
  EXPECT_EQ(Events(), (Texts{"Saved"}));
  GeIniDocument saved;
  ASSERT_TRUE(saved.LoadUserFile("SystemOption"));
  ASSERT_NE(saved.FindSection("UserOption"), nullptr);
  EXPECT_TRUE(saved.FindSection("UserOption")->empty());

  set->GetOption(53)->SetInt(1);
  set->GetOption(20)->SetValue("0.5");
  set->GetOption(22)->SetValue("");  // empty values are not stored
  set->SaveAll();
  saved.Clear();
  ASSERT_TRUE(saved.LoadUserFile("SystemOption"));
  EXPECT_EQ(*saved.FindSection("UserOption"),
            (GeIniDocument::Section{{"GOT_GAME_CHATALPHA", "0.5"}, {"GOT_GAME_LOCK_SKILLPANEL", "1"}}));

  set->GetOption(20)->SetValue("1.0");
  set->SaveAll();
  saved.Clear();
  ASSERT_TRUE(saved.LoadUserFile("SystemOption"));
  EXPECT_EQ(*saved.FindSection("UserOption"), (GeIniDocument::Section{{"GOT_GAME_LOCK_SKILLPANEL", "1"}}));

  // The next start reads it back; Cancel re-applies what the file holds, Resume the defaults.
  GeOptionSet::Release();
  set = GeOptionSet::Instance();
  set->LoadGroup(GOG_COMMON);
  EXPECT_EQ(set->GetOption(53)->GetValue(), "1");
  set->GetOption(53)->SetValue("0");
  set->Cancel();
  EXPECT_EQ(set->GetOption(53)->GetValue(), "1");
  set->Resume();
  EXPECT_EQ(set->GetOption(53)->GetValue(), "0");
  set->UnloadGroup(GOG_COMMON);
  set->GetOption(53)->SetValue("1");
  set->Cancel();
  EXPECT_EQ(set->GetOption(53)->GetValue(), "1") << "Cancel skips groups not loaded";
}

// Hand-edited and broken files give defaults or 0, never more.
TEST_F(OptionStoreTest, BrokenFilesGiveDefaults) {
  const char kCutAtZero[] = "[UserOption]\r\nGOT_GAME_CAMERASPEED=\0" "9\r\n";
  const struct {
    std::string text;
    const char* speed;
  } rows[] = {
      {"[UserOption]\r\nGOT_GAME_CAMERASPEED=fast\r\nUNKNOWN=1\r\nGOT_AUDIO_BACKGROUND\r\n", "fast"},
      {std::string(kCutAtZero, sizeof kCutAtZero - 1), "2"},
      {"[UserOption]\r\nGOT_GAME_CAMERASPEED=5", "2"},  // text after the last line end is unused
      {"[UserOp", "2"},
      {"\r\n\r\n=\r\n[]\r\n", "2"},
  };
  for (const auto& row : rows) {
    std::FILE* f = std::fopen("systemoption.ini", "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(row.text.data(), 1, row.text.size(), f);
    std::fclose(f);
    set->LoadGroup(GOG_COMMON);
    EXPECT_EQ(set->GetOption(15)->GetValue(), row.speed) << row.text;
    EXPECT_EQ(set->GetOption(15)->GetInt(), row.speed[0] == 'f' ? 0 : 2);
    EXPECT_EQ(set->GetOption(22)->GetValue(), "7");
    set->ResetAll();
    std::remove("systemoption.ini");
  }
}

// Scripts move items between groups; an item joins one group at a time, and numbers outside the
// groups change nothing.
TEST_F(OptionStoreTest, ItemsBelongToOneGroupAtATime) {
  GeOptionItem* lock = set->GetOption(53);
  set->BindGroup(53, GOG_ROLE);
  set->BindGroup(53, GOG_ROLE);
  set->BindGroup(53, 4);
  set->BindGroup(-1, GOG_ROLE);
  set->BindGroup(44, GOG_ROLE);
  EXPECT_EQ(lock->GetGroup(), set->GetGroup(GOG_ROLE));
  EXPECT_EQ(set->GetGroup(GOG_ROLE)->Members(), (std::vector<GeOptionItem*>{lock}));
  const auto& common = set->GetGroup(GOG_COMMON)->Members();
  EXPECT_EQ(common.size(), 48u);
  EXPECT_EQ(common.front()->GetKey(), "GOT_GAME_SELFNAME");
  EXPECT_EQ(common[11]->GetKey(), "GOT_GAME_DENYPZTALK") << "the build order";
  EXPECT_EQ(common.back()->GetKey(), "GOT_GAME_AUTO_UPDATE_FAMILY_CONCIL");
  set->LoadGroup(9);
  set->UnloadGroup(-3);
  EXPECT_FALSE(set->IsGroupLoaded(9));
  // A handed-over item keeps the old one's value, index and place.
  lock->SetIndex(5);
  lock->SetValue("1");
  set->InstallItem(53, std::make_unique<GeOptionItem>("GOT_GAME_LOCK_SKILLPANEL", "x"));
  GeOptionItem* now = set->GetOption(53);
  EXPECT_NE(now, lock);
  EXPECT_EQ(now->GetValue(), "1");
  EXPECT_EQ(now->GetDefault(), "0");
  EXPECT_EQ(now->GetIndex(), 5);
  EXPECT_EQ(set->GetGroup(GOG_ROLE)->Members(), (std::vector<GeOptionItem*>{now}));
  set->GetGroup(GOG_ROLE)->SetLoaded(true);
  set->InstallGroup(GOG_ROLE, std::make_unique<GeOptionGroup>());
  EXPECT_EQ(now->GetGroup(), set->GetGroup(GOG_ROLE));
  EXPECT_TRUE(set->IsGroupLoaded(GOG_ROLE));
}

// A change made from inside an item's own apply step is ignored.
class RewritingItem : public GeOptionItem {
public:
  using GeOptionItem::GeOptionItem;
  void Apply() override {
    applied.push_back(GetStoredValue());
    SetValue("7");
  }
  std::vector<std::string> applied;
};

TEST_F(OptionStoreTest, AnItemAppliesOncePerChange) {
  auto owned = std::make_unique<RewritingItem>("GOT_GAME_SKILLSHORTCUT", "");
  RewritingItem* item = owned.get();
  set->InstallItem(13, std::move(owned));
  item->SetValue("0");
  item->SetValue(nullptr);
  item->LoadValue("0");
  EXPECT_EQ(item->applied, (Texts{"0", "1"}));
  EXPECT_EQ(item->GetValue(), "0") << "loaded, not applied";
}

}  // namespace
