/*
 * Answers the skill panels' questions about the spell book, xinfa and talents, and sends the xinfa
 * level-up request. Most calls forward to the two shared data objects, adding the player's current
 * job where the data is kept by career. A panel asks for a category's count, then walks the
 * indexes below it; the change counts let it notice that the data has moved on. Talent details
 * join a table row with the soul gem now worn, so the learnt flag follows the equipment.
 */
#include "GameSource/AxGameScript/export/AxExportSpellBook.h"

#include <algorithm>
#include <cstddef>

#include "GameSource/AxGameScript/export/AxExportRole.h"
#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/scene/AxSceneRules.h"
#include "GameSource/ZQGameLib/session/AxSKGMSupport.h"
#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "GameSource/ZQGameLib/tables/AxTalentTrapReviveTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

using namespace spellbook_wire;
// AxXinfaLevelup writes its body by byte offset, so a changed struct layout stops the build here
// instead of sending shifted fields.
static_assert(sizeof(XINFA_LVLUP_REQ) == kXinfaLevelupSize && offsetof(XINFA_LVLUP_REQ, xinfa_id) == 0 &&
              offsetof(XINFA_LVLUP_REQ, lvlup_type) == 4 && offsetof(XINFA_LVLUP_REQ, npc_func_id) == 16);

// The spell book data must exist before a wrapper is called, as the pointer is dereferenced
// directly.
const AxSpellBookData& Book() { return *GetSpellBookData(); }
const AxPlayerXinfaData& Xinfa() { return *GetPlayerXinfaData(); }

// A null text becomes "", because a std::string must not be assigned from a null pointer.
const char* TalentText(const GeRbinText& text) {
  const char* s = text.Get();
  return s ? s : "";
}

// The talent is one of the first entries of the worn soul gem's slots.
bool IsTalentLearnt(int32_t talent) {
  ZQItemManager* items = GetItemManager();
  const uint32_t worn = AxSKGMGetEquipedId();
  const AxShikigamiEquip* gem = items && worn ? ZQItemCast<AxShikigamiEquip>(items->Find(worn)) : nullptr;
  if (!gem) return false;
  const SHIKIGAMI_EQUIP_PRO& pro = gem->GetPro();
  const int32_t stored = int32_t(sizeof pro.sk_spell_slot / sizeof pro.sk_spell_slot[0]);
  // The smallest of the gem's own slot number, the entry limit and the array's size: a gem with 3
  // slots has 3 entries checked, one claiming 12 has at most 8. The array's size keeps the loop
  // inside the record.
  const int32_t count = std::min({int32_t(pro.sk_slot_num), kTalentEntries, stored});
  for (int32_t i = 0; i < count; ++i)
    if (pro.sk_spell_slot[i].spell_type == kTalentKind && pro.sk_spell_slot[i].spell_id == uint32_t(talent))
      return true;
  return false;
}

}  // namespace

int32_t AxSpellBookQueryCategoryCount(int32_t category) { return Book().CountCategory(AxGetRoleJob(), category); }
int32_t AxSpellBookGetGroupIDAt(int32_t category, uint32_t index) {
  // With 3 groups, indexes 0 to 2 pass. A script's -1 arrives as 4294967295 and is turned away by
  // the same test, so 0 means "no group here".
  if (index >= uint32_t(AxSpellBookQueryCategoryCount(category))) return 0;
  return Book().GetGroupAt(AxGetRoleJob(), category, int32_t(index));
}
int32_t AxSpellBookGetSpellIDAtLevel(int32_t group, int32_t level) { return Book().GetSpellAtLevel(group, level); }
int32_t AxSpellBookGetMaxLevel(int32_t group) { return Book().GetMaxLevel(group); }
int32_t AxSpellBookGetDataVersion() { return int32_t(Book().GetChangeCount()); }
int32_t AxGetSpellCategory(int32_t spellId) { return Book().FindCategory(AxGetRoleJob(), spellId); }
int32_t AxSpellBookGetLearnedLevel(int32_t group) { return Book().GetLearnedLevel(group); }
// Gives the spell at the level the player has learned; a group at level 0 gives 0 without asking
// for a spell.
int32_t AxGetSpellIdByGroupId(uint32_t group) {
  const int32_t level = Book().GetLearnedLevel(int32_t(group));
  return level > 0 ? Book().GetSpellAtLevel(int32_t(group), level) : 0;
}
int32_t AxGetSpellsToLevelCount(int32_t level) {
  const AxSpellBookData::Pages& pages = Book().GetPages();
  const auto career = pages.find(AxGetRoleJob());
  if (career == pages.end()) return 0;
  const auto page = career->second.find(0);
  if (page == career->second.end()) return 0;
  // Counts groups on the career's page for category 0 alone. Learned groups at levels 1, 4 and 6
  // give 2 for level 4. The separate learned test keeps unlearned groups out even when the level
  // asked for is 0 or less.
  return int32_t(std::count_if(page->second.begin(), page->second.end(), [&](int32_t group) {
    return Book().IsGroupLearned(group) && Book().GetLearnedLevel(group) >= level;
  }));
}

int32_t AxXinfaQueryGroupCount(int32_t group) { return Xinfa().CountCategory(AxGetRoleJob(), group); }
int32_t AxXinfaGetIDInGroupAt(int32_t group, uint32_t index) {
  if (index >= uint32_t(AxXinfaQueryGroupCount(group))) return 0;
  return Xinfa().GetIdAt(AxGetRoleJob(), group, int32_t(index));
}
int32_t AxXinfaGetDataVersion() { return int32_t(Xinfa().GetChangeCount()); }
int32_t AxXinfaGetRelatedSpellGroupID(int32_t xinfa) { return AxPlayerXinfaData::GetRelatedSpellGroup(xinfa); }
int32_t AxSpellGroupGetRelatedXinfaId(int32_t group) { return AxPlayerXinfaData::FindXinfaOfSpellGroup(group); }

bool AxXinfaLevelup(int32_t xinfa, int32_t npcFunction, uint32_t levelupType) {
  NetSystem* net = GetNetSystem();
  if (!net) return false;
  const AxNPCControl* npc = GetNPCControl();
  // The four fields fill the 20 bytes without a gap: 4 + 4 + 8 + 4. They are written little-endian
  // whatever the machine's own order, and the NPC id is 0 without an NPC control.
  uint8_t body[kXinfaLevelupSize] = {};
  PutLeU32(body, 0, uint32_t(xinfa));
  PutLeU32(body, 4, levelupType);
  PutLeU64(body, 8, npc ? npc->GetTalkNpcId() : 0);
  PutLeU32(body, 16, uint32_t(npcFunction));
  return net->SendMessage(kXinfaLevelup, body, int(sizeof body));
}

AxTalentInfo AxGetTalentInfo(int32_t talent) {
  AxTalentInfo info;
  const AxTalentTable* table = FindStoredTable<AxTalentTable>();
  const tagres_talent* row = table ? table->FindRow(talent) : nullptr;
  // An unknown talent returns the defaults: zeros, empty texts and not learnt. The gem is not
  // searched for it.
  if (!row) return info;
  info.typeId = row->typeId;
  info.point = row->point;
  info.pointmax = row->pointMax;
  info.name = TalentText(row->name);
  info.desc = TalentText(row->desc);
  info.icon = TalentText(row->icon);
  info.isLearnt = IsTalentLearnt(talent);
  return info;
}

std::vector<int32_t> AxGetSpellGroupTalents(int32_t group) {
  std::vector<int32_t> ids;
  if (const AxTalentTable* table = FindStoredTable<AxTalentTable>()) table->CollectTalentsOfGroup(group, ids);
  return ids;
}
