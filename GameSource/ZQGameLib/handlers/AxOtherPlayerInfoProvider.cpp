/*
 * Creates the single provider on first use and, in the same step, registers its equipment
 * container as the other-player equipment source.
 */
#include "GameSource/ZQGameLib/handlers/AxOtherPlayerInfoProvider.h"

#include "GameSource/ZQGameLib/items/AxTipsServices.h"

AxOtherPlayerInfoProvider* AxOtherPlayerInfoProvider::GetInstance() {
  static AxOtherPlayerInfoProvider* provider = [] {
    auto* made = new AxOtherPlayerInfoProvider;
    // The lambda looks the instance up only when called; a call during this initialisation would
    // re-enter it.
    SetOtherPlayerEquipSource([] { return AxOtherPlayerInfoProvider::GetInstance()->GetEquipContainer(); });
    return made;
  }();
  return provider;
}
