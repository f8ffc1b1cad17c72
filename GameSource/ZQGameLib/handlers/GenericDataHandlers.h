// The generic data the scene server keeps for scripts: one scene-level block (zeroed at every scene
// entry; its 64-bit values and custom records also fill the instance data the scripts' instance
// getters read) and one block per daily mission (made zeroed on first use, never removed), filled
// by the full (5114) and split (5115) syncs, which fire the scripts' change events; and the
// scripts' getters over them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>

#include "GameSource/ZQGameLib/handlers/InstanceHandlers.h"

class NetMsgBody;
class NetSystem;

// GENERIC_SC_FULL_DATA (8584 bytes): data_int (32 ints), data_u64 (32 64-bit values), data_custom
// (205 records of 40 bytes: u64, str, int1..int4).
struct GenericDataBlock {
  static constexpr size_t kInts = 32, kU64s = 32, kCustoms = 205, kCustomSize = 40;
  static constexpr size_t kIntsAt = 0, kU64sAt = 128, kCustomsAt = 384, kSize = 8584;
  int32_t dataInt[kInts] = {};
  uint64_t dataU64[kU64s] = {};
  GenericCustomRecord dataCustom[kCustoms];
  // Reads the block's bytes (zeros where the body ends).
  void Read(const NetMsgBody& body, size_t at);
};

// GENERIC_SC_FULL_SYNC (logic_type, logic_id, block) and GENERIC_SC_SPLIT_SYNC (logic_type,
// logic_id, type, num, entries).
namespace generic_sync {
constexpr size_t kLogicType = 0, kLogicId = 4, kData = 8, kFullSize = 8 + GenericDataBlock::kSize;
constexpr size_t kType = 8, kNum = 12, kEntries = 16, kMaxEntries = 256;
constexpr size_t kIntEntry = 8, kU64Entry = 12, kCustomEntry = 4 + GenericDataBlock::kCustomSize;
constexpr int32_t kScene = 1, kDailyMission = 2;
constexpr int32_t kIntData = 1, kU64Data = 2, kCustomData = 3;
}  // namespace generic_sync

class AxGenericData {
public:
  static AxGenericData& Instance();
  const GenericDataBlock& Scene() const { return m_scene; }
  // The mission's block, made zeroed when missing.
  GenericDataBlock& Mission(int32_t id) { return m_missions[id]; }
  // The scene block's writes, mirrored into the instance data.
  void SetScene(const GenericDataBlock& block);
  void SetSceneInt(size_t index, int32_t value) { m_scene.dataInt[index] = value; }
  void SetSceneU64(size_t index, uint64_t value);
  void SetSceneCustom(size_t index, const GenericCustomRecord& record);
  // At every scene entry.
  void ResetScene() { SetScene(GenericDataBlock()); }
  // Tests: both kinds forgotten.
  void Clear() {
    ResetScene();
    m_missions.clear();
  }

private:
  GenericDataBlock m_scene;
  std::map<int32_t, GenericDataBlock> m_missions;
};

// The scripts' getters.
int32_t GetInstanceData_IntCount();
int32_t GetInstanceData_U64Count();
int32_t GetInstanceData_CustomCount();
// -1 for an index outside 0..31.
int32_t GetInstanceData_Int(int32_t index);
int32_t AxGetDailyMissionData_Int(int32_t id, int32_t index);
// The value's low and high halves; (-1, -1) for an index outside 0..31.
std::pair<uint32_t, uint32_t> AxGetDailyMissionData_U64(int32_t id, int32_t index);
// A copy owning its text; a zeroed record for an index outside 0..204.
CustomData AxGetDailyMissionData_Custom(int32_t id, int32_t index);

void On_SC_MSGID_GENERIC_FULL_SYNC(const void* body, int length);
void On_SC_MSGID_GENERIC_SPLIT_SYNC(const void* body, int length);

void BindGenericDataHandlers(NetSystem& net);
