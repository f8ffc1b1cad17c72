/*
 * Answers script questions about characters and map entities and carries out orders on them,
 * starting from an id. Live state such as facing, scale and model comes from the unit found in the
 * world, while names, health and the dead flag come from the base record, and kind and owner from
 * the NPC record. These are separate lookups, so one can succeed where another fails. The nearest
 * searches share one scan, and both global scale setters share one rescale step that relies on the
 * factor stored by the call before.
 */
#include "GameSource/AxGameScript/export/AxExportUnit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <limits>

#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/LogicChunks.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxLogicObjects.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/UnitMoveController.h"
#include "engine/entity/GeEntity.h"
#include "engine/scene/GeSceneModule.h"

namespace {

// Splits NPC records in two: this kind is an NPC to the scripts, and every other kind is a
// monster.
constexpr int32_t kStaticNpcKind = 2;

uint64_t V(AxIdType id) { return id.ToValue(); }
AxIdType Id(uint64_t id) { return AxIdType::FromValue(id); }

ManMng* Npcs() {
  MainWorldState* world = MainWorldState::Instance();
  return world ? world->GetNpcManager() : nullptr;
}


// The character, else the entity.
Unit* FindUnitOrEntity(AxIdType id) {
  Unit* unit = FindUnitById(V(id));
  return unit ? unit : FindEntityById(V(id));
}

// A missing record never matches, and a typeId of 0 or below skips the type test. With typeId 7, a
// record of template 9 fails at once; with typeId 0, a record of kind 2 passes when staticKind is
// true and fails when it is false.
bool IsKind(const GeNPCData* data, int typeId, bool staticKind) {
  if (!data || (typeId > 0 && data->GetTemplateId() != typeId)) return false;
  return (data->GetKind() == kStaticNpcKind) == staticKind;
}

// The nearest by squared planar distance from the local player; the first found keeps ties, NaN
// and infinite distances never win. A character's visibility and record are read only when it
// would be nearer.
uint64_t Nearest(int typeId, bool staticKind, bool includeHidden) {
  const ManMng* npcs = Npcs();
  const Unit* player = GetMainPlayer();
  if (!npcs || !player) return 0;
  const GePoint3 me = player->GetPosition();
  uint64_t best = 0;
  // Starting at infinity lets the first finite distance win. With the player at (0, 0), a unit at
  // (3, 4) gives 25; a later one at (5, 0) also gives 25, is not less, and is passed over.
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const auto& [id, unit] : npcs->GetOrdered()) {
    if (!unit) continue;
    const GePoint3& p = unit->GetPosition();
    const float dx = p.x - me.x, dy = p.y - me.y;
    const float d = dx * dx + dy * dy;
    // Written as a negated less-than so that a NaN distance is skipped too; a plain d >=
    // bestDistance test would let it through.
    if (!(d < bestDistance)) continue;
    if (!includeHidden && !unit->IsVisible()) continue;
    if (!IsKind(FindNPCData(id), typeId, staticKind)) continue;
    // Reached only after all the filters, so a hidden or wrong-typed unit cannot shorten the
    // distance that later units must beat.
    best = id;
    bestDistance = d;
  }
  return best;
}

uint64_t Hovered(int typeId, bool staticKind) {
  const ManMng* npcs = Npcs();
  return npcs ? npcs->GetHoveredId(typeId, staticKind) : 0;
}

// A rescale by the ratio to the last applied global scale; the scale becomes the new one.
template <class Objects>
float Rescale(float scale, float stored, const Objects& objects) {
  // A stored factor that is zero, negative or not finite counts as 1, which also keeps the
  // division valid.
  const float factor = scale / (stored > 0.0f && std::isfinite(stored) ? stored : 1.0f);
  for (const auto& entry : objects) {
    Unit* unit = entry.second;
    if (unit) unit->SetScale(unit->GetScale() * factor);
  }
  return scale;
}

// Applied before Rescale, because a scale of 0 would shrink every unit to 0 and no later ratio
// could bring the sizes back.
float UsableScale(float scale) { return std::isfinite(scale) && scale > 0.0f ? scale : 1.0f; }

}  // namespace

// ---- existence and kind

bool AxIsUnitExist(AxIdType id) { return FindUnitById(V(id)) != nullptr; }
bool AxIsActorExist(AxIdType id) { return AxIsUnitExist(id); }
bool AxIsPlayer(AxIdType id) { return FindNPCData(V(id)) == nullptr; }

// The counterpart of AxGetNPCTypeId: for an id with a record, one of the two gives the template id
// and the other -1. Without a record both give -1.
int AxGetMonsterTypeId(AxIdType id) {
  const GeNPCData* data = FindNPCData(V(id));
  return data && data->GetKind() != kStaticNpcKind ? data->GetTemplateId() : -1;
}

int AxGetNPCTypeId(AxIdType id) {
  const GeNPCData* data = FindNPCData(V(id));
  return data && data->GetKind() == kStaticNpcKind ? data->GetTemplateId() : -1;
}

bool AxIsMonsterElite(AxIdType id) {
  const GeNPCData* data = FindNPCData(V(id));
  const AxMonsterAppDecoTable* decos = FindStoredTable<AxMonsterAppDecoTable>();
  if (!data || !decos) return false;
  // The appearance row is chosen by kind and template together. A monster without a row is not
  // elite, and neither is one whose row has kind 1.
  const tagRES_MONSTER_APPEARANCE* row =
      decos->FindRow(AxNpcTableProvider::GetAppearanceDecoId(data->GetKind(), data->GetTemplateId()));
  return row && row->kind != 1;
}

bool AxIsMyNpc(AxIdType id) {
  // The unit itself must be found, not just its record, so a record whose character is absent does
  // not count.
  const Unit* npc = FindNpcById(V(id));
  const GeNPCData* data = npc ? FindNPCData(V(id)) : nullptr;
  const uint64_t me = GetMainPlayerId();
  // The test for 0 keeps a record with owner 0 from matching while there is no main player.
  return data && me != 0 && data->GetOwner(0) == me;
}

bool AxIsMyEntity(AxIdType id) {
  const auto* entity = dynamic_cast<const AxEntity*>(FindEntityById(V(id)));
  return entity && entity->IsMine();
}

// Least form until the head frames own it: a monster the local player summoned or owns.
bool AxIsManPlayerOwnMonster(AxIdType id) {
  const GeNPCData* data = FindNPCData(V(id));
  const uint64_t me = GetMainPlayerId();
  // NPCs of the static kind are excluded even when the player owns them; AxIsMyNpc makes no such
  // distinction.
  if (!data || me == 0 || data->GetKind() == kStaticNpcKind) return false;
  // Owner slot 0 is enough for any monster kind, but the summoner field is read only for summoned
  // monsters.
  return data->GetOwner(0) == me || (data->GetKind() == E_MONSTER_TYPE_SUMMON &&
                                     data->GetStateU64(GeNPCData::kSummonerAt) == me);
}

// True only when the unit exists, has an actor and that actor's model is ready, so false does not
// tell a missing unit from one still loading.
bool GetEntityLoaded(AxIdType id) {
  const Unit* unit = FindAnyUnitById(V(id));
  const GeActor* actor = unit ? unit->GetActor() : nullptr;
  return actor && actor->IsModelReady();
}

int AxGetUnitAppearId(client_id_type clientId) {
  const AxObjectManager* objects = GetObjectManager();
  // Client ids are looked up in the object manager, not by the world finders. Id 0 means none, and
  // an object that is not a Unit gives 0 through the cast.
  const auto* unit = objects && clientId ? dynamic_cast<const Unit*>(objects->Find(clientId)) : nullptr;
  return unit ? int(unit->GetAppearanceId()) : 0;
}

// ---- nearest and hovered objects

AxIdType AxGetNearestNPC(int typeId) { return Id(Nearest(typeId, true, false)); }
AxIdType AxGetNearestNPCContainHide(int typeId) { return Id(Nearest(typeId, true, true)); }
AxIdType AxGetNearestMonster(int typeId) { return Id(Nearest(typeId, false, false)); }
AxIdType AxGetNearestMonsterContainHide(int typeId) { return Id(Nearest(typeId, false, true)); }
// Runs the same scan as AxGetNearestNPC and tests for a result, so a script that also needs the id
// can call that one alone and compare with 0.
bool AxIsNPCVisual(int typeId) { return Nearest(typeId, true, false) != 0; }
bool AxIsMonsterVisual(int typeId) { return Nearest(typeId, false, false) != 0; }
AxIdType AxGetHoveringNPC(int typeId) { return Id(Hovered(typeId, true)); }
AxIdType AxGetHoveringMonster(int typeId) { return Id(Hovered(typeId, false)); }

// No square root is taken, so compare the result with a squared range: an offset of (3, 4) gives
// 25, not 5. Infinity for a missing character fails any test for being near.
float AxGetManDistance(AxIdType id) {
  const Unit* player = GetMainPlayer();
  const Unit* unit = FindUnitById(V(id));
  if (!player || !unit) return std::numeric_limits<float>::infinity();
  const GePoint3 a = player->GetPosition();
  const GePoint3 b = unit->GetPosition();
  const float dx = b.x - a.x, dy = b.y - a.y;
  return dx * dx + dy * dy;
}

bool AxIsMonsterDead(int typeId) {
  ManMng* npcs = Npcs();
  const uint64_t picked = npcs ? npcs->NextUnreported(typeId) : 0;
  const AxObjectManager* objects = GetObjectManager();
  return picked != 0 && objects && objects->FindById(picked) != nullptr;
}

std::vector<AxIdType> AxGetMonsterListByRange(float range) {
  std::vector<AxIdType> out;
  const ManMng* npcs = Npcs();
  const Unit* player = GetMainPlayer();
  // The negated test refuses NaN as well as negative ranges. Without it a range of -5 would be
  // squared to 25 and behave like 5.
  if (!npcs || !player || !(range >= 0.0f)) return out;
  const GePoint3 me = player->GetPosition();
  const float rangeSq = range * range;
  out.reserve(npcs->GetOrdered().size());
  for (const auto& [id, unit] : npcs->GetOrdered()) {
    if (!unit) continue;
    const GePoint3& p = unit->GetPosition();
    const float dx = p.x - me.x, dy = p.y - me.y, dz = p.z - me.z;
    // Height counts here, unlike in the nearest search, and the edge is included. An offset of (3,
    // 4, 12) gives 169, so range 13 takes the unit and range 12 (144) does not.
    if (!(dx * dx + dy * dy + dz * dz <= rangeSq)) continue;
    const GeNPCData* data = FindNPCData(id);
    if (data && data->GetKind() != kStaticNpcKind) out.push_back(Id(id));
  }
  return out;
}

int AxGetVisualTeamCount() {
  // The call needs a list to fill, but only the returned count is used.
  std::vector<NearTeamInfo> list;
  return GetTeamSystem()->CountVisibleTeams(list);
}

bool AxIsTrophyVisual(int typeId) { return GetEntityMng()->GetNearestTrophy(typeId) != 0; }
bool AxIsTriggerVisual(int typeId) { return GetEntityMng()->GetNearestTrigger(typeId) != 0; }
AxIdType AxGetNearestTrophy(int typeId) { return Id(GetEntityMng()->GetNearestTrophy(typeId)); }
AxIdType AxGetNearestTrigger(int typeId) { return Id(GetEntityMng()->GetNearestTrigger(typeId)); }
AxIdType AxGetHoveringTrophy(int typeId) { return Id(GetEntityMng()->GetHoveringTrophy(typeId)); }
AxIdType AxGetHoveringTrigger(int typeId) { return Id(GetEntityMng()->GetHoveringTrigger(typeId)); }
float AxGetEnitiyDistance(AxIdType id) { return GetEntityMng()->GetDistanceSq(V(id)); }

// ---- position, direction and movement

GePoint3 AxGetUnitPos(AxIdType id) {
  if (const Unit* unit = FindUnitOrEntity(id)) return unit->GetPosition();
  if (const GeBaseInfoData* info = FindBaseInfoData(V(id)))
    return GePoint3{info->GetPositionX(), info->GetPositionY(), 0.0f};
  return GePoint3{0.0f, 0.0f, 0.0f};
}

void AxSetUnitPos(AxIdType id, float x, float y, float z) {
  // One coordinate that is not finite refuses the whole move, so the unit is never placed with
  // only some of its values changed.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
  if (Unit* unit = FindUnitById(V(id))) unit->SetPosition(GePoint3{x, y, z});
}

GePoint AxGetUnitDirection(AxIdType id) {
  const Unit* unit = FindUnitById(V(id));
  return unit ? unit->GetFacing() : GePoint{0.0f, 0.0f};
}

void AxSetUnitDirectionToTarget(AxIdType id, AxIdType target) {
  Unit* unit = FindUnitById(V(id));
  const Unit* other = FindUnitById(V(target));
  if (!unit || !other) return;
  const GePoint3 a = unit->GetPosition();
  const GePoint3 b = other->GetPosition();
  GePoint direction{b.x - a.x, b.y - a.y};
  // Two units at the same planar spot give no direction, and a zero vector cannot be normalised,
  // so the old facing stays. Otherwise (1, 1) towards (4, 5) gives (3, 4), which becomes (0.6,
  // 0.8).
  if (direction.x == 0.0f && direction.y == 0.0f) return;
  direction.Unitize();
  unit->SetFacing(direction, false);
}

// Splits the text at commas, pairs the numbers into points and hands them to the move controller
// as if the server had sent them. "10,20,30,40" gives four numbers and so the points (10, 20) and
// (30, 40), with num 2.
void AxSetUnitMovePath(AxIdType id, const char* path, bool flag) {
  if (!path) return;
  std::vector<int32_t> numbers;
  const char* p = path;
  for (;;) {
    const char* comma = std::strchr(p, ',');
    // Each piece is converted by atoi, so an empty piece or one without leading digits counts as
    // 0. "10,20," therefore holds three numbers and is refused as odd.
    numbers.push_back(int32_t(std::atoi(std::string(p, comma ? size_t(comma - p) : std::strlen(p)).c_str())));
    if (!comma) break;
    p = comma + 1;
  }
  if (numbers.empty() || numbers.size() % 2 != 0 || (numbers.size() == 1 && !path[0])) return;
  Man* man = FindManById(id.ToValue());
  if (!man) return;
  tagSCENE_BC_MOVE move{};
  constexpr size_t kCapacity = sizeof(move.movepath) / sizeof(move.movepath[0]);
  // Points beyond the fixed array of the message are dropped without notice, which keeps the copy
  // loop within its bounds.
  const size_t points = std::min(numbers.size() / 2, kCapacity);
  move.target_id = V(id);
  move.num = uint8_t(points);
  for (size_t i = 0; i < points; ++i) {
    move.movepath[i].x = numbers[2 * i];
    move.movepath[i].y = numbers[2 * i + 1];
  }
  man->GetMoveController().SetMovePathFromServer(move, 0);
  // Set after the path has been handed over, so the flag applies to the new path.
  man->GetMoveController().SetMovePathFlag(flag);
}

void AxSetUnitBaseAnim(AxIdType id, unsigned int animation) {
  const Unit* unit = FindUnitById(V(id));
  GeActor* actor = unit ? unit->GetActor() : nullptr;
  if (actor) actor->SetSequence(int32_t(animation), 1.0f, 0.0f);
}

// ---- names, titles and look

const char* AxGetUnitName(AxIdType id) {
  // The text is copied into a static string so that the returned pointer outlives this call. The
  // next call overwrites it whatever the id, so a caller comparing two names must copy the first.
  static std::string result;
  const GeBaseInfoData* info = FindBaseInfoData(V(id));
  result = info ? info->GetName() : std::string();
  return result.c_str();
}

void AxSetUnitName(AxIdType id, const char* name) {
  if (!name) return;
  GeBaseInfoData* info = FindBaseInfoData(V(id));
  if (!info) return;
  info->SetName(name);
  // The record is changed first because the character takes its name from there. If no character
  // is present, the record still keeps the new name.
  if (Man* man = FindManById(id.ToValue())) man->UpdateNameFromInfo();
}

const char* AxGetUnitFamilyName(AxIdType id) {
  static std::string result;
  const GeBaseInfoData* info = FindBaseInfoData(V(id));
  result = info ? info->GetFamilyName() : std::string();
  return result.c_str();
}

void AxSetUnitFamilyName(AxIdType id, const char* name) {
  if (!name || !MainWorldState::Instance()) return;
  GeBaseInfoData* info = FindBaseInfoData(V(id));
  if (!info) return;
  // The family id is passed back unchanged; only the name is replaced.
  info->SetFamily(info->GetFamilyId(), name);
  if (Man* man = FindManById(id.ToValue())) man->UpdateNameFromInfo();
}

void AxForceSetManTitleColorType(AxIdType id, int slot, int value) {
  MainWorldState* world = MainWorldState::Instance();
  ManMng* players = world ? world->GetPlayerManager() : nullptr;
  if (!players) return;
  // Stored in the manager under the id, so the setting is made even when the character is not
  // found for the refresh below.
  players->SetTitleColorType(V(id), slot, value);
  if (Man* man = FindManById(id.ToValue())) man->UpdateNameFromInfo();
}

void AxUpdateUnitTitle(AxIdType id) {
  if (Man* man = FindManById(id.ToValue())) man->RefreshTitleLines();
}

bool AxSetManCustomTitle(AxIdType id, const char* title) {
  Man* man = title ? FindManById(id.ToValue()) : nullptr;
  if (!man) return false;
  man->SetCustomTitle(title);
  return true;
}

void SetClientManTitle(AxIdType id, std::string first, std::string second) {
  auto* man = dynamic_cast<Man*>(FindClientManById(V(id)));
  if (!man) return;
  man->SetTitleLines(first.c_str(), second.c_str(), "");
  // The plate shows by its own bit, whatever the name options say.
  man->SetTitleBit(true, 0);
  // The layout is refreshed last, once both the texts and the bit are in place.
  man->RefreshTitleLayout();
}

bool AxSetManSelectedDecalEffectShow(AxIdType id, bool show) {
  Man* man = FindManById(id.ToValue());
  if (!man) return false;
  man->SetSelectedDecalShown(show);
  return true;
}

// When the scene or the object is missing, out is left untouched, so read it only after a true
// result.
bool AxGetUnitCenterScreenPos(AxIdType id, GePoint& out) {
  GeSceneModule* scene = GetGeSceneModule();
  const Unit* unit = FindUnitOrEntity(id);
  if (!scene || !unit) return false;
  return scene->ProjectToScreen(unit->GetCentre(), out.x, out.y);
}

void AxSetUnitVisible(AxIdType id, bool set, int bit) {
  // Only bits from 0 up to, but not including, UNIT_VISIBLE may be set from scripts; others are
  // ignored.
  if (bit < 0 || bit >= UnitMasks::UNIT_VISIBLE) return;
  if (Unit* unit = FindUnitById(V(id))) unit->SetVisibleBit(set, bit);
}

void AxSetUnitPickPriority(AxIdType id, int priority) {
  if (Unit* unit = FindAnyUnitById(V(id))) unit->SetPickPriority(priority);
}

void AxSetNPCScale(float scale) {
  ManMng* npcs = Npcs();
  if (!npcs) return;
  // The old factor is read for the ratio before the new one is stored. Calling with 2 and then 1
  // therefore doubles the units and halves them again.
  npcs->SetScaleFactor(Rescale(UsableScale(scale), npcs->GetScaleFactor(), npcs->GetUnits()));
}

void AxSetEntityScale(float scale) {
  AxEntityMng* entities = GetEntityMng();
  if (!entities) return;
  entities->SetScaleFactor(Rescale(UsableScale(scale), entities->GetScaleFactor(), entities->GetObjects()));
}

int AxPlaySound3DTarget(AxIdType id, const char* sound) {
  Unit* unit = FindUnitOrEntity(id);
  if (!unit) return -1;
  if (!sound) return -1;
  const GePoint3 position = unit->GetPosition();
  const int32_t handle = AxSoundManager::Instance().PlaySound(sound, &position, 0);
  // Handle 0 is valid and gets attached; a negative one means that nothing is tied to the unit,
  // and it is returned as it came.
  if (handle >= 0) unit->Attach3DSound(handle);
  return handle;
}

std::string GetTeleportName(client_id_type clientId) {
  const AxObjectManager* objects = GetObjectManager();
  const auto* entity = objects && clientId ? dynamic_cast<const AxEntity*>(objects->Find(clientId)) : nullptr;
  const AxMapLogic* logic = GetCurrentMapLogic();
  const GeBaseInfoData* self = FindBaseInfoData(GetMainPlayerId());
  const AxTransportTable* transports = FindStoredTable<AxTransportTable>();
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  // All sources are checked together before any is used, so the steps below need to test only
  // their own results.
  if (!entity || !logic || !self || !transports || !maps) return std::string();
  const GePoint3 p = entity->GetPosition();
  // The lookup runs from the entity's position to a region, from the region and the player's
  // current map to a destination, and from there to the map's name. A 0 at either of the first two
  // steps ends in an empty string.
  const int32_t region = logic->FindTeleportNear(p.x, p.y);
  const int32_t destination = region ? transports->FindDestination(int32_t(self->GetMapId()), region) : 0;
  const char* name = destination ? maps->GetMapName(destination) : nullptr;
  return name ? std::string(name) : std::string();
}

// ---- base-information counters

int AxGetUnitHp(AxIdType id) {
  const GeBaseInfoData* info = FindBaseInfoData(V(id));
  return info ? info->GetHp() : 0;
}

int AxGetUnitMaxHp(AxIdType id) {
  const GeBaseInfoData* info = FindBaseInfoData(V(id));
  return info ? info->GetMaxHp() : 0;
}

bool AxGetUnitAlive(AxIdType id) {
  const GeBaseInfoData* info = FindBaseInfoData(V(id));
  // Goes by the dead flag and not by health; an id without a record counts as not alive.
  return info && info->GetDeadFlag() == 0;
}
