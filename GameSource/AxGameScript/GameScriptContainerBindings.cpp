// The item slot functions of "GameScript": goods, table goods, spells, buffs, numbers, flags,
// states and cool-downs of a container's goods button.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxContainerFunctions.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "ui/framework/GeContainer.h"
#include "ui/widgets/GeGoodsButton.h"

namespace {

// The spell slot's shorter form: the tooltip is asked for with the flag false.
void ContainerSetSpell2(uint32_t w, int32_t spell) { AxContainerSetSpell(w, spell, false); }
constexpr auto kContainerSetSpell3 = static_cast<void (*)(uint32_t, int32_t, bool)>(&AxContainerSetSpell);
// The widgets' own functions, without the found flag they answer.
void SetContainerSelect(uint32_t w, bool on) { AxSetContainerSelect(w, on); }
void ClearContainerNum(uint32_t w) { AxClearContainerNum(w); }
// A negative bit is out of the usable range like any bit above 25.
void ContainerSetState(uint32_t w, int32_t bit, bool on) {
  if (bit >= 0) AxContainerSetState(w, static_cast<uint32_t>(bit), on);
}
void SetGoodsButtonState(uint32_t w, int32_t bit, bool on) {
  if (bit >= 0) AxSetGoodsButtonState(w, static_cast<uint32_t>(bit), on);
}

}  // namespace

void DeclareGameScriptContainerBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxContainerSetItem>("AxContainerSetItem(unsigned int,client_id_type)");
  m.Function<&AxContainerSetItemEx>("AxContainerSetItemEx(unsigned int,client_id_type,int)");
  m.Function<&AxContainerSetItemById>("AxContainerSetItemById(unsigned int,int)");
  m.Function<&AxContainerSetEquipById>("AxContainerSetEquipById(unsigned int,int)");
  m.Function<&AxContainerSetNum>("AxContainerSetNum(unsigned int,int)");
  m.Function<&ClearContainerNum>("AxClearContainerNum", "AxClearContainerNum(unsigned int)");
  m.Function<&AxContainerSetBuff>("AxContainerSetBuff(unsigned int,int)");
  m.Function<&AxContainerGetBagId>("AxContainerGetBagId(unsigned int)");
  m.Function<&AxContainerClear>("AxContainerClear(unsigned int)");
  m.Function<&AxContainerSetNullItem>("AxContainerSetNullItem(unsigned int,char const *,char const *)");
  m.Function<&AxContainerSetColorByQuality>("AxContainerSetColorByQuality(unsigned int,int)");
  m.Function<&AxContainerSetBind>("AxContainerSetBind(unsigned int,bool)");
  m.Function<&AxIsContainerNullItem>("AxIsContainerNullItem(unsigned int)");
  m.Overloads("AxContainerSetSpell",
              {ScriptBindFn<kContainerSetSpell3>("AxContainerSetSpell(unsigned int,int,bool)"),
               ScriptBindFn<&ContainerSetSpell2>("AxContainerSetSpell(unsigned int,int)")});
  m.Function<&ContainerSetState>("AxContainerSetState", "AxContainerSetState(unsigned int,int,bool)");
  m.Function<&SetContainerSelect>("AxSetContainerSelect", "AxSetContainerSelect(unsigned int,bool)");
  m.Function<&AxContainerStartCD>("AxContainerStartCD(unsigned int,float,float)");
  m.Function<&AxSetContainerId>("AxSetContainerId(unsigned int,int)");
  m.Function<&AxGetContainerId>("AxGetContainerId(unsigned int)");
  m.Function<&AxSetContainerSelected>("AxSetContainerSelected(unsigned int,bool)");
  m.Function<&SetGoodsButtonState>("AxSetGoodsButtonState", "AxSetGoodsButtonState(unsigned int,int,bool)");
  m.Function<&AxClearGoodsButtonState>("AxClearGoodsButtonState(unsigned int)");
  m.Function<&AxSetItemRedState>("AxSetItemRedState(UINT,client_id_type)");
  m.Function<&AxSetItemQuestRequiredState>("AxSetItemQuestRequiredState(UINT,client_id_type)");
}
