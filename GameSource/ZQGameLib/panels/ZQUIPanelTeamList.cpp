/*
 * Drives the team window: the member list, the applicant tab and the switching between them, plus
 * the menus opened from the head frames. Nothing here keeps team data; each refresh reads
 * TeamSystem again and copies names, levels and avatars into numbered layout windows found by name
 * at OnInit. Tick refreshes the list while the form is shown, and per-row change counters keep
 * that from redrawing unchanged rows. Mouse messages enter through the list's OnMessage, which
 * handles button-up itself and passes the message on to the platform part and the join tab, the
 * latter acting on button-down. The join tab puts off a refresh while its background is hidden and
 * catches up in OnTabShown, so the background must be made visible first.
 */
#include <cstdio>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/ChatTradeHandlers.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/AxInterfaceText.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelTeam.h"
#include "GameSource/ZQGameLib/session/AppearanceBuilders.h"
#include "GameSource/ZQGameLib/session/GameTextHelpers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/AxSocialSystems.h"
#include "GameSource/ZQGameLib/social/RelationSystem.h"
#include "GameSource/ZQGameLib/social/TeamSystem.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeMarkupText.h"
#include "platform/win32/winuser.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/framework/GeUIResources.h"
#include "ui/widgets/GeButton.h"

namespace {

constexpr int32_t kSelectionImage = 90;
// The panel built last; Get returns it, and the join tab uses it to reach the list. Null before
// construction and after destruction.
ZQUIPanelTeamList* g_teamList = nullptr;

constexpr const char* kFormNames[ZQUIPanelTeamList::kFormControls] = {
    "bgTeamForm", "btnTeamList", "btnTeamTable", "btnTeamJoin", "TeamListBG", "TeamTableBG", "TeamJoinBG",
    "btnTeamFormClose"};
// After TeamListBG, which opens the saved list.
constexpr const char* kListNames[ZQUIPanelTeamList::kListControls - 1] = {
    "TeamLeaderIcon01", "TeamLeaderIcon02", "chkTeamListFollow", "btnTeamListFollow1", "btnTeamListFollow2",
    "btnTeamListNearTeam", "btnTeamListDismiss", "btnTeamListLeave", "btnTeamListKick", "btnTeamListPromote",
    "btnTeamListFriend", "btnAdd2TeamChat", "btnTeamJoinNew"};
// The position in this array becomes the control index within a row, so the order has to agree
// with the kRow constants. The number filled in is the row plus one: row 0 looks up "Teammate1BG".
constexpr const char* kRowPatterns[] = {"Teammate%dBG",   "TeammateAvatar%d", "TeammateSel%d",
                                        "TeammateLoad%d", "TeammateName%d",   "TeammateJob%d",
                                        "TeammateLv%d",   "TeammatePos%d",    "TeammateGS%d"};
constexpr const char* kJoinNames[] = {"TeamJoinBG",          "btnTeamJoinPageUp", "TeamJoinPageNum",
                                      "btnTeamJoinPageDown", "btnTeamJoinLeave",  "btnTeamJoinAccept",
                                      "btnTeamJoinRefuse"};
// Same scheme as the member rows, but applicants have no position text, so the indexes after Lv
// differ from those of the member rows.
constexpr const char* kJoinRowPatterns[] = {"TeamJoiner%dBG",   "TeamJoinerAvatar%d", "TeamJoinerSel%d",
                                            "TeamJoinerLoad%d", "TeamJoinerName%d",   "TeamJoinerJob%d",
                                            "TeamJoinerLv%d",   "TeamJoinerGS%d"};

std::string Numbered(const char* pattern, int32_t n) {
  char name[64];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}
void Show(GeWindow* w, bool on) {
  if (w) w->SetVisible(on);
}
void Enable(GeWindow* w, bool on) {
  if (w) w->SetEnable(on);
}
void SetText(GeWindow* w, const std::string& text) {
  if (w) w->SetText(text.c_str());
}
bool IsShown(GeWindow* w) { return w && w->IsVisible(false); }
// Selection is drawn by swapping the image of the row's Sel window; switching it off sets an empty
// image name and leaves the window itself visible and clickable.
void SetSelectionImage(GeWindow* w, bool on) {
  if (w) w->SetProperty("Image", on ? GetUIGlobeRes(kSelectionImage).c_str() : "");
}
// The tab buttons are checkboxes; a window that is missing or of another type is ignored.
void MarkTab(GeWindow* tab) {
  if (auto* button = dynamic_cast<GeCheckbox*>(tab)) button->SetChecked(true);
}
bool IsTabMarked(GeWindow* tab) {
  auto* button = dynamic_cast<GeCheckbox*>(tab);
  return button && button->IsChecked();
}
// The checked formatter into an owned text.
template <class... A>
std::string Checked(const char* format, const A&... args) {
  char text[kTempTextSize];
  FormatInto(text, format, args...);
  return text;
}
// Careers 0 to 4 are looked up. A larger value, or one without a name, gives an empty text.
std::string CareerText(uint32_t career) {
  const char* name = career <= 4 ? AxGetCareerName(int32_t(career)) : nullptr;
  return name ? name : "";
}
// A member without fight data scores 0, so the row shows "0" and not a blank.
uint32_t ScoreOf(const TeamMemberEntry& entry) {
  const GeFightData* fight = entry.FightData();
  return fight ? uint32_t(fight->GetAttribute(GeFightData::kFightExponent)) : 0;
}
// The canvas names are fixed per row, so a repeated OnInit meets the names of the previous one;
// destroying first lets the new canvas bind to the newly found window. Without a window the handle
// passed is 0.
void RecreateCanvas(const std::string& name, GeWindow* window) {
  GameInterface& gi = GetGameInterface();
  gi.DestroyAvatarCanvas(name.c_str());
  gi.CreateAvatarCanvas(name.c_str(), "AvatarDistance", "AvatarHeight", window ? window->GetHandle() : 0, 100, true);
}
void SetAvatar(const std::string& canvas, const GeBaseInfoData& base, const GeFigureInfoData& figure) {
  GameInterface& gi = GetGameInterface();
  gi.SetManAvatar(canvas.c_str(), BuildAppearanceFromRecords(&base, &figure), figure);
  gi.ShowAvatarCanvas(canvas.c_str(), true);
}
// "FireEvent"("StatusChanged", "TeamFollow", text), nil for no text.
void FireFollowStatus(const char* text) {
  GeLuaValue values[3] = {ge_lua_detail::ToValue("StatusChanged"), ge_lua_detail::ToValue("TeamFollow"), GeLuaValue()};
  if (text) values[2] = ge_lua_detail::ToValue(text);
  GeLuaCall("FireEvent").InvokeValues(values, 3, nullptr, nullptr);
}
// The callers here use kind 0 for a head position and kind 1 with position -1 for a player known
// only by id. ShowSelfTeamMenu calls the same Lua function with kind 2 and no coordinates.
void PushIdMenu(int32_t kind, int32_t position, uint64_t id, const std::string& name, int32_t x, int32_t y) {
  GeLuaCall("AxTeamShowTeamMenu")
      .Invoke(nullptr, nullptr, kind, position, GeLuaCopy<AxIdType>{AxIdType::FromValue(id), "struct AxIdType *"},
              name.c_str(), x, y);
}

}  // namespace

// ---- the join tab

ZQUIPanelTeamJoin::~ZQUIPanelTeamJoin() {
  // The names are filled in OnInit, so a tab that was never initialised has only empty ones and
  // destroys nothing.
  GameInterface& gi = GetGameInterface();
  if (!gi.HasAvatarCanvases()) return;
  for (const std::string& name : m_canvases)
    if (!name.empty()) gi.DestroyAvatarCanvas(name.c_str());
}

void ZQUIPanelTeamJoin::OnInit() {
  for (int32_t i = 0; i < kControlCount; ++i) m_controls[size_t(i)] = AxFindLayoutWindow(kJoinNames[i]);
  for (int32_t r = 0; r < kTeamRows; ++r) {
    for (int32_t p = 0; p < kRowControlCount; ++p)
      m_rows[size_t(r)][size_t(p)] = AxFindLayoutWindow(Numbered(kJoinRowPatterns[p], r + 1).c_str());
    SetSelectionImage(Row(r, kRowSel), false);
    // The canvas name has to be stored before Refresh runs below, since HideRow and SetAvatar
    // address the canvas by it.
    m_canvases[size_t(r)] = Numbered("TeamJoinerAvatar%d", r + 1);
    RecreateCanvas(m_canvases[size_t(r)], Row(r, kRowAvatar));
    m_rowIds[size_t(r)] = 0;
  }
  m_page = m_applicantCount = m_pageCount = 0;
  m_selectedIndex = m_selectedRow = -1;
  Refresh(false);
}

void ZQUIPanelTeamJoin::HideRow(int32_t row) {
  Show(Row(row, kRowBg), false);
  // Forgetting the id makes the next Refresh set the avatar again even if the same applicant
  // returns to this row.
  m_rowIds[size_t(row)] = 0;
  GetGameInterface().ShowAvatarCanvas(m_canvases[size_t(row)].c_str(), false);
}

// Accept and refuse are enabled only along with a selection, so they are switched off here and on
// again in Select.
void ZQUIPanelTeamJoin::ClearSelection() {
  if (m_selectedRow >= 0 && m_selectedRow < kTeamRows) SetSelectionImage(Row(m_selectedRow, kRowSel), false);
  Enable(m_controls[kAccept], false);
  Enable(m_controls[kRefuse], false);
  m_selectedRow = m_selectedIndex = -1;
}

// The selection is kept twice: the row on the page for drawing, and the index in the whole request
// queue so that Refresh can tell whether it still exists and still lies on the current page.
void ZQUIPanelTeamJoin::Select(int32_t row) {
  for (int32_t r = 0; r < kTeamRows; ++r) SetSelectionImage(Row(r, kRowSel), r == row);
  m_selectedRow = row;
  m_selectedIndex = m_page * kTeamRows + row;
  Enable(m_controls[kAccept], true);
  Enable(m_controls[kRefuse], true);
}

void ZQUIPanelTeamJoin::SetPageButtons() {
  Enable(m_controls[kPageUp], m_page > 0);
  // m_page counts from 0 and the text from 1: on page 0 of 3 the text is "1/3", page up is
  // disabled and page down enabled.
  Enable(m_controls[kPageDown], m_page < m_pageCount - 1);
  SetText(m_controls[kPageNum], Checked("%d/%d", m_page + 1, m_pageCount));
}

// Redraws the current page from the request queue. With force the selection is dropped first, and
// the first row is selected again at the end.
void ZQUIPanelTeamJoin::Refresh(bool force) {
  if (!IsShown(m_controls[kBg])) {
    // Hidden requests are merged into one: force is sticky, so a forced call followed by an
    // unforced one still runs as forced when the tab opens.
    m_refreshPending = true;
    m_pendingForce = m_pendingForce || force;
    return;
  }
  m_refreshPending = m_pendingForce = false;
  TeamSystem* team = GetTeamSystem();
  m_applicantCount = team ? int32_t(team->GetJoinRequests().size()) : 0;
  // A missing TeamSystem also counts as 0 applicants and leaves here, which is why team can be
  // used without a check further down.
  if (m_applicantCount == 0) {
    for (int32_t r = 0; r < kTeamRows; ++r) HideRow(r);
    m_page = m_pageCount = 0;
    ClearSelection();
    if (ZQUIPanelTeamList* list = ZQUIPanelTeamList::Get()) list->RefreshList(false);
    // With no applicants m_pageCount is 0, and SetPageButtons would write "1/0"; the text is set
    // to "1/1" directly.
    SetText(m_controls[kPageNum], Checked("%d/%d", 1, 1));
    return;
  }
  // Rounds up: kTeamRows applicants fill one page, and one more makes two.
  m_pageCount = (m_applicantCount + kTeamRows - 1) / kTeamRows;
  // The queue may have shrunk since the last refresh. Being on page 2 when only 2 pages remain
  // moves back to page 1, and this must happen before the buttons and the rows use m_page.
  if (m_page > m_pageCount - 1) m_page = m_pageCount - 1;
  SetPageButtons();
  if (force || m_selectedIndex >= m_applicantCount) ClearSelection();
  for (int32_t r = 0; r < kTeamRows; ++r) {
    const TeamMemberEntry* entry = team->FindQueueEntryByIndex(m_page * kTeamRows + r);
    const GeBaseInfoData* base = entry ? entry->BaseInfo() : nullptr;
    if (!base) {
      HideRow(r);
      continue;
    }
    Show(Row(r, kRowBg), true);
    SetText(Row(r, kRowName), base->GetName());
    Show(Row(r, kRowLoad), false);
    SetText(Row(r, kRowJob), CareerText(base->GetCareer()));
    SetText(Row(r, kRowLv), Checked("%d", int32_t(base->GetLevel())));
    SetText(Row(r, kRowGS), Checked("%u", ScoreOf(*entry)));
    const GeFigureInfoData* figure = entry->FigureInfo();
    // The avatar is set only when the row gets a different applicant. The id is stored only once
    // the info and figure are there, so a row still waiting for them tries again on the next
    // refresh.
    if (entry->id != m_rowIds[size_t(r)] && entry->infoReceived && figure) {
      m_rowIds[size_t(r)] = entry->id;
      SetAvatar(m_canvases[size_t(r)], *base, *figure);
    }
  }
  // A selection on a row that the page no longer shows goes.
  if (m_selectedIndex >= 0 && m_selectedIndex / kTeamRows != m_page) {
    SetSelectionImage(Row(m_selectedRow, kRowSel), false);
    m_selectedIndex = m_selectedRow = -1;
  }
  if (m_selectedIndex < 0) Select(0);
}

// Reacts to button-down only and returns 0 for other messages. For a button-down it returns 1,
// whether or not one of its windows was hit.
int32_t ZQUIPanelTeamJoin::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg != kTeamUiLButtonDown) return 0;
  const uint32_t src = msg.SrcWindowId;
  const auto is = [&](GeWindow* w) { return w && w->GetHandle() == src; };
  if (is(m_controls[kPageUp]) || is(m_controls[kPageDown])) {
    const int32_t page = m_page + (is(m_controls[kPageUp]) ? -1 : 1);
    // Checked in addition to the buttons' enabled state; with m_pageCount at 0 no page passes.
    if (page >= 0 && page <= m_pageCount - 1) {
      m_page = page;
      Refresh(false);
      SetPageButtons();
    }
  } else if (is(m_controls[kAccept]) || is(m_controls[kRefuse])) {
    TeamSystem* team = GetTeamSystem();
    if (team && m_selectedRow >= 0 && m_selectedRow < kTeamRows) {
      // TeamSystem expects the index in the whole queue, not the row on the page.
      const int32_t index = m_page * kTeamRows + m_selectedRow;
      if (is(m_controls[kAccept])) team->AcceptJoinRequest(index);
      else team->RefuseJoinRequest(index);
    }
  } else {
    for (int32_t r = 0; r < kTeamRows; ++r)
      if (is(Row(r, kRowSel)) && m_page * kTeamRows + r < m_applicantCount) Select(r);
  }
  return 1;
}

// Run from the list's Tick while the list page is hidden. Once the player is no longer the leader
// of a team the applicant rows are hidden, and clearing the ids makes a later Refresh set the
// avatars anew.
void ZQUIPanelTeamJoin::Update() {
  if (!IsShown(m_controls[kBg])) return;
  const TeamSystem* team = GetTeamSystem();
  if (team && team->IsInTeam() && team->IsSelfLeader()) return;
  for (int32_t r = 0; r < kTeamRows; ++r) {
    Show(Row(r, kRowBg), false);
    m_rowIds[size_t(r)] = 0;
  }
}

// Call this after the tab's background is visible; otherwise the pending Refresh would only put
// itself off again. It also stops the flashing of the team button and removes the "Team" bubble.
void ZQUIPanelTeamJoin::OnTabShown() {
  if (m_refreshPending) Refresh(m_pendingForce);
  GetGameInterface().FlashForm("BN_SM_Team", false);
  CallLuaAxDelBubble("Team", 1, 1);
}

// ---- the team window

ZQUIPanelTeamList::ZQUIPanelTeamList()
    : AxNamedPanel("ZQUIPanelTeamList", 0.1f), m_join(std::make_unique<ZQUIPanelTeamJoin>()) {
  g_teamList = this;
}

ZQUIPanelTeamList::~ZQUIPanelTeamList() {
  // Clears the pointer only if it still refers to this panel, so destroying an old one after a new
  // one was built leaves the new one registered.
  if (g_teamList == this) g_teamList = nullptr;
}

ZQUIPanelTeamList* ZQUIPanelTeamList::Get() { return g_teamList; }

void ZQUIPanelTeamList::OnInit() {
  for (int32_t i = 0; i < kFormControls; ++i) m_controls[size_t(i)] = AxFindLayoutWindow(kFormNames[i]);
  // The list names are stored behind the form controls: entry 0 goes to index kFormControls.
  // TeamListBG is already among the form controls, hence the one fewer here.
  for (int32_t i = 0; i < kListControls - 1; ++i) m_controls[size_t(kFormControls + i)] = AxFindLayoutWindow(kListNames[i]);
  m_platform.OnInit();
  for (int32_t r = 0; r < kTeamRows; ++r) {
    for (int32_t p = 0; p < kRowControlCount; ++p)
      m_rows[size_t(r)][size_t(p)] = AxFindLayoutWindow(Numbered(kRowPatterns[p], r + 1).c_str());
    m_canvases[size_t(r)] = Numbered("TeammateAvatar%d", r + 1);
    RecreateCanvas(m_canvases[size_t(r)], Row(r, kRowAvatar));
    // A blank record makes the next UpdateMemberRow treat the row as changed and redraw it.
    m_shown[size_t(r)] = RowShown();
  }
  m_selectedRow = m_ownRow = -1;
  m_leaderShown = false;
  ShowListTab();
  RefreshList(false);
  // Goes last: ShowListTab has hidden the join background by now, so the join tab's first Refresh
  // is only noted and runs when the tab is opened.
  m_join->OnInit();
}

void ZQUIPanelTeamList::OnEndReload() { m_platform.OnEndReload(); }

void ZQUIPanelTeamList::ShowListTab() {
  MarkTab(m_controls[kTabList]);
  Show(m_controls[kListBg], true);
  Show(m_controls[kTableBg], false);
  Show(m_controls[kJoinBg], false);
}

void ZQUIPanelTeamList::ShowJoinTab() {
  Enable(m_controls[kTabJoin], true);
  MarkTab(m_controls[kTabJoin]);
  Show(m_controls[kJoinBg], true);
  Show(m_controls[kListBg], false);
  Show(m_controls[kTableBg], false);
  // Needs the join background shown above, or the pending applicant refresh would be put off
  // again.
  m_join->OnTabShown();
}

void ZQUIPanelTeamList::ShowTableTab() {
  MarkTab(m_controls[kTabTable]);
  Show(m_controls[kTableBg], true);
  Show(m_controls[kListBg], false);
  Show(m_controls[kJoinBg], false);
  m_platform.OnSwitch(uint32_t(-1), true);
}

// Leaves a tab that no longer fits: a leader is taken off the join tab when no requests remain,
// and other members are taken back to the list from any other tab. Outside a team the tab stays as
// it is.
void ZQUIPanelTeamList::PickStartTab() {
  TeamSystem* team = GetTeamSystem();
  if (!team || !team->IsInTeam()) return;
  if (team->IsSelfLeader()) {
    if (team->GetJoinRequests().empty() && IsTabMarked(m_controls[kTabJoin])) ShowListTab();
  } else if (!IsTabMarked(m_controls[kTabList])) {
    ShowListTab();
  }
}

void ZQUIPanelTeamList::OnSwitch(uint32_t, bool shown) {
  if (!shown) {
    // Closing the window always returns to mode 1, the player's own team, so a view of another
    // team doesn't carry over to the next opening.
    m_mode = 1;
    if (const TeamSystem* team = GetTeamSystem(); team && team->IsInTeam()) RestoreListControls();
    return;
  }
  PickStartTab();
  if (TeamSystem* team = GetTeamSystem(); team && team->IsInTeam()) {
    // Waiting requests take precedence: a leader who has any lands on the join tab, and the watch
    // request for all members is sent only in the other cases.
    if (team->IsSelfLeader() && !team->GetJoinRequests().empty()) ShowJoinTab();
    else team->RequestWatchForMembers(kAllTeamMembers);
  }
  RefreshList(false);
  if (IsShown(m_controls[kTableBg])) m_platform.OnSwitch(uint32_t(-1), true);
}

void ZQUIPanelTeamList::Tick() {
  if (!IsShown(m_controls[kForm])) return;
  RefreshList(false);
  if (!IsShown(m_controls[kListBg])) m_join->Update();
}

void ZQUIPanelTeamList::SetLeaderIcon(bool leader) {
  Show(m_controls[kLeaderIcon1], leader);
  Show(m_controls[kLeaderIcon2], !leader);
}

// Sets the checkbox that OnMessage later reads to decide between starting and stopping. The leader
// sees Follow1 while not following and Follow2 while following; for others both are hidden. Only
// the clearing of the status text happens here; setting it is up to ShowFollowStatus.
void ZQUIPanelTeamList::SetFollowChecked(bool following) {
  if (auto* box = dynamic_cast<GeCheckbox*>(m_controls[kFollowChk].Get())) box->SetChecked(following);
  if (!following) FireFollowStatus(nullptr);
  const TeamSystem* team = GetTeamSystem();
  const bool leader = team && team->IsSelfLeader();
  Show(m_controls[kFollow1], leader && !following);
  Show(m_controls[kFollow2], leader && following);
}

void ZQUIPanelTeamList::ShowFollowStatus(bool on) {
  if (!on) {
    FireFollowStatus(nullptr);
    return;
  }
  const TeamSystem* team = GetTeamSystem();
  const TeamMemberEntry* leader = team ? team->GetLeader(kTeamSelectMembers) : nullptr;
  const GeBaseInfoData* base = leader ? leader->BaseInfo() : nullptr;
  const std::string name = base ? base->GetName() : std::string();
  const char* args[1] = {name.c_str()};
  std::string text;
  FormatGameErrorText(text, GAME_ERROR_TEAM, "TEAM_FOLLOW_TEXT", args, 1);
  // Fallback when the error text table yields nothing. If the leader's data isn't known the name
  // is empty and the text is still sent.
  if (text.empty()) text = Checked("你正在跟随%s，按F12退出跟随", GeEscapeMarkupText(name).c_str());
  FireFollowStatus(text.c_str());
}

// Cleared first, so a short record leaves no bytes of the previous one behind, and a longer one is
// cut to the size of the array. A null record just clears it.
void ZQUIPanelTeamList::SetViewedInvitation(const uint8_t* record, size_t size) {
  m_invitation.fill(0);
  if (record) std::memcpy(m_invitation.data(), record, std::min(size, m_invitation.size()));
}

// Id 0 stands for the current target. The player, NPCs and ids without base info get no menu; a
// teammate found at head positions 0 to 3 gets the head menu, and anyone else the menu by id.
void ZQUIPanelTeamList::ShowTeammateMenu(uint64_t id, int32_t x, int32_t y) {
  if (id == 0) {
    const TeamWorldHooks& hooks = GetTeamWorldHooks();
    id = hooks.currentTargetId ? hooks.currentTargetId() : 0;
    if (id == 0) return;
  }
  if (id == GetMainPlayerId() || FindNPCData(id)) return;
  const GeBaseInfoData* base = FindBaseInfoData(id);
  if (!base) return;
  const TeamSystem* team = GetTeamSystem();
  if (team)
    for (int32_t pos = 0; pos <= 3; ++pos) {
      const TeamMemberEntry* mate = team->FindMemberByHeadPos(pos, kTeamSelectMembers);
      if (mate && mate->id == id) {
        ShowTeammateMenuAtHead(pos, x, y);
        return;
      }
    }
  PushIdMenu(1, -1, id, base->GetName(), x, y);
}

TeamMemberEntry* ZQUIPanelTeamList::MemberAt(int32_t row) const {
  const TeamSystem* team = GetTeamSystem();
  return team ? team->FindMemberByIndex(row, m_mode == 1 ? kTeamSelectMembers : 0) : nullptr;
}

// Remembers two flags per control, visible at i * 2 and enabled at i * 2 + 1, with the list
// background as control 0. The early return matters because RefreshList calls this on each tick in
// a foreign view: a second save would store the already hidden state.
void ZQUIPanelTeamList::SaveListControls() {
  if (m_savedValid) return;
  for (int32_t i = 0; i < kListControls; ++i) {
    GeWindow* w = m_controls[size_t(i == 0 ? kListBg : kFormControls + i - 1)];
    m_saved[size_t(i * 2)] = w && w->IsVisible(false);
    m_saved[size_t(i * 2 + 1)] = w && w->IsEnabled(false);
  }
  m_savedValid = true;
}

// Uses up the saved state, so repeated calls from RefreshList do nothing until the next save.
void ZQUIPanelTeamList::RestoreListControls() {
  if (!m_savedValid) return;
  for (int32_t i = 0; i < kListControls; ++i) {
    GeWindow* w = m_controls[size_t(i == 0 ? kListBg : kFormControls + i - 1)];
    Show(w, m_saved[size_t(i * 2)] != 0);
    Enable(w, m_saved[size_t(i * 2 + 1)] != 0);
  }
  m_savedValid = false;
}

void ZQUIPanelTeamList::HideListControls() {
  for (int32_t r = 0; r < kTeamRows; ++r) Show(Row(r, kRowBg), false);
  Show(m_controls[kFollow1], false);
  Show(m_controls[kFollow2], false);
  Show(m_controls[kJoinNew], false);
  for (int32_t i : {kDismiss, kLeave, kAddTeamChat, kKick, kPromote, kFriend}) Enable(m_controls[size_t(i)], false);
}

void ZQUIPanelTeamList::ClearRowSelection() {
  if (m_selectedRow >= 0 && m_selectedRow < kTeamRows) SetSelectionImage(Row(m_selectedRow, kRowSel), false);
  m_selectedRow = -1;
}

// In mode 1 the player's own team is shown with its controls; in other modes the team being looked
// at, with the own controls hidden and, for a player without a team, the join button.
void ZQUIPanelTeamList::RefreshList(bool force) {
  const TeamSystem* team = GetTeamSystem();
  const bool inTeam = team && team->IsInTeam();
  bool leader = false;
  if (m_mode == 1) {
    if (!inTeam) {
      m_leaderShown = false;
      HideListControls();
      return;
    }
    leader = team->IsSelfLeader();
    // The saved state covers the join button and the enabled flags too, so the lines below have to
    // come after it.
    RestoreListControls();
    Show(m_controls[kJoinNew], false);
    Enable(m_controls[kLeave], true);
    Enable(m_controls[kAddTeamChat], true);
  } else {
    // The controls are disabled below. Resetting this makes the return to mode 1 count as a change
    // for a leader, which enables the dismiss, kick and promote buttons again.
    m_leaderShown = false;
    if (inTeam) SaveListControls();
    HideListControls();
    if (!inTeam) {
      Show(m_controls[kJoinNew], true);
      // The same m_fromInvitation test decides in OnMessage between accepting the invitation and
      // asking to join, so label and action agree.
      SetText(m_controls[kJoinNew], m_fromInvitation == 1 ? "加入队伍" : "申请入队");
    }
  }
  for (int32_t r = 0; r < kTeamRows; ++r) UpdateMemberRow(r, false);
  if ((force || m_selectedRow >= kTeamRows) && m_selectedRow >= 0) ClearRowSelection();
  // The leader's buttons are touched only when leadership changes; in between SelectRow and
  // UpdateMemberRow keep kick and promote up to date.
  if (leader != m_leaderShown) {
    m_leaderShown = leader;
    Enable(m_controls[kDismiss], leader);
    const TeamMemberEntry* selected = m_selectedRow >= 0 ? MemberAt(m_selectedRow) : nullptr;
    Enable(m_controls[kKick], leader && m_selectedRow >= 0);
    Enable(m_controls[kPromote], leader && selected && selected->online);
  }
  if (m_selectedRow < 0) Enable(m_controls[kFriend], false);
}

void ZQUIPanelTeamList::SetCanvasShown(int32_t row, bool on) {
  m_shown[size_t(row)].canvasShown = on;
  GetGameInterface().ShowAvatarCanvas(m_canvases[size_t(row)].c_str(), on);
}

// Redraws one row if its member, its online state or one of the change counters differs from what
// the row last showed, or if force is set. With base or figure info missing the row is left as it
// was.
void ZQUIPanelTeamList::UpdateMemberRow(int32_t row, bool force) {
  if (row < 0 || row >= kTeamRows) return;
  RowShown& shown = m_shown[size_t(row)];
  TeamMemberEntry* entry = MemberAt(row);
  if (!entry) {
    shown = RowShown();
    Show(Row(row, kRowBg), false);
    SetCanvasShown(row, false);
    if (m_ownRow == row) m_ownRow = -1;
    return;
  }
  const GeBaseInfoData* base = entry->BaseInfo();
  const GeFigureInfoData* figure = entry->FigureInfo();
  if (!base || !figure) return;
  // Comes before the check for changes because HideListControls hides the row backgrounds on each
  // refresh in other modes; an unchanged row would otherwise stay hidden.
  Show(Row(row, kRowBg), true);
  if (!force && shown.id == entry->id && shown.baseCounter == base->GetChangeCount() &&
      shown.figureCounter == figure->GetChangeCount() && shown.online == entry->online)
    return;
  shown.online = entry->online;
  // Head position -1 marks the player's own entry. Its row can't be selected, and a selection that
  // ends up on it after the order changed is removed.
  const bool own = entry->headPos == -1;
  if (own) {
    m_ownRow = row;
    Enable(Row(row, kRowSel), false);
    if (m_selectedRow == row) ClearRowSelection();
  } else {
    if (m_ownRow == row) m_ownRow = -1;
    Enable(Row(row, kRowSel), true);
  }
  SetText(Row(row, kRowName), base->GetName());
  const TeamSystem* team = GetTeamSystem();
  const bool leader = m_mode == 1 && team && team->IsSelfLeader();
  if (entry->online) {
    if (m_selectedRow == row && leader) Enable(m_controls[kPromote], true);
    Show(Row(row, kRowLoad), false);
    SetText(Row(row, kRowJob), CareerText(base->GetCareer()));
    SetText(Row(row, kRowLv), Checked("%d", int32_t(base->GetLevel())));
    std::string place = "未知";
    const AxMapInfoTable* maps = m_mode == 1 ? GetMapInfoTable() : nullptr;
    const int32_t mapId = int32_t(base->GetMapId());
    if (maps && maps->Find(mapId)) {
      const int32_t line = int32_t(base->GetMapIndex());
      place = maps->IsMultiLineMap(mapId) && line >= 1 ? Checked("%s%d线", maps->GetMapName(mapId), line)
                                                        : std::string(maps->GetMapName(mapId));
    }
    SetText(Row(row, kRowPos), place);
    SetText(Row(row, kRowGS), Checked("%u", ScoreOf(*entry)));
    // Until the info has arrived the canvas stays hidden, and a watch is requested unless one
    // already was.
    if (!entry->infoReceived) {
      SetCanvasShown(row, false);
      if (!entry->watchRequested)
        if (TeamSystem* system = GetTeamSystem()) system->RequestWatchForMembers(entry->id);
    } else if (shown.avatarCounter != figure->GetChangeCount() || shown.avatarId != entry->id || !shown.canvasShown) {
      shown.avatarCounter = figure->GetChangeCount();
      shown.avatarId = entry->id;
      SetAvatar(m_canvases[size_t(row)], *base, *figure);
      shown.canvasShown = true;
    }
  } else {
    Show(Row(row, kRowLoad), true);
    for (int32_t p : {kRowJob, kRowLv, kRowPos, kRowGS}) SetText(Row(row, p), "--");
    SetCanvasShown(row, false);
    if (m_selectedRow == row) Enable(m_controls[kPromote], false);
  }
  // Recorded only after drawing, so a row that left early for lack of data is tried again next
  // time.
  shown.id = entry->id;
  shown.baseCounter = base->GetChangeCount();
  shown.figureCounter = figure->GetChangeCount();
}

// Kick and promote are enabled only for the leader in the own-team view, promote only for an
// online member. The friend button goes with any selection.
void ZQUIPanelTeamList::SelectRow(int32_t row) {
  if (row == m_ownRow) return;
  for (int32_t r = 0; r < kTeamRows; ++r) SetSelectionImage(Row(r, kRowSel), r == row);
  m_selectedRow = row;
  const TeamSystem* team = GetTeamSystem();
  if (m_mode == 1 && team && team->IsSelfLeader()) {
    const TeamMemberEntry* member = MemberAt(row);
    Enable(m_controls[kKick], true);
    Enable(m_controls[kPromote], member && member->online);
  }
  Enable(m_controls[kFriend], true);
}

// Button-up is handled here by comparing window handles; the message then goes to the platform
// part and the join tab whatever was hit, and the join tab's result is returned.
int32_t ZQUIPanelTeamList::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg == kTeamUiLButtonUp) {
    const uint32_t src = msg.SrcWindowId;
    const auto is = [&](int32_t index) { return m_controls[size_t(index)] && m_controls[size_t(index)]->GetHandle() == src; };
    TeamSystem* team = GetTeamSystem();
    if (is(kTabList)) {
      ShowListTab();
    } else if (is(kTabTable)) {
      ShowTableTab();
    } else if (is(kTabJoin)) {
      MarkTab(m_controls[kTabJoin]);
      Show(m_controls[kJoinBg], true);
      Show(m_controls[kListBg], false);
      Show(m_controls[kTableBg], false);
      m_join->OnTabShown();
    } else if (is(kJoinNew)) {
      if (team) {
        if (m_fromInvitation == 1) team->AcceptInvitation(m_invitation.data(), m_invitation.size(), 0);
        else team->RequestTeamJoin(m_lookedAtName.c_str());
      }
      ShowForm(GUPSS_HIDE);
    } else if (is(kClose)) {
      GetGameInterface().SetGamePanelVisible(APGT_TEAM_LIST, GUPSS_HIDE);
    } else if (is(kFollow1) || is(kFollow2)) {
      auto* box = dynamic_cast<GeCheckbox*>(m_controls[kFollowChk].Get());
      if (team) {
        if (box && box->IsChecked()) team->RequestTeamFollowStop();
        else team->RequestTeamFollowStart();
      }
    } else if (is(kNearTeam)) {
      GeLuaCall("AxRelationShowNearTeamPanel").Invoke(nullptr, nullptr);
    } else if (is(kDismiss)) {
      if (team) team->DismissTeam();
    } else if (is(kLeave)) {
      if (team) team->RequestTeamLeave();
    } else if (is(kKick)) {
      // Kick and promote pass the selected row as the member index; it is -1 while nothing is
      // selected.
      if (team) team->RequestTeamKick(m_selectedRow);
    } else if (is(kPromote)) {
      if (team) team->RequestTeamPromote(m_selectedRow);
    } else if (is(kFriend)) {
      const TeamMemberEntry* member = MemberAt(m_selectedRow);
      const GeBaseInfoData* base = member ? member->BaseInfo() : nullptr;
      if (RelationSystem* relations = base ? GetRelationSystem() : nullptr) {
        relations->RequestAddFriend(base->GetName().c_str());
        relations->NotifyListChanged(3);
      }
    } else if (is(kAddTeamChat)) {
      GeLuaCall("AxAddToHWTeamChat").Invoke(nullptr, nullptr);
    } else {
      for (int32_t r = 0; r < kTeamRows; ++r) {
        GeWindow* sel = Row(r, kRowSel);
        if (sel && sel->GetHandle() == src && r != m_ownRow) SelectRow(r);
      }
    }
  }
  m_platform.OnMessage(msg);
  return m_join->OnMessage(msg);
}

// ---- the head frames' menus

void ShowTeammateMenuAtHead(int32_t position, int32_t x, int32_t y) {
  const TeamSystem* team = GetTeamSystem();
  if (!team || !team->IsInTeam()) {
    GetGameInterface().ShowScreenNotice("你不在队伍中!", 3);
    return;
  }
  const TeamMemberEntry* mate = team->FindMemberByHeadPos(position, kTeamSelectMembers);
  const GeBaseInfoData* base = mate ? mate->BaseInfo() : nullptr;
  PushIdMenu(0, position, mate ? mate->id : 0, base ? base->GetName() : std::string(), x, y);
}

// Opens the player's own menu with position -1; the name is empty while the base info isn't
// available.
void ShowSelfTeamMenu() {
  const uint64_t self = GetMainPlayerId();
  const GeBaseInfoData* base = FindBaseInfoData(self);
  GeLuaCall("AxTeamShowTeamMenu")
      .Invoke(nullptr, nullptr, 2, -1, GeLuaCopy<AxIdType>{AxIdType::FromValue(self), "struct AxIdType *"},
              base ? base->GetName().c_str() : "");
}
