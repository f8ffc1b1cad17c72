#include "GameSource/ZQGameLib/items/ZQItemLinkData.h"

bool ParseEquipLinkData(const char*, ITEM_PRO&, uint8_t (&)[item_pro::kLinkExtensionSize]) { return false; }

uint64_t ParseGoodsLinkData(const char*, ITEM_PRO&) { return 0; }
