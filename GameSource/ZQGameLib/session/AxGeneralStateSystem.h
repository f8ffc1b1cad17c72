// The general states that scripts switch for story scenes: movement forbidden (1), interface
// hidden (2), story shortcuts (3) and cursor hidden (4). A state is entered for a duration and
// leaves on request or on the first update after the duration has run out; leaving the world
// leaves every active state, so whatever a state changed is restored. Also the account's
// hot-key set.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "engine/util/TSingleton.h"

class AxGeneralState {
public:
  AxGeneralState() = default;
  AxGeneralState(const AxGeneralState&) = delete;
  AxGeneralState& operator=(const AxGeneralState&) = delete;
  virtual ~AxGeneralState() = default;

  // Ignored while active; a duration that is not a number counts as 0.
  void Enter(float duration);
  // Ignored while inactive.
  void Leave();
  // Leaves once active and elapsed is above the duration.
  void Tick(float seconds);
  void Refresh() {
    if (m_active) OnRefresh();
  }

  bool IsActive() const { return m_active; }
  float GetDuration() const { return m_duration; }
  float GetElapsed() const { return m_elapsed; }

protected:
  virtual void OnEnter() {}
  virtual void OnLeave() {}
  virtual void OnRefresh() {}

private:
  bool m_active = false;
  float m_duration = 0.0f;
  float m_elapsed = 0.0f;
};

// The local player's movement-forbidden flag (nothing without a local player).
class AxMoveForbiddenState : public AxGeneralState {
protected:
  void OnEnter() override;
  void OnLeave() override;
};

// Visibility condition 1 of the interface root.
class AxUIStoryState : public AxGeneralState {
protected:
  void OnEnter() override;
  void OnLeave() override;
};

// "SysAcceleratorNotifySwitch" ("story" / "default") and "DisableAccOperation" (1 / 0).
class AxAcceleratorState : public AxGeneralState {
protected:
  void OnEnter() override;
  void OnLeave() override;
  void OnRefresh() override { OnEnter(); }
};

// Visibility bit 1 of the mouse cursor.
class AxCursorState : public AxGeneralState {
protected:
  void OnEnter() override;
  void OnLeave() override;
};

// The states by id while the world is entered; the live instance is reachable while it exists.
class AxGeneralStateSystem : public AxGameSystem {
public:
  enum : int32_t { kMoveForbidden = 1, kUIStory = 2, kAccelerator = 3, kCursor = 4 };

  AxGeneralStateSystem();
  ~AxGeneralStateSystem() override;
  static AxGeneralStateSystem* GetInstance();

  // Creates the four states.
  void OnEnterWorld() override;
  // Every active state leaves, then all are deleted.
  void OnLeaveWorld() override;
  void Update(float seconds) override;

  // An id without a state is ignored (IsInState answers false).
  void EnterState(int32_t id, float duration);
  void LeaveState(int32_t id);
  bool IsInState(int32_t id) const;
  void ReloadStates();
  AxGeneralState* GetState(int32_t id) const;

private:
  void LeaveAll();
  std::map<int32_t, std::unique_ptr<AxGeneralState>> m_states;
};

// The script functions; nothing outside the world (IsInGenerateState answers false).
void GenerateStateEnter(int32_t id, float duration);
void GenerateStateLeave(int32_t id);
bool IsInGenerateState(int32_t id);
void GenerateStateReload();

// One key combination: a virtual key (0 none) and whether Shift, Ctrl and Alt must be held.
struct AxCombineKey {
  uint8_t key = 0;
  bool bShift = false;
  bool bCtrl = false;
  bool bAlt = false;
  void Reset() { *this = AxCombineKey(); }
};

// A function's hot keys: its id (0 an empty record) and two key combinations. Always made with
// an id: by-value results of scripts go through a value holder.
struct AxAcceleratorRecord {
  explicit AxAcceleratorRecord(uint8_t id) : functionId(id) {}
  uint8_t functionId = 0;
  AxCombineKey combineKey1;
  AxCombineKey combineKey2;
};

// A list of hot-key records, copied in and out of scripts.
class AxAcceleratorDesc {
public:
  int GetCount() const { return int(m_records.size()); }
  // A zero record past the end.
  AxAcceleratorRecord GetAt(uint8_t index) const;
  // Records with function 0 are not kept; duplicates are.
  void Add(const AxAcceleratorRecord& record);
  void Clear() { m_records.clear(); }
  // Saves the list as the account's set (AxAcceleratorSupport::Save).
  void Commit() const;

  const std::vector<AxAcceleratorRecord>& Records() const { return m_records; }

private:
  std::vector<AxAcceleratorRecord> m_records;
};

typedef struct tagUISET_ACCOUNT UISET_ACCOUNT;  // zqproto.h

// The account's hot-key set, kept by the server (154 down, 155 up): made on first use and kept
// to the end of the run.
class AxAcceleratorSupport : public Singleton<AxAcceleratorSupport> {
public:
  static constexpr size_t kAccountSettingsSize = 408;
  static constexpr size_t kMaxRecords = 100;

  static AxAcceleratorSupport& Instance() { return Get(); }

  // The server's set replaces the current one: items with function 0 are skipped, a key code of
  // 0 leaves its flags clear, bits 5 and 7 mean nothing. Then "AcceleratorNotifySync" when the
  // player had stored the set, else "AcceleratorNotifyResetDefault". Null changes nothing.
  void OnAccountSettings(const UISET_ACCOUNT* settings);
  // Sends the first 100 records as the player's set (155); only once it went out it becomes the
  // current set. False when nothing was sent.
  bool Save(const AxAcceleratorDesc& desc);

  const AxAcceleratorDesc& GetCurrent() const { return m_current; }
  void Clear() { m_current.Clear(); }

private:
  friend class Singleton<AxAcceleratorSupport>;
  AxAcceleratorSupport() = default;
  AxAcceleratorDesc m_current;
};
