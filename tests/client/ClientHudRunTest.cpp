// Runs of the world's interface: the HUD frames, the sample scripts' panels and widgets, boxes, tips and the console.
#include "tests/client/ClientRunFixture.h"

namespace clientrun {

// The world starts with its HUD alone: in the first frame after the loading form has gone, the
// skin's frame borders and slot rims, the sample swatches and the test card's colours stand only
// inside the HUD's forms (the head frame at the top left, the mini-map at the top right, the chat at
// the bottom left, the skill bar at the bottom's middle with its cast bar and new-spell strip above
// it, the narrow quest trace at the right edge): nowhere else a straight run of 12 pixels in one of
// those colours, so the middle 60 % of the screen shows the world (names and notices aside), the
// scripts' help tip pointing at the NPC and the achievement popups aside. The greeting box
// ("Messagebox.fcf", which the player answers) comes after that frame.
TEST_F(ClientRunTest, TheWorldStartsWithItsHudAlone) {
  worldSteps_ = "wait-gone LoadingProgressbar\nshot world-first\nwait-window MessageBox_BN_OK_01\nwait-frames 2\nlog-windows\n"
                "wait 1\nwait-frames 2\nlog-windows\n";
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
  EXPECT_TRUE(InOrder(r.output, {"run script: shot world-first", "AxShowMessageBox "})) << r.output;
  // At the first map entry the scripts cache the sample's web notice from its file address and log
  // it from the cache once it is ready; their generic request reaches the sample server, which logs
  // its packed length (its counts bound its lists: less than the 2840-byte record) and its fields.
  EXPECT_TRUE(InOrder(r.output, {"FireEvent EnterMap", "[Script] 100 AxHttpDownloadToCache notice true\n",
                                 U8(u8"[Script] 100 HTTPCacheReady notice 墨川渡口，卯时开船\n")}))
      << r.output;
  {
    std::ifstream log(root_ / "server.log");
    const std::string served((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    const std::string fields = "sample_server: generic request (5122) logic 2 type 7 number 0 of 4 text  of 2\n";
    const size_t at = served.find(fields);
    ASSERT_NE(at, std::string::npos) << served;
    const std::string head = "sample_server: generic request (5122) of ";
    const size_t length = served.rfind(head, at);
    ASSERT_NE(length, std::string::npos) << served;
    const int packed = std::atoi(served.c_str() + length + head.size());
    EXPECT_GT(packed, 0) << served;
    EXPECT_LT(packed, 2840) << served;
  }
  const Picture shot = ReadPng(shots / "world-first.png");
  ASSERT_EQ(shot.width, 1024u);
  ASSERT_EQ(shot.height, 768u);
  ASSERT_FALSE(ShowsLoadingForm(shot));

  struct Rect {
    int x, y, w, h;
  };
  std::vector<Rect> hud;
  for (const worldlayouts::Layout& l : worldlayouts::kShown) hud.push_back({l.x, l.y, l.w, l.h});
  const worldlayouts::Layout& targetHead = worldlayouts::kTargetHead;  // shown while there is a target
  hud.push_back({targetHead.x, targetHead.y, targetHead.w, targetHead.h});
  for (int i = 0; i < 4; ++i)  // the teammates' heads, shown once the team has come
    hud.push_back({worldlayouts::kMateHeadX, worldlayouts::kMateHeadY + i * worldlayouts::kMateHeadStep,
                   worldlayouts::kMateHeadW, worldlayouts::kMateHeadH});
  const worldlayouts::Layout& trace = worldlayouts::kQuestTrace;
  hud.push_back({trace.x, trace.y, trace.w, trace.h});
  const worldlayouts::Layout& shikigami = worldlayouts::kShikigami;  // the soul gem's frame below it
  hud.push_back({shikigami.x, shikigami.y, shikigami.w, shikigami.h});
  namespace sl = skilllayout;
  hud.push_back({sl::kFormX, sl::kFormY, sl::kFormW, sl::kFormH});
  hud.push_back({sl::kStripX, sl::kStripY, sl::kStripW, sl::kStripH});
  hud.push_back({sl::kCastX, sl::kCastY, sl::kCastW, sl::kCastH});
  // The scripts' unit help tip, on the skin's tooltip left of the NPC (a notice, like the names).
  const ScreenPoint tipAim = ProjectSampleNpcPoint(170.0f / kSampleNpcScale);
  const worldlayouts::Layout& tip = worldlayouts::kHelpTipStyles[1];
  hud.push_back({tipAim.x - 40 - tip.w, tipAim.y - tip.h / 2, tip.w, tip.h});
  // The achievement popups at the left edge above the chat: the sample server's completions
  // at world entry pop up there (notices too).
  namespace acl = achievementcompletelayout;
  for (int i = 0; i < acl::kPopups; ++i) hud.push_back({acl::kFormX, acl::kFormY + i * acl::kStep, acl::kFormW, acl::kFormH});
  const auto inHud = [&](int x, int y) {
    for (const Rect& h : hud)
      if (x >= h.x - 2 && x < h.x + h.w + 2 && y >= h.y - 2 && y < h.y + h.h + 2) return true;
    return false;
  };
  // The interface's flat colours: the skin's borders and rims, the sample swatches, the test card
  // (not the cast bar's swatch: the marks over the characters' names show it).
  std::vector<uint32_t> flat = {sampleframe::kBorder,     sampleframe::kTooltipBorder, sampleframe::kSlotBorder,
                                samplepanels::kSelectFrame, samplepanels::kHudFrame,     samplepanels::kWorldFrame,
                                samplerows::kEven,        samplerows::kOdd,            samplerows::kScriptSample,
                                sampleteam::kForm};
  for (uint32_t card : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFF00u, 0xFF00FFu, 0x00FFFFu}) flat.push_back(card);
  const auto flatIndex = [&](uint32_t pixel) {
    for (size_t i = 0; i < flat.size(); ++i) {
      bool near = true;
      for (int shift = 0; shift < 24 && near; shift += 8)
        near = std::abs(int(pixel >> shift & 0xFF) - int(flat[i] >> shift & 0xFF)) <= 3;
      if (near) return int(i);
    }
    return -1;
  };
  constexpr int kRun = 12;
  std::vector<std::string> found;
  const auto scan = [&](bool rows) {
    const int lines = rows ? 768 : 1024, along = rows ? 1024 : 768;
    for (int line = 0; line < lines; ++line) {
      int run = 0, colour = -1;
      for (int i = 0; i < along; ++i) {
        const int x = rows ? i : line, y = rows ? line : i;
        const int c = inHud(x, y) ? -1 : flatIndex(shot.At(x, y));
        run = c >= 0 && c == colour ? run + 1 : (c >= 0 ? 1 : 0);
        colour = c;
        if (run == kRun && found.size() < 8)
          found.push_back(std::to_string(x) + "," + std::to_string(y) + " colour " + std::to_string(c));
      }
    }
  };
  scan(true);
  scan(false);
  std::string list;
  for (const std::string& f : found) list += "\n  " + f;
  EXPECT_TRUE(found.empty()) << "interface outside the HUD:" << list;

  // Once the welcome box has come, the boxes stand apart: no shown form overlaps another, but for
  // the HUD's frames among themselves (the cast bar stands in the skill bar's rows).
  const std::set<std::string> hudForms = {worldlayouts::kShown[0].form, worldlayouts::kShown[1].form,
                                          worldlayouts::kShown[2].form, targetHead.form, trace.form, shikigami.form,
                                          sl::kForm, "NewObtainForm", "IntonateForm", "Lock_Skill_Form"};
  const std::vector<FormRect> shown = LoggedForms(r.output, "wait-frames 2", 1024, 768);
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const FormRect& f) { return f.name == "MessageBoxForm"; })) << r.output;
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const FormRect &a = shown[i], &b = shown[j];
      if (hudForms.count(a.name) && hudForms.count(b.name)) continue;
      const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      EXPECT_TRUE(apart) << a.name << " " << a << "over " << b.name << " " << b;
    }

  // At the map's entry the scripts log the caption's version, the delay the role's id seeds (the
  // Windows generator's first draw) and the open world boss, and give the role's first bonus
  // shield 1000 at rate 2500: the head frame's life text shows a logged life plus 250.
  const uint32_t state = uint32_t(sampleworld::kRoleId) * 214013u + 2531011u;
  char delay[16];
  std::snprintf(delay, sizeof delay, "%.2f", double(((state >> 16) & 0x7FFF) % 1000 + 1) / 100.0);
  EXPECT_EQ(CountOf(r.output, std::string("WorldSystems version [1.0.3] delay ") + delay + " world boss true shield 250\n"), 1u)
      << r.output;
  const size_t second = r.output.find(": log-windows\n", r.output.find(": wait 1\n", r.output.find(": log-windows\n")));
  const size_t hpText = second == std::string::npos ? second : r.output.find(" PlayerHpValue_Txt \"", second);
  ASSERT_NE(hpText, std::string::npos) << r.output;
  int headLife = -1, headMost = -1;
  ASSERT_EQ(std::sscanf(r.output.c_str() + hpText, " PlayerHpValue_Txt \"%d/%d\"", &headLife, &headMost), 2) << r.output;
  bool lifePlusBonus = false;
  for (size_t at = r.output.find("[Script] 100 LifeBar "); at != std::string::npos && at < hpText;
       at = r.output.find("[Script] 100 LifeBar ", at + 1)) {
    int life = -1, most = -1;
    if (std::sscanf(r.output.c_str() + at, "[Script] 100 LifeBar %d/%d", &life, &most) == 2)
      lifePlusBonus = lifePlusBonus || (headLife == life + 250 && headMost == most);
  }
  EXPECT_TRUE(lifePlusBonus) << "the head shows " << headLife << "/" << headMost << "\n" << r.output;
}

// The head frame's life bar ("PlayerLifeBar": "Frame.LifeBar" 2 pixels inside "Frame.BarBack", its
// width the life's share) shows the role's life as the scripts log it ("LifeBar <life>/<most>"): full at first, half
// once the ferryman's spell (three seconds into the world) has told the life it left. In each shot the
// loading form no longer covers, the fill's rows are the generated bar's texels from its first column
// (nothing of the skin's neighbouring images filtered in) up to the share of the inner width the
// life gives, and the back shows past it (left of the welcome box at x 352, over
// the bar's right part, until the run script answers the box).
TEST_F(ClientRunTest, TheHeadFramesLifeBarFillsAsFarAsTheRolesLife) {
  // The head panel reads the life every half second and runs its bar to it in 0.2 s: the first shot
  // comes a second after the welcome box (the life is set just before it), so the bar has arrived.
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nwait 1\nwait-frames 10\nshot life-1\nwait 1\nclick MessageBox_BN_OK_01\n"
                "wait 6\nwait-frames 20\nshot life-2\n";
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

  using namespace sampleframe;
  const worldlayouts::Layout& head = worldlayouts::kShown[0];
  const int inset = worldlayouts::kHeadBarInset;
  const int left = head.x + worldlayouts::kHeadLifeBar.x + inset, top = head.y + worldlayouts::kHeadLifeBar.y + inset;
  const int width = worldlayouts::kHeadLifeBar.w - 2 * inset, rows = worldlayouts::kHeadLifeBar.h - 2 * inset;
  constexpr int kBoxLeft = 352;
  ASSERT_EQ(rows, kLifeBar.h) << "a texel a row";
  // The life the bar took last before `at` in the output.
  const auto lifeBefore = [&](size_t at) {
    const size_t line = r.output.rfind("[Script] 100 LifeBar ", at);
    int life = -1, most = 0;
    if (line != std::string::npos) std::sscanf(r.output.c_str() + line, "[Script] 100 LifeBar %d/%d", &life, &most);
    return std::make_pair(life, most);
  };
  std::vector<int> seen;
  // The first shot before the welcome box is answered, the second after.
  for (const auto& [name, right] : {std::make_pair("life-1", kBoxLeft), std::make_pair("life-2", left + width)}) {
    SCOPED_TRACE(name);
    // The life set before the shot was asked for, and still when it was written.
    const size_t asked = r.output.find(std::string(": shot ") + name), written = r.output.find(std::string("shot ") + name + " with");
    ASSERT_NE(written, std::string::npos) << r.output;
    const auto [life, most] = lifeBefore(asked);
    ASSERT_GT(most, 0) << "no life logged before the shot\n" << r.output;
    if (lifeBefore(written) != std::make_pair(life, most)) continue;  // changed while the frame was drawn
    const Picture shot = ReadPng(shots / (std::string(name) + ".png"));
    ASSERT_EQ(shot.width, 1024u);
    if (ShowsLoadingForm(shot)) continue;
    seen.push_back(life);
    const int fill = int(std::lround(double(width) * life / most));
    int wrong = 0, backWrong = 0;
    for (int j = 0; j < rows; ++j) {
      const uint32_t want = ImageTexel(kLifeBar, kLifeBar.w / 2, j) & 0xFFFFFFu;
      for (int x = left; x < std::min(left + fill - 2, right); ++x) {
        const uint32_t got = shot.At(x, top + j);
        for (int shift = 0; shift < 24; shift += 8)
          if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > 4) {
            if (++wrong <= 3) ADD_FAILURE() << "at " << x << "," << top + j << ": " << std::hex << got << " for " << want;
            break;
          }
      }
      // Past the fill the dark back (translucent over the head frame): nowhere near the fill's red.
      for (int x = left + fill + 2; x < std::min(left + width - 2, right); ++x)
        backWrong += (shot.At(x, top + j) >> 16 & 0xFF) > 0x70 ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0) << "life " << life << "/" << most << ": the fill's " << fill << " columns";
    EXPECT_EQ(backWrong, 0) << "life " << life << "/" << most << ": red past the fill's " << fill << " columns";
  }
  ASSERT_FALSE(seen.empty()) << "no shot of the world without the loading form\n" << r.output;
  EXPECT_NE(std::find(seen.begin(), seen.end(), 50), seen.end()) << "the half-full bar was not seen";
  for (int life : seen) std::printf("life bar checked at %d\n", life);
}

// The teammate's head ("TeammateHead1Form", at the left under the player's head) shows the
// sample mate: its life bar ("TeammateHead1LifeBar", "Frame.LifeBar" 2 pixels inside
// "Frame.BarBack") spans his 70 of 100 hit points of the inner width, the back past it.
TEST_F(ClientRunTest, TheTeammatesHeadShowsHisLifeBar) {
  // Well after the team has come (a head shown just then has not drawn opaque yet on a loaded machine).
  worldSteps_ = "wait 6\nwait-frames 20\nshot mates\n";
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
  using namespace sampleframe;
  namespace wl = worldlayouts;
  const Picture shot = ReadPng(shots / "mates.png");
  ASSERT_EQ(shot.width, 1024u);
  ASSERT_FALSE(ShowsLoadingForm(shot));
  const int inset = wl::kHeadBarInset;
  const int left = wl::kMateHeadX + wl::kMateLifeBar.x + inset, top = wl::kMateHeadY + wl::kMateLifeBar.y + inset;
  const int width = wl::kMateLifeBar.w - 2 * inset, rows = wl::kMateLifeBar.h - 2 * inset;
  ASSERT_EQ(rows, kLifeBar.h) << "a texel a row";
  const int fill = int(std::lround(double(width) * sampleworld::kMateHp / 100.0));
  int wrong = 0, backWrong = 0;
  for (int j = 0; j < rows; ++j) {
    const uint32_t want = ImageTexel(kLifeBar, kLifeBar.w / 2, j) & 0xFFFFFFu;
    for (int x = left; x < left + fill - 2; ++x) {
      const uint32_t got = shot.At(x, top + j);
      for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > 4) {
          if (++wrong <= 3) ADD_FAILURE() << "at " << x << "," << top + j << ": " << std::hex << got << " for " << want;
          break;
        }
    }
    for (int x = left + fill + 2; x < left + width - 2; ++x) backWrong += (shot.At(x, top + j) >> 16 & 0xFF) > 0x70 ? 1 : 0;
  }
  EXPECT_EQ(wrong, 0) << "the fill's " << fill << " columns";
  EXPECT_EQ(backWrong, 0) << "red past the fill's " << fill << " columns";
}

// The targeted ferryman's head frame and buffs: N opens the NPC list and N again targets him (he
// casts nothing here); the target's frame ("TargetHeadForm") shows his life bar ("TargetLifeBar",
// the generated bar's texels over his 100 of 100 of the inner width) and under it the buff panel
// his buff in the first buff frame ("BufferFrame1") and his debuff in the first debuff frame
// ("DebufferFrame1"), each icon's middle in its generated colour; the second frames stay empty; his
// look's head portrait is shown.
TEST_F(ClientRunTest, TheTargetedFerrymansHeadShowsHisLifeAndHisBuffs) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "key 78\nwait-window NpcListView\nwait-frames 5\nkey 78\nwait-window TargetHeadForm\n"
                "wait-window BufferFrame1\nwait-window DebufferFrame1\nwait-frames 20\nshot target\nlog-windows\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server, "0", "--no-cast"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("Steering N: picked true"), std::string::npos) << r.output;
  using namespace sampleframe;
  namespace wl = worldlayouts;
  // GE_KEEP_TARGET_FRAME=<file> keeps the frame to look at.
  if (const char* keep = std::getenv("GE_KEEP_TARGET_FRAME"))
    fs::copy_file(shots / "target.png", keep, fs::copy_options::overwrite_existing, ec_);
  const Picture shot = ReadPng(shots / "target.png");
  ASSERT_EQ(shot.width, 1024u);
  ASSERT_FALSE(ShowsLoadingForm(shot));
  const int inset = wl::kHeadBarInset;
  const int left = wl::kTargetHead.x + wl::kHeadLifeBar.x + inset, top = wl::kTargetHead.y + wl::kHeadLifeBar.y + inset;
  const int width = wl::kHeadLifeBar.w - 2 * inset, rows = wl::kHeadLifeBar.h - 2 * inset;
  ASSERT_EQ(rows, kLifeBar.h) << "a texel a row";
  int wrong = 0;
  for (int j = 0; j < rows; ++j) {
    const uint32_t want = ImageTexel(kLifeBar, kLifeBar.w / 2, j) & 0xFFFFFFu;
    for (int x = left; x < left + width - 2; ++x)
      if (!NearColour(shot.At(x, top + j), want, 4) && ++wrong <= 3)
        ADD_FAILURE() << "at " << x << "," << top + j << ": " << std::hex << shot.At(x, top + j) << " for " << want;
  }
  EXPECT_EQ(wrong, 0) << "the ferryman's full life over " << width << " columns";
  // The frames' middles: the first buff frame, the first debuff frame (a row lower), the second of each.
  const auto middleShare = [&](int column, int row, uint32_t colour) {
    const int cx = wl::kTargetBuffs.x + column * wl::kTargetBuffStep + wl::kTargetBuffSize / 2;
    const int cy = wl::kTargetBuffs.y + row * wl::kTargetBuffStep + wl::kTargetBuffSize / 2;
    return ShareOf(shot, cx - 2, cy - 2, cx + 3, cy + 3, [&](uint32_t p) { return NearColour(p, colour, 12); });
  };
  EXPECT_GE(middleShare(0, 0, sampleicons::kOarBuff.colour), 0.9) << "the buff in BufferFrame1";
  EXPECT_GE(middleShare(0, 1, sampleicons::kMireDebuff.colour), 0.9) << "the debuff in DebufferFrame1";
  EXPECT_LT(middleShare(1, 0, sampleicons::kOarBuff.colour), 0.1) << "BufferFrame2 empty";
  EXPECT_LT(middleShare(1, 1, sampleicons::kMireDebuff.colour), 0.1) << "DebufferFrame2 empty";
  // His look's portrait ("npc_head\\ferryman.tga") shown in the frame.
  const size_t listing = r.output.find(": log-windows\n");
  ASSERT_NE(listing, std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" TargetHeadIcon \"", listing), std::string::npos) << r.output.substr(listing);
}

// The teammate's head tooltip names his place: once his head shows (his record and his unit in
// view, the run script logs the tooltip of "TeammateHead1SelArea"), the test lets the mate leave
// view (the server's held step); frames later, his unit deleted, the tooltip still names his last
// coordinates, the cells of his record's last place (two cells south of the spawn point's).
TEST_F(ClientRunTest, AMateOutOfViewKeepsHisLastCoordinatesInHisHeadsTooltip) {
  worldSteps_ = "wait-window TeammateHead1Form\nwait-frames 10\nlog-tip TeammateHead1SelArea\nwait-frames 200\n"
                "log-tip TeammateHead1SelArea\n";
  const std::string tip = "run script: TeammateHead1SelArea tip ", created = "CreatePlayer: id 281474976711766";
  bool asked = false;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>&) {
    const std::string& out = *runOutput_;
    if (!asked && out.find(created) != std::string::npos && out.find(tip) != std::string::npos)
      ServerStep("mate-leave"), asked = true;
    return out.find("run script: done") != std::string::npos;
  }, nullptr, 10, "", HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  const std::string cells = "<br>(" + std::to_string(sampleworld::kPosition / 104) + ", " +
                            std::to_string(sampleworld::kPosition / 104 - 2) + ")\"";
  ASSERT_TRUE(InOrder(r.output, {tip, "DeletePlayer: id 281474976711766", tip})) << r.output;
  const size_t last = r.output.rfind(tip);
  const std::string line = r.output.substr(last, r.output.find('\n', last) - last);
  EXPECT_NE(line.find(cells), std::string::npos) << line;
  EXPECT_EQ(line.find(tip + "\"<br>"), std::string::npos) << "a place before the coordinates: " << line;
}

// The role's head shows its achievement badge ("PlayerAchvLevel": the sample server's 50 points, the
// level table's second badge, its generated texture's middle texels in the silver metal), and an
// offline mate's head turns grey: once his head shows (shot "mate-online", the tooltip logged),
// the test sends the server's held step "mate-offline" (9261); frames later (shot "mate-offline")
// his head form draws through its canvas with the grey canvas effect: his life bar's fill
// ("TeammateHead1LifeBar", kept at 70 of 100) is the generated bar's texels online and their
// luminance (the effect's weights) in every channel offline.
TEST_F(ClientRunTest, TheRolesHeadShowsItsBadgeAndAnOfflineMatesHeadDrawsGrey) {
  worldSteps_ = "wait-window TeammateHead1Form\nwait 6\nwait-frames 20\nshot mate-online\n"
                "log-tip TeammateHead1SelArea\nwait-frames 120\nshot mate-offline\n";
  const std::string tip = "run script: TeammateHead1SelArea tip ";
  bool asked = false;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>&) {
    const std::string& out = *runOutput_;
    if (!asked && out.find(tip) != std::string::npos) ServerStep("mate-offline"), asked = true;
    return out.find("run script: done") != std::string::npos;
  }, nullptr, 10, "", HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  ASSERT_TRUE(asked) << r.output;
  using namespace sampleframe;
  namespace wl = worldlayouts;
  const int inset = wl::kHeadBarInset;
  const int left = wl::kMateHeadX + wl::kMateLifeBar.x + inset, top = wl::kMateHeadY + wl::kMateLifeBar.y + inset;
  const int width = wl::kMateLifeBar.w - 2 * inset, rows = wl::kMateLifeBar.h - 2 * inset;
  ASSERT_EQ(rows, kLifeBar.h) << "a texel a row";
  const int fill = int(std::lround(double(width) * sampleworld::kMateHp / 100.0));
  const auto grey = [](uint32_t c) {
    const double g = canvasfx::kGrey[0] * (c >> 16 & 0xFF) + canvasfx::kGrey[1] * (c >> 8 & 0xFF) + canvasfx::kGrey[2] * (c & 0xFF);
    const uint32_t v = uint32_t(std::lround(g));
    return v << 16 | v << 8 | v;
  };
  for (const bool offline : {false, true}) {
    const Picture shot = ReadPng(root_ / "shots" / (offline ? "mate-offline.png" : "mate-online.png"));
    ASSERT_EQ(shot.width, 1024u);
    int wrong = 0;
    for (int j = 0; j < rows; ++j) {
      const uint32_t texel = ImageTexel(kLifeBar, kLifeBar.w / 2, j) & 0xFFFFFFu;
      const uint32_t want = offline ? grey(texel) : texel;
      for (int x = left; x < left + fill - 2; ++x) {
        const uint32_t got = shot.At(x, top + j);
        for (int shift = 0; shift < 24; shift += 8)
          if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > 4) {
            if (++wrong <= 3)
              ADD_FAILURE() << (offline ? "offline" : "online") << " at " << x << "," << top + j << ": " << std::hex << got
                            << " for " << want;
            break;
          }
      }
    }
    EXPECT_EQ(wrong, 0) << (offline ? "offline" : "online") << ": the fill's " << fill << " columns";
    if (offline) continue;
    // The badge's middle four texels, drawn a texel a pixel.
    const samplebadges::Badge& silver = samplebadges::kBadges[1];
    ASSERT_EQ(wl::kAchvBadgeSide, samplebadges::kSide);
    const int bx = wl::kShown[0].x + wl::kHeadAchvBadge.x + samplebadges::kSide / 2 - 1;
    const int by = wl::kShown[0].y + wl::kHeadAchvBadge.y + samplebadges::kSide / 2 - 1;
    for (int y = by; y < by + 2; ++y)
      for (int x = bx; x < bx + 2; ++x) {
        const uint32_t got = shot.At(x, y);
        for (int shift = 0; shift < 24; shift += 8)
          EXPECT_NEAR(int(got >> shift & 0xFF), int(silver.metal >> shift & 0xFF), 6)
              << "the badge at " << x << "," << y << ": " << std::hex << got;
      }
  }
}

// The main player's name stands over its head: the sample characters carry a collision sphere over
// head and hands, whose top the name plate hangs from, and the plate's colour (white, the default
// style; the anti-aliased strokes of a 12 pixel font reach 235 and more on every channel, which
// nothing else in the world does) appears in the band the world camera shows above the head and
// nowhere below the feet. The sample server scars the role (a family war's scar in its state
// list): the scripts' scar state puts the flag icon ("Plates.ScarFlag", the generated pennant's red)
// on the plate's left column, left of the head beside the name, and the family's flag character in the
// "Scar" style's orange (FFFF6020 in "ZQFontConfig") left of it; nothing of either on the right.
TEST_F(ClientRunTest, TheMainPlayersNameStandsOverItsHead) {
  const auto white = [](uint32_t pixel) {
    return (pixel >> 16 & 0xFF) >= 235 && (pixel >> 8 & 0xFF) >= 235 && (pixel & 0xFF) >= 235;
  };
  const auto flag = [](uint32_t pixel) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(pixel >> shift & 0xFF) - int(sampleplates::kScarFlag >> shift & 0xFF)) > 3) return false;
    return true;
  };
  // The pennant's red texels, nearly all of them.
  const int flagTexels = sampleplates::ColourCount(sampleplates::kScarLeft, sampleplates::kScarFlag) * 4 / 5;
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1];
  const float ground = mapgen::SampleWorldHeight(sx, sy);
  // The sphere's top lies between the head's top and the bound of head and hands around it.
  const ScreenPoint head = ProjectFromSpawn(sx, sy, ground + kHumanoidHeight);
  const ScreenPoint high = ProjectFromSpawn(sx, sy, ground + kHumanoidHeight + 80.0f);
  const ScreenPoint feet = ProjectFromSpawn(sx, sy, ground);
  const int top = high.y - 40, bottom = head.y, left = head.x - 80, right = head.x + 80;
  const auto count = [&](const Picture& shot, int y0, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(767, y1); ++y)
      for (int x = std::max(0, left); x <= std::min(1023, right); ++x) n += white(shot.At(x, y)) ? 1 : 0;
    return n;
  };
  const auto orange = [](uint32_t pixel) {
    const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
    return r >= 235 && g >= 0x60 - 16 && g <= 0x60 + 16 && b <= 0x20 + 16;
  };
  // The pixels of a kind in the band, left or right of the head.
  const auto inBand = [&](const Picture& shot, int x0, int x1, const auto& is) {
    int n = 0;
    for (int y = std::max(0, top); y <= std::min(767, bottom); ++y)
      for (int x = std::max(0, x0); x <= std::min(1023, x1); ++x) n += is(shot.At(x, y)) ? 1 : 0;
    return n;
  };
  const auto flags = [&](const Picture& shot, int x0, int x1) { return inBand(shot, x0, x1, flag); };
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    if (world.empty()) return false;
    const Picture shot = ReadPng(world.back());
    return count(shot, top, bottom) >= 10 && flags(shot, left, head.x) >= flagTexels;
  });
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_FALSE(list.empty());
  const Picture shot = ReadPng(list.back());  // the newest frame finished when the run stopped
  ASSERT_EQ(shot.width, 1024u);
  EXPECT_GE(count(shot, top, bottom), 10) << "the name between rows " << top << " and " << bottom;
  EXPECT_EQ(count(shot, feet.y + 4, feet.y + 80), 0) << "nothing of the plate below the feet";
  // The flag, whole or nearly, left of the head; none right of it.
  EXPECT_GE(flags(shot, left, head.x), flagTexels) << "the scar's flag left of " << head.x << " in rows " << top << ".."
                                            << bottom;
  EXPECT_EQ(flags(shot, head.x + 1, right), 0);
  // The flag's character stands left of the plate's widest line (the family's, "<青山>").
  EXPECT_GE(inBand(shot, left - 30, head.x, orange), 3) << "the family's flag";
  EXPECT_EQ(inBand(shot, head.x + 1, right, orange), 0);
}

// A second into the world the scripts load "SampleLayout.fcf": in a canvas window, a horizontal box
// of three containers (the first customized with margins) in the three row colours at the rects
// the box gives them, which the run script's log-windows lists. The run script then drags the
// form's grip 40 pixels to the left: the form widens by 40 to the left, the canvas and the box
// follow, and the two shared containers take the new width between them.
TEST_F(ClientRunTest, TheSampleLayoutBoxArrangesItsContainersAndTheGripWidensIt) {
  sampleForms_ = true;
  namespace sl = samplelayoutform;
  // (A click on the form's top edge raises it over the bag, should the bag have opened after it.)
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait-window " + std::string(sl::kGrip) +
                "\nclick-at " + std::to_string(sl::kFormRect.x + sl::kFormRect.w / 2) + " " + std::to_string(sl::kFormRect.y + 1) +
                "\nwait 2\nwait-frames 20\nlog-windows\ndrag " + sl::kGrip + " -40 0\nwait 1\nwait-frames 20\nlog-windows\nwait 30\n";
  const uint32_t colours[3] = {sampleframe::kLineEvenCentre & 0xFFFFFFu, sampleframe::kLineOddCentre & 0xFFFFFFu,
                               sampleframe::kLineSelectCentre & 0xFFFFFFu};
  const auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
    return true;
  };
  // A cell's screen rect for a form at formX, formWidth wide.
  const auto cellOnScreen = [](int index, int formX, int formWidth) {
    layoutmanifest::Rect r = sl::CellRect(index, formWidth);
    r.x += formX + sl::kInset, r.y += sl::kFormRect.y + sl::kInset;
    return r;
  };
  // Every cell's colour two pixels inside its corners and at its middle, and the skin's light
  // border one pixel inside the form's left edge.
  const auto shows = [&](const Picture& p, int formX, int formWidth) {
    if (p.width != 1024 || p.height != 768) return false;
    for (int i = 0; i < 3; ++i) {
      const layoutmanifest::Rect r = cellOnScreen(i, formX, formWidth);
      for (const auto& [x, y] : {std::pair{r.x + 2, r.y + 2}, std::pair{r.x + r.w - 3, r.y + r.h - 3},
                                 std::pair{r.x + r.w / 2, r.y + r.h / 2}})
        if (!near(p.At(x, y), colours[i])) return false;
    }
    return near(p.At(formX + 1, sl::kFormRect.y + sl::kFormRect.h / 2), sampleframe::kBorder & 0xFFFFFFu);
  };
  const int narrowX = sl::kFormRect.x, narrowW = sl::kFormRect.w;
  const int wideX = narrowX - 40, wideW = narrowW + 40;
  bool narrowSeen = false, wideSeen = false;
  size_t scanned = 0;  // the world frames looked at so far
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; scanned < world.size() && !wideSeen; ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (!narrowSeen && shows(p, narrowX, narrowW)) narrowSeen = true;
      if (narrowSeen && shows(p, wideX, wideW)) wideSeen = true;
    }
    return wideSeen;
  }, ": wait 30");  // the run script's last step
  worldSteps_.clear();
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "AxLuaLoadForm SampleLayout.fcf "})) << r.output;
  EXPECT_EQ(r.output.find("AxLuaLoadForm SampleLayout.fcf 0"), std::string::npos) << r.output;
  // The two window lists: the cells at the box's rects before the drag, then at the wider ones.
  const auto listed = [&](int formX, int formWidth) {
    std::vector<std::string> lines;
    for (int i = 0; i < 3; ++i) {
      const layoutmanifest::Rect c = cellOnScreen(i, formX, formWidth);
      lines.push_back("SampleLayoutCell" + std::to_string(i) + " \"\" [" + std::to_string(c.x) + " " +
                      std::to_string(c.y) + " " + std::to_string(c.w) + " " + std::to_string(c.h) + "]");
    }
    return lines;
  };
  std::vector<std::string> both = listed(narrowX, narrowW);
  for (const std::string& line : listed(wideX, wideW)) both.push_back(line);
  EXPECT_TRUE(InOrder(r.output, both)) << r.output;
  EXPECT_TRUE(narrowSeen) << "the three colours at the box's rects in the form at " << narrowX;
  EXPECT_TRUE(wideSeen) << "the three colours at the wider rects in the form at " << wideX;
}

// With the layout sample the scripts open the pull-down list sample "SamplePulldown.fcf", which the
// client's sample hook fills with 300 entries on no more than its eight cached "__pb__" bars. The
// run script presses the list's scroll bar track (a page down), then clicks the bar in the list's
// middle: the hook, as the list's select handler, puts "选中 <title>" in the bar's content and
// the bar opens, taller by its content; log-windows lists it. In the frame every bar shows the
// closed tab ("Frame.TabOff", image 52); over the opened one the highlight (image 56, the skin's
// glow) lights its edge and leaves its content readable: the selected entry's line shows.
TEST_F(ClientRunTest, ThePulldownSampleScrollsAndOpensABarOnItsCachedBars) {
  sampleForms_ = true;
  namespace sp = samplepulldownlayout;
  const int listX = sp::kFormRect.x + sp::kListRect.x, listY = sp::kFormRect.y + sp::kListRect.y;
  const int trackX = listX + sp::kListRect.w - sp::kScrollBarWidth / 2, trackY = listY + sp::kListRect.h - 44;
  const int barX = listX + 60, barY = listY + sp::kListRect.h / 2;
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait-window " + std::string(sp::kList) +
                "\nwait 1\nclick-at " + std::to_string(trackX) + " " + std::to_string(trackY) + "\nwait 0.5\nclick-at " +
                std::to_string(barX) + " " + std::to_string(barY) + "\nwait 1\nwait-frames 20\nlog-windows\nwait 30\n";
  size_t atMark = 0;
  std::vector<fs::path> frames;
  const RunResult r = RunIntoTheWorld(2, frames, nullptr, [&](const std::vector<fs::path>& world) {
    if (atMark == 0) atMark = world.size();
    return world.size() >= atMark + 2;
  }, ": wait 30");  // the run script's last step
  worldSteps_.clear();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("AxLuaLoadForm SamplePulldown.fcf "), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("AxLuaLoadForm SamplePulldown.fcf 0"), std::string::npos) << r.output;
  // The hook's lines: the entries on the cached bars, then the selection, past the first page.
  int bars = -1, selected = -1, barsAtSelection = -1;
  const size_t filled = r.output.find("sample pulldown: 300 entries in ");
  ASSERT_NE(filled, std::string::npos) << r.output;
  std::sscanf(r.output.c_str() + filled, "sample pulldown: 300 entries in %d bars", &bars);
  EXPECT_GE(bars, 1);
  EXPECT_LE(bars, sp::kCache);
  const std::string title = "\xE6\x88\x90\xE5\xB0\xB1 ";  // "成就 " as the log writes it (UTF-8)
  const std::string picked = "\xE9\x80\x89\xE4\xB8\xAD ";  // "选中 " as the log writes it (UTF-8)
  const std::string mark = "sample pulldown: " + picked + title;
  const size_t chosen = r.output.find(mark);
  ASSERT_NE(chosen, std::string::npos) << r.output;
  std::sscanf(r.output.c_str() + chosen + mark.size(), "%d in %d bars", &selected, &barsAtSelection);
  EXPECT_GT(selected, sp::kListRect.h / sp::kBarHeight + 1) << "scrolled past the first page";
  EXPECT_GE(barsAtSelection, 1);
  EXPECT_LE(barsAtSelection, sp::kCache);
  const std::string shown = "SamplePulldownSelected \"" + picked + title + std::to_string(selected) + "\"";
  EXPECT_TRUE(InOrder(r.output, {"log-windows", shown})) << r.output;
  // The bars log-windows lists: the opened one taller than a bar, the others a bar high.
  struct Bar {
    int x = 0, y = 0, w = 0, h = 0;
  };
  std::vector<Bar> listed;
  const size_t windows = r.output.find(": log-windows\n");
  ASSERT_NE(windows, std::string::npos);
  const std::string barMark = "__pb__ \"\" [";
  for (size_t at = r.output.find(barMark, windows); at != std::string::npos; at = r.output.find(barMark, at + 1)) {
    Bar b;
    if (std::sscanf(r.output.c_str() + at + barMark.size(), "%d %d %d %d", &b.x, &b.y, &b.w, &b.h) != 4) continue;
    if (b.x != listX) continue;  // a content table
    listed.push_back(b);
  }
  ASSERT_FALSE(listed.empty()) << r.output;
  EXPECT_LE(listed.size(), size_t(sp::kCache));
  const auto open = std::find_if(listed.begin(), listed.end(), [](const Bar& b) { return b.h > sp::kBarHeight; });
  ASSERT_NE(open, listed.end()) << r.output;
  EXPECT_TRUE(barX >= open->x && barX < open->x + open->w && barY >= open->y && barY < open->y + open->h);
  if (r.output.find("drawing backend unavailable") != std::string::npos) GTEST_SKIP() << "no frames";
  ASSERT_FALSE(frames.empty());
  const Picture p = ReadPng(frames.back());
  ASSERT_EQ(p.width, 1024u);
  // A tab face's colour: each channel between the gradient's top and bottom (two steps of slack).
  const auto inFace = [](uint32_t pixel, const sampleframe::Gradient& g) {
    for (int shift : {16, 8, 0}) {
      const int c = int(pixel >> shift & 0xFF), a = int(g.top >> shift & 0xFF), b = int(g.bottom >> shift & 0xFF);
      if (c < std::min(a, b) - 2 || c > std::max(a, b) + 2) return false;
    }
    return true;
  };
  // The opened bar: its own face left of the rewards (moved below the content), clear of the glow
  // along its edges; gold at its top edge; the selected line's glyphs, lighter than any face, in
  // the content's rectangle.
  const uint32_t openPixel = p.At(open->x + 33, open->y + open->h - 8);
  EXPECT_TRUE(inFace(openPixel, sampleframe::kTabOffFace)) << std::hex << openPixel;
  const uint32_t edge = p.At(open->x + open->w / 2, open->y + 1);
  const int er = int(edge >> 16 & 0xFF), eg = int(edge >> 8 & 0xFF), eb = int(edge & 0xFF);
  EXPECT_TRUE(er >= 150 && er > eg && eg > eb) << "the glow along the opened bar's top: " << std::hex << edge;
  const std::string lineMark = shown + " [";
  const size_t lineAt = r.output.find(lineMark);
  ASSERT_NE(lineAt, std::string::npos) << r.output;
  Bar line;
  ASSERT_EQ(std::sscanf(r.output.c_str() + lineAt + lineMark.size(), "%d %d %d %d", &line.x, &line.y, &line.w, &line.h), 4);
  int glyphs = 0;
  for (int y = line.y; y < line.y + line.h; ++y)
    for (int x = line.x; x < std::min(line.x + line.w, open->x + open->w); ++x) {
      const uint32_t c = p.At(x, y);
      glyphs += (c >> 16 & 0xFF) > 0xC0 && (c >> 8 & 0xFF) > 0xC0 && (c & 0xFF) > 0xC0 ? 1 : 0;
    }
  EXPECT_GE(glyphs, 10) << "the selected entry's line in the opened bar";
  int closedSeen = 0;
  for (const Bar& b : listed) {
    if (b.h != sp::kBarHeight || b.y < listY || b.y + b.h > listY + sp::kListRect.h) continue;
    // Left of the rewards, below the icon: the bar's own picture.
    const uint32_t pixel = p.At(b.x + 33, b.y + b.h - 4);
    EXPECT_TRUE(inFace(pixel, sampleframe::kTabOffFace)) << std::hex << pixel << " at " << std::dec << b.y;
    ++closedSeen;
  }
  EXPECT_GE(closedSeen, 1);
}

// A second into the world the scripts load "SampleLines.fcf", add its twelve lines, read the last
// row of a three-row data page back and scroll the list smoothly to the last line's bottom,
// logging the arrival (1110) once; the run script then
// holds the left button down on the touch box a while and releases it, and the scripts log its
// 103. A frame shows the last line's colour at the list's bottom with the line before it above;
// one drawn while the button is held shows the box's pushed image.
TEST_F(ClientRunTest, TheSampleLineListScrollsToItsLastLineAndTheTouchBoxReportsItsClick) {
  sampleForms_ = true;
  namespace sl = samplelineslayout;
  const std::string touch = sl::kTouch;
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait-window " + touch +
                "\nwait 4\npress " + touch + "\nwait 1\nwait-frames 20\nrelease " + touch + "\nwait 1\nwait 30\n";
  const auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) return false;
    return true;
  };
  const auto pushed = [](uint32_t pixel) { return InImageColumn(sampleframe::kButtonPush, pixel, 2, 2); };
  const int listX = sl::kFormRect.x + sl::kListRect.x, listBottom = sl::kFormRect.y + sl::kListRect.y + sl::kListRect.h;
  const int x = listX + sl::kListRect.w / 4;
  // The last line fills the list's lowest kLineHeight rows; the eleventh (even colour) ends kLineSpace above it.
  const auto lastAtBottom = [&](const Picture& p) {
    const uint32_t last = sampleframe::kLineSelectCentre & 0xFFFFFFu, even = sampleframe::kLineEvenCentre & 0xFFFFFFu;
    return p.width == 1024 && p.height == 768 && near(p.At(x, listBottom - 3), last) &&
           near(p.At(x, listBottom - sl::kLineHeight + 2), last) &&
           near(p.At(x, listBottom - sl::kLineHeight - sl::kLineSpace - 3), even);
  };
  const int boxX = sl::kFormRect.x + sl::kTouchRect.x + sl::kTouchRect.w / 4;
  const int boxY = sl::kFormRect.y + sl::kTouchRect.y + sl::kTouchRect.h / 2;
  bool bottomSeen = false, pushedSeen = false;
  size_t scanned = 0;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; scanned < world.size(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width != 1024 || p.height != 768) continue;
      if (lastAtBottom(p)) bottomSeen = true;
      if (pushed(p.At(boxX, boxY))) pushedSeen = true;
    }
    return bottomSeen && pushedSeen;
  }, "SampleLines_OnMsg 103");
  worldSteps_.clear();
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "AxLuaLoadForm SampleLines.fcf ", "SampleLines added 12",
                                 "SampleLines page 3 row 2 data 3 cells 2 cell GuiLVDataCell *",
                                 "SampleLines_OnMsg 1110 SampleLinesList", "SampleLines_OnMsg 103 SampleLinesTouch"}))
      << r.output;
  EXPECT_EQ(r.output.find("AxLuaLoadForm SampleLines.fcf 0"), std::string::npos) << r.output;
  const size_t arrival = r.output.find("SampleLines_OnMsg 1110");
  EXPECT_EQ(r.output.find("SampleLines_OnMsg 1110", arrival + 1), std::string::npos) << "1110 once";
  const size_t click = r.output.find("SampleLines_OnMsg 103");
  EXPECT_EQ(r.output.find("SampleLines_OnMsg 103", click + 1), std::string::npos) << "one click, one 103";
  EXPECT_TRUE(bottomSeen) << "the last line's colour at the list's bottom, the line before it above";
  EXPECT_TRUE(pushedSeen) << "the touch box's pushed image while the button is held";
}

// The sample script panels on the road: "SampleSelect" at the bottom left of the role selection and
// "SampleHud" at the top left of the world, below the head frame (opened with the sample forms by
// J), show their frames' colours where their layouts put them (probed beside their titles and
// buttons); a click on the HUD's button (injected on SIGUSR1) reaches its panel as 401, the scripts
// hide it ("OnPanelSwitch" false) and its colour goes.
// In the world the run script presses H three times: the scripts build the hint form (the skin's
// tooltip frame at 800, 300, 160 x 72), force it hidden, then clear the force; ten
// frames after each press the run script takes a shot, so each state is seen in the client's
// own frames however slow it is.
TEST_F(ClientRunTest, TheSampleScriptPanelsShowAndTheHudHidesOnItsButton) {
  sampleForms_ = true;
  pid_t pid = -1;
  // Six seconds in the selection, then a shot of it: a slow (sanitized, loaded) client may draw
  // fewer frames there than the tenth that every:10 keeps.
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("6\nshot select", pid, "0", nullptr,
                                            "wait 2\nkey 72\nwait-frames 10\nshot hint-built\nlog-windows\nkey 72\n"
                                            "wait-frames 10\nshot hint-forced\nkey 72\nwait-frames 10\nshot hint-cleared\nwait 1\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() +
         "' GE_SCREENSHOT_FRAMES=every:10 GE_SIGNAL_CLICK=116,258 ";
  using Points = std::vector<std::pair<int, int>>;
  // SampleSelectForm at (16, 552), 240 x 128; SampleHudForm at (16, 176), 200 x 112, below the mate's head.
  const Points selectProbes = {{24, 560}, {40, 620}, {220, 640}, {248, 672}};
  // The HUD's probes lie on its frame's light border (the dark world left of the screen can pass for a
  // translucent centre).
  const Points hudProbes = {{60, 177}, {180, 177}, {17, 230}, {214, 230}};
  const auto near = [](uint32_t rgb, uint32_t argb) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(rgb >> shift & 0xFF) - int(argb >> shift & 0xFF)) > 2) return false;
    return true;
  };
  const auto shows = [&](const fs::path& frame, const Points& probes, uint32_t colour) {
    const Picture p = ReadPng(frame);
    if (p.width != 1024 || p.height != 768) return false;
    for (const auto& [x, y] : probes)
      if (!near(p.At(x, y), colour)) return false;
    return true;
  };
  const auto showsPanel = [&](const fs::path& frame, const Points& probes) {
    const Picture p = ReadPng(frame);
    if (p.width != 1024 || p.height != 768) return false;
    for (const auto& [x, y] : probes)
      if (!ShowsPanel(p.At(x, y))) return false;
    return true;
  };
  // The hint's probes lie on its tooltip frame's light border, one pixel inside its edges.
  const Points hintProbes = {{801, 312}, {958, 312}, {850, 301}, {850, 370}};
  const auto list = [&] { return NumberedFrames(shots); };
  std::atomic<bool> hudShown{false}, hidden{false}, done{false};
  // Clicks every half second once the HUD is drawn, until the scripts hid it (a slow run ends at
  // RunUntil's guard).
  std::thread clicker([&] {
    while (!done) {
      usleep(500000);
      if (hudShown && !hidden && !done && runPid_ > 0) kill(runPid_, SIGUSR1);
    }
  });
  size_t framesAtHide = 0;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find("drawing backend unavailable") != std::string::npos) return true;
    const auto frames = list();
    if (!hudShown && out.find("OnPanelInit SampleHud") != std::string::npos && frames.size() >= 2 &&
        shows(frames[frames.size() - 2].second, hudProbes, sampleframe::kBorder))
      hudShown = true;
    // (The HUD starts hidden with the other sample forms until J opens them.)
    const size_t clicked = out.find("OnPanelMessage SampleHud 401");
    if (clicked == std::string::npos || out.find("OnPanelSwitch SampleHud", clicked) == std::string::npos) return false;
    hidden = true;
    if (framesAtHide == 0) framesAtHide = frames.size();
    // The met achievements' popups (eight seconds each) stand over the HUD's place when they come,
    // on a loaded machine after the hide: the hidden HUD is judged on a frame without them (their
    // top border reaches right of the HUD's).
    const auto popupOver = [&](const fs::path& frame) {
      const Picture p = ReadPng(frame);
      if (p.width != 1024) return false;
      for (int i = 0; i < achievementcompletelayout::kPopups; ++i)
        if (near(p.At(achievementcompletelayout::kFormX + 214,
                      achievementcompletelayout::kFormY + i * achievementcompletelayout::kStep + 1),
                 sampleframe::kBorder))
          return true;
      return false;
    };
    return frames.size() >= framesAtHide + 3 && out.find("run script: shot hint-cleared") != std::string::npos &&
           !popupOver(frames[frames.size() - 2].second);
  });
  done = true;
  clicker.join();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 1", "OnPanelInit SampleSelect", "OnPanelRelease SampleSelect",
                                 "ProcedureChanged 3", "OnPanelInit SampleHud", "OnPanelMessage SampleHud 401",
                                 "PanelLocatorCloseForm", "OnPanelSwitch SampleHud", " false"}))
      << r.output;
  // The HUD button's click sound (sound 1 of the sound table) reaches the sound event system.
  EXPECT_TRUE(InOrder(r.output, {"OnPanelMessage SampleHud 401", "FMOD: start morvath_sound/sound/ui/click"})) << r.output;
  // The scripts' own list-view page, and the hint key's modifier tests (no modifier held).
  EXPECT_TRUE(InOrder(r.output, {"OnPanelInit SampleHud", "SamplePage 3 rows of 2, size GuiUintSize *, selected 1"}))
      << r.output;
  EXPECT_TRUE(InOrder(r.output, {"DebugKeys H shift false ctrl false alt false", "SampleHint built"})) << r.output;
  const auto frames = list();
  ASSERT_GE(frames.size(), 3u);
  bool selectSeen = false, hudSeen = false;
  std::ostringstream probed;  // each frame's pixels at the selection's probes
  for (const auto& [n, frame] : frames) {
    selectSeen = selectSeen || showsPanel(frame, selectProbes);
    hudSeen = hudSeen || shows(frame, hudProbes, sampleframe::kBorder);
    const Picture p = ReadPng(frame);
    probed << "\n" << n << ":";
    if (p.width == 1024 && p.height == 768)
      for (const auto& [x, y] : selectProbes) probed << " " << std::hex << p.At(x, y) << std::dec;
  }
  selectSeen = selectSeen || showsPanel(shots / "select.png", selectProbes);
  EXPECT_TRUE(selectSeen) << "the selection's panel" << probed.str();
  EXPECT_TRUE(hudSeen) << "the world's panel";
  // The hint: built, then forced hidden while the scripts' own wish stays "visible", then shown.
  EXPECT_TRUE(InOrder(r.output, {"SampleHint built", "SampleHint forced true", "SampleHint cleared true"}))
      << r.output;
  // The shots ten frames after each press.
  EXPECT_TRUE(InOrder(r.output, {"SampleHint built", "run script: shot hint-built", "SampleHint forced true",
                                 "run script: shot hint-forced", "SampleHint cleared true", "run script: shot hint-cleared"}))
      << r.output;
  ASSERT_TRUE(fs::exists(shots / "hint-built.png") && fs::exists(shots / "hint-forced.png") &&
              fs::exists(shots / "hint-cleared.png"));
  EXPECT_TRUE(shows(shots / "hint-built.png", hintProbes, sampleframe::kTooltipBorder)) << "the hint's frame at its rectangle";
  EXPECT_FALSE(shows(shots / "hint-forced.png", hintProbes, sampleframe::kTooltipBorder)) << "the forced-hidden hint is not drawn";
  EXPECT_TRUE(shows(shots / "hint-cleared.png", hintProbes, sampleframe::kTooltipBorder)) << "the hint shown again";
  // The hint's rich text: its green place name and the quest mark's picture where the layout put them (the rects
  // "log-windows" printed for its children), in the shot that shows the hint.
  const std::string rich = r.output.substr(std::min(r.output.find("SampleHintRich \""), r.output.size()));
  const auto rectOf = [&](const std::string& line) -> std::optional<FormRect> {
    const size_t at = rich.find(line);
    if (at == std::string::npos || at > rich.find("run script: line ")) return std::nullopt;
    FormRect f;
    if (std::sscanf(rich.c_str() + at + line.size(), "%d %d %d %d]", &f.x, &f.y, &f.w, &f.h) != 4) return std::nullopt;
    return f;
  };
  const auto run = rectOf("__BDI \"" + U8(u8"渡口") + "\" [");
  const auto picture = rectOf("__BDI \"\" [");
  ASSERT_TRUE(run && picture) << rich.substr(0, 1200);
  EXPECT_EQ(picture->w, sampleplates::kSide) << "Plates.QuestMark at its own size";
  EXPECT_EQ(picture->h, sampleplates::kSide);
  const auto runShows = [&](const Picture& p) {
    for (int y = run->y; y < run->y + run->h; ++y)
      for (int x = run->x; x < run->x + run->w; ++x)
        if (near(p.At(x, y), 0xFF40E040u)) return true;
    return false;
  };
  // The mark's gold disc left of its exclamation mark.
  const auto pictureShows = [&](const Picture& p) {
    return ShareOf(p, picture->x + 3, picture->y + 6, picture->x + 5, picture->y + 9,
                   [](uint32_t c) { return NearColour(c, sampleplates::kQuestMark & 0xFFFFFFu, 8); }) > 0.8;
  };
  const Picture built = ReadPng(shots / "hint-built.png");
  EXPECT_TRUE(built.width == 1024 && runShows(built) && pictureShows(built))
      << "the rich text's green place at [" << *run << "] and picture at [" << *picture << "]";
  // The newest finished frame, drawn after the HUD was hidden: no probe where it stood shows its
  // frame's border any more (the textured world shows through).
  const Picture last = ReadPng(frames[frames.size() - 2].second);
  ASSERT_EQ(last.width, 1024u);
  for (const auto& [x, y] : hudProbes) {
    const uint32_t pixel = last.At(x, y);
    EXPECT_FALSE(near(pixel, sampleframe::kBorder)) << "at " << x << "," << y << ": " << std::hex << pixel;
  }
}

// The welcome box the sample scripts open when the world's HUD is up ("Messagebox.fcf": its form
// 320 x 160, framed in the select frame's colour, at its layout's place (352, 24) unless a HUD form
// or another box stands there: the interface logs where it stands; the one-button group's OK
// button at (110, 6) of the group at (0, 104), 100 x 36; its close button at (292, 4), 24 x 20): a
// click on OK answers 1, the scripts log "SampleWelcome 1" and the box is gone. The box opens while
// the world layer's loading form (the same frame colour over the whole screen) is still up, so the
// click waits for the box over the world. Once the answer is logged the sample server is
// asked for the transfer (its SIGUSR1): the transfer screen shows its form ("winSilentLoad.fcf" at
// (312, 600), 400 x 64, the same frame colour) over the captured world, the ground around it.
TEST_F(ClientRunTest, TheWelcomeBoxAnswersItsOkButtonAndTheTransferScreenFollows) {
  constexpr int kBoxW = 320, kBoxH = 160;
  constexpr int kScreenX = 312, kScreenY = 600, kScreenW = 400, kScreenH = 64;
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nwait-frames 2\nshot welcome\n"
                "click MessageBox_BN_OK_01\n";
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid));
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:10 ";
  // The frame's corners, inside its border, clear of the text and the buttons.
  const auto corners = [](int x, int y, int w, int h) {
    return std::vector<std::pair<int, int>>{{x + 4, y + 4}, {x + w - 5, y + 4}, {x + 4, y + h - 5}, {x + w - 5, y + h - 5}};
  };
  const auto screenProbes = corners(kScreenX, kScreenY, kScreenW, kScreenH);
  const auto shows = [&](const Picture& p, const std::vector<std::pair<int, int>>& probes) {
    if (p.width != 1024 || p.height != 768) return false;
    for (const auto& [x, y] : probes)
      if (!ShowsPanel(p.At(x, y))) return false;
    return true;
  };
  const auto list = [&] { return NumberedFrames(shots); };
  size_t framesAtAnswer = 0, framesAtTransfer = 0;
  bool transferSeen = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find("drawing backend unavailable") != std::string::npos) return true;
    if (out.find("SampleWelcome ") == std::string::npos) return false;
    const auto frames = list();
    if (framesAtAnswer == 0) {
      framesAtAnswer = frames.size();
      kill(pid, SIGUSR1);
    }
    // The transfer screen is looked for in the frames written after the server sent the transfer.
    if (framesAtTransfer == 0) {
      std::ifstream in(root_ / "server.log");
      const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (log.find("sample_server: the role is transferred") == std::string::npos) return false;
      framesAtTransfer = std::max(frames.size(), framesAtAnswer);
    }
    for (size_t i = framesAtTransfer; i + 1 < frames.size() && !transferSeen; ++i)
      transferSeen = shows(ReadPng(frames[i].second), screenProbes);
    return transferSeen && frames.size() >= framesAtAnswer + 3;
  });
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "OnPanelInit SampleHud", "AxShowMessageBox ", "run script: shot welcome",
                                 "SampleWelcome 1"}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "SampleWelcome "), 1u) << "answered once";
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the role is transferred"), std::string::npos) << log;
  // Where the box stood when it was shot: the last place the interface gave it before.
  const std::string placed = "box MessageBoxForm stands at ";
  const size_t placedAt = r.output.rfind(placed, r.output.find("run script: shot welcome"));
  ASSERT_NE(placedAt, std::string::npos) << r.output;
  int boxX = -1, boxY = -1;
  ASSERT_EQ(std::sscanf(r.output.c_str() + placedAt + placed.size(), "%d %d", &boxX, &boxY), 2) << r.output.substr(placedAt, 80);
  auto boxProbes = corners(boxX, boxY, kBoxW, kBoxH);
  boxProbes[1].second = boxY + 4 + 24;  // below the close button
  // The box over the world, not over the loading form (the middle of the screen, or below the box
  // where the box stands there).
  const Picture welcome = ReadPng(shots / "welcome.png");
  const int clearY = boxY <= 400 && 400 < boxY + kBoxH ? boxY + kBoxH + 40 : 400;
  const bool boxShown = shows(welcome, boxProbes) && !ShowsPanel(welcome.At(512, clearY));
  const auto frames = list();
  ASSERT_GT(frames.size(), framesAtAnswer);
  EXPECT_TRUE(boxShown) << "the box's frame at " << boxX << "," << boxY << " over the world";
  EXPECT_TRUE(transferSeen) << "the transfer screen's form";
  // Every frame after the answer: the box is gone. The transfer frames: the captured world around
  // the form (not its colour, not the clear colour; grass below it).
  for (size_t i = framesAtAnswer + 1; i + 1 < frames.size(); ++i) {
    SCOPED_TRACE(frames[i].second.filename().string());
    const Picture p = ReadPng(frames[i].second);
    ASSERT_EQ(p.width, 1024u);
    // (Its top left corner may lie where the target's head frame shows once the box is answered.)
    for (size_t k = 1; k < boxProbes.size(); ++k)
      EXPECT_FALSE(ShowsPanel(p.At(boxProbes[k].first, boxProbes[k].second))) << boxProbes[k].first << "," << boxProbes[k].second;
    if (!shows(p, screenProbes)) continue;
    int grass = 0;
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{kScreenX - 20, kScreenY + 32}, {kScreenX + kScreenW + 20, kScreenY + 32},
                                                               {512, kScreenY + kScreenH + 20}, {100, 740}, {924, 740}}) {
      const uint32_t pixel = p.At(x, y);
      // The captured world: not the clear colour (its own translucent panels may lie over it).
      EXPECT_NE(pixel, 0u) << "outside the form at " << x << "," << y;
      grass += IsGrass(pixel) ? 1 : 0;
    }
    EXPECT_GE(grass, 1) << "the ground around the form";
  }
}

// G makes the sample scripts pop up an art tip over the player (ArtTips.lua): the seal and the
// brush stroke of "ArtTips" in one front-layer row, centred on the player's middle on the screen
// (the scripts log the point), fading by its alpha keys (1 at 0 s, 0 at 1 s) and rising by its
// speed keys (160 pixels a second up at 0 s, 80 at 1 s). In three frames (the tip's age at each
// from the run script's log of the tips, on a clock paced to 50 ms a frame) the seal's vermilion
// shows where the test puts the row, blended over the ground by the alpha the keys give, the later
// frame's ground beneath (±3); after its second of life the tip is gone. The tip plays the
// interface's opening sound on its second segment.
TEST_F(ClientRunTest, AnArtTipRisesAndFadesOverThePlayerByItsKeys) {
  worldSteps_ =
      "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 1\n"
      "key 71\nshot arttip-1\nlog-arttips\nwait 0.5\nshot arttip-2\nlog-arttips\nwait 0.7\nshot arttip-3\n"
      "log-arttips\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=50 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  // The player's middle as the scripts had it, on the player's column between feet and head.
  const size_t made = r.output.find("ArtTip ");
  ASSERT_NE(made, std::string::npos) << r.output;
  unsigned id = 0;
  float cx = 0, cy = 0;
  char seen[8] = {};
  ASSERT_EQ(std::sscanf(r.output.c_str() + made, "ArtTip %u over the player at %f %f %7s", &id, &cx, &cy, seen), 4);
  EXPECT_STREQ(seen, "true");
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1];
  const ScreenPoint feet = ProjectFromSpawn(sx, sy, mapgen::SampleWorldHeight(sx, sy));
  const ScreenPoint head = ProjectFromSpawn(sx, sy, mapgen::SampleWorldHeight(sx, sy) + kHumanoidHeight);
  EXPECT_NEAR(cx, float(feet.x), 12.0f);
  EXPECT_LT(cy, float(feet.y));
  EXPECT_GT(cy, float(head.y));
  // The tip's sound: the opening sound on segment 2 (its parameter at 2.5), a 2D id, 300 ms.
  EXPECT_NE(r.output.find("FMOD: start morvath_sound/sound/ui/open param00=2.5"), std::string::npos) << r.output;
  const size_t sound = r.output.find("ArtTipSound ", made);
  ASSERT_NE(sound, std::string::npos) << r.output;
  int soundId = 0;
  float soundLength = 0;
  ASSERT_EQ(std::sscanf(r.output.c_str() + sound, "ArtTipSound %d length %f", &soundId, &soundLength), 2);
  EXPECT_GE(soundId, 1);
  EXPECT_LE(soundId, 31);
  EXPECT_FLOAT_EQ(soundLength, 0.3f);
  // Each frame's tip age, from the log line after its shot ("none" once the tip is gone).
  std::vector<float> ages;
  for (int i = 1; i <= 3; ++i) {
    const size_t shot = r.output.find("shot arttip-" + std::to_string(i) + " with");
    ASSERT_NE(shot, std::string::npos) << r.output;
    const size_t count = r.output.find("art tips ", shot);
    ASSERT_NE(count, std::string::npos);
    unsigned tips = 0;
    ASSERT_EQ(std::sscanf(r.output.c_str() + count, "art tips %u", &tips), 1);
    float age = -1.0f;
    const std::string line = "art tip " + std::to_string(id) + " layer 1 age ";
    const size_t at = r.output.find(line, count);
    const size_t next = r.output.find("run script: line", count);
    if (tips > 0 && at != std::string::npos && at < next) age = float(std::atof(r.output.c_str() + at + line.size()));
    ages.push_back(age);
  }
  ASSERT_GT(ages[0], 0.0f) << r.output;
  ASSERT_GT(ages[1], ages[0] + 0.45f) << r.output;
  EXPECT_LT(ages[1], 1.0f);
  EXPECT_LT(ages[2], 0.0f) << "the tip is gone after its second";
  const Picture later = ReadPng(shots / "arttip-3.png");
  ASSERT_EQ(later.width, 1024u);
  // The seal's left and top: the row (32 + 4 + 48 wide, 32 high) centred on the tip's point.
  const auto sealAt = [&](float age) {
    const float y = cy - 160.0f * age + 40.0f * age * age;
    return std::pair<int, int>{int(std::lround(cx - 42.0f)), int(std::lround(y - 16.0f))};
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1) + " at age " + std::to_string(ages[i]));
    const Picture shot = ReadPng(shots / ("arttip-" + std::to_string(i + 1) + ".png"));
    ASSERT_EQ(shot.width, 1024u);
    const auto [left, top] = sealAt(ages[i]);
    const float alpha = std::round(std::clamp(1.0f - ages[i], 0.0f, 1.0f) * 255.0f) / 255.0f;
    int body = 0, matched = 0, sealed = 0;
    std::string misses;
    for (int ty = 0; ty < samplearttips::kSealSide; ++ty)
      for (int tx = 0; tx < samplearttips::kSealSide; ++tx) {
        if (!samplearttips::InSealBody(tx, ty)) continue;
        const int x = left + tx, y = top + ty;
        if (x < 0 || y < 0 || x >= 1024 || y >= 768) continue;
        ++body;
        const uint32_t got = shot.At(x, y), ground = later.At(x, y);
        bool near = true;
        for (int shift : {16, 8, 0}) {
          const float expected = float(samplearttips::kSeal >> shift & 0xFF) * alpha +
                                 float(ground >> shift & 0xFF) * (1.0f - alpha);
          near = near && std::fabs(float(got >> shift & 0xFF) - expected) <= 3.0f;
        }
        matched += near ? 1 : 0;
        sealed += NearColour(ground, samplearttips::kSeal, 40) ? 1 : 0;
        if (!near && misses.size() < 400) {
          char text[64];
          std::snprintf(text, sizeof text, " (%d,%d) %06x over %06x", x, y, got, ground);
          misses += text;
        }
      }
    ASSERT_GT(body, 300);
    EXPECT_GE(matched, body * 9 / 10) << "the seal at " << left << "," << top << " alpha " << alpha << ":" << misses;
    EXPECT_EQ(sealed, 0) << "no vermilion there once the tip is gone";
  }
}

// The secondary password set as a new user sets it: the sample server's initial sync says the
// account has none, so the mini-map's passport button flashes in the world; its click asks the
// server (14763), whose answer opens the setting form; the key button beside the first box opens
// the soft keyboard there, the password is typed into both boxes (the keyboard follows to the
// second) and confirmed (14783 of 32 bytes, logged by the server by its size only); the success
// box shows. Through the OpenGL backend the frame shot with the keyboard open shows the setting
// form's panel and, just beyond the second box's lower right corner (from the layout), the
// keyboard's sunken edge drawn over the form.
TEST_F(ClientRunTest, TheMiniMapsFlashingButtonLeadsToTheSecondaryPasswordSetWithTheSoftKeyboard) {
  // The arrow tip pointing at the ferryman stands over the keyboard's place for its ten seconds:
  // the password is set once it has gone.
  worldSteps_ =
      "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 1\n"
      "wait-window HelpTipArrow\nwait-gone HelpTipArrow\n"
      "wait-window MinMap_OpenPassportFlashButton\nclick MinMap_OpenPassportFlashButton\nwait-window PassportSetting\n"
      "wait 0.5\nclick PassportSetting_Keyboad01\nwait-window PassportKeyboardForm\nwait-frames 2\ntype mochuan8\n"
      "wait 0.5\nclick PassportSetting_Keyboad02\nwait-frames 4\nwait 0.5\ntype mochuan8\nwait-frames 3\n"
      "shot passport-keyboard\n"
      "click PassportSetting_OK\nwait-gone PassportForm\nwait 1\n";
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
  const std::string success = "\xE4\xBA\x8C\xE7\xBA\xA7\xE5\xAF\x86\xE7\xA0\x81\xE8\xAE\xBE\xE7\xBD\xAE\xE6\x88\x90\xE5\x8A\x9F";  // "二级密码设置成功" as the log writes it (UTF-8)
  EXPECT_NE(r.output.find("message box -1: " + success), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(InOrder(log, {"message 14763 received", "passport query (0)", "message 14783 received",
                            "passport set (32 bytes)"}))
      << log;
  EXPECT_EQ(log.find("mochuan8"), std::string::npos) << "the server logged the password";

  const Picture shot = ReadPng(shots / "passport-keyboard.png");
  ASSERT_EQ(shot.width, 1024u);
  ASSERT_EQ(shot.height, 768u);
  namespace pl = passportlayout;
  // The form's panel left of its boxes, below its labels.
  const int formX = pl::kFormRect.x, formY = pl::kFormRect.y;
  int panel = 0;
  for (int y = formY + pl::kFormRect.h - 20; y < formY + pl::kFormRect.h - 12; ++y)
    for (int x = formX + 12; x < formX + 60; ++x) panel += ShowsPanel(shot.At(x, y)) ? 1 : 0;
  EXPECT_GT(panel, 8 * 48 * 9 / 10) << "the setting form's panel";
  // The keyboard's top edge row from 2 beyond the box's lower right corner, over the form and past it.
  const layoutmanifest::Rect box = pl::SettingInputOnScreen(1);
  const int kx = box.x + box.w + 2, ky = box.y + box.h + 2;
  int edge = 0, over = 0;
  for (int x = kx + 1; x < kx + 120; ++x) {
    const bool dark = (shot.At(x, ky) & 0xFFFFFF) == (sampleframe::kInsetDark & 0xFFFFFF);
    edge += dark ? 1 : 0;
    over += dark && x < formX + pl::kFormRect.w ? 1 : 0;
  }
  EXPECT_GT(edge, 110) << "the keyboard's edge at (" << kx << ", " << ky << ")";
  EXPECT_GT(over, formX + pl::kFormRect.w - kx - 4) << "the keyboard drawn over the form";
  // Nothing of it a row above.
  int above = 0;
  for (int x = kx + 1; x < kx + 120; ++x) above += (shot.At(x, ky - 2) & 0xFFFFFF) == (sampleframe::kInsetDark & 0xFFFFFF);
  EXPECT_LT(above, 20);
}

TEST_F(ClientRunTest, ACompletionPopsUpAndTheKeyOpensTheAchievementBook) {
  namespace cl = achievementcompletelayout;
  namespace ml = achievementmainlayout;
  // Popup 0's panel between its points and its share area, clear of its texts.
  const auto popupShown = [](const Picture& p) {
    return p.width == 1024 && p.height == 768 &&
           ShareOf(p, cl::kFormX + 160, cl::kFormY + 40, cl::kFormX + 230, cl::kFormY + 64, ShowsPanel) >= 0.9;
  };
  // The overview's first bar (after its name): the skin's experience fill up to the counter's
  // fraction, the dark back past it.
  int done = -1, total = -1;
  const auto back = [](uint32_t pixel) {
    for (int shift : {16, 8, 0})
      if (int(pixel >> shift & 0xFF) >= 0x40) return false;
    return true;
  };
  const auto barShown = [&](const Picture& p) {
    if (p.width != 1024 || p.height != 768 || total <= 0 || done <= 0 || done >= total) return false;
    const int x = ml::kFormX + ml::kPageX + ml::kBarX + ml::kNameW, y = ml::kFormY + ml::kPageY + ml::kBarY + ml::kBarH / 2;
    const int filled = ml::kBarW * done / total;
    const auto fill = [](uint32_t pixel) { return InImageColumn(sampleframe::kExpBar, pixel, 3); };
    return fill(p.At(x + 3, y)) && fill(p.At(x + filled - 3, y)) && back(p.At(x + filled + 3, y)) &&
           back(p.At(x + ml::kBarW - 3, y));
  };
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nwait-window AchievementCompleteForm1\nwait 1\nkey 73\n"
                "wait-window AxAchievementMain\nwait 1\nlog-windows\n";
  const std::string listed = ": log-windows\n";
  bool popup = false;
  size_t scanned = 0;
  fs::path book;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    const size_t at = runOutput_->find("AxAchFinishRadioCounter \"");
    if (total < 0 && runOutput_->find(listed) != std::string::npos && at != std::string::npos)
      std::sscanf(runOutput_->c_str() + at, "AxAchFinishRadioCounter \"%d/%d\"", &done, &total);
    for (; scanned < world.size() && book.empty(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      popup = popup || popupShown(p);
      if (barShown(p)) book = world[scanned];
    }
    return popup && !book.empty() && runOutput_->find("run script: done") != std::string::npos;
  }, nullptr, 4, "GE_PACED_CLOCK=100 ", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(popup) << "no frame shows the completion popup";
  EXPECT_GT(total, 0) << r.output;
  EXPECT_FALSE(book.empty()) << "no frame shows the book's first bar at " << done << "/" << total;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", ": wait-window AchievementCompleteForm1\n", ": key 73\n",
                                 listed, "AxAchievementMain \""}))
      << r.output;
  // The popup's sound started (its event instance logged, -1 when it did not).
  const std::string sound = "[AxUIPanelAchievementComplete] 100 sound Morvath_Sound/Ui/ui_renwu2 ";
  const size_t soundAt = r.output.find(sound);
  ASSERT_NE(soundAt, std::string::npos) << r.output;
  EXPECT_NE(r.output.compare(soundAt + sound.size(), 2, "-1"), 0) << r.output.substr(soundAt, 80);
}

// The live skills: once the welcome box is closed the sample server syncs the sample live skill,
// newly learned at level 3 (2201 with its level-up flag, on the step word "craft-sync"). The
// client raises "LiveSkillLevelUp" (1, 0, 3), whose sample handler logs the product level the
// level opens for the sample recipes (30; the next recipe at level 5), takes the skill in (the
// scripts then read its level and mastery 40) and puts the skill into the
// skill bar's new-obtain strip, where its icon (imagegen's engraving disc, by its colour) shows;
// no frame before the sync shows it.
TEST_F(ClientRunTest, ASyncedLiveSkillLevelUpIsAnnouncedAndPlacedOnTheBar) {
  namespace sl = skilllayout;
  const sampleicons::Icon* icon = nullptr;
  for (const sampleicons::Icon& i : sampleicons::kIcons)
    if (std::string(i.name) == rbin::kSampleLiveSkillIcon) icon = &i;
  ASSERT_NE(icon, nullptr) << rbin::kSampleLiveSkillIcon;
  const auto inStrip = [&](const Picture& p) {
    if (p.width != 1024 || p.height != 768) return false;
    return ShareOf(p, sl::kStripX, sl::kStripY, sl::kStripX + sl::kStripW, sl::kStripY + sl::kStripH,
                   [&](uint32_t c) { return NearColour(c, icon->colour, 12); }) >= 0.02;
  };
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone MessageBox_BN_OK_01\nwait 4\n";
  const std::string closed = ": wait-gone MessageBox_BN_OK_01\n";
  const std::string logged = "[Script] 100 LiveSkillLevelUp 1 0 3 product 30 next 5";
  const std::string takenIn = "[Script] 100 AxNetPlayerCraftSkillSync level 3 mastery 40";
  bool synced = false, shownBefore = false;
  size_t scanned = 0;
  fs::path shown;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    const bool ready = runOutput_->find(closed) != std::string::npos;
    for (; scanned < world.size() && shown.empty(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (!synced) shownBefore = shownBefore || inStrip(p);
      else if (inStrip(p)) shown = world[scanned];
    }
    if (ready && !synced) {
      synced = true;
      ServerStep("craft-sync");
    }
    return !shown.empty() && runOutput_->find(takenIn) != std::string::npos;
  }, nullptr, 4, "GE_PACED_CLOCK=100 ", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the live skills (2201) are sent"), std::string::npos) << log;
  EXPECT_FALSE(shownBefore) << "the live skill's icon before the sync";
  EXPECT_FALSE(shown.empty()) << "no frame shows the live skill's icon in the new-obtain strip";
  // The level-up comes before the sync is taken in; the sync's event after it.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", closed, "FireEvent LiveSkillLevelUp", logged,
                                 "FireEvent AxNetPlayerCraftSkillSync", takenIn}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "FireEvent LiveSkillLevelUp"), 1u) << r.output;
}

// The picture check (15803 on the step word "verify": the sample's 32 x 16 PNG, ink left, paper
// right): the sample scripts show "Dynamics.verify" in their small form with an edit box and
// confirm it (15808, types 0 and 1); the run script types the code and commits (15805, logged with
// its bytes); the server's pass (15806) reaches the scripts as "VerifyPass" and the form hides.
TEST_F(ClientRunTest, TheVerificationPictureShowsInItsFormAndTheTypedCodePasses) {
  pid_t pid = -1;
  const std::string option = "--no-companion --verify " + HeldSteps();
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", option.c_str(),
                                            "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\n"
                                            "wait-gone MessageBox_BN_OK_01\nwait-window SampleVerifyForm\nwait 1\n"
                                            "click SampleVerifyInput\nwait 0.5\ntype MC8Q\nwait 0.5\nshot verify-open\n"
                                            "click SampleVerifyCommit\nwait-gone SampleVerifyForm\nwait 0.5\n"
                                            "shot verify-closed\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  bool asked = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (!asked && out.find("wait-gone MessageBox_BN_OK_01") != std::string::npos) asked = true, ServerStep("verify");
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos;
  });
  env_.clear();
  // GE_KEEP_VERIFY_FRAME=<file> keeps the frame with the form open.
  if (const char* keep = std::getenv("GE_KEEP_VERIFY_FRAME"))
    fs::copy_file(shots / "verify-open.png", keep, fs::copy_options::overwrite_existing, ec_);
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
  // actor_uin 0, the length 4, "MC8Q", twelve zero bytes.
  const std::string code = "00000000" "04000000" "4d433851" + std::string(24, '0') + "\n";
  EXPECT_TRUE(InOrder(log, {"sample_server: the verification picture (15803) is sent", "picture confirmed (15808) type 0",
                            "picture confirmed (15808) type 1", "sample_server: verify code 15805 bytes " + code,
                            "sample_server: the code is right (15806)"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 VerifyChanged 60 1 0", "[Script] 100 SampleVerifyForm true",
                                 "[Script] 100 SampleVerify commit MC8Q", "[Script] 100 VerifyCommited",
                                 "[Script] 100 VerifyPass", "[Script] 100 SampleVerifyForm false"}))
      << r.output;
  // The picture at its place in the form and its size: each pixel the colour the picture has there
  // (the glyphs' ink and the paper between them, so the four characters read), but for its stroke
  // and a pixel at the glyphs' edges; gone with the form.
  const Picture open = ReadPng(shots / "verify-open.png"), gone = ReadPng(shots / "verify-closed.png");
  ASSERT_TRUE(open.width == 1024 && gone.width == 1024) << "the shots of the open and the closed form";
  const layoutmanifest::Rect f = sampleverifylayout::kFormRect, pic = sampleverifylayout::kPictureRect;
  ASSERT_EQ(pic.w, int(sampleverify::kWidth));
  ASSERT_EQ(pic.h, int(sampleverify::kHeight));
  const int x0 = f.x + pic.x, y0 = f.y + pic.y;
  int inkWanted = 0, inkShown = 0, paperWanted = 0, paperShown = 0, inkGone = 0;
  for (int y = 0; y < pic.h; ++y)
    for (int x = 0; x < pic.w; ++x) {
      const uint32_t want = sampleverify::ColourAt(x, y);
      if (want == sampleverify::kStroke) continue;
      const bool ink = want == sampleverify::kInk;
      (ink ? inkWanted : paperWanted) += 1;
      if (NearColour(open.At(x0 + x, y0 + y), want, 12)) (ink ? inkShown : paperShown) += 1;
      inkGone += ink && NearColour(gone.At(x0 + x, y0 + y), sampleverify::kInk, 12);
    }
  ASSERT_GT(inkWanted, 100) << "the glyphs' ink";
  EXPECT_GT(inkShown, inkWanted * 85 / 100) << "the characters' ink at their places";
  EXPECT_GT(paperShown, paperWanted * 85 / 100) << "the paper between them";
  EXPECT_LT(inkGone, inkWanted / 20);
  // Each of the four glyph cells holds ink and paper (no cell is one block of colour).
  for (int c = 0; c < 4; ++c) {
    const int cx = x0 + sampleverify::kLeft + c * (sampleverify::kGlyphW * sampleverify::kScale + sampleverify::kGap);
    const int cy = y0 + sampleverify::kTop;
    const double share = ShareOf(open, cx, cy, cx + sampleverify::kGlyphW * sampleverify::kScale - 1,
                                 cy + sampleverify::kGlyphH * sampleverify::kScale - 1,
                                 [](uint32_t px) { return NearColour(px, sampleverify::kInk, 12); });
    EXPECT_TRUE(share > 0.25 && share < 0.75) << "glyph " << c << ": ink share " << share;
  }
}

// The daily to-do list: with the quest information the sample server sends the boat race's count
// (16503) and the activity value (16505); a second after the world's clock starts the list is
// initialised ("ToDoListInit"); on the step word "todo-count" the quest information comes again
// with the sample quest counted today, and the client reports the rise of the quest's statistic
// (16501, logged by the server); the scripts read the changed item's name and count from the copy
// its event brings. The mini-map's clock shows the server's time of day in the label style's
// colour.
TEST_F(ClientRunTest, TheToDoListReportsTheSampleQuestsCountAndTheMiniMapShowsTheClock) {
  namespace mm = minimaplayout;
  const std::optional<uint32_t> labelRgb = StyleTopColour(data_ / "UI" / "Style" / "Default.fcf", "V5_Glob_TextLabel_Left");
  ASSERT_TRUE(labelRgb.has_value());
  const int clockX = mm::kFormRect.x + mm::kFoldRect.x + mm::kToDoTimeRect.x;
  const int clockY = mm::kFormRect.y + mm::kFoldRect.y + mm::kToDoTimeRect.y;
  const auto showsClock = [&](const Picture& p) {
    if (p.width != 1024 || p.height != 768) return false;
    return ShareOf(p, clockX, clockY, clockX + mm::kToDoTimeRect.w - 1, clockY + mm::kToDoTimeRect.h - 1,
                   [&](uint32_t c) { return NearColour(c, *labelRgb, 16); }) >= 0.02;
  };
  const auto serverLog = [&] {
    std::ifstream in(root_ / "server.log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 8\n";
  const std::string init = "FireEvent ToDoListInit";
  const std::string reported = "sample_server: the to-do count " + std::to_string(rbin::kSampleToDoQuestStatistic) +
                               " rose (16501)";
  const std::string changed = U8(u8"ToDoItemChanged 初入墨川 1/0\n");
  bool stepped = false;
  size_t scanned = 0;
  fs::path clock;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; scanned < world.size() && clock.empty(); ++scanned)
      if (showsClock(ReadPng(world[scanned]))) clock = world[scanned];
    if (!stepped && runOutput_->find(init) != std::string::npos) {
      stepped = true;
      ServerStep("todo-count");
    }
    return stepped && !clock.empty() && serverLog().find(reported) != std::string::npos &&
           runOutput_->find(changed) != std::string::npos;
  }, nullptr, 4, "GE_PACED_CLOCK=100 ", "--no-companion " + HeldSteps());
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  const std::string log = serverLog();
  EXPECT_TRUE(InOrder(log, {"the quest information is sent", "the sample quest is counted today (7381)", reported}))
      << log;
  EXPECT_EQ(CountOf(log, reported), 1u) << log;
  EXPECT_EQ(CountOf(r.output, init), 1u) << r.output;
  // The sample's one item of each of three categories, read by the script at the initialisation.
  EXPECT_EQ(CountOf(r.output, "ToDoModels daily 1 weal 1 activity 1"), 1u) << r.output;
  EXPECT_TRUE(InOrder(r.output, {init, changed})) << r.output;
  EXPECT_FALSE(clock.empty()) << "no frame shows the to-do clock on the mini-map";
}

// The ferryman's dialogue open, F10 takes his double-experience row (function 7, the generic
// request) and the sample server answers 2147 with 3600 s: panel 64 shows its template filled with
// the role's name, 1 hour and 0 minutes. Then Ctrl+Tab slides the script console in: "wh" and Tab
// complete to "where" ("OnTabMessage"), Ctrl+Enter hands it to "OnChatMessage", whose answer is the
// console's last line; the console's form stands on the skin's panel at the top of the screen.
TEST_F(ClientRunTest, TheConsoleAnswersATypedLineAndTheDoubleExperienceQueryShowsTheStoredHour) {
  namespace cl = scriptconsolelayout;
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer(
      "2", pid, "0", "--no-companion",
      "wait-window MessageBox_BN_OK_01\nwait 1\nclick MessageBox_BN_OK_01\nwait 1\nkey 78\nwait-window NpcListView\n"
      "wait 1\nclick NpcListView\nwait 0.5\nclick AutoMove\nwait-window NPCDialogListView\nwait 1\nkey 121\n"
      "wait-window QueryDoubleExpForm\nwait 1\nlog-windows\nclick btnQueryDoubleExp\nwait-gone QueryDoubleExpForm\nwait 0.5\n"
      "ctrl-key 9\nwait-window ScriptDebugForm\nwait 1\ntype wh\nkey 9\nwait 0.5\nctrl-key 13\nwait 1\n"
      "shot console-open\nlog-windows\n"));
  const fs::path shots = root_ / "shots";
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  const RunResult r = RunUntil([&](const std::string& out) {
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos;
  });
  env_.clear();
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the double-experience query (5402) is answered (2147) with 3600 s"),
            std::string::npos)
      << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 AxFireNPCEntryFunc 7", "[Script] 100 OnTabMessage wh",
                                 "[Script] 100 OnChatMessage where", ": log-windows\n"}))
      << r.output;
  // The first log shows the query's form, the last the console.
  const size_t first = r.output.find(": log-windows\n"), last = r.output.rfind(": log-windows\n");
  ASSERT_TRUE(first != std::string::npos && last != first);
  const std::string query = r.output.substr(first, last - first), console = r.output.substr(last);
  EXPECT_NE(query.find(U8(u8"QueryDoubleExpRichText \"墨客，你存储的双倍经验时间还有1小时0分钟。\"")), std::string::npos)
      << query;
  EXPECT_NE(console.find(U8(u8"ScriptDebugOutput \"> where<br>墨川渡口<br>\"")), std::string::npos) << console;
  EXPECT_NE(console.find("ScriptDebugInput \"\""), std::string::npos) << console;
  // GE_KEEP_CONSOLE_FRAME=<file> keeps the frame with the console slid in.
  if (const char* keep = std::getenv("GE_KEEP_CONSOLE_FRAME"))
    fs::copy_file(shots / "console-open.png", keep, fs::copy_options::overwrite_existing, ec_);
  // Slid in: the form's panel across the top, right of the lines.
  const Picture shot = ReadPng(shots / "console-open.png");
  ASSERT_EQ(shot.width, 1024);
  EXPECT_GT(ShareOf(shot, 400, cl::kOutputRect.y + 20, 800, cl::kOutputRect.y + cl::kOutputRect.h - 10, ShowsPanel), 0.95);
}

}  // namespace clientrun
