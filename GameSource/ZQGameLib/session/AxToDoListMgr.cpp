/*
 * Runs the to-do list for one stay in the world: Build creates statistics, items and draws from
 * table rows, and Tick then drives everything that depends on time. Tick calls InitList once and
 * UpdateClock when the minute changes. Server messages change the statistics, the draw states and
 * the activity value, and a new server day resets them. Changes reach the scripts as events, while
 * the free functions hand out models, draws and status, with empty results when there is no
 * manager.
 */
#include "GameSource/ZQGameLib/session/AxToDoListMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/AxServerTime.h"
#include "GameSource/ZQGameLib/social/FamilySystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeSecondsCounter.h"
#include "net/NetMsgBody.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

constexpr int32_t kMinutesPerDay = 1440;

GeLuaCopy<ToDoModel> ModelArg(const ToDoModel& m) { return GeLuaCopy<ToDoModel>{m, "struct ToDoModel *"}; }
GeLuaCopy<ToDoDrawInfo> DrawArg(const ToDoDrawInfo& d) { return GeLuaCopy<ToDoDrawInfo>{d, "struct ToDoDrawInfo *"}; }

// Minutes since midnight: 19:30 is 1170.
int32_t WindowBegin(const tagRES_TODOLIST_TIME_CONTROL& w) { return w.startHour * 60 + w.startMinute; }
int32_t WindowEnd(const tagRES_TODOLIST_TIME_CONTROL& w) { return w.endHour * 60 + w.endMinute; }

// The main player's amount of a money kind as an id's 64 bits.
AxIdType MoneyAsId(int32_t kind) {
  const GeMainPlayerData* data = FindMainPlayerData(GetMainPlayerId());
  return AxIdType::FromValue(uint64_t(data ? data->GetMoney(kind) : 0));
}

}  // namespace

// ---- the model

int32_t ToDoModel::GetTimeType() const {
  if (!window) return 2;
  const bool days = window->startWeekday != 0 || window->endWeekday != 0;
  const bool time = WindowBegin(*window) != 0 || WindowEnd(*window) != 0;
  if (!days && !time) return 2;
  if (days && !time) return 1;
  return 0;
}

int32_t ToDoModel::GetTimeBegin() const { return window ? WindowBegin(*window) : 0; }
int32_t ToDoModel::GetTimeEnd() const { return window ? WindowEnd(*window) : 0; }

// Adds the minutes to the start time and the whole days to an allowed weekday. For 19:00 to 21:00
// on weekdays 6 to 7, Friday 18:00 gives 60 minutes plus one day, 1500. Sunday 22:00 gives 1260
// minutes to Monday 19:00 plus five days, 8460.
uint32_t ToDoModel::MinutesUntilOpen(const tagRES_TODOLIST_TIME_CONTROL& w, int32_t hour, int32_t minute, int32_t weekday) {
  const int32_t now = hour * 60 + minute, s = WindowBegin(w), e = WindowEnd(w);
  if (s == 0 && e == 0) return 0;
  int32_t day = weekday;
  int64_t g = 0;
  if (s != 0 && now < s) {
    g = s - now;
  } else if (now > e) {
    // Past the end the next start is tomorrow, so the weekday moves on as well and 7 wraps to 1.
    // The end minute itself still counts as open.
    g = int64_t(s) - now + kMinutesPerDay;
    day = day % 7 + 1;
  }
  const int32_t c = w.startWeekday, b = w.endWeekday;
  int64_t days = 0;
  // Two zeros mean no weekday limit. A start above the end wraps over Sunday: 6 to 2 excludes only
  // 3, 4 and 5, and on day 4 the wait is two days.
  if (c == 0 && b == 0) {
    days = 0;
  } else if (c <= b) {
    if (day < c) days = c - day;
    else if (day > b) days = c - day + 7;
  } else if (!(day >= c || day <= b)) {
    days = c - day;
  }
  return uint32_t(days * kMinutesPerDay + g);
}

void ToDoModel::UpdateOpenTime(int32_t hour, int32_t minute, int32_t weekday, bool& openChanged, bool& recentChanged) {
  openChanged = recentChanged = false;
  // An item without windows keeps the defaults, so it stays Opened and Recent.
  if (windows.empty()) return;
  const tagRES_TODOLIST_TIME_CONTROL* best = nullptr;
  uint32_t least = 0;
  for (const tagRES_TODOLIST_TIME_CONTROL* w : windows) {
    const uint32_t minutes = MinutesUntilOpen(*w, hour, minute, weekday);
    // The strict comparison keeps the earlier window on a tie, and nothing can beat 0, so the
    // search stops at the first open window.
    if (!best || minutes < least) best = w, least = minutes;
    if (least == 0) break;
  }
  NextOpenTime = least;
  const bool recent = least <= 60, opened = least == 0;
  // The old flags must be compared before they are overwritten below. A wait of 45 minutes gives
  // Recent true and Opened false.
  recentChanged = recent != Recent;
  openChanged = opened != Opened;
  Recent = recent;
  Opened = opened;
  window = best;
}

// The children keep the address of this item's model, so the model must live as long as they do.
// Window ids that the time table lacks are skipped.
ToDoListItem::ToDoListItem(const tagRES_TODOLIST_DESC* row, AxToDoListMgr* owner) {
  model.desc = row;
  if (const AxToDoTimeTable* times = FindStoredTable<AxToDoTimeTable>(); times && row)
    for (int32_t id : row->windows)
      if (const tagRES_TODOLIST_TIME_CONTROL* w = times->FindRow(id)) model.windows.push_back(w);
  const AxToDoShowCondTable* shows = FindStoredTable<AxToDoShowCondTable>();
  AddChild(new ToDoVisibleConditions(&model, shows && row ? shows->FindRow(row->id) : nullptr));
  AddChild(new ToDoAvailableConditions(&model));
  AddChild(new ToDoStatisticTrigger(&model, owner));
}

void ToDoListItem::OnChildChanged() { GeFireScriptEvent("ToDoItemChanged", ModelArg(model)); }

// ---- draws

bool ToDoDrawInfo::SetDrawState(bool drawn, int32_t activeValue) {
  const ToDoDrawStateType before = State;
  if (drawn) State = kToDoDrawDrawn;
  else State = row && row->requiredValue > activeValue ? kToDoDrawUnsatisfied : kToDoDrawSatisfied;
  return State != before;
}

void ToDoDrawInfo::SetLastDrawTime(uint32_t time, uint32_t now) {
  // Both 0 and 0xFFFFFFFF stand for no usable time and leave the draw unchanged.
  if (time == 0 || time == 0xFFFFFFFFu || !row) return;
  m_uiLastDrawTime = time;
  if (ToDoPlayerLevel() < row->accumulateLevel) {
    m_bCanAccumulate = false;
    return;
  }
  m_bCanAccumulate = true;
  // One day is taken off the distance: 3 days between the draw and now accumulate 2, while 0 or 1
  // accumulate none. The row's maximum caps the result.
  const int32_t days = std::max(0, ServerDaysBetween(time, now) - 1);
  m_iAccDays = uint32_t(std::max(0, std::min(row->maxAccumulateDays, days)));
}

void ToDoDrawInfo::OnLevelChanged(int32_t level) {
  if (!row) return;
  if (level < row->accumulateLevel) {
    m_bCanAccumulate = false;
  } else if (!m_bCanAccumulate) {
    // Counting starts from 0 when the level is first reached; a draw that already accumulates
    // keeps its days.
    m_bCanAccumulate = true;
    m_iAccDays = 0;
  }
}

void ToDoDrawInfo::OnNewDay(uint32_t now) {
  // A draw still marked as drawn gains no day, so this must run before the daily reset clears the
  // state.
  if (!row || !m_bCanAccumulate || int64_t(m_iAccDays) >= row->maxAccumulateDays || State == kToDoDrawDrawn) return;
  if (ServerDaysBetween(m_uiLastDrawTime, now) >= 1) ++m_iAccDays;
}

// ---- the manager

class AxToDoListMgr::AxLevelChangeObserver : public AxIObserver {
public:
  explicit AxLevelChangeObserver(AxToDoListMgr* owner) : m_owner(owner) {}
  void OnChanged() override {
    if (m_owner) m_owner->OnLevelChanged();
  }
  AxToDoListMgr* m_owner;  // cleared by the manager's destructor
};

// The callback is registered with the bare this pointer, so the destructor must remove it.
AxToDoListMgr::AxToDoListMgr() { GetServerTime()->dayChanged.Add(this, &AxToDoListMgr::OnNewDay); }

AxToDoListMgr::~AxToDoListMgr() {
  GetServerTime()->dayChanged.Remove(this, &AxToDoListMgr::OnNewDay);
  ReleaseAll();
}

void AxToDoListMgr::ReleaseAll() {
  for (auto& [id, s] : statisticsById) s->Detach();
  for (const NiPointer<ToDoListItem>& item : items) item->Detach();
  if (levelObserver) {
    AxObservableProxy(kToDoLevelObservable).Detach(levelObserver);
    // Another holder may keep the observer alive beyond this object; with the pointer cleared, a
    // late OnChanged does nothing. The cast holds because Build stores only this type.
    static_cast<AxLevelChangeObserver*>(levelObserver.Get())->m_owner = nullptr;
  }
  levelObserver = nullptr;
  items.clear();
  itemsById.clear();
  statisticsById.clear();
  drawsById.clear();
}

void AxToDoListMgr::Build() {
  if (built) return;
  initialised = false;
  status = ToDoStatus{};
  // The -1 values match no real time, so the first Tick counts as a minute change and cannot start
  // the initialisation.
  m_hour = m_minute = m_second = -1;
  if (const AxToDoTable* stats = FindStoredTable<AxToDoTable>())
    for (const tagRES_TODOLIST& row : *stats) statisticsById[row.id] = CreateToDoStatistic(&row);
  if (const AxToDoDescTable* descs = FindStoredTable<AxToDoDescTable>()) {
    for (const tagRES_TODOLIST_DESC& row : *descs) {
      NiPointer<ToDoListItem> item(new ToDoListItem(&row, this));
      // The vector keeps table order while the map serves lookups, and both share the same object.
      // For a repeated id the map keeps the last item.
      items.push_back(item);
      itemsById[row.id] = item;
    }
  }
  if (const AxToDoDrawTable* draws = FindStoredTable<AxToDoDrawTable>()) {
    const AxToDoDrawBoxTable* boxes = FindStoredTable<AxToDoDrawBoxTable>();
    for (const tagRES_TODOLIST_LOTTERY& row : *draws) {
      NiPointer<ToDoDrawItem> draw(new ToDoDrawItem);
      // Draws, boxes and items point into the table rows, which must therefore stay in place while
      // the list lives.
      draw->info.row = &row;
      if (boxes)
        for (const tagRES_TODOLIST_LOTTERY_BOX& box : *boxes)
          if (box.drawId == row.id) draw->info.boxes.push_back(ToDoDrawBoxInfo(&box));
      drawsById[row.id] = draw;
    }
  }
  levelObserver = new AxLevelChangeObserver(this);
  AxObservableProxy(kToDoLevelObservable).Attach(levelObserver);
  built = true;
}

std::vector<int32_t> ToDoDrawInfo::GetItemGenIds() const {
  std::vector<int32_t> ids;
  if (!row) return ids;
  for (const ToDoDrawBoxInfo& box : boxes) {
    const tagRES_TODOLIST_LOTTERY_BOX* boxRow = box.record;
    if (!boxRow) {
      // A box without a row keeps a visible -1 entry, unlike a generation id of 0, which is
      // dropped.
      ids.push_back(-1);
      continue;
    }
    const int32_t id = box.GetItemGenId(m_bCanAccumulate, int32_t(m_iAccDays));
    if (id == 0) continue;
    // Condition 1: the activity of the parameter is open.
    if (boxRow->conditionType == 1 && GetActivityManager()->IsActivityOpened(boxRow->conditionParam) == 0) continue;
    ids.push_back(id);
  }
  return ids;
}

ToDoStatistic* AxToDoListMgr::FindStatistic(int32_t id) const {
  const auto it = statisticsById.find(id);
  return it == statisticsById.end() ? nullptr : it->second.Get();
}

ToDoListItem* AxToDoListMgr::FindItem(int32_t id) const {
  const auto it = itemsById.find(id);
  return it == itemsById.end() ? nullptr : it->second.Get();
}

ToDoDrawItem* AxToDoListMgr::FindDraw(int32_t id) const {
  const auto it = drawsById.find(id);
  return it == drawsById.end() ? nullptr : it->second.Get();
}

void AxToDoListMgr::Tick() {
  // Holds a reference so that a script reacting to an event cannot destroy the manager in the
  // middle of this call.
  NiPointer<AxToDoListMgr> self(this);
  // Adds eight hours so that the UTC breakdown yields UTC+8 whatever the machine's time zone:
  // 16:00 UTC becomes 00:00 of the next day.
  const time_t local = time_t(int64_t(GetSecondsCounter()) + 28800);
  std::tm t{};
  gmtime_r(&local, &t);
  // Needs a new second within the minute already stored. If the first tick is at 10:00:59,
  // 10:01:00 does not qualify and 10:01:01 does. The flag is set before the call so that it cannot
  // start twice.
  if (t.tm_hour == m_hour && t.tm_min == m_minute && !initialised && t.tm_sec != m_second) {
    initialised = true;
    InitList();
  }
  // Must be computed before the stored time is replaced.
  const bool minuteChanged = t.tm_hour != m_hour || t.tm_min != m_minute;
  m_hour = t.tm_hour;
  m_minute = t.tm_min;
  m_second = t.tm_sec;
  if (minuteChanged || m_clockText.empty()) UpdateClock(t);
}

void AxToDoListMgr::UpdateClock(const std::tm& t) {
  if (m_hour > 23 || m_minute > 59 || m_hour < 0 || m_minute < 0) return;
  // The C library counts Sunday as 0, while the windows use 7.
  const int32_t weekday = t.tm_wday == 0 ? 7 : t.tm_wday;
  // The copy keeps the items alive and the loop valid even if an event handler changes the list.
  const std::vector<NiPointer<ToDoListItem>> held = items;
  for (const NiPointer<ToDoListItem>& item : held) {
    bool openChanged = false, recentChanged = false;
    item->model.UpdateOpenTime(m_hour, m_minute, weekday, openChanged, recentChanged);
    if (recentChanged) GeFireScriptEvent("ToDoRecentChanged", ModelArg(item->model));
    if (openChanged) GeFireScriptEvent("ToDoOpenChanged", ModelArg(item->model));
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", m_hour, m_minute);
  m_clockText = text;
  GetGameInterface().SetMiniMapToDoTime(m_clockText);
}

void AxToDoListMgr::InitList() {
  NiPointer<AxToDoListMgr> self(this);
  for (auto& [id, s] : statisticsById) s->Evaluate();
  const std::vector<NiPointer<ToDoListItem>> held = items;
  for (const NiPointer<ToDoListItem>& item : held) item->Evaluate();
  status = ToDoStatus{};
  // Records the starting figures that GetStatus compares against. Without a family the id stays 0,
  // which switches off the subtraction there.
  if (const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId()); base && base->GetFamilyId() != 0) {
    status.InitFamilyId = base->GetFamilyId();
    status.InitFamilyContribution = FamilySystem::GetContribution();
  }
  status.InitSilverTicket = MoneyAsId(kSilverTicketMoney);
  status.InitSilverCoin = MoneyAsId(kSilverCoinMoney);
  status.LoginTime = GetSecondsCounter();
  GeFireScriptEvent("ToDoListInit");
}

// Works on a copy, so the stored starting figures stay untouched.
ToDoStatus AxToDoListMgr::GetStatus() const {
  ToDoStatus s = status;
  s.PlayTime = s.LoginTime == 0 ? 0 : GetSecondsCounter() - s.LoginTime;
  s.FamilyContribution = FamilySystem::GetContribution();
  // Counts the gain only within the same family: a start of 100 and a current 130 give 30. After a
  // change of family the full contribution is returned.
  if (s.InitFamilyId != 0 && FamilySystem::GetFamilyId() == s.InitFamilyId) s.FamilyContribution -= s.InitFamilyContribution;
  s.CurSilverTicket = MoneyAsId(kSilverTicketMoney);
  s.CurSilverCoin = MoneyAsId(kSilverCoinMoney);
  return s;
}

const ToDoModel& AxGetToDoModel(int32_t id) {
  // The static model lets the function return a valid reference when the id is unknown. For a
  // known id the reference lasts only as long as the item.
  static const ToDoModel empty;
  const AxToDoListMgr* todo = GetToDoListMgr();
  const ToDoListItem* item = todo ? todo->FindItem(id) : nullptr;
  return item ? item->model : empty;
}

ToDoStatus AxGetToDoStatus() {
  const AxToDoListMgr* todo = GetToDoListMgr();
  return todo ? todo->GetStatus() : ToDoStatus{};
}

void AxToDoListMgr::SetActiveValue(int32_t value, int32_t reason) {
  NiPointer<AxToDoListMgr> self(this);
  // Fired before the value is stored, so a handler that asks for the active value still gets the
  // old one.
  GeFireScriptEvent("ToDoActiveValueChanged", value, activeValue, reason);
  activeValue = value;
  for (auto& [id, draw] : drawsById) {
    // A drawn draw must be skipped, because SetDrawState(false, ...) would make it available
    // again.
    if (draw->info.State == kToDoDrawDrawn) continue;
    if (draw->info.SetDrawState(false, activeValue)) GeFireScriptEvent("ToDoDrawStateChanged", DrawArg(draw->info));
  }
}

bool AxToDoListMgr::RequestDraw(int32_t drawId) {
  const ToDoDrawItem* draw = FindDraw(drawId);
  // Only checks and sends; the state stays satisfied until OnDrawAnswered or a sync marks the draw
  // as drawn.
  if (!draw || draw->info.State != kToDoDrawSatisfied) return false;
  NetSystem* net = GetNetSystem();
  TODOLIST_LOTTERY_REQ req{};
  req.id = drawId;
  return net && net->SendMessage(TODOLIST_MSGID_LOTTERY_REQ, &req, int(sizeof req));
}

std::vector<ToDoModel> AxToDoListMgr::GetModels(int32_t category) const {
  std::vector<ToDoModel> out;
  // This category is also what a model without a row reports.
  if (category == kHiddenCategory) return out;
  for (const NiPointer<ToDoListItem>& item : items)
    if (item->model.GetCategory() == category) out.push_back(item->model);
  return out;
}

std::vector<ToDoModel> AxGetToDoModels(int32_t category) {
  const AxToDoListMgr* todo = GetToDoListMgr();
  return todo ? todo->GetModels(category) : std::vector<ToDoModel>();
}

std::vector<ToDoDrawInfo> AxGetToDoDrawInfos() {
  std::vector<ToDoDrawInfo> out;
  if (const AxToDoListMgr* todo = GetToDoListMgr())
    for (const auto& [id, draw] : todo->GetDraws()) out.push_back(draw->info);
  return out;
}

std::vector<ToDoDrawItemGenInfo> AxGetToDoDrawItemGenInfos() {
  std::vector<ToDoDrawItemGenInfo> out;
  if (const AxToDoGenerateItemTable* gens = FindStoredTable<AxToDoGenerateItemTable>())
    for (const tagRES_TODOLIST_LOTTERY_GENITEM& row : *gens) out.push_back(ToDoDrawItemGenInfo(&row));
  return out;
}

std::vector<ToDoModel> AxToDoListMgr::GetRecommendList(int32_t n) const {
  std::vector<const ToDoModel*> picked;
  for (const NiPointer<ToDoListItem>& item : items) {
    const ToDoModel& m = item->model;
    if (m.Visible && m.GetCategory() != kInvisibleCategory && m.NumLimitType == kToDoLimited && !m.Finished)
      picked.push_back(&m);
  }
  // Sorts pointers, so only the first n models are copied afterwards. Each rule decides only when
  // the ones before it tie: an available but closed item still precedes an unavailable open one.
  std::stable_sort(picked.begin(), picked.end(), [](const ToDoModel* a, const ToDoModel* b) {
    if (a->Available != b->Available) return a->Available;
    if (a->Opened != b->Opened) return a->Opened;
    if (a->GetPriority() != b->GetPriority()) return a->GetPriority() > b->GetPriority();
    if (a->GetLowestLevel() != b->GetLowestLevel()) return a->GetLowestLevel() < b->GetLowestLevel();
    return a->GetId() < b->GetId();
  });
  std::vector<ToDoModel> out;
  for (const ToDoModel* m : picked) {
    if (int32_t(out.size()) >= n) break;
    out.push_back(*m);
  }
  return out;
}

void AxToDoListMgr::OnListSync(const void* body, size_t length) {
  NiPointer<AxToDoListMgr> self(this);
  const NetMsgBody b(body, int(std::min<size_t>(length, 0x7FFFFFFF)));
  if (!b.Has(0, 4)) return;
  // The count comes from the message, so it is limited before the loop uses it.
  const int64_t count = std::clamp<int64_t>(b.I32(0), 0, TDL_ACTOR_TODOLIST_COUNT_MAX);
  for (int64_t i = 0; i < count; ++i) {
    // Entries of 8 bytes, id then value, follow the 4-byte count; the entry with index 2 starts at
    // byte 20. A body that ends early stops the loop, and unknown ids are ignored.
    const int at = int(4 + i * 8);
    if (!b.Has(at, 8)) break;
    if (ToDoStatistic* s = FindStatistic(b.I32(at))) s->ApplyServerValue(b.I32(at + 4));
  }
}

void AxToDoListMgr::OnLotterySync(const void* body, size_t length) {
  NiPointer<AxToDoListMgr> self(this);
  TDL_LOTTERY_DATA_SYNC sync{};
  // A short body leaves the remaining fields 0, and a longer one is cut at the structure's size.
  if (body) std::memcpy(&sync, body, std::min(length, sizeof sync));
  const uint32_t now = GetSecondsCounter();
  for (auto& [id, draw] : drawsById) {
    // The mask has 64 bits, and a shift outside 0 to 63 would be undefined. A mask of 5 marks
    // draws 0 and 2.
    if (id < 0 || id > 63) continue;
    const bool drawn = (sync.bitmask >> id & 1u) != 0;
    if (draw->info.SetDrawState(drawn, activeValue)) GeFireScriptEvent("ToDoDrawStateChanged", DrawArg(draw->info));
  }
  for (auto& [id, draw] : drawsById)
    if (draw->info.row && draw->info.row->accumulate == 1 && id >= 1 && id <= 4)
      draw->info.SetLastDrawTime(sync.last_lottery_time[id - 1], now);
  GeFireScriptEvent("ToDoDrawStateInit");
}

void AxToDoListMgr::OnPointSync(const void* body, size_t length) {
  const NetMsgBody b(body, int(std::min<size_t>(length, 0x7FFFFFFF)));
  // The body holds the reason first and the value second, the reverse of the parameter order.
  if (b.Has(0, 8)) SetActiveValue(b.I32(4), b.I32(0));
}

void AxToDoListMgr::OnDrawAnswered(int32_t drawId) {
  if (ToDoDrawItem* draw = FindDraw(drawId))
    if (draw->info.SetDrawState(true, activeValue)) GeFireScriptEvent("ToDoDrawStateChanged", DrawArg(draw->info));
}

void AxToDoListMgr::OnNewDay(int32_t) {
  NiPointer<AxToDoListMgr> self(this);
  const uint32_t now = GetSecondsCounter();
  for (auto& [id, draw] : drawsById) {
    // Runs before the state is reset, since it must still see whether the draw was drawn during
    // the past day.
    draw->info.OnNewDay(now);
    // Uses a value of 0, so draws that require nothing become satisfied at once. SetActiveValue
    // below then finds the states already settled.
    if (draw->info.SetDrawState(false, 0)) GeFireScriptEvent("ToDoDrawStateChanged", DrawArg(draw->info));
  }
  for (auto& [id, s] : statisticsById) s->ApplyServerValue(0);
  SetActiveValue(0, 3);
}

void AxToDoListMgr::OnLevelChanged() {
  const int32_t level = ToDoPlayerLevel();
  // Changes only the accumulation; no event is fired here.
  for (auto& [id, draw] : drawsById) draw->info.OnLevelChanged(level);
}

bool AxToDoListMgr::GetEntry(int32_t todoId, int32_t& state, int32_t& firstValue) const {
  // An entry set by hand hides the item of the same id.
  if (const auto it = m_entries.find(todoId); it != m_entries.end()) {
    state = it->second.first;
    firstValue = it->second.second;
    return true;
  }
  const ToDoListItem* item = FindItem(todoId);
  if (!item) return false;
  state = item->model.Finished ? 1 : 0;
  firstValue = FindStatistic(item->model.GetStatisticId()) ? int32_t(item->model.CurNum) : -1;
  return true;
}

void AxToDoListMgr::ExitList() { GeLuaCall("SwitchScriptPanel").CallStringInt("ToDoListExit", 0); }
