// The voice chat functions of "GameScript": voice rooms of the platform shell and the
// invitations of HWChatSystem.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/ZQGameLib/session/HWChatSystem.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

// Makes the native voice chat functions callable from scripts under their own names. Each is bound
// directly, with no wrapper in between, so arguments and results are those of the native function.
// The signature text also supplies the script name, and the compiler does not compare it with the
// declaration, so both must be changed together.
void DeclareGameScriptVoiceBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxPZTalkEnterRoom>("AxPZTalkEnterRoom(char const *,char const *)");
  m.Function<&AxPZTalkLeaveRoom>("AxPZTalkLeaveRoom()");
  m.Function<&AxPZTalkShowRoom>("AxPZTalkShowRoom()");
  m.Function<&AxPZTalkHideRoom>("AxPZTalkHideRoom()");
  m.Function<&AxPZTalkIsInRoom>("AxPZTalkIsInRoom()");
  m.Function<&AxPZTalkIsInTeamTalk>("AxPZTalkIsInTeamTalk()");
  m.Function<&AxPZTalkIsLoaded>("AxPZTalkIsLoaded()");
  m.Function<&AxPZTalkGetRoomID>("AxPZTalkGetRoomID()");
  m.Function<&AxPZTalkGetSubRoomID>("AxPZTalkGetSubRoomID()");
  // The only entry here that takes an id: scripts pass an AxIdType object, not a plain number.
  m.Function<&AxAsk2PrivateChat>("AxAsk2PrivateChat(AxIdType)");
  m.Function<&AxPZTalkAccept>("AxPZTalkAccept()");
  m.Function<&AxPZTalkRefuse>("AxPZTalkRefuse()");
  m.Function<&AxPZTalkTimeOut>("AxPZTalkTimeOut()");
  m.Function<&AxUseBubbleByHWTalk>("AxUseBubbleByHWTalk(int,int,int)");
  m.Function<&AxAddToHWTeamChat>("AxAddToHWTeamChat()");
  m.Function<&AxRequest_PZTalkJoinTeam>("AxRequest_PZTalkJoinTeam()");
  m.Function<&AxPZTalkTeamHeartBeat>("AxPZTalkTeamHeartBeat()");
  m.Function<&AxAddHWBubbleByEnterInstance>("AxAddHWBubbleByEnterInstance()");
}
