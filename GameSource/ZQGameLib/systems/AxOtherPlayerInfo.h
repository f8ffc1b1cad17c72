// Inspecting another player: the request for its details (2088), the answer (2089) kept as a
// profile, a base and an appearance record and items in an equipment container of its own, and
// the queries the inspect panels make of it. The money totals of the player's own purse beside.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/tables/EquipSlotSummary.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"

class NetMsgBody;
class ZQItem;
struct tagACTOR_SCAR_INFO;

// The scar mark a family has set on a player; a new one is id 0, two empty texts and time 0.
struct AxScarInfo {
  AxIdType ullFamily_rid;
  std::string szFamily_name;
  std::string szFamily_flag;
  uint32_t dwAppear_time = 0;

  // From the packed server record (31 bytes: id, 16-byte name, 3-byte flag, time), each text up
  // to its zero byte within its field; null changes nothing.
  void SetInfo(const tagACTOR_SCAR_INFO* source);
};

// What the inspect panels read; a new profile holds empty texts and zeros.
struct AxPlayerProfile {
  std::string Name;
  AxIdType Id;  // 64-bit values the scripts read and write as id objects
  int32_t Title = 0;
  std::string TitleName, TitleTip, TitleStyle;
  std::string FamilyName, FlagName;
  int32_t TTTLevel = 0;
  AxScarInfo ScarInfo;
  int32_t Career = 0, Level = 0, GS = 0, SkillDiscipline = 0, Strength = 0, Stamina = 0, Nimbus = 0, Spirit = 0,
          Luck = 0, Phy = 0, Eng = 0, PK = 0, MaxHP = 0, MaxMP = 0, MaxPhyAttack = 0, MinPhyAttack = 0,
          MaxMagAttack = 0, MinMagAttack = 0, PhyHit = 0, MagHit = 0, PhyDef = 0, MagDef = 0,
          CriticalStrikeRate = 0, Dodge = 0, Penetration = 0, Toughness = 0, PhyAttackStrength = 0,
          PhyAttackResist = 0, MagAttackStrength = 0, MagAttackResist = 0, FameValue = 0, ServerLevelLimit = 0,
          DaysToNextServerLevelLimit = 0;
  AxIdType TodayExpLeft, ForzenExp;
  std::string MarriageText;
  int32_t nMarriageType = 0;
  uint32_t LastMarriageTime = 0;
  int32_t Charm = 0;
};

// What the provider asks of the floors above it (installed by the game module).
struct OtherPlayerInfoHooks {
  // The game text of an answer's error code.
  void (*showError)(int32_t code) = nullptr;
  // The own character panel at a page and item (inspecting oneself).
  void (*openOwnPage)(int32_t page, int32_t item) = nullptr;
  // The window's avatar canvas shows the character of the records.
  void (*showAvatar)(const char* window, const GeBaseInfoData& base, const GeFigureInfoData& figure) = nullptr;
};
void SetOtherPlayerInfoHooks(const OtherPlayerInfoHooks& hooks);

class AxOtherPlayerInfoProvider {
public:
  static constexpr int kRequestMessage = 2088;
  static constexpr int32_t kItemReason = 17;
  static constexpr int32_t kEquipSlots = 20;
  static constexpr int32_t kOwnPage = 155, kOwnPageItem = 159;
  static constexpr size_t kNameBytes = 31;
  // The kinds every request asks for.
  static constexpr uint8_t kAskedKinds[9] = {1, 2, 3, 4, 5, 6, 8, 9, 11};

  static AxOtherPlayerInfoProvider& Instance();

  // Nothing for an empty name; oneself (by id, or by name with id 0) opens the own panel.
  void WatchOtherPlayer(const char* name, uint64_t id);
  void OnWatchActorInfoRsp(const void* body, size_t length);
  void OnWatchActorInfoRsp(const NetMsgBody& body);
  void UpdateOtherPlayerAvatar(const char* window) const;

  bool IsPending() const { return m_pending; }
  const std::string& GetRequestedName() const { return m_requestedName; }
  const AxPlayerProfile& GetProfile() const { return m_profile; }
  const GeBaseInfoData& GetBaseRecord() const { return m_base; }
  const GeFigureInfoData& GetFigureRecord() const { return m_figure; }
  uint32_t GetShowBitmap() const { return m_showBitmap; }
  const std::vector<uint32_t>& GetEquipItems() const { return m_equipItems; }
  const std::vector<uint32_t>& GetMountItems() const { return m_mountItems; }
  // Three texts per badge: tooltip and the two icon images.
  const std::vector<std::string>& GetBadgeIcons() const { return m_badgeIcons; }
  // The set level (0, or 2 to 5) the inspected player's equipment gives the item's set; 0 without
  // an answer, for an item that is no equipment or has no set.
  int32_t GetEquipSetPieces(const ZQItem* item) const;
  // The equipment container (the tooltips read the inspected player's equipment from it).
  GeInfoDataBase* GetEquipContainer() { return m_container.get(); }
  int32_t GetWatchAnswerCount() const { return m_answers; }
  // Back to a new provider (tests).
  void Reset();

private:
  AxOtherPlayerInfoProvider();
  void ReleaseItems();
  void ReadInfo(uint8_t kind, const NetMsgBody& data);
  void AttachSoulGemGoods(const NetMsgBody& body);

  bool m_pending = false;
  std::string m_requestedName;
  std::unique_ptr<GeOtherBagInfoData> m_container;
  GeBaseInfoData m_base;
  GeFigureInfoData m_figure;
  uint32_t m_showBitmap = 0;
  AxPlayerProfile m_profile;
  std::vector<uint32_t> m_equipItems;
  std::vector<uint32_t> m_mountItems;
  std::vector<std::string> m_badgeIcons;
  EquipSlotSummary m_summary;
  bool m_hasData = false;
  int32_t m_answers = 0;
};

// The player's money of a kind: 0 silver, 1 silver and silver notes, 2 gold, 3 gold and gold
// notes; any other kind, or no player data, 0.
enum : int32_t { AX_MONEY_SILVER = 0, AX_MONEY_SILVER_TICKET = 1, AX_MONEY_GOLD = 2, AX_MONEY_GOLD_TICKET = 3 };
uint64_t GetPlayerMoneyTotal(int32_t kind);
