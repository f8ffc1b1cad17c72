// The interface text helpers: designer tags, money, durations, names, qualities, broadcast
// looks and the message box answer; NPC panels closing when a talk ends.
#include <lua.hpp>

#include <cmath>
#include <cstring>

#include "GameSource/ZQGameLib/items/AxNameRules.h"
#include "GameSource/ZQGameLib/items/AxTipsServices.h"
#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "tests/GameSource/ZQGameLib/panels/PanelLayerSupport.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/session/ZQChatLinks.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "ui/framework/GeStyleManager.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace interfacetexttest {

using paneltest::PanelTest;
using tabletest::StoredTables;

// Runs a piece of script in the game's own Lua state, so the functions it defines are global and
// are found by the helpers under test. False means that there is no state or that the code failed
// to load or run; callers assert on it, as the checks after it would otherwise test nothing.
bool RunLua(const char* code) {
  lua_State* L = GeLuaCall::GetState();
  return L && luaL_dostring(L, code) == 0;
}

// Starts and ends each test with empty link sources and no string table, since both are global and
// would carry over. The base sets up first and is taken down last.
class InterfaceTextTest : public PanelTest {
protected:
  void SetUp() override {
    PanelTest::SetUp();
    // Empty sources are the state outside the world, where a player tag has no name to give.
    SetLinkTagSources(AxLinkTagSources());
  }
  void TearDown() override {
    SetLinkTagSources(AxLinkTagSources());
    DestroyUIStringTable();
    PanelTest::TearDown();
  }
  // The client string list: 211 entries, quality colours at 13..21.
  static void LoadClientStrings() {
    // Entries not listed read as "s" and their index, so a wrong index gives a recognisable text
    // and not an empty one. The assertion returns from this helper only, not from the calling
    // test.
    ASSERT_TRUE(RunLua(
        "function GetStringTableSize() return 211 end\n"
        "local q = {[13]='FFFFFFFF',[14]='FF00FF00',[15]='FF0000FF',[16]='FFAA00FF',[17]='FFFF8000',"
        "[18]='FFFF0000',[19]='FF00FFFF',[20]='FFFFFF00',[21]='FF808080', [6]='SimSun', [7]='SimHei'}\n"
        "function LoadStringTables(i) return q[i] or ('s' .. i) end\n"));
    // Comes after the script functions, which supply the number of entries and their texts.
    CreateUIStringTable();
  }
};

// The script gives a style for type 9 alone and knows two extra type names. A fourth field
// overrides the script's style even when empty: "<ITEM,..,5,>" has no style key, while the same
// tag with three fields gets S1. A tag that cannot be converted stays exactly as written.
TEST_F(InterfaceTextTest, DesignerTagsBecomeExactMarkup) {
  ASSERT_TRUE(RunLua(
      "function SuperLinkGetStyle(t) if t == 9 then return 'S1' end return '' end\n"
      "function SuperLinkGetType(n) if n == 'QUEST' then return 21 elseif n == 'BIG' then return 32 end end\n"));
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"去找<NPC,王掌柜,10023>吧<br>", "去找<superlink|type=9|style=S1|text=王掌柜|data=10023>吧<br>"},
      {"<ITEM,甲\\,乙,5,>", "<superlink|type=9|text=甲,乙|data=5>"},
      {"<POS,[长安 10 20],3 10 20 0>", "<superlink|type=1|text=[长安 10 20]|data=3 10 20 0>"},
      {"<FAMILY,青盟,8,Fam>", "<superlink|type=8|style=Fam|text=青盟|data=8>"},
      {"<QUEST,任务,7>", "<superlink|type=21|text=任务|data=7>"},
      {"<NPC,王掌柜>", "<NPC,王掌柜>"},
      {"<abc>", "<abc>"},
      {"<BIG,a,1>", "<BIG,a,1>"},   // a script type above 31
      {"<NPC>", "<NPC>"},           // no comma
      {"a>b", "a>b"},
      {"x<NPC,a,1", "x<NPC,a,1"},
      {"<<NPC,a,1>", "<<NPC,a,1>"},  // the second '<' belongs to the body: "<NPC" is no name
      {"", ""},
      {"<PLAYER>", ""},              // outside the world
      // GBK: a trail byte 0x5C before ',' is no escape; a trail 0x7C is no separator.
      {"<ITEM,a\x95\x5C,5>", "<superlink|type=9|style=S1|text=a\x95\x5C|data=5>"},
      {"<ITEM,\x95\x7C,6>", "<superlink|type=9|style=S1|text=\x95\x7C|data=6>"},
  };
  for (const Case& c : cases) EXPECT_EQ(AxConvertLinkTags(c.in), c.out) << c.in;
  // A name or data with mark-up characters cannot add keys to the link.
  const std::string odd = AxConvertLinkTags("<ITEM,a|type=3,1|x>");
  // The search includes both separators: the characters may survive as part of the text, but not
  // as a key of their own.
  EXPECT_EQ(odd.find("|type=3|"), std::string::npos) << odd;
  // A huge unclosed tag is copied as written.
  const std::string huge = "<NPC," + std::string(100000, 'x');
  // There is no closing bracket, so nothing is converted, and the length shows that the text is
  // not cut to a fixed size.
  EXPECT_EQ(AxConvertLinkTags(huge.c_str()), huge);
}

// The name is escaped because it goes into marked-up text: '<' becomes "<<", '>' becomes "<>" and
// '|' becomes "<|". Left raw, a player's name could open a tag.
TEST_F(InterfaceTextTest, PlayerTagsGiveTheEscapedLocalName) {
  AxLinkTagSources sources;
  sources.playerName = [] { return std::string("张<三>|"); };
  SetLinkTagSources(sources);
  EXPECT_EQ(AxConvertLinkTags("你好<PLAYER>!"), "你好张<<三<><|!");
  // This call takes the body of a tag without its brackets.
  EXPECT_EQ(AxConvertLinkTag("PLAYER,x,1"), "张<<三<><|") << "the name test comes before the fields";
}

// 90061 s is 86400 + 3600 + 60 + 1, one of each unit. Without seconds a rest under a minute reads
// as one minute, and so does -5; with seconds, 0 reads as zero minutes and seconds. The last flag
// keeps the hours even at 0. The NPC tag puts its fourth argument first and drops commas and angle
// brackets from the name, which would break its fields.
TEST_F(InterfaceTextTest, NumbersMoneyDurationsAndLinks) {
  struct Case {
    std::string got;
    const char* want;
  };
  const Case cases[] = {
      {AxFormatGroupedNumber(0), "0"},
      {AxFormatGroupedNumber(100), "100"},
      {AxFormatGroupedNumber(1000), "1,000"},
      {AxFormatGroupedNumber(1234567), "1,234,567"},
      {AxFormatCurrencyAmount(1200, 1), "银票1,200"},
      {AxFormatCurrencyAmount(5, 4), ""},
      {AxFormatMoneyText(1234567, 0, true, false, false),
       "<style|value=V5_Glob_TextValue_Red_Left>1,234,567<img|file=Bag_V50.Bag_Money_Silver>"},
      {AxFormatMoneyText(5, 3, false, false, true),
       "5<img|file=Bag_V50.Bag_Money_Glod><img|file=Bag_V50.Bag_Money_GlodPaper>"},
      {AxFormatMoneyText(7, 1, true, true, false), "<style|value=V5_Bag_MoneyValue>7<img|file=Bag_V50.Bag_Money_SilverPaper>"},
      {AxFormatMoneyText(5, 4, true, false, false), "(ErrorType)"},
      {AxFormatDuration(90061, true, false), "1天1小时1分1秒"},
      {AxFormatDuration(59, false, false), "1分"},
      {AxFormatDuration(0, true, false), "0分0秒"},
      {AxFormatDuration(60, false, true), "0小时1分"},
      {AxFormatDuration(-5, false, false), "1分"},
      {AxFormatDurationWithSeconds(3725), "1小时2分5秒"},
      {AxGetAchvLinkStrImpl(7001, "百战", "张三", "x"), "<superlink|type=5|text=[百战]|data=7001,张三,x>"},
      {AxGetAchvLinkStrImpl(7001, "百战", nullptr, "x"), ""},
      {AxFormatNameLink("张三"), "<superlink|type=0|text=张三>"},
      {AxFormatNpcTypeTag("王掌柜", 2, 55, 3, 10, 20), "<NPC_TYPE,王掌柜,3 2 55 10 20>"},
      {AxFormatNpcTypeTag("a,b<c>", 2, 55, 3, 10, 20), "<NPC_TYPE,abc,3 2 55 10 20>"},
      {AxFormatPosTag(999999, 1, 2, 0), ""},  // a map without a name
      {std::string(AxGetCareerName(4)), "药师"},
  };
  // Prints the index of a failing row, as the rows have no names of their own.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << i;
  // The last career is 4. Beyond either end the result is null, so a caller must test it before
  // building a string; the table above does so without a test only for a valid number.
  EXPECT_EQ(AxGetCareerName(5), nullptr);
  EXPECT_EQ(AxGetCareerName(-1), nullptr);
}

// A unit is one character, whether it takes one byte or two, and the two dots are added on top of
// the limit.
TEST_F(InterfaceTextTest, TruncationCountsUnitsAndCutsOnCharacters) {
  EXPECT_EQ(AxTruncateText(nullptr, 4), "");
  // Six characters against a limit of four: four are kept, then the dots.
  EXPECT_EQ(AxTruncateText("张三李四王五", 4), "张三李四..");
  EXPECT_EQ(AxTruncateText("张三", 4), "张三");
  // With a limit of 0 nothing of the text is left, but the dots still are.
  EXPECT_EQ(AxTruncateText("ab", 0), "..");
  std::string units127;
  // Each character takes two bytes, so this is 127 units in 254 bytes, and the first 200 bytes in
  // the checks below are exactly 100 characters.
  for (int i = 0; i < 127; ++i) units127 += "张";
  // No length limit either way: the cut text needs more than 128 bytes and is kept whole, and
  // texts of 128 units and more are cut as any other.
  EXPECT_EQ(AxTruncateText(units127.c_str(), 100), units127.substr(0, 200) + "..");
  EXPECT_EQ(AxTruncateText(units127.c_str(), 200), units127);
  EXPECT_EQ(AxTruncateText((units127 + "a").c_str(), 100), units127.substr(0, 200) + "..");
  // 127 characters and one letter are 128 units, exactly the limit, so nothing is cut and no dots
  // are added.
  EXPECT_EQ(AxTruncateText((units127 + "a").c_str(), 128), units127 + "a");
  EXPECT_EQ(AxTruncateText((units127 + units127).c_str(), 127), units127 + "..");
}

TEST_F(InterfaceTextTest, NamesPassTheRuleAndQualitiesColour) {
  // Chinese characters, letters and digits pass. A space, an underscore and an accented letter do
  // not, although the last is a two-byte character like the Chinese ones.
  EXPECT_TRUE(AxCheckNameValidImpl("张三abc9"));
  EXPECT_FALSE(AxCheckNameValidImpl("张 三"));
  EXPECT_FALSE(AxCheckNameValidImpl("a_b"));
  EXPECT_FALSE(AxCheckNameValidImpl("\xA8\xA6"));  // 'é' in code page 936
  // Mount names may have brackets. Seven characters are too many, and an empty name is refused.
  EXPECT_TRUE(AxCheckMountNameValid("(小白)"));
  EXPECT_FALSE(AxCheckMountNameValid("一二三四五六七"));
  EXPECT_FALSE(AxCheckMountNameValid(""));

  // Has to be asked before the list is loaded; from then on the same call gives a colour.
  EXPECT_EQ(AxGetQualityText(12), "(null)") << "no list yet";
  LoadClientStrings();
  // Quality q is entry 13 + q, so 2 reads entry 15. The 12 is no quality and falls back to the
  // first, entry 13, instead of reading entry 25.
  EXPECT_EQ(AxGetQualityText(12), "FFFFFFFF");
  EXPECT_EQ(AxGetQualityText(2), "FF0000FF");
  const GeColor white{1, 1, 1, 1}, blue = AxGetQualityColor(2), outside = AxGetQualityColor(12);
  // The text is read as alpha, red, green, blue: FF0000FF is full alpha, no red and full blue.
  EXPECT_EQ(blue.b, 1.0f);
  EXPECT_EQ(blue.r, 0.0f);
  EXPECT_EQ(outside.r, white.r);
  EXPECT_EQ(outside.g, white.g);
  EXPECT_EQ(outside.a, white.a);
  // Fonts start at entry 6. 500 leads to 506, past the 211 entries, and -7 to -1, before the
  // first; both give the text for a missing entry.
  EXPECT_EQ(AxGetUIFontName(0), "SimSun");
  EXPECT_EQ(AxGetUIFontName(500), "(null)");
  EXPECT_EQ(AxGetUIFontName(-7), "(null)");
}

TEST_F(InterfaceTextTest, QualityStylesCopyTheTemplate) {
  LoadClientStrings();
  GeStyleManager& styles = GeStyleManager::GetInstance();
  // The style manager is a singleton, so styles from elsewhere are removed first and those made
  // here at the end.
  styles.Clear();
  BuildQualityStyles();  // no template: nothing
  styles.SetLoaded(true);
  EXPECT_EQ(styles.FindStyle("Q1"), nullptr);
  GeStyle base;
  GeTextStyle entry;
  // A marker: finding it in the built styles shows that whole entries are copied and not just
  // colours set.
  entry.effect = 2;
  // Two entries, and the second is the one checked, so colouring the first alone would not pass.
  base.AddEntry(entry);
  base.AddEntry(entry);
  styles.AddStyle("QTemplate", base);
  BuildQualityStyles();
  // Qualities 0 to 7 get a style. A ninth colour is in the list at entry 21, but no Q8 may be made
  // from it.
  for (int q = 0; q <= 7; ++q) {
    const GeStyle* style = styles.FindStyle(("Q" + std::to_string(q)).c_str());
    ASSERT_NE(style, nullptr) << q;
    ASSERT_EQ(style->GetEntryCount(), 2u);
    const GeColor want = AxGetQualityColor(q);
    // One component is taken from the top colour and one from the bottom, as both ends of the
    // gradient must get the quality's colour.
    EXPECT_EQ(style->GetEntry(1)->topColor.r, want.r) << q;
    EXPECT_EQ(style->GetEntry(1)->bottomColor.g, want.g) << q;
    EXPECT_EQ(style->GetEntry(1)->effect, 2);
  }
  EXPECT_EQ(styles.FindStyle("Q8"), nullptr);
  styles.Clear();
}

// "Game" is given bad values: NaN, a time that is too long and a number as style. Any other name
// gets a good show time, a text as fade time and a valid style. Times are kept to at least 0.5 and
// at most 10.
TEST_F(InterfaceTextTest, BroadcastLooksAreClamped) {
  ASSERT_TRUE(RunLua(
      "function GetBroadcastConfig(k, f)\n"
      "  if k == 'Game' then if f == 'ShowTime' then return 0/0 elseif f == 'FadeTime' then return 20 end return 7 end\n"
      "  if f == 'ShowTime' then return 3 elseif f == 'FadeTime' then return '2' end return '<style|value=Sv>'\n"
      "end\n"));
  const BroadcastConfig game = LoadBroadcastConfig("Game");
  EXPECT_EQ(game.showTime, 0.5f) << "NaN";
  // 20 is cut to the upper limit.
  EXPECT_EQ(game.fadeTime, 10.0f);
  EXPECT_EQ(game.style, "") << "a number is no style";
  const BroadcastConfig server = LoadBroadcastConfig("Server");
  EXPECT_EQ(server.showTime, 3.0f);
  // Lua itself would turn '2' into a number, so this holds only because the type of the value is
  // tested.
  EXPECT_EQ(server.fadeTime, 0.5f) << "a text is no number";
  EXPECT_EQ(server.style, "<style|value=Sv>");
  // Reads the looks in before the broadcast is shown; the broadcast then puts the server style in
  // front of its text.
  LoadInterfaceTextConfig();
  AxShowServerBroadcastImpl("维护");
  EXPECT_EQ(LastServerBroadcast(), "<style|value=Sv>维护");
  // With the script function gone, both times fall back to the lower limit.
  ASSERT_TRUE(RunLua("GetBroadcastConfig = nil"));
  const BroadcastConfig none = LoadBroadcastConfig("Server");
  EXPECT_EQ(none.showTime, 0.5f);
  EXPECT_EQ(none.fadeTime, 0.5f);
}

TEST_F(InterfaceTextTest, ChatLinkKinds) {
  // The kinds lie apart, so the neighbours on either side are tested too: 30 and 33 around 31 and
  // 32, 36 after 35.
  for (int k : {1, 35, 31, 32}) EXPECT_TRUE(IsChatLinkKind(k)) << k;
  for (int k : {0, 2, 30, 33, 36, -1}) EXPECT_FALSE(IsChatLinkKind(k)) << k;
}

TEST_F(InterfaceTextTest, EquipmentWithoutRecordsIsFalseAndLeavesTheOutputs) {
  // The outputs are filled beforehand, so a call that fails but still clears or writes one of them
  // is noticed.
  std::string icon = "keep", tips = "keep", quality = "keep";
  bool wearable = true;
  char name[8] = "keep";
  EXPECT_FALSE(AxContainerSetEquipByIdImpl(42, icon, tips, wearable, quality, name, sizeof name));
  EXPECT_EQ(icon, "keep");
  EXPECT_EQ(quality, "keep");
  EXPECT_TRUE(wearable);
  EXPECT_STREQ(name, "keep");
  // The id is 2 to the 40th, whose low 32 bits are all 0: it must be refused as a whole and not
  // looked up as a shortened id.
  EXPECT_FALSE(AxContainerSetEquipByIdImpl(int64_t(1) << 40, icon, tips, wearable, quality, name, sizeof name));
}

// An answer goes two ways, as a message in the interface queue and as a script event, and both
// must happen once per box.
TEST_F(InterfaceTextTest, TheMessageBoxAnswerPostsAndFires) {
  // Defined before the box is answered, so the recorder is there to receive the call.
  ui->recorder->Define("FireEvent");
  PutLayout("Messagebox.fcf", FormText("MessageBoxForm", "x:0 y:0 w:200 h:100"));
  Layer();
  auto* box = new ZQUIPanelMsgBox();
  Layer().AddPanel(box);
  // 77 is a value of the caller's choice that comes back with the answer, and the last text names
  // the script event to fire.
  const uint32_t handle = box->Setup("确定?", MBT_YESNO, 77, "OnBoxDone");
  if (handle == 0) GTEST_SKIP() << "the box layout did not load";
  // Reads the queue without emptying it and picks out the answer messages alone, so the count adds
  // up over the test: one after both answers means that the second posted nothing.
  const auto posted = [&] {
    std::vector<GeUIMSG> out;
    GeUIModuleImpl::GeUIMsgPump::Array& a = M()->GetMessagePump().WriteArray();
    for (int32_t i = 0; i < a.count; ++i)
      if (a.records[i].Msg == ZQUIPanelMsgBox::kAnswerMessage) out.push_back(a.records[i]);
    return out;
  };
  ASSERT_TRUE(posted().empty());
  box->NotifyAnswer(1);
  const std::vector<GeUIMSG> answers = posted();
  // Fatal, because the fields of the first message are read next.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].MsgData, 1u);
  EXPECT_EQ(answers[0].wParam, handle);
  EXPECT_EQ(answers[0].SrcFormId, 77u);  // the box's user value
  EXPECT_EQ(answers[0].SrcWindowId, 0u);
  EXPECT_EQ(answers[0].DestWindowId, 0u);
  const auto calls = ui->recorder->Calls("FireEvent");
  // The event gets its name, the box's handle and the answer, in that order.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].args[0].text, "OnBoxDone");
  EXPECT_EQ(calls[0].args[1].number, double(handle));
  EXPECT_EQ(calls[0].args[2].number, 1.0);
  box->NotifyAnswer(2);  // once per box
  EXPECT_EQ(ui->recorder->Count("FireEvent"), 1u);
  EXPECT_EQ(posted().size(), 1u);
}

// ---- NPC panels and the end of a talk

struct NpcWorld {
  static inline std::map<uint64_t, std::array<float, 3>> positions;
  static void Install() {
    // The map is static and shared by the tests, so positions from an earlier one must go.
    positions.clear();
    NpcTalkHooks hooks;
    hooks.talkTest = [](uint64_t id) { return positions.count(id) ? 1 : -1; };
    hooks.localPlayerId = [] { return uint64_t(1); };
    hooks.position = [](uint64_t id, float out[3]) {
      // Tested before the map is indexed, because indexing an unknown id would create it and make
      // it exist from then on.
      if (!positions.count(id)) return false;
      std::memcpy(out, positions[id].data(), sizeof(float) * 3);
      return true;
    };
    // The link between the end of a talk and the panels: without this hook the talk would end and
    // the panels would stay.
    hooks.hideNpcPanels = &GeUINPCPanel::CloseAll;
    SetNpcTalkHooks(hooks);
  }
};

class NpcPanelCloseTest : public InterfaceTextTest {
protected:
  void TearDown() override {
    // The hooks go back to empty ones before the base is taken down, so nothing of this world is
    // called afterwards.
    SetNpcTalkHooks(NpcTalkHooks());
    InterfaceTextTest::TearDown();
  }
  // An NPC of kind 2 whose table record gives the talk range.
  uint64_t AddNpc(uint64_t id, int32_t templateId, int32_t range) {
    auto w = StoredTables::Writer<GeNPCInfoTable>();
    // The rows are kept and the whole table is written again for each NPC, so the records of those
    // added earlier are in the new table too.
    rows.push_back({templateId, range});
    for (const auto& [t, r] : rows) {
      const size_t at = w.AddRecord();
      // The template id lies at byte 0 of a record and the talk range at byte 56; the id must
      // equal the one given to the entity below, or the range is not found.
      w.PutI32(at, 0, t);
      w.PutI32(at, 56, r);
    }
    tables.Load<GeNPCInfoTable>(w);
    GeNPCData* data = GetOrCreateNPCData(id);
    const uint8_t state[71] = {};
    data->SetState(2, state, sizeof state);
    data->SetTemplateId(templateId);
    return id;
  }
  GeUINPCPanel* OpenPanel(const char* file, const char* form) {
    // The layout hides the form, so a panel counts as shown only through OpenForm and not by just
    // being loaded.
    PutLayout(file, FormText(form, "x:0 y:0 w:50 h:50", "\tProperty Visible = false\n"));
    auto* panel = new GeUINPCPanel(1.0f);
    panel->SetLayout(file);
    Layer().AddPanel(panel);
    Layer().OpenForm(panel->GetMainForm());
    return panel;
  }
  bool Shown(GeUINPCPanel* p) {
    // Looked up by handle each time; a window that is gone counts as not shown.
    GeWindow* w = GetUIWindowByHandle(p->GetMainForm());
    return w && w->IsVisible(true);
  }

  StoredTables tables;
  std::vector<std::pair<int32_t, int32_t>> rows;
};

// The floor is 1600: a range of 500 still lets the player stay at 1599 and closes at 1601, while a
// range of 2500 counts itself.
TEST_F(NpcPanelCloseTest, WalkingAwayClosesAtTheLargerOfRangeAndFloor) {
  NpcWorld::Install();
  struct Case {
    int32_t range;
    float stay, leave;
  };
  const Case cases[] = {{500, 1599, 1601}, {2500, 2499, 2501}};
  int n = 0;
  for (const Case& c : cases) {
    // Each round has its own id and template, so the record of the first case is not reused by the
    // second.
    const uint64_t npc = AddNpc(0x900000010ull + n, 60 + n, c.range);
    ++n;
    // The player stands at the origin, so the one coordinate set for the NPC is the distance.
    NpcWorld::positions[1] = {0, 0, 0};
    NpcWorld::positions[npc] = {0, c.stay, 0};
    // Drops the time counted in the round before; a remainder would bring the once-a-second test
    // too early.
    ResetNpcTalkClock();
    AxNPCControl control;
    // The talk starts before the panel opens, since a talk that starts closes the panels left from
    // another.
    ASSERT_TRUE(control.BeginTalk(npc));
    GeUINPCPanel* panel = OpenPanel(("Npc" + std::to_string(n) + ".fcf").c_str(), ("NpcForm" + std::to_string(n)).c_str());
    ASSERT_TRUE(Shown(panel));
    control.Update(1.0f);
    EXPECT_TRUE(Shown(panel)) << c.range;
    // Moves the NPC out along the third axis, after it stood on the second, so height has to count
    // in the distance.
    NpcWorld::positions[npc] = {0, 0, c.leave};
    control.Update(0.5f);
    EXPECT_TRUE(Shown(panel)) << "tested each full second";
    // The two halves make a full second, and the distance is tested now.
    control.Update(0.5f);
    EXPECT_FALSE(Shown(panel)) << c.range;
    EXPECT_EQ(GeUINPCPanel::OpenCount(), 0u);
  }
}

// Follows the list of open panels through the ways a panel can leave it: a new talk, hiding one,
// ending the talk and destroying one.
TEST_F(NpcPanelCloseTest, ASecondNpcHidingAndDestroyingPanels) {
  NpcWorld::Install();
  const uint64_t first = AddNpc(0x900000021ull, 71, 500), second = AddNpc(0x900000022ull, 72, 500);
  NpcWorld::positions[1] = {0, 0, 0};
  NpcWorld::positions[first] = {10, 0, 0};
  NpcWorld::positions[second] = {20, 0, 0};
  AxNPCControl control;
  ASSERT_TRUE(control.BeginTalk(first));
  GeUINPCPanel* a = OpenPanel("NpcA.fcf", "NpcFormA");
  ASSERT_TRUE(control.BeginTalk(second));
  EXPECT_FALSE(Shown(a)) << "the first NPC's panel closes before the second talk";
  EXPECT_EQ(control.GetCurrentNpcId(), second);

  // One of two hidden: only its entry goes; the end of the talk hides the other.
  Layer().OpenForm(a->GetMainForm());
  GeUINPCPanel* b = OpenPanel("NpcB.fcf", "NpcFormB");
  ASSERT_EQ(GeUINPCPanel::OpenCount(), 2u);
  // Hiding one panel takes out its own entry; the other must stay findable by its form.
  a->ShowForm(GUPSS_HIDE, a->GetMainForm());
  EXPECT_EQ(GeUINPCPanel::OpenCount(), 1u);
  EXPECT_EQ(GeUINPCPanel::FindOpen(b->GetMainForm()), b);
  control.EndTalk();
  EXPECT_FALSE(Shown(b));
  EXPECT_EQ(GeUINPCPanel::OpenCount(), 0u);

  // Destroyed while shown: no entry left, and the next end of a talk is harmless.
  Layer().OpenForm(b->GetMainForm());
  ASSERT_EQ(GeUINPCPanel::OpenCount(), 1u);
  // Destroys the panel while it is listed as open. It has to take itself off the list, or the
  // EndTalk after it would reach a deleted object; b is not used from here on.
  Layer().RemovePanelByForm(b->GetMainForm());
  EXPECT_EQ(GeUINPCPanel::OpenCount(), 0u);
  control.EndTalk();
}

}  // namespace interfacetexttest

namespace interfacetexttest {

TEST_F(InterfaceTextTest, AchievementLinkClicksUseTheScriptsCheckedFormat) {
  EXPECT_FALSE(AxOnAchievementLinkClick("7001,张三,x").has_value()) << "no format";
  // The format has more conversions than there are texts. Handed to printf as it stands, "%d"
  // would read an argument that is not there and "%n" would write to memory.
  ASSERT_TRUE(RunLua("function GetAchievementFormat() return '[%s] %s (%s) %d%n' end"));
  // An id naming no achievement gives empty model texts; conversions without arguments stay text.
  const std::optional<std::string> shown = AxOnAchievementLinkClick("7001,张三,x");
  // Fatal, since the value is dereferenced next.
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(*shown, "[] 张三获得了这个成就 () %d%n");
  // All three fields are needed: the id, the name and the last text.
  EXPECT_FALSE(AxOnAchievementLinkClick("7001,张三").has_value()) << "a missing field";
  EXPECT_FALSE(AxOnAchievementLinkClick(nullptr).has_value());
}

}  // namespace interfacetexttest
