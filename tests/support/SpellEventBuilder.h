// Spell event messages for tests: 52-byte events (a type byte, a 51-byte body) gathered into a
// whole 6041/6051 packet (spell id, instance id, count byte, 255 event slots, the buff part), and
// the malformed forms: a count beyond the events present, a cut packet.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "GameSource/ZQGameLib/spells/SpellCastEvents.h"

// Event() appends a zeroed record and the field setters write into the newest one, so a chain of
// calls builds the events in order. The record methods, such as Damage or Start, are Event() plus
// the setters for one layout, and more setters may follow them to change a field. Packet() is
// const and builds a new buffer from the collected events and buff tags, so one builder can yield
// a well-formed packet and several malformed ones.
class SpellEventBuilder {
public:
  explicit SpellEventBuilder(uint64_t instanceId = 1, uint32_t spellId = 0) : m_instance(instanceId), m_spell(spellId) {}

  // Starts an event of the type.
  SpellEventBuilder& Event(uint8_t type) {
    // Each event owns its own buffer. Growing the outer list moves these vectors without
    // reallocating their bytes, so a pointer from Bytes() or Last() survives later Event() calls,
    // until Clear() or the end of the builder.
    m_events.emplace_back(kSpellEventSize, 0);
    m_events.back()[0] = type;
    return *this;
  }
  // Fields of the last event at body offsets.
  SpellEventBuilder& U8(size_t at, uint8_t v) { return Put(at, &v, 1); }
  // The wider setters copy the value's memory as it is, in host byte order and with no alignment
  // needed at the offset.
  SpellEventBuilder& U16(size_t at, uint16_t v) { return Put(at, &v, 2); }
  SpellEventBuilder& I16(size_t at, int16_t v) { return Put(at, &v, 2); }
  SpellEventBuilder& U32(size_t at, uint32_t v) { return Put(at, &v, 4); }
  SpellEventBuilder& I32(size_t at, int32_t v) { return Put(at, &v, 4); }
  SpellEventBuilder& U64(size_t at, uint64_t v) { return Put(at, &v, 8); }
  SpellEventBuilder& F32(size_t at, float v) { return Put(at, &v, 4); }

  // ---- the records
  SpellEventBuilder& Damage(uint8_t type, uint64_t target, int32_t damage, uint8_t hitType = 1, uint8_t damageType = 0,
                            uint8_t castType = 0) {
    namespace at = SpellEventAt;
    // Event() must come first in the chain, because the setters always act on the last record.
    // Fields not named here stay zero.
    return Event(type).U64(at::TargetID, target).U8(at::DamageType, damageType).I32(at::Damage, damage)
        .U8(at::DamageHitType, hitType).U8(at::DamageCastType, castType);
  }
  SpellEventBuilder& Heal(uint8_t type, uint64_t target, int32_t amount, uint8_t hitType = 1) {
    namespace at = SpellEventAt;
    return Event(type).U64(at::TargetID, target).I32(at::HealCount, amount).U8(at::HealHitType, hitType);
  }
  SpellEventBuilder& Kill(uint8_t type, uint64_t target, uint64_t spellMid, uint8_t hitType = 1) {
    namespace at = SpellEventAt;
    return Event(type).U64(at::TargetID, target).U64(at::SpellMID, spellMid).U8(at::KillHitType, hitType);
  }
  SpellEventBuilder& Push(uint8_t type, uint64_t target, int32_t map, float x, float y) {
    namespace at = SpellEventAt;
    return Event(type).U64(at::TargetID, target).I32(at::PushMap, map).F32(at::PushX, x).F32(at::PushY, y);
  }
  SpellEventBuilder& Teleport(uint8_t type, int32_t map, float x, float y) {
    namespace at = SpellEventAt;
    return Event(type).I32(at::TeleportMap, map).F32(at::TeleportX, x).F32(at::TeleportY, y);
  }
  SpellEventBuilder& Absorb(uint8_t type, uint64_t target, int32_t damage, int32_t extra, int32_t shield, int32_t left,
                            uint64_t buff) {
    namespace at = SpellEventAt;
    return Event(type).U64(at::TargetID, target).I32(at::AbsorbDamage, damage).I32(at::AbsorbExtra, extra)
        .I32(at::AbsorbShield, shield).I32(at::AbsorbLeft, left).U64(at::AbsorbBuff, buff);
  }
  SpellEventBuilder& Info(uint8_t type, uint64_t target, int32_t value) {
    return Event(type).U64(SpellEventAt::TargetID, target).I32(SpellEventAt::InfoValue, value);
  }
  SpellEventBuilder& Value(uint8_t type, int32_t value, int32_t value2 = 0) {
    return Event(type).I32(SpellEventAt::Value, value).I32(SpellEventAt::Value2, value2);
  }
  SpellEventBuilder& Trap(uint8_t type, uint64_t trap) { return Event(type).U64(SpellEventAt::TrapID, trap); }
  // In memory this struct is normally padded before buffId, while the packet's fields lie at 0, 2,
  // 4 and 5 of an entry, so HitSoul writes them one by one instead of copying the struct.
  struct Soul {
    int16_t comboAbsorb;
    uint16_t addDelay;
    uint8_t soulSrc;
    uint32_t buffId;
  };
  // The count byte as given (the reader uses at most 3 entries).
  SpellEventBuilder& HitSoul(uint64_t source, uint8_t count, const std::vector<Soul>& souls) {
    namespace at = SpellEventAt;
    // The count is independent of the entries written: a count of 5 with two souls leaves the
    // bytes of the further entries zero.
    Event(SPELL_EFFECT_HIT_SOUL).U64(at::SoulSrc, source).U8(at::SoulCount, count);
    for (size_t i = 0; i < souls.size() && i < at::SoulEntryMax; ++i) {
      const size_t e = at::SoulEntries + i * at::SoulEntrySize;
      I16(e, souls[i].comboAbsorb).U16(e + 2, souls[i].addDelay).U8(e + 4, souls[i].soulSrc).U32(e + 5, souls[i].buffId);
    }
    return *this;
  }
  SpellEventBuilder& Combo(uint32_t total, uint32_t experience) {
    return Event(SPELL_EFFECT_CBE_COMBO).U32(SpellEventAt::ComboTotal, total).U32(SpellEventAt::ComboExp, experience);
  }

  // Starts: broadcast (caster, a unit target, relation) and own (with the request serial).
  SpellEventBuilder& Start(uint64_t caster, uint64_t target, uint8_t relationType = 0, uint64_t relation = 0) {
    namespace at = SpellEventAt;
    // Target type 1 goes with a unit target, whose id sits at TargetRid inside the target
    // parameter. OwnStart fills the same pair at its own offsets.
    return Event(BC_SPELL_CASTING_START).U64(at::StartCaster, caster).U8(at::StartTargetType, 1)
        .U64(at::StartTargetParam + at::TargetRid, target).U8(at::StartRelationType, relationType)
        .U64(at::StartRelationData, relation);
  }
  SpellEventBuilder& OwnStart(uint64_t caster, uint64_t serial, uint64_t target) {
    namespace at = SpellEventAt;
    return Event(SPELL_CASTING_START).U64(at::OwnStartCaster, caster).U64(at::OwnStartRequestFlow, serial)
        .U8(at::OwnStartTargetType, 1).U64(at::OwnStartTargetParam + at::TargetRid, target);
  }
  SpellEventBuilder& Effect(uint64_t caster, int32_t id) {
    namespace at = SpellEventAt;
    return Event(BC_SPELL_CASTING_EFFECT).U64(at::EffectCaster, caster).I32(at::EffectId, id);
  }
  // Buff records of the packet: removals and additions, each a record whose first byte is a tag.
  SpellEventBuilder& DelBuff(uint8_t tag) { return m_del.push_back(tag), *this; }
  SpellEventBuilder& AddBuff(uint8_t tag) { return m_add.push_back(tag), *this; }

  // The whole packet; counts as given (the true ones otherwise); cut drops bytes from the end.
  std::vector<uint8_t> Packet(int claimedCount = -1, size_t cut = 0, int claimedAdd = -1, int claimedDel = -1) const {
    namespace at = SpellPacketAt;
    // The buffer has the full size however few events there are, so a claimed count of 5 with two
    // events makes a reader meet zeroed slots at 2 to 4, not the end of the data.
    std::vector<uint8_t> p(at::Size, 0);
    std::memcpy(p.data() + at::SpellID, &m_spell, 4);
    std::memcpy(p.data() + at::InstanceID, &m_instance, 8);
    const size_t n = m_events.size() < kSpellEventsPerMessage ? m_events.size() : kSpellEventsPerMessage;
    // A negative claim means the number of events written. The cast keeps the low eight bits, so a
    // claim of 300 is stored as 44.
    p[at::EventCount] = static_cast<uint8_t>(claimedCount >= 0 ? claimedCount : static_cast<int>(n));
    for (size_t i = 0; i < n; ++i) std::memcpy(p.data() + at::EventArray + i * kSpellEventSize, m_events[i].data(), kSpellEventSize);
    p[at::BuffInfo + at::AddBuffNum] = static_cast<uint8_t>(claimedAdd >= 0 ? claimedAdd : int(m_add.size()));
    // Only the tag byte of a record is set. Tags past BuffRecordsMax are not written, though the
    // count above still includes them unless a claim replaces it.
    for (size_t i = 0; i < m_add.size() && i < at::BuffRecordsMax; ++i) p[at::BuffInfo + at::AddBuffInfo + i * at::AddBuffSize] = m_add[i];
    p[at::BuffInfo + at::DelBuffNum] = static_cast<uint8_t>(claimedDel >= 0 ? claimedDel : int(m_del.size()));
    for (size_t i = 0; i < m_del.size() && i < at::BuffRecordsMax; ++i) p[at::BuffInfo + at::DelBuffInfo + i * at::DelBuffSize] = m_del[i];
    // A cut of the whole size or more gives an empty packet; the test keeps the unsigned
    // subtraction from wrapping.
    p.resize(p.size() > cut ? p.size() - cut : 0);
    return p;
  }

  // The bytes of an event (the last one by default).
  const uint8_t* Bytes(size_t index) const { return m_events[index].data(); }
  // Needs at least one event, as back() on an empty list is undefined.
  const uint8_t* Last() const { return m_events.back().data(); }
  size_t Count() const { return m_events.size(); }
  // The ids and the buff tags stay, so the next packet still carries them.
  void Clear() { m_events.clear(); }

private:
  // Offsets count from the body, hence the 1 that skips the type byte. A write that does not fit
  // is dropped whole: with 52-byte events, four bytes at 47 end exactly at the limit, and at 48
  // nothing is written. Before the first Event() the setters do nothing.
  SpellEventBuilder& Put(size_t at, const void* v, size_t n) {
    if (!m_events.empty() && 1 + at + n <= kSpellEventSize) std::memcpy(m_events.back().data() + 1 + at, v, n);
    return *this;
  }

  uint64_t m_instance;
  uint32_t m_spell;
  // Each inner vector is exactly kSpellEventSize long; Packet() relies on this when it copies
  // whole slots.
  std::vector<std::vector<uint8_t>> m_events;
  std::vector<uint8_t> m_add, m_del;
};
