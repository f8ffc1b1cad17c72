// Every object with a place in the scene: parent, local and world transforms, world bound,
// render-state properties, collision object and the update passes over the scene graph.
#pragma once
#include <cstdint>

#include "base/GeTypes.h"
#include "scenegraph/core/object/NiObjectNET.h"
#include "scenegraph/core/scene/NiBound.h"
#include "scenegraph/core/scene/NiProperty.h"
#include "scenegraph/core/system/NiTPointerList.h"

class NiNode;
class NiCollisionObject;
class NiCullingProcess;
class NiDynamicEffectState;
class NiRenderer;

class NiAVObject : public NiObjectNET {
  NiDeclareRTTI
  NiDeclareStream
  NiDeclareViewerStrings
public:
  enum Flags : uint16_t {
    APP_CULLED = 0x0001,
    SELECTIVE_UPDATE = 0x0002,
    SELECTIVE_UPDATE_TRANSFORMS = 0x0004,
    SELECTIVE_UPDATE_PROPERTY_CONTROLLERS = 0x0008,
    SELECTIVE_UPDATE_RIGID = 0x0010,
    FILE_FLAG_6 = 0x0040,
    ANIMATED_TRANSFORMS = 0x0080,
    IS_NODE = 0x0100,
  };

  NiAVObject();
  ~NiAVObject() override;
  NiAVObject(const NiAVObject&) = delete;
  NiAVObject& operator=(const NiAVObject&) = delete;

  // ---- virtual operations added to those of NiObject ----
  virtual void UpdateControllers(float time);
  virtual void StoreModelBound();
  virtual void ApplyTransform(const GeMatrix3& rotation, const GePoint3& translation, bool inParentFrame);
  virtual void SetMaterialNeedsUpdate(bool needsUpdate);
  virtual void SetDefaultMaterialNeedsUpdateFlag(bool flag);
  // This object when the interned name is its own (same pointer), else null.
  virtual NiAVObject* GetObjectByName(const NiInternedString& name);
  // Returns whether some attached property has controllers.
  virtual bool ComputeSelectiveUpdateFlags(bool& selectiveUpdate, bool forceTransforms, bool& rigid);
  virtual void UpdateDownwardPass(float time, bool updateControllers);
  virtual void UpdateSelectedDownwardPass(float time);
  virtual void UpdateRigidDownwardPass(float time);
  virtual void UpdatePropertiesDownward(NiPropertyState* state);
  virtual void UpdateEffectsDownward(NiDynamicEffectState* state);
  virtual void UpdateWorldData();
  virtual void UpdateWorldBound();
  virtual void OnVisible(NiCullingProcess& culler);
  virtual void PurgeRendererData(NiRenderer* renderer);

  // ---- update entry points ----
  // Downward pass, then the bounds back up to the root.
  void Update(float time, bool updateControllers = true);
  void UpdateSelected(float time);
  // The property controllers (when asked), then the object's own.
  void UpdateObjectControllers(float time, bool withProperties) {
    if (GetControllers() || (withProperties && !m_kProperties.IsEmpty())) RunObjectControllers(time, withProperties);
  }
  void UpdateProperties();
  void UpdateEffects();
  void Cull(NiCullingProcess& culler);

  // ---- transforms and bound ----
  const GeTransform& GetLocalTransform() const { return m_kLocal; }
  void SetLocalTransform(const GeTransform& t) { m_kLocal = t; }
  const GeMatrix3& GetRotate() const { return m_kLocal.rotation; }
  void SetRotate(const GeMatrix3& m) { m_kLocal.rotation = m; }
  const GePoint3& GetTranslate() const { return m_kLocal.translate; }
  void SetTranslate(const GePoint3& p) { m_kLocal.translate = p; }
  float GetScale() const { return m_kLocal.scale; }
  void SetScale(float s) { m_kLocal.scale = s; }
  const GeTransform& GetWorldTransform() const { return m_kWorld; }
  void SetWorldTransform(const GeTransform& t) { m_kWorld = t; }
  const GeMatrix3& GetWorldRotate() const { return m_kWorld.rotation; }
  const GePoint3& GetWorldTranslate() const { return m_kWorld.translate; }
  float GetWorldScale() const { return m_kWorld.scale; }
  const NiBoundSphere& GetWorldBound() const { return m_kWorldBound; }
  void SetWorldBound(const NiBoundSphere& b) { m_kWorldBound = b; }

  // ---- flags ----
  uint16_t GetFlags() const { return m_uFlags; }
  void SetFlags(uint16_t flags) { m_uFlags = flags; }
  bool GetAppCulled() const { return (m_uFlags & APP_CULLED) != 0; }
  void SetAppCulled(bool on) { SetBit(APP_CULLED, on); }
  bool GetSelectiveUpdate() const { return (m_uFlags & SELECTIVE_UPDATE) != 0; }
  bool GetSelectiveUpdateTransforms() const { return (m_uFlags & SELECTIVE_UPDATE_TRANSFORMS) != 0; }
  bool GetSelectiveUpdatePropertyControllers() const { return (m_uFlags & SELECTIVE_UPDATE_PROPERTY_CONTROLLERS) != 0; }
  bool GetSelectiveUpdateRigid() const { return (m_uFlags & SELECTIVE_UPDATE_RIGID) != 0; }

  // ---- hierarchy ----
  NiNode* GetParent() const { return m_pkParent; }
  // Detaches from the current parent first (which clears the pointer), then stores the node.
  void SetParent(NiNode* parent);
  // The node's child bookkeeping only: no detach.
  void SetParentPointer(NiNode* parent) { m_pkParent = parent; }

  // ---- properties ----
  NiProperty* GetProperty(int32_t type) const;
  void AddProperty(NiProperty* property);
  NiPropertyPtr RemoveProperty(int32_t type);
  void RemoveAllProperties();
  NiTPointerList<NiPropertyPtr>& GetPropertyList() { return m_kProperties; }
  // The state with this object's properties stored over it (a copy when asked and needed).
  NiPropertyState* PushLocalProperties(NiPropertyState* state, bool copy);

  // ---- controllers ----
  bool HasTransformController() const;
  bool HasPropertyControllers() const;

  // ---- collision ----
  NiCollisionObject* GetCollisionObject() const;
  void SetCollisionObject(NiCollisionObject* collision);

  void ProcessClone(NiCloningProcess& process) override;

protected:
  friend class NiDefaultAVObjectPalette;
  void CopyMembers(NiAVObject* dest, NiCloningProcess& process);
  void SetBit(uint16_t bit, bool on) { m_uFlags = uint16_t(on ? (m_uFlags | bit) : (m_uFlags & ~bit)); }
  void RunObjectControllers(float time, bool withProperties);

  NiNode* m_pkParent = nullptr;
  NiBoundSphere m_kWorldBound;
  GeTransform m_kLocal;
  GeTransform m_kWorld;
  NiTPointerList<NiPropertyPtr> m_kProperties;
  NiPointer<NiCollisionObject> m_spCollisionObject;
  uint16_t m_uFlags = SELECTIVE_UPDATE_RIGID;
  // Set once a palette has named this object: its death is then reported to the palettes.
  bool m_bHeldByPalette = false;
};

using NiAVObjectPtr = NiPointer<NiAVObject>;
