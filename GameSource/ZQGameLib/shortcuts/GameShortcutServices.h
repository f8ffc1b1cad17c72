// The shortcut bar's view of the running game: the tables of the data store, the main player's
// records and spell book, the spell manager, the world's data sources, the bag and the scripts.
// Main thread only.
#pragma once
#include "GameSource/ZQGameLib/shortcuts/ShortcutServices.h"

class GameShortcutServices : public IShortcutServices {
public:
  static GameShortcutServices& Instance();

  bool FindSpell(int32_t spellId, ShortcutSpellRow& row) const override;
  bool FindGoods(int32_t goodsId, ShortcutGoodsRow& row) const override;
  // The live-skill table's record is not read field by field yet: no row is found.
  bool FindLiveSkill(int32_t id, std::string& icon) const override;
  bool HasItemManager() const override;
  bool HasSpellManager() const override;
  bool HasDataSources() const override;
  bool HasSpellTable() const override;
  bool FindNewObtainFlag(int32_t spellId, int32_t& flag) const override;
  bool HasMainPlayer() const override;
  int32_t GetCareer() const override;
  int32_t GetRoleLevel() const override;
  bool IsActionBlocked() const override;
  bool HasLearned(int32_t spellId) const override;
  bool HasLiveSkillData() const override;
  bool HasLearnedLiveSkill(int32_t id) const override;
  ShortcutSpellState GetSpellState(int32_t spellId) const override;
  bool CallCanUseSpell() override;
  bool IsInFamily() const override;
  int32_t GetFamilyContribution() const override;
  int32_t GetComboState() const override;
  int32_t GetAutoSpellId() const override;
  uint32_t GetBagChangeCounter() const override;
  std::vector<ShortcutBagStack> GetBagStacks() const override;
  void FireSpell(int32_t spellId) override;
  void PreloadSpell(int32_t spellId) override;
  void SetAutoSpell(int32_t spellId) override;
  void UseBagSlot(int32_t slot) override;
  void OpenLiveCraft(int32_t id) override;
  void ShowNotice(const std::string& text, int32_t kind) override;
  std::string GetGameText(const char* key) const override;
  void ShowMessageBox(const std::string& text, const std::string& caption) override;
  std::string GetGoodsTips(int32_t goodsId) const override;
  std::string GetStackTips(const ShortcutBagStack& stack, bool bound, int32_t count, int32_t uses) const override;
  void ObserveSpellSources(IZQDataObserver* observer, bool attach) override;
  bool IsSpellCooldownRunning(int32_t spellId) const override;
  void StartSpellCooldownGroup(int32_t spellId) override;
  void CarrySpellCooldown(int32_t fromSpellId, int32_t toSpellId) override;
};
