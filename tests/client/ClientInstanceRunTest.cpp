// Runs of instances and activities: the wheel, escorts, towers, arenas, portals, revival and cinematics.
#include "tests/client/ClientRunFixture.h"

namespace clientrun {

// F8 in the world takes the scripts' way into the sample's wheel instance away from the ferryman:
// the entry information asked for (2186) and answered (2187), the scripts enter (2113), the server
// switches the logic map to the wheel (2157) with its count-down and one wheel sync; the wheel's
// panel (76) shows its time, and the run's result
// (964 bytes) ends it ("InstanceEnd") and opens a box (2177), which the scripts read in their
// "AxRewardBoxDrop", before the way back hides the form. The way back's transfer
// screen stays until the sample map's characters are made again, so none is made after it closes
// (making them froze the world for more than a second).
TEST_F(ClientRunTest, TheWheelInstanceIsEnteredByScriptCountsDownAndEndsWithItsResult) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", "--no-companion",
                                            "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\n"
                                            "wait 1\nkey 119\n"));
  env_ = "GE_PACED_CLOCK=100 ";
  const std::string hidden = "[Instance] 100 panel 76 hidden";
  const std::string screenClosed = "[Map] 100 the transfer screen closes: the map's characters are made";
  const RunResult r = RunUntil([&](const std::string& out) {
    const size_t ended = out.find("[Script] 100 InstanceEnd");
    const size_t closed = ended == std::string::npos ? ended : out.find(screenClosed, ended);
    // The next second's rate line after the close: the frames the close let through.
    return closed != std::string::npos && out.find(hidden, ended) != std::string::npos &&
           out.find("[App] 100 FPS = ", closed) != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(log, {"sample_server: the instance 1101's entry information is asked for and answered (2187)",
                            "sample_server: the role enters the wheel instance by script",
                            "sample_server: the wheel instance ends: its result (964 bytes), a box (2177) and the way back (2157)"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 AxSendInstanceEnterInfoReq 1101",
                                 "[Script] 100 EnterInstanceInfoRsp 1101",
                                 "[Instance] 100 panel 76 shown", "[Script] 100 InstanceEnd", hidden}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "[Script] 100 InstanceEnd"), 1u) << r.output;
  EXPECT_EQ(r.output.find("SingleInstanceEnd"), std::string::npos) << "a team instance of up to five" << r.output;
  // The scripts read the answer's level and members, and the box the end opens while its call runs.
  EXPECT_NE(r.output.find("[Script] 100 EnterInstanceInfoRsp 1101 level 1 members 1 gear 0"), std::string::npos)
      << r.output;
  const std::string box = "[Script] 100 AxRewardBoxDrop 1 1: reward 0 120 0, item ";
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 InstanceEnd", box})) << r.output;
  const size_t boxAt = r.output.find(box);
  ASSERT_NE(boxAt, std::string::npos) << r.output;
  const std::string item = r.output.substr(boxAt + box.size(), r.output.find('\n', boxAt) - boxAt - box.size());
  EXPECT_TRUE(!item.empty() && item != "none" && item != "nil") << item;
  // Leaving the wheel: the ferryman comes back under the screen, and nothing is made after it.
  const size_t ended = r.output.find("[Script] 100 InstanceEnd");
  const size_t closed = r.output.find(screenClosed, ended);
  ASSERT_NE(closed, std::string::npos) << r.output;
  const std::string leaving = r.output.substr(ended, closed - ended);
  EXPECT_NE(leaving.find("[Script] 100 NpcEnter: id "), std::string::npos) << leaving;
  EXPECT_EQ(r.output.find("[Script] 100 NpcEnter", closed), std::string::npos) << r.output.substr(closed);
}

// The ferryman's way in: the run walks to him through the NPC list, his dialogue opens and F8
// picks his instance function (kind 9, map 1101): the entry information is asked for (2186) and
// answered (2187), and the entry goes by NPC (2119), never by script (2113).
TEST_F(ClientRunTest, TheFerrymansInstanceFunctionEntersTheWheelInstanceByNpc) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", "--no-companion",
                                            "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\n"
                                            "wait 1\nkey 78\nwait-window NpcListView\nwait 1\nclick NpcListView\n"
                                            "wait 0.5\nclick AutoMove\nwait-window NPCDialogListView\nwait 1\nkey 119\n"));
  env_ = "GE_PACED_CLOCK=100 ";
  const std::string hidden = "[Instance] 100 panel 76 hidden";
  const RunResult r = RunUntil([&](const std::string& out) {
    const size_t ended = out.find("[Script] 100 InstanceEnd");
    return ended != std::string::npos && out.find(hidden, ended) != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(log, {"sample_server: npc talk", "sample_server: message 2186 received",
                            "sample_server: the instance 1101's entry information is asked for and answered (2187)",
                            "sample_server: message 2119 received", "sample_server: the role enters the wheel instance by NPC",
                            "sample_server: the wheel instance ends: its result (964 bytes), a box (2177) and the way back (2157)"}))
      << log;
  EXPECT_EQ(log.find("sample_server: message 2113 received"), std::string::npos) << log;
  EXPECT_EQ(CountOf(log, "sample_server: message 2186 received"), 1u) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 AxFireNPCEntryFunc 4",
                                 "[Script] 100 EnterInstanceInfoRsp 1101",
                                 "[Instance] 100 panel 76 shown", "[Script] 100 InstanceEnd", hidden}))
      << r.output;
  EXPECT_EQ(r.output.find("AxSendInstanceEnterInfoReq"), std::string::npos) << "the menu asks, not the scripts" << r.output;
}

// The wheel the sample server puts behind the spawn point with the wheel instance (a trigger
// entity of the wheel row, its board "Monster\Wheel.nif") draws its ring cinematics in the OpenGL
// frames: the slot lamp runs round the ring while it spins, the three rooms of the sync and the
// hub stay lit, and once the client logs the stop only the target slot's lamp flashes, at its
// projected place; the result then ends the instance, and the scripts read its award and show it
// as a kind-0 notice on the board's lane of two.
TEST_F(ClientRunTest, TheWheelsLampRunsRoundItsRingAndStopsOnTheTargetSlot) {
  using namespace samplewheel;
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", ("--no-companion " + HeldSteps()).c_str(),
                                            "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\n"
                                            "wait 1\nkey 119\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1 ";
  constexpr int kStopSlot = 7;  // the sample sync's target
  const std::string stop = "[Instance] 100 the wheel stops on slot " + std::to_string(kStopSlot);
  const std::string hidden = "[Instance] 100 panel 76 hidden";
  const std::string awardNotice = U8(u8"notice(0): 墨川轮盘 轮盘已定！用时6秒，剩余84秒；经验+800，银两+150，物品1×2");
  size_t framesAtStop = 0, framesAtAward = 0;
  bool released = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find("drawing backend unavailable") != std::string::npos) return true;
    if (out.find(stop) == std::string::npos) return false;
    const size_t frames = NumberedFrames(shots).size();
    if (framesAtStop == 0) framesAtStop = frames;
    // Three seconds of the paced clock (every fifth frame of 100 a second) after the stop.
    if (!released && frames >= framesAtStop + 60) released = true, ServerStep("wheel-end");
    if (framesAtAward == 0 && out.find(awardNotice) != std::string::npos) framesAtAward = frames;
    const size_t ended = out.find("[Script] 100 InstanceEnd");
    if (ended == std::string::npos || out.find(hidden, ended) == std::string::npos) return false;
    // A second of the award's notice (or the run's end without it).
    return framesAtAward == 0 ? out.find("[Script] 100 InstanceAward") != std::string::npos && frames > framesAtStop + 200
                              : frames >= framesAtAward + 20;
  });
  env_.clear();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"[Instance] 100 panel 76 shown", stop, "[Script] 100 InstanceEnd"}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "[Instance] 100 the wheel stops"), 1u) << r.output;
  // The lamps' places: the wheel kWheelBehind behind the spawn point, on the ground there.
  const float cx = mapgen::kSampleSpawn[0] + kWheelBehind, cy = mapgen::kSampleSpawn[1];
  const float z = mapgen::SampleWorldHeight(cx, cy) + kWheelLift + kLampLift;
  const auto lamp = [&](float radius, int n, int count) {
    float x = 0.0f, y = 0.0f;
    LampAt(radius, n, count, x, y);
    return ProjectFromSpawn(cx + x, cy + y, z);
  };
  const auto shows = [](const Picture& p, const ScreenPoint& at, const float colour[3]) {
    const uint32_t c = uint32_t(std::lround(colour[0] * 255.0f)) << 16 | uint32_t(std::lround(colour[1] * 255.0f)) << 8 |
                       uint32_t(std::lround(colour[2] * 255.0f));
    int hits = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (at.x + dx >= 0 && at.y + dy >= 0 && at.x + dx < int(p.width) && at.y + dy < int(p.height) &&
            NearColour(p.At(at.x + dx, at.y + dy), c, 40))
          ++hits;
    return hits >= 5;
  };
  // Each frame's lit slots, then the frames after the last one that lit another slot than the target.
  const int target = kStopSlot - 1;
  std::vector<std::set<int>> lit;
  std::set<int> ran;  // every slot seen lit
  bool roomsAsSent = false, hub = false;
  fs::path keep;
  for (const auto& [n, path] : NumberedFrames(shots)) {
    const Picture p = ReadPng(path);
    if (p.width != 1024 || p.height != 768) continue;
    std::set<int> slots;
    for (int s = 0; s < kOuterSlots; ++s)
      if (shows(p, lamp(kSlotRadius, s, kOuterSlots), kSlotColour)) slots.insert(s);
    ran.insert(slots.begin(), slots.end());
    if (!slots.empty()) {
      bool rooms = true;
      for (int m = 0; m < kInnerRooms; ++m) rooms = rooms && shows(p, lamp(kRoomRadius, m, kInnerRooms), kRoomColour) == (m < 3);
      roomsAsSent = roomsAsSent || rooms;
      hub = hub || shows(p, lamp(0.0f, 0, 1), kRuneColour);
    }
    if (slots == std::set<int>{target}) keep = path;
    lit.push_back(slots);
  }
  size_t last = 0;  // one past the last frame lighting another slot
  for (size_t i = 0; i < lit.size(); ++i)
    if (!lit[i].empty() && lit[i] != std::set<int>{target}) last = i + 1;
  size_t targetAfter = 0, darkAfter = 0;
  for (size_t i = last; i < lit.size(); ++i) (lit[i].empty() ? darkAfter : targetAfter) += 1;
  if (const char* copy = std::getenv("GE_KEEP_WHEEL_FRAME"); copy && !keep.empty())
    fs::copy_file(keep, copy, fs::copy_options::overwrite_existing, ec_);
  EXPECT_GE(ran.size(), 12u) << "the lamp ran round the ring";
  EXPECT_GE(targetAfter, 6u) << "the target's lamp flashes after the stop (" << darkAfter << " dark frames)";
  EXPECT_GE(darkAfter, 2u) << "and goes dark between its flashes";
  EXPECT_TRUE(roomsAsSent) << "rooms 1 to 3 lit, 4 and 5 dark";
  EXPECT_TRUE(hub) << "the hub lit";
  // The award the scripts read (the role first, the passer-by's larger share of the message second)
  // and the notice they show: the instance's name, its success text, the time, the rewards.
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 InstanceEnd",
                                 "[Script] 100 InstanceAward InstanceEnd result 1 map 1101 spent 6 left 84 exp 800 "
                                 "silver 150 bound 0 max 3400 players 2 items 1",
                                 U8(u8"InstanceAwardPlayer 0 墨客 hurt 3400"), U8(u8"InstanceAwardPlayer 1 路人 hurt 1200"),
                                 "InstanceAwardItem 0 type 2 id 1 count 2", awardNotice}))
      << r.output;
  ASSERT_GT(framesAtAward, 0u) << r.output;
  // Drawn: the notice's colour on the lane of two's rows after the result, and in no frame between
  // the stop and the server's word for the result.
  const int lineHeight = DefaultFontLineHeight();
  ASSERT_GT(lineHeight, 0) << "the interface font";
  const auto [noticeTop, noticeBottom] = LaneTwoNoticeRows(lineHeight);
  const auto noticeInLane = [&](const Picture& p) {
    int n = 0;
    for (int y = std::max(noticeTop - 2 * lineHeight, 0); y < std::min(noticeBottom, int(p.height)); ++y)
      for (int x = 112; x < 912; ++x) n += IsNoticeKindZero(p.At(x, y)) ? 1 : 0;
    return n;
  };
  int before = 0, shown = 0;
  fs::path awardFrame;
  const auto all = NumberedFrames(shots);
  for (size_t i = framesAtStop; i < all.size(); ++i) {
    const Picture p = ReadPng(all[i].second);
    if (p.width != 1024 || p.height != 768) continue;
    const int count = noticeInLane(p);
    if (i < framesAtStop + 60) before = std::max(before, count);
    else if (count > shown) shown = count, awardFrame = all[i].second;
  }
  if (const char* copy = std::getenv("GE_KEEP_AWARD_FRAME"); copy && !awardFrame.empty())
    fs::copy_file(awardFrame, copy, fs::copy_options::overwrite_existing, ec_);
  EXPECT_LT(before, 6) << "no kind-0 notice before the result";
  EXPECT_GE(shown, 40) << "the award's notice drawn on its lane (its glyphs' cores in the colour)";
}

// With --carriage the escort carriage comes into view at its place (a trigger entity of the
// sample's carriage row, "镖车") and the load that follows names it: the client calls it the role's
// own, once, after it came.
TEST_F(ClientRunTest, TheEscortCarriageNamedByItsLoadIsCalledTheRoles) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", "--no-companion --carriage"));
  const std::string called = U8(u8"the escort carriage is called 墨客的镖车");
  const fs::path shots = root_ / "shots";
  // GE_KEEP_CARRIAGE_NAME_FRAME=<file> keeps a frame some 40 frames after the rename.
  const char* keep = std::getenv("GE_KEEP_CARRIAGE_NAME_FRAME");
  if (keep) env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:20 ";
  size_t framesAtName = 0;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find(called) == std::string::npos) return false;
    if (!keep) return true;
    const size_t frames = NumberedFrames(shots).size();
    if (framesAtName == 0) framesAtName = frames + 1;
    return frames >= framesAtName + 2;
  });
  env_.clear();
  if (keep && !NumberedFrames(shots).empty())
    fs::copy_file(NumberedFrames(shots).back().second, keep, fs::copy_options::overwrite_existing, ec_);
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(log, {"sample_server: the carriage's place (5111) is sent",
                            "sample_server: the carriage's load 1/3 (7351) is sent"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", called})) << r.output;
  EXPECT_EQ(CountOf(r.output, called), 1u) << r.output;
}

// With --hdbz the treasure event's maps (5081 kind 1) open the field-boss inquiry, a script panel
// whose two text windows list the maps holding demons and demon kings by the sample map's name
// (table 19) and line. It comes after the panel's own form (the boxes come one at a time), whose
// "再见" closes it; its close button closes it.
TEST_F(ClientRunTest, TheTreasureEventsMapsFillTheInquirysTwoLists) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", "--no-companion --hdbz",
                                            "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\n"
                                            "wait-window btnBossInquiryGoodbye\nwait 0.5\nclick btnBossInquiryGoodbye\n"
                                            "wait-window SampleInquiryClose\nwait 1\nshot inquiry-open\n"
                                            "click SampleInquiryClose\nwait-gone SampleInquiryForm\nwait 0.5\n"
                                            "shot inquiry-closed\n"));
  const std::string closed = "[Script] 100 SampleInquiryForm false";
  const std::string kings = U8(u8"[Script] 100 OnInstancePanelText AxUIPanelFieldBossInquiry 1 墨川2线\t");
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:1000 ";
  const RunResult r = RunUntil([&](const std::string& out) {
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos;
  });
  env_.clear();
  // GE_KEEP_INQUIRY_FRAME=<file> keeps the frame with the form open (and <file>.closed.png).
  if (const char* keep = std::getenv("GE_KEEP_INQUIRY_FRAME")) {
    fs::copy_file(shots / "inquiry-open.png", keep, fs::copy_options::overwrite_existing, ec_);
    fs::copy_file(shots / "inquiry-closed.png", std::string(keep) + ".closed.png", fs::copy_options::overwrite_existing, ec_);
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find(" waited over 60 s"), std::string::npos) << r.output;
  EXPECT_NE(log.find("sample_server: the treasure event's maps (5081) are sent"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 SwitchScriptPanel AxUIPanelFieldBossInquiry 1",
                                 U8(u8"[Script] 100 OnInstancePanelText AxUIPanelFieldBossInquiry 0 墨川1线\t"), kings}))
      << r.output;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 SampleInquiryForm true", "click SampleInquiryClose", closed})) << r.output;
  // Open, the skin's dark tooltip frame fills the form's place; closed, the world shows there again.
  const Picture open = ReadPng(shots / "inquiry-open.png"), gone = ReadPng(shots / "inquiry-closed.png");
  ASSERT_TRUE(open.width == 1024 && gone.width == 1024) << "the shots of the open and the closed form";
  const layoutmanifest::Rect f = sampleinquirylayout::kFormRect;
  const auto dark = [](uint32_t c) { return std::max({c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF}) < 0x60; };
  EXPECT_GT(ShareOf(open, f.x + 4, f.y + 4, f.x + f.w - 4, f.y + f.h - 4, dark), 0.6);
  EXPECT_LT(ShareOf(gone, f.x + 4, f.y + 4, f.x + f.w - 4, f.y + f.h - 4, dark), 0.3);
}

// The sample monster beside the spawn point falls to the role's first cast: the server sends the
// kill's experience (2104) with the blow and the monster's death (2069) three seconds later, and
// the experience reaches the scripts ("GetExpEvent") with the death the client shows, never
// before it.
TEST_F(ClientRunTest, AKillsExperienceComesWithTheMonstersDeath) {
  // Frames through the OpenGL backend: the monster standing, struck, fallen.
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 3\n"
                "shot standing\nclick Skill000\nwait 2\nshot struck\nwait 8\nshot fallen\n";
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", "--no-companion --monster"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  const fs::path serverLog = root_ / "server.log";
  auto readLog = [&] {
    std::ifstream in(serverLog);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string death = "the death of unit 562949953423248 is shown";  // 0x0002000000000790
  const std::string gained = "[Script] 100 GetExpEvent 35 0";
  const RunResult r = RunUntil([&](const std::string& out) {
    return out.find(gained) != std::string::npos && out.find("run script: done") != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string log = readLog();
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(log, {"the monster is asked for", "the blow kills the monster: its experience (2104) is sent",
                            "the monster dies (2069)"}))
      << log;
  // Held while the monster stood and fell: the experience comes with the death, once.
  const size_t diedAt = r.output.find(death);
  ASSERT_NE(diedAt, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(gained), r.output.find(gained, diedAt)) << "the experience before the death: " << r.output;
  EXPECT_EQ(CountOf(r.output, gained), 1u) << r.output;
}

// With --carriage the server sends the escort carriage's place beside the spawn point (5111) and
// its load after a kill (7351, reason 1, 1 of 3) five seconds into the world: the sample game text
// "COC_HORSE_COUNTER_CHANGE" ("马车魂魄[var2]/[var1]") becomes a kind 1 notice, drawn on the lane
// of one (the caption's first lane, right under the board) in that kind's colour, FFAAFC0C.
TEST_F(ClientRunTest, TheEscortCarriagesLoadChangeShowsItsNoticeOnTheLaneOfOne) {
  const int lineHeight = DefaultFontLineHeight();
  ASSERT_GT(lineHeight, 0) << "the interface font";
  const int laneTop = BoardRows(lineHeight).second + 8, laneBottom = laneTop + lineHeight + 4;
  const auto carriageRows = [&](const Picture& p, int top, int bottom) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, int(p.height)); ++y)
      for (int x = 362; x < 662; ++x) {
        const uint32_t c = p.At(x, y);
        n += std::abs(int(c >> 16 & 0xFF) - 0xAA) <= 24 && std::abs(int(c >> 8 & 0xFF) - 0xFC) <= 24 &&
                     std::abs(int(c & 0xFF) - 0x0C) <= 24
                 ? 1
                 : 0;
      }
    return n;
  };
  const std::string notice = U8(u8"notice(1): 马车魂魄1/3");
  int before = 0;      // the most such pixels in a frame before the notice
  fs::path noticeFrame;
  size_t scanned = 0;
  size_t framesAtNotice = 0;  // the world's frames when the notice was logged (0: not yet)
  int after = 0;              // the most such pixels in the newest frame after it
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    const bool shown = runOutput_->find(notice) != std::string::npos;
    if (shown && framesAtNotice == 0) framesAtNotice = world.size();
    for (; scanned < world.size() && noticeFrame.empty(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width != 1024 || p.height != 768) continue;
      const int n = carriageRows(p, laneTop, laneBottom);
      if (!shown) before = std::max(before, n);
      else if (n >= 12) noticeFrame = world[scanned];
    }
    if (shown) after = std::max(after, world.empty() ? 0 : carriageRows(ReadPng(world.back()), laneTop, laneBottom));
    return !noticeFrame.empty() || (shown && world.size() > framesAtNotice + 100);
  }, nullptr, 2, "GE_PACED_CLOCK=100 ", "--carriage --no-companion");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(InOrder(log, {"sample_server: the carriage's place (5111) is sent",
                            "sample_server: the carriage's load 1/3 (7351) is sent"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", notice})) << r.output;
  EXPECT_EQ(CountOf(r.output, notice), 1u) << r.output;
  // Within its reach and not yet full: neither the range nor the collect notice.
  EXPECT_EQ(r.output.find("COCHorseNotice"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("COCHorseCollect"), std::string::npos) << r.output;
  if (const char* keep = std::getenv("GE_KEEP_CARRIAGE_FRAME"); keep && !noticeFrame.empty())
    fs::copy_file(noticeFrame, keep, fs::copy_options::overwrite_existing, ec_);
  EXPECT_LT(before, 6) << "the notice's colour on the lane of one before the notice";
  EXPECT_FALSE(noticeFrame.empty()) << "no frame shows the carriage notice's colour on the lane of one, rows " << laneTop
                                    << ".." << laneBottom << " (at most " << after << " pixels after it, "
                                    << framesAtNotice << " frames to it)";
}

// With --carriage the escort carriage's place (5111, held for the word "carriage" until the frames
// before it were looked at) has no game text in the sample tables: the built-in position text,
// its position tag made a link, goes to the scripts' "AddCocBubble", which says it in a bubble
// over the role's head: its paper, wider than anything of that colour there before, and the
// link's cells on it in the log.
TEST_F(ClientRunTest, TheCarriagesPlaceIsSaidInABubbleOverTheRole) {
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1];
  const ScreenPoint head = ProjectFromSpawn(sx, sy, mapgen::SampleWorldHeight(sx, sy) + kHumanoidHeight);
  // The widest row of bubble paper in the band over the role's head.
  const auto paperWidth = [&](const Picture& p) {
    int widest = 0;
    for (int y = std::max(0, head.y - 160); y < std::min(int(p.height), head.y); ++y) {
      int left = -1, right = -1;
      for (int x = std::max(0, head.x - 150); x <= std::min(int(p.width) - 1, head.x + 150); ++x)
        if (NearColour(p.At(x, y), samplebubble::kPaper & 0xFFFFFFu, 6)) {
          if (left < 0) left = x;
          right = x;
        }
      if (left >= 0) widest = std::max(widest, right - left + 1);
    }
    return widest;
  };
  bool asked = false;
  int before = 0, after = 0;
  size_t scanned = 0, saidAt = 0;
  fs::path bubbleFrame;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    const bool said = runOutput_->find("[Script] 100 AddCocBubble ") != std::string::npos;
    for (; scanned < world.size(); ++scanned) {
      const int width = paperWidth(ReadPng(world[scanned]));
      if (!asked) before = std::max(before, width);
      else if (said && bubbleFrame.empty()) {
        after = std::max(after, width);
        if (width >= std::max(before + 60, 100)) bubbleFrame = world[scanned];
      }
    }
    if (!asked && scanned >= 10) asked = true, ServerStep("carriage");
    if (said && saidAt == 0) saidAt = scanned;
    return !bubbleFrame.empty() || (said && scanned >= saidAt + 200);
  }, nullptr, 5, "GE_PACED_CLOCK=100 ", "--carriage --no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the carriage's place (5111) is sent"), std::string::npos) << log;
  // Two cells east of the spawn cell, on the sample map: the text and its link.
  const size_t line = r.output.find("[Script] 100 AddCocBubble ");
  ASSERT_NE(line, std::string::npos) << r.output;
  const std::string said = r.output.substr(line, r.output.find('\n', line) - line);
  EXPECT_NE(said.find(U8(u8"您的马车所在的位置为：<superlink|type=")), std::string::npos) << said;
  EXPECT_NE(said.find("|text=[34 32]|"), std::string::npos) << said;
  EXPECT_EQ(said.find("<POS"), std::string::npos) << said;
  if (const char* keep = std::getenv("GE_KEEP_CARRIAGE_BUBBLE_FRAME"); keep && !bubbleFrame.empty())
    fs::copy_file(bubbleFrame, keep, fs::copy_options::overwrite_existing, ec_);
  EXPECT_FALSE(bubbleFrame.empty()) << "the bubble paper over the role at " << head.x << "," << head.y << ": "
                                    << before << " px wide before the carriage's place, " << after << " after";
}

// The sample server puts the role in a portal region (2032, on the word "portal"): the transfer
// countdown shows over the world in the sample's panel art with its count ("3秒后传送到墨川" down
// to 0), hides at its end, and the server gets the request for the region's target (2033).
TEST_F(ClientRunTest, APortalRegionCountsDownOnScreenAndAsksForTheTransfer) {
  const worldlayouts::Layout& form = worldlayouts::kTransCount;
  // The panel's centre in a strip above its text; the text's rows, whose glyphs are not the centre.
  const auto panelShare = [&](const Picture& p) {
    return ShareOf(p, form.x + 20, form.y + 4, form.x + form.w - 21, form.y + 8, ShowsPanel);
  };
  const auto glyphs = [&](const Picture& p) {
    std::string marks;
    for (int y = form.y + 10; y < form.y + 30; ++y)
      for (int x = form.x + 12; x < form.x + 288; ++x) marks.push_back(ShowsPanel(p.At(x, y)) ? '.' : '#');
    return marks;
  };
  bool asked = false;
  double before = 0.0;
  size_t scanned = 0, shownFrames = 0;
  std::set<std::string> counts;  // the texts the shown frames drew
  size_t least = SIZE_MAX;        // the fewest glyph pixels of a shown frame
  fs::path shownFrame, hiddenFrame;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; scanned < world.size(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      const double share = panelShare(p);
      if (!asked) {
        before = std::max(before, share);
        continue;
      }
      if (share > 0.9) {
        ++shownFrames;
        const std::string marks = glyphs(p);
        counts.insert(marks);
        least = std::min<size_t>(least, size_t(std::count(marks.begin(), marks.end(), '#')));
        if (shownFrame.empty()) shownFrame = world[scanned];
      } else if (shownFrames > 0 && hiddenFrame.empty()) {
        hiddenFrame = world[scanned];
      }
    }
    if (!asked && scanned >= 10) asked = true, ServerStep("portal");
    if (asked && scanned >= 1000) return true;
    if (hiddenFrame.empty()) return false;
    // The request goes out with the update that hides the panel: the server has it soon after.
    std::ifstream served(root_ / "server.log");
    const std::string text((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
    return text.find("transfer request (2033)") != std::string::npos;
  }, nullptr, 2, "GE_PACED_CLOCK=100 ", "--portal --no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  if (const char* keep = std::getenv("GE_KEEP_PORTAL_FRAME"); keep && !shownFrame.empty())
    fs::copy_file(shownFrame, keep, fs::copy_options::overwrite_existing, ec_);
  EXPECT_LT(before, 0.5) << "no countdown before the portal region";
  EXPECT_FALSE(shownFrame.empty()) << "the countdown's panel over the world";
  // 3.1 s of the client's clock, which moves at most 0.1 s a frame: 31 frames or more, every second kept.
  EXPECT_GE(shownFrames, 15u);
  EXPECT_GE(counts.size(), 3u) << "the count goes down: 3, 2, 1, 0";
  EXPECT_GE(least, 40u) << "every shown frame draws its text";
  EXPECT_FALSE(hiddenFrame.empty()) << "hidden at the end";
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the portal region (2032) is sent"), std::string::npos) << log;
  const char* request = "sample_server: the portal's transfer request (2033): waypoint 1, map 1001, waypoint 2";
  EXPECT_NE(log.find(request), std::string::npos) << log;
  EXPECT_EQ(log.find(request), log.rfind(request)) << "asked once";
}

// The sample tower: F6 asks to enter level 12 (14601, a normal entry); the sample server logs the
// request's bytes and answers with the tower record (level 12 passed in 300 s with 50 HP left), the
// start and two entries of three, and on the step word "tower-result" with a pass in 240 s with 80
// HP left and the entries again. The sample script logs the entries and level 12's best time and
// HP at each "TTTEnterCountUpdated": the record's, then the better result's, the time also as a
// span's text; and what the tower tables tell of the level before the request.
TEST_F(ClientRunTest, TheTowersEnterRequestIsAnsweredAndABetterTimeReplacesTheRecord) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nwait 1\nkey 117\nwait 1\n";
  const std::string recorded = U8(u8"[Script] 100 TTTEnterCountUpdated normal 2 of 3 best 300 (5分0秒) hp 50 passed 12");
  const std::string improved = U8(u8"[Script] 100 TTTEnterCountUpdated normal 2 of 3 best 240 (4分0秒) hp 80 passed 12");
  const auto served = [&] {
    std::ifstream log(root_ / "server.log");
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  };
  bool stepped = false;
  size_t frames = 0;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    frames = world.size();
    if (!stepped && runOutput_->find(recorded) != std::string::npos) stepped = true, ServerStep("tower-result");
    return (stepped && runOutput_->find(improved) != std::string::npos &&
            runOutput_->find("run script: done") != std::string::npos) ||
           frames >= 1500;
  }, nullptr, 10, "", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string server = served();
  // Level 12, no NPC talked to, a normal entry, no NPC function.
  EXPECT_TRUE(InOrder(server, {"sample_server: tower enter request 14601 bytes "
                               "02000000" "01000000" "0c000000" "0000000000000000" "00000000" "ffffffff",
                               "sample_server: the tower level's result (14601: passed in 240 s) is sent"}))
      << server;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 AxSendTTTEnterReq 12", recorded, improved})) << r.output;
  // Before the request the sample tower's tables of level 12: the race's experience, the role's
  // box and its first display item (none at index 12), the guard's icon, the one target that has
  // a monster row and the two recommendation texts.
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 TTT level 12 exp 3600 repeat true box 十二层宝箱 item made past 0 "
                                    u8"icon npc_head\\守塔石将.tga targets 1: 守塔石将 x3 recommend 先清小怪<br>再战石将<br> buffs"),
                                 "[Script] 100 AxSendTTTEnterReq 12"}))
      << r.output;
}

// The sample server (--revive) kills the role five seconds into the world with its revive choice:
// the revive form shows over the world on the skin's panel with its countdown, the run script asks
// for the in-place revive and confirms the box, the server logs the request (2101, kind 1) and
// answers the alive broadcast (2099) with a portal region (2032), whose countdown sends 2033 once.
// The worn soul gem (--soul-gem --half-soul) gathers souls at half its capacity: the shikigami
// frame's soul bar, the skin's mana fill, stands half its height from the bottom.
TEST_F(ClientRunTest, TheDeadRoleRevivesInPlaceThroughTheReviveFormAndTheSoulBarStandsHalfFull) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-window SKGMSoulRate\nwait 1\nshot soul\nwait-window AliveSelectForm\nwait 0.5\nshot revive\n"
                "log-windows\nclick Alive_BN_AliveImmediate\nwait-window MessageBox_BN_OK_02\nclick MessageBox_BN_OK_02\n"
                "wait-gone AliveSelectForm\nwait-window TransCountForm\nwait-gone TransCountForm\nwait 1\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", server, "0", "--no-companion --soul-gem --half-soul --revive"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_PACED_CLOCK=100 GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(kRunGuardSeconds);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  char request[128];
  std::snprintf(request, sizeof request, "sample_server: the revive request (2101): role %llx, kind 1\n",
                (unsigned long long)sampleworld::kRoleId);
  const char* transfer = "sample_server: the portal's transfer request (2033): waypoint 1, map 1001, waypoint 2";
  EXPECT_TRUE(InOrder(log, {"sample_server: the soul gem's sync at half soul is sent (2151)",
                            "sample_server: the role's death (2069) and its revive choice (2100) are sent", request,
                            "sample_server: the alive broadcast (2099) and the portal region (2032) are sent", transfer}))
      << log;
  EXPECT_EQ(CountOf(log, "the revive request (2101)"), 1u) << log;
  EXPECT_EQ(CountOf(log, transfer), 1u) << log;
  EXPECT_NE(r.output.find(U8(u8"请选择你的复活方式，复活时间：")), std::string::npos) << r.output;

  // The revive form's panel between its text and its buttons (the world's floating texts may cross
  // its top): there once the role lies dead, not before. It is a box: it stands where the interface
  // last placed it before the shot, clear of the others.
  const worldlayouts::Layout& form = worldlayouts::kAliveSelect;
  int formX = form.x, formY = form.y;
  const std::string placed = "box AliveSelectForm stands at ";
  const size_t shotAt = r.output.find("run script: shot revive");
  const size_t placedAt = r.output.rfind(placed, shotAt);
  if (shotAt != std::string::npos && placedAt != std::string::npos)
    std::sscanf(r.output.c_str() + placedAt + placed.size(), "%d %d", &formX, &formY);
  const auto panelShare = [&](const Picture& p) {
    return ShareOf(p, formX + 20, formY + 44, formX + form.w - 21, formY + 56, ShowsPanel);
  };
  const Picture soul = ReadPng(shots / "soul.png"), revive = ReadPng(shots / "revive.png");
  ASSERT_EQ(soul.width, 1024u);
  ASSERT_EQ(revive.width, 1024u);
  EXPECT_LT(panelShare(soul), 0.5) << "no revive form while the role lives";
  EXPECT_GT(panelShare(revive), 0.9) << "the revive form over the world";

  // The soul bar's rows in the middle of its width that show the stretched mana fill: half its
  // height, all at the bottom.
  const worldlayouts::Layout& frame = worldlayouts::kShikigami;
  const worldlayouts::ChildRect& bar = worldlayouts::kShikigamiSoulBar;
  const int left = frame.x + bar.x + 2, right = frame.x + bar.x + bar.w - 2, top = frame.y + bar.y;
  const int want = int(std::lround(bar.h * (rbin::kSampleCompanionSoulCapacity / 2) / double(rbin::kSampleCompanionSoulCapacity)));
  std::string rows;
  for (int y = top; y < top + bar.h; ++y) {
    int filled = 0;
    for (int x = left; x < right; ++x) filled += InImageColumn(sampleframe::kManaBar, soul.At(x, y) & 0xFFFFFFu, 4) ? 1 : 0;
    rows.push_back(filled * 2 > right - left ? '#' : '.');
  }
  const size_t first = rows.find('#');
  ASSERT_NE(first, std::string::npos) << "no fill in the soul bar: " << rows;
  EXPECT_EQ(rows.find('.', first), std::string::npos) << "the fill reaches the bar's bottom: " << rows;
  EXPECT_NEAR(int(rows.size() - first), want, 2) << rows;
  if (const char* keep = std::getenv("GE_KEEP_REVIVE_FRAMES")) {
    fs::copy_file(shots / "soul.png", fs::path(keep) / "soul.png", fs::copy_options::overwrite_existing, ec_);
    fs::copy_file(shots / "revive.png", fs::path(keep) / "revive.png", fs::copy_options::overwrite_existing, ec_);
  }
}

// Entering the world the sample scripts ask for the tower board's first page (14500, 12 bytes) and
// the role's own place on it (14525, 268 bytes); the sample server answers 20 rows and rank 3 of
// 20, and the scripts log the rows and the place. With --team the role is signed up for the arena
// and a fight round follows: the scripts log the sign-up and the won result with the level's award
// (the sample has no award table: no entries, the first a zero entry).
TEST_F(ClientRunTest, TheTowerBoardAndTheOwnPlaceComeFromTheServerAndTheArenaReportsItsFight) {
  const std::string result =
      U8(u8"[Script] 100 ArenaResultUpdated 1 墨客 4200 对手 2600 score 15 reward true award 0 first 0/0 x0\n");
  std::vector<fs::path> frames;
  const RunResult r = RunIntoTheWorld(2, frames, nullptr, [&](const std::vector<fs::path>& world) {
    return runOutput_->find(result) != std::string::npos || world.size() >= 1500;
  }, nullptr, 10, "", "--team --no-companion");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: rank page request (14500) bytes 00000000000000000e000000\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("sample_server: rank key request (14525) bytes 00000000" "2301000000000100" + std::string(512, '0') +
                     "\n"),
            std::string::npos)
      << log;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 RankList: the tower board's first page and the own place are asked for",
                                 "[Script] 100 FireEvent RankListDataChanged",
                                 U8(u8"[Script] 100 RankListRow 1 玩家1 level 59 floor 39 id 281474976711169"),
                                 U8(u8"[Script] 100 RankListRow 3 墨客 level 57 floor 37 id 281474976710947"),
                                 U8(u8"[Script] 100 RankListRow 20 玩家20 level 40 floor 20 id 281474976711188")}))
      << r.output;
  EXPECT_EQ(r.output.find("RankListRow 21 "), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("[Script] 100 RankListSelfInfo 3 of 20\n"), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 FireEvent ArenaSignStateChanged", "[Script] 100 ArenaSignStateChanged 2 wait ",
                                 "[Script] 100 FireEvent SceneEvent", "[Script] 100 FireEvent ArenaResultUpdated", result}))
      << r.output;
  // The wait is the minute the server gave, less what passed on the way.
  const std::string waitText = "ArenaSignStateChanged 2 wait ";
  const size_t at = r.output.find(waitText);
  ASSERT_NE(at, std::string::npos);
  const int wait = std::atoi(r.output.c_str() + at + waitText.size());
  EXPECT_GE(wait, 55);
  EXPECT_LE(wait, 60);
}

// F2 in the world: the sample scripts ask for the arena's eighth-level board (14500, board 13), log
// the names of its first page (the sample server's 14 rows, the role fifth), then ask for the
// role's own place on it and log it, and claim the first reward of the sample's online activity
// (table 231: 600 s online, index 0) with 2241. F2 also logs the sign-up sample table (ten rows,
// "Hello World!" third) and the to-do items recommended of three asked: none, since the sample
// scripts show no to-do item. The own place refreshes the arena (15303, then the first sign-up
// page, 15304 from 0 by 16): once the record (level 3, 1250 points) and the page (16 of 20) have
// come, the scripts log them and call ExitArena, after which they read the same.
TEST_F(ClientRunTest, TheArenaBoardsFirstPageAndTheOwnPlaceAreReadAndTheFirstOnlineRewardClaimed) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nwait 1\nkey 113\nwait 1\n";
  const std::string claimed = "[Script] 100 AxRequestActivityReward 0";
  const std::string exited = "[Script] 100 ExitArena: level 3 score 1250 page 1 of 2 signed 16\n";
  std::vector<fs::path> frames;
  const RunResult r = RunIntoTheWorld(2, frames, nullptr, [&](const std::vector<fs::path>& world) {
    return (runOutput_->find(claimed) != std::string::npos && runOutput_->find(exited) != std::string::npos &&
            runOutput_->find("run script: done") != std::string::npos) ||
           world.size() >= 1500;
  }, nullptr, 10, "", "--no-companion");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(InOrder(log, {"sample_server: rank page request (14500) bytes 0d00000000000000" "0e000000\n",
                            "sample_server: the arena board's page (14501: 14 rows) answers it",
                            "sample_server: the own place (14506: 5 of 14) answers it",
                            "sample_server: online reward request (2241) bytes 00000000\n"}))
      << log;
  EXPECT_TRUE(InOrder(log, {"sample_server: the own place (14506: 5 of 14) answers it",
                            "sample_server: arena level request (15303) bytes 00000000\n",
                            "sample_server: arena sign-up page request (15304) bytes 0000000010000000\n"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 ArenaBoard: the eighth-level board's first page is asked for",
                                 "[Script] 100 SignupTestTable rows 10 third Hello World!; recommended 0\n",
                                 U8(u8"[Script] 100 ArenaBoard page 1: 武者1 武者2 武者3 武者4 墨客 武者6 武者7 武者8 "
                                    u8"武者9 武者10 武者11 武者12 武者13 武者14\n"),
                                 "[Script] 100 ArenaBoard own place 5 of 14\n",
                                 "[Script] 100 OnlineActivity 1 levels 1-150 from 2026-01-01 00:00:00: reward 0 after 600 s\n",
                                 claimed}))
      << r.output;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 RankListSelfInfo 5 of 14\n",
                                 "[Script] 100 ArenaRefresh: the arena's record and its first sign-up page are asked for\n",
                                 U8(u8"[Script] 100 ArenaInfo level 3 score 1250 page 1 of 2 signed 16 first 武者1\n"),
                                 exited}))
      << r.output;
}

// 2 in the world takes the scripts into the sample's plain instance (map 1102): the entry
// information asked for (2186) and answered (2187), the scripts enter (2113), the server switches the
// logic map there (2157) and gives its ten minutes (2122). Panel 35 shows "00:10:00" and counts
// down: three seconds of the client's clock later the listing reads a few seconds less, and a frame
// through the OpenGL backend shows the panel's form in the skin's tooltip frame. The ferryman's
// dialogue opened before, 3 takes his way out (function 9, kind 17): panel 35 asks "确认离开吗？";
// No sends nothing, and the second time Yes sends the leave request (2121) once.
TEST_F(ClientRunTest, ThePlainInstancesPanelCountsItsTenMinutesDown) {
  pid_t pid = -1;
  const std::string options = "--no-companion " + HeldSteps();
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", options.c_str(),
                                            "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\n"
                                            "wait 1\nkey 78\nwait-window NpcListView\nwait 1\nclick NpcListView\n"
                                            "wait 0.5\nclick AutoMove\nwait-window NPCDialogListView\nwait 1\n"
                                            "key 50\nwait-window InstanceInfoForm\nlog-windows\nwait 3\n"
                                            "log-windows\nshot instance\nkey 51\nwait-window MessageBox_BN_Cancel_02\nwait 0.5\n"
                                            "click MessageBox_BN_Cancel_02\nwait 1\nkey 51\nwait-window MessageBox_BN_OK_02\n"
                                            "wait 0.5\nclick MessageBox_BN_OK_02\nwait 1\n"
                                            "wait-window InstanceQSZInfoForm\nwait 1\nlog-windows\nshot qsz\n"
                                            "wait 3\nlog-windows\nshot qsz-combo\n"));
  const fs::path shots = root_ / "shots";
  // The paced clock: the run script's wait and the panel's count-down go by the same frames, however
  // slowly a loaded machine draws them.
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  bool qszAsked = false, comboAsked = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (!qszAsked && out.find(": click MessageBox_BN_OK_02") != std::string::npos) {
      ServerStep("qsz");
      qszAsked = true;
    }
    if (!comboAsked && out.find(": shot qsz") != std::string::npos) {
      ServerStep("qsz-combo");
      comboAsked = true;
    }
    return out.find("drawing backend unavailable") != std::string::npos || out.find("run script: done") != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(log, {"sample_server: the instance 1102's entry information is asked for and answered (2187)",
                            "sample_server: the role enters the plain instance by script: 2157 and its ten minutes (2122)"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 AxSendInstanceEnterInfoReq 1102", "[Script] 100 EnterInstanceInfoRsp 1102",
                                 "[Instance] 100 panel 35 shown"}))
      << r.output;
  // The timer at the two listings: ten minutes at first (a second or two may have gone), then
  // about three of the client's seconds less.
  const std::string timer = "InstanceInfo_Timer \"";
  const auto secondsAt = [&](size_t from) {
    const size_t at = r.output.find(timer, from);
    int h = -1, m = -1, s = -1;
    if (at == std::string::npos || std::sscanf(r.output.c_str() + at + timer.size(), "%d:%d:%d", &h, &m, &s) != 3) return -1;
    return h * 3600 + m * 60 + s;
  };
  const size_t first = r.output.find(": log-windows\n"), second = r.output.find(": log-windows\n", first + 1);
  ASSERT_NE(second, std::string::npos) << r.output;
  const int before = secondsAt(first), after = secondsAt(second);
  EXPECT_GE(before, 598) << r.output;
  EXPECT_LE(before, 600);
  EXPECT_GE(before - after, 2) << r.output;
  EXPECT_LE(before - after, 5) << r.output;
  // The form in the tooltip frame of the sample skin, clear of its texts and buttons.
  ASSERT_TRUE(fs::exists(shots / "instance.png")) << r.output;
  const Picture shot = ReadPng(shots / "instance.png");
  ASSERT_EQ(shot.width, 1024u);
  const worldlayouts::Layout& form = worldlayouts::kInstanceInfo;
  EXPECT_GE(ShareOf(shot, form.x + 4, form.y + 36, form.x + 150, form.y + 52, ShowsTooltipFrame), 0.8)
      << shots / "instance.png";
  EXPECT_LT(ShareOf(shot, form.x + 4, form.y + form.h + 8, form.x + 150, form.y + form.h + 24, ShowsTooltipFrame), 0.5)
      << "the scene below the form";
  // The ferryman's way out (3) asks first: No sends nothing, Yes sends the leave request once.
  const auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count(r.output, "[Script] 100 AxFireNPCEntryFunc 9"), 2u) << r.output;
  EXPECT_EQ(count(log, "sample_server: leave instance by npc 2121 function 9"), 1u) << log;
  // On the server's word "qsz" the role goes on to the QSZ instance (1103, kind 7): panel 35 goes,
  // the QSZ panel (36) shows its ten minutes, no combo yet and the counter's 3 of 8 as "37%", on the
  // tooltip frame where 35 stood.
  EXPECT_NE(log.find("sample_server: the role enters the QSZ instance"), std::string::npos) << log;
  const size_t qszAt = r.output.find(": log-windows\n", r.output.find(": click MessageBox_BN_OK_02"));
  ASSERT_NE(qszAt, std::string::npos) << r.output;
  const std::string qsz = r.output.substr(qszAt, r.output.find("run script: line ", qszAt) - qszAt);
  EXPECT_TRUE(InOrder(qsz, {"InstanceQSZInfoForm \"", "InstanceQSZInfo_Timer \"00:", U8(u8"InstancePoint_Point \"0 连击\""),
                            "InstanceQSZInfo_Progress \"37%\""}))
      << qsz;
  EXPECT_EQ(qsz.find(" InstanceInfoForm \""), std::string::npos) << qsz;
  const size_t qszTimer = qsz.find("InstanceQSZInfo_Timer \"00:");
  if (qszTimer != std::string::npos) {
    int m = -1;
    EXPECT_EQ(std::sscanf(qsz.c_str() + qszTimer + 26, "%d", &m), 1) << qsz;
    EXPECT_TRUE(m == 9 || m == 10) << qsz.substr(qszTimer, 40);
  }
  // On the word "qsz-combo" the instance counts 12 combos (5051): the panel's counter shows them.
  EXPECT_NE(log.find("sample_server: the QSZ instance counts 12 combos"), std::string::npos) << log;
  const size_t comboAt = r.output.find(": log-windows\n", r.output.find(": shot qsz"));
  ASSERT_NE(comboAt, std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output.substr(comboAt), {"InstanceQSZInfo_Timer \"00:09:", U8(u8"InstancePoint_Point \"12 连击\"")}))
      << r.output.substr(comboAt);
  ASSERT_TRUE(fs::exists(shots / "qsz.png")) << r.output;
  // GE_KEEP_INSTANCE_FRAMES=<folder> keeps the two frames to look at.
  if (const char* keep = std::getenv("GE_KEEP_INSTANCE_FRAMES"))
    for (const char* name : {"instance.png", "qsz.png", "qsz-combo.png"})
      fs::copy_file(shots / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec_);
  const Picture qszShot = ReadPng(shots / "qsz.png");
  const worldlayouts::Layout& qszForm = worldlayouts::kQszInfo;
  EXPECT_GE(ShareOf(qszShot, qszForm.x + 130, qszForm.y + 36, qszForm.x + 190, qszForm.y + 76, ShowsTooltipFrame), 0.8)
      << shots / "qsz.png";
}

// Key 4 in the world: the scripts turn the scene camera to yaw 90 and play "levelup.cmt" on the
// role; its animation layer's start and end reach the scripts' "OnAnimationStart" (which hands
// the layer on to the native start, playing the stand action) and "OnAnimationEnd". The frames before and after the turn differ where the sky moves: the test
// casts the camera's rays over the sample ground at both yaws and checks the pixels whose sky or
// ground it changes.
TEST_F(ClientRunTest, KeyFourTurnsTheCameraAndPlaysTheSampleCinematic) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 2\nshot cam-before\nkey 52\nwait 3\nshot cam-after\nwait 1\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("0.5", server));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  env_.clear();
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  if (const char* keep = std::getenv("GE_KEEP_CAMERA_SHOTS")) {
    for (const char* name : {"cam-before", "cam-after"})
      fs::copy_file(shots / (std::string(name) + ".png"), fs::path(keep) / (std::string(name) + ".png"),
                    fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "output.txt", std::ios::binary | std::ios::trunc) << r.output;
  }
  // Along the top of the frame between the quest trace and the mini-map: pixels the camera's rays
  // show as sky at the starting yaw and as ground at 90 (four rows below and above agreeing, clear
  // of the horizon's edge).
  const Picture before = ReadPng(shots / "cam-before.png"), after = ReadPng(shots / "cam-after.png");
  ASSERT_EQ(before.width, 1024u);
  ASSERT_EQ(after.width, 1024u);
  const float startYaw = SCENE_CAMERA_CONFIG().fYaw;
  int moved = 0, skyBefore = 0, skyAfter = 0;
  for (int y = 0; y < 120; y += 2)
    for (int x = 340; x < 840; x += 2) {
      const bool skyThen = !RayMeetsSampleGround(x, y, startYaw) && !RayMeetsSampleGround(x, y + 4, startYaw);
      const bool groundNow = RayMeetsSampleGround(x, y, 90.0f) && RayMeetsSampleGround(x, y - 4, 90.0f);
      if (!skyThen || !groundNow) continue;
      ++moved;
      skyBefore += IsMeadowDome(before.At(x, y)) ? 1 : 0;
      skyAfter += IsMeadowDome(after.At(x, y)) ? 1 : 0;
    }
  // Trees, roofs and panels cover some of the sky before; nothing of it is left after.
  ASSERT_GE(moved, 2000) << "the rays move the sky off the top of the frame";
  EXPECT_GE(skyBefore, moved / 4) << "sky before the turn: " << skyBefore << " of " << moved;
  EXPECT_LE(skyAfter, moved / 100) << "sky after the turn: " << skyAfter << " of " << moved;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 SampleCmt yaw 90.0 final 1.5708 cmt true",
                                 "OnAnimationStart action 100 kind 0",
                                 "GameScript.OnAnimationStart played action 100 mode 0",
                                 "OnAnimationEnd action 100 kind 0"}))
      << r.output;
}

// At the server's step word "ferry-title" (the sample map's notice 27) the sample scripts make a
// client-only ferry hand left of the player under his custom title "渡口" and walk him towards the
// world camera. Once the log holds the walk's end, a frame shows his blue clothes at the goal, none
// where he started, and the title's white text in the top row of its four cells over his head (its
// texture's lower row and its corners stay clear).
TEST_F(ClientRunTest, TheScriptsFerryHandWalksUnderHisCustomTitle) {
  const auto at = [](const float xy[2], float z) {
    return ProjectFromSpawn(xy[0], xy[1], mapgen::SampleWorldHeight(xy[0], xy[1]) + z);
  };
  const float* goal = mapgen::kSampleFerryHandGoal;
  const ScreenPoint clothes = at(goal, (kClothesBottom + kClothesTop) * 0.5f);
  const ScreenPoint start = at(mapgen::kSampleFerryHandStart, (kClothesBottom + kClothesTop) * 0.5f);
  // The title: 200 over the feet ("CustomTranslateZ"), kCustomTitleHalfWidth high and twice as
  // wide; its text row is the upper half, the blank cells at its two ends.
  constexpr float kLift = 200.0f, kHalf = kCustomTitleHalfWidth;
  const auto titlePoint = [&](float across, float up) {
    return ProjectFromSpawn(goal[0], goal[1] + across, mapgen::SampleWorldHeight(goal[0], goal[1]) + kLift + up);
  };
  const ScreenPoint textTopLeft = titlePoint(-kHalf / 2.0f, kHalf), textBottomRight = titlePoint(kHalf / 2.0f, kHalf / 2.0f);
  const ScreenPoint lowTopLeft = titlePoint(-kHalf, kHalf / 2.0f - 4.0f), lowBottomRight = titlePoint(kHalf, 4.0f);
  const auto white = [](uint32_t p) { return (p >> 16 & 0xFF) > 225 && (p >> 8 & 0xFF) > 225 && (p & 0xFF) > 225; };
  const auto blue = [](uint32_t p) {
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return b > r + 50 && b > g + 30;
  };
  const auto textShare = [&](const Picture& p) {
    return ShareOf(p, textTopLeft.x, textTopLeft.y, textBottomRight.x, textBottomRight.y, white);
  };
  const auto shows = [&](const Picture& p) {
    return textShare(p) > 0.05 && ShareOf(p, clothes.x - 8, clothes.y - 8, clothes.x + 8, clothes.y + 8, blue) > 0.1;
  };
  const char* walked = "AIActionEnd ferry-walk of ";
  std::vector<fs::path> list;
  bool asked = false;
  size_t afterWalk = SIZE_MAX;
  fs::path seen;
  // The welcome box, which stands below the target's frame while it shows, is answered first.
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n";
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    if (!asked) {
      ServerStep("ferry-title");
      asked = true;
    }
    if (afterWalk == SIZE_MAX && runOutput_->find(walked) != std::string::npos) afterWalk = world.size();
    for (size_t i = afterWalk; seen.empty() && i < world.size(); ++i) {
      const Picture p = ReadPng(world[i]);
      if (p.width == 1024 && p.height == 768 && shows(p)) seen = world[i];
    }
    return !seen.empty() || (afterWalk != SIZE_MAX && world.size() > afterWalk + 40) || world.size() > 200;
  }, nullptr, 10, "", HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the sample map's notice 27 (5118) is sent"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {"SampleFerryHand ", " titled, walks, action ", walked})) << r.output;
  EXPECT_EQ(CountOf(r.output, walked), 1u) << r.output;
  ASSERT_FALSE(list.empty());
  // GE_KEEP_FERRY_FRAME=<folder> keeps the frame and the logs to look at.
  if (const char* keep = std::getenv("GE_KEEP_FERRY_FRAME")) {
    fs::copy_file(seen.empty() ? list.back() : seen, fs::path(keep) / "ferry-title.png",
                  fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "client.log") << r.output;
  }
  const Picture shot = ReadPng(seen.empty() ? list.back() : seen);
  ASSERT_EQ(shot.width, 1024u);
  EXPECT_GT(textShare(shot), 0.05) << "the title's text between " << textTopLeft.x << "," << textTopLeft.y << " and "
                                   << textBottomRight.x << "," << textBottomRight.y;
  EXPECT_EQ(ShareOf(shot, lowTopLeft.x, lowTopLeft.y, lowBottomRight.x, lowBottomRight.y, white), 0.0)
      << "the texture's lower row is clear";
  EXPECT_GT(ShareOf(shot, clothes.x - 8, clothes.y - 8, clothes.x + 8, clothes.y + 8, blue), 0.1)
      << "the ferry hand at " << clothes.x << "," << clothes.y << ": " << std::hex << shot.At(clothes.x, clothes.y);
  EXPECT_EQ(ShareOf(shot, start.x - 8, start.y - 8, start.x + 8, start.y + 8, blue), 0.0)
      << "the ferry hand left " << start.x << "," << start.y;
}

}  // namespace clientrun
