// Runs of teams and other players: mates coming and going, following, friends and bubbles.
#include "tests/client/ClientRunFixture.h"

namespace clientrun {

// Another player comes into view: with the NPC's brief the sample server sends the brief of the
// team mate ("同伴") two cells beside the main player; the client asks for its record (16201, code
// 111, which the server logs), builds it ("CreatePlayer" from the scripts) and draws its body on
// the left of the main player's; once a frame has shown it, its leave fades it out ("DeletePlayer").
TEST_F(ClientRunTest, ATeamMateComesIntoViewBesideThePlayerAndLeaves) {
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1] - 208.0f;
  const ScreenPoint chest = ProjectFromSpawn(sx, sy, mapgen::SampleWorldHeight(sx, sy) + kHumanoidHeight * 0.6f);
  // The body: neither the meadow's grass nor its sky.
  const auto body = [](uint32_t pixel) { return !IsGrass(pixel) && !IsMeadowSky(pixel); };
  bool seen = false, asked = false;
  size_t scanned = 0;
  std::vector<fs::path> list;
  // The mate stays until a frame has shown him (the server's held step), however slow the client:
  // then he leaves, and the run ends once the client has deleted him.
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; !asked && scanned < world.size(); ++scanned) seen = seen || body(ReadPng(world[scanned]).At(chest.x, chest.y));
    if (seen && !asked) ServerStep("mate-leave"), asked = true;
    return asked && runOutput_->find("DeletePlayer: id") != std::string::npos;
  }, nullptr, 10, "", HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the mate is asked for (111)"), std::string::npos) << log;
  // Its full state (16051) follows the record: the body drawn below is the refreshed character.
  EXPECT_NE(log.find("sample_server: the mate's full state is sent"), std::string::npos) << log;
  EXPECT_NE(log.find("sample_server: the mate leaves view"), std::string::npos) << log;
  // The mate's id 0x0001000000000456.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "CreatePlayer: id 281474976711766", "DeletePlayer: id 281474976711766"}))
      << r.output;
  EXPECT_TRUE(seen) << "the mate's body at " << chest.x << "," << chest.y;
}

// The name plates of the sample world: the ferryman's plate holds his name, his title from his record
// ("<渡口>", the bracketed second line) and, above them, the quest mark the scripts name for a quest
// to hand in ("Plates.QuestMark", the generated art's gold disc); the team mate's plate shows the
// team icon ("Plates.TeamIcon", its sky-blue diamond) that the scripts put left of his name. Both are
// looked for in one OpenGL frame: the mark over the ferryman's projected head, horizontally centred
// on him, and the icon in the band between the mate's head and 80 above it, left of his middle only.
TEST_F(ClientRunTest, TheFerrymansPlateShowsHisQuestMarkAndTheMatesTheTeamIcon) {
  using sampleplates::kQuestMark, sampleplates::kTeamIcon;
  const int markTexels = sampleplates::ColourCount(0, kQuestMark);
  const int iconTexels = sampleplates::ColourCount(sampleplates::kSide, kTeamIcon);
  ASSERT_GE(markTexels, 100);
  ASSERT_GE(iconTexels, 100);
  // The ferryman: his clothes' top and the 110 rows above it, 30 columns to either side.
  const ScreenPoint npcChest = ProjectSampleNpcPoint((kClothesBottom + kClothesTop) * 0.5f);
  const ScreenPoint npcTop = ProjectSampleNpcPoint(kClothesTop);
  // The mate two cells beside the spawn point; his plate hangs between his head's top and 80 above.
  const float mx = mapgen::kSampleSpawn[0], my = mapgen::kSampleSpawn[1] - 208.0f;
  const float mateGround = mapgen::SampleWorldHeight(mx, my);
  const ScreenPoint mateHead = ProjectFromSpawn(mx, my, mateGround + kHumanoidHeight);
  const ScreenPoint mateHigh = ProjectFromSpawn(mx, my, mateGround + kHumanoidHeight + 80.0f);
  struct Found {
    int count = 0, x0 = 1 << 20, x1 = -1, y0 = 1 << 20, y1 = -1;
  };
  const auto find = [](const Picture& p, int x0, int y0, int x1, int y1, uint32_t colour) {
    Found f;
    for (int y = std::max(0, y0); y <= std::min(int(p.height) - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(int(p.width) - 1, x1); ++x)
        if (NearColour(p.At(x, y), colour, 12)) {
          ++f.count;
          f.x0 = std::min(f.x0, x), f.x1 = std::max(f.x1, x), f.y0 = std::min(f.y0, y), f.y1 = std::max(f.y1, y);
        }
    return f;
  };
  const auto mark = [&](const Picture& p) { return find(p, npcChest.x - 30, npcTop.y - 110, npcChest.x + 30, npcTop.y, kQuestMark); };
  const int bandTop = mateHigh.y - 40, bandBottom = mateHead.y;
  const auto iconLeft = [&](const Picture& p) { return find(p, mateHead.x - 80, bandTop, mateHead.x, bandBottom, kTeamIcon); };
  const auto iconRight = [&](const Picture& p) {
    return find(p, mateHead.x + 1, bandTop, mateHead.x + 80, bandBottom, kTeamIcon);
  };
  const auto shows = [&](const Picture& p) {
    return p.width == 1024 && mark(p).count >= markTexels * 3 / 4 && iconLeft(p).count >= iconTexels * 3 / 4;
  };
  std::vector<fs::path> list;
  fs::path found;
  size_t scanned = 0;
  // The mate stays in view (the server's held steps) until a frame has shown both.
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; found.empty() && scanned < world.size(); ++scanned)
      if (shows(ReadPng(world[scanned]))) found = world[scanned];
    return !found.empty();
  }, nullptr, 10, "", HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "CreatePlayer: id 281474976711766",
                                 "TeamIcon 281474976711766 true"}))
      << r.output;
  ASSERT_FALSE(list.empty());
  const Picture shot = ReadPng(found.empty() ? list.back() : found);
  ASSERT_EQ(shot.width, 1024u);
  const Found m = mark(shot);
  EXPECT_GE(m.count, markTexels * 3 / 4) << "the quest mark above " << npcChest.x << "," << npcTop.y;
  EXPECT_LE(m.count, markTexels + 16) << "one mark";
  if (m.count > 0) {
    // The plate hangs from his head's anchor, which his turn to the player moves off the column.
    EXPECT_LE(std::abs((m.x0 + m.x1) / 2 - npcChest.x), 12) << "the mark over his middle: " << m.x0 << ".." << m.x1;
    EXPECT_LE(m.y1 - m.y0, sampleplates::kSide) << "one mark high";
    // His name and title stand between the mark and his head: light glyph pixels below the mark.
    int glyphs = 0;
    for (int y = m.y1 + 1; y < npcTop.y; ++y)
      for (int x = npcChest.x - 30; x <= npcChest.x + 30; ++x) {
        const uint32_t px = shot.At(std::clamp(x, 0, 1023), std::clamp(y, 0, 767));
        glyphs += (px >> 16 & 0xFF) >= 200 && (px >> 8 & 0xFF) >= 200 && (px & 0xFF) >= 200 ? 1 : 0;
      }
    EXPECT_GE(glyphs, 20) << "the name and title lines below the mark (rows " << m.y1 + 1 << ".." << npcTop.y << ")";
  }
  const Found left = iconLeft(shot);
  EXPECT_GE(left.count, iconTexels * 3 / 4) << "the team icon left of " << mateHead.x << " in rows " << bandTop << ".."
                                           << bandBottom;
  EXPECT_LE(left.count, iconTexels + 16) << "one icon";
  if (left.count > 0) { EXPECT_LT(left.x1, mateHead.x - 8) << "the icon clear of the name's middle"; }
  EXPECT_EQ(iconRight(shot).count, 0) << "nothing of the icon right of the mate's middle";
}

// With the sample team scenario: a third player's application reaches the leading role (the
// scripts' bubble, a detail request for him), then the mate leads, team follow starts for the role
// and the leader's position 400 units east arrives: the role walks there. Before that the mate's
// chat line reaches the scripts with its mood and goods link, a system notice with his name and a
// number reaches them on lane 1, and his trade is opened and cancelled: the cancellation's notice
// goes to the board (kind 3, the red one of the lane of two), and the frame drawn once it is the
// newest notice (one frame written, through the OpenGL backend) shows it there in red.
// The boxes come one at a time: the welcome box is answered, then the tower's record and its
// level's failure open the tower panel's dialog with the bosses' life and the seconds left (the run
// challenges the level again, it fails again, and the run gives up), then the new leader's follow
// question (9371) is asked in the request panel with its 60 seconds; the run script agrees, and
// the server hears answer 0 (9382).
// Then T opens the team window ("winTeam.fcf"): it lists the role and the mate in rows 1 and 2 with
// their careers and levels, and the mate's model stands in "TeammateAvatar2" (frames asked for
// through the OpenGL backend); T again closes it. Then the run clicks the sample team form's
// "btnTeamInvite": the server logs the invitation's 40 bytes, the form's text shows the sent text
// and the answer's, and a frame through the OpenGL backend shows the form's colour. With the team
// the mate's voice chat invitation shows its bubble on the form; the run clicks it and the server
// hears the acceptance (15913).
// Once the role has followed, the run plays the sample scripts' developer keys: V switches the
// video mode (the main player is hidden, and the speed-up line goes to the server as a
// game-master chat line on channel 9), P turns the scene flat grey through the post-process chain
// (a frame through the OpenGL backend shows the sky's grey) and back, then R changes the window to
// 800 x 600: the scripts hear "Resolution_Changed" and the OpenGL backend draws frames of the new
// size.
TEST_F(ClientRunTest, TheRoleFollowsItsTeamLeader) {
  sampleForms_ = true;
  pid_t pid = -1;
  // Without the summoned companions: the role's would stand where the video mode hides her.
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", "--team --no-companion --tower-retry-fails",
                                            "wait-notice 对方取消交易！\nshot notice\n"
                                            "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                                            "wait-window TTTChallengeFailForm\nlog-windows\nclick TTTChallengeFailReChallenge\nwait 1\n"
                                            "wait-window TTTChallengeFailForm\nwait 0.5\nlog-windows\nclick TTTChallengeFailCancel\n"
                                            "wait-window MessageBox_BN_Cancel_02\nwait 0.5\nclick MessageBox_BN_Cancel_02\nwait 1\n"
                                            "click TTTChallengeFailCancel\nwait-window MessageBox_BN_OK_02\nwait 0.5\n"
                                            "click MessageBox_BN_OK_02\nwait 1\nlog-windows\n"
                                            "wait-window TeamMsgForm\nlog-windows\nclick TeamMsg_BN_OK\n"
                                            "key 84\nclick btnTeamList\nwait 2\nlog-windows\nshot team1\nwait 1\nshot team2\nkey 84\n"
                                            "wait-window btnTeamInvite\nclick btnTeamInvite\nwait 1\nshot invite\n"
                                            "wait-window HWTalkBubble\nwait 1\nshot voice\nclick HWTalkBubble\n"
                                            "wait 8\nkey 86\nwait 6\nkey 85\nwait 1\nshot video\nlog-footprints\nkey 85\nwait 1\nkey 80\nwait 2\nshot grey\nkey 80\n"
                                            "key 82\nwait 2\nshot small\nlog-windows\n"
                                            "wait-window FollowStatusText\nkey 123\nwait-gone FollowStatusText\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  const fs::path serverLog = root_ / "server.log";
  auto readLog = [&] {
    std::ifstream in(serverLog);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string speedLine = "sample_server: chat line type=9 \"/gm addspeed 100\"";
  const std::string cancelled = U8(u8"notice(3): 对方取消交易！");
  const std::string invited = U8(u8"[Script] 100 txtTeamStatus 侠客已接受组队邀请");
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find("drawing backend unavailable") != std::string::npos) return true;
    return out.find("AxAddBubble Team") != std::string::npos && out.find(cancelled) != std::string::npos &&
           out.find("run script: done") != std::string::npos && readLog().find(" to=3728,3328") != std::string::npos &&
           readLog().find("(9382)") != std::string::npos && out.find("Resolution_Changed") != std::string::npos &&
           out.find("DebugKeys P: flat colourise false") != std::string::npos &&
           readLog().find(speedLine) != std::string::npos && readLog().find("team invitation 9083") != std::string::npos &&
           out.find(invited) != std::string::npos && readLog().find("voice chat answer 15913") != std::string::npos &&
           out.find("FireEvent FortFinished") != std::string::npos &&
           readLog().find("tower choice 14601 operation 3") != std::string::npos &&
           readLog().find("tower choice 14601 operation 4") != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string log = readLog();
  EXPECT_NE(r.output.find("AxAddBubble Team"), std::string::npos) << r.output;
  EXPECT_NE(log.find("sample_server: a third player applies to the team"), std::string::npos) << log;
  EXPECT_NE(log.find("sample_server: the mate leads and the role follows him"), std::string::npos) << log;
  EXPECT_NE(log.find(" to=3728,3328"), std::string::npos) << log << r.output;
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The mate's chat line, the notice and the trade.
  EXPECT_TRUE(InOrder(log, {"the mate's chat line, a notice and his trade are sent", "the mate cancels the trade"})) << log;
  // The sample map's fort war starts with its sound, once, and ends.
  EXPECT_TRUE(InOrder(log, {"the fort war starts (13141 state 0)", "the fort war is over (13141 state 5)"})) << log;
  EXPECT_TRUE(InOrder(r.output, {"FireEvent FortStarted", "FireEvent FortFinished"})) << r.output;
  const std::string warSound = "[WarManager] 100 sound Morvath_Sound/Ui/ui_war_start";
  const size_t soundAt = r.output.find(warSound);
  EXPECT_NE(soundAt, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(warSound, soundAt + 1), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("FireEvent FortStarted", r.output.find("FireEvent FortStarted") + 1), std::string::npos);
  EXPECT_NE(r.output.find(U8(u8"[Script] 100 RecvChat 4 同伴 你好<mood|id=5>看<superlink|type=3|")), std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(U8(u8"[Script] 100 ServerNotify 1 同伴 获得了 12 枚铜钱")), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 AxAddBubble Deal 交易"), cancelled})) << r.output;
  // With the chat line the scripts log the map's environment file and the watched role and mate.
  EXPECT_NE(r.output.find("[Script] 100 Watch sample_world.lgc 281474976710947 281474976711766"), std::string::npos)
      << r.output;
  // The newest line of the lane of two, centred: red as wide as the seven glyphs of "对方取消交易！"
  // (12 pixels each), none beyond them on that line (the scripts' longer red notice is not the
  // newest).
  // The frame written is checked when the cancellation was still the newest notice of that frame
  // (the scripts' own red notice comes every four seconds of the client's clock, and a frame of a
  // loaded client can last as long).
  const bool newest =
      r.output.find("run script: shot notice with the newest notice \"" + U8(u8"对方取消交易！") + "\"") != std::string::npos;
  EXPECT_NE(r.output.find("run script: shot notice with the newest notice"), std::string::npos) << r.output;
  const Picture frame = ReadPng(shots / "notice.png");
  ASSERT_EQ(frame.width, 1024u) << "the notice frame: " << r.output;
  ASSERT_EQ(frame.height, 768u);
  const int lineHeight = DefaultFontLineHeight();
  ASSERT_GT(lineHeight, 0) << "the interface font";
  const auto [top, bottom] = LaneTwoNoticeRows(lineHeight);
  const int half = 7 * 12 / 2 + 4;
  int inside = 0, beyond = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 512 - 3 * half; x < 512 + 3 * half; ++x)
      (std::abs(x - 512) <= half ? inside : beyond) += IsNoticeRed(frame.At(x, y)) ? 1 : 0;
  if (newest) {
    EXPECT_GE(inside, 40) << "the cancellation's red at rows " << top << ".." << bottom;
    EXPECT_EQ(beyond, 0) << "red beyond the cancellation's width";
  }
  // The tower's failure dialog: the boss's HP left now and before, a countdown to the end of the
  // level's minute (the server's timeout in the client's seconds), retry on without a cost; the run
  // clicks it and the server hears the choice (14601, operation 3).
  const std::string towerSent = "sample_server: the tower record and its level's failure are sent (timeout ";
  const size_t sentAt = log.find(towerSent);
  ASSERT_NE(sentAt, std::string::npos) << log;
  const long timeout = std::atol(log.c_str() + sentAt + towerSent.size());
  EXPECT_NE(r.output.find("TTTChallengeFailBossHp \"35%\""), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("TTTChallengeFailOldBossHp \"0%\""), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("TTTFailCostGroup \""), std::string::npos) << "no cost shown" << r.output;
  const size_t cd = r.output.find("TTTChallengeFailCD \"");
  ASSERT_NE(cd, std::string::npos) << r.output;
  const int seconds = std::atoi(r.output.c_str() + cd + 20);
  ShownWindow tower;
  ASSERT_TRUE(ShownBefore(r.output, cd, "TTTChallengeFailForm", tower)) << r.output;
  EXPECT_TRUE(CountdownToFits(seconds, timeout, tower))
      << seconds << " s left to " << timeout << " at the client's second " << tower.seconds << ", logged at "
      << tower.logged << ", shown at " << tower.shown << " after " << tower.before;
  EXPECT_TRUE(InOrder(log, {towerSent, "sample_server: tower choice 14601 operation 3 (challenge again)"})) << log;
  // The retried level fails again (two of three): Cancel asks whether to give up (a box the dialog
  // asks for shows at once beside it); No keeps the dialog and sends nothing,
  // the second Cancel asks again and Yes gives up (operation 4) once, closing the dialog.
  const auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_TRUE(InOrder(log, {"sample_server: tower choice 14601 operation 3 (challenge again)",
                            "sample_server: the retried level fails again (14601: two of three",
                            "sample_server: tower choice 14601 operation 4 (give up)"}))
      << log;
  EXPECT_EQ(count(log, "sample_server: tower choice 14601 operation 4"), 1u) << log;
  EXPECT_EQ(count(log, "sample_server: tower choice 14601 operation"), 2u) << log;
  EXPECT_TRUE(InOrder(r.output, {"click TTTChallengeFailCancel", "click MessageBox_BN_Cancel_02",
                                 "click TTTChallengeFailCancel", "click MessageBox_BN_OK_02"}))
      << r.output;
  const size_t lastListing = r.output.rfind(": log-windows\n");
  const size_t retryListing = r.output.rfind(": log-windows\n", r.output.rfind("click TTTChallengeFailCancel"));
  ASSERT_TRUE(lastListing != std::string::npos && retryListing != std::string::npos) << r.output;
  const std::string retried = r.output.substr(retryListing, r.output.find("click TTTChallengeFailCancel", retryListing) - retryListing);
  EXPECT_NE(retried.find("TTTChallengeFailBossHp \"35%\""), std::string::npos) << retried;
  EXPECT_EQ(r.output.find("TTTChallengeFailForm \"", lastListing), std::string::npos) << r.output.substr(lastListing);

  // The team window's list page: the role and the mate in rows 1 and 2 (the leader first: the role
  // leads until the mate takes over), then the question and its answer.
  const auto rowsInOrder = [&](const char8_t* first, const char8_t* second) {
    size_t at = r.output.find("bgTeamForm");
    for (const std::string& want :
         {"TeammateName1 \"" + U8(first) + "\"", U8(u8"TeammateJob1 \"战士\""), std::string("TeammateLv1 \"1\""),
          "TeammateName2 \"" + U8(second) + "\"", U8(u8"TeammateJob2 \"战士\""), std::string("TeammateLv2 \"1\"")}) {
      if (at == std::string::npos) return false;
      at = r.output.find(want, at);
    }
    return at != std::string::npos;
  };
  EXPECT_TRUE(rowsInOrder(u8"墨客", u8"同伴") || rowsInOrder(u8"同伴", u8"墨客")) << r.output;
  // The question with its seconds: 60 when shown, counting down once a second until it is logged.
  const size_t question = r.output.find("TeamMsg_Text \"");
  ASSERT_NE(question, std::string::npos) << r.output;
  const std::string line = r.output.substr(question, r.output.find('\n', question) - question);
  const size_t open = line.rfind('(');
  ASSERT_NE(open, std::string::npos) << line;
  const int asked = std::atoi(line.c_str() + open + 1);
  ShownWindow form;
  ASSERT_TRUE(ShownBefore(r.output, question, "TeamMsgForm", form)) << r.output;
  EXPECT_TRUE(CountdownFits(asked, 60, form) && line.substr(open).find(")\"") != std::string::npos)
      << line << " logged at " << form.logged << ", shown at " << form.shown << " after " << form.before;
  EXPECT_NE(log.find("sample_server: the follow question is answered (9382): answer 0"), std::string::npos) << log;
  EXPECT_EQ(CountOf(log, "(9382)"), 1u) << "answered once";
  // The follow shows its text below the head frame until F12 ends it (9412, told back by 9431).
  // (The run script logs a step as it begins, so the form's wait may stand before the cleared text.)
  EXPECT_TRUE(InOrder(r.output, {U8(u8"StatusChanged TeamFollow '你正在跟随同伴，按F12退出跟随'"), "HotKey F12: team follow stopped",
                                 "StatusChanged TeamFollow 'nil'"}))
      << r.output;
  EXPECT_TRUE(InOrder(r.output, {"HotKey F12: team follow stopped", "wait-gone FollowStatusText"})) << r.output;
  EXPECT_TRUE(InOrder(log, {"sample_server: the mate leads and the role follows him", "sample_server: the role stops following (9412)\n"}))
      << log;

  // A GL frame with the team window (its first card's frame colour) shows a model in
  // "TeammateAvatar2": pixels of the avatar window differ from the card's frame.
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  const auto near = [](uint32_t rgb, uint32_t argb) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(rgb >> shift & 0xFF) - int(argb >> shift & 0xFF)) > 2) return false;
    return true;
  };
  using namespace teamlayout;
  const int cardX = kFormX + kCardX, cardY = kFormY + kPageY + kCardY;
  size_t windowFrames = 0, modelFrames = 0;
  for (const char* name : {"team1.png", "team2.png"}) {
    const Picture p = ReadPng(shots / name);
    if (p.width != 1024 || p.height != 768) continue;
    // The first card's bottom band, below its texts, in the frame colour.
    int framed = 0;
    for (int x = cardX + 4; x < cardX + kCardW - 4; ++x) framed += ShowsPanel(p.At(x, cardY + kCardH - 6));
    if (framed < (kCardW - 8) * 3 / 4) continue;
    ++windowFrames;
    const int ax = cardX + kCardStep + kAvatarX, ay = cardY + kAvatarY;
    int model = 0;
    for (int y = ay; y < ay + kAvatarH; ++y)
      for (int x = ax; x < ax + kAvatarW; ++x) model += !ShowsPanel(p.At(x, y));
    if (model > 200) ++modelFrames;
  }
  EXPECT_GT(windowFrames, 0u) << "the team window in a GL frame";
  EXPECT_GT(modelFrames, 0u) << "a model in TeammateAvatar2";

  // The procedure the scripts see: none while they load, the world's (3) once it is entered.
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 AxGetCurProcedure -1", "ProcedureChanged 3", "[Script] 100 AxGetCurProcedure 3"}))
      << r.output;
  // The developer keys: video mode and its speed line, then the new size.
  EXPECT_TRUE(InOrder(r.output, {"DebugKeys V: video mode true", "DebugKeys P: flat colourise true",
                                 "DebugKeys P: flat colourise false", "DebugKeys R: ChangeResolution 800 600",
                                 "[Script] 100 Resolution_Changed"}))
      << r.output;
  // P: the scene in flat grey, the sky along the top the grey of the meadow's fog colour (the
  // interface is drawn after the chain, in its colours).
  const Picture grey = ReadPng(shots / "grey.png");
  ASSERT_EQ(grey.width, 1024u) << "the grey frame\n" << r.output;
  const float* fog = &mapgen::kMeadowSetting[9];
  const int skyGrey =
      int(std::lround(255.0f * (postfx::kGrey[0] * fog[0] + postfx::kGrey[1] * fog[1] + postfx::kGrey[2] * fog[2])));
  const auto isSkyGrey = [&](uint32_t p) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(p >> shift & 0xFF) - skyGrey) > 3) return false;
    return true;
  };
  EXPECT_GT(ShareOf(grey, 0, 0, 1023, 11, isSkyGrey), 0.2) << "the grey sky along the top, grey " << skyGrey;
  EXPECT_EQ(ShareOf(grey, 0, 0, 1023, 11, IsMeadowSky), 0.0) << "no coloured sky left";
  EXPECT_EQ(CountOf(log, "chat line type=9"), 1u) << log;
  EXPECT_NE(log.find(speedLine), std::string::npos) << log;
  // GE_KEEP_KEY_FRAMES=<folder> keeps the frames to look at.
  if (const char* keep = std::getenv("GE_KEEP_KEY_FRAMES"))
    fs::copy(shots, keep, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec_);
  const Picture small = ReadPng(shots / "small.png");
  EXPECT_EQ(small.width, 800u) << "a frame of 800 x 600\n" << r.output;
  EXPECT_EQ(small.height, 600u);
  // At 800 x 600 the scripts laid every form out again by its anchor: each shown form lies on the
  // screen, the mini-map keeps its distance to the right edge and the chat its distance to the
  // bottom, the skill bar stays in the middle; the bag, when it shows, keeps its distance to the
  // right edge.
  {
    const std::vector<FormRect> laid = LoggedForms(r.output, "shot small", 800, 600);
    EXPECT_NE(r.output.find("Resolution_Changed: "), std::string::npos) << r.output;
    int found = 0;
    for (const FormRect& f : laid) {
      EXPECT_TRUE(f.x >= 0 && f.y >= 0 && f.x + f.w <= 800 && f.y + f.h <= 600) << f.name << " " << f;
      if (f.name == "GoodsForm") {
        EXPECT_EQ(f.x + f.w, 800 - (1024 - baglayout::kFormX - baglayout::kFormW)) << f;
      }
      if (f.name == minimaplayout::kForm) {
        ++found;
        EXPECT_EQ(f.x, 800 - (1024 - minimaplayout::kFormRect.x)) << f;
      } else if (f.name == worldlayouts::kShown[2].form) {
        // (Three lines high on the small screen, its bottom edge kept.)
        ++found;
        EXPECT_EQ(f.y + f.h, 600 - (768 - worldlayouts::kShown[2].y - worldlayouts::kShown[2].h)) << f;
        EXPECT_LT(f.h, worldlayouts::kShown[2].h) << f;
      } else if (f.name == skilllayout::kForm) {
        ++found;
        EXPECT_EQ(f.x, (800 - skilllayout::kFormW) / 2) << f;
      }
    }
    EXPECT_EQ(found, 3) << "the mini-map, the chat and the skill bar are listed";
  }
  // The invitation button: the scripts' handler sends 9083 with the role's id and "侠客" (the 40
  // bytes as the server logs them); the sent text (shown before the call returns 1) and the
  // answer's reach "txtTeamStatus"; the form's skin panel (its translucent centre clear of its text
  // and button, its light border along the top edge) frames them.
  EXPECT_NE(log.find("sample_server: team invitation 9083 (40 bytes) inviter=281474976710947 name=cfc0bfcd "
                     "bytes=2301000000000100cfc0bfcd" + std::string(56, '0') + "\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(CountOf(log, "team invitation 9083"), 1u) << "one click, one invitation";
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 txtTeamStatus 组队邀请已发出"), "[Script] 100 SampleTeam invite 1", invited}))
      << r.output;
  const Picture invite = ReadPng(shots / "invite.png");
  ASSERT_EQ(invite.width, 1024u) << "the invitation frame";
  {
    using namespace sampleteamlayout;
    int centre = 0, probed = 0, border = 0;
    for (int y = kFormRect.y + kClearRect.y; y < kFormRect.y + kClearRect.y + kClearRect.h; y += 2)
      for (int x = kFormRect.x + kClearRect.x; x < kFormRect.x + kClearRect.x + kClearRect.w; x += 2, ++probed)
        centre += ShowsPanel(invite.At(x, y));
    for (int x = kFormRect.x + 16; x < kFormRect.x + kFormRect.w - 16; ++x) border += near(invite.At(x, kFormRect.y + 1), sampleframe::kBorder);
    EXPECT_EQ(centre, probed) << "the panel's centre at the team form's clear rectangle";
    EXPECT_EQ(border, kFormRect.w - 32) << "the panel's border along the team form's top";
  }
  // With the team the mate's voice chat invitation (15911) adds the bubble "语音聊天"; the scripts
  // show it as the skin's button on the team form, the run clicks it and the invitation is
  // accepted: the server hears 15913 with the conversation's key, the mate and no refusal.
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 AxAddBubble HWTalk 语音聊天"),
                                 U8(u8"[Script] 100 HWTalkBubble shown 0 语音聊天 60"), "[Script] 100 HWTalkBubble used 0",
                                 "[Script] 100 InvitePZTalk 60 ", "[Script] 100 HWTalkBubble hidden 0"}))
      << r.output;
  EXPECT_NE(log.find("sample_server: voice chat answer 15913 key=1407374883553281 inviter=281474976711766 "
                     "refuse=0\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(CountOf(log, "voice chat answer 15913"), 1u) << "one click, one answer";
  {
    // The bubble at (136, 12) of the form, 32 x 16, the common button: the skin's "ButtonNormal"
    // texel for texel inside its outline.
    const Picture voice = ReadPng(shots / "voice.png");
    ASSERT_EQ(voice.width, 1024u) << "the voice bubble's frame";
    const sampleframe::Image& b = sampleframe::kButtonNormal;
    const int bx = sampleteamlayout::kFormRect.x + 136, by = sampleteamlayout::kFormRect.y + 12;
    int same = 0, probed = 0;
    std::string first;
    for (int y = 2; y < b.h - 2; ++y)
      for (int x = 4; x < b.w - 4; ++x, ++probed) {
        const uint32_t want = sampleframe::ImageTexel(b, x, y) & 0xFFFFFFu, got = voice.At(bx + x, by + y);
        if (near(got, want)) ++same;
        else if (first.empty()) first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got) + " not " + std::to_string(want);
      }
    EXPECT_EQ(same, probed) << "the bubble's icon: " << first;
  }
  if (small.width == 800 && small.height == 600) {
    // After the device's reset the world still draws: right of the panels the strip holds many
    // colours, not one flat colour (the clear colour of a world not drawn), and nowhere do models
    // stand black (drawn without their textures).
    std::map<uint32_t, size_t> buckets;
    size_t all = 0;
    for (int y = 190; y < 600; ++y)
      for (int x = 680; x < 800; ++x, ++all) ++buckets[small.At(x, y)];
    size_t most = 0;
    for (const auto& [colour, count] : buckets) most = std::max(most, count);
    EXPECT_GE(buckets.size(), 200u) << "the world right of the panels";
    EXPECT_LT(double(most) / double(all), 0.3) << "one colour fills the world's strip";
    const auto black = [](uint32_t p) { return (p >> 16 & 0xFF) < 0x20 && (p >> 8 & 0xFF) < 0x20 && (p & 0xFF) < 0x20; };
    // The forms' translucent panels are told from the world by their logged rectangles.
    const std::vector<FormRect> smallForms = LoggedForms(r.output, "shot small", 800, 600);
    EXPECT_FALSE(smallForms.empty()) << "the forms over the 800 x 600 frame\n" << r.output;
    const auto [blackPixels, worldPixels] = WorldCount(small, 0, 0, 799, 599, smallForms, black);
    // (The forms laid out again stand on the smaller screen and cover most of it.)
    EXPECT_GT(worldPixels, 800u * 600u / 8) << "the world's pixels of the 800 x 600 frame; forms: " << ::testing::PrintToString(smallForms);
    EXPECT_LT(double(blackPixels), 0.005 * double(worldPixels)) << "black models";
    // The scripts' panel keeps its place and its title's glyphs: the title's ink (what differs
    // from the panel's frame colour) is the one of the frame before the change.
    const Picture before = ReadPng(shots / "notice.png");
    ASSERT_EQ(before.width, 1024u);
    const auto ink = [](const Picture& p, int x, int y) {
      return !ShowsPanel(p.At(x, y));
    };
    size_t inkBefore = 0, same = 0, inkAfter = 0;
    for (int y = 20; y < 76; ++y)
      for (int x = 20; x < 212; ++x) {
        inkBefore += ink(before, x, y) ? 1 : 0;
        inkAfter += ink(small, x, y) ? 1 : 0;
        same += ink(before, x, y) && ink(small, x, y) ? 1 : 0;
      }
    EXPECT_GT(inkBefore, 40u) << "the title's glyphs before the change";
    EXPECT_GE(same, inkBefore * 9 / 10) << "the title's glyphs after the change";
    EXPECT_LE(inkAfter, inkBefore + inkBefore / 10) << "the title's glyphs after the change";
  }
  // The frame taken in video mode (six seconds after V, the interface hidden by U so that no panel
  // covers the middle): the camera still looks at the player, but no dark pixels of its trousers
  // or its shadow stand in the middle. The following role's walk still leaves its prints there
  // (the hidden model's feet keep their keys): the prints the frame drew, as logged after it, are
  // not counted dark (a disc round each, its half diagonal and two pixels).
  const Picture hidden = ReadPng(shots / "video.png");
  ASSERT_EQ(hidden.width, 1024u) << "a frame before the resolution change";
  const auto dark = [](uint32_t p) { return (p >> 16 & 0xFF) < 0x40 && (p >> 8 & 0xFF) < 0x40 && (p & 0xFF) < 0x40; };
  const std::vector<FormRect> videoForms;  // none: the interface is hidden
  struct Print {
    float x, y, reach;
  };
  std::vector<Print> prints;
  const size_t printsAt = r.output.find("run script: footprints placed ", r.output.find(": shot video\n"));
  ASSERT_NE(printsAt, std::string::npos) << "the prints of the video-mode frame\n" << r.output;
  const size_t printsEnd = r.output.find("run script: line ", printsAt);
  for (size_t at = r.output.find("run script: footprint at ", printsAt); at < printsEnd;
       at = r.output.find("run script: footprint at ", at + 1)) {
    float x = 0, y = 0, cx = 0, cy = 0, life = 0;
    if (std::sscanf(r.output.c_str() + at, "run script: footprint at %f %f corner %f %f life %f", &x, &y, &cx, &cy, &life) == 5)
      prints.push_back({x, y, std::hypot(cx - x, cy - y) + 2.0f});
  }
  const auto onPrint = [&](int x, int y) {
    return std::any_of(prints.begin(), prints.end(),
                       [&](const Print& p) { return std::hypot(float(x) - p.x, float(y) - p.y) <= p.reach; });
  };
  size_t darkPixels = 0, middlePixels = 0;
  std::string darkAt;
  for (int y = 340; y <= 449; ++y)
    for (int x = 480; x <= 544; ++x)
      if (const auto world = WorldAt(hidden, x, y, videoForms)) {
        ++middlePixels;
        if (!dark(*world) || onPrint(x, y)) continue;
        if (++darkPixels <= 8) darkAt += " " + std::to_string(x) + "," + std::to_string(y);
      }
  std::string printsText;
  for (const Print& p : prints) printsText += " (" + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + ")";
  EXPECT_GT(middlePixels, 65u * 110u * 3 / 4) << "the world's pixels of the middle; forms: " << ::testing::PrintToString(videoForms);
  EXPECT_LT(darkPixels, 20u) << "the video-mode frame shows the player: dark at" << darkAt << "; prints at" << printsText;
}

// Twenty seconds into the world, and every eight after, the scripts' ferryman hails the player
// through "AxAddBubble": the bubble's
// paper (the sample skin's bubble frame) fills the rectangle above his projected head (his
// model's top between the humanoid's height and 80 more, his scale 1.5, then 50 up), one line of
// the interface font high, with the style's dark ink inside. The sample server's notice on
// channel bit 8 shows as a kind-3 notice: red on the lane of two.
TEST_F(ClientRunTest, TheFerrymanGreetsInABubbleOverHisHeadAndTheServersKindThreeNoticeIsRed) {
  const int lineHeight = DefaultFontLineHeight();
  ASSERT_GT(lineHeight, 0) << "the interface font";
  const float lift = 50.0f / kSampleNpcScale;
  const ScreenPoint lowHead = ProjectSampleNpcPoint(kHumanoidHeight + lift);
  const ScreenPoint highHead = ProjectSampleNpcPoint(kHumanoidHeight + 80.0f + lift);
  const int bubbleLine = int(float(lineHeight) * 1.4f);
  // Inside the frame's 6-pixel edges: from the highest top to the lowest bottom, and the 60 columns
  // left of the head (the quest trace form stands over the bubble's right half).
  const int top = highHead.y - 30 - bubbleLine - 10 + 6, bottom = lowHead.y - 20 - 6;
  const int left = lowHead.x - 60, right = lowHead.x;
  const auto count = [&](const Picture& p, uint32_t colour, int tolerance) {
    int n = 0;
    for (int y = std::max(top, 0); y <= std::min(bottom, int(p.height) - 1); ++y)
      for (int x = std::max(left, 0); x <= std::min(right, int(p.width) - 1); ++x)
        n += NearColour(p.At(x, y), colour & 0xFFFFFFu, tolerance) ? 1 : 0;
    return n;
  };
  const auto ink = [](uint32_t p) {
    return int(p >> 16 & 0xFF) < 0x90 && int(p >> 8 & 0xFF) < 0x80 && int(p & 0xFF) < 0x70;
  };
  const auto inked = [&](const Picture& p) {
    int n = 0;
    for (int y = std::max(top, 0); y <= std::min(bottom, int(p.height) - 1); ++y)
      for (int x = std::max(left, 0); x <= std::min(right, int(p.width) - 1); ++x) n += ink(p.At(x, y)) ? 1 : 0;
    return n;
  };
  const auto [noticeTop, noticeBottom] = LaneTwoNoticeRows(lineHeight);
  const auto red = [&](const Picture& p) {
    int n = 0;
    for (int y = std::max(noticeTop, 0); y < std::min(noticeBottom, int(p.height)); ++y)
      for (int x = 362; x < 662; ++x) n += IsNoticeRed(p.At(x, y)) ? 1 : 0;
    return n;
  };
  // The paper of a bubble at least 70 wide and a line high, less the text on it.
  const int paperAtLeast = 40 * (bubbleLine + 20 - 12);
  fs::path bubbleFrame, redFrame;
  size_t scanned = 0;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; scanned < world.size(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width != 1024 || p.height != 768) continue;
      if (bubbleFrame.empty() && count(p, samplebubble::kPaper, 6) >= paperAtLeast) bubbleFrame = world[scanned];
      if (redFrame.empty() && red(p) >= 12) redFrame = world[scanned];
    }
    return !bubbleFrame.empty() && !redFrame.empty() && runOutput_ &&
           runOutput_->find("notice(3): The ferry stays moored tonight") != std::string::npos;
  }, "FerrymanHails", 2);
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("[Script] 100 FerrymanHails"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("notice(3): The ferry stays moored tonight"), std::string::npos) << r.output;
  ASSERT_FALSE(bubbleFrame.empty()) << "no frame shows the bubble's paper in " << left << "," << top << ".." << right
                                    << "," << bottom;
  const Picture bubble = ReadPng(bubbleFrame);
  EXPECT_GE(count(bubble, samplebubble::kPaper, 6), paperAtLeast);
  EXPECT_GE(inked(bubble), 10) << "the greeting's text on the paper";
  ASSERT_FALSE(redFrame.empty()) << "no frame shows a red notice in rows " << noticeTop << ".." << noticeBottom;
}

// With --greet the ferryman's chat line (2037) puts its bubble over him, the ferry's broadcast text
// (2009) reaches the broadcast and the system chat with both of its values, and the follow-up quest
// the mate shares (7181) is taken by the sample scripts: the server's accept answer (7021) fires
// "QuestAccessSuccess" once. The scripts' welcome bubble (nine characters) stands over him too:
// the greeting's (sixteen) is told from it by its width, at least 30 px wider. On the paced clock,
// the server holds the greeting until the welcome was said and looked at ("greet"), and the share
// until the greeting's bubble was seen ("share"): a slow client's late welcome never covers the
// greeting, nor the accepted quest's bubble the greeting before it was seen.
TEST_F(ClientRunTest, TheFerrymanGreetsInABubbleTheBroadcastNamesItsValuesAndTheSharedQuestIsTaken) {
  const ScreenPoint chest = ProjectSampleNpcPoint((kClothesBottom + kClothesTop) * 0.5f);
  const ScreenPoint top = ProjectSampleNpcPoint(kClothesTop);
  // The widest unbroken row of bubble paper over his head, through the column he stands in: the
  // bubble's frame keeps it apart from the house's pale wall behind it, and the quest trace covers
  // the same right part of every bubble.
  const auto paperWidth = [&](const Picture& p) {
    int widest = 0;
    if (chest.x < 0 || chest.x >= int(p.width)) return 0;
    const auto paper = [&](int x, int y) { return NearColour(p.At(x, y), samplebubble::kPaper & 0xFFFFFFu, 6); };
    for (int y = std::max(0, top.y - 150); y < std::min(int(p.height), top.y); ++y) {
      if (!paper(chest.x, y)) continue;
      int left = chest.x, right = chest.x;
      while (left > 0 && paper(left - 1, y)) --left;
      while (right + 1 < int(p.width) && paper(right + 1, y)) ++right;
      widest = std::max(widest, right - left + 1);
    }
    return widest;
  };
  enum class Stage { Welcome, Greeting, Share };
  Stage stage = Stage::Welcome;
  bool greeted = false;
  int before = 0, after = 0;   // the widest paper before the greeting was asked for, and after it came
  size_t scanned = 0, welcomeAt = 0, arrivedAt = 0;  // frames looked at, and their count at those lines
  fs::path greetingFrame;      // the first frame that shows it
  std::vector<fs::path> list;
  const std::string arrived = "AxChat_AddChatText 19 " + U8(u8"今日渡口开船");
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    const std::string& out = *runOutput_;
    const bool welcomed = out.find("[Script] 100 NpcBubble ") != std::string::npos;
    const bool came = out.find(arrived) != std::string::npos;
    // A frame on disk before "greet" was written was drawn before the greeting could come; frames
    // after it wait until the greeting's line is read, as the frames may come before the log.
    for (; scanned < world.size() && !(stage == Stage::Greeting && !came); ++scanned) {
      const int width = paperWidth(ReadPng(world[scanned]));
      if (stage == Stage::Welcome) before = std::max(before, width);
      else if (stage == Stage::Greeting && came && !greeted) {
        after = std::max(after, width);
        if (after >= before + 30) greeted = true, greetingFrame = world[scanned];
      }
    }
    if (welcomed && welcomeAt == 0) welcomeAt = scanned;
    // The welcome's bubble looked at (or the ferryman not yet in view when it was said).
    if (stage == Stage::Welcome && welcomed && (before > 0 || scanned >= welcomeAt + 20)) {
      stage = Stage::Greeting;
      ServerStep("greet");
    }
    if (came && arrivedAt == 0) arrivedAt = scanned;
    // The greeting's bubble seen, or long gone unseen (it lasts five seconds of the client's clock).
    if (stage == Stage::Greeting && came && (greeted || scanned >= arrivedAt + 200)) {
      stage = Stage::Share;
      ServerStep("share");
    }
    return stage == Stage::Share && out.find("FireEvent QuestAccessSuccess") != std::string::npos;
  }, nullptr, 5, "GE_PACED_CLOCK=100 ", "--greet --hold-greet " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the ferryman greets the role; the ferry's broadcast"), std::string::npos) << log;
  EXPECT_NE(log.find("sample_server: the shared quest 2 is accepted (7021)"), std::string::npos) << log;
  // GE_KEEP_GREETING_FRAME=<file> keeps that frame to look at.
  if (const char* keep = std::getenv("GE_KEEP_GREETING_FRAME"); keep && !greetingFrame.empty())
    fs::copy_file(greetingFrame, keep, fs::copy_options::overwrite_existing, ec_);
  EXPECT_TRUE(greeted) << "the bubble paper over the ferryman at " << chest.x << "," << top.y << ": " << before
                       << " px wide before the greeting, " << after << " after";
  const std::string text = U8(u8"今日渡口开船3班，掌船的是老周。");
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "broadcast(1): ", text, "AxChat_AddChatText 19 " + text}))
      << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "AxAddBattleHint ", U8(u8"客官，今日渡口风平浪静，上船吧！")}))
      << r.output;
  EXPECT_TRUE(InOrder(r.output, {"QuestAccept 2 shared", "FireEvent QuestAccessSuccess"})) << r.output;
  EXPECT_EQ(CountOf(r.output, "FireEvent QuestAccessSuccess"), 1u) << r.output;
}

// The mate asks the role to be friends (4771, on the step word "befriend"): the sample scripts
// say the question in a bubble over her head and agree (4613, logged with its bytes); the server's
// answers show their texts and its friend list names the mate, first in name order. Z writes the
// sample mood (4703, logged with its bytes) and the answer (4701) shows the mood's text.
TEST_F(ClientRunTest, AFriendRequestIsAskedInABubbleAndAgreedAndTheMoodIsWritten) {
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
  const std::string agreed = U8(u8"AxUIShowGameInfo 1 你与同伴已成为好友");
  const std::string moodWritten = U8(u8"AxUIShowGameInfo 1 心情已更新");
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nwait 1\nkey 90\nwait 1\n";
  bool asked = false;
  int before = 0, after = 0;
  size_t scanned = 0;
  fs::path bubbleFrame;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    const bool said = runOutput_->find("[Script] 100 AxAddFriendRequest ") != std::string::npos;
    for (; scanned < world.size(); ++scanned) {
      const int width = paperWidth(ReadPng(world[scanned]));
      if (!asked) before = std::max(before, width);
      else if (said && bubbleFrame.empty()) {
        after = std::max(after, width);
        if (width >= std::max(before + 60, 100)) bubbleFrame = world[scanned];
      }
    }
    if (!asked && scanned >= 10) asked = true, ServerStep("befriend");
    const bool answered = runOutput_->find(agreed) != std::string::npos && runOutput_->find(moodWritten) != std::string::npos &&
                          runOutput_->find("run script: done") != std::string::npos;
    return answered && (!bubbleFrame.empty() || scanned >= 400);
  }, nullptr, 5, "GE_PACED_CLOCK=100 ", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Agreed (0), the role's id, the mate's name in its 32 bytes.
  const std::string answer = "00000000" "2301000000000100" "cdacb0e9" + std::string(56, '0') + "\n";
  EXPECT_TRUE(InOrder(log, {"sample_server: the mate asks to be friends (4771)", "sample_server: friend answer 4613 bytes " + answer,
                            "sample_server: the friendship is answered (4611, 4781) and the friend list (4711) follows"}))
      << log;
  // The role's id, the mood's length and its GBK bytes in 100.
  const std::string mood = "2301000000000100" "08000000" "c4e6cbaed0d0d6db" + std::string(184, '0') + "\n";
  EXPECT_NE(log.find("sample_server: mood 4703 bytes " + mood), std::string::npos) << log;
  EXPECT_EQ(CountOf(log, "friend answer 4613"), 1u) << log;
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 AxAddFriendRequest 同伴"), U8(u8"AxUIShowGameInfo 1 好友请求已送达同伴"),
                                 agreed, "FireEvent OnRelationChange"}))
      << r.output;
  // The friend list that follows the agreement names its first friend by name.
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 AxAddFriendRequest 同伴"), U8(u8"[Script] 100 RelationFirstFriend 同伴 of 1\n")}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "RelationFirstFriend "), 1u) << r.output;
  EXPECT_TRUE(InOrder(r.output, {": key 90\n", "[Script] 100 RelationMood 1", moodWritten})) << r.output;
  if (const char* keep = std::getenv("GE_KEEP_FRIEND_BUBBLE_FRAME"); keep && !bubbleFrame.empty())
    fs::copy_file(bubbleFrame, keep, fs::copy_options::overwrite_existing, ec_);
  EXPECT_FALSE(bubbleFrame.empty()) << "the bubble paper over the role at " << head.x << "," << head.y << ": " << before
                                    << " px wide before the friend request, " << after << " after";
}

}  // namespace clientrun
