// Item links: the superlink tag "<superlink|type=..|text=[..]|data=..|style=..>" of an item, its
// quality style, the script natives that build it, and the temporary item a received link
// builds through the item manager. The data field of each item class is its GetLinkData (written
// in ZQItemLinks.cpp); ZQItemLinkData.h reads it back.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "GameSource/ZQGameLib/items/ZQItem.h"

// "Q0".."Q8" from the item's quality ("Q0" above 8 or below 0); the empty text for no item.
std::string AxGetItemQualityStyleImpl(const ZQItem* item);

// The tag of a link type, text, count (shown from 2), data and style; the empty text when its
// brackets do not balance. kindName, when not null, is put in parentheses before the text.
std::string FormatItemLinkTag(int32_t linkType, const std::string* kindName, std::string_view text, int32_t count,
                              std::string_view data, std::string_view style);

// Natives of "AxGetItemLinkString" (count 1) and "AxFormatItemLinkString": the link of the item
// of a client handle; the empty text without such an item.
std::string AxGetItemLinkString(uint32_t id);
std::string AxFormatItemLinkString(uint32_t id, uint32_t count);

// Reasons under which a received link's item is made and removed again.
inline constexpr int32_t kLinkItemReasons[] = {31, 34, 35};
// Parses the data of a link type (2 equipment, 3 goods) and adds the item to the world's item
// manager (equipment with its attached-goods block) under the reason; null for another type or
// reason, failed data or no manager. The caller removes it again with the same reason.
ZQItem* CreateItemFromLink(int32_t linkType, const char* data, int32_t reason);
