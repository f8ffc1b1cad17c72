/*
 * Answers small script queries by finding a record, a map region or a table row and copying plain
 * values out of it. Shield calls share one slot-checked lookup and mission reads start from the
 * main player's id; a lookup that finds nothing ends in a zero, an empty value or no change. A
 * region test has two steps: the map's region is copied into a self-contained record, then the
 * geometry runs on that copy. The two senders build their message locally and need the network
 * system. Seeding and drawing the random delay use one shared generator, so seeding has to come
 * first for a repeatable sequence.
 */
#include "GameSource/AxGameScript/export/AxExportWorldQuery.h"

#include <cmath>

#include "GameSource/ZQGameLib/items/ZQItem.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxGameServerManager.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeSaturate.h"
#include "net/NetSystem.h"
#include "platform/win32/wincrt.h"
#include "zqproto.h"

namespace {

constexpr int32_t kRectangle = 0, kCircle = 1;
constexpr int32_t kDailyMissionLogic = 2;

// The slot is tested before the lookup, so a bad slot and a role without a record both come back
// as null and callers need one test. The slot is unsigned: a script's -1 arrives as 4294967295 and
// is refused too.
GeBaseInfoData* ShieldRecord(AxIdType id, uint32_t slot) {
  return slot < GeBaseInfoData::kShieldKinds ? FindBaseInfoData(id.ToValue()) : nullptr;
}

// The player's daily-mission record; null outside the world.
GeDailyMissionData* OwnMissions() {
  // Id 0 means no player and is turned away first, so no record is ever asked for under it.
  const uint64_t id = GetMainPlayerId();
  return id ? GetOrCreateDailyMissionData(id) : nullptr;
}

}  // namespace

// ---- shields

uint32_t AxGetPlayerMaxShild(AxIdType id, uint32_t slot) {
  const GeBaseInfoData* record = ShieldRecord(id, slot);
  return record ? uint32_t(record->GetMaxShield(slot)) : 0;
}

uint32_t AxGetPlayerShild(AxIdType id, uint32_t slot) {
  const GeBaseInfoData* record = ShieldRecord(id, slot);
  if (!record) return 0;
  const uint32_t rate = uint32_t(record->GetShieldRate(slot));
  const uint32_t maximum = uint32_t(record->GetMaxShield(slot));
  if (rate == 0 || maximum == 0) return 0;
  // The rate counts ten-thousandths: rate 2500 of maximum 8000 gives 0.25 * 8000 = 2000.
  const float shield = float(rate) / 10000.0f * float(maximum);
  // A rate above 10000 is not cut, so the product can pass 32 bits: 20000 of 3000000000 gives
  // 6000000000. A plain cast of such a float is undefined in C++, hence the saturating one.
  return SaturateToUInt32(double(shield));
}

void AxSetPlayerShildRate(AxIdType id, uint32_t rate, uint32_t slot) {
  if (GeBaseInfoData* record = ShieldRecord(id, slot)) record->SetShieldRate(int32_t(rate), slot);
}

void AxSetPlayerMaxShild(AxIdType id, uint32_t maximum, uint32_t slot) {
  if (GeBaseInfoData* record = ShieldRecord(id, slot)) record->SetMaxShield(int32_t(maximum), slot);
}

// ---- servers

std::string AxGetPlayerServerName(AxIdType id) { return GetServerName(id.ToValue()); }

bool AxIsInSameServerWithRole(AxIdType id) { return IsOnSameServer(id.ToValue()); }

bool AxIsInSameServerWithRoleByServerId(int16_t serverId) {
  // Answered before the lookup, so 0 is true even without a player record.
  if (serverId == 0) return true;
  const GeBaseInfoData* own = FindBaseInfoData(GetMainPlayerId());
  // Ids above 32767 arrive negative in the signed parameter: 40000 comes as -25536, and the cast
  // restores it. Without the cast both sides would widen to int and never match.
  return own && own->GetServerId() == uint16_t(serverId);
}

std::string AxGetPlayerNameWithServer(AxIdType id, const char* name) { return GetNameWithServer(id.ToValue(), name); }

std::string AxGetPlayerNameWithServerShort(AxIdType id, const char* name) {
  return GetNameWithServerShort(id.ToValue(), name);
}

// ---- daily missions

int32_t AxGetActorDailyMissionData_Int(int32_t missionId, int32_t index) {
  const GeDailyMissionData* missions = OwnMissions();
  return missions ? missions->GetValue(uint32_t(missionId), index) : 0;
}

int32_t AxGetActorDailyMissionData_Temp(int32_t missionId, int32_t index) {
  const GeDailyMissionData* missions = OwnMissions();
  return missions ? missions->GetTempValue(uint32_t(missionId), index) : 0;
}

uint32_t GetDailyMissionLastJoinTime(int32_t missionId) {
  const GeDailyMissionData* missions = OwnMissions();
  return missions ? missions->GetLastJoinTime(uint32_t(missionId)) : 0;
}

void SendDailyMissionReq(int32_t logicId, int32_t request, int32_t param1, int32_t param2, AxIdType big1,
                         AxIdType big2) {
  NetSystem* net = GetNetSystem();
  if (!net) return;
  // Five 32-bit numbers fill offsets 0 to 19 and two 64-bit ids follow at 20 and 28, ending at 36.
  // Writing by offset keeps out the padding a plain struct could get before the first id, since 20
  // is no multiple of 8.
  uint8_t body[36] = {};
  PutLeU32(body, 0, uint32_t(kDailyMissionLogic));
  PutLeU32(body, 4, uint32_t(logicId));
  PutLeU32(body, 8, uint32_t(request));
  PutLeU32(body, 12, uint32_t(param1));
  PutLeU32(body, 16, uint32_t(param2));
  PutLeU64(body, 20, big1.ToValue());
  PutLeU64(body, 28, big2.ToValue());
  net->SendMessage(SC_MSGID_GENERIC_REQ, body, int(sizeof body));
}

// ---- loot

bool IsItemPickNeedQuery(uint8_t kind, int64_t itemId, int32_t value) {
  // The range is tested before the cast below; otherwise 4294967297 would be cut to 1 and ask
  // about another item.
  if (itemId < INT32_MIN || itemId > INT32_MAX) return false;
  return IsBindOnPickupGoods(kind, int32_t(itemId), 0, value);
}

bool RequestActorRoll(AxIdType entity, uint8_t discard) {
  NetSystem* net = GetNetSystem();
  if (!net) return false;
  ENTITY_ROLL_ACTOR_ROLL_REQ request{};
  request.entity_rid = entity.ToValue();
  request.is_discard = discard;
  return net->SendMessage(SCENE_MSGID_ENTITY_ROLL_ACTOR_ROLL_REQ, &request, int(sizeof request));
}

// ---- regions

bool AxMapRegionInfo::TestInRect(int32_t x, int32_t y) const {
  if (!m_bValid) return false;
  // 64 bits throughout: a script may set any centre and size.
  const int64_t dx = int64_t(x) - m_iRegionCenterX;
  const int64_t dy = int64_t(y) - m_iRegionCenterY;
  // Sizes are half extents and both edges count: centre 100 with width 20 holds x from 80 to 120.
  // Widening comes before the minus because INT32_MIN has no 32-bit opposite. A negative size
  // leaves an empty range.
  if (m_iRegionShape == kRectangle)
    return -int64_t(m_iRectangle_Width) <= dx && dx <= m_iRectangle_Width && -int64_t(m_iRectangle_Height) <= dy &&
           dy <= m_iRectangle_Height;
  if (m_iRegionShape != kCircle) return false;
  // A difference can reach 2^32 - 1, whose square fits an unsigned 64-bit number but not a signed
  // one. The sum of two squares may still wrap and make a far point look near, so it is tested
  // before adding.
  const uint64_t ax = uint64_t(dx < 0 ? -dx : dx), ay = uint64_t(dy < 0 ? -dy : dy);
  const uint64_t sx = ax * ax, sy = ay * ay;  // each below 2^64
  if (sx > UINT64_MAX - sy) return false;     // farther than any radius
  const float root = float(std::sqrt(double(sx + sy)));
  // Truncation widens the circle by a fraction: with radius 5 the offset (5, 1), at 5.09, still
  // counts, while (6, 0) does not. A negative radius holds no point.
  return int64_t(root) <= m_iCircle_Radius;
}

AxMapRegionInfo AxFindMapRegion(uint32_t id) {
  AxMapRegionInfo info;
  const AxMapLogic* logic = GetCurrentMapLogic();
  // The table's keys are the file's 32 bits, read as signed.
  const MapRegionRecord* region = logic ? logic->FindRegion(int32_t(id)) : nullptr;
  if (!region) return info;
  info.m_iRegionId = region->id;
  info.m_iRegionShape = region->shape;
  info.m_regionName = region->name;
  if (region->shape == kRectangle) {
    info.m_iRegionCenterX = int32_t(region->x);
    info.m_iRegionCenterY = int32_t(region->y);
    // The table keeps full extents and the record halves. An odd one loses its last unit: 41
    // becomes 20.
    info.m_iRectangle_Width = int32_t(region->width >> 1);
    info.m_iRectangle_Height = int32_t(region->height >> 1);
    info.m_bValid = true;
  } else if (region->shape == kCircle) {
    info.m_iRegionCenterX = int32_t(region->x);
    info.m_iRegionCenterY = int32_t(region->y);
    // A circle's radius comes from the width column and is not halved.
    info.m_iCircle_Radius = int32_t(region->width);
    info.m_bValid = true;
  }
  return info;
}

// Looks the region up and copies it, name included, on each call. For many points, fetch the
// region once and call TestInRect on it; that copy does not follow a later map change.
bool AxTestPosInRegion(int32_t x, int32_t y, uint32_t id) {
  const AxMapRegionInfo region = AxFindMapRegion(id);
  return region.IsValid() && region.TestInRect(x, y);
}

// ---- the path list

PathInfo AxGetPathInfo(int32_t id) {
  PathInfo info;
  const GePathListTable* table = FindStoredTable<GePathListTable>();
  const PathListEntry* entry = table ? table->FindRecord(id) : nullptr;
  // An entry can be present with a null record, so both are tested before the row is read.
  if (!entry || !entry->record) return info;
  const tagpathlist& row = *entry->record;
  info.ID = row.ID;
  info.SpecifiedID = row.SpecifiedID;
  info.MapID = row.MapID;
  info.IsQuest = row.IsQuest != 0;
  info.IsShop = row.IsShop != 0;
  info.IsFunction = row.IsFunction != 0;
  info.IsMonster = row.IsMonster != 0;
  info.Flag = row.Flag != 0;
  info.Pos = GePoint{float(row.PosX), float(row.PosY)};
  info.Name = GePathListTable::TextAt(row.Name);
  info.Desc = GePathListTable::TextAt(row.Desc);
  return info;
}

// ---- the random delay

void AxSetRandomSeedAsManPlayerID() { srand(uint32_t(GetMainPlayerId())); }

// A draw of 1234 leaves 234 and gives 2.35. Other draws from the same generator in between shift
// the sequence.
double AxGetRandomDelayTime() { return double(rand() % 1000 + 1) / 100.0; }
