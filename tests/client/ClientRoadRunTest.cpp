// Runs of the road: start-up and its failures, the login, role creation and selection, world entry and the settings that come with it.
#include "tests/client/ClientRunFixture.h"

namespace clientrun {

// The sample's mouse cursors ("UI/Cursor"): every scene cursor the scripts name, and its pressed
// form, decodes as the platform reads cursor files, 32 x 32 with the generator's hot spot and
// pixels (clear where the mask hides it); the pressed form is the darker one.
TEST_F(ClientRunTest, TheSampleCursorsDecodeWithTheirHotSpotsAndPixels) {
  for (const samplecursors::Cursor& c : samplecursors::kCursors) {
    for (const bool pressed : {false, true}) {
      const std::string file = std::string(c.name) + (pressed ? "_" : "") + ".cur";
      SCOPED_TRACE(file);
      std::ifstream in(sample_ / "UI" / "Cursor" / file, std::ios::binary);
      ASSERT_TRUE(in.good());
      const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      platform::detail::CursorImage image;
      std::string error;
      ASSERT_TRUE(platform::detail::DecodeCursorFile(bytes.data(), bytes.size(), image, error)) << error;
      ASSERT_EQ(image.width, samplecursors::kSide);
      ASSERT_EQ(image.height, samplecursors::kSide);
      EXPECT_EQ(image.hotX, c.hotX);
      EXPECT_EQ(image.hotY, c.hotY);
      int wrong = 0, drawn = 0;
      for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
          const uint32_t want = samplecursors::Texel(c, x, y, pressed), got = image.argb[size_t(y) * image.width + x];
          drawn += want >> 24 != 0;
          if (want >> 24 == 0 ? got >> 24 != 0 : got != want) ++wrong;
        }
      EXPECT_EQ(wrong, 0);
      EXPECT_GT(drawn, 60) << "a shape, not a dot";
    }
  }
  // The goods cursor's arrow: a 32 x 32 picture beside them.
  EXPECT_TRUE(fs::is_regular_file(sample_ / "UI" / "Cursor" / "cursor.tga"));
}

TEST_F(ClientRunTest, RunsTheSampleDataAndShutsDownInOrder) {
  // Three rate measures: the first spans the start-up, the later ones the running frames.
  const RunResult r = RunUntil([](const std::string& out) { return CountOf(out, "FPS = ") >= 3; });
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {
                                    "[App] 100 CreateBaseModules",
                                    "[App] 100 LoadFolderTable",
                                    "[App] 100 GeEngineCoreModule",
                                    "[App] 100 GraphicLevel 2",
                                    "[Script] 100 GameBooter: GameScript not open yet",
                                    U8(u8"[Script] 100 ReloadAll: 脚本已载入"),
                                    "[Script] 100 ReloadAll: GameScript open, GE_KEY_ESCAPE = 27",
                                    "[Script] 100 ReloadAll: id 4294967298",
                                    "[Script] 100 ReloadAll: id 18446744073709551614",
                                    "[Script] 100 ReloadAll: rect x:1 y:2 w:3 h:4",
                                    "[Script] 100 ReloadAll: colour FFFF0000",
                                    "[Script] 100 ReloadAll: Role nil level 0 job nil HP -1/-1",
                                    "[Script] 100 ReloadAll: IntVector 7,7,7",
                                    "[Script] 100 ReloadAll: IdTypeVector 4294967298,7",
                                    "[Script] 100 ReloadAll: IntVector(-1) number must not be negative; "
                                    "IntVector(2)[2] SWIG_IndexError:in vector::__getitem__()",
                                    "[App] 100 ScriptsManager initialised",
                                    U8(u8"[App] 100 Caption 墨川行记 1.0.3-RunsTheSampleDataAndShutsDownInOrder微端版 电信一区 一服"),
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
                                    "[Script] 100 UpdateEventSystem: ",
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
  // The first measure also spans the start-up after the frame timer is made (every game table
  // loads there), so only later ones show the running rate.
  std::vector<double> rates;
  for (size_t at = r.output.find("FPS = "); at != std::string::npos; at = r.output.find("FPS = ", at + 6))
    rates.push_back(std::atof(r.output.c_str() + at + 6));
  ASSERT_FALSE(rates.empty());
  for (double fps : rates) EXPECT_LT(fps, 42.2);
  if (rates.size() > 1) {  // the loop runs; speed is for benchmarks
    EXPECT_GT(rates.back(), 1.0);
  }
  // Every game table loads from the sample data before the login screen: no table box. No game
  // server listens here: the refused connect is logged and tried again (the sample scripts allow
  // three more attempts 2 s apart, so no connection error box within this run).
  EXPECT_EQ(r.output.find(U8(u8"[MessageBox] 游戏数据错误")), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("NetSystem::OnConnectFailed, error code(10061)"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("ProcedureChanged 0"), std::string::npos) << r.output;
  // The graphics start compiles the sample's NSF sources of its shader level into the binary library,
  // which also holds "SamplePacked", found only in the add-on archive "Addons\Shader\shader.vfs";
  // the effect library holds the decals' two materials.
  EXPECT_TRUE(InOrder(r.output, {"[App] 0 Shader libraries: 3 .NSB files compiled, 4 binary shaders, 2 effect files",
                                 "[App] 100 Entity"}))
      << r.output;
  const fs::path shaders = data_ / "Shader" / "Shader3S";
  for (const char* name : {"sampletint.nsb", "sampleplain.nsb"}) EXPECT_TRUE(fs::exists(shaders / name)) << name;
}

// The client logs in to the game server its launch file names, as the login screen will: the
// hello of its user, the login request with the signature cut after its last non-zero byte, the
// server's tick set-up echoed back, and the merged reply reaching the login table.
TEST_F(ClientRunTest, LogsInToTheGameServerOfItsLaunchFile) {
  struct Seen {
    std::atomic<int> logins{0}, badLogins{0}, echoes{0};
  } seen;
  TIME_SYN command{};
  command.client_time = 5;
  command.server_time = 1000;
  command.delay_time = 2;
  command.ticks = 20;
  command.time = 500;
  ScriptedGameServer server;
  ASSERT_TRUE(server.ok());
  server.ExpectUser(10001);
  server.SetPacketScript([&](const serverpkt::ClientPacket& p) -> std::vector<serverpkt::Bytes> {
    if (p.rc != 0) return {};
    if (p.msgid == LOGIN_MSGID_LOGIN_WORLD) {
      static const uint8_t kSignature[] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
      LOGIN_WORLD login;
      if (p.body.size() < sizeof login) return ++seen.badLogins, std::vector<serverpkt::Bytes>{};
      std::memcpy(&login, p.body.data(), sizeof login);
      if (login.user_id != 10001 || login.signature_len != sizeof kSignature ||
          std::memcmp(login.signature, kSignature, sizeof kSignature) != 0)
        return ++seen.badLogins, std::vector<serverpkt::Bytes>{};
      ++seen.logins;
      return {serverpkt::Merged({{8031, serverpkt::BodyOf(command)}, {51, {0, 0, 0, 0}}})};  // tick set-up, reply
    }
    if (p.msgid == 8012 && p.body.size() >= sizeof command &&
        std::memcmp(p.body.data(), &command, sizeof command) == 0)
      ++seen.echoes;
    return {};
  });
  // The sample's launch context, at this server, with no ticket: the client fetches it.
  WriteFile("launch.txt", "server=" + server.Address() +
                              "\nuser=10001\nkey=6a756d706b6579\ntransport=1\nsignature=0123456789abcdef\n"
                              "launcher=x;y;0;z\nselected=0\nzone=1,z\n");
  const RunResult r = RunUntil([&](const std::string& out) {
    return out.find("ProcedureChanged 2") != std::string::npos && seen.echoes.load() > 0;
  });
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("OnConnectFailed"), std::string::npos) << r.output;
  // The reply's login answer (ret 0, no role) reaches its handler: the role creation follows.
  EXPECT_TRUE(InOrder(r.output, {"[App] 100 CreateGameModule", "ProcedureChanged 0", "ProcedureChanged 2",
                                 "[App] 100 Shutdown done"}))
      << r.output;
  EXPECT_EQ(server.Count(ScriptedGameServer::FrameKind::Hello), 1u);
  EXPECT_EQ(seen.logins.load(), 1);
  EXPECT_EQ(seen.badLogins.load(), 0);
  EXPECT_GE(seen.echoes.load(), 1);
  // The launch hand-off signed the account on with the platform's stand-in at once; its access key
  // never reaches the log.
  EXPECT_TRUE(InOrder(r.output, {"[BrisanContext][T]Get ticket(00201301)", "[BrisanContext][T]Patcher:Get ST successed!",
                                 "ProcedureChanged 0"}))
      << r.output;
  EXPECT_EQ(r.output.find("AK-5f1c9e2d7b43a6"), std::string::npos);
  EXPECT_EQ(r.output.find("Wait ticket timeout"), std::string::npos);
}

// A table file missing from the data: exactly its one box, and the client runs on.
TEST_F(ClientRunTest, AMissingTableFileShowsItsOneBoxAndTheClientRunsOn) {
  fs::remove(data_ / "Data" / "Table" / "res_quest.rbin");
  const RunResult r = Run(1.0);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string box = U8(u8"[MessageBox] 游戏数据错误: 文件Data\\Table\\res_quest.rbin载入失败");
  const size_t at = r.output.find(box);
  ASSERT_NE(at, std::string::npos) << r.output;
  const std::string tableBox = U8(u8"[MessageBox] 游戏数据错误");
  EXPECT_EQ(r.output.find(tableBox, at + box.size()), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), at) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"[App] 100 CreateGameModule", box, "[App] 100 Initialized", "[App] 100 Shutdown done"}))
      << r.output;
}

// With a report host configured, the client's start leaves as a quality report datagram to its
// port 8000 (skipped when that port is taken on this machine).
TEST_F(ClientRunTest, TheStartReportLeavesForTheConfiguredReportHost) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(8000);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    GTEST_SKIP() << "udp port 8000 is taken";
  }
  std::ofstream(data_ / "Data" / "Config" / "ZQGameModule.fcf", std::ios::app) << "QosReportHost = localhost\n";
  const RunResult r = Run(1.0);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::vector<uint8_t>> datagrams;
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, 0) > 0) {
    std::vector<uint8_t> d(65536);
    const ssize_t n = ::recv(fd, d.data(), d.size(), 0);
    if (n <= 0) break;
    d.resize(static_cast<size_t>(n));
    datagrams.push_back(d);
  }
  ::close(fd);
  ASSERT_FALSE(datagrams.empty());
  const std::vector<uint8_t>& d = datagrams[0];
  ASSERT_GE(d.size(), 20u);
  EXPECT_EQ(d[0] << 8 | d[1], 30066);  // magic
  EXPECT_EQ(d[6] << 8 | d[7], 5);      // a report
  EXPECT_EQ((d[16] << 24 | d[17] << 16 | d[18] << 8 | d[19]), 117);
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
    CopySample();
    SetModuleConfig(false);
    if (c.bytes)
      WriteFile(c.file, c.bytes);
    else
      fs::remove(data_ / c.file);
    const RunResult r = Run(5);
    EXPECT_NE(r.exitCode, 0) << c.what << "\n" << r.output;
    EXPECT_NE(r.exitCode, -1) << c.what << " (no normal exit)\n" << r.output;
    EXPECT_TRUE(InOrder(r.output, c.expected)) << c.what << "\n" << r.output;
    // The exit after a failed start releases everything cleanly (checked in the sanitizer build).
    EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << c.what << "\n" << r.output;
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

TEST_F(ClientRunTest, WithoutTheProxyLibraryTheClientTellsToUseTheLauncher) {
  // A private copy of the program folder without "SelProxy.dll".
  const fs::path bin = root_ / "bin";
  fs::create_directories(bin);
  fs::copy_file(client_, bin / "client");
  client_ = (bin / "client").string();
  const RunResult r = Run(5);
  EXPECT_EQ(r.exitCode, 255) << r.output;  // -1
  EXPECT_NE(r.output.find(U8(u8"[MessageBox] 提示: 该程序无法直接运行，请运行本目录中的 墨川行记.EXE")), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("CreateBaseModules"), std::string::npos) << r.output;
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
    // The first client runs until it is told to close, however slow the machine is; it is
    // closed on every way out of this block.
    struct Running {
      FILE* pipe = nullptr;
      pid_t pid = 0;
      ~Running() {
        if (pid > 0) kill(pid, SIGTERM);
        if (pipe) pclose(pipe);
      }
    } running;
    FILE* first = running.pipe = popen(Command(600, true).c_str(), "r");
    ASSERT_NE(first, nullptr);
    char line[4096];
    ASSERT_NE(fgets(line, sizeof line, first), nullptr);
    const pid_t firstPid = running.pid = static_cast<pid_t>(std::atoi(line));
    ASSERT_GT(firstPid, 0);
    std::string firstOut;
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
    kill(firstPid, SIGTERM);
    running.pid = 0;
    while (fgets(line, sizeof line, first)) firstOut += line;
    const int status = pclose(first);
    running.pipe = nullptr;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << firstOut;
  }
}

TEST_F(ClientRunTest, TheDefaultRunScriptPlaysToItsLastLine) { PlayTheDefaultRunScript(*this, "", 1024, 768); }

// The same road after R (the developer key) has changed the window to 800 x 600 at the login
// screen: the creation's careers, turn and finish buttons and the selection's enter button stay on
// the smaller screen.
TEST_F(ClientRunTest, TheDefaultRunScriptPlaysToItsLastLineAt800x600) {
  // The key once the login screen runs its scripts, however slow the client's start.
  PlayTheDefaultRunScript(*this, "wait-procedure 0\nwait-frames 5\nkey 82\nwait 1\n", 800, 600);
}

// The mini-map shows the sample world's picture (written by the map generator) under the player's
// arrow: at the spawn point the player stands at picture pixel (64, 192) (the map's 13312 units on
// 256 pixels, north up), so the picture lies in the view so that this pixel is its middle; the
// frame shows each picture texel there (the ring round the view, the arrow and the camera's cone
// aside), the arrow's gold in the middle and the ferryman's icon above it. A click on the picture inside the view walks the player
// to the middle of the clicked cell: the picture then lies moved by the walk, the arrow still in
// the view's middle over the new place, the player's cell below the view is that cell and the team
// mate's icon shows apart from the arrow. A longer walk east then shows its route's dots.
TEST_F(ClientRunTest, TheMiniMapShowsTheSampleWorldsPictureUnderThePlayersArrowAndFollowsHisWalk) {
  namespace ml = minimaplayout;
  const layoutmanifest::Rect view = ml::ViewOnScreen();
  const int midX = view.x + view.w / 2, midY = view.y + view.h / 2;
  constexpr float kUnitsPerPixel = mapgen::kSampleWorldSize / float(mapgen::kMiniMapSide);
  // The click: 10 pixels right of the arrow and 6 up, on picture texel (74, 186): cell (37, 35).
  constexpr int kClickDx = 10, kClickDy = -6;
  // Then a longer walk east along the player's row, whose route the mini-map draws as dots.
  constexpr int kRouteDx = 48;
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 1\n"
                "shot minimap-spawn\nlog-windows\nclick-at " + std::to_string(midX + kClickDx) + " " +
                std::to_string(midY + kClickDy) + "\nwait 6\nshot minimap-walked\nlog-windows\nclick-at " +
                std::to_string(midX + kRouteDx) + " " + std::to_string(midY) + "\nwait 1\nshot minimap-route\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("MiniMapImage " + std::to_string(mapgen::kSampleWorldMapId)), std::string::npos) << r.output;
  // The picture pixel of a world point, and the cell the panel shows for it.
  const auto pictureAt = [&](float wx, float wy) {
    return std::pair<float, float>{wx / kUnitsPerPixel, float(mapgen::kMiniMapSide) - wy / kUnitsPerPixel};
  };
  struct Check {
    const char* shot;
    float wx, wy;  // where the player stands
  };
  const int cellX = (midX + kClickDx - view.x) + int(std::floor(pictureAt(mapgen::kSampleSpawn[0], 0).first)) - view.w / 2;
  const int cellRow = (midY + kClickDy - view.y) + int(std::floor(pictureAt(0, mapgen::kSampleSpawn[1]).second)) - view.h / 2;
  // The clicked texel (cellX, cellRow) lies in cell (cellX / 2, (256 - cellRow) / 2): its middle.
  const float walkedX = float(cellX / 2) * 104.0f + 52.0f, walkedY = float((mapgen::kMiniMapSide - cellRow) / 2) * 104.0f + 52.0f;
  const Check checks[] = {{"minimap-spawn", mapgen::kSampleSpawn[0], mapgen::kSampleSpawn[1]},
                          {"minimap-walked", walkedX, walkedY}};
  // A pixel of a route dot's pale gold, also under the camera's faint cone (not the arrow's gold).
  const auto isDot = [](uint32_t p) {
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return NearColour(p, sampleminimap::kDotFill, 12) || (r >= 0xE8 && g >= 0xE4 && b <= 0xB8 && g - b >= 0x30);
  };
  int offsets[2][2] = {};
  for (size_t k = 0; k < std::size(checks); ++k) {
    const Check& c = checks[k];
    SCOPED_TRACE(c.shot);
    const Picture shot = ReadPng(shots / (std::string(c.shot) + ".png"));
    ASSERT_EQ(shot.width, 1024u);
    // The player's cell under the view, as the panel wrote it.
    const size_t listed = r.output.find(": log-windows\n", r.output.find(std::string("shot ") + c.shot + " with"));
    ASSERT_NE(listed, std::string::npos) << r.output;
    const size_t pos = r.output.find(" MinMapPos \"", listed);
    ASSERT_NE(pos, std::string::npos) << r.output.substr(listed);
    int shownX = -1, shownY = -1;
    ASSERT_EQ(std::sscanf(r.output.c_str() + pos, " MinMapPos \"%d %d\"", &shownX, &shownY), 2);
    EXPECT_EQ(shownX, int(c.wx) / 104);
    EXPECT_EQ(shownY, int(c.wy) / 104);
    // The picture's top left on the screen: the view's middle less the player's picture pixel,
    // floored. A walk may stop a little short of the cell's middle: within a pixel of it.
    const auto [px, py] = pictureAt(c.wx, c.wy);
    const int wantX = view.x + int(std::floor(float(view.w) / 2.0f - px)), wantY = view.y + int(std::floor(float(view.h) / 2.0f - py));
    const auto matches = [&](int originX, int originY, std::string* report) {
      int tried = 0, matched = 0;
      for (int y = view.y + ml::kRingEdge; y < view.y + view.h - ml::kRingEdge; ++y)
        for (int x = view.x + ml::kRingEdge; x < view.x + view.w - ml::kRingEdge; ++x) {
          if (std::hypot(x - midX, y - midY) < 27.0) continue;  // the arrow and the camera's cone
          const int tx = x - originX, ty = y - originY;
          if (tx < 0 || ty < 0 || tx >= mapgen::kMiniMapSide || ty >= mapgen::kMiniMapSide) continue;
          ++tried;
          const uint32_t want = mapgen::SampleMiniMapTexel(tx, ty);
          if (NearColour(shot.At(x, y), want, 6)) ++matched;
          else if (report && report->size() < 400)
            *report += " (" + std::to_string(x) + "," + std::to_string(y) + ") " + std::to_string(shot.At(x, y)) + " for " +
                       std::to_string(want & 0xFFFFFF);
        }
      return tried > 0 ? double(matched) / double(tried) : 0.0;
    };
    double best = -1.0;
    int bestX = 0, bestY = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (const double share = matches(wantX + dx, wantY + dy, nullptr); share > best) best = share, bestX = wantX + dx, bestY = wantY + dy;
    std::string report;
    matches(bestX, bestY, &report);
    EXPECT_GE(best, 0.97) << "the picture at " << bestX << "," << bestY << " for " << wantX << "," << wantY << ":" << report;
    if (k == 0) {  // standing at the spawn point, exactly
      EXPECT_EQ(bestX, wantX);
      EXPECT_EQ(bestY, wantY);
    }
    offsets[k][0] = bestX, offsets[k][1] = bestY;
    if (k == 0) {
      // The ferryman's icon 500 units north of the spawn point: the sample's NPC green over the
      // picture (the camera's faint cone may lie over it), a green the picture's meadow never has.
      const int ferryY = midY - int(std::lround(500.0f / kUnitsPerPixel));
      EXPECT_GT(ShareOf(shot, midX - 1, ferryY - 1, midX + 1, ferryY + 1,
                        [](uint32_t p) {
                          const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
                          return g > r + 90 && g > b + 90;
                        }),
                0.0)
          << std::hex << shot.At(midX, ferryY);
    }
    if (k == 1) {
      // The team mate two cells south of the spawn point, under the arrow at the spawn, stands
      // apart after the walk: the sample's mate blue where his cell lies on the picture.
      const auto [mx, my] = pictureAt(float(sampleworld::kPosition / 104 * 104), float((sampleworld::kPosition / 104 - 2) * 104));
      const int mateX = bestX + int(std::floor(mx)), mateY = bestY + int(std::floor(my));
      EXPECT_GE(ShareOf(shot, mateX - 1, mateY - 1, mateX + 1, mateY + 1,
                        [](uint32_t p) { return NearColour(p, sampleminimap::kMateIcon, 12); }),
                0.8)
          << "the mate at " << mateX << "," << mateY << ": " << std::hex << shot.At(mateX, mateY);
      // The short walk's route has too few points to draw: no dot in the view.
      int dots = 0;
      for (int y = view.y + ml::kRingEdge; y < view.y + view.h - ml::kRingEdge; ++y)
        for (int x = view.x + ml::kRingEdge; x < view.x + view.w - ml::kRingEdge; ++x)
          dots += std::abs(x - midX) > 9 || std::abs(y - midY) > 9 ? isDot(shot.At(x, y)) : 0;
      EXPECT_EQ(dots, 0);
    }
    // The arrow's gold in the view's middle, over the ground the picture has there.
    EXPECT_GT(ShareOf(shot, midX - 1, midY - 1, midX + 1, midY + 1,
                      [](uint32_t p) { return NearColour(p, sampleminimap::kArrowFill, 24); }),
              0.0)
        << std::hex << shot.At(midX, midY);
  }
  // The walk moved the picture the other way by the walk's pixels (10 left, 6 down).
  EXPECT_NEAR(offsets[1][0] - offsets[0][0], -kClickDx, 1);
  EXPECT_NEAR(offsets[1][1] - offsets[0][1], -kClickDy, 1);
  // The long walk east: its move request carries at least 5 points, and a second into it the
  // mini-map shows the route's dots on the player's row, one every 8 picture pixels (the arrow
  // over those beneath it), and none off the row.
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  const size_t move = log.rfind("sample_server: move tick=");
  ASSERT_NE(move, std::string::npos) << log;
  unsigned tick = 0, count = 0;
  ASSERT_EQ(std::sscanf(log.c_str() + move, "sample_server: move tick=%u num=%u", &tick, &count), 2);
  EXPECT_GE(count, 5u) << log.substr(move, log.find('\n', move) - move);
  const Picture routed = ReadPng(shots / "minimap-route.png");
  std::set<int> columns;
  int offRow = 0;
  for (int y = view.y + ml::kRingEdge; y < view.y + view.h - ml::kRingEdge; ++y)
    for (int x = view.x + ml::kRingEdge; x < view.x + view.w - ml::kRingEdge; ++x) {
      if ((std::abs(x - midX) <= 9 && std::abs(y - midY) <= 9) || !isDot(routed.At(x, y))) continue;
      if (std::abs(y - midY) <= 3) columns.insert(x);
      else ++offRow;
    }
  EXPECT_EQ(offRow, 0);
  std::vector<double> dots;  // the middles of the runs of dot columns
  for (auto at = columns.begin(); at != columns.end();) {
    const int first = *at;
    int last = first;
    while (++at != columns.end() && *at == last + 1) last = *at;
    dots.push_back((first + last) / 2.0);
  }
  std::string shown;
  for (double d : dots) shown += " " + std::to_string(d - midX);
  ASSERT_GE(dots.size(), 3u) << "dots at" << shown;
  for (size_t i = 1; i < dots.size(); ++i) {
    const double gap = dots[i] - dots[i - 1];
    const long steps = std::lround(gap / 8.0);
    const bool acrossArrow = dots[i - 1] < midX && dots[i] > midX;
    EXPECT_NEAR(gap, 8.0 * double(steps), 1.0) << "dots at" << shown;
    EXPECT_TRUE(steps == 1 || (acrossArrow && steps >= 1 && steps <= 3)) << "dots at" << shown;
  }
  EXPECT_LE(dots.back() - dots.front(), kRouteDx + 1.0) << "dots at" << shown;
  // The route runs on from under the arrow: the first dot ahead lies within a step of its edge.
  const auto ahead = std::find_if(dots.begin(), dots.end(), [&](double d) { return d > midX; });
  ASSERT_NE(ahead, dots.end()) << "dots at" << shown;
  EXPECT_LE(*ahead - midX, 9.0 + 8.0 + 1.0) << "dots at" << shown;
}

// Every form and skin of the sample run (the layouts written by the build and those of the sample
// folder, the skins and every script of the sample) draws with the generated art: none names the
// old swatch images "Panels.*" (the sample no longer has them), the team form's swatch, the line
// and icon swatches of "ui/rows.tga", the solid swatches of "ui/common.tga" or its nine-colour test
// card "Common.Button". Only the test fixtures keep them.
TEST_F(ClientRunTest, NoSampleFormNamesTheSwatchFramesOrTheTestCard) {
  const char* banned[] = {"Panels.", "TeamSample.", "Common.Button", "Common.Load", "Common.Progress", "Rows."};
  // Where the text names the image (not as the end of a longer word: "SamplePanels.lua").
  const auto names = [](const std::string& text, const std::string& name) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
      if (at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) return true;
    return false;
  };
  size_t files = 0;
  for (const char* folder : {"UI/Layout", "UI/LookNFeel"}) {
    for (const auto& entry : fs::recursive_directory_iterator(sample_ / folder)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".fcf") continue;
      ++files;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (const char* name : banned) EXPECT_FALSE(names(text, name)) << entry.path() << " names " << name;
    }
  }
  EXPECT_GT(files, 60u);
  size_t scripts = 0;
  for (const auto& entry : fs::directory_iterator(Env("GE_SOURCE_DIR") + "/data/script")) {
    if (entry.path().extension() != ".lua") continue;
    ++scripts;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* name : banned) EXPECT_FALSE(names(text, name)) << entry.path() << " names " << name;
  }
  EXPECT_GT(scripts, 10u);
}

// The login screen as the GL backend draws it: the sample's login form at (312, 234), scale 1, a
// framed panel ("Frame.Panel" of ui/frame.tga: an outline, a light border, a nearly opaque centre)
// over the login background ("LoginBack.fcf": ui/login.tga stretched over the screen). Its buttons
// show the skin's normal button with its corners at their own size and its edges stretched; the
// account and password boxes the sunken field "Frame.Inset". Every colour is the generated texel
// blended over what lies beneath. The frames of the login tests are drawn once the failed
// connection has taken the loading bar away.
TEST_F(ClientRunTest, DrawsTheLoginScreenThroughTheGlBackend) {
  RunResult r;
  const std::vector<fs::path> frames = LoginFramesAfterTheConnection(root_ / "shots", 5, 1, r);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(frames.size(), 1u) << r.output;
  const Picture shot = ReadPng(frames[0]);
  ASSERT_EQ(shot.width, 1024u) << r.output;
  ASSERT_EQ(shot.height, 768u);

  using namespace sampleframe;
  const int formX = 312, formY = 234, formW = 400, formH = 300;
  // The panel's nearly opaque centre over the login background.
  const auto panelAt = [](int x, int y) { return Over(kPanelCentre, LoginBackAt(x, y)); };
  struct Probe {
    int x, y;
    uint32_t colour;
  };
  std::vector<Probe> probes;
  // The panel's corners and border at their own size, its centre between the boxes.
  auto panelTexel = [&](int x, int y, int u, int v) { probes.push_back({x, y, Over(ImageTexel(kPanel, u, v), LoginBackAt(x, y))}); };
  for (int i = 0; i < 4; ++i) {
    panelTexel(formX + i, formY + 7, i, 7);
    panelTexel(formX + formW - 1 - i, formY + formH - 8, 31 - i, 24);
    panelTexel(formX + 200, formY + i, 16, i);
  }
  panelTexel(formX, formY, 0, 0);  // outside the rounded corner
  probes.push_back({formX + 20, formY + 190, panelAt(formX + 20, formY + 190)});
  struct Box {
    const char* name;
    int x, y, w, h;
    const Image& image;
  };
  const Box boxes[] = {
      {"Login", formX + 80, formY + 220, 100, 36, kButtonNormal},
      {"Exit", formX + 220, formY + 220, 100, 36, kButtonNormal},
      {"Account", formX + 104, formY + 80, 256, 32, kInset},
      {"Password", formX + 104, formY + 124, 256, 32, kInset},
  };
  for (const Box& b : boxes) {
    // Corners texel for texel, the top and bottom edges in their stretched middle.
    const int right = b.x + b.w - 1, bottom = b.y + b.h - 1, iw = b.image.w, ih = b.image.h;
    for (int j = 0; j < b.image.edgeV; ++j) {
      for (int i = 0; i < b.image.edge; ++i) {
        probes.push_back({b.x + i, b.y + j, Over(ImageTexel(b.image, i, j), panelAt(b.x + i, b.y + j))});
        probes.push_back({right - i, bottom - j, Over(ImageTexel(b.image, iw - 1 - i, ih - 1 - j), panelAt(right - i, bottom - j))});
      }
      const int mx = b.x + b.w / 2 - 30;
      probes.push_back({mx, b.y + j, Over(ImageTexel(b.image, iw / 2, j), panelAt(mx, b.y + j))});
      probes.push_back({mx, bottom - j, Over(ImageTexel(b.image, iw / 2, ih - 1 - j), panelAt(mx, bottom - j))});
    }
    // Just outside: the panel.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {b.x - 1, b.y + b.h / 2}, {right + 1, bottom - b.h / 2}, {b.x + 10, b.y - 1}, {right - 10, bottom + 1}})
      probes.push_back({x, y, panelAt(x, y)});
  }
  for (const Probe& p : probes) {
    const uint32_t got = shot.At(p.x, p.y);
    for (int shift = 0; shift < 24; shift += 8)
      EXPECT_NEAR(int(got >> shift & 0xFF), int(p.colour >> shift & 0xFF), 3)
          << "at " << p.x << "," << p.y << ": " << std::hex << got << " for " << p.colour;
  }
  // Outside the form: the login background, its paper, ink washes and the near bank's black.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {4, 4}, {1019, 763}, {formX - 1, formY - 1}, {formX + 400, formY + 300}, {512, formY - 20}, {100, 400}}) {
    const uint32_t got = shot.At(x, y), want = LoginBackAt(x, y);
    for (int shift = 0; shift < 24; shift += 8)
      EXPECT_NEAR(int(got >> shift & 0xFF), int(want >> shift & 0xFF), 4) << "at " << x << "," << y << ": " << std::hex << got;
  }
}

// The login form's buttons ("CommonButton" of the skin: "Login" at (392, 454) and "Exit" at
// (532, 454), 100 x 36, over the panel's centre) while the sample server is stopped, so the login
// screen waits for its answer. The mouse move over "Exit" is posted in the frame that asks for the
// next frame's shot: that frame shows the hover image (the move reaches the interface before it is
// drawn); the left button held on it shows the pressed image. "Login" keeps its normal image.
TEST_F(ClientRunTest, ASkinnedButtonShowsItsHoverImageAtOnceAndItsPressedImageWhileHeld) {
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server));
  ASSERT_GT(server, 0);
  kill(server, SIGSTOP);
  const fs::path script = root_ / "buttons.run", shots = root_ / "shots";
  std::ofstream(script, std::ios::binary | std::ios::trunc)
      << "wait-procedure 0\nwait-window Exit\nwait-frames 20\nhover Exit\nshot hover\npress Exit\nshot pressed\n";
  script_ = "GE_RUN_SCRIPT='" + script.string() + "' ";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(180);
  kill(server, SIGCONT);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;

  using namespace sampleframe;
  constexpr int kTop = 454, kW = 100, kH = 36;
  struct Case {
    const char* shot;
    int x;
    const Image& image;
  };
  const Case cases[] = {{"hover", 532, kButtonHover}, {"pressed", 532, kButtonPush},
                        {"hover", 392, kButtonNormal}, {"pressed", 392, kButtonNormal}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shot) + " at " + std::to_string(c.x));
    const Picture shot = ReadPng(shots / (std::string(c.shot) + ".png"));
    ASSERT_EQ(shot.width, 1024u);
    // The opaque texels of the corners (the cursor rests at the button's centre, away from them)
    // and of the top and bottom edges left of the text; the rounded corners' outer texels show the
    // loading picture beneath.
    const int iw = c.image.w, ih = c.image.h, right = c.x + kW - 1, bottom = kTop + kH - 1;
    std::vector<std::array<int, 3>> probes;
    auto probe = [&](int x, int y, int u, int v) {
      const uint32_t texel = ImageTexel(c.image, u, v);
      if (texel >> 24 == 0xFF) probes.push_back({x, y, int(texel & 0xFFFFFF)});
    };
    for (int j = 0; j < c.image.edgeV; ++j) {
      for (int i = 0; i < c.image.edge; ++i) {
        probe(c.x + i, kTop + j, i, j);
        probe(right - i, bottom - j, iw - 1 - i, ih - 1 - j);
      }
      probe(c.x + 20, kTop + j, iw / 2, j);
      probe(c.x + 20, bottom - j, iw / 2, ih - 1 - j);
    }
    ASSERT_GT(probes.size(), 30u);
    int wrong = 0;
    for (const auto& [x, y, colour] : probes) {
      const uint32_t got = shot.At(x, y), want = uint32_t(colour);
      bool near = true;
      for (int shift = 0; shift < 24; shift += 8)
        near = near && std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) <= 3;
      if (!near && ++wrong <= 4) ADD_FAILURE() << "at " << x << "," << y << ": " << std::hex << got << " for " << want;
    }
    EXPECT_EQ(wrong, 0) << "of " << probes.size() << " texels";
  }
}

// Translated programs are kept in the user's cache folder: a second GL run translates none and
// takes every one from there; an entry damaged between runs is refused and translated again.
TEST_F(ClientRunTest, ASecondGlRunTakesItsProgramsFromTheCache) {
  const fs::path cache = root_ / "cache";
  env_ = "GE_D3D9_DRAW=gl GE_D3D9_PROGRAM_CACHE= XDG_CACHE_HOME='" + cache.string() + "' ";
  // "D3D9: program cache: <translated> translated, <found> from the cache, <refused> entries refused"
  struct Counts {
    int translated = -1, found = -1, refused = -1;
  };
  auto counts = [](const std::string& out) {
    Counts c;
    const size_t at = out.find("D3D9: program cache: ");
    if (at != std::string::npos)
      std::sscanf(out.c_str() + at, "D3D9: program cache: %d translated, %d from the cache, %d entries refused",
                  &c.translated, &c.found, &c.refused);
    return c;
  };
  const RunResult first = Run(6);
  if (first.output.find("drawing backend unavailable") != std::string::npos) GTEST_SKIP() << "no OpenGL here";
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const Counts a = counts(first.output);
  ASSERT_GT(a.translated, 0) << first.output;
  EXPECT_EQ(a.found, 0);
  std::vector<fs::path> entries;
  // The translations; the linked programs' binaries lie beside them (".bin").
  for (const auto& e : fs::directory_iterator(cache / "ge-d3d9-programs"))
    if (e.path().extension() == ".glsl") entries.push_back(e.path());
  EXPECT_EQ(entries.size(), size_t(a.translated));

  const RunResult second = Run(6);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const Counts b = counts(second.output);
  EXPECT_EQ(b.translated, 0) << second.output;
  EXPECT_EQ(b.found, a.translated);
  EXPECT_EQ(b.refused, 0);
  EXPECT_EQ(second.output.find("program not translated"), std::string::npos) << second.output;

  // One entry's text changed: refused, translated again and written back whole.
  ASSERT_FALSE(entries.empty());
  std::string bytes;
  {
    std::ifstream in(entries[0], std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_GT(bytes.size(), 2u);
  bytes[bytes.size() - 2] ^= 0x01;
  std::ofstream(entries[0], std::ios::binary | std::ios::trunc) << bytes;
  const RunResult third = Run(6);
  ASSERT_EQ(third.exitCode, 0) << third.output;
  const Counts c = counts(third.output);
  EXPECT_EQ(c.translated, 1) << third.output;
  EXPECT_EQ(c.refused, 1);
  EXPECT_EQ(c.found, a.translated - 1);
  const Counts d = counts(Run(6).output);
  EXPECT_EQ(d.translated, 0);
  EXPECT_EQ(d.found, a.translated);
}

// The showcase's model window at the login screen's top right ("Showcase.fcf": the form at
// (720, 24), "Spinner" at (180, 8), 88 x 66) plays the seal quad through the standard material:
// its centre, whatever the turn, shows the written texture's two colours (an emissive, unlit quad:
// the texels themselves, or their blend along a stroke's edge), and no object falls back to the
// error shader.
TEST_F(ClientRunTest, TheLoginShowcaseDrawsItsTexturedQuadThroughTheStandardMaterial) {
  RunResult r;
  const std::vector<fs::path> frames = LoginFramesAfterTheConnection(root_ / "shots", 15, 1, r);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(frames.size(), 1u) << r.output;
  const fs::path& frame = frames[0];
  EXPECT_EQ(r.output.find("Using Error Shader!"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("No shader found"), std::string::npos) << r.output;
  const Picture shot = ReadPng(frame);
  ASSERT_EQ(shot.width, 1024u) << r.output;
  ASSERT_EQ(shot.height, 768u);

  // The texture's two colours as the writer makes them.
  const uint8_t* light = kShowcasePaper;
  const uint8_t* dark = kShowcaseVermilion;
  ASSERT_NE(std::memcmp(light, dark, 3), 0);
  // A pixel is the texture's when it lies on the line between the two colours (filtering blends
  // them only along a stroke's edge), within rounding.
  auto onTexture = [&](uint32_t rgb) {
    const float p[3] = {float(rgb >> 16 & 0xFF), float(rgb >> 8 & 0xFF), float(rgb & 0xFF)};
    float along = 0.0f, length = 0.0f;
    for (int c = 0; c < 3; ++c) {
      along += (p[c] - dark[c]) * float(light[c] - dark[c]);
      length += float(light[c] - dark[c]) * float(light[c] - dark[c]);
    }
    const float t = std::min(1.0f, std::max(0.0f, along / length));
    for (int c = 0; c < 3; ++c)
      if (std::abs(p[c] - (dark[c] + t * float(light[c] - dark[c]))) > 4.0f) return false;
    return true;
  };
  const int centreX = 720 + 180 + 88 / 2, centreY = 24 + 8 + 66 / 2;
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const uint32_t rgb = shot.At(centreX + dx, centreY + dy);
      EXPECT_TRUE(onTexture(rgb)) << "at " << centreX + dx << "," << centreY + dy << ": " << std::hex << rgb;
    }
  // Beyond the quad's reach (half a diagonal, 39 pixels) in the window's corner: the board's panel
  // over the login background.
  const int cx = 720 + 180 + 2, cy = 24 + 8 + 4;
  const uint32_t corner = shot.At(cx, cy), panel = sampleframe::Over(sampleframe::kPanelCentre, LoginBackAt(cx, cy));
  for (int shift = 0; shift < 24; shift += 8)
    EXPECT_NEAR(int(corner >> shift & 0xFF), int(panel >> shift & 0xFF), 4) << std::hex << corner;
}

// The health notice at the login screen's bottom left ("CanvasPlate.fcf": the form at (24, 608),
// 264 x 140, drawn once into its own canvas and shown from there every frame): the skin's panel
// ("Frame.Panel": its rounded corners, light border and nearly opaque centre) over the login
// background, its title over the skin's even list line ("Frame.LineEven", flat below its top line)
// at half alpha over the panel, and the notice's four lines in the style's colour 0x40E0A0 in their
// rows. A frame 120 frames later shows the same.
TEST_F(ClientRunTest, TheLoginHealthNoticeShowsItsPanelAndLinesThroughItsCanvas) {
  RunResult r;
  const std::vector<fs::path> frames = LoginFramesAfterTheConnection(root_ / "shots", 20, 7, r);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(frames.size(), 7u) << r.output;
  const fs::path first = frames[0], later = frames[6];  // 120 frames apart
  EXPECT_EQ(r.output.find("no shader"), std::string::npos) << r.output;

  using namespace sampleframe;
  const int formX = 24, formY = 608, formW = 264, formH = 140;
  auto near = [](uint32_t got, uint32_t want, int tolerance) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > tolerance) return false;
    return true;
  };
  // The strip's alpha as the vertex colour packs it (0.5 x 255, truncated), over a colour.
  const double a = 127.0 / 255.0;
  auto half = [&](uint32_t colour, uint32_t under) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) {
      const double c = double(colour >> shift & 0xFF), u = double(under >> shift & 0xFF);
      out |= uint32_t(std::lround(c * a + u * (1.0 - a))) << shift;
    }
    return out;
  };
  struct Probe {
    std::string what;
    int x, y;  // on the screen
    uint32_t colour;
  };
  std::vector<Probe> probes;
  auto panelTexel = [&](const char* what, int x, int y, int u, int v) {
    probes.push_back({what, formX + x, formY + y, Over(ImageTexel(kPanel, u, v), LoginBackAt(formX + x, formY + y))});
  };
  panelTexel("outside the rounded corner", 0, 0, 0, 0);
  for (int i = 0; i < 4; ++i) {
    panelTexel("left border", i, 70, i, 16);
    panelTexel("bottom right corner", formW - 1 - i, formH - 1 - i, 31 - i, 31 - i);
    panelTexel("top border", 200, i, 16, i);
  }
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{10, 50}, {10, 95}, {formW - 10, 118}, {130, 134 - 4}})
    probes.push_back({"panel centre", formX + x, formY + y, Over(kPanelCentre, LoginBackAt(formX + x, formY + y))});
  for (int x : {20, 60})
    probes.push_back({"title strip", formX + x, formY + 26, half(kLineEvenCentre & 0xFFFFFF, Over(kPanelCentre, LoginBackAt(formX + x, formY + 26)))});
  probes.push_back({"left of the strip", formX + 12, formY + 26, Over(kPanelCentre, LoginBackAt(formX + 12, formY + 26))});
  probes.push_back({"outside the form", formX - 10, formY + 60, LoginBackAt(formX - 10, formY + 60)});
  const uint32_t caption = 0x40E0A0;
  for (const fs::path& frame : {first, later}) {
    SCOPED_TRACE(frame.filename().string());
    const Picture shot = ReadPng(frame);
    ASSERT_EQ(shot.width, 1024u) << r.output;
    ASSERT_EQ(shot.height, 768u);
    for (const Probe& p : probes) {
      const uint32_t got = shot.At(p.x, p.y);
      EXPECT_TRUE(near(got, p.colour, 3)) << p.what << " at " << p.x << "," << p.y << ": " << std::hex << got << " not " << p.colour;
    }
    // The lines' fully covered pixels carry their colour, each line's in its row (the form's
    // y 40 + 22 i, 22 high) and none elsewhere on the plate.
    int rows[4] = {}, outside = 0;
    for (int y = formY; y < formY + formH; ++y)
      for (int x = formX; x < formX + formW; ++x) {
        if (!near(shot.At(x, y), caption, 2)) continue;
        const int row = (y - formY - 40) / 22;
        if (y - formY >= 40 && row < 4) ++rows[row];
        else ++outside;
      }
    for (int i = 0; i < 4; ++i) EXPECT_GE(rows[i], 4) << "line " << i + 1;
    EXPECT_EQ(outside, 0);
  }
}

// The notice board's caption in the pixel font "Pixel" (bold WenQuanYi Micro Hei through GDI, 14 pixels
// a cell) in the style "PixelCaption" (FFFF40A0, from the top left): "PixelCaption" at (16, 364)
// of the form at (720, 24), on the board's panel. Fully covered pixels show the colour itself; every
// pixel of its blend over the panel (the colour by its coverage, the panel over the login
// background beneath) lies in the text's cell row.
TEST_F(ClientRunTest, TheLoginShowcaseCaptionDrawsInThePixelFont) {
  RunResult r;
  const std::vector<fs::path> frames = LoginFramesAfterTheConnection(root_ / "shots", 15, 1, r);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ASSERT_EQ(frames.size(), 1u) << r.output;
  const fs::path& frame = frames[0];
  const Picture shot = ReadPng(frame);
  ASSERT_EQ(shot.width, 1024u) << r.output;
  ASSERT_EQ(shot.height, 768u);
  constexpr uint32_t kCaption = 0xFF40A0;
  // On the segment from the panel beneath to the caption's colour, at least a tenth of the way.
  const auto ofTheCaption = [&](int x, int y) {
    const uint32_t rgb = shot.At(x, y), under = sampleframe::Over(sampleframe::kPanelCentre, LoginBackAt(x, y));
    const float red = float(rgb >> 16 & 0xFF), from = float(under >> 16 & 0xFF);
    const float t = (red - from) / (float(kCaption >> 16) - from);
    if (t < 0.1f || t > 1.02f) return false;
    for (int shift : {8, 0}) {
      const float want = float(under >> shift & 0xFF) + t * (float(kCaption >> shift & 0xFF) - float(under >> shift & 0xFF));
      if (std::abs(float(rgb >> shift & 0xFF) - want) > 4.0f) return false;
    }
    return true;
  };
  const int left = 720 + 16, top = 24 + 364, width = 248, cell = 14;
  int full = 0, inside = 0, beside = 0;
  std::string firstBeside;
  for (int y = top - 30; y < top + cell + 30; ++y)
    for (int x = left - 20; x < left + width + 20; ++x) {
      const uint32_t rgb = shot.At(x, y);
      const bool inText = x >= left && x < left + width && y >= top && y < top + cell;
      if (inText) {
        full += rgb == kCaption;
        inside += ofTheCaption(x, y);
      } else if (ofTheCaption(x, y) && beside++ == 0) {
        firstBeside = std::to_string(x) + "," + std::to_string(y);
      }
    }
  EXPECT_GT(full, 40) << "stems at full coverage";
  EXPECT_GT(inside, full);
  EXPECT_EQ(beside, 0) << "first at " << firstBeside;
}

// The road of scripts/run.sh: the sample game server on the launch file's address, the client
// logging in to it and reaching the role selection, whose frames show the account's role standing
// on its career's character in the middle of the screen (group 1's camera looks at the home point)
// over the clear colour.
// The road of scripts/run.sh for a new account: the sample server's account starts empty, so the
// login leads to the creation; the sample run script (data/sample/NewRole.run) picks the mage,
// the female model and the second face, types a GBK name and creates the role; the selection
// lists it and its "btnEntryGame" enters the world. The server runs without the team's road (its
// trade, tower and follow request: TheDefaultRunScriptPlaysToItsLastLine plays them), so the test
// plays the sample run script without the steps that wait for them.
TEST_F(ClientRunTest, TheSampleServerLeadsTheClientToTheRoleSelection) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("600", pid, "0", ("--no-roles " + HeldSteps(true)).c_str()));
  {
    std::ifstream in(data_ / "NewRole.run", std::ios::binary);
    const std::string steps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t from = steps.find("# The mate's trade comes"), to = steps.find("key 78\n");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to) << steps;
    const std::string teamSteps = steps.substr(from, to - from);
    ASSERT_NE(teamSteps.find("wait-notice "), std::string::npos) << teamSteps;
    ASSERT_NE(teamSteps.find("click TeamMsg_BN_OK"), std::string::npos) << teamSteps;
    // The selection is also shot by name once its wait is over: a slow client may save no
    // numbered frame of it that the loading form leaves uncovered.
    std::string edited = steps.substr(0, from) + steps.substr(to);
    const std::string atEntry = "wait-window btnEntryGame\nwait 3\n";
    const size_t entry = edited.find(atEntry);
    ASSERT_NE(entry, std::string::npos) << edited;
    edited.insert(entry + atEntry.size(), "shot selection\n");
    // In the creation scene each career is picked in turn and shot, then the mage again, her woman
    // shot once picked.
    const std::string pick = "click btnFaShi\n";
    const size_t picked = edited.find(pick);
    ASSERT_NE(picked, std::string::npos) << edited;
    std::string careers;
    for (int c = 0; c < 5; ++c)
      careers += std::string("click ") + createlayout::kCareerButtons[c] + "\nwait 2\nshot career" + std::to_string(c) + "\n";
    edited.insert(picked, careers);
    const std::string woman = "click btnSelectSexNv\n";
    const size_t sex = edited.find(woman);
    ASSERT_NE(sex, std::string::npos) << edited;
    edited.insert(sex + woman.size(), "wait 2\nshot woman\n");
    const fs::path script = root_ / "new-role.run";
    std::ofstream(script, std::ios::binary | std::ios::trunc) << edited;
    script_ = "GE_RUN_SCRIPT='" + script.string() + "' ";
  }
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:3 ";
  auto frameCount = [&] {  // numbered frames only: the indexes below are into NumberedFrames
    std::error_code ec;
    size_t n = 0;
    for (auto it = fs::directory_iterator(shots, ec); !ec && it != fs::directory_iterator(); ++it)
      n += it->path().stem().string().rfind("frame_", 0) == 0;
    return n;
  };
  const auto near = [](uint32_t want) {
    return [want](uint32_t got) {
      for (int shift : {16, 8, 0})
        if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > 2) return false;
      return true;
    };
  };
  // The mini-map's panel ("winMinmap.fcf" at (848, 16)) in the world frame's colour: its corner left
  // of the player's cell, below the map's view.
  const auto worldForms = [&](const Picture& p) {
    // The panel's strip under the mini-map's picture, above its to-do clock.
    const layoutmanifest::Rect view = minimaplayout::ViewOnScreen();
    return p.width == 1024 && ShareOf(p, view.x - 4, view.y + view.h, view.x + 16, view.y + view.h + 3, ShowsPanel) > 0.9;
  };
  // The NPC list form ("winNpcList.fcf"): a strip below its tabs and search line, above its walk
  // button, clear of its children, in the world frame's colour, and its three rows (32 below its top, 20 high) in the
  // skin's list lines at their right end (the NPC's greeting dialog has neither).
  const worldlayouts::Layout& npcs = worldlayouts::kNpcList;
  const int rowEnd = npcs.x + worldlayouts::kNpcListView.x + worldlayouts::kNpcListView.w - 10;
  const auto listShown = [&](const Picture& p) {
    if (p.width != 1024 || ShareOf(p, npcs.x + 8, npcs.y + 162, npcs.x + npcs.w - 8, npcs.y + npcs.h - 48, ShowsPanel) <= 0.95)
      return false;
    for (int row = 0; row < 3; ++row) {
      const uint32_t pixel = p.At(rowEnd, npcs.y + 32 + 20 * row + 10);
      if (!near(sampleframe::kLineEvenCentre & 0xFFFFFF)(pixel) && !near(sampleframe::kLineOddCentre & 0xFFFFFF)(pixel))
        return false;
    }
    return true;
  };
  // The frame counts when each procedure switch was seen (0: not yet); then the NPC list: the
  // frames while it shows, the walk it starts and the talk request on arrival.
  size_t atCreation = 0, atSelection = 0, atWorld = 0, scanned = 0, atWalk = 0;
  bool worldShown = false;
  // The login waits in the queue (the server's held step) until a frame shows the queue form in
  // front of the loading bar, however slow the client: its line in the queue's colour (the style
  // "QueueText", FFE040) at full coverage in its label ("winSeverSelcet.fcf": the form at
  // (312, 560), the label at (20, 16), 360 x 32).
  const auto queueColour = [](uint32_t got) {
    for (const auto& [shift, want] : {std::pair{16, 0xFF}, std::pair{8, 0xE0}, std::pair{0, 0x40}})
      if (std::abs(int(got >> shift & 0xFF) - want) > 2) return false;
    return true;
  };
  const auto queueShown = [&](const Picture& frame) {
    return frame.width == 1024 && ShareOf(frame, 332, 576, 691, 607, queueColour) * 360 * 32 >= 4;
  };
  std::atomic<bool> done{false};
  std::thread queueWatch([&] {
    size_t looked = 0;
    while (!done) {
      usleep(100000);
      const auto numbered = NumberedFrames(shots);
      for (; looked + 1 < numbered.size(); ++looked) {
        if (!queueShown(ReadPng(numbered[looked].second))) continue;
        ServerStep("login");
        return;
      }
    }
  });
  std::vector<fs::path> listFrames;
  const fs::path serverLog = root_ / "server.log";
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find("drawing backend unavailable") != std::string::npos) return true;
    if (atCreation == 0 && out.find("ProcedureChanged 2") != std::string::npos) atCreation = frameCount() + 1;
    if (atSelection == 0 && out.find("ProcedureChanged 1") != std::string::npos) atSelection = frameCount() + 1;
    if (atWorld == 0 && out.find("ProcedureChanged 3") != std::string::npos) scanned = atWorld = frameCount() + 1;
    if (atWorld == 0) return false;
    const auto numbered = NumberedFrames(shots);
    for (; scanned + 1 < numbered.size(); ++scanned) {
      const Picture p = ReadPng(numbered[scanned].second);
      worldShown = worldShown || worldForms(p);
      if (listShown(p)) listFrames.push_back(numbered[scanned].second);
    }
    const size_t autoMove = out.find("click AutoMove");
    if (autoMove == std::string::npos || out.find("FireEvent MainPlayerMove", autoMove) == std::string::npos) return false;
    if (atWalk == 0) atWalk = numbered.size() + 1;
    std::ifstream log(serverLog);
    const std::string served((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    return worldShown && served.find("sample_server: npc talk") != std::string::npos && numbered.size() > atWalk + 2;
  }, 300);  // the whole road, creation to the talk
  done = true;
  queueWatch.join();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream log(root_ / "server.log");
  const std::string served((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The sample server reports the queue twice before its answer; the connection hands on the
  // newest report it holds at a frame's pump, so the last one is always seen.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 0", "FireEvent AxLoginQueueInfo", "AxLoginQueueInfo 3 0 60",
                                 "ProcedureChanged 2", "ProcedureChanged 1", "ProcedureChanged 3"}))
      << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("waited over 60 s"), std::string::npos) << r.output;
  EXPECT_NE(served.find("message 40 "), std::string::npos) << served;
  EXPECT_NE(served.find("message 2272 "), std::string::npos) << served;  // the maps' readiness
  // The create request carries the typed name's GBK bytes ("\xC4\xAB\xCE\xC4"), the mage (3), the
  // female model and the second face; then the role is entered (100, 133).
  EXPECT_TRUE(InOrder(served, {"message 60 received", "create name=c4abcec4 career=3 gender=1 face=1 head=0",
                               "message 100 received", "message 133 received", "the role enters the world"}))
      << served;
  ASSERT_GT(atCreation, 0u);
  ASSERT_GT(atSelection, atCreation);
  ASSERT_GT(atWorld, atSelection);
  EXPECT_TRUE(worldShown) << "the main layer's forms in a world frame";
  const auto numbered = NumberedFrames(shots);
  ASSERT_GE(numbered.size(), atWorld);
  // A creation frame shows the career description frame "JobInfo" slid in to its place (16, 96),
  // 280 x 400, in the select frame's colour below the description's texts, while the screen's
  // corner shows the scene's sky (not the loading form).
  // Once the female model is chosen, the portrait "XiangXiSheZhi_TouXiang" (at (108, 16) of the
  // appearance frame at (728, 96), 64 x 64) shows her first portrait from "GetPlayerHeadIcon": the
  // generated bust texel for pixel.
  const auto portraitShare = [](const Picture& p) {
    constexpr int kX = 728 + 108, kY = 96 + 16;
    int same = 0;
    for (int y = 0; y < sampleportraits::kSide; ++y)
      for (int x = 0; x < sampleportraits::kSide; ++x) {
        const uint32_t want = sampleportraits::PortraitTexel(1, 0, x, y), got = p.At(kX + x, kY + y);
        bool near = true;
        for (int shift : {16, 8, 0}) near = near && std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) <= 4;
        same += near ? 1 : 0;
      }
    return double(same) / (sampleportraits::kSide * sampleportraits::kSide);
  };
  int creationFrames = 0, portraitFrames = 0;
  for (size_t i = atCreation; i + 1 < atSelection && i < numbered.size(); ++i) {
    const Picture p = ReadPng(numbered[i].second);
    if (p.width != 1024 || ShowsLoadingForm(p) || !IsMeadowDome(p.At(1023, 0))) continue;
    if (ShareOf(p, 20, 330, 290, 490, ShowsPanel) > 0.95) ++creationFrames;
    if (portraitShare(p) > 0.95) ++portraitFrames;
  }
  EXPECT_GE(creationFrames, 1);
  EXPECT_GE(portraitFrames, 1);
  // Each career picked in the creation scene wears its own colours: on the figure's chest (where
  // the scene's camera shows it, mid-screen) more pixels of its breastplate's hue (each channel's
  // share of the brightest within 0.08 of the texture's) than of any other career's. The woman
  // then picked stands in her own body: her skirt changes most of the band under the waist.
  const auto hueOf = [](const float c[3], uint32_t p) {
    const float rgb[3] = {float(p >> 16 & 0xFF), float(p >> 8 & 0xFF), float(p & 0xFF)};
    const float most = std::max({rgb[0], rgb[1], rgb[2]}), want = std::max({c[0], c[1], c[2]});
    if (most < 24.0f) return false;
    for (int i = 0; i < 3; ++i)
      if (std::fabs(rgb[i] / most - c[i] / want) > 0.08f) return false;
    return true;
  };
  Picture mage;
  for (int c = 0; c < 5; ++c) {
    const Picture figure = ReadPng(shots / ("career" + std::to_string(c) + ".png"));
    ASSERT_EQ(figure.width, 1024u) << "career " << c;
    if (c == 3) mage = figure;
    double own = 0.0, other = 0.0;
    for (int k = 0; k < 5; ++k) {
      const float* chest = samplearmour::kCareerPartColours[k][1];
      const double share = ShareOf(figure, 480, 290, 560, 380, [&](uint32_t p) { return hueOf(chest, p); });
      (k == c ? own : other) = k == c ? share : std::max(other, share);
    }
    EXPECT_GT(own, 0.05) << "career " << c << "'s breastplate on the chest";
    EXPECT_GT(own, other) << "career " << c << " shows another career's breastplate more than its own";
  }
  const Picture woman = ReadPng(shots / "woman.png");
  ASSERT_EQ(woman.width, 1024u);
  int changed = 0, band = 0;
  for (int y = 385; y <= 420; ++y)
    for (int x = 490; x <= 550; ++x, ++band) {
      const uint32_t a = mage.At(x, y), b = woman.At(x, y);
      int most = 0;
      for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(int(a >> (8 * k) & 0xFF) - int(b >> (8 * k) & 0xFF)));
      changed += most > 16;
    }
  EXPECT_GT(changed, band / 3) << "the woman's skirt: of " << band << " pixels under the waist " << changed << " changed";
  // While the login waits, the queue form stands in front of the loading bar: a login frame holds
  // the queue line's colour.
  int queueFrames = 0;
  for (const auto& [n, path] : NumberedFrames(shots)) queueFrames += queueShown(ReadPng(path)) ? 1 : 0;
  EXPECT_GE(queueFrames, 1);
  // The selection frame the script shot after its wait, else the newest numbered one of the
  // selection that the loading form does not cover.
  fs::path newest = shots / "selection.png";
  if (!fs::exists(newest) || ShowsLoadingForm(ReadPng(newest))) {
    newest.clear();
    for (size_t i = atSelection; i + 1 < atWorld && i < numbered.size(); ++i)
      if (!ShowsLoadingForm(ReadPng(numbered[i].second))) newest = numbered[i].second;
  }
  ASSERT_FALSE(newest.empty()) << "a selection frame";
  const Picture shot = ReadPng(newest);
  ASSERT_EQ(shot.width, 1024u) << newest;
  ASSERT_EQ(shot.height, 768u);
  EXPECT_NE(shot.At(512, 384), 0u) << "the role at the home point";
  // Above the hills behind the role the scene's own sky dome, above its horizon (its logic files
  // give it the meadow's sun and fog); below it the scene's grass, before the role and on the hills.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1023, 0}})
    EXPECT_TRUE(IsMeadowDome(shot.At(x, y)) && !IsMeadowSky(shot.At(x, y))) << "sky at " << x << "," << y << ": " << std::hex << shot.At(x, y);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 767}, {1023, 767}, {100, 700}, {600, 700}})
    EXPECT_TRUE(IsGrass(shot.At(x, y))) << "grass at " << x << "," << y << ": " << std::hex << shot.At(x, y);
  // The role list ("winSelectCharacter.fcf": the form at (664, 104), its list at (12, 64), rows 44
  // high, text cells from (48, 2) to (316, 42) of a row) shows the one new role in the style
  // "V5_Glob_TextLabel_Left" (F0E8D0): glyph pixels at full coverage carry the colour itself (a
  // few: "Lv" and the level at least); the rows below it are empty.
  const uint32_t light = 0xF0E8D0, grey = 0x808080;
  const int listX = 664 + 12, listY = 104 + 64;
  for (int row = 0; row < 5; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const int top = listY + 44 * row;
    const double cells = 269.0 * 41.0;
    const double lightPixels = cells * ShareOf(shot, listX + 48, top + 2, listX + 316, top + 42, near(light));
    const double greyPixels = cells * ShareOf(shot, listX + 48, top + 2, listX + 316, top + 42, near(grey));
    if (row == 0) {
      EXPECT_GE(std::lround(lightPixels), 4) << newest;
    } else {
      EXPECT_EQ(std::lround(lightPixels), 0) << newest;
    }
    EXPECT_EQ(std::lround(greyPixels), 0) << newest;
  }

  // In the world the player pressed N: the list showed the map's three entries in table order (the
  // shop, the ferryman, the monster), their names in light glyphs (the list's white text, blended at
  // its edges) over the dark rows of "NpcListView" (at (12, 32) of the form, rows 20 high, the name
  // column kNpcListNameWidth wide); the ferryman's row was
  // picked and "AutoMove" set the player off to him: the list hid, and arriving the talk request
  // went to the sample server (2108).
  EXPECT_TRUE(InOrder(r.output, {"NpcList key N", "click NpcListView", "click AutoMove", "FireEvent MainPlayerMove"}))
      << r.output;
  ASSERT_FALSE(listFrames.empty()) << "a frame with the NPC list";
  const Picture list = ReadPng(listFrames.back());
  for (int row = 0; row < 3; ++row) {
    const int top = npcs.y + 32 + 20 * row;
    const auto light = [](uint32_t p) { return (p >> 16 & 0xFF) >= 0xC0 && (p >> 8 & 0xFF) >= 0xC0 && (p & 0xFF) >= 0xC0; };
    const int name = worldlayouts::kNpcListNameWidth;
    const double glyphs = double(name) * 20.0 * ShareOf(list, npcs.x + 12, top, npcs.x + 11 + name, top + 19, light);
    EXPECT_GE(std::lround(glyphs), 20) << "row " << row << " in " << listFrames.back();
  }
  const auto after = NumberedFrames(shots);
  ASSERT_GT(after.size(), atWalk + 1);
  EXPECT_FALSE(listShown(ReadPng(after[after.size() - 2].second))) << "the list hides once the walk starts";
  EXPECT_TRUE(InOrder(served, {"the role enters the world", "message 2108 received", "sample_server: npc talk"})) << served;
}

// The whole road of scripts/run.sh: login, the role selection and, 2 s later, the sample world with
// the main player standing at its spawn point. The world camera looks at the main player, so its
// body covers the middle of the screen; its stance plays, so frames a quarter of a second apart
// differ, and only around the middle.
TEST_F(ClientRunTest, TheSampleServerLeadsTheClientIntoTheWorld) {
  // Two frames of one looping stance may catch it in one pose (a slow machine draws them at any
  // distance in time): the run goes on until some settled frame in the world (the third after the
  // switch or later) differs from the newest.
  constexpr size_t kSettled = 2;
  const auto differing = [&](const std::vector<fs::path>& world) -> std::optional<size_t> {
    if (world.size() < kSettled + 2) return std::nullopt;
    const Picture newest = ReadPng(world.back());
    for (size_t i = kSettled; i + 1 < world.size(); ++i) {
      const Picture earlier = ReadPng(world[i]);
      if (earlier.width == newest.width && earlier.height == newest.height && earlier.rgb != newest.rgb) return i;
    }
    return std::nullopt;
  };
  std::vector<fs::path> list;
  size_t worldFirst = 0;
  // The second title is the last of the world's messages this run waits for.
  const std::string gained = U8(u8"[Script] 100 AxUIShowGameInfo 1 可在人物面板中佩戴称号墨川游侠");
  // The NPC does not cast at the player here: on a slow machine its cast's beam and rays fall within
  // the settled frames, outside every box below.
  // The scripts' role line comes two seconds into the world, with their first mall price, which
  // asks for the mall's archive; its tables' arrival is logged too.
  const RunResult r = RunIntoTheWorld(
      3, list, &worldFirst,
      [&](const std::vector<fs::path>& world) {
        return runOutput_->find("[Script] 100 Role ") != std::string::npos &&
               runOutput_->find("[Script] 100 MallConfigReady: ") != std::string::npos && differing(world).has_value();
      },
      gained.c_str(), 10, "", "--no-cast");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 0", "ProcedureChanged 1", "ProcedureChanged 3"})) << r.output;
  // The scene entry tells the scripts of the map after the world became current.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "FireEvent EnterMap"})) << r.output;
  // At the first map entry the scripts log the zone and the version and ask for the resource
  // configuration (800); its answer (801) is logged and sends one generic request (5122), whose
  // fields and counts reach the server.
  EXPECT_TRUE(InOrder(r.output, {"FireEvent EnterMap", "[Script] 100 ServerZoneId ", "[Script] 100 CurVersion ",
                                 "[Script] 100 DynamicResCfgRsp ferry=dawn"}))
      << r.output;
  // At the first map entry the scripts preload two of their own files as a custom task: both ship
  // with the sample (packed, so the download library knows no size of theirs), so the task ends as
  // it is started and never starts loading; then the role's look goes onto a hidden client-only
  // character.
  EXPECT_TRUE(InOrder(r.output, {"FireEvent EnterMap", "[Script] 100 PreloadAdd SampleScripts type 5 size 0/0 ready false",
                                 "[Script] 100 PreloadStop SampleScripts type 5 size 0/0 ready true\n",
                                 "[Script] 100 SampleTask start false loading false", "[Script] 100 SampleLook true on "}))
      << r.output;
  EXPECT_EQ(r.output.find("PreloadStart SampleScripts"), std::string::npos) << r.output;
  // The role line two seconds in: the role's zone by the name the server gave it (2301), the
  // player is on the local server, and the warrior's career names the warriors' equipment.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 Role ",
                                 U8(u8" server [墨川] local true vocation [战士]\n")}))
      << r.output;
  {
    std::ifstream log(root_ / "server.log");
    const std::string served((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(InOrder(served, {"sample_server: the resource configuration (801) answers 800",
                                 "sample_server: generic request (5122) logic 1 type 1 number 1 of 1 text ferry of 1"}))
        << served;
  }
  // The role line: the map's name and index, the bag's 1000 silver grouped with the bag's style and
  // icon, an hour ahead as the count-down reads it, the fight values and the PVP mode.
  {
    const size_t role = r.output.find("[Script] 100 Role ");
    ASSERT_NE(role, std::string::npos) << r.output;
    const std::string line = r.output.substr(role, r.output.find('\n', role) - role);
    EXPECT_NE(line.find(U8(u8" map 墨川 index 0 money <style|value=V5_Bag_MoneyValue>1,000"
                           u8"<img|file=Bag_V50.Bag_Money_Silver> ")),
              std::string::npos)
        << line;
    EXPECT_NE(line.find(U8(u8" left 1时0分0秒")), std::string::npos) << line;
    // The fight data's maximum hit points (the server's 120), no shield for a warrior, the PVP mode.
    EXPECT_NE(line.find(" fight 120 shield 0 pvp 0"), std::string::npos) << line;
  }
  // The mall's tables came: the scripts read commodity 1 (the sample archive's first row) with
  // its preview item from the item manager and give the record back.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", U8(u8"[Script] 100 MallConfigReady: price 20, commodity 1 回春丹 of "
                                                          u8"item 1 preview true, released true\n")}))
      << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  ASSERT_GE(list.size(), worldFirst + kSettled + 2);
  // The settled frames in the world: each shows the body in the middle and the sky above the
  // western ridge, and differs from the newest only inside the body's box (or the sample NPC's, or
  // the turning weather vane's, or the team mate's, or the notice board's, or the house's lantern's
  // or the flip-book marker's, or the rising sparks', or the ferryman's walking double's, or his
  // bubble's, or the pond's drifting water).
  const std::vector<fs::path> world(list.begin() + std::ptrdiff_t(worldFirst + kSettled), list.end());
  const Picture b = ReadPng(world.back());
  ASSERT_EQ(b.width, 1024u);
  ASSERT_EQ(b.height, 768u);
  // The body: its chest at the look-at point in the middle, its bound well inside this box.
  const int left = 412, right = 612, top = 234, bottom = 534;
  // The vane's arrow turns around its pole, half way along the ridge (house.nif's "Vane").
  const ScreenPoint vane = ProjectHousePoint(-150.0f, 0.0f, 460.0f + 70.0f);
  // The lantern's glass beside the door changes its alpha and the marker board on the way to the
  // house flips its textures: their projected corners, with 14 pixels of room (the projection
  // misses by a few).
  const auto boxOf = [](std::initializer_list<ScreenPoint> corners) {
    std::array<int, 4> box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const ScreenPoint& c : corners) {
      box[0] = std::min(box[0], c.x - 14), box[1] = std::min(box[1], c.y - 14);
      box[2] = std::max(box[2], c.x + 14), box[3] = std::max(box[3], c.y + 14);
    }
    return box;
  };
  const float lanternY = -kHouseHalfWidth - 6.0f;
  const std::array<int, 4> lanternBox = boxOf(
      {ProjectHousePoint(kLanternLeft, lanternY, kLanternBottom), ProjectHousePoint(kLanternRight, lanternY, kLanternTop)});
  const float markerX = mapgen::kSampleMarker[0], markerY = mapgen::kSampleMarker[1];
  const float markerGround = mapgen::SampleWorldHeight(markerX, markerY) - 5.0f;
  const std::array<int, 4> markerBox =
      boxOf({ProjectFromSpawn(markerX, markerY - kMarkerHalfWidth, markerGround + kMarkerBottom),
             ProjectFromSpawn(markerX, markerY + kMarkerHalfWidth, markerGround + kMarkerTop)});
  const auto inBox = [](const std::array<int, 4>& box, int x, int y) {
    return x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3];
  };
  // The team mate stands two cells to the left and plays its stance too: its feet and head.
  const float mx = mapgen::kSampleSpawn[0], my = mapgen::kSampleSpawn[1] - 208.0f;
  const ScreenPoint mateFeet = ProjectFromSpawn(mx, my, mapgen::SampleWorldHeight(mx, my));
  const ScreenPoint mateHead = ProjectFromSpawn(mx, my, mapgen::SampleWorldHeight(mx, my) + kHumanoidHeight);
  // The sparks before the house rise from their place out of sight: the column above it, as wide
  // as the fountain beside them spreads (its fastest sideways over a parent's and a child's life).
  const float sparksX = mapgen::kSampleSparks[0], sparksY = mapgen::kSampleSparks[1];
  const float sparksGround = mapgen::SampleWorldHeight(sparksX, sparksY);
  const ScreenPoint sparksBase = ProjectFromSpawn(sparksX, sparksY, sparksGround);
  std::array<int, 4> sparksBox{sparksBase.x - 80, 0, sparksBase.x + 80, sparksBase.y + 30};
  const float spread = (kFountainSpeed + kFountainSpeedVar) * std::sin(0.5f) * (kFountainLife + kFountainChildLife);
  for (int corner = 0; corner < 8; ++corner) {
    const ScreenPoint at = ProjectFromSpawn(sparksX + (corner & 1 ? spread : -spread),
                                            sparksY + (corner & 2 ? spread : -spread),
                                            sparksGround + (corner & 4 ? FountainApex() + 20.0f : -40.0f));
    sparksBox[0] = std::min(sparksBox[0], at.x - 10), sparksBox[2] = std::max(sparksBox[2], at.x + 10);
    sparksBox[3] = std::max(sparksBox[3], at.y + 10);
  }
  // The ferryman's double walks up the path from its start to its goal, feet to head.
  const auto standing = [](const float* at) {
    const float ground = mapgen::SampleWorldHeight(at[0], at[1]);
    return std::pair{ProjectFromSpawn(at[0], at[1], ground), ProjectFromSpawn(at[0], at[1], ground + kHumanoidHeight)};
  };
  const auto [doubleStartFeet, doubleStartHead] = standing(mapgen::kSampleDoubleStart);
  const auto [doubleGoalFeet, doubleGoalHead] = standing(mapgen::kSampleDoubleGoal);
  std::array<int, 4> doubleBox = boxOf({doubleStartFeet, doubleStartHead, doubleGoalFeet, doubleGoalHead});
  doubleBox[0] -= 40, doubleBox[2] += 40, doubleBox[1] -= 20, doubleBox[3] += 20;
  // The NPC's feet and head, 1.5 times the body's size (about 60 pixels either side of its feet
  // at its own size, with arms and shadow).
  const ScreenPoint npcFeet = ProjectSampleNpcPoint(0.0f), npcHead = ProjectSampleNpcPoint(kHumanoidHeight);
  const int npcHalfWidth = int(std::lround(60.0f * kSampleNpcScale));
  // The scripts' arrow tip (160 x 48) fades in left of the NPC once it is in view: on a loaded
  // machine that falls within these frames.
  const ScreenPoint tipAim = ProjectSampleNpcPoint(170.0f / kSampleNpcScale);
  const worldlayouts::Layout& tip = worldlayouts::kHelpTipStyles[1];
  const int tipLeft = tipAim.x - 40 - tip.w, tipTop = tipAim.y - tip.h / 2;
  // The scripts' notice comes and fades every four seconds on the board's lanes, centred.
  const int lineHeight = DefaultFontLineHeight();
  ASSERT_GT(lineHeight, 0) << "the interface font";
  const int boardBottom = LaneTwoNoticeRows(lineHeight).second + 2 * lineHeight;
  // The pond's two ripple layers drift: its water's box on the screen, around its rim.
  std::array<int, 4> pondBox{1024, 768, -1, -1};
  for (int step = 0; step < 16; ++step) {
    const float angle = float(step) * 3.14159265f / 8.0f;
    const ScreenPoint at = ProjectFromSpawn(mapgen::kSamplePond[0] + mapgen::kSamplePondRadius * std::cos(angle),
                                            mapgen::kSamplePond[1] + mapgen::kSamplePondRadius * std::sin(angle),
                                            mapgen::SamplePondLevel());
    pondBox[0] = std::min(pondBox[0], at.x - 8), pondBox[1] = std::min(pondBox[1], at.y - 8);
    pondBox[2] = std::max(pondBox[2], at.x + 8), pondBox[3] = std::max(pondBox[3], at.y + 8);
  }
  size_t changed = 0, outside = 0;
  int outsideBox[4] = {1024, 768, -1, -1};
  for (const fs::path& frame : world) {
    SCOPED_TRACE(frame.filename().string());
    const Picture a = ReadPng(frame);
    ASSERT_EQ(a.width, 1024u);
    ASSERT_EQ(a.height, 768u);
    EXPECT_FALSE(IsGrass(a.At(512, 384))) << "the main player at the spawn point";
    EXPECT_GT(ShareOf(a, 0, 0, 1023, 11, IsMeadowSky), 0.2) << "the sky along the top";
    for (int y = 0; y < 768; ++y)
      for (int x = 0; x < 1024; ++x) {
        if (a.At(x, y) == b.At(x, y)) continue;
        ++changed;
        const bool inBody = x >= left && x <= right && y >= top && y <= bottom;
        // The sample NPC fades in to the right (its name above its head; its feet and shadow reach
        // past the feet); the house's weather vane turns on its ridge.
        const bool inNpc = std::abs(x - npcFeet.x) <= npcHalfWidth && y >= npcHead.y - 40 && y <= npcFeet.y + 25;
        const bool inVane = std::abs(x - vane.x) <= 70 && std::abs(y - vane.y) <= 70;
        // The mate and his companion beside him, with their shadows as they fade in, and his plate
        // (its family line comes with the family record, a line above the name).
        const bool inMate = std::abs(x - mateFeet.x) <= 60 && y >= mateHead.y - 50 && y <= mateFeet.y + 30;
        const bool inBoard = std::abs(x - 512) <= 250 && y >= kBoardTop && y <= boardBottom;
        // The new-spell strip's centre turns once the server taught its spell.
        const bool inStrip = x >= skilllayout::kStripX && x < skilllayout::kStripX + skilllayout::kStripW &&
                             y >= skilllayout::kStripY && y < skilllayout::kStripY + skilllayout::kStripH;
        // The scripts' sample slots: a cool-down sweeping and a looping frame animation.
        const layoutmanifest::Rect slots = sampleslotslayout::kFormRect;
        const bool inSlots = x >= slots.x && x < slots.x + slots.w && y >= slots.y && y < slots.y + slots.h;
        // The projection may round either way: two pixels of room around the tip.
        const bool inTip = x >= tipLeft - 2 && x < tipLeft + tip.w + 2 && y >= tipTop - 2 && y < tipTop + tip.h + 2;
        const bool inLantern = inBox(lanternBox, x, y), inMarker = inBox(markerBox, x, y);
        const bool inSparks = inBox(sparksBox, x, y), inDouble = inBox(doubleBox, x, y);
        // The ferryman hails the player in a bubble over his head from 20 s into the world on.
        const bool inBubble = std::abs(x - npcHead.x) <= 160 && y >= npcHead.y - 130 && y <= npcHead.y;
        // The mini-map's passport button flashes: the account has no secondary password.
        const layoutmanifest::Rect pass = minimaplayout::kPassportRect;
        const int passX = minimaplayout::kFormRect.x + minimaplayout::kTitleRect.x + pass.x;
        const int passY = minimaplayout::kFormRect.y + minimaplayout::kTitleRect.y + pass.y;
        const bool inPassport = x >= passX - 1 && x <= passX + pass.w && y >= passY - 1 && y <= passY + pass.h;
        // The mini-map's to-do clock turns with the minute.
        const layoutmanifest::Rect todo = minimaplayout::kToDoTimeRect;
        const int todoX = minimaplayout::kFormRect.x + minimaplayout::kFoldRect.x + todo.x;
        const int todoY = minimaplayout::kFormRect.y + minimaplayout::kFoldRect.y + todo.y;
        const bool inToDoClock = x >= todoX && x < todoX + todo.w && y >= todoY && y < todoY + todo.h;
        // The met achievements' popups at the left come when the server's answers arrive, which on
        // a slow machine is inside these frames.
        namespace acl = achievementcompletelayout;
        const bool inPopups = x >= acl::kFormX && x < acl::kFormX + acl::kFormW && y >= acl::kFormY &&
                              y < acl::kFormY + (acl::kPopups - 1) * acl::kStep + acl::kFormH;
        const bool inPond = x >= pondBox[0] && x <= pondBox[2] && y >= pondBox[1] && y <= pondBox[3];
        if (!inBody && !inNpc && !inVane && !inMate && !inBoard && !inStrip && !inSlots && !inTip && !inLantern &&
            !inMarker && !inSparks && !inDouble && !inBubble && !inPassport && !inToDoClock && !inPopups && !inPond) {
          ++outside;
          outsideBox[0] = std::min(outsideBox[0], x), outsideBox[1] = std::min(outsideBox[1], y);
          outsideBox[2] = std::max(outsideBox[2], x), outsideBox[3] = std::max(outsideBox[3], y);
        }
      }
  }
  EXPECT_GT(changed, 0u) << "the stance plays";
  EXPECT_EQ(outside, 0u) << "changed within x " << outsideBox[0] << ".." << outsideBox[2] << ", y " << outsideBox[1]
                         << ".." << outsideBox[3];
  // The sample team follows the world's entry: the scripts see its two members arrive, and the
  // server gets the detail requests of the team's members.
  EXPECT_NE(r.output.find("TeammateNumChange(0, 2)"), std::string::npos) << r.output;
  std::ifstream serverLog(root_ / "server.log");
  const std::string served((std::istreambuf_iterator<char>(serverLog)), std::istreambuf_iterator<char>());
  EXPECT_NE(served.find("the team is sent"), std::string::npos) << served;
  EXPECT_NE(served.find("message 2088 received"), std::string::npos) << served;
  // The friend list names the mate online: the background query asks for his details, and their
  // answer reaches the scripts; the title data comes with one title, and the second one acquired
  // is announced by both texts with its name.
  EXPECT_TRUE(InOrder(served, {"the friend list and the title data are sent", "details asked (4673): kind 2 id 281474976711766 (the mate)",
                               "the details are answered (4671)"}))
      << served;
  EXPECT_NE(r.output.find("[Script] 100 AxRelationUpdateFriendInfo "), std::string::npos) << r.output;
  // The scripts inspect that friend: the server's answer (2089) fills the inspected profile, with
  // the 20 equipment places and the sample family's scar, besides reaching the team.
  EXPECT_NE(r.output.find(U8(u8"[Script] 100 OtherPlayerInfoReady 同伴 level 1 hp 120 equips 20 scar 青山")),
            std::string::npos)
      << r.output;
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 AxUIShowGameInfo 3 你获得了新称号：墨川游侠"), gained})) << r.output;
  // The sample failure text's designer tag arrives as a superlink.
  EXPECT_NE(r.output.find(U8(u8"AxUIShowGameInfo 3 <superlink|type=9|text=外观|data=1001>设置失败")), std::string::npos)
      << r.output;
}

// The role's settings block (141) arrives with the world: the skill panel loads its bar from it and,
// the block being the role's first, uploads the bar (153) once, 3 s later. The bar's slots (30 x 30
// at x 48 + 31 i, y 729) draw their entries' icons (SampleIcons.h, found by their shapes' colour in
// the slots' middles): the learned spell (red star) in colour, the untaught spell (green disc) and
// the goods the bag does not hold (blue tile) in the icons' grey form, the goods without a count.
// The server answers the upload by teaching the fourth slot's spell (yellow octagon): it turns to
// colour under the half-clear white learn effect, and a second spell whose learn record keeps it
// off the bar (violet shield) shows in the new-spell strip's first
// place, centred over the strip's background. Clicking the lock box locks the bar and shows the
// lock hint with its text.
// With the bar, the player's bag: B opens it on its item page over the sample role's items, and its
// arrange button sends the merge of the three partial stacks and, once the server confirmed it,
// the order. A click on the first slot casts its spell: the server starts the cast with 1.5 s of
// cast time and the cast bar fills with its blue image from the left over its dark background,
// then shows green when the server ends the cast (held until a frame showed the bar filling) and
// fades out. The run script shoots every frame from the click until the bar has gone.
TEST_F(ClientRunTest, TheSkillBarComesWithTheSettingsBlockAndIsUploadedOnce) {
  // The welcome box, which comes after the HUD, is answered first. Then U hides the interface and
  // shows it again, and N, pressed while the bar's form holds the keyboard (its lock box was
  // clicked last), opens the NPC list and, pressed again, closes it: the scripts pick the ferryman
  // and walk to him.
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 1.5\n"
                "click Skill000\nshot-shown IntonateBar\nwait 0.5\nkey 66\nwait-window GoodsForm\nwait 2\n"
                "click MainBag_BN_OpenArrangeBag\nclick LockSkillCheckBox\nwait 0.2\nlog-windows\n"
                "wait 1\nkey 85\nwait 2\nkey 85\nwait 1\n"
                "key 78\nwait-window NpcListView\nwait 1\nkey 78\nwait 1\n";
  // A main-layer form in its frame colour at its bottom left: shown, gone while the interface is
  // hidden, shown again.
  const worldlayouts::Layout& form = worldlayouts::kShown[0];
  const auto formShown = [&](const Picture& shot) {
    const int x = form.x + 8, y = form.y + form.h - 8;
    return ShareOf(shot, x - 2, y - 2, x + 2, y + 2, ShowsPanel) == 1.0;
  };
  int interfaceStage = 0;  // 0 not seen, 1 shown, 2 hidden after that, 3 shown again
  size_t interfaceScanned = 0;
  const fs::path serverLog = root_ / "server.log";
  const auto served = [&] {
    std::ifstream in(serverLog);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const auto grey = [](uint32_t r, uint32_t g, uint32_t b) {
    const uint32_t y = (38 * r + 75 * g + 15 * b) >> 7;
    return y << 16 | y << 8 | y;
  };
  // The learn effect: the skin's faint veil over the middle of the yellow icon.
  const auto blend = [](uint32_t under, uint32_t over, uint32_t alpha) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
      out |= ((under >> shift & 0xFF) * (255 - alpha) + (over >> shift & 0xFF) * alpha + 127) / 255 << shift;
    return out;
  };
  // The goods stand in the bag now (24 of them): their icon in colour.
  using sampleicons::kAttack, sampleicons::kWind, sampleicons::kGoods, sampleicons::kThunder, sampleicons::kShield;
  const auto rgb = [](const sampleicons::Icon& icon) { return icon.colour & 0xFFFFFFu; };
  const uint32_t expected[4] = {rgb(kAttack), grey(rgb(kWind) >> 16, rgb(kWind) >> 8 & 0xFF, rgb(kWind) & 0xFF), rgb(kGoods),
                                blend(rgb(kThunder), sampleframe::kLearnVeil & 0xFFFFFFu, sampleframe::kLearnVeil >> 24)};
  const auto near = [](uint32_t want) {
    return [want](uint32_t p) {
      for (int shift : {16, 8, 0})
        if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 12) return false;
      return true;
    };
  };
  // The share of the slot's inner part (away from its edges, where filtering blends) near `want`.
  const auto slotShare = [&](const Picture& shot, int slot, uint32_t want) {
    namespace sl = skilllayout;
    const int x = sl::kFormX + sl::kSlotX + sl::kSlotStep * slot, y = sl::kFormY + sl::kFirstRowY + sl::kSlotY;
    return ShareOf(shot, x + 7, y + 7, x + 22, y + 22, near(want));
  };
  // The strip's one entry stands centred on the background: its left edge half a slot left of the
  // background's middle, its container inset in it.
  const auto stripShare = [&](const Picture& shot) {
    namespace sl = skilllayout;
    const int x = sl::kStripX + sl::kStripW / 2 - sl::kEntryW / 2 + sl::kEntryInset;
    const int y = sl::kStripY + sl::kStripBgY + sl::kEntryInset;
    const int size = sl::kEntryW - 2 * sl::kEntryInset;
    return ShareOf(shot, x + 7, y + 7, x + size - 7, y + size - 7, near(rgb(kShield)));
  };
  // The bag's form keeps its bottom edge and takes the height of its 40 open places (5 rows) and
  // of the reference rect; its first slot shows the first stack's icon, its silver the amount in
  // the bag's money style.
  const int bagTop = baglayout::kFormY + baglayout::kFormH - (5 * baglayout::kRowHeight + baglayout::kExtraHeight);
  const int slotX = baglayout::kFormX + baglayout::kPageX, slotY = bagTop + baglayout::kPageY;
  const auto bagSlotShare = [&](const Picture& shot) {
    return ShareOf(shot, slotX + 6, slotY + 6, slotX + baglayout::kSlotSize - 12, slotY + baglayout::kSlotSize - 12,
                   near(rgb(kGoods)));
  };
  const baglayout::Control& silver = baglayout::Controls()[20]  /* MainBag_Money_Silver */;
  const auto moneyShare = [&](const Picture& shot) {
    const int x = baglayout::kFormX + silver.rect.x, y = bagTop + silver.rect.y;
    return ShareOf(shot, x, y, x + silver.rect.w, y + silver.rect.h, near(0xFFD040u));
  };
  // The taught spell's learn effect and the strip's entry last until the strip moves its spell onto
  // the bar (60 s): a slowed client may open the bag only after that, so they are looked for in
  // every frame, the bag in the newest.
  bool sawLateSpell = false, sawStrip = false;
  // The cast bar (the skin's cast images): the width of its blue part when that fills it from the
  // left over the dark back's centre (a column of filtering at the edge), -1 otherwise; green all
  // over when done. The fills' colours are their gradients' rows stretched over the bar's height.
  namespace sf = sampleframe;
  const auto castRow = [](const sf::Image& img, int row) {
    return sf::Stretched(img, skilllayout::kCastW, skilllayout::kCastH, skilllayout::kCastW / 2, row) & 0xFFFFFFu;
  };
  const auto castFill = [&](const Picture& shot, int y) {
    const int x0 = skilllayout::kCastX, w = skilllayout::kCastW;
    const uint32_t fill = castRow(sf::kCastBlue, y - skilllayout::kCastY);
    int blue = 0;
    while (blue < w && near(fill)(shot.At(x0 + blue, y))) ++blue;
    for (int x = blue + 2; x < w - sf::kCastBack.edge; ++x)
      if (!near(sf::kCastBackCentre & 0xFFFFFFu)(shot.At(x0 + x, y))) return -1;
    return blue;
  };
  const auto castShare = [&](const Picture& shot, const sf::Image& img) {
    const int x = skilllayout::kCastX, y = skilllayout::kCastY;
    int same = 0, all = 0;
    for (int j = 2; j < skilllayout::kCastH - 2; ++j)
      for (int i = 2; i < skilllayout::kCastW - 2; ++i, ++all) same += near(castRow(img, j))(shot.At(x + i, y + j)) ? 1 : 0;
    return double(same) / double(all);
  };
  int castFilled = -1;  // the blue part's width in a frame of the running cast
  bool castEnded = false;  // the server was let end the cast
  // The fade: the mean colour of the bar's left part (away from its centred caption) in the frame
  // after the bar has gone (what lies below it) and the frames of the fade.
  const auto castMean = [&](const Picture& shot) {
    std::array<double, 3> mean{};
    const int x0 = skilllayout::kCastX + 4, y0 = skilllayout::kCastY + 4, x1 = x0 + 56, y1 = skilllayout::kCastY + skilllayout::kCastH - 4;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        for (int c = 0; c < 3; ++c) mean[size_t(c)] += double(shot.At(x, y) >> (16 - 8 * c) & 0xFF);
    for (double& m : mean) m /= double((x1 - x0) * (y1 - y0));
    return mean;
  };
  // The cast bar's frames the run script shot so far ("shot IntonateBar-<i> at alpha <a>").
  struct CastShot {
    int index = 0;
    double alpha = 0.0;
  };
  const auto castShots = [](const std::string& out) {
    std::vector<CastShot> shots;
    const std::string mark = "run script: shot IntonateBar-";
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1)) {
      CastShot c;
      if (std::sscanf(out.c_str() + at + mark.size(), "%d at alpha %lf", &c.index, &c.alpha) == 2) shots.push_back(c);
    }
    return shots;
  };
  const auto castFrame = [&](int index) { return ReadPng(root_ / "shots" / ("IntonateBar-" + std::to_string(index) + ".png")); };
  // The blue part's width when it fills the bar from the left over its middle rows alike, or -1.
  const auto steadyFill = [&](const Picture& frame) {
    if (frame.width != 1024 || frame.height != 768) return -1;
    const int mid = skilllayout::kCastY + skilllayout::kCastH / 2;
    const int fill = castFill(frame, mid);
    if (fill >= 4 && fill <= skilllayout::kCastW - 4 && std::abs(castFill(frame, mid - 4) - fill) <= 1 &&
        std::abs(castFill(frame, mid + 4) - fill) <= 1)
      return fill;
    return -1;
  };
  size_t castLooked = 0;  // the cast shots looked at while the cast runs
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; interfaceStage < 3 && interfaceScanned < world.size(); ++interfaceScanned) {
      const Picture frame = ReadPng(world[interfaceScanned]);
      if (frame.width != 1024 || frame.height != 768 || ShowsLoadingForm(frame)) continue;
      if (formShown(frame) == (interfaceStage != 1)) ++interfaceStage;
    }
    // The cast ends once a shot has shown the bar filling (or after 30 shots of the running bar
    // without one, which fails below).
    if (!castEnded) {
      const std::vector<CastShot> shots = castShots(*runOutput_);
      for (; castFilled < 0 && castLooked < shots.size(); ++castLooked)
        if (shots[castLooked].alpha >= 0.999) castFilled = steadyFill(castFrame(shots[castLooked].index));
      if (castFilled > 0 || shots.size() >= 30) ServerStep("cast-end"), castEnded = true;
    }
    const Picture shot = ReadPng(world.back());
    if (shot.width != 1024 || shot.height != 768) return false;
    // The taught spell with its learn effect, kept when a slowed client places the bar again
    // after the teaching (the entered world's shortcut set-up runs late).
    sawLateSpell = sawLateSpell || slotShare(shot, 3, expected[3]) > 0.9;
    sawStrip = sawStrip || stripShare(shot) > 0.9;
    if (runOutput_->find("run script: done") == std::string::npos) return false;
    if (served().find("message 153 received") == std::string::npos) return false;
    if (served().find("sample_server: bag order") == std::string::npos) return false;
    return sawLateSpell && sawStrip && slotShare(shot, 0, expected[0]) > 0.9 && bagSlotShare(shot) > 0.9 &&
           interfaceStage == 3;
  }, nullptr, 4, "GE_PACED_CLOCK=100 ", HeldSteps());
  // (every fourth frame and the cast bar's every frame, on a clock paced to 100 ms a frame: a slowed
  // client slows its time with its frames and shows the fade in ten frames a second of it at least)
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string log = served();
  EXPECT_TRUE(InOrder(log, {"the role's learned spells are sent", "the role's settings block is sent",
                            "message 153 received", "the late spell is taught"}))
      << log;
  // One upload for the settings block (a later one comes when the strip moves its spell onto the bar).
  EXPECT_EQ(CountOf(log.substr(0, log.find("the late spell is taught")), "message 153 received"), 1u) << log;
  EXPECT_NE(r.output.find("FireEvent ShortcutChanged"), std::string::npos) << r.output;

  ASSERT_FALSE(list.empty());
  const Picture shot = ReadPng(list.back());  // the newest frame finished when the run stopped
  ASSERT_EQ(shot.width, 1024u);
  ASSERT_EQ(shot.height, 768u);
  const char* what[3] = {"the learned spell in colour", "the untaught spell in grey", "the used-up goods in grey"};
  for (int slot = 0; slot < 3; ++slot)
    EXPECT_GT(slotShare(shot, slot, expected[slot]), 0.9)
        << what[slot] << ": " << std::hex
        << shot.At(skilllayout::kFormX + skilllayout::kSlotX + skilllayout::kSlotStep * slot + 15,
                   skilllayout::kFormY + skilllayout::kFirstRowY + skilllayout::kSlotY + 15)
        << " for " << expected[slot];
  EXPECT_TRUE(sawLateSpell) << "the late spell in colour";
  // The cast bar's shots: filling, then green once the server has ended the cast.
  const std::vector<CastShot> shots = castShots(r.output);
  EXPECT_GT(castFilled, 0) << "the cast bar's blue part filling it from the left";
  bool sawCastDone = false;
  for (size_t i = castLooked; i < shots.size() && castFilled > 0 && !sawCastDone; ++i)
    sawCastDone = castShare(castFrame(shots[i].index), sf::kCastGreen) > 0.9;
  EXPECT_TRUE(sawCastDone) << "the cast bar green when the cast ends";
  EXPECT_TRUE(InOrder(log, {"message 6012 received", "the cast of spell 1101 starts (1500 ms)", "the role's cast finishes"}))
      << log;
  // Then the bar fades: its light background and its green bar are each drawn at the window's
  // alpha a over what lies below it, below·(1−a)² + light·a(1−a) + green·a, in each shot drawn
  // below full alpha; the shot after the last (the bar gone) shows what lies below.
  const std::string goneMark = "run script: IntonateBar gone after ";
  const size_t gone = r.output.find(goneMark);
  ASSERT_NE(gone, std::string::npos) << r.output;
  const int shownCount = std::atoi(r.output.c_str() + gone + goneMark.size());
  EXPECT_EQ(size_t(shownCount), shots.size());
  const Picture after = castFrame(shownCount + 1);
  ASSERT_EQ(after.width, 1024u) << "the frame after the fade";
  const std::array<double, 3> under = castMean(after);
  const auto channel = [](uint32_t colour, int c) { return double(colour >> (16 - 8 * c) & 0xFF); };
  // The green fill's mean over castMean's rows (4 to 11 of the bar's 16); the lit back's centre is flat.
  std::array<double, 3> green{};
  for (int row = 4; row < skilllayout::kCastH - 4; ++row)
    for (int c = 0; c < 3; ++c) green[size_t(c)] += channel(castRow(sf::kCastGreen, row), c) / (skilllayout::kCastH - 8);
  int fadeFrames = 0;
  for (const CastShot& c : shots) {
    if (c.alpha >= 0.999) continue;
    ++fadeFrames;
    const double a = c.alpha;
    const Picture frame = castFrame(c.index);
    ASSERT_EQ(frame.width, 1024u) << "the fade's frame " << c.index;
    const std::array<double, 3> seen = castMean(frame);
    double error = 0.0;
    for (int k = 0; k < 3; ++k)
      error = std::max(error, std::fabs(under[size_t(k)] * (1 - a) * (1 - a) +
                                        channel(sf::kCastLightCentre, k) * a * (1 - a) + green[size_t(k)] * a -
                                        seen[size_t(k)]));
    EXPECT_LE(error, 6.0) << "the bar's frame " << c.index << " at alpha " << a << ": " << seen[0] << ", " << seen[1]
                          << ", " << seen[2];
  }
  // On the paced clock the second of the fade lasts at least ten frames.
  EXPECT_GE(fadeFrames, 8) << "frames of the bar part-way faded";
  EXPECT_LT(castShare(shot, sf::kCastGreen), 0.1) << "the bar gone at the end";
  EXPECT_TRUE(sawStrip) << "the strip's spell";
  EXPECT_NE(r.output.find("Lock_Skill_Form"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(U8(u8"LockSkillTips \"技能栏已锁定，再次点击解锁\"")), std::string::npos) << r.output;
  // The fifth slot stays empty.
  for (uint32_t want : expected)
    EXPECT_LT(slotShare(shot, 4, want), 0.1) << "an icon in the empty fifth slot";

  // U twice: the form's colour went and came back; N: the ferryman targeted some 500 units away,
  // and the player's moves head for him (he stands 500 north of the spawn point).
  EXPECT_EQ(interfaceStage, 3) << "the interface hidden by U and shown again";
  EXPECT_EQ(CountOf(r.output, "Steering U: interface switched"), 2u) << r.output;
  const size_t picked = r.output.find("Steering N: picked true distance ");
  ASSERT_NE(picked, std::string::npos) << r.output;
  const int distance = std::atoi(r.output.c_str() + picked + std::strlen("Steering N: picked true distance "));
  EXPECT_NEAR(distance, 500, 20) << r.output;
  // His name, life and buffs as the scripts read them by his id: the sample server's 100 of 100 and
  // the buff and debuff that came with his full record.
  EXPECT_NE(r.output.find(U8(u8" name 船夫 hp 100/100 buffs 2"), picked), std::string::npos) << r.output;
  ExpectTheFerrymanNearest(r.output);
  EXPECT_NE(r.output.find("FireEvent TargetChange", picked), std::string::npos) << r.output;
  const float npcX = mapgen::kSampleSpawn[0], npcY = mapgen::kSampleSpawn[1] + 500.0f;
  bool towardNpc = false;
  for (size_t at = log.find("sample_server: move tick="); at != std::string::npos;
       at = log.find("sample_server: move tick=", at + 1)) {
    int x = 0, y = 0;
    const size_t to = log.find(" to=", at);
    if (to == std::string::npos || std::sscanf(log.c_str() + to, " to=%d,%d", &x, &y) != 2) continue;
    towardNpc = towardNpc || (y > mapgen::kSampleSpawn[1] + 100.0f && std::hypot(x - npcX, y - npcY) < 300.0f);
  }
  EXPECT_TRUE(towardNpc) << log;

  // The bag: the first stack's icon, the silver's digits in the money style; the arrange's merge
  // of 7, 5 and 9 of 10 into the first three places, then the order of the four stacks.
  EXPECT_GT(bagSlotShare(shot), 0.9) << std::hex << shot.At(slotX + 20, slotY + 20);
  EXPECT_GT(moneyShare(shot), 0.0) << "the silver amount in the bag's money style";
  EXPECT_TRUE(InOrder(log, {"the role's bag is sent", "message 2040 received",
                            "bag merge bag=2 pairs=3 (0,10) (1,10) (2,1)", "message 2040 received",
                            "bag order bag=2 slots=0-39 items=5 5001 5002 5003 5004 5005"}))
      << log;
}

// The skill bar's lock is an option the sample scripts keep with the account: a click on the lock
// box stores it in the account's "SystemOption" under "UserData" (the changed key only), and the
// next start on the same user data enters the world with the bar locked. The role's options ride
// in the settings block: the server's to-do list flag (option byte 2) comes back in the upload.
TEST_F(ClientRunTest, TheSkillBarsLockIsKeptForTheNextStart) {
  const fs::path serverLog = root_ / "server.log";
  const auto served = [&] {
    std::ifstream in(serverLog);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // Every "SystemOption.dat" under the user data, unscrambled, by its path below the data folder.
  const auto optionFiles = [&] {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(data_, ec_)) {
      if (entry.path().filename() != "systemoption.dat") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (char& c : text) c = char(uint8_t(c) ^ 0xA5);
      files[fs::relative(entry.path(), data_).string()] = text;
    }
    return files;
  };
  // The lock box's state as log-windows lists it last.
  const auto lockChecked = [](const std::string& out) {
    const size_t box = out.rfind("LockSkillCheckBox \"");
    if (box == std::string::npos) return std::string("missing");
    const size_t mark = out.find("checked ", box);
    return mark == std::string::npos ? std::string("missing") : out.substr(mark + 8, 1);
  };
  const char* steps[] = {
      "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 1\n"
      "click LockSkillCheckBox\nwait 4\nlog-windows\n",
      "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 1\n"
      "drag Skill000 62 0\nwait 3\nlog-windows\n",
  };
  const fs::path shots = root_ / "lock-shots";
  for (int run = 0; run < 2; ++run) {
    worldSteps_ = steps[run];
    // A fresh server log: the server's port is read from it. The user data stays.
    fs::remove(serverLog, ec_);
    pid_t pid = -1;
    ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", pid));
    env_ = "GE_PACED_CLOCK=100 ";
    if (run == 1) env_ += "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:25 ";
    const RunResult r = RunUntil([&](const std::string& out) {
      return out.find("run script: done") != std::string::npos && served().find("role options:") != std::string::npos;
    });
    env_.clear();
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    const std::string log = served();
    EXPECT_NE(log.find("sample_server: the settings block is uploaded, role options: 2=1\n"), std::string::npos)
        << "run " << run << ": " << log;
    EXPECT_EQ(lockChecked(r.output), "1") << "run " << run << ": " << r.output;
    const auto files = optionFiles();
    ASSERT_EQ(files.size(), 1u) << "run " << run << ": only the account's file";
    const std::string& where = files.begin()->first;
    EXPECT_EQ(where.rfind("userdata/", 0), 0u) << where;
    const std::string account = fs::path(where).parent_path().filename().string();
    EXPECT_TRUE(!account.empty() && account.find_first_not_of("0123456789") == std::string::npos) << where;
    EXPECT_EQ(files.begin()->second, "[UserOption]\r\nGOT_GAME_LOCK_SKILLPANEL=1\r\n") << where;
    if (run == 1) {
      // The bar came locked: after the drag of its first slot, the newest frame that shows the bar's
      // frame left of that slot has the lock box in the skin's checked look where the layout puts it,
      // the gold tick of "CheckOn" texel for texel.
      namespace sl = skilllayout;
      namespace sf = sampleframe;
      const int barTop = sl::kFormY + sl::kFirstRowY, boxX = sl::kFormX + sl::kLockX, boxY = sl::kFormY + sl::kLockY;
      const auto barShown = [&](const Picture& p) {
        return p.width == 1024 && p.height == 768 &&
               ShareOf(p, sl::kFormX + 4, barTop + 8, sl::kFormX + sl::kSlotX - 4, barTop + sl::kBarH - 8, ShowsPanel) > 0.9;
      };
      const auto tickShown = [&](const Picture& p) {
        int tick = 0, gold = 0;
        for (int y = 0; y < sf::kCheckOn.h; ++y)
          for (int x = 0; x < sf::kCheckOn.w; ++x) {
            if (sf::SmallTexel(sf::kCheckOn, x, y) != sf::kMarkGold) continue;
            ++tick;
            const uint32_t got = p.At(boxX + x, boxY + y);
            bool near = true;
            for (int shift : {16, 8, 0}) near = near && std::abs(int(got >> shift & 0xFF) - int(sf::kMarkGold >> shift & 0xFF)) <= 12;
            gold += near ? 1 : 0;
          }
        return tick > 0 ? double(gold) / tick : 0.0;
      };
      if (r.output.find("drawing backend unavailable") == std::string::npos) {
        fs::path newest;
        for (const auto& [n, path] : NumberedFrames(shots))
          if (barShown(ReadPng(path))) newest = path;
        ASSERT_FALSE(newest.empty()) << "no frame shows the skill bar";
        EXPECT_GT(tickShown(ReadPng(newest)), 0.9) << newest;
      }
      EXPECT_NE(r.output.find("Options Reset: lock 1"), std::string::npos) << "the world comes with the lock: " << r.output;
      EXPECT_EQ(r.output.find("Options Saved"), std::string::npos) << "nothing is saved again: " << r.output;
    }
  }
}

}  // namespace clientrun
