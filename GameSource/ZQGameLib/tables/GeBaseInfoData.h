// What the client knows of one character (category 1, under its id): identity, names and home
// server, family and team, level and experience, hit points and mana, fight states, stall and
// title, prestige with the 40 camps, buffs, marriage, legion, shields and a few event values.
// Fields marked so in the record hold their values masked; getters answer plain values.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "GameSource/ZQGameLib/tables/GeData.h"
#include "GameSource/ZQGameLib/tables/GeMaskedValue.h"

// One prestige change: kind 1 state, 2 values, 3 both.
struct PrestigeChange {
  uint32_t campIndex = 0;
  uint32_t kind = 0;
  int64_t oldValue = 0;
  int64_t newValue = 0;
};

// Who hears of the characters' prestige changes and refresh requests: the camp system, which the
// game installs (SetPrestigeListener) at its creation. Without one they go unheard.
class GePrestigeListener {
public:
  virtual ~GePrestigeListener() = default;
  // A character's changed prestige entries.
  virtual void OnPrestigeChanged(uint64_t characterId, const std::vector<PrestigeChange>& changes) = 0;
  // Clears the pending state of a character's camp views.
  virtual void Refresh(uint64_t characterId) = 0;
};

class GeBaseInfoData : public GeData {
public:
  static constexpr uint32_t kCampCount = 40;
  static constexpr size_t kPrestigeEntrySize = 9;  // state byte, two 32-bit values
  static constexpr size_t kScarRecordSize = 31;
  static constexpr size_t kBadgeSize = 12;
  static constexpr uint32_t kMaxBadges = 512;
  static constexpr uint32_t kShieldKinds = 3;
  static constexpr uint32_t kTempCamps = 5;
  // The marriage state stays 2 for this long after the marriage time.
  static constexpr uint32_t kMarriagePendingSeconds = 172801;

  struct PrestigeEntry {
    uint8_t state = 0;
    int32_t first = 0;
    int32_t second = 0;
  };
  // The family scar mark as the server sends it: 24 bytes of data, the 3-byte flag (not always
  // ended by a zero; the scar text is at most its first two bytes) and its start time.
  struct ScarRecord {
    uint8_t data[24] = {};
    char text[3] = {};
    uint32_t startTime = 0;  // server seconds
  };
  struct MarriageRecord {
    uint64_t spouseId = 0;
    std::string spouseName;
    uint32_t time = 0;  // server seconds
    uint32_t value = 0;
  };
  struct Badge {
    uint8_t bytes[kBadgeSize] = {};
  };
  // The attribute record of the attribute-update message.
  struct AttributeRecord {
    uint8_t level = 0;
    uint64_t exp = 0;
    uint64_t maxExp = 0;
    uint64_t expValue2 = 0;
    uint64_t expValue3 = 0;
    uint32_t attribute = 0;
    uint32_t maxHitPoints = 0;
    uint32_t maxMana = 0;
  };

  GeBaseInfoData();
  ~GeBaseInfoData() override;

  // Every record's prestige changes and refresh requests go to the listener (null: none).
  static void SetPrestigeListener(GePrestigeListener* listener);
  static GePrestigeListener* GetPrestigeListener();
  // Told of a record's rising level and of a change of its family id (the world installs the
  // quest triggers' re-check; null: nobody).
  enum RecordChange : int32_t { kLevelRose = 1, kFamilyChanged = 2 };
  using RecordListener = void (*)(uint64_t id, int32_t change);
  static void SetRecordListener(RecordListener listener);

  // ---- readers of the server's byte forms (false for a short body)
  // 40 entries of 9 bytes.
  static bool ReadPrestigeEntries(const uint8_t* bytes, size_t length, std::array<PrestigeEntry, kCampCount>& out);
  static bool ReadScarRecord(const uint8_t* bytes, size_t length, ScarRecord& out);

  // ---- setters (counter rules as each says)
  void SetId(uint64_t id);                        // +1 when it differs; owner of the buff list
  void SetName(const std::string& name);          // +1 when it differs
  void SetTeamLeaderName(const std::string& name);  // +1 when it differs
  void SetBodyKind(uint8_t baseValue, uint32_t stage);  // +1
  void SetFamily(uint64_t familyId, const std::string& familyName);  // +1
  // The family of a state list: id, name and the three activity times; +1 once.
  void SetFamilyInfo(uint64_t familyId, const std::string& familyName, const int32_t (&activity)[3]);
  int32_t GetFamilyActivity(uint32_t index) const { return index < 3 ? m_familyActivity[index] : 0; }
  void SetPosition(float x, float y);             // no count
  void SetHp(int32_t value);                      // these four: +1 when it differs
  void SetMaxHp(int32_t value);
  void SetMp(int32_t value);
  void SetMaxMp(int32_t value);
  void AddHp(int32_t delta);                      // limited by the maximum only; +1 when it differs
  void AddMp(int32_t delta);
  void SetGuardedValue(int32_t value);            // shownHitPoints; no count
  void SetGuardedCounter(uint32_t value);         // the further attribute; +1
  void ApplyAttributeUpdate(const AttributeRecord& record);  // +1
  void SetTempCamp(uint32_t index, int32_t value);  // 0 to 4; no count
  void SetStateValues(int32_t first, int32_t points, int32_t assists, int32_t kills);  // no count
  void SetScar(const ScarRecord& scar);           // +1
  void SetScarState(int32_t value);               // no count
  void SetStateByte(uint8_t value);               // no count
  void SetBadges(uint32_t count, const uint8_t* entries, size_t length);  // +1
  void SetMarriage(const MarriageRecord& marriage);  // +1
  void SetGameplayValue(uint32_t kind, int32_t value);  // kind 0 only; no count
  // Count byte, then 5-byte entries (kind byte, 32-bit value); no count.
  void SetGameplayValues(const uint8_t* list, size_t length);
  void SetLegionId(uint64_t id);                  // no count
  void SetLostType(int32_t value) { m_lostType = value; }
  // The returning-friend days the server counted (its notices store them).
  void SetReturnedDays(uint32_t days) { m_returnedDays = days; }
  uint32_t GetReturnedDays() const { return m_returnedDays; }
  void SetReturnValue(int32_t value) { m_returnValue = value; }
  void SetShieldRate(int32_t value, uint32_t kind);  // kinds 0 to 2; +1
  void SetMaxShield(int32_t value, uint32_t kind);   // kinds 0 to 2; +1
  void SetPrestigeState(uint32_t camp, uint8_t state);
  void SetPrestigeValues(uint32_t camp, int32_t first, int32_t second);
  void SetPrestigeAll(const std::array<PrestigeEntry, kCampCount>& entries);  // +1
  // Buff operations (+1 each, raised before the list tells of its changes), forwarded to the
  // embedded list.
  void RemoveBuff(uint64_t instanceId);
  void AddBuff(const BUFF_INFO& record);
  void UpdateBuffs(size_t count, const BUFF_INFO* records);  // the whole list
  void UpdateBuffValues(size_t count, const BUFF_INFO* records);
  void ClearBuffs();  // only the buff list's own counter

  // The further text line (secondText); +1 when it differs.
  void SetTitle(const char* title);
  // The title of the NPC table's row (kind, key), stored as SetTitle does when it is not empty.
  void SetTitleFromNpcTable(int32_t npcTableKind, int32_t key);

  // ---- fields the message handlers write (each +1)
  void SetMapInfo(uint32_t mapId, uint64_t instanceId, uint16_t mapIndex);
  // The scene line alone (the scene rules).
  void SetMapIndex(uint32_t mapIndex);
  void SetServerId(uint16_t serverId);
  void SetCareer(uint32_t career);
  void SetGender(uint8_t gender);
  void SetLevel(uint8_t level);
  void SetDeadFlag(uint8_t flag);
  void SetMoveSpeed(uint16_t speed);
  void SetFacing(float degrees);
  void SetStateBits(uint8_t bit4, uint32_t bit5, uint32_t bit2);
  void SetPk(uint8_t pvpMode, int32_t pkValue, uint8_t pkRule, uint8_t pkNameColour);
  void SetUnitValue(uint32_t value);
  // The footprint word a unit blocks with, and the ignore-blocking value (1 = ignore).
  void SetBlocking(uint32_t size, int32_t ignore);
  void SetFurtherValues(uint32_t first, uint32_t second);
  void SetExp(uint64_t exp, uint64_t maxExp, uint64_t expValue3);  // +1 for each that differs
  void SetLook(uint32_t headImageIndex, uint32_t lookValue);
  void SetTeam(uint64_t teamId, uint32_t value1, uint32_t value2);
  void SetPitch(uint8_t open, const std::string& name);
  void SetMeditation(bool on) { m_meditation = on; }
  // The serial of the last low-frequency part received (none until one arrives).
  void SetLowFrequencySerial(uint32_t serial) { m_lfSerial = serial, m_hasLfSerial = true; }
  bool IsLowFrequencySerial(uint32_t serial) const { return m_hasLfSerial && m_lfSerial == serial; }
  void SetInvisible(bool on) { m_invisible = on; }
  bool IsInvisible() const { return m_invisible; }
  void SetTitleId(uint8_t titleId);
  void SetNpcHitPercent(int32_t percent);
  void SetTalkBlocked(uint8_t blocked);
  // The full state's hidden flag: only 0 and 1 are stored.
  void SetBlockFlag(uint8_t flag) { if (flag <= 1) m_blockFlag.Set(flag); }
  uint8_t GetBlockFlag() const { return m_blockFlag.Get(); }
  void SetTowerValue(uint32_t value);
  void SetOnceRewardBits(uint64_t bits);
  void SetLookStamp(uint8_t hasLook, uint8_t lookCurrent, uint32_t lookStamp);

  // ---- getters
  uint64_t GetId() const { return m_id; }
  uint64_t GetFamilyId() const { return m_familyId; }
  const std::string& GetFamilyName() const { return m_familyName; }
  uint32_t GetMapId() const { return m_mapId; }
  uint64_t GetMapInstanceId() const { return m_mapInstanceId; }
  uint32_t GetMapIndex() const { return m_mapIndex.Get(); }
  const std::string& GetName() const { return m_name; }
  uint16_t GetServerId() const { return m_serverId; }
  const std::string& GetSecondText() const { return m_secondText; }
  uint8_t GetGender() const { return m_gender.Get(); }
  uint32_t GetCareer() const { return m_career.Get(); }
  uint8_t GetLevel() const { return m_level.Get(); }
  uint8_t GetDeadFlag() const { return m_deadFlag.Get(); }
  uint16_t GetMoveSpeed() const { return m_moveSpeed.Get(); }
  int32_t GetHp() const { return m_hitPoints.Get(); }
  int32_t GetMaxHp() const { return m_maxHitPoints.Get(); }
  int32_t GetMp() const { return m_mana.Get(); }
  int32_t GetMaxMp() const { return m_maxMana.Get(); }
  float GetPositionX() const;
  float GetPositionY() const;
  float GetFacing() const { return m_facing; }
  uint8_t GetStateBit4() const { return m_stateBit4.Get(); }
  uint32_t GetStateBit5() const { return m_stateBit5; }
  uint32_t GetStateBit2() const { return m_stateBit2.Get(); }
  uint8_t GetPvpMode() const { return m_pvpMode.Get(); }
  int32_t GetPkValue() const { return m_pkValue.Get(); }
  uint8_t GetPkRule() const { return m_pkRule.Get(); }
  uint8_t GetPkNameColour() const { return m_pkNameColour.Get(); }
  uint32_t GetUnitValue() const { return m_unitValue.Get(); }
  uint32_t GetBlockSize() const { return m_blockSize.Get(); }
  int32_t GetIgnoreBlocking() const { return m_ignoreBlocking.Get(); }
  uint32_t GetFurtherValue(uint32_t index) const { return index < 2 ? m_furtherValues[index].Get() : 0; }
  uint64_t GetExp() const { return m_exp; }
  uint64_t GetExpValue2() const { return m_expValue2; }
  // The offline experience ("AxSetRoleOfflineExp"): +1 always.
  void SetExpValue2(uint64_t value) { m_expValue2 = value, AddChange(); }
  uint64_t GetMaxExp() const { return m_maxExp; }
  uint64_t GetExpValue3() const { return m_expValue3; }
  uint64_t GetGrowthExp() const { return m_growthExp; }
  uint64_t GetSealExp() const { return m_sealExp; }
  uint32_t GetHeadImageIndex() const { return m_headImageIndex; }
  uint32_t GetLookValue() const { return m_lookValue; }
  uint64_t GetTeamId() const { return m_teamId; }
  bool IsTeamLeader() const { return m_isTeamLeader != 0; }
  const std::string& GetTeamLeaderName() const { return m_teamLeaderName; }
  uint32_t GetTeamValue(uint32_t index) const { return index < 2 ? m_teamValues[index] : 0; }
  uint8_t GetPitchOpen() const { return m_pitchOpen; }
  bool GetMeditation() const { return m_meditation; }
  const std::string& GetPitchName() const { return m_pitchName; }
  uint8_t GetTitleId() const { return m_titleId; }
  int32_t GetNpcHitPercent() const { return m_npcHitPercent.Get(); }
  int32_t GetShownHitPoints() const { return m_shownHitPoints.Get(); }
  uint8_t GetTalkBlocked() const { return m_talkBlocked.Get(); }
  uint32_t GetAttribute() const { return m_attribute.Get(); }
  int32_t GetTempCamp(uint32_t index) const { return index < kTempCamps ? m_tempCamps[index].Get() : 0; }
  int32_t GetBattleValue(uint32_t index) const { return index < 4 ? m_battleValues[index] : 0; }
  const ScarRecord& GetScarRecord() const { return m_scar; }
  int32_t GetScarState() const { return m_scarState.Get(); }
  // Minutes of the family scar table × 60 + the start time − the current server seconds; 0
  // without the table.
  int32_t GetScarRemaining() const;
  std::string GetScarText() const;
  uint32_t GetTowerValue() const { return m_towerValue; }
  uint8_t GetStateByte() const { return m_stateByte; }
  const std::vector<Badge>& GetBadges() const { return m_badges; }
  const AxBuffData& GetBuffs() const { return m_buffs; }
  const AxBuffInfo& GetBuffEntry(size_t index) const { return m_buffs.GetEntry(index); }
  size_t GetBuffCount() const { return m_buffs.GetCount(); }
  const AxBuffInfo& FindBuff(int32_t buffId) const { return m_buffs.FindById(buffId); }
  const AxBuffInfo& FindBuffByInstance(uint64_t instanceId) const { return m_buffs.FindByInstance(instanceId); }
  const PrestigeEntry* GetPrestigeEntry(uint32_t camp) const;
  const MarriageRecord& GetMarriage() const { return m_marriage; }
  // 1 married; 2 within 172801 s of the marriage time (or before it); else 0.
  int32_t GetMarriageState() const;
  std::string GetSpouseName() const;
  uint32_t GetGameplayValue(uint32_t kind) const { return kind == 0 ? m_gameplayValue : 0; }
  uint64_t GetLegionId() const { return m_legionId; }
  // The script's "AxGetLegionName" of the legion id; empty without a legion or a result.
  std::string GetLegionName() const;
  uint64_t GetOnceRewardBits() const { return m_onceRewardBits; }
  int32_t GetLostType() const { return m_lostType; }
  int32_t GetReturnValue() const { return m_returnValue; }
  int32_t GetMaxShield(uint32_t kind) const { return kind < kShieldKinds ? m_maxShields[kind] : 0; }
  int32_t GetShieldRate(uint32_t kind) const { return kind < kShieldKinds ? m_shieldRates[kind] : 0; }
  // rate / 10000 × maximum, truncated; 0 when either is 0 or the kind is out of range.
  int32_t GetShield(uint32_t kind) const;
  int32_t GetShieldSum() const { return GetShield(1) + GetShield(2); }
  // The hit points the head frames add to the shown ones: the shields of kinds 1 and 2, each
  // rate / 10000 × maximum of the unsigned values, in exact integer arithmetic.
  int64_t GetBonusHP() const;
  static int64_t BonusPart(uint32_t rate, uint32_t maximum);
  // The player's achievement points (the record's further attribute).
  uint32_t GetAchievementPoints() const { return m_attribute.Get(); }
  bool GetRelationToMainPlayer() const;
  uint8_t HasLook() const { return m_hasLook; }
  uint8_t IsLookCurrent() const { return m_lookCurrent; }
  uint32_t GetLookStamp() const { return m_lookStamp; }
  // The first (full record) and second (change record) data-received flags; other indexes: none.
  void SetDataReceived(int32_t index, bool on) {
    if (index == 0 || index == 1) m_dataReceived[index] = on ? 1 : 0;
  }
  bool IsDataReceived(int32_t index) const { return (index == 0 || index == 1) && m_dataReceived[index] != 0; }

private:
  // One change for each of n fields written.
  void AddChanges(uint32_t n) {
    while (n--) AddChange();
  }
  void ReportPrestige(std::vector<PrestigeChange>& changes) const;
  void UpdateTeamLeaderFlag() { m_isTeamLeader = m_teamLeaderName == m_name ? 1 : 0; }

  uint64_t m_id = 0;
  uint8_t m_dataReceived[2] = {0, 0};
  uint32_t m_lfSerial = 0;
  bool m_hasLfSerial = false;
  bool m_invisible = false;
  uint64_t m_familyId = 0;
  std::string m_familyName;
  int32_t m_familyActivity[3] = {0, 0, 0};
  uint32_t m_mapId = 0;
  uint64_t m_mapInstanceId = 0;
  GeMasked32<uint32_t> m_mapIndex;
  std::string m_name;
  uint16_t m_serverId = 0;
  std::string m_secondText;
  GeMasked8 m_gender;
  GeMasked32<uint32_t> m_career;
  GeMasked8 m_level;
  GeMasked8 m_deadFlag;
  GeMasked16 m_moveSpeed;
  GeMasked32<int32_t> m_hitPoints;
  GeMasked32<int32_t> m_maxHitPoints;
  GeMasked32<int32_t> m_mana;
  GeMasked32<int32_t> m_maxMana;
  GeMasked32<float> m_position[2];  // y first
  float m_facing = 0.0f;
  GeMasked8 m_stateBit4;
  uint32_t m_stateBit5 = 0;
  GeMasked8 m_pvpMode;
  GeMasked32<int32_t> m_pkValue;
  GeMasked8 m_pkRule;
  GeMasked8 m_pkNameColour;
  GeMasked32<uint32_t> m_unitValue{257};
  GeMasked32<uint32_t> m_blockSize;
  GeMasked32<int32_t> m_ignoreBlocking;
  GeMasked32<uint32_t> m_stateBit2;
  GeMasked32<uint32_t> m_furtherValues[2];
  uint64_t m_exp = 0;
  uint64_t m_expValue2 = 0;
  uint64_t m_maxExp = 0;
  uint64_t m_expValue3 = 0;
  uint64_t m_growthExp = 0;
  uint64_t m_sealExp = 0;
  uint32_t m_headImageIndex = 0;
  uint32_t m_lookValue = 0;
  uint64_t m_teamId = 0;
  uint8_t m_isTeamLeader = 0;
  std::string m_teamLeaderName;
  uint32_t m_teamValues[2] = {};
  std::array<PrestigeEntry, kCampCount> m_prestige{};
  uint8_t m_pitchOpen = 0;
  bool m_meditation = false;
  std::string m_pitchName;
  uint8_t m_titleId = 0;
  GeMasked32<int32_t> m_npcHitPercent{100};
  GeMasked32<int32_t> m_shownHitPoints;
  GeMasked8 m_talkBlocked;
  GeMasked8 m_blockFlag;
  GeMasked32<uint32_t> m_attribute;
  GeMasked32<int32_t> m_tempCamps[kTempCamps];
  int32_t m_battleValues[4] = {};
  ScarRecord m_scar;
  GeMasked32<int32_t> m_scarState{-1};
  AxBuffData m_buffs;
  uint32_t m_towerValue = 0;
  uint8_t m_stateByte = 0;
  std::vector<Badge> m_badges;
  MarriageRecord m_marriage;
  uint32_t m_gameplayValue = 0;
  uint64_t m_legionId = 0;
  uint64_t m_onceRewardBits = 0;
  int32_t m_lostType = -1;
  uint32_t m_returnedDays = 0;
  int32_t m_returnValue = 0;
  int32_t m_maxShields[kShieldKinds] = {};
  int32_t m_shieldRates[kShieldKinds] = {};
  uint8_t m_hasLook = 0;
  uint8_t m_lookCurrent = 0;
  uint32_t m_lookStamp = 0;
};

// The local player unit's relation test, registered by the unit code: true when the local player
// stands in relation to the character. Without it (or without a local player) false.
using MainPlayerRelationQuery = bool (*)(uint64_t characterId);
void SetMainPlayerRelationQuery(MainPlayerRelationQuery query);
