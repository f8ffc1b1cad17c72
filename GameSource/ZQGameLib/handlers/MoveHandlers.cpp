/*
 * Copies each server movement message out of the network buffer into its own record, looks up the
 * character it concerns and hands the record to that character's move controller. A body that is
 * too short ends the handler before any state changes. Messages with a timestamp set the latest
 * server stamp before the lookup, and positions of the main player also go to the base record,
 * whether or not a unit exists.
 */
#include "GameSource/ZQGameLib/handlers/MoveHandlers.h"

#include <cstring>
#include <string>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/UnitServices.h"
#include "engine/util/GeLog.h"
#include "net/GeNetClock.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// The record of a body at least as long as the record; false (logged) for a shorter one.
template <class Record>
bool ReadRecord(const void* body, int length, Record& out, const char* name) {
  // The sign is tested before the cast, since a length of -1 would become a huge size_t and pass
  // the size test. A longer body is accepted and its tail ignored.
  if (!body || length < 0 || size_t(length) < sizeof(Record)) {
    WriteLog("Assert", 300, (std::string(name) + ": short body").c_str());
    return false;
  }
  std::memcpy(&out, body, sizeof(Record));
  return true;
}

Man* FindMan(uint64_t id) {
  AxObjectManager* objects = GetUnitObjectManager();
  if (!objects || id == 0) return nullptr;
  // A unit that is not a Man gives null here, so callers need a single test for both a missing
  // unit and one of another kind.
  return dynamic_cast<Man*>(objects->FindById(id));
}

Man* LocalMan() { return FindMan(GetMainPlayerId()); }

// The main player's base record keeps the position the server gave, also without a unit.
void StoreMainPosition(const MOVE_POINT& pos) {
  if (GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId())) base->SetPosition(float(pos.x), float(pos.y));
}

}  // namespace

void On_SCENE_MSGID_STOP_MOVE_RSP(const void* body, int length) {
  SCENE_STOP_MOVE_RSP rsp;
  if (!ReadRecord(body, length, rsp, "SCENE_MSGID_STOP_MOVE_RSP")) return;
  if (Man* man = LocalMan()) man->GetMoveController().OnStopMoveRsp(rsp);
  StoreMainPosition(rsp.position);
}

void On_SCENE_MSGID_BC_MOVE(const void* body, int length) {
  SCENE_BC_MOVE move;
  if (!ReadRecord(body, length, move, "SCENE_MSGID_BC_MOVE")) return;
  // Set before the lookup, so a move of a character that is not found still brings the stamp
  // forward.
  SetLatestServerStamp(move.timestamp);
  if (Man* man = FindMan(move.target_id)) man->GetMoveController().OnBcMove(move);
}

void On_SCENE_MSGID_MOVE_SYNC(const void* body, int length) {
  SCENE_MOVE_SYNC sync;
  if (!ReadRecord(body, length, sync, "SCENE_MSGID_MOVE_SYNC")) return;
  SetLatestServerStamp(sync.timestamp);
  if (Man* man = LocalMan()) man->GetMoveController().OnMoveSync(sync);
  StoreMainPosition(sync.pos);
}

void On_SCENE_MSGID_BC_MOVE_SYNC(const void* body, int length) {
  SCENE_BC_MOVE_SYNC sync;
  if (!ReadRecord(body, length, sync, "SCENE_MSGID_BC_MOVE_SYNC")) return;
  SetLatestServerStamp(sync.timestamp);
  if (Man* man = FindMan(sync.target_id)) man->GetMoveController().OnBcMoveSync(sync);
  // The broadcast can name the main player too. The test for 0 keeps a target of 0 from matching a
  // main player id of 0.
  if (sync.target_id != 0 && sync.target_id == GetMainPlayerId()) StoreMainPosition(sync.pos);
}

void On_SCENE_MSGID_BC_MOVE_CHANGE_ADVANCE(const void* body, int length) {
  SCENE_BC_MOVE_CHANGE_ADVANCE change;
  if (!ReadRecord(body, length, change, "SCENE_MSGID_BC_MOVE_CHANGE_ADVANCE")) return;
  // The change is queued in the controller; unlike the other broadcasts, this message sets no
  // stamp.
  if (Man* man = FindMan(change.target_id)) man->GetMoveController().QueueMoveChange(change);
}

void BindMoveHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_STOP_MOVE_RSP, &On_SCENE_MSGID_STOP_MOVE_RSP);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_BC_MOVE, &On_SCENE_MSGID_BC_MOVE);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_MOVE_SYNC, &On_SCENE_MSGID_MOVE_SYNC);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_BC_MOVE_SYNC, &On_SCENE_MSGID_BC_MOVE_SYNC);
  net.BindHandler(NetSystem::kGameTable, SCENE_MSGID_BC_MOVE_CHANGE_ADVANCE, &On_SCENE_MSGID_BC_MOVE_CHANGE_ADVANCE);
}
