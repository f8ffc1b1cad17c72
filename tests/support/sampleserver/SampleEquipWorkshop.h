// The sample server's equipment workshop. A remould (2259) of a item is logged with its 18 bytes
// and answered with a product (2258) of the sample bracer's type with the sample attack attribute,
// held from now; its confirmation (2260, logged too) that takes the product sends the bracer's new
// record (a container update of its worn place, with the attribute) and the acknowledgement (2261).
// A split (2066) is answered (2067) with two split items. An enchase (2286, logged with its 39
// bytes) of a gem into the worn weapon sends the weapon's new record, the gem's type in its first
// hole, and the success answer (2287).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tests/support/ServerPacketBuilder.h"
#include "tests/support/sampleserver/SampleStallAuction.h"
#include "tools/rbin/SampleEquipSets.h"
#include "tools/rbin/SampleTables.h"
#include "zqproto.h"

namespace sampleworkshop {

using Bytes = serverpkt::Bytes;
constexpr int kSplitReq = 2066, kSplitRsp = 2067, kProductSync = 2258, kRemoldReq = 2259, kAckReq = 2260,
              kAckRsp = 2261, kContUpdate = 2045, kEnchaseReq = 2286, kEnchaseRsp = 2287;
constexpr size_t kEnchaseSize = 39;
constexpr uint8_t kWeaponPlace = 1;
constexpr uint64_t kWeaponGuid = 0x5000;
constexpr size_t kRequestSize = 18;
constexpr uint8_t kWornContainerType = 3, kBracerPlace = 3;
constexpr uint64_t kBracerGuid = 0x5006;

inline void LogBytes(const serverpkt::ClientPacket& p, size_t n) {
  std::printf("sample_server: workshop message %d bytes ", p.msgid);
  for (size_t i = 0; i < n && i < p.body.size(); ++i) std::printf("%02x", unsigned(p.body[i]));
  std::printf("\n");
  std::fflush(stdout);
}

inline std::vector<Bytes> Answers(const serverpkt::ClientPacket& p, uint32_t now) {
  using samplestall::Get;
  using samplestall::Put;
  if (p.msgid == kRemoldReq) {
    LogBytes(p, kRequestSize);
    Bytes b(sizeof(EQUIP_REMOLD_PRODUCT_SYNC), 0);
    Put(b, 0, Get(p.body, 0, 8), 8);
    Put(b, 8, now, 4);
    Put(b, 12, uint32_t(rbin::kSampleBracerId), 4);
    Put(b, 16, uint32_t(rbin::kSampleAppendAttack), 4);
    Put(b, 44, 1, 4);
    return {serverpkt::Merged({{kProductSync, b}})};
  }
  if (p.msgid == kAckReq) {
    LogBytes(p, kRequestSize);
    Bytes ack(sizeof(EQUIP_REMOLD_ACK_RSP), 0);
    Put(ack, 4, Get(p.body, 0, 8), 8);
    if (Get(p.body, 16, 2) != 1 || Get(p.body, 0, 8) != kBracerGuid) return {serverpkt::Merged({{kAckRsp, ack}})};
    CONTAINER_UPDATE update{};
    update.len = 1;
    update.data[0].pos = kBracerPlace;
    update.data[0].type = kWornContainerType;
    ITEM_PRO& bracer = update.data[0].data;
    bracer.item_type = 1;
    bracer.item_flag = 1;
    bracer.item_type_id = uint32_t(rbin::kSampleBracerId);
    bracer.item_guid = kBracerGuid;
    NORMAL_EQUIP_PRO& item = bracer.item_data.normal_equip;
    item.set_id = uint32_t(rbin::kSampleSetId);
    for (int k = 0; k < 3; ++k) item.element_attributes[k] = rbin::kSampleBracerElements[k];
    item.attribute_num = 1;
    item.attribute_ids[0] = uint32_t(rbin::kSampleAppendAttack);
    std::printf("sample_server: the remoulded bracer is sent\n");
    std::fflush(stdout);
    return {serverpkt::Merged({{kContUpdate, serverpkt::BodyOf(update)}, {kAckRsp, ack}})};
  }
  if (p.msgid == kEnchaseReq && p.body.size() >= kEnchaseSize && Get(p.body, 9, 2) == kWeaponPlace &&
      Get(p.body, 11, 8) == kWeaponGuid) {
    LogBytes(p, kEnchaseSize);
    CONTAINER_UPDATE update{};
    update.len = 1;
    update.data[0].pos = kWeaponPlace;
    update.data[0].type = kWornContainerType;
    ITEM_PRO& weapon = update.data[0].data;
    weapon.item_type = 1;
    weapon.item_flag = 1;
    weapon.item_type_id = uint32_t(rbin::kSampleWeaponId);
    weapon.item_guid = kWeaponGuid;
    NORMAL_EQUIP_PRO& item = weapon.item_data.normal_equip;
    item.set_id = uint32_t(rbin::kSampleSetId);
    for (int k = 0; k < 3; ++k) item.element_attributes[k] = rbin::kSampleSwordElements[k];
    item.gems[0].gem_id = uint32_t(rbin::kSampleMaterialGoods);
    ENHANCE_ENCHASE_RSP rsp{};
    rsp.target_equip.bagType = 1;
    rsp.target_equip.bagPos = kWeaponPlace;
    rsp.target_equip.itemGuid = kWeaponGuid;
    rsp.target_equip.itemCount = 1;
    rsp.socket_idx = int32_t(Get(p.body, 23, 4));
    std::printf("sample_server: the enchased weapon is sent\n");
    std::fflush(stdout);
    return {serverpkt::Merged({{kContUpdate, serverpkt::BodyOf(update)}, {kEnchaseRsp, serverpkt::BodyOf(rsp)}})};
  }
  if (p.msgid == kSplitReq) {
    const size_t count = p.body.empty() ? 0 : p.body[0];
    std::printf("sample_server: split of %zu items asked\n", count);
    std::fflush(stdout);
    SCENE_ENHANCE_SPLIT_RSP rsp{};
    rsp.split_item_num = 2;
    rsp.split_item_guid[0] = 0x5203;
    rsp.split_item_guid[1] = 0x5204;
    return {serverpkt::Merged({{kSplitRsp, serverpkt::BodyOf(rsp)}})};
  }
  return {};
}

}  // namespace sampleworkshop
