/*
 * Forwards script calls to the single team system and turns its answers into plain values.
 * Questions about a teammate start from a head position, which MateAt checks and resolves to a
 * member entry; MateBase goes on to that member's base record. Names and map ids come from the
 * base record, while the online flag and the id come from the entry itself. Since the two are
 * looked up separately, a member can exist while its record does not, and callers then get the
 * neutral value.
 */
#include "GameSource/AxGameScript/export/AxExportTeam.h"

#include "GameSource/ZQGameLib/panels/ZQUIPanelTeam.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/Unit.h"

namespace {

// Teammates sit in the frames 0..3; the local player's own entry (-1) is no teammate.
bool IsMateFrame(int32_t headPos) { return headPos >= 0 && headPos <= 3; }

// Checks the range before searching, so -1 (the player's own entry) or 4 gives null without asking
// the team system. Callers must handle null, which also means that the frame is empty.
TeamMemberEntry* MateAt(int32_t headPos) {
  return IsMateFrame(headPos) ? GetTeamSystem()->FindMemberByHeadPos(headPos, kTeamSelectMembers) : nullptr;
}

// Null has two causes: no teammate in the frame, or a teammate with no base record. Use MateAt
// when the two must be told apart.
const GeBaseInfoData* MateBase(int32_t headPos) {
  const TeamMemberEntry* mate = MateAt(headPos);
  return mate ? FindBaseInfoData(mate->id) : nullptr;
}

}  // namespace

int32_t ZQTeamSystem::IsInTeam() { return GetTeamSystem()->IsInTeam() ? 1 : 0; }
int32_t ZQTeamSystem::IsTeamFollow() { return GetTeamSystem()->GetTeamFollow() ? 1 : 0; }
int32_t ZQTeamSystem::IsSelfFollow() { return GetTeamSystem()->GetMemberFollow() ? 1 : 0; }

int32_t ZQTeamSystem::IsTeammateByName(const char* name) {
  return name && GetTeamSystem()->IsTeammateByName(name) ? 1 : 0;
}

bool ZQTeamSystem::IsTeamLead(const char* name) {
  const TeamSystem* team = GetTeamSystem();
  if (!name || !team->IsInTeam()) return false;
  // The leader entry supplies only an id here; the name compared is the one in the base record, so
  // a leader without a record matches no name.
  const TeamMemberEntry* leader = team->GetLeader(kTeamSelectMembers);
  const GeBaseInfoData* base = leader ? FindBaseInfoData(leader->id) : nullptr;
  return base && base->GetName() == name;
}

const char* ZQTeamSystem::GetLeaderName() {
  const TeamSystem* team = GetTeamSystem();
  const TeamMemberEntry* leader = team->IsInTeam() ? team->GetLeader(kTeamSelectMembers) : nullptr;
  const GeBaseInfoData* base = leader ? FindBaseInfoData(leader->id) : nullptr;
  return base ? base->GetName().c_str() : "";
}

// A null name is answered with 0 here and does not reach the team system; the other requests by
// name follow the same rule.
int32_t ZQTeamSystem::RequestTeamJoin(const char* name) { return name ? GetTeamSystem()->RequestTeamJoin(name) : 0; }
int32_t ZQTeamSystem::RequestTeamInvite(const char* name) {
  return name ? GetTeamSystem()->RequestTeamInvite(name) : 0;
}
int32_t ZQTeamSystem::RequestTeamUp(char* name) { return name ? GetTeamSystem()->RequestTeamUp(name) : 0; }
int32_t ZQTeamSystem::RequestLookOtherTeam(const char* name) {
  return name ? GetTeamSystem()->RequestLookOtherTeam(name) : 0;
}
// The index is passed on unchanged, unlike a head position, which is first held to 0..3. The two
// numberings are separate and must not be exchanged.
int32_t ZQTeamSystem::RequestTeamPromote(int32_t index) { return GetTeamSystem()->RequestTeamPromote(index); }
int32_t ZQTeamSystem::RequestTeamPromoteByHeadPos(int32_t headPos) {
  return IsMateFrame(headPos) ? GetTeamSystem()->RequestTeamPromoteByHeadPos(headPos) : 0;
}
int32_t ZQTeamSystem::RequestTeamKick(int32_t index) { return GetTeamSystem()->RequestTeamKick(index); }
int32_t ZQTeamSystem::RequestTeamKickByHeadPos(int32_t headPos) {
  return IsMateFrame(headPos) ? GetTeamSystem()->RequestTeamKickByHeadPos(headPos) : 0;
}
int32_t ZQTeamSystem::RequestTeamLeave() { return GetTeamSystem()->RequestTeamLeave(); }
int32_t ZQTeamSystem::DismissTeam() { return GetTeamSystem()->DismissTeam(); }
int32_t ZQTeamSystem::RequestTeamFollowStart() { return GetTeamSystem()->RequestTeamFollowStart(); }
int32_t ZQTeamSystem::RequestTeamFollowStop() { return GetTeamSystem()->RequestTeamFollowStop(); }
int32_t ZQTeamSystem::RequestTeamRollRule(int32_t rule, int32_t ruleParameter) {
  return GetTeamSystem()->RequestTeamRollRule(rule, ruleParameter);
}

// Asks for the entry alone, so an offline teammate, or one without a base record, still exists.
bool ZQTeamSystem::GetTeammateExistByHeadPos(int32_t headPos) { return MateAt(headPos) != nullptr; }

bool ZQTeamSystem::GetTeammateOnlineByHeadPos(int32_t headPos) {
  const TeamMemberEntry* mate = MateAt(headPos);
  return mate && mate->online;
}

AxIdType ZQTeamSystem::GetTeammateUidByHeadPos(int32_t headPos) {
  const TeamMemberEntry* mate = MateAt(headPos);
  return AxIdType::FromValue(mate ? mate->id : 0);
}

AxIdType ZQTeamSystem::GetTeammateMapUidByHeadPos(int32_t headPos) {
  const GeBaseInfoData* base = MateBase(headPos);
  return AxIdType::FromValue(base ? base->GetMapInstanceId() : 0);
}

// Tries the unit in the world first and the base record second. A unit at (12, 30, 5) gives (12,
// 30), as the height is dropped. A result of (0, 0) can also mean that the teammate has neither,
// so it does not prove that the frame is empty.
GePoint ZQTeamSystem::GetTeammatePosByHeadPos(int32_t headPos) {
  GePoint at{0.0f, 0.0f};
  const TeamMemberEntry* mate = MateAt(headPos);
  if (!mate) return at;
  if (const Unit* unit = FindUnitById(mate->id)) {
    const GePoint3& position = unit->GetPosition();
    return GePoint{position.x, position.y};
  }
  if (const GeBaseInfoData* base = FindBaseInfoData(mate->id)) at = GePoint{base->GetPositionX(), base->GetPositionY()};
  return at;
}

const char* ZQTeamSystem::GetTeammateNameByHeadPos(int32_t headPos) {
  const GeBaseInfoData* base = MateBase(headPos);
  return base ? base->GetName().c_str() : "";
}

void AxShowTeammateMenu(AxIdType roleId) { AxShowTeammateMenu(roleId, 0, 0); }

void AxShowTeammateMenu(AxIdType roleId, int32_t x, int32_t y) {
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  // The cast yields null when the panel under this id has another type, and the call then does
  // nothing. The role id is passed on as it is, 0 included.
  auto* panel = layer ? dynamic_cast<ZQUIPanelTeamList*>(layer->GetPanel(APGT_TEAM_LIST)) : nullptr;
  if (panel) panel->ShowTeammateMenu(roleId.ToValue(), x, y);
}
