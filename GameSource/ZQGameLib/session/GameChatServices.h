// The chat line's way out and the game's answers to the chat conversions of the interface:
// object display texts, item link data, position links, the map index and the chat input.
#pragma once
#include <cstdint>
#include <string>

#include "zqproto.h"

// The display mark-up of one received chat object: "<mood|id=%d>" for a mood; the other kinds
// have no form yet and give an empty text.
std::string FormatChatObject(const CHAT_OBJ& object, uint64_t senderId);
// Fills a zeroed request (type, subtype, the local player as sender, the target by id or by
// name), packs the line into it and sends message 4911. False, with a debug line, when the
// packed line does not fit its 2047 bytes, or when the send fails.
bool SendChatRequest(const char* text, int32_t chatType, uint32_t targetIdLow, uint32_t targetIdHigh,
                     const char* targetName, int32_t subtype);
// Installs the game's answers into the chat conversions of the interface.
void InstallGameChatServices();
