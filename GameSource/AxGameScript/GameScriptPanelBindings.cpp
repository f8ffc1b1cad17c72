// The interface message record and the script panel functions of "GameScript".
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeScriptPanel.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelChat.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutManager.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "ui/framework/GeUIMSG.h"

namespace {

ZQUIPanelChat* ChatPanel() {
  ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
  return layer ? dynamic_cast<ZQUIPanelChat*>(layer->GetPanel(AGPT_CHAT)) : nullptr;
}

}  // namespace

// A received chat line that is a chat action: its speaker plays it (false without the chat panel).
bool AxCheckActionMessage(const char* text, AxIdType speaker) {
  ZQUIPanelChat* chat = ChatPanel();
  return chat && chat->CheckActionMessage(text, speaker.ToValue());
}

// A typed line that is an action's command word sends the action (false without the chat panel).
bool CheckActionKeyword(const char* text) {
  ZQUIPanelChat* chat = ChatPanel();
  return chat && chat->CheckActionKeyword(text);
}

// The chat's action button: closes an open menu or pops up the action menu (nothing without the
// chat panel).
void AxPopActionMenu() {
  if (ZQUIPanelChat* chat = ChatPanel()) chat->PopActionMenu();
}

// Places a spell, goods or live skill in a slot of the skill panel's bar (nothing without the panel).
void AxShortcutDragNewSpell(int id, int slot) {
  if (ZQSkillPanelShortcut* bar = GetSkillPanelShortcut()) bar->DragNewSpell(id, slot);
}
void AxShortcutDragNewGoods(int id, int slot) {
  if (ZQSkillPanelShortcut* bar = GetSkillPanelShortcut()) bar->DragNewGoods(id, slot);
}
void AxShortcutDragNewLiveSpell(int id, int slot) {
  if (ZQSkillPanelShortcut* bar = GetSkillPanelShortcut()) bar->DragNewLiveSpell(id, slot);
}

// "AxSwitchForm" with a form id: closes the form when shown, else opens it, on the current layer.
void AxSwitchForm(uint32_t form) {
  if (ZQUILayer* layer = GetCurrentUILayer()) layer->SwitchForm(form);
}

// "AxSwitchForm" with a main-layer panel id: shows, hides or toggles its main form.
void AxSwitchForm(AxGmPanelType panel, GeUIPanelStateSwitch state) { AxSwitchFormById(panel, state); }

// A screen notice of the kind on the world layer's notice board (nothing for a nil text).
void AxAddSystemNotifyInfo(const char* text, int kind) {
  if (text) ZQUIManager::ShowScreenNotice(text, kind);
}

void DeclareGameScriptPanelBindings(ScriptBindModuleDecl& m) {
  m.Class<GeUIMSG>("GeUIMSG", "_p_GeUIMSG", "GeUIMSG *")
      .Constructor<>("GeUIMSG::GeUIMSG()")
      .Attr<&GeUIMSG::Msg>("Msg", "DWORD")
      .Attr<&GeUIMSG::SrcWindowId>("SrcWindowId", "DWORD")
      .Attr<&GeUIMSG::DestWindowId>("DestWindowId", "DWORD")
      .Attr<&GeUIMSG::MsgData>("MsgData", "DWORD")
      .Attr<&GeUIMSG::wParam>("wParam", "DWORD")
      .Attr<&GeUIMSG::lParam>("lParam", "DWORD")
      .Attr<&GeUIMSG::SrcFormId>("SrcFormId", "DWORD");
  m.Function<&AxAttachScriptPanel>("AxAttachScriptPanel(char const *,char const *)");
  m.Function<&AxFindScriptPanel>("AxFindScriptPanel(char const *)");
  m.Function<&AxDetachScriptPanel>("AxDetachScriptPanel(char const *)");
  m.Function<&AxSwitchScriptPanel>("AxSwitchScriptPanel(char const *,GeUIPanelStateSwitch)");
  using Show4 = uint32_t (*)(const char*, int32_t, unsigned long, const char*);
  using Show3 = uint32_t (*)(const char*, int32_t, unsigned long);
  using Show2 = uint32_t (*)(const char*, int32_t);
  using Show1 = uint32_t (*)(const char*);
  using Close2 = void (*)(unsigned long, bool);
  using Close1 = void (*)(unsigned long);
  m.Overloads("AxShowMessageBox",
              {ScriptBindFn<static_cast<Show4>(&AxShowMessageBox)>("AxShowMessageBox(char const *,int,unsigned long,char const *)"),
               ScriptBindFn<static_cast<Show3>(&AxShowMessageBox)>("AxShowMessageBox(char const *,int,unsigned long)"),
               ScriptBindFn<static_cast<Show2>(&AxShowMessageBox)>("AxShowMessageBox(char const *,int)"),
               ScriptBindFn<static_cast<Show1>(&AxShowMessageBox)>("AxShowMessageBox(char const *)")});
  m.Overloads("AxCloseMessageBox",
              {ScriptBindFn<static_cast<Close2>(&AxCloseMessageBox)>("AxCloseMessageBox(unsigned long,bool)"),
               ScriptBindFn<static_cast<Close1>(&AxCloseMessageBox)>("AxCloseMessageBox(unsigned long)")});
  using SwitchPanel = void (*)(AxGmPanelType, GeUIPanelStateSwitch);
  using SwitchByForm = void (*)(uint32_t);
  m.Overloads("AxSwitchForm",
              {ScriptBindFn<static_cast<SwitchPanel>(&AxSwitchForm)>("AxSwitchForm(AxGmPanelType,GeUIPanelStateSwitch)"),
               ScriptBindFn<static_cast<SwitchByForm>(&AxSwitchForm)>("AxSwitchForm(DWORD)")});
  m.Function<&AxAddSystemNotifyInfo>("AxAddSystemNotifyInfo(char const *,int)");
  m.Function<&AxLuaLoadForm>("AxLuaLoadForm(char const *)");
  m.Function<&AxLuaUnloadForm>("AxLuaUnloadForm(DWORD)");
  m.Function<&AxUIReloadLayer>("AxUIReloadLayer()");
  m.Function<&AxConfirmExitGame>("AxConfirmExitGame()");
  m.Function<&ChangeResolution>("ChangeResolution(int,int)");
  m.Function<&AxCheckActionMessage>("AxCheckActionMessage(char const *,AxIdType)");
  m.Function<&CheckActionKeyword>("CheckActionKeyword(char const *)");
  m.Function<&AxPopActionMenu>("AxPopActionMenu()");
  m.Function<&AxShortcutDragNewSpell>("AxShortcutDragNewSpell(int,int)");
  m.Function<&AxShortcutDragNewGoods>("AxShortcutDragNewGoods(int,int)");
  m.Function<&AxShortcutDragNewLiveSpell>("AxShortcutDragNewLiveSpell(int,int)");
}
