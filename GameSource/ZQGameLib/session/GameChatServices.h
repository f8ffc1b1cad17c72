// The chat line's way out and the game's answers to the chat conversions of the interface:
// object display texts, item link data, position links, the map index and the chat input.
#pragma once
#include <cstdint>
#include <string>

#include "zqproto.h"

// The display text of one received chat object by its kind (items are made and removed again;
// names come from the tables, the map table and the scripts), at most 519 bytes. For a sender
// other than 0 the kind is looked up in the kinds allowed in player lines (the text is the same).
// mentionsFamily, when not null, is set when an actor object names the local player's family.
std::string ChatObjectToText(const CHAT_OBJ& object, uint32_t senderLow, uint32_t senderHigh, bool* mentionsFamily);
// Whether player lines may carry the object kind; ends for any kind.
bool IsPlayerChatObjectType(uint8_t type);
// The content with each "%s", in order, replaced by the text of the next object (at most 16; the
// count read no further than the array); a "%s" beyond the objects is removed. Inserted texts
// are never searched again. mentionsFamily is set when any object set it.
std::string FormatNoticeWithObjects(const char* content, size_t contentBytes, uint32_t count, const CHAT_OBJ* objects,
                                    bool* mentionsFamily);
// Fills a zeroed request (type, subtype, the local player as sender, the target by id or by
// name), packs the line into it (cut at 2047 bytes on a character boundary) and sends message
// 4911. False when the send fails. A family line (type 5) goes
// once more, as plain text of type 12 without a target, when the family has a messenger group.
bool SendChatRequest(const char* text, int32_t chatType, uint32_t targetIdLow, uint32_t targetIdHigh,
                     const char* targetName, int32_t subtype);
// Message 4916: the reported line (at most 2047 bytes) with its sender and channel.
bool SendChatReportRequest(uint32_t targetIdLow, uint32_t targetIdHigh, int32_t channelId, const char* text);
// Installs the game's answers into the chat conversions of the interface.
void InstallGameChatServices();
