// Styles read from the "UIStyle" folder: entry tables, later files, reloads in place, the loaded
// flag and run-time additions.
#include <gtest/gtest.h>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/screen/GeScreenModule.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUIModuleImpl.h"

using namespace uitest;

namespace styletest {
namespace {

// Gives each test a style folder in memory and a screen with two fonts. The style manager is
// shared through GetInstance and is not cleared in TearDown, so the tests use style names of their
// own.
class StyleManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    static const char kFolders[] = "UIStyle = UI\\Style\\\n";
    FcfDocument folders;
    // The size leaves out the terminating zero of the array, which is not part of the text.
    ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
    PathManager::Instance()->AddFolders(folders);
    screen = GeScreenModuleImpl::Instance();
    f1 = screen->RegisterFont(new RecordingFont("F1"));
    f2 = screen->RegisterFont(new RecordingFont("F2"));
    // FindStyle returns null while the flag is off, so each test starts with it on, whatever ran
    // before.
    GeStyleManager::GetInstance().SetLoaded(true);
  }
  void TearDown() override {
    // Files left mounted would be read by the next test's Load.
    MemoryFileSource::Mounted()->Clear();
    GeScreenModuleImpl::DestroyInstance();
  }
  static void Put(const char* name, const std::string& text) {
    MemoryFileSource::Mounted()->Put(std::string("UI/Style/") + name, text);
  }
  GeScreenModuleImpl* screen = nullptr;
  GeFont* f1 = nullptr;
  GeFont* f2 = nullptr;
};

std::string Colour(const GeColor& c) { return GeColorHelper::ColorToString(c); }

// Words that are not recognised leave the default, and no entry is rejected for them. Values are
// matched exactly as written: "Stoke" gives effect 2 but "Stroke" stays 0, and "left" keeps the
// default 1 where "Left" gives 0. Keys ignore case, so "underline = True" sets flag 0x1, while
// "yes" does not count as true.
TEST_F(StyleManagerTest, EntriesReadTheirTables) {
  Put("table.fcf",
      "Style TabA\n{\n Font = F1\n"
      " Entry Normal\n {\n  TopColor = FF102030\n  BottomColor = 80FFFFFF\n  Effect = Stoke\n"
      "  HorzFormat = Center\n  underline = True\n }\n"
      " Entry Hover\n {\n  Effect = Stroke\n  HorzFormat = Right\n  VertFormat = Top\n  StrikeOut = 1\n }\n"
      " Entry Third\n {\n  Effect = Shadow\n  HorzFormat = Left\n  VertFormat = Bottom\n  EffectColor = zz\n"
      "  UnderLine = yes\n }\n"
      " Entry Fourth\n {\n  HorzFormat = left\n  VertFormat = Middle\n }\n}\n"
      "Style TabEmpty\n{\n Font = F1\n}\n"
      "Style TabNoFont\n{\n Entry E\n {\n }\n}\n"
      "Style TabBadFont\n{\n Font = Missing\n Entry E\n {\n }\n}\n");
  GeStyleManager::GetInstance().Load();
  const GeStyle* s = GeStyleManager::GetInstance().FindStyle("TabA");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetName(), "TabA");
  EXPECT_EQ(s->GetFont(), f1);
  ASSERT_EQ(s->GetEntryCount(), 4u);
  // Left, Center and Right read as 0, 1 and 2, and so do Top, Middle and Bottom. An entry that
  // names neither gets 1 for both, as Normal does for its vertical format. The unreadable colour
  // "zz" ends as 00000000.
  const struct {
    const char* name;
    int32_t horz, vert, effect;
    uint32_t flags;
    const char* top;
    const char* bottom;
    const char* effectColour;
  } cases[] = {
      {"Normal", 1, 1, 2, 0x1, "FF102030", "80FFFFFF", "00000000"},
      {"Hover", 2, 0, 0, 0x2, "00000000", "00000000", "00000000"},
      {"Third", 0, 2, 1, 0x0, "00000000", "00000000", "00000000"},
      {"Fourth", 1, 1, 0, 0x0, "00000000", "00000000", "00000000"},
  };
  for (size_t i = 0; i < 4; ++i) {
    const GeTextStyle* e = s->GetEntry(i);
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(e->name, cases[i].name);
    EXPECT_EQ(e->horzFormat, cases[i].horz);
    EXPECT_EQ(e->vertFormat, cases[i].vert);
    EXPECT_EQ(e->effect, cases[i].effect);
    EXPECT_EQ(e->flags, cases[i].flags);
    EXPECT_EQ(Colour(e->topColor), cases[i].top);
    EXPECT_EQ(Colour(e->bottomColor), cases[i].bottom);
    EXPECT_EQ(Colour(e->effectColor), cases[i].effectColour);
  }
  // An index past the last entry gives null instead of failing.
  EXPECT_EQ(s->GetEntry(4), nullptr);
  // No entries, no font, a font the screen cannot make: not entered.
  EXPECT_EQ(GeStyleManager::GetInstance().FindStyle("TabEmpty"), nullptr);
  EXPECT_EQ(GeStyleManager::GetInstance().FindStyle("TabNoFont"), nullptr);
  EXPECT_EQ(GeStyleManager::GetInstance().FindStyle("TabBadFont"), nullptr);
  EXPECT_EQ(GeStyleManager::GetInstance().FindStyle("taba"), nullptr);

  // Turning the flag off hides even a style that was read. It is turned on again because the
  // manager is shared.
  GeStyleManager::GetInstance().SetLoaded(false);
  EXPECT_EQ(GeStyleManager::GetInstance().FindStyle("TabA"), nullptr);
  GeStyleManager::GetInstance().SetLoaded(true);
}

TEST_F(StyleManagerTest, LaterFilesAndReloadsRefillTheSameRecord) {
  Put("a.fcf", "Style Later\n{\n Font = F1\n Entry One\n {\n }\n}\n"
               "Style Kept\n{\n Font = F1\n Entry One\n {\n }\n}\n");
  Put("b.fcf", "Style Later\n{\n Font = F2\n Entry Two\n {\n }\n Entry Three\n {\n }\n}\n"
               "Style Kept\n{\n Font = Missing\n Entry Two\n {\n }\n}\n");
  // Only the .fcf files count: were this one read, Later could not end with F2 and two entries.
  Put("b.txt", "Style Later\n{\n Font = F1\n}\n");
  GeStyleManager& styles = GeStyleManager::GetInstance();
  styles.Load();
  GeStyle* later = styles.FindStyle("Later");
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->GetFont(), f2);
  ASSERT_EQ(later->GetEntryCount(), 2u);
  EXPECT_EQ(later->GetEntry(0)->name, "Two");
  const GeTextStyle* held = later->GetEntry(1);  // as a widget holds its entry
  // A later file without a usable font: the earlier font stays, the entries go.
  GeStyle* kept = styles.FindStyle("Kept");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetFont(), f1);
  EXPECT_EQ(kept->GetEntryCount(), 0u);

  Put("b.fcf", "Style Later\n{\n Font = F1\n Entry Four\n {\n }\n}\n");
  styles.Load();
  // A reload fills the existing record, so pointers to a style stay good. The files are read in
  // order again, a.fcf giving One and b.fcf replacing it with Four, which leaves one entry and not
  // two.
  EXPECT_EQ(styles.FindStyle("Later"), later);
  EXPECT_EQ(later->GetFont(), f1);
  ASSERT_EQ(later->GetEntryCount(), 1u);
  EXPECT_EQ(later->GetEntry(0)->name, "Four");
  EXPECT_EQ(held->name, "Three");  // still readable after the reload
}

TEST_F(StyleManagerTest, AddStyleKeepsAStyleOfThatName) {
  Put("add.fcf", "Style Added\n{\n Font = F1\n Entry One\n {\n }\n}\n");
  GeStyleManager& styles = GeStyleManager::GetInstance();
  styles.Load();
  // Differs from the style in the file in both font and entry count, so either would show an
  // overwrite.
  GeStyle other;
  other.m_pkFont = f2;
  for (int i = 0; i < 3; ++i) other.AddEntry(GeTextStyle());
  styles.AddStyle("Added", other);
  EXPECT_EQ(styles.FindStyle("Added")->GetFont(), f1);
  styles.AddStyle("AddedAtRunTime", other);
  ASSERT_NE(styles.FindStyle("AddedAtRunTime"), nullptr);
  EXPECT_EQ(styles.FindStyle("AddedAtRunTime")->GetEntryCount(), 3u);
}

// The screen owns the fonts and may go after the interface: a style found in a later session
// never hands out the earlier screen's font.
TEST_F(StyleManagerTest, TheInterfaceGoingDropsTheScreensFonts) {
  Put("a.fcf", "Style Plain\n{\n Font = F1\n Entry One\n {\n }\n}\n");
  GeStyleManager& styles = GeStyleManager::GetInstance();
  styles.Load();
  GeStyle* plain = styles.FindStyle("Plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetFont(), f1);
  // Creating and destroying the interface is enough to trigger the clean-up; the screen and its
  // fonts stay alive here.
  GeUIModuleImpl::Instance();
  GeUIModuleImpl::DestroyInstance();
  EXPECT_EQ(styles.FindStyle("Plain"), nullptr);
  // The record itself survives with its font set to null, so a pointer held from before can still
  // be read.
  EXPECT_EQ(plain->GetFont(), nullptr);
  styles.Load();
  styles.SetLoaded(true);
  // The next load refills that same record and looks the font up again on the screen.
  EXPECT_EQ(styles.FindStyle("Plain"), plain);
  EXPECT_EQ(plain->GetFont(), f1);
}

}  // namespace
}  // namespace styletest
