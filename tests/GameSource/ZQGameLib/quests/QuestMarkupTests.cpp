/*
 * Runs quest markup through the parser and checks the rich-text string that comes out, along with
 * the trace texts, result messages and list rows made for quests. Lookups end in a small Lua
 * script served from memory, which echoes a string key back behind S: save for two keys, so an
 * expected value shows which key was asked for. The fixture stores that script before starting the
 * Lua module, then adds a path row and a player name full of markup characters. Tests that need
 * quests load the quest table first and call Enter() before they fetch instances.
 */
#include "GameSource/ZQGameLib/quests/QuestMarkup.h"

#include <random>

#include "GameSource/ZQGameLib/quests/QuestText.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/GameSource/ZQGameLib/quests/QuestWorld.h"
#include "tests/support/MemoryFileSource.h"
#include "ui/hypertext/GuiLVData.h"

namespace {

// Style keys read back as "S:<key>"; link kinds and styles, and the auction title, from recorders.
const char* const kScripts = R"(
  calls = {}
  function GetStringTableString(key)
    if key == "E_QUEST_NOTIFY_QUEST_REPLACE_FAIL" then return nil end
    if key == "E_QUEST_NOTIFY_QUEST_REPLACE_OK" then return "替换 %s 成功" end
    return "S:" .. key
  end
  function SuperLinkGetType(k)
    table.insert(calls, "type:" .. k)
    if k == "TEAM" then return 5 end
    if k == "BIG" then return 32 end
    if k == "TEXTY" then return "7" end
    return 40
  end
  function SuperLinkGetStyle(kind) return "ls" .. kind end
  function macro(a, b) return a .. "." .. b end
)";

// Parse copies this prefix in wherever text in the base style starts, so the expected strings show
// each restart: after a coloured run, after a line break and before a player name. Mode 3 leaves
// it out.
constexpr const char* kBase = "<B>";

class QuestMarkupTest : public QuestWorld {
protected:
  void SetUp() override {
    QuestWorld::SetUp();
    MemoryFileSource::Mounted()->Clear();
    // The script has to be in the file source before Init runs, as the functions the tests rely on
    // are defined in it.
    MemoryFileSource::Mounted()->Put("GameBooter.lua", kScripts);
    ASSERT_TRUE(GeScriptModuleLuaImpl::Instance()->Init(nullptr));
    // One path row: 55 is the id the markup names, and 2080, 5200 comes out in link text as (20,
    // 50), 104 to one on both axes.
    auto w = StoredTables::Writer<GePathListTable>();
    const size_t r = w.AddRecord();
    w.PutI32(r, 0, 55);
    w.PutI32(r, 4, 900);
    w.PutText(r, 8, "渡口");
    w.PutI32(r, 20, 2080);
    w.PutI32(r, 24, 5200);
    w.PutI32(r, 28, 1);
    m_tables.Load<GePathListTable>(w);
    // The name holds the three characters that mean something in markup. Each gets an opening
    // bracket in front when the name is inserted, as the PLAYER rows below show.
    GetOrCreateBaseInfoData(kPlayer)->SetName("阿<b|>");
  }
  void TearDown() override {
    GeScriptModuleLuaImpl::DestroyInstance();
    QuestWorld::TearDown();
  }
};

TEST_F(QuestMarkupTest, ParseTable) {
  // A link's data carries a kind in the upper 32 bits and the id in the lower: 7 and 55 give
  // 30064771127. The LL matters, as shifting a 32-bit int by 32 is undefined.
  const std::string npc = "<superlink|text=渡口(20, 50)|data=" + std::to_string((7LL << 32) + 55) + "|style=S:E_STYLE_NPC>";
  const std::string npcNoPos = "<superlink|text=渡口|data=" + std::to_string((7LL << 32) + 55) + "|style=S:E_STYLE_NPC>";
  // Mode 0 writes links with a position, mode 2 links without one, mode 1 keeps styles but turns
  // links into plain text, and mode 3 drops styles, links and breaks. A misplaced bracket replaces
  // the whole result with the error text, though a lone opening bracket at the end is just
  // dropped. An NPC link with id 0 vanishes in modes 0 and 2 yet keeps its text in 1 and 3; one
  // without a path row, such as 77, falls back to its text.
  struct Case {
    const char* text;
    int32_t mode;
    std::string out;
    // The id Parse reports through its last argument. With two goods tags the later wins (11, then
    // 12, gives 12), too large a number stops at 2147483647, and mode 1 reports nothing, so 0
    // stays.
    int32_t goods = 0;
  } cases[] = {
      {"", 0, ""},
      {"abc", 3, "abc"},
      {"abc", 1, "<B>abc"},
      {"ab<NPC,x", 0, "<格式解析错误>"},
      {"ab>c", 1, "<格式解析错误>"},
      {"a<b<c>", 2, "<格式解析错误>"},
      {"ab<", 1, "<B>ab"},
      {"<", 1, ""},
      {"<RED,红>x<GREEN,绿>", 1, "<B><style|value=S:E_STYLE_QUEST_RED>红<B>x<style|value=S:E_STYLE_QUEST_GREEN>绿"},
      {"<RED,红>", 3, "红"},
      {"a<br>b", 0, "<B>a<br>　　<B>b"},
      {"a<br>b", 1, "<B>a<br>　　<B>b"},
      {"a<br>b", 3, "ab"},
      {"<NPC,渡口,0>", 0, "<B>"},
      {"<NPC,渡口,0>", 2, "<B>"},
      {"<NPC,渡口,0>", 1, "<B>渡口"},
      {"<NPC,渡口,0>", 3, "渡口"},
      {"<NPC,渡口,55>", 0, "<B>" + npc},
      {"<NPC, 渡口,55>", 2, "<B>" + npcNoPos},
      {"<NPC,无路,77>", 2, "<B>无路"},
      {"<MONSTER,渡口,55>", 2, "<B><superlink|text=渡口|data=" + std::to_string((7LL << 32) + 55) + "|style=S:E_STYLE_MONSTER>"},
      {"<GOODS,11>a<GOODS,12>", 0, "<B><B>a", 12},
      {"<GOODS,11>", 1, "<B>"},
      {"<GOODS,99999999999>", 2, "<B>", 2147483647},
      {"<PLAYER>", 1, "<B><B>阿<<b<|<>"},
      {"<PLAYER>", 3, "阿<<b<|<>"},
      {"<TEAM,组队,1,2>", 2, "<B><superlink|type=5|text=组队|data=1,2|style=ls5>"},
      {"<BIG,x,1>", 2, "<B><链接解析错误>"},
      {"<TEXTY,x,1>", 2, "<B><superlink|type=0|text=x|data=1|style=ls0>"},  // a text answer reads as 0
      {"<TEAM,组队,1>", 1, "<B>组队"},
      {"<AUCGOODS,1,2>", 3, "AuctionLink.Title"},
      {"<NOTIFY,看,9>", 2, "<B><superlink|text=看|data=" + std::to_string((14LL << 32) + 9) + "|style=S:E_STYLE_NPC>"},
      {"<GOODSLINK,物,0>", 2, "<B>"},
      {"<GOODSLINK,物,3>", 2, "<B><superlink|text=物|data=" + std::to_string((13LL << 32) + 3) + "|style=S:E_STYLE_NPC>"},
      {"\x81\x40<RED,a>", 3, "\x81\x40" "a"},
  };
  // The last row's literal is split because a hex escape takes in every hex digit that follows,
  // and the letter a would have become part of it.
  for (const Case& c : cases) {
    int32_t goods = 0;
    EXPECT_EQ(QuestMarkup::Parse(c.text, kBase, c.mode, &goods), c.out) << c.text << " mode " << c.mode;
    EXPECT_EQ(goods, c.goods) << c.text;
  }
}

// Fractions of a second are cut off, so 59.9 gives 0:59, and seconds get no leading zero: 125 is 2
// * 60 + 5, hence 2:5. A negative or huge time gives an empty string.
TEST_F(QuestMarkupTest, FormatMinSecAndParseInt) {
  EXPECT_EQ(QuestMarkup::FormatMinSec(59.9f), "0:59");
  EXPECT_EQ(QuestMarkup::FormatMinSec(125.0f), "2:5");
  EXPECT_EQ(QuestMarkup::FormatMinSec(-1.0f), "");
  EXPECT_EQ(QuestMarkup::FormatMinSec(1e20f), "");
  // Parsing skips a leading blank, stops at the first non-digit and gives 0 when no digit was
  // read. Values past either end are clamped: 2147483648 is one too many and becomes INT32_MAX.
  // Leading zeros must not count towards overflow, which the padded 12 checks.
  const std::pair<const char*, int32_t> ints[] = {
      {" 42x", 42}, {"x", 0}, {"", 0}, {"-", 0}, {"+7", 7}, {"-2147483648", INT32_MIN}, {"2147483648", INT32_MAX},
      {"-99999999999", INT32_MIN}, {"000000000000000000000012", 12}, {"99999999999999999999999999", INT32_MAX}};
  for (auto [text, value] : ints) EXPECT_EQ(AxParseInt(text), value) << text;
}

TEST_F(QuestMarkupTest, FuzzedMarkupStaysBounded) {
  // A fixed seed gives the same 3000 texts in each run, so a failure can be repeated.
  std::mt19937 rng(183);
  const char alphabet[] = "<>,br NPC GOODS RED PLAYER 55 \x81\xa1";
  for (int i = 0; i < 3000; ++i) {
    std::string text(rng() % 40, ' ');
    // Minus one keeps the literal's closing zero byte out of the choice.
    for (char& ch : text) ch = alphabet[rng() % (sizeof alphabet - 1)];
    for (int32_t mode = 0; mode < 4; ++mode) {
      const std::string out = QuestMarkup::Parse(text, kBase, mode);
      // The bound grows with the input because a few bytes of markup can turn into a whole tag;
      // the longest text, 39 bytes, must stay below 8200.
      EXPECT_LT(out.size(), 400 + 200 * text.size()) << text;
    }
  }
}

TEST_F(QuestMarkupTest, TraceTextByStatus) {
  m_tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>({{.id = 3, .timeLimit = 600, .name = "过河"}}));
  Enter();
  AxQuestInstance* q = M().GetInstance(3);
  // The second and third numbers are the count reached and the count needed, read back below as
  // 1/2. The first flag marks an objective as extra, which adds a suffix to its line.
  q->SetRequirement(0, 1, 2, 1, 0, "找<NPC,渡口,55>", false, false);
  q->SetRequirement(1, 0, 1, 1, 0, "额外", true, false);
  // Accepted 475 seconds ago under a limit of 600, the quest has 125 seconds left, shown as 2:5.
  q->SetAcceptTime(GetSecondsCounter() - 475);
  const std::string link = QuestMarkup::QuestLink(q);
  const std::string style = "<style|value=S:E_STYLE_QUEST_TRACE_COUNTER>";
  q->SetStatus(QUEST_STATUS_OPEN);
  const std::string open = QuestMarkup::TraceText(q);
  // rfind from position 0 can match only at the start, so this checks a prefix and leaves the
  // objective lines to the finds below.
  EXPECT_EQ(open.rfind(link + style + "<style|value=S:E_STYLE_QUEST_RED>  限时 2:5<br><anchor|vert=center>", 0), 0u) << open;
  EXPECT_NE(open.find(": 1/2</textquote>"), std::string::npos);
  EXPECT_NE(open.find(": 0/1 (额外)</textquote>"), std::string::npos);
  // A failed quest keeps its link but shows neither the time limit nor the objectives.
  q->SetStatus(QUEST_STATUS_FAILED);
  EXPECT_EQ(QuestMarkup::TraceText(q), QuestMarkup::QuestLink(q) + style + "<br>任务失败<br>");
  q->SetStatus(QUEST_STATUS_ALL_DONE);
  const std::string done = QuestMarkup::TraceText(q);
  EXPECT_NE(done.find(std::string(QuestMarkup::kFinishedMark) + "<style|value=QuestLeft><br>"), std::string::npos);
  EXPECT_EQ(done.find("额外"), std::string::npos);
  EXPECT_EQ(QuestMarkup::TraceText(nullptr), "");
}

TEST_F(QuestMarkupTest, ResultTexts) {
  m_tables.Load<AxQuestTable>(QuestWriter<AxQuestTable>({{.id = 3, .name = "过河"}}));
  // Reason codes become R plus the number, so the expected texts show which code was looked up.
  SetQuestReasonTextSource([](int32_t code) { return "R" + std::to_string(code); });
  Enter();
  GetOrCreateBaseInfoData(5)->SetName("乙|<x>");
  // The texts are built while this array is initialised, so the reason source and the names must
  // be set above it. Quest 3 is the one loaded; other ids fall back to the unknown-quest text.
  // Code 0 means success: ShareFailed then gives an empty string. For -8013 the reason source is
  // not used, and the last argument decides: 30 leaves the reason empty, 100 gives the
  // level-too-high text.
  struct Case {
    std::string text, expected;
  } cases[] = {
      {QuestText::Accepted(3), "已接受任务 [过河]"},
      {QuestText::Accepted(999), "已接受任务 [未知任务]"},
      {QuestText::CommitFailed(3, 8), "任务 [过河] 交付失败: R8"},
      {QuestText::ShareFailed(3, 0), ""},
      {QuestText::ShareAnswered(3, nullptr, 0), "玩家 [未知玩家] 接受共享任务 [过河] 成功"},
      {QuestText::ShareAnswered(3, "丙", 2), "玩家 [丙] 接受共享任务 [过河] 失败, 原因:R2"},
      {QuestText::TeamMemberFailed(1, 4, 5, -8013, 30), "接受组队任务 [未知任务] 失败, 失败队员 乙<|<<x<> : "},
      {QuestText::TeamMemberFailed(1, 4, 5, -8013, 100), "接受组队任务 [未知任务] 失败, 失败队员 乙<|<<x<> : 等级太高"},
      {QuestText::TeamMemberFailed(1, 5, 6, 4, 1), "接受组队任务 [未知任务] 失败, 失败队员 未知姓名 : R4"},
      {QuestText::TeamTimeout(1, 3), "小队接受任务 [未知任务] 超时，请重新接受"},
      {QuestText::TeamMemberConfirmed(1, 4, 5, 0), "队员 乙<|<<x<> 已确认接受任务 [未知任务], 队伍中所有人都已接受"},
      {QuestText::TeamMemberConfirmed(1, 4, 5, 2), "队员 乙<|<<x<> 已确认接受任务 [未知任务], 队伍中还有2人没有接受"},
      {QuestText::CircleInfoFailed(1, 3), "环任务 [未知环] 获取信息失败:R3"},
      {QuestText::Conflicts(3), "无法接受任务【过河】，此任务和已有的任务相冲突。"},
      {QuestText::ReplaceOk(3), "替换 过河 成功"},
      {QuestText::ReplaceFailed(3, 1), "(null string)"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
  // The source outlives the test unless it is taken out again.
  SetQuestReasonTextSource(nullptr);
}

TEST_F(QuestMarkupTest, ViewsAndRows) {
  auto w = QuestWriter<AxQuestTable>({{.id = 3, .name = "过河"}, {.id = 10}, {.id = 11}, {.id = 12}, {.id = 13}, {.id = 14}});
  const int32_t levels[] = {0, 32, 31, 30, 22, 21};
  // Levels go in by row order, so quest 3 gets 0 and quests 10 to 14 get 32 down to 21.
  for (size_t i = 0; i < 6; ++i) w.PutI32(i, 20, levels[i]);
  m_tables.Load<AxQuestTable>(w);
  Enter();
  // the player is level 30: d = -2, -1, 0, 8, 9
  const std::pair<int32_t, const char*> styles[] = {{10, "S:E_STYLE_QUEST_LEVEL_RED"}, {11, "S:E_STYLE_QUEST_LEVEL_PINK"},
                                                    {12, "S:E_STYLE_QUEST_NORMAL"}, {13, "S:E_STYLE_QUEST_LEVEL_GREEN"},
                                                    {14, "S:E_STYLE_QUEST_LEVEL_GRAY"}};
  for (auto [id, style] : styles) {
    NiPointer<AxQuestInstanceView> v = static_cast<AxQuestInstanceView*>(M().GetInstance(id)->CreateView());
    // Drops the reference CreateView handed over; the smart pointer holds its own and keeps the
    // view alive.
    v->Release();
    EXPECT_EQ(v->GetStyle(), style) << id;
  }
  AxQuestInstance* q = M().GetInstance(3);
  NiPointer<AxQuestInstanceView> view = static_cast<AxQuestInstanceView*>(q->CreateView());
  view->Release();
  EXPECT_EQ(view->GetImage(), "S:E_IMAGE_QUEST_TANHAO");
  EXPECT_EQ(view->GetStatusText(), "S:E_QUEST_STATUS_AVALIABLE");
  EXPECT_EQ(view->GetStatusCode(), 1);
  // Quest 3 has level 0 in the table, and the view then shows the player's level instead.
  EXPECT_EQ(view->GetLevelText(), "Lv.30");
  // The view made earlier must follow the quest's new status without being created again.
  q->SetStatus(QUEST_STATUS_ALL_DONE);
  EXPECT_EQ(view->GetImage(), "S:E_IMAGE_QUEST_WENHAO");
  EXPECT_EQ(view->GetStatusCode(), 3);
  GuiLVDataPage page;
  view->AppendListRow(page);
  ASSERT_EQ(page.GetCount(), 1u);
  const GuiLVDataLine row = page.GetRow(0);
  EXPECT_EQ(row.WParam, 3u);
  EXPECT_EQ(row.LParam, 3u);
  ASSERT_EQ(row.GetColumnNum(), 4u);
  EXPECT_EQ(row.Cells()[0].m_PropMap.at("Image"), "S:E_IMAGE_QUEST_WENHAO");
  EXPECT_EQ(row.Cells()[1].m_Text, view->GetLevelText() + "过河");
  EXPECT_EQ(row.Cells()[2].m_Text, "S:E_QUEST_STATUS_FINISHED");
  EXPECT_EQ(row.Cells()[3].m_PropMap.at("LoopPlay"), "false");
}

}  // namespace
