// The server-driven activities of "GameScript": the picture check's requests, the activities'
// open states, the sign-up lists (their requests, queries and the table classes, handed to the
// scripts as copies), the weekend activity and the boss indicator.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportClientHelpers.h"
#include "GameSource/ZQGameLib/session/AxBossIndicatorSupport.h"
#include "GameSource/ZQGameLib/session/SignupSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/systems/AxVerifyCodeSupport.h"
#include "GameSource/ZQGameLib/systems/AxWeekendActivitySupport.h"
#include "engine/scriptbind/ScriptBindVector.h"
#include "engine/util/DateTime.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

#include <stdexcept>
#include <string>

namespace activity_bindings {

int IsActivityOpened(int id) {
  const AxActivityManager* activities = GetActivityManager();
  return activities ? int(activities->IsActivityOpened(id)) : 0;
}

bool IsActivityGroupOpened(int group) {
  const AxActivityManager* activities = GetActivityManager();
  return activities && activities->IsActivityGroupOpened(group);
}

void SignupSetDynaData(int id, const SignupDynaData& data) { GetSignupSystem()->SetDynaData(id, data); }
void SignupSign(int id) { GetSignupSystem()->Sign(id); }
void SignupSignFix(int id) { GetSignupSystem()->SignFix(id); }
void SignupCancel(int id) { GetSignupSystem()->Cancel(id); }
void SignupChangeInst(int id) { GetSignupSystem()->ChangeInst(id); }
void SignupChangePage(int id, int offset, int size) { GetSignupSystem()->ChangePage(id, offset, size); }
void SignupRefreshPosition(int id, AxIdType key) {
  GetSignupSystem()->RefreshPosition(id, uint64_t(key.high) << 32 | key.low);
}
int SignupGetIdentity(int id, int index) { return GetSignupSystem()->GetIdentity(id, index); }
int SignupGetTotalCount(int id) { return GetSignupSystem()->GetTotalCount(id); }
int SignupGetOffset(int id) { return GetSignupSystem()->GetOffset(id); }
int SignupGetSigned(int id) { return GetSignupSystem()->GetSigned(id); }
SignupDataTable SignupGetTable(int id) { return GetSignupSystem()->GetTable(id); }
SignupInstData SignupGetInst(int id) { return GetSignupSystem()->GetInst(id); }
SignupDataTable SignupGetTestTable() { return SignupSystem::GetTestTable(); }
// A count past what a sign-up answer carries is an error, the table unchanged.
void SetRowCount(SignupDataTable* table, int count) {
  if (!table->SetRowCount(count))
    throw std::length_error(std::to_string(count) + " rows asked, at most " + std::to_string(SignupDataTable::kMaxRows));
}
void SetColCount(SignupDataTable* table, int row, int count) {
  if (!table->SetColCount(row, count))
    throw std::length_error(std::to_string(count) + " cells asked, at most " + std::to_string(SignupDataTable::kMaxCols));
}
// The marriage views' methods on each view's own type.
template <class V>
bool EntryValid(const V* e) { return e->IsValid(); }
template <class V>
std::string FemaleName(const V* e) { return e->GetFemaleName(); }
template <class V>
std::string FemaleFamilyName(const V* e) { return e->GetFemaleFamilyName(); }
template <class V>
AxIdType FemaleRid(const V* e) { return AxIdType::FromValue(e->GetFemaleRid()); }
template <class V>
void UpdateAvator(const V* e, const char* window) { e->UpdateAvator(window); }
std::string ItemString(const SignupDataItem* item) { return item->GetString(); }

// The date as the scripts hold it: the value of a DateTime.
std::vector<int> WeekendActivityIds(double date) {
  const std::vector<int32_t> ids = AxGetWeekendActivityIds(DateTime::FromBeijingTime(uint32_t(int64_t(date))));
  return std::vector<int>(ids.begin(), ids.end());
}
void WeekendTimeQuery(int activity) { AxWeekendActivityOnlineTimeQuery(activity); }
void WeekendComplete(int reward) { AxWeekendActivityCompleteReq(reward); }
bool IsCompleted(const AxWeekendActivityCompleteMask* mask, int index) { return mask->IsCompleted(index); }

BossInfoVector BossInfoByPage(const std::string& page) { return AxBossIndicatorSupport::Instance().GetBossInfoByPage(page); }
bool RefreshBossInfoByPage(const std::string& page) { return AxBossIndicatorSupport::Instance().RefreshBossInfoByPage(page); }
BossRewardsVector BossRewards(int monster) { return AxBossIndicatorSupport::Instance().GetBossRewards(monster); }

}  // namespace activity_bindings

void DeclareGameScriptActivityBindings(ScriptBindModuleDecl& m) {
  namespace ab = activity_bindings;
  m.Function<&AxVerifyCodeRequire>("AxVerifyCodeRequire()");
  m.Function<&AxVerifyCodeRefresh>("AxVerifyCodeRefresh()");
  m.Function<&AxVerifyCodeCommitCode>("AxVerifyCodeCommitCode(char const *)");
  m.Function<&AxVerifyCodeUIPoped>("AxVerifyCodeUIPoped()");
  m.Function<&AxGetVerifyCodeLastTick>("AxGetVerifyCodeLastTick()");
  m.Function<&ab::IsActivityOpened>("AxIsActivityOpened", "AxIsActivityOpened(int)");
  m.Function<&ab::IsActivityGroupOpened>("AxIsActivityGroupOpened", "AxIsActivityGroupOpened(int)");

  m.Class<SignupDataItem>("SignupDataItem", "_p_SignupDataItem", "SignupDataItem *")
      .Constructor<>("SignupDataItem::SignupDataItem()")
      .Method<&SignupDataItem::GetType>("GetType", "SignupDataItem::GetType(SignupDataItem const *)")
      .Method<&SignupDataItem::GetKey>("GetKey", "SignupDataItem::GetKey(SignupDataItem const *)")
      .Method<&SignupDataItem::GetInt>("GetInt", "SignupDataItem::GetInt(SignupDataItem const *)")
      .Method<&SignupDataItem::GetU64>("GetU64", "SignupDataItem::GetU64(SignupDataItem const *)")
      .Method<&ab::ItemString>("GetString", "SignupDataItem::GetString(SignupDataItem const *)");
  m.Class<SignupDataTable>("SignupDataTable", "_p_SignupDataTable", "SignupDataTable *")
      .Constructor<>("SignupDataTable::SignupDataTable()")
      .Method<&SignupDataTable::GetRowCount>("GetRowCount", "SignupDataTable::GetRowCount(SignupDataTable const *)")
      .Method<&SignupDataTable::GetColCount>("GetColCount", "SignupDataTable::GetColCount(SignupDataTable const *,int)")
      .Method<&SignupDataTable::GetItem>("GetItem", "SignupDataTable::GetItem(SignupDataTable const *,int,int)")
      .Method<&ab::SetRowCount>("SetRowCount", "SignupDataTable::SetRowCount(SignupDataTable *,int)")
      .Method<&ab::SetColCount>("SetColCount", "SignupDataTable::SetColCount(SignupDataTable *,int,int)")
      .Method<&SignupDataTable::SetItem>("SetItem",
                                         "SignupDataTable::SetItem(SignupDataTable *,int,int,SignupDataItem const &)")
      .Method<&SignupDataTable::Clear>("Clear", "SignupDataTable::Clear(SignupDataTable *)");
  m.Class<DynaDataMarriageBeSpoke>("DynaDataMarriageBeSpoke", "_p_DynaDataMarriageBeSpoke", "DynaDataMarriageBeSpoke *")
      .Method<&ab::EntryValid<DynaDataMarriageBeSpoke>>("IsValid", "DynaDataMarriageBeSpoke::IsValid(DynaDataMarriageBeSpoke const *)")
      .Method<&ab::FemaleName<DynaDataMarriageBeSpoke>>("GetFemaleName", "DynaDataMarriageBeSpoke::GetFemaleName(DynaDataMarriageBeSpoke const *)")
      .Method<&ab::FemaleFamilyName<DynaDataMarriageBeSpoke>>("GetFemaleFamilyName",
                                     "DynaDataMarriageBeSpoke::GetFemaleFamilyName(DynaDataMarriageBeSpoke const *)")
      .Method<&ab::FemaleRid<DynaDataMarriageBeSpoke>>("GetFemaleRid", "DynaDataMarriageBeSpoke::GetFemaleRid(DynaDataMarriageBeSpoke const *)")
      .Method<&DynaDataMarriageBeSpoke::GetFemaleCharm>("GetFemaleCharm",
                                                       "DynaDataMarriageBeSpoke::GetFemaleCharm(DynaDataMarriageBeSpoke const *)")
      .Method<&ab::UpdateAvator<DynaDataMarriageBeSpoke>>("UpdateAvator",
                                                     "DynaDataMarriageBeSpoke::UpdateAvator(DynaDataMarriageBeSpoke const *,char const *)");
  m.Class<DynaDataMarriageSignUp>("DynaDataMarriageSignUp", "_p_DynaDataMarriageSignUp", "DynaDataMarriageSignUp *")
      .Method<&ab::EntryValid<DynaDataMarriageSignUp>>("IsValid", "DynaDataMarriageSignUp::IsValid(DynaDataMarriageSignUp const *)")
      .Method<&ab::FemaleName<DynaDataMarriageSignUp>>("GetFemaleName", "DynaDataMarriageSignUp::GetFemaleName(DynaDataMarriageSignUp const *)")
      .Method<&ab::FemaleFamilyName<DynaDataMarriageSignUp>>("GetFemaleFamilyName",
                                     "DynaDataMarriageSignUp::GetFemaleFamilyName(DynaDataMarriageSignUp const *)")
      .Method<&ab::FemaleRid<DynaDataMarriageSignUp>>("GetFemaleRid", "DynaDataMarriageSignUp::GetFemaleRid(DynaDataMarriageSignUp const *)")
      .Method<&ab::UpdateAvator<DynaDataMarriageSignUp>>("UpdateAvator",
                                                    "DynaDataMarriageSignUp::UpdateAvator(DynaDataMarriageSignUp const *,char const *)");
  m.Class<SignupInstData>("SignupInstData", "_p_SignupInstData", "SignupInstData *")
      .Constructor<>("SignupInstData::SignupInstData()")
      .Method<&SignupInstData::GetSignUpState>("GetSignUpState", "SignupInstData::GetSignUpState(SignupInstData const *)")
      .Method<&SignupInstData::GetMarriageSignUpBeSpoke>("GetMarriageSignUpBeSpoke",
                                                         "SignupInstData::GetMarriageSignUpBeSpoke(SignupInstData const *)")
      .Method<&SignupInstData::GetMarriageSignUpData>("GetMarriageSignUpData",
                                                      "SignupInstData::GetMarriageSignUpData(SignupInstData const *)")
      .Method<&SignupInstData::Clear>("Clear", "SignupInstData::Clear(SignupInstData *)");
  m.Class<SignupDynaData>("SignupDynaData", "_p_SignupDynaData", "SignupDynaData *")
      .Constructor<>("SignupDynaData::SignupDynaData()")
      .Method<&SignupDynaData::Clear>("Clear", "SignupDynaData::Clear(SignupDynaData *)")
      .Method<&SignupDynaData::SetMarriageSignupDynData>("SetMarriageSignupDynData",
                                                         "SignupDynaData::SetMarriageSignupDynData(SignupDynaData *,int,int)")
      .Method<&SignupDynaData::SetFireWarSignupDynData>("SetFireWarSignupDynData",
                                                        "SignupDynaData::SetFireWarSignupDynData(SignupDynaData *,int)");
  m.Function<&ab::SignupSetDynaData>("AxSignupSetDynaData", "AxSignupSetDynaData(int,SignupDynaData const &)");
  m.Function<&ab::SignupSign>("AxSignupSign", "AxSignupSign(int)");
  m.Function<&ab::SignupSignFix>("AxSignupSignFix", "AxSignupSignFix(int)");
  m.Function<&ab::SignupCancel>("AxSignupCancel", "AxSignupCancel(int)");
  m.Function<&ab::SignupChangeInst>("AxSignupChangeInst", "AxSignupChangeInst(int)");
  m.Function<&ab::SignupChangePage>("AxSignupChangePage", "AxSignupChangePage(int,int,int)");
  m.Function<&ab::SignupRefreshPosition>("AxSignupRefreshPosition", "AxSignupRefreshPosition(int,AxIdType)");
  m.Function<&ab::SignupGetIdentity>("AxSignupGetIdentity", "AxSignupGetIdentity(int,int)");
  m.Function<&ab::SignupGetTotalCount>("AxSignupGetTotalCount", "AxSignupGetTotalCount(int)");
  m.Function<&ab::SignupGetOffset>("AxSignupGetOffset", "AxSignupGetOffset(int)");
  m.Function<&ab::SignupGetSigned>("AxSignupGetSigned", "AxSignupGetSigned(int)");
  m.Function<&ab::SignupGetTable>("AxSignupGetTable", "AxSignupGetTable(int)");
  m.Function<&ab::SignupGetInst>("AxSignupGetInst", "AxSignupGetInst(int)");
  m.Function<&ab::SignupGetTestTable>("AxSignupGetTestTable", "AxSignupGetTestTable()");

  m.Function<&ab::WeekendActivityIds>("AxGetWeekendActivityIds", "AxGetWeekendActivityIds(double)");
  m.Function<&ab::WeekendTimeQuery>("AxWeekendActivityOnlineTimeQuery", "AxWeekendActivityOnlineTimeQuery(int)");
  m.Function<&ab::WeekendComplete>("AxWeekendActivityCompleteReq", "AxWeekendActivityCompleteReq(int)");
  m.Class<AxWeekendActivityCompleteMask>("AxWeekendActivityCompleteMask", "_p_AxWeekendActivityCompleteMask",
                                         "AxWeekendActivityCompleteMask *")
      .Constructor<>("AxWeekendActivityCompleteMask::AxWeekendActivityCompleteMask()")
      .Method<&ab::IsCompleted>("IsCompleted", "AxWeekendActivityCompleteMask::IsCompleted(AxWeekendActivityCompleteMask const *,int)");

  using BI = AxBossInfo;
  m.Class<BI>("AxBossInfo", "_p_AxBossInfo", "AxBossInfo *")
      .Constructor<>("AxBossInfo::AxBossInfo()")
      .Attr<&BI::monsterId>("monsterId", "int")
      .Attr<&BI::monsterName>("monsterName", "std::string const &")
      .Attr<&BI::minLevel>("minLevel", "int")
      .Attr<&BI::mapId>("mapId", "int")
      .Attr<&BI::posX>("posX", "int")
      .Attr<&BI::posY>("posY", "int")
      .Attr<&BI::pathListString>("pathListString", "std::string const &")
      .Attr<&BI::appearanceId>("appearanceId", "int")
      .Attr<&BI::avatarBgImage>("avatarBgImage", "std::string const &")
      .Attr<&BI::mapIconImage>("mapIconImage", "std::string const &")
      .Attr<&BI::pageName>("pageName", "std::string const &")
      .Attr<&BI::status>("status", "int")
      .Attr<&BI::refreshTime>("refreshTime", "int")
      .Attr<&BI::currentHPRate>("currentHPRate", "int")
      .Attr<&BI::refreshType>("refreshType", "int")
      .Attr<&BI::warriorRewardId>("warriorRewardId", "int")
      .Attr<&BI::assassinRewardId>("assassinRewardId", "int")
      .Attr<&BI::archerRewardId>("archerRewardId", "int")
      .Attr<&BI::mageRewardId>("mageRewardId", "int")
      .Attr<&BI::priestRewardId>("priestRewardId", "int");
  using RI = AxInstanceRewardInfo;
  m.Class<RI>("AxInstanceRewardInfo", "_p_AxInstanceRewardInfo", "AxInstanceRewardInfo *")
      .Constructor<>("AxInstanceRewardInfo::AxInstanceRewardInfo()")
      .Attr<&RI::bValid>("bValid", "bool")
      .Attr<&RI::strIcon>("strIcon", "std::string const &")
      .Attr<&RI::strTip>("strTip", "std::string const &")
      .Attr<&RI::iItemTypeId>("iItemTypeId", "int")
      .Attr<&RI::iItemType>("iItemType", "int");
  ScriptBindDeclareVector<AxBossInfo, 21474836u>(
      m, {"BossInfoVector", "_p_std__vectorT_AxBossInfo_t", "std::vector< AxBossInfo > *",
          "std::vector< AxBossInfo >", "std::vector<(AxBossInfo)>", "AxBossInfo"});
  ScriptBindDeclareVector<AxInstanceRewardInfo, 63161283u>(
      m, {"BossRewardsVector", "_p_std__vectorT_AxInstanceRewardInfo_t",
          "std::vector< AxInstanceRewardInfo > *", "std::vector< AxInstanceRewardInfo >",
          "std::vector<(AxInstanceRewardInfo)>", "AxInstanceRewardInfo"});
  m.Function<&ab::BossInfoByPage>("AxGetBossInfoByPage", "AxGetBossInfoByPage(std::string const &)");
  m.Function<&ab::RefreshBossInfoByPage>("AxRefreshBossInfoByPage", "AxRefreshBossInfoByPage(std::string const &)");
  m.Function<&ab::BossRewards>("AxGetBossRewards", "AxGetBossRewards(int)");
}
