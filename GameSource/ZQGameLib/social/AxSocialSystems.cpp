/*
 * Holds the process-wide social systems as function-local statics, so each is built on the first
 * call of its getter and not at program start. Callers share that one object through a plain
 * pointer, which is never null and which they must not delete.
 */
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"

#include <cstring>
#include <string_view>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeFamilyData.h"
#include "base/GeGbk.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"

AxPVPSystem* GetPVPSystem() {
  static AxPVPSystem system;
  return &system;
}
RelationSystem* GetRelationSystem() {
  static RelationSystem system;
  return &system;
}
TitleSystem* GetTitleSystem() {
  static TitleSystem system;
  return &system;
}
CampSystem* GetCampSystem() {
  static CampSystem system;
  return &system;
}
AxScarSystem* GetScarSystem() {
  static AxScarSystem system;
  return &system;
}
