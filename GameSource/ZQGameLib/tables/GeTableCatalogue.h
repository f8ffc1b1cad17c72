// The catalogue of the game's tables, held once: every table's id, file, record struct, record
// size, index and class. The record structs (GeTableRecords.h), the table classes
// (GeTableClasses.h), the rows the registry and the writer read (GeTableCatalogue()) and the
// tests all expand this one list.
//
// X(id, file, record, record form, record size, index, class, class form)
//   id           the table id; 1 to 253 are filed in category 0 of the data store, 254 and 255
//                belong to the mall system, -1 tables are filed under no id (the buff table's
//                sub-tables, and the family in/out cooldown table, kept in the store's own slot
//                because its id 204 belongs to the family mineral-tax table)
//   file         the file under the "Table" folder ("res_goods_": the prefix of the goods files)
//   record form  Gen: declared here from this row's index; Same: declared by another row of the
//                same record; Hand: written by hand (GeTableRecords.h or its family's header); Memory: built in memory by its
//                table, never read from a file (its size is the 32-bit program's, never checked)
//   index        Int0, Int4, Int8: integer key at byte 0, 4 or 8 (GeIntKeyTable); Text0: the text
//                of the first field (GeStrKeyTable); Own: indexing of the class's own
//                (GeDataTable); None: no index; Int0Own: integer key at byte 0 and the class's own
//   class form   Gen: declared in GeTableClasses.h from this row; Hand: written by hand (there or
//                in its family's header, which GeTableClasses.h includes)
#pragma once
#include <cstdint>
#include <span>

// clang-format off
#define GE_TABLE_CATALOGUE(X) \
  X(   1, "equip_basic_info.rbin",                tagiteminfo_test,                 Hand,   124, Int0,   GeDataEquipTable,                    Gen) \
  X(   2, "npc_info.rbin",                        tagnpc_info,                       Hand,   60, Int0,   GeNPCInfoTable,                      Gen) \
  X(   4, "scene_monster_type.rbin",              tagscene_monster_type,             Hand,   40, Int0,   GeMonsterTypeData,                   Gen) \
  X(   5, "monster_speed.rbin",                   tagmonster_speed,                  Hand,   28, Own,    AxDataMonsterSpeedTable,             Hand) \
  X(  10, "res_quest.rbin",                       tagres_quest,                      Same,  628, Own,    AxQuestTable,                        Hand) \
  X(  11, "res_goods_",                           taggoods_info,                     Memory, 24, Own,    GeGoodsBasicTable,                   Hand) \
  X(  12, "pathlist.rbin",                        tagpathlist,                       Hand,   36, Own,    GePathListTable,                     Hand) \
  X(  13, "pk_name_color.rbin",                   tagPK_NAME_COLOR,                  Hand,    16, Int0,   AxDataPkNamecolorTable,              Gen) \
  X(  15, "entity_common.rbin",                   tagentity_common,                  Hand,   24, Int8,   AxDataEntityTable,                   Gen) \
  X(  16, "res_buff.rbin",                        tagres_buff,                       Hand,  200, Own,    AxDataBuffTable,                     Hand) \
  X(  17, "message_info.rbin",                    tagMESSAGE_INFO,                   Hand,   12, Int0,   AxDataMessageTable,                  Gen) \
  X(  18, "entity_trigger.rbin",                  tagentity_trigger,                 Hand,  128, Int0,   AxDataEntityCondition,               Gen) \
  X(  19, "map_config.rbin",                      tagMAP_CONFIG,                     Hand,   76, Own,    AxMapInfoTable,                      Hand) \
  X(  20, "res_spell.rbin",                       tagres_spell,                     Hand,   152, Own,    AxDataResSpellTable,                Hand) \
  X(  21, "res_spell_learn.rbin",                 tagRES_SPELL_LEARN,               Hand,    48, Int0,   AxDataResSpellLearnTable,           Hand) \
  X(  22, "res_spell_sub_level_learn.rbin",       tagRES_SPELL_SUB_LEVEL_LEARN,     Hand,    60, Own,    AxDataResSpellSubLevelLearnTable,   Hand) \
  X(  23, "res_xinfa.rbin",                       tagres_xinfa,                     Hand,   324, Own,    AxDataResXinfaTable,                Hand) \
  X(  24, "equip_set.rbin",                       tagequipment_set,                 Hand,   504, Own,    AxDataEquipSet,                     Hand) \
  X(  25, "equip_append_attr.rbin",               tagequipment_append_params,        Gen,    48, Int8,   AxDataEquipParam,                    Gen) \
  X(  26, "equip_config.rbin",                    tagequipment_config,               Hand,   64, Int0,   AxEquipmentConfig,                   Gen) \
  X(  27, "equip_gs.rbin",                        tagResEquipGS,                    Hand,    20, None,   EquipBaseGSTable,                   Hand) \
  X(  28, "npc_appearance_config.rbin",           tagnpc_appearance_config,          Hand,  216, Int0,   AxNPCAppearConTable,                 Gen) \
  X(  29, "res_circle_quest.rbin",                tagres_circle_quest,               Hand,  128, Own,    AxCircleQuestTable,                  Hand) \
  X(  30, "res_quest_for_circle.rbin",            tagres_quest,                      Hand,  628, Int0,   AxCircleSubQuestTable,               Gen) \
  X(  31, "res_instance_info.rbin",               tagres_instance_info,              Hand,    92, None,   AxInstanceInfoTable,                 Hand) \
  X(  32, "res_instance_choose_level.rbin",       tagRES_INSTANCE_CHOOSE_LEVEL,      Hand,    20, None,   AxInstanceChooseLevelTable,          Hand) \
  X(  33, "instance_config.rbin",                 tagINSTANCE_CONFIG,                Hand,   36, Int0,   AxInstanceConfigTable,               Gen) \
  X(  34, "res_instance_custom_reward_tip.rbin",  tagRES_INSTANCE_CUSTOM_REWARD_TIP, Hand,   12, Int0,   AxInstanceCustomRewardTable,         Gen) \
  X(  35, "res_pztalk_reward.rbin",               tagRES_PZTALK_REWARD_CFG,          Hand,    12, None,   AxInstanceHWRewardTable,             Hand) \
  X(  36, "res_actor_ares.rbin",                  tagRES_ACTOR_ARES,                 Hand,   28, Int0,   AxInstanceArenaTable,                Gen) \
  X(  43, "res_circle_basic_reward.rbin",         tagres_circle_basic_reward,        Hand,   44, Own,    AxCircleBasicRewardTable,            Hand) \
  X(  44, "res_circle_quest_group.rbin",          tagres_circle_quest_group,         Hand,  804, Int0,   AxCircleQuestGroupTable,             Gen) \
  X(  45, "res_circle_quest_select.rbin",         tagres_circle_quest_select,        Hand,  140, Own,    AxCircleQuestSelectTable,            Hand) \
  X(  46, "camp_prestige.rbin",                   tagCAMP_INFO,                      Hand,   28, Int0,   AxCampInfoTable,                     Gen) \
  X(  47, "prestige_display.rbin",                tagPRESTIGE_DISPLAY,               Hand,    8, None,   AxCampDisplayTable,                  Gen) \
  X(  48, "prestige_info.rbin",                   tagPRESTIGE_THRESHOLD,             Hand,   12, Int0,   AxPrestigeThresHoldTable,            Gen) \
  X(  49, "res_achievement.rbin",                 tagres_achievement,                Hand,   332, Int0,   AxAchTable,                          Gen) \
  X(  51, "res_achievement_type.rbin",            tagres_achv_type,                  Hand,     8, Int0,   AxAchTypeTable,                      Gen) \
  X(  52, "res_achv_level.rbin",                  tagres_achv_level,                 Hand,    16, None,   AxAchLevelTable,                     Gen) \
  X(  53, "res_achv_career.rbin",                 tagres_achv_career,                Hand,   24, Int0,   AxAchCareerTable,                    Gen) \
  X(  54, "res_warehouse.rbin",                   tagres_warehouse,                  Hand,   12, Int0,   AxStoreTable,                        Gen) \
  X(  55, "title_config.rbin",                    tagTITLE_CONFIG,                   Hand,    24, Int0,   AxTitleTable,                        Gen) \
  X(  56, "family_basic_info.rbin",               tagFAMILY_BASIC_INFO,              Gen,    48, Int0,   AxFamilyBaseInfoTable,               Gen) \
  X(  57, "family_levelup_config.rbin",           tagFAMILY_LEVELUP_INFO,            Hand,   56, Int0,   AxFamilyLevelupInfoTable,            Gen) \
  X(  58, "family_monster_levelup.rbin",          tagFAMILY_MONSTER_LEVELUP,         Hand,   20, Own,    AxFamilyMonsterTable,                Hand) \
  X(  59, "family_totem_basic_info.rbin",         tagFAMILY_TOTEM_BASIC_INFO,        Hand,   12, Int0,   AxFamilyTotemTable,                  Gen) \
  X(  60, "family_scar_basic.rbin",               tagFAMILY_SCAR_BASIC,              Hand,    8, None,   AxFamilyScarTable,                   Hand) \
  X(  61, "family_building_cfg.rbin",             tagFAMILY_BUILDING_CFG,            Hand,   40, Own,    AxFamilyBuildingLevelupInfoTable,    Hand) \
  X(  66, "family_limit_cfg.rbin",                tagFAMILY_LIMIT_CFG,               Hand,   12, None,   AxFamilyLimitCfgTable,               Hand) \
  X(  67, "family_autoquest_cfg.rbin",            tagFAMILY_AUTOQUEST_CFG,           Hand,    8, None,   AxFamilyAutoAcceptTask,              Hand) \
  X(  68, "res_hdbz_map.rbin",                    tagResHDBZMap,                     Hand,    8, Own,    GeHdbzInfoTable,                     Hand) \
  X(  69, "res_team_platform_ue.rbin",            tagRES_TEAM_PLATFORM_UE,           Hand,    32, Own,    AxTeamPlatformTable,                 Hand) \
  X(  70, "res_team_platform_ue_time_cfg.rbin",   tagRES_TEAM_PLATFORM_UE_TIME_CFG,  Hand,   72, Own,    AxTeamPlatformTimeTable,             Hand) \
  X(  71, "res_team_platform_basic_cfg.rbin",     tagRES_TEAM_PLATFORM_BASIC_CFG,    Hand,    12, Own,    AxTeamPlatformConfigTable,           Hand) \
  X(  72, "family_permission_cfg.rbin",           tagFAMILY_PERMISSION_CFG,          Hand,   52, Int0,   AxFamilyPermissionTable,             Gen) \
  X(  73, "res_enhance_attr.rbin",                tagResEnhanceAttr,                 Hand,   60, Own,    AxDataEnhanceAttr,                   Hand) \
  X(  74, "res_enhance_attr_convert.rbin",        tagResEnhanceAttrConvert,          Gen,    24, Int0,   AxDataEnhanceAttrConvert,            Gen) \
  X(  75, "res_enhance_color_convert.rbin",       tagResEnhanceColorConvert,         Hand,   60, Own,    AxDataEnhanceColorConvert,           Hand) \
  X(  76, "res_enhance_color_upgrade.rbin",       tagResEnhanceColorUpgrade,         Hand,   32, Own,    AxDataEnhanceColorUpgrade,           Hand) \
  X(  77, "res_enhance_color_reset.rbin",         tagResEnhanceColorReset,           Hand,   32, Own,    AxDataEnhanceColorReset,             Hand) \
  X(  78, "res_enhance_enchase.rbin",             tagResEnhanceEnchase,              Hand,  100, Own,    AxDataEnhanceEnchase,                Hand) \
  X(  79, "res_enhance_enchase_convert.rbin",     tagResEnhanceEnchaseConvert,       Gen,    16, Int0,   AxDataEnhanceEnchaseConvert,         Gen) \
  X(  81, "res_enhance_level_convert.rbin",       tagResEnhanceLevelConvert,         Hand,   32, None,   AxDataEnhanceLevelConvert,           Hand) \
  X(  82, "res_enhance_level_exp.rbin",           tagResEnhanceLevelExp,             Hand,   20, Own,    AxDataEnhanceLevelExp,               Hand) \
  X(  83, "res_enhance_level_upgrade.rbin",       tagResEnhanceLevelUpgrade,         Hand,   28, Own,    AxDataEnhanceLevelUpgrade,           Hand) \
  X(  84, "res_enhance_set.rbin",                 tagResEnhanceSet,                  Hand,   28, Own,    AxDataEnhanceSet,                    Hand) \
  X(  85, "res_enhance_set_convert.rbin",         tagResEnhanceSetConvert,           Gen,    16, Int0,   AxDataEnhanceSetConvert,             Gen) \
  X(  86, "res_enhance_level_limit.rbin",         tagResEnhanceLevelLimit,           Hand,   28, Int0,   AxDataEnhanceLevelLimit,             Gen) \
  X(  87, "res_enhance_part_limit.rbin",          tagResEnhancePartLimit,            Hand,   76, Int0,   AxDataEnhancePartLimit,              Gen) \
  X(  88, "res_enhance_pro_limit.rbin",           tagResEnhanceProLimit,             Hand,   28, Int0,   AxDataEnhanceProLimit,               Gen) \
  X(  90, "res_enhance_level_num_limit.rbin",     tagRES_ENHANCE_LEVEL_NUM_LIMIT,    Gen,    12, Int0,   AxEquipEnhanceLevelHoleCountTable,   Gen) \
  X(  91, "res_enhance_god_attr.rbin",            tagRES_ENHANCE_GOD_ATTR,           Hand,   36, None,   AxGodAttrTable,                      Hand) \
  X(  92, "res_enhance_god_upgrade.rbin",         tagRES_ENHANCE_GOD_CFG,            Hand,   76, Own,    AxGodUpgradeTable,                   Hand) \
  X(  93, "res_enhance_god_replace.rbin",         tagRES_ENHANCE_GOD_CFG,            Same,   76, Own,    AxGodReplaceTable,                   Hand) \
  X(  94, "res_total_enhance_upgrade_cond.rbin",  tagTOTAL_ENHANCE_UPGRADE_COND,     Hand,   24, Own,    AxTotalEnhanceUpgradeConditionTable, Hand) \
  X(  95, "res_total_color_upgrade_cond.rbin",    tagTOTAL_COLOR_UPGRADE_COND,       Hand,   24, Own,    AxTotalColorUpgradeConditionTable,   Hand) \
  X(  96, "res_total_gem_upgrade_cond.rbin",      tagTOTAL_GEM_UPGRADE_COND,         Hand,   24, Own,    AxTotalGemUpgradeConditionTable,     Hand) \
  X(  97, "res_total_quality_upgrade_cond.rbin",  tagTOTAL_QUALITY_UPGRADE_COND,     Hand,   28, Own,    AxTotalQualityUpgradeConditionTable, Hand) \
  X(  98, "res_total_enhance_upgrade_attr.rbin",  tagTOTAL_ENHANCE_UPGRADE_ATTR,     Hand,  152, None,   AxTotalEnhanceUpgradeAttrTable,      Hand) \
  X(  99, "res_total_color_upgrade_attr.rbin",    tagTOTAL_COLOR_UPGRADE_ATTR,       Hand,  152, None,   AxTotalColorUpgradeAttrTable,        Hand) \
  X( 100, "res_total_gem_upgrade_attr.rbin",      tagTOTAL_GEM_UPGRADE_ATTR,         Hand,  152, None,   AxTotalGemUpgradeAttrTable,          Hand) \
  X( 101, "res_total_quality_upgrade_attr.rbin",  tagTOTAL_QUALITY_UPGRADE_ATTR,     Hand,  152, None,   AxTotalQualityUpgradeAttrTable,      Hand) \
  X( 103, "res_equip_remold.rbin",                tagres_equip_remold,               Hand,  112, None,   AxEquipRemoldTable,                  Hand) \
  X( 104, "res_equip_remold_exp.rbin",            tagres_equip_remold_exp,           Hand,   24, Int0,   AxEquipRemoldExpTable,               Gen) \
  X( 105, "res_equip_remold_advance.rbin",        tagres_equip_remold_advance,       Hand,   32, None,   AxEquipRemoldAdvanceTable,           Hand) \
  X( 106, "res_equip_remold_lucky_val.rbin",      tagres_equip_remold_lucky_val,     Hand,   24, None,   AxEquipRemoldMinLuckyValueTable,     Hand) \
  X( 107, "gem_levelup_cfg.rbin",                 tagGemLevelupCfg,                  Hand,   64, None,   AxGemLevelUpTable,                   Hand) \
  X( 108, "gem_lvlup_gold_cfg.rbin",              tagGemLvlupGoldCfg,                Hand,    8, None,   AxGoldGemTable,                      Hand) \
  X( 109, "equip_basic_attr.rbin",                tagResEquipmentBaseAttr,           Hand,   20, Own,    AxDataEquipmentBaseAttr,             Hand) \
  X( 110, "equip_level_mapping.rbin",             tagResEquipmentLevelMapping,       Hand,   72, Own,    AxResEquipmentLevelMapping,          Hand) \
  X( 111, "equip_highlevel_quality.rbin",         tagEQUIP_HIGHLEVEL_QUALITY,        Hand,   20, None,   AxHighLevelEquipQualityTable,        Hand) \
  X( 112, "equip_lowlevel_quality.rbin",          tagEQUIP_LOWLEVEL_QUALITY,         Hand,   12, None,   AxLowLevelEquipQualityTable,         Hand) \
  X( 113, "res_sound.rbin",                       tagres_Sound,                      Hand,    8, Int0,   AxDataSoundTable,                    Gen) \
  X( 114, "game_error_info.rbin",                 tagGAME_ERROR_INFO,                Hand,  24, None,   AxGameErrorTable,                    Hand) \
  X( 115, "res_actor_hitted_sound_effect.rbin",   tagres_actor_hitted_sound_effect,  Hand,    12, Int0,   AxActorSoundEffect,                  Gen) \
  X( 116, "res_shikigami.rbin",                   tagRES_SHIKIGAMI,                  Hand,  132, Int0,   AxShikigamiTable,                    Gen) \
  X( 117, "res_quest_id_section.rbin",            tagres_quest_id_section,           Hand,   12, Int0,   AxQuestIdSectionTable,               Gen) \
  X( 118, "res_fort_config.rbin",                 tagRES_FORT_CONFIG,                Hand,   48, Int0,   AxDataFortConfigTable,               Gen) \
  X( 119, "capitol_basic_cfg.rbin",               tagCAPITOL_BASIC_CFG,              Hand,   28, Int0,   AxDataCapitolTable,                  Gen) \
  X( 120, "res_teamrand_quest.rbin",              tagres_teamrand_quest,             Hand,   24, Own,    AxTeamRandQuestTable,                Hand) \
  X( 121, "res_quest_for_teamrand.rbin",          tagres_quest,                      Same,  628, Int0,   AxTeamRandSubQuestTable,             Gen) \
  X( 122, "kfm_config.rbin",                      tagKFM_CONFIG,                     Hand,   16, Text0,  AxKFMTable,                          Gen) \
  X( 123, "res_trap.rbin",                        tagres_trap,                       Hand,   40, Own,    AxDataTrapSpellTable,                Hand) \
  X( 124, "res_npc_func_condition.rbin",          tagNPC_FUNC_CONDITION,             Hand,    24, Int0,   GeDataNPCFuncCondTable,              Gen) \
  X( 125, "res_npc_func_flash_condition.rbin",    tagNPC_FUNC_CONDITION,             Same,   24, Int0,   GeDataNPCFuncFlashCondTable,         Gen) \
  X( 126, "res_npc_func_entry.rbin",              tagNPC_FUNC_ENTRY,                 Hand,   88, Int0,   GeDataNPCFuncEntryTable,             Hand) \
  X( 127, "res_npc_func_icon.rbin",               tagNPC_FUNC_ICON,                  Hand,   12, Int0,   GeDataNPCFuncIconTable,              Hand) \
  X( 128, "res_npc_func_text.rbin",               tagNPC_FUNC_TEXT,                  Hand,    8, Int0,   GeDataNPCFuncTextTable,              Hand) \
  X( 129, "res_npc_func_tree_cfg.rbin",           tagNPC_FUNC_TREE_CFG,              Hand,  176, Int0,   GeDataNPCFuncTreeTable,              Hand) \
  X( 130, "res_npc_func_event_group.rbin",        tagNPC_FUNC_EVENT_GROUP,           Hand,   104, Int0,   GeDataNPCFuncEventGroupTable,        Gen) \
  X( 131, "res_enhance_matrix.rbin",              tagResEnhanceMatrix,              Hand,    52, None,   AxMatrixTable,                       Gen) \
  X( 132, "res_shikigami_exchange.rbin",          tagRES_SHIKIGAMI_EXCHANGE,         Hand,     8, Int0,   AxSKGMExchangeTable,                 Hand) \
  X( 133, "res_shikigami_stone.rbin",             tagRES_SHIKIGAMI_STONE,            Hand,   20, Int0,   AxSKGMSkillStoneTable,               Gen) \
  X( 134, "res_shikigami_spell.rbin",             tagRES_SHIKIGAMI_SPELL,            Hand,   24, Int0,   AxSKGMSkillTable,                    Gen) \
  X( 135, "res_shikigami_absorb_exp.rbin",        tagRES_SK_ABSORB_EXP,              Hand,    12, Int0,   AxSKGMPracticeGotExpTable,           Hand) \
  X( 136, "res_shikigami_train_request.rbin",     tagRES_SK_TRAIN_EXP_REQUEST,       Hand,    12, Int0,   AxSKGMPracticeSealExpCostTable,      Hand) \
  X( 137, "res_shikigami_attenuation.rbin",       tagRES_SK_ATTENUATION,             Hand,     8, Int0,   AxSKGMPractiExpCostAttenuationTable, Hand) \
  X( 138, "res_mount_breed.rbin",                 tagRES_MOUNT_BREED,                Gen,    68, Int0,   AxMountBreedTable,                   Gen) \
  X( 139, "res_mount_breed_goods.rbin",           tagRES_MOUNT_BREED_GOODS,          Hand,   24, Int0,   AxMountBreedGoodsTable,              Gen) \
  X( 140, "res_mount_enhance_aux_goods.rbin",     tagRES_MOUNT_ENHANCE_AUX_GOODS,    Hand,    32, Int0,   AxMountEnhanceAuxGoodsTable,         Gen) \
  X( 141, "res_mount_enhance_goods.rbin",         tagRES_MOUNT_ENHANCE_GOODS,        Hand,    36, Int0,   AxMountEnhanceGoodsTable,            Gen) \
  X( 142, "res_mount_enhance_prob.rbin",          tagRES_MOUNT_ENHANCE_PROB,         Gen,    12, Int0,   AxMountEnhanceProTable,              Gen) \
  X( 143, "res_mount_foster.rbin",                tagRES_MOUNT_FOSTER,              Hand,    52, Int0,   AxMountFosterTable,                  Gen) \
  X( 144, "res_mount_info.rbin",                  tagRES_MOUNT_INFO,                 Hand,   80, Int0,   AxMountInfoTable,                    Gen) \
  X( 145, "res_mount_kind.rbin",                  tagRES_MOUNT_KIND,                 Hand,   64, Int0,   AxMountKindTable,                    Gen) \
  X( 146, "res_mount_levelup_exp.rbin",           tagRES_MOUNT_LEVELUP_EXP,          Hand,    12, Own,    AxMountLevelupExpTable,              Hand) \
  X( 147, "res_mount_levelup_growth.rbin",        tagRES_MOUNT_LEVELUP_GROWTH,       Gen,    20, Int0,   AxMountLevelupGrowthTable,           Gen) \
  X( 148, "res_mount_map_bravery.rbin",           tagRES_MOUNT_MAP_BRAVERY,          Gen,     8, Int0,   AxMountMapBraveryTable,              Gen) \
  X( 149, "res_mount_cfg.rbin",                   tagRES_MOUNT_CFG,                  Gen,    60, None,   AxMountConfigTable,                  Hand) \
  X( 150, "ttt_race_layer.rbin",                  tagRES_RACE_LAYER_TTT,             Hand,    96, Int0,   AxTTTRaceLayerInfoTable,             Hand) \
  X( 151, "ttt_reward_group.rbin",                tagTTT_REWARD_GROUP,               Hand,    8, Int0,   AxTTTRaceRewardTable,                Hand) \
  X( 152, "ttt_race.rbin",                        tagRES_RACE_TTT,                   Hand,    32, Int0,   AxTTTRaceInfoTable,                  Hand) \
  X( 153, "ttt_chest_content.rbin",               tagCHEST_EQUIP,                    Hand,    60, Int0,   AxTTTBoxTable,                       Hand) \
  X( 154, "audio_config.rbin",                    tagAUDIO_CONFIG,                   Hand,    12, Text0,  AxSoundEventTable,                   Hand) \
  X( 155, "daily_exp_cfg.rbin",                   tagdaily_exp_cfg,                  Hand,   48, Own,    AxDailyExpCfgTable,                  Hand) \
  X( 156, "daily_exp_group.rbin",                 tagdaily_exp_group,                Hand,   76, Own,    AxDailyExpGroupTable,                Hand) \
  X( 157, "daily_exp_reward_fix.rbin",            tagdaily_exp_reward_fix,           Hand,    8, Own,    AxDailyExpRewardFixTable,            Hand) \
  X( 158, "res_quest_for_daily_exp.rbin",         tagres_quest,                      Same,  628, Own,    AxDailyExpSubQuestTable,             Hand) \
  X( 162, "equip_repair_price.rbin",              tagEQUIP_REPAIR_PRICE_RES,        Hand,   200, Own,    AxEquipRepairPrice,                 Hand) \
  X( 163, "res_equip_price.rbin",                 tagRES_EQUIP_PRICE,                Hand,    28, Own,    AxEquipSalePriceTable,               Hand) \
  X( 164, "res_goods_price.rbin",                 tagRES_GOODS_PRICE,                Gen,    40, Int0,   AxGoodsSalePriceTable,               Gen) \
  X( 165, "res_money_config.rbin",                tagRES_MONEY_CONFIG,               Gen,     8, Int0,   AxUsedMoneyTypeTable,                Gen) \
  X( 166, "res_money_limit.rbin",                 tagRES_MONEY_LIMIT,                Hand,   56, None,   AxMoneyLimitedNumTable,              Hand) \
  X( 169, "aux_map_config.rbin",                  tagAUX_MAP_CONFIG,                 Hand,   32, Own,    AxAuxMapConfigTable,                 Hand) \
  X( 170, "res_goods_dynamic_award.rbin",         tagGOODS_DYNAMIC_AWARD_CFG,       Hand,    72, Own,    AxDynamicGoodsTable,                Hand) \
  X( 171, "ai_res.rbin",                          tagai_resource,                    Hand,    8, Own,    AxDataAITable,                       Hand) \
  X( 172, "ai_simple.rbin",                       tagsimple_ai_resource,             Hand,   28, Int0,   AxDataAISimpleTable,                 Gen) \
  X( 173, "ai_complex.rbin",                      tagcomplex_ai_resource,            Hand,  404, Int0,   AxDataAIComplexTable,                Gen) \
  X( 174, "ai_strategy.rbin",                     tagai_strategy_resource,           Hand,   56, Int0,   AxDataAIStrategyTable,               Gen) \
  X( 175, "ai_strategy_use.rbin",                 tagai_strategy_use_res,            Hand,   16, Int0,   AxDataAIStrategyUseTable,            Gen) \
  X( 176, "bag_ext_slots.rbin",                   tagbag_ext_slots,                  Hand,    12, Own,    AxBagExtTable,                       Hand) \
  X( 178, "levelup_actor_value.rbin",             taglevelup_value,                  Gen,    16, Int0,   AxActorLevelup,                      Gen) \
  X( 179, "res_enhance_enchase_pickoff.rbin",     tagResEnhanceEnchasePickoff,       Hand,     8, Int0,   AxEnhanceEnchasePickoffTable,        Hand) \
  X( 180, "res_egr_point_cfg.rbin",               tagEGR_POINT_CFG,                  Hand,    16, None,   AxJYZPointTable,                     Hand) \
  X( 181, "res_egr_money_reward.rbin",            tagEGR_MONEY_REWARD,               Hand,    24, None,   AxJYZMoneyTable,                     Hand) \
  X( 182, "res_egr_pt_exp_fix.rbin",              tagEGR_POINT_EXP_FIX,              Hand,   16, Int0,   AxJYZRateTable,                      Hand) \
  X( 183, "attr_transfer.rbin",                   tagattr_transfer,                  Hand,   48, None,   AxAttribTransferTable,               Hand) \
  X( 184, "actor_gs_battle_cfg.rbin",             tagACTOR_GS_BATTLE_CFG,            Hand,   72, Int4,   AxGsFactorsTable,                    Hand) \
  X( 185, "spell_critical_level_formula_res.rbin", tagattack_level,                   Hand,   24, Own,    AxCriticalAttackTable,               Hand) \
  X( 186, "spell_attack_define_formula_res.rbin", tagattack_define,                  Hand,   20, Int0,   AxAttackResistDeltaEffectTable,      Hand) \
  X( 187, "res_map_mark.rbin",                    tagRES_MAP_MARK,                   Hand,    8, Int0,   AxMapMarkTable,                      Gen) \
  X( 188, "res_monster_appearance.rbin",          tagRES_MONSTER_APPEARANCE,         Hand,   20, Int0,   AxMonsterAppDecoTable,               Gen) \
  X( 189, "res_halo_type.rbin",                   tagRES_HALO_FILE,                  Hand,   16, Int0,   AxMonsterHaloTable,                  Gen) \
  X( 190, "damage_appearancer.rbin",              tagdamage_appearancer,             Hand,   8, Text0,  AxMonsterHurtTable,                  Hand) \
  X( 191, "res_st_repair_cost_cfg.rbin",          tagRES_ST_REPAIR_COST,             Hand,   12, Own,    AxPortalRepairCostTable,             Hand) \
  X( 192, "craft_skill.rbin",                     tagCRAFT_SKILL_RES,                Hand,   52, Own,    CraftSkillTable,                     Hand) \
  X( 193, "craft_recipe.rbin",                    tagCRAFT_RECIPE_RES,               Hand,  272, Own,    CraftRecipeTable,                    Hand) \
  X( 194, "craft_skill_family_update_cfg.rbin",   tagCRAFT_SKILL_FAMILY_UPDATE_CFG,  Hand,   28, None,   CraftSkillFamilyUpdateCfgTable,      Hand) \
  X( 195, "craft_skill_actor_update_cfg.rbin",    tagCRAFT_SKILL_ACTOR_UPDATE_CFG,   Hand,  108, Own,    CraftSkillActorUpdateCfgTable,       Hand) \
  X( 196, "res_enhance_set_element_reset.rbin",   tagRES_ENHANCE_SET_ELEMENT_RESET,  Gen,    28, Int0,   AxDataSetElementMaterial,            Gen) \
  X( 197, "family_challenge_cost.rbin",           tagFAMILY_CHALLENGE_COST,          Gen,    12, Int0,   AxFamilyChallengeCostTable,          Gen) \
  X( 198, "family_challenge_cfg.rbin",            tagFAMILY_CHALLENGE_CFG,           Hand,   20, None,   AxFamilyChallengeCfgTable,           Hand) \
  X( 199, "res_talent.rbin",                      tagres_talent,                     Hand,   80, Int0,   AxTalentTable,                       Hand) \
  X( 200, "res_system_mail.rbin",                 tagRES_MAIL_INFO,                  Hand,   72, Int0,   AxSystemMailTable,                   Gen) \
  X( 201, "levelup_actor_job.rbin",               taglevelup_actor_job,              Hand,    60, Own,    AxActorAttributeTable,               Hand) \
  X( 202, "res_cbe_spell.rbin",                   tagres_cbe_spell,                  Hand,   20, Int0,   AxCbeSpellTable,                     Gen) \
  X( 203, "res_cbe_combo_reward.rbin",            tagres_cbe_combo_reward,           Gen,     8, Int0,   AxCbeComboRewardTable,               Gen) \
  X(  -1, "family_inout_cd.rbin",                 tagFAMILY_INOUT_CD,                Hand,    8, Int0,   AxFamilyInoutTable,                  Gen) \
  X( 204, "family_mineral_tax.rbin",              tagFAMILY_MINERAL_TAX,             Gen,    16, Int0,   AxFamilyMineralTaxTable,             Gen) \
  X( 205, "res_activity_cfg.rbin",                tagRES_ACTIVITY_CFG,               Hand,    56, Own,    AxActivityConfigTable,               Hand) \
  X( 206, "res_original_revive_cfg.rbin",         tagORIGINAL_REVIVE_CFG,            Hand,   20, Own,    AxActorReviveTable,                  Hand) \
  X( 207, "spell_caster_level_index.rbin",        tagcaster_level_index,             Gen,     8, Int0,   AxSpellCasterLevelIndexTable,        Gen) \
  X( 208, "res_auction_base.rbin",                tagRES_AUCTION_BASE,               Gen,    36, None,   AxAuctionConfigTable,                Gen) \
  X( 209, "res_boss_view.rbin",                   tagRES_BOSS_VIEW,                  Hand,   56, None,   AxBossIndicatorTable,                Gen) \
  X( 210, "res_boss_view_reward.rbin",            tagRES_BOSS_VIEW_REWARD,           Hand,   44, Int0,   AxBossRewardTable,                   Gen) \
  X( 211, "res_badge.rbin",                       tagres_badges,                     Hand,   80, Int0,   AxBadgeTable,                        Gen) \
  X( 212, "badge_group_config.rbin",              tagbadge_group_config,             Hand,   52, Int0,   AxBadgeGroupTable,                   Gen) \
  X( 213, "res_farm_normal_seed.rbin",            tagRES_FARM_NORMAL_SEED,           Hand,   28, Int0,   AxFarmNormalSeedTable,               Gen) \
  X( 214, "res_farm_normal_seed_output.rbin",     tagRES_FARM_NORMAL_SEED_OUTPUT,    Hand,   32, Int0,   AxFarmNormalSeedOutputTable,         Gen) \
  X( 215, "res_farm_special_seed.rbin",           tagRES_FARM_SPECIAL_SEED,          Hand,   24, Int0,   AxFarmSpecialSeedTable,              Gen) \
  X( 216, "res_farm_special_seed_output.rbin",    tagRES_FARM_SPECIAL_SEED_OUTPUT,   Gen,    80, Int0,   AxFarmSpecialSeedOutputTable,        Gen) \
  X( 217, "res_farm_farm_num.rbin",               tagRES_FARM_FARM_NUM,              Hand,    8, Int0,   AxFarmNumTable,                      Gen) \
  X( 218, "res_farm_power.rbin",                  tagRES_FARM_POWER_PARAM,           Gen,    16, Int0,   AxFarmPowerTable,                    Gen) \
  X( 219, "res_todolist.rbin",                    tagRES_TODOLIST,                   Hand,   28, Int0,   AxToDoTable,                         Gen) \
  X( 220, "res_todolist_desc.rbin",               tagRES_TODOLIST_DESC,              Hand,  136, Int0,   AxToDoDescTable,                     Gen) \
  X( 221, "res_todolist_time_control.rbin",       tagRES_TODOLIST_TIME_CONTROL,      Hand,   28, Int0,   AxToDoTimeTable,                     Gen) \
  X( 222, "res_todolist_show_cond.rbin",          tagRES_TODOLIST_SHOW_CONDITION,    Hand,   68, Int0,   AxToDoShowCondTable,                 Gen) \
  X( 223, "res_todolist_show_date.rbin",          tagRES_TODOLIST_SHOW_DATE,         Hand,   28, Int0,   AxToDoShowCondDateTable,             Gen) \
  X( 224, "res_todolist_lottery.rbin",            tagRES_TODOLIST_LOTTERY,           Hand,   24, None,   AxToDoDrawTable,                     Gen) \
  X( 225, "res_todolist_lottery_box.rbin",        tagRES_TODOLIST_LOTTERY_BOX,       Hand,   48, None,   AxToDoDrawBoxTable,                  Gen) \
  X( 226, "res_todolist_lottery_genitem.rbin",    tagRES_TODOLIST_LOTTERY_GENITEM,   Hand,   32, None,   AxToDoGenerateItemTable,             Gen) \
  X( 227, "res_message_push.rbin",                tagRES_MESSAGE_PUSH,               Hand,   64, Int0,   AxMessagePushTable,                  Gen) \
  X( 228, "res_map_group.rbin",                   tagResMapGroup,                    Gen,    88, Int0,   AxMapGroupTable,                     Gen) \
  X( 229, "res_transport.rbin",                   tagRES_TRANSPORT,                  Hand,   32, Own,    AxTransportTable,                    Hand) \
  X( 230, "dec_exp_by_level_cfg.rbin",            tagDEC_EXP_BY_LEVEL_CFG,           Gen,    12, Int0,   AxDecExpByLevelTable,                Gen) \
  X( 231, "res_online_activity.rbin",             tagRES_ONLINE_ACTIVITY,            Hand,   56, Int0,   AxOnlineActivityTable,               Gen) \
  X( 232, "res_online_activity_jgg.rbin",         tagRES_ONLIE_ACTIVITY_JGG,         Hand,  136, Int0,   AxOnlineActivityLottery,             Gen) \
  X( 233, "res_gi_box.rbin",                      tagRES_GI_BOX,                     Hand,    12, Int0,   AxGenBoxTable,                       Gen) \
  X( 234, "res_gi_custom_logic.rbin",             tagRES_GI_CUSTOM_LOGIC,            Hand,    12, Int0,   AxGenCustomLogicTable,               Gen) \
  X( 235, "res_gen_item_group.rbin",              tagRES_GEN_ITEM_GROUP,             Hand,   204, Int0,   AxGenItemGroupTable,                 Gen) \
  X( 236, "substitute_mission_cfg.rbin",          tagRES_SUBS_MISN_CFG,              Hand,   340, Int0,   AxSubstituteTable,                   Gen) \
  X( 237, "substitute_ttt_pay_data.rbin",         tagRES_SUBS_TTT_PAY,               Hand,   148, Int0,   AxSubstituteTTTPayTable,             Gen) \
  X( 238, "res_skgm_goods_config.rbin",           tagRES_SKGM_GOODS_CONFIG,         Hand,    32, Int0,   AxSKGMGoodsTable,                    Gen) \
  X( 239, "res_skgm_goods_init_attr.rbin",        tagRES_SKGM_GOODS_INIT_ATTR,       Gen,    64, Int0,   AxSKGMGoodsInitAttrTable,            Gen) \
  X( 240, "res_skgm_goods_merge_config.rbin",     tagRES_SKGM_GOODS_MERGE_CONFIG,    Hand,    76, Int0Own, AxSKGMGoodsMergeConfigTable,         Hand) \
  X( 241, "res_skgm_goods_pos_config.rbin",       tagRES_SKGM_GOODS_POS_CONFIG,      Hand,    12, Own,    AxSKGMGoodsSlotMinLevelConfigTable,  Hand) \
  X( 242, "res_skgm_goods_latent.rbin",           tagRES_SKGM_GOODS_LATENT,          Hand,  136, Int0,   AxSKGMGoodsLatentTable,              Gen) \
  X( 243, "res_once_reward.rbin",                 tagRES_ONCE_REWARD,                Gen,    12, Int0,   AxOnceRewardTable,                   Gen) \
  X( 244, "res_everyday_online_reward.rbin",      tagRES_EVERYDAY_ONLINE_REWARD,     Hand,    20, Int0,   AxOnlineRewardTable,                 Gen) \
  X( 245, "res_friends_return_cfg.rbin",          tagRES_FRIENDS_RETURN_CFG,         Gen,    76, Int0,   AxOldFriendRewardTable,              Gen) \
  X( 246, "res_friends_return_misc.rbin",         tagRES_FRIENDS_RETURN_MISC,        Gen,    24, None,   AxOldFriendCfgTable,                 Gen) \
  X( 247, "res_friends_return_exp_reward.rbin",   tagRES_FRIENDS_RETURN_EXP_REWARD,  Gen,    20, None,   AxOldFriendExpRewardTable,           Gen) \
  X( 248, "res_weekend_activity_config.rbin",     tagRES_WEEKEND_ACTIVITY_CONFIG,    Hand,   24, Own,    AxWeekendActivityConfigTable,        Hand) \
  X( 249, "res_weekend_activity.rbin",            tagRES_WEEKEND_ACTIVITY,           Hand,   72, Int0,   AxWeekendActivityTable,              Gen) \
  X( 250, "res_family_custom_slot.rbin",          tagFAMILY_CUSTOM_SLOT_CFG,         Hand,   12, Int0,   AxFamilyCustomSlotTable,             Gen) \
  X( 251, "res_drifter.rbin",                     tagRES_DRIFTER,                    Hand,    64, Int0,   AxGameDrifterTable,                  Gen) \
  X( 252, "res_count_limit.rbin",                 tagRES_COUNT_LIMIT_CFG,            Hand,    12, Int0,   AxCountLimitTable,                   Gen) \
  X( 253, "res_watch_enemy_cfg.rbin",             tagRES_WATCH_ENEMY_CFG,            Gen,    52, None,   AxWatchEnemyPayTable,                Gen) \
  X( 254, "res_store_commodity.rbin",             tagRES_STORE_COMMODITY,            Hand,   164, Own,    AxMallCommodityTable,                Hand) \
  X( 255, "res_store_multi_price.rbin",           tagRES_MULTI_PRICE,                Hand,    84, Own,    AxMallMultiPriceTable,               Hand) \
  X(  -1, "res_decorate.rbin",                    tagres_decorate,                   Hand,  116, None,   RES_DECORATE_TABLE,                  Gen) \
  X(  -1, "res_eot.rbin",                         tagres_eot,                        Hand,  744, None,   RES_EOT_TABLE,                       Gen) \
  X(  -1, "res_trigger.rbin",                     tagres_trigger,                    Hand,  240, None,   RES_TRIGGER_TABLE,                   Gen) \
  X(  -1, "res_buff_relation.rbin",               tagres_buff_relation,              Hand,  116, None,   RES_BUFF_RELATION_TABLE,             Gen) \
  X(  -1, "res_status_buff.rbin",                 tagres_status_buff,                Hand,   88, None,   RES_STATUS_BUFF_TABLE,               Gen) \
  X(  -1, "res_hlp_buff.rbin",                    tagres_hlp_buff,                   Hand,   72, None,   AxPotionBuffTable,                   Gen) \
  X(  -1, "res_buff_misc.rbin",                   tagres_buff_misc,                  Hand,  100, None,   RES_BUFF_MISC_TABLE,                 Gen)
// clang-format on

class GeDataTableBase;

// How a table is keyed, as the program sees it. The catalogue's Int0, Int4 and Int8 all become
// Int, with the byte moved to GeTableRow::keyAt; Int0Own becomes IntOwn, and Text0 becomes Text.
// The static checks in GeTableCatalogue.cpp prove the key field for the integer and text forms,
// but Own and None have no key check, so for those nothing is promised about where a key lies. A
// new kind needs a matching macro in each family there that is pasted together from the index
// word.
enum class GeTableIndex : uint8_t { Int, Text, Own, None, IntOwn };

// One row of the catalogue as the program reads it.
struct GeTableRow {
  // Not unique and not a position in the catalogue: eight rows share -1, numbers are skipped (2 is
  // followed by 4), and one of the -1 rows stands between 203 and 204, so the rows are not in
  // rising order either. A search by id must leave -1 out, or it stops at whichever such row comes
  // first. The type is signed for that value. GE_CATALOGUE_ROW fills this struct by position, so a
  // field added or moved here must be added or moved there in the same place.
  int32_t id;
  // A string literal, so it needs no freeing. It is a complete file name except in the goods row,
  // where "res_goods_" is only the beginning of one; check readsFile before opening it as it
  // stands. The compiler does not compare it with anything, so a misspelt name still builds.
  const char* file;
  // Does not identify a table, because several rows may share one record: tagres_quest serves ids
  // 10, 30, 121 and 158, and tagNPC_FUNC_CONDITION serves 124 and 125. Use className to name one
  // table. The text is made from the struct's identifier, so renaming the struct changes it.
  const char* record;       // record struct name
  // For rows that read a file, a static check holds this equal to kRecordFileSize<R>, so changing
  // a record's fields without its row, or the row without the fields, stops the build. Rows that
  // share a record must therefore give the same size, as the four tagres_quest rows do with 628.
  // The check does not use sizeof(R), so do not take the struct's size in memory for the stride of
  // the file.
  uint32_t recordSize;      // bytes of a record in the file (the 32-bit in-memory size for Memory records)
  // Read this before keyAt, which has a meaning only for Int and IntOwn. It is also tied to the
  // class: a static check requires the class to derive from the template chosen by the row's index
  // word, so for a handwritten class the index column and the base class have to change together.
  GeTableIndex index;
  // The key takes four bytes from here, and a static check keeps them inside the record and at the
  // position of the record's key member. Row 25 has Int8 and size 48, so its key covers bytes 8 to
  // 11 and 8 + 4 <= 48 holds; row 184 has Int4, so its key covers bytes 4 to 7. A 0 is ambiguous
  // by itself: it is a real position for Int0 and Int0Own but only a filler for Text, Own and
  // None, so index decides. It counts bytes in the file's record, not in the struct.
  uint32_t keyAt;           // byte of the integer key; 0 for text keys and tables without a key
  // The name FindTableRow compares with. It is made from the class's identifier, so renaming a
  // class also changes the string that finds it. A caller that still passes the old name as text
  // compiles as before and gets null at run time.
  const char* className;
  // Follows from the record form: Gen, Same and Hand give true, Memory gives false. Only the goods
  // row, id 11, is false at present; there texts is null, textCount is 0 and recordSize has not
  // been checked against the record. Note that file is still set in that row, so a non-null file
  // does not mean that there is a file of that name to read.
  bool readsFile;           // false when the table builds its records itself (no file of its own)
  // Borrowed from kRecordTextPositions<R> and never to be freed. Rows with the same record point
  // at the same array, so the positions belong to the record and not to one table. Go by textCount
  // and not by a null test: a file record without text fields may have a pointer here that is not
  // null and yet has nothing behind it to read.
  const uint32_t* texts;    // byte positions of the record's text fields, ascending
  // The number of entries in texts, and the only bound on reading it. A 0 occurs for the Memory
  // row and for any file record that has no text fields, so it cannot tell the two apart;
  // readsFile does.
  uint32_t textCount;
  // Set in every row to the NewTable instance of its class, so it needs no null test. Each call
  // makes another separate object with plain new and hands over a bare pointer: nothing in the
  // catalogue remembers it, so the caller has to keep and dispose of it. Running out of memory
  // shows as std::bad_alloc, not as a null result. This header only declares GeDataTableBase, so
  // code that calls methods on the result or deletes it must include the full definition first.
  GeDataTableBase* (*create)();  // a new empty table of the row's class
};

// Every row, in catalogue order.
std::span<const GeTableRow> GeTableCatalogue();
// The row of a class by name, or null.
const GeTableRow* FindTableRow(const char* className);
