// Runs of the sample world as drawn: sky, ground, models, effects, particles, grass, water, armour and fog.
#include "tests/client/ClientRunFixture.h"

namespace clientrun {

// The sample world as the world camera shows it at the spawn point: the sky above the western ridge
// in the meadow's fog colour, the layered ground's grass around the main player and down to the
// screen's bottom corners, and the house at the path's end (its plastered wall lit by the sun:
// brighter than the ground and with little colour). Over it the world interface: the head, mini-map,
// chat and skill-bar forms in their frame colour where their layouts put them, and the scripts' red
// notice (three seconds in, then every four) on the line of the board's lane of two.
TEST_F(ClientRunTest, TheSampleWorldShowsSkyGroundAndHouseAroundTheMainPlayer) {
  std::vector<fs::path> list;
  // The world interface: the scripts' notice, on the lane of two in red, found in a frame.
  const int lineHeight = DefaultFontLineHeight();
  ASSERT_GT(lineHeight, 0) << "the interface font";
  const auto [noticeTop, noticeBottom] = LaneTwoNoticeRows(lineHeight);
  const auto redInRows = [](const Picture& p, int top, int bottom) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, int(p.height)); ++y)
      for (int x = 362; x < 662; ++x) n += IsNoticeRed(p.At(x, y)) ? 1 : 0;
    return n;
  };
  // The sample server's system notice (2007), sent once the world draws its frames, stands on the
  // board in the colour of the "Server" style of the sample "GetBroadcastConfig".
  const std::optional<uint32_t> serverRgb = BroadcastStyleColour("Server");
  ASSERT_TRUE(serverRgb.has_value()) << "the sample scripts' server broadcast style";
  const auto serverColour = [&](uint32_t p) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(p >> shift & 0xFF) - int(*serverRgb >> shift & 0xFF)) > 24) return false;
    return true;
  };
  const auto [boardTop, boardBottom] = BoardRows(lineHeight);
  const auto serverInRows = [&](const Picture& p, int top, int bottom) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, int(p.height)); ++y)
      for (int x = 262; x < 762; ++x) n += serverColour(p.At(x, y)) ? 1 : 0;
    return n;
  };
  // A line of the board's text colours some 150 pixels; the message box's button stripe under the
  // board's rows fewer than 10.
  const auto boardShown = [&](const Picture& p) {
    return p.width == 1024 && p.height == 768 && serverInRows(p, boardTop, boardBottom) >= 40;
  };
  fs::path noticeFrame, boardFrame;
  size_t framesAfterNotice = 0;
  // The welcome notice (kind 0, FF47EDF3 within 2 on each channel) on the lane of two: the lane's
  // new line, or the one above once the red notice follows it.
  const auto welcomeInLane = [&](const Picture& p) {
    int n = 0;
    for (int y = std::max(noticeTop - 2 * lineHeight, 0); y < std::min(noticeBottom, int(p.height)); ++y)
      for (int x = 262; x < 762; ++x) n += IsNoticeKindZero(p.At(x, y)) ? 1 : 0;
    return n;
  };
  fs::path welcomeFrame;
  size_t scanned = 0;  // each frame is read once for all three
  std::string welcomeCounts;
  const auto noticeSeen = [&](const std::vector<fs::path>& world) {
    ++framesAfterNotice;
    for (; scanned < world.size() && (boardFrame.empty() || welcomeFrame.empty() || noticeFrame.empty()); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      const bool whole = p.width == 1024 && p.height == 768;
      if (boardFrame.empty() && boardShown(p)) boardFrame = world[scanned];
      if (welcomeFrame.empty()) {
        const int n = whole ? welcomeInLane(p) : -1;
        welcomeCounts += " " + world[scanned].filename().string() + ":" + std::to_string(n);
        if (n >= 6) welcomeFrame = world[scanned];
      }
      // The first frame that shows the red notice on its lane: a slow client may show the next one
      // four seconds of its clock later, in few frames, and push this one up a line.
      if (noticeFrame.empty() && whole && redInRows(p, noticeTop, noticeBottom) >= 12) noticeFrame = world[scanned];
    }
    return (!noticeFrame.empty() && !boardFrame.empty() && !welcomeFrame.empty()) || framesAfterNotice > 160;
  };
  // Every frame: the welcome lasts a few seconds of the client's clock, which a loaded client
  // draws in a few frames.
  const RunResult r = RunIntoTheWorld(2, list, nullptr, noticeSeen, "SampleNotice", 1);
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The role as the scripts read it two seconds into the world, with the sample's head icon, and
  // the mate in view by his id: his name and level.
  const std::string role = U8(u8"[Script] 100 Role 墨客 level 1 job 战士 HP 100/100 MP 50/50 team 2 head Portraits.Head");
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", role})) << r.output;
  const size_t roleAt = r.output.find(role);
  const std::string roleLine =
      roleAt == std::string::npos ? std::string() : r.output.substr(roleAt, r.output.find('\n', roleAt) - roleAt);
  EXPECT_NE(roleLine.find(U8(u8" mate 同伴 level 1")), std::string::npos) << roleLine;
  // The sample quest as the scripts read it (the sample server hands it over reached: its trace is
  // the hand-in line); the meditation and the quest counter they send reach the sample server with
  // their bytes.
  EXPECT_TRUE(InOrder(r.output, {U8(u8"[Script] 100 Quest 1 status 2 title 初入墨川 trace <style|value="),
                                 "<textquote|value=  >  ", U8(u8"前往渡口</textquote><br>")}))
      << r.output;
  {
    std::ifstream in(root_ / "server.log");
    const std::string served((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(InOrder(served, {"message 2190 bytes 01", "message 7373 bytes 0900000005000000"})) << served;
  }
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("not translated"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Error Shader"), std::string::npos) << r.output;
  ASSERT_FALSE(list.empty());
  const Picture shot = ReadPng(list.back());  // the newest frame finished when the run stopped
  ASSERT_EQ(shot.width, 1024u);
  ASSERT_EQ(shot.height, 768u);
  EXPECT_FALSE(IsGrass(shot.At(512, 384))) << "the main player at the spawn point";
  EXPECT_EQ(ShareOf(shot, 0, 0, 1023, 11, [](uint32_t p) { return p == 0; }), 0.0) << "no clear colour above";
  EXPECT_GT(ShareOf(shot, 0, 0, 1023, 11, IsMeadowSky), 0.2) << "the sky along the top";
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{644, 420}, {900, 700}, {0, 767}, {1023, 767}})
    EXPECT_TRUE(IsGrass(shot.At(x, y))) << "grass at " << x << "," << y << ": " << std::hex << shot.At(x, y);
  // The house's front wall (towards the camera, local -y), a field of its plaster between the door,
  // a shutter and the timber beams: lit by the sun, brighter than the ground and with little colour.
  const ScreenPoint wall = ProjectHousePoint(95.0f, -220.0f, 140.0f);
  const auto plaster = [](uint32_t p) {
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r + g + b > 3 * 170 && r - b < 80;
  };
  EXPECT_GT(ShareOf(shot, wall.x - 6, wall.y - 6, wall.x + 6, wall.y + 6, plaster), 0.5)
      << "the house's wall around " << wall.x << "," << wall.y;
  // Its red roof tiles above the wall's top (the roof's eave line, half way between wall and ridge).
  const ScreenPoint roof = ProjectHousePoint(150.0f, -140.0f, 340.0f);
  const auto tiles = [](uint32_t p) {
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return r > 120 && r > g + 60 && r > b + 60;
  };
  EXPECT_GT(ShareOf(shot, roof.x - 15, roof.y - 15, roof.x + 15, roof.y + 15, tiles), 0.5)
      << "the house's roof around " << roof.x << "," << roof.y;
  // The stele left of the spawn point, whose material names the binary shader "SampleTint" compiled
  // from the sample's NSF source at start-up: its stone texture times the shader's constant colour
  // (0xFF80C040), within 3 on each channel of a texel's, around the middle of its face.
  const float stx = mapgen::kSampleStele[0], sty = mapgen::kSampleStele[1];
  const ScreenPoint stele =
      ProjectFromSpawn(stx, sty, mapgen::SampleWorldHeight(stx, sty) - 5.0f + kSteleHeight * 0.5f);
  constexpr int kTintConstant[3] = {0x80, 0xC0, 0x40};
  std::vector<uint32_t> stone;
  for (const uint32_t t : PropTexelColours(Prop::Stele)) {
    uint32_t tint = 0;
    for (int c = 0; c < 3; ++c)
      tint |= uint32_t(std::lround(double(t >> (16 - 8 * c) & 0xFF) * kTintConstant[c] / 255.0)) << (16 - 8 * c);
    stone.push_back(tint);
  }
  const auto tinted = [&stone](uint32_t p) { return IsBladeColour(stone, p, 3); };
  EXPECT_GT(ShareOf(shot, stele.x - 3, stele.y - 3, stele.x + 3, stele.y + 3, tinted), 0.5)
      << "the stele around " << stele.x << "," << stele.y << ": " << std::hex << shot.At(stele.x, stele.y);
  // Each shown form of the world's panels shows its framed image's colour inside its layout
  // rectangle, at its bottom left clear of the scripts' panels and the skill bar's slots.
  for (const worldlayouts::Layout& form : worldlayouts::kShown) {
    const int x = form.x + 8;
    int y = form.y + form.h - 8;
    // The mini-map's to-do clock stands at its bottom left: the panel just above the clock.
    if (std::string(form.form) == minimaplayout::kForm)
      y = minimaplayout::kFormRect.y + minimaplayout::kFoldRect.y + minimaplayout::kToDoTimeRect.y - 2;
    EXPECT_EQ(ShareOf(shot, x - 2, y - 2, x + 2, y + 2, ShowsPanel), 1.0)
        << form.form << " at " << x << "," << y << ": " << std::hex << shot.At(x, y);
  }
  // The notice: its red inside its line, none on the lines just above and below it.
  ASSERT_FALSE(noticeFrame.empty()) << "no frame shows the notice in rows " << noticeTop << ".." << noticeBottom;
  const Picture notice = ReadPng(noticeFrame);
  EXPECT_GE(redInRows(notice, noticeTop, noticeBottom), 12);
  EXPECT_EQ(redInRows(notice, noticeTop - 2 * lineHeight, noticeTop - 1), 0);
  EXPECT_EQ(redInRows(notice, noticeBottom + 1, noticeBottom + 2 * lineHeight), 0);
  // The system notice: its colour on the board's lines, none in the lanes below (in any frame: a
  // slow start may show it before the world's frames are watched).
  for (auto it = list.rbegin(); boardFrame.empty() && it != list.rend(); ++it)
    if (boardShown(ReadPng(*it))) boardFrame = *it;
  ASSERT_FALSE(boardFrame.empty()) << "no frame shows the server's notice in rows " << boardTop << ".." << boardBottom;
  EXPECT_NE(r.output.find("broadcast(1): <"), std::string::npos) << r.output;
  const Picture board = ReadPng(boardFrame);
  EXPECT_GE(serverInRows(board, boardTop, boardBottom), 40);
  EXPECT_EQ(serverInRows(board, boardBottom + lineHeight, boardBottom + 6 * lineHeight), 0);
  // The welcome: the role's name stored for the game text, shown on its channels and as the notice
  // of kind 0 in its colour on the lane of two; the ferryman says it in a bubble.
  const std::string welcome = U8(u8"欢迎来到墨川，墨客");
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 AxUIShowGameInfo 3 " + welcome,
                                 "[Script] 100 NpcBubble " + welcome}))
      << r.output;
  // In any frame: a slow start may show it before the world's frames are watched.
  for (auto it = list.rbegin(); welcomeFrame.empty() && it != list.rend(); ++it) {
    const Picture p = ReadPng(*it);
    if (p.width == 1024 && p.height == 768 && welcomeInLane(p) >= 6) welcomeFrame = *it;
  }
  EXPECT_FALSE(welcomeFrame.empty()) << "no frame shows the welcome notice's colour on the lane of two:"
                                      << welcomeCounts << " rows " << noticeTop << ".." << noticeBottom;
  // The board and the lanes are drawn over the forms and keep clear of the welcome box (320 x 160
  // at a place the interface logs) while it shows: in each of these frames, where the box shows
  // (its panel inside its four corners), none of their colours inside it (its button stripe holds a
  // few of the server style's). (A slow client may have answered the box before these frames.)
  std::vector<std::pair<int, int>> boxPlaces;
  const std::string placed = "box MessageBoxForm stands at ";
  for (size_t at = r.output.find(placed); at != std::string::npos; at = r.output.find(placed, at + 1)) {
    int bx = 0, by = 0;
    if (std::sscanf(r.output.c_str() + at + placed.size(), "%d %d", &bx, &by) == 2) boxPlaces.emplace_back(bx, by);
  }
  EXPECT_FALSE(boxPlaces.empty()) << r.output;
  for (const fs::path& framePath : {boardFrame, noticeFrame, welcomeFrame}) {
    if (framePath.empty()) continue;
    const Picture p = ReadPng(framePath);
    for (const auto& [bx, by] : boxPlaces) {
      bool shows = p.width == 1024 && p.height == 768;
      for (const auto& [px, py] : {std::pair{bx + 4, by + 4}, std::pair{bx + 315, by + 28}, std::pair{bx + 4, by + 155},
                                   std::pair{bx + 315, by + 155}})
        shows = shows && ShowsPanel(p.At(px, py));
      if (!shows) continue;
      int red = 0, welcomeBlue = 0, server = 0;
      for (int y = by; y < by + 160; ++y)
        for (int x = bx; x < bx + 320; ++x) {
          const uint32_t px = p.At(x, y);
          red += IsNoticeRed(px) ? 1 : 0;
          welcomeBlue += IsNoticeKindZero(px) ? 1 : 0;
          server += serverColour(px) ? 1 : 0;
        }
      EXPECT_EQ(red, 0) << "a red notice over the box at " << bx << "," << by << " in " << framePath.filename().string();
      EXPECT_EQ(welcomeBlue, 0) << "the welcome notice over the box at " << bx << "," << by << " in " << framePath.filename().string();
      EXPECT_LT(server, 10) << "the board's line over the box at " << bx << "," << by << " in " << framePath.filename().string();
    }
  }
}

// The house's lantern and the marker board near the sample NPC animate by the client's clock:
// the lantern's glass, blended over its back plate, holds its first alpha for half of its cycle and
// its second for the other half, and the marker's flip controller shows its three painted notices a
// third of its cycle each. Two frames half a cycle apart by the client's own clock (the times it
// writes with its shots) show both alpha levels and two of the notices' fields; every settled
// frame shows one of the levels and one of the fields (within 3 on each channel).
TEST_F(ClientRunTest, TheLanternsAlphaAndTheMarkersFlipBookFollowTheClientsClock) {
  static_assert(kLanternSeconds == kMarkerSeconds, "one pair of frames half a cycle apart serves both");
  const long cycleMs = std::lround(kLanternSeconds * 1000.0f), halfMs = cycleMs / 2;
  // The frames' times are their start on the client's clock; the models pose themselves every 50 ms.
  constexpr long kSlackMs = 100;
  const ScreenPoint lantern = ProjectHousePoint(0.5f * (kLanternLeft + kLanternRight), -kHouseHalfWidth - 6.0f,
                                                0.5f * (kLanternBottom + kLanternTop));
  // The marker is turned as the house is: its board (local -y) faces +x.
  const float mx = mapgen::kSampleMarker[0], my = mapgen::kSampleMarker[1];
  const ScreenPoint marker =
      ProjectFromSpawn(mx, my, mapgen::SampleWorldHeight(mx, my) - 5.0f + 0.5f * (kMarkerBottom + kMarkerTop));
  // The glass's two looks: its emissive colour at alpha a over the back plate's.
  uint32_t levels[2] = {};
  for (int i = 0; i < 2; ++i) {
    const float a = kLanternAlpha[i];
    for (int c = 0; c < 3; ++c) {
      const float back = std::round(kLanternBack[c] * 255.0f);
      const float mixed = kLanternGlass[c] * 255.0f * a + back * (1.0f - a);
      levels[i] |= uint32_t(std::lround(mixed)) << (16 - 8 * c);
    }
  }
  // The notices' lacquered fields as the writer paints them (a texel between the rim and the emblem).
  uint32_t flips[3] = {};
  for (uint32_t i = 0; i < 3; ++i) {
    const texgen::Image notice = MarkerTexture(i);
    const uint8_t* field = notice.At(kMarkerRim + 2, kMarkerRim + 2);
    flips[i] = uint32_t(field[0]) << 16 | uint32_t(field[1]) << 8 | field[2];
  }
  ASSERT_NE(flips[0], flips[1]);
  ASSERT_NE(flips[1], flips[2]);
  const auto near = [](uint32_t p, uint32_t want) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 3) return false;
    return true;
  };
  // Which of the colours some 3 x 3 pixels all show within 12 pixels of the point (the projection
  // misses the drawn board by a few pixels); -1 for none.
  const auto shown = [&](const Picture& p, ScreenPoint at, const uint32_t* colours, int count) {
    for (int i = 0; i < count; ++i)
      for (int y = at.y - 12; y <= at.y + 12; ++y)
        for (int x = at.x - 12; x <= at.x + 12; ++x)
          if (near(p.At(std::clamp(x, 1, 1022), std::clamp(y, 1, 766)), colours[i]) &&
              ShareOf(p, x - 1, y - 1, x + 1, y + 1, [&](uint32_t c) { return near(c, colours[i]); }) == 1.0)
            return i;
    return -1;
  };
  const fs::path timesFile = root_ / "frame-times.txt";
  struct Look {
    long ms = -1;  // on the client's clock
    int level = -1, flip = -1;
  };
  std::vector<Look> looks;  // of the world's frames, past the first two
  constexpr size_t kSettled = 2;
  std::optional<std::pair<size_t, size_t>> pair;
  const auto halfApart = [&](const std::vector<fs::path>& world) {
    const std::map<std::string, long> frameMs = ReadFrameClock(timesFile);
    for (size_t i = kSettled + looks.size(); i < world.size(); ++i) {
      const Picture p = ReadPng(world[i]);
      Look look;
      const auto it = frameMs.find(world[i].stem().string());
      if (it != frameMs.end()) look.ms = it->second;
      if (p.width == 1024 && p.height == 768) {
        look.level = shown(p, lantern, levels, 2);
        look.flip = shown(p, marker, flips, 3);
      }
      looks.push_back(look);
    }
    for (size_t j = 0; !pair && j < looks.size(); ++j)
      for (size_t i = 0; !pair && i < j; ++i) {
        if (looks[i].ms < 0 || looks[j].ms < 0) continue;
        if (std::abs((looks[j].ms - looks[i].ms) % cycleMs - halfMs) > kSlackMs) continue;
        if (looks[i].level >= 0 && looks[j].level >= 0 && looks[i].level != looks[j].level && looks[i].flip >= 0 &&
            looks[j].flip >= 0 && looks[i].flip != looks[j].flip)
          pair = std::make_pair(i, j);
      }
    return pair.has_value() || looks.size() > 60;
  };
  std::vector<fs::path> list;
  // Without the NPC's cast: on a slow machine its beam and orange rays cross the frames measured.
  const RunResult r = RunIntoTheWorld(kSettled + 1, list, nullptr, halfApart, nullptr, 3,
                                      "GE_SCREENSHOT_TIMES='" + timesFile.string() + "' ", "--no-cast");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::string seen;
  for (const Look& look : looks)
    seen += " " + std::to_string(look.ms) + ":" + std::to_string(look.level) + "/" + std::to_string(look.flip);
  ASSERT_TRUE(pair.has_value()) << "no two frames half a cycle apart show both alpha levels and two flip colours "
                                << "(time ms:level/texture)" << seen << "; lantern at " << lantern.x << ","
                                << lantern.y << ", marker at " << marker.x << "," << marker.y;
  // Frames half a cycle apart: the other alpha level, another texture.
  EXPECT_NE(looks[pair->first].level, looks[pair->second].level);
  EXPECT_NE(looks[pair->first].flip, looks[pair->second].flip);
  for (const Look& look : looks) {
    EXPECT_GE(look.level, 0) << "a frame at " << look.ms << " ms with neither alpha level:" << seen;
    EXPECT_GE(look.flip, 0) << "a frame at " << look.ms << " ms with none of the flip colours:" << seen;
  }
}

// The kite beside the house circles its closed path once every kKiteSeconds by the client's clock.
// Each world frame is looked at along the test's own computation of that path (the model's keys:
// straight segments between kKitePathPoints points on the circle): the phases of the round at whose
// projected point some pixel within the kite's half side and 3 pixels shows the kite paper's colour
// (within 3 on each channel).
// The round starts when the model is loaded, so where it stands in a frame is the frame's time on
// the client's clock (written with the frame) less one start for the whole run: one start puts the
// kite where every frame that shows it shows it (within 100 ms of the round: the model poses itself
// every 50 ms), over frames spanning half a round and more of the client's clock, however far apart
// a loaded machine draws them. The frames looked at follow the welcome box's answer (the box covers
// part of the path).
TEST_F(ClientRunTest, TheKiteCirclesItsPathByTheClientsClock) {
  constexpr int kSteps = 400;  // phases looked at per round
  const long cycleMs = std::lround(kKiteSeconds * 1000.0f);
  constexpr long kSlackMs = 100, kSpanMs = 4000;
  constexpr size_t kShownWanted = 6;
  const float kx = mapgen::kSampleKite[0], ky = mapgen::kSampleKite[1];
  const float ground = mapgen::SampleWorldHeight(kx, ky) - 5.0f;
  std::vector<ScreenPoint> path;
  for (int i = 0; i < kSteps; ++i) {
    const GePoint3 p = KitePathPoint(float(i) / float(kSteps));
    path.push_back(ProjectFromSpawn(kx + p.x, ky + p.y, ground + p.z));
  }
  // The paper's field as the writer paints it (a texel of a pane, inside the rim, off the spars).
  const texgen::Image texture = KiteTexture();
  const uint8_t* paper = texture.At(kKiteRim + 2, kKiteRim + 2);
  const uint32_t kite = uint32_t(paper[0]) << 16 | uint32_t(paper[1]) << 8 | paper[2];
  const auto near = [kite](uint32_t p) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(p >> shift & 0xFF) - int(kite >> shift & 0xFF)) > 3) return false;
    return true;
  };
  // The kite's body reaches half its side about its point on the path: in pixels there (about 8),
  // plus the 3 of the look, so that a view a few pixels off the test's camera still finds the kite
  // at the phase whose point lies inside its body.
  const ScreenPoint centre = ProjectFromSpawn(kx + kKiteRadius, ky, ground + kKiteHeight);
  const ScreenPoint rim = ProjectFromSpawn(kx + kKiteRadius, ky, ground + kKiteHeight + kKiteHalfSide);
  const int reach = 3 + std::abs(centre.y - rim.y);
  const auto phases = [&](const Picture& p) {
    std::vector<int> found;
    for (int i = 0; i < kSteps; ++i) {
      const ScreenPoint at = path[size_t(i)];
      if (ShareOf(p, at.x - reach, at.y - reach, at.x + reach, at.y + reach, near) > 0.0) found.push_back(i);
    }
    return found;
  };
  const fs::path timesFile = root_ / "frame-times.txt";
  struct Look {
    long ms = -1;  // on the client's clock
    std::vector<int> steps;
  };
  std::vector<Look> looks;
  constexpr size_t kSettled = 2;
  // Where the round stands at `ms` when it started at `start`, in steps; steps apart round the circle.
  const auto stepAt = [&](long ms, long start) {
    return double(((ms - start) % cycleMs + cycleMs) % cycleMs) / double(cycleMs) * kSteps;
  };
  const auto apart = [](double a, double b) {
    const double d = std::fmod(std::fabs(a - b), double(kSteps));
    return std::min(d, kSteps - d);
  };
  const double slackSteps = double(kSlackMs) / double(cycleMs) * kSteps;
  const auto fits = [&](const Look& look, long start) {
    const double expected = stepAt(look.ms, start);
    return std::any_of(look.steps.begin(), look.steps.end(), [&](int s) { return apart(s, expected) <= slackSteps; });
  };
  size_t shown = 0;
  long first = 0, last = 0;  // the client's times of the first and last frames showing the kite
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n";
  size_t next = SIZE_MAX;  // the next world frame to look at
  const auto enough = [&](const std::vector<fs::path>& world) {
    // (the newest frame, still being written when the answer was read, may be older than it)
    if (next == SIZE_MAX && runOutput_->find("SampleWelcome ") != std::string::npos) next = std::max(world.size() + 1, kSettled);
    if (next == SIZE_MAX) return false;
    const std::map<std::string, long> clock = ReadFrameClock(timesFile);
    for (size_t i = next; i < world.size(); next = ++i) {
      Look look;
      const auto it = clock.find(world[i].stem().string());
      if (it != clock.end()) look.ms = it->second;
      const Picture p = ReadPng(world[i]);
      if (look.ms >= 0 && p.width == 1024 && p.height == 768) look.steps = phases(p);
      if (!look.steps.empty()) {
        first = shown ? std::min(first, look.ms) : look.ms;
        last = shown ? std::max(last, look.ms) : look.ms;
        ++shown;
      }
      looks.push_back(look);
    }
    return (shown >= kShownWanted && last - first >= kSpanMs) || looks.size() > 80;
  };
  std::vector<fs::path> list;
  // On a clock paced to 100 ms a frame, so that a loaded client's long frames never step the
  // kite's round by more than its slack; without the NPC's cast, whose beam and orange rays cross
  // the frames measured on a slow machine.
  const RunResult r = RunIntoTheWorld(kSettled + 1, list, nullptr, enough, nullptr, 6,
                                      "GE_PACED_CLOCK=100 GE_SCREENSHOT_TIMES='" + timesFile.string() + "' ", "--no-cast");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // The start that puts the kite where the most frames show it.
  long best = 0;
  size_t fitted = 0;
  for (long start = 0; start < cycleMs; start += 5) {
    const size_t n = size_t(std::count_if(looks.begin(), looks.end(), [&](const Look& l) { return !l.steps.empty() && fits(l, start); }));
    if (n > fitted) fitted = n, best = start;
  }
  std::string seen;
  for (const Look& look : looks) {
    seen += " " + std::to_string(look.ms) + ":";
    if (look.steps.empty()) seen += "none";
    for (size_t i = 0; i < look.steps.size(); ++i) {
      if (i > 0 && look.steps[i] == look.steps[i - 1] + 1 && i + 1 < look.steps.size() && look.steps[i + 1] == look.steps[i] + 1)
        continue;  // inside a run
      const bool runEnd = i > 0 && look.steps[i] == look.steps[i - 1] + 1;
      seen += (runEnd ? ".." : i > 0 ? "," : "") + std::to_string(look.steps[i]);
    }
    if (!look.steps.empty()) seen += "@" + std::to_string(std::lround(stepAt(look.ms, best)));
  }
  std::string where = " (client ms:phase steps of " + std::to_string(kSteps) + "@where the best start " +
                      std::to_string(best) + " ms puts it)" + seen + "; path every 25 steps:";
  for (int i = 0; i < kSteps; i += 25)
    where += " " + std::to_string(path[size_t(i)].x) + "," + std::to_string(path[size_t(i)].y);
  ASSERT_GE(shown, kShownWanted) << "frames showing the kite on its path" << where;
  EXPECT_GE(last - first, kSpanMs) << "the client's time those frames span" << where;
  EXPECT_EQ(fitted, shown) << "no one start of the round puts the kite where every frame shows it" << where;
  // Not standing still: the frames do not all show it at the same phases.
  const auto firstShown = std::find_if(looks.begin(), looks.end(), [](const Look& l) { return !l.steps.empty(); });
  EXPECT_TRUE(std::any_of(looks.begin(), looks.end(),
                          [&](const Look& l) { return !l.steps.empty() && l.steps != firstShown->steps; }))
      << where;
}

// The sparks before the house rise from where they were saved, each by its own velocity, by the
// client's clock: the test integrates each particle's place (its saved place plus its velocity times
// the time since the system's first step) and looks for the sparks' colour within 3 pixels of its
// projection (within 3 on each channel). The first step comes when the model is first posed, so one
// start for the whole run is fitted: it must put at least three in four of the sparks each frame
// has on screen where the frame shows the colour, in two frames at least 3 s apart on the client's
// clock (the slowest spark moves 7 pixels in that time, the fastest more than 20, so sparks that
// stood still fit no one start). Frames follow the welcome box's answer.
TEST_F(ClientRunTest, TheSparksRiseByTheirVelocitiesOnTheClientsClock) {
  constexpr long kApartMs = 3000;
  constexpr int kOnScreenWanted = 6;
  const float sx = mapgen::kSampleSparks[0], sy = mapgen::kSampleSparks[1];
  const float ground = mapgen::SampleWorldHeight(sx, sy) - 5.0f;
  const auto sparkAt = [&](uint32_t i, double seconds) {
    const GePoint3 p = SparkStart(i), v = SparkVelocity(i);
    const float t = float(seconds);
    return ProjectFromSpawn(sx + p.x + v.x * t, sy + p.y + v.y * t, ground + p.z + v.z * t);
  };
  const auto spark = [](uint32_t p) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(p >> (16 - 8 * c) & 0xFF) - int(kSparkColour[c])) > 3) return false;
    return true;
  };
  struct Look {
    long ms = -1;  // on the client's clock
    Picture picture;
  };
  // The sparks on screen at `ms` for a start at `start`, and how many of them the frame shows.
  const auto count = [&](const Look& look, long start, int& onScreen) {
    onScreen = 0;
    int found = 0;
    for (uint32_t i = 0; i < kSparkCount; ++i) {
      const ScreenPoint at = sparkAt(i, double(look.ms - start) / 1000.0);
      if (at.x < 8 || at.y < 8 || at.x > 1015 || at.y > 700) continue;  // off screen or under the bar
      ++onScreen;
      if (ShareOf(look.picture, at.x - 3, at.y - 3, at.x + 3, at.y + 3, spark) > 0.0) ++found;
    }
    return found;
  };
  const fs::path timesFile = root_ / "frame-times.txt";
  std::vector<Look> looks;
  constexpr size_t kSettled = 2;
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n";
  size_t next = SIZE_MAX;
  const auto enough = [&](const std::vector<fs::path>& world) {
    if (next == SIZE_MAX && runOutput_->find("SampleWelcome ") != std::string::npos) next = std::max(world.size() + 1, kSettled);
    if (next == SIZE_MAX) return false;
    const std::map<std::string, long> clock = ReadFrameClock(timesFile);
    for (size_t i = next; i < world.size(); next = ++i) {
      Look look;
      const auto it = clock.find(world[i].stem().string());
      if (it != clock.end()) look.ms = it->second;
      look.picture = ReadPng(world[i]);
      if (look.ms >= 0 && look.picture.width == 1024 && look.picture.height == 768) looks.push_back(std::move(look));
    }
    return (looks.size() >= 2 && looks.back().ms - looks.front().ms >= kApartMs + 500) || looks.size() > 40;
  };
  std::vector<fs::path> list;
  // Without the NPC's cast: on a slow machine its beam and orange rays cross the frames measured.
  const RunResult r = RunIntoTheWorld(kSettled + 1, list, nullptr, enough, nullptr, 6,
                                      "GE_SCREENSHOT_TIMES='" + timesFile.string() + "' ", "--no-cast");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_GE(looks.size(), 2u);
  // The two frames: the first after the answer and the first at least kApartMs after it.
  const Look& a = looks.front();
  const auto later = std::find_if(looks.begin(), looks.end(), [&](const Look& l) { return l.ms - a.ms >= kApartMs; });
  ASSERT_NE(later, looks.end()) << "no frame " << kApartMs << " ms after the first (" << a.ms << " ms)";
  const Look& b = *later;
  // The start that finds the most sparks in both frames, from the first's time backwards.
  long best = -1;
  int bestFound = -1, onA = 0, onB = 0, foundA = 0, foundB = 0;
  for (long start = a.ms; start >= 0; start -= 5) {
    int screenA = 0, screenB = 0;
    const int inA = count(a, start, screenA), inB = count(b, start, screenB);
    if (screenA + screenB == 0) break;  // every spark has risen above the screen
    if (inA + inB > bestFound) bestFound = inA + inB, best = start, onA = screenA, onB = screenB, foundA = inA, foundB = inB;
  }
  std::string where = " (frames at " + std::to_string(a.ms) + " and " + std::to_string(b.ms) + " ms, best start " +
                      std::to_string(best) + " ms; sparks in the first:";
  for (uint32_t i = 0; best >= 0 && i < kSparkCount; ++i) {
    const ScreenPoint at = sparkAt(i, double(a.ms - best) / 1000.0);
    where += " " + std::to_string(at.x) + "," + std::to_string(at.y);
  }
  where += ")";
  ASSERT_GE(best, 0) << where;
  EXPECT_GE(onA, kOnScreenWanted) << "sparks on screen in the first frame" << where;
  EXPECT_GE(onB, kOnScreenWanted) << "sparks on screen in the second frame" << where;
  // (The kite's post and banner before the house, and the ferryman's name plate, may hide a few.)
  EXPECT_GE(4 * foundA, 3 * onA) << "no one start puts the sparks where both frames show them" << where;
  EXPECT_GE(4 * foundB, 3 * onB) << "no one start puts the sparks where both frames show them" << where;
}

// The sparks' fountain sprays the whole run at its birth rate by the client's clock: in two frames
// at least 2 s apart (every fountain particle of the first has died by the second) the colours of
// its ramp cover, within the box the fountain's particles can reach, between a quarter of the
// sprites' cores the rate and life span keep alive and all their squares with the saved sparks'
// (overlaps hide some, never add), and the two frames are not the same pixels. Its gravity and colour keys show:
// near its mouth the white of a young particle, near its foot the orange of an old one, and none of
// its colours short of the end's orange (the saved sparks' own) above the apex the fastest particle
// reaches. Frames follow the welcome box's answer.
TEST_F(ClientRunTest, TheFountainSpraysAtItsBirthRateOnTheClientsClock) {
  constexpr long kApartMs = 2000;
  const float sx = mapgen::kSampleSparks[0], sy = mapgen::kSampleSparks[1];
  const float base = mapgen::SampleWorldHeight(sx, sy) - 5.0f;
  // The reach: up to the apex, out by the fastest sideways speed over a parent's and a child's life.
  const float fastest = kFountainSpeed + 0.5f * kFountainSpeedVar;
  const float up = FountainApex() + 2.0f * kFountainRadius + 4.0f;
  const float side = fastest * std::sin(0.5f) * (kFountainLife + kFountainChildLife) + 2.0f * kFountainRadius;
  // The screen box of a box of the world about the fountain.
  struct Box {
    int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
  };
  const auto onScreen = [&](float half, float low, float high) {
    Box box;
    for (int corner = 0; corner < 8; ++corner) {
      const ScreenPoint at = ProjectFromSpawn(sx + (corner & 1 ? half : -half), sy + (corner & 2 ? half : -half),
                                              base + (corner & 4 ? high : low));
      box.left = std::min(box.left, at.x), box.right = std::max(box.right, at.x);
      box.top = std::min(box.top, at.y), box.bottom = std::max(box.bottom, at.y);
    }
    box.left = std::max(box.left, 0), box.top = std::max(box.top, 0);
    box.right = std::min(box.right, 1023), box.bottom = std::min(box.bottom, 767);
    return box;
  };
  const Box reach = onScreen(side, -40.0f, up);
  int left = reach.left, top = reach.top, right = reach.right, bottom = reach.bottom;
  // A particle's square on screen, from the fountain's depth.
  const ScreenPoint low = ProjectFromSpawn(sx, sy, base), high = ProjectFromSpawn(sx, sy, base + 100.0f);
  const double pixelsPerUnit = std::abs(double(low.y - high.y)) / 100.0;
  // Each particle's sprite shows its colour in its opaque core (a disc of kSparkGlowCore of its half
  // side), at most over its square (a few pixels a side, sampled where the pixels' middles fall);
  // the halo around only adds a glow to what lies behind.
  const double core = 3.14159265 * kSparkGlowCore * kSparkGlowCore / 4.0;
  const double square = std::pow(2.0 * kFountainRadius * pixelsPerUnit, 2.0);
  const double savedSquare = std::pow(2.0 * kSparkRadius * pixelsPerUnit, 2.0);
  // Live at once: a life span's births and a child life span's children (and the saved sparks).
  const double most = (kFountainRate * (kFountainLife + kFountainChildLife) + 2.0) * square + kSparkCount * savedSquare;
  const double least = kFountainRate * kFountainLife * 0.25 * square * core;
  // The fraction of a life whose ramp colour the pixel shows (within 4 on each channel), or -1.
  const auto ramp = [](float x, int c) {
    return 255.0f * (kFountainColourKeys[0][1 + c] + x * (kFountainColourKeys[1][1 + c] - kFountainColourKeys[0][1 + c]));
  };
  const auto fraction = [&](uint32_t p) {
    const float blue = float(p & 0xFF);
    const float x = std::clamp((ramp(0, 2) - blue) / (ramp(0, 2) - ramp(1, 2)), 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c)
      if (std::abs(float(p >> (16 - 8 * c) & 0xFF) - ramp(x, c)) > 4.0f) return -1.0f;
    return x;
  };
  const auto fountain = [&](uint32_t p) { return fraction(p) >= 0.0f; };
  struct Look {
    long ms = -1;
    Picture picture;
  };
  const fs::path timesFile = root_ / "frame-times.txt";
  std::vector<Look> looks;
  constexpr size_t kSettled = 2;
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n";
  size_t next = SIZE_MAX;
  const auto enough = [&](const std::vector<fs::path>& world) {
    if (next == SIZE_MAX && runOutput_->find("SampleWelcome ") != std::string::npos) next = std::max(world.size() + 1, kSettled);
    if (next == SIZE_MAX) return false;
    const std::map<std::string, long> clock = ReadFrameClock(timesFile);
    for (size_t i = next; i < world.size(); next = ++i) {
      Look look;
      const auto it = clock.find(world[i].stem().string());
      if (it != clock.end()) look.ms = it->second;
      look.picture = ReadPng(world[i]);
      if (look.ms >= 0 && look.picture.width == 1024 && look.picture.height == 768) looks.push_back(std::move(look));
    }
    return (looks.size() >= 2 && looks.back().ms - looks.front().ms >= kApartMs + 500) || looks.size() > 40;
  };
  std::vector<fs::path> list;
  // Without the NPC's cast: on a slow machine its beam and orange rays cross the frames measured.
  const RunResult r = RunIntoTheWorld(kSettled + 1, list, nullptr, enough, nullptr, 6,
                                      "GE_SCREENSHOT_TIMES='" + timesFile.string() + "' ", "--no-cast");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_GE(looks.size(), 2u);
  const Look& a = looks.front();
  const auto later = std::find_if(looks.begin(), looks.end(), [&](const Look& l) { return l.ms - a.ms >= kApartMs; });
  ASSERT_NE(later, looks.end()) << "no frame " << kApartMs << " ms after the first (" << a.ms << " ms)";
  const Look& b = *later;
  ASSERT_LT(left, right);
  ASSERT_LT(top, bottom);
  double coveredA = 0, coveredB = 0, both = 0;
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      const bool ia = fountain(a.picture.At(x, y)), ib = fountain(b.picture.At(x, y));
      coveredA += ia, coveredB += ib, both += ia && ib;
    }
  const std::string where = " (frames at " + std::to_string(a.ms) + " and " + std::to_string(b.ms) + " ms; box " +
                            std::to_string(left) + "," + std::to_string(top) + ".." + std::to_string(right) + "," +
                            std::to_string(bottom) + "; a square " + std::to_string(square) + " px; pixels " +
                            std::to_string(coveredA) + " and " + std::to_string(coveredB) + ")";
  for (double covered : {coveredA, coveredB}) {
    EXPECT_GE(covered, least) << "too few fountain particles" << where;
    EXPECT_LE(covered, most) << "more than the rate and life spans keep alive" << where;
  }
  EXPECT_LT(both, 0.5 * std::min(coveredA, coveredB)) << "the same spray in both frames" << where;

  // Pixels of the box whose ramp fraction lies in [from, to].
  const auto count = [&](const Picture& picture, const Box& box, float from, float to) {
    int n = 0;
    for (int y = box.top; y <= box.bottom; ++y)
      for (int x = box.left; x <= box.right; ++x) {
        const float f = fraction(picture.At(x, y));
        n += f >= from && f <= to;
      }
    return n;
  };
  // Young at the mouth: the first fifth of a life stays within 30 units of the box and 60 above it.
  const Box mouth = onScreen(30.0f, -5.0f, 60.0f);
  // Old at the foot: the last third of a life, within the lowest 40 units.
  const Box foot = onScreen(side, -20.0f, 40.0f);
  // Above the apex: the rows over every corner of the reach (whose top is the apex).
  Box above = reach;
  above.bottom = reach.top - 1;
  above.top = 0;
  for (const Look* look : {&a, &b}) {
    const std::string at = " at " + std::to_string(look->ms) + " ms" + where;
    EXPECT_GT(count(look->picture, mouth, 0.0f, 0.2f), 0) << "no white of a young particle near the mouth" << at;
    EXPECT_GT(count(look->picture, foot, 0.67f, 1.0f), 0) << "no orange of an old particle near the foot" << at;
    if (above.bottom > above.top) {
      EXPECT_EQ(count(look->picture, above, 0.0f, 0.9f), 0) << "the spray above its apex" << at;
    }
  }
}

// The artist file's two map models stand as entities where it places them: the signpost, made
// as the map's logic is read, and the barrel, made as its terrain chunk streams in, each in its
// texture's colours at its projected place. The scripts' double of the ferryman walks up the path
// towards the house (its walk, made without animations, logs the default two) and turns; the log
// holds the walk's and the turn's end once each, and after them a frame shows the double's blue
// clothes at its goal and none where it started.
TEST_F(ClientRunTest, MapModelsStandInPlaceAndTheFerrymansDoubleWalksToTheHouse) {
  // The models are lit as every actor is (their light-replacing texture aside) and unfogged: a
  // colour of their texture's levels times one factor of light for all three channels, within 6
  // (the wood's and the iron's texels each share one hue, so that filtered blends keep it).
  const std::vector<uint32_t> planks = PropTexelColours(Prop::Signpost), staves = PropTexelColours(Prop::Barrel);
  const auto solid = [](const std::vector<uint32_t>& colours) {
    return [&colours](uint32_t p) {
      for (const uint32_t t : colours) {
        float dot = 0.0f, square = 0.0f;
        for (int c = 0; c < 3; ++c) {
          dot += float(p >> (16 - 8 * c) & 0xFF) * float(t >> (16 - 8 * c) & 0xFF);
          square += float(t >> (16 - 8 * c) & 0xFF) * float(t >> (16 - 8 * c) & 0xFF);
        }
        const float light = square > 0.0f ? dot / square : 0.0f;
        if (light < 0.3f || light > 1.3f) continue;
        bool near = true;
        for (int c = 0; c < 3 && near; ++c)
          near = std::fabs(float(p >> (16 - 8 * c) & 0xFF) - light * float(t >> (16 - 8 * c) & 0xFF)) <= 6.0f;
        if (near) return true;
      }
      return false;
    };
  };
  const auto at = [](const float xy[2], float z) {
    return ProjectFromSpawn(xy[0], xy[1], mapgen::SampleWorldHeight(xy[0], xy[1]) + z);
  };
  const ScreenPoint sign = at(mapgen::kSampleSignpost, (kSignpostBoardBottom + kSignpostBoardTop) * 0.5f);
  const ScreenPoint barrel = at(mapgen::kSampleBarrel, kBarrelHeight * 0.5f);
  // The double's clothes (the torso of the NPC's blue body, at its own size), at the door and
  // where it started.
  const ScreenPoint door = at(mapgen::kSampleDoubleGoal, (kClothesBottom + kClothesTop) * 0.5f);
  const ScreenPoint start = at(mapgen::kSampleDoubleStart, (kClothesBottom + kClothesTop) * 0.5f);
  const auto blue = [](uint32_t p) {
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return b > r + 50 && b > g + 30;
  };
  const auto share = [](const Picture& p, const ScreenPoint& c, int half, auto test) {
    return ShareOf(p, c.x - half, c.y - half, c.x + half, c.y + half, test);
  };
  const auto shows = [&](const Picture& p) {
    return share(p, sign, 3, solid(planks)) > 0.5 && share(p, barrel, 3, solid(staves)) > 0.5 &&
           share(p, door, 8, blue) > 0.1 && share(p, start, 8, blue) == 0.0;
  };
  const char* turned = "AIActionEnd turn";
  std::vector<fs::path> list;
  size_t afterTurn = SIZE_MAX;
  fs::path seen;
  // The welcome box, which stands below the target's frame while it shows, is answered first.
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n";
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    if (afterTurn == SIZE_MAX && runOutput_->find(turned) != std::string::npos) afterTurn = world.size();
    for (size_t i = afterTurn; seen.empty() && i < world.size(); ++i) {
      const Picture p = ReadPng(world[i]);
      if (p.width == 1024 && p.height == 768 && shows(p)) seen = world[i];
    }
    return !seen.empty() || (afterTurn != SIZE_MAX && world.size() > afterTurn + 40) || world.size() > 150;
  });
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(CountOf(r.output, "FireEvent AIActionEnd"), 2u) << r.output;
  EXPECT_EQ(CountOf(r.output, "AIActionEnd walk of "), 1u) << r.output;
  // The walk's record of three arguments moves and stands with the default animations.
  EXPECT_TRUE(InOrder(r.output, {"SampleDouble ", " walks, action ", ", animations 300 100", "AIActionEnd walk of "}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, turned), 1u) << r.output;
  // The turn's record of five arguments: its own kind the point's, its target a client man.
  EXPECT_EQ(CountOf(r.output, "SampleDouble turns: dir 0 owner type 2 to 3328,3328"), 1u) << r.output;
  // Its plate's two lines; the sample map's regions by id with the player's place in each; the
  // ferryman's path-list entry.
  EXPECT_TRUE(InOrder(r.output, {U8(u8"SampleDouble plate 替身 / 墨川渡口"),
                                 U8(u8"MapRegion 渡口 shape 0 half 400x300 player true, 池塘 shape 1 radius 380 player false"),
                                 "SampleDouble "}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, U8(u8"PathInfo 1 船夫 target 101 map 1001 at 3328,3828 quest true shop false 渡口的船夫")), 1u)
      << r.output;
  ASSERT_FALSE(list.empty());
  const Picture shot = ReadPng(seen.empty() ? list.back() : seen);
  ASSERT_EQ(shot.width, 1024u);
  EXPECT_GT(share(shot, sign, 3, solid(planks)), 0.5)
      << "the signpost at " << sign.x << "," << sign.y << ": " << std::hex << shot.At(sign.x, sign.y);
  EXPECT_GT(share(shot, barrel, 3, solid(staves)), 0.5)
      << "the barrel at " << barrel.x << "," << barrel.y << ": " << std::hex << shot.At(barrel.x, barrel.y);
  EXPECT_GT(share(shot, door, 8, blue), 0.1) << "the double at the door, " << door.x << "," << door.y << ": "
                                             << std::hex << shot.At(door.x, door.y);
  EXPECT_EQ(share(shot, start, 8, blue), 0.0) << "the double left " << start.x << "," << start.y;
  // Its plate over its head at the door: the two lines' light grey glyphs, a neutral colour (the
  // wall behind is cream, the roof red), in the 60 rows above its head and 40 columns to either side.
  const ScreenPoint doorHead = at(mapgen::kSampleDoubleGoal, kHumanoidHeight);
  const auto glyph = [](uint32_t p) {
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return std::min({r, g, b}) >= 190 && std::max({r, g, b}) - std::min({r, g, b}) <= 16;
  };
  int glyphs = 0, glyphTop = 768, glyphBottom = -1;
  for (int y = std::max(0, doorHead.y - 60); y <= std::min(767, doorHead.y); ++y)
    for (int x = std::max(0, doorHead.x - 40); x <= std::min(1023, doorHead.x + 40); ++x)
      if (glyph(shot.At(x, y))) ++glyphs, glyphTop = std::min(glyphTop, y), glyphBottom = std::max(glyphBottom, y);
  EXPECT_GE(glyphs, 80) << "the plate above " << doorHead.x << "," << doorHead.y;
  EXPECT_GE(glyphBottom - glyphTop, 16) << "two lines: rows " << glyphTop << ".." << glyphBottom;
}

// The clump right of the path: its blades show their texture's colours (a texel's within 8: dark
// feet, light tips, each blade its own tint) among the ground's between them, and no one colour
// fills the clump's rectangle.
TEST_F(ClientRunTest, TheGrassClumpsShowTheirBladesAmongTheGround) {
  const float gx = mapgen::kSampleGrassClumps[0][0], gy = mapgen::kSampleGrassClumps[0][1];
  const ScreenPoint clump = ProjectFromSpawn(gx, gy, mapgen::SampleWorldHeight(gx, gy) + 20.0f);
  const std::vector<uint32_t> texels = BladeTexelColours();
  const auto blade = [&](uint32_t p) { return IsBladeColour(texels, p, 8); };
  const int x0 = clump.x - 40, y0 = clump.y - 30, x1 = clump.x + 40, y1 = clump.y + 30;
  const auto shows = [&](const Picture& shot) { return ShareOf(shot, x0, y0, x1, y1, blade) > 0.05; };
  std::vector<fs::path> list;
  fs::path seen;
  size_t scanned = 0;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; seen.empty() && scanned < world.size(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width == 1024 && p.height == 768 && shows(p)) seen = world[scanned];
    }
    return !seen.empty() || world.size() > 60;
  });
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("Error Shader"), std::string::npos) << r.output;
  ASSERT_FALSE(list.empty());
  const Picture shot = ReadPng(seen.empty() ? list.back() : seen);
  const double blades = ShareOf(shot, x0, y0, x1, y1, blade);
  EXPECT_GT(blades, 0.05) << "blades around " << clump.x << "," << clump.y << ": " << std::hex << shot.At(clump.x, clump.y);
  EXPECT_GT(1.0 - blades, 0.15) << "the ground between the blades around " << clump.x << "," << clump.y;
  std::map<uint32_t, int> colours;
  int pixels = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) ++colours[shot.At(x, y) & 0xFFFFFF], ++pixels;
  int most = 0;
  for (const auto& [colour, n] : colours) most = std::max(most, n);
  EXPECT_GE(colours.size(), 40u) << "colours in the clump's rectangle";
  EXPECT_LE(most, pixels * 6 / 10) << "one colour over the clump's rectangle";
}

// The sample's effects in the world, each in the client's own frames and clock (its clock paced to
// at most 100 ms a frame, so that a slow client's frames still see a short effect):
// - the sword: the sample role's entry wears the sample weapon, whose equipment row's look names
//   the module "Sword" ("Weapons\Sword.nif"), and the scripts hang it on the right hand's bone; the
//   last frame at the spawn point shows the sword's colour rising from that bone's projection;
// - the glow: the NPC's cast (held by the server until the run script shoots every frame) plays
//   "1001_Attack.cmt", whose effect layer stands "SpellGlow.nif" on the NPC's root bone for 1.5 s
//   of the cinematic's time (a stop would fade it out over 0.8 s): frames show its gold around
//   the NPC, and none drawn later than that by the frames' own clock does; its beam joins his
//   hand to the role's chest meanwhile;
// - the click mark: a click on the path walks the role there; just after it the mark's ring shows on
//   the way, where the frame before the click showed none, and once she has arrived (the camera
//   over the clicked point as it was over the spawn point) it has faded from around her feet;
// - the trail: her normal attack ("1101_Attack.cmt") turns her sword's trail on for 3 s; walking
//   meanwhile, the blade leaves the trail's pale sheet beside her hand, and none after.
TEST_F(ClientRunTest, TheSwordTheCastsGlowAndTheClickMarkShowInTheWorld) {
  // Every frame from the cast on (g0 ...), then, 2.5 s of the client's clock later, frames past
  // any glow (h0 ...).
  constexpr int kShots = 40, kLaterShots = 10;
  constexpr double kGlowSpan = 1.5 + 0.8, kLater = 2.5;
  std::string world = "wait-gone LoadingProgressbar\nwait 3\nshot before\n";
  for (int i = 0; i < kShots; ++i) world += "shot g" + std::to_string(i) + "\n";
  world += "wait " + std::to_string(kLater) + "\n";
  for (int i = 0; i < kLaterShots; ++i) world += "shot h" + std::to_string(i) + "\n";
  world += "click-at 420 520\nshot clicked\nwait 3\nshot arrived\n";
  // Then her normal attack (its trail on for 3 s), half a second later a walk further down the
  // path and every frame of it (t0 ..., within 2.5 s of the attack on a clock paced to at most
  // 100 ms a frame), then, 4 s later, frames past the trail (u0 ...).
  constexpr int kTrailShots = 20, kPastTrailShots = 5;
  world += "click Skill000\nwait 0.5\nclick-at 600 520\n";
  for (int i = 0; i < kTrailShots; ++i) world += "shot t" + std::to_string(i) + "\n";
  world += "wait 4\n";
  for (int i = 0; i < kPastTrailShots; ++i) world += "shot u" + std::to_string(i) + "\n";
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", (HeldSteps() + " --hold-cast").c_str(), world.c_str()));
  ServerStep("buff-remove");  // the buff's tint would colour the sword too
  const fs::path shots = root_ / "shots";
  env_ = "GE_D3D9_DRAW=gl GE_PACED_CLOCK=100 GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=asked ";
  bool castSaid = false;
  const RunResult r = RunUntil([&](const std::string& out) {
    if (!castSaid && out.find("run script: shot g0 ") != std::string::npos) ServerStep("cast"), castSaid = true;
    return out.find("run script: done") != std::string::npos || out.find(" waited over 60 s") != std::string::npos ||
           out.find("drawing backend unavailable") != std::string::npos;
  });
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  // Each shot's clock, from its log line.
  std::map<std::string, double> clockOf;
  for (size_t at = r.output.find("run script: shot "); at != std::string::npos;
       at = r.output.find("run script: shot ", at + 1)) {
    const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
    const size_t name = std::strlen("run script: shot "), clock = line.rfind(" at clock ");
    if (clock != std::string::npos) clockOf[line.substr(name, line.find(' ', name) - name)] = std::atof(line.c_str() + clock + 10);
  }
  ASSERT_EQ(clockOf.size(), size_t(kShots + kLaterShots + 3 + kTrailShots + kPastTrailShots)) << r.output;
  const auto read = [&](const std::string& name) {
    const Picture p = ReadPng(shots / (name + ".png"));
    EXPECT_EQ(p.width, 1024u) << name;
    EXPECT_EQ(p.height, 768u) << name;
    return p;
  };
  const Picture before = read("before");
  // The sword in the last frame before the click: the role stands at the spawn point, long past
  // the tints that colour it and what it holds (the prestige change's gold, the buff's).
  const Picture sword = read("h" + std::to_string(kLaterShots - 1));
  if (HasFailure()) return;
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1], ground = mapgen::SampleWorldHeight(sx, sy);

  // The effects' flat colours (each lit by its emissive colour alone), within 12 for the fog.
  const auto near = [](const float (&colour)[3]) {
    return [&colour](uint32_t p) {
      for (int c = 0; c < 3; ++c)
        if (std::abs(int(p >> (16 - 8 * c) & 0xFF) - int(std::lround(colour[c] * 255.0f))) > 12) return false;
      return true;
    };
  };
  // The sword: its blade rises by its length from the right hand (the bone's place in the body's
  // rest pose, the role unturned at the spawn point), in its colour, and nothing else is.
  const auto blade = near(kSwordColour);
  constexpr float kHand[3] = {-21.0f, 0.0f, 93.0f};  // "Bip01 R Hand"
  const ScreenPoint hand = ProjectFromSpawn(sx + kHand[0], sy + kHand[1], ground + kHand[2]);
  const ScreenPoint tip = ProjectFromSpawn(sx + kHand[0], sy + kHand[1], ground + kHand[2] + kSwordLength);
  // Seen from behind, the helmet hides the blade's lower half: its upper half shows above it.
  const int middle = (tip.y + hand.y) / 2;
  EXPECT_GT(ShareOf(sword, hand.x - 24, tip.y - 12, hand.x + 24, middle, blade), 0.01)
      << "no sword around " << hand.x << "," << tip.y << ".." << middle;
  EXPECT_LT(ShareOf(sword, 0, 0, 1023, 767, blade), 0.001);

  // The glow around the NPC, on its root bone (scaled with the NPC).
  const ScreenPoint foot = ProjectSampleNpcPoint(0.0f), top = ProjectSampleNpcPoint(kSpellGlowHeight);
  const int halfWidth = std::max(8, (foot.y - top.y) * int(kSpellGlowHalfWidth) / int(kSpellGlowHeight));
  const auto gold = near(kSpellGlowColour);
  double firstGlow = -1.0, lastGlow = -1.0, lastShot = -1.0;
  std::string seen;
  std::vector<std::string> names;
  for (int i = 0; i < kShots; ++i) names.push_back("g" + std::to_string(i));
  for (int i = 0; i < kLaterShots; ++i) names.push_back("h" + std::to_string(i));
  for (const std::string& name : names) {
    const Picture p = read(name);
    const double clock = clockOf[name];
    lastShot = clock;
    if (p.width != 1024 || ShareOf(p, foot.x - halfWidth, top.y, foot.x + halfWidth, foot.y, gold) <= 0.05) continue;
    if (firstGlow < 0.0) firstGlow = clock;
    lastGlow = clock;
    seen += " " + name;
  }
  ASSERT_GE(firstGlow, 0.0) << "no frame shows the glow around " << foot.x << "," << top.y << ".." << foot.y;
  EXPECT_LE(lastGlow, firstGlow + kGlowSpan) << seen;
  EXPECT_GT(lastShot, firstGlow + kGlowSpan) << "the shots end at " << lastShot;
  EXPECT_LT(ShareOf(before, 0, 0, 1023, 767, gold), 0.001) << "a glow before the cast";
  // The cast's beam from the NPC's right hand ("Bip01 R Hand", 93 up) to the role's chest ("Bip01
  // Spine1", 130 up): its opaque core covers the point three quarters of the way between the two
  // bones' projections (clear of the NPC's hover tip, which covers the middle) in frames of the
  // cast and in none after it.
  const ScreenPoint npcHand = ProjectSampleNpcPoint(93.0f), chest = ProjectFromSpawn(sx, sy, ground + 130.0f);
  const int beamX = npcHand.x + 3 * (chest.x - npcHand.x) / 4, beamY = npcHand.y + 3 * (chest.y - npcHand.y) / 4;
  const auto jade = near(kChainBeamColour);
  std::string beamSeen, beamLater;
  for (const std::string& name : names) {
    const Picture p = read(name);
    if (p.width != 1024 || ShareOf(p, beamX - 10, beamY - 10, beamX + 10, beamY + 10, jade) <= 0.05) continue;
    (name[0] == 'g' ? beamSeen : beamLater) += " " + name;
  }
  EXPECT_FALSE(beamSeen.empty()) << "no frame of the cast shows the beam around " << beamX << "," << beamY;
  EXPECT_TRUE(beamLater.empty()) << "the beam after the cast:" << beamLater;
  EXPECT_EQ(ShareOf(before, beamX - 10, beamY - 10, beamX + 10, beamY + 10, jade), 0.0) << "a beam before the cast";

  // The mark: a ring of 2 x kPickMarkHalf at its scale of 1.5 on the ground, 15 above it, at the
  // clicked point just after the click (its fade barely begun: the ring's colours within 24), and
  // faded away under the feet once she has arrived. The camera follows her from the first frame of
  // her walk, so just after the click the mark lies between the clicked point and where it shows
  // once she stands on it.
  const auto ring = [](uint32_t p) { return IsPickMarkColour(p, 24); };
  ScreenBox mark;
  const float half = kPickMarkHalf * 1.5f;
  for (float dx : {-half, half})
    for (float dy : {-half, half}) mark.Add(ProjectFromSpawn(sx + dx, sy + dy, ground + 15.0f));
  const ScreenBox around = mark.Padded(6);
  const int markW = (around.right - around.left) / 2 + 4, markH = (around.bottom - around.top) / 2 + 4;
  const Picture clicked = read("clicked");
  const int wayLeft = std::min(420 - markW, around.left), wayRight = std::max(420 + markW, around.right);
  const int wayTop = std::min(520 - markH, around.top), wayBottom = std::max(520 + markH, around.bottom);
  const double wayShare = double((around.right - around.left) * (around.bottom - around.top)) /
                          double((wayRight - wayLeft) * (wayBottom - wayTop));
  EXPECT_EQ(ShareOf(read("h0"), wayLeft, wayTop, wayRight, wayBottom, ring), 0.0) << "a mark before the click";
  EXPECT_GT(ShareOf(clicked, wayLeft, wayTop, wayRight, wayBottom, ring), 0.05 * wayShare)
      << "no mark between the click at 420,520 and " << around.left << "," << around.top << ".." << around.right << ","
      << around.bottom;
  const Picture arrived = read("arrived");
  EXPECT_EQ(ShareOf(arrived, around.left, around.top, around.right, around.bottom, ring), 0.0)
      << "the mark not faded in " << around.left << "," << around.top << ".." << around.right << "," << around.bottom;

  // The trail: the camera keeps the walking role where she stood, and while the attack's trail
  // lasts its sheet follows the blade beside her hand: the trail's texture added over what lies
  // behind, lighter than the road and the grass there (every channel at least 140; the blade's own
  // colour aside). The frames past the trail hold only what stands in all of them (her name plate).
  const auto light = [&blade](uint32_t p) {
    return std::min({int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)}) >= 140 && !blade(p);
  };
  const auto lightShare = [&](const std::string& name) {
    const Picture p = read(name);
    return p.width == 1024 ? ShareOf(p, hand.x - 60, tip.y - 20, hand.x + 60, hand.y + 30, light) : 0.0;
  };
  double withTrail = 0.0, without = 0.0;
  for (int i = 0; i < kTrailShots; ++i) withTrail = std::max(withTrail, lightShare("t" + std::to_string(i)));
  for (int i = 0; i < kPastTrailShots; ++i) without = std::max(without, lightShare("u" + std::to_string(i)));
  EXPECT_GT(withTrail, without + 0.01) << "with the trail " << withTrail << ", after it " << without;
}

// The pond in the hollow left of the spawn point: its patch draws its water type's colour
// constants times its ripple layers at the type's full opacity, so the middle of the pond's screen
// rect shows that colour times a ripple grey (within 4); the ripples drift, so 200 frames later
// a third or more of those pixels differ.
TEST_F(ClientRunTest, ThePondShowsItsWaterTypesColourInDriftingRipples) {
  const float px = mapgen::kSamplePond[0], py = mapgen::kSamplePond[1], level = mapgen::SamplePondLevel();
  const ScreenPoint centre = ProjectFromSpawn(px, py, level);
  // Where the water covers the deep hollow for sure: a third of its radius around the middle.
  const float reach = mapgen::kSamplePondRadius / 3.0f;
  const ScreenPoint near = ProjectFromSpawn(px + reach, py, level), left = ProjectFromSpawn(px, py - reach, level);
  const int halfWidth = std::max(2, std::abs(centre.x - left.x)), halfHeight = std::max(2, std::abs(near.y - centre.y));
  const int x0 = centre.x - halfWidth, y0 = centre.y - halfHeight, x1 = centre.x + halfWidth, y1 = centre.y + halfHeight;
  const auto water = [](uint32_t p) { return IsPondWater(p, 4.0f); };
  // The first world frame that shows the pond, and the frame 20 after it (200 frames later).
  std::vector<fs::path> list;
  fs::path seen, after;
  size_t seenAt = SIZE_MAX, scanned = 0;
  const auto shows = [&](const Picture& shot) { return ShareOf(shot, x0, y0, x1, y1, water) > 0.8; };
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; seenAt == SIZE_MAX && scanned < world.size(); ++scanned) {
      const Picture p = ReadPng(world[scanned]);
      if (p.width == 1024 && p.height == 768 && shows(p)) seenAt = scanned, seen = world[scanned];
    }
    if (seenAt != SIZE_MAX && world.size() > seenAt + 20) after = world[seenAt + 20];
    return !after.empty() || world.size() > 60;
  });
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("Error Shader"), std::string::npos) << r.output;
  ASSERT_FALSE(list.empty());
  const Picture shot = ReadPng(seen.empty() ? list.back() : seen);
  EXPECT_GT(ShareOf(shot, x0, y0, x1, y1, water), 0.8)
      << "the pond around " << centre.x << "," << centre.y << " (" << halfWidth << " x " << halfHeight << "): " << std::hex
      << shot.At(std::clamp(centre.x, 0, 1023), std::clamp(centre.y, 0, 767));
  ASSERT_FALSE(after.empty()) << "frames after the pond showed";
  const Picture later = ReadPng(after);
  ASSERT_EQ(later.width, 1024u);
  int changed = 0, all = 0;
  for (int y = std::max(y0, 0); y <= std::min(y1, 767); ++y)
    for (int x = std::max(x0, 0); x <= std::min(x1, 1023); ++x, ++all) {
      const uint32_t a = shot.At(x, y), b = later.At(x, y);
      int most = 0;
      for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a >> (8 * c) & 0xFF) - int(b >> (8 * c) & 0xFF)));
      changed += most > 2;
    }
  EXPECT_GT(changed, all / 3) << "the ripples drift: of " << all << " pixels " << changed << " changed";
  EXPECT_GT(ShareOf(later, x0, y0, x1, y1, water), 0.8) << "the pond a second later";
}

// A click on the ground before the main player, up the path towards the house, walks it there:
// its walk clip's foot keys ("foot_l_1", "foot_r_2", the soles' nodes) each leave a print of the
// footprint atlas on the ground behind it, between it and the camera. The run script shoots four
// frames while it walks (the player's feet or legs may cover the newest prints of one) and after
// each logs the prints of that frame: how many were placed, and each live one's place on
// the screen and the seconds it has left. A print that nothing stands over shows its sole there
// (its darkest texel of the nine around its middle): the ground's brightness darkened towards the
// ink's by the sole's alpha times the print's share of its three seconds.
TEST_F(ClientRunTest, TheMainPlayersWalkLeavesFootprints) {
  constexpr int kShots = 4;
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 1\nclick-at 700 300\nwait 0.5\n";
  for (int i = 1; i <= kShots; ++i)
    worldSteps_ += "shot footprints-" + std::to_string(i) + "\nlog-footprints\nwait 0.25\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server));
  const fs::path shots = root_ / "shots";
  // On a clock paced to 100 ms a frame: a slowed client slows its time with its frames, so that
  // the walk's keys and the prints' three seconds span many frames.
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  const double ink = (samplefootprints::kInk[0] + samplefootprints::kInk[1] + samplefootprints::kInk[2]) / 3.0;
  unsigned placed = 0;
  bool oneShows = false;
  std::string report;
  size_t logged = 0;
  for (int i = 1; i <= kShots; ++i) {
    logged = r.output.find("footprints placed ", logged);
    ASSERT_NE(logged, std::string::npos) << r.output;
    unsigned live = 0;
    ASSERT_EQ(std::sscanf(r.output.c_str() + logged, "footprints placed %u, live %u", &placed, &live), 2);
    const size_t next = r.output.find("footprints placed ", logged + 1);
    const Picture shot = ReadPng(shots / ("footprints-" + std::to_string(i) + ".png"));
    ASSERT_EQ(shot.width, 1024u);
    const auto brightness = [&](int x, int y) {
      const uint32_t p = shot.At(std::clamp(x, 0, 1023), std::clamp(y, 0, 767));
      return (int(p >> 16 & 0xFF) + int(p >> 8 & 0xFF) + int(p & 0xFF)) / 3.0;
    };
    size_t shown = 0, seen = 0, fresh = 0;
    report += "\nshot " + std::to_string(i) + ": placed " + std::to_string(placed) + ", live " + std::to_string(live);
    for (size_t at = r.output.find("footprint at ", logged); at < next; at = r.output.find("footprint at ", at + 1)) {
      float x = 0, y = 0, cx = 0, cy = 0, life = 0;
      if (std::sscanf(r.output.c_str() + at, "footprint at %f %f corner %f %f life %f", &x, &y, &cx, &cy, &life) != 5)
        continue;
      ++seen;
      // The ground: a ring around the quad, twice its reach on the screen.
      const double reach = std::max(4.0, double(std::hypot(cx - x, cy - y)));
      double ground = 0;
      for (int k = 0; k < 16; ++k) {
        const double angle = k * 3.14159265 / 8.0;
        ground += brightness(int(x + 2.0 * reach * std::cos(angle)), int(y + 2.0 * reach * std::sin(angle))) / 16.0;
      }
      const double a = samplefootprints::kAlpha / 255.0 * life / GeFootprintManager::kLifetime;
      double middle = 255.0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) middle = std::min(middle, brightness(int(x) + dx, int(y) + dy));
      const double expected = ink * a + ground * (1.0 - a);
      report += " (" + std::to_string(int(x)) + "," + std::to_string(int(y)) + ": " + std::to_string(int(middle)) +
                " for " + std::to_string(int(expected)) + " over " + std::to_string(int(ground)) + ", life " +
                std::to_string(life) + ")";
      // Prints with a second or more left are dark enough to tell from the ground.
      if (life < 1.0f) continue;
      ++fresh;
      shown += std::abs(middle - expected) <= 20.0 && middle < ground - 10.0 * a ? 1 : 0;
    }
    EXPECT_EQ(seen, live) << "each live print of shot " << i << " on the screen";
    // The newest may still lie under the player's foot.
    oneShows = oneShows || (shown >= 1 && shown >= std::min<size_t>(fresh - 1, 2));
    logged = next;
  }
  EXPECT_GE(placed, 2u) << report;
  EXPECT_TRUE(oneShows) << report;
}

// The role stands at the spawn point in the sample armour its career's primary modules name
// (`tools/nif/SampleArmour.h`): each part's colour shows about its place on the body as the world
// camera sees it, and the breastplate's glow band round the spine. The test computes each colour
// from the part's texture (its DXT5 5:6:5 colour) under the sample effect's lighting (emissive 0.35
// plus twice the ambient and diffuse of the map's sun, facing anywhere): a pixel matches when its
// hue lies within a few degrees of that and its brightness within the lighting's range; the glow is
// lit by itself alone.
TEST_F(ClientRunTest, TheRoleWearsItsArmourPartsAndTheBreastplatesGlow) {
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1];
  const float ground = mapgen::SampleWorldHeight(sx, sy);
  struct Probe {
    const char* what;
    float rgb[3];      // the colour at full light
    float low, high;   // the light's range, as a factor of that colour
    ScreenPoint at;
  };
  const auto texel565 = [](const float c[3], float out[3]) {
    const int levels[3] = {31, 63, 31};
    for (int i = 0; i < 3; ++i)
      out[i] = float(std::lround(std::clamp(c[i], 0.0f, 1.0f) * float(levels[i]))) / float(levels[i]) * 255.0f;
  };
  // The material of the merged armour (ambient 0.2, diffuse 0.3, emissive 0.35) under the meadow's
  // sun: from ambient light alone to the sun full on it, its settings taken as they are or doubled.
  const float* sun = mapgen::kMeadowSetting.data();
  float low = 1.0f, high = 0.0f;
  for (int c = 0; c < 3; ++c) {
    low = std::min(low, 0.35f + 2.0f * 0.2f * sun[3 + c]);
    high = std::max(high, std::min(1.0f, 0.35f + 2.0f * (0.2f * 2.0f * sun[3 + c] + 0.3f * 2.0f * sun[6 + c])));
  }
  std::vector<Probe> probes;
  // Points on the body's axis at each part's height (the bind pose: the idle pose barely moves the
  // bones), so that whichever way the role faces the part lies round them.
  const float heights[] = {170.0f, 108.0f, 62.0f, 8.0f};
  for (size_t i = 0; i < std::size(samplearmour::kParts); ++i) {
    Probe p{samplearmour::kParts[i].slot, {}, low * 0.8f, high * 1.1f,
            ProjectFromSpawn(sx, sy, ground + heights[i])};
    texel565(samplearmour::kCareerPartColours[sampleworld::kCareer][i], p.rgb);
    probes.push_back(p);
  }
  Probe glow{"glow", {}, 0.85f, 1.05f, ProjectFromSpawn(sx, sy, ground + 130.0f + samplearmour::kGlowLift)};
  texel565(samplearmour::kGlowColour, glow.rgb);
  probes.push_back(glow);
  const auto matches = [](const Probe& p, uint32_t pixel) {
    const float got[3] = {float(pixel >> 16 & 0xFF), float(pixel >> 8 & 0xFF), float(pixel & 0xFF)};
    float dot = 0, gg = 0, ee = 0;
    for (int c = 0; c < 3; ++c) dot += got[c] * p.rgb[c], gg += got[c] * got[c], ee += p.rgb[c] * p.rgb[c];
    if (gg <= 0 || ee <= 0) return false;
    const float ratio = std::sqrt(gg / ee), cosine = dot / std::sqrt(gg * ee);
    return cosine >= 0.985f && ratio >= p.low && ratio <= p.high;
  };
  // The pixels round the probe's point that show its colour.
  const auto count = [&](const Picture& shot, const Probe& p) {
    int n = 0;
    for (int y = p.at.y - 5; y <= p.at.y + 5; ++y)
      for (int x = p.at.x - 9; x <= p.at.x + 9; ++x)
        if (x >= 0 && y >= 0 && x < 1024 && y < 768 && matches(p, shot.At(x, y))) ++n;
    return n;
  };
  const auto dressed = [&](const Picture& shot) {
    if (shot.width != 1024 || shot.height != 768) return false;
    for (const Probe& p : probes)
      if (count(shot, p) < 3) return false;
    return true;
  };
  std::vector<fs::path> list;
  fs::path seen;
  size_t scanned = 0;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (; seen.empty() && scanned < world.size(); ++scanned)
      if (dressed(ReadPng(world[scanned]))) seen = world[scanned];
    return !seen.empty() || world.size() > 60;
    // Nothing else shows round the role: no spell of the sample NPC (its chain beam, from him to
    // the role, has the glow's hue), no companion at its back.
  }, nullptr, 10, "", "--no-cast --no-companion");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("Armour: "), std::string::npos) << "no part refused: " << r.output;
  EXPECT_EQ(r.output.find("Armour atlas: "), std::string::npos) << "no texture refused: " << r.output;
  ASSERT_FALSE(list.empty());
  const Picture shot = ReadPng(seen.empty() ? list.back() : seen);
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.what);
    EXPECT_GE(count(shot, p), 3) << "round " << p.at.x << "," << p.at.y << ": " << std::hex << shot.At(p.at.x, p.at.y);
  }
  // Outside the role's width the ground shows, not the armour.
  for (const Probe& p : probes) {
    Probe beside = p;
    beside.at.x += 60;
    EXPECT_EQ(count(shot, beside), 0) << p.what << " beside the role";
  }
}

// X plays the sword sparks on the role: the glowing sprites its blade sprays show their cores'
// colour inside the box about her and nowhere else, and no fountain particle falls through the
// fountain's ground.
TEST_F(ClientRunTest, TheSwordSparksGlowAboutTheRoleAndTheFountainStaysOnItsGround) {
  const float px = mapgen::kSampleSpawn[0], py = mapgen::kSampleSpawn[1];
  const float ground = mapgen::SampleWorldHeight(px, py);
  struct Box {
    int left = 1 << 20, top = 1 << 20, right = -(1 << 20), bottom = -(1 << 20);
    bool Holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  };
  const auto onScreen = [](float cx, float cy, float half, float low, float high) {
    Box box;
    for (int corner = 0; corner < 8; ++corner) {
      const ScreenPoint at = ProjectFromSpawn(cx + (corner & 1 ? half : -half), cy + (corner & 2 ? half : -half),
                                              corner & 4 ? high : low);
      box.left = std::min(box.left, at.x), box.right = std::max(box.right, at.x);
      box.top = std::min(box.top, at.y), box.bottom = std::max(box.bottom, at.y);
    }
    return box;
  };
  // The blade stands beside her, whichever way she faces; a spark flies a life at its speed.
  const float reachOut = kSwordSparkBladeSide + kSwordSparkSpeed * kSwordSparkLife + 2.0f * kSwordSparkHalf + 10.0f;
  const Box hero = onScreen(px, py, reachOut, ground - 10.0f,
                            ground + kSwordSparkBladeLow + kSwordSparkBladeLength + reachOut);
  const ScreenPoint low = ProjectFromSpawn(px, py, ground), high = ProjectFromSpawn(px, py, ground + 100.0f);
  const double pixelsPerUnit = std::abs(double(low.y - high.y)) / 100.0;
  // A few sparks' cores at least (the sprite's opaque middle, its colour whatever lies behind).
  const double coreRadius = kSparkGlowCore * kSwordSparkHalf * pixelsPerUnit;
  const double least = 3.0 * 3.14159265 * coreRadius * coreRadius;
  const auto spark = [](uint32_t p) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(p >> (16 - 8 * c) & 0xFF) - int(std::lround(255.0f * kSwordSparkColour[c]))) > 6) return false;
    return true;
  };
  // The fountain's ground: its collider plane, a particle's radius under it; below that line (the
  // lowest the plane's reach shows on screen) no fountain colour past the first quarter of a life
  // (a particle through the ground would be older; near-white is the house's plaster too).
  const float sx = mapgen::kSampleSparks[0], sy = mapgen::kSampleSparks[1];
  const float base = mapgen::SampleWorldHeight(sx, sy) - 5.0f;
  const float side = (kFountainSpeed + 0.5f * kFountainSpeedVar) * std::sin(0.5f) * (kFountainLife + kFountainChildLife) +
                     2.0f * kFountainRadius;
  const float floor = base + kFountainGroundZ - kFountainRadius - 2.0f;
  const Box reach = onScreen(sx, sy, side, floor, base + FountainApex() + 2.0f * kFountainRadius + 4.0f);
  const auto fountain = [](uint32_t p) {
    const auto ramp = [](float x, int c) {
      return 255.0f * (kFountainColourKeys[0][1 + c] + x * (kFountainColourKeys[1][1 + c] - kFountainColourKeys[0][1 + c]));
    };
    const float x = std::clamp((ramp(0, 2) - float(p & 0xFF)) / (ramp(0, 2) - ramp(1, 2)), 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c)
      if (std::abs(float(p >> (16 - 8 * c) & 0xFF) - ramp(x, c)) > 4.0f) return false;
    return x >= 0.25f;
  };
  struct Look {
    std::string name;
    int inside = 0, outside = 0, fallen = 0;
    std::string firstFallen;
  };
  std::vector<Look> looks;
  bool shown = false;
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\nwait 0.5\nkey 88\n";
  size_t next = SIZE_MAX;
  const auto enough = [&](const std::vector<fs::path>& world) {
    // The frames from the one after the cinematic's start.
    if (next == SIZE_MAX && runOutput_->find("SwordSparks X: ") != std::string::npos) next = world.size() + 1;
    if (next == SIZE_MAX) return false;
    for (size_t i = next; i < world.size(); next = ++i) {
      const Picture p = ReadPng(world[i]);
      if (p.width != 1024 || p.height != 768) continue;
      Look look;
      look.name = world[i].filename().string();
      for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
          const uint32_t c = p.At(x, y);
          // The fountain's model sprays its own glowing sparks, whose blend may pass for the sword's.
          const bool fountainColumn = x >= reach.left && x <= reach.right && y <= reach.bottom;
          if (spark(c) && (hero.Holds(x, y) || !fountainColumn)) ++(hero.Holds(x, y) ? look.inside : look.outside);
          if (y > reach.bottom && x >= reach.left && x <= reach.right && fountain(c) && !look.fallen++)
            look.firstFallen = " first at " + std::to_string(x) + "," + std::to_string(y) + " colour " + std::to_string(c & 0xFFFFFF);
        }
      shown = shown || look.inside >= least;
      looks.push_back(look);
    }
    return shown || looks.size() > 40;
  };
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(3, list, nullptr, enough, nullptr, 4, "GE_PACED_CLOCK=100 ");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("SwordSparks X: AxRolePlayCmt SwordSparks.cmt"), std::string::npos) << r.output;
  const std::string box = " (hero box " + std::to_string(hero.left) + "," + std::to_string(hero.top) + ".." +
                          std::to_string(hero.right) + "," + std::to_string(hero.bottom) + ", at least " +
                          std::to_string(int(least)) + " px; the fountain's column " + std::to_string(reach.left) + ".." +
                          std::to_string(reach.right) + " above its ground line " + std::to_string(reach.bottom) + ")";
  EXPECT_TRUE(shown) << "no frame shows the sparks about the role" << box;
  for (const Look& look : looks) {
    EXPECT_EQ(look.outside, 0) << look.name << ": spark colour outside the role's box" << box;
    EXPECT_EQ(look.fallen, 0) << look.name << ": fountain colour below its ground" << look.firstFallen << box;
  }
}

TEST_F(ClientRunTest, TheFogKeyReddensTheGroundAndTheRouteToTheShedShowsOnTheMiniMap) {
  // (The entry's achievement popups, over the pond at the left, are gone before the first shot;
  // the notices, drawn over the forms below the player, fade out before the world map's, whose
  // route runs there: a notice holds 2.4 s and fades in 0.8 s.)
  worldSteps_ = "wait-gone LoadingProgressbar\nwait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait-gone AchievementCompleteForm1\nwait-gone AchievementCompleteForm2\nwait 3\n"
                "shot fog-before\nkey 54\nwait 1\nshot fog-after\nkey 77\nwait-window WorldMapForm\nwait 3.5\n"
                "shot fog-worldmap\nlog-windows\n";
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
  const auto& red = mapgen::kRedFogSetting;
  char applied[64];
  std::snprintf(applied, sizeof applied, "FogPreset %.2f %.2f %.2f %.2f", red[9], red[10], red[11], red[14]);
  EXPECT_NE(r.output.find(applied), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("AxMapDrawRoute shed"), std::string::npos) << r.output;
  const Picture before = ReadPng(shots / "fog-before.png"), after = ReadPng(shots / "fog-after.png");
  ASSERT_EQ(before.width, 1024u);
  ASSERT_EQ(after.width, 1024u);

  // The grass ahead: its fog is its eye distance past the start over the range, times the
  // density (the ground's vertex fog), under the meadow's fog first and the preset's after. Its
  // own colour comes back from the first frame, then blends towards the red by the second fog.
  const float gx = mapgen::kSampleSpawn[0] - kFogGroundAhead, gy = mapgen::kSampleSpawn[1];
  const float gz = mapgen::SampleWorldHeight(gx, gy);
  const ScreenPoint ground = ProjectFromSpawn(gx, gy, gz);
  const SCENE_CAMERA_CONFIG camera;
  const float pitch = camera.fFarPitch * 3.14159265f / 180.0f;
  const float eye[3] = {mapgen::kSampleSpawn[0] + std::cos(pitch) * camera.fFarDistance, mapgen::kSampleSpawn[1],
                        mapgen::SampleWorldHeight(mapgen::kSampleSpawn[0], mapgen::kSampleSpawn[1]) +
                            camera.fFarZOffset + std::sin(pitch) * camera.fFarDistance};
  const float distance = std::sqrt((gx - eye[0]) * (gx - eye[0]) + (gy - eye[1]) * (gy - eye[1]) + (gz - eye[2]) * (gz - eye[2]));
  const auto& meadow = mapgen::kMeadowSetting;
  const float fogBefore = std::clamp((distance - meadow[12]) / meadow[13], 0.0f, 1.0f) * meadow[14];
  const float fogAfter = std::clamp((distance - red[12]) / red[13], 0.0f, 1.0f) * red[14];
  ASSERT_FLOAT_EQ(fogAfter, red[14]) << "far beyond the preset's start at " << distance;
  int tried = 0, matched = 0, reddened = 0;
  std::string misses;
  for (int y = ground.y - 2; y <= ground.y + 2; ++y)
    for (int x = ground.x - 2; x <= ground.x + 2; ++x) {
      ++tried;
      const uint32_t was = before.At(x, y), now = after.At(x, y);
      bool near = true;
      for (int c = 0; c < 3; ++c) {
        const float shown = float(was >> (16 - 8 * c) & 0xFF) / 255.0f;
        const float own = (shown - fogBefore * meadow[9 + c]) / (1.0f - fogBefore);
        const float want = (own + (red[9 + c] - own) * fogAfter) * 255.0f;
        near = near && std::fabs(float(now >> (16 - 8 * c) & 0xFF) - want) <= 4.0f;
      }
      matched += near;
      reddened += (now >> 16 & 0xFF) > (was >> 16 & 0xFF) + 60 && (now >> 8 & 0xFF) + 40 < (was >> 8 & 0xFF);
      if (!near && misses.size() < 300) {
        char text[64];
        std::snprintf(text, sizeof text, " (%d,%d) %06x -> %06x", x, y, was & 0xFFFFFF, now & 0xFFFFFF);
        misses += text;
      }
    }
  EXPECT_GE(matched, tried * 9 / 10) << "the grass at " << ground.x << "," << ground.y << " (distance " << distance
                                     << ", fog " << fogBefore << " then " << fogAfter << "):" << misses;
  EXPECT_EQ(reddened, tried) << "the green grass turns red";

  // The pond and a grass clump's blades fog as the ground does: each pixel's own colour (the
  // first frame's under the meadow's fog at its eye distance) taken three quarters to the red.
  const WorldCameraBasis seenFrom = WorldCameraAt(mapgen::kSampleSpawn[0], mapgen::kSampleSpawn[1], camera.fYaw);
  const auto foggedAs = [&](const char* what, float wx, float wy, float wz, int halfW, int halfH, auto own) {
    const float* eye = seenFrom.eye;
    const float d = std::sqrt((wx - eye[0]) * (wx - eye[0]) + (wy - eye[1]) * (wy - eye[1]) + (wz - eye[2]) * (wz - eye[2]));
    const float was = std::clamp((d - meadow[12]) / meadow[13], 0.0f, 1.0f) * meadow[14];
    const ScreenPoint at = ProjectFromSpawn(wx, wy, wz);
    int seen = 0, near = 0;
    std::string off;
    for (int y = at.y - halfH; y <= at.y + halfH; ++y)
      for (int x = at.x - halfW; x <= at.x + halfW; ++x) {
        const uint32_t p = before.At(x, y), q = after.At(x, y);
        float colour[3];
        for (int c = 0; c < 3; ++c)
          colour[c] = (float(p >> (16 - 8 * c) & 0xFF) / 255.0f - was * meadow[9 + c]) / (1.0f - was);
        if (!own(colour)) continue;
        ++seen;
        bool ok = true;
        for (int c = 0; c < 3; ++c)
          ok = ok && std::fabs(float(q >> (16 - 8 * c) & 0xFF) - (colour[c] + (red[9 + c] - colour[c]) * red[14]) * 255.0f) <= 4.0f;
        near += ok;
        if (!ok && off.size() < 300) {
          char text[64];
          std::snprintf(text, sizeof text, " (%d,%d) %06x -> %06x", x, y, p & 0xFFFFFF, q & 0xFFFFFF);
          off += text;
        }
      }
    EXPECT_GE(seen, 20) << what << " at " << at.x << "," << at.y << " unseen before";
    EXPECT_GE(near, seen * 9 / 10) << what << " at " << at.x << "," << at.y << " (distance " << d << ", fog " << was
                                   << " then " << red[14] << "):" << off;
  };
  // The water: its type's colour times a ripple grey, fully opaque. Its ripples drift between the
  // two frames, so the second frame's colour, its red fog taken off, is water again (the fog's
  // quarter left of it makes the tolerance four times the frame's).
  const auto unfogged = [&](uint32_t q, float* colour) {
    for (int c = 0; c < 3; ++c)
      colour[c] = (float(q >> (16 - 8 * c) & 0xFF) - red[9 + c] * red[14] * 255.0f) / (1.0f - red[14]);
  };
  {
    const float wx = mapgen::kSamplePond[0], wy = mapgen::kSamplePond[1], wz = mapgen::SamplePondLevel();
    const ScreenPoint at = ProjectFromSpawn(wx, wy, wz);
    const float* eye = seenFrom.eye;
    const float d = std::sqrt((wx - eye[0]) * (wx - eye[0]) + (wy - eye[1]) * (wy - eye[1]) + (wz - eye[2]) * (wz - eye[2]));
    const float was = std::clamp((d - meadow[12]) / meadow[13], 0.0f, 1.0f) * meadow[14];
    int seen = 0, near = 0;
    for (int y = at.y - 3; y <= at.y + 3; ++y)
      for (int x = at.x - 3; x <= at.x + 3; ++x) {
        const uint32_t p = before.At(x, y), q = after.At(x, y);
        float own[3];
        for (int c = 0; c < 3; ++c)
          own[c] = (float(p >> (16 - 8 * c) & 0xFF) - was * meadow[9 + c] * 255.0f) / (1.0f - was);
        if (!IsPondWater(own, 4.0f)) continue;
        ++seen;
        float colour[3];
        unfogged(q, colour);
        near += IsPondWater(colour, 16.0f);
      }
    EXPECT_GE(seen, 20) << "the pond at " << at.x << "," << at.y << " unseen before";
    EXPECT_GE(near, seen * 9 / 10) << "the pond at " << at.x << "," << at.y << " under the red fog";
  }
  const std::vector<uint32_t> texels = BladeTexelColours();
  const float bx = mapgen::kSampleGrassClumps[0][0], by = mapgen::kSampleGrassClumps[0][1];
  foggedAs("the grass clump", bx, by, mapgen::SampleWorldHeight(bx, by) + 20.0f, 40, 30, [&](const float* colour) {
    uint32_t p = 0;
    for (int c = 0; c < 3; ++c) p |= uint32_t(std::clamp(std::lround(colour[c] * 255.0f), 0L, 255L)) << (16 - 8 * c);
    return IsBladeColour(texels, p, 4);
  });

  // The mini-map: the route's dots (the sample's dot, one every 8 picture pixels of the route)
  // lie between the arrow and the shed, from beside the arrow up to the view's edge by the shed.
  namespace ml = minimaplayout;
  const layoutmanifest::Rect view = ml::ViewOnScreen();
  const int midX = view.x + view.w / 2, midY = view.y + view.h / 2;
  constexpr float kUnitsPerPixel = mapgen::kSampleWorldSize / float(mapgen::kMiniMapSide);
  const float shedX = (kShed[0] - mapgen::kSampleSpawn[0]) / kUnitsPerPixel, shedY = -(kShed[1] - mapgen::kSampleSpawn[1]) / kUnitsPerPixel;
  const auto isDot = [](uint32_t p) { return NearColour(p, sampleminimap::kDotFill, 12); };
  const int left = view.x + ml::kRingEdge, top = view.y + ml::kRingEdge, right = view.x + view.w - ml::kRingEdge,
            bottom = view.y + view.h - ml::kRingEdge;
  int dotsBefore = 0;
  std::vector<std::pair<int, int>> pixels;  // after, from the view's middle
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      if (std::abs(x - midX) <= 9 && std::abs(y - midY) <= 9) continue;  // the arrow
      dotsBefore += isDot(before.At(x, y));
      if (isDot(after.At(x, y))) pixels.push_back({x - midX, y - midY});
    }
  EXPECT_EQ(dotsBefore, 0);
  // The dots: pixels within two of each other are one dot; its middle.
  std::vector<std::pair<float, float>> dots;
  std::vector<int> counts;
  for (const auto& [x, y] : pixels) {
    size_t i = 0;
    while (i < dots.size() && (std::fabs(dots[i].first - float(x)) > 2.0f || std::fabs(dots[i].second - float(y)) > 2.0f)) ++i;
    if (i == dots.size()) dots.push_back({float(x), float(y)}), counts.push_back(0);
    dots[i].first = (dots[i].first * float(counts[i]) + float(x)) / float(counts[i] + 1);
    dots[i].second = (dots[i].second * float(counts[i]) + float(y)) / float(counts[i] + 1);
    ++counts[i];
  }
  std::sort(dots.begin(), dots.end(), [](const auto& a, const auto& b) { return a.second > b.second; });  // northwards
  std::string shown;
  for (const auto& [x, y] : dots) shown += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
  ASSERT_GE(dots.size(), 5u) << "dots at" << shown;
  for (size_t i = 0; i < dots.size(); ++i) {
    const auto [x, y] = dots[i];
    EXPECT_TRUE(x >= -3.0f && x <= shedX + 3.0f && y <= 3.0f && y >= shedY - 3.0f) << "dot " << i << " at" << shown;
    if (i > 0) {
      const float gap = std::hypot(x - dots[i - 1].first, y - dots[i - 1].second);
      EXPECT_TRUE(gap >= 4.0f && gap <= 9.0f) << "gap " << gap << " before dot " << i << " at" << shown;
    }
  }
  EXPECT_GE(dots.front().second, -20.0f) << "the first dot beside the arrow:" << shown;
  EXPECT_LE(dots.back().second, float(top - midY) + 12.0f) << "the last dot by the view's edge towards the shed:" << shown;

  // The world map, opened after (its picture placed only then), has the same route: a chain of
  // its dots from the player's marker towards the shed, north and east of it.
  const auto rectOf = [&](const std::string& name) {
    std::array<int, 4> rect{-1, -1, -1, -1};
    const size_t at = r.output.find(" " + name + " \"", r.output.find("shot fog-worldmap with"));
    if (at != std::string::npos) {
      const size_t open = r.output.find("\" [", at);
      if (open != std::string::npos)
        std::sscanf(r.output.c_str() + open, "\" [%d %d %d %d]", &rect[0], &rect[1], &rect[2], &rect[3]);
    }
    return rect;
  };
  const std::array<int, 4> big = rectOf("WorldMap_Big"), marker = rectOf("WorldMap_Indication");
  ASSERT_GT(big[2], 0) << r.output;
  ASSERT_GT(marker[2], 0) << r.output;
  const Picture world = ReadPng(shots / "fog-worldmap.png");
  ASSERT_EQ(world.width, 1024u);
  const float markerX = float(marker[0]) + float(marker[2]) / 2.0f, markerY = float(marker[1]) + float(marker[3]) / 2.0f;
  std::vector<std::pair<float, float>> marks;
  std::vector<int> markPixels;
  for (int y = big[1]; y < big[1] + big[3]; ++y)
    for (int x = big[0]; x < big[0] + big[2]; ++x) {
      if (std::fabs(float(x) - markerX) <= 9.0f && std::fabs(float(y) - markerY) <= 9.0f) continue;  // the marker
      if (!isDot(world.At(x, y))) continue;
      size_t i = 0;
      while (i < marks.size() && (std::fabs(marks[i].first - float(x)) > 2.0f || std::fabs(marks[i].second - float(y)) > 2.0f)) ++i;
      if (i == marks.size()) marks.push_back({float(x), float(y)}), markPixels.push_back(0);
      marks[i].first = (marks[i].first * float(markPixels[i]) + float(x)) / float(markPixels[i] + 1);
      marks[i].second = (marks[i].second * float(markPixels[i]) + float(y)) / float(markPixels[i] + 1);
      ++markPixels[i];
    }
  std::sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string listed;
  for (const auto& [x, y] : marks) listed += " (" + std::to_string(x - markerX) + "," + std::to_string(y - markerY) + ")";
  ASSERT_GE(marks.size(), 5u) << "the world map's route from the marker at " << markerX << "," << markerY << ":" << listed;
  // The ferryman's quest mark stands a dot's gap north of the marker and may cover the first dots.
  EXPECT_LE(std::hypot(marks.front().first - markerX, marks.front().second - markerY), 32.0f) << listed;
  EXPECT_GT(marks.back().first, marks.front().first) << "eastwards:" << listed;
  EXPECT_LT(marks.back().second, marks.front().second - 20.0f) << "northwards:" << listed;
  for (size_t i = 1; i < marks.size(); ++i) {
    const float gap = std::hypot(marks[i].first - marks[i - 1].first, marks[i].second - marks[i - 1].second);
    EXPECT_TRUE(gap >= 2.5f && gap <= 12.0f) << "gap " << gap << " before mark " << i << ":" << listed;
  }
}

}  // namespace clientrun
