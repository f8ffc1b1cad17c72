/*
 * Holds the goods manager as one function-local static, built on first use.
 */
#include "GameSource/ZQGameLib/items/AxMallSystems.h"

AxSKGMGoodsMgr* GetSKGMGoodsMgr() {
  static AxSKGMGoodsMgr manager;
  return &manager;
}
