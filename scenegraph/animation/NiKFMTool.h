// The description of one animated actor read from a KFM file (text or binary form): the model
// and its root name, the clips by event code, the transitions between them and layer groups.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "scenegraph/core/object/NiRefObject.h"
#include "scenegraph/core/system/NiGlobalStringTable.h"
#include "scenegraph/core/system/NiTMap.h"

class NiBinaryStream;

class NiKFMTool : public NiRefObject {
public:
  enum KFM_RC : uint32_t {
    KFM_SUCCESS = 0,
    KFM_ERR_SEQUENCE = 2,
    KFM_ERR_TRANSITION = 3,
    KFM_ERR_TRANSITION_TYPE = 4,
    KFM_ERR_NULL_TEXT_KEYS = 6,
    KFM_ERR_INFINITE_CHAIN = 10,
    KFM_ERR_SEQUENCE_GROUP = 11,
    KFM_ERR_FILE_IO = 13,
    KFM_ERR_FILE_FORMAT = 14,
    KFM_ERR_FILE_VERSION = 15,
    KFM_ERR_ENDIAN_MISMATCH = 16,
  };
  enum TransitionType : uint32_t { BLEND = 0, MORPH = 1, FADE = 2, CHAIN = 3, DEFAULT_SYNC = 4, DEFAULT_NONSYNC = 5 };
  // The default marker of a transition.
  enum : uint32_t { MARK_DEFAULT_SYNC = 4, MARK_DEFAULT_NONSYNC = 5, MARK_OWN = 6 };
  static constexpr const char* HEADER = ";Meshwork KFM File Version ";
  static constexpr size_t MAX_BINARY_STRING = 1023;
  static constexpr size_t MAX_CHAIN = 1000;

  struct TextKeyPair {
    NiInternedString m_kSrcTextKey;
    NiInternedString m_kDesTextKey;
  };
  struct IntermediateAnim {
    uint32_t m_uiEventCode = 0;
    float m_fDuration = -1.0f;  // -1: until the clip's "end" key
  };
  struct Transition {
    Transition(uint32_t type, float duration, uint32_t mark) : m_eType(type), m_fDuration(duration), m_uiDefault(mark) {}
    uint32_t m_eType;
    float m_fDuration;
    std::vector<TextKeyPair> m_kTextKeyPairs;
    std::vector<IntermediateAnim> m_kChainAnims;
    uint32_t m_uiDefault;
  };
  struct Sequence {
    Sequence(uint32_t code, const char* file, uint32_t index);
    ~Sequence();
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    uint32_t m_uiEventCode;
    NiInternedString m_kFilename;
    uint32_t m_uiAnimIndex;
    NiTPointerMap<uint32_t, Transition*> m_kTransitions{37};
  };
  struct GroupLayer {
    uint32_t m_uiEventCode = 0;
    int32_t m_iPriority = 0;
    float m_fWeight = 1.0f;
    float m_fEaseInTime = 0.0f;
    float m_fEaseOutTime = 0.0f;
    int32_t m_iSynchronizeSequenceID = -2;
  };
  struct SequenceGroup {
    uint32_t m_uiGroupID = 0;
    NiInternedString m_kName;
    std::vector<GroupLayer> m_kLayers;
  };

  explicit NiKFMTool(const char* modelPath = "");
  ~NiKFMTool() override;

  // Result code (0, 13 cannot open, 14 malformed, 15 not a KFM file or too new, 16 swapped).
  uint32_t LoadFile(const char* path);
  // The body after the header line; 0 or 14.
  uint32_t ReadText(NiBinaryStream& file, uint32_t version);
  uint32_t ReadBinary(NiBinaryStream& file, uint32_t version);

  uint32_t AddSequence(uint32_t code, const char* file, uint32_t animIndex);
  uint32_t AddTransition(uint32_t source, uint32_t destination, uint32_t type, float duration);
  uint32_t AddTextKeyPair(uint32_t source, uint32_t destination, const char* sourceKey, const char* destinationKey);
  uint32_t AddIntermediateAnim(uint32_t source, uint32_t destination, uint32_t code, float duration);
  uint32_t AddSequenceGroup(uint32_t id, const char* name);
  uint32_t AddGroupLayer(uint32_t group, uint32_t code, int32_t priority, float weight, float easeIn, float easeOut,
                         int32_t syncCode);

  // A new array (NiMemFree it) of every event code in the map's order; null and 0 when empty.
  void GetSequenceIds(uint32_t*& ids, uint32_t& count) const;
  // The model path, joined to the KFM's folder when relative; never null.
  const char* GetModelPath();
  // The clip's KF path, joined to the KFM's folder when relative; empty without the sequence.
  std::string GetSequenceFilename(uint32_t code) const;
  Sequence* GetSequence(uint32_t code) const;
  SequenceGroup* GetSequenceGroup(uint32_t id) const;
  Transition* FindTransition(uint32_t source, uint32_t destination) const;
  uint32_t HasTransition(uint32_t source, uint32_t destination, bool& found) const;
  bool CollectChainTransitions(uint32_t source, uint32_t destination, const Transition* transition,
                               std::vector<uint32_t>& list) const;
  bool IsValidChain(uint32_t source, uint32_t destination, const Transition* transition) const;

  const NiInternedString& GetModelPathAsRead() const { return m_kModelPath; }
  void SetModelPath(const char* path) { m_kModelPath = path ? path : ""; }
  const NiInternedString& GetModelRoot() const { return m_kModelRoot; }
  void SetModelRoot(const char* name) { m_kModelRoot = name ? name : ""; }
  std::string GetBasePath() const;
  void SetBasePath(const std::string& path);
  Transition& GetDefaultSyncTransition() { return m_kDefaultSync; }
  Transition& GetDefaultNonSyncTransition() { return m_kDefaultNonSync; }
  uint32_t GetSequenceCount() const { return m_kSequences.GetCount(); }
  uint32_t GetSequenceGroupCount() const { return m_kGroups.GetCount(); }

private:
  void ReleaseTransition(Transition* transition) const;
  void ResolveChainDurations();
  std::string JoinToBase(const char* path) const;

  mutable std::mutex m_kLock;  // base path and the resolved model path
  std::string m_kBasePath;
  NiInternedString m_kModelPath;
  NiInternedString m_kResolvedModelPath;
  NiInternedString m_kModelRoot;
  NiTPointerMap<uint32_t, Sequence*> m_kSequences{37};
  NiTPointerMap<uint32_t, SequenceGroup*> m_kGroups{37};
  Transition m_kDefaultSync{MORPH, 0.25f, MARK_DEFAULT_SYNC};
  Transition m_kDefaultNonSync{FADE, 0.25f, MARK_DEFAULT_NONSYNC};
};

using NiKFMToolPtr = NiPointer<NiKFMTool>;
