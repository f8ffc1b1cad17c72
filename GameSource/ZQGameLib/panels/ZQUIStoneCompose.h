// The gem-compose panel of the crafting skills (main-layer panel 68, "winComposeMain.fcf"): the
// skill's recipes in a tree grouped by class and filtered by class and by what the bag allows,
// the selected recipe's product, costs and eight material slots, and a chosen number of composes
// sent one request after the other; the bind dialog asks which materials to use when both bound
// and unbound ones could serve.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/panels/GeUIPanel.h"
#include "GameSource/ZQGameLib/panels/ZQStoneComposeMaterials.h"
#include "ui/framework/GeWindow.h"
#include "ui/widgets/GeUITTreeView.h"

class AxLiveSpellData;
class GeUITTreeView;
class ZQUIStoneCompose;

// The dialog that asks whether a compose uses bound, unbound or all materials, with the count
// each choice allows.
class ZQUIStoneComposeBind : public GeUIPanel {
public:
  static constexpr const char* kLayout = "winComposeBind.fcf";
  explicit ZQUIStoneComposeBind(ZQUIStoneCompose* owner) : GeUIPanel(0.1f), m_owner(owner) {}
  ~ZQUIStoneComposeBind() override;
  void ForgetOwner() { m_owner = nullptr; }
  void OnInit() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  // Keeps the counts, writes them into the three buttons and shows the dialog.
  void SetCounts(int32_t bound, int32_t unbound, int32_t mixed);
  int32_t GetCount(int i) const { return i >= 0 && i < 3 ? m_counts[i] : 0; }
  // The three choice buttons (bound, unbound, mixed) and the close button.
  GeWindow* GetButton(int i) const { return i >= 0 && i < 4 ? GeWindow::Resolve(m_buttons[i]) : nullptr; }

private:
  ZQUIStoneCompose* m_owner;
  int32_t m_counts[3] = {0, 0, 0};
  GeWindowRef m_buttons[4];
};

// Lays out the tree's group and recipe nodes.
class AxStoneComposeTreeLayout : public ITVNode_Layerout {
public:
  void LayoutNode(GeUITTreeViewNode* node, ITVNode_Data* data) override;
  static AxStoneComposeTreeLayout& Shared();
};

class ZQUIStoneCompose : public GeUINPCPanel {
public:
  static constexpr int32_t kPanelId = 68;
  static constexpr int32_t kMaxCount = 999;
  enum State : int32_t { kIdle = 0, kComposing = 1, kCancelling = 2 };
  enum Control : int32_t {
    kTitle, kSubmit, kMax, kClose, kNumber, kAdd, kDec, kValidOnly, kStuffClass, kStuffContent, kTree,
    kControlCount
  };
  static const char* const kControlNames[kControlCount];

  ZQUIStoneCompose() : GeUINPCPanel(0.2f) {}
  ~ZQUIStoneCompose() override;

  void OnInit() override;
  void Update(float elapsed) override;
  void OnBeginReload() override;
  int32_t OnMessage(const GeUIMSG& msg) override;
  void OnSwitch(uint32_t form, bool shown) override;

  // The script function's opening for one recipe: its skill's recipes, filtered by its open mode.
  void OpenLiveSkillCommonPanel(int32_t recipeId);
  void ResetPanel();
  void FillClassFilter();
  void SelectRecipe(int32_t id);
  void RefreshMaterials();

  // ---- the recipe tree
  void RebuildGroups();
  // flag 1 keeps the scroll position, 0 scrolls to the top.
  void FillTree(int32_t flag);
  void RefreshTree();

  // ---- composing: one request at a time, the next after each successful answer
  // Submit: the count box's number (at least 1) as the times; asks for the materials' binding in
  // the bind dialog when both kinds could serve, else starts at once.
  void OnSubmit();
  void StartCompose();
  void StartComposeWithMode(int32_t mode, int32_t times);
  void SendComposeRequest();
  // An answer: 0 continues the series, -106013 leaves it as it is, any other code ends it.
  void CallLiveSkillCommonRecv(int32_t code);
  void CancelCompose();
  // Unlocks the stacks of an outstanding request.
  void ReleaseLocks();
  void SetControlsLocked(bool locked);
  // UI string 161 + n on the screen notice board.
  static void ShowUIStringNotice(int32_t n);
  // The product's compose text i to the chat and the screen notice board.
  void ShowComposeText(int32_t i);
  // The count to compose, as "%d", in the count box.
  void SetCountText(int32_t count);
  // Opens the bind dialog (made on first use and kept) with the three counts.
  void OpenBindDialog(int32_t bound, int32_t unbound, int32_t mixed);
  // The count box's text as a number: digits only, else 0.
  static int32_t ParseCount(const std::string& text);

  // ---- what tests and the sample read
  // The bag, fight record and recipe tables; null ones are the main player's and the stored ones.
  void SetComposeData(GeBagInfoData* bag, const GeFightData* fight) { m_bagOverride = bag, m_fightOverride = fight; }
  GeWindow* GetControl(int32_t index) const;
  ZQStoneComposeMaterialView& GetMaterialView() { return m_view; }
  ZQUIStoneComposeBind* GetBindDialog() const { return m_bind; }
  void ForgetBindDialog() { m_bind = nullptr; }
  const ZQStoneComposeGroups& GetGroups() const { return m_groups; }
  const std::vector<std::string>& GetClassList() const { return m_classes; }
  const std::string& GetClassFilter() const { return m_classFilter; }
  int32_t GetSelectedRecipe() const { return m_recipeId; }
  int32_t GetTimesToCompose() const { return m_times; }
  int32_t GetState() const { return m_state; }
  int32_t GetMaterialMode() const { return m_mode; }
  bool AreControlsLocked() const { return m_controlsLocked; }
  bool IsValidOnly() const { return m_validOnly; }
  const ZQStoneComposeLockList& GetLocks() const { return m_locks; }
  const ZQStoneComposeEntry* FindEntry(int32_t id) const;

private:
  GeBagInfoData* Bag() const;
  const GeFightData* Fight() const;
  GeUITTreeView* Tree() const;
  int32_t ControlOf(uint32_t handle) const;
  void ResetSeries();
  int32_t CountBoxNumber() const;
  void ClearTree();

  uint32_t m_controls[kControlCount] = {};
  ZQStoneComposeMaterialView m_view;
  ZQUIStoneComposeBind* m_bind = nullptr;  // the layer's
  ZQStoneComposeRecipeList m_list;
  ZQStoneComposeGroups m_groups;
  std::vector<std::string> m_classes;
  std::string m_classFilter;

  GeBagInfoData* m_bagOverride = nullptr;
  const GeFightData* m_fightOverride = nullptr;
  ZQStoneComposeLockList m_locks;
  int32_t m_times = 0, m_recipeId = 0, m_skillId = 0, m_openMode = 0;
  int32_t m_state = kIdle, m_mode = kStoneComposeMixed;
  bool m_validOnly = false, m_controlsLocked = false;
  uint32_t m_bagChanges = 0, m_liveSkillChanges = 0;
};
