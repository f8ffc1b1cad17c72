// The gem-compose panel's small operations (main-layer panel 68, "winComposeMain.fcf"): the
// material slot area's reset, the count to compose, the bind dialog made once and opened through
// the interface manager, and its recipe tree's nodes.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/ui/ZQStoneComposeMaterials.h"
#include "ui/framework/GeWindow.h"
#include "ui/widgets/GeUITTreeView.h"

// The dialog that asks how many bound materials a compose may use: three counts, in the order given.
class ZQUIStoneComposeBind : public GeUIPanel {
public:
  ZQUIStoneComposeBind() : GeUIPanel(0.1f) {}
  ~ZQUIStoneComposeBind() override;
  void SetCounts(int32_t first, int32_t second, int32_t third) {
    m_counts[0] = first, m_counts[1] = second, m_counts[2] = third;
  }
  int32_t GetCount(int i) const { return i >= 0 && i < 3 ? m_counts[i] : 0; }

private:
  int32_t m_counts[3] = {0, 0, 0};
};

// A node of the compose panel's recipe tree, its caption its own.
class ITVNodeStoneCompose : public ITVNode_Data {
public:
  explicit ITVNodeStoneCompose(std::string caption = std::string(), int32_t id = 0)
      : m_caption(std::move(caption)), m_id(id) {}
  ~ITVNodeStoneCompose() override;
  int32_t GetId() override { return m_id; }
  const std::string& GetCaption() const { return m_caption; }

private:
  std::string m_caption;
  int32_t m_id;
};

class ZQUIStoneCompose : public GeUIPanel {
public:
  static constexpr int kMaterialSlots = 8;

  ZQUIStoneCompose() : GeUIPanel(0.1f) {}
  ~ZQUIStoneCompose() override;
  void OnSwitch(uint32_t form, bool shown) override;

  // The slot group's windows (the panel binds them from its layout; a missing one is left out).
  void SetSlotWindows(GeWindow* const (&slots)[kMaterialSlots], GeWindow* layout, GeWindow* result);
  void SetCountWindow(GeWindow* count) { m_count = RefOf(count); }

  // Hides the eight material slots, lays the group out again and hides its result.
  void ResetSlotArea();
  // The count to compose, as "%d", in the count window.
  void SetCountText(int32_t count);
  // Hands the counts to the bind dialog (made on first use and kept) and opens its form.
  void OpenBindDialog(int32_t first, int32_t second, int32_t third);
  ZQUIStoneComposeBind* GetBindDialog() const { return m_bind.get(); }

  // ---- composing: one request at a time, the next after each successful answer
  enum State : int32_t { kIdle = 0, kComposing = 1, kCancelling = 2 };
  // The bag, fight record and recipe table of a series; null ones are the main player's, looked up.
  void SetComposeData(GeBagInfoData* bag, const GeFightData* fight, const CraftRecipeTable* recipes) {
    m_bag = bag, m_fight = fight, m_recipes = recipes;
  }
  void SetSelectedRecipe(int32_t id) { m_recipeId = id; }
  int32_t GetSelectedRecipe() const { return m_recipeId; }
  void SetTimesToCompose(int32_t times) { m_times = times; }
  int32_t GetTimesToCompose() const { return m_times; }
  int32_t GetState() const { return m_state; }
  int32_t GetMaterialMode() const { return m_mode; }
  bool AreControlsLocked() const { return m_controlsLocked; }
  const ZQStoneComposeLockList& GetLocks() const { return m_locks; }

  // Submit: the count box's number (at least 1) as the times; asks for the materials' binding in
  // the bind dialog when both kinds could serve, else starts at once.
  void OnSubmit();
  void StartCompose();
  void StartComposeWithMode(int32_t mode, int32_t times);
  void SendComposeRequest();
  // An answer: 0 continues the series, -106013 leaves it as it is, any other code ends it.
  void CallLiveSkillCommonRecv(int32_t code);
  void CancelCompose();
  // Unlocks the stacks of an outstanding request (on hiding and destruction too).
  void ReleaseLocks();
  // UI string 161 + n on the screen notice board.
  static void ShowUIStringNotice(int32_t n);
  // The count box's text as a number: digits only, else 0.
  static int32_t ParseCount(const std::string& text);

private:
  GeBagInfoData* Bag() const;
  const GeFightData* Fight() const;
  const tagCRAFT_RECIPE_RES* SelectedRecipeRow() const;
  void SetControlsLocked(bool locked) { m_controlsLocked = locked; }
  void ResetSeries();

  static GeWindowRef RefOf(const GeWindow* window) { return window ? window->GetRef() : GeWindowRef{}; }

  GeWindowRef m_slots[kMaterialSlots];
  GeWindowRef m_layout, m_result, m_count;
  std::unique_ptr<ZQUIStoneComposeBind> m_bind;

  GeBagInfoData* m_bag = nullptr;
  const GeFightData* m_fight = nullptr;
  const CraftRecipeTable* m_recipes = nullptr;
  ZQStoneComposeLockList m_locks;
  int32_t m_recipeId = 0, m_times = 0, m_state = kIdle, m_mode = kStoneComposeMixed;
  bool m_controlsLocked = false;
};
