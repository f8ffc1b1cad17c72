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

class ActorPickPair;
class GeActorImpl;
class GeAssetFactory;
class GeEffect;
class GeEventHandler;
class NiAVObject;
class NiCamera;
class NiGeometry;
class NiLODNode;
class NiNode;
class NiPropertyState;
class GeActorShderEffectComponent;
class GeShaderMapComponent;
struct GeModelFade;

// While set, effects that follow a node of a culled entity are not drawn.
extern bool CullActorEffect;

// Takes each geometry of an actor before a one-pass look and puts its states back when it goes
// (the scene's swappers).
class GeRenderStateSwaper {
public:
  virtual ~GeRenderStateSwaper() = default;
  virtual void Swap(NiGeometry* geometry) = 0;
};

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
  virtual bool GetAnimationInfo(int32_t sequence, bool& loops, float& length) const {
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

// One armour part of an avatar: its slot name ("Head", "Face", "Shoulder", "Chest", "Back",
// "Hands", "Legs", "Feet"), model file and texture file, both under the "Avatar" folder.
struct ArmorPartEntry {
  std::string slot;
  std::string modelFile;
  std::string textureFile;
  bool operator==(const ArmorPartEntry&) const = default;
};

// A weapon part of an actor: the weapon effect in one of its two links.
using GeActorPart = GeEffect;

// A model placed in the world. Owned by whoever asked for it; the entity module keeps its
// handle until the destructor unregisters it.
class GeActor : public GeEntity, public GeLoadPriority {
public:
  // The engine's actor base behind this interface, or none for another implementation (one
  // virtual call where a cast would walk the class records).
  virtual GeActorImpl* AsActorImpl() { return nullptr; }
  virtual const GeActorImpl* AsActorImpl() const { return nullptr; }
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

  // The actor interface in its fixed order; the defaults are neutral answers for actors that
  // are not built on the actor base.
  virtual void Load() {}
  virtual void ReleaseParts() {}
  virtual bool Reload(const Desc& desc, bool async) { return false; }
  virtual void SetPosition(const GePoint3& position) { m_position = position; }
  virtual GePoint3 GetPosition() const { return m_position; }
  virtual void SetPositionOffset(const GePoint3& offset) {}
  virtual GePoint3 GetPositionOffset() const { return {}; }
  virtual void CommitPositionOffset() {}
  virtual void SetFacingDegrees(float degrees, bool immediate) {}
  virtual float GetYawDegrees() const { return 0.0f; }
  virtual void SetUserFloat(float value) {}
  virtual float GetUserFloat() const { return 0.0f; }
  virtual void SetFacing(const GePoint& facing, bool immediate) {}
  virtual GePoint GetFacing() const { return {}; }
  virtual void TiltToNormal(const GePoint3& normal, float seconds) {}
  virtual void ResetTilt() {}
  virtual GePoint3 GetDirection() const { return {}; }
  virtual bool SetDirection(const GePoint3& direction) { return false; }
  virtual void SetScale(float scale) {}
  virtual float GetScale() const { return 1.0f; }
  virtual void SetColor(float r, float g, float b, float a) {}
  virtual GeColor GetColor() const { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  virtual uint32_t SetColorLayer(uint32_t index, float r, float g, float b, float a) { return 0; }
  virtual void ClearColorLayer(uint32_t index) {}
  virtual void SetSelected(bool selected) {}
  virtual bool IsSelected() const { return false; }
  virtual void SetHighlighted(bool highlighted) {}
  virtual bool IsHighlighted() const { return false; }
  virtual int32_t GetTopHeight() const { return 0; }
  // The name-plate anchor on the screen and its depth x 10000; false when it cannot be placed.
  virtual bool ProjectTitleAnchor(float& x, float& y, float& depth, float heightFactor) { return false; }
  virtual void SetHighlightFlag(bool on) {}
  virtual bool GetHighlightFlag() const { return false; }
  virtual void SetHighlightAllowed(uint8_t allowed) {}
  // The armour parts with their atlas layout (set id); async queues the build only.
  virtual void SetArmor(uint32_t setId, const std::vector<ArmorPartEntry>& parts, bool async) {}
  virtual void GetArmor(uint32_t& setId, std::vector<ArmorPartEntry>& parts) const {}
  // Sequence ids: -2 none, -1 in a request stops. Force passes the animation lock.
  virtual bool SetSequence(int32_t sequence, float speed = 1.0f, float start = 0.0f, bool force = false) {
    return false;
  }
  virtual bool SetSecondarySequence(int32_t sequence, float speed = 1.0f, float start = 0.0f, bool force = false) {
    return false;
  }
  virtual int32_t GetCurrentSequence() const { return 0; }
  virtual int32_t GetPrimarySequence() const { return 0; }
  virtual int32_t GetSecondarySequence() const { return 0; }
  virtual bool SetSequenceFrequency(int32_t sequence, float value) { return true; }
  virtual bool GetSequenceFrequency(int32_t sequence, float& value) { return true; }
  virtual bool GetSequenceTime(int32_t sequence, float& time) { return true; }
  // Kinds 0 "AnimActivated", 1 "AnimDeactivated", 2 "TextKeyEvent", 3 "EndOfSequence": the
  // handler is handed over; a kind above 3 deletes it.
  virtual bool SetAnimationCallback(int32_t kind, GeEventHandler* handler) { return true; }
  // Name plate.
  virtual bool IsTitleShown() const { return false; }
  virtual void ShowTitle(bool shown) {}
  virtual void SetTitleAnchorBone(bool on) {}
  virtual bool GetTitleAnchorBone() const { return false; }
  virtual void SetTitleAlpha(float alpha) {}
  virtual void SetTitleText(int32_t line, const char* text) {}
  virtual void SetTitleLeftText(int32_t index, const char* text) {}
  virtual void SetTitleLeftTextPos(int32_t index, float x, float y) {}
  virtual void SetTitleRightText(int32_t index, const char* text) {}
  virtual void SetTitleRightTextPos(int32_t index, float x, float y) {}
  virtual void SetTitleTextStyle(int32_t line, const char* font, uint32_t colour, int32_t effect, uint32_t effectColour) {}
  virtual void SetTitleLeftTextStyle(int32_t index, const char* font, uint32_t colour, int32_t effect,
                                     uint32_t effectColour) {}
  virtual void SetTitleLeftTextStyle2(int32_t index, const char* font, uint32_t colour, int32_t effect,
                                      uint32_t effectColour) {}
  virtual void SetTitleImage(int32_t index, const char* image) {}
  virtual void SetTitleLeftIcon(int32_t index, const char* image) {}
  virtual void SetTitleLeftIconPos(int32_t index, float x, float y) {}
  virtual void SetTitleRightIcon(int32_t index, const char* image) {}
  virtual void SetTitleRightIconPos(int32_t index, float x, float y) {}
  virtual bool SetTitleMark(int32_t index, const char* image, const GePoint& offset, const GeSize& size) { return false; }
  virtual void HideTitleMark(int32_t index) {}
  virtual void HideTitleMarks() {}
  virtual float GetTitleHeight() const { return 0.0f; }
  // Attached effects.
  virtual void AttachEffect(GeEffect* effect) {}
  virtual void AttachEffectAt(const char* node, GeEffect* effect, int32_t mode) {}
  virtual void DetachEffect(GeEffect* effect) {}
  virtual void DetachEffectNamed(const char* name, GeEffect* effect) {}
  virtual bool HasNode(const char* name) { return false; }
  virtual GePoint3 GetNodePosition(const char* name) { return {}; }
  virtual void AttachEffectNear(const GePoint3& point, GeEffect* effect) {}
  virtual void SetLink(void* object, int32_t index) {}
  virtual void* GetLink(int32_t index) const { return nullptr; }
  // The mount model (model, two textures), the rider value and the mount's scale.
  virtual void SetRider(const char* model, const char* texture, const char* texture2, int32_t value, float scale) {}
  virtual bool HasRider() const { return false; }
  // True when the ray passes the actor's collision spheres, radii scaled by the factor.
  virtual bool Pick(const GePoint3& origin, const GePoint3& direction, float radiusFactor) { return false; }
  virtual bool PickSpheres(const GePoint3& origin, const GePoint3& direction, float radiusFactor) const {
    return false;
  }
  virtual void SetFixedTime(bool fixed) {}
  virtual bool IsTimeRunning() const { return true; }
  virtual void SetAnimationLock(bool locked) {}
  virtual bool IsAnimationFree() const { return true; }
  virtual void StopSequence() {}
  virtual void SetShadowEnabled(bool enabled) {}
  virtual bool IsShadowEnabled() const { return false; }
  virtual void SetShadowForced(bool forced) {}
  virtual bool IsShadowForced() const { return false; }
  virtual void SetInView(bool inView) {}
  virtual bool IsInView() const { return true; }
  virtual void SetRideVariant(int32_t variant) {}
  virtual void ForEachGeometry(void (*visit)(NiGeometry* geometry, void* context), void* context) {}
  // The scene's passes: main, late effects, effects and the shadow effect.
  virtual void Render() {}
  virtual void RenderLateEffects() {}
  virtual void RenderEffects() {}
  virtual void SetUserValue(uint32_t value) {}
  virtual uint32_t GetUserValue() const { return 0; }
  virtual void SetReplacementTexture(const char* file) {}
  virtual NiNode* GetModelRoot() const { return nullptr; }
  virtual NiNode* GetAnimatedRoot() const { return nullptr; }
  virtual void SetUserFlag(uint8_t flag) {}
  virtual uint8_t GetUserFlag() const { return 1; }
  virtual void SetThrottleExempt(uint8_t exempt) {}
  virtual bool IsThrottleExempt() const { return false; }
  virtual NiNode* GetMountRoot() const { return nullptr; }
  // The two scene roots that material changes reach (either may be null).
  virtual void GetRenderRoots(NiAVObject*& first, NiAVObject*& second) const { first = second = nullptr; }
  virtual void SetPickProxy(ActorPickPair* pair) {}
  virtual void SetGroundShade(uint8_t on) {}
  virtual void ResetIdleSequences() {}
  virtual void SetModelScale(float scale) {}
  // Copies the description and, unless asynchronous, loads at once.
  virtual bool InitFromDesc(const Desc& desc, bool async) = 0;
  virtual int32_t GetKind() const { return 0; }
  virtual NiAVObject* FindNode(const char* name) { return nullptr; }
  virtual void FindNearestNode(const GePoint3& point, NiAVObject* node, NiAVObject*& best, float& bestDistance) {}
  virtual bool IsDisplayed() const { return IsVisible(); }

  // False when the actor wants to be updated and drawn at any distance.
  virtual bool CanDistanceCull() const { return m_refuseDistanceCull == 0; }
  virtual void RenderShadow() {}
  // Hands every geometry of the model to the swapper; true when the actor is skinned.
  virtual bool ApplySwapper(GeRenderStateSwaper& swaper) { return false; }

  // What cinematics ask of an actor, over the slots above. PlayAnimation plays the sequence when
  // the model has it (its loop flag and length come back); false otherwise.
  bool PlayAnimation(int32_t sequence, bool& loops, float& length) {
    return GetAnimationInfo(sequence, loops, length) && SetSequence(sequence);
  }
  void AttachEffectToBone(const char* bone, GeEffect* effect, int32_t mode) { AttachEffectAt(bone, effect, mode); }
  bool IsAnimated() const { return GetKind() == 1; }
  // While frozen the animation keeps the time it had when frozen.
  void FreezeAnimation(bool frozen) { SetFixedTime(frozen); }
  // While deferred new sequence requests wait.
  void DeferSequences(bool deferred) { SetAnimationLock(deferred); }
  // The weapon effect linked at 0 or 1; null for other indexes or an empty link.
  GeActorPart* GetWeaponPart(int32_t index) const { return static_cast<GeActorPart*>(GetLink(index)); }
  // 1 for the model of a static NPC (a quest or trade NPC), 0 otherwise.
  void SetStaticNpcFlag(int32_t flag) { m_staticNpc = flag; }
  int32_t GetStaticNpcFlag() const { return m_staticNpc; }

  uint8_t m_pickable = 1;
  int32_t m_pickPriority = 0;
  uint8_t m_refuseDistanceCull = 0;

protected:
  // Tells the scene, unregisters the handle and counts the actor gone, once (the destructors
  // of the actor base and of this class both ask).
  void NotifyGone();

  GePoint3 m_position;

private:
  uint8_t m_goneNotified = 0;
  int32_t m_staticNpc = 0;
};

// Told of every actor being destroyed, before its memory goes, so that scene references to it
// are dropped; one observer (the scene module), null to stop.
using GeActorGoneHook = void (*)(GeActor* actor);
void SetActorGoneHook(GeActorGoneHook hook);

// What the entities ask of the scene they stand in, registered by the scene module while it
// lives; all null without one (no highlight, no walk cells, no projection, no textures, no camera).
struct GeEntitySceneHooks {
  void (*setHighlightActor)(uint32_t userData) = nullptr;
  // The loaded map's walk cells, side × side; null without a map.
  const uint8_t* (*collisionLayer)(int32_t& side) = nullptr;
  bool (*projectToScreenDepth)(const GePoint3& point, float& x, float& y, float& depth) = nullptr;
  GeAssetFactory* (*assetFactory)() = nullptr;
  const NiCamera* (*camera)() = nullptr;
  // The loaded map's side length; negative without a map.
  float (*mapSize)() = nullptr;
  bool (*groundNormal)(float x, float y, GePoint3& normal) = nullptr;
  // True where the point stands deeper under water than wading depth; the water's height then.
  bool (*deepUnderWater)(const GePoint3& point, float& waterHeight) = nullptr;
  // The flag word of the map's region grid at a planar point (0 outside a map); 0x10 water.
  uint32_t (*regionFlags)(float x, float y) = nullptr;
  // The loaded terrain chunks around the current one drawn again with the property state,
  // culled by the camera (the projected decals).
  void (*drawTerrainDecal)(NiPropertyState* state, NiCamera* camera) = nullptr;
};
void SetEntitySceneHooks(const GeEntitySceneHooks& hooks);
const GeEntitySceneHooks& GetEntitySceneHooks();

// Chooses the shaders of an object's geometry for a light count, for the map's static lights
// (the entity module installs its shading routine; without one the shaders stay as they are).
using GeStaticLightShaderHook = void (*)(NiAVObject* root, uint32_t lightCount, int32_t lightMapMode,
                                         bool receivesShadow, GeModelFade* fade);
void SetStaticLightShaderHook(GeStaticLightShaderHook hook);
GeStaticLightShaderHook GetStaticLightShaderHook();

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

// What an effect follows: a node (by name) of another entity's model; the target is not
// counted, the resolved root and node are.
class GeEffectAttachBinding {
public:
  GeEffectAttachBinding();
  ~GeEffectAttachBinding();
  GeEffectAttachBinding(const GeEffectAttachBinding&) = delete;
  GeEffectAttachBinding& operator=(const GeEffectAttachBinding&) = delete;

  // Stores the target and its tag (-1 without one), drops the node and caches the root.
  void SetTarget(GeEntity* target);
  // Nothing without a target or for the same name; otherwise drops the node.
  void SetNodeName(const char* name);
  void SetMode(int32_t mode) { m_mode = mode; }
  // The target's root for the mode: actor model root (0), effect root (1), mount root (2).
  NiAVObject* ResolveRoot() const;
  // The named node under that root; null without one.
  NiAVObject* ResolveNode() const;
  // Re-resolves root and node when no node is cached or the root changed.
  void Refresh();
  // Drops the cached root and node and the name.
  void Release();

  GeEntity* GetTarget() const { return m_target; }
  int32_t GetTag() const { return m_tag; }
  int32_t GetMode() const { return m_mode; }
  const std::string& GetNodeName() const { return m_nodeName; }
  NiAVObject* GetNode() const { return m_node.Get(); }
  NiAVObject* GetRoot() const { return m_root.Get(); }
  const GePoint3& GetPosition() const { return m_position; }
  void SetPosition(const GePoint3& position) { m_position = position; }

private:
  GeEntity* m_target = nullptr;
  int32_t m_tag = -1;
  int32_t m_mode = 0;
  GePoint3 m_position;
  std::string m_nodeName;
  NiPointer<NiAVObject> m_node;
  NiPointer<NiAVObject> m_root;
};

class GeEntityPtr;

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
    std::string text;  // the style prefix
    int32_t fontSize = 0;
    std::vector<AxNifAttachString> items;
  };

  ~GeEffect() override;
  int32_t GetEntityKind() const override { return 1; }

  // The effect interface in its fixed order; the defaults are neutral answers, the effect base
  // (GeEffectImpl) gives the shared behaviour.
  virtual float GetScale() const { return 1.0f; }
  virtual void SetScale(float scale) {}
  virtual GeColor GetColor() const { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  virtual void SetColor(float r, float g, float b, float a) {}
  virtual float GetSpeed() const { return 1.0f; }
  virtual void SetSpeed(float speed) {}
  virtual GeEntity* GetTarget() const { return m_binding.GetTarget(); }
  virtual void SetTarget(GeEntity* target) { m_binding.SetTarget(target); }
  virtual const std::string& GetTargetNodeName() const { return m_binding.GetNodeName(); }
  virtual void SetTargetNodeName(const char* name) { m_binding.SetNodeName(name); }
  virtual void SetFollowFlags(uint8_t position, uint8_t rotation, uint8_t scale) {}
  virtual void GetFollowFlags(uint8_t& position, uint8_t& rotation, uint8_t& scale) const {
    position = rotation = scale = 0;
  }
  virtual void SetFollowScale(uint8_t on) {}
  virtual void SetFollowPosition(uint8_t on) {}
  virtual void SetFollowRotation(uint8_t on) {}
  virtual GePoint3 GetPosition() const { return m_binding.GetPosition(); }
  virtual void SetPosition(const GePoint3& position) { m_binding.SetPosition(position); }
  virtual void SetRotation(const GeMatrix3& rotation) {}
  virtual GeEntity* GetEndTarget() const { return nullptr; }
  virtual void SetEndTarget(GeEntity* target) {}
  virtual void SetEndTargetNodeName(const char* name) {}
  virtual void SetOffset(const GePoint3& offset) {}
  virtual bool GetOption(int32_t option) const { return false; }
  virtual void SetOption(int32_t option, bool on) {}
  // The animation value set under which 0 (a sequence id for animated weapons); 0 otherwise.
  virtual int32_t GetAnimation(int32_t which) const { return 0; }
  // Animated weapons play sequence id when which is 0; other effects ignore it.
  virtual void SetAnimation(int32_t which, int32_t id) {}
  virtual float GetValue(int32_t which) const { return 0.0f; }
  virtual void SetValue(int32_t which, float value) {}
  virtual NiNode* GetRoot() const { return nullptr; }
  virtual void Stop() {}
  virtual bool IsDrawnWithOwner() const { return false; }
  virtual void SetSwooshEnabled(uint8_t on) {}
  virtual int32_t GetState() const { return m_state; }
  virtual void SetState(int32_t state) { m_state = state; }
  virtual bool IsDrawnLate() const { return false; }
  virtual void SetReplaceTexture(const char* file) {}
  virtual bool UsesTargetNode() const { return true; }
  virtual void SetFadeTime(float seconds) {}
  // The effect is released and nothing else done unless a kind overrides them.
  virtual void AttachEffect(const GeEntityPtr& effect);
  virtual void DetachEffect(const GeEntityPtr& effect);
  // 0 actor model root, 1 effect root, 2 the mount the actor rides.
  virtual void SetAttachMode(int32_t mode) { m_binding.SetMode(mode); }
  // Builds or requests the model; false for a record of another kind or a needed file missing.
  virtual bool Load(const Desc& desc, bool async) = 0;
  // The attach node of that name under the effect, or null.
  virtual NiAVObject* FindTargetSubNode(const char* name) { return nullptr; }
  virtual void SetTextureTranslate(float u, float v) {}
  virtual void SetTextureRotation(float angle) {}
  virtual void SetTextureScale(float u, float v) {}
  virtual void SetAlpha(float alpha) {}
  virtual void SetDestBlend(int32_t mode) {}
  virtual void SetSrcBlend(int32_t mode) {}
  // The particle factor of particle effects.
  virtual void SetStreakScale(float scale) {}

  // A beam's value slots (GetValue / SetValue): its three beam values, then its two parameters;
  // its flag is an option.
  static constexpr int32_t kBeamValueSlot = 0;
  static constexpr int32_t kBeamParameterSlot = 3;
  static constexpr int32_t kBeamFlagOption = 0;

  int32_t GetAttachMode() const { return m_binding.GetMode(); }
  GeEffectAttachBinding& GetBinding() { return m_binding; }
  const GeEffectAttachBinding& GetBinding() const { return m_binding; }
  // Set by the entity module for the effects it counted in TotalEffectCount.
  void MarkCounted() { m_counted = 1; }

protected:
  GeEffect();

  int32_t m_state = 0;
  uint8_t m_counted = 0;
  GeEffectAttachBinding m_binding;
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
