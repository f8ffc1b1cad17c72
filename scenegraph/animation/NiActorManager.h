// The state machine of one actor described by a KFM file: loads the model and its clips, plays
// one main sequence, performs the file's transitions (blend, morph, fade, chain) towards the
// target the owner sets, plays layers, and tells the owner of activations, text keys and clip
// ends, predicted into a time-ordered queue.
#pragma once
#include <cstdint>
#include <vector>

#include "scenegraph/animation/NiControllerManager.h"
#include "scenegraph/animation/NiKFMTool.h"
#include "scenegraph/animation/NiTextKeyExtraData.h"
#include "scenegraph/core/scene/NiAVObject.h"
#include "scenegraph/core/system/NiTMap.h"

class NiCloningProcess;
class NiNifStream;

class NiActorManager : public NiRefObject {
public:
  static constexpr float INVALID_TIME = -3.4028235e38f;
  static constexpr float MAX_TIME = 3.4028235e38f;
  static constexpr int32_t INVALID_SEQUENCE = -2;
  static constexpr int32_t ANY_EVENT_CODE = -1;
  // Seconds before a chain member's "end" key at which the chain moves on.
  static constexpr float CHAIN_LEAD = 0.0333f;

  enum EventType : uint32_t { ANIM_ACTIVATED = 0, ANIM_DEACTIVATED = 1, TEXT_KEY_EVENT = 2, END_OF_SEQUENCE = 3 };
  enum TransitionState : uint32_t { NO_TRANSITION = 0, BLENDING = 1, MORPHING = 2, CROSSFADING = 3 };

  // Accepts exactly its own interned text (same entry), remembering the last text it matched.
  class TextKeyMatcher : public NiTextKeyMatcher {
  public:
    explicit TextKeyMatcher(const NiInternedString& text) : m_kText(text) {}
    bool IsKeyMatch(const NiInternedString& text) override;
    const NiInternedString& GetText() const { return m_kText; }
    const NiInternedString& GetLastMatchedText() const { return m_kLastMatched; }

  private:
    NiInternedString m_kText;
    NiInternedString m_kLastMatched;
  };

  // The owner's side of the notifications.
  class CallbackObject {
  public:
    virtual ~CallbackObject() = default;
    virtual void AnimActivated(NiActorManager* manager, int32_t code, float currentTime, float eventTime) = 0;
    virtual void AnimDeactivated(NiActorManager* manager, int32_t code, float currentTime, float eventTime) = 0;
    virtual void TextKeyEvent(NiActorManager* manager, int32_t code, const NiInternedString& textKey,
                              const TextKeyMatcher* matcher, float currentTime, float eventTime) = 0;
    virtual void EndOfSequence(NiActorManager* manager, int32_t code, float currentTime, float eventTime) = 0;
  };

  // One registered notification (code -1: every sequence).
  class CallbackData : public NiRefObject {
  public:
    CallbackData(uint32_t type, int32_t code, TextKeyMatcher* matcher)
        : m_eEventType(type), m_iEventCode(code), m_spMatcher(matcher) {}
    uint32_t m_eEventType;
    int32_t m_iEventCode;
    NiPointer<TextKeyMatcher> m_spMatcher;
  };

  // One predicted notification.
  struct EventData {
    float m_fTime = 0.0f;
    uint32_t m_eEventType = 0;
    int32_t m_iEventCode = 0;
    NiPointer<TextKeyMatcher> m_spMatcher;
    NiInternedString m_kText;
  };

  // What a transition from a source key time leads to (see ComputeTransitionTiming).
  struct TransitionTiming {
    float m_fArrivalKeyTime = INVALID_TIME;    // the destination's key time on arrival
    float m_fCompletionSpan = 0.0f;            // seconds from the source standing at the key time
    float m_fSourceKeyTime = INVALID_TIME;     // the source's key time at which the step starts
    const NiKFMTool::TextKeyPair* m_pkPair = nullptr;
  };

  // Event-list nodes of every actor come from one process-wide pool, growing by 256 nodes. Its
  // blocks are freed at the animation library's shut-down, and only when no node is in use.
  static bool ReleaseEventNodePool();
  static uint32_t EventNodesInUse();

  NiActorManager(NiKFMTool* tool, bool cumulative);
  ~NiActorManager() override;

  // Null without a tool or when loading everything fails.
  static NiActorManager* Create(NiKFMTool* tool, const char* kfmPath, bool cumulative, bool loadAll,
                                NiNifStream* stream);
  bool LoadModelAndSequences(NiNifStream* stream);
  bool LoadModelRoot(NiAVObject* scene);
  bool LoadSequences(NiNifStream* stream);
  bool LoadSequence(uint32_t code, NiNifStream* stream, bool readFile);
  bool ChangeSequence(uint32_t code, NiControllerSequence* sequence);
  void UnloadSequence(uint32_t code);

  void Update(float time);
  bool SetTargetSequence(int32_t code);
  int32_t GetTargetSequence() const { return m_iTargetID; }
  bool ActivateSequence(uint32_t code, int8_t priority, bool startOver, float weight, float easeIn,
                        int32_t timeSyncCode);
  bool DeactivateSequence(uint32_t code, float easeOut);
  void Reset();
  NiActorManager* Clone(NiCloningProcess* process = nullptr);

  // ---- notifications ----
  bool RegisterCallback(uint32_t type, int32_t code, TextKeyMatcher* matcher);
  bool RegisterTextKeyCallback(uint32_t type, int32_t code, const char* text);
  void UnregisterCallback(uint32_t type, int32_t code, TextKeyMatcher* matcher);
  void UnregisterTextKeyCallback(uint32_t type, int32_t code, const char* text);
  void DispatchEvents();
  void RebuildEvents();
  float GetEventTime(uint32_t type, int32_t code, TextKeyMatcher* matcher);
  float GetActivationTime(uint32_t code);
  float GetDeactivationTime(uint32_t code);
  float GetTextKeyTime(uint32_t code, TextKeyMatcher& matcher);
  bool ComputeTransitionTiming(NiControllerSequence* source, NiControllerSequence* destination,
                               const NiKFMTool::Transition* transition, float sourceStartKeyTime, float sourceKeyTime,
                               TransitionTiming& out) const;
  // The pair a blend from the source key time takes; false when none applies.
  bool FindBestBlendPair(NiControllerSequence* source, const NiKFMTool::Transition* transition, float sourceKeyTime,
                         const NiKFMTool::TextKeyPair*& pair, float& distance) const;
  void SetCallbackObject(CallbackObject* callback) { m_pkCallbackObject = callback; }
  CallbackObject* GetCallbackObject() const { return m_pkCallbackObject; }
  uint32_t GetCallbackCount() const;
  // The queued events, in order (a copy).
  std::vector<EventData> GetQueuedEvents() const;

  // ---- members ----
  NiKFMTool* GetKFMTool() const { return m_spTool; }
  NiAVObject* GetNIFRoot() const { return m_spModelRoot; }
  // The object the controller manager drives (the KFM's model root).
  NiAVObject* GetActorRoot() const;
  NiControllerManager* GetControllerManager() const { return m_spControllerManager; }
  NiTimeController* GetBoneLODController() const { return m_spBoneLODController; }
  NiControllerSequence* GetSequence(uint32_t code) const;
  int32_t GetCurrentSequence() const { return m_iCurrentID; }
  int32_t GetNextSequence() const { return m_iNextID; }
  uint32_t GetTransitionState() const { return m_eTransitionState; }
  float GetTransitionStartTime() const { return m_fTransStartTime; }
  float GetTransitionEndTime() const { return m_fTransEndTime; }
  float GetNextEventTime() const { return m_fNextEventTime; }
  float GetTime() const { return m_fTime; }
  bool IsChainActive() const { return m_bChainActive; }
  const std::vector<uint32_t>& GetChainCodes() const { return m_kChainIDs; }
  float GetChainStepTime() const { return m_fChainStepTime; }
  const std::vector<uint32_t>& GetLayeredSequences() const { return m_kLayered; }
  bool GetCumulative() const { return m_bCumulative; }

private:
  struct EventNode;
  struct ChainStep;
  static EventNode* TakeEventNode(uint64_t& serial);
  static void ReturnEventNode(EventNode* node);

  bool StartTransition(float time, uint32_t code);
  void NotifyActivated(uint32_t code);
  void NotifyDeactivated(uint32_t code);
  void Notify(uint32_t type, uint32_t code);
  void ScheduleEvent(uint32_t type, int32_t code, TextKeyMatcher* matcher);
  void RemoveEvents(uint32_t type, int32_t code, const TextKeyMatcher* matcher);
  void ClearEvents();
  void UnlinkEvent(EventNode* node);
  bool IsLayered(uint32_t code) const;
  void DropLayer(uint32_t code);
  // The next sequence and the chain after it: arrival, leave, activation and deactivation times.
  void WalkChain(std::vector<ChainStep>& steps) const;
  const ChainStep* FindChainStep(const std::vector<ChainStep>& steps, uint32_t code) const;
  float HoldKeyTime(NiControllerSequence* sequence, float hold, float arrival) const;

  NiKFMToolPtr m_spTool;
  NiPointer<NiAVObject> m_spModelRoot;
  NiControllerManagerPtr m_spControllerManager;
  NiPointer<NiTimeController> m_spBoneLODController;
  CallbackObject* m_pkCallbackObject = nullptr;
  int32_t m_iTargetID = INVALID_SEQUENCE;
  float m_fTime = INVALID_TIME;
  float m_fNextEventTime = MAX_TIME;
  bool m_bEventsDirty = false;
  bool m_bWaitingForBlendStart = false;
  uint32_t m_eTransitionState = NO_TRANSITION;
  float m_fTransStartTime = MAX_TIME;
  float m_fTransEndTime = INVALID_TIME;
  float m_fSourceStartTime = INVALID_TIME;
  NiInternedString m_kDestTextKey;
  int32_t m_iCurrentID = INVALID_SEQUENCE;
  NiControllerSequence* m_pkCurrentSeq = nullptr;
  int32_t m_iNextID = INVALID_SEQUENCE;
  NiControllerSequence* m_pkNextSeq = nullptr;
  float m_fChainStepTime = INVALID_TIME;
  std::vector<uint32_t> m_kChainIDs;
  std::vector<float> m_kChainDurations;
  bool m_bChainActive = false;
  bool m_bCumulative = false;
  NiTPointerMap<uint32_t, NiControllerSequencePtr> m_kSequenceMap{37};
  std::vector<NiPointer<CallbackData>> m_kCallbacks;  // null slots are free
  EventNode* m_pkEventHead = nullptr;
  EventNode* m_pkEventTail = nullptr;
  std::vector<uint32_t> m_kLayered;
  NiPointer<TextKeyMatcher> m_spEndMatcher;
};

using NiActorManagerPtr = NiPointer<NiActorManager>;
