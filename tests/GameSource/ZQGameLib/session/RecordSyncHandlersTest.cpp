/*
 * Feeds hand-built combo and money sync bodies to their handlers and checks what reaches the
 * character records, the script module and the observables. Each test first sets up a world with a
 * global data store, because the handlers look records up there by the role id at the front of the
 * body. Bodies are also cut short, given too large a count or sent for unknown ids, and the checks
 * then show that no record was made or how much was applied. The money tests follow one message
 * from the stored amounts through the script events to the observer, which is called on the next
 * sync.
 */
#include <gtest/gtest.h>

#include "GameSource/ZQGameLib/handlers/ChatTradeHandlers.h"
#include "GameSource/ZQGameLib/handlers/RecordSyncHandlers.h"
#include "GameSource/ZQGameLib/session/AxObservable.h"
#include "tests/GameSource/ZQGameLib/session/CountingObserver.h"
#include "GameSource/ZQGameLib/tables/GeBaseInfoData.h"
#include "GameSource/ZQGameLib/tables/GeDataStorage.h"
#include "GameSource/ZQGameLib/tables/GeEntityRecords.h"
#include "tests/support/EntityRecordBuilders.h"
#include "tests/support/RecordingScriptModule.h"

namespace {

// A store and the observables, as in the world.
class RecordWorld {
public:
  RecordWorld() {
    StartEngineMemory();
    SetDataStorage(&store);
    AxObservableManager::Get().CreateObservables();
  }
  // Undoes the set-up in reverse. The global pointer is cleared in the destructor's body, before
  // the store member itself is destroyed, so it does not outlast the store.
  ~RecordWorld() {
    AxObservableManager::Get().ReleaseObservables();
    SetDataStorage(nullptr);
  }
  GeDataStorage store;
};

// The role takes 8 bytes, the ten amounts 80 and the reason 4, which makes 92. The related id adds
// 8 more at the end, and the handler accepts a body without it.
WireBytes MoneyBody(uint64_t role, const int64_t (&amounts)[10], int32_t reason, uint64_t related) {
  WireBytes b;
  b.U64(role);
  for (int64_t a : amounts) b.U64(uint64_t(a));
  return b.U32(uint32_t(reason)).U64(related);
}

}  // namespace

TEST(RecordSyncHandlers, ComboSyncReachesTheCharactersRecordWithinTheBody) {
  RecordWorld world;
  AxComboBattleData* combo = GetOrCreateComboBattleData(0x500000007ull);
  const WireBytes list = ComboChangeList({ComboValuesChange(3, 70, 5), ComboStateChange(4, 12)}, 5);
  const WireBytes body = WireBytes().U64(0x500000007ull).Raw(list.data);
  // The cut bodies have no checks of their own; the loop only shows that the handler copes with
  // each length. The values below are settled by the full body that follows.
  for (size_t n = 0; n < body.Size(); ++n) On_E_CBE_SYNC(body.Data(), int(n));  // every truncation
  On_E_CBE_SYNC(body.Data(), int(body.Size()));
  EXPECT_EQ(combo->GetSoulCount(), 70u);
  EXPECT_EQ(combo->GetState(), 4);
  EXPECT_EQ(combo->GetTimeLeft(), 12u);

  const WireBytes other = WireBytes().U64(99).Raw(list.data);
  On_E_CBE_SYNC(other.Data(), int(other.Size()));  // no record: nothing is created
  EXPECT_EQ(FindComboBattleData(99), nullptr);

  // A count above five applies five changes only.
  std::vector<WireBytes> six;
  // The six changes set the count to 101 up to 106, each overwriting the one before. Ending at 105
  // shows that the fifth was applied and the sixth was not.
  for (uint32_t i = 1; i <= 6; ++i) six.push_back(ComboValuesChange(3, 100 + i, 0));
  const WireBytes many = ComboChangeList(six, 6);
  const WireBytes big = WireBytes().U64(0x500000007ull).Raw(many.data);
  On_E_CBE_SYNC(big.Data(), int(big.Size()));
  EXPECT_EQ(combo->GetSoulCount(), 105u);
}

TEST(RecordSyncHandlers, MoneySyncRefreshesTheMallAndMarksMoney) {
  RecordWorld world;
  RecordingScriptModule scripts({"FireEvent", "AxMallSetMoneyInfo"});
  NiPointer<CountingObserver> money = new CountingObserver();
  AxObservableProxy listener(7);
  listener.Attach(money);

  const int64_t amounts[10] = {5, 6, 0, 0, 0, 0, 0, 0, 0, -7};
  GetOrCreateBaseInfoData(31);  // a character the client knows
  const WireBytes body = MoneyBody(31, amounts, 3, 0x0000000200000001ull);
  // Every length from 0 to 91 is below the 92 bytes that the handler needs, so none may create the
  // player's record or call the mall.
  for (size_t n = 0; n < 92; ++n) On_SCENE_MSGID_ACTOR_MONEY_SYNC(body.Data(), n);  // refused
  EXPECT_EQ(FindMainPlayerData(31), nullptr);
  EXPECT_EQ(scripts.Recorder().Count("AxMallSetMoneyInfo"), 0u);

  On_SCENE_MSGID_ACTOR_MONEY_SYNC(body.Data(), body.Size());
  GeMainPlayerData* data = FindMainPlayerData(31);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetMoney(1), 6);
  const auto details = scripts.Events("MoneyDetailChange");
  // The new record starts with zero amounts, so only 5, 6 and -7 count as changes and bring a
  // detail event each. The last, details[2], belongs to the tenth amount.
  ASSERT_EQ(details.size(), 3u);
  EXPECT_EQ(details[2].args[1].number, 3);   // reason
  EXPECT_EQ(details[2].args[3].number, 1);   // related id, low half
  EXPECT_EQ(details[2].args[4].number, 2);   // high half
  EXPECT_EQ(details[2].args[6].number, -7);  // new amount
  EXPECT_EQ(scripts.Recorder().Count("AxMallSetMoneyInfo"), 1u);
  // The summary event comes once for the message, however many amounts changed in it.
  EXPECT_EQ(scripts.Events("MoneyChange").size(), 1u);
  // Marking alone does not call the observer; the sync does, and three changed amounts still make
  // one call.
  ObserverSync(7);
  EXPECT_EQ(money->calls, 1) << "observable 7 was marked";

  // These 92 bytes are accepted, but every amount equals the stored one, so the mall is not called
  // a second time.
  On_SCENE_MSGID_ACTOR_MONEY_SYNC(body.Data(), 92);  // the same amounts, no related id
  EXPECT_EQ(scripts.Recorder().Count("AxMallSetMoneyInfo"), 1u) << "nothing changed";
  // The listener lets go while the observables still exist, since the world releases them only
  // when the test ends.
  listener.Detach(money);
}

// Money syncs for ids the client does not know (no base record, not the player) make no record: a
// flood of them leaves the store as it was, and the known role's sync still works after it.
TEST(RecordSyncHandlers, MoneySyncsForUnknownIdsMakeNoRecords) {
  RecordWorld world;
  RecordingScriptModule scripts({"FireEvent", "AxMallSetMoneyInfo"});
  const int64_t amounts[10] = {1, 2, 3, 0, 0, 0, 0, 0, 0, 0};
  for (uint64_t id = 1000; id < 11000; ++id) {
    const WireBytes body = MoneyBody(id, amounts, 0, 0);
    On_SCENE_MSGID_ACTOR_MONEY_SYNC(body.Data(), body.Size());
  }
  // Samples id 0 and the first and last of the 10000 ids sent above.
  for (uint64_t id : {uint64_t(0), uint64_t(1000), uint64_t(10999)}) EXPECT_EQ(FindMainPlayerData(id), nullptr) << id;
  EXPECT_EQ(scripts.Recorder().Count("AxMallSetMoneyInfo"), 0u);
  GetOrCreateBaseInfoData(77);
  const WireBytes known = MoneyBody(77, amounts, 0, 0);
  On_SCENE_MSGID_ACTOR_MONEY_SYNC(known.Data(), known.Size());
  ASSERT_NE(FindMainPlayerData(77), nullptr);
  EXPECT_EQ(FindMainPlayerData(77)->GetMoney(2), 3);
}
