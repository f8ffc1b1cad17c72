// Item, mount and sound tables with folded keys: mount level-up experience (146) by kind and
// level, the mount configuration (149), sound events by name (154), equipment sale prices (163)
// by group and a three-part inner key, bag extensions (176) by bag kind and extension number,
// and the cost of picking a gem off (179). Keys fold in 32-bit wrapping arithmetic: callers rely
// on the collisions that gives.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"
#include "GameSource/ZQGameLib/tables/GeTableRecords.h"

// The experience a mount kind needs at a level for the next (table 146).
struct tagRES_MOUNT_LEVELUP_EXP {
  int32_t kind;
  int32_t level;
  int32_t experience;
  using Fields = GeRbinFields<&tagRES_MOUNT_LEVELUP_EXP::kind, &tagRES_MOUNT_LEVELUP_EXP::level,
                              &tagRES_MOUNT_LEVELUP_EXP::experience>;
};

// A sound event (table 154): its name and the sound it plays.
struct tagAUDIO_CONFIG {
  GeRbinText name;
  GeRbinText sound;
  GeRbinText setting;  // handed to the audio module's reverb setting
  using Fields = GeRbinFields<&tagAUDIO_CONFIG::name, &tagAUDIO_CONFIG::sound, &tagAUDIO_CONFIG::setting>;
};

// A sound by id (table 113): the id and its event name.
struct tagres_Sound {
  int32_t id;
  GeRbinText event;
  using Fields = GeRbinFields<&tagres_Sound::id, &tagres_Sound::event>;
};

// The sale price of equipment (table 163) of a group and a three-part inner key.
struct tagRES_EQUIP_PRICE {
  int32_t group;
  int32_t part4;   // the caller's c
  int32_t part8;   // the caller's a
  int32_t part12;  // the caller's b
  int32_t price;
  int32_t factor1;  // factor1 x factor2 / 10000 is what the item model uses
  int32_t factor2;
  using Fields = GeRbinFields<&tagRES_EQUIP_PRICE::group, &tagRES_EQUIP_PRICE::part4, &tagRES_EQUIP_PRICE::part8,
                              &tagRES_EQUIP_PRICE::part12, &tagRES_EQUIP_PRICE::price, &tagRES_EQUIP_PRICE::factor1,
                              &tagRES_EQUIP_PRICE::factor2>;
};

// A bag extension (table 176): the character level at which it opens.
struct tagbag_ext_slots {
  int32_t openLevel;
  int32_t bagKind;
  int32_t extension;
  using Fields = GeRbinFields<&tagbag_ext_slots::openLevel, &tagbag_ext_slots::bagKind, &tagbag_ext_slots::extension>;
};

// The cost of picking a gem off an equipment (table 179).
struct tagResEnhanceEnchasePickoff {
  int32_t key;
  int32_t cost;
  using Fields = GeRbinFields<&tagResEnhanceEnchasePickoff::key, &tagResEnhanceEnchasePickoff::cost>;
};

class AxMountLevelupExpTable : public GeDataTable<tagRES_MOUNT_LEVELUP_EXP, 146> {
public:
  ~AxMountLevelupExpTable() override;
  // kind x 65536 + level, wrapping in 32 bits.
  static int32_t KeyOf(int32_t kind, int32_t level);
  // Maps every record under its key (a later record of a key replaces the earlier).
  bool BuildIndex() override;
  const tagRES_MOUNT_LEVELUP_EXP* Find(int32_t kind, int32_t level) const;

protected:
  void ClearIndex() override { m_index.Clear(); }

private:
  GeIntKeyIndex m_index;
};

// Read field by field by the mount code.
class AxMountConfigTable : public GeDataTable<tagRES_MOUNT_CFG, 149> {
public:
  // Byte offsets in the first record: the spell cast at a unit, the mount spell.
  static constexpr size_t kConfiguredSpellAt = 52, kMountSpellAt = 56;
  // The wait after a breeding, in minutes.
  static constexpr size_t kBreedWaitAt = 0;
  ~AxMountConfigTable() override;
  // A 32-bit value of the first record at the byte offset; false without the record.
  bool ReadFirst(size_t offset, int32_t& value) const;
};

// Sound events by name; a later record of a name replaces the earlier. The keys are the
// records' own texts.
class AxSoundEventTable : public GeStrKeyTable<tagAUDIO_CONFIG, 154> {
public:
  ~AxSoundEventTable() override;
};

class AxEquipSalePriceTable : public GeDataTable<tagRES_EQUIP_PRICE, 163> {
public:
  ~AxEquipSalePriceTable() override;
  // c + a x 65536 + b x 256, wrapping in 32 bits.
  static int32_t InnerKeyOf(int32_t a, int32_t b, int32_t c);
  // Per group an inner map of the records under InnerKeyOf(part8, part12, part4); a later
  // record of a key replaces the earlier.
  bool BuildIndex() override;
  // The record of group g whose part8 is a, part12 b and part4 c (as the keys fold), or null.
  const tagRES_EQUIP_PRICE* Find(int32_t group, int32_t a, int32_t b, int32_t c) const;

protected:
  void ClearIndex() override;

private:
  using InnerMap = NiTPointerMap<uint32_t, const tagRES_EQUIP_PRICE*>;
  NiTPointerMap<uint32_t, InnerMap*> m_groups{kTableIndexBuckets};
  std::vector<std::unique_ptr<InnerMap>> m_inner;  // owns the maps m_groups points to
};

class AxBagExtTable : public GeDataTable<tagbag_ext_slots, 176> {
public:
  ~AxBagExtTable() override;
  // (bag kind x 256 in 32 bits, sign-extended) + extension number.
  static int64_t KeyOf(int32_t bagKind, int32_t extension);
  // Maps every record under its key; the first record of a key stays.
  bool BuildIndex() override;
  const tagbag_ext_slots* Find(int32_t bagKind, int32_t extension) const { return m_index.Find(KeyOf(bagKind, extension)); }

protected:
  void ClearIndex() override { m_index.Clear(); }

private:
  GeOrderedIndex<int64_t, tagbag_ext_slots> m_index;
};

class AxEnhanceEnchasePickoffTable : public GeIntKeyTable<tagResEnhanceEnchasePickoff, 179> {
public:
  ~AxEnhanceEnchasePickoffTable() override;
  // The cost of a key; -1 when absent.
  int32_t GetCost(int32_t key) const;
};
