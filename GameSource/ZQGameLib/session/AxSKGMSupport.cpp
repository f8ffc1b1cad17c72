/*
 * Keeps the client's picture of the main player's soul gem, the item worn in slot 17. A server
 * sync enters through OnSyncInfo, which first works out the spirit gained against the stored
 * state, then overwrites that state, refills the table-derived fields through FillInfo and tells
 * the scripts by events. Practice figures arrive separately through OnGetAbsorbInfoRsp and depend
 * on the stored level. The free functions read the worn gem or a gem given by handle, and requests
 * leave through SendOperation.
 */
#include "GameSource/ZQGameLib/session/AxSKGMSupport.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "GameSource/ZQGameLib/items/AxLocalEquip.h"
#include "GameSource/ZQGameLib/items/ZQItemManager.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/systems/AxItemRequests.h"
#include "GameSource/ZQGameLib/tables/AxBuffTables.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/tables/GeItemContainerData.h"
#include "GameSource/ZQGameLib/tables/GeTableClasses.h"
#include "GameSource/ZQGameLib/units/ManPlayer.h"
#include "base/GeGbk.h"
#include "engine/modules/GeLuaCall.h"
#include "engine/util/GeLittleEndian.h"
#include "net/NetSystem.h"
#include "zqproto.h"

namespace {

constexpr int kOperateReqSize = 28;
// SendOperation writes its body by fixed offsets, and these checks stop the build if the protocol
// struct no longer matches them.
static_assert(sizeof(SHIKIGAMI_OPERTAE_REQ) == kOperateReqSize && offsetof(SHIKIGAMI_OPERTAE_REQ, oper_type) == 8 &&
              offsetof(SHIKIGAMI_OPERTAE_REQ, oper_data) == 12);

void PanelSync() { GeLuaCall("SKGMInfoPanelSync").Call(); }

// The level of the first row after the start, along the next-level chain, whose buff (read by
// buffOf) differs from the start's; 0 when the chain ends first. A chain that loops stops after
// as many steps as the table has rows.
template <class BuffOf>
int32_t NextLevelWithOtherBuff(const AxShikigamiTable& table, const tagRES_SHIKIGAMI& start, BuffOf buffOf) {
  // With levels 1, 2 and 3 carrying buffs 50, 50 and 60, a start at level 1 gives 3, and so does a
  // start at level 2; level 3 as the last row gives 0.
  const tagRES_SHIKIGAMI* row = &start;
  for (int32_t steps = table.GetCount(); steps > 0 && row->nextId > 0; --steps) {
    row = table.FindRow(row->nextId);
    if (!row) return 0;
    if (buffOf(*row) != buffOf(start)) return row->level;
  }
  return 0;
}

// The main player's soul-gem equipment in slot 17 and its container; null when either is missing.
AxShikigamiEquip* WornSoulGem(GeInfoDataBase** container = nullptr) {
  GeInfoDataBase* data = FindContainerData(GetMainPlayerId());
  // The container is handed out even when the slot holds no gem, so callers must test the returned
  // gem.
  if (container) *container = data;
  ZQItem* item = data ? data->GetItemAt(AxSKGMInfoPovider::kSoulGemSlot) : nullptr;
  return item && item->IsKindOf(AxShikigamiEquip::ms_RTTI) ? static_cast<AxShikigamiEquip*>(item) : nullptr;
}

int32_t SaturatedInt(double value) {
  // Converting an out-of-range double to an integer is undefined, so both ends are clamped first.
  // The negated comparison also catches NaN, which becomes 0.
  if (!(value > -2147483648.0)) return value != value ? 0 : INT32_MIN;
  if (!(value < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace

// Both 0 and 0xFFFFFFFF count as having no gem.
bool AxSKGMInfoPovider::HasSKGM() const { return m_info.localTableId != 0 && m_info.localTableId != 0xFFFFFFFFu; }

bool AxSKGMInfoPovider::CanGetExp() const {
  if (!HasSKGM()) return false;
  const GeBaseInfoData* base = FindBaseInfoData(GetMainPlayerId());
  if (!base) return false;
  // A gem at least two levels below the player can always gain. For a level 50 player, level 48
  // passes here, while a level 49 gem that needs 1000 spirit passes the next test at 998 but not
  // at 999.
  if (m_info.iLevel < int32_t(base->GetLevel()) - 1) return true;
  return m_info.spirit < m_info.iSpiritForLevelUp - 1;
}

// Copies the row's values and then follows its spell, periodic buff and relation buff ids into
// their tables. A missing spell only gives a cooldown of 0, but a missing buff ends the filling
// with false. The fields written before that stay, and the later ones keep their previous
// contents.
bool AxSKGMInfoPovider::FillInfo(AxSKGMInfo& info, uint32_t rowId) const {
  const AxShikigamiTable* table = FindStoredTable<AxShikigamiTable>();
  const tagRES_SHIKIGAMI* row = table ? table->FindRow(int32_t(rowId)) : nullptr;
  if (!row) return false;
  CopyStringTruncated(info.szName, sizeof info.szName, GeDataTableBase::TextAt(row->name));
  CopyStringTruncated(info.szDesc, sizeof info.szDesc, GeDataTableBase::TextAt(row->desc));
  info.iLevel = row->level;
  info.iSoul_capacity = row->soulCapacity;
  info.iSpiritForLevelUp = row->spiritForLevelUp;
  info.iAffect_duration = row->affectDuration;
  info.iAppearance_id = row->appearanceId;
  info.practiceDailyMax = row->practiceDailyMax;
  const AxDataResSpellTable* spells = FindStoredTable<AxDataResSpellTable>();
  const tagres_spell* spell = spells ? spells->FindRow(row->spellId) : nullptr;
  // The table holds milliseconds and the info seconds: 1500 becomes 1.5.
  info.fCooldownTime = spell ? float(spell->cooldownMs) * 0.001f : 0.0f;

  const AxDataBuffTable* buffs = FindStoredTable<AxDataBuffTable>();
  const tagres_eot* eot = buffs ? buffs->GetEotRecord(row->eotBuffId) : nullptr;
  if (!eot) return false;
  CopyStringTruncated(info.szEotName, sizeof info.szEotName, GeDataTableBase::TextAt(eot->name));
  info.eotInterval = float(eot->intervalMs) * 0.001f;
  info.targets = eot->targets;
  info.eotLevel = eot->level;
  info.minDamage = eot->minDamage;
  info.maxDamage = eot->maxDamage;
  info.nextEotSKGMLevel = NextLevelWithOtherBuff(*table, *row, [](const tagRES_SHIKIGAMI& r) { return r.eotBuffId; });

  const tagres_buff_relation* relation = buffs->GetRelationRecord(row->relationBuffId);
  if (!relation) return false;
  CopyStringTruncated(info.cbeName, sizeof info.cbeName, GeDataTableBase::TextAt(relation->name));
  CopyStringTruncated(info.cbeDesc, sizeof info.cbeDesc, GeDataTableBase::TextAt(relation->desc));
  info.cbeLevel = relation->level;
  info.nextCbeSKGMLevel =
      NextLevelWithOtherBuff(*table, *row, [](const tagRES_SHIKIGAMI& r) { return r.relationBuffId; });
  return true;
}

uint32_t AxSKGMGetEquipedId() {
  const AxShikigamiEquip* gem = WornSoulGem();
  return gem ? gem->GetHandle() : 0;
}

namespace {

const AxShikigamiEquip* SoulGemOf(uint32_t handle) {
  ZQItemManager* items = handle ? GetItemManager() : nullptr;
  ZQItem* item = items ? items->FindItem(handle) : nullptr;
  // The handle may name another kind of item, so the type is checked before the cast.
  return item && item->IsKindOf(AxShikigamiEquip::ms_RTTI) ? static_cast<const AxShikigamiEquip*>(item) : nullptr;
}

}  // namespace

int32_t AxSKGMOpenedSkillSlotGetCount(uint32_t handle) {
  const AxShikigamiEquip* gem = SoulGemOf(handle);
  return gem ? int32_t(gem->GetPro().sk_slot_num) : 0;
}

AxSKGMSkillSlotInfo AxSKGMSkillSlotGetInfo(uint32_t handle, int32_t slot) {
  AxSKGMSkillSlotInfo info;
  const AxShikigamiEquip* gem = SoulGemOf(handle);
  constexpr int32_t kSlots = int32_t(sizeof(SHIKIGAMI_EQUIP_PRO::sk_spell_slot) / sizeof(SK_SPELL_SLOT));
  // Slots count from 1, so slot 1 reads array entry 0. A slot out of range or a handle that is no
  // soul gem gives the default info.
  if (!gem || slot < 1 || slot > kSlots) return info;
  const SK_SPELL_SLOT& entry = gem->GetPro().sk_spell_slot[slot - 1];
  info.color = uint8_t(entry.slot_color);
  info.realizeType = uint8_t(entry.spell_type);
  info.spellId = entry.spell_id;
  return info;
}

void AxFireSkgmSpell() {
  ManPlayer* player = GetItemManager() ? GetMainPlayer() : nullptr;
  if (!player) return;
  const int32_t state = player->GetActionStateId();
  // In these three action states the request is not sent.
  if (state == 6 || state == 15 || state == 16) return;
  RequestShikigamiAffect();
}

void AxSKGMInfoPovider::OnSyncInfo(uint32_t rowId, uint32_t state, uint64_t spirit, uint32_t soul, uint32_t syncType) {
  const uint32_t handle = AxSKGMGetEquipedId();
  // A gain is worked out only when the same gem was worn at the previous sync. A first sync or a
  // swapped gem has no comparable stored spirit and is just recorded.
  if (handle != 0 && handle == m_lastHandle) {
    const uint64_t stored = uint64_t(m_info.spirit);
    if (rowId == m_info.localTableId) {
      if (spirit > stored) GeFireScriptEvent("SKGMExpExchange", double(spirit - stored), syncType);
    } else if (const AxShikigamiTable* table = FindStoredTable<AxShikigamiTable>()) {
      // The level-up spirit of every row from the stored one up to the new one.
      int64_t sum = 0;
      const tagRES_SHIKIGAMI* reached = nullptr;
      const tagRES_SHIKIGAMI* row = table->FindRow(int32_t(m_info.localTableId));
      for (int32_t steps = table->GetCount(); row && steps > 0; --steps) {
        // Rows being left are summed, not the one reached. If the old row needs 100 and held 80,
        // and the new row holds 30, the gain is 30 - 80 + 100 = 50.
        sum += row->spiritForLevelUp;
        if (row->nextId <= 0) break;
        if (uint32_t(row->nextId) == rowId) {
          reached = table->FindRow(row->nextId);
          break;
        }
        row = table->FindRow(row->nextId);
      }
      // The unsigned difference wraps when the new spirit is smaller; the cast turns it back into
      // a negative number before the sum is added.
      const int64_t gained = int64_t(spirit - stored) + sum;
      // A new row that does not lie ahead on the chain leaves reached null, so neither a gain nor
      // a level-up is announced.
      if (reached && gained > 0) {
        GeFireScriptEvent("SKGMExpExchange", double(gained), syncType);
        // The level must be stored before OnGetAbsorbInfoRsp runs, because that looks up the
        // practice gain and cost by it.
        m_info.iLevel = reached->level;
        GeFireScriptEvent("SKGMLevelUp", m_info.iLevel);
        OnGetAbsorbInfoRsp(m_info.practiceTodayTimes);
      }
    }
  }
  // Replaced only after the comparison above, which needs the handle of the previous sync.
  m_lastHandle = handle;
  GeFireScriptEvent("SKGMStateChange", state);
  if (state != 0) {
    m_info.spirit = int64_t(spirit);
    m_info.localTableId = rowId;
    m_info.state = state;
    m_info.soul = soul;
    // Has to come before the soul event, which divides by the capacity of the new row.
    FillInfo(m_info, rowId);
    const int32_t capacity = m_info.iSoul_capacity;
    // The soul level is sent in whole tenths of the capacity: 450 of 1000 gives 4.5, cut to 4. A
    // capacity of 0 or less gives 0.
    GeFireScriptEvent("SKGMSoulChange", capacity > 0 ? SaturatedInt(double(soul) / double(capacity) * 10.0) : 0);
    PanelSync();
  } else {
    // Clearing the row id makes HasSKGM false; spirit, soul and the texts keep their last values.
    m_info.localTableId = 0;
    m_info.state = 0;
  }
  if (ZQQuestTrigManager* triggers = GetQuestTrigManager()) triggers->OnSoulGemChanged();
}

void AxSKGMInfoPovider::SetMatrixDuration(uint32_t duration) {
  GeInfoDataBase* container = nullptr;
  AxShikigamiEquip* gem = WornSoulGem(&container);
  if (!gem) return;
  gem->SetMatrixDurability(duration);
  // Observers are told after the new durability is in the gem, so one that reads it back sees the
  // new value. A gem implies a container, so the pointer needs no test.
  container->NotifyObservers(gem->GetId());
  if (duration == 0) GeFireScriptEvent("SKGMMatrixBrokenEvent");
  PanelSync();
}

void AxSKGMInfoPovider::OnGetAbsorbInfoRsp(int32_t count) {
  m_info.practiceTodayTimes = count;
  const auto* got = FindStoredTable<AxSKGMPracticeGotExpTable>();
  const auto* cost = FindStoredTable<AxSKGMPracticeSealExpCostTable>();
  const auto* attenuation = FindStoredTable<AxSKGMPractiExpCostAttenuationTable>();
  // Without all three tables the new count is kept, but the gain and cost stay as they were and
  // the panel is not refreshed.
  if (!got || !cost || !attenuation) return;
  m_info.practiceGotExp = double(got->GetExp(m_info.iLevel));
  // The cost shown is for the next practice: after 2 today, row 3 is read. Adding as unsigned
  // avoids signed overflow at the largest count.
  const int32_t percent = GetIntKeyRowSecondField(attenuation, int32_t(uint32_t(count) + 1u));
  // A percentage of 50 turns a base cost of 1000 into 1500, and a negative one makes the cost 0.
  const float factor = percent < 0 ? 0.0f : 1.0f + float(percent) * 0.01f;
  m_info.practiceExpCost = std::trunc(double(cost->GetExp(m_info.iLevel)) * double(factor));
  PanelSync();
}

// The amount travels as a double, which is exact for whole numbers up to 2^53.
void AxSKGMInfoPovider::OnAbsorbExpRsp(uint64_t exp) { GeFireScriptEvent("SKGMPracticeGotExp", double(exp)); }

void AxSKGMInfoPovider::SendOperation(int32_t operation) {
  // Starting from zeros leaves the operation data from byte 12 on empty; only the player id and
  // the operation type are filled in.
  uint8_t body[kOperateReqSize] = {};
  PutLeU64(body, 0, GetMainPlayerId());
  PutLeU32(body, 8, uint32_t(operation));
  SendNetMessage(SCENE_MSGID_SHIKIGAMI_OPERATE_REQ, body, kOperateReqSize);
}

void AxSKGMInfoPovider::QueryTodayPracticeInfo() { SendOperation(kOperGetAbsorbInfo); }
void AxSKGMInfoPovider::CommitPractice() { SendOperation(kOperAbsorbExp); }

void AxSKGMInfoPovider::Reset() {
  m_info = AxSKGMInfo{};
  // With no remembered handle, the next sync counts as a first one and reports no gain.
  m_lastHandle = 0;
}
