// Base of lights and texture effects: switch, type code, unique index, change counter, the
// nodes the effect is attached to and those below which it must not act, and the state that
// collects the effects reaching a subtree. NIF block: the scene-object part, the switch byte
// (10.1.0.102 on), the unaffected-node links.
#pragma once
#include <cstdint>

#include "scenegraph/core/scene/NiAVObject.h"

class NiShadowGenerator;

class NiDynamicEffect : public NiAVObject {
  NiDeclareRTTI
  NiDeclareStream
  NiDeclareViewerStrings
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
    TEXTURE_EFFECT = 8,
    UNSET_TYPE = 255,
  };
  // Where a texture effect goes in a state.
  enum TextureKind : int32_t { PROJECTED_LIGHT = 0, PROJECTED_SHADOW = 1, ENVIRONMENT_MAP = 2, FOG_MAP = 3 };

  ~NiDynamicEffect() override;

  uint8_t GetEffectType() const { return m_ucEffectType; }
  bool IsLight() const { return m_ucEffectType <= MAX_LIGHT_TYPE; }
  int32_t GetIndex() const { return m_iIndex; }
  bool GetSwitch() const { return m_bOn; }
  void SetSwitch(bool on) { m_bOn = on; }
  uint32_t GetRevisionID() const { return m_uiRevID; }
  void IncRevisionID() { ++m_uiRevID; }
  uint32_t GetPushCount() const { return m_uiPushCount; }
  // Texture effects answer with their kind; lights are never asked.
  virtual int32_t GetTextureKind() const { return PROJECTED_LIGHT; }

  // Nodes the effect is attached to; each side tells the other once.
  void AttachAffectedNode(NiNode* node);
  void DetachAffectedNode(NiNode* node);
  void DetachAllAffectedNodes();
  const NiTPointerList<NiNode*>& GetAffectedNodes() const { return m_kAffectedNodes; }
  // Nodes below which the effect must not act.
  void AttachUnaffectedNode(NiNode* node);
  void DetachUnaffectedNode(NiNode* node);
  void DetachAllUnaffectedNodes();
  bool IsUnaffectedNode(NiNode* node) const;
  const NiTPointerList<NiNode*>& GetUnaffectedNodes() const { return m_kUnaffectedNodes; }

  // Not held. A generator moves a light type up to its shadow-casting code, null back down.
  NiShadowGenerator* GetShadowGenerator() const { return m_pkShadowGenerator; }
  void SetShadowGenerator(NiShadowGenerator* generator);
  // Moves a light's type code between its plain (2-4) and shadow-casting (5-7) forms.
  void SetShadowCasting(bool on);

  void ProcessClone(NiCloningProcess& process) override;

protected:
  NiDynamicEffect();
  void CopyMembers(NiDynamicEffect* dest, NiCloningProcess& process);

  bool m_bOn = true;
  uint8_t m_ucEffectType = UNSET_TYPE;
  int32_t m_iIndex = 0;
  uint32_t m_uiPushCount = 0;
  // Raised whenever world-dependent data changes.
  uint32_t m_uiRevID = 1;
  NiShadowGenerator* m_pkShadowGenerator = nullptr;
  NiTPointerList<NiNode*> m_kAffectedNodes;
  NiTPointerList<NiNode*> m_kUnaffectedNodes;
};

using NiDynamicEffectPtr = NiPointer<NiDynamicEffect>;

// What an effect asks of its shadow generator. The generator class (effects library)
// installs them when its first object is made; no generator, no calls.
struct NiShadowGeneratorHooks {
  // The effect goes away: the generator forgets it and leaves the shadow manager.
  void (*releaseEffect)(NiShadowGenerator* generator) = nullptr;
  // A generator for the effect's clone, switched off with it and handed to the manager.
  void (*cloneForEffect)(NiShadowGenerator* source, NiDynamicEffect* clone, NiCloningProcess& process) = nullptr;
  void (*processClone)(NiShadowGenerator* generator, NiCloningProcess& process) = nullptr;
  bool (*registerStreamables)(NiShadowGenerator* generator, NiNifStream& stream) = nullptr;
  // The light's subtree state is rebuilt: needs update, and its maps re-rendered unless static.
  void (*markForUpdate)(NiShadowGenerator* generator) = nullptr;
};
void NiSetShadowGeneratorHooks(const NiShadowGeneratorHooks& hooks);
const NiShadowGeneratorHooks& NiGetShadowGeneratorHooks();

// The lights and texture effects acting on a subtree; holds no references to them.
class NiDynamicEffectState : public NiRefObject {
public:
  NiDynamicEffectState() = default;
  NiDynamicEffectState(const NiDynamicEffectState&) = delete;
  NiDynamicEffectState& operator=(const NiDynamicEffectState&) = delete;

  // Lists stay sorted by effect index, each index once. Null does nothing.
  void AddEffect(NiDynamicEffect* effect);
  void RemoveEffect(NiDynamicEffect* effect);
  NiDynamicEffectState* Copy() const;

  const NiTPointerList<NiDynamicEffect*>& GetLights() const { return m_kLights; }
  const NiTPointerList<NiDynamicEffect*>& GetProjectedLights() const { return m_kProjLights; }
  const NiTPointerList<NiDynamicEffect*>& GetProjectedShadows() const { return m_kProjShadows; }
  NiDynamicEffect* GetEnvironmentMap() const { return m_pkEnvMap; }
  NiDynamicEffect* GetFogMap() const { return m_pkFogMap; }
  bool HasTextureEffects() const { return m_bHasTextureEffects; }
  // The index-th effect of a list that is switched on (counted from 0); null past the last.
  static NiDynamicEffect* NthSwitchedOn(const NiTPointerList<NiDynamicEffect*>& list, uint32_t index);
  // Every effect the state holds: lights, projected lights, projected shadows, the two maps.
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
  static void RemoveSorted(NiTPointerList<NiDynamicEffect*>& list, NiDynamicEffect* effect);
  void UpdateTextureFlag();

  bool m_bHasTextureEffects = false;
  NiTPointerList<NiDynamicEffect*> m_kLights;
  NiTPointerList<NiDynamicEffect*> m_kProjLights;
  NiTPointerList<NiDynamicEffect*> m_kProjShadows;
  NiDynamicEffect* m_pkEnvMap = nullptr;
  NiDynamicEffect* m_pkFogMap = nullptr;
};

using NiDynamicEffectStatePtr = NiPointer<NiDynamicEffectState>;
