// The social systems of the world in least form: PvP, team, relations, titles, family, camp,
// mail and scars (process-wide systems of the system list), the war manager and the passport
// manager. Steps that later work fills name themselves in the call-order trace.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/session/AxGameSystem.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "scenegraph/core/object/NiRefObject.h"

class AxPVPSystem : public AxGameSystem {};
AxPVPSystem* GetPVPSystem();
class TeamSystem : public AxGameSystem {};
TeamSystem* GetTeamSystem();
class RelationSystem : public AxGameSystem {};
RelationSystem* GetRelationSystem();
class TitleSystem : public AxGameSystem {};
TitleSystem* GetTitleSystem();
class FamilySystem : public AxGameSystem {
public:
  // Whether the main player's family record holds the family in its enemy set; false without
  // a record (or before the world installs the record look-up).
  static bool IsEnemyFamily(uint64_t familyId);
  static void SetEnemyFamilySource(bool (*source)(uint64_t familyId));
};
FamilySystem* GetFamilySystem();
CampSystem* GetCampSystem();
class MailSystem : public AxGameSystem {};
MailSystem* GetMailSystem();
class AxScarSystem : public AxGameSystem {};
AxScarSystem* GetScarSystem();

// Fort and capitol wars.
class WarManager : public NiRefObject {
public:
  void Reset();
  void Update(float seconds);
};

class AxPassportManager {
public:
  void OnEnterWorld();
};
AxPassportManager* GetPassportManager();
