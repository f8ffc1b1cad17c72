// The self-drawn push button, the mouse adapter and the image button: state images by name,
// clicks, flashing, text placement and the alpha hit test.
#include <gtest/gtest.h>

#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeImageButton.h"
#include "ui/widgets/GeUIButton.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

// Every test starts with a 100 x 40 button at (10, 10) in a parent at the screen origin, so the
// screen points the tests use, such as (20, 20), are parent coordinates too. The final Take drops
// whatever setup queued, so that the message lists compared later hold only what the test itself
// caused.
class PushButtonTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    for (const char* n : {"def0", "def1", "def2", "def3", "def4"}) s->images->Add(n);
    // Resource names 25 to 29 stand for states 0 to 4: i = 2 gives name 27 the value "Btn.def2". A
    // button without images of its own shows these.
    for (int i = 0; i < 5; ++i) SetUIGlobeResName(25 + i, ("Btn.def" + std::to_string(i)).c_str());
    for (const char* n : {"a_00", "a_01", "a_02", "a_03", "a_04", "a0", "a1", "a2", "a3", "a4", "x_00", "x_01",
                          "x_02", "x_03", "plain"})
      s->images->Add(n);
    parent = s->Add("P", nullptr, GeRect{0, 0, 300, 300});
    b = static_cast<GeUIButton*>(s->Add("B", parent, GeRect{10, 10, 100, 40}, "GeUIButton"));
    s->Take();
  }
  std::string Prop(GeWindow* w, const char* name) {
    std::string v;
    w->GetProperty(name, v);
    return v;
  }
  // The position in the result is the state number, and "-" marks a state with no image at all,
  // which differs from one showing its default.
  Strings Images(GeUIButton* w) {
    Strings out;
    for (int i = 0; i < GeUIButton::kStateCount; ++i) {
      GeImage* image = w->GetStateImage(i);
      out.push_back(image ? image->GetName() : "-");
    }
    return out;
  }
  GeWindow* parent = nullptr;
  GeUIButton* b = nullptr;
};

// A name ending in a digit has that digit replaced by the state number ("Btn.a1" gives a0 to a4),
// while "Btn.a_" gets two digits appended. Default images are shown but never read back: the
// property is then empty.
TEST_F(PushButtonTest, StateImagesByName) {
  EXPECT_EQ(Images(b), (Strings{"def0", "def1", "def2", "def3", "def4"}));
  const struct {
    const char* name;
    Strings images;
    std::string normalRead, hoverRead;
  } cases[] = {
      {"Btn.a_", {"a_00", "a_01", "a_02", "a_03", "a_04"}, "Btn.a_00", "Btn.a_01"},
      {"Btn.a1", {"a0", "a1", "a2", "a3", "a4"}, "Btn.a0", "Btn.a1"},
      {"", {"def0", "def1", "def2", "def3", "def4"}, "", ""},
      {"Btn.zz_", {"def0", "def1", "def2", "def3", "def4"}, "", ""},
  };
  for (const auto& c : cases) {
    // All rows run on the same button, so each also replaces what the row before left. The empty
    // name after "Btn.a1" shows that own images are dropped, not kept.
    b->SetProperty("StateImage", c.name);
    EXPECT_EQ(Images(b), c.images) << c.name;
    EXPECT_EQ(Prop(b, "StateImage"), c.normalRead) << c.name;
    EXPECT_EQ(Prop(b, "HoverImage"), c.hoverRead) << c.name;
  }
  b->SetProperty("NormalImage", "Btn.plain");
  EXPECT_EQ(Prop(b, "NormalImage"), "Btn.plain");
  // A name that resolves to nothing clears the image set just before, so state 0 returns to def0.
  b->SetProperty("NormalImage", "Nowhere.thing");
  EXPECT_EQ(Images(b)[0], "def0");
  EXPECT_EQ(Prop(b, "NormalImage"), "");

  // Switching the background off removes the defaults as well, hence five dashes.
  b->SetProperty("Background", "false");
  EXPECT_EQ(Images(b), (Strings{"-", "-", "-", "-", "-"}));
  EXPECT_EQ(Prop(b, "Background"), "false");
  EXPECT_EQ(Prop(b, "HoverImage"), "");
  // Setting an image switches the background on again, as the last check of this test reads.
  b->SetProperty("NormalImage", "Btn.plain");
  EXPECT_EQ(Prop(b, "PushImage"), "Btn.plain");  // falls back to the normal image
  EXPECT_EQ(Prop(b, "ToggleImage"), "");
  EXPECT_EQ(Prop(b, "Background"), "true");
}

TEST_F(PushButtonTest, ClickPostsButtonIdWithModifiers) {
  // A number beyond the 32-bit signed range is clamped to its maximum, not wrapped.
  b->SetProperty("ButtonId", "99999999999");
  EXPECT_EQ(Prop(b, "ButtonId"), "2147483647");
  b->SetProperty("ButtonId", "12");
  GeMouseArgs d = WidgetScope::Mouse(1, {20, 20});
  b->OnMouseDown(d);
  EXPECT_EQ(b->GetState(), GeUIButton::kPush);
  GeMouseArgs u = WidgetScope::Mouse(1, {20, 20}, true, false);
  b->OnMouseUp(u);
  // TakeShort(4) keeps the message number and three values. 401 carries the ButtonId 12, then 1
  // and 0, matching the true and false given to the release.
  EXPECT_EQ(s->TakeShort(4), (Strings{"101/0/20/20", "103/0/20/20", "401/12/1/0", "30001/1/0/0"}));
  EXPECT_EQ(b->GetState(), GeUIButton::kHover);

  // Released outside: no click, but the state and toggle end as for a click.
  b->SetToggleState(true);
  b->OnMouseDown(d);
  GeMouseArgs outside = WidgetScope::Mouse(1, {200, 200});
  b->OnMouseUp(outside);
  EXPECT_EQ(s->TakeShort(1), (Strings{"101", "103"}));
  EXPECT_EQ(b->GetState(), GeUIButton::kHover);
  EXPECT_FALSE(b->GetToggleState());

  // Without MsgHandle the release is not handled: no click.
  b->SetMsgHandle(false);
  b->OnMouseDown(d);
  // New arguments are used because u and outside have already been through a handler, and anything
  // written to them there would carry over into this check.
  GeMouseArgs fresh = WidgetScope::Mouse(1, {20, 20});
  b->OnMouseUp(fresh);
  EXPECT_EQ(s->TakeShort(1), (Strings{"101"}));
}

TEST_F(PushButtonTest, FlashAlternatesWhileUsable) {
  b->SetProperty("FlashInterval", "0.300000");
  // With an interval of 0.3, steps of 0.2 and 0.1 add up to one change of state. The 5.0 spent
  // disabled neither changes the state nor counts: otherwise the 0.2 after it would already flip
  // the button.
  const struct {
    float step;
    bool enabled;
    int32_t state;
  } steps[] = {{0.2f, true, 0}, {0.1f, true, 1}, {0.3f, true, 0}, {5.0f, false, 0}, {0.2f, true, 0}, {0.1f, true, 1}};
  for (const auto& st : steps) {
    b->SetEnable(st.enabled);
    b->Update(st.step);
    EXPECT_EQ(b->GetState(), st.state) << st.step;
  }
  GeMouseArgs d = WidgetScope::Mouse(1, {20, 20});
  // The press stops the flashing but leaves the interval stored, so the property still reads 0.3,
  // written without the trailing zeros.
  b->OnMouseDown(d);
  EXPECT_FALSE(b->IsFlashing());
  EXPECT_EQ(Prop(b, "FlashInterval"), "0.3");
  b->SetProperty("FlashInterval", "nan");
  EXPECT_EQ(Prop(b, "FlashInterval"), "0");
}

TEST_F(PushButtonTest, DrawsStateImageAndShiftedText) {
  RecordingFont font;
  b->SetFont(&font);
  b->SetText("Go");
  b->Draw();
  ASSERT_EQ(ImageDraws().size(), 1u);
  EXPECT_EQ(ImageDraws()[0].image, "def0");
  ASSERT_EQ(font.draws.size(), 1u);
  EXPECT_EQ(font.draws[0].layout, (GeRect{10, 10, 100, 40}));

  GeMouseArgs d = WidgetScope::Mouse(1, {20, 20});
  b->OnMouseDown(d);
  b->SetProperty("TextOffset", "x:0.1 y:0");
  ImageDraws().clear();
  font.draws.clear();
  b->Draw();
  EXPECT_EQ(ImageDraws()[0].image, "def2");
  // The x offset is a fraction of the width: 0.1 of 100 is 10, and the pushed state adds one pixel
  // each way. That gives 10 + 10 + 1 = 21 and 10 + 0 + 1 = 11, with the size unchanged.
  EXPECT_EQ(font.draws[0].layout, (GeRect{21, 11, 100, 40}));

  // Push state wins on the screen; the canvas pass ignores it.
  b->SetPushState(true);
  // Disabling would call for another image, so drawing def2 shows that the push state is looked at
  // first.
  b->SetEnable(false);
  ImageDraws().clear();
  b->Draw();
  EXPECT_EQ(ImageDraws()[0].image, "def2");
  auto* owner = static_cast<CanvasOwner*>(s->Add("O", nullptr, GeRect{0, 0, 200, 200}, "CanvasOwner"));
  auto* cb = static_cast<GeUIButton*>(s->Add("CB", owner, GeRect{0, 0, 50, 20}, "GeUIButton"));
  cb->SetPushState(true);
  cb->SetFont(&font);
  cb->SetText("T");
  ImageDraws().clear();
  // This call does the drawing as well: the list was cleared just before and no Draw follows, yet
  // an image is expected in it.
  EXPECT_TRUE(cb->IsSelfDrawn());
  EXPECT_EQ(ImageDraws()[0].image, "def0");
  ASSERT_EQ(owner->canvas.texts.size(), 1u);
  EXPECT_EQ(owner->canvas.texts[0].h, 1);
  EXPECT_FLOAT_EQ(owner->canvas.texts[0].alpha, 1.0f);

  // Style entries go to the states in order; the images stay.
  AddTestStyle("Five", 7, &font);
  cb->SetStyle("Five");
  EXPECT_EQ(cb->GetTextStyle(4).name, "E4");
  EXPECT_EQ(cb->GetFont(), &font);

  // The copy takes looks and settings but not the press.
  auto* copy = static_cast<GeUIButton*>(s->Add("Copy", owner, GeRect{0, 0, 50, 20}, "GeUIButton"));
  // b still has its unreleased mouse press and its push state here, and both the state number and
  // the push state arrive on the copy.
  b->CopyContentTo(copy);
  EXPECT_EQ(copy->GetState(), GeUIButton::kPush);
  EXPECT_TRUE(copy->GetPushState());
  EXPECT_EQ(Prop(copy, "TextOffset"), "x:0.1 y:0");
}

// Records the mouse events a target receives and the related window of each.
class TargetWidget final : public TestWidget {
public:
  explicit TargetWidget(const char* name) : TestWidget(name) {}
  void OnMouseDown(GeMouseArgs& a) override { Note("down", a); }
  void OnMouseUp(GeMouseArgs& a) override { Note("up", a); }
  void OnMouseEnter(GeMouseArgs& a) override { Note("enter", a); }
  void OnMouseWheel(GeMouseArgs& a) override { Note("wheel", a); }
  // The part after the colon is the window named in the arguments, so "down:A" means the target
  // got the event with the adapter as its window. "-" stands for a null window.
  void Note(const char* what, GeMouseArgs& a) {
    Journal().push_back(std::string(what) + ":" + (a.window ? a.window->GetName() : "-"));
  }
};

TEST_F(PushButtonTest, AdapterPassesEventsToItsLiveTarget) {
  auto* adapter = static_cast<GeMouseAdapter*>(s->Add("A", parent, GeRect{10, 60, 100, 40}, "GeMouseAdapter"));
  s->Take();
  GeMouseArgs d = WidgetScope::Mouse(1, {20, 70});
  adapter->OnMouseDown(d);
  adapter->OnMouseUp(d);
  EXPECT_EQ(s->TakeShort(1), (Strings{"101", "103", "401", "30001"}));  // null target: a plain button

  auto* target = new TargetWidget("T");
  s->module->AssignHandle(target, true);
  parent->AddChild(target);
  adapter->SetTarget(target);
  Journal().clear();
  adapter->OnMouseDown(d);
  adapter->OnMouseEnter(d);
  adapter->OnMouseWheel(d);
  EXPECT_EQ(Journal(), (Strings{"down:A", "enter:A", "wheel:A"}));
  // The adapter is not told to drop its target. The release that follows must find no target and
  // leave the journal empty.
  s->module->DestroyWindow(target);
  Journal().clear();
  adapter->OnMouseUp(d);
  EXPECT_EQ(adapter->GetTarget(), nullptr);
  EXPECT_TRUE(Journal().empty());
}

TEST_F(PushButtonTest, ImageButtonImagesFlashAndClick) {
  auto* ib = static_cast<GeImageButton*>(s->Add("IB", parent, GeRect{10, 110, 100, 40}, "GeImageButton"));
  ib->SetProperty("NormalImage", "Btn.plain");
  // With just a normal image set, the other three properties read back that image.
  for (const char* p : {"HoverImage", "PushImage", "DisableImage"}) EXPECT_EQ(Prop(ib, p), "Btn.plain") << p;
  ib->SetProperty("StateImage", "Btn.x_");
  EXPECT_EQ(Prop(ib, "HoverImage"), "Btn.x_01");
  EXPECT_EQ(Prop(ib, "DisableImage"), "Btn.x_03");
  // Unlike the self-drawn button, which returns to its defaults, this one is left without a normal
  // image.
  ib->SetProperty("StateImage", "");
  EXPECT_FALSE(ib->GetNormalImage());

  ib->SetProperty("FlashInterval", "0.5");
  ib->SetEnable(false);  // flashing ignores the enable state
  Strings looks;
  for (int i = 0; i < 3; ++i) {
    // The look is noted before each update, so the first entry is the starting look. The third
    // update leaves the button on "Hover", which is why "Normal" after the press below proves that
    // flashing ended.
    looks.push_back(ib->GetLookState());
    ib->Update(0.5f);
  }
  EXPECT_EQ(looks, (Strings{"Normal", "Hover", "Normal"}));
  ib->SetEnable(true);
  GeMouseArgs r = WidgetScope::Mouse(2, {20, 120});
  ib->OnMouseDown(r);
  EXPECT_EQ(Prop(ib, "FlashInterval"), "0");
  EXPECT_EQ(ib->GetLookState(), "Normal");

  ib->SetProperty("RedirectorId", "7");  // not a property of image buttons
  s->Take();
  GeMouseArgs d = WidgetScope::Mouse(1, {20, 120});
  ib->OnMouseDown(d);
  ib->OnMouseUp(d);
  // Here 401 and 30001 come before 103, whereas the self-drawn button posts 103 first.
  EXPECT_EQ(s->TakeShort(), (Strings{"101/0", "401/0", "30001/1", "103/0"}));
}

TEST_F(PushButtonTest, ImageButtonAlphaHitTest) {
  FakeImage* shape = s->images->Add("shape", GeSize{10, 10});
  shape->SetAlpha(10, 10, 80);
  // Row 5, column 5 gets 79 where all other pixels have 80. The 10 x 10 image covers a 100 x 100
  // button, so that pixel spans x 60 to 70 and y 160 to 170 on the screen: (65 - 10) / 10 and (165
  // - 110) / 10 both fall in 5.
  shape->alpha[5 * 10 + 5] = 79;
  FakeImage* solid = s->images->Add("solid", GeSize{10, 10});
  solid->SetAlpha(10, 10, 255);
  auto* ib = static_cast<GeImageButton*>(s->Add("IB", parent, GeRect{10, 110, 100, 100}, "GeImageButton"));
  ib->SetProperty("NormalImage", "Btn.shape");
  ib->SetProperty("AlphaTest", "true");
  // Before OnLoaded there is no mask and the same point still hits.
  EXPECT_TRUE(ib->GetAlphaMask().IsEmpty());  // not loaded yet
  EXPECT_TRUE(ib->HitTest({65, 165}));
  ib->OnLoaded();
  // 79 misses and 80 hits, which pins the limit. Points exactly on the left edge (x 10) and the
  // top edge (y 110) miss although the image has 80 there.
  const struct {
    GePoint at;
    bool hit;
  } cases[] = {{{65, 165}, false}, {{25, 125}, true}, {{10, 150}, false}, {{50, 110}, false}, {{200, 150}, false}};
  for (const auto& c : cases) EXPECT_EQ(ib->HitTest(c.at), c.hit) << c.at.x << "," << c.at.y;
  ib->SetProperty("NormalImage", "Btn.solid");  // rebuilt from the new image
  EXPECT_TRUE(ib->HitTest({65, 165}));
  // The solid image hits everywhere inside, so these misses can come just from the enable state,
  // the button's own or its parent's.
  ib->SetEnable(false);
  EXPECT_FALSE(ib->HitTest({25, 125}));
  ib->SetEnable(true);
  parent->SetEnable(false);
  EXPECT_FALSE(ib->HitTest({25, 125}));
  parent->SetEnable(true);
  ib->AutoSize();
  EXPECT_FLOAT_EQ(ib->GetSize().w, 10);
}

}  // namespace
