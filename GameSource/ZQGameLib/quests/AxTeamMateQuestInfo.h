// The team-mates' quest lists: one record per mate (the wire entry ACTOR_QUEST_LIST, 112 bytes),
// kept in ascending id order; filled by messages 7231 (RSP_ACTOR_QUESTS: actor_count,
// actor_quest_lists), 7241 and 7251.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"
#include "scenegraph/core/object/NiRefObject.h"

class NetMsgBody;

inline constexpr int32_t QUEST_ACCEPTED_NUM_MAX = 25;

class AxTeamMateQuestInfoInstance : public GameMemObj {
public:
  static constexpr size_t kRecordSize = 112;
  // Reads an ACTOR_QUEST_LIST entry; quest_num is clamped to 0..25 and places past it read 0.
  void Read(const NetMsgBody& entry);

  uint64_t actor_rid = 0;
  int32_t quest_num = 0;
  int32_t quest_id[QUEST_ACCEPTED_NUM_MAX] = {};
};

class AxTeamMateQuestInfoManager : public GameMemObj {
public:
  static constexpr int32_t kMaxEntries = 5;  // entries of one 7231, and the mates' lists held

  NiPointer<AxTeamMateQuestInfoInstance> Find(uint64_t mateId) const;
  // Before the first record whose id is not smaller; no duplicate test. Refreshes the list.
  void Insert(AxTeamMateQuestInfoInstance* record);
  // 7231: each entry overwrites the mate's record or makes a new one.
  void OnActorQuests(const NetMsgBody& body);
  // False without a record of the mate, for a quest already held or with 25 held.
  bool OnActorQuestAdd(uint64_t mateId, int32_t questId);
  // False when the mate or the quest is missing; later ids move forward, the last place is 0.
  bool OnActorQuestDel(uint64_t mateId, int32_t questId);
  void RemoveMate(uint64_t mateId);
  void Clear();
  size_t Size() const { return m_records.size(); }
  const std::vector<NiPointer<AxTeamMateQuestInfoInstance>>& GetRecords() const { return m_records; }

private:
  static void Refresh();
  std::vector<NiPointer<AxTeamMateQuestInfoInstance>> m_records;
};
