// The scripts' entry to the team system: whether the player is in a team and follows, who leads,
// which teammate sits in which head frame, and the team requests. Static functions only; every
// one reaches the single TeamSystem and keeps nothing. Main thread only.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"

class ZQTeamSystem {
public:
  static int32_t IsInTeam();
  static int32_t IsTeamFollow();
  static int32_t IsSelfFollow();
  // Letter case ignored; 0 for null.
  static int32_t IsTeammateByName(const char* name);
  // The leader's name exactly (case counts); false for null or outside a team.
  static bool IsTeamLead(const char* name);
  // "" outside a team or without a leader record.
  static const char* GetLeaderName();

  // Requests: 1 when the message was handed over, 0 otherwise (a null name, no member at the
  // index or head position, no connection). Follow start and the loot rule answer 1 when the
  // player does not lead, as nothing is due.
  static int32_t RequestTeamJoin(const char* name);
  static int32_t RequestTeamInvite(const char* name);
  static int32_t RequestTeamUp(char* name);
  static int32_t RequestLookOtherTeam(const char* name);
  static int32_t RequestTeamPromote(int32_t index);
  static int32_t RequestTeamPromoteByHeadPos(int32_t headPos);
  static int32_t RequestTeamKick(int32_t index);
  static int32_t RequestTeamKickByHeadPos(int32_t headPos);
  static int32_t RequestTeamLeave();
  static int32_t DismissTeam();
  static int32_t RequestTeamFollowStart();
  static int32_t RequestTeamFollowStop();
  static int32_t RequestTeamRollRule(int32_t rule, int32_t ruleParameter);

  // The teammate at a head position 0..3: false, 0, (0, 0) or "" when none sits there.
  static bool GetTeammateExistByHeadPos(int32_t headPos);
  static bool GetTeammateOnlineByHeadPos(int32_t headPos);
  static AxIdType GetTeammateUidByHeadPos(int32_t headPos);
  static AxIdType GetTeammateMapUidByHeadPos(int32_t headPos);
  // The live position while in view, else the last one the server reported.
  static GePoint GetTeammatePosByHeadPos(int32_t headPos);
  static const char* GetTeammateNameByHeadPos(int32_t headPos);
};

// The teammate menu of the role (0: the current target) on the main layer's teammate head panel,
// at (0, 0) or at (x, y); nothing without the layer or the panel.
void AxShowTeammateMenu(AxIdType roleId);
void AxShowTeammateMenu(AxIdType roleId, int32_t x, int32_t y);
