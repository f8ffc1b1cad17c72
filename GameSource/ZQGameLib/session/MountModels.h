// What the scripts see of a mount item (AxMountInfo, filled from the item, its kind and level
// rows and table 146), and the files of a mount kind's model: table 145's appearance row of
// table 28 under the "Monster" folder, handed to a rider's actor.
#pragma once
#include <cstdint>
#include <string>

class GeActor;
class ZQItem;

inline constexpr int32_t kMountRiderValue = 2500;
inline constexpr char kMountFolderKey[] = "Monster";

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

struct MountModelFiles {
  std::string model;
  std::string texture;
  std::string texture2;
  std::string cinematic;
  int32_t riderValue = 0;
};

// A new record filled from a mount item; any other item (or null) gives the new record.
AxMountInfo FillMountInfo(const ZQItem* item);
// The files of a mount kind; false (out untouched) without the tables, a row, or when a file
// would leave the "Monster" folder.
bool BuildMountModelFiles(int32_t kindId, MountModelFiles& out);
// The mount model on the actor (rider value 2500); nothing without an actor.
void ApplyMountModel(GeActor* actor, const char* model, const char* texture, const char* texture2, float scale);
