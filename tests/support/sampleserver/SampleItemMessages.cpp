#include "tests/support/sampleserver/SampleItemMessages.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "tests/support/SampleWorldBodies.h"
#include "tools/rbin/SampleTables.h"
#include "zqproto.h"

namespace sampleitems {
namespace {

constexpr uint64_t kRollEntity = 0x0006000000000001ull;  // the dropped item rolled for
constexpr uint32_t kRollEnds = 1060;                     // the roll's end, in server seconds
constexpr int32_t kRoleRoll = 120, kMateRoll = 30;       // above 100: the outcome halves them
constexpr int32_t kPkLevelRefusal = -47001;              // the level forbids a PK mode change

void Goods(ITEM_PRO& item, uint64_t guid, uint8_t count, int32_t goods = rbin::kSampleShortcutGoods) {
  item.item_type = 2;
  item.item_type_id = uint32_t(goods);
  item.item_guid = guid;
  item.item_data.normal_goods.stack_count = count;
}

void Name(char (&field)[ACTOR_NAME_LEN], const char* name) { std::snprintf(field, sizeof field, "%s", name); }

}  // namespace

std::vector<serverpkt::Message> ItemMessages(const char* roleName) {
  ENTITY_ROLL_SYNC_NOTIFY roll{};
  roll.entity_rid = kRollEntity;
  Goods(roll.item, 0x5101, 1);
  roll.roll_result_ts = kRollEnds;
  ENTITY_ROLL_RESULT_NOTIFY choice{};
  Name(choice.actor_name, roleName);
  choice.roll_result = kRoleRoll;
  choice.entity_rid = kRollEntity;
  choice.item = roll.item;
  ENTITY_ROLL_FINAL_RESULT_NOTIFY outcome{};
  Name(outcome.get_actor_name, roleName);
  outcome.get_roll_result = kRoleRoll;
  outcome.roll_actor_cnt = 2;
  Name(outcome.roll_actor_arr[0].actor_name, roleName);
  outcome.roll_actor_arr[0].roll_result = kRoleRoll;
  Name(outcome.roll_actor_arr[1].actor_name, sampleworld::kMateName);
  outcome.roll_actor_arr[1].roll_result = kMateRoll;
  outcome.entity_rid = kRollEntity;
  outcome.item = roll.item;
  // A stack of the sample material comes into the materials bag (the goods bag's stacks and their
  // order stay as the whole bag sent them).
  CONTAINER_UPDATE update{};
  update.len = 1;
  update.data[0].pos = kNewStackPlace;
  update.data[0].type = 5;
  // A guid of its own (the whole bag holds 0x5000-0x5006, the other sample item messages
  // 0x5101-0x5103 and 0x5201-0x5202): a known guid replaces that item.
  Goods(update.data[0].data, 0x5104, kNewStackCount, rbin::kSampleMaterialGoods);
  PK_MODE_CHANGE_RSP mode{};
  mode.ret = kPkLevelRefusal;
  mode.actor_id = sampleworld::kRoleId;
  mode.pk_mod_new = 2;
  // The mate attacked the role, who defended herself lawfully.
  PK_RESULT pk{};
  pk.killer_rid = sampleworld::kRoleId;
  Name(pk.killer_name, roleName);
  pk.victim_rid = sampleworld::kMateId;
  Name(pk.victim_name, sampleworld::kMateName);
  pk.result_cnt = 1;
  pk.result_lst[0].type = 3;
  for (int i = 0; i < 8; ++i) {
    pk.result_lst[0].result[i] = uint8_t(sampleworld::kMateId >> (8 * i));
    pk.result_lst[0].result[8 + i] = uint8_t(sampleworld::kRoleId >> (8 * i));
  }
  return {{SCENE_MSGID_ENTITY_ROLL_SYNC_NOTIFY, serverpkt::BodyOf(roll)},
          {SCENE_MSGID_ENTITY_ROLL_RESULT_NOTIFY, serverpkt::BodyOf(choice)},
          {SCENE_MSGID_ENTITY_ROLL_FINAL_RESULT_NOTIFY, serverpkt::BodyOf(outcome)},
          {SCENE_MSGID_CONT_UPDATE, serverpkt::BodyOf(update)},
          {SCENE_MSGID_PK_CHANGE_MODE_RSP, serverpkt::BodyOf(mode)},
          {SCENE_MSGID_PK_RESULT, serverpkt::BodyOf(pk)}};
}

std::vector<serverpkt::Message> WorkshopAndWarehouseMessages() {
  ACQUIRE_NOTIFY acquired{};
  acquired.actor_rid = sampleworld::kRoleId;
  Goods(acquired.item_data, 0x5102, kAcquiredCount);
  acquired.acquire_way = 1;
  ARMORER_RESULT repaired{};
  SCENE_ENHANCE_SPLIT_RSP split{};
  split.split_item_num = kSplitPieces;
  split.split_item_guid[0] = 0x5201;
  split.split_item_guid[1] = 0x5202;
  // Stored on the heap: the record is 22904 bytes.
  auto warehouse = std::make_unique<ACTOR_WAREHOUSE>();
  warehouse->money = 12345;
  warehouse->slot_count = kWarehouseCapacity;
  Goods(warehouse->slot[0], 0x5103, 7, rbin::kSampleMaterialGoods);
  return {{SCENE_MSGID_ACQUIRE_NOTIFY, serverpkt::BodyOf(acquired)},
          {SCENE_MSGID_ARMORER_RESULT, serverpkt::BodyOf(repaired)},
          {SCENE_MSGID_ENHANCE_SPLIT_RSP, serverpkt::BodyOf(split)},
          {WHMSG_RSP_WAREHOUSE, serverpkt::BodyOf(*warehouse)}};
}

}  // namespace sampleitems
