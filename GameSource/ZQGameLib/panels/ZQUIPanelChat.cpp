#include "GameSource/ZQGameLib/panels/ZQUIPanelChat.h"

#include <string>
#include <string_view>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/session/GameChatServices.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/units/Man.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/scriptbind/ScriptBindNumber.h"
#include "engine/util/GeFormat.h"
#include "ui/framework/GeUIModuleImpl.h"

namespace {

// The chat channel an action line travels on.
constexpr int32_t kActionSendChannel = 2;
// The message the popup menu posts when one of its items is chosen (MsgData the item, wParam the
// menu's number).
constexpr uint32_t kMenuChosenMessage = 1301;
// The chat types of GM lines: "/gm ..." and "/....".
constexpr int32_t kGmCommandType = 9;
constexpr int32_t kGmLineType = 10;

}  // namespace

bool AxSendPlayerAction(int32_t action) {
  ManPlayer* me = GetMainPlayer();
  if (action < 0 || !me || !me->CanStartChatAction(true)) return false;
  uint64_t target = GetMainPlayerTargetId();
  // Only a character in view is named as the action's target.
  if (target != 0 && !dynamic_cast<Man*>(FindUnitById(target))) target = 0;
  const std::string line = target ? GeFormat("<action>%d|%llu", action, static_cast<unsigned long long>(target))
                                  : GeFormat("<action>%d", action);
  return SendChatRequest(line.c_str(), kActionSendChannel, 0, 0, nullptr, 0);
}

int32_t AxClassifyChatCommand(const char* text) {
  if (!text || !*text) return 0;
  const std::string_view line(text);
  if (line.size() > 2 && line[0] == '/' && line[1] == '.') return kGmLineType;
  const size_t blank = line.find(' ');
  if (blank != std::string_view::npos && line.substr(0, blank) == "/gm") return kGmCommandType;
  return 0;
}

bool AxCheckGMCommandImpl(const char* text) {
  const int32_t type = AxClassifyChatCommand(text);
  if (type == 0) return false;
  SendChatRequest(text, type, 0, 0, nullptr, 0);
  return true;
}

int32_t AxFindChatActionByKeyword(const AxChatActionTable& table, const char* text) {
  return text ? table.FindByCommand(text) : -1;
}

int32_t AxParseChatAction(const AxChatActionTable& table, const char* text, uint64_t& targetId) {
  return text ? table.ParseActionLine(text, targetId) : -1;
}

bool ZQUIPanelChat::CheckActionKeyword(const char* text) {
  if (!text) return false;
  const int32_t action = AxFindChatActionByKeyword(m_actions, text);
  if (action < 0) return false;
  AxSendPlayerAction(action);
  return true;
}

bool ZQUIPanelChat::CheckActionMessage(const char* text, uint64_t senderId) {
  uint64_t target = 0;
  const int32_t action = AxParseChatAction(m_actions, text, target);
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

int32_t ZQUIPanelChat::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg == kMenuChosenMessage && m_actionMenu != 0 && msg.wParam == m_actionMenu) {
    m_actionMenu = 0;
    // The chosen item is found again by its command word, as if it had been typed.
    const std::string word = m_actions.GetCommandWord(int32_t(msg.MsgData));
    const int32_t action = word.empty() ? -1 : AxFindChatActionByKeyword(m_actions, word.c_str());
    if (action >= 0) AxSendPlayerAction(action);
    return UMR_HANDLE;
  }
  double result = 0.0;
  if (!GeLuaCall("AxChat_RecvUIMessage")
           .Invoke(&GeLuaReadNumber, &result, msg.Msg, msg.SrcWindowId, msg.DestWindowId, msg.MsgData, msg.wParam,
                   msg.lParam, msg.SrcFormId))
    return 0;
  // The main layer keeps the chat panel in its slot: the script's answer never deletes it.
  return PanelResultOfScript(ScriptBindToInt32(result));
}

void ZQUIPanelChat::PopActionMenu() {
  if (AxUICloseMenu() >= 1) {
    // The button closes the open menu.
    m_actionMenu = 0;
    return;
  }
  GeUIModuleImpl* ui = GeUIModuleImpl::Peek();
  if (!ui) return;
  m_actionMenu = ui->PopupMenu(m_actions.GetKeywords(), GetMainForm(), 0, 0, 0, nullptr, nullptr, 0, false);
}
