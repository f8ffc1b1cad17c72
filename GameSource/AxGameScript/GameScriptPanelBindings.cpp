// The interface message record and the script panel functions of "GameScript".
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxGameTextFunctions.h"
#include "GameSource/AxGameScript/export/AxPanelFunctions.h"
#include "GameSource/AxGameScript/export/AxUtilityFunctions.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelHelpTip.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelPlayer.h"
#include "GameSource/ZQGameLib/panels/AxUcGoodsAni.h"
#include "GameSource/ZQGameLib/panels/GeContainerSlotView.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeScriptPanel.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelSkill.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelChat.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutManager.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxAppearanceDesc.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"
#include "ui/framework/GeContainer.h"
#include "ui/framework/GeUIMSG.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/hypertext/GeUIRichEditbox.h"

namespace {

// Connects scripts to the chat panel, shortcut bars, message boxes, forms and actor canvases.
// Nothing is stored at file level: the wrappers fetch the panel, layer or interface module on each
// call, and where it is absent most of them quietly do nothing or return false. Small adapters
// narrow numbers, fill in default arguments or give an overload a distinct shape, and the
// registration at the end ties them to their script names. The spell shortcut bar is the exception
// in that the script holds the object and passes it to each method.
ZQUIPanelChat* ChatPanel() { return ZQUIManager::GetChatPanel(); }

}  // namespace

// A received chat line that is a chat action: its speaker plays it (false without the chat panel).
bool AxCheckActionMessage(const char* text, AxIdType speaker) {
  ZQUIPanelChat* chat = ChatPanel();
  // The null test has to come first, as the call goes through the pointer. False covers both a
  // missing panel and a line that the panel did not take as an action, so callers can't tell the
  // two apart.
  return chat && chat->CheckActionMessage(text, speaker.ToValue());
}

// A typed line that is an action's command word sends the action (false without the chat panel).
bool CheckActionKeyword(const char* text) {
  ZQUIPanelChat* chat = ChatPanel();
  // As above, false has two causes. A caller that sends unmatched lines as normal chat will do so
  // too while the panel does not exist.
  return chat && chat->CheckActionKeyword(text);
}

// The chat's action button: closes an open menu or pops up the action menu (nothing without the
// chat panel).
void AxPopActionMenu() {
  if (ZQUIPanelChat* chat = ChatPanel()) chat->PopActionMenu();
}

// Places a spell, goods or live skill in a slot of the skill panel's bar (nothing without the
// panel); a slot past the int range is off the bar.
namespace {
// The test runs before the cast, since a large unsigned value would otherwise wrap to some
// negative number. Slot 7 stays 7, while 3000000000 becomes -1 and not -1294967296, so oversized
// slots share a single off-bar value.
int32_t BarSlot(uint32_t slot) { return slot > uint32_t(INT32_MAX) ? -1 : int32_t(slot); }
}  // namespace
void AxShortcutDragNewSpell(uint32_t id, uint32_t slot) {
  // The bar is looked up on each call, so no pointer is kept beyond the panel's life. A slot such
  // as 500 fits in an int and passes BarSlot unchanged; judging it against the real bar is left to
  // DragNewSpell.
  if (ZQSkillPanelShortcut* bar = GetSkillPanelShortcut()) bar->DragNewSpell(int32_t(id), BarSlot(slot));
}
void AxShortcutDragNewGoods(uint32_t id, uint32_t slot) {
  if (ZQSkillPanelShortcut* bar = GetSkillPanelShortcut()) bar->DragNewGoods(int32_t(id), BarSlot(slot));
}
void AxShortcutDragNewLiveSpell(uint32_t id, uint32_t slot) {
  // Live skills take their own entry point because the bar has to know which kind of id it was
  // given; the number alone doesn't say.
  if (ZQSkillPanelShortcut* bar = GetSkillPanelShortcut()) bar->DragNewLiveSpell(int32_t(id), BarSlot(slot));
}

// Puts a newly learned spell into the skill bar; false without the skill panel.
bool AxDragSpellToShortcut(uint32_t spellId) {
  ZQUIPanelSkill* panel = ZQUIPanelSkill::Get();
  if (!panel) return false;
  panel->DragSpellToShortcut(static_cast<int32_t>(spellId));
  // True says only that the panel existed. What DragSpellToShortcut did with the spell is not
  // reported, so a caller must not read it as proof that the spell was placed.
  return true;
}

// The goods animation of a container window by handle; the short form plays "AutoSpellAni".
void SetContainerAnimation(uint32_t window, bool play, const char* name) {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // A missing module and an unknown handle both arrive as a null window, so this line relies on
  // AxShowGoodsAni accepting null.
  AxShowGoodsAni(ui ? ui->GetWindow(window) : nullptr, play, name);
}
// Forwards to the three-argument form, so there is one place that resolves the window. The default
// name is passed when play is false as well.
void SetContainerAnimation(uint32_t window, bool play) { SetContainerAnimation(window, play, "AutoSpellAni"); }

namespace {

// One slot per handle that names a container, in order.
void SpellShortcutCreate(AxSpellShortcutMgr* bar, const std::vector<int>& handles) {
  // If the module is absent, no handle resolves and the bar is created with an empty list; the
  // call is not skipped.
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  std::vector<std::unique_ptr<IShortcutSlotView>> views;
  // Handles that don't name a container are dropped without leaving a gap. Given 10, 11 and 12
  // where 11 is a button, slot 0 is container 10 and slot 1 is container 12, so later slot numbers
  // count the containers found, not the positions in the script's list.
  for (int handle : handles)
    if (auto* container = dynamic_cast<GeContainer*>(ui ? ui->GetWindow(uint32_t(handle)) : nullptr))
      views.push_back(std::make_unique<GeContainerSlotView>(container));
  // Ownership of the views passes to the bar. The containers themselves are handed to the views as
  // plain pointers, so this code takes no ownership of the windows.
  bar->Create(std::move(views));
}
void SpellShortcutClear(AxSpellShortcutMgr* bar) { bar->Clear(); }
void SpellShortcutSetSpell(AxSpellShortcutMgr* bar, uint32_t slot, int group, int spellId) {
  // Valid slots run from 0 to the count less one: with 8 slots, 7 is set and 8 is ignored without
  // notice. The comparison is made on the unsigned value before the cast, as 4294967295 would
  // otherwise turn into -1.
  if (slot < bar->GetSlotCount()) bar->SetSpell(int32_t(slot), group, spellId);
}
void SpellShortcutSetLiveSpell(AxSpellShortcutMgr* bar, uint32_t slot, uint32_t id) {
  // The slot is checked here but the id is not; an id that names no live skill goes on to the bar
  // as it is.
  if (slot < bar->GetSlotCount()) bar->SetLiveSpell(int32_t(slot), int32_t(id));
}
void SpellShortcutLeftClick(AxSpellShortcutMgr* bar, uint32_t slot) {
  // A click carries the same bound as the setters, so a script may forward clicks from windows
  // that Create left out, provided their number lies past the end.
  if (slot < bar->GetSlotCount()) bar->LeftClick(int32_t(slot));
}
void SpellShortcutRightClick(AxSpellShortcutMgr* bar, uint32_t slot) {
  if (slot < bar->GetSlotCount()) bar->RightClick(int32_t(slot));
}

}  // namespace

// "AxSwitchForm" with a form id: closes the form when shown, else opens it, on the current layer.
void AxSwitchForm(uint32_t form) {
  // The form is looked for on whichever layer is current at the time of the call, so the same id
  // can have a different effect after a layer change.
  if (ZQUILayer* layer = GetCurrentUILayer()) layer->SwitchForm(form);
}

// "AxSwitchForm" with a main-layer panel id: shows, hides or toggles its main form.
void AxSwitchForm(AxGmPanelType panel, GeUIPanelStateSwitch state) { AxSwitchFormById(panel, state); }

namespace {

// The boxes' "unsigned long" values and handles are 32 bits wide in the client: the bindings take
// them as such, so negative and oversized numbers are refused.
uint32_t ShowBoxBound(const char* text, int32_t kind, uint32_t value, const char* eventName) {
  // With a 32-bit parameter, 4294967295 is still accepted, while -1 and 4294967296 are turned away
  // by the binding before this function runs.
  return AxShowMessageBox(text, kind, value, eventName);
}
uint32_t ShowBoxBound(const char* text, int32_t kind, uint32_t value) { return AxShowMessageBox(text, kind, value); }
void CloseBoxBound(uint32_t box, bool answer) { AxCloseMessageBox(box, answer); }
// Kept apart from the two-argument form because the answer can't be defaulted here without
// choosing one; AxCloseMessageBox decides what closing without an answer means.
void CloseBoxBound(uint32_t box) { AxCloseMessageBox(box); }

}  // namespace

// "AxSetGamePanelVisible": a main-layer panel shown, hidden or toggled; without the state, toggled.
void AxSetGamePanelVisibleBound(AxGmPanelType panel, GeUIPanelStateSwitch state) { AxSetGamePanelVisible(panel, state); }
// Has a name of its own, unlike the ShowBoxBound pair, so its address can be bound below without a
// cast.
void AxToggleGamePanelBound(AxGmPanelType panel) { AxSetGamePanelVisible(panel, GUPSS_SWITCH); }

namespace {

// "AxActorCanvasCreate" of seven and six arguments: the sequence 0 and a player canvas by default.
void ActorCanvasCreate7(const char* canvas, const char* unused, const char* distance, const char* height,
                        const char* rotate, int32_t window, int32_t sequence) {
  // The last argument is fixed to true, so a script that wants another kind of canvas has to use
  // the form with eight arguments.
  AxActorCanvasCreate(canvas, unused, distance, height, rotate, window, sequence, true);
}
void ActorCanvasCreate6(const char* canvas, const char* unused, const char* distance, const char* height,
                        const char* rotate, int32_t window) {
  // Calls the native function directly with sequence 0. The result equals ActorCanvasCreate7 with
  // 0, so a change to the defaults has to be made in both.
  AxActorCanvasCreate(canvas, unused, distance, height, rotate, window, 0, true);
}

// Holds the canvas part of the registration and is called first by DeclareGameScriptPanelBindings.
// A canvas is addressed by its name in every call here, so scripts hold no canvas object.
void DeclareActorCanvasBindings(ScriptBindModuleDecl& m) {
  // Frames and figures come only from native code: the types have no class in the module.
  m.PointerType<AxAppearanceDesc>("_p_AvatarBaseFrame", "AvatarBaseFrame *");
  m.PointerType<GeFigureInfoData>("_p_GeFigureInfoData", "GeFigureInfoData *");
  using Create8 = void (*)(const char*, const char*, const char*, const char*, const char*, int32_t, int32_t, bool);
  // The three forms differ in their argument count: eight, seven or six. A function pointer
  // carries no default arguments, which is why the shorter forms need functions of their own; the
  // cast picks the native eight-argument version.
  m.Overloads("AxActorCanvasCreate",
              {ScriptBindFn<static_cast<Create8>(&AxActorCanvasCreate)>(
                   "AxActorCanvasCreate(char const *,char const *,char const *,char const *,char const *,int,int,bool)"),
               ScriptBindFn<&ActorCanvasCreate7>(
                   "AxActorCanvasCreate(char const *,char const *,char const *,char const *,char const *,int,int)"),
               ScriptBindFn<&ActorCanvasCreate6>(
                   "AxActorCanvasCreate(char const *,char const *,char const *,char const *,char const *,int)")});
  m.Function<&AxActorCanvasDestroy>("AxActorCanvasDestroy(char const *)");
  using InitUnit = void (*)(const char*, AxIdType);
  using InitFrame = void (*)(const char*, const AxAppearanceDesc&, GeFigureInfoData*);
  using InitModel = void (*)(const char*, int32_t, float);
  using InitModelRotated = void (*)(const char*, int32_t, float, int32_t);
  // Count alone does not separate these forms, as two of them take three arguments. Those are told
  // apart by type: a frame with a figure pointer, or a whole number with a float. A new
  // three-argument form must differ from both in its types.
  m.Overloads("AxActorCanvasInit",
              {ScriptBindFn<static_cast<InitUnit>(&AxActorCanvasInit)>("AxActorCanvasInit(char const *,AxIdType)"),
               ScriptBindFn<static_cast<InitFrame>(&AxActorCanvasInit)>(
                   "AxActorCanvasInit(char const *,AvatarBaseFrame const &,GeFigureInfoData *)"),
               ScriptBindFn<static_cast<InitModel>(&AxActorCanvasInit)>("AxActorCanvasInit(char const *,int,float)"),
               ScriptBindFn<static_cast<InitModelRotated>(&AxActorCanvasInit)>(
                   "AxActorCanvasInit(char const *,int,float,int)")});
  m.Function<&AxActorCanvasReset>("AxActorCanvasReset(char const *)");
  m.Function<&AxActorCanvasSetVisible>("AxActorCanvasSetVisible(char const *,bool)");
  m.Function<&AxActorCanvasGetVisible>("AxActorCanvasGetVisible(char const *)");
  m.Function<&AxActorCanvasTurnLeft>("AxActorCanvasTurnLeft(char const *,bool)");
  m.Function<&AxActorCanvasTurnRight>("AxActorCanvasTurnRight(char const *,bool)");
  m.Function<&AxActorCanvasChangePart>("AxActorCanvasChangePart(char const *,int)");
  m.Function<&AxActorCanvasChangeHorse>("AxActorCanvasChangeHorse(char const *,int)");
  m.Function<&AxActorCanvasSetDistance>("AxActorCanvasSetDistance(char const *,int)");
  m.Function<&AxActorCanvasSetHeight>("AxActorCanvasSetHeight(char const *,int)");
  m.Function<&AxActorCanvasSetCameraPitch>("AxActorCanvasSetCameraPitch(char const *,int)");
  m.Function<&AxActorCanvasGetRotate>("AxActorCanvasGetRotate(char const *)");
  m.Function<&AxActorCanvasSetShowShadow>("AxActorCanvasSetShowShadow(char const *,bool)");
}

}  // namespace

// Function needs a name that stands for a single C++ function. Adding a C++ overload to one bound
// that way makes its address ambiguous and stops the build here; such names belong in Overloads,
// with a cast for each form.
void DeclareGameScriptPanelBindings(ScriptBindModuleDecl& m) {
  DeclareActorCanvasBindings(m);
  // The methods are free functions that take the bar as their first parameter, which lets them add
  // the slot checks in front of the native class. Scripts should call Create before setting spells
  // or clicking, since slots past the bar's count are ignored without an error.
  m.Class<AxSpellShortcutMgr>("AxSpellShortcutMgr", "_p_AxSpellShortcutMgr", "AxSpellShortcutMgr *")
      .Constructor<>("AxSpellShortcutMgr::AxSpellShortcutMgr()")
      .Method<&SpellShortcutCreate>("Create", "Create(AxSpellShortcutMgr *,std::vector< int > const &)")
      .Method<&SpellShortcutClear>("Clear", "Clear(AxSpellShortcutMgr *)")
      .Method<&SpellShortcutSetSpell>("SetSpell", "SetSpell(AxSpellShortcutMgr *,unsigned int,int,int)")
      .Method<&SpellShortcutSetLiveSpell>("SetLiveSpell", "SetLiveSpell(AxSpellShortcutMgr *,unsigned int,unsigned int)")
      .Method<&SpellShortcutLeftClick>("LeftClick", "LeftClick(AxSpellShortcutMgr *,unsigned int)")
      .Method<&SpellShortcutRightClick>("RightClick", "RightClick(AxSpellShortcutMgr *,unsigned int)");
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
  using Show4 = uint32_t (*)(const char*, int32_t, uint32_t, const char*);
  using Show3 = uint32_t (*)(const char*, int32_t, uint32_t);
  using Show2 = uint32_t (*)(const char*, int32_t);
  using Show1 = uint32_t (*)(const char*);
  using Close2 = void (*)(uint32_t, bool);
  using Close1 = void (*)(uint32_t);
  // The forms with a value go through ShowBoxBound for its 32-bit parameter; the two short ones
  // have no such value and bind AxShowMessageBox directly. Each cast selects one overload, because
  // the bare name would be ambiguous.
  m.Overloads("AxShowMessageBox",
              {ScriptBindFn<static_cast<Show4>(&ShowBoxBound)>("AxShowMessageBox(char const *,int,unsigned long,char const *)"),
               ScriptBindFn<static_cast<Show3>(&ShowBoxBound)>("AxShowMessageBox(char const *,int,unsigned long)"),
               ScriptBindFn<static_cast<Show2>(&AxShowMessageBox)>("AxShowMessageBox(char const *,int)"),
               ScriptBindFn<static_cast<Show1>(&AxShowMessageBox)>("AxShowMessageBox(char const *)")});
  // Both forms use the adapters, since the box handle is itself one of the 32-bit values.
  m.Overloads("AxCloseMessageBox",
              {ScriptBindFn<static_cast<Close2>(&CloseBoxBound)>("AxCloseMessageBox(unsigned long,bool)"),
               ScriptBindFn<static_cast<Close1>(&CloseBoxBound)>("AxCloseMessageBox(unsigned long)")});
  using SwitchPanel = void (*)(AxGmPanelType, GeUIPanelStateSwitch);
  using SwitchByForm = void (*)(uint32_t);
  // The number of arguments decides what the first number means. AxSwitchForm(5) acts on form id 5
  // of the current layer, while AxSwitchForm(5, state) acts on panel id 5 of the main layer, so
  // leaving out the state does not give a default but addresses something else.
  m.Overloads("AxSwitchForm",
              {ScriptBindFn<static_cast<SwitchPanel>(&AxSwitchForm)>("AxSwitchForm(AxGmPanelType,GeUIPanelStateSwitch)"),
               ScriptBindFn<static_cast<SwitchByForm>(&AxSwitchForm)>("AxSwitchForm(DWORD)")});
  // Here, by contrast, the first argument is a panel id in both forms, and leaving out the state
  // simply toggles it.
  m.Overloads("AxSetGamePanelVisible",
              {ScriptBindFn<&AxSetGamePanelVisibleBound>("AxSetGamePanelVisible(AxGmPanelType,GeUIPanelStateSwitch)"),
               ScriptBindFn<&AxToggleGamePanelBound>("AxSetGamePanelVisible(AxGmPanelType)")});
  m.Function<&AxAddSystemNotifyInfo>("AxAddSystemNotifyInfo(char const *,int)");
  m.Function<&AxShowPlayerAttrPanel>("AxShowPlayerAttrPanel()");
  m.Function<&AxSwitchPlayerAttrPanel>("AxSwitchPlayerAttrPanel()");
  m.Function<&HelpTipPopupAndPointAtUIWindow>(
      "HelpTipPopupAndPointAtUIWindow(char const *,char const *,bool,bool,int,unsigned int,bool)");
  m.Function<&HelpTipCloseTip>("HelpTipCloseTip(unsigned int)");
  m.Function<&AxSwitchMountPage>("AxSwitchMountPage()");
  m.Function<&AxSwitchTitlePage>("AxSwitchTitlePage()");
  m.Function<&AxSwitchPrestigePage>("AxSwitchPrestigePage()");
  m.Function<&AxLuaLoadForm>("AxLuaLoadForm(char const *)");
  m.Function<&AxLuaUnloadForm>("AxLuaUnloadForm(DWORD)");
  // This and the two callback setters below take the callback as text, not as a Lua function
  // value, so a script has to give a name and can't pass a local function.
  m.Function<&AxSetFormMsgCallback>("AxSetFormMsgCallback(DWORD,char const *)");
  m.Function<&AxSetFormReloadCallback>("AxSetFormReloadCallback(DWORD,char const *)");
  m.Function<&AxSetFormReleaseCallback>("AxSetFormReleaseCallback(DWORD,char const *)");
  m.Function<&AxRegisterForm>("AxRegisterForm(unsigned int,unsigned int)");
  m.Function<&AxOpenForm>("AxOpenForm(DWORD)");
  m.Function<&AxCloseForm>("AxCloseForm(DWORD)");
  m.Function<&AxCloseAllNonstaticPanel>("AxCloseAllNonstaticPanel()");
  m.Function<&AxUIReloadLayer>("AxUIReloadLayer()");
  m.Function<&IsGoodsPanel>("IsGoodsPanel(int)");
  m.Function<&IsPlayerPanel>("IsPlayerPanel(int)");
  using FlashByName = void (*)(const char*, bool);
  using FlashByHandle = void (*)(uint32_t, bool);
  // Both forms take two arguments, so the type of the first, text or handle, is all that tells
  // them apart.
  m.Overloads("LuaAxSetButtonFlashState",
              {ScriptBindFn<static_cast<FlashByName>(&LuaAxSetButtonFlashState)>("LuaAxSetButtonFlashState(char const *,bool)"),
               ScriptBindFn<static_cast<FlashByHandle>(&LuaAxSetButtonFlashState)>("LuaAxSetButtonFlashState(unsigned int,bool)")});
  m.Function<&AxSetClipboardText>("AxSetClipboardText(char const *)");
  m.Function<&AxSwitchQuestTracePanel>("AxSwitchQuestTracePanel(bool)");
  m.Function<&AxSwitchQuestTraceVisible>("AxSwitchQuestTraceVisible(bool)");
  m.Function<&AxSwitchInstancePanel>("AxSwitchInstancePanel(bool)");
  m.Function<&AxShowMapPage>("AxShowMapPage(int,bool)");
  m.Function<&AxShowTeamPanel>("AxShowTeamPanel()");
  m.Function<&AxShowRelationPanel>("AxShowRelationPanel()");
  m.Function<&AxShowSocialityPanel>("AxShowSocialityPanel()");
  m.Function<&AxShowMailPanel>("AxShowMailPanel()");
  m.Function<&AxShowMallPanel>("AxShowMallPanel()");
  m.Function<&AxShowBossIndicatorPanel>("AxShowBossIndicatorPanel()");
  m.Function<&AxShowSystemPanel>("AxShowSystemPanel()");
  m.Function<&AxShowPassportPanel>("AxShowPassportPanel()");
  m.Function<&AxTroggleShortcut>("AxTroggleShortcut(int,bool)");
  // Takes a list of ids, whereas AxSetGoodState on the next line takes a single one; the names
  // differ by one letter.
  m.Function<&AxSetGoodsState>("AxSetGoodsState(vector< client_id_type > const &,bool)");
  m.Function<&AxSetGoodState>("AxSetGoodState(client_id_type,bool)");
  m.Function<&AxConfirmExitGame>("AxConfirmExitGame()");
  m.Function<&ChangeResolution>("ChangeResolution(int,int)");
  m.Function<&AxCheckActionMessage>("AxCheckActionMessage(char const *,AxIdType)");
  m.Function<&CheckActionKeyword>("CheckActionKeyword(char const *)");
  m.Function<&AxPopActionMenu>("AxPopActionMenu()");
  m.Function<&AxShortcutDragNewSpell>("AxShortcutDragNewSpell(unsigned int,unsigned int)");
  m.Function<&AxShortcutDragNewGoods>("AxShortcutDragNewGoods(unsigned int,unsigned int)");
  m.Function<&AxShortcutDragNewLiveSpell>("AxShortcutDragNewLiveSpell(unsigned int,unsigned int)");
  // Unlike the three drag functions above, it takes no slot and gives back a bool.
  m.Function<&AxDragSpellToShortcut>("AxDragSpellToShortcut(unsigned int)");
  using Ani3 = void (*)(uint32_t, bool, const char*);
  using Ani2 = void (*)(uint32_t, bool);
  // The casts name the exact overload, and the argument count separates the two for scripts.
  // Leaving out the name therefore plays the default animation and does not mean an empty name.
  m.Overloads("SetContainerAnimation",
              {ScriptBindFn<static_cast<Ani3>(&SetContainerAnimation)>("SetContainerAnimation(unsigned int,bool,char const *)"),
               ScriptBindFn<static_cast<Ani2>(&SetContainerAnimation)>("SetContainerAnimation(unsigned int,bool)")});
}
