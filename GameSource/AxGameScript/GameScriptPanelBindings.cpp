// The interface message record and the script panel functions of "GameScript".
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/panels/GeScriptPanel.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "ui/framework/GeUIMSG.h"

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
}
