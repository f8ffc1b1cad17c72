// The god upgrade of equipment: what raising an equipment item with a soul item needs (from the
// god upgrade and god replace tables, 92 and 93) and the request that spends it at the NPC being
// talked to (messages 2296 and 2298).
#pragma once
#include <cstddef>
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

// An upgrade configuration; all false and 0 when none applies.
struct GodItem {
  bool bExist = false;  // a configuration row was found
  bool bReset = false;  // the row is a replacement (table 93)
  int32_t GodId = 0;
  int32_t NeededSoulId = 0;
  int32_t NeededSoulCount = 0;
  int32_t MaterialType1 = 0;
  int32_t MaterialCount1 = 0;
  int32_t MaterialType2 = 0;
  int32_t MaterialCount2 = 0;
  int32_t MaterialType3 = 0;
  int32_t MaterialCount3 = 0;
  int32_t MaterialType4 = 0;
  int32_t MaterialCount4 = 0;
  int32_t costType = 0;
  int32_t costAmount = 0;
};

namespace equip_god {
// The request: NPC id, equipment entry, 16-bit god id, soul entry count, four soul entries.
inline constexpr size_t kRequestSize = 89;
inline constexpr size_t kEquipAt = 8, kGodIdAt = 23, kSoulCountAt = 25, kSoulsAt = 29;
inline constexpr int32_t kMaxSoulEntries = 4;
// The kinds of the result snapshot.
inline constexpr int32_t kSnapshotUpgrade = 7, kSnapshotReplace = 8;
}  // namespace equip_god

// The configuration for an equipment (GeEquipData) and a soul item. The key: god type and god
// level of the equipment's god id (table 91), the attribute level, quality, profession and part of
// its template, and the soul's type id; table 92 is asked first, then table 93. Empty when table
// 91, 92 or 93 is missing, the equipment is no GeEquipData with a template or the soul is unknown.
GodItem AxCheckEquipWithSoul(client_id_type equipId, client_id_type soulId);

// Sends the upgrade (2296) or, for a replacement row, the replacement (2298) and keeps the result
// snapshot (kind 7 or 8). The soul entries: the given stack with the needed count when it holds
// enough; else the stack with its own count, then further stacks of the needed soul from the goods
// and materials bags, in slot order, until the needed count is covered. False, nothing sent,
// without a network object, the main player's bag, the equipment and the soul in that bag, a
// configuration, or when the bag cannot cover the count in four entries. True once the request was
// handed to the network (a failed send is logged on "Assert").
bool SubmitEquipGod(client_id_type equipId, client_id_type soulId);
