// The capitol war's panels of the main layer: the NPC forms (52: the siege instrument list, the
// form in which a family leader invites a family into the war (14002), the invitation box an
// invited player answers, the participants' list) and the war frame (53: remaining time, war state,
// the player's side and the seconds to the next revive waves).
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

// The named windows of a war panel, each missing one named in a box once; a name not looked up or
// missing reads as null.
void LookUpWarPanelWindows(std::map<std::string, GeWindowLink>& windows, const char* const* names, size_t count);
GeWindow* WarPanelWindow(const std::map<std::string, GeWindowLink>& windows, const char* name);

class AxUIPanelCapitol : public AxNamedPanel {
public:
  static constexpr int32_t kPanelId = 52;
  static constexpr uint32_t kInviteRequest = 14002;  // CAPITOL_WAR_MSGID_INVITE_REQ
  static constexpr size_t kInviteBytes = 36;
  static constexpr size_t kNameField = 16;
  static constexpr uint32_t kInviteOperation = 1;
  static constexpr uint32_t kInviteConstant = 10037;

  AxUIPanelCapitol() : AxNamedPanel("AxUIPanelCapitol") {}
  void OnInit() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;

  // Shown with the keyboard in the name box, or hidden with the box emptied.
  void ShowInviteForm(bool show);
  void ShowInvitation(const char* text);
  void FillInstrumentList();
  void ShowFamilyList();
  void SetCapitolId(uint32_t id) { m_capitolId = id; }
  uint32_t GetCapitolId() const { return m_capitolId; }
  void SetTalkNpc(uint64_t id) { m_talkNpc = id; }
  uint64_t GetTalkNpc() const { return m_talkNpc; }
  // The invite request for the name: 36 bytes, the name cut to 15 bytes on a character boundary.
  static std::array<uint8_t, kInviteBytes> InviteRecord(uint64_t npc, uint32_t capitol, const std::string& name);

private:
  void ConfirmInvite();
  GeWindow* W(const char* name) const;
  std::map<std::string, GeWindowLink> m_windows;
  uint32_t m_capitolId = 0;
  uint64_t m_talkNpc = 0;
};

class AxUIPanelCapitolInfo : public AxNamedPanel {
public:
  static constexpr int32_t kPanelId = 53;

  AxUIPanelCapitolInfo() : AxNamedPanel("AxUIPanelCapitolInfo") {}
  void OnInit() override;
  void Update(float elapsed) override;
  int32_t OnMessage(const GeUIMSG& msg) override;

  // "%d小时%d分" (hours only above 0) from 60 s on, "%d秒" below; negative as 0.
  static std::string DurationText(int32_t seconds);
  bool IsShownInWar() const { return m_inWar; }

private:
  void ShowState(bool shown);
  void ShowSide(int32_t side);
  void ShowWarState(int32_t state);
  GeWindow* W(const char* name) const;
  std::map<std::string, GeWindowLink> m_windows;
  bool m_inWar = false;
  float m_accumulator = 0.0f;
};
