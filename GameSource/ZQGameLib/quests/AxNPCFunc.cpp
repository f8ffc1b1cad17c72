/*
 * Turns function tree records into the menus, descriptions and clicks a player gets at an NPC.
 * Firing a node hands its NPC id to its visible children, then either fires a lone automatic
 * child, opens a menu of the visible ones or closes the dialogue. Firing a leaf updates the
 * dialogue when the record has no event group and passes the function to the executors. Script
 * conditions decide what is visible and what flashes. Dialogue and sound go through one
 * replaceable view, shared by the whole tree.
 */
#include "GameSource/ZQGameLib/quests/AxNPCFunc.h"

#include <string_view>
#include <utility>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/quests/AxNPCFuncExe.h"
#include "GameSource/ZQGameLib/quests/QuestMarkup.h"
#include "GameSource/ZQGameLib/systems/AxSoundManager.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/modules/GeStringTableText.h"
#include "ui/hypertext/GuiLVData.h"

namespace {

constexpr int32_t kMenuRowKind = 15;
constexpr size_t kMenuRowCells = 4;
constexpr int32_t kDescriptionMode = 2;

AxNPCFuncView g_defaultView;
// Borrowed, never deleted here: whoever installs a view must pass null to SetNPCFuncView before
// destroying it.
AxNPCFuncView* g_view = nullptr;

const tagNPC_FUNC_TREE_CFG* FuncTreeRecord(int32_t id) {
  const GeDataNPCFuncTreeTable* table = FindStoredTable<GeDataNPCFuncTreeTable>();
  return table ? table->FindRow(id) : nullptr;
}

void HideFuncDialog() {
  AxNPCFuncView& view = GetNPCFuncView();
  if (view.HasQuestDialog()) view.HideQuestDialog();
}

}  // namespace

void AxNPCFuncView::PlayClickSound(const char* name) {
  if (name && *name)
    AxPlaySoundImpl(name);
  else
    AxSoundManager::Instance().PlaySoundById(1);
}

AxNPCFuncView& GetNPCFuncView() { return g_view ? *g_view : g_defaultView; }
void SetNPCFuncView(AxNPCFuncView* view) { g_view = view; }

bool AxNPCFuncCondManager::Check(int32_t kind, int32_t conditionId) {
  const tagNPC_FUNC_CONDITION* row = nullptr;
  if (kind == 0) {
    const auto* table = FindStoredTable<GeDataNPCFuncCondTable>();
    row = table ? table->FindRow(conditionId) : nullptr;
  } else if (kind == 1) {
    const auto* table = FindStoredTable<GeDataNPCFuncFlashCondTable>();
    row = table ? table->FindRow(conditionId) : nullptr;
  }
  // A kind other than 0 or 1 also ends here, because no table was searched for it.
  if (!row) return false;
  bool passed = false;
  if (!GeLuaCall("AxCheckNPCFuncCond")
           .Invoke(&GeLuaReadBool, &passed, conditionId, row->values[0], row->values[1], row->values[2],
                   row->values[3], row->values[4]))
    return false;
  return passed;
}

// "<RED>Shop" has its '>' at 4, so the word is the 3 characters from 1 and erasing 5 leaves
// "Shop". An unknown word such as "<FOO>" is erased too but stays green; "<RED" without a '>' is
// kept whole.
const char* GetNpcFuncColorKey(std::string& name) {
  const char* key = "E_STYLE_QUEST_GREEN";
  if (!name.empty() && name[0] == '<') {
    const size_t close = name.find('>', 1);
    if (close != std::string::npos) {
      const std::string_view word(name.data() + 1, close - 1);
      if (word == "RED") key = "E_STYLE_QUEST_RED";
      else if (word == "BLUE") key = "E_STYLE_QUEST_BLUE";
      else if (word == "YELLOW") key = "E_STYLE_QUEST_YELLOW";
      else if (word == "ORANGE") key = "E_STYLE_QUEST_ORANGE";
      else if (word == "GRAY") key = "E_STYLE_QUEST_GRAY";
      name.erase(0, close + 1);
    }
  }
  return key;
}

std::string GetNpcFuncColorStyle(std::string& name) { return GetStringTableText(GetNpcFuncColorKey(name)); }

const std::string& AxNPCFuncStyles::Get(const char* key) {
  // The keys are the literals of GetNpcFuncColorKey: one address each.
  for (const auto& [known, text] : m_texts)
    if (known == key) return text;
  // Adding may move the stored texts, so a reference from an earlier Get holds only until the next
  // new key. BuildMenuItem copies the text at once.
  m_texts.emplace_back(key, GetStringTableText(key));
  return m_texts.back().second;
}

std::string ParseNpcPattern(const std::string& text) {
  // A call that ran but answered no text leaves the text as it is.
  struct Parsed {
    std::string text;
    bool read = false;
  } parsed;
  GeLuaCall("PatternSystemParse").Invoke(
      [](lua_State* L, void* out) {
        auto* p = static_cast<Parsed*>(out);
        return p->read = GeLuaReadText(L, &p->text);
      },
      &parsed, "Game.Npc", text);
  return parsed.read ? parsed.text : text;
}

// The record is looked up only here. The tree table must be loaded before the tree is built, or
// the function keeps a null record and stays invisible.
AxNPCFunc::AxNPCFunc(int32_t funcId, AxNPCFuncCond* checker)
    : m_funcId(funcId), m_checker(checker), m_record(FuncTreeRecord(funcId)) {}

void AxNPCFunc::Fire() {
  if (!m_record) return;
  GetNPCFuncView().PlayClickSound(m_record->sound.Get());
}

bool AxNPCFunc::IsVisible() {
  if (!m_record || !m_checker) return false;
  // Every positive id must pass, while zero and negative ids are empty slots. HasFlash needs just
  // one pass, so a record without conditions is visible but never flashes.
  for (int32_t id : m_record->showConditions)
    if (id > 0 && !m_checker->Check(0, id)) return false;
  return true;
}

bool AxNPCFunc::HasFlash() {
  if (!m_record || !m_checker) return false;
  for (int32_t id : m_record->flashConditions)
    if (id > 0 && m_checker->Check(1, id)) return true;
  return false;
}

bool AxNPCFunc::HasAutoFire() const { return m_record && m_record->autoFire != 0; }

void AxNPCFunc::BuildMenuItem(GuiLVDataPage& page, AxNPCFuncStyles* styles) {
  if (!m_record) return;
  GuiLVDataLine row;
  row.ReserveCells(kMenuRowCells);
  row.WParam = kMenuRowKind;
  row.LParam = uint32_t(m_funcId);
  std::string icon;
  if (const auto* icons = FindStoredTable<GeDataNPCFuncIconTable>()) icon = icons->GetIconName(m_record->iconId);
  std::string name = ParseNpcPattern(m_record->text.Get());
  // Must follow the pattern expansion and precede the cells: it reads the colour prefix from the
  // expanded text and strips it, so the player never sees it.
  const char* key = GetNpcFuncColorKey(name);
  const std::string style = styles ? styles->Get(key) : GetStringTableText(key);
  row.AddCell("");
  row.AddCellProp(0, "Image", icon);
  row.AddCell(name);
  row.AddCellProp(1, "Style", style);
  row.AddCell("");
  row.AddCell("");
  row.AddCellProp(3, "LoopPlay", HasFlash() ? "true" : "false");
  page.AddLine(std::move(row));
}

std::string AxNPCFunc::DescriptionText() const {
  const auto* texts = FindStoredTable<GeDataNPCFuncTextTable>();
  if (!m_record || !texts) return "";
  return ParseNpcPattern(texts->GetText(m_record->descId));
}

void AxNPCFuncNode::Fire() {
  AxNPCFunc::Fire();
  if (m_children.empty()) return;
  AxNPCFunc* only = nullptr;
  int32_t visible = 0;
  for (AxNPCFunc* child : m_children) {
    if (!child->IsVisible()) continue;
    child->SetNpc(m_npcId);
    only = child, ++visible;
  }
  // The count matters because with several visible children the pointer merely holds the last one.
  // A lone automatic child replaces this node's own menu.
  if (visible == 1 && only->HasAutoFire()) return only->Fire();
  if (m_record && m_record->mode == kDescriptionMode)
    ShowDialog();
  else
    HideFuncDialog();
}

void AxNPCFuncNode::ShowDialog() {
  std::string text;
  if (FindStoredTable<GeDataNPCFuncTextTable>()) text = QuestMarkup::NpcFuncDescription(DescriptionText().c_str());
  GuiLVDataPage rows;
  AxNPCFuncStyles styles;
  for (AxNPCFunc* child : m_children)
    if (child->IsVisible()) child->BuildMenuItem(rows, &styles);
  GetNPCFuncView().ShowQuestDialog(text, rows);
}

bool AxNPCFuncLeaf::IsVisible() {
  if (!AxNPCFunc::IsVisible()) return false;
  // The record is known to exist here, since the base check fails without one. Only a leaf with
  // both an executor kind and an event group must also be listed in its NPC's data.
  if (m_record->functionId != 0 && m_record->eventGroupId != 0) {
    const GeNPCData* data = FindNPCData(m_npcId);
    if (!data || !data->HasFunctionEntry(m_funcId)) return false;
  }
  return true;
}

void AxNPCFuncLeaf::Fire() {
  AxNPCFunc::Fire();
  if (!m_record) return;
  // The executor call works from these copies, so nothing after the dialogue step reads the leaf's
  // members.
  const int32_t funcId = m_funcId;
  const uint64_t npcId = m_npcId;
  AxNPCFuncExeManager* executors = m_executors;
  if (m_record->eventGroupId <= 0) OnNpcFuncRsp();
  if (executors) executors->Execute(npcId, funcId);
}

void AxNPCFuncLeaf::OnNpcFuncRsp() {
  if (m_record && m_record->mode == kDescriptionMode)
    ShowDialog();
  else
    HideFuncDialog();
}

void AxNPCFuncLeaf::ShowDialog() {
  if (!m_record || !FindStoredTable<GeDataNPCFuncTextTable>()) return;
  const std::string text = DescriptionText();
  // Without a text the dialogue is neither opened nor closed.
  if (text.empty()) return;
  GetNPCFuncView().ShowQuestDialog(QuestMarkup::NpcFuncDescription(text.c_str()), GuiLVDataPage());
}
