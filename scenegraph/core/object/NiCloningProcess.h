// Context of one clone operation: source -> clone map, the objects already processed,
// and how names are copied.
#pragma once
#include <cstdint>
#include <unordered_map>

class NiObject;

class NiCloningProcess {
public:
  enum CopyType : uint32_t { COPY_NONE = 0, COPY_EXACT = 1, COPY_UNIQUE = 2 };

  explicit NiCloningProcess(uint32_t buckets = 37);
  NiCloningProcess(const NiCloningProcess&) = delete;
  NiCloningProcess& operator=(const NiCloningProcess&) = delete;

  // Null when the object has no clone in this process.
  NiObject* GetClone(const NiObject* source) const;
  void SetClone(const NiObject* source, NiObject* clone);
  bool IsProcessed(const NiObject* object) const;
  void SetProcessed(const NiObject* object);

  std::unordered_map<const NiObject*, NiObject*> m_kCloneMap;
  std::unordered_map<const NiObject*, bool> m_kProcessMap;
  // Names of clones: COPY_NONE unnamed, COPY_EXACT the source's, COPY_UNIQUE the source's
  // followed by m_cAppendChar.
  uint32_t m_eCopyType;
  // Both relation settings: 0 carry nothing, 1 only what was cloned too (as its clone), any
  // other value also what was not cloned (the source object itself).
  // A cloned dynamic effect's affected and unaffected node lists.
  uint32_t m_eAffectedNodeRelationBehavior = 1;
  // A cloned node's list of dynamic effects.
  uint32_t m_eDynamicEffectRelationBehavior = 1;
  char m_cAppendChar = '$';

  // Engine-wide default copy type (COPY_NONE).
  static uint32_t ms_eDefaultCopyType;
};
