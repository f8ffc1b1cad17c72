/*
 * Runs a series of crafts one request at a time. OnSubmit reads the count and either starts at
 * once or opens the bind dialog; StartComposeWithMode starts with a given mode and count.
 * SendComposeRequest locks the bag slots it uses, and CallLiveSkillCommonRecv frees them on the
 * answer, counts down and sends the next request. m_state ties these steps together: a submit
 * needs kIdle, a success counts only in kComposing, and kCancelling stops further requests.
 */
#include "GameSource/ZQGameLib/ui/ZQUIStoneCompose.h"

#include <algorithm>
#include <cstring>

#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/session/UIStringTable.h"
#include "GameSource/ZQGameLib/tables/GeBagInfoData.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/ui/ZQUIManager.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeFormat.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {
// The server's answer that leaves a series as it stands.
constexpr int32_t kComposeKeepsSeries = -106013;
constexpr int32_t kNoticeKind = 3;
constexpr int32_t kChatChannel = 19;
}  // namespace

ZQUIStoneComposeBind::~ZQUIStoneComposeBind() = default;
ITVNodeStoneCompose::~ITVNodeStoneCompose() = default;
ZQUIStoneCompose::~ZQUIStoneCompose() { ReleaseLocks(); }

void ZQUIStoneCompose::SetSlotWindows(GeWindow* const (&slots)[kMaterialSlots], GeWindow* layout, GeWindow* result) {
  // Windows are kept as references and resolved at each use, where a null result skips the step.
  for (int i = 0; i < kMaterialSlots; ++i) m_slots[i] = RefOf(slots[i]);
  m_layout = RefOf(layout);
  m_result = RefOf(result);
}

void ZQUIStoneCompose::ResetSlotArea() {
  for (const GeWindowRef& ref : m_slots)
    if (GeWindow* slot = GeWindow::Resolve(ref)) slot->SetVisible(false);
  // Recalculated after the slots are hidden, so the layout works from their new visibility.
  if (GeWindow* layout = GeWindow::Resolve(m_layout)) layout->RecalcLayout();
  if (GeWindow* result = GeWindow::Resolve(m_result)) result->SetVisible(false);
}

void ZQUIStoneCompose::SetCountText(int32_t count) {
  if (GeWindow* window = GeWindow::Resolve(m_count)) window->SetText(GeFormat("%d", count).c_str());
}

void ZQUIStoneCompose::OpenBindDialog(int32_t first, int32_t second, int32_t third) {
  if (!m_bind) m_bind = std::make_unique<ZQUIStoneComposeBind>();
  m_bind->SetCounts(first, second, third);
  ZQUIManager::OpenPanelForm(m_bind.get());
}

GeBagInfoData* ZQUIStoneCompose::Bag() const {
  // A bag set on the panel wins over the main player's; the cast gives null for a container of
  // another class.
  if (m_bag) return m_bag;
  return dynamic_cast<GeBagInfoData*>(FindContainerData(GetMainPlayerId()));
}

const GeFightData* ZQUIStoneCompose::Fight() const { return m_fight ? m_fight : FindFightData(GetMainPlayerId()); }

const tagCRAFT_RECIPE_RES* ZQUIStoneCompose::SelectedRecipeRow() const {
  const CraftRecipeTable* table = m_recipes ? m_recipes : FindStoredTable<CraftRecipeTable>();
  return table && m_recipeId != 0 ? table->FindRecipe(m_recipeId) : nullptr;
}

void ZQUIStoneCompose::ShowUIStringNotice(int32_t n) {
  const std::vector<std::string>* strings = GetUIStringTable();
  // Callers pass the offset from 161, so 168 - 161 = 7 selects string 168.
  const int32_t index = 161 + n;
  const bool known = strings && index >= 0 && size_t(index) < strings->size();
  ZQUIManager::ShowScreenNotice(known ? (*strings)[size_t(index)].c_str() : "(null)", kNoticeKind);
}

int32_t ZQUIStoneCompose::ParseCount(const std::string& text) {
  // Nine digits at most keep the value within int32_t (999999999). Text such as "12a" gives 0,
  // which OnSubmit raises to 1.
  if (text.empty() || text.size() > 9) return 0;
  int32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

// With no lock held the bag is not looked up, which also spares the destructor that lookup.
void ZQUIStoneCompose::ReleaseLocks() { m_locks.UnlockAll(m_locks.IsEmpty() ? nullptr : Bag()); }

// Ends the series but leaves m_times, the count text and the slot locks to the caller.
void ZQUIStoneCompose::ResetSeries() {
  SetControlsLocked(false);
  m_state = kIdle;
  m_mode = kStoneComposeMixed;
}

void ZQUIStoneCompose::OnSwitch(uint32_t, bool shown) {
  if (shown) return;
  // Cancelling comes first; the locks are then freed without waiting for the server's answer.
  CancelCompose();
  ReleaseLocks();
}

void ZQUIStoneCompose::OnSubmit() {
  if (const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId()); base && base->GetStateByte() != 0) {
    ShowUIStringNotice(168 - 161);
    return;
  }
  if (m_bind) ZQUIManager::ClosePanelForm(m_bind.get());
  GeWindow* count = GeWindow::Resolve(m_count);
  const tagCRAFT_RECIPE_RES* recipe = SelectedRecipeRow();
  if (m_state != kIdle || !count || !recipe) return;
  const std::string text = count->GetText();
  if (text.empty()) return;
  m_times = std::max(ParseCount(text), 1);
  SetCountText(m_times);
  const GeFightData* fight = Fight();
  const ZQStoneComposeMaterialView view(Bag());
  int32_t b = view.GetMaxComposeCount(fight, recipe, kStoneComposeBound);
  int32_t u = view.GetMaxComposeCount(fight, recipe, kStoneComposeUnbound);
  int32_t m = view.GetMaxComposeCount(fight, recipe, kStoneComposeMixed);
  // Asks only when the choice matters, judged on the full maxima before they are capped. Bound 2
  // and unbound 3 ask; bound 0, unbound 3, mixed 3 start directly; bound 0, unbound 0, mixed 1
  // ask, since only mixing yields a product.
  const bool ask = (b >= 1 && u >= 1) || (b == 0 && m != u) || (u == 0 && b >= 1 && m != b);
  if (!ask) {
    StartCompose();
    return;
  }
  // The dialog offers no more than was typed: maxima 2, 3 and 5 with a count of 2 become 2, 2 and
  // 2.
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
  const tagCRAFT_RECIPE_RES* recipe = SelectedRecipeRow();
  if (!recipe) return;
  GeBagInfoData* bag = Bag();
  CRAFT_REQ req;
  // The struct is sent as raw bytes, so unused entries and padding must be zero.
  std::memset(&req, 0, sizeof req);
  const int32_t result = ZQStoneComposeMaterialView(bag).BuildCraftRequest(fight, req, recipe, m_mode);
  if (result == kStoneComposeBuilt) {
    // State and locks are set before sending, because a success is counted only in kComposing.
    m_state = kComposing;
    for (int32_t i = 0; bag && i < req.mats_num; ++i) m_locks.Lock(*bag, req.mats_arr[i].bag_type, req.mats_arr[i].bag_slot);
    GeLuaCall("AxSetCraftNetCommonRsp").Call();
    if (NetSystem* net = GetNetSystem()) net->SendMessage(SCENE_MSGID_CRAFT_REQ, &req, int(sizeof req));
    return;
  }
  // Codes 2..5 show UI strings 164, 166, 169 and 170.
  static constexpr int32_t kNotice[] = {0, 0, 164, 166, 169, 170};
  // Result 2 picks 164, passed as offset 3. Other failures end the series without a notice.
  if (result >= 2 && result <= 5) ShowUIStringNotice(kNotice[result] - 161);
  ResetSeries();
}

void ZQUIStoneCompose::CallLiveSkillCommonRecv(int32_t code) {
  // Every answer frees the slots, since the next request picks and locks its own.
  ReleaseLocks();
  if (code != 0) {
    // The excepted code still shows its error text but keeps state, mode and count.
    if (code != kComposeKeepsSeries) ResetSeries();
    ShowGameErrorInfoNoArgs(-1, code);
    return;
  }
  if (m_state != kComposing) return;
  const tagCRAFT_RECIPE_RES* recipe = SelectedRecipeRow();
  if (recipe) {
    const std::string done = GeFormat("%s x%d", recipe->name.Get(), recipe->iProductNum);
    ZQUIManager::AddChatText(done.c_str(), kChatChannel);
    ZQUIManager::ShowScreenNotice(done.c_str(), kNoticeKind);
  }
  // From a count of 2, the first success shows 1 and sends again; the second shows 0 and unlocks
  // the controls.
  --m_times;
  SetCountText(std::max(m_times, 0));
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
  // Not yet kIdle: submits stay refused until an error answer resets the series.
  m_state = kCancelling;
}
