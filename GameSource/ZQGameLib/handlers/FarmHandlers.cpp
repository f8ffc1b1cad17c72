/*
 * Turns the farm answers of the server into script events. Each handler wraps the raw bytes in a
 * NetMsgBody, drops the message if the fields before its records are incomplete, builds the farm
 * record objects and fires one event with the return code first. The one-land answers share
 * FireOneLand, and the two stealing answers share one event. Nothing is kept between messages.
 * BindFarmHandlers registers the handlers in the game table.
 */
#include "GameSource/ZQGameLib/handlers/FarmHandlers.h"

#include <cstddef>
#include <string>

#include "GameSource/ZQGameLib/systems/AxFarmRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace fw = farm_wire;

// The records are parsed by the offsets and sizes in farm_wire, not through these structs. The
// checks stop the build if the protocol and those constants drift apart.
static_assert(sizeof(FARM_LAND) == fw::kLandSize && sizeof(FARM_SPECIALCROP_DATA) == fw::kCropSize);
static_assert(sizeof(FARM_LAND_OUTPUT) == fw::kLandOutputSize && sizeof(FARM_SPECCROP_OUTPUT) == fw::kCropOutputSize);
static_assert(sizeof(FARM_ALL_CROP_DATA) == fw::kAllCropSize && offsetof(FARM_ALL_CROP_DATA, land_data) == fw::kAllCropLands &&
              offsetof(FARM_ALL_CROP_DATA, specialcrop) == fw::kAllCropSpecial);
static_assert(sizeof(FARM_DATA_RSP) == fw::kDataRspSize && offsetof(FARM_DATA_RSP, farm_data) == fw::kCropDataAt);
// Plow and harvest answers must have the same size because FireOneLand reads both with the same
// offsets. The plant answer has a size of its own.
static_assert(sizeof(FARM_PLANT_ONE_RSP) == fw::kPlantRspSize && sizeof(FARM_PLOW_ONE_RSP) == fw::kOneLandRspSize &&
              sizeof(FARM_HARVEST_ONE_RSP) == fw::kOneLandRspSize && offsetof(FARM_PLOW_ONE_RSP, out_put) == fw::kOneLandOutput);
static_assert(sizeof(FARM_HARVEST_ALL_RSP) == fw::kHarvestAllSize &&
              offsetof(FARM_HARVEST_ALL_RSP, out_put) == fw::kHarvestAllOutputs);
static_assert(sizeof(FARM_STOLEN_ONE_LAND_RSP) == fw::kStolenOneSize &&
              offsetof(FARM_STOLEN_ONE_LAND_RSP, out_put) == fw::kStolenOneOutput);
static_assert(sizeof(FARM_STOLEN_ALL_LAND_RSP) == fw::kStolenAllSize &&
              offsetof(FARM_STOLEN_ALL_LAND_RSP, land_data) == fw::kStolenAllLands &&
              offsetof(FARM_STOLEN_ALL_LAND_RSP, out_put) == fw::kStolenAllOutputs);
static_assert(sizeof(FARM_SPCCROP_FEED_RSP) == fw::kFeedRspSize && offsetof(FARM_SPCCROP_FEED_RSP, crop_data) == fw::kFeedCrop);
static_assert(sizeof(FARM_SPCCROP_HARVEST_RSP) == fw::kCropHarvestSize &&
              offsetof(FARM_SPCCROP_HARVEST_RSP, output) == fw::kCropHarvestOutput);
static_assert(sizeof(FARM_LOG_DATA) == fw::kLogDataSize && sizeof(FARM_LOG_RSP) == fw::kLogRspSize &&
              offsetof(FARM_LOG_RSP, log_data) == fw::kLogData);
static_assert(sizeof(FARM_STATUS) == fw::kStatusSize && sizeof(FARM_ROLELIST_STATUS_RSP) == fw::kStatusRspSize);
// No request is built here, but the request sizes belong to the same set of constants and are
// checked together with the answers.
static_assert(sizeof(FARM_DATA_REQ) == fw::kDataReqSize && sizeof(FARM_PLANT_ONE_REQ) == fw::kPlantReqSize &&
              sizeof(FARM_PLOW_ONE_REQ) == fw::kOneLandReqSize && sizeof(FARM_HARVEST_ONE_REQ) == fw::kOneLandReqSize &&
              sizeof(FARM_HARVEST_ALL_REQ) == fw::kActorReqSize && sizeof(FARM_LOG_REQ) == fw::kActorReqSize &&
              sizeof(FARM_STOLEN_ONE_LAND_REQ) == fw::kStolenOneReqSize && sizeof(FARM_STOLEN_ALL_LAND_REQ) == fw::kStolenAllReqSize &&
              sizeof(FARM_SPCCROP_FEED_REQ) == fw::kFeedReqSize && sizeof(FARM_SPCCROP_HARVEST_REQ) == fw::kCropHarvestReqSize &&
              sizeof(FARM_ROLELIST_STATUS_REQ) == fw::kStatusReqSize);

namespace {

// The record handed to the scripts as their own copy.
template <class T>
GeLuaCopy<T> FarmCopy(const T& value, const char* typeName) {
  // The type name is plain text, so the compiler can't check that it fits T. A new call must pair
  // the record with its own name.
  return GeLuaCopy<T>{value, typeName};
}
// Ids are wrapped as AxIdType for the scripts instead of being passed as plain 64-bit numbers.
GeLuaCopy<AxIdType> FarmIdArg(const AxIdType& id) { return GeLuaCopy<AxIdType>{id, "struct AxIdType *"}; }

// True when the body holds the fields before its records (else one log line).
bool FarmBodyHolds(const NetMsgBody& body, size_t header, const char* what) {
  // Checks the leading fields alone. The records behind them get whatever is left of the body, so
  // a message cut inside its records still passes.
  if (body.Has(0, header)) return true;
  WriteLog("net", 1, (std::string(what) + ": short body dropped").c_str());
  return false;
}

// Names used by more than one event are kept here so that the spelling stays the same. Types with
// a single use have theirs at the call.
constexpr const char* kLand = "struct AxFarmLand *";
constexpr const char* kOutput = "struct AxLandOutput *";
constexpr const char* kCrop = "struct AxSpecialCropData *";
constexpr const char* kStolen = "struct AxFarmStolenAllData *";

// The one-land answers: ret, actorid, land_idx, the land (and the output).
void FireOneLand(const void* data, int length, const char* event, bool withOutput) {
  const NetMsgBody b(data, length);
  // The event name also serves as the log label, so the three one-land answers can be told apart
  // in the log.
  if (!FarmBodyHolds(b, fw::kOneLandAt, event)) return;
  // The head is 4 bytes of return code, 8 bytes of actor id at 4, and 4 bytes of land index at 12.
  const AxIdType actor = AxIdType::FromValue(b.U64(4));
  const AxFarmLand land(b.From(fw::kOneLandAt));
  // The plant answer ends here, before the output offset is read. Its event has four values after
  // the name, while plow and harvest add the output as a fifth, so listeners can't treat them
  // alike.
  if (!withOutput) {
    GeFireScriptEvent(event, b.I32(0), FarmIdArg(actor), b.I32(12), FarmCopy(land, kLand));
    return;
  }
  // The flag is false for the output of a land; the special crop harvest passes true for its own
  // kind of output.
  const AxLandOutput output(b.From(fw::kOneLandOutput), false);
  GeFireScriptEvent(event, b.I32(0), FarmIdArg(actor), b.I32(12), FarmCopy(land, kLand), FarmCopy(output, kOutput));
}

}  // namespace

void On_FARM_CSMSGID_FARM_DATA_RSP(const void* data, int length) {
  const NetMsgBody b(data, length);
  if (!FarmBodyHolds(b, fw::kCropDataAt, "FARM_DATA_RSP")) return;
  // Built from two views of the same body: one at the crop data and one at 4, just behind the
  // return code.
  const AxFarmData farm(b.From(fw::kCropDataAt), b.From(4));
  GeFireScriptEvent("FarmDataRsp", b.I32(0), FarmCopy(farm, "struct AxFarmData *"));
}

void On_FARM_CSMSGID_ONE_LAND_PLANT_RSP(const void* data, int length) {
  FireOneLand(data, length, "FarmPlantOneRsp", false);
}
void On_FARM_CSMSGID_ONE_LAND_HARVEST_RSP(const void* data, int length) {
  FireOneLand(data, length, "FarmHarvestOneRsp", true);
}
void On_FARM_CSMSGID_ONE_LAND_PLOW_RSP(const void* data, int length) { FireOneLand(data, length, "FarmPlowOneRsp", true); }

void On_FARM_CSMSGID_ALL_LAND_HARVEST_RSP(const void* data, int length) {
  const NetMsgBody b(data, length);
  if (!FarmBodyHolds(b, fw::kHarvestAllLands, "FARM_HARVEST_ALL_RSP")) return;
  // The record takes the whole body, so it finds the lands and outputs by offsets from the
  // message's start. Passing a shifted view would break that.
  const AxFarmHarvestAll harvest(b);
  GeFireScriptEvent("FarmHarvestAllRsp", b.I32(0), FarmCopy(harvest, "struct AxFarmHarvestAll *"));
}

void On_FARM_CSMSGID_SPECIALCROP_FEED_RSP(const void* data, int length) {
  const NetMsgBody b(data, length);
  if (!FarmBodyHolds(b, fw::kFeedCrop, "FARM_SPCCROP_FEED_RSP")) return;
  const AxSpecialCropData crop(b.From(fw::kFeedCrop));
  // The head holds the return code at 0, two ids at 4 and 12, and a 16-bit number at 20. The
  // scripts receive them in that order, followed by the crop.
  GeFireScriptEvent("FarmSpccropFeedRsp", b.I32(0), FarmIdArg(AxIdType::FromValue(b.U64(4))),
                    FarmIdArg(AxIdType::FromValue(b.U64(12))), b.I16(20), FarmCopy(crop, kCrop));
}

void On_FARM_CSMSGID_SPECIALCROP_HARVEST_RSP(const void* data, int length) {
  const NetMsgBody b(data, length);
  if (!FarmBodyHolds(b, fw::kCropHarvestCrop, "FARM_SPCCROP_HARVEST_RSP")) return;
  const AxSpecialCropData crop(b.From(fw::kCropHarvestCrop));
  // Crop and output are read from separate fixed offsets, but the length check above covers just
  // the part before the crop.
  const AxLandOutput output(b.From(fw::kCropHarvestOutput), true);
  // One id fewer than in the feed answer, so the 16-bit number is at 12 here and not at 20.
  GeFireScriptEvent("FarmSpccropHarvestRsp", b.I32(0), FarmIdArg(AxIdType::FromValue(b.U64(4))), b.I16(12),
                    FarmCopy(crop, kCrop), FarmCopy(output, kOutput));
}

void On_FARM_CSMSGID_STOLEN_ONE_LAND_RSP(const void* data, int length) {
  const NetMsgBody b(data, length);
  if (!FarmBodyHolds(b, fw::kStolenOneLand, "FARM_STOLEN_ONE_LAND_RSP")) return;
  // The empty OneLand tag selects the constructor for this layout. Both layouts produce the same
  // record type, so the scripts see no difference in form.
  const AxFarmStolenAllData stolen(b, AxFarmStolenAllData::OneLand{});
  // Fires the same event as the answer for all lands. A change to its arguments must be made in
  // both handlers.
  GeFireScriptEvent("FarmStolenAllRsp", b.I32(0), FarmCopy(stolen, kStolen));
}

void On_FARM_CSMSGID_STOLEN_ALL_LAND_RSP(const void* data, int length) {
  const NetMsgBody b(data, length);
  if (!FarmBodyHolds(b, fw::kStolenAllLands, "FARM_STOLEN_ALL_LAND_RSP")) return;
  // Same target type as for one land, but the AllLands tag makes the constructor read the layout
  // with the lands and outputs of the whole farm.
  const AxFarmStolenAllData stolen(b, AxFarmStolenAllData::AllLands{});
  GeFireScriptEvent("FarmStolenAllRsp", b.I32(0), FarmCopy(stolen, kStolen));
}

void On_FARM_CSMSGID_ROLELIST_STATUS_RSP(const void* data, int length) {
  const NetMsgBody b(data, length);
  if (!FarmBodyHolds(b, fw::kStatusList, "FARM_ROLELIST_STATUS_RSP")) return;
  // Like the log set below, the list is built from the full body and reads its entries behind the
  // head itself.
  const AxFarmStatusList list(b);
  GeFireScriptEvent("FarmRoleListStatus", b.I32(0), FarmCopy(list, "struct AxFarmStatusList *"));
}

void On_FARM_CSMSGID_LOG_RSP(const void* data, int length) {
  const NetMsgBody b(data, length);
  if (!FarmBodyHolds(b, fw::kLogData, "FARM_LOG_RSP")) return;
  const AxFarmLogDataSet logs(b);
  GeFireScriptEvent("FarmLogRsp", b.I32(0), FarmCopy(logs, "struct AxFarmLogDataSet *"));
}

// The handlers take raw data and length and are bound one by one, without the row tables of the
// family handlers. An answer whose id isn't bound here doesn't reach its function through the net
// system.
void BindFarmHandlers(NetSystem& net) {
  const int g = NetSystem::kGameTable;
  net.BindHandler(g, FARM_CSMSGID_FARM_DATA_RSP, &On_FARM_CSMSGID_FARM_DATA_RSP);
  net.BindHandler(g, FARM_CSMSGID_ONE_LAND_PLANT_RSP, &On_FARM_CSMSGID_ONE_LAND_PLANT_RSP);
  net.BindHandler(g, FARM_CSMSGID_ONE_LAND_HARVEST_RSP, &On_FARM_CSMSGID_ONE_LAND_HARVEST_RSP);
  net.BindHandler(g, FARM_CSMSGID_ONE_LAND_PLOW_RSP, &On_FARM_CSMSGID_ONE_LAND_PLOW_RSP);
  net.BindHandler(g, FARM_CSMSGID_ALL_LAND_HARVEST_RSP, &On_FARM_CSMSGID_ALL_LAND_HARVEST_RSP);
  net.BindHandler(g, FARM_CSMSGID_SPECIALCROP_FEED_RSP, &On_FARM_CSMSGID_SPECIALCROP_FEED_RSP);
  net.BindHandler(g, FARM_CSMSGID_SPECIALCROP_HARVEST_RSP, &On_FARM_CSMSGID_SPECIALCROP_HARVEST_RSP);
  net.BindHandler(g, FARM_CSMSGID_STOLEN_ONE_LAND_RSP, &On_FARM_CSMSGID_STOLEN_ONE_LAND_RSP);
  net.BindHandler(g, FARM_CSMSGID_STOLEN_ALL_LAND_RSP, &On_FARM_CSMSGID_STOLEN_ALL_LAND_RSP);
  net.BindHandler(g, FARM_CSMSGID_ROLELIST_STATUS_RSP, &On_FARM_CSMSGID_ROLELIST_STATUS_RSP);
  net.BindHandler(g, FARM_CSMSGID_LOG_RSP, &On_FARM_CSMSGID_LOG_RSP);
}
