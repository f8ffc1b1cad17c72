// Item link data read back into item records: the "data=" field of an equipment (link type 2)
// or goods (link type 3) superlink, written by the items' GetLinkData. The data comes from other
// players: every count and text length is checked before it is used, numbers wrap as the
// record's fields would, and a failed parse leaves a partly filled record the caller discards.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/items/ItemPro.h"

// Equipment data (record types 1 and 4) into the zeroed item and the block behind it (its type,
// 1 for soul-gem equipment, then the attached goods and the five sums); true on success. The
// item id is dropped and the creator cut to 11 bytes on a character boundary.
bool ParseEquipLinkData(const char* data, ITEM_PRO& item, uint8_t (&extension)[item_pro::kLinkExtensionSize]);
// Goods data (record types 2, 3, 5, 6, 7, 8) into the zeroed item; the item's table id, 0 when
// the text is no goods data.
uint64_t ParseGoodsLinkData(const char* data, ITEM_PRO& item);
