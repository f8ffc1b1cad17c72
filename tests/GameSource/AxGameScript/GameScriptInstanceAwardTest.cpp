// The instance award records through "GameScript" on the script test world: their fields and
// lists as scripts meet them, the copies the methods and AxGetInstanceAwardInfo hand out, the
// instance manager's award of a 2115 body, and the binding messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportInstance.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/ServerPacketBuilder.h"
#include "zqproto.h"

namespace instance_award_test {

using namespace scriptworld;

// The tables and both result bodies have to name the same instance. The expected texts spell the
// id out as 1301, so a change here has to reach them too.
constexpr int32_t kTeamInstance = 1301;

// A world state with nothing added but an instance manager. The test that feeds results keeps one
// alive as a local for its whole length; the record test creates none, which is how it gets the
// answer given outside the world.
struct InstanceWorld : MainWorldState {
  InstanceWorld() { m_instances = new AxInstanceManager(); }
};

// Each test gets a new script world, built in SetUp rather than in the constructor and dropped
// again in TearDown. The Lua state is only borrowed from the script module, so it is fetched after
// the world and the scripts manager are up.
class GameScriptInstanceAward : public ::testing::Test {
protected:
  void SetUp() override {
    // The list type is spelled out because make_unique forwards its arguments and cannot deduce a
    // type from a bare braced list.
    m_world = std::make_unique<ScriptTestWorld>(std::initializer_list<const char*>{"FireEvent"});
    AxScriptsManager::Instance();
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    // Whatever opening the module left on the Lua stack is dropped, so the first Eval starts from
    // an empty one.
    lua_settop(L, 0);
  }
  void TearDown() override { m_world.reset(); }
  // G is a local of the chunk, so it has to be put before every snippet. Locals also end with
  // their chunk: a record made in one Eval is gone in the next, and only what the C++ side holds
  // carries over between calls.
  std::string Eval(const std::string& code) { return LuaEvalOn(L, "local G = GameScript " + code); }
  ScriptTestWorld& World() { return *m_world; }

  // Table 31 lists the instance, table 33 gives it teams of up to five.
  void LoadInstanceTables() {
    using tabletest::StoredTables;
    auto info = StoredTables::Writer<AxInstanceInfoTable>();
    const size_t r = info.AddRecord();
    // The id goes to position 0 in both tables, and the two records belong together through it.
    // Changing it in one alone would leave the listed instance without its team sizes.
    info.PutI32(r, 0, kTeamInstance);
    info.PutI32(r, 4, 1);
    info.PutI32(r, 88, -1);
    World().tables.Load<AxInstanceInfoTable>(info);
    auto config = StoredTables::Writer<AxInstanceConfigTable>();
    const size_t c = config.AddRecord();
    config.PutI32(c, 0, kTeamInstance);
    // The 5 is the upper team size, so the run of three in ThreeResult fits within it.
    config.PutI32(c, 8, 1), config.PutI32(c, 12, 5);
    World().tables.Load<AxInstanceConfigTable>(config);
  }

  // Borrowed from the script module and set in SetUp; the fixture never closes it.
  lua_State* L = nullptr;
  std::unique_ptr<ScriptTestWorld> m_world;
};

// A won run of three: a passer-by, the player (listed second), a mate; the player's rewards are
// equipment 501, three of goods 602, silver 150, bound silver 40 and 800 experience.
serverpkt::Bytes ThreeResult() {
  // The braces zero the whole record, and the rest of the function relies on it: names end at the
  // zeros behind them, and the two other actors keep a reward count of 0.
  NOTIFY_INSTANCE_RESULT r{};
  r.map_id = kTeamInstance;
  r.result = 1;
  r.time_spent = 95;
  r.time_remain = 205;
  // Has to match the number of entries filled by the loop below, since the list itself has a fixed
  // size and does not tell how many are in use.
  r.actor_info_cnt = 3;
  const struct {
    uint64_t id;
    const std::string& name;
    // The three values differ and the player's is the smallest. The expected largest hurt of 5200
    // therefore cannot come from taking the player's own entry or the first one in the message.
    int32_t damage;
  } actors[] = {{kOther, kOtherName, 4100}, {kSelf, kSelfName, 3900}, {kMate, kMateName, 5200}};
  for (size_t i = 0; i < 3; ++i) {
    r.actor_info_lst[i].actor_rid = actors[i].id;
    // Copies the characters without a terminator, which the zeroed record supplies. The length is
    // not checked here, so a test name has to be shorter than the field.
    std::memcpy(r.actor_info_lst[i].actor_name, actors[i].name.data(), actors[i].name.size());
    r.actor_info_lst[i].battle.hp_damage = actors[i].damage;
  }
  // Index 1 is the player's place in the actors list above; reordering that list means changing
  // this index, or the rewards go to somebody else.
  INSTANCE_RESULT_ACTOR_INFO& me = r.actor_info_lst[1];
  me.reward_cnt = 5;
  // Reward types and the scripts' item types are numbered differently. Type 0 with {501, 0}
  // reaches scripts as 1/501x1: item type 1, and a count of 1 although the message carries 0. Type
  // 1 with {602, 3} becomes 2/602x3.
  me.reward_lst[0].type = 0;
  me.reward_lst[0].data = {501, 0};
  me.reward_lst[1].type = 1;
  me.reward_lst[1].data = {602, 3};
  // For type 2 the first number picks the currency and the second is the amount: {0, 150} ends in
  // iSilverExtra, {1, 40} in iSilverBindExtra. Neither adds an item, so five rewards give an item
  // count of only 2.
  me.reward_lst[2].type = 2;
  me.reward_lst[2].data = {0, 150};
  me.reward_lst[3].type = 2;
  me.reward_lst[3].data = {1, 40};
  // Experience carries its amount in the first number, unlike the silver entries: {800, 0} ends in
  // iExpExtra, while iExp stays 0.
  me.reward_lst[4].type = 3;
  me.reward_lst[4].data = {800, 0};
  return serverpkt::BodyOf(r);
}

// Lua: the record's eleven numbers and counts, then each entry ("name:hurt" and "type/id x count").
constexpr const char* kDescribe =
    "local function D(a) "
    "  local s = table.concat({a.iResult, a.iInstance, a.iSpendTime, a.iRemainTime, a.iMaxHurt, a.iExp, a.iExpExtra, "
    "    a.iSilver, a.iSilverExtra, a.iSilverBind, a.iSilverBindExtra}, ',') .. ' ' .. a:GetPlayerCount() .. '/' .. "
    "    a:GetItemCount() "
    "  for i = 0, a:GetPlayerCount() - 1 do local p = a:GetPlayer(i) s = s .. ' ' .. p.szName .. ':' .. p.iHurtValue end "
    "  for i = 0, a:GetItemCount() - 1 do local t = a:GetItem(i) "
    "    s = s .. ' ' .. t.iItemType .. '/' .. t.iItemTypeId .. 'x' .. t.iItemCount end "
    "  return s "
    "end ";

// Indexes are checked for their sign before they are truncated: 1.7 reads entry 1, but -0.5 is
// refused although truncating it would give 0. 4294967295, the highest 32-bit unsigned value,
// passes the sign check and gets a default entry like any index past the list. Setters for signed
// fields have no such check, so -2.5 is stored as -2.
TEST_F(GameScriptInstanceAward, RecordsAreValuesWhoseListsScriptsReachThroughCopies) {
  // A std::string, so that + can join it to the literals. D is a local function and has to stand
  // in front of each snippet that calls it.
  const std::string d = kDescribe;
  const struct {
    const char* what;
    std::string code;
    const char* result;
  } cases[] = {
      {"a new record: zeros and empty lists", d + "return D(G.InstanceAwardInfo())", "ok:0,0,0,0,0,0,0,0,0,0,0 0/0"},
      {"new entries", "local p, t = G.InstancePlayerHurtInfo(), G.InstanceAwardItem() "
                      "return '[' .. p.szName .. ']' .. p.iHurtValue .. t.iItemType .. t.iItemTypeId .. t.iItemCount",
       "ok:[]0000"},
      {"the object types", "return swig_type(G.InstanceAwardInfo()) .. ',' .. swig_type(G.InstanceAwardInfo():GetPlayer(0)) "
                           ".. ',' .. swig_type(G.InstanceAwardInfo():GetItem(0))",
       "ok:InstanceAwardInfo *,InstancePlayerHurtInfo *,InstanceAwardItem *"},
      {"numbers truncate toward zero", "local a = G.InstanceAwardInfo() a.iSpendTime = 7.9 a.iRemainTime = -2.5 "
                                       "a.iMaxHurt = '12' return a.iSpendTime .. ',' .. a.iRemainTime .. ',' .. a.iMaxHurt",
       "ok:7,-2,12"},
      {"a name with a zero byte kept whole", "local p = G.InstancePlayerHurtInfo() p.szName = 'a\\0b' return #p.szName",
       "ok:3"},
      {"the stored entry is a copy of the argument, the read one a copy of the entry",
       "local a, p = G.InstanceAwardInfo(), G.InstancePlayerHurtInfo() p.szName = 'p' p.iHurtValue = 5 a:AddPlayer(p) "
       "local c = a:GetPlayer(0) c.szName = 'c' p.szName = 'q' "
       "return a:GetPlayer(0).szName .. a:GetPlayer(0).iHurtValue .. c.szName .. p.szName",
       "ok:p5cq"},
      {"two reads are two objects", "local a = G.InstanceAwardInfo() a:AddItem(G.InstanceAwardItem()) "
                                    "local x, y = a:GetItem(0), a:GetItem(0) x.iItemCount = 9 "
                                    "return tostring(rawequal(x, y)) .. y.iItemCount .. a:GetItem(0).iItemCount",
       "ok:false00"},
      {"an index of 1.7 reads entry 1", "local a = G.InstanceAwardInfo() for n = 1, 2 do local t = G.InstanceAwardItem() "
                                        "t.iItemTypeId = n * 10 a:AddItem(t) end return a:GetItem(1.7).iItemTypeId",
       "ok:20"},
      {"an index of -0.5 is refused", "local a = G.InstanceAwardInfo() a:AddItem(G.InstanceAwardItem()) return a:GetItem(-0.5)",
       "err:number must not be negative"},
      {"a negative player index is refused", "return G.InstanceAwardInfo():GetPlayer(-1)", "err:number must not be negative"},
      {"past the list: a default entry", "local a = G.InstanceAwardInfo() local p = G.InstancePlayerHurtInfo() "
                                         "p.szName = 'x' a:AddPlayer(p) local q = a:GetPlayer(1) "
                                         "return '[' .. q.szName .. ']' .. q.iHurtValue .. a:GetItem(4294967295).iItemType",
       "ok:[]00"},
      {"Clear: back to the default", d + "local a = G.InstanceAwardInfo() a.iResult = 2 a.iSilverBind = 4 "
                                         "a:AddPlayer(G.InstancePlayerHurtInfo()) a:AddItem(G.InstanceAwardItem()) a:Clear() "
                                         "return D(a)",
       "ok:0,0,0,0,0,0,0,0,0,0,0 0/0"},
      {"outside the world: the default record", d + "return D(G.AxGetInstanceAwardInfo())", "ok:0,0,0,0,0,0,0,0,0,0,0 0/0"},
      {"a nil object's setter changes nothing", "getmetatable(G.InstanceAwardItem())['.set'].iItemType(nil, 3) return 1",
       "ok:1"},
  };
  // EXPECT lets the remaining cases run after a failure. They share one Lua state but keep their
  // records in locals, so their order does not matter.
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.result) << c.what << ": " << c.code;
}

// Follows one manager through three states: before any run, after a run of three, and after a
// second result. Each Eval asks for the award anew, so it shows what the manager holds at that
// moment.
TEST_F(GameScriptInstanceAward, TheManagersAwardReachesScriptsAsACopyWithThePlayerFirst) {
  LoadInstanceTables();
  InstanceWorld world;
  SetTestMainPlayerId(kSelf);  // the world answers with no player of its own
  const std::string d = kDescribe;
  // In the world before any run: the manager's default record.
  EXPECT_EQ(Eval(d + "return D(G.AxGetInstanceAwardInfo())"), "ok:0,0,0,0,0,0,0,0,0,0,0 0/0");
  // Kept in a named variable because the handler takes a bare pointer and a length; the bytes have
  // to outlive the call.
  const serverpkt::Bytes body = ThreeResult();
  GetInstanceManager()->OnNotifyInstanceResult(body.data(), int(body.size()));
  // Exactly one event for one result: neither a missing nor a repeated InstanceEnd would pass.
  EXPECT_EQ(World().scripts.Events("InstanceEnd").size(), 1u);
  // The player's own entry first, the others in message order; the largest hurt is the mate's.
  EXPECT_EQ(Eval(d + "return D(G.AxGetInstanceAwardInfo())"),
            "ok:1,1301,95,205,5200,0,800,0,150,0,40 3/2 " + kSelfName + ":3900 " + kOtherName + ":4100 " + kMateName +
                ":5200 1/501x1 2/602x3");
  // Written copies and their lists change neither the manager's record nor the next copy.
  EXPECT_EQ(Eval("local a = G.AxGetInstanceAwardInfo() a.iExp = 1 a.iSilver = 2 a.iSilverBind = 3 a.iMaxHurt = 4 "
                 "a:AddItem(G.InstanceAwardItem()) local b = G.AxGetInstanceAwardInfo() "
                 "local s = a.iExp .. a.iSilver .. a.iSilverBind .. a.iMaxHurt .. ',' .. a:GetItemCount() .. ',' .. "
                 "b.iExp .. b.iSilver .. b.iSilverBind .. ',' .. b.iMaxHurt .. ',' .. b:GetItemCount() "
                 "a:Clear() return s .. ',' .. G.AxGetInstanceAwardInfo():GetPlayerCount()"),
            "ok:1234,3,000,5200,2,3");
  // Checked from the C++ side as well: the script's copy grew to 3 items and was then cleared,
  // while the manager still holds the 2 of the message.
  EXPECT_EQ(GetInstanceManager()->GetAward().vecItems.size(), 2u);
  // The next result replaces the whole record: a run of the player alone without rewards.
  NOTIFY_INSTANCE_RESULT alone{};
  // Times, hurt and rewards stay zero on purpose. Anything left over from the first run, such as
  // 5200 hurt or 800 experience, would then show up in the expected text.
  alone.map_id = kTeamInstance;
  alone.result = 2;
  alone.actor_info_cnt = 1;
  alone.actor_info_lst[0].actor_rid = kSelf;
  std::memcpy(alone.actor_info_lst[0].actor_name, kSelfName.data(), kSelfName.size());
  const serverpkt::Bytes second = serverpkt::BodyOf(alone);
  GetInstanceManager()->OnNotifyInstanceResult(second.data(), int(second.size()));
  // The player count falls from 3 to 1 and the items from 2 to 0, so the lists are replaced and
  // not appended to.
  EXPECT_EQ(Eval(d + "return D(G.AxGetInstanceAwardInfo())"), "ok:2,1301,0,0,0,0,0,0,0,0,0 1/0 " + kSelfName + ":0");
}

// The binding messages: counts and types under the member names, a record of another type under
// the joined names.
TEST_F(GameScriptInstanceAward, WrongArgumentsRaiseTheBindingMessages) {
  // A call with a colon passes the object as argument 1, so GetPlayerCount(1) counts as 2
  // arguments and the index of GetItem is arg 2. Calls with a dot, and the '.get' and '.set'
  // tables of the metatable, let a case put a record of another type in the object's place.
  const struct {
    const char* code;
    const char* error;
  } cases[] = {
      {"G.InstanceAwardInfo(1)", "Error in InstanceAwardInfo expected 0..0 args, got 1"},
      {"G.InstanceAwardItem(1)", "Error in InstanceAwardItem expected 0..0 args, got 1"},
      {"G.InstancePlayerHurtInfo(1)", "Error in InstancePlayerHurtInfo expected 0..0 args, got 1"},
      {"G.AxGetInstanceAwardInfo(1)", "Error in AxGetInstanceAwardInfo expected 0..0 args, got 1"},
      {"G.InstanceAwardInfo():GetPlayerCount(1)", "Error in GetPlayerCount expected 1..1 args, got 2"},
      {"G.InstanceAwardInfo():GetItemCount(1)", "Error in GetItemCount expected 1..1 args, got 2"},
      {"G.InstanceAwardInfo():GetPlayer()", "Error in GetPlayer expected 2..2 args, got 1"},
      {"G.InstanceAwardInfo():GetItem('x')", "Error in GetItem (arg 2), expected 'unsigned int' got 'string'"},
      {"G.InstanceAwardInfo():Clear(1)", "Error in Clear expected 1..1 args, got 2"},
      {"G.InstanceAwardInfo():AddPlayer(nil)", "Error in AddPlayer (arg 2), expected 'InstancePlayerHurtInfo &' got 'nil'"},
      {"G.InstanceAwardInfo():AddItem(5)", "Error in AddItem (arg 2), expected 'InstanceAwardItem &' got 'number'"},
      {"G.InstanceAwardInfo():AddItem(G.InstancePlayerHurtInfo())",
       "Error in InstanceAwardInfo_AddItem (arg 2), expected 'InstanceAwardItem *' got 'InstancePlayerHurtInfo *'"},
      {"G.InstanceAwardInfo():AddPlayer(G.InstanceAwardItem())",
       "Error in InstanceAwardInfo_AddPlayer (arg 2), expected 'InstancePlayerHurtInfo *' got 'InstanceAwardItem *'"},
      {"local a = G.InstanceAwardInfo() a.GetPlayer(G.InstanceAwardItem(), 0)",
       "Error in InstanceAwardInfo_GetPlayer (arg 1), expected 'InstanceAwardInfo *' got 'InstanceAwardItem *'"},
      {"local a = G.InstanceAwardInfo() a.GetItem(G.InstancePlayerHurtInfo(), 0)",
       "Error in InstanceAwardInfo_GetItem (arg 1), expected 'InstanceAwardInfo *' got 'InstancePlayerHurtInfo *'"},
      {"local a = G.InstanceAwardInfo() a.GetItemCount({})",
       "Error in GetItemCount (arg 1), expected 'InstanceAwardInfo *' got 'table'"},
      {"local t = G.InstanceAwardItem() getmetatable(t)['.set'].iItemType(G.InstancePlayerHurtInfo(), 1)",
       "Error in InstanceAwardItem_iItemType_set (arg 1), expected 'InstanceAwardItem *' got 'InstancePlayerHurtInfo *'"},
      {"local p = G.InstancePlayerHurtInfo() return getmetatable(p)['.get'].szName(G.InstanceAwardItem())",
       "Error in InstancePlayerHurtInfo_szName_get (arg 1), expected 'InstancePlayerHurtInfo *' got 'InstanceAwardItem *'"},
      {"local a = G.InstanceAwardInfo() return getmetatable(a)['.get'].iMaxHurt(G.InstanceAwardItem())",
       "Error in InstanceAwardInfo_iMaxHurt_get (arg 1), expected 'InstanceAwardInfo *' got 'InstanceAwardItem *'"},
      {"local t = G.InstanceAwardItem() t.iItemType = 'x'", "Error in iItemType (arg 2), expected 'int' got 'string'"},
      {"local p = G.InstancePlayerHurtInfo() p.szName = {}",
       "Error in szName (arg 2), expected 'std::string const &' got 'table'"},
      {"local a = G.InstanceAwardInfo() a.iExp = nil", "Error in iExp (arg 2), expected 'int' got 'nil'"},
  };
  // The whole text is compared, so a script position or any other prefix before "Error in" would
  // fail the case.
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), std::string("err:") + c.error) << c.code;
}

}  // namespace instance_award_test
