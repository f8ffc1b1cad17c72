// A layer's avatar canvases by window name. Least form until the canvases exist: the manager
// keeps, per window name, the character it was last asked to show (description and figure).
#pragma once
#include <map>
#include <string>

#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/units/AxAppearanceDesc.h"

class AxAvatarCanvasManager {
public:
  struct Shown {
    AxAppearanceDesc desc;
    uint32_t figureSlots[kEquipSlotCount] = {};
    uint32_t figureMask = 0;
    bool player = false;  // shown through SetPlayerAppearance
  };

  // The character of a description and figure record in the window's canvas.
  void SetManAvatar(const char* window, const AxAppearanceDesc& desc, const GeFigureInfoData& figure);
  // The local player's look in the window's player canvas.
  void SetPlayerAppearance(const char* window, const AxAppearanceDesc& desc);
  // What the window's canvas was last asked to show; null for none.
  const Shown* FindShown(const char* window) const;
  void ReleaseAll() { m_shown.clear(); }

private:
  std::map<std::string, Shown> m_shown;
};
