// The files of a mount kind's model: table 145's appearance row of table 28 under the "Monster"
// folder, with the riding cinematic and the rider value, handed to a rider's actor.
#pragma once
#include <cstdint>
#include <string>

class GeActor;

inline constexpr int32_t kMountRiderValue = 2500;
inline constexpr char kMountFolderKey[] = "Monster";

struct MountModelFiles {
  std::string model;
  std::string texture;
  std::string texture2;
  std::string cinematic;
  int32_t riderValue = 0;
};

// The files of a mount kind; false (out untouched) without the tables, a row, or when a file
// would leave the "Monster" folder.
bool BuildMountModelFiles(int32_t kindId, MountModelFiles& out);
// The mount model on the actor (rider value 2500); nothing without an actor.
void ApplyMountModel(GeActor* actor, const char* model, const char* texture, const char* texture2, float scale);
