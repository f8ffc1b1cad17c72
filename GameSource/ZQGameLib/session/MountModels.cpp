/*
 * Flattens a mount item, its kind and level rows and the level-up experience table into one record
 * for the scripts, with a fallback wherever a row or the table is missing.
 */
#include "GameSource/ZQGameLib/session/MountModels.h"

#include "GameSource/ZQGameLib/items/AxMountGoods.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "base/GeFileName.h"
#include "engine/config/PathManager.h"
#include "engine/entity/GeEntity.h"
#include "GameSource/ZQGameLib/units/MeshLoader.h"


AxMountInfo FillMountInfo(const ZQItem* item) {
  AxMountInfo info;
  const AxMountGoods* mount = ZQItemCast<AxMountGoods>(item);
  // The untouched record says IsMaxLevel true; for a real mount without a level row the assignment
  // below makes it false.
  if (!mount) return info;
  const tagRES_MOUNT_KIND* kind = mount->GetKindRow();
  const tagRES_MOUNT_INFO* level = mount->GetLevelRow();
  info.Name = mount->GetMountName();
  info.KindName = kind ? kind->name.Get() : "";
  const MOUNT_GOODS_PRO& pro = mount->GetPro();
  info.Gender = pro.gender;
  info.Level = pro.level;
  info.Color = pro.color;
  info.Bravery = pro.bravery;
  info.Speed = pro.speed;
  info.DropDownRate = pro.drop_down_rate;
  info.RefineCount = pro.refine_count;
  info.RefineLimit = pro.refine_limit;
  // The maximum is the length of the foster list and the value counts the finished ones: 3 done of
  // 5 gives 3 and 5.
  info.FosterMax = int32_t(mount->GetFosterList().size());
  info.FosterVal = mount->GetDoneFosterCount();
  info.IsMaxLevel = level && info.Level == level->maxLevel;
  info.Exp = int64_t(pro.exp);
  const AxMountLevelupExpTable* exp = FindStoredTable<AxMountLevelupExpTable>();
  const tagRES_MOUNT_LEVELUP_EXP* next = exp ? exp->Find(pro.species, pro.level) : nullptr;
  // 0 when the species has no row at this level, so a script must test it before dividing Exp by
  // it.
  info.MaxExp = next ? int64_t(next->experience) : 0;
  info.IsTransFormLevel = kind && info.Level == kind->transformLevel;
  info.BreedCount = pro.breed_capability;
  info.BreedLimit = level ? level->breedLimit : 0;
  info.ReqLevel = level ? level->reqLevel : 0;
  info.ApperanceId = kind ? kind->appearanceId : 0;
  info.IsFighting = pro.state == AxMountGoods::kStateActive;
  return info;
}

