// Afterimages of moving models: at a time interval, or whenever a source has moved far enough, the
// scene graph of each source object is copied where it stands, recoloured with one flat translucent
// material and left to fade. The scene map keeps the effects in its residue list; the limiter caps
// the copies all of them spawn in one frame by their distance from the scene camera.
#pragma once
#include <cstdint>
#include <vector>

#include "base/GeTypes.h"
#include "engine/entity/GeEntity.h"
#include "engine/util/TSingleton.h"
#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/render/NiRenderStateProperties.h"
#include "scenegraph/core/scene/NiAVObject.h"

// Copies spawned per frame, by the distance from the scene camera.
class GeResidueEffectLimite : public TSingleton<GeResidueEffectLimite> {
public:
  // Beyond the far radius never; beyond the near radius while fewer than kBetweenLimit spawned
  // this frame; inside it while fewer than m_limit did; otherwise (at the near radius, or the
  // frame's budget spent) only within the close radius. False without a scene camera. Every
  // allowed spawn is counted.
  bool Allow(const GePoint3& position);

  static constexpr int32_t kBetweenLimit = 2;
  int32_t m_frameCount = 0;  // spawned this frame; the scene map's update sets it back to 0
  int32_t m_limit = 2;       // inside the near radius
  float m_farDistance = 2500.0f;
  float m_nearDistance = 1000.0f;
  float m_closeDistance = 5.0f;
};

// One residue effect, counted (the scene map's list holds it). Its creator fills the settings; the
// ring of copies and the counters are its own.
class ResidueEffect : public GeEffect {
public:
  enum : int32_t { kFadeLinear = 1, kFadePower = 2 };        // others: copies invisible
  enum : int32_t { kSpawnByTime = 0, kSpawnByDistance = 1 };  // others: never spawns
  static constexpr int32_t kShaderMulActor = 1;
  static constexpr const char* kMulActorShader = "MulActor";

  struct Copy {
    float startAlpha = 0.0f;
    NiPointer<NiAVObject> root;  // null once its life ran out
    NiPointer<NiAVObject> source;
    GePoint3 sourcePosition;  // the source's local translation when last compared
    NiPointer<NiMaterialProperty> material;
    float remainingLife = 0.0f;
  };

  ResidueEffect();
  ~ResidueEffect() override;

  // Running while it has an owner and time left; the scene map drops it otherwise.
  bool IsActive() const { return owner != nullptr && remainingTime > 0.0f; }
  // Ages and fades the copies, then, while active, spawns by time or by distance. A negative or
  // NaN step changes nothing.
  void Update(float seconds) override;
  // Every live copy into the graphics module's visible set.
  void Draw() override;
  // Built by its creator, never from a record.
  bool Load(const Desc&, bool) override { return false; }

  const std::vector<Copy>& GetRing() const { return m_ring; }
  int32_t GetRingIndex() const { return m_ringIndex; }
  float GetTimeSinceSpawn() const { return m_sinceSpawn; }

  // ---- settings ----
  const void* owner = nullptr;  // who keeps it running; it clears this to end the effect
  float remainingTime = 0.0f;
  float spawnInterval = 0.0f;   // by time; negative or NaN spawns nothing
  float copyLife = 0.0f;        // negative, NaN or infinite spawns nothing
  int32_t maxCopies = 1;        // below 1 taken as 1
  float colour[3] = {1.0f, 1.0f, 1.0f};
  float alpha = 1.0f;
  int32_t fadeMode = kFadeLinear;
  int32_t spawnMode = kSpawnByTime;
  int32_t shaderMode = 0;
  float copyScale = 1.0f;
  float spawnDistance = 0.0f;  // by distance, in world units
  std::vector<NiPointer<NiAVObject>> sources;
  // Its world translation decides whether the limiter lets a copy spawn.
  NiPointer<NiAVObject> anchor;
  // Every copied geometry takes these in place of its own of the same type.
  std::vector<NiPointer<NiProperty>> extraProperties;

private:
  // By distance: true when a source moved beyond the spawn distance since its records last
  // noted it (their positions then follow), or when no record holds the source yet.
  bool SourcesMoved();
  void Spawn();
  NiPointer<NiAVObject> CopyOf(NiAVObject* source, NiMaterialProperty* material) const;

  float m_sinceSpawn = 0.0f;
  int32_t m_ringIndex = 0;
  std::vector<Copy> m_ring;
};
