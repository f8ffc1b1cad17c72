#include "GameSource/ZQGameLib/social/AxSocialSystems.h"

#include "GameSource/ZQGameLib/session/GameCallTrace.h"

AxPVPSystem* GetPVPSystem() {
  static AxPVPSystem system;
  return &system;
}
TeamSystem* GetTeamSystem() {
  static TeamSystem system;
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
FamilySystem* GetFamilySystem() {
  static FamilySystem system;
  return &system;
}
CampSystem* GetCampSystem() {
  static CampSystem system;
  return &system;
}
MailSystem* GetMailSystem() {
  static MailSystem system;
  return &system;
}
AxScarSystem* GetScarSystem() {
  static AxScarSystem system;
  return &system;
}

void WarManager::Reset() { TraceGameCall("WarManager::Reset"); }
void WarManager::Update(float) { TraceGameCall("WarManager::Update"); }

void AxPassportManager::OnEnterWorld() { TraceGameCall("AxPassportManager::OnEnterWorld"); }

AxPassportManager* GetPassportManager() {
  static AxPassportManager manager;
  return &manager;
}

namespace {
bool (*g_enemyFamilySource)(uint64_t) = nullptr;
bool (*g_friendFamilySource)(uint64_t) = nullptr;
}  // namespace

bool FamilySystem::IsEnemyFamily(uint64_t familyId) { return g_enemyFamilySource && g_enemyFamilySource(familyId); }
void FamilySystem::SetEnemyFamilySource(bool (*source)(uint64_t)) { g_enemyFamilySource = source; }
bool FamilySystem::IsFriendFamily(uint64_t familyId) { return g_friendFamilySource && g_friendFamilySource(familyId); }
void FamilySystem::SetFriendFamilySource(bool (*source)(uint64_t)) { g_friendFamilySource = source; }
