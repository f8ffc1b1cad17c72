// What the scripts see of a mount item (AxMountInfo, filled from the item, its kind and level
// rows and table 146); a mount kind's model files are the units' (MountModelFiles.h).
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/units/MountModelFiles.h"

class GeActor;
class ZQItem;

// Member names are the scripts'.
struct AxMountInfo {
  std::string Name;
  std::string KindName;
  int32_t Gender = 0;
  int32_t Level = 0;
  int32_t Color = 0;
  int32_t Bravery = 0;
  int32_t Speed = 0;
  int32_t DropDownRate = 0;
  int32_t RefineCount = 0;
  int32_t RefineLimit = 0;
  int32_t FosterMax = 0;
  int32_t FosterVal = 0;
  bool IsMaxLevel = true;
  int64_t Exp = 0;
  int64_t MaxExp = 0;
  bool IsTransFormLevel = false;
  int32_t BreedCount = 0;
  int32_t BreedLimit = 0;
  int32_t ReqLevel = 0;
  int32_t ApperanceId = 0;
  bool IsFighting = false;

  bool operator==(const AxMountInfo&) const = default;
};

// A new record filled from a mount item; any other item (or null) gives the new record.
AxMountInfo FillMountInfo(const ZQItem* item);
