/*
 * Runs the game as a set of procedures, such as login, character selection and resource loading,
 * of which one is current at a time. ChangeProcedure checks an index and, when slot 4 holds the
 * preloader, lets it switch at once or load resources first; the switch itself is made by
 * SwitchProcedure, which calls Leave, then Enter, then informs the scripts. The base class
 * supplies the shared Update and RenderFrame, into which the procedures put their own scene. The
 * remaining functions pass hot keys to scripts and place the sound listener. The table and
 * application are borrowed pointers and must stay valid while set.
 */
#include "GameSource/ZQGameModule/GameProcedure.h"

#include <cmath>

#include "GameSource/ZQGameLib/navigation/PinYinTable.h"
#include "GameSource/ZQGameLib/session/AxDownloadControl.h"
#include "GameSource/ZQGameLib/session/AxSystemInfoReporter.h"
#include "GameSource/ZQGameLib/session/CharacterSceneController.h"
#include "GameSource/ZQGameLib/session/CreateCharCinematics.h"
#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/session/SceneResourceSupport.h"
#include "GameSource/ZQGameLib/session/GameServices.h"
#include "GameSource/ZQGameLib/session/GameSession.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/app/GeApplication.h"
#include "engine/entity/GeEntity.h"
#include "engine/graphics/GeDX9Renderer.h"
#include "engine/graphics/GeGraphicsModule.h"
#include "engine/modules/GeAudioModule.h"
#include "engine/modules/GeInputModule.h"
#include "engine/modules/GeInputRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeOptionModule.h"
#include "engine/scene/GeSceneCamera.h"
#include "engine/scene/GeSceneModule.h"
#include "engine/screen/GeScreenModule.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "ui/framework/GeUICursor.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

GameProcedure* g_procedures[kProcedureCount] = {};
// Assigned after Enter has returned, so code running inside Leave or Enter still sees the old
// procedure here.
GameProcedure* g_current = nullptr;
GeApplication* g_app = nullptr;
// A switch runs; one asked for meanwhile waits in g_pending (the newest request wins).
bool g_switching = false;
// This flag, not g_pending, tells whether a request waits, because a null procedure can be
// requested too. A null request replaces an earlier one and then switches to nothing.
bool g_hasPending = false;
GameProcedure* g_pending = nullptr;

// Gives -1 for a procedure that is not in the table; SwitchProcedure still enters such a
// procedure.
int IndexOf(const GameProcedure* p) {
  for (int i = 0; i < kProcedureCount; ++i)
    if (g_procedures[i] == p) return i;
  return -1;
}

// Null both when no application is set and when it is of another class; callers supply their own
// default.
GeApplicationImpl* AppImpl() { return dynamic_cast<GeApplicationImpl*>(g_app); }

float FrameTime(float fallback) {
  GeApplicationImpl* app = AppImpl();
  return app ? app->GetFrameTime() : fallback;
}

}  // namespace

// ---- GameProcedure

GameProcedure::~GameProcedure() { PinYinTable::ReleaseInstance(); }

// The per-frame work shared by the procedures; overrides call it beside their own steps. Two times
// are in use: the one passed in, and the application's own frame time, which drives the network
// and, unless the application's UI speed setting is on, the interface.
void GameProcedure::Update(float seconds) {
  AxDownloadControl::Get().Tick(seconds);
  // The configured size, or the one a script changed it to since.
  if (g_app)
    ZQUIManager::ChangeDisplay(ZQUIManager::GetDesiredDisplayWidth(), ZQUIManager::GetDesiredDisplayHeight(),
                               g_app->IsFullScreen(), g_app->IsMaximized(), false);
  m_fAccumulatedTime += seconds;
  const float frameTime = FrameTime(seconds);
  if (NetSystem* net = GetNetSystem()) net->Pump(frameTime);
  GeApplicationImpl* app = AppImpl();
  ZQUIManager::Update(app && app->GetUISpeedAffect() ? seconds : frameTime);
  UpdateListener3D(seconds);
  Preload::System::Update(seconds);
}

// Draws one frame in two parts, the pre-pass and the main pass. The fence issued after drawing is
// the one a later call waits for at its start, which limits how far the processor can run ahead of
// the graphics card.
void GameProcedure::RenderFrame() {
  GeGraphicsModuleImpl* graphics = GeGraphicsModuleImpl::Peek();
  if (!graphics) return;
  GeDX9Renderer* renderer = graphics->GetRenderer();
  if (renderer) renderer->WaitForFrameFence();
  if (graphics->BeginFrame()) RenderPrePass();
  // EndFrame and PresentFrame run whether or not their Begin calls succeeded; a failed Begin skips
  // just the drawing.
  graphics->EndFrame();
  if (graphics->BeginMainFrame(false)) {
    graphics->ClearRendererCamera();
    RenderScene();
    // The screen quads are flushed after RenderScene, so they land over the scene and interface;
    // the overlay comes last.
    if (GeScreenModuleImpl* screen = GeScreenModuleImpl::Peek()) screen->FlushScreenQuads();
    graphics->FrameHook();
    CBrisanSys::DrawOverlay();
  }
  if (renderer) renderer->IssueFrameFence();
  graphics->PresentFrame();
}

// ---- the procedures

void LoginProcedure::Enter() {
  AxSoundManager::Instance().PlayBgMusicEvent("music/mulogin");
  ZQUIManager::SwitchLayer(0);
}

void LoginProcedure::RenderScene() { ZQUIManager::Render(); }

void LoginProcedure::OnSceneInput(GeInputEvent& event) {
  if (event.kind == GE_INPUT_KEY) OnKeyInput(event);
}

// ---- selection and creation

namespace {

GeUICursor* UICursor() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  return ui ? ui->GetCursorState() : nullptr;
}

// The loading bar's run from one percentage to the next.
void BarProgress(int from, int to) {
  ZQUIManager::SetLoadingProgress(from, to);
}

void CheckSceneReady(int from, int to) {
  Preload::SceneResourceSupport::Get().CheckSceneReady(from, to);
  // The text is built only while tracing is on, which spares the string work otherwise. Other
  // trace calls here pass literals and need no such test.
  if (IsGameCallTraceOn())
    TraceGameCall(("SceneResourceSupport::CheckSceneReady(" + std::to_string(from) + "," + std::to_string(to) + ")").c_str());
}

void ClearCreateCharInstances() {
  CreateCharCinematics::Instance().ClearInstances();
  TraceGameCall("CreateCharCinematics::ClearInstances");
}

// The character scene is drawn under the interface: the scene module's frame (its shadow pass,
// the map with its actors) comes first in the main frame.
void RenderCharacterScene() {
  if (GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek()) scene->Render();
  ZQUIManager::Render();
}

}  // namespace

SelectCharacterProcedure::~SelectCharacterProcedure() { ClearCreateCharInstances(); }

void SelectCharacterProcedure::Enter() {
  GetSystemInfoReporter()->SendMachineInfo();
  TraceGameCall("AxSystemInfoReporter::SendMachineReport");
  AxSoundManager::Instance().PlayBgMusicEvent("music/mulogin");
  if (GeUICursor* cursor = UICursor()) {
    cursor->ClearGoodsCursor();
    cursor->SetCursorByName("Scene", true);
  }
  // The bar advances in three stages, 10 to 30, 30 to 60 and 60 to 100, with a readiness check for
  // the matching range after each. The scene is loaded between the second and third, and the layer
  // is switched once the bar is gone.
  ZQUIManager::ShowLoadingBar(1, 1);
  BarProgress(10, 30);
  CheckSceneReady(0, 30);
  BarProgress(30, 60);
  CheckSceneReady(30, 60);
  if (CharacterSceneController* scene = GetCharacterSceneController()) {
    scene->SetMode(CharacterSceneController::kModeSelection);
    // Coming back from character creation can find the scene already loaded; then only its mode
    // changes.
    if (!scene->IsLoaded()) scene->LoadScene();
  }
  BarProgress(60, 100);
  CheckSceneReady(60, 100);
  ZQUIManager::DestroyLoadingBar();
  ZQUIManager::SwitchLayer(1);
  TraceGameCall("ZQUIManager::SwitchLayer(1)");
}

void SelectCharacterProcedure::Leave() { ClearCreateCharInstances(); }

void SelectCharacterProcedure::Update(float seconds) {
  CreateCharCinematics::Instance().Update(seconds);
  GameProcedure::Update(seconds);
  if (GeOptionModule* options = GeOptionModuleImpl::Peek()) {
    GeApplication* app = GetGameApplication();
    // With no application set the frame rate is reported as 0.
    options->AutoAdjust(seconds, app ? app->GetFps() : 0.0f);
  }
}

void SelectCharacterProcedure::RenderScene() { RenderCharacterScene(); }
// The scene module's own frame carries its shadow pass (RenderScene).
void SelectCharacterProcedure::RenderPrePass() {}

namespace {
void StopCreationScene() {
  CharacterSceneController* scene = GetCharacterSceneController();
  // One test covers both a missing controller and a controller without groups. The cinematic
  // instances below are cleared in either case.
  if (CharacterSceneGroups* groups = scene ? scene->GetGroups() : nullptr) {
    groups->StopAllCinematics();
    TraceGameCall("CharacterSceneGroups::StopAllCinematics");
    groups->StopAllSequences();
    TraceGameCall("CharacterSceneGroups::StopAllSequences");
  }
  ClearCreateCharInstances();
}
}  // namespace

// Repeats the cleanup of Leave, so that destroying the procedure while it is still current also
// stops the scene. After a normal Leave it runs a second time.
CreateCharacterProcedure::~CreateCharacterProcedure() { StopCreationScene(); }

void CreateCharacterProcedure::Enter() {
  CharacterSceneController* scene = GetCharacterSceneController();
  // Without a controller nothing is set up, not even the layer, but SwitchProcedure still makes
  // this the current procedure.
  if (!scene) return;
  if (GeUICursor* cursor = UICursor()) cursor->SetCursorByName("Scene", true);
  if (!scene->IsLoaded()) scene->LoadScene();
  ZQUIManager::SwitchLayer(2);
  TraceGameCall("ZQUIManager::SwitchLayer(2)");
  scene->SetMode(CharacterSceneController::kModeCreation);
  ZQUIManager::ShowLoadingBar(1, 1);
  BarProgress(10, 70);
  if (CharacterSceneGroups* groups = scene->GetGroups()) {
    groups->Reset();
    TraceGameCall("CharacterSceneGroups::Reset");
  }
  BarProgress(70, 100);
  ZQUIManager::DestroyLoadingBar();
}

void CreateCharacterProcedure::Leave() { StopCreationScene(); }

void CreateCharacterProcedure::Update(float seconds) {
  CharacterSceneController* scene = GetCharacterSceneController();
  // The groups advance before the shared update, and only once the scene is loaded.
  if (scene && scene->IsLoaded() && scene->GetGroups()) scene->GetGroups()->Update(seconds);
  GameProcedure::Update(seconds);
}

void CreateCharacterProcedure::RenderScene() { RenderCharacterScene(); }
void CreateCharacterProcedure::RenderPrePass() {}

PreloadProcedure::PreloadProcedure() : m_switchTask(0, "Procedure Switch") {}

PreloadProcedure::~PreloadProcedure() {
  m_switchTask.Clear();
  m_baseTask.Clear();
}

void PreloadProcedure::Request(int index) {
  // Stored before any switch, because SwitchProcedure may run Enter at once and Enter posts this
  // index to the loading task.
  m_requestedIndex = index;
  bool ready = false;
  // Asks the script whether the resources for this index are present. If so, the loading screen is
  // skipped and the target is entered directly; if not, this procedure becomes current and waits.
  GeLuaCall("CheckResourceReady").Invoke(&GeLuaReadBool, &ready, "ProcedureResource", index);
  if (ready) {
    if (index >= 0 && index < kProcedureCount) SwitchProcedure(g_procedures[index]);
    m_requestedIndex = -1;
  } else {
    SwitchProcedure(this);
  }
}

void PreloadProcedure::Enter() {
  ZQUIManager::SwitchLayer(4);
  GeLuaCall("PostResourceToTask").Invoke(nullptr, nullptr, m_switchTask.GetID(), "ProcedureResource", m_requestedIndex);
}

void PreloadProcedure::Update(float seconds) {
  GameProcedure::Update(seconds);
  // The shared update above runs the preload system first, so the task's state is read after this
  // frame's progress. A missing task counts as finished.
  Preload::TaskObject* task = m_switchTask.Get();
  if (task && task->IsLoading()) return;
  // Copied out and cleared before switching, since the switch runs Leave, which resets the member.
  // For index 2 the member becomes -1 and procedure 2 is entered; later updates with -1 switch
  // nothing.
  const int index = m_requestedIndex;
  m_requestedIndex = -1;
  if (index >= 0 && index < kProcedureCount) SwitchProcedure(g_procedures[index]);
}

void PreloadProcedure::Leave() {
  m_requestedIndex = -1;
  if (Preload::TaskObject* task = m_switchTask.Get()) task->Stop();
}

void PreloadProcedure::RenderScene() { ZQUIManager::Render(); }

// ---- the table and the switching

void SetProcedureTable(GameProcedure* const procedures[kProcedureCount]) {
  // Copies pointers only. Nothing in this code deletes the procedures, so their owner must clear
  // the table before destroying them.
  for (int i = 0; i < kProcedureCount; ++i) g_procedures[i] = procedures[i];
}

// Forgets the procedures without calling Leave on the current one. A waiting request is dropped as
// well, so no old pointer is left in these variables.
void ClearProcedureTable() {
  for (GameProcedure*& p : g_procedures) p = nullptr;
  g_current = nullptr;
  g_pending = nullptr;
  g_hasPending = false;
  SetCurProcedureIndex(-1);
}

GameProcedure* GetProcedure(int index) { return index >= 0 && index < kProcedureCount ? g_procedures[index] : nullptr; }

GameProcedure* GetCurProcedure() { return g_current; }

void SwitchProcedure(GameProcedure* p) {
  // A request made from inside Leave, Enter or the change event is only noted, so one procedure's
  // Enter is not interrupted by another's Leave. If A's Enter asks for B and then C, A finishes
  // entering and is left again, C is entered, and B is never entered.
  if (g_switching) {
    g_pending = p;
    g_hasPending = true;
    return;
  }
  g_switching = true;
  while (true) {
    // Null and the already current procedure are skipped without Leave or Enter, but a waiting
    // request is still looked at afterwards.
    if (p && p != g_current) {
      GameProcedure* old = g_current;
      // The published index changes before Leave runs, so during Leave and Enter it already names
      // the new procedure while GetCurProcedure returns the old one.
      SetCurProcedureIndex(IndexOf(p));
      if (old) old->Leave();
      p->Enter();
      g_current = p;
      FireProcedureChanged(GetCurProcedureIndex());
    }
    if (!g_hasPending) break;
    p = g_pending;
    g_pending = nullptr;
    g_hasPending = false;
  }
  g_switching = false;
}

void ChangeProcedure(int index) {
  if (index < 0 || index >= kProcedureCount) {
    g_logZq.Write(0, GeFormat("ChangeProcedure: index %d refused", index).c_str());
    return;
  }
  // The cast fails on an empty slot or another class, and the switch is then made directly without
  // a resource check.
  if (auto* preload = dynamic_cast<PreloadProcedure*>(g_procedures[4])) {
    preload->Request(index);
  } else {
    SwitchProcedure(g_procedures[index]);
  }
}

// The handlers below the game module switch procedures through the session.
[[maybe_unused]] const bool g_procedureChangerSet = (SetProcedureChanger(&ChangeProcedure), true);

void FireProcedureChanged(int index) { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "ProcedureChanged", index); }

void FireAppLostFocus() { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "AppLostFocus"); }

// ---- hot keys

namespace {

// Calls the function with the event's record; true only when it answered the boolean true.
// Kinds other than key and mouse button are not passed.
bool CallHotKey(const char* name, const GeInputEvent& event) {
  // Stays false for event kinds that make no call.
  bool answer = false;
  if (event.kind == GE_INPUT_KEY) {
    GeKeyboardEvent record;
    record.ucModifier = event.body.key.modifiers;
    record.eKeyboardEventType = event.body.key.action;
    record.eKey = event.body.key.key;
    // Only the low eight bits are kept, so a character code of 0x0141 would arrive as 0x41.
    record.ucChar = static_cast<uint8_t>(event.body.key.character);
    GeLuaCall(name).Invoke(&GeLuaReadBool, &answer, GeLuaCopy<GeKeyboardEvent>{record, kGeKeyboardEventTypeName});
  } else if (event.kind == GE_INPUT_MOUSE_BUTTON) {
    GeMouseButtonEvent record;
    record.ucModifier = event.body.button.modifiers;
    record.eMouseButtonEventType = event.body.button.action;
    record.eKey = event.body.button.button;
    record.sMousePosX = event.body.button.x;
    record.sMousePosY = event.body.button.y;
    GeLuaCall(name).Invoke(&GeLuaReadBool, &answer, GeLuaCopy<GeMouseButtonEvent>{record, kGeMouseButtonEventTypeName});
  }
  return answer;
}

// The press (0) or release (1) of a key or mouse-button event; -1 for anything else.
int Transition(const GeInputEvent& event) {
  int32_t action = -1;
  if (event.kind == GE_INPUT_KEY) action = event.body.key.action;
  if (event.kind == GE_INPUT_MOUSE_BUTTON) action = event.body.button.action;
  // Other action values are filtered out: an action of 2 gives -1, and the notify functions then
  // return false without calling a script.
  return action == 0 || action == 1 ? action : -1;
}

}  // namespace

// Unlike the two notify functions, this passes key and button events with any action value to the
// script.
bool CheckAcceleratorPressed(GeInputEvent& event) { return CallHotKey("AcceleratorCheckPressed", event); }

bool NotifySysAccelerator(GeInputEvent& event) {
  const int t = Transition(event);
  if (t < 0) return false;
  return CallHotKey(t == 0 ? "SysAcceleratorNotifyInputEvent" : "SysAcceleratorNotifyUpEvent", event);
}

bool NotifyAccelerator(GeInputEvent& event) {
  const int t = Transition(event);
  if (t < 0) return false;
  CallHotKey(t == 0 ? "AcceleratorNotifyInputEvent" : "AcceleratorNotifyUpEvent", event);
  // The script's answer is dropped, so callers get false on every path, whereas
  // NotifySysAccelerator returns the answer.
  return false;
}

// ---- the sound listener

bool MakeListener3D(int32_t mode, const GeSceneCamera& camera, GeAudioListener& out) {
  NiCamera* ni = camera.GetNiCamera();
  if (!ni) return false;
  GePoint3 position(0.0f, 0.0f, 0.0f);
  switch (mode) {
    case 0:
      if (GeActor* focus = camera.GetTarget()) {
        position = focus->GetPosition();
        // Raises the listener above the target's position. A target at height 300 gives 500, which
        // the scaling below turns into 5. Without a target the position stays at the origin.
        position.z += 200.0f;
      }
      break;
    case 1: position = ni->GetWorldTranslate(); break;
    case 2: position = camera.GetFinalLookAt(); break;
    default: break;
  }
  // Scene coordinates are divided by 100 for the audio side; directions are not scaled.
  out.position = GePoint3(position.x / 100.0f, position.y / 100.0f, position.z / 100.0f);
  // Column 0 of the camera's world rotation is its viewing direction and column 1 its up vector,
  // so the orientation follows the camera in every mode, even when the position comes from the
  // target.
  ni->GetWorldRotate().GetCol(0, out.forward);
  ni->GetWorldRotate().GetCol(1, out.up);
  return true;
}

void UpdateListener3D(float seconds) {
  GeAudioModule* audio = GeAudioModuleImpl::Peek();
  if (!audio) return;
  GeSceneModuleImpl* scene = GeSceneModuleImpl::Peek();
  GeSceneCameraImpl* camera = scene ? scene->GetSceneCamera() : nullptr;
  GeAudioListener listener;
  // Without a camera no listener is placed; the sound system still runs its frame.
  const bool placed = camera && MakeListener3D(audio->GetListenerMode(), *camera, listener);
  audio->Update(seconds, placed ? &listener : nullptr);
}

// ---- the application

void SetGameApplication(GeApplication* app) { g_app = app; }
GeApplication* GetGameApplication() { return g_app; }

float GetRealGameSpeed() {
  GeApplicationImpl* app = AppImpl();
  // Without an application the speed is 1, so multiplying by it changes nothing.
  return app ? app->GetTimeScale() : 1.0f;
}

void SetConfiguredDisplaySize(uint32_t width, uint32_t height) {
  // GameProcedure::Update passes the desired size to ChangeDisplay on each update while an
  // application is set.
  ZQUIManager::SetDesiredDisplaySize(width, height);
}
