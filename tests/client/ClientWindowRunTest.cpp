// Runs in a real window on an X server of their own, played by keys and clicks.
#include <memory>

#include "tests/client/ClientRunFixture.h"
#include "tools/layout/SampleQuestPageLayout.h"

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
  // The account typed before the login went out stays in its box.
  EXPECT_EQ(r.output.find("Account text 10001"), std::string::npos) << r.output;
}

// A person plays the road in the window without a run script, through xdotool: a new account's
// creation picks the mage by a click on her figure and takes a name typed with every hot key letter of the sample scripts and the digits (the
// box keeps its 15 characters, and no hot key acts while it has the keyboard), "左转" held turns the
// model, the role enters the world; 7 opens the capitol invitation that came with the entry while the
// welcome box shows: it waits, unseen, until the welcome box is answered where it stands, then shows
// and is refused; the ground is clicked and the role walks; Enter opens the
// chat's input line, the same letters typed there are sent by Enter; Ctrl+Tab slides the console
// in, the letters typed there go to the scripts on Enter, and Ctrl+Tab hides it; each form of the
// sample's keys opens on its key, closes on it, opens again and closes on Escape (the mouse resting
// on a goods place of the bag and on the character sheet's worn sword shows its tip; the sample
// widgets' combo opens its list and folds it
// again); the hint closes on Escape and on its close button; K remoulds the bracer, and once N twice
// has walked to the ferryman F9, F5 and 8 open his warehouse, shop and stable,
// which Escape closes; talked to again, a click on the quest he gives opens its page (his words and
// "接受", which takes it), and a click on the quest to hand in opens its page with "完成", whose X
// closes it; the ferryman's buff shows its tip under the resting mouse; in the quest log a click on
// the second quest's row describes it and highlights that row alone; the mini-map's north button
// and the skill bar's goods show their tips under the resting mouse (each tip's log line names what
// it rests on, as the bag's and the worn sword's do); the next Escape asks whether to leave and
// Escape in that box answers no; closing the window ends the client. Each step waits for its line
// of the log (the client's or the server's), however slow the machine: an action that may come
// before its window can take it (a click while the loading picture shows) is done again every
// second. The first frame written after each step's line is kept in "steps"; the steps are a table.
TEST_F(ClientHandPlayTest, APlayerTypesEntersWalksOpensFormsAndAsksToLeaveByHand) {
  for (const char* tool : {"Xvfb", "xdotool"})
    if (!OnPath(tool))
      GTEST_SKIP() << tool << " is missing (scripts/deps.sh installs it): the client's window is not tested here";
  XServer x;
  std::string why;
  ASSERT_TRUE(x.Start(why)) << why;
  pid_t server = -1;
  // A capitol invitation comes with the entry: a second box while the welcome box shows. The role
  // has a mount, so the ferryman keeps a stable.
  ServerStep("capitol-invitation");
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("600", server, "0", ("--no-roles --no-companion --mount " + HeldSteps()).c_str()));
  ASSERT_GT(server, 0);
  const fs::path shots = root_ / "shots", kept = root_ / "steps";
  fs::create_directories(kept, ec_);
  env_ = "DISPLAY=" + x.Display() + " GE_WINDOW=sdl GE_AUDIO=none GE_SCREENSHOT_DIR='" + shots.string() +
         "' GE_SCREENSHOT_FRAMES=every:10 ";
  // The letters of the sample scripts' hot keys, then the digits; the name box keeps the first 15.
  const std::string typed = "bcghijklmnoprtuvyzqe0123456789", kept15 = typed.substr(0, 15);
  std::mutex lock;
  std::string seen;
  std::vector<std::string> problems;
  std::atomic<bool> ended{false};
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
  // Whether the form is shown as the scripts' form events tell it.
  const auto shown = [&](const std::string& form) {
    std::lock_guard<std::mutex> hold(lock);
    const size_t show = seen.rfind("FireEvent FormShow " + form + "\n"), close = seen.rfind("FireEvent FormClose " + form + "\n");
    return show != std::string::npos && (close == std::string::npos || close < show);
  };
  // The last place the interface logged for a box.
  const auto BoxPlace = [&](const std::string& form) -> std::optional<std::pair<int, int>> {
    std::lock_guard<std::mutex> hold(lock);
    const std::string mark = "box " + form + " stands at ";
    const size_t at = seen.rfind(mark);
    int bx = 0, by = 0;
    if (at == std::string::npos || std::sscanf(seen.c_str() + at + mark.size(), "%d %d", &bx, &by) != 2) return std::nullopt;
    return std::make_pair(bx, by);
  };
  // Whether the frame shows the skin's panel inside a box's four corners (below the close button at
  // its top right).
  const auto ShowsBoxAt = [](const Picture& p, int bx, int by, int bw, int bh) {
    if (p.width != 1024 || p.height != 768) return false;
    for (const auto& [px, py] : {std::pair{bx + 4, by + 4}, std::pair{bx + bw - 5, by + 28}, std::pair{bx + 4, by + bh - 5},
                                 std::pair{bx + bw - 5, by + bh - 5}})
      if (!ShowsPanel(p.At(px, py))) return false;
    return true;
  };
  // Whether the pixel lies on one of the skin's button faces (normal, hovered, pressed), each
  // channel within its gradient.
  const auto OnButtonFace = [](uint32_t px) {
    for (int face = 0; face < 3; ++face) {
      const sampleframe::Gradient& g = sampleframe::kButtonFaces[face];
      bool inside = true;
      for (int shift : {16, 8, 0}) {
        const int c = int(px >> shift & 0xFF), a = int(g.top >> shift & 0xFF), b = int(g.bottom >> shift & 0xFF);
        inside = inside && c >= std::min(a, b) - 12 && c <= std::max(a, b) + 12;
      }
      if (inside) return true;
    }
    return false;
  };
  // The two boxes by their panels and a button each, 10 pixels inside its left edge: the welcome
  // box's OK (x 110, y 110 of its 320 x 160) and the invitation's refusal (x 200, y 100 of its
  // 300 x 140), so that each tells itself from the other where the two stand at the same place.
  const auto ShowsWelcomeAt = [=](const Picture& p, int bx, int by) {
    return ShowsBoxAt(p, bx, by, 320, 160) && OnButtonFace(p.At(bx + 120, by + 128));
  };
  const auto ShowsInvitationAt = [=](const Picture& p, int bx, int by) {
    return ShowsBoxAt(p, bx, by, warpanelslayout::kInvitation.w, warpanelslayout::kInvitation.h) && OnButtonFace(p.At(bx + 210, by + 114));
  };
  std::string window;
  const auto click = [&](int px, int py) {
    return [&, px, py] { x.Run("xdotool mousemove --window " + window + " " + std::to_string(px) + " " + std::to_string(py) + " click 1"); };
  };
  const auto keys = [&](const std::string& what) { return [&, what] { x.Run("xdotool key --delay 60 " + what); }; };
  const auto typeAndEnter = [&](const std::string& what) {
    return [&, what] {
      x.Run("xdotool type --delay 60 " + what);  // "type" takes every word after it as text
      x.Run("xdotool key Return");
    };
  };
  // One step: what the person does, the line it waits for, and whether the action is done again
  // every second while the line is missing.
  struct Step {
    std::string name;
    std::function<void()> act;
    std::string mark;
    bool again;
    bool keep = true;  // the first frame after it is kept
    // Instead of a line: a frame written after the action passes this test.
    std::function<bool(const Picture&)> shows = nullptr;
  };
  size_t stepFrom = 0;  // where the running step's output begins
  // The frames written from the entry's first box to the second's answer.
  size_t framesAtEntry = 0, framesAtRefusal = 0;
  std::vector<Step> steps = {
      {"creation", [] {}, "ProcedureChanged 2", false},
      // The mage: a click on her figure, the fourth of the career choice's row.
      {"figure picked", click(722, 340), "creation: career 3 chosen", true},
      // The name box; BackSpace undoes a try.
      {"name box", [&] {
         click(868, 236)();
         x.Run("xdotool key --delay 30 BackSpace BackSpace BackSpace type --delay 60 b");
       }, "edtNickname text b [", true},
      {"name", [&] { x.Run("xdotool type --delay 80 " + typed.substr(1)); }, "edtNickname text " + kept15 + " [", false},
      // "左转" held turns the model (the button in the turn bar at 432, 600), then let go.
      {"turned", [&] { x.Run("xdotool mousemove --window " + window + " 462 616 mousedown 1"); },
       "creation: the model turns by -120 degrees a second", true},
      {"turn let go", [&] { x.Run("xdotool mouseup 1"); }, "", false, false},
      {"created", click(958, 660), "ProcedureChanged 1", true},
      {"entered", click(836, 546), "ProcedureChanged 3", true},
      // Once the welcome box shows, 7 opens the capitol invitation (the scripts' bubble): it waits.
      {"invitation waits", [&] {
         if (!framesAtEntry) framesAtEntry = NumberedFrames(shots).size();
         if (BoxPlace("MessageBoxForm")) keys("7")();
       }, "box CheckInviteJoinCapitolForm waits", true},
      // The welcome box's OK button, where the box stands (the interface logs its place).
      {"welcome", [&] {
         if (const auto box = BoxPlace("MessageBoxForm")) click(box->first + 160, box->second + 128)();
       }, "SampleWelcome 1", true},
      // Then the invitation shows, alone; its "拒绝" refuses it.
      {"invitation shown", [] {}, "", false, true, [&](const Picture& p) {
         const auto box = BoxPlace("CheckInviteJoinCapitolForm");
         return box && ShowsInvitationAt(p, box->first, box->second);
       }},
      {"invitation refused", [&] {
         framesAtRefusal = NumberedFrames(shots).size();
         if (const auto box = BoxPlace("CheckInviteJoinCapitolForm")) click(box->first + 244, box->second + 114)();
       }, "sample_server: capitol invitation answer 14002", true, false},
      {"walk", click(700, 560), "MainPlayerMove", true},
      {"chat line", keys("Return"), "ChatInput opened", false},
      {"chat sent", typeAndEnter(typed), "ChatInput sent '" + typed + "'", false},
      {"console", keys("ctrl+Tab"), "FireEvent DebugConsoleVisible", false},
      {"console line", typeAndEnter(typed), "OnChatMessage " + typed, false},
      // Gone once it has slid out (keys typed while it slides still reach its line).
      {"console gone", keys("ctrl+Tab"), "FireEvent FormClose ScriptDebugForm", false},
  };
  // Escape untargets before it closes forms: the target the walk may have picked goes first.
  steps.push_back({"untargeted", [&] {
                     if (shown("TargetHeadForm")) keys("Escape")();
                   }, "", true});
  // The forms of the sample's keys: each opens on its key and closes on it, opens again and closes
  // on Escape.
  const std::pair<const char*, const char*> forms[] = {
      {"b", "GoodsForm"}, {"c", "PlayerMainForm"},    {"l", "winQuestListForm"}, {"n", "NpcListForm"},
      {"t", "bgTeamForm"}, {"i", "AxAchievementMain"}, {"m", "WorldMapForm"},     {"j", "SampleHudForm"},
      {"0", "MailInboxForm"}, {"F7", "SampleVerifyForm"},
  };
  // Where a goods icon of the bag shows in the frame, top row first: none while none is drawn. (The
  // bag's rows never start above those of its full height.)
  const auto goodsInBag = [](const Picture& p) -> std::optional<std::pair<int, int>> {
    if (p.width != 1024 || p.height != 768) return std::nullopt;
    for (int y = baglayout::kFirstSlotY; y < 768; ++y)
      for (int x = baglayout::kFirstSlotX; x < baglayout::kFirstSlotX + baglayout::kSlotsPerRow * baglayout::kSlotSize; ++x)
        if (NearColour(p.At(x, y), sampleicons::kGoods.colour, 12)) return std::make_pair(x + 6, y + 6);
    return std::nullopt;
  };
  // Where the frame shows the skin's tooltip frame (its border's colour in a run along a row) within
  // the reach of a tip beside the point: the run's row and first column.
  const auto tipRuns = [](const Picture& p, int px, int py) {
    std::vector<std::pair<int, int>> runs;
    if (p.width != 1024 || p.height != 768) return runs;
    for (int y = std::max(py - 160, 0); y < std::min(py + 200, 768); ++y)
      for (int x1 = std::max(px - 320, 0), run = 0; x1 < std::min(px + 320, 1024); ++x1) {
        run = NearColour(p.At(x1, y), sampleframe::kTooltipBorder, 3) ? run + 1 : 0;
        if (run == 24) runs.emplace_back(y, x1 - 23);
      }
    return runs;
  };
  const auto tipNear = [tipRuns](const Picture& p, int px, int py) { return !tipRuns(p, px, py).empty(); };
  // Whether the interface logged a tip showing since the running step began, naming the text.
  const auto tipNamed = [&](const std::string& name) {
    std::lock_guard<std::mutex> hold(lock);
    const size_t at = seen.rfind("tooltip shows: ");
    if (at == std::string::npos || at < stepFrom) return false;
    return seen.substr(at, seen.find('\n', at) - at).find(name) != std::string::npos;
  };
  // A tip under the resting mouse: the step finds its place in the last whole frame and rests the
  // mouse there; done once a frame shows a tooltip frame near it that was not there before, and
  // the tip logged names what the place holds.
  using Place = std::optional<std::pair<int, int>>;
  const auto tipStep = [&](const std::string& name, std::function<Place(const Picture&)> find, const std::string& text) {
    struct Hover {
      std::pair<int, int> at{-1, -1};
      Picture before;  // the frame before the mouse came to rest
    };
    auto hover = std::make_shared<Hover>();
    return Step{name, [&, hover, find] {
                  const auto written = NumberedFrames(shots);
                  if (hover->at.first >= 0 || written.size() < 2) return;
                  Picture before = ReadPng(written[written.size() - 2].second);
                  if (const Place at = find(before)) {
                    hover->at = *at;
                    hover->before = std::move(before);
                    x.Run("xdotool mousemove --window " + window + " " + std::to_string(at->first) + " " + std::to_string(at->second));
                  }
                }, "", true, true, [&, hover, text, tipRuns, tipNamed](const Picture& p) {
                  if (hover->at.first < 0 || !tipNamed(text)) return false;
                  const auto was = tipRuns(hover->before, hover->at.first, hover->at.second);
                  for (const auto& run : tipRuns(p, hover->at.first, hover->at.second))
                    if (std::find(was.begin(), was.end(), run) == was.end()) return true;
                  return false;
                }};
  };
  // Where a pixel of the icon's colour shows in one of the rectangles (x, y, w, h): a place a few
  // pixels inside it.
  const auto iconIn = [](uint32_t colour, std::vector<std::array<int, 4>> rects) {
    return [colour, rects](const Picture& p) -> Place {
      if (p.width != 1024 || p.height != 768) return std::nullopt;
      for (const auto& [rx, ry, rw, rh] : rects)
        for (int y = ry; y < ry + rh; ++y)
          for (int x = rx; x < rx + rw; ++x)
            if (NearColour(p.At(x, y), colour, 12)) return std::make_pair(std::min(x + 4, rx + rw - 2), std::min(y + 4, ry + rh - 2));
      return std::nullopt;
    };
  };
  // The character sheet's twenty equipment places.
  std::vector<std::array<int, 4>> wornPlaces;
  for (int i = 0; i < 20; ++i) {
    int sx = 0, sy = 0;
    playerlayout::SlotPosition(i, sx, sy);
    wornPlaces.push_back({playerlayout::kFormX + sx, playerlayout::kFormY + playerlayout::kPageY + sy, playerlayout::kSlotSize,
                          playerlayout::kSlotSize});
  }
  for (const auto& [key, form] : forms) {
    const std::string show = std::string("FireEvent FormShow ") + form, close = std::string("FireEvent FormClose ") + form;
    steps.push_back({form, keys(key), show, false});
    // The mouse rests on a goods place of the bag, and on the worn sword of the character sheet:
    // each tip shows beside it with the item's name.
    if (std::string(form) == "GoodsForm") steps.push_back(tipStep("bag tip", goodsInBag, U8(u8"物品1")));
    if (std::string(form) == "PlayerMainForm")
      steps.push_back(tipStep("worn tip", iconIn(sampleicons::kWeaponIcon.colour, wornPlaces), U8(u8"墨川长剑")));
    // The sample widgets' combo opens its list on its button at its right end: below the box, in
    // front of its own form (the skin's panel over the form's progress bar, right of the items'
    // short texts); a second click folds it and the bar shows again.
    if (std::string(form) == "SampleHudForm") {
      namespace sw = samplewidgetslayout;
      const int comboX = sw::kFormRect.x + sw::kComboRect.x + sw::kComboRect.w - sw::kComboRect.h / 2,
                comboY = sw::kFormRect.y + sw::kComboRect.y + sw::kComboRect.h / 2;
      const int overBarX = sw::kFormRect.x + sw::kComboRect.x + sw::kComboRect.w - 20, overBarY = sw::kFormRect.y + sw::kBarRect.y + 2;
      steps.push_back({"combo list", click(comboX, comboY), "", false, true, [overBarX, overBarY](const Picture& p) {
                         return p.width == 1024 && ShowsPanel(p.At(overBarX, overBarY));
                       }});
      steps.push_back({"combo folded", click(comboX, comboY), "", false, false, [overBarX, overBarY](const Picture& p) {
                         return p.width == 1024 && !ShowsPanel(p.At(overBarX, overBarY));
                       }});
    }
    steps.push_back({std::string(form) + " closed by its key", keys(key), close, false, false});
    steps.push_back({std::string(form) + " again", keys(key), show, false, false});
    // Again while it shows: an Escape that untargeted first closed nothing.
    steps.push_back({std::string(form) + " closed", [&, form = std::string(form)] {
                       if (shown(form)) keys("Escape")();
                     }, close, true});
  }
  // The mate's stall opens on O (a second O buys) and closes on Escape.
  steps.push_back({"SamplePitchBuyForm", keys("o"), "FireEvent FormShow SamplePitchBuyForm", false});
  steps.push_back({"SamplePitchBuyForm closed", [&] {
                     if (shown("SamplePitchBuyForm")) keys("Escape")();
                   }, "FireEvent FormClose SamplePitchBuyForm", true});
  // The ferryman's rows by their keys: K remoulds the worn bracer (no form: the server's answer);
  // N twice walks to the ferryman and his dialogue opens, F9 takes his warehouse row, Escape closes
  // it; so the shop's on F5.
  steps.push_back({"remoulded", keys("k"), "EquipRemoldAck true", false, false});
  for (const auto& [key, form] : {std::pair{"F9", "StoreForm"}, std::pair{"F5", "NPCShopForm"}, std::pair{"8", "HorseDepotForm"}}) {
    steps.push_back({std::string("ferryman for ") + form, [&] {
                       if (!shown("NpcListForm")) keys("n")();
                       keys("n")();
                     }, "FireEvent FormShow NpcDialogWindow", true, false});
    steps.push_back({form, keys(key), std::string("FireEvent FormShow ") + form, false});
    steps.push_back({std::string(form) + " closed", [&, form = std::string(form)] {
                       if (shown(form)) keys("Escape")();
                     }, std::string("FireEvent FormClose ") + form, true, false});
  }
  // The ferryman's quests from his dialog: a click on the quest he gives (the second row) opens
  // its page where the dialog stood, with his words and "接受", which takes it; talked to again, a
  // click on the quest to hand in (the first row) opens its page with "完成", and the page's X
  // closes it. Each page is seen in a frame: the page's panel where the dialog stood, and neither
  // row's quest mark left there.
  namespace qp = samplequestpagelayout;
  const worldlayouts::Layout& dialogForm = worldlayouts::kQuestDialog;
  const int rowX = dialogForm.x + worldlayouts::kNpcQuestListRect.x + worldlayouts::kNpcQuestListRect.w / 2,
            rowY = dialogForm.y + worldlayouts::kNpcQuestListRect.y + worldlayouts::kNpcQuestRowHeight / 2;
  const int markX = dialogForm.x + worldlayouts::kNpcQuestListRect.x + worldlayouts::kNpcQuestPicture.x,
            markY = dialogForm.y + worldlayouts::kNpcQuestListRect.y + worldlayouts::kNpcQuestPicture.y;
  // The share of a plate mark's opaque texels the frame shows texel for pixel at the place.
  const auto markShown = [](const Picture& p, int left, int top, sampleplates::Place place) {
    int opaque = 0, same = 0;
    for (int y = 0; y < sampleplates::kSide; ++y)
      for (int x = 0; x < sampleplates::kSide; ++x) {
        const uint32_t texel = sampleplates::Texel(place * sampleplates::kSide + x, y);
        if (texel >> 24 != 0xFF) continue;
        ++opaque;
        same += NearColour(p.At(left + x, top + y), texel & 0xFFFFFF, 6) ? 1 : 0;
      }
    return opaque ? double(same) / opaque : 0.0;
  };
  const auto pageShown = [=](const Picture& p) {
    if (p.width != 1024 || p.height != 768) return false;
    for (const auto& [px, py] : {std::pair{qp::kFormRect.x + 4, qp::kFormRect.y + 300},
                                 std::pair{qp::kFormRect.x + qp::kFormRect.w - 5, qp::kFormRect.y + qp::kFormRect.h - 5}})
      if (!ShowsPanel(p.At(px, py))) return false;
    return markShown(p, markX, markY, sampleplates::kDone) < 0.5 &&
           markShown(p, markX, markY + worldlayouts::kNpcQuestRowHeight, sampleplates::kOffer) < 0.5;
  };
  const auto talk = [&] {
    if (!shown("NpcListForm")) keys("n")();
    keys("n")();
  };
  const int actionX = qp::kFormRect.x + qp::kActionRect.x + qp::kActionRect.w / 2, actionY = qp::kFormRect.y + qp::kActionRect.y + qp::kActionRect.h / 2;
  const int closeX = qp::kFormRect.x + qp::kCloseRect.x + qp::kCloseRect.w / 2, closeY = qp::kFormRect.y + qp::kCloseRect.y + qp::kCloseRect.h / 2;
  steps.push_back({"ferryman for his quests", talk, "FireEvent FormShow NpcDialogWindow", true, true});
  steps.push_back({"quest to take", click(rowX, rowY + worldlayouts::kNpcQuestRowHeight), "QuestPage accept 2 " + U8(u8"接受"), false, false});
  steps.push_back({"quest page to take", [] {}, "", false, true, pageShown});
  steps.push_back({"quest taken", click(actionX, actionY), "sample_server: quest 2 is accepted (7021)", false, false});
  steps.push_back({"ferryman for the quest to hand in", talk, "FireEvent FormShow NpcDialogWindow", true, false});
  steps.push_back({"quest to hand in", click(rowX, rowY), "QuestPage commit 1 " + U8(u8"完成"), false, false});
  steps.push_back({"quest page to hand in", [] {}, "", false, true, pageShown});
  steps.push_back({"quest page closed", click(closeX, closeY), "FireEvent FormClose SampleQuestPageForm", false, false});
  // The ferryman's buff, under his head frame while he is the target: its tip names it.
  const worldlayouts::Layout& targetBuffs = worldlayouts::kTargetBuffs;
  steps.push_back(tipStep("buff tip", iconIn(sampleicons::kOarBuff.colour, {{targetBuffs.x, targetBuffs.y, worldlayouts::kTargetBuffSize,
                                                                             worldlayouts::kTargetBuffSize}}),
                          U8(u8"稳舟")));
  // The quest log holds both quests now: a click on the second quest's row (under the group's
  // caption and the first quest) shows its description, and only that row is highlighted (the
  // skin's pressed face stretched over it).
  const worldlayouts::Layout& questLog = worldlayouts::kQuestList;
  const int logRowX = questLog.x + worldlayouts::kQuestLogPage.x, logRowY = questLog.y + worldlayouts::kQuestLogPage.y;
  const int logRowH = worldlayouts::kQuestLogRowHeight;
  const auto highlighted = [=](const Picture& p) {
    std::vector<int> rows;
    if (p.width != 1024 || p.height != 768) return rows;
    const auto pressed = [](uint32_t px) {
      const auto [lo, hi] = std::minmax(sampleframe::kButtonFaces[2].top, sampleframe::kButtonFaces[2].bottom);
      for (int shift : {16, 8, 0}) {
        const int c = int(px >> shift & 0xFF);
        if (c < std::min(int(lo >> shift & 0xFF), int(hi >> shift & 0xFF)) - 12 || c > std::max(int(lo >> shift & 0xFF), int(hi >> shift & 0xFF)) + 12)
          return false;
      }
      return true;
    };
    for (int row = 0; row < 6; ++row)
      if (ShareOf(p, logRowX + 2, logRowY + row * logRowH + 2, logRowX + worldlayouts::kQuestLogTree.w - 2, logRowY + (row + 1) * logRowH - 2,
                  pressed) >= 0.4)
        rows.push_back(row);
    return rows;
  };
  steps.push_back({"quest log", keys("l"), "FireEvent FormShow winQuestListForm", false, false});
  steps.push_back({"second quest selected", click(logRowX + 60, logRowY + 2 * logRowH + logRowH / 2), "AxQuestTextFormatInfo 2", true, false});
  steps.push_back({"second quest highlighted", [] {}, "", false, true, [=](const Picture& p) { return highlighted(p) == std::vector<int>{2}; }});
  steps.push_back({"quest log closed", keys("l"), "FireEvent FormClose winQuestListForm", false, false});
  steps.push_back({"untargeted again", [&] {
                     if (shown("TargetHeadForm")) keys("Escape")();
                   }, "", true, false});
  // The hint: H builds it, Escape closes it, H opens it again and its close button closes it
  // (x 138, y 4 of its 18 x 18 button in the form at 800, 300).
  steps.push_back({"hint", keys("h"), "SampleHint built", false});
  steps.push_back({"hint closed", [&] {
                     if (shown("SampleHintForm") || !has("FireEvent FormClose SampleHintForm", stepFrom)) keys("Escape")();
                   }, "FireEvent FormClose SampleHintForm", true, false});
  steps.push_back({"hint again", keys("h"), "SampleHint shown", false, false});
  steps.push_back({"hint closed by its button", click(800 + 138 + 9, 300 + 4 + 9), "SampleHint closed by its button", true});
  // The mini-map's north button (the column's third) shows its tip once the mouse rests on it: the
  // skin's tooltip frame (its border's colour in a run along a row) beside the button at the top
  // right. (The zoom-in above it is disabled at the map's nearest zoom: a disabled window takes no
  // mouse.)
  namespace mm = minimaplayout;
  const int zoomX = mm::kFormRect.x + mm::kFoldRect.x + mm::kButtonX + mm::kButtonSide / 2,
            zoomY = mm::kFormRect.y + mm::kFoldRect.y + mm::kViewRect.y + 2 * mm::kButtonStep + mm::kButtonSide / 2;
  steps.push_back({"mini-map tip", [&, zoomX, zoomY] {
                     x.Run("xdotool mousemove --window " + window + " " + std::to_string(zoomX) + " " + std::to_string(zoomY));
                   }, "", false, true, [zoomX, zoomY, tipNear, tipNamed](const Picture& p) {
                     return tipNamed(U8(u8"地图朝北")) && tipNear(p, zoomX, zoomY);
                   }});
  // The skill bar's first row: the goods the new role's bar holds shows its tip with its name.
  namespace sk = skilllayout;
  std::vector<std::array<int, 4>> barSlots;
  for (int i = 0; i < 10; ++i)
    barSlots.push_back({sk::kFormX + sk::kSlotX + i * sk::kSlotStep, sk::kFormY + sk::kFirstRowY + sk::kSlotY, sk::kSlotSize, sk::kSlotSize});
  steps.push_back(tipStep("skill-bar tip", iconIn(sampleicons::kGoods.colour, barSlots), U8(u8"物品1")));
  // Again while unasked: a tip still open takes an Escape first.
  steps.push_back({"leave asked", [&] {
                     if (!has("SampleLeave asked", stepFrom)) keys("Escape")();
                   }, "SampleLeave asked ToDoListExit", true});
  steps.push_back({"leave refused", keys("Escape"), "SampleLeave 2", false});
  std::thread person([&] {
    auto fail = [&](const std::string& what) {
      problems.push_back(what);
      if (runPid_ > 0) kill(runPid_, SIGTERM);
    };
    while (runPid_ <= 0 && !ended) usleep(50000);
    window = x.Run("xdotool search --sync --onlyvisible --pid " + std::to_string(runPid_.load()));
    window = window.substr(0, window.find('\n'));
    if (window.empty()) return fail("no visible window of the client");
    x.Run("xdotool windowfocus --sync " + window);
    for (const Step& step : steps) {
      const size_t from = stepFrom = length();
      step.act();
      // A step without a line waits for its frame, or until no target head is shown.
      const size_t framesBefore = NumberedFrames(shots).size();
      const auto done = [&] {
        if (step.shows) {
          const auto written = NumberedFrames(shots);
          return written.size() > framesBefore + 1 && step.shows(ReadPng(written[written.size() - 2].second));
        }
        return step.mark.empty() ? !shown("TargetHeadForm") : has(step.mark, from);
      };
      for (int t = 1; !done(); ++t) {
        // The run ended (the client quit, or RunUntil's guard stopped it) before the line came.
        if (ended) return problems.push_back("step \"" + step.name + "\" never logged " + step.mark);
        usleep(50000);
        if (step.again && t % 20 == 0) step.act();
      }
      if (!step.keep) continue;
      // The first frame written after the line, as the step's picture, once the next one has begun
      // (so that it is whole).
      const size_t written = NumberedFrames(shots).size();
      while (NumberedFrames(shots).size() <= written + 1 && !ended) usleep(50000);
      const auto frames = NumberedFrames(shots);
      if (frames.size() > written) fs::copy_file(frames[written].second, kept / (step.name + ".png"), fs::copy_options::overwrite_existing, ec_);
    }
    x.Run("xdotool windowclose " + window);
  });
  const RunResult r = RunUntil([&](const std::string& out) {
    std::lock_guard<std::mutex> hold(lock);
    seen = out;
    return false;  // until the client ends
  });
  ended = true;
  person.join();
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  for (const std::string& p : problems) ADD_FAILURE() << p << "\n" << r.output;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string log = serverLog();
  // The server logs the name's bytes in hexadecimal: "bcghijklmnoprtu".
  EXPECT_NE(log.find("sample_server: create name=62636768696a6b6c6d6e6f70727475 "), std::string::npos) << log;
  // The chat line went out as a chat message, once.
  EXPECT_EQ(CountOf(log, "sample_server: chat line type=1 \"" + typed + "\"\n"), 1u) << log;
  // No hot key acted while a box had the keyboard: the name box until the role was created, the
  // chat line and the console while the letters were typed.
  const auto between = [&](const std::string& a, const std::string& b) {
    const size_t from = r.output.find(a), to = from == std::string::npos ? from : r.output.find(b, from);
    return to == std::string::npos ? std::string() : r.output.substr(from, to - from);
  };
  for (const auto& [a, b] : std::vector<std::pair<std::string, std::string>>{
           {"ProcedureChanged 2", "ProcedureChanged 1"},
           {"ChatInput opened", "ChatInput sent"},
           {"FireEvent DebugConsoleVisible", "OnChatMessage"}}) {
    const std::string part = between(a, b);
    EXPECT_FALSE(part.empty()) << a << " ... " << b;
    for (const char* action : {"DebugKeys", "HotKey", "Steering ", "SampleHint", "SampleForms", "Resolution_Changed",
                               "AxFireNPCEntryFunc", "AxCheckGMCommand", "FireEvent FormShow"})
      EXPECT_EQ(part.find(action), std::string::npos) << action << " between " << a << " and " << b << "\n" << part;
  }
  // The boxes came one at a time: the invitation asked while the welcome box showed waited, held
  // back from the screen (the frame kept then shows the welcome box and nothing of the invitation
  // where its layout puts it), and stood only once the welcome box was answered.
  const std::string invitationWaits = "box CheckInviteJoinCapitolForm waits", invitationStands = "box CheckInviteJoinCapitolForm stands at";
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "box MessageBoxForm stands at", invitationWaits, "SampleWelcome 1",
                                 invitationStands}))
      << r.output;
  EXPECT_EQ(r.output.rfind(invitationStands, r.output.find("SampleWelcome 1")), std::string::npos) << r.output;
  {
    const Picture waiting = ReadPng(kept / "invitation waits.png");
    const size_t placed = r.output.rfind("box MessageBoxForm stands at ", r.output.find(invitationWaits));
    int bx = 0, by = 0;
    ASSERT_NE(placed, std::string::npos);
    ASSERT_EQ(std::sscanf(r.output.c_str() + placed + 29, "%d %d", &bx, &by), 2);
    const worldlayouts::Layout& invitation = warpanelslayout::kInvitation;
    // The message box's layout is 320 x 160 ("Messagebox.fcf").
    EXPECT_TRUE(ShowsWelcomeAt(waiting, bx, by)) << "the welcome box at " << bx << "," << by;
    EXPECT_FALSE(ShowsInvitationAt(waiting, invitation.x, invitation.y)) << "the waiting invitation drawn";
    // No frame written from the entry to the invitation's answer shows both boxes.
    const size_t stood = r.output.find(invitationStands);
    int ix = 0, iy = 0;
    ASSERT_NE(stood, std::string::npos);
    ASSERT_EQ(std::sscanf(r.output.c_str() + stood + invitationStands.size(), "%d %d", &ix, &iy), 2);
    const auto frames = NumberedFrames(shots);
    size_t looked = 0;
    for (size_t i = framesAtEntry; i < std::min(framesAtRefusal, frames.size()); ++i) {
      const Picture p = ReadPng(frames[i].second);
      if (p.width != 1024) continue;
      ++looked;
      const bool welcome = ShowsWelcomeAt(p, bx, by), invited = ShowsInvitationAt(p, ix, iy);
      EXPECT_FALSE(welcome && invited) << "both boxes in " << frames[i].second.filename().string();
      // The red notices of these seconds are drawn over the forms, never over the box that shows.
      const auto redIn = [&](int left, int top, int w, int h) {
        int n = 0;
        for (int y = top; y < top + h; ++y)
          for (int x = left; x < left + w; ++x) n += IsNoticeRed(p.At(x, y)) ? 1 : 0;
        return n;
      };
      if (welcome) {
        EXPECT_EQ(redIn(bx, by, 320, 160), 0) << "a red notice over the welcome box in " << frames[i].second.filename().string();
      }
      if (invited) {
        EXPECT_EQ(redIn(ix, iy, warpanelslayout::kInvitation.w, warpanelslayout::kInvitation.h), 0)
            << "a red notice over the invitation in " << frames[i].second.filename().string();
      }
    }
    EXPECT_GT(looked, 0u);
  }
  // The Escapes before closed the forms; only the one with nothing open asked.
  EXPECT_EQ(CountOf(r.output, "SampleLeave asked"), 1u) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 2", "creation: career 3 chosen", "edtNickname text " + kept15 + " [", "ProcedureChanged 1",
                                 "ProcedureChanged 3", "SampleWelcome 1", "MainPlayerMove", "ChatInput sent '" + typed + "'",
                                 "OnChatMessage " + typed, "HotKey C", "FireEvent FormClose PlayerMainForm",
                                 "AxFireNPCEntryFunc 5", "FireEvent FormShow StoreForm",
                                 "AxFireNPCEntryFunc 6", "FireEvent FormShow NPCShopForm", "QuestPage accept 2 " + U8(u8"接受"),
                                 "QuestPage accept 2 done", "QuestPage commit 1 " + U8(u8"完成"), "FireEvent FormClose SampleQuestPageForm",
                                 "AxQuestTextFormatInfo 2", "SampleLeave asked ToDoListExit", "SampleLeave 2", "[App] 100 Shutdown done"}))
      << r.output;
  // Each tip named what the mouse rested on.
  EXPECT_TRUE(InOrder(r.output, {"tooltip shows: state 2 of Goods", U8(u8"物品1"), "tooltip shows: state 2 of Goods", U8(u8"墨川长剑"),
                                 "tooltip shows: ", U8(u8"稳舟"), "tooltip shows: ", U8(u8"地图朝北"), "tooltip shows: ", U8(u8"物品1")}))
      << r.output;
}

}  // namespace clientrun
