// The window functions of "GameScript": windows by handle (the interface module's registry index
// + 1, 0 for none); lookup, creation, tree, visibility, messages, texts, properties and geometry.
#include <string>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxWindowCoreFunctions.h"
#include "GameSource/AxGameScript/export/AxWindowLayoutFunctions.h"
#include "GameSource/AxGameScript/export/AxWindowMediaFunctions.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "ui/framework/GeContainer.h"
#include "ui/widgets/GeGoodsButton.h"
#include "ui/widgets/GeWebBrowserWindow.h"
#include "ui/widgets/GuiVideo.h"

namespace {

// The shorter forms of the message functions: missing values are 0.
uint32_t SendUIMessage4(uint32_t w, uint32_t m, uint32_t d, uint32_t l) { return AxSendUIMessage(w, m, d, l); }
uint32_t SendUIMessage3(uint32_t w, uint32_t m, uint32_t d) { return AxSendUIMessage(w, m, d); }
uint32_t SendUIMessage2(uint32_t w, uint32_t m) { return AxSendUIMessage(w, m); }
uint32_t SendUIMessage1(uint32_t w) { return AxSendUIMessage(w, 0); }
void PostUIMessage4(uint32_t w, uint32_t m, uint32_t d, uint32_t l) { AxPostUIMessage(w, m, d, l); }
void PostUIMessage3(uint32_t w, uint32_t m, uint32_t d) { AxPostUIMessage(w, m, d); }
void PostUIMessage2(uint32_t w, uint32_t m) { AxPostUIMessage(w, m); }
void PostUIMessage1(uint32_t w) { AxPostUIMessage(w, 0); }
float GetWindowAlphaOwn(uint32_t w) { return AxGetWindowAlpha(w, true); }
void BringFormToTop2(uint32_t w, bool force) { AxBringFormToTop(w, force, false); }
void BringFormToTop1(uint32_t w) { AxBringFormToTop(w, false, false); }
// The widgets' own functions, without the found flag they answer.
void SetWebBrowserAddress(uint32_t w, const std::string& address) { AxSetWebBrowserAddress(w, address.c_str()); }
void ClearContainerHighlight(uint32_t w) { AxClearContainerHighlight(w); }
void SetGoodsButtonHover(uint32_t w, bool on) { AxSetGoodsButtonHover(w, on); }
void SetContainerTipsEnable(uint32_t w, bool on) { AxSetContainerTipsEnable(w, on); }

constexpr auto kGetWindowInForm = static_cast<uint32_t (*)(const char*, const char*)>(&AxGetWindow);
constexpr auto kGetWindowNamed = static_cast<uint32_t (*)(const char*)>(&AxGetWindow);

}  // namespace

void DeclareGameScriptWindowBindings(ScriptBindModuleDecl& m) {
  m.Overloads("AxGetWindow", {ScriptBindFn<kGetWindowInForm>("AxGetWindow(char const *,char const *)"),
                              ScriptBindFn<kGetWindowNamed>("AxGetWindow(char const *)")});
  m.Function<&AxGetWindowName>("AxGetWindowName(unsigned int)");
  m.Function<&AxGetWindowClassName>("AxGetWindowClassName(unsigned int)");
  m.Function<&AxCreateWindow>("AxCreateWindow(char const *,char const *)");
  m.Function<&AxCloneWindow>("AxCloneWindow(unsigned int)");
  m.Function<&AxCloneWindowEx>("AxCloneWindowEx(unsigned int,char const *)");
  m.Function<&AxDestroyWindow>("AxDestroyWindow(unsigned int)");
  m.Function<&AxAddChildWindow>("AxAddChildWindow(unsigned int,unsigned int)");
  m.Function<&AxRemoveAllChildWindow>("AxRemoveAllChildWindow(unsigned int)");
  m.Function<&AxGetRootWindow>("AxGetRootWindow()");

  m.Function<&AxGetWindowParent>("AxGetWindowParent(unsigned int)");
  m.Function<&AxGetWindowForm>("AxGetWindowForm(unsigned int)");
  m.Function<&GetFormId>("GetFormId(int)");
  m.Function<&AxGetWindowChildCount>("AxGetWindowChildCount(unsigned int)");
  m.Function<&AxGetWindowChildAt>("AxGetWindowChildAt(unsigned int,unsigned int)");
  m.Function<&AxGetWindowVisibleChildCount>("AxGetWindowVisibleChildCount(unsigned int)");
  m.Function<&AxGetWindowChildByName>("AxGetWindowChildByName(unsigned int,char const *)");

  m.Function<&AxSetWindowVisible>("AxSetWindowVisible(unsigned int,bool)");
  m.Function<&AxGetWindowVisible>("AxGetWindowVisible(unsigned int)");
  m.Function<&AxSetWindowEnable>("AxSetWindowEnable(unsigned int,bool)");
  m.Function<&AxGetWindowEnable>("AxGetWindowEnable(unsigned int)");
  m.Function<&AxSetWindowForceInvisible>("AxSetWindowForceInvisible(unsigned int,bool,unsigned int)");
  m.Function<&AxSetWindowForceDisable>("AxSetWindowForceDisable(unsigned int,bool)");
  m.Function<&AxDetachWindowProxy>("AxDetachWindowProxy(unsigned int)");
  m.Function<&AxSetWindowMsgHandle>("AxSetWindowMsgHandle(unsigned int,bool)");
  m.Function<&AxGetWindowMsgHandle>("AxGetWindowMsgHandle(unsigned int)");
  m.Function<&AxSetFocusWindow>("AxSetFocusWindow(unsigned int)");
  m.Function<&AxGetFocusWindow>("AxGetFocusWindow()");
  m.Overloads("AxSendUIMessage",
              {ScriptBindFn<&AxSendUIMessage>(
                   "AxSendUIMessage(unsigned int,unsigned int,unsigned int,unsigned int,unsigned int)"),
               ScriptBindFn<&SendUIMessage4>("AxSendUIMessage(unsigned int,unsigned int,unsigned int,unsigned int)"),
               ScriptBindFn<&SendUIMessage3>("AxSendUIMessage(unsigned int,unsigned int,unsigned int)"),
               ScriptBindFn<&SendUIMessage2>("AxSendUIMessage(unsigned int,unsigned int)"),
               ScriptBindFn<&SendUIMessage1>("AxSendUIMessage(unsigned int)")});
  m.Overloads("AxPostUIMessage",
              {ScriptBindFn<&AxPostUIMessage>(
                   "AxPostUIMessage(unsigned int,unsigned int,unsigned int,unsigned int,unsigned int)"),
               ScriptBindFn<&PostUIMessage4>("AxPostUIMessage(unsigned int,unsigned int,unsigned int,unsigned int)"),
               ScriptBindFn<&PostUIMessage3>("AxPostUIMessage(unsigned int,unsigned int,unsigned int)"),
               ScriptBindFn<&PostUIMessage2>("AxPostUIMessage(unsigned int,unsigned int)"),
               ScriptBindFn<&PostUIMessage1>("AxPostUIMessage(unsigned int)")});

  m.Function<&AxSetWindowText>("AxSetWindowText(unsigned int,char const *)");
  m.Function<&AxGetWindowText>("AxGetWindowText(unsigned int)");
  m.Function<&AxSetWindowProperty>("AxSetWindowProperty(unsigned int,char const *,char const *)");
  m.Function<&AxGetWindowProperty>("AxGetWindowProperty(unsigned int,char const *)");
  m.Function<&AxSetWindowUserProperty>("AxSetWindowUserProperty(unsigned int,char const *,char const *)");
  m.Function<&AxGetWindowUserProperty>("AxGetWindowUserProperty(unsigned int,char const *)");
  m.Function<&AxSetWindowAcceleratorTooltip>("AxSetWindowAcceleratorTooltip(unsigned int,char const *)");

  m.Function<&AxSetWindowRect>("AxSetWindowRect(unsigned int,GeRect)");
  m.Function<&AxGetWindowRect>("AxGetWindowRect(unsigned int)");
  m.Function<&AxGetWindowScreenRect>("AxGetWindowScreenRect(unsigned int)");
  m.Function<&AxSetWindowPosition>("AxSetWindowPosition(unsigned int,GePoint const &)");
  m.Function<&AxSetWindowSize>("AxSetWindowSize(unsigned int,GeSize const &)");
  m.Function<&AxSetWindowAlpha>("AxSetWindowAlpha(unsigned int,float)");
  m.Overloads("AxGetWindowAlpha", {ScriptBindFn<&AxGetWindowAlpha>("AxGetWindowAlpha(unsigned int,bool)"),
                                   ScriptBindFn<&GetWindowAlphaOwn>("AxGetWindowAlpha(unsigned int)")});
  m.Function<&AxAutoSizeWindow>("AxAutoSizeWindow(unsigned int)");

  // order, layout, cursor, screen
  m.Function<&AxRealignWindow>("AxRealignWindow(unsigned int)");
  m.Function<&AxReAnchorWindow>("AxReAnchorWindow(unsigned int)");
  m.Function<&AxBringWindowToTop>("AxBringWindowToTop(unsigned int)");
  m.Function<&AxBringWindowToBottom>("AxBringWindowToBottom(unsigned int)");
  m.Overloads("AxBringFormToTop", {ScriptBindFn<&AxBringFormToTop>("AxBringFormToTop(unsigned int,bool,bool)"),
                                   ScriptBindFn<&BringFormToTop2>("AxBringFormToTop(unsigned int,bool)"),
                                   ScriptBindFn<&BringFormToTop1>("AxBringFormToTop(unsigned int)")});
  m.Function<&AxSetWindowMouseMoved>("AxSetWindowMouseMoved(unsigned int)");
  m.Function<&AxSetTopLocatorMax>("AxSetTopLocatorMax(unsigned int)");
  m.Function<&AxRestoreLocatorSize>("AxRestoreLocatorSize(unsigned int)");
  m.Function<&AxGetStyleTextWidth>("AxGetStyleTextWidth(unsigned int,char const *)");
  m.Function<&AxDbgReloadStyle>("AxDbgReloadStyle()");
  m.Function<&AxScreenToWindow>("AxScreenToWindow(DWORD,GePoint)");
  m.Function<&AxGetMousePosition>("AxGetMousePosition()");
  m.Function<&AxGetTipsPopPostion>("AxGetTipsPopPostion()");
  m.Function<&AxGetScreenSize>("AxGetScreenSize()");
  m.Function<&AxSetCursor>("AxSetCursor(char const *)");
  m.Function<&AxLockCursor>("AxLockCursor()");
  m.Function<&AxUnlockCursor>("AxUnlockCursor()");
  m.Function<&AxClearMouseImage>("AxClearMouseImage()");
  m.Function<&AxUICloseMenu>("AxUICloseMenu()");

  // NIF scenes, video, web, animation controls, item slots and other widgets
  m.Function<&AxResetNifWnd>("AxResetNifWnd(unsigned int,bool)");
  m.Function<&AxIsNifPlaying>("AxIsNifPlaying(unsigned int)");
  m.Function<&AxPlayVideo>("AxPlayVideo(unsigned int,bool)");
  m.Function<&AxPauseVideo>("AxPauseVideo(unsigned int)");
  m.Function<&SetWebBrowserAddress>("AxSetWebBrowserAddress", "AxSetWebBrowserAddress(unsigned int,std::string)");
  m.Function<&AxGetWebBrowserAddress>("AxGetWebBrowserAddress(unsigned int)");
  m.Function<&AxNavigateWeb>("AxNavigateWeb(unsigned int)");
  m.Function<&AxAttachAnimationControl>("AxAttachAnimationControl(unsigned int,char const *)");
  m.Function<&AxDetachAnimationControl>("AxDetachAnimationControl(unsigned int)");
  m.Function<&AxPlayAnimationControl>("AxPlayAnimationControl(unsigned int,bool,bool)");
  m.Function<&AxStopAnimationControl>("AxStopAnimationControl(unsigned int)");
  m.Function<&AxPauseAnimationControl>("AxPauseAnimationControl(unsigned int)");
  m.Function<&AxSetAnimationPlayMode>("AxSetAnimationPlayMode(unsigned int,char const *)");
  m.Function<&AxSetAnimationControlSpeed>("AxSetAnimationControlSpeed(unsigned int,float)");
  m.Function<&AxSetAniCtlFreeTime>("AxSetAniCtlFreeTime(unsigned int,float)");
  m.Function<&AxSetAniCtlUseFreeTime>("AxSetAniCtlUseFreeTime(unsigned int,bool)");
  m.Function<&AxSetAnimationControlGlobeSpeed>("AxSetAnimationControlGlobeSpeed(float)");
  m.Function<&ClearContainerHighlight>("AxClearContainerHighlight", "AxClearContainerHighlight(unsigned int)");
  m.Function<&SetGoodsButtonHover>("AxSetGoodsButtonHover", "AxSetGoodsButtonHover(unsigned int,bool)");
  m.Function<&AxSetContainerPicked>("AxSetContainerPicked(unsigned int,bool)");
  m.Function<&AxSetContainerSetDragEnable>("AxSetContainerSetDragEnable(unsigned int,bool)");
  m.Function<&SetContainerTipsEnable>("AxSetContainerTipsEnable", "AxSetContainerTipsEnable(unsigned int,bool)");
  m.Function<&AxContainerIsInCD>("AxContainerIsInCD(unsigned int)");
  m.Function<&AxSetProgressValue2>("AxSetProgressValue2(unsigned int,unsigned int,unsigned int)");
  m.Function<&AxGetBuffGegionTypeId>("AxGetBuffGegionTypeId(unsigned int)");
  m.Function<&AxGetRdButtonCheckWindow>("AxGetRdButtonCheckWindow(unsigned int)");
}
