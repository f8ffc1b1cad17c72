// A pass's render states as data: plain states, set when they differ from the device, and
// saved states, whose previous values the group puts back after the pass. Groups and their
// entries come from two process-wide pools (no lock: loading and rendering threads take them
// in turn).
#pragma once
#include <cstdint>

#include "scenegraph/core/memory/NiMemObject.h"

class NiD3DStateGroup : public NiMemObject {
public:
  // One render state of a group.
  struct StateEntry {
    uint32_t m_uiState = 0;
    uint32_t m_uiValue = 0;
    StateEntry* m_pkNext = nullptr;
    StateEntry* m_pkPrev = nullptr;
  };

  static constexpr uint32_t MAX_RENDER_STATES = 256;

  // An unpooled group, freed by ReleaseGroup.
  NiD3DStateGroup() = default;
  ~NiD3DStateGroup();
  NiD3DStateGroup(const NiD3DStateGroup&) = delete;
  NiD3DStateGroup& operator=(const NiD3DStateGroup&) = delete;

  // A group from the pool (a new one on the heap when the pools are not running).
  static NiD3DStateGroup* GetFreeGroup();
  // Returns every entry; a pooled group goes back to its pool, another is freed. Null is ignored.
  static void ReleaseGroup(NiD3DStateGroup* group);

  // False (nothing kept) for a state number from 256. A state lives in one list: setting it
  // with the other save flag moves it there.
  bool SetState(uint32_t state, uint32_t value, bool save);
  bool GetState(uint32_t state, uint32_t& value, bool& save) const;
  void RemoveState(uint32_t state);
  // Through the current render-state cache: plain states when they differ; saved states
  // likewise, and the cache's saved value takes the value they replace.
  void ApplyStates();
  // Each saved state back to the cache's saved value, where it differs.
  void RestoreStates();

  uint32_t GetStateCount() const { return m_uiPlainCount + m_uiSavedCount; }
  uint32_t GetPlainCount() const { return m_uiPlainCount; }
  uint32_t GetSavedCount() const { return m_uiSavedCount; }
  bool IsPooled() const { return m_bPooled; }

  static void InitializeGroupPools();
  static void ShutdownGroupPools();
  // Elements free in the two pools and blocks allocated (for the pools' owners and tests).
  static uint32_t GetFreeGroupCount();
  static uint32_t GetFreeEntryCount();

private:
  StateEntry* Find(uint32_t state, bool& saved) const;
  void Unlink(StateEntry* entry, bool saved);
  void LinkHead(StateEntry* entry, bool saved);
  void ReturnEntries();
  static StateEntry* TakeEntry();
  static void GiveEntry(StateEntry* entry);

  bool m_bPooled = false;
  StateEntry* m_pkPlain = nullptr;
  StateEntry* m_pkSaved = nullptr;
  uint32_t m_uiPlainCount = 0;
  uint32_t m_uiSavedCount = 0;
};
