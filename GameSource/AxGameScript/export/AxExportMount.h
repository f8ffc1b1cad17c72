// The scripts' mounts: the items of the player's mount bag by index, and the summary record of a
// mount item in the bag, in the horse depot's store or by its handle. Records are the scripts'
// copies; no mount found gives the default record.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/session/MountModels.h"

enum AxMountLocationType : int32_t {
  AXE_MOUNT_LOCATION_TYPE_BAG = 0,
  AXE_MOUNT_LOCATION_TYPE_STORE = 1,
};

// The handle of the item in the mount bag's slot at the index; 0 (with an "Assert" line) when
// the bag data is missing or the slot is empty.
uint32_t AxGetMountIDByIndex(int index);
// Location 0: the mount bag's slot at the index; 1: the horse depot's store slot at the index.
AxMountInfo AxGetPlayerMountInfo(int index, int location = AXE_MOUNT_LOCATION_TYPE_BAG);
AxMountInfo AxGetMountInfoById(uint32_t handle);
