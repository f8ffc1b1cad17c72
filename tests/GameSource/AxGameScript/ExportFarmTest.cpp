// The farm as scripts reach it over the script test world: the seed and land-count queries over
// tables 213-217 written here, the farm answers turned into the records the farm events carry
// (read through the bound attributes), records that stay as a script got them, and answers with
// random bytes and lengths read within their bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportFarm.h"
#include "GameSource/ZQGameLib/handlers/FarmHandlers.h"
#include "GameSource/ZQGameLib/systems/AxFarmRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeScriptModule.h"
#include "tests/support/HostRecordBuilder.h"
#include "tests/support/LuaEval.h"
#include "tests/support/ScriptTestWorld.h"

namespace export_farm_test {

using namespace scriptworld;
namespace fw = farm_wire;

// Each test gets a script world of its own, while L is borrowed from the script module. Tables
// start out empty: a test calls LoadTables when it wants them, so the answers without tables can
// be checked first.
class ExportFarm : public ::testing::Test {
protected:
  void SetUp() override {
    // Peek's result is used without a null check two calls later, so the script module has to
    // exist by then.
    AxScriptsManager::Instance();
    L = GeScriptModuleLuaImpl::Peek()->GetLuaState();
    luaopen_GameScript(L);
    // Drops whatever opening the module left on the stack, so evaluation starts from an empty one.
    lua_settop(L, 0);
    // FireEvent is replaced by a recorder that keeps the arguments after the name, so
    // seen.FarmDataRsp[2] is the second of them, the record. A later event of the same name
    // replaces the entry, and a fresh seen table is made for each test.
    LuaEvalOn(L, "G = GameScript seen = {} function FireEvent(name, ...) seen[name] = {...} end");
  }
  std::string Eval(const std::string& code) { return LuaEvalOn(L, code); }

  // Seeds 4001 (outputs at levels 1 and 5) and 4002 (none at level 1); the tree "Tree", the
  // chicken "Chicken" and a bird whose class name starts with two double-byte characters of
  // trail bytes 'A' and 'a'; lands 6 from level 0, 9 from 10 (twice: the earlier row counts), 12 from 20.
  void LoadTables() {
    auto seeds = tabletest::StoredTables::Writer<AxFarmNormalSeedTable>();
    for (int32_t id : {4001, 4002}) {
      const size_t r = seeds.AddRecord();
      seeds.PutI32(r, 0, id);
      seeds.PutText(r, 4, id == 4001 ? "Radish" : "Melon");
      seeds.PutI32(r, 8, id == 4001 ? 1 : 3);
      // The largest unsigned 32-bit value shows whether the ripe time stays unsigned on its way to
      // Lua; read as signed it would be -1.
      seeds.PutU32(r, 12, id == 4001 ? 600 : 4294967295u);
      seeds.PutText(r, 24, id == 4001 ? "Farm.Radish" : "Farm.Melon");
    }
    world.tables.Load<AxFarmNormalSeedTable>(seeds);
    auto outputs = tabletest::StoredTables::Writer<AxFarmNormalSeedOutputTable>();
    // Columns are seed, level, output type, base count and family count, written to bytes 0, 4, 8,
    // 16 and 20. Seed 4001 has two rows for level 1, and its level 5 row comes first, so a lookup
    // must match the level and then stop at the first hit: 5, 40, 7.
    const int32_t outputRows[][5] = {{4001, 5, 2, 50, 9}, {4002, 5, 1, 1, 1}, {4001, 1, 5, 40, 7}, {4001, 1, 6, 1, 1}};
    for (const auto& row : outputRows) {
      const size_t r = outputs.AddRecord();
      outputs.PutI32(r, 0, row[0]);
      outputs.PutI32(r, 4, row[1]);
      outputs.PutI32(r, 8, row[2]);
      outputs.PutI32(r, 16, row[3]);
      outputs.PutI32(r, 20, row[4]);
    }
    world.tables.Load<AxFarmNormalSeedOutputTable>(outputs);
    auto special = tabletest::StoredTables::Writer<AxFarmSpecialSeedTable>();
    const struct {
      int32_t id;
      const char* name;
      uint32_t feeds, mature;
      const char* className;
    } specialRows[] = {{5001, "\xCA\xF7", 10, 7200, "Tree"},
                     {5002, "Chicken", 4, 3600, "Chicken"},
                     {5004, "Bird", 1, 60, "\x81\x41\x81\x61" "bIrD"}};
    for (const auto& s : specialRows) {
      const size_t r = special.AddRecord();
      special.PutI32(r, 0, s.id);
      special.PutText(r, 4, s.name);
      special.PutU32(r, 8, s.feeds);
      special.PutU32(r, 12, s.mature);
      // The class name at byte 16 is what the lookup by name compares, not the seed name at byte
      // 4; the first and third rows differ in the two so that a mix-up shows.
      special.PutText(r, 16, s.className);
    }
    world.tables.Load<AxFarmSpecialSeedTable>(special);
    auto lands = tabletest::StoredTables::Writer<AxFarmNumTable>();
    // Each row is a level and a land count, deliberately unsorted. With two rows at level 10, the
    // earlier one (9) is announced as the next step below that level, while the later one (10) is
    // the current count once it is reached.
    const uint32_t landRows[][2] = {{20, 12}, {0, 6}, {10, 9}, {10, 10}};
    for (const auto& row : landRows) {
      const size_t r = lands.AddRecord();
      lands.PutU32(r, 0, row[0]);
      lands.PutU32(r, 4, row[1]);
    }
    world.tables.Load<AxFarmNumTable>(lands);
  }

  ScriptTestWorld world;
  lua_State* L = nullptr;
};

TEST_F(ExportFarm, SeedsAndLandCountsAnswerFromTheirTablesAtThePlayersLevel) {
  // The separators keep empty texts visible: an empty record reads "||0|0|0|0|0|false".
  constexpr const char* kSeed =
      "local s = G.AxFarmGetNormalSeedInfo(%d) return s:GetSeedName() .. '|' .. s:GetSeedImage() .. '|' .. "
      "s:GetRipeTime() .. '|' .. s:GetLevel() .. '|' .. s:GetIOutput_type() .. '|' .. s:GetIBase_count() .. '|' .. "
      "s:GetIFamily_count() .. '|' .. tostring(s:GetValid())";
  // Puts the id in place of the two characters "%d" and evaluates the result, so one script serves
  // every seed.
  const auto seed = [&](int id) {
    std::string code = kSeed;
    code.replace(code.find("%d"), 2, std::to_string(id));
    return Eval(code);
  };
  constexpr const char* kLands =
      "local n = G.AxFarmGetLandNumInfo() return n.uiCurrNum .. ' ' .. n.uiNextNum .. ' ' .. n.uiNextLevel .. ' ' .. "
      "tostring(n:GetValid())";
  // Without tables every query answers its empty record.
  EXPECT_EQ(seed(4001), "ok:||0|0|0|0|0|false");
  EXPECT_EQ(Eval(kLands), "ok:0 0 0 false");
  EXPECT_EQ(Eval("return G.AxFarmGetSpecialSeedIdByName('Tree')"), "ok:-1");
  LoadTables();
  const struct {
    int level;
    int seedId;
    const char* seed;
    const char* lands;
  } cases[] = {
      // The first output row of the seed at the level; a seed without one keeps its texts.
      {1, 4001, "ok:Radish|Farm.Radish|600|1|5|40|7|true", "ok:6 9 10 true"},
      {1, 4002, "ok:Melon|Farm.Melon|4294967295|3|0|0|0|false", "ok:6 9 10 true"},
      {5, 4001, "ok:Radish|Farm.Radish|600|1|2|50|9|true", "ok:6 9 10 true"},
      {1, 4003, "ok:||0|0|0|0|0|false", "ok:6 9 10 true"},
      // At a threshold the later of equal rows is the current step; past the last none is next.
      {10, 4001, "ok:Radish|Farm.Radish|600|1|0|0|0|false", "ok:10 12 20 true"},
      {20, 4002, "ok:Melon|Farm.Melon|4294967295|3|0|0|0|false", "ok:0 0 0 false"},
  };
  // The queries take no level argument; they read it from the player, so it has to be set before
  // each pair of reads. At level 10 seed 4001 has no output row, so its outputs are 0 and it is
  // invalid, although rows exist for levels 1 and 5.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    world.Base().SetLevel(c.level);
    EXPECT_EQ(seed(c.seedId), c.seed);
    EXPECT_EQ(Eval(kLands), c.lands);
  }
  // The tables stay loaded after the player leaves. The seed query then answers an empty record,
  // but the land query goes on as if at level 0: 6 lands now, 9 at level 10.
  world.Leave();
  EXPECT_EQ(seed(4001), "ok:||0|0|0|0|0|false") << "no player";
  EXPECT_EQ(Eval(kLands), "ok:6 9 10 true") << "level 0 is at the first step";

  // This still runs without a player: special seeds depend on their table alone, and 5003, which
  // has no row, gives an invalid record.
  EXPECT_EQ(Eval("local s = G.AxFarmGetSpecialSeedInfo(5002) return s:GetSeedName() .. '|' .. s:GetSeedClassName() .. '|' .. "
                 "s:GetFeedCount() .. '|' .. s:GetMatureTime() .. '|' .. tostring(s:GetValid())"),
            "ok:Chicken|Chicken|4|3600|true");
  EXPECT_EQ(Eval("return tostring(G.AxFarmGetSpecialSeedInfo(5003):GetValid())"), "ok:false");
  // Lua's escapes are decimal, so \202\247 are the bytes CA F7, the seed name of 5001. It finds
  // nothing because only class names are searched. 'Bird' fails likewise, since the class name of
  // 5004 has two more characters in front.
  const struct {
    const char* code;
    const char* result;
  } names[] = {
      {"return G.AxFarmGetSpecialSeedIdByName('tree')", "ok:5001"},
      {"return G.AxFarmGetSpecialSeedIdByName('CHICKEN')", "ok:5002"},
      {"return G.AxFarmGetSpecialSeedIdByName('\\202\\247')", "ok:-1"},
      {"return G.AxFarmGetSpecialSeedIdByName(nil)", "ok:-1"},
      // ASCII letters fold; a double-byte character matches byte for byte, its trail too.
      {"return G.AxFarmGetSpecialSeedIdByName('\\129\\065\\129\\097BiRd')", "ok:5004"},
      {"return G.AxFarmGetSpecialSeedIdByName('\\129\\097\\129\\097bird')", "ok:-1"},
      {"return G.AxFarmGetSpecialSeedIdByName('\\129\\065\\129\\065bird')", "ok:-1"},
      {"return G.AxFarmGetSpecialSeedIdByName('Bird')", "ok:-1"},
      {"return G.AxFarmGetPowerCostPerStolen()", "ok:0"},
      // The record's own setters: a null name or image is kept, the image ignores its length.
      {"local s = G.AxFarmNormalSeedInfo() s:SetSeedName('a') s:SetSeedName(nil) s:SetSeedImage('abcdefgh', 2) "
       "s:SetSeedImage(nil, 0) return s:GetSeedName() .. s:GetSeedImage()",
       "ok:aabcdefgh"},
      {"local s = G.AxFarmNormalSeedInfo() s:SetSeedImage('ab', 0) local ok = pcall(s.SetSeedImage, s, 'cd', -1) "
       "return tostring(ok) .. s:GetSeedImage()",
       "ok:falseab"},
      {"return G.AxFarmNormalSeedInfo():SetSeedImage('ab', -1)", "err:number must not be negative"},
      {"local s = G.AxFarmNormalSeedInfo() s:SetRipeTime(4294967295) return s:GetRipeTime()", "ok:4294967295"},
      {"return G.AxFarmNormalSeedInfo():SetValid(1)", "err:Error in SetValid (arg 2), expected 'bool' got 'number'"},
      {"return G.AxFarmSpecialSeedInfo():SetSeedName(nil)",
       "err:Error in SetSeedName (arg 2), expected 'std::string' got 'nil'"},
      {"local s = G.AxFarmSpecialSeedInfo() s:SetSeedClassName('a\\0b') return #s:GetSeedClassName()", "ok:3"},
  };
  for (const auto& n : names) EXPECT_EQ(Eval(n.code), n.result) << n.code;
}

// A farm land of the answer: status, seed, time, all output and thefts (12 bytes each at 44).
void PutLand(HostRecordBuilder& b, size_t at, int32_t status, int32_t seed, uint32_t time, int32_t stolen) {
  // The one time field at byte 12 serves both states: the tests below read it back as the planting
  // time of a planted land and as the ripening time of a mature one.
  b.Put<int32_t>(at, status).Put<int32_t>(at + 4, seed).Put<int32_t>(at + 8, 30).Put<uint32_t>(at + 12, time);
  b.Put<int32_t>(at + 36, 80).Put<int32_t>(at + 40, stolen);
  // Fills all kStolenMax entries whatever the theft count says, so a reader that trusts the count
  // too far or not enough gives itself away. Entry 1 has its 8 bytes at 56 and its time at 64,
  // with no padding between entries.
  for (size_t i = 0; i < fw::kStolenMax; ++i) b.Put<uint64_t>(at + 44 + 12 * i, 500 + i).Put<uint32_t>(at + 52 + 12 * i, 70);
}

// Delivers one answer per handler, then reads the recorded events back through Lua. The builders
// data and many are changed and delivered again at the end, to show that records handed out
// earlier do not follow the new bytes.
TEST_F(ExportFarm, EachAnswerBecomesTheRecordItsEventCarries) {
  HostRecordBuilder data(fw::kDataRspSize);
  const size_t crop = fw::kCropDataAt, land = crop + fw::kAllCropLands;
  // The count of 40 is larger than the 37 lands a record holds. The record keeps the number as
  // sent but stores lands 0 to 36 only, so land 37 reads as invalid.
  data.Put<int32_t>(12, 25).Put<int32_t>(crop + 44, 40);
  for (size_t i = 0; i < fw::kLands; ++i) PutLand(data, land + fw::kLandSize * i, fw::kLandPlanted, 4001, 1000, 0);
  // Overwrites the second land, which the loop had planted, so that one answer holds both a
  // planted and a mature land. Its 6 thefts exceed the entries stored: index 3 reads 70, 4 and 5
  // read 0.
  PutLand(data, land + fw::kLandSize, fw::kLandMature, 4002, 2000, 6);
  data.Deliver(&On_FARM_CSMSGID_FARM_DATA_RSP);
  HostRecordBuilder all(fw::kHarvestAllSize);
  // The wire count is 64 bits wide and the record's is 32: 5000000000 - 4294967296 = 705032704,
  // the value expected below. It directly follows the 2-byte type, so it is unaligned.
  all.Put<int32_t>(12, 2).Put<int16_t>(fw::kHarvestAllOutputs, 5).Put<int64_t>(fw::kHarvestAllOutputs + 2, 5000000000ll);
  all.Deliver(&On_FARM_CSMSGID_ALL_LAND_HARVEST_RSP);
  HostRecordBuilder log(fw::kLogRspSize);
  // A log entry of type 9 claiming 7 outputs. The record keeps the 7 but lists three outputs, and
  // for this type their counts read 0 although the first carries 12 on the wire.
  log.Put<int16_t>(12, 1).Put<int16_t>(fw::kLogData + 44, 9).Put<int16_t>(fw::kLogData + 46, 7);
  log.Put<int16_t>(fw::kLogData + 48, 5).Put<int64_t>(fw::kLogData + 50, 12);
  log.Deliver(&On_FARM_CSMSGID_LOG_RSP);
  HostRecordBuilder one(fw::kStolenOneSize);
  one.Put<int32_t>(28, 4);
  PutLand(one, fw::kStolenOneLand, fw::kLandMature, 4002, 2000, 2);
  one.Deliver(&On_FARM_CSMSGID_STOLEN_ONE_LAND_RSP);
  // Both theft answers fire FarmStolenAllRsp, so the first record must be put aside before the
  // second delivery replaces it in seen.
  EXPECT_EQ(Eval("oneLand = seen.FarmStolenAllRsp[2] return 1"), "ok:1");
  HostRecordBuilder many(fw::kStolenAllSize);
  many.Put<int32_t>(28, 3).Put<int32_t>(32, 3);
  many.Deliver(&On_FARM_CSMSGID_STOLEN_ALL_LAND_RSP);
  EXPECT_EQ(Eval("allLands = seen.FarmStolenAllRsp[2] return 1"), "ok:1");

  // Each script joins its fields into one line, so a failure shows all of them at once, and the
  // label names the rule being checked.
  const struct {
    const char* what;
    const char* code;
    const char* result;
  } cases[] = {
      {"planted land", "local l = seen.FarmDataRsp[2]:getLandData(0) return l.status .. ' ' .. l.plantTime .. ' ' .. l.matrueTime",
       "ok:2 1000 0"},
      {"ripe land", "local l = seen.FarmDataRsp[2]:getLandData(1) return l.status .. ' ' .. l.plantTime .. ' ' .. l.matrueTime",
       "ok:3 0 2000"},
      {"6 thefts keep 6 and four entries",
       "local l = seen.FarmDataRsp[2]:getLandData(1) return l.stolenTimes .. ' ' .. l:getStoleInfo(3).optTime .. ' ' .. "
       "l:getStoleInfo(4).optTime .. ' ' .. l:getStoleInfo(5).optTime",
       "ok:6 70 0 0"},
      {"40 lands keep 37 and the count",
       "local f = seen.FarmDataRsp[2] return f.landNum .. ' ' .. f:getLandData(36).seedId .. ' ' .. tostring(f:getLandData(37).bValid)",
       "ok:40 4001 false"},
      {"low 32 bits of 5 000 000 000", "local o = seen.FarmHarvestAllRsp[2]:getLandOutput(0) return o.type .. ' ' .. o.count",
       "ok:5 705032704"},
      {"log type 9: zero outputs, three of seven",
       "local d = seen.FarmLogRsp[2].m_LogDataVector[0] return d.nOutput_num .. ' ' .. d.Outputs:size() .. ' ' .. "
       "d.Outputs[0].count .. ' ' .. tostring(d.Outputs[2]:GetValid())",
       "ok:7 3 0 false"},
      {"one-land theft", "return oneLand.iLandIdx .. ' ' .. oneLand.iLand_num .. ' ' .. oneLand.m_FarmLands:size() .. ' ' .. "
                         "oneLand.m_FarmLands[0].stolenTimes",
       "ok:4 1 1 2"},
      {"all-lands theft", "return allLands.iLandIdx .. ' ' .. allLands.iStolen_land_num .. ' ' .. allLands.m_LandOutputs:size()",
       "ok:-1 3 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(Eval(c.code), c.result) << c.what;

  // Negative counts hold nothing; a later answer leaves the record a script holds as it was.
  EXPECT_EQ(Eval("held = seen.FarmDataRsp[2] return 1"), "ok:1");
  // Only the land count and the second land's theft count change; the rest of the answer is sent
  // again as it was. The count is unsigned in the record, so -2 reads back as 4294967294, and no
  // land is valid.
  data.Put<int32_t>(crop + 44, -2).Put<int32_t>(land + fw::kLandSize + 40, -1);
  data.Deliver(&On_FARM_CSMSGID_FARM_DATA_RSP);
  EXPECT_EQ(Eval("local f = seen.FarmDataRsp[2] return f.landNum .. ' ' .. tostring(f:getLandData(0).bValid) .. ' ' .. "
                 "held.landNum .. ' ' .. held:getLandData(1).stolenTimes"),
            "ok:4294967294 false 40 6");
  // The signed count is kept as -5, while the list of lands is empty. allLands, taken from the
  // earlier delivery, still has its 3 lands.
  many.Put<int32_t>(32, -5);
  many.Deliver(&On_FARM_CSMSGID_STOLEN_ALL_LAND_RSP);
  EXPECT_EQ(Eval("local s = seen.FarmStolenAllRsp[2] return s.iLand_num .. ' ' .. s.m_FarmLands:size() .. ' ' .. "
                 "allLands.m_FarmLands:size()"),
            "ok:-5 0 3");
}

// Full answers with random bytes changed and random lengths, through every farm handler and on
// to the scripts (which walk every list): nothing is read past the bytes (the sanitizers see
// each body as a heap block of its own), and no list outgrows its array.
TEST_F(ExportFarm, AnswersWithRandomBytesAndLengthsStayInsideTheirBytes) {
  using Handler = void (*)(const void*, int);
  // Every handler is paired with the full size of its answer, since the bodies below are built at
  // that size and only then cut.
  const struct {
    Handler handler;
    size_t size;
  } answers[] = {
      {&On_FARM_CSMSGID_FARM_DATA_RSP, fw::kDataRspSize},         {&On_FARM_CSMSGID_ONE_LAND_PLANT_RSP, fw::kPlantRspSize},
      {&On_FARM_CSMSGID_ONE_LAND_HARVEST_RSP, fw::kOneLandRspSize}, {&On_FARM_CSMSGID_ONE_LAND_PLOW_RSP, fw::kOneLandRspSize},
      {&On_FARM_CSMSGID_ALL_LAND_HARVEST_RSP, fw::kHarvestAllSize}, {&On_FARM_CSMSGID_SPECIALCROP_FEED_RSP, fw::kFeedRspSize},
      {&On_FARM_CSMSGID_SPECIALCROP_HARVEST_RSP, fw::kCropHarvestSize}, {&On_FARM_CSMSGID_STOLEN_ONE_LAND_RSP, fw::kStolenOneSize},
      {&On_FARM_CSMSGID_STOLEN_ALL_LAND_RSP, fw::kStolenAllSize},   {&On_FARM_CSMSGID_ROLELIST_STATUS_RSP, fw::kStatusRspSize},
      {&On_FARM_CSMSGID_LOG_RSP, fw::kLogRspSize},
  };
  // The walkers skip events that have not fired yet, and assert the list limits: 37 lands and
  // outputs, 100 log entries of 3 outputs each, 10 statuses. Land index 37 and theft indexes up to
  // 37 are asked for on purpose, past the last entry. walkAll is local to this chunk, so it is
  // also stored in the global WalkAll for later calls to find.
  ASSERT_EQ(Eval("function Walk(v) local n = 0 for i = 0, v:size() - 1 do local e = v[i] n = n + 1 end return n end "
                 "local function walkAll() "
                 "  local s = seen.FarmStolenAllRsp and seen.FarmStolenAllRsp[2] "
                 "  if s then assert(Walk(s.m_FarmLands) <= 37 and Walk(s.m_LandOutputs) <= 37) end "
                 "  local l = seen.FarmLogRsp and seen.FarmLogRsp[2] "
                 "  if l then assert(Walk(l.m_LogDataVector) <= 100) "
                 "    for i = 0, l.m_LogDataVector:size() - 1 do assert(Walk(l.m_LogDataVector[i].Outputs) <= 3) end end "
                 "  local f = seen.FarmDataRsp and seen.FarmDataRsp[2] "
                 "  if f then for i = 0, 37 do local x = f:getLandData(i) x = x:getStoleInfo(i) end end "
                 "  local r = seen.FarmRoleListStatus and seen.FarmRoleListStatus[2] "
                 "  if r then assert(Walk(r.StatusList) <= 10) end "
                 "end "
                 "WalkAll = walkAll return 1"),
            "ok:1");
  // A fixed seed gives the same bodies on every run, so the round number printed on failure is
  // enough to repeat the case.
  std::mt19937 random(329);
  // Counts worth trying where a count lies: small, at the arrays' edges, negative and huge.
  const int32_t counts[] = {0, 1, 3, 4, 5, 10, 11, 37, 38, 100, 101, -1, -32768, 0x7FFFFFFF};
  // Going round the 11 handlers gives each of them 54 or 55 of the 600 rounds.
  for (int round = 0; round < 600; ++round) {
    const auto& a = answers[round % std::size(answers)];
    std::vector<uint8_t> body(a.size);
    // About three bytes in four stay zero, so many multi-byte fields hold small values instead of
    // nearly all being huge.
    for (uint8_t& byte : body) byte = uint8_t(random() % 4 == 0 ? random() : 0);
    // Six counts are planted at arbitrary offsets. The offset stays below size - 4 so the four
    // bytes fit, and memcpy is used because it need not be aligned.
    for (int k = 0; k < 6; ++k) {
      const size_t at = random() % (a.size - 4);
      const int32_t v = counts[random() % std::size(counts)];
      std::memcpy(&body[at], &v, 4);
    }
    // About one round in three picks a random length from 0 to the full size; the others keep the
    // whole answer.
    body.resize(random() % 3 == 0 ? random() % (a.size + 1) : a.size);
    // Shrinking a vector keeps its old allocation, so a read past the new end would still hit
    // memory the vector owns. The copy is allocated for the shortened length, which lets the
    // sanitizers notice.
    std::vector<uint8_t> exact(body.begin(), body.end());
    // An empty body is passed as a null pointer with length 0, so the handlers are tried with that
    // pair too.
    a.handler(exact.empty() ? nullptr : exact.data(), int(exact.size()));
    // Walking after every delivery ties a bad list to the round that made it, and the assert stops
    // at the first one.
    ASSERT_EQ(Eval("WalkAll() return 1"), "ok:1") << "round " << round;
  }
}

}  // namespace export_farm_test
