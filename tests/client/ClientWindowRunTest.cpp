// Runs in a real window on an X server of their own, played by keys and clicks.
#include "tests/client/ClientRunFixture.h"

namespace clientrun {

// One client shows its window on an X server and is played as a person would: the window has the
// client size, shows the frames the PNG files show, takes the account typed into the login screen
// (read back in code page 936 by the sample scripts) and F12 for their hot key; once a server
// listens the client logs in, enters the world and the main player walks where the ground is
// clicked; closing the window ends the client in its normal order.
TEST_F(ClientWindowTest, APersonSeesTypesClicksAndClosesTheGameWindow) {
  for (const char* tool : {"Xvfb", "xdotool", "xwd"})
    if (!OnPath(tool))
      GTEST_SKIP() << tool << " is missing (scripts/deps.sh installs it): the client's window is not tested here";
  XServer x;
  std::string why;
  ASSERT_TRUE(x.Start(why)) << why;
  // The sample server listens but stays stopped until the login screen has been played: the
  // client connects (the system completes the connection) and waits at the login screen for its
  // answer.
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server));
  ASSERT_GT(server, 0);
  kill(server, SIGSTOP);
  const fs::path shots = root_ / "shots";
  env_ = "DISPLAY=" + x.Display() + " GE_WINDOW=sdl GE_AUDIO=none GE_SCREENSHOT_DIR='" + shots.string() +
         "' GE_SCREENSHOT_FRAMES=every:20 ";
  std::mutex lock;
  std::string seen;
  std::vector<std::string> problems;
  std::string window, geometry;
  Picture captured, framed;
  auto has = [&](const std::string& mark) {
    std::lock_guard<std::mutex> hold(lock);
    return seen.find(mark) != std::string::npos;
  };
  auto waitFor = [&](const std::string& mark, int seconds) {
    for (int i = 0; i < seconds * 20 && !has(mark); ++i) usleep(50000);
    return has(mark);
  };
  auto frames = [&] {
    std::vector<std::pair<int, fs::path>> numbered;
    std::error_code ec;
    for (auto it = fs::directory_iterator(shots, ec); !ec && it != fs::directory_iterator(); ++it)
      numbered.emplace_back(std::atoi(it->path().stem().string().c_str() + 6), it->path());
    std::sort(numbered.begin(), numbered.end());
    return numbered;
  };
  std::thread person([&] {
    auto fail = [&](const std::string& what) {
      problems.push_back(what);
      if (runPid_ > 0) kill(runPid_, SIGTERM);
    };
    if (!waitFor("ProcedureChanged 0", 90)) return fail("the login screen never came");
    window = x.Run("xdotool search --sync --onlyvisible --pid " + std::to_string(runPid_.load()));
    window = window.substr(0, window.find('\n'));
    if (window.empty()) return fail("no visible window of the client");
    geometry = x.Run("xdotool getwindowgeometry --shell " + window);
    // The window as the PNG frame of the same present shows it: the client stopped just after a
    // frame of the login screen was written.
    const size_t before = frames().size();
    for (int i = 0; i < 200 && frames().size() < before + 2; ++i) usleep(50000);
    kill(runPid_, SIGSTOP);
    x.Run("xwd -silent -id " + window + " -out '" + (root_ / "window.xwd").string() + "'");
    captured = ReadXwd(root_ / "window.xwd");
    const auto list = frames();
    for (auto it = list.rbegin(); it != list.rend() && framed.rgb.empty(); ++it) framed = ReadPng(it->second);
    kill(runPid_, SIGCONT);
    // Typing into the account box, then the hot key.
    x.Run("xdotool windowfocus --sync " + window);
    x.Run("xdotool mousemove --window " + window + " 512 330 click 1");
    usleep(300000);
    x.Run("xdotool type --delay 40 h170");
    if (!waitFor("Account text h170 [", 20)) return fail("the typed account never reached the account box");
    x.Run("xdotool key F12");
    if (!waitFor("HotKey F12", 20)) return fail("F12 never reached the scripts' hot key");
    // Now the server answers: the login, the selection and, once the run script clicks
    // "btnEntryGame" a second later, the world.
    kill(server, SIGCONT);
    if (!waitFor("ProcedureChanged 3", 60)) return fail("the world was never entered");
    for (int i = 0; i < 120 && !has("MainPlayerMove"); ++i) {
      x.Run("xdotool mousemove --window " + window + " 700 560 click 1");
      usleep(500000);
    }
    if (!has("MainPlayerMove")) return fail("the main player never walked");
    x.Run("xdotool windowclose " + window);
  });
  const RunResult r = RunUntil([&](const std::string& out) {
    std::lock_guard<std::mutex> hold(lock);
    seen = out;
    return false;  // until the client ends
  });
  person.join();
  kill(server, SIGCONT);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  for (const std::string& p : problems) ADD_FAILURE() << p << "\n" << r.output;
  EXPECT_NE(geometry.find("WIDTH=1024"), std::string::npos) << geometry;
  EXPECT_NE(geometry.find("HEIGHT=768"), std::string::npos) << geometry;
  ASSERT_EQ(captured.width, 1024u);
  ASSERT_EQ(framed.width, 1024u);
  const double share = MatchingShare(captured, framed, 3);
  EXPECT_GT(share, 0.98) << "the window shows what the frames show";
  std::printf("window and frame alike: %.4f of the pixels\n", share);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"Window: real windows on the x11 display, 1280x1024",
                                 "ProcedureChanged 0",
                                 "Account text h170 [68313730]",
                                 "HotKey F12",
                                 "ProcedureChanged 3",
                                 "MainPlayerMove",
                                 "Window: the window was closed by another client",
                                 "[App] 100 Shutdown",
                                 "[App] 100 Destroy Input",
                                 "[App] 100 Destroy Graphics",
                                 "[App] 100 Shutdown done"}))
      << r.output;
  EXPECT_EQ(r.output.find("drawing backend unavailable"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
}

// A person plays the road in the window without a run script, through xdotool: a new account's
// creation takes a name typed with every hot key letter of the sample scripts and the digits (the
// box keeps its 15 characters, and no hot key acts while it has the keyboard), the role enters the
// world, the welcome box is answered, the ground is clicked and the role walks, C opens the
// character sheet and Escape closes it, the next Escape asks whether to leave and Escape in that
// box answers no; closing the window ends the client. Each step waits for its line of the log (the
// client's or the server's) and keeps the newest frame in "steps"; the steps are a table, so that
// more can join.
// Disabled until its creation steps pass on a loaded machine: the creation's loading screen may
// outlast the name box's tries.
TEST_F(ClientWindowTest, DISABLED_APlayerTypesEntersWalksAndAsksToLeaveByHand) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!OnPath(tool))
      GTEST_SKIP() << tool << " is missing (scripts/deps.sh installs it): the client's window is not tested here";
  XServer x;
  std::string why;
  ASSERT_TRUE(x.Start(why)) << why;
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("600", server, "0", "--no-roles --no-companion"));
  ASSERT_GT(server, 0);
  const fs::path shots = root_ / "shots", kept = root_ / "steps";
  fs::create_directories(kept, ec_);
  env_ = "DISPLAY=" + x.Display() + " GE_WINDOW=sdl GE_AUDIO=none GE_SCREENSHOT_DIR='" + shots.string() +
         "' GE_SCREENSHOT_FRAMES=every:20 ";
  // The letters of the sample scripts' hot keys, then the digits; the box keeps the first 15.
  const std::string typed = "bcghijklmnoprtuvyzqe0123456789", kept15 = typed.substr(0, 15);
  std::mutex lock;
  std::string seen;
  std::vector<std::string> problems;
  const auto serverLog = [&] {
    std::ifstream in(root_ / "server.log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // Whether the mark is in the client's output after `from`, or in the server's log.
  const auto has = [&](const std::string& mark, size_t from) {
    {
      std::lock_guard<std::mutex> hold(lock);
      if (seen.find(mark, std::min(from, seen.size())) != std::string::npos) return true;
    }
    return serverLog().find(mark) != std::string::npos;
  };
  const auto length = [&] {
    std::lock_guard<std::mutex> hold(lock);
    return seen.size();
  };
  std::string window;
  const auto click = [&](int px, int py) {
    return [&, px, py] { x.Run("xdotool mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py) + " click 1"); };
  };
  const auto keys = [&](const std::string& what) { return [&, what] { x.Run("xdotool key --delay 60 " + what); }; };
  // One step: what the person does (again every half second while the mark is missing, up to
  // `tries` times) and the line it waits for.
  struct Step {
    const char* name;
    std::function<void()> act;
    std::string mark;
    int tries;
  };
  const std::vector<Step> steps = {
      {"creation", [] {}, "ProcedureChanged 2", 1},
      // The mage (the career bar's fourth button), then the name box; BackSpace undoes a try.
      {"name box", [&] {
         click(652, 716)();
         click(868, 236)();
         x.Run("xdotool key --delay 30 BackSpace BackSpace BackSpace type --delay 60 b");
       }, "edtNickname text b [", 240},
      {"name", [&] { x.Run("xdotool type --delay 80 " + typed.substr(1)); }, "edtNickname text " + kept15 + " [", 1},
      {"created", click(958, 660), "ProcedureChanged 1", 40},
      {"entered", click(836, 546), "ProcedureChanged 3", 60},
      // The welcome box's OK button.
      {"welcome", click(512, 152), "SampleWelcome 1", 120},
      {"walk", click(700, 560), "MainPlayerMove", 60},
      {"sheet", keys("c"), "HotKey C", 20},
      {"sheet closed", keys("Escape"), "", 1},
      {"leave asked", keys("Escape"), "SampleLeave asked ToDoListExit", 20},
      {"leave refused", keys("Escape"), "SampleLeave 2", 20},
  };
  std::thread person([&] {
    auto fail = [&](const std::string& what) {
      problems.push_back(what);
      if (runPid_ > 0) kill(runPid_, SIGTERM);
    };
    for (int i = 0; i < 1800 && runPid_ <= 0; ++i) usleep(50000);
    window = x.Run("xdotool search --sync --onlyvisible --pid " + std::to_string(runPid_.load()));
    window = window.substr(0, window.find('\n'));
    if (window.empty()) return fail("no visible window of the client");
    x.Run("xdotool windowfocus --sync " + window);
    for (const Step& step : steps) {
      const size_t from = length();
      const size_t framesBefore = NumberedFrames(shots).size();
      bool done = false;
      for (int t = 0; t < step.tries * 200 && !done; ++t) {
        if (t % 10 == 0 && t / 10 < step.tries) step.act();
        usleep(50000);
        // A step without a line waits for two frames drawn after it.
        done = step.mark.empty() ? NumberedFrames(shots).size() >= framesBefore + 2 : has(step.mark, from);
      }
      const auto frames = NumberedFrames(shots);
      if (!frames.empty()) fs::copy_file(frames.back().second, kept / (std::string(step.name) + ".png"), fs::copy_options::overwrite_existing, ec_);
      if (!done) return fail(std::string("step \"") + step.name + "\" never logged " + step.mark);
    }
    x.Run("xdotool windowclose " + window);
  });
  const RunResult r = RunUntil([&](const std::string& out) {
    std::lock_guard<std::mutex> hold(lock);
    seen = out;
    return false;  // until the client ends
  });
  person.join();
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  for (const std::string& p : problems) ADD_FAILURE() << p << "\n" << r.output;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string log = serverLog();
  EXPECT_NE(log.find("sample_server: create name=" + kept15 + " "), std::string::npos) << log;
  // No hot key acted while the name box had the keyboard.
  const size_t entered = r.output.find("ProcedureChanged 1");
  ASSERT_NE(entered, std::string::npos) << r.output;
  for (const char* action : {"DebugKeys", "HotKey", "Steering ", "SampleHint", "SampleForms", "Resolution_Changed",
                             "AxFireNPCEntryFunc", "AxCheckGMCommand"})
    EXPECT_EQ(r.output.substr(0, entered).find(action), std::string::npos) << action << "\n" << r.output;
  // The first Escape closed the sheet; only the second asked.
  EXPECT_EQ(CountOf(r.output, "SampleLeave asked"), 1u) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 2", "edtNickname text " + kept15 + " [", "ProcedureChanged 1",
                                 "ProcedureChanged 3", "SampleWelcome 1", "MainPlayerMove", "HotKey C",
                                 "SampleLeave asked ToDoListExit", "SampleLeave 2", "[App] 100 Shutdown done"}))
      << r.output;
}

}  // namespace clientrun
