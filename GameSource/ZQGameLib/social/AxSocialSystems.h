// The social systems of the world, most in least form: PvP, team (TeamSystem.h), relations
// (RelationSystem.h), titles (TitleSystem.h), family (FamilySystem.h), camp
// and scars (process-wide systems of the system list) and the passport manager; the war
// manager is WarManager.h. Steps that later work fills name themselves in the call-order trace.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/common/AxReceivedMessages.h"
#include "GameSource/ZQGameLib/social/AxPVPSystem.h"
#include "GameSource/ZQGameLib/social/AxPassportManager.h"
#include "GameSource/ZQGameLib/social/AxScarSystem.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/social/TitleSystem.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/social/WarManager.h"
#include "scenegraph/core/object/NiRefObject.h"

RelationSystem* GetRelationSystem();
TitleSystem* GetTitleSystem();
CampSystem* GetCampSystem();

