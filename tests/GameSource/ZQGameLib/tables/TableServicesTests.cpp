// The tables on the engine's own services: the path manager's "Table" folder, the file system
// over the platform's path mapping, the platform's message box and the main window's caption.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "engine/app/GeAppServices.h"
#include "engine/app/GeApplication.h"
#include "platform/win32/PlatformTest.h"
#include "tests/GameSource/ZQGameLib/tables/TableTestSupport.h"
#include "tools/rbin/RbinWriter.h"

namespace {

// Loads a one-row integer-keyed table through the engine's own path manager, file system, message
// box and window caption, and checks what a caller and a player would see. ServiceImage builds the
// row as a plain or scrambled rbin image, which the tests hand over as a memory file or a raw
// buffer; the first test writes its own file to disk instead. That test runs in the test process
// under a TableScope. The other two depend on state that lasts for a whole process, so they run in
// a fresh one and report the sum of their failed Check calls as the exit code.
struct tagservice_row {
  int32_t id;
  GeRbinText name;
  using Fields = GeRbinFields<&tagservice_row::id, &tagservice_row::name>;
};
using ServiceTable = GeIntKeyTable<tagservice_row, 3>;

// The record is 8 bytes long, with the id at byte 0 and the text slot at byte 4, in the order of
// tagservice_row's Fields. A field added to the row needs a larger record and its own position
// here, and again in the first test, which writes the same layout by hand.
std::vector<uint8_t> ServiceImage(bool scrambled) {
  rbin::RbinWriter w(8);
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, 42);
  w.PutText(r, 4, "墨川");
  return w.Build(scrambled);
}

// Start-up steps that touch nothing: enough for a headless main window.
class QuietServices : public GeAppServices {
public:
  void Log(const char*, int32_t, const char*) override {}
  void SeedRandom() override {}
  void OpenQosHandle(const std::string&) override {}
  void MountArchives() override {}
  bool LoadFolderTable(const char*) override { return true; }
  void DestroyPathManager() override {}
  bool CreateModule(GeModuleId) override { return true; }
  bool InitModule(GeModuleId, HWND, uint32_t, uint32_t) override { return true; }
  void DestroyModule(GeModuleId) override {}
  void UpdateModule(GeModuleId, float) override {}
  // False leaves the list as the caller passed it, so start-up has to manage without graphic
  // levels.
  bool ReadGraphicLevelTable(std::vector<GeGraphicLevelEntry>&) override { return false; }
  // Answers with a fixed name, so the result does not depend on the machine's graphics adapter.
  bool GetAdapterGuidString(std::string& out) override {
    out = "UnknownGPU";
    return true;
  }
  bool InitScriptsManager() override { return true; }
  void CreateOptionStore() override {}
  // The caption test takes the window's text after start-up as its baseline, so this caption may
  // change without touching any expectation. The module name is the same "ZQGameModule" that the
  // test passes to Init.
  bool ReadModuleConfig(const std::string&, GeModuleConfig& out) override {
    out.caption = "墨川行记";
    out.noMutex = true;
    out.gameModuleName = "ZQGameModule";
    return true;
  }
  // Both strings stay untouched when this returns false.
  bool GetLauncherCaptionFields(std::string&, std::string&) override { return false; }
  void SendClientStartReport(const std::string&, const std::string&) override {}
  void NotifyLauncherStarted() override {}
  bool StartDownloadSystem(HWND) override { return true; }
  void DownloadWindowMessage(HWND, uint32_t, WPARAM, LPARAM) override {}
  GeInputModule* GetInput() override { return nullptr; }
  void CreateCinematics() override {}
  void DestroyCinematics() override {}
  void RearmCrashHandlers() override {}
  void ArmInvalidParameterHandler() override {}
  void EngineCoreTurn(bool, bool) override {}
  void FlushLogs() override {}
  void FireExitEvent(const char*) override {}
  void ClearPresence() override {}
  void ReleaseEffectCache() override {}
  void ReleaseAssetFactory() override {}
  void ReleaseOptionStore() override {}
  void ReleaseItemTips() override {}
  void CloseQosHandle() override {}
};

class IdleGame : public GcGameModule {
public:
  int IsChained() override { return 0; }
  bool Init() override { return true; }
  bool HandleInput(GeInputEvent&) override { return false; }
  void Update(float) override {}
  void LateUpdate(float) override {}
  void Render() override {}
  void Shutdown() override {}
};
// Has the signature SetBuiltinGameModuleFactory takes. The application is ignored and each call
// makes a new module.
GcGameModule* MakeIdleGame(GeApplication*) { return new IdleGame; }

// Runs in a process of its own, where nothing was read or started before: the caption notice
// is once per process and the engine memory once started stays started.
#define EXPECT_IN_FRESH_PROCESS(body)                                  \
  do {                                                                 \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                    \
    EXPECT_EXIT(body, ::testing::ExitedWithCode(0), "");               \
  } while (0)

// Gives 1 for a failure so that callers can add the results up, and a sum of 0 is the exit code
// the parent expects. Ordinary EXPECT failures inside the child process would not reach the
// parent's result, hence the label on stderr.
int Check(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "failed: %s\n", what);
  return ok ? 0 : 1;
}

}  // namespace

TEST(GeDataTableServices, LoadsThroughPathManagerAndFileSystemBelowGbkFolders) {
  tabletest::TableScope scope;
  namespace fs = std::filesystem;
  // On disk the names are UTF-8 and any case; the game asks in GBK: "装备\\Svc.rbin".
  const fs::path folder = fs::path(tabletest::DiskRoot()) / "data" / "table" / fs::path(u8"装备");
  fs::create_directories(folder);
  rbin::RbinWriter w(8);
  const size_t r = w.AddRecord();
  w.PutI32(r, 0, 42);
  w.PutText(r, 4, "墨川");
  // The file is svc.rbin below data/table while the load asks for Svc.rbin below Data\Table, so on
  // a case-sensitive disk the load depends on the name mapping.
  ASSERT_TRUE(w.WriteFile((folder / "svc.rbin").string(), true));
  // The load below gives no folder of its own. This prefix must be in place first, and it also
  // shows up in the error text checked at the end.
  ASSERT_STREQ(PathManager::Instance()->GetFolder("Table"), "Data\\Table\\");

  ServiceTable table;
  ASSERT_TRUE(table.Load("装备\\Svc.rbin"));
  // Stops the test here if the row is missing, because the next line dereferences it.
  ASSERT_NE(table.FindRow(42), nullptr);
  EXPECT_STREQ(table.FindRow(42)->name.Get(), "墨川");

  EXPECT_FALSE(table.Load("装备\\absent.rbin"));
  // TableScope cleared the boxes at the start, so a count of one also shows that the successful
  // load raised none.
  const auto boxes = tabletest::Messages();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "文件Data\\Table\\装备\\absent.rbin载入失败");
  EXPECT_EQ(boxes[0].caption, "游戏数据错误");
  EXPECT_EQ(boxes[0].type, MB_OK);
}

// The order of the loads carries the test. The buffer and the scrambled file come first and must
// leave the caption alone; then the plain file is loaded twice and must add its suffix a single
// time. With the plain file first, the middle comparison could no longer tell the cases apart.
TEST(GeDataTableServices, FirstPlainFileExtendsTheMainWindowCaptionOnce) {
  // The whole block is one macro argument, and braces do not shield commas from the preprocessor.
  // A comma outside parentheses in here, as in "int a, b;", would split the argument and break the
  // build.
  EXPECT_IN_FRESH_PROCESS({
    tabletest::TableScope scope;
    platform::test::ResetWindowSystem();
    tabletest::PutTable("plain.rbin", ServiceImage(false));
    tabletest::PutTable("scr.rbin", ServiceImage(true));
    QuietServices services;
    GeApplicationImpl::SetBuiltinGameModuleFactory(MakeIdleGame);
    GeApplicationImpl app(&services);
    int failed = Check(app.Init("ZQGameModule"), "the application starts");
    auto caption = [&app] {
      WCHAR text[300] = {};
      // The result is the number of characters copied, 0 for an empty title or a failure. The
      // limit of 300 includes the terminator, so at most 299 characters come back.
      const int n = GetWindowTextW(app.GetWindowHandle(), text, 300);
      return std::u16string(text, text + (n > 0 ? n : 0));
    };
    const std::u16string start = caption();
    ServiceTable t;
    std::vector<uint8_t> image = ServiceImage(false);
    failed += Check(t.LoadFromBuffer(image.data(), int32_t(image.size())), "buffer loads");
    failed += Check(t.Load("scr.rbin"), "scrambled file loads");
    failed += Check(caption() == start, "buffers and scrambled files leave the caption alone");
    failed += Check(t.Load("plain.rbin"), "plain file loads");
    failed += Check(t.Load("plain.rbin"), "plain file loads again");
    failed += Check(caption() == start + u"  -(使用非加密紧缩bin)", "the first plain file extends the caption once");
    std::exit(failed);
  });
}

// There is no TableScope here on purpose: its constructor calls StartEngineMemory, and this case
// needs that memory to be off. The log hook and the silent message box are therefore set up by
// hand.
TEST(GeDataTableServices, AnIndexThatCannotBeBuiltFailsTheLoad) {
  EXPECT_IN_FRESH_PROCESS({
    // The engine memory is not started: the index gets no buckets.
    tabletest::LogScope logs;
    platform::test::SetMessageBoxEcho(false);
    ServiceTable t;
    std::vector<uint8_t> image = ServiceImage(true);
    int failed = Check(t.GetIndex().GetHashSize() == 0, "no buckets without engine memory");
    failed += Check(!t.LoadFromBuffer(image.data(), int32_t(image.size())), "the load fails");
    failed += Check(t.GetCount() == 0 && t.GetRecords() == nullptr, "the table stays empty");
    failed += Check(tabletest::LogLines().size() == 1 &&
                        tabletest::LogLines()[0].text.find("the index cannot be built") != std::string::npos,
                    "one log line names the index");
    const auto boxes = platform::test::MessageBoxes();
    failed += Check(boxes.size() == 1 && boxes[0].text == "RBin LoadFromBuff() Failed", "the load failure box");
    std::exit(failed);
  });
}
