/*
 * Decodes farm answers from raw bytes into value records. Each record reads fixed offsets of a
 * NetMsgBody that starts at its own first byte, and larger records build their parts from shifted
 * views. A server count is stored unchanged but passes through FarmCount before it drives a loop,
 * so getters that use such a count also check the array size. The overloads at the end wrap a
 * protocol struct as bytes, so both sources share one decoding path.
 */
#include "GameSource/ZQGameLib/systems/AxFarmRecords.h"

#include <cstring>

#include "base/GeGbk.h"
#include "net/NetMsgBody.h"
#include "zqproto.h"

namespace fw = farm_wire;

namespace {

// A signed count as an entry count: negative counts hold nothing.
size_t FarmCount(const NetMsgBody& body, int64_t count, size_t capacity, size_t at, size_t entrySize) {
  // The sign test comes before the cast: -1 as uint64_t would be a huge count and could fill the
  // whole array. A land count of 40 is cut to 37.
  return count <= 0 ? 0 : body.Count(uint64_t(count), capacity, at, entrySize);
}

// A 32-byte name field: up to its first zero byte, all 32 bytes without one (whole characters).
std::string FarmName(const NetMsgBody& body, size_t at) {
  char raw[fw::kNameSize] = {};
  body.Copy(at, raw, sizeof raw);
  return std::string(GbkWithoutBrokenTail(std::string_view(raw, strnlen(raw, sizeof raw))));
}

AxIdType FarmId(const NetMsgBody& body, size_t at) { return AxIdType::FromValue(body.U64(at)); }

// FARM_LAND_OUTPUT_INFO's six values into a land.
void ReadLandOutputInfo(const NetMsgBody& b, size_t at, AxFarmLand& land) {
  land.outputType = b.I32(at);
  land.baseOutput = b.I32(at + 4);
  land.familyAddOutput = b.I32(at + 8);
  land.ibAddOutput = b.I32(at + 12);
  land.extraAddOutput = b.I32(at + 16);
  land.allOutput = b.I32(at + 20);
}

// A protocol record's own bytes, read as its answer's bytes are.
template <class R>
NetMsgBody RecordBytes(const R& record) {
  return NetMsgBody(&record, int(sizeof(R)));
}

constexpr bool IsLandOperation(int32_t op) { return op >= 1 && op <= 7; }
constexpr bool IsCropOperation(int32_t op) { return op >= 11 && op <= 14; }

}  // namespace

// Only the low 32 bits of the 64-bit quantity are kept, so 4294967301 reads as 5. A land output is
// 10 bytes long, so offset 10 is read for crops only; for a land it would already belong to the
// data after it.
AxLandOutput::AxLandOutput(const NetMsgBody& record, bool crop)
    : type(record.I16(0)), count(uint32_t(record.U64(2))), itemId(crop ? record.I32(10) : 0), bValid(true) {}

AxLandOutput::AxLandOutput(int32_t operation, const NetMsgBody& record) {
  if (IsLandOperation(operation)) *this = AxLandOutput(record, false);
  else if (IsCropOperation(operation)) *this = AxLandOutput(record, true);
}

AxFarmOtherRoleOptInfo::AxFarmOtherRoleOptInfo(const NetMsgBody& record)
    : actorId(AxIdType::FromValue(record.U64(0))), optTime(record.U32(8)) {}

AxFarmLand::AxFarmLand(const NetMsgBody& b) {
  status = b.U32(0);
  // The bytes after the status change meaning with it: offset 12 is plantTime for a planted land
  // and matrueTime for a mature one. Fields of the other states stay zero.
  switch (int32_t(status)) {
    case fw::kLandIdle: noneData = b.U8(4); break;
    case fw::kLandPlanted:
      seedId = b.I32(4);
      roleLevel = b.I32(8);
      plantTime = b.U32(12);
      ReadLandOutputInfo(b, 16, *this);
      break;
    case fw::kLandMature: {
      seedId = b.I32(4);
      roleLevel = b.I32(8);
      matrueTime = b.U32(12);
      ReadLandOutputInfo(b, 16, *this);
      stolenTimes = b.I32(40);
      const size_t thefts = FarmCount(b, stolenTimes, fw::kStolenMax, 44, fw::kOptInfoSize);
      for (size_t i = 0; i < thefts; ++i) stoleInfo[i] = AxFarmOtherRoleOptInfo(b.From(44 + fw::kOptInfoSize * i));
      break;
    }
    default: break;
  }
  // Set for an unknown status too: it tells that a record was read, not that the state is known.
  bValid = true;
}

AxFarmOtherRoleOptInfo AxFarmLand::getStoleInfo(uint32_t index) const {
  // A negative stolenTimes turns into a large unsigned value here, so the second test is what
  // keeps the index inside the array.
  if (index < uint32_t(stolenTimes) && index < fw::kStolenMax) return stoleInfo[index];
  return AxFarmOtherRoleOptInfo();
}

void AxSpecialCropData::Assign(const NetMsgBody& b) {
  // An object can be assigned repeatedly, and only the fields of the current status are written,
  // so old feeds and times must go first.
  Clear();
  seedId = b.I32(0);
  cropStatus = b.I32(4);
  switch (cropStatus) {
    case fw::kCropFeed: {
      // Here this is the number of feeds, not a time; ten records of 12 bytes from offset 12 fill
      // the 132-byte crop.
      feedTime = b.I32(8);
      const size_t feeds = FarmCount(b, feedTime, fw::kFeedMax, 12, fw::kOptInfoSize);
      for (size_t i = 0; i < feeds; ++i) otherFeedInfo[i] = AxFarmOtherRoleOptInfo(b.From(12 + fw::kOptInfoSize * i));
      break;
    }
    case fw::kCropGrowing: startTime = b.U32(12); break;
    case fw::kCropMature: matureTime = b.U32(12); break;
    default: break;
  }
  bValid = true;
}

AxFarmOtherRoleOptInfo* AxSpecialCropData::GetOtherRoleOptInfo(uint32_t index) {
  // Bounded by the array and not by feedTime, so an index past the feeds read gives a zeroed
  // record. The pointer lives as long as this object, and Assign overwrites what it points to.
  return index < fw::kFeedMax ? &otherFeedInfo[index] : nullptr;
}

AxFarmData::AxFarmData(const NetMsgBody& crops, const NetMsgBody& requester) {
  userId = crops.U32(0);
  actorId = FarmId(crops, 4);
  famerName = FarmName(crops, 12);
  landNum = crops.U32(44);
  // The signed cast makes a landNum of 2147483648 or more negative, which reads no lands.
  const size_t lands = FarmCount(crops, int32_t(landNum), fw::kLands, fw::kAllCropLands, fw::kLandSize);
  for (size_t i = 0; i < lands; ++i) landData[i] = AxFarmLand(crops.From(fw::kAllCropLands + fw::kLandSize * i));
  // The crops follow the full 37-land array, however few lands are in use: 48 + 37 * 92 = 3452.
  for (size_t j = 0; j < fw::kCrops; ++j) specData[j].Assign(crops.From(fw::kAllCropSpecial + fw::kCropSize * j));
  power = requester.U32(8);
}

AxFarmLand AxFarmData::getLandData(uint32_t index) const {
  return index < landNum && index < fw::kLands ? landData[index] : AxFarmLand();
}

AxSpecialCropData AxFarmData::getSpecialCropData(uint32_t index) const {
  return index < fw::kCrops ? specData[index] : AxSpecialCropData();
}

AxFarmHarvestAll::AxFarmHarvestAll(const NetMsgBody& b) {
  actorid = FarmId(b, 4);
  landNum = b.I32(12);
  const size_t lands = FarmCount(b, landNum, fw::kLands, fw::kHarvestAllLands, fw::kLandSize);
  for (size_t i = 0; i < lands; ++i) landData[i] = AxFarmLand(b.From(fw::kHarvestAllLands + fw::kLandSize * i));
  // Counted on its own, so a body that ends within the outputs still yields its lands; the outputs
  // it lacks stay not valid.
  const size_t outputs = FarmCount(b, landNum, fw::kLands, fw::kHarvestAllOutputs, fw::kLandOutputSize);
  for (size_t i = 0; i < outputs; ++i)
    landOutput[i] = AxLandOutput(b.From(fw::kHarvestAllOutputs + fw::kLandOutputSize * i), false);
}

AxFarmLand AxFarmHarvestAll::getLandData(uint32_t index) const {
  return index < uint32_t(landNum) && index < fw::kLands ? landData[index] : AxFarmLand();
}

AxLandOutput AxFarmHarvestAll::getLandOutput(uint32_t index) const {
  return index < uint32_t(landNum) && index < fw::kLands ? landOutput[index] : AxLandOutput();
}

AxFarmStolenAllData::AxFarmStolenAllData(const NetMsgBody& b, OneLand) {
  ullSrc_actorid = FarmId(b, 4);
  ullDst_actorid = FarmId(b, 12);
  iPower = b.I32(20);
  iPower_cost = b.I32(24);
  iStolen_land_num = 1;
  iLand_num = 1;
  iLandIdx = b.I32(28);
  m_FarmLands.emplace_back(b.From(fw::kStolenOneLand));
  m_LandOutputs.emplace_back(b.From(fw::kStolenOneOutput), false);
}

AxFarmStolenAllData::AxFarmStolenAllData(const NetMsgBody& b, AllLands) {
  ullSrc_actorid = FarmId(b, 4);
  ullDst_actorid = FarmId(b, 12);
  iPower = b.I32(20);
  iPower_cost = b.I32(24);
  iStolen_land_num = b.I32(28);
  iLand_num = b.I32(32);
  // -1 stands for no single land, since 0 could be an index.
  iLandIdx = -1;
  // Lands and outputs in pairs, as many as both arrays hold.
  const size_t lands = FarmCount(b, iLand_num, fw::kLands, fw::kStolenAllLands, fw::kLandSize);
  // On a short body the two counts can differ, so check both vector sizes before indexing them
  // together.
  const size_t outputs = FarmCount(b, iLand_num, fw::kLands, fw::kStolenAllOutputs, fw::kLandOutputSize);
  for (size_t i = 0; i < lands; ++i) m_FarmLands.emplace_back(b.From(fw::kStolenAllLands + fw::kLandSize * i));
  for (size_t i = 0; i < outputs; ++i)
    m_LandOutputs.emplace_back(b.From(fw::kStolenAllOutputs + fw::kLandOutputSize * i), false);
}

AxFarmLogData::AxFarmLogData(const NetMsgBody& b) {
  ullActor_id = FarmId(b, 0);
  szActor_name = FarmName(b, 8);
  dwOpt_time = b.U32(40);
  nOpt_type = b.I16(44);
  nOutput_num = b.I16(46);
  const size_t outputs = FarmCount(b, nOutput_num, fw::kLogOutputs, 48, fw::kCropOutputSize);
  // The entry's operation picks the layout, so nOpt_type has to be read first. Each slot is 14
  // bytes wide, even for a 10-byte land output.
  for (size_t i = 0; i < outputs; ++i) Outputs.emplace_back(nOpt_type, b.From(48 + fw::kCropOutputSize * i));
}

AxFarmLogDataSet::AxFarmLogDataSet(const NetMsgBody& b) {
  ullActorid = FarmId(b, 4);
  nLog_num = b.I16(12);
  const size_t logs = FarmCount(b, nLog_num, fw::kLogMax, fw::kLogData, fw::kLogDataSize);
  // Reserves the cut count and not nLog_num, so the server's number cannot ask for more than 100
  // entries.
  m_LogDataVector.reserve(logs);
  for (size_t i = 0; i < logs; ++i) m_LogDataVector.emplace_back(b.From(fw::kLogData + fw::kLogDataSize * i));
}

AxFarmStatus::AxFarmStatus(const NetMsgBody& b)
    : iRet(b.I32(0)), iLand_mature(b.I32(12)), iTree_feed(b.I32(16)), iChikcken_feed(b.I32(20)), actorId(FarmId(b, 4)),
      bValid(true) {}

AxFarmStatusList::AxFarmStatusList(const NetMsgBody& b) {
  iRole_num = b.I32(12);
  iSuc_num = b.I32(16);
  bValid = true;
  // iRole_num bounds the list; iSuc_num is only stored.
  const size_t roles = FarmCount(b, iRole_num, fw::kRolesMax, fw::kStatusList, fw::kStatusSize);
  for (size_t i = 0; i < roles; ++i) StatusList.emplace_back(b.From(fw::kStatusList + fw::kStatusSize * i));
}

AxLandOutput::AxLandOutput(const tagFARM_LAND_OUTPUT& r) : AxLandOutput(RecordBytes(r), false) {}
AxLandOutput::AxLandOutput(const tagFARM_SPECCROP_OUTPUT& r) : AxLandOutput(RecordBytes(r), true) {}
AxLandOutput::AxLandOutput(int32_t operation, const tagFARM_LOG_OUTPUT& r) : AxLandOutput(operation, RecordBytes(r)) {}
AxFarmOtherRoleOptInfo::AxFarmOtherRoleOptInfo(const tagFARM_OTHER_ROLE_OPT_INFO& r)
    : AxFarmOtherRoleOptInfo(RecordBytes(r)) {}
AxFarmLand::AxFarmLand(const tagFARM_LAND& r) : AxFarmLand(RecordBytes(r)) {}
void AxSpecialCropData::Assign(const tagFARM_SPECIALCROP_DATA& r) { Assign(RecordBytes(r)); }
AxFarmData::AxFarmData(const tagFARM_ALL_CROP_DATA& crops, const tagFARM_SRC_ACTOR_DATA& requester)
    : AxFarmData(RecordBytes(crops), RecordBytes(requester)) {}
AxFarmHarvestAll::AxFarmHarvestAll(const tagFARM_HARVEST_ALL_RSP& r) : AxFarmHarvestAll(RecordBytes(r)) {}
// The empty tag picks the constructor, since both kinds of theft arrive as the same NetMsgBody
// type.
AxFarmStolenAllData::AxFarmStolenAllData(const tagFARM_STOLEN_ALL_LAND_RSP& r)
    : AxFarmStolenAllData(RecordBytes(r), AllLands{}) {}
AxFarmStolenAllData::AxFarmStolenAllData(const tagFARM_STOLEN_ONE_LAND_RSP& r)
    : AxFarmStolenAllData(RecordBytes(r), OneLand{}) {}
AxFarmLogData::AxFarmLogData(const tagFARM_LOG_DATA& r) : AxFarmLogData(RecordBytes(r)) {}
AxFarmLogDataSet::AxFarmLogDataSet(const tagFARM_LOG_RSP& r) : AxFarmLogDataSet(RecordBytes(r)) {}
AxFarmStatus::AxFarmStatus(const tagFARM_STATUS& r) : AxFarmStatus(RecordBytes(r)) {}
AxFarmStatusList::AxFarmStatusList(const tagFARM_ROLELIST_STATUS_RSP& r) : AxFarmStatusList(RecordBytes(r)) {}
