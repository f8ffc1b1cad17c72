/*
 * Decodes two scene resource messages and hands them to the object from GetSceneResourceSupport,
 * once BindSceneResourceHandlers has put both handlers in the login table.
 */
#include "GameSource/ZQGameLib/handlers/SceneResourceHandlers.h"

#include "GameSource/ZQGameLib/session/SceneResourceSupport.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "zqproto.h"

void On_SCENE_MSGID_MAP_RES_ERROR_NOTIFY(const void* body, int length) {
  if (!body || length < 8) return;
  // The id sits at offset 4, so the 8 bytes required above are four skipped and four read.
  GetSceneResourceSupport()->OnServerNotify(GetLeI32(static_cast<const uint8_t*>(body), 4));
}

void On_SCENE_MSGID_MAP_RES_QUERY_RSP(const void* body, int length) {
  GetSceneResourceSupport()->OnQueryAnswer(body, length > 0 ? static_cast<size_t>(length) : 0);
}

void BindSceneResourceHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kLoginTable, SCENE_MSGID_MAP_RES_ERROR_NOTIFY, &On_SCENE_MSGID_MAP_RES_ERROR_NOTIFY);
  net.BindHandler(NetSystem::kLoginTable, SCENE_MSGID_MAP_RES_QUERY_RSP, &On_SCENE_MSGID_MAP_RES_QUERY_RSP);
}
