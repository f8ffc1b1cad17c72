#include "GameSource/ZQGameLib/handlers/SpellHandlers.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>

#include "GameSource/ZQGameLib/handlers/NetMsgBody.h"
#include "GameSource/ZQGameLib/spells/AxSpellManagers.h"
#include "GameSource/ZQGameLib/shortcuts/ZQShortcutManager.h"
#include "GameSource/ZQGameLib/spells/USpellManager.h"
#include "net/NetSystem.h"
#include "zqproto.h"

void On_RSP_SPELL_CAST_FAIL(const void* body, int length) {
  if (USpellManager* spells = GetCurrentSpellManager()) spells->OnSpellFail(body, length);
}

void On_RSP_SPELL_CAST_EVENT(const void* body, int length) {
  if (USpellManager* spells = GetCurrentSpellManager()) spells->ApplySpellEvents(body, length);
}

void On_BCMSG_SPELL_CAST_EVENT(const void* body, int length) {
  if (USpellManager* spells = GetCurrentSpellManager()) spells->ApplySpellMessage(body, length);
}

void On_SYNC_SPELL_LEARN_ALL(const void* body, int length) {
  if (!body || length <= 0) return;
  auto sync = std::make_unique<SPELL_LEARN_ALL_SYNC>();
  NetMsgBody(body, length).Copy(0, sync.get(), sizeof *sync);
  // At most the entries of the record and of the bytes present.
  constexpr int32_t kHeader = int32_t(offsetof(SPELL_LEARN_ALL_SYNC, SkillInfo));
  const int32_t present = length > kHeader ? (length - kHeader) / int32_t(sizeof(SPELL_LEARN_INFO)) : 0;
  const int32_t count = std::clamp<int32_t>(sync->SkillCount, 0, std::min<int32_t>(int32_t(std::size(sync->SkillInfo)), present));
  AxSpellBookData* book = GetSpellBookData();
  const bool first = book->TakeFirstSync();
  ZQSkillPanelShortcut* bar = GetSkillPanelShortcut();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t group = sync->SkillInfo[i].SkillGroupId;
    const int32_t level = sync->SkillInfo[i].SkillLevel;
    const bool fresh = !first && book->GetLearnedLevel(group) != level;
    book->SetLearned(group, level);
    // A spell learned after the first list is marked new on the skill bar.
    if (bar && fresh) bar->UpdateSpellState(book->GetSpellAtLevel(group, level), true);
  }
  if (bar) bar->RefreshAll();
}

void BindSpellHandlers(NetSystem& net) {
  net.BindHandler(NetSystem::kGameTable, SYNC_SPELL_LEARN_ALL, &On_SYNC_SPELL_LEARN_ALL);
  net.BindHandler(NetSystem::kGameTable, RSP_SPELL_CAST_FAIL, &On_RSP_SPELL_CAST_FAIL);
  net.BindHandler(NetSystem::kGameTable, RSP_SPELL_CAST_EVENT, &On_RSP_SPELL_CAST_EVENT);
  net.BindHandler(NetSystem::kGameTable, BCMSG_SPELL_CAST_EVENT, &On_BCMSG_SPELL_CAST_EVENT);
}
