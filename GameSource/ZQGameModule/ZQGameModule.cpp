/*
 * Builds, runs and tears down the game on behalf of the engine. The module object forwards the
 * engine's calls: Init creates the game and starts the first procedure, each frame updates and
 * renders the current one, and Shutdown undoes it all. CreateGame and DestroyGame form a pair, and
 * what one installs as hooks or singletons the other takes back. Input goes through a fixed chain
 * of accelerators, interface and scene, with two file-level variables remembering who had the last
 * event and which key passed the text boxes. BindGameHandlers connects network messages to their
 * handlers and gives those handlers access to the panels.
 */
#include "GameSource/ZQGameModule/ZQGameModule.h"

#include <memory>

#include "GameSource/AxGameScript/AxScriptsManager.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/AchievementHandlers.h"
#include "GameSource/ZQGameLib/handlers/AppearanceHandlers.h"
#include "GameSource/ZQGameLib/handlers/AuctionPitchHandlers.h"
#include "GameSource/ZQGameLib/handlers/FarmHandlers.h"
#include "GameSource/ZQGameLib/handlers/WorldSystemHandlers.h"
#include "GameSource/ZQGameLib/handlers/ServerNoticeHandlers.h"
#include "GameSource/ZQGameLib/handlers/BagHandlers.h"
#include "GameSource/ZQGameLib/handlers/ChatTradeHandlers.h"
#include "GameSource/ZQGameLib/handlers/InstanceHandlers.h"
#include "GameSource/ZQGameLib/handlers/ItemHandlers.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/HandlerRows.h"
#include "GameSource/ZQGameLib/handlers/LoginHandlers.h"
#include "GameSource/ZQGameLib/handlers/MallHandlers.h"
#include "GameSource/ZQGameLib/handlers/MessagePushHandlers.h"
#include "GameSource/ZQGameLib/handlers/ToDoListHandlers.h"
#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "GameSource/ZQGameLib/handlers/SoulGemHandlers.h"
#include "GameSource/ZQGameLib/handlers/EnhanceHandlers.h"
#include "GameSource/ZQGameLib/handlers/HeartBeatHandlers.h"
#include "GameSource/ZQGameLib/handlers/VoiceChatHandlers.h"
#include "GameSource/ZQGameLib/handlers/ListSyncHandlers.h"
#include "GameSource/ZQGameLib/handlers/QuestAnswerHandlers.h"
#include "GameSource/ZQGameLib/handlers/QuestSyncHandlers.h"
#include "GameSource/ZQGameLib/handlers/MoveHandlers.h"
#include "GameSource/ZQGameLib/handlers/SceneResourceHandlers.h"
#include "GameSource/ZQGameLib/handlers/ActorStateSyncHandlers.h"
#include "GameSource/ZQGameLib/handlers/SceneRuleHandlers.h"
#include "GameSource/ZQGameLib/handlers/SpellHandlers.h"
#include "GameSource/ZQGameLib/handlers/CombatHandlers.h"
#include "GameSource/ZQGameLib/handlers/UnitStateHandlers.h"
#include "GameSource/ZQGameLib/handlers/RelationHandlers.h"
#include "GameSource/ZQGameLib/handlers/StoreHandlers.h"
#include "GameSource/ZQGameLib/handlers/FamilyHandlers.h"
#include "GameSource/ZQGameLib/handlers/WarHandlers.h"
#include "GameSource/ZQGameLib/handlers/TeamHandlers.h"
#include "GameSource/ZQGameLib/handlers/ViewChangeHandlers.h"
#include "GameSource/ZQGameLib/handlers/GenericDataHandlers.h"
#include "GameSource/ZQGameLib/handlers/MountHandlers.h"
#include "GameSource/ZQGameLib/handlers/QuestTeamHandlers.h"
#include "GameSource/ZQGameLib/handlers/SceneTextHandlers.h"
#include "GameSource/ZQGameLib/ui/ZQGameInterface.h"
#include "GameSource/ZQGameModule/ItemSlotHooks.h"
#include "GameSource/ZQGameModule/SubstituteWorldHooks.h"
#include "GameSource/ZQGameModule/SceneEntryHandlers.h"
#include "GameSource/ZQGameLib/items/AxItemTips.h"
#include "GameSource/ZQGameLib/items/AxTipsComponent.h"
#include "GameSource/ZQGameLib/panels/AxScriptConsolePanel.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/systems/AxLiveSkillSystem.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/session/AxDownloadControl.h"
#include "GameSource/ZQGameLib/session/AxWebServices.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/session/GameChatServices.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/PathEffectManager.h"
#include "GameSource/ZQGameLib/session/AxSessionValues.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/ZQDataSources.h"
#include "GameSource/ZQGameLib/units/ActorFadeTasks.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/TargetTrackers.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/units/AxWindowCache.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "GameSource/ZQGameLib/session/AxGameCamera.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelGoods.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelSkill.h"
#include "GameSource/ZQGameLib/ui/ZQUILayer_Main.h"
#include "GameSource/ZQGameLib/ui/AxGamePanels.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelQueryDoubleExp.h"
#include "GameSource/ZQGameModule/GameProcedure.h"
#include "GameSource/ZQGameModule/MainProcedure.h"
#include "engine/app/GcGameModule.h"
#include "engine/app/GeApplication.h"
#include "engine/config/PathManager.h"
#include "GameSource/ZQGameLib/ui/ZQLoadingBar.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/modules/GeOptionSet.h"
#include "GameSource/ZQGameLib/session/GameOptionItems.h"
#include "engine/modules/PendingModules.h"
#include "engine/modules/GeScriptModule.h"
#include "engine/scene/MapDescriptionReader.h"
#include "net/GeHttpService.h"
#include "net/GeNetClock.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

// This reader and the scene controller below live from CreateGame to DestroyGame, which resets
// them by hand so they do not last until static destruction.
std::unique_ptr<MapDescriptionReader> g_mapConfigReader;
std::unique_ptr<CharacterSceneController> g_characterScene;
// False after the interface took an event. RouteGameInput compares it with the new outcome to
// notice the moment input passes from scene to interface.
bool g_sceneHadLastInput = true;
// The virtual key of the last key pressed while it went past the text boxes (to the hot keys and
// the scene); 0 when none, or once its character came.
int32_t g_keyPastTextBoxes = 0;

// Whether the character is the one a press of the letter or digit key types (its virtual key is
// the upper-case character).
bool TypedByKey(int32_t character, int32_t key) {
  // Clearing bit 0x20 turns a lower-case letter into its upper-case one: 'q' is 0x71 and becomes
  // 0x51, the key code of Q. Digits are compared unchanged. Any other character gives false, so
  // punctuation is never matched to a key.
  const bool letter = (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z');
  const bool digit = character >= '0' && character <= '9';
  return (letter || digit) && (letter ? (character & ~0x20) : character) == key;
}

// The engine's handle on the game. It holds no game state itself: the work is done by the free
// functions below and by whichever procedure is current, which is looked up anew in each call
// because it may change or be absent.
class ZQGameModule final : public GcGameModule {
public:
  explicit ZQGameModule(GeApplication* app) : m_app(app) {}
  int IsChained() override { return 0; }
  bool Init() override {
    // The application is published first because CreateGame reads it back through
    // GetGameApplication for the interface, the audio window and the display size.
    SetGameApplication(m_app);
    CreateGame();
    // Entry 0 is the login procedure. The table is filled by CreateGame, so this call has to
    // follow it.
    ChangeProcedure(0);
    return true;
  }
  bool HandleInput(GeInputEvent& event) override {
    RouteGameInput(event);
    // The answer is false whoever consumed the event; RouteGameInput settles that internally.
    return false;
  }
  void Update(float dt) override {
    // Only the procedure's time follows the game speed. At speed 2 a frame of 0.016 s reaches it
    // as 0.032, while the script module and the scripts manager still get 0.016.
    if (GameProcedure* procedure = GetCurProcedure()) procedure->Update(dt * GetRealGameSpeed());
    if (GeScriptModuleLuaImpl* m = GeScriptModuleLuaImpl::Peek()) m->Update(dt);
    AxScriptsManager::Instance().Update(dt);
    GetHttpService().Pump();
  }
  void LateUpdate(float dt) override {
    if (GameProcedure* procedure = GetCurProcedure()) procedure->LateUpdate(dt);
  }
  void Render() override {
    if (GameProcedure* procedure = GetCurProcedure()) procedure->RenderFrame();
  }
  void Shutdown() override {
    DestroyGame();
    RemoveItemSlotHooks();
    AxItemTipsRegistry::Destroy();
    // Cleared last, so that code run by the teardown can still reach the application.
    SetGameApplication(nullptr);
  }

private:
  // Borrowed from the engine; the module does not delete it.
  GeApplication* m_app;
};

}  // namespace

// Decides by the window that has the keyboard focus: it must accept text, be enabled and be
// visible. With no interface module or no focused window the answer is false, and the key stays
// available to hot keys and scene.
bool IsTypedIntoTextBox(const GeInputEvent& event) {
  constexpr int32_t kLastFunctionKey = 0x87;  // F24
  if (event.kind != GE_INPUT_KEY) return false;
  const int32_t key = event.body.key.key;
  // Escape, Return and the function keys, 0x70 to 0x87 inclusive, count as commands even while a
  // text box has the focus, so their hot keys keep working during typing.
  if (key == VK_ESCAPE || key == VK_RETURN || (key >= VK_F1 && key <= kLastFunctionKey)) return false;
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  GeWindow* focus = ui ? ui->GetWindow(ui->GetFocusHandle()) : nullptr;
  return focus && focus->HasFlag(GeWindowFlag::TextInput) && focus->IsEnabled(true) && focus->IsVisible(true);
}

// Offers the event to one consumer after another: system accelerators, then the interface, then
// the scene and the ordinary accelerators. An early return means the event is used up and later
// consumers must not see it. Activation and show events are handled first but still travel on
// through the chain.
void RouteGameInput(GeInputEvent& event) {
  GeApplication* app = GetGameApplication();
  if (event.kind == GE_INPUT_ACTIVATE) {
    AxDownloadControl::Get().SetActive(event.body.flag != 0);
    if (event.body.flag == 0) FireAppLostFocus();
  } else if (event.kind == GE_INPUT_SHOW && event.body.flag != 0) {
    // Only a window hidden by the hot key is restored here; other show events need no action.
    if (app && app->IsHiddenByHotKey()) app->RestoreWindow();
  }
  // The operate mode and the preload system come before every early return, so they see each
  // event, even one that is later taken or dropped.
  AxGameOperateMode::Get().OnInputEvent(event);
  Preload::System::HandleInput(event);
  // A key typed into a text box is the box's alone: no hot key, no scene.
  const bool typed = IsTypedIntoTextBox(event);
  if (event.kind == GE_INPUT_KEY && event.body.key.action == GE_ACTION_DOWN) {
    // A key that went past the boxes is remembered until its character arrives. Example: B is
    // pressed with no box focused, 0x42 is stored, and its hot key opens a form with a focused
    // box. The 'b' that follows now counts as typed, matches 0x42 and is dropped instead of
    // appearing in the form.
    g_keyPastTextBoxes = typed ? 0 : event.body.key.key;
  } else if (event.kind == GE_INPUT_KEY && event.body.key.action == GE_ACTION_CHAR) {
    // The character of a key the hot keys had is no text for the box its action gave the
    // keyboard to (a form it opened).
    const bool stray = typed && g_keyPastTextBoxes != 0 && TypedByKey(event.body.key.character, g_keyPastTextBoxes);
    // Forgotten before the return below, so one key press can cost at most one character.
    g_keyPastTextBoxes = 0;
    if (stray) return;
  } else if (event.kind == GE_INPUT_MOUSE_BUTTON) {
    // A click may move the focus on purpose, so a character that comes after it is no longer
    // treated as a leftover.
    g_keyPastTextBoxes = 0;
  }
  // An event taken here ends the route without touching g_sceneHadLastInput, since neither
  // interface nor scene received it.
  if (!typed && NotifySysAccelerator(event)) return;
  // A Lua call may switch procedures: the current one is read again after each.
  if (typed || !CheckAcceleratorPressed(event)) {
    GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
    // The interface is asked first, so the text box does get its key. The typed test then stops
    // the event even if the interface did not take it, which keeps typed letters from moving the
    // character or firing hot keys.
    if ((ui && ui->OnInputEvent(&event)) || typed) {
      // The procedure is told only on the change from scene to interface. Of three events in a row
      // that the interface takes, just the first makes this call.
      if (g_sceneHadLastInput) {
        if (GameProcedure* procedure = GetCurProcedure()) procedure->OnInputTakenByInterface(event);
      }
      g_sceneHadLastInput = false;
      return;
    }
  }
  g_sceneHadLastInput = true;
  if (GameProcedure* procedure = GetCurProcedure()) procedure->OnSceneInput(event);
  NotifyAccelerator(event);
}

bool SceneHadLastInput() { return g_sceneHadLastInput; }

namespace {

// The scripts manager prints to the console of the current interface layer.
AxConsolePanelAccess* CurrentConsolePanel() {
  ZQUILayer* layer = GetCurrentUILayer();
  return layer ? layer->GetConsolePanel() : nullptr;
}

// The game's option items and groups join the store while the module lives.
void SetGameOptionHooks(bool on) {
  // Removal runs in the reverse order of installation, so the skill-group hook is in place for as
  // long as the option items are.
  if (on) {
    SetSkillExtendGroupHook(&ZQUIManager::SetSkillExtendGroup);
    InstallGameOptionItems();
  } else {
    RemoveGameOptionItems();
    SetSkillExtendGroupHook(nullptr);
  }
}

}  // namespace
// Puts the input memory back to its starting state: the next event the interface takes is reported
// to the procedure again, and a key remembered from before cannot swallow a later character.
void ResetSceneHadLastInput() {
  g_sceneHadLastInput = true;
  g_keyPastTextBoxes = 0;
}

namespace {

// What the interface manager and its transfer screen ask of the game.
void InstallUIManagerHooks() {
  ZQUIManager::Hooks hooks;
  hooks.returnToLogin = &LogoutAndQuit;
  hooks.switchToRoleSelect = &SwitchToRoleSelect;
  hooks.playSound = [](int32_t id) {
    // The trace test comes first so that the text is built only while tracing is on.
    if (IsGameCallTraceOn()) TraceGameCall(("AxSoundManager::PlaySoundById(" + std::to_string(id) + ")").c_str());
    AxSoundManager::Instance().PlaySoundById(id);
  };
  hooks.toggleConsole = [] { AxScriptsManager::Instance().ToggleConsole(); };
  // ALT shows every ground label while the world lives.
  hooks.showLabels = [] {
    if (GetMainPlayer()) GetEntityMng()->OnAltPressed();
  };
  hooks.pickUp = [](uint64_t id) {
    if (ManPlayer* player = GetMainPlayer()) player->PickEntity(id);
  };
  // A stall's label: the own stall's panel, or the way to another's (opened at once when near).
  hooks.clickPitch = [](uint64_t owner) {
    ManPlayer* player = GetMainPlayer();
    if (!player) return;
    if (owner == player->GetId()) {
      GeLuaCall("SwitchScriptPanel").Invoke(nullptr, nullptr, "AxPitch", 1);
      return;
    }
    // The smart pointer keeps the tracker alive through the distance check. If the stall opened at
    // once, the player's present target tracker is left alone; otherwise this one is set on the
    // player.
    NiPointer<PitchTargetTracker> tracker = new PitchTargetTracker(owner);
    if (!tracker->OpenIfNear(player)) player->SetTargetTracker(tracker);
  };
  ZQUIManager::SetHooks(hooks);
  ZQLoadingScreenHooks screen;
  screen.worldEntered = [] {
    MainProcedure* main = MainProcedure::Instance();
    // Index 3 is the main procedure's place in the table built by CreateGame. Being current is not
    // enough: the procedure must also report that it has been entered.
    return GetCurProcedureIndex() == 3 && main && main->IsEntered();
  };
  screen.drawWorld = [] {
    if (MainProcedure* main = MainProcedure::Instance()) main->RenderWorld();
  };
  screen.destinationName = [] { return CurrentMapName(); };
  SetLoadingScreenHooks(screen);
}

}  // namespace

// Order matters here: the procedures and their table come first, then the interface, then the
// network and its handlers, and last the options and tables. A new step that needs one of these
// belongs after it, and its undoing belongs in DestroyGame.
void CreateGame() {
  WorldEntityEventList::Reset();
  // The procedures are held by plain pointers in the procedure table, and DestroyGame deletes
  // them.
  GameProcedure* login = new LoginProcedure();
  GameProcedure* main = new MainProcedure();
  GameProcedure* select = new SelectCharacterProcedure();
  GameProcedure* create = new CreateCharacterProcedure();
  GameProcedure* preload = new PreloadProcedure();
  g_characterScene = std::make_unique<CharacterSceneController>();
  g_mapConfigReader = std::make_unique<MapDescriptionReader>();
  // The order in this table, not the order of creation, gives each procedure its index: 0 login, 1
  // selection, 2 creation, 3 main, 4 preload. The start in Init, the loading screen's test for 3
  // and the deletion order in DestroyGame rely on these numbers.
  GameProcedure* const table[kProcedureCount] = {login, select, create, main, preload};
  SetProcedureTable(table);
  AxWindowCacheAutoList::Get().Install();
  CreateUIStringTable();
  CBrisanSys::SetImeHandler([](int32_t value) { EnableIme(value != 0); });
  CBrisanSys::Start();
  ZQUIManager::Init(GetGameApplication());
  // What the floors below the interface reach of the floors above them.
  InstallGameInterface();
  GeBaseInfoData::SetPrestigeListener(GetCampSystem());
  // Any holder left from before is destroyed first, so the automatic spell starts from a new one.
  ZQAutoSpellHolder::Destroy();
  ZQAutoSpellHolder::Create();
  CreateActorFadeTasks();
  AxGameTotalSystem::SetCooldownSource([](int32_t spellId) {
    ZQGmDSManager* sources = ZQGmDSManager::GetInstance();
    // Without the data sources a spell reports 0, that is, no cooldown.
    return sources ? sources->GetSpellCD().OwnCooldownOf(spellId) : 0.0f;
  });
  InstallNetGameHooks();
  InstallGameTextDisplay();
  CreateNetGame();
  // Handlers can be bound only once CreateNetGame has run; with no network system the step is
  // skipped and the rest of the setup goes on.
  if (NetSystem* net = GetNetSystem()) BindGameHandlers(*net);
  ZQUIManager::InstallUIHandlers();
  InstallUIManagerHooks();
  InstallItemSlotHooks();
  AxScriptsManager::SetConsolePanelLookup(&CurrentConsolePanel);
  InstallGameChatServices();
  // These names are fallbacks. An empty answer from the script leaves them as they are, so the
  // interface never receives an empty font or cursor name.
  std::string font = "SIMSUN_A2";
  std::string cursor = "Normal";
  std::string answer = GeLuaCall("GetUiDefaultFont").CallForString();
  if (!answer.empty()) font = answer;
  answer = GeLuaCall("GetUiDefaultCursor").CallForString();
  if (!answer.empty()) cursor = answer;
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) {
    ui->SetDefaultFont(font.c_str());
    ui->SetCursor(cursor.c_str());
  }
  if (GeAudioModule* audio = GeAudioModuleImpl::Peek()) {
    const char* music = PathManager::Instance()->GetFolder("Music");
    GeApplication* app = GetGameApplication();
    audio->InitEventSystem(music ? music : "", app ? app->GetWindowHandle() : nullptr);
  }
  if (GeApplication* app = GetGameApplication()) {
    // Both sides must be non-zero. A window of 0 by 600 leaves the configured size untouched.
    if (app->GetWidth() && app->GetHeight()) SetConfiguredDisplaySize(app->GetWidth(), app->GetHeight());
  }
  // The game's items have to be in the option store before ResetAll, or the reset would not reach
  // them.
  SetGameOptionHooks(true);
  GeOptionSet::Instance()->ResetAll();
  NifAttachRegistry::Instance();
  AxTipsComponentRegistry::Instance().RegisterFactories();
  Preload::System::CreateDispatchers();
  AxSubstituteSystem::Instance().LoadTable();
  InstallSubstituteWorldHooks();
}

// Takes the game apart, starting with the hooks that lead back into it, so that the interface and
// loading screen cannot call into objects already gone. The connection is closed next, then the
// procedures are deleted, and the systems they ran on follow.
void DestroyGame() {
  SetGameOptionHooks(false);
  // Default-built hook sets replace the installed ones here and in the next call, which drops the
  // functions set by InstallUIManagerHooks.
  SetLoadingScreenHooks(ZQLoadingScreenHooks{});
  ZQUIManager::SetHooks(ZQUIManager::Hooks{});
  AxTipsComponentRegistry::Instance().Clear();
  NifAttachRegistry::Instance().Clear();
  if (NetSystem* net = GetNetSystem()) net->Disconnect();
  GameProcedure* table[kProcedureCount];
  // The pointers are copied out before the table is cleared, as they could not be found for
  // deletion afterwards. The destructors then run with the table already empty.
  for (int i = 0; i < kProcedureCount; ++i) table[i] = GetProcedure(i);
  ClearProcedureTable();
  // Preload, selection, creation, login, then main.
  for (int i : {4, 1, 2, 0, 3}) delete table[i];
  // The network system outlives the procedures; it was only disconnected above.
  DestroyNetGame();
  StopClockTimers();
  g_characterScene.reset();
  g_mapConfigReader.reset();
  AxScriptsManager::SetConsolePanelLookup(nullptr);
  ZQUIManager::Destroy();
  SetGameInterface(nullptr);
  GeBaseInfoData::SetPrestigeListener(nullptr);
  AxWindowCacheAutoList::Get().Uninstall();
  ZQAutoSpellHolder::Destroy();
  DestroyActorFadeTasks();
  // The lookups and listeners set in CreateGame are withdrawn by passing null, so none of them is
  // called after the teardown.
  AxGameTotalSystem::SetCooldownSource(nullptr);
  DestroyUIStringTable();
  CBrisanSys::Shutdown();
  AxGameOperateMode::Destroy();
  PathEffectManager::Destroy();
  DestroyFamilyTotemEffect();
  WorldEntityEventList::Destroy();
  Preload::System::DestroyDispatchers();
  g_sceneHadLastInput = true;
}

// The service is built on the first call and shared from then on. The second static exists for its
// initialiser: it registers the web callbacks exactly once, after the service is constructed, and
// the comma expression gives it the value true.
GeHttpService& GetHttpService() {
  static GeHttpService service;
  static const bool webAnswers = (RegisterWebServiceCallbacks(service), true);
  (void)webAnswers;
  return service;
}

// Gives null when there is no application. Otherwise the caller receives a new module as a plain
// pointer and owns it; nothing is started until its Init runs.
GcGameModule* CreateBuiltinGameModule(GeApplication* app) {
  if (!app) return nullptr;
  // This setting affects library searches of the whole process, so it is made before the module
  // exists.
  SetDllDirectoryA("");
  return new ZQGameModule(app);
}

HMODULE LoadLibraryFromExeFolder(const char* fileName) { return fileName ? LoadLibraryBesideExe(fileName) : nullptr; }

// Registers the message handlers group by group and, in between, installs the hooks through which
// handlers reach the interface. The hooks look their panel or layer up at each call, so binding
// works before any panel exists and a call without its panel has no effect or reports a plain
// negative answer.
void BindGameHandlers(NetSystem& net) {
  BindSceneRuleHandlers(net);
  BindActorStateSyncHandlers(net);
  BindBagHandlers(net);
  BindItemHandlers(net);
  BindSpellHandlers(net);
  BindCombatHandlers(net);
  BindUnitStateHandlers(net);
  HandlerUiHooks ui;
  ui.resetRevivePanel = [] {
    if (ZQUILayer_Main* layer = ZQUIManager::GetMainLayer())
      if (AxAliveSelectPanel* panel = layer->GetRevivePanel()) panel->StopCountdown();
  };
  ui.showDoubleExp = [](int32_t first, int32_t second) {
    ZQUILayer_Main* layer = ZQUIManager::GetMainLayer();
    // A missing layer, a missing panel and a panel of another type all end as null, and the false
    // that follows tells the caller that the question was not shown.
    auto* panel = layer ? dynamic_cast<ZQUIPanelQueryDoubleExp*>(layer->GetPanel(APGT_QUERY_DOUBLE)) : nullptr;
    if (!panel) return false;
    panel->OnQueryExtraExpRsp(first, second);
    AxSetGamePanelVisible(APGT_QUERY_DOUBLE, 1);
    return true;
  };
  ui.setIntonateText = [](const char* text) {
    if (ZQUILayer_Main* layer = ZQUIManager::GetMainLayer()) layer->SetIntonateText(text);
  };
  ui.showGameBroadcast = &AxShowGameBroadcastImpl;
  ui.addChatText = &ZQUIManager::AddChatText;
  SetHandlerUiHooks(ui);
  LearnedSpellSeam learned;
  learned.hasPanel = [] { return ZQUIManager::GetSkillPanel() != nullptr; };
  learned.dragToShortcut = [](int32_t spellId, int32_t) {
    if (ZQUIPanelSkill* panel = ZQUIManager::GetSkillPanel()) panel->DragSpellToShortcut(spellId);
  };
  learned.addLearned = [](int32_t spellId, int32_t) {
    if (ZQUIPanelSkill* panel = ZQUIManager::GetSkillPanel()) panel->DragSpellToNewObtainBar(spellId, false);
  };
  learned.autoSpell = [] {
    const ZQAutoSpellHolder* holder = ZQAutoSpellHolder::Get();
    // 0 stands for no holder, so callers cannot tell it from a holder whose spell is 0.
    return holder ? holder->GetSpell() : 0;
  };
  learned.setAutoSpell = [](int32_t spellId) {
    if (ZQAutoSpellHolder* holder = ZQAutoSpellHolder::Get()) holder->SetSpell(spellId);
  };
  SetLearnedSpellSeam(learned);
  SetLogicMapReloader([] {
    MainProcedure* procedure = MainProcedure::Instance();
    // False covers both a missing main procedure and a map switch that reported failure.
    return procedure && procedure->SwitchLogicMap();
  });
  BindHeartBeatHandlers(net);
  BindSceneResourceHandlers(net);
  BindMallHandlers(net);
  BindSceneEntryHandlers(net);
  BindLoginHandlers(net);
  BindSceneNoticeHandlers(net);
  BindLiveSkillHandlers(net);
  LiveSkillHooks liveSkills;
  liveSkills.hasSkillPanel = [] { return ZQUIManager::GetSkillPanel() != nullptr; };
  liveSkills.addLiveSkill = [](int32_t type) {
    if (ZQUIPanelSkill* panel = ZQUIManager::GetSkillPanel()) panel->AddLiveSkillToNewObtainBar(type);
  };
  liveSkills.afterSync = [] {
    // The bag is looked up only while the item manager exists. The observers below are notified in
    // either case, so a missing bag does not hold back the skill display.
    if (GeInfoDataBase* bag = GetItemManager() ? FindContainerData(GetMainPlayerId()) : nullptr) bag->NotifyAll();
    constexpr int32_t kLiveSkillObservable = 22;
    AxObservableProxy(kLiveSkillObservable).Notify();
  };
  SetLiveSkillHooks(liveSkills);
  BindSoulGemHandlers(net);
  BindEnhanceHandlers(net);
  BindQuestSyncHandlers(net);
  BindQuestAnswerHandlers(net);
  BindQuestTeamHandlers(net);
  BindSceneTextHandlers(net);
  BindGenericDataHandlers(net);
  BindMountHandlers(net);
  BindAchievementHandlers(net);
  BindMoveHandlers(net);
  BindListSyncHandlers(net);
  BindViewChangeHandlers(net);
  BindHandlerRows(net);
  BindAppearanceHandlers(net);
  BindTeamHandlers(net);
  BindRelationHandlers(net);
  BindWarHandlers(net);
  BindFamilyHandlers(net);
  BindStoreHandlers(net);
  BindChatTradeHandlers(net);
  BindInstanceHandlers(net);
  BindMessagePushHandlers(net);
  BindToDoListHandlers(net);
  BindVoiceChatHandlers(net);
  BindAuctionPitchHandlers(net);
  BindServerNoticeHandlers(net);
  BindFarmHandlers(net);
  BindWorldSystemHandlers(net);
}
