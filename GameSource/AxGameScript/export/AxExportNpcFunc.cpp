/*
 * Gives scripts the NPC dialogue functions and the help tips that point at a link, an item or a
 * unit. The NPC side reads rows of the function table, or asks the function manager about the NPC
 * being talked to. The tip side finds the panel in the main layer on each call, packs the loose
 * style arguments into one record and returns the panel's result, or 0 without a panel.
 */
#include "GameSource/AxGameScript/export/AxExportNpcFunc.h"

#include <string>

#include "GameSource/ZQGameLib/quests/AxNPCFunc.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeNpcFuncTables.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"

namespace {

const tagNPC_FUNC_TREE_CFG* FuncRow(int funcId) {
  const auto* table = FindStoredTable<GeDataNPCFuncTreeTable>();
  return table ? table->FindRow(funcId) : nullptr;
}

uint64_t TalkingNpc() {
  const AxNPCControl* control = GetNPCControl();
  return control ? control->GetCurrentNpcId() : 0;
}

ZQUIPanelHelpTip* HelpTipPanel() {
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  return layer ? dynamic_cast<ZQUIPanelHelpTip*>(layer->GetPanel(APGT_HELP_TIP)) : nullptr;
}

// Turns a null string from a script into an empty one, so the panel never receives a null pointer.
const char* Text(const char* text) { return text ? text : ""; }

ZQHelpTipTarget::Style TipStyle(bool flag1, bool flag2, int layer, unsigned int value, bool pointer) {
  ZQHelpTipTarget::Style style;
  style.flag1 = flag1, style.flag2 = flag2, style.layer = layer, style.value = value, style.pointer = pointer;
  return style;
}

}  // namespace

AxIdType AxGetTalkNPCId() { return AxIdType::FromValue(TalkingNpc()); }

const char* AxGetNPCFuncTitle(int funcId) {
  // The static string keeps the returned pointer valid after the return. The next call overwrites
  // it, so a caller that needs two titles must copy the first.
  static std::string result;
  const tagNPC_FUNC_TREE_CFG* row = FuncRow(funcId);
  result = row ? row->text.Get() : "";
  return result.c_str();
}

int AxGetNPCFuncParam(int funcId, int index) {
  // The index is checked first because it addresses a four-entry array: 0 to 3 are read, 4 or -1
  // gives 0 without a table lookup. A stored 0 looks the same as a failure.
  const tagNPC_FUNC_TREE_CFG* row = index >= 0 && index < 4 ? FuncRow(funcId) : nullptr;
  return row ? row->params[index] : 0;
}

bool AxGetCurrentNpcFuncValid(int kind) {
  AxNPCFuncManager* functions = GetNpcFuncManager();
  // The manager is asked only while an NPC is being talked to; id 0 stands for none.
  return functions && TalkingNpc() != 0 && functions->IsCurrentNpcFuncValid(kind);
}

void AxFireNPCEntryFunc(int funcId) {
  AxNPCFuncManager* functions = GetNpcFuncManager();
  if (!functions) return;
  AxNPCFunc* entry = functions->FindEntryFuncNode(funcId);
  if (!entry) return;
  // The NPC has to be set before Fire, or the entry would run with whatever NPC it held before.
  entry->SetNpc(functions->GetCurrentNpc());
  entry->Fire();
}

unsigned int HelpTipPopupAndPointAtLink(const char* window, const char* text, int linkB, int linkA, bool flag1,
                                        bool flag2, int layer, unsigned int styleValue, bool pointer) {
  // The link numbers keep their order, B before A, and become unsigned, so -1 arrives as
  // 4294967295.
  ZQUIPanelHelpTip* panel = HelpTipPanel();
  return panel ? panel->PopupAtLink(Text(window), Text(text), uint32_t(linkB), uint32_t(linkA),
                                    TipStyle(flag1, flag2, layer, styleValue, pointer))
               : 0;
}

unsigned int HelpTipPopupAndPointAtItem(int goodsId, bool equipment, const char* text, bool flag1, bool flag2,
                                        int layer, unsigned int styleValue, bool pointer) {
  ZQUIPanelHelpTip* panel = HelpTipPanel();
  return panel ? panel->PopupAtItem(goodsId, equipment, Text(text), TipStyle(flag1, flag2, layer, styleValue, pointer))
               : 0;
}

unsigned int HelpTipPopupAndPointAtUnit(AxIdType unit, AxHelpTipUnitTarget source, const char* text, float height,
                                        float halfWidth, bool flag1, bool flag2, int layer, unsigned int styleValue,
                                        bool pointer) {
  ZQUIPanelHelpTip* panel = HelpTipPanel();
  // The 64-bit unit id is handed over as its low and high halves, low first.
  return panel ? panel->PopupAtUnit(unit.low, unit.high, source, Text(text), height, halfWidth,
                                    TipStyle(flag1, flag2, layer, styleValue, pointer))
               : 0;
}
