/*
 * Computes a combo's experience bonus from two table rows, one found by the combo value and one by
 * the main player's level.
 */
#include "GameSource/ZQGameLib/spells/SpellComboExp.h"

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/util/GeLittleEndian.h"

int32_t AxGetCBEComboExp(int32_t comboValue) {
  const AxCbeComboRewardTable* rewards = FindStoredTable<AxCbeComboRewardTable>();
  const AxActorLevelup* levels = FindStoredTable<AxActorLevelup>();
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  if (!rewards || !levels || !base) return 0;
  const taglevelup_value* level = levels->FindRow(base->GetLevel());
  if (!level) return 0;
  const tagres_cbe_combo_reward* reward = rewards->FindRow(comboValue);
  const int64_t factor = reward ? GetLeI32(reward->rest.unused, 0) : 0;
  const int64_t value = static_cast<int64_t>(GetLeU64(level->rest.unused, 0));
  // The product becomes unsigned before the division, so a negative factor gives the low bits of a
  // huge quotient, not a small negative bonus. A level value of 120000 with factor 3 gives 360000
  // / 60000 = 6.
  const uint64_t product = static_cast<uint64_t>(value * factor);
  return static_cast<int32_t>(static_cast<uint32_t>(product / 60000u));
}
