// The generator of the game's table files: one valid file per registration of the table
// registry and per buff sub-table, the six goods files, the path list's pinyin companion and the
// pinyin table of the name searches (the readings of the sample names).
// The sample set has no records but its one quest, its one weapon, its one buff, its one NPC with its look and decoration, the ferryman's path row, the role's normal attack, an untaught spell, one goods and the to-do list of SampleToDoTables.h; the benchmark set has every file at a realistic count
// (about 40 MB in all).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "GameSource/ZQGameLib/tables/GeTableCatalogue.h"
#include "tools/rbin/RbinTableWriter.h"

namespace rbin {

enum class SampleScramble { Plain, Scrambled, Alternate };  // Alternate: every other file scrambled

// The sample set's quests: the role's quest, handed in to the ferryman, and the quest the
// ferryman gives after it.
constexpr int32_t kSampleQuestId = 1;
constexpr int32_t kSampleFollowUpQuestId = 2;
// The sample broadcast text (table 17): the ferry's boats and boatman, "v1" and "v2".
constexpr int32_t kSampleBroadcastId = 3001;
// The role's normal attack in the spell and spell-learn tables, and its spell group.
constexpr int32_t kSampleAttackSpell = 1101;  // not the NPC's sample spell 1001 (Spell.data)
constexpr int32_t kSampleAttackGroup = 100;
// The skill bar's sample entries: a spell of the role's career nobody teaches it, and one goods
// (the goods files' one sample record); their icons and the normal attack's are icons of the
// sample "Icons" atlas (imagegen).
constexpr int32_t kSampleUntaughtSpell = 1102;
constexpr int32_t kSampleUntaughtGroup = 101;
constexpr int32_t kSampleShortcutGoods = 1;
// A spell of the role's career the server teaches a while after the bar came (slot 3).
constexpr int32_t kSampleLateSpell = 1103;
constexpr int32_t kSampleLateGroup = 102;
constexpr char kSampleLateIcon[] = "spell_thunder";
// A spell taught with the late one that waits in the skill bar's new-spell strip (its learn
// record's flag) instead of going to the bar.
constexpr int32_t kSampleNewObtainSpell = 1104;
constexpr int32_t kSampleNewObtainGroup = 103;
constexpr char kSampleNewObtainIcon[] = "spell_shield";
constexpr char kSampleAttackIcon[] = "spell_attack";
constexpr char kSampleUntaughtIcon[] = "spell_wind";
constexpr char kSampleGoodsIcon[] = "item_goods";
// The second goods record: a material (it belongs in the materials bag), its icon
// "item_material" of the "Icons" atlas.
constexpr int32_t kSampleMaterialGoods = 2;
constexpr char kSampleMaterialIcon[] = "item_material";
constexpr char kSampleMaterialName[] = "器灵石";
// The third goods record: soul-gem experience goods (its first use condition is of type 3), the
// sample goods' icon.
constexpr int32_t kSampleSoulGemExpGoods = 3;
constexpr char kSampleSoulGemExpName[] = "灵魄丹";
// The sample mount (--mount of the sample server): its template (the sample goods' record, so its
// slot shows the goods' icon; its row of the mount table), its kind with its own look (the model
// "Monster\H001.kfm", standing on its origin), and the refine stones: the sample goods is the main stone, the material the
// accessory, both from level 1.
constexpr int32_t kSampleMountTemplate = kSampleShortcutGoods;
constexpr int32_t kSampleMountKind = 1;
constexpr int32_t kSampleMountLookId = 7;
constexpr int32_t kSampleMountSpecies = 1;
constexpr int32_t kSampleMountRideLevel = 1;
constexpr int32_t kSampleMountBreedLimit = 5;
// A breeding's time (the grade's, 2 hours) and the wait after it (the mount table 149's, 30 minutes).
constexpr int32_t kSampleMountBreedMinutes = 120, kSampleBreedWaitMinutes = 30;
constexpr int32_t kSampleMountMaxLevel = 10;
constexpr int32_t kSampleMountLevel = 3;
constexpr int32_t kSampleMountLevelExp = 500;
constexpr char kSampleMountGradeName[] = "乌骓";
constexpr char kSampleMountKindName[] = "骏马";
constexpr int32_t kSampleMainStoneKind = 1, kSampleAccessoryKind = 7;
// The breeding stone (table 139): the sample goods from level 1, 30 in 100, its baby the sample
// mount's grade.
constexpr int32_t kSampleBreedStoneLevel = 1, kSampleBreedStonePercent = 30;
// The sample role's worn weapon (equipment table row): every career from level 1, its icon
// "weapon" of the "Icons" atlas.
constexpr int32_t kSampleWeaponId = 1;
constexpr char kSampleWeaponIcon[] = "weapon";
// The weapon's look (a row of the appearance table for every gender): the weapon module "Sword",
// the model "Weapons\Sword.nif"; the scripts put it on the right hand's bone.
constexpr int32_t kSampleSwordLookId = 2;
constexpr char kSampleSwordModule[] = "Sword";
// The sample goods' largest stack.
constexpr int32_t kSampleGoodsStack = 10;
// The one look of the sample NPC appearance table: the sample NPC model "N001".
constexpr int32_t kSampleNpcLookId = 1;
// The sample companion: row 1 of the companion table (116), whose look (table 28) is the model
// "Monster\M001.kfm" at 0.6 of its size; the role and the mate summon it.
constexpr int32_t kSampleCompanionConfigId = 1;
constexpr int32_t kSampleCompanionLookId = 3;
constexpr float kSampleCompanionScale = 0.6f;
// The companion row's spirit for its next level (it is the worn soul gem's row too).
constexpr int64_t kSampleCompanionLevelUpSpirit = 1000;
// The companion row's soul capacity (it fills the shikigami frame's soul bar).
constexpr int32_t kSampleCompanionSoulCapacity = 200;
// The look every NPC sprite wears (table 28): the model "Monster\S001.kfm".
constexpr int32_t kSampleSpriteLookId = 603360133;
// The look of the NPC that brings the ferryman's sprite: a kind that draws no model, with no name
// plate, shadow or radar mark, not selectable; only its sprite shows.
constexpr int32_t kSampleSpriteNpcLookId = 4;
constexpr int16_t kSampleNoModelKind = 4;
// The sample NPC's template id (the sample server's config id) and its voice lines: the
// greeting by sound key, the standing and moving lines from its look.
constexpr int32_t kSampleNpcTemplateId = 101;
constexpr char kSampleNpcGreetingKey[] = "VNS_101";
constexpr char kSampleNpcGreeting[] = "voice/npc_greet";
constexpr char kSampleNpcStandVoice[] = "voice/npc_stand";
constexpr char kSampleNpcMoveVoice[] = "voice/npc_move";
// The sample NPC's appearance decoration (table 188) and its scale.
constexpr int32_t kSampleNpcDecorationId = 1;
constexpr float kSampleNpcDecorationScale = 1.5f;
// The sample path list's ferryman row (NPC 101 of the sample world 1001), where quest
// texts' NPC links point.
constexpr int32_t kSampleFerrymanPathId = 1;
constexpr int32_t kSampleFerrymanNpcId = 101;
constexpr int32_t kSampleMapId = 1001;
// The family totems' ranges (table 59): level n reaches kSampleTotemRange + n x kSampleTotemRangeStep.
constexpr int32_t kSampleTotemRange = 75, kSampleTotemRangeStep = 25, kSampleTotemLevels = 10;
// The sample wheel instance (a map of table 31 and 33, none of table 19: the scene stays) and the
// ferryman's NPC function that enters it (tables 126 and 129: his menu's third row).
constexpr int32_t kSampleWheelMapId = 1101;
// The sample's plain instance (a map of table 31 and 33 of the default kind, ten minutes to run).
constexpr int32_t kSampleQuietMapId = 1102;
// The sample's QSZ instance (kind 7 of tables 31 and 33), entered on the sample server's word.
constexpr int32_t kSampleQszMapId = 1103;
// The escort carriage's entity row (table 15, its trigger id): the ferryman's look, named "镖车".
constexpr int32_t kSampleCarriageRow = 31;
// The wheel instance's wheel: its entity row (table 15) and that row's look (table 28), the mesh
// "Monster\Wheel.nif" (tools/nif/SampleWheel.h).
constexpr int32_t kSampleWheelRow = 32;
constexpr int32_t kSampleWheelLookId = 5;
constexpr int32_t kSampleEnterInstanceFunc = 4;
// The ferryman's warehouse row (executor kind 18), his fourth.
constexpr int32_t kSampleWarehouseFunc = 5;
// The ferryman's shop row (executor kind 1, its shop id), his fifth; the shop sells the sample
// weapon by its equipment configuration (table 26).
constexpr int32_t kSampleShopFunc = 6;
constexpr int32_t kSampleShopId = 31;
// The ferryman's double-experience query (the generic request, kind 50), his sixth row; the
// sample server answers it with the stored time.
constexpr int32_t kSampleDoubleExpFunc = 7;
// The ferryman's capitol row (executor kind 33: the capitol war's invite form), his seventh.
constexpr int32_t kSampleCapitolFunc = 8;
// The ferryman's way out of an instance (executor kind 17: the instance panel's leave question), his
// eighth.
constexpr int32_t kSampleLeaveInstanceFunc = 9;
// The ferryman's stable (executor kind 55: the mount warehouse's open request), his ninth row.
constexpr int32_t kSampleStableFunc = 41;
constexpr int32_t kSampleWeaponConfigId = 1;
// What the role may hold of each sample goods (the shop's batch limit).
constexpr int32_t kSampleGoodsMaxHold = 20;
constexpr int32_t kSampleFerrymanX = 3328, kSampleFerrymanY = 3828;
// The NPC list's other two rows on the sample map: a shop and a monster (no NPC of the sample).
constexpr int32_t kSampleShopPathId = 2, kSampleShopNpcId = 102;
constexpr int32_t kSampleShopX = 2600, kSampleShopY = 3400;
constexpr int32_t kSampleMonsterPathId = 3, kSampleMonsterNpcId = 201;
constexpr int32_t kSampleMonsterX = 4200, kSampleMonsterY = 4000;
// The auction house's rules (table 208): 12 to 48 hours, a deposit of 1 % and at least 50, a deal
// fee of 5 % and at least 10, a cancel fee of 2 % and at least 5, bids raised by 5 %.
constexpr int32_t kSampleAuctionRules[9] = {12, 48, 100, 50, 500, 10, 200, 5, 500};
// The boss page (table 209): the river's monster as a field boss and a fort boss, neither with a
// spawn point (a boss on the sample map would stand on its world map).
constexpr char kSampleBossPage[] = "渡口首领";
constexpr int32_t kSampleFieldBossId = kSampleMonsterNpcId, kSampleFortBossId = 202;

// The sample buff the sample server puts on the role: a normal buff (res_buff.rbin) on display
// layer 1 whose effect number names its status cinematic "status<kSampleBuffEffect>.cmt"
// (Spell.data), which tints the character.
constexpr int32_t kSampleBuffId = 2001;
constexpr int32_t kSampleBuffEffect = 2050;
constexpr int32_t kSampleBuffLayer = 1;
constexpr float kSampleBuffTint[3] = {1.0f, 0.35f, 1.0f};  // red, green, blue
// The ferryman's buff and debuff (the sample server adds both on him): no status cinematic, each
// with its own icon.
constexpr int32_t kSampleNpcBuffId = 2002;
constexpr int32_t kSampleNpcDebuffId = 2003;

// The sample tower's level 12 (tables 150 to 153): race 1201 with its experience given again,
// reward group 12 (3600 experience), career 0's goods box of the shortcut goods, the guard
// monster (table 4) of its own look (table 28) to beat three times, and a second target without
// a monster row; two recommendation texts (at 44, then 36).
constexpr int32_t kSampleTowerLevel = 12, kSampleTowerRace = 1201, kSampleTowerRewardGroup = 12;
constexpr int32_t kSampleTowerExp = 3600, kSampleTowerBox = 1201;
constexpr int32_t kSampleTowerGuardId = 301, kSampleTowerGuardLookId = 6, kSampleTowerGuardCount = 3;
constexpr int32_t kSampleTowerMissingMonster = 302;
constexpr char kSampleTowerGuardName[] = "守塔石将";
constexpr char kSampleTowerBoxName[] = "十二层宝箱";
constexpr char kSampleTowerFirstTip[] = "先清小怪";
constexpr char kSampleTowerSecondTip[] = "再战石将";

// The sample world's music key (table 154) and the music it names.
constexpr char kSampleMapMusicKey[] = "BGM_1001";
constexpr char kSampleMapMusic[] = "music/sample_world";

// The sample achievements (table 49): one without requirements, and a two-step series whose
// first step the sample server reports completed; their category (table 51) and the level rows
// (table 52) at 0, 10 and 100 points.
constexpr int32_t kSampleAchvFirstSteps = 1;  // no requirements, 10 points
constexpr int32_t kSampleAchvSeriesHead = 2;  // 5 points, then 3
constexpr int32_t kSampleAchvSeriesNext = 3;
constexpr int32_t kSampleAchvCategory = 10;
constexpr int32_t kSampleAchvThreeKills = 4;  // statistic 12001 at 3, 5 points
constexpr int32_t kSampleKillStatistic = 12001;

// The sample titles (table 55): the one the role owns on entering and the one the sample server
// gives it in the world.
constexpr int32_t kSampleTitleOwned = 1;
constexpr int32_t kSampleTitleGained = 2;
constexpr int32_t kSampleTitleMarried = 3;  // a marriage title, worn by the role

// The sample camp (table 46) and its prestige levels (table 48: thresholds 0, 100, 300 and
// 1000); the sample server syncs the role at 150 (level 2) and later moves it to 350 (level 3).
constexpr int32_t kSampleCampId = 3;
constexpr char kSampleCampName[] = "墨川盟";
struct SamplePrestigeLevel {
  int32_t level;
  const char* name;
  int32_t threshold;
};
constexpr SamplePrestigeLevel kSamplePrestigeLevels[] = {
    {1, "冷淡", 0}, {2, "友善", 100}, {3, "尊敬", 300}, {4, "崇拜", 1000}};
constexpr int32_t kSamplePrestigeFirst = 150, kSamplePrestigeLater = 350;
// The ferryman's camp: the role stands "崇拜" with it, so the ferryman talks to the role.
constexpr int32_t kSampleFerryCampId = 2, kSampleFerryPrestige = 1000;

// How long a family war's scar lasts (table 60, in minutes); the sample server scars the role.
constexpr int32_t kSampleScarMinutes = 600;

// The PK name colours (table 13) by colour index, red, green, blue: 2 the sample mate's, 3 the
// names the role has marked.
struct SamplePkNameColour {
  int32_t key, red, green, blue;
};
constexpr int32_t kSampleMatePkColour = 2;
constexpr SamplePkNameColour kSamplePkNameColours[] = {{kSampleMatePkColour, 255, 96, 32}, {3, 150, 150, 150}};

// The sample count limit (table 252): limit 1, type 1, at most 5 uses.
constexpr int32_t kSampleCountLimitId = 1;
constexpr int32_t kSampleCountLimitMax = 5;

// The sample pushed message (table 227) the sample server announces in the world and ends 3 s
// later.
constexpr int32_t kSampleMessagePushId = 1;
constexpr char kSampleMessagePushTitle[] = "渡口告示";
constexpr char kSampleMessagePushContent[] = "船夫今日照常摆渡";
// The game text (table 114, category -1) of the default-transfer failure the sample server sends
// with the push.
constexpr int32_t kSamplePushFailCode = 2201;
// The sample fort (table 118) stands on the sample map; the sample server tells of a family's
// sign-up for it.
constexpr int32_t kSampleFortId = 1;
// The fort's mark on the world map (and the mini-map), in units of 104.
constexpr int32_t kSampleFortMarkCell[2] = {47, 42};
// The fort's income: per miner and minute-long period, and its limit.
constexpr int32_t kSampleFortIncomeRate = 5, kSampleFortIncomeLimit = 5000;

// The sample live skill (table 192): engraving, a physical skill whose icon is "live_engrave" of
// the "Icons" atlas; the sample server syncs it at level 3 once in the world. Its two recipes
// (193) open at levels 2 and 5 with physical product levels 30 and 50; tables 194 and 195 lift it
// to level 6.
constexpr int32_t kSampleLiveSkill = 1;  // AXE_ENM_CRAFT_SKILL_ENGRAVE
constexpr char kSampleLiveSkillName[] = "雕刻";
constexpr char kSampleLiveSkillIcon[] = "live_engrave";
constexpr int32_t kSampleLiveSkillLevel = 3;
struct SampleRecipe {
  int32_t id, minLevel, productLevel;
};
constexpr SampleRecipe kSampleRecipes[] = {{1, 2, 30}, {2, 5, 50}};
// The craft form's recipe of the live skill (193): a stone stamp of one sample material (its
// drawing entry alone, no point cost), open from level 1; the bag's three materials make three.
constexpr int32_t kSampleStampRecipe = 3;
constexpr char kSampleStampName[] = "石章";
constexpr int32_t kSampleStampLevel = 1, kSampleStampProductLevel = 20;
// The sample compose skill (table 192) and its recipes in two classes (193): spirit stone (the
// sample material, three a compose, the materials' icon as product) and elixir (five sample goods).
// F4 opens the compose panel on the spirit stone.
constexpr int32_t kSampleComposeSkill = 2;
constexpr char kSampleComposeSkillName[] = "合成";
struct SampleComposeRecipe {
  int32_t id;
  const char* name;
  const char* className;
  int32_t material, need, product, energy;
};
constexpr SampleComposeRecipe kSampleComposeRecipes[] = {
    {11, "灵石", "灵石", kSampleMaterialGoods, 3, kSampleMaterialGoods, 0},
    {12, "灵丹", "丹药", kSampleShortcutGoods, 5, kSampleShortcutGoods, 0},
};
constexpr int32_t kSampleComposeRecipe = 11;

struct SampleTableOptions {
  bool benchmarkCounts = false;
  SampleScramble scramble = SampleScramble::Plain;
};

struct SampleTableReport {
  size_t files = 0;
  uint64_t bytes = 0;
  std::string error;  // the first failure, empty when every file was written
};

// The records a row gets in the benchmark set.
uint32_t BenchmarkRecordCount(const GeTableRow& row);

// count records of a row with a file of its own: integer keys 1, 2, ... where the row reads
// them, key texts of their own, short texts in the other text fields, numbers everywhere else,
// and realistic values in the fields the table's own look-ups read (SampleTableShapes.h).
RbinTableWriter SampleRowWriter(const GeTableRow& row, uint32_t count);

// Writes the table files into tableDir and "PathListPinYin.bin" into configDir (both folders
// must exist; names are appended directly, so each ends with a separator). False on the first
// file that cannot be written.
bool WriteSampleTables(const std::string& tableDir, const std::string& configDir, const SampleTableOptions& options,
                       SampleTableReport* report);

}  // namespace rbin
