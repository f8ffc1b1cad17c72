/*
 * Answers script queries about players from separate sources: the base-info and fight-data records
 * keyed by the raw 64-bit id, the team system, and the player manager of the current main world.
 * The by-name functions first turn the name into an id and then reuse the by-id ones, so an
 * unknown or ambiguous name goes on as id 0. The range list, the head count, the scale and the
 * visibility controls work on the player manager and have no effect, or an empty result, while
 * there is no world.
 */
#include "GameSource/AxGameScript/export/AxExportOtherPlayer.h"

#include <cmath>
#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/modules/GeLuaCall.h"

namespace ax_other_player {

constexpr float kDefaultRange = 500.0f;

const GeBaseInfoData* Base(AxIdType id) { return FindBaseInfoData(id.ToValue()); }

ManMng* Players() {
  MainWorldState* world = MainWorldState::Instance();
  return world ? world->GetPlayerManager() : nullptr;
}

// The function's own copy of a text: a null text for no record.
const char* Keep(std::string& kept, const GeBaseInfoData* base, const std::string& (GeBaseInfoData::*get)() const) {
  // The text is copied into the caller's static string, so the returned pointer does not depend on
  // the record staying alive. Without a record the string keeps its old text, but the caller gets
  // null.
  if (!base) return nullptr;
  kept = (base->*get)();
  return kept.c_str();
}

}  // namespace ax_other_player

// ---- by id

bool AxIsInTeam(AxIdType id) {
  const GeBaseInfoData* base = ax_other_player::Base(id);
  // Membership is judged by the leader's name, not by the team id: a record with a team id but an
  // empty leader name counts as being in no team.
  return base && !base->GetTeamLeaderName().empty();
}

const char* AxGetActorTeamLeader(AxIdType id) {
  static std::string text;
  return ax_other_player::Keep(text, ax_other_player::Base(id), &GeBaseInfoData::GetTeamLeaderName);
}

bool AxIsInFamily(AxIdType id) {
  const GeBaseInfoData* base = ax_other_player::Base(id);
  return base && base->GetFamilyId() != 0;
}

const char* AxGetActorFamilyName(AxIdType id) {
  static std::string text;
  return ax_other_player::Keep(text, ax_other_player::Base(id), &GeBaseInfoData::GetFamilyName);
}

AxIdType AxGetActorFamilyId(AxIdType id) {
  const GeBaseInfoData* base = ax_other_player::Base(id);
  return AxIdType::FromValue(base ? base->GetFamilyId() : 0);
}

AxIdType AxGetActorForceId(AxIdType id) {
  const GeBaseInfoData* base = ax_other_player::Base(id);
  // The force id given to scripts is the record's legion id.
  return AxIdType::FromValue(base ? base->GetLegionId() : 0);
}

AxIdType AxGetActorTeamId(AxIdType id) {
  const GeBaseInfoData* base = ax_other_player::Base(id);
  return AxIdType::FromValue(base ? base->GetTeamId() : 0);
}

const char* AxGetPlayerName(AxIdType id) {
  static std::string text;
  return ax_other_player::Keep(text, ax_other_player::Base(id), &GeBaseInfoData::GetName);
}

int AxGetPlayerGS(AxIdType id) {
  // Read from the fight data, not the base info, so a player whose name and level are known can
  // still give 0 here.
  const GeFightData* fight = FindFightData(id.ToValue());
  return fight ? fight->GetFightingStrength() : 0;
}

int AxGetPKValue(AxIdType id) {
  const GeBaseInfoData* base = ax_other_player::Base(id);
  return base ? base->GetPkValue() : 0;
}

int AxGetPkNameColor(AxIdType id) {
  const GeBaseInfoData* base = ax_other_player::Base(id);
  return base ? base->GetPkNameColour() : 0;
}

int AxGetPlayerLevel(AxIdType id) {
  const GeBaseInfoData* base = ax_other_player::Base(id);
  return base ? base->GetLevel() : 0;
}

const char* AxGetPlayerHeadIcon(AxIdType id) {
  static std::string text;
  // Cleared first, so that a missing record, or a script call that writes nothing, gives "" and
  // not the icon of the player asked about before.
  text.clear();
  if (const GeBaseInfoData* base = ax_other_player::Base(id)) {
    const double image = base->GetHeadImageIndex();
    const bool gender = base->GetGender() != 0;
    GeLuaCall("GetPlayerHeadIcon").Invoke(GeLuaReadText, &text, image, gender);
  }
  return text.c_str();
}

bool AxIsTeammate(AxIdType id) {
  const TeamSystem* team = GetTeamSystem();
  return team && team->IsTeammate(id.ToValue());
}

bool AxIsTeamLeader(AxIdType id) {
  const TeamSystem* team = GetTeamSystem();
  return team && team->IsLeader(id.ToValue());
}

// ---- by name

AxIdType AxGetActorUid(const char* name) {
  const ManMng* players = ax_other_player::Players();
  if (!name || !players) return AxIdType();
  uint64_t found = 0;
  // The walk cannot stop at the first match, because only a full pass shows whether a second
  // player has the same name.
  for (const auto& [id, unit] : players->GetUnits()) {
    const GeBaseInfoData* base = unit ? FindBaseInfoData(id) : nullptr;
    if (!base || base->GetName() != name) continue;
    // A name shared by two players names neither.
    if (found) return AxIdType();
    found = id;
  }
  return AxIdType::FromValue(found);
}

bool AxIsActorExistByName(const char* name) {
  const uint64_t id = AxGetActorUid(name).ToValue();
  // The id must also resolve through the general unit lookup. A name shared by two players gives
  // id 0 and so counts as not existing.
  return id != 0 && FindUnitById(id) != nullptr;
}

bool AxIsInTeamByName(const char* name) { return name && AxIsInTeam(AxGetActorUid(name)); }

const char* AxGetActorTeamLeaderByName(const char* name) {
  return name ? AxGetActorTeamLeader(AxGetActorUid(name)) : nullptr;
}

// ---- the other players in view

std::vector<AxIdType> AxGetPlayerListByRange(float range) {
  std::vector<AxIdType> out;
  const ManMng* players = ax_other_player::Players();
  const Unit* player = GetMainPlayer();
  if (!players || !player) return out;
  // 0.5, 0 and -3 all become 500, while exactly 1 is kept. A NaN fails this test and passes
  // through unchanged.
  if (range < 1.0f) range = ax_other_player::kDefaultRange;
  // Squared distances are compared, which spares a square root for each unit.
  const float rangeSq = range * range;
  const GePoint3 me = player->GetPosition();
  out.reserve(players->GetUnits().size());
  // The packed list: the map's units in its order, without a node walk.
  for (const auto& [id, unit] : players->GetOrdered()) {
    if (!unit) continue;
    const GePoint3& p = unit->GetPosition();
    const float dx = p.x - me.x, dy = p.y - me.y, dz = p.z - me.z;
    // NaN ranges and positions compare false: never listed.
    if (dx * dx + dy * dy + dz * dz <= rangeSq) out.push_back(AxIdType::FromValue(id));
  }
  return out;
}

int AxGetPlayerNum() {
  const ManMng* players = ax_other_player::Players();
  // Counts the map's entries as they are, including any with a null unit, which the range list
  // skips.
  return players ? int(players->GetUnits().size()) : 0;
}

void AxSetOtherPlayerScale(float scale) {
  ManMng* players = ax_other_player::Players();
  // 0 would make the next ratio infinite, and NaN would stick to every model.
  if (!players || !std::isfinite(scale) || scale <= 0.0f) return;
  const float previous = players->GetScaleFactor();
  // Units are multiplied by a ratio, so their own size differences survive: going from 2 to 3
  // gives 1.5, and a unit at 2.4 ends at 3.6. An unusable previous scale counts as 1.
  const float factor = scale / (previous > 0.0f && std::isfinite(previous) ? previous : 1.0f);
  for (const auto& [id, unit] : players->GetUnits())
    if (unit) unit->SetScale(unit->GetScale() * factor);
  // Stored only after the ratio is taken, since the ratio needs the old value; the next call
  // divides by this one.
  players->SetScaleFactor(scale);
}

void AxOtherPlayerQuitShielded() {
  if (ManMng* players = ax_other_player::Players()) players->GetShieldInspector().SetMode(0);
}

void AxOtherPlayerResetWhiteList(bool on) {
  if (ManMng* players = ax_other_player::Players()) players->GetWhiteList().Reset(on);
}

void AxOtherPlayerAddWhiteList(AxIdType id) {
  if (ManMng* players = ax_other_player::Players()) players->GetWhiteList().AddId(id.ToValue());
}
