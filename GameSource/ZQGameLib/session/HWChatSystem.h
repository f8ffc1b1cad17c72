// Voice chat invitations: the invitations the player received (each a "HWTalk" notice bubble),
// their answers (15913), the player's own invitations turned into private voice rooms whose
// numbers go to the invitee through the server (15933), team voice invitations, and the family
// rooms' commands and results between the family system and the platform shell.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/common/AxGameSystem.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

struct tagPZTALK_INVITATION_REQ_ACK;
struct tagPZTALK_INVITATION_JOIN_REQ;
struct tagPZTALK_INVITATION_RSP;
struct tagPZTALK_INFO_NOTIFY_ACK;
struct tagPZTALK_INFO_FORWARD;
struct tagPZTALK_TEAM_INVITATION_JOIN_REQ;

class HWChatSystem : public AxGameSystem {
public:
  struct Invitation {
    int32_t serial = 0;
    uint64_t key = 0;           // the server's conversation key, or the local team's ID
    std::string inviterName;
    uint64_t inviterId = 0;  // 0 for the instance bonus
    int32_t timeout = 0;        // seconds
    std::string text;
  };
  // The first 16 bytes of an accepted answer: conversation key and invitee ID.
  struct ConversationRecord {
    uint8_t bytes[16] = {};
  };
  // What the family system takes from the shell's family-room results.
  struct FamilyRoomSink {
    void (*created)(int32_t code, const std::string& errorOrName) = nullptr;  // event 12
    void (*ownRooms)(const std::vector<std::string>& names) = nullptr;        // event 14
    void (*checked)(bool exists) = nullptr;                                   // event 16
  };
  // The game texts the handlers floor shows: "PZTALK_INVITE_INFO" with the name filled and
  // shown (returns the filled text, "" when the text does not exist).
  using InviteTextSource = std::string (*)(const char* inviterName);
  // A server result code's game text (any category), which the handlers floor shows.
  using ResultCodeDisplay = void (*)(int32_t code);

  // ---- server messages (the records as the codec gives them)
  // The server passed the invitation (15901) or the room number (15931) on: "PZTALK_INVITE_SEND_OK"
  // or "PZTALK_NOTIFY_SEND_OK", else the result code's text.
  void OnInvitationReqAck(const tagPZTALK_INVITATION_REQ_ACK& record);
  void OnInfoNotifyAck(const tagPZTALK_INFO_NOTIFY_ACK& record);
  void OnInvitationJoinReq(const tagPZTALK_INVITATION_JOIN_REQ& record);
  void OnInvitationRsp(const tagPZTALK_INVITATION_RSP& record);
  void OnInfoForward(const tagPZTALK_INFO_FORWARD& record);
  void OnTeamInvitationJoinReq(const tagPZTALK_TEAM_INVITATION_JOIN_REQ& record);

  // ---- scripts
  void AskPrivateChat(uint64_t id);
  void Accept();
  void Refuse();
  void UseBubble(int32_t serial, int32_t kind, int32_t seconds);
  void AddInstanceBonus();
  void RequestJoinTeam();
  void TeamHeartBeat();
  void AddToTeamChat();
  // Asks the server to invite the teammates into the team's voice channel (15951).
  void InviteTeammates();

  // ---- the shell's results and the family system's requests
  void OnPrivateRoomCreated(const void* data, uint32_t size);
  void OnFamilyRoomResult(int32_t event, const void* data, uint32_t size);
  // The family's room requests to the platform shell; the answers come back as OnFamilyRoomResult.
  void EnterRoom(const char* roomId);
  void CreateRoom(const char* name);
  void CheckRoom(const char* roomId);
  void GetSelfRoom();

  static void SetFamilyRoomSink(const FamilyRoomSink& sink);
  static void SetInviteTextSource(InviteTextSource source);
  static void SetResultCodeDisplay(ResultCodeDisplay display);

  const std::vector<Invitation>& GetPendingInvitations() const { return m_pending; }
  const Invitation& GetCurrentInvitation() const { return m_current; }
  size_t GetPrivateRoomQueueSize() const { return m_privateRooms.size(); }
  // Forgets every invitation and queued record.
  void Reset();

private:
  void ShowSendResult(uint32_t ret, const char* okKey) const;
  bool AutoRefuses(const std::string& inviterName) const;
  void SendAnswer(uint64_t key, uint64_t inviterId, bool refuse);
  void TakeAsCurrent(const Invitation& invitation);
  void ClearCurrent(bool keepKey);
  void AddTeamBubbleInvitation(uint64_t inviterId, const std::string& inviterName, uint64_t teamId, std::string text);

  std::vector<Invitation> m_pending;
  int32_t m_nextSerial = 0;
  Invitation m_current;
  std::deque<ConversationRecord> m_privateRooms;
};
HWChatSystem* GetHWChatSystem();

// The script functions of voice chat.
void AxAsk2PrivateChat(AxIdType id);
void AxPZTalkAccept();
void AxPZTalkRefuse();
void AxPZTalkTimeOut();
void AxUseBubbleByHWTalk(int32_t serial, int32_t kind, int32_t seconds);
void AxAddToHWTeamChat();
void AxRequest_PZTalkJoinTeam();
void AxPZTalkTeamHeartBeat();
void AxAddHWBubbleByEnterInstance();
void AxPZTalkEnterRoom(const char* room, const char* subRoom);
void AxPZTalkLeaveRoom();
void AxPZTalkShowRoom();
void AxPZTalkHideRoom();
bool AxPZTalkIsInRoom();
bool AxPZTalkIsInTeamTalk();
bool AxPZTalkIsLoaded();
const char* AxPZTalkGetRoomID();
const char* AxPZTalkGetSubRoomID();
