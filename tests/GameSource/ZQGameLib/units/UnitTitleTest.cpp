// Name plates: the layout file, the character lines and colours, and the head titles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/social/WarManager.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelHead.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/AxUnitTitle.h"
#include "GameSource/ZQGameLib/units/AxWindowCache.h"
#include "GameSource/ZQGameLib/units/ManNames.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeActorTitleMgr.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/GameSource/ZQGameLib/units/UnitTestSupport.h"
#include "tests/support/MemoryFileSource.h"
#include "tests/support/UIInputSupport.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"

namespace titletest {

// The hooks installed in SetUp are lambdas without captures, so whatever they answer has to live
// in these globals. SetUp resets them for each test.
AxObjectManager* g_objects = nullptr;
uint64_t g_mainId = 0;
std::vector<Man*> g_men;
bool g_options[20];
// For both values -1 means that the hook has no colour to offer and the other rules decide.
int32_t g_colorType = -1;
int32_t g_relation = -1;
bool g_teammate = false, g_friend = false, g_enemy = false, g_challenge = false;

// Records the plate: its lines, their colours, shown, and a head point.
class PlateActor : public UnitTestActor {
public:
  // Lines outside 0 to 2 are dropped, and null is stored as an empty string, since a std::string
  // must not be built from null.
  void SetTitleText(int32_t line, const char* text) override {
    if (line >= 0 && line < 3) lines[line] = text ? text : "";
  }
  // Keeps only the colour; font, effect and outline are not recorded.
  void SetTitleTextStyle(int32_t line, const char*, uint32_t colour, int32_t, uint32_t) override {
    if (line >= 0 && line < 3) colours[line] = colour;
  }
  // Only image 0 is recorded; null clears it, which is how a test sees that an icon was taken
  // away.
  void SetTitleImage(int32_t index, const char* image) override {
    if (index == 0) titleImage = image ? image : "";
  }
  void ShowTitle(bool on) override { shown = on; }
  bool IsTitleShown() const override { return shown; }
  // Writes the head point whatever it returns, so a test can hand the title an unusable
  // coordinate, such as NaN, together with a successful result.
  bool ProjectTitleAnchor(float& x, float& y, float& depth, float) override {
    x = head.x, y = head.y, depth = head.depth;
    return projects;
  }
  std::string lines[3];
  std::string titleImage;
  uint32_t colours[3] = {};
  bool shown = true;
  bool projects = true;
  AxHeadPoint head{200.0f, 150.0f, 0.5f};
};

// Needs no behaviour of its own; tests set the relation of a single id through the base class.
class RelationTest : public GameSkillTest {};

class UnitTitleTest : public ::testing::Test {
protected:
  // The interface scope comes first because the window cache and the templates work on its
  // windows. The hooks are in place before any test creates a character.
  void SetUp() override {
    scope = std::make_unique<uitest::UIInputScope>();
    AxWindowCacheAutoList::Get().Install();
    InstallGameInterface();
    UnitTestActor::Install();
    objects = std::make_unique<AxObjectManager>();
    g_objects = objects.get();
    g_mainId = 0;
    g_men.clear();
    for (bool& o : g_options) o = true;
    g_colorType = -1, g_relation = -1;
    g_teammate = g_friend = g_enemy = g_challenge = false;
    // The id is read at each call, so a test may set g_mainId after it has created the player.
    SetMainPlayerIdSource([] { return g_mainId; });
    UnitWorldHooks hooks;
    hooks.objectManager = [] { return g_objects; };
    SetUnitWorldHooks(hooks);
    ManNameHooks names;
    // An index outside the array answers true instead of reading past its 20 entries.
    names.option = [](int32_t i) { return i >= 0 && i < 20 ? g_options[i] : true; };
    // This hook and the next five ignore the id they get, so one global answer holds for each
    // character in a test.
    names.titleColorType = [](uint64_t, int32_t) { return g_colorType; };
    names.relationColour = [](uint64_t) { return g_relation; };
    names.teammate = [](uint64_t) { return g_teammate; };
    names.friendFamily = [](uint64_t) { return g_friend; };
    names.enemyFamily = [](uint64_t) { return g_enemy; };
    names.challengeFamily = [](uint64_t) { return g_challenge; };
    names.forEachMan = [](void (*f)(Man*)) {
      for (Man* m : g_men) f(m);
    };
    SetManNameHooks(names);
    for (int32_t i = 0; i < kNamePlateStyles; ++i) {
      NamePlateStyle style;
      // The blue channel carries the style's number: style 5 gives 5 / 20 = 0.25. With red and
      // green at zero, a test can tell from a colour which style was chosen and whether a tint
      // replaced it.
      style.colour = GeColor{0.0f, 0.0f, float(i) / 20.0f, 1.0f};
      SetNamePlateStyle(i, style);
    }
    auto pk = tabletest::StoredTables::Writer<AxDataPkNamecolorTable>();
    // Writes two rows of four 32-bit values: the key first, then red, green and blue at byte
    // offsets 4, 8 and 12.
    for (const int32_t* row : {kPkRow3, kPkRow4}) {
      const size_t r = pk.AddRecord();
      pk.PutKey(r, row[0]);
      for (int i = 1; i < 4; ++i) pk.PutI32(r, uint32_t(4 * i), row[i]);
    }
    tables.Load<AxDataPkNamecolorTable>(pk);
    skills = new RelationTest();
    SetCurrentSkillTest(skills);
    SetShowHPTitle(true);
    SetHeadInfoVisible(true);
    SetTitleVisible(true);
  }
  void TearDown() override {
    // The order is deliberate: the titles die with objects while the interface, the cache and the
    // hooks still exist, then the cache lets go of its windows, and the interface scope is
    // destroyed last.
    SetGameInterface(nullptr);
    ZQUIPanelHead::Get().Clear();
    objects.reset();
    // The cached windows belong to this test's interface.
    AxWindowCacheAutoList::Get().Uninstall();
    SetCurrentSkillTest(nullptr);
    SetManNameHooks(ManNameHooks());
    SetUnitWorldHooks(UnitWorldHooks());
    SetMainPlayerIdSource(nullptr);
    g_objects = nullptr;
    UnitTestActor::Uninstall();
    scope.reset();
  }

  // The cast is unchecked, so T must be the class that the type constant creates. The name, hit
  // points and plate actor are set, but the plate's lines are filled only when a test updates the
  // name or title.
  template <class T>
  T* Make(int32_t type, uint64_t id, const char* name, int32_t hp = 100, int32_t maxHp = 100) {
    auto* man = static_cast<T*>(objects->Create(type));
    man->SetId(id);
    GeBaseInfoData* info = GetOrCreateBaseInfoData(id);
    info->SetName(name);
    info->SetMaxHp(maxHp);
    info->SetHp(hp);
    man->SetActor(new PlateActor());
    // Lets the forEachMan hook reach the character. The pointer is borrowed from objects, and
    // SetUp empties the list before the next test.
    g_men.push_back(man);
    return man;
  }
  // Valid only for characters from Make, which gives each a PlateActor.
  static PlateActor* Plate(Man* man) { return static_cast<PlateActor*>(man->GetActor()); }

  // Hit-point template: child 0 holds the bar (100 x 10) at 1, child 1 the level text at 1.
  GeWindow* BuildTemplates() {
    // Returned so that a test can count the windows placed in the container.
    GeWindow* container = scope->Add("HeadContainer", nullptr, GeRect{0, 0, 800, 600});
    GeWindow* hp = scope->Add("HPTemplate", nullptr, GeRect{0, 0, 120, 24});
    hp->SetUserProperty("Offset", "12");
    GeWindow* barRow = scope->Add("BarRow", hp, GeRect{0, 0, 120, 10});
    // The order of the children counts: the back has to come first so that the bar is child 1, and
    // likewise the level text after its icon.
    scope->Add("BarBack", barRow, GeRect{0, 0, 100, 10});
    scope->Add("Bar", barRow, GeRect{0, 0, 100, 10});
    GeWindow* levelRow = scope->Add("LevelRow", hp, GeRect{0, 10, 120, 10});
    scope->Add("LevelIcon", levelRow, GeRect{0, 0, 10, 10});
    scope->Add("Level", levelRow, GeRect{10, 0, 20, 10});
    GeWindow* flag = scope->Add("FlagTemplate", nullptr, GeRect{0, 0, 80, 16});
    // The tests look up the children of the flag and cast templates by these names, unlike the
    // bar, which goes by position.
    scope->Add("Container", flag, GeRect{0, 0, 80, 16});
    scope->Add("Title", flag, GeRect{0, 0, 80, 16});
    scope->Add("AxUnitTitleButton", flag, GeRect{0, 0, 80, 16});
    GeWindow* cast = scope->Add("CastTemplate", nullptr, GeRect{0, 0, 100, 8});
    scope->Add("ClipBase", cast, GeRect{0, 0, 90, 8});
    scope->Add("Clip", cast, GeRect{0, 0, 90, 8});
    GeWindow* text = scope->Add("Text", cast, GeRect{0, 0, 30, 8});
    // With this format a full cast bar reads "100", without a percent sign.
    text->SetUserProperty("TextFormat", "%d");
    ZQUIPanelHeadTemplates& panel = ZQUIPanelHead::Get();
    panel.SetContainer(container);
    // All styles share one window, so destroying it takes the template from each style at once.
    for (int32_t s = 0; s < ZQUIPanelHead::kHPStyles; ++s) panel.SetTemplate(ZQUIPanelHead::kHP, s, hp);
    for (int32_t s = 0; s < ZQUIPanelHead::kFlagStyles; ++s) panel.SetTemplate(ZQUIPanelHead::kFlag, s, flag);
    panel.SetTemplate(ZQUIPanelHead::kCastbar, 0, cast);
    return container;
  }

  // Key, red, green, blue. Row 3 is pure red and row 4 pure green, so neither can be mistaken for
  // a plate style, which has only blue.
  static constexpr int32_t kPkRow3[4] = {3, 255, 0, 0};
  static constexpr int32_t kPkRow4[4] = {4, 0, 255, 0};
  std::unique_ptr<uitest::UIInputScope> scope;
  tabletest::StoredTables tables;
  std::unique_ptr<AxObjectManager> objects;
  NiPointer<RelationTest> skills;
};

// ---- layout file

TEST_F(UnitTitleTest, TheLayoutFileIsClampedAndAMissingFileChangesNothing) {
  GeActorTitleMgr* titles = GeActorTitleMgr::Instance();
  PathManager* paths = PathManager::Instance();
  const char* folder = paths ? paths->GetFolder("Config") : nullptr;
  const std::string path = std::string(folder ? folder : "") + "ZQActorTitleConfig.ini";
  // Makes sure that no file is there; the unchanged pass count then shows that loading without one
  // does not lay the titles out again.
  MemoryFileSource::Mounted()->Remove(path);
  const int32_t passes = titles->GetLayoutPasses();
  LoadActorTitleConfig();
  EXPECT_EQ(titles->GetLayoutPasses(), passes);
  // The values overshoot on purpose: a base index of 9 ends at 3, the last of 4 icons, and 12
  // texts end at 10. Keys count from 1, so Text10PosX lands in element 9 and Icon2PosY in element
  // 1, while Text11PosX falls outside the clamped list.
  MemoryFileSource::Mounted()->Put(path, std::string(
      "[Left]\r\nIconNum=4\r\nBaseIconIndex=9\r\nTextNum=12\r\nText10PosX=5\r\nText11PosX=7\r\n"
      "[Right]\r\nIconNum=4\r\nBaseIconIndex=0\r\nIcon2PosY=3.5\r\n"));
  LoadActorTitleConfig();
  EXPECT_EQ(titles->GetLayoutPasses(), passes + 1);
  // The file gives none of these four values, yet a load sets them.
  EXPECT_EQ(titles->GetLineCount(), 3);
  EXPECT_EQ(titles->GetSpacing(), 0);
  EXPECT_EQ(titles->GetImageCount(), 1);
  EXPECT_EQ(titles->GetSideGap(), 0);
  EXPECT_EQ(titles->GetLeftColumn().baseIndex, 3);
  EXPECT_EQ(titles->GetRightColumn().baseIndex, 0);
  EXPECT_EQ(titles->GetLeftColumn().textCount, 10);
  ASSERT_EQ(titles->GetLeftColumn().textPos.size(), 10u);
  EXPECT_EQ(titles->GetLeftColumn().textPos[9].first, 5.0f);
  EXPECT_EQ(titles->GetRightColumn().iconPos[1].second, 3.5f);
  // The right section has no TextNum, which leaves it at one text.
  EXPECT_EQ(titles->GetRightColumn().textCount, 1);
}

// ---- names

TEST_F(UnitTitleTest, LinesCarryTheTitleAndFamilyAndHideByTheOptions) {
  Man* other = Make<ManOther>(kObjManOther, 2, "Bob");
  GetOrCreateBaseInfoData(2)->SetFamily(0, "Clan");
  other->UpdateNameFromInfo();
  EXPECT_EQ(Plate(other)->lines[0], "Bob");
  EXPECT_EQ(Plate(other)->lines[1], "Clan");
  // The title goes in front of the name on the same line, separated by a space.
  other->SetCustomTitle("Hero");
  EXPECT_EQ(Plate(other)->lines[0], "Hero Bob");
  EXPECT_TRUE(Plate(other)->shown);
  // Option 1 hides the whole plate for another player even when ShowName asks for it, but leaves
  // the family line's text alone.
  g_options[1] = false;
  other->ShowName(true);
  EXPECT_FALSE(Plate(other)->shown);
  EXPECT_EQ(Plate(other)->lines[1], "Clan");
  // Option 3 empties the family line itself; option 1 is still off at this point.
  g_options[3] = false;
  other->ShowName(true);
  EXPECT_EQ(Plate(other)->lines[1], "");
}

// The war's title icon of a family is the plate's image, never a title line: the fort's owners
// show it while the fort war runs on the player's map and lose it when the war ends; a script's
// icon text stays on the title line.
TEST_F(UnitTitleTest, TheWarTitleIconIsThePlatesImage) {
  WarWorldHooks warHooks;
  // Builds a name that can be recognised from the index, so the test can search the title lines
  // for it.
  warHooks.titleIcon = [](int32_t index) { return "Plates.War" + std::to_string(index); };
  SetWarWorldHooks(warHooks);
  NiPointer<WarManager> war = new WarManager();
  g_mainId = 1;
  Make<ManPlayer>(kObjManPlayer, 1, "Me");
  // The local player must stand on map 3001, the map of the fort instance below, for the icon to
  // show.
  GetOrCreateBaseInfoData(1)->SetMapInfo(3001, 0, 0);
  Man* other = Make<ManOther>(kObjManOther, 2, "Bob");
  GetOrCreateBaseInfoData(2)->SetFamily(0x77, "clan");
  AxFortInstance* fort = war->GetOrCreateFortInstance(1, 3001);
  // The same id as Bob's family, which makes him one of the owners.
  fort->SetOwner(0x77);
  fort->SetState(1, 30);
  // Also rebuilds the title, so the war's icon can be read right after the call.
  other->SetPlayerIcon("icon");
  EXPECT_EQ(Plate(other)->titleImage, "Plates.War1");
  for (const std::string& line : Plate(other)->lines) EXPECT_EQ(line.find("Plates.War"), std::string::npos) << line;
  fort->SetState(5, 0);
  // The plate is refreshed explicitly after the fort's state has changed, and only then is the
  // image read again.
  other->RefreshTitleText();
  EXPECT_EQ(Plate(other)->titleImage, "");
  // TearDown does not reset these hooks, so they would carry over into later tests.
  SetWarWorldHooks(WarWorldHooks());
}

// Bob's record changes, but only the local player is told to update. Bob's new name can reach his
// plate only because the local player's update goes on to the others through forEachMan.
TEST_F(UnitTitleTest, RenamingTheLocalPlayerRefreshesEveryCharacter) {
  ManPlayer* me = Make<ManPlayer>(kObjManPlayer, 1, "Me");
  g_mainId = 1;
  me->InitLocalPlayer();
  Man* other = Make<ManOther>(kObjManOther, 2, "Bob");
  other->UpdateNameFromInfo();
  GetOrCreateBaseInfoData(2)->SetName("Robert");
  GetOrCreateBaseInfoData(1)->SetName("Myself");
  me->UpdateNameFromInfo();
  EXPECT_EQ(Plate(me)->lines[0], "Myself");
  EXPECT_EQ(Plate(other)->lines[0], "Robert");
}

TEST_F(UnitTitleTest, NameColoursGreyTheDeadTintByPkColourAndMarks) {
  ManPlayer* me = Make<ManPlayer>(kObjManPlayer, 1, "Me");
  g_mainId = 1;
  me->InitLocalPlayer();
  Make<ManOther>(kObjManOther, 2, "Bob");
  GeBaseInfoData* info = GetOrCreateBaseInfoData(2);
  GeColor colour, outline;
  std::string font;
  int32_t effect = 0;
  // -1 falls back to the name colour index: 5 for another player without a rule.
  Man::GetNamePlateStyle(colour, font, effect, outline, 2, -1);
  // Style 5 as SetUp wrote it: 5 / 20 = 0.25 in the blue channel.
  EXPECT_FLOAT_EQ(colour.b, 5.0f / 20.0f);
  // The fourth argument is the PK colour and picks the table row with that key; row 4 turns the
  // plate green.
  info->SetPk(0, 0, 0, 4);
  Man::GetNamePlateStyle(colour, font, effect, outline, 2, 5);
  EXPECT_FLOAT_EQ(colour.g, 1.0f);
  Man::GetNamePlateStyle(colour, font, effect, outline, 2, 7);  // relation styles keep theirs
  EXPECT_FLOAT_EQ(colour.g, 0.0f);
  // The mark wins over the PK colour, which is still 4: the plate turns from green to red.
  me->SetMarked(2, true);
  Man::GetNamePlateStyle(colour, font, effect, outline, 2, 5);
  EXPECT_FLOAT_EQ(colour.r, 1.0f);
  EXPECT_FLOAT_EQ(colour.g, 0.0f);
  // Zero hit points count as dead. The grey beats both the mark and the PK colour, which are still
  // set.
  info->SetHp(0);
  Man::GetNamePlateStyle(colour, font, effect, outline, 2, 5);
  EXPECT_FLOAT_EQ(colour.r, 0.5f);
  EXPECT_FLOAT_EQ(colour.g, 0.5f);
  EXPECT_FLOAT_EQ(outline.r, 0.0f);
}

// The interface's styles stand in for the table's where it has the group; the grey of the dead and
// the PK tint still apply over them.
TEST_F(UnitTitleTest, TheInterfacesStylesReplaceTheTablesForTheGroupsItHas) {
  ManPlayer* me = Make<ManPlayer>(kObjManPlayer, 1, "Me");
  g_mainId = 1;
  me->InitLocalPlayer();
  Make<ManOther>(kObjManOther, 2, "Bob");
  // Starts from the installed hooks and adds one, so the answers that SetUp provides stay in
  // force.
  ManNameHooks names = GetManNameHooks();
  names.plateStyle = [](int32_t group, NamePlateStyle& out) {
    // Returning false hands the group back to the style table.
    if (group != 5 && group != 7) return false;
    out.font = "PlayerHead", out.colour = GeColor{0.25f, 0.75f, 0.5f, 1.0f}, out.effect = 1;
    return true;
  };
  SetManNameHooks(names);
  GeColor colour, outline;
  std::string font;
  int32_t effect = 0;
  // Each case sets the record and gives the font and colour expected for one group.
  struct Case {
    int32_t group, pk, hp;
    const char* font;
    float r, g, b;
  } const kCases[] = {
      {7, 0, 100, "PlayerHead", 0.25f, 0.75f, 0.5f},
      {7, 4, 100, "PlayerHead", 0.25f, 0.75f, 0.5f},  // relation groups keep their colour
      {6, 0, 100, "", 0.0f, 0.0f, 6.0f / 20.0f},       // a group the interface lacks: the table's
      {5, 4, 100, "PlayerHead", 0.0f, 1.0f, 0.0f},      // row 4's tint over the interface's style
      {7, 0, 0, "PlayerHead", 0.5f, 0.5f, 0.5f},        // the dead grey
  };
  GeBaseInfoData* info = GetOrCreateBaseInfoData(2);
  // The font variable is shared by the cases, so the empty font expected for group 6 also shows
  // that the call overwrites the "PlayerHead" left by the case before.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.group);
    info->SetPk(0, 0, 0, uint8_t(c.pk));
    info->SetHp(c.hp);
    effect = 0;
    Man::GetNamePlateStyle(colour, font, effect, outline, 2, c.group);
    EXPECT_EQ(font, c.font);
    EXPECT_FLOAT_EQ(colour.r, c.r);
    EXPECT_FLOAT_EQ(colour.g, c.g);
    EXPECT_FLOAT_EQ(colour.b, c.b);
  }
}

// Family 70 is the local player's own and 80 a foreign one. Each case sets the mode and what the
// hooks answer, then asks for Bob's colour index.
TEST_F(UnitTitleTest, RelationRulesFollowTheLocalPlayersMode) {
  ManPlayer* me = Make<ManPlayer>(kObjManPlayer, 1, "Me");
  g_mainId = 1;
  me->InitLocalPlayer();
  GetOrCreateBaseInfoData(1)->SetFamily(70, "Mine");
  GetOrCreateBaseInfoData(1)->SetTeam(9, 0, 0);
  // The relation is what the relationColour hook answers; -1 leaves the decision to the mode and
  // the flags.
  struct Case {
    int32_t mode;
    uint64_t family;
    bool teammate, marked, friendly, enemy, challenge;
    int32_t relation;
    int32_t expected;
  } const kCases[] = {
      {0, 70, false, false, false, false, false, -1, 5},  // mode 0 knows only teammates
      {0, 0, true, false, false, false, false, -1, 6},
      {1, 70, false, true, false, false, false, -1, 7},   // family before the mark
      {3, 70, false, true, false, false, false, -1, 5},
      {5, 80, false, false, true, false, false, -1, 11},
      {5, 80, false, false, false, true, false, -1, 10},
      {5, 80, false, false, false, true, true, -1, 12},   // the challenge comes before the enemy
      {6, 80, false, false, true, true, true, -1, 5},
      {2, 70, true, false, false, false, false, 9, 9},    // a relation test answers first
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    // The mode is the first argument of SetPk; the PK colour stays 0.
    GetOrCreateBaseInfoData(1)->SetPk(uint8_t(c.mode), 0, 0, 0);
    g_teammate = c.teammate, g_friend = c.friendly, g_enemy = c.enemy, g_challenge = c.challenge;
    g_relation = c.relation;
    // Set in each case, also to false, so that a mark from an earlier case does not linger.
    me->SetMarked(2, c.marked);
    // The call changes the index only when a rule applies, so an expected 5 means that none did.
    // Mode 1 with family 70 gives 7, while mode 3 with the same input leaves 5.
    int32_t index = 5;
    Man::GetRelationColorIndex(index, 2, c.family);
    EXPECT_EQ(index, c.expected);
  }
}

// ---- titles

TEST_F(UnitTitleTest, TheBarFollowsTheRatioAndWindowsOnlyMoveBetweenCaches) {
  GeWindow* container = BuildTemplates();
  Man* other = Make<ManOther>(kObjManOther, 2, "Bob", 250, 1000);
  AxUnitTitle* title = other->GetTitle();
  ASSERT_NE(title, nullptr);
  title->Refresh();
  title->Update(0.1f);
  GeWindow* bar = title->GetHP().GetBar();
  ASSERT_NE(bar, nullptr);
  // 250 of 1000 hit points on a bar 100 wide gives 25.
  EXPECT_FLOAT_EQ(bar->GetSize().w, 25.0f);
  GeWindow* window = title->GetHP().GetWindow();
  EXPECT_TRUE(window->IsVisible(false));
  // Centred on the head point, offset 12 + 30 above it.
  EXPECT_FLOAT_EQ(window->GetPosition().x, std::floor(200.0f - 60.0f + 0.5f));
  EXPECT_FLOAT_EQ(window->GetPosition().y, std::floor(150.0f - 42.0f + 0.5f));
  // 1200 of 1000 would be 120 wide; the ratio is capped at 1, so the bar stays at 100.
  GetOrCreateBaseInfoData(2)->SetHp(1200);
  title->Update(0.1f);
  EXPECT_FLOAT_EQ(bar->GetSize().w, 100.0f);
  // With a maximum of 0 there is no ratio to compute; the bar is empty even though the hit points
  // are still 1200.
  GetOrCreateBaseInfoData(2)->SetMaxHp(0);
  title->Update(0.1f);
  EXPECT_FLOAT_EQ(bar->GetSize().w, 0.0f);
  // Each refresh hands the window back to the cache and takes one again. An unchanged child count
  // and the same pointer show that nothing new was cloned.
  const int children = container->GetChildCount();
  for (int i = 0; i < 3; ++i) title->Refresh();
  EXPECT_EQ(container->GetChildCount(), children);
  EXPECT_EQ(title->GetHP().GetWindow(), window);
  EXPECT_FLOAT_EQ(bar->GetSize().w, 100.0f);  // whole again after the cache
  // The switch takes effect at the next update, which hides the window but keeps it.
  SetShowHPTitle(false);
  title->Update(0.1f);
  EXPECT_FALSE(window->IsVisible(false));
  // A head that cannot be projected hides the title.
  SetShowHPTitle(true);
  title->Update(0.1f);
  // The projection still reports success here, so the title has to check the coordinates
  // themselves.
  Plate(other)->head.x = std::numeric_limits<float>::quiet_NaN();
  title->Update(0.1f);
  EXPECT_FALSE(window->IsVisible(false));
  // A level of 0 counts as unknown and is shown as question marks.
  title->GetHP().SetLevel(0);
  EXPECT_EQ(title->GetHP().GetLevelText()->GetText(), "??");
}

TEST_F(UnitTitleTest, MonstersShowABarOnlyAsEnemiesAndFlaggedOnesTakeStyleFive) {
  BuildTemplates();
  Man* npc = Make<ManNPC>(kObjManNPC, 5, "Wolf", 250, 1000);
  GetOrCreateNPCData(5);
  npc->GetTitle()->Refresh();
  EXPECT_EQ(npc->GetTitle()->GetHP().GetStyle(), 0);
  MonsterTitleHooks hooks;
  // The hook's answer is read when the title is refreshed: the same monster moves from style 0 to
  // style 5.
  hooks.flagByte = [](uint64_t) { return true; };
  SetMonsterTitleHooks(hooks);
  npc->GetTitle()->Refresh();
  EXPECT_EQ(npc->GetTitle()->GetHP().GetStyle(), 5);
  // TearDown leaves these hooks alone, so the test puts the defaults back itself.
  SetMonsterTitleHooks(MonsterTitleHooks());
  // A changed relation needs no refresh: the next update hides the window, and the title keeps it
  // for when the monster turns hostile again.
  skills->SetRelation(5, GameSkillTest::kFriendly);
  npc->GetTitle()->Update(0.1f);
  EXPECT_FALSE(npc->GetTitle()->GetHP().GetWindow()->IsVisible(false));
  skills->SetRelation(5, GameSkillTest::kHostile);
  npc->GetTitle()->Update(0.1f);
  EXPECT_TRUE(npc->GetTitle()->GetHP().GetWindow()->IsVisible(false));
  EXPECT_FLOAT_EQ(npc->GetTitle()->GetHP().GetBar()->GetSize().w, 25.0f);
}

TEST_F(UnitTitleTest, TheLocalPlayerBlinksWhileLowAndStopsAtZero) {
  BuildTemplates();
  ManPlayer* me = Make<ManPlayer>(kObjManPlayer, 1, "Me", 150, 1000);
  g_mainId = 1;
  me->InitLocalPlayer();
  auto* title = static_cast<AxPlayerTitle*>(me->GetTitle());
  title->Refresh();
  // The alarm runs for 3 seconds at a time and starts below a fifth of the hit points; 150 of 1000
  // is 0.15.
  EXPECT_FLOAT_EQ(title->GetAlarmTime(), 3.0f);
  EXPECT_FLOAT_EQ(title->GetAlarmRatio(), 0.2f);
  title->Update(0.1f);
  EXPECT_TRUE(title->IsAlarmActive());
  float low = 1.0f;
  // The update above started the alarm. These 29 steps add 2.9 seconds, just short of its 3, and
  // collect the lowest alpha to show that the window really fades.
  for (int i = 0; i < 29; ++i) {
    title->Update(0.1f);
    low = std::min(low, title->GetBlinkAlpha());
  }
  EXPECT_TRUE(title->IsAlarmActive());
  EXPECT_LT(low, 0.5f);
  // Takes the time to 3.1 seconds, past the end of the alarm, and the window has to be fully
  // opaque again.
  title->Update(0.2f);
  EXPECT_FALSE(title->IsAlarmActive());
  EXPECT_FLOAT_EQ(title->GetHP().GetWindow()->GetAlpha(false), 1.0f);
  // The hit points are still low, so the next update starts a new alarm.
  title->Update(0.1f);
  EXPECT_TRUE(title->IsAlarmActive());
  // At zero the alarm stops at once instead of running out its time, and a half faded window gets
  // its full alpha back.
  GetOrCreateBaseInfoData(1)->SetHp(0);
  title->Update(0.1f);
  EXPECT_FALSE(title->IsAlarmActive());
  EXPECT_FLOAT_EQ(title->GetHP().GetWindow()->GetAlpha(false), 1.0f);
}

TEST_F(UnitTitleTest, CastBarsFlagsAndStatuesFollowTheirInputs) {
  BuildTemplates();
  ManPlayer* me = Make<ManPlayer>(kObjManPlayer, 1, "Me");
  g_mainId = 1;
  me->InitLocalPlayer();
  me->SetPosition(GePoint3{0.0f, 0.0f, 0.0f});
  Man* other = Make<ManOther>(kObjManOther, 2, "Bob");
  AxUnitTitle* title = other->GetTitle();
  // With no cast bar open, both calls report false and have nothing to change.
  EXPECT_FALSE(title->UpdateCastbar(0.5f));
  EXPECT_FALSE(title->CloseCastbar());
  EXPECT_TRUE(title->OpenCastbar());
  // Progress is capped at 1, so 1.7 gives the full clip width of 90 and the text "100".
  EXPECT_TRUE(title->UpdateCastbar(1.7f));
  GeWindow* cast = title->GetCastbar()->GetWindow();
  ASSERT_NE(cast, nullptr);
  EXPECT_FLOAT_EQ(cast->FindChild("Clip")->GetSize().w, 90.0f);
  EXPECT_EQ(cast->FindChild("Text")->GetText(), "100");
  EXPECT_TRUE(title->CloseCastbar());

  AxUnitTitleFlag& flag = title->GetFlag();
  EXPECT_TRUE(flag.Set(2, "Lord", 1));
  // An empty text is refused before anything changes: the flag keeps style 1 and the text "Lord".
  EXPECT_FALSE(flag.Set(2, "", 2));
  EXPECT_EQ(flag.GetStyle(), 1);
  EXPECT_EQ(flag.GetWindow()->FindChild("Title")->GetText(), "Lord");
  // The button carries the unit's id as text, so a click can be traced back to the unit.
  EXPECT_EQ(flag.GetWindow()->FindChild("AxUnitTitleButton")->GetUserProperty("UnitId"), "2");

  auto* statue = new AxStatueTitle(other);
  // Replaces the title that the variables title and flag refer to; neither is used after this.
  other->SetTitle(statue);
  ASSERT_TRUE(statue->SetCaption(2, "Statue"));
  ASSERT_NE(statue->GetFade(), nullptr);
  EXPECT_FLOAT_EQ(statue->GetFade()->GetNear(), 1200.0f);
  // Full up to 1200, half at 2850, which is 1650 further, and zero at 5000.
  EXPECT_FLOAT_EQ(statue->GetFade()->AlphaAt(2850.0f), 0.5f);
  EXPECT_FLOAT_EQ(statue->GetFade()->AlphaAt(1000.0f), 1.0f);
  EXPECT_FLOAT_EQ(statue->GetFade()->AlphaAt(5000.0f), 0.0f);
}

// The interface clears its window tree under live titles: every title and the head panel drop
// the windows that went with it, so later updates, cast bars, refreshes and the titles' end touch
// none of them (the sanitizer build reads freed windows otherwise); the caches come back empty.
TEST_F(UnitTitleTest, TitlesForgetTheWindowsTheInterfaceClears) {
  BuildTemplates();
  Man* other = Make<ManOther>(kObjManOther, 2, "Bob", 250, 1000);
  AxUnitTitle* title = other->GetTitle();
  ASSERT_NE(title, nullptr);
  title->Refresh();
  title->Update(0.1f);
  ASSERT_TRUE(title->OpenCastbar());
  ASSERT_TRUE(title->GetFlag().Set(2, "Lord", 1));
  ASSERT_NE(title->GetHP().GetWindow(), nullptr);
  // A second refresh with no update after it leaves this title without a window, so the clear also
  // meets a window that only the cache holds.
  Man* cached = Make<ManOther>(kObjManOther, 3, "Ann");
  cached->GetTitle()->Refresh();
  cached->GetTitle()->Update(0.1f);
  cached->GetTitle()->Refresh();  // its bar window back in the cache

  // Destroys the windows while the titles live on. The checks that follow cover the titles' own
  // windows, then the head panel's container and template.
  GeUIModuleImpl::Peek()->ClearWindows();
  EXPECT_EQ(title->GetHP().GetWindow(), nullptr);
  EXPECT_EQ(title->GetHP().GetBar(), nullptr);
  EXPECT_EQ(title->GetFlag().GetWindow(), nullptr);
  EXPECT_EQ(title->GetCastbar()->GetWindow(), nullptr);
  EXPECT_EQ(ZQUIPanelHead::Get().GetContainer(), nullptr);
  EXPECT_EQ(ZQUIPanelHead::Get().GetTemplate(ZQUIPanelHead::kHP, 0), nullptr);
  // A new ratio gives the next update a reason to resize the bar, which no longer has a window.
  GetOrCreateBaseInfoData(2)->SetHp(500);
  title->Update(0.1f);
  // The cast bar still counts as open without its window, so updating and closing it both succeed.
  EXPECT_TRUE(title->UpdateCastbar(0.5f));
  EXPECT_TRUE(title->CloseCastbar());
  title->Refresh();
  title->Update(0.1f);
  EXPECT_EQ(title->GetHP().GetWindow(), nullptr) << "no template to clone after the clear";
  cached->GetTitle()->Update(0.1f);
  EXPECT_EQ(cached->GetTitle()->GetHP().GetWindow(), nullptr) << "the cache forgot its window";
  // Ends the titles here, inside the test, while the cleared interface is still running; the reset
  // in TearDown then finds nothing left to do.
  objects.reset();
}

// Windows destroyed one by one (a script destroying a head-panel window, not the whole tree): the
// titles look each window up again, so updates, cast bars, refreshes and the titles' end never
// touch a destroyed one; the next style change takes a new window.
// The head panel's templates and container destroyed by a script: the panel answers null for
// them, and a title made afterwards clones nothing from them.
TEST_F(UnitTitleTest, TemplatesAScriptDestroyedAreGoneFromTheHeadPanel) {
  BuildTemplates();
  ZQUIPanelHeadTemplates& panel = ZQUIPanelHead::Get();
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // The list reads all three pointers before the first window is destroyed, so one destruction
  // cannot turn a later entry into null.
  for (GeWindow* w : {panel.GetTemplate(ZQUIPanelHead::kHP, 0), panel.GetTemplate(ZQUIPanelHead::kCastbar, 0),
                      panel.GetContainer()}) {
    ASSERT_NE(w, nullptr);
    ui->DestroyWindow(w);
  }
  EXPECT_EQ(panel.GetTemplate(ZQUIPanelHead::kHP, 3), nullptr) << "every style held that window";
  EXPECT_EQ(panel.GetTemplate(ZQUIPanelHead::kCastbar, 0), nullptr);
  EXPECT_EQ(panel.GetContainer(), nullptr);
  EXPECT_NE(panel.GetTemplate(ZQUIPanelHead::kFlag, 0), nullptr) << "the flag template stays";
  Man* other = Make<ManOther>(kObjManOther, 2, "Bob", 250, 1000);
  AxUnitTitle* title = other->GetTitle();
  ASSERT_NE(title, nullptr);
  title->Refresh();
  title->Update(0.1f);
  // The result is left unchecked; what counts is that opening a cast bar without a template does
  // no harm.
  title->OpenCastbar();
  EXPECT_EQ(title->GetHP().GetWindow(), nullptr);
  objects.reset();
}

TEST_F(UnitTitleTest, TitlesLookTheirWindowsUpAgainAfterAnyDestroy) {
  BuildTemplates();
  Man* other = Make<ManOther>(kObjManOther, 2, "Bob", 250, 1000);
  AxUnitTitle* title = other->GetTitle();
  ASSERT_NE(title, nullptr);
  title->Refresh();
  title->Update(0.1f);
  ASSERT_TRUE(title->OpenCastbar());
  ASSERT_TRUE(title->GetFlag().Set(2, "Lord", 1));
  GeWindow* hp = title->GetHP().GetWindow();
  GeWindow* castbar = title->GetCastbar()->GetWindow();
  GeWindow* flag = title->GetFlag().GetWindow();
  ASSERT_NE(hp, nullptr);
  ASSERT_NE(castbar, nullptr);
  ASSERT_NE(flag, nullptr);
  ASSERT_NE(title->GetHP().GetBar(), nullptr);
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // Only the outer windows are destroyed by hand. The bar goes along as a child, so a title must
  // not hold on to it either.
  ui->DestroyWindow(hp);
  ui->DestroyWindow(castbar);
  ui->DestroyWindow(flag);
  EXPECT_EQ(title->GetHP().GetWindow(), nullptr);
  EXPECT_EQ(title->GetHP().GetBar(), nullptr) << "a child of the destroyed window";
  EXPECT_EQ(title->GetCastbar()->GetWindow(), nullptr);
  EXPECT_EQ(title->GetFlag().GetWindow(), nullptr);
  // From here each call that places, resizes or highlights a window runs while that window is
  // gone.
  GetOrCreateBaseInfoData(2)->SetHp(500);
  title->Update(0.1f);
  title->PlaceHP();
  title->PlaceFlag();
  title->PlaceCastbar();
  title->SetHighlight(true);
  EXPECT_TRUE(title->UpdateCastbar(0.5f));
  EXPECT_TRUE(title->CloseCastbar());
  // Changes the text of a flag whose window is gone; the call has to cope with that.
  title->GetFlag().SetText("Castellan");
  // The flag had style 1 before, so asking for style 2 makes it take another window.
  ASSERT_TRUE(title->GetFlag().Set(2, "Lord", 2));
  EXPECT_NE(title->GetFlag().GetWindow(), nullptr) << "a new style takes a new window";
  // The templates were not destroyed here, so a refresh can clone a new bar window, unlike after a
  // clear of the whole tree.
  title->Refresh();
  title->Update(0.1f);
  EXPECT_NE(title->GetHP().GetWindow(), nullptr);
  objects.reset();
}

// The format is filled with a single integer, so a string conversion or a second one would read an
// argument that is not there or has the wrong type. Anything but one plain integer conversion
// falls back to "%d%%", as do an empty format and a width as large as 999. A doubled percent sign
// is literal text and does not count, so "%3d%%" passes unchanged.
TEST(UnitTitleFormatTest, OnlyOneIntegerConversionPasses) {
  const struct {
    const char* in;
    const char* out;
  } kCases[] = {{"%d", "%d"}, {"%3d%%", "%3d%%"}, {"", "%d%%"}, {"%s", "%d%%"}, {"%d%d", "%d%%"},
                {"%n", "%d%%"}, {"%999d", "%d%%"}, {"cast %i", "cast %i"}};
  for (const auto& c : kCases) EXPECT_EQ(SanitizeCastbarFormat(c.in), c.out) << c.in;
}

}  // namespace titletest
