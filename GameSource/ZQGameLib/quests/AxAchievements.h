// The local player's achievements for one stay in the world: the definitions of table 49 as
// counted models, the category tree (tables 49 and 51), the completed marks the server sends, the
// completion request of an achievement whose requirements are met, the level and badge (table 52)
// and the reward texts (tables 55 and 11). Main thread only.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/util/TSingleton.h"
#include "scenegraph/core/object/NiRefObject.h"

class GeWindow;
struct tagres_achievement;
struct tagres_achv_reward;
struct tagres_achv_level;
struct tagTITLE_CONFIG;
class AxAchModelRef;

// ---- models

// The progress of one requirement entry.
struct AxAchRequireState {
  bool done = false;
  int32_t current = 0;  // the value last measured
  int32_t kind = 0;     // the requirement kind object's slot
  std::string text;
  int32_t param1 = 0;
  int32_t param2 = 0;
};

// The two texts of one reward entry, computed when the model is built.
struct AxAchRewardText {
  std::string text;
  std::string tip;
  const tagres_achv_reward* entry = nullptr;  // borrowed from the table row
};

// What the achievement panels are given of one achievement.
struct AxAchInfo {
  int64_t id = 0;
  bool completed = false;
  bool displayMark = false;  // the row's display mark equals 1
  bool displayFlag = false;  // the row's display flag is not 0
  std::string name;
  std::string desc;
  std::string iconPath;  // "icons/" + icon + ".tga" for a plain file name, else empty
  std::string pointsText;
  std::vector<std::pair<std::string, std::string>> rewards;  // reward text and tip
};

class AxAchModel : public NiRefObject {
public:
  // A null row makes an empty model.
  explicit AxAchModel(const tagres_achievement* row);

  int64_t GetId() const;  // -1 without a row
  const char* GetName() const;
  const char* GetDesc() const;
  const char* GetIcon() const;
  int32_t GetCategoryId() const;  // -1 without a row
  int64_t GetNextId() const;      // -1 without a row
  int32_t GetDisplayMark() const;
  bool HasDisplayFlag() const;
  const tagres_achievement* GetRecord() const { return m_record; }

private:
  friend class AxAchModelRef;
  bool m_completed = false;
  int32_t m_points = 0;
  std::vector<AxAchRequireState> m_requires;
  std::vector<AxAchRewardText> m_rewards;
  const tagres_achievement* m_record = nullptr;
};

// A counted handle on the model of an id; empty when the id has none.
class AxAchModelRef {
public:
  AxAchModelRef() = default;
  explicit AxAchModelRef(int64_t id);
  explicit AxAchModelRef(AxAchModel* model) : m_model(model) {}

  void Assign(int64_t id);
  NiPointer<AxAchModel> GetModel() const { return m_model; }
  bool IsEmpty() const { return !m_model; }

  int64_t GetId() const;
  const char* GetName() const;
  const char* GetDesc() const;
  const char* GetIcon() const;
  int32_t GetCategoryId() const;
  int64_t GetNextId() const;
  bool IsCompleted() const;
  int32_t GetPoints() const;
  int32_t GetRecordPoints() const;
  void SetPoints(int32_t points);
  const std::vector<AxAchRequireState>* GetRequireStates() const { return m_model ? &m_model->m_requires : nullptr; }
  void SetRequireStates(std::vector<AxAchRequireState> states);
  const std::vector<AxAchRewardText>* GetRewardTexts() const { return m_model ? &m_model->m_rewards : nullptr; }

  // Each state's kind object watches this achievement (keyed by the state's param1).
  void RegisterRequirements();
  // Asks the kind objects for progress; all met: asks the server to complete the achievement.
  void Evaluate();
  // The server's verdict; true also marks every requirement met.
  void SetCompleted(bool completed);
  AxAchInfo MakeInfo() const;
  bool FillInfo(AxAchInfo& info) const;
  // Shows the latest completed step of the series from this one on in the main panel.
  void OpenLatestInSeries() const;
  // Sort order: empty first, then completed first, then ascending id (unsigned).
  bool Precedes(const AxAchModelRef& other) const;

private:
  NiPointer<AxAchModel> m_model;
};

// ---- requirement kinds (the kinds themselves come with the player's state; here the frame)

class AxIRequireCompound {
public:
  virtual ~AxIRequireCompound() = default;
  // Measures the state's current value and done mark.
  virtual void Evaluate(AxAchRequireState& state) = 0;
  // The window that shows the state; null for none.
  virtual GeWindow* CreateWidget(const AxAchRequireState& state) = 0;
  virtual void AddWatcher(int64_t achievementId, int32_t key) = 0;
  virtual void NotifyWatchers(int32_t key) = 0;
  // Marks the state met with its full value.
  virtual void SetDone(AxAchRequireState& state) = 0;
};

// The kind object of a slot, borrowed from the manager; kind 44 and a missing object do nothing.
class AxRequireProxy : public AxIRequireCompound {
public:
  static constexpr int32_t kNoKind = 44;
  AxRequireProxy() = default;
  explicit AxRequireProxy(int32_t kind) { Select(kind); }
  AxIRequireCompound* Select(int32_t kind);
  AxIRequireCompound* GetSelected() const { return m_selected; }

  void Evaluate(AxAchRequireState& state) override;
  GeWindow* CreateWidget(const AxAchRequireState& state) override;
  void AddWatcher(int64_t achievementId, int32_t key) override;
  void NotifyWatchers(int32_t key) override;
  void SetDone(AxAchRequireState& state) override;

private:
  AxIRequireCompound* m_selected = nullptr;
};

// Kind 43: the series rows a series category writes; measured by nothing, drawn as the series
// row of the member achievement whose id the state's current value holds.
class AxRequireSerial : public AxIRequireCompound {
public:
  void Evaluate(AxAchRequireState&) override {}
  GeWindow* CreateWidget(const AxAchRequireState& state) override;
  void AddWatcher(int64_t, int32_t) override {}
  void NotifyWatchers(int32_t) override {}
  void SetDone(AxAchRequireState&) override {}
};

// ---- reward kinds

class AxIRewardCompound {
public:
  virtual ~AxIRewardCompound() = default;
  virtual std::string& GetText(std::string& out, const AxAchRewardText& reward) = 0;
  virtual std::string& GetTip(std::string& out, const AxAchRewardText& reward) = 0;
};

// Kind 1: "E_STRING_ACHV_REWARD_TITLE" with the title's name; the tip is the title's description.
class AxRewardTitle : public AxIRewardCompound {
public:
  std::string& GetText(std::string& out, const AxAchRewardText& reward) override;
  std::string& GetTip(std::string& out, const AxAchRewardText& reward) override;
};

// Kind 2: "E_STRING_ACHV_REWARD_ITEM" with the goods name; the tip is the goods tooltip.
class AxRewardItem : public AxIRewardCompound {
public:
  std::string& GetText(std::string& out, const AxAchRewardText& reward) override;
  std::string& GetTip(std::string& out, const AxAchRewardText& reward) override;
};

// The reward kind object of a kind; none gives empty texts.
class AxRewardProxy : public AxIRewardCompound {
public:
  explicit AxRewardProxy(int32_t kind);
  std::string& GetText(std::string& out, const AxAchRewardText& reward) override;
  std::string& GetTip(std::string& out, const AxAchRewardText& reward) override;

private:
  AxIRewardCompound* m_kind = nullptr;
};

// ---- categories

class AxIAchCategory : public NiRefObject {
public:
  // Appends the ids to show.
  virtual void CollectModels(std::vector<int64_t>& ids) = 0;
  virtual int32_t GetPoints() = 0;
  virtual int32_t GetCount() = 0;
  virtual int32_t GetFinishedCount() = 0;
  // Recomputes the cached values.
  virtual void Refresh() = 0;
  // Whether the category is this one or lies below it.
  virtual bool Reaches(const AxIAchCategory* other) const { return other == this; }
};

class AxAchModelsCategory : public AxIAchCategory {
public:
  // Appends the id unless it is there.
  void AddId(int64_t id);
  const std::vector<int64_t>& GetIds() const { return m_ids; }
  void CollectModels(std::vector<int64_t>& ids) override;
  int32_t GetPoints() override { return m_points; }
  int32_t GetCount() override { return int32_t(m_ids.size()); }
  int32_t GetFinishedCount() override { return m_finished; }
  void Refresh() override;

protected:
  std::vector<int64_t> m_ids;
  int32_t m_finished = 0;
  int32_t m_points = 0;
};

// A series in chain order: shows the latest completed step and the next one.
class AxAchSerialCategory : public AxAchModelsCategory {
public:
  void CollectModels(std::vector<int64_t>& ids) override;
  int32_t GetCount() override { return m_seriesCount; }
  void Refresh() override;

private:
  int32_t m_seriesCount = 0;
};

class AxAchCategoryNode : public AxIAchCategory {
public:
  // Appends a reference unless the category is a child already.
  void AddChild(AxIAchCategory* child);
  void CollectModels(std::vector<int64_t>& ids) override;
  int32_t GetPoints() override;
  int32_t GetCount() override;
  int32_t GetFinishedCount() override;
  void Refresh() override;
  bool Reaches(const AxIAchCategory* other) const override;

protected:
  std::vector<NiPointer<AxIAchCategory>> m_children;
};

// A category that lists achievements of its own before its children's; its list is sorted.
class AxAchCategoryLeaf : public AxIAchCategory {
public:
  void AddChild(AxIAchCategory* child);
  void AddId(int64_t id) { m_own.AddId(id); }
  void CollectModels(std::vector<int64_t>& ids) override;
  int32_t GetPoints() override;
  int32_t GetCount() override;
  int32_t GetFinishedCount() override;
  void Refresh() override;
  bool Reaches(const AxIAchCategory* other) const override;

protected:
  std::vector<NiPointer<AxIAchCategory>> m_children;
  AxAchModelsCategory m_own;
};

// Category 34: hidden achievements show and count only once completed.
class AxAchHideCategory : public AxAchCategoryLeaf {
public:
  void CollectModels(std::vector<int64_t>& ids) override;
  int32_t GetCount() override { return GetFinishedCount(); }
};

// Category 0: the last three achievements completed.
class AxAchCategoryLastest : public AxIAchCategory {
public:
  void Push(int64_t id);
  void CollectModels(std::vector<int64_t>& ids) override;  // newest first
  int32_t GetPoints() override { return 0; }
  int32_t GetCount() override { return 1; }
  int32_t GetFinishedCount() override { return 0; }
  void Refresh() override {}

private:
  int64_t m_ids[3] = {};  // oldest first
};

// The category of an id, found when made; answers 0 without one.
class AxAchCategoryProxy : public AxIAchCategory {
public:
  explicit AxAchCategoryProxy(int32_t id);
  AxIAchCategory* GetCategory() const { return m_category; }
  void CollectModels(std::vector<int64_t>& ids) override;
  int32_t GetPoints() override;
  int32_t GetCount() override;
  int32_t GetFinishedCount() override;
  void Refresh() override;

private:
  NiPointer<AxIAchCategory> m_category;
};

// ---- level and badge

// The level row for a number of points (table 52 in order): the last row whose threshold is not
// above the points; the first row when even it is above them.
class AxAchLevelInfo {
public:
  explicit AxAchLevelInfo(int32_t points);
  int32_t GetLevel() const;
  const char* GetBadgeName() const;
  // The threshold of the next level's row; the own threshold when there is none; 0 without a row.
  int32_t GetNextThreshold() const;
  // "E_STRING_ACHV_BADGE_DESC" with badge, level, points and next threshold; "" without a row.
  std::string GetBadgeDesc() const;
  const tagres_achv_level* GetRow() const { return m_row; }

private:
  const tagres_achv_level* m_row = nullptr;
  int32_t m_points = 0;
};

// ---- statistics

struct tagSTATISTIC_RECORD;
typedef struct tagSTATISTIC_RECORD STATISTIC_RECORD;

// The server's statistics of the player: the list after entering (7601), then single changes
// (7602, dropped before the list). A change re-evaluates the achievements counting on its id.
class AxAchStatisticStore {
public:
  static constexpr size_t kRecordSize = 10;      // STATISTIC_RECORD
  static constexpr size_t kMaxRecords = 1000;    // ACTOR_STATISTIC_COUNT_MAX
  AxAchStatisticStore() = default;
  ~AxAchStatisticStore();
  AxAchStatisticStore(const AxAchStatisticStore&) = delete;
  AxAchStatisticStore& operator=(const AxAchStatisticStore&) = delete;

  // At most the first 1000 records, and only those the body holds.
  void OnInit(const void* body, int length);
  void OnChange(const void* body, int length);
  const STATISTIC_RECORD* Find(int32_t id) const;
  void Clear();
  bool IsInitialised() const { return m_initialised; }
  size_t GetCount() const { return m_records.size(); }

private:
  STATISTIC_RECORD& Take(int32_t id);
  // Copies status, type, time stamp and value of the record at the body's offset.
  static void CopyRecord(STATISTIC_RECORD& to, const uint8_t* from);

  std::map<int32_t, STATISTIC_RECORD*> m_records;  // owned
  bool m_initialised = false;
};

// ---- the manager

// What the world gives the achievements: the main player's effect, battle hints, the two
// achievement panels of the main layer and the observable channels. Installed by the game
// module; unset entries do nothing.
struct AxAchWorldHooks {
  void (*playQuestFinishEffect)() = nullptr;  // on the main player, when there is one
  void (*addBattleHint)(int32_t kind, const char* text) = nullptr;
  // Panel 28 exists and its main form is visible.
  bool (*isMainPanelVisible)() = nullptr;
  void (*refreshEntry)(int64_t id) = nullptr;
  void (*refreshProgress)(int64_t id) = nullptr;
  void (*showAchievement)(int64_t id) = nullptr;         // when panel 28 exists
  void (*showCompleted)(const AxAchModelRef&) = nullptr;  // when panel 29 exists
  void (*notify)(int32_t observable) = nullptr;
  // Attaches a requirement kind's adapter to an observable channel; the observable keeps it.
  void (*attachChannel)(int32_t channel, class AxClientRequireAdapter* adapter) = nullptr;
  // The warehouse data of the store panel and the horse depot's (null when not there).
  class AxStoreInfoData* (*storePanelData)() = nullptr;
  class AxStoreInfoData* (*horseDepotData)() = nullptr;
  // The main player's career; false without a main player.
  bool (*mainPlayerCareer)(int32_t& career) = nullptr;
  // The learned spells of the player's job at or above a level.
  int32_t (*countSpellsAtLevel)(int32_t level) = nullptr;
};
void SetAchWorldHooks(const AxAchWorldHooks& hooks);
const AxAchWorldHooks& GetAchWorldHooks();

class AxAchManager : public Singleton<AxAchManager> {
public:
  static constexpr int32_t kRequireKinds = 44;
  static constexpr int32_t kRewardKinds = 3;
  static constexpr int32_t kLatestCategory = 0;
  static constexpr int32_t kRootCategory = 1;
  static constexpr int32_t kHiddenCategory = 34;
  static constexpr int32_t kAchievementObservable = 11;
  static constexpr uint32_t kMaxInitItems = 1024;
  static constexpr uint32_t kRequestInterval = 5000;  // ms between two requests of one id

  AxAchManager();
  ~AxAchManager() override;

  // Entering the world: the kinds, the models and the tree.
  void Init();
  // Leaving it.
  void Clear();

  // The server's messages (bodies as they arrive; a short body counts as missing).
  void OnInitAchv(const void* body, int length);
  void OnCompleteRsp(const void* body, int length);
  void OnCompleteNotice(const void* body, int length);
  void ShowLevelUpPrompt();

  NiPointer<AxAchModel> FindModel(int64_t id) const;
  bool HasModel(int64_t id) const { return m_models.count(id) != 0; }
  void AddModel(AxAchModel* model);
  NiPointer<AxIAchCategory> FindCategory(int32_t id) const;
  // Stores the category only while the id is free.
  void SetCategory(int32_t id, AxIAchCategory* category);
  AxIRequireCompound* GetRequireKind(int32_t index) const;
  AxIRewardCompound* GetRewardKind(int32_t index) const;
  const STATISTIC_RECORD* GetStatistic(int32_t id) const { return m_statistics.Find(id); }
  AxAchStatisticStore& GetStatistics() { return m_statistics; }
  bool IsInitialised() const { return m_initialised; }
  const std::map<int64_t, NiPointer<AxAchModel>>& GetModels() const { return m_models; }
  AxAchCategoryLastest* GetLatestCategory() const { return m_latest; }

  void CreateRequireKinds();
  void DestroyRequireKinds();
  // Puts a kind object into a slot (owned from then on); tests and the kinds' own code.
  void SetRequireKind(int32_t index, AxIRequireCompound* kind);
  void BuildModels();
  void BuildCategoryTypes();
  void AddCategoryType(int32_t id);

  // Sends the completion request of the id unless one went out in the last 5 s; an id that does
  // not fit the request's 16 bits is never sent (logged once).
  void RequestComplete(int64_t id);

private:
  std::map<int64_t, NiPointer<AxAchModel>> m_models;
  std::map<int32_t, NiPointer<AxIAchCategory>> m_categories;
  std::array<AxIRequireCompound*, kRequireKinds> m_requireKinds{};
  std::array<AxIRewardCompound*, kRewardKinds> m_rewardKinds{};
  AxAchStatisticStore m_statistics;
  bool m_initialised = false;
  NiPointer<AxAchCategoryLastest> m_latest;
  std::map<int64_t, uint32_t> m_requestTicks;  // when each id was last requested
  bool m_wideIdLogged = false;
};

AxAchManager* GetAchManager();

