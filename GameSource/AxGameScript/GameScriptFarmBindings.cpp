// The farm's parts of "GameScript": the farm records the farm events carry (lands, outputs,
// special crops, whole farms, harvests, thefts, logs, friends' states), their lists, the role-id
// list of a status request, the eleven farm requests, and the seed and land-count queries.
#include <cstdint>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/GameScriptUnanswered.h"
#include "GameSource/AxGameScript/export/AxExportFarm.h"
#include "GameSource/ZQGameLib/systems/AxFarmRecords.h"
#include "GameSource/ZQGameLib/systems/AxFarmRequests.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"

namespace {

// A copy of the script's role list goes with the request; the script's own list stays.
void RequestFarmFriendStatusOf(AxFarmStatusQueryer roles) { RequestFarmFriendStatus(roles); }

// The feeding record in place, as a view to the array's end: the handle keeps its crop alive.
ScriptBindArrayView<AxFarmOtherRoleOptInfo> CropFeedingAt(AxSpecialCropData* crop, uint32_t index) {
  // The lookup is left to the crop, and its null answer is the sign that there is no record at
  // this index; the count below is worked out only for a record that was found.
  AxFarmOtherRoleOptInfo* at = crop->GetOtherRoleOptInfo(index);
  // The length runs from this record to the end of the array, so a script can step forward from it
  // but not past the last one. With ten records, index 0 gives a view of 10, index 7 a view of 3
  // and index 9 a view of 1. A null record gives length 0, and the unsigned subtraction is then
  // not carried out at all.
  return {at, at ? uint32_t(farm_wire::kFeedMax - index) : 0u};
}

// The feeding array written from another crop's: all ten records copied; a nil crop or a nil
// value stores nothing.
using FeedSource = ScriptBindArrayOrNil<AxFarmOtherRoleOptInfo, farm_wire::kFeedMax>;
// This is the write side of the otherFeedInfo attribute. It works in two passes, first reading the
// whole source into a local array and then storing that into the crop. The loops run to kFeedMax
// and consult no length from the source, so from.first must head a full array of that many
// records.
void SetFeedings(AxSpecialCropData* crop, FeedSource from) {
  // Both tests must come before the first read or write, since either pointer may be null.
  // Assigning nil is not a way to empty the feedings: the crop keeps the ten records it had.
  if (!crop || !from.first) return;
  // The local array separates reading from writing. A script may hand a crop its own feeding
  // array, and with the copy in between, source and target may overlap without a record being
  // overwritten before it is read.
  AxFarmOtherRoleOptInfo copy[farm_wire::kFeedMax];
  // All reads finish in this loop, before the crop is touched.
  for (size_t i = 0; i < farm_wire::kFeedMax; ++i) copy[i] = from.first[i];
  // The store replaces every record, so nothing of the old feedings is merged or kept. Only this
  // array changes; feedTime and the crop's other fields stay as they were.
  for (size_t i = 0; i < farm_wire::kFeedMax; ++i) crop->otherFeedInfo[i] = copy[i];
}

}  // namespace

// Fills the module in a fixed sequence: protocol handles, then the record classes built from them,
// with each list type after its element class and before the class that holds such a list, then
// the seed and land-count types with their queries, and the requests last. The names and
// signatures are what scripts and the type lookup see, so changing a text changes the script
// interface even when the C++ member stays the same.
void DeclareGameScriptFarmBindings(ScriptBindModuleDecl& m) {
  // The protocol records: no members; scripts only pass on the handles native code gives them.
  m.PointerType<tagFARM_LAND_OUTPUT>("_p_tagFARM_LAND_OUTPUT", "FARM_LAND_OUTPUT *|tagFARM_LAND_OUTPUT *");
  // The second text lists two spellings of one handle type, parted by a bar: the plain name and
  // the tag name. The constructor and method signatures further down use the plain one, such as
  // FARM_SPECCROP_OUTPUT const &, so both spellings have to stay.
  m.PointerType<tagFARM_SPECCROP_OUTPUT>("_p_tagFARM_SPECCROP_OUTPUT", "FARM_SPECCROP_OUTPUT *|tagFARM_SPECCROP_OUTPUT *");
  // Taken by the AxLandOutput constructor that also wants an int; the handle alone does not fit
  // any of its constructors.
  m.PointerType<tagFARM_LOG_OUTPUT>("_p_tagFARM_LOG_OUTPUT", "FARM_LOG_OUTPUT *|tagFARM_LOG_OUTPUT *");
  // The source for a single AxFarmOtherRoleOptInfo, the element type of a special crop's feeding
  // array.
  m.PointerType<tagFARM_OTHER_ROLE_OPT_INFO>("_p_tagFARM_OTHER_ROLE_OPT_INFO",
                                             "FARM_OTHER_ROLE_OPT_INFO *|tagFARM_OTHER_ROLE_OPT_INFO *");
  m.PointerType<tagFARM_LAND>("_p_tagFARM_LAND", "FARM_LAND *|tagFARM_LAND *");
  // Used in two places: to construct a new AxSpecialCropData and, through Assign, to refill one a
  // script already holds.
  m.PointerType<tagFARM_SPECIALCROP_DATA>("_p_tagFARM_SPECIALCROP_DATA", "FARM_SPECIALCROP_DATA *|tagFARM_SPECIALCROP_DATA *");
  // One half of what AxFarmData is built from; its constructor takes this handle first and the
  // FARM_SRC_ACTOR_DATA one second.
  m.PointerType<tagFARM_ALL_CROP_DATA>("_p_tagFARM_ALL_CROP_DATA", "FARM_ALL_CROP_DATA *|tagFARM_ALL_CROP_DATA *");
  m.PointerType<tagFARM_SRC_ACTOR_DATA>("_p_tagFARM_SRC_ACTOR_DATA", "FARM_SRC_ACTOR_DATA *|tagFARM_SRC_ACTOR_DATA *");
  m.PointerType<tagFARM_HARVEST_ALL_RSP>("_p_tagFARM_HARVEST_ALL_RSP", "FARM_HARVEST_ALL_RSP *|tagFARM_HARVEST_ALL_RSP *");
  // This answer and the one for a single land both end up as AxFarmStolenAllData, so scripts read
  // either kind of theft through the same class.
  m.PointerType<tagFARM_STOLEN_ALL_LAND_RSP>("_p_tagFARM_STOLEN_ALL_LAND_RSP",
                                             "FARM_STOLEN_ALL_LAND_RSP *|tagFARM_STOLEN_ALL_LAND_RSP *");
  m.PointerType<tagFARM_STOLEN_ONE_LAND_RSP>("_p_tagFARM_STOLEN_ONE_LAND_RSP",
                                             "FARM_STOLEN_ONE_LAND_RSP *|tagFARM_STOLEN_ONE_LAND_RSP *");
  m.PointerType<tagFARM_LOG_DATA>("_p_tagFARM_LOG_DATA", "FARM_LOG_DATA *|tagFARM_LOG_DATA *");
  // The whole log answer, turned into an AxFarmLogDataSet; the FARM_LOG_DATA handle above stands
  // for a single entry and makes an AxFarmLogData.
  m.PointerType<tagFARM_LOG_RSP>("_p_tagFARM_LOG_RSP", "FARM_LOG_RSP *|tagFARM_LOG_RSP *");
  m.PointerType<tagFARM_STATUS>("_p_tagFARM_STATUS", "FARM_STATUS *|tagFARM_STATUS *");
  // The answer for a list of roles, which builds an AxFarmStatusList, while FARM_STATUS builds the
  // AxFarmStatus of one role.
  m.PointerType<tagFARM_ROLELIST_STATUS_RSP>("_p_tagFARM_ROLELIST_STATUS_RSP",
                                             "FARM_ROLELIST_STATUS_RSP *|tagFARM_ROLELIST_STATUS_RSP *");

  // One class serves three kinds of protocol output. Two of the constructors take a single handle
  // and can be told apart only by its type, which is why FARM_LAND_OUTPUT and FARM_SPECCROP_OUTPUT
  // need handle types of their own. The log form differs by its argument count, taking an int
  // before the handle.
  m.Class<AxLandOutput>("AxLandOutput", "_p_AxLandOutput", "AxLandOutput *")
      .Constructors({ScriptBindNew<AxLandOutput>("AxLandOutput()"),
                     ScriptBindNew<AxLandOutput, const tagFARM_LAND_OUTPUT&>("AxLandOutput(FARM_LAND_OUTPUT const &)"),
                     ScriptBindNew<AxLandOutput, const tagFARM_SPECCROP_OUTPUT&>("AxLandOutput(FARM_SPECCROP_OUTPUT const &)"),
                     ScriptBindNew<AxLandOutput, int32_t, const tagFARM_LOG_OUTPUT&>("AxLandOutput(int,FARM_LOG_OUTPUT const &)")})
      .Attr<&AxLandOutput::type>("type", "int")
      .Attr<&AxLandOutput::count>("count", "unsigned int")
      .Attr<&AxLandOutput::itemId>("itemId", "int")
      .Attr<&AxLandOutput::bValid>("bValid", "bool")
      .Method<&AxLandOutput::Clear>("Clear", "Clear(AxLandOutput *)")
      .Method<&AxLandOutput::GetValid>("GetValid", "GetValid(AxLandOutput const *)");
  // Scripts meet this record on its own and also inside a crop, where GetOtherRoleOptInfo hands it
  // out in place. Setting optTime on a record reached that way changes the crop itself, not a
  // copy.
  m.Class<AxFarmOtherRoleOptInfo>("AxFarmOtherRoleOptInfo", "_p_AxFarmOtherRoleOptInfo", "AxFarmOtherRoleOptInfo *")
      .Constructors({ScriptBindNew<AxFarmOtherRoleOptInfo>("AxFarmOtherRoleOptInfo()"),
                     ScriptBindNew<AxFarmOtherRoleOptInfo, const tagFARM_OTHER_ROLE_OPT_INFO&>(
                         "AxFarmOtherRoleOptInfo(FARM_OTHER_ROLE_OPT_INFO const &)")})
      .Attr<&AxFarmOtherRoleOptInfo::actorId>("actorId", "AxIdType const &")
      .Attr<&AxFarmOtherRoleOptInfo::optTime>("optTime", "unsigned int")
      .Method<&AxFarmOtherRoleOptInfo::Clear>("Clear", "Clear(AxFarmOtherRoleOptInfo *)");
  // The script name of the ripening time here is matrueTime, while AxSpecialCropData has
  // matureTime; the two spellings are not interchangeable, and renaming either breaks the scripts
  // that read it. The theft details have no attribute and are reached by index through
  // getStoleInfo.
  m.Class<AxFarmLand>("AxFarmLand", "_p_AxFarmLand", "AxFarmLand *")
      .Constructors({ScriptBindNew<AxFarmLand>("AxFarmLand()"),
                     ScriptBindNew<AxFarmLand, const tagFARM_LAND&>("AxFarmLand(FARM_LAND const &)")})
      .Attr<&AxFarmLand::status>("status", "unsigned int")
      .Attr<&AxFarmLand::noneData>("noneData", "int")
      .Attr<&AxFarmLand::seedId>("seedId", "int")
      .Attr<&AxFarmLand::roleLevel>("roleLevel", "int")
      .Attr<&AxFarmLand::plantTime>("plantTime", "unsigned int")
      .Attr<&AxFarmLand::outputType>("outputType", "int")
      .Attr<&AxFarmLand::baseOutput>("baseOutput", "int")
      .Attr<&AxFarmLand::familyAddOutput>("familyAddOutput", "int")
      .Attr<&AxFarmLand::ibAddOutput>("ibAddOutput", "int")
      .Attr<&AxFarmLand::extraAddOutput>("extraAddOutput", "int")
      .Attr<&AxFarmLand::allOutput>("allOutput", "int")
      .Attr<&AxFarmLand::matrueTime>("matrueTime", "unsigned int")
      .Attr<&AxFarmLand::stolenTimes>("stolenTimes", "int")
      .Attr<&AxFarmLand::bValid>("bValid", "bool")
      .Method<&AxFarmLand::Clear>("Clear", "Clear(AxFarmLand *)")
      .Method<&AxFarmLand::GetValid>("GetValid", "GetValid(AxFarmLand const *)")
      .Method<&AxFarmLand::getStoleInfo>("getStoleInfo", "getStoleInfo(AxFarmLand *,unsigned int)");
  // Reading otherFeedInfo uses the member directly, but writing it is routed to SetFeedings, which
  // brings the nil check and the two-pass copy. The cast on Assign names the exact signature
  // wanted: for an overloaded member, its address alone would not tell the template which one to
  // bind. GetOtherRoleOptInfo is bound to CropFeedingAt rather than to the member, so that scripts
  // get a view with a length instead of a bare pointer.
  m.Class<AxSpecialCropData>("AxSpecialCropData", "_p_AxSpecialCropData", "AxSpecialCropData *")
      .Constructors({ScriptBindNew<AxSpecialCropData>("AxSpecialCropData()"),
                     ScriptBindNew<AxSpecialCropData, const tagFARM_SPECIALCROP_DATA&>(
                         "AxSpecialCropData(FARM_SPECIALCROP_DATA const &)")})
      .Attr<&AxSpecialCropData::seedId>("seedId", "int")
      .Attr<&AxSpecialCropData::cropStatus>("cropStatus", "int")
      .Attr<&AxSpecialCropData::feedTime>("feedTime", "int")
      .AttrSetBy<&AxSpecialCropData::otherFeedInfo, &SetFeedings>("otherFeedInfo",
                                                                     "AxFarmOtherRoleOptInfo [FARM_SPECIALCROP_MAX_FEEDTIME]")
      .Attr<&AxSpecialCropData::startTime>("startTime", "unsigned int")
      .Attr<&AxSpecialCropData::matureTime>("matureTime", "unsigned int")
      .Attr<&AxSpecialCropData::bValid>("bValid", "bool")
      .Method<&AxSpecialCropData::Clear>("Clear", "Clear(AxSpecialCropData *)")
      .Method<static_cast<void (AxSpecialCropData::*)(const tagFARM_SPECIALCROP_DATA&)>(&AxSpecialCropData::Assign)>(
          "Assign", "Assign(AxSpecialCropData *,FARM_SPECIALCROP_DATA const &)")
      .Method<&AxSpecialCropData::GetValid>("GetValid", "GetValid(AxSpecialCropData *)")
      .Method<&CropFeedingAt>(
          "GetOtherRoleOptInfo", "GetOtherRoleOptInfo(AxSpecialCropData *,unsigned int)");
  // There is no constructor without arguments, so a script can make one of these only when it
  // holds both protocol handles. The lands and special crops are offered twice, as whole arrays
  // through landData and specData and one at a time through getLandData and getSpecialCropData,
  // which take an unsigned index.
  m.Class<AxFarmData>("AxFarmData", "_p_AxFarmData", "AxFarmData *")
      .Constructor<const tagFARM_ALL_CROP_DATA&, const tagFARM_SRC_ACTOR_DATA&>(
          "AxFarmData(FARM_ALL_CROP_DATA const &,FARM_SRC_ACTOR_DATA const &)")
      .Attr<&AxFarmData::userId>("userId", "unsigned int")
      .Attr<&AxFarmData::actorId>("actorId", "AxIdType const &")
      .Attr<&AxFarmData::landNum>("landNum", "unsigned int")
      .Attr<&AxFarmData::power>("power", "unsigned int")
      .Attr<&AxFarmData::landData>("landData", "AxFarmLand [FARM_LAND_MAX_NUM]")
      .Attr<&AxFarmData::specData>("specData", "AxSpecialCropData [FARM_SPECIALCROP_NUM]")
      .Attr<&AxFarmData::famerName>("famerName", "std::string const &")
      .Method<&AxFarmData::Clear>("Clear", "Clear(AxFarmData *)")
      .Method<&AxFarmData::getFamerName>("getFamerName", "getFamerName(AxFarmData *)")
      .Method<&AxFarmData::getLandData>("getLandData", "getLandData(AxFarmData *,unsigned int)")
      .Method<&AxFarmData::getSpecialCropData>("getSpecialCropData",
                                               "getSpecialCropData(AxFarmData *,unsigned int)");
  // The harvested lands and their outputs have no attributes here and are reached one by one
  // through getLandData and getLandOutput. Unlike the unsigned landNum of AxFarmData, the landNum
  // of this class is given as int.
  m.Class<AxFarmHarvestAll>("AxFarmHarvestAll", "_p_AxFarmHarvestAll", "AxFarmHarvestAll *")
      .Constructors({ScriptBindNew<AxFarmHarvestAll>("AxFarmHarvestAll()"),
                     ScriptBindNew<AxFarmHarvestAll, const tagFARM_HARVEST_ALL_RSP&>(
                         "AxFarmHarvestAll(FARM_HARVEST_ALL_RSP const &)")})
      .Attr<&AxFarmHarvestAll::actorid>("actorid", "AxIdType const &")
      .Attr<&AxFarmHarvestAll::landNum>("landNum", "int")
      .Method<&AxFarmHarvestAll::Clear>("Clear", "Clear(AxFarmHarvestAll *)")
      .Method<&AxFarmHarvestAll::getLandData>("getLandData", "getLandData(AxFarmHarvestAll *,unsigned int)")
      .Method<&AxFarmHarvestAll::getLandOutput>("getLandOutput",
                                                "getLandOutput(AxFarmHarvestAll *,unsigned int)");
  // max_size of the 32-bit build: 4294967295 divided by the element's bytes there.
  ScriptBindDeclareVector<AxLandOutput, 268435455u>(
      m, {"AxLandOutputVector", "_p_std__vectorT_AxLandOutput_t", "std::vector< AxLandOutput > *|AxLandOutputVector *",
          "std::vector< AxLandOutput >", "std::vector<(AxLandOutput)>", "AxLandOutput"});
  // The limit follows from an element of 120 bytes in the 32-bit build: 4294967295 / 120 is
  // 35791394 with 15 left over. It is written as a number because sizeof would follow the build
  // being compiled. The second spelling of the pointer type is nested in AxFarmStolenAllData,
  // matching the type text of its m_FarmLands attribute; without it the two texts would no longer
  // name the same type.
  ScriptBindDeclareVector<AxFarmLand, 35791394u>(
      m, {"AxFarmLandVector", "_p_std__vectorT_AxFarmLand_t", "std::vector< AxFarmLand > *|AxFarmStolenAllData::AxFarmLandVector *",
          "std::vector< AxFarmLand >", "std::vector<(AxFarmLand)>", "AxFarmLand"});
  // Both constructors take one argument, so the type of the handle alone decides between the
  // answer for all lands and the one for a single land. Neither form is empty: scripts cannot make
  // this record without a protocol handle. The two lists use the vector types declared just above,
  // which is how a script gets at their elements.
  m.Class<AxFarmStolenAllData>("AxFarmStolenAllData", "_p_AxFarmStolenAllData", "AxFarmStolenAllData *")
      .Constructors({ScriptBindNew<AxFarmStolenAllData, const tagFARM_STOLEN_ALL_LAND_RSP&>(
                         "AxFarmStolenAllData(FARM_STOLEN_ALL_LAND_RSP const &)"),
                     ScriptBindNew<AxFarmStolenAllData, const tagFARM_STOLEN_ONE_LAND_RSP&>(
                         "AxFarmStolenAllData(FARM_STOLEN_ONE_LAND_RSP const &)")})
      .Attr<&AxFarmStolenAllData::m_LandOutputs>("m_LandOutputs", "AxLandOutputVector const &")
      .Attr<&AxFarmStolenAllData::m_FarmLands>("m_FarmLands", "AxFarmStolenAllData::AxFarmLandVector const &")
      .Attr<&AxFarmStolenAllData::ullSrc_actorid>("ullSrc_actorid", "AxIdType const &")
      .Attr<&AxFarmStolenAllData::ullDst_actorid>("ullDst_actorid", "AxIdType const &")
      .Attr<&AxFarmStolenAllData::iPower>("iPower", "int")
      .Attr<&AxFarmStolenAllData::iPower_cost>("iPower_cost", "int")
      .Attr<&AxFarmStolenAllData::iStolen_land_num>("iStolen_land_num", "int")
      .Attr<&AxFarmStolenAllData::iLand_num>("iLand_num", "int")
      .Attr<&AxFarmStolenAllData::iLandIdx>("iLandIdx", "int")
      .Method<&AxFarmStolenAllData::Clear>("Clear", "Clear(AxFarmStolenAllData *)");
  // An entry holds its own list of outputs, using the same AxLandOutputVector type as the theft
  // record. The name can be read as the szActor_name attribute, given as std::string const &, or
  // through GetActorName.
  m.Class<AxFarmLogData>("AxFarmLogData", "_p_AxFarmLogData", "AxFarmLogData *")
      .Constructors({ScriptBindNew<AxFarmLogData>("AxFarmLogData()"),
                     ScriptBindNew<AxFarmLogData, const tagFARM_LOG_DATA&>("AxFarmLogData(FARM_LOG_DATA const &)")})
      .Attr<&AxFarmLogData::ullActor_id>("ullActor_id", "AxIdType const &")
      .Attr<&AxFarmLogData::szActor_name>("szActor_name", "std::string const &")
      .Attr<&AxFarmLogData::dwOpt_time>("dwOpt_time", "unsigned int")
      .Attr<&AxFarmLogData::nOpt_type>("nOpt_type", "int")
      .Attr<&AxFarmLogData::nOutput_num>("nOutput_num", "int")
      .Attr<&AxFarmLogData::Outputs>("Outputs", "AxLandOutputVector const &")
      .Method<&AxFarmLogData::Clear>("Clear", "Clear(AxFarmLogData *)")
      .Method<&AxFarmLogData::GetActorName>("GetActorName", "GetActorName(AxFarmLogData *)");
  // Here the element takes 64 bytes in the 32-bit build: 4294967295 / 64 rounds down to 67108863.
  // The entry contains a string and a vector, whose sizes differ between builds, so the figure
  // cannot be taken from sizeof elsewhere.
  ScriptBindDeclareVector<AxFarmLogData, 67108863u>(
      m, {"AxFarmLogDataVector", "_p_std__vectorT_AxFarmLogData_t", "std::vector< AxFarmLogData > *|AxFarmLogDataVector *",
          "std::vector< AxFarmLogData >", "std::vector<(AxFarmLogData)>", "AxFarmLogData"});
  // Wraps a whole log answer and can be built only from one. The entries are in m_LogDataVector,
  // and nLog_num is a separate number beside it, so changing one of the two attributes does not by
  // itself change the other.
  m.Class<AxFarmLogDataSet>("AxFarmLogDataSet", "_p_AxFarmLogDataSet", "AxFarmLogDataSet *")
      .Constructor<const tagFARM_LOG_RSP&>("AxFarmLogDataSet(FARM_LOG_RSP const &)")
      .Attr<&AxFarmLogDataSet::ullActorid>("ullActorid", "AxIdType const &")
      .Attr<&AxFarmLogDataSet::nLog_num>("nLog_num", "int")
      .Attr<&AxFarmLogDataSet::m_LogDataVector>("m_LogDataVector", "AxFarmLogDataVector const &")
      .Method<&AxFarmLogDataSet::Clear>("Clear", "Clear(AxFarmLogDataSet *)");
  // The names are what scripts must write, iChikcken_feed included. The flag can be read both as
  // the bValid attribute and through GetValid, but only the attribute lets a script set it.
  m.Class<AxFarmStatus>("AxFarmStatus", "_p_AxFarmStatus", "AxFarmStatus *")
      .Constructors({ScriptBindNew<AxFarmStatus, const tagFARM_STATUS&>("AxFarmStatus(FARM_STATUS const &)"),
                     ScriptBindNew<AxFarmStatus>("AxFarmStatus()")})
      .Attr<&AxFarmStatus::iRet>("iRet", "int")
      .Attr<&AxFarmStatus::iLand_mature>("iLand_mature", "int")
      .Attr<&AxFarmStatus::iTree_feed>("iTree_feed", "int")
      .Attr<&AxFarmStatus::iChikcken_feed>("iChikcken_feed", "int")
      .Attr<&AxFarmStatus::actorId>("actorId", "AxIdType const &")
      .Attr<&AxFarmStatus::bValid>("bValid", "bool")
      .Method<&AxFarmStatus::Clear>("Clear", "Clear(AxFarmStatus *)")
      .Method<&AxFarmStatus::GetValid>("GetValid", "GetValid(AxFarmStatus const *)");
  // With an element of 32 bytes the limit is 4294967295 / 32, rounded down to 134217727. The
  // visible fields explain that size: four ints make 16 bytes, the id 8 more and the flag 1, and
  // the total of 25 is padded to 32 when the id is aligned to 8 bytes.
  ScriptBindDeclareVector<AxFarmStatus, 134217727u>(
      m, {"AxFarmStatusVector", "_p_std__vectorT_AxFarmStatus_t", "std::vector< AxFarmStatus > *|AxFarmStatusVector *",
          "std::vector< AxFarmStatus >", "std::vector<(AxFarmStatus)>", "AxFarmStatus"});
  // The list of states sits in StatusList, whose elements are AxFarmStatus records with a bValid
  // of their own. The list's flag and the flags of its elements are therefore separate values, and
  // a script has to read each where it needs it.
  m.Class<AxFarmStatusList>("AxFarmStatusList", "_p_AxFarmStatusList", "AxFarmStatusList *")
      .Constructors({ScriptBindNew<AxFarmStatusList, const tagFARM_ROLELIST_STATUS_RSP&>(
                         "AxFarmStatusList(FARM_ROLELIST_STATUS_RSP const &)"),
                     ScriptBindNew<AxFarmStatusList>("AxFarmStatusList()")})
      .Attr<&AxFarmStatusList::iRole_num>("iRole_num", "int")
      .Attr<&AxFarmStatusList::iSuc_num>("iSuc_num", "int")
      .Attr<&AxFarmStatusList::bValid>("bValid", "bool")
      .Attr<&AxFarmStatusList::StatusList>("StatusList", "AxFarmStatusVector const &")
      .Method<&AxFarmStatusList::Clear>("Clear", "Clear(AxFarmStatusList *)")
      .Method<&AxFarmStatusList::GetValid>("GetValid", "GetValid(AxFarmStatusList const *)");
  // The one class here that carries script data out with a request. A script makes it empty,
  // pushes one role id per call and then passes it to RequestFarmFriendStatus, which takes it by
  // value. Ids pushed after that call are not part of the request already made.
  m.Class<AxFarmStatusQueryer>("AxFarmStatusQueryer", "_p_AxFarmStatusQueryer", "AxFarmStatusQueryer *")
      .Constructor<>("AxFarmStatusQueryer()")
      .Method<&AxFarmStatusQueryer::push>("push", "push(AxFarmStatusQueryer *,AxIdType)")
      .Method<&AxFarmStatusQueryer::getAt>("getAt", "getAt(AxFarmStatusQueryer *,unsigned int)")
      .Method<&AxFarmStatusQueryer::getSize>("getSize", "getSize(AxFarmStatusQueryer const *)");

  // Holds the lands of one actor without the special crops, power and name that AxFarmData has,
  // and unlike that class it can be made empty by a script.
  m.Class<AxAllLandData>("AxAllLandData", "_p_AxAllLandData", "AxAllLandData *")
      .Constructor<>("AxAllLandData()")
      .Attr<&AxAllLandData::actorId>("actorId", "AxIdType const &")
      .Attr<&AxAllLandData::landNum>("landNum", "unsigned int")
      .Attr<&AxAllLandData::landData>("landData", "AxFarmLand [FARM_LAND_MAX_NUM]")
      .Method<&AxAllLandData::Clear>("Clear", "Clear(AxAllLandData *)")
      .Method<&AxAllLandData::getLandData>("getLandData", "getLandData(AxAllLandData *,unsigned int)");
  using NS = AxFarmNormalSeedInfo;
  // No attributes are bound for this class; scripts go through the Get/Set pairs. SetSeedImage
  // stands out by taking an unsigned int after the text, while GetSeedImage takes nothing but the
  // object.
  m.Class<NS>("AxFarmNormalSeedInfo", "_p_AxFarmNormalSeedInfo", "AxFarmNormalSeedInfo *")
      .Constructor<>("AxFarmNormalSeedInfo()")
      .Method<&NS::SetSeedImage>("SetSeedImage", "SetSeedImage(AxFarmNormalSeedInfo *,char const *,unsigned int)")
      .Method<&NS::GetSeedImage>("GetSeedImage", "GetSeedImage(AxFarmNormalSeedInfo *)")
      .Method<&NS::GetSeedName>("GetSeedName", "GetSeedName(AxFarmNormalSeedInfo const *)")
      .Method<&NS::SetSeedName>("SetSeedName", "SetSeedName(AxFarmNormalSeedInfo *,char const *)")
      .Method<&NS::GetRipeTime>("GetRipeTime", "GetRipeTime(AxFarmNormalSeedInfo const *)")
      .Method<&NS::SetRipeTime>("SetRipeTime", "SetRipeTime(AxFarmNormalSeedInfo *,unsigned int)")
      .Method<&NS::GetValid>("GetValid", "GetValid(AxFarmNormalSeedInfo const *)")
      .Method<&NS::SetValid>("SetValid", "SetValid(AxFarmNormalSeedInfo *,bool)")
      .Method<&NS::GetIFamily_count>("GetIFamily_count", "GetIFamily_count(AxFarmNormalSeedInfo const *)")
      .Method<&NS::SetIFamily_count>("SetIFamily_count", "SetIFamily_count(AxFarmNormalSeedInfo *,int)")
      .Method<&NS::GetIBase_count>("GetIBase_count", "GetIBase_count(AxFarmNormalSeedInfo const *)")
      .Method<&NS::SetIBase_count>("SetIBase_count", "SetIBase_count(AxFarmNormalSeedInfo *,int)")
      .Method<&NS::GetIOutput_type>("GetIOutput_type", "GetIOutput_type(AxFarmNormalSeedInfo const *)")
      .Method<&NS::SetIOutput_type>("SetIOutput_type", "SetIOutput_type(AxFarmNormalSeedInfo *,int)")
      .Method<&NS::GetLevel>("GetLevel", "GetLevel(AxFarmNormalSeedInfo const *)")
      .Method<&NS::SetLevel>("SetLevel", "SetLevel(AxFarmNormalSeedInfo *,int)");
  using SS = AxFarmSpecialSeedInfo;
  // The texts are set as std::string by value, whereas AxFarmNormalSeedInfo takes char const * for
  // its seed name. The time also goes by another name, GetMatureTime here and GetRipeTime there,
  // so script code written for one seed class does not carry over to the other unchanged.
  m.Class<SS>("AxFarmSpecialSeedInfo", "_p_AxFarmSpecialSeedInfo", "AxFarmSpecialSeedInfo *")
      .Constructor<>("AxFarmSpecialSeedInfo()")
      .Method<&SS::GetFeedCount>("GetFeedCount", "GetFeedCount(AxFarmSpecialSeedInfo const *)")
      .Method<&SS::SetFeedCount>("SetFeedCount", "SetFeedCount(AxFarmSpecialSeedInfo *,unsigned int)")
      .Method<&SS::GetSeedClassName>("GetSeedClassName", "GetSeedClassName(AxFarmSpecialSeedInfo const *)")
      .Method<&SS::SetSeedClassName>("SetSeedClassName", "SetSeedClassName(AxFarmSpecialSeedInfo *,std::string)")
      .Method<&SS::GetSeedName>("GetSeedName", "GetSeedName(AxFarmSpecialSeedInfo const *)")
      .Method<&SS::SetSeedName>("SetSeedName", "SetSeedName(AxFarmSpecialSeedInfo *,std::string)")
      .Method<&SS::GetMatureTime>("GetMatureTime", "GetMatureTime(AxFarmSpecialSeedInfo const *)")
      .Method<&SS::SetMatureTime>("SetMatureTime", "SetMatureTime(AxFarmSpecialSeedInfo *,unsigned int)")
      .Method<&SS::GetValid>("GetValid", "GetValid(AxFarmSpecialSeedInfo const *)")
      .Method<&SS::SetValid>("SetValid", "SetValid(AxFarmSpecialSeedInfo *,bool)");
  // Here the values are plain attributes, in contrast to the two seed classes above. GetValid has
  // no setter method beside it; a script that needs to change the flag writes bValid.
  m.Class<AxFarmLandNumInfo>("AxFarmLandNumInfo", "_p_AxFarmLandNumInfo", "AxFarmLandNumInfo *")
      .Constructor<>("AxFarmLandNumInfo()")
      .Attr<&AxFarmLandNumInfo::uiCurrNum>("uiCurrNum", "unsigned int")
      .Attr<&AxFarmLandNumInfo::uiNextNum>("uiNextNum", "unsigned int")
      .Attr<&AxFarmLandNumInfo::uiNextLevel>("uiNextLevel", "unsigned int")
      .Attr<&AxFarmLandNumInfo::bValid>("bValid", "bool")
      .Method<&AxFarmLandNumInfo::GetValid>("GetValid", "GetValid(AxFarmLandNumInfo const *)");
  // Function takes a single text that holds both the name and the argument types, where Method
  // takes the name separately. These queries are bound directly, without the Unanswered wrapper
  // the requests below go through.
  m.Function<&AxFarmGetNormalSeedInfo>("AxFarmGetNormalSeedInfo(int)");
  m.Function<&AxFarmGetSpecialSeedInfo>("AxFarmGetSpecialSeedInfo(int)");
  // Looks up by text where the two queries above take an int.
  m.Function<&AxFarmGetSpecialSeedIdByName>("AxFarmGetSpecialSeedIdByName(char const *)");
  // This query and the next take no arguments, so a script cannot ask them about a role or farm of
  // its choice.
  m.Function<&AxFarmGetLandNumInfo>("AxFarmGetLandNumInfo()");
  m.Function<&AxFarmGetPowerCostPerStolen>("AxFarmGetPowerCostPerStolen()");

  // The requests tell the scripts nothing: the answer comes as a farm event.
  m.Functions({
      ScriptBindFnAt(&Unanswered<&RequestFarmData>::Send, "RequestFarmData(AxIdType,char const *)"),
      ScriptBindFnAt(&Unanswered<&RequestFarmPlantOne>::Send, "RequestFarmPlantOne(AxIdType,int,int)"),
      ScriptBindFnAt(&Unanswered<&RequestFarmHarvestOne>::Send, "RequestFarmHarvestOne(AxIdType,int)"),
      ScriptBindFnAt(&Unanswered<&RequestFarmHarvestAll>::Send, "RequestFarmHarvestAll(AxIdType)"),
      ScriptBindFnAt(&Unanswered<&RequestFarmPlowOne>::Send, "RequestFarmPlowOne(AxIdType,int)"),
      ScriptBindFnAt(&Unanswered<&RequestFarmSpccropFeed>::Send, "RequestFarmSpccropFeed(AxIdType,AxIdType,int)"),
      ScriptBindFnAt(&Unanswered<&RequestFarmSpccropHarvest>::Send, "RequestFarmSpccropHarvest(AxIdType,int)"),
      ScriptBindFnAt(&Unanswered<&RequestFarmLog>::Send, "RequestFarmLog(AxIdType)"),
      ScriptBindFnAt(&Unanswered<&RequestFarmStolenAll>::Send, "RequestFarmStolenAll(AxIdType)"),
      ScriptBindFnAt(&Unanswered<&RequestFarmStolenOne>::Send, "RequestFarmStolenOne(AxIdType,int)"),
      ScriptBindFnAt(&RequestFarmFriendStatusOf, "RequestFarmFriendStatus(AxFarmStatusQueryer)"),
  });
}
