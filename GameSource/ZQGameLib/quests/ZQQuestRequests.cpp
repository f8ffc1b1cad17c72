// The quest requests to the scene server: fixed packed little-endian records, one per message.
#include <cstddef>
#include <cstdint>

#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "net/NetSystem.h"
#include "platform/win32/winkernel.h"
#include "zqproto.h"

namespace {

// Packs each quest request into a small byte record and hands it to the network system under its
// message id. The order of the chained calls on Record is the layout of the message, so reordering
// a chain changes what is sent. Several requests carry the id of the NPC being talked to, read at
// the moment of sending. No method returns a result, so callers do not learn whether the send
// succeeded.
constexpr int32_t kAcceptQuest = 1;

// A record of at most 17 bytes filled front to back.
class Record {
public:
  // Bytes past the 17th are dropped without notice. The longest record, in RequestCommit, takes
  // 4+4+8+1 = 17 and just fits, so a longer message needs a larger array.
  Record& U8(uint8_t v) {
    if (m_size < sizeof m_bytes) m_bytes[m_size++] = v;
    return *this;
  }
  Record& I32(int32_t v) { return Put(uint32_t(v), 4); }
  Record& U64(uint64_t v) { return Put(v, 8); }
  const uint8_t* Data() const { return m_bytes; }
  int Size() const { return int(m_size); }

private:
  Record& Put(uint64_t v, int width) {
    // Shifting puts the low byte first whatever the host's byte order: 0x01020304 goes out as 04
    // 03 02 01.
    for (int i = 0; i < width; ++i) U8(uint8_t(v >> (8 * i)));
    return *this;
  }
  uint8_t m_bytes[17] = {};
  size_t m_size = 0;
};

// Sends the record; a refused send writes the line (if any). Without NetSystem nothing happens.
void Send(int id, const Record& record, const char* failure) {
  NetSystem* net = GetNetSystem();
  if (!net) return;
  if (!net->SendMessage(id, record.Data(), record.Size()) && failure) OutputDebugStringA(failure);
}

uint64_t TalkNpc() { return GetNPCControl()->GetTalkNpcId(); }

}  // namespace

void ZQQuestInstanceManager::RequestAccept(int32_t id, int32_t type) {
  // The type is cut to one byte here, while the team answers below send it as four.
  Send(QMI_REQ_ACCEPT, Record().U8(uint8_t(type)).I32(id).U64(TalkNpc()), "任务接受请求发送失败!\n");
}

void ZQQuestInstanceManager::RequestAcceptWithoutNpc(int32_t questId) {
  // Tested locally first: a quest that cannot be taken sends nothing and writes no line.
  if (GetQuestAcceptCode(questId) != 0) return;
  // All one bits fill the NPC field, which keeps the 13-byte layout of RequestAccept.
  Send(QMI_REQ_ACCEPT, Record().U8(kAcceptQuest).I32(questId).U64(~uint64_t(0)), "任务接受请求发送失败!\n");
}

void ZQQuestInstanceManager::RequestCommit(int32_t questId, int32_t choice) {
  // Read from the instance at sending time; a status of QUEST_STATUS_DONE gives 0.
  const uint8_t allDone = GetInstance(questId)->GetStatus() == QUEST_STATUS_ALL_DONE ? 1 : 0;
  Send(QMI_REQ_COMMIT, Record().I32(questId).I32(choice).U64(TalkNpc()).U8(allDone), "任务交付请求发送失败!\n");
}

void ZQQuestInstanceManager::RequestCancel(int32_t questId) {
  Send(QMI_REQ_CANCEL, Record().I32(questId).U64(TalkNpc()), "任务取消请求发送失败!\n");
}

void ZQQuestInstanceManager::SkipCircleQuest(int32_t questId) {
  Send(QMI_REQ_SKIP, Record().I32(questId).U64(TalkNpc()), "环任务跳过请求发送失败!\n");
}

void ZQQuestInstanceManager::PeekCircle(int32_t groupId) {
  // Same 12-byte shape as cancel and skip, but the first field is a group id; the message id tells
  // them apart.
  Send(QMI_REQ_PEEK, Record().I32(groupId).U64(TalkNpc()), "任务查询请求发送失败!\n");
}

void ZQQuestInstanceManager::ReplaceCircleQuest(int32_t groupId) {
  Send(QMI_REQ_REPLACE, Record().I32(groupId).U64(TalkNpc()), "任务查询请求发送失败!\n");
}

void ZQQuestInstanceManager::RequestShare(int32_t questId) {
  Send(QMI_REQ_SHARE, Record().I32(questId), "任务共享请求发送失败!\n");
}

void ZQQuestInstanceManager::AcceptSharedQuest(int32_t questId) {
  Send(QMI_RSP_SHARE_ACCEPT, Record().I32(questId), "共享任务接受请求发送失败!\n");
}

void ZQQuestInstanceManager::RejectSharedQuest(int32_t questId) {
  Send(QMI_RSP_SHARE_REJECT, Record().I32(questId), "共享任务拒绝请求发送失败!\n");
}

void ZQQuestInstanceManager::AgreeTeamAccept(int32_t id, int32_t type) {
  // The leader id comes from the member, not from the caller, so it must be set before either team
  // answer is sent.
  Send(QMI_REQ_AGREE_TEAM_ACCEPT, Record().U64(m_teamAcceptLeaderId).I32(type).I32(id), "队员接受组队任务失败!\n");
}

void ZQQuestInstanceManager::RejectTeamAccept(int32_t id, int32_t type) {
  Send(QMI_REQ_REJECT_TEAM_ACCEPT, Record().U64(m_teamAcceptLeaderId).I32(type).I32(id), "队员拒绝组队任务失败!\n");
}

void ZQQuestInstanceManager::SendFinishTeachAction(int32_t actionType, int32_t actionKey, int32_t questId) {
  // The last field is a constant 0 that brings the record to 16 bytes. The null text means a
  // refused send is not logged.
  Send(QMI_REQ_FINISH_TEACH_ACTION, Record().I32(actionType).I32(actionKey).I32(questId).I32(0), nullptr);
}

void ZQQuestInstanceManager::SendNpcTalkRequest() {
  Send(SCENE_MSGID_NPC_TALK_REQ, Record().U64(GetNPCControl()->GetLastNpcId()), nullptr);
}
