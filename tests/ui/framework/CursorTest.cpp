// The cursor state: the show flags and the system's show count, cursors by name from the "Cursor"
// folder and their animation, locking, and goods cursors blended over "cursor.tga".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "engine/app/GeAppServices.h"
#include "engine/app/MainWindow.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/screen/GeScreenModule.h"
#include "scenegraph/core/memory/NiMemoryManager.h"
#include "scenegraph/core/memory/NiStandardAllocator.h"
#include "platform/win32/PlatformTest.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/TgaPicture.h"
#include "tests/support/UIInputSupport.h"
#include "ui/framework/GeUICursor.h"

using namespace uitest;
namespace pt = platform::test;
using Strings = std::vector<std::string>;

namespace {

class CursorTest : public ::testing::Test {
protected:
  // Files and images live in the engine allocator, which the engine starts first.
  struct EngineMemory {
    EngineMemory() {
      static NiStandardAllocator allocator;
      static const bool started = NiMemoryManager::Startup(&allocator);
      (void)started;
    }
  } memory;
  CursorTest() {
    static const bool folders = [] {
      FcfDocument doc;
      const std::string table = "Cursor = Cursor\\\n";
      doc.ParseText(table.data(), table.size());
      PathManager::Instance()->AddFolders(doc);
      return true;
    }();
    (void)folders;
    mkdir("Cursor", 0755);
    for (const char* file : {"Cursor/Aim.cur", "Cursor/Aim_.ani", "Cursor/Move.cur", "Cursor/Scene.cur"})
      TempDir::Write(file, "cursor");
    GeUICursor::ResetAnimation();
    s.recorder->Define("CursorAnimGetTime", "100");
    cursor = s.module->GetCursorState();
    pt::ClearCursorCalls();
  }
  // The cursor files shown since the last look.
  Strings Shown() {
    Strings out;
    for (const std::string& call : pt::CursorCalls()) {
      if (call.rfind("SetCursor(", 0) != 0) continue;
      out.push_back(CurrentFile());
    }
    pt::ClearCursorCalls();
    return out;
  }
  std::string CurrentFile() {
    const std::string file = pt::CursorFileName(GetCursor());
    const size_t slash = file.find_last_of("\\/");
    return slash == std::string::npos ? file : file.substr(slash + 1);
  }
  TempDir dir;
  UIInputScope s;
  GeUICursor* cursor = nullptr;
};

TEST_F(CursorTest, TheSystemCursorShowsOnlyWhileAllThreeFlagsAreSet) {
  const struct {
    bool on;
    int bit;
    bool visible;
    int count;
  } steps[] = {
      {false, 0, false, -1},  // hidden: one step
      {false, 1, false, -1},  // still hidden: no step
      {true, 0, false, -1},   // bit 1 still cleared
      {true, 1, true, 0},     // shown again: one step
      {false, 7, true, 0},    // no such bit
      {true, 2, true, 0},
  };
  const int start = pt::CursorShowCount();
  for (const auto& step : steps) {
    SCOPED_TRACE(std::to_string(step.bit) + (step.on ? " on" : " off"));
    cursor->SetShown(step.on, step.bit);
    EXPECT_EQ(cursor->IsVisible(), step.visible);
    EXPECT_EQ(pt::CursorShowCount() - start, step.count);
  }
}

TEST_F(CursorTest, AnimationFramesWaitForTheScriptsTimeAndAnotherBaseSwitchesAtOnce) {
  cursor->SetCursorByName("Aim", false);
  cursor->Animate(0.0f);
  EXPECT_EQ(Shown(), Strings{"aim.cur"});
  const struct {
    const char* name;
    float seconds;
    Strings shown;
  } steps[] = {
      {"Aim_", 0.05f, {}},           // the frame of 100 ms runs
      {"Aim_", 0.06f, {"aim_.ani"}},  // over: the next frame
      {"Aim", 0.099f, {}},
      {"Move", 0.0f, {"move.cur"}},   // another base: at once
      {"Missing", 0.0f, {}},          // no file: the cursor stays
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    cursor->SetCursorByName(step.name, false);
    cursor->Animate(step.seconds);
    EXPECT_EQ(Shown(), step.shown);
  }
  EXPECT_EQ(CurrentFile(), "move.cur");
  // A script answer that is not a number counts as 0 ms.
  s.recorder->Define("CursorAnimGetTime", "'soon'");
  cursor->SetCursorByName("Aim", false);
  cursor->Animate(0.0f);
  EXPECT_EQ(GeUICursor::ms_uiFrameTime, 0u);
}

TEST_F(CursorTest, LockingKeepsTheCursorAndUnlockingReturnsToTheScene) {
  cursor->SetCursorByName("Aim", true);
  EXPECT_EQ(CurrentFile(), "aim.cur");
  cursor->Lock();
  cursor->SetCursorByName("Move", true);
  EXPECT_EQ(cursor->GetCursorName(), "Aim");
  EXPECT_EQ(CurrentFile(), "aim.cur");
  cursor->Animate(1.0f);
  EXPECT_EQ(CurrentFile(), "aim.cur");
  cursor->Unlock();
  EXPECT_EQ(cursor->GetCursorName(), "Scene");
  s.module->SetCursor("");  // nothing for an empty name
  EXPECT_EQ(s.module->GetCurrentCursorName(), "");
  s.module->SetCursor("Move");
  EXPECT_EQ(s.module->GetCurrentCursorName(), "Move");
  EXPECT_EQ(cursor->GetCursorName(), "Move");
}

TEST_F(CursorTest, CursorNamesStayInsideTheCursorFolder) {
  for (const char* name : {"../Cursor/Aim", "C:\\Windows\\Aim", "..\\..\\etc\\passwd"}) {
    SCOPED_TRACE(name);
    pt::ClearCursorCalls();
    EXPECT_EQ(cursor->LoadCursorByName(name), nullptr);
    EXPECT_TRUE(pt::CursorCalls().empty());
  }
  // ".ani" first, then ".cur"; the cache answers the second time.
  EXPECT_NE(cursor->LoadCursorByName("Aim"), nullptr);
  EXPECT_EQ(pt::CursorCalls(), (Strings{"LoadCursorFromFileA(Cursor\\aim.ani)", "LoadCursorFromFileA(Cursor\\aim.cur)"}));
  pt::ClearCursorCalls();
  EXPECT_NE(cursor->LoadCursorByName("Aim"), nullptr);
  EXPECT_TRUE(pt::CursorCalls().empty());
}

// The scene asks for its cursor every frame: a name without a file is looked for once, not
// with a folder listing each frame.
TEST_F(CursorTest, ANameWithoutAFileIsLookedForOnce) {
  EXPECT_EQ(cursor->LoadCursorByName("Missing"), nullptr);
  EXPECT_EQ(pt::CursorCalls(),
            (Strings{"LoadCursorFromFileA(Cursor\\missing.ani)", "LoadCursorFromFileA(Cursor\\missing.cur)"}));
  pt::ClearCursorCalls();
  for (int frame = 0; frame < 3; ++frame) {
    cursor->SetCursorByName("Missing", true);
    cursor->Animate(0.2f);
  }
  for (const std::string& call : pt::CursorCalls()) EXPECT_EQ(call.rfind("LoadCursorFromFileA(", 0), std::string::npos) << call;
}

TEST_F(CursorTest, TheMainWindowsCursorRequestShowsTheCurrentCursorAgain) {
  struct NoDownloads : GeAppServices {
    bool StartDownloadSystem(HWND) override { return true; }
    void DownloadWindowMessage(HWND, uint32_t, WPARAM, LPARAM) override {}
  } services;
  struct InstalledModule {
    InstalledModule() { SetGeUIModuleFactory(GeUIModuleImpl::Factory()); }
    ~InstalledModule() { SetGeUIModuleFactory(nullptr); }
  } installed;
  MainWindow window(services);
  ASSERT_TRUE(window.Create("x", 640, 480, false, false));
  HWND hwnd = window.GetHandle();
  const auto request = [&] {
    return SendMessageW(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  };
  // No cursor shown yet: nothing is set.
  EXPECT_EQ(request(), 1);
  EXPECT_TRUE(pt::CursorCalls().empty());
  cursor->SetCursorByName("Aim", true);
  pt::ClearCursorCalls();
  EXPECT_EQ(request(), 1);
  EXPECT_EQ(Shown(), Strings{"aim.cur"});
  // A named cursor not yet shown does not replace the current one.
  cursor->SetCursorByName("Move", false);
  EXPECT_EQ(request(), 1);
  EXPECT_EQ(Shown(), Strings{"aim.cur"});
  DestroyWindow(hwnd);
}

class GoodsCursorTest : public CursorTest {
protected:
  GoodsCursorTest() {
    hadScreen = GeScreenModuleImpl::Peek() != nullptr;
    icons = GeScreenModuleImpl::Instance()->CreateAtlasImageset("Icons", 128, 128, 32, 32,
                                                               NiPixelFormatDesc::RGBA32, "");
    Put("sword.tga", TgaPicture(32, 32, [](int, int) { return 0xFF0000FFu; }));
  }
  // Pictures are found through the file layer and read from the disk (no engine file hook here).
  static void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    MemoryFileSource::Mounted()->Put(name, bytes);
    TempDir::Write(name, std::string(bytes.begin(), bytes.end()));
  }
  ~GoodsCursorTest() override {
    GeScreenModuleImpl::Instance()->DestroyImageset(icons);
    if (!hadScreen) GeScreenModuleImpl::DestroyInstance();
  }
  // The cursor's picture pixel at (x, y) of the blended picture (rows stored bottom-up).
  static std::vector<int> Pixel(const pt::IconRecord& r, int x, int y) {
    const size_t at = (size_t(31 - y) * 32 + size_t(x)) * 4;
    return {r.colour[at], r.colour[at + 1], r.colour[at + 2], r.colour[at + 3]};
  }
  static void ExpectNear(const std::vector<int>& got, const std::vector<int>& want) {
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 3) << "channel " << i;
  }
  bool hadScreen = false;
  GeImageset* icons = nullptr;
};

TEST_F(GoodsCursorTest, TheBaseIsBlendedOverTheIconByItsAlphaWithRowsBottomUp) {
  // Top half opaque red, then half-transparent orange, then clear.
  Put("Cursor/cursor.tga", TgaPicture(32, 32, [](int, int y) { return y < 16 ? 0xFFFF0000u : y < 24 ? 0x80C86400u : 0u; }));
  ASSERT_TRUE(cursor->LoadCursorImage());
  cursor->SetGoodsCursor("sword");
  ASSERT_TRUE(cursor->IsGoodsActive());
  EXPECT_EQ(cursor->GetGoodsIconName(), "sword");
  pt::IconRecord r;
  ASSERT_TRUE(pt::IconPixels(GetCursor(), r));
  EXPECT_FALSE(r.icon);
  EXPECT_EQ(r.hotX, 0u);
  EXPECT_EQ(r.hotY, 0u);
  EXPECT_EQ(r.width, 32);
  EXPECT_EQ(r.height, 32);
  EXPECT_EQ(r.bitCount, 32);
  EXPECT_TRUE(r.bottomUp);
  EXPECT_EQ(r.masks[0], 0xFFu);
  EXPECT_EQ(r.masks[1], 0xFF00u);
  EXPECT_EQ(r.masks[2], 0xFF0000u);
  EXPECT_EQ(r.masks[3], 0xFF000000u);
  ASSERT_EQ(r.colour.size(), 32u * 32u * 4u);
  ExpectNear(Pixel(r, 16, 8), {255, 0, 0, 255});     // the base alone
  ExpectNear(Pixel(r, 16, 20), {100, 50, 127, 191});  // half and half, alpha too
  ExpectNear(Pixel(r, 16, 28), {0, 0, 255, 255});     // the icon alone
  // The same icon again changes nothing; clearing returns to the scene cursor.
  pt::ClearCursorCalls();
  cursor->SetGoodsCursor("sword");
  EXPECT_TRUE(pt::CursorCalls().empty());
  cursor->SetCursorByName("Move", true);  // named cursors wait while goods are shown
  EXPECT_EQ(cursor->GetCursorName(), "");
  cursor->ClearGoodsCursor();
  EXPECT_FALSE(cursor->IsGoodsActive());
  EXPECT_EQ(cursor->GetCursorName(), "Scene");
}

TEST_F(GoodsCursorTest, OnlyTheLastGoodsCursorIsKept) {
  Put("axe.tga", TgaPicture(32, 32, [](int, int) { return 0xFF00FF00u; }));
  cursor->SetGoodsCursor("sword");
  const HCURSOR first = GetCursor();
  cursor->ClearGoodsCursor();
  cursor->SetGoodsCursor("axe");
  const HCURSOR second = GetCursor();
  ASSERT_NE(second, first);
  pt::IconRecord r;
  EXPECT_FALSE(pt::IconPixels(first, r));  // destroyed once the next one shows
  EXPECT_TRUE(pt::IconPixels(second, r));
  HCURSOR own = nullptr;
  {
    GeUICursor state;
    state.SetGoodsCursor("sword");
    own = state.GetCurrentCursor();
    ASSERT_TRUE(pt::IconPixels(own, r));
  }
  EXPECT_FALSE(pt::IconPixels(own, r));  // and with the cursor state
}

TEST_F(GoodsCursorTest, WithoutCursorTgaTheIconShowsAloneAndAMissingIconKeepsTheCursor) {
  // "cursor.tga" absent at start: the base image is clear.
  cursor->Load();
  cursor->SetGoodsCursor("sword");
  ASSERT_TRUE(cursor->IsGoodsActive());
  pt::IconRecord r;
  ASSERT_TRUE(pt::IconPixels(GetCursor(), r));
  ExpectNear(Pixel(r, 16, 8), {0, 0, 255, 255});
  cursor->ClearGoodsCursor();
  cursor->SetCursorByName("Aim", true);
  const HCURSOR before = GetCursor();
  cursor->SetGoodsCursor("nothing");
  EXPECT_FALSE(cursor->IsGoodsActive());
  EXPECT_EQ(GetCursor(), before);
  // A locked cursor takes no goods cursor; a broken "cursor.tga" keeps the base as it was.
  cursor->Lock();
  cursor->SetGoodsCursor("sword");
  EXPECT_FALSE(cursor->IsGoodsActive());
  cursor->Unlock();
  for (const std::string& bytes : {std::string("TRUEVISION"), std::string(18, '\xFF'), std::string()}) {
    Put("Cursor/cursor.tga", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_FALSE(cursor->LoadCursorImage());
  }
  EXPECT_EQ(cursor->GetBaseImage()[3], 0);
}

}  // namespace
