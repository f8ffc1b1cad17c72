// A binary shader's list of (state, value) pairs in the library's own numbering (NSBStateNames.h),
// as implementations, passes and texture stages hold it; set up into the Direct3D 9 renderer's
// render-state groups and texture stages. Its record and the optional wrapper: NSBFormat.h.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "scenegraph/core/memory/NiMemObject.h"

class NiBinaryStream;
class NiD3DStage;
class NiD3DStateGroup;

class NSBStateGroupEntry : public NiMemObject {
public:
  enum Flags : uint32_t {
    FLAG_SAVE = 0x1,           // the target keeps it as a saved state
    FLAG_SKIP = 0x2,           // never set up
    FLAG_USE_MAP_VALUE = 0x4,  // samplers: the value comes from the texture map at draw time
  };

  // Flags 0, state and value 0xFFFFFFFF, no name.
  NSBStateGroupEntry() = default;
  ~NSBStateGroupEntry();
  NSBStateGroupEntry(const NSBStateGroupEntry&) = delete;
  NSBStateGroupEntry& operator=(const NSBStateGroupEntry&) = delete;

  uint32_t GetFlags() const { return m_uiFlags; }
  void SetFlags(uint32_t flags) { m_uiFlags = flags; }
  bool IsSaved() const { return (m_uiFlags & FLAG_SAVE) != 0; }
  bool IsSkipped() const { return (m_uiFlags & FLAG_SKIP) != 0; }
  bool UsesMapValue() const { return (m_uiFlags & FLAG_USE_MAP_VALUE) != 0; }
  uint32_t GetState() const { return m_uiState; }
  void SetState(uint32_t state) { m_uiState = state; }
  uint32_t GetValue() const { return m_uiValue; }
  void SetValue(uint32_t value) { m_uiValue = value; }
  // Carried through files; nothing reads it. Null when none.
  const char* GetName() const { return m_pcName; }
  void SetName(const char* name);

  bool SaveBinary(NiBinaryStream& stream) const;
  bool LoadBinary(NiBinaryStream& stream);

private:
  uint32_t m_uiFlags = 0;
  uint32_t m_uiState = 0xFFFFFFFFu;
  uint32_t m_uiValue = 0xFFFFFFFFu;
  char* m_pcName = nullptr;
  uint32_t m_uiNameCapacity = 0;
};

class NSBStateGroup : public NiMemObject {
public:
  NSBStateGroup() = default;
  ~NSBStateGroup();
  NSBStateGroup(const NSBStateGroup&) = delete;
  NSBStateGroup& operator=(const NSBStateGroup&) = delete;

  // Appends the state, or overwrites the value of the entry holding it (a warning is
  // reported): the entry keeps its place, takes the save flag, loses the skip flag and keeps
  // its use-map-value flag.
  void SetState(uint32_t state, uint32_t value, bool save, bool useMapValue = false);
  // The first entry of the state; null when none.
  NSBStateGroupEntry* FindState(uint32_t state) const;
  uint32_t GetStateCount() const { return uint32_t(m_kEntries.size()); }
  // Walks the entries in insertion order with the group's one cursor.
  NSBStateGroupEntry* GetFirstState();
  NSBStateGroupEntry* GetNextState();

  bool SaveBinary(NiBinaryStream& stream) const;
  // Appends the entries read; false at the first that cannot be read (those read stay).
  bool LoadBinary(NiBinaryStream& stream);

  // Each entry not skipped whose state and value have Direct3D 9 numbers, with its save flag;
  // the others are passed over. False only for an empty group.
  bool SetupRenderStateGroup(NiD3DStateGroup& target) const;
  bool SetupTextureStageStates(NiD3DStage& target) const;
  // Sampler ids go as they are; a use-map-value entry gives 0x7FFFFFFF with that flag.
  bool SetupTextureSamplerStates(NiD3DStage& target) const;

private:
  std::vector<std::unique_ptr<NSBStateGroupEntry>> m_kEntries;
  uint32_t m_uiCursor = 0;
};

// The presence value, then the group when there is one.
bool SaveOptionalStateGroup(NiBinaryStream& stream, const NSBStateGroup* group);
// A zero presence value leaves group untouched (true). Otherwise a new group read from the
// stream replaces (and deletes) the one group held; when it cannot be read, group is null
// and the result false.
bool LoadOptionalStateGroup(NiBinaryStream& stream, NSBStateGroup*& group);
// The same into an owned slot.
bool LoadOptionalStateGroup(NiBinaryStream& stream, std::unique_ptr<NSBStateGroup>& group);
