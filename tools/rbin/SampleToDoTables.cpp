/*
 * Builds the records of the to-do list's tables: one function tells whether a catalogue row
 * belongs to the list, the other switches on the row's id and returns a writer holding that
 * table's few records, placed by byte offset. The tables refer to one another by id: an activity
 * names its statistic and its window, and the generated items' record (225) names the draw of 224.
 * These links hold only while both sides use the same constants of the header.
 */
#include "tools/rbin/SampleToDoTables.h"

#include "tools/rbin/SampleTables.h"

namespace rbin {

namespace {

void WriteToDoStatistics(RbinTableWriter& w) {
  const int32_t rows[][5] = {
      {kSampleToDoQuestStatistic, 1, kSampleQuestId, 0, 3},         // the quest's daily count
      {kSampleToDoRaceStatistic, 4, 0, kSampleToDoRaceMaximum, 3},  // the server's count
      {kSampleToDoMarketStatistic, 0, 0, 0, 1},                     // not counted
  };
  for (const auto& r : rows) {
    const size_t rec = w.AddRecord();
    // Five int32 columns lie side by side, so column i is at byte 4 * i: the race's maximum of 3,
    // at index 3, goes to offset 12.
    for (uint32_t i = 0; i < 5; ++i) w.PutI32(rec, 4 * i, r[i]);
  }
}

void WriteToDoItems(RbinTableWriter& w) {
  struct Item {
    int32_t id;
    const char* name;
    int32_t category, statistic, lowestLevel, window, priority;
    const char* count;
    const char* intro;
  };
  const Item items[] = {
      {kSampleToDoQuestItem, "初入墨川", 1, kSampleToDoQuestStatistic, 1, 0, 3, "每日", "去渡口看看墨川的水。"},
      {kSampleToDoRaceItem, "渡口赛舟", 5, kSampleToDoRaceStatistic, 1, kSampleToDoEveningWindow, 2, "每日3次",
       "每晚八点，渡口赛舟。"},
      {kSampleToDoMarketItem, "墨川集市", 4, kSampleToDoMarketStatistic, 1, kSampleToDoWeekendWindow, 1, "不限",
       "周末集市，整日开放。"},
  };
  for (const Item& i : items) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, i.id);
    w.PutText(rec, 4, i.name);
    w.PutI32(rec, 8, i.category);
    w.PutI32(rec, 12, i.statistic);
    w.PutI32(rec, 16, i.lowestLevel);
    // The quest activity puts 0 here, an id that no record of the windows table (221) carries; the
    // race and the market name windows 1 and 2.
    w.PutI32(rec, 20, i.window);
    w.PutI32(rec, 40, i.priority);
    w.PutText(rec, 44, i.count);
    w.PutI32(rec, 48, 2);  // alone
    w.PutText(rec, 68, i.intro);
    w.PutText(rec, 88, "经验");  // the first reward
    w.PutText(rec, 92, "少量经验");
  }
}

}  // namespace

// Row 223 passes this test although the writer adds no record for it, so its table comes out
// empty.
bool IsSampleToDoTable(const GeTableRow& row) { return row.id == 117 || (row.id >= 219 && row.id <= 226); }

RbinTableWriter SampleToDoWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  switch (row.id) {
    case 117: {  // daily quests: the sample quest's id
      const size_t rec = w.AddRecord();
      w.PutI32(rec, 0, 2);
      // The section's two ends are the same id, so it covers quest 1 alone.
      w.PutI32(rec, 4, kSampleQuestId);
      w.PutI32(rec, 8, kSampleQuestId);
      break;
    }
    case 219: WriteToDoStatistics(w); break;
    case 220: WriteToDoItems(w); break;
    case 221: {
      const int32_t windows[][7] = {{kSampleToDoEveningWindow, 0, 20, 0, 0, 22, 0}, {kSampleToDoWeekendWindow, 6, 0, 0, 7, 0, 0}};
      for (const auto& win : windows) {
        const size_t rec = w.AddRecord();
        // Columns are the window id, then day, hour and minute of the start and of the end. The
        // evening row has its 20 at offset 8 and its 22 at offset 20, with day 0 at both ends for
        // every day.
        for (uint32_t i = 0; i < 7; ++i) w.PutI32(rec, 4 * i, win[i]);
      }
      break;
    }
    case 222: {  // the race shows from level 1 to 100
      const size_t rec = w.AddRecord();
      w.PutI32(rec, 0, kSampleToDoRaceItem);
      w.PutI32(rec, 4, 2);
      w.PutI32(rec, 8, 1);
      w.PutI32(rec, 12, 100);
      break;
    }
    case 224: {
      const size_t rec = w.AddRecord();
      const int32_t draw[6] = {kSampleToDoDraw, 1, 1, 3, kSampleToDoDrawValue, 1};
      for (uint32_t i = 0; i < 6; ++i) w.PutI32(rec, 4 * i, draw[i]);
      break;
    }
    case 225: {
      const size_t rec = w.AddRecord();
      w.PutI32(rec, 0, 1);
      w.PutI32(rec, 4, kSampleToDoDraw);
      // Generated item n sits at 16 + 4 * (n - 1), which gives 16 for the first and 44 for the
      // eighth.
      w.PutI32(rec, 16, 1);  // the first generated item
      w.PutI32(rec, 44, 1);  // the eighth: the seventh accumulated day's
      break;
    }
    case 226: {
      const size_t rec = w.AddRecord();
      w.PutI32(rec, 0, 1);
      w.PutText(rec, 4, kSampleGoodsIcon);
      w.PutText(rec, 24, "活跃宝箱");
      break;
    }
    default: break;  // 223: no show dates
  }
  return w;
}

}  // namespace rbin
