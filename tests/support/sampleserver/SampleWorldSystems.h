// The sample server's small world systems: the memory gate's sync with two stored stones (2164),
// an obtained drift bottle (17203) and the GM's views of a bag and of the warehouses (4915) as the
// answers to GM commands, the bag built on the role's own.
#pragma once
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "tests/support/ServerPacketBuilder.h"
#include "tools/rbin/SampleTables.h"
#include "zqproto.h"

namespace sampleworldsystems {

// Seconds from entering the world to the gate's sync and the bottle.
constexpr double kDelay = 4.0;

inline void PutU32(serverpkt::Bytes& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }
// A text into its zeroed field, cut to leave the field's last byte zero.
inline void PutText(char* field, size_t size, const char* text) { std::memcpy(field, text, strnlen(text, size - 1)); }
inline void PutText(serverpkt::Bytes& b, size_t at, const char* text, size_t field) {
  PutText(reinterpret_cast<char*>(&b[at]), field, text);
}

// ACTOR_SYNC_ST_INFO: two stones, 3 of 5 uses left, no repair today.
inline serverpkt::Bytes GateSyncBody() {
  serverpkt::Bytes b(492, 0);
  PutText(b, 0, "\xC4\xAB\xB4\xA8", 32);
  PutU32(b, 32, 2);
  const struct {
    const char* name;
    uint32_t map, x, y;
  } stones[] = {{"\xB6\xC9\xBF\xDA", 1, 3712, 3328}, {"\xC9\xBD\xC3\xC5", 1, 3840, 3456}};
  for (size_t i = 0; i < 2; ++i) {
    const size_t at = 36 + i * 44;
    PutText(b, at, stones[i].name, 32);
    PutU32(b, at + 32, stones[i].map);
    PutU32(b, at + 36, stones[i].x);
    PutU32(b, at + 40, stones[i].y);
  }
  PutU32(b, 476, 3);
  PutU32(b, 480, 5);
  return b;
}

// DRIFTER_OBTAIN_SYNC: a paper crane of the mate with a line for the finder.
inline serverpkt::Bytes DrifterObtainBody(uint64_t throwerId, const char* throwerName) {
  serverpkt::Bytes b(308, 0);
  const uint64_t id = 0x7001;
  std::memcpy(&b[4], &id, 8);
  std::memcpy(&b[12], &throwerId, 8);
  PutText(b, 20, throwerName, 32);
  PutText(b, 52, "\xBA\xD3\xC9\xCF\xB7\xE7\xB4\xF3", 256);
  return b;
}

// ZQGM_CMD_RSP of type 1 over a whole-bag body (item_num and its slot records), with the
// player's id and name and the item bag's 40 of 96 places.
inline serverpkt::Bytes GMSeeBagBody(uint64_t actorId, const char* name, const serverpkt::Bytes& wholeBag) {
  constexpr size_t kRecord = 12, kBag = kRecord + 44, kBagBytes = 4 + 169 * 196, kCaps = kBag + kBagBytes;
  serverpkt::Bytes b(kCaps + 64, 0);
  PutU32(b, 8, 1);
  std::memcpy(&b[kRecord], &actorId, 8);
  PutText(b, kRecord + 8, name, 32);
  std::memcpy(&b[kBag], wholeBag.data(), wholeBag.size() < kBagBytes ? wholeBag.size() : kBagBytes);
  PutU32(b, kCaps + 8, 40);
  PutU32(b, kCaps + 32 + 8, 96);
  return b;
}

// The money, the open places and the first slots of the GM's look into the role's warehouses.
constexpr int64_t kGMStoreMoney = 1234567;
constexpr uint16_t kGMStoreRoleSlots = 28, kGMStoreAccountSlots = 32, kGMStoreMountSlots = 15;
constexpr uint8_t kGMStoreMaterials = 7, kGMStoreGoods = 4;

// ZQGM_CMD_RSP of type 2: a stack of the sample material in the role warehouse's first place, the
// sample goods in the account warehouse's first place, no mount; the money and the open places.
inline serverpkt::Bytes GMSeeStoreBody(uint64_t actorId, const char* name) {
  auto rsp = std::make_unique<ZQGM_CMD_RSP>();
  std::memset(rsp.get(), 0, sizeof *rsp);
  rsp->type = 2;
  ZQ_GMCMD_RSP_WAREHOUSE& w = rsp->data.warehouse;
  w.actor_rid = actorId;
  PutText(w.actor_name, sizeof w.actor_name, name);
  const auto stack = [](ITEM_PRO& item, int32_t goods, uint64_t guid, uint8_t count) {
    item.item_type = 2;
    item.item_type_id = uint32_t(goods);
    item.item_guid = guid;
    item.item_data.normal_goods.stack_count = count;
  };
  w.role_wh.money = kGMStoreMoney;
  w.role_wh.slot_count = kGMStoreRoleSlots;
  stack(w.role_wh.slots[0], rbin::kSampleMaterialGoods, 0x5301, kGMStoreMaterials);
  w.acc_wh.slot_count = kGMStoreAccountSlots;
  stack(w.acc_wh.slots[0], rbin::kSampleShortcutGoods, 0x5302, kGMStoreGoods);
  w.mount_wh.slot_count = kGMStoreMountSlots;
  // The answer as far as the warehouse record reaches.
  const size_t size = offsetof(ZQGM_CMD_RSP, data) + sizeof(ZQ_GMCMD_RSP_WAREHOUSE);
  const auto* bytes = reinterpret_cast<const uint8_t*>(rsp.get());
  return serverpkt::Bytes(bytes, bytes + size);
}

}  // namespace sampleworldsystems
