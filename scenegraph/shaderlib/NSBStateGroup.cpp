/*
 * Keeps (state, value) entries in insertion order, carries them to and from a binary stream, and
 * replays them into Direct3D 9 render-state groups and texture stages. Entries hold the library's
 * own numbers, and the conversion happens only in the Setup methods, through the ToD3D functions.
 * The optional-group functions put a presence value in front of a group, so that an owner's empty
 * slot survives a save and load. Saving and loading must walk the same fields in the same order.
 */
#include "scenegraph/shaderlib/NSBStateGroup.h"

#include "scenegraph/core/render/NiShaderFactory.h"
#include "scenegraph/core/stream/NiBinaryStream.h"
#include "scenegraph/dx9/renderer/NiD3DStage.h"
#include "scenegraph/dx9/renderer/NiD3DStateGroup.h"
#include "scenegraph/dx9/renderer/NiShaderFileHelpers.h"
#include "scenegraph/shaderlib/NSBFormat.h"
#include "scenegraph/shaderlib/NSBStateNames.h"

NSBStateGroupEntry::~NSBStateGroupEntry() { NiMemFree(m_pcName); }

void NSBStateGroupEntry::SetName(const char* name) { m_uiNameCapacity = NiSetOwnedText(m_pcName, m_uiNameCapacity, name); }

// The field order is the record layout that LoadBinary reads back. The && chain stops at the first
// write that fails.
bool NSBStateGroupEntry::SaveBinary(NiBinaryStream& stream) const {
  return stream.WriteValue(m_uiFlags) && stream.WriteValue(m_uiState) && stream.WriteValue(m_uiValue) &&
         NiStreamSaveText(stream, m_pcName);
}

bool NSBStateGroupEntry::LoadBinary(NiBinaryStream& stream) {
  // A failure part way leaves the fields already read in place, so the group's LoadBinary drops
  // such an entry.
  return stream.ReadValue(m_uiFlags) && stream.ReadValue(m_uiState) && stream.ReadValue(m_uiValue) &&
         NiStreamLoadText(stream, m_pcName, m_uiNameCapacity);
}

NSBStateGroup::~NSBStateGroup() = default;

void NSBStateGroup::SetState(uint32_t state, uint32_t value, bool save, bool useMapValue) {
  if (NSBStateGroupEntry* entry = FindState(state)) {
    NiShaderFactory::ReportError(1, 1,
                                 "* WARNING: NSBStateGroup::SetState\n    Overwriting State 0x%08x\n"
                                 "    Original Value = 0x%08x\n    New Value      = 0x%08x\n",
                                 state, entry->GetValue(), value);
    entry->SetValue(value);
    // Both bits are cleared first, so save == false also removes an earlier save flag: flags 0x7
    // become 0x4, or 0x5 with save.
    uint32_t flags = entry->GetFlags() & ~(NSBStateGroupEntry::FLAG_SAVE | NSBStateGroupEntry::FLAG_SKIP);
    if (save) flags |= NSBStateGroupEntry::FLAG_SAVE;
    entry->SetFlags(flags);
    return;
  }
  auto entry = std::make_unique<NSBStateGroupEntry>();
  entry->SetState(state);
  entry->SetValue(value);
  entry->SetFlags((save ? NSBStateGroupEntry::FLAG_SAVE : 0u) | (useMapValue ? NSBStateGroupEntry::FLAG_USE_MAP_VALUE : 0u));
  // The vector owns entries through pointers, so an entry handed out by FindState keeps its
  // address when the vector grows.
  m_kEntries.push_back(std::move(entry));
}

NSBStateGroupEntry* NSBStateGroup::FindState(uint32_t state) const {
  // Loaded entries are appended without a duplicate check, so a state can occur twice and the
  // earlier entry wins.
  for (const auto& entry : m_kEntries) {
    if (entry->GetState() == state) return entry.get();
  }
  return nullptr;
}

NSBStateGroupEntry* NSBStateGroup::GetFirstState() {
  // The cursor is shared by all callers of this group, so a walk started inside another one moves
  // the outer walk too.
  m_uiCursor = 0;
  return GetNextState();
}

NSBStateGroupEntry* NSBStateGroup::GetNextState() {
  if (m_uiCursor >= m_kEntries.size()) return nullptr;
  return m_kEntries[m_uiCursor++].get();
}

bool NSBStateGroup::SaveBinary(NiBinaryStream& stream) const {
  if (!stream.WriteValue(GetStateCount())) return false;
  for (const auto& entry : m_kEntries) {
    if (!entry->SaveBinary(stream)) return false;
  }
  return true;
}

bool NSBStateGroup::LoadBinary(NiBinaryStream& stream) {
  uint32_t count = 0;
  // The count is tested against the smallest entry size before the loop, so a rejected count
  // allocates nothing.
  if (!stream.ReadValue(count) || !NSBRecordsFit(stream, count, NSB_STATE_ENTRY_MIN_BYTES)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    auto entry = std::make_unique<NSBStateGroupEntry>();
    if (!entry->LoadBinary(stream)) return false;
    m_kEntries.push_back(std::move(entry));
  }
  return true;
}

namespace {

using StateTranslation = bool (*)(uint32_t, uint32_t&);
using ValueTranslation = bool (*)(uint32_t, uint32_t, uint32_t&);

// Each entry not skipped whose state and value translate, handed to set(state, value, save).
template <class Entries, class Set>
bool SetUpTranslated(const Entries& entries, StateTranslation toState, ValueTranslation toValue, Set set) {
  // The result tells whether there were entries, not whether one reached the target.
  if (entries.empty()) return false;
  for (const auto& entry : entries) {
    uint32_t state = 0;
    uint32_t value = 0;
    // The value is translated under the library's state number, not the Direct3D one just found.
    // State 8 with value 2 becomes D3DRS_CULLMODE with 3, D3DCULL_CCW.
    if (entry->IsSkipped() || !toState(entry->GetState(), state) ||
        !toValue(entry->GetState(), entry->GetValue(), value)) {
      continue;
    }
    set(state, value, entry->IsSaved());
  }
  return true;
}

}  // namespace

bool NSBStateGroup::SetupRenderStateGroup(NiD3DStateGroup& target) const {
  return SetUpTranslated(m_kEntries, &ToD3DRenderState, &ToD3DRenderStateValue,
                         [&](uint32_t state, uint32_t value, bool save) { target.SetState(state, value, save); });
}

bool NSBStateGroup::SetupTextureStageStates(NiD3DStage& target) const {
  return SetUpTranslated(m_kEntries, &ToD3DTextureStageState, &ToD3DTextureStageStateValue,
                         [&](uint32_t state, uint32_t value, bool save) { target.SetStageState(state, value, save); });
}

bool NSBStateGroup::SetupTextureSamplerStates(NiD3DStage& target) const {
  if (m_kEntries.empty()) return false;
  for (const auto& entry : m_kEntries) {
    if (entry->IsSkipped() || entry->GetState() >= NiD3DStageStateBlock::SAMPLER_STATES) continue;
    uint32_t value = NSB_STATE_UNKNOWN;
    // An entry that takes its value from the map skips translation and keeps the placeholder, so
    // its own value cannot cause it to be passed over.
    if (!entry->UsesMapValue() && !ToD3DSamplerStateValue(entry->GetState(), entry->GetValue(), value)) continue;
    target.SetSamplerState(entry->GetState(), value, entry->IsSaved(), entry->UsesMapValue());
  }
  return true;
}

bool SaveOptionalStateGroup(NiBinaryStream& stream, const NSBStateGroup* group) {
  if (!group) return stream.WriteValue(NSB_RECORD_ABSENT);
  return stream.WriteValue(NSB_RECORD_PRESENT) && group->SaveBinary(stream);
}

bool LoadOptionalStateGroup(NiBinaryStream& stream, NSBStateGroup*& group) {
  uint32_t present = 0;
  if (!stream.ReadValue(present)) return false;
  // Any value other than the absent one counts as present.
  if (present == NSB_RECORD_ABSENT) return true;
  // The held group is deleted before the read, so it must come from new and have no other owner.
  delete group;
  group = new NSBStateGroup;
  if (group->LoadBinary(stream)) return true;
  delete group;
  // The partly read group is gone, and null keeps the caller from holding a dangling pointer.
  group = nullptr;
  return false;
}

bool LoadOptionalStateGroup(NiBinaryStream& stream, std::unique_ptr<NSBStateGroup>& group) {
  // The slot must let go first, because the raw form may delete the group it is given. The reset
  // then takes back whichever pointer results: the old group, a new one or null.
  NSBStateGroup* raw = group.release();
  const bool ok = LoadOptionalStateGroup(stream, raw);
  group.reset(raw);
  return ok;
}
