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
// A coordinate as a link's integer; out-of-range values saturate, NaN is 0.
int32_t AxLinkInt(float v);
// "<POS,[%s %d %d],%d %d %d %d>" from integer world coordinates; BuildPositionLinkText's form.
std::string AxFormatPosTag(int32_t mapId, int32_t x, int32_t y, int32_t line);
// "<NPC_TYPE,%s,%d %d %d %d %d>": name, map id, NPC data kind, table id, x, y. The name is cut
// and loses the characters that would end the tag or its field early.
std::string AxFormatNpcTypeTag(const char* name, int32_t kind, int32_t tableId, int32_t mapId, int32_t x, int32_t y);

// One designer tag's body NAME[,text[,data[,style]]] as a superlink ("<" body ">" when it cannot
// be converted). "PLAYER" gives the local player's name (escaped), empty outside the world.
std::string AxConvertLinkTag(const char* body);
// Every designer tag <...> of a text converted; "<br>" kept, an unclosed tag copied as written.
std::string AxConvertLinkTags(const char* text);

// The link type of a designer tag's NAME from the fixed table, -1 when it is not listed.
int32_t AxLinkTagType(std::string_view name);
// What the tag conversion asks outside the table: the script's type for NAME and style for a
// type ("SuperLinkGetType", "SuperLinkGetStyle") and the local player's name. Tests replace them;
// null restores the defaults.
struct AxLinkTagSources {
  int32_t (*getType)(const char* name) = nullptr;     // -1 when none
  std::string (*getStyle)(int32_t type) = nullptr;
  std::string (*playerName)() = nullptr;               // empty outside the world
};
void SetLinkTagSources(const AxLinkTagSources& sources);
