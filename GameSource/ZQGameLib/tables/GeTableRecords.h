// Record structs of the game's tables: one struct per record of the catalogue
// (GeTableCatalogue.h), of the row's size, with its key where the row's index has one. The
// catalogue declares most of them from its rows; fields are added here, by hand, as the code
// that reads them comes (the row's record form then becomes Hand).
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeRecordFields.h"
#include "GameSource/ZQGameLib/tables/GeTableCatalogue.h"

// Table families whose records and classes are written in files of their own.
#include "GameSource/ZQGameLib/tables/AxAITables.h"
#include "GameSource/ZQGameLib/tables/AxDailyExpTables.h"
#include "GameSource/ZQGameLib/tables/AxFamilyTables.h"
#include "GameSource/ZQGameLib/tables/AxFarmTables.h"
#include "GameSource/ZQGameLib/tables/AxMapTables.h"
#include "GameSource/ZQGameLib/tables/AxNpcTables.h"
#include "GameSource/ZQGameLib/tables/AxQuestTables.h"
#include "GameSource/ZQGameLib/tables/AxTeamPlatformTables.h"
#include "GameSource/ZQGameLib/tables/AxToDoTables.h"
#include "GameSource/ZQGameLib/tables/GeNpcFuncTables.h"
#include "GameSource/ZQGameLib/tables/GePathListTable.h"
// The memory gate, substitutes, online rewards and drift bottles.
#include "GameSource/ZQGameLib/tables/AxWorldSystemTables.h"

// ---- written by hand

// An entity trigger (table 18): its id, the activation distance, the three conditions of use
// (type, a, b, c, d each) and the three transfer conditions.
struct tagentity_trigger {
  struct Condition {
    int32_t type;
    int32_t a;
    int32_t b;
    int32_t c;
    int32_t d;
  };
  int32_t id;
  int32_t activationDistance;
  int32_t useConditions[15];       // 8: three conditions
  int32_t transferConditions[15];  // 68: three conditions
  using Fields = GeRbinFields<&tagentity_trigger::id, &tagentity_trigger::activationDistance,
                              &tagentity_trigger::useConditions, &tagentity_trigger::transferConditions>;
  // Condition i (0 to 2) of use.
  Condition UseCondition(int i) const {
    const int32_t* w = useConditions + 5 * i;
    return Condition{w[0], w[1], w[2], w[3], w[4]};
  }
};

// Entity rows (table 15): the name at byte 4, the key at byte 8, the spell id and the appearance id.
struct tagentity_common {
  GeRbinSkip<4> unread0;
  GeRbinText name;
  int32_t key;
  int32_t spellId;
  int32_t appearanceId;
  GeRbinSkip<4> unread20;
  static constexpr auto Key = &tagentity_common::key;
  using Fields = GeRbinFields<&tagentity_common::unread0, &tagentity_common::name, &tagentity_common::key, &tagentity_common::spellId,
                              &tagentity_common::appearanceId, &tagentity_common::unread20>;
};

// Money limits (table 166): a key (the level), a second key, then the most money the bag, the
// warehouse, one trade, one mail, one stall item and a stall may hold.
struct tagRES_MONEY_LIMIT {
  int32_t key;
  int32_t subKey;
  int64_t bag, warehouse, deal, mail, pitchSingle, pitch;
  using Fields = GeRbinFields<&tagRES_MONEY_LIMIT::key, &tagRES_MONEY_LIMIT::subKey, &tagRES_MONEY_LIMIT::bag,
                              &tagRES_MONEY_LIMIT::warehouse, &tagRES_MONEY_LIMIT::deal, &tagRES_MONEY_LIMIT::mail,
                              &tagRES_MONEY_LIMIT::pitchSingle, &tagRES_MONEY_LIMIT::pitch>;
};

// A warehouse extension slot's price (table 54): its key (open slots + 1), an unread field and
// the price in silver.
struct tagres_warehouse {
  int32_t key;
  GeRbinSkip<4> unread4;
  int32_t price;
  using Fields = GeRbinFields<&tagres_warehouse::key, &tagres_warehouse::unread4, &tagres_warehouse::price>;
};

// A broadcast text (table 17): its id, the text with its "v1".."v5" markers and the flags (bit 0
// a server broadcast, bit 1 also a chat line).
struct tagMESSAGE_INFO {
  int32_t id;
  GeRbinText text;
  uint32_t flags;
  using Fields = GeRbinFields<&tagMESSAGE_INFO::id, &tagMESSAGE_INFO::text, &tagMESSAGE_INFO::flags>;
};

// A game text (table 114): its code and category, the key text client code names it by, the
// two display channels and the text itself.
struct tagGAME_ERROR_INFO {
  int32_t code;
  int32_t category;
  GeRbinText key;
  int32_t channel1;
  int32_t channel2;
  GeRbinText text;
  using Fields = GeRbinFields<&tagGAME_ERROR_INFO::code, &tagGAME_ERROR_INFO::category, &tagGAME_ERROR_INFO::key,
                              &tagGAME_ERROR_INFO::channel1, &tagGAME_ERROR_INFO::channel2, &tagGAME_ERROR_INFO::text>;
};

// A damage appearance (table 190): a name, the key, and the appearance it gives.
struct tagdamage_appearancer {
  GeRbinText name;
  GeRbinText appearance;
  using Fields = GeRbinFields<&tagdamage_appearancer::name, &tagdamage_appearancer::appearance>;
};

// A combo-battle spell (table 202): its id and, at 12 and 16, how many milliseconds the own and
// the public cool-down of a spell naming it are shortened in the burst state.
struct tagres_cbe_spell {
  int32_t id;
  GeRbinSkip<8> unread4;
  int32_t ownReductionMs;
  int32_t publicReductionMs;
  using Fields = GeRbinFields<&tagres_cbe_spell::id, &tagres_cbe_spell::unread4, &tagres_cbe_spell::ownReductionMs,
                              &tagres_cbe_spell::publicReductionMs>;
};

// A world-map mark picture (table 187): the mark type and the picture's file name.
struct tagRES_MAP_MARK {
  int32_t key;
  GeRbinText imageFile;
  using Fields = GeRbinFields<&tagRES_MAP_MARK::key, &tagRES_MAP_MARK::imageFile>;
};

// A model's animation settings (table 122), keyed by the model name: the knock-back death's
// flight time.
struct tagKFM_CONFIG {
  GeRbinText key;
  GeRbinSkip<8> unread4;
  float flightTime;  // 12
  using Fields = GeRbinFields<&tagKFM_CONFIG::key, &tagKFM_CONFIG::unread4, &tagKFM_CONFIG::flightTime>;
};

// A player-killing name colour (table 13): red, green and blue, 0 to 255.
struct tagPK_NAME_COLOR {
  int32_t key;
  int32_t red, green, blue;
  using Fields = GeRbinFields<&tagPK_NAME_COLOR::key, &tagPK_NAME_COLOR::red, &tagPK_NAME_COLOR::green,
                              &tagPK_NAME_COLOR::blue>;
};

// A family level's totem (table 59): the level, a value, and the range of the totem's effect.
struct tagFAMILY_TOTEM_BASIC_INFO {
  int32_t key;
  int32_t value4;
  int32_t range;
  using Fields = GeRbinFields<&tagFAMILY_TOTEM_BASIC_INFO::key, &tagFAMILY_TOTEM_BASIC_INFO::value4,
                              &tagFAMILY_TOTEM_BASIC_INFO::range>;
};

// A fort's configuration (table 118): its id, the map it stands on, the hired miner's NPC type
// and the income it yields (rate x miners x 60 / period + base, at most limit), and where its
// mark stands on the world map (in units of 104).
struct tagRES_FORT_CONFIG {
  int32_t key;
  int32_t map_id;
  GeRbinSkip<4> unread;
  int32_t miner_npc_type;
  int32_t income_rate, income_period, income_base, income_limit;
  int32_t mark_x, mark_y;
  GeRbinSkip<8> rest;
  using Fields = GeRbinFields<&tagRES_FORT_CONFIG::key, &tagRES_FORT_CONFIG::map_id, &tagRES_FORT_CONFIG::unread,
                              &tagRES_FORT_CONFIG::miner_npc_type, &tagRES_FORT_CONFIG::income_rate,
                              &tagRES_FORT_CONFIG::income_period, &tagRES_FORT_CONFIG::income_base,
                              &tagRES_FORT_CONFIG::income_limit, &tagRES_FORT_CONFIG::mark_x,
                              &tagRES_FORT_CONFIG::mark_y, &tagRES_FORT_CONFIG::rest>;
};
// A capitol's configuration (table 119): its type id, its map and its icon.
struct tagCAPITOL_BASIC_CFG {
  int32_t key;
  int32_t map_id;
  GeRbinText icon;
  GeRbinSkip<16> rest;
  using Fields = GeRbinFields<&tagCAPITOL_BASIC_CFG::key, &tagCAPITOL_BASIC_CFG::map_id, &tagCAPITOL_BASIC_CFG::icon,
                              &tagCAPITOL_BASIC_CFG::rest>;
};

// A pushed message (table 227): its id, title and content, how and in which style the interface
// shows it.
struct tagRES_MESSAGE_PUSH {
  int32_t id;
  GeRbinText title;
  GeRbinText content;
  int32_t show_type;
  int32_t show_style;
  GeRbinSkip<44> unread20;
  using Fields = GeRbinFields<&tagRES_MESSAGE_PUSH::id, &tagRES_MESSAGE_PUSH::title, &tagRES_MESSAGE_PUSH::content,
                              &tagRES_MESSAGE_PUSH::show_type, &tagRES_MESSAGE_PUSH::show_style,
                              &tagRES_MESSAGE_PUSH::unread20>;
};

// A count limit (table 252): its id, type and the most uses it allows.
struct tagRES_COUNT_LIMIT_CFG {
  int32_t limit_id;
  int32_t limit_type;
  int16_t max_count;
  GeRbinSkip<2> pad;
  using Fields = GeRbinFields<&tagRES_COUNT_LIMIT_CFG::limit_id, &tagRES_COUNT_LIMIT_CFG::limit_type,
                              &tagRES_COUNT_LIMIT_CFG::max_count, &tagRES_COUNT_LIMIT_CFG::pad>;
};

// The reward rows of box drops: a box (table 233), a custom logic (234) and an item group (235).
// Each names the reward window's title and how the drop shows (1 items or rewards, 2 never,
// other values items only).
struct tagRES_GI_BOX {
  int32_t id;
  GeRbinText name;
  int32_t display;
  using Fields = GeRbinFields<&tagRES_GI_BOX::id, &tagRES_GI_BOX::name, &tagRES_GI_BOX::display>;
};
struct tagRES_GI_CUSTOM_LOGIC {
  int32_t id;
  GeRbinText name;
  int32_t display;
  using Fields = GeRbinFields<&tagRES_GI_CUSTOM_LOGIC::id, &tagRES_GI_CUSTOM_LOGIC::name, &tagRES_GI_CUSTOM_LOGIC::display>;
};
struct tagRES_GEN_ITEM_GROUP {
  int32_t id;
  GeRbinText name;
  int32_t display;
  GeRbinSkip<192> rest;
  using Fields = GeRbinFields<&tagRES_GEN_ITEM_GROUP::id, &tagRES_GEN_ITEM_GROUP::name, &tagRES_GEN_ITEM_GROUP::display,
                              &tagRES_GEN_ITEM_GROUP::rest>;
};

// A live skill (table 192): 13 columns, found by the skill id in column 0; the icon is a name of
// the "Icons" atlas.
struct tagCRAFT_SKILL_RES {
  int32_t skillId;
  GeRbinText name;
  int32_t rootType;  // 1 energy, 2 physical, 3 common
  GeRbinText icon;
  GeRbinText desc;
  GeRbinText researchDesc;
  GeRbinText productDesc;
  int32_t sort;
  int32_t npcId;
  int32_t actorDefaultLearned;
  int32_t actorDefaultLevel;
  int32_t familyDefaultLearned;
  int32_t familyDefaultLevel;
  using Fields = GeRbinFields<&tagCRAFT_SKILL_RES::skillId, &tagCRAFT_SKILL_RES::name, &tagCRAFT_SKILL_RES::rootType,
                              &tagCRAFT_SKILL_RES::icon, &tagCRAFT_SKILL_RES::desc, &tagCRAFT_SKILL_RES::researchDesc,
                              &tagCRAFT_SKILL_RES::productDesc, &tagCRAFT_SKILL_RES::sort, &tagCRAFT_SKILL_RES::npcId,
                              &tagCRAFT_SKILL_RES::actorDefaultLearned, &tagCRAFT_SKILL_RES::actorDefaultLevel,
                              &tagCRAFT_SKILL_RES::familyDefaultLearned, &tagCRAFT_SKILL_RES::familyDefaultLevel>;
};

// A mount kind (table 145): its name, the level at which it transforms, its appearance (table
// 28) and the rider value its model is mounted with.
struct tagRES_MOUNT_KIND {
  int32_t key;
  int32_t species;         // 4
  GeRbinText name;         // 8 (column 2)
  int32_t transformLevel;  // 12 (column 3)
  int32_t refineNext;      // 16: the refine slot shown as the next
  int32_t refineHighest;   // 20: the refine slot shown as the highest
  int32_t nextKind;        // 24: the kind a mount becomes next, 0 at the highest
  GeRbinSkip<20> unread28;
  int32_t appearanceId;  // 48 (column 12)
  int32_t riderValue;    // 52 (column 13)
  GeRbinSkip<8> unread56;
  using Fields = GeRbinFields<&tagRES_MOUNT_KIND::key, &tagRES_MOUNT_KIND::species, &tagRES_MOUNT_KIND::name,
                              &tagRES_MOUNT_KIND::transformLevel, &tagRES_MOUNT_KIND::refineNext,
                              &tagRES_MOUNT_KIND::refineHighest, &tagRES_MOUNT_KIND::nextKind,
                              &tagRES_MOUNT_KIND::unread28, &tagRES_MOUNT_KIND::appearanceId,
                              &tagRES_MOUNT_KIND::riderValue, &tagRES_MOUNT_KIND::unread56>;
};

// A mount's level row (table 144, by item id): the player level it requires, its breed limit
// and its highest level.
struct tagRES_MOUNT_INFO {
  int32_t key;
  int32_t kindId;           // 4: its kind row (table 145)
  int32_t speed;            // 8
  int32_t bravery;          // 12
  int32_t dropDownRate;     // 16
  int32_t refineLimit;      // 20
  int32_t breedCapability;  // 24
  int32_t level;            // 28: the level a new mount has
  int32_t color;            // 32
  int32_t reqLevel;  // 36 (column 9)
  int32_t breedMinutes;  // 40 (column 10): a breeding's time in minutes
  int32_t breedLimit;  // 44 (column 11)
  GeRbinText name;     // 48
  int32_t quality;     // 52
  GeRbinSkip<20> unread56;
  int32_t maxLevel;  // 76 (column 19)
  using Fields = GeRbinFields<&tagRES_MOUNT_INFO::key, &tagRES_MOUNT_INFO::kindId, &tagRES_MOUNT_INFO::speed,
                              &tagRES_MOUNT_INFO::bravery, &tagRES_MOUNT_INFO::dropDownRate,
                              &tagRES_MOUNT_INFO::refineLimit, &tagRES_MOUNT_INFO::breedCapability,
                              &tagRES_MOUNT_INFO::level, &tagRES_MOUNT_INFO::color, &tagRES_MOUNT_INFO::reqLevel,
                              &tagRES_MOUNT_INFO::breedMinutes, &tagRES_MOUNT_INFO::breedLimit, &tagRES_MOUNT_INFO::name,
                              &tagRES_MOUNT_INFO::quality, &tagRES_MOUNT_INFO::unread56, &tagRES_MOUNT_INFO::maxLevel>;
};

// A mount refine stone (tables 141 main, 140 accessory, by goods id): its stone kind (accessories
// of one kind go once into a refine) and the player level it requires.
// A breeding stone (table 139, by goods id): the player level it needs, its success percentage
// and the mount-info row (table 144) of the baby it gives.
struct tagRES_MOUNT_BREED_GOODS {
  int32_t key;
  int32_t reqLevel;    // 4
  int32_t percent;     // 8
  int32_t babyInfoId;  // 12
  GeRbinSkip<8> unread16;
  using Fields = GeRbinFields<&tagRES_MOUNT_BREED_GOODS::key, &tagRES_MOUNT_BREED_GOODS::reqLevel,
                              &tagRES_MOUNT_BREED_GOODS::percent, &tagRES_MOUNT_BREED_GOODS::babyInfoId,
                              &tagRES_MOUNT_BREED_GOODS::unread16>;
};
struct tagRES_MOUNT_ENHANCE_GOODS {
  int32_t key;
  int32_t kind;      // 4
  int32_t reqLevel;  // 8
  GeRbinSkip<24> unread12;
  using Fields = GeRbinFields<&tagRES_MOUNT_ENHANCE_GOODS::key, &tagRES_MOUNT_ENHANCE_GOODS::kind,
                              &tagRES_MOUNT_ENHANCE_GOODS::reqLevel, &tagRES_MOUNT_ENHANCE_GOODS::unread12>;
};
struct tagRES_MOUNT_ENHANCE_AUX_GOODS {
  int32_t key;
  int32_t kind;      // 4
  int32_t reqLevel;  // 8
  GeRbinSkip<20> unread12;
  using Fields = GeRbinFields<&tagRES_MOUNT_ENHANCE_AUX_GOODS::key, &tagRES_MOUNT_ENHANCE_AUX_GOODS::kind,
                              &tagRES_MOUNT_ENHANCE_AUX_GOODS::reqLevel, &tagRES_MOUNT_ENHANCE_AUX_GOODS::unread12>;
};

// A soul-gem matrix (table 131): four gem ids, five attribute ids (table 25), its maximum
// durability and its name.
struct tagResEnhanceMatrix {
  int32_t id;
  int32_t gemIds[4];        // 4
  int32_t attributeIds[5];  // 20
  int32_t maxDurability;    // 40
  GeRbinText name;          // 44
  GeRbinSkip<4> unread48;
  using Fields = GeRbinFields<&tagResEnhanceMatrix::id, &tagResEnhanceMatrix::gemIds,
                              &tagResEnhanceMatrix::attributeIds, &tagResEnhanceMatrix::maxDurability,
                              &tagResEnhanceMatrix::name, &tagResEnhanceMatrix::unread48>;
};

// A mount foster entry (table 143): its name, two texts and three reward triples
// (kind, id, count).
struct tagRES_MOUNT_FOSTER {
  int32_t key;
  GeRbinText name;     // 4
  GeRbinText text1;    // 8
  GeRbinText text2;    // 12
  int32_t rewards[3][3];  // 16
  using Fields = GeRbinFields<&tagRES_MOUNT_FOSTER::key, &tagRES_MOUNT_FOSTER::name, &tagRES_MOUNT_FOSTER::text1,
                              &tagRES_MOUNT_FOSTER::text2, &tagRES_MOUNT_FOSTER::rewards>;
};

// Soul-gem goods (table 238): part, initial-attribute id, minimum level, merge group, latent
// flag and the quality level text.
struct tagRES_SKGM_GOODS_CONFIG {
  int32_t key;
  int32_t part;          // 4
  int32_t initAttrId;    // 8
  int32_t minLevel;      // 12
  int32_t mergeGroup;    // 16
  int32_t latent;        // 20
  GeRbinText quality;    // 24
  GeRbinSkip<4> unread28;
  using Fields = GeRbinFields<&tagRES_SKGM_GOODS_CONFIG::key, &tagRES_SKGM_GOODS_CONFIG::part,
                              &tagRES_SKGM_GOODS_CONFIG::initAttrId, &tagRES_SKGM_GOODS_CONFIG::minLevel,
                              &tagRES_SKGM_GOODS_CONFIG::mergeGroup, &tagRES_SKGM_GOODS_CONFIG::latent,
                              &tagRES_SKGM_GOODS_CONFIG::quality, &tagRES_SKGM_GOODS_CONFIG::unread28>;
};

// A latent ability of soul-gem goods (table 242): group, level, icon, name and description,
// then four awakening conditions {type, required value} (type 0: none).
struct tagRES_SKGM_GOODS_LATENT {
  int32_t key;
  int32_t group;             // 4
  int32_t level;             // 8
  GeRbinText icon;           // 12
  GeRbinText name;           // 16
  GeRbinText desc;           // 20
  int32_t conditions[4][2];  // 24
  GeRbinSkip<80> unread56;
  using Fields = GeRbinFields<&tagRES_SKGM_GOODS_LATENT::key, &tagRES_SKGM_GOODS_LATENT::group,
                              &tagRES_SKGM_GOODS_LATENT::level, &tagRES_SKGM_GOODS_LATENT::icon,
                              &tagRES_SKGM_GOODS_LATENT::name, &tagRES_SKGM_GOODS_LATENT::desc,
                              &tagRES_SKGM_GOODS_LATENT::conditions, &tagRES_SKGM_GOODS_LATENT::unread56>;
};

// An achievement (table 49): name, series-member marker (reached only through the next-id chain
// of its series), leaf category, points, description, icon name (no folder or extension), the
// next id of its series (0 none), the display mark and flag, 16 requirement entries and 3 reward
// entries (kind 0 or below: empty).
struct tagres_achv_require {
  int32_t kind;
  GeRbinText text;
  int32_t param1;
  int32_t param2;
  using Fields = GeRbinFields<&tagres_achv_require::kind, &tagres_achv_require::text, &tagres_achv_require::param1,
                              &tagres_achv_require::param2>;
};
struct tagres_achv_reward {
  int32_t kind;
  int32_t id;
  int32_t unread8;
  using Fields = GeRbinFields<&tagres_achv_reward::kind, &tagres_achv_reward::id, &tagres_achv_reward::unread8>;
};
struct tagres_achievement {
  static constexpr int kRequirements = 16;
  static constexpr int kRewards = 3;
  int32_t id;
  GeRbinText name;          // 4
  int32_t seriesMember;     // 8
  int32_t categoryId;       // 12
  int32_t points;           // 16
  GeRbinText desc;          // 20
  GeRbinText icon;          // 24
  int32_t nextId;           // 28
  int32_t displayMark;      // 32
  int32_t displayFlag;      // 36
  tagres_achv_require requirements[kRequirements];  // 40
  tagres_achv_reward rewards[kRewards];         // 296
  using Fields = GeRbinFields<&tagres_achievement::id, &tagres_achievement::name, &tagres_achievement::seriesMember,
                              &tagres_achievement::categoryId, &tagres_achievement::points, &tagres_achievement::desc,
                              &tagres_achievement::icon, &tagres_achievement::nextId, &tagres_achievement::displayMark,
                              &tagres_achievement::displayFlag, &tagres_achievement::requirements,
                              &tagres_achievement::rewards>;
};
// An achievement category (table 51) and its parent category (0: top level).
struct tagres_achv_type {
  int32_t id;
  int32_t parentId;
  using Fields = GeRbinFields<&tagres_achv_type::id, &tagres_achv_type::parentId>;
};
// An achievement level (table 52, in ascending threshold order): number, points threshold, badge.
struct tagres_achv_level {
  int32_t level;
  int32_t threshold;
  GeRbinText badge;
  int32_t unread12;
  using Fields = GeRbinFields<&tagres_achv_level::level, &tagres_achv_level::threshold, &tagres_achv_level::badge,
                              &tagres_achv_level::unread12>;
};
// A title (table 55): name, kind (1 a marriage title), style number, description.
struct tagTITLE_CONFIG {
  int32_t id;
  GeRbinText name;
  int32_t kind;
  int32_t style;
  GeRbinText desc;
  int32_t sort;  // the title page lists larger values first
  using Fields = GeRbinFields<&tagTITLE_CONFIG::id, &tagTITLE_CONFIG::name, &tagTITLE_CONFIG::kind,
                              &tagTITLE_CONFIG::style, &tagTITLE_CONFIG::desc, &tagTITLE_CONFIG::sort>;
};

// Table 211: a badge: name, description, picture and the base name of its two icon images
// ("_0", "_1").
struct tagres_badges {
  int32_t id;
  GeRbinText name;
  GeRbinText desc;
  GeRbinSkip<60> unread12;
  GeRbinText picture;
  GeRbinText image;
  using Fields = GeRbinFields<&tagres_badges::id, &tagres_badges::name, &tagres_badges::desc, &tagres_badges::unread12,
                              &tagres_badges::picture, &tagres_badges::image>;
};

// Table 212: a badge group: its two texts (shown while none of its badges is owned) and its ten
// badge ids in ascending rank (0 or less: an empty slot).
struct tagbadge_group_config {
  int32_t id;
  GeRbinText name;
  GeRbinText desc;
  int32_t badges[10];
  using Fields = GeRbinFields<&tagbadge_group_config::id, &tagbadge_group_config::name, &tagbadge_group_config::desc,
                              &tagbadge_group_config::badges>;
};

// Table 53: a value per career 0 to 4 (an item id, a quest id or an equipment set) for the
// achievements that depend on the player's career.
struct tagres_achv_career {
  int32_t id;
  int32_t values[5];
  using Fields = GeRbinFields<&tagres_achv_career::id, &tagres_achv_career::values>;
};

// Table 209: a boss of the boss indicator: monster id (0 or less: skipped), refresh type (1 field,
// 2 stronghold), three unused fields, its path-list row, the page it is listed on, its two images
// and the reward ids of the five careers.
struct tagRES_BOSS_VIEW {
  int32_t monsterId;
  int32_t refreshType;
  int32_t unused[3];
  int32_t pathListId;
  GeRbinText pageName;
  GeRbinText avatarBgImage;
  GeRbinText mapIconImage;
  int32_t rewardIds[5];
  using R = tagRES_BOSS_VIEW;
  using Fields = GeRbinFields<&R::monsterId, &R::refreshType, &R::unused, &R::pathListId, &R::pageName,
                              &R::avatarBgImage, &R::mapIconImage, &R::rewardIds>;
};

// Table 36: an arena level and the award mail of each result kind 1..4 (-1: none).
struct tagRES_ACTOR_ARES {
  int32_t level;
  int32_t awardMailIds[4];
  int32_t unused[2];
  using R = tagRES_ACTOR_ARES;
  using Fields = GeRbinFields<&R::level, &R::awardMailIds, &R::unused>;
};

// Table 200: a system mail: its id, three fields the client does not read, the money's type and
// amount and four attachments of (type, id, count); type 0 is none.
struct tagRES_MAIL_INFO {
  int32_t id;
  int32_t unused[3];
  int32_t moneyType;
  int32_t moneyNum;
  int32_t attachments[12];
  using R = tagRES_MAIL_INFO;
  using Fields = GeRbinFields<&R::id, &R::unused, &R::moneyType, &R::moneyNum, &R::attachments>;
};

// Table 210: a boss reward: its id and five (item type, item id) pairs.
struct tagRES_BOSS_VIEW_REWARD {
  int32_t id;
  int32_t items[10];
  using R = tagRES_BOSS_VIEW_REWARD;
  using Fields = GeRbinFields<&R::id, &R::items>;
};

// A family operation whose permission the leader sets (table 72): its id, name and type texts,
// the default flag of each duty 1..5 and whether that duty's setting may be changed.
struct tagFAMILY_PERMISSION_CFG {
  int32_t key;
  GeRbinText name;
  GeRbinText type;
  int32_t defaults[5];
  int32_t enables[5];
  using R = tagFAMILY_PERMISSION_CFG;
  using Fields = GeRbinFields<&R::key, &R::name, &R::type, &R::defaults, &R::enables>;
};

// A family custom slot (table 250): the slot id, the custom entry type it reads and the index of
// the entry's argument that gives its value.
struct tagFAMILY_CUSTOM_SLOT_CFG {
  int32_t key;
  int32_t entry_type;
  int32_t arg_index;
  using R = tagFAMILY_CUSTOM_SLOT_CFG;
  using Fields = GeRbinFields<&R::key, &R::entry_type, &R::arg_index>;
};

// A row of the family in/out cooldown (read by level): the minutes before a family can be joined
// again after leaving one.
struct tagFAMILY_INOUT_CD {
  int32_t key;
  int32_t minutes;
  using R = tagFAMILY_INOUT_CD;
  using Fields = GeRbinFields<&R::key, &R::minutes>;
};

// ---- declared from the catalogue: the key (integer or text) at its byte, the rest unread

#define GE_RECORD_KEY_AT_0(R, Size)                                                  \
  static_assert(4 <= (Size), #R ": the key lies inside the record");                \
  struct R {                                                                         \
    int32_t key;                                                                     \
    GeRbinSkip<(Size) - 4> rest;                                                     \
    using Fields = GeRbinFields<&R::key, &R::rest>;                                  \
  };
#define GE_RECORD_KEY_AT(R, Size, At)                                                \
  static_assert((At) + 4 <= (Size), #R ": the key lies inside the record");         \
  struct R {                                                                         \
    GeRbinSkip<(At)> head;                                                           \
    int32_t key;                                                                     \
    GeRbinSkip<(Size) - (At) - 4> rest;                                              \
    static constexpr auto Key = &R::key;                                             \
    using Fields = GeRbinFields<&R::head, &R::key, &R::rest>;                        \
  };
#define GE_RECORD_Int0(R, Size) GE_RECORD_KEY_AT_0(R, Size)
#define GE_RECORD_Int0Own(R, Size) GE_RECORD_KEY_AT_0(R, Size)
#define GE_RECORD_Int4(R, Size) GE_RECORD_KEY_AT(R, Size, 4)
#define GE_RECORD_Int8(R, Size) GE_RECORD_KEY_AT(R, Size, 8)
#define GE_RECORD_Text0(R, Size)                                                     \
  static_assert(4 <= (Size), #R ": the key text lies inside the record");           \
  struct R {                                                                         \
    GeRbinText key;                                                                  \
    GeRbinSkip<(Size) - 4> rest;                                                     \
    using Fields = GeRbinFields<&R::key, &R::rest>;                                  \
  };
#define GE_RECORD_UNKEYED(R, Size)                                                   \
  struct R {                                                                         \
    GeRbinSkip<(Size)> bytes;                                                        \
    using Fields = GeRbinFields<&R::bytes>;                                          \
  };
#define GE_RECORD_Own(R, Size) GE_RECORD_UNKEYED(R, Size)
#define GE_RECORD_None(R, Size) GE_RECORD_UNKEYED(R, Size)

#define GE_RECORD_FORM_Gen(R, Size, Index) GE_RECORD_##Index(R, Size)
#define GE_RECORD_FORM_Same(R, Size, Index)
#define GE_RECORD_FORM_Hand(R, Size, Index)
#define GE_RECORD_FORM_Memory(R, Size, Index)
#define GE_DECLARE_RECORD(Id, File, R, RForm, Size, Index, C, CForm) GE_RECORD_FORM_##RForm(R, Size, Index)

GE_TABLE_CATALOGUE(GE_DECLARE_RECORD)
