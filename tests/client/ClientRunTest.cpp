// Runs the built client on a copy of the sample data and checks its log and exit code.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// UTF-8 text whatever the narrow execution character set.
std::string U8(const char8_t* text) { return std::string(reinterpret_cast<const char*>(text)); }

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

struct RunResult {
  int exitCode = -1;
  std::string output;
};

class ClientRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string bin = Env("GE_BINARY_DIR");
    const std::string src = Env("GE_SOURCE_DIR");
    ASSERT_FALSE(bin.empty());
    ASSERT_FALSE(src.empty());
    client_ = bin + "/bin/client";
    ASSERT_TRUE(fs::exists(client_)) << client_;
    std::string tmpl = (fs::temp_directory_path() / "ge-client-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    data_ = root_ / "data";
    fs::copy(fs::path(src) / "data" / "sample", data_, fs::copy_options::recursive);
    fs::create_directory(root_ / "run", ec_);
    fs::permissions(root_ / "run", fs::perms::owner_all, ec_);
    // A caption of this test's own, so that parallel runs never meet as a second instance.
    SetModuleConfig(false);
  }
  void TearDown() override { fs::remove_all(root_, ec_); }

  void SetModuleConfig(bool noMutex) {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // "墨川行记" in GBK.
    std::ofstream(data_ / "Data" / "Config" / "ZQGameModule.fcf", std::ios::binary | std::ios::trunc)
        << "Caption = \xC4\xAB\xB4\xA8\xD0\xD0\xBC\xC7-" << name << "\n"
        << "NoMutex = " << (noMutex ? "true" : "false") << "\n"
        << "GameModuleName = ZQGameModule\n";
  }
  void WriteFile(const fs::path& rel, const std::string& bytes) {
    fs::create_directories((data_ / rel).parent_path(), ec_);
    std::ofstream(data_ / rel, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string Command(double seconds) const {
    return "cd '" + data_.string() + "' && XDG_RUNTIME_DIR='" + (root_ / "run").string() +
           "' GE_HEADLESS_SECONDS=" + std::to_string(seconds) + " '" + client_ + "' 2>&1";
  }
  RunResult Run(double seconds) {
    RunResult r;
    FILE* p = popen(Command(seconds).c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
  }
  static bool InOrder(const std::string& text, const std::vector<std::string>& marks) {
    size_t pos = 0;
    for (const std::string& m : marks) {
      const size_t at = text.find(m, pos);
      if (at == std::string::npos) {
        ADD_FAILURE() << "missing or out of order: " << m;
        return false;
      }
      pos = at + m.size();
    }
    return true;
  }

  std::string client_;
  fs::path root_, data_;
  std::error_code ec_;
};

TEST_F(ClientRunTest, RunsTheSampleDataAndShutsDownInOrder) {
  const RunResult r = Run(2.5);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {
                                    "[App] 100 CreateBaseModules",
                                    "[App] 100 LoadFolderTable",
                                    "[App] 100 GeEngineCoreModule",
                                    "[App] 100 GraphicLevel 2",
                                    U8(u8"[Script] 100 ReloadAll: 脚本已载入"),
                                    "[App] 100 ScriptsManager initialised",
                                    U8(u8"[App] 100 Caption 墨川行记-RunsTheSampleDataAndShutsDownInOrder微端版 电信一区 一服"),
                                    "[App] 100 CreateMainWindow",
                                    "[App] 100 FrameTimer 40",
                                    "[App] 100 CreateAdvancedModules",
                                    "[App] 100 Audio",
                                    "[App] 100 Graphics",
                                    "[App] 100 Entity",
                                    "[App] 100 Scene",
                                    "[App] 100 Screen",
                                    "[App] 100 UI",
                                    "[App] 100 CreateGameModule",
                                    "[App] 100 FinishInit",
                                    "[App] 100 Initialized",
                                    "[App] 100 FPS = ",
                                    "[App] 100 Shutdown",
                                    "[Script] 100 FireEvent ExitApplicationEvent",
                                    U8(u8"[Script] 100 ExitApplicationEvent: 再见"),
                                    "[App] 100 GameModule destroyed",
                                    "[App] 100 Destroy UI",
                                    "[App] 100 Destroy Scene",
                                    "[App] 100 Destroy Entity",
                                    "[App] 100 Destroy Factory",
                                    "[App] 100 Destroy Option",
                                    "[App] 100 Destroy Input",
                                    "[App] 100 Destroy Audio",
                                    "[App] 100 Destroy Script",
                                    "[App] 100 Destroy Screen",
                                    "[App] 100 Destroy Graphics",
                                    "[App] 100 Destroy EngineCore",
                                    "[App] 100 Destroy PathManager",
                                    "[App] 100 Shutdown done",
                                }))
      << r.output;
  // The limiter lets at most about 42.1 frames per second through (a busy machine gives fewer).
  const size_t at = r.output.find("FPS = ");
  ASSERT_NE(at, std::string::npos);
  const double fps = std::atof(r.output.c_str() + at + 6);
  EXPECT_GT(fps, 5.0);
  EXPECT_LT(fps, 42.2);
}

TEST_F(ClientRunTest, BrokenStartsPrintTheFailureAndExitNonZero) {
  struct Case {
    const char* what;
    fs::path file;
    const char* bytes;  // null: remove the file
    std::vector<std::string> expected;
  } cases[] = {
      {"folder table missing", "Data/Config/GeFileFolders.fcf", nullptr,
       {U8(u8"[App.Initialized] 0 加载目录文件Data\\Config\\GeFileFolders失败！"),
        U8(u8"[App.Initialized] 0 CreateBaseModules失败！")}},
      {"malformed folder table", "Data/Config/GeFileFolders.fcf", "Config = Data\\Config\\\n}\n",
       {U8(u8"[App.Initialized] 0 加载目录文件Data\\Config\\GeFileFolders失败！")}},
      {"syntax error in the boot script", "Script/GameBooter.lua", "function Log_Log(\n",
       {"[App.Script.Lib] 300 Script\\GameBooter.lua:", U8(u8"[App.Initialized] 0 初始化ScriptsManager失败！")}},
      {"boot script missing", "vfs/script.vfs", nullptr,
       {U8(u8"[App.Initialized] 0 初始化ScriptsManager失败！")}},
      {"no launch context", "launch.txt", nullptr,
       {U8(u8"该程序无法直接运行，请运行本目录中的 墨川行记.EXE")}},
      {"no game module name: the library GcGameModule.dll is not there", "Data/Config/ZQGameModule.fcf",
       "Caption = x\nNoMutex = true\n", {"[App] 100 CreateGameModule", U8(u8"[App.Initialized] 0 CreateGameModule失败！")}},
      {"loaded script broken", "Script/Events.lua", "RegisterEvent(\n",
       {"Script\\Events.lua", U8(u8"[App.Initialized] 0 初始化ScriptsManager失败！")}},
  };
  for (const Case& c : cases) {
    fs::remove_all(data_, ec_);
    fs::copy(fs::path(Env("GE_SOURCE_DIR")) / "data" / "sample", data_, fs::copy_options::recursive);
    SetModuleConfig(false);
    if (c.bytes)
      WriteFile(c.file, c.bytes);
    else
      fs::remove(data_ / c.file);
    const RunResult r = Run(5);
    EXPECT_NE(r.exitCode, 0) << c.what << "\n" << r.output;
    EXPECT_NE(r.exitCode, -1) << c.what << " (no normal exit)\n" << r.output;
    EXPECT_TRUE(InOrder(r.output, c.expected)) << c.what << "\n" << r.output;
    if (c.file != "Data/Config/ZQGameModule.fcf") {
      EXPECT_EQ(r.output.find("CreateMainWindow"), std::string::npos) << c.what;
    }
  }
}

TEST_F(ClientRunTest, LaunchRecordRefusedByTheLauncherEndsQuietly) {
  std::string launch;
  {
    std::ifstream in(data_ / "launch.txt", std::ios::binary);
    launch.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  WriteFile("launch.txt", launch + "result=2\n");
  const RunResult r = Run(5);
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("CreateBaseModules"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(U8(u8"该程序无法直接运行")), std::string::npos) << r.output;
}

TEST_F(ClientRunTest, MissingDownloadLibraryFailsTheMainWindow) {
  // A private copy of the program folder without "ndls\ndls.dll".
  const fs::path bin = root_ / "bin";
  fs::create_directories(bin);
  fs::copy_file(client_, bin / "client");
  fs::copy_file(fs::path(client_).parent_path() / "SelProxy.dll", bin / "SelProxy.dll");
  client_ = (bin / "client").string();
  const RunResult r = Run(5);
  EXPECT_NE(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"[App] 100 CreateMainWindow", U8(u8"[App.Initialized] 0 CreateMainWindow失败！")}))
      << r.output;
  EXPECT_NE(r.output.find(U8(u8"NDLS初始化失败！")), std::string::npos) << r.output;
}

TEST_F(ClientRunTest, SecondInstanceExitsWithoutAWindowUnlessNoMutex) {
  for (bool noMutex : {false, true}) {
    SetModuleConfig(noMutex);
    FILE* first = popen(Command(3).c_str(), "r");
    ASSERT_NE(first, nullptr);
    std::string firstOut;
    char line[4096];
    while (fgets(line, sizeof line, first)) {
      firstOut += line;
      if (firstOut.find("[App] 100 Initialized") != std::string::npos) break;
    }
    ASSERT_NE(firstOut.find("[App] 100 Initialized"), std::string::npos) << firstOut;

    const RunResult second = Run(0.5);
    if (noMutex) {
      EXPECT_EQ(second.exitCode, 0) << second.output;
      EXPECT_NE(second.output.find("[App] 100 Initialized"), std::string::npos) << second.output;
    } else {
      EXPECT_NE(second.exitCode, 0) << second.output;
      EXPECT_EQ(second.output.find("CreateMainWindow"), std::string::npos) << second.output;
      EXPECT_EQ(second.output.find("App.Initialized"), std::string::npos) << second.output;
    }
    while (fgets(line, sizeof line, first)) firstOut += line;
    const int status = pclose(first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << firstOut;
  }
}

}  // namespace
