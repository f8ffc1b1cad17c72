// The team window (main-layer panel 20, "winTeam.fcf"): the member list of the own team or of a
// team looked at, with avatars and the leader's commands; the platform tab; the join requests tab
// paged by five. And the team request panel (18, "winTeamMsg.fcf") that asks each request in turn.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"

struct TeamMemberEntry;
struct tagRES_TEAM_PLATFORM_UE;

// Interface messages the team panels answer.
enum : uint32_t {
  kTeamUiLButtonDown = 101, kTeamUiLButtonUp = 103, kTeamUiDoubleClick = 105, kTeamUiKeyDown = 201,
  kTeamUiListSelect = 1104, kTeamUiCheckChange = 1801, kTeamUiComboSelect = 2201,
};
inline constexpr size_t kTeamInviteRecordSize = 188;
inline constexpr int32_t kTeamRows = 5;

// The join requests tab: applicants by pages of five.
class ZQUIPanelTeamJoin {
public:
  ZQUIPanelTeamJoin() = default;
  virtual ~ZQUIPanelTeamJoin();
  virtual bool IsUsable() { return true; }
  // 1 for a handled left-button press, else 0.
  virtual int32_t OnMessage(const GeUIMSG& msg);

  void OnInit();
  void Refresh(bool force);
  void Update();
  void OnTabShown();

  int32_t GetPage() const { return m_page; }
  int32_t GetPageCount() const { return m_pageCount; }
  int32_t GetSelectedIndex() const { return m_selectedIndex; }
  uint64_t GetRowId(int32_t row) const { return row >= 0 && row < kTeamRows ? m_rowIds[size_t(row)] : 0; }

private:
  enum { kBg, kPageUp, kPageNum, kPageDown, kLeave, kAccept, kRefuse, kControlCount };
  enum { kRowBg, kRowAvatar, kRowSel, kRowLoad, kRowName, kRowJob, kRowLv, kRowGS, kRowControlCount };
  GeWindow* Row(int32_t row, int32_t part) const { return m_rows[size_t(row)][size_t(part)]; }
  void ClearSelection();
  void Select(int32_t row);
  void SetPageButtons();
  void HideRow(int32_t row);

  std::array<GeWindowLink, kControlCount> m_controls{};
  std::array<std::array<GeWindowLink, kRowControlCount>, kTeamRows> m_rows{};
  std::array<uint64_t, kTeamRows> m_rowIds{};
  std::array<std::string, kTeamRows> m_canvases;
  int32_t m_page = 0, m_applicantCount = 0, m_pageCount = 0;
  bool m_refreshPending = false, m_pendingForce = false;
  int32_t m_selectedIndex = -1, m_selectedRow = -1;
};

// The platform tab of the team window: two pairs of category and activity boxes, the
// recommendations open to the player's level, sign-up and the match confirmation.
class ZQUIPanelTeamPlatform : public GeUIPanel {
public:
  class AxLevelChangeObserver : public AxIObserver {
  public:
    explicit AxLevelChangeObserver(ZQUIPanelTeamPlatform* tab) : m_tab(tab) {}
    void OnChanged() override;
    void Drop() { m_tab = nullptr; }

  private:
    ZQUIPanelTeamPlatform* m_tab;
  };
  using Activity = const tagRES_TEAM_PLATFORM_UE*;

  ZQUIPanelTeamPlatform();
  ~ZQUIPanelTeamPlatform() override;
  void OnInit() override;
  void OnEndReload() override;
  // Always 0: the team window goes on with the message.
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;

  virtual void RefreshForLevel();
  virtual void ShowWaiting();
  virtual void SetPunished();
  virtual void ClearPunished();
  virtual void SetState(bool enabled, const char* text);
  virtual void Refresh();
  virtual void RefreshSelection();

  void SetUnlocked(bool has);
  void SyncComboSelection();
  void SelectCategory(int32_t pair, int32_t index);
  void FillActivities(int32_t pair);
  void SelectActivity(int32_t pair, int32_t n);
  void FillActivityItems(int32_t pair);
  void FillRecommendList();
  void ApplyRecommendation();

  void ShowConfirm();
  void HideConfirm();
  void SetConfirmTarget(const char* text);
  void SetConfirmReward(const char* text);
  void SetConfirmCount(int32_t n);
  bool IsConfirmVisible() const;

  int64_t GetChoice(int32_t pair) const { return pair == 0 ? m_first : m_second; }
  int32_t GetCategory(int32_t pair) const { return pair == 0 ? m_firstCategory : m_secondCategory; }
  const std::vector<std::string>& GetCategoryNames() const { return m_categoryNames; }
  int32_t GetLevelShown() const { return m_levelShown; }
  bool IsUnlocked() const { return m_unlocked; }
  bool AreButtonsEnabled() const { return m_buttonsEnabled; }
  void SetSelectedRecommendRow(int32_t row) { m_selectedRecommendRow = row; }

private:
  enum {
    kTable, kCategory1, kCategory2, kContent1, kContent2, kOverTime1, kOverTime2, kRecommend, kLeaderChk, kOk, kCancel,
    kRecommendBtn, kDescription, kMask, kConfirmForm, kConfirmTarget, kConfirmReward, kEnter, kLeave, kConfirmCount,
    kConfirmClose, kControlCount
  };
  // The activities of the pair's category without the other pair's choice.
  std::vector<Activity> Offered(int32_t pair) const;
  int64_t& Choice(int32_t pair) { return pair == 0 ? m_first : m_second; }
  int32_t& Category(int32_t pair) { return pair == 0 ? m_firstCategory : m_secondCategory; }
  void SetDescription(const std::string& text);
  void EnableButtons(bool on);
  bool TakeChoices();

  std::array<GeWindowLink, kControlCount> m_controls{};
  std::string m_confirmCountFormat, m_normalDescription;
  int32_t m_levelShown = -1;
  std::map<std::string, std::vector<Activity>> m_byCategory;
  std::vector<std::string> m_categoryNames;
  int64_t m_first = 0, m_second = 0;
  int32_t m_firstCategory = 0, m_secondCategory = 0;
  int32_t m_selectedRecommendRow = -1;
  bool m_unlocked = false, m_buttonsEnabled = false;
  NiPointer<AxLevelChangeObserver> m_levelObserver;
  AxObservableProxy m_levelProxy;
};

// Empties the combo box's items (nothing for another window); the scripts' "AxComboxClearItems".
void AxComboxClearItemsImpl(GeWindow* combo);

class ZQUIPanelTeamList : public AxNamedPanel {
public:
  // Form controls, then the 14 list controls in their saving order (the first is TeamListBG).
  enum {
    kForm, kTabList, kTabTable, kTabJoin, kListBg, kTableBg, kJoinBg, kClose, kFormControls,
    kLeaderIcon1 = kFormControls, kLeaderIcon2, kFollowChk, kFollow1, kFollow2, kNearTeam, kDismiss, kLeave, kKick,
    kPromote, kFriend, kAddTeamChat, kJoinNew, kControlCount
  };
  static constexpr int32_t kListControls = 14;

  ZQUIPanelTeamList();
  ~ZQUIPanelTeamList() override;
  // The live window, null without one.
  static ZQUIPanelTeamList* Get();

  void OnInit() override;
  void OnEndReload() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;

  void PickStartTab();
  void Tick();
  void SetLeaderIcon(bool leader);
  void SetFollowChecked(bool following);
  void ShowFollowStatus(bool on);
  void SetViewedInvitation(const uint8_t* record, size_t size);
  void ShowTeammateMenu(uint64_t id, int32_t x, int32_t y);
  void ShowListTab();
  void ShowJoinTab();
  void ShowTableTab();
  void RefreshList(bool force);
  void UpdateMemberRow(int32_t row, bool force);
  void SaveListControls();
  void RestoreListControls();
  void HideListControls();

  void SetMode(int32_t mode) { m_mode = mode; }
  int32_t GetMode() const { return m_mode; }
  void SetFromInvitation(int32_t on) { m_fromInvitation = on; }
  int32_t GetFromInvitation() const { return m_fromInvitation; }
  void SetLookedAtName(const std::string& name) { m_lookedAtName = name; }
  const std::string& GetLookedAtName() const { return m_lookedAtName; }
  int32_t GetSelectedRow() const { return m_selectedRow; }
  int32_t GetOwnRow() const { return m_ownRow; }
  GeWindow* Control(int32_t index) const { return index >= 0 && index < kControlCount ? m_controls[size_t(index)] : nullptr; }
  ZQUIPanelTeamPlatform& Platform() { return m_platform; }
  ZQUIPanelTeamJoin& Join() { return *m_join; }

private:
  enum { kRowBg, kRowAvatar, kRowSel, kRowLoad, kRowName, kRowJob, kRowLv, kRowPos, kRowGS, kRowControlCount };
  struct RowShown {
    uint64_t id = 0;
    uint32_t baseCounter = 0, figureCounter = 0;
    bool online = false;
    // The avatar: figure counter and id it was built for, and whether the canvas shows.
    uint32_t avatarCounter = 0;
    uint64_t avatarId = 0;
    bool canvasShown = false;
  };
  GeWindow* Row(int32_t row, int32_t part) const { return m_rows[size_t(row)][size_t(part)]; }
  TeamMemberEntry* MemberAt(int32_t row) const;
  void SelectRow(int32_t row);
  void ClearRowSelection();
  void SetCanvasShown(int32_t row, bool on);

  std::array<GeWindowLink, kControlCount> m_controls{};
  std::array<std::array<GeWindowLink, kRowControlCount>, kTeamRows> m_rows{};
  std::array<std::string, kTeamRows> m_canvases;
  std::array<RowShown, kTeamRows> m_shown{};
  int32_t m_selectedRow = -1, m_ownRow = -1;
  bool m_leaderShown = false;
  int32_t m_mode = 1;
  int32_t m_fromInvitation = 1;
  std::string m_lookedAtName;
  std::array<uint8_t, kTeamInviteRecordSize> m_invitation{};
  std::array<uint8_t, kListControls * 2> m_saved{};
  bool m_savedValid = false;
  ZQUIPanelTeamPlatform m_platform;
  std::unique_ptr<ZQUIPanelTeamJoin> m_join;
};

// The teammate menu of a head frame (0..3); not in a team, a notice.
void ShowTeammateMenuAtHead(int32_t position, int32_t x, int32_t y);
// The local player's own menu.
void ShowSelfTeamMenu();

// One request waiting for its answer.
struct TeamRequest {
  int32_t seq = 0;
  uint64_t senderId = 0;
  std::string text;
  int32_t kind = 0;  // 1 team-up, 2 invitation, 3 follow
  int32_t seconds = 0;
  uint8_t teamUp[kTeamInviteRecordSize] = {};
  uint8_t invitation[kTeamInviteRecordSize] = {};
  int32_t follow[4] = {};
};

class ZQUIPanelTeamMsg : public AxNamedPanel {
public:
  static constexpr int32_t kAnswerMessage = 9113, kFollowAnswerMessage = 9382, kLookTeamMessage = 9271;

  ZQUIPanelTeamMsg();
  ~ZQUIPanelTeamMsg() override;
  static ZQUIPanelTeamMsg* Get();

  void Update(float elapsed) override;
  void OnInit() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;

  // The payload is the kind's record (188 bytes for kinds 1 and 2, 16 for kind 3; a shorter one
  // is padded with zeros).
  virtual void AddRequest(uint64_t senderId, const char* text, int32_t kind, const void* payload, size_t size,
                          int32_t seconds);
  virtual void ShowRequest(int32_t seq, bool joinTab);
  virtual void ClearRequests(bool silent);
  virtual void Close();
  int32_t GetPendingCount() const { return int32_t(m_queue.size()); }
  const TeamRequest* GetCurrent() const { return m_current.get(); }
  bool IsAwaitingAnswer() const { return m_awaitingAnswer; }

  void Accept();
  void Refuse();
  void Request();
  void Finish();

private:
  enum { kForm, kText, kOk, kCancel, kClose, kHelp, kRequestBtn, kControlCount };
  void ShowText();
  // Enters an answer: false when one is running already.
  bool BeginAnswer();

  std::array<GeWindowLink, kControlCount> m_controls{};
  std::unique_ptr<TeamRequest> m_current;
  int32_t m_nextSeq = 0;
  std::deque<std::unique_ptr<TeamRequest>> m_queue;
  bool m_awaitingAnswer = false;
  bool m_answering = false;
};
