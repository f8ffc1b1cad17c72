// The instance functions of "GameScript": entering and leaving, the entry's level and delay, the
// instance texts and settings of tables 31 to 35, the members of the entry answer, the rewards,
// the synced instance data and the generic request.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportInstance.h"
#include "GameSource/ZQGameLib/handlers/GenericDataHandlers.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"

namespace {

void EnterTime0() { AxSetEnterInstanceTime(0.0f); }
void EnterTime1(float seconds) { AxSetEnterInstanceTime(seconds); }
void Req5(int r, int p1, int p2, AxIdType b1, AxIdType b2) { SendInstanceReq(r, p1, p2, b1, b2); }
void Req4(int r, int p1, int p2, AxIdType b1) { SendInstanceReq(r, p1, p2, b1); }
void Req3(int r, int p1, int p2) { SendInstanceReq(r, p1, p2); }
void Req2(int r, int p1) { SendInstanceReq(r, p1); }
void Req1(int r) { SendInstanceReq(r); }
bool FillReward(AxInstanceRewardInfo& info, int kind, int value) { return FillInstanceRewardInfo(info, kind, value); }
int DataInt(int index) { return GetInstanceData_Int(index); }

}  // namespace

void DeclareGameScriptInstanceBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxEnterInstance>("AxEnterInstance()");
  m.Function<&AxLeaveInstance>("AxLeaveInstance()");
  m.Function<&AxSendEnterInstanceByNpcReq>("AxSendEnterInstanceByNpcReq()");
  m.Function<&AxSendInstanceEnterInfoReq>("AxSendInstanceEnterInfoReq(int)");
  m.Function<&AxSetEnterInstanceLevel>("AxSetEnterInstanceLevel(int)");
  m.Overloads("AxSetEnterInstanceTime", {ScriptBindFn<&EnterTime1>("AxSetEnterInstanceTime(float)"),
                                         ScriptBindFn<&EnterTime0>("AxSetEnterInstanceTime()")});
  m.Function<&AxGetInstanceName>("AxGetInstanceName(int)");
  m.Function<&AxGetInstanceDesc>("AxGetInstanceDesc(int)");
  m.Function<&AxGetInstanceSuccessText>("AxGetInstanceSuccessText(int)");
  m.Function<&AxGetInstanceFailText>("AxGetInstanceFailText(int)");
  m.Function<&AxGetInstanceGoodsUseText>("AxGetInstanceGoodsUseText(int,int)");
  m.Function<&AxGetInstanceBanner>("AxGetInstanceBanner(int,int)");
  m.Function<&AxGetInstanceHWHasReward>("AxGetInstanceHWHasReward(int)");
  m.Function<&GetInstanceMapID>("GetInstanceMapID()");

  m.Class<AxInstanceStaticInfo>("AxInstanceStaticInfo", "_p_AxInstanceStaticInfo", "AxInstanceStaticInfo *")
      .Constructor<>("AxInstanceStaticInfo::AxInstanceStaticInfo()")
      .Attr<&AxInstanceStaticInfo::iDailyLimit>("iDailyLimit", "int")
      .Attr<&AxInstanceStaticInfo::iLimitTimesType>("iLimitTimesType", "int")
      .Attr<&AxInstanceStaticInfo::iTeamMin>("iTeamMin", "int")
      .Attr<&AxInstanceStaticInfo::iTeamMax>("iTeamMax", "int")
      .Attr<&AxInstanceStaticInfo::iLevelMin>("iLevelMin", "int");
  m.Class<AxInstanceDynamicInfo>("AxInstanceDynamicInfo", "_p_AxInstanceDynamicInfo", "AxInstanceDynamicInfo *")
      .Constructor<>("AxInstanceDynamicInfo::AxInstanceDynamicInfo()")
      .Attr<&AxInstanceDynamicInfo::iEnterLevel>("iEnterLevel", "int")
      .Attr<&AxInstanceDynamicInfo::iEnterNum>("iEnterNum", "int")
      .Attr<&AxInstanceDynamicInfo::iGSLimit>("iGSLimit", "int");
  m.Class<AxInstanceChooseLevel>("AxInstanceChooseLevel", "_p_AxInstanceChooseLevel", "AxInstanceChooseLevel *")
      .Constructor<>("AxInstanceChooseLevel()")
      .Attr<&AxInstanceChooseLevel::MapId>("MapId", "int")
      .Attr<&AxInstanceChooseLevel::Level>("Level", "int")
      .Attr<&AxInstanceChooseLevel::TeamGs>("TeamGs", "int")
      .Attr<&AxInstanceChooseLevel::MemberLevelLimit>("MemberLevelLimit", "int")
      .Attr<&AxInstanceChooseLevel::LevelTip>("LevelTip", "std::string const &");
  ScriptBindDeclareVector<AxInstanceChooseLevel, 97612893u>(
      m, {"InstanceChooseLevelVector", "_p_std__vectorT_AxInstanceChooseLevel_t",
          "std::vector< AxInstanceChooseLevel > *", "std::vector< AxInstanceChooseLevel >",
          "std::vector<(AxInstanceChooseLevel)>", "AxInstanceChooseLevel"});
  m.Function<&AxGetInstanceStaticInfo>("AxGetInstanceStaticInfo(int)");
  m.Function<&AxInstanceNeedChooseLevel>("AxInstanceNeedChooseLevel(int)");
  m.Function<&AxGetInstanceChooseLevels>("AxGetInstanceChooseLevels(int)");
  m.Function<&AxGetInstanceDynamicInfo>("AxGetInstanceDynamicInfo(int)");
  m.Function<&AxGetInstanceMemberCount>("AxGetInstanceMemberCount(int)");
  m.Function<&AxGetInstanceMemberId>("AxGetInstanceMemberId(int)");
  m.Function<&AxGetInstanceMemberMapResReady>("AxGetInstanceMemberMapResReady(int)");
  m.Function<&AxGetInstanceIcon>("AxGetInstanceIcon(int,int,int)");
  m.Function<&FillReward>("FillInstanceRewardInfo", "FillInstanceRewardInfo(AxInstanceRewardInfo &,int,int)");

  m.Function<&GetInstanceData_IntCount>("GetInstanceData_IntCount()");
  m.Function<&GetInstanceData_U64Count>("GetInstanceData_U64Count()");
  m.Function<&GetInstanceData_CustomCount>("GetInstanceData_CustomCount()");
  m.Function<&DataInt>("GetInstanceData_Int", "GetInstanceData_Int(int)");
  m.Overloads("SendInstanceReq", {ScriptBindFn<&Req5>("SendInstanceReq(int,int,int,AxIdType,AxIdType)"),
                                  ScriptBindFn<&Req4>("SendInstanceReq(int,int,int,AxIdType)"),
                                  ScriptBindFn<&Req3>("SendInstanceReq(int,int,int)"),
                                  ScriptBindFn<&Req2>("SendInstanceReq(int,int)"),
                                  ScriptBindFn<&Req1>("SendInstanceReq(int)")});
  // The last run's award: copies of the instance manager's record, its entries copied out.
  m.Class<InstanceAwardItem>("InstanceAwardItem", "_p_InstanceAwardItem", "InstanceAwardItem *")
      .Constructor<>("InstanceAwardItem()")
      .Attr<&InstanceAwardItem::iItemType>("iItemType", "int")
      .Attr<&InstanceAwardItem::iItemTypeId>("iItemTypeId", "int")
      .Attr<&InstanceAwardItem::iItemCount>("iItemCount", "int");
  m.Class<InstancePlayerHurtInfo>("InstancePlayerHurtInfo", "_p_InstancePlayerHurtInfo", "InstancePlayerHurtInfo *")
      .Constructor<>("InstancePlayerHurtInfo()")
      .Attr<&InstancePlayerHurtInfo::szName>("szName", "std::string const &")
      .Attr<&InstancePlayerHurtInfo::iHurtValue>("iHurtValue", "int");
  m.Class<InstanceAwardInfo>("InstanceAwardInfo", "_p_InstanceAwardInfo", "InstanceAwardInfo *")
      .Constructor<>("InstanceAwardInfo()")
      .Attr<&InstanceAwardInfo::iResult>("iResult", "int")
      .Attr<&InstanceAwardInfo::iInstance>("iInstance", "int")
      .Attr<&InstanceAwardInfo::iSpendTime>("iSpendTime", "int")
      .Attr<&InstanceAwardInfo::iRemainTime>("iRemainTime", "int")
      .Attr<&InstanceAwardInfo::iMaxHurt>("iMaxHurt", "int")
      .Attr<&InstanceAwardInfo::iExp>("iExp", "int")
      .Attr<&InstanceAwardInfo::iExpExtra>("iExpExtra", "int")
      .Attr<&InstanceAwardInfo::iSilver>("iSilver", "int")
      .Attr<&InstanceAwardInfo::iSilverExtra>("iSilverExtra", "int")
      .Attr<&InstanceAwardInfo::iSilverBind>("iSilverBind", "int")
      .Attr<&InstanceAwardInfo::iSilverBindExtra>("iSilverBindExtra", "int")
      .Method<&InstanceAwardInfo::GetPlayerCount>("GetPlayerCount", "GetPlayerCount(InstanceAwardInfo *)")
      .Method<&InstanceAwardInfo::GetPlayer>("GetPlayer", "GetPlayer(InstanceAwardInfo *,unsigned int)")
      .Method<&InstanceAwardInfo::GetItemCount>("GetItemCount", "GetItemCount(InstanceAwardInfo *)")
      .Method<&InstanceAwardInfo::GetItem>("GetItem", "GetItem(InstanceAwardInfo *,unsigned int)")
      .Method<&InstanceAwardInfo::Clear>("Clear", "Clear(InstanceAwardInfo *)")
      .Method<&InstanceAwardInfo::AddPlayer>("AddPlayer", "AddPlayer(InstanceAwardInfo *,InstancePlayerHurtInfo &)")
      .Method<&InstanceAwardInfo::AddItem>("AddItem", "AddItem(InstanceAwardInfo *,InstanceAwardItem &)");
  m.Function<&AxGetInstanceAwardInfo>("AxGetInstanceAwardInfo()");

  m.Function<&AxIsQSZInfoForAllTeam>("AxIsQSZInfoForAllTeam()");
  m.Function<&AxGetQSZEnterInfoNum>("AxGetQSZEnterInfoNum()");
  m.Function<&AxGetQSZEnterInfoName>("AxGetQSZEnterInfoName(int)");
  m.Function<&AxGetQSZEnterInfoLevelNum>("AxGetQSZEnterInfoLevelNum(int)");

  m.Class<sClientSwitchDesc>("sClientSwitchDesc", "_p_sClientSwitchDesc", "sClientSwitchDesc *")
      .Constructor<>("sClientSwitchDesc()")
      .Attr<&sClientSwitchDesc::map_id>("map_id", "int")
      .Attr<&sClientSwitchDesc::session_type>("session_type", "int")
      .Attr<&sClientSwitchDesc::map_type>("map_type", "int")
      .Attr<&sClientSwitchDesc::map_number>("map_number", "int")
      .Attr<&sClientSwitchDesc::map_name>("map_name", "std::string const &");
  m.Class<sClientSwitchInfo>("sClientSwitchInfo", "_p_sClientSwitchInfo", "sClientSwitchInfo *")
      .Constructor<>("sClientSwitchInfo()")
      .Attr<&sClientSwitchInfo::map_index>("map_index", "int")
      .Attr<&sClientSwitchInfo::map_status>("map_status", "int");
  m.Function<&AxTransGetDesc>("AxTransGetDesc()");
  m.Function<&AxTransGetMapSwitchNumber>("AxTransGetMapSwitchNumber()");
  m.Function<&AxTransGetMapSwitchInfo>("AxTransGetMapSwitchInfo(int)");
  m.Function<&AxTransInstanceRequest>("AxTransInstanceRequest(int)");
}
