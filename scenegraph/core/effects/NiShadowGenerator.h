// Shadow generator of a shadow-casting light, the shadow maps it owns and the shadow-manager
// registry that hands generators to effects. The engine never creates the registry, so no
// effect gets a generator in the client; the generator paths stay for the effect and node code.
#pragma once
#include <cstdint>

#include "scenegraph/core/object/NiObject.h"
#include "scenegraph/core/scene/NiDynamicEffect.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/core/system/NiTPointerList.h"

class NiGeometry;
class NiNode;

// A shadow map: its kind in the low 4 bits (0 a 2D map with one texture, else a cube map
// with six face textures) and, per texture, a flag word and the field cleared on release.
struct NiShadowMap {
  static constexpr uint32_t KIND_MASK = 0x0F;
  static constexpr uint16_t TEXTURE_NEEDS_RENDER = 0x10;
  struct Texture {
    uint16_t flags = 0;
    uint32_t field = 0;
  };
  uint32_t m_uiFlags = 0;
  Texture m_akTextures[6];

  bool IsCubeMap() const { return (m_uiFlags & KIND_MASK) != 0; }
  uint32_t GetTextureCount() const { return IsCubeMap() ? 6u : 1u; }
};

// A way of drawing shadows: its id, the standard library's shadow fragment per light kind, and
// whether point lights use cube maps. The shadow manager places it in one of its active slots.
class NiShadowTechnique : public NiRefObject {
public:
  enum LightKind : uint32_t { LIGHT_DIRECTIONAL = 0, LIGHT_POINT = 1, LIGHT_SPOT = 2, LIGHT_KIND_COUNT = 3 };

  explicit NiShadowTechnique(uint16_t id, bool cubeMapForPoint = false)
      : m_usTechniqueID(id), m_bCubeMapForPoint(cubeMapForPoint) {}

  uint16_t GetTechniqueID() const { return m_usTechniqueID; }
  bool GetCubeMapForPointLight() const { return m_bCubeMapForPoint; }
  const NiInternedString& GetShadowFragment(LightKind kind) const {
    return m_akFragments[kind < LIGHT_KIND_COUNT ? kind : LIGHT_DIRECTIONAL];
  }
  void SetShadowFragment(LightKind kind, const NiInternedString& fragment) {
    if (kind < LIGHT_KIND_COUNT) m_akFragments[kind] = fragment;
  }
  // Its place in the manager's table of active techniques (0 until placed).
  uint16_t GetActiveTechniqueSlot() const { return m_usActiveSlot; }
  void SetActiveTechniqueSlot(uint16_t slot) { m_usActiveSlot = slot; }

private:
  uint16_t m_usTechniqueID;
  uint16_t m_usActiveSlot = 0;
  bool m_bCubeMapForPoint;
  NiInternedString m_akFragments[LIGHT_KIND_COUNT];
};

using NiShadowTechniquePtr = NiPointer<NiShadowTechnique>;

class NiShadowGenerator : public NiObject {
  NiDeclareRTTI
  NiDeclareClone(NiShadowGenerator)
public:
  enum Flags : uint16_t { DIRTY_SHADOWMAP = 0x1, NEEDS_UPDATE = 0x2, STATIC = 0x4, ACTIVE = 0x8 };
  using OwnedMapCountCallback = uint32_t (*)(NiShadowGenerator* generator);
  using OwnedMapCallback = NiShadowMap* (*)(NiShadowGenerator* generator, uint32_t index);
  using CleanupCallback = void (*)(NiShadowGenerator* generator);

  explicit NiShadowGenerator(NiDynamicEffect* effect = nullptr);
  ~NiShadowGenerator() override;

  NiDynamicEffect* GetAssignedDynamicEffect() const { return m_pkDynEffect; }
  // Only the generator's side; the shadow manager tells the effect.
  void SetAssignedDynamicEffect(NiDynamicEffect* effect) { m_pkDynEffect = effect; }
  uint16_t GetFlags() const { return m_usFlags; }
  void SetFlags(uint16_t flags) { m_usFlags = flags; }
  bool GetActive() const { return (m_usFlags & ACTIVE) != 0; }
  void SetCallbacks(OwnedMapCountCallback count, OwnedMapCallback map, CleanupCallback cleanup);
  NiTPointerList<NiNode*>& GetUnaffectedCasterNodes() { return m_kUnaffectedCasters; }
  // Geometry below these nodes does not receive the generator's shadow.
  NiTPointerList<NiNode*>& GetUnaffectedReceiverNodes() { return m_kUnaffectedReceivers; }
  NiShadowTechnique* GetShadowTechnique() const { return m_spTechnique; }
  void SetShadowTechnique(NiShadowTechnique* technique) { m_spTechnique = technique; }

  uint32_t GetOwnedShadowMapCount();
  NiShadowMap* GetOwnedShadowMap(uint32_t index);
  static bool IsGeometryUnderNode(const NiNode* node, const NiGeometry* geometry);
  bool IsUnaffectedCaster(const NiGeometry* geometry) const;
  bool IsUnaffectedReceiver(const NiGeometry* geometry) const;
  // The triangle geometry below the effect's affected nodes, less what lies below its
  // unaffected nodes and the unaffected casters.
  void BuildCasterList(NiTPointerList<NiGeometry*>& casters) const;
  void MarkCasterMaterials();
  void MarkShadowMapsDirty();
  void ReleaseShadowMaps();
  // False without an effect, or when the switch is refused (effect off, no manager, or the
  // manager says no); true when already in that state.
  bool SetActive(bool active, bool updateCasters = true, bool keepMaps = false);

  // A reference held for an effect that stores the generator while no manager owns it.
  void TakeEffectReference() {
    if (!m_bHeldByEffect) AddReference();
    m_bHeldByEffect = true;
  }
  void ReleaseEffectReference() {
    if (!m_bHeldByEffect) return;
    m_bHeldByEffect = false;
    Release();
  }

  // Installs the hooks the scene graph reaches the generator through (done by the constructor).
  static void InstallHooks();

protected:
  NiDynamicEffect* m_pkDynEffect = nullptr;
  uint16_t m_usFlags = DIRTY_SHADOWMAP | NEEDS_UPDATE;
  NiTPointerList<NiNode*> m_kUnaffectedCasters;
  NiTPointerList<NiNode*> m_kUnaffectedReceivers;
  NiShadowTechniquePtr m_spTechnique;
  OwnedMapCountCallback m_pfnOwnedMapCount = nullptr;
  OwnedMapCallback m_pfnOwnedMap = nullptr;
  CleanupCallback m_pfnCleanup = nullptr;
  bool m_bHeldByEffect = false;
};

using NiShadowGeneratorPtr = NiPointer<NiShadowGenerator>;

// The shadow-manager registry. The process-wide instance stays null in the client.
class NiShadowManager {
public:
  virtual ~NiShadowManager() = default;
  // Takes the generator and calls its effect's SetShadowGenerator.
  virtual bool RegisterShadowGenerator(NiShadowGenerator* generator) = 0;
  virtual void UnregisterShadowGenerator(NiShadowGenerator* generator) = 0;
  // Whether the generator may switch to that state.
  virtual bool ActivateShadowGenerator(NiShadowGenerator* generator, bool active) = 0;
  // A released map goes back to the pool of free 2D or cube maps.
  virtual void ReturnShadowMap(NiShadowMap* map) = 0;

  static NiShadowManager* GetShadowManager();
  static void SetShadowManager(NiShadowManager* manager);

  static constexpr uint16_t ACTIVE_TECHNIQUE_SLOTS = 4;
  // Whether shadows are drawn at all (on from the start).
  bool GetActive() const { return m_bActive; }
  void SetActive(bool active) { m_bActive = active; }
  // Places a technique in slot 0-3 (telling it its slot); other slots are refused.
  bool SetActiveTechnique(uint16_t slot, NiShadowTechnique* technique);
  NiShadowTechnique* GetActiveTechnique(uint16_t slot) const {
    return slot < ACTIVE_TECHNIQUE_SLOTS ? m_aspActiveTechniques[slot].Get() : nullptr;
  }
  // The active technique with that id, or null.
  NiShadowTechnique* FindActiveTechnique(uint16_t id) const;

private:
  bool m_bActive = true;
  NiShadowTechniquePtr m_aspActiveTechniques[ACTIVE_TECHNIQUE_SLOTS];
};
