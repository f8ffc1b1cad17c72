// The chat functions of "GameScript": the link clicks, the per-character chat settings, sending
// and checking chat lines, and the player's actions.
#include "GameSource/AxGameScript/GameScriptModule.h"
#include "GameSource/AxGameScript/export/AxChatFunctions.h"
#include "GameSource/ZQGameLib/panels/ZQUIPanelChat.h"
#include "engine/scriptbind/ScriptBindModuleDecl.h"

namespace {

void SetPlayerConfig(const char* key, const char* value) { AxSetPlayerConfig(key, value); }
void SavePlayerConfig() { AxSavePlayerConfig(); }
void SendPlayerAction(int action) { AxSendPlayerAction(action); }
void DoSendChatMessage4(const char* text, int chatType, AxIdType target, const char* targetName) {
  AxDoSendChatMessage(text, chatType, target, targetName, 0);
}
void DoSendChatMessage5(const char* text, int chatType, AxIdType target, const char* targetName, int subtype) {
  AxDoSendChatMessage(text, chatType, target, targetName, subtype);
}
void AddChatSystemInfo(const char* text, int unused) { AxAddChatSystemInfo(text, unused); }

}  // namespace

void DeclareGameScriptChatLinkBindings(ScriptBindModuleDecl& m) {
  m.Function<&AxOnChatSuperLinkClick_LocalTitle>("AxOnChatSuperLinkClick_LocalTitle(char const *)");
  m.Function<&AxOnChatSuperLinkClick_NpcListIndex>("AxOnChatSuperLinkClick_NpcListIndex(char const *)");
  m.Function<&AxOnChatSuperLinkClick_NpcTypeId>("AxOnChatSuperLinkClick_NpcTypeId(char const *)");
  m.Function<&AxOnChatSuperLinkClick_Achvemnt>("AxOnChatSuperLinkClick_Achvemnt(char const *)");
  m.Function<&AxOnChatSuperLinkClick_MapPosition>("AxOnChatSuperLinkClick_MapPosition(char const *)");
  m.Function<&AxOnChatSuperLinkClick_OpenWorldMap>("AxOnChatSuperLinkClick_OpenWorldMap(char const *)");
  m.Function<&AxOnChatSuperLinkClick_FamilyMiniInfo>("AxOnChatSuperLinkClick_FamilyMiniInfo(char const *)");
  m.Function<&AxOnChatSuperLinkClick_Goods>("AxOnChatSuperLinkClick_Goods(char const *)");
  m.Function<&AxOnChatSuperLinkClick_Equip>("AxOnChatSuperLinkClick_Equip(char const *)");
  m.Function<&AxOnChatSuperLinkClick_LocalEquip>("AxOnChatSuperLinkClick_LocalEquip(char const *)");
  m.Function<&AxOnChatSuperLinkClick_LocalGoods>("AxOnChatSuperLinkClick_LocalGoods(char const *)");
  m.Function<&AxOnChatSuperLinkClick_LocalMapId>("AxOnChatSuperLinkClick_LocalMapId(char const *)");
  m.Function<&AxOnChatSuperLinkClick_SelRoad>("AxOnChatSuperLinkClick_SelRoad(char const *)");
  m.Function<&AxOnChatSuperLinkClick_PKRule>("AxOnChatSuperLinkClick_PKRule(char const *)");
  m.Function<&AxGetAchvLinkStr>("AxGetAchvLinkStr(AxIdType,char const *,char const *,char const *)");
  m.Function<&SetPlayerConfig>("AxSetPlayerConfig(char const *,char const *)");
  m.Function<&AxGetPlayerConfig>("AxGetPlayerConfig(char const *)");
  m.Function<&SavePlayerConfig>("AxSavePlayerConfig()");
  m.Function<&AxInsertChatContent>("AxInsertChatContent(unsigned int,char const *)");
  m.Overloads("AxDoSendChatMessage",
              {ScriptBindFn<&DoSendChatMessage5>("AxDoSendChatMessage(char const *,int,AxIdType,char const *,int)"),
               ScriptBindFn<&DoSendChatMessage4>("AxDoSendChatMessage(char const *,int,AxIdType,char const *)")});
  m.Function<&AddChatSystemInfo>("AxAddChatSystemInfo(char const *,int)");
  m.Function<&AxCheckGMCommand>("AxCheckGMCommand(char const *)");
  m.Function<&AxPrintToConsole>("AxPrintToConsole(char const *)");
  m.Function<&SendPlayerAction>("AxSendPlayerAction(int)");
}
