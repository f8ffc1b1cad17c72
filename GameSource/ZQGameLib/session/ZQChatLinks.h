// The chat-input links that the map panels build: a map position and an NPC position, as link
// tags the chat input turns into superlinks. Names in them are escaped for chat mark-up and cut
// on a character boundary.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr size_t kChatLinkNameBytes = 64;

// '<', '>' and '|' outside double-byte characters become "<<", "<>" and "<|"; the text is cut at
// maxBytes first (never inside a character).
std::string EscapeChatMarkup(std::string_view text, size_t maxBytes = kChatLinkNameBytes);
// "<POS,[%s %d %d],%d %d %d %d>": the map's name (table 19), x and y in cells of the current map
// logic (when both cell sizes are not 0), the map id, the same x and y, and the map index (0);
// empty when the map has no name.
std::string BuildPositionLinkText(int32_t mapId, float x, float y, int32_t mapIndex);
// An NPC's position link: the position form with the NPC's name in place of the map's name;
// empty for an empty name.
std::string BuildNpcLink(const char* name, int32_t npcKind, int32_t typeId, int32_t mapId, float x, float y);
// Designer link tags of a text turned into rich-text mark-up. Least form: the text as given
// (null as "").
std::string AxConvertLinkTags(const char* text);
