// The farm records as scripts build and edit them: constructors from the protocol records native
// code hands over (and their overload errors), role ids read as copies, the land, crop and
// feeding arrays read in place and written whole, and the status list's role ids taken by value.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/systems/AxFarmRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBinder.h"
#include "tests/support/LuaEval.h"
#include "zqproto.h"

namespace {

// A Lua snippet and the whole text its evaluation must give: 'ok:' and the returned value, or
// 'err:' and the complete message, so a changed wording in an error fails the row too.
struct Case {
  const char* code;
  const char* expected;
};

// The protocol records of one test, filled as a server would.
struct FarmWire {
  // The braces zero each record, so a field that the constructor leaves out reads as 0 in the
  // rows. Lua is given the addresses of these members, so they must stay in place for the whole
  // test.
  FARM_LAND_OUTPUT landOut{};
  FARM_SPECCROP_OUTPUT cropOut{};
  FARM_LOG_OUTPUT logOut{};
  FARM_OTHER_ROLE_OPT_INFO opt{};
  FARM_LAND ripe{}, planted{}, invalid{};
  FARM_SPECIALCROP_DATA fed{}, growing{};
  FARM_ALL_CROP_DATA crops{};
  FARM_SRC_ACTOR_DATA src{};
  FARM_HARVEST_ALL_RSP harvest{};
  FARM_STOLEN_ONE_LAND_RSP stolenOne{};
  FARM_STOLEN_ALL_LAND_RSP stolenAll{};
  FARM_LOG_DATA treeLog{}, landLog{}, oddLog{};
  FARM_LOG_RSP logs{};
  FARM_STATUS status{};
  FARM_ROLELIST_STATUS_RSP statuses{};

  FarmWire() {
    landOut.type = -2;
    // This is 2^32 + 1. The script side keeps the low 32 bits of a count, so it reads back as 1,
    // and the 5000000000 below as 5000000000 - 4294967296 = 705032704.
    landOut.count = 4294967297ll;
    cropOut.type = 3;
    cropOut.count = 5000000000ll;
    cropOut.item_id = 77;
    logOut.type = 4;
    logOut.count = 9;
    logOut.item_id = 55;
    // Ids of this form need more than 32 bits: 0x0001000000000042 is 2^48 + 66, read in Lua as the
    // string 281474976710722. A cut to 32 bits would leave 66 and fail the row.
    opt.actorid = 0x0001000000000042ull;
    opt.opt_time = 1234;
    // The status picks the part of land_data that is read: a mature land gives a mature time and
    // thefts, a planted one a plant time, and the fields of the other state read as 0.
    ripe.land_status = FARM_LAND_STATUS_MATURE;
    ripe.land_data.mature.seed_id = 4001;
    ripe.land_data.mature.mature_time = 900;
    // The count is larger than the four entries filled in below: the rows expect 6 for
    // stolenTimes, 503 for entry 3 and a zero id for entry 5.
    ripe.land_data.mature.stolen_times = 6;
    for (int i = 0; i < 4; ++i) ripe.land_data.mature.stolen_info[i].actorid = 500 + i;
    planted.land_status = FARM_LAND_STATUS_PLANTED;
    planted.land_data.planted.seed_id = 4002;
    planted.land_data.planted.plant_time = 300;
    fed.seed_id = 7;
    fed.crop_status = FARM_SPECIALCROP_STATUS_FEED;
    // Twelve feedings are counted but ten are listed, with ids 900 to 909. feedTime must report 12
    // while the entries end at index 9.
    fed.status_data.feed.feed_times = 12;
    for (int i = 0; i < 10; ++i) fed.status_data.feed.feed_info[i].actorid = 900 + i;
    growing.seed_id = 7;
    growing.crop_status = FARM_SPECIALCROP_STATUS_GROWING;
    growing.status_data.growing.start_time = 66;
    crops.actorid = 0x0001000000000456ull;
    // The name is filled to its last byte with no terminator, so famerName must come back with the
    // array's full length of 32 and not run on into the next field.
    std::memset(crops.actor_name, 'A', sizeof crops.actor_name);
    crops.land_num = 5;
    // All 37 places get a planted land although land_num says 5. A land that reads as invalid from
    // index 5 on was therefore left out because of the count, not because the source was empty.
    for (int i = 0; i < 37; ++i) crops.land_data[i] = planted;
    crops.specialcrop[0] = fed;
    crops.specialcrop[1] = growing;
    src.power = 25;
    // This is more than the 37 places of out_put: scripts still see 40, while index 37 must give
    // an invalid output. Output i has count 100 + i, so the last one kept reads 136.
    harvest.land_num = 40;
    for (int i = 0; i < 37; ++i) harvest.out_put[i].count = 100 + i;
    stolenOne.ret = -1;
    stolenOne.land_idx = 7;
    stolenOne.land_data = ripe;
    stolenOne.out_put.count = 3;
    // The two counts differ, which shows which one sizes the lists: three lands and three outputs
    // come out, and 2 is kept as the stolen count.
    stolenAll.land_num = 3;
    stolenAll.stolen_land_num = 2;
    treeLog.actor_id = 0x0001000000000099ull;
    std::memcpy(treeLog.actor_name, "ab\0cd", 5);
    treeLog.opt_type = E_FARM_OPT_CROP_HARVEST_TREE;
    treeLog.output_num = 2;
    treeLog.output[0].item_id = 31;
    treeLog.output[1].item_id = 32;
    landLog = treeLog;
    // The same outputs under another operation: for this type the item id 31 is dropped and the
    // output stays valid, while type 9 below yields two blank, invalid outputs even though the
    // first has a count of 5.
    landLog.opt_type = E_FARM_OPT_LAND_HARVEST_ONE;
    oddLog = treeLog;
    oddLog.opt_type = 9;
    oddLog.output[0].count = 5;
    logs.actorid = 0x0001000000000777ull;
    // A negative count must give an empty list, yet nLog_num still reports the -1 as received.
    logs.log_num = -1;
    status.ret = FARM_STATUS_VALID;
    status.actorid = 0x0001000000000321ull;
    status.tree_feed = 1;
    statuses.role_num = 4;
    statuses.suc_num = 2;
  }
};

// Gives each test a fresh Lua state with the script module opened and the protocol records set as
// globals under their member names, so that a snippet can pass them to a constructor as native
// code would. G is the short name the snippets use for the module's table.
class GameScriptFarmRecords : public ::testing::Test {
protected:
  void SetUp() override {
    AxScriptsManager::Instance();
    luaopen_GameScript(s.L());
    ASSERT_EQ(s.Eval("G = GameScript return 1"), "ok:1");
    Put("landOut", w.landOut);
    Put("cropOut", w.cropOut);
    Put("logOut", w.logOut);
    Put("opt", w.opt);
    Put("ripe", w.ripe);
    Put("planted", w.planted);
    Put("invalid", w.invalid);
    Put("fed", w.fed);
    Put("growing", w.growing);
    Put("crops", w.crops);
    Put("src", w.src);
    Put("harvest", w.harvest);
    Put("stolenOne", w.stolenOne);
    Put("stolenAll", w.stolenAll);
    Put("treeLog", w.treeLog);
    Put("landLog", w.landLog);
    Put("oddLog", w.oddLog);
    Put("logs", w.logs);
    Put("status", w.status);
    Put("statuses", w.statuses);
  }
  template <class R>
  void Put(const char* name, R& record) {
    // Lua receives the address of the fixture's own record, tagged with the type slot of R. The
    // slot lets an overloaded constructor tell a FARM_LAND from a FARM_SPECIALCROP_DATA, and it
    // supplies the type named after 'got' in an error. The records are members of the fixture, so
    // Lua must not become their owner.
    ScriptBindPushPointer(s.L(), &record, *ScriptBindSlot<R>(), 0);
    lua_setglobal(s.L(), name);
  }
  // N comes from the array, so a row can be added without touching a count. The rows share one Lua
  // state but keep their objects in locals, so they do not depend on each other. The full
  // collection at the end finalizes what they left while the protocol records still exist.
  template <size_t N>
  void Run(const Case (&cases)[N]) {
    for (const Case& c : cases) EXPECT_EQ(s.Eval(c.code), c.expected) << c.code;
    s.FullGc();
  }
  // Declared before s and so destroyed after it: the Lua state, with its pointers into these
  // records, is gone before the records are.
  FarmWire w;
  LuaEvalState s;
};

// The complete text is compared, prototypes in order, so adding or reordering an overload means a
// change here. The same message answers a wrong number of arguments and a wrong type.
const char kLandOutputOverloads[] =
    "err:Wrong arguments for overloaded function 'new_AxLandOutput'\n  Possible C/C++ prototypes are:\n"
    "    AxLandOutput()\n    AxLandOutput(FARM_LAND_OUTPUT const &)\n    AxLandOutput(FARM_SPECCROP_OUTPUT const &)\n"
    "    AxLandOutput(int,FARM_LOG_OUTPUT const &)\n";
const char kOptInfoOverloads[] =
    "err:Wrong arguments for overloaded function 'new_AxFarmOtherRoleOptInfo'\n  Possible C/C++ prototypes are:\n"
    "    AxFarmOtherRoleOptInfo()\n    AxFarmOtherRoleOptInfo(FARM_OTHER_ROLE_OPT_INFO const &)\n";
const char kLandOverloads[] =
    "err:Wrong arguments for overloaded function 'new_AxFarmLand'\n  Possible C/C++ prototypes are:\n"
    "    AxFarmLand()\n    AxFarmLand(FARM_LAND const &)\n";
const char kCropOverloads[] =
    "err:Wrong arguments for overloaded function 'new_AxSpecialCropData'\n  Possible C/C++ prototypes are:\n"
    "    AxSpecialCropData()\n    AxSpecialCropData(FARM_SPECIALCROP_DATA const &)\n";
const char kHarvestOverloads[] =
    "err:Wrong arguments for overloaded function 'new_AxFarmHarvestAll'\n  Possible C/C++ prototypes are:\n"
    "    AxFarmHarvestAll()\n    AxFarmHarvestAll(FARM_HARVEST_ALL_RSP const &)\n";
// This class has no constructor without arguments, so a call with none ends in this message too.
const char kStolenOverloads[] =
    "err:Wrong arguments for overloaded function 'new_AxFarmStolenAllData'\n  Possible C/C++ prototypes are:\n"
    "    AxFarmStolenAllData(FARM_STOLEN_ALL_LAND_RSP const &)\n    AxFarmStolenAllData(FARM_STOLEN_ONE_LAND_RSP const &)\n";
const char kLogOverloads[] =
    "err:Wrong arguments for overloaded function 'new_AxFarmLogData'\n  Possible C/C++ prototypes are:\n"
    "    AxFarmLogData()\n    AxFarmLogData(FARM_LOG_DATA const &)\n";
const char kStatusOverloads[] =
    "err:Wrong arguments for overloaded function 'new_AxFarmStatus'\n  Possible C/C++ prototypes are:\n"
    "    AxFarmStatus(FARM_STATUS const &)\n    AxFarmStatus()\n";
const char kStatusListOverloads[] =
    "err:Wrong arguments for overloaded function 'new_AxFarmStatusList'\n  Possible C/C++ prototypes are:\n"
    "    AxFarmStatusList(FARM_ROLELIST_STATUS_RSP const &)\n    AxFarmStatusList()\n";

// For a log output the integer in front is the operation and decides what is kept. 5 keeps type
// and count but gives item id 0, 12 and 13 keep the item id as well, and 8, 9 and -1 leave the
// object cleared and invalid. A numeric string such as '13' passes as the integer.
TEST_F(GameScriptFarmRecords, OutputsAndOtherRolesFromTheirProtocolRecords) {
  // A log output without its operation matches no overload, and neither does a land output after a
  // number. An id read before Clear keeps its value, 7 in that row, while the record itself reads
  // 0 afterwards.
  const Case cases[] = {
      {"local o = G.AxLandOutput(landOut) return o.type .. ' ' .. o.count .. ' ' .. o.itemId .. ' ' .. tostring(o:GetValid())",
       "ok:-2 1 0 true"},
      {"local o = G.AxLandOutput(cropOut) return o.type .. ' ' .. o.count .. ' ' .. o.itemId", "ok:3 705032704 77"},
      {"local o = G.AxLandOutput(5, logOut) return o.type .. ' ' .. o.count .. ' ' .. o.itemId .. ' ' .. tostring(o.bValid)",
       "ok:4 9 0 true"},
      {"local o = G.AxLandOutput(12, logOut) return o.itemId .. ' ' .. tostring(o.bValid)", "ok:55 true"},
      {"local o = G.AxLandOutput('13', logOut) return o.itemId", "ok:55"},
      {"local a, b, c = G.AxLandOutput(9, logOut), G.AxLandOutput(-1, logOut), G.AxLandOutput(8, logOut) "
       "return a.count .. tostring(a:GetValid()) .. tostring(b:GetValid()) .. tostring(c:GetValid())",
       "ok:0falsefalsefalse"},
      {"local o = G.AxLandOutput(cropOut) o:Clear() return o.type .. o.count .. o.itemId .. tostring(o:GetValid())",
       "ok:000false"},
      {"return G.AxLandOutput(nil)", kLandOutputOverloads},
      {"return G.AxLandOutput(1, 2)", kLandOutputOverloads},
      {"return G.AxLandOutput(1, logOut, 3)", kLandOutputOverloads},
      {"return G.AxLandOutput(logOut)", kLandOutputOverloads},
      {"return G.AxLandOutput(5, landOut)", kLandOutputOverloads},
      {"local r = G.AxFarmOtherRoleOptInfo(opt) return r.actorId:ToString() .. ' ' .. r.optTime", "ok:281474976710722 1234"},
      // The id read is the script's own copy.
      {"local r = G.AxFarmOtherRoleOptInfo(opt) local a, b = r.actorId, r.actorId a:FromString('5') "
       "return tostring(rawequal(a, b)) .. ' ' .. b:ToString() .. ' ' .. r.actorId:ToString()",
       "ok:false 281474976710722 281474976710722"},
      {"local r = G.AxFarmOtherRoleOptInfo() r.actorId = G.AxIdType(7) r.optTime = 3 local id = r.actorId r:Clear() "
       "return id:ToString() .. ' ' .. r.actorId:ToString() .. ' ' .. r.optTime",
       "ok:7 0 0"},
      {"local r = G.AxFarmOtherRoleOptInfo() r.actorId = nil",
       "err:Error in actorId (arg 2), expected 'AxIdType const &' got 'nil'"},
      {"return G.AxFarmOtherRoleOptInfo(landOut)", kOptInfoOverloads},
      {"return G.AxFarmOtherRoleOptInfo(opt, opt)", kOptInfoOverloads},
  };
  Run(cases);
}

// GetValid tells that a record was converted and says nothing of its content: the all-zero land is
// valid, a default-constructed one is not. An index past the end gives a zero id for thefts but
// nil for feedings, and a negative index raises an error for both.
TEST_F(GameScriptFarmRecords, LandsAndSpecialCrops) {
  // otherFeedInfo reads as a handle to the first of ten feedings in place. To write it, the setter
  // needs ten records starting at the handle: GetOtherRoleOptInfo(0) qualifies and is copied
  // through index 9 (id 909), while GetOtherRoleOptInfo(9) and a separate record do not. That is
  // why the error names the same type on both sides. Assigning a crop's array to itself must leave
  // it whole.
  const Case cases[] = {
      {"local l = G.AxFarmLand(ripe) return l.status .. ' ' .. l.seedId .. ' ' .. l.matrueTime .. ' ' .. l.plantTime .. ' ' .. "
       "l.stolenTimes .. ' ' .. l:getStoleInfo(3).actorId:ToString() .. ' ' .. l:getStoleInfo(5).actorId:ToString()",
       "ok:3 4001 900 0 6 503 0"},
      {"local l = G.AxFarmLand(planted) return l.plantTime .. ' ' .. l.matrueTime .. ' ' .. l.stolenTimes", "ok:300 0 0"},
      {"return tostring(G.AxFarmLand():GetValid()) .. ' ' .. G.AxFarmLand().status .. ' ' .. "
       "tostring(G.AxFarmLand(invalid):GetValid())",
       "ok:false 0 true"},
      {"local l = G.AxFarmLand(ripe) l:Clear() return l.status .. l.stolenTimes .. l:getStoleInfo(0).actorId:ToString() .. "
       "tostring(l.bValid)",
       "ok:000false"},
      {"return G.AxFarmLand(ripe):getStoleInfo(-1)", "err:number must not be negative"},
      {"return G.AxFarmLand(nil)", kLandOverloads},
      {"return G.AxFarmLand(ripe, 1)", kLandOverloads},
      {"return G.AxFarmLand(fed)", kLandOverloads},
      {"local c = G.AxSpecialCropData(fed) return c.seedId .. ' ' .. c.cropStatus .. ' ' .. c.feedTime .. ' ' .. "
       "c:GetOtherRoleOptInfo(9).actorId:ToString() .. ' ' .. c.otherFeedInfo.actorId:ToString() .. ' ' .. tostring(c:GetValid())",
       "ok:7 1 12 909 900 true"},
      // Assign clears first: no feeding is left of the fed crop.
      {"local c = G.AxSpecialCropData(fed) c:Assign(growing) return c.cropStatus .. ' ' .. c.feedTime .. ' ' .. c.startTime .. "
       "' ' .. c:GetOtherRoleOptInfo(9).actorId:ToString()",
       "ok:2 0 66 0"},
      {"local c = G.AxSpecialCropData() return c:GetOtherRoleOptInfo(9).optTime .. ' ' .. tostring(c:GetOtherRoleOptInfo(10))",
       "ok:0 nil"},
      {"return G.AxSpecialCropData():GetOtherRoleOptInfo(-1)", "err:number must not be negative"},
      {"G.AxSpecialCropData():Assign(nil)",
       "err:Error in Assign (arg 2), expected 'FARM_SPECIALCROP_DATA const &' got 'nil'"},
      {"return G.AxSpecialCropData(nil)", kCropOverloads},
      {"return G.AxSpecialCropData(ripe)", kCropOverloads},
      // The feeding handles point into the crop record.
      {"local c = G.AxSpecialCropData(fed) local h = c.otherFeedInfo h.optTime = 5 local g = c:GetOtherRoleOptInfo(4) "
       "local before = c:GetOtherRoleOptInfo(0).optTime c:Clear() return before .. ' ' .. h.optTime .. ' ' .. g.actorId:ToString()",
       "ok:5 0 0"},
      // Writing the array copies all ten feedings; the copy stays when the source changes.
      {"local c, d = G.AxSpecialCropData(fed), G.AxSpecialCropData() d.otherFeedInfo = c.otherFeedInfo c:Clear() "
       "return d:GetOtherRoleOptInfo(0).actorId:ToString() .. ' ' .. d:GetOtherRoleOptInfo(9).actorId:ToString()",
       "ok:900 909"},
      {"local c = G.AxSpecialCropData(fed) c.otherFeedInfo = c.otherFeedInfo return c:GetOtherRoleOptInfo(9).actorId:ToString()",
       "ok:909"},
      // A feeding handle keeps its crop record alive.
      {"local h = G.AxSpecialCropData(fed):GetOtherRoleOptInfo(2) collectgarbage() collectgarbage() "
       "return h.actorId:ToString()",
       "ok:902"},
      {"local c, d = G.AxSpecialCropData(fed), G.AxSpecialCropData() d.otherFeedInfo = c:GetOtherRoleOptInfo(0) "
       "return d:GetOtherRoleOptInfo(9).actorId:ToString()",
       "ok:909"},
      // A lone record is no array of ten.
      {"local c = G.AxSpecialCropData(fed) c.otherFeedInfo = c:GetOtherRoleOptInfo(9)",
       "err:Error in AxSpecialCropData_otherFeedInfo_set (arg 2), expected 'AxFarmOtherRoleOptInfo *' got "
       "'AxFarmOtherRoleOptInfo *'"},
      {"local c = G.AxSpecialCropData(fed) c.otherFeedInfo = G.AxFarmOtherRoleOptInfo(opt)",
       "err:Error in AxSpecialCropData_otherFeedInfo_set (arg 2), expected 'AxFarmOtherRoleOptInfo *' got "
       "'AxFarmOtherRoleOptInfo *'"},
      // nil stores nothing.
      {"local c = G.AxSpecialCropData(fed) c.otherFeedInfo = nil return c:GetOtherRoleOptInfo(9).actorId:ToString()",
       "ok:909"},
  };
  Run(cases);
}

// A farm takes its owner, lands and special crops from the first record and its power from the
// second. getLandData is bounded by landNum, a plain field that scripts can write: raising it to
// 37 exposes cleared places and fills nothing, and a landNum of 2 hides lands that were copied in.
TEST_F(GameScriptFarmRecords, WholeFarmsHarvestsAndThefts) {
  // landData and specData act as handles on element 0, so Clear on them clears land 0 and crop 0
  // and leaves index 1 valid. Assigning them copies the whole array: in the row with g, land 4
  // gives 300 and land 5 gives 0, which join to '3000'. A stolen-one record yields lists of one
  // and its land index 7; a stolen-all record gives index -1, which Clear turns into 0.
  const Case cases[] = {
      // Five lands filled, the others cleared (seen once landNum lets getLandData reach them).
      {"local f = G.AxFarmData(crops, src) local l4 = f:getLandData(4) f.landNum = 37 "
       "return l4.plantTime .. ' ' .. tostring(f:getLandData(5).bValid) .. ' ' .. tostring(f:getSpecialCropData(0).bValid) .. "
       "' ' .. f:getSpecialCropData(1).startTime .. ' ' .. #f.famerName .. ' ' .. f.power .. ' ' .. f.actorId:ToString()",
       "ok:300 false true 66 32 25 281474976711766"},
      {"local f = G.AxFarmData(crops, src) f.famerName = 'ab\\0cd' return f:getFamerName() .. ' ' .. #f.famerName", "ok:ab 5"},
      // The array handles point into the farm; getLandData hands out copies.
      {"local f = G.AxFarmData(crops, src) local l = f:getLandData(1) l:Clear() f.landData:Clear() f.specData:Clear() "
       "return tostring(f:getLandData(0).bValid) .. ' ' .. tostring(f:getLandData(1).bValid) .. ' ' .. "
       "tostring(f:getSpecialCropData(0).bValid) .. ' ' .. tostring(f:getSpecialCropData(1).bValid)",
       "ok:false true false true"},
      {"local f, g = G.AxFarmData(crops, src), G.AxFarmData(crops, src) g:Clear() g.landData = f.landData g.specData = f.specData "
       "g.landNum = 37 return g:getLandData(4).plantTime .. g:getLandData(5).plantTime .. ' ' .. g:getSpecialCropData(0).feedTime .. ' ' .. g.landNum",
       "ok:3000 12 37"},
      {"local a, f = G.AxAllLandData(), G.AxFarmData(crops, src) a.landData = f.landData a.landNum = 2 "
       "a.actorId = f.actorId return a:getLandData(1).seedId .. ' ' .. tostring(a:getLandData(2).bValid) .. ' ' .. "
       "a.actorId:ToString()",
       "ok:4002 false 281474976711766"},
      {"local f = G.AxFarmData(crops, src) f.landData = G.AxFarmLand(ripe)",
       "err:Error in AxFarmData_landData_set (arg 2), expected 'AxFarmLand *' got 'AxFarmLand *'"},
      {"local f = G.AxFarmData(crops, src) f.specData = G.AxSpecialCropData(fed)",
       "err:Error in AxFarmData_specData_set (arg 2), expected 'AxSpecialCropData *' got 'AxSpecialCropData *'"},
      // The special crops are bounded by their two places only, whatever the land count.
      {"local f = G.AxFarmData(crops, src) f.landNum = 0 "
       "return f:getSpecialCropData(1).startTime .. ' ' .. tostring(f:getSpecialCropData(2).bValid)",
       "ok:66 false"},
      {"local f = G.AxFarmData(crops, src) local a, b = f.actorId, f.actorId a:FromString('3') "
       "return tostring(rawequal(a, b)) .. ' ' .. f.actorId:ToString()",
       "ok:false 281474976711766"},
      {"return G.AxFarmData()", "err:Error in AxFarmData expected 2..2 args, got 0"},
      {"return G.AxFarmData(nil, src)", "err:Error in AxFarmData (arg 1), expected 'FARM_ALL_CROP_DATA const &' got 'nil'"},
      {"return G.AxFarmData(src, crops)",
       "err:Error in new_AxFarmData (arg 1), expected 'FARM_ALL_CROP_DATA *|tagFARM_ALL_CROP_DATA *' got "
       "'FARM_SRC_ACTOR_DATA *|tagFARM_SRC_ACTOR_DATA *'"},
      {"return G.AxAllLandData(1)", "err:Error in AxAllLandData expected 0..0 args, got 1"},
      // Forty lands announced: 37 kept, the count as sent.
      {"local h = G.AxFarmHarvestAll(harvest) return h.landNum .. ' ' .. h:getLandOutput(36).count .. ' ' .. "
       "tostring(h:getLandOutput(37).bValid) .. ' ' .. tostring(h:getLandData(36).bValid)",
       "ok:40 136 false true"},
      {"local h = G.AxFarmHarvestAll(harvest) h:Clear() return h.landNum .. tostring(h:getLandOutput(0).bValid)", "ok:0false"},
      {"return G.AxFarmHarvestAll(crops)", kHarvestOverloads},
      {"local s = G.AxFarmStolenAllData(stolenOne) return s.iLandIdx .. ' ' .. s.iStolen_land_num .. ' ' .. s.iLand_num .. ' ' .. "
       "s.m_FarmLands:size() .. ' ' .. s.m_LandOutputs[0].count .. ' ' .. s.m_FarmLands[0].stolenTimes",
       "ok:7 1 1 1 3 6"},
      {"local s = G.AxFarmStolenAllData(stolenAll) local idx = s.iLandIdx .. ' ' .. s.m_FarmLands:size() .. ' ' .. "
       "s.m_LandOutputs:size() .. ' ' .. s.iStolen_land_num s:Clear() "
       "return idx .. ' / ' .. s.iLandIdx .. ' ' .. s.m_FarmLands:size() .. ' ' .. s.ullSrc_actorid:ToString()",
       "ok:-1 3 3 2 / 0 0 0"},
      {"return G.AxFarmStolenAllData()", kStolenOverloads},
      {"return G.AxFarmStolenAllData(harvest)", kStolenOverloads},
  };
  Run(cases);
}

// A log entry's operation type applies to each of its outputs: the tree harvest (12) keeps item
// ids 31 and 32, the single land harvest gives 0. The number of outputs follows output_num even
// when they all turn out invalid.
TEST_F(GameScriptFarmRecords, LogsStatusesAndTheRoleList) {
  // szActor_name keeps all 5 bytes when read as a field, while GetActorName ends at the zero byte.
  // In the status list index 3 is valid although suc_num is 2. For the queryer, getAt(3) is one
  // past the three ids pushed and gives a zero id, while -1 raises an error.
  const Case cases[] = {
      {"local d = G.AxFarmLogData(treeLog) return d.nOpt_type .. ' ' .. d.Outputs:size() .. ' ' .. d.Outputs[0].itemId .. ' ' .. "
       "d.Outputs[1].itemId .. ' ' .. d.ullActor_id:ToString() .. ' ' .. d:GetActorName()",
       "ok:12 2 31 32 281474976710809 ab"},
      {"local d = G.AxFarmLogData(landLog) return d.Outputs[0].itemId .. ' ' .. tostring(d.Outputs[1].bValid)", "ok:0 true"},
      {"local d = G.AxFarmLogData(oddLog) return d.Outputs:size() .. ' ' .. d.Outputs[0].count .. ' ' .. "
       "tostring(d.Outputs[0].bValid) .. ' ' .. tostring(d.Outputs[1].bValid)",
       "ok:2 0 false false"},
      {"local d = G.AxFarmLogData() d.szActor_name = 'ab\\0cd' return d:GetActorName() .. ' ' .. #d.szActor_name", "ok:ab 5"},
      {"local d = G.AxFarmLogData(treeLog) d.ullActor_id = G.AxIdType(4) local id = d.ullActor_id d:Clear() "
       "return id:ToString() .. ' ' .. d.ullActor_id:ToString() .. ' ' .. d.Outputs:size() .. ' [' .. d:GetActorName() .. ']'",
       "ok:4 0 0 []"},
      {"return G.AxFarmLogData(logs)", kLogOverloads},
      {"local s = G.AxFarmLogDataSet(logs) return s.nLog_num .. ' ' .. s.m_LogDataVector:size() .. ' ' .. s.ullActorid:ToString()",
       "ok:-1 0 281474976712567"},
      {"return G.AxFarmLogDataSet(nil)", "err:Error in AxFarmLogDataSet (arg 1), expected 'FARM_LOG_RSP const &' got 'nil'"},
      {"return G.AxFarmLogDataSet()", "err:Error in AxFarmLogDataSet expected 1..1 args, got 0"},
      {"return G.AxFarmLogDataSet(treeLog)",
       "err:Error in new_AxFarmLogDataSet (arg 1), expected 'FARM_LOG_RSP *|tagFARM_LOG_RSP *' got "
       "'FARM_LOG_DATA *|tagFARM_LOG_DATA *'"},
      {"local s = G.AxFarmStatus(status) return s.iRet .. ' ' .. s.iTree_feed .. ' ' .. s.actorId:ToString() .. ' ' .. "
       "tostring(s:GetValid())",
       "ok:1 1 281474976711457 true"},
      {"return G.AxFarmStatus(1)", kStatusOverloads},
      // The bound is the roles asked for, not the roles found.
      {"local l = G.AxFarmStatusList(statuses) return l.iRole_num .. ' ' .. l.iSuc_num .. ' ' .. l.StatusList:size() .. ' ' .. "
       "tostring(l.StatusList[3].bValid) .. ' ' .. tostring(l:GetValid())",
       "ok:4 2 4 true true"},
      {"return G.AxFarmStatusList(status)", kStatusListOverloads},
      // Lists are read and written as copies.
      {"local l = G.AxFarmStatusList(statuses) local a, b = l.StatusList, l.StatusList a:clear() "
       "local m = G.AxFarmStatusList() m.StatusList = b b:clear() return tostring(rawequal(a, b)) .. ' ' .. "
       "l.StatusList:size() .. ' ' .. m.StatusList:size()",
       "ok:false 4 4"},
      {"G.AxFarmStatusList().StatusList = nil",
       "err:Error in StatusList (arg 2), expected 'AxFarmStatusVector const &' got 'nil'"},
      // Ids are pushed by value: changing one afterwards leaves the list.
      {"local q, id = G.AxFarmStatusQueryer(), G.AxIdType(11) q:push(id) q:push(G.AxIdType(12)) q:push(G.AxIdType(13)) "
       "id:FromString('99') return q:getSize() .. ' ' .. q:getAt(0):ToString() .. ' ' .. q:getAt(2):ToString() .. ' ' .. "
       "q:getAt(3):ToString()",
       "ok:3 11 13 0"},
      {"return G.AxFarmStatusQueryer():getAt(-1)", "err:number must not be negative"},
      {"G.AxFarmStatusQueryer():push(nil)",
       "err:Error in push (arg 2), expected 'AxIdType' got 'nil'"},
  };
  Run(cases);
}

// Every method checks under its bare member name and converts under its symbol name (the class's
// Lua name, an underscore, the member): one row a class, called with a dot (one value short) and
// with another class's handle as the object.
TEST_F(GameScriptFarmRecords, MethodsReportUnderTheirMemberAndSymbolNames) {
  // make is Lua text that builds the object and may use the globals from SetUp, such as crops or
  // src. arity must be the further arguments plus one: SetSeedImage takes 'a' and 1, so it is 3.
  const struct {
    const char* cls;
    const char* make;
    const char* method;
    const char* args;  // the further arguments, each with its leading comma
    int arity;         // with the object
  } rows[] = {
      {"AxFarmLandNumInfo", "G.AxFarmLandNumInfo()", "GetValid", "", 1},
      {"AxLandOutput", "G.AxLandOutput()", "Clear", "", 1},
      {"AxFarmOtherRoleOptInfo", "G.AxFarmOtherRoleOptInfo()", "Clear", "", 1},
      {"AxFarmLand", "G.AxFarmLand()", "getStoleInfo", ", 0", 2},
      {"AxSpecialCropData", "G.AxSpecialCropData()", "Assign", ", fed", 2},
      {"AxFarmData", "G.AxFarmData(crops, src)", "getFamerName", "", 1},
      {"AxAllLandData", "G.AxAllLandData()", "getLandData", ", 0", 2},
      {"AxFarmHarvestAll", "G.AxFarmHarvestAll()", "getLandOutput", ", 0", 2},
      {"AxFarmStolenAllData", "G.AxFarmStolenAllData(stolenAll)", "Clear", "", 1},
      {"AxFarmLogData", "G.AxFarmLogData()", "GetActorName", "", 1},
      {"AxFarmLogDataSet", "G.AxFarmLogDataSet(logs)", "Clear", "", 1},
      {"AxFarmStatus", "G.AxFarmStatus()", "GetValid", "", 1},
      {"AxFarmStatusList", "G.AxFarmStatusList()", "GetValid", "", 1},
      {"AxFarmStatusQueryer", "G.AxFarmStatusQueryer()", "push", ", G.AxIdType(1)", 2},
      {"AxFarmNormalSeedInfo", "G.AxFarmNormalSeedInfo()", "SetSeedImage", ", 'a', 1", 3},
      {"AxFarmSpecialSeedInfo", "G.AxFarmSpecialSeedInfo()", "SetSeedClassName", ", 'a'", 2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.cls);
    const std::string call = std::string("local o = ") + r.make + " return o." + r.method;
    const std::string args = r.args;
    // The dot leaves out the object, so the argument count is one short and is reported before any
    // type. substr(2) drops the leading comma and space: for getStoleInfo the call becomes
    // o.getStoleInfo(0), answered with 'expected 2..2 args, got 1'.
    EXPECT_EQ(s.Eval(call + "(" + (args.empty() ? "" : args.substr(2)) + ")"),
              "err:Error in " + std::string(r.method) + " expected " + std::to_string(r.arity) + ".." +
                  std::to_string(r.arity) + " args, got " + std::to_string(r.arity - 1));
    // The wrong object is an AxFarmLand, except in that class's own row, where it would be the
    // right one and an AxLandOutput takes its place.
    const bool land = std::string(r.cls) == "AxFarmLand";
    // The count is right this time, so the call gets as far as converting the object, and the
    // message carries the symbol name, such as AxFarmLand_getStoleInfo.
    EXPECT_EQ(s.Eval(call + (land ? "(G.AxLandOutput()" : "(G.AxFarmLand()") + args + ")"),
              "err:Error in " + std::string(r.cls) + "_" + r.method + " (arg 1), expected '" + r.cls + " *' got '" +
                  (land ? "AxLandOutput *" : "AxFarmLand *") + "'");
  }
  // A protocol record of another kind fails the conversion of argument 2.
  EXPECT_EQ(s.Eval("G.AxSpecialCropData():Assign(ripe)"),
            "err:Error in AxSpecialCropData_Assign (arg 2), expected 'FARM_SPECIALCROP_DATA *|tagFARM_SPECIALCROP_DATA *' got "
            "'FARM_LAND *|tagFARM_LAND *'");
  // No method of a farm class keeps a qualified check name.
  for (const auto& c : GameScriptModuleDecl().Classes()) {
    // The classes are picked by name, with two listed that do not contain 'Farm'. Another class
    // without it has to be added here to be checked.
    const bool farm = c.luaName.find("Farm") != std::string::npos || c.luaName == "AxLandOutput" ||
                      c.luaName == "AxSpecialCropData";
    if (!farm || c.luaName.ends_with("Vector")) continue;
    for (const auto& [name, entry] : c.methods) {
      if (entry->kind == ScriptBindEntryKind::Dispatcher) continue;
      // The rows above call one method a class; this compares the declared names of the other
      // methods as well, without running them.
      EXPECT_EQ(entry->countName, name) << c.luaName;
      EXPECT_EQ(entry->convName, c.luaName + "_" + name) << c.luaName;
    }
  }
}

}  // namespace
