// The farm plot: hits from the alpha of its plant and soil hot-spot images, the click message
// of a release that did not move, and the soil, light, children and plant drawn in that order.
#include <gtest/gtest.h>

#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeFarmButton.h"
#include "ui/widgets/GeStaticImage.h"

using namespace uitest;

namespace {

using Strings = std::vector<std::string>;

// Each test gets a fresh 80 x 80 plot on a form at the origin, drives it through properties, mouse
// events and Draw, then reads the results from two logs: the messages of s->Take() and the draws
// of ImageDraws().
class FarmButtonTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    // 8 x 8 alpha: the plant is opaque on the left half, the hot-spot on the right half.
    FakeImage* plant = s->images->Add("plant", GeSize{8, 8});
    FakeImage* spot = s->images->Add("spot", GeSize{8, 8});
    plant->SetAlpha(8, 8, 0);
    spot->SetAlpha(8, 8, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 4; ++x) {
        plant->alpha[size_t(y * 8 + x)] = 255;
        // Rows are stored one after another, so the + 4 moves the same loop to columns 4 to 7: for
        // y = 1, x = 3 the plant sets byte 11 and the hot-spot byte 15. The value 200 shows that a
        // hit does not need full opacity.
        spot->alpha[size_t(y * 8 + x + 4)] = 200;
      }
    for (const char* n : {"plantHover", "soil", "soilHover", "light", "child"}) s->images->Add(n);
    GeForm* form = s->AddForm("Farmland", GeRect{0, 0, 400, 300});
    farm = static_cast<GeFarmButton*>(s->Add("Farm", form, GeRect{100, 100, 80, 80}, "GeFarmButton"));
    // Drops what the set-up itself posted, so a test sees only its own messages.
    s->Take();
  }
  // Reading empties the shared draw log. Checks on colours or rectangles must therefore come
  // before this call.
  static Strings Drawn() {
    Strings out;
    for (const ImageDraw& d : ImageDraws()) out.push_back(d.image);
    ImageDraws().clear();
    return out;
  }
  GeFarmButton* farm = nullptr;
};

TEST_F(FarmButtonTest, HitsComeFromThePlantAndTheSoilHotSpot) {
  // Eight alpha columns stretched over 80 pixels make 10 pixels each: x = 120 falls in column 2,
  // opaque in the plant, and x = 160 in column 6, opaque in the hot-spot. x = 100 lies on the
  // plot's left border and is expected to miss although column 0 of the plant is opaque.
  const GePoint left{120, 140}, right{160, 140}, edge{100, 140}, outside{60, 140};
  const struct {
    const char* what;
    const char* plant;
    const char* spot;
    const char* plantTest;
    bool left, right, edge, outside;
  } cases[] = {
      {"both images", "Btn.plant", "Btn.spot", "true", true, true, false, false},
      {"\"PlantTest\" false: only the hot-spot", "Btn.plant", "Btn.spot", "false", false, true, false, false},
      {"an unresolved plant", "Btn.nothing", "Btn.spot", "True", false, true, false, false},
      {"no hot-spot", "Btn.plant", "", "true", true, false, false, false},
      {"neither", "", "", "true", false, false, false, false},
  };
  // One widget serves all rows, so each row sets all three properties and inherits nothing from
  // the row before.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    farm->SetProperty("NormalImage", c.plant);
    farm->SetProperty("SoilHotspotImage", c.spot);
    farm->SetProperty("PlantTest", c.plantTest);
    EXPECT_EQ(farm->HitTest(left), c.left);
    EXPECT_EQ(farm->HitTest(right), c.right);
    EXPECT_EQ(farm->HitTest(edge), c.edge);
    EXPECT_EQ(farm->HitTest(outside), c.outside);
  }
  // Without size nothing is hit.
  farm->SetProperty("NormalImage", "Btn.plant");
  farm->SetProperty("PlantTest", "true");
  // The plant was hit at this same point in the first row, so the miss below comes from the zero
  // width alone.
  farm->SetSize(GeSize{0, 80});
  s->root->RecalcLayoutTree();
  EXPECT_FALSE(farm->HitTest(left));
}

TEST_F(FarmButtonTest, OnlyAReleaseWhereThePressWasPostsTheClick) {
  farm->SetProperty("NormalImage", "Btn.plant");
  // Keeps the text before the first colon and filters it to the three codes the test compares;
  // other messages are dropped. Each call also empties the message log, so every check covers only
  // the events since the previous one.
  const auto codes = [this] {
    Strings out;
    for (const std::string& m : s->Take()) {
      const std::string code = m.substr(0, m.find(':'));
      if (code == "101" || code == "103" || code == "2701") out.push_back(code);
    }
    return out;
  };
  s->Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 110, 120));
  s->Route(ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 110, 120));
  EXPECT_EQ(codes(), (Strings{"101", "2701", "103"}));
  s->Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 110, 120));
  // One pixel of movement is enough to lose the click, while the press and release codes still
  // arrive.
  s->Route(ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 111, 120));
  EXPECT_EQ(codes(), (Strings{"101", "103"}));
  // The click's record.
  s->Route(ButtonEvent(GE_ACTION_DOWN, GE_BUTTON_LEFT, 110, 120));
  s->Route(ButtonEvent(GE_ACTION_UP, GE_BUTTON_LEFT, 110, 120));
  bool found = false;
  for (const std::string& m : s->Take()) {
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    if (m.rfind("2701:", 0) != 0) continue;
    found = true;
    EXPECT_EQ(m, "2701:" + std::to_string(farm->GetHandle()) + ":" + std::to_string(farm->GetMessageTarget()) +
                     ":0:0:0");
  }
  // Without this the loop would pass silently if no click had been posted.
  EXPECT_TRUE(found);
  // A release without a press on the plot posts nothing.
  GeMouseArgs up = WidgetScope::Mouse(1, GeWindow::LastLeftPressPosition);
  // The release carries the last left press position that GeWindow holds, so a matching position
  // alone must not make a click.
  farm->OnMouseUp(up);
  EXPECT_EQ(codes(), (Strings{"103"}));
}

TEST_F(FarmButtonTest, SoilLightChildrenThenPlantAndHoverShowsTheLight) {
  farm->SetProperty("NormalImage", "Btn.plant");
  farm->SetProperty("HoverImage", "Btn.plantHover");
  farm->SetProperty("SoilNormalImage", "Btn.soil");
  farm->SetProperty("SoilHoverImage", "Btn.soilHover");
  farm->SetProperty("SoilLight", "Btn.light");
  farm->SetProperty("PlantColor", "80FF0000");
  farm->SetProperty("SoilColor", "FF00FF00");
  auto* child = static_cast<GeStaticImage*>(s->Add("Child", farm, GeRect{0, 0, 10, 10}, "GeStaticImage"));
  child->SetImageObject(GeImageFromName("Btn.child").Get());
  ImageDraws().clear();
  farm->Draw();
  EXPECT_EQ(Drawn(), (Strings{"soil", "child", "plant"}));
  farm->SetProperty("ShowLight", "true");
  farm->Draw();
  // An assertion that stops the test, because the lines below index up to entry 3.
  ASSERT_EQ(ImageDraws().size(), 4u);
  EXPECT_EQ(ImageDraws()[0].colour.g, 1.0f);  // the soil colour
  EXPECT_EQ(ImageDraws()[0].colour.r, 0.0f);
  EXPECT_EQ(ImageDraws()[1].colour.r, 1.0f);  // the light in white
  // The colour text is alpha, red, green, blue: the leading 80 is 128 of 255, about 0.502.
  EXPECT_NEAR(ImageDraws()[3].colour.a, 128.0f / 255.0f, 1e-6);  // the plant colour
  EXPECT_EQ(ImageDraws()[3].rect, farm->GetScreenRect());
  EXPECT_EQ(ImageDraws()[3].h, GE_ALIGN_STRETCHED);
  EXPECT_EQ(Drawn(), (Strings{"soil", "light", "child", "plant"}));
  // Switched off again so that the light in the next draw can only come from hovering.
  farm->SetProperty("ShowLight", "false");
  GeMouseArgs enter = WidgetScope::Mouse(0, GePoint{110, 120});
  farm->OnMouseEnter(enter);
  EXPECT_TRUE(farm->GetHover());
  farm->Draw();
  EXPECT_EQ(Drawn(), (Strings{"soilHover", "light", "child", "plantHover"}));
  GeMouseArgs leave = WidgetScope::Mouse(0, GePoint{0, 0});
  farm->OnMouseLeave(leave);
  // Disabled draws as usual; hidden draws nothing.
  farm->SetEnable(false);
  farm->Draw();
  EXPECT_EQ(Drawn(), (Strings{"soil", "child", "plant"}));
  farm->SetVisible(false);
  farm->Draw();
  EXPECT_TRUE(Drawn().empty());
}

TEST_F(FarmButtonTest, PropertiesReadBackInTheirTextForms) {
  // The rows run in order on one widget: "Btn.none" follows a valid image and must clear it, and
  // "zz" must read as zero, not as the white default checked first.
  const struct {
    const char* name;
    const char* set;
    const char* read;
  } rows[] = {
      {"NormalImage", "Btn.plant", "Btn.plant"}, {"NormalImage", "Btn.none", ""},
      {"SoilLight", "Btn.light", "Btn.light"},   {"PlantTest", "True", "true"},
      {"PlantTest", "yes", "false"},             {"ShowLight", "true", "true"},
      {"PlantColor", "80ff0000", "80FF0000"},    {"SoilColor", "zz", "00000000"},
  };
  std::string text;
  ASSERT_TRUE(farm->GetProperty("PlantColor", text));
  EXPECT_EQ(text, "FFFFFFFF");
  ASSERT_TRUE(farm->GetProperty("PlantTest", text));
  EXPECT_EQ(text, "true");
  for (const auto& r : rows) {
    farm->SetProperty(r.name, r.set);
    ASSERT_TRUE(farm->GetProperty(r.name, text)) << r.name;
    EXPECT_EQ(text, r.read) << r.name << " " << r.set;
  }
  EXPECT_TRUE(farm->GetPlantMask().IsEmpty());
}

}  // namespace
