#include "GameSource/ZQGameLib/items/ZQItemLinkData.h"

bool ParseEquipLinkData(const char*, ITEM_PRO&, uint8_t (&)[60]) { return false; }

uint64_t ParseGoodsLinkData(const char*, ITEM_PRO&) { return 0; }
