// The other players' queries of "GameScript": name, gear score, level, head icon and leadership
// by id, the count in view, player-kill state, team and family by id or name, the shield and
// white-list switches and the players' scale.
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportOtherPlayer.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {
// The colour byte as a one-character string.
std::string PkNameColor(AxIdType id) { return std::string(1, static_cast<char>(AxGetPkNameColor(id))); }
}  // namespace

void DeclareGameScriptOtherPlayerQueryBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxGetPlayerName>("AxGetPlayerName(AxIdType)");
  m.Function<&AxGetPlayerGS>("AxGetPlayerGS(AxIdType)");
  m.Function<&AxGetPlayerLevel>("AxGetPlayerLevel(AxIdType)");
  m.Function<&AxIsTeamLeader>("AxIsTeamLeader(AxIdType)");
  m.Function<&AxGetPlayerHeadIcon>("AxGetPlayerHeadIcon(AxIdType)");
  m.Function<&AxGetPlayerNum>("AxGetPlayerNum()");
  m.Function<&AxGetPKValue>("AxGetPKValue(AxIdType)");
  m.Function<&PkNameColor>("AxGetPkNameColor(AxIdType)");
  m.Function<&AxIsTeammate>("AxIsTeammate(AxIdType)");
  m.Function<&AxOtherPlayerQuitShielded>("AxOtherPlayerQuitShielded()");
  m.Function<&AxSetOtherPlayerScale>("AxSetOtherPlayerScale(float)");
  m.Function<&AxOtherPlayerResetWhiteList>("AxOtherPlayerResetWhiteList(bool)");
  m.Function<&AxOtherPlayerAddWhiteList>("AxOtherPlayerAddWhiteList(AxIdType)");
  m.Function<&AxGetActorUid>("AxGetActorUid(char const *)");
  m.Function<&AxIsActorExistByName>("AxIsActorExistByName(char const *)");
  m.Function<&AxIsInTeam>("AxIsInTeam(AxIdType)");
  m.Function<&AxIsInTeamByName>("AxIsInTeamByName(char const *)");
  m.Function<&AxGetActorTeamLeader>("AxGetActorTeamLeader(AxIdType)");
  m.Function<&AxGetActorTeamLeaderByName>("AxGetActorTeamLeaderByName(char const *)");
  m.Function<&AxIsInFamily>("AxIsInFamily(AxIdType)");
  m.Function<&AxGetActorFamilyName>("AxGetActorFamilyName(AxIdType)");
  m.Function<&AxGetActorFamilyId>("AxGetActorFamilyId(AxIdType)");
  m.Function<&AxGetActorForceId>("AxGetActorForceId(AxIdType)");
  m.Function<&AxGetActorTeamId>("AxGetActorTeamId(AxIdType)");
  // The ids around the main player; a radius below 1 means 500.
  m.Functions({ScriptBindFnAt(&AxGetPlayerListByRange, "AxGetPlayerListByRange(float)")});
}
