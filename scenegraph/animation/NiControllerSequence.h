// One animation clip (the content of a KF file): interpolators aimed through block tags at
// named values of a model, text keys, weight, frequency, cycle type and key range. Its
// manager binds it to blend interpolators of the model; activated, it feeds them every
// update with its weight, ease factor and key time, fades, blends from a held pose and
// morphs with a partner through matching "morph:" keys. NIF block "NiControllerSequence".
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/animation/NiBlendInterpolator.h"
#include "scenegraph/animation/NiInterpController.h"
#include "scenegraph/animation/NiTextKeyExtraData.h"

class NiAVObject;
class NiControllerManager;
class NiNifStream;

class NiControllerSequence : public NiObject {
  NiDeclareRTTI
  NiDeclareCreate(NiControllerSequence)
  NiDeclareClone(NiControllerSequence)
  NiDeclareStream
  NiDeclareViewerStrings
public:
  enum AnimState : uint32_t { Stopped = 0, Playing, FadingIn, FadingOut, BlendingOut, BlendingIn, MorphingOut };
  enum : uint32_t { LOOP = 0, REVERSE = 1, CLAMP = 2 };
  static constexpr uint8_t INVALID_SLOT = 255;
  // Longest text of one part of an old block name.
  static constexpr size_t MAX_OLD_NAME_PART = 259;

  struct BlockTag {
    NiInternedString m_kAVObjectName;
    NiInternedString m_kPropertyType;
    NiInternedString m_kCtlrType;
    NiInternedString m_kCtlrID;
    NiInternedString m_kInterpolatorID;
  };
  struct ControlledBlock {
    NiPointer<NiInterpolator> m_spInterpolator;  // null: a free slot
    NiPointer<NiInterpController> m_spInterpCtlr;
    NiBlendInterpolator* m_pkBlendInterp = nullptr;
    uint8_t m_ucBlendIdx = INVALID_SLOT;
  };

  // Told of activations and deactivations (see Activate, Deactivate, StartBlend, StartMorph).
  class ActivationObserver {
  public:
    virtual ~ActivationObserver() = default;
    virtual void ActivationChanged(NiControllerSequence* sequence, AnimState state) = 0;
  };

  NiControllerSequence() = default;
  explicit NiControllerSequence(const NiInternedString& name, uint32_t capacity = 12, uint32_t growBy = 12);
  ~NiControllerSequence() override;

  // ---- playing ----
  bool Activate(int8_t priority, bool startOver, float weight, float easeIn, NiControllerSequence* timeSync,
                bool transition);
  bool Deactivate(float easeOut, bool transition);
  bool StartBlend(NiControllerSequence* destination, float duration, const char* destStartKey, int8_t priority,
                  float sourceWeight, float destWeight, NiControllerSequence* destTimeSync);
  bool StartMorph(NiControllerSequence* destination, float duration, int8_t priority, float sourceWeight,
                  float destWeight);
  void Update(float time, bool updateBlends);
  float ComputeScaledTime(float time, bool store);
  void SetBlendInputs(float weight, float ease, float keyTime);

  // ---- text keys ----
  float GetKeyTime(const NiInternedString& text) const;
  float FindKeyTime(NiTextKeyMatcher& matcher) const;
  float TimeOfNextKey(NiTextKeyMatcher& matcher, float time);
  float TimeOfNextKeyByText(const NiInternedString& text, float time);
  float MapPartnerTime(NiControllerSequence* partner, float partnerTime);
  bool CanSyncWith(const NiControllerSequence* other) const;

  // ---- binding ----
  bool Bind(NiAVObject* root);
  void ReleaseBindings();
  // The slot used, or -1 when the arrays are full and cannot grow.
  int32_t AddBlock(NiInterpolator* interpolator, const BlockTag& tag);

  // ---- observers ----
  void AddActivationObserver(ActivationObserver* observer);
  void RemoveActivationObserver(ActivationObserver* observer);

  // ---- members ----
  const NiInternedString& GetName() const { return m_kName; }
  void SetName(const NiInternedString& name) { m_kName = name; }
  uint32_t GetArraySize() const { return uint32_t(m_kBlocks.size()); }
  uint32_t GetArrayGrowBy() const { return m_uiArrayGrowBy; }
  const ControlledBlock* GetBlock(uint32_t i) const { return i < m_kBlocks.size() ? &m_kBlocks[i] : nullptr; }
  const BlockTag* GetTag(uint32_t i) const { return i < m_kTags.size() ? &m_kTags[i] : nullptr; }
  float GetWeight() const { return m_fSeqWeight; }
  void SetWeight(float weight) { m_fSeqWeight = weight; }
  NiTextKeyExtraData* GetTextKeys() const { return m_spTextKeys; }
  void SetTextKeys(NiTextKeyExtraData* keys) { m_spTextKeys = keys; }
  uint32_t GetCycleType() const { return m_uiCycleType; }
  void SetCycleType(uint32_t type) { m_uiCycleType = type; }
  float GetFrequency() const { return m_fFrequency; }
  void SetFrequency(float frequency) { m_fFrequency = frequency; }
  float GetBeginKeyTime() const { return m_fBeginKeyTime; }
  float GetEndKeyTime() const { return m_fEndKeyTime; }
  void SetKeyRange(float begin, float end) {
    m_fBeginKeyTime = begin;
    m_fEndKeyTime = end;
  }
  float GetLastTime() const { return m_fLastTime; }
  float GetLastAccumTime() const { return m_fLastAccumTime; }
  float GetLastScaledTime() const { return m_fLastScaledTime; }
  NiControllerManager* GetOwner() const { return m_pkOwner; }
  void SetOwner(NiControllerManager* owner) { m_pkOwner = owner; }
  AnimState GetState() const { return m_eState; }
  float GetOffset() const { return m_fOffset; }
  // Sequence time = (time + offset) scaled; the next start-over activation replaces it.
  void SetOffset(float offset) { m_fOffset = offset; }
  float GetEaseStartTime() const { return m_fStartTime; }
  float GetEaseEndTime() const { return m_fEndTime; }
  float GetHoldTime() const { return m_fHoldTime; }
  NiControllerSequence* GetTimeSyncSequence() const { return m_pkPartnerSequence; }
  const NiInternedString& GetAccumRootName() const { return m_kAccumRootName; }
  void SetAccumRootName(const NiInternedString& name) { m_kAccumRootName = name; }
  NiAVObject* GetAccumRoot() const { return m_pkAccumRoot; }
  uint32_t GetStoredWord() const { return m_uiStoredWord; }

  void ProcessClone(NiCloningProcess& process) override;
  void PostLinkObject(NiNifStream& stream) override;
  // Turns palette offsets into texts and converts an old KF clip; done once, also when the
  // manager's post-link step gets here first. False when the file is corrupt.
  bool FinishLoad(NiNifStream& stream);

private:
  void AttachToBlends(int8_t priority);
  void DetachFromBlends();
  void Tell(AnimState state);
  // A division by the frequency; 0 when it is 0 (the clip stands still).
  float PerFrequency(float value) const { return m_fFrequency != 0.0f ? value / m_fFrequency : 0.0f; }
  bool MergeTransformControllers(NiAVObject* root, class NiAVObjectPalette* palette);
  bool ConvertOldClip(NiNifStream& stream);
  const NiTextKey* FirstMorphKey(const NiInternedString& text) const;
  const NiTextKey* FindKey(const NiInternedString& text) const;

  NiInternedString m_kName;
  uint32_t m_uiArrayGrowBy = 0;
  std::vector<ControlledBlock> m_kBlocks;
  std::vector<BlockTag> m_kTags;
  float m_fSeqWeight = 1.0f;
  NiTextKeyExtraDataPtr m_spTextKeys;
  uint32_t m_uiCycleType = LOOP;
  float m_fFrequency = 1.0f;
  float m_fBeginKeyTime = 3.4028235e38f;
  float m_fEndKeyTime = -3.4028235e38f;
  float m_fLastTime = NI_INVALID_FLOAT;
  float m_fLastAccumTime = NI_INVALID_FLOAT;
  float m_fLastScaledTime = NI_INVALID_FLOAT;
  NiControllerManager* m_pkOwner = nullptr;
  AnimState m_eState = Stopped;
  std::vector<ActivationObserver*> m_kObservers;
  float m_fOffset = NI_INVALID_FLOAT;
  float m_fStartTime = NI_INVALID_FLOAT;
  float m_fEndTime = NI_INVALID_FLOAT;
  float m_fHoldTime = NI_INVALID_FLOAT;
  NiControllerSequence* m_pkPartnerSequence = nullptr;
  NiStringPalettePtr m_spStringPalette;
  NiInternedString m_kAccumRootName;
  NiAVObject* m_pkAccumRoot = nullptr;
  uint32_t m_uiStoredWord = 0;

  // Loading state: palette offsets per tag, the old layout's controllers, the steps done.
  std::vector<uint32_t> m_kPaletteOffsets;
  std::vector<NiPointer<NiTimeController>> m_kOldControllers;
  bool m_bOldLayout = false;
  bool m_bLoadFinished = true;
};

using NiControllerSequencePtr = NiPointer<NiControllerSequence>;

// The stream's top-level object at the index when it is a sequence, else null.
NiControllerSequencePtr GetStreamSequence(NiNifStream& stream, uint32_t index);
