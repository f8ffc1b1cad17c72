// The option store: the player's settings as named text values, the four places they are kept
// (the machine's "SystemOption", the account's, the role's settings block, the appearance's
// show flags) and what each item pushes when it changes. The engine builds the 49 items and the
// machine's group; the game hands over its own items and groups when its module starts.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/GeIniDocument.h"

class GeAudioModule;
class GeOptionGroup;
class GeOptionModule;

// Groups (script constants GOG_*).
inline constexpr int32_t GOG_COMMON = 0;
inline constexpr int32_t GOG_ACCOUNT = 1;
inline constexpr int32_t GOG_ROLE = 2;
inline constexpr int32_t GOG_AVATAR = 3;
inline constexpr int32_t GOG_COUNT = 4;
inline constexpr int32_t GOT_COUNT = 54;

class GeOptionItem {
public:
  GeOptionItem() = default;
  GeOptionItem(const char* key, const char* def) : m_key(key ? key : ""), m_value(def ? def : ""), m_default(def ? def : "") {}
  GeOptionItem(const GeOptionItem&) = delete;
  GeOptionItem& operator=(const GeOptionItem&) = delete;
  virtual ~GeOptionItem() = default;
  // Runs for every member just before its group is saved.
  virtual void OnSaving() {}
  virtual bool IsEnabled() { return m_enabled != 0; }
  virtual void SetEnabled(bool on) { m_enabled = on ? 1 : 0; }
  // Around every read of the value.
  virtual void BeginRead() {}
  virtual void EndRead() {}
  // Asked by SetValue before anything changes.
  virtual bool CanChange() { return true; }
  // Pushes the value to what it drives, after SetValue.
  virtual void Apply() {}
  // After LoadValue.
  virtual void OnLoaded() {}

  const std::string& GetKey() const { return m_key; }
  const std::string& GetDefault() const { return m_default; }
  // Replaces the default without applying anything (null: empty).
  void SetDefault(const char* text) { m_default = text ? text : ""; }
  std::string GetValue();
  // Text that is no number reads as 0; a flag is "0" or "1", anything else false.
  bool GetBool();
  int32_t GetInt();
  // Stores the text (the default for null) and applies it; ignored while its own apply step
  // runs or when CanChange says no.
  void SetValue(const char* text);
  // A flag: "1" when the low 8 bits are non-zero.
  void SetInt(int32_t n);
  void SetInt32(int32_t n);
  // Stores the text (the default for null) without asking, then OnLoaded.
  void LoadValue(const char* text);
  bool IsChanged() const { return m_value != m_default; }
  void ResetToDefault() { SetValue(m_default.c_str()); }
  // Leaves the old group's list and joins the new one's (null: none).
  void SetGroup(GeOptionGroup* group);
  GeOptionGroup* GetGroup() const { return m_group; }
  // The byte of the role group or the bit of the avatar group (-1: none).
  int32_t GetIndex() const { return m_index; }
  void SetIndex(int32_t index) { m_index = index; }
  // The stored text as it stands, without the read steps.
  const std::string& GetStoredValue() const { return m_value; }
  // Takes over another item's value, default, flags, index and its place in its group.
  void TakeStateOf(GeOptionItem& other);

protected:
  void StoreValue(const std::string& text) { m_value = text; }

private:
  std::string m_key;
  std::string m_value;
  std::string m_default;
  uint8_t m_enabled = 1;
  uint8_t m_busy = 0;
  int32_t m_index = -1;
  GeOptionGroup* m_group = nullptr;
};

// A place where a set of items is kept. The base keeps nothing.
class GeOptionGroup {
public:
  virtual ~GeOptionGroup() = default;
  virtual void Load() {}
  virtual void Reapply() {}
  virtual void Save() {}

  bool IsLoaded() const { return m_loaded != 0; }
  void SetLoaded(bool on) { m_loaded = on ? 1 : 0; }
  const std::vector<GeOptionItem*>& Members() const { return m_members; }
  void AddMember(GeOptionItem* item);
  void RemoveMember(GeOptionItem* item);
  void ReplaceMember(GeOptionItem* from, GeOptionItem* to);

private:
  uint8_t m_loaded = 0;
  std::vector<GeOptionItem*> m_members;
};

// Values in section "UserOption" of a settings document in the "UserData" folder; only values
// that differ from their defaults are written.
class GeFileOptionGroup : public GeOptionGroup {
public:
  explicit GeFileOptionGroup(const char* fileName) : m_fileName(fileName ? fileName : "") {}
  void Load() override;
  void Reapply() override;
  void Save() override;
  const std::string& GetFileName() const { return m_fileName; }
  GeIniDocument& GetDocument() { return m_document; }

protected:
  void SetFileName(const std::string& name) { m_fileName = name; }

private:
  GeIniDocument m_document;
  std::string m_fileName;
};

class GeOptionSet {
public:
  // The store, built on first call.
  static GeOptionSet* Instance();
  static GeOptionSet* Peek();
  // Destroy of the store when there is one.
  static void Release();

  // The item of id 0..53, or the shared blank item.
  GeOptionItem* GetOption(int32_t id);
  GeOptionGroup* GetGroup(int32_t group);
  // Groups 0..3; other numbers are ignored.
  void LoadGroup(int32_t group);
  void UnloadGroup(int32_t group);
  void BindGroup(int32_t id, int32_t group);
  bool IsGroupLoaded(int32_t group) const;
  // Reapply of every loaded group; no event.
  void Cancel();
  // Every member of every group back to its default; no event.
  void Resume();
  // Save of every loaded group, then "OptionChanged" "Saved".
  void SaveAll();
  // Reapply of every loaded group, then "OptionChanged" "Reset".
  void ResetAll();
  // Save of the item's group when it is one of the four and loaded.
  void SaveItemGroup(GeOptionItem* item);
  // Deletes the items, the groups and the store.
  void Destroy();

  // The game hands over its own item or group; it takes the old one's state and place.
  void InstallItem(int32_t id, std::unique_ptr<GeOptionItem> item);
  void InstallGroup(int32_t group, std::unique_ptr<GeOptionGroup> object);

private:
  GeOptionSet();
  void Build();
  std::unique_ptr<GeOptionItem> m_items[GOT_COUNT];
  std::unique_ptr<GeOptionGroup> m_groups[GOG_COUNT];
};

// Calls the Lua global "FireEvent" with "OptionChanged" and the text.
void FireOptionChanged(const char* text);

// Where the items push: the running option and audio modules, unless a test hands others (on),
// null standing for a missing module.
void OverrideOptionStoreModules(bool on, GeOptionModule* options = nullptr, GeAudioModule* audio = nullptr);
GeOptionModule* OptionStoreOptionModule();
GeAudioModule* OptionStoreAudioModule();

// The graphics mode flags: the automatic mode's value as last applied, and a preset 1..3 applied.
bool IsAutoGraphicsOn();
bool IsGraphicsPresetActive();
void ResetGraphicsOptionFlags();

// Graphics items (engine options and their codes).
class GeAutoGraphicsOption : public GeOptionItem {
public:
  using GeOptionItem::GeOptionItem;
  bool IsEnabled() override;
  bool CanChange() override;
  void Apply() override;
  void OnLoaded() override;
};

class GeCustomGraphicsOption : public GeOptionItem {
public:
  using GeOptionItem::GeOptionItem;
  void Apply() override;
  void OnLoaded() override;

private:
  int32_t m_level = -1;
};

// Enabled while neither the automatic mode nor a preset owns the engine values.
class GeGraphicsOptionItem : public GeOptionItem {
public:
  using GeOptionItem::GeOptionItem;
  bool IsEnabled() override;
  bool CanChange() override { return IsEnabled(); }
  void OnLoaded() override { Apply(); }
};

// How a value maps to engine option I's code.
template <int32_t I>
struct GeValueGraphicsOption {
  static constexpr int32_t kIndex = I;
  static bool ToCode(GeOptionItem& item, int32_t& code) {
    code = item.GetInt();
    return true;
  }
  static std::string FromCode(int32_t code) { return std::to_string(code); }
};

template <int32_t I, int32_t Min, int32_t Max>
struct GeIntGraphicsOption {
  static constexpr int32_t kIndex = I;
  static bool ToCode(GeOptionItem& item, int32_t& code) {
    const int32_t v = item.GetInt();
    if (v < 0 || v > Max - Min) return false;
    code = Min + v;
    return true;
  }
  static std::string FromCode(int32_t code) { return std::to_string(code - Min); }
};

template <int32_t I, int32_t On, int32_t Off>
struct GeBoolGraphicsOption {
  static constexpr int32_t kIndex = I;
  static bool ToCode(GeOptionItem& item, int32_t& code) {
    code = item.GetBool() ? On : Off;
    return true;
  }
  static std::string FromCode(int32_t code) { return code == On ? "1" : "0"; }
};

void PushGraphicsOption(int32_t index, int32_t code);
bool ReadGraphicsOption(int32_t index, int32_t& code);

template <class T>
void PushGraphicsItem(GeOptionItem& item) {
  int32_t code = 0;
  if (T::ToCode(item, code)) PushGraphicsOption(T::kIndex, code);
}

// The details the automatic mode and the presets change; readers see the engine's choice while
// they own it.
template <class T>
class GeAutoManagedOptionItem : public GeGraphicsOptionItem {
public:
  using GeGraphicsOptionItem::GeGraphicsOptionItem;
  void BeginRead() override {
    int32_t code = 0;
    if (!IsEnabled() && ReadGraphicsOption(T::kIndex, code)) StoreValue(T::FromCode(code));
  }
  void Apply() override {
    if (IsEnabled()) PushGraphicsItem<T>(*this);
  }
};

// Pushed on every change; a loaded value reaches the engine with the re-application after it.
template <class T>
class GeNormalGraphicsOptionItem : public GeOptionItem {
public:
  using GeOptionItem::GeOptionItem;
  void Apply() override { PushGraphicsItem<T>(*this); }
  void OnLoaded() override { OnSaving(); }
};

// Takes effect when the options are saved and after they load.
template <class T>
class GeChangedOnSavingOptionItem : public GeOptionItem {
public:
  using GeOptionItem::GeOptionItem;
  void OnSaving() override { PushGraphicsItem<T>(*this); }
  void OnLoaded() override { OnSaving(); }
};

// Sound items: the volume of category 0..2 (0 to 10, over 10 kept as 10) and the mute of 3.
class GeAudioVolumeOption : public GeOptionItem {
public:
  using GeOptionItem::GeOptionItem;
  void Apply() override;
};

class GeAudioSilenceOption : public GeOptionItem {
public:
  using GeOptionItem::GeOptionItem;
  void Apply() override;
};

// Application-side helpers over the store.
void LoadOptionStoreGroup(int group);
void ReleaseOptionStore();
// GOT_DISPLAY_WINDOWMAX (34), and saving every loaded group.
int32_t GetWindowMaxOption();
void SetWindowMaxOption(int32_t value);
void SaveAllOptions();
// GOT_DISPLAY_RESOLUTION (28), read by the machine report.
int32_t GetDisplayResolutionOption();
void SetDisplayResolutionOption(int32_t value);
