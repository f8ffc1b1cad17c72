// The quest functions of "GameScript": statuses, texts, the trace, counters, needed goods, reward
// groups (with the reward records), the quest decisions and requests, quest links and masks.
#include <string>
#include <vector>

#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportQuest.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

// These small functions take the group as their first parameter so that Method can bind them like
// members. The name is handed out as a copied string, and since no matching setter is bound, a
// script fixes the name when it constructs the group. The pointer is used without a check, here
// and in the functions below, so callers must pass an existing group.
std::string GroupName(const QuestRewardGroup* g) { return g->name; }
int GroupShot(const QuestRewardGroup* g) { return g->GetShot(); }
void GroupSetShot(QuestRewardGroup* g, int shot) { g->SetShot(shot); }
bool GroupIsEmpty(const QuestRewardGroup* g) { return g->IsEmpty(); }
// The size is narrowed to int so that scripts get a signed number of the same type that GetReward
// takes as its index. The valid indexes run from 0 to this value minus 1, and an empty group gives
// 0.
int GroupRewardNum(const QuestRewardGroup* g) { return int(g->rewards.size()); }
// A copy of the reward; the invalid reward for an index outside the list.
QuestReward GroupReward(const QuestRewardGroup* g, int index) {
  // The sign test comes first, so a negative index is never cast to size_t. With three rewards,
  // indexes 0 to 2 give a copy of the stored entry, while 3 and -1 both give a default
  // QuestReward. A script therefore gets no error for a wrong index and has to compare with
  // GetRewardNum if it must tell the cases apart.
  return index >= 0 && size_t(index) < g->rewards.size() ? g->rewards[size_t(index)] : QuestReward();
}

// A group from a name or from another group; the reward arms drop a reward whose first value is 0.
ScriptBindOwned<QuestRewardGroup> NewGroupNamed(const std::string& name) {
  // Starts from a default group and sets just the name, so the shot value and the rewards keep
  // what the default constructor gave them. The object is made with new because the owned result
  // has to outlive this function.
  auto* group = new QuestRewardGroup();
  group->name = name;
  return {group};
}
// Relies on the copy constructor of QuestRewardGroup. A member added to that class later is
// carried over as its copy constructor decides, without a change here.
ScriptBindOwned<QuestRewardGroup> NewGroupCopy(const QuestRewardGroup& other) { return {new QuestRewardGroup(other)}; }
// The digit in these names counts the script's arguments with the group included: group, type and
// three values make five. Each arm only forwards, and any rule about which rewards are kept sits
// in QuestRewardGroup::Add.
void GroupAdd5(QuestRewardGroup* g, QuestRewardType type, int a1, int a2, int a3) { g->Add(type, a1, a2, a3); }
void GroupAdd4(QuestRewardGroup* g, QuestRewardType type, int a1, int a2) { g->Add(type, a1, a2); }
// With one value given, the remaining ones are left to Add. For example, Add(type, 7) from a
// script arrives as three arguments and becomes g->Add(type, 7).
void GroupAdd3(QuestRewardGroup* g, QuestRewardType type, int a1) { g->Add(type, a1); }
void GroupAddReward(QuestRewardGroup* g, const QuestReward& reward) { g->Add(reward); }
// Returns the whole list by value. Changing the returned list doesn't change the group; a script
// has to go through Add for that. GetReward is the cheaper choice for a single entry, since it
// copies one record and not all of them.
std::vector<QuestReward> GroupRewards(QuestRewardGroup* g) { return g->rewards; }

// Scripts pass the link window's handle as an int; the handle's bits are kept.
void QuestLinkClick(int window) { AxQuestLinkClick(static_cast<unsigned int>(window)); }

}  // namespace

// Most entries use the form with the function as a template argument and a single text, which then
// carries both the name and the parameters. One difference to keep in mind for the reward types:
// the QuestReward constructor is bound with a plain int32_t for its type, although its text says
// QuestRewardType, while the Add arms of the group take the enumeration itself.
void DeclareGameScriptQuestBindings(ScriptBindModuleDecl& m) {
  // Status and lookup.
  m.Function<&AxGetGameQuestStatus>("AxGetGameQuestStatus(int)");
  m.Function<&AxQuestFinished>("AxQuestFinished(int)");
  m.Function<&AxGetQuestStatus>("AxGetQuestStatus(int)");
  m.Function<&AxIsQuestFinished>("AxIsQuestFinished(int)");
  m.Function<&AxHasCircleQuest>("AxHasCircleQuest(int)");
  m.Function<&AxGetCircleQuestStatus>("AxGetCircleQuestStatus(int)");
  m.Function<&AxGetQuestAcceptedCount>("AxGetQuestAcceptedCount()");
  m.Function<&AxGetTraceOnQuest>("AxGetTraceOnQuest()");
  m.Function<&AxHasSKGMReward>("AxHasSKGMReward(int)");
  m.Function<&AxIsCOCItemUsed>("AxIsCOCItemUsed()");

  // Texts.
  m.Function<&AxGetQuestTitle>("AxGetQuestTitle(int)");
  m.Function<&AxGetQuestDifficulty>("AxGetQuestDifficulty(int)");
  m.Function<&AxGetQuestGoal>("AxGetQuestGoal(int)");
  // The one text function here with a second argument, a C string; its neighbours take a single
  // int.
  m.Function<&AxGetQuestDesc>("AxGetQuestDesc(int,char const *)");
  m.Function<&AxGetQuestTextBeforeAccept>("AxGetQuestTextBeforeAccept(int)");
  m.Function<&AxGetQuestTextBeforeCommit>("AxGetQuestTextBeforeCommit(int)");
  m.Function<&AxGetQuestAcceptDialog>("AxGetQuestAcceptDialog(int)");
  m.Function<&AxGetQuestGoingDialog>("AxGetQuestGoingDialog(int)");
  m.Function<&AxGetQuestCommitDialog>("AxGetQuestCommitDialog(int)");
  m.Function<&AxGetQuestPic>("AxGetQuestPic(int)");
  m.Function<&AxGetQuestScriptName>("AxGetQuestScriptName(int)");
  m.Function<&AxGetQuestTrace>("AxGetQuestTrace(int)");
  m.Function<&AxGetCircleInfo>("AxGetCircleInfo(int)");

  // Counters and goods.
  m.Function<&AxGetQuestCounterValue>("AxGetQuestCounterValue(int,int)");
  // The counter functions share one parameter list, (int,int), so a script reads several
  // properties of one counter by repeating the same pair.
  m.Function<&AxGetQuestCounterTarget>("AxGetQuestCounterTarget(int,int)");
  m.Function<&AxGetQuestCounterHidden>("AxGetQuestCounterHidden(int,int)");
  m.Function<&AxGetQuestCounterExtra>("AxGetQuestCounterExtra(int,int)");
  m.Function<&AxGetQuestCounterType>("AxGetQuestCounterType(int,int)");
  m.Function<&AxGetQuestCounterArg1>("AxGetQuestCounterArg1(int,int)");
  m.Function<&AxGetQuestNeedGoods>("AxGetQuestNeedGoods()");

  // Rewards.
  m.Class<QuestReward>("QuestReward", "_p_QuestReward", "QuestReward *")
      .Constructor<int32_t, int32_t, int32_t, int32_t>("QuestReward(QuestRewardType,int,int,int)")
      .Attr<&QuestReward::Type>("Type", "QuestRewardType")
      .Attr<&QuestReward::Arg1>("Arg1", "int")
      .Attr<&QuestReward::Arg2>("Arg2", "int")
      .Attr<&QuestReward::Arg3>("Arg3", "int");
  // The reward list has no class: scripts hold its copies and pass them on.
  m.PointerType<std::vector<QuestReward>>("_p_std__vectorT_QuestReward_std__allocatorT_QuestReward_t_t",
                                          "QuestRewards *");
  // Both constructors take one argument, so they can be told apart only by its type, a string or
  // another group. The four Add arms take five, four, three and two arguments with the group
  // counted, so there the count alone decides. Keep that in mind when adding an arm: a second one
  // with the same count would have to be told apart by argument types.
  m.Class<QuestRewardGroup>("QuestRewardGroup", "_p_QuestRewardGroup", "QuestRewardGroup *")
      .Constructors({ScriptBindFn<&NewGroupNamed>("QuestRewardGroup(std::string const &)"),
                     ScriptBindFn<&NewGroupCopy>("QuestRewardGroup(QuestRewardGroup const &)")})
      .Overloads("Add", {ScriptBindMember<&GroupAdd5>("Add(QuestRewardGroup *,QuestRewardType,int,int,int)"),
                         ScriptBindMember<&GroupAdd4>("Add(QuestRewardGroup *,QuestRewardType,int,int)"),
                         ScriptBindMember<&GroupAdd3>("Add(QuestRewardGroup *,QuestRewardType,int)"),
                         ScriptBindMember<&GroupAddReward>("Add(QuestRewardGroup *,QuestReward const &)")})
      .Method<&GroupRewards>("GetRewards", "GetRewards(QuestRewardGroup *)")
      .Method<&GroupName>("GetName", "GetName(QuestRewardGroup const *)")
      .Method<&GroupShot>("GetShot", "GetShot(QuestRewardGroup const *)")
      .Method<&GroupSetShot>("SetShot", "SetShot(QuestRewardGroup *,int)")
      .Method<&GroupIsEmpty>("IsEmpty", "IsEmpty(QuestRewardGroup const *)")
      .Method<&GroupRewardNum>("GetRewardNum", "GetRewardNum(QuestRewardGroup const *)")
      .Method<&GroupReward>("GetReward", "GetReward(QuestRewardGroup const *,int)");
  m.Function<&AxGetQuestRewardGroupNum>("AxGetQuestRewardGroupNum(int)");
  // Takes one int more than AxGetQuestRewardGroupNum.
  m.Function<&AxGetQuestRewardGroup>("AxGetQuestRewardGroup(int,int)");

  // Decisions, requests, links and masks.
  m.Function<&AxQuestAccept>("AxQuestAccept()");
  m.Function<&AxQuestAcceptShared>("AxQuestAcceptShared()");
  m.Function<&AxShareRejectQuestRequest>("AxShareRejectQuestRequest()");
  m.Function<&AxIsSharedAcceptQuest>("AxIsSharedAcceptQuest()");
  m.Function<&AxQuestCommit>("AxQuestCommit(int)");
  m.Function<&AxGetCommitOpenQuest>("AxGetCommitOpenQuest()");
  m.Function<&AxSkipCircleQuestRequest>("AxSkipCircleQuestRequest()");
  m.Function<&AxReplaceCircleQuestRequest>("AxReplaceCircleQuestRequest(int)");
  m.Function<&AxFinishQuestCounterReq>("AxFinishQuestCounterReq(int,int)");
  m.Function<&AxCallQuestNotifyFinishTeach>("AxCallQuestNotifyFinishTeach(int,int)");
  // Binds the local wrapper, not AxQuestLinkClick itself, which takes an unsigned int. The name
  // scripts see comes from the text, so it must keep the Ax prefix that the wrapper lacks. A
  // handle with its top bit set reaches the script as a negative int, and the wrapper's cast turns
  // it back: -1 becomes 4294967295.
  m.Function<&QuestLinkClick>("AxQuestLinkClick(int)");
  m.Function<&AxInitQuestMask>("AxInitQuestMask(int,int)");
}
