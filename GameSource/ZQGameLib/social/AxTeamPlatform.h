// The team-finding platform: the player signs up for one or two experiences, the server matches
// sign-ups into teams, and every matched player agrees within a countdown. A small state machine
// owned by the team system, driving the team list panel's platform page and the teammate head
// panel's agreement view through the team's hooks.
#pragma once
#include <cstdint>

class NetMsgBody;

// Calls the script's "CheckUseableInGTS" with the name; false when it is missing or fails.
bool CheckUseableInGTS(const char* name);

// The platform page's views.
enum TeamPlatformView : int32_t {
  kTeamPlatformSignUp = 0,
  kTeamPlatformWaiting = 1,
  kTeamPlatformPenalty = 2,
};

class AxTeamPlatform {
public:
  enum State : int32_t { kWaiting = 0, kConfirming = 1, kAgreed = 2, kPenalised = 3, kIdle = 4 };
  static constexpr int32_t kMaxMembers = 5;
  static constexpr int32_t kMatchResultSize = 256;
  static constexpr int32_t kAgreeStatusSize = 57;
  static constexpr float kCheckSeconds = 3.0f;

  virtual ~AxTeamPlatform() = default;

  void SelectExperience(int64_t experience);
  void RequestEnter(int64_t first, int64_t second);
  void SetWantLeader(bool want) { m_wantLeader = want; }
  void RequestAgree();
  void RequestReject();
  void HideTeamPanel();
  void Update(float seconds);
  void RefreshView();
  void CheckUsable();

  void Reset();
  void CancelMatch();
  void OnEnterRsp();
  void OnMatchResultNotify(const NetMsgBody& body);
  void OnAgreeMatchRsp();
  void OnAgreeNotify(const NetMsgBody& body);
  void OnCountdownTick();
  void EnterPenalty();
  void CheckPenalty();
  // 14701: cancels, then shows the failures of the other players.
  void OnMatchFailNotify(const NetMsgBody& body);

  int32_t GetState() const { return m_state; }
  int64_t GetFirstExperience() const { return m_first; }
  int64_t GetSecondExperience() const { return m_second; }
  bool GetWantLeader() const { return m_wantLeader; }
  bool IsPenalised() const { return m_penalised; }
  bool IsCountdownActive() const { return m_countdownActive; }
  float GetCountdownElapsed() const { return m_countdownElapsed; }
  int32_t GetCountdownLength() const { return m_countdownLength; }
  const uint8_t* GetMatchResult() const { return m_matchResult; }
  const uint8_t* GetAgreeStatus() const { return m_agreeStatus; }

private:
  int32_t Remaining() const;
  // member_num of the kept match result, clamped to the five entries.
  int32_t MatchMembers() const;
  void ShowAgreement();
  void ShowConfirmation();

  int64_t m_first = 0;
  int64_t m_second = 0;
  bool m_wantLeader = false;
  bool m_penalised = false;
  float m_checkSeconds = 0.0f;
  bool m_countdownActive = false;
  float m_countdownElapsed = 0.0f;
  int32_t m_countdownLength = 30;
  int32_t m_state = kIdle;
  uint8_t m_matchResult[kMatchResultSize] = {};
  uint8_t m_agreeStatus[kAgreeStatusSize] = {};
};
