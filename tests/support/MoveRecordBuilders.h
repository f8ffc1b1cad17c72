// The movement records of the server (10002-10006) as host records and as packed bodies for a
// merged server packet, with the fields the tests vary.
#pragma once
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "tests/support/ServerPacketBuilder.h"
#include "zqproto.h"

namespace moverec {

using Points = std::vector<std::pair<int32_t, int32_t>>;

inline SCENE_STOP_MOVE_RSP StopMoveRsp(int32_t ret, int32_t x, int32_t y) {
  SCENE_STOP_MOVE_RSP r;
  std::memset(&r, 0, sizeof r);
  r.ret = ret;
  r.position.x = x, r.position.y = y;
  return r;
}

// `num` is the points' count unless given (a larger one tests the clamp).
inline SCENE_BC_MOVE BcMove(uint64_t id, const Points& points, uint32_t timestamp, int num = -1) {
  SCENE_BC_MOVE r;
  std::memset(&r, 0, sizeof r);
  r.target_id = id;
  r.num = uint8_t(num >= 0 ? num : int(points.size()));
  for (size_t i = 0; i < points.size() && i < 20; ++i) r.movepath[i].x = points[i].first, r.movepath[i].y = points[i].second;
  r.timestamp = timestamp;
  return r;
}

inline SCENE_MOVE_SYNC MoveSync(int32_t status, int32_t x, int32_t y, uint32_t pathId, int32_t reason,
                                uint32_t timestamp = 0) {
  SCENE_MOVE_SYNC r;
  std::memset(&r, 0, sizeof r);
  r.status = status;
  r.pos.x = x, r.pos.y = y;
  r.pathID = pathId;
  r.reason = reason;
  r.timestamp = timestamp;
  return r;
}

inline SCENE_BC_MOVE_SYNC BcMoveSync(uint64_t id, uint8_t status, int32_t x, int32_t y, int32_t reason,
                                     uint32_t timestamp = 0, uint32_t pathId = 0) {
  SCENE_BC_MOVE_SYNC r;
  std::memset(&r, 0, sizeof r);
  r.target_id = id;
  r.status = status;
  r.pos.x = x, r.pos.y = y;
  r.reason = reason;
  r.pathID = pathId;
  r.timestamp = timestamp;
  return r;
}

inline SCENE_BC_MOVE_CHANGE_ADVANCE MoveChange(uint64_t id, uint8_t type, uint32_t tick, uint16_t parameter) {
  SCENE_BC_MOVE_CHANGE_ADVANCE r;
  std::memset(&r, 0, sizeof r);
  r.target_id = id;
  r.type = type;
  r.tick = tick;
  r.parameter = parameter;
  return r;
}

// A merged server packet of one record.
template <class Record>
serverpkt::Bytes Packed(int id, const Record& record) {
  return serverpkt::Merged({{id, serverpkt::BodyOf(record)}});
}

}  // namespace moverec
