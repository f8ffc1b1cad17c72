// The worn soul gem's information provider: the description of its row (soul-gem table 116, the
// spell and buff rows it names), its state from the server's synchronisation (message 2151), the
// matrix durability (2152), today's practice (the answers of 2149's operations 4 and 5) and the
// events the soul-gem panels hear.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/util/TSingleton.h"

struct tagRES_SHIKIGAMI;

// The client handle of the soul-gem equipment worn in slot 17 of the main player; 0 for none.
uint32_t AxSKGMGetEquipedId();

// One skill slot of a soul-gem equipment: its colour, what it realises and the spell (or talent).
struct AxSKGMSkillSlotInfo {
  uint8_t color = 0;
  uint8_t realizeType = 0;  // 0 nothing, 1 a spell, 2 a talent
  uint32_t spellId = 0;
};
constexpr uint8_t kSKGMRealizeSpell = 1;
// The opened skill slots of the soul-gem equipment of the handle; 0 for another item or none.
int32_t AxSKGMOpenedSkillSlotGetCount(uint32_t handle);
// Skill slot 1..8 of the soul-gem equipment, opened or not; zeros for another slot or item.
AxSKGMSkillSlotInfo AxSKGMSkillSlotGetInfo(uint32_t handle, int32_t slot);
// Manifests the worn soul gem (2149, operation 1), unless the player is dying (action states 6
// and 16) or keeps a stall (15); nothing outside the world (no item manager or no player) or
// without a connection.
void AxFireSkgmSpell();

// The sizes of the soul-gem record's texts.
constexpr size_t C_RES_SHIKIGAMI_STRING_BUFF_SIZE = 256;
constexpr size_t C_RES_SHIKIGAMI_TEXT_BUFF_SIZE = 256;
constexpr size_t C_RES_EOT_STRING_BUFF_SIZE = 256;
constexpr size_t C_RES_BUFF_RELAT_STRING_BUFF_SIZE = 256;

// The description and state of one soul gem, as the scripts read it.
struct AxSKGMInfo {
  uint32_t localTableId = 0;  // the row id; 0 (or all bits set) for none
  uint32_t state = 0;
  int64_t spirit = 0;
  uint32_t soul = 0;
  char szName[C_RES_SHIKIGAMI_STRING_BUFF_SIZE] = {};
  char szDesc[C_RES_SHIKIGAMI_TEXT_BUFF_SIZE] = {};
  int32_t iLevel = 0;
  int32_t iSoul_capacity = 0;
  int64_t iSpiritForLevelUp = 0;
  int32_t iAffect_duration = 0;
  float fCooldownTime = 0.0f;
  int32_t iAppearance_id = 0;
  char szEotName[C_RES_EOT_STRING_BUFF_SIZE] = {};
  float eotInterval = 0.0f;
  int32_t targets = 0;
  int32_t eotLevel = 0;
  int32_t nextEotSKGMLevel = 0;
  int32_t minDamage = 0;
  int32_t maxDamage = 0;
  char cbeName[C_RES_BUFF_RELAT_STRING_BUFF_SIZE] = {};
  char cbeDesc[C_RES_BUFF_RELAT_STRING_BUFF_SIZE] = {};
  int32_t cbeLevel = 0;
  int32_t nextCbeSKGMLevel = 0;
  int32_t practiceDailyMax = 0;
  int32_t practiceTodayTimes = 0;
  double practiceGotExp = 0.0;
  double practiceExpCost = 0.0;
};

class AxSKGMInfoPovider : public Singleton<AxSKGMInfoPovider> {
public:
  static constexpr int32_t kSoulGemSlot = 17;
  static constexpr int32_t kOperAbsorbExp = 4;
  static constexpr int32_t kOperGetAbsorbInfo = 5;

  static AxSKGMInfoPovider& Instance() { return Get(); }

  // A row id other than 0 and all bits set.
  bool HasSKGM() const;
  // Without a soul gem or the main player's record: false. A level below the player's level - 1
  // may always grow; else the spirit must stay below the level-up spirit - 1.
  bool CanGetExp() const;
  // The row's texts, figures, spell cooldown and both buffs; false when the store, table 116,
  // the row, the buff table or either buff is missing. State, spirit, soul and practice fields
  // are left as they are.
  bool FillInfo(AxSKGMInfo& info, uint32_t rowId) const;
  // The server's synchronisation (message 2151).
  void OnSyncInfo(uint32_t rowId, uint32_t state, uint64_t spirit, uint32_t soul, uint32_t syncType);
  // The matrix durability of the worn soul gem (message 2152).
  void SetMatrixDuration(uint32_t duration);
  // Today's practice count; recomputes what one practice gives and costs.
  void OnGetAbsorbInfoRsp(int32_t count);
  // The experience one practice gained.
  void OnAbsorbExpRsp(uint64_t exp);
  // Operation 5 and 4 of message 2149; nothing without a connection.
  void QueryTodayPracticeInfo();
  void CommitPractice();

  const AxSKGMInfo& GetInfo() const { return m_info; }
  // The client handle of the soul gem seen at the last synchronisation.
  uint32_t GetLastHandle() const { return m_lastHandle; }
  // Back to the state of a new session (tests, world left).
  void Reset();

private:
  friend class Singleton<AxSKGMInfoPovider>;
  AxSKGMInfoPovider() = default;

  static void SendOperation(int32_t operation);

  AxSKGMInfo m_info;
  uint32_t m_lastHandle = 0;
};
