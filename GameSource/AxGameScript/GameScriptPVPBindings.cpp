// The player-versus-player functions of "GameScript": the fight counters, the death effect and
// the PK mode requests; the scar states; the gameplay switches and the count limits.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxPVPSystem.h"
#include "GameSource/ZQGameLib/social/AxScarSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

int AxGetAttackedByPlayerCount() { return GetPVPSystem()->GetAttackedByPlayerCount(); }
int AxGetKillValidPlayerCount() { return GetPVPSystem()->GetKillValidPlayerCount(); }
void AxToggleDeadEffect(bool on) { GetPVPSystem()->ToggleDeadEffect(on); }
void AxSetPVPMode(int mode) { GetPVPSystem()->SetPVPMode(mode); }
void AxChangePVPMode(bool forward) { GetPVPSystem()->ChangePVPMode(forward); }

bool AxIsGameplayOpened(int id) { return GetGameplayManager()->IsGameplayOpen(id); }
void AxSetGameplayStatus(int id, int state) { GetGameplayManager()->SetGameplayStatus(id, uint8_t(state)); }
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
  m.Class<ScarInfo>("ScarInfo", "_p_ScarInfo", "ScarInfo *")
      .Constructor<>("ScarInfo::ScarInfo()")
      .Attr<&ScarInfo::nMaxState>("nMaxState", "int")
      .Attr<&ScarInfo::szImage>("szImage", "std::string")
      .Attr<&ScarInfo::imagePos>("imagePos", "GePoint const &")
      .Attr<&ScarInfo::textPos>("textPos", "GePoint const &");
  m.Class<AxCountLimitInfo>("AxCountLimitInfo", "_p_AxCountLimitInfo", "AxCountLimitInfo *")
      .Constructor<>("AxCountLimitInfo::AxCountLimitInfo()")
      .Attr<&AxCountLimitInfo::type>("type", "int")
      .Attr<&AxCountLimitInfo::usedCount>("usedCount", "int")
      .Attr<&AxCountLimitInfo::maxCount>("maxCount", "int")
      .Attr<&AxCountLimitInfo::valid>("valid", "bool");
  m.Function<&AxIsGameplayOpened>("AxIsGameplayOpened(int)");
  m.Function<&AxSetGameplayStatus>("AxSetGameplayStatus(int,int)");
  m.Function<&AxGetCurCountByLimitId>("AxGetCurCountByLimitId(int)");
  m.Function<&AxGetLimitInfoById>("AxGetLimitInfoById(int)");
}
