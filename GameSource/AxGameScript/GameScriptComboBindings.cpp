// The battle-soul gauge functions of "GameScript" (by role id or by watch slot) and the burst
// request.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportCombo.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace combo_bindings {

int SoulNumById(AxIdType id) { return AxGetCBESoulNum(id); }
int TempSoulNumById(AxIdType id) { return AxGetCBETempSoulNum(id); }
int ComboNumById(AxIdType id) { return AxGetCBEComboNum(id); }
unsigned char StateById(AxIdType id) { return AxGetCBEState(id); }
int MaxSoulById(AxIdType id) { return AxGetCBEMaxSoul(id); }
int SoulNumBySlot(int slot) { return AxGetCBESoulNum(ActorWatchType(slot)); }
int TempSoulNumBySlot(int slot) { return AxGetCBETempSoulNum(ActorWatchType(slot)); }
int ComboNumBySlot(int slot) { return AxGetCBEComboNum(ActorWatchType(slot)); }
unsigned char StateBySlot(int slot) { return AxGetCBEState(ActorWatchType(slot)); }
int MaxSoulBySlot(int slot) { return AxGetCBEMaxSoul(ActorWatchType(slot)); }
int TotalSoulNum(int slot) { return AxGetCBETotalSoulNum(ActorWatchType(slot)); }
unsigned int TempState(int slot) { return AxGetCBETempState(ActorWatchType(slot)); }
int ComboTimeout(int slot) { return AxGetCBEComboTimeout(ActorWatchType(slot)); }
void SetSoulNum(AxIdType id, int souls) { AxSetCBESoulNum(id, souls); }
void SetLeftTime(AxIdType id, unsigned int seconds) { AxSetCBELeftTime(id, seconds); }
void SetCdState(unsigned char state) { AxSetCdManager_CbeState(state); }
int ComboExp(int value) { return AxGetCBEComboExp(value); }

}  // namespace combo_bindings

void DeclareGameScriptComboBindings(ScriptBindModuleDecl& m) {
  namespace cb = combo_bindings;
  m.Overloads("AxGetCBESoulNum", {ScriptBindFn<&cb::SoulNumById>("AxGetCBESoulNum(AxIdType)"),
                                  ScriptBindFn<&cb::SoulNumBySlot>("AxGetCBESoulNum(ActorWatchType)")});
  m.Overloads("AxGetCBETempSoulNum", {ScriptBindFn<&cb::TempSoulNumById>("AxGetCBETempSoulNum(AxIdType)"),
                                      ScriptBindFn<&cb::TempSoulNumBySlot>("AxGetCBETempSoulNum(ActorWatchType)")});
  m.Overloads("AxGetCBEComboNum", {ScriptBindFn<&cb::ComboNumById>("AxGetCBEComboNum(AxIdType)"),
                                   ScriptBindFn<&cb::ComboNumBySlot>("AxGetCBEComboNum(ActorWatchType)")});
  m.Overloads("AxGetCBEState", {ScriptBindFn<&cb::StateById>("AxGetCBEState(AxIdType)"),
                                ScriptBindFn<&cb::StateBySlot>("AxGetCBEState(ActorWatchType)")});
  m.Overloads("AxGetCBEMaxSoul", {ScriptBindFn<&cb::MaxSoulById>("AxGetCBEMaxSoul(AxIdType)"),
                                  ScriptBindFn<&cb::MaxSoulBySlot>("AxGetCBEMaxSoul(ActorWatchType)")});
  m.Function<&cb::TotalSoulNum>("AxGetCBETotalSoulNum(ActorWatchType)");
  m.Function<&cb::TempState>("AxGetCBETempState(ActorWatchType)");
  m.Function<&AxGetTempSoulState>("AxGetTempSoulState(AxIdType)");
  m.Function<&AxGetCBEBrunSoul>("AxGetCBEBrunSoul(AxIdType)");
  m.Function<&AxIsBurstSuol>("AxIsBurstSuol(AxIdType)");
  m.Function<&AxGetCBELeftTime>("AxGetCBELeftTime(AxIdType)");
  m.Function<&AxGetCurrentStateLeftTime>("AxGetCurrentStateLeftTime(AxIdType)");
  m.Function<&cb::ComboTimeout>("AxGetCBEComboTimeout(ActorWatchType)");
  m.Function<&AxGetCBEComboExperiance>("AxGetCBEComboExperiance()");
  m.Function<&cb::SetSoulNum>("AxSetCBESoulNum(AxIdType,int)");
  m.Function<&AxSetCBEState>("AxSetCBEState(AxIdType,unsigned char)");
  m.Function<&cb::SetLeftTime>("AxSetCBELeftTime(AxIdType,unsigned int)");
  m.Function<&AxSetTempSoulState>("AxSetTempSoulState(AxIdType,unsigned int)");
  m.Function<&cb::SetCdState>("AxSetCdManager_CbeState(unsigned char)");
  m.Function<&cb::ComboExp>("AxGetCBEComboExp(int)");
}
