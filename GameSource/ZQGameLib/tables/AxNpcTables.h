// NPC and monster records (tables 2 and 4) read through one accessor per (kind, id), the NPC
// appearance configuration (28), the monster appearance decorations (188) and the monster
// speed table (5), keyed by model name.
#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "GameSource/ZQGameLib/tables/GeDataTable.h"
#include "GameSource/ZQGameLib/tables/GeOrderedIndex.h"

// An NPC (table 2).
struct tagnpc_info {
  int32_t id;
  GeRbinText name;
  GeRbinText title;
  GeRbinText headTitle;
  int32_t appearId;      // key of table 28
  int32_t appearDecoId;  // key of table 188
  GeRbinText textB;
  GeRbinText textA;
  GeRbinText talk[3];
  int16_t valueC;
  GeRbinSkip<2> pad;
  int32_t valueB;
  int32_t valueA;
  int32_t interactDistance;
  using Fields = GeRbinFields<&tagnpc_info::id, &tagnpc_info::name, &tagnpc_info::title, &tagnpc_info::headTitle,
                              &tagnpc_info::appearId, &tagnpc_info::appearDecoId, &tagnpc_info::textB,
                              &tagnpc_info::textA, &tagnpc_info::talk, &tagnpc_info::valueC, &tagnpc_info::pad,
                              &tagnpc_info::valueB, &tagnpc_info::valueA, &tagnpc_info::interactDistance>;
};

// A monster type (table 4).
struct tagscene_monster_type {
  int32_t id;
  GeRbinText name;
  GeRbinText title;
  int32_t appearId;
  int32_t valueC;
  int32_t valueB;
  int32_t appearDecoId;
  int32_t valueA;
  int32_t flagB;
  int32_t catchable;
  using Fields = GeRbinFields<&tagscene_monster_type::id, &tagscene_monster_type::name, &tagscene_monster_type::title,
                              &tagscene_monster_type::appearId, &tagscene_monster_type::valueC,
                              &tagscene_monster_type::valueB, &tagscene_monster_type::appearDecoId,
                              &tagscene_monster_type::valueA, &tagscene_monster_type::flagB,
                              &tagscene_monster_type::catchable>;
};

// An NPC appearance (table 28): its kind, scale, head icon, mount model, the model name that keys
// the speed table, alpha, the character parts' modules and textures, the resident cinematic, the
// shadow, selectable and name-plate switches, the halo, the radar flag, the chest's three pairs,
// the script name and the height offset.
struct tagnpc_appearance_config {
  // Part columns 8-15 (and the texture columns 16-23, 24-31) in this order.
  enum PartColumn { kChest, kHands, kShoulder, kLegs, kHead, kFeet, kWeapon, kBack, kPartColumns };
  // Kinds: 0 monster model (.kfm), 1 and 3 avatar character, 2 static mesh (.nif); others none.
  enum Kind : int16_t { kMonster = 0, kAvatar = 1, kMesh = 2, kAvatar3 = 3 };

  int32_t id;
  int16_t kind;  // 4
  GeRbinSkip<2> unread6;
  float scale;  // 8
  int16_t neverTurn;  // 12: non-zero, the NPC never turns towards its target
  GeRbinSkip<2> unread14;
  GeRbinText headIcon;
  GeRbinText mountModel;              // 20
  GeRbinText modelName;               // 24 (column 6)
  float alpha;                        // 28: above 0, the NPC's alpha cap
  GeRbinText module[kPartColumns];    // 32 (columns 8-15)
  GeRbinText texture[kPartColumns];   // 64 (columns 16-23)
  GeRbinText texture2[kPartColumns];  // 96 (columns 24-31)
  GeRbinText birthEffect;  // 128 (column 32), played with ".cmt" on birth
  GeRbinText deathEffect;  // 132 (column 33), on death
  // 136 (columns 34-38): the stand voice, the hurt voice, the death voice, the move voice and one
  // more; sound names, never formats.
  enum VoiceColumn { kStandVoice, kHurtVoice, kDeathVoice, kMoveVoice, kVoice38, kVoiceColumns };
  GeRbinText voice[kVoiceColumns];
  GeRbinText cinematic;  // 156 (column 39): the resident cinematic
  int16_t shadow;        // 160: switches, on when non-zero
  int16_t selectable;    // 162
  int16_t namePlate;     // 164
  uint8_t hurtAlways;  // 166: hurt reactions play whatever the current action when forced
  GeRbinSkip<5> unread167;
  int32_t haloId;     // 172: NPC halo (table 189 row) and its value
  float haloValue;    // 176
  int32_t radarFlag;  // 180
  int32_t chestValue0;  // 184 (columns 46-51): three (integer, float) pairs
  float chestFactor0;
  int32_t chestValue1;
  float chestFactor1;
  int32_t chestValue2;
  float chestFactor2;
  GeRbinText scriptName;  // 208
  float heightOffset;     // 212
  using Fields = GeRbinFields<&tagnpc_appearance_config::id, &tagnpc_appearance_config::kind,
                              &tagnpc_appearance_config::unread6, &tagnpc_appearance_config::scale,
                              &tagnpc_appearance_config::neverTurn, &tagnpc_appearance_config::unread14,
                              &tagnpc_appearance_config::headIcon,
                              &tagnpc_appearance_config::mountModel, &tagnpc_appearance_config::modelName,
                              &tagnpc_appearance_config::alpha, &tagnpc_appearance_config::module,
                              &tagnpc_appearance_config::texture, &tagnpc_appearance_config::texture2,
                              &tagnpc_appearance_config::birthEffect, &tagnpc_appearance_config::deathEffect,
                              &tagnpc_appearance_config::voice, &tagnpc_appearance_config::cinematic,
                              &tagnpc_appearance_config::shadow, &tagnpc_appearance_config::selectable,
                              &tagnpc_appearance_config::namePlate, &tagnpc_appearance_config::hurtAlways,
                              &tagnpc_appearance_config::unread167, &tagnpc_appearance_config::haloId,
                              &tagnpc_appearance_config::haloValue, &tagnpc_appearance_config::radarFlag,
                              &tagnpc_appearance_config::chestValue0, &tagnpc_appearance_config::chestFactor0,
                              &tagnpc_appearance_config::chestValue1, &tagnpc_appearance_config::chestFactor1,
                              &tagnpc_appearance_config::chestValue2, &tagnpc_appearance_config::chestFactor2,
                              &tagnpc_appearance_config::scriptName, &tagnpc_appearance_config::heightOffset>;
};

// A hit sound pair (table 115), keyed career x 4 + body kind + 1: the hurt and the death sound.
struct tagres_actor_hitted_sound_effect {
  int32_t id;
  GeRbinText hurtSound;   // 4
  GeRbinText deathSound;  // 8
  using Fields = GeRbinFields<&tagres_actor_hitted_sound_effect::id, &tagres_actor_hitted_sound_effect::hurtSound,
                              &tagres_actor_hitted_sound_effect::deathSound>;
};

// A monster appearance decoration (table 188): kind 1 is a common monster, any other an elite;
// the halo column (1..3) of table 189 and a scale factor.
struct tagRES_MONSTER_APPEARANCE {
  int32_t id;
  int32_t kind;
  int32_t haloColumn;  // 8
  int32_t frame;       // 12: 2, the target's long head frame
  float scale;  // 16
  using Fields = GeRbinFields<&tagRES_MONSTER_APPEARANCE::id, &tagRES_MONSTER_APPEARANCE::kind,
                              &tagRES_MONSTER_APPEARANCE::haloColumn, &tagRES_MONSTER_APPEARANCE::frame,
                              &tagRES_MONSTER_APPEARANCE::scale>;
};

// A halo kind (table 189): three cinematic names, columns 1 to 3.
struct tagRES_HALO_FILE {
  int32_t id;
  GeRbinText cinematic[3];
  using Fields = GeRbinFields<&tagRES_HALO_FILE::id, &tagRES_HALO_FILE::cinematic>;
};

// The two gaits of a model (table 5).
struct tagmonster_speed {
  GeRbinText modelName;
  float gait1[3];  // distance, duration, speed
  float gait2[3];
  using Fields = GeRbinFields<&tagmonster_speed::modelName, &tagmonster_speed::gait1, &tagmonster_speed::gait2>;
};

// Monster speeds by model name, folded to lower case (ASCII letters only).
class AxDataMonsterSpeedTable : public GeDataTable<tagmonster_speed, 5> {
public:
  ~AxDataMonsterSpeedTable() override;
  // Every model name, cut to 1023 bytes between characters and folded; the first record of a
  // name stays. Always true.
  bool BuildIndex() override;
  // The record of a model name (cut and folded the same way), or null.
  const tagmonster_speed* FindByName(const char* modelName) const;

protected:
  void ClearIndex() override { m_byName.Clear(); }

private:
  GeOrderedRecordIndex<tagmonster_speed, std::string> m_byName;
};

// The folded key of a model name: at most 1023 bytes, never splitting a character.
std::string MonsterSpeedKey(const char* modelName);

// Reads an NPC or a monster by (kind, id) without the caller knowing which table answers.
class AxNpcTableProvider {
public:
  // The base accessor: answers as for an absent record.
  class AxBaseTable {
  public:
    AxBaseTable() = default;
    AxBaseTable(const AxBaseTable&) = delete;
    AxBaseTable& operator=(const AxBaseTable&) = delete;
    virtual ~AxBaseTable();
    virtual int32_t GetValueA() const { return 0; }
    virtual int32_t GetValueB() const { return -1; }
    virtual const char* GetTitle() const { return kGeRbinEmptyText; }
    virtual const char* GetTextA() const { return kGeRbinEmptyText; }
    virtual const char* GetTextB() const { return kGeRbinEmptyText; }
    virtual const char* GetName() const { return kGeRbinEmptyText; }
    virtual const char* GetTalkText() const { return kGeRbinEmptyText; }
    virtual int32_t GetAppearId() const { return 0; }
    virtual int32_t GetAppearanceDecoId() const { return 0; }
    virtual bool IsCatchable() const { return false; }
    virtual bool GetFlagB() const { return false; }
    virtual int32_t GetValueC() const { return 0; }
    virtual double GetInteractDistance() const { return 0.0; }
    virtual const char* GetHeadTitle() const { return kGeRbinEmptyText; }
  };

  // An NPC of table 2; every answer is the base's without a record.
  class AxNpcTable : public AxBaseTable {
  public:
    explicit AxNpcTable(const tagnpc_info* row) : m_row(row) {}
    ~AxNpcTable() override;
    int32_t GetValueA() const override;
    int32_t GetValueB() const override;
    const char* GetTitle() const override;
    const char* GetTextA() const override;
    const char* GetTextB() const override;
    const char* GetName() const override;
    // One of the three talk texts, starting at a random one and taking the first not empty.
    const char* GetTalkText() const override;
    int32_t GetAppearId() const override;
    int32_t GetAppearanceDecoId() const override;
    int32_t GetValueC() const override;
    double GetInteractDistance() const override;
    const char* GetHeadTitle() const override;

  private:
    const tagnpc_info* m_row;
  };

  // A monster of table 4; every answer is the base's without a record.
  class AxMonsterTable : public AxBaseTable {
  public:
    explicit AxMonsterTable(const tagscene_monster_type* row) : m_row(row) {}
    ~AxMonsterTable() override;
    int32_t GetValueA() const override;
    int32_t GetValueB() const override;
    const char* GetTitle() const override;
    const char* GetName() const override;
    int32_t GetAppearId() const override;
    int32_t GetAppearanceDecoId() const override;
    bool IsCatchable() const override;
    bool GetFlagB() const override;
    int32_t GetValueC() const override;

  private:
    const tagscene_monster_type* m_row;
  };

  static constexpr int32_t kNpcKind = 2;

  // Kind 2 reads table 2, any other kind table 4; the record stays null when the store, the
  // table or the row is missing. The caller owns the result.
  static AxBaseTable* Create(int32_t kind, int32_t id);

  // One accessor's answer per call. Texts are the table's and last while it is loaded.
  static int32_t GetValueA(int32_t kind, int32_t id);
  static const char* GetTitle(int32_t kind, int32_t id);
  static const char* GetTextA(int32_t kind, int32_t id);
  static const char* GetTextB(int32_t kind, int32_t id);
  static const char* GetName(int32_t kind, int32_t id);
  static const char* GetTalkText(int32_t kind, int32_t id);
  static int32_t GetAppearId(int32_t kind, int32_t id);
  static int32_t GetAppearanceDecoId(int32_t kind, int32_t id);
  static bool IsCatchable(int32_t kind, int32_t id);
  static bool GetFlagB(int32_t kind, int32_t id);
  static int32_t GetValueC(int32_t kind, int32_t id);
  static float GetInteractDistance(int32_t kind, int32_t id);
  static const char* GetHeadTitle(int32_t kind, int32_t id);
};
