// The actor base: what static and animated actors share. Placement, facing, tilt, scale and
// colour through the property objects; visibility flags; node queries; picking against the
// model's collision spheres; the smoothed top height for the name plate; name-plate and
// attached-effect links; the per-frame update order. The kinds load and draw the model.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/entity/GeEntity.h"
#include "scenegraph/core/object/NiRefObject.h"

class GeActorColorProperty;
class GeRenderStateSwaper;
class GeActorHighLightingProperty;
class GeActorShderEffectComponent;
class GeActorTransformProperty;
class GeEffectsComponent;
class GeShaderMapComponent;
class GeTextureChangeComponent;
class NiTexture;
class GeActorTitle;

// Two actors of one unit that answer picks together: the first for both, the second for none.
class ActorPickPair {
public:
  ActorPickPair() = default;
  // Copying is off because each actor points back at one particular pair through m_pickPair. A
  // copy would list the same two actors without being the pair they know, and its destructor would
  // run Detach on them.
  ActorPickPair(const ActorPickPair&) = delete;
  ActorPickPair& operator=(const ActorPickPair&) = delete;
  // The actors hold the pair as a raw pointer, so it has to detach before its memory goes.
  ~ActorPickPair() { Detach(); }
  // The second actor first, then the first; each gets this pair, the replaced ones none.
  void Attach(GeActor* second, GeActor* first);
  void Detach();
  bool PickEither(const GePoint3& origin, const GePoint3& direction, float radiusFactor) const;

  // Raw pointers: the pair takes no reference and does not keep either actor alive.
  GeActor* first = nullptr;
  GeActor* second = nullptr;
};

class GeActorImpl : public GeActor {
public:
  // Flag bits.
  static constexpr uint32_t FLAG_VISIBLE = 0x01, FLAG_SELECTED = 0x02, FLAG_SELECTION_CHANGED = 0x04,
                            FLAG_HIGHLIGHT = 0x08, FLAG_TOP_TRACKING = 0x10, FLAG_IN_VIEW = 0x20,
                            FLAG_MODEL_READY = 0x40;
  // 0x39 is 0x01 + 0x08 + 0x10 + 0x20: a new actor starts visible, with the highlight flag, top
  // tracking and in view set. It is not selected, and the model-ready bit stays clear until a
  // model arrives.
  static constexpr uint32_t kInitialFlags = 0x39;
  static constexpr float kNoSphereFootprint = 120.0f;
  static constexpr float kWalkCellSize = 104.0f;

  GeActorImpl();
  ~GeActorImpl() override;
  GeActorImpl* AsActorImpl() override { return this; }
  const GeActorImpl* AsActorImpl() const override { return this; }

  // GeEntity
  bool IsVisible() const override { return (m_flags & FLAG_VISIBLE) != 0; }
  void SetVisible(bool visible) override;
  // Load, time, transform, colour and shader component, then top-height tracking.
  void Update(float dt) override;
  NiAVObject* GetSceneRoot() const override;
  // Every geometry of the model, depth first.
  bool ApplySwapper(GeRenderStateSwaper& swaper) override;
  // The KFM kind raises the number in each Reload that really changes the model. A caller that
  // keeps nodes or positions found in the model can compare it with the number it saw before and
  // look them up again when it differs.
  uint32_t GetModelGeneration() const override { return m_modelGeneration; }
  bool IsModelReady() const override { return (m_flags & FLAG_MODEL_READY) != 0; }
  bool GetNodeWorldPosition(const char* node, GePoint3& out) const override;
  bool GetNodeWorldRotation(const char* node, GeMatrix3& out) const override;
  GeActorShderEffectComponent* GetShaderEffectComponent() override { return m_shaderEffect; }
  GeShaderMapComponent* GetShaderMapComponent() override { return m_shaderMaps; }

  // GeActor, in slot order
  void Load() override = 0;
  // Can run on a living actor and again from the KFM kind's destructor, so a second call has to
  // find nothing left to give back. An override calls this base version as well.
  void ReleaseParts() override;
  bool Reload(const Desc& desc, bool async) override = 0;
  void SetPosition(const GePoint3& position) override;
  GePoint3 GetPosition() const override;
  // Does nothing at this level. The KFM kind overrides it and hands the offset to the transform
  // property.
  void SetPositionOffset(const GePoint3& offset) override {}
  GePoint3 GetPositionOffset() const override;
  void CommitPositionOffset() override;
  void SetFacingDegrees(float degrees, bool immediate) override;
  float GetYawDegrees() const override;
  void SetUserFloat(float value) override;
  float GetUserFloat() const override;
  void SetFacing(const GePoint& facing, bool immediate) override;
  GePoint GetFacing() const override;
  void TiltToNormal(const GePoint3& normal, float seconds) override;
  void ResetTilt() override;
  GePoint3 GetDirection() const override;
  bool SetDirection(const GePoint3& direction) override;
  void SetScale(float scale) override;
  float GetScale() const override;
  void SetColor(float r, float g, float b, float a) override;
  GeColor GetColor() const override;
  uint32_t SetColorLayer(uint32_t index, float r, float g, float b, float a) override;
  void ClearColorLayer(uint32_t index) override;
  void SetSelected(bool selected) override;
  bool IsSelected() const override { return (m_flags & FLAG_SELECTED) != 0; }
  void SetHighlighted(bool highlighted) override;
  bool IsHighlighted() const override;
  int32_t GetTopHeight() const override;
  bool ProjectTitleAnchor(float& x, float& y, float& depth, float heightFactor) override;
  void SetHighlightFlag(bool on) override;
  bool GetHighlightFlag() const override { return (m_flags & FLAG_HIGHLIGHT) != 0; }
  void SetHighlightAllowed(uint8_t allowed) override { m_highlightAllowed = allowed; }
  void SetArmor(uint32_t setId, const std::vector<ArmorPartEntry>& parts, bool async) override = 0;
  void GetArmor(uint32_t& setId, std::vector<ArmorPartEntry>& parts) const override = 0;
  bool SetSequence(int32_t sequence, float speed, float start, bool force) override = 0;
  bool SetSecondarySequence(int32_t sequence, float speed, float start, bool force) override = 0;
  int32_t GetCurrentSequence() const override = 0;
  int32_t GetPrimarySequence() const override = 0;
  int32_t GetSecondarySequence() const override = 0;
  bool SetAnimationCallback(int32_t kind, GeEventHandler* handler) override = 0;
  bool IsTitleShown() const override;
  // A visible actor's plate takes part in this frame's title pass.
  void MarkTitleDrawn() override;
  void ShowTitle(bool shown) override;
  void SetTitleAnchorBone(bool on) override;
  bool GetTitleAnchorBone() const override;
  void SetTitleAlpha(float alpha) override;
  void SetTitleText(int32_t line, const char* text) override;
  void SetTitleLeftText(int32_t index, const char* text) override;
  void SetTitleLeftTextPos(int32_t index, float x, float y) override;
  void SetTitleRightText(int32_t index, const char* text) override;
  void SetTitleRightTextPos(int32_t index, float x, float y) override;
  void SetTitleTextStyle(int32_t line, const char* font, uint32_t colour, int32_t effect,
                         uint32_t effectColour) override;
  void SetTitleLeftTextStyle(int32_t index, const char* font, uint32_t colour, int32_t effect,
                             uint32_t effectColour) override;
  // Has no style of its own: the call goes through the virtual SetTitleLeftTextStyle, so a kind
  // that overrides that one changes both.
  void SetTitleLeftTextStyle2(int32_t index, const char* font, uint32_t colour, int32_t effect,
                              uint32_t effectColour) override {
    SetTitleLeftTextStyle(index, font, colour, effect, effectColour);
  }
  void SetTitleImage(int32_t index, const char* image) override;
  void SetTitleLeftIcon(int32_t index, const char* image) override;
  void SetTitleLeftIconPos(int32_t index, float x, float y) override;
  void SetTitleRightIcon(int32_t index, const char* image) override;
  void SetTitleRightIconPos(int32_t index, float x, float y) override;
  bool SetTitleMark(int32_t index, const char* image, const GePoint& offset, const GeSize& size) override;
  void HideTitleMark(int32_t index) override;
  void HideTitleMarks() override;
  float GetTitleHeight() const override;
  void AttachEffect(GeEffect* effect) override;
  void AttachEffectAt(const char* node, GeEffect* effect, int32_t mode) override;
  void DetachEffect(GeEffect* effect) override;
  // The node name is ignored. Detaching goes by the effect pointer alone, whichever node the
  // effect was attached at.
  void DetachEffectNamed(const char* name, GeEffect* effect) override { DetachEffect(effect); }
  // Follows FindNode's rules. In the KFM kind a null or empty name stands for the actor's own
  // root, so HasNode("") is true as soon as a model with a root is there, and false before that.
  bool HasNode(const char* name) override { return FindNode(name) != nullptr; }
  GePoint3 GetNodePosition(const char* name) override;
  void AttachEffectNear(const GePoint3& point, GeEffect* effect) override;
  void SetLink(void* object, int32_t index) override;
  void* GetLink(int32_t index) const override;
  bool Pick(const GePoint3& origin, const GePoint3& direction, float radiusFactor) override;
  bool PickSpheres(const GePoint3& origin, const GePoint3& direction, float radiusFactor) const override;
  void SetFixedTime(bool fixed) override;
  // While the flag is set, the KFM kind hands its model m_fixedTime on each update in place of the
  // accumulated m_time, so the model keeps seeing the same moment.
  bool IsTimeRunning() const override { return m_fixedTimeFlag == 0; }
  // With the lock on, the KFM kind refuses new sequences unless they are forced or have id 80 or
  // 81. Sequences that are already playing are not stopped by it.
  void SetAnimationLock(bool locked) override { m_animationLock = locked ? 1 : 0; }
  bool IsAnimationFree() const override { return m_animationLock == 0; }
  void StopSequence() override = 0;
  void SetInView(bool inView) override;
  bool IsInView() const override { return (m_flags & FLAG_IN_VIEW) != 0; }
  void ForEachGeometry(void (*visit)(NiGeometry* geometry, void* context), void* context) override = 0;
  void Render() override = 0;
  void RenderLateEffects() override;
  void RenderEffects() override;
  void SetUserValue(uint32_t value) override { m_userValue = value; }
  uint32_t GetUserValue() const override { return m_userValue; }
  void SetReplacementTexture(const char* file) override = 0;
  NiNode* GetModelRoot() const override = 0;
  NiNode* GetAnimatedRoot() const override = 0;
  void SetUserFlag(uint8_t flag) override { m_userFlag = flag; }
  uint8_t GetUserFlag() const override { return m_userFlag; }
  // Non-zero makes the KFM kind update its model on each Update call, without asking
  // GeUpdateThrottle first.
  void SetThrottleExempt(uint8_t exempt) override { m_throttleExempt = exempt; }
  bool IsThrottleExempt() const override { return m_throttleExempt != 0; }
  void GetRenderRoots(NiAVObject*& first, NiAVObject*& second) const override = 0;
  void SetPickProxy(ActorPickPair* pair) override;
  void SetGroundShade(uint8_t on) override { m_groundShade = on; }
  void SetModelScale(float scale) override = 0;
  bool InitFromDesc(const Desc& desc, bool async) override = 0;
  int32_t GetKind() const override = 0;
  NiAVObject* FindNode(const char* name) override;
  void FindNearestNode(const GePoint3& point, NiAVObject* node, NiAVObject*& best, float& bestDistance) override;
  bool IsDisplayed() const override;
  // Replaces the remembered textures (animated kinds).
  virtual void SetRememberedTexture(NiTexture* texture) = 0;

  // Effects the actor owns and updates itself: an added one gets the actor as its target, a
  // removed one loses that target (not another actor's).
  void AddAttachedEffect(const GeEntityPtr& effect);
  void RemoveAttachedEffect(const GeEntityPtr& effect);
  // Gives the live list, not a copy. Adding or removing an effect while walking it invalidates the
  // caller's iterators.
  const std::vector<GeEntityPtr>& GetAttachedEffects() const { return m_attachedEffects; }

  // The kinds call these when the model is (re)built: spheres from every object with a
  // collision object under the roots, then the footprint.
  void CollectCollisionSpheres(NiAVObject* root, NiAVObject* secondRoot);
  const std::vector<NiPointer<NiAVObject>>& GetCollisionSpheres() const { return m_spheres; }
  // From the spheres' world bounds: the smaller extent, or the mean of both when one is 1.5
  // times the other or more; 120 without spheres.
  void ComputeFootprint();
  float GetFootprintSize() const { return m_footprint; }
  // The walk grid around the actor: 1.0 without a scene.
  float GroundShadeFactor() const;
  // Top-height tracking of one update.
  void TrackTopHeight(float dt);
  float GetSmoothedTopHeight() const { return m_topHeight; }
  int32_t GetTargetTopHeight() const { return m_topTarget; }
  // Writes both halves of the tracking state at once. The sphere being tracked and the tracking
  // flag are left as they are.
  void SetTopHeightState(float smoothed, int32_t target) {
    m_topHeight = smoothed;
    m_topTarget = target;
  }

  uint32_t GetFlags() const { return m_flags; }
  // Overwrites all bits and does none of the work of the setters. Setting FLAG_SELECTED this way,
  // for example, neither attaches the selection ring nor raises FLAG_SELECTION_CHANGED, as the KFM
  // kind's SetSelected does.
  void SetFlags(uint32_t flags) { m_flags = flags; }
  float GetAccumulatedTime() const { return m_time; }
  uint8_t GetLoadState() const { return uint8_t(m_loadState); }
  GeActorColorProperty* GetColorProperty() const { return m_colour; }
  GeActorTransformProperty* GetTransformProperty() const { return m_transform; }
  GeEffectsComponent* GetEffectsComponent() const { return m_effects; }
  GeTextureChangeComponent* GetTextureChangeComponent() const { return m_textureChange; }
  ActorPickPair* GetPickProxy() const { return m_pickPair; }

protected:
  GeActorTitle* Title(bool create);
  GeActorTitle* Title() const;
  // Attached effects and the effects component, after the kind updated its model.
  void UpdateEffects(float dt);

  // As given to InitFromDesc or Reload. The KFM kind's LoadModel uses it again for the model, for
  // pending armour and for a pending rider.
  uint8_t m_async = 0;
  // In the KFM kind LoadModel starts only from 0. Reload puts the state back to 0 so that the next
  // LoadModel runs, and ReleaseParts drops the model only at 2.
  int32_t m_loadState = 0;  // 0 not started, 1 loading, 2 loaded
  float m_topHeight = 0.0f;
  int32_t m_topTarget = 0;
  NiAVObject* m_topSphere = nullptr;
  float m_time = 0.0f;
  uint32_t m_flags = kInitialFlags;
  int32_t m_titleId = 0;
  // Counted references. The shared selection ring can be in this list too, and SetSelected takes
  // it out of the previous actor's list before adding it to another.
  std::vector<GeEntityPtr> m_attachedEffects;
  // Kept apart from the attached effects: the KFM kind updates and draws it directly. It exists
  // from the constructor on but shows nothing of its own until InitShadow has loaded it.
  GeEntityPtr m_shadow;
  // Untyped and not counted. The KFM kind casts them straight back to GeEffect when it looks for
  // nodes or replaces textures, so what is stored here has to be a GeEffect pointer and has to
  // stay alive while it is linked.
  void* m_links[2] = {nullptr, nullptr};
  // Counted references, so a collected node outlives its model for as long as it is listed here.
  std::vector<NiPointer<NiAVObject>> m_spheres;
  // This pointer and the next three, like the three components at the end, have no initializer.
  // The constructor has to set them, because the KFM kind uses them without a null test, some of
  // them before a model exists.
  GeActorColorProperty* m_colour;
  GeActorTransformProperty* m_transform;
  GeActorHighLightingProperty* m_highlighting;
  GeTextureChangeComponent* m_textureChange;
  // The lowest finite float, so no accumulated time can come before it.
  float m_lastControllerUpdate = -3.4028235e38f;
  // 100 holds only until ComputeFootprint first runs. A model without spheres then gets
  // kNoSphereFootprint, 120.
  float m_footprint = 100.0f;
  uint8_t m_fixedTimeFlag = 0;
  // Read by the KFM kind only while m_fixedTimeFlag is set.
  float m_fixedTime = 0.0f;
  uint8_t m_animationLock = 0;
  uint8_t m_highlightAllowed = 1;
  // Below zero means that no brightness has been worked out yet. The KFM kind's first Update with
  // a model then computes it at once instead of waiting for the timer.
  float m_brightness = -1.0f;
  float m_brightnessTimer = 0.0f;
  uint32_t m_userValue = 0;
  uint8_t m_userFlag = 1;
  uint8_t m_throttleExempt = 0;
  uint32_t m_modelGeneration = 0;
  ActorPickPair* m_pickPair = nullptr;
  // Zero makes the KFM kind use full brightness, 1.0, instead of GroundShadeFactor. A change shows
  // when the brightness is next worked out, not in the same call.
  uint8_t m_groundShade = 1;
  uint8_t m_titleAnchorBone = 0;
  GeActorShderEffectComponent* m_shaderEffect;
  GeShaderMapComponent* m_shaderMaps;
  GeEffectsComponent* m_effects;
};
