// The chat window's script functions: chat lines, emotes, GM lines and spam reports to the
// server, system lines and link mark-up for the chat log and input, the chat settings of
// "player.config", and the clicks on the superlinks that chat lines carry. Outside the world the
// functions that need the player, a panel or the item manager do nothing. Main thread only.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"

// The chat types the client sends (the scripts' AXE_CHAT_CHANNEL_TYPE_...).
enum AxeChatChannelType : int32_t {
  AXE_CHAT_CHANNEL_TYPE_WORLD = 1,
  AXE_CHAT_CHANNEL_TYPE_AROUND = 2,
  AXE_CHAT_CHANNEL_TYPE_AREA = 3,
  AXE_CHAT_CHANNEL_TYPE_TEAM = 4,
  AXE_CHAT_CHANNEL_TYPE_FAMILY = 5,
  AXE_CHAT_CHANNEL_TYPE_PRIVATE = 6,
  AXE_CHAT_CHANNEL_TYPE_GM_V1 = 9,
  AXE_CHAT_CHANNEL_TYPE_GM_V2 = 10,
  AXE_CHAT_CHANNEL_TYPE_LEGION = 13,
  AXE_CHAT_CHANNEL_TYPE_END = 15,
};
// The chat log's system-information channel (never sent).
inline constexpr int32_t kChatSystemChannel = 19;

// ---- sending and checking
void AxDoSendChatMessage(const char* text, int32_t chatType, AxIdType target, const char* targetName,
                         int32_t subtype = 0);
bool AxCheckGMCommand(const char* text);
// Nothing for a null text or role 0.
void AxChatReportSpam(AxIdType role, int32_t channel, const char* text);

// ---- showing and editing
void AxAddChatSystemInfo(const char* text, int32_t unused = 0);
// Designer link tags of the text as superlinks at the rich edit box's cursor.
void AxInsertChatContent(uint32_t window, const char* text);
// The text as it is on standard output.
void AxPrintToConsole(const char* text);
// An achievement superlink (type 5) showing the first text; empty when a text is null.
std::string AxGetAchvLinkStr(AxIdType role, const char* shown, const char* a, const char* b);

// ---- chat settings (section "ChatSetting" of "player.config")
// Nothing for a null key or a null or empty value.
void AxSetPlayerConfig(const char* key, const char* value);
// Null when missing.
const char* AxGetPlayerConfig(const char* key);
bool AxSavePlayerConfig();

// ---- superlink clicks (the link's data text)
void AxOnChatSuperLinkClick_Goods(const char* data);
void AxOnChatSuperLinkClick_Equip(const char* data);
void AxOnChatSuperLinkClick_Achvemnt(const char* data);
void AxOnChatSuperLinkClick_PKRule(const char* data);
void AxOnChatSuperLinkClick_FamilyMiniInfo(const char* data);
void AxOnChatSuperLinkClick_NpcListIndex(const char* data);
void AxOnChatSuperLinkClick_NpcTypeId(const char* data);
void AxOnChatSuperLinkClick_MapPosition(const char* data);
void AxOnChatSuperLinkClick_OpenWorldMap(const char* data);
void AxOnChatSuperLinkClick_LocalTitle(const char* data);
void AxOnChatSuperLinkClick_SelRoad(const char* data);
void AxOnChatSuperLinkClick_LocalEquip(const char* data);
void AxOnChatSuperLinkClick_LocalGoods(const char* data);
void AxOnChatSuperLinkClick_LocalMapId(const char* data);

// A map cell as a world coordinate: cell × size + size / 2 (saturating).
int32_t AxLinkCellToWorld(int32_t cell, int32_t size);
// A link's decimal number as the C library reads it, saturated to 32 bits; 0 for no number.
int32_t AxLinkNumber(const char* text);
