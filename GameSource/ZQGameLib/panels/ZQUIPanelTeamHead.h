// The teammate head panel (main-layer panel 19, "winTeammateHead.fcf"): up to four small heads of
// the other team members (portrait, name, level, career, life, mana and soul bars, eight buffs and
// eight debuffs, the place tooltip), grey while a member is offline or dead; a click targets the
// member, a right click opens the teammate menu. It also carries the team platform's agreement
// indicator.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

class AxComboBattleData;
class GeBaseInfoData;
struct TeamMemberEntry;

class ZQUIPanelTeamHead : public AxNamedPanel {
public:
  static constexpr int32_t kHeads = 4;
  static constexpr int32_t kBuffFrames = 8;
  static constexpr int32_t kPlatformSlots = 5;
  // A head's controls, in the order they are looked up ("TeammateHead%d…").
  enum HeadControl : int32_t {
    kForm, kCanvasFrame, kName_Txt, kLevel_Txt, kJob_Txt, kIcon, kLifeBar, kMagicBar, kSoulBar,
    kSoulBarBackground, kLife_Txt, kMagic_Txt, kSelArea, kBufForm, kHeadControls
  };

  ZQUIPanelTeamHead();
  ~ZQUIPanelTeamHead() override;
  // The main layer's teammate head panel, null while there is none.
  static ZQUIPanelTeamHead* Live();

  void Update(float elapsed) override;
  void OnInit() override;
  void OnBeginReload() override;
  void OnEndReload() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  // -1 hides every head, -2 redraws every head, 0..2 hides the last shown head after `from` and
  // redraws the ones from `from` up to it.
  virtual void RefreshHeads(int32_t from);

  void UpdateHead(int32_t head, bool force);

  // The team platform's agreement indicator.
  void ShowPlatformState();
  void HidePlatformState();
  void SetPlatformStateCount(int32_t count);
  void SetPlatformAgreement(int32_t slot, bool agreed);
  void SetPlatformTotal(int32_t total);

  GeWindow* Control(int32_t head, int32_t control) const;
  GeWindow* BuffFrame(int32_t head, int32_t index, bool debuff) const;
  GeWindow* PlatformWindow(int32_t index) const;  // 0 form, 1 count text, 2 state text, 3.. images
  uint64_t GetShownId(int32_t head) const { return InRange(head) ? m_heads[head].id : 0; }
  int32_t GetSoulLayer(int32_t head) const { return InRange(head) ? m_heads[head].soulLayer : -1; }
  bool GetPlatformAgreement(int32_t slot) const { return slot >= 0 && slot < kPlatformSlots && m_agreed[slot]; }
  int32_t GetPlatformTotal() const { return m_platformTotal; }

  // "<map>" or "<map><line>线" ("未知" for an unknown map), "<br>" and the cell coordinates.
  static std::string LocationText(int32_t mapId, int32_t line, float x, float y);

private:
  struct Head {
    uint64_t id = 0;
    uint32_t counter = 0;
    bool online = true;
    int32_t soulLayer = -1;
    std::string layoutCanvas, layoutShader;  // the form's canvas as laid out, restored when not grey
  };
  static bool InRange(int32_t head) { return head >= 0 && head < kHeads; }
  void UpdateHeadStats(int32_t head, const TeamMemberEntry& member, const GeBaseInfoData& base);
  void UpdateSoulBar(int32_t head, const AxComboBattleData& soul);
  void UpdateBuffs(int32_t head);
  void SetHeadGrey(bool grey, int32_t head);
  void ShowOfflineFace(int32_t head);
  void HideHead(int32_t head);
  void SetBarWidth(GeWindow* bar, float full, int64_t value, int64_t max);
  void ShowPlatformText();
  // The head whose SelArea sent the message, -1 for none.
  int32_t SelAreaHead(uint32_t window) const;

  GeWindowLink m_controls[kHeads][kHeadControls];
  GeWindowLink m_buffs[kHeads][2][kBuffFrames];
  Head m_heads[kHeads];
  float m_lifeWidth = 0.0f, m_magicWidth = 0.0f, m_soulWidth = 0.0f;
  float m_elapsed = 0.0f;
  GeWindowLink m_platform[3 + kPlatformSlots];
  std::string m_countFormat, m_stateFormat;
  bool m_agreed[kPlatformSlots] = {};
  int32_t m_platformTotal = 0;
};
