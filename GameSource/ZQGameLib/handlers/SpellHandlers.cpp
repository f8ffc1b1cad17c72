/*
 * Carries spell and buff messages from the in-game table to the spell manager, the spell book and
 * the characters' base records. Cast messages pass through unread, as the spell manager takes the
 * raw bytes. The learned list is compared with the book's old content first, new spells are
 * announced, and only then is the book refilled. Buff messages are decoded here and applied one by
 * one, and the same two functions are given to the spell messages as hooks. Announcing and adding
 * buffs may run scripts, so the book, the panel and the records are looked up again rather than
 * kept.
 */
#include "GameSource/ZQGameLib/handlers/SpellHandlers.h"

#include <algorithm>
#include <cstdio>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/common/GameCallTrace.h"
#include "GameSource/ZQGameLib/handlers/CombatHandlers.h"
#include "GameSource/ZQGameLib/handlers/GameErrorTexts.h"
#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "GameSource/ZQGameLib/spells/AxSpellBookData.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/units/Unit.h"
#include "GameSource/ZQGameLib/navigation/MapLogicServices.h"
#include "GameSource/ZQGameLib/quests/ZQQuestTrigManager.h"
#include "GameSource/ZQGameLib/session/MainWorld.h"
#include "GameSource/ZQGameLib/social/TeamRecords.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutManager.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "net/NetSystem.h"
#include "zqproto.h"

void On_RSP_SPELL_CAST_FAIL(const void* body, int length) {
  // Without a current spell manager the message is dropped; the same holds for the two handlers
  // below.
  if (USpellManager* spells = GetCurrentSpellManager()) spells->OnSpellFail(body, length);
}

void On_RSP_SPELL_CAST_EVENT(const void* body, int length) {
  if (USpellManager* spells = GetCurrentSpellManager()) spells->ApplySpellEvents(body, length);
}

void On_BCMSG_SPELL_CAST_EVENT(const void* body, int length) {
  if (USpellManager* spells = GetCurrentSpellManager()) spells->ApplySpellMessage(body, length);
}

namespace {

constexpr int32_t kSpellsObservable = 18;
constexpr int32_t kLearnedSpellChannel = 19;

// A spell of a later list the book did not hold: placed and marked when the spell manager knows
// it, then told to the observers, the chat and the main player.
void AnnounceLearnedSpell(const SPELL_LEARN_INFO& entry, const tagres_spell& row,
                          const AxDataResSpellLearnTable& levels) {
  AxSpellBookData* book = GetSpellBookData();
  USpellManager* spells = GetCurrentSpellManager();
  if (!book || !spells) return;
  // A target kind of -1 means the spell manager does not know the spell: it is not placed or
  // offered, but the notice, text and animation below still follow.
  if (spells->GetSpellTargetKind(entry.SkillID) != -1) {
    ZQSkillPanelShortcut* panel = GetSkillPanelShortcut();
    const tagRES_SPELL_LEARN* level = levels.FindRow(entry.SkillGroupId);
    const bool hasShortcut = row.shortcutPlace > 0;
    // Placement needs a row in the level table and a reason: either the group is granted
    // automatically or the spell has a shortcut place of its own.
    if (panel && level && (level->autoGrant > 0 || hasShortcut)) {
      // Read before placing, while the book still holds the previous list. It is true only for a
      // spell with a shortcut place whose group is new: a group already in the book that gains a
      // level gives false.
      const bool flag = hasShortcut && !book->IsGroupLearned(entry.SkillGroupId);
      PlaceLearnedSpell(entry.SkillID);
      // Placing may run scripts: the panel is fetched again.
      if ((panel = GetSkillPanelShortcut())) {
        panel->StartSpellCooldown(entry.SkillID);
        panel->UpdateSpellState(entry.SkillID, flag);
      }
    }
    // The offer does not depend on the placement above, so a spell that is neither granted
    // automatically nor given a shortcut place is offered too.
    if (GetSkillPanelShortcut()) {
      TraceGameCall("ZQUIPanelSkill::DragSpellToNewObtainBar");
      OfferLearnedSpellToNewObtainBar(entry.SkillID);
    }
  }
  AxObservableProxy(kSpellsObservable).Notify();
  char text[160];
  // A long name is cut to fit: at most 159 bytes and the terminator. Level 3 of a spell named X
  // reads "学会X技能3级".
  std::snprintf(text, sizeof text, "学会%s技能%d级", row.name.Get(), int(entry.SkillLevel));
  ShowGameInfoText(text, kLearnedSpellChannel);
  if (Unit* me = GetMainPlayer()) me->PlayCinematic("SpellLevelUp.cmt", 0);
}

}  // namespace

void On_SYNC_SPELL_LEARN_ALL(const void* body, int length) {
  if (!body || length <= 0) return;
  const AxDataResSpellLearnTable* levels = FindStoredTable<AxDataResSpellLearnTable>();
  AxSpellBookData* book = GetSpellBookData();
  if (!levels || !book) return;
  // The record is value-initialised before the copy and kept on the heap instead of the stack.
  auto sync = std::make_unique<SPELL_LEARN_ALL_SYNC>();
  NetMsgBody(body, length).Copy(0, sync.get(), sizeof *sync);
  // At most the entries of the record and of the bytes present.
  constexpr int32_t kHeader = int32_t(offsetof(SPELL_LEARN_ALL_SYNC, SkillInfo));
  // The division drops a partial entry at the end. With three whole entries present, a claimed
  // count of 10 becomes 3 and a negative count becomes 0.
  const int32_t present = length > kHeader ? (length - kHeader) / int32_t(sizeof(SPELL_LEARN_INFO)) : 0;
  const int32_t count = std::clamp<int32_t>(sync->SkillCount, 0, std::min<int32_t>(int32_t(std::size(sync->SkillInfo)), present));
  // The first list after entering the world is the book's own: nothing is announced.
  if (!book->TakeFirstSync()) {
    for (int32_t i = 0; i < count; ++i) {
      const SPELL_LEARN_INFO& entry = sync->SkillInfo[i];
      // The announcement of the previous entry may have run scripts, so the book is fetched again
      // for every entry.
      book = GetSpellBookData();
      if (!book || book->HasLearned(entry.SkillID)) continue;
      // A spell without a row at this level is not announced, but it still enters the book below.
      if (const tagres_spell* row = book->GetSpellRowAtLevel(entry.SkillGroupId, entry.SkillLevel))
        AnnounceLearnedSpell(entry, *row, *levels);
    }
  }
  if (!(book = GetSpellBookData())) return;
  // The message is the full list, not a difference: clearing first removes groups the server no
  // longer sends. This must come after the announcements, which compare against the old content.
  book->ClearLearned();
  for (int32_t i = 0; i < count; ++i) book->SetLearned(sync->SkillInfo[i].SkillGroupId, sync->SkillInfo[i].SkillLevel);
  // Refreshed last, so that the bar sees the refilled book.
  if (ZQSkillPanelShortcut* bar = GetSkillPanelShortcut()) bar->RefreshAll();
}

namespace {

// ADD_BUFF_SYNC and BUFF_DATA_SYNC: target u64, num u8, up to 16 BUFF_INFO; DEL_BUFF_SYNC: target
// u64, num u8, up to 16 instance ids. The count is clamped to the list and to the bytes present.
constexpr size_t kBuffTarget = 0, kBuffNum = 8, kBuffList = 9, kBuffsPerSync = 16;

// Fills the output with the decoded buffs and returns their number; 0 tells the callers to stop. A
// count of 20 gives 16 when the bytes are there, and 3 when only three records are.
size_t ReadBuffSync(const NetMsgBody& r, std::vector<BUFF_INFO>& out) {
  const size_t n = r.Count(r.U8(kBuffNum), kBuffsPerSync, kBuffList, team_record::kBuffSize);
  out.resize(n);
  for (size_t i = 0; i < n; ++i) out[i] = team_record::ReadBuff(r.From(kBuffList + i * team_record::kBuffSize));
  return n;
}

// Buffs of the main player are told to the quest triggers.
void TellQuestTriggers(uint64_t target, int32_t buffId, bool added) {
  // Zero is refused before the comparison, so a message without a target cannot match a player id
  // that is itself 0.
  if (target == 0 || target != GetMainPlayerId()) return;
  if (ZQQuestTrigManager* triggers = GetQuestTrigManager()) triggers->OnBuffChanged(buffId, added);
}

void ApplyAddBuffs(const NetMsgBody& r) {
  std::vector<BUFF_INFO> buffs;
  // The whole list is decoded before the first buff is added.
  if (!ReadBuffSync(r, buffs)) return;
  const uint64_t target = r.U64(kBuffTarget);
  // Each addition may run scripts that drop the record: it is looked up again every time.
  for (const BUFF_INFO& buff : buffs) {
    GeBaseInfoData* base = FindBaseInfoData(target);
    // Once the record is gone, the rest of the list is dropped.
    if (!base) return;
    base->AddBuff(buff);
    TellQuestTriggers(target, int32_t(buff.BuffID), true);
  }
}

void ApplyDelBuffs(const NetMsgBody& r) {
  const size_t n = r.Count(r.U8(kBuffNum), kBuffsPerSync, kBuffList, sizeof(uint64_t));
  const uint64_t target = r.U64(kBuffTarget);
  for (size_t i = 0; i < n; ++i) {
    GeBaseInfoData* base = FindBaseInfoData(target);
    if (!base) return;
    // The ids are packed behind the count byte: at 9, 17, 25 and so on.
    const uint64_t instance = r.U64(kBuffList + i * sizeof(uint64_t));
    const AxBuffInfo& held = base->FindBuffByInstance(instance);
    // An instance the record does not hold is skipped without telling the triggers; the ids after
    // it are still handled.
    if (!held.valid) continue;
    // The id is copied out before the removal, because the held buff is a reference that may no
    // longer be valid afterwards.
    const int32_t buffId = held.buffId;
    base->RemoveBuff(instance);
    TellQuestTriggers(target, buffId, false);
  }
}

void ApplySpellAddBuff(const uint8_t* record, size_t length) { ApplyAddBuffs(NetMsgBody(record, int(length))); }
void ApplySpellDelBuff(const uint8_t* record, size_t length) { ApplyDelBuffs(NetMsgBody(record, int(length))); }

}  // namespace

void On_SYNC_ADD_BUFF(const void* body, int length) {
  if (body && length > 0) ApplyAddBuffs(NetMsgBody(body, length));
}

void On_SYNC_DEL_BUFF(const void* body, int length) {
  if (body && length > 0) ApplyDelBuffs(NetMsgBody(body, length));
}

void On_SYNC_BUFF_DATA(const void* body, int length) {
  if (!body || length <= 0) return;
  const NetMsgBody r(body, length);
  std::vector<BUFF_INFO> buffs;
  if (!ReadBuffSync(r, buffs)) return;
  // Unlike additions and removals, the values go to the record in one call and the quest triggers
  // are not told.
  if (GeBaseInfoData* base = FindBaseInfoData(r.U64(kBuffTarget))) base->UpdateBuffValues(buffs.size(), buffs.data());
}

void BindSpellHandlers(NetSystem& net) {
  // The hooks take the removing function first, then the adding one. Both have the same signature,
  // so the compiler would not notice a swap.
  SetSpellBuffSyncHooks(&ApplySpellDelBuff, &ApplySpellAddBuff);
  net.BindHandler(NetSystem::kGameTable, SYNC_ADD_BUFF, &On_SYNC_ADD_BUFF);
  net.BindHandler(NetSystem::kGameTable, SYNC_DEL_BUFF, &On_SYNC_DEL_BUFF);
  net.BindHandler(NetSystem::kGameTable, SYNC_BUFF_DATA, &On_SYNC_BUFF_DATA);
  net.BindHandler(NetSystem::kGameTable, SYNC_SPELL_LEARN_ALL, &On_SYNC_SPELL_LEARN_ALL);
  net.BindHandler(NetSystem::kGameTable, RSP_SPELL_CAST_FAIL, &On_RSP_SPELL_CAST_FAIL);
  net.BindHandler(NetSystem::kGameTable, RSP_SPELL_CAST_EVENT, &On_RSP_SPELL_CAST_EVENT);
  net.BindHandler(NetSystem::kGameTable, BCMSG_SPELL_CAST_EVENT, &On_BCMSG_SPELL_CAST_EVENT);
}
