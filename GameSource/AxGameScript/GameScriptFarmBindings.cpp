// The farm's parts of "GameScript": the farm records the farm events carry (lands, outputs,
// special crops, whole farms, harvests, thefts, logs, friends' states), their lists, the role-id
// list of a status request, the eleven farm requests, and the seed and land-count queries.
#include <cstdint>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportFarm.h"
#include "GameSource/ZQGameLib/systems/AxFarmRequests.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"

namespace {

// The role list a script built; the request empties it.
bool RequestFarmFriendStatusOf(AxFarmStatusQueryer* roles) { return roles && RequestFarmFriendStatus(*roles); }

}  // namespace

void DeclareGameScriptFarmBindings(ScriptBindModuleDecl& m) {
  m.Class<AxLandOutput>("AxLandOutput", "_p_AxLandOutput", "AxLandOutput *")
      .Constructor<>("AxLandOutput()")
      .Attr<&AxLandOutput::type>("type", "int")
      .Attr<&AxLandOutput::count>("count", "unsigned int")
      .Attr<&AxLandOutput::itemId>("itemId", "int")
      .Attr<&AxLandOutput::bValid>("bValid", "bool")
      .Method<&AxLandOutput::Clear>("Clear", "AxLandOutput::Clear(AxLandOutput *)")
      .Method<&AxLandOutput::GetValid>("GetValid", "AxLandOutput::GetValid(AxLandOutput const *)");
  m.Class<AxFarmOtherRoleOptInfo>("AxFarmOtherRoleOptInfo", "_p_AxFarmOtherRoleOptInfo", "AxFarmOtherRoleOptInfo *")
      .Constructor<>("AxFarmOtherRoleOptInfo()")
      .Attr<&AxFarmOtherRoleOptInfo::actorId>("actorId", "unsigned long long")
      .Attr<&AxFarmOtherRoleOptInfo::optTime>("optTime", "unsigned int")
      .Method<&AxFarmOtherRoleOptInfo::Clear>("Clear", "AxFarmOtherRoleOptInfo::Clear(AxFarmOtherRoleOptInfo *)");
  m.Class<AxFarmLand>("AxFarmLand", "_p_AxFarmLand", "AxFarmLand *")
      .Constructor<>("AxFarmLand()")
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
      .Method<&AxFarmLand::Clear>("Clear", "AxFarmLand::Clear(AxFarmLand *)")
      .Method<&AxFarmLand::GetValid>("GetValid", "AxFarmLand::GetValid(AxFarmLand const *)")
      .Method<&AxFarmLand::getStoleInfo>("getStoleInfo", "AxFarmLand::getStoleInfo(AxFarmLand const *,unsigned int)");
  m.Class<AxSpecialCropData>("AxSpecialCropData", "_p_AxSpecialCropData", "AxSpecialCropData *")
      .Constructor<>("AxSpecialCropData()")
      .Attr<&AxSpecialCropData::seedId>("seedId", "int")
      .Attr<&AxSpecialCropData::cropStatus>("cropStatus", "int")
      .Attr<&AxSpecialCropData::feedTime>("feedTime", "int")
      .Attr<&AxSpecialCropData::startTime>("startTime", "unsigned int")
      .Attr<&AxSpecialCropData::matureTime>("matureTime", "unsigned int")
      .Attr<&AxSpecialCropData::bValid>("bValid", "bool")
      .Method<&AxSpecialCropData::Clear>("Clear", "AxSpecialCropData::Clear(AxSpecialCropData *)")
      .Method<&AxSpecialCropData::GetValid>("GetValid", "AxSpecialCropData::GetValid(AxSpecialCropData const *)")
      .Method<&AxSpecialCropData::GetOtherRoleOptInfo>(
          "GetOtherRoleOptInfo", "AxSpecialCropData::GetOtherRoleOptInfo(AxSpecialCropData *,unsigned int)");
  m.Class<AxFarmData>("AxFarmData", "_p_AxFarmData", "AxFarmData *")
      .Attr<&AxFarmData::userId>("userId", "unsigned int")
      .Attr<&AxFarmData::actorId>("actorId", "AxIdType const &")
      .Attr<&AxFarmData::landNum>("landNum", "unsigned int")
      .Attr<&AxFarmData::power>("power", "unsigned int")
      .Attr<&AxFarmData::famerName>("famerName", "std::string const &")
      .Method<&AxFarmData::Clear>("Clear", "AxFarmData::Clear(AxFarmData *)")
      .Method<&AxFarmData::getFamerName>("getFamerName", "AxFarmData::getFamerName(AxFarmData const *)")
      .Method<&AxFarmData::getLandData>("getLandData", "AxFarmData::getLandData(AxFarmData const *,unsigned int)")
      .Method<&AxFarmData::getSpecialCropData>("getSpecialCropData",
                                               "AxFarmData::getSpecialCropData(AxFarmData const *,unsigned int)");
  m.Class<AxFarmHarvestAll>("AxFarmHarvestAll", "_p_AxFarmHarvestAll", "AxFarmHarvestAll *")
      .Constructor<>("AxFarmHarvestAll()")
      .Attr<&AxFarmHarvestAll::actorid>("actorid", "AxIdType const &")
      .Attr<&AxFarmHarvestAll::landNum>("landNum", "int")
      .Method<&AxFarmHarvestAll::Clear>("Clear", "AxFarmHarvestAll::Clear(AxFarmHarvestAll *)")
      .Method<&AxFarmHarvestAll::getLandData>("getLandData", "AxFarmHarvestAll::getLandData(AxFarmHarvestAll const *,unsigned int)")
      .Method<&AxFarmHarvestAll::getLandOutput>("getLandOutput",
                                                "AxFarmHarvestAll::getLandOutput(AxFarmHarvestAll const *,unsigned int)");
  // max_size of the 32-bit build: 4294967295 divided by the element's bytes there.
  ScriptBindDeclareVector<AxLandOutput, 268435455u>(
      m, {"AxLandOutputVector", "_p_std__vectorT_AxLandOutput_t", "std::vector< AxLandOutput > *|AxLandOutputVector *",
          "std::vector< AxLandOutput >", "std::vector<(AxLandOutput)>", "AxLandOutput"});
  ScriptBindDeclareVector<AxFarmLand, 41297762u>(
      m, {"AxFarmLandVector", "_p_std__vectorT_AxFarmLand_t", "std::vector< AxFarmLand > *|AxFarmLandVector *",
          "std::vector< AxFarmLand >", "std::vector<(AxFarmLand)>", "AxFarmLand"});
  m.Class<AxFarmStolenAllData>("AxFarmStolenAllData", "_p_AxFarmStolenAllData", "AxFarmStolenAllData *")
      .Attr<&AxFarmStolenAllData::m_LandOutputs>("m_LandOutputs", "AxLandOutputVector *")
      .Attr<&AxFarmStolenAllData::m_FarmLands>("m_FarmLands", "AxFarmStolenAllData::AxFarmLandVector *")
      .Attr<&AxFarmStolenAllData::ullSrc_actorid>("ullSrc_actorid", "AxIdType const &")
      .Attr<&AxFarmStolenAllData::ullDst_actorid>("ullDst_actorid", "AxIdType const &")
      .Attr<&AxFarmStolenAllData::iPower>("iPower", "int")
      .Attr<&AxFarmStolenAllData::iPower_cost>("iPower_cost", "int")
      .Attr<&AxFarmStolenAllData::iStolen_land_num>("iStolen_land_num", "int")
      .Attr<&AxFarmStolenAllData::iLand_num>("iLand_num", "int")
      .Attr<&AxFarmStolenAllData::iLandIdx>("iLandIdx", "int")
      .Method<&AxFarmStolenAllData::Clear>("Clear", "AxFarmStolenAllData::Clear(AxFarmStolenAllData *)");
  m.Class<AxFarmLogData>("AxFarmLogData", "_p_AxFarmLogData", "AxFarmLogData *")
      .Constructor<>("AxFarmLogData()")
      .Attr<&AxFarmLogData::ullActor_id>("ullActor_id", "unsigned long long")
      .Attr<&AxFarmLogData::szActor_name>("szActor_name", "std::string const &")
      .Attr<&AxFarmLogData::dwOpt_time>("dwOpt_time", "unsigned int")
      .Attr<&AxFarmLogData::nOpt_type>("nOpt_type", "int")
      .Attr<&AxFarmLogData::nOutput_num>("nOutput_num", "int")
      .Attr<&AxFarmLogData::Outputs>("Outputs", "AxLandOutputVector *")
      .Method<&AxFarmLogData::Clear>("Clear", "AxFarmLogData::Clear(AxFarmLogData *)")
      .Method<&AxFarmLogData::GetActorName>("GetActorName", "AxFarmLogData::GetActorName(AxFarmLogData const *)");
  ScriptBindDeclareVector<AxFarmLogData, 71582788u>(
      m, {"AxFarmLogDataVector", "_p_std__vectorT_AxFarmLogData_t", "std::vector< AxFarmLogData > *|AxFarmLogDataVector *",
          "std::vector< AxFarmLogData >", "std::vector<(AxFarmLogData)>", "AxFarmLogData"});
  m.Class<AxFarmLogDataSet>("AxFarmLogDataSet", "_p_AxFarmLogDataSet", "AxFarmLogDataSet *")
      .Attr<&AxFarmLogDataSet::ullActorid>("ullActorid", "unsigned long long")
      .Attr<&AxFarmLogDataSet::nLog_num>("nLog_num", "int")
      .Attr<&AxFarmLogDataSet::m_LogDataVector>("m_LogDataVector", "AxFarmLogDataVector *")
      .Method<&AxFarmLogDataSet::Clear>("Clear", "AxFarmLogDataSet::Clear(AxFarmLogDataSet *)");
  m.Class<AxFarmStatus>("AxFarmStatus", "_p_AxFarmStatus", "AxFarmStatus *")
      .Constructor<>("AxFarmStatus()")
      .Attr<&AxFarmStatus::iRet>("iRet", "int")
      .Attr<&AxFarmStatus::iLand_mature>("iLand_mature", "int")
      .Attr<&AxFarmStatus::iTree_feed>("iTree_feed", "int")
      .Attr<&AxFarmStatus::iChikcken_feed>("iChikcken_feed", "int")
      .Attr<&AxFarmStatus::actorId>("actorId", "AxIdType const &")
      .Attr<&AxFarmStatus::bValid>("bValid", "bool")
      .Method<&AxFarmStatus::Clear>("Clear", "AxFarmStatus::Clear(AxFarmStatus *)")
      .Method<&AxFarmStatus::GetValid>("GetValid", "AxFarmStatus::GetValid(AxFarmStatus const *)");
  ScriptBindDeclareVector<AxFarmStatus, 119304647u>(
      m, {"AxFarmStatusVector", "_p_std__vectorT_AxFarmStatus_t", "std::vector< AxFarmStatus > *|AxFarmStatusVector *",
          "std::vector< AxFarmStatus >", "std::vector<(AxFarmStatus)>", "AxFarmStatus"});
  m.Class<AxFarmStatusList>("AxFarmStatusList", "_p_AxFarmStatusList", "AxFarmStatusList *")
      .Constructor<>("AxFarmStatusList()")
      .Attr<&AxFarmStatusList::iRole_num>("iRole_num", "int")
      .Attr<&AxFarmStatusList::iSuc_num>("iSuc_num", "int")
      .Attr<&AxFarmStatusList::bValid>("bValid", "bool")
      .Attr<&AxFarmStatusList::StatusList>("StatusList", "AxFarmStatusVector *")
      .Method<&AxFarmStatusList::Clear>("Clear", "AxFarmStatusList::Clear(AxFarmStatusList *)")
      .Method<&AxFarmStatusList::GetValid>("GetValid", "AxFarmStatusList::GetValid(AxFarmStatusList const *)");
  m.Class<AxFarmStatusQueryer>("AxFarmStatusQueryer", "_p_AxFarmStatusQueryer", "AxFarmStatusQueryer *")
      .Constructor<>("AxFarmStatusQueryer()")
      .Method<&AxFarmStatusQueryer::push>("push", "AxFarmStatusQueryer::push(AxFarmStatusQueryer *,AxIdType const &)")
      .Method<&AxFarmStatusQueryer::getAt>("getAt", "AxFarmStatusQueryer::getAt(AxFarmStatusQueryer const *,unsigned int)")
      .Method<&AxFarmStatusQueryer::getSize>("getSize", "AxFarmStatusQueryer::getSize(AxFarmStatusQueryer const *)");

  m.Class<AxAllLandData>("AxAllLandData", "_p_AxAllLandData", "AxAllLandData *")
      .Constructor<>("AxAllLandData()")
      .Attr<&AxAllLandData::actorId>("actorId", "AxIdType const &")
      .Attr<&AxAllLandData::landNum>("landNum", "unsigned int")
      .Method<&AxAllLandData::Clear>("Clear", "AxAllLandData::Clear(AxAllLandData *)")
      .Method<&AxAllLandData::getLandData>("getLandData", "AxAllLandData::getLandData(AxAllLandData const *,unsigned int)");
  using NS = AxFarmNormalSeedInfo;
  m.Class<NS>("AxFarmNormalSeedInfo", "_p_AxFarmNormalSeedInfo", "AxFarmNormalSeedInfo *")
      .Constructor<>("AxFarmNormalSeedInfo()")
      .Method<&NS::SetSeedImage>("SetSeedImage", "AxFarmNormalSeedInfo::SetSeedImage(AxFarmNormalSeedInfo *,char const *,unsigned int)")
      .Method<&NS::GetSeedImage>("GetSeedImage", "AxFarmNormalSeedInfo::GetSeedImage(AxFarmNormalSeedInfo *)")
      .Method<&NS::GetSeedName>("GetSeedName", "AxFarmNormalSeedInfo::GetSeedName(AxFarmNormalSeedInfo const *)")
      .Method<&NS::SetSeedName>("SetSeedName", "AxFarmNormalSeedInfo::SetSeedName(AxFarmNormalSeedInfo *,char const *)")
      .Method<&NS::GetRipeTime>("GetRipeTime", "AxFarmNormalSeedInfo::GetRipeTime(AxFarmNormalSeedInfo const *)")
      .Method<&NS::SetRipeTime>("SetRipeTime", "AxFarmNormalSeedInfo::SetRipeTime(AxFarmNormalSeedInfo *,unsigned int)")
      .Method<&NS::GetValid>("GetValid", "AxFarmNormalSeedInfo::GetValid(AxFarmNormalSeedInfo const *)")
      .Method<&NS::SetValid>("SetValid", "AxFarmNormalSeedInfo::SetValid(AxFarmNormalSeedInfo *,bool)")
      .Method<&NS::GetIFamily_count>("GetIFamily_count", "AxFarmNormalSeedInfo::GetIFamily_count(AxFarmNormalSeedInfo const *)")
      .Method<&NS::SetIFamily_count>("SetIFamily_count", "AxFarmNormalSeedInfo::SetIFamily_count(AxFarmNormalSeedInfo *,int)")
      .Method<&NS::GetIBase_count>("GetIBase_count", "AxFarmNormalSeedInfo::GetIBase_count(AxFarmNormalSeedInfo const *)")
      .Method<&NS::SetIBase_count>("SetIBase_count", "AxFarmNormalSeedInfo::SetIBase_count(AxFarmNormalSeedInfo *,int)")
      .Method<&NS::GetIOutput_type>("GetIOutput_type", "AxFarmNormalSeedInfo::GetIOutput_type(AxFarmNormalSeedInfo const *)")
      .Method<&NS::SetIOutput_type>("SetIOutput_type", "AxFarmNormalSeedInfo::SetIOutput_type(AxFarmNormalSeedInfo *,int)")
      .Method<&NS::GetLevel>("GetLevel", "AxFarmNormalSeedInfo::GetLevel(AxFarmNormalSeedInfo const *)")
      .Method<&NS::SetLevel>("SetLevel", "AxFarmNormalSeedInfo::SetLevel(AxFarmNormalSeedInfo *,int)");
  using SS = AxFarmSpecialSeedInfo;
  m.Class<SS>("AxFarmSpecialSeedInfo", "_p_AxFarmSpecialSeedInfo", "AxFarmSpecialSeedInfo *")
      .Constructor<>("AxFarmSpecialSeedInfo()")
      .Method<&SS::GetFeedCount>("GetFeedCount", "AxFarmSpecialSeedInfo::GetFeedCount(AxFarmSpecialSeedInfo const *)")
      .Method<&SS::SetFeedCount>("SetFeedCount", "AxFarmSpecialSeedInfo::SetFeedCount(AxFarmSpecialSeedInfo *,unsigned int)")
      .Method<&SS::GetSeedClassName>("GetSeedClassName", "AxFarmSpecialSeedInfo::GetSeedClassName(AxFarmSpecialSeedInfo const *)")
      .Method<&SS::SetSeedClassName>("SetSeedClassName", "AxFarmSpecialSeedInfo::SetSeedClassName(AxFarmSpecialSeedInfo *,std::string)")
      .Method<&SS::GetSeedName>("GetSeedName", "AxFarmSpecialSeedInfo::GetSeedName(AxFarmSpecialSeedInfo const *)")
      .Method<&SS::SetSeedName>("SetSeedName", "AxFarmSpecialSeedInfo::SetSeedName(AxFarmSpecialSeedInfo *,std::string)")
      .Method<&SS::GetMatureTime>("GetMatureTime", "AxFarmSpecialSeedInfo::GetMatureTime(AxFarmSpecialSeedInfo const *)")
      .Method<&SS::SetMatureTime>("SetMatureTime", "AxFarmSpecialSeedInfo::SetMatureTime(AxFarmSpecialSeedInfo *,unsigned int)")
      .Method<&SS::GetValid>("GetValid", "AxFarmSpecialSeedInfo::GetValid(AxFarmSpecialSeedInfo const *)")
      .Method<&SS::SetValid>("SetValid", "AxFarmSpecialSeedInfo::SetValid(AxFarmSpecialSeedInfo *,bool)");
  m.Class<AxFarmLandNumInfo>("AxFarmLandNumInfo", "_p_AxFarmLandNumInfo", "AxFarmLandNumInfo *")
      .Constructor<>("AxFarmLandNumInfo()")
      .Attr<&AxFarmLandNumInfo::uiCurrNum>("uiCurrNum", "unsigned int")
      .Attr<&AxFarmLandNumInfo::uiNextNum>("uiNextNum", "unsigned int")
      .Attr<&AxFarmLandNumInfo::uiNextLevel>("uiNextLevel", "unsigned int")
      .Attr<&AxFarmLandNumInfo::bValid>("bValid", "bool")
      .Method<&AxFarmLandNumInfo::GetValid>("GetValid", "AxFarmLandNumInfo::GetValid(AxFarmLandNumInfo const *)");
  m.Function<&AxFarmGetNormalSeedInfo>("AxFarmGetNormalSeedInfo(int)");
  m.Function<&AxFarmGetSpecialSeedInfo>("AxFarmGetSpecialSeedInfo(int)");
  m.Function<&AxFarmGetSpecialSeedIdByName>("AxFarmGetSpecialSeedIdByName(char const *)");
  m.Function<&AxFarmGetLandNumInfo>("AxFarmGetLandNumInfo()");
  m.Function<&AxFarmGetPowerCostPerStolen>("AxFarmGetPowerCostPerStolen()");

  m.Function<&RequestFarmData>("RequestFarmData(AxIdType,char const *)");
  m.Function<&RequestFarmPlantOne>("RequestFarmPlantOne(AxIdType,int,int)");
  m.Function<&RequestFarmHarvestOne>("RequestFarmHarvestOne(AxIdType,int)");
  m.Function<&RequestFarmHarvestAll>("RequestFarmHarvestAll(AxIdType)");
  m.Function<&RequestFarmPlowOne>("RequestFarmPlowOne(AxIdType,int)");
  m.Function<&RequestFarmSpccropFeed>("RequestFarmSpccropFeed(AxIdType,AxIdType,short)");
  m.Function<&RequestFarmSpccropHarvest>("RequestFarmSpccropHarvest(AxIdType,short)");
  m.Function<&RequestFarmLog>("RequestFarmLog(AxIdType)");
  m.Function<&RequestFarmStolenAll>("RequestFarmStolenAll(AxIdType)");
  m.Function<&RequestFarmStolenOne>("RequestFarmStolenOne(AxIdType,int)");
  m.Function<&RequestFarmFriendStatusOf>("RequestFarmFriendStatus", "RequestFarmFriendStatus(AxFarmStatusQueryer *)");
}
