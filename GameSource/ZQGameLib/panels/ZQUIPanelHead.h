// The head panel (main-layer panel 3, "winHead.fcf"): the player's head frame (portrait, name,
// level, life and mana bars running to their values, the PK mode selector, the team voice button)
// and the target's (portrait, name and level, bars, team marks, loot-owner mark). It also hosts the
// template windows unit titles are cloned from (7 hit-point styles, 4 flag styles, the cast bar)
// and the container the clones live under; those outlive the panel (ZQUIPanelHead::Get()).
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

// The title templates and their container, forgotten whenever the interface clears its windows.
class ZQUIPanelHeadTemplates {
public:
  static constexpr int32_t kHPStyles = 7;
  static constexpr int32_t kFlagStyles = 4;

  ZQUIPanelHeadTemplates();
  ~ZQUIPanelHeadTemplates();
  ZQUIPanelHeadTemplates(const ZQUIPanelHeadTemplates&) = delete;
  ZQUIPanelHeadTemplates& operator=(const ZQUIPanelHeadTemplates&) = delete;

  // Null clears; a style outside the kind's range is ignored.
  void SetTemplate(int32_t kind, int32_t style, GeWindow* window);
  GeWindow* GetTemplate(int32_t kind, int32_t style) const;
  void SetContainer(GeWindow* container) { m_container = container; }
  GeWindow* GetContainer() const { return m_container; }
  // Forgets every template and the container (the window tree is going).
  void Clear();

private:
  static void OnWindowsCleared();

  GeWindowLink m_hp[kHPStyles];
  GeWindowLink m_flag[kFlagStyles];
  GeWindowLink m_castbar;
  GeWindowLink m_container;
};

// One bar's run from the drawn value to a new one over 0.2 s.
struct AxHeadBarAnimation {
  bool active = false;
  float elapsed = 0.0f;
  float duration = 0.2f;
  int32_t start = 0;
  int32_t delta = 0;
  int32_t max = 0;
  // The value drawn at this moment.
  int32_t Current() const;
  // Runs from `from` by `delta`; a running animation goes on from where it stands.
  void Start(int32_t from, int32_t delta, int32_t max);
  // False while idle; else the value to draw after `seconds` more.
  bool Advance(float seconds, int32_t& value);
};

class ZQUIPanelHead : public AxNamedPanel {
public:
  enum Kind { kHP = kTitleTemplateHP, kFlag = kTitleTemplateFlag, kCastbar = kTitleTemplateCastbar };
  static constexpr int32_t kHPStyles = ZQUIPanelHeadTemplates::kHPStyles;
  static constexpr int32_t kFlagStyles = ZQUIPanelHeadTemplates::kFlagStyles;
  static constexpr uint32_t kBuffTargetMessage = 40004;  // to the buff panel: wParam high, lParam low
  enum TargetKind : int32_t { kNoKind = 0, kPlayerTarget = 1, kNpcTarget = 2 };

  ZQUIPanelHead();
  ~ZQUIPanelHead() override;
  // The title templates (they live without the panel).
  static ZQUIPanelHeadTemplates& Get();
  // The main layer's head panel, null while there is none.
  static ZQUIPanelHead* Live();

  void OnInit() override;
  void Update(float elapsed) override;
  int32_t OnMessage(const GeUIMSG& msg) override;

  void RefreshPlayer();
  void RefreshTarget(bool reset);
  void SetTarget(uint32_t lo, uint32_t hi, bool force);
  void SetTarget(uint64_t id, bool force) { SetTarget(uint32_t(id), uint32_t(id >> 32), force); }
  void ShowPkMode(int32_t mode);
  // Moves the leader mark over the window (shown) or hides it.
  void ShowLeaderMark(GeWindow* window, bool show);
  GeWindow* GetMonsterFlagTemplate(int32_t index) const;
  // Whether the main player may loot the monster (script AxIsManPlayerOwnMonster).
  static bool AxIsManPlayerOwnMonsterImpl(uint64_t id);

  // "%d/%d" or "%d%%" (value × 100 / max in 64 bits, 0 below 1).
  static std::string TargetValueText(bool player, int32_t value, int32_t max, int64_t bonus);
  // The Lua "GetPlayerHeadIcon"(icon, body kind): its text, empty on error or a non-text answer.
  static std::string HeadIcon(int32_t icon, int32_t bodyKind);
  // The achievement badge of a number of points: "achv_badge\<badge>.tga" of its level row (empty
  // without a row) and its description.
  static std::string AchvBadgeImage(uint32_t points);
  static void ShowAchvBadge(GeWindow* window, uint32_t points);

  uint64_t GetTargetId() const { return m_targetId; }
  int32_t GetTargetKind() const { return m_targetKind; }
  int32_t GetPkBgState() const { return m_pkBgState; }
  const AxHeadBarAnimation& PlayerLifeAnimation() const { return m_bars[kPlayerLife]; }

private:
  enum Bar { kPlayerLife, kPlayerMana, kTargetLife, kTargetMana, kBars };
  GeWindow* W(int32_t control) const;
  void DrawBar(int32_t bar, int32_t value, int32_t max);
  void DrawTargetBar(bool life, int32_t value, int32_t max);
  void SetPortraitAndKind();
  void SetAllTargetTexts(const char* text);

  GeWindowLink m_controls[80];
  uint64_t m_playerId = 0;
  uint64_t m_targetId = 0;
  uint32_t m_playerCounter = 0;
  uint32_t m_targetCounter = 0;
  bool m_playerSeen = false;
  bool m_targetSeen = false;
  int32_t m_hp = -1, m_maxHp = -1, m_mp = -1, m_maxMp = -1, m_level = -1;
  int64_t m_bonusHp = 0;
  int32_t m_targetHp = -1, m_targetMp = -1;
  std::string m_name;
  float m_playerBarWidth[2] = {};
  GeSize m_targetBarSize[4] = {};  // life, life long, mana, mana long
  AxHeadBarAnimation m_bars[kBars];
  float m_refreshTimer = 0.0f;
  int32_t m_pkBgState = 5;
  uint32_t m_teamVoiceBox = 0;  // the open voice question
  int32_t m_targetKind = kNoKind;
  bool m_ownerCheckByScript = false;
  bool m_hideOwnerMark = true;
};
