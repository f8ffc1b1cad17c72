// The entries of a shortcut bar's slots: a spell (kind 0), a goods item (kind 1) or a live skill
// (kind 2). An entry draws into its slot's window, follows its data sources and acts when used.
#pragma once
#include <cstdint>

#include "GameSource/ZQGameLib/session/ZQDataSources.h"

class ZQShortcutManager;
class IShortcut;
class IShortcutServices;
class IShortcutSlotView;

// The settings block's shortcut area as entries see it.
class IShortcutStream {
public:
  virtual ~IShortcutStream() = default;
  virtual void BeginWrite() = 0;
  virtual bool Write(const IShortcut& entry) = 0;
  virtual void EndWrite() = 0;
  virtual void BeginRead() = 0;
  // Kind and slot index are sign-extended bytes.
  virtual bool Read(int32_t& kind, int32_t& id, int32_t& index) = 0;
  virtual void Reset() = 0;
};

// Overlay bits of the slot's goods button and the change reasons of the data sources.
namespace shortcut_bits {
inline constexpr uint32_t kNotUsableGoods = 5;
inline constexpr uint32_t kCannotUse = 7;
inline constexpr uint32_t kManaOrRange = 12;
inline constexpr uint32_t kHp = 13;
inline constexpr uint32_t kFamily = 14;
inline constexpr uint32_t kCasting = 19;
inline constexpr uint32_t kCombo = 20;

inline constexpr int32_t kFullRefresh = -1;
inline constexpr int32_t kCooldownReason = 8;
inline constexpr int32_t kTooltipReason = 256;
// Reasons made only of these bits touch the overlays alone.
inline constexpr int32_t kOverlayReasons = 0x437;
}  // namespace shortcut_bits

class IShortcut {
public:
  virtual ~IShortcut() = default;
  virtual void Use() = 0;
  virtual void UseSecondary() = 0;
  // False: the entry cannot stand in its slot.
  virtual bool Bind() = 0;
  virtual void Unbind() = 0;
  // False: the entry became invalid.
  virtual bool Refresh(int32_t reason) = 0;
  virtual void Save(IShortcutStream& stream) const = 0;
  virtual ZQShortcutManager* GetOwner() const = 0;
  virtual int32_t GetGroup() const = 0;
  virtual int32_t GetCooldownKey() const = 0;
  virtual int32_t GetId() const = 0;
  virtual int32_t GetKind() const = 0;
  virtual int32_t GetIndex() const = 0;
  virtual void SetIndex(int32_t index) = 0;
  virtual void SetId(int32_t id) = 0;
  virtual void Reset() = 0;
};

// The fields every kind shares.
template <int Kind>
class ZQShortcutEntity {
public:
  static constexpr int32_t kKind = Kind;
  ZQShortcutEntity(int32_t id, int32_t index, ZQShortcutManager* owner) : m_id(id), m_index(index), m_owner(owner) {}

protected:
  int32_t m_id;
  int32_t m_index;
  ZQShortcutManager* m_owner;
};

// Common slots of IShortcut over ZQShortcutEntity; the observer part refreshes with the reason.
template <int Kind>
class ZQShortcutBase : public ZQShortcutEntity<Kind>, public IShortcut, public IZQDataObserver {
public:
  using ZQShortcutEntity<Kind>::ZQShortcutEntity;
  void Save(IShortcutStream& stream) const override { stream.Write(*this); }
  ZQShortcutManager* GetOwner() const override { return this->m_owner; }
  int32_t GetId() const override { return this->m_id; }
  int32_t GetKind() const override { return Kind; }
  int32_t GetIndex() const override { return this->m_index; }
  void SetIndex(int32_t index) override { this->m_index = index; }
  void SetId(int32_t id) override { this->m_id = id; }
  void OnDataChanged(uint32_t bits) override { Refresh(static_cast<int32_t>(bits)); }

protected:
  IShortcutServices* Services() const;
  IShortcutSlotView* View() const;
};

class ZQShortcut_Spell : public ZQShortcutBase<0> {
public:
  using ZQShortcutBase<0>::ZQShortcutBase;
  void Use() override;
  void UseSecondary() override;
  bool Bind() override;
  void Unbind() override;
  bool Refresh(int32_t reason) override;
  int32_t GetGroup() const override { return m_group; }
  int32_t GetCooldownKey() const override { return m_id; }
  void Reset() override;

  void SetGroup(int32_t group) { m_group = group; }
  void SetNewMark(bool mark) { m_newMark = mark ? 1 : 0; }
  bool GetNewMark() const { return m_newMark != 0; }

private:
  void RefreshMarkAndTips(IShortcutSlotView& view);

  int32_t m_group = 0;
  uint8_t m_newMark = 0;
  bool m_observing = false;
};

// The goods summary as an entry caches it.
struct ShortcutGoodsSummary {
  int32_t count = 0;
  int32_t uses = 0;
  int32_t portal = 0;
  int32_t binding = 4;  // 2 when some stack is bound
  uint8_t usable = 1;
  uint8_t blocked = 0;
  bool operator==(const ShortcutGoodsSummary&) const = default;
};

class ZQShortcut_Goods : public ZQShortcutBase<1> {
public:
  static constexpr const char* kUsedUpText = "该物品已消耗完！";
  static constexpr const char* kUsedUpLine = "<br><color|value=FFFF0000>该物品已消耗完！";

  using ZQShortcutBase<1>::ZQShortcutBase;
  void Use() override;
  void UseSecondary() override {}
  bool Bind() override;
  void Unbind() override {}
  bool Refresh(int32_t reason) override;
  int32_t GetGroup() const override { return m_goodsGroup; }
  int32_t GetCooldownKey() const override { return m_cooldownKey; }
  void Reset() override;
  const ShortcutGoodsSummary& GetSummary() const { return m_summary; }

private:
  int32_t m_cooldownKey = 0;
  int32_t m_goodsGroup = 0;
  ShortcutGoodsSummary m_summary;
};

class ZQShortcut_LiveSpell : public ZQShortcutBase<2> {
public:
  using ZQShortcutBase<2>::ZQShortcutBase;
  void Use() override;
  void UseSecondary() override { Use(); }
  bool Bind() override;
  void Unbind() override {}
  bool Refresh(int32_t reason) override;
  int32_t GetGroup() const override { return 0; }
  int32_t GetCooldownKey() const override { return 0; }
  void Reset() override { m_id = 0; m_index = 0; }
};
