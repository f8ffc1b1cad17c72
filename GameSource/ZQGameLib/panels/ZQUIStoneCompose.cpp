/*
 * Runs a series of gem composes: it lists a skill's recipes in a tree, fills the material view for
 * the selected one and sends craft requests one at a time. The recipe list comes from the stored
 * table, the groups from that list, and the tree from pointers to the groups' nodes, so a rebuild
 * follows that order. OnSubmit fixes the number of composes and either starts at once or goes
 * through the bind dialog, which calls back with a mode and a count. A request locks the stacks it
 * uses; the answer releases them and, on success, leads to the next request. Panel and dialog
 * point at each other, and each clears the other's pointer when it is destroyed.
 */
#include "GameSource/ZQGameLib/panels/ZQUIStoneCompose.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "GameSource/ZQGameLib/common/GameInterface.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/panels/AxGamePanelTable.h"
#include "GameSource/ZQGameLib/panels/ZQUILayer.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"
#include "net/NetSystem.h"
#include "ui/framework/GeUIModuleImpl.h"
#include "ui/widgets/GeUIBox.h"
#include "ui/widgets/GeUICombox.h"
#include "zqproto.h"

// CRAFT_REQ goes out as raw bytes with its sizeof as the length, so a changed field or packing
// would change the message. The assert turns that into a build error.
static_assert(sizeof(CRAFT_REQ) == 400 && sizeof(CRAFT_MATS) == 12 && sizeof(CRAFT_RSP) == 8);

// OnInit stores the window of name i as control i, so the order must match the Control enum. Too
// few names would still compile and leave null entries at the end.
const char* const ZQUIStoneCompose::kControlNames[kControlCount] = {
    "StoneCompose_Title",    "StoneCompose_Submit",    "StoneCompose_Max",         "StoneCompose_btnClose",
    "StoneCompose_Number",   "StoneCompose_Add",       "StoneCompose_Dec",         "StoneCompose_ValidOnly",
    "StoneCompose_StuffClass", "StoneCompose_StuffConent", "StoneCompose_RecipeTree",
};

namespace stone_compose_panel {

// The server's answer that leaves a series as it stands.
constexpr int32_t kScComposeKeepsSeries = -106013;
constexpr int32_t kScNoticeKind = 3;
constexpr int32_t kScChatChannel = 19;
constexpr uint32_t kScMsgKeyDown = 201, kScMsgButton = 401, kScMsgTreeClick = 1001, kScMsgCheckBox = 1801,
                   kScMsgComboSelect = 2201;
constexpr uint32_t kScEscape = 27;

// Given to the groups' rebuild as its skill test. Without a stored skill table no skill counts as
// known.
bool ScSkillKnown(int32_t skillId) {
  const CraftSkillTable* skills = FindStoredTable<CraftSkillTable>();
  return skills && skills->FindSkill(skillId);
}

void ScShowChild(GeWindow* parent, const char* name, bool shown) {
  if (GeWindow* w = parent ? parent->FindChild(name) : nullptr) w->SetVisible(shown);
}

}  // namespace stone_compose_panel

using namespace stone_compose_panel;

// ---- the bind dialog

ZQUIStoneComposeBind::~ZQUIStoneComposeBind() {
  // ForgetOwner nulls m_owner when the panel goes first, so this runs only while the panel is
  // still there to drop its m_bind pointer.
  if (m_owner) m_owner->ForgetBindDialog();
}

void ZQUIStoneComposeBind::OnInit() {
  // The first three positions serve as the index into m_counts and as the material mode passed to
  // the panel, so this order, SetCounts and the kStoneCompose mode constants must agree.
  const char* const names[4] = {"ComposeBind_Bind", "ComposeBind_UnBind", "ComposeBind_Mix", "ComposeBind_Close"};
  for (int i = 0; i < 4; ++i) {
    GeWindow* w = AxFindLayoutWindow(names[i]);
    m_buttons[i] = w ? w->GetRef() : GeWindowRef{};
  }
}

void ZQUIStoneComposeBind::SetCounts(int32_t bound, int32_t unbound, int32_t mixed) {
  m_counts[0] = bound, m_counts[1] = unbound, m_counts[2] = mixed;
  const char* const formats[3] = {"仅使用已绑定材料(%d)", "仅使用未绑定材料(%d)", "混合使用全部材料(%d)"};
  for (int i = 0; i < 3; ++i)
    if (GeWindow* w = GetButton(i)) w->SetText(GeFormat(formats[i], m_counts[i]).c_str());
  if (const uint32_t form = GetMainForm()) AxOpenForm(form);
}

int32_t ZQUIStoneComposeBind::OnMessage(const GeUIMSG& msg) {
  if (msg.Msg == kScMsgKeyDown) return msg.MsgData != kScEscape ? 1 : 0;
  if (msg.Msg != kScMsgButton) return 0;
  for (int i = 0; i < 4; ++i) {
    GeWindow* w = GetButton(i);
    if (!w || w->GetHandle() != msg.SrcWindowId) continue;
    // The form closes whichever button was hit; index 3 does nothing more, and the i < 3 test also
    // keeps m_counts in range. A choice whose count is 0 reaches StartCompose, which sends nothing
    // for it.
    AxCloseForm(GetMainForm());
    if (i < 3 && m_owner) m_owner->StartComposeWithMode(i, m_counts[i]);
    break;
  }
  return 0;
}

// ---- the tree's nodes

AxStoneComposeTreeLayout& AxStoneComposeTreeLayout::Shared() {
  static AxStoneComposeTreeLayout layout;
  return layout;
}

void AxStoneComposeTreeLayout::LayoutNode(GeUITTreeViewNode* node, ITVNode_Data* data) {
  auto* d = dynamic_cast<ITVNodeStoneCompose*>(data);
  if (!node || !d) return;
  // A node with a parent is a recipe line, one without is a group heading; FillTree sets the
  // pointer that decides this.
  if (d->parent) {
    GeWindow* caption = node->FindChild("StoneComposeQuestLevel");
    const char* const backgrounds[3] = {"StoneComposeLeafNormalBG", "StoneComposeLeafHoverBG", "StoneComposeLeafPushedBG"};
    // All three backgrounds are hidden first because the node may still show the one from its
    // previous state.
    for (const char* bg : backgrounds) ScShowChild(node, bg, false);
    if (caption) caption->SetText(d->caption.c_str());
    // Pressed wins over hover, and a selected recipe looks like a hovered one: selected but not
    // pressed gives index 1.
    const int shown = node->IsPressed() ? 2 : node->IsHover() || d->selected ? 1 : 0;
    ScShowChild(node, backgrounds[shown], true);
    return;
  }
  if (GeWindow* caption = node->FindChild("StoneComposeRootCaption")) caption->SetText(d->caption.c_str());
  ScShowChild(node, "StoneComposeRootOpen", d->expanded);
  ScShowChild(node, "StoneComposeRootClose", !d->expanded);
}

// ---- the panel

ZQUIStoneCompose::~ZQUIStoneCompose() {
  // The tree holds pointers to nodes inside m_groups, so it is emptied while those still exist.
  // Locks are handed back to the bag, and the dialog, which the layer keeps, must not call a
  // destroyed panel.
  ClearTree();
  ReleaseLocks();
  if (m_bind) m_bind->ForgetOwner();
}

GeWindow* ZQUIStoneCompose::GetControl(int32_t index) const {
  // Handles are stored rather than pointers, and the window is looked up on each call. A control
  // missing from the layout has handle 0 and yields null, so callers test the result.
  return index >= 0 && index < kControlCount && m_controls[index] ? GetUIWindowByHandle(m_controls[index]) : nullptr;
}

int32_t ZQUIStoneCompose::ControlOf(uint32_t handle) const {
  // Missing controls are stored as 0, so a zero source would otherwise match the first missing
  // one.
  if (!handle) return -1;
  for (int32_t i = 0; i < kControlCount; ++i)
    if (m_controls[i] == handle) return i;
  return -1;
}

GeUITTreeView* ZQUIStoneCompose::Tree() const { return dynamic_cast<GeUITTreeView*>(GetControl(kTree)); }

GeBagInfoData* ZQUIStoneCompose::Bag() const {
  if (m_bagOverride) return m_bagOverride;
  return dynamic_cast<GeBagInfoData*>(FindContainerData(GetMainPlayerId()));
}

const GeFightData* ZQUIStoneCompose::Fight() const {
  return m_fightOverride ? m_fightOverride : FindFightData(GetMainPlayerId());
}

// The result points into m_list's entries. Look it up again after m_list.Build instead of keeping
// it.
const ZQStoneComposeEntry* ZQUIStoneCompose::FindEntry(int32_t id) const {
  for (const ZQStoneComposeEntry& e : m_list.Entries())
    if (e.recipe && e.recipe->iRecipe_id == id) return &e;
  return nullptr;
}

void ZQUIStoneCompose::OnInit() {
  m_view.Init();
  for (int32_t i = 0; i < kControlCount; ++i) {
    GeWindow* w = AxFindLayoutWindow(kControlNames[i]);
    m_controls[i] = w ? w->GetHandle() : 0;
  }
  // The layouter is one shared object without per-panel state, so several trees could use it.
  if (GeUITTreeView* tree = Tree()) tree->SetLayouter(&AxStoneComposeTreeLayout::Shared());
  m_view.SetBag(Bag());
}

void ZQUIStoneCompose::OnBeginReload() {
  m_liveSkillChanges = 0;
  // A reload drops the series locally: stacks are unlocked and the state is idle, but no cancel
  // message is sent.
  ReleaseLocks();
  m_state = kIdle;
  if (m_bind) AxCloseForm(m_bind->GetMainForm());
}

void ZQUIStoneCompose::Update(float) {
  const AxLiveSpellData* live = FindLiveSpellData(GetMainPlayerId());
  const GeBagInfoData* bag = Bag();
  const uint32_t bagChanges = bag ? bag->GetChangeCount() : 0;
  const bool bagChanged = bagChanges != m_bagChanges;
  m_bagChanges = bagChanges;
  GeWindow* form = GetUIWindowByHandle(GetMainForm());
  if (!form || !form->IsVisible(false)) return;
  // Before the first live-skill data the panel starts over.
  if (live && live->GetChangeCount() == m_liveSkillChanges) {
    ResetPanel();
    return;
  }
  if (!bagChanged) return;
  // The tree goes first because RefreshTree may set m_recipeId to 0 when the recipe is no longer
  // listed; the materials are then left cleared.
  RefreshTree();
  if (m_recipeId) RefreshMaterials();
}

int32_t ZQUIStoneCompose::OnMessage(const GeUIMSG& msg) {
  const int32_t source = ControlOf(msg.SrcWindowId);
  switch (msg.Msg) {
    case kScMsgKeyDown:
      if (msg.MsgData == kScEscape) CancelCompose();
      break;
    case kScMsgButton:
      switch (source) {
        case kSubmit: OnSubmit(); break;
        case kClose:
          GetGameInterface().SetGamePanelVisible(kPanelId, GUPSS_HIDE);
          // Hiding the panel may already have cancelled through OnSwitch. CancelCompose acts only
          // in kComposing, so a second call sends nothing.
          CancelCompose();
          break;
        case kMax:
          if (const ZQStoneComposeEntry* e = FindEntry(m_recipeId)) SetCountText(e->count);
          break;
        // The buttons keep the number within 0 to 999: Add at 999 stays at 999, Dec at 0 stays at
        // 0. Text that is not a number reads as 0, so Add then gives 1.
        case kAdd: SetCountText(std::min(CountBoxNumber() + 1, kMaxCount)); break;
        case kDec: SetCountText(std::max(CountBoxNumber() - 1, 0)); break;
        default: break;
      }
      break;
    case kScMsgTreeClick:
      // Group nodes carry key 0, so a click on one is ignored here; recipe nodes carry their
      // recipe id.
      if (source == kTree && msg.MsgData != 0)
        for (const ZQStoneComposeGroup& g : m_groups.List())
          for (const ZQStoneComposeEntry& e : g.recipes)
            if (e.node.parent && e.node.key == int32_t(msg.MsgData)) {
              SelectRecipe(e.node.key);
              return 0;
            }
      break;
    case kScMsgCheckBox:
      if (source == kValidOnly) {
        m_validOnly = msg.MsgData != 0;
        RefreshTree();
      }
      break;
    case kScMsgComboSelect:
      // The selected index is used directly in m_classes, which FillClassFilter keeps parallel to
      // the combo's items.
      if (dynamic_cast<GeUICombox*>(GetUIWindowByHandle(msg.SrcWindowId)) && msg.MsgData < m_classes.size()) {
        m_classFilter = m_classes[msg.MsgData];
        RefreshTree();
      }
      break;
    default: break;
  }
  return 0;
}

void ZQUIStoneCompose::OnSwitch(uint32_t, bool shown) {
  if (!shown) {
    ReleaseLocks();
    if (auto* box = dynamic_cast<GeUIBox*>(m_view.GetArea())) box->UpdateRange();
    CancelCompose();
  }
  // The dialog's counts belong to one submit, so it is closed on showing as well as on hiding.
  if (m_bind) AxCloseForm(m_bind->GetMainForm());
}

void ZQUIStoneCompose::OpenLiveSkillCommonPanel(int32_t recipeId) {
  const CraftRecipeTable* recipes = FindStoredTable<CraftRecipeTable>();
  const tagCRAFT_RECIPE_RES* row = recipes ? recipes->FindRecipe(recipeId) : nullptr;
  if (!row) return;
  // Skill, recipe and mode are set before ResetPanel because it builds the list from them. The
  // class filter is set after it because ResetPanel clears the filter, and RefreshTree then
  // applies it.
  m_skillId = row->iSkill_id;
  m_recipeId = recipeId;
  m_openMode = row->iOpenMode;
  ResetPanel();
  m_classFilter = m_openMode == 2 ? row->firstType.Get() : "";
  RefreshTree();
}

void ZQUIStoneCompose::ResetPanel() {
  m_classFilter.clear();
  if (GeWindow* check = GetControl(kValidOnly)) check->SetProperty("Checked", "False");
  m_validOnly = false;
  if (GeWindow* title = GetControl(kTitle)) {
    const CraftSkillTable* skills = FindStoredTable<CraftSkillTable>();
    if (const tagCRAFT_SKILL_RES* skill = skills ? skills->FindSkill(m_skillId) : nullptr) title->SetText(skill->name.Get());
  }
  if (GeWindow* submit = GetControl(kSubmit)) submit->SetText(StoneComposeUIString(155).c_str());
  // In open mode 3 the recipe id is passed along with the skill; other modes pass 0. The class
  // filter and groups below read the entries built here, so the build comes first.
  m_list.Build(FindStoredTable<CraftRecipeTable>(), m_skillId, m_openMode == 3 ? m_recipeId : 0);
  FillClassFilter();
  RebuildGroups();
  FillTree(0);
  m_view.Clear();
  // Ends any running series on this side: stacks unlocked, controls enabled, state idle, mode
  // mixed. m_times keeps its value.
  ResetSeries();
}

void ZQUIStoneCompose::FillClassFilter() {
  std::vector<std::string> classes;
  for (const ZQStoneComposeEntry& e : m_list.Entries()) classes.push_back(e.recipe->firstType.Get());
  // std::unique removes only neighbouring duplicates, hence the sort. Classes B, A, B give
  // m_classes {empty, A, B} beside the items {string 154, A, B}, so index 2 means B in both.
  std::sort(classes.begin(), classes.end());
  classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
  m_classes.assign(1, std::string());
  auto* combo = dynamic_cast<GeUICombox*>(GetControl(kStuffClass));
  std::vector<std::string> items{StoneComposeUIString(154)};
  for (const std::string& c : classes) m_classes.push_back(c), items.push_back(c);
  if (!combo) return;
  combo->SetItems(items);
  combo->SetText(items.front().c_str());
}

void ZQUIStoneCompose::SelectRecipe(int32_t id) {
  m_view.Clear();
  const ZQStoneComposeEntry* entry = FindEntry(id);
  if (!entry) return;
  m_recipeId = id;
  const GeFightData* fight = Fight();
  if (!fight) return;
  m_view.SetBag(Bag());
  m_view.Fill(fight, *entry, true);
  // With no times left the box offers 1 if the recipe can be made, else 0. During a series it
  // shows the composes still to do, so selecting again does not lose the progress; after a series
  // that stopped early it returns to 1.
  if (m_times <= 0) SetCountText(entry->count > 0 ? 1 : 0);
  else if (m_state == kIdle) SetCountText(1);
  else if (m_state == kComposing) SetCountText(m_times);
  else SetCountText(entry->count);
}

void ZQUIStoneCompose::RefreshMaterials() {
  const ZQStoneComposeEntry* entry = FindEntry(m_recipeId);
  const GeFightData* fight = Fight();
  if (!entry || !fight) return;
  m_view.SetBag(Bag());
  m_view.Fill(fight, *entry, false);
  // A positive count leaves the box alone, so a number the player typed survives a bag change.
  if (entry->count <= 0) SetCountText(0);
}

// ---- the recipe tree

void ZQUIStoneCompose::ClearTree() {
  if (GeUITTreeView* tree = Tree()) tree->Clear();
}

void ZQUIStoneCompose::RebuildGroups() {
  const GeFightData* fight = Fight();
  // Without a fight record the groups and the tree stay as they are.
  if (!fight) return;
  // The tree holds the old groups' nodes.
  ClearTree();
  m_view.SetBag(Bag());
  m_groups.Rebuild(m_list.Entries(), m_view, fight, m_validOnly, m_classFilter, &ScSkillKnown);
}

// The tree receives pointers into m_groups, so the group and recipe lists must not change until
// the tree is cleared again. Groups without recipes get no heading, and a heading is added before
// its recipes.
void ZQUIStoneCompose::FillTree(int32_t flag) {
  GeUITTreeView* tree = Tree();
  if (!tree) return;
  tree->Clear();
  for (ZQStoneComposeGroup& g : m_groups.List()) {
    if (g.recipes.empty()) continue;
    g.node.caption = g.className;
    g.node.parent = nullptr;
    g.node.key = 0;
    tree->AddNode(&g.node);
    for (ZQStoneComposeEntry& e : g.recipes) {
      e.node.caption = ZQStoneComposeGroups::Caption(e);
      e.node.parent = &g.node;
      e.node.key = e.recipe->iRecipe_id;
      tree->AddNode(&e.node);
    }
  }
  tree->Build(flag == 1);
}

void ZQUIStoneCompose::RefreshTree() {
  // The expanded state and the neighbour must be read from the old groups, since the rebuild may
  // drop the selected recipe. If recipe 12 vanishes and its neighbour 15 is still listed, 15 is
  // selected; if both are gone, the selection and the materials are cleared. Open mode 3 keeps its
  // recipe even when the groups do not contain it.
  m_groups.SaveExpanded();
  const int32_t neighbour = m_groups.FindNeighbourKey(m_recipeId);
  m_list.Build(FindStoredTable<CraftRecipeTable>(), m_skillId, m_openMode == 3 ? m_recipeId : 0);
  RebuildGroups();
  m_groups.RestoreExpanded();
  FillTree(1);
  int32_t selected = 0;
  if (m_openMode == 3 || m_groups.ContainsKey(m_recipeId)) selected = m_recipeId;
  else if (neighbour > 0 && m_groups.ContainsKey(neighbour)) selected = neighbour;
  if (selected <= 0) {
    m_recipeId = 0;
    m_view.Clear();
    return;
  }
  if (GeUITTreeView* tree = Tree()) tree->SelectById(selected, true);
}

// ---- composing

void ZQUIStoneCompose::ShowUIStringNotice(int32_t n) {
  GetGameInterface().ShowScreenNotice(StoneComposeUIString(161 + n).c_str(), kScNoticeKind);
}

void ZQUIStoneCompose::ShowComposeText(int32_t i) {
  const std::string& text = m_view.GetComposeText(i);
  GetGameInterface().AddChatText(text.c_str(), kScChatChannel);
  GetGameInterface().ShowScreenNotice(text.c_str(), kScNoticeKind);
}

void ZQUIStoneCompose::SetCountText(int32_t count) {
  if (GeWindow* window = GetControl(kNumber)) window->SetText(GeFormat("%d", count).c_str());
}

int32_t ZQUIStoneCompose::ParseCount(const std::string& text) {
  // Nine digits reach at most 999999999, which fits int32_t, so the loop cannot overflow. A sign,
  // a space or any other character makes the whole text 0.
  if (text.empty() || text.size() > 9) return 0;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

int32_t ZQUIStoneCompose::CountBoxNumber() const {
  GeWindow* box = GetControl(kNumber);
  return box ? ParseCount(box->GetText()) : 0;
}

void ZQUIStoneCompose::OpenBindDialog(int32_t bound, int32_t unbound, int32_t mixed) {
  if (!m_bind) {
    ZQUILayer* layer = GetCurrentUILayer();
    if (!layer) return;
    auto* dialog = new ZQUIStoneComposeBind(this);
    dialog->SetLayout(ZQUIStoneComposeBind::kLayout);
    if (!layer->AddPanel(dialog)) {
      // AddPanel refused the dialog, so it is still ours to delete. Cutting the owner link first
      // keeps its destructor from calling the panel.
      dialog->ForgetOwner();
      delete dialog;
      return;
    }
    m_bind = dialog;
  }
  m_bind->SetCounts(bound, unbound, mixed);
}

void ZQUIStoneCompose::SetControlsLocked(bool locked) {
  m_controlsLocked = locked;
  // The close button is not in this list, so the panel can be closed, and the series cancelled,
  // while it runs.
  for (int32_t i : {kSubmit, kNumber, kAdd, kDec, kMax, kValidOnly, kStuffClass, kTree})
    if (GeWindow* w = GetControl(i)) w->SetEnable(!locked);
}

// The bag is looked up only when something is locked.
void ZQUIStoneCompose::ReleaseLocks() { m_locks.UnlockAll(m_locks.IsEmpty() ? nullptr : Bag()); }

void ZQUIStoneCompose::ResetSeries() {
  ReleaseLocks();
  SetControlsLocked(false);
  m_state = kIdle;
  m_mode = kStoneComposeMixed;
}

void ZQUIStoneCompose::OnSubmit() {
  if (const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId()); base && base->GetStateByte() != 0) {
    // The function adds 161, so the argument 7 shows string 168.
    ShowUIStringNotice(168 - 161);
    return;
  }
  if (m_bind) AxCloseForm(m_bind->GetMainForm());
  GeWindow* count = GetControl(kNumber);
  const ZQStoneComposeEntry* entry = FindEntry(m_recipeId);
  if (m_state != kIdle || !count || !entry) return;
  const std::string text = count->GetText();
  if (text.empty()) return;
  // Text that parses to 0 becomes 1, and the box is rewritten to show the number really used.
  m_times = std::max(ParseCount(text), 1);
  SetCountText(m_times);
  const GeFightData* fight = Fight();
  m_view.SetBag(Bag());
  int32_t b = m_view.GetMaxComposeCount(fight, entry->recipe, kStoneComposeBound);
  int32_t u = m_view.GetMaxComposeCount(fight, entry->recipe, kStoneComposeUnbound);
  int32_t m = m_view.GetMaxComposeCount(fight, entry->recipe, kStoneComposeMixed);
  // Asks only where the choice matters. Bound 0, unbound 3, mixed 3 starts at once, since mixing
  // gains nothing; bound 0, unbound 2, mixed 3 asks, since mixing allows one more.
  const bool ask = (b >= 1 && u >= 1) || (b == 0 && m != u) || (u == 0 && b >= 1 && m != b);
  if (!ask) {
    StartCompose();
    return;
  }
  // No button offers more than was requested: for 5 composes with 3, 8 and 11 possible, the
  // buttons show 3, 5 and 5.
  b = std::min(b, m_times), u = std::min(u, m_times), m = std::min(m, m_times);
  OpenBindDialog(b, u, m);
}

void ZQUIStoneCompose::StartCompose() {
  if (m_times <= 0) return;
  SetControlsLocked(true);
  SendComposeRequest();
}

void ZQUIStoneCompose::StartComposeWithMode(int32_t mode, int32_t times) {
  m_mode = mode;
  m_times = times;
  SetCountText(times);
  StartCompose();
}

void ZQUIStoneCompose::SendComposeRequest() {
  const GeFightData* fight = Fight();
  if (!fight || m_state == kCancelling || m_recipeId == 0) return;
  const ZQStoneComposeEntry* entry = FindEntry(m_recipeId);
  if (!entry) return;
  GeBagInfoData* bag = Bag();
  m_view.SetBag(bag);
  CRAFT_REQ req;
  // The whole struct is sent, so material slots the builder leaves unused must go out as zeros.
  std::memset(&req, 0, sizeof req);
  const int32_t result = m_view.BuildCraftRequest(fight, req, entry->recipe, m_mode);
  if (result == kStoneComposeBuilt) {
    // The state is set before sending, because a success answer is acted on only in kComposing.
    // The stacks stay locked until the answer, a cancel or a reset.
    m_state = kComposing;
    for (int32_t i = 0; bag && i < req.mats_num; ++i) m_locks.Lock(*bag, req.mats_arr[i].bag_type, req.mats_arr[i].bag_slot);
    GeLuaCall("AxSetCraftNetCommonRsp").Call();
    if (NetSystem* net = GetNetSystem()) net->SendMessage(SCENE_MSGID_CRAFT_REQ, &req, int(sizeof req));
    return;
  }
  // Codes 2..5 show UI strings 164, 166, 169 and 170.
  static constexpr int32_t kNotice[] = {0, 0, 164, 166, 169, 170};
  // The first two table entries are fillers that the range test never reaches. Any failed build
  // ends the series, with or without a notice.
  if (result >= 2 && result <= 5) ShowUIStringNotice(kNotice[result] - 161);
  ResetSeries();
}

void ZQUIStoneCompose::CallLiveSkillCommonRecv(int32_t code) {
  // Done for every code, since the answer settles the outstanding request; the next one locks its
  // own stacks.
  ReleaseLocks();
  if (code != 0) {
    if (code != kScComposeKeepsSeries) ResetSeries();
    ShowGameErrorInfoNoArgs(-1, code);
    return;
  }
  // A success that arrives after a cancel or reset must not continue the series.
  if (m_state != kComposing) return;
  ShowComposeText(1);
  // With 3 times, the first two successes leave 2 and 1 and send again; the third leaves 0, frees
  // the controls and sends nothing.
  --m_times;
  SetCountText(m_times);
  if (m_times <= 0) {
    m_times = 0;
    ResetSeries();
    SetCountText(0);
    return;
  }
  SendComposeRequest();
}

void ZQUIStoneCompose::CancelCompose() {
  if (m_state != kComposing) return;
  SPELL_CANCEL cancel{};
  if (NetSystem* net = GetNetSystem()) net->SendMessage(REQ_SPELL_CANCEL, &cancel, int(sizeof cancel));
  // In this state SendComposeRequest refuses to send and OnSubmit does not start, until
  // ResetSeries or a reload returns the panel to idle.
  m_state = kCancelling;
  // The cancelled request's stacks are not held for an answer that may not come.
  ReleaseLocks();
}
