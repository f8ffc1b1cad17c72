/*
 * Shows the state of up to kHeads teammates in small head frames and the progress of the
 * platform's confirmation. OnInit looks up the windows and stores the layout's bar widths, canvas
 * settings and text formats, which later drawing scales from or returns to. Update then polls the
 * team system through UpdateHead, which redraws a head when its member or the member's change
 * count differs from what m_heads remembers; RefreshHeads does the same on demand. Member data is
 * read afresh on each pass rather than kept. OnMessage turns mouse input on a head's select area
 * into targeting, the teammate menu or the life and magic texts.
 */
#include "GameSource/ZQGameLib/panels/ZQUIPanelTeamHead.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelHead.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelTeam.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxPVPSystem.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/AxBuffData.h"
#include "GameSource/ZQGameLib/tables/AxBuffTables.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "GameSource/ZQGameLib/units/Unit.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/screen/GeImage.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeBuffGegion.h"
#include "ui/widgets/GeStaticImage.h"

namespace {

// The order must match the control indices such as kForm and kLifeBar, because OnInit stores the
// window of entry c under control c. The "%d" takes the head index plus one, so head 0 finds
// "TeammateHead1Form".
constexpr const char* kMateControlNames[ZQUIPanelTeamHead::kHeadControls] = {
    "TeammateHead%dForm",     "TeammateHead%dCanvasFrame", "TeammateHead%dName_Txt", "TeammateHead%dLevel_Txt",
    "TeammateHead%dJob_Txt",  "TeammateHead%dIcon",        "TeammateHead%dLifeBar",  "TeammateHead%dMagicBar",
    "TeammateHead%dSoulBar",  "TeammateHead%dSoulBarBackground", "TeammateHead%dLife_Txt", "TeammateHead%dMagic_Txt",
    "TeammateHead%dSelArea",  "bgTeammateHead%dBufForm"};
constexpr const char* kMatePlatformNames[3] = {"TeamPlatformStateForm", "TeamPlatformStateCount_Txt",
                                               "TeamPlatformState_Txt"};
constexpr char kMateUnknown[] = "??", kMateUnknownValues[] = "?\?/?\?";
constexpr uint32_t kMateLButtonDown = 101, kMateRButtonDown = 102, kMateMouseEnter = 107, kMateMouseLeave = 108;
constexpr int32_t kMateNoticeKind = 3;
constexpr float kMateRefreshSeconds = 0.5f;
constexpr int32_t kMateSoulLayers = 4;
constexpr float kMateCell = 104.0f;

// Set by the constructor and handed out by Live(); the panel does not own itself through it.
ZQUIPanelTeamHead* g_liveTeamHead = nullptr;

void MateShow(GeWindow* window, bool show) {
  if (window) window->SetVisible(show);
}

void MateText(GeWindow* window, const std::string& text) {
  if (window) window->SetText(text.c_str());
}

bool MateVisible(GeWindow* window) { return window && window->IsVisible(false); }

// The layout's text with its "%d"s filled by the values in order ("%%" is a percent sign); any
// other conversion stays as written.
std::string MateFormat(const std::string& format, std::initializer_list<int32_t> values) {
  std::string out;
  auto next = values.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (format[i + 1] == 'd') {
        // Each "%d" uses up one value, and one beyond the last value becomes empty text: "%d/%d"
        // with {2} gives "2/". Filling by hand rather than through printf keeps a layout text with
        // unexpected conversions from reading arguments that were not passed.
        out += next != values.end() ? std::to_string(*next++) : std::string();
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

// The Lua "AxGetTeammateCBELayerImg"(layer) as text, empty on error or another answer.
std::string MateSoulImage(int32_t layer) {
  std::string name;
  if (!GeLuaCall("AxGetTeammateCBELayerImg").Invoke(GeLuaReadText, &name, layer)) name.clear();
  return name;
}

// Null without a team system or when nobody holds this head position. Callers look the member up
// again on each use instead of storing the pointer, since the team can change between refreshes.
const TeamMemberEntry* MateAt(int32_t head) {
  const TeamSystem* team = GetTeamSystem();
  return team ? team->FindMemberByHeadPos(head, kTeamSelectMembers) : nullptr;
}

}  // namespace

ZQUIPanelTeamHead::ZQUIPanelTeamHead() : AxNamedPanel("ZQUIPanelTeamHead", 0.1f) { g_liveTeamHead = this; }

ZQUIPanelTeamHead::~ZQUIPanelTeamHead() {
  // Only the panel still registered clears the pointer, so destroying an older panel after a newer
  // one was built leaves the newer one reachable.
  if (g_liveTeamHead == this) g_liveTeamHead = nullptr;
}

ZQUIPanelTeamHead* ZQUIPanelTeamHead::Live() { return g_liveTeamHead; }

// Null for an index out of range as well as for a window that was not found. Callers rely on this
// and pass the result to helpers that accept null.
GeWindow* ZQUIPanelTeamHead::Control(int32_t head, int32_t control) const {
  return InRange(head) && control >= 0 && control < kHeadControls ? m_controls[head][control].Get() : nullptr;
}

GeWindow* ZQUIPanelTeamHead::BuffFrame(int32_t head, int32_t index, bool debuff) const {
  return InRange(head) && index >= 0 && index < kBuffFrames ? m_buffs[head][debuff ? 1 : 0][index].Get() : nullptr;
}

// Indices 0 to 2 are the form, the count text and the state text; the slot images follow from 3.
GeWindow* ZQUIPanelTeamHead::PlatformWindow(int32_t index) const {
  return index >= 0 && index < 3 + kPlatformSlots ? m_platform[index].Get() : nullptr;
}

void ZQUIPanelTeamHead::OnInit() {
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  // A missing window is reported but does not stop the setup; its entry stays null and drawing
  // skips it.
  const auto find = [ui](const std::string& name) {
    GeWindow* window = ui ? ui->FindWindow(name.c_str(), "") : nullptr;
    if (!window) AxShowLayoutWindowMissing(name.c_str());
    return window;
  };
  char name[64];
  for (int32_t i = 0; i < kHeads; ++i) {
    for (int32_t c = 0; c < kHeadControls; ++c) {
      std::snprintf(name, sizeof name, kMateControlNames[c], i + 1);
      m_controls[i][c] = find(name);
    }
    for (int32_t j = 0; j < kBuffFrames; ++j) {
      std::snprintf(name, sizeof name, "TeammateHead%dBufferFrame_%d", i + 1, j + 1);
      m_buffs[i][0][j] = find(name);
      std::snprintf(name, sizeof name, "DeTeammateHead%dBufferFrame_%d", i + 1, j + 1);
      m_buffs[i][1][j] = find(name);
    }
  }
  for (int32_t k = 0; k < 3; ++k) m_platform[k] = find(kMatePlatformNames[k]);
  for (int32_t k = 0; k < kPlatformSlots; ++k) {
    std::snprintf(name, sizeof name, "imgTeamPlatformState%d", k + 1);
    m_platform[3 + k] = find(name);
  }
  for (int32_t i = 0; i < kHeads; ++i)
    for (int32_t c : {kLife_Txt, kMagic_Txt}) {
      MateShow(Control(i, c), false);
      MateText(Control(i, c), kMateUnknownValues);
    }
  // SetHeadGrey overwrites both properties, so the layout's own values are kept here for the way
  // back to normal drawing.
  for (int32_t i = 0; i < kHeads; ++i)
    if (GeWindow* form = Control(i, kForm)) {
      form->GetProperty("UseCanvas", m_heads[i].layoutCanvas);
      form->GetProperty("CanvasShader", m_heads[i].layoutShader);
    }
  // Head 0 stands for all heads: its bar widths as laid out are the full widths. They have to be
  // read before UpdateHeadStats resizes the bars, or a shortened bar would be taken as full.
  if (GeWindow* bar = Control(0, kLifeBar)) m_lifeWidth = bar->GetSize().w;
  if (GeWindow* bar = Control(0, kMagicBar)) m_magicWidth = bar->GetSize().w;
  if (GeWindow* bar = Control(0, kSoulBar)) m_soulWidth = bar->GetSize().w;
  // The texts still hold their "%d" places here. SetPlatformStateCount and ShowPlatformText
  // overwrite the windows, so the formats could not be read back later.
  m_countFormat = PlatformWindow(1) ? PlatformWindow(1)->GetText() : std::string();
  m_stateFormat = PlatformWindow(2) ? PlatformWindow(2)->GetText() : std::string();
  RefreshHeads(-1);
}

void ZQUIPanelTeamHead::OnBeginReload() {
  for (Head& head : m_heads) {
    head.id = 0;
    head.counter = 0;
    // Reloaded forms start in normal drawing. Assuming online makes the next UpdateHead see a
    // change for an offline member and grey the new form again.
    head.online = true;
  }
}

void ZQUIPanelTeamHead::OnEndReload() {
  if (TeamSystem* team = GetTeamSystem()) team->ArrangeHeads();
  if (AxPVPSystem* pvp = GetPVPSystem()) pvp->RefreshPKModeDisplay();
}

void ZQUIPanelTeamHead::Update(float elapsed) {
  m_elapsed += elapsed;
  if (m_elapsed < kMateRefreshSeconds) return;
  // The overshoot is dropped, not carried over: with steps of 0.2 s the heads refresh after 0.6 s
  // and counting starts again from 0.
  m_elapsed = 0.0f;
  for (int32_t i = 0; i < kHeads; ++i) UpdateHead(i, false);
}

void ZQUIPanelTeamHead::HideHead(int32_t head) {
  MateShow(Control(head, kForm), false);
  MateShow(Control(head, kBufForm), false);
}

// From -1 hides every head, -2 redraws every head by force, and 0 to 2 closes the gap after the
// head at that position was vacated; other values do nothing. Hiding lasts only until the next
// UpdateHead, which shows the form again if the position has a member.
void ZQUIPanelTeamHead::RefreshHeads(int32_t from) {
  if (from == -1) {
    for (int32_t i = 0; i < kHeads; ++i) {
      HideHead(i);
      m_heads[i].counter = 0;
    }
    return;
  }
  if (from == -2) {
    for (int32_t i = 0; i < kHeads; ++i) UpdateHead(i, true);
    return;
  }
  if (from < 0 || from > 2) return;
  // The last visible head above from is hidden, and the heads from there down to from are redrawn
  // with the members now at those positions. With from 1 and heads up to 3 visible, head 3 is
  // hidden and heads 1 and 2 are redrawn. If none above is visible, hidden stays kHeads and all
  // from that position on are updated.
  int32_t hidden = kHeads;
  for (int32_t i = kHeads - 1; i > from; --i)
    if (MateVisible(Control(i, kForm))) {
      HideHead(i);
      m_heads[i].counter = 0;
      hidden = i;
      break;
    }
  for (int32_t i = from; i < hidden; ++i) UpdateHead(i, true);
}

void ZQUIPanelTeamHead::UpdateHead(int32_t i, bool force) {
  if (!InRange(i)) return;
  Head& shown = m_heads[i];
  const TeamMemberEntry* member = MateAt(i);
  if (!member) {
    shown.id = 0;
    shown.counter = 0;
    HideHead(i);
    return;
  }
  MateShow(Control(i, kForm), true);
  if (member->online) MateShow(Control(i, kBufForm), true);
  const GeBaseInfoData* base = member->BaseInfo();
  // Without a base record the form stays visible with whatever it showed last.
  if (!base) return;
  // Checked before the change count test below, so that going on- or offline shows even when the
  // record itself did not change.
  if (member->online != shown.online) {
    if (!member->online) {
      MateShow(Control(i, kBufForm), false);
      ShowOfflineFace(i);
    }
    SetHeadGrey(!member->online, i);
    shown.online = member->online;
  }
  // Both values are needed: another member may have moved into this position with the same change
  // count.
  if (!force && shown.id == base->GetId() && shown.counter == base->GetChangeCount()) return;
  shown.id = base->GetId();
  shown.counter = base->GetChangeCount();
  if (GeWindow* icon = Control(i, kIcon)) {
    const std::string image = ZQUIPanelHead::HeadIcon(int32_t(base->GetHeadImageIndex()), int32_t(base->GetGender()));
    if (!image.empty()) icon->SetProperty("Image", image.c_str());
    icon->SetVisible(!image.empty());
  }
  MateText(Control(i, kName_Txt), base->GetName());
  if (member->online) UpdateHeadStats(i, *member, *base);
  else ShowOfflineFace(i);
  UpdateBuffs(i);
}

// Only texts and the tooltip become unknown; the icon, name and bar widths stay as they were.
void ZQUIPanelTeamHead::ShowOfflineFace(int32_t i) {
  MateText(Control(i, kLevel_Txt), kMateUnknown);
  MateText(Control(i, kJob_Txt), kMateUnknown);
  if (GeWindow* area = Control(i, kSelArea)) area->SetTooltipText("");
  MateText(Control(i, kLife_Txt), kMateUnknownValues);
  MateText(Control(i, kMagic_Txt), kMateUnknownValues);
}

// Callers must make sure that max is above 0 and value lies in 0..max. A full width of 120 with 50
// of 200 gives 30; the height is kept.
void ZQUIPanelTeamHead::SetBarWidth(GeWindow* bar, float full, int64_t value, int64_t max) {
  if (bar) bar->SetSize(GeSize{float(double(full) * double(value) / double(max)), bar->GetSize().h});
}

void ZQUIPanelTeamHead::UpdateHeadStats(int32_t i, const TeamMemberEntry& member, const GeBaseInfoData& base) {
  MateText(Control(i, kLevel_Txt), std::to_string(int32_t(base.GetLevel())));
  // The job names come from the layout: career 3 shows the control's user property "Text3".
  if (GeWindow* job = Control(i, kJob_Txt))
    job->SetText(job->GetUserProperty(("Text" + std::to_string(base.GetCareer())).c_str()).c_str());
  char text[48];
  const int32_t hp = base.GetHp(), maxHp = base.GetMaxHp();
  // Values out of range leave the bar and text as they were, which also keeps a maximum of 0 out
  // of the division. The bonus counts in the text only: 80 life, 30 bonus and a maximum of 100
  // give a bar of 80% and "110/100".
  if (hp >= 0 && hp <= maxHp && maxHp > 0) {
    SetBarWidth(Control(i, kLifeBar), m_lifeWidth, hp, maxHp);
    std::snprintf(text, sizeof text, "%lld/%d", static_cast<long long>(hp + base.GetBonusHP()), maxHp);
    MateText(Control(i, kLife_Txt), text);
    // A dead member's head is grey like an offline one's, and returns to normal drawing once life
    // is 1 or more.
    SetHeadGrey(hp < 1, i);
  }
  const int32_t mp = base.GetMp(), maxMp = base.GetMaxMp();
  if (mp >= 0 && mp <= maxMp && maxMp > 0) {
    SetBarWidth(Control(i, kMagicBar), m_magicWidth, mp, maxMp);
    std::snprintf(text, sizeof text, "%d/%d", mp, maxMp);
    MateText(Control(i, kMagic_Txt), text);
  }
  if (const AxComboBattleData* soul = member.ComboData()) UpdateSoulBar(i, *soul);
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  float x = base.GetPositionX(), y = base.GetPositionY();
  // A member whose unit is found here gives the position directly; otherwise the one in the team
  // record is used.
  if (const Unit* unit = FindUnitById(base.GetId())) {
    x = unit->GetPosition().x;
    y = unit->GetPosition().y;
  }
  const int32_t mapId = int32_t(base.GetMapId());
  const bool known = maps && maps->Find(mapId);
  const int32_t line = known && maps->IsMultiLineMap(mapId) ? int32_t(base.GetMapIndex()) : 0;
  if (GeWindow* area = Control(i, kSelArea))
    area->SetTooltipText(LocationText(known ? mapId : -1, line, x, y).c_str());
}

std::string ZQUIPanelTeamHead::LocationText(int32_t mapId, int32_t line, float x, float y) {
  const AxMapInfoTable* maps = FindStoredTable<AxMapInfoTable>();
  std::string place = "未知";
  if (maps && mapId >= 0 && maps->Find(mapId)) {
    place = maps->GetMapName(mapId);
    if (line >= 1 && maps->IsMultiLineMap(mapId)) place += std::to_string(line) + "线";
  }
  char coordinates[64];
  // World positions are divided by the cell size and cut toward zero: x 1040 and y 2100 show as
  // (10, 20).
  std::snprintf(coordinates, sizeof coordinates, "<br>(%d, %d)", int32_t(x / kMateCell), int32_t(y / kMateCell));
  return place + coordinates;
}

void ZQUIPanelTeamHead::UpdateSoulBar(int32_t i, const AxComboBattleData& soul) {
  // A quarter of the first value makes one layer. With 400, a layer holds 100; 250 souls and 30
  // temporary ones give layer 2 and a rest of 80, so the bar is 80% wide with image 3 over a
  // background of image 2. The 64-bit sum cannot overflow.
  const int64_t capacity = int64_t(soul.GetFirstValue()) / 4;
  const int64_t value = int64_t(soul.GetSoulCount()) + soul.GetTempSoulCount();
  const int32_t layer = capacity < 1 ? 0 : int32_t(std::min<int64_t>(value / capacity, INT32_MAX));
  const int64_t rest = capacity < 1 ? 0 : value % capacity;
  if (GeWindow* bar = Control(i, kSoulBar)) {
    if (capacity < 1) bar->SetSize(GeSize{0.0f, bar->GetSize().h});
    else SetBarWidth(bar, m_soulWidth, rest, capacity);
  }
  // The width above changes with each soul, but the images only with the layer, so the Lua call
  // and image lookup are skipped while it stays the same.
  if (layer == m_heads[i].soulLayer) return;
  m_heads[i].soulLayer = layer;
  if (auto* bar = dynamic_cast<GeStaticImage*>(Control(i, kSoulBar)))
    bar->SetImageObject(GeImageFromName(MateSoulImage(std::min(layer + 1, kMateSoulLayers)), true).Get());
  if (GeWindow* back = Control(i, kSoulBarBackground)) {
    if (layer >= 1) {
      if (auto* image = dynamic_cast<GeStaticImage*>(back))
        image->SetImageObject(GeImageFromName(MateSoulImage(layer), true).Get());
      back->SetVisible(true);
    } else {
      back->SetVisible(false);
    }
  }
}

void ZQUIPanelTeamHead::UpdateBuffs(int32_t i) {
  const TeamMemberEntry* member = InRange(i) ? MateAt(i) : nullptr;
  const GeBaseInfoData* base = member ? member->BaseInfo() : nullptr;
  GeDataStorage* store = GetDataStorage();
  const bool loaded = store && store->Get(0, uint64_t(AxDataBuffTable::kTableId));
  if (!base || !member->online || !loaded) {
    MateShow(Control(i, kBufForm), false);
    return;
  }
  bool used[2][kBuffFrames] = {};
  int32_t placed[2] = {0, 0};
  bool any = false;
  const AxBuffData& buffs = base->GetBuffs();
  const size_t count = std::min(buffs.GetCount(), AxBuffData::kMaxEntries);
  for (size_t k = 0; k < count; ++k) {
    const AxBuffInfo& e = buffs.GetEntry(k);
    if (!e.IsValid() || !*e.GetIcon()) continue;
    const int32_t side = e.IsDebuff() ? 1 : 0;
    // Buffs and debuffs fill separate rows of frames. A full row skips its further entries but
    // goes on, since later ones may belong to the other row.
    if (placed[side] >= kBuffFrames) continue;
    const int32_t slot = placed[side]++;
    used[side][slot] = true;
    auto* frame = dynamic_cast<GeBuffGegion*>(BuffFrame(i, slot, side == 1));
    if (!frame) continue;
    const std::string icon = std::string(e.GetIcon()) + ".tga";
    // The 64-bit instance id is passed as its low and high halves.
    const int32_t result = frame->SetBuff(icon.c_str(), uint32_t(e.GetInstanceID()), uint32_t(e.GetInstanceID() >> 32),
                                          uint32_t(e.GetID()));
    // A result of 2 leaves the frame's visibility alone, so it counts toward showing the form only
    // if it is visible already. A result of 1 shows the frame without rebuilding its tooltip.
    if (result == 2) {
      any = any || frame->IsVisible(false);
      continue;
    }
    frame->SetVisible(true);
    any = true;
    if (result != 1) {
      std::string tip;
      if (*e.GetName()) tip = std::string("<color|value=FFFFFF00>") + e.GetName() + "<br>";
      if (*e.GetDesc()) tip += std::string("<color|value=FFFFFFFF>") + e.GetDesc();
      if (!tip.empty()) frame->SetTooltipText(tip.c_str());
    }
  }
  // Frames that got no entry this time may still show an earlier buff, so they are hidden.
  for (int32_t side = 0; side < 2; ++side)
    for (int32_t j = 0; j < kBuffFrames; ++j)
      if (!used[side][j]) MateShow(BuffFrame(i, j, side == 1), false);
  MateShow(Control(i, kBufForm), any);
}

void ZQUIPanelTeamHead::SetHeadGrey(bool grey, int32_t i) {
  GeWindow* form = Control(i, kForm);
  if (!form) return;
  if (grey) {
    form->SetProperty("UseCanvas", "True");
    form->SetProperty("CanvasShader", "GeIncinerateCanvas");
    form->InvalidateCanvas();
  } else {
    // Back to the form's own drawing as laid out (a form drawn without its canvas blends its art
    // differently).
    const Head& shown = m_heads[i];
    // An empty stored value, as when the layout gave none, counts as "False".
    form->SetProperty("UseCanvas", shown.layoutCanvas.empty() ? "False" : shown.layoutCanvas.c_str());
    form->SetProperty("CanvasShader", shown.layoutShader.c_str());
  }
}

int32_t ZQUIPanelTeamHead::SelAreaHead(uint32_t window) const {
  for (int32_t i = 0; i < kHeads; ++i)
    if (const GeWindow* area = Control(i, kSelArea))
      if (window != 0 && area->GetHandle() == window) return i;
  return -1;
}

int32_t ZQUIPanelTeamHead::OnMessage(const GeUIMSG& msg) {
  const int32_t i = SelAreaHead(msg.SrcWindowId);
  if (i < 0) return UMR_PASS;
  switch (msg.Msg) {
    case kMateLButtonDown: {
      ManPlayer* self = GetMainPlayer();
      const TeamMemberEntry* member = MateAt(i);
      if (!self || !member) return UMR_HANDLE;
      const GeBaseInfoData* base = member->BaseInfo();
      // Offline is tested before death, so an offline member gets that notice whatever life was
      // last recorded. A member without a base record can still be targeted.
      if (!member->online) GetGameInterface().ShowScreenNotice("该成员不在线!", kMateNoticeKind);
      else if (base && base->GetHp() == 0) GetGameInterface().ShowScreenNotice("该成员已死亡!", kMateNoticeKind);
      else self->SetTarget(member->id, false);
      return UMR_HANDLE;
    }
    case kMateRButtonDown:
      // The menu needs the live team window; without it the click is still taken.
      if (ZQUIPanelTeamList::Get()) ShowTeammateMenuAtHead(i, 0, 0);
      return UMR_HANDLE;
    case kMateMouseEnter:
    case kMateMouseLeave:
      MateShow(Control(i, kLife_Txt), msg.Msg == kMateMouseEnter);
      MateShow(Control(i, kMagic_Txt), msg.Msg == kMateMouseEnter);
      return UMR_HANDLE;
    default:
      return UMR_PASS;
  }
}

void ZQUIPanelTeamHead::ShowPlatformState() {
  MateShow(PlatformWindow(0), true);
  // A new confirmation starts with no slot agreed. The state text is rewritten only by the next
  // SetPlatformAgreement.
  std::fill(std::begin(m_agreed), std::end(m_agreed), false);
}

void ZQUIPanelTeamHead::HidePlatformState() { MateShow(PlatformWindow(0), false); }

void ZQUIPanelTeamHead::SetPlatformStateCount(int32_t count) {
  MateText(PlatformWindow(1), MateFormat(m_countFormat, {count}));
}

void ZQUIPanelTeamHead::SetPlatformAgreement(int32_t slot, bool agreed) {
  if (slot < 0 || slot >= kPlatformSlots) return;
  m_agreed[slot] = agreed;
  ShowPlatformText();
}

void ZQUIPanelTeamHead::ShowPlatformText() {
  // The layout's first "%d" takes the number of agreed slots, the second the total: two agreed of
  // five fill in 2 and 5.
  const int32_t set = int32_t(std::count(std::begin(m_agreed), std::end(m_agreed), true));
  MateText(PlatformWindow(2), MateFormat(m_stateFormat, {set, m_platformTotal}));
}

// Only stores the total, with negative values taken as 0. It shows with the next
// SetPlatformAgreement, so it should be set before the agreements arrive.
void ZQUIPanelTeamHead::SetPlatformTotal(int32_t total) { m_platformTotal = std::max(total, 0); }
