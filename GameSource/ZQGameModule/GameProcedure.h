// The game-flow states the game module switches between (0 login, 1 character selection,
// 2 character creation, 3 main, 4 preload), the procedure table with the current procedure, the
// switching with its detour through the preload procedure, and the game's process-wide objects.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/session/PreloadSystem.h"

class GeApplication;
class GeSceneCamera;
struct GeAudioListener;
class GeDataStorage;
struct GeInputEvent;

inline constexpr int kProcedureCount = 5;

class GameProcedure {
public:
  GameProcedure() = default;
  GameProcedure(const GameProcedure&) = delete;
  GameProcedure& operator=(const GameProcedure&) = delete;
  // Also deletes the place-name pinyin table when it exists.
  virtual ~GameProcedure();

  virtual void Leave() = 0;
  virtual void Enter() {}
  // The common per-frame work: download control, display check, time, network, interface,
  // sound listener, preload system.
  virtual void Update(float seconds);
  virtual void LateUpdate(float) {}
  // One frame: the frame-fence wait, the shadow-pass frame with RenderPrePass, the main frame
  // (camera cleared, RenderScene, the 2D screen layer, the shell overlay), the fence and present.
  virtual void RenderFrame();
  // Draws inside the main frame.
  virtual void RenderScene() = 0;
  // Draws inside the first, shadow-pass frame.
  virtual void RenderPrePass() = 0;
  // An event the interface did not take.
  virtual void OnSceneInput(GeInputEvent&) {}
  // The interface took an event after the scene had the previous one.
  virtual void OnInputTakenByInterface(GeInputEvent&) {}

  float GetAccumulatedTime() const { return m_fAccumulatedTime; }

protected:
  float m_fAccumulatedTime = 0.0f;
};

// Procedure 0: the login interface layer and its music.
class LoginProcedure final : public GameProcedure {
public:
  void Leave() override {}
  // "music/mulogin" as background music, then interface layer 0.
  void Enter() override;
  void RenderScene() override;
  void RenderPrePass() override {}
  // Key events go to OnKeyInput.
  void OnSceneInput(GeInputEvent& event) override;
  virtual void OnKeyInput(GeInputEvent&) {}
};

// Procedure 1: the role selection in the character scene. Entering reports the machine, plays
// the login music, loads the scene behind the loading bar (with the three map-readiness slices)
// in selection mode and makes the selection layer current; the creation cinematics tick while it
// is current and go when it is left.
class SelectCharacterProcedure final : public GameProcedure {
public:
  ~SelectCharacterProcedure() override;
  void Enter() override;
  void Leave() override;
  void Update(float seconds) override;
  // The character scene, then the interface.
  void RenderScene() override;
  void RenderPrePass() override;
  virtual void Reserved() {}
};

// Procedure 2: the role creation in the same scene: loaded when needed, the creation layer made
// current, creation mode, the groups reset behind the loading bar, ticked every frame. Without a
// scene controller entering does nothing.
class CreateCharacterProcedure final : public GameProcedure {
public:
  ~CreateCharacterProcedure() override;
  void Enter() override;
  // The groups' cinematics and sequences stop; the creation cinematics go.
  void Leave() override;
  void Update(float seconds) override;
  void RenderScene() override;
  void RenderPrePass() override;
};

// Procedure 4: waits for the requested procedure's resources ("Procedure Switch" task), then
// switches to it.
class PreloadProcedure final : public GameProcedure {
public:
  PreloadProcedure();
  ~PreloadProcedure() override;

  // Asks "CheckResourceReady"("ProcedureResource", index): ready switches at once (an index
  // outside 0..4 never reaches the table), otherwise the preload procedure becomes current.
  void Request(int index);
  // Interface layer 4, then "PostResourceToTask"(task ID, "ProcedureResource", requested index).
  void Enter() override;
  // The common update; then, unless the task is loading, the switch to the requested index.
  void Update(float seconds) override;
  // Forgets the request and stops the task.
  void Leave() override;
  void RenderScene() override;
  void RenderPrePass() override {}

  int GetRequestedIndex() const { return m_requestedIndex; }
  Preload::Task& GetSwitchTask() { return m_switchTask; }

private:
  int m_requestedIndex = -1;
  Preload::Task m_switchTask;
  Preload::Task m_baseTask;  // the Preload::Task base handle, kept empty
};

// ---- the procedure table and the switching
// Fills the table in index order (login, selection, creation, main, preload); CreateGame uses it.
void SetProcedureTable(GameProcedure* const procedures[kProcedureCount]);
// Empties the table and forgets the current procedure (index -1); deletes nothing.
void ClearProcedureTable();
GameProcedure* GetProcedure(int index);
// The current procedure, null until the first switch.
GameProcedure* GetCurProcedure();
// The old procedure's Leave, p's Enter, then "ProcedureChanged"(index). Nothing for null or the
// current one. A switch asked for inside Enter, Leave or the event runs after that event.
void SwitchProcedure(GameProcedure* p);
// Requests procedure 0..4 through the preload procedure; other indexes are refused and logged.
void ChangeProcedure(int index);
void FireProcedureChanged(int index);
void FireAppLostFocus();

// ---- the hot-key calls into Lua (key and mouse-button events only; other kinds are false)
// "AcceleratorCheckPressed"(event): true only for the boolean true.
bool CheckAcceleratorPressed(GeInputEvent& event);
// "SysAcceleratorNotifyInputEvent" for a press, "SysAcceleratorNotifyUpEvent" for a release.
bool NotifySysAccelerator(GeInputEvent& event);
// "AcceleratorNotifyInputEvent" for a press, "AcceleratorNotifyUpEvent" for a release; the
// answer is not used.
bool NotifyAccelerator(GeInputEvent& event);

// Places the 3D sound listener from the scene camera by the audio module's listener mode.
void UpdateListener3D(float seconds);
// The listener record of a mode: 0 the camera's focus object raised by 200 (the origin without
// one), 1 the camera's world position, 2 its look-at point, any other the origin; divided by
// 100; forward and up the first two columns of the camera's world rotation. False without a
// camera node.
bool MakeListener3D(int32_t mode, const GeSceneCamera& camera, GeAudioListener& out);

// ---- the game's process-wide objects
// The application the game runs in (speed, frame time, window flags); null in tests.
void SetGameApplication(GeApplication* app);
GeApplication* GetGameApplication();
// The real game speed ("AxSetRealGameSpeed"; 1.0 without an application).
float GetRealGameSpeed();
// The display size the common update applies (starts at the window's size, else 1024 x 768).
void SetConfiguredDisplaySize(uint32_t width, uint32_t height);
void CreateGame();
void DestroyGame();
