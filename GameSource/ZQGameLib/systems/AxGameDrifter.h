// Drift bottles: a player throws a bottle with a message (paid with an item), another obtains it
// and replies or deletes it, the thrower then sees the reply. The client forwards the requests
// (17201, 17204, 17207), turns the server's notices (17202, 17203, 17205, 17206) into script
// events with script records and reads the bottle texts of table 251. Also the daily online
// reward's request (2245) and needed time (table 244).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

enum GameDrifterType : int32_t { DRIFTER_TYPE_QZH = 0 };

namespace drifter_wire {
constexpr size_t MAX_DRIFTER_CONTENT_LEN = 256;
constexpr int32_t ACTOR_MAX_DRIFTER_OBTAIN_COUNT = 5;
constexpr size_t kNameField = 32;
constexpr size_t kThrowSize = 268, kThrowContent = 4, kThrowItem = 260;
constexpr size_t kObtainSize = 308, kObtainId = 4, kObtainThrower = 12, kObtainThrowerName = 20, kObtainContent = 52;
constexpr size_t kReplySize = 268, kReplyId = 4, kReplyContent = 12;
constexpr size_t kReplySyncSize = 300, kReplySyncReplier = 4, kReplySyncName = 12, kReplySyncContent = 44;
constexpr size_t kDeleteSize = 12, kDeleteId = 4;
constexpr size_t kAnswerSize = 8;
}  // namespace drifter_wire

// A player of a bottle: id and name.
class GameDrifterOperator {
public:
  GameDrifterOperator() = default;
  GameDrifterOperator(const AxIdType& id, std::string name) : m_id(id), m_name(std::move(name)) {}
  const AxIdType& GetId() const { return m_id; }
  const char* GetName() const { return m_name.c_str(); }

private:
  AxIdType m_id;
  std::string m_name;
};

// A bottle about to be thrown, paid with an item.
class GameThrowingDrifter {
public:
  GameThrowingDrifter() = default;
  GameThrowingDrifter(int32_t type, const AxIdType& item) : m_type(type), m_item(item) {}
  int32_t GetType() const { return m_type; }
  // 0: about to be thrown.
  int32_t GetState() const { return 0; }
  // The thrower's reward text of the type's record; none without table or record.
  const char* GetRewardItem() const;
  // Sends 17201 with the type, the content (cut to 255 bytes) and the paying item.
  bool Throw(const char* content) const;

private:
  int32_t m_type = 0;
  AxIdType m_item;
};

// An obtained bottle: its content, type, id and thrower.
class GameReplyingDrifter {
public:
  GameReplyingDrifter() = default;
  GameReplyingDrifter(int32_t type, uint64_t id) : m_type(type), m_id(id) {}
  int32_t GetType() const { return m_type; }
  // 1: obtained, to be answered.
  int32_t GetState() const { return 1; }
  void SetContent(const char* content) { m_content = content ? content : ""; }
  const char* GetContent() const { return m_content.c_str(); }
  void SetThrower(const GameDrifterOperator& thrower) { m_thrower = thrower; }
  const GameDrifterOperator& GetThrower() const { return m_thrower; }
  uint64_t GetId() const { return m_id; }
  // The finder's reward text of the type's record; none without table or record.
  const char* GetRewardItem() const;
  // Sends 17204 with type, id and the content (cut to 255 bytes).
  bool Reply(const char* content) const;
  // Sends 17207 with type and id.
  bool Delete() const;

private:
  std::string m_content;
  int32_t m_type = 0;
  uint64_t m_id = 0;
  GameDrifterOperator m_thrower;
};

// A reply to one's own bottle: its content, type and replier.
class GameConfirmingDrifter {
public:
  GameConfirmingDrifter() = default;
  explicit GameConfirmingDrifter(int32_t type) : m_type(type) {}
  int32_t GetType() const { return m_type; }
  // 2: answered, to be read.
  int32_t GetState() const { return 2; }
  void SetContent(const char* content) { m_content = content ? content : ""; }
  const char* GetContent() const { return m_content.c_str(); }
  void SetReplier(const GameDrifterOperator& replier) { m_replier = replier; }
  const GameDrifterOperator& GetReplier() const { return m_replier; }

private:
  std::string m_content;
  int32_t m_type = 0;
  GameDrifterOperator m_replier;
};

// The server's bottle notices, each into one script event ("GameDrifterThrowed" and
// "GameDrifterReplied" with type and ret; "GameDrifterReplying" and "GameDrifterConfirming" with
// a script-owned record). Short bodies read as zero-filled; names and contents are cut to their
// fields on a character boundary.
class AxGameDrifter {
public:
  // A bottle item was used: "GameDrifterThrowing" with a script-owned bottle of type 0 paid with it.
  static void OnBottleUsed(const AxIdType& item);
  static void OnThrowRsp(const void* body, size_t length);
  static void OnObtainSync(const void* body, size_t length);
  static void OnReplyRsp(const void* body, size_t length);
  static void OnReplySync(const void* body, size_t length);
};

// Sends 2245 with the sequence number; whether it left.
bool AxRequestEveryDayOnlineReward(int32_t sequence);
// The online time the reward needs (table 244); 0 without table or record.
int32_t AxGetOnlineRewardNeedTime(int32_t sequence);
