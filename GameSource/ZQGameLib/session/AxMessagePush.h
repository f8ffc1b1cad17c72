// Pushed messages: the server announces a notice of the message push table (table 227) by id,
// resyncs its time left and ends it; the scripts get each as a MessagePushModel through
// "FireEvent" ("MessagePushAdd", "MessagePushSync", "MessagePushDelete") and answer it with
// Operate (message 16701: push id, action; 8 bytes).
#pragma once
#include <cstdint>
#include <string>

struct tagRES_MESSAGE_PUSH;

class MessagePushModel {
public:
  static constexpr int kOperateMessage = 16701;
  static constexpr int kOperateBodySize = 8;

  // The row of id in the message push table (none when the table or the id is missing); no
  // time left.
  explicit MessagePushModel(int32_t id);
  MessagePushModel(const MessagePushModel&) = default;
  MessagePushModel& operator=(const MessagePushModel&) = default;

  // The row's values; 0 or "" without a row.
  int32_t GetId() const;
  std::string GetTitle() const;
  std::string GetContent() const;
  int32_t GetShowType() const;
  int32_t GetShowStyle() const;

  uint32_t GetLeftTime() const { return m_leftTime; }
  void SetLeftTime(uint32_t seconds) { m_leftTime = seconds; }
  // Sends the action on this push (id 0 without a row); a failed send is logged.
  void Operate(uint32_t action) const;

  bool HasRecord() const { return m_record != nullptr; }

private:
  const tagRES_MESSAGE_PUSH* m_record = nullptr;  // rows live as long as the process
  uint32_t m_leftTime = 0;
};

// The run-time pointer type name events hand the model over by.
constexpr char kMessagePushModelType[] = "class MessagePushModel *";

// The server's three push messages, as the handlers hand them on.
void FireMessagePushAdd(int32_t id, uint32_t leftTime);
void FireMessagePushSync(int32_t id, uint32_t leftTime);
void FireMessagePushDelete(int32_t id);
