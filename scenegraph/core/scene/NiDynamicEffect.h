// Base of lights and texture effects: the nodes they act on and the state that collects the
// effects reaching a subtree. The light and texture-effect classes derive from it.
#pragma once
#include <cstdint>

#include "scenegraph/core/scene/NiAVObject.h"

class NiDynamicEffect : public NiAVObject {
  NiDeclareRTTI
public:
  enum : uint8_t {
    AMBIENT_LIGHT = 0,
    POINT_LIGHT = 2,
    DIR_LIGHT = 3,
    SPOT_LIGHT = 4,
    SHADOW_POINT_LIGHT = 5,
    SHADOW_DIR_LIGHT = 6,
    SHADOW_SPOT_LIGHT = 7,
    MAX_LIGHT_TYPE = 7,
    UNSET_TYPE = 255,
  };
  // Where a texture effect goes in a state.
  enum TextureKind : int32_t { PROJECTED_LIGHT = 0, PROJECTED_SHADOW = 1, ENVIRONMENT_MAP = 2, FOG_MAP = 3 };

  NiDynamicEffect();
  ~NiDynamicEffect() override;

  uint8_t GetEffectType() const { return m_ucEffectType; }
  bool IsLight() const { return m_ucEffectType <= MAX_LIGHT_TYPE; }
  int32_t GetIndex() const { return m_iIndex; }
  bool GetSwitch() const { return m_bOn; }
  void SetSwitch(bool on) { m_bOn = on; }
  // Texture effects answer with their kind; lights are never asked.
  virtual int32_t GetTextureKind() const { return PROJECTED_LIGHT; }

  // Bookkeeping of the nodes the effect is attached to (called by NiNode).
  void AttachAffectedNode(NiNode* node);
  void DetachAffectedNode(NiNode* node);
  const NiTPointerList<NiNode*>& GetAffectedNodes() const { return m_kAffectedNodes; }
  // Nodes below which the effect must not act.
  void AttachUnaffectedNode(NiNode* node);
  void DetachUnaffectedNode(NiNode* node);
  bool IsUnaffectedNode(NiNode* node) const;

protected:
  void CopyMembers(NiDynamicEffect* dest, NiCloningProcess& process);

  bool m_bOn = true;
  uint8_t m_ucEffectType = UNSET_TYPE;
  int32_t m_iIndex = 0;
  NiTPointerList<NiNode*> m_kAffectedNodes;
  NiTPointerList<NiNode*> m_kUnaffectedNodes;
};

// The lights and texture effects acting on a subtree; holds no references to them.
class NiDynamicEffectState : public NiRefObject {
public:
  NiDynamicEffectState() = default;
  NiDynamicEffectState(const NiDynamicEffectState&) = delete;
  NiDynamicEffectState& operator=(const NiDynamicEffectState&) = delete;

  // Lists stay sorted by effect index, each index once.
  void AddEffect(NiDynamicEffect* effect);
  void RemoveEffect(NiDynamicEffect* effect);
  NiDynamicEffectState* Copy() const;

  const NiTPointerList<NiDynamicEffect*>& GetLights() const { return m_kLights; }
  const NiTPointerList<NiDynamicEffect*>& GetProjectedLights() const { return m_kProjLights; }
  const NiTPointerList<NiDynamicEffect*>& GetProjectedShadows() const { return m_kProjShadows; }
  NiDynamicEffect* GetEnvironmentMap() const { return m_pkEnvMap; }
  NiDynamicEffect* GetFogMap() const { return m_pkFogMap; }
  bool HasTextureEffects() const { return m_bHasTextureEffects; }
  // Every effect the state holds, lights first.
  template <class F>
  void ForEachEffect(F&& f) const {
    for (const auto* list : {&m_kLights, &m_kProjLights, &m_kProjShadows}) {
      for (NiTListIterator pos = list->GetHeadPos(); pos; pos = list->GetNextPos(pos)) f(list->Get(pos));
    }
    if (m_pkEnvMap) f(m_pkEnvMap);
    if (m_pkFogMap) f(m_pkFogMap);
  }

private:
  static void InsertSorted(NiTPointerList<NiDynamicEffect*>& list, NiDynamicEffect* effect);
  void UpdateTextureFlag();

  bool m_bHasTextureEffects = false;
  NiTPointerList<NiDynamicEffect*> m_kLights;
  NiTPointerList<NiDynamicEffect*> m_kProjLights;
  NiTPointerList<NiDynamicEffect*> m_kProjShadows;
  NiDynamicEffect* m_pkEnvMap = nullptr;
  NiDynamicEffect* m_pkFogMap = nullptr;
};

using NiDynamicEffectStatePtr = NiPointer<NiDynamicEffectState>;
