/*
 * Builds a mount item from a server record or from a table id and answers queries on it. Both
 * constructors fill the record copy m_pro first or along the way, because the kind row, the foster
 * list and the later queries are keyed by its values. The table rows are kept as plain pointers
 * that may be null, so the getters fall back to 0, false, an empty text or a fixed message. The
 * foster getters share FosterAt as their bounds check.
 */
#include "GameSource/ZQGameLib/items/AxMountGoods.h"

#include <algorithm>
#include <cstring>

#include "GameSource/ZQGameLib/items/ItemTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"

using namespace item_tables;

namespace {
const tagRES_MOUNT_KIND* FindKind(int32_t id) {
  const AxMountKindTable* table = GetMountKindTable();
  return table ? table->FindRow(id) : nullptr;
}

// A text of the game's string table, the key itself when the table lacks it.
std::string GameText(const char* key) {
  const AxGameErrorTable* table = FindStoredTable<AxGameErrorTable>();
  const tagGAME_ERROR_INFO* row = table ? table->FindByKey(-1, key) : nullptr;
  return row ? std::string(row->text.Get()) : std::string(key);
}
}  // namespace

// The order matters: LoadRows needs the table id from TakeRecord and the kind id from
// ReadMountPro, and LoadFosterList walks the foster values of m_pro.
AxMountGoods::AxMountGoods(const ITEM_PRO& record) : AxLocalGoods(kMountRecord) {
  TakeRecord(record);
  m_pro = ReadMountPro(record);
  LoadGoods();
  LoadRows();
  LoadFosterList();
}

// There is no server record here, so m_pro is filled from the mount row. The kind id has to be
// taken from that row before FindKind can use it. If either row is missing, the remaining values
// stay zero and no shop item is attached. The foster list stays empty.
AxMountGoods::AxMountGoods(int32_t tableId) : AxLocalGoods(kMountTable) {
  SetTableId(tableId);
  LoadGoods();
  const AxMountInfoTable* mounts = FindStoredTable<AxMountInfoTable>();
  m_info = mounts ? mounts->FindRow(tableId) : nullptr;
  if (m_info) m_pro.kind_id = uint16_t(m_info->kindId);
  m_kind = FindKind(m_pro.kind_id);
  if (m_kind && m_info) {
    m_pro.speed = uint16_t(m_info->speed);
    m_pro.bravery = uint16_t(m_info->bravery);
    m_pro.drop_down_rate = uint16_t(m_info->dropDownRate);
    m_pro.refine_limit = uint16_t(m_info->refineLimit);
    m_pro.breed_capability = uint16_t(m_info->breedCapability);
    m_pro.level = uint8_t(m_info->level);
    m_pro.color = uint8_t(m_info->color);
    const char* name = m_info->name.Get();
    std::strncpy(reinterpret_cast<char*>(m_pro.name), name, sizeof m_pro.name);  // a 16-byte name need not be terminated
    m_pro.species = uint8_t(m_kind->species);
    AttachShop(&m_shopItem);
  }
}

AxMountGoods::AxMountGoods(const AxMountGoods& other)
    : AxLocalGoods(other), m_pro(other.m_pro), m_kind(other.m_kind), m_info(other.m_info),
      m_doneFosters(other.m_doneFosters), m_fosters(other.m_fosters), m_shopItem(other.m_shopItem) {
  // The copy attaches its own m_shopItem, so it does not lean on a member of the other object,
  // which may be destroyed first.
  if (other.GetShopItem()) AttachShop(&m_shopItem);
}

bool AxMountGoods::IsAtKindLevelLimit() const {
  return m_kind && int32_t(m_pro.level) == m_kind->transformLevel;
}

void AxMountGoods::LoadRows() {
  const AxMountInfoTable* mounts = FindStoredTable<AxMountInfoTable>();
  m_info = mounts ? mounts->FindRow(GetTableId()) : nullptr;
  m_kind = FindKind(m_pro.kind_id);
}

// Ids of 0 and ids without a table row are left out, so a list index is not the position in the
// record. Ids 7, 0, 9 with rows for 7 and 9 give entry 0 for 7 and entry 1 for 9. Clearing first
// makes a repeated call rebuild the list and the count.
void AxMountGoods::LoadFosterList() {
  m_fosters.clear();
  m_doneFosters = 0;
  const AxMountFosterTable* table = FindStoredTable<AxMountFosterTable>();
  for (const MOUNT_FOSTER_VALUE& value : m_pro.foster_value) {
    const tagRES_MOUNT_FOSTER* row = table && value.foster_id != 0 ? table->FindRow(value.foster_id) : nullptr;
    if (!row) continue;
    m_fosters.push_back({row, value.is_done != 0});
    if (value.is_done != 0) ++m_doneFosters;
  }
}

// The sign is tested before the cast, since a negative index would turn into a huge size_t. The
// pointer is good until m_fosters changes.
const AxMountGoods::Foster* AxMountGoods::FosterAt(int32_t entry) const {
  return entry >= 0 && size_t(entry) < m_fosters.size() ? &m_fosters[size_t(entry)] : nullptr;
}

int32_t AxMountGoods::GetFosterId(int32_t entry) const {
  const Foster* f = FosterAt(entry);
  return f ? f->record->key : 0;
}

bool AxMountGoods::IsFosterDone(int32_t entry) const {
  const Foster* f = FosterAt(entry);
  return f && f->done;
}

std::string AxMountGoods::GetFosterName(int32_t entry) const {
  const Foster* f = FosterAt(entry);
  return f ? f->record->name.Get() : "";
}

std::string AxMountGoods::GetFosterText(int32_t entry, int32_t which) const {
  const Foster* f = FosterAt(entry);
  if (!f || which < 0 || which > 1) return "";
  return which == 0 ? f->record->text1.Get() : f->record->text2.Get();
}

AxMountGoods::FosterReward AxMountGoods::GetFosterReward(int32_t entry, int32_t index) const {
  const Foster* f = FosterAt(entry);
  if (!f || index < 0 || index > 2) return {};
  const int32_t* r = f->record->rewards[index];
  return {r[0], r[1], r[2]};
}

int32_t AxMountGoods::GetUseLevel() const { return m_info ? m_info->reqLevel : 0; }

// Without a mount row the needed level is 0, so the level is no bar then; without a player record
// the answer is false.
bool AxMountGoods::CanBeUsed() const {
  const GeBaseInfoData* player = MainPlayerBase();
  return player && int32_t(player->GetLevel()) >= GetUseLevel();
}

std::string AxMountGoods::GetMountName() const { return ReadFixedText(m_pro.name, sizeof m_pro.name); }
std::string AxMountGoods::GetKindName() const { return m_kind ? std::string(m_kind->name.Get()) : std::string(); }

std::string AxMountGoods::GetNextKindName() const {
  // A kind without a successor and a successor id without a row both end in the "highest kind"
  // text.
  const tagRES_MOUNT_KIND* next = m_kind && m_kind->nextKind > 0 ? FindKind(m_kind->nextKind) : nullptr;
  return next ? std::string(next->name.Get()) : GameText("E_STRING_MOUNT_HIGHEST_KIND");
}

std::string AxMountGoods::GetRefineStars() const {
  if (m_pro.refine_limit == 0) return GameText("E_STRING_MOUNT_CANT_REFINE");
  std::string text = "<style|value=V5_Glob_TextLabel_Left>";
  // A style tag holds for the stars after it until the next tag. With limit 5, count 2, refineNext
  // 3 and refineHighest 4 the text is ★★☆ in the plain style, one ☆ in green and one ☆ in the
  // title style. A count above the limit just fills the limit's stars.
  for (int32_t slot = 0; slot < m_pro.refine_limit; ++slot) {
    if (m_kind && slot == m_kind->refineNext) text += "<style|value=V5_Glob_TextLabel_Green_Left>";
    if (m_kind && slot == m_kind->refineHighest) text += "<style|value=V5_Glob_TextTitle_01_Left>";
    text += slot < m_pro.refine_count ? "★" : "☆";
  }
  return text + "<style|value=>";
}

int64_t AxMountGoods::GetNextLevelExp() const {
  const AxMountLevelupExpTable* table = FindStoredTable<AxMountLevelupExpTable>();
  const tagRES_MOUNT_LEVELUP_EXP* row = table ? table->Find(m_pro.species, m_pro.level) : nullptr;
  return row ? row->experience : 0;
}
