// The owner of the war instances of one stay in the world and of what the fort and capitol NPC
// panels show: the fort's income and hireable posts, the capitol's siege instruments and
// participants, the queue of capitol assistance invitations and the fort information model. It
// answers for the local player's map whether a war runs and which title icon a family shows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/social/AxWarInstance.h"

class NetMsgBody;
struct tagRES_FORT_CONFIG;

// FORT_EMPLOYEE_NPC_INFO
struct FortEmployeeNpc {
  int32_t npcType = 0, x = 0, y = 0, employed = 0;  // FORT_NPC_EMPLOIED_NOT 0, _READY 1
};
// CAPITOL_INST_NODE
struct CapitolInstrument {
  uint32_t typeId = 0, x = 0, y = 0;  // centimetres
  uint8_t used = 0;
};
// CAPITOL_FAMILY_NODE
struct CapitolParticipant {
  uint64_t familyId = 0;
  std::string familyName;
};
// A capitol assistance invitation waiting in the bubble queue.
struct CapitolInviteNotice {
  int32_t id = 0;
  std::string familyName, inviterName, text;
  uint64_t familyId = 0, inviterId = 0;
  int32_t mapId = 0;
};

class WarManager : public GameMemObj {
public:
  static constexpr int32_t kMaxPosts = 20;            // FORT_NPC_MAX_NUM
  static constexpr int32_t kMaxInstruments = 100;
  static constexpr int32_t kMaxParticipants = 64;
  static constexpr int32_t kCapitolCategory = 39;
  static constexpr int32_t kParticipantMapId = 10037;
  enum Panel : int32_t { kNpcListPanel = 49, kIncomePanel = 50, kFortInfoPanel = 51, kInstrumentPanel = 52 };

  WarManager();
  ~WarManager() override;
  // The manager of the current stay; null outside the world.
  static WarManager* GetInstance();

  // ---- instances
  AxCapitolInstance* FindCapitolInstance(int32_t capitolTid) const;
  AxCapitolInstance* FindCapitolInstanceByMap(int32_t mapId) const;
  AxFortInstance* FindFortInstance(int32_t fortId) const;
  AxFortInstance* FindFortInstanceByMap(int32_t mapId) const;
  AxCapitolInstance* GetOrCreateCapitolInstance(int32_t capitolTid, int32_t mapId);
  AxFortInstance* GetOrCreateFortInstance(int32_t fortId, int32_t mapId);
  // The instances of the map the local player stands on; null without its base record.
  AxCapitolInstance* GetPlayerWarInstance() const;
  AxFortInstance* GetPlayerFortInstance() const;
  // The war of the player's current map, a fort or a capitol war; null when none.
  AxWarInstance* GetCurrentMapWar() const;
  bool IsInCapitolWar() const;
  bool IsInFortWar() const;
  // The title icon over members of the family in the player's war; empty outside a war map.
  std::string GetWarTitleIcon(uint64_t familyId) const;
  // Every character's and the local player's titles shown again.
  void RefreshWarState();
  void Update(float seconds);
  // Drops every instance and the instrument and participant lists (entering the world).
  void Clear();

  // ---- the fort NPC panels
  void OnIncomeRsp(uint32_t income, int32_t miners, int32_t fortId);
  // FORT_EMPLOYEE_NPC_INFO records of 16 bytes; count kept to 0..20 and the records present.
  void OnEmployeePointList(const NetMsgBody& records, int32_t count, int32_t fortId);
  int32_t GetEmployeeCount() const { return int32_t(m_posts.size()); }
  const FortEmployeeNpc* GetEmployeeAt(int32_t index) const;
  // FORT_MSGID_EMPLOY_NPC_REQ for the post; false outside the list or without the network.
  bool SendEmployNpc(int32_t index);
  void FormatEmployeeRow(std::vector<std::string>& out, int32_t index) const;
  void FormatIncome(std::string& out) const;
  void FormatHourlyIncome(std::string& out) const;
  void FormatIncomeLimit(std::string& out) const;
  // The income box's three texts and a post list row (six cells; empty outside the list).
  std::string GetFortIncomePerHourText() const;
  std::string GetFortIncomeTotalText() const;
  std::string GetFortIncomeLimitText() const;
  std::vector<std::string> BuildEmployeePostRow(int32_t index) const;
  // The hire request for the post of the row; nothing for an invalid row.
  bool HireFortNpc(int32_t index) { return SendEmployNpc(index); }
  int32_t GetPanelFortId() const { return m_panelFortId; }
  uint32_t GetIncome() const { return m_income; }
  int32_t GetMinerCount() const { return m_miners; }

  // ---- the capitol NPC panel
  // CAPITOL_WAR_INST_LIST_GET_RSP (result, map id, count, 13-byte records); false for a failure.
  bool OnInstListRsp(const NetMsgBody& body);
  int32_t GetInstrumentCount() const { return int32_t(m_instruments.size()); }
  const CapitolInstrument* GetInstrumentAt(int32_t index) const;
  void ClearInstruments() { m_instruments.clear(); }
  void RequestParticipantList(int32_t type, int32_t npcFuncId, uint32_t npcLow, uint32_t npcHigh);
  // CAPITOL_WAR_PARTI_LIST_RSP_PKG (selector, result, map id, type, count, 24-byte records).
  void OnPartiListRsp(const NetMsgBody& body);
  int32_t GetParticipantListType() const { return m_participantType; }
  int32_t GetParticipantCount() const { return int32_t(m_participants.size()); }
  const CapitolParticipant* GetParticipantAt(int32_t index) const;
  // CAPITOL_WAR_LEVELUP_INST_RSP (NPC id 8, function 4, instrument 4, result 4).
  void OnLevelupInstRsp(const NetMsgBody& body);

  // ---- capitol assistance invitations
  void OnInviteNotify(const char* text, const CapitolInviteNotice* notice);
  void UseBubbleByCapitol(int32_t noticeId);
  void AnswerCapitolInvite(uint8_t agree);
  const std::vector<CapitolInviteNotice>& GetInviteQueue() const { return m_invites; }
  const CapitolInviteNotice& GetCurrentInvite() const { return m_currentInvite; }

  AxFortInfoLookUpModel* GetFortInfoModel() const { return m_fortInfo; }

private:
  const tagRES_FORT_CONFIG* PanelFortConfig() const;
  std::vector<FortEmployeeNpc> m_posts;
  int32_t m_panelFortId = 0;
  uint32_t m_income = 0;
  int32_t m_miners = 0;
  std::vector<CapitolInviteNotice> m_invites;
  int32_t m_nextNoticeId = 0;
  CapitolInviteNotice m_currentInvite;
  std::vector<NiPointer<AxCapitolInstance>> m_capitols;
  std::vector<NiPointer<AxFortInstance>> m_forts;
  NiPointer<AxFortInfoLookUpModel> m_fortInfo;
  std::vector<CapitolInstrument> m_instruments;
  int32_t m_participantType = -1;
  std::vector<CapitolParticipant> m_participants;
};
