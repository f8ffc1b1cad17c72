// The UI effect player: an animated NIF scene from the "Effect" folder moves, scales and fades
// interface windows. Every window of the attached window's subtree whose control name names a
// scene node is bound to it; while the effect plays, each bound node is projected through the
// camera "Camera01 Camera" into the 1024 x 768 reference frame and the window's control transform
// gets the node's screen offset from where it was bound, its scale and its material's alpha.
// Windows are kept with their handles and checked before each use: a binding whose window is
// gone is dropped. Maps keyed by control object iterate in handle order.
#pragma once
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scenegraph/core/object/NiRefObject.h"
#include "ui/framework/GeAnimationControlObject.h"
#include "ui/framework/GeUIEffectPlayerLink.h"

class NiAVObject;
class NiCamera;
class NiMaterialProperty;
class GeUIEffectController;
class GeWindow;

// Runs the object's controllers and its properties' on application time from their start; the
// latest end of a clamped one raises endTime, a looping one sets hasLooping.
void StartObjectControllers(NiAVObject* object, float& endTime, bool& hasLooping);

// A control object as a map key: its window handle (0 for other objects), then its address.
struct GeAnimKey {
  uint32_t handle = 0;
  uintptr_t address = 0;
  static GeAnimKey Of(GeAnimationControlObject* object);
  bool operator<(const GeAnimKey& o) const {
    return handle != o.handle ? handle < o.handle : address < o.address;
  }
};

// One bound window.
struct GeUIEffectBinding {
  NiPointer<NiAVObject> node;
  GeUIEffectController* controller = nullptr;
  NiPointer<NiMaterialProperty> material;
  float referenceX = 0.0f;
  float referenceY = 0.0f;
  GeAnimationControlObject* target = nullptr;  // not owned
  uint32_t targetHandle = 0;                     // the target window's handle (0: not a window)
};

// One attached effect.
class GeUIEffectController {
public:
  // Play modes.
  enum : int32_t { kLoop = 0, kOnceFirst = 1, kOnceLast = 2 };
  // States.
  enum : int32_t { kStopped = 0, kPlaying = 1, kPaused = 2 };
  static constexpr float kFrameTime = 1.0f / 30.0f;
  static constexpr float kNodeScale = 0.1f;
  static constexpr const char* kCameraName = "Camera01 Camera";

  // Scans the scene: controllers on application time, the clamped end, looping, the cameras.
  GeUIEffectController(GeAnimationControlObject* root, NiAVObject* scene);
  ~GeUIEffectController();
  GeUIEffectController(const GeUIEffectController&) = delete;
  GeUIEffectController& operator=(const GeUIEffectController&) = delete;

  // mode 1 absolute, 2 relative to the base values, 0 keeps the bound objects' modes.
  void Play(bool resetProperties, int32_t mode);
  void Stop();
  // Playing and paused swap; stopped stays.
  void Pause();
  // "Loop", "OnceFirst", "OnceLast"; anything else is "Loop".
  void SetPlayMode(const char* text);
  // Binds the object to the node its control name names (letter case ignored); false when none.
  bool Bind(GeAnimationControlObject* object);
  // Removes the object's binding; false when it had none.
  bool Unbind(GeAnimationControlObject* object);
  // One evaluation: time, end test, scene update, every binding applied.
  void Step(float dt);
  // Every binding's target, and every window the attach made reach this effect, loses its
  // controller root; the bindings go.
  void ReleaseTargets();
  // A window of the attached subtree, kept by handle, whose root this effect is.
  void AddAnchoredWindow(GeWindow* window);

  // The node's world position in the root's reference frame; false without camera or root, or
  // when the point does not project.
  bool Project(NiAVObject* node, float& x, float& y) const;
  // A depth-first search from the scene root, letter case ignored; the first match.
  NiAVObject* FindNode(const char* name) const;

  NiAVObject* GetScene() const { return m_spScene; }
  NiCamera* GetCamera() const { return m_pkCamera; }
  GeAnimationControlObject* GetRoot() const { return m_pkRoot; }
  float GetEndTime() const { return m_fEndTime; }
  bool HasLoopingController() const { return m_bHasLoopingController; }
  float GetTime() const { return m_fTime; }
  int32_t GetState() const { return m_iState; }
  int32_t GetPlayMode() const { return m_iPlayMode; }
  size_t GetBindingCount() const { return m_kBindings.size(); }
  const GeUIEffectBinding* FindBinding(GeAnimationControlObject* object) const;

  float speed = 1.0f;
  float freeTime = 0.0f;
  bool useFreeTime = false;
  float nodeScale = kNodeScale;

private:
  void ScanNode(NiAVObject* object);
  void EndTest();
  // False when the binding's window is gone (the binding is then dropped by the caller).
  bool ApplyBinding(GeUIEffectBinding& binding);
  bool RootAlive() const;

  NiPointer<NiAVObject> m_spScene;
  float m_fEndTime = 0.0f;
  bool m_bHasLoopingController = false;
  float m_fTime = 0.0f;
  int32_t m_iState = kStopped;
  std::map<std::string, NiCamera*> m_kCameras;  // held by the scene
  NiCamera* m_pkCamera = nullptr;
  int32_t m_iPlayMode = kLoop;
  std::map<GeAnimKey, std::unique_ptr<GeUIEffectBinding>> m_kBindings;
  GeAnimationControlObject* m_pkRoot = nullptr;  // not owned
  uint32_t m_uiRootHandle = 0;
  std::vector<std::pair<uint32_t, GeWindow*>> m_kAnchored;  // checked by handle before use
};

class GeUIEffectPlayer : public GeUIEffectPlayerLink {
public:
  // The maker the interface module calls at its start; the module owns the player.
  static GeUIEffectPlayerLink* Create();
  // The player of the running interface module; null without one.
  static GeUIEffectPlayer* Instance();

  GeUIEffectPlayer();
  ~GeUIEffectPlayer() override;

  // Attaches the effect file (under the "Effect" folder) to the window and binds its subtree;
  // false for no window, no scene or nothing bound.
  bool Attach(GeWindow* window, const char* nifName);
  void Detach(GeWindow* window) override;
  GeUIEffectController* FindController(GeAnimationControlObject* root) override;
  void SetGlobalSpeed(float speed) { m_fGlobalSpeed = std::isfinite(speed) ? speed : 0.0f; }
  float GetGlobalSpeed() const { return m_fGlobalSpeed; }
  // Steps every playing controller with globalSpeed x seconds.
  void Update(float seconds) override;
  // Deletes every controller.
  void Destroy();
  size_t GetControllerCount() const { return m_kControllers.size(); }

private:
  std::map<GeAnimKey, std::unique_ptr<GeUIEffectController>> m_kControllers;
  float m_fGlobalSpeed = 1.0f;
  std::vector<GeAnimKey> m_kStepKeys;  // Update's work list
};
