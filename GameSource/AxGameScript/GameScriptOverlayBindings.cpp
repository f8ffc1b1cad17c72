// The head icons, damage statistics, soul effect and item use of "GameScript".
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportOverlay.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

// Binds the overlay functions straight to their native versions, so checks on ids and text lie
// there. Most calls name a player by AxIdType, but AxPlaySoulEffect and AxUseItem take a
// client_id_type, a different kind of id that can't stand in for the other.
void DeclareGameScriptOverlayBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxPlaySoulEffect>("AxPlaySoulEffect(client_id_type,int,float)");
  m.Function<&AxGetPlayerTotalHurt>("AxGetPlayerTotalHurt(AxIdType)");
  m.Function<&AxGetPlayerDpsValue>("AxGetPlayerDpsValue(AxIdType)");
  m.Function<&AxSetActorHeadIcon>("AxSetActorHeadIcon(AxIdType,unsigned int,char const *,GePoint const &,GeSize const &)");
  m.Function<&AxRemoveActorHeadIcon>("AxRemoveActorHeadIcon(AxIdType,unsigned int)");
  m.Function<&AxClearActorHeadIcon>("AxClearActorHeadIcon(AxIdType)");
  m.Function<&AxSetPlayerIcon>("AxSetPlayerIcon(AxIdType,char const *)");
  m.Function<&AxUseItem>("AxUseItem(client_id_type)");
}
