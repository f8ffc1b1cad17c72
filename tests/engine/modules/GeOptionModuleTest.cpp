// The option module: applying values to the display settings, the adapter class rules, presets,
// the start-up choice and the frame-rate adjustment; the option store over the running module.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "engine/modules/GeOptionModule.h"
#include "engine/modules/GeOptionSet.h"
#include "tests/support/MemoryFileSource.h"

namespace {

// The display settings, the adapter values and the LOD ranges live outside the module and outlast
// any one test, so SetUp puts them back to known values before it asks for the instance. Class 3
// is the one under which the tests see options 6 to 8 keep what they are given; class 2 overrides
// them.
class OptionModuleTest : public ::testing::Test {
protected:
  void SetUp() override {
    GetDisplaySettings() = GeDisplaySettings{};
    SetAdapterClass(3);
    SetAdapterGraphicLevel(1);
    for (uint32_t i = 0; i < 4; ++i) SetPLODLevelRange(i, 0.0f, 0.0f);
    options = GeOptionModuleImpl::Instance();
  }
  // The module and the store go first and the settings are cleared last, when neither object is
  // left to write to them.
  void TearDown() override {
    GeOptionModuleImpl::DestroyInstance();
    GeOptionSet::Release();
    GetDisplaySettings() = GeDisplaySettings{};
  }
  // Runs AutoAdjust for the given seconds in 1 s frames at one frame rate.
  void Run(float seconds, float fps) {
    // A whole number of seconds gives exactly that many calls: Run(11.0f, fps) calls AutoAdjust 11
    // times with 1 s each.
    for (float t = 0; t < seconds; t += 1.0f) options->AutoAdjust(1.0f, fps);
  }

  GeOptionModuleImpl* options = nullptr;
};

TEST_F(OptionModuleTest, StartsWithItsStoredValuesAndDefaultRecords) {
  // The position is the option index and the number is the code it holds before anything is set.
  // Index 0 and indexes 12 to 18 start at 0.
  const int32_t start[19] = {0, 15, 18, 23, 25, 27, 29, 40, 42, 43, 46, 50, 0, 0, 0, 0, 0, 0, 0};
  for (int32_t i = 0; i < 19; ++i) EXPECT_EQ(options->GetOption(i), start[i]) << i;
  EXPECT_EQ(options->GetLevel(), 3u);
  EXPECT_EQ(options->GetCurrentPreset(), -1);
  const GeOptionGraphic& r = options->GetRecord(2);
  EXPECT_EQ(r.AlphaFade, false);
  // One sum stands for six fields; a change to a single field of record 2 breaks it.
  EXPECT_EQ(r.NearVisual + r.NormalVisual + r.FarVisual + r.GrassVisual + r.ModelLodRang + r.TerrianLodRang, 11);
}

TEST_F(OptionModuleTest, ValuesBecomeSettings) {
  GeDisplaySettings& s = GetDisplaySettings();
  struct Case {
    int32_t index, value;
    bool (*check)(const GeDisplaySettings&);
  };
  // The rows run in order on one module and build on each other. The halves of option 0 are judged
  // separately: 800 x 600 changes neither half of 1280 x 800, while 1023 x 900 is refused for its
  // width and taken for its height, which leaves 1280 x 900.
  const Case cases[] = {
      {0, (1280 << 16) | 800, [](const GeDisplaySettings& d) { return d.window.width == 1280 && d.window.height == 800; }},
      {0, (800 << 16) | 600, [](const GeDisplaySettings& d) { return d.window.width == 1280 && d.window.height == 800; }},
      {0, (1023 << 16) | 900, [](const GeDisplaySettings& d) { return d.window.width == 1280 && d.window.height == 900; }},
      {1, 14, [](const GeDisplaySettings& d) { return d.window.fullScreen; }},
      {2, 12, [](const GeDisplaySettings& d) { return d.window.maximized; }},
      {3, 11, [](const GeDisplaySettings& d) { return !d.renderer.verticalSync; }},
      {5, 20, [](const GeDisplaySettings& d) { return d.renderer.multisample == 0x30000u; }},
      {5, 99, [](const GeDisplaySettings& d) { return d.renderer.multisample == 0x30000u; }},
      {6, 22, [](const GeDisplaySettings& d) { return d.renderer.postProcess; }},
      {7, 26, [](const GeDisplaySettings& d) { return d.scene.shadowLevel == 2; }},
      {9, 30, [](const GeDisplaySettings& d) { return !d.renderer.syncRender && d.renderer.frameSync; }},
      {10, 33, [](const GeDisplaySettings& d) { return d.scene.sceneSetting == 2; }},
      {12, 44, [](const GeDisplaySettings& d) { return d.scene.water == 1; }},
      {13, 47, [](const GeDisplaySettings& d) {
         return d.scene.effectLevel == 1 && d.scene.modelDetail == 1 && !d.renderer.topEffectQuality;
       }},
      {13, 48, [](const GeDisplaySettings& d) {
         // Code 48 raises the effect level to 2 but sets modelDetail to 0, the opposite direction
         // from code 47. Going from 47 to 48 therefore has to change all three fields.
         return d.scene.effectLevel == 2 && d.scene.modelDetail == 0 && d.renderer.topEffectQuality;
       }},
      {16, 57, [](const GeDisplaySettings& d) { return d.scene.sky; }},
      {17, 61, [](const GeDisplaySettings& d) { return d.scene.farView.FarVisual == 3; }},
      {18, 62, [](const GeDisplaySettings& d) { return d.scene.alphaFade; }},
  };
  for (const Case& c : cases) {
    options->SetOption(c.index, c.value);
    // The stored code is what was asked for, even when the settings refused it: option 5 reads 99
    // while multisample stays at 0x30000.
    EXPECT_EQ(options->GetOption(c.index), c.value);
    EXPECT_TRUE(c.check(s)) << c.index << " = " << c.value;
  }
  options->SetOption(14, 49);
  EXPECT_TRUE(options->IsAutoAdjust());
  // The free function works on the running module: it stores 50 in option 14, which is the same as
  // setting the code directly.
  SetDynamicModify(false);
  EXPECT_EQ(options->GetOption(14), 50);
  EXPECT_FALSE(options->IsAutoAdjust());
  // Valid indexes are 0 to 18. The values just outside on both sides are dropped on writing and
  // read as 0.
  for (int32_t bad : {-1, 19, 1000}) {
    options->SetOption(bad, 12);
    EXPECT_EQ(options->GetOption(bad), 0) << bad;
  }
}

TEST_F(OptionModuleTest, LowAdapterClassesForceTheirValues) {
  options->SetLevel(2);
  EXPECT_EQ(GetDisplaySettings().renderer.adapterClass, 2u);
  options->SetOption(6, 22);
  options->SetOption(7, 26);
  options->SetOption(8, 27);
  // Here, unlike under class 3, the stored code itself is replaced: 22 becomes 23, 26 becomes 24
  // and 27 becomes 28. Readers of the option see the forced value, not the requested one.
  EXPECT_EQ(options->GetOption(6), 23);
  EXPECT_EQ(options->GetOption(7), 24);
  EXPECT_EQ(options->GetOption(8), 28);
  // This test never sets option 11. It started at 50, so the 42 comes from the module.
  EXPECT_EQ(options->GetOption(11), 42);
  EXPECT_EQ(GetDisplaySettings().scene.shadowLevel, 0);
  EXPECT_FALSE(GetDisplaySettings().renderer.postProcess);
  // Going back to class 3 only lifts the restriction; the test sets option 6 again to get 22.
  options->SetLevel(3);
  options->SetOption(6, 22);
  EXPECT_EQ(options->GetOption(6), 22);
}

TEST_F(OptionModuleTest, PresetsGroupsAndTheCurrentPreset) {
  options->ApplyQualityPreset(7);
  EXPECT_EQ(options->GetCurrentPreset(), 7);
  EXPECT_EQ(options->GetOption(13), 48);
  EXPECT_EQ(options->GetOption(17), 61);
  // A change by hand leaves the current preset at 7, so asking for 7 again returns early and 24
  // survives.
  options->SetOption(7, 24);
  options->ApplyQualityPreset(7);
  EXPECT_EQ(options->GetOption(7), 24) << "the current preset is not applied again";
  options->ApplyQualityPreset(99);
  EXPECT_EQ(options->GetCurrentPreset(), 7);
  // A number below the range ends at preset 1 and is applied as such, which is why option 11 now
  // reads 42.
  options->ApplyQualityPreset(-4);
  EXPECT_EQ(options->GetCurrentPreset(), 1);
  EXPECT_EQ(options->GetOption(11), 42);
  // Option 15 is a switch for several others: code 52 writes 47 to option 13 and 44 to option 12.
  options->SetOption(15, 52);
  EXPECT_EQ(options->GetOption(13), 47);
  EXPECT_EQ(options->GetOption(12), 44);
  EXPECT_EQ(options->GetCurrentPreset(), 1) << "groups are not presets";
  SetGraphicLevel(4);
  EXPECT_EQ(options->GetCurrentPreset(), 4);
}

TEST_F(OptionModuleTest, StartupPresetAndLowestMode) {
  SetPLODLevelRange(3, 10.0f, 20.0f);
  SetPLODLevelRange(9, 99.0f, 99.0f);  // ignored
  // Graphic level 0 is what selects lowest mode. It must be set before ApplyStartupPreset, which
  // reads it.
  SetAdapterGraphicLevel(0);
  options->ApplyStartupPreset();
  EXPECT_TRUE(options->IsLowestMode());
  EXPECT_TRUE(GetDisplaySettings().scene.lowestMode);
  EXPECT_EQ(options->GetCurrentPreset(), 1);
  options->SetOption(13, 48);
  options->SetOption(17, 61);
  // Code 48 normally gives effect level 2 and top quality. In lowest mode the scene keeps 3 and
  // the flag stays off, whatever code is stored.
  EXPECT_EQ(GetDisplaySettings().scene.effectLevel, 3) << "whatever value is set";
  EXPECT_FALSE(GetDisplaySettings().renderer.topEffectQuality);
  // The far distance is the second number given for range 3 above.
  EXPECT_FLOAT_EQ(GetDisplaySettings().scene.lodFar, 20.0f);
  EXPECT_EQ(GetDisplaySettings().scene.farView.FarVisual, options->GetRecord(0).FarVisual);
  options->SetOption(14, 49);
  options->AutoAdjust(20.0f, 5.0f);
  EXPECT_EQ(options->GetCurrentPreset(), 1) << "no adjustment in lowest mode";

  // A new instance starts with preset -1 and option 14 at 0, which the checks below rely on. The
  // old pointer dangles after the destroy, so it is fetched again.
  GeOptionModuleImpl::DestroyInstance();
  options = GeOptionModuleImpl::Instance();
  SetAdapterGraphicLevel(3);
  SetAdapterClass(2);
  options->ApplyStartupPreset();
  EXPECT_EQ(options->GetCurrentPreset(), -1) << "no preset without automatic adjustment";
  EXPECT_EQ(options->GetLevel(), 2u);
  options->SetOption(14, 49);
  options->ApplyStartupPreset();
  // With option 14 at 49 the adapter's graphic level, 3, becomes the preset.
  EXPECT_EQ(options->GetCurrentPreset(), 3);
  EXPECT_FALSE(options->IsLowestMode());
}

TEST_F(OptionModuleTest, AutoAdjustStepsOncePerWindow) {
  options->SetOption(14, 49);
  options->ApplyQualityPreset(4);
  Run(10.0f, 15.0f);
  EXPECT_EQ(options->GetCurrentPreset(), 4) << "10 s have not passed the window";
  // The eleventh second closes the window and gives one step down. The next step needs 11 fresh
  // seconds, so the count restarts.
  Run(1.0f, 15.0f);
  EXPECT_EQ(options->GetCurrentPreset(), 3);
  Run(11.0f, 15.0f);
  EXPECT_EQ(options->GetCurrentPreset(), 2);
  // 33 s hold three windows, but the first already reaches preset 1 and the other two have nowhere
  // lower to go.
  Run(33.0f, 15.0f);
  EXPECT_EQ(options->GetCurrentPreset(), 1);
  Run(11.0f, 15.0f);
  EXPECT_EQ(options->GetCurrentPreset(), 1);

  GeOptionModuleImpl::DestroyInstance();
  options = GeOptionModuleImpl::Instance();
  options->SetOption(14, 49);
  options->ApplyQualityPreset(5);
  // Going up is slower than going down: 31 s at 40 fps give one step, where the same time at 15
  // fps would give two.
  Run(31.0f, 40.0f);
  EXPECT_EQ(options->GetCurrentPreset(), 6);
  Run(31.0f, 40.0f);
  EXPECT_EQ(options->GetCurrentPreset(), 7);
  Run(31.0f, 40.0f);
  EXPECT_EQ(options->GetCurrentPreset(), 7);
  options->SetOption(14, 50);
  options->ApplyQualityPreset(2);
  Run(31.0f, 40.0f);
  EXPECT_EQ(options->GetCurrentPreset(), 2) << "off";
}

TEST_F(OptionModuleTest, OptionStoreLoadsPushesAndSaves) {
  MemoryFileSource::Mounted()->Clear();
  // The module from SetUp is already running, so what the store pushes can be read back through
  // options.
  GeOptionSet* set = GeOptionSet::Instance();
  EXPECT_EQ(set->GetOption(28)->GetKey(), "GOT_DISPLAY_RESOLUTION");
  EXPECT_EQ(set->GetOption(44), set->GetOption(99)) << "ids without an item share the blank item";
  EXPECT_EQ(set->GetOption(-1)->GetKey(), "");
  set->LoadGroup(7);
  EXPECT_FALSE(set->IsGroupLoaded(7));
  set->LoadGroup(0);  // no settings file: every default
  EXPECT_TRUE(set->IsGroupLoaded(0));
  EXPECT_EQ(options->GetOption(14), 49) << "GOT_DISPLAY_AUTO 1";
  EXPECT_EQ(options->GetOption(15), 54) << "GOT_DISPLAY_CUSTOM 4";
  EXPECT_EQ(options->GetOption(1), 15) << "windowed";
  EXPECT_EQ(options->GetOption(2), 13);
  EXPECT_EQ(options->GetOption(5), 27) << "anti-aliasing waits for the re-application";
  // Option 5 still holds its start code, 27, until this call applies every item again and pushes
  // 18.
  set->ResetAll();
  EXPECT_EQ(options->GetOption(5), 18);
  SetDisplayResolutionOption((1600 << 16) | 900);
  EXPECT_EQ(GetDisplaySettings().window.width, 1024u) << "applied when saved";
  SetWindowMaxOption(1);
  EXPECT_EQ(GetWindowMaxOption(), 1);
  set->GetOption(20)->SetValue("abc");
  EXPECT_EQ(set->GetOption(20)->GetInt(), 0) << "no number reads as 0";
  // Saving both writes the file and applies the waiting window values, so width goes from 1024 to
  // 1600 only here.
  SaveAllOptions();
  EXPECT_EQ(GetDisplaySettings().window.width, 1600u);
  EXPECT_TRUE(GetDisplaySettings().window.maximized);
  // Only values that differ from their defaults are written, scrambled.
  std::FILE* f = std::fopen("systemoption.dat", "rb");  // the stand-in's disk names are lower case
  ASSERT_NE(f, nullptr);
  std::string text;
  // c is an int so that EOF stays distinct from a 0xFF byte. XOR with 0xA5 undoes itself: '['
  // (0x5B) is stored as 0xFE and comes back as 0x5B.
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c ^ 0xA5);
  std::fclose(f);
  // A file left on disk could be picked up by a later LoadGroup(0).
  std::remove("systemoption.dat");
  EXPECT_NE(text.find("[UserOption]"), std::string::npos);
  EXPECT_NE(text.find("GOT_DISPLAY_WINDOWMAX=1"), std::string::npos);
  EXPECT_NE(text.find("GOT_DISPLAY_RESOLUTION=" + std::to_string((1600 << 16) | 900)), std::string::npos);
  // The automatic mode still has its default of 1, so its key must be absent.
  EXPECT_EQ(text.find("GOT_DISPLAY_AUTO"), std::string::npos);
}

}  // namespace
