/*
 * Turns quest results into finished one-line notices: each builder looks up the name behind an id,
 * puts it into a pattern and, for failures, appends the reason text of the code. Names come from
 * the active quest instance manager or the stored group tables, and player names from the base
 * info data. A lookup that finds nothing gives a fallback name, so a notice still appears. The one
 * piece of shared state is the reason source, which has to be installed before failure notices can
 * say why.
 */
#include "GameSource/ZQGameLib/quests/QuestText.h"

#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/tables/AxQuestTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeStringTableText.h"
#include "engine/util/GeFormat.h"
#include "engine/util/GeMarkupText.h"

namespace {

// Null until SetQuestReasonTextSource is called; Reason reads it on each call, so a new source
// takes effect with the next text.
QuestReasonTextSource g_reasonSource = nullptr;

constexpr const char* kUnknownQuest = "未知任务";

// With no source installed the reason is empty, and a failure line simply ends after its colon.
std::string Reason(int32_t code) { return g_reasonSource ? g_reasonSource(code) : std::string(); }

// Null when no manager is active, which DisplayName and Name turn into kUnknownQuest.
const AxQuestInstance* Instance(int32_t questId) {
  const ZQQuestInstanceManager* m = GetActiveQuestInstanceManager();
  return m ? m->GetInstance(questId) : nullptr;
}
std::string DisplayName(int32_t questId) {
  const AxQuestInstance* q = Instance(questId);
  return q ? q->GetDisplayName() : kUnknownQuest;
}
std::string Name(int32_t questId) {
  const AxQuestInstance* q = Instance(questId);
  return q ? q->GetName() : kUnknownQuest;
}

// Null covers both a table that is not stored and an id without a row; callers treat the two
// alike.
const tagres_circle_quest* Circle(int32_t id) {
  const AxCircleQuestTable* t = FindStoredTable<AxCircleQuestTable>();
  return t ? t->Find(id) : nullptr;
}
const tagres_teamrand_quest* TeamRand(int32_t id) {
  const AxTeamRandQuestTable* t = FindStoredTable<AxTeamRandQuestTable>();
  return t ? t->Find(id) : nullptr;
}
// The pointer is tested before its first character, so null and "" both become kUnknownQuest.
std::string NameOr(const char* name) { return name && *name ? name : kUnknownQuest; }

// The team builders' group name: kind 4 circle, kind 5 team-random.
std::string TeamGroupName(int32_t id, int32_t kind) {
  // Kind 3 is not matched here, unlike in AcceptFailed, and falls through to kUnknownQuest.
  if (kind == 4) {
    const tagres_circle_quest* r = Circle(id);
    return NameOr(r ? r->name.Get() : nullptr);
  }
  if (kind == 5) {
    const tagres_teamrand_quest* r = TeamRand(id);
    return NameOr(r ? r->name.Get() : nullptr);
  }
  return kUnknownQuest;
}

// The fallback is used when no base info data is found for the id, whatever the id is.
std::string MemberName(uint64_t id) {
  const GeBaseInfoData* base = FindBaseInfoData(id);
  return base ? GeEscapeMarkupText(base->GetName()) : std::string("未知姓名");
}

}  // namespace

// Replaces the earlier source; passing null brings back empty reasons.
void SetQuestReasonTextSource(QuestReasonTextSource source) { g_reasonSource = source; }

namespace QuestText {

std::string Accepted(int32_t questId) { return GeFormat("已接受任务 [%s]", DisplayName(questId)); }

// The kind decides where id is looked up: 12 with kind 5 is row 12 of the team-random table, with
// kind 0 it is quest 12.
std::string AcceptFailed(int32_t id, int32_t kind, int32_t code) {
  std::string name;
  if (kind == 3 || kind == 4) {
    const tagres_circle_quest* r = Circle(id);
    name = NameOr(r ? r->name.Get() : nullptr);
  } else if (kind == 5) {
    const tagres_teamrand_quest* r = TeamRand(id);
    name = NameOr(r ? r->name.Get() : nullptr);
  } else {
    name = Name(id);
  }
  return GeFormat("任务 [%s] 接受失败: %s", name, Reason(code));
}

std::string Committed(int32_t questId) { return GeFormat("已交付任务 [%s]", DisplayName(questId)); }
std::string CommitFailed(int32_t questId, int32_t code) {
  return GeFormat("任务 [%s] 交付失败: %s", DisplayName(questId), Reason(code));
}
std::string Cancelled(int32_t questId) { return GeFormat("已取消任务 [%s]", DisplayName(questId)); }
std::string CancelFailed(int32_t questId, int32_t code) {
  return GeFormat("任务 [%s] 无法取消: %s", DisplayName(questId), Reason(code));
}
std::string Failed(int32_t questId) { return GeFormat("任务 [%s] 已失败", DisplayName(questId)); }

std::string CircleInfoFailed(int32_t groupId, int32_t code) {
  const tagres_circle_quest* r = Circle(groupId);
  return GeFormat("环任务 [%s] 获取信息失败:%s", r ? std::string(r->name.Get()) : std::string("未知环"), Reason(code));
}

std::string ShareFailed(int32_t questId, int32_t code) {
  // Code 0 means there is no failure to report, so callers get an empty text.
  if (code == 0) return std::string();
  return GeFormat("任务 [%s] 共享失败:%s", DisplayName(questId), Reason(code));
}

std::string ShareAnswered(int32_t questId, const char* playerName, int32_t code) {
  const std::string player = playerName && *playerName ? GeEscapeMarkupText(playerName) : std::string("未知玩家");
  if (code == 0) return GeFormat("玩家 [%s] 接受共享任务 [%s] 成功", player, DisplayName(questId));
  return GeFormat("玩家 [%s] 接受共享任务 [%s] 失败, 原因:%s", player, DisplayName(questId), Reason(code));
}

std::string TeamMemberFailed(int32_t id, int32_t kind, uint64_t memberId, int32_t code, int32_t memberLevel) {
  // This window stays in force for other kinds and for a group without a row; a found row replaces
  // both bounds together.
  int32_t minimum = 0, maximum = 99;
  if (kind == 4) {
    if (const tagres_circle_quest* r = Circle(id)) minimum = r->level, maximum = r->maxLevel;
  } else if (kind == 5) {
    if (const tagres_teamrand_quest* r = TeamRand(id)) minimum = r->level, maximum = r->maxLevel;
  }
  std::string detail;
  // This code does not say which bound was missed, so the member's level decides. With a window of
  // 20 to 40, level 15 is too low and 45 too high, while 30 leaves the detail empty. Other codes
  // take their text from Reason.
  if (code == kLevelOutsideWindow)
    detail = memberLevel < minimum ? "等级太低" : memberLevel > maximum ? "等级太高" : "";
  else
    detail = Reason(code);
  return GeFormat("接受组队任务 [%s] 失败, 失败队员 %s : %s", TeamGroupName(id, kind), MemberName(memberId), detail);
}

std::string TeamAcceptFailed(int32_t id, int32_t kind, int32_t code) {
  return GeFormat("接受组队任务 [%s] 失败: %s", TeamGroupName(id, kind), Reason(code));
}
std::string TeamLeaderStarted(int32_t id, int32_t kind, uint64_t leaderId) {
  return GeFormat("队长 %s 已经开始组队任务 [%s] ,等待全队确认", MemberName(leaderId), TeamGroupName(id, kind));
}
std::string TeamMemberConfirmed(int32_t id, int32_t kind, uint64_t memberId, int32_t open) {
  // open counts the members still to answer; at 0 or below the line says that all have accepted.
  if (open < 1)
    return GeFormat("队员 %s 已确认接受任务 [%s], 队伍中所有人都已接受", MemberName(memberId), TeamGroupName(id, kind));
  return GeFormat("队员 %s 已确认接受任务 [%s], 队伍中还有%d人没有接受", MemberName(memberId), TeamGroupName(id, kind),
                  open);
}
std::string TeamMemberRefused(int32_t id, int32_t kind, uint64_t memberId) {
  return GeFormat("队员 %s 已拒绝接受任务 [%s]", MemberName(memberId), TeamGroupName(id, kind));
}
std::string TeamTimeout(int32_t id, int32_t kind) {
  return GeFormat("小队接受任务 [%s] 超时，请重新接受", TeamGroupName(id, kind));
}
// This text and the next two use Name, where most quest notices use DisplayName.
std::string AlreadyInLog(int32_t questId) { return GeFormat("任务【%s】已经在任务列表中", Name(questId)); }
std::string AlreadyDone(int32_t questId) { return GeFormat("任务【%s】已经完成", Name(questId)); }
std::string Conflicts(int32_t questId) {
  return GeFormat("无法接受任务【%s】，此任务和已有的任务相冲突。", Name(questId));
}
std::string ReplaceOk(int32_t questId) {
  // The pattern comes from the string table, so its placeholders must fit the arguments passed
  // here.
  return FormatStringTableText("E_QUEST_NOTIFY_QUEST_REPLACE_OK", DisplayName(questId));
}
std::string ReplaceFailed(int32_t questId, int32_t code) {
  // The name goes first and the reason second; the table's text depends on that order.
  return FormatStringTableText("E_QUEST_NOTIFY_QUEST_REPLACE_FAIL", DisplayName(questId), Reason(code));
}

}  // namespace QuestText
