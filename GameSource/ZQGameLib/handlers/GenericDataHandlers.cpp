/*
 * Decodes the two generic data syncs into the blocks held by the single AxGenericData object and
 * tells the scripts what changed. A full sync replaces a whole block and fires one event; a split
 * sync changes single values and fires one event per accepted entry with the old and the new
 * value. Values are stored before their event fires, so a script that calls a getter from its
 * event handler reads the new state. Scene writes of 64-bit values and custom records are repeated
 * into AxGenericInstanceData, while the scene's ints live only in the scene block.
 */
#include "GameSource/ZQGameLib/handlers/GenericDataHandlers.h"

#include <cstddef>

#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

using Block = GenericDataBlock;
// Ties the hand-written offsets to the protocol structs, so a changed layout stops the build
// instead of shifting the reads. The sums are 32 * 4 = 128, 128 + 32 * 8 = 384 and 384 + 205 * 40
// = 8584.
static_assert(sizeof(GENERIC_SC_FULL_DATA) == Block::kSize && offsetof(GENERIC_SC_FULL_DATA, data_u64) == Block::kU64sAt &&
              offsetof(GENERIC_SC_FULL_DATA, data_custom) == Block::kCustomsAt &&
              sizeof(GERNERIC_CUSTOM) == Block::kCustomSize && offsetof(GERNERIC_CUSTOM, int1) == 24 &&
              offsetof(GERNERIC_CUSTOM, int2) == 28);
static_assert(sizeof(GENERIC_SC_FULL_SYNC) == generic_sync::kFullSize &&
              offsetof(GENERIC_SC_FULL_SYNC, data) == generic_sync::kData);
// The index is followed directly by its value, with no padding: 4 + 4 = 8 bytes for an int entry,
// 4 + 8 = 12 for a 64-bit one and 4 + 40 = 44 for a custom one.
static_assert(offsetof(GENERIC_SC_SPLIT_SYNC, num) == generic_sync::kNum &&
              offsetof(GENERIC_SC_SPLIT_SYNC, data) == generic_sync::kEntries &&
              sizeof(GENERIC_DATA_INT) == generic_sync::kIntEntry && sizeof(GENERIC_DATA_U64) == generic_sync::kU64Entry &&
              sizeof(GENERIC_DATA_CUSTOM) == generic_sync::kCustomEntry &&
              sizeof(GENERIC_SPLIT_DATA::int_data) / sizeof(GENERIC_DATA_INT) == generic_sync::kMaxEntries &&
              sizeof(GENERIC_SPLIT_DATA::custom_data) / sizeof(GENERIC_DATA_CUSTOM) == generic_sync::kMaxEntries);

// Guards the array accesses whose index comes from a message or a script. For a count of 32, 0 and
// 31 pass while -1 and 32 do not.
bool InGenericRange(int32_t index, size_t count) { return index >= 0 && size_t(index) < count; }

// The record's leading 64-bit field is taken as two 32-bit halves, the text starts at byte 8 and
// the four ints lie at 24, 28, 32 and 36.
GenericCustomRecord ReadGenericCustom(const NetMsgBody& body, size_t at) {
  GenericCustomRecord r;
  r.values[0] = body.I32(at);
  r.values[1] = body.I32(at + 4);
  body.Copy(at + 8, r.text, sizeof r.text);
  for (size_t i = 0; i < 4; ++i) r.more[i] = body.I32(at + 24 + 4 * i);
  return r;
}

}  // namespace

// Overwrites every element, so nothing of the block's earlier content remains. Custom record 1,
// for example, is read from at + 384 + 40.
void GenericDataBlock::Read(const NetMsgBody& body, size_t at) {
  for (size_t i = 0; i < kInts; ++i) dataInt[i] = body.I32(at + kIntsAt + 4 * i);
  for (size_t i = 0; i < kU64s; ++i) dataU64[i] = body.U64(at + kU64sAt + 8 * i);
  for (size_t i = 0; i < kCustoms; ++i) dataCustom[i] = ReadGenericCustom(body, at + kCustomsAt + i * kCustomSize);
}

AxGenericData& AxGenericData::Instance() {
  static AxGenericData data;
  return data;
}

// ResetScene also comes through here, so a scene entry zeroes the mirrored values along with the
// block. The ints need no mirror because GetInstanceData_Int reads them from the scene block
// itself.
void AxGenericData::SetScene(const GenericDataBlock& block) {
  m_scene = block;
  AxGenericInstanceData& mirror = AxGenericInstanceData::Instance();
  for (size_t i = 0; i < GenericDataBlock::kU64s; ++i) mirror.SetValue(int32_t(i), block.dataU64[i]);
  for (size_t i = 0; i < GenericDataBlock::kCustoms; ++i) mirror.SetCustom(int32_t(i), block.dataCustom[i]);
}

// Does not test the index, which must already be in 0..31; the split sync handler checks it before
// the call. Writing the block without the mirror would let the two sets of getters disagree.
void AxGenericData::SetSceneU64(size_t index, uint64_t value) {
  m_scene.dataU64[index] = value;
  AxGenericInstanceData::Instance().SetValue(int32_t(index), value);
}

void AxGenericData::SetSceneCustom(size_t index, const GenericCustomRecord& record) {
  m_scene.dataCustom[index] = record;
  AxGenericInstanceData::Instance().SetCustom(int32_t(index), record);
}

int32_t GetInstanceData_IntCount() { return int32_t(GenericDataBlock::kInts); }
int32_t GetInstanceData_U64Count() { return int32_t(GenericDataBlock::kU64s); }
int32_t GetInstanceData_CustomCount() { return int32_t(GenericDataBlock::kCustoms); }

// A stored -1 looks the same to the script as a bad index.
int32_t GetInstanceData_Int(int32_t index) {
  return InGenericRange(index, GenericDataBlock::kInts) ? AxGenericData::Instance().Scene().dataInt[index] : -1;
}

// Asking for an unknown mission creates its zeroed block and returns 0. The index is tested first,
// so a bad one creates nothing.
int32_t AxGetDailyMissionData_Int(int32_t id, int32_t index) {
  return InGenericRange(index, GenericDataBlock::kInts) ? AxGenericData::Instance().Mission(id).dataInt[index] : -1;
}

std::pair<uint32_t, uint32_t> AxGetDailyMissionData_U64(int32_t id, int32_t index) {
  if (!InGenericRange(index, GenericDataBlock::kU64s)) return {~0u, ~0u};
  const uint64_t v = AxGenericData::Instance().Mission(id).dataU64[index];
  // Low half first: 4294967298, which is 2^32 + 2, comes back as (2, 1).
  return {uint32_t(v), uint32_t(v >> 32)};
}

CustomData AxGetDailyMissionData_Custom(int32_t id, int32_t index) {
  if (!InGenericRange(index, GenericDataBlock::kCustoms)) return CustomData();
  return MakeCustomData(AxGenericData::Instance().Mission(id).dataCustom[index]);
}

void On_SC_MSGID_GENERIC_FULL_SYNC(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  // A body below 8592 bytes is dropped whole. Reads past the end give zeros, so accepting it would
  // wipe values the sender never meant to change.
  if (!body.Has(0, generic_sync::kFullSize)) return;
  const int32_t type = body.I32(generic_sync::kLogicType);
  const int32_t id = body.I32(generic_sync::kLogicId);
  if (type == generic_sync::kScene) {
    // Read into a local block first, since the scene may only be replaced through SetScene, which
    // also fills the mirror. A mission has no mirror and is read in place.
    GenericDataBlock block;
    block.Read(body, generic_sync::kData);
    AxGenericData::Instance().SetScene(block);
    FireSceneFullDataChanged();
  } else if (type == generic_sync::kDailyMission) {
    AxGenericData::Instance().Mission(id).Read(body, generic_sync::kData);
    FireDailyMissionFullDataChanged(id);
  }
}

// Applies the entries in order, so a repeated index yields a chain of events: with 5 stored at
// index 3, the entries (3, 7) and (3, 9) fire 5 to 7 and then 7 to 9.
void On_SC_MSGID_GENERIC_SPLIT_SYNC(const void* bytes, int length) {
  const NetMsgBody body(bytes, length);
  if (!body.Has(0, generic_sync::kEntries)) return;
  const int32_t logicType = body.I32(generic_sync::kLogicType);
  const int32_t id = body.I32(generic_sync::kLogicId);
  const bool scene = logicType == generic_sync::kScene;
  // The branches below treat whatever is not the scene as a daily mission, so other logic types
  // must leave here.
  if (!scene && logicType != generic_sync::kDailyMission) return;
  AxGenericData& data = AxGenericData::Instance();
  // The sender's own count; it goes through body.Count with the limit of 256 and the entry size
  // before it drives a loop.
  const uint32_t num = body.U32(generic_sync::kNum);
  switch (body.I32(generic_sync::kType)) {
    case generic_sync::kIntData: {
      const size_t n = body.Count(num, generic_sync::kMaxEntries, generic_sync::kEntries, generic_sync::kIntEntry);
      for (size_t i = 0; i < n; ++i) {
        const size_t at = generic_sync::kEntries + i * generic_sync::kIntEntry;
        const int32_t index = body.I32(at), now = body.I32(at + 4);
        // A bad index drops only its own entry; the ones after it are still applied.
        if (!InGenericRange(index, GenericDataBlock::kInts)) continue;
        if (scene) {
          const int32_t old = data.Scene().dataInt[index];
          data.SetSceneInt(size_t(index), now);
          FireSceneDataChangedInt(index, old, now);
        } else {
          // The reference writes straight into the mission's block, so the old value has to be
          // copied out before the assignment.
          int32_t& slot = data.Mission(id).dataInt[index];
          const int32_t old = slot;
          slot = now;
          FireDailyMissionDataChangedInt(id, index, old, now);
        }
      }
      break;
    }
    case generic_sync::kU64Data: {
      const size_t n = body.Count(num, generic_sync::kMaxEntries, generic_sync::kEntries, generic_sync::kU64Entry);
      for (size_t i = 0; i < n; ++i) {
        // Entries are 12 bytes from byte 16 on: entry 1 has its index at 28 and its value at 32.
        const size_t at = generic_sync::kEntries + i * generic_sync::kU64Entry;
        const int32_t index = body.I32(at);
        const uint64_t now = body.U64(at + 4);
        if (!InGenericRange(index, GenericDataBlock::kU64s)) continue;
        if (scene) {
          const uint64_t old = data.Scene().dataU64[index];
          data.SetSceneU64(size_t(index), now);
          FireSceneDataChangedU64(index, old, now);
        } else {
          uint64_t& slot = data.Mission(id).dataU64[index];
          const uint64_t old = slot;
          slot = now;
          FireDailyMissionDataChangedU64(id, index, old, now);
        }
      }
      break;
    }
    case generic_sync::kCustomData: {
      const size_t n = body.Count(num, generic_sync::kMaxEntries, generic_sync::kEntries, generic_sync::kCustomEntry);
      for (size_t i = 0; i < n; ++i) {
        const size_t at = generic_sync::kEntries + i * generic_sync::kCustomEntry;
        const int32_t index = body.I32(at);
        if (!InGenericRange(index, GenericDataBlock::kCustoms)) continue;
        // The record starts behind the 4-byte index: entry 1 lies at 16 + 44 = 60 and its record
        // at 64.
        const GenericCustomRecord now = ReadGenericCustom(body, at + 4);
        if (scene) {
          // Converted before the write, because afterwards the slot holds the new record and the
          // old text is gone.
          const CustomData old = MakeCustomData(data.Scene().dataCustom[index]);
          data.SetSceneCustom(size_t(index), now);
          FireSceneDataChangedCustom(index, old, MakeCustomData(now));
        } else {
          GenericCustomRecord& slot = data.Mission(id).dataCustom[index];
          const CustomData old = MakeCustomData(slot);
          slot = now;
          FireDailyMissionDataChangedCustom(id, index, old, MakeCustomData(now));
        }
      }
      break;
    }
    // An unknown data type changes nothing and fires no event.
    default: break;
  }
}

void BindGenericDataHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SC_MSGID_GENERIC_FULL_SYNC, &On_SC_MSGID_GENERIC_FULL_SYNC);
  net.BindHandler(NetSystem::kGameTable, SC_MSGID_GENERIC_SPLIT_SYNC, &On_SC_MSGID_GENERIC_SPLIT_SYNC);
}
