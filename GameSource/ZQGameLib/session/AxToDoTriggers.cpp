#include "GameSource/ZQGameLib/session/AxToDoTriggers.h"

#include <algorithm>
#include <ctime>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/AxInstanceManager.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/quests/ZQQuestInstanceManager.h"
#include "GameSource/ZQGameLib/session/AxServerTime.h"
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/CampSystem.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/systems/AxSubstituteSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

// Looked up afresh on each call and null while the main player has no record, so callers test it
// before use.
const GeBaseInfoData* ToDoPlayerBase() { return FindBaseInfoData(GetMainPlayerId()); }

void AttachObserver(std::vector<int32_t>& listed, int32_t number, AxIObserver* observer) {
  if (std::find(listed.begin(), listed.end(), number) != listed.end()) return;
  // Listed before attaching, so a notification arriving inside Attach that led back here would
  // find the number and not attach twice. The list is also what DetachObservers works from.
  listed.push_back(number);
  AxObservableProxy(number).Attach(observer);
}

void DetachObservers(std::vector<int32_t>& listed, AxIObserver* observer) {
  for (int32_t number : listed) AxObservableProxy(number).Detach(observer);
  listed.clear();
}

// year * 10000 + month * 100 + day.
int64_t ToDoDayNumber(int32_t year, int32_t month, int32_t day) { return int64_t(year) * 10000 + month * 100 + day; }

}  // namespace

int32_t ToDoPlayerLevel(bool* found) {
  const GeBaseInfoData* base = ToDoPlayerBase();
  if (found) *found = base != nullptr;
  return base ? int32_t(base->GetLevel()) : 0;
}

// ---- the condition tree

void ToDoBaseTrigger::Evaluate() {
  for (const NiPointer<ToDoBaseTrigger>& child : children)
    if (child) child->Evaluate();
}

void ToDoBaseTrigger::Detach() {
  parent = nullptr;
  // Works on a counted copy, so the children stay alive and the loop stays valid whatever a
  // child's Detach does to the list.
  const std::vector<NiPointer<ToDoBaseTrigger>> held = children;
  for (const NiPointer<ToDoBaseTrigger>& child : held)
    if (child) child->Detach();
  children.clear();
}

void ToDoBaseTrigger::OnChildChanged() {
  if (parent) parent->OnChildChanged();
}

bool ToDoBaseTrigger::IsSatisfied() {
  for (const NiPointer<ToDoBaseTrigger>& child : children)
    if (child && !child->IsSatisfied()) return false;
  return true;
}

void ToDoBaseTrigger::AddChild(ToDoBaseTrigger* child) {
  if (!child) return;
  // Holds a reference across the erase: when the child is already listed, that entry may be the
  // last counted one, and removing it would destroy the child before it is appended again.
  NiPointer<ToDoBaseTrigger> hold(child);
  children.erase(std::remove(children.begin(), children.end(), hold), children.end());
  child->parent = this;
  children.push_back(hold);
}

void ToDoTrigger::Detach() {
  DetachObservers(observables, this);
  ToDoBaseTrigger::Detach();
}

void ToDoTrigger::AttachTo(int32_t number) { AttachObserver(observables, number, this); }

void ToDoCondition::Update(bool value) {
  if (value == satisfied) return;
  satisfied = value;
  OnChildChanged();
}

void ToDoVisibleCondition::Evaluate() {
  // Written directly rather than through Update: the group asks for the combined answer once all
  // its children are evaluated. A condition whose Observable is -1, such as the career one,
  // attaches to nothing and keeps this answer until the next Evaluate.
  satisfied = Compute();
  if (const int32_t number = Observable(); number >= 0) AttachTo(number);
}

bool ToDoCareerCondition::Compute() const {
  const GeBaseInfoData* base = ToDoPlayerBase();
  return base && int64_t(base->GetCareer()) == entry.a;
}

bool ToDoLevelCondition::Compute() const {
  // Two zeros mean no level range. Otherwise both ends count: with 20 and 40, level 40 passes and
  // 41 does not.
  if (entry.a == 0 && entry.b == 0) return true;
  const int32_t level = ToDoPlayerLevel();
  return entry.a <= level && level <= entry.b;
}

bool ToDoPrestigeCondition::Compute() const {
  if (entry.a <= 0) return true;
  const int32_t level = GetCampSystem()->GetPrestigeLevel(entry.a);
  return entry.b <= level && level <= entry.c;
}

bool ToDoDateCondition::Compute() const {
  const AxToDoShowCondDateTable* dates = FindStoredTable<AxToDoShowCondDateTable>();
  const tagRES_TODOLIST_SHOW_DATE* row = dates ? dates->FindRow(entry.a) : nullptr;
  // A missing table or row hides the item, unlike the level and prestige entries, where an unset
  // value lets it through.
  if (!row) return false;
  std::tm now{};
  ServerLocalTime(now);
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections. Month and day together
  // reach at most 1231, below the 10000 of one year, so comparing the numbers orders the days
  // correctly.
  const int64_t today = ToDoDayNumber(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
  return ToDoDayNumber(row->startYear, row->startMonth, row->startDay) <= today &&
         today <= ToDoDayNumber(row->endYear, row->endMonth, row->endDay);
}

bool ToDoGameplayCtrlCondition::Compute() const {
  // Starts false, so the item stays hidden if the script call delivers no value.
  bool visible = false;
  GeLuaCall("RightSystemTodoItemVisible").Invoke(GeLuaReadBool, &visible, model ? model->GetId() : -1);
  return visible;
}

void ToDoLevelLimitCondition::Evaluate() {
  bool found = false;
  const int32_t level = ToDoPlayerLevel(&found);
  satisfied = found && level >= (model ? model->GetLowestLevel() : 0);
  // Listens only while the level is too low, since OnChanged ignores everything once satisfied.
  // With a lowest level of 30, a player at 28 attaches here and a later notification at 30 turns
  // the condition true.
  if (!satisfied) AttachTo(kToDoLevelObservable);
}

void ToDoLevelLimitCondition::OnChanged() {
  if (satisfied) return;
  bool found = false;
  const int32_t level = ToDoPlayerLevel(&found);
  Update(!found || level >= (model ? model->GetLowestLevel() : 0));
}

void ToDoWithFamilyCondition::Evaluate() {
  const bool needed = model && model->GetCheckFamily();
  satisfied = !needed;
  if (needed) AttachTo(kToDoFamilyObservable);
}

void ToDoWithFamilyCondition::OnChanged() {
  Update(!(model && model->GetCheckFamily()) || GetFamilySystem()->HasFamily() != 0);
}

ToDoVisibleConditions::ToDoVisibleConditions(ToDoModel* m, const tagRES_TODOLIST_SHOW_CONDITION* row) : ToDoTrigger(m) {
  // Without a row the gameplay condition added below is the group's only child.
  if (row) {
    for (const tagTODOLIST_SHOW_ENTRY& e : row->entries) {
      switch (e.kind) {
        case 1: AddChild(new ToDoCareerCondition(m, e)); break;
        case 2: AddChild(new ToDoLevelCondition(m, e)); break;
        case 4: AddChild(new ToDoPrestigeCondition(m, e)); break;
        case 5: AddChild(new ToDoDateCondition(m, e)); break;
        default: break;  // kind 3 and unknown kinds add none
      }
    }
  }
  AddChild(new ToDoGameplayCtrlCondition(m));
}

void ToDoVisibleConditions::Evaluate() {
  ToDoBaseTrigger::Evaluate();
  // Stored without telling the parent; later changes go through OnChildChanged, which compares
  // against this value.
  if (model) model->Visible = IsSatisfied();
  AttachTo(kToDoSubstituteObservable);
}

void ToDoVisibleConditions::OnChildChanged() {
  if (!model) return;
  const bool visible = IsSatisfied();
  // One child's change often leaves the combined answer as it was, for example when another child
  // still fails, and then nothing is passed up.
  if (visible == model->Visible) return;
  model->Visible = visible;
  ToDoBaseTrigger::OnChildChanged();
}

bool ToDoVisibleConditions::IsSatisfied() {
  if (model) {
    const AxSubstituteSystem& substitutes = AxSubstituteSystem::Instance();
    // An id of 0 means the item has no substitute. While one is working or complete, the
    // children's answers are not consulted at all.
    if (const int32_t work = substitutes.TodoIdToSubstuteId(model->GetId()); work != 0) {
      const int32_t state = substitutes.GetSubstituteData(work).iStatus;
      if (state == AX_SUBSTITUTE_MISSION_STATUS_WORKING || state == AX_SUBSTITUTE_MISSION_STATUS_COMPLETE) return true;
    }
  }
  return ToDoBaseTrigger::IsSatisfied();
}

ToDoAvailableConditions::ToDoAvailableConditions(ToDoModel* m) : ToDoTrigger(m) {
  AddChild(new ToDoLevelLimitCondition(m));
  AddChild(new ToDoWithFamilyCondition(m));
}

void ToDoAvailableConditions::Evaluate() {
  ToDoBaseTrigger::Evaluate();
  if (model) model->Available = IsSatisfied();
}

// Unlike the visible group, this one tells its parent even when the combined answer is unchanged.
void ToDoAvailableConditions::OnChildChanged() {
  if (model) model->Available = IsSatisfied();
  ToDoBaseTrigger::OnChildChanged();
}

ToDoStatistic* ToDoStatisticTrigger::Statistic() const {
  return m_owner && model ? m_owner->FindStatistic(model->GetStatisticId()) : nullptr;
}

void ToDoStatisticTrigger::Copy(const ToDoStatistic& s) {
  if (!model) return;
  model->Finished = s.finished;
  model->CurNum = s.current;
  model->MaxNum = s.maximum;
  model->ServerNum = s.serverValue;
  model->NumLimitType = s.limitType;
}

void ToDoStatisticTrigger::Evaluate() {
  if (ToDoStatistic* s = Statistic()) {
    // Copies first, because registering does not deliver the present count; from then on the
    // statistic calls OnChildChanged after each change.
    Copy(*s);
    s->Register(this);
  }
}

void ToDoStatisticTrigger::OnChildChanged() {
  ToDoStatistic* s = Statistic();
  if (!s) return;
  Copy(*s);
  ToDoBaseTrigger::OnChildChanged();
}

// ---- statistics

ToDoStatistic::ToDoStatistic(const tagRES_TODOLIST* r) : row(r) {
  const int32_t type = r ? r->limitType : 0;
  // A limit type outside 1 to 3, such as 0 or 4, is treated as not counted.
  limitType = type >= kToDoNotCounted && type <= kToDoLimited ? type : kToDoNotCounted;
}

ToDoStatistic::~ToDoStatistic() = default;

void ToDoStatistic::ApplyLimit() {
  if (limitType != kToDoLimited) return;
  // With a maximum of 3, a count of 5 becomes finished and is stored as 3. For the other limit
  // types finished is left alone.
  finished = current >= maximum;
  if (finished) current = maximum;
}

void ToDoStatistic::Evaluate() {
  evaluated = true;
  finished = false;
  current = 0;
  maximum = 0;
  if (limitType == kToDoNotCounted) return;
  maximum = GetMaximum();
  // A maximum of 0 means no limit. If the type stayed limited, ApplyLimit would find 0 >= 0 and
  // finish the item before anything was done.
  if (maximum == 0) limitType = kToDoUnlimited;
  current = GetCurrent();
  ApplyLimit();
  // Attaches last, so a notification is compared with the count just read. A statistic that is not
  // counted has returned earlier and never gets here.
  Attach();
}

void ToDoStatistic::Detach() {
  DetachObservers(observables, this);
  triggers.clear();
  // From here until the next Evaluate, ApplyServerValue stores values without telling anyone.
  evaluated = false;
}

void ToDoStatistic::AttachTo(int32_t number) { AttachObserver(observables, number, this); }

void ToDoStatistic::Register(ToDoStatisticTrigger* trigger) {
  NiPointer<ToDoStatisticTrigger> hold(trigger);
  if (std::find(triggers.begin(), triggers.end(), hold) == triggers.end()) triggers.push_back(hold);
}

void ToDoStatistic::TellTriggers() {
  // A trigger may register or be dropped while it is being told; the counted copy keeps the loop
  // valid and each trigger alive.
  const std::vector<NiPointer<ToDoStatisticTrigger>> held = triggers;
  for (const NiPointer<ToDoStatisticTrigger>& t : held) t->OnChildChanged();
}

void ToDoStatistic::CountingUpdate(bool report, bool readMaximum) {
  if (limitType == kToDoNotCounted || m_updating) return;
  // Keeps this statistic alive to the end of the call, even if a trigger leads to its release.
  NiPointer<ToDoStatistic> self(this);
  const uint32_t newMaximum = readMaximum ? GetMaximum() : maximum;
  const uint32_t newCurrent = GetCurrent();
  if (newCurrent == current && newMaximum == maximum) return;
  // Compared before the new count is stored. Going from 1 to 2 of 3 sends a request and tells the
  // triggers; falling from 2 to 0 tells the triggers but sends nothing.
  if (report && newCurrent > current) {
    TODOLIST_COMPLETE_REQ req{};
    req.id = GetId();
    if (NetSystem* net = GetNetSystem()) net->SendMessage(TODOLIST_MSGID_COMPLETE_REQ, &req, int(sizeof req));
  }
  current = newCurrent;
  maximum = newMaximum;
  ApplyLimit();
  // Telling the triggers can cause another notification to this statistic; the flag makes that
  // nested call return at once instead of recursing.
  m_updating = true;
  TellTriggers();
  m_updating = false;
}

void ToDoStatistic::ApplyServerValue(int32_t value) {
  // The stored value starts at 0, so a first value of 0 changes nothing.
  if (value == serverValue) return;
  serverValue = value;
  SetServerValue(value);
  if (evaluated) TellTriggers();
}

void ToDoServerStatistic::SetServerValue(int32_t value) {
  // A value arriving before Evaluate is not lost: Evaluate resets the count, then GetCurrent reads
  // it back from serverValue.
  current = uint32_t(value);
  ApplyLimit();
}

void ToDoQuestStatistic::Evaluate() {
  const ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  // Has to come before the base Evaluate, which sees the type, leaves all counts at 0 and skips
  // the attachment for an invalid quest.
  if (!quests || !row || !quests->GetInstance(row->parameter)->IsValid()) limitType = kToDoNotCounted;
  ToDoStatistic::Evaluate();
}

uint32_t ToDoQuestStatistic::GetCurrent() {
  const ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  if (!quests || !row || !quests->GetInstance(row->parameter)->IsValid()) return 0;
  return uint32_t(quests->GetDailyCount(row->parameter));
}

uint32_t ToDoQuestStatistic::GetMaximum() {
  const ZQQuestInstanceManager* quests = GetQuestInstanceManager();
  const tagres_quest* record = quests && row ? quests->GetInstance(row->parameter)->GetRecord() : nullptr;
  // A quest with no positive daily limit gives 0, which Evaluate turns into an unlimited count.
  return record && record->dailyTimes > 0 ? uint32_t(record->dailyTimes) : 0;
}

// The circle groups' limits are the circle quests' own; until they are read here the group counts
// as not limited.
uint32_t ToDoCircleQuestStatistic::GetCurrent() { return 0; }
uint32_t ToDoCircleQuestStatistic::GetMaximum() { return 0; }

uint32_t ToDoInstanceStatistic::GetCurrent() {
  const AxInstanceManager* instances = GetInstanceManager();
  const ACTOR_INSTANCE_RECORD* record = instances && row ? instances->FindInstanceData(uint32_t(row->parameter)) : nullptr;
  // The count is read as a signed byte and negatives become 0: a byte of 0xFF is -1 and gives 0,
  // not 255.
  return record ? uint32_t(std::max<int32_t>(0, int8_t(record->enter_count))) : 0;
}

// The instance's static information is the scripts'; without it the count has no maximum.
uint32_t ToDoInstanceStatistic::GetMaximum() { return 0; }

uint32_t ToDoTTTStatistic::GetCurrent() {
  // Normal and goods runs are added together, here and in the maximum: 2 of 3 normal and 1 of 2
  // goods show as 3 of 5.
  const ACTOR_RACE_TOWER_SYNC_INIT& tower = GetTTTSystem()->GetTower();
  return tower.today_normal_num + tower.today_goods_num;
}

uint32_t ToDoTTTStatistic::GetMaximum() {
  const ACTOR_RACE_TOWER_SYNC_INIT& tower = GetTTTSystem()->GetTower();
  return tower.today_max_normal_num + tower.today_max_goods_num;
}

void ToDoSceneStatistic::Evaluate() {
  ToDoStatistic::Evaluate();
  // Checks at once, so a player already standing on the map is reported without waiting for a
  // scene notification.
  OnChanged();
  AttachTo(kToDoSceneObservable);
}

void ToDoSceneStatistic::OnChanged() {
  const GeBaseInfoData* base = ToDoPlayerBase();
  // The row's parameter is a map id here. Being on that map only sends the request; the count
  // itself changes when a value arrives through ApplyServerValue.
  if (!row || !base || int64_t(base->GetMapId()) != row->parameter) return;
  TODOLIST_COMPLETE_REQ req{};
  req.id = GetId();
  if (NetSystem* net = GetNetSystem()) net->SendMessage(TODOLIST_MSGID_COMPLETE_REQ, &req, int(sizeof req));
}

uint32_t ToDoCountLimitStatistic::GetCurrent() {
  const AxCountLimitManager* limits = GetCountLimitManager();
  return limits && row ? uint32_t(std::max(0, limits->GetCount(row->parameter))) : 0;
}

uint32_t ToDoCountLimitStatistic::GetMaximum() {
  const AxCountLimitManager* limits = GetCountLimitManager();
  return limits && row ? uint32_t(std::max(0, limits->GetMaxCount(row->parameter))) : 0;
}

ToDoStatistic* CreateToDoStatistic(const tagRES_TODOLIST* row) {
  // A null row counts as kind 0 and gives a client statistic with id 0 that is not counted, so the
  // result is never null. Nothing here keeps a reference to the new object.
  switch (row ? row->kind : 0) {
    case 1: return new ToDoQuestStatistic(row);
    case 2: return new ToDoCircleQuestStatistic(row);
    case 3:
    case 6: return new ToDoInstanceStatistic(row);
    case 4:
    case 11: return new ToDoServerStatistic(row);
    case 8: return new ToDoTTTStatistic(row);
    case 10: return new ToDoSceneStatistic(row);
    case 12: return new ToDoCountLimitStatistic(row);
    default: return new ToDoClientStatistic(row);
  }
}
