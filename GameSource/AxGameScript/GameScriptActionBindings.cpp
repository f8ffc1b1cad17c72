// The player-action functions of "GameScript": the local player's scale, visibility, cinematics,
// walks, meditation, renaming and character switch; its position and facing; distances between
// characters; the logged-in game's account, map, time and speed values; direction conversions;
// money amounts and times as the interface shows them.
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportAction.h"
#include "GameSource/AxGameScript/export/AxExportRole.h"
#include "GameSource/AxGameScript/export/AxUtilityFunctions.h"
#include "GameSource/ZQGameLib/session/AxServerTime.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/GameScriptCalls.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

void MoveToPos4(int map, int x, int y, int npc) { AxMoveToPos(map, x, y, npc); }
// Without an npc argument the native gets 0. Each count of arguments has its own wrapper, because
// a binding is made from one function with one fixed signature.
void MoveToPos3(int map, int x, int y) { AxMoveToPos(map, x, y, 0); }
void MoveToLocalPos3(int x, int y, int npc) { AxMoveToLocalPos(x, y, npc); }
// Takes no map, unlike AxMoveToPos; a missing npc again becomes 0.
void MoveToLocalPos2(int x, int y) { AxMoveToLocalPos(x, y, 0); }
// These three wrappers fix the argument types, so that each binding names exactly one form of
// AxGetUnitDistance. The form with a point takes only x and y, so a script cannot pass a height.
float DistanceOfIds(AxIdType a, AxIdType b) { return AxGetUnitDistance(a, b); }
float DistanceToPoint(AxIdType id, float x, float y) { return AxGetUnitDistance(id, x, y); }
float DistanceOfClient(uint32_t client, AxIdType b) { return AxGetUnitDistance(client, b); }
// Returns a string by value, so the text belongs to the caller and does not depend on any buffer
// staying unchanged.
std::string CurMapName() { return CurrentMapName(); }
// Scripts pass "hide": true hides the player (the native takes "show").
void SetRoleHidden(bool hide) { AxSetRoleVisible(!hide); }

// The natives' texts live in one buffer each; the binding pushes a copy at once.
const char* MoneyOfId(AxIdType amount) { return AxGetMoneyString(amount); }
// The cast states which width of amount is meant, so the call picks the 32-bit form and not the
// one for ids.
const char* MoneyOfInt(int amount) { return AxGetMoneyString(int32_t(amount)); }
// Leaving out the last argument means styled: the pair (kind, 500) gives the same text as (kind,
// 500, true).
const char* MoneyKindInt(int kind, int amount) { return AxGetMoneyString(kind, int32_t(amount), true); }
const char* MoneyKindIntStyled(int kind, int amount, bool styled) {
  return AxGetMoneyString(kind, int32_t(amount), styled);
}
// An amount may come as an AxIdType because that carries a 64-bit value, while an int ends at
// 2147483647. The default for styled is true here too, so both widths behave alike.
const char* MoneyKindId(int kind, AxIdType amount) { return AxGetMoneyString(kind, amount, true); }
const char* MoneyKindIdStyled(int kind, AxIdType amount, bool styled) { return AxGetMoneyString(kind, amount, styled); }
// Also styled by default; keep this in step with the AxGetMoneyString forms, or the same script
// arguments would look different in the two functions.
const char* MoneyExKind(int kind, int amount) { return AxGetMoneyStringEx(kind, amount, true); }
const char* MoneyExKindStyled(int kind, int amount, bool styled) { return AxGetMoneyStringEx(kind, amount, styled); }
// With no argument the native answers for the present; ServerDayOfTime answers for the time it is
// given.
uint32_t ServerDayNow() { return AxGetServerDay(); }
uint32_t ServerDayOfTime(uint32_t seconds) { return AxGetServerDay(seconds); }
// nil without the table or the map.
const char* MapNameOf(int mapId) {
  // Both lookups may fail, and each is tested before its result is used: a missing table leaves
  // map null, and a null map ends in a null text.
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  const tagMAP_CONFIG* map = maps ? maps->Find(mapId) : nullptr;
  // The pointer leads into the map's own record and no copy is made here, in contrast to
  // CurMapName.
  return map ? map->name.Get() : nullptr;
}

}  // namespace

// Scripts see the name in the text and not the C++ one: CurMapName is called as AxGetCurMapName,
// SetRoleHidden as AxSetRoleVisible. Renaming a wrapper is therefore free, while changing a text
// breaks the scripts that use it.
void DeclareGameScriptActionBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxSetRoleScale>("AxSetRoleScale(float)");
  // The wrapper has to stay in between. Binding the native of the same name directly would compile
  // just as well, but would turn the meaning of each script call round.
  m.Function<&SetRoleHidden>("AxSetRoleVisible(bool)");
  m.Function<&AxRolePlayCmt>("AxRolePlayCmt(char const *)");
  m.Function<&AxRoleMoveTo>("AxRoleMoveTo(int,int)");
  m.Function<&AxRoleFollow>("AxRoleFollow(AxIdType)");
  m.Function<&AxMoveByPathId>("AxMoveByPathId(int)");
  // Four or three arguments decide between the forms, so their order in the list does not matter
  // for correct calls.
  m.Overloads("AxMoveToPos", {ScriptBindFn<&MoveToPos4>("AxMoveToPos(int,int,int,int)"),
                              ScriptBindFn<&MoveToPos3>("AxMoveToPos(int,int,int)")});
  m.Overloads("AxMoveToLocalPos", {ScriptBindFn<&MoveToLocalPos3>("AxMoveToLocalPos(int,int,int)"),
                                   ScriptBindFn<&MoveToLocalPos2>("AxMoveToLocalPos(int,int)")});
  m.Function<&AxSetRoleMeditation>("AxSetRoleMeditation(bool)");
  m.Function<&AxLoginRename>("AxLoginRename(AxIdType,char const *)");
  m.Function<&AxSwitchRole>("AxSwitchRole()");

  m.Function<&AxGetRolePos>("AxGetRolePos()");
  m.Function<&AxGetRoleDir>("AxGetRoleDir()");
  // Listed in the message's order; the dispatcher tries the id pair before the client id.
  m.Overloads("AxGetUnitDistance",
              {ScriptBindFn<&DistanceOfClient>("AxGetUnitDistance(client_id_type const,AxIdType const)"),
               ScriptBindFn<&DistanceOfIds>("AxGetUnitDistance(AxIdType const,AxIdType const)"),
               ScriptBindFn<&DistanceToPoint>("AxGetUnitDistance(AxIdType const,float,float)")});

  m.Function<&AxCurMapId>("AxCurMapId()");
  m.Function<&AxCurMapIndex>("AxCurMapIndex()");
  m.Function<&AxGetPlayerMap>("AxGetPlayerMap()");
  m.Function<&AxCurMapSize>("AxCurMapSize()");
  // Needs no argument and names the current map, whereas AxGetMapName below looks up the map whose
  // id it is given.
  m.Function<&CurMapName>("AxGetCurMapName()");
  m.Function<&MapNameOf>("AxGetMapName", "AxGetMapName(int)");
  m.Function<&AxCurMapUid>("AxCurMapUid()");
  m.Function<&AxGetMapGrpId>("AxGetMapGrpId()");
  m.Function<&AxGetClientTime>("AxGetClientTime()");
  m.Function<&AxGetTickCount>("AxGetTickCount()");
  m.Function<&AxSetRealGameSpeed>("AxSetRealGameSpeed(float)");
  m.Function<&AxGetRealGameSpeed>("AxGetRealGameSpeed()");
  m.Function<&AxSetIfUISpeedAffect>("AxSetIfUISpeedAffect(bool)");
  m.Function<&AxSetHorseScale>("AxSetHorseScale(float)");
  m.Function<&AxSetActorHeadInfoVisible>("AxSetActorHeadInfoVisible(bool)");
  // The parameter types differ between the two conversions: this one takes an unsigned direction,
  // the next a signed rotation, which may be negative.
  m.Function<&AxConvertServerIntDir>("AxConvertServerIntDir(unsigned int)");
  m.Function<&AxConvertZRotationToDir>("AxConvertZRotationToDir(int)");

  // Ids are tried before ints: one argument, or the amount after the kind.
  m.Overloads("AxGetMoneyString", {ScriptBindFn<&MoneyOfId>("AxGetMoneyString(AxIdType)"),
                                   ScriptBindFn<&MoneyOfInt>("AxGetMoneyString(int)"),
                                   ScriptBindFn<&MoneyKindIntStyled>("AxGetMoneyString(int,int,bool)"),
                                   ScriptBindFn<&MoneyKindInt>("AxGetMoneyString(int,int)"),
                                   ScriptBindFn<&MoneyKindIdStyled>("AxGetMoneyString(int,AxIdType,bool)"),
                                   ScriptBindFn<&MoneyKindId>("AxGetMoneyString(int,AxIdType)")});
  // Both forms take ints only, so the number of arguments decides. There is no id form here, so
  // amounts are limited to the range of an int.
  m.Overloads("AxGetMoneyStringEx", {ScriptBindFn<&MoneyExKindStyled>("AxGetMoneyStringEx(int,int,bool)"),
                                     ScriptBindFn<&MoneyExKind>("AxGetMoneyStringEx(int,int)")});
  // The time functions from here on take an unsigned 32-bit value, so a script has to pass a time
  // that is not negative.
  m.Function<&AxGetTimeText>("AxGetTimeText(unsigned int)");
  m.Function<&AxGetTimeYear>("AxGetTimeYear(unsigned int)");
  m.Function<&AxGetTimeMon>("AxGetTimeMon(unsigned int)");
  m.Function<&AxGetTimeDay>("AxGetTimeDay(unsigned int)");
  m.Function<&AxGetTimeHour>("AxGetTimeHour(unsigned int)");
  m.Function<&AxGetTimeMin>("AxGetTimeMin(unsigned int)");
  m.Function<&AxGetTimeSec>("AxGetTimeSec(unsigned int)");
  m.Function<&AxGetSurplusTime>("AxGetSurplusTime(unsigned int)");
  m.Function<&AxGetSurplusTimeBySec>("AxGetSurplusTimeBySec(unsigned int)");
  m.Function<&AxGetServerRealTime>("AxGetServerRealTime()");
  // The presence of the argument chooses the form: no argument asks for today's day, one argument
  // for the day of that time. An explicit 0 is therefore a time and not a request for today.
  m.Overloads("AxGetServerDay", {ScriptBindFn<&ServerDayNow>("AxGetServerDay()"),
                                 ScriptBindFn<&ServerDayOfTime>("AxGetServerDay(unsigned int)")});
}
