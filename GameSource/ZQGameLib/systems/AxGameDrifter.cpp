/*
 * Carries drift bottles between the server and the scripts. Each notice is read into a small
 * record object and fired as a script event, and the methods of the throwing and replying records
 * build the requests that go back. The notice handlers keep nothing, so a bottle's type, id or
 * paying item travels inside the record the script receives. Two free functions at the end serve
 * the daily online reward.
 */
#include "GameSource/ZQGameLib/systems/AxGameDrifter.h"

#include <cstring>

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLog.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace dw = drifter_wire;

namespace {

// Gives null both when the table is not stored and when it has no row for the type, so callers
// need a single test.
const tagRES_DRIFTER* DrifterRow(int32_t type) {
  const AxGameDrifterTable* table = FindStoredTable<AxGameDrifterTable>();
  return table ? table->FindRow(type) : nullptr;
}

// Sends the request; a failed send leaves the "Assert" line of its place.
bool SendDrifter(int id, const uint8_t* body, size_t size, int line) {
  // The line argument only labels the log entry and differs per request: 16 for a throw, 45 for a
  // reply, 56 for a delete.
  if (SendNetMessage(id, body, int(size))) return true;
  WriteLog("Assert", 300, ("AxGameDrifter.cpp(" + std::to_string(line) + "): drifter request not sent").c_str());
  return false;
}

// Null content is sent as empty text. The limit is the whole 256-byte field, terminator included,
// which leaves 255 bytes for the text.
void PutContent(uint8_t* field, const char* content) {
  CopyStringTruncated(reinterpret_cast<char*>(field), dw::MAX_DRIFTER_CONTENT_LEN, content ? content : "");
}

}  // namespace

const char* GameThrowingDrifter::GetRewardItem() const {
  const tagRES_DRIFTER* row = DrifterRow(m_type);
  return row ? row->throwerReward.Get() : nullptr;
}

// The layout is the type at 0, the content at 4 and the item id at 4 + 256 = 260, 268 bytes in
// all. The buffer starts zeroed, so the field's tail after a short text holds no stray stack
// bytes.
bool GameThrowingDrifter::Throw(const char* content) const {
  uint8_t body[dw::kThrowSize] = {};
  std::memcpy(body, &m_type, 4);
  PutContent(body + dw::kThrowContent, content);
  const uint64_t item = m_item.ToValue();
  std::memcpy(body + dw::kThrowItem, &item, 8);
  return SendDrifter(DRIFTER_MSGID_THROW_REQ, body, sizeof body, 16);
}

const char* GameReplyingDrifter::GetRewardItem() const {
  const tagRES_DRIFTER* row = DrifterRow(m_type);
  return row ? row->finderReward.Get() : nullptr;
}

// The bottle id comes before the content here, which moves the text to offset 12. Type and id must
// be the ones from the obtain notice, as they tell the server which bottle is answered.
bool GameReplyingDrifter::Reply(const char* content) const {
  uint8_t body[dw::kReplySize] = {};
  std::memcpy(body, &m_type, 4);
  std::memcpy(body + dw::kReplyId, &m_id, 8);
  PutContent(body + dw::kReplyContent, content);
  return SendDrifter(DRIFTER_MSGID_OBTAIN_REPLY_REQ, body, sizeof body, 45);
}

bool GameReplyingDrifter::Delete() const {
  uint8_t body[dw::kDeleteSize] = {};
  std::memcpy(body, &m_type, 4);
  std::memcpy(body + dw::kDeleteId, &m_id, 8);
  return SendDrifter(DRIFTER_MSGID_OBTAIN_DEL_REQ, body, sizeof body, 56);
}

void AxGameDrifter::OnBottleUsed(const AxIdType& item) {
  // The item is only remembered in the bottle at this point. Nothing is sent until Throw is called
  // on it.
  const GameThrowingDrifter bottle(DRIFTER_TYPE_QZH, item);
  GeFireScriptEvent("GameDrifterThrowing", GeLuaCopy<GameThrowingDrifter>{bottle, "class GameThrowingDrifter *"});
}

void AxGameDrifter::OnThrowRsp(const void* data, size_t length) {
  const NetMsgBody b(data, int(length > dw::kAnswerSize ? dw::kAnswerSize : length));
  // The first number is the bottle type and the second the result, in the order the script event
  // expects.
  GeFireScriptEvent("GameDrifterThrowed", b.I32(0), b.I32(4));
}

void AxGameDrifter::OnReplyRsp(const void* data, size_t length) {
  const NetMsgBody b(data, int(length > dw::kAnswerSize ? dw::kAnswerSize : length));
  GeFireScriptEvent("GameDrifterReplied", b.I32(0), b.I32(4));
}

// The content is the last field, 52 + 256 = 308 bytes, which is also the length cap. The texts are
// read with their field sizes as limits, so one without a terminator does not run into the next
// field.
void AxGameDrifter::OnObtainSync(const void* data, size_t length) {
  const NetMsgBody b(data, int(length > dw::kObtainSize ? dw::kObtainSize : length));
  GameReplyingDrifter bottle(b.I32(0), b.U64(dw::kObtainId));
  bottle.SetContent(b.Text(dw::kObtainContent, dw::MAX_DRIFTER_CONTENT_LEN).c_str());
  bottle.SetThrower(GameDrifterOperator(AxIdType::FromValue(b.U64(dw::kObtainThrower)),
                                        b.Text(dw::kObtainThrowerName, dw::kNameField)));
  GeFireScriptEvent("GameDrifterReplying", GeLuaCopy<GameReplyingDrifter>{bottle, "class GameReplyingDrifter *"});
}

// This notice has no bottle id, so the replier starts right after the type at offset 4.
void AxGameDrifter::OnReplySync(const void* data, size_t length) {
  const NetMsgBody b(data, int(length > dw::kReplySyncSize ? dw::kReplySyncSize : length));
  GameConfirmingDrifter reply(b.I32(0));
  reply.SetContent(b.Text(dw::kReplySyncContent, dw::MAX_DRIFTER_CONTENT_LEN).c_str());
  reply.SetReplier(GameDrifterOperator(AxIdType::FromValue(b.U64(dw::kReplySyncReplier)),
                                       b.Text(dw::kReplySyncName, dw::kNameField)));
  GeFireScriptEvent("GameDrifterConfirming", GeLuaCopy<GameConfirmingDrifter>{reply, "class GameConfirmingDrifter *"});
}

bool AxRequestEveryDayOnlineReward(int32_t sequence) {
  // The body is just the four bytes of the number, copied as they lie in memory.
  return SendNetMessage(SCENE_MSGID_DAILY_ONLINE_REWARD_REQ, &sequence, int(sizeof sequence));
}

int32_t AxGetOnlineRewardNeedTime(int32_t sequence) {
  const AxOnlineRewardTable* table = FindStoredTable<AxOnlineRewardTable>();
  const tagRES_EVERYDAY_ONLINE_REWARD* row = table ? table->FindRow(sequence) : nullptr;
  // A result of 0 can also mean that the table or row is absent, so callers cannot tell that from
  // a reward without waiting time.
  return row ? row->needTime : 0;
}
