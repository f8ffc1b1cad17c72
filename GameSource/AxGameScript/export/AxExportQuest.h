// The scripts' quest functions: statuses and lookups, the texts of a quest and its trace, its
// counters, needed goods and reward groups, and the player's quest decisions sent to the server.
// Every function gives its neutral result (-1, 0, false, "", an empty group) when the quest, the
// quest managers or the network object are missing. Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxQuestInstance.h"

// ---- status and lookup
// The game's status codes 0..5 as 1..6; -1 for any other code.
int AxGetGameQuestStatus(int code);
bool AxQuestFinished(int questId);
int AxGetQuestStatus(int questId);
// Status 2 or 6 (the validity of the quest is not asked).
bool AxIsQuestFinished(int questId);
bool AxHasCircleQuest(int circleId);
int AxGetCircleQuestStatus(int circleId);
int AxGetQuestAcceptedCount();
// The number of traced quests (at most eight).
int AxGetTraceOnQuest();
bool AxHasSKGMReward(int questId);
bool AxIsCOCItemUsed();

// ---- texts
std::string AxGetQuestTitle(int questId);
int AxGetQuestDifficulty(int questId);
std::string AxGetQuestGoal(int questId);
std::string AxGetQuestDesc(int questId, const char* text);
std::string AxGetQuestTextBeforeAccept(int questId);
std::string AxGetQuestTextBeforeCommit(int questId);
std::string AxGetQuestAcceptDialog(int questId);
std::string AxGetQuestGoingDialog(int questId);
std::string AxGetQuestCommitDialog(int questId);
std::string AxGetQuestPic(int questId);
std::string AxGetQuestScriptName(int questId);
std::string AxGetQuestTrace(int questId);
std::string AxGetCircleInfo(int questId);

// ---- counters and goods
int AxGetQuestCounterValue(int questId, int index);
int AxGetQuestCounterTarget(int questId, int index);
bool AxGetQuestCounterHidden(int questId, int index);
bool AxGetQuestCounterExtra(int questId, int index);
int AxGetQuestCounterType(int questId, int index);
int AxGetQuestCounterArg1(int questId, int index);
// The goods type ids the accepted quests still collect, ascending, each once.
std::vector<int> AxGetQuestNeedGoods();

// ---- rewards
int AxGetQuestRewardGroupNum(int questId);
// A copy of the group; for an index outside the groups or an unknown quest, a copy of the one
// shared empty group.
QuestRewardGroup AxGetQuestRewardGroup(int questId, int index);

// ---- decisions and requests
void AxQuestAccept();
void AxQuestAcceptShared();
void AxShareRejectQuestRequest();
bool AxIsSharedAcceptQuest();
void AxQuestCommit(int choice);
int AxGetCommitOpenQuest();
void AxSkipCircleQuestRequest();
void AxReplaceCircleQuestRequest(int circleId);
// Message 7373: b, then a.
bool AxFinishQuestCounterReq(int a, int b);
void AxCallQuestNotifyFinishTeach(int a, int b);
// A link piece's data: kind 7 tracks an NPC, 8 opens the quest log at a quest, 14 asks the
// scripts' "AxSuperlinkNotifyClick"; any other window or kind does nothing.
void AxQuestLinkClick(unsigned int windowId);
// Bit (low byte - 1) and bit (second byte + 7); 0 for a value <= 0, no bit past bit 31.
int AxInitQuestMask(int ignored, int value);

// The link data as one signed 64-bit decimal number: leading blanks and a sign, then digits,
// saturated at the 64-bit limits; 0 when no digit starts it.
int64_t AxParseQuestLinkData(const char* text);
