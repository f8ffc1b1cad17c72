// Radio buttons (groups among siblings, the caption child, selection messages) and the
// self-drawn check box (images, label style entries, 1801).
#include <gtest/gtest.h>

#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeRadioButton.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

// Three buttons of one group stand 50 pixels apart under a parent at the screen origin, so y 20,
// 70 and 120 at x 20 lie in r[0], r[1] and r[2]. Tests that need other groups move buttons out of
// group 1 themselves.
class RadioButtonTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    parent = s->Add("P", nullptr, GeRect{0, 0, 300, 300});
    for (int i = 0; i < 3; ++i) {
      r[i] = static_cast<GeRadioButton*>(
          s->Add(("R" + std::to_string(i)).c_str(), parent, GeRect{10, 10 + 50.0f * i, 100, 40}, "GeRadioButton"));
      r[i]->SetProperty("GroupID", "1");
    }
    s->Take();
  }
  // The handlers are called directly, without routing through the module, so w gets the events
  // even when the point lies outside it. With press false it sees a release that had no press
  // before it.
  void Click(GeWindow* w, GePoint at, bool press = true) {
    GeMouseArgs d = WidgetScope::Mouse(1, at);
    if (press) w->OnMouseDown(d);
    GeMouseArgs u = WidgetScope::Mouse(1, at);
    w->OnMouseUp(u);
  }
  Strings Checked() {
    Strings out;
    for (GeRadioButton* b : r) out.push_back(b->IsChecked() ? "x" : "o");
    return out;
  }
  GeWindow* parent = nullptr;
  GeRadioButton* r[3] = {};
};

TEST_F(RadioButtonTest, OneCheckedPerGroupAndEveryClickPosts) {
  Click(r[0], {20, 20});
  EXPECT_EQ(s->TakeShort(), (Strings{"101/0", "103/0", "30001/2", "401/0"}));
  Click(r[1], {20, 70});
  EXPECT_EQ(Checked(), (Strings{"o", "x", "o"}));
  s->Take();
  Click(r[1], {20, 70});  // already checked: posted again
  EXPECT_EQ(s->TakeShort(), (Strings{"101/0", "103/0", "30001/2", "401/0"}));
  // A release over the button is enough to select it. The self-drawn check box differs: it needs
  // its own press first.
  Click(r[2], {20, 120}, false);  // no press on it
  EXPECT_EQ(Checked(), (Strings{"o", "o", "x"}));
  EXPECT_EQ(s->TakeShort(), (Strings{"103/0", "30001/2", "401/0"}));
  Click(r[0], {200, 200});  // outside: its leave, nothing selected
  EXPECT_EQ(s->TakeShort(1), (Strings{"101", "103", "108"}));
  EXPECT_EQ(Checked(), (Strings{"o", "o", "x"}));
  // Command 402 posts the same 30001 and 401 as a click but no mouse messages, and it unchecks
  // r[2] like a click would.
  r[0]->SendCommand(402, 0, 0, 0);  // selected from code
  EXPECT_EQ(s->TakeShort(4), (Strings{"30001/2/0/0", "401/0/0/0"}));
  EXPECT_EQ(Checked(), (Strings{"x", "o", "o"}));
  std::string v;
  r[0]->GetProperty("Checked", v);
  EXPECT_EQ(v, "true");
}

TEST_F(RadioButtonTest, GroupChangeFindsTheFirstCheckedMember) {
  r[0]->SetProperty("GroupID", "2");
  // The two buttons are in different groups at this point, so both may be checked.
  r[0]->SetChecked(true);
  r[1]->SetChecked(true);
  // r0 moves into group 1 and is the first checked member itself: r1 stays checked.
  r[0]->SetProperty("GroupID", "1");
  EXPECT_EQ(Checked(), (Strings{"x", "x", "o"}));
  // r1 moves into group 3 and back: r0 comes first and is unchecked.
  r[1]->SetProperty("GroupID", "3");
  // On joining, the group is searched in child order. r[0] is found checked before r[1] and is the
  // one that gives way, so the newcomer keeps its check.
  r[1]->SetProperty("GroupID", "1");
  EXPECT_EQ(Checked(), (Strings{"o", "x", "o"}));
  EXPECT_EQ(r[0]->FindCheckedInGroup(), r[1]);
  // The group number is unsigned 32-bit and clamps at its maximum.
  r[2]->SetProperty("GroupID", "99999999999");
  std::string v;
  r[2]->GetProperty("GroupID", v);
  EXPECT_EQ(v, "4294967295");
}

TEST_F(RadioButtonTest, CaptionChildFollowsTheState) {
  RecordingFont font;
  AddTestStyle("Cap", 4, &font);
  // The style is set before a caption exists. The button has to keep the name and hand it on when
  // SetText creates the child, which the GetStyleName check below confirms.
  r[0]->SetProperty("Style", "Cap");
  EXPECT_EQ(r[0]->GetTextChild(), nullptr);  // no text yet
  r[0]->SetText("Go");
  GeStaticText* t = r[0]->GetTextChild();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetName(), "__Text__");
  EXPECT_EQ(t->GetText(), "Go");
  EXPECT_FALSE(t->HasFlag(GeWindowFlag::Enable));
  EXPECT_FALSE(t->IsMsgHandle());
  EXPECT_EQ(t->GetStyleName(), "Cap");
  r[0]->SetProperty("TextOffset", "x:0.5 y:0");
  // The offset is a fraction of the button's size, 0.5 x 100 = 50, and the rectangle is relative
  // to the button.
  EXPECT_EQ(t->GetRect(), (GeRect{50, 0, 100, 40}));

  // The steps build on each other: the button stays checked from the second row to the last. Entry
  // 3 follows the button's enable state, since the caption's own Enable flag was off all along.
  // Enabling again selects entry 0 even with the check still set.
  const struct {
    const char* what;
    void (*act)(RadioButtonTest*, GeRadioButton*);
    uint32_t index;
  } steps[] = {
      {"enter", [](RadioButtonTest*, GeRadioButton* b) { GeMouseArgs a; b->OnMouseEnter(a); }, 1},
      {"checked", [](RadioButtonTest*, GeRadioButton* b) { b->SetChecked(true); }, 2},
      {"leave checked", [](RadioButtonTest*, GeRadioButton* b) { GeMouseArgs a; b->OnMouseLeave(a); }, 2},
      {"disabled", [](RadioButtonTest*, GeRadioButton* b) { b->SetEnable(false); }, 3},
      {"enabled again", [](RadioButtonTest*, GeRadioButton* b) { b->SetEnable(true); }, 0},
      {"unchecked", [](RadioButtonTest*, GeRadioButton* b) { b->SetChecked(false); }, 0},
  };
  for (const auto& st : steps) {
    st.act(this, r[0]);
    EXPECT_EQ(t->GetStyleIndex(), st.index) << st.what;
  }
  EXPECT_EQ(t->StyleEntry->name, "E0");
  // A later text goes into the existing caption, so the child count stays at one.
  r[0]->SetText("Stop");
  EXPECT_EQ(t->GetText(), "Stop");
  EXPECT_EQ(r[0]->GetChildCount(), 1);
}

TEST_F(RadioButtonTest, LookStatesToggleAndFlash) {
  r[0]->SetProperty("ToggleState", "true");
  EXPECT_EQ(r[0]->GetLookState(), "ToggleState");
  GeMouseArgs right = WidgetScope::Mouse(2, {20, 20});
  // A right press is enough to end the toggle look, and further down it ends flashing too.
  r[0]->OnMouseDown(right);
  EXPECT_EQ(r[0]->GetLookState(), "Normal");
  r[0]->SetProperty("FlashInterval", "0.5");
  Strings looks;
  for (int i = 0; i < 3; ++i) {
    looks.push_back(r[0]->GetLookState());
    r[0]->Update(0.5f);
  }
  EXPECT_EQ(looks, (Strings{"Normal", "Hover", "Normal"}));
  r[0]->SetEnable(false);
  // Three updates have left the look on "Hover". Had this one counted, it would read "Normal".
  // Image buttons, in contrast, go on flashing while disabled.
  r[0]->Update(0.5f);
  EXPECT_EQ(r[0]->GetLookState(), "Hover");  // frozen while disabled
  r[0]->SetEnable(true);
  r[0]->OnMouseDown(right);
  r[0]->SetChecked(true);
  EXPECT_EQ(r[0]->GetLookState(), "CheckedNormal");
}

class UICheckboxTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    // Eight images, box34 to box41, are set as resource names 34 to 41, so an image's place in the
    // set is its number minus 34.
    for (int i = 0; i < 8; ++i) {
      const std::string n = "box" + std::to_string(34 + i);
      s->images->Add(n.c_str(), GeSize{12, 10});
      SetUIGlobeResName(34 + i, ("Btn." + n).c_str());
    }
    parent = s->Add("P", nullptr, GeRect{0, 0, 300, 300});
  }
  // Old styles are cleared first so that just the one with the wanted number of entries can be
  // found. It is registered under the widget's type name before the box is created, because the
  // box picks it up from there without being given a style. The text is set before OnLoaded so
  // that the label counts towards the size.
  GeUICheckbox* Make(int entries) {
    GeStyleManager::GetInstance().Clear();
    if (entries) AddTestStyle("GeUICheckbox", entries, &font);
    auto* c = static_cast<GeUICheckbox*>(s->Add("C", parent, GeRect{10, 10, 1, 1}, "GeUICheckbox"));
    c->SetText("abc");
    c->OnLoaded();
    s->root->RecalcLayoutTree();
    s->Take();
    return c;
  }
  RecordingFont font;
  GeWindow* parent = nullptr;
};

TEST_F(UICheckboxTest, SizesItselfAndTogglesOnACompletedClick) {
  GeUICheckbox* c = Make(8);
  const float scale = s->module->GetScreenScale();
  EXPECT_FLOAT_EQ(c->GetBoxWidth(), 12 * scale);
  // The width is the scaled box plus 21 for the label "abc". It replaces the 1 x 1 rectangle the
  // box was created with.
  EXPECT_FLOAT_EQ(c->GetSize().w, 12 * scale + 21);  // the label is measured unscaled
  EXPECT_FLOAT_EQ(c->GetSize().h, 10 * scale);
  c->SetTagValue(5);
  GeMouseArgs d = WidgetScope::Mouse(1, {12, 12});
  c->OnMouseDown(d);
  GeMouseArgs u = WidgetScope::Mouse(1, {12, 12});
  c->OnMouseUp(u);
  // 1801 carries the new checked state 1 followed by the tag value 5, and it is posted before the
  // release's own 103.
  EXPECT_EQ(s->TakeShort(4), (Strings{"101/0/12/12", "1801/1/5/5", "103/0/12/12"}));
  EXPECT_TRUE(c->IsChecked());
  // Pressed elsewhere, released on it: no toggle.
  c->OnMouseUp(u);
  EXPECT_EQ(s->TakeShort(1), (Strings{"103"}));
  EXPECT_TRUE(c->IsChecked());
}

TEST_F(UICheckboxTest, DrawsImageAndLabelEntryOfItsState) {
  GeUICheckbox* c = Make(8);
  const float box = 12 * s->module->GetScreenScale();
  const GeRect screen = c->GetScreenRect();
  c->SetChecked(true);
  GeMouseArgs a;
  c->OnMouseEnter(a);
  c->Draw();
  ASSERT_EQ(ImageDraws().size(), 1u);
  // Checked and hovered is place 5 in the set: 34 + 5 = 39.
  EXPECT_EQ(ImageDraws()[0].image, "box39");
  EXPECT_EQ(ImageDraws()[0].rect, (GeRect{screen.x, screen.y, box, screen.h}));
  ASSERT_EQ(font.draws.size(), 1u);
  EXPECT_EQ(font.draws[0].horizontalAlign, 5);  // entry 5
  EXPECT_EQ(font.draws[0].layout, (GeRect{screen.x + box, screen.y, screen.w - box, screen.h}));

  // Disabling the parent is enough to give the box its disabled look. The image moves to place 7
  // (34 + 7 = 41) but the label uses entry 3, so image and label do not always share a number.
  parent->SetEnable(false);
  ImageDraws().clear();
  font.draws.clear();
  c->Draw();
  EXPECT_EQ(ImageDraws()[0].image, "box41");
  EXPECT_EQ(font.draws[0].horizontalAlign, 3);
}

// A style needs eight entries to be accepted. Without one the box draws neither its image nor its
// label, and a style that is too short does not displace one already accepted.
TEST_F(UICheckboxTest, StyleOfSevenEntriesIsKeptOut) {
  GeUICheckbox* c = Make(7);
  EXPECT_FALSE(c->HasStyle());
  c->Draw();
  EXPECT_TRUE(ImageDraws().empty());
  EXPECT_TRUE(font.draws.empty());
  AddTestStyle("Eight", 8, &font);
  c->SetStyle("Eight");
  EXPECT_TRUE(c->HasStyle());
  AddTestStyle("Small", 2, &font);
  c->SetStyle("Small");  // the eight-entry style stays
  c->Draw();
  EXPECT_EQ(font.draws.size(), 1u);
}

}  // namespace
