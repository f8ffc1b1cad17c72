#include "GameSource/ZQGameLib/panels/ZQUIPanelChat.h"

#include <string>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/Man.h"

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
