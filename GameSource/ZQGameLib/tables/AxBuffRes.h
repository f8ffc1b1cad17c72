// Buff resources: the read-only description of one buff id over one record of one of the eight
// buff files, never copying it. The base class answers 0, false or "" to every query; each kind
// answers from the fields of its record (the buff table builds them, AxBuffTables.h).
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/tables/AxBuffTables.h"

class AxBuffRes {
public:
  virtual ~AxBuffRes();
  virtual int32_t GetId() const { return 0; }
  virtual int32_t GetType() const { return 0; }
  virtual int32_t GetSubType() const { return 0; }
  virtual const char* GetName() const { return ""; }
  virtual const char* GetDesc() const { return ""; }
  virtual const char* GetSelfDesc() const { return ""; }
  virtual const char* GetIcon() const { return ""; }
  virtual bool IsDebuff() const { return false; }
  virtual bool IsCanRemove() const { return false; }
  virtual bool IsCanEliminate() const { return false; }
  virtual bool IsShowTime() const { return false; }
  virtual int32_t GetHintSpellGroupId() const { return 0; }
  virtual int32_t GetBuffGroupId() const { return 0; }
  // The second key the buff table also files the resource under (only when at least 1).
  virtual int32_t GetAltKey() const { return 0; }
  // The number of the buff's status effect files; the spell code's linked value.
  virtual int32_t GetEffectResId() const { return 0; }
  // Whether a buff's params come from the record rather than from the server.
  virtual bool UsesTableParams() const { return false; }
  virtual int32_t GetBuffPriority() const { return 0; }
  virtual const char* GetHeadIcon() const { return ""; }
  virtual int32_t GetBuffKind() const { return 0; }
  // Record parameter 0 to 4; 0 for any other index.
  virtual int32_t GetTableParam(int32_t index) const {
    (void)index;
    return 0;
  }
};

// A resource over a record of type R: the texts, the time flag and the effect number, which every
// kind's record holds.
template <class R>
class AxBuffResOn : public AxBuffRes {
public:
  explicit AxBuffResOn(const R* record) : m_record(record) {}
  const R* GetRecord() const { return m_record; }
  int32_t GetId() const override { return m_record->id; }
  const char* GetName() const override { return GeDataTableBase::TextAt(m_record->name); }
  const char* GetDesc() const override { return GeDataTableBase::TextAt(m_record->desc); }
  const char* GetSelfDesc() const override { return GeDataTableBase::TextAt(m_record->selfDesc); }
  const char* GetIcon() const override { return GeDataTableBase::TextAt(m_record->icon); }
  bool IsShowTime() const override { return m_record->hideTime == 0; }
  int32_t GetAltKey() const override { return m_record->id; }
  int32_t GetEffectResId() const override { return m_record->effectResId; }

protected:
  const R* m_record;
};

// The kind (2: harmful), removal flags, priority and head icon, for every kind but potions.
template <class R>
class AxKindBuffResOn : public AxBuffResOn<R> {
public:
  using AxBuffResOn<R>::AxBuffResOn;
  bool IsDebuff() const override { return this->m_record->kind == 2; }
  bool IsCanRemove() const override { return this->m_record->canRemove != 0; }
  bool IsCanEliminate() const override { return this->m_record->canEliminate != 0; }
  int32_t GetBuffPriority() const override { return this->m_record->priority; }
  const char* GetHeadIcon() const override { return GeDataTableBase::TextAt(this->m_record->headIcon); }
  int32_t GetBuffKind() const override { return this->m_record->kind; }
};

// And the group and hint group, for kinds whose records hold them.
template <class R>
class AxFullBuffResOn : public AxKindBuffResOn<R> {
public:
  using AxKindBuffResOn<R>::AxKindBuffResOn;
  int32_t GetHintSpellGroupId() const override { return this->m_record->hintSpellGroupId; }
  int32_t GetBuffGroupId() const override { return this->m_record->groupId; }
};

class AxNormalBuffRes : public AxFullBuffResOn<tagres_buff> {
public:
  // The type is derived once from the record's effect codes.
  explicit AxNormalBuffRes(const tagres_buff* record);
  int32_t GetType() const override { return m_type; }

private:
  int32_t m_type;
};

class AxDecorateBuffRes : public AxFullBuffResOn<tagres_decorate> {
public:
  using AxFullBuffResOn::AxFullBuffResOn;
  int32_t GetType() const override { return 2; }
  int32_t GetSubType() const override { return m_record->subType; }
};

class AxEotBuffRes : public AxFullBuffResOn<tagres_eot> {
public:
  using AxFullBuffResOn::AxFullBuffResOn;
  int32_t GetType() const override { return 1; }
  int32_t GetAltKey() const override { return m_record->altKey; }
};

class AxTriggerBuffRes : public AxFullBuffResOn<tagres_trigger> {
public:
  using AxFullBuffResOn::AxFullBuffResOn;
  int32_t GetType() const override { return 2; }
  int32_t GetAltKey() const override { return m_record->altKey; }
};

class AxRelationBuffRes : public AxFullBuffResOn<tagres_buff_relation> {
public:
  using AxFullBuffResOn::AxFullBuffResOn;
  int32_t GetType() const override { return 4; }
};

// Status buffs have no group or hint group (the base answers 0).
class AxStatusBuffRes : public AxKindBuffResOn<tagres_status_buff> {
public:
  using AxKindBuffResOn::AxKindBuffResOn;
  int32_t GetType() const override { return 3; }
};

// Potions are never harmful and may always be removed or dispelled; no layer, head icon or kind.
class AxPotionBuffRes : public AxBuffResOn<tagres_hlp_buff> {
public:
  using AxBuffResOn::AxBuffResOn;
  int32_t GetType() const override { return 14; }
  bool IsCanRemove() const override { return true; }
  bool IsCanEliminate() const override { return true; }
};

class AxMiscBuffRes : public AxFullBuffResOn<tagres_buff_misc> {
public:
  using AxFullBuffResOn::AxFullBuffResOn;
  int32_t GetType() const override { return 5; }
  int32_t GetSubType() const override { return m_record->subTypeCode == 168 ? 1 : 0; }
  bool UsesTableParams() const override { return true; }
  int32_t GetTableParam(int32_t index) const override {
    return index >= 0 && index < 5 ? m_record->params[index] : 0;
  }
};
