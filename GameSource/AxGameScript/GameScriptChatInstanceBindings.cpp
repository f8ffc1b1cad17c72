// The chat, combo-soul, play-time and tower-race functions of "GameScript": the spam report, the
// soul burst and combo finish requests, the adult flag and the tower-race notice event.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxChatFunctions.h"
#include "GameSource/AxGameScript/export/AxExportCombo.h"
#include "GameSource/ZQGameLib/handlers/ChatTradeHandlers.h"
#include "GameSource/ZQGameLib/handlers/InstanceHandlers.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

void ChatReportSpam(AxIdType target, int channel, const char* text) { AxChatReportSpam(target, channel, text); }
void RequestComboFinish() { AxCBERequestComboFinish(); }
int RoleIsAdult() { return AxGetRoleIsAdult(); }
void GTSNotify(int mapId, int noticeId) { MakeGTSNotify(mapId, noticeId); }

}  // namespace

void DeclareGameScriptChatInstanceBindings(ScriptBindModuleDecl& m) {
  m.Function<&ChatReportSpam>("AxChatReportSpam(AxIdType,int,char const *)");
  m.Function<&AxRequestBurstSoul>("AxRequestBurstSoul()");
  m.Function<&RequestComboFinish>("AxCBERequestComboFinish()");
  m.Function<&RoleIsAdult>("AxGetRoleIsAdult()");
  m.Function<&GTSNotify>("MakeGTSNotify(int,int)");
}
