// The daily to-do list's observers. Conditions form a tree under each item and answer whether the
// player may see the item (visible conditions) and take part in it (available conditions);
// statistics, one per counted thing and shared between items, keep today's count. Both attach to
// the shared observables by number and re-evaluate when told, so the list follows the player's
// state without polling. A statistic whose count rises reports it to the server (16501).
#pragma once
#include <cstdint>
#include <vector>

#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/tables/AxToDoTables.h"

class AxToDoListMgr;
struct ToDoModel;
class ToDoStatistic;

// Shared observables the list listens to.
enum ToDoObservable : int32_t {
  kToDoLevelObservable = 5,
  kToDoQuestDailyObservable = 9,
  kToDoCircleObservable = 10,
  kToDoGameplayObservable = 12,
  kToDoTowerObservable = 16,
  kToDoFamilyObservable = 17,
  kToDoPrestigeObservable = 19,
  kToDoInstanceObservable = 23,
  kToDoSceneObservable = 24,
  kToDoDateObservable = 25,
  kToDoSubstituteObservable = 26,
  kToDoCountLimitObservable = 28,
};

// 1 not counted, 2 counted with no maximum, 3 counted up to the maximum.
enum ToDoNumLimitType : int32_t { kToDoNotCounted = 1, kToDoUnlimited = 2, kToDoLimited = 3 };

// The main player's plain level (0 without the record) and whether the record exists.
int32_t ToDoPlayerLevel(bool* found = nullptr);

// A node of an item's condition tree. The notification slot (OnChanged) is the observer's.
class ToDoBaseTrigger : public AxIObserver {
public:
  // Evaluates every child.
  virtual void Evaluate();
  // Drops the parent, detaches and drops every child.
  virtual void Detach();
  // Tells the parent.
  virtual void OnChildChanged();
  // Every child that is not null is satisfied (true without children).
  virtual bool IsSatisfied();
  void OnChanged() override {}

  // Removes the trigger from the children when listed, then appends it.
  void AddChild(ToDoBaseTrigger* child);

  ToDoBaseTrigger* parent = nullptr;  // not counted: the parent owns its children
  std::vector<NiPointer<ToDoBaseTrigger>> children;
  uint32_t spare = 0;
};

// A trigger of one item that attaches to shared observables.
class ToDoTrigger : public ToDoBaseTrigger {
public:
  explicit ToDoTrigger(ToDoModel* m) : model(m) {}
  void Detach() override;
  // Lists the number and attaches to its observable, once per number.
  void AttachTo(int32_t number);

  ToDoModel* model;  // borrowed: the item embeds it
  std::vector<int32_t> observables;
};

class ToDoCondition : public ToDoTrigger {
public:
  using ToDoTrigger::ToDoTrigger;
  bool IsSatisfied() override { return satisfied; }
  bool satisfied = true;

protected:
  // Stores a changed value and tells the parent.
  void Update(bool value);
};

class ToDoVisibleCondition : public ToDoCondition {
public:
  ToDoVisibleCondition(ToDoModel* m, const tagTODOLIST_SHOW_ENTRY& e) : ToDoCondition(m), entry(e) {}
  void Evaluate() override;
  void OnChanged() override { Update(Compute()); }
  virtual bool Compute() const = 0;
  virtual int32_t Observable() const { return -1; }

  tagTODOLIST_SHOW_ENTRY entry;
};

// Entry kind 1: the main player's career equals A.
class ToDoCareerCondition : public ToDoVisibleCondition {
public:
  using ToDoVisibleCondition::ToDoVisibleCondition;
  bool Compute() const override;
};
// Entry kind 2: A and B both 0, or A <= level <= B.
class ToDoLevelCondition : public ToDoVisibleCondition {
public:
  using ToDoVisibleCondition::ToDoVisibleCondition;
  bool Compute() const override;
  int32_t Observable() const override { return entry.a || entry.b ? kToDoLevelObservable : -1; }
};
// Entry kind 4: A <= 0, or B <= the prestige level in camp A <= C.
class ToDoPrestigeCondition : public ToDoVisibleCondition {
public:
  using ToDoVisibleCondition::ToDoVisibleCondition;
  bool Compute() const override;
  int32_t Observable() const override { return entry.a > 0 ? kToDoPrestigeObservable : -1; }
};
// Entry kind 5: today lies within the show-date row A (223), both days included.
class ToDoDateCondition : public ToDoVisibleCondition {
public:
  using ToDoVisibleCondition::ToDoVisibleCondition;
  bool Compute() const override;
  int32_t Observable() const override { return kToDoDateObservable; }
};
// Always one per item: the script function "RightSystemTodoItemVisible"(item id) answers true.
class ToDoGameplayCtrlCondition : public ToDoVisibleCondition {
public:
  explicit ToDoGameplayCtrlCondition(ToDoModel* m) : ToDoVisibleCondition(m, tagTODOLIST_SHOW_ENTRY{}) {}
  bool Compute() const override;
  int32_t Observable() const override { return kToDoGameplayObservable; }
};

// The main player's level reaches the item's lowest level; once satisfied it stays so.
class ToDoLevelLimitCondition : public ToDoCondition {
public:
  using ToDoCondition::ToDoCondition;
  void Evaluate() override;
  void OnChanged() override;
};
// The item needs no family, or the main player has one.
class ToDoWithFamilyCondition : public ToDoCondition {
public:
  using ToDoCondition::ToDoCondition;
  void Evaluate() override;
  void OnChanged() override;
};

// The item's show conditions (222) and the gameplay condition; a working or finished substitute
// of the item makes it visible whatever they say.
class ToDoVisibleConditions : public ToDoTrigger {
public:
  ToDoVisibleConditions(ToDoModel* m, const tagRES_TODOLIST_SHOW_CONDITION* row);
  void Evaluate() override;
  void OnChildChanged() override;
  bool IsSatisfied() override;
  void OnChanged() override { OnChildChanged(); }
};

class ToDoAvailableConditions : public ToDoTrigger {
public:
  explicit ToDoAvailableConditions(ToDoModel* m);
  void Evaluate() override;
  void OnChildChanged() override;
};

// Copies the item's statistic into its model.
class ToDoStatisticTrigger : public ToDoTrigger {
public:
  ToDoStatisticTrigger(ToDoModel* m, AxToDoListMgr* owner) : ToDoTrigger(m), m_owner(owner) {}
  void Evaluate() override;
  void OnChildChanged() override;

private:
  ToDoStatistic* Statistic() const;
  void Copy(const ToDoStatistic& s);
  AxToDoListMgr* m_owner;  // not counted: the manager owns the items
};

// One counted thing of table 219.
class ToDoStatistic : public AxIObserver {
public:
  explicit ToDoStatistic(const tagRES_TODOLIST* r);
  ~ToDoStatistic() override;

  void OnChanged() override {}
  virtual void Evaluate();
  virtual void Detach();
  virtual void Attach() {}
  virtual uint32_t GetCurrent() { return 0; }
  virtual uint32_t GetMaximum() { return 0; }
  virtual void SetServerValue(int32_t) {}

  // A server count that differs from the stored one: stored, set and, once evaluated, told to
  // every registered trigger.
  void ApplyServerValue(int32_t value);
  void Register(ToDoStatisticTrigger* trigger);
  int32_t GetId() const { return row ? row->id : 0; }

  const tagRES_TODOLIST* row;  // borrowed from the table
  bool evaluated = false;
  bool finished = false;
  uint32_t current = 0;
  int32_t serverValue = 0;
  uint32_t maximum = 0;
  int32_t limitType = kToDoNotCounted;
  std::vector<int32_t> observables;
  std::vector<NiPointer<ToDoStatisticTrigger>> triggers;

protected:
  void AttachTo(int32_t number);
  // Re-reads the count; a rise is reported (when report) before the triggers are told.
  void CountingUpdate(bool report, bool readMaximum);
  void TellTriggers();
  void ApplyLimit();

private:
  bool m_updating = false;  // a notification while the triggers are told is not a new change
};

ToDoStatistic* CreateToDoStatistic(const tagRES_TODOLIST* row);

class ToDoQuestStatistic : public ToDoStatistic {
public:
  using ToDoStatistic::ToDoStatistic;
  void Evaluate() override;
  void Attach() override { AttachTo(kToDoQuestDailyObservable); }
  uint32_t GetCurrent() override;
  uint32_t GetMaximum() override;
  void OnChanged() override { CountingUpdate(true, false); }
};
class ToDoCircleQuestStatistic : public ToDoStatistic {
public:
  using ToDoStatistic::ToDoStatistic;
  void Attach() override { AttachTo(kToDoCircleObservable); }
  uint32_t GetCurrent() override;
  uint32_t GetMaximum() override;
  void OnChanged() override { CountingUpdate(false, false); }
};
class ToDoInstanceStatistic : public ToDoStatistic {
public:
  using ToDoStatistic::ToDoStatistic;
  void Attach() override { AttachTo(kToDoInstanceObservable); }
  uint32_t GetCurrent() override;
  uint32_t GetMaximum() override;
  void OnChanged() override { CountingUpdate(true, false); }
};
class ToDoServerStatistic : public ToDoStatistic {
public:
  using ToDoStatistic::ToDoStatistic;
  uint32_t GetCurrent() override { return uint32_t(serverValue); }
  uint32_t GetMaximum() override { return row ? uint32_t(row->serverMax) : 0; }
  void SetServerValue(int32_t value) override;
};
class ToDoTTTStatistic : public ToDoStatistic {
public:
  using ToDoStatistic::ToDoStatistic;
  void Attach() override { AttachTo(kToDoTowerObservable); }
  uint32_t GetCurrent() override;
  uint32_t GetMaximum() override;
  void OnChanged() override { CountingUpdate(true, true); }
};
class ToDoSceneStatistic : public ToDoServerStatistic {
public:
  using ToDoServerStatistic::ToDoServerStatistic;
  void Evaluate() override;
  void OnChanged() override;
};
class ToDoCountLimitStatistic : public ToDoStatistic {
public:
  using ToDoStatistic::ToDoStatistic;
  void Attach() override { AttachTo(kToDoCountLimitObservable); }
  uint32_t GetCurrent() override;
  uint32_t GetMaximum() override;
  void OnChanged() override { CountingUpdate(true, true); }
};
class ToDoClientStatistic : public ToDoStatistic {
public:
  using ToDoStatistic::ToDoStatistic;
  void OnChanged() override { CountingUpdate(true, true); }
};
