// Kind 7: an effect model whose particle systems are drawn as streaks, camera-facing quads from
// each particle back along its velocity. The systems keep simulating in the model but are
// hidden; one mesh of at most 2048 quads with the first system's render states is drawn instead.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/entity/GeEffectNIFImpl.h"
#include "scenegraph/core/geometry/NiGeometry.h"
#include "scenegraph/core/system/NiTArray.h"

class GeEffectParticleImpl : public GeEffectNIFImpl {
public:
  static constexpr uint32_t kMaxQuads = 2048;

  GeEffectParticleImpl();
  ~GeEffectParticleImpl() override;

  bool Load(const Desc& desc, bool async) override;
  void Update(float dt) override;
  void Draw() override;
  void OnModelLoaded(NiNode* node) override;
  // Non-finite scales count as 0 (no streak is seen).
  void SetStreakScale(float scale) override { m_streakScale = std::isfinite(scale) ? scale : 0.0f; }

  // Every NiParticles under the object, depth first.
  void CollectParticleSystems(NiAVObject* object);
  void AddParticleSystem(NiParticles* system);
  void BuildStreakMesh();
  // The quads of this frame from the collected systems.
  void RebuildStreaks();

  float GetStreakScale() const { return m_streakScale; }
  NiTriShape* GetStreakMesh() const { return m_streakMesh; }
  uint32_t GetQuadsUsed() const { return m_quadsUsed; }
  uint32_t GetSystemCount() const { return m_systemCount; }
  NiParticles* GetSystem(uint32_t index) const { return m_systems.GetAt(index); }

private:
  float m_streakScale = 1.0f;
  NiPointer<NiTriShape> m_streakMesh;
  uint32_t m_maxQuads = kMaxQuads;
  uint32_t m_quadsUsed = 0;
  uint32_t m_systemCount = 0;
  NiTObjectArray<NiPointer<NiParticles>> m_systems{0, 1};
};
