// The mate's chat line with an equipment link (4912), sent on the step word "equip-link": "看我的新剑"
// and the sample weapon's better copy (two appended attributes) as an object, which the client
// shows as a link to the sword.
#pragma once
#include <cstring>
#include <memory>

#include "tests/support/SampleWorldBodies.h"
#include "tests/support/ServerPacketBuilder.h"
#include "tools/rbin/SampleEquipSets.h"
#include "tools/rbin/SampleTables.h"
#include "zqproto.h"

namespace sampleequiplink {

inline constexpr char kStepWord[] = "equip-link";
inline constexpr uint64_t kLinkedSwordGuid = 0x0001000000000778ull;

inline serverpkt::Bytes ChatBody() {
  auto line = std::make_unique<CHAT_FORWARD>();
  std::memset(line.get(), 0, sizeof *line);
  line->type = 4;
  std::memcpy(line->src_actor.name, sampleworld::kMateName, sizeof sampleworld::kMateName);
  line->src_actor.id = sampleworld::kMateId;
  line->src_actor.career = uint8_t(sampleworld::kCareer);
  line->src_actor.server_id = 1;
  line->dst_actor.id = sampleworld::kRoleId;
  line->dst_actor.server_id = 1;
  std::strcpy(line->content, "<chatobj>\xBF\xB4\xCE\xD2\xB5\xC4\xD0\xC2\xBD\xA3");  // the link, "看我的新剑"
  line->param_obj_num = 1;
  line->param_obj_arr[0].obj_type = 1;
  ITEM_PRO& sword = line->param_obj_arr[0].obj_data.item;
  sword.item_type = 1;
  sword.item_flag = 1;
  sword.item_type_id = uint32_t(rbin::kSampleWeaponId);
  sword.item_guid = kLinkedSwordGuid;
  NORMAL_EQUIP_PRO& piece = sword.item_data.normal_equip;
  piece.durability = 100;
  piece.attribute_num = 2;
  piece.attribute_ids[0] = uint32_t(rbin::kSampleAppendAttack);
  piece.attribute_ids[1] = uint32_t(rbin::kSampleAppendPair);
  return serverpkt::BodyOf(*line);
}

}  // namespace sampleequiplink
