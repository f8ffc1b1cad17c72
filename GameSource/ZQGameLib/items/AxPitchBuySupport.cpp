#include "GameSource/ZQGameLib/items/AxPitchBuySupport.h"

AxPitchBuySupport& AxPitchBuySupport::Instance() {
  static AxPitchBuySupport support;
  return support;
}
