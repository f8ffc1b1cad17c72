// The region transfer countdown over its sample layout: armed by a portal notice, shown when the
// scene resources are ready (or later by the script), counted down in whole seconds with the
// target map's name, and the transfer request sent once at the end; hidden, it sends nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxTransCountPanel.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "tests/support/PanelHarness.h"
#include "tools/layout/WorldLayouts.h"

namespace {

using panelharness::PanelHarness;

// Feeds the panel hand-sized time steps through a harness and reads back its state, the text and
// visibility of its windows, and the messages the harness recorded. The fixture stores one map
// record and defines the script function SceneResourcePrompt, whose answer decides whether
// StartCountdown goes straight to counting or stops at armed. From there the tests call Tick, Show
// or Hide and check the state that follows. The last test runs a short countdown under a sweep
// that takes windows out of the layout.
LayoutFixture TransCountLayout() { return LayoutFixture(worldlayouts::kTransCount.file, worldlayouts::TransCountManifest()); }

// The numbers differ on purpose of the checks: portal waypoint 7, target map 20 and target
// waypoint 3 land in three separate fields of the request, so a mix-up of any two would show.
TRANSFER_REGION_NOTIFY PortalNotice() {
  TRANSFER_REGION_NOTIFY n{};
  n.action = 0;
  n.waypoint_id = 7;
  n.traget_num = 2;
  n.traget_info[0] = {20, 3};
  n.traget_info[1] = {21, 4};  // only the first target is asked for
  return n;
}

struct TransCountFixture {
  PanelHarness h;
  AxTransCountPanel* panel = new AxTransCountPanel;
  // Kept as a flag for the tests to assert, because the ASSERT macros of Google Test return from a
  // void function and cannot be used in a constructor.
  bool opened = false;

  explicit TransCountFixture(const char* promptAnswer) {
    auto w = tabletest::StoredTables::Writer<AxMapInfoTable>();
    const size_t r = w.AddRecord();
    // Map 20 is the first target in PortalNotice, and the text put at 24 is the name the countdown
    // shows, so these records and the notice must change together.
    w.PutI32(r, 0, 20);
    w.PutText(r, 24, "青石渡");
    h.World().tables.Load<AxMapInfoTable>(w);
    h.Lua().Define("SceneResourcePrompt", promptAnswer);
    opened = h.Open(panel, TransCountLayout());
  }
  // A missing window gives a marker text, which keeps it apart from a window that is there but
  // empty.
  std::string Text() {
    GeWindow* w = h.Find(AxTransCountPanel::kTextName);
    return w ? w->GetText() : "<none>";
  }
  // A missing form counts as hidden too, so a false result alone does not prove that the form
  // exists; the later true results do.
  bool Shown() {
    GeWindow* w = h.Find(AxTransCountPanel::kFormName);
    return w && w->IsVisible(false);
  }
  std::vector<RecordingNetSystem::Message> Requests() {
    std::vector<RecordingNetSystem::Message> out;
    for (auto& m : h.Net().Sent())
      if (m.id == SCENE_MSGID_TRANSFER_REGION_REQ) out.push_back(m);
    return out;
  }
};

TEST(TransCountPanelTest, APortalNoticeCountsDownAndAsksForTheTransferOnceAtTheEnd) {
  TransCountFixture f("true");
  ASSERT_TRUE(f.h.Started());
  ASSERT_TRUE(f.opened);
  EXPECT_TRUE(PanelHarness::Boxes().empty());
  f.h.Net();
  EXPECT_FALSE(f.Shown());

  // The extra tenth keeps the one-second steps off the whole-second edges. The fraction is cut off
  // for display: 3.1 shows as 3, 2.1 as 2 and 0.1 as 0.
  f.panel->StartCountdown(PortalNotice(), 3.1f);
  const auto prompts = f.h.Lua().Calls("SceneResourcePrompt");
  // The script is asked once, with the panel's name and the target map. Its true answer is why the
  // panel counts below without a call to Show.
  ASSERT_EQ(prompts.size(), 1u);
  ASSERT_EQ(prompts[0].args.size(), 2u);
  EXPECT_EQ(prompts[0].args[0].text, "TransCount");
  EXPECT_EQ(prompts[0].args[1].number, 20);
  EXPECT_EQ(f.panel->GetState(), AxTransCountPanel::kCounting);
  EXPECT_TRUE(f.Shown());
  EXPECT_EQ(f.Text(), "3秒后传送到青石渡");

  f.h.Tick(1.0f);
  EXPECT_EQ(f.Text(), "2秒后传送到青石渡");
  f.h.Tick(1.0f);
  f.h.Tick(1.0f);
  EXPECT_EQ(f.Text(), "0秒后传送到青石渡") << "0.1 s left shows as 0";
  EXPECT_EQ(f.panel->GetState(), AxTransCountPanel::kCounting);
  EXPECT_TRUE(f.Requests().empty()) << "nothing before the count ends";
  // This step takes the 0.1 s left below zero. The end needs two updates: one moves the state to
  // finished, the next sends the request, hides the form and returns to idle.
  f.h.Tick(0.2f);
  EXPECT_EQ(f.panel->GetState(), AxTransCountPanel::kFinished);
  EXPECT_TRUE(f.Requests().empty()) << "the request goes with the next update";
  f.h.Tick(0.2f);
  EXPECT_EQ(f.panel->GetState(), AxTransCountPanel::kIdle);
  EXPECT_FALSE(f.Shown());
  const auto sent = f.Requests();
  ASSERT_EQ(sent.size(), 1u);
  // The copy below reads three 32-bit values, so a body under 12 bytes must stop the test here.
  ASSERT_GE(sent[0].body.size(), 12u);
  int32_t values[3];
  std::memcpy(values, sent[0].body.data(), sizeof values);
  EXPECT_EQ(values[0], 7) << "the waypoint";
  EXPECT_EQ(values[1], 20) << "the first target map";
  EXPECT_EQ(values[2], 3) << "its waypoint";
  for (int i = 0; i < 5; ++i) f.h.Tick(1.0f);
  EXPECT_EQ(f.Requests().size(), 1u) << "sent once";
}

TEST(TransCountPanelTest, WithoutReadyResourcesItWaitsForTheScriptAndAHideDropsTheTransfer) {
  TransCountFixture f("false");
  ASSERT_TRUE(f.opened);
  f.h.Net();
  EXPECT_FALSE(f.panel->Show()) << "nothing armed";
  EXPECT_FALSE(f.Shown());

  f.panel->StartCountdown(PortalNotice(), 3.1f);
  EXPECT_EQ(f.panel->GetState(), AxTransCountPanel::kArmed);
  EXPECT_FALSE(f.Shown());
  // Five seconds is more than the 3.1 s armed, so a panel that counted while armed would have
  // finished and sent by now.
  for (int i = 0; i < 5; ++i) f.h.Tick(1.0f);
  EXPECT_EQ(f.panel->GetState(), AxTransCountPanel::kArmed) << "an armed panel does not count";
  EXPECT_TRUE(f.Requests().empty());

  EXPECT_TRUE(f.panel->Show());
  EXPECT_TRUE(f.Shown());
  EXPECT_EQ(f.panel->GetState(), AxTransCountPanel::kCounting);
  EXPECT_FALSE(f.panel->Show()) << "already counting";
  // Hidden with about 2.1 s left; the five ticks after Hide would run that out if the count went
  // on.
  f.h.Tick(1.0f);
  f.panel->Hide();
  EXPECT_FALSE(f.Shown());
  EXPECT_EQ(f.panel->GetState(), AxTransCountPanel::kIdle);
  for (int i = 0; i < 5; ++i) f.h.Tick(1.0f);
  EXPECT_TRUE(f.Requests().empty()) << "a hidden countdown sends nothing";

  // The scripts' fixed text: shown, no countdown, nothing sent.
  f.panel->ShowTransPanel(5);
  EXPECT_TRUE(f.Shown());
  EXPECT_EQ(f.Text(), "5秒后传送");
  // Visible and idle at once: the form being shown does not mean that a countdown runs. Six ticks
  // pass the 5 in the text without changing it.
  EXPECT_EQ(f.panel->GetState(), AxTransCountPanel::kIdle);
  for (int i = 0; i < 6; ++i) f.h.Tick(1.0f);
  EXPECT_EQ(f.Text(), "5秒后传送");
  EXPECT_TRUE(f.Requests().empty());
}

TEST(TransCountPanelTest, AMissingWindowIsNamedAndTheCountStillRuns) {
  const auto boxes = panelharness::MissingControlSweep<AxTransCountPanel>(
      TransCountLayout(), [] { return new AxTransCountPanel; },
      [](PanelHarness& h, AxTransCountPanel& panel) {
        // The fixture is not used here, so the script's answer has to be defined before
        // StartCountdown asks for it.
        h.Lua().Define("SceneResourcePrompt", "true");
        panel.StartCountdown(PortalNotice(), 0.5f);
        // One second ends the 0.5 s count, and the next tick does the sending step and brings the
        // panel back to idle.
        h.Tick(1.0f);
        h.Tick(0.2f);
        EXPECT_EQ(panel.GetState(), AxTransCountPanel::kIdle);
      });
  // The result maps a missing window's name to the boxes raised without it. The key is checked
  // first because at() throws on an absent one.
  ASSERT_TRUE(boxes.count(AxTransCountPanel::kTextName));
  EXPECT_EQ(boxes.at(AxTransCountPanel::kTextName), std::vector<std::string>{AxTransCountPanel::kTextName});
  ASSERT_TRUE(boxes.count("Frame"));
  EXPECT_TRUE(boxes.at("Frame").empty()) << "the frame image is the layout's own";
}

}  // namespace
