// The instance functions of "GameScript": the instance records and the functions over tables 31
// to 35 and the instance manager in the header's order (texts, rewards, entering and leaving,
// the entry answer's members, the scene target), then the choose-level list, the last run's award
// and the transfer lines.
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportInstance.h"
#include "GameSource/AxGameScript/export/AxExportSteering.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/scriptbind/ScriptBindVector.h"

namespace instance_bindings {

// The form without an argument stores 0, so AxSetEnterInstanceTime() and AxSetEnterInstanceTime(0)
// do the same.
void EnterTime0() { AxSetEnterInstanceTime(0.0f); }
void EnterTime1(float seconds) { AxSetEnterInstanceTime(seconds); }
// The record is an in-out argument: the native function writes through the reference into the
// script's own object, and the bool goes back as the call's result.
bool FillReward(AxInstanceRewardInfo& info, int kind, int value) { return FillInstanceRewardInfo(info, kind, value); }
// The file name is taken by value to match the declared "std::string". The wrapper is void, so
// scripts get no result from setting a target.
void SceneTargetById(AxIdType unit, std::string file) { AxSetSceneTargetById(unit, file); }
void SceneTargetByPos(GePoint3 position, std::string file) { AxSetSceneTargetByPos(position, file); }

}  // namespace instance_bindings

// The record classes of each group are declared ahead of the functions that go with them; keep
// that order when adding to a group.
void DeclareGameScriptInstanceBindings(ScriptBindModuleDecl& m) {
  namespace ib = instance_bindings;
  // Each class carries three names: the one scripts use, the type's mangled pointer name and its
  // readable pointer text. They describe one type, so a rename has to touch them together.
  m.Class<AxInstanceStaticInfo>("AxInstanceStaticInfo", "_p_AxInstanceStaticInfo", "AxInstanceStaticInfo *")
      .Constructor<>("AxInstanceStaticInfo::AxInstanceStaticInfo()")
      .Attr<&AxInstanceStaticInfo::iDailyLimit>("iDailyLimit", "int")
      .Attr<&AxInstanceStaticInfo::iLimitTimesType>("iLimitTimesType", "int")
      .Attr<&AxInstanceStaticInfo::iTeamMin>("iTeamMin", "int")
      .Attr<&AxInstanceStaticInfo::iTeamMax>("iTeamMax", "int")
      .Attr<&AxInstanceStaticInfo::iLevelMin>("iLevelMin", "int");
  // The constructor text is qualified with the class name here and on the static record, while the
  // later records of this function use the short form.
  m.Class<AxInstanceDynamicInfo>("AxInstanceDynamicInfo", "_p_AxInstanceDynamicInfo", "AxInstanceDynamicInfo *")
      .Constructor<>("AxInstanceDynamicInfo::AxInstanceDynamicInfo()")
      .Attr<&AxInstanceDynamicInfo::iEnterLevel>("iEnterLevel", "int")
      .Attr<&AxInstanceDynamicInfo::iEnterNum>("iEnterNum", "int")
      .Attr<&AxInstanceDynamicInfo::iGSLimit>("iGSLimit", "int");
  using RI = AxInstanceRewardInfo;
  // Scripts build this record themselves and hand it to FillInstanceRewardInfo, so the constructor
  // without arguments is needed and not just a convenience.
  m.Class<RI>("AxInstanceRewardInfo", "_p_AxInstanceRewardInfo", "AxInstanceRewardInfo *")
      .Constructor<>("AxInstanceRewardInfo()")
      .Attr<&RI::bValid>("bValid", "bool")
      .Attr<&RI::strIcon>("strIcon", "std::string const &")
      .Attr<&RI::strTip>("strTip", "std::string const &")
      .Attr<&RI::iItemTypeId>("iItemTypeId", "int")
      .Attr<&RI::iItemType>("iItemType", "int");
  // Four ints and one text. Their sizes in the 32-bit build decide the size limit given to the
  // list of these records further down, so a new native field would change the figure.
  m.Class<AxInstanceChooseLevel>("AxInstanceChooseLevel", "_p_AxInstanceChooseLevel", "AxInstanceChooseLevel *")
      .Constructor<>("AxInstanceChooseLevel()")
      .Attr<&AxInstanceChooseLevel::MapId>("MapId", "int")
      .Attr<&AxInstanceChooseLevel::Level>("Level", "int")
      .Attr<&AxInstanceChooseLevel::TeamGs>("TeamGs", "int")
      .Attr<&AxInstanceChooseLevel::MemberLevelLimit>("MemberLevelLimit", "int")
      .Attr<&AxInstanceChooseLevel::LevelTip>("LevelTip", "std::string const &");

  // With a single string, the script name is the part in front of the parenthesis. Functions
  // reached through a wrapper in this function give the script name separately, since the wrapper
  // is called something else.
  m.Function<&AxGetInstanceDesc>("AxGetInstanceDesc(int)");
  m.Function<&AxGetInstanceFailText>("AxGetInstanceFailText(int)");
  m.Function<&AxGetInstanceSuccessText>("AxGetInstanceSuccessText(int)");
  m.Function<&AxGetInstanceName>("AxGetInstanceName(int)");
  // From here the functions differ in how many ints they take: two for the goods text and the
  // banner, three for the icon.
  m.Function<&AxGetInstanceGoodsUseText>("AxGetInstanceGoodsUseText(int,int)");
  m.Function<&AxGetInstanceBanner>("AxGetInstanceBanner(int,int)");
  m.Function<&AxGetInstanceIcon>("AxGetInstanceIcon(int,int,int)");
  m.Function<&AxLeaveInstance>("AxLeaveInstance()");
  m.Function<&AxGetInstanceStaticInfo>("AxGetInstanceStaticInfo(int)");
  m.Function<&AxGetInstanceDynamicInfo>("AxGetInstanceDynamicInfo(int)");
  m.Function<&AxEnterInstance>("AxEnterInstance()");
  // Both forms share one script name. EnterTime1 passes the script's number on and EnterTime0
  // supplies the zero.
  m.Overloads("AxSetEnterInstanceTime", {ScriptBindFn<&ib::EnterTime1>("AxSetEnterInstanceTime(float)"),
                                         ScriptBindFn<&ib::EnterTime0>("AxSetEnterInstanceTime()")});
  m.Function<&AxSetEnterInstanceLevel>("AxSetEnterInstanceLevel(int)");
  m.Function<&AxInstanceNeedChooseLevel>("AxInstanceNeedChooseLevel(int)");
  // The three member functions take one int each, the count included, so the count cannot be asked
  // for without an argument.
  m.Function<&AxGetInstanceMemberId>("AxGetInstanceMemberId(int)");
  m.Function<&AxGetInstanceMemberCount>("AxGetInstanceMemberCount(int)");
  m.Function<&AxGetInstanceMemberMapResReady>("AxGetInstanceMemberMapResReady(int)");
  m.Function<&AxSendInstanceEnterInfoReq>("AxSendInstanceEnterInfoReq(int)");
  // The reference in the text means that a script must create an AxInstanceRewardInfo first, pass
  // it in and then read the attributes of that same object.
  m.Function<&ib::FillReward>("FillInstanceRewardInfo", "FillInstanceRewardInfo(AxInstanceRewardInfo &,int,int)");
  m.Function<&GetInstanceMapID>("GetInstanceMapID()");
  // The two target functions have names of their own rather than being overloads, so the script's
  // choice of name decides whether an id or a position is expected as the first argument.
  m.Function<&ib::SceneTargetById>("AxSetSceneTargetById", "AxSetSceneTargetById(AxIdType,std::string)");
  m.Function<&ib::SceneTargetByPos>("AxSetSceneTargetByPos", "AxSetSceneTargetByPos(GePoint3,std::string)");
  m.Function<&AxClearSceneTarget>("AxClearSceneTarget()");
  m.Function<&AxGetInstanceHWHasReward>("AxGetInstanceHWHasReward(int)");

  // The limit is 4294967295 divided by 44, rounded down: four ints take 16 bytes and the text 28
  // in the 32-bit build. It is written out because sizeof in another build can give a different
  // element size.
  ScriptBindDeclareVector<AxInstanceChooseLevel, 97612893u>(
      m, {"InstanceChooseLevelVector", "_p_std__vectorT_AxInstanceChooseLevel_t",
          "std::vector< AxInstanceChooseLevel > *", "std::vector< AxInstanceChooseLevel >",
          "std::vector<(AxInstanceChooseLevel)>", "AxInstanceChooseLevel"});
  // This comes after the list type above, through which scripts reach the elements.
  m.Function<&AxGetInstanceChooseLevels>("AxGetInstanceChooseLevels(int)");

  // The last run's award: copies of the instance manager's record, its entries copied out.
  m.Class<InstanceAwardItem>("InstanceAwardItem", "_p_InstanceAwardItem", "InstanceAwardItem *")
      .Constructor<>("InstanceAwardItem()")
      .Attr<&InstanceAwardItem::iItemType>("iItemType", "int")
      .Attr<&InstanceAwardItem::iItemTypeId>("iItemTypeId", "int")
      .Attr<&InstanceAwardItem::iItemCount>("iItemCount", "int");
  // The player and item records are declared before the award record because AddPlayer and AddItem
  // below take them as arguments.
  m.Class<InstancePlayerHurtInfo>("InstancePlayerHurtInfo", "_p_InstancePlayerHurtInfo", "InstancePlayerHurtInfo *")
      .Constructor<>("InstancePlayerHurtInfo()")
      .Attr<&InstancePlayerHurtInfo::szName>("szName", "std::string const &")
      .Attr<&InstancePlayerHurtInfo::iHurtValue>("iHurtValue", "int");
  // The numbers are plain attributes, but the player and item lists are reached only through
  // methods: a count, a getter that takes an unsigned position, and an add. Clear and the add
  // methods work on the object they are called on.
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
  // Since scripts hold a copy, calling Clear or AddItem on the result leaves the instance
  // manager's record as it was. A script that wants newer values has to call this again.
  m.Function<&AxGetInstanceAwardInfo>("AxGetInstanceAwardInfo()");

  // The transfer lines use two records: this one describes a map with its name, while
  // sClientSwitchInfo below holds just an index and a status.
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
  // The number is asked for without an argument, while AxTransGetMapSwitchInfo takes an int that
  // picks one record.
  m.Function<&AxTransGetMapSwitchNumber>("AxTransGetMapSwitchNumber()");
  m.Function<&AxTransGetMapSwitchInfo>("AxTransGetMapSwitchInfo(int)");
  // This is the one transfer function here that makes a request; the three above it are getters.
  m.Function<&AxTransInstanceRequest>("AxTransInstanceRequest(int)");
}
