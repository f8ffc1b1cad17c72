// Instances, scripted instance data, daily missions, the QSZ team, stalls and the reward box as
// scripts reach them, over the script world with its characters and an instance manager: tables
// 11, 19 and 31 to 35 written in code (an instance with rows at levels 10, 20 and 30 for every
// career and one at 40 for another career), an NPC offer, the entry answers (2187) whole, claiming
// six members and cut short, the QSZ answer (2171), the generic blocks (5114, 5115), the player's
// daily-mission record, a stall owner in view and opened boxes (2177) read inside their call.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportAction.h"
#include "GameSource/ZQGameLib/handlers/GenericDataHandlers.h"
#include "GameSource/ZQGameLib/handlers/InstanceHandlers.h"
#include "GameSource/ZQGameLib/handlers/MallHandlers.h"
#include "GameSource/ZQGameLib/items/AxPitchBuySupport.h"
#include "GameSource/ZQGameLib/items/AxRewardBox.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "engine/util/GeLittleEndian.h"
#include "tests/GameSource/AxGameScript/ScriptBindingTestSupport.h"
#include "tests/GameSource/AxGameScript/ScriptWorldTest.h"
#include "tests/support/ItemProWriter.h"
#include "tests/support/ScriptTestUnits.h"
#include "tests/support/ScriptTestWorld.h"
#include "tests/support/TestItems.h"
#include "zqproto.h"

namespace instance_stall_box_test {

using bindingtest::Bytes;
using bindingtest::Cat;
using bindingtest::Le;
using bindingtest::LuaCase;
using scriptworld::kNpc;
using scriptworld::kOther;
using scriptworld::kOtherName;
using scriptworld::kSelf;
using scriptworld::ScriptTestUnits;

constexpr int32_t kInstance = 1201, kOtherInstance = 1202, kCustomReward = 88, kMissingReward = 99;
constexpr int32_t kSoulGoods = 501, kPlainGoods = 502;
// Maps of table 19: the plain map the player stands on, an instance map, a family map, a field.
constexpr uint32_t kPlainMap = 1001, kInstanceMap = 2001, kFamilyMap = 2002, kFieldMap = 2003;
constexpr int32_t kBoxRow = 700;

// The names these Parts' bindings register, each with its prototypes (a dispatcher's in the order
// of its failure text); constructors under their class names.
const std::vector<std::vector<const char*>> kFunctions = {
    // instance records and functions
    {"AxInstanceStaticInfo", "AxInstanceStaticInfo::AxInstanceStaticInfo()"},
    {"AxInstanceDynamicInfo", "AxInstanceDynamicInfo::AxInstanceDynamicInfo()"},
    {"AxInstanceRewardInfo", "AxInstanceRewardInfo()"},
    {"AxInstanceChooseLevel", "AxInstanceChooseLevel()"},
    {"AxGetInstanceDesc", "AxGetInstanceDesc(int)"},
    {"AxGetInstanceFailText", "AxGetInstanceFailText(int)"},
    {"AxGetInstanceSuccessText", "AxGetInstanceSuccessText(int)"},
    {"AxGetInstanceName", "AxGetInstanceName(int)"},
    {"AxGetInstanceGoodsUseText", "AxGetInstanceGoodsUseText(int,int)"},
    {"AxGetInstanceBanner", "AxGetInstanceBanner(int,int)"},
    {"AxGetInstanceIcon", "AxGetInstanceIcon(int,int,int)"},
    {"AxLeaveInstance", "AxLeaveInstance()"},
    {"AxGetInstanceStaticInfo", "AxGetInstanceStaticInfo(int)"},
    {"AxGetInstanceDynamicInfo", "AxGetInstanceDynamicInfo(int)"},
    {"AxEnterInstance", "AxEnterInstance()"},
    {"AxSetEnterInstanceTime", "AxSetEnterInstanceTime(float)", "AxSetEnterInstanceTime()"},
    {"AxSetEnterInstanceLevel", "AxSetEnterInstanceLevel(int)"},
    {"AxInstanceNeedChooseLevel", "AxInstanceNeedChooseLevel(int)"},
    {"AxGetInstanceMemberId", "AxGetInstanceMemberId(int)"},
    {"AxGetInstanceMemberCount", "AxGetInstanceMemberCount(int)"},
    {"AxGetInstanceMemberMapResReady", "AxGetInstanceMemberMapResReady(int)"},
    {"AxSendInstanceEnterInfoReq", "AxSendInstanceEnterInfoReq(int)"},
    {"FillInstanceRewardInfo", "FillInstanceRewardInfo(AxInstanceRewardInfo &,int,int)"},
    {"GetInstanceMapID", "GetInstanceMapID()"},
    {"AxSetSceneTargetById", "AxSetSceneTargetById(AxIdType,std::string)"},
    {"AxSetSceneTargetByPos", "AxSetSceneTargetByPos(GePoint3,std::string)"},
    {"AxClearSceneTarget", "AxClearSceneTarget()"},
    {"AxGetInstanceHWHasReward", "AxGetInstanceHWHasReward(int)"},
    // scripted instance data and daily missions
    {"GetInstanceData_IntCount", "GetInstanceData_IntCount()"},
    {"GetInstanceData_Int", "GetInstanceData_Int(int)"},
    {"GetInstanceData_U64Count", "GetInstanceData_U64Count()"},
    {"GetInstanceData_U64", "GetInstanceData_U64(int)"},
    {"GetInstanceData_CustomCount", "GetInstanceData_CustomCount()"},
    {"GetInstanceData_Custom", "GetInstanceData_Custom(int)"},
    {"SendInstanceReq", "SendInstanceReq(int,int,int,AxIdType,AxIdType)", "SendInstanceReq(int,int,int,AxIdType)",
     "SendInstanceReq(int,int,int)", "SendInstanceReq(int,int)", "SendInstanceReq(int)"},
    {"AxGetDailyMissionData_Int", "AxGetDailyMissionData_Int(int,int)"},
    {"AxGetDailyMissionData_U64", "AxGetDailyMissionData_U64(int,int)"},
    {"AxGetDailyMissionData_Custom", "AxGetDailyMissionData_Custom(int,int)"},
    {"AxGetActorDailyMissionData_Int", "AxGetActorDailyMissionData_Int(int,int)"},
    {"AxGetActorDailyMissionData_Temp", "AxGetActorDailyMissionData_Temp(int,int)"},
    {"SendDailyMissionReq", "SendDailyMissionReq(int,int,int,int,AxIdType,AxIdType)",
     "SendDailyMissionReq(int,int,int,int,AxIdType)", "SendDailyMissionReq(int,int,int,int)",
     "SendDailyMissionReq(int,int,int)", "SendDailyMissionReq(int,int)"},
    {"GetDailyMissionLastJoinTime", "GetDailyMissionLastJoinTime(int)"},
    // the QSZ team, stalls and the reward box
    {"AxGetQSZEnterInfoNum", "AxGetQSZEnterInfoNum()"},
    {"AxGetQSZEnterInfoName", "AxGetQSZEnterInfoName(int)"},
    {"AxGetQSZEnterInfoLevelNum", "AxGetQSZEnterInfoLevelNum(int)"},
    {"AxSendEnterInstanceByNpcReq", "AxSendEnterInstanceByNpcReq()"},
    {"AxIsQSZInfoForAllTeam", "AxIsQSZInfoForAllTeam()"},
    {"RequestPitchData", "AxPitchOperation::RequestPitchData(AxIdType)"},
    {"AttentionPitch", "AxPitchOperation::AttentionPitch(bool)"},
    {"GetPitchAttention", "AxPitchOperation::GetPitchAttention()"},
    {"MessagePitchPlayer", "AxPitchOperation::MessagePitchPlayer()"},
    {"BuyPitchGoods", "AxPitchOperation::BuyPitchGoods(client_id_type,int)"},
    {"StartPitch", "AxPitchOperation::StartPitch(char const *,std::vector< client_id_type > const &,std::vector< "
                   "AxIdType > const &)"},
    {"StopPitch", "AxPitchOperation::StopPitch()"},
    {"AxRewardDropData", "AxRewardDropData()"},
    {"AxGetRewardData", "AxGetRewardData(int)"},
    {"AxGetRewardItem", "AxGetRewardItem(int)"},
    {"AxClearAllRewardData", "AxClearAllRewardData()"},
};

// The current logic map as the instances see it.
struct MapWorld : AxInstanceWorld {
  uint32_t map = kPlainMap;
  uint32_t GetCurrentMapId() override { return map; }
};

// The script world's characters with an instance manager; Drop() takes the manager away.
struct InstanceUnits : ScriptTestUnits {
  InstanceUnits() { m_instances = new AxInstanceManager(); }
  void Drop() { m_instances = nullptr; }
};

AxInstanceManager& Instances() { return *GetInstanceManager(); }

// The entry answer (2187) of kInstance at level 20 with gear score 3300, the count as given and
// five member entries (ids 0x10 + n, n entries today, the odd ones ready).
Bytes EnterAnswer(int32_t count) {
  ENTER_INSTANCE_INFO_RSP info{};
  info.map_id = kInstance;
  info.instance_level = 20;
  info.instance_gs_limit = 3300;
  info.member_count = count;
  for (int i = 0; i < 5; ++i) {
    info.member_info[i].actor_rid = 0x10 + uint64_t(i) + 1;
    info.member_info[i].entered_today = i + 1;
    info.member_info[i].map_res_state = uint8_t(i % 2 == 0 ? 1 : 0);
  }
  const auto* p = reinterpret_cast<const uint8_t*>(&info);
  return Bytes(p, p + sizeof info);
}

// A 32-byte name field without a terminator, and a short one.
const std::string kLongName(32, 'q');
const std::string kPasser = kOtherName;  // "路人"

// The QSZ answer (2171, 188 bytes): not for the whole team, `num` as given; entry 0 a name
// filling its field, entry 1 "路人", entry 3 (past a num of 2) "x" at level 9.
Bytes QszAnswer(uint32_t num) {
  TEAM_QSZ_RSP r{};
  r.for_all_team = 0;
  r.num = num;
  std::memcpy(r.team_info[0].name, kLongName.data(), 32);
  r.team_info[0].max_qsz_level = 3;
  std::memcpy(r.team_info[1].name, kPasser.data(), kPasser.size());
  r.team_info[1].max_qsz_level = 5;
  r.team_info[3].name[0] = 'x';
  r.team_info[3].max_qsz_level = 9;
  const auto* p = reinterpret_cast<const uint8_t*>(&r);
  return Bytes(p, p + sizeof r);
}

// A generic full sync (5114) of the logic: numbers 100 + i, ids 0x5000000000 + i, custom entry i
// with id i, text "c<i>" and numbers i, 2i, 3i, 4i.
Bytes FullSync(int32_t logicType, int32_t logicId) {
  Bytes b(generic_sync::kFullSize, 0);
  PutLeU32(b.data(), generic_sync::kLogicType, uint32_t(logicType));
  PutLeU32(b.data(), generic_sync::kLogicId, uint32_t(logicId));
  const size_t at = generic_sync::kData;
  for (size_t i = 0; i < GenericDataBlock::kInts; ++i) PutLeU32(b.data(), at + 4 * i, uint32_t(100 + i));
  for (size_t i = 0; i < GenericDataBlock::kU64s; ++i)
    PutLeU64(b.data(), at + GenericDataBlock::kU64sAt + 8 * i, 0x5000000000ull + i);
  for (size_t i = 0; i < GenericDataBlock::kCustoms; ++i) {
    const size_t c = at + GenericDataBlock::kCustomsAt + i * GenericDataBlock::kCustomSize;
    PutLeU64(b.data(), c, i);
    const std::string text = "c" + std::to_string(i);
    std::memcpy(&b[c + 8], text.data(), text.size());
    for (size_t k = 0; k < 4; ++k) PutLeU32(b.data(), c + 24 + 4 * k, uint32_t(i * (k + 1)));
  }
  return b;
}

// A split sync (5115) of one custom entry: the index, then the 40-byte record with the text.
Bytes CustomSplit(int32_t logicType, int32_t logicId, uint32_t index, const std::string& text) {
  Bytes b(generic_sync::kEntries + generic_sync::kCustomEntry, 0);
  PutLeU32(b.data(), generic_sync::kLogicType, uint32_t(logicType));
  PutLeU32(b.data(), generic_sync::kLogicId, uint32_t(logicId));
  PutLeU32(b.data(), generic_sync::kType, uint32_t(generic_sync::kCustomData));
  PutLeU32(b.data(), generic_sync::kNum, 1);
  PutLeU32(b.data(), generic_sync::kEntries, index);
  std::memcpy(&b[generic_sync::kEntries + 4 + 8], text.data(), std::min<size_t>(text.size(), 16));
  return b;
}

// An opened box (2177) of table 233's row kBoxRow: the given experience, money of kind 2 and
// goods of type id 100 (guids 0x900 + i), alone (merge 1 of 1) unless said.
Bytes BoxDrop(int32_t exp, int32_t money, int32_t items, int32_t current = 1, int32_t count = 1) {
  using namespace box_drop;
  Bytes b(kSize, 0);
  PutLeU32(b.data(), kGiType, 1);
  PutLeU32(b.data(), kBoxTid, uint32_t(kBoxRow));
  PutLeU32(b.data(), kItemNum, uint32_t(items));
  for (int32_t i = 0; i < items; ++i) {
    NORMAL_GOODS_PRO g{};
    g.stack_count = 1;
    const std::vector<uint8_t> item = ItemProWriter().TypeId(100).Guid(0x900 + uint64_t(i)).Goods(g).Bytes();
    std::copy(item.begin(), item.end(), b.begin() + std::ptrdiff_t(kItems + size_t(i) * item.size()));
  }
  PutLeU32(b.data(), kMisc + kExp, uint32_t(exp));
  PutLeU32(b.data(), kMisc + kMoney + 4 * 2, uint32_t(money));
  PutLeU32(b.data(), kMergeCurrent, uint32_t(current));
  PutLeU32(b.data(), kMergeCount, uint32_t(count));
  return b;
}

class GameScriptInstanceStallBox : public bindingtest::ScriptWorldTest<InstanceUnits> {
protected:
  void SetUp() override {
    OpenWorld({"FireEvent", "SwitchScriptPanel", "AxChat_StartupOneToOneChat"}, true);
    SetInstanceWorld(&maps);
    LoadTables();
    Forget();
  }
  void TearDown() override {
    Collect();
    AxRewardBox::Instance()->Clear();
    AxPitchBuySupport::Instance().Reset();
    AxPitchOperation::SetAttentionHooks({});
    AxGenericData::Instance().Clear();
    AxGenericInstanceData::Instance().Clear();
    SetInstanceWorld(nullptr);
    ScriptWorldTest::TearDown();
  }

  void LoadTables() {
    using tabletest::StoredTables;
    // Table 31: kInstance at levels 10, 20 and 30 for every career and at 40 for career 3 only.
    auto info = StoredTables::Writer<AxInstanceInfoTable>();
    for (int32_t level : {10, 20, 30, 40}) {
      const size_t r = info.AddRecord();
      const std::string l = std::to_string(level);
      info.PutI32(r, 0, kInstance);
      info.PutI32(r, 4, level);
      info.PutText(r, 8, "N" + l);
      info.PutText(r, 16, "D" + l);
      info.PutText(r, 20, "U" + l);
      info.PutText(r, 24, "B" + l);
      info.PutText(r, 80, "S" + l);
      info.PutText(r, 84, "F" + l);
      info.PutI32(r, 88, level == 40 ? 3 : -1);
      if (level == 20) {
        const int32_t pairs[6][2] = {{3, kCustomReward}, {1, kSoulGoods}, {1, kPlainGoods},
                                     {2, 777},           {3, kMissingReward}, {7, 1}};
        for (int p = 0; p < 6; ++p) info.PutI32(r, 28 + 8 * p, pairs[p][0]), info.PutI32(r, 32 + 8 * p, pairs[p][1]);
      }
    }
    world->tables.Load<AxInstanceInfoTable>(info);
    // Table 32: two levels of kInstance (one with a tip), one of the other instance.
    auto choose = StoredTables::Writer<AxInstanceChooseLevelTable>();
    const struct {
      int32_t map, level, gs, memberLevel;
      const char* tip;
    } levels[] = {{kInstance, 10, 3000, 20, "T10"}, {kOtherInstance, 5, 100, 1, ""}, {kInstance, 20, 5000, 30, ""}};
    for (const auto& c : levels) {
      const size_t r = choose.AddRecord();
      choose.PutI32(r, 0, c.map), choose.PutI32(r, 4, c.level), choose.PutI32(r, 8, c.gs);
      choose.PutI32(r, 12, c.memberLevel);
      if (*c.tip) choose.PutText(r, 16, c.tip);
    }
    world->tables.Load<AxInstanceChooseLevelTable>(choose);
    // Table 33: kInstance for teams of 2 to 5, 3 entries a week, level 25, its level chosen.
    auto config = StoredTables::Writer<AxInstanceConfigTable>();
    for (const auto& [map, kind] : {std::pair{kInstance, 5}, std::pair{kOtherInstance, 1}}) {
      const size_t c = config.AddRecord();
      config.PutI32(c, 0, map);
      config.PutI32(c, 8, 2), config.PutI32(c, 12, 5), config.PutI32(c, 16, 2), config.PutI32(c, 20, 3);
      config.PutI32(c, 28, 25), config.PutI32(c, 32, kind);
    }
    world->tables.Load<AxInstanceConfigTable>(config);
    auto custom = StoredTables::Writer<AxInstanceCustomRewardTable>();
    const size_t k = custom.AddRecord();
    custom.PutI32(k, 0, kCustomReward);
    custom.PutText(k, 4, "icon88");
    custom.PutText(k, 8, "tip88");
    world->tables.Load<AxInstanceCustomRewardTable>(custom);
    auto talk = StoredTables::Writer<AxInstanceHWRewardTable>();
    talk.PutI32(talk.AddRecord(), 0, kInstance);
    world->tables.Load<AxInstanceHWRewardTable>(talk);
    // Table 19: the map types (1 plain, 2 instance, 4 family, 3 field).
    auto maps19 = StoredTables::Writer<AxMapInfoTable>();
    for (const auto& [map, type] : {std::pair{kPlainMap, 1}, std::pair{kInstanceMap, 2}, std::pair{kFamilyMap, 4},
                                    std::pair{kFieldMap, 3}}) {
      const size_t r = maps19.AddRecord();
      maps19.PutI32(r, 0, int32_t(map));
      maps19.PutI32(r, 28, type);
    }
    world->tables.Load<AxMapInfoTable>(maps19);
    // Table 11: soul-gem goods (type 13) and plain goods.
    rbin::RbinWriter goods(256);
    goods.DeclareTextField(kGoodsNameAt);
    for (const auto& [id, type] : {std::pair{kSoulGoods, 13}, std::pair{kPlainGoods, 1}}) {
      const size_t r = goods.AddRecord();
      goods.PutI32(r, 0, id);
      goods.PutI32(r, kGoodsTypeAt, type);
    }
    tabletest::PutTable("res_goods_basic.rbin", goods.Build(false));
    auto* goodsTable = new GeGoodsBasicTable();
    goodsTable->Load("res_goods_");
    world->tables.Store().Add(0, uint64_t(GeGoodsBasicTable::kTableId), goodsTable);
    // Table 233: the box row shows its list.
    auto boxes = StoredTables::Writer<AxGenBoxTable>();
    const size_t b = boxes.AddRecord();
    boxes.PutI32(b, 0, kBoxRow);
    boxes.PutText(b, 4, "\xB1\xA6\xCF\xE4");  // "宝箱"
    boxes.PutI32(b, 8, 1);
    world->tables.Load<AxGenBoxTable>(boxes);
    world->tables.Load<AxGenCustomLogicTable>(StoredTables::Writer<AxGenCustomLogicTable>());
    // The player's bag, which the box's items need.
    world->tables.Store().Add(6, kSelf, new GeBagInfoData());
  }
  // A goods item of the bag at the slot; its handle.
  uint32_t AddGoods(uint64_t id, int32_t slot) {
    itemtest::ItemParams p;
    p.id = id;
    p.goodsId = kPlainGoods;
    p.slot = slot;
    ZQItem* item = itemtest::NewTestItem(p);
    items->AddItem(item, 1);
    return item->GetHandle();
  }

  MapWorld maps;
};

TEST(GameScriptInstanceStallBoxList, TheInstanceStallAndBoxEntriesAreRegisteredWithTheirPrototypes) {
  AxScriptsManager::Instance();
  bindingtest::ExpectListed(kFunctions, bindingtest::Registered(true));
  const auto members = bindingtest::RegisteredMembers();
  for (const char* field : {"AxRewardDropData.type", "AxRewardDropData.val1", "AxRewardDropData.val2",
                            "AxInstanceRewardInfo.strTip", "AxInstanceChooseLevel.LevelTip"})
    EXPECT_EQ(members.count(field), 1u) << field;
}

// Texts follow the level rule (the highest row not above the level, the first row below every
// level, the highest with none; another career's row never), rewards resolve by kind, and the
// records come as copies with their declared names in their errors.
TEST_F(GameScriptInstanceStallBox, TextsAndRewardsFollowTheLevelRule) {
  const std::string reward = "local function R(r) return tostring(r.bValid) .. '|' .. r.strIcon .. '|' .. r.strTip .. "
                             "'|' .. r.iItemType .. '|' .. r.iItemTypeId end ";
  Check({
      {"return G.AxGetInstanceBanner(1201, 25)", "ok:B20"},
      {"return G.AxGetInstanceBanner(1201, 5)", "ok:B10"},
      {"return G.AxGetInstanceBanner(1201, 30)", "ok:B30"},
      {"return G.AxGetInstanceGoodsUseText(1201, 1000)", "ok:U30"},
      {"return G.AxGetInstanceGoodsUseText(1202, 20) .. '|' .. G.AxGetInstanceBanner(1202, 0)", "ok:|"},
      {"return G.AxGetInstanceName(1201) .. G.AxGetInstanceDesc(1201) .. G.AxGetInstanceSuccessText(1201) .. "
       "G.AxGetInstanceFailText(1201)",
       "ok:N30D30S30F30"},
      {"return tostring(G.AxGetInstanceName(1202)) .. tostring(G.AxGetInstanceFailText(1202))", "ok:nilnil"},
      // The level-20 row's six rewards: a custom one, soul-gem goods, plain goods, kind 2, a custom
      // id without a row, kind 7.
      {reward + "return R(G.AxGetInstanceIcon(1201, 25, 1))",
       "ok:true|icon88|<style|value=V5_Glob_Text_Left><linespace|value=1.5>tip88|0|0"},
      {reward + "return R(G.AxGetInstanceIcon(1201, 25, 2))", "ok:true|||13|501"},
      {reward + "return R(G.AxGetInstanceIcon(1201, 25, 3))", "ok:true|||2|502"},
      {reward + "return R(G.AxGetInstanceIcon(1201, 25, 4))", "ok:true|||3|777"},
      {reward + "return R(G.AxGetInstanceIcon(1201, 25, 5)) .. R(G.AxGetInstanceIcon(1201, 25, 6))",
       "ok:false|||0|0false|||0|0"},
      {reward + "return R(G.AxGetInstanceIcon(1201, 25, 0)) .. R(G.AxGetInstanceIcon(1201, 25, 7))",
       "ok:false|||0|0false|||0|0"},
      {reward + "return R(G.AxGetInstanceIcon(1201, 10, 1))", "ok:false|||0|0"},
      // A failed fill keeps what the record held; a good one replaces it.
      {reward + "local r = G.AxInstanceRewardInfo() r.strIcon = 'i' r.strTip = 't' r.iItemType = 4 r.iItemTypeId = 5 "
                "r.bValid = true return tostring(G.FillInstanceRewardInfo(r, 3, 99)) .. ' ' .. R(r)",
       "ok:false false|i|t|4|5"},
      {reward + "local r = G.AxInstanceRewardInfo() r.strIcon = 'i' "
                "return tostring(G.FillInstanceRewardInfo(r, 1, 502)) .. ' ' .. R(r) .. ' ' .. "
                "tostring(G.FillInstanceRewardInfo(r, 1, 9999)) .. ' ' .. R(r)",
       "ok:true true|||2|502 false false|||2|502"},
      {"G.FillInstanceRewardInfo(nil, 1, 1)",
       "err:Error in FillInstanceRewardInfo (arg 1), expected 'AxInstanceRewardInfo &' got 'nil'"},
      {"G.AxInstanceRewardInfo(1)", "err:Error in AxInstanceRewardInfo expected 0..0 args, got 1"},
      {"G.AxInstanceStaticInfo(1)", "err:Error in AxInstanceStaticInfo::AxInstanceStaticInfo expected 0..0 args, got 1"},
      {reward + "return R(G.AxInstanceRewardInfo())", "ok:false|||0|0"},
      // Configuration, choice, the talk reward.
      {"local s = G.AxGetInstanceStaticInfo(1201) "
       "return s.iTeamMin .. s.iTeamMax .. s.iLimitTimesType .. s.iDailyLimit .. s.iLevelMin",
       "ok:252325"},
      {"local s = G.AxGetInstanceStaticInfo(1203) return s.iTeamMin + s.iTeamMax + s.iLevelMin", "ok:0"},
      {"return tostring(G.AxInstanceNeedChooseLevel(1201)) .. tostring(G.AxInstanceNeedChooseLevel(1202)) .. "
       "tostring(G.AxInstanceNeedChooseLevel(1203))",
       "ok:truefalsefalse"},
      {"return tostring(G.AxGetInstanceHWHasReward(1201)) .. tostring(G.AxGetInstanceHWHasReward(1202))", "ok:truefalse"},
      {"local v = G.AxGetInstanceChooseLevels(1201) local a, b = v[0], v[1] "
       "return v:size() .. ' ' .. a.MapId .. ',' .. a.Level .. ',' .. a.TeamGs .. ',' .. a.MemberLevelLimit .. ',' .. "
       "a.LevelTip .. ' ' .. b.Level .. ',' .. b.TeamGs .. ',[' .. b.LevelTip .. ']'",
       "ok:2 1201,10,3000,20,T10 20,5000,[]"},
      {"return G.INSTANCE_LIMIT_TIMES_BY_DAY .. G.INSTANCE_LIMIT_TIMES_BY_WEEK .. G.INSTANCE_LIMIT_TIMES_BY_MONTH .. "
       "G.AX_INSTANCE_TP_APP_FORT .. G.AX_INSTANCE_TP_APP_KOF",
       "ok:12312"},
  });
  // Without the item manager a reward is not looked up.
  SetItemManager(nullptr);
  Check({{"return tostring(G.AxGetInstanceIcon(1201, 25, 1).bValid)", "ok:false"}});
  SetItemManager(items.get());
  // The career rule: the player of career 3 reads the row at 40.
  world->Base().SetCareer(3);
  Check({{"return G.AxGetInstanceName(1201) .. G.AxGetInstanceBanner(1201, 35)", "ok:N40B30"}});
}

// Entering: by the NPC offer (2119 with its NPC, function and the chosen level) or by script
// (2113, app_id 0); the count-down enters once; leaving is asked on instance and family maps only;
// without the instance manager nothing goes out.
TEST_F(GameScriptInstanceStallBox, EnteringAndLeavingSendTheirRequestsOnce) {
  const Bytes waypoint = Le(0, 4);
  Run("G.AxEnterInstance()");
  ExpectSent(SCENE_MSGID_ENTER_INSTANCE_REQ, waypoint);
  EXPECT_EQ(Eval("return G.GetInstanceMapID()"), "ok:0");
  Instances().SetNpcEnterInfo(kNpc, 4, 1101, true);
  Run("G.AxSetEnterInstanceLevel(3) G.AxEnterInstance()");
  const Bytes byNpc = Cat({Le(kNpc, 8), Le(4, 4), Le(3, 4)});
  ExpectSent(SCENE_MSGID_ENTER_INSTANCE_BY_NPC_REQ, byNpc);
  EXPECT_EQ(Eval("return G.GetInstanceMapID()"), "ok:1101");
  Run("G.AxSendEnterInstanceByNpcReq()");
  ExpectSent(SCENE_MSGID_ENTER_INSTANCE_BY_NPC_REQ, byNpc);

  // The count-down: no value enters on the next frame; 5 seconds after ten half-second frames
  // have not run out, on the eleventh; once either way.
  Run("G.AxSetEnterInstanceTime()");
  EXPECT_TRUE(world->net.Sent().empty());
  Instances().Update(0.025f);
  ExpectSent(SCENE_MSGID_ENTER_INSTANCE_BY_NPC_REQ, byNpc);
  Instances().Update(0.025f);
  EXPECT_TRUE(world->net.Sent().empty());
  Run("G.AxSetEnterInstanceTime(5)");
  for (int frame = 0; frame < 10; ++frame) Instances().Update(0.5f);
  EXPECT_TRUE(world->net.Sent().empty());
  Instances().Update(0.5f);
  ExpectSent(SCENE_MSGID_ENTER_INSTANCE_BY_NPC_REQ, byNpc);
  for (int frame = 0; frame < 20; ++frame) Instances().Update(0.5f);
  EXPECT_TRUE(world->net.Sent().empty());
  const std::string overload =
      "err:Wrong arguments for overloaded function 'AxSetEnterInstanceTime'\n  Possible C/C++ prototypes are:\n"
      "    AxSetEnterInstanceTime(float)\n    AxSetEnterInstanceTime()\n";
  Check({{"G.AxSetEnterInstanceTime('soon')", overload}, {"G.AxSetEnterInstanceTime(1, 2)", overload}});

  // Leaving: nothing on the plain map and a field; 2114 on instance and family maps.
  for (const auto& [map, sent] : {std::pair{kPlainMap, false}, std::pair{kFieldMap, false},
                                  std::pair{9999u, false}, std::pair{kInstanceMap, true}, std::pair{kFamilyMap, true}}) {
    SCOPED_TRACE(map);
    maps.map = map;
    Run("G.AxLeaveInstance()");
    ExpectSent(sent ? SCENE_MSGID_LEAVE_INSTANCE_REQ : 0, waypoint);
  }
  Run("G.AxSendInstanceEnterInfoReq(1201)");
  ExpectSent(SCENE_MSGID_ENTER_INSTANCE_INFO_REQ, Le(1201, 4));

  // Without the instance manager: nothing sent, empty answers.
  units->Drop();
  maps.map = kInstanceMap;
  Run("G.AxEnterInstance() G.AxLeaveInstance() G.AxSendEnterInstanceByNpcReq() G.AxSendInstanceEnterInfoReq(1) "
      "G.AxSetEnterInstanceTime(0) G.AxSetEnterInstanceLevel(2)");
  EXPECT_TRUE(world->net.Sent().empty());
  Check({{"return G.GetInstanceMapID() .. G.AxGetInstanceMemberCount(1) .. G.AxGetInstanceDynamicInfo(1201).iEnterLevel "
          ".. tostring(G.AxGetInstanceName(1201)) .. G.AxGetInstanceBanner(1201, 25)",
          "ok:000nilB20"}});
}

// The scene target: at a unit (a unit not known yet starts at the player's own place), or at a
// point, with the marker's file; the arguments as declared.
TEST_F(GameScriptInstanceStallBox, TheSceneTargetPointsAtAUnitOrAPoint) {
  ManPlayer* player = GetMainPlayer();
  ASSERT_NE(player, nullptr);
  player->SetPosition(GePoint3{10.0f, 20.0f, 5.0f});
  const auto target = [player]() { return dynamic_cast<NormalSceneTarget*>(player->GetSceneTarget()); };
  Run("G.AxSetSceneTargetById(G.AxIdType(0x20000, 0x777), 'Arrow_FX_01(root).nif')");
  ASSERT_NE(target(), nullptr);
  EXPECT_EQ(target()->GetTargetId(), kNpc);
  EXPECT_EQ(target()->GetArrowModel(), "Arrow_FX_01(root).nif");
  EXPECT_EQ(target()->GetLastPosition().y, 500.0f);
  const auto set = world->scripts.Events("SceneTargetSet");
  ASSERT_EQ(set.size(), 1u);
  Run("G.AxSetSceneTargetById(G.AxIdType(9, 9), 'a.nif')");
  ASSERT_NE(target(), nullptr);
  EXPECT_EQ(target()->GetTargetId(), 0x0000000900000009ull);
  EXPECT_EQ(target()->GetLastPosition().x, 10.0f) << "not in view: the player's own place";
  EXPECT_EQ(target()->GetLastPosition().y, 20.0f);
  Run("G.AxSetSceneTargetByPos(G.GePoint3(1, 2, 3), 'b.nif')");
  ASSERT_NE(target(), nullptr);
  EXPECT_EQ(target()->GetTargetId(), SceneTarget::kPointTargetId);
  EXPECT_EQ(target()->GetLastPosition().x, 1.0f);
  EXPECT_EQ(target()->GetArrowModel(), "b.nif");
  Check({
      {"G.AxSetSceneTargetById(G.AxIdType(1, 1), nil)",
       "err:Error in AxSetSceneTargetById (arg 2), expected 'std::string' got 'nil'"},
      {"G.AxSetSceneTargetByPos(1, 'b.nif')", "err:Error in AxSetSceneTargetByPos (arg 1), expected 'GePoint3' got 'number'"},
      {"G.AxSetSceneTargetByPos(nil, 'b.nif')", "err:Error in AxSetSceneTargetByPos (arg 1), expected 'GePoint3' got 'nil'"},
      {"G.AxSetSceneTargetByPos(G.GePoint3(0/0, 0, 0), 'c.nif') return 1", "ok:1"},
  });
  EXPECT_EQ(target()->GetArrowModel(), "b.nif") << "a point that is not finite is ignored";
  Run("G.AxClearSceneTarget()");
  EXPECT_EQ(player->GetSceneTarget(), nullptr);
}

// The entry answer is kept whole: its members by position 1..count (at most five), the dynamic
// information for its own map only; a short answer reads zeros past its bytes.
TEST_F(GameScriptInstanceStallBox, TheEntryAnswerGivesItsMembersByPosition) {
  const Bytes six = EnterAnswer(6);
  ASSERT_EQ(six.size(), 85u);
  On_SCENE_MSGID_ENTER_INSTANCE_INFO_RSP(six.data(), int(six.size()));
  const auto events = world->scripts.Events("EnterInstanceInfoRsp");
  ASSERT_EQ(events.size(), 1u);
  ASSERT_EQ(events[0].args.size(), 2u);
  EXPECT_EQ(events[0].args[1].number, kInstance);
  const std::string member = "local function M(n) return G.AxGetInstanceMemberId(n):ToString() .. '/' .. "
                             "G.AxGetInstanceMemberCount(n) .. '/' .. tostring(G.AxGetInstanceMemberMapResReady(n)) end ";
  Check({
      {"local d = G.AxGetInstanceDynamicInfo(1201) return d.iEnterLevel .. ',' .. d.iEnterNum .. ',' .. d.iGSLimit",
       "ok:20,5,3300"},
      {"local d = G.AxGetInstanceDynamicInfo(1202) return d.iEnterLevel .. ',' .. d.iEnterNum .. ',' .. d.iGSLimit",
       "ok:0,0,0"},
      {member + "return M(1) .. ' ' .. M(2) .. ' ' .. M(5)", "ok:17/1/true 18/2/false 21/5/true"},
      {member + "return M(0) .. ' ' .. M(6) .. ' ' .. M(-1)", "ok:0/0/false 0/0/false 0/0/false"},
  });
  // Two members named, the answer cut after the first entry: the rest reads zero.
  const Bytes two = EnterAnswer(2);
  const size_t cut = offsetof(ENTER_INSTANCE_INFO_RSP, member_info) + sizeof(ENTER_INSTANCE_MEMBER_INFO);
  On_SCENE_MSGID_ENTER_INSTANCE_INFO_RSP(two.data(), int(cut));
  Check({
      {member + "return M(1) .. ' ' .. M(2) .. ' ' .. M(3)", "ok:17/1/true 0/0/false 0/0/false"},
      {"return G.AxGetInstanceDynamicInfo(1201).iEnterNum", "ok:2"},
  });
}

// The instance block and a mission block as their syncs bring them: indexes outside their ranges
// give -1, every bit or a zero entry with a nil text; an unsynced mission a zero block; a custom
// record is a copy of its entry; the instance request carries logic type 1 and the current map.
TEST_F(GameScriptInstanceStallBox, BlocksAnswerByIndexAndTheRequestCarriesTheMap) {
  const Bytes scene = FullSync(1, 0), mission = FullSync(2, 9);
  On_SC_MSGID_GENERIC_FULL_SYNC(scene.data(), int(scene.size()));
  On_SC_MSGID_GENERIC_FULL_SYNC(mission.data(), int(mission.size()));
  // A block cut short changes nothing.
  Bytes cut = FullSync(1, 0);
  PutLeU32(cut.data(), generic_sync::kData, 555);
  On_SC_MSGID_GENERIC_FULL_SYNC(cut.data(), int(cut.size() - 1));
  const std::string custom = "local function C(c) return c.ullU64:ToString() .. ',' .. tostring(c.szStr) .. ',' .. "
                             "c.iInt1 .. ',' .. c.iInt2 .. ',' .. c.iInt3 .. ',' .. c.iInt4 end ";
  Check({
      {"return G.GetInstanceData_IntCount() .. ',' .. G.GetInstanceData_U64Count() .. ',' .. G.GetInstanceData_CustomCount()",
       "ok:32,32,205"},
      {"return G.GetInstanceData_Int(0) .. ',' .. G.GetInstanceData_Int(31)", "ok:100,131"},
      {"return G.GetInstanceData_Int(-1) .. ',' .. G.GetInstanceData_Int(32)", "ok:-1,-1"},
      {"return G.GetInstanceData_U64(1):ToString() .. ',' .. G.GetInstanceData_U64(32):ToString() .. ',' .. "
       "G.GetInstanceData_U64(-1):ToString()",
       "ok:343597383681,18446744073709551615,18446744073709551615"},
      {custom + "return C(G.GetInstanceData_Custom(204))", "ok:204,c204,204,408,612,816"},
      {custom + "return C(G.GetInstanceData_Custom(205)) .. ' ' .. C(G.GetInstanceData_Custom(-1))",
       "ok:0,nil,0,0,0,0 0,nil,0,0,0,0"},
      // The mission block of logic 9 as its sync brought it, beside logic 77 never synced (zeros).
      {"return G.AxGetDailyMissionData_Int(9, 31) .. ',' .. G.AxGetDailyMissionData_Int(77, 0)", "ok:131,0"},
      {custom + "return C(G.AxGetDailyMissionData_Custom(9, 3)) .. ' ' .. C(G.AxGetDailyMissionData_Custom(77, 3))",
       "ok:3,c3,3,6,9,12 0,,0,0,0,0"},
  });
  // A record read before a change keeps its own text; a read after shows the new one.
  Run("KEPT = G.GetInstanceData_Custom(7)");
  const Bytes change = CustomSplit(1, 0, 7, "new");
  On_SC_MSGID_GENERIC_SPLIT_SYNC(change.data(), int(change.size()));
  Check({{"return KEPT.szStr .. ',' .. G.GetInstanceData_Custom(7).szStr", "ok:c7,new"}});
  // A split sync naming more entries than it holds reads the ones it holds.
  Bytes more = CustomSplit(2, 9, 8, "m8");
  PutLeU32(more.data(), generic_sync::kNum, 300);
  On_SC_MSGID_GENERIC_SPLIT_SYNC(more.data(), int(more.size()));
  Check({{"return G.AxGetDailyMissionData_Custom(9, 8).szStr", "ok:m8"}});

  // The request: 5117 with logic type 1 and the current map.
  const uint64_t map = uint32_t(AxCurMapId());
  Run("G.SendInstanceReq(7)");
  ExpectSent(SC_MSGID_GENERIC_REQ, Cat({Le(1, 4), Le(map, 4), Le(7, 4), Le(0, 24)}));
  Run("G.SendInstanceReq(8, 1, 2, G.AxIdType(3, 4), G.AxIdType(5, 6))");
  ExpectSent(SC_MSGID_GENERIC_REQ, Cat({Le(1, 4), Le(map, 4), Le(8, 4), Le(1, 4), Le(2, 4), Le(0x300000004ull, 8),
                                        Le(0x500000006ull, 8)}));
  const std::string instanceOverload =
      "err:Wrong arguments for overloaded function 'SendInstanceReq'\n  Possible C/C++ prototypes are:\n"
      "    SendInstanceReq(int,int,int,AxIdType,AxIdType)\n    SendInstanceReq(int,int,int,AxIdType)\n"
      "    SendInstanceReq(int,int,int)\n    SendInstanceReq(int,int)\n    SendInstanceReq(int)\n";
  Check({{"G.SendInstanceReq()", instanceOverload},
         {"G.SendInstanceReq(1, 2, 3, 4)", instanceOverload}});
  EXPECT_TRUE(world->net.Sent().empty());
}

// The QSZ answer: its count (at most five), entries by 0..4 whatever the count, names cut at
// their 32-byte field; outside the world the answer is for the whole team.
TEST_F(GameScriptInstanceStallBox, TheQszAnswerIsReadByEntry) {
  Check({{"return tostring(G.AxIsQSZInfoForAllTeam()) .. G.AxGetQSZEnterInfoNum() .. '[' .. G.AxGetQSZEnterInfoName(0) .. "
          "']' .. G.AxGetQSZEnterInfoLevelNum(0)",
          "ok:false0[]0"}});
  const Bytes answer = QszAnswer(2);
  ASSERT_EQ(answer.size(), 188u);
  On_SCENE_MSGID_TEAM_QSZ_RSP(answer.data(), int(answer.size()));
  EXPECT_EQ(world->scripts.Recorder().Count("SwitchScriptPanel"), 1u);
  Check({
      {"return tostring(G.AxIsQSZInfoForAllTeam()) .. G.AxGetQSZEnterInfoNum()", "ok:false2"},
      {"return G.AxGetQSZEnterInfoName(0) .. ' ' .. G.AxGetQSZEnterInfoLevelNum(0)", "ok:" + kLongName + " 3"},
      {"return tostring(G.AxGetQSZEnterInfoName(1) == '" + kPasser + "') .. G.AxGetQSZEnterInfoLevelNum(1)", "ok:true5"},
      {"return G.AxGetQSZEnterInfoName(3) .. G.AxGetQSZEnterInfoLevelNum(3) .. '[' .. G.AxGetQSZEnterInfoName(2) .. ']'",
       "ok:x9[]"},
      {"return '[' .. G.AxGetQSZEnterInfoName(-1) .. G.AxGetQSZEnterInfoName(5) .. ']' .. "
       "G.AxGetQSZEnterInfoLevelNum(5) .. G.AxGetQSZEnterInfoLevelNum(-1)",
       "ok:[]00"},
  });
  const Bytes many = QszAnswer(9);
  On_SCENE_MSGID_TEAM_QSZ_RSP(many.data(), 40);
  Check({{"return G.AxGetQSZEnterInfoNum() .. G.AxGetQSZEnterInfoLevelNum(1) .. '[' .. G.AxGetQSZEnterInfoName(1) .. ']'",
          "ok:50[]"}});
  units->Drop();
  Check({{"return tostring(G.AxIsQSZInfoForAllTeam()) .. G.AxGetQSZEnterInfoNum() .. '[' .. G.AxGetQSZEnterInfoName(0) .. "
          "']' .. G.AxGetQSZEnterInfoLevelNum(0)",
          "ok:true0[]0"}});
}

// Stall requests (13002): the name's first 20 bytes on a character boundary, each item's place,
// id and price; refused lists and handles send nothing; the viewed stall's owner in view or not.
TEST_F(GameScriptInstanceStallBox, StallRequestsCarryTheirRecordsOrAreRefused) {
  const uint32_t first = AddGoods(0xA1, 3), second = AddGoods(0xA2, 47);
  Run("FIRST, SECOND = " + std::to_string(first) + ", " + std::to_string(second) +
      "\nfunction Items(...) local v = G.ClientIdVector() for _, h in ipairs({...}) do v:push_back(h) end return v end"
      "\nfunction Prices(...) local v = G.IdTypeVector() for _, p in ipairs({...}) do v:push_back(G.AxIdType(0, p)) end "
      "return v end");
  const auto item = [](uint64_t slot, uint64_t id, uint64_t price) { return Cat({Le(slot, 2), Le(id, 8), Le(price, 8)}); };
  Check({{"return G.StartPitch(string.rep('n', 25), Items(FIRST, SECOND), Prices(500, 7))", "ok:0"}});
  ExpectSent(pitch_wire::kReq, Cat({Le(0, 1), Bytes(20, 'n'), Le(0, 1), Le(2, 2), item(3, 0xA1, 500), item(47, 0xA2, 7)}));
  // A GBK character across byte 20 stays out whole.
  Check({{"return G.StartPitch(string.rep('n', 19) .. '\\196\\171zz', Items(), Prices())", "ok:0"}});
  ExpectSent(pitch_wire::kReq, Cat({Le(0, 1), Bytes(19, 'n'), Le(0, 2), Le(0, 2)}));
  Check({
      {"return G.StartPitch('s', Items(FIRST, -1 + 2^32), Prices(1, 2))", "ok:-1"},
      {"return G.StartPitch(nil, Items(), Prices())", "ok:-1"},
      {"return G.StartPitch('s', Items(FIRST, SECOND), Prices(1))", "ok:-1"},
      {"local v, p = G.ClientIdVector(), G.IdTypeVector() "
       "for i = 1, G.MaxPitchSlot + 1 do v:push_back(FIRST) p:push_back(G.AxIdType(1, 0)) end "
       "return G.MaxPitchSlot .. ' ' .. G.StartPitch('s', v, p)",
       "ok:18 -1"},
      {"G.StartPitch('s', nil, Prices())",
       "err:Error in AxPitchOperation::StartPitch (arg 2), expected 'std::vector< client_id_type > const &' got 'nil'"},
      {"G.BuyPitchGoods(-1, 1)", "err:number must not be negative"},
      {"return G.BuyPitchGoods(12345, 1) .. G.BuyPitchGoods(FIRST, 0)", "ok:-1-1"},
      {"G.AttentionPitch(1)", "err:Error in AxPitchOperation::AttentionPitch (arg 1), expected 'bool' got 'number'"},
  });
  EXPECT_TRUE(world->net.Sent().empty());
  AxPitchBuySupport::Instance().SetOwnerId(kOther);
  Check({{"return G.BuyPitchGoods(SECOND, 4)", "ok:0"}});
  ExpectSent(pitch_wire::kReq, Cat({Le(3, 1), Le(kOther, 8), Le(47, 2), Le(4, 2), Le(0xA2, 8)}));
  Check({{"return G.RequestPitchData(G.AxIdType(1, 7))", "ok:0"}});
  ExpectSent(pitch_wire::kReq, Cat({Le(2, 1), Le(0x100000007ull, 8)}));
  Check({{"return G.StopPitch() .. G.RESULT_OK .. G.RESULT_FAIL .. G.RESULT_NET_FAIL", "ok:00-1-2"}});
  ExpectSent(pitch_wire::kReq, Cat({Le(1, 1), Le(0, 4)}));
  world->net.SetConnected(false);
  Check({{"return G.StopPitch() .. G.RequestPitchData(G.AxIdType(1, 0))", "ok:-2-2"}});
  world->net.SetConnected(true);
  Forget();

  // Attention goes to the owner's character while it is in view.
  AxPitchOperation::AttentionHooks hooks;
  hooks.set = [](uint64_t owner, bool on) {
    Man* man = FindManById(owner);
    if (man) man->LockStallColor(on);
    return man != nullptr;
  };
  hooks.get = [](uint64_t owner, bool& on) {
    const Man* man = FindManById(owner);
    if (man) on = man->IsStallColorLocked();
    return man != nullptr;
  };
  AxPitchOperation::SetAttentionHooks(hooks);
  Check({{"G.AttentionPitch(true) return tostring(G.GetPitchAttention())", "ok:true"},
         {"G.AttentionPitch(false) return tostring(G.GetPitchAttention())", "ok:false"},
         {"G.AttentionPitch(true) return 1", "ok:1"}});
  AxPitchBuySupport::Instance().SetOwnerId(0x0001000000000AAAull);
  Check({{"G.AttentionPitch(false) return tostring(G.GetPitchAttention())", "ok:false"}});
  auto* other = dynamic_cast<Man*>(units->other);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->IsStallColorLocked()) << "the owner out of view: his character keeps its flag";
  // The chat with the owner: his name and id while his base record exists.
  Run("G.MessagePitchPlayer()");
  EXPECT_EQ(world->scripts.Recorder().Count("AxChat_StartupOneToOneChat"), 0u);
  AxPitchBuySupport::Instance().SetOwnerId(kOther);
  Run("G.MessagePitchPlayer()");
  const auto chats = world->scripts.Recorder().Calls("AxChat_StartupOneToOneChat");
  ASSERT_EQ(chats.size(), 1u);
  ASSERT_EQ(chats[0].args.size(), 2u);
  EXPECT_EQ(chats[0].args[0].text, kOtherName);
  // Outside the world (no item manager) the item requests fail before anything goes out.
  SetItemManager(nullptr);
  Check({{"return G.StartPitch('s', Items(), Prices()) .. G.BuyPitchGoods(FIRST, 1)", "ok:-1-1"}});
  SetItemManager(items.get());
  EXPECT_TRUE(world->net.Sent().empty());
}

// An opened box: "RewardBoxDrop" and "AxRewardBoxDrop" with the counts; the rewards and items
// read inside the call, zeros at the lists' ends and once the call is over or the lists cleared.
TEST_F(GameScriptInstanceStallBox, TheOpenedBoxIsReadWhileItsCallRuns) {
  Run("SEEN = {}\n"
      "function AxRewardBoxDrop(rewards, items)\n"
      "  local function D(d) return d.type .. ':' .. d.val1 .. ':' .. d.val2 end\n"
      "  local s = rewards .. '/' .. items\n"
      "  for i = 0, rewards do s = s .. ' ' .. D(G.AxGetRewardData(i)) end\n"
      "  for i = 0, items do s = s .. ' ' .. tostring(G.AxGetRewardItem(i) ~= 0) end\n"
      "  ITEM = G.AxGetRewardItem(0)\n"
      "  if CLEAR then G.AxClearAllRewardData() s = s .. ' cleared ' .. D(G.AxGetRewardData(0)) .. ' ' .. "
      "G.AxGetRewardItem(0) end\n"
      "  SEEN[#SEEN + 1] = s\n"
      "end");
  const Bytes box = BoxDrop(100, 30, 2);
  On_SCENE_MSGID_BOX_DROP_SYNC(box.data(), int(box.size()));
  const auto shown = world->scripts.Events("RewardBoxDrop");
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].args.size(), 4u);
  EXPECT_EQ(shown[0].args[1].number, 2);
  EXPECT_EQ(shown[0].args[2].number, 2);
  Check({
      {"return SEEN[1]", "ok:2/2 0:100:0 1:2:30 0:0:0 true true false"},
      {"local d = G.AxGetRewardData(0) return d.type + d.val1 + d.val2 + G.AxGetRewardItem(0)", "ok:0"},
      {"local d = G.AxRewardDropData() d.type = G.BOX_DROP_CAMPEXP d.val1 = '3' d.val2 = 4.9 "
       "return d.type .. d.val1 .. d.val2 .. G.BOX_DROP_EXP .. G.BOX_DROP_MONEY .. G.BOX_DROP_FAMILYEXP .. "
       "G.BOX_DROP_MOUNTEXP .. G.BOX_DROP_SKEXP",
       "ok:43401235"},
      {"G.AxGetRewardItem()", "err:Error in AxGetRewardItem expected 1..1 args, got 0"},
  });
  // The box's items were made for the call and are gone after it.
  lua_getglobal(L(), "ITEM");
  const uint32_t made = uint32_t(lua_tonumber(L(), -1));
  lua_pop(L(), 1);
  EXPECT_NE(made, 0u);
  EXPECT_EQ(items->Find(made), nullptr);
  // Cleared inside the call: both lists read empty at once.
  Run("CLEAR = true");
  const Bytes again = BoxDrop(7, 0, 1);
  On_SCENE_MSGID_BOX_DROP_SYNC(again.data(), int(again.size()));
  Check({{"return SEEN[2]", "ok:1/1 0:7:0 0:0:0 true false cleared 0:0:0 0"}});
  // A body cut before its items and rewards: one call with nothing in it.
  Run("CLEAR = false");
  const Bytes cut = BoxDrop(9, 9, 1);
  On_SCENE_MSGID_BOX_DROP_SYNC(cut.data(), int(box_drop::kItemNum));
  Check({{"return SEEN[3]", "ok:0/0 0:0:0 false"}});
}

}  // namespace instance_stall_box_test
