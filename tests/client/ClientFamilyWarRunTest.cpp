// Runs of the family and the wars: plates, events, history, invitations, totems, forts and capitols.
#include "tests/client/ClientRunFixture.h"

namespace clientrun {

// The sample fort's war (the server's 13141 at the word "fort-war", its end at "fort-war-end") puts
// the war's title shield over the team mate, whose family holds the fort: the scripts' title icon 1
// ("Plates.WarGuard", the generated art's violet shield) drawn as his plate's image through the
// OpenGL backend in the band above his head, absent before the war and gone once it is over; the
// fort's map mark (the client string 176, the mini-map's magenta banner) stands on the mini-map at
// the fort's point while the war runs, and the start sound plays once.
TEST_F(ClientRunTest, TheFortWarPutsItsTitleShieldOverTheMate) {
  using sampleplates::kWarGuard;
  const int shieldTexels = sampleplates::ColourCount(sampleplates::kGuard * sampleplates::kSide, kWarGuard);
  ASSERT_GE(shieldTexels, 80);
  const float mx = mapgen::kSampleSpawn[0], my = mapgen::kSampleSpawn[1] - 208.0f;
  const float mateGround = mapgen::SampleWorldHeight(mx, my);
  const ScreenPoint mateHead = ProjectFromSpawn(mx, my, mateGround + kHumanoidHeight);
  const ScreenPoint mateHigh = ProjectFromSpawn(mx, my, mateGround + kHumanoidHeight + 80.0f);
  const auto shield = [&](const Picture& p) {
    int count = 0;
    for (int y = std::max(0, mateHigh.y - 60); y <= std::min(int(p.height) - 1, mateHead.y); ++y)
      for (int x = std::max(0, mateHead.x - 60); x <= std::min(int(p.width) - 1, mateHead.x + 60); ++x)
        count += NearColour(p.At(x, y), kWarGuard, 12) ? 1 : 0;
    return count;
  };
  // The fort's war banner on the mini-map: its mark's picture pixel from the spawn point's, from the
  // view's middle (the banner's texels centred there; the role may stand a pixel or two off).
  const layoutmanifest::Rect view = minimaplayout::ViewOnScreen();
  constexpr float kUnitsPerPixel = mapgen::kSampleWorldSize / float(mapgen::kMiniMapSide);
  const int bannerX = view.x + view.w / 2 +
                      int(std::lround((float(rbin::kSampleFortMarkCell[0]) * 104.0f - mapgen::kSampleSpawn[0]) / kUnitsPerPixel));
  const int bannerY = view.y + view.h / 2 -
                      int(std::lround((float(rbin::kSampleFortMarkCell[1]) * 104.0f - mapgen::kSampleSpawn[1]) / kUnitsPerPixel));
  ASSERT_TRUE(bannerX - 12 > view.x && bannerX + 12 < view.x + view.w && bannerY - 12 > view.y) << "inside the view";
  const int bannerTexels = sampleminimap::WarMarkFillCount();
  const auto banner = [&](const Picture& p) {
    int count = 0;
    for (int y = bannerY - 12; y <= bannerY + 12; ++y)
      for (int x = bannerX - 12; x <= bannerX + 12; ++x)
        count += NearColour(p.At(x, y), sampleminimap::kWarMarkFill, 12) ? 1 : 0;
    return count;
  };
  enum { kBefore, kWar, kEnding, kDone } phase = kBefore;
  int most = 0, mostBefore = 0, bannerBefore = 0, bannerMost = 0;
  size_t scanned = 0, endAsked = 0;
  fs::path shown, marked, gone;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; scanned < world.size(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width != 1024) continue;
      const int n = shield(p), b = banner(p);
      if (phase == kBefore) mostBefore = std::max(mostBefore, n), bannerBefore = std::max(bannerBefore, b);
      if (phase == kWar && n >= shieldTexels * 3 / 4 && shown.empty()) shown = world[scanned];
      if (phase == kWar && b >= bannerTexels * 3 / 4 && marked.empty()) marked = world[scanned];
      most = std::max(most, phase == kWar ? n : most);
      bannerMost = std::max(bannerMost, phase == kWar ? b : bannerMost);
      if (phase == kEnding && scanned > endAsked && n == 0 && b == 0 &&
          runOutput_->find("FireEvent FortFinished") != std::string::npos)
        gone = world[scanned], phase = kDone;
    }
    if (phase == kBefore && scanned >= 10) ServerStep("fort-war"), phase = kWar;
    if (phase == kWar && !shown.empty() && !marked.empty()) ServerStep("fort-war-end"), phase = kEnding, endAsked = scanned + 2;
    return phase == kDone || scanned >= 1500;
  }, nullptr, 10, "", HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"CreatePlayer: id 281474976711766", "FireEvent FortStarted", "FireEvent FortFinished"}))
      << r.output;
  // The sample's war script reads the war lists through the module: no fort listed, none held; at
  // the family's sign-up that comes with the war it reads the first fort's sign-ups (none).
  EXPECT_NE(r.output.find("[Script] 100 War forts 0 mine -1 (0) capitols 0"), std::string::npos) << r.output;
  // The first fort's record (the empty one: none is listed) is the script's copy.
  EXPECT_NE(r.output.find("[Script] 100 War first fort copy id 0 map 0 state 0 signed 0 attackers 0 kept 9"),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(U8(u8"[Script] 100 War FortSignUpEvent 有血盟报名了据点【墨川】: fort 0 signed 0 first []\n")),
            std::string::npos)
      << r.output;
  if (const char* keep = std::getenv("GE_KEEP_WAR_FRAME"); keep && !marked.empty())
    fs::copy_file(marked, keep, fs::copy_options::overwrite_existing, ec_);
  // The start sound plays once.
  const std::string warSound = "[WarManager] 100 sound Morvath_Sound/Ui/ui_war_start";
  const size_t soundAt = r.output.find(warSound);
  EXPECT_NE(soundAt, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(warSound, soundAt + 1), std::string::npos) << r.output;
  EXPECT_LT(mostBefore, 8) << "no shield before the war";
  EXPECT_FALSE(shown.empty()) << "the shield above " << mateHead.x << "," << mateHead.y << ": at most " << most
                              << " of " << shieldTexels << " texels";
  EXPECT_LT(bannerBefore, 3) << "no war banner on the mini-map before the war";
  EXPECT_FALSE(marked.empty()) << "the war banner at " << bannerX << "," << bannerY << ": at most " << bannerMost << " of "
                               << bannerTexels << " texels";
  EXPECT_FALSE(gone.empty()) << "the shield and the banner gone after the war";
  // The fort war frame (54) opens itself on the fort's map at war, on the skin's tooltip frame (its
  // border along the top), and closes with the war.
  const worldlayouts::Layout& fortInfo = warpanelslayout::kFortInfo;
  const auto fortFrame = [&](const fs::path& frame) {
    const Picture p = ReadPng(frame);
    int border = 0;
    for (int x = fortInfo.x + 16; x < fortInfo.x + fortInfo.w - 32; ++x)
      border += p.width == 1024 && NearColour(p.At(x, fortInfo.y + 1), sampleframe::kTooltipBorder, 3) ? 1 : 0;
    return border;
  };
  if (!marked.empty()) { EXPECT_EQ(fortFrame(marked), fortInfo.w - 48) << "the fort war frame in " << marked; }
  if (!gone.empty()) { EXPECT_LT(fortFrame(gone), 8) << "no fort war frame in " << gone; }
}

// The capitol war panel: the sample's war script asks for the capitol list (14064) as the world
// comes; the sample server answers on the step word "capitol-list" (14065), and the script opens
// "WarCapitol.fcf" naming the capitol (the sample map) and its holder, "青山", on the skin's panel:
// the caption's gold on the title strip and both lines in the label style's colour, none of it
// there before the answer.
TEST_F(ClientRunTest, TheCapitolListOpensTheSampleWarPanel) {
  const layoutmanifest::Rect form = warcapitollayout::kFormRect;
  const auto inForm = [&](const Picture& p, const layoutmanifest::Rect& rect, auto test) {
    return ShareOf(p, form.x + rect.x, form.y + rect.y, form.x + rect.x + rect.w - 1, form.y + rect.y + rect.h - 1, test);
  };
  const auto gold = [](uint32_t c) {
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return r >= 0xD8 && g >= 0xB0 && g <= 0xE8 && b >= 0x50 && b <= 0xA8;
  };
  const auto label = [](uint32_t c) { return NearColour(c, 0xF0E8D0u, 24); };
  // The caption's two glyphs hold the gold in about 1.4% of the strip.
  constexpr double kCaption = 0.007;
  enum { kBefore, kAsked, kDone } phase = kBefore;
  double before = 0.0, most = 0.0;
  size_t scanned = 0;
  fs::path shown;
  std::vector<fs::path> list;
  const auto served = [&] {
    std::ifstream log(root_ / "server.log");
    return std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  };
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; scanned < world.size(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width != 1024) continue;
      const double share = inForm(p, warcapitollayout::kTitleRect, gold);
      if (phase == kBefore) before = std::max(before, share);
      if (phase == kAsked) most = std::max(most, share);
      if (phase == kAsked && share > kCaption && runOutput_->find("WarCapitol shown ") != std::string::npos)
        shown = world[scanned], phase = kDone;
    }
    if (phase == kBefore && scanned >= 10 && served().find("message 14064 received") != std::string::npos)
      ServerStep("capitol-list"), phase = kAsked;
    return phase == kDone || scanned >= 1500;
  }, nullptr, 10, "", HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::string server = served();
  EXPECT_TRUE(InOrder(server, {"message 14064 received", "sample_server: the capitol list (14065) is sent"})) << server;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "FireEvent CapitolInfoUpdate", "AxLuaLoadForm WarCapitol.fcf ",
                                 U8(u8"青山守城")}))
      << r.output;
  EXPECT_EQ(r.output.find("AxLuaLoadForm WarCapitol.fcf 0"), std::string::npos) << r.output;
  EXPECT_LT(before, kCaption) << "no panel before the capitol list";
  ASSERT_FALSE(shown.empty()) << "the panel's title strip: at most " << most;
  // GE_KEEP_WAR_PANEL=<file> keeps the frame to look at.
  if (const char* keep = std::getenv("GE_KEEP_WAR_PANEL"))
    fs::copy_file(shown, keep, fs::copy_options::overwrite_existing, ec_);
  const Picture p = ReadPng(shown);
  EXPECT_GT(inForm(p, warcapitollayout::kAboutRect, label), 0.002) << shown;
  EXPECT_GT(inForm(p, warcapitollayout::kInfoRect, label), 0.002) << shown;
}

TEST_F(ClientRunTest, TheSampleFamilyNamesTheMatesPlate) {
  CheckTheMatesTwoPlateLines(0xFF60C0FFu, 0xFF50E878u, "");
}

TEST_F(ClientRunTest, WithoutTheTeamTheMatesNameTakesTheOwnFamilysColour) {
  CheckTheMatesTwoPlateLines(0xFF50E878u, 0xFF60C0FFu, " --solo");
}

// F in the world asks for the sample family's event list: the scripts log the request as asked,
// and the sample server logs its four bytes, the list's length of 200. When the family's record
// came the scripts logged its name, level, members and the role's duty, then the members with their ids, the highest
// contribution first; 1 sends the family's two notices, which the sample server logs with the record's 268 bytes. F
// also asks for the fort tournament's sign list, whose first family the scripts read from its reader, and for the
// family's summary by its name for the scripts (flag true), which comes back as their event with its fort and
// first building.
TEST_F(ClientRunTest, TheSampleFamilysEventListIsAskedForByKey) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 3\nkey 70\nwait 2\nkey 49\nwait 2\n";
  std::vector<fs::path> frames;
  const RunResult r = RunIntoTheWorld(2, frames, nullptr, nullptr, "ZQFamilySystem_ChangeFamilyNotice sent");
  worldSteps_.clear();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("ZQFamilySystem_RequestFamilyEventData asked"), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"FireEvent AxNetFamilySyncInfo", U8(u8"FamilyInfo 青山 level 0 members 2 duty 7\n"),
                                 U8(u8"FamilyMember 1 同伴 contribution 340 id ") + std::to_string(sampleworld::kMateId) + "\n",
                                 U8(u8"FamilyMember 2 墨客 contribution 120 id ") + std::to_string(sampleworld::kRoleId) + "\n",
                                 "ZQFamilySystem_ChangeFamilyNotice sent"}))
      << r.output;
  // The fort tournament's sign list came as a reader: the first 16-byte name and what is left.
  EXPECT_NE(r.output.find(U8(u8"FamilyTournamentSigned 2 first 青山 remain 3184\n")), std::string::npos) << r.output;
  // The summary: level 3, the sample fort (1) and the first building at level 2.
  EXPECT_NE(r.output.find(U8(u8"FamilyMiniInfoRsp 青山 level 3 fort 1 building 2\n")), std::string::npos) << r.output;
  std::ifstream served(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: family event list request bytes c8000000\n"), std::string::npos) << log;
  EXPECT_NE(log.find("sample_server: the fort tournament's sign list of two families (9639) answers it\n"), std::string::npos)
      << log;
  EXPECT_TRUE(InOrder(log, {"sample_server: family summary request flag 1\n",
                            "sample_server: the sample family's summary, one fort and two buildings (9523), answers it\n"}))
      << log;
  EXPECT_NE(log.find("sample_server: family notice 9618 (268 bytes) public=c7e0c9bdc3cbbdf1cdedb0cbb5e3d2e9cac2 "
                     "private=c3cbc4dabeddb5e3d5bdb8c4d4dad6dcc1f9\n"),
            std::string::npos)
      << log;
}

// F asks for the family's events and, through the scripts' search object, for a search page: the
// sample server answers with five events of five kinds and a page of 14 of its 15 families. The scripts log the five lines oldest first (the tables
// name the NPC, the building, the fort's map and the live skill) and the page's rows, and the
// family's file under "UserData" holds the five events. A second run against the same folder logs
// the lines from that file when the family's record comes, before F asks the server again, whose
// answer then adds nothing.
TEST_F(ClientRunTest, TheSampleFamilysHistoryIsLoggedKeptInItsFileAndReadBackNextRun) {
  const std::vector<std::string> lines = {
      U8(u8"2025年12月20日  14:0 Wolves 血盟的 狼王 正在攻击 船夫"), U8(u8"2025年12月20日  14:10 议事厅 升级为 2级"),
      U8(u8"2025年12月20日  14:20 【墨川】据点 攻占成功！"), U8(u8"2025年12月20日  14:30 【云生】加入血盟"),
      U8(u8"2025年12月20日  14:40 【同伴】将雕刻研发到3级。")};
  const auto logged = [&](const std::string& reason) {
    std::vector<std::string> out;
    for (const std::string& line : lines) out.push_back("FamilyHistory " + reason + " " + line + "\n");
    return out;
  };
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 5\nkey 70\nwait 2\n";
  std::vector<fs::path> frames;
  RunResult r = RunIntoTheWorld(2, frames, nullptr, nullptr, "FamilySearchRow 13 ");
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, logged("change"))) << r.output;
  EXPECT_EQ(r.output.find("FamilyHistory record"), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"UpdateJoinFamilyList 1/2 rows 14\n", U8(u8"FamilySearchRow 0 青山 level 3 同伴 members 3\n"),
                                 U8(u8"FamilySearchRow 13 盟14 level 5 盟主14 members 24\n")}))
      << r.output;
  // The scripts' search object asked for the page: level 1 and up, by level, descending.
  {
    std::ifstream served(root_ / "server.log");
    const std::string log((std::istreambuf_iterator<char>(served)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("sample_server: family search page 0 filters 1 (kind 4 value 1) sorts 1 (1 0) ascending 0\n"),
              std::string::npos)
        << log;
  }
  // The family's file, named by its id (0x5A11): the count and the five events.
  const auto familyFile = [&] {
    std::string found;
    for (const auto& entry : fs::recursive_directory_iterator(data_, ec_)) {
      std::string name = entry.path().filename().string();
      for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
      if (name == "family23057.data") found = entry.path().string();
    }
    return found;
  };
  const std::string file = familyFile();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(fs::file_size(file), 4u + 5 * 61);
  const std::string where = fs::relative(file, data_).string();
  EXPECT_EQ(where, "userdata/family23057.data");
  // The next run reads the lines back when the family's record comes; the server's list adds none.
  // A fresh server log (the server's port is read from it) and frames; the user data stays.
  fs::remove(root_ / "server.log", ec_);
  fs::remove_all(root_ / "shots", ec_);
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 5\nkey 70\nwait 2\n";
  frames.clear();
  r = RunIntoTheWorld(2, frames, nullptr, nullptr, "UpdateJoinFamilyList ");
  worldSteps_.clear();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::vector<std::string> order = logged("record");
  order.push_back("ZQFamilySystem_RequestFamilyEventData asked");
  EXPECT_TRUE(InOrder(r.output, order)) << r.output;
  EXPECT_EQ(r.output.find("FamilyHistory change"), std::string::npos) << r.output;
  EXPECT_EQ(fs::file_size(file), 4u + 5 * 61);
}

// The ferryman's capitol row: his dialogue open, 5 takes it (function 8, kind 33) and the capitol
// panel's invite form opens with the keyboard in its name box (the key's own "5" arrives there
// as its character: a backspace takes it out); "侠客" typed and confirmed, the
// server hears the invitation (14002: operation 1, the ferryman, the row's capitol, 10037 and the
// name in GBK) and the form closes. A frame through the OpenGL backend shows the form on the
// skin's panel.
TEST_F(ClientRunTest, TheFerrymansCapitolRowInvitesAFamily) {
  pid_t pid = -1;
  // The fort's post list (49): the middle of its first row (rows of 20 pixels from the list's top).
  const worldlayouts::Layout& fortList = warpanelslayout::kFortList;
  const int postX = fortList.x + 12 + 50, postY = fortList.y + 12 + 10;
  ServerStep("capitol-war");
  ServerStep("capitol-invitation");
  const std::string options = "--no-companion " + HeldSteps();
  const std::string script =
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 1\nkey 78\nwait-window NpcListView\n"
      "wait 1\nclick NpcListView\nwait 0.5\nclick AutoMove\nwait-window NPCDialogListView\nwait 1\nkey 53\n"
      "wait-window InviteJoinCapitolFamilyNameInput\nwait 0.5\nkey 8\ntype \\xcf\\xc0\\xbf\\xcd\nwait 0.5\nshot capitol-invite\n"
      "log-windows\nclick InviteJoinCapitolQueding\nwait 1\nlog-windows\n"
      "key 55\nwait-window CheckInviteJoinCapitolFormOK\nwait 0.5\nshot capitol-invitation\nlog-windows\n"
      "hover CheckInviteJoinCapitolFormCaption\nwait 0.5\nclick CheckInviteJoinCapitolFormOK\nwait 1\nlog-windows\n"
      "wait-window FortIncomeForm\nwait-window HireFortNpcListForm\nwait 0.5\nshot fort-panels\nlog-windows\n"
      "click-at " + std::to_string(postX) + " " + std::to_string(postY) +
      "\nwait 0.5\nclick HireFortNpcListOk\nwait 1\nclick FortIncomeCancel\nwait 1\nlog-windows\n"
      "wait-window HireFortNpcForm\nwait 0.5\nshot fort-hire\nlog-windows\nhover HireFortNpcText\nwait 0.5\n"
      "click HireFortNpcOk\nwait 1\nlog-windows\nclick HireFortNpcCancel\nwait 1\nlog-windows\n";
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", options.c_str(), script.c_str()));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  bool fortAsked = false, hireAsked = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (!fortAsked && out.find(": click CheckInviteJoinCapitolFormOK") != std::string::npos) {
      ServerStep("fort-panels");
      fortAsked = true;
    }
    if (!hireAsked && out.find(": click FortIncomeCancel") != std::string::npos) {
      ServerStep("fort-hire");
      hireAsked = true;
    }
    return out.find("run script: done") != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 AxFireNPCEntryFunc 8", ": shot capitol-invite",
                                 U8(u8"InviteJoinCapitolFamilyNameInput \"侠客\""), ": click InviteJoinCapitolQueding"}))
      << r.output;
  const std::string npc = "7707000000000200";  // 0x0002000000000777
  EXPECT_NE(log.find("sample_server: capitol invite 14002 bytes=01000000" + npc + "08000000" "35270000"
                     "cfc0bfcd" + std::string(24, '0') + "\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(CountOf(log, "capitol invite 14002"), 1u) << "one click, one invitation";
  // Confirmed, the form is gone from the windows logged after the click.
  const size_t confirmed = r.output.find(": click InviteJoinCapitolQueding");
  ASSERT_NE(confirmed, std::string::npos);
  const size_t after = r.output.find(": log-windows\n", confirmed);
  ASSERT_NE(after, std::string::npos) << r.output;
  // The windows of the listing at `at` (up to the script's next line).
  const auto listing = [&](size_t at) { return r.output.substr(at, r.output.find("run script: line ", at) - at); };
  EXPECT_EQ(listing(after).find(" InviteJoinCapitolForm \""), std::string::npos) << listing(after);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  // The form where its layout puts it, on the skin's panel: its light border along the top edge
  // (left of the close button), its translucent centre between the name box and the buttons.
  // GE_KEEP_CAPITOL_FRAME=<folder> keeps the frame and the logs to look at.
  if (const char* keep = std::getenv("GE_KEEP_CAPITOL_FRAME")) {
    for (const char* name : {"capitol-invite.png", "capitol-invitation.png", "fort-panels.png", "fort-hire.png"})
      fs::copy_file(shots / name, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "server.log") << log;
    std::ofstream(fs::path(keep) / "client.log") << r.output;
  }
  const Picture shot = ReadPng(shots / "capitol-invite.png");
  ASSERT_EQ(shot.width, 1024u) << r.output;
  const worldlayouts::Layout& form = warpanelslayout::kInvite;
  const std::string logged = "InviteJoinCapitolForm \"\" [" + std::to_string(form.x) + " " + std::to_string(form.y) + " " +
                             std::to_string(form.w) + " " + std::to_string(form.h) + "]";
  EXPECT_NE(r.output.find(logged, r.output.find(": shot capitol-invite")), std::string::npos) << logged << "\n" << r.output;
  int border = 0, centre = 0, probed = 0;
  const int closeX = form.x + 272;
  for (int x = form.x + 16; x < closeX; ++x) border += NearColour(shot.At(x, form.y + 1), sampleframe::kBorder, 3) ? 1 : 0;
  for (int y = form.y + 70; y < form.y + 94; y += 2)
    for (int x = form.x + 16; x < form.x + form.w - 16; x += 2, ++probed) centre += ShowsPanel(shot.At(x, y)) ? 1 : 0;
  EXPECT_EQ(border, closeX - form.x - 16) << "the panel's border along the invite form's top";
  EXPECT_EQ(centre, probed) << "the panel's centre below the name box";
  // The capitol war on the sample map (14091 at the step word "capitol-war": in war, 600 s left):
  // the war frame (53) shows the state and the minutes left, no side (no family of the war), on
  // the skin's tooltip frame (its border along the inner form's top).
  const size_t shotAt = r.output.find(": shot capitol-invite");
  EXPECT_TRUE(InOrder(r.output.substr(shotAt), {"CapitolInfoParent \"\" [" + std::to_string(warpanelslayout::kCapitolInfo.x) + " " +
                                                    std::to_string(warpanelslayout::kCapitolInfo.y) + " ",
                                                U8(u8"CapitolInfoWarState \"城战中\""), "CapitolInfoTime \""}))
      << r.output;
  const size_t timeAt = r.output.find("CapitolInfoTime \"", shotAt);
  ASSERT_NE(timeAt, std::string::npos);
  const int minutes = std::atoi(r.output.c_str() + timeAt + 17);
  EXPECT_TRUE(minutes >= 1 && minutes <= 9 && r.output.compare(timeAt + 18, 4, U8(u8"分\"")) == 0)
      << r.output.substr(timeAt, 40);
  const size_t nextStep = r.output.find("run script: line ", r.output.find(": log-windows\n", shotAt));
  for (const char* side : {"CapitolInfoDefText", "CapitolInfoAtkText"})
    EXPECT_EQ(r.output.substr(shotAt, nextStep - shotAt).find(side), std::string::npos) << side;
  FormRect inner;
  const size_t innerAt = r.output.find("CapitolInfoForm \"\" [", shotAt);
  ASSERT_NE(innerAt, std::string::npos) << r.output;
  ASSERT_EQ(std::sscanf(r.output.c_str() + innerAt + 19, "[%d %d %d %d]", &inner.x, &inner.y, &inner.w, &inner.h), 4);
  int infoBorder = 0;
  for (int x = inner.x + 16; x < inner.x + inner.w - 16; ++x)
    infoBorder += NearColour(shot.At(x, inner.y + 1), sampleframe::kTooltipBorder, 3) ? 1 : 0;
  EXPECT_EQ(infoBorder, inner.w - 32) << "the panel's border along the war frame's top at " << inner.y;
  EXPECT_NE(log.find("sample_server: the capitol war is on (14091: 600 s left)"), std::string::npos) << log;
  // The invitation of 墨客盟 (14001 kind 2 at the step word "capitol-invitation") waits in the
  // "Capitol" bubble; 7 uses it: the box shows the invitation on the skin's panel and its OK
  // accepts (14002 kind 3: the capitol, agree 1, the inviter and his family), the box closes. (The
  // pointer rests where the invite form's confirm button was, under the box's OK: it moves onto
  // the box's caption before the click.)
  EXPECT_NE(log.find("sample_server: a capitol invitation (14001 kind 2) is sent"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 AxAddBubble Capitol 城战"), "[Script] 100 AxUseBubbleByCapitol -1",
                                 "[Script] 100 AxDelBubble Capitol", ": shot capitol-invitation",
                                 U8(u8"CheckInviteJoinCapitolFormCaption \"血盟墨客盟盟主墨客邀请您血盟参加协防城战, 是否同意？\""),
                                 ": click CheckInviteJoinCapitolFormOK"}))
      << r.output;
  EXPECT_EQ(CountOf(log, "capitol invitation answer 14002"), 1u) << log;
  EXPECT_NE(log.find("sample_server: capitol invitation answer 14002 bytes=03000000" "02000000" "01"), std::string::npos)
      << log;
  const size_t accepted = r.output.find(": click CheckInviteJoinCapitolFormOK");
  ASSERT_NE(accepted, std::string::npos);
  const size_t afterAccept = r.output.find(": log-windows\n", accepted);
  ASSERT_NE(afterAccept, std::string::npos) << r.output;
  EXPECT_EQ(listing(afterAccept).find(" CheckInviteJoinCapitolForm \""), std::string::npos) << listing(afterAccept);
  const Picture box = ReadPng(shots / "capitol-invitation.png");
  ASSERT_EQ(box.width, 1024u) << r.output;
  // Where the box stood when it was shot: the last place the interface gave it before.
  const std::string placed = "box CheckInviteJoinCapitolForm stands at ";
  const size_t placedAt = r.output.rfind(placed, r.output.find(": shot capitol-invitation"));
  ASSERT_NE(placedAt, std::string::npos) << r.output;
  int invitationX = -1, invitationY = -1;
  ASSERT_EQ(std::sscanf(r.output.c_str() + placedAt + placed.size(), "%d %d", &invitationX, &invitationY), 2);
  const int boxCloseX = invitationX + 272;
  int boxBorder = 0;
  for (int x = invitationX + 16; x < boxCloseX; ++x)
    boxBorder += NearColour(box.At(x, invitationY + 1), sampleframe::kBorder, 3) ? 1 : 0;
  EXPECT_EQ(boxBorder, boxCloseX - invitationX - 16) << "the panel's border along the invitation box's top at " << invitationX << ","
                                                     << invitationY;
  // The fort's income (50) and post list (49) at the step word "fort-panels" (13101, 13121): the
  // three income texts (three miners at a rate of 5 over 60 and a base of 10: 25 an hour; 1200
  // gathered; at most 5000) and two rows (the ferryman's kind, its cell, its cost, hired or not);
  // the first row is chosen and hired: the server hears the fort, the post's NPC and its point
  // (13132) and the list closes; the income box closes on its button.
  const size_t fortAt = r.output.find(": shot fort-panels");
  ASSERT_NE(fortAt, std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output.substr(fortAt),
                      {"FortIncomeInComePerHourValue \"25\"", "FortIncomeTotalIncomeValue \"1200\"",
                       "FortIncomeIncomeLimitValue \"5000\"", ": click FortIncomeCancel"}))
      << r.output.substr(fortAt);
  EXPECT_TRUE(InOrder(r.output.substr(fortAt), {"HireFortNpcList \"", U8(u8"row 0 \"船夫|<45.40>|5|--|--|否\""),
                                                U8(u8"row 1 \"船夫|<49.44>|5|--|--|是\""),
                                                ": click HireFortNpcListOk"}))
      << r.output.substr(fortAt);
  EXPECT_NE(log.find("sample_server: the fort's income (13101) and its two posts (13121) are sent"), std::string::npos) << log;
  EXPECT_EQ(CountOf(log, "sample_server: fort hire 13132"), 1u) << log;
  EXPECT_NE(log.find("sample_server: fort hire 13132 fort 1 npc 101 at 4732,4212\n"), std::string::npos) << log;
  const size_t hired = r.output.find(": log-windows\n", r.output.find(": click HireFortNpcListOk"));
  ASSERT_NE(hired, std::string::npos) << r.output;
  for (const char* form : {" HireFortNpcListForm \"", " FortIncomeForm \""})
    EXPECT_EQ(listing(hired).find(form), std::string::npos) << form << listing(hired);
  const Picture fort = ReadPng(shots / "fort-panels.png");
  ASSERT_EQ(fort.width, 1024u) << r.output;
  int listBorder = 0;
  const int listCloseX = fortList.x + 372;
  for (int x = fortList.x + 16; x < listCloseX; ++x)
    listBorder += NearColour(fort.At(x, fortList.y + 1), sampleframe::kBorder, 3) ? 1 : 0;
  EXPECT_EQ(listBorder, listCloseX - fortList.x - 16) << "the panel's border along the post list's top";
  // The fort's hire box (48) on the sample map's notice 1 (5118 at the step word "fort-hire"): the
  // sample script fills its texts and opens it where its layout puts it, on the skin's panel. Its
  // hire button is the script's (the box sends nothing); its cancel button closes it.
  EXPECT_NE(log.find("sample_server: the sample map's notice 1 (5118) is sent"), std::string::npos) << log;
  const size_t hireAt = r.output.find(": shot fort-hire");
  ASSERT_NE(hireAt, std::string::npos) << r.output;
  const worldlayouts::Layout& hire = warpanelslayout::kFortHire;
  EXPECT_TRUE(InOrder(r.output.substr(hireAt),
                      {"HireFortNpcForm \"\" [" + std::to_string(hire.x) + " " + std::to_string(hire.y) + " " +
                           std::to_string(hire.w) + " " + std::to_string(hire.h) + "]",
                       U8(u8"HireFortNpcText \"雇佣船夫为据点采矿\""), U8(u8"HireFortNpcFortNameText \"据点："),
                       U8(u8"HireFortNpcNpcNameText \"雇员：船夫\""), U8(u8"HireFortNpcConditionMoney \"所需金钱：5\""),
                       U8(u8"HireFortNpcPropertyTime \"雇佣周期：60\""), ": click HireFortNpcOk"}))
      << r.output.substr(hireAt);
  const size_t okAt = r.output.find(": log-windows\n", r.output.find(": click HireFortNpcOk"));
  ASSERT_NE(okAt, std::string::npos) << r.output;
  EXPECT_NE(listing(okAt).find(" HireFortNpcForm \""), std::string::npos) << "the hire button leaves the box\n" << listing(okAt);
  const size_t cancelAt = r.output.find(": log-windows\n", r.output.find(": click HireFortNpcCancel"));
  ASSERT_NE(cancelAt, std::string::npos) << r.output;
  EXPECT_EQ(listing(cancelAt).find(" HireFortNpcForm \""), std::string::npos) << listing(cancelAt);
  EXPECT_EQ(CountOf(log, "sample_server: fort hire 13132"), 1u) << "the box's buttons send nothing\n" << log;
  const Picture hireShot = ReadPng(shots / "fort-hire.png");
  ASSERT_EQ(hireShot.width, 1024u) << r.output;
  // Its left edge (the ferryman's words over his head can cross its top).
  int hireBorder = 0, hireCentre = 0, hireProbed = 0;
  for (int y = hire.y + 16; y < hire.y + hire.h - 16; ++y)
    hireBorder += NearColour(hireShot.At(hire.x + 1, y), sampleframe::kBorder, 3) ? 1 : 0;
  for (int y = hire.y + 184; y < hire.y + 198; y += 2)
    for (int x = hire.x + 16; x < hire.x + hire.w - 16; x += 2, ++hireProbed) hireCentre += ShowsPanel(hireShot.At(x, y)) ? 1 : 0;
  EXPECT_EQ(hireBorder, hire.h - 32) << "the panel's border along the hire box's left edge";
  EXPECT_EQ(hireCentre, hireProbed) << "the panel's centre between the texts and the buttons";
}

// The family invitation: four seconds into the world the sample server's "墨客" invites the role
// into "墨客盟" (9567); the bubble shows on the sample's bubble bar (the skin's common button); the
// run script clicks it, the family panel's script accepts (SendInviteRsp) and the server logs 9631
// with is_agree 1 and the two ids. The bubble stands on the bar before the click and is gone after.
TEST_F(ClientRunTest, TheFamilyInvitationsBubbleIsClickedAndAccepted) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", "--no-companion --family-invite",
                                            "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\n"
                                            "wait-gone MessageBox_BN_OK_01\nwait-window FamilyBubble\nwait 1\n"
                                            "shot family-bubble\nclick FamilyBubble\nwait-gone FamilyBubble\nwait 1\n"
                                            "shot family-gone\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  const RunResult r = RunUntil([&](const std::string& out) {
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos;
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
  EXPECT_EQ(r.output.find(" waited over 60 s"), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(log, {"sample_server: a family invitation (9567) is sent",
                            "sample_server: family invitation answer 9631 is_agree=1 invitor=7a10 family=5d01"}))
      << log;
  EXPECT_EQ(CountOf(log, "family invitation answer 9631"), 1u) << "one click, one answer";
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 AxAddBubble Family 血盟"), U8(u8"[Script] 100 FamilyBubble shown 0 血盟"),
                                 "[Script] 100 FamilyBubble used 0", U8(u8"[Script] 100 ShowInviteFamilyPanel 墨客"),
                                 "[Script] 100 ZQFamilySystem_SendInviteRsp sent", "[Script] 100 FamilyBubble hidden 0",
                                 "[Script] 100 OpenFamilyBtnFlash false"}))
      << r.output;
  // The bubble at its place on the bar, the skin's "ButtonNormal" texel for texel inside its
  // outline; after the click that place shows something else.
  const Picture shown = ReadPng(shots / "family-bubble.png"), gone = ReadPng(shots / "family-gone.png");
  ASSERT_TRUE(shown.width == 1024 && gone.width == 1024) << "the shots before and after the click";
  const sampleframe::Image& b = sampleframe::kButtonNormal;
  const int bx = samplefamilybubblelayout::kFormRect.x + samplefamilybubblelayout::kBubbleRect.x;
  const int by = samplefamilybubblelayout::kFormRect.y + samplefamilybubblelayout::kBubbleRect.y;
  int before = 0, after = 0, probed = 0;
  for (int y = 2; y < b.h - 2; ++y)
    for (int x = 4; x < b.w - 4; ++x, ++probed) {
      const uint32_t want = sampleframe::ImageTexel(b, x, y) & 0xFFFFFFu;
      before += NearColour(shown.At(bx + x, by + y), want, 6);
      after += NearColour(gone.At(bx + x, by + y), want, 6);
    }
  EXPECT_EQ(before, probed) << "the bubble on the bar";
  EXPECT_LT(after, probed / 4) << "the bubble is gone";
}

// With the sample server's "--totem" the sample family's first totem stands 300 units to the
// spawn point's +x on the sample map (between the role and the world camera): once the family's data arrives (with the ferryman's full
// record) its ring of 51 markers ("Light_Field_rune_001.nif", flat kTotemRuneLift over the
// ground, opaque emissive indigo) lies every 7 degrees round it at table 59's range for the
// family's level (0), seen from the role standing at the spawn point; the indigo shows nowhere
// else. The ferryman, its totem NPC (16031), is announced to the scripts.
TEST_F(ClientRunTest, TheFamilysTotemStandsInARingOfMarkersOnTheGround) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 4\nshot totem\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server, "0", "--totem"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(180);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("FireEvent FamilyTotemAddEvent"), std::string::npos) << r.output;
  const Picture shot = ReadPng(shots / "totem.png");
  ASSERT_EQ(shot.width, 1024u);
  const auto indigo = [](uint32_t p) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(p >> (16 - 8 * c) & 0xFF) - int(std::lround(kTotemRuneColour[c] * 255.0f))) > 12) return false;
    return true;
  };
  const float tx = mapgen::kSampleSpawn[0] + 300.0f, ty = mapgen::kSampleSpawn[1];
  const float radius = float(rbin::kSampleTotemRange);
  std::vector<ScreenPoint> ring;
  for (int i = 0; i < 51; ++i) {
    const float angle = float(7 * i) * 3.14159265f / 180.0f;
    const float x = tx + radius * std::cos(angle), y = ty + radius * std::sin(angle);
    ring.push_back(ProjectFromSpawn(x, y, mapgen::SampleWorldHeight(x, y) + kTotemRuneLift));
  }
  // Each marker's colour within 2 pixels of its computed point.
  int missing = 0;
  std::string where;
  for (size_t i = 0; i < ring.size(); ++i) {
    bool seen = false;
    for (int dy = -2; dy <= 2 && !seen; ++dy)
      for (int dx = -2; dx <= 2 && !seen; ++dx) {
        const int x = ring[i].x + dx, y = ring[i].y + dy;
        seen = x >= 0 && y >= 0 && x < 1024 && y < 768 && indigo(shot.At(x, y));
      }
    if (!seen) ++missing, where += " " + std::to_string(i) + "@" + std::to_string(ring[i].x) + "," + std::to_string(ring[i].y);
  }
  EXPECT_EQ(missing, 0) << "markers not seen:" << where;
  // The indigo lies only on the ring: every indigo pixel is near one of its points (a marker is
  // about as wide as the points are apart).
  int outside = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      if (!indigo(shot.At(x, y))) continue;
      int nearest = 1 << 30;
      for (const ScreenPoint& p : ring) nearest = std::min(nearest, (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y));
      outside += nearest > 14 * 14 ? 1 : 0;
    }
  EXPECT_LE(outside, 0) << "indigo away from the ring";
}

}  // namespace clientrun
