// The one-line texts of the quest results the screen notice board and the chat window show: the
// quest's or group's name in a fixed format and, on failure, the reason text of the server's code.
// Names of players put into the texts are escaped for mark-up. Each builder returns its own text.
#pragma once
#include <cstdint>
#include <string>

// The reason text of a game error code (category -1); installed by the game texts' owner.
using QuestReasonTextSource = std::string (*)(int32_t code);
void SetQuestReasonTextSource(QuestReasonTextSource source);

namespace QuestText {

inline constexpr int32_t kLevelOutsideWindow = -8013;

std::string Accepted(int32_t questId);
// kind 3, 4: circle group (table 29); 5: team-random group (table 120); else a quest.
std::string AcceptFailed(int32_t id, int32_t kind, int32_t code);
std::string Committed(int32_t questId);
std::string CommitFailed(int32_t questId, int32_t code);
std::string Cancelled(int32_t questId);
std::string CancelFailed(int32_t questId, int32_t code);
std::string Failed(int32_t questId);
std::string CircleInfoFailed(int32_t groupId, int32_t code);
// "" for code 0.
std::string ShareFailed(int32_t questId, int32_t code);
std::string ShareAnswered(int32_t questId, const char* playerName, int32_t code);
// The team builders name groups of kind 4 (table 29) and 5 (table 120) only.
std::string TeamMemberFailed(int32_t id, int32_t kind, uint64_t memberId, int32_t code, int32_t memberLevel);
std::string TeamAcceptFailed(int32_t id, int32_t kind, int32_t code);
std::string TeamLeaderStarted(int32_t id, int32_t kind, uint64_t leaderId);
std::string TeamMemberConfirmed(int32_t id, int32_t kind, uint64_t memberId, int32_t open);
std::string TeamMemberRefused(int32_t id, int32_t kind, uint64_t memberId);
std::string TeamTimeout(int32_t id, int32_t kind);
std::string AlreadyInLog(int32_t questId);
std::string AlreadyDone(int32_t questId);
std::string Conflicts(int32_t questId);
std::string ReplaceOk(int32_t questId);
std::string ReplaceFailed(int32_t questId, int32_t code);

}  // namespace QuestText
