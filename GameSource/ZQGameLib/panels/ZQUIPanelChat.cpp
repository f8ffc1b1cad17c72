#include "GameSource/ZQGameLib/panels/ZQUIPanelChat.h"

#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/session/GameChatServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "engine/util/GeFormat.h"

namespace {

// The chat channel an action line travels on.
constexpr int32_t kActionSendChannel = 2;

}  // namespace

bool AxSendPlayerAction(int32_t action) {
  ManPlayer* me = GetMainPlayer();
  if (action < 0 || !me || !me->CanStartChatAction(true)) return false;
  const uint64_t target = GetMainPlayerTargetId();
  const std::string line = target ? GeFormat("<action>%d|%llu", action, static_cast<unsigned long long>(target))
                                  : GeFormat("<action>%d", action);
  return SendChatRequest(line.c_str(), kActionSendChannel, 0, 0, nullptr, 0);
}

bool ZQUIPanelChat::CheckActionKeyword(const char* text) {
  if (!text) return false;
  const int32_t action = m_actions.FindByCommand(text);
  if (action < 0) return false;
  AxSendPlayerAction(action);
  return true;
}

bool ZQUIPanelChat::CheckActionMessage(const char* text, uint64_t senderId) {
  uint64_t target = 0;
  const int32_t action = m_actions.ParseActionLine(text, target);
  if (action < 0) return false;
  ShowActionMessage(action, target, senderId, text);
  return true;
}

bool ZQUIPanelChat::ShowActionMessage(int32_t action, uint64_t targetId, uint64_t senderId, const char*) {
  if (action < 0) return false;
  Man* man = dynamic_cast<Man*>(FindUnitById(senderId));
  if (!man || !man->CanStartChatAction(false)) return false;
  const std::string sentence = man->StartChatAction(action, targetId, &m_actions);
  if (sentence.empty()) return false;
  GetGameInterface().AddChatText(sentence.c_str(), kActionChannel);
  return true;
}
