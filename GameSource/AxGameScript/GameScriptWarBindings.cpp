// The fort and capitol functions of "GameScript": the records of AxWarSystem (copies: a script
// changes the war system's fort only by storing its copy back with SetFortInfo), the requests
// that fetch them, sign a family up, invite a family and enter a war map, and the week's war times.
#include <cstdint>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptIdFields.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/social/AxWarSystem.h"
#include "GameSource/ZQGameLib/social/WarManager.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "engine/util/GeSecondsCounter.h"

namespace {

// Gives scripts access to the single war system: each free function fetches that instance through
// War() and forwards to it, since module functions are bound as free functions. Fort and capitol
// records travel by value, and 64-bit ids are converted between AxIdType and the numbers or halves
// the records use. Sizes over a bound become exceptions that name the limit. The instance is
// dereferenced without a test, so it must exist before a script calls in. GetFireWarTimes stands
// apart and works from the clock alone.
AxWarSystem& War() { return *AxWarSystem::Instance(); }

// The record gives the id as a number and scripts get it as an AxIdType, because a Lua number held
// as a double would lose digits past 2^53.
AxIdType FortSignFamilyId(const AxFortInfo* self, int index) { return AxIdType::FromValue(self->GetSignFamilyId(index)); }
AxIdType FortAttackFamilyId(const AxFortInfo* self, int index) {
  return AxIdType::FromValue(self->GetAttackFamilyId(index));
}
// A size past the bound is an error naming it; the lists stay as they were.
void RefuseFamilies(int count) {
  // The count and the bound are put into the message, so the script's author sees both. Since this
  // throws, the setters below never return normally after a refusal.
  throw std::length_error(std::to_string(count) + " families asked, at most " +
                          std::to_string(AxFortInfo::kMaxScriptFamilies));
}
// The record reports a refused size by returning false. That is turned into an exception here, so
// a script cannot go on to fill entries that were never made.
void FortSetSignupGuildSize(AxFortInfo* self, int count) {
  if (!self->SetSignupGuildSize(count)) RefuseFamilies(count);
}
void FortSetAttackGuildSize(AxFortInfo* self, int count) {
  if (!self->SetAttackGuildSize(count)) RefuseFamilies(count);
}
// The halves go in low first, the opposite of the order in which a script gives them to the
// AxIdType constructor.
void FortSetSignupId(AxFortInfo* self, int index, AxIdType id) { self->SetSignupId(index, id.low, id.high); }
void FortSetAttackerId(AxFortInfo* self, int index, AxIdType id) { self->SetAttackerId(index, id.low, id.high); }

AxIdType CapitolAttackFamilyId(const AxCapitolInfo* self, int index) {
  return AxIdType::FromValue(self->GetAttackFamilyId(index));
}
AxIdType CapitolSignFamilyId(const AxCapitolInfo* self, int index) {
  return AxIdType::FromValue(self->GetSignFamilyId(index));
}
// The bid's low 32 bits.
unsigned int CapitolSignFamilyMoney(const AxCapitolInfo* self, int index) {
  // Larger bids lose their upper part: 4294967301 comes back as 5. Going through uint64_t first
  // makes the cut well defined for a negative value too, so -1 gives 4294967295.
  return uint32_t(uint64_t(self->GetSignFamilyMoney(index)));
}

// Returns nothing: the answer is read separately, through GetFortInfoNum and GetFortInfo.
void RequestAllFortInfo() { War().RequestAllFortInfo(); }
void RequestAllCapitolInfo() { War().RequestAllCapitolInfo(); }
int GetFortInfoNum() { return War().GetFortCount(); }
int GetCapitolInfoNum() { return War().GetCapitolCount(); }
AxFortInfo GetFortInfo(int index) { return War().GetFortInfo(index); }
AxCapitolInfo GetCapitolInfo(int index) { return War().GetCapitolInfo(index); }
int GetMyFortIndex() { return War().GetMyFortIndex(); }
int GetMyCapitolIndex() { return War().GetMyCapitolIndex(); }
AxFortInfo GetMyFortInfo() { return War().GetMyFortInfo(); }
AxCapitolInfo GetMyCapitolInfo() { return War().GetMyCapitolInfo(); }
// A fort bid is a plain int, while the capitol bid below needs 64 bits and so comes as an
// AxIdType.
void SignUpFortReq(int fortId, int money) { War().SignUpFortReq(fortId, money); }
void InviteFortReq(int fortId, const char* familyName) { War().InviteFortReq(fortId, familyName); }
// The price travels in the id's two halves.
void SignUpCapitolReq(int capitolId, AxIdType price) { War().SignUpCapitolReq(capitolId, price.low, price.high); }
void RequestEnterFort(int fortId) { War().RequestEnterFort(fortId); }
void RequestEnterCapitol(int capitolId) { War().RequestEnterCapitol(capitolId); }
// A negative count empties the list.
void SetFortCount(int count) {
  // False means the count was over the bound, and the script gets an error with both numbers
  // instead of a silent refusal.
  if (!War().SetFortCount(count))
    throw std::length_error(std::to_string(count) + " forts asked, at most " + std::to_string(AxWarSystem::kMaxFortCount));
}
void SetFortInfo(int index, AxFortInfo info) { War().SetFortInfo(index, info); }
// This and the two setters below change a fort inside the war system directly, without the script
// fetching a copy and storing it back.
void SetFortOwnerInfo(int index, const char* name, AxIdType family) {
  War().SetFortOwnerInfo(index, name, family.low, family.high);
}
void SetFortAssistantInfo(int index, const char* name, AxIdType family) {
  War().SetFortAssistantInfo(index, name, family.low, family.high);
}
void SetFortSignInfo(int fortIndex, int signIndex, AxIdType family, const char* name, int money) {
  War().SetFortSignInfo(fortIndex, signIndex, family.low, family.high, name, money);
}

// The fire war's week, from Sunday 00:00 on the machine's calendar: the Saturday 21:30 before,
// Friday 18:00 and 20:00, Saturday 19:30 and 21:00; once that last time has passed, a week later.
std::vector<client_id_type> GetFireWarTimes() {
  // Kept in 64 bits so that the sums below cannot overflow a 32-bit number of seconds.
  const int64_t now = int64_t(GetSecondsCounter());
  const time_t clock = time_t(now);
  std::tm local{};
  // If the conversion fails, a zeroed calendar stands in. It reads as Sunday 00:00:00, so the week
  // is then taken to begin at the current second.
  if (!localtime_r(&clock, &local)) local = std::tm{};
  // tm_wday counts from Sunday as 0. Wednesday 10:30:15 gives ((3 * 24 + 10) * 60 + 30) * 60 + 15
  // = 297015 seconds since the week began.
  const int64_t intoWeek = ((int64_t(local.tm_wday) * 24 + local.tm_hour) * 60 + local.tm_min) * 60 + local.tm_sec;
  const int64_t week = now - intoWeek;
  // Offsets in seconds from Sunday 00:00. -9000 is two and a half hours before it; 496800 is 5 *
  // 86400 + 18 * 3600, Friday 18:00; 588600 is 6 * 86400 + 70200, Saturday 19:30, and 5400 more
  // makes 21:00. The last entry must stay the latest, because the test below uses back().
  std::vector<int64_t> times = {week - 9000, week + 496800, week + 504000, week + 588600, week + 588600 + 5400};
  // Strictly later: at exactly 21:00:00 on Saturday the list still stands. One second on, all five
  // move by 604800, seven days, and the first entry becomes 21:30 of that same Saturday.
  if (now > times.back())
    for (int64_t& t : times) t += 604800;
  // The times go out as client_id_type, an element type scripts already have a vector class for.
  // The cast keeps the low 32 bits of each time.
  std::vector<client_id_type> out;
  for (int64_t t : times) out.push_back(client_id_type(uint32_t(t)));
  return out;
}

}  // namespace

// Record classes are declared first, then the functions that take or return them. Script names
// equal the names of the wrappers above.
void DeclareGameScriptWarBindings(ScriptBindModuleDecl& m) {
  // The protocol records SetValue reads: no function or event of the module yields one.
  m.PointerType<CAPITOL_SYNC_PRO>("_p_CAPITOL_SYNC_PRO", "CAPITOL_SYNC_PRO *");
  m.PointerType<FORT_INFO>("_p_FORT_INFO", "FORT_INFO *");

  using F = AxFortInfo;
  // The class handle is kept in a variable because the id fields are declared through m, which
  // breaks the chain of calls; the handle picks it up again after each of them.
  auto fort = m.Class<F>("AxFortInfo", "_p_AxFortInfo", "AxFortInfo *");
  fort.Constructor<>("AxFortInfo()")
      .Attr<&F::iFortId>("iFortId", "int")
      .Attr<&F::iFortLevel>("iFortLevel", "int")
      .Attr<&F::sFortName>("sFortName", "std::string const &")
      .Attr<&F::iMapId>("iMapId", "int")
      .Attr<&F::sOccFamilyName>("sOccFamilyName", "std::string const &");
  DeclareScriptIdField<F, &F::ullOccFamilyId>(m, "ullOccFamilyId", "AxFortInfo *");
  // Bound as text although its prefix matches that of the id fields around it.
  fort.Attr<&F::ullOccActorName>("ullOccActorName", "std::string const &");
  DeclareScriptIdField<F, &F::ullOccActorRID>(m, "ullOccActorRID", "AxFortInfo *");
  DeclareScriptIdField<F, &F::ullAssitFamilyId>(m, "ullAssitFamilyId", "AxFortInfo *");
  fort.Attr<&F::sAssitFamilyName>("sAssitFamilyName", "std::string const &")
      .Attr<&F::iOccTime>("iOccTime", "int")
      .Attr<&F::iLastActiveTime>("iLastActiveTime", "int")
      .Attr<&F::iState>("iState", "int")
      .Attr<&F::uiSignCloseTime>("uiSignCloseTime", "unsigned int")
      .Attr<&F::sFortIcon>("sFortIcon", "std::string const &")
      .Method<&F::SetValue>("SetValue", "SetValue(AxFortInfo *,FORT_INFO &,int,char const *,char const *)")
      .Method<&F::GetSignFamilyCount>("GetSignFamilyCount", "GetSignFamilyCount(AxFortInfo *)")
      .Method<&F::GetSignFamilyName>("GetSignFamilyName", "GetSignFamilyName(AxFortInfo *,int)")
      .Method<&FortSignFamilyId>("GetSignFamilyId", "GetSignFamilyId(AxFortInfo *,int)")
      .Method<&F::GetSignFamilyMoney>("GetSignFamilyMoney", "GetSignFamilyMoney(AxFortInfo *,int)")
      .Method<&F::GetAttackFamilyCount>("GetAttackFamilyCount", "GetAttackFamilyCount(AxFortInfo *)")
      .Method<&F::GetAttackFamilyName>("GetAttackFamilyName", "GetAttackFamilyName(AxFortInfo *,int)")
      .Method<&FortAttackFamilyId>("GetAttackFamilyId", "GetAttackFamilyId(AxFortInfo *,int)")
      .Method<&FortSetSignupGuildSize>("SetSignupGuildSize", "SetSignupGuildSize(AxFortInfo *,int)")
      .Method<&F::SetSignupMoney>("SetSignupMoney", "SetSignupMoney(AxFortInfo *,int,int)")
      .Method<&F::SetSignupName>("SetSignupName", "SetSignupName(AxFortInfo *,int,char const *)")
      .Method<&FortSetSignupId>("SetSignupId", "SetSignupId(AxFortInfo *,int,AxIdType)")
      .Method<&FortSetAttackGuildSize>("SetAttackGuildSize", "SetAttackGuildSize(AxFortInfo *,int)")
      .Method<&FortSetAttackerId>("SetAttackerId", "SetAttackerId(AxFortInfo *,int,AxIdType)")
      .Method<&F::SetAttackerName>("SetAttackerName", "SetAttackerName(AxFortInfo *,int,char const *)");

  using C = AxCapitolInfo;
  // Fewer ways to write than for a fort: the lists of families have getters but no setters, apart
  // from what SetValue fills in. Nor does the list of functions below hold one that stores a
  // capitol back, so a script's changes stay in its own copy.
  auto capitol = m.Class<C>("AxCapitolInfo", "_p_AxCapitolInfo", "AxCapitolInfo *");
  capitol.Constructor<>("AxCapitolInfo()")
      .Attr<&C::iSignState>("iSignState", "int")
      .Attr<&C::uiSignCloseTime>("uiSignCloseTime", "unsigned int")
      .Attr<&C::iCapitolId>("iCapitolId", "int")
      .Attr<&C::iCapitolLevel>("iCapitolLevel", "int")
      .Attr<&C::sCapitolName>("sCapitolName", "std::string const &")
      .Attr<&C::iMapId>("iMapId", "int")
      .Attr<&C::iState>("iState", "int")
      .Attr<&C::iOccTime>("iOccTime", "int");
  DeclareScriptIdField<C, &C::ullOccFamilyId>(m, "ullOccFamilyId", "AxCapitolInfo *");
  capitol.Attr<&C::sOccFamilyName>("sOccFamilyName", "std::string const &")
      .Attr<&C::ullOccActorName>("ullOccActorName", "std::string const &");
  DeclareScriptIdField<C, &C::ullOccActorRID>(m, "ullOccActorRID", "AxCapitolInfo *");
  capitol.Attr<&C::sDefeatFamilyName>("sDefeatFamilyName", "std::string const &")
      .Attr<&C::sCapitolIcon>("sCapitolIcon", "std::string const &")
      .Method<&C::SetValue>("SetValue", "SetValue(AxCapitolInfo *,CAPITOL_SYNC_PRO &,char const *,char const *)")
      .Method<&C::GetAttackFamilyCount>("GetAttackFamilyCount", "GetAttackFamilyCount(AxCapitolInfo *)")
      .Method<&C::GetAttackFamilyName>("GetAttackFamilyName", "GetAttackFamilyName(AxCapitolInfo *,int)")
      .Method<&CapitolAttackFamilyId>("GetAttackFamilyId", "GetAttackFamilyId(AxCapitolInfo *,int)")
      .Method<&C::GetSignFamilyCount>("GetSignFamilyCount", "GetSignFamilyCount(AxCapitolInfo *)")
      .Method<&CapitolSignFamilyId>("GetSignFamilyId", "GetSignFamilyId(AxCapitolInfo *,int)")
      .Method<&C::GetSignFamilyName>("GetSignFamilyName", "GetSignFamilyName(AxCapitolInfo *,int)")
      .Method<&CapitolSignFamilyMoney>("GetSignFamilyMoney", "GetSignFamilyMoney(AxCapitolInfo *,int)");

  m.Function<&RequestAllFortInfo>("RequestAllFortInfo()");
  m.Function<&RequestAllCapitolInfo>("RequestAllCapitolInfo()");
  m.Function<&GetFortInfoNum>("GetFortInfoNum()");
  m.Function<&GetCapitolInfoNum>("GetCapitolInfoNum()");
  m.Function<&GetFortInfo>("GetFortInfo(int)");
  m.Function<&GetCapitolInfo>("GetCapitolInfo(int)");
  m.Function<&GetMyFortIndex>("GetMyFortIndex()");
  m.Function<&GetMyCapitolIndex>("GetMyCapitolIndex()");
  m.Function<&GetMyFortInfo>("GetMyFortInfo()");
  m.Function<&GetMyCapitolInfo>("GetMyCapitolInfo()");
  m.Function<&SignUpFortReq>("SignUpFortReq(int,int)");
  m.Function<&InviteFortReq>("InviteFortReq(int,char const *)");
  m.Function<&SignUpCapitolReq>("SignUpCapitolReq(int,AxIdType)");
  m.Function<&RequestEnterFort>("RequestEnterFort(int)");
  m.Function<&RequestEnterCapitol>("RequestEnterCapitol(int)");
  m.Function<&SetFortCount>("SetFortCount(int)");
  // Takes a whole record, so a script should start from GetFortInfo and change that copy; fields
  // left at the defaults of a new AxFortInfo would be handed over as well.
  m.Function<&SetFortInfo>("SetFortInfo(int,AxFortInfo)");
  m.Function<&SetFortOwnerInfo>("SetFortOwnerInfo(int,char const *,AxIdType)");
  m.Function<&SetFortAssistantInfo>("SetFortAssistantInfo(int,char const *,AxIdType)");
  m.Function<&SetFortSignInfo>("SetFortSignInfo(int,int,AxIdType,char const *,int)");
  m.Function<&GetFireWarTimes>("GetFireWarTimes()");
}
