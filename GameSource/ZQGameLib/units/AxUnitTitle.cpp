/*
 * Draws what floats above characters' heads: hit-point bar, caption flag and cast bar. A title
 * lists itself with the manager when built; Refresh chooses window styles for monsters and
 * players, and the per-frame Update projects the owner's head onto the screen, then places or
 * hides the controls there. Windows come from a cache per style or are cloned from a template, and
 * return to the cache after use. Calls into Lua may delete a title, so code that goes on after one
 * first checks that the manager still lists the title. A timer at the end sends periodic hit-point
 * requests.
 */
#include "GameSource/ZQGameLib/units/AxUnitTitle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/spells/GameSkillTest.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxWindowCache.h"
#include "GameSource/ZQGameLib/units/ManNames.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/UnitManagers.h"
#include "engine/entity/GeActorTitleMgr.h"
#include "engine/entity/GeEntity.h"
#include "engine/modules/GeLuaCall.h"
#include "net/NetSystem.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeWindow.h"
#include "zqproto.h"

namespace {

constexpr float kHighlightAlpha = 1.0f;
constexpr float kDimAlpha = 0.3f;
constexpr float kViewHpPeriod = 0.5f;
constexpr uint8_t kViewActorHp = 204;
constexpr float kStatueNear = 1200.0f, kStatueFar = 4500.0f;

MonsterTitleHooks g_monsterHooks;
bool g_showHP = true;
bool g_headInfoVisible = true;
float g_viewHpTimer = 0.0f;

// Seven hit-point styles, four flag styles, one cast bar.
AxWindowCache* TitleCacheOf(int32_t kind, int32_t style) {
  // The caches are static and outlive single titles, so a window given back by one title can serve
  // another of the same kind and style. A style outside the arrays has no cache: TakeWindow then
  // turns to the template and GiveBack destroys the window.
  static AxWindowCache hp[AxUnitTitleHP::kStyles];
  static AxWindowCache flag[AxUnitTitleFlag::kStyles];
  static AxWindowCache castbar;
  if (kind == kTitleTemplateHP && style >= 0 && style < AxUnitTitleHP::kStyles) return &hp[style];
  if (kind == kTitleTemplateFlag && style >= 0 && style < AxUnitTitleFlag::kStyles) return &flag[style];
  if (kind == kTitleTemplateCastbar && style == 0) return &castbar;
  return nullptr;
}

GeWindow* TitleChildAt(GeWindow* window, int index) { return window ? window->GetChild(index) : nullptr; }

// A title that a script call may have dropped: still listed by the manager.
bool IsTitleLive(const AxUnitTitle* title) {
  // The pointer is compared and never followed, so the test also works for the address of a
  // deleted title.
  return title && AxUnitTitleMgr::Instance()->Contains(title);
}

double TitleLuaNumber(const char* function, bool& ok) {
  double value = 0.0;
  ok = GeLuaCall(function).Invoke(&GeLuaReadNumber, &value);
  // NaN and infinity count as a failed call, so the caller falls back to its default instead of
  // carrying them into the alarm's arithmetic.
  if (!ok || !std::isfinite(value)) ok = false, value = 0.0;
  return value;
}

}  // namespace

void SetMonsterTitleHooks(const MonsterTitleHooks& hooks) { g_monsterHooks = hooks; }
const MonsterTitleHooks& GetMonsterTitleHooks() { return g_monsterHooks; }

void SetShowHPTitle(bool on) { g_showHP = on; }
bool IsShowHPTitle() { return g_showHP; }
void SetHeadInfoVisible(bool on) {
  g_headInfoVisible = on;
  GeActorTitleMgr::SetTitlesVisible(on);
}
bool IsHeadInfoVisible() { return g_headInfoVisible; }

// The result is used as an snprintf format with one int argument, so it must hold exactly one
// integer conversion. "%d%%" passes, since the doubled percent sign takes no argument; "%d/%d"
// asks for two values and "%s" for another type, so both give the default.
std::string SanitizeCastbarFormat(const std::string& format) {
  static const char kDefault[] = "%d%%";
  int conversions = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    ++i;
    if (i < format.size() && format[i] == '%') continue;
    while (i < format.size() && std::strchr("-+ #0", format[i])) ++i;
    size_t digits = 0;
    while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i, ++digits;
    // Width and precision may have two digits each: "%12.3d" passes, "%100d" gives the default.
    if (digits > 2) return kDefault;
    if (i < format.size() && format[i] == '.') {
      ++i, digits = 0;
      while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) ++i, ++digits;
      if (digits > 2) return kDefault;
    }
    // A star, a length modifier or a percent sign at the very end also fails here, because the
    // conversion letter must follow directly.
    if (i >= format.size() || (format[i] != 'd' && format[i] != 'i')) return kDefault;
    ++conversions;
  }
  return conversions == 1 ? format : kDefault;
}

// ---- controls

AxTitleWindow& AxTitleWindow::operator=(GeWindow* window) {
  m_window = window;
  // Handle and serial are stored beside the pointer so that Get can tell this window from one that
  // has been destroyed. Get returns null once the pair is no longer registered.
  const GeWindowRef ref = window ? window->GetRef() : GeWindowRef{};
  m_handle = ref.handle, m_serial = ref.serial;
  return *this;
}

GeWindow* AxTitleWindow::Get() const {
  return m_window && GeWindow::IsStillRegistered(m_window, GeWindowRef{m_handle, m_serial}) ? m_window : nullptr;
}

void AxUnitTitleControl::FixDepth(float depth) {
  if (!m_window) return;
  m_window->SetZDepth(depth, true);
  // PlaceControl reads this flag and stops overwriting the depth with that of the head.
  m_depthFixed = true;
}

void AxUnitTitleControl::SetPosition(const AxHeadPoint& head) {
  if (!m_window) return;
  const GeSize size = m_window->GetSize();
  // Centres the window on the head and rounds to whole pixels. With head.x 100.3 and a width of
  // 51, 100.3 - 25.5 + 0.5 = 75.3, so the left edge is 75. A larger offset gives a smaller y.
  m_window->SetPosition(GePoint{std::floor(head.x - size.w * 0.5f + 0.5f),
                                std::floor(head.y - (m_offset + m_extraOffset) + 0.5f)});
}

void AxUnitTitleControl::Hide() {
  if (m_window) m_window->SetVisible(false);
}

// Drops the references without giving anything back, for use when the windows have been cleared
// elsewhere.
void AxUnitTitleControl::ForgetWindow() {
  m_window = nullptr;
  m_depthFixed = false;
  // With the old style left in place, SetStyle would take the same index for no change and never
  // fetch a new window.
  m_style = -1;
}

void AxUnitTitleHP::ForgetWindow() {
  AxUnitTitleControl::ForgetWindow();
  // These point into the forgotten window and have to go with it.
  m_bar = m_level = nullptr;
}

void AxUnitTitleCastbar::ForgetWindow() {
  AxUnitTitleControl::ForgetWindow();
  m_clip = m_text = nullptr;
}

GeWindow* AxUnitTitleControl::TakeWindow(int32_t kind, int32_t style) {
  AxWindowCache* cache = TitleCacheOf(kind, style);
  // A pooled window is preferred to a new clone. It comes back as its last user left it, so
  // whoever gives a window back must first undo changes the next user would notice.
  if (GeWindow* window = cache ? cache->Pop() : nullptr) return window;
  GameInterface& ui = GetGameInterface();
  GeWindow* source = ui.GetTitleTemplate(kind, style);
  GeWindow* container = ui.GetTitleContainer();
  // Null when the template or the container is missing; callers go on without a window.
  return source && container ? source->CloneInto(container, "") : nullptr;
}

void AxUnitTitleControl::GiveBack(int32_t kind) {
  GeWindow* window = m_window.Get();
  // The reference is cleared before the window enters the cache, since another title may take it
  // from there.
  m_window = nullptr;
  if (!window) return;
  // The cache is picked by the current m_style, so callers must change the style after this call,
  // not before.
  if (AxWindowCache* cache = TitleCacheOf(kind, m_style)) cache->Push(window);
  else if (GeUIModuleImpl* ui = GeUIModuleImpl::Peek()) ui->DestroyWindow(window);
}

void AxUnitTitleControl::ReadOffset() {
  // A missing or non-numeric property reads as 0.
  m_offset = m_window ? float(std::atoi(m_window->GetUserProperty("Offset").c_str())) : 0.0f;
}

void AxUnitTitleHP::SetStyle(int32_t index) {
  if (index == m_style) return;
  // The bar gets its full size back before the window is pooled. The next user measures m_full
  // from it, and a bar returned at a quarter of its width would become that user's full width.
  if (m_window && m_bar) m_bar->SetSize(m_full);
  GiveBack(kTitleTemplateHP);
  m_bar = m_level = nullptr;
  // The style is recorded even when no window can be had, so repeated calls with the same index do
  // not try again.
  m_style = index;
  if (index < 0 || index >= kStyles) return;
  m_window = TakeWindow(kTitleTemplateHP, index);
  if (!m_window) return;
  // The template's child order matters: the bar is the second child of the first child, the level
  // text the second child of the second. A missing link gives null, and SetRatio or SetLevel then
  // does nothing.
  m_bar = TitleChildAt(TitleChildAt(m_window.Get(), 0), 1);
  m_level = TitleChildAt(TitleChildAt(m_window.Get(), 1), 1);
  if (m_bar) m_full = m_bar->GetSize();
  ReadOffset();
}

void AxUnitTitleHP::SetRatio(float ratio) {
  if (!m_bar) return;
  // A full width of 80 at ratio 0.25 gives 20. A ratio that is not finite empties the bar.
  ratio = std::isfinite(ratio) ? std::clamp(ratio, 0.0f, 1.0f) : 0.0f;
  m_bar->SetSize(GeSize{m_full.w * ratio, m_full.h});
}

void AxUnitTitleHP::SetLevel(int32_t level) {
  if (!m_level) return;
  // Level 0 is the sign for a hidden level; RefreshHP passes it on purpose.
  m_level->SetText(level == 0 ? "??" : std::to_string(level).c_str());
}

void AxUnitTitleFlag::SetStyle(int32_t index) {
  if (index == m_style) return;
  GiveBack(kTitleTemplateFlag);
  m_style = index;
  if (index < 0 || index >= kStyles) return;
  m_window = TakeWindow(kTitleTemplateFlag, index);
  if (!m_window) return;
  ReadOffset();
  // Stays hidden until PlaceControl has given it a position, so it does not flash up at an old or
  // template place.
  m_window->SetVisible(false);
}

bool AxUnitTitleFlag::Set(uint64_t id, const char* text, int32_t style) {
  // Empty text is refused before anything changes, so the previous caption and style stay.
  if (!text || !text[0]) return false;
  // The style comes first because it may swap the window that the text and the id are written to.
  SetStyle(style);
  SetText(text);
  if (GeWindow* button = m_window ? m_window->FindChild("AxUnitTitleButton") : nullptr) {
    // The largest 64-bit id has 20 decimal digits, so 24 bytes hold it with its terminator.
    char value[24];
    std::snprintf(value, sizeof(value), "%llu", static_cast<unsigned long long>(id));
    button->SetUserProperty("UnitId", value);
  }
  return true;
}

void AxUnitTitleFlag::SetText(const char* text) {
  GeWindow* title = m_window ? m_window->FindChild("Title") : nullptr;
  if (!title) return;
  title->SetText(text);
  if (GeWindow* container = m_window->FindChild("Container")) {
    // The container is fitted to the measured text and keeps its height. A width that is not
    // finite becomes 0.
    const float width = title->GetTextWidth(text ? text : "", false);
    container->SetSize(GeSize{std::isfinite(width) ? width : 0.0f, container->GetSize().h});
  }
}

void AxUnitTitleFlag::SetTextColours(const GeColor& colour, int32_t outlineStyle, const GeColor& outline) {
  m_colour = colour, m_outlineStyle = outlineStyle, m_outline = outline;
  if (GeWindow* title = m_window ? m_window->FindChild("Title") : nullptr)
    title->SetProperty("TextColor", GeColorHelper::ColorToString(colour).c_str());
}

AxUnitTitleCastbar::AxUnitTitleCastbar() {
  // Set by hand, as there is no SetStyle here: GiveBack needs style 0 to find the cast bar's
  // cache.
  m_style = 0;
  m_window = TakeWindow(kTitleTemplateCastbar, 0);
  if (!m_window) return;
  m_clip = m_window->FindChild("Clip");
  m_text = m_window->FindChild("Text");
  if (m_text) m_format = SanitizeCastbarFormat(m_text->GetUserProperty("TextFormat"));
  // Full size is read from the base and not from the clip, because the clip itself is resized with
  // the progress.
  if (GeWindow* base = m_window->FindChild("ClipBase")) m_full = base->GetSize();
  ReadOffset();
  m_window->SetVisible(false);
}

AxUnitTitleCastbar::~AxUnitTitleCastbar() {
  // Returned at full width, so the next cast does not inherit this one's progress.
  if (m_clip) m_clip->SetSize(m_full);
  GiveBack(kTitleTemplateCastbar);
}

void AxUnitTitleCastbar::SetProgress(float progress) {
  progress = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
  if (m_clip) m_clip->SetSize(GeSize{m_full.w * progress, m_full.h});
  if (m_text) {
    char text[64];
    // The format was checked in the constructor to take a single int. Progress 0.456 gives 45, as
    // the cast cuts off the fraction.
    std::snprintf(text, sizeof(text), m_format.c_str(), int(progress * 100.0f));
    m_text->SetText(text);
  }
}

// ---- titles

AxUnitTitle::AxUnitTitle(Man* owner) : m_owner(owner) { AxUnitTitleMgr::Instance()->Add(this); }

AxUnitTitle::~AxUnitTitle() {
  m_castbar.reset();
  AxUnitTitleMgr::Instance()->Remove(this);
}

void AxUnitTitle::ForgetWindows() {
  m_hp.ForgetWindow();
  m_flag.ForgetWindow();
  if (m_castbar) m_castbar->ForgetWindow();
  m_lastChange = 0;
}

void AxUnitTitle::Refresh() {
  ++m_refreshes;
  // Makes RefreshHP write ratio and level again for a record with a nonzero change count; without
  // it a newly taken window would keep its template values until the next change.
  m_lastChange = 0;
  m_hp.Release();
  m_flag.Release();
}

void AxUnitTitle::SetBarAlpha(float alpha) {
  if (GeWindow* window = m_hp.GetWindow()) window->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
}

void AxUnitTitle::SetHighlight(bool on) { SetBarAlpha(on ? kHighlightAlpha : kDimAlpha); }

bool AxUnitTitle::OpenCastbar() {
  // Opening twice keeps the running bar and its progress.
  if (!m_castbar) m_castbar = std::make_unique<AxUnitTitleCastbar>();
  return true;
}

bool AxUnitTitle::CloseCastbar() {
  if (!m_castbar) return false;
  m_castbar.reset();
  return true;
}

bool AxUnitTitle::UpdateCastbar(float progress) {
  if (!m_castbar) return false;
  m_castbar->SetProgress(progress);
  return true;
}

bool AxUnitTitle::ProjectHead() {
  GeActor* actor = m_owner ? m_owner->GetActor() : nullptr;
  // The shown flag and the actor's visibility are tested before the projection, so a hidden title
  // skips that work.
  if (!m_shown || !actor || !actor->IsVisible() || !actor->IsInView()) return false;
  float x = 0.0f, y = 0.0f, depth = 0.0f;
  if (!actor->ProjectTitleAnchor(x, y, depth, 1.0f) || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(depth))
    return false;
  // Field by field: the three floats were just stored one by one, and a copy of the point as a
  // whole would read two of them as one wider value, which waits for both stores.
  m_head.x = x, m_head.y = y, m_head.depth = depth;
  return true;
}

bool AxUnitTitle::PrepareFrame() {
  // The updates return at once on false, so the controls have to be hidden here or they would stay
  // at their last position.
  if (ProjectHead()) return true;
  m_hp.Hide();
  m_flag.Hide();
  if (m_castbar) m_castbar->Hide();
  return false;
}

void AxUnitTitle::RefreshHP() {
  const GeBaseInfoData* info = m_owner ? FindBaseInfoData(m_owner->GetId()) : nullptr;
  // The change count saves resizing and rewriting the text in frames without news. With no record
  // the last ratio stands.
  if (!info || info->GetChangeCount() == m_lastChange) return;
  m_lastChange = info->GetChangeCount();
  const int32_t hp = info->GetHp(), maxHp = info->GetMaxHp();
  // 30 of 120 gives 0.25 and 150 of 100 gives 1. A maximum of 0 or negative points give 0, which
  // also avoids the division by zero.
  m_ratio = maxHp <= 0 || hp < 0 ? 0.0f : hp > maxHp ? 1.0f : float(hp) / float(maxHp);
  m_hp.SetRatio(m_ratio);
  const Man* unit = FindPlayerMan(info->GetId());
  // A unit that cannot be found shows its level; 0 is passed only when the unit itself says the
  // level is hidden.
  m_hp.SetLevel(!unit || unit->IsLevelShown() ? int32_t(info->GetLevel()) : 0);
}

void AxUnitTitle::PlaceControl(AxUnitTitleControl& control) {
  GeWindow* window = control.GetWindow();
  if (!window) return;
  control.SetPosition(m_head);
  // Controls with a fixed depth keep it; the others are sorted by the depth of the head in each
  // frame.
  if (!control.IsDepthFixed()) window->SetZDepth(m_head.depth, true);
  window->SetVisible(true);
}

// ---- war standing

void WarStandingFlag::Refresh(uint64_t id) {
  // Reset first, so that an early return leaves nothing for Place to show.
  m_kind = -1;
  const GeBaseInfoData* info = FindBaseInfoData(id);
  if (!info) return;
  const double family = double(info->GetFamilyId());
  std::string type, name;
  GeLuaCall("AxGetWarStandingType").Invoke(&GeLuaReadText, &type, family);
  // The script may have dropped the title, and the flag written below belongs to it.
  if (!IsTitleLive(m_title)) return;
  if (type == "Lord") m_kind = 1;
  else if (type == "Castellan") m_kind = 2;
  GeLuaCall("AxGetWarStandingName").Invoke(&GeLuaReadText, &name, family);
  if (!IsTitleLive(m_title)) return;
  // The kind doubles as the flag style: 1 for a lord, 2 for a castellan. Without a name the flag
  // is left alone.
  if (m_kind != -1 && !name.empty()) m_title->GetFlag().Set(id, name.c_str(), m_kind);
}

void WarStandingFlag::Place() {
  if (m_title && m_kind != -1) m_title->PlaceFlag();
}

void WarStandingFlag::SetOffset(float value) {
  if (m_title) m_title->GetFlag().SetExtraOffset(std::isfinite(value) ? value : 0.0f);
}

// ---- monsters

void AxMonsterTitle::Refresh() {
  AxUnitTitle::Refresh();
  // Set before the record is looked up, so a monster without a record can still show its cast bar.
  m_shown = true;
  const GeNPCData* npc = m_owner ? FindNPCData(m_owner->GetId()) : nullptr;
  if (!npc) return;
  const int32_t kind = npc->GetKind(), templateId = npc->GetTemplateId();
  if (kind == 2) {
    const char* text = AxNpcTableProvider::GetHeadTitle(kind, templateId);
    m_flag.Set(m_owner->GetId(), text, 0);
    // Colours the new caption at once; it does nothing when Set refused an empty text and no
    // window was taken.
    UpdateFlag(0.0f);
  }
  const AxMonsterAppDecoTable* decos = FindStoredTable<AxMonsterAppDecoTable>();
  const tagRES_MONSTER_APPEARANCE* row =
      decos ? decos->FindRow(AxNpcTableProvider::GetAppearanceDecoId(kind, templateId)) : nullptr;
  // Without a decoration row the rank is 1, which leads to style 0.
  const int32_t rank = row ? row->kind : 1;
  int32_t style = 0;
  // A nonzero flag byte from the hook wins over the rank. Otherwise ranks 2, 3 and 4 give styles
  // 1, 3 and 4, and other ranks style 0.
  if (GetMonsterTitleHooks().flagByte && GetMonsterTitleHooks().flagByte(m_owner->GetId())) style = 5;
  else if (rank == 2) style = 1;
  else if (rank == 3) style = 3;
  else if (rank == 4) style = 4;
  m_hp.SetStyle(style);
  SetHighlight(false);
}

void AxMonsterTitle::UpdateFlag(float) {
  if (!m_flag.GetWindow() || !m_owner) return;
  const GeNPCData* npc = FindNPCData(m_owner->GetId());
  if (!npc || npc->GetKind() != 2) return;
  GeColor colour, outline;
  std::string font;
  int32_t effect = 0;
  // The colours come from the name plate rules, so the caption matches the character's name.
  Man::GetNamePlateStyle(colour, font, effect, outline, m_owner->GetId(), m_owner->GetTitleColorType(0));
  m_flag.SetTextColours(colour, effect, outline);
}

void AxMonsterTitle::Update(float) {
  if (!PrepareFrame()) return;
  PlaceCastbar();
  PlaceFlag();
  GameSkillTest* skills = GetCurrentSkillTest();
  // The bar needs both display switches, a selectable owner and a hostile relation. Without skill
  // rules the relation is unknown and the bar stays hidden.
  if (g_showHP && g_headInfoVisible && m_owner->IsSelectable() && skills &&
      skills->GetRelation(m_owner->GetId()) == GameSkillTest::kHostile) {
    RefreshHP();
    PlaceHP();
  } else {
    m_hp.Hide();
  }
}

// ---- other players

void AxOtherPlayerTitle::Refresh() {
  AxUnitTitle::Refresh();
  if (m_owner) m_war.Refresh(m_owner->GetId());
  // The war standing refresh runs scripts that may have deleted this title, so members are not
  // touched before this check.
  if (!IsTitleLive(this)) return;
  m_hp.SetStyle(6);
  SetHighlight(false);
  // A fixed depth takes the bar out of the sorting by head depth in PlaceControl.
  if (m_hp.GetWindow() && !m_hp.IsDepthFixed()) m_hp.FixDepth(0.1f);
}

void AxOtherPlayerTitle::Update(float) {
  if (!PrepareFrame()) return;
  m_war.Place();
  if (g_showHP) {
    RefreshHP();
    PlaceHP();
  } else {
    m_hp.Hide();
  }
}

// ---- the local player

void AxPlayerTitle::Refresh() {
  AxUnitTitle::Refresh();
  m_war.Refresh(GetMainPlayerId());
  if (!IsTitleLive(this)) return;
  m_hp.SetStyle(2);
  // A failed call keeps the default.
  bool ok = false;
  const double time = TitleLuaNumber("GetPlayerHpAlarmTime", ok);
  // Checked after each script call and before the result is stored, since the store itself goes to
  // a member.
  if (!IsTitleLive(this)) return;
  m_alarmTime = !ok || time < 0.0 ? 3.0f : float(time);
  const double speed = TitleLuaNumber("GetPlayerHpAlarmSpeed", ok);
  if (!IsTitleLive(this)) return;
  // Zero is replaced along with negative values because AdvanceAlarm divides by this number.
  m_alarmSpeed = !ok || speed <= 0.0 ? 0.5f : float(speed);
  const double ratio = TitleLuaNumber("GetPlayerHpAlarmRatio", ok);
  if (!IsTitleLive(this)) return;
  m_alarmRatio = !ok || ratio < 0.0 ? 0.2f : float(ratio);
  if (m_hp.GetWindow() && !m_hp.IsDepthFixed()) m_hp.FixDepth(0.0f);
}

void AxPlayerTitle::AdvanceAlarm(float seconds) {
  m_timer += seconds;
  // The alarm ends at full alpha, wherever in the pulse it was. If the points are still low,
  // Update starts it again in the next frame that is drawn.
  if (m_timer > m_alarmTime) {
    m_timer = 0.0f;
    m_alarmActive = false;
    m_alpha = 1.0f;
    SetBarAlpha(m_alpha);
    return;
  }
  // The speed is the time of one fade in seconds: at 0.5 a step of 0.1 s changes alpha by 0.2, so
  // a full pulse lasts 1 s and the default 3 s hold three.
  const float step = seconds / m_alarmSpeed;
  m_alpha += m_rising ? step : -step;
  // Alpha is clamped at both ends and the direction turns there, so a long frame cannot push it
  // out of range.
  if (m_alpha >= 1.0f) m_alpha = 1.0f, m_rising = false;
  else if (m_alpha <= 0.0f) m_alpha = 0.0f, m_rising = true;
  SetBarAlpha(m_alpha);
}

void AxPlayerTitle::Update(float seconds) {
  if (!PrepareFrame()) return;
  m_war.Place();
  PlaceCastbar();
  RefreshHP();
  // Makes the bar visible whatever the switches say; the hiding below undoes that unless the alarm
  // is running.
  PlaceHP();
  if (m_alarmActive) {
    AdvanceAlarm(std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f);
    // At zero points the pulse stops at once instead of running out its time, and the bar returns
    // to full alpha.
    if (m_ratio <= 0.0f && m_alarmActive) {
      m_alarmActive = false;
      m_alpha = 1.0f;
      SetBarAlpha(m_alpha);
    }
    // Leaves before the switches are read, so a running alarm shows the bar even when hit-point
    // bars are turned off.
    return;
  }
  if (!(g_showHP && g_headInfoVisible)) m_hp.Hide();
  // Zero is left out, so an empty bar does not start the alarm. With a limit of 0.2, 20 of 100
  // points start it and 21 do not.
  if (m_ratio > 0.0f && m_ratio <= m_alarmRatio) {
    m_alarmActive = true;
    m_timer = 0.0f;
    m_alpha = 0.0f;
    m_rising = true;
    SetBarAlpha(m_alpha);
  }
}

// ---- statues

float StatueTitleFade::AlphaAt(float distance) const {
  // Written as a negation so that a distance that is NaN gives full alpha as well.
  if (!(distance > m_near)) return 1.0f;
  if (distance >= m_far) return 0.0f;
  // Falls evenly between the two limits: with 1200 and 4500, a distance of 2850 gives 1 - 1650 /
  // 3300 = 0.5. SetCaption makes sure that far is greater than near, so the divisor is not zero.
  return 1.0f - (distance - m_near) / (m_far - m_near);
}

void StatueTitleFade::Apply() {
  const Man* local = FindPlayerMan(GetMainPlayerId());
  GeWindow* window = m_control ? m_control->GetWindow() : nullptr;
  if (!local || !window || !m_statue) return;
  const GePoint3& a = local->GetPosition();
  const GePoint3& b = m_statue->GetPosition();
  // Height is ignored; the fade depends on the distance along the ground.
  const float distance = std::hypot(a.x - b.x, a.y - b.y);
  window->SetAlpha(std::clamp(AlphaAt(distance), 0.0f, 1.0f));
}

bool AxStatueTitle::SetCaption(uint64_t id, const char* text) {
  if (!m_flag.Set(id, text, 3)) return false;
  // The limits are read from the scripts once per title; later captions keep the existing fade.
  if (m_fade) return true;
  float nearDistance = 0.0f, farDistance = 0.0f;
  double value = 0.0;
  if (GeLuaCall("macro").Invoke(&GeLuaReadNumber, &value, "UnitTitle", "StatueTitleNear")) nearDistance = float(value);
  if (!IsTitleLive(this)) return false;
  value = 0.0;
  if (GeLuaCall("macro").Invoke(&GeLuaReadNumber, &value, "UnitTitle", "StatueTitleFar")) farDistance = float(value);
  if (!IsTitleLive(this)) return false;
  // One bad limit replaces both, so the pair stays in order. A failed script call leaves 0 and
  // ends up here too.
  if (!std::isfinite(nearDistance) || !std::isfinite(farDistance) || farDistance <= nearDistance ||
      nearDistance <= 0.0f || farDistance <= 0.0f)
    nearDistance = kStatueNear, farDistance = kStatueFar;
  // The fade keeps pointers to the owner and to this title's flag, so it must not outlive the
  // title.
  m_fade = std::make_unique<StatueTitleFade>(m_owner, nearDistance, farDistance, &m_flag);
  return true;
}

void AxStatueTitle::Update(float) {
  if (!PrepareFrame()) return;
  PlaceFlag();
  if (m_fade) m_fade->Apply();
}

// ---- manager

AxUnitTitleMgr* AxUnitTitleMgr::Instance() {
  static AxUnitTitleMgr manager;
  return &manager;
}

// The caches report when their windows are cleared; the titles then drop their references instead
// of giving dead windows back.
AxUnitTitleMgr::AxUnitTitleMgr() { AxWindowCacheAutoList::Get().AddClearListener(&OnWindowsCleared); }

AxUnitTitleMgr::~AxUnitTitleMgr() { AxWindowCacheAutoList::Get().RemoveClearListener(&OnWindowsCleared); }

void AxUnitTitleMgr::OnWindowsCleared() { Instance()->ForgetAllWindows(); }

void AxUnitTitleMgr::ForgetAllWindows() {
  Walk([](AxUnitTitle* title) { title->ForgetWindows(); });
}

void AxUnitTitleMgr::Add(AxUnitTitle* title) {
  if (title && !Contains(title)) m_titles.push_back(title);
}

void AxUnitTitleMgr::Remove(AxUnitTitle* title) {
  auto it = std::find(m_titles.begin(), m_titles.end(), title);
  if (it == m_titles.end()) return;
  // During a walk the slot is emptied, not erased, because erasing would shift the later titles
  // and make the loop skip one.
  if (m_walking) *it = nullptr, m_holes = true;
  else m_titles.erase(it);
}

size_t AxUnitTitleMgr::GetCount() const {
  return size_t(std::count_if(m_titles.begin(), m_titles.end(), [](const AxUnitTitle* t) { return t != nullptr; }));
}

bool AxUnitTitleMgr::Contains(const AxUnitTitle* title) const {
  // Null is ruled out first; otherwise it would match a slot emptied during a walk.
  return title && std::find(m_titles.begin(), m_titles.end(), title) != m_titles.end();
}

// Titles dropped by a script during the walk leave empty slots; titles added are walked too.
template <class F>
void AxUnitTitleMgr::Walk(F&& function) {
  // Counts nested walks, as a title's script may start another one. The loop goes by index and
  // reads the size anew each time, so it survives a vector that grows.
  ++m_walking;
  for (size_t i = 0; i < m_titles.size(); ++i)
    if (AxUnitTitle* title = m_titles[i]) function(title);
  // Empty slots are removed when the outermost walk ends; an inner walk doing so would move
  // entries under the outer index.
  if (--m_walking == 0 && m_holes) {
    m_titles.erase(std::remove(m_titles.begin(), m_titles.end(), nullptr), m_titles.end());
    m_holes = false;
  }
}

void AxUnitTitleMgr::UpdateAll(float seconds) {
  TraceGameCall("AxUnitTitleMgr::UpdateAll");
  Walk([seconds](AxUnitTitle* title) { title->Update(seconds); });
}

void AxUnitTitleMgr::RefreshAll() {
  Walk([](AxUnitTitle* title) { title->Refresh(); });
}

// ---- view hit points

void UpdateViewHpRequest(float seconds) {
  TraceGameCall("UpdateViewHpRequest");
  if (!g_showHP) return;
  if (std::isfinite(seconds) && seconds > 0.0f) g_viewHpTimer += seconds;
  // Half a second must have passed in all: at 0.1 s a frame, a request goes out about every sixth
  // frame at most.
  if (!(g_viewHpTimer > kViewHpPeriod)) return;
  // Starts again from zero, so a long frame causes one request and not several to catch up.
  g_viewHpTimer = 0.0f;
  // The bytes after the first stay zero; the first one names the kind of request.
  uint8_t body[258] = {};
  body[0] = kViewActorHp;
  SendObjectSyncRequest(body);
}

// Restarts the wait, so the next request is again more than half a second away.
void ResetViewHpRequest() { g_viewHpTimer = 0.0f; }
