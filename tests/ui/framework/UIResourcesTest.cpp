// The interface's script-chosen resources and settings, read through the script functions the
// engine calls at start, and the list widgets' text helpers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/screen/GeImage.h"
#include "engine/screen/GeImageset.h"
#include "engine/screen/GeScreenModule.h"
#include "tests/support/LuaRecorder.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/UITestSupport.h"
#include "ui/framework/GeUILayoutBuilder.h"
#include "ui/framework/GeUIResources.h"
#include "ui/framework/GeUserControl.h"

using namespace uitest;

namespace {

// A function-local static lets the plain function pointer handed to SetLuaCallErrorReporter reach
// the list without a fixture object. It outlives each test, so SetUp has to empty it.
std::vector<std::string>& CallErrors() {
  static std::vector<std::string> e;
  return e;
}
// Keeps the function's name alone, since the tests compare which call failed; the message text is
// dropped.
void RecordCallError(const char* function, const char*) { CallErrors().push_back(function); }

class UIResourcesTest : public ::testing::Test {
protected:
  // The recorder's script has to be mounted before Init, and the recorder needs the Lua state that
  // exists only after it. The error reporter goes in last, with an empty list behind it.
  void SetUp() override {
    MemoryFileSource::Mounted()->Put("GameBooter.lua", LuaRecorder::Source());
    ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    recorder = std::make_unique<LuaRecorder>(L);
    CallErrors().clear();
    SetLuaCallErrorReporter(&RecordCallError);
  }
  // Images, scrollbar width and resource names are process-wide and outlive the fixture, so they
  // are put back by hand for the next test. The recorder holds the Lua state and must go before
  // DestroyInstance closes it.
  void TearDown() override {
    SetLuaCallErrorReporter(nullptr);
    ReleaseUIResourceImages();
    SetUIScrollbarDefaultWidth(18.0f);
    ReloadUIRes();  // no script: every name empty again
    recorder.reset();
    GeScriptModuleLuaImpl::DestroyInstance();
    MemoryFileSource::Mounted()->Clear();
  }
  // luaL_dostring gives 0 when the chunk both compiles and runs, so false covers syntax and
  // runtime errors alike.
  bool Run(const char* chunk) { return luaL_dostring(L, chunk) == 0; }

  // Borrowed from the script module; it is dead once TearDown has called DestroyInstance.
  lua_State* L = nullptr;
  std::unique_ptr<LuaRecorder> recorder;
};

TEST_F(UIResourcesTest, TheResourceTableAndTheSuperLinkStyleComeFromUIRes) {
  ASSERT_TRUE(recorder->Define("ReloadFile"));
  // Index 7 alone answers with a number, to prove that a result that is not a string leaves its
  // entry empty. The other indexes answer with a name made from the index, for example 101 gives
  // 'Common.R101'.
  ASSERT_TRUE(Run("function LoadUIGlobeRes(i) if i == 7 then return 7 end return 'Common.R' .. i end"));
  // The second argument of Define is Lua source, so a string answer needs its own inner quotes;
  // without them LinkStyle would be read as a variable.
  ASSERT_TRUE(recorder->Define("GetSuperLinkDefaultStyle", "'LinkStyle'"));
  ReloadUIRes();
  const auto reloads = recorder->Calls("ReloadFile");
  ASSERT_EQ(reloads.size(), 1u);
  ASSERT_EQ(reloads[0].args.size(), 1u);
  EXPECT_EQ(reloads[0].args[0].text, "UIRes.lua");
  EXPECT_EQ(GetUIGlobeRes(0), "Common.R0");
  EXPECT_EQ(GetUIGlobeRes(7), "");  // not a string
  // 101 is the last valid index; 102 and -1 lie outside the table and read as empty names instead
  // of failing.
  EXPECT_EQ(GetUIGlobeRes(101), "Common.R101");
  EXPECT_EQ(GetUIGlobeRes(102), "");
  EXPECT_EQ(GetUIGlobeRes(-1), "");
  EXPECT_EQ(GetSuperLinkDefaultStyleName(), "LinkStyle");
  EXPECT_FALSE(GetUIGlobeResImage(102));
  EXPECT_FALSE(GetUIGlobeResImage(0));  // no such imageset: null, asked again later
  // Without the function the default style comes back.
  ASSERT_TRUE(Run("GetSuperLinkDefaultStyle = nil"));
  ReloadUIRes();
  EXPECT_EQ(GetSuperLinkDefaultStyleName(), "__UI_SLS");
  // A script function that does not exist is not counted as a call error, although
  // GetSuperLinkDefaultStyle was removed before the second reload.
  EXPECT_TRUE(CallErrors().empty());
}

TEST_F(UIResourcesTest, TheScrollBarWidthHasAFloorAndAScriptErrorKeepsTheDefault) {
  const struct {
    const char* answer;
    float width;
  } cases[] = {{"0.5", 18.0f}, {"20", 20.0f}, {"'wide'", 18.0f}, {"1", 1.0f}, {"nil", 18.0f}};
  // The order of the cases matters: 'wide' follows 20 and nil follows 1, so an answer of 18 shows
  // a return to the default and not a leftover of the previous round. 0.5 is refused while 1 is
  // taken.
  for (const auto& c : cases) {
    ASSERT_TRUE(recorder->Define("AxGetScrollbarAttrib", c.answer));
    GeUILayoutBuilder::GetScrollbarDefaultWidth();
    EXPECT_EQ(GetUIScrollbarDefaultWidth(), c.width) << c.answer;
  }
  const auto calls = recorder->Calls("AxGetScrollbarAttrib");
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0].args[0].text, "DefaultWidth");
  ASSERT_TRUE(recorder->Raise("AxGetScrollbarAttrib", "'broken'"));
  // The stack height is taken before the failing call, because an error value left behind by it
  // would show up as a higher top afterwards.
  const int top = lua_gettop(L);
  GeUILayoutBuilder::GetScrollbarDefaultWidth();
  EXPECT_EQ(GetUIScrollbarDefaultWidth(), 18.0f);
  EXPECT_EQ(CallErrors(), (std::vector<std::string>{"AxGetScrollbarAttrib"}));
  EXPECT_EQ(lua_gettop(L), top);
}

// Emoticon frames as images of a "Mood" imageset.
class MoodTest : public UIResourcesTest {
protected:
  void SetUp() override {
    UIResourcesTest::SetUp();
    // Has to be read before Instance(), which creates the module when there is none. TearDown uses
    // it to decide between removing just the imageset and destroying the whole module.
    hadScreen = GeScreenModuleImpl::Peek() != nullptr;
    GeScreenModuleImpl* screen = GeScreenModuleImpl::Instance();
    set = new GeImagesetImpl(screen, "Mood", "ui\\mood.tga", 256, 256);
    set->Setup();
    // Leaves out a05 but adds a06 and a07, so a loader that skipped gaps would count six frames
    // while one that stops at the gap counts four.
    for (int n = 1; n <= 7; ++n) {
      if (n == 5) continue;
      const std::string name = "a0" + std::to_string(n);
      set->AddImage(new GeStaticImageImpl(set, name.c_str(), GeRect{float(n * 20), 0, 20, 24}, 0, 0, 0, 0));
    }
    // b01 and b02 are 16 wide and b03 has width 0: the image exists, yet it must end the sequence
    // like a missing one.
    for (int n = 1; n <= 3; ++n) {
      const std::string name = "b0" + std::to_string(n);
      set->AddImage(new GeStaticImageImpl(set, name.c_str(), GeRect{0, 30, n == 3 ? 0.0f : 16.0f, 16}, 0, 0, 0, 0));
    }
    ASSERT_EQ(screen->RegisterImageset(set), set);
  }
  // The cached emoticon frames are released before the imageset they were found in is destroyed.
  // The base TearDown comes last, as it ends the script module.
  void TearDown() override {
    ReleaseUIResourceImages();
    if (hadScreen) {
      GeScreenModuleImpl::Peek()->DestroyImageset(set);
    } else {
      GeScreenModuleImpl::DestroyInstance();
    }
    UIResourcesTest::TearDown();
  }
  bool hadScreen = false;
  // Not deleted by the fixture: once registered, the set goes through DestroyImageset or together
  // with the screen module.
  GeImagesetImpl* set = nullptr;
};

TEST_F(MoodTest, FramesStopAtTheFirstMissingOrEmptyImageAndUnknownPrefixesAskAgain) {
  // Written out in Lua because the answer depends on the number; it records each call itself. Any
  // number other than 1 and 2 falls through and returns nil, which is the unknown prefix case.
  ASSERT_TRUE(Run("function AxGetMoodResPath(n) LuaRecorder.Record('AxGetMoodResPath', n)\n"
                  "  if n == 1 then return 'Mood.a' elseif n == 2 then return 'Mood.b' end end"));
  EXPECT_EQ(GeUILayoutBuilder::GetMoodFramePaths(1).frames.size(), 4u);  // "05" is missing
  EXPECT_EQ(GeUILayoutBuilder::GetMoodFramePaths(2).frames.size(), 2u);  // "03" is 0 wide
  // The size is that of the first frame, a01, which SetUp made 20 by 24. The entry is already
  // loaded here, so the script is not asked.
  const GeSize first = GeUILayoutBuilder::GetMoodFrameSize(1);
  EXPECT_EQ(first.w, 20.0f);
  EXPECT_EQ(first.h, 24.0f);
  const GeSize none = GeUILayoutBuilder::GetMoodFrameSize(9);
  EXPECT_EQ(none.w * none.h + none.w, 0.0f);
  EXPECT_FALSE(GeUILayoutBuilder::GetMoodFramePaths(9).loaded);
  GeUILayoutBuilder::GetMoodFramePaths(1);  // loaded: not asked again
  EXPECT_EQ(recorder->Calls("AxGetMoodResPath").size(), 4u);  // 1, 2, 9 twice
}

TEST_F(UIResourcesTest, TheEmoticonCountIsLimitedTo0Through10000) {
  const struct {
    const char* answer;
    int32_t count;
  } cases[] = {{"20000", 10000}, {"-3", 0}, {"3", 3}, {"'x'", 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(recorder->Define("AxGetMoodSize", c.answer));
    ASSERT_TRUE(recorder->Define("AxGetMoodResPath"));
    GeUILayoutBuilder::GetMoodSize();
    EXPECT_EQ(GetUIMoodCount(), c.count) << c.answer;
    const auto asked = recorder->Calls("AxGetMoodResPath");
    ASSERT_EQ(asked.size(), size_t(c.count)) << c.answer;
    // With no calls recorded, front() and back() would be undefined. Otherwise the numbers asked
    // run from 1 to the count, not from 0.
    if (c.count) {
      EXPECT_EQ(asked.front().args[0].number, 1);
      EXPECT_EQ(asked.back().args[0].number, c.count);
    }
    // The call log has to be empty for the next case: the 10000 calls of the first would otherwise
    // be counted for -3, which expects none.
    ASSERT_TRUE(recorder->Clear());
  }
}

TEST_F(UIResourcesTest, StartUpReadsResourcesSettingsUserControlsAndEmoticonsInOrder) {
  static const char kFolders[] = "Layout = UI\\Layout\\\n";
  FcfDocument folders;
  // The length leaves out the terminating zero that sizeof counts.
  ASSERT_TRUE(folders.ParseText(kFolders, sizeof kFolders - 1));
  PathManager::Instance()->AddFolders(folders);
  MemoryFileSource::Mounted()->Put("ui/layout/usercontrolsets.fcf", "Set = controls/a.fcf\n");
  MemoryFileSource::Mounted()->Put("controls/a.fcf", "GeUserControl Slot\n{\n}\n");
  for (const char* name : {"ReloadFile", "LoadUIGlobeRes", "GetSuperLinkDefaultStyle", "AxGetMoodResPath"})
    ASSERT_TRUE(recorder->Define(name));
  ASSERT_TRUE(recorder->Define("AxGetScrollbarAttrib", "24"));
  ASSERT_TRUE(recorder->Define("AxGetMoodSize", "2"));
  // The UI module starts here and reads everything at once, so the folder, the mounted files and
  // the script functions above must all be in place already.
  UIModuleScope ui;
  std::vector<std::string> order;
  for (const auto& call : recorder->Calls()) {
    // Runs of the same call are folded into one entry, so the 102 resource calls appear once. A
    // function called again later, after another one, would still show up twice and break the
    // comparison.
    if (order.empty() || order.back() != call.name) order.push_back(call.name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"ReloadFile", "LoadUIGlobeRes", "GetSuperLinkDefaultStyle",
                                             "AxGetScrollbarAttrib", "AxGetMoodSize", "AxGetMoodResPath"}));
  EXPECT_EQ(recorder->Calls("LoadUIGlobeRes").size(), 102u);
  EXPECT_EQ(GetUIScrollbarDefaultWidth(), 24.0f);
  EXPECT_EQ(GetUIMoodCount(), 2);
  GeUserControlSetRegistry* sets = ui.module->GetUserControlSets();
  ASSERT_NE(sets, nullptr);
  EXPECT_EQ(sets->loaded, 1);
  // Checked first, because indexing the map with a missing key would insert an empty entry and the
  // next line would go through a null pointer.
  ASSERT_EQ(sets->sets.count("controls/a.fcf"), 1u);
  EXPECT_NE(sets->sets["controls/a.fcf"]->FindDefinition("Slot"), nullptr);
}

TEST(UITextHelpersTest, SplitByBarDropsEmptyPiecesAndNeverCutsAGbkCharacter) {
  const struct {
    std::string text;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a||b|", {"a", "b"}},
      {"|", {}},
      {"", {}},
      {"one", {"one"}},
      {"\xB1|x|\xD6\xD0", {"\xB1|x", "\xD6\xD0"}},  // '|' as a trail byte stays inside its character
      {"a|\xB1", {"a", "\xB1"}},                     // a lone lead byte at the end is one character
  };
  for (const auto& c : cases) EXPECT_EQ(SplitUITextByBar(c.text.c_str()), c.pieces) << c.text;
  EXPECT_TRUE(SplitUITextByBar(nullptr).empty());
  // Only the first 4095 characters count, and the cut keeps whole characters.
  const std::string longText = std::string(4094, 'x') + "\xD6\xD0|tail";
  const std::vector<std::string> cut = SplitUITextByBar(longText.c_str());
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0], std::string(4094, 'x'));
  // The shared buffer is untouched by a split.
  char* scratch = GetUITextScratchBuffer();
  std::strcpy(scratch, "kept");
  SplitUITextByBar("a|b");
  EXPECT_STREQ(GetUITextScratchBuffer(), "kept");
  ReleaseUITextScratchBuffer();
}

TEST(UIListSizeRecordTest, ApplyTakesTheBarWidthOffOnlyWithTheBar) {
  UIModuleScope ui;
  GeWindow* list = ui.Make("List");
  list->SetRect(GeRect{0, 0, 120, 80});
  GeListSizeRecord record;
  record.list = list;
  record.Capture();
  // Shrinks the list after the capture, so that Apply can only get 120 by 80 back from the record
  // and not from the window.
  list->SetSize(GeSize{10, 10});
  record.Apply(false);
  EXPECT_EQ(list->GetSize().w, 120.0f);
  EXPECT_EQ(list->GetSize().h, 80.0f);
  SetUIScrollbarDefaultWidth(20.0f);
  record.Apply(true);
  // The width is read when Apply runs, not when the size was captured, and is scaled first: at a
  // screen scale of 1 the list becomes 120 - 20 = 100 wide. The height is left alone.
  EXPECT_EQ(list->GetSize().w, 120.0f - 20.0f * ui.module->GetScreenScale());
  EXPECT_EQ(list->GetSize().h, 80.0f);
  // This test has no fixture to restore the process-wide width.
  SetUIScrollbarDefaultWidth(18.0f);
}

}  // namespace
