// The chat panel (main-layer panel 9): a script panel that keeps the chat action table (emotes)
// and plays an action received in chat on its sender's character.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/tables/AxChatActionTable.h"

class ZQUIPanelChat : public AxNamedPanel {
public:
  // The chat channel the action sentences are shown on.
  static constexpr int32_t kActionChannel = 19;

  // The action table is built from the scripts with the panel.
  ZQUIPanelChat() : AxNamedPanel("ZQUIPanelChat") {}

  AxChatActionTable& GetActionTable() { return m_actions; }
  // A choice from the action menu (message 1301 carrying the menu's number) sends the chosen
  // action and answers 1; every other message goes to the scripts' "AxChat_RecvUIMessage", whose
  // number is the answer (0 when the call fails or gives none).
  int32_t OnMessage(const GeUIMSG& msg) override;
  // The action button: an open interface menu is closed; without one the action menu (the
  // table's menu texts) pops up for the panel's main form.
  void PopActionMenu();
  // The number of the action menu the panel opened, 0 when none.
  uint32_t GetActionMenuId() const { return m_actionMenu; }
  // A line typed into the chat input that is an action's command word ("/wave", letter case
  // ignored): the action is sent and the answer is true; any other line: false.
  bool CheckActionKeyword(const char* text);
  // A received chat line "<action>n[|target]" with n an action of the table: the sender plays it
  // and the answer is true whatever the sender could do; any other line: false.
  bool CheckActionMessage(const char* text, uint64_t senderId);
  // The sender's character plays the action and its sentence is added to the chat; false when
  // the character is not in view, may not act now, or the action gives no sentence.
  bool ShowActionMessage(int32_t action, uint64_t targetId, uint64_t senderId, const char* text);

private:
  AxChatActionTable m_actions;
  uint32_t m_actionMenu = 0;
};

// Sends the action as a chat line of channel 2: "<action>n", or "<action>n|target" with the local
// player's target, when the local player may perform a chat action now (its refusal is shown
// otherwise). False when nothing was sent.
bool AxSendPlayerAction(int32_t action);
// The kind of a typed line: 10 for "/." followed by at least one byte, 9 for a line whose first
// word (before the first blank) is exactly "/gm" and that holds a blank, else 0 (null too).
int32_t AxClassifyChatCommand(const char* text);
// A GM line (kind 9 or 10) goes out whole as chat of its kind and the answer is true; any other
// line: false, nothing sent.
bool AxCheckGMCommandImpl(const char* text);
// The first action one of whose keywords is the text ("/wave", ASCII case folded), -1 without.
int32_t AxFindChatActionByKeyword(const AxChatActionTable& table, const char* text);
// A received "<action>n[|target]" line: n when it is an action of the table, else -1 (the target
// id is written only when the line carries one).
int32_t AxParseChatAction(const AxChatActionTable& table, const char* text, uint64_t& targetId);
