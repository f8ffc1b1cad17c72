// The picture window: formats, the three draw paths, the tint's alpha, click-through on
// transparent pixels and the imageset uses "Lock" holds.
#include <gtest/gtest.h>

#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeStaticImage.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

// Shared set-up: one picture window under a parent, and two images that differ in whether they
// carry alpha data, since "other" gets none.
class StaticImageTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    pic = s->images->Add("pic", GeSize{10, 10});
    // The 10 by 10 image is drawn over a 100 by 100 window at (10, 10), so one image pixel covers
    // ten screen pixels. Pixel (5, 5) gets 79, one below the 80 of the rest, which puts the two
    // sides of the opacity limit next to each other.
    pic->SetAlpha(10, 10, 80);
    pic->alpha[5 * 10 + 5] = 79;
    other = s->images->Add("other", GeSize{4, 6});
    parent = s->Add("P", nullptr, GeRect{0, 0, 300, 300});
    w = static_cast<GeStaticImage*>(s->Add("I", parent, GeRect{10, 10, 100, 100}, "GeStaticImage"));
    // Drops whatever creating the windows recorded, so that the tests compare just their own
    // messages.
    s->Take();
  }
  FakeImage* pic = nullptr;
  FakeImage* other = nullptr;
  GeWindow* parent = nullptr;
  GeStaticImage* w = nullptr;
};

TEST_F(StaticImageTest, FormatsAndDrawPaths) {
  w->SetProperty("Image", "Btn.pic");
  std::string v;
  w->GetProperty("Image", v);
  EXPECT_EQ(v, "Btn.pic");
  w->Draw();
  ASSERT_EQ(ImageDraws().size(), 1u);
  EXPECT_EQ(ImageDraws()[0].how, "Draw");
  EXPECT_EQ(ImageDraws()[0].h, 3);
  EXPECT_EQ(ImageDraws()[0].v, 3);
  EXPECT_EQ(ImageDraws()[0].rect, (GeRect{10, 10, 100, 100}));

  // An unknown or empty text reads back as "Stretched". The empty row follows "Right", which shows
  // that the format is reset rather than the earlier value kept.
  const struct {
    const char* property;
    const char* text;
    std::string read;
  } formats[] = {{"ImageVertFormat", "Middle", "Stretched"}, {"ImageVertFormat", "Top", "Top"},
                 {"ImageVertFormat", "Bottom", "Bottom"},    {"ImageHorzFormat", "Right", "Right"},
                 {"ImageHorzFormat", "", "Stretched"},       {"ImageHorzFormat", "Center", "Center"}};
  for (const auto& f : formats) {
    w->SetProperty(f.property, f.text);
    w->GetProperty(f.property, v);
    EXPECT_EQ(v, f.read) << f.text;
  }

  // Mirror wins over a rotation. A tiny angle, nan and inf end on the normal path, while a huge
  // finite angle still rotates.
  const struct {
    const char* rotate;
    const char* mirror;
    std::string how;
  } paths[] = {{"1.5", "true", "Mirrored"}, {"1.5", "false", "Rotated"},   {"0.000001", "false", "Draw"},
               {"nan", "false", "Draw"},    {"inf", "false", "Draw"},      {"1e30", "false", "Rotated"}};
  w->SetAlpha(0.5f);
  for (const auto& p : paths) {
    ImageDraws().clear();
    w->SetProperty("Rotate", p.rotate);
    w->SetProperty("Mirror", p.mirror);
    // The normal draw writes the window's alpha into the stored tint. Without this reset the 1e30
    // row, which follows such a draw, would read back the 0.5 alpha.
    w->SetProperty("ImageColor", "FFFFFFFF");
    w->Draw();
    ASSERT_EQ(ImageDraws().size(), 1u) << p.rotate;
    EXPECT_EQ(ImageDraws()[0].how, p.how) << p.rotate;
    // Only the normal draw takes the window's alpha into the tint.
    w->GetProperty("ImageColor", v);
    EXPECT_EQ(v, p.how == "Draw" ? GeColorHelper::ColorToString(GeColor{1, 1, 1, 0.5f}) : "FFFFFFFF") << p.rotate;
  }
  w->GetProperty("Rotate", v);
  EXPECT_EQ(v, "1e+30");

  w->SetVisible(false);
  ImageDraws().clear();
  w->Draw();
  EXPECT_TRUE(ImageDraws().empty());
}

TEST_F(StaticImageTest, PressesPassThroughTransparentPixels) {
  w->SetProperty("Image", "Btn.pic");
  w->SetProperty("AlphaTest", "true");
  // Presses map through the window to the image: (65 - 10) / 10 is 5.5, so pixel 5 with alpha 79;
  // (25 - 10) / 10 is 1.5, so pixel 1 with alpha 80. A point on the left or top edge, local
  // coordinate 0, counts as transparent although its pixel holds 80.
  const struct {
    const char* what;
    GePoint at;
    bool msgHandle;
    bool parentEnabled;
    bool taken;
  } cases[] = {
      {"alpha 79", {65, 65}, true, true, false},
      {"alpha 80", {25, 25}, true, true, true},
      {"left edge", {10, 50}, true, true, false},
      {"top edge", {50, 10}, true, true, false},
      {"no MsgHandle: base handler", {65, 65}, false, true, true},
      {"disabled parent still tests", {65, 65}, true, false, false},
  };
  for (const auto& c : cases) {
    w->SetMsgHandle(c.msgHandle);
    parent->SetEnable(c.parentEnabled);
    GeMouseArgs a = WidgetScope::Mouse(1, c.at);
    // Set beforehand, so that a false afterwards proves the handler cleared the flag to pass the
    // press on.
    a.handled = true;
    w->OnMouseDown(a);
    EXPECT_EQ(s->TakeShort(1), c.taken ? Strings{"101"} : Strings{}) << c.what;
    if (!c.taken) {
      EXPECT_FALSE(a.handled) << c.what;
    }
    // Release and emptied recorder keep one case's messages out of the next.
    w->OnMouseUp(a);
    s->Take();
  }
}

TEST_F(StaticImageTest, MaskOutsideOrWithoutDataNeverReadsBeyond) {
  w->SetProperty("AlphaTest", "true");
  // No image: with MsgHandle the base handler, without it passed on.
  GeMouseArgs a = WidgetScope::Mouse(1, {65, 65});
  w->OnMouseDown(a);
  EXPECT_EQ(s->TakeShort(1), Strings{"101"});
  w->SetMsgHandle(false);
  a.handled = true;
  w->OnMouseDown(a);
  EXPECT_FALSE(a.handled);
  EXPECT_TRUE(s->Take().empty());
  w->SetMsgHandle(true);

  // The image's rectangle reaches beyond its data: those pixels count as transparent.
  pic->uv = GeRect{0.5f, 0.5f, 1.0f, 1.0f};
  w->SetImageObject(pic);
  // The origin is 0.5 * 10 = 5 and the width 1.0 * 10 = 10, so the mask spans 5 to 15 over data
  // that ends at 10. Mask point (6, 6) is data pixel 11, outside; (1, 1) is pixel 6 with alpha 80.
  EXPECT_EQ(w->GetAlphaMask().GetX(), 5);
  EXPECT_EQ(w->GetAlphaMask().GetWidth(), 10);
  EXPECT_TRUE(w->GetAlphaMask().IsTransparentAt(6, 6));
  EXPECT_FALSE(w->GetAlphaMask().IsTransparentAt(1, 1));
  EXPECT_TRUE(w->GetAlphaMask().IsTransparentAt(0, 0));  // the 79 pixel

  // The imageset drops its alpha copy after the mask was built: nothing is read, every point
  // counts as opaque as with an empty mask.
  pic->alpha.clear();
  // Clearing alone keeps the vector's capacity; this asks for the storage to be released too, so a
  // mask still reading the old data would touch freed memory.
  pic->alpha.shrink_to_fit();
  EXPECT_TRUE(w->GetAlphaMask().IsEmpty());
  // (12 - 10) / 10 is 0.2, so this press hits mask pixel (0, 0), the 79 pixel that was transparent
  // a moment ago. Being taken now shows that the empty mask decides.
  a = WidgetScope::Mouse(1, {12, 12});
  w->OnMouseDown(a);
  EXPECT_EQ(s->TakeShort(1), Strings{"101"});

  // An image without alpha data leaves the mask empty.
  w->SetImageObject(other);
  EXPECT_TRUE(w->GetAlphaMask().IsEmpty());
}

TEST_F(StaticImageTest, LockKeepsUsesBalanced) {
  w->SetImageObject(pic);
  w->SetProperty("Lock", "true");  // taken at once
  EXPECT_EQ(pic->uses, 1);
  // Changing the image under a lock moves the use: the old image is released and the new one
  // taken.
  w->SetImageObject(other);
  EXPECT_EQ(pic->uses, 0);
  EXPECT_EQ(other->uses, 1);
  w->SetProperty("Lock", "false");
  EXPECT_EQ(other->uses, 0);
  w->SetProperty("Lock", "true");
  // Repeating the same value must not take a second use, or the single release on destruction
  // would leave one behind.
  w->SetProperty("Lock", "true");
  EXPECT_EQ(other->uses, 1);
  s->module->DestroyWindow(w);
  EXPECT_EQ(other->uses, 0);
}

TEST_F(StaticImageTest, CanvasPassAutoSizeAndResources) {
  auto* owner = static_cast<CanvasOwner*>(s->Add("C", nullptr, GeRect{0, 0, 200, 200}, "CanvasOwner"));
  auto* c = static_cast<GeStaticImage*>(s->Add("CI", owner, GeRect{5, 5, 50, 50}, "GeStaticImage"));
  EXPECT_FALSE(c->IsSelfDrawn());  // no image
  // Zeroed so that the counts below come from the two setters: an offset without an image
  // invalidates nothing, a new image does once.
  owner->canvas.invalidations = 0;
  c->SetProperty("TexOffset", "x:3 y:4");
  EXPECT_EQ(owner->canvas.invalidations, 0);
  c->SetImageObject(other);
  EXPECT_EQ(owner->canvas.invalidations, 1);
  c->SetAlpha(0.25f);
  ImageDraws().clear();
  // This call does the canvas drawing itself and is no plain query, hence the cleared list before
  // it and the recorded draw after it.
  EXPECT_TRUE(c->IsSelfDrawn());
  ASSERT_EQ(ImageDraws().size(), 1u);
  EXPECT_EQ(ImageDraws()[0].how, "CanvasStretched");
  EXPECT_FLOAT_EQ(ImageDraws()[0].colour.a, 0.25f);
  // The placeholder offset holds only around the draw.
  const auto at = [](GePoint p, float x, float y) { return p.x == x && p.y == y; };
  EXPECT_TRUE(at(ImageDraws()[0].placeholderOffset, 3, 4));
  // The setter returns the offset it replaces, so passing zero reads the current value; (0, 0)
  // shows that the draw put it back.
  EXPECT_TRUE(at(SetImagePlaceholderOffset(GePoint{}), 0, 0));
  ImageDraws().clear();
  c->Draw();
  ASSERT_EQ(ImageDraws().size(), 1u);
  EXPECT_TRUE(at(ImageDraws()[0].placeholderOffset, 3, 4));
  EXPECT_TRUE(at(SetImagePlaceholderOffset(GePoint{}), 0, 0));
  c->SetProperty("Mirror", "true");  // only the normal draw sets it
  ImageDraws().clear();
  c->Draw();
  ASSERT_EQ(ImageDraws().size(), 1u);
  EXPECT_TRUE(at(ImageDraws()[0].placeholderOffset, 0, 0));
  c->SetProperty("Mirror", "false");
  c->AutoSize();
  EXPECT_FLOAT_EQ(c->GetSize().w, 4);
  EXPECT_FLOAT_EQ(c->GetSize().h, 6);
  other->ready = false;
  EXPECT_FALSE(c->IsResourceReady());
  c->RequestResource();
  EXPECT_EQ(other->requests, 1);
  // A name that finds no image drops the one in use, and a window without an image has nothing to
  // wait for, so it reports ready even though "other" is still not.
  c->SetProperty("Image", "Btn.missing");
  EXPECT_FALSE(c->GetImageObject());
  EXPECT_TRUE(c->IsResourceReady());
}

}  // namespace
