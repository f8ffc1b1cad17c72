/*
 * Each model looks up its table row once, on construction, and its getters read that row or fall
 * back to 0 or an empty text. The add and sync events give the scripts such a model with its time
 * left set, and Operate sends the chosen action back to the server.
 */
#include "GameSource/ZQGameLib/session/AxMessagePush.h"

#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "engine/util/GeLog.h"
#include "net/NetSystem.h"

MessagePushModel::MessagePushModel(int32_t id) {
  if (const AxMessagePushTable* table = FindStoredTable<AxMessagePushTable>()) m_record = table->FindRow(id);
}

int32_t MessagePushModel::GetId() const { return m_record ? m_record->id : 0; }
std::string MessagePushModel::GetTitle() const { return m_record ? m_record->title.Get() : ""; }
std::string MessagePushModel::GetContent() const { return m_record ? m_record->content.Get() : ""; }
int32_t MessagePushModel::GetShowType() const { return m_record ? m_record->show_type : 0; }
int32_t MessagePushModel::GetShowStyle() const { return m_record ? m_record->show_style : 0; }

void MessagePushModel::Operate(uint32_t action) const {
  uint8_t body[kOperateBodySize];
  // Both values go out little-endian, so id 5 with action 1 becomes the bytes 05 00 00 00 01 00 00
  // 00.
  PutLeU32(body, 0, uint32_t(GetId()));
  PutLeU32(body, 4, action);
  if (!SendNetMessage(kOperateMessage, body, kOperateBodySize))
    WriteLog("Assert", 300, ("MSGID_MSGP_OP_REQ: not sent, action " + std::to_string(action)).c_str());
}

namespace {

void FireModel(const char* event, int32_t id, uint32_t leftTime) {
  MessagePushModel model(id);
  // The constructor leaves the time at 0, so it has to be set before the event hands the model
  // over.
  model.SetLeftTime(leftTime);
  GeLuaCall("FireEvent").Invoke(nullptr, nullptr, event, GeLuaCopy<MessagePushModel>{model, kMessagePushModelType});
}

}  // namespace

void FireMessagePushAdd(int32_t id, uint32_t leftTime) { FireModel("MessagePushAdd", id, leftTime); }
void FireMessagePushSync(int32_t id, uint32_t leftTime) { FireModel("MessagePushSync", id, leftTime); }
// Unlike add and sync, this passes the bare id, so the script handler receives a number and no row
// is looked up.
void FireMessagePushDelete(int32_t id) { GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "MessagePushDelete", id); }
