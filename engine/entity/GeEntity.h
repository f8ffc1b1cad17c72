// Actors and effects: the entity interface, the description records they are created from
// and the counted effect pointer. The entity module creates both; callers fill a record.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/GeTypes.h"
#include "engine/loader/GeLoadPriority.h"
#include "scenegraph/core/object/NiRefObject.h"

class NiAVObject;
class NiLODNode;
class GeActorShderEffectComponent;
class GeShaderMapComponent;

// While set, effects that follow a node of a culled entity are not drawn.
extern bool CullActorEffect;

class GeEntity {
public:
  virtual ~GeEntity() = default;
  virtual uint32_t GetUserData() const { return m_userData; }
  virtual int32_t GetEntityKind() const = 0;  // 0 actor, 1 effect
  virtual bool IsVisible() const { return m_visible; }
  virtual void SetVisible(bool visible) { m_visible = visible; }
  virtual void Update(float dt) {}
  virtual void Draw() {}
  virtual void MarkTitleDrawn() {}
  virtual bool GetNodeWorldPosition(const char* node, GePoint3& out) const { return false; }
  virtual bool GetNodeWorldRotation(const char* node, GeMatrix3& out) const { return false; }
  virtual bool GetAnimationInfo(const char* sequence, bool& loops, float& length) const {
    loops = false;
    length = 0.0f;
    return false;
  }
  virtual NiAVObject* GetSceneRoot() const { return nullptr; }
  virtual NiLODNode* GetLODNode() const { return nullptr; }
  virtual uint32_t GetModelGeneration() const { return 0; }
  virtual bool IsModelReady() const { return false; }
  virtual void SetCulled(uint8_t culled) { m_culled = culled; }
  virtual bool IsCulled() const { return m_culled != 0; }
  virtual GeActorShderEffectComponent* GetShaderEffectComponent() { return nullptr; }
  virtual GeShaderMapComponent* GetShaderMapComponent() { return nullptr; }
  virtual void SetUserData(uint32_t value) { m_userData = value; }

  bool IsAlive() const { return m_alive != 0; }
  void SetAlive(bool alive) { m_alive = alive ? 1 : 0; }

protected:
  uint8_t m_culled = 0;
  uint8_t m_alive = 1;
  bool m_visible = true;
  uint32_t m_userData = 0;
};

// A model placed in the world. Owned by whoever asked for it; the entity module keeps its
// handle until the destructor unregisters it.
class GeActor : public GeEntity, public GeLoadPriority {
public:
  struct Desc {
    virtual ~Desc() = default;  // records built from a file name are held by the base
    virtual int32_t GetKind() const = 0;
  };
  // Files under the "Actor" folder.
  struct NifDesc : Desc {
    int32_t GetKind() const override { return 0; }
    std::string modelFile;
    std::string textureFile;
  };
  struct KfmDesc : Desc {
    int32_t GetKind() const override { return 1; }
    std::string kfmFile;
    std::string secondFile;
    std::string baseTextureFile;
    std::string glowTextureFile;
  };

  GeActor();
  ~GeActor() override;
  int32_t GetEntityKind() const override { return 0; }
  // Copies the description and, unless asynchronous, loads at once.
  virtual bool InitFromDesc(const Desc& desc, bool async) = 0;

  // What the scene asks of an actor (least forms until the actor base is built).
  virtual bool IsDisplayed() const { return IsVisible(); }
  virtual GePoint3 GetPosition() const { return m_position; }
  virtual void SetPosition(const GePoint3& position) { m_position = position; }
  // True when the ray passes the actor within the tolerance.
  virtual bool RayTest(const GePoint3& origin, const GePoint3& direction, float tolerance) const { return false; }
  // False when the actor wants to be updated and drawn at any distance.
  virtual bool CanDistanceCull() const { return m_refuseDistanceCull == 0; }
  // The scene's passes: main, effects, late effects and the shadow effect.
  virtual void Render() {}
  virtual void RenderEffects() {}
  virtual void RenderLateEffects() {}
  virtual void RenderShadow() {}
  // Hands every geometry of the model to the swapper; true when the actor is skinned.
  virtual bool ApplySwapper(class GeRenderStateSwaper& swaper) { return false; }

  uint8_t m_pickable = 1;
  int32_t m_pickPriority = 0;
  uint8_t m_refuseDistanceCull = 0;

protected:
  GePoint3 m_position;
};

// Told of every actor being destroyed, before its memory goes, so that scene references to it
// are dropped; one observer (the scene module), null to stop.
using GeActorGoneHook = void (*)(GeActor* actor);
void SetActorGoneHook(GeActorGoneHook hook);

// The record for a file name by its extension ("nif" or "kfm", any case); null for others.
std::unique_ptr<GeActor::Desc> MakeActorDescFromFileName(const std::string& fileName);

// The text items of the text effects, copied whole by the records.
struct AxNifAttachString {
  std::string strAttachString;
  std::string strGeometryName;
  int32_t iTextFormat = 0;
  int32_t iTextMaxNum = 0;
  std::string strEvenAttachNodeName;
  std::string strOddAttachNodeName;
  uint8_t bOdd = 0;
};

// A visual effect, counted: it deletes itself when the last GeEntityPtr lets go.
class GeEffect : public GeEntity, public NiRefObject {
public:
  struct Desc {
    virtual ~Desc() = default;  // records built from a file name are held by the base
    virtual int32_t GetKind() const = 0;
  };
  // Files under the "Effect" folder unless said otherwise.
  struct NifDesc : Desc {
    int32_t GetKind() const override { return 0; }
    std::string modelFile;
    std::string textureFile;
    uint8_t drawWithOwner = 0;
    uint8_t drawLate = 0;
    uint8_t sharedModel = 0;
  };
  struct MarkDesc : Desc {  // under "Effect" + "Marks\\"
    int32_t GetKind() const override { return 1; }
    std::string modelFile;
    float scale = 1.0f;
  };
  struct DecalDesc : Desc {
    int32_t GetKind() const override { return 2; }
    std::string textureFile;
    float scale = 1.0f;
  };
  struct DirectDecalDesc : Desc {
    int32_t GetKind() const override { return 3; }
    std::string textureFile;
    std::string emissiveTextureFile;
    float width = 0.0f;
    float length = 0.0f;
    GePoint3 direction{1.0f, 0.0f, 0.0f};
  };
  struct NifWeaponDesc : Desc {  // under "Weapons"
    int32_t GetKind() const override { return 4; }
    std::string modelFile;
    std::string trailTexture;  // empty: no trail
    float trailSpeedThreshold = 3000.0f;
    float trailDuration = 0.2f;
  };
  struct KfmWeaponDesc : Desc {  // under "Weapons"
    int32_t GetKind() const override { return 5; }
    std::string kfmFile;
    std::string modelFile;
    std::string trailTexture;
    float trailSpeedThreshold = 3000.0f;
    float trailDuration = 0.2f;
  };
  struct ChainwaveDesc : Desc {
    int32_t GetKind() const override { return 6; }
    std::string firstTexture;
    std::string secondTexture;  // empty: a single-texture beam
  };
  struct NifParticleDesc : Desc {
    int32_t GetKind() const override { return 7; }
    std::string modelFile;
    std::string textureFile;
    float streakFactor = 1.0f;
  };
  struct NifChainwaveDesc : Desc {
    int32_t GetKind() const override { return 9; }
    std::string firstTexture;
    std::string secondTexture;
    std::string modelFile;
    float period = 0.0f;
    uint8_t random = 0;
  };
  struct NifDrawTextDesc : Desc {
    int32_t GetKind() const override { return 10; }
    std::string modelFile;
    std::string textureFile;
    uint8_t drawWithOwner = 0;
    uint8_t drawLate = 0;
    uint8_t sharedModel = 0;
    std::string text;  // the style prefix
    int32_t fontSize = 0;
    std::vector<AxNifAttachString> items;
    GePoint3 position;
    GeMatrix3 rotation;
    float scale = 1.0f;
    uint8_t followPosition = 0;
    uint8_t followRotation = 0;
    uint8_t followScale = 0;
  };
  struct ReplaceTextTextureDesc : Desc {
    int32_t GetKind() const override { return 11; }
    std::string geometryName;
    int32_t fontSize = 0;
    std::vector<AxNifAttachString> items;
  };

  ~GeEffect() override;
  int32_t GetEntityKind() const override { return 1; }
  // Builds or requests the model; false for a record of another kind or a needed file missing.
  virtual bool Load(const Desc& desc, bool async) = 0;

protected:
  GeEffect();
};

// A counted pointer to an effect; null is valid.
class GeEntityPtr {
public:
  GeEntityPtr() = default;
  GeEntityPtr(GeEffect* effect) : m_effect(effect) {
    if (m_effect) m_effect->AddReference();
  }
  GeEntityPtr(const GeEntityPtr& other) : GeEntityPtr(other.m_effect) {}
  GeEntityPtr(GeEntityPtr&& other) noexcept : m_effect(other.m_effect) { other.m_effect = nullptr; }
  ~GeEntityPtr() { Release(); }

  GeEntityPtr& operator=(GeEffect* effect) {
    if (effect == m_effect) return *this;
    if (effect) effect->AddReference();
    GeEffect* old = m_effect;
    m_effect = effect;
    if (old) old->Release();
    return *this;
  }
  GeEntityPtr& operator=(const GeEntityPtr& other) { return *this = other.m_effect; }
  GeEntityPtr& operator=(GeEntityPtr&& other) noexcept {
    if (this != &other) {
      GeEffect* old = m_effect;
      m_effect = other.m_effect;
      other.m_effect = nullptr;
      if (old) old->Release();
    }
    return *this;
  }
  // Drops the reference; a null pointer releases nothing.
  void Release() {
    GeEffect* old = m_effect;
    m_effect = nullptr;
    if (old) old->Release();
  }

  GeEffect* Get() const { return m_effect; }
  GeEffect* operator->() const { return m_effect; }
  explicit operator bool() const { return m_effect != nullptr; }

private:
  GeEffect* m_effect = nullptr;
};
