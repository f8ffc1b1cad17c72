// The family's event history (each kind's sentence from the game texts or its built-in format,
// the lines kept to a thousand without repeats and saved in the family's file), the family
// search pages of the two tabs and the join answers, and the answers that change the family
// record (the family data, leaving, dismissal and expulsion, the custom data).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/tables/AxCraftTables.h"
#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/config/FcfDocument.h"
#include "engine/config/PathManager.h"
#include "engine/fs/GeFileSystem.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/ZQGameLib/tables/StoredTables.h"
#include "tests/support/EngineMemory.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/PlatformTempDir.h"
#include "tests/support/RecordingNetSystem.h"
#include "tests/support/RecordingScriptModule.h"
#include "tests/support/ServerClockSupport.h"
#include "tests/support/TestMainPlayerId.h"

namespace familyhistorytest {

using Bytes = std::vector<uint8_t>;
using familytest::MemberActionEvent;
using familytest::NameEvent;
using familytest::NpcEvent;
using familytest::SkillEvent;
using familytest::ValueEvent;
// kSelf is the player the fixture installs as the main player. kMate is the other member, and
// leads the family in every block built by Answer.
constexpr uint64_t kSelf = 0x7101, kMate = 0x7102;
// Family ids end up in the history file's name in decimal: 0x5A11 is 23057, so its file is
// User/Family23057.data or the lower-case spelling.
constexpr uint64_t kOwnFamily = 0x5A11, kOtherFamily = 0x5B22;
// These are the keys of the single rows LoadTables writes. Events that carry other ids, such as
// NPC 999 or skill 9, reach the fallbacks for a missing row.
constexpr int32_t kFerryman = 101, kFortMap = 1001, kHall = 1, kEngraving = 1;
constexpr int32_t k1400 = 1766210400;  // 2025-12-20 14:00 in Beijing

// A file's bytes; a file the game wrote anew has its name in lower case.
std::string FileBytes(std::string path) {
  // The path is tried as given first. Only when that fails is the part after the last slash
  // lowered, so the directory keeps its case.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // If the path has no slash, rfind gives npos and adding one wraps to 0, so the whole path is
    // lowered. The cast matters because tolower is undefined for negative char values.
    for (size_t i = path.rfind('/') + 1; i < path.size(); ++i) path[i] = char(std::tolower(static_cast<unsigned char>(path[i])));
    // A successful open clears the failure left by the first attempt, which is why the stream can
    // be tested again below.
    in.open(path, std::ios::binary);
  }
  // "(none)" is 6 bytes long, so a missing file can't pass for an empty one or for one of the
  // sizes the tests expect, which start at 4 + 61.
  return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string("(none)");
}
// A vector made inside the call lives until the end of the whole expression, so
// Body(ValueEvent(...)) can be handed straight to a handler.
NetMsgBody Body(const Bytes& b) { return NetMsgBody(b.data(), int(b.size())); }

// The family system is one object shared by the whole process, so state left by one test would
// show up in the next. The constructor and the destructor therefore both clear it. Every test
// starts without a family, with empty history and with the hooks, tables and recorders below in
// place.
struct FamilyFixture : ::testing::Test {
  ScopedTimeZone zone{"Asia/Shanghai"};
  tabletest::StoredTables tables;
  RecordingScriptModule scripts{{"FireEvent", "SwitchScriptPanel"}};
  RecordingNetSystem net;
  TempDir dir;
  FamilySystem& family = *GetFamilySystem();
  // It is static because the hooks are lambdas that capture nothing and so can't reach a fixture
  // member. It outlives each test for the same reason, and the constructor empties it.
  static inline std::vector<std::string> shown;  // "key(args)" or "#code(args)"

  FamilyFixture() {
    StartEngineMemory();
    // A function-local static mounts the directory once per process, with the first fixture. Later
    // fixtures only check the remembered result again.
    static const bool mounted = GeFileSystem::Instance()->AddDirectory();
    EXPECT_TRUE(mounted);
    FcfDocument folders;
    const std::string table = "UserData = User\\\n";
    folders.ParseText(table.data(), table.size());
    PathManager::Instance()->AddFolders(folders);
    ::mkdir("User", 0755);
    // The player id is set before any answer is handled, because an answer with no main player
    // makes no record: Answer returns false when the id is 0.
    SetTestMainPlayerId(kSelf);
    SocialWorldHooks hooks;
    // The hook records the text instead of showing it. Its first number is ignored, so the tests
    // check only the key and its arguments.
    hooks.showTextByKey = [](int32_t, const char* key, const char* const* args, int32_t count) {
      shown.push_back(key + Joined(args, count));
    };
    // Texts shown by number get a leading #, so a refusal with code 6001 and no arguments reads
    // #6001() and can't be confused with a key.
    hooks.showTextByCode = [](int32_t, int32_t code, const char* const* args, int32_t count) {
      shown.push_back("#" + std::to_string(code) + Joined(args, count));
    };
    SetSocialWorldHooks(hooks);
    // The reset runs with the hooks already installed, and shown is emptied after it, so nothing
    // the reset might show is counted in the test.
    family.OnLeave(), family.ClearSession(), family.ClearHistory();
    shown.clear();
    LoadTables();
  }
  ~FamilyFixture() override {
    // What the tests change outlives the fixture, so each piece is put back by hand: session and
    // history, the current tab, both search lists, the leave time, the base record's family, the
    // hooks and the player id.
    family.OnLeave(), family.ClearSession(), family.ClearHistory();
    family.SetAllTabListAsCurList();
    family.GetSearchLists().vecAllList.clear(), family.GetSearchLists().vecRecommendList.clear();
    family.GetSearchLists().iLeaveTime = 0;
    // Some tests create a base record for kSelf and others don't, so its family is cleared only
    // when the record exists.
    if (GeBaseInfoData* base = FindBaseInfoData(kSelf)) base->SetFamily(0, "");
    SetSocialWorldHooks(SocialWorldHooks());
    SetTestMainPlayerId(0);
  }
  static std::string Joined(const char* const* args, int32_t count) {
    std::string out = "(";
    // The separator goes before each argument but the first, and a null argument becomes the word
    // null. Two arguments give (a|b), and none gives ().
    for (int32_t i = 0; i < count; ++i) out += (i ? "|" : "") + std::string(args[i] ? args[i] : "null");
    return out + ")";
  }
  // The NPC, map, building and live-skill names the sentences read.
  void LoadTables() {
    // Each writer follows the same pattern: add a record, then put values at byte offsets within
    // it. Here the id is at 0 and the name at 4.
    auto npcs = tabletest::StoredTables::Writer<GeNPCInfoTable>();
    const size_t n = npcs.AddRecord();
    npcs.PutI32(n, 0, kFerryman);
    npcs.PutText(n, 4, "船夫");
    tables.Load<GeNPCInfoTable>(npcs);
    auto maps = tabletest::StoredTables::Writer<AxMapInfoTable>();
    const size_t m = maps.AddRecord();
    maps.PutI32(m, 0, kFortMap);
    // The map's name is at offset 24, not 4 as in the other three tables.
    maps.PutText(m, 24, "墨川");
    tables.Load<AxMapInfoTable>(maps);
    auto buildings = tabletest::StoredTables::Writer<AxFamilyBuildingLevelupInfoTable>();
    const size_t b = buildings.AddRecord();
    buildings.PutI32(b, 0, kHall);
    buildings.PutText(b, 4, "议事厅");
    // The row stands for the hall at level 2 only. An event for the hall at level 3 therefore
    // finds no row and gets no sentence.
    buildings.PutI32(b, 8, 2);
    tables.Load<AxFamilyBuildingLevelupInfoTable>(buildings);
    auto skills = tabletest::StoredTables::Writer<CraftSkillTable>();
    const size_t s = skills.AddRecord();
    skills.PutI32(s, 0, kEngraving);
    skills.PutText(s, 4, "雕刻");
    tables.Load<CraftSkillTable>(skills);
  }
  // The family data answer of a family whose members are kSelf and kMate.
  bool Answer(uint64_t familyId, int32_t selfSum = 0) {
    // kSelf is an ordinary member with duty 5, kMate has duty 1, and the last argument makes kMate
    // the leader. Tests that change the duties or the leader start from these values.
    Bytes block = familytest::FamilyBlock(familyId, {{kSelf, "Self", 10, 5}, {kMate, "Mate", 20, 1}}, kMate);
    // The offset is that of the first member entry, so selfSum becomes the total contribution of
    // kSelf. Sending 5 and then 12 is how a test produces a rise of 7.
    PutLeU32(block.data(), family_block::kMembers + family_block::kEntryTotalContribution, uint32_t(selfSum));
    return family.OnInfoRsp(Body(block));
  }
  // Selects the recorded calls by event name. The tests read an event's own values from args[1]
  // onwards.
  std::vector<LuaRecorder::Call> Events(const char* name) const { return scripts.Events(name); }
  std::string File(uint64_t familyId = kOwnFamily) const { return FileBytes("User/Family" + std::to_string(familyId) + ".data"); }
};

// ---- the sentences

TEST_F(FamilyFixture, EachEventKindSaysItsSentenceByKeyOrByItsBuiltInFormat) {
  struct Case {
    // An event is 61 bytes: four for the time, one for the kind at index 4, and the kind's own
    // data from index 5. The time is 0 here because FormatEvent is given only the kind and the
    // data.
    Bytes event;
    // An empty string means that no sentence is expected, and such cases have an empty byKey too.
    // A missing building row, member action 7 and kinds 0 and 18 are of this sort.
    const char* builtIn;  // without game texts
    // The arguments can hold more than the built-in sentence shows. A change of duty passes both
    // the old and the new duty, while the built-in format names only the new one.
    const char* byKey;    // the key and its arguments
  };
  // Kind 15 carries the seconds already used of a day's 86400. So 86000 leaves 400, or 6分40秒, and
  // 80000 leaves 6400, or 1时46分40秒; leading units that are zero are dropped. At 86400 the text
  // changes to the decayed one. In action 3 a smaller duty number ranks higher, so 5 to 4 is a
  // promotion, and equal duties count as one too. In action 2 the first number is prosperity and
  // the second money, and a cost of 0 or -1 is left out.
  const Case cases[] = {
      {NpcEvent(0, 1, kFerryman, "Wolves", "狼王", 0), "Wolves 血盟的 狼王 正在攻击 船夫",
       "FAMILY_EVENT_NPC_ATTACKED(Wolves|狼王|船夫)"},
      {NpcEvent(0, 1, 999, "Wolves", "狼王", 0), "Wolves 血盟的 狼王 正在攻击 未知NPC",
       "FAMILY_EVENT_NPC_ATTACKED(Wolves|狼王|未知NPC)"},
      {NpcEvent(0, 2, kFerryman, "Wolves", "狼王", 500), "Wolves 血盟的 狼王 杀死了 船夫，被掠夺血盟金500",
       "FAMILY_EVENT_NPC_KILLED(Wolves|狼王|船夫|，被掠夺血盟金500)"},
      {NpcEvent(0, 3, kFerryman, "Wolves", "狼王", 0), "狼王 杀死了 Wolves 血盟的 船夫",
       "FAMILY_EVENT_KILL_NPC(狼王|Wolves|船夫|)"},
      {NpcEvent(0, 3, kFerryman, "Wolves", "狼王", 7), "狼王 杀死了 Wolves 血盟的 船夫，成功掠夺血盟金7",
       "FAMILY_EVENT_KILL_NPC(狼王|Wolves|船夫|，成功掠夺血盟金7)"},
      {ValueEvent(0, 4, 3), "血盟升级为 3级", "FAMILY_EVENT_LEVELUP(3)"},
      {ValueEvent(0, 5, kHall, 2), "议事厅 升级为 2级", "FAMILY_EVENT_BUILDING_LEVELUP(议事厅|2)"},
      {ValueEvent(0, 5, kHall, 3), "", ""},  // no row: no sentence
      {ValueEvent(0, 6, kFortMap, 0), "【墨川】据点 攻占成功！", "FAMILY_EVENT_FORT_RESULT_SUCCESS(墨川)"},
      {ValueEvent(0, 6, 7, 1), "【未知】据点 攻占失败！", "FAMILY_EVENT_FORT_RESULT_FAIL(未知)"},
      {MemberActionEvent(0, "云生", 0), "【云生】离开血盟", "FAMILY_EVENT_MEMBER_ACTION_LEAVE(云生)"},
      {MemberActionEvent(0, "云生", 1), "【云生】加入血盟", "FAMILY_EVENT_MEMBER_ACTION_JOIN(云生)"},
      {MemberActionEvent(0, "云生", 2, 0, 0), "【云生】被血盟开除", "FAMILY_EVENT_MEMBER_ACTION_KICKOUT(云生)"},
      {MemberActionEvent(0, "云生", 2, 0, 50), "【云生】被血盟开除，消耗血盟金：50",
       "FAMILY_EVENT_MEMBER_ACTION_KICKOUT_MONEY_COST(云生|50)"},
      {MemberActionEvent(0, "云生", 2, 30, -1), "【云生】被血盟开除，消耗繁荣度：30",
       "FAMILY_EVENT_MEMBER_ACTION_KICKOUT_EXP_COST(云生|30)"},
      {MemberActionEvent(0, "云生", 2, 30, 50), "【云生】被血盟开除，消耗繁荣度：30，血盟金：50",
       "FAMILY_EVENT_MEMBER_ACTION_KICKOUT_BOTH_COST(云生|30|50)"},
      {MemberActionEvent(0, "云生", 3, 5, 4), "【云生】升职为 精英", "FAMILY_EVENT_MEMBER_ACTION_CHANGE_UP(云生|成员|精英)"},
      {MemberActionEvent(0, "云生", 3, 4, 5), "【云生】降职为 成员", "FAMILY_EVENT_MEMBER_ACTION_CHANGE_DOWN(云生|精英|成员)"},
      {MemberActionEvent(0, "云生", 3, 4, 4), "【云生】升职为 精英", "FAMILY_EVENT_MEMBER_ACTION_CHANGE_UP(云生|精英|精英)"},
      {MemberActionEvent(0, "云生", 3, 9, 1), "【云生】升职为 盟主", "FAMILY_EVENT_MEMBER_ACTION_CHANGE_UP(云生|未知|盟主)"},
      {MemberActionEvent(0, "云生", 4, 1234567), "【云生】捐献银币 1,234,567",
       "FAMILY_EVENT_MEMBER_ACTION_CONTRIBUTE_MONEY(云生|1,234,567)"},
      {MemberActionEvent(0, "云生", 4, 999), "【云生】捐献银币 999", "FAMILY_EVENT_MEMBER_ACTION_CONTRIBUTE_MONEY(云生|999)"},
      {MemberActionEvent(0, "云生", 5, 3), "【云生】捐玄铁矿: 3个", "FAMILY_EVENT_MEMBER_ACTION_CONTRIBUTE_IRON(云生|3)"},
      {MemberActionEvent(0, "云生", 6, 4), "【云生】捐血晶矿: 4个", "FAMILY_EVENT_MEMBER_ACTION_CONTRIBUTE_COPPER(云生|4)"},
      {MemberActionEvent(0, "云生", 7, 4), "", ""},
      {NameEvent(0, 8, "Wolves"), "我盟对【Wolves】血盟宣战", "FAMILY_EVENT_CHALLENGE_LAUNCH(Wolves)"},
      {NameEvent(0, 9, "Wolves"), "【Wolves】血盟对我盟宣战", "FAMILY_EVENT_CHALLENGE_LAUNCHED(Wolves)"},
      {NameEvent(0, 10, "Wolves"), "我盟对【Wolves】血盟挂免战", "FAMILY_EVENT_CHALLENGE_REFUSE(Wolves)"},
      {NameEvent(0, 10, ""), "我盟挂免战", "FAMILY_EVENT_CHALLENGE_REFUSE_NONE()"},
      {NameEvent(0, 11, "Wolves"), "【Wolves】血盟对我盟免战", "FAMILY_EVENT_CHALLENGE_REFUSED(Wolves)"},
      {NameEvent(0, 12, "Wolves"), "我盟对【Wolves】血盟宣战成功", "FAMILY_EVENT_CHALLENGE_SUCCESS(Wolves)"},
      {NameEvent(0, 13, "Wolves"), "【Wolves】血盟对我盟宣战成功", "FAMILY_EVENT_CHALLENGE_FAILURE(Wolves)"},
      {NameEvent(0, 14, "云生", "Wolves"), "云生 被【Wolves】血盟种下刀疤", "FAMILY_EVENT_MEMBER_ADD_SCAR(云生|Wolves)"},
      {ValueEvent(0, 15, 86399), "请注意，您的血盟将在1秒后荒废！", "FAMILY_EVENT_WILL_DEAD(1秒)"},
      {ValueEvent(0, 15, 86000), "请注意，您的血盟将在6分40秒后荒废！", "FAMILY_EVENT_WILL_DEAD(6分40秒)"},
      {ValueEvent(0, 15, 80000), "请注意，您的血盟将在1时46分40秒后荒废！", "FAMILY_EVENT_WILL_DEAD(1时46分40秒)"},
      {ValueEvent(0, 15, 0), "请注意，您的血盟将在1天0时0分0秒后荒废！", "FAMILY_EVENT_WILL_DEAD(1天0时0分0秒)"},
      {ValueEvent(0, 15, 86400), "血盟荒废，请血盟成员到NPC进行修缮~~~", "FAMILY_EVENT_DEAD()"},
      {NameEvent(0, 16, "云生"), "经过【云生】的努力付出，成功将本盟修缮复原，【云生】荣升为本盟盟主。",
       "FAMILY_EVENT_UNFREEZE(云生)"},
      {SkillEvent(0, "云生", kEngraving, 3), "【云生】将雕刻研发到3级。", "FAMILY_EVENT_SKILL_LEVELUP(云生|雕刻|3)"},
      {SkillEvent(0, "云生", 9, 3), "【云生】将研发到3级。", "FAMILY_EVENT_SKILL_LEVELUP(云生||3)"},
      {familytest::Event(0, 0), "", ""},
      {familytest::Event(0, 18), "", ""},
  };
  // This pass must come first: the fixture installs no formatTextByKey, so FormatEvent falls back
  // on its built-in formats. The same events run again below once the hook is there.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.event[4]) << ": " << c.builtIn);
    EXPECT_EQ(family.FormatEvent(c.event[4], c.event.data() + 5), c.builtIn);
  }
  // The current hooks are copied and extended, so the two recording hooks of the fixture stay
  // installed.
  SocialWorldHooks hooks = GetSocialWorldHooks();
  hooks.formatTextByKey = [](int32_t category, const char* key, const char* const* args, int32_t count) {
    // An empty result means no game text and brings the built-in format back. A key asked for
    // under another category would therefore fail the byKey comparison.
    return category == FamilySystem::kTextCategory ? key + Joined(args, count) : std::string();
  };
  SetSocialWorldHooks(hooks);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.event[4]) << ": " << c.byKey);
    EXPECT_EQ(family.FormatEvent(c.event[4], c.event.data() + 5), c.byKey);
  }
}

TEST_F(FamilyFixture, ALineIsItsLocalTimeThenItsSentenceAndUnknownKindsKeepTheTimeAlone) {
  // The times give minutes 0, 1 and 2, the 61 seconds losing their odd second. The last event has
  // time -1, one second before the epoch, which is 7:59:59 on 1 January 1970 in Beijing.
  const Bytes events[] = {MemberActionEvent(k1400, "云生", 1), familytest::Event(k1400 + 61, 0),
                          familytest::Event(k1400 + 120, 18), NameEvent(-1, 8, "Wolves")};
  for (const Bytes& e : events) family.AddHistoryEvent(e.data());
  ASSERT_EQ(family.GetHistory().size(), 4u);
  // Month, day, hour and minute aren't padded with zeros, so two o'clock reads 14:0.
  EXPECT_EQ(family.GetHistory()[0].text, "2025年12月20日  14:0<br>【云生】加入血盟");
  EXPECT_EQ(family.GetHistory()[1].text, "2025年12月20日  14:1<br>");
  EXPECT_EQ(family.GetHistory()[2].text, "2025年12月20日  14:2<br>");
  EXPECT_EQ(family.GetHistory()[3].text, "1970年1月1日  7:59<br>我盟对【Wolves】血盟宣战");  // sign-extended
  // The joined text runs from the newest line to the oldest, and each line is followed by its own
  // <br>, the last one included.
  EXPECT_EQ(family.GetFamilyEventText(), family.GetHistory()[3].text + "<br>" + family.GetHistory()[2].text + "<br>" +
                                             family.GetHistory()[1].text + "<br>" + family.GetHistory()[0].text + "<br>");
  // The game text of the time, with its five numbers.
  SocialWorldHooks hooks = GetSocialWorldHooks();
  // Only the time has a game text here. The empty answer for other keys sends the sentence to its
  // built-in format, so the two parts are seen to choose separately.
  hooks.formatTextByKey = [](int32_t, const char* key, const char* const* args, int32_t count) {
    return std::string(key) == "FAMILY_EVENT_TIME" ? "[" + Joined(args, count) + "]" : std::string();
  };
  SetSocialWorldHooks(hooks);
  // 3599 seconds after 14:00 is 14:59:59, hence the five numbers 2025, 12, 20, 14 and 59. The <br>
  // belongs to the built-in time format, so it is absent with the game text.
  family.AddHistoryEvent(ValueEvent(k1400 + 3599, 4, 2).data());
  EXPECT_EQ(family.GetHistory().back().text, "[(2025|12|20|14|59)]血盟升级为 2级");
}

// ---- the history's answers and file

TEST_F(FamilyFixture, ListAnswersAddOnlyNewEventsAndAlwaysRewriteTheFile) {
  // The record must come first because it supplies the family whose file the history is saved in.
  // The events this answer raises are cleared before the list is handled.
  ASSERT_TRUE(Answer(kOwnFamily));
  scripts.Recorder().Clear();
  const std::vector<Bytes> three = {ValueEvent(k1400, 4, 2), MemberActionEvent(k1400 + 60, "云生", 1), NameEvent(k1400 + 120, 8, "Wolves")};
  family.OnEventListRsp(Body(familytest::EventListBody(three)));
  ASSERT_EQ(family.GetHistory().size(), 3u);
  ASSERT_EQ(Events("FamilyEventChange").size(), 1u);
  // The flag tells the two sources apart: false for a whole list answer, true for a single notice,
  // as the next test checks.
  EXPECT_EQ(Events("FamilyEventChange")[0].args[1].text, "false");
  // The file is a 4-byte head and then the raw 61-byte events, so three take 187 bytes. The
  // formatted lines aren't stored.
  EXPECT_EQ(File().size(), 4u + 3 * 61);
  EXPECT_EQ(FindFamilyData(kSelf)->GetEventCount(), 3u);
  // The same list again: nothing added, nothing raised, the file written anew.
  ::unlink(("User/Family" + std::to_string(kOwnFamily) + ".data").c_str());
  ::unlink(("User/family" + std::to_string(kOwnFamily) + ".data").c_str());
  scripts.Recorder().Clear();
  family.OnEventListRsp(Body(familytest::EventListBody(three)));
  EXPECT_EQ(family.GetHistory().size(), 3u);
  EXPECT_TRUE(Events("FamilyEventChange").empty());
  // Both spellings of the name were removed above, so finding the full size again proves that the
  // file is written even when no event was new.
  EXPECT_EQ(File().size(), 4u + 3 * 61);
  // One new event among the old ones.
  std::vector<Bytes> four = three;
  four.push_back(ValueEvent(k1400 + 180, 4, 3));
  // The event is raised once for the answer, not once per line. The three old events are
  // recognised and skipped.
  family.OnEventListRsp(Body(familytest::EventListBody(four)));
  EXPECT_EQ(family.GetHistory().size(), 4u);
  EXPECT_EQ(Events("FamilyEventChange").size(), 1u);
  // Counts beyond the list or the bytes present.
  family.ClearHistory();
  // The claimed count is cut to the list's 200 places. The unused places are all zero bytes and so
  // equal to each other, which leaves a single extra line after repeats are dropped.
  family.OnEventListRsp(Body(familytest::EventListBody(three, 100000)));
  EXPECT_EQ(family.GetHistory().size(), 4u) << "the list's 200 places: the three and one of the empty ones";
  family.ClearHistory();
  Bytes cut = familytest::EventListBody(three, 5);
  // This leaves the 8-byte head, two whole events and 30 bytes of the third. Only complete events
  // are taken, whatever the count says.
  cut.resize(8 + 2 * 61 + 30);
  family.OnEventListRsp(Body(cut));
  EXPECT_EQ(family.GetHistory().size(), 2u);
}

TEST_F(FamilyFixture, NoticesAddOneLineEachAndTheThousandAndFirstDropsTheOldest) {
  ASSERT_TRUE(Answer(kOwnFamily));
  std::vector<uint8_t> many;
  for (int32_t i = 0; i < 1000; ++i) {
    // Both time and value depend on i, so no two of the thousand are equal and none is dropped as
    // a repeat.
    const Bytes e = ValueEvent(k1400 + i, 4, i);
    // AddNewHistoryEvents takes the events packed one after another, with no head between or
    // before them.
    many.insert(many.end(), e.begin(), e.end());
  }
  // The return value is the number really added. The second call gives 0 because every event is
  // already held.
  EXPECT_EQ(family.AddNewHistoryEvents(many.data(), 1000), 1000u);
  EXPECT_EQ(family.AddNewHistoryEvents(many.data(), 1000), 0u);
  scripts.Recorder().Clear();
  const Bytes next = ValueEvent(k1400 + 5000, 4, 77);
  family.OnEventListNotify(Body(next));
  ASSERT_EQ(family.GetHistory().size(), 1000u);
  // The event with i = 0 was the oldest and made room, so the front is now the one a second later.
  EXPECT_EQ(GetLeI32(family.GetHistory().front().event, 0), k1400 + 1);
  // Adding 4 steps over the <br> itself and leaves just the sentence.
  EXPECT_EQ(family.GetHistory().back().text.substr(family.GetHistory().back().text.find("<br>") + 4), "血盟升级为 77级");
  ASSERT_EQ(Events("FamilyEventChange").size(), 1u);
  EXPECT_EQ(Events("FamilyEventChange")[0].args[1].text, "true");
  EXPECT_EQ(File().size(), 4u + 1000 * 61);
  // The dropped event counts as new again; a held one raises nothing.
  EXPECT_FALSE(family.HasHistoryEvent(many.data()));
  scripts.Recorder().Clear();
  family.OnEventListNotify(Body(next));
  EXPECT_TRUE(Events("FamilyEventChange").empty());
  // A building's notice tells its new level by the building's name; the record keeps the events.
  family.OnEventListNotify(Body(ValueEvent(k1400 + 6000, 5, kHall, 2)));
  ASSERT_EQ(Events("FamilyBuildingLevelupSuccess").size(), 1u);
  EXPECT_EQ(Events("FamilyBuildingLevelupSuccess")[0].args[1].text, "议事厅");
  EXPECT_EQ(Events("FamilyBuildingLevelupSuccess")[0].args[2].number, 2);
  // Three notices came in, the repeated one among them, and the record counts each. The thousand
  // events added directly to the history aren't counted in it.
  EXPECT_EQ(FindFamilyData(kSelf)->GetEventCount(), 3u);
}

TEST_F(FamilyFixture, SavedHistoryLoadsBackWithTheSameLines) {
  ASSERT_TRUE(Answer(kOwnFamily));
  family.OnEventListRsp(Body(familytest::EventListBody(
      {NpcEvent(k1400, 2, kFerryman, "Wolves", "狼王", 30), SkillEvent(k1400 + 60, "云生", kEngraving, 4),
       ValueEvent(k1400 + 120, 15, 86000)})));
  // Text and file are captured before the reload, so what LoadHistory builds is compared with what
  // the answer built.
  const std::string text = family.GetFamilyEventText();
  const std::string bytes = File();
  // The file has only raw events, so loading has to format each line again from the tables. The
  // NPC and skill names show that the result is the same.
  family.LoadHistory();
  EXPECT_EQ(family.GetFamilyEventText(), text);
  ASSERT_EQ(family.GetHistory().size(), 3u);
  // The second event starts after the 4-byte head and one event, at byte 65, and is stored byte
  // for byte as it was received.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(family.GetHistory()[1].event), 61), bytes.substr(4 + 61, 61));
  // Without the record there is no file to read: the history empties.
  RemoveFamilyData(kSelf);
  family.LoadHistory();
  EXPECT_TRUE(family.GetHistory().empty());
}

// ---- search and joining

TEST_F(FamilyFixture, SearchPagesFillTheCurrentTabAndCountPagesOfFourteen) {
  const std::vector<familytest::Summary> three = {{0x5C01, "甲盟", 3, "甲", 12, 4, 10}, {0x5C02, "乙盟"}, {0x5C03, "丙盟"}};
  struct Case {
    int32_t total;
    double pages;
  };
  // The page count is the total divided by 14, rounded up: 14 gives 1, 15 gives 2 and 29 gives 3.
  // It comes from the total in the answer, not from the three rows sent with it.
  for (const Case c : {Case{0, 0}, Case{14, 1}, Case{15, 2}, Case{28, 2}, Case{29, 3}}) {
    scripts.Recorder().Clear();
    family.OnSearchRsp(Body(familytest::SearchBody(0, 1, c.total, three)));
    ASSERT_EQ(Events("UpdateJoinFamilyList").size(), 1u);
    EXPECT_EQ(Events("UpdateJoinFamilyList")[0].args[1].number, 1);
    EXPECT_EQ(Events("UpdateJoinFamilyList")[0].args[2].number, c.pages) << c.total;
  }
  // Five answers of three rows leave three, so each answer replaces the tab's rows rather than
  // adding to them.
  ASSERT_EQ(family.GetCurListCount(), 3);
  const FAMILY_SEARCH_STRUCT first = family.GetCurListFamilyInfo(0);
  EXPECT_EQ(first.ullFamily_rid, 0x5C01u);
  EXPECT_EQ(first.szFamily_name, "甲盟");
  EXPECT_EQ(first.iFamily_level, 3);
  EXPECT_EQ(first.szShaikh_name, "甲");
  EXPECT_EQ(first.iTotal_count, 12);
  EXPECT_EQ(first.iOnline_count, 4);
  EXPECT_EQ(first.iMember_min_level, 10);
  // One below and one past the last row both give an empty record, so a caller needs no range
  // check of its own.
  for (const int32_t index : {-1, 3}) {
    const FAMILY_SEARCH_STRUCT none = family.GetCurListFamilyInfo(index);
    EXPECT_EQ(none.ullFamily_rid, 0u);
    EXPECT_EQ(none.szFamily_name, "");
    EXPECT_EQ(none.iTotal_count, 0);
  }
  // The other tab keeps its own rows; the first tab's stay.
  family.SetRecommendTabListAsCurList();
  EXPECT_EQ(family.GetCurListCount(), 0);
  // An answer's rows go to whichever tab is current when it is handled.
  family.OnSearchRsp(Body(familytest::SearchBody(0, 1, 1, {{0x5D01, "丁盟"}})));
  EXPECT_EQ(family.GetCurListCount(), 1);
  family.SetAllTabListAsCurList();
  EXPECT_EQ(family.GetCurListCount(), 3);
  EXPECT_EQ(family.GetCurListFamilyInfo(2).szFamily_name, "丙盟");
  // A refusal keeps the rows; counts beyond the page or the bytes present are bounded.
  shown.clear(), scripts.Recorder().Clear();
  family.OnSearchRsp(Body(familytest::SearchBody(6001, 1, 1, {})));
  EXPECT_EQ(family.GetCurListCount(), 3);
  EXPECT_TRUE(Events("UpdateJoinFamilyList").empty());
  EXPECT_EQ(shown, std::vector<std::string>{"#6001()"});
  // The count claims 40 rows, but a page has 14 places. All 14 are taken, although only three were
  // filled in.
  family.OnSearchRsp(Body(familytest::SearchBody(0, 1, 99, three, 40)));
  EXPECT_EQ(family.GetCurListCount(), 14);
  Bytes cut = familytest::SearchBody(0, 1, 99, three, 14);
  // A 16-byte head, two whole rows of 156 bytes and 100 bytes of a third remain, so two rows are
  // read.
  cut.resize(16 + 2 * 156 + 100);
  family.OnSearchRsp(Body(cut));
  EXPECT_EQ(family.GetCurListCount(), 2);
}

TEST_F(FamilyFixture, TheJoinCooldownCountsFromTheLastLeaveByTheLevelsRow) {
  ServerClock clock(1766210400);
  EXPECT_EQ(family.GetNextJoinFamilyTime(), 0) << "no base record";
  GeBaseInfoData* base = GetOrCreateBaseInfoData(kSelf);
  base->SetLevel(30);
  EXPECT_EQ(family.GetNextJoinFamilyTime(), 0) << "no table";
  const GeTableRow* row = FindTableRow("AxFamilyInoutTable");
  ASSERT_NE(row, nullptr);
  rbin::RbinTableWriter cooldowns(*row);
  // The two rows differ so that a wrong choice shows: level 30 waits 60 minutes and level 31 only
  // 5, which would already be over 600 seconds after leaving.
  for (const int32_t level : {30, 31}) {
    const size_t r = cooldowns.AddRecord();
    cooldowns.PutI32(r, 0, level);
    cooldowns.PutI32(r, 4, level == 30 ? 60 : 5);
  }
  auto* table = new AxFamilyInoutTable();
  ASSERT_TRUE(tables.Reload(*table, cooldowns));
  tables.Store().SetFamilyInoutTable(table);
  EXPECT_EQ(family.GetNextJoinFamilyTime(), 0) << "never left (0): the hour is long over";
  // The leave time from the server's answer, then the minutes of the level's row.
  scripts.Recorder().Clear();
  // The first four bytes stay 0 for success, and the leave time follows at offset 4.
  Bytes leave(8, 0);
  PutLeU32(leave.data(), 4, 1766209800);
  family.OnActorLeaveTsRsp(Body(leave));
  EXPECT_EQ(family.GetSearchLists().iLeaveTime, 1766209800);
  EXPECT_EQ(Events("FamilyJoinCDRsp").size(), 1u);
  // The leave was 600 seconds before the clock's time, and an hour is 3600 seconds, so 3000
  // remain.
  EXPECT_EQ(family.GetNextJoinFamilyTime(), 3000);
  clock.Set(1766209800);
  EXPECT_EQ(family.GetNextJoinFamilyTime(), 0) << "no time has passed";
  // Exactly at the end of the hour nothing remains, so the limit itself counts as over.
  clock.Set(1766209800 + 3600);
  EXPECT_EQ(family.GetNextJoinFamilyTime(), 0);
  base->SetLevel(32);
  // One second after leaving, level 30 would still have 3599 seconds to wait. The 0 therefore
  // comes from the missing row.
  clock.Set(1766209801);
  EXPECT_EQ(family.GetNextJoinFamilyTime(), 0) << "no row for the level";
  // This table was set on the store by hand rather than through tables.Load, so it is taken out by
  // hand as well.
  tables.Store().SetFamilyInoutTable(nullptr);
}

TEST_F(FamilyFixture, JoinAnswersNameTheFamilyAndTheApplicationListsAreBounded) {
  const auto join = [](int32_t value, const char* name) {
    // The body is a four-byte number and a 16-byte name field at offset 4. Names passed in must
    // not be longer than 16 bytes.
    Bytes b(20, 0);
    PutLeU32(b.data(), 0, uint32_t(value));
    std::memcpy(b.data() + 4, name, std::strlen(name));
    return b;
  };
  // The two answers read their number in opposite ways. For OnJoinRsp 0 means the request is
  // waiting and any other value here is an error code; for OnJoinResult 1 is acceptance and 0
  // refusal.
  family.OnJoinRsp(Body(join(0, "甲盟")));
  family.OnJoinRsp(Body(join(6002, "甲盟")));
  family.OnJoinResult(Body(join(1, "甲盟")));
  family.OnJoinResult(Body(join(0, "乙盟")));
  EXPECT_EQ(shown, (std::vector<std::string>{"FAMILY_WAITING_JOIN_RSP(甲盟)", "#6002(甲盟)", "FAMILY_JOIN_OK(甲盟)",
                                             "FAMILY_JOIN_FAIL(乙盟)"}));
  ASSERT_EQ(Events("FamilyJoinResultOK").size(), 1u);
  EXPECT_EQ(Events("FamilyJoinResultOK")[0].args[1].text, "甲盟");
  // A name filling its 16 bytes without a zero byte is read to the field's width, not past it.
  Bytes full = join(0, "abcdefghijklmnop");
  // The extra q sits directly behind the full name field, so reading one byte too far would show
  // up in the text.
  full.push_back('q');
  shown.clear();
  family.OnJoinRsp(Body(full));
  EXPECT_EQ(shown, std::vector<std::string>{"FAMILY_WAITING_JOIN_RSP(abcdefghijklmnop)"});
  // Applicants: at most 20, each view ordered.
  const auto applicants = [](size_t at, int32_t count, int32_t rows) {
    // The list has a head of the given size and rows of 57 bytes. The count field is set apart
    // from the rows present so that each limit can be tested alone; the 4 spare bytes at the end
    // are too few for another row.
    Bytes b(at + size_t(rows) * 57 + 4, 0);
    PutLeU32(b.data(), 4, uint32_t(count));
    for (int32_t i = 0; i < rows; ++i) {
      uint8_t* r = b.data() + at + size_t(i) * 57;
      familytest::PutU64(r, 4, 0x8000 + uint64_t(i));
      const std::string name = "a" + std::to_string(i);
      std::memcpy(r + 12, name.data(), name.size());
      // Multiplying by 7 modulo 25 gives 25 different values out of order, 10, 17, 24, 31, 13 and
      // so on, so the rows don't arrive already sorted.
      PutLeU32(r, 45, uint32_t(10 + (i * 7) % 25));
    }
    return b;
  };
  SetTestMainPlayerId(kSelf);
  GetOrCreateBaseInfoData(kSelf);
  family.OnJoinListRsp(Body(applicants(8, 25, 25)));
  // A reference is kept, so the check after the second answer below sees the new contents.
  FamilyJoinSort& sort = family.GetJoinSort();
  ASSERT_EQ(sort.all.size(), 20u);
  // The view holds pointers to the applicants, and neighbours are compared on the number at offset
  // 45, which must never rise from one to the next.
  for (size_t i = 1; i < sort.views[1].size(); ++i)
    EXPECT_GE(GetLeI32(sort.views[1][i - 1]->bytes, 45), GetLeI32(sort.views[1][i]->bytes, 45));
  EXPECT_EQ(Events("FamilyJoinListChange").size(), 1u);
  family.OnJoinListRsp(Body(applicants(8, 20, 3)));
  EXPECT_EQ(sort.all.size(), 3u) << "the rows present";
  // The application list has its own limit of 10, half that of the applicants above.
  family.OnApplicationListInfoRsp(Body(applicants(8, 12, 12)));
  EXPECT_EQ(family.GetApplications().size(), 10u);
  ASSERT_EQ(Events("UpdateFamilyJoinApplicationList").size(), 1u);
}

// ---- the record's answers

TEST_F(FamilyFixture, TheSameFamilysDataRaisesNothingAndAnotherFamilysReloadsItsHistory) {
  // The first answer makes the record and raises HaveFamily. The contribution of 5 is the base
  // from which the later change is measured.
  ASSERT_TRUE(Answer(kOwnFamily, 5));
  EXPECT_EQ(Events("HaveFamily").size(), 1u);
  family.AddHistoryEvent(ValueEvent(k1400, 4, 2).data());
  ASSERT_TRUE(Answer(kOwnFamily, 5));
  EXPECT_EQ(Events("HaveFamily").size(), 1u);
  EXPECT_EQ(family.GetHistory().size(), 1u) << "not reloaded";
  EXPECT_TRUE(Events("FamilySumContributionChange").empty());
  ASSERT_TRUE(Answer(kOwnFamily, 12));
  ASSERT_EQ(Events("FamilySumContributionChange").size(), 1u);
  // The event carries the change, 12 - 5 = 7, not the new total.
  EXPECT_EQ(Events("FamilySumContributionChange")[0].args[1].number, 7);
  ASSERT_TRUE(Answer(kOtherFamily));
  EXPECT_EQ(Events("HaveFamily").size(), 2u);
  EXPECT_TRUE(family.GetHistory().empty()) << "the other family has no file";
  // The history remembers which family it was loaded for, and that id moves on even when there was
  // no file to load.
  EXPECT_EQ(family.GetHistoryFamilyId(), kOtherFamily);
}

TEST_F(FamilyFixture, LeavingDismissalAndExpulsionRemoveTheRecordAndEmptyTheHistory) {
  // Every way out of the family starts from the same state. The recorder is cleared last, so
  // removed can expect exactly one of each event.
  const auto withHistory = [&] {
    ASSERT_TRUE(Answer(kOwnFamily));
    family.AddHistoryEvent(ValueEvent(k1400, 4, 2).data());
    scripts.Recorder().Clear();
  };
  // Checks the result all departures share: no record, no history, one DestroyFamily and one event
  // naming the way it happened.
  const auto removed = [&](const char* event) {
    EXPECT_EQ(FindFamilyData(kSelf), nullptr) << event;
    EXPECT_TRUE(family.GetHistory().empty()) << event;
    EXPECT_EQ(Events(event).size(), 1u);
    EXPECT_EQ(Events("DestroyFamily").size(), 1u) << event;
  };
  withHistory();
  family.OnLeaveRsp(Body(Bytes(4, 0)));
  removed("FamilyRoleLeave");
  EXPECT_EQ(Events("FamilyRoleLeave")[0].args[1].text, "clan");
  withHistory();
  Bytes dismiss(8, 0);
  familytest::PutU64(dismiss.data(), 0, kOtherFamily);  // any family's dismissal
  family.OnBcDismiss(Body(dismiss));
  removed("FamilyDismissByShaikh");
  // An expulsion of another member keeps the record without him; of the player removes it.
  const auto kick = [](uint64_t target) {
    Bytes b(104, 0);
    std::memcpy(b.data() + 8, "Mate", 4);
    // The family's id is at 40 and the expelled member's at 64. That second id decides whether a
    // member or the whole record is removed.
    familytest::PutU64(b.data(), 40, kOwnFamily);
    familytest::PutU64(b.data(), 64, target);
    std::memcpy(b.data() + 72, target == kSelf ? "Self" : "Mate", 4);
    return b;
  };
  withHistory();
  family.OnBcKickout(Body(kick(kMate)));
  ASSERT_NE(FindFamilyData(kSelf), nullptr);
  EXPECT_FALSE(FindFamilyData(kSelf)->IsMember(kMate));
  EXPECT_EQ(family.GetHistory().size(), 1u);
  ASSERT_EQ(Events("FamilyKickOutMember").size(), 1u);
  EXPECT_EQ(Events("FamilyKickOutMember")[0].args[1].text, "Mate");
  // The expulsion of kMate has already raised FamilyKickOutMember, so it must be cleared before
  // removed counts that event again.
  scripts.Recorder().Clear();
  family.OnBcKickout(Body(kick(kSelf)));
  removed("FamilyKickOutMember");
  // A refused leave changes nothing.
  withHistory();
  Bytes refused(4, 0);
  // A result other than 0 is a refusal, and record and history must outlast it.
  PutLeU32(refused.data(), 0, 6003);
  family.OnLeaveRsp(Body(refused));
  EXPECT_NE(FindFamilyData(kSelf), nullptr);
  EXPECT_TRUE(Events("DestroyFamily").empty());
}

TEST_F(FamilyFixture, RecordAnswersUpdateTheLeaderDutiesVoiceRoomFortsAndCustomData) {
  ASSERT_TRUE(Answer(kOwnFamily));
  // The pointer is taken once and read after each answer, so these answers have to change the
  // record in place.
  GeFamilyData* record = FindFamilyData(kSelf);
  // The leader changes only for the record's family.
  Bytes shaikh(64, 0);
  // The new leader's id is at 0, the name at 8 and the family at 40. Only the family id is changed
  // between the two calls.
  familytest::PutU64(shaikh.data(), 0, kSelf);
  std::memcpy(shaikh.data() + 8, "Self", 4);
  familytest::PutU64(shaikh.data(), 40, kOtherFamily);
  family.OnBcChangeShaikh(Body(shaikh));
  EXPECT_EQ(record->GetLeaderId(), kMate);
  familytest::PutU64(shaikh.data(), 40, kOwnFamily);
  family.OnBcChangeShaikh(Body(shaikh));
  EXPECT_EQ(record->GetLeaderId(), kSelf);
  Bytes duty(16, 0);
  // The member is at 4 and the new duty at 12, behind a result left at 0. kMate goes from duty 1
  // to 3.
  familytest::PutU64(duty.data(), 4, kMate);
  PutLeU32(duty.data(), 12, 3);
  family.OnChangeMemberDutyRsp(Body(duty));
  EXPECT_EQ(record->GetMemberDuty(kMate), 3u);
  Bytes pztalk(16, 0);
  std::memcpy(pztalk.data() + 4, "room-7", 6);
  family.OnUpdatePztalkRsp(Body(pztalk));
  // The name is kept in two places, the family system and the record, and both must follow the
  // answer.
  EXPECT_EQ(family.GetVoiceRoomName(), "room-7");
  EXPECT_EQ(record->GetVoiceGroupId(), "room-7");
  // Forts: as many as the record holds of those present.
  Bytes forts(8 + 5 * 28, 0);
  // The count claims 9 forts while five rows of 28 bytes are present, each numbered from 40 so
  // that a wrong stride would give a wrong number.
  PutLeU32(forts.data(), 4, 9);
  for (uint32_t i = 0; i < 5; ++i) PutLeU32(forts.data(), 8 + i * 28, 40 + i);
  family.OnFortInfoRsp(Body(forts));
  EXPECT_EQ(GetLeU32(record->GetFort(0), 0), 40u);
  EXPECT_EQ(GetLeU32(record->GetFort(2), 0), 42u);
  // Custom data: another family's answer changes nothing; a count of 12 keeps 8.
  const auto custom = [](uint64_t familyId, int32_t count) {
    // 588 bytes are a 12-byte head and 8 entries of 72 bytes. Each entry starts with its own
    // place, 1 to 8, so the last one kept can be recognised.
    Bytes b(588, 0);
    familytest::PutU64(b.data(), 0, familyId);
    PutLeU32(b.data(), 8, uint32_t(count));
    for (size_t i = 0; i < 8; ++i) b[12 + i * 72] = uint8_t(i + 1);
    return b;
  };
  family.OnCustomRsp(Body(custom(kOwnFamily, 2)));
  EXPECT_EQ(family.GetCustomData().size(), 2u);
  family.OnCustomRsp(Body(custom(kOtherFamily, 5)));
  EXPECT_EQ(family.GetCustomData().size(), 2u);
  family.OnCustomRsp(Body(custom(kOwnFamily, 12)));
  ASSERT_EQ(family.GetCustomData().size(), 8u);
  EXPECT_EQ(family.GetCustomData()[7][0], 8);
  // A kick's success names the member; PZ groups are bounded and open their panel.
  Bytes kicked(12, 0);
  familytest::PutU64(kicked.data(), 4, kMate);
  shown.clear();
  family.OnKickoutRsp(Body(kicked));
  // This id belongs to no member, so there is no name to show and the list of texts stays at one.
  familytest::PutU64(kicked.data(), 4, 0x9999);
  family.OnKickoutRsp(Body(kicked));
  EXPECT_EQ(shown, std::vector<std::string>{"FAMILY_KICK_OK(Mate)"});
  Bytes groups(768, 0);
  // 50 groups are claimed, and the system keeps 20.
  PutLeU32(groups.data(), 4, 50);
  family.OnCsGetListRsp(Body(groups));
  EXPECT_EQ(family.GetPZGroups().size(), 20u);
  EXPECT_EQ(scripts.Recorder().Count("SwitchScriptPanel"), 1u);
}

TEST_F(FamilyFixture, RelationAndBuildingAnswersAskForTheListsOrTheDataAgain) {
  ASSERT_TRUE(Answer(kOwnFamily));
  GetOrCreateBaseInfoData(kSelf)->SetFamily(kOwnFamily, "clan");
  Bytes change(100, 0);
  // Three names come in fields of 32 bytes, followed by the relation at 96. The event passes the
  // relation first and then the names in this order.
  std::memcpy(change.data(), "Mate", 4);
  std::memcpy(change.data() + 32, "clan", 4);
  std::memcpy(change.data() + 64, "Wolves", 6);
  PutLeU32(change.data(), 96, 2);
  net.Clear();
  family.OnBcChangeRelation(Body(change));
  ASSERT_EQ(Events("FamilyRelationChange").size(), 1u);
  const LuaRecorder::Call call = Events("FamilyRelationChange")[0];
  // The size is asserted before the arguments are indexed, so a shorter call ends the test instead
  // of reading past the end.
  ASSERT_EQ(call.args.size(), 5u);
  EXPECT_EQ(call.args[1].number, 2);
  EXPECT_EQ(call.args[2].text + "/" + call.args[3].text + "/" + call.args[4].text, "Mate/clan/Wolves");
  EXPECT_EQ(net.Sent().size(), 2u) << "the friend and the enemy lists";
  // The watch answer asks for both only when it succeeded; the building answer for the data.
  struct Case {
    // A pointer to the handler lets one loop drive four different answers, which all read their
    // result from the first four bytes.
    void (FamilySystem::*answer)(const NetMsgBody&);
    int32_t ret;
    size_t sent;
    std::vector<std::string> shown;
  };
  // Success shows no text and sends requests: two for the relation lists, one for the family data.
  // A refusal sends nothing and shows just its code.
  const Case cases[] = {{&FamilySystem::OnRelationWatchRsp, 0, 2, {}},
                        {&FamilySystem::OnRelationWatchRsp, 6004, 0, {"#6004()"}},
                        {&FamilySystem::OnBuildRsp, 0, 1, {}},
                        {&FamilySystem::OnBuildRsp, 6005, 0, {"#6005()"}},
                        {&FamilySystem::OnCsUnbindRsp, 0, 1, {}},
                        {&FamilySystem::OnTotemActivateRsp, 6006, 0, {"#6006()"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ret);
    net.Clear(), shown.clear();
    Bytes body(16, 0);
    PutLeU32(body.data(), 0, uint32_t(c.ret));
    (family.*c.answer)(Body(body));
    EXPECT_EQ(net.Sent().size(), c.sent);
    EXPECT_EQ(shown, c.shown);
  }
  // An empty unbind answer is no answer.
  net.Clear();
  // A body of zero bytes would count as success and send one request, as the case above shows. A
  // body without bytes must not be read as that zero.
  family.OnCsUnbindRsp(NetMsgBody());
  EXPECT_TRUE(net.Sent().empty());
}

// ---- the family quests after the family's data
namespace {
// The quest hooks capture nothing either, so what they record lives in static members. These keep
// their values between tests and are set afresh before use.
struct QuestCalls {
  static inline int retests = 0;
  static inline bool haveManager = true;
  static inline std::vector<int32_t> asked;
};
}  // namespace

TEST_F(FamilyFixture, TheFamilysDataAsksForTheQuestsTheDutyAllows) {
  auto quests = tabletest::StoredTables::Writer<AxFamilyAutoAcceptTask>();
  // Kind 3 has two rows with another kind between them, so the search must go on after a first
  // match. Kind 9 fits none of the duties tried.
  for (const auto& [kind, quest] : std::vector<std::pair<int32_t, int32_t>>{{1, 7001}, {2, 7002}, {3, 7003}, {9, 7009}, {3, 7013}}) {
    const size_t r = quests.AddRecord();
    quests.PutI32(r, 0, kind);
    quests.PutI32(r, 4, quest);
  }
  tables.Load<AxFamilyAutoAcceptTask>(quests);
  SocialWorldHooks hooks = GetSocialWorldHooks();
  hooks.retestFamilyQuestTriggers = [] { ++QuestCalls::retests; };
  hooks.acceptFamilyQuest = [](int32_t quest) {
    if (QuestCalls::haveManager) QuestCalls::asked.push_back(quest);
    // The return value tells the family system whether a quest manager was there to take the
    // quest.
    return QuestCalls::haveManager;
  };
  SetSocialWorldHooks(hooks);
  QuestCalls::retests = 0, QuestCalls::asked.clear(), QuestCalls::haveManager = true;

  // By the player's duty: 1 leader, 2 elder, 3 the ordinary members (5 and 3; not 6).
  struct Case {
    int32_t duty;
    std::vector<int32_t> asked;
  };
  // The same family is sent each time, so the quests are asked for again on every data answer, not
  // only when the family is new.
  for (const Case& c : std::vector<Case>{{5, {7003, 7013}}, {1, {7001}}, {2, {7002}}, {3, {7003, 7013}}, {6, {}}}) {
    QuestCalls::asked.clear();
    const int before = QuestCalls::retests;
    // kMate stays the leader by id even when kSelf has duty 1. The quests thus follow the player's
    // duty, not the record's leader id.
    Bytes block = familytest::FamilyBlock(kOwnFamily, {{kSelf, "Self", 10, c.duty}, {kMate, "Mate", 20, 4}}, kMate);
    ASSERT_TRUE(family.OnInfoRsp(Body(block)));
    EXPECT_EQ(QuestCalls::asked, c.asked) << "duty " << c.duty;
    // The count is compared with its value before the answer, so exactly one re-check per answer
    // is required, even when duty 6 asks for no quest.
    EXPECT_EQ(QuestCalls::retests, before + 1) << "duty " << c.duty;
  }

  // Without a quest manager the rows stop at the first that holds.
  QuestCalls::haveManager = false, QuestCalls::asked.clear();
  ASSERT_TRUE(Answer(kOwnFamily));
  EXPECT_TRUE(QuestCalls::asked.empty());

  // The contribution notice re-checks too (9560); a refused answer (no record made) does not.
  QuestCalls::haveManager = true, QuestCalls::asked.clear();
  family.OnContributionInfo(Body(Bytes(64, 0)));
  // The last Answer gave kSelf duty 5 again, which allows both quests of kind 3.
  EXPECT_EQ(QuestCalls::asked, (std::vector<int32_t>{7003, 7013}));
  // With no main player there is nobody to keep a record for, so the answer fails and neither hook
  // may be reached.
  SetTestMainPlayerId(0);
  const int retests = QuestCalls::retests;
  EXPECT_FALSE(Answer(kOwnFamily));
  EXPECT_EQ(QuestCalls::retests, retests);
  // The id is put back so that the fixture's cleanup runs with the same player as in the other
  // tests.
  SetTestMainPlayerId(kSelf);
}

}  // namespace familyhistorytest
