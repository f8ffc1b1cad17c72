#include "tools/rbin/SampleTables.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "GameSource/ZQGameLib/tables/AxPinyinTable.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
#include "GameSource/ZQGameLib/tables/GeTableRegistry.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
#include "base/GeGbk.h"
#include "tools/rbin/SampleEquipSets.h"
#include "tools/rbin/SampleToDoTables.h"
#include "tools/image/SampleIcons.h"
#include "tools/image/SamplePortraits.h"
#include "tools/image/SampleFrameImages.h"
#include "tools/rbin/PathListPinyinWriter.h"
#include "tools/rbin/PinyinTableWriter.h"
#include "tools/rbin/SortTreeWriter.h"
#include "tools/rbin/RbinTableWriter.h"
#include "tools/rbin/SampleTableShapes.h"

namespace rbin {

namespace {

constexpr uint32_t kGoodsBenchmarkCount = 6000;

// About 170 KB a file, within 16 and 20000 records.
constexpr uint64_t kBenchmarkFileBytes = 170u * 1024u;

std::string KeyTextOf(uint32_t r) { return "键" + std::to_string(r + 1); }

// The sample achievements: "初入墨川" without requirements, the series "小试身手" → "渐入佳境"
// whose second step waits on a statistic the client never measures here.
RbinTableWriter SampleAchievementWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  struct Achv {
    int32_t id, seriesMember, points, next;
    const char* name;
    const char* desc;
    const char* requirement;  // a statistic requirement's text; null: none
    int32_t statistic = 1, target = 10;
  };
  const Achv rows[] = {
      {kSampleAchvFirstSteps, 0, 10, 0, "初入墨川", "第一次进入墨川", nullptr},
      {kSampleAchvSeriesHead, 0, 5, kSampleAchvSeriesNext, "小试身手", "击败一只怪物", nullptr},
      {kSampleAchvSeriesNext, 1, 20, 0, "渐入佳境", "击败十只怪物", "击败怪物"},
      {kSampleAchvThreeKills, 0, 5, 0, "三战三捷", "击败三名对手", "", kSampleKillStatistic, 3},
  };
  for (const Achv& a : rows) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, a.id);
    w.PutText(rec, 4, a.name);
    w.PutI32(rec, 8, a.seriesMember);
    w.PutI32(rec, 12, kSampleAchvCategory);
    w.PutI32(rec, 16, a.points);
    w.PutText(rec, 20, a.desc);
    w.PutText(rec, 24, "achv_" + std::to_string(a.id));
    w.PutI32(rec, 28, a.next);
    if (a.requirement) {
      w.PutI32(rec, 40, 15);  // a statistic
      w.PutText(rec, 44, a.requirement);
      w.PutI32(rec, 48, a.statistic);
      w.PutI32(rec, 52, a.target);
    }
  }
  return w;
}
// The category tree: 1 at the top holding the sample category.
RbinTableWriter SampleAchvTypeWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (const auto& [id, parent] : {std::pair{1, 0}, std::pair{kSampleAchvCategory, 1}}) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, id);
    w.PutI32(rec, 4, parent);
  }
  return w;
}
RbinTableWriter SampleAchvLevelWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const std::pair<int32_t, const char*> levels[] = {{0, "青铜"}, {10, "白银"}, {100, "黄金"}};
  int32_t level = 1;
  for (const auto& [threshold, badge] : levels) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, level++);
    w.PutI32(rec, 4, threshold);
    w.PutText(rec, 8, badge);
  }
  return w;
}

bool IsPathList(const GeTableRow& row) { return row.id == 12; }

// The text of every text field of record r.
std::string SampleTextOf(uint32_t r) { return "文本" + std::to_string(r % 97); }

class SetWriter {
public:
  SetWriter(const SampleTableOptions& options, SampleTableReport* report) : m_options(options), m_report(report) {}

  bool Write(const RbinWriter& w, const std::string& path) {
    const bool scrambled = m_options.scramble == SampleScramble::Scrambled ||
                           (m_options.scramble == SampleScramble::Alternate && m_report->files % 2 == 1);
    return WriteBytes(w.Build(scrambled), path);
  }
  bool WriteBytes(const std::vector<uint8_t>& bytes, const std::string& path) {
    const std::string temp = path + ".tmp";
    FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (f) ok = std::fclose(f) == 0 && ok;
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(temp.c_str());
    return Count(ok, path, bytes.size());
  }

private:
  bool Count(bool ok, const std::string& path, size_t bytes) {
    if (!ok) {
      if (m_report->error.empty()) m_report->error = "cannot write " + path;
      return false;
    }
    ++m_report->files;
    m_report->bytes += bytes;
    return true;
  }
  const SampleTableOptions& m_options;
  SampleTableReport* m_report;
};

// The sample quest table: the quest the sample server puts in the role's log, handed in to the
// ferryman, and the one the ferryman gives next.
RbinTableWriter SampleQuestWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  struct SampleQuest {
    int32_t id;
    const char* name;
    const char* aux;
    int32_t giver;  // 0: none
    int32_t next;
    const char* objective;
    const char* trace;
    // What the ferryman says on the quest's page: as he gives it, as it is handed in, while it runs.
    const char* acceptTalk;
    const char* commitTalk;
    const char* goingTalk;
  };
  const SampleQuest quests[] = {
      {kSampleQuestId, "初入墨川", "去渡口看看墨川的水。", 0, kSampleFollowUpQuestId, "到达渡口", "前往渡口", "",
       "墨川的水你看过了，渡口就在眼前。", "渡口就在前面，去看看墨川的水吧。"},
      {kSampleFollowUpQuestId, "渡口寻人", "船夫托你去找他的兄弟。", kSampleFerrymanNpcId, 0, "找到船夫的兄弟", "寻找船夫的兄弟",
       "我兄弟前日过河未归，劳烦你去寻他。", "多谢你找到了我兄弟。", "可曾见到我兄弟？"},
  };
  for (const SampleQuest& q : quests) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, q.id);
    w.PutText(rec, 8, q.name);
    w.PutI32(rec, 12, kSampleFerrymanNpcId);  // handed in to the ferryman
    w.PutI32(rec, 20, 1);                     // quest level
    w.PutText(rec, 24, q.aux);
    w.PutText(rec, 32, "墨川行");  // the log's group caption
    w.PutI32(rec, 40, 3);              // three stars on the guide page
    w.PutI32(rec, 44, kSampleMapId);  // on the sample map
    if (*q.acceptTalk) w.PutText(rec, 60, q.acceptTalk);
    w.PutText(rec, 64, q.commitTalk);
    w.PutText(rec, 68, q.goingTalk);
    w.PutI32(rec, 80, q.next);
    if (q.giver > 0) {
      w.PutI32(rec, 88, 2);  // given by an NPC
      w.PutI32(rec, 92, q.giver);
    }
    w.PutI16(rec, 116, 1);  // from level 1
    w.PutI16(rec, 118, 255);
    w.PutI32(rec, 228, 8);  // one objective
    w.PutI32(rec, 236, 1);
    w.PutText(rec, 240, q.objective);
    w.PutText(rec, 308, q.trace);
    w.PutI32(rec, 424, 100);  // 100 experience
  }
  return w;
}

// The sample game texts: a server result code, the download warning, a key with a placeholder,
// the team invitation's two texts and the default transfer's failure.
RbinTableWriter SampleGameErrorWriter(const GeTableRow& row) {
  struct Text {
    int32_t code, category;
    const char* key;
    int32_t channel1, channel2;
    const char* text;
  };
  const Text texts[] = {
      {-2001, 3, "SCENE_CHANGE_EQUIP_SHOW_FAILED", 3, 0, "<ITEM,外观,1001>设置失败"},
      {2002, 0, "NDLS_WARNING_INITIALIZEFAILED", 3, 0, "资源下载初始化失败"},
      {2003, 0, "WELCOME_TO_MOCHUAN", 3, 1, "欢迎来到墨川，[var1]"},
      {2004, 17, "HAVE_NEW_TITLE1", 3, 0, "你获得了新称号：[var2]"},
      {2005, 17, "HAVE_NEW_TITLE2", 1, 0, "可在人物面板中佩戴称号[var2]"},
      {2101, 12, "TEAM_INVITE_SEND", 3, 0, "组队邀请已发出"},
      {2102, 12, "TEAM_INVITE_OK", 3, 0, "[var1]已接受组队邀请"},
      {kSamplePushFailCode, -1, "TP_ENTER_DEFAULT_FAILED", 3, 0, "默认传送点暂不可用"},
      // The friend request's answer, the new-mail notice (category 10, code 1) and the fort's
      // sign-up event.
      {2301, 17, "ASK_ADD_FRIEND_OK", 1, 0, "好友请求已送达[var1]"},
      // Another player's friend request, its agreed answer and the written mood.
      {2303, 17, "ASK_ADD_FRIEND", 1, 0, "[var1]请求加你为好友，是否同意？"},
      {2304, 17, "ACCEPT_ADD_FRIEND_OK", 1, 0, "你与[var1]已成为好友"},
      {2305, 17, "WRITE_MOOD_OK", 1, 0, "心情已更新"},
      {1, 10, "MAIL_NOTIFY_NEWMAIL", 1, 0, "你有一封新邮件"},
      // The mailbox's list, read, take and write.
      {2311, 10, "GET_MAIL_OK", 1, 0, "邮件列表已更新"},
      {2312, 10, "READ_MAIL_OK", 1, 0, "邮件已读取"},
      {2313, 10, "UPDATE_MAIL_OK", 1, 0, "附件已领取"},
      {2314, 10, "MAIL_SENDING", 1, 0, "邮件发送中"},
      {2315, 10, "WRITE_MAIL_OK", 1, 0, "邮件已发出"},
      {2302, -1, "FAMILY_FORT_EVENT_SIGN_UP_INFO", 0, 0, "有血盟报名了据点【[var1]】"},
      // The escort carriage's load (needed, now), and its collect and range notices.
      {2401, -1, "COC_HORSE_COUNTER_CHANGE", 1, 0, "马车魂魄[var2]/[var1]"},
      {2402, -1, "COC_HORSE_COUNTER_CHANGE_BY_TOTEM", 1, 0, "图腾为马车添魂[var2]/[var1]"},
      {2403, -1, "COC_HORSE_CAN_COLLECT", 1, 0, "马车魂魄已满，可以交车"},
      {2404, -1, "COC_HORSE_OUT_OF_RANGE", 1, 0, "你离马车太远了"},
      // The secondary password's forms, refusals, answers and countdowns (hours, minutes, seconds).
      {2501, -1, "ZQERR_SEC_PASSWD_SETTING", 0, 0, "设置二级密码后，交易、丢弃和出售贵重物品前需先输入它。"},
      {2502, -1, "ZQERR_SEC_PASSWD_OPERATING", 0, 0, "你已设置二级密码，可以修改或解除它。"},
      {2503, -1, "ZQERR_SEC_PASSWD_MODIFING", 0, 0, "输入原密码和新密码。"},
      {2504, -1, "ZQERR_SEC_PASSWD_CONFIRMERR", 0, 0, "两次输入的密码不一致"},
      {2505, -1, "ZQERR_SEC_PASSWD_LENGTHERR", 0, 0, "二级密码须为6至16个字符"},
      {2506, -1, "ZQERR_SEC_PASSWD_OLDERR", 0, 0, "原密码须为6至16个字符"},
      {2507, -1, "ZQERR_SEC_PASSWD_SETSUCCESS", 0, 0, "二级密码设置成功"},
      {2508, -1, "ZQERR_SEC_PASSWD_MODIFYSUCCESS", 0, 0, "二级密码修改成功"},
      {2509, -1, "ZQERR_SEC_PASSWD_DELSUCCESS", 0, 0, "已申请解除二级密码"},
      {2510, -1, "ZQERR_SEC_PASSWD_CHECK_SUCCESS", 0, 0, "二级密码验证通过"},
      {2511, -1, "ZQERR_SEC_PASSWD_LOCKING", 0, 0, "二级密码保护中，%d小时%d分%d秒后可操作"},
      {2512, -1, "ZQERR_SEC_PASSWD_DELETING", 0, 0, "二级密码将在%d小时%d分%d秒后解除"},
      // The breeding's success notice: the breeding's time and the wait after it.
      {2601, 29, "ZQERR_MOUNT_BREED_TIPS_CLIENT", 1, 0, "繁殖成功，幼崽[var1]后出生，[var2]后可再次繁殖"},
  };
  RbinTableWriter w(row);
  for (const Text& t : texts) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, t.code);
    w.PutI32(rec, 4, t.category);
    w.PutText(rec, 8, t.key);
    w.PutI32(rec, 12, t.channel1);
    w.PutI32(rec, 16, t.channel2);
    w.PutText(rec, 20, t.text);
  }
  return w;
}

// The sample broadcast text: shown as a server broadcast and written to chat.
RbinTableWriter SampleMessageInfoWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleBroadcastId);
  w.PutText(rec, 4, "今日渡口开船v1班，掌船的是v2。");
  w.PutI32(rec, 8, 3);
  return w;
}

// The sample fort on the sample map.
RbinTableWriter SampleFortWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleFortId);
  w.PutI32(rec, 4, kSampleMapId);
  // Its miners are the ferryman's kind: a rate of 5 each over a period of 60 and a base of 10
  // (25 an hour with three miners), at most 5000 gathered.
  w.PutI32(rec, 12, kSampleNpcTemplateId);
  w.PutI32(rec, 16, kSampleFortIncomeRate);
  w.PutI32(rec, 20, 60);
  w.PutI32(rec, 24, 10);
  w.PutI32(rec, 28, kSampleFortIncomeLimit);
  // Its mark on the world map, in units of 104: 30 mini-map pixels east of the spawn point and 20
  // north (the mini-map's 52 units a pixel).
  w.PutI32(rec, 32, kSampleFortMarkCell[0]);
  w.PutI32(rec, 36, kSampleFortMarkCell[1]);
  return w;
}

// The sample titles; the third is a marriage title, which names the wearer's spouse.
RbinTableWriter SampleTitleWriter(const GeTableRow& row) {
  struct Title {
    int32_t id;
    const char* name;
    int32_t kind;
    const char* desc;
  };
  const Title titles[] = {
      {kSampleTitleOwned, "初来乍到", 0, "第一次进入墨川"},
      {kSampleTitleGained, "墨川游侠", 0, "与同伴结伴而行"},
      {kSampleTitleMarried, "佳偶", 1, "结为夫妻"},
  };
  RbinTableWriter w(row);
  for (const Title& t : titles) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, t.id);
    w.PutText(rec, 4, t.name);
    w.PutI32(rec, 8, t.kind);
    w.PutI32(rec, 12, 0);  // style
    w.PutText(rec, 16, t.desc);
  }
  return w;
}

// The sample NPC looks: the sample NPC model "N001" (in the actor folder's "Monster"), selectable, with name plate and shadow, on the mini-map.
RbinTableWriter SampleNpcLookWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleNpcLookId);
  w.PutI16(rec, 4, 0);  // a monster model (.kfm)
  w.PutF32(rec, 8, 1.0f);
  w.PutText(rec, 16, sampleportraits::kNpcHead);  // its head portrait
  w.PutText(rec, 24, "N001");
  w.PutI16(rec, 160, 1);  // shadow
  w.PutI16(rec, 162, 1);  // selectable
  w.PutI16(rec, 164, 1);  // name plate
  w.PutI32(rec, 180, 1);  // shown on the mini-map
  w.PutText(rec, 136, kSampleNpcStandVoice);  // column 34
  w.PutText(rec, 148, kSampleNpcMoveVoice);   // column 37
  // The sample weapon's look: its module in the weapon column (14).
  const size_t sword = w.AddRecord();
  w.PutI32(sword, 0, kSampleSwordLookId);
  w.PutText(sword, 56, kSampleSwordModule);
  const size_t companion = w.AddRecord();
  w.PutI32(companion, 0, kSampleCompanionLookId);
  w.PutF32(companion, 8, kSampleCompanionScale);
  w.PutText(companion, 24, "M001");
  w.PutF32(companion, 28, 1.0f);
  const size_t sprite = w.AddRecord();
  w.PutI32(sprite, 0, kSampleSpriteLookId);
  w.PutF32(sprite, 8, 1.0f);
  w.PutText(sprite, 24, "S001");
  const size_t mount = w.AddRecord();
  w.PutI32(mount, 0, kSampleMountLookId);
  w.PutF32(mount, 8, 1.0f);
  w.PutText(mount, 24, "H001");
  const size_t bearer = w.AddRecord();
  w.PutI32(bearer, 0, kSampleSpriteNpcLookId);
  w.PutI16(bearer, 4, kSampleNoModelKind);
  w.PutF32(bearer, 8, 1.0f);
  // The wheel board: a static mesh, no name plate, shadow or selection.
  const size_t wheel = w.AddRecord();
  w.PutI32(wheel, 0, kSampleWheelLookId);
  w.PutI16(wheel, 4, 2);
  w.PutF32(wheel, 8, 1.0f);
  w.PutText(wheel, 24, "Wheel");
  // The tower guard's look: its name (column 16), no model.
  const size_t guard = w.AddRecord();
  w.PutI32(guard, 0, kSampleTowerGuardLookId);
  w.PutI16(guard, 4, kSampleNoModelKind);
  w.PutText(guard, 16, kSampleTowerGuardName);
  return w;
}

// The sample companion's row (table 116): its soul capacity at byte 32, its look at byte 124.
RbinTableWriter SampleCompanionWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleCompanionConfigId);
  w.PutText(rec, 4, "墨灵");
  w.PutI32(rec, 8, 1);
  w.PutI32(rec, 32, kSampleCompanionSoulCapacity);
  w.PutI32(rec, 44, int32_t(kSampleCompanionLevelUpSpirit));  // the low half; the high one stays 0
  w.PutI32(rec, 124, kSampleCompanionLookId);
  return w;
}

// The sample path list of the sample map, in table order: a shop, the ferryman (the target an NPC
// link of the quest texts leads to, the middle row of the NPC list) and a monster; each name and
// description with the pinyin of its characters.
struct SamplePathRow {
  int32_t id, npcId;
  const char* name;
  const char* desc;
  uint8_t quest, shop, function, monster;
  int32_t x, y;
  std::vector<std::string> nameReadings, descReadings;
};
const std::vector<SamplePathRow>& SamplePathRows() {
  static const std::vector<SamplePathRow> rows = {
      {kSampleShopPathId, kSampleShopNpcId, "杂货铺", "渡口的杂货铺", 0, 1, 1, 0, kSampleShopX, kSampleShopY,
       {"za", "huo", "pu"}, {"du", "kou", "de", "za", "huo", "pu"}},
      {kSampleFerrymanPathId, kSampleFerrymanNpcId, "船夫", "渡口的船夫", 1, 0, 0, 0, kSampleFerrymanX, kSampleFerrymanY,
       {"chuan", "fu"}, {"du", "kou", "de", "chuan", "fu"}},
      {kSampleMonsterPathId, kSampleMonsterNpcId, "水鬼", "河边的水鬼", 0, 0, 0, 1, kSampleMonsterX, kSampleMonsterY,
       {"shui", "gui"}, {"he", "bian", "de", "shui", "gui"}},
  };
  return rows;
}

RbinTableWriter SamplePathListWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (const SamplePathRow& p : SamplePathRows()) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, p.id);
    w.PutI32(rec, 4, p.npcId);
    w.PutText(rec, 8, p.name);
    w.PutU8(rec, 12, p.quest);
    w.PutU8(rec, 13, p.shop);
    w.PutU8(rec, 14, p.function);
    w.PutU8(rec, 15, p.monster);
    w.PutI32(rec, 16, kSampleMapId);
    w.PutI32(rec, 20, p.x);
    w.PutI32(rec, 24, p.y);
    w.PutI32(rec, 28, 1);  // listed; the entry NPC links use
    w.PutText(rec, 32, p.desc);
  }
  return w;
}

// The sample sounds by id: 1 the interface's click, 8 its open sound.
RbinTableWriter SampleSoundIdWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (const auto& [id, event] : {std::pair{1, "sound/ui/click"}, std::pair{8, "sound/ui/open"}}) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, id);
    w.PutText(rec, 4, event);
  }
  return w;
}

// The sample sound keys: the sample world's music and the sample NPC's greeting.
RbinTableWriter SampleSoundKeyWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (const auto& [key, event] :
       {std::pair{kSampleMapMusicKey, kSampleMapMusic}, std::pair{kSampleNpcGreetingKey, kSampleNpcGreeting}}) {
    const size_t rec = w.AddRecord();
    w.PutText(rec, 0, key);
    w.PutText(rec, 4, event);
    w.PutText(rec, 8, "Generic");
  }
  return w;
}

// The role's normal attack: spell kSampleAttackSpell of group kSampleAttackGroup for career 0
// (career code 5), in the career's spell book page; the untaught spell of the skill bar and the
// spell taught later.
RbinTableWriter SampleSpellWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (const auto& [id, name, group, icon] :
       {std::tuple{kSampleAttackSpell, "普通攻击", kSampleAttackGroup, kSampleAttackIcon},
        std::tuple{kSampleUntaughtSpell, "未学法术", kSampleUntaughtGroup, kSampleUntaughtIcon},
        std::tuple{kSampleLateSpell, "新学法术", kSampleLateGroup, kSampleLateIcon},
        std::tuple{kSampleNewObtainSpell, "新得法术", kSampleNewObtainGroup, kSampleNewObtainIcon}}) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, id);
    w.PutText(rec, 4, name);
    w.PutI32(rec, 8, 1);
    w.PutI32(rec, 16, group);
    w.PutText(rec, 32, icon);
    w.PutI32(rec, 48, 300);  // cast distance
    w.PutI32(rec, 104, 5);
    w.PutI32(rec, 120, 1);
    // The late spell has its properties in "Spell.data" and goes to the skill bar when learned.
    if (id == kSampleLateSpell) {
      w.PutI32(rec, 28, id);
      w.PutI32(rec, 124, 1);
    }
    if (id == kSampleNewObtainSpell) w.PutI32(rec, 28, id);
    // The normal attack casts on the role itself (its properties in "Spell.data").
    if (id == kSampleAttackSpell) w.PutI32(rec, 28, id);
  }
  return w;
}
RbinTableWriter SampleSpellLearnWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (const auto& [id, groupId] : {std::pair{kSampleAttackSpell, kSampleAttackGroup}, std::pair{kSampleLateSpell, kSampleLateGroup},
                                    std::pair{kSampleNewObtainSpell, kSampleNewObtainGroup}}) {
    const size_t spell = w.AddRecord();
    w.PutKey(spell, id);
    w.PutI32(spell, 8, 1);  // learn kind 1, career 0
    if (id == kSampleNewObtainSpell) w.PutI32(spell, 16, 1);  // waits in the new-spell strip
    const size_t group = w.AddRecord();
    w.PutKey(group, groupId);
    w.PutI32(group, 12, -2);  // in no query
    w.PutI32(group, 32, 1);   // shown in the book
  }
  return w;
}

// The sample server's NPC (its config id, an NPC of table 2): the sample look and the sample
// decoration, named as the server names it.
RbinTableWriter SampleNpcWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleNpcTemplateId);
  w.PutText(rec, 4, "船夫");
  w.PutI32(rec, 16, kSampleNpcLookId);
  w.PutText(rec, 32, "墨川水急，客官可要小心。");  // the greeting
  w.PutI32(rec, 20, kSampleNpcDecorationId);
  return w;
}

// The sample NPC's decoration: a common monster (kind 1), no halo, drawn at 1.5 times its size.
RbinTableWriter SampleNpcDecorationWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleNpcDecorationId);
  w.PutI32(rec, 4, 1);
  w.PutI32(rec, 8, 0);
  w.PutF32(rec, 16, kSampleNpcDecorationScale);
  return w;
}

// The sample buff: helpful, removable, its time shown, on display layer 1; the ferryman's two.
RbinTableWriter SampleBuffWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleBuffId);
  w.PutText(rec, 16, "墨护");
  w.PutI32(rec, 24, 1);  // kind: helpful
  w.PutI32(rec, 28, 1);  // can be removed
  w.PutText(rec, 36, "墨色护身");
  w.PutText(rec, 40, "墨色护身");
  w.PutI32(rec, 52, 0);  // time shown
  w.PutI32(rec, 56, kSampleBuffEffect);
  w.PutText(rec, 60, sampleicons::kInkBuff.name);
  w.PutI32(rec, 68, kSampleBuffLayer);
  // The ferryman's: a helpful buff and a harmful one (kind 2), neither removable.
  struct NpcBuff {
    int32_t id;
    const char* name;
    int32_t kind;
    const char* description;
    const char* icon;
  };
  for (const NpcBuff& b : {NpcBuff{kSampleNpcBuffId, "稳舟", 1, "船行平稳。", sampleicons::kOarBuff.name},
                           NpcBuff{kSampleNpcDebuffId, "泥沼", 2, "行动迟缓。", sampleicons::kMireDebuff.name}}) {
    const size_t npc = w.AddRecord();
    w.PutI32(npc, 0, b.id);
    w.PutText(npc, 16, b.name);
    w.PutI32(npc, 24, b.kind);
    w.PutText(npc, 36, b.description);
    w.PutText(npc, 40, b.description);
    w.PutText(npc, 60, b.icon);
  }
  return w;
}

// The sample camp, its prestige levels and its count limit.
RbinTableWriter SampleCampWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleCampId);
  w.PutText(rec, 4, kSampleCampName);
  return w;
}

RbinTableWriter SamplePrestigeLevelWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (const SamplePrestigeLevel& level : kSamplePrestigeLevels) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, level.level);
    w.PutText(rec, 4, level.name);
    w.PutI32(rec, 8, level.threshold);
  }
  return w;
}

RbinTableWriter SampleCountLimitWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleCountLimitId);
  w.PutI32(rec, 4, 1);
  w.PutI16(rec, 8, int16_t(kSampleCountLimitMax));
  return w;
}

// The ferryman's NPC menu: its entry (table 126, keyed by its table id) holds a request leaf
// with an icon and a node that describes the crossing.
constexpr int32_t kFerryRequestFunc = 1;
constexpr int32_t kFerryDescriptionFunc = 2;
constexpr int32_t kFerryDescriptionLeaf = 3;
constexpr int32_t kFerryIcon = 1;
constexpr int32_t kFerryText = 1;
constexpr int32_t kSampleDoubleExpEvents = 1;

RbinTableWriter SampleNpcFuncEntryWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleNpcTemplateId);
  w.PutI32(rec, 8, kFerryRequestFunc);
  w.PutI32(rec, 12, kFerryDescriptionFunc);
  w.PutI32(rec, 16, kSampleEnterInstanceFunc);
  w.PutI32(rec, 20, kSampleWarehouseFunc);
  w.PutI32(rec, 24, kSampleShopFunc);
  w.PutI32(rec, 28, kSampleDoubleExpFunc);
  w.PutI32(rec, 32, kSampleCapitolFunc);
  w.PutI32(rec, 36, kSampleLeaveInstanceFunc);
  w.PutI32(rec, 40, kSampleStableFunc);
  return w;
}

RbinTableWriter SampleNpcFuncIconWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kFerryIcon);
  w.PutText(rec, 8, sampleframe::kFuncMarkName);
  return w;
}

RbinTableWriter SampleNpcFuncTextWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kFerryText);
  w.PutText(rec, 4, "渡口的船一日三班，过河付一文钱。");
  return w;
}

RbinTableWriter SampleNpcFuncTreeWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kFerryRequestFunc);
  w.PutText(rec, 8, "<BLUE>乘船过河");
  w.PutI32(rec, 96, kFerryIcon);
  w.PutI32(rec, 112, 50);  // the generic request
  rec = w.AddRecord();
  w.PutI32(rec, 0, kFerryDescriptionFunc);
  w.PutText(rec, 8, "渡口须知");
  w.PutI32(rec, 12, kFerryText);
  w.PutI32(rec, 16, kFerryDescriptionLeaf);
  w.PutI32(rec, 104, 2);  // the description stays in the dialogue
  rec = w.AddRecord();
  w.PutI32(rec, 0, kFerryDescriptionLeaf);
  w.PutText(rec, 8, "知道了");
  // The ferryman's way into the wheel instance (the instance entry, kind 9), his third row.
  rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleEnterInstanceFunc);
  w.PutText(rec, 8, "进入墨川轮盘");
  w.PutI32(rec, 112, 9);
  w.PutI32(rec, 116, kSampleWheelMapId);
  // His warehouse (the warehouse keeper's function, kind 18), his fourth row.
  rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleWarehouseFunc);
  w.PutText(rec, 8, "打开仓库");
  w.PutI32(rec, 112, 18);
  // His shop (the shop function, kind 1, with its shop id), his fifth row.
  rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleShopFunc);
  w.PutText(rec, 8, "买卖物品");
  w.PutI32(rec, 112, 1);
  w.PutI32(rec, 116, kSampleShopId);
  // His double-experience query (the generic request, kind 50), his sixth row.
  rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleDoubleExpFunc);
  w.PutText(rec, 8, "查询双倍经验");
  w.PutI32(rec, 112, 50);
  w.PutI32(rec, 132, kSampleDoubleExpEvents);
  // His capitol row (the invite form, kind 33), his seventh.
  rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleCapitolFunc);
  w.PutText(rec, 8, "邀请血盟攻城");
  w.PutI32(rec, 112, 33);
  // His way out of an instance (kind 17), his eighth.
  rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleLeaveInstanceFunc);
  w.PutText(rec, 8, "离开副本");
  w.PutI32(rec, 112, 17);
  // His stable (the mount warehouse, kind 55), his ninth.
  rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleStableFunc);
  w.PutText(rec, 8, "打开马厩");
  w.PutI32(rec, 112, 55);
  return w;
}

// The double-experience row's event group (the server answers the request): no events of its own.
RbinTableWriter SampleNpcFuncEventGroupWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleDoubleExpEvents);
  return w;
}

// The sample weapon's equipment configuration (26): configuration 1 is equipment row 1.
RbinTableWriter SampleEquipConfigWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleWeaponConfigId);
  w.PutI32(rec, 4, kSampleWeaponId);
  return w;
}

// The wheel instance (kind 1), the plain one (kind 0) and the QSZ one (kind 7), and their
// configurations (team instances of up to five).
struct SampleInstanceRow {
  int32_t map;
  const char* name;
  int32_t kind;
  const char* description;
  const char* won;
};
constexpr SampleInstanceRow kSampleInstances[] = {
    {kSampleWheelMapId, "墨川轮盘", 1, "轮盘转定，福祸自知。", "轮盘已定"},
    {kSampleQuietMapId, "墨川幽境", 0, "幽境清寂，十刻为限。", "幽境已过"},
    {kSampleQszMapId, "墨川水阵", 7, "水阵连环，连击得赏。", "水阵已破"},
};

RbinTableWriter SampleInstanceInfoWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (const SampleInstanceRow& instance : kSampleInstances) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, instance.map);
    w.PutText(rec, 8, instance.name);
    w.PutI32(rec, 12, instance.kind);
    w.PutText(rec, 16, instance.description);
    w.PutText(rec, 80, instance.won);
    w.PutText(rec, 84, "时辰已过");
    w.PutI32(rec, 88, -1);
  }
  return w;
}

RbinTableWriter SampleInstanceConfigWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (const SampleInstanceRow& instance : kSampleInstances) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, instance.map);
    w.PutText(rec, 4, instance.name);
    w.PutI32(rec, 8, 1);
    w.PutI32(rec, 12, 5);
  }
  return w;
}

RbinTableWriter SampleEntityWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutText(rec, 4, "镖车");
  w.PutI32(rec, 8, kSampleCarriageRow);
  w.PutI32(rec, 16, kSampleNpcLookId);
  const size_t wheel = w.AddRecord();
  w.PutText(wheel, 4, "轮盘");
  w.PutI32(wheel, 8, kSampleWheelRow);
  w.PutI32(wheel, 16, kSampleWheelLookId);
  return w;
}

// The sample weapon: any career (5), level 1, durable, bound on nothing; a weapon (type 1) with
// the sword's look for every gender.
RbinTableWriter SampleEquipWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleWeaponId);
  w.PutText(rec, 4, "墨川长剑");
  w.PutText(rec, 8, kSampleWeaponIcon);
  w.PutText(rec, 12, "渡口铁匠打的剑");
  for (uint32_t at = 20; at <= 32; at += 4) w.PutI32(rec, at, kSampleSwordLookId);
  w.PutI32(rec, 76, 1);    // a weapon
  w.PutI32(rec, 48, 1);    // use level
  w.PutI32(rec, 60, 5);    // every career
  w.PutI32(rec, 64, 100);  // durability
  w.PutI32(rec, 52, kSampleEquipAttributeLevel);
  AddSampleBracer(w);
  return w;
}

// The family's buildings: the hall at levels 1 to 3, the storehouse at 1 and 2.
RbinTableWriter SampleFamilyBuildingWriter(const GeTableRow& row) {
  struct Building {
    int32_t kind, level;
    const char* name;
  };
  const Building buildings[] = {{1, 1, "议事厅"}, {1, 2, "议事厅"}, {1, 3, "议事厅"}, {2, 1, "仓库"}, {2, 2, "仓库"}};
  RbinTableWriter w(row);
  for (const Building& b : buildings) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, b.kind);
    w.PutText(rec, 4, b.name);
    w.PutI32(rec, 8, b.level);
    w.PutI32(rec, 12, 1000 * b.level);  // money
    w.PutI32(rec, 16, 100 * b.level);   // iron
    w.PutI32(rec, 20, 500 * b.level);   // experience
    w.PutI32(rec, 24, b.level);         // family level needed
    w.PutText(rec, 36, "家族建筑");
  }
  return w;
}

// The family monster's three levels (the monster is the sample NPC's look).
RbinTableWriter SampleFamilyMonsterWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (int32_t level = 1; level <= 3; ++level) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, level);
    w.PutI32(rec, 4, 0);
    w.PutI32(rec, 8, level);
    w.PutText(rec, 12, "家族神兽");
    w.PutI32(rec, 16, 100 * level);
  }
  return w;
}

// One record each: the limits (the totem-watching cost at byte 4) and the challenge's spans.
RbinTableWriter SampleFamilyOneRecordWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  for (uint32_t at = 0; at + 4 <= row.recordSize; at += 4) w.PutI32(rec, at, int32_t(60 * (at / 4 + 1)));
  return w;
}

// The family totems of levels 0 to 9: their ranges.
RbinTableWriter SampleFamilyTotemWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (int32_t level = 0; level < kSampleTotemLevels; ++level) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, level);
    w.PutI32(rec, 4, 1);
    w.PutI32(rec, 8, kSampleTotemRange + level * kSampleTotemRangeStep);
  }
  return w;
}

// Two family tasks taken on automatically.
RbinTableWriter SampleFamilyAutoTaskWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (int32_t kind : {1, 2}) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, kind);
    w.PutI32(rec, 4, 10 * kind);
  }
  return w;
}

// The team platform's experiences, not in id order; the tower needs level 30, above the role's.
RbinTableWriter SampleTeamPlatformWriter(const GeTableRow& row) {
  struct Experience {
    int32_t id;
    const char* group;
    const char* name;
    int32_t minLevel;
  };
  const Experience experiences[] = {
      {3, "副本", "山洞寻宝", 1}, {1, "副本", "古墓探险", 1}, {4, "副本", "高塔试炼", 30}, {2, "活动", "渡口赛舟", 1}};
  RbinTableWriter w(row);
  for (const Experience& e : experiences) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, e.id);
    w.PutText(rec, 8, e.group);
    w.PutText(rec, 12, e.name);
    w.PutI32(rec, 20, e.minLevel);
    w.PutText(rec, 28, std::string(e.name) + "：与同伴一起前往");
  }
  return w;
}

RbinTableWriter SampleFamilyScarWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  w.PutI32(w.AddRecord(), 0, kSampleScarMinutes);
  return w;
}

RbinTableWriter SamplePkNameColourWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (const SamplePkNameColour& c : kSamplePkNameColours) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, c.key);
    w.PutI32(rec, 4, c.red);
    w.PutI32(rec, 8, c.green);
    w.PutI32(rec, 12, c.blue);
  }
  return w;
}

// The mount configuration: one record with the wait after a breeding and no mount spell (the casts' check reads it).
RbinTableWriter SampleMountConfigWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleBreedWaitMinutes);
  w.PutI32(rec, 56, 0);
  return w;
}

// The sample mount's rows: its grade (144), its kind (145), its next level's experience (146), the breeding stone (139) and
// the two refine stones (141 main, 140 accessory).
RbinTableWriter SampleMountWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  switch (row.id) {
    case 144:
      w.PutI32(rec, 0, kSampleMountTemplate);
      w.PutI32(rec, 4, kSampleMountKind);
      w.PutI32(rec, 36, kSampleMountRideLevel);
      w.PutI32(rec, 40, kSampleMountBreedMinutes);
      w.PutI32(rec, 44, kSampleMountBreedLimit);
      w.PutText(rec, 48, kSampleMountGradeName);
      w.PutI32(rec, 76, kSampleMountMaxLevel);
      break;
    case 145:
      w.PutI32(rec, 0, kSampleMountKind);
      w.PutI32(rec, 4, kSampleMountSpecies);
      w.PutText(rec, 8, kSampleMountKindName);
      w.PutI32(rec, 12, kSampleMountMaxLevel);
      w.PutI32(rec, 48, kSampleMountLookId);
      break;
    case 146:
      w.PutI32(rec, 0, kSampleMountSpecies);
      w.PutI32(rec, 4, kSampleMountLevel);
      w.PutI32(rec, 8, kSampleMountLevelExp);
      break;
    case 139:
      w.PutI32(rec, 0, kSampleShortcutGoods);
      w.PutI32(rec, 4, kSampleBreedStoneLevel);
      w.PutI32(rec, 8, kSampleBreedStonePercent);
      w.PutI32(rec, 12, kSampleMountTemplate);
      break;
    case 141:
      w.PutI32(rec, 0, kSampleShortcutGoods);
      w.PutI32(rec, 4, kSampleMainStoneKind);
      w.PutI32(rec, 8, 1);
      break;
    default:
      w.PutI32(rec, 0, kSampleMaterialGoods);
      w.PutI32(rec, 4, kSampleAccessoryKind);
      w.PutI32(rec, 8, 1);
      break;
  }
  return w;
}

RbinTableWriter SampleMessagePushWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleMessagePushId);
  w.PutText(rec, 4, kSampleMessagePushTitle);
  w.PutText(rec, 8, kSampleMessagePushContent);
  w.PutI32(rec, 12, 1);
  w.PutI32(rec, 16, 1);
  return w;
}

// The memory gate's repair prices (191): ordinals 1, 2 and 3 at 1000, 2000 and 5000 (cost type 1).
RbinTableWriter SampleRepairCostWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (int32_t ordinal : {1, 2, 3}) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, ordinal);
    w.PutI32(rec, 4, ordinal == 3 ? 5000 : ordinal * 1000);
    w.PutI32(rec, 8, 1);
  }
  return w;
}

// The live skill (192), its recipes (193; drawing, job material and metal of the sample goods)
// and its level-up steps as a family member (194) and an actor (195).
RbinTableWriter SampleLiveSkillWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  if (row.id == 192) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, kSampleLiveSkill);
    w.PutText(rec, 4, kSampleLiveSkillName);
    w.PutI32(rec, 8, 2);
    w.PutText(rec, 12, kSampleLiveSkillIcon);
    w.PutText(rec, 16, "以刀刻石，成器成印");
    w.PutI32(rec, 28, 1);
    w.PutI32(rec, 36, 1);
    w.PutI32(rec, 40, 1);
    const size_t gem = w.AddRecord();
    w.PutI32(gem, 0, kSampleComposeSkill);
    w.PutText(gem, 4, kSampleComposeSkillName);
    w.PutI32(gem, 8, 3);
    w.PutText(gem, 12, kSampleLiveSkillIcon);
    w.PutText(gem, 16, "合灵石，炼灵丹");
  } else if (row.id == 193) {
    // The compose skill's recipes: spirit stone from the materials, elixir from the goods.
    for (const SampleComposeRecipe& r : kSampleComposeRecipes) {
      const size_t rec = w.AddRecord();
      w.PutI32(rec, 0, r.id);
      w.PutText(rec, 4, r.name);
      w.PutI32(rec, 8, kSampleComposeSkill);
      w.PutText(rec, 16, r.className);
      w.PutI32(rec, 76, r.energy);
      w.PutI32(rec, 80, 2);
      w.PutI32(rec, 84, r.product);
      w.PutI32(rec, 88, 1);
      w.PutI32(rec, 104 + 8, r.material);
      w.PutI32(rec, 104 + 12, r.need);
    }
    for (const SampleRecipe& r : kSampleRecipes) {
      const size_t rec = w.AddRecord();
      w.PutI32(rec, 0, r.id);
      w.PutText(rec, 4, r.id == 1 ? "石印" : "玉印");
      w.PutI32(rec, 8, kSampleLiveSkill);
      w.PutText(rec, 16, "印");
      w.PutI32(rec, 48, r.minLevel);
      w.PutI32(rec, 80, 1);
      w.PutI32(rec, 84, kSampleShortcutGoods);
      w.PutI32(rec, 88, 1);
      const int32_t mats[3][4] = {{1, 1, kSampleShortcutGoods, 1}, {1, 2, kSampleMaterialGoods, 2}, {1, 4, kSampleShortcutGoods, 1}};
      for (int m = 0; m < 3; ++m)
        for (int k = 0; k < 4; ++k) w.PutI32(rec, uint32_t(104 + 20 * m + 4 * k), mats[m][k]);
      w.PutI32(rec, 264, r.productLevel);
    }
    const size_t stamp = w.AddRecord();
    w.PutI32(stamp, 0, kSampleStampRecipe);
    w.PutText(stamp, 4, kSampleStampName);
    w.PutI32(stamp, 8, kSampleLiveSkill);
    w.PutText(stamp, 16, "印");
    w.PutI32(stamp, 48, kSampleStampLevel);
    w.PutI32(stamp, 80, 1);
    w.PutI32(stamp, 84, kSampleShortcutGoods);
    w.PutI32(stamp, 88, 1);
    const int32_t drawing[4] = {1, 1, kSampleMaterialGoods, 1};
    for (int k = 0; k < 4; ++k) w.PutI32(stamp, uint32_t(104 + 4 * k), drawing[k]);
    w.PutI32(stamp, 264, kSampleStampProductLevel);
  } else {
    for (int32_t level = 1; level <= 5; ++level) {
      const size_t rec = w.AddRecord();
      w.PutI32(rec, 0, kSampleLiveSkill);
      if (row.id == 194) {
        w.PutI32(rec, 4, level);
        w.PutI32(rec, 8, level);
      } else {
        w.PutI32(rec, 4, 1);
        w.PutI32(rec, 8, level);
        w.PutI32(rec, 24 + 4, 100 * level);  // the first cost's money
      }
    }
  }
  return w;
}

// Warehouse extension slots (54): the n-th slot costs n x 10000 silver.
RbinTableWriter SampleWarehouseSlotWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (int32_t key = 1; key <= 6; ++key) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, key);
    w.PutI32(rec, 8, key * 10000);
  }
  return w;
}

// Money limits (166) of levels 1 to 100: bag, warehouse, trade, mail, stall item and stall.
RbinTableWriter SampleMoneyLimitWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (int32_t level = 1; level <= 100; ++level) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, level);
    const int64_t limits[6] = {2000000000, 1000000000, 100000000, 10000000, 100000000, 1000000000};
    for (uint32_t i = 0; i < 6; ++i) w.PutI64(rec, 8 + 8 * i, limits[i]);
  }
  return w;
}

// The sample tower's level: its layer (150), reward group (151), race (152) and box (153).
RbinTableWriter SampleTowerWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  switch (row.id) {
    case 150:
      w.PutI32(rec, 0, kSampleTowerLevel);
      w.PutI32(rec, 4, 0);  // selectable
      w.PutI32(rec, 8, 1);  // enter level
      w.PutI32(rec, 16, kSampleTowerRace);
      w.PutI32(rec, 28, kSampleTowerGuardId);
      w.PutI32(rec, 32, 1200);  // fight points
      w.PutText(rec, 44, kSampleTowerFirstTip);
      w.PutText(rec, 36, kSampleTowerSecondTip);
      w.PutI32(rec, 80, kSampleTowerGuardId);
      w.PutI32(rec, 84, kSampleTowerGuardCount);
      w.PutI32(rec, 88, kSampleTowerMissingMonster);
      w.PutI32(rec, 92, 1);
      break;
    case 151:
      w.PutI32(rec, 0, kSampleTowerRewardGroup);
      w.PutI32(rec, 4, kSampleTowerExp);
      break;
    case 152:
      w.PutI32(rec, 0, kSampleTowerRace);
      w.PutI32(rec, 4, 1);
      w.PutI32(rec, 8, kSampleTowerBox);  // career 0
      w.PutI32(rec, 28, kSampleTowerRewardGroup);
      break;
    default:
      w.PutI32(rec, 0, kSampleTowerBox);
      w.PutText(rec, 4, kSampleTowerBoxName);
      w.PutI32(rec, 8, 1);  // goods
      w.PutI32(rec, 12, kSampleShortcutGoods);
      break;
  }
  return w;
}

// The sample's online-time activity (table 231): the whole year at any level, three rewards after
// 10, 30 and 60 minutes online, their indexes 0 to 2; no affixed lottery.
RbinTableWriter SampleOnlineActivityWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, 1);
  w.PutI32(rec, 4, 1);
  w.PutI32(rec, 8, 150);
  w.PutText(rec, 12, "2026-01-01 00:00:00");
  w.PutText(rec, 16, "2026-12-31 23:59:59");
  w.PutText(rec, 20, "2026-01-01 00:00:00");
  w.PutText(rec, 24, "2026-12-31 23:59:59");
  for (int32_t k = 0; k < 3; ++k) {
    w.PutI32(rec, 28 + 4 * size_t(k), (k == 0 ? 10 : k == 1 ? 30 : 60) * 60);
    w.PutI32(rec, 40 + 4 * size_t(k), k);
  }
  return w;
}

// The tower's guard (table 4): its own look.
RbinTableWriter SampleMonsterWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  w.PutI32(rec, 0, kSampleTowerGuardId);
  w.PutText(rec, 4, kSampleTowerGuardName);
  w.PutI32(rec, 12, kSampleTowerGuardLookId);
  return w;
}

RbinTableWriter SampleAuctionRulesWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  const size_t rec = w.AddRecord();
  for (size_t i = 0; i < 9; ++i) w.PutI32(rec, uint32_t(4 * i), kSampleAuctionRules[i]);
  return w;
}

// The boss page: monster, refresh kind, page, portrait background, map icon.
RbinTableWriter SampleBossViewWriter(const GeTableRow& row) {
  RbinTableWriter w(row);
  for (const auto& [monster, kind] : {std::pair{kSampleFieldBossId, 1}, std::pair{kSampleFortBossId, 2}}) {
    const size_t rec = w.AddRecord();
    w.PutI32(rec, 0, monster);
    w.PutI32(rec, 4, kind);
    w.PutText(rec, 24, kSampleBossPage);
    w.PutText(rec, 28, "Boss_Bg");
    w.PutText(rec, 32, "Boss_MapIcon");
  }
  return w;
}

bool WriteRowFile(SetWriter& out, const GeTableRow& row, uint32_t count, const std::string& tableDir) {
  if (row.id == 208 && count == 0) return out.Write(SampleAuctionRulesWriter(row), tableDir + row.file);
  if (row.id == 209 && count == 0) return out.Write(SampleBossViewWriter(row), tableDir + row.file);
  if (row.id == 54 && count == 0) return out.Write(SampleWarehouseSlotWriter(row), tableDir + row.file);
  if (IsSampleToDoTable(row) && count == 0) return out.Write(SampleToDoWriter(row), tableDir + row.file);
  if (row.id == 166 && count == 0) return out.Write(SampleMoneyLimitWriter(row), tableDir + row.file);
  if (row.id == 191 && count == 0) return out.Write(SampleRepairCostWriter(row), tableDir + row.file);
  if (row.id >= 192 && row.id <= 195 && count == 0) return out.Write(SampleLiveSkillWriter(row), tableDir + row.file);
  if (row.id == 227 && count == 0) return out.Write(SampleMessagePushWriter(row), tableDir + row.file);
  if (row.id == 149 && count == 0) return out.Write(SampleMountConfigWriter(row), tableDir + row.file);
  if ((row.id == 139 || row.id == 140 || row.id == 141 || (row.id >= 144 && row.id <= 146)) && count == 0)
    return out.Write(SampleMountWriter(row), tableDir + row.file);
  if (row.id == 1 && count == 0) return out.Write(SampleEquipWriter(row), tableDir + row.file);
  if (row.id == 26 && count == 0) return out.Write(SampleEquipConfigWriter(row), tableDir + row.file);
  if (row.id == 24 && count == 0) return out.Write(SampleEquipSetWriter(row), tableDir + row.file);
  if (row.id == 25 && count == 0) return out.Write(SampleEquipParamWriter(row), tableDir + row.file);
  if (row.id == 46 && count == 0) return out.Write(SampleCampWriter(row), tableDir + row.file);
  if (row.id == 48 && count == 0) return out.Write(SamplePrestigeLevelWriter(row), tableDir + row.file);
  if (row.id == 60 && count == 0) return out.Write(SampleFamilyScarWriter(row), tableDir + row.file);
  if (row.id == 13 && count == 0) return out.Write(SamplePkNameColourWriter(row), tableDir + row.file);
  if (row.id == 69 && count == 0) return out.Write(SampleTeamPlatformWriter(row), tableDir + row.file);
  if (row.id == 61 && count == 0) return out.Write(SampleFamilyBuildingWriter(row), tableDir + row.file);
  if (row.id == 58 && count == 0) return out.Write(SampleFamilyMonsterWriter(row), tableDir + row.file);
  if ((row.id == 66 || row.id == 198) && count == 0) return out.Write(SampleFamilyOneRecordWriter(row), tableDir + row.file);
  if (row.id == 67 && count == 0) return out.Write(SampleFamilyAutoTaskWriter(row), tableDir + row.file);
  if (row.id == 59 && count == 0) return out.Write(SampleFamilyTotemWriter(row), tableDir + row.file);
  if (row.id == 252 && count == 0) return out.Write(SampleCountLimitWriter(row), tableDir + row.file);
  if (IsPathList(row) && count == 0) return out.Write(SamplePathListWriter(row), tableDir + row.file);
  if (row.id == 113 && count == 0) return out.Write(SampleSoundIdWriter(row), tableDir + row.file);
  if (row.id == 154 && count == 0) return out.Write(SampleSoundKeyWriter(row), tableDir + row.file);
  if (row.id == 20 && count == 0) return out.Write(SampleSpellWriter(row), tableDir + row.file);
  if (row.id == 21 && count == 0) return out.Write(SampleSpellLearnWriter(row), tableDir + row.file);
  if (row.id == 10 && count == 0) return out.Write(SampleQuestWriter(row), tableDir + row.file);
  if (row.id == 114 && count == 0) return out.Write(SampleGameErrorWriter(row), tableDir + row.file);
  if (row.id == 17 && count == 0) return out.Write(SampleMessageInfoWriter(row), tableDir + row.file);
  if (row.id == 28 && count == 0) return out.Write(SampleNpcLookWriter(row), tableDir + row.file);
  if (row.id == 116 && count == 0) return out.Write(SampleCompanionWriter(row), tableDir + row.file);
  if (row.id == 2 && count == 0) return out.Write(SampleNpcWriter(row), tableDir + row.file);
  if (row.id == 16 && count == 0) return out.Write(SampleBuffWriter(row), tableDir + row.file);
  if (row.id == 188 && count == 0) return out.Write(SampleNpcDecorationWriter(row), tableDir + row.file);
  if (row.id == 49 && count == 0) return out.Write(SampleAchievementWriter(row), tableDir + row.file);
  if (row.id == 51 && count == 0) return out.Write(SampleAchvTypeWriter(row), tableDir + row.file);
  if (row.id == 52 && count == 0) return out.Write(SampleAchvLevelWriter(row), tableDir + row.file);
  if (row.id == 55 && count == 0) return out.Write(SampleTitleWriter(row), tableDir + row.file);
  if (row.id == 118 && count == 0) return out.Write(SampleFortWriter(row), tableDir + row.file);
  if (row.id == 31 && count == 0) return out.Write(SampleInstanceInfoWriter(row), tableDir + row.file);
  if (row.id == 33 && count == 0) return out.Write(SampleInstanceConfigWriter(row), tableDir + row.file);
  if (row.id == 15 && count == 0) return out.Write(SampleEntityWriter(row), tableDir + row.file);
  if (row.id == 126 && count == 0) return out.Write(SampleNpcFuncEntryWriter(row), tableDir + row.file);
  if (row.id == 127 && count == 0) return out.Write(SampleNpcFuncIconWriter(row), tableDir + row.file);
  if (row.id == 128 && count == 0) return out.Write(SampleNpcFuncTextWriter(row), tableDir + row.file);
  if (row.id == 129 && count == 0) return out.Write(SampleNpcFuncTreeWriter(row), tableDir + row.file);
  if (row.id == 130 && count == 0) return out.Write(SampleNpcFuncEventGroupWriter(row), tableDir + row.file);
  if (row.id >= 150 && row.id <= 153 && count == 0) return out.Write(SampleTowerWriter(row), tableDir + row.file);
  if (row.id == 4 && count == 0) return out.Write(SampleMonsterWriter(row), tableDir + row.file);
  if (row.id == 231 && count == 0) return out.Write(SampleOnlineActivityWriter(row), tableDir + row.file);
  return out.Write(SampleRowWriter(row, count), tableDir + row.file);
}

bool WriteGoodsFiles(SetWriter& out, const GeTableRow& row, uint32_t count, const std::string& tableDir) {
  for (const GeGoodsFile& file : kGoodsFiles) {
    RbinWriter w(file.recordSize);
    if (file.linkAt == 0) {
      w.DeclareTextField(kGoodsNameAt);
      w.DeclareTextField(kGoodsIconAt);
    }
    // The sample set's goods: kSampleShortcutGoods, the skill bar's, kSampleMaterialGoods and
    // kSampleSoulGemExpGoods.
    const uint32_t records = count == 0 ? 3 : count;
    for (uint32_t r = 0; r < records; ++r) {
      const size_t rec = w.AddRecord();
      w.PutI32(rec, 0, int32_t(r + 1));
      if (file.linkAt == 0) {
        const bool material = count == 0 && int32_t(r + 1) == kSampleMaterialGoods;
        const bool soulGemExp = count == 0 && int32_t(r + 1) == kSampleSoulGemExpGoods;
        w.PutText(rec, kGoodsNameAt, material     ? std::string(kSampleMaterialName)
                                     : soulGemExp ? std::string(kSampleSoulGemExpName)
                                                  : "物品" + std::to_string(r + 1));
        if (count == 0) w.PutText(rec, kGoodsIconAt, material ? kSampleMaterialIcon : kSampleGoodsIcon);
        if (count == 0) w.PutI32(rec, kGoodsMaxAddAt, kSampleGoodsStack);
        if (count == 0) w.PutI32(rec, kGoodsMaxHoldAt, kSampleGoodsMaxHold);
        if (material) w.PutI32(rec, kGoodsBagKindAt, 2);
        for (const GeGoodsFile& side : kGoodsFiles)
          if (side.linkAt) w.PutI32(rec, side.linkAt, int32_t(r + 1));
      } else if (file.member == &taggoods_info::condition && count == 0 && int32_t(r + 1) == kSampleSoulGemExpGoods) {
        w.PutI32(rec, kGoodsUseConditionsAt, 3);  // soul-gem experience
      }
    }
    if (!out.Write(w, tableDir + row.file + file.suffix)) return false;
  }
  return true;
}

// The path list's companion: the readings of the name and description every record has.
bool WritePathListPinyin(SetWriter& out, uint32_t count, const std::string& configDir) {
  PathListPinyinWriter pinyin;
  if (count == 0)
    for (const SamplePathRow& p : SamplePathRows())
      if (!pinyin.AddRecord(p.name, p.desc, p.nameReadings, p.descReadings)) return false;
  for (uint32_t r = 0; r < count; ++r)
    if (!pinyin.AddRecord(SampleTextOf(r), SampleTextOf(r))) return false;
  return out.WriteBytes(pinyin.Build(), configDir + pathlist_pinyin::kFileName);
}

// The pinyin table: the readings of the path list's names and descriptions, the goods' and the
// sample mall's names; every other character has none.
bool WritePinyinTable(SetWriter& out, const std::string& configDir) {
  PinyinTableWriter table;
  for (const SamplePathRow& p : SamplePathRows()) {
    std::vector<std::string> name, desc;
    for (const std::string& r : p.nameReadings) name.push_back(GbkToUpperAscii(r));
    for (const std::string& r : p.descReadings) desc.push_back(GbkToUpperAscii(r));
    if (!table.AddText(p.name, name) || !table.AddText(p.desc, desc)) return false;
  }
  const std::pair<const char*, std::vector<std::string>> names[] = {
      {"物品", {"WU", "PIN"}},
      {kSampleMaterialName, {"QI", "LING", "SHI"}},
      {"回春丹", {"HUI", "CHUN", "DAN"}},
      {"坐骑礼包", {"ZUO", "QI", "LI", "BAO"}},
      {"限购宝箱", {"XIAN", "GOU", "BAO", "XIANG"}},
      {"热卖丹药", {"RE", "MAI", "DAN", "YAO"}},
  };
  for (const auto& [text, readings] : names)
    if (!table.AddText(text, readings)) return false;
  const std::vector<uint8_t> bytes = table.Build();
  return !bytes.empty() && out.WriteBytes(bytes, configDir + pinyin_table::kFileName);
}

// The arrange order's trees of the bag's two pages and of the warehouse.
bool WriteSortTrees(SetWriter& out, const std::string& configDir) {
  const std::vector<uint8_t> tree = SortTreeWriter::SampleTree().Build();
  for (const char* name : {"NormalBagSort.bin", "StuffBagSort.bin", "StoreSort.bin"})
    if (!out.WriteBytes(tree, configDir + name)) return false;
  return true;
}

}  // namespace

RbinTableWriter SampleRowWriter(const GeTableRow& row, uint32_t count) {
  RbinTableWriter w(row);
  for (uint32_t r = 0; r < count; ++r) {
    const size_t rec = w.AddRecord();
    for (uint32_t pos = 0; pos + 4 <= row.recordSize; pos += 4) {
      if (w.IsTextField(pos)) {
        w.PutText(rec, pos, SampleTextOf(r));
      } else {
        w.PutI32(rec, pos, int32_t((pos / 4 + 1) * 100 + r % 50));
      }
    }
    w.PutKey(rec, int32_t(r + 1));
    w.PutKey(rec, KeyTextOf(r));
    ShapeSampleRecord(row, w, rec, r);
  }
  return w;
}

uint32_t BenchmarkRecordCount(const GeTableRow& row) {
  if (!row.readsFile) return kGoodsBenchmarkCount;
  const uint64_t n = kBenchmarkFileBytes / std::max<uint32_t>(row.recordSize, 1);
  return uint32_t(std::clamp<uint64_t>(n, 16, 20000));
}

bool WriteSampleTables(const std::string& tableDir, const std::string& configDir, const SampleTableOptions& options,
                       SampleTableReport* report) {
  SampleTableReport local;
  SampleTableReport* r = report ? report : &local;
  *r = SampleTableReport{};
  SetWriter out(options, r);
  std::vector<const GeTableRow*> rows(GeTableRegistrations().begin(), GeTableRegistrations().end());
  for (const GeTableRow& row : GeTableCatalogue())
    if (row.id == -1 && std::find(rows.begin(), rows.end(), &row) == rows.end()) rows.push_back(&row);  // buff sub-tables
  for (const GeTableRow* row : rows) {
    const uint32_t count = options.benchmarkCounts ? BenchmarkRecordCount(*row) : 0;
    const bool ok = row->readsFile ? WriteRowFile(out, *row, count, tableDir) : WriteGoodsFiles(out, *row, count, tableDir);
    if (!ok) return false;
    if (IsPathList(*row) && !WritePathListPinyin(out, count, configDir)) return false;
  }
  return WritePinyinTable(out, configDir) && WriteSortTrees(out, configDir);
}

}  // namespace rbin
