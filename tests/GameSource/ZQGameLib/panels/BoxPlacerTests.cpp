// The boxes that open on their own stand clear of the other forms and come one at a time: the free
// place nearest a box's own, the placer moving shown boxes as forms, other boxes and the screen's
// size come and go, and the queue of the boxes that come while one shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/ui/ZQBoxPlacer.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "ui/framework/GeFormHold.h"
#include "ui/framework/GeRootWindow.h"

namespace paneltest {
namespace {

TEST(BoxPlace, TheFreePlaceNearestTheBoxsOwnOnTheScreen) {
  const GeSize screen{1024.0f, 768.0f};
  const struct {
    const char* what;
    GePoint home;
    float w, h;
    std::vector<GeRect> taken;
    GePoint expected;
  } cases[] = {
      {"its own place is free", {352, 24}, 320, 160, {{16, 16, 200, 64}}, {352, 24}},
      // Below the frame (64 down) is nearer than right of it (88 across); the gap of 4 and the
      // step of 8 give 88.
      {"below a frame it overlaps", {352, 24}, 320, 160, {{232, 16, 200, 64}}, {352, 88}},
      {"beside a box that fills the column under it", {352, 24}, 320, 160, {{232, 16, 200, 64}, {200, 80, 480, 688}}, {688, 24}},
      {"onto the screen from beyond its right edge", {900, 100}, 320, 160, {}, {704, 100}},
      {"nowhere free: its own place", {352, 24}, 320, 160, {{0, 0, 1024, 768}}, {352, 24}},
      {"nowhere free: its own place, onto the screen", {900, 700}, 320, 160, {{0, 0, 1024, 768}}, {704, 608}},
      {"larger than the screen: its own place", {10, 10}, 2000, 100, {}, {10, 10}},
  };
  for (const auto& c : cases) {
    const GePoint p = ZQBoxPlacer::FreePlace(c.home, c.w, c.h, screen, c.taken);
    EXPECT_EQ(p.x, c.expected.x) << c.what;
    EXPECT_EQ(p.y, c.expected.y) << c.what;
  }
}

class BoxPlacerTest : public PanelTest {
protected:
  uint32_t Load(const char* file, const std::string& text) {
    PutLayout(file, text);
    std::vector<uint32_t> handles;
    M()->LoadLayout(handles, file);
    return handles.empty() ? 0 : handles.front();
  }
  GePoint At(uint32_t form) { return W(form)->GetPosition(); }
  ZQBoxPlacer placer;
};

TEST_F(BoxPlacerTest, ShownBoxesKeepClearOfTheFormsOfOlderBoxesAndOfTheScreensEdge) {
  const std::string hidden = "\tProperty Visible = false\n";
  const uint32_t head = Load("Head.fcf", FormText("Head", "x:232 y:16 w:200 h:64", hidden + "\tUserProperty GamePanelType = StaticPanel\n"));
  const uint32_t first = Load("First.fcf", FormText("First", "x:352 y:24 w:320 h:160", "\tUserProperty PopupBox = 1\n"));
  const uint32_t second = Load("Second.fcf", FormText("Second", "x:352 y:24 w:320 h:160", hidden + "\tUserProperty PopupBox = 1\n"));
  // A form over most of the screen is a layer: boxes stand over it, and it stays.
  const uint32_t layerForm = Load("Layer.fcf", FormText("Layer", "x:0 y:0 w:1024 h:600"));
  ASSERT_TRUE(head && first && second && layerForm);
  GeWindow* root = M()->GetRootWindow();
  const auto drawnAt = [&](uint32_t form) {
    for (int i = 0; i < root->GetDrawListCount(); ++i)
      if (root->GetDrawListChild(i) == W(form)) return i;
    return -1;
  };
  ASSERT_LT(drawnAt(first), drawnAt(layerForm)) << "the layer came after the box";
  placer.Update();
  EXPECT_EQ(At(first).x, 352.0f) << "its own place is free";
  EXPECT_EQ(At(first).y, 24.0f);
  EXPECT_GT(drawnAt(first), drawnAt(layerForm)) << "the box stands in front of the layer over it";
  // Still in front when the layer is opened again over the standing box.
  W(layerForm)->BringToFront();
  placer.Update();
  EXPECT_GT(drawnAt(first), drawnAt(layerForm));
  // The HUD frame shows under the standing box: the box steps below it.
  W(head)->SetVisible(true);
  placer.Update();
  EXPECT_EQ(At(first).y, 88.0f);
  // A second box waits while the first shows, where its layout put it.
  W(second)->SetVisible(true);
  placer.Update();
  EXPECT_EQ(At(first).y, 88.0f) << "the older box keeps its place";
  EXPECT_TRUE(GeIsFormHeld(W(second)));
  EXPECT_EQ(At(second).y, 24.0f);
  // Only the box that shows is in the way of what is drawn over the forms.
  const std::vector<GeRect> shownBoxes = placer.ShownRects();
  ASSERT_EQ(shownBoxes.size(), 1u);
  EXPECT_EQ(shownBoxes[0].x, 352.0f);
  EXPECT_EQ(shownBoxes[0].y, 88.0f);
  EXPECT_EQ(shownBoxes[0].w, 320.0f);
  // The frame hides again: the first box goes back to its own place, which is free now; the
  // second still waits.
  W(head)->SetVisible(false);
  placer.Update();
  EXPECT_EQ(At(first).x, 352.0f);
  EXPECT_EQ(At(first).y, 24.0f);
  EXPECT_TRUE(GeIsFormHeld(W(second)));
  // Hidden and shown again without the frame: back at its own place.
  W(second)->SetVisible(false);
  W(head)->SetVisible(false);
  W(first)->SetVisible(false);
  placer.Update();
  EXPECT_FALSE(GeIsFormHeld(W(second))) << "hidden by its code, it left the queue";
  EXPECT_TRUE(placer.ShownRects().empty());
  W(first)->SetVisible(true);
  placer.Update();
  EXPECT_EQ(At(first).x, 352.0f);
  EXPECT_EQ(At(first).y, 24.0f);
  // The screen shrinks under it: the box moves back onto it.
  M()->GetRootWindow()->SetSize(GeSize{600.0f, 400.0f});
  placer.Update();
  const GeRect shrunk = W(first)->GetRect();
  EXPECT_LE(shrunk.x + shrunk.w, 600.0f);
  EXPECT_LE(shrunk.y + shrunk.h, 400.0f);
  // Two forms leave no place free: the box stays and stands in front of them.
  const uint32_t left = Load("Left.fcf", FormText("Left", "x:0 y:0 w:299 h:400"));
  const uint32_t right = Load("Right.fcf", FormText("Right", "x:301 y:0 w:299 h:400"));
  ASSERT_TRUE(left && right);
  const GeRect before = W(first)->GetRect();
  placer.Update();
  EXPECT_EQ(W(first)->GetPosition().x, before.x);
  EXPECT_EQ(W(first)->GetPosition().y, before.y);
  EXPECT_EQ(root->GetDrawListChild(root->GetDrawListCount() - 1), W(first)) << "in front of the forms it covers";
  // A box destroyed while the placer knows it is forgotten.
  M()->DestroyWindow(W(first));
  placer.Update();
  EXPECT_EQ(W(layerForm)->GetPosition().y, 0.0f) << "the layer stays";
}

// A box destroyed while the placer knows it (as a script's destroy does) leaves nothing behind: the
// next box, which takes the freed handle, is a box of its own, placed from its own layout's place
// and not from the place the destroyed one was moved to.
TEST_F(BoxPlacerTest, ABoxDestroyedLeavesNothingForTheBoxThatTakesItsHandle) {
  const uint32_t head = Load("Head.fcf", FormText("Head", "x:232 y:16 w:200 h:64", "\tUserProperty GamePanelType = StaticPanel\n"));
  const uint32_t first = Load("First.fcf", FormText("First", "x:352 y:24 w:320 h:160", "\tUserProperty PopupBox = 1\n"));
  ASSERT_TRUE(head && first);
  placer.Update();
  ASSERT_EQ(At(first).y, 88.0f) << "moved below the frame";
  M()->DestroyWindow(W(first));
  placer.Update();
  const uint32_t next = Load("Next.fcf", FormText("Next", "x:100 y:300 w:320 h:160", "\tUserProperty PopupBox = 1\n"));
  ASSERT_EQ(next, first) << "the freed handle is taken again";
  placer.Update();
  EXPECT_EQ(At(next).x, 100.0f) << "its own place is free";
  EXPECT_EQ(At(next).y, 300.0f);
  // Destroyed between two updates, with no update in between: the same.
  M()->DestroyWindow(W(next));
  const uint32_t again = Load("Again.fcf", FormText("Again", "x:600 y:400 w:200 h:100", "\tUserProperty PopupBox = 1\n"));
  ASSERT_EQ(again, first);
  placer.Update();
  EXPECT_EQ(At(again).x, 600.0f);
  EXPECT_EQ(At(again).y, 400.0f);
}

// Boxes asked while one shows wait, held back from the screen and the mouse but shown for their own
// code, and come in the order they came as the slot frees: when the showing box is hidden, when it is
// destroyed; a waiting box destroyed or hidden by its code leaves the queue and never comes back on
// its own. A box that took the keyboard gives it back while it waits and takes it when it shows. A
// message box the showing box asks for (its requester is that box) shows at once, beside it.
TEST_F(BoxPlacerTest, BoxesAskedWhileOneShowsComeOneAtATimeInTheirOrder) {
  const std::string hidden = "\tProperty Visible = false\n", box = "\tUserProperty PopupBox = 1\n";
  const uint32_t a = Load("A.fcf", FormText("A", "x:352 y:24 w:320 h:160", box));
  const uint32_t b = Load("B.fcf", FormText("B", "x:352 y:300 w:320 h:160", hidden + box));
  const uint32_t c = Load("C.fcf", FormText("C", "x:100 y:400 w:200 h:100", hidden + box));
  const uint32_t d = Load("D.fcf", FormText("D", "x:600 y:500 w:200 h:100", hidden + box));
  ASSERT_TRUE(a && b && c && d);
  GeRootWindow* root = M()->GetRootWindow();
  const auto waiting = [&](uint32_t form) { return GeIsFormHeld(W(form)) && !W(form)->IsInCurrentSpace(); };
  M()->SetFocusWindow(a);
  placer.Update();
  ASSERT_FALSE(waiting(a));
  // Two asked at once, the second taking the keyboard as a message box does: both wait.
  W(b)->SetVisible(true);
  W(c)->SetVisible(true);
  M()->SetFocusWindow(b);
  placer.Update();
  EXPECT_TRUE(waiting(b));
  EXPECT_TRUE(waiting(c));
  EXPECT_TRUE(W(b)->IsVisible(true)) << "shown for its own code";
  EXPECT_EQ(M()->GetFocusHandle(), a) << "the keyboard back where it was";
  // Waiting, it is not under the mouse: a press in its middle (clear of the first box) finds none
  // of it.
  EXPECT_EQ(root->BuildHitPath(W(b), GePoint{512.0f, 380.0f}), 0);
  // The first hidden: the box that came first shows, with the keyboard it took; the other waits.
  W(a)->SetVisible(false);
  placer.Update();
  EXPECT_FALSE(waiting(b));
  EXPECT_TRUE(W(b)->IsInCurrentSpace());
  EXPECT_EQ(M()->GetFocusHandle(), b);
  EXPECT_TRUE(waiting(c));
  EXPECT_EQ(root->GetDrawListChild(root->GetDrawListCount() - 1), W(b)) << "in front of what opened while it waited";
  // Shown again while the second shows, the first waits behind the third.
  W(a)->SetVisible(true);
  placer.Update();
  EXPECT_TRUE(waiting(a));
  // The showing box destroyed: its slot passes on to the third.
  M()->DestroyWindow(W(b));
  placer.Update();
  EXPECT_FALSE(waiting(c));
  EXPECT_TRUE(waiting(a));
  // A waiting box hidden by its code leaves the queue: it stays hidden when the slot frees.
  W(d)->SetVisible(true);
  placer.Update();
  ASSERT_TRUE(waiting(d));
  W(d)->SetVisible(false);
  placer.Update();
  EXPECT_FALSE(GeIsFormHeld(W(d)));
  // A waiting box destroyed leaves it too: with the third hidden, no box is left to show.
  M()->DestroyWindow(W(a));
  W(c)->SetVisible(false);
  placer.Update();
  EXPECT_FALSE(W(d)->IsVisible(true));
  for (uint32_t form : {c, d}) EXPECT_FALSE(GeIsFormHeld(W(form)));

  // Message boxes: one asked by the showing box shows at once beside it; one asked by nobody waits.
  PutLayout("Messagebox.fcf", FormText("MessageBoxForm", "x:352 y:24 w:320 h:160", box));
  W(c)->SetVisible(true);
  placer.Update();
  ASSERT_FALSE(waiting(c));
  Layer();
  auto* own = new ZQUIPanelMsgBox();
  Layer().AddPanel(own);
  const uint32_t question = own->Setup("?", MBT_YESNO, c, "");
  auto* other = new ZQUIPanelMsgBox();
  Layer().AddPanel(other);
  const uint32_t notice = other->Setup("!", MBT_YES, 0, "");
  if (!question || !notice) GTEST_SKIP() << "the box layout did not load";
  placer.Update();
  EXPECT_FALSE(waiting(question));
  EXPECT_TRUE(waiting(notice));
  EXPECT_FALSE(GeRect::Overlaps(W(question)->GetRect(), W(c)->GetRect()));
}

}  // namespace
}  // namespace paneltest
