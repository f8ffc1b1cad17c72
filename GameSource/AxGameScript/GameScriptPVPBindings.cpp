// The player-versus-player functions of "GameScript": the fight counters, the death effect and
// the PK mode requests.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/social/AxPVPSystem.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

int AxGetAttackedByPlayerCount() { return GetPVPSystem()->GetAttackedByPlayerCount(); }
int AxGetKillValidPlayerCount() { return GetPVPSystem()->GetKillValidPlayerCount(); }
void AxToggleDeadEffect(bool on) { GetPVPSystem()->ToggleDeadEffect(on); }
void AxSetPVPMode(int mode) { GetPVPSystem()->SetPVPMode(mode); }
void AxChangePVPMode(bool forward) { GetPVPSystem()->ChangePVPMode(forward); }

}  // namespace

void DeclareGameScriptPVPBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxGetAttackedByPlayerCount>("AxGetAttackedByPlayerCount()");
  m.Function<&AxGetKillValidPlayerCount>("AxGetKillValidPlayerCount()");
  m.Function<&AxToggleDeadEffect>("AxToggleDeadEffect(bool)");
  m.Function<&AxSetPVPMode>("AxSetPVPMode(int)");
  m.Function<&AxChangePVPMode>("AxChangePVPMode(bool)");
}
