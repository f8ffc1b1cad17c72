// The general states that scripts switch for story scenes: movement forbidden (1), interface
// hidden (2), story shortcuts (3) and cursor hidden (4). A state is entered for a duration and
// leaves on request or on the first update after the duration has run out; leaving the world
// leaves every active state, so whatever a state changed is restored. Also the account's
// keyboard shortcut records.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"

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
  void RefreshStates();
  AxGeneralState* GetState(int32_t id) const;

private:
  void LeaveAll();
  std::map<int32_t, std::unique_ptr<AxGeneralState>> m_states;
};

// The equipment remould's server answers (least form: the last product and acknowledgement
// records kept with their counts). Made on first use, destroyed at exit.
class AxEquipRemoldSupport {
public:
  static AxEquipRemoldSupport& Instance();
  void OnProductSync(const void* body, size_t length);
  void OnAckRsp(const void* body, size_t length);
  int32_t GetProductSyncCount() const { return m_productSyncs; }
  int32_t GetAckCount() const { return m_acks; }

private:
  AxEquipRemoldSupport() = default;
  std::vector<uint8_t> m_product;
  std::vector<uint8_t> m_ack;
  int32_t m_productSyncs = 0;
  int32_t m_acks = 0;
};

// The script functions; nothing outside the world (IsInGenerateState answers false).
void GenerateStateEnter(int32_t id, float duration);
void GenerateStateLeave(int32_t id);
bool IsInGenerateState(int32_t id);
void GenerateStateReload();

// One shortcut record (9 bytes): an action id and two bindings of a virtual key and three
// modifier flags; a binding whose key is 0 is empty and has its flags 0.
// One key combination: a virtual key and whether Shift, Ctrl and Alt must be held.
struct AxCombineKey {
  uint8_t key = 0;
  bool bShift = false;
  bool bCtrl = false;
  bool bAlt = false;
  void Reset() { *this = AxCombineKey(); }
};

struct AxAcceleratorRecord {
  using Binding = AxCombineKey;
  uint8_t action = 0;
  Binding bindings[2];
  static constexpr size_t kSize = 9;
};

// The account's keyboard shortcut records, made on first use and kept to the end of the run.
class AxAcceleratorSupport {
public:
  static AxAcceleratorSupport& Get();

  std::vector<AxAcceleratorRecord>& GetRecords() { return m_records; }
  // Whole 9-byte records from the bytes (a remainder is ignored); an empty binding's flags read 0.
  void Load(const uint8_t* bytes, size_t length);
  // The records as 9-byte records.
  std::vector<uint8_t> Save() const;
  void Clear() { m_records.clear(); }
  // Sends the first 100 records as the account's hot-key set (155, UISET_ACCOUNT, marked as set by
  // the player); when it went out they become the current records. False when nothing was sent.
  bool Commit(const std::vector<AxAcceleratorRecord>& records);

  // The account's key settings block of the server (UISET_ACCOUNT: count, 100 four-byte items,
  // the saved flag), kept as received; a short body is zero-filled.
  static constexpr size_t kAccountSettingsSize = 408;
  void ApplyAccountSettings(const void* body, size_t length);
  const uint8_t* GetAccountSettings() const { return m_accountSettings; }
  bool HasAccountSettings() const { return m_hasAccountSettings; }

private:
  AxAcceleratorSupport() = default;
  std::vector<AxAcceleratorRecord> m_records;
  uint8_t m_accountSettings[kAccountSettingsSize] = {};
  bool m_hasAccountSettings = false;
};
