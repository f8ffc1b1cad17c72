// The look-equipment panel (main-layer panel 33, "winLookEquip.fcf"): the tips that belong to no
// bag slot. A chat link's goods, equipment, achievement or fight-rule text shows centred in
// "LookEquip_Form"; a linked piece of equipment shows right of the player's own pieces of its wear
// slot. It also owns "EquipCompareForm", the worn pieces placed left of an item tooltip.
#pragma once
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/GeUIPanel.h"

class GeTooltip;

class ZQUIPanelLookEquip : public AxNamedPanel {
public:
  // What a show request last put up (kNone before the first or when nothing showed).
  enum class Shown { kNone, kItem, kGoods, kAchievement, kPKRule };
  enum Control : int32_t {
    kForm, kTarget, kWearMain, kWearSecond, kClose, kCompareMain, kCompareSecond, kCompareForm, kControlCount
  };
  static const char* const kControlNames[kControlCount];
  static constexpr float kUpdatePeriod = 1000.0f;
  // Soul-gem goods are worn from this slot on, one a position.
  static constexpr int32_t kSoulGemSlotBase = 166;
  // Item tooltip kinds that get the comparison.
  static constexpr int32_t kCompareEquip = 1, kCompareSoulGem = 3;

  ZQUIPanelLookEquip() : AxNamedPanel("ZQUIPanelLookEquip", kUpdatePeriod) {}

  void OnInit() override;
  int32_t OnMessage(const GeUIMSG& msg) override;

  void ShowGoodsLink(const std::string& text);
  void ShowAchievementLink(const std::string& text);
  void ShowPKRule();
  // The linked item's tip (its header up to the first "|" dropped) right of the player's own
  // item(s) of the wear slot; a slot of 0 or less shows the tip alone, in place.
  void ShowItemLink(const std::string& tips, int32_t slot);
  // The worn pieces of the tooltip's item (kind 1 equipment, 3 soul-gem goods) left of the
  // tooltip, both kept on the screen; an item id of 0 hides the box.
  void ShowEquipCompare(GeTooltip* tooltip, int32_t kind);

  // The slot paired with a wear slot (9 and 10, 12 and 13), -1 for none.
  static int32_t PairedSlot(int32_t slot);
  // The wear slot of a tooltip's item: an equipment record's slot, 166 + a soul-gem goods
  // record's position; -1 without a record or for another kind.
  static int32_t CompareSlotOf(int32_t kind, int64_t tableId);

  GeWindow* GetControl(int32_t which) const;
  bool IsInitialised() const { return m_initialised; }
  Shown GetShown() const { return m_shown; }
  int32_t GetShowCount() const { return m_count; }
  const std::string& GetGoodsPrefix() const { return m_goodsPrefix; }

protected:
  // Whether the bag panel lives, and its tip text of the item in a slot ("" for none).
  virtual bool HasBagPanel() const;
  virtual std::string WornTipText(int32_t slot) const;

private:
  // prefix + text in the target alone, the form centred.
  void ShowText(Shown shown, const std::string& prefix, const std::string& text);
  // The form in the middle of the screen, with the keyboard.
  void Centre(GeWindow* form);
  void Kept(Shown shown);

  GeWindowLink m_controls[kControlCount];
  std::string m_goodsPrefix, m_achievementPrefix, m_rulePrefix;
  std::string m_wornHeader;
  bool m_initialised = false;
  Shown m_shown = Shown::kNone;
  int32_t m_count = 0;
};

// The UI module's item-tooltip hook: the main layer's look-equipment panel compares the tip.
void LookEquipTooltipHook(GeTooltip* tooltip, int32_t kind);
