// The player's titles as the server sends them: the owned set, the worn one, acquisitions
// announced; and the scripts' common event request (2230).
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"

class NetMsgBody;

inline constexpr int ACTOR_TITLE_DATA_BYTES = 32;
inline constexpr int ACTOR_TITLE_MAX_COUNT = 256;

// The title data as message 1102 carries it.
#pragma pack(push, 1)
struct TitleDataRecord {
  uint8_t sel_title = 0;
  uint8_t titles[ACTOR_TITLE_DATA_BYTES] = {};
  uint32_t timestamp[ACTOR_TITLE_MAX_COUNT] = {};
};
#pragma pack(pop)
static_assert(sizeof(TitleDataRecord) == 1057, "the title data record is 1057 bytes");

class TitleSystem : public AxGameSystem {
public:
  bool HasTitle(uint8_t id) const { return (m_data.titles[id / 8] >> (id % 8)) & 1; }
  bool HasAnyTitle() const;
  // 1101 with the title id; a failed send goes to the debug output.
  void RequestChangeTitle(uint8_t id);
  const TitleDataRecord& GetData() const { return m_data; }

  void OnActorTitleData(const NetMsgBody& body);      // 1102
  void OnNotifyActorAcquireTitle(const NetMsgBody& body);   // 1100
  void OnNotifyActorDeleteTitle(const NetMsgBody& body);    // 1103
  void OnNotifyActorSelectTitle(const NetMsgBody& body);    // 1104

private:
  TitleDataRecord m_data;
};

// SCENE_MSGID_UP_COMMON_EVENT (2230, 36 bytes): the event type, four parameters and two 64-bit
// ones; fields not given are 0. Sent only when the network exists.
void SubmitUpComment(int32_t type);
void SubmitUpComment(int32_t type, int32_t p1);
void SubmitUpComment(int32_t type, int32_t p1, int32_t p2);
void SubmitUpComment(int32_t type, int32_t p1, int32_t p2, int32_t p3);
void SubmitUpComment(int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4);
void SubmitUpComment(int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4, uint64_t big1);
void SubmitUpComment(int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4, uint64_t big1, uint64_t big2);
