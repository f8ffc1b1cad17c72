// The requirement kinds of the achievements: one stateless object per kind number measures the
// player's state for a requirement entry, marks it met, draws its panel row and re-evaluates the
// achievements that registered with it when its observable channel fires. Main thread only.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameSource/ZQGameLib/quests/AxAchievements.h"
#include "base/GeTypes.h"

class ZQItem;
class AxClientRequire;

// How SetDone marks a state.
enum class AxAchDoneFlavour : uint8_t { kTarget1, kTarget2, kOne, kNone };
void ApplyAchDoneFlavour(AxAchDoneFlavour flavour, AxAchRequireState& state);

// The observer a client-measured kind attaches to its channel (through the world's attach hook,
// which wraps it for the observable registry); outlives its kind inside the observable and then
// does nothing.
class AxClientRequireAdapter : public NiRefObject {
public:
  explicit AxClientRequireAdapter(AxClientRequire* require) : m_require(require) {}
  void OnChanged();
  void ClearRequire() { m_require = nullptr; }
  AxClientRequire* GetRequire() const { return m_require; }

private:
  AxClientRequire* m_require;  // not counted
};

// Base of the kinds measured from the player's state: the watchers and the channel adapter.
class AxClientRequire : public AxIRequireCompound {
public:
  static constexpr int32_t kNoChannel = -1;
  explicit AxClientRequire(int32_t channel = kNoChannel, AxAchDoneFlavour flavour = AxAchDoneFlavour::kOne);
  ~AxClientRequire() override;
  AxClientRequire(const AxClientRequire&) = delete;
  AxClientRequire& operator=(const AxClientRequire&) = delete;

  void Evaluate(AxAchRequireState& state) override;
  GeWindow* CreateWidget(const AxAchRequireState& state) override;
  void AddWatcher(int64_t achievementId, int32_t key) override;
  void NotifyWatchers(int32_t key) override;
  void SetDone(AxAchRequireState& state) override;

  const std::vector<int64_t>& GetWatchers() const { return m_watchers; }
  AxClientRequireAdapter* GetAdapter() const { return m_adapter; }

protected:
  // Attaches the adapter to one more channel.
  void AttachTo(int32_t channel);

  std::vector<int64_t> m_watchers;
  NiPointer<AxClientRequireAdapter> m_adapter;
  AxAchDoneFlavour m_flavour;
};

// ---- kinds measured by one number against a parameter

// Rule and widget of the kinds that count something.
enum class AxAchRule : uint8_t { kSticky, kRemeasured, kNeverCleared };

// A counted kind: current = Measure(state); met at or above the target parameter.
class AxRequireCounted : public AxClientRequire {
public:
  // targetParam: 1 or 2, the parameter the count is held against.
  AxRequireCounted(int32_t channel, AxAchRule rule, int32_t targetParam);
  void Evaluate(AxAchRequireState& state) override;
  GeWindow* CreateWidget(const AxAchRequireState& state) override;
  virtual int32_t Measure(const AxAchRequireState& state) const = 0;
  int32_t TargetOf(const AxAchRequireState& state) const { return m_targetParam == 1 ? state.param1 : state.param2; }

protected:
  AxAchRule m_rule;
  int32_t m_targetParam;
};

// A yes-or-no kind shown as a match line.
class AxRequireMatched : public AxClientRequire {
public:
  AxRequireMatched(int32_t channel, AxAchRule rule);
  void Evaluate(AxAchRequireState& state) override;
  GeWindow* CreateWidget(const AxAchRequireState& state) override;
  virtual bool Test(const AxAchRequireState& state) const = 0;

protected:
  AxAchRule m_rule;
};

// ---- families

// Kind 20 and the equipped-part family (1, 2, 22).
class AxRequireSetEquip : public AxRequireMatched {
public:
  AxRequireSetEquip() : AxRequireMatched(0, AxAchRule::kRemeasured) {}
  bool Test(const AxAchRequireState& state) const override;
  // The family's test of the equipped item.
  virtual bool TestEquip(const ZQItem* item, const AxAchRequireState& state) const;
  // The equipment slot of a part, -1 for none.
  static int32_t SlotOfPart(int32_t part);
};
class AxRequireSetEquipLevel : public AxRequireSetEquip {
public:
  bool TestEquip(const ZQItem* item, const AxAchRequireState& state) const override;
};
class AxRequireSetEquipColor : public AxRequireSetEquip {
public:
  bool TestEquip(const ZQItem* item, const AxAchRequireState& state) const override;
};
class AxRequireSetEquipCareer : public AxRequireSetEquip {
public:
  bool TestEquip(const ZQItem* item, const AxAchRequireState& state) const override;
};

// Kinds 4 to 6: an attribute of the mount in use.
class AxRequireSetMount : public AxRequireCounted {
public:
  AxRequireSetMount() : AxRequireCounted(3, AxAchRule::kRemeasured, 2) { m_flavour = AxAchDoneFlavour::kTarget2; }
  int32_t Measure(const AxAchRequireState& state) const override;
  // The family's reading of the mount.
  virtual int32_t ReadMount(const ZQItem* mount) const = 0;
};
class AxRequireSetMountSpeed : public AxRequireSetMount {
public:
  int32_t ReadMount(const ZQItem* mount) const override;
};
class AxRequireSetMountStability : public AxRequireSetMount {
public:
  int32_t ReadMount(const ZQItem* mount) const override;
};
class AxRequireSetMountBravery : public AxRequireSetMount {
public:
  int32_t ReadMount(const ZQItem* mount) const override;
};

// Kind 18 and the career quest (23).
class AxRequireQuest : public AxRequireMatched {
public:
  AxRequireQuest() : AxRequireMatched(9, AxAchRule::kSticky) {}
  bool Test(const AxAchRequireState& state) const override;
  // The quest to test.
  virtual int32_t QuestOf(const AxAchRequireState& state) const { return state.param1; }
};
class AxRequireCareerQuest : public AxRequireQuest {
public:
  int32_t QuestOf(const AxAchRequireState& state) const override;
};

// Kinds 34 to 36: a soul gem's latent profile.
class AxRequireSKGMGoodsLatentBase : public AxRequireMatched {
public:
  AxRequireSKGMGoodsLatentBase() : AxRequireMatched(4, AxAchRule::kRemeasured) {}
  bool Test(const AxAchRequireState& state) const override;
  virtual int32_t ReadProfile(int32_t type, int32_t group, int32_t level) const = 0;
};
class AxRequireSKGMGoodsLatentType : public AxRequireSKGMGoodsLatentBase {
public:
  int32_t ReadProfile(int32_t type, int32_t, int32_t) const override { return type; }
};
class AxRequireSKGMGoodsLatentGroup : public AxRequireSKGMGoodsLatentBase {
public:
  int32_t ReadProfile(int32_t, int32_t group, int32_t) const override { return group; }
};
class AxRequireSKGMGoodsLatentLevel : public AxRequireSKGMGoodsLatentBase {
public:
  int32_t ReadProfile(int32_t, int32_t, int32_t level) const override { return level; }
};

// Kinds 38 to 41: the equipment remould values.
class AxRequireEquipRemoldBase : public AxRequireMatched {
public:
  AxRequireEquipRemoldBase() : AxRequireMatched(27, AxAchRule::kRemeasured) {}
  bool Test(const AxAchRequireState& state) const override;
  virtual int64_t ReadRemould() const = 0;
};
class AxRequireEquipRemoldLevel : public AxRequireEquipRemoldBase {
public:
  int64_t ReadRemould() const override;
};
class AxRequireEquipRemoldDailyCount : public AxRequireEquipRemoldBase {
public:
  int64_t ReadRemould() const override;
};
class AxRequireEquipRemoldTotalCount : public AxRequireEquipRemoldBase {
public:
  int64_t ReadRemould() const override;
};
class AxRequireEquipRemoldUpgradeCount : public AxRequireEquipRemoldBase {
public:
  int64_t ReadRemould() const override;
};

// ---- single kinds

#define AX_REQUIRE_MATCHED(Name)                                    \
  class Name : public AxRequireMatched {                            \
  public:                                                           \
    Name();                                                         \
    bool Test(const AxAchRequireState& state) const override;       \
  };
#define AX_REQUIRE_COUNTED(Name)                                    \
  class Name : public AxRequireCounted {                            \
  public:                                                           \
    Name();                                                         \
    int32_t Measure(const AxAchRequireState& state) const override; \
  };

AX_REQUIRE_MATCHED(AxRequireHasEquip)          // 21
AX_REQUIRE_MATCHED(AxRequireWearQualityEquip)  // 42
AX_REQUIRE_MATCHED(AxRequireHasMount)          // 3
AX_REQUIRE_MATCHED(AxRequirePrestige)          // 10
AX_REQUIRE_COUNTED(AxRequireFriendCount)       // 8
AX_REQUIRE_COUNTED(AxRequireFamilyContribute)  // 14
AX_REQUIRE_COUNTED(AxRequirePrestigeCount)     // 9
AX_REQUIRE_COUNTED(AxRequireSkillLevel)        // 11
AX_REQUIRE_COUNTED(AxRequireCraftSkillLevel)        // 30
AX_REQUIRE_COUNTED(AxRequireCraftSkillGroupLevel)   // 31
AX_REQUIRE_COUNTED(AxRequireCraftSkillMastery)      // 32
AX_REQUIRE_COUNTED(AxRequireCraftSkillGroupMastery) // 33
AX_REQUIRE_COUNTED(AxRequireLevel)       // 16
AX_REQUIRE_COUNTED(AxRequireGS)          // 29
AX_REQUIRE_COUNTED(AxRequireArenaLevel)  // 27
AX_REQUIRE_COUNTED(AxRequireAchvPoint)   // 13
AX_REQUIRE_COUNTED(AxRequireAchvLevel)   // 12
AX_REQUIRE_COUNTED(AxRequireTTTFinished) // 19
AX_REQUIRE_COUNTED(AxRequireCapitolCount)  // 24
AX_REQUIRE_COUNTED(AxRequireCapitolNum)    // 25
AX_REQUIRE_COUNTED(AxRequirePropert)       // 37
#undef AX_REQUIRE_MATCHED
#undef AX_REQUIRE_COUNTED

// Kind 7: money of a kind, with the warehouse for kind 3.
class AxRequireMoney : public AxClientRequire {
public:
  AxRequireMoney();
  void Evaluate(AxAchRequireState& state) override;
  GeWindow* CreateWidget(const AxAchRequireState& state) override;
  static int64_t ReadMoney(int32_t moneyKind);
};

// Kind 17: another achievement completed.
class AxRequireAchievement : public AxRequireMatched {
public:
  AxRequireAchievement() : AxRequireMatched(11, AxAchRule::kSticky) {}
  bool Test(const AxAchRequireState& state) const override;
  GeWindow* CreateWidget(const AxAchRequireState& state) override;
};

// Kind 26: the main player's sex; watches no channel and draws nothing.
class AxRequireSex : public AxClientRequire {
public:
  AxRequireSex() : AxClientRequire(kNoChannel, AxAchDoneFlavour::kTarget1) {}
  void Evaluate(AxAchRequireState& state) override;
  GeWindow* CreateWidget(const AxAchRequireState&) override { return nullptr; }
};

// Kind 28: three items of a career's equipment set worn.
class AxRequireSuitSoul : public AxClientRequire {
public:
  AxRequireSuitSoul() : AxClientRequire(0, AxAchDoneFlavour::kTarget1) {}
  void Evaluate(AxAchRequireState& state) override;
  GeWindow* CreateWidget(const AxAchRequireState&) override { return nullptr; }
};

// Kind 15: a server statistic at a target; its watchers are kept per statistic id.
class AxRequireStatistic : public AxIRequireCompound {
public:
  void Evaluate(AxAchRequireState& state) override;
  GeWindow* CreateWidget(const AxAchRequireState& state) override;
  void AddWatcher(int64_t achievementId, int32_t key) override;
  void NotifyWatchers(int32_t key) override;
  void SetDone(AxAchRequireState& state) override { ApplyAchDoneFlavour(AxAchDoneFlavour::kTarget2, state); }
  const std::map<int32_t, std::vector<int64_t>>& GetWatchers() const { return m_watchers; }

private:
  std::map<int32_t, std::vector<int64_t>> m_watchers;
};

// ---- statistics readers

class AxAAchStatistic {
public:
  explicit AxAAchStatistic(const STATISTIC_RECORD* record) : m_record(record) {}
  virtual ~AxAAchStatistic() = default;
  virtual uint32_t GetValue() const = 0;

protected:
  const STATISTIC_RECORD* m_record;  // borrowed from the store
};
class AxStatisticContinous : public AxAAchStatistic {
public:
  using AxAAchStatistic::AxAAchStatistic;
  uint32_t GetValue() const override;
};
class AxStatisticDiscrete : public AxAAchStatistic {
public:
  using AxAAchStatistic::AxAAchStatistic;
  uint32_t GetValue() const override;
};
// The reader the stored record's type calls for; 0 for other types and absent ids.
class AxStatisticProxy : public AxAAchStatistic {
public:
  explicit AxStatisticProxy(int32_t id);
  ~AxStatisticProxy() override;
  AxStatisticProxy(const AxStatisticProxy&) = delete;
  AxStatisticProxy& operator=(const AxStatisticProxy&) = delete;
  uint32_t GetValue() const override;

private:
  AxAAchStatistic* m_inner = nullptr;
};

// The script functions over the store.
uint32_t AxGetRoleStatisticContinousValueById(int32_t id);
uint32_t AxGetRoleStatisticDiscreteValueById(int32_t id);
uint32_t AxGetRoleKillCount();
inline constexpr int32_t kAchKillStatistic = 12001;

// The career value of a row of table 53 for the main player's career: 0 without the row or the
// player, -1 for a career outside 0 to 4.
int32_t GetAchCareerValue(int32_t row);

// ---- widgets

enum class AxAchWidgetPool : uint8_t { kProgress, kMatch, kAchievement, kSerial, kCount };
GeWindow* TakeFreeAchWidget(AxAchWidgetPool pool);
void DestroyAchWidgetPool(AxAchWidgetPool pool);
const std::vector<GeWindow*>& GetAchWidgetPool(AxAchWidgetPool pool);
GeRect GetAchRequireRect(int32_t index);
std::string GetAchResource(int32_t index);
GeWindow* MakeAchProgressRow(const std::string& text, float fraction);
// The format takes the current value and the target (checked conversions).
GeWindow* MakeAchCounterRow(const std::string& format, int32_t current, int32_t target);
GeWindow* MakeAchCounterTextRow(int32_t current, int32_t target);
GeWindow* MakeAchMatchRow(bool met, const std::string& text);
GeWindow* MakeAchAchievementRow(const std::string& icon, const std::string& name, const std::string& desc,
                                bool completed);
GeWindow* MakeAchSerialRow(int32_t points, const std::string& icon, const std::string& name, const std::string& desc);
// "icons/<name>.tga" for a plain file name; "" for any other name.
std::string AchIconPath(const std::string& icon);
