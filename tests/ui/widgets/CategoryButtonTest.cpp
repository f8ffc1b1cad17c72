// The category button: rows stacked under the header at load, the header's release toggling the
// section, and the change travelling up the parent chain and down the next chain; properties and
// chains that name other kinds of window or loop.
#include <gtest/gtest.h>

#include "tests/support/WidgetTestSupport.h"
#include "ui/widgets/GeCategoryButton.h"
#include "ui/widgets/GeUIButton.h"

using namespace uitest;

namespace categorytest {
namespace {

class CategoryButtonTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    s->recorder->Define("GetScreenScaleValue", "1");
    GeScreenModuleImpl::Instance()->UpdateScreenRect();
  }
  // A section at y with the values of the edge cases: header 20, rows x 5, spacing 2, 100 x 18.
  GeCategoryButton* Section(const char* name, float y, int rows, const char* next = "", const char* parent = "",
                            GeWindow* under = nullptr) {
    auto* c = static_cast<GeCategoryButton*>(s->Add(name, under, GeRect{10, y, 120, 20}, "GeCategoryButton"));
    c->SetProperty("CategoryHigh", "20");
    c->SetProperty("CategoryPadding", "x:5 y:2 w:100 h:18");
    c->SetProperty("CategoryNext", next);
    c->SetProperty("CategoryParent", parent);
    c->SetText("Header");
    for (int i = 0; i < rows; ++i) s->Add((std::string(name) + "Row" + std::to_string(i)).c_str(), c, GeRect{0, 0, 1, 1});
    return c;
  }
  // A release of the button on the header, as the adapter hands it on.
  static void Release(GeCategoryButton* c, int32_t button = 1) {
    GeMouseAdapter* a = c->GetAdapter();
    ASSERT_NE(a, nullptr);
    const GeRect r = a->GetScreenRect();
    GeMouseArgs args = WidgetScope::Mouse(button, GePoint{r.x + 2, r.y + 2});
    a->OnMouseUp(args);
  }
  static std::vector<float> RowTops(GeCategoryButton* c) {
    std::vector<float> out;
    for (GeWindow* w : c->Children())
      if (w != c->GetAdapter()) out.push_back(w->GetPosition().y);
    return out;
  }
};

TEST_F(CategoryButtonTest, RowsStackUnderTheHeaderAndTheSectionToggles) {
  GeCategoryButton* below = Section("Below", 200, 0);
  GeCategoryButton* c = Section("Cat", 100, 3, "Below");
  below->OnLoaded();
  c->OnLoaded();
  EXPECT_EQ(RowTops(c), (std::vector<float>{22, 42, 62}));
  EXPECT_EQ(c->GetContentHeight(), 60.0f);
  EXPECT_EQ(c->GetSize().h, 20.0f);
  for (GeWindow* w : c->Children())
    if (w != c->GetAdapter()) {
      EXPECT_FALSE(w->IsVisible(false));
      EXPECT_EQ(w->GetRect().x, 5.0f);
      EXPECT_EQ(w->GetRect(), (GeRect{5, w->GetRect().y, 100, 18}));
    }
  GeMouseAdapter* header = c->GetAdapter();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetName(), "__ButtonAdapter__");
  EXPECT_EQ(header->GetRect(), (GeRect{0, 0, 120, 20}));
  EXPECT_EQ(header->GetText(), "Header");
  EXPECT_EQ(c->GetNextCategory(), below);
  // Expanding: 80 high, rows shown, the next section down by 60; collapsing restores all.
  Release(c);
  EXPECT_TRUE(c->IsExpanded());
  EXPECT_EQ(c->GetSize().h, 80.0f);
  EXPECT_EQ(below->GetPosition().y, 260.0f);
  for (GeWindow* w : c->Children()) EXPECT_TRUE(w->IsVisible(false));
  Release(c, 2);  // the right button toggles too
  EXPECT_FALSE(c->IsExpanded());
  EXPECT_EQ(c->GetSize().h, 20.0f);
  EXPECT_EQ(below->GetPosition().y, 200.0f);
  EXPECT_TRUE(header->IsVisible(false));
  // A release on the section itself (not through the header) changes nothing.
  GeMouseArgs direct = WidgetScope::Mouse(1, GePoint{20, 150});
  direct.window = c;
  c->OnMouseUp(direct);
  EXPECT_FALSE(c->IsExpanded());
  // A child added later is the fourth row and follows the state.
  GeWindow* late = s->module->CreateAndRegisterWindow("TestWidget", "Late", "");
  c->AddChild(late);
  EXPECT_EQ(late->GetPosition().y, 82.0f);
  EXPECT_FALSE(late->IsVisible(false));
  EXPECT_EQ(c->GetContentHeight(), 80.0f);
  Release(c);
  EXPECT_EQ(c->GetSize().h, 100.0f);
  EXPECT_TRUE(late->IsVisible(false));
  // Text and style go to the header.
  c->SetText("Renamed");
  EXPECT_EQ(header->GetText(), "Renamed");
  EXPECT_EQ(c->GetText(), "Renamed");
}

TEST_F(CategoryButtonTest, ParentChainsGrowAndNextChainsMove) {
  // Outer holds Inner (two rows); Outer's next is After; Inner's next is Sibling.
  GeCategoryButton* after = Section("After", 400, 0);
  GeCategoryButton* sibling = Section("Sibling", 300, 0);
  GeCategoryButton* outer = Section("Outer", 100, 0, "After");
  GeCategoryButton* inner = Section("Inner", 200, 2, "Sibling", "Outer");
  for (GeCategoryButton* c : {after, sibling, outer, inner}) c->OnLoaded();
  Release(inner);
  EXPECT_EQ(inner->GetSize().h, 60.0f);
  EXPECT_EQ(outer->GetContentHeight(), 40.0f);
  EXPECT_EQ(outer->GetSize().h, 60.0f);
  EXPECT_EQ(sibling->GetPosition().y, 340.0f);
  EXPECT_EQ(after->GetPosition().y, 440.0f);
  Release(inner);
  EXPECT_EQ(outer->GetSize().h, 20.0f);
  EXPECT_EQ(sibling->GetPosition().y, 300.0f);
  EXPECT_EQ(after->GetPosition().y, 400.0f);
}

TEST_F(CategoryButtonTest, ChainsToOtherKindsOrInLoopsStop) {
  s->Add("NotACategory", nullptr, GeRect{10, 300, 10, 10});
  GeCategoryButton* c = Section("Cat", 100, 1, "NotACategory", "Missing");
  c->OnLoaded();
  EXPECT_EQ(c->GetNextCategory(), nullptr);
  EXPECT_EQ(c->GetParentCategory(), nullptr);
  Release(c);
  EXPECT_EQ(s->module->FindWindow("NotACategory", "")->GetPosition().y, 300.0f);
  // Two sections naming each other as next and parent: the walk ends.
  GeCategoryButton* a = Section("LoopA", 100, 1, "LoopB", "LoopB");
  GeCategoryButton* b = Section("LoopB", 200, 1, "LoopA", "LoopA");
  a->OnLoaded();
  b->OnLoaded();
  a->OnLoaded();  // loaded once only: the links stay as found
  EXPECT_EQ(a->GetNextCategory(), b);
  EXPECT_EQ(b->GetParentCategory(), a);
  Release(b);
  EXPECT_TRUE(b->IsExpanded());
}

TEST_F(CategoryButtonTest, PropertiesReadBackAndScaleAtLoad) {
  GeCategoryButton* c = Section("Cat", 100, 0);
  const struct {
    const char* name;
    const char* set;
    const char* read;
  } cases[] = {
      {"CategoryHigh", "24.5", "24.5"},
      {"CategoryHigh", "x", "0"},
      {"CategoryHigh", "nan", "0"},
      {"CategoryPadding", "x:1 y:2 w:3 h:4", "x:1 y:2 w:3 h:4"},
      {"CategoryPadding", "x:1 y:2", "x:1 y:2 w:0 h:0"},
      {"CategoryPadding", "junk", "x:0 y:0 w:0 h:0"},
      {"CategoryNext", "Below", "Below"},
      {"CategoryParent", "", ""},
  };
  std::string v;
  for (const auto& p : cases) {
    c->SetProperty(p.name, p.set);
    ASSERT_TRUE(c->GetProperty(p.name, v)) << p.name;
    EXPECT_EQ(v, p.read) << p.name << "=" << p.set;
  }
  // Scaled once, at load; a later value is stored as given.
  s->recorder->Define("GetScreenScaleValue", "2");
  GeScreenModuleImpl::Instance()->UpdateScreenRect();
  c->SetProperty("CategoryHigh", "20");
  c->SetProperty("CategoryPadding", "x:5 y:2 w:100 h:18");
  s->Add("Row", c, GeRect{0, 0, 1, 1});
  c->OnLoaded();
  EXPECT_EQ(c->GetCategoryHigh(), 40.0f);
  EXPECT_EQ(c->GetContentHeight(), 40.0f);
  EXPECT_EQ(c->GetSize().h, 40.0f);
  c->SetProperty("CategoryHigh", "20");
  EXPECT_EQ(c->GetCategoryHigh(), 20.0f);
}

}  // namespace
}  // namespace categorytest
