// Item links of chat lines read back into item records (the data behind "data=" of an
// equipment or goods superlink). Least forms: no link data is read yet, so both fail.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/items/ItemPro.h"

// An equipment link's data into the zeroed item and the block behind it (its type, then the
// attached goods of soul-gem equipment); true on success.
bool ParseEquipLinkData(const char* data, ITEM_PRO& item, uint8_t (&extension)[item_pro::kLinkExtensionSize]);
// A goods link's data into the zeroed item; the item's table id, 0 when the text is no goods link.
uint64_t ParseGoodsLinkData(const char* data, ITEM_PRO& item);
