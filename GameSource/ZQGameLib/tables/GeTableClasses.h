// The game's table classes: one class per row of the catalogue (GeTableCatalogue.h), over the
// row's record struct and id, derived from the template of the row's index. Classes whose
// tables have look-ups or loads of their own are written here by hand; the catalogue declares
// the others. Tables with indexing of their own build none until that indexing is written.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeTableRecords.h"

// Families of tables with look-ups of their own, one header each.
#include "GameSource/ZQGameLib/tables/AxBuffTables.h"
#include "GameSource/ZQGameLib/tables/AxCombatFormulaTables.h"
#include "GameSource/ZQGameLib/tables/AxCraftTables.h"
#include "GameSource/ZQGameLib/tables/AxWeekendTables.h"
#include "GameSource/ZQGameLib/tables/AxEnhanceTables.h"
#include "GameSource/ZQGameLib/tables/AxEquipBaseTables.h"
#include "GameSource/ZQGameLib/tables/AxEquipLookupTables.h"
#include "GameSource/ZQGameLib/tables/AxEquipSetTable.h"
#include "GameSource/ZQGameLib/tables/AxSpellTables.h"
#include "GameSource/ZQGameLib/tables/AxTalentTrapReviveTables.h"
#include "GameSource/ZQGameLib/tables/GeGoodsTables.h"
// Ranked-mode, soul-gem, mount, sound, price, activity, mall and level-attribute tables.
#include "GameSource/ZQGameLib/tables/AxActivityMallTables.h"
#include "GameSource/ZQGameLib/tables/AxMountSoundPriceTables.h"
#include "GameSource/ZQGameLib/tables/AxRankedModeTables.h"
#include "GameSource/ZQGameLib/tables/AxSoulGemTables.h"

// ---- written by hand

// Money limits (table 166), found by key and second key.
class AxMoneyLimitedNumTable : public GeDataTable<tagRES_MONEY_LIMIT, 166> {
public:
  ~AxMoneyLimitedNumTable() override;
  // The first record in file order whose key is the low 32 bits of key (the high bits take no
  // part) and whose second key is subKey; null when none is or the table is empty.
  virtual const tagRES_MONEY_LIMIT* Find(uint64_t key, int32_t subKey) const;
};

// Game texts (table 114): both look-ups walk the records in file order and give the first that
// matches; category -1 matches any category.
class AxGameErrorTable : public GeDataTable<tagGAME_ERROR_INFO, 114> {
public:
  ~AxGameErrorTable() override;
  // The first record whose key text equals key byte for byte; null when none is.
  virtual const tagGAME_ERROR_INFO* FindByKey(int32_t category, const char* key) const;
  // The first record of that code; null when none is, and for a category outside -1..42 (a
  // record of such a category is never found by code).
  virtual const tagGAME_ERROR_INFO* FindByCode(int32_t category, int32_t code) const;
  static constexpr int32_t kFirstCategory = -1, kLastCategory = 42;
  static bool IsKnownCategory(int32_t category);
};

// Damage appearances (table 190) by name.
class AxMonsterHurtTable : public GeStrKeyTable<tagdamage_appearancer, 190> {
public:
  ~AxMonsterHurtTable() override;
  // The appearance of a name (exact, case-sensitive; the last record of a name wins); "" when
  // the name has none.
  const char* GetDamageAppearance(const char* name) const;
};

// ---- declared from the catalogue

#define GE_TABLE_BASE_Int0(R, Id) GeIntKeyTable<R, Id>
#define GE_TABLE_BASE_Int4(R, Id) GeIntKeyTable<R, Id>
#define GE_TABLE_BASE_Int8(R, Id) GeIntKeyTable<R, Id>
#define GE_TABLE_BASE_Int0Own(R, Id) GeIntKeyTable<R, Id>
#define GE_TABLE_BASE_Text0(R, Id) GeStrKeyTable<R, Id>
#define GE_TABLE_BASE_Own(R, Id) GeDataTable<R, Id>
#define GE_TABLE_BASE_None(R, Id) GeDataTable<R, Id>

// Classes with indexing of their own override the index step.
#define GE_TABLE_OWN_INDEX_Int0
#define GE_TABLE_OWN_INDEX_Int4
#define GE_TABLE_OWN_INDEX_Int8
#define GE_TABLE_OWN_INDEX_Text0
#define GE_TABLE_OWN_INDEX_None
#define GE_TABLE_OWN_INDEX_Own bool BuildIndex() override;
#define GE_TABLE_OWN_INDEX_Int0Own bool BuildIndex() override;

#define GE_TABLE_CLASS_Gen(C, R, Id, Index)    \
  class C : public GE_TABLE_BASE_##Index(R, Id) { \
  public:                                      \
    ~C() override;                             \
    GE_TABLE_OWN_INDEX_##Index                 \
  };
#define GE_TABLE_CLASS_Hand(C, R, Id, Index)
#define GE_DECLARE_TABLE_CLASS(Id, File, R, RForm, Size, Index, C, CForm) GE_TABLE_CLASS_##CForm(C, R, Id, Index)

GE_TABLE_CATALOGUE(GE_DECLARE_TABLE_CLASS)

// The mount kinds (table 145) and the NPC appearances (table 28) of the main procedure's data
// store; null without a store or without the table there.
AxMountKindTable* GetMountKindTable();
AxNPCAppearConTable* GetNpcAppearanceTable();
