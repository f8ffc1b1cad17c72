/*
 * Answers an NPC function request in two steps: a refusal becomes an error text and ends there,
 * while a success first shows the notice of its function type and then passes the function id to
 * the NPC function manager.
 */
#include "GameSource/ZQGameLib/handlers/NpcFuncHandlers.h"

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/handlers/SceneNoticeHandlers.h"
#include "GameSource/ZQGameLib/quests/AxQuestManagers.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "engine/util/GeLog.h"

namespace {

// Byte offsets in the answer: the 4-byte ret and the 8-byte npc_rid come first, so the function id
// is at 4 + 8 = 12 and the type at 16.
constexpr size_t kRetAt = 0, kFuncIdAt = 12, kFuncTypeAt = 16;
constexpr int32_t kCityWarDefenceInvite = 33;
constexpr int32_t kFamilyMonsterSpawn = 76;
constexpr int32_t kFamilyUnfreeze = 91;
constexpr int32_t kNoticeKind = 3;
constexpr int32_t kNoticeChannel = 19;
constexpr int32_t kHidePanel = 2;

void ShowFuncTypeNotice(int32_t type) {
  switch (type) {
    case kCityWarDefenceInvite: {
      const char* text = "邀请参加城战防守成功！";
      GetGameInterface().ShowScreenNotice(text, kNoticeKind);
      GetGameInterface().AddChatText(text, kNoticeChannel);
      break;
    }
    case kFamilyMonsterSpawn:
      ShowGameErrorInfoByKeyV(GAME_ERROR_FAMILY, "FAMILY_MONSTER_SPAWN_SUCCESS");
      CallLuaSwitchScriptPanel("FamilyMonster", kHidePanel);
      break;
    case kFamilyUnfreeze:
      ShowGameErrorInfoByKeyV(GAME_ERROR_FAMILY, "FAMILY_UNFREEZE_SUCCESS");
      break;
    // Other types have no notice here, but their function id still reaches the manager.
    default:
      break;
  }
}

}  // namespace

void On_NPC_MSGID_NPC_FUNC_RSP(const NetMsgBody& body) {
  // The whole 536 bytes are required, though the fields read end at byte 20.
  if (!body.Has(0, kNpcFuncAnswerSize)) {
    WriteLog("Assert", 300, "NPC_FUNC_RSP: short body");
    return;
  }
  if (const int32_t ret = body.I32(kRetAt); ret != 0) {
    ShowGameErrorInfoNoArgs(GAME_ERROR_GLOBE, ret);
    return;
  }
  ShowFuncTypeNotice(body.I32(kFuncTypeAt));
  if (AxNPCFuncManager* functions = GetNpcFuncManager()) functions->OnNpcFuncRsp(body.I32(kFuncIdAt));
}
