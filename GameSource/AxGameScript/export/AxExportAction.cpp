/*
 * Passes script orders on to the local player, the NPC list panel, the network or the application,
 * and reads values back from them. Walking takes two routes: a target description handed straight
 * to the player's tracking, or a request to the NPC list panel, which also handles path ids and
 * other maps. The distance functions end in one helper that compares squared values. The owners of
 * the state are asked for anew on each call that needs them, so nothing is remembered here between
 * calls.
 */
#include "GameSource/AxGameScript/export/AxExportAction.h"

#include <cmath>
#include <cstring>

#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"
#include "GameSource/ZQGameLib/navigation/AxMapLogic.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelNpcList.h"
#include "GameSource/ZQGameLib/quests/AxQuestTraceManager.h"
#include "GameSource/ZQGameLib/session/AxEnterWorldValues.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/spells/USpellInstance.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/AxUnitTitle.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "base/GeGbkRule.h"
#include "engine/app/GeApplication.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"
#include "zqproto.h"

namespace {

constexpr int32_t kActionTrackMode = 1;
constexpr uint32_t kActionTrackRange = uint32_t(-1);
constexpr int kActionShowCondition = 0;
// The body is 8 bytes of role id followed by the 32-byte name field.
constexpr size_t kActionRenameBody = 40;
constexpr size_t kActionNameField = 32;
constexpr float kActionPi = 3.1415927f;

// 360 - (radians / pi x 180) - 90.
float ActionDirectionOf(float radians) { return 360.0f - radians / kActionPi * 180.0f - 90.0f; }

// Shared by walking to a point and following a unit. Without a player the target is dropped.
void ActionTrack(const SpellTargetDesc& target) {
  if (ManPlayer* player = GetMainPlayer()) player->StartTargetTracking(target, kActionTrackMode, kActionTrackRange);
}

// Leaves out the height and the square root: a unit 3 and 4 away on the two axes gives 25, so a
// range of 5 must be compared as 25.
float ActionDistance(const Unit* unit, float x, float y) {
  if (!unit) return kAxNoDistance;
  const GePoint3 at = unit->GetPosition();
  const float dx = at.x - x, dy = at.y - y;
  return dx * dx + dy * dy;
}

}  // namespace

// ---- the player's actions

void AxSetRoleScale(float scale) {
  // Stops NaN and both infinities before they reach the model's scale.
  if (!std::isfinite(scale)) return;
  if (ManPlayer* player = GetMainPlayer()) player->SetScale(scale);
}

void AxSetRoleVisible(bool visible) {
  if (ManPlayer* player = GetMainPlayer()) player->SetVisibleBit(visible, kActionShowCondition);
}

void AxRolePlayCmt(const char* cinematic) {
  ManPlayer* player = GetMainPlayer();
  if (player && cinematic) player->PlayCinematic(cinematic, 0);
}

void AxRoleMoveTo(int a, int b) {
  SpellTargetDesc target;
  target.kind = SpellTargetDesc::kPoint;
  target.point = GePoint3{float(a), float(b), 0.0f};
  ActionTrack(target);
}

void AxRoleFollow(AxIdType id) {
  SpellTargetDesc target;
  target.kind = SpellTargetDesc::kUnit;
  // Only the id is given, not a position, so it is the tracking that has to find where the unit
  // is.
  target.id = id.ToValue();
  ActionTrack(target);
}

// False means either that there is no panel or that the panel could not track the id.
bool AxMoveByPathId(int pathId) {
  ZQUIPanelNpcList* list = ZQUIManager::GetNpcListPanel();
  return list && list->TrackNpc(pathId);
}

void AxMoveToPos(int mapId, int x, int y, int npcId) {
  if (ZQUIPanelNpcList* list = ZQUIManager::GetNpcListPanel()) list->TrackPosition(mapId, x, y, npcId);
}

void AxMoveToLocalPos(int x, int y, int npcId) {
  if (ZQUIPanelNpcList* list = ZQUIManager::GetNpcListPanel()) list->MoveToLocalPos(x, y, npcId);
}

void AxSetRoleMeditation(bool on) {
  NetSystem* net = GetNetSystem();
  const uint8_t body = on ? 1 : 0;
  if (net) net->SendMessage(SCENE_MSGID_ACTOR_MEDITATION_REQ, &body, 1);
}

bool AxLoginRename(AxIdType role, const char* name) {
  NetSystem* net = GetNetSystem();
  if (!net) return false;
  uint8_t body[kActionRenameBody] = {};
  PutLeU64(body, 0, role.ToValue());
  if (name) {
    // The limit of 31 leaves at least one zero byte behind the name in the cleared body. Sixteen
    // two-byte characters are cut to fifteen, 30 bytes, and not in the middle of the last one. A
    // null name sends the field all zero.
    const size_t n = GbkCutLength(name, kActionNameField - 1);
    std::memcpy(body + 8, name, n);
  }
  return net->SendMessage(LOGIN_MSGID_RENAME_ACTOR_REQ, body, int(sizeof body));
}

void AxSwitchRole() {
  // The quest trace is told before the switch starts, and only while the quest UI manager exists.
  if (GetQuestUIManager()) AxQuestTraceManager::OnSwitchRole();
  SwitchToRoleSelect(0);
}

// ---- the player

GePoint3 AxGetRolePos() {
  const ManPlayer* player = GetMainPlayer();
  // A player whose actor does not exist yet counts as missing and gives the origin.
  return player && player->GetActor() ? player->GetPosition() : GePoint3{0.0f, 0.0f, 0.0f};
}

GePoint AxGetRoleDir() {
  const ManPlayer* player = GetMainPlayer();
  return player && player->GetActor() ? player->GetFacing() : GePoint{0.0f, 0.0f};
}

// ---- distances

float AxGetUnitDistance(AxIdType a, AxIdType b) {
  const Unit* first = FindUnitById(a.ToValue());
  const Unit* second = FindUnitById(b.ToValue());
  if (!first || !second) return kAxNoDistance;
  // The second unit only supplies the point; the first is then measured against it.
  const GePoint3 at = second->GetPosition();
  return ActionDistance(first, at.x, at.y);
}

float AxGetUnitDistance(AxIdType id, float x, float y) { return ActionDistance(FindUnitById(id.ToValue()), x, y); }

float AxGetUnitDistance(uint32_t clientId, AxIdType b) {
  AxObjectManager* objects = GetObjectManager();
  const AxLogicObject* object = objects ? objects->Find(clientId) : nullptr;
  // The client id is turned into the object's own id and looked up again as a unit, so an object
  // that is not found as a unit also gives kAxNoDistance.
  return object ? AxGetUnitDistance(AxIdType::FromValue(object->GetId()), b) : kAxNoDistance;
}

// ---- values of the logged-in game

int AxCurMapId() { return int(LogicMapId()); }

int AxCurMapSize() {
  const AxMapLogic* map = GetCurrentMapLogic();
  return map ? map->GetGridWidth() : 0;
}

AxIdType AxCurMapUid() { return AxIdType::FromValue(GetEnterWorldValues().instanceUid); }
AxIdType AxGetMapGrpId() { return AxIdType::FromValue(GetEnterWorldValues().mapGroupId); }

double AxGetClientTime() {
  GeApplicationImpl* app = GetApplication();
  return app ? double(app->GetTime()) : 0.0;
}

// The Windows counter is in milliseconds and 32 bits wide, so it starts again from 0 after about
// 49.7 days. A script that subtracts two values must allow for that.
double AxGetTickCount() { return double(GetTickCount()); }

void AxSetRealGameSpeed(float speed) {
  // Every comparison with NaN is false, so a range check further on could not catch it.
  if (std::isnan(speed)) return;
  if (GeApplicationImpl* app = GetApplication()) app->SetTimeScale(speed);
}

float AxGetRealGameSpeed() {
  GeApplicationImpl* app = GetApplication();
  return app ? app->GetTimeScale() : 1.0f;
}

void AxSetIfUISpeedAffect(bool on) {
  if (GeApplicationImpl* app = GetApplication()) app->SetUISpeedAffect(on);
}

void AxSetHorseScale(float scale) { Man::SetHorseScale(scale); }
void AxSetActorHeadInfoVisible(bool visible) { SetHeadInfoVisible(visible); }

// ---- directions

float AxConvertServerIntDir(unsigned int angle) {
  // The server sends the float's bits in an unsigned field.
  float radians = 0.0f;
  static_assert(sizeof radians == sizeof angle);
  // Copying the bytes reads the float without breaking the aliasing rules. The bits 0x3F800000 are
  // 1.0 radian, which gives about 212.7.
  std::memcpy(&radians, &angle, sizeof radians);
  return ActionDirectionOf(radians);
}

float AxConvertZRotationToDir(int degrees) {
  // The rotation about the vertical axis; its angle back from the (sin, cos) entries.
  const float radians = float(degrees) * kActionPi / 180.0f;
  const float c = std::cos(radians), s = std::sin(radians);
  // Going through sine and cosine brings the angle into -180 to 180 degrees first, so 450 counts
  // as 90 and gives 180. The result itself is not wrapped: 270 becomes -90 and gives 360, not 0.
  return ActionDirectionOf(std::atan2(s, c));
}
