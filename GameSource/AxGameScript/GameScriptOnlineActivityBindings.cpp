// The online-time activities of "GameScript": the activities' records with their timed rewards,
// the nine-grid lottery's boxes, the table queries (copies owned by the script) and the requests,
// whose send results the scripts do not see. The item list of a set and the values of an award
// record are copies under types without a class.
#include "GameSource/AxGameScript/GameScriptIntListCopies.h"
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxExportActivity.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace online_activity_bindings {

// Registers the activity and lottery record classes first, then the functions that send requests
// and run queries. The request wrappers return void, so a script call yields no value, while the
// queries hand back records. Those records nest: a config item set holds config items, a config
// item holds an array of reward boxes, and a lottery box set takes in lottery boxes through push.
// Scripts walk them with the size and index methods bound here, and can also construct each record
// class empty.
void QueryActivity() { AxQueryActivity(); }
void RequestActivityReward(int reward) { AxRequestActivityReward(reward); }
void RequestGetOnceReward(int reward) { AxRequestGetOnceReward(reward); }
// The activity comes first and the box second. Both are plain int, so a swapped pair compiles and
// binds without complaint.
void RequestOpenLottery(int activity, int box) { AxRequestOpenLottery(activity, box); }

// Serves only as a tag and needs no definition. ScriptIntListCopy<AwardValues> is a type of its
// own, distinct from a copy made with another tag, so its script type name can be set without
// touching other integer lists.
struct AwardValues;

}  // namespace online_activity_bindings

// The strings are what scripts depend on, and the compiler does not compare them with the C++
// members. Renaming a member leaves the script name as it was, and a changed string breaks scripts
// that use the old name.
void DeclareGameScriptOnlineActivityBindings(ScriptBindModuleDecl& m) {
  namespace ob = online_activity_bindings;
  using RB = AxActivityRewardBox;
  m.Class<RB>("AxActivityRewardBox", "_p_AxActivityRewardBox", "AxActivityRewardBox *")
      .Constructor<>("AxActivityRewardBox()")
      .Attr<&RB::time>("time", "int")
      .Attr<&RB::id>("id", "int")
      .Attr<&RB::valid>("valid", "bool")
      .Method<&RB::set_valid>("set_valid", "set_valid(AxActivityRewardBox *)")
      .Method<&RB::is_valid>("is_valid", "is_valid(AxActivityRewardBox const *)");
  using LB = AxActivityLotteryBox;
  m.Class<LB>("AxActivityLotteryBox", "_p_AxActivityLotteryBox", "AxActivityLotteryBox *")
      .Constructor<>("AxActivityLotteryBox()")
      .Attr<&LB::valid>("valid", "bool")
      .Attr<&LB::itemId>("itemId", "int")
      .Attr<&LB::count>("count", "int")
      .Method<&LB::set_valid>("set_valid", "set_valid(AxActivityLotteryBox *)")
      .Method<&LB::is_valid>("is_valid", "is_valid(AxActivityLotteryBox const *)");
  using LS = AxActivityLotteryBoxSet;
  // A script can fill a set itself by constructing boxes and passing them to push. The index of
  // getAt is declared unsigned here, whereas get_item and the getAt of the award data below take a
  // signed int, so the treatment of negative indexes has to be looked at separately for each.
  m.Class<LS>("AxActivityLotteryBoxSet", "_p_AxActivityLotteryBoxSet", "AxActivityLotteryBoxSet *")
      .Constructor<>("AxActivityLotteryBoxSet()")
      .Attr<&LS::valid>("valid", "bool")
      .Attr<&LS::consumeItemId>("consumeItemId", "int")
      .Method<&LS::set_valid>("set_valid", "set_valid(AxActivityLotteryBoxSet *)")
      .Method<&LS::is_valid>("is_valid", "is_valid(AxActivityLotteryBoxSet const *)")
      .Method<&LS::getCount>("getCount", "getCount(AxActivityLotteryBoxSet const *)")
      .Method<&LS::getAt>("getAt", "getAt(AxActivityLotteryBoxSet const *,unsigned int)")
      .Method<&LS::push>("push", "push(AxActivityLotteryBoxSet *,AxActivityLotteryBox const &)");
  using CI = AxActivityConfigItem;
  // The four times are text, not numbers, so a script has to parse them before it can compare or
  // subtract them. reward_obj exposes the whole fixed array, while get_reward_size and
  // get_reward_item reach the boxes one at a time.
  m.Class<CI>("AxActivityConfigItem", "_p_AxActivityConfigItem", "AxActivityConfigItem *")
      .Constructor<>("AxActivityConfigItem()")
      .Attr<&CI::icon_start_time>("icon_start_time", "std::string const &")
      .Attr<&CI::icon_end_time>("icon_end_time", "std::string const &")
      .Attr<&CI::activity_start_tiem>("activity_start_tiem", "std::string const &")
      .Attr<&CI::activity_end_tiem>("activity_end_tiem", "std::string const &")
      .Attr<&CI::min_level>("min_level", "unsigned int")
      .Attr<&CI::max_level>("max_level", "unsigned int")
      .Attr<&CI::affix_activity>("affix_activity", "int")
      .Attr<&CI::id>("id", "unsigned int")
      .Attr<&CI::valid>("valid", "bool")
      .Attr<&CI::reward_obj>("reward_obj", "AxActivityRewardBox [ONLINE_ACTIVITY_REWARD_MAX_COUNT]")
      .Method<&CI::get_reward_size>("get_reward_size", "get_reward_size(AxActivityConfigItem const *)")
      .Method<&CI::is_valid>("is_valid", "is_valid(AxActivityConfigItem const *)")
      .Method<&CI::set_valid>("set_valid", "set_valid(AxActivityConfigItem *)")
      .Method<&CI::get_reward_item>("get_reward_item",
                                    "get_reward_item(AxActivityConfigItem const *,unsigned int)");
  using CS = AxActivityConfigItemSet;
  // The container type gets a pointer name but no class, so the objs attribute can be typed while
  // scripts go through get_size and get_item of the set for its contents.
  m.PointerType<CS::AxActivityConfigItems>("_p_AxActivityConfigItemSet__AxActivityConfigItems",
                                           "AxActivityConfigItemSet::AxActivityConfigItems *");
  m.Class<CS>("AxActivityConfigItemSet", "_p_AxActivityConfigItemSet", "AxActivityConfigItemSet *")
      .Constructor<>("AxActivityConfigItemSet::AxActivityConfigItemSet()")
      .Attr<&CS::objs>("objs", "AxActivityConfigItemSet::AxActivityConfigItems const &")
      .Method<&CS::get_size>("get_size", "get_size(AxActivityConfigItemSet const *)")
      .Method<&CS::get_item>("get_item", "get_item(AxActivityConfigItemSet const *,int)");
  using AD = AxActivityAwardData;
  using AV = ScriptIntListCopy<ob::AwardValues>;
  // The name "IntVector" appears again in the DeclareScriptIntListField call for awardData. Both
  // use the AwardValues tag, so they describe one type and have to be changed together.
  m.PointerType<AV>("_p_IntVector", "IntVector *");
  m.Class<AD>("AxActivityAwardData", "_p_AxActivityAwardData", "AxActivityAwardData *")
      .Constructor<>("AxActivityAwardData::AxActivityAwardData()")
      .Method<&AD::getAt>("getAt", "getAt(AxActivityAwardData const *,int)")
      .Method<&AD::push>("push", "push(AxActivityAwardData *,int)");
  DeclareScriptIntListField<ob::AwardValues, AD, &AD::awardData>(m, "awardData", "AxActivityAwardData *", "IntVector");

  // Binding the wrapper and not the native AxQueryActivity is what keeps the send result from the
  // script. The script name is therefore spelled out, as the wrapper is called QueryActivity.
  m.Function<&ob::QueryActivity>("AxQueryActivity", "AxQueryActivity()");
  m.Function<&ob::RequestActivityReward>("AxRequestActivityReward", "AxRequestActivityReward(int)");
  m.Function<&ob::RequestGetOnceReward>("AxRequestGetOnceReward", "AxRequestGetOnceReward(int)");
  m.Function<&ob::RequestOpenLottery>("AxRequestOpenLottery", "AxRequestOpenLottery(int,int)");
  // These two are given by address as ordinary arguments, not as template arguments, and carry no
  // separate name, just the signature text.
  m.Functions({
      ScriptBindFnAt(&AxQueryActivityLotteryData, "AxQueryActivityLotteryData(int)"),
      ScriptBindFnAt(&AxQueryActivityConfigSet, "AxQueryActivityConfigSet()"),
  });
}
