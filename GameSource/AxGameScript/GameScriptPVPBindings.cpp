// The player-versus-player functions of "GameScript": the fight counters, the death effect, the
// PK mode requests and the soul flights; the scar states; the gameplay switches and the count
// limits.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportDebug.h"
#include "GameSource/AxGameScript/export/AxUtilityFunctions.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxPVPSystem.h"
#include "GameSource/ZQGameLib/social/AxScarSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/units/AxObjectManager.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

int AxGetAttackedByPlayerCount() { return GetPVPSystem()->GetAttackedByPlayerCount(); }
int AxGetKillValidPlayerCount() { return GetPVPSystem()->GetKillValidPlayerCount(); }
void AxToggleDeadEffect(bool on) { GetPVPSystem()->ToggleDeadEffect(on); }
void AxSetPVPMode(int mode) { GetPVPSystem()->SetPVPMode(mode); }
void AxChangePVPMode(bool forward) { GetPVPSystem()->ChangePVPMode(forward); }

// The script's name format only ever sees the index (checked formatting).
void AxSetSoulFlyEx6(AxIdType from, AxIdType to, const char* format, const char* hit, float f, int n) {
  PlaySoulFlight(from.ToValue(), to.ToValue(), f, n, hit ? hit : "", format ? format : "");
}
void AxSetSoulFlyEx5(AxIdType from, AxIdType to, const char* format, const char* hit, float f) {
  AxSetSoulFlyEx6(from, to, format, hit, f, 0);
}
void AxSetSoulFly4(AxIdType from, AxIdType to, float f, int n) { PlaySoulFlight(from.ToValue(), to.ToValue(), f, n); }
void AxSetSoulFly3(AxIdType from, AxIdType to, float f) { AxSetSoulFly4(from, to, f, 0); }
// The source by client id (the object manager's handle); nothing when it names no object.
void AxSetSoulFlyClient4(uint32_t client, AxIdType to, float f, int n) {
  AxObjectManager* objects = GetObjectManager();
  const AxLogicObject* object = objects ? objects->Find(client) : nullptr;
  if (object) PlaySoulFlight(object->GetId(), to.ToValue(), f, n);
}
void AxSetSoulFlyClient3(uint32_t client, AxIdType to, float f) { AxSetSoulFlyClient4(client, to, f, 0); }

// Table reloads the client never does itself: the text is read and ignored.
bool AxReloadBinCliend(const char*) { return false; }
void AxReloadBinServer() {}
void AxTransformer() {}

bool AxIsGameplayOpened(int id) { return GetGameplayManager()->IsGameplayOpen(id); }
void AxSetGameplayStatus(int id, bool open) { GetGameplayManager()->SetGameplayStatus(id, open ? 1 : 0); }
int AxGetCurCountByLimitId(int id) {
  const AxCountLimitManager* limits = GetCountLimitManager();
  return limits ? limits->GetCount(id) : 0;
}

// Without the manager, the table or the row: type 4, nothing used, not valid.
AxCountLimitInfo AxGetLimitInfoById(int limitId) {
  const AxCountLimitManager* limits = GetCountLimitManager();
  return limits ? limits->GetLimitInfo(limitId) : AxCountLimitInfo();
}

}  // namespace

void DeclareGameScriptPVPBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxGetAttackedByPlayerCount>("AxGetAttackedByPlayerCount()");
  m.Function<&AxGetKillValidPlayerCount>("AxGetKillValidPlayerCount()");
  m.Function<&AxToggleDeadEffect>("AxToggleDeadEffect(bool)");
  m.Function<&AxSetPVPMode>("AxSetPVPMode(int)");
  m.Function<&AxChangePVPMode>("AxChangePVPMode(bool)");
  m.Function<&AxGetRolePVPMode>("AxGetRolePVPMode()");
  m.Function<&AxGetQszReward>("AxGetQszReward(int)");
  // Game-master aids: the server alone decides whether a "/gm" line is obeyed.
  m.Function<&AxResetCurrentSelectMonsterAi>("AxResetCurrentSelectMonsterAi()");
  m.Function<&AxPrintCurrentSelectIds>("AxPrintCurrentSelectIds()");
  m.Function<&AxAddBinGMPair>("AxAddBinGMPair(char const *,char const *)");
  m.Function<&AxClearBinGMPair>("AxClearBinGMPair()");
  m.Function<&AxAddRBin2Reload>("AxAddRBin2Reload(char const *)");
  m.Function<&AxClearRBin2ReloadSet>("AxClearRBin2ReloadSet()");
  m.Function<&AxReloadBinCliend>("AxReloadBinCliend(char const *)");
  m.Function<&AxReloadBinServer>("AxReloadBinServer()");
  m.Function<&AxTransformer>("AxTransformer()");
  // Listed in the message's order; the dispatcher tries the id source before the client id.
  m.Overloads("AxSetSoulFly",
              {ScriptBindFn<&AxSetSoulFlyClient4>("AxSetSoulFly(client_id_type const,AxIdType const,float,int)"),
               ScriptBindFn<&AxSetSoulFlyClient3>("AxSetSoulFly(client_id_type const,AxIdType const,float)"),
               ScriptBindFn<&AxSetSoulFly4>("AxSetSoulFly(AxIdType const,AxIdType const,float,int)"),
               ScriptBindFn<&AxSetSoulFly3>("AxSetSoulFly(AxIdType const,AxIdType const,float)")});
  m.Overloads("AxSetSoulFlyEx",
              {ScriptBindFn<&AxSetSoulFlyEx6>(
                   "AxSetSoulFlyEx(AxIdType const,AxIdType const,char const *,char const *,float,int)"),
               ScriptBindFn<&AxSetSoulFlyEx5>(
                   "AxSetSoulFlyEx(AxIdType const,AxIdType const,char const *,char const *,float)")});
  m.Class<ScarInfo>("ScarInfo", "_p_ScarInfo", "ScarInfo *")
      .Constructor<>("ScarInfo()")
      .Attr<&ScarInfo::nMaxState>("nMaxState", "int")
      .Attr<&ScarInfo::szImage>("szImage", "std::string const &")
      .Attr<&ScarInfo::imagePos>("imagePos", "GePoint const &")
      .Attr<&ScarInfo::textPos>("textPos", "GePoint const &");
  m.Class<AxCountLimitInfo>("AxCountLimitInfo", "_p_AxCountLimitInfo", "AxCountLimitInfo *")
      .Constructor<>("AxCountLimitInfo()")
      .Attr<&AxCountLimitInfo::type>("type", "int")
      .Attr<&AxCountLimitInfo::usedCount>("usedCount", "int")
      .Attr<&AxCountLimitInfo::maxCount>("maxCount", "int")
      .Attr<&AxCountLimitInfo::valid>("valid", "bool");
  m.Function<&AxIsGameplayOpened>("AxIsGameplayOpened(int)");
  m.Function<&AxSetGameplayStatus>("AxSetGameplayStatus(int,bool)");
  m.Function<&AxGetCurCountByLimitId>("AxGetCurCountByLimitId(int)");
  m.Function<&AxGetLimitInfoById>("AxGetLimitInfoById(int)");
}
