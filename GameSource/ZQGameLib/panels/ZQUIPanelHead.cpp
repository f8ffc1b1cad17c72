/*
 * Drives the head display: the player's and the target's portraits, life and mana bars, names,
 * levels and badges, plus the PK mode selector and the team voice button. OnInit looks up the
 * windows by name and notes the bars' full sizes, which later drawing scales, so it has to run
 * first. Update then re-reads the entity records twice a second and skips those whose change count
 * is unchanged. New values start short bar animations that Update moves on with each call.
 * SetTarget switches the target side and decides its kind, frame and ownership mark before the
 * first refresh. A separate template store keeps links to the windows for overhead titles and is
 * emptied when the window cache is cleared.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelHead.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelMsgBox.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelTeam.h"
#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "GameSource/ZQGameLib/session/CBrisanSys.h"
#include "GameSource/ZQGameLib/session/HWChatSystem.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/social/AxPVPSystem.h"
#include "GameSource/ZQGameLib/systems/AxGameplaySystems.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/AxWindowCache.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/Unit.h"
#include "engine/modules/GeLuaCall.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeAniImage.h"
#include "ui/widgets/GeButton.h"
#include "ui/widgets/GeRadioButton.h"

// ---- the title templates

ZQUIPanelHeadTemplates::ZQUIPanelHeadTemplates() { AxWindowCacheAutoList::Get().AddClearListener(&OnWindowsCleared); }

// Undoes the registration made in the constructor; otherwise the cache would keep calling into a
// store that no longer exists.
ZQUIPanelHeadTemplates::~ZQUIPanelHeadTemplates() {
  AxWindowCacheAutoList::Get().RemoveClearListener(&OnWindowsCleared);
}

// When the cached windows are cleared, the stored links must go too, or GetTemplate would keep
// offering links to old windows.
void ZQUIPanelHeadTemplates::OnWindowsCleared() { ZQUIPanelHead::Get().Clear(); }

// An unknown kind or a style out of range is ignored without a message, and GetTemplate gives null
// for the same pairs. The cast bar has the single style 0.
void ZQUIPanelHeadTemplates::SetTemplate(int32_t kind, int32_t style, GeWindow* window) {
  if (kind == kTitleTemplateHP && style >= 0 && style < kHPStyles) m_hp[style] = window;
  else if (kind == kTitleTemplateFlag && style >= 0 && style < kFlagStyles) m_flag[style] = window;
  else if (kind == kTitleTemplateCastbar && style == 0) m_castbar = window;
}

GeWindow* ZQUIPanelHeadTemplates::GetTemplate(int32_t kind, int32_t style) const {
  if (kind == kTitleTemplateHP && style >= 0 && style < kHPStyles) return m_hp[style];
  if (kind == kTitleTemplateFlag && style >= 0 && style < kFlagStyles) return m_flag[style];
  if (kind == kTitleTemplateCastbar && style == 0) return m_castbar;
  return nullptr;
}

void ZQUIPanelHeadTemplates::Clear() {
  for (GeWindowLink& window : m_hp) window = GeWindowLink();
  for (GeWindowLink& window : m_flag) window = GeWindowLink();
  m_castbar = GeWindowLink();
  m_container = GeWindowLink();
}

// ---- bar animations

int32_t AxHeadBarAnimation::Current() const {
  // A zero duration counts as finished, which also avoids dividing by zero.
  if (duration <= 0.0f) return start + delta;
  // Linear interpolation: from 100 with a change of -40, 0.1 s into 0.2 s gives 80.
  return int32_t(double(elapsed) / double(duration) * double(delta) + double(start));
}

// The goal is from + by. A running animation goes on from the value currently shown instead of
// jumping to from, and the 0.2 s start again.
void AxHeadBarAnimation::Start(int32_t from, int32_t by, int32_t most) {
  if (!active) {
    active = true;
    start = from;
    delta = by;
  } else {
    // Current has to be read before elapsed is reset. Halfway from 100 to 60 the bar shows 80;
    // Start(60, -20) then sets start to 80 and delta to -40, ending at 40. The sum is made in 64
    // bits so that it cannot overflow on the way.
    const int32_t now = Current();
    delta = int32_t(int64_t(from) + by - now);
    start = now;
  }
  elapsed = 0.0f;
  duration = 0.2f;
  max = most;
}

// Returns false and leaves value alone when nothing is running. The step that reaches the end
// still returns true, so the final value gets drawn.
bool AxHeadBarAnimation::Advance(float seconds, int32_t& value) {
  if (!active) return false;
  elapsed += seconds;
  if (elapsed >= duration) {
    // Capping the time makes the last value exactly start + delta, however long the frame was.
    elapsed = duration;
    active = false;
  }
  value = Current();
  return true;
}

// ---- the panel

namespace {

// The controls in the order OnInit looks them up.
enum HeadControl : int32_t {
  // The order matters beyond the lookup: code steps from one entry to the next, for instance from
  // kTargetLifeBar over its long form to the two mana bars. Numbered windows are reserved as runs
  // of 6 mode boxes, 7 monster heads and 4 flags, with only the first of each run named.
  kPlayerName_Txt, kPlayerLevel_Txt, kPlayerHeadIcon, kPlayerHeadForm, kPlayerLifeBar, kPlayerMagicBar,
  kPlayerHpValue_Txt, kPlayerMpValue_Txt, kPKSelBtn1, kPKSelBtn2, kPKState2, kPlayerAchvLevel, kTargetHeadIcon,
  kTargetCanntAddOwner, kTargetLeader, kTargetTeammate, kTargetHeadForm, kTargetHead_Bg, kTargetHeadCover,
  kTargetNameFrame, kTargetName_Txt, kTargetLevel_Txt, kTargetOtherplayerFrame, kTargetOtherplayerName_Txt,
  kTargetOtherplayerLevel_Txt, kTargetOtherplayerAchvLevel, kTargetHeadFrame_short, kTargetHeadFrame_Long,
  kTargetLifeBar, kTargetLifeBar_Long, kTargetMagicBar, kTargetMagicBar_Long, kTargetHpValue_Txt,
  kTargetHpValue_Txt_Long, kTargetMpValue_Txt, kTargetMpValue_Txt_Long, kPlayerSelArea01, kPlayerSelArea02,
  kTargetSelArea01, kTargetSelArea02, kPlayerLeaderForm, kPlayerTeamHWForm, kPlayerPKSelFormBg, kPlayerPKSelForm,
  kPlayerPKModelBox1, kMonsterHead01 = kPlayerPKModelBox1 + 6, kMonsterFlag01 = kMonsterHead01 + 7,
  kMonsterCast01 = kMonsterFlag01 + 4, kGameHeadIconForm, kGameHeadHPForm, kGameHeadCastForm, kHeadControls
};

// Indexed by HeadControl, so a new fixed control must be added at the same place in both lists.
constexpr const char* kHeadFixedNames[] = {
    "PlayerName_Txt", "PlayerLevel_Txt", "PlayerHeadIcon", "PlayerHeadForm", "PlayerLifeBar", "PlayerMagicBar",
    "PlayerHpValue_Txt", "PlayerMpValue_Txt", "PKSelBtn1", "PKSelBtn2", "PKState2", "PlayerAchvLevel",
    "TargetHeadIcon", "TargetCanntAddOwner", "TargetLeader", "TargetTeammate", "TargetHeadForm", "TargetHead_Bg",
    "TargetHeadCover", "TargetNameFrame", "TargetName_Txt", "TargetLevel_Txt", "TargetOtherplayerFrame",
    "TargetOtherplayerName_Txt", "TargetOtherplayerLevel_Txt", "TargetOtherplayerAchvLevel", "TargetHeadFrame_short",
    "TargetHeadFrame_Long", "TargetLifeBar", "TargetLifeBar_Long", "TargetMagicBar", "TargetMagicBar_Long",
    "TargetHpValue_Txt", "TargetHpValue_Txt_Long", "TargetMpValue_Txt", "TargetMpValue_Txt_Long", "PlayerSelArea01",
    "PlayerSelArea02", "TargetSelArea01", "TargetSelArea02", "PlayerLeaderForm", "PlayerTeamHWForm",
    "PlayerPKSelFormBg", "PlayerPKSelForm"};
// Catches a missing or extra name, but not two names in the wrong order.
static_assert(sizeof kHeadFixedNames / sizeof *kHeadFixedNames == kPlayerPKModelBox1);

constexpr uint32_t kHeadLButtonDown = 101, kHeadRButtonDown = 102, kHeadLButtonUp = 103, kHeadDbClick = 105;
constexpr uint32_t kHeadActive = 302, kHeadMsgBox = 10003;
// PK mode of each selector box. Position and mode part ways at the end: the sixth box, index 5,
// selects mode 8.
constexpr int32_t kHeadPkBoxModes[6] = {1, 2, 3, 4, 5, 8};
constexpr int32_t kHeadPkGameplay = 2;
// Height by which the selector's background grows or shrinks when the sixth box is shown or
// hidden.
constexpr float kHeadPkBgStep = 21.0f;

ZQUIPanelHead* g_liveHead = nullptr;

// Fixed names come from the table and the runs are numbered from 1. Monster heads and flags use
// two digits and the mode boxes do not: kMonsterHead01 + 2 gives "MonsterHead03", while
// kPlayerPKModelBox1 + 2 gives "PlayerPKModelBox3".
std::string HeadControlName(int32_t index) {
  if (index < kPlayerPKModelBox1) return kHeadFixedNames[index];
  char name[32];
  if (index < kMonsterHead01) std::snprintf(name, sizeof name, "PlayerPKModelBox%d", index - kPlayerPKModelBox1 + 1);
  else if (index < kMonsterFlag01) std::snprintf(name, sizeof name, "MonsterHead%02d", index - kMonsterHead01 + 1);
  else if (index < kMonsterCast01) std::snprintf(name, sizeof name, "MonsterFlag%02d", index - kMonsterFlag01 + 1);
  else if (index == kMonsterCast01) return "MonsterCast01";
  else if (index == kGameHeadIconForm) return "GameHeadIconForm";
  else if (index == kGameHeadHPForm) return "GameHeadHPForm";
  else return "GameHeadCastForm";
  return name;
}

int32_t HeadClamp(int32_t value, int32_t max) {
  if (value < 0) return 0;
  return value > max ? max : value;
}

void HeadShow(GeWindow* window, bool show) {
  if (window) window->SetVisible(show);
}

void HeadText(GeWindow* window, const std::string& text) {
  if (window) window->SetText(text.c_str());
}

const char* kHeadPkTips[6] = {"E_STRING_PVP_PEACE_MODE_TIP", "E_STRING_PVP_OPPOSE_MODE_TIP",
                              "E_STRING_PVP_FREE_MODE_TIP",  "E_STRING_PVP_TEAM_MODE_TIP",
                              "E_STRING_PVP_FAMILY_MODE_TIP", "E_STRING_PVP_LEGION_MODE_TIP"};
// Indexed by box like the tips. The first entry stays empty because ShowPkMode writes no state
// text for box 0.
const char* kHeadPkStates[6] = {"", "善恶", "自由", "队伍", "血盟", "军团"};

// The game text of the key through the script's string table; the key itself without one.
std::string HeadGameText(const char* key) {
  std::string text;
  // An empty translation is treated like a failed call, so a tooltip shows its key rather than
  // nothing.
  if (!GeLuaCall("GetStringTableString").Invoke(GeLuaReadText, &text, key) || text.empty()) return key;
  return text;
}

bool HeadIsPlayerUnit(const Unit* unit) { return unit && unit->IsMan() && !unit->IsNpc(); }

// The interface string of the index; empty outside the table.
std::string HeadUIString(int32_t index) {
  // Lets SetPortraitAndKind ask for computed indexes without checking them; it skips the frame
  // images when a string comes back empty.
  const std::vector<std::string>* table = GetUIStringTable();
  return table && index >= 0 && size_t(index) < table->size() ? (*table)[size_t(index)] : std::string();
}

constexpr char kHeadVoiceInvite[] = "是否邀请其他队友加入组队频道？";
constexpr char kHeadVoiceJoinInvite[] = "是否进入组队频道，并且邀请其他队友加入组队频道？";

}  // namespace

ZQUIPanelHeadTemplates& ZQUIPanelHead::Get() {
  static ZQUIPanelHeadTemplates templates;
  return templates;
}

ZQUIPanelHead* ZQUIPanelHead::Live() { return g_liveHead; }

ZQUIPanelHead::ZQUIPanelHead() : AxNamedPanel("ZQUIPanelHead", 0.0f) { g_liveHead = this; }

ZQUIPanelHead::~ZQUIPanelHead() {
  // A newer panel may already have registered itself before the older one is destroyed, so only
  // the panel's own entry is removed.
  if (g_liveHead == this) g_liveHead = nullptr;
}

// Null both for an index out of range and for a control whose window was not found, so callers
// must test the result.
GeWindow* ZQUIPanelHead::W(int32_t control) const {
  return control >= 0 && control < kHeadControls ? m_controls[control].Get() : nullptr;
}

// Players show numbers and other targets a percentage. Value 900 of 1000 with a bonus of 50 reads
// "950/1000" for a player; 333 of 1000 reads "33%" otherwise, rounded down. The product is made in
// 64 bits because value * 100 can exceed an int32_t.
std::string ZQUIPanelHead::TargetValueText(bool player, int32_t value, int32_t max, int64_t bonus) {
  char text[48];
  if (player) std::snprintf(text, sizeof text, "%lld/%d", static_cast<long long>(value + bonus), max);
  else std::snprintf(text, sizeof text, "%d%%", value < 1 || max <= 0 ? 0 : int32_t(int64_t(value) * 100 / max));
  return text;
}

// An empty result means that there is no icon, and callers then hide the portrait instead of
// keeping the previous image.
std::string ZQUIPanelHead::HeadIcon(int32_t icon, int32_t bodyKind) {
  std::string text;
  if (!GeLuaCall("GetPlayerHeadIcon").Invoke(GeLuaReadText, &text, icon, bodyKind)) text.clear();
  return text;
}

std::string ZQUIPanelHead::AchvBadgeImage(uint32_t points) {
  // Capped before the cast, since points above 0x7FFFFFFF would not fit the signed parameter.
  const AxAchLevelInfo info(int32_t(std::min<uint32_t>(points, 0x7FFFFFFFu)));
  const char* badge = info.GetBadgeName();
  return badge && *badge ? std::string("achv_badge\\") + badge + ".tga" : std::string();
}

void ZQUIPanelHead::ShowAchvBadge(GeWindow* window, uint32_t points) {
  if (!window) return;
  const std::string image = AchvBadgeImage(points);
  if (!image.empty()) {
    window->SetProperty("Image", image.c_str());
    window->SetTooltipText(AxAchLevelInfo(int32_t(std::min<uint32_t>(points, 0x7FFFFFFFu))).GetBadgeDesc().c_str());
  }
  // Without a badge the window is hidden, so the badge of an earlier target does not stay on
  // screen.
  window->SetVisible(!image.empty());
}

void ZQUIPanelHead::OnInit() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  for (int32_t i = 0; i < kHeadControls; ++i) {
    const std::string name = HeadControlName(i);
    GeWindow* window = ui ? ui->FindWindow(name.c_str(), "") : nullptr;
    // A missing window is reported but does not stop the setup. Its entry stays null and the
    // drawing code passes over it.
    if (!window) AxShowLayoutWindowMissing(name.c_str());
    m_controls[i] = window;
  }
  // The layout sizes are the 100% reference for DrawBar and DrawTargetBar, so they are taken
  // before any refresh can shrink a bar.
  for (int32_t i = 0; i < 2; ++i)
    if (GeWindow* bar = W(kPlayerLifeBar + i)) m_playerBarWidth[i] = bar->GetSize().w;
  // Stored as life, long life, mana, long mana, the order in which DrawTargetBar computes its
  // index.
  for (int32_t i = 0; i < 4; ++i)
    if (GeWindow* bar = W(kTargetLifeBar + i)) m_targetBarSize[i] = bar->GetSize();
  for (int32_t i = kTargetHpValue_Txt; i <= kTargetMpValue_Txt_Long; ++i) HeadShow(W(i), true);
  m_playerId = GetMainPlayerId();
  m_name.clear();
  // No real value is -1 after clamping, so the first refresh sees each of them as changed and
  // writes all texts.
  m_hp = m_maxHp = m_mp = m_maxMp = m_level = -1;
  m_bonusHp = 0;
  m_targetHp = m_targetMp = -1;
  // Makes RefreshPlayer read the record even if its change count equals the one remembered from
  // before.
  m_playerSeen = false;
  m_refreshTimer = 0.0f;
  for (AxHeadBarAnimation& bar : m_bars) bar = AxHeadBarAnimation();
  HeadShow(W(kPlayerHpValue_Txt), true);
  HeadShow(W(kPlayerMpValue_Txt), true);
  RefreshPlayer();
  // A target that was already set survives a new OnInit; the force flag is needed because its id
  // has not changed.
  if (m_targetId != 0) SetTarget(m_targetId, true);
  else {
    HeadShow(W(kTargetHeadForm), false);
    RefreshTarget(false);
  }
  HeadShow(W(kPlayerLeaderForm), false);
  const AxGameplayManager* gameplay = GetGameplayManager();
  // Without a gameplay manager the sixth mode counts as open.
  const bool open = !gameplay || gameplay->IsGameplayOpen(kHeadPkGameplay);
  HeadShow(W(kPlayerPKModelBox1 + 5), open);
  // m_pkBgState is 5 while the background has room for the sixth box and 4 when it does not.
  // Testing it keeps the height from being reduced twice.
  if (!open && m_pkBgState == 5) {
    if (GeWindow* bg = W(kPlayerPKSelFormBg)) bg->SetSize(GeSize{bg->GetSize().w, bg->GetSize().h - kHeadPkBgStep});
    m_pkBgState = 4;
  }
}

void ZQUIPanelHead::Update(float elapsed) {
  m_refreshTimer += elapsed;
  // The records are polled every half second, while the animations below advance on each call so
  // that the bars move smoothly.
  if (m_refreshTimer >= 0.5f) {
    m_refreshTimer = 0.0f;
    RefreshPlayer();
    RefreshTarget(false);
  }
  for (int32_t bar = 0; bar < kBars; ++bar) {
    int32_t value = 0;
    if (m_bars[bar].active && m_bars[bar].Advance(elapsed, value)) DrawBar(bar, value, m_bars[bar].max);
  }
}

void ZQUIPanelHead::DrawBar(int32_t bar, int32_t value, int32_t max) {
  if (bar == kTargetLife || bar == kTargetMana) {
    DrawTargetBar(bar == kTargetLife, value, max);
    return;
  }
  GeWindow* window = W(bar == kPlayerLife ? kPlayerLifeBar : kPlayerMagicBar);
  // Values outside 0 to max leave the bar as it is. When the maximum drops to 500 while life runs
  // from 1000 to 500, the frames above 500 are skipped and the last one draws the full bar.
  if (!window || max <= 0 || value < 0 || value > max) return;
  const float full = m_playerBarWidth[bar == kPlayerLife ? 0 : 1];
  window->SetSize(GeSize{float(double(value) / double(max) * full), window->GetSize().h});
}

// Draws the short and the long variant together, so both are right whichever frame
// SetPortraitAndKind shows. A value of 250 out of 1000 on a bar 120 wide gives a width of 30.
void ZQUIPanelHead::DrawTargetBar(bool life, int32_t value, int32_t max) {
  if (max <= 0 || value < 0 || value > max) return;
  const bool player = m_targetKind == kPlayerTarget;
  // The bonus applies to a player's life alone; for mana and for NPCs it stays 0.
  const GeBaseInfoData* base = life && player ? FindBaseInfoData(m_targetId) : nullptr;
  const int64_t bonus = base ? base->GetBonusHP() : 0;
  bool drawn = false;
  for (int32_t i = 0; i < 2; ++i) {
    GeWindow* bar = W((life ? kTargetLifeBar : kTargetMagicBar) + i);
    if (!bar) continue;
    const GeSize full = m_targetBarSize[(life ? 0 : 2) + i];
    bar->SetSize(GeSize{float(double(value) / double(max) * full.w), full.h});
    HeadText(W((life ? kTargetHpValue_Txt : kTargetMpValue_Txt) + i), TargetValueText(player, value, max, bonus));
    drawn = true;
  }
  // Scripts are told once per drawing, not once per variant, and only if at least one life bar
  // exists.
  if (life && drawn) GeLuaCall("FireEvent").Invoke(nullptr, nullptr, "TargetBloodUpdate", m_targetKind == kPlayerTarget);
}

void ZQUIPanelHead::RefreshPlayer() {
  const GeBaseInfoData* base = FindBaseInfoData(m_playerId);
  // The change count stands for the whole record: while it is unchanged there is nothing to
  // redraw, unless m_playerSeen was reset.
  if (!base || (m_playerSeen && base->GetChangeCount() == m_playerCounter)) return;
  m_playerSeen = true;
  m_playerCounter = base->GetChangeCount();
  const std::string icon = HeadIcon(int32_t(base->GetHeadImageIndex()), int32_t(base->GetGender()));
  if (GeWindow* portrait = W(kPlayerHeadIcon)) {
    if (!icon.empty()) portrait->SetProperty("Image", icon.c_str());
    portrait->SetVisible(!icon.empty());
  }
  const int32_t level = base->GetLevel();
  if (GeWindow* voice = W(kPlayerTeamHWForm)) {
    // The team voice button needs a team and at least level 15; its position depends on whether
    // the player is already in a voice room.
    voice->SetVisible(base->GetTeamId() != 0 && level >= 15);
    const CBrisanSys* shell = GetPlatformShell();
    const bool inRoom = shell && (shell->IsInTeamVoice() || shell->IsInRoom());
    voice->SetPosition(inRoom ? GePoint{208.0f, 102.0f} : GePoint{68.0f, 78.0f});
  }
  const int32_t maxHp = base->GetMaxHp(), maxMp = base->GetMaxMp();
  const int32_t hp = HeadClamp(base->GetHp(), maxHp), mp = HeadClamp(base->GetMp(), maxMp);
  ShowAchvBadge(W(kPlayerAchvLevel), base->GetAchievementPoints());
  const int64_t bonus = base->GetBonusHP();
  if (hp != m_hp || maxHp != m_maxHp || bonus != m_bonusHp) {
    // The bar starts from the old value. If the maximum alone changed, the difference is 0, but
    // the animation still runs and redraws the bar against the new maximum. A changed bonus
    // affects just the text.
    if (hp != m_hp || maxHp != m_maxHp) m_bars[kPlayerLife].Start(m_hp, int32_t(int64_t(hp) - m_hp), maxHp);
    m_hp = hp, m_maxHp = maxHp, m_bonusHp = bonus;
    char text[48];
    std::snprintf(text, sizeof text, "%lld/%d", static_cast<long long>(hp + bonus), maxHp);
    HeadText(W(kPlayerHpValue_Txt), text);
  }
  if (mp != m_mp || maxMp != m_maxMp) {
    m_bars[kPlayerMana].Start(m_mp, int32_t(int64_t(mp) - m_mp), maxMp);
    m_mp = mp, m_maxMp = maxMp;
    char text[32];
    std::snprintf(text, sizeof text, "%d/%d", mp, maxMp);
    HeadText(W(kPlayerMpValue_Txt), text);
  }
  // The name is written while m_name is empty, that is once after OnInit, as soon as the record
  // has one.
  if (m_name.empty() && m_name != base->GetName()) {
    m_name = base->GetName();
    HeadText(W(kPlayerName_Txt), m_name);
  }
  if (level != m_level) {
    m_level = level;
    HeadText(W(kPlayerLevel_Txt), std::to_string(level));
  }
}

// Writes both the NPC and the other-player name fields, so it does not matter which of the two
// frames is visible.
void ZQUIPanelHead::SetAllTargetTexts(const char* text) {
  for (int32_t i : {kTargetName_Txt, kTargetOtherplayerName_Txt, kTargetLevel_Txt, kTargetOtherplayerLevel_Txt})
    HeadText(W(i), text);
}

void ZQUIPanelHead::SetPortraitAndKind() {
  // Starting values for a target without a record: treated as an NPC, with the ownership mark
  // hidden and no ownership check.
  m_targetKind = kNpcTarget;
  m_ownerCheckByScript = false;
  m_hideOwnerMark = true;
  HeadShow(W(kTargetCanntAddOwner), false);
  const GeBaseInfoData* base = FindBaseInfoData(m_targetId);
  const GeNPCData* npc = FindNPCData(m_targetId);
  const Unit* unit = FindPlayerUnit(m_targetId);
  std::string portrait;
  if (npc) {
    const GameSkillTest* test = GetCurrentSkillTest();
    // The mark can appear on enemies alone; for other NPCs the starting values stand.
    if (test && test->IsEnemy(m_targetId)) {
      const int32_t kind = npc->GetKind();
      if (kind == E_MONSTER_TYPE_FAMILY_GATHER) {
        // A family's gathering: the player's own family's shows no mark.
        const GeBaseInfoData* mine = FindBaseInfoData(m_playerId);
        const uint64_t family = npc->GetStateU64(0);
        m_hideOwnerMark = mine && family != 0 && family == mine->GetFamilyId();
      } else if (kind != 1 && kind != 5 && kind != 6 && kind != 8) {
        // Ownership can change during a fight, so it is not decided here. RefreshTarget asks
        // AxIsManPlayerOwnMonsterImpl at each of its updates.
        m_ownerCheckByScript = true;
      }
    }
    const AxNPCAppearConTable* looks = FindStoredTable<AxNPCAppearConTable>();
    // The appearance comes from the unit, so an NPC that is not in view has no portrait and the
    // icon is hidden.
    const tagnpc_appearance_config* look = looks && unit ? looks->FindRow(int32_t(unit->GetAppearanceId())) : nullptr;
    const char* head = look ? GeDataTableBase::TextAt(look->headIcon) : "";
    if (head && *head) portrait = std::string("npc_head\\") + head + ".tga";
  } else if (base) {
    m_targetKind = kPlayerTarget;
    portrait = HeadIcon(int32_t(base->GetHeadImageIndex()), int32_t(base->GetGender()));
  }
  if (GeWindow* icon = W(kTargetHeadIcon)) {
    if (!portrait.empty()) icon->SetProperty("Image", portrait.c_str());
    icon->SetVisible(!portrait.empty());
  }
  // The frame's decoration: the player's, or the NPC's rank and frame length.
  std::string background = HeadUIString(121), cover = HeadUIString(126);
  bool longFrame = false;
  if (npc) {
    const AxMonsterAppDecoTable* decos = FindStoredTable<AxMonsterAppDecoTable>();
    const tagRES_MONSTER_APPEARANCE* deco =
        decos ? decos->FindRow(AxNpcTableProvider::GetAppearanceDecoId(npc->GetKind(), npc->GetTemplateId())) : nullptr;
    // An NPC without a decoration row gets rank 1 and the short frame. Its images are then strings
    // 117 and 122; the player's 121 and 126 are the pair that rank 5 would give.
    const int32_t rank = deco ? deco->kind : 1;
    longFrame = deco && deco->frame == 2;
    background = HeadUIString(116 + rank);
    cover = HeadUIString(121 + rank);
  }
  // If either image name is missing, the frame is left entirely as it was, so background and cover
  // do not end up mixed.
  if (!background.empty() && !cover.empty()) {
    if (GeWindow* bg = W(kTargetHead_Bg)) bg->SetProperty("Image", background.c_str());
    if (GeWindow* top = W(kTargetHeadCover)) top->SetProperty("Image", cover.c_str());
    HeadShow(W(kTargetHeadFrame_short), !longFrame);
    HeadShow(W(kTargetHeadFrame_Long), longFrame);
  }
}

// Tells whether the monster belongs to the player, in person or through team or family. A monster
// with no owner at all counts as the player's too, so no mark is shown on it. RefreshTarget shows
// the mark when this is false.
bool ZQUIPanelHead::AxIsManPlayerOwnMonsterImpl(uint64_t id) {
  const GeNPCData* npc = FindNPCData(id);
  if (!npc) return false;
  bool noOwner = false;
  if (GeLuaCall("IsMonsterNoOwner").Invoke(GeLuaReadBool, &noOwner, npc->GetTemplateId()) && noOwner) return true;
  const uint64_t role = npc->GetOwner(0), team = npc->GetOwner(1), family = npc->GetOwner(2);
  if (role == 0 && team == 0 && family == 0) return true;
  const uint64_t self = GetMainPlayerId();
  if (role == self) return true;
  const GeBaseInfoData* mine = FindBaseInfoData(self);
  if (!mine) return false;
  // The tests against 0 are needed because 0 means no team or no family. Without them a player
  // with no team would match a monster whose team owner is also 0.
  return (mine->GetTeamId() != 0 && mine->GetTeamId() == team) || (mine->GetFamilyId() != 0 && mine->GetFamilyId() == family);
}

void ZQUIPanelHead::SetTarget(uint32_t lo, uint32_t hi, bool force) {
  // The high half is widened before the shift, as shifting a 32-bit value by 32 is undefined. With
  // hi 1 and lo 2 the id is 0x100000002.
  const uint64_t id = uint64_t(hi) << 32 | lo;
  if (id == m_targetId && !force) return;
  AxSoundManager::Instance().PlaySoundById(22);
  if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek())
    if (GeWindow* buffs = ui->FindWindow("TargetBuffForm", ""))
      ui->PostUIMessage(kBuffTargetMessage, buffs->GetHandle(), buffs->GetHandle(), 0, hi, lo, buffs->GetHandle());
  // Must be set before the calls below, because SetPortraitAndKind, DrawTargetBar and
  // RefreshTarget read the id from the member.
  m_targetId = id;
  if (id == 0) {
    HeadShow(W(kTargetHeadForm), false);
    return;
  }
  // The new target's change count could happen to equal the old one's; this makes RefreshTarget
  // read the record all the same.
  m_targetSeen = false;
  if (GeWindow* form = W(kTargetHeadForm))
    if (!form->IsVisible(false)) form->SetVisible(true);
  const Unit* unit = FindPlayerUnit(id);
  // An NPC in view uses the plain name frame. Players, and targets whose unit is not in view, use
  // the other-player frame.
  const bool npcInView = unit && !HeadIsPlayerUnit(unit);
  HeadShow(W(kTargetNameFrame), npcInView);
  HeadShow(W(kTargetOtherplayerFrame), !npcInView);
  // Stops animations of the previous target, which would otherwise go on drawing its values over
  // the new one.
  m_bars[kTargetLife].active = m_bars[kTargetMana].active = false;
  // Full bars stand in until a record is there; if it already exists, RefreshTarget replaces them
  // at the end of this call.
  DrawTargetBar(true, 100, 100);
  DrawTargetBar(false, 100, 100);
  // Must come before RefreshTarget, which depends on the kind and the mark flags set here.
  SetPortraitAndKind();
  if (!FindBaseInfoData(id)) SetAllTargetTexts(" ");
  RefreshTarget(true);
}

void ZQUIPanelHead::RefreshTarget(bool reset) {
  if (m_targetId == 0) return;
  const GeBaseInfoData* base = FindBaseInfoData(m_targetId);
  if (!base || (m_targetSeen && base->GetChangeCount() == m_targetCounter)) return;
  m_targetSeen = true;
  m_targetCounter = base->GetChangeCount();
  const int32_t maxHp = base->GetMaxHp(), maxMp = base->GetMaxMp();
  const int32_t hp = HeadClamp(base->GetHp(), maxHp), mp = HeadClamp(base->GetMp(), maxMp);
  // A new target's values are drawn at once. Animating is for changes of the same target, and
  // would otherwise start from another unit's life.
  if (reset || m_targetHp < 0) {
    m_bars[kTargetLife].active = m_bars[kTargetMana].active = false;
    DrawTargetBar(true, hp, maxHp);
    DrawTargetBar(false, mp, maxMp);
  } else {
    m_bars[kTargetLife].Start(m_targetHp, int32_t(int64_t(hp) - m_targetHp), maxHp);
    m_bars[kTargetMana].Start(m_targetMp, int32_t(int64_t(mp) - m_targetMp), maxMp);
  }
  m_targetHp = hp, m_targetMp = mp;
  const Unit* unit = FindPlayerUnit(m_targetId);
  Man* man = FindPlayerMan(m_targetId);
  const std::string level = man && !man->IsLevelShown() ? "??" : std::to_string(int32_t(base->GetLevel()));
  HeadText(W(kTargetLevel_Txt), level);
  HeadText(W(kTargetOtherplayerLevel_Txt), level);
  // A player's display name carries "@" and the server of a player from another server.
  std::string name = base->GetName();
  if (m_targetKind == kPlayerTarget && man && !man->GetDisplayName().empty()) name = man->GetDisplayName();
  HeadText(W(kTargetName_Txt), name);
  HeadText(W(kTargetOtherplayerName_Txt), name);
  GeColor colour, effectColour;
  std::string font;
  int32_t effect = 0;
  Man::GetNamePlateStyle(colour, font, effect, effectColour, m_targetId, unit ? -1 : 6);
  const std::string text = GeColorHelper::ColorToString(colour), effectText = GeColorHelper::ColorToString(effectColour);
  for (int32_t i : {kTargetName_Txt, kTargetOtherplayerName_Txt, kTargetLevel_Txt, kTargetOtherplayerLevel_Txt})
    if (GeWindow* w = W(i)) {
      w->SetProperty("TextColor", text.c_str());
      w->SetProperty("TextEffectColor", effectText.c_str());
    }
  HeadShow(W(kTargetLeader), false);
  HeadShow(W(kTargetTeammate), false);
  const std::string& leader = base->GetTeamLeaderName();
  // The record names its team's leader. If that is the target itself it gets the leader mark,
  // otherwise the teammate mark; with no leader name both stay hidden.
  if (!leader.empty()) HeadShow(W(leader == base->GetName() ? kTargetLeader : kTargetTeammate), true);
  ShowAchvBadge(W(kTargetOtherplayerAchvLevel), base->GetAchievementPoints());
  GeWindow* mark = W(kTargetCanntAddOwner);
  const bool showMark = m_ownerCheckByScript ? !AxIsManPlayerOwnMonsterImpl(m_targetId) : !m_hideOwnerMark;
  if (mark) {
    const bool was = mark->IsVisible(false);
    mark->SetVisible(showMark);
    // The animation starts when the mark appears, not on each refresh, so it does not restart
    // while the mark stays visible.
    if (showMark && !was)
      if (GeAniImage* ani = dynamic_cast<GeAniImage*>(mark)) ani->Play(1, 0);
  }
}

// Only updates the display; the mode itself is requested through SetPVPMode in OnMessage. A mode
// without a box, such as 6, changes nothing, while mode 8 selects the box with index 5.
void ZQUIPanelHead::ShowPkMode(int32_t mode) {
  int32_t box = -1;
  for (int32_t i = 0; i < 6; ++i)
    if (kHeadPkBoxModes[i] == mode) box = i;
  if (box < 0) return;
  for (int32_t i = 0; i < 6; ++i)
  {
    GeWindow* window = W(kPlayerPKModelBox1 + i);
    if (GeRadioButton* radio = dynamic_cast<GeRadioButton*>(window)) radio->SetChecked(i == box);
    else if (GeCheckbox* check = dynamic_cast<GeCheckbox*>(window)) check->SetChecked(i == box);
  }
  // The selector has two buttons in turn: the first for box 0 and the second, with its state text,
  // for all the others.
  HeadShow(W(kPKSelBtn1), box == 0);
  HeadShow(W(kPKSelBtn2), box != 0);
  if (GeWindow* button = W(box == 0 ? kPKSelBtn1 : kPKSelBtn2))
    button->SetTooltipText(HeadGameText(kHeadPkTips[box]).c_str());
  if (box != 0) HeadText(W(kPKState2), kHeadPkStates[box]);
  // The names' colours follow the mode: the main player's refresh takes every character's too.
  if (ManPlayer* self = GetMainPlayer()) self->UpdateNameFromInfo();
}

// Places the mark over the given window. Its position is relative to its parent, so the parent's
// origin is subtracted: a window at (300, 200) under a parent at (100, 50) gives (200, 150). A
// null window hides the mark.
void ZQUIPanelHead::ShowLeaderMark(GeWindow* window, bool show) {
  GeWindow* mark = W(kPlayerLeaderForm);
  if (!mark) return;
  if (show && window) {
    const GePoint at = window->GetScreenPosition();
    const GePoint origin = mark->GetParent() ? mark->GetParent()->GetScreenPosition() : GePoint{};
    mark->SetPosition(GePoint{at.x - origin.x, at.y - origin.y});
  }
  mark->SetVisible(show && window);
}

GeWindow* ZQUIPanelHead::GetMonsterFlagTemplate(int32_t index) const {
  return index >= 0 && index < 4 ? W(kMonsterFlag01 + index) : nullptr;
}

int32_t ZQUIPanelHead::OnMessage(const GeUIMSG& msg) {
  const uint32_t src = msg.SrcWindowId;
  // A control whose window is missing matches no message, so the branches below need no null tests
  // of their own.
  const auto is = [&](int32_t control) {
    GeWindow* w = W(control);
    return w && w->GetHandle() == src;
  };
  switch (msg.Msg) {
    case kHeadLButtonDown:
      if (is(kPlayerSelArea01) || is(kPlayerSelArea02))
        if (ManPlayer* self = GetMainPlayer()) self->SetTarget(m_playerId, false);
      return UMR_HANDLE;
    case kHeadRButtonDown:
      if (ZQUIPanelTeamList::Get()) {
        if (is(kTargetSelArea01) || is(kTargetSelArea02)) ZQUIPanelTeamList::Get()->ShowTeammateMenu(0, 0, 0);
        else if (is(kPlayerSelArea01) || is(kPlayerSelArea02)) ShowSelfTeamMenu();
      }
      return UMR_HANDLE;
    case kHeadLButtonUp: {
      GeWindow* form = W(kPlayerPKSelForm);
      if (is(kPKSelBtn1) || is(kPKSelBtn2)) {
        const AxGameplayManager* gameplay = GetGameplayManager();
        // Asked again at each click, since the sixth mode may have opened or closed after OnInit.
        // The state number keeps the background height in step with the box.
        const bool open = !gameplay || gameplay->IsGameplayOpen(kHeadPkGameplay);
        HeadShow(W(kPlayerPKModelBox1 + 5), open);
        GeWindow* bg = W(kPlayerPKSelFormBg);
        if (open && m_pkBgState == 4) {
          if (bg) bg->SetSize(GeSize{bg->GetSize().w, bg->GetSize().h + kHeadPkBgStep});
          m_pkBgState = 5;
        } else if (!open && m_pkBgState == 5) {
          if (bg) bg->SetSize(GeSize{bg->GetSize().w, bg->GetSize().h - kHeadPkBgStep});
          m_pkBgState = 4;
        }
        if (form) {
          const bool show = !form->IsVisible(false);
          form->SetVisible(show);
          // An active form reports when it loses activation, and the kHeadActive case below uses
          // that to close the selector.
          if (show) form->SetActive(true);
        }
        return UMR_HANDLE;
      }
      if (GeWindow* voice = W(kPlayerTeamHWForm); voice && src != 0) {
        GeWindow* button = voice->FindChild("PlayerTeamHWBtn");
        if (button && button->GetHandle() == src) {
          const char* ask = AxPZTalkIsInTeamTalk() ? kHeadVoiceInvite : kHeadVoiceJoinInvite;
          // The question depends on whether the player is in the team channel already. The box id
          // is kept so that kHeadMsgBox recognises the answer.
          m_teamVoiceBox = GetGameInterface().ShowMessageBox(ask, MBT_YESNO, GetMainForm());
          return UMR_HANDLE;
        }
      }
      for (int32_t i = 0; i < 6; ++i)
        if (is(kPlayerPKModelBox1 + i)) {
          // The radio boxes are not switched here; ShowPkMode does that when it is called with the
          // mode.
          if (AxPVPSystem* pvp = GetPVPSystem()) pvp->SetPVPMode(kHeadPkBoxModes[i]);
          HeadShow(form, false);
          return UMR_HANDLE;
        }
      // Releasing the button elsewhere closes the selector, but a click on the selector's own
      // background keeps it open.
      if (!is(kPlayerPKSelForm)) HeadShow(form, false);
      return UMR_HANDLE;
    }
    case kHeadDbClick:
      // Opens a private chat with the target, which must be a player other than oneself and still
      // have a record to take the name from.
      if (is(kTargetSelArea01) && m_targetKind == kPlayerTarget && m_targetId != m_playerId)
        if (const GeBaseInfoData* target = FindBaseInfoData(m_targetId))
          GeLuaCall("AxChat_StartupOneToOneChat")
              .Invoke(nullptr, nullptr, target->GetName().c_str(), double(m_targetId));
      return UMR_HANDLE;
    case kHeadActive:
      if (is(kPlayerPKSelForm) && msg.MsgData == 0) HeadShow(W(kPlayerPKSelForm), false);
      return UMR_HANDLE;
    case kHeadMsgBox:
      // The test against 0 keeps a message with wParam 0 from passing as an answer when no
      // question is open.
      if (m_teamVoiceBox != 0 && msg.wParam == m_teamVoiceBox) {
        m_teamVoiceBox = 0;
        if (msg.MsgData == 1) {
          // Joining comes before inviting, as the second form of the question announces; a player
          // already in the channel goes straight to the invitation.
          if (!AxPZTalkIsInTeamTalk()) AxAddToHWTeamChat();
          if (HWChatSystem* voice = GetHWChatSystem()) voice->InviteTeammates();
        }
      }
      return UMR_HANDLE;
    default:
      return UMR_PASS;
  }
}
