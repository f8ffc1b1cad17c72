// The records scripts get by value and build themselves, on the script test world's host: the
// registered names and prototypes against the committed lists; marriage, chat and profile records,
// buff ids and bottle throwers; list-view pages and rows copied whole and changed only where their
// shapes agree; the arena's default rows and quest reward groups built from Lua; the family's
// instance and totem rows outside their arrays, the legion's member list and the thank list's
// copies. The lists without a class (cells, row lists, reward lists) are freed by their collector.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/systems/AxGameDrifter.h"
#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "lua.h"
#include "net/NetMsgBody.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/support/FamilyBlockBuilder.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"
#include "ui/hypertext/GuiLVData.h"

namespace gamescriptrecordpages {

using namespace scriptworld;

// Module functions and constructors under their Lua names; a dispatcher lists its prototypes in
// the order of its failure message.
const std::vector<std::vector<const char*>> kFunctions = {
    // Players and chat.
    {"AxGetPlayerMarriageInfo", "AxGetPlayerMarriageInfo(AxIdType)"},
    {"AxGetPlayerListByRange", "AxGetPlayerListByRange(float)"},
    {"AxGetMonsterListByRange", "AxGetMonsterListByRange(float)"},
    {"AxMarriageInfo", "AxMarriageInfo::AxMarriageInfo()"},
    {"AxChatPlayerBriefInfo", "AxChatPlayerBriefInfo::AxChatPlayerBriefInfo()"},
    {"AxPlayerProfile", "AxPlayerProfile::AxPlayerProfile()"},
    // List-view data.
    {"GuiLVDataLine", "GuiLVDataLine()"},
    {"GuiLVDataPage", "GuiLVDataPage::GuiLVDataPage()"},
    // Arena, instances, bosses and quests.
    {"ArenaResultItem_Default", "ArenaResultItem::Default()"},
    {"ArenaSignedItem_Default", "ArenaSignedItem::Default()"},
    {"GetResultAwardInfo", "GetResultAwardInfo(int,ArenaResultType)"},
    {"ArenaInternalInfo", "ArenaInternalInfo(unsigned int,int,int)"},
    {"ArenaRewardInfo", "ArenaRewardInfo()"},
    {"AxGetInstanceAwardInfo", "AxGetInstanceAwardInfo()"},
    {"InstanceAwardInfo", "InstanceAwardInfo()"},
    {"AxGetInstanceChooseLevels", "AxGetInstanceChooseLevels(int)"},
    {"AxGetBossInfoByPage", "AxGetBossInfoByPage(char const *)"},
    {"AxGetBossRewards", "AxGetBossRewards(int)"},
    {"AxGetQuestNeedGoods", "AxGetQuestNeedGoods()"},
    {"AxGetQuestRewardGroup", "AxGetQuestRewardGroup(int,int)"},
    {"QuestRewardGroup", "QuestRewardGroup(std::string const &)", "QuestRewardGroup(QuestRewardGroup const &)"},
    // Family, forts and capitols.
    {"ZQFamilySystem_GetRespondMember", "ZQFamilySystem::GetRespondMember(int)"},
    {"ZQFamilySystem_GetForceFamilyMember", "ZQFamilySystem::GetForceFamilyMember(AxIdType const)"},
    {"AxSetWorldmapFamilymate", "AxSetWorldmapFamilymate(std::vector< WorldMapFamilymateInfo >)"},
    {"GetFortInfo", "GetFortInfo(int)"},
    {"GetMyFortInfo", "GetMyFortInfo()"},
    {"GetCapitolInfo", "GetCapitolInfo(int)"},
    {"GetMyCapitolInfo", "GetMyCapitolInfo()"},
    {"SetFortInfo", "SetFortInfo(int,AxFortInfo)"},
    {"GetFireWarTimes", "GetFireWarTimes()"},
    {"FAMILY_CREATE_RESPONSE_INFO", "FAMILY_CREATE_RESPONSE_INFO::FAMILY_CREATE_RESPONSE_INFO()"},
    {"LUA_FAMILY_MINI_INFO", "LUA_FAMILY_MINI_INFO::LUA_FAMILY_MINI_INFO()"},
    {"FAMILY_TOTEM_STRUCT", "FAMILY_TOTEM_STRUCT::FAMILY_TOTEM_STRUCT()"},
    {"SFriendRetunThankList", "SFriendRetunThankList::SFriendRetunThankList()"},
    {"AxFortInfo", "AxFortInfo()"},
    {"AxCapitolInfo", "AxCapitolInfo()"},
};

// Methods and attribute setters as "Class.member".
const std::vector<std::vector<const char*>> kMembers = {
    {"AxBuffInfo.GetInstanceID", "GetInstanceID(AxBuffInfo const *)"},
    {"GameReplyingDrifter.SetThrower", "SetThrower(GameReplyingDrifter *,GameDrifterOperator const &)"},
    {"AxMarriageInfo.MarriageType", "MarriageType(AxMarriageInfo *,int)"},
    {"AxMarriageInfo.MateName", "MateName(AxMarriageInfo *,std::string const &)"},
    {"AxMarriageInfo.LastMarriageChangeTime", "LastMarriageChangeTime(AxMarriageInfo *,unsigned int)"},
    {"AxMarriageInfo.LastMarriageDuelRegisterTime", "LastMarriageDuelRegisterTime(AxMarriageInfo *,unsigned int)"},
    {"AxChatPlayerBriefInfo.ullId", "ullId(AxChatPlayerBriefInfo *,AxIdType const &)"},
    {"AxChatPlayerBriefInfo.sServerId", "sServerId(AxChatPlayerBriefInfo *,short)"},
    {"GuiLVDataLine.AddCell", "AddCell(GuiLVDataLine *,std::string const &)"},
    {"GuiLVDataLine.AddCellProp", "AddCellProp(GuiLVDataLine *,unsigned int,std::string const &,std::string const &)"},
    {"GuiLVDataLine.RemoveCellProp", "RemoveCellProp(GuiLVDataLine *,unsigned int,std::string const &)"},
    {"GuiLVDataLine.Clear", "Clear(GuiLVDataLine *)"},
    {"GuiLVDataLine.ChangeData", "ChangeData(GuiLVDataLine *,GuiLVDataLine const &)"},
    {"GuiLVDataPage.GetRow", "GetRow(GuiLVDataPage const *,unsigned int)"},
    {"GuiLVDataPage.GetCell", "GetCell(GuiLVDataPage const *,unsigned int,unsigned int)"},
    {"GuiLVDataPage.ChangeData",
     "ChangeData(GuiLVDataPage *,unsigned int const,unsigned int const,std::string const &,std::string const &)",
     "ChangeData(GuiLVDataPage *,GuiLVDataPage const &)"},
    {"GuiLVDataPage.AddLine", "AddLine(GuiLVDataPage *,GuiLVDataLine const &)"},
    {"GuiLVDataPage.m_LineArray", "m_LineArray(GuiLVDataPage *,GuiLVDataPage::GuiLVDataLines const &)"},
    {"ArenaRewardInfo.AddAccInfo", "AddAccInfo(ArenaRewardInfo *,ArenaRewardACCInfo)"},
    {"InstanceAwardInfo.Clear", "Clear(InstanceAwardInfo *)"},
    {"InstanceAwardInfo.AddItem", "AddItem(InstanceAwardInfo *,InstanceAwardItem &)"},
    {"InstanceAwardInfo.AddPlayer", "AddPlayer(InstanceAwardInfo *,InstancePlayerHurtInfo &)"},
    {"QuestRewardGroup.Add", "Add(QuestRewardGroup *,QuestRewardType,int,int,int)",
     "Add(QuestRewardGroup *,QuestRewardType,int,int)", "Add(QuestRewardGroup *,QuestRewardType,int)",
     "Add(QuestRewardGroup *,QuestReward const &)"},
    {"QuestRewardGroup.GetRewards", "GetRewards(QuestRewardGroup *)"},
    {"FAMILY_CREATE_RESPONSE_INFO.GetMemberInfo", "GetMemberInfo(FAMILY_CREATE_RESPONSE_INFO *,int)"},
    {"LUA_FAMILY_MINI_INFO.GetInstanceInfo", "GetInstanceInfo(LUA_FAMILY_MINI_INFO *,int)"},
    {"LUA_FAMILY_MINI_INFO.GetTotemInfo", "GetTotemInfo(LUA_FAMILY_MINI_INFO *,int)"},
    {"LegionFamily.GetFamilyMemberList", "GetFamilyMemberList(LegionFamily *)"},
    {"SFriendRetunThankList.vecNames", "vecNames(SFriendRetunThankList *,StringVector const &)"},
    {"SFriendRetunThankList.vecIds", "vecIds(SFriendRetunThankList *,IdTypeVector const &)"},
    {"AxFortInfo.SetSignupGuildSize", "SetSignupGuildSize(AxFortInfo *,int)"},
    {"AxFortInfo.SetAttackGuildSize", "SetAttackGuildSize(AxFortInfo *,int)"},
};

// The two lists are checked separately because methods are looked up by class and member, while
// functions and constructors are looked up by one module-level name.
TEST(GameScriptRecordPagesList, TheRegisteredTablesHoldTheCommittedNamesAndPrototypes) {
  // In a row the first string is the lookup name and the rest are its prototypes. A row with more
  // than one prototype, such as QuestRewardGroup, is therefore an overloaded function.
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered(true));
  bindingtest::ExpectListed(kMembers, bindingtest::RegisteredMembers());
}

// A script and the exact text it must produce: "ok:" with the returned value, or "err:" with the
// error message. The comparison is for equality, so the wording of a binding error is part of what
// is tested. Both are std::string because several scripts and messages are joined at run time.
struct Case {
  std::string code;
  std::string expected;
};

// Runs scripts in the Lua state owned by the script module rather than in one of its own, so
// globals set by a test have to be removed again in TearDown. The world is a member and so exists
// before SetUp and still exists during TearDown, when the last script copies are collected.
class GameScriptRecordPages : public ::testing::Test {
protected:
  void SetUp() override {
    AxScriptsManager::Instance();
    luaopen_GameScript(L());
    // Drops whatever opening the module left on the stack, so the tests start from an empty one.
    lua_settop(L(), 0);
    // Row fills three consecutive words from one number, so Row(7, 'x') has Data 7, WParam 8 and
    // LParam 9 and a single cell; the tests rely on these values later. Page appends the given
    // rows in order. Held collects the names of globals that TearDown must clear.
    Run("G = GameScript Held = {}\n"
        "function Row(data, ...)\n"
        "  local l = G.GuiLVDataLine()\n"
        "  l.Data, l.WParam, l.LParam = data, data + 1, data + 2\n"
        "  for _, t in ipairs({...}) do l:AddCell(t) end\n"
        "  return l\n"
        "end\n"
        "function Page(...)\n"
        "  local p = G.GuiLVDataPage()\n"
        "  for _, r in ipairs({...}) do p:AddLine(r) end\n"
        "  return p\n"
        "end");
  }
  // Lent records are locals of the test body and are already gone when this runs, so their globals
  // are cleared before anything else can use them. Held covers names that went through Lend or
  // Native; the fixed list covers globals that scripts set without either helper.
  void TearDown() override {
    LuaEvalOn(L(), "for k in pairs(Held) do _G[k] = nil end Held = {} "
                   "for _, k in ipairs({'Marked', 'Source', 'TwoTaken', 'ThreeTaken', 'PageTaken', 'F'}) do _G[k] = nil end");
    // The collection has to follow the clearing above, because a copy still reachable from a
    // global would not be freed.
    lua_gc(L(), LUA_GCCOLLECT, 0);  // every copy made is the script's to free (AddressSanitizer)
  }
  // Asks the module for its state on each call and keeps no pointer of its own.
  lua_State* L() { return GeScriptModuleLuaImpl::Peek()->GetLuaState(); }
  // The added "return true" gives a successful script one known result. A failure ends this
  // function but not the test that called it, since a fatal assertion returns only from the
  // function it stands in; a later Native call on an unset global then reports that as well.
  void Run(const std::string& code) { ASSERT_EQ(LuaEvalOn(L(), code + "\nreturn true"), "ok:true") << code; }
  // The cases share one Lua state and run in the order listed, so a later one sees the globals and
  // native records an earlier one changed. A failing case does not stop the rest, and its script
  // is printed with the mismatch.
  void Check(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(LuaEvalOn(L(), c.code), c.expected) << c.code;
  }
  // A native record lent to Lua as a global: the test keeps it.
  template <class T>
  void Lend(const char* name, T& record) {
    // The 0 keeps ownership with the caller, so collecting the userdata leaves the record alone.
    // The type slot is dereferenced, which requires T to be a class the binding knows.
    ScriptBindPushPointer(L(), &record, *ScriptBindSlot<T>(), 0);
    lua_setglobal(L(), name);
    // Noted in Held because the global would otherwise outlive the record it points at.
    Run(std::string("Held = Held or {} Held['") + name + "'] = true");
  }
  // The native object of a global the script made (rows and pages are read back here: cells have
  // no members for scripts).
  template <class T>
  const T& Native(const char* global) {
    Run(std::string("Held = Held or {} Held['") + global + "'] = true");
    lua_getglobal(L(), global);
    ScriptBindUserdata* ud = ScriptBindGetUserdata(L(), -1);
    // The pointer stays valid after the pop, since the global still refers to the userdata and
    // keeps it from being collected.
    lua_pop(L(), 1);
    // Static, so that the reference returned on failure does not point at a dead local.
    static const T kNone{};
    // Catches a global that is unset or holds a plain Lua value, and a wrapper with a null
    // pointer. The test is marked failed and goes on with an empty record instead of crashing.
    if (!ud || !ud->ptr) {
      ADD_FAILURE() << global << " holds no record";
      return kNone;
    }
    // The cast does not look at the type recorded in the userdata, so T must be the class the
    // script really built. The reference is good for as long as the global holds that object.
    return *static_cast<const T*>(ud->ptr);
  }
  // Collects the cell texts in column order, so one comparison covers both the number of cells and
  // their contents.
  static std::vector<std::string> Texts(const GuiLVDataLine& row) {
    std::vector<std::string> texts;
    for (const GuiLVDataCell& cell : row.Cells()) texts.push_back(cell.m_Text);
    return texts;
  }

  ScriptTestWorld world;
};

// ---- players

TEST_F(GameScriptRecordPages, PlayerRecordsAreNewCopiesAndRefuseMissingObjects) {
  // The values are distinct so that each can be recognised in the output: 1234 comes back as the
  // change time and 56 as the duel registration time.
  GetOrCreateBaseInfoData(kOther)->SetMarriage({kMate, kMateName, 1234, 56});
  AxBuffInfo buff;
  // Needs more than 32 bits on purpose: 5 in the high half and 7 in the low half print as
  // 21474836487, so a cut-off id would be noticed.
  buff.instanceId = 0x500000007ull;
  Lend("buff", buff);
  GameReplyingDrifter drifter;
  Lend("drifter", drifter);
  GameDrifterOperator thrower(AxIdType(3, 1), "thrower");
  Lend("thrower", thrower);
  // The script constructor takes the high half first, the reverse of the C++ one: G.AxIdType(1, 2)
  // is 4294967298, whereas AxIdType(3, 1) above is 0x100000003. Splitting the id also avoids
  // passing a 64-bit value as a Lua number.
  const std::string other = "G.AxIdType(" + std::to_string(kOther >> 32) + ", " + std::to_string(kOther & 0xFFFFFFFFu) + ")";
  // Shared tail for the marriage cases; it expects a local m and prints type, mate in brackets,
  // change time and registration time.
  const std::string marriage = "return m.MarriageType .. '[' .. m.MateName .. ']' .. m.LastMarriageChangeTime .. ' ' .. "
                               "m.LastMarriageDuelRegisterTime";
  // Type -1 marks a player without data, while a record built by the script starts at 0. Storing
  // 40000 in 16 signed bits wraps to 40000 - 65536 = -25536. Taking SetThrower out of the
  // metatable's '.fn' table allows a call with nil as the object itself. The final "10" is two
  // sizes, 1 for the list that was pushed to and 0 for the other.
  Check({
      {"local m = G.AxGetPlayerMarriageInfo(" + other + ") " + marriage, "ok:1[" + kMateName + "]1234 56"},
      {"local m = G.AxGetPlayerMarriageInfo(G.AxIdType(9, 9)) " + marriage, "ok:-1[]0 0"},
      {"local m = G.AxMarriageInfo() " + marriage, "ok:0[]0 0"},
      {"return G.AxGetPlayerMarriageInfo(5)",
       "err:Error in AxGetPlayerMarriageInfo (arg 1), expected 'AxIdType' got 'number'"},
      {"return G.AxMarriageInfo(1)", "err:Error in AxMarriageInfo::AxMarriageInfo expected 0..0 args, got 1"},
      // A chat brief starts at id 0 and server 0; the server keeps 16 signed bits.
      {"local b = G.AxChatPlayerBriefInfo() local s = b.ullId:ToString() .. ' ' .. b.sServerId "
       "b.sServerId = 40000 return s .. ' ' .. b.sServerId",
       "ok:0 0 -25536"},
      {"local p = G.AxPlayerProfile() return p.Level .. p.GS .. p.Charm .. p.nMarriageType .. p.LastMarriageTime", "ok:00000"},
      // Each id read is a new copy: changing one changes neither the other nor the buff.
      {"local a, b = buff:GetInstanceID(), buff:GetInstanceID() a:FromString('9') "
       "return tostring(swig_equals(a, b)) .. ' ' .. a:ToString() .. ' ' .. b:ToString() .. ' ' .. "
       "buff:GetInstanceID():ToString()",
       "ok:false 9 21474836487 21474836487"},
      {"drifter:SetThrower(thrower) return true", "ok:true"},
      {"drifter:SetThrower(nil)", "err:Error in SetThrower (arg 2), expected 'GameDrifterOperator const &' got 'nil'"},
      {"getmetatable(drifter)['.fn'].SetThrower(nil, thrower)",
       "err:Error in GameReplyingDrifter_SetThrower (arg 1), expected 'GameReplyingDrifter *' got 'nil'"},
      // Outside the world no one is around; the lists are id vectors all the same.
      {"local p, m = G.AxGetPlayerListByRange(0), G.AxGetMonsterListByRange(0) p:push_back(G.AxIdType(0, 1)) "
       "return p:size() .. m:size()",
       "ok:10"},
      {"return G.AxGetMonsterListByRange('far')",
       "err:Error in AxGetMonsterListByRange (arg 1), expected 'float' got 'string'"},
  });
  // The script changed its copy to 9, and the buff must not have followed.
  EXPECT_EQ(buff.instanceId, 0x500000007ull);
  // Both refused calls came after the successful one, so this also shows that they left the
  // thrower in place.
  EXPECT_EQ(drifter.GetThrower().GetId().ToValue(), 0x100000003ull);
  EXPECT_STREQ(drifter.GetThrower().GetName(), "thrower");
  // Resets the player's marriage so that the values set at the start do not stay in the shared
  // base data.
  GetOrCreateBaseInfoData(kOther)->SetMarriage({});
}

// ---- list-view pages and rows

TEST_F(GameScriptRecordPages, PagesAndRowsCopyWholeAndChangeOnlyRowsOfTheirShape) {
  // Marks can be set through a page but not on a loose row, which is why Three begins as a page
  // and is then replaced by its first row. Copied and Cleared are two reads of the same row, so
  // clearing one must leave the other alone. Q takes its rows after A has been changed but before
  // 'late' is set; that order is what tells a deep copy from shared rows.
  Run(
      // A cleared row: no cells, no words, no marks (the row read back first carries the page's marks).
      "Marked = Page(Row(5, 'a', 'b')) Marked:SetSelected(0) Marked:SetHover(0) "
      "Copied = Marked:GetRow(0) Cleared = Marked:GetRow(0) Cleared:AddCellProp(0, 'Style', 'x') Cleared:Clear()\n"
      // A property set twice keeps the second value; removing an absent one or outside the cells does nothing.
      "Props = Row(1, 'a') Props:AddCellProp(0, 'Style', 'one') Props:AddCellProp(0, 'Style', 'two') "
      "Props:RemoveCellProp(0, 'Absent') Props:AddCellProp(1, 'Style', 'x') Props:RemoveCellProp(3, 'Style')\n"
      // Rows of 2 and 3 cells do not change; rows of 3 take words, texts and properties, keep marks.
      "Two = Row(1, 'a', 'b') TwoTaken = Two:ChangeData(Row(9, 'x', 'y', 'z'))\n"
      "Three = Page(Row(1, 'a', 'b', 'c')) Three:SetSelected(0) Three:SetHover(0) Three = Three:GetRow(0) "
      "Source = Row(7, 'x', 'y', 'z') Source:AddCellProp(2, 'Color', 'red') ThreeTaken = Three:ChangeData(Source)\n"
      // Pages of three rows whose second rows differ: the first row changes, the change stops there.
      "A = Page(Row(1, 'a'), Row(2, 'b'), Row(3, 'c')) "
      "PageTaken = A:ChangeData(Page(Row(10, 'x'), Row(20, 'y', 'y2'), Row(30, 'z')))\n"
      // The row list read from one page and stored in another: deep copies both ways.
      "Q = G.GuiLVDataPage() Q.m_LineArray = A.m_LineArray A:ChangeData(0, 0, 'Style', 'late')");
  const GuiLVDataLine& copied = Native<GuiLVDataLine>("Copied");
  EXPECT_TRUE(copied.IsSelected() && copied.IsHovered()) << "a row read back keeps its marks";
  const GuiLVDataLine& cleared = Native<GuiLVDataLine>("Cleared");
  EXPECT_TRUE(cleared.Cells().empty());
  // The row held 5, 6 and 7 before, so a word that was not cleared would make the sum nonzero.
  EXPECT_EQ(cleared.Data + cleared.WParam + cleared.LParam, 0u);
  EXPECT_FALSE(cleared.IsSelected() || cleared.IsHovered());
  const GuiLVDataLine& props = Native<GuiLVDataLine>("Props");
  // One cell means that setting a property at index 1 did not create a second one. The check is
  // fatal because the next line reads cell 0.
  ASSERT_EQ(props.Cells().size(), 1u);
  EXPECT_EQ(props.Cells()[0].m_PropMap, (std::map<std::string, std::string>{{"Style", "two"}}));

  // The three results are in the order Two, Three, page. False for the page does not mean it is
  // untouched: its first row has already changed when the second is refused.
  Check({{"return tostring(TwoTaken) .. tostring(ThreeTaken) .. tostring(PageTaken)", "ok:falsetruefalse"}});
  const GuiLVDataLine& two = Native<GuiLVDataLine>("Two");
  EXPECT_EQ(Texts(two), (std::vector<std::string>{"a", "b"}));
  // The refusal comes before anything is written: Data is still 1, not the 9 of the offered row.
  EXPECT_EQ(two.Data, 1u);
  const GuiLVDataLine& three = Native<GuiLVDataLine>("Three");
  EXPECT_EQ(Texts(three), (std::vector<std::string>{"x", "y", "z"}));
  // The property came from the third cell of the source, so properties travel with their column
  // and not just the text.
  EXPECT_EQ(three.Cells()[2].m_PropMap.at("Color"), "red");
  EXPECT_EQ(std::vector<uint32_t>({three.Data, three.WParam, three.LParam}), (std::vector<uint32_t>{7, 8, 9}));
  // The source row was never marked, so copying its marks would have cleared these.
  EXPECT_TRUE(three.IsSelected() && three.IsHovered()) << "the marks stay";

  const GuiLVDataPage& a = Native<GuiLVDataPage>("A");
  // Fatal, because the lines below index three rows.
  ASSERT_EQ(a.m_LineArray.size(), 3u);
  EXPECT_EQ(Texts(a.m_LineArray[0]), std::vector<std::string>{"x"});
  // Row 0 matches with one cell on each side and takes both text and words, so Data goes from 1 to
  // 10.
  EXPECT_EQ(a.m_LineArray[0].Data, 10u);
  EXPECT_EQ(Texts(a.m_LineArray[1]), std::vector<std::string>{"b"});
  // Row 1 has one cell against two in the source, so it is refused and keeps Data 2.
  EXPECT_EQ(a.m_LineArray[1].Data, 2u);
  // Row 2 would have matched, one cell against one, but is not reached after the refusal; it keeps
  // 3 instead of taking 30.
  EXPECT_EQ(a.m_LineArray[2].Data, 3u);
  // Set through the five-argument form, which addresses one cell by row and column.
  EXPECT_EQ(a.GetCell(0, 0).m_PropMap.at("Style"), "late");
  const GuiLVDataPage& q = Native<GuiLVDataPage>("Q");
  ASSERT_EQ(q.m_LineArray.size(), 3u);
  // Already "x", because the list was copied after the page change.
  EXPECT_EQ(Texts(q.m_LineArray[0]), std::vector<std::string>{"x"});
  EXPECT_TRUE(q.GetCell(0, 0).m_PropMap.empty()) << "the stored rows are the page's own";

  // The loop makes 50 rounds of copies so that a leak or double free has a chance to show under
  // AddressSanitizer. A cell outside the page is still a cell object, not nil. A nil given to a
  // plain function names the argument, while the overloaded ChangeData lists its prototypes
  // because no form matches. With four arguments a form is found first, and only then is -1
  // refused as an unsigned row.
  Check({
      // Cells and row lists have no members but a collector: their copies are freed.
      {"local s = '' for _, h in ipairs({A:GetCell(0, 0), A.m_LineArray}) do local mt = getmetatable(h) "
       "s = s .. type(mt.__gc) .. tostring(mt.__index) .. ' ' end "
       "for i = 1, 50 do local c, v = A:GetCell(i % 3, 0), A.m_LineArray end collectgarbage() return s",
       "ok:functionnil functionnil "},
      {"return swig_type(A:GetCell(7, 9))", "ok:GuiLVDataCell *"},
      {"A:AddLine(nil)", "err:Error in AddLine (arg 2), expected 'GuiLVDataLine const &' got 'nil'"},
      {"Two:ChangeData(nil)", "err:Error in ChangeData (arg 2), expected 'GuiLVDataLine const &' got 'nil'"},
      {"A:ChangeData(nil)",
       "err:Wrong arguments for overloaded function 'GuiLVDataPage_ChangeData'\n  Possible C/C++ prototypes are:\n"
       "    ChangeData(GuiLVDataPage *,unsigned int const,unsigned int const,std::string const &,std::string const &)\n"
       "    ChangeData(GuiLVDataPage *,GuiLVDataPage const &)\n"},
      {"A.m_LineArray = nil",
       "err:Error in m_LineArray (arg 2), expected 'GuiLVDataPage::GuiLVDataLines const &' got 'nil'"},
      {"A.m_LineArray = A:GetCell(0, 0)",
       "err:Error in GuiLVDataPage_m_LineArray_set (arg 2), expected 'GuiLVDataPage::GuiLVDataLines *' got "
       "'GuiLVDataCell *'"},
      {"return A:ChangeData(-1, 0, 'a', 'b')", "err:number must not be negative"},
  });
}

// ---- arena and quests

TEST_F(GameScriptRecordPages, ArenaDefaultsAndQuestGroupsAreFreshRecords) {
  // The dispatcher gives this text when no constructor form fits, whether the argument is absent,
  // a table or an object of another class. The lines must stay in the binding's own prototype
  // order.
  const std::string groupForms =
      "err:Wrong arguments for overloaded function 'new_QuestRewardGroup'\n  Possible C/C++ prototypes are:\n"
      "    QuestRewardGroup(std::string const &)\n    QuestRewardGroup(QuestRewardGroup const &)\n";
  // The same kind of message for Add, used when the number or the types of the arguments fit none
  // of its four forms.
  const std::string addForms =
      "err:Wrong arguments for overloaded function 'QuestRewardGroup_Add'\n  Possible C/C++ prototypes are:\n"
      "    Add(QuestRewardGroup *,QuestRewardType,int,int,int)\n    Add(QuestRewardGroup *,QuestRewardType,int,int)\n"
      "    Add(QuestRewardGroup *,QuestRewardType,int)\n    Add(QuestRewardGroup *,QuestReward const &)\n";
  // Appended to a script that has a local g; prints a group's rewards in stored order as type and
  // three arguments, so left-out arguments show up as 0.
  const std::string rewards = "local s = {} for i = 0, g:GetRewardNum() - 1 do local x = g:GetReward(i) "
                              "s[#s + 1] = x.Type .. ',' .. x.Arg1 .. ',' .. x.Arg2 .. ',' .. x.Arg3 end "
                              "return table.concat(s, ' ')";
  // In the reward trace, Add(1, 7) is stored as 1,7,0,0. The reward object is dropped while Arg1
  // is 0, stored once it is 3, and stays 3 in the group after the script sets 99, so Add copies.
  // In "12a05" the groups hold 1 and 2 rewards, the copy keeps name 'a' and shot 0 although the
  // source's shot changed later, and the number 5 is accepted as a name. The values 2^31 and 2^40
  // do not fit the enum argument and are refused by type.
  Check({
      {"local a, b = G.ArenaResultItem_Default(), G.ArenaResultItem_Default() return tostring(swig_equals(a, b)) .. ' ' .. "
       "a:GetFinishTime() .. '[' .. a:GetAres1Name() .. a:GetAres2Name() .. ']' .. a:GetAres1Result() .. a:GetAres2Result()",
       "ok:false 0[]33"},
      {"local s = G.ArenaSignedItem_Default() return '[' .. s:GetName() .. ']' .. s:GetIndex() .. s:GetWinTimes() .. "
       "s:GetLoseTimes() .. s:GetScore()",
       "ok:[]0000"},
      {"return G.ArenaResultItem_Default(1)", "err:Error in ArenaResultItem::Default expected 0..0 args, got 1"},
      {"return G.GetResultAwardInfo(1, 'win')",
       "err:Error in GetResultAwardInfo (arg 2), expected 'ArenaResultType' got 'string'"},
      {"return G.GetResultAwardInfo(1, 2^31)",
       "err:Error in GetResultAwardInfo (arg 2), expected 'ArenaResultType' got 'number'"},
      // No page name: no bosses.
      {"return G.AxGetBossInfoByPage(nil):size()", "ok:0"},
      // A first value of 0 adds nothing, in every arm.
      {"local g = G.QuestRewardGroup('g') g:Add(1, 0, 5, 6) g:Add(1, 7) g:Add(3, 8, 9) g:Add(11, 4, 5, 6) "
       "local r = G.QuestReward(12, 0, 1, 1) g:Add(r) r.Arg1 = 3 g:Add(r) r.Arg1 = 99 " + rewards,
       "ok:1,7,0,0 3,8,9,0 11,4,5,6 12,3,1,1"},
      {"local a = G.QuestRewardGroup('a') a:Add(1, 1) local b = G.QuestRewardGroup(a) b:Add(2, 2) a:SetShot(4) "
       "return a:GetRewardNum() .. b:GetRewardNum() .. b:GetName() .. b:GetShot() .. G.QuestRewardGroup(5):GetName()",
       "ok:12a05"},
      {"return G.QuestRewardGroup()", groupForms},
      {"return G.QuestRewardGroup({})", groupForms},
      {"return G.QuestRewardGroup(G.QuestReward(1, 1, 1, 1))", groupForms},
      {"G.QuestRewardGroup('g'):Add(1)", addForms},
      {"G.QuestRewardGroup('g'):Add(1, 2, 3, 4, 5)", addForms},
      {"G.QuestRewardGroup('g'):Add(2^40, 1)", "err:Error in Add (arg 2), expected 'QuestRewardType' got 'number'"},
      {"G.QuestRewardGroup('g'):Add(nil)", addForms},
      // The reward list is a copy without members, freed by its collector.
      {"local g = G.QuestRewardGroup('g') g:Add(1, 2) local rs = g:GetRewards() local mt = getmetatable(rs) "
       "return swig_type(rs) .. ' ' .. type(mt.__gc) .. ' ' .. tostring(mt.__index)",
       "ok:QuestRewards * function nil"},
      // The empty group handed out for a missing one stays empty whatever a script does to its copy.
      {"local g = G.AxGetQuestRewardGroup(1, -1) g:Add(1, 5) g:SetShot(3) local h = G.AxGetQuestRewardGroup(1, -1) "
       "return '[' .. h:GetName() .. ']' .. h:GetShot() .. h:GetRewardNum() .. ' ' .. g:GetRewardNum()",
       "ok:[]00 1"},
  });
}

// ---- family, forts and friends

// The legion's answer: family id, kind, count, then the member entries.
std::vector<uint8_t> LegionAnswer(uint64_t family, const std::vector<familytest::Member>& members) {
  // The fixed part is 16 bytes: an eight-byte id at 0 and two four-byte numbers at 8 and 12. The
  // entries follow directly after it.
  std::vector<uint8_t> b(16, 0);
  familytest::PutU64(b.data(), 0, family);
  PutLeU32(b.data(), 8, 1);
  // Taken from the list itself, so the count always agrees with the entries appended below.
  PutLeU32(b.data(), 12, uint32_t(members.size()));
  for (const familytest::Member& m : members) {
    const std::vector<uint8_t> e = familytest::MemberEntry(m);
    b.insert(b.end(), e.begin(), e.end());
  }
  return b;
}

TEST_F(GameScriptRecordPages, FamilyRowsOutsideTheirArraysAreZeroAndListsAreCopies) {
  LegionFamily legion;
  const std::vector<uint8_t> answer = LegionAnswer(0x42, {{0x7001, "first", 10}, {0x7002, "second", 20}});
  // The body is built from a pointer and a length, so the bytes sit in a named vector that
  // outlives the call.
  legion.SetLegionFamilyData(NetMsgBody(answer.data(), int(answer.size())));
  Lend("legion", legion);
  // Fills the ten instance rows so that row i has map 100 + i and state i, and both totem rows
  // with different numbers. An index that was clamped or wrapped would then return a recognisable
  // row instead of zeros. F is a global because the cases below share it.
  Run("F = G.LUA_FAMILY_MINI_INFO() for i = 0, 9 do local r = G.LUA_FAMILY_INSTANCE_INFO() r.dwMap_id = 100 + i "
      "r.iState = i F:SetInstanceInfo(i, r) end "
      "local function t(map, x, learned) local r = G.LUA_FAMILY_TOTEM_INFO() r.iMap_id, r.iPos_x, r.iLearned = map, x, "
      "learned return r end F:SetTotemInfo(0, t(1, 3, 8)) F:SetTotemInfo(1, t(11, 13, 18))");
  // Prefixes for the cases: local functions last for one script only, so a case that uses one has
  // to bring it along.
  const std::string row = "local function row(i) local r = F:GetInstanceInfo(i) return r.dwMap_id .. '/' .. r.iState end ";
  const std::string totem = "local function totem(i) local t = F:GetTotemInfo(i) return t.iMap_id .. '/' .. t.iPos_x .. '/' .. "
                            "t.iLearned end ";
  // Row 9 reads 109/9, while 10 and -1 give 0/0; totem indexes 2 and -1 behave alike. Writes at 10
  // and 2 are ignored, and the last valid rows keep their values. In the thank list, "01a" means
  // size 0 after a push to the copy read out, then size 1 and 'a' once that copy is stored; the
  // later push of 'b' stays in the script's vector.
  Check({
      {row + "return row(9) .. ' ' .. row(10) .. ' ' .. row(-1) .. ' ' .. row(0)", "ok:109/9 0/0 0/0 100/0"},
      {totem + "return totem(1) .. ' ' .. totem(2) .. ' ' .. totem(-1)", "ok:11/13/18 0/0/0 0/0/0"},
      {"return F:GetInstanceInfo()", "err:Error in GetInstanceInfo expected 2..2 args, got 1"},
      {"return G.LUA_FAMILY_MINI_INFO(1)", "err:Error in LUA_FAMILY_MINI_INFO::LUA_FAMILY_MINI_INFO expected 0..0 args, got 1"},
      {"local f = G.LUA_FAMILY_MINI_INFO() return f.ullFamily_rid:ToString() .. f:GetInstanceInfo(3).ullRid:ToString() .. "
       "f:GetTotemInfo(1).ullInstance_rid:ToString()",
       "ok:000"},
      {row + totem + "F:SetInstanceInfo(10, G.LUA_FAMILY_INSTANCE_INFO()) F:SetTotemInfo(2, G.LUA_FAMILY_TOTEM_INFO()) "
       "return row(9) .. ' ' .. totem(1)", "ok:109/9 11/13/18"},
      {"F:SetTotemInfo(0, nil)", "err:Error in SetTotemInfo (arg 3), expected 'LUA_FAMILY_TOTEM_INFO' got 'nil'"},
      // A count past the hundred members reads no further than the hundredth.
      {"local c = G.FAMILY_CREATE_RESPONSE_INFO() c.iMember_count = 1000 "
       "return '[' .. c:GetMemberInfo(99).szActor_name .. c:GetMemberInfo(100).szActor_name .. "
       "c:GetMemberInfo(5000).szActor_name .. ']' .. c:GetMemberInfo(100).iLevel",
       "ok:[]0"},
      {"return G.FAMILY_CREATE_RESPONSE_INFO():GetMemberInfo()", "err:Error in GetMemberInfo expected 2..2 args, got 1"},
      {"return G.AxFortInfo().iMapId .. G.AxCapitolInfo().iState", "ok:00"},
      // The legion's member list is a copy: changing it leaves the legion's.
      {"local v = legion:GetFamilyMemberList() local s = v:size() .. ' ' .. v[1].strActorName .. v[1].iLevel "
       "v[1].strActorName = 'renamed' v:push_back(G.LegionFamilyMember()) "
       "return s .. ' ' .. legion:GetFamilyMemberList():size() .. ' ' .. legion:GetFamilyMemberList()[1].strActorName",
       "ok:2 second20 2 second"},
      {"return G.LegionFamily():GetFamilyMemberList():size()", "ok:0"},
      // The thank list's lists are copies out and copies in.
      {"local t = G.SFriendRetunThankList() local n = t.vecNames n:push_back('a') local before = t.vecNames:size() "
       "t.vecNames = n n:push_back('b') local ids = t.vecIds ids:push_back(G.AxIdType(1, 2)) t.vecIds = ids "
       "ids:push_back(G.AxIdType(0, 1)) "
       "return before .. t.vecNames:size() .. t.vecNames[0] .. ' ' .. t.vecIds:size() .. ' ' .. t.vecIds[0]:ToString()",
       "ok:01a 1 4294967298"},
      {"G.SFriendRetunThankList().vecNames = nil",
       "err:Error in vecNames (arg 2), expected 'StringVector const &' got 'nil'"},
      {"G.SFriendRetunThankList().vecIds = G.StringVector()",
       "err:Error in SFriendRetunThankList_vecIds_set (arg 2), expected 'AxIdTypeVec *|std::vector< AxIdType > *|IdTypeVector *' "
       "got 'std::vector< std::string > *|StringVector *'"},
  });
  // Repeats the copy check from the native side after the script renamed a member and pushed
  // another. Fatal, because the next line reads index 1.
  ASSERT_EQ(legion.GetFamilyMemberList().size(), 2u);
  EXPECT_EQ(legion.GetFamilyMemberList()[1].strActorName, "second");
}

}  // namespace gamescriptrecordpages
