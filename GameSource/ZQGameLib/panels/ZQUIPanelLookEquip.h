// The look-equipment panel (main-layer panel 33) that shows what a chat link names: an item's
// tooltip with its preview model, a goods tooltip, an achievement text or the fight rules. It
// keeps what it was last asked to show.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"

class ZQUIPanelLookEquip : public AxNamedPanel {
public:
  enum class Shown { kNone, kItem, kGoods, kAchievement, kPKRule };

  ZQUIPanelLookEquip() : AxNamedPanel("ZQUIPanelLookEquip") {}

  void ShowItemLink(const std::string& tips, int32_t model) { Keep(Shown::kItem, tips, model); }
  void ShowGoodsLink(const std::string& tips) { Keep(Shown::kGoods, tips, 0); }
  void ShowAchievementLink(const std::string& text) { Keep(Shown::kAchievement, text, 0); }
  void ShowPKRule() { Keep(Shown::kPKRule, std::string(), 0); }

  Shown GetShown() const { return m_shown; }
  const std::string& GetShownText() const { return m_text; }
  int32_t GetShownModel() const { return m_model; }
  int32_t GetShowCount() const { return m_count; }

private:
  void Keep(Shown shown, const std::string& text, int32_t model) {
    m_shown = shown;
    m_text = text;
    m_model = model;
    ++m_count;
  }

  Shown m_shown = Shown::kNone;
  std::string m_text;
  int32_t m_model = 0;
  int32_t m_count = 0;
};
