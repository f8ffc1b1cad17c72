// Runs of characters in the world: NPCs, clicks and walks, buffs, achievements, companions and drops.
#include "tests/client/ClientRunFixture.h"
#include "tools/layout/SampleQuestPageLayout.h"

namespace clientrun {

// The sample NPC enters the world: the server names it in a brief list after the quest
// information, the client asks for its full record (16231, which the server logs), builds it
// ("NpcEnter" from the scripts) 500 units from the main player and draws its blue body to the
// right of the main player's, 1.5 times the body's size (its decoration's scale): the clothes'
// top stands where the scaled body puts it, well above where the body's own size would; its
// quest head icon stands over its name.
// Two seconds in, the scripts load their own form "ScriptSample.fcf" and open it: its colour fills
// its layout rectangle; one click on its button (injected on SIGUSR1 at the button's middle) reaches
// the form's handler as 401, which closes the form, and its colour goes.
// With it they load "SampleSlots.fcf" and fill its first slot with goods 1 (icon "blue", count 5)
// whose cool-down has 300 of 1000 seconds to run: the sweep uncovers 70 % of the icon clockwise
// from straight down, the rest stays under black at alpha 0.7 (the icon's colour times 0.3).
// And "SampleWidgets.fcf": three list rows, the combo at index 1, the box checked and the bar at
// 3 of 5, read back into the log and drawn.
TEST_F(ClientRunTest, TheSampleNpcEntersTheWorldAndIsDrawnBesideThePlayer) {
  sampleForms_ = true;
  const auto blue = [](uint32_t pixel) {
    const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
    return b > r + 40 && b > g + 40;
  };
  // The NPC's chest, half way up its clothes.
  const ScreenPoint chest = ProjectSampleNpcPoint((kClothesBottom + kClothesTop) * 0.5f);
  const ScreenPoint scaledTop = ProjectSampleNpcPoint(kClothesTop);
  const ScreenPoint ownTop = ProjectSampleNpcPoint(kClothesTop, 1.0f);
  const int gap = ownTop.y - scaledTop.y;
  ASSERT_GE(gap, 8) << "the two sizes far enough apart to tell";
  // The scripts' form and its button, where the layout puts them; the probes are on the skin panel's
  // light border along the form's four edges (the frame's second ring), clear of the button.
  const layoutmanifest::Rect form = scriptsamplelayout::kFormRect, button = scriptsamplelayout::kButtonRect;
  const int clickX = form.x + button.x + button.w / 2, clickY = form.y + button.y + button.h / 2;
  const std::vector<std::pair<int, int>> formProbes = {
      {form.x + form.w / 2, form.y + 1}, {form.x + form.w / 2, form.y + form.h - 2}, {form.x + 1, form.y + form.h / 2},
      {form.x + form.w - 2, form.y + form.h / 2}};
  const auto formShown = [&](const Picture& p) {
    if (p.width != 1024 || p.height != 768) return false;
    for (const auto& [x, y] : formProbes)
      for (int shift : {16, 8, 0})
        if (std::abs(int(p.At(x, y) >> shift & 0xFF) - int(sampleframe::kBorder >> shift & 0xFF)) > 3) return false;
    return true;
  };
  // The first slot's goods button: the container inset by its margin of 1. A probe half way out
  // from the centre in the middle of the covered angles (0.7 to 1 of the turn, direction
  // (sin a, cos a) with y down) and one in the middle of the uncovered ones.
  const layoutmanifest::Rect slotsForm = sampleslotslayout::kFormRect, slot = sampleslotslayout::kSlotRect;
  const float half = (slot.w - 2) * 0.5f;
  const float cx = slotsForm.x + slot.x + 1 + half, cy = slotsForm.y + slot.y + 1 + half;
  const auto probe = [&](float turn) {
    const float a = turn * 2.0f * float(M_PI);
    return std::pair<int, int>{int(std::lround(cx + 0.5f * half * std::sin(a))),
                               int(std::lround(cy + 0.5f * half * std::cos(a)))};
  };
  const std::pair<int, int> covered = probe(0.85f), uncovered = probe(0.35f);
  const uint32_t goodsIcon = sampleicons::kGoods.colour & 0xFFFFFFu;
  const auto scaled = [](uint32_t c, float f) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0}) out |= uint32_t(std::lround(float(c >> shift & 0xFF) * f)) << shift;
    return out;
  };
  const auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {16, 8, 0})
      if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 4) return false;
    return true;
  };
  const auto slotShown = [&](const Picture& p) {
    return p.width == 1024 && p.height == 768 && near(p.At(uncovered.first, uncovered.second), goodsIcon) &&
           near(p.At(covered.first, covered.second), scaled(goodsIcon, 0.3f));
  };
  std::atomic<bool> slotSeen{false};
  // The sample widgets: the bar filled with the skin's experience fill over 60 % of its width
  // (within 2 px) and its dark back past it; the checked box shows the skin's gold tick.
  const layoutmanifest::Rect widgetsForm = samplewidgetslayout::kFormRect, bar = samplewidgetslayout::kBarRect,
                             box = samplewidgetslayout::kCheckRect;
  const int barX = widgetsForm.x + bar.x, barY = widgetsForm.y + bar.y + bar.h / 2, barFill = bar.w * 3 / 5;
  const auto fill = [](uint32_t pixel) { return InImageColumn(sampleframe::kExpBar, pixel, 3); };
  const auto back = [](uint32_t pixel) {
    for (int shift : {16, 8, 0})
      if (int(pixel >> shift & 0xFF) >= 0x40) return false;
    return true;
  };
  const auto ticked = [&](const Picture& p) {
    const int x0 = widgetsForm.x + box.x, y0 = widgetsForm.y + box.y;
    return ShareOf(p, x0, y0, x0 + box.w, y0 + box.h, [&](uint32_t px) {
             return near(px, sampleframe::kMarkGold & 0xFFFFFFu);
           }) >= 0.01;
  };
  const auto widgetsShown = [&](const Picture& p) {
    return p.width == 1024 && p.height == 768 && fill(p.At(barX + 3, barY)) && fill(p.At(barX + barFill - 3, barY)) &&
           back(p.At(barX + barFill + 3, barY)) && back(p.At(barX + bar.w - 3, barY)) && ticked(p);
  };
  std::atomic<bool> widgetsSeen{false};
  // One click once a frame shows the form (another only if it still stands twenty seconds later: a
  // slow client writes every tenth frame).
  std::atomic<bool> sampleSeen{false}, sampleGone{false}, done{false};
  std::atomic<int> clicks{0};
  std::thread clicker([&] {
    int waited = 0;
    for (int i = 0; i < 600 && !done; ++i) {
      usleep(200000);
      if (!sampleSeen || sampleGone || runPid_ <= 0) continue;
      if (clicks == 0 || ++waited >= 100) {
        kill(runPid_, SIGUSR1);
        ++clicks;
        waited = 0;
      }
    }
  });
  // The newest frame finished when the run stopped, or the newest before it that the ferryman's
  // hailing bubble (drawn over his plate five seconds in every eight) leaves clear.
  const auto hailing = [&](const Picture& p) {
    int n = 0;
    for (int y = std::max(0, scaledTop.y - 150); y < std::min(int(p.height), scaledTop.y); ++y)
      for (int x = std::max(0, chest.x - 80); x <= std::min(int(p.width) - 1, chest.x + 80); ++x)
        n += NearColour(p.At(x, y), samplebubble::kPaper & 0xFFFFFFu, 6) ? 1 : 0;
    return n >= 10;
  };
  // Its camp state came with its record: the quest to hand in marks it (state 1), and the scripts'
  // first head icon ("Plates.QuestMark", a gold disc of 16 x 16) stands over its name. (A bubble
  // fading in or out covers part of it without its paper's own colour: such frames are passed by
  // too.)
  const int markTexels = sampleplates::ColourCount(0, sampleplates::kQuestMark);
  const auto iconTexels = [&](const Picture& p) {
    int n = 0;
    for (int y = std::max(0, scaledTop.y - 110); y < std::min(int(p.height), scaledTop.y); ++y)
      for (int x = std::max(0, chest.x - 30); x <= std::min(int(p.width) - 1, chest.x + 30); ++x)
        n += NearColour(p.At(x, y), sampleplates::kQuestMark, 24) ? 1 : 0;
    return n;
  };
  size_t sampleFrame = 0;  // the first world frame that shows the form
  fs::path sampleShot;     // that frame
  std::vector<fs::path> list;
  // The unit tip's arrow form, shot 0.6 s of the client's clock after it shows (faded in by then,
  // however few frames a slow client draws in its ten seconds).
  worldSteps_ = "wait-window HelpTipArrow\nwait 0.6\nshot arrow-tip\n";
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (size_t i = sampleSeen ? sampleFrame + 1 : 0; i < world.size() && !sampleGone; ++i) {
      const bool shown = formShown(ReadPng(world[i]));
      if (!sampleSeen && shown) sampleSeen = true, sampleFrame = i, sampleShot = world[i];
      else if (sampleSeen && !shown && clicks > 0) sampleGone = true;
    }
    if (!slotSeen && !world.empty() && slotShown(ReadPng(world.back()))) slotSeen = true;
    if (!widgetsSeen && !world.empty() && widgetsShown(ReadPng(world.back()))) widgetsSeen = true;
    if (!(sampleGone && slotSeen && widgetsSeen && !world.empty() &&
          runOutput_->find("run script: shot arrow-tip") != std::string::npos))
      return false;
    // Until a frame shows him clear of his bubbles with his mark over him (a loaded client's few
    // late frames may all fall in the hailing's five seconds of eight).
    const Picture newest = ReadPng(world.back());
    return blue(newest.At(chest.x, chest.y)) && !hailing(newest) && iconTexels(newest) >= markTexels * 3 / 4;
  }, nullptr, 10, "GE_SIGNAL_CLICK=" + std::to_string(clickX) + "," + std::to_string(clickY) + " ");
  done = true;
  clicker.join();
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "FireEvent NpcEnter", "[Script] 100 NpcEnter: id 562949953423223"}))
      << r.output;
  // The scripts' form: loaded with a handle, seen in its colour, clicked once, closed by its handler.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "AxLuaLoadForm ScriptSample.fcf ", "ScriptSample_OnMsg 401 "}))
      << r.output;
  EXPECT_EQ(r.output.find("AxLuaLoadForm ScriptSample.fcf 0"), std::string::npos) << r.output;
  EXPECT_TRUE(sampleSeen) << "the form's colour inside " << form.x << "," << form.y << " " << form.w << "x" << form.h;
  // Its content: the caption in the caption style's gold on the skin's title strip, the letter's
  // line and the line the scripts fill with its message count (0 at first, counted again at the
  // click), in the label style's colour.
  EXPECT_TRUE(InOrder(r.output, {"AxLuaLoadForm ScriptSample.fcf ", U8(u8"ScriptSampleInfo 驿卒已来过 0 回"),
                                 "ScriptSample_OnMsg 401 ", "ScriptSampleInfo "}))
      << r.output;
  if (!sampleShot.empty()) {
    // GE_KEEP_SAMPLE_FRAME=<file> keeps the frame to look at.
    if (const char* keep = std::getenv("GE_KEEP_SAMPLE_FRAME"))
      fs::copy_file(sampleShot, keep, fs::copy_options::overwrite_existing, ec_);
    const Picture p = ReadPng(sampleShot);
    const auto inForm = [&](const layoutmanifest::Rect& rect, auto test) {
      return ShareOf(p, form.x + rect.x, form.y + rect.y, form.x + rect.x + rect.w - 1, form.y + rect.y + rect.h - 1,
                     test);
    };
    const auto gold = [](uint32_t c) {
      const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
      return r >= 0xD8 && g >= 0xB0 && g <= 0xE8 && b >= 0x50 && b <= 0xA8;
    };
    const auto label = [&](uint32_t c) { return near(c, 0xF0E8D0u); };
    EXPECT_GT(inForm(scriptsamplelayout::kTitleRect, gold), 0.02) << sampleShot;
    // (Glyph cores only: a line of 12-pixel text holds the style's own colour in a few pixels.)
    EXPECT_GT(inForm(scriptsamplelayout::kAboutRect, label), 0.002) << sampleShot;
    EXPECT_GT(inForm(scriptsamplelayout::kInfoRect, label), 0.002) << sampleShot;
  }
  EXPECT_TRUE(sampleGone) << "the form closed on its button";
  EXPECT_EQ(clicks, 1) << "one click closes it";
  // The sample slots: loaded, filled by the scripts, the cool-down drawn over the icon.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "AxLuaLoadForm SampleSlots.fcf ", "SampleSlots filled "}))
      << r.output;
  EXPECT_TRUE(slotSeen) << "icon at " << uncovered.first << "," << uncovered.second << ", covered at "
                        << covered.first << "," << covered.second;
  // The sample widgets: filled by the scripts, read back, the bar and the check box drawn.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "AxLuaLoadForm SampleWidgets.fcf ",
                                 "SampleWidgets filled -1 1 true"}))
      << r.output;
  EXPECT_TRUE(widgetsSeen) << "bar at " << barX << "," << barY << " filled " << barFill << " px";
  // The quest information brings experience: its event and its battle hint reach the scripts.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "[Script] 100 MainPlayerGainExp 3 120",
                                 "AxAddBattleHint 2 " + U8(u8"获得经验值120")}))
      << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the sample NPC is asked for"), std::string::npos) << log;
  ASSERT_FALSE(list.empty());
  Picture shot = ReadPng(list.back());
  for (auto it = list.rbegin(); (hailing(shot) || iconTexels(shot) < markTexels * 3 / 4) && ++it != list.rend();)
    shot = ReadPng(*it);
  ASSERT_EQ(shot.width, 1024u);
  ASSERT_FALSE(hailing(shot)) << "every frame shows the ferryman's bubble";
  ASSERT_TRUE(blue(shot.At(chest.x, chest.y))) << "the chest at " << chest.x << "," << chest.y << ": " << std::hex
                                               << shot.At(chest.x, chest.y);
  // The clothes' top: the highest row of the blue run up the chest's column.
  int top = chest.y;
  while (top > 0 && blue(shot.At(chest.x, top - 1))) --top;
  EXPECT_LE(std::abs(top - scaledTop.y), gap / 4)
      << "clothes' top at row " << top << ", 1.5 times the size puts it at " << scaledTop.y << ", the own size at "
      << ownTop.y;
  EXPECT_FALSE(blue(shot.At(512, 384))) << "the main player stays in the middle";
  const int between = (512 + ProjectSampleNpcPoint(0.0f).x) / 2;
  EXPECT_FALSE(blue(shot.At(between, chest.y))) << "ground between them at " << between << "," << chest.y;
  const int icon = iconTexels(shot);
  EXPECT_GE(icon, markTexels * 3 / 4) << "the head icon above " << chest.x << "," << scaledTop.y;
  EXPECT_LE(icon, markTexels + 32) << "one icon";

  // The sample scripts' unit help tip (Quests.lua) points at the NPC, 170 above its feet and 40 to
  // either side, for ten seconds: the arrow form (160 x 48) stands left of that rectangle, its
  // middle level with it. The run script's shot 0.6 s after it showed (or another world frame)
  // shows the form faded in there, its tooltip centre below its text window.
  const ScreenPoint aim = ProjectSampleNpcPoint(170.0f / kSampleNpcScale);
  const worldlayouts::Layout& arrow = worldlayouts::kHelpTipStyles[1];
  const int arrowLeft = aim.x - 40 - arrow.w, arrowTop = aim.y - arrow.h / 2;
  const auto arrowShown = [&](const Picture& p) {
    return p.width == 1024 && ShareOf(p, arrowLeft + 4, arrowTop + 41, arrowLeft + arrow.w - 26, arrowTop + arrow.h - 5,
                                      [](uint32_t px) {
                                        return sampleframe::CanBeOver(sampleframe::kTooltipCentre, px);
                                      }) >= 0.9;
  };
  const fs::path tipShot = root_ / "shots" / "arrow-tip.png";
  bool arrowSeen = fs::exists(tipShot) && arrowShown(ReadPng(tipShot));
  for (size_t i = 0; i < list.size() && !arrowSeen; ++i) arrowSeen = arrowShown(ReadPng(list[i]));
  EXPECT_TRUE(arrowSeen) << "the unit tip's form at " << arrowLeft << "," << arrowTop;
  EXPECT_TRUE(InOrder(r.output, {"[Script] 100 NpcEnter: id 562949953423223", "HelpTip unit 562949953423223 ",
                                 "HelpTipPopupAndPointAt ", "HelpTipArrow"}))
      << r.output;
  // The rectangle the scripts were given: the projected point less the half width.
  const size_t placed = r.output.rfind("HelpTipArrow ");
  ASSERT_NE(placed, std::string::npos);
  int rectX = 0, rectY = 0;
  ASSERT_EQ(std::sscanf(r.output.c_str() + placed, "HelpTipArrow %d %d", &rectX, &rectY), 2);
  EXPECT_LE(std::abs(rectX - (aim.x - 40)), 2) << rectX;
  EXPECT_LE(std::abs(rectY - aim.y), 2) << rectY;
  if (const char* keep = std::getenv("GE_KEEP_TIP_FRAMES"))
    for (const fs::path& frame : list)
      fs::copy_file(frame, fs::path(keep) / frame.filename(), fs::copy_options::overwrite_existing, ec_);
}

// The money drop the sample server lays with the quest information (23: 150 coins, 200 units nearer
// the camera and 200 to the right of the spawn point): the client builds it from the scripts'
// model ("Trophy\Money.nif", a stack of gold blocks 1.5 times its size), lets it fly and land
// with one drop sound, and draws it in its gold where the world camera shows that ground point.
// The gold: the model's colour, its red and green well above its blue as the sun lights it, and
// brighter than the path's earth. The same frames show the traced quest's trace in the trace window
// and, above the drop, its label "150文" in the goods caption.
TEST_F(ClientRunTest, AMoneyDropLandsBesideThePlayerInItsGold) {
  const auto gold = [](uint32_t pixel) {
    const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
    // The blue share of the lit colour is that of kMoneyColour, whatever the light's strength.
    const float blueShare = kMoneyColour[2] / kMoneyColour[0];
    return r > 120 && g > b + 40 && float(b) < float(r) * (blueShare + 0.25f) && r >= g;
  };
  const float dx = mapgen::kSampleSpawn[0] + 200.0f, dy = mapgen::kSampleSpawn[1] + 200.0f;
  const float ground = mapgen::SampleWorldHeight(dx, dy);
  const ScreenPoint middle = ProjectFromSpawn(dx, dy, ground + kMoneyHeight * 0.5f * 1.5f);
  const auto shows = [&](const Picture& shot) {
    int n = 0;
    for (int y = middle.y - 3; y <= middle.y + 3; ++y)
      for (int x = middle.x - 3; x <= middle.x + 3; ++x) n += gold(shot.At(x, y)) ? 1 : 0;
    return n >= 25;
  };
  // Its label "150文" (the labels always show with the ALT option's default): the caption's plate
  // (the skin's label plate, its dark centre translucent over the world, or the lighter one when
  // hovered) with white text, in the caption row above the point 30 pixels over the projected
  // ground point.
  const ScreenPoint foot = ProjectFromSpawn(dx, dy, ground);
  const auto plate = [](uint32_t pixel) {
    return sampleframe::CanBeOver(sampleframe::kLabelCentre, pixel & 0xFFFFFFu) ||
           sampleframe::CanBeOver(sampleframe::kLabelHoverCentre, pixel & 0xFFFFFFu);
  };
  const auto white = [](uint32_t pixel) {
    return (pixel >> 16 & 0xFF) >= 0xC0 && (pixel >> 8 & 0xFF) >= 0xC0 && (pixel & 0xFF) >= 0xC0;
  };
  struct LabelPixels {
    int plate = 0, text = 0;
  };
  const auto label = [&](const Picture& shot) {
    LabelPixels n;
    for (int y = std::max(0, foot.y - 30 - 60); y <= foot.y - 30; ++y)
      for (int x = std::max(0, foot.x - 40); x <= std::min(1023, foot.x + 40); ++x) {
        n.plate += plate(shot.At(x, y)) ? 1 : 0;
        n.text += white(shot.At(x, y)) ? 1 : 0;
      }
    return n;
  };
  const auto labelled = [&](const Picture& shot) {
    const LabelPixels n = label(shot);
    return n.plate >= 150 && n.text >= 12;
  };
  // The settings block traces the sample quest: with the quest information its trace shows in the
  // quest trace form's "TraceBigText": its finished mark and its hand-in line in the trace's
  // counter style "Default" (top FFFFFF down to E0D8C0), which the form's green does not reach.
  const auto traceColour = [](uint32_t pixel) {
    const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
    return r >= 0xE0 && g >= 0xD8 && b >= 0xC0;
  };
  // Its title is the quest's link in the finished quests' link style "QuestGreen" (its normal
  // entry's colour, near it where the glyphs are solid).
  const std::optional<uint32_t> linkRgb = StyleTopColour(data_ / "UI" / "Style" / "Default.fcf", "QuestGreen");
  ASSERT_TRUE(linkRgb.has_value());
  const auto linkColour = [&](uint32_t pixel) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(pixel >> shift & 0xFF) - int(*linkRgb >> shift & 0xFF)) > 16) return false;
    return true;
  };
  const int traceLeft = worldlayouts::kQuestTrace.x + worldlayouts::kTraceText.x;
  const int traceTop = worldlayouts::kQuestTrace.y + worldlayouts::kTraceText.y;
  struct TracePixels {
    int text = 0, link = 0;
  };
  const auto trace = [&](const Picture& shot) {
    TracePixels n;
    for (int y = traceTop; y < traceTop + worldlayouts::kTraceText.h; ++y)
      for (int x = traceLeft; x < traceLeft + worldlayouts::kTraceText.w; ++x) {
        n.text += traceColour(shot.At(x, y)) ? 1 : 0;
        n.link += linkColour(shot.At(x, y)) ? 1 : 0;
      }
    return n;
  };
  const auto traced = [&](const Picture& shot) {
    const TracePixels n = trace(shot);
    return n.text >= 12 && n.link >= 12;
  };
  const char* dropSound = "FMOD: start morvath_sound/sound/scene/money_drop";
  std::vector<fs::path> list;
  size_t worldFirst = 0;
  const RunResult r = RunIntoTheWorld(2, list, &worldFirst, [&](const std::vector<fs::path>& world) {
    if (world.size() < 2) return false;
    const Picture shot = ReadPng(world.back());
    return shows(shot) && traced(shot) && labelled(shot);
  }, dropSound);
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: a money drop of 150 lands beside the role"), std::string::npos) << log;
  // It lands once: one drop sound.
  const size_t landed = r.output.find(dropSound);
  ASSERT_NE(landed, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(dropSound, landed + 1), std::string::npos) << r.output;
  ASSERT_GE(list.size(), worldFirst + 2);
  const Picture shot = ReadPng(list.back());  // the newest frame finished when the run stopped
  ASSERT_EQ(shot.width, 1024u);
  EXPECT_TRUE(shows(shot)) << "the drop at " << middle.x << "," << middle.y << ": " << std::hex
                           << shot.At(middle.x, middle.y);
  // Only there: the ground beside it and the main player in the middle are not gold.
  EXPECT_FALSE(gold(shot.At(middle.x + 40, middle.y))) << std::hex << shot.At(middle.x + 40, middle.y);
  EXPECT_FALSE(gold(shot.At(512, 384))) << std::hex << shot.At(512, 384);
  const TracePixels traceSeen = trace(shot);
  EXPECT_TRUE(traced(shot)) << "the quest's trace in the trace window at " << traceLeft << "," << traceTop << ": "
                            << traceSeen.text << " text and " << traceSeen.link << " link pixels";
  const LabelPixels seen = label(shot);
  EXPECT_TRUE(labelled(shot)) << "the label above " << foot.x << "," << foot.y - 30 << ": " << seen.plate
                              << " plate and " << seen.text << " text pixels";
}

TEST_F(SelectionRingRunTest, TheTargetedFerrymanStandsInTheDecalRing) { FindTheRing(false); }
TEST_F(SelectionRingRunTest, AtTheHighestEffectLevelTheRingIsProjectedOntoTheTerrain) { FindTheRing(true); }

// Three seconds in the world the sample NPC casts the sample spell 1001 at the main player (one
// broadcast 6051 from the sample server): the spell instance's start plays the scripts'
// "PlaySpellCMT" with the attack cinematic "1001_Attack.cmt", whose hit key at 0.2 s releases the
// hurt the message carried: the scripts see "HurtEvent" from the NPC on the main player, 50. The
// role's battle-soul gauge came just before (15862): the hurt's script reads 30 + 20 souls of a
// threshold 50 and asks to burst, which the server logs (15851).
TEST_F(ClientRunTest, TheSampleNpcCastsASpellWhoseCinematicHitHurtsThePlayer) {
  std::vector<fs::path> list;
  // On until the server has the burst request that the hurt's script sends.
  const auto burstLogged = [&](const std::vector<fs::path>&) {
    std::ifstream in(root_ / "server.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return log.find("sample_server: message 15851 received") != std::string::npos;
  };
  const RunResult r = RunIntoTheWorld(2, list, nullptr, burstLogged, "CBE souls");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the NPC casts spell 1001 at the role"), std::string::npos) << log;
  // The NPC's id 0x0002000000000777, the role's 0x0001000000000123.
  // Its shader layer draws the NPC in the highlight effect for 0.1 s and restores his shading before the hit.
  // The attack stage asks the scripts by the instance's key, and they read its spell and caster.
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "FireEvent NpcEnter", "PlaySpellCMT 1001 kind 1: cinematic ",
                                 ": spell 1001 cast by 562949953423223", "shader layer applies HighLightActor", "shader layer restores the default shader",
                                 "FireEvent HurtEvent",
                                 "HurtEvent: 562949953423223 hurts 281474976710947 by 50"}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "FireEvent HurtEvent"), 1u) << "one hurt, released once";
  // The battle-soul gauge that came with the cast: the scripts read 30 + 20 souls of a threshold
  // of 50, so their burst request leaves and the server logs it.
  EXPECT_NE(log.find("sample_server: the role's battle-soul gauge"), std::string::npos) << log;
  // The state read by the role's id and by its watch slot "0" (a text reads as the slot number).
  EXPECT_NE(r.output.find("CBE souls 30 + 20 = 50 of 100, burst at 50, state 0, by slot 0\n"), std::string::npos)
      << r.output;
  EXPECT_NE(log.find("sample_server: message 15851 received"), std::string::npos) << log;
}

// Two seconds after the world's first heartbeat probe the sample server starts its pushed message (16711) with a default
// transfer's failure (2025, a non-zero code), and ends the push three seconds later (16712): the
// scripts log the model they get and a copy of it whose time they cleared, and answer it with
// Operate, which reaches the server as 16701;
// the failure's game text shows on the notice lane.
TEST_F(ClientRunTest, APushedMessageReachesTheScriptsWhichAnswerIt) {
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>&) {
    std::ifstream in(root_ / "server.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return log.find("sample_server: message 16701 received") != std::string::npos;
  }, "MessagePushDelete");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(InOrder(log, {"sample_server: the pushed message starts", "sample_server: message 16701 received",
                            "sample_server: the pushed message ends"}))
      << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3",
                                 "MessagePushAdd " + std::to_string(rbin::kSampleMessagePushId) + " left 60 copy left 0\n",
                                 "MessagePushDelete " + std::to_string(rbin::kSampleMessagePushId)}))
      << r.output;
  EXPECT_NE(r.output.find(U8(u8"AxUIShowGameInfo 3 默认传送点暂不可用")), std::string::npos) << r.output;
}

// Two seconds after the world's first heartbeat probe the sample server adds the sample buff on the
// role (6211) and removes it when the test says so (6221, its held step, 80 client frames after the
// scripts saw it added): the scripts see "OnBuffChange" with kinds 1 (added) and 3 (removed), and
// the buff's status cinematic tints the main player by the sample tint while it lasts: against the
// main player's own colours after the removal, a buffed frame's chest moves towards the tint's
// balance; no frame after the removal does.
TEST_F(ClientRunTest, TheSampleBuffTintsTheMainPlayerWhileItLasts) {
  const float sx = mapgen::kSampleSpawn[0], sy = mapgen::kSampleSpawn[1];
  const float ground = mapgen::SampleWorldHeight(sx, sy);
  const ScreenPoint low = ProjectFromSpawn(sx, sy, ground + kHumanoidHeight * 0.5f);
  const ScreenPoint high = ProjectFromSpawn(sx, sy, ground + kHumanoidHeight * 0.7f);
  struct Chest {
    double r = 0, g = 0, b = 0;
    int n = 0;
  };
  // The breastplate's glow band round the spine is lit by its own colour past full brightness in
  // green and blue, so it cannot show a tint: its pixels count as little as the grass and the sky.
  uint32_t glow = 0;
  for (int c = 0; c < 3; ++c) glow = glow << 8 | uint32_t(std::lround(samplearmour::kGlowColour[c] * 255.0f));
  // The chest's body pixels (neither grass, sky nor the glow band) summed.
  const auto chest = [&](const fs::path& frame) {
    const Picture p = ReadPng(frame);
    Chest c;
    if (p.width != 1024 || p.height != 768) return c;
    for (int y = std::max(0, high.y); y <= std::min(767, low.y); ++y)
      for (int x = low.x - 4; x <= low.x + 4; ++x) {
        const uint32_t pixel = p.At(x, y);
        if (IsGrass(pixel) || IsMeadowSky(pixel) || NearColour(pixel, glow, 8)) continue;
        c.r += pixel >> 16 & 0xFF, c.g += pixel >> 8 & 0xFF, c.b += pixel & 0xFF, ++c.n;
      }
    return c;
  };
  const std::string who = "OnBuffChange: 281474976710947 buff " + std::to_string(rbin::kSampleBuffId);
  const std::string added = who + " kind 1", removed = who + " kind 3";
  size_t atRemoval = 0;  // the world's finished frames when the removal was seen
  size_t atAdding = 0;   // the same when the buff was seen added
  std::vector<fs::path> list;
  size_t worldFirst = 0;
  // The buff lasts 80 frames of the client (40 kept), however slow it is: then the test lets the
  // server remove it (its held step).
  constexpr size_t kBuffedFrames = 40;
  bool asked = false;
  const RunResult r = RunIntoTheWorld(2, list, &worldFirst, [&](const std::vector<fs::path>& world) {
    const std::string& out = *runOutput_;
    if (atAdding == 0 && out.find(added) != std::string::npos) atAdding = std::max<size_t>(world.size(), 1);
    if (atAdding == 0) return false;
    if (!asked && world.size() >= atAdding + kBuffedFrames) ServerStep("buff-remove"), asked = true;
    if (out.find(removed) == std::string::npos) return false;
    if (atRemoval == 0) atRemoval = std::max<size_t>(world.size(), 1);
    return world.size() >= atRemoval + 4;
  }, nullptr, 2, "", HeldSteps());  // every second frame
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(InOrder(log, {"the sample buff is added on the role", "the sample buff is removed"})) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "FireEvent OnBuffChange", added, "FireEvent OnBuffChange", removed}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, who + " kind "), 2u) << r.output;  // the ferryman's own buffs aside

  ASSERT_GE(list.size(), worldFirst + atRemoval + 4);
  const std::vector<fs::path> world(list.begin() + std::ptrdiff_t(worldFirst), list.end() - 1);
  // GE_KEEP_BUFF_FRAMES=<folder> keeps the world's frames to look at.
  if (const char* keep = std::getenv("GE_KEEP_BUFF_FRAMES"))
    for (const fs::path& frame : world)
      fs::copy_file(frame, fs::path(keep) / frame.filename(), fs::copy_options::overwrite_existing, ec_);
  // The own colours: the last finished frames, well after the removal.
  Chest own;
  for (size_t i = world.size() - 2; i < world.size(); ++i) {
    const Chest c = chest(world[i]);
    own.r += c.r, own.g += c.g, own.b += c.b, own.n += c.n;
  }
  ASSERT_GT(own.n, 20) << "the chest between rows " << high.y << " and " << low.y << " at column " << low.x;
  ASSERT_GT(own.r, 0.0);
  // The tint takes the place of the body's material colour, so the chest's colour moves towards
  // the tint's balance: green falls against red, blue rises against green, each by at least a
  // quarter of the way to the tint's own ratio as a factor (its fourth root: the light saturates
  // before the tint's full ratio shows, on the breastplate sooner than on the clothes).
  const float* tint = rbin::kSampleBuffTint;
  const double ownGreenToRed = own.g / own.r, ownBlueToGreen = own.b / std::max(own.g, 1.0);
  const double greenToRed = ownGreenToRed * std::pow(double(tint[1]) / tint[0], 0.25);
  const double blueToGreen = ownBlueToGreen * std::pow(double(tint[2]) / tint[1], 0.25);
  const auto tinted = [&](const Chest& c) {
    return c.n > 20 && c.r > 0 && c.g > 0 && c.g / c.r <= greenToRed && c.b / c.g >= blueToGreen;
  };
  size_t buffed = 0;
  std::string seen;  // the means frame by frame
  for (size_t i = 0; i + 1 < atRemoval && i < world.size(); ++i) {
    const Chest c = chest(world[i]);
    buffed += tinted(c) ? 1 : 0;
    if (c.n > 0)
      seen += " " + std::to_string(int(c.r / c.n)) + "," + std::to_string(int(c.g / c.n)) + "," + std::to_string(int(c.b / c.n));
  }
  EXPECT_GE(buffed, 1u) << "no frame before the removal shows the chest's green at most " << greenToRed
                        << " of its red and its blue at least " << blueToGreen << " of its green; seen:" << seen;
  for (size_t i = atRemoval + 1; i < world.size(); ++i) {
    SCOPED_TRACE(world[i].filename().string());
    EXPECT_FALSE(tinted(chest(world[i]))) << "tinted after the removal";
  }
}

// In the world the sample server reports the series' first step completed (7531); the sample
// achievement without requirements is then met at once and the client asks for it (7502). The
// answer (7511) lifts the achievement points from 5 to 15, past the level row at 10: the scripts
// get the two level-up hints; the notice of the mate's completion (7571) reaches them as
// "PlayerAchvmentCompleteNofity" with his name and the achievement's. The statistics (7601) count
// two kills; the third (7602, after that answer) meets the three-kill achievement, which the
// client asks for and the answer completes.
// The same run presses C once in the world: the character sheet ("winPlayer.fcf", its frame at
// (8, 60), 500 x 560) opens over the world with the role's model in "PlayerAvatar" and the worn
// weapon's icon in "Equip01" (the weapon's place), and the sheet tells the scripts of the role's values and equipment.
// Its title tab then lists the titles the server gave; the worn one, a marriage title, names the
// role's spouse "侠客" on the title page. Before that the run opens the team window's platform page
// (T): it lists the sample experiences up to the role's level 1, by group and in id order.
TEST_F(ClientRunTest, AMetAchievementIsAskedForAndItsLevelUpReachesTheScripts) {
  std::vector<fs::path> list;
  // The welcome box (over the team window's tabs) is answered first.
  worldSteps_ = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                "wait 2\nkey 84\nwait 1\nclick btnTeamTable\nwait 1\nwait-frames 5\nlog-windows\nkey 84\n"
                "wait 1\nkey 67\nwait 2\nwait-frames 30\nclick ChengHaoView\nwait 1\nwait-frames 5\nlog-windows\nwait 5\n";
  // The band between the tabs and the pages (y 94..98) shows the sheet's frame colour.
  const auto sheetShown = [&](const Picture& p) {
    if (p.width != 1024 || p.height != 768) return false;
    int framed = 0;
    for (int x = playerlayout::kFormX + 10; x < playerlayout::kFormX + 490; ++x)
      for (int y = 95; y <= 97; ++y) framed += ShowsPanel(p.At(x, y));
    return framed > 3 * 480 / 2;
  };
  // "Equip01": inside the container's margin of 1 the weapon's icon at the size the slot shows it
  // (40 pixels, drawn from its own file), texel for pixel: its rim, outline and shape.
  int slotX = 0, slotY = 0;
  playerlayout::SlotPosition(1, slotX, slotY);
  slotX += playerlayout::kFormX + 1, slotY += playerlayout::kFormY + playerlayout::kPageY + 1;
  ASSERT_EQ(playerlayout::kSlotSize - 2, sampleicons::kLargeSide);
  const auto weaponShare = [&](const Picture& p) {
    constexpr int kSide = sampleicons::kLargeSide;
    int same = 0;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        const uint32_t want = sampleicons::Texel(sampleicons::kWeaponIcon, x, y, kSide), got = p.At(slotX + x, slotY + y);
        bool near = true;
        for (int shift : {16, 8, 0}) near = near && std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) <= 6;
        same += near ? 1 : 0;
      }
    return double(same) / (kSide * kSide);
  };
  // The newest frame of the equipment page: the sheet with the weapon in its first slot, else the
  // newest frame of the sheet at all.
  bool sheetSeen = false;
  double equipped = 0.0;
  size_t avatarDrawn = 0;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    for (auto it = world.rbegin(); it != world.rend(); ++it) {
      const Picture p = ReadPng(*it);
      if (!sheetShown(p)) continue;
      const double share = weaponShare(p);
      if (sheetSeen && share <= equipped) continue;
      sheetSeen = true;
      equipped = share;
      // "PlayerAvatar" (150, 50 in the sheet), 200 x 260 over the frame: the model's pixels differ
      // from the frame in the view's lower half, above its turn buttons.
      avatarDrawn = 0;
      const int avatarX = playerlayout::kFormX + playerlayout::kAvatarX;
      for (int y = 240; y < 340; ++y)
        for (int x = avatarX; x < avatarX + playerlayout::kAvatarW; ++x) avatarDrawn += !ShowsPanel(p.At(x, y));
      if (share > 0.9) break;
    }
    return true;
  }, "ChengHaoInfo \"");
  worldSteps_.clear();
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: achievement 1 completion asked"), std::string::npos) << log;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "AxAddBattleHint 10 " + U8(u8"成就等级提升到2级"),
                                 "AxAddBattleHint 10 " + U8(u8"获得成就徽章：白银"),
                                 "FireEvent PlayerAchvmentCompleteNofity",
                                 "PlayerAchvmentCompleteNofity: " + U8(u8"同伴 小试身手") + " id 2"}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "AxAddBattleHint 10 "), 2u) << "one level crossed, one prompt";
  EXPECT_TRUE(InOrder(log, {"sample_server: achievement 1 completion asked", "sample_server: a third kill is counted",
                            "sample_server: achievement 4 completion asked"}))
      << log;
  EXPECT_EQ(CountOf(log, "completion asked"), 2u) << "each asked once, answered at once";

  // The camps and limits of the same run: the blacklist closes gameplay 2 and reports the others
  // open; the full prestige sync is silent; the later value crosses from 友善 to 尊敬.
  EXPECT_NE(log.find("sample_server: the count limits, the gameplay blacklist and the prestige are sent"), std::string::npos)
      << log;
  EXPECT_NE(r.output.find("GameplayStatusChange 2 0"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("GameplayStatusChange 1 1"), std::string::npos) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"PrestigeChangeEvent 3 200", "AxAddBattleHint 16 ", "AxAddBattleHint 17 ",
                                 "plays status500000006.cmt", "sound 11"}))
      << r.output;
  EXPECT_EQ(CountOf(r.output, "FireEvent PrestigeChangeEvent"), 1u) << "the full sync is silent";
  EXPECT_NE(r.output.find(U8(u8"尊敬")), std::string::npos) << r.output;

  // The character sheet.
  EXPECT_TRUE(sheetSeen) << "the sheet's frame after C\n" << r.output;
  EXPECT_GT(avatarDrawn, 200u) << "the model in PlayerAvatar";
  EXPECT_GT(equipped, 0.9) << "the weapon's icon in Equip01 at " << slotX << "," << slotY;
  EXPECT_NE(r.output.find("FireEvent PlayerInfoReady"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("FireEvent EquipChange"), std::string::npos) << r.output;
  // The title page's rows: the two titles, in their table order (both sort 0).
  EXPECT_TRUE(InOrder(r.output, {"run script: line ", "ChengHaoItemText01 \"" + U8(u8"初来乍到") + "\"",
                                 "ChengHaoItemText02 \"" + U8(u8"墨川游侠") + "\"",
                                 "ChengHaoItemText03 \"" + U8(u8"侠客的老公") + "\""}))
      << r.output << log;
  // The worn marriage title heads the title page (the role is gender 0).
  EXPECT_NE(r.output.find("CurChengHaoText \"" + U8(u8"侠客的老公") + "\""), std::string::npos) << r.output;

  // The platform page: experiences up to level 1, groups by their text, ids ascending in a group.
  EXPECT_TRUE(InOrder(r.output, {"TeamPlatformRecommendList \"", "row 0 \"" + U8(u8"古墓探险|副本|(1)") + "\"",
                                 "row 1 \"" + U8(u8"山洞寻宝|副本|(1)") + "\"",
                                 "row 2 \"" + U8(u8"渡口赛舟|活动|(1)") + "\""}))
      << r.output;
  EXPECT_EQ(r.output.find(U8(u8"高塔试炼")), std::string::npos) << "level 30 is above the role's";
  // The family tables as the sample writes them.
  EXPECT_NE(r.output.find("Family tables: 5 building levels, 3 monster levels, 1 limit, 2 auto task, 1 challenge, 1 scar "
                          "records"),
            std::string::npos)
      << r.output;
}

// The road of scripts/run.sh into the world, then left clicks on the ground below and right of
// the main player (injected by the window system's stand-in on SIGUSR1, every half second, so the
// goal keeps moving ahead of the followed player): the click plans a walk there, the main player
// sets off ("MainPlayerMove" from the scripts) and its body walks: the world camera keeps it in
// the middle, and its silhouette (the pixels in its box that are neither grass nor sky) changes
// from frame to frame as the walk clip swings its legs and arms.
TEST_F(ClientRunTest, AGroundClickInTheWorldWalksTheMainPlayer) {
  pid_t pid = -1;
  // No companion: it follows the walk at the role's back and can stand on the box's border.
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", "--no-companion"));
  const fs::path shots = root_ / "shots";
  // On a clock paced to 33 ms a frame, a fast client's: the walk frames below are counted in
  // frames, and a loaded client's long frames would carry the walk off the grass onto the path
  // within them.
  env_ = "GE_SIGNAL_CLICK=700,560 GE_PACED_CLOCK=33 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() +
         "' GE_SCREENSHOT_FRAMES=every:3 ";
  const auto list = [&] {
    std::vector<std::pair<int, fs::path>> numbered;
    std::error_code ec;
    for (auto it = fs::directory_iterator(shots, ec); !ec && it != fs::directory_iterator(); ++it)
      numbered.emplace_back(std::atoi(it->path().stem().string().c_str() + 6), it->path());  // "frame_<n>"
    std::sort(numbered.begin(), numbered.end());
    return numbered;
  };
  // Frames drawn while walking: those after the first move, up to the newest finished one, every
  // third frame, so that a fast client's frames still catch the clip's unlike poses.
  constexpr size_t kWalkFrames = 16;
  std::atomic<bool> done{false};
  std::atomic<size_t> framesAtDrop{0};
  size_t framesAtMove = 0;
  // Clicks every half second once the drop has landed beside the player (its sound) and the world
  // has drawn a few frames since without the loading form, so that the walk sets off beside the
  // drop whatever the client's speed: the long frames of a loaded client's loading would carry
  // the first steps out of the pick-up range at once. Until the run ends (a slow one at RunUntil's
  // guard).
  constexpr size_t kFramesBeforeClicks = 4;  // saved frames, every third drawn
  std::thread clicker([&] {
    bool clicking = false;
    while (!done) {
      usleep(500000);
      if (!clicking && framesAtDrop > 0) {
        const auto numbered = list();
        clicking = numbered.size() >= framesAtDrop + kFramesBeforeClicks &&
                   !ShowsLoadingForm(ReadPng(numbered[numbered.size() - 2].second));
      }
      if (clicking && !done && runPid_ > 0) kill(runPid_, SIGUSR1);
    }
  });
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find("drawing backend unavailable") != std::string::npos) return true;
    if (framesAtDrop == 0 && out.find("ProcedureChanged 3") != std::string::npos &&
        out.find("sound/scene/money_drop") != std::string::npos)
      framesAtDrop = list().size() + 1;
    if (out.find("MainPlayerMove") == std::string::npos) return false;
    if (framesAtMove == 0) framesAtMove = list().size() + 1;
    if (list().size() <= framesAtMove + kWalkFrames) return false;
    // The pick-up ask may reach the server after the walk frames of a slowed client.
    std::ifstream in(root_ / "server.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return log.find("message 1005 received") != std::string::npos;
  });
  done = true;
  clicker.join();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"ProcedureChanged 3", "MainPlayerMove"})) << r.output;
  {
    // The walk sets off beside the money drop (within its pick-up range of 300): one 1005 asks
    // for it, none again while the player stays in range.
    std::ifstream in(root_ / "server.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(CountOf(log, "message 1005 received"), 1u) << log;
  }
  EXPECT_EQ(r.output.find("[MessageBox]"), std::string::npos) << r.output;
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  const auto numbered = list();
  ASSERT_GE(numbered.size(), framesAtMove + kWalkFrames);
  // GE_KEEP_WALK_FRAMES=<folder> keeps the walk frames to look at.
  if (const char* keep = std::getenv("GE_KEEP_WALK_FRAMES"))
    for (size_t i = framesAtMove; i + 1 < numbered.size(); ++i)
      fs::copy_file(numbered[i].second, fs::path(keep) / numbered[i].second.filename(),
                    fs::copy_options::overwrite_existing, ec_);
  // The body's box: about 30 x 100 pixels around the look-at point, its bound well inside, its top
  // under the name plate. Its silhouette: the pixels that are neither grass nor grey (the north's
  // rain streaks, stone) nor the clicks' pick marks on the ground ahead, so only pairs of frames
  // whose box border is such ground (no path or rock under the feet) count.
  const int left = 482, right = 542, top = 340, bottom = 450;
  const auto ground = [](uint32_t p) {
    const int r = int(p >> 16 & 0xFF), g = int(p >> 8 & 0xFF), b = int(p & 0xFF);
    return IsPickMarkColour(p, 24) || IsGrass(p) || (std::max({r, g, b}) - std::min({r, g, b}) < 30 && r + g + b > 3 * 110);
  };
  const auto silhouette = [&](const Picture& p) {
    std::vector<bool> mask;
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) mask.push_back(!ground(p.At(x, y)));
    return mask;
  };
  const auto clearBorder = [&](const Picture& p) {
    return ShareOf(p, left, top, right, top, ground) > 0.9 && ShareOf(p, left, bottom, right, bottom, ground) > 0.9 &&
           ShareOf(p, left, top, left, bottom, ground) > 0.9 && ShareOf(p, right, top, right, bottom, ground) > 0.9;
  };
  // Every two frames on open ground are compared: a slow client's frames may be far apart and
  // catch the walk clip in like poses one after the other.
  size_t largestChange = 0, pairs = 0;
  std::vector<std::vector<bool>> clear;
  for (size_t i = framesAtMove; i + 1 < numbered.size(); ++i) {
    SCOPED_TRACE(numbered[i].second.filename().string());
    const Picture shot = ReadPng(numbered[i].second);
    ASSERT_EQ(shot.width, 1024u);
    ASSERT_EQ(shot.height, 768u);
    const std::vector<bool> mask = silhouette(shot);
    EXPECT_GT(std::count(mask.begin(), mask.end(), true), 400) << "the main player stays in the middle";
    if (!clearBorder(shot)) continue;
    for (const std::vector<bool>& earlier : clear) {
      size_t changed = 0;
      for (size_t k = 0; k < mask.size(); ++k) changed += mask[k] != earlier[k] ? 1 : 0;
      largestChange = std::max(largestChange, changed);
      ++pairs;
    }
    clear.push_back(mask);
  }
  ASSERT_GT(pairs, 0u) << "no two walk frames with the body on open ground";
  EXPECT_GT(largestChange, 100u) << "the walk moves the limbs";
}

// After one injected ground click the walk reaches the server as move requests of at most 20
// points, at least 20 ticks apart, and at most one stop.
TEST_F(ClientRunTest, AGroundClickReachesTheServerAsMoveBatches) {
  pid_t pid = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid));
  env_ = "GE_SIGNAL_CLICK=700,560 ";
  std::atomic<bool> inWorld{false}, moved{false}, done{false};
  const fs::path serverLog = root_ / "server.log";
  auto readLog = [&] {
    std::ifstream in(serverLog);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // Clicks until the player sets off. The run ends three seconds of the client's clock (the
  // scripts' event clock logs each second) after the walk started (the walk beside the player
  // lasts well under that) once the server has its moves and the feet have stepped twice.
  std::thread clicker([&] {
    for (int i = 0; i < 480 && !done; ++i) {
      usleep(500000);
      if (inWorld && !moved && runPid_ > 0) kill(runPid_, SIGUSR1);
    }
  });
  const std::string step = "FMOD: start morvath_sound/footstep/peoplestep param00=0";
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find("ProcedureChanged 3") != std::string::npos) inWorld = true;
    const size_t move = out.find("MainPlayerMove");
    if (move == std::string::npos) return false;
    moved = true;
    const std::string after = out.substr(move);
    return CountOf(after, "UpdateEventSystem: ") >= 3 && CountOf(after, step) >= 2 &&
           readLog().find("sample_server: move tick=") != std::string::npos;
  });
  done = true;
  clicker.join();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string log = readLog();
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::vector<MoveRecord> moves = ServerRecords(log, "move"), stops = ServerRecords(log, "stop");
  ASSERT_FALSE(moves.empty()) << log;
  for (size_t i = 0; i < moves.size(); ++i) {
    EXPECT_GE(moves[i].num, 1u) << log;
    EXPECT_LE(moves[i].num, 20u) << log;
    if (i > 0) {
      // The client spaces its requests by its clock; a header carries the tick its route step was
      // taken at, which may lag that clock by one.
      EXPECT_GE(int64_t(moves[i].tick) - int64_t(moves[i - 1].tick), 19) << log;
    }
  }
  // A walk that ends at its goal needs no stop (the server holds the whole route); a retarget
  // while walking sends one.
  ASSERT_LE(stops.size(), 1u) << log;
  for (const MoveRecord& stop : stops) EXPECT_GE(stop.tick, moves.front().tick) << log;
  // The login tune, then the spawn zone's music in its place.
  EXPECT_TRUE(InOrder(r.output, {"FMOD: start morvath_sound/music/mulogin", "ProcedureChanged 3",
                                 "FMOD: stop morvath_sound/music/mulogin", "FMOD: start morvath_sound/music/sample_world"}))
      << r.output;
  // The walk clip's foot keys put the player's feet down on ordinary ground (bit 0: parameter 0).
  EXPECT_TRUE(InOrder(r.output, {"MainPlayerMove", step, step})) << r.output;
}

// A click on the sample NPC once it stands in view sends the player to it, and the NPC greets
// with the line its template names in the sound keys ("VNS_101"); its standing line (its look's)
// started when it was created. Standing in reach the player talks to it (2108); the sample server
// grants the talk (2109) and the ferryman's quest greeting opens: the scripts parse its text
// ("PatternSystemParse"), and the quest panel draws its name, its two quest rows and under them
// its two function rows, the first with its icon. Then the key L opens the quest log beside the
// dialog with the sample quest selected, its description and a help tip faded in over its trace
// button; a click on the dialog's first quest row (the quest to hand in) opens its hand-in page
// where the dialog stood (the quest's title, its hand-in text and the "完成" button), whose button
// hands it in.
TEST_F(ClientRunTest, AClickOnTheSampleNpcIsAnsweredWithItsGreeting) {
  pid_t pid = -1;
  const worldlayouts::Layout& dialogForm = worldlayouts::kQuestDialog;
  const int rowX = dialogForm.x + worldlayouts::kNpcQuestListRect.x + worldlayouts::kNpcQuestListRect.w / 2;
  const int rowY = dialogForm.y + worldlayouts::kNpcQuestListRect.y + worldlayouts::kNpcQuestRowHeight / 2;
  // The log opens once the server's daily count (its second 7381, 8 s after entering) has come:
  // that answer selects no quest, and the tip's button would change under the shot.
  const std::string after = "wait-window MessageBox_BN_OK_01\nclick MessageBox_BN_OK_01\n"
                            "wait-window NPCDialogListView\nwait 9\nkey 76\nwait-window HelpTipNormal\nwait 1\nshot npc-log\nlog-windows\n"
                            "click-at " + std::to_string(rowX) + " " + std::to_string(rowY) + "\n" +
                            "wait-window SampleQuestPageAction\nshot quest-page\nlog-windows\nclick SampleQuestPageAction\n";
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("2", pid, "0", nullptr, after.c_str()));
  const ScreenPoint chest = ProjectSampleNpcPoint((kClothesBottom + kClothesTop) * 0.5f);
  const fs::path shots = root_ / "shots";
  env_ = "GE_SIGNAL_CLICK=" + std::to_string(chest.x) + "," + std::to_string(chest.y) + " " +  // the NPC's chest
         "GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' GE_SCREENSHOT_FRAMES=every:30 ";
  const std::string kDialogOpened = "[Script] 100 PatternSystemParse Game.Npc";
  const std::string kCommitOpened = "FireEvent QuestCommit", kHandedIn = "QuestPage commit 1 done";
  std::atomic<bool> npcIn{false}, tracking{false}, committed{false}, done{false};
  // Clicks from two seconds after the NPC entered (its fade-in), every three seconds until a click
  // sets the player off to it (a later click would land on the ground the camera brought under
  // the point); closes the client once two more frames were shot after the run script handed the
  // quest in on its page, or after three minutes.
  std::thread clicker([&] {
    int sinceEnter = 0;
    size_t framesAtCommit = 0;
    bool seenCommit = false;
    for (int i = 0; i < 360 && !done; ++i) {
      usleep(500000);
      if (committed && !seenCommit) seenCommit = true, framesAtCommit = NumberedFrames(shots).size();
      if (seenCommit && NumberedFrames(shots).size() >= framesAtCommit + 2) break;
      if (npcIn && !tracking && ++sinceEnter > 4 && sinceEnter % 6 == 5 && runPid_ > 0) kill(runPid_, SIGUSR1);
    }
    if (!done && runPid_ > 0) kill(runPid_, SIGTERM);
  });
  const RunResult r = RunUntil([&](const std::string& out) {
    if (out.find("FireEvent NpcEnter") != std::string::npos) npcIn = true;
    if (out.find("FireEvent NpcTrackerStart") != std::string::npos) tracking = true;
    if (out.find(kHandedIn) != std::string::npos) committed = true;
    return false;
  });
  done = true;
  clicker.join();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(InOrder(r.output, {"FireEvent NpcEnter", "FMOD: start morvath_sound/voice/npc_greet"})) << r.output;
  // Created standing, the NPC speaks its standing line first.
  EXPECT_TRUE(InOrder(r.output, {"FMOD: start morvath_sound/voice/npc_stand", "FireEvent NpcEnter"})) << r.output;
  // The talk request goes out once the player stands in reach, after the greeting.
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(InOrder(log, {"sample_server: npc talk npc=562949953423223 (the sample NPC)",
                            "sample_server: the sample NPC's talk is answered (2109)"}))
      << log;
  ASSERT_TRUE(InOrder(r.output, {"FMOD: start morvath_sound/voice/npc_greet", kDialogOpened})) << r.output;

  // The ferryman's quest greeting: its name "船夫" in the label style, the quest to hand in
  // (quest 1, "Lv.1初入墨川", the plates' gold "?" "QuestDone") above the quest it gives (quest 2,
  // the gold "!" "QuestOffer"), each mark at its 16 pixels.
  const auto frames = NumberedFrames(shots);
  ASSERT_GE(frames.size(), 2u);
  // GE_KEEP_NPC_FRAMES=<folder> keeps the last frames to look at.
  if (const char* keep = std::getenv("GE_KEEP_NPC_FRAMES")) {
    for (size_t i = frames.size() > 40 ? frames.size() - 40 : 0; i < frames.size(); ++i)
      fs::copy_file(frames[i].second, fs::path(keep) / frames[i].second.filename(), fs::copy_options::overwrite_existing,
                    ec_);
    fs::copy_file(shots / "npc-log.png", fs::path(keep) / "npc-log.png", fs::copy_options::overwrite_existing, ec_);
  }
  // The log beside the dialog: its first quest row selected (the pushed background "SelectFrame"
  // over the row under the group caption), and the help tip's form (the skin's tooltip) faded
  // in above the untrace button (the sample quest is traced) where the sample scripts place it.
  const worldlayouts::Layout& questLog = worldlayouts::kQuestList;
  const int rowLeft = questLog.x + worldlayouts::kQuestLogPage.x, rowTop = questLog.y + worldlayouts::kQuestLogPage.y +
                                                                       worldlayouts::kQuestLogRowHeight;
  const int tipLeft = questLog.x + worldlayouts::kQuestLogTraceButton.x, tipTop = questLog.y + worldlayouts::kQuestLogTraceButton.y - 68;
  const auto logRow = [&](const Picture& p) {
    return ShareOf(p, rowLeft + 2, rowTop + 2, rowLeft + worldlayouts::kQuestLogTree.w - 2,
                   rowTop + worldlayouts::kQuestLogRowHeight - 2,
                   [&](uint32_t px) {  // the skin's pressed button face stretched over the row
                     const auto [lo, hi] = std::minmax(sampleframe::kButtonFaces[2].top, sampleframe::kButtonFaces[2].bottom);
                     for (int shift : {16, 8, 0}) {
                       const int c = int(px >> shift & 0xFF);
                       if (c < std::min(int(lo >> shift & 0xFF), int(hi >> shift & 0xFF)) - 12 ||
                           c > std::max(int(lo >> shift & 0xFF), int(hi >> shift & 0xFF)) + 12)
                         return false;
                     }
                     return true;
                   }) >= 0.4;
  };
  const auto tip = [&](const Picture& p) {
    return ShareOf(p, tipLeft + 4, tipTop + 30, tipLeft + 150, tipTop + 60,
                   [&](uint32_t px) { return sampleframe::CanBeOver(sampleframe::kTooltipCentre, px); }) >= 0.8;
  };
  // The run script's shot once the tip's form showed and had a second to fade in (half a second),
  // before its row click closes the dialog.
  ASSERT_TRUE(fs::exists(shots / "npc-log.png")) << r.output;
  const Picture shot = ReadPng(shots / "npc-log.png");  // the dialog is still open beside the log
  ASSERT_EQ(shot.width, 1024);
  EXPECT_TRUE(logRow(shot)) << "the quest log's row in " << shots / "npc-log.png";
  EXPECT_TRUE(tip(shot)) << "the tip in " << shots / "npc-log.png" << r.output;
  EXPECT_TRUE(InOrder(r.output, {kDialogOpened, "QuestList key L", "AxQuestTextFormatInfo 1", "HelpTip btn",
                                 "HelpTipPopupAndPointAt ", "shot npc-log", kCommitOpened, "QuestPage commit 1 " + U8(u8"完成"),
                                 U8(u8"[Script] 100 QuestPageReward 1 任务奖励 kind 3 amount 100 of 1"),
                                 "shot quest-page", kHandedIn}))
      << r.output;
  // The hand-in page where the dialog stood: its title, a text and its button, in the skin's panel.
  {
    namespace qp = samplequestpagelayout;
    const std::vector<FormRect> pageForms = LoggedForms(r.output, "shot quest-page", 1024, 768);
    const auto page = std::find_if(pageForms.begin(), pageForms.end(), [](const FormRect& f) { return f.name == qp::kForm; });
    ASSERT_NE(page, pageForms.end()) << r.output;
    EXPECT_EQ(page->x, qp::kFormRect.x);
    EXPECT_EQ(page->y, qp::kFormRect.y);
    const size_t listed = r.output.find(": log-windows\n", r.output.find("run script: shot quest-page"));
    const std::string listing = r.output.substr(listed, r.output.find("run script: line ", listed) - listed);
    EXPECT_NE(listing.find(std::string(qp::kTitle) + " \"" + U8(u8"初入墨川") + "\""), std::string::npos) << listing;
    EXPECT_NE(listing.find(std::string(qp::kAction) + " \"" + U8(u8"完成") + "\""), std::string::npos) << listing;
    // The ferryman's hand-in words, drawn by the page's rich text.
    EXPECT_NE(listing.find(U8(u8"墨川的水你看过了")), std::string::npos) << listing;
    const Picture pageShot = ReadPng(shots / "quest-page.png");
    ASSERT_EQ(pageShot.width, 1024u);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{page->x + 4, page->y + 300}, {page->x + page->w - 5, page->y + page->h - 5}})
      EXPECT_TRUE(ShowsPanel(pageShot.At(x, y))) << "the page's panel at " << x << "," << y;
  }
  const std::optional<uint32_t> labelRgb = StyleTopColour(data_ / "UI" / "Style" / "Default.fcf", "V5_Glob_TextLabel_Left");
  ASSERT_TRUE(labelRgb.has_value());
  const auto near = [](uint32_t pixel, uint32_t rgb, int tolerance) {
    for (int shift : {0, 8, 16})
      if (std::abs(int(pixel >> shift & 0xFF) - int(rgb >> shift & 0xFF)) > tolerance) return false;
    return true;
  };
  const auto count = [&](int left, int top, int w, int h, const std::function<bool(uint32_t)>& is) {
    int n = 0;
    for (int y = top; y < top + h; ++y)
      for (int x = left; x < left + w; ++x) n += is(shot.At(x, y)) ? 1 : 0;
    return n;
  };
  const worldlayouts::Layout& form = worldlayouts::kQuestDialog;
  const int nameX = form.x + worldlayouts::kNpcNameRect.x, nameY = form.y + worldlayouts::kNpcNameRect.y;
  const int name = count(nameX, nameY, worldlayouts::kNpcNameRect.w, worldlayouts::kNpcNameRect.h,
                         [&](uint32_t p) { return near(p, *labelRgb, 16); });
  EXPECT_GE(name, 10) << "the NPC's name at " << nameX << "," << nameY << " in " << shots / "npc-log.png";
  const int listX = form.x + worldlayouts::kNpcQuestListRect.x, listY = form.y + worldlayouts::kNpcQuestListRect.y;
  const int rowH = worldlayouts::kNpcQuestRowHeight;
  const int picX = listX + worldlayouts::kNpcQuestPicture.x, picY = listY + worldlayouts::kNpcQuestPicture.y;
  const int side = worldlayouts::kNpcQuestPicture.w;
  ASSERT_EQ(side, sampleplates::kSide);
  // The share of a mark's opaque texels the row's picture shows texel for pixel.
  const auto markShown = [&](int top, int place) {
    int opaque = 0, same = 0;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        const uint32_t texel = sampleplates::Texel(place * sampleplates::kSide + x, y);
        if (texel >> 24 != 0xFF) continue;
        ++opaque;
        same += near(shot.At(picX + x, top + y), texel & 0xFFFFFF, 6) ? 1 : 0;
      }
    return opaque ? double(same) / opaque : 0.0;
  };
  EXPECT_GT(markShown(picY, sampleplates::kDone), 0.9) << "the hand-in row's mark at " << picX << "," << picY;
  EXPECT_GT(markShown(picY + rowH, sampleplates::kOffer), 0.9) << "the offered row's mark at " << picX << "," << picY + rowH;
  EXPECT_LT(markShown(picY + rowH, sampleplates::kDone), 0.5) << "the two rows' marks differ";
  // "Lv.1初入墨川" in the quest rows' normal style (top FFFFFF).
  const int title = count(listX + worldlayouts::kNpcQuestTitle.x, listY + worldlayouts::kNpcQuestTitle.y,
                          worldlayouts::kNpcQuestTitle.w, worldlayouts::kNpcQuestTitle.h,
                          [&](uint32_t p) { return near(p, 0xFFFFFF, 24); });
  EXPECT_GE(title, 20) << "the hand-in row's title";
  // Under the two quest rows the ferryman's two functions (table 126): the request leaf shows its
  // icon of table 127 (the skin's gold function mark), the description node none.
  const uint32_t iconRgb = sampleframe::kFuncMarkFill & 0xFFFFFF;
  const int funcIcon = count(picX, picY + 2 * rowH, side, side, [&](uint32_t p) { return near(p, iconRgb, 24); });
  const int nodeIcon = count(picX, picY + 3 * rowH, side, side, [&](uint32_t p) { return near(p, iconRgb, 24); });
  // At least 70 % of the share the mark's fill takes of its texels.
  const sampleframe::Image& mark = sampleframe::kFuncMark;
  int fillTexels = 0;
  for (int v = 0; v < mark.h; ++v)
    for (int u = 0; u < mark.w; ++u) fillTexels += sampleframe::ImageTexel(mark, u, v) == sampleframe::kFuncMarkFill ? 1 : 0;
  EXPECT_GE(funcIcon, side * side * fillTexels * 7 / (10 * mark.w * mark.h)) << "the request function's icon at " << picX << "," << picY + 2 * rowH;
  EXPECT_EQ(nodeIcon, 0) << "the description node has no icon";
  // Their names in the styles of their colour prefixes: "<BLUE>乘船过河", "渡口须知" (none: green).
  for (const auto& [row, style] : {std::pair<int, const char*>{2, "QuestBlue"}, {3, "QuestGreen"}}) {
    const std::optional<uint32_t> rgb = StyleTopColour(data_ / "UI" / "Style" / "Default.fcf", style);
    ASSERT_TRUE(rgb.has_value()) << style;
    const int named = count(listX + worldlayouts::kNpcQuestTitle.x, listY + row * rowH + worldlayouts::kNpcQuestTitle.y,
                            worldlayouts::kNpcQuestTitle.w, worldlayouts::kNpcQuestTitle.h,
                            [&](uint32_t p) { return near(p, *rgb, 16); });
    EXPECT_GE(named, 10) << "function row " << row << " in " << style;
  }
}

// The role summons the sample companion (2151) and walks: afterwards its gold figure stands beside
// the role, inside a box around the role's place on the screen; the mate's companion came with his
// full state (16051); the scripts' scene target at the ferry landing is announced; the ferryman's
// sprite (its NPC sent by the server's "--sprite") circles him; the scene target's arrow lies at
// the role's feet pointing at the landing.
TEST_F(ClientRunTest, TheRolesCompanionFollowsItAcrossAWalk) {
  worldSteps_ = "wait-gone LoadingProgressbar\nwait 2\nclick-at 700 300\nwait 4\nlog-companions\nshot companion\n"
                "wait 2\nlog-companions\nshot sprite-2\nwait 2\nlog-companions\nshot sprite-3\n";
  pid_t server = -1;
  ASSERT_NO_FATAL_FAILURE(StartSampleServer("1", server, "0", "--sprite"));
  const fs::path shots = root_ / "shots";
  // On a clock paced to 100 ms a frame: the companion's step grows by at most 15 units an update,
  // so a loaded client's long frames would leave it far behind the walk.
  env_ = "GE_PACED_CLOCK=100 GE_D3D9_DRAW=gl GE_SCREENSHOT_DIR='" + shots.string() + "' ";
  const RunResult r = RunToTheScriptsEnd(240);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  ASSERT_NE(r.output.find("run script: done"), std::string::npos) << r.output;
  // GE_KEEP_COMPANION_SHOTS=<folder> keeps the three shots and the client's output to look at.
  if (const char* keep = std::getenv("GE_KEEP_COMPANION_SHOTS")) {
    for (const char* name : {"companion", "sprite-2", "sprite-3"})
      fs::copy_file(shots / (std::string(name) + ".png"), fs::path(keep) / (std::string(name) + ".png"),
                    fs::copy_options::overwrite_existing, ec_);
    std::ofstream(fs::path(keep) / "output.txt", std::ios::binary | std::ios::trunc) << r.output;
  }
  EXPECT_NE(r.output.find("SceneTargetSet: id"), std::string::npos) << r.output;
  const size_t own = r.output.find("companion of ");
  ASSERT_NE(own, std::string::npos) << r.output;
  unsigned long long owner = 0;
  int shown = 0;
  float cx = 0, cy = 0, cz = 0, ox = 0, oy = 0, oz = 0, sx = 0, sy = 0;
  ASSERT_EQ(std::sscanf(r.output.c_str() + own, "companion of %llu shown %d at %f %f %f owner at %f %f %f screen %f %f",
                        &owner, &shown, &cx, &cy, &cz, &ox, &oy, &oz, &sx, &sy),
            10)
      << r.output.substr(own, 200);
  EXPECT_EQ(shown, 1);
  EXPECT_LT(std::hypot(cx - ox, cy - oy), 50.0f) << "it kept up with the walk";
  EXPECT_GT(std::hypot(ox - mapgen::kSampleSpawn[0], oy - mapgen::kSampleSpawn[1]), 100.0f) << "the role walked";
  EXPECT_NE(r.output.find("companion of ", own + 1), std::string::npos) << "the mate's companion";
  const Picture shot = ReadPng(shots / "companion.png");
  ASSERT_EQ(shot.width, 1024u);
  // The gold of the companion's clothes, lit: red and green high, blue far below green.
  const auto gold = [](uint32_t p) {
    const int red = int(p >> 16 & 0xFF), green = int(p >> 8 & 0xFF), blue = int(p & 0xFF);
    return red > 100 && green * 4 > red * 3 && green <= red && blue * 3 < green;
  };
  // The box over the role's place: a figure's height above its feet, its reach to either side
  // (the quest mark of the ferryman's plate, gold too, stays below it).
  int found = 0;
  for (int y = std::max(0, int(sy) - 130); y <= std::min(767, int(sy) + 10); ++y)
    for (int x = std::max(0, int(sx) - 90); x <= std::min(1023, int(sx) + 90); ++x) found += gold(shot.At(x, y)) ? 1 : 0;
  EXPECT_GE(found, 40) << "around " << sx << "," << sy << "; " << r.output.substr(own, 200);
  // The ferryman's sprite, logged with each of the three shots: its NPC stands on his place and the
  // magenta figure flies around it, within the arcs' reach (240 units, half as much again at most).
  // On its arcs it may pass behind the camera or a tree: one of the shots shows it in the box from
  // its place to a figure's height above, seen from behind the walked role (the first companion
  // line is the role's own), its reach to either side.
  const auto magenta = [](uint32_t p) {
    const int red = int(p >> 16 & 0xFF), green = int(p >> 8 & 0xFF), blue = int(p & 0xFF);
    return red > 80 && blue * 4 > red * 3 && green * 3 < blue;
  };
  int best = 0;
  size_t sprite = 0;
  for (const char* name : {"companion", "sprite-2", "sprite-3"}) {
    SCOPED_TRACE(name);
    sprite = r.output.find("sprite of ", sprite + 1);
    ASSERT_NE(sprite, std::string::npos) << r.output;
    float px = 0, py = 0, pz = 0, psx = 0, psy = 0, nx = 0, ny = 0, nz = 0, nsx = 0, nsy = 0;
    ASSERT_EQ(std::sscanf(r.output.c_str() + sprite, "sprite of %llu at %f %f %f screen %f %f owner at %f %f %f screen %f %f",
                          &owner, &px, &py, &pz, &psx, &psy, &nx, &ny, &nz, &nsx, &nsy),
              11)
        << r.output.substr(sprite, 200);
    EXPECT_EQ(nx, mapgen::kSampleSpawn[0]) << "on the ferryman's place";
    EXPECT_EQ(ny, mapgen::kSampleSpawn[1] + 500.0f);
    EXPECT_LT(std::hypot(px - nx, py - ny), 240.0f * 1.5f + 50.0f) << "it circles him";
    const ScreenPoint feet = ProjectFromPlayerAt(ox, oy, px, py, pz);
    const ScreenPoint head = ProjectFromPlayerAt(ox, oy, px, py, pz + kHumanoidHeight);
    EXPECT_LT(std::hypot(float(feet.x) - psx, float(feet.y) - psy), 30.0f) << "the client's own projection";
    const Picture frame = ReadPng(shots / (std::string(name) + ".png"));
    ASSERT_EQ(frame.width, 1024u);
    int seen = 0;
    for (int y = std::max(0, std::min(head.y, feet.y) - 10); y <= std::min(767, std::max(head.y, feet.y) + 10); ++y)
      for (int x = std::max(0, feet.x - 90); x <= std::min(1023, feet.x + 90); ++x) seen += magenta(frame.At(x, y)) ? 1 : 0;
    best = std::max(best, seen);
  }
  EXPECT_GE(best, 40) << r.output.substr(r.output.find("sprite of "), 600);

  // The scene target's arrow ("Arrow_FX_01(root).nif" at the role's "Root"): flat kQuestArrowLift
  // above the role's feet, from kQuestArrowStart to kQuestArrowTip towards the target, in its
  // material's emissive colour alone (within 12 for the fog), and nowhere else in the frame.
  const size_t scene = r.output.find("scene target at ");
  ASSERT_NE(scene, std::string::npos) << r.output.substr(own, 400);
  float tx = 0, ty = 0, tz = 0;
  int hung = 0;
  ASSERT_EQ(std::sscanf(r.output.c_str() + scene, "scene target at %f %f %f arrow %d", &tx, &ty, &tz, &hung), 4);
  EXPECT_EQ(hung, 1);
  EXPECT_EQ(tz, oz) << "the target answers the role's height";
  const float toward = std::hypot(tx - ox, ty - oy);
  ASSERT_GT(toward, 1.0f);
  const float ux = (tx - ox) / toward, uy = (ty - oy) / toward;
  ScreenBox arrow;
  for (float along : {kQuestArrowStart, kQuestArrowHead, kQuestArrowTip})
    for (float side : {-kQuestArrowHeadHalf, kQuestArrowHeadHalf})
      arrow.Add(ProjectFromPlayerAt(ox, oy, ox + ux * along - uy * side, oy + uy * along + ux * side, oz + kQuestArrowLift));
  const auto lime = [](uint32_t p) {
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(p >> (16 - 8 * c) & 0xFF) - int(std::lround(kQuestArrowColour[c] * 255.0f))) > 12) return false;
    return true;
  };
  const ScreenBox around = arrow.Padded(6);
  int inside = 0, outside = 0;
  for (int y = 0; y < 768; ++y)
    for (int x = 0; x < 1024; ++x) {
      if (!lime(shot.At(x, y))) continue;
      (x >= around.left && x <= around.right && y >= around.top && y <= around.bottom ? inside : outside) += 1;
    }
  EXPECT_GE(inside, 40) << "no arrow in " << around.left << "," << around.top << ".." << around.right << ","
                        << around.bottom << " towards " << tx << "," << ty;
  EXPECT_LE(outside, 10) << "the arrow's colour elsewhere";
}

// The server's view list repairs what the client holds: 10 s after the ferryman's full record (his
// two functions and three-point path) the sample server's NPC view list (--view-list) leaves him
// out and names a newcomer; the client lets the ferryman go ("MonsterLeave"), asks for the
// newcomer (16231) and draws him where his record puts him, between the spawn point and the
// ferryman's place, where the meadow showed before.
TEST_F(ClientRunTest, TheServersViewListTakesTheFerrymanAwayAndBringsANewcomer) {
  const float nx = mapgen::kSampleSpawn[0], ny = mapgen::kSampleSpawn[1] + 300.0f;
  const ScreenPoint chest =
      ProjectFromSpawn(nx, ny, mapgen::SampleWorldHeight(nx, ny) + (kClothesBottom + kClothesTop) * 0.5f * kSampleNpcScale);
  const auto body = [](uint32_t pixel) { return !IsGrass(pixel) && !IsMeadowSky(pixel); };
  const std::string newcomerEnter = "NpcEnter: id 562949953423225";  // 0x0002000000000779
  bool before = false, seen = false;
  size_t scanned = 0;
  std::vector<fs::path> list;
  const RunResult r = RunIntoTheWorld(2, list, nullptr, [&](const std::vector<fs::path>& world) {
    const bool entered = runOutput_->find(newcomerEnter) != std::string::npos;
    for (; scanned < world.size() && !seen; ++scanned) {
      const bool covered = body(ReadPng(world[scanned]).At(chest.x, chest.y));
      if (!entered) before = before || covered;
      else seen = seen || covered;
    }
    return seen;
  }, nullptr, 10, "", "--view-list");
  ASSERT_FALSE(HasFatalFailure());
  const size_t unavailable = r.output.find("drawing backend unavailable");
  if (unavailable != std::string::npos)
    GTEST_SKIP() << r.output.substr(unavailable, r.output.find('\n', unavailable) - unavailable);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  std::ifstream in(root_ / "server.log");
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("sample_server: the NPC view list leaves out the ferryman and names the newcomer"), std::string::npos)
      << log;
  EXPECT_NE(log.find("sample_server: the newcomer NPC is asked for (16231)"), std::string::npos) << log;
  // The ferryman's id 0x0002000000000777, his table id 101.
  EXPECT_TRUE(InOrder(r.output, {"NpcEnter: id 562949953423223", "MonsterLeave: 101 id 562949953423223", newcomerEnter}))
      << r.output;
  EXPECT_FALSE(before) << "the meadow at " << chest.x << "," << chest.y << " before the newcomer came";
  EXPECT_TRUE(seen) << "the newcomer's body at " << chest.x << "," << chest.y;
}

}  // namespace clientrun
