// The chat, combo-soul, play-time and instance-data functions of "GameScript": the spam report,
// the soul burst and combo finish requests, the adult flag, the generic instance data and the
// tower-race notice event.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxChatFunctions.h"
#include "GameSource/AxGameScript/export/AxExportCombo.h"
#include "GameSource/ZQGameLib/handlers/ChatTradeHandlers.h"
#include "GameSource/ZQGameLib/handlers/InstanceHandlers.h"
#include "GameSource/ZQGameLib/tables/GeScriptEventRecords.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

void ChatReportSpam(AxIdType target, int channel, const char* text) { AxChatReportSpam(target, channel, text); }
void RequestComboFinish() { AxCBERequestComboFinish(); }
int RoleIsAdult() { return AxGetRoleIsAdult(); }
// Both halves all ones outside 0..31.
AxIdType InstanceDataU64(int index) {
  const auto [low, high] = GetInstanceData_U64(index);
  return AxIdType(low, high);
}
CustomData InstanceDataCustom(int index) { return GetInstanceData_Custom(index); }
void GTSNotify(int mapId, int noticeId) { MakeGTSNotify(mapId, noticeId); }

}  // namespace

void DeclareGameScriptChatInstanceBindings(ScriptBindModuleDecl& m) {
  m.Function<&ChatReportSpam>("AxChatReportSpam(AxIdType,int,char const *)");
  m.Function<&AxRequestBurstSoul>("AxRequestBurstSoul()");
  m.Function<&RequestComboFinish>("AxCBERequestComboFinish()");
  m.Function<&RoleIsAdult>("AxGetRoleIsAdult()");
  m.Function<&InstanceDataU64>("GetInstanceData_U64(int)");
  m.Function<&InstanceDataCustom>("GetInstanceData_Custom(int)");
  m.Function<&GTSNotify>("MakeGTSNotify(int,int)");
}
