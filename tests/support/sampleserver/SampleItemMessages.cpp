/*
 * Builds the sample server's item traffic as message ids with packed bodies: fixed batches that
 * need no request, and answers worked out from a client's request. The answering functions copy
 * the request into a zeroed record, no further than the shorter of the two sizes, so fields a
 * short request lacks read as zero. Two tables live as long as the process: the item bag's stack
 * counts, lowered by a split and sent by a warehouse put, and the sample material's stacks,
 * lowered by a compose. Answers therefore depend on the requests that came before.
 */
#include "tests/support/sampleserver/SampleItemMessages.h"

#include <algorithm>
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

// Leaves item_flag alone: a caller that needs a flag sets it afterwards, and other items keep the
// zero of their value-initialized record.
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
  // Packs two ids low byte first, the mate's in bytes 0 to 7 and the role's in 8 to 15. An id of
  // 0x0102 would give 02 01 and six zeros.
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

std::vector<serverpkt::Message> WorkshopAndWarehouseMessages(bool withWarehouse) {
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
  std::vector<serverpkt::Message> messages = {{SCENE_MSGID_ACQUIRE_NOTIFY, serverpkt::BodyOf(acquired)},
                                              {SCENE_MSGID_ARMORER_RESULT, serverpkt::BodyOf(repaired)},
                                              {SCENE_MSGID_ENHANCE_SPLIT_RSP, serverpkt::BodyOf(split)}};
  if (withWarehouse) messages.push_back({WHMSG_RSP_WAREHOUSE, serverpkt::BodyOf(*warehouse)});
  return messages;
}

namespace {

// The whole bag's goods stacks in the item bag's first places (SampleGameServer.cpp's whole bag).
struct BagStack {
  uint64_t guid;
  uint8_t count;
  uint8_t flag;
};
constexpr BagStack kBagStacks[4] = {{0x5001, 7, 0}, {0x5002, 5, 0}, {0x5003, 9, 0}, {0x5004, 3, 1}};
// Requests number the item bag's places from kItemBagFirst, container updates from 0: a request's
// 22 is place 2 in an update.
constexpr int kItemBagType = 4, kRoleWarehouseType = 2, kItemBagFirst = 20;
// The counts as splits have left them, indexed like kBagStacks and starting from the same numbers.
// SplitAnswer lowers them and a warehouse put sends them, so a put after a split carries the
// remainder.
uint8_t g_stackCounts[4] = {7, 5, 9, 3};

}  // namespace

std::vector<serverpkt::Message> WarehouseAnswers(const void* request, size_t size) {
  REQ_WAREHOUSE_ACTION req{};
  std::memcpy(&req, request, std::min(size, sizeof req));
  if (req.action_code == E_WHACT_OPEN) {
    RSP_WAREHOUSE_ACTION_RESULT result{};
    result.action_code = E_WHACT_OPEN;
    return {{WHMSG_RSP_WAREHOUSE_ACTION_RESULT, serverpkt::BodyOf(result)}};
  }
  if (req.action_code == E_WHACT_GET) {
    auto warehouse = std::make_unique<ACTOR_WAREHOUSE>();
    warehouse->money = kKeeperSilver;
    warehouse->slot_count = kWarehouseCapacity;
    Goods(warehouse->slot[0], 0x5301, uint8_t(kKeeperStacks[0]));
    Goods(warehouse->slot[1], 0x5302, uint8_t(kKeeperStacks[1]));
    return {{WHMSG_RSP_WAREHOUSE, serverpkt::BodyOf(*warehouse)}};
  }
  if (req.action_code == E_WHACT_PUT) {
    const int place = int(req.data.item.src_idx) - kItemBagFirst;
    // Takes request places 20 to 23 only, since kBagStacks has four entries; 19 would give -1 and
    // index before the table. The target has to lie within the capacity sent with the content.
    if (place < 0 || place >= 4 || req.data.item.dst_idx >= kWarehouseCapacity) return {};
    auto update = std::make_unique<CONTAINER_UPDATE>();
    update->len = 2;
    // Only the place and the container are set here; the item stays all zero, which empties the
    // bag place. CraftAnswers marks a used-up stack the same way.
    update->data[0].pos = uint16_t(place);
    update->data[0].type = kItemBagType;
    update->data[1].pos = req.data.item.dst_idx;
    update->data[1].type = kRoleWarehouseType;
    Goods(update->data[1].data, kBagStacks[place].guid, g_stackCounts[place]);
    update->data[1].data.item_flag = kBagStacks[place].flag;
    return {{SCENE_MSGID_CONT_UPDATE, serverpkt::BodyOf(*update)}};
  }
  return {};
}

std::vector<serverpkt::Message> AccountWarehouseAnswers(const void* request, size_t size) {
  REQ_ACCOUNT_WH_ACTION req{};
  std::memcpy(&req, request, std::min(size, sizeof req));
  if (req.action_code == E_ACCOUNT_WHACT_OPEN) {
    RSP_ACCOUNT_WH_ACTION_RESULT result{};
    result.action_code = E_ACCOUNT_WHACT_OPEN;
    return {{WHMSG_RSP_ACCOUNT_WH_ACTION_RESULT, serverpkt::BodyOf(result)}};
  }
  if (req.action_code == E_ACCOUNT_WHACT_GET) {
    auto account = std::make_unique<ACCOUNT_WAREHOUSE>();
    account->slot_count = 1;
    Goods(account->slot[0], 0x5311, uint8_t(kAccountStack));
    return {{WHMSG_RSP_ACCOUNT_WAREHOUSE, serverpkt::BodyOf(*account)}};
  }
  return {};
}

std::vector<serverpkt::Message> SplitAnswer(const void* request, size_t size) {
  SCENE_CHANGE_EQUIPMENT_POSITION move{};
  std::memcpy(&move, request, std::min(size, sizeof move));
  const int from = int(move.positionIdA) - kItemBagFirst, to = int(move.positionIdB) - kItemBagFirst;
  if (move.opType != 1 || from < 0 || from >= 4 || to < 0 || to >= 96) return {};
  const int n = move.positionIdBcount;
  // Both stacks must end up with at least one item, so n runs from 1 to the count less one: of 9,
  // at most 8 can be split off. This also keeps the subtraction below from reaching zero.
  if (n <= 0 || n >= g_stackCounts[from]) return {};
  // Stored before the update is built, as the source slot is filled from the lowered count.
  // Splitting 4 of 9 leaves 5, and the next split starts from 5.
  g_stackCounts[from] = uint8_t(g_stackCounts[from] - n);
  auto update = std::make_unique<CONTAINER_UPDATE>();
  update->len = 2;
  update->data[0].pos = uint16_t(from);
  update->data[0].type = kItemBagType;
  Goods(update->data[0].data, kBagStacks[from].guid, g_stackCounts[from]);
  update->data[0].data.item_flag = kBagStacks[from].flag;
  update->data[1].pos = uint16_t(to);
  update->data[1].type = kItemBagType;
  // The new stack's guid comes from its target place, so different places give different guids:
  // place 5 gives 0x5406.
  Goods(update->data[1].data, 0x5401 + uint64_t(to), uint8_t(n));
  update->data[1].data.item_flag = kBagStacks[from].flag;
  return {{SCENE_MSGID_CONT_UPDATE, serverpkt::BodyOf(*update)}};
}

namespace {

// The sample material's stacks a compose may take: {bag kind, place, container type, guid, count,
// item flag}.
struct MaterialStack {
  int32_t kind, place, containerType;
  uint64_t guid;
  int32_t count;
  uint8_t flag;
};
// kind and place are matched against the request, containerType goes into the answer. The last row
// has to agree with the stack ItemMessages puts into the materials bag, or the update would name
// another item.
MaterialStack g_materialStacks[] = {{2, 4, 4, 0x5005, 3, 0},
                                    {2, kBoundMaterialPlace, 4, kBoundMaterialGuid, 3, 1},
                                    {3, kNewStackPlace, 5, 0x5104, kNewStackCount, 0}};

}  // namespace

std::vector<serverpkt::Message> CraftAnswers(const void* request, size_t size, std::string& logged) {
  CRAFT_REQ req{};
  std::memcpy(&req, request, std::min(size, sizeof req));
  char line[160];
  std::snprintf(line, sizeof line, "craft request of %zu bytes: recipe %d, %d stacks, the first %d/%d x%d", sizeof req,
                int(req.recipe_id), int(req.mats_num), int(req.mats_arr[0].bag_type), int(req.mats_arr[0].bag_slot),
                int(req.mats_arr[0].item_num));
  logged = line;
  auto update = std::make_unique<CONTAINER_UPDATE>();
  // mats_num comes from the request, so it is held between 0 and the array's length before it
  // bounds the loop; the log line above shows the number as received.
  const int32_t stacks = std::clamp<int32_t>(req.mats_num, 0, int32_t(sizeof req.mats_arr / sizeof req.mats_arr[0]));
  for (int32_t i = 0; i < stacks; ++i)
    for (MaterialStack& m : g_materialStacks) {
      const CRAFT_MATS& used = req.mats_arr[i];
      // A negative item_num must not pass, as subtracting it would raise the count; a stack
      // already used up is passed over too.
      if (used.bag_type != m.kind || used.bag_slot != m.place || used.item_num <= 0 || m.count <= 0) continue;
      // Asking for more than is there empties the stack: 3 less 5 gives 0. Two entries naming one
      // stack apply in turn, so taking 1 twice from 3 yields slots with 2, then 1.
      m.count = std::max(0, m.count - used.item_num);
      CONTAINER_SLOT& slot = update->data[update->len++];
      slot.pos = uint16_t(m.place);
      slot.type = uint8_t(m.containerType);
      if (m.count > 0) {
        Goods(slot.data, m.guid, uint8_t(m.count), rbin::kSampleMaterialGoods);
        slot.data.item_flag = m.flag;
      }
    }
  CRAFT_RSP rsp{};
  rsp.recipe_id = req.recipe_id;
  std::vector<serverpkt::Message> answer;
  // Left out when no named stack matched; the compose answer still goes out, and it follows the
  // update when there is one.
  if (update->len > 0) answer.push_back({SCENE_MSGID_CONT_UPDATE, serverpkt::BodyOf(*update)});
  answer.push_back({SCENE_MSGID_CRAFT_RSP, serverpkt::BodyOf(rsp)});
  return answer;
}

}  // namespace sampleitems
