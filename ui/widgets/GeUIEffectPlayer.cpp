/*
 * Lets an animated scene drive interface windows. Attach loads the scene, gives it a controller
 * stored under the attached window's key, makes that window the anchor of its whole subtree and
 * binds the windows whose names match nodes; the controller stays stopped until Play. Update then
 * steps the playing controllers, and each Step advances the time, tests for the end, updates the
 * scene and writes the results into the bound windows. Detach finds the controller again through
 * the window's anchor. Windows are not owned and their handlers may attach or detach during these
 * calls, so pointers are checked against the module's registry and containers are often moved into
 * locals before being walked.
 */
#include "ui/widgets/GeUIEffectPlayer.h"

#include <vector>

#include "base/GeFileName.h"
#include "base/GeGbk.h"
#include "engine/config/PathManager.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/object/NiTimeController.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/scene/NiCamera.h"
#include "scenegraph/core/scene/NiNode.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"

namespace {

GeUIEffectPlayer* g_effectPlayer = nullptr;

uint32_t WindowHandleOf(GeAnimationControlObject* object) {
  auto* w = dynamic_cast<GeWindow*>(object);
  return w ? w->GetHandle() : 0;
}

// Whether the object kept under that handle is still the registered window (objects that are
// not windows cannot be checked and count as alive).
bool StillThere(GeAnimationControlObject* object, uint32_t handle) {
  if (!object) return false;
  if (handle == 0) return true;
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  // Handle and address must both agree, so a handle that now names a different window does not
  // pass. The object is compared but not dereferenced.
  return module && static_cast<GeAnimationControlObject*>(module->GetWindow(handle)) == object;
}

// Stricter than the overload above: a zero handle counts as gone here.
bool StillThere(GeWindow* window, uint32_t handle) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  return window && handle && module && module->GetWindow(handle) == window;
}

NiMaterialProperty* MaterialOf(NiAVObject* object) {
  NiProperty* p = object ? object->GetProperty(NiProperty::MATERIAL) : nullptr;
  return p && NiObject::IsKindOf(NiMaterialProperty::ms_RTTI, p) ? static_cast<NiMaterialProperty*>(p) : nullptr;
}

bool IsGeometry(NiAVObject* object) { return object && NiObject::IsKindOf(NiGeometry::ms_RTTI, object); }

NiNode* AsNode(NiAVObject* object) {
  return object && NiObject::IsKindOf(NiNode::ms_RTTI, object) ? static_cast<NiNode*>(object) : nullptr;
}

// The window and its descendants, depth first, children in child-list order.
void CollectDepthFirst(GeWindow* window, std::vector<GeWindow*>& out) {
  out.push_back(window);
  for (int i = 0; i < window->GetChildCount(); ++i) {
    if (GeWindow* c = window->GetChild(i)) CollectDepthFirst(c, out);
  }
}

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

// The dynamic_cast behind the handle reads the object, so it must still be alive. FindController
// compares addresses instead for that reason.
GeAnimKey GeAnimKey::Of(GeAnimationControlObject* object) {
  return GeAnimKey{WindowHandleOf(object), reinterpret_cast<uintptr_t>(object)};
}

// ---- the controller

GeUIEffectController::GeUIEffectController(GeAnimationControlObject* root, NiAVObject* scene)
    : m_spScene(scene), m_pkRoot(root), m_uiRootHandle(WindowHandleOf(root)) {
  if (!m_spScene) return;
  // World transforms have to be current before the camera matrix is computed and nodes are
  // projected.
  m_spScene->Update(kFrameTime, true);
  ScanNode(m_spScene);
  // Step evaluates the scene one frame ahead of m_fTime, so the end moves forward by the same 1/30
  // s. Keys ending at 2.0 s give an end of about 1.967, at which the scene is shown at 2.0.
  m_fEndTime -= kFrameTime;
  if (m_fEndTime < 0.0f) m_fEndTime = 0.0f;
  auto it = m_kCameras.find(kCameraName);
  m_pkCamera = it == m_kCameras.end() ? nullptr : it->second;
  if (m_pkCamera && m_pkRoot) {
    const GeRect ref = m_pkRoot->GetReferenceRect();
    // A zero height would divide by zero. A 1024 x 768 reference gives an aspect of about 1.333.
    if (ref.h > 0.0f) {
      m_pkCamera->FitFrustumToAspect(ref.w / ref.h, false);
      // At once: the windows are bound (projected) before the scene's next update.
      m_pkCamera->UpdateWorldToCameraMatrix();
    }
  }
}

GeUIEffectController::~GeUIEffectController() { ReleaseTargets(); }

// Handles one object without its children; ScanNode does the recursion. endTime is only ever
// raised, so the caller carries it from object to object.
void StartObjectControllers(NiAVObject* object, float& endTime, bool& hasLooping) {
  auto scanChain = [&](NiObjectNET* owner) {
    uint32_t guard = 0;
    // The guard limits the walk, so a chain that loops back on itself still ends.
    for (NiTimeController* c = owner->GetControllers(); c && guard < NiTimeController::MAX_LOADED_CHAIN;
         c = c->GetNext(), ++guard) {
      c->SetAnimType(NiTimeController::APP_TIME);
      c->SetActive(true);
      const float end = c->GetEndKeyTime();
      if (c->GetCycleType() == NiTimeController::CLAMP) {
        // Clamped ends of 1.0 and 2.5 leave 2.5; infinite and NaN ends are ignored.
        if (std::isfinite(end) && end > endTime) endTime = end;
      } else if (c->GetCycleType() == NiTimeController::LOOP) {
        hasLooping = true;
      }
    }
  };
  scanChain(object);
  NiTPointerList<NiPropertyPtr>& properties = object->GetPropertyList();
  for (NiTListIterator pos = properties.GetHeadPos(); pos; pos = properties.GetNextPos(pos)) {
    if (NiProperty* p = properties.Get(pos)) scanChain(p);
  }
  object->UpdateObjectControllers(0.0f, true);
}

void GeUIEffectController::ScanNode(NiAVObject* object) {
  if (!object) return;
  StartObjectControllers(object, m_fEndTime, m_bHasLoopingController);
  if (NiObject::IsKindOf(NiCamera::ms_RTTI, object)) {
    const char* name = object->GetName().c_str();
    // emplace keeps the first camera found under a name. The raw pointers stay valid as long as
    // m_spScene holds the scene.
    m_kCameras.emplace(name ? name : "", static_cast<NiCamera*>(object));
  }
  if (NiNode* node = AsNode(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ScanNode(node->GetAt(i));
  }
}

NiAVObject* GeUIEffectController::FindNode(const char* name) const {
  if (!name || !*name || !m_spScene) return nullptr;
  std::vector<NiAVObject*> stack{m_spScene};
  while (!stack.empty()) {
    NiAVObject* o = stack.back();
    stack.pop_back();
    const char* n = o->GetName().c_str();
    if (n && GbkEqualNoCase(n, name)) return o;
    if (NiNode* node = AsNode(o)) {
      // Pushed from last to first, so child 0 is popped first and the search visits nodes in the
      // same order as a recursive one.
      for (uint32_t i = node->GetArrayCount(); i-- > 0;) {
        if (NiAVObject* c = node->GetAt(i)) stack.push_back(c);
      }
    }
  }
  return nullptr;
}

bool GeUIEffectController::RootAlive() const { return StillThere(m_pkRoot, m_uiRootHandle); }

bool GeUIEffectController::Project(NiAVObject* node, float& x, float& y) const {
  if (!m_pkCamera || !node || !RootAlive()) return false;
  float px = 0.0f;
  float py = 0.0f;
  if (!m_pkCamera->ProjectToScreen(node->GetWorldTranslate(), px, py, 1e-5f)) return false;
  const GeRect ref = m_pkRoot->GetReferenceRect();
  x = px * ref.w;
  // Projected y grows upwards and window y downwards, hence the flip. In a 1024 x 768 frame a
  // projected (0.25, 0.25) becomes (256, 576).
  y = (1.0f - py) * ref.h;
  return std::isfinite(x) && std::isfinite(y);
}

const GeUIEffectBinding* GeUIEffectController::FindBinding(GeAnimationControlObject* object) const {
  auto it = m_kBindings.find(GeAnimKey::Of(object));
  return it == m_kBindings.end() ? nullptr : it->second.get();
}

bool GeUIEffectController::Bind(GeAnimationControlObject* object) {
  if (!object) return false;
  const std::string name = object->GetControlNodeName();
  NiAVObject* node = FindNode(name.c_str());
  if (!node) return false;
  auto binding = std::make_unique<GeUIEffectBinding>();
  binding->node = node;
  binding->controller = this;
  binding->target = object;
  binding->targetHandle = WindowHandleOf(object);
  int32_t mask = object->GetComponentMask();
  if (IsGeometry(node)) {
    binding->material = MaterialOf(node);
    // The mask tells the object which components the effect owns. Bare geometry gives only the
    // factor; a node gives offset and scale, and the factor as well when a direct child is
    // geometry.
    mask |= GE_ANIM_OWN_FACTOR;
  } else if (NiNode* n = AsNode(node)) {
    mask |= GE_ANIM_OWN_OFFSET | GE_ANIM_OWN_SCALE;
    for (uint32_t i = 0; i < n->GetArrayCount(); ++i) {
      NiAVObject* c = n->GetAt(i);
      if (!IsGeometry(c)) continue;
      binding->material = MaterialOf(c);
      mask |= GE_ANIM_OWN_FACTOR;
      // Only the first geometry child counts, even when it has no material.
      break;
    }
  }
  object->SetComponentMask(mask);
  // The node's present position becomes the zero point: a reference x of 300 and a later 340 move
  // the window by 40.
  Project(node, binding->referenceX, binding->referenceY);
  m_kBindings.erase(GeAnimKey::Of(object));
  // Base values are recorded before the mode changes and before the first step writes a transform,
  // so they describe the window as it was without this binding.
  object->RecordBaseValues();
  object->SetMode(GE_ANIM_ABSOLUTE);
  object->OnTransformChanged();
  m_kBindings[GeAnimKey::Of(object)] = std::move(binding);
  return true;
}

// Removes just the entry; the object's anchor and its last transform stay as they are.
bool GeUIEffectController::Unbind(GeAnimationControlObject* object) {
  return m_kBindings.erase(GeAnimKey::Of(object)) != 0;
}

void GeUIEffectController::ReleaseTargets() {
  // Moved into a local so that a handler run by OnTransformChanged cannot alter the map being
  // walked. The clear that follows is needed because a moved-from container has no guaranteed
  // content.
  std::map<GeAnimKey, std::unique_ptr<GeUIEffectBinding>> bindings = std::move(m_kBindings);
  m_kBindings.clear();
  for (auto& [key, b] : bindings) {
    if (!StillThere(b->target, b->targetHandle)) continue;
    b->target->SetAnchorObject(nullptr);
    b->target->OnTransformChanged();
  }
  const std::vector<std::pair<uint32_t, GeWindow*>> anchored = std::move(m_kAnchored);
  m_kAnchored.clear();
  for (const auto& [handle, window] : anchored) {
    if (!StillThere(window, handle)) continue;
    // A window that has since been anchored to another root keeps that anchor. m_pkRoot is only
    // compared, so it may already be gone.
    if (window->GetAnchorObject() == m_pkRoot) window->SetAnchorObject(nullptr);
  }
}

void GeUIEffectController::AddAnchoredWindow(GeWindow* window) {
  if (window) m_kAnchored.emplace_back(window->GetHandle(), window);
}

bool GeUIEffectController::ApplyBinding(GeUIEffectBinding& b) {
  if (!StillThere(b.target, b.targetHandle)) return false;
  float first = b.material ? b.material->GetAlpha() : 1.0f;
  // Written as a negated test so that NaN becomes 0 along with negative values.
  if (!(first >= 0.0f)) first = 0.0f;
  // With the default nodeScale of 0.1, a node scaled by 10 gives the window a scale of 1.
  float scale = b.node->GetScale() * nodeScale;
  float x = 0.0f;
  float y = 0.0f;
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  if (Project(b.node, x, y)) {
    offsetX = x - b.referenceX;
    offsetY = y - b.referenceY;
  } else {
    // A node that cannot be projected drives factor and scale to 0 instead of leaving the previous
    // frame's values in place.
    first = 0.0f;
    scale = 0.0f;
  }
  b.target->SetControlTransform(Finite(first), Finite(scale), Finite(offsetX), Finite(offsetY));
  return true;
}

void GeUIEffectController::EndTest() {
  // One looping controller keeps the effect from ending by time, whatever the play mode. With no
  // looping controller and an end time of 0, the test passes on the very first step that Play
  // makes.
  if (m_bHasLoopingController || m_fTime < m_fEndTime) return;
  const bool alive = RootAlive();
  switch (m_iPlayMode) {
    case kOnceFirst:
      // Step updates the scene after this test, so the time set here decides the pose that
      // remains: the first frame for kOnceFirst, the last for kOnceLast. The state is set before
      // the handler runs, so the handler already sees a stopped effect.
      m_fTime = 0.0f;
      m_iState = kStopped;
      if (alive) m_pkRoot->OnPlayStateChanged(false);
      break;
    case kOnceLast:
      m_fTime = m_fEndTime;
      m_iState = kStopped;
      if (alive) m_pkRoot->OnPlayStateChanged(false);
      break;
    default:
      // The overshoot is dropped: with an end of 2.0, a time of 2.3 restarts at 0, not at 0.3.
      m_fTime = 0.0f;
      if (alive) m_pkRoot->OnPlayStateChanged(true);
      break;
  }
}

void GeUIEffectController::Step(float dt) {
  m_fTime += speed * dt;
  // Free time replaces the accumulated time altogether, so speed and dt have no influence while it
  // is on.
  if (useFreeTime) m_fTime = freeTime;
  if (!std::isfinite(m_fTime)) m_fTime = 0.0f;
  EndTest();
  if (m_spScene) m_spScene->Update(m_fTime + kFrameTime, true);
  // Erasing inside the loop would invalidate its iterator, so dead keys are collected and removed
  // afterwards.
  std::vector<GeAnimKey> gone;
  for (auto& [key, b] : m_kBindings) {
    if (!ApplyBinding(*b)) gone.push_back(key);
  }
  for (const GeAnimKey& key : gone) m_kBindings.erase(key);
}

void GeUIEffectController::Play(bool resetProperties, int32_t mode) {
  if (mode != 0) {
    for (auto& [key, b] : m_kBindings) {
      if (!StillThere(b->target, b->targetHandle)) continue;
      b->target->SetMode(mode);
      b->target->OnTransformChanged();
    }
  }
  if (m_spScene) {
    NiTimeController::StartAnimations(m_spScene);
    if (resetProperties) {
      m_spScene->UpdateProperties();
      m_spScene->UpdateEffects();
    }
  }
  // Without the reset, playback goes on from the current time, for example after a pause.
  if (resetProperties) m_fTime = 0.0f;
  m_iState = kPlaying;
  // A step of zero length applies the pose at once instead of waiting for the next Update.
  Step(0.0f);
}

// No step follows, so the windows keep the transform last written to them.
void GeUIEffectController::Stop() {
  m_fTime = 0.0f;
  if (m_spScene) NiTimeController::StopAnimations(m_spScene);
  m_iState = kStopped;
}

void GeUIEffectController::Pause() {
  if (m_iState == kPlaying) {
    m_iState = kPaused;
  } else if (m_iState == kPaused) {
    m_iState = kPlaying;
  } else {
    return;
  }
  // The zero step applies the current pose but also runs the end test, so an effect already at its
  // end can stop or restart here.
  Step(0.0f);
}

void GeUIEffectController::SetPlayMode(const char* text) {
  const std::string t = text ? text : "";
  // Letter case matters: "oncelast" means kLoop.
  m_iPlayMode = t == "OnceFirst" ? kOnceFirst : t == "OnceLast" ? kOnceLast : kLoop;
}

// ---- the player

GeUIEffectPlayerLink* GeUIEffectPlayer::Create() { return new GeUIEffectPlayer(); }

GeUIEffectPlayer* GeUIEffectPlayer::Instance() { return g_effectPlayer; }

GeUIEffectPlayer::GeUIEffectPlayer() { g_effectPlayer = this; }

GeUIEffectPlayer::~GeUIEffectPlayer() {
  // Controllers are released while Instance still returns this player, so handlers that run
  // meanwhile can reach it.
  Destroy();
  // A player created later has taken over the pointer and keeps it.
  if (g_effectPlayer == this) g_effectPlayer = nullptr;
}

bool GeUIEffectPlayer::Attach(GeWindow* window, const char* nifName) {
  GeUIModuleImpl* module = GeUIModuleImpl::Peek();
  if (!window || !module || !nifName) return false;
  // Names come from layouts and scripts: none may leave the effect folder.
  std::string name = nifName;
  if (!NormalizeSafeFileName(name)) return false;
  const std::string path = std::string(PathManager::Instance()->GetFolder("Effect")) + name;
  NiPointer<NiAVObject> scene = module->RequestAsset(path.c_str());
  if (!scene) return false;
  // Comes after the scene has loaded, so a bad name or a failed load leaves the window's earlier
  // effect running.
  Detach(window);
  auto controller = std::make_unique<GeUIEffectController>(window, scene);
  // A window anchored to itself marks the root of an effect; Detach relies on this to tell a root
  // from a member.
  window->SetAnchorObject(window);
  std::vector<GeWindow*> subtree;
  CollectDepthFirst(window, subtree);
  bool bound = false;
  for (GeWindow* w : subtree) {
    // A window driven through another effect leaves it for this one.
    GeAnimationControlObject* old = w->GetAnchorObject();
    if (old && old != window) {
      if (GeUIEffectController* other = FindController(old)) other->Unbind(w);
    }
    w->SetAnchorObject(window);
    controller->AddAnchoredWindow(w);
    // A window without a matching node is no error: it stays anchored to the root but gets no
    // binding.
    if (controller->Bind(w)) bound = true;
  }
  // With nothing bound the anchors are taken back and the new controller dies on return. The
  // earlier effect was detached above and does not come back.
  if (!bound) {
    for (GeWindow* w : subtree) {
      if (w->GetAnchorObject() == window) w->SetAnchorObject(nullptr);
    }
    return false;
  }
  // Stored in the stopped state; Update passes it over until Play is called.
  m_kControllers[GeAnimKey::Of(window)] = std::move(controller);
  return true;
}

void GeUIEffectPlayer::Detach(GeWindow* window) {
  GeAnimationControlObject* root = window ? window->GetAnchorObject() : nullptr;
  if (!root) return;
  if (root == static_cast<GeAnimationControlObject*>(window)) {
    auto it = m_kControllers.find(GeAnimKey::Of(window));
    std::unique_ptr<GeUIEffectController> controller;
    if (it != m_kControllers.end()) {
      // Taken out of the map before it is destroyed, so handlers run during the release no longer
      // find this controller.
      controller = std::move(it->second);
      m_kControllers.erase(it);
    }
    // The subtree may be half released already (the module releases children first): the
    // controller clears the anchors it set through their handles.
    controller.reset();
    window->SetAnchorObject(nullptr);
    return;
  }
  // A member window only loses its binding; the effect goes on for the others.
  if (GeUIEffectController* controller = FindController(root)) controller->Unbind(window);
}

GeUIEffectController* GeUIEffectPlayer::FindController(GeAnimationControlObject* root) {
  // By address only: the object may be gone, so it is never dereferenced here.
  const uintptr_t address = reinterpret_cast<uintptr_t>(root);
  // The map is ordered by handle first, so a search by address alone has to walk all of it.
  for (const auto& [key, c] : m_kControllers) {
    if (key.address == address) return c.get();
  }
  return nullptr;
}

void GeUIEffectPlayer::Update(float seconds) {
  // A NaN or infinite frame time counts as 0, so it cannot spoil the controllers' clocks.
  const float dt = m_fGlobalSpeed * (std::isfinite(seconds) ? seconds : 0.0f);
  // Kept between frames: a step's handlers may attach or detach, so the keys are read first.
  std::vector<GeAnimKey> keys = std::move(m_kStepKeys);
  keys.clear();
  for (const auto& [key, c] : m_kControllers) {
    if (c->GetState() == GeUIEffectController::kPlaying) keys.push_back(key);
  }
  for (const GeAnimKey& key : keys) {
    // Looked up again because an earlier step in this loop may have removed or stopped the
    // controller.
    auto it = m_kControllers.find(key);
    if (it != m_kControllers.end() && it->second->GetState() == GeUIEffectController::kPlaying) it->second->Step(dt);
  }
  // Hands the buffer back so that its capacity is reused on the next call.
  m_kStepKeys = std::move(keys);
}

void GeUIEffectPlayer::Destroy() {
  // The member map is emptied before any controller is destroyed, so handlers run by their release
  // find a player without effects and cannot disturb the map being cleared.
  std::map<GeAnimKey, std::unique_ptr<GeUIEffectController>> all = std::move(m_kControllers);
  m_kControllers.clear();
  all.clear();
}
