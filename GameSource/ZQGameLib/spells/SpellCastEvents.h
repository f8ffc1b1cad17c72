// The events of the two spell event messages (6041 own SPELL_EVENT_PKT, 6051 broadcast
// SPELL_BC_EVENT_PKT): the spell id, the server instance id, a count byte and up to 255 events of
// 52 bytes (a type byte and a 51-byte body), then the buff part. The records below give the
// bodies, all little-endian and packed. Bodies are read through SpellEventReader, which answers 0
// past the end of the body.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/GeTypes.h"

inline constexpr size_t kSpellEventSize = 52;
inline constexpr size_t kSpellEventBodySize = 51;
inline constexpr size_t kSpellEventsPerMessage = 255;

// The packet (both messages) and its buff part.
namespace SpellPacketAt {
constexpr size_t SpellID = 0, InstanceID = 4, EventCount = 12, EventArray = 13;
constexpr size_t BuffInfo = EventArray + 255 * 52;  // 13273
// Within the buff part: add_buff_num u8, 24 ADD_BUFF_SYNC, del_buff_num u8, 24 DEL_BUFF_SYNC.
constexpr size_t AddBuffNum = 0, AddBuffInfo = 1, DelBuffNum = 14425, DelBuffInfo = 14426;
constexpr size_t AddBuffSize = 601, DelBuffSize = 137, BuffRecordsMax = 24;
constexpr size_t BuffInfoSize = DelBuffInfo + BuffRecordsMax * DelBuffSize;  // 17714
constexpr size_t Size = BuffInfo + BuffInfoSize;
}  // namespace SpellPacketAt

// The refusal of a cast (RSP_SPELL_CAST_FAIL): SpellID u32, RequestFlow u64, ErrorCode i32.
namespace SpellCastFailAt {
constexpr size_t SpellID = 0, RequestFlow = 4, ErrorCode = 12, Size = 16;
}  // namespace SpellCastFailAt

// Own event types (RSP_SPELL_CAST_EVENT).
enum SpellOwnEventType : uint8_t {
  SPELL_CASTING_START = 1,
  SPELL_CASTING_READING = 2,
  SPELL_CASTING_CHANNEL = 3,
  SPELL_CASTING_COST = 4,
  SPELL_CASTING_EFFECT = 5,
  SPELL_CASTING_FINISH = 7,
  SPELL_CASTING_INTR = 8,
  SPELL_EFFECT_DAMAGE = 9,
  SPELL_EFFECT_HEAL = 10,
  SPELL_EFFECT_HEAL_MAGIC = 11,
  SPELL_EFFECT_KILL = 12,
  SPELL_EFFECT_TELEPORT = 16,
  SPELL_EFFECT_ABSORB = 17,
  SPELL_EFFECT_PUSH = 19,
  SPELL_EFFECT_ACTIVATE_TRAP = 20,
  SPELL_EFFECT_HP_INFO = 22,
  SPELL_EFFECT_MP_DAMAGE = 24,
  SPELL_EFFECT_MP_INFO = 25,
  SPELL_EFFECT_PULL = 26,
  SPELL_EFFECT_HIT_SOUL = 27,
  SPELL_EFFECT_CBE_COMBO = 28,
  SPELL_EFFECT_FINISH = 29,
  SPELL_EFFECT_ID = 30,
};

// Broadcast event types (BCMSG_SPELL_CAST_EVENT).
enum SpellBroadcastEventType : uint8_t {
  BC_SPELL_CASTING_START = 1,
  BC_SPELL_CASTING_READING = 2,
  BC_SPELL_CASTING_CHANNEL = 3,
  BC_SPELL_CASTING_COST = 4,
  BC_SPELL_CASTING_EFFECT = 5,
  BC_SPELL_CASTING_FINISH = 7,
  BC_SPELL_CASTING_INTR = 8,
  BC_SPELL_EFFECT_DAMAGE_C = 9,
  BC_SPELL_EFFECT_HEAL_C = 11,
  BC_SPELL_EFFECT_HEAL_MAGIC_C = 13,
  BC_SPELL_EFFECT_KILL = 15,
  BC_SPELL_EFFECT_ACTIVATE_TRAP = 17,
  BC_SPELL_EFFECT_TELEPORT = 19,
  BC_SPELL_EFFECT_PUSH = 20,
  BC_SPELL_EFFECT_ABSORB = 21,
  BC_SPELL_EFFECT_HP_INFO = 23,
  BC_SPELL_EFFECT_MP_DAMAGE_C = 24,
  BC_SPELL_EFFECT_MP_INFO = 26,
  BC_SPELL_EFFECT_PULL = 27,
  BC_SPELL_EFFECT_FINISH = 29,
  BC_SPELL_EFFECT_ID = 30,
};

// Body offsets (after the type byte).
namespace SpellEventAt {
constexpr size_t Value = 0;       // READING ReadingTime u32; CHANNEL Interval u32; own EFFECT id i32;
                                  // INTR Reason i32; EFFECT_ID value i32; COST HPCost i32
constexpr size_t Value2 = 4;      // CHANNEL Times u32; COST MPCost i32
constexpr size_t TargetID = 0;    // u64: damage, heal, kill, push, absorb, hp/mp info, mp damage
constexpr size_t TrapID = 0;      // u64
// Damage and MP damage: Type u8, Damage i32, HitType u8, CastType u8.
constexpr size_t DamageType = 8, Damage = 9, DamageHitType = 13, DamageCastType = 14;
// Heal: HealCount i32, HitType u8.
constexpr size_t HealCount = 8, HealHitType = 12;
// Kill: SpellMID u64, HitType u8.
constexpr size_t SpellMID = 8, KillHitType = 16;
// Push and pull: DestPosition (map id i32, x, y floats).
constexpr size_t PushMap = 8, PushX = 12, PushY = 16;
// Teleport: DestPosition (map id i32, x, y floats).
constexpr size_t TeleportMap = 0, TeleportX = 4, TeleportY = 8;
// Absorb: Damage i32, ExtraDamage i32, SheildType i32, LeftPercent i32, BuffMid u64.
constexpr size_t AbsorbDamage = 8, AbsorbExtra = 12, AbsorbShield = 16, AbsorbLeft = 20, AbsorbBuff = 24;
// HP and MP info: hp / mp i32.
constexpr size_t InfoValue = 8;
// Hit soul: SrcID u64, count u8, then 3 entries of 9 bytes: combo_absorb i16, add_delay u16,
// soul_src u8, buff_id u32.
constexpr size_t SoulSrc = 0, SoulCount = 8, SoulEntries = 9, SoulEntrySize = 9, SoulEntryMax = 3;
// Combo: total_combo_value u32, exp_combo_value u32.
constexpr size_t ComboTotal = 0, ComboExp = 4;
// Broadcast start (BC_SPELL_CASTING_START): Caster u64, TargetType u8, TargetParam (24-byte
// union), RelationParam (type u8, data 8 bytes).
constexpr size_t StartCaster = 0, StartTargetType = 8, StartTargetParam = 9, StartRelationType = 33,
                 StartRelationData = 34;
// Own start (SPELL_CASTING_START): Caster u64, RequestFlow u64, TargetType u8, TargetParam,
// RelationParam.
constexpr size_t OwnStartCaster = 0, OwnStartRequestFlow = 8, OwnStartTargetType = 16, OwnStartTargetParam = 17,
                 OwnStartRelationType = 41, OwnStartRelationData = 42;
// Broadcast effect (BC_SPELL_CASTING_EFFECT): Caster u64, RelationParam, id i32.
constexpr size_t EffectCaster = 0, EffectRelationType = 8, EffectRelationData = 9, EffectId = 17;
// TARGET_PARAM members: Rid u64 (kinds 0, 1); PosInMap x, y i32 (5); LineInMap x, y, x2, y2 i32 (6).
constexpr size_t TargetRid = 0, TargetX = 0, TargetY = 4, TargetX2 = 8, TargetY2 = 12;
}  // namespace SpellEventAt

// One event: a type and a body read as little-endian words; reads past the body answer 0.
class SpellEventReader {
public:
  // The 52 bytes of an event (null: type 0, empty body).
  explicit SpellEventReader(const uint8_t* event) : m_event(event) {}
  uint8_t Type() const { return m_event ? m_event[0] : 0; }
  uint8_t U8(size_t at) const;
  uint16_t U16(size_t at) const;
  int16_t I16(size_t at) const { return static_cast<int16_t>(U16(at)); }
  uint32_t U32(size_t at) const;
  int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
  uint64_t U64(size_t at) const;
  float F32(size_t at) const;
  bool IsNull() const { return m_event == nullptr; }

private:
  const uint8_t* m_event;
};
