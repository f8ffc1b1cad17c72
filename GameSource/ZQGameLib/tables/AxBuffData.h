// A character's buff list: up to 128 buffs as the server sends them (BUFF_INFO), each resolved to
// its buff resource through the buff table. Every change is told to the scripts ("FireEvent" with
// "OnBuffChange") and to the owner's character, after the change, over copies.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct tagBUFF_INFO;
typedef struct tagBUFF_INFO BUFF_INFO;  // the server's buff record (zqproto.h)
class AxBuffRes;

// How a buff changed.
enum AxBuffChange : int32_t {
  kBuffAddedByList = 0,  // added by a full update
  kBuffAdded = 1,
  kBuffRemovedByList = 2,  // removed by a full update or by Clear
  kBuffRemoved = 3,
  kBuffValuesUpdated = 4,
  kBuffStateChanged = 5,  // a shield's state: sent to the character directly
};

// One buff as the client holds it; scripts receive copies. An empty entry has buff id -1 and no
// resource.
struct AxBuffInfo {
  bool valid = false;
  int32_t buffId = -1;
  uint64_t instanceId = 0;
  const AxBuffRes* res = nullptr;  // owned by the buff table
  int32_t remaining = 0;           // milliseconds
  int32_t duration = 0;            // milliseconds
  uint32_t startTick = 0;          // the millisecond clock when filled
  int32_t params[5] = {};

  // Empties the entry, then resolves the record's buff id; unresolved, it stays empty.
  void Fill(const BUFF_INFO& record);
  // Remaining = start + duration - now (unsigned milliseconds, across the clock's wrap), at least 0.
  void Update(uint32_t now);
  void Clear() { *this = AxBuffInfo(); }

  // ---- the script class's methods
  bool IsValid() const { return valid; }
  void SetValid(bool on) { valid = on; }
  int32_t GetID() const { return buffId; }
  uint64_t GetInstanceID() const { return instanceId; }
  int32_t GetExpireLength() const { return duration; }
  int32_t GetCurrentExpire() const { return remaining; }
  // Without a resource: -1 for the type, sub type and both groups; 0 for priority and kind;
  // empty texts, false flags.
  int32_t GetType() const;
  int32_t GetSubType() const;
  const char* GetName() const;
  const char* GetDesc() const;
  const char* GetSelfDesc() const;
  const char* GetIcon() const;
  bool IsDebuff() const;
  bool IsCanRemove() const;
  bool IsCanEliminate() const;
  bool IsShowTime() const;
  int32_t GetHintSpellGroupId() const;
  int32_t GetBuffGroupId() const;
  int32_t GetBuffPriority() const;
  const char* GetHeadIcon() const;
  int32_t GetBuffKind() const;
  bool IsCanShow() const;  // the icon is not empty
  int32_t GetParam(int32_t index) const;  // the entry's own; 0 past index 4
  std::string ToString() const;
};

// Told of every change after the scripts (installed by the game module: the owner's character
// is looked up for each notice).
using AxBuffOwnerNotice = void (*)(uint64_t ownerId, const AxBuffInfo& entry, int32_t kind);
void SetBuffOwnerNotice(AxBuffOwnerNotice notice);

class AxBuffData {
public:
  static constexpr size_t kMaxEntries = 128;

  void SetOwnerId(uint64_t id) { m_ownerId = id; }
  uint64_t GetOwnerId() const { return m_ownerId; }

  // Replaces the list; a count above 128 is ignored. Resolved new instances are told kind 0 in
  // record order, then dropped ones kind 2 in their old order; unresolved records stay, invalid.
  void UpdateFromServer(size_t count, const BUFF_INFO* records);
  // Ignored when 128 entries or the instance are held; else appended (resolved or not), kind 1.
  void Add(const BUFF_INFO& record);
  // The first entry of the instance: the last entry takes its place; kind 3.
  void Remove(uint64_t instanceId);
  // Each record refills the held entry of its instance (kind 4); others are skipped.
  void UpdateValues(size_t count, const BUFF_INFO* records);
  // Empties the list; kind 2 for each former entry in order.
  void Clear();

  const AxBuffInfo& FindById(int32_t buffId) const;
  const AxBuffInfo& FindByInstance(uint64_t instanceId) const;
  const AxBuffInfo& GetEntry(size_t index) const;
  size_t GetCount() const { return m_entries.size(); }
  uint32_t GetChangeCount() const { return m_changes; }

  // The scripts' "OnBuffChange" event, then the owner's character.
  static void NotifyChange(uint64_t ownerId, const AxBuffInfo& entry, int32_t kind);
  static const AxBuffInfo& Empty();

private:
  struct Notice {
    AxBuffInfo entry;
    int32_t kind;
  };
  // Sends the notices; the list may be changed or gone by then, so only the copies are read.
  static void Send(uint64_t ownerId, const std::vector<Notice>& notices);
  int IndexOfInstance(uint64_t instanceId) const;

  uint64_t m_ownerId = 0;
  std::vector<AxBuffInfo> m_entries;
  uint32_t m_changes = 0;
};
