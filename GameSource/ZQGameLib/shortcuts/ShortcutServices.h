// What the shortcut bar asks of the game: table rows, the player's state, the bag's goods stacks,
// the spell and goods actions, and the slot window an entry draws into. The game's own answers
// come from GameShortcutServices; tests give recorded ones.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class IZQDataObserver;

// A spell table row as the bar reads it.
struct ShortcutSpellRow {
  int32_t group = 0;
  int32_t careerCode = 0;  // 5..9 career spells, anything else open to all
  const char* icon = "";    // kept by the table
  int32_t hpCost = 0;
  int32_t familyCost = 0;
};

struct ShortcutGoodsRow {
  const char* icon = "";  // kept by the table
  int32_t group = 0;
  bool shortcutAllowed = true;
};

// One goods stack of the main player's bag (slots 20..155).
struct ShortcutBagStack {
  int32_t slot = 0;
  int32_t goodsId = 0;
  int32_t count = 0;
  int32_t useCounter = 0;
  int32_t portal = 0;  // teleport goods: the portal reference
  bool bound = false;
  bool usable = true;
  bool blocked = false;
  bool isGoodsData = true;  // the tooltip comes from a display copy
  std::string icon;
};

// The player's spell-related state for one spell.
struct ShortcutSpellState {
  bool manaOk = true;
  bool hasTarget = false;
  int32_t rangeValue = 1;  // 0: the target lies within the cast distance
  bool hpOk = true;
  int32_t castingSpell = 0;
};

class IShortcutServices {
public:
  static constexpr int32_t kFirstBagSlot = 20;
  static constexpr int32_t kLastBagSlot = 155;

  virtual ~IShortcutServices() = default;

  // Tables.
  virtual bool FindSpell(int32_t spellId, ShortcutSpellRow& row) const = 0;
  virtual bool FindGoods(int32_t goodsId, ShortcutGoodsRow& row) const = 0;
  virtual bool FindLiveSkill(int32_t id, std::string& icon) const = 0;
  virtual bool HasItemManager() const = 0;
  virtual bool HasSpellManager() const = 0;
  virtual bool HasDataSources() const = 0;
  // The data store with the spell table (the skill panel's windows and watches need it).
  virtual bool HasSpellTable() const { return true; }
  // The spell's learn record: whether a newly learned spell waits in the new-spell strip; false
  // without a record.
  virtual bool FindNewObtainFlag(int32_t spellId, int32_t& flag) const { return false; }

  // The main player.
  virtual bool HasMainPlayer() const = 0;
  // -1 without the player's base data.
  virtual int32_t GetCareer() const = 0;
  virtual int32_t GetRoleLevel() const = 0;
  virtual bool IsActionBlocked() const = 0;
  virtual bool HasLearned(int32_t spellId) const = 0;
  virtual bool HasLiveSkillData() const = 0;
  virtual bool HasLearnedLiveSkill(int32_t id) const = 0;
  virtual ShortcutSpellState GetSpellState(int32_t spellId) const = 0;
  // The script function "CanUseSpell" (no arguments).
  virtual bool CallCanUseSpell() = 0;
  virtual bool IsInFamily() const = 0;
  virtual int32_t GetFamilyContribution() const = 0;
  virtual int32_t GetComboState() const = 0;
  virtual int32_t GetAutoSpellId() const = 0;

  // The bag.
  virtual uint32_t GetBagChangeCounter() const = 0;
  virtual std::vector<ShortcutBagStack> GetBagStacks() const = 0;

  // Actions.
  virtual void FireSpell(int32_t spellId) = 0;
  virtual void PreloadSpell(int32_t spellId) = 0;
  virtual void SetAutoSpell(int32_t spellId) = 0;
  // The goods panel uses the item of a bag slot.
  virtual void UseBagSlot(int32_t slot) = 0;
  // Main-layer panel 5, then "AxOpenLiveCraftUI" with the id.
  virtual void OpenLiveCraft(int32_t id) = 0;
  virtual void ShowNotice(const std::string& text, int32_t kind) = 0;
  virtual std::string GetGameText(const char* key) const = 0;
  virtual void ShowMessageBox(const std::string& text, const std::string& caption) = 0;

  // Tooltips: the goods table id's tips (kind 3), and a display copy of a stack.
  virtual std::string GetGoodsTips(int32_t goodsId) const = 0;
  virtual std::string GetStackTips(const ShortcutBagStack& stack, bool bound, int32_t count, int32_t uses) const = 0;

  // Cool-downs and the data sources.
  virtual void ObserveSpellSources(IZQDataObserver* observer, bool attach) = 0;
  virtual bool IsSpellCooldownRunning(int32_t spellId) const = 0;
  virtual void StartSpellCooldownGroup(int32_t spellId) = 0;
  virtual void CarrySpellCooldown(int32_t fromSpellId, int32_t toSpellId) = 0;
};

// The slot window an entry draws into (a goods container with at most one goods button).
class IShortcutSlotView {
public:
  virtual ~IShortcutSlotView() = default;
  virtual bool HasButton() const = 0;
  virtual void ShowGoods(uint64_t id, const std::string& icon, int32_t count, int32_t flags) = 0;
  // Goods id 0, empty icon, count 0, flags 0.
  virtual void Empty() = 0;
  virtual void SetNumber(int32_t number) = 0;
  virtual void SetStateBit(uint32_t bit, bool on) = 0;
  virtual void RebuildLayers() = 0;
  virtual uint32_t GetStateFlags() const = 0;
  virtual void SetTooltipText(const std::string& text) = 0;
  virtual void SetTipsScript(const std::string& script) = 0;
  virtual void ShowEffect(const char* name, bool newMark) = 0;
  virtual void SetAnimation(const char* name, bool on) = 0;
  // Both answer whether a sweep runs now.
  virtual bool ShowSpellSweep(int32_t spellId) = 0;
  virtual bool ShowGoodsSweep(int32_t cooldownKey) = 0;
  virtual void StopSweep() = 0;
  virtual void SetSlotIndex(int32_t index) = 0;
  virtual void SetDragLocked(bool locked) = 0;
};
