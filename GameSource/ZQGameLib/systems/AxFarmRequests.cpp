/*
 * Packs farm actions into fixed-layout little-endian byte records and hands each to SendNetMessage
 * under its own message id. Two helpers build the layouts that several requests share, an actor
 * alone or an actor with a land index, and the other requests fill their own buffer. They all end
 * in one template that sends the whole record. No state is kept between calls, but the friend
 * status request empties the list its caller passes in.
 */
#include "GameSource/ZQGameLib/systems/AxFarmRequests.h"

#include <cstring>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "base/GeGbk.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"

namespace fw = farm_wire;

namespace {

// N is deduced from the array argument, so the length sent cannot drift from the buffer's declared
// size. A pointer would not compile here.
template <size_t N>
bool SendFarmRequest(int id, const uint8_t (&record)[N]) {
  return SendNetMessage(id, record, int(N));
}

// A request of an actor and a land index (plough, harvest one).
bool SendActorLand(int id, AxIdType actor, int32_t landIndex) {
  uint8_t b[fw::kOneLandReqSize] = {};
  PutLeU64(b, 0, actor.ToValue());
  PutLeU32(b, 8, uint32_t(landIndex));
  return SendFarmRequest(id, b);
}

bool SendActor(int id, AxIdType actor) {
  uint8_t b[fw::kActorReqSize] = {};
  PutLeU64(b, 0, actor.ToValue());
  return SendFarmRequest(id, b);
}

}  // namespace

bool RequestFarmData(AxIdType target, const char* name) {
  uint8_t b[fw::kDataReqSize] = {};
  PutLeU64(b, 0, GetMainPlayerId());
  // The id wins when both are given, and the name is read only for id 0. The value at offset 8
  // tells which of the two starts at offset 12.
  if (target.ToValue() != 0) {
    PutLeU32(b, 8, uint32_t(fw::kDataById));
    PutLeU64(b, 12, target.ToValue());
  } else if (name && *name) {
    PutLeU32(b, 8, uint32_t(fw::kDataByName));
    CopyStringTruncated(reinterpret_cast<char*>(b + 12), fw::kNameSize, name);
  } else {
    return false;
  }
  return SendFarmRequest(fw::kDataReq, b);
}

bool RequestFarmPlantOne(AxIdType actor, int32_t landIndex, int32_t seedId) {
  uint8_t b[fw::kPlantReqSize] = {};
  PutLeU64(b, 0, actor.ToValue());
  PutLeU32(b, 8, uint32_t(landIndex));
  PutLeU32(b, 12, uint32_t(seedId));
  return SendFarmRequest(fw::kPlantReq, b);
}

bool RequestFarmHarvestOne(AxIdType actor, int32_t landIndex) { return SendActorLand(fw::kHarvestReq, actor, landIndex); }
bool RequestFarmPlowOne(AxIdType actor, int32_t landIndex) { return SendActorLand(fw::kPlowReq, actor, landIndex); }
bool RequestFarmHarvestAll(AxIdType actor) { return SendActor(fw::kHarvestAllReq, actor); }
bool RequestFarmLog(AxIdType actor) { return SendActor(fw::kLogReq, actor); }

bool RequestFarmSpccropFeed(AxIdType source, AxIdType target, int32_t cropIndex) {
  uint8_t b[fw::kFeedReqSize] = {};
  PutLeU64(b, 0, source.ToValue());
  PutLeU64(b, 8, target.ToValue());
  // The cast keeps the value modulo 65536, so 65537 goes out as 1 and -1 as 65535.
  PutLeU16(b, 16, uint16_t(cropIndex));
  return SendFarmRequest(fw::kFeedReq, b);
}

bool RequestFarmSpccropHarvest(AxIdType actor, int32_t cropIndex) {
  uint8_t b[fw::kCropHarvestReqSize] = {};
  PutLeU64(b, 0, actor.ToValue());
  PutLeU16(b, 8, uint16_t(cropIndex));
  return SendFarmRequest(fw::kCropHarvestReq, b);
}

bool RequestFarmStolenAll(AxIdType target) {
  uint8_t b[fw::kStolenAllReqSize] = {};
  PutLeU64(b, 0, GetMainPlayerId());
  PutLeU64(b, 8, target.ToValue());
  return SendFarmRequest(fw::kStolenAllReq, b);
}

bool RequestFarmStolenOne(AxIdType target, int32_t landIndex) {
  uint8_t b[fw::kStolenOneReqSize] = {};
  PutLeU64(b, 0, GetMainPlayerId());
  PutLeU64(b, 8, target.ToValue());
  PutLeU32(b, 16, uint32_t(landIndex));
  return SendFarmRequest(fw::kStolenOneReq, b);
}

bool RequestFarmFriendStatus(AxFarmStatusQueryer& roles) {
  // The count tells the server how many ids follow: never more than the record holds.
  const uint32_t count = roles.getSize() < fw::kRolesMax ? roles.getSize() : uint32_t(fw::kRolesMax);
  // Leaves before the clear below, since an empty list has nothing to drop.
  if (count == 0) return false;
  uint8_t b[fw::kStatusReqSize] = {};
  PutLeU32(b, 0, count);
  PutLeU64(b, 4, GetMainPlayerId());
  // Ids start after the 4-byte count and the 8-byte main player id, so the third one (i = 2) lies
  // at 12 + 16 = 28.
  for (uint32_t i = 0; i < count; ++i) PutLeU64(b, 12 + 8 * size_t(i), roles.getAt(i).ToValue());
  const bool sent = SendFarmRequest(fw::kStatusReq, b);
  // Cleared whether or not the send worked, and ids beyond the sent count go too. A caller that
  // wants to retry must fill the list again.
  roles.clear();
  return sent;
}
