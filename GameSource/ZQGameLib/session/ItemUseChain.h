// Using a goods item: the confirmation stages it passes (the soul gem's experience, a second
// commerce carriage, a carriage in a player-versus-player area), the chain that asks them in turn
// one message box at a time, and the final step that uses the item on the client or sends 2054.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ZQItem;

// One confirmation stage.
class ItemUseConfirmStageInterface {
public:
  virtual ~ItemUseConfirmStageInterface() = default;
  // Whether the stage concerns the item.
  virtual bool Applies(const ZQItem& item) = 0;
  // True when the player must confirm; text is the question.
  virtual bool Confirm(const ZQItem& item, std::string& text) = 0;
  // True when the use is refused; text is the notice.
  virtual bool Refuse(const ZQItem& item, std::string& text) = 0;
};

// Soul-gem experience goods need a worn soul gem that can still grow.
class ItemUseConfirmStageSKGMExp : public ItemUseConfirmStageInterface {
public:
  bool Applies(const ZQItem& item) override;
  bool Confirm(const ZQItem&, std::string&) override { return false; }
  bool Refuse(const ZQItem& item, std::string& text) override;
};

// Carriage goods while a carriage is already under way.
class ItemUseConfirmStageCocDuplicate : public ItemUseConfirmStageInterface {
public:
  bool Applies(const ZQItem& item) override;
  bool Confirm(const ZQItem& item, std::string& text) override;
  bool Refuse(const ZQItem&, std::string&) override { return false; }
};

// Carriage goods in one of the maps of their map group (table 228) while the player is in
// player-versus-player mode.
class ItemUseConfirmStageCocSafeArea : public ItemUseConfirmStageInterface {
public:
  bool Applies(const ZQItem& item) override;
  bool Confirm(const ZQItem& item, std::string& text) override;
  bool Refuse(const ZQItem&, std::string&) override { return false; }
  int32_t GetMapGroup() const { return m_mapGroup; }

private:
  int32_t m_mapGroup = -1;
};


// The goods' effect entry kinds the stages read.
inline constexpr int32_t kGoodsEffectCocSafeArea = 1;
inline constexpr int32_t kGoodsEffectCocCarriage = 2;
inline constexpr int32_t kGoodsEffectSKGMExp = 3;
// The use-function record of a goods item (its "ui" side record): kind, then p0..p5.
struct GoodsUseFunction {
  int32_t kind = 0;
  int32_t p[6] = {};
};
// False without a goods entry or its use-function record.
bool ReadGoodsUseFunction(const ZQItem& item, GoodsUseFunction& out);
// The target map of a goods item's map-transfer record; false without one.
bool ReadGoodsTransferMap(const ZQItem& item, int32_t& mapId);

// Uses an item once every stage passed: client-side use functions, the map-transfer check, then
// message 2054. -1 without item manager or item, or when the transfer check fails; -2 without a
// network; 0 after a use on the client or a send attempt.
int32_t SendUseItem(uint32_t handle);

// The confirmation chain of one panel: the three stages in order, a cursor, the item in use, the
// form that answers the box and the open box.
class ItemUseConfirmFlow {
public:
  ItemUseConfirmFlow();
  ~ItemUseConfirmFlow();
  ItemUseConfirmFlow(const ItemUseConfirmFlow&) = delete;
  ItemUseConfirmFlow& operator=(const ItemUseConfirmFlow&) = delete;

  // False without item or owner, or while a box of the chain is open; else starts at the first
  // stage and steps.
  bool Start(uint32_t itemHandle, uint32_t ownerForm);
  // Runs the stages from the cursor: a refusal shows its notice and resets; a question opens a
  // box and waits; past the last stage the item is used. True when the item was used.
  bool Step();
  // The owner's answer: OK goes on with the next stage, any other answer resets.
  bool Continue() { return Step(); }
  void Reset();

  uint32_t GetBox() const { return m_box; }
  uint32_t GetItem() const { return m_item; }
  size_t GetCursor() const { return m_cursor; }
  // The box answered: true when it was the chain's (OK steps on, any other answer resets).
  bool OnBoxAnswer(uint32_t box, bool ok);

private:
  std::vector<std::unique_ptr<ItemUseConfirmStageInterface>> m_stages;
  size_t m_cursor = 0;
  uint32_t m_item = 0;
  uint32_t m_owner = 0;
  uint32_t m_box = 0;
};
