// Item links of chat lines read back into item records (the data behind "data=" of an
// equipment or goods superlink). Least forms: no link data is read yet, so both fail.
#pragma once
#include <cstdint>

#include "zqproto.h"

// An equipment link's data into the zeroed item and its 60-byte extension; true on success.
bool ParseEquipLinkData(const char* data, ITEM_PRO& item, uint8_t (&extension)[60]);
// A goods link's data into the zeroed item; the item's 64-bit id, 0 when the text is no goods
// link.
uint64_t ParseGoodsLinkData(const char* data, ITEM_PRO& item);
