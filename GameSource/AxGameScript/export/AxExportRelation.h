// The scripts' relation facade: static functions over the single RelationSystem (so far the
// friend request).
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/social/AxSocialSystems.h"

class ZQRelationSystem {
public:
  // "ZQRelationSystem_RequestAddFriend": RelationSystem::RequestAddFriend (1 when sent); 0 for null.
  static int32_t RequestAddFriend(char* name) { return name ? GetRelationSystem()->RequestAddFriend(name) : 0; }
};
