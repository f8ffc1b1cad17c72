// The daily to-do (activity) list of one stay in the world: one item per activity of table 220
// with its condition tree and its statistic, the shared statistics of table 219, the activity
// value the server grants and the draws it unlocks (224, 225). Built once when the world is
// entered; initialised one second after the clock starts; the clock keeps the items' opening
// times and the mini-map's "%02d:%02d" (server time, UTC+8); the day's reset follows the server
// day. The scripts hear of it through "FireEvent".
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/GameMemObj.h"
#include "GameSource/ZQGameLib/quests/AxToDoRecords.h"
#include "GameSource/ZQGameLib/session/AxToDoTriggers.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

struct tm;

// One to-do item as the scripts see it. A copy refers to the same rows and holds its own list of
// windows.
struct ToDoModel {
  int32_t NumLimitType = kToDoNotCounted;
  uint32_t CurNum = 0;
  uint32_t MaxNum = 0;
  int32_t ServerNum = 0;
  bool Finished = false;
  bool Available = false;
  bool Visible = false;
  uint32_t NextOpenTime = uint32_t(-1);  // minutes until the next opening, 0 while open
  bool Opened = true;
  bool Recent = true;
  const tagRES_TODOLIST_DESC* desc = nullptr;
  const tagRES_TODOLIST_TIME_CONTROL* window = nullptr;  // the nearest opening's window
  std::vector<const tagRES_TODOLIST_TIME_CONTROL*> windows;

  int32_t GetId() const { return desc ? desc->id : -1; }
  const char* GetName() const { return desc ? desc->name.Get() : ""; }
  int32_t GetCategory() const { return desc ? desc->category : 7; }
  int32_t GetStatisticId() const { return desc ? desc->statisticId : 0; }
  int32_t GetLowestLevel() const { return desc ? desc->lowestLevel : 0; }
  int32_t GetPriority() const { return desc ? desc->priority : 0; }
  const char* GetNumLimitDesc() const { return desc ? desc->numLimitDesc.Get() : ""; }
  int32_t GetTeamType() const { return desc ? desc->teamType : 2; }
  int32_t GetTeamMinNum() const { return desc ? desc->teamMin : 0; }
  int32_t GetTeamMaxNum() const { return desc ? desc->teamMax : 0; }
  bool GetCheckFamily() const { return desc && desc->checkFamily == 1; }
  const char* GetIntro() const { return desc ? desc->intro.Get() : ""; }
  const char* GetDesc() const { return desc ? desc->desc.Get() : ""; }
  const char* GetHintTips() const { return desc ? desc->hintTips.Get() : ""; }
  const char* GetImage() const { return desc ? desc->image.Get() : ""; }
  const char* GetIcon() const { return desc ? desc->icon.Get() : ""; }
  int32_t GetRewardCount() const { return tagRES_TODOLIST_DESC::kRewards; }
  // The reward entry 0..3; no row without the item's row or for another index.
  ToDoReward GetReward(int32_t index) const {
    return ToDoReward(desc && index >= 0 && index < tagRES_TODOLIST_DESC::kRewards ? &desc->rewards[index] : nullptr);
  }
  // 2 with neither weekday nor time (and without a window), 1 with weekdays and no time, else 0.
  int32_t GetTimeType() const;
  // Minutes of the day of the current window; 0 without one.
  int32_t GetTimeBegin() const;
  int32_t GetTimeEnd() const;

  // Chooses the window that opens first at the calendar time (hour, minute, weekday 1..7 with
  // Sunday 7); nothing for an item without windows. True when Opened or Recent changed.
  void UpdateOpenTime(int32_t hour, int32_t minute, int32_t weekday, bool& openChanged, bool& recentChanged);
  // Minutes until the window opens at that time.
  static uint32_t MinutesUntilOpen(const tagRES_TODOLIST_TIME_CONTROL& w, int32_t hour, int32_t minute, int32_t weekday);
};

// An item: its model and its three children (visible conditions, available conditions, the
// statistic's trigger). A change below fires "ToDoItemChanged" with a copy of the model.
class ToDoListItem : public ToDoBaseTrigger {
public:
  ToDoListItem(const tagRES_TODOLIST_DESC* row, AxToDoListMgr* owner);
  void OnChildChanged() override;
  ToDoModel model;
};

enum ToDoDrawStateType : int32_t { kToDoDrawUnsatisfied = 0, kToDoDrawSatisfied = 1, kToDoDrawDrawn = 2 };

// A draw as the scripts see it: its row (224) and its boxes' views.
struct ToDoDrawInfo {
  ToDoDrawStateType State = kToDoDrawUnsatisfied;
  bool m_bCanAccumulate = false;
  uint32_t m_iAccDays = 0;
  uint32_t m_uiLastDrawTime = 0;
  const tagRES_TODOLIST_LOTTERY* row = nullptr;
  std::vector<ToDoDrawBoxInfo> boxes;

  // The row's fields; 0 without a row.
  int32_t GetId() const { return row ? row->id : 0; }
  int32_t GetRequireValue() const { return row ? row->requiredValue : 0; }
  int32_t GetType() const { return row ? row->type : 0; }
  int32_t GetMaxAccDays() const { return row ? row->maxAccumulateDays : 0; }
  int32_t GetStartAccLevel() const { return row ? row->accumulateLevel : 0; }
  bool CanAccumulate() const { return m_bCanAccumulate; }
  // The accumulated days read signed while the draw accumulates, else -1.
  int32_t GetAccDays() const { return m_bCanAccumulate ? int32_t(m_iAccDays) : -1; }
  // Each box's item generation of the accumulated day (the day count while the draw accumulates
  // and it lies in 1..7, else the box's first), in box order: a generation id of 0 is left out, as
  // is a box whose condition (type 1: its activity open) fails; a box without a row gives -1.
  // Empty for a draw without a row.
  std::vector<int32_t> GetItemGenIds() const;
  void AddToDoDrawBoxInfo(const ToDoDrawBoxInfo& box) { boxes.push_back(box); }
  // State 2 when drawn, else 1 when the value reaches the row's requirement, else 0. True when
  // it changed.
  bool SetDrawState(bool drawn, int32_t activeValue);
  // The last draw's server time; the accumulated days from it to now.
  void SetLastDrawTime(uint32_t time, uint32_t now);
  void OnLevelChanged(int32_t level);
  void OnNewDay(uint32_t now);
};

class ToDoDrawItem : public NiRefObject {
public:
  ToDoDrawInfo info;
};

// The day's figures since the list was initialised; the amounts are ids' 64 bits.
struct ToDoStatus {
  uint32_t PlayTime = 0;
  uint32_t LoginTime = 0;
  AxIdType SumExp;
  AxIdType CurSilverTicket;
  AxIdType CurSilverCoin;
  int32_t FamilyContribution = 0;
  uint64_t InitFamilyId = 0;
  int32_t InitFamilyContribution = 0;
  AxIdType InitSilverTicket;
  AxIdType InitSilverCoin;
};

class AxToDoListMgr : public GameMemObj {
public:
  // The main player's money kinds of the silver coin and the silver ticket.
  static constexpr int32_t kSilverCoinMoney = 0, kSilverTicketMoney = 1;
  static constexpr int32_t kHiddenCategory = 7, kInvisibleCategory = 6;

  AxToDoListMgr();
  ~AxToDoListMgr() override;

  // Once: the statistics, items and draws from the tables of the data store (a missing table
  // leaves its part empty); attaches the level observer.
  void Build();
  // The per-frame clock: the day's initialisation at the first change of the second after the
  // clock started, the items' opening times and the mini-map's clock.
  void Tick();
  void InitList();
  bool IsBuilt() const { return built; }
  bool IsInitialised() const { return initialised; }

  ToDoStatistic* FindStatistic(int32_t id) const;
  ToDoListItem* FindItem(int32_t id) const;
  ToDoDrawItem* FindDraw(int32_t id) const;
  const std::vector<NiPointer<ToDoListItem>>& GetItems() const { return items; }
  const std::map<int32_t, NiPointer<ToDoDrawItem>>& GetDraws() const { return drawsById; }

  ToDoStatus GetStatus() const;
  int32_t GetActiveValue() const { return activeValue; }
  // Fires "ToDoActiveValueChanged"(value, old, reason), stores it and re-checks every draw.
  void SetActiveValue(int32_t value, int32_t reason = 0);
  // 16506 for a draw whose state is 1; false when nothing was sent.
  bool RequestDraw(int32_t drawId);
  // The items whose model is visible, of a category other than 6, counted up to a maximum and
  // not finished: available, opened, higher priority, lower lowest level, lower id first; at
  // most n.
  std::vector<ToDoModel> GetRecommendList(int32_t n) const;
  std::vector<ToDoModel> GetModels(int32_t category) const;

  // ---- messages
  void OnActorGainExp(uint64_t gain) { status.SumExp = AxIdType::FromValue(status.SumExp.ToValue() + gain); }
  uint64_t GetGainedExp() const { return status.SumExp.ToValue(); }
  // 16503: the server's counts of the statistics it knows; count clamped to the array.
  void OnListSync(const void* body, size_t length);
  // 16504: the drawn mask (bits 0-63) and the four last draw times.
  void OnLotterySync(const void* body, size_t length);
  // 16505: reason, activity value.
  void OnPointSync(const void* body, size_t length);
  // 16507 with ret 0: the draw is drawn.
  void OnDrawAnswered(int32_t drawId);
  // The server day turned: draws, statistics and the activity value start the day anew.
  void OnNewDay(int32_t day);
  void OnLevelChanged();

  // The entry of a to-do id for the substitutes: its state value (1 finished) and its first
  // value (the count, -1 without a statistic); false for an id the list does not hold. Entries
  // set with SetEntry answer first.
  bool GetEntry(int32_t todoId, int32_t& state, int32_t& firstValue) const;
  void SetEntry(int32_t todoId, int32_t state, int32_t firstValue) { m_entries[todoId] = {state, firstValue}; }
  // Closes the list ("SwitchScriptPanel"("ToDoListExit", 0)).
  void ExitList();

  // The clock last written ("%02d:%02d"), for the tests.
  const std::string& GetClockText() const { return m_clockText; }

private:
  class AxLevelChangeObserver;
  void UpdateClock(const std::tm& t);
  void ReleaseAll();

  bool built = false;
  bool initialised = false;
  std::vector<NiPointer<ToDoListItem>> items;
  std::map<int32_t, NiPointer<ToDoListItem>> itemsById;
  std::map<int32_t, NiPointer<ToDoStatistic>> statisticsById;
  std::map<int32_t, NiPointer<ToDoDrawItem>> drawsById;
  ToDoStatus status;
  int32_t activeValue = 0;
  NiPointer<AxIObserver> levelObserver;

  int32_t m_hour = -1, m_minute = -1, m_second = -1;
  std::string m_clockText;
  std::map<int32_t, std::pair<int32_t, int32_t>> m_entries;
};

// The main procedure's list, null outside the world.
AxToDoListMgr* GetToDoListMgr();

// The list's item of an id; the shared empty model (no row) for an id the list does not hold and
// outside the world.
const ToDoModel& AxGetToDoModel(int32_t id);
// The list's status, refreshed; every field 0 outside the world.
ToDoStatus AxGetToDoStatus();

// The list's lists for the scripts, empty outside the world: the items of a category, the draws
// by id, and one item generation per row of table 226 in table order (empty without the table).
std::vector<ToDoModel> AxGetToDoModels(int32_t category);
std::vector<ToDoDrawInfo> AxGetToDoDrawInfos();
std::vector<ToDoDrawItemGenInfo> AxGetToDoDrawItemGenInfos();
