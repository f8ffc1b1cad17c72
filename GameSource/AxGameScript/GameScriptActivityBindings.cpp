// The server-driven activities of "GameScript": the picture check's requests, the activities'
// open states, the sign-up lists (their requests, queries and the table classes, handed to the
// scripts as copies).
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportClientHelpers.h"
#include "GameSource/ZQGameLib/session/SignupSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/systems/AxVerifyCodeSupport.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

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
std::string FemaleName(const DynaDataMarriageEntry* e) { return e->GetFemaleName(); }
std::string FemaleFamilyName(const DynaDataMarriageEntry* e) { return e->GetFemaleFamilyName(); }
AxIdType FemaleRid(const DynaDataMarriageEntry* e) { return AxIdType::FromValue(e->GetFemaleRid()); }
std::string ItemString(const SignupDataItem* item) { return item->GetString(); }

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
      .Method<&SignupDataTable::SetRowCount>("SetRowCount", "SignupDataTable::SetRowCount(SignupDataTable *,int)")
      .Method<&SignupDataTable::SetColCount>("SetColCount", "SignupDataTable::SetColCount(SignupDataTable *,int,int)")
      .Method<&SignupDataTable::SetItem>("SetItem",
                                         "SignupDataTable::SetItem(SignupDataTable *,int,int,SignupDataItem const &)")
      .Method<&SignupDataTable::Clear>("Clear", "SignupDataTable::Clear(SignupDataTable *)");
  m.Class<DynaDataMarriageBeSpoke>("DynaDataMarriageBeSpoke", "_p_DynaDataMarriageBeSpoke", "DynaDataMarriageBeSpoke *")
      .Method<&DynaDataMarriageBeSpoke::IsValid>("IsValid", "DynaDataMarriageBeSpoke::IsValid(DynaDataMarriageBeSpoke const *)")
      .Method<&ab::FemaleName>("GetFemaleName", "DynaDataMarriageBeSpoke::GetFemaleName(DynaDataMarriageBeSpoke const *)")
      .Method<&ab::FemaleFamilyName>("GetFemaleFamilyName",
                                     "DynaDataMarriageBeSpoke::GetFemaleFamilyName(DynaDataMarriageBeSpoke const *)")
      .Method<&ab::FemaleRid>("GetFemaleRid", "DynaDataMarriageBeSpoke::GetFemaleRid(DynaDataMarriageBeSpoke const *)")
      .Method<&DynaDataMarriageBeSpoke::GetFemaleCharm>("GetFemaleCharm",
                                                       "DynaDataMarriageBeSpoke::GetFemaleCharm(DynaDataMarriageBeSpoke const *)")
      .Method<&DynaDataMarriageBeSpoke::UpdateAvator>("UpdateAvator",
                                                     "DynaDataMarriageBeSpoke::UpdateAvator(DynaDataMarriageBeSpoke const *,char const *)");
  m.Class<DynaDataMarriageSignUp>("DynaDataMarriageSignUp", "_p_DynaDataMarriageSignUp", "DynaDataMarriageSignUp *")
      .Method<&DynaDataMarriageSignUp::IsValid>("IsValid", "DynaDataMarriageSignUp::IsValid(DynaDataMarriageSignUp const *)")
      .Method<&ab::FemaleName>("GetFemaleName", "DynaDataMarriageSignUp::GetFemaleName(DynaDataMarriageSignUp const *)")
      .Method<&ab::FemaleFamilyName>("GetFemaleFamilyName",
                                     "DynaDataMarriageSignUp::GetFemaleFamilyName(DynaDataMarriageSignUp const *)")
      .Method<&ab::FemaleRid>("GetFemaleRid", "DynaDataMarriageSignUp::GetFemaleRid(DynaDataMarriageSignUp const *)")
      .Method<&DynaDataMarriageSignUp::UpdateAvator>("UpdateAvator",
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
}
