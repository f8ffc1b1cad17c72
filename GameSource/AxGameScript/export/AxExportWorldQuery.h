// The scripts' small queries of roles, servers and the world: a role's shields by slot, server
// names and names with a server, the player's own daily-mission progress and the daily-mission
// request, whether picking an item needs a confirmation, the loot roll's answer, the current map's
// regions, path-list entries and a random delay seeded by the player. Every one answers its zero
// or empty value when its system, record or table is missing.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "base/GeTypes.h"

// ---- shields: slots 0..2 of the role's base record; other slots and no record give 0 and
// change nothing
uint32_t AxGetPlayerMaxShild(AxIdType id, uint32_t slot);
// rate / 10000 x maximum in single precision, truncated; 0 when either is 0.
uint32_t AxGetPlayerShild(AxIdType id, uint32_t slot);
// Each stores its value and counts one change on the record.
void AxSetPlayerShildRate(AxIdType id, uint32_t rate, uint32_t slot);
void AxSetPlayerMaxShild(AxIdType id, uint32_t maximum, uint32_t slot);

// ---- servers. Each text is the caller's own: no later call changes one already returned.
// The server name of the role's base record; "" without one.
std::string AxGetPlayerServerName(AxIdType id);
bool AxIsInSameServerWithRole(AxIdType id);
// True for 0; else the player's base record holds that server id.
bool AxIsInSameServerWithRoleByServerId(int16_t serverId);
// The record's name (else the given one, nil as empty) alone for a role of the player's server,
// else with "@" and the role's server name; the short form "@" and the name.
std::string AxGetPlayerNameWithServer(AxIdType id, const char* name);
std::string AxGetPlayerNameWithServerShort(AxIdType id, const char* name);

// ---- the player's daily missions (0 without an entry for the mission, or outside the world)
// Permanent values 0..7 and temporary values 0..15; 0 for other indexes.
int32_t AxGetActorDailyMissionData_Int(int32_t missionId, int32_t index);
int32_t AxGetActorDailyMissionData_Temp(int32_t missionId, int32_t index);
uint32_t GetDailyMissionLastJoinTime(int32_t missionId);
// 5117 (36 bytes): logic type 2 and the arguments in order; nothing without a network.
void SendDailyMissionReq(int32_t logicId, int32_t request, int32_t param1 = 0, int32_t param2 = 0,
                         AxIdType big1 = AxIdType(), AxIdType big2 = AxIdType());

// ---- loot
// The value is at least 3 and not 8, and the item's bind mode (table 1 for kinds 1 and 6, table
// 11 for kinds 2, 5, 7, 8 and 12, else 1) is 2. An id beyond 32 bits names no row.
bool IsItemPickNeedQuery(uint8_t kind, int64_t itemId, int32_t value);
// 1002 (9 bytes): the dropped entity and the give-up flag; true when sent.
bool RequestActorRoll(AxIdType entity, uint8_t discard);

// ---- regions of the current map
// A region as the scripts copy it: shape 0 a rectangle (half its width and height), 1 a circle.
struct AxMapRegionInfo {
  std::string m_regionName;
  int32_t m_iRegionId = 0;
  int32_t m_iRegionShape = 0;
  int32_t m_iRegionCenterX = 0;
  int32_t m_iRegionCenterY = 0;
  int32_t m_iRectangle_Width = 0;
  int32_t m_iRectangle_Height = 0;
  int32_t m_iCircle_Radius = 0;
  bool m_bValid = false;

  void SetValid() { m_bValid = true; }
  bool IsValid() const { return m_bValid; }
  // Edges belong to a rectangle; a circle holds the point when the distance (in 64 bits, its
  // root rounded to float and truncated) is at most the radius. Invalid or other shapes: false.
  bool TestInRect(int32_t x, int32_t y) const;
};
// The default record without a map logic, region table or region of the id; a shape other than
// 0 or 1 keeps its id, name and shape but stays invalid.
AxMapRegionInfo AxFindMapRegion(uint32_t id);
bool AxTestPosInRegion(int32_t x, int32_t y, uint32_t id);

// ---- the path list (table 12)
struct PathInfo {
  int32_t ID = 0;
  int32_t SpecifiedID = 0;
  int32_t MapID = 0;
  bool IsQuest = false;
  bool IsShop = false;
  bool IsFunction = false;
  bool IsMonster = false;
  bool Flag = false;
  GePoint Pos;
  std::string Name;
  std::string Desc;
};
// The row of the id; the empty record without the table or the row.
PathInfo AxGetPathInfo(int32_t id);

// ---- the random delay over the platform's generator
// Seeds it with the low 32 bits of the player's id (0 outside the world).
void AxSetRandomSeedAsManPlayerID();
// (draw mod 1000 + 1) / 100: 0.01 to 10.00 in steps of 0.01.
double AxGetRandomDelayTime();
