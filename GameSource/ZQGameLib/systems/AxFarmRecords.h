// The farm mini-game's records as the scripts read them. The client keeps no farm of its own: the
// farm answers (16602-16652) are read into these plain value records, which the handlers hand to
// the scripts as copies. Each record is built from its protocol record's bytes (a NetMsgBody view
// starting at the record); fields past the bytes read as zero, counts are cut to the arrays and to
// the entries the bytes hold, while the count fields keep the server's value.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

class NetMsgBody;
// The protocol records the scripts may hand to the records' constructors (zqproto.h).
struct tagFARM_LAND_OUTPUT;
struct tagFARM_SPECCROP_OUTPUT;
struct tagFARM_LOG_OUTPUT;
struct tagFARM_OTHER_ROLE_OPT_INFO;
struct tagFARM_LAND;
struct tagFARM_SPECIALCROP_DATA;
struct tagFARM_ALL_CROP_DATA;
struct tagFARM_SRC_ACTOR_DATA;
struct tagFARM_HARVEST_ALL_RSP;
struct tagFARM_STOLEN_ALL_LAND_RSP;
struct tagFARM_STOLEN_ONE_LAND_RSP;
struct tagFARM_LOG_DATA;
struct tagFARM_LOG_RSP;
struct tagFARM_STATUS;
struct tagFARM_ROLELIST_STATUS_RSP;

// The farm protocol's limits, states and operations (the server uses the same values).
inline constexpr int32_t FARM_LAND_MAX_NUM = 37, FARM_LAND_MAX_STOLEN_TIME = 4, FARM_SPECIALCROP_NUM = 2,
                         FARM_SPECIALCROP_MAX_FEEDTIME = 10, FARM_LOG_MAX_NUM = 100, FARM_LOG_OUTPUT_MAX_NUM = 3,
                         FARM_ROLELIST_MAX_NUX = 10, FARM_STATUS_VALID = 1;
inline constexpr int32_t FARM_SPECCROP_IDX_TREE = 0, FARM_SPECCROP_IDX_CHICKEN = 1;
enum : int32_t { FARM_LAND_STATUS_INVALID, FARM_LAND_STATUS_IDLE, FARM_LAND_STATUS_PLANTED, FARM_LAND_STATUS_MATURE };
enum : int32_t {
  FARM_SPECIALCROP_STATUS_INVALID,
  FARM_SPECIALCROP_STATUS_FEED,
  FARM_SPECIALCROP_STATUS_GROWING,
  FARM_SPECIALCROP_STATUS_MATURE
};
enum : int32_t {
  E_FARM_SEED_OUTPUT_NONE,
  E_FARM_SEED_OUTPUT_MONEY_1,
  E_FARM_SEED_OUTPUT_MONEY_2,
  E_FARM_SEED_OUTPUT_MONEY_3,
  E_FARM_SEED_OUTPUT_MONEY_4,
  E_FARM_SEED_OUTPUT_EXP,
  E_FARM_SEED_OUTPUT_SHIKI_EXP,
  E_FARM_SEED_OUTPUT_ITEM
};
enum : int32_t { E_FARM_DATAREQ_BY_ID = 1, E_FARM_DATAREQ_BY_NAME = 2 };
enum : int32_t {
  E_FARM_OPT_LAND_START = 0,
  E_FARM_OPT_LAND_PLOW_ONE,
  E_FARM_OPT_LAND_HARVEST_ONE,
  E_FARM_OPT_LAND_HARVEST_ALL,
  E_FARM_OPT_LAND_STOLEN_ONE,
  E_FARM_OPT_LAND_STOLEN_ALL,
  E_FARM_OPT_LAND_BE_STOLEN_ONE,
  E_FARM_OPT_LAND_BE_STOLEN_ALL,
  E_FARM_OPT_LAND_END,
  E_FARM_OPT_CROP_START = 10,
  E_FARM_OPT_CROP_FEED_TREE,
  E_FARM_OPT_CROP_HARVEST_TREE,
  E_FARM_OPT_CROP_FEED_CHICKEN,
  E_FARM_OPT_CROP_HARVEST_CHICKEN,
  E_FARM_OPT_CROP_END
};

// The farm protocol's sizes and offsets (packed, little-endian host records).
namespace farm_wire {
inline constexpr int kDataReq = 16601, kDataRsp = 16602, kPlantReq = 16611, kPlantRsp = 16612, kPlowReq = 16613,
                     kPlowRsp = 16614, kHarvestReq = 16615, kHarvestRsp = 16616, kHarvestAllReq = 16617,
                     kHarvestAllRsp = 16618, kStolenOneReq = 16621, kStolenOneRsp = 16622, kStolenAllReq = 16623,
                     kStolenAllRsp = 16624, kFeedReq = 16631, kFeedRsp = 16632, kCropHarvestReq = 16633,
                     kCropHarvestRsp = 16634, kLogReq = 16641, kLogRsp = 16642, kStatusReq = 16651, kStatusRsp = 16652;
inline constexpr size_t kLands = FARM_LAND_MAX_NUM, kStolenMax = FARM_LAND_MAX_STOLEN_TIME, kCrops = FARM_SPECIALCROP_NUM,
                        kFeedMax = FARM_SPECIALCROP_MAX_FEEDTIME, kLogMax = FARM_LOG_MAX_NUM,
                        kLogOutputs = FARM_LOG_OUTPUT_MAX_NUM, kRolesMax = FARM_ROLELIST_MAX_NUX, kNameSize = 32;
inline constexpr size_t kOptInfoSize = 12, kLandOutputSize = 10, kCropOutputSize = 14, kLandSize = 92, kCropSize = 132,
                        kLogDataSize = 90, kStatusSize = 24;
// FARM_ALL_CROP_DATA within FARM_DATA_RSP.
inline constexpr size_t kCropDataAt = 16, kAllCropSize = 3716, kAllCropLands = 48, kAllCropSpecial = 3452;
inline constexpr size_t kDataRspSize = kCropDataAt + kAllCropSize;
// The single-land answers: the land at 16, the output (plough, harvest) at 108.
inline constexpr size_t kOneLandAt = 16, kOneLandOutput = 108, kPlantRspSize = 108, kOneLandRspSize = 118;
inline constexpr size_t kHarvestAllLands = 16, kHarvestAllOutputs = 3420, kHarvestAllSize = 3790;
inline constexpr size_t kStolenOneLand = 32, kStolenOneOutput = 124, kStolenOneSize = 134;
inline constexpr size_t kStolenAllLands = 36, kStolenAllOutputs = 3440, kStolenAllSize = 3810;
inline constexpr size_t kFeedCrop = 22, kFeedRspSize = 154, kCropHarvestCrop = 14, kCropHarvestOutput = 146,
                        kCropHarvestSize = 160;
inline constexpr size_t kLogData = 14, kLogRspSize = 9014, kStatusList = 20, kStatusRspSize = 260;
// Requests.
inline constexpr size_t kDataReqSize = 44, kPlantReqSize = 16, kOneLandReqSize = 12, kActorReqSize = 8,
                        kStolenOneReqSize = 20, kStolenAllReqSize = 16, kFeedReqSize = 18, kCropHarvestReqSize = 10,
                        kStatusReqSize = 92;
enum : int32_t { kDataByName = E_FARM_DATAREQ_BY_NAME, kDataById = E_FARM_DATAREQ_BY_ID };
enum : int32_t {
  kLandInvalid = FARM_LAND_STATUS_INVALID,
  kLandIdle = FARM_LAND_STATUS_IDLE,
  kLandPlanted = FARM_LAND_STATUS_PLANTED,
  kLandMature = FARM_LAND_STATUS_MATURE
};
enum : int32_t {
  kCropInvalid = FARM_SPECIALCROP_STATUS_INVALID,
  kCropFeed = FARM_SPECIALCROP_STATUS_FEED,
  kCropGrowing = FARM_SPECIALCROP_STATUS_GROWING,
  kCropMature = FARM_SPECIALCROP_STATUS_MATURE
};
}  // namespace farm_wire

// One output: a kind and the low 32 bits of its quantity (an item id for special crops).
struct AxLandOutput {
  int32_t type = 0;
  uint32_t count = 0;
  int32_t itemId = 0;
  bool bValid = false;

  AxLandOutput() = default;
  // FARM_LAND_OUTPUT (crop false) or FARM_SPECCROP_OUTPUT (crop true).
  AxLandOutput(const NetMsgBody& record, bool crop);
  // A log entry's FARM_LOG_OUTPUT, chosen by the entry's operation: 1..7 a land output, 11..14 a
  // special crop's; any other operation leaves it zero and not valid.
  AxLandOutput(int32_t operation, const NetMsgBody& record);
  explicit AxLandOutput(const tagFARM_LAND_OUTPUT& record);
  explicit AxLandOutput(const tagFARM_SPECCROP_OUTPUT& record);
  AxLandOutput(int32_t operation, const tagFARM_LOG_OUTPUT& record);
  void Clear() { *this = AxLandOutput(); }
  bool GetValid() const { return bValid; }
};

// Another role's act on a land or crop: who, and when.
struct AxFarmOtherRoleOptInfo {
  AxIdType actorId;
  uint32_t optTime = 0;

  AxFarmOtherRoleOptInfo() = default;
  explicit AxFarmOtherRoleOptInfo(const NetMsgBody& record);
  explicit AxFarmOtherRoleOptInfo(const tagFARM_OTHER_ROLE_OPT_INFO& record);
  void Clear() { *this = AxFarmOtherRoleOptInfo(); }
};

struct AxFarmLand {
  uint32_t status = 0;
  int32_t noneData = 0;
  int32_t seedId = 0;
  int32_t roleLevel = 0;
  uint32_t plantTime = 0;
  int32_t outputType = 0;
  int32_t baseOutput = 0;
  int32_t familyAddOutput = 0;
  int32_t ibAddOutput = 0;
  int32_t extraAddOutput = 0;
  int32_t allOutput = 0;
  uint32_t matrueTime = 0;
  int32_t stolenTimes = 0;
  bool bValid = false;
  AxFarmOtherRoleOptInfo stoleInfo[farm_wire::kStolenMax];

  AxFarmLand() = default;
  // FARM_LAND: the member of its status copied (an unknown status copies only the status).
  explicit AxFarmLand(const NetMsgBody& record);
  explicit AxFarmLand(const tagFARM_LAND& record);
  void Clear() { *this = AxFarmLand(); }
  bool GetValid() const { return bValid; }
  // Theft i while i is below stolenTimes and 4, else a zero record.
  AxFarmOtherRoleOptInfo getStoleInfo(uint32_t index) const;
};

struct AxSpecialCropData {
  int32_t seedId = 0;
  int32_t cropStatus = 0;
  int32_t feedTime = 0;
  AxFarmOtherRoleOptInfo otherFeedInfo[farm_wire::kFeedMax];
  uint32_t startTime = 0;
  uint32_t matureTime = 0;
  bool bValid = false;

  AxSpecialCropData() = default;
  explicit AxSpecialCropData(const NetMsgBody& record) { Assign(record); }
  explicit AxSpecialCropData(const tagFARM_SPECIALCROP_DATA& record) { Assign(record); }
  // FARM_SPECIALCROP_DATA, the record cleared first.
  void Assign(const NetMsgBody& record);
  void Assign(const tagFARM_SPECIALCROP_DATA& record);
  void Clear() { *this = AxSpecialCropData(); }
  bool GetValid() const { return bValid; }
  // The feeding record i itself for i below 10, else null.
  AxFarmOtherRoleOptInfo* GetOtherRoleOptInfo(uint32_t index);
};

using AxFarmLandVector = std::vector<AxFarmLand>;
using AxLandOutputVector = std::vector<AxLandOutput>;

// A whole farm as the requester sees it: FARM_ALL_CROP_DATA and the requester's FARM_SRC_ACTOR_DATA.
struct AxFarmData {
  uint32_t userId = 0;
  AxIdType actorId;
  uint32_t landNum = 0;
  uint32_t power = 0;
  AxFarmLand landData[farm_wire::kLands];
  AxSpecialCropData specData[farm_wire::kCrops];
  std::string famerName;

  AxFarmData() = default;
  AxFarmData(const NetMsgBody& crops, const NetMsgBody& requester);
  AxFarmData(const tagFARM_ALL_CROP_DATA& crops, const tagFARM_SRC_ACTOR_DATA& requester);
  void Clear() { *this = AxFarmData(); }
  const char* getFamerName() const { return famerName.c_str(); }
  // Land i while i is below landNum and 37, else a cleared land.
  AxFarmLand getLandData(uint32_t index) const;
  // Crop i for i below 2, else a cleared crop.
  AxSpecialCropData getSpecialCropData(uint32_t index) const;
};

// The lands of one farm, filled by the scripts.
struct AxAllLandData {
  AxIdType actorId;
  uint32_t landNum = 0;
  AxFarmLand landData[farm_wire::kLands];

  void Clear() { *this = AxAllLandData(); }
  AxFarmLand getLandData(uint32_t index) const {
    return index < landNum && index < farm_wire::kLands ? landData[index] : AxFarmLand();
  }
};

// FARM_HARVEST_ALL_RSP: the lands afterwards and one output each.
struct AxFarmHarvestAll {
  AxIdType actorid;
  int32_t landNum = 0;
  AxFarmLand landData[farm_wire::kLands];
  AxLandOutput landOutput[farm_wire::kLands];

  AxFarmHarvestAll() = default;
  explicit AxFarmHarvestAll(const NetMsgBody& record);
  explicit AxFarmHarvestAll(const tagFARM_HARVEST_ALL_RSP& record);
  void Clear() { *this = AxFarmHarvestAll(); }
  AxFarmLand getLandData(uint32_t index) const;
  AxLandOutput getLandOutput(uint32_t index) const;
};

// A theft from one land (FARM_STOLEN_ONE_LAND_RSP) or from all lands (FARM_STOLEN_ALL_LAND_RSP).
struct AxFarmStolenAllData {
  AxLandOutputVector m_LandOutputs;
  AxFarmLandVector m_FarmLands;
  AxIdType ullSrc_actorid;
  AxIdType ullDst_actorid;
  int32_t iPower = 0;
  int32_t iPower_cost = 0;
  int32_t iStolen_land_num = 0;
  int32_t iLand_num = 0;
  int32_t iLandIdx = 0;

  struct OneLand {};
  struct AllLands {};
  AxFarmStolenAllData() = default;
  AxFarmStolenAllData(const NetMsgBody& record, OneLand);
  AxFarmStolenAllData(const NetMsgBody& record, AllLands);
  explicit AxFarmStolenAllData(const tagFARM_STOLEN_ALL_LAND_RSP& record);
  explicit AxFarmStolenAllData(const tagFARM_STOLEN_ONE_LAND_RSP& record);
  void Clear() { *this = AxFarmStolenAllData(); }
};

struct AxFarmLogData {
  AxIdType ullActor_id;
  std::string szActor_name;
  uint32_t dwOpt_time = 0;
  int32_t nOpt_type = 0;
  int32_t nOutput_num = 0;
  AxLandOutputVector Outputs;

  AxFarmLogData() = default;
  explicit AxFarmLogData(const NetMsgBody& record);
  explicit AxFarmLogData(const tagFARM_LOG_DATA& record);
  void Clear() { *this = AxFarmLogData(); }
  const char* GetActorName() const { return szActor_name.c_str(); }
};
using AxFarmLogDataVector = std::vector<AxFarmLogData>;

struct AxFarmLogDataSet {
  AxIdType ullActorid;
  int32_t nLog_num = 0;
  AxFarmLogDataVector m_LogDataVector;

  AxFarmLogDataSet() = default;
  explicit AxFarmLogDataSet(const NetMsgBody& record);
  explicit AxFarmLogDataSet(const tagFARM_LOG_RSP& record);
  void Clear() { *this = AxFarmLogDataSet(); }
};

struct AxFarmStatus {
  int32_t iRet = 0;
  int32_t iLand_mature = 0;
  int32_t iTree_feed = 0;
  int32_t iChikcken_feed = 0;
  AxIdType actorId;
  bool bValid = false;

  AxFarmStatus() = default;
  explicit AxFarmStatus(const NetMsgBody& record);
  explicit AxFarmStatus(const tagFARM_STATUS& record);
  void Clear() { *this = AxFarmStatus(); }
  bool GetValid() const { return bValid; }
};
using AxFarmStatusVector = std::vector<AxFarmStatus>;

struct AxFarmStatusList {
  int32_t iRole_num = 0;
  int32_t iSuc_num = 0;
  bool bValid = false;
  AxFarmStatusVector StatusList;

  AxFarmStatusList() = default;
  explicit AxFarmStatusList(const NetMsgBody& record);
  explicit AxFarmStatusList(const tagFARM_ROLELIST_STATUS_RSP& record);
  void Clear() { *this = AxFarmStatusList(); }
  bool GetValid() const { return bValid; }
};

// The role ids a friends' farm status request asks about.
class AxFarmStatusQueryer {
public:
  void push(AxIdType id) { idList.push_back(id); }
  // The id at i, the zero id out of range.
  AxIdType getAt(uint32_t index) const { return index < idList.size() ? idList[index] : AxIdType(); }
  uint32_t getSize() const { return uint32_t(idList.size()); }
  void clear() { idList.clear(); }

private:
  std::vector<AxIdType> idList;
};
