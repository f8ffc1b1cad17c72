// Broadcast texts: runs cut by style tags and links, the centred line, and the labels coloured
// one per run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/WidgetTestSupport.h"
#include "ui/framework/GeUIResources.h"
#include "ui/hypertext/GuiBroadcastText.h"
#include "ui/widgets/GeStaticText.h"

namespace broadcasttext {
namespace {

using namespace uitest;

class BroadcastTextTest : public ::testing::Test, public WidgetFixture {
protected:
  void SetUp() override {
    ASSERT_TRUE(s->started);
    for (const char* name : {"Gold", "Red", "Blue"}) AddStyle(name);
  }
  // One entry whose top colour's red part is the style's number; effect kind the same.
  void AddStyle(const char* name) {
    GeStyle style;
    style.m_kName = name;
    style.m_pkFont = &font;
    GeStyleEntry entry;
    // Counted before the name is added, so Gold is 1, Red 2 and Blue 3, with red parts of 0.1, 0.2
    // and 0.3.
    const int n = int(names.size()) + 1;
    // Each colour uses a channel of its own, so mixing up top, bottom and effect would show.
    entry.topColor = GeColor{float(n) / 10.0f, 0.0f, 0.0f, 1.0f};
    entry.bottomColor = GeColor{0.0f, float(n) / 10.0f, 0.0f, 1.0f};
    entry.effectColor = GeColor{0.0f, 0.0f, float(n) / 10.0f, 1.0f};
    entry.effect = n;
    style.AddEntry(entry);
    GeStyleManager::GetInstance().AddStyle(name, style);
    GeStyleManager::GetInstance().SetLoaded(true);
    names.push_back(name);
  }
  // "Style:text" per run.
  std::vector<std::string> Describe(const BroadcastRunList& list) {
    std::vector<std::string> out;
    for (const BroadcastRun& r : list.runs) {
      // Runs are matched by the address of the style's first entry, not by its values; the
      // question mark stays when a run points at none of them.
      std::string name = "?";
      for (const std::string& n : names)
        if (GeStyleManager::GetInstance().FindStyle(n.c_str())->GetEntry(0) == r.style) name = n;
      out.push_back(name + ":" + r.text);
    }
    return out;
  }

  RecordingFont font;
  std::vector<std::string> names;
};

TEST_F(BroadcastTextTest, RunsTable) {
  // The value is a Lua expression, hence the inner quotes. Defined before the reload, it gives
  // links without a style of their own the Red entry.
  ASSERT_TRUE(s->recorder->Define("GetSuperLinkDefaultStyle", "'Red'"));
  ReloadUIRes();
  const GeTextStyle* gold = GeStyleManager::GetInstance().FindStyle("Gold")->GetEntry(0);
  // A tag makes no run by itself: of two styles in a row only the later counts, and a link without
  // text leaves nothing. A closing style tag and an unknown style both lead to the default entry,
  // here Gold. A link's style ends with the link, so the q after it is Gold again. Escaped
  // brackets stay escaped.
  struct Case {
    const char* text;
    std::vector<std::string> runs;
  } cases[] = {
      {"Hello", {"Gold:Hello"}},
      {"A<style|value=Red>B C", {"Gold:A", "Red:B C"}},
      {"<style|value=Red><style|value=Blue>X", {"Blue:X"}},
      {"<style|value=Red>", {}},
      {"a<<b", {"Gold:a<<b"}},
      {"<style|value=Red>x</style>y", {"Red:x", "Gold:y"}},
      {"<style|value=Nope>z", {"Gold:z"}},
      {"<superlink|type=1|data=2>q", {"Gold:q"}},
      {"<superlink|text=L>q", {"Red:L", "Gold:q"}},
      {"<superlink|text=L|style=Blue><p>q", {"Blue:L", "Gold:q"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(BuildBroadcastRuns(c.text, gold)), c.runs) << c.text;
}

TEST_F(BroadcastTextTest, LineAndLabels) {
  GeWindow* box = s->Add("Box", nullptr, GeRect{0, 0, 200, 20});
  auto* first = static_cast<GeStaticText*>(s->Add("L0", box, GeRect{0, 0, 50, 20}, "GeStaticText"));
  // A plain window in the middle still counts as the child for its run, though it takes no
  // colours.
  GeWindow* plain = s->Add("W1", box, GeRect{50, 0, 50, 20});
  auto* third = static_cast<GeStaticText*>(s->Add("L2", box, GeRect{100, 0, 50, 20}, "GeStaticText"));

  // Three runs for three children: each label takes its run's record and the named font.
  EXPECT_TRUE(ShowBroadcastText(box, "a<style|value=Red>b<style|value=Blue>c", "Gold"));
  // The text names the passed style before each run, not the run's own; the runs' styles matter
  // only for the labels.
  EXPECT_EQ(box->GetText(), "<p|align=center><style|value=Gold>a<style|value=Gold>b<style|value=Gold>c");
  const GeTextStyle* red = GeStyleManager::GetInstance().FindStyle("Red")->GetEntry(0);
  const GeTextStyle* gold = GeStyleManager::GetInstance().FindStyle("Gold")->GetEntry(0);
  const GeTextStyle* blue = GeStyleManager::GetInstance().FindStyle("Blue")->GetEntry(0);
  // The label refers to no style entry: colours, effect and font are set on the label itself.
  EXPECT_EQ(first->StyleEntry, nullptr);
  EXPECT_EQ(first->TopColor.r, gold->topColor.r);
  EXPECT_EQ(first->BottomColor.g, gold->bottomColor.g);
  EXPECT_EQ(first->GetEffect(), gold->effect);
  EXPECT_EQ(first->GetEffectColor().b, gold->effectColor.b);
  EXPECT_EQ(first->GetFont(), &font);
  EXPECT_EQ(third->TopColor.r, blue->topColor.r);
  EXPECT_EQ(third->GetEffect(), blue->effect);
  EXPECT_NE(plain, nullptr);
  (void)red;

  // Children that do not match the runs keep the text but not the colours.
  EXPECT_FALSE(ShowBroadcastText(box, "x<style|value=Red>y", "Gold"));
  EXPECT_EQ(box->GetText(), "<p|align=center><style|value=Gold>x<style|value=Gold>y");
  EXPECT_EQ(third->TopColor.r, blue->topColor.r);
  // No run is left, so only the centring tag remains as text.
  EXPECT_FALSE(ShowBroadcastText(box, "<style|value=Red>", "Gold"));
  EXPECT_EQ(box->GetText(), "<p|align=center>");

  // An unknown style changes nothing.
  EXPECT_FALSE(ShowBroadcastText(box, "new", "Nope"));
  EXPECT_FALSE(ShowBroadcastText(box, "new", nullptr));
  EXPECT_EQ(box->GetText(), "<p|align=center>");
  EXPECT_FALSE(ShowBroadcastText(nullptr, "x", "Gold"));
  EXPECT_FALSE(ApplyRunStyles(nullptr, BroadcastRunList{}));
}

}  // namespace
}  // namespace broadcasttext
