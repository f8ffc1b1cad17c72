// The server-driven activities of "GameScript": the picture check's requests, the activities'
// open states, the sign-up lists (their requests, queries and the table classes, handed to the
// scripts as copies), the day's recommended to-do items and the boss indicator (the weekend
// activities: GameScriptWeekendBindings.cpp).
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportClientHelpers.h"
#include "GameSource/ZQGameLib/session/AxBossIndicatorSupport.h"
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/SignupSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/systems/AxVerifyCodeSupport.h"
#include "engine/scriptbind/ScriptBindVector.h"
#include "engine/util/DateTime.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "zqproto.h"

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace activity_bindings {

// The stored status as scripts read it: open or not.
bool IsActivityOpened(int id) {
  // A missing manager gives false instead of a crash. The manager answers with a number, and every
  // nonzero value counts as open, so a script cannot tell one nonzero status from another.
  const AxActivityManager* activities = GetActivityManager();
  return activities && activities->IsActivityOpened(id) != 0;
}

bool IsActivityGroupOpened(int group) {
  // The same null test as for a single activity: without a manager no group is open. The manager's
  // answer for the group is returned as it stands, with no status comparison here.
  const AxActivityManager* activities = GetActivityManager();
  return activities && activities->IsActivityGroupOpened(group);
}

void SignupSetDynaData(int id, const SignupDynaData& data) { GetSignupSystem()->SetDynaData(id, data); }
void SignupSign(int id) { GetSignupSystem()->Sign(id); }
void SignupSignFix(int id) { GetSignupSystem()->SignFix(id); }
void SignupCancel(int id) { GetSignupSystem()->Cancel(id); }
void SignupChangeInst(int id) { GetSignupSystem()->ChangeInst(id); }
// Offset and size are passed on as the script gave them; no clamping happens at this level, so
// negative or oversized pages are for ChangePage to judge.
void SignupChangePage(int id, int offset, int size) { GetSignupSystem()->ChangePage(id, offset, size); }
void SignupRefreshPosition(int id, AxIdType key) {
  // Joins the two halves of the id into the one 64-bit number RefreshPosition takes. The cast must
  // come before the shift, so that the shift runs in 64 bits; on a 32-bit value a shift by 32 is
  // undefined. The shift binds tighter than the or, so high 1 and low 2 give 4294967296 + 2 =
  // 4294967298.
  GetSignupSystem()->RefreshPosition(id, uint64_t(key.high) << 32 | key.low);
}
int SignupGetIdentity(int id, int index) { return GetSignupSystem()->GetIdentity(id, index); }
int SignupGetTotalCount(int id) { return GetSignupSystem()->GetTotalCount(id); }
int SignupGetOffset(int id) { return GetSignupSystem()->GetOffset(id); }
// The stored value is a number; the comparison turns every nonzero value into true, and the number
// itself does not reach the script.
bool SignupGetSigned(int id) { return GetSignupSystem()->GetSigned(id) != 0; }
// Returned by value, so the script holds a table object of its own and must ask again to see what
// a later answer brought.
SignupDataTable SignupGetTable(int id) { return GetSignupSystem()->GetTable(id); }
SignupInstData SignupGetInst(int id) { return GetSignupSystem()->GetInst(id); }
// Built in one temporary, assigned to a second and copied out: the same as one copy.
SignupDataTable SignupGetTestTable() {
  SignupDataTable built = SignupSystem::GetTestTable();
  SignupDataTable assigned;
  assigned = built;
  return assigned;
}
SignupDataTable DefaultTable() { return SignupDataTable::Default(); }
// A count past what a sign-up answer carries is an error, the table unchanged; a row past the
// native int range is outside the table.
void SetRowCount(SignupDataTable* table, uint32_t count) {
  // The test runs on the unsigned value, before it is narrowed. A count of 4294967295 is therefore
  // refused here, where the cast alone would have turned it into -1. The limit is cast to unsigned
  // as well, so both sides of the comparison have the same type.
  if (count > uint32_t(SignupDataTable::kMaxRows))
    throw std::length_error(std::to_string(count) + " rows asked, at most " + std::to_string(SignupDataTable::kMaxRows));
  // Reached only with a count from 0 to kMaxRows, so the cast cannot change the value.
  table->SetRowCount(int32_t(count));
}
void SetColCount(SignupDataTable* table, uint32_t row, uint32_t count) {
  // The count is judged before the row. Too many cells is thus an error even when the row lies
  // outside the table, while a bad row with an acceptable count passes silently.
  if (count > uint32_t(SignupDataTable::kMaxCols))
    throw std::length_error(std::to_string(count) + " cells asked, at most " + std::to_string(SignupDataTable::kMaxCols));
  // Row 2147483647 is the last one handed on; 2147483648 would turn negative in the cast and is
  // dropped without an error. A row below that limit but past the table's current rows still
  // reaches SetColCount, which decides what becomes of it.
  if (row <= uint32_t(INT32_MAX)) table->SetColCount(int32_t(row), int32_t(count));
}
// A free function whose first parameter is the table can be bound as a method: the object the
// script calls it on arrives in that parameter. The other table wrappers here work the same way.
void ClearTable(SignupDataTable* table) { table->Clear(); }

// At most count of the day's recommended to-do items; none outside the world.
std::vector<ToDoModel> RecommandList(int count) {
  // The smart pointer keeps a reference to the manager for the length of the call. Both branches
  // of the conditional need one type, which is why the empty list is spelled out. The count is
  // passed on unchecked, so zero and negative values are for GetRecommendList to handle.
  NiPointer<AxToDoListMgr> todo = GetToDoListMgr();
  return todo ? todo->GetRecommendList(count) : std::vector<ToDoModel>();
}
// Rows and columns as the scripts give them: unsigned, past the native int range nothing.
uint32_t RowCount(const SignupDataTable* table) { return uint32_t(table->GetRowCount()); }
uint32_t ColCount(const SignupDataTable* table, uint32_t row) {
  // A row that does not fit the native int reports no cells, so a script loop over its columns
  // simply does not run. Without the test, row 4294967295 would be asked for as row -1.
  return row <= uint32_t(INT32_MAX) ? uint32_t(table->GetColCount(int32_t(row))) : 0u;
}
SignupDataItem Item(const SignupDataTable* table, uint32_t row, uint32_t column) {
  // One index out of the int range is enough to give the default item, and the table is not
  // consulted. A script therefore always gets an item object back from this branch and can call
  // its getters without a nil test.
  if (row > uint32_t(INT32_MAX) || column > uint32_t(INT32_MAX)) return SignupDataItem::Default();
  return table->GetItem(int32_t(row), int32_t(column));
}
void SetItem(SignupDataTable* table, uint32_t row, uint32_t column, const SignupDataItem& item) {
  // A cell out of the int range drops the write without an error, unlike the count setters, which
  // throw on too large a count. A script that must know whether the write took effect has to read
  // the cell back.
  if (row <= uint32_t(INT32_MAX) && column <= uint32_t(INT32_MAX)) table->SetItem(int32_t(row), int32_t(column), item);
}
// The text of a text item; nil for the other kinds.
const char* ItemString(const SignupDataItem* item) {
  // The kind is tested first, so GetString is called only on an item that holds text. The pointer
  // is passed on as it is; no copy of the text is made at this point.
  return item->GetType() == SignupDataItem::kString ? item->GetString() : nullptr;
}
SignupDataItem DefaultItem() { return SignupDataItem::Default(); }

// The marriage readers over a whole SIGNUP_DYNA, and their methods on each reader's own type.
template <class V>
ScriptBindOwned<V> NewReader(const SIGNUP_DYNA& dyna) {
  // The readers' constructors take raw bytes and a length, which a script cannot supply, so this
  // function derives both from the structure. Although dyna is a reference, sizeof gives the size
  // of the structure itself, not of a pointer. The new reader is handed over inside
  // ScriptBindOwned; nothing here deletes it.
  return {new V(reinterpret_cast<const uint8_t*>(&dyna), sizeof dyna)};
}
// These templates take the reader as a V pointer, so the bound function names the reader's own
// class. A member pointer to an inherited method would carry the base class's type instead. One
// body then serves both DynaDataMarriageBeSpoke and DynaDataMarriageSignUp.
template <class V>
bool EntryValid(const V* e) { return e->IsValid(); }
// The name comes back as a std::string by value, so the text stays valid after the reader it came
// from is gone.
template <class V>
std::string FemaleName(const V* e) { return e->GetFemaleName(); }
template <class V>
std::string FemaleFamilyName(const V* e) { return e->GetFemaleFamilyName(); }
// The reader holds the id as a plain number. Wrapping it in AxIdType lets a script pass it
// straight to functions that take such an id, AxSignupRefreshPosition for one.
template <class V>
AxIdType FemaleRid(const V* e) { return AxIdType::FromValue(e->GetFemaleRid()); }
template <class V>
void UpdateAvator(const V* e, const char* window) { e->UpdateAvator(window); }

void SetInstData(SignupInstData* inst, const SIGNUP_INST_RSP& rsp) {
  // The state and the data block travel as separate arguments, and the length is that of dyna_data
  // alone. Using the size of the whole response here would make the receiver read past the end of
  // the member.
  inst->SetData(rsp.state, reinterpret_cast<const uint8_t*>(&rsp.dyna_data), sizeof rsp.dyna_data);
}
SignupInstData DefaultInst() { return SignupInstData::Default(); }

// No page name, no bosses.
BossInfoVector BossInfoByPage(const char* page) {
  return page ? AxBossIndicatorSupport::Instance().GetBossInfoByPage(page) : BossInfoVector();
}
// No page name, no page.
bool RefreshBossInfoByPage(const char* page) { return page && AxBossIndicatorSupport::Instance().RefreshBossInfoByPage(page); }
// Keyed by a monster number instead of a page name, so there is no pointer to test; the number
// goes on unchecked.
BossRewardsVector BossRewards(int monster) { return AxBossIndicatorSupport::Instance().GetBossRewards(monster); }

}  // namespace activity_bindings

// Ties each function and class to its script name and signature text. The compiler checks the
// bound function but not the text, so a changed parameter list has to be changed in both places.
// The wrappers in activity_bindings are used where the native call needs a conversion, a null test
// or a range test before scripts may reach it.
void DeclareGameScriptActivityBindings(ScriptBindModuleDecl& m) {
  namespace ab = activity_bindings;
  m.Function<&AxVerifyCodeRequire>("AxVerifyCodeRequire()");
  m.Function<&AxVerifyCodeRefresh>("AxVerifyCodeRefresh()");
  m.Function<&AxVerifyCodeCommitCode>("AxVerifyCodeCommitCode(char const *)");
  m.Function<&AxVerifyCodeUIPoped>("AxVerifyCodeUIPoped()");
  m.Function<&AxGetVerifyCodeLastTick>("AxGetVerifyCodeLastTick()");
  // The name is given separately here because the C++ function lacks the prefix scripts use. The
  // one-string form above carries the name inside the signature.
  m.Function<&ab::IsActivityOpened>("AxIsActivityOpened", "AxIsActivityOpened(int)");
  m.Function<&ab::IsActivityGroupOpened>("AxIsActivityGroupOpened", "AxIsActivityGroupOpened(int)");

  // These three structures are declared as pointer types only, with no constructor or fields, so
  // scripts merely pass them along. SIGNUP_REQ_DYNA_DATA is the type of m_Data in SignupDynaData,
  // SIGNUP_DYNA feeds the two marriage readers' constructors, and SIGNUP_INST_RSP feeds SetData of
  // SignupInstData.
  m.PointerType<SIGNUP_REQ_DYNA_DATA>("_p_SIGNUP_REQ_DYNA_DATA", "SIGNUP_REQ_DYNA_DATA *");
  m.PointerType<SIGNUP_DYNA>("_p_SIGNUP_DYNA", "SIGNUP_DYNA *");
  m.PointerType<SIGNUP_INST_RSP>("_p_SIGNUP_INST_RSP", "SIGNUP_INST_RSP *");
  using SI = SignupDataItem;
  // Three of the constructors take an int first and differ only in the second argument: a number,
  // an id or a text. The type of that argument selects the one that runs. No setter is bound, so a
  // script changes a table cell by building a new item and passing it to SetItem.
  m.Class<SI>("SignupDataItem", "_p_SignupDataItem", "SignupDataItem *")
      .Constructors({ScriptBindNew<SI>("SignupDataItem()"), ScriptBindNew<SI, int32_t, int32_t>("SignupDataItem(int,int)"),
                     ScriptBindNew<SI, int32_t, const AxIdType&>("SignupDataItem(int,AxIdType)"),
                     ScriptBindNew<SI, int32_t, const char*>("SignupDataItem(int,char const *)"),
                     ScriptBindNew<SI, const SI&>("SignupDataItem(SignupDataItem const &)")})
      .Method<&SI::GetType>("GetType", "GetType(SignupDataItem const *)")
      .Method<&SI::GetKey>("GetKey", "GetKey(SignupDataItem const *)")
      .Method<&SI::GetInt>("GetInt", "GetInt(SignupDataItem const *)")
      .Method<&SI::GetU64>("GetU64", "GetU64(SignupDataItem const *)")
      .Method<&ab::ItemString>("GetString", "GetString(SignupDataItem const *)");
  // A static member has no object to be called on, so it is bound as a plain function whose flat
  // name joins class and method. The tables and instances follow the same pattern for their
  // defaults.
  m.Function<&ab::DefaultItem>("SignupDataItem_Default", "SignupDataItem::Default()");
  // Row, column and count arguments are unsigned int in these signatures and go through the
  // wrappers above. Binding the table's own methods directly would bypass their limits: the error
  // on too large a count, and the dropped write or default item for an index past the int range.
  m.Class<SignupDataTable>("SignupDataTable", "_p_SignupDataTable", "SignupDataTable *")
      .Constructor<>("SignupDataTable()")
      .Method<&ab::RowCount>("GetRowCount", "GetRowCount(SignupDataTable const *)")
      .Method<&ab::ColCount>("GetColCount", "GetColCount(SignupDataTable const *,unsigned int)")
      .Method<&ab::Item>("GetItem", "GetItem(SignupDataTable const *,unsigned int,unsigned int)")
      .Method<&ab::SetRowCount>("SetRowCount", "SetRowCount(SignupDataTable *,unsigned int)")
      .Method<&ab::SetColCount>("SetColCount", "SetColCount(SignupDataTable *,unsigned int,unsigned int)")
      .Method<&ab::SetItem>("SetItem", "SetItem(SignupDataTable *,unsigned int,unsigned int,SignupDataItem const &)")
      .Method<&ab::ClearTable>("Clear", "Clear(SignupDataTable *)");
  using BS = DynaDataMarriageBeSpoke;
  // ConstructorFn puts NewReader in the constructor's place, so a script creates the reader from a
  // SIGNUP_DYNA. GetFemaleCharm is bound straight from the class, and only for this reader.
  m.Class<BS>("DynaDataMarriageBeSpoke", "_p_DynaDataMarriageBeSpoke", "DynaDataMarriageBeSpoke *")
      .ConstructorFn<&ab::NewReader<BS>>("DynaDataMarriageBeSpoke(SIGNUP_DYNA const &)")
      .Method<&ab::EntryValid<BS>>("IsValid", "IsValid(DynaDataMarriageBeSpoke const *)")
      .Method<&ab::FemaleName<BS>>("GetFemaleName", "GetFemaleName(DynaDataMarriageBeSpoke const *)")
      .Method<&ab::FemaleFamilyName<BS>>("GetFemaleFamilyName", "GetFemaleFamilyName(DynaDataMarriageBeSpoke const *)")
      .Method<&ab::FemaleRid<BS>>("GetFemaleRid", "GetFemaleRid(DynaDataMarriageBeSpoke const *)")
      .Method<&BS::GetFemaleCharm>("GetFemaleCharm", "GetFemaleCharm(DynaDataMarriageBeSpoke const *)")
      .Method<&ab::UpdateAvator<BS>>("UpdateAvator", "UpdateAvator(DynaDataMarriageBeSpoke const *,char const *)");
  using SU = DynaDataMarriageSignUp;
  // The same wrappers instantiated for the second reader. It offers five methods against the
  // other's six, so script code meant for both readers cannot call GetFemaleCharm.
  m.Class<SU>("DynaDataMarriageSignUp", "_p_DynaDataMarriageSignUp", "DynaDataMarriageSignUp *")
      .ConstructorFn<&ab::NewReader<SU>>("DynaDataMarriageSignUp(SIGNUP_DYNA const &)")
      .Method<&ab::EntryValid<SU>>("IsValid", "IsValid(DynaDataMarriageSignUp const *)")
      .Method<&ab::FemaleName<SU>>("GetFemaleName", "GetFemaleName(DynaDataMarriageSignUp const *)")
      .Method<&ab::FemaleFamilyName<SU>>("GetFemaleFamilyName", "GetFemaleFamilyName(DynaDataMarriageSignUp const *)")
      .Method<&ab::FemaleRid<SU>>("GetFemaleRid", "GetFemaleRid(DynaDataMarriageSignUp const *)")
      .Method<&ab::UpdateAvator<SU>>("UpdateAvator", "UpdateAvator(DynaDataMarriageSignUp const *,char const *)");
  // A script gets one of these filled from AxSignupGetInst, or builds an empty one and fills it
  // from a response with SetData. The state and the two marriage getters then read from that
  // object.
  m.Class<SignupInstData>("SignupInstData", "_p_SignupInstData", "SignupInstData *")
      .Constructor<>("SignupInstData()")
      .Method<&ab::SetInstData>("SetData", "SetData(SignupInstData *,SIGNUP_INST_RSP const &)")
      .Method<&SignupInstData::GetSignUpState>("GetSignUpState", "GetSignUpState(SignupInstData const *)")
      .Method<&SignupInstData::GetMarriageSignUpBeSpoke>("GetMarriageSignUpBeSpoke",
                                                         "GetMarriageSignUpBeSpoke(SignupInstData *)")
      .Method<&SignupInstData::GetMarriageSignUpData>("GetMarriageSignUpData", "GetMarriageSignUpData(SignupInstData *)")
      .Method<&SignupInstData::Clear>("Clear", "Clear(SignupInstData *)");
  m.Function<&ab::DefaultInst>("SignupInstData_Default", "SignupInstData::Default()");
  // The argument object of AxSignupSetDynaData. A script creates it, fills it through one of the
  // two setters, the marriage one taking two numbers and the fire war one a single number, and
  // then passes it along with the sign-up id.
  m.Class<SignupDynaData>("SignupDynaData", "_p_SignupDynaData", "SignupDynaData *")
      .Constructor<>("SignupDynaData()")
      .Attr<&SignupDynaData::m_Data>("m_Data", "SIGNUP_REQ_DYNA_DATA const &")
      .Method<&SignupDynaData::Clear>("Clear", "Clear(SignupDynaData *)")
      .Method<&SignupDynaData::SetMarriageSignupDynData>("SetMarriageSignupDynData",
                                                         "SetMarriageSignupDynData(SignupDynaData *,int,int)")
      .Method<&SignupDynaData::SetFireWarSignupDynData>("SetFireWarSignupDynData",
                                                        "SetFireWarSignupDynData(SignupDynaData *,int)");
  // The requests and queries that follow all take the sign-up id as their first argument, so one
  // script can serve several lists by changing that number. The requests return nothing; their
  // effect is seen only through the queries.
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
  m.Function<&ab::SignupGetInst>("AxSignupGetInst", "AxSignupGetInst(int)");
  // The sign-up tables and the recommendations scripts read by value.
  m.Function("SignupDataTable_Default", ScriptBindFnAt(&ab::DefaultTable, "SignupDataTable::Default()"));
  // ScriptBindFnAt takes the function as an ordinary argument, not as a template argument, and the
  // script name is read from the signature text. That is how RecommandList becomes
  // AxGetRecommandList.
  m.Functions({
      ScriptBindFnAt(&ab::SignupGetTable, "AxSignupGetTable(int)"),
      ScriptBindFnAt(&ab::SignupGetTestTable, "AxSignupGetTestTable()"),
      ScriptBindFnAt(&ab::RecommandList, "AxGetRecommandList(int)"),
  });

  using BI = AxBossInfo;
  // The fields are bound as attributes on the data members themselves, with no wrapper in between.
  // The text gives the type a script sees; refreshTime is the one unsigned number among them.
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
      .Attr<&BI::refreshTime>("refreshTime", "unsigned int")
      .Attr<&BI::currentHPRate>("currentHPRate", "int")
      .Attr<&BI::refreshType>("refreshType", "int")
      .Attr<&BI::warriorRewardId>("warriorRewardId", "int")
      .Attr<&BI::assassinRewardId>("assassinRewardId", "int")
      .Attr<&BI::archerRewardId>("archerRewardId", "int")
      .Attr<&BI::mageRewardId>("mageRewardId", "int")
      .Attr<&BI::priestRewardId>("priestRewardId", "int");
  // The list type BossInfoByPage returns. The strings carry the script class name, the pointer
  // type's tag and the C++ spellings of the list and its element, so they have to change together
  // if the element type is renamed.
  ScriptBindDeclareVector<AxBossInfo, 21474836u>(
      m, {"BossInfoVector", "_p_std__vectorT_AxBossInfo_t", "std::vector< AxBossInfo > *",
          "std::vector< AxBossInfo >", "std::vector<(AxBossInfo)>", "AxBossInfo"});
  // The list type BossRewards returns, declared in the same form with its own element type and
  // size limit.
  ScriptBindDeclareVector<AxInstanceRewardInfo, 63161283u>(
      m, {"BossRewardsVector", "_p_std__vectorT_AxInstanceRewardInfo_t",
          "std::vector< AxInstanceRewardInfo > *", "std::vector< AxInstanceRewardInfo >",
          "std::vector<(AxInstanceRewardInfo)>", "AxInstanceRewardInfo"});
  // Both page functions are bound through their wrappers, so a null page name is answered before
  // the boss indicator is asked. Refreshing returns only true or false; the bosses themselves are
  // read with the separate list call.
  m.Function<&ab::BossInfoByPage>("AxGetBossInfoByPage", "AxGetBossInfoByPage(char const *)");
  m.Function<&ab::RefreshBossInfoByPage>("AxRefreshBossInfoByPage", "AxRefreshBossInfoByPage(char const *)");
  m.Function<&ab::BossRewards>("AxGetBossRewards", "AxGetBossRewards(int)");
}
